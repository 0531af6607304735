// Art-Net and KiNET packets as bytes: what we build, and which datagrams the parsers refuse.
#include <gtest/gtest.h>

#include <numeric>
#include <random>

#include "NetTestUtil.h"
#include "interfaces/ArtNetPublic.h"
#include "interfaces/KiNETPublic.h"

namespace {
// Checks packet builders byte for byte against fixed expectations, then feeds the parsers valid,
// damaged and random datagrams. The helper here writes an ArtDmx header whose port address, length
// field and real size are chosen separately, so a case can make them disagree or spoil a single
// byte. It needs a size of at least 14, because the fixed head is copied unconditionally. Most
// cases work on local data; the mutation test also feeds the global Art-Net input, so it resets
// that state before and after.
std::vector<uint8_t> ArtDmxDatagram(uint16_t portAddress, uint16_t length, size_t size, uint8_t fill = 0x55) {
  std::vector<uint8_t> d(size, fill);
  const uint8_t head[] = {'A', 'r', 't', '-', 'N', 'e', 't', 0, 0x00, 0x50, 0, 14, 0, 0};
  std::copy(std::begin(head), std::end(head), d.begin());
  // The port address goes low byte first and the length high byte first: 0x0105 becomes 05 01,
  // while 513 becomes 02 01.
  if (size >= 18) {
    d[14] = portAddress & 0xFF;
    d[15] = portAddress >> 8;
    d[16] = length >> 8;
    d[17] = length & 0xFF;
  }
  return d;
}
}  // namespace

TEST(ArtNetPackets, ArtDmxForUniverse3IsExact) {
  std::array<uint8_t, 512> data;
  std::iota(data.begin(), data.end(), 0);
  ArtDMX_Packet packet;
  const size_t size = BuildArtDmx(3, data.data(), 512, packet);
  ASSERT_EQ(size, 530u);
  // After the eight ID bytes come the OpCode 0x5000 low byte first, version 14, sequence 0,
  // physical 3, port address 3 low byte first, and length 512 high byte first.
  const auto head = Hex("41 72 74 2D 4E 65 74 00 00 50 00 0E 00 03 03 00 02 00");
  EXPECT_EQ(std::vector<uint8_t>(packet.Bytes(), packet.Bytes() + 18), head);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), packet.Bytes() + 18));
}

TEST(ArtNetPackets, PortAddressIsLittleEndianAndPhysicalIsItsLowByte) {
  std::array<uint8_t, 512> data{};
  ArtDMX_Packet packet;
  // The two bytes of 0x0105 differ, so a swap would show, and physical must be 0x05 rather than
  // 0x01. With 24 channels the wire size is 18 + 24 = 42.
  BuildArtDmx(0x0105, data.data(), 24, packet);
  EXPECT_EQ(packet.WireSize(), 42u);
  EXPECT_EQ(packet.Bytes()[13], 0x05);
  EXPECT_EQ(packet.Bytes()[14], 0x05);
  EXPECT_EQ(packet.Bytes()[15], 0x01);
  EXPECT_EQ(packet.Bytes()[16], 0x00);
  EXPECT_EQ(packet.Bytes()[17], 24);
}

TEST(ArtNetPackets, ArtPollIsExact) {
  const auto poll = BuildArtPoll();
  EXPECT_EQ(std::vector<uint8_t>(poll.begin(), poll.end()), Hex("41 72 74 2D 4E 65 74 00 00 20 00 0E 02 00"));
}

TEST(ArtNetPackets, ParseArtDmxRejectsMalformedDatagrams) {
  struct Case {
    const char *what;
    std::vector<uint8_t> datagram;
  };
  // Each damaged copy starts from a well-formed datagram of 18 + 2 bytes, so only the changed
  // bytes can cause the refusal.
  auto badId = ArtDmxDatagram(1, 2, 20);
  badId[7] = 'x';
  auto badId2 = ArtDmxDatagram(1, 2, 20);
  badId2[0] = 'a';
  auto poll = ArtDmxDatagram(1, 2, 20);
  poll[9] = 0x20;
  auto swapped = ArtDmxDatagram(1, 2, 20);
  swapped[8] = 0x50;
  swapped[9] = 0x00;
  // The 19-byte and Length 513 cases have sizes that agree with their length fields, so they are
  // refused for the minimum of 20 bytes and the maximum of 512 channels, not for a mismatch.
  const Case cases[] = {
      {"empty", {}},
      {"19 bytes", ArtDmxDatagram(1, 1, 19)},
      {"ID with non-zero 8th byte", badId},
      {"ID in lower case", badId2},
      {"OpCode ArtPoll", poll},
      {"OpCode bytes swapped", swapped},
      {"Length 513", ArtDmxDatagram(1, 513, 18 + 513)},
      {"Length 65535", ArtDmxDatagram(1, 65535, 600)},
  };
  for (const auto &c : cases)
    EXPECT_FALSE(ParseArtDmx(c.datagram).has_value()) << c.what;
}

TEST(ArtNetPackets, ParseArtDmxTakesDataOnlyWhenTheSizeMatchesTheLength) {
  // 18 header bytes and 24 data bytes make 42, the only size at which the data count as valid for
  // this length.
  auto exact = ArtDmxDatagram(0x0105, 24, 42);
  auto in = ParseArtDmx(exact);
  ASSERT_TRUE(in);
  EXPECT_EQ(in->PortAddress, 261);
  EXPECT_EQ(in->Length, 24);
  EXPECT_TRUE(in->DataValid);
  EXPECT_EQ(in->Data.size(), 24u);

  in = ParseArtDmx(ArtDmxDatagram(5, 24, 100));
  ASSERT_TRUE(in);  // counted as received...
  EXPECT_FALSE(in->DataValid);  // ...but its data are not used
  EXPECT_TRUE(in->Data.empty());

  in = ParseArtDmx(ArtDmxDatagram(5, 0, 20));  // shorter than its minimum size but for the length
  ASSERT_TRUE(in);
  // Length 0 would need 18 bytes, but the datagram has 20, so the packet is accepted without
  // usable data.
  EXPECT_FALSE(in->DataValid);
}

TEST(ArtNetPackets, ArtPollReplyChecksSizeAndOpCode) {
  std::vector<uint8_t> reply(239, 0);
  const char *id = "Art-Net";
  // Only seven characters are copied; the zero fill supplies the eighth ID byte.
  std::copy(id, id + 7, reply.begin());
  reply[8] = 0x00;
  reply[9] = 0x21;
  reply[10] = 192;
  reply[11] = 168;
  reply[12] = 0;
  reply[13] = 50;
  const char *name = "  Node One  ";
  // The spaces on both sides must be trimmed, and the zero fill after these 12 bytes ends the
  // name.
  std::copy(name, name + 12, reply.begin() + 26);
  reply[173] = 2;
  reply[174] = 0x80;
  reply[175] = 0x40;
  reply[186] = 9;
  reply[190] = 3;
  reply[191] = 4;

  auto info = ParseArtPollReply(reply);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->IP, "192.168.0.50");
  EXPECT_EQ(info->ShortName, "Node One");
  EXPECT_EQ(info->NumPorts, 2);
  EXPECT_EQ(info->PortType[0], 0x80);
  EXPECT_EQ(info->Swin[0], 9);
  EXPECT_EQ(info->Swout[1], 4);

  // With up to four ports each PortType entry decides the direction: 0x80 makes port 0 an output
  // on Swout[0] = 3, and 0x40 makes port 1 an input on Swin[1], which was left at 0.
  auto ports = ArtPollReplyPorts(*info);
  ASSERT_EQ(ports.size(), 2u);
  EXPECT_TRUE(ports[0].CanOutput);
  EXPECT_FALSE(ports[0].CanInput);
  EXPECT_EQ(ports[0].OutputUniverse, 3);
  EXPECT_TRUE(ports[1].CanInput);
  EXPECT_FALSE(ports[1].CanOutput);
  EXPECT_EQ(ports[1].InputUniverse, 0);

  // Five ports or more: consecutive outputs from the first output universe, whatever PortType says.
  reply[173] = 6;
  ports = ArtPollReplyPorts(*ParseArtPollReply(reply));
  ASSERT_EQ(ports.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(ports[i].CanOutput);
    EXPECT_EQ(ports[i].OutputUniverse, 3 + i);
  }
  // Back to two ports, so the checks below start from the ordinary reply again.
  reply[173] = 2;

  // A short name that fills all 18 bytes ends there.
  std::fill(reply.begin() + 26, reply.begin() + 44, 'N');
  EXPECT_EQ(ParseArtPollReply(reply)->ShortName, QString(18, u'N'));

  // The size must be exactly 239: one extra byte is enough for a refusal.
  auto longer = reply;
  longer.push_back(0);
  EXPECT_FALSE(IsArtPollReply(longer));
  auto wrongOp = reply;
  wrongOp[8] = 0x00;
  wrongOp[9] = 0x20;
  EXPECT_FALSE(IsArtPollReply(wrongOp));
  EXPECT_FALSE(IsArtPollReply(std::vector<uint8_t>(5, 0)));
  EXPECT_TRUE(IsArtPollReply(reply));
}

TEST(KiNETPackets, PortOutIsTheFixedHeaderThenTheData) {
  std::array<uint8_t, 512> data;
  // Counting from 7 makes the first data byte differ from the zero that ends the header, so data
  // shifted by one byte would be noticed.
  std::iota(data.begin(), data.end(), 7);
  std::array<uint8_t, KINET_PACKET_MAX> packet{};
  const size_t size = BuildKiNETPortOut(data.data(), 512, packet);
  ASSERT_EQ(size, 536u);
  EXPECT_EQ(std::vector<uint8_t>(packet.begin(), packet.begin() + 24),
            Hex("04 01 DC 4A 01 00 08 01 00 00 00 00 FF FF FF FF 01 62 00 00 00 02 00 00"));
  EXPECT_TRUE(std::equal(data.begin(), data.end(), packet.begin() + 24));
}

// Mutated and truncated packets of every size never read outside the datagram (run under the
// sanitizers) and never touch an input slot unless they pass every check.
TEST(ArtNetPackets, MutatedDatagramsAreCheckedBeforeTheyAreRead) {
  ResetArtNetInput();
  // Slot 0 is set to the universe that the good packet carries, so datagrams with an intact
  // address match a configured input.
  wpInputArtNetUniverse[0] = 7;
  // The fixed seed repeats the same sequence on each run, so a failure can be reproduced.
  std::mt19937 random(12345);
  std::array<uint8_t, 512> data{};
  ArtDMX_Packet good;
  const size_t size = BuildArtDmx(7, data.data(), 512, good);
  int accepted = 0;
  for (int i = 0; i < 20000; ++i) {
    std::vector<uint8_t> d(good.Bytes(), good.Bytes() + size);
    // Sizes run from 0 to 569 around the good 530; longer ones are padded with zeros.
    d.resize(random() % (size + 40));
    // Up to three bytes change, all within the first 24, so the header is hit often. The empty
    // check also prevents a modulo by zero.
    for (int m = random() % 4; m > 0 && !d.empty(); --m)
      d[random() % std::min<size_t>(d.size(), 24)] = static_cast<uint8_t>(random());
    const auto parsed = ParseArtDmx(d);
    if (parsed) {
      ++accepted;
      EXPECT_LE(parsed->Length, 512);
      EXPECT_EQ(parsed->DataValid, d.size() == 18u + parsed->Length);
    }
    ArtNetNodeUDPRead(d);
    std::vector<uint8_t> reply(d);
    // Random sizes would seldom be 239, so about half of the longer datagrams get the reply's size
    // and OpCode to reach the checks behind them.
    if (random() % 2 && reply.size() > 10) {
      reply.resize(239, static_cast<uint8_t>(random()));
      reply[8] = 0x00;
      reply[9] = 0x21;
    }
    if (const auto r = ParseArtPollReply(reply)) {
      EXPECT_LE(r->ShortName.size(), 18);
    }
  }
  // Without an accepted packet the checks inside the loop would have proved nothing.
  EXPECT_GT(accepted, 0);
  ResetArtNetInput();
}
