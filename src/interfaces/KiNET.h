#pragma once
// One interface's KiNET v2 endpoint: binds through the socket pool and sends PORTOUT packets
// to its destination on port 6038.

#include <array>

#include "interfaces/KiNETPublic.h"
#include "interfaces/UDPEndpoint.h"

class TKiNET : public TUDPEndpoint {
public:
  TKiNET(IUDPFactory &pool, const QString &bindIP, const QString &destinationIP);  // CreateWithParameters

  bool Connect(bool isInput) { return ConnectPort(isInput); }
  // The header is fixed: the universe and physical arguments change nothing on the wire.
  bool Send_KiNET(uint16_t universe, uint8_t physical, const uint8_t *data, uint16_t length);

private:
  std::array<uint8_t, KINET_PACKET_MAX> FPacket{};
};
