// Our packets over real sockets on loopback: sent by the interfaces through the socket pool and
// received back by our own listeners, byte for byte. Every test binds addresses of its own in
// 127.0.0.0/8, so parallel tests never meet.
#include <gtest/gtest.h>

#include <mutex>

#include "NetTestUtil.h"
#include "interfaces/ArtNetInput.h"
#include "interfaces/ArtNetPublic.h"
#include "interfaces/InterfaceArtNetNode.h"
#include "interfaces/InterfaceArtNetServer.h"
#include "interfaces/InterfaceKiNETServer.h"
#include "interfaces/KiNETPublic.h"
#include "platform/USock.h"

namespace {
// The input buffer and its wpProcessInput flag are global. They are reset on both sides of a test
// because the tests wait for the flag to turn true and expect untouched slots to hold 0, which
// leftovers would falsify.
class Loopback : public ::testing::Test {
protected:
  void SetUp() override { ResetArtNetInput(); }
  void TearDown() override { ResetArtNetInput(); }
};

// Fills one universe with a recognisable pattern and leaves every other channel at -1. Indexes
// start at 1: for universe 3, channel 1 is entry 1537 with the value 7, and channel 37 holds 259 &
// 0xFF = 3.
std::unique_ptr<TDMXArrayExt> Ramp(int universe) {
  auto out = std::make_unique<TDMXArrayExt>();
  out->fill(-1);
  for (int k = 1; k <= 512; ++k)
    (*out)[universe * 512 + k] = (k * 7) & 0xFF;
  return out;
}
}  // namespace

TEST(UDPAddress, ParseIPv4AcceptsOnlyFourDottedParts) {
  struct Case {
    const char *text;
    bool ok;
    uint32_t value;
  };
  const Case cases[] = {{"127.0.0.1", true, 0x7F000001}, {"255.255.255.255", true, 0xFFFFFFFF},
                        {"0.0.0.0", true, 0},            {"2.255.255.255", true, 0x02FFFFFF},
                        {"256.0.0.1", false, 0},         {"1.2.3", false, 0},
                        {"1.2.3.4.", false, 0},          {"1..3.4", false, 0},
                        {"1.2.3.4.5", false, 0},         {" 1.2.3.4", false, 0},
                        {"", false, 0},                  {"localhost", false, 0},
                        {"1.2.3.0004", false, 0}};
  for (const auto &c : cases) {
    uint32_t v = 0;
    EXPECT_EQ(ParseIPv4(QString::fromLatin1(c.text), v), c.ok) << c.text;
    // The value counts only after a success; what a refused text leaves in v is not part of the
    // contract checked here.
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  EXPECT_EQ(IPv4ToText(0x0A000105), "10.0.1.5");
}

TEST_F(Loopback, ControllerArtDmxArrivesByteForByte) {
  const QString local = TestLoopback(1), peer = TestLoopback(2);
  TDatagramSink sink(peer, ArtUDPPort);
  ASSERT_TRUE(sink.ok) << sink.error.toStdString();
  TUDPFactory pool;
  TInterfaceArtNetServer server(pool, local, peer);
  // Universe picks the 512 channels of the output array, while UniverseArtNet is the number
  // written into the packet. 0x0105 has two different non-zero bytes, so a lost or swapped byte
  // would show in the comparison.
  server.Universe = 3;
  server.UniverseArtNet = 0x0105;
  server.Connect();
  ASSERT_EQ(server.State, isWriting) << server.Status.toStdString();
  auto out = Ramp(3);
  server.Process(*out);
  ASSERT_FALSE(server.Error);
  ASSERT_TRUE(sink.WaitFor(1));

  std::array<uint8_t, 512> data;
  // The packet data counts from 0 and the channels from 1, so data[0] must be channel 1 of the
  // ramp, the value 7.
  for (int k = 0; k < 512; ++k)
    data[k] = static_cast<uint8_t>(((k + 1) * 7) & 0xFF);
  ArtDMX_Packet expected;
  const size_t size = BuildArtDmx(0x0105, data.data(), 512, expected);
  const auto got = sink.Received()[0];
  EXPECT_EQ(got.bytes, std::vector<uint8_t>(expected.Bytes(), expected.Bytes() + size));
  uint32_t localAddress;
  ParseIPv4(local, localAddress);
  // The sender's address proves that the socket was bound to the local address given to the server
  // and not left to the system's choice.
  EXPECT_EQ(got.from.Address, localAddress);
}

TEST_F(Loopback, NodeReceivesAControllersUniverseIntoItsSlot) {
  const QString nodeIP = TestLoopback(3), controllerIP = TestLoopback(4);
  TUDPFactory pool;
  TInterfaceArtNetNode node(pool, nodeIP);
  // Three different numbers tell the mappings apart: output universe 0 travels as Art-Net universe
  // 12 and lands in input slot 4, from entry 4 * 512 + 1 = 2049 on.
  node.Universe = 4;
  node.UniverseArtNet = 12;
  node.Connect();
  ASSERT_EQ(node.State, isReading) << node.Status.toStdString();

  TInterfaceArtNetServer server(pool, controllerIP, nodeIP);
  server.Universe = 0;
  server.UniverseArtNet = 12;
  server.Connect();
  ASSERT_EQ(server.State, isWriting);
  auto out = Ramp(0);
  server.Process(*out);
  ASSERT_FALSE(server.Error);
  // Reception runs apart from this thread, so the buffer may be read only once the flag says that
  // data has arrived.
  ASSERT_TRUE(WaitUntil([] { return wpProcessInput.load(); }));
  for (int k = 1; k <= 512; ++k)
    ASSERT_EQ(wpInputDMX[4 * 512 + k], (k * 7) & 0xFF) << k;
  // The neighbouring slot must stay untouched, which would catch an offset wrong by one universe.
  EXPECT_EQ(wpInputDMX[3 * 512 + 1], 0);
  EXPECT_EQ(pool.Count(), 2);
}

TEST_F(Loopback, NodeDropsMalformedDatagramsFromTheWire) {
  const QString nodeIP = TestLoopback(5);
  TUDPFactory pool;
  TInterfaceArtNetNode node(pool, nodeIP);
  node.Universe = 0;
  node.UniverseArtNet = 1;
  node.Connect();
  ASSERT_EQ(node.State, isReading);

  TUDPServer sender;
  sender.BindIP = TestLoopback(6);
  ASSERT_TRUE(sender.Open());
  std::array<uint8_t, 512> data;
  data.fill(0xAB);
  ArtDMX_Packet good;
  const size_t size = BuildArtDmx(1, data.data(), 512, good);
  std::vector<uint8_t> bytes(good.Bytes(), good.Bytes() + size);

  // Each variant breaks one rule of a good packet. This one keeps a single data byte after the 18
  // header bytes while its length field still says 512.
  auto shortOne = bytes;
  shortOne.resize(19);
  auto wrongId = bytes;
  // Byte 7 is the zero that closes the ID "Art-Net".
  wrongId[7] = '!';
  auto wrongOp = bytes;
  wrongOp[9] = 0x20;
  // The extra byte makes the datagram really carry 513 values, so it cannot be refused for being
  // shorter than it claims, only for exceeding 512.
  auto tooLong = bytes;
  tooLong[16] = 0x02;
  tooLong[17] = 0x01;  // Length 513
  tooLong.push_back(0xAB);
  // Well formed, but addressed to Art-Net universe 2 while the node listens for 1.
  auto otherUniverse = bytes;
  otherUniverse[14] = 2;
  for (const auto *d : {&shortOne, &wrongId, &wrongOp, &tooLong, &otherUniverse})
    ASSERT_TRUE(sender.SendTo(nodeIP, ArtUDPPort, d->data(), d->size()));
  // Then a good one, which must be the only one taken.
  ASSERT_TRUE(sender.SendTo(nodeIP, ArtUDPPort, bytes.data(), bytes.size()));
  ASSERT_TRUE(WaitUntil([] { return wpProcessInput.load(); }));
  EXPECT_EQ(wpInputDMX[1], 0xAB);
  EXPECT_EQ(wpInputDMX[512], 0xAB);
  // Datagrams arrive in order on loopback: had a bad one been taken, the flag would have been
  // set before; check that the bad ones alone never set it.
  wpProcessInput = false;
  for (const auto *d : {&shortOne, &wrongId, &wrongOp, &tooLong, &otherUniverse})
    ASSERT_TRUE(sender.SendTo(nodeIP, ArtUDPPort, d->data(), d->size()));
  // There is no event to wait for when datagrams are dropped, so the listener gets a fixed time to
  // handle all five before the flag is checked.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(wpProcessInput);
}

TEST_F(Loopback, NodeAndControllerOnOneAddressShareTheInputSocket) {
  const QString shared = TestLoopback(7);
  TDatagramSink sink(TestLoopback(8), ArtUDPPort);
  ASSERT_TRUE(sink.ok);
  TUDPFactory pool;
  TInterfaceArtNetNode node(pool, shared);
  node.Universe = 0;
  node.Connect();  // inputs connect first
  // The controller comes second and finds the node's socket in the pool under the same bind
  // address. It therefore opens none of its own, and its datagrams leave from the node's port.
  TInterfaceArtNetServer server(pool, shared, TestLoopback(8));
  server.Universe = 0;
  server.Connect();
  ASSERT_EQ(pool.Count(), 1);
  server.Process(*Ramp(0));
  ASSERT_TRUE(sink.WaitFor(1));
  EXPECT_EQ(sink.Received()[0].from.Port, ArtUDPPort);  // the controller sends from port 6454
}

TEST_F(Loopback, OutputsWithTheSameBindAddressShareOneSocket) {
  TUDPFactory pool;
  TInterfaceArtNetServer a(pool, TestLoopback(9), "127.0.0.1");
  TInterfaceArtNetServer b(pool, TestLoopback(9), "127.0.0.1");
  TInterfaceKiNETServer c(pool, TestLoopback(10), "127.0.0.1");
  a.Connect();
  b.Connect();
  c.Connect();
  EXPECT_EQ(pool.Count(), 2);
  EXPECT_TRUE(pool.Connected(TestLoopback(9)));
  EXPECT_FALSE(pool.Connected("127.0.0.1"));
  pool.CloseAllConnections();
  pool.Clear();
  EXPECT_EQ(pool.Count(), 0);
}

TEST_F(Loopback, KiNETPortOutArrivesOnPort6038) {
  const QString peer = TestLoopback(11);
  TDatagramSink sink(peer, KiNETUDPPort);
  ASSERT_TRUE(sink.ok) << sink.error.toStdString();
  TUDPFactory pool;
  TInterfaceKiNETServer server(pool, TestLoopback(12), peer);
  server.Universe = 2;
  server.UniverseArtNet = 77;
  server.Connect();
  ASSERT_EQ(server.State, isWriting);
  server.Process(*Ramp(2));
  ASSERT_TRUE(sink.WaitFor(1));
  const auto got = sink.Received()[0].bytes;
  // A 24-byte header and 512 channels. Channel k is at byte 23 + k, so channel 1 is at byte 24;
  // the size is asserted first because the loop reads up to byte 535.
  ASSERT_EQ(got.size(), 536u);
  EXPECT_TRUE(std::equal(KiNETHeader.begin(), KiNETHeader.end(), got.begin()));
  for (int k = 1; k <= 512; ++k)
    ASSERT_EQ(got[23 + k], (k * 7) & 0xFF);
}

TEST_F(Loopback, ArtPollArrivesByteForByte) {
  const QString peer = TestLoopback(13);
  TDatagramSink sink(peer, ArtUDPPort);
  ASSERT_TRUE(sink.ok);
  TUDPServer sender;
  sender.BindIP = TestLoopback(14);
  ASSERT_TRUE(sender.Open());
  const auto poll = BuildArtPoll();
  ASSERT_TRUE(sender.SendTo(peer, ArtUDPPort, poll.data(), poll.size()));
  ASSERT_TRUE(sink.WaitFor(1));
  EXPECT_EQ(sink.Received()[0].bytes, std::vector<uint8_t>(poll.begin(), poll.end()));
}

TEST(UDPPool, AnAddressThatCannotBeBoundIsAFailedConnect) {
  TUDPFactory pool;
  // The documentation address 192.0.2.1 is on no adapter here: binding fails, nothing is sent.
  TInterfaceArtNetServer server(pool, "192.0.2.1", "127.0.0.1");
  server.Connect();
  EXPECT_EQ(server.State, isClosed);
  EXPECT_TRUE(server.Error);
  EXPECT_FALSE(server.Status.isEmpty());
  // The status is a short text of at most 25 characters, and the pool's LastError is filled as
  // well.
  EXPECT_LE(server.Status.size(), 25);
  EXPECT_FALSE(pool.LastError().isEmpty());
  EXPECT_TRUE(pool.Connected("192.0.2.1"));  // the unopened socket stays in the pool
  const uint8_t byte = 0;
  // Both sends report false instead of throwing: the first finds a pool entry whose socket never
  // opened, the second names a target that is no IPv4 address.
  EXPECT_FALSE(pool.Send("192.0.2.1", "127.0.0.1", &byte, 1, 6454));
  EXPECT_FALSE(pool.Send("0.0.0.0", "not-an-address", &byte, 1, 6454));
}

TEST(UDPPool, AdapterListStartsWithAnyAndHoldsOnlyIPv4) {
  QStringList list{"stale"};
  FillListWithNetworkAdapters(list, true);
  ASSERT_FALSE(list.isEmpty());
  EXPECT_EQ(list[0], "0.0.0.0");
  for (const QString &a : list.mid(1)) {
    uint32_t v;
    EXPECT_TRUE(ParseIPv4(a, v)) << a.toStdString();
    EXPECT_FALSE(a.startsWith("127.")) << a.toStdString();
  }
  FillListWithNetworkAdapters(list, false);
  EXPECT_FALSE(list.contains("0.0.0.0"));
}

TEST(UDPServer, BatchArrivesInOrderByteForByteAcrossChunks) {
  const QString ip = TestLoopback(1);
  TUDPServer server;
  server.BindIP = ip;
  std::mutex lock;
  std::vector<std::vector<uint8_t>> got;
  server.SetReadHandler([&](std::span<const uint8_t> d, const TUDPPeer &) {
    std::lock_guard g(lock);
    got.emplace_back(d.begin(), d.end());
  });
  ASSERT_TRUE(server.Open());
  TUDPServer sender;
  sender.BindIP = TestLoopback(2);
  // Several system-call chunks, datagrams of different lengths.
  std::vector<std::vector<uint8_t>> sent;
  // Lengths run from 1 to 97 and start again at i = 97, while the fill byte i stays below 256 and
  // so differs in each datagram. A swapped, lost or cut one makes the final comparison fail.
  for (int i = 0; i < 150; ++i)
    sent.push_back(std::vector<uint8_t>(static_cast<size_t>(1 + i % 97), static_cast<uint8_t>(i)));
  // The spans only point into sent, which must stay unchanged until the batch has gone out.
  std::vector<std::span<const uint8_t>> batch(sent.begin(), sent.end());
  uint32_t address;
  ASSERT_TRUE(ParseIPv4(ip, address));
  EXPECT_EQ(sender.SendBatch(address, server.LocalPort(), batch), 0u) << "a closed socket sends nothing";
  ASSERT_TRUE(sender.Open());
  EXPECT_EQ(sender.SendBatch(address, server.LocalPort(), batch), sent.size());
  // The handler fills got under the same lock, so it is taken anew for each look and released
  // between them; holding it throughout would keep the handler from adding anything.
  EXPECT_TRUE(WaitUntil([&] {
    std::lock_guard g(lock);
    return got.size() == sent.size();
  }));
  std::lock_guard g(lock);
  EXPECT_EQ(got, sent);
  EXPECT_EQ(sender.DroppedDatagrams(), 0u);
}

TEST(UDPServer, ListenerSurvivesAFailingHandlerAndTellsTheLocalAddress) {
  const QString ip = TestLoopback(1);
  TUDPServer server;
  server.BindIP = ip;
  std::atomic<int> calls{0};
  std::atomic<uint32_t> local{0};
  server.SetReadHandler([&](std::span<const uint8_t>, const TUDPPeer &from) {
    local = from.LocalAddress;
    // The first call throws after storing the address and counting. Only a listener that outlives
    // the exception can deliver the second datagram and bring the count to 2.
    if (++calls == 1)
      throw std::runtime_error("handler failure");
  });
  ASSERT_TRUE(server.Open());
  ASSERT_NE(server.LocalPort(), 0);
  TUDPServer sender;
  sender.BindIP = TestLoopback(2);
  ASSERT_TRUE(sender.Open());
  const uint8_t byte = 1;
  ASSERT_TRUE(sender.SendTo(ip, server.LocalPort(), &byte, 1));
  ASSERT_TRUE(sender.SendTo(ip, server.LocalPort(), &byte, 1));
  EXPECT_TRUE(WaitUntil([&] { return calls.load() == 2; }));
  uint32_t expected;
  ParseIPv4(ip, expected);
  // LocalAddress is the address the datagram was sent to, not the sender's.
  EXPECT_EQ(local.load(), expected);
  // Closing and reopening restarts the listener on a fresh socket.
  server.Close();
  EXPECT_FALSE(server.Active());
  ASSERT_TRUE(server.Open());
  // The port is asked for again because the new socket may have another one. The read handler
  // survives the reopening, so the count goes on to 3.
  ASSERT_TRUE(sender.SendTo(ip, server.LocalPort(), &byte, 1));
  EXPECT_TRUE(WaitUntil([&] { return calls.load() == 3; }));
}
