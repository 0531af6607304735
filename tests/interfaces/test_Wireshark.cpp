// An independent decoder reads our packets off the wire: tshark captures the loopback while a
// controller sends ArtDmx and an ArtPoll goes out, and must decode them as Art-Net with our
// universe, length and values. Skipped (with the reason) where tshark cannot capture.
#include <gtest/gtest.h>


#include "NetTestUtil.h"
#include "common/ChildProcesses.h"
#include "interfaces/ArtNetPublic.h"
#include "interfaces/InterfaceArtNetServer.h"

TEST(Wireshark, DecodesOurArtDmxAndArtPoll) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  const QString sinkIP = TestLoopback(1), localIP = TestLoopback(2);
  TArtNetCapture cap(sinkIP, 4);
  if (!cap.Started())
    GTEST_SKIP() << cap.Why();

  TDatagramSink sink(sinkIP, ArtUDPPort);  // a listener, so that nothing bounces
  ASSERT_TRUE(sink.ok);
  TUDPFactory pool;
  TInterfaceArtNetServer server(pool, localIP, sinkIP);
  server.Universe = 2;
  server.UniverseArtNet = 0x0105;
  server.Connect();
  ASSERT_EQ(server.State, isWriting);
  auto out = std::make_unique<TDMXArrayExt>();
  out->fill(-1);
  for (int k = 1; k <= 512; ++k)
    (*out)[1024 + k] = (k * 3) & 0xFF;
  (*out)[1025] = -1;  // unset: goes out as 0

  // The capture may start a moment after tshark says so: send until it has its four packets.
  const auto poll = BuildArtPoll();
  cap.SendUntilCaptured([&] {
    server.Process(*out);
    pool.Send(localIP, sinkIP, poll.data(), poll.size(), ArtUDPPort);
  });
  ASSERT_TRUE(cap.HasFile()) << cap.Log().toStdString();

  const QStringList lines = cap.Fields({"artnet.header.opcode", "artnet.output.universe", "artnet.output.length",
                                        "dmx_chan.data_filter", "artnet.poll.talktome"});
  ASSERT_FALSE(lines.isEmpty()) << "tshark decoded no Art-Net packet";

  QStringList expectedData;
  expectedData << "00";
  for (int k = 2; k <= 512; ++k)
    expectedData << QStringLiteral("%1").arg((k * 3) & 0xFF, 2, 16, QChar(u'0'));
  int dmx = 0, polls = 0;
  for (const QString &line : lines) {
    QStringList f = line.split(u'|');
    ASSERT_EQ(f.size(), 5) << line.toStdString();
    if (f[0] == "0x5000") {
      ++dmx;
      EXPECT_EQ(f[1], "261");  // Port-Address 0x0105, carried unchanged
      EXPECT_EQ(f[2], "512");
      EXPECT_EQ(f[3].remove(u':').toStdString(), expectedData.join(QString()).toStdString());
    } else if (f[0] == "0x2000") {
      ++polls;
      EXPECT_EQ(f[4], "0x02");
    } else {
      ADD_FAILURE() << "unexpected packet " << line.toStdString();
    }
  }
  EXPECT_GE(dmx, 1);
  EXPECT_GE(polls, 1);
}
