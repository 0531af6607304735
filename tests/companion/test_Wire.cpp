// Tonwell on the wire: real datagrams on the loopback, the desk's own receiver fed by the real
// executable inside a network namespace of its own, and a capture of what leaves.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <algorithm>

#include "common/ChildProcesses.h"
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

// The program from the build's program folder, offscreen; ended with the object.
class TTonwellProgram {
public:
  explicit TTonwellProgram(const QStringList &args, QProcess::ProcessChannelMode mode = QProcess::ForwardedErrorChannel) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    Process.setProcessEnvironment(env);
    Process.setProcessChannelMode(mode);
    Process.start(QStringLiteral(VELTRANO_BIN_DIR "/tonwell"), args);
  }
  ~TTonwellProgram() {
    if (Process.state() != QProcess::NotRunning) {
      Process.kill();
      Process.waitForFinished(5000);
    }
  }
  QProcess Process;
};

// Inside a new namespace loopback starts down.
void BringLoopbackUp() {
  const TCommandRun up = RunCommand(QStringLiteral("ip"), {"link", "set", "lo", "up"});
  ASSERT_EQ(up.code, 0) << up.out.toStdString();
}

// Past the click of a tone's start after silence (which reaches every band), the tone's band
// alone is full and the lowest band is quiet.
bool OnlyBandFull(const TTonwellLevels &l, int band) {
  return l[band] == 255 && std::count(l.begin(), l.end(), 255) == 1 && l[0] == 0;
}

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
TEST(TonwellWire, DeskReceiverShowsTheToneBand) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  RunInOwnNetworkNamespace("TonwellWire.DeskReceiverInner", INSIDE);
}

TEST(TonwellWire, DeskReceiverInner) {
  SKIP_UNLESS_INSIDE_NAMESPACE(INSIDE);
  ASSERT_NO_FATAL_FAILURE(BringLoopbackUp());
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

    TTonwellProgram program({"--input-file", tone, "--destination", "127.0.0.1"});
    ASSERT_TRUE(program.Process.waitForStarted(10000));
    const bool shown = WaitUntil([&] { return OnlyBandFull(server.GetLevels(), t.band); }, std::chrono::seconds(30));
    EXPECT_TRUE(shown) << t.freq << " Hz: levels " << ::testing::PrintToString(server.GetLevels());
    EXPECT_GT(server.ReceivedCount(), 0u);
  }
}

// The desk with its Tonwell receiver switched on in its configuration, and the real program
// sending a tone to it: the levels the desk holds for its audio effects show the tone's band.
TEST(TonwellWire, DeskHearsTheProgram) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  RunInOwnNetworkNamespace("TonwellWire.DeskHearsTheProgramInner", INSIDE);
}

TEST(TonwellWire, DeskHearsTheProgramInner) {
  SKIP_UNLESS_INSIDE_NAMESPACE(INSIDE);
  ASSERT_NO_FATAL_FAILURE(BringLoopbackUp());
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

  TTonwellProgram program({"--input-file", tone, "--destination", "127.0.0.1"});
  ASSERT_TRUE(program.Process.waitForStarted(10000));
  const bool heard = WaitUntil([&] { return OnlyBandFull(receiver->GetLevels(), 9); }, std::chrono::seconds(30));
  EXPECT_TRUE(heard) << ::testing::PrintToString(receiver->GetLevels());
}

// A file with bad contents ends the program with a message and exit code 1, before any window.
TEST(TonwellWire, BadInputEndsTheProgram) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  QTemporaryDir dir;
  QFile bad(dir.filePath(QStringLiteral("bad.wav")));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write(QByteArray("RIFF\x04\0\0\0WAVE", 12));
  bad.close();
  // One byte above the limit, without writing it (a sparse file).
  QFile huge(dir.filePath(QStringLiteral("huge.wav")));
  ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
  ASSERT_TRUE(huge.resize(MAX_WAV_FILE_BYTES + 1));
  huge.close();
  struct TCase {
    QStringList args;
    const char *message;
  };
  const TCase cases[] = {
      {{"--input-file", bad.fileName(), "--destination", "127.0.0.1"}, "no format chunk"},
      {{"--input-file", dir.filePath(QStringLiteral("missing.wav")), "--destination", "127.0.0.1"}, "missing.wav"},
      {{"--input-file", "/dev/zero", "--destination", "127.0.0.1"}, "tonwell: /dev/zero: not a regular file"},
      {{"--input-file", dir.path(), "--destination", "127.0.0.1"}, "not a regular file"},
      {{"--input-file", huge.fileName(), "--destination", "127.0.0.1"}, "huge.wav: larger than 256 MiB"},
      {{"--destination", "not-an-address"}, "not an IPv4 address"},
      {{"--destination", "::1"}, "not an IPv4 address"},
  };
  for (const TCase &c : cases) {
    TTonwellProgram program(c.args, QProcess::SeparateChannels);
    ASSERT_TRUE(program.Process.waitForFinished(30000)) << c.message;
    EXPECT_EQ(program.Process.exitCode(), 1) << c.message;
    EXPECT_TRUE(program.Process.readAllStandardError().contains(c.message)) << c.message;
  }
}

// What a capture on the loopback sees: two 16-byte datagrams per tick, to 45020 then 45120,
// both the same, and nothing else.
TEST(TonwellWire, CaptureSeesTwoSixteenByteDatagramsPerTick) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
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
