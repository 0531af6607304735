/*
 * Builds a KiNET packet in the caller's buffer, without allocating.
 */
#include "interfaces/KiNETPublic.h"

#include <algorithm>
#include <cstring>

size_t BuildKiNETPortOut(const uint8_t *data, uint16_t length, std::array<uint8_t, KINET_PACKET_MAX> &packet) {
  const size_t n = std::min<size_t>(length, KINET_PACKET_MAX - KINET_HEADER_SIZE);
  std::memcpy(packet.data(), KiNETHeader.data(), KINET_HEADER_SIZE);
  // Empty input skips the copy, so data may then be null.
  if (n > 0)
    std::memcpy(packet.data() + KINET_HEADER_SIZE, data, n);
  return KINET_HEADER_SIZE + n;
}
