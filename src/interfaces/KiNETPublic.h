#pragma once
// KiNET v2 PORTOUT as this desk sends it: a fixed 24-byte header followed by 512 DMX bytes.
// The header never changes: packets are not numbered and always name output port 1.

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr uint16_t KiNETUDPPort = 6038;
inline constexpr size_t KINET_HEADER_SIZE = 24;
namespace KiNETPublic {
inline constexpr int CHANNEL_COUNT_DEFAULT = 512;  // data bytes per packet
}
inline constexpr int MAX_KINET_UNIVERSES = 255;

using TKiNETDMXArray = std::array<uint8_t, KiNETPublic::CHANNEL_COUNT_DEFAULT>;

inline constexpr std::array<uint8_t, KINET_HEADER_SIZE> KiNETHeader = {
    0x04, 0x01, 0xDC, 0x4A,  // magic 0x4ADC0104 (LE)
    0x01, 0x00,              // protocol version 1
    0x08, 0x01,              // packet type 0x0108, PORTOUT
    0x00, 0x00, 0x00, 0x00,  // sequence
    0xFF, 0xFF, 0xFF, 0xFF,  // universe
    0x01,                    // output port
    0x62,                    // padding
    0x00, 0x00,              // flags
    0x00, 0x02,              // data length 512 (LE)
    0x00, 0x00,              // start code
};

inline constexpr size_t KINET_PACKET_MAX = KINET_HEADER_SIZE + 2048;

// Writes the header followed by the first `length` data bytes (at most 2,048) into `packet`
// and returns the number of bytes to send.
size_t BuildKiNETPortOut(const uint8_t *data, uint16_t length, std::array<uint8_t, KINET_PACKET_MAX> &packet);
