// Tonwell on the wire: real datagrams on the loopback, the desk's own receiver fed by the real
// executable inside a network namespace of its own, and a capture of what leaves.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <algorithm>

#include "common/DeskHarness.h"
#include "companion/CompanionTestUtil.h"
#include "companion/FrmMain.h"
#include "interfaces/NamespaceTestUtil.h"
#include "interfaces/NetTestUtil.h"
#include "mainwindow/frMain.h"
#include "remote/classTonwell.h"

using namespace tonwell;
using namespace tonwell::test;

namespace {

constexpr const char *INSIDE = "TONWELL_TEST_NETNS";

TEST(TonwellWire, PacketReachesBothPortsOverLoopback) {
  const QString ip = TestLoopback(1);
  TDatagramSink first(ip, BAND_PORT), second(ip, BAND_ALTERNATE_PORT);
  ASSERT_TRUE(first.ok && second.ok) << first.error.toStdString() << second.error.toStdString();
  TUdpBandSocket socket;
  TBandLevels levels{};
  for (int k = 0; k < BAND_COUNT; ++k)
    levels[k] = k * 17;
  ASSERT_TRUE(SendBandPacket(socket, QHostAddress(ip), levels));
  ASSERT_TRUE(first.WaitFor(1));
  ASSERT_TRUE(second.WaitFor(1));
  std::vector<uint8_t> expected(16);
  for (int k = 0; k < BAND_COUNT; ++k)
    expected[k] = static_cast<uint8_t>(k * 17);
  EXPECT_EQ(first.Received()[0].bytes, expected);
  EXPECT_EQ(second.Received()[0].bytes, expected);
}

// The real program with a tone file, sending to 127.0.0.1 inside a namespace where no other
// test holds the receiver's ports: the desk's receiver shows the tone's band highest.
TEST(TonwellWire, DeskReceiverShowsTheToneBand) { RunInOwnNetworkNamespace("TonwellWire.DeskReceiverInner", INSIDE); }

TEST(TonwellWire, DeskReceiverInner) {
  SKIP_UNLESS_INSIDE_NAMESPACE(INSIDE);
  const TCommandRun up = RunCommand(QStringLiteral("ip"), {"link", "set", "lo", "up"});
  ASSERT_EQ(up.code, 0) << up.out.toStdString();
  QTemporaryDir dir;
  struct TTone {
    const char *freq;
    int band;
  };
  for (const TTone &t : {TTone{"1000", 9}, TTone{"10000", 14}}) {
    const QString tone = SoxWav(dir, QStringLiteral("tone%1.wav").arg(t.freq), 44100, false, {"synth", "3", "sine", t.freq});
    ASSERT_FALSE(tone.isEmpty());
    TTonwellServer server;
    server.Open(QStringLiteral("127.0.0.1"));
    ASSERT_EQ(server.GetPort(), TONWELL_PORT);

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(VELTRANO_BIN_DIR "/tonwell"), {"--input-file", tone, "--destination", "127.0.0.1"});
    ASSERT_TRUE(program.waitForStarted(10000));
    const auto loudest = [&] {
      const TTonwellLevels l = server.GetLevels();
      return static_cast<int>(std::max_element(l.begin(), l.end()) - l.begin());
    };
    // Past the click of the tone's start, the tone's band alone is full.
    const bool shown = WaitUntil(
        [&] {
          const TTonwellLevels l = server.GetLevels();
          return loudest() == t.band && l[t.band] == 255 && std::count(l.begin(), l.end(), 255) == 1;
        },
        std::chrono::seconds(30));
    program.kill();
    program.waitForFinished(5000);
    EXPECT_TRUE(shown) << t.freq << " Hz: levels " << ::testing::PrintToString(server.GetLevels());
    EXPECT_GT(server.ReceivedCount(), 0u);
  }
}

// The desk with its Tonwell receiver switched on in its configuration, and the real program
// sending a tone to it: the levels the desk holds for its audio effects show the tone's band.
TEST(TonwellWire, DeskHearsTheProgram) { RunInOwnNetworkNamespace("TonwellWire.DeskHearsTheProgramInner", INSIDE); }

TEST(TonwellWire, DeskHearsTheProgramInner) {
  SKIP_UNLESS_INSIDE_NAMESPACE(INSIDE);
  const TCommandRun up = RunCommand(QStringLiteral("ip"), {"link", "set", "lo", "up"});
  ASSERT_EQ(up.code, 0) << up.out.toStdString();
  QTemporaryDir dir;
  const QString tone = SoxWav(dir, QStringLiteral("tone.wav"), 48000, true, {"synth", "3", "sine", "1000"});
  ASSERT_FALSE(tone.isEmpty());

  TDeskOptions options;
  options.Config = QuietDeskConfig().replace(QStringLiteral("tonwellserveractive=\"false\""),
                                             QStringLiteral("tonwellserveractive=\"true\" tonwellserverlocalIP=\"127.0.0.1\""));
  TDeskHarness desk(options);
  // The harness keeps remote endpoints shut; inside this namespace the desk opens what its
  // configuration turns on, the way it does when the options change.
  desk.Main().Options.OpenRemotes = true;
  desk.Main().ReconnectRemotes();
  TTonwellServer *receiver = desk.Main().TonwellServer.get();
  ASSERT_NE(receiver, nullptr);
  ASSERT_TRUE(receiver->Active());
  ASSERT_EQ(receiver->GetLocalIP(), QStringLiteral("127.0.0.1"));

  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  program.setProcessEnvironment(env);
  program.start(QStringLiteral(VELTRANO_BIN_DIR "/tonwell"), {"--input-file", tone, "--destination", "127.0.0.1"});
  ASSERT_TRUE(program.waitForStarted(10000));
  // The first ticks see the tone's start after silence, a click that reaches every band; once
  // the latest 2,048 samples are all tone, band 9 alone is full.
  const auto steady = [&] {
    const TTonwellLevels l = receiver->GetLevels();
    return l[9] == 255 && std::count(l.begin(), l.end(), 255) == 1 && l[0] == 0;
  };
  const bool heard = WaitUntil(steady, std::chrono::seconds(30));
  program.kill();
  program.waitForFinished(5000);
  EXPECT_TRUE(heard) << ::testing::PrintToString(receiver->GetLevels());
}

// A file with bad contents ends the program with a message and exit code 1, before any window.
TEST(TonwellWire, BadInputEndsTheProgram) {
  QTemporaryDir dir;
  QFile bad(dir.filePath(QStringLiteral("bad.wav")));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write(QByteArray("RIFF\x04\0\0\0WAVE", 12));
  bad.close();
  struct TCase {
    QStringList args;
    const char *message;
  };
  const TCase cases[] = {
      {{"--input-file", bad.fileName(), "--destination", "127.0.0.1"}, "no format chunk"},
      {{"--input-file", dir.filePath(QStringLiteral("missing.wav")), "--destination", "127.0.0.1"}, "missing.wav"},
      {{"--destination", "not-an-address"}, "not an IPv4 address"},
      {{"--destination", "::1"}, "not an IPv4 address"},
  };
  for (const TCase &c : cases) {
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(VELTRANO_BIN_DIR "/tonwell"), c.args);
    ASSERT_TRUE(program.waitForFinished(30000)) << c.message;
    EXPECT_EQ(program.exitCode(), 1) << c.message;
    EXPECT_TRUE(program.readAllStandardError().contains(c.message)) << c.message;
  }
}

// What a capture on the loopback sees: two 16-byte datagrams per tick, to 45020 then 45120,
// both the same, and nothing else.
TEST(TonwellWire, CaptureSeesTwoSixteenByteDatagramsPerTick) {
  const QString tshark = QStandardPaths::findExecutable(QStringLiteral("tshark"));
  if (tshark.isEmpty())
    GTEST_SKIP() << "tshark is not installed";
  const QString ip = TestLoopback(2);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("tonwell.pcapng"));
  constexpr int DATAGRAMS = 40;
  QProcess capture;
  capture.start(tshark, {"-i", "lo", "-f", QStringLiteral("dst host %1").arg(ip), "-c", QString::number(DATAGRAMS), "-a",
                         "duration:90", "-w", file});
  QString log;
  if (!capture.waitForStarted(5000) || !WaitForStdErr(capture, "Capturing on", 60000, log)) {
    capture.kill();
    capture.waitForFinished(2000);
    GTEST_SKIP() << "tshark cannot capture on the loopback here: " << log.trimmed().toStdString();
  }

  const QString tone = SoxWav(dir, QStringLiteral("noise.wav"), 48000, false, {"synth", "2", "whitenoise"});
  ASSERT_FALSE(tone.isEmpty());
  TMainOptions options;
  options.devices = std::make_unique<TWavFileDevices>(QStringLiteral("noise.wav"), LoadWav(tone));
  options.socket = std::make_unique<TUdpBandSocket>();
  options.destination = QHostAddress(ip);
  {
    TMain window(std::move(options));
    QDeadlineTimer deadline(60000);
    while (capture.state() == QProcess::Running && !deadline.hasExpired()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      capture.waitForFinished(5);
    }
  }
  capture.kill();
  capture.waitForFinished(2000);

  QProcess read;
  read.start(tshark, {"-r", file, "-T", "fields", "-E", "separator=|", "-e", "ip.proto", "-e", "udp.dstport", "-e",
                      "udp.length", "-e", "data.data"});
  ASSERT_TRUE(read.waitForFinished(60000));
  QStringList lines = QString::fromLocal8Bit(read.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), DATAGRAMS) << log.toStdString();
  // A capture still starting up may have missed the first datagram of a pair.
  if (lines.front().split(u'|').value(1) == QLatin1String("45120"))
    lines.removeFirst();
  int moving = 0;
  for (qsizetype i = 0; i + 1 < lines.size(); i += 2) {
    const QStringList a = lines[i].split(u'|'), b = lines[i + 1].split(u'|');
    EXPECT_EQ(a.value(0), "17") << "only UDP: " << lines[i].toStdString();
    EXPECT_EQ(b.value(0), "17") << "only UDP: " << lines[i + 1].toStdString();
    EXPECT_EQ(a.value(1), "45020") << i;
    EXPECT_EQ(b.value(1), "45120") << i;
    EXPECT_EQ(a.value(2), "24") << "8 bytes of UDP header and 16 of levels";
    EXPECT_EQ(b.value(2), "24");
    EXPECT_EQ(a.value(3), b.value(3)) << "one packet to both ports";
    if (a.value(3) != QStringLiteral("00000000000000000000000000000000"))
      ++moving;
  }
  EXPECT_GT(moving, 0) << "the noise shows in the levels";
}

}  // namespace
