#include "interfaces/InterfaceArtNetServer.h"

TInterfaceArtNetServer::TInterfaceArtNetServer(IUDPFactory &pool, const QString &bindAddress,
                                               const QString &destination)
    : TInterfaceBase(bindAddress), ArtNet(std::make_unique<TArtNet>(pool, bindAddress, destination)) {
  Destination = destination;
}

void TInterfaceArtNetServer::Connect() {
  Error = false;
  Status.clear();
  ArtNet->SetDestinationIP(Destination);
  const bool ok = ArtNet->Connect(false);
  if (ok && ArtNet->Connected()) {
    State = isWriting;
    return;
  }
  // A socket that could not be opened is a failed connect, even though the pool keeps it.
  ArtNet->Disconnect();
  Error = true;
  Status = ArtNet->GetLastError();
  State = isClosed;
}

void TInterfaceArtNetServer::Disconnect() {
  if (State == isClosed)
    return;
  ArtNet->Disconnect();
  State = isClosed;
  Error = false;
  Status.clear();
}

void TInterfaceArtNetServer::Process(const TDMXArrayExt &output) {
  if (State != isWriting)
    return;
  if (!CopyUniverseToBytes(output, Universe, channels.data())) {
    Error = true;  // a universe outside the extended output is never sent
    return;
  }
  Error = !ArtNet->Send_ArtDmx(UniverseArtNet, 0, channels.data(), 512);
}
