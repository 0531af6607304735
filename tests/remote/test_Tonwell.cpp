/*
 * Runs a TTonwellServer against real loopback sockets and, in the last case, hands it datagrams
 * directly. The socket cases use different TestLoopback numbers, so the fixed ports of one case do
 * not collide with those of another. A datagram arrives some time after Send returns, so a case
 * first waits on a count and only then compares the levels. Open, Close and the read-back of
 * address, port and levels are checked as one life cycle, failed opens included.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "common/WaitUntil.h"
#include "remote/classTonwell.h"
#include "remote/RemoteTestUtil.h"

namespace {

// Values rise by 7 and wrap modulo 256: Bytes(16, 200) runs 200, 207 up to 249, then 0, 7 and ends
// with 49. Neighbouring bytes differ, so a shifted or swapped level fails the comparison.
std::vector<uint8_t> Bytes(size_t count, uint8_t first) {
  std::vector<uint8_t> bytes(count);
  for (size_t i = 0; i < count; ++i)
    bytes[i] = static_cast<uint8_t>(first + i * 7);
  return bytes;
}

TEST(TonwellServer, OpensOnTheTonwellPort) {
  const QString ip = TestLoopback(1);
  TTonwellServer server;
  EXPECT_EQ(server.GetLocalIP(), QString());
  server.Open(ip);
  EXPECT_EQ(server.GetLocalIP(), ip);
  EXPECT_EQ(server.GetPort(), TONWELL_PORT);
  EXPECT_TRUE(server.Active());
  server.Close();
  EXPECT_FALSE(server.Active());
  EXPECT_EQ(server.GetPort(), 0);
}

TEST(TonwellServer, UsesTheAlternatePortWhenTheFirstIsTaken) {
  const QString ip = TestLoopback(2);
  // Must exist before Open and live to the end of the test, because it holds the first port.
  TLoopbackSender blocker(ip, TONWELL_PORT);
  ASSERT_TRUE(blocker.ok) << blocker.error.toStdString();
  TTonwellServer server;
  server.Open(ip);
  EXPECT_EQ(server.GetLocalIP(), ip);
  EXPECT_EQ(server.GetPort(), TONWELL_ALTERNATE_PORT);

  // It really receives there.
  TLoopbackSender tonwell(TestLoopback(3));
  ASSERT_TRUE(tonwell.Send(ip, TONWELL_ALTERNATE_PORT, Bytes(16, 10)));
  EXPECT_TRUE(WaitUntil([&] { return server.ReceivedCount() == 1; }));
}

TEST(TonwellServer, RecordsErrorWhenNothingOpens) {
  const QString ip = TestLoopback(4);
  TLoopbackSender blocker1(ip, TONWELL_PORT), blocker2(ip, TONWELL_ALTERNATE_PORT);
  ASSERT_TRUE(blocker1.ok && blocker2.ok);

  struct TCase {
    QString localIP;
    const char *why;
  };
  for (const TCase &c : {TCase{ip, "both ports taken"}, TCase{FOREIGN_ADDRESS, "address of another computer"},
                         TCase{QStringLiteral("127.0.0"), "not an address"},
                         TCase{QStringLiteral("adapter"), "not an address"}}) {
    TTonwellServer server;
    // A failed Open is reported through the state and not by an exception. The text ERROR sets it
    // apart from a server never opened, whose address is empty.
    EXPECT_NO_THROW(server.Open(c.localIP)) << c.why;
    EXPECT_EQ(server.GetLocalIP(), QStringLiteral("ERROR")) << c.why;
    EXPECT_FALSE(server.Active()) << c.why;
  }

  // A receiver that worked and then fails keeps nothing of the old socket.
  TTonwellServer server;
  server.Open(TestLoopback(5));
  ASSERT_TRUE(server.Active());
  // This address still has both ports taken by the blockers, so the reopening fails while a live
  // socket exists.
  server.Open(ip);
  EXPECT_EQ(server.GetLocalIP(), QStringLiteral("ERROR"));
  EXPECT_FALSE(server.Active());
}

TEST(TonwellServer, OpeningTwiceRecreatesTheSocket) {
  const QString ip = TestLoopback(6);
  TTonwellServer server;
  server.Open(ip);
  server.Open(ip);  // a duplicated socket would push this one onto the alternate port
  EXPECT_EQ(server.GetPort(), TONWELL_PORT);
  EXPECT_EQ(server.GetLocalIP(), ip);
  server.Close();
  TLoopbackSender other(ip, TONWELL_PORT);
  EXPECT_TRUE(other.ok) << "the port is free after Close";
}

TEST(TonwellServer, TakesSixteenByteDatagramsOnly) {
  const QString ip = TestLoopback(7);
  TTonwellServer server;
  std::atomic<int> hookCalls{0};
  TTonwellLevels hookPrevious{}, hookLevels{};
  // The hook may run on another thread than the test. It fills the two plain arrays first and
  // raises the atomic count last, so a test that has seen the count may read them; the other order
  // would be a data race.
  server.SetOnPacket([&](const TTonwellLevels &previous, const TTonwellLevels &levels) {
    hookPrevious = previous;
    hookLevels = levels;
    hookCalls.fetch_add(1);
  });
  server.Open(ip);
  ASSERT_EQ(server.GetPort(), TONWELL_PORT);
  TLoopbackSender tonwell(TestLoopback(8));
  ASSERT_TRUE(tonwell.ok);

  // Wrong lengths first, including one longer than the receive buffer; then a good one.
  for (size_t length : {size_t(0), size_t(1), size_t(15), size_t(17), size_t(32), size_t(64), size_t(65), size_t(200)})
    ASSERT_TRUE(tonwell.Send(ip, TONWELL_PORT, Bytes(length, 99)));
  // Goes out last on purpose of the count: eight wrong lengths went ahead, so a count of 1 after
  // this one shows that none of them was taken.
  const std::vector<uint8_t> first = Bytes(16, 1);
  ASSERT_TRUE(tonwell.Send(ip, TONWELL_PORT, first));
  ASSERT_TRUE(WaitUntil([&] { return hookCalls.load() == 1; }));
  EXPECT_EQ(server.ReceivedCount(), 1u);
  const TTonwellLevels levels = server.GetLevels();
  EXPECT_TRUE(std::equal(levels.begin(), levels.end(), first.begin()));
  EXPECT_EQ(server.GetLevel(0), 1);
  EXPECT_EQ(server.GetLevel(15), 1 + 15 * 7);
  // An index outside 0 to 15 gives level 0 instead of reading past the array.
  EXPECT_EQ(server.GetLevel(-1), 0);
  EXPECT_EQ(server.GetLevel(16), 0);
  EXPECT_EQ(hookPrevious, TTonwellLevels{});
  EXPECT_EQ(hookLevels, levels);

  const std::vector<uint8_t> second = Bytes(16, 200);
  ASSERT_TRUE(tonwell.Send(ip, TONWELL_PORT, second));
  ASSERT_TRUE(WaitUntil([&] { return hookCalls.load() == 2; }));
  // The first hook argument is the state that the datagram replaced, here the levels of the first
  // datagram.
  EXPECT_EQ(hookPrevious, levels);
  EXPECT_TRUE(std::equal(hookLevels.begin(), hookLevels.end(), second.begin()));

  // The levels stay after Close.
  server.Close();
  EXPECT_EQ(server.GetLevels(), hookLevels);
}

// The output thread reads the levels while the listener writes them: a reader must never see
// parts of two datagrams.
TEST(TonwellServer, LevelsAreNeverTorn) {
  TTonwellServer server;
  std::atomic<bool> done{false};
  std::atomic<int> reads{0}, torn{0};
  std::thread reader([&] {
    while (!done.load()) {
      // One snapshot is compared with its own first entry. Each datagram holds 16 equal bytes, so
      // two values in one snapshot can only come from two datagrams.
      const TTonwellLevels levels = server.GetLevels();
      for (uint8_t level : levels)
        if (level != levels[0])
          torn.fetch_add(1);
      reads.fetch_add(1);
    }
  });
  // Write until the reader has read often, so that the two really overlap.
  uint8_t datagram[16];
  uint64_t written = 0;
  WaitUntil(
      [&] {
        for (int i = 0; i < 1000; ++i) {
          // The value is the write count modulo 256, so consecutive datagrams differ even at the
          // wrap from 255 to 0.
          std::fill(std::begin(datagram), std::end(datagram), static_cast<uint8_t>(written++));
          server.ProcessDatagram(datagram);
        }
        // Both sides must reach the number; many writes with few reads would show little overlap.
        return reads.load() >= 200000 && written >= 200000;
      },
      std::chrono::seconds(60), "the reader thread's 200,000 reads while datagrams are written");
  // Has to come before the join, since the reader loops until it sees the flag.
  done = true;
  reader.join();
  EXPECT_EQ(torn.load(), 0);
  EXPECT_EQ(server.ReceivedCount(), written);
}

}  // namespace
