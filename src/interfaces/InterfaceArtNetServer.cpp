/*
 * Sends one universe per Process call through its own endpoint, but only after Connect has set
 * isWriting.
 */
#include "interfaces/InterfaceArtNetServer.h"

TInterfaceArtNetServer::TInterfaceArtNetServer(IUDPFactory &pool, const QString &bindAddress,
                                               const QString &destination)
    : TInterfaceBase(bindAddress), ArtNet(std::make_unique<TArtNet>(pool, bindAddress, destination)) {
  Destination = destination;
}

void TInterfaceArtNetServer::Connect() {
  Error = false;
  Status.clear();
  // Destination may have changed since the constructor ran, so it is handed over before every
  // connect.
  ArtNet->SetDestinationIP(Destination);
  const bool ok = ArtNet->Connect(false);
  if (ok && ArtNet->Connected()) {
    State = isWriting;
    return;
  }
  ConnectFailed(*ArtNet);
}

void TInterfaceArtNetServer::Disconnect() { CloseEndpoint(*ArtNet); }

void TInterfaceArtNetServer::Process(const TDMXArrayExt &output) {
  if (State != isWriting)
    return;
  if (!CopyUniverseToBytes(output, Universe, channels.data())) {
    Error = true;  // a universe outside the extended output is never sent
    return;
  }
  // Each send overwrites Error, so a later success clears it; State stays isWriting meanwhile.
  Error = !ArtNet->Send_ArtDmx(UniverseArtNet, 0, channels.data(), 512);
}
