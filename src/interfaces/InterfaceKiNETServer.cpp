/*
 * Sends one universe per Process call as KiNET, with Connect, Process and Disconnect following the
 * same state rules as the Art-Net output.
 */
#include "interfaces/InterfaceKiNETServer.h"

TInterfaceKiNETServer::TInterfaceKiNETServer(IUDPFactory &pool, const QString &bindAddress,
                                             const QString &destination)
    : TInterfaceBase(bindAddress), KiNET(std::make_unique<TKiNET>(pool, bindAddress, destination)) {
  Destination = destination;
}

void TInterfaceKiNETServer::Connect() {
  Error = false;
  Status.clear();
  KiNET->SetDestinationIP(Destination);
  const bool ok = KiNET->Connect(false);
  if (ok && KiNET->Connected()) {
    State = isWriting;
    return;
  }
  ConnectFailed(*KiNET);
}

void TInterfaceKiNETServer::Disconnect() { CloseEndpoint(*KiNET); }

void TInterfaceKiNETServer::Process(const TDMXArrayExt &output) {
  if (State != isWriting)
    return;
  // A universe out of range raises Error without leaving isWriting, so the next cycle tries again.
  if (!CopyUniverseToBytes(output, Universe, channels.data())) {
    Error = true;
    return;
  }
  Error = !KiNET->Send_KiNET(UniverseArtNet, 0, channels.data(), 512);
}
