/*
 * Opens the endpoint for input and publishes the slot's universe; received data never passes
 * through Process.
 */
#include "interfaces/InterfaceArtNetNode.h"

#include "interfaces/ArtNetInput.h"

TInterfaceArtNetNode::TInterfaceArtNetNode(IUDPFactory &pool, const QString &bindAddress)
    : TInterfaceBase(bindAddress), ArtNet(std::make_unique<TArtNet>(pool, bindAddress, QString())) {}

void TInterfaceArtNetNode::Connect() {
  Error = false;
  Status.clear();
  bool ok = false;
  try {
    ok = ArtNet->Connect(true);
    State = isReading;
    // A slot out of range registers nothing, yet the connect can still succeed.
    if (Universe >= 0 && Universe < INPUT_SLOT_COUNT)
      wpInputArtNetUniverse[Universe].store(UniverseArtNet);
  } catch (...) {
    ok = false;
  }
  if (ok && ArtNet->Connected())
    return;
  ConnectFailed(*ArtNet);
}

void TInterfaceArtNetNode::Disconnect() { CloseEndpoint(*ArtNet); }
