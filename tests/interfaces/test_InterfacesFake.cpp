// Runtime interfaces against a fake socket pool: the exact datagrams they hand over, their
// states and error flags, and the input slots the node listener fills.
#include <gtest/gtest.h>

#include "NetTestUtil.h"
#include "interfaces/ArtNetInput.h"
#include "interfaces/InterfaceArtNetNode.h"
#include "interfaces/InterfaceArtNetServer.h"
#include "interfaces/InterfaceKiNETServer.h"
#include "interfaces/KiNETPublic.h"

namespace {
// Every channel starts at -1, which stands for a channel no source has set. Indexes start at 1, so
// universe u covers u * 512 + 1 to u * 512 + 512. The array holds more than 262,000 values and is
// kept on the heap.
std::unique_ptr<TDMXArrayExt> MakeOutput() {
  auto out = std::make_unique<TDMXArrayExt>();
  out->fill(-1);
  return out;
}

// Builds an ArtDmx datagram whose Length field counts data alone. The extra bytes follow the data
// without being counted, which lets a case make a datagram longer than its header says.
std::vector<uint8_t> ArtDmx(uint16_t portAddress, const std::vector<uint8_t> &data, size_t extra = 0) {
  std::vector<uint8_t> d(18 + data.size() + extra, 0xEE);
  const char *id = "Art-Net";
  // Eight bytes are copied from a seven-letter name: the terminating zero belongs to the ID.
  for (int i = 0; i < 8; ++i)
    d[i] = static_cast<uint8_t>(id[i]);
  // The opcode 0x5000 goes low byte first, whereas the protocol version below goes high byte
  // first.
  d[8] = 0x00;
  d[9] = 0x50;
  d[10] = 0;
  d[11] = 14;
  d[12] = d[13] = 0;
  // The address is low byte first and the length high byte first: 0x0105 becomes 05 01, and 24
  // data bytes become 00 18.
  d[14] = static_cast<uint8_t>(portAddress & 0xFF);
  d[15] = static_cast<uint8_t>(portAddress >> 8);
  d[16] = static_cast<uint8_t>(data.size() >> 8);
  d[17] = static_cast<uint8_t>(data.size() & 0xFF);
  for (size_t i = 0; i < data.size(); ++i)
    d[18 + i] = data[i];
  return d;
}

int64_t gFakeNow = 0;
int64_t FakeClock() { return gFakeNow; }

// The input slots and the clock are globals, so each case starts from empty slots and a clock it
// moves by hand, and leaves both as it found them for the cases that follow.
class InputFixture : public ::testing::Test {
protected:
  void SetUp() override {
    ResetArtNetInput();
    ArtNetInputClock = &FakeClock;
    gFakeNow = 1'000'000;
  }
  void TearDown() override {
    ArtNetInputClock = FPreviousClock;
    ResetArtNetInput();
  }
  // Initialised when the fixture is constructed, which is before SetUp installs the fake clock, so
  // it holds the clock that TearDown must put back.
  TArtNetInputClock FPreviousClock = ArtNetInputClock.load();
};
}  // namespace

TEST(ArtNetController, SendsItsUniverseAsOneArtDmx) {
  TFakeUDPFactory pool;
  TInterfaceArtNetServer server(pool, "10.0.0.1", "10.0.0.255");
  server.Universe = 1;
  server.UniverseArtNet = 7;
  server.Connect();
  ASSERT_EQ(server.State, isWriting);
  ASSERT_EQ(pool.connects.size(), 1u);
  EXPECT_FALSE(pool.connects[0].isInput);

  auto out = MakeOutput();
  (*out)[512] = 99;    // universe 0: not sent
  (*out)[513] = 1;     // first channel of universe 1
  (*out)[514] = 0x1FF; // low 8 bits
  (*out)[1024] = 255;  // last channel
  (*out)[1025] = 77;   // universe 2: not sent
  server.Process(*out);

  ASSERT_EQ(pool.sent.size(), 1u);
  const auto &d = pool.sent[0];
  EXPECT_EQ(d.bindIP, "10.0.0.1");
  EXPECT_EQ(d.destination, "10.0.0.255");
  EXPECT_EQ(d.port, 6454);
  ASSERT_EQ(d.bytes.size(), 530u);
  // Byte 13, the Physical field, repeats the Art-Net universe. Bytes 14 and 15 hold 7, low byte
  // first. The DMX universe, 1, only selects the channels and is not sent.
  EXPECT_EQ(std::vector<uint8_t>(d.bytes.begin() + 13, d.bytes.begin() + 16), Hex("07 07 00"));
  EXPECT_EQ(d.bytes[18], 1);
  EXPECT_EQ(d.bytes[19], 0xFF);
  EXPECT_EQ(d.bytes[20], 0);  // -1 (set by no source) goes out as 0
  EXPECT_EQ(d.bytes[529], 255);
  EXPECT_FALSE(server.Error);
}

TEST(ArtNetController, SendFailureFlagsOneCycleAndKeepsWriting) {
  TFakeUDPFactory pool;
  TInterfaceArtNetServer server(pool, "0.0.0.0", "255.255.255.255");
  server.Universe = 0;
  server.Connect();
  auto out = MakeOutput();
  pool.failSend = true;
  server.Process(*out);
  EXPECT_TRUE(server.Error);
  EXPECT_EQ(server.State, isWriting);
  pool.failSend = false;
  server.Process(*out);
  EXPECT_FALSE(server.Error);
  // The fake pool records the failed send too, hence two datagrams. The second shows that the
  // interface tried again without a new Connect.
  EXPECT_EQ(pool.sent.size(), 2u);
}

TEST(ArtNetController, ConnectFailureShowsAShortStatusAndStaysClosed) {
  TFakeUDPFactory pool;
  pool.failConnect = true;
  pool.connectError = "Could not bind socket.\r\nAddress not available here";
  TInterfaceArtNetServer server(pool, "192.0.2.1", "255.255.255.255");
  server.Connect();
  EXPECT_TRUE(server.Error);
  EXPECT_EQ(server.State, isClosed);
  // The line break becomes one space and the text is cut to 25 characters, in the middle of
  // "Address".
  EXPECT_EQ(server.Status, "Could not bind socket. Ad");
  server.Process(*MakeOutput());
  EXPECT_TRUE(pool.sent.empty());
  // Disconnect of a closed interface changes nothing.
  server.Disconnect();
  EXPECT_TRUE(server.Error);
}

TEST(ArtNetController, UniverseOutsideTheOutputIsNeverRead) {
  TFakeUDPFactory pool;
  TInterfaceArtNetServer server(pool, "0.0.0.0", "127.0.0.1");
  server.Connect();
  auto out = MakeOutput();
  // The universe is checked on each Process, not just at Connect, so a value set on a running
  // interface cannot lead to a read outside the array. The interface stays connected, and 511
  // works right afterwards.
  for (int universe : {-1, 512, 100000}) {
    server.Universe = universe;
    server.Process(*out);
    EXPECT_TRUE(server.Error) << universe;
  }
  EXPECT_TRUE(pool.sent.empty());
  server.Universe = 511;  // the last universe: channels 261,633..262,144
  (*out)[CHANNEL_COUNT_EXT_CONST] = 42;
  server.Process(*out);
  ASSERT_EQ(pool.sent.size(), 1u);
  EXPECT_EQ(pool.sent[0].bytes.back(), 42);
}

TEST(ArtNetController, DisconnectClosesAndClearsTheError) {
  TFakeUDPFactory pool;
  TInterfaceArtNetServer server(pool, "0.0.0.0", "127.0.0.1");
  server.Connect();
  // Set by hand while the interface is writing. Disconnect clears the error here, but leaves it
  // alone on an interface that never connected.
  server.Error = true;
  server.Disconnect();
  EXPECT_EQ(server.State, isClosed);
  EXPECT_FALSE(server.Error);
  server.Process(*MakeOutput());
  EXPECT_TRUE(pool.sent.empty());
  EXPECT_EQ(server.getFileName(), "LOG_0.0.0.0");
}

TEST(KiNETServer, SendsTheFixedHeaderWhateverTheArtNetUniverse) {
  TFakeUDPFactory pool;
  TInterfaceKiNETServer a(pool, "0.0.0.0", "10.0.0.5");
  TInterfaceKiNETServer b(pool, "0.0.0.0", "10.0.0.5");
  a.Universe = 2;
  a.UniverseArtNet = 9;
  b.Universe = 3;
  b.UniverseArtNet = 300;
  a.Connect();
  b.Connect();
  auto out = MakeOutput();
  // One universe counts up from 1 and the other down from 511, so mixed-up channels would show.
  // Values above 255 test the cut to the low byte.
  for (int k = 1; k <= 512; ++k) {
    (*out)[1024 + k] = k;
    (*out)[1536 + k] = 512 - k;
  }
  a.Process(*out);
  b.Process(*out);
  ASSERT_EQ(pool.sent.size(), 2u);
  for (const auto &d : pool.sent) {
    EXPECT_EQ(d.port, 6038);
    EXPECT_EQ(d.destination, "10.0.0.5");
    // The 24 header bytes and 512 channels make 536, so the first channel lies at byte 24.
    ASSERT_EQ(d.bytes.size(), 536u);
    EXPECT_TRUE(std::equal(KiNETHeader.begin(), KiNETHeader.end(), d.bytes.begin()));
  }
  EXPECT_EQ(pool.sent[0].bytes[24], 1);     // extended channel 1025
  EXPECT_EQ(pool.sent[0].bytes[535], 0);    // 512 & 0xFF
  EXPECT_EQ(pool.sent[1].bytes[24], 255);   // 511, low 8 bits
}

TEST_F(InputFixture, NodeRegistersItsSlotAndListensOnTheInputPort) {
  TFakeUDPFactory pool;
  TInterfaceArtNetNode node(pool, "0.0.0.0");
  node.Universe = 2;
  // 261 is 0x0105. An implementation that kept only the low byte would take it for universe 5.
  node.UniverseArtNet = 261;
  node.Connect();
  EXPECT_EQ(node.State, isReading);
  EXPECT_FALSE(node.Error);
  ASSERT_EQ(pool.connects.size(), 1u);
  EXPECT_TRUE(pool.connects[0].isInput);
  ASSERT_TRUE(pool.inputHandler);
  EXPECT_EQ(wpInputArtNetUniverse[2], 261);

  // 0x0105 is Art-Net universe 261, never universe 5.
  pool.inputHandler(ArtDmx(0x0105, {10, 20, 30}), {});
  // Slot 2 begins at index 1025, since the input array counts channels from 1 just as the output
  // does.
  EXPECT_EQ(wpInputDMX[2 * 512 + 1], 10);
  EXPECT_EQ(wpInputDMX[2 * 512 + 3], 30);
  EXPECT_TRUE(wpProcessInput);
}

TEST_F(InputFixture, NodeOnSlot16RegistersNothing) {
  TFakeUDPFactory pool;
  TInterfaceArtNetNode node(pool, "0.0.0.0");
  // The slots end at 15. A node beyond them still opens its socket and reports isReading, but its
  // data has nowhere to go.
  node.Universe = 16;
  node.UniverseArtNet = 4;
  node.Connect();
  EXPECT_EQ(node.State, isReading);
  for (int i = 0; i < INPUT_SLOT_COUNT; ++i)
    EXPECT_EQ(wpInputArtNetUniverse[i], -1);
}

TEST_F(InputFixture, ListenerFillsEveryMatchingSlotAndOnlyThose) {
  // The slots are filled directly, without a node, so only the listener is under test. Two slots
  // wait for the same universe and both must get the data.
  wpInputArtNetUniverse[2] = 5;
  wpInputArtNetUniverse[5] = 5;
  wpInputArtNetUniverse[7] = 6;
  std::vector<uint8_t> data(24);
  for (int i = 0; i < 24; ++i)
    data[i] = static_cast<uint8_t>(100 + i);
  wpInputDMX[2 * 512 + 25] = 9;  // above Length: keeps its value

  ArtNetNodeUDPRead(ArtDmx(5, data));  // Length 24 in a 42-byte datagram
  for (int slot : {2, 5}) {
    EXPECT_EQ(wpInputDMX[slot * 512 + 1], 100) << slot;
    EXPECT_EQ(wpInputDMX[slot * 512 + 24], 123) << slot;
  }
  EXPECT_EQ(wpInputDMX[2 * 512 + 25], 9);
  EXPECT_EQ(wpInputDMX[7 * 512 + 1], 0);
  EXPECT_TRUE(wpProcessInput);
  // The first packet's delta is measured from the zero time: a very large value.
  EXPECT_EQ(wpInputArtNetUniverseLastValidPackageDeltaTime[2], 1'000'000);
  // Time moves by 40 between the packets, so the delta becomes 40 and the timestamp 1,000,040.
  gFakeNow += 40;
  ArtNetNodeUDPRead(ArtDmx(5, data));
  EXPECT_EQ(wpInputArtNetUniverseLastValidPackageDeltaTime[5], 40);
  EXPECT_EQ(wpInputArtNetUniverseLastValidPackageTimestamp[5], 1'000'040);
}

TEST_F(InputFixture, ListenerCountsAPacketWhoseSizeDoesNotMatchButTakesNoData) {
  wpInputArtNetUniverse[0] = 1;
  // A header of 18 and Length 24 would make 42 bytes, but 100 arrive. The packet still marks its
  // universe as alive, while the channels keep their values.
  ArtNetNodeUDPRead(ArtDmx(1, std::vector<uint8_t>(24, 200), 58));  // Length 24, 100 bytes
  EXPECT_EQ(wpInputDMX[1], 0);
  EXPECT_TRUE(wpProcessInput);
  EXPECT_EQ(wpInputArtNetUniverseLastValidPackageTimestamp[0], 1'000'000);
}

TEST_F(InputFixture, ListenerIgnoresOtherUniversesAndMalformedDatagrams) {
  wpInputArtNetUniverse[0] = 1;
  auto wrongId = ArtDmx(1, {1, 2});
  // Overwrites the zero that ends the ID, so all eight bytes have to match.
  wrongId[7] = 1;
  auto poll = ArtDmx(1, {1, 2});
  // Turns the opcode into 0x2000, which is ArtPoll.
  poll[9] = 0x20;
  auto tooLong = ArtDmx(1, std::vector<uint8_t>(513, 1));
  auto shortOne = ArtDmx(1, {1, 2});
  // Cuts off the last of 20 bytes. Unlike the overlong datagram in the case above, this one is
  // dropped entirely and does not even set a timestamp.
  shortOne.resize(19);
  const std::vector<std::vector<uint8_t>> datagrams = {ArtDmx(2, {1, 2}), shortOne, wrongId, poll, tooLong};
  for (const auto &d : datagrams)
    ArtNetNodeUDPRead(d);
  EXPECT_FALSE(wpProcessInput);
  EXPECT_EQ(wpInputDMX[1], 0);
  EXPECT_EQ(wpInputArtNetUniverseLastValidPackageTimestamp[0], 0);
}
