#include "interfaces/KiNET.h"

#include "interfaces/InterfaceBase.h"

TKiNET::TKiNET(IUDPFactory &pool, const QString &bindIP, const QString &destinationIP)
    : FUDPFactory(pool), FBindIP(bindIP), FDestinationIP(destinationIP) {}

bool TKiNET::Connect(bool isInput) {
  FLastError.clear();
  if (!FUDPFactory.Connect(FBindIP, KiNETUDPPort, isInput))
    FLastError = FUDPFactory.LastError();
  FActive = Connected();
  return FLastError.isEmpty() && FActive;
}

bool TKiNET::Connected() const { return FUDPFactory.Connected(FBindIP); }

bool TKiNET::Send_KiNET(uint16_t, uint8_t, const uint8_t *data, uint16_t length) {
  const size_t size = BuildKiNETPortOut(data, length, FPacket);
  return FUDPFactory.Send(FBindIP, FDestinationIP, FPacket.data(), size, KiNETUDPPort);
}

QString TKiNET::GetLastError() const { return ShortErrorText(FLastError); }
