#include "interfaces/ArtNet.h"

#include "interfaces/ArtNetInput.h"
#include "interfaces/InterfaceBase.h"

TArtNet::TArtNet(IUDPFactory &pool, const QString &bindIP, const QString &destinationIP)
    : FUDPFactory(pool), FBindIP(bindIP), FDestinationIP(destinationIP) {}

bool TArtNet::Connect(bool isInput) {
  FLastError.clear();
  TUDPReadHandler handler;
  if (isInput)
    handler = [](std::span<const uint8_t> d, const TUDPPeer &) { ArtNetNodeUDPRead(d); };
  if (!FUDPFactory.Connect(FBindIP, ArtUDPPort, isInput, handler))
    FLastError = FUDPFactory.LastError();
  FActive = Connected();
  return FLastError.isEmpty() && FActive;
}

bool TArtNet::Connected() const { return FUDPFactory.Connected(FBindIP); }

bool TArtNet::Send_ArtDmx(uint16_t portAddress, uint8_t, const uint8_t *data, uint16_t length) {
  const size_t size = BuildArtDmx(portAddress, data, length, ArtDMXSend);
  return FUDPFactory.Send(FBindIP, FDestinationIP, ArtDMXSend.Bytes(), size, ArtUDPPort);
}

QString TArtNet::GetLastError() const { return ShortErrorText(FLastError); }
