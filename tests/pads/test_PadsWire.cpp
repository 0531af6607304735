// An independent decoder sees an effect pad's values on the wire: the pad list's output goes out
// as ArtDmx over loopback while tshark captures it. Skipped (with the reason) where tshark
// cannot capture.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "engine/classProcessOutput.h"
#include "interfaces/ArtNetPublic.h"
#include "interfaces/InterfaceArtNetServer.h"
#include "interfaces/NetTestUtil.h"
#include "pads/classPadConfig.h"
#include "pads/classPads.h"

TEST(PadsWire, TsharkSeesTheEffectPadsSine) {
  const QString tshark = QStandardPaths::findExecutable("tshark");
  if (tshark.isEmpty())
    GTEST_SKIP() << "tshark is not installed";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString capture = dir.filePath("pads.pcapng");
  const QString sinkIP = TestLoopback(5), localIP = TestLoopback(6);
  QProcess cap;
  cap.start(tshark, {"-i", "lo", "-f", QStringLiteral("udp and dst host %1 and dst port 6454").arg(sinkIP), "-c",
                     "1", "-a", "duration:90", "-w", capture});
  QString log;
  if (!cap.waitForStarted(5000) || !WaitForStdErr(cap, "Capturing on", 60000, log)) {
    cap.kill();
    cap.waitForFinished(2000);
    GTEST_SKIP() << "tshark cannot capture on the loopback here: " << log.trimmed().toStdString();
  }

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
  for (int i = 0; i < 600 && cap.state() == QProcess::Running; ++i) {
    server.Process(*out);
    cap.waitForFinished(50);
  }
  if (cap.state() != QProcess::NotRunning) {
    cap.kill();
    cap.waitForFinished(2000);
  }
  ASSERT_TRUE(QFile::exists(capture)) << log.toStdString();
  QProcess read;
  read.start(tshark, {"-r", capture, "-Y", "artnet", "-T", "fields", "-e", "artnet.header.opcode", "-e",
                      "dmx_chan.data_filter"});
  ASSERT_TRUE(read.waitForFinished(60000));
  const QString line = QString::fromLocal8Bit(read.readAllStandardOutput()).trimmed();
  ASSERT_TRUE(line.startsWith(QStringLiteral("0x5000"))) << line.toStdString();
  EXPECT_TRUE(line.section(u'\t', 1).remove(u':').startsWith(QStringLiteral("989800"))) << line.toStdString();
}
