// The output thread never waits for the network: when a socket's send buffer is full, a send
// drops its datagram, counts it and marks the interface in error for that cycle only.
//
// A real full buffer: in a namespace of its own the loopback device gets a queue that lets
// through one kilobyte a second, so every datagram sent stays charged to the sending socket
// until its buffer is full (loopback without that queue hands datagrams on at once).
#include <gtest/gtest.h>

#include <memory>

#include "NamespaceTestUtil.h"
#include "NetTestUtil.h"
#include "common/ChildProcesses.h"
#include "interfaces/ArtNetPublic.h"
#include "interfaces/InterfacesInfo.h"

namespace {

const char *const kInside = "VELTRANO_SENDBUFFER_NAMESPACE";

QString SlowLoopback(bool on) {
  const QStringList args = on ? QStringList{"qdisc", "add", "dev", "lo", "root", "tbf", "rate", "8kbit", "burst", "1600",
                                            "limit", "3000000"}
                              : QStringList{"qdisc", "del", "dev", "lo", "root"};
  const TCommandRun r = RunCommand(QStringLiteral("tc"), args);
  return r.code == 0 ? QString() : "tc " + args.join(u' ') + ": " + r.out.trimmed();
}

TEST(SendBufferFull, DropsInsteadOfWaiting) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  // A send that waited would hang the inner run: its time limit fails the test then.
  RunInOwnNetworkNamespace("SendBufferFull.Inside", kInside, 60000);
}

TEST(SendBufferFull, Inside) {
  SKIP_UNLESS_INSIDE_NAMESPACE(kInside);
  for (const char *tool : {"ip", "tc"})
    if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
      GTEST_SKIP() << tool << " is not installed";
  SKIP_UNLESS_LOOPBACK_UP();
  if (const QString failure = SlowLoopback(true); !failure.isEmpty())
    GTEST_SKIP() << "no slow queue for the loopback device: " << failure.toStdString();

  // A receiver that never reads.
  TUDPServer receiver;
  receiver.BindIP = QStringLiteral("127.0.0.1");
  receiver.DefaultPort = ArtUDPPort;
  ASSERT_TRUE(receiver.Open());

  TUDPFactory pool;
  TInterfacesInfo list(pool);
  list.AddArtNetServerWithUniverseAndArtNetUniverse("127.0.0.1", "127.0.0.1", 0, 0, false, "");
  list.ConnectAllInterfaces();
  ASSERT_FALSE(list[0].GetError()) << list[0].GetStatus().toStdString();
  auto out = std::make_unique<TDMXArrayExt>();
  out->fill(-1);

  // Each cycle sends one datagram; once the buffer is full every cycle drops its own.
  int errorCycles = 0, firstError = -1;
  const int cycles = 2000;
  for (int cycle = 0; cycle < cycles; ++cycle) {
    list.ProcessExternalInterfaces(*out);
    if (list[0].GetError()) {
      ++errorCycles;
      if (firstError < 0)
        firstError = cycle;
    }
  }
  EXPECT_GT(firstError, 0) << "the first datagrams fit into the buffer";
  EXPECT_GT(errorCycles, cycles / 2);
  EXPECT_EQ(pool.DroppedDatagrams(), static_cast<uint64_t>(errorCycles));
  EXPECT_EQ(list[0].ExternalInterface->State.load(), isWriting) << "a dropped datagram does not close the interface";

  // Room again: the next cycle sends and the error is gone.
  ASSERT_EQ(SlowLoopback(false), QString());
  list.ProcessExternalInterfaces(*out);
  EXPECT_FALSE(list[0].GetError());
  EXPECT_EQ(pool.DroppedDatagrams(), static_cast<uint64_t>(errorCycles));
  list.DisconnectAllInterfaces();

  // Simple mode: a full buffer shows as its error while it lasts, and does not stop it for good.
  ASSERT_EQ(SlowLoopback(true), QString());
  TInterfaceSimple simple;
  simple.BroadcastAddress = QStringLiteral("127.0.0.1");
  simple.Connect(QStringLiteral("127.0.0.1"));
  ASSERT_FALSE(simple.Error()) << simple.LastError.toStdString();
  for (int cycle = 0; cycle < cycles && simple.DroppedDatagrams() == 0; ++cycle)
    simple.Process(0, *out);
  EXPECT_GT(simple.DroppedDatagrams(), 0u);
  EXPECT_TRUE(simple.Error());
  ASSERT_EQ(SlowLoopback(false), QString());
  simple.Process(0, *out);
  EXPECT_FALSE(simple.Error()) << "simple mode stopped for a dropped datagram";

  // A batch (the visualiser's updates) drops what finds no room, counts it, and never waits.
  ASSERT_EQ(SlowLoopback(true), QString());
  TUDPServer batchSender;
  batchSender.BindIP = QStringLiteral("127.0.0.1");
  ASSERT_TRUE(batchSender.Open());
  const std::vector<uint8_t> datagram(1000, 0x33);
  const std::vector<std::span<const uint8_t>> batch(3000, std::span<const uint8_t>(datagram));
  const size_t batchSent = batchSender.SendBatch(0x7f000001u, ArtUDPPort, batch);
  EXPECT_LT(batchSent, batch.size());
  EXPECT_EQ(batchSent + batchSender.DroppedDatagrams(), batch.size());
  ASSERT_EQ(SlowLoopback(false), QString());
  receiver.Close();
}

}  // namespace
