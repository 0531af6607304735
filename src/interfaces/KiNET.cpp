/*
 * Sends channel data as KiNET PORTOUT packets, built in a reused member buffer, through the shared
 * UDP endpoint.
 */
#include "interfaces/KiNET.h"

TKiNET::TKiNET(IUDPFactory &pool, const QString &bindIP, const QString &destinationIP)
    : TUDPEndpoint(pool, bindIP, destinationIP, KiNETUDPPort) {}

bool TKiNET::Send_KiNET(uint16_t, uint8_t, const uint8_t *data, uint16_t length) {
  const size_t size = BuildKiNETPortOut(data, length, FPacket);
  return SendPacket(FPacket.data(), size);
}
