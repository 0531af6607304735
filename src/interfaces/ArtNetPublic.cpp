/*
 * Builds and parses Art-Net packets as raw bytes at fixed offsets, without touching sockets.
 * Outgoing ArtDmx goes through BuildArtDmx, which refills a reusable packet whose fixed header was
 * written once by its constructor. Incoming data is checked for size and type before its fields
 * are read, and a mismatch yields an empty optional.
 */
#include "interfaces/ArtNetPublic.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr uint8_t kArtNetID[8] = {'A', 'r', 't', '-', 'N', 'e', 't', 0};

void WriteHeader(uint8_t *p, uint16_t opCode) {
  std::memcpy(p, kArtNetID, 8);
  p[8] = static_cast<uint8_t>(opCode & 0xFF);
  p[9] = static_cast<uint8_t>(opCode >> 8);
  p[10] = 0;           // VersionH
  p[11] = ArtVersion;  // Version
}
}  // namespace

ArtDMX_Packet::ArtDMX_Packet() {
  WriteHeader(FBytes.data(), OP_Output);
  FBytes[12] = 0;  // Sequence: packets are never numbered
  SetPortAddress(0);
  SetLength(static_cast<uint16_t>(ART_DMX_MAX_DATA));
}

// The address goes low byte first: 0x0123 puts 0x23 in byte 14 and 0x01 in byte 15.
void ArtDMX_Packet::SetPortAddress(uint16_t portAddress) {
  FBytes[13] = static_cast<uint8_t>(portAddress & 0xFF);  // Physical
  FBytes[14] = static_cast<uint8_t>(portAddress & 0xFF);
  FBytes[15] = static_cast<uint8_t>(portAddress >> 8);
}

// Unlike the address, the length goes high byte first; WireSize reads it back from these two
// bytes, so a length of 24 gives 18 + 24 = 42.
void ArtDMX_Packet::SetLength(uint16_t length) {
  length = std::min<uint16_t>(length, ArtNetPublic::CHANNEL_COUNT_DEFAULT);
  FBytes[16] = static_cast<uint8_t>(length >> 8);
  FBytes[17] = static_cast<uint8_t>(length & 0xFF);
}

size_t ArtDMX_Packet::WireSize() const {
  return ART_DMX_HEADER_SIZE + makeword16(FBytes[17], FBytes[16]);
}

size_t BuildArtDmx(uint16_t portAddress, const uint8_t *data, uint16_t length, ArtDMX_Packet &packet) {
  packet.SetPortAddress(portAddress);
  packet.SetLength(length);
  // Taken from the packet after SetLength has capped it, so the copy never exceeds the stored
  // length. With length 0, data is not read.
  const size_t n = packet.WireSize() - ART_DMX_HEADER_SIZE;
  if (n > 0)
    std::memcpy(packet.Data(), data, n);
  return packet.WireSize();
}

std::array<uint8_t, ART_POLL_SIZE> BuildArtPoll() {
  std::array<uint8_t, ART_POLL_SIZE> p{};
  WriteHeader(p.data(), OP_Poll);
  p[12] = 2;  // TalkToMe: reply whenever node conditions change
  p[13] = 0;  // Priority
  return p;
}

std::optional<TArtDmxIn> ParseArtDmx(std::span<const uint8_t> d) {
  // Guards the fixed-offset reads below, which reach byte 17.
  if (d.size() < 20)
    return std::nullopt;
  if (std::memcmp(d.data(), kArtNetID, 8) != 0)
    return std::nullopt;
  if (makeword16(d[8], d[9]) != OP_Output)
    return std::nullopt;
  TArtDmxIn in;
  in.PortAddress = makeword16(d[14], d[15]);
  in.Length = makeword16(d[17], d[16]);
  if (in.Length > ART_DMX_MAX_DATA)
    return std::nullopt;
  // A size that disagrees with the length field still returns a packet, but with Data left empty.
  // Otherwise Data is a view into the datagram, valid only as long as the caller's buffer.
  in.DataValid = d.size() == ART_DMX_HEADER_SIZE + in.Length;
  if (in.DataValid)
    in.Data = d.subspan(ART_DMX_HEADER_SIZE, in.Length);
  return in;
}

bool IsArtPollReply(std::span<const uint8_t> d) {
  // The size test comes first, so bytes 8 and 9 are read only from a datagram of the full reply
  // size.
  return d.size() == ART_POLL_REPLY_SIZE && makeword16(d[8], d[9]) == OP_PollReply;
}

std::optional<TArtPollReplyInfo> ParseArtPollReply(std::span<const uint8_t> d) {
  if (!IsArtPollReply(d))
    return std::nullopt;
  TArtPollReplyInfo r;
  r.IP = QStringLiteral("%1.%2.%3.%4").arg(d[10]).arg(d[11]).arg(d[12]).arg(d[13]);
  QByteArray name;
  // The name field is 18 bytes from offset 26; a name that fills it needs no terminating zero.
  for (size_t i = 26; i < 26 + 18 && d[i] != 0; ++i)
    name.append(static_cast<char>(d[i]));
  r.ShortName = QString::fromLatin1(name).trimmed();
  r.NumPorts = d[173];
  for (size_t i = 0; i < 4; ++i) {
    r.PortType[i] = d[174 + i];
    r.Swin[i] = d[186 + i];
    r.Swout[i] = d[190 + i];
  }
  return r;
}

std::vector<TArtPollReplyPort> ArtPollReplyPorts(const TArtPollReplyInfo &reply) {
  std::vector<TArtPollReplyPort> ports;
  // The reply carries only four entries per port table, so larger counts are numbered upwards from
  // the first output: 8 ports with Swout[0] = 3 give universes 3 to 10.
  if (reply.NumPorts >= 5) {
    for (int i = 0; i < reply.NumPorts; ++i) {
      TArtPollReplyPort p;
      p.Index = i;
      p.CanOutput = true;
      p.OutputUniverse = reply.Swout[0] + i;
      ports.push_back(p);
    }
    return ports;
  }
  for (int i = 0; i < reply.NumPorts; ++i) {
    TArtPollReplyPort p;
    p.Index = i;
    p.CanOutput = (reply.PortType[i] & 0x80) != 0;
    p.CanInput = (reply.PortType[i] & 0x40) != 0;
    p.OutputUniverse = reply.Swout[i];
    p.InputUniverse = reply.Swin[i];
    ports.push_back(p);
  }
  return ports;
}
