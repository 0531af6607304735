#pragma once
// Art-Net (protocol version 14) as this desk speaks it: ArtDmx out and in, ArtPoll out and
// ArtPollReply in. Packet layouts, constants, and builders/parsers over plain bytes. Nothing
// here touches a socket; every parser checks the length before it reads a byte.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>
#include <QString>

inline constexpr uint16_t ArtUDPPort = 6454;
inline constexpr uint16_t ArtUDPAlternatePort = 50000;
inline constexpr uint8_t ArtVersion = 14;
inline constexpr uint16_t OP_Output = 0x5000;     // ArtDmx
inline constexpr uint16_t OP_Poll = 0x2000;       // ArtPoll
inline constexpr uint16_t OP_PollReply = 0x2100;  // ArtPollReply
namespace ArtNetPublic {
inline constexpr int CHANNEL_COUNT_DEFAULT = 2048;  // capacity of an ArtDmx data array
}
inline constexpr int BUFFER_SIZE = 8480;  // receive buffer of our UDP servers

inline constexpr size_t ART_DMX_HEADER_SIZE = 18;
inline constexpr size_t ART_DMX_MAX_DATA = 512;
inline constexpr size_t ART_POLL_SIZE = 14;
inline constexpr size_t ART_POLL_REPLY_SIZE = 239;

// The data part of an ArtDmx packet as held in memory; only the first Length bytes go out.
using TArtNetDMXArray = std::array<uint8_t, ArtNetPublic::CHANNEL_COUNT_DEFAULT>;

// high * 256 + low; the arguments are always (low, high).
constexpr uint16_t makeword16(uint8_t low, uint8_t high) {
  return static_cast<uint16_t>(high * 256 + low);
}

// An ArtDmx packet held as its wire bytes: 18 header bytes then up to 2,048 data bytes.
// The header (ID, OpCode, versions, zero sequence) is written once by the constructor.
class ArtDMX_Packet {
public:
  static constexpr size_t MAX_SIZE = ART_DMX_HEADER_SIZE + ArtNetPublic::CHANNEL_COUNT_DEFAULT;
  ArtDMX_Packet();

  // Port-Address (LE at 14..15) and Physical (its low byte, at 13).
  void SetPortAddress(uint16_t portAddress);
  // Data length (BE at 16..17); at most 2,048.
  void SetLength(uint16_t length);
  uint8_t *Data() { return FBytes.data() + ART_DMX_HEADER_SIZE; }
  const uint8_t *Bytes() const { return FBytes.data(); }
  // The bytes that go on the wire: 18 + Length.
  size_t WireSize() const;

private:
  std::array<uint8_t, MAX_SIZE> FBytes{};
};

// Builds a complete ArtDmx packet; the physical-port argument of the original call is not
// carried (Physical is always the low byte of the Port-Address).
size_t BuildArtDmx(uint16_t portAddress, const uint8_t *data, uint16_t length, ArtDMX_Packet &packet);

// The 14 bytes of ArtPoll: TalkToMe 2, Priority 0.
std::array<uint8_t, ART_POLL_SIZE> BuildArtPoll();

// A received ArtDmx that passed the checks. `dataValid` is false when the datagram's size is
// not exactly 18 + Length: the packet still counts as received but its data must not be used.
struct TArtDmxIn {
  uint16_t PortAddress = 0;
  uint16_t Length = 0;
  bool DataValid = false;
  std::span<const uint8_t> Data;  // Length bytes when DataValid, else empty
};

// Checks a datagram as an ArtDmx: at least 20 bytes, the "Art-Net\0" ID, OpCode 0x5000 and a
// Length of at most 512. Anything else gives nothing.
std::optional<TArtDmxIn> ParseArtDmx(std::span<const uint8_t> datagram);

// True for a datagram of exactly 239 bytes whose OpCode reads 0x2100 (what the adapter search
// accepts as an answer).
bool IsArtPollReply(std::span<const uint8_t> datagram);

// The fields of an ArtPollReply that the auto-detect reads.
struct TArtPollReplyInfo {
  QString IP;         // "a.b.c.d", first byte first
  QString ShortName;  // up to the first zero byte, trimmed, not yet cleaned
  uint8_t NumPorts = 0;
  std::array<uint8_t, 4> PortType{};
  std::array<uint8_t, 4> Swin{};
  std::array<uint8_t, 4> Swout{};
};
std::optional<TArtPollReplyInfo> ParseArtPollReply(std::span<const uint8_t> datagram);

// One port of an answering node as the auto-detect reads it. The universe byte is used as the
// Art-Net universe directly (the reply's sub-switch bytes are not combined into it).
struct TArtPollReplyPort {
  int Index = 0;
  bool CanOutput = false;  // outputs DMX received from Art-Net (we send to it)
  bool CanInput = false;   // inputs DMX onto Art-Net (we listen for it)
  int OutputUniverse = 0;  // from Swout
  int InputUniverse = 0;   // from Swin
};

// With five ports or more, a node of that many consecutive output ports from Swout[0]; with four
// or fewer, each port from its PortType (0x80 output, 0x40 input), Swin and Swout.
std::vector<TArtPollReplyPort> ArtPollReplyPorts(const TArtPollReplyInfo &reply);
