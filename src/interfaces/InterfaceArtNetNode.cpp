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
    if (Universe >= 0 && Universe < INPUT_SLOT_COUNT)
      wpInputArtNetUniverse[Universe].store(UniverseArtNet);
  } catch (...) {
    ok = false;
  }
  if (ok && ArtNet->Connected())
    return;
  // The slot stays registered until the interface list frees all slots.
  ArtNet->Disconnect();
  Error = true;
  Status = ArtNet->GetLastError();
  State = isClosed;
}

void TInterfaceArtNetNode::Disconnect() {
  if (State == isClosed)
    return;
  ArtNet->Disconnect();
  State = isClosed;
  Error = false;
  Status.clear();
}
