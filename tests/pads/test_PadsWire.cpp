// An independent decoder sees an effect pad's values on the wire: the pad list's output goes out
// as ArtDmx over loopback while tshark captures it. Skipped (with the reason) where tshark
// cannot capture.
#include <gtest/gtest.h>


#include "common/ChildProcesses.h"
#include "model/classProcessOutput.h"
#include "interfaces/ArtNetPublic.h"
#include "interfaces/InterfaceArtNetServer.h"
#include "interfaces/NetTestUtil.h"
#include "pads/classPadConfig.h"
#include "pads/classPads.h"

TEST(PadsWire, TsharkSeesTheEffectPadsSine) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  const QString sinkIP = TestLoopback(5), localIP = TestLoopback(6);
  TArtNetCapture cap(sinkIP, 1);
  if (!cap.Started())
    GTEST_SKIP() << cap.Why();

  // Effect pad 1 on channels 1 and 2, ten ticks: its first sine step.
  TProcessOutput output;
  output.ResetChannelsFull();
  TPadRefs refs;
  refs.ProcessOutput = &output;
  TPads pads(refs);
  pads.CreateDefaults();
  TPadsConfig().SetConfig(pads);
  pads.AddChannelToEffects(1, 1);
  pads.AddChannelToEffects(2, 1);
  bool changed = false;
  for (int i = 0; i < 10; ++i)
    pads.Execute(changed, pads.ActivePad(), false);
  ASSERT_EQ(output.channels[1], 152);
  auto out = std::make_unique<TDMXArrayExt>();
  out->fill(-1);
  for (int c = 1; c <= 512; ++c)
    (*out)[static_cast<size_t>(c)] = output.channels[static_cast<size_t>(c)];

  TDatagramSink sink(sinkIP, ArtUDPPort);
  ASSERT_TRUE(sink.ok);
  TUDPFactory pool;
  TInterfaceArtNetServer server(pool, localIP, sinkIP);
  server.Universe = 0;  // channels 1..512
  server.Connect();
  cap.SendUntilCaptured([&] { server.Process(*out); });
  if (!cap.Captured())
    GTEST_SKIP() << cap.Why();
  const QStringList lines = cap.Fields({"artnet.header.opcode", "dmx_chan.data_filter"});
  ASSERT_EQ(lines.size(), 1);
  ASSERT_TRUE(lines[0].startsWith(QStringLiteral("0x5000|"))) << lines[0].toStdString();
  EXPECT_TRUE(lines[0].section(u'|', 1).remove(u':').startsWith(QStringLiteral("989800"))) << lines[0].toStdString();
}
