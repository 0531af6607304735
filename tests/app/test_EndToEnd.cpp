// The built program, end to end: started in a network namespace of its own (only loopback
// exists there) from a temporary program folder whose configuration sends universe 0 to
// 127.0.0.1, it opens the named show and sends the show's dimmer level in an ArtDmx packet on
// every output tick, which tshark captures in the same namespace; SIGTERM then closes it the
// orderly way (configuration saved, exit code 0). Skipped, with the reason, where a namespace or
// a capture cannot be made.
#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "common/ChildProcesses.h"
#include "common/ProgramRunTestUtil.h"

namespace {

// Two runs: the first is stopped while its language question is open, the second (which asks
// nothing) once its main window has been placed.
const char *const kTwoRunsScript = R"(
run first "language question open"
cp config_show.xml config_first.xml
run second "main window placed"
exit 0
)";

// Each case runs the built program from a program folder of its own, in a namespace.
class EndToEnd : public ::testing::Test {
protected:
  void SetUp() override {
    SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
    ASSERT_TRUE(QFile::exists(QStringLiteral(VELTRANO_BIN_DIR "/veltrano")));
    QString why;
    if (!CanUnshare(why))
      GTEST_SKIP() << why.toStdString();
    ASSERT_TRUE(dir.isValid());
    d = dir.path();
    const QString folder = MakeProgramFolder(d);
    ASSERT_TRUE(folder.isEmpty()) << folder.toStdString();
  }
  QTemporaryDir dir;
  QString d;
};

}  // namespace

TEST_F(EndToEnd, ProgramSendsTheShowEveryTickInANamespaceAndClosesOnSigterm) {
  const QString tshark = QStandardPaths::findExecutable("tshark");
  if (tshark.isEmpty())
    GTEST_SKIP() << "tshark is not installed";
  // The configuration and the show.
  ASSERT_TRUE(WriteTextFile(d + "/config_show.xml", QuietConfig({}, LoopbackInterfaces("127.0.0.1", "127.0.0.1"))));
  ASSERT_TRUE(WriteTextFile(d + "/shows/show.show", DimmerShow(200)));

  QString runLog;
  const int code = RunInNamespace(d, kCaptureShowScript, runLog);
  if (code == 3)
    GTEST_SKIP() << "tshark cannot capture in the namespace: " << ReadTextFile(d + "/tshark.err").toStdString();
  ASSERT_EQ(code, 0) << runLog.toStdString();

  // Closed by SIGTERM through the orderly shutdown: exit code 0 and the configuration saved.
  EXPECT_FALSE(QFile::exists(d + "/program.hung")) << ReadTextFile(d + "/program.log").toStdString();
  EXPECT_EQ(ReadTextFile(d + "/program.rc").trimmed(), "0") << ReadTextFile(d + "/program.log").toStdString();
  const QString config = ReadTextFile(d + "/config_show.xml");
  EXPECT_TRUE(config.contains("<Form_frmMain")) << config.toStdString();
  EXPECT_TRUE(config.contains("lastshowfile=")) << config.toStdString();

  // Every captured packet is an ArtDmx of universe 0 carrying the dimmer's level on channel 1.
  QProcess read;
  read.start(tshark, {"-r", d + "/cap.pcapng", "-Y", "artnet", "-T", "fields", "-E", "separator=|", "-e",
                      "frame.time_relative", "-e", "artnet.header.opcode", "-e", "artnet.output.universe", "-e",
                      "artnet.output.length", "-e", "dmx_chan.data_filter"});
  ASSERT_TRUE(read.waitForFinished(120000));
  const QStringList lines = QString::fromLocal8Bit(read.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  ASSERT_GE(lines.size(), 5) << "too few packets; program log: " << ReadTextFile(d + "/program.log").toStdString();
  // The ticks before the show is open send the empty output; from the first packet with the
  // level on, every one carries it.
  double first = -1, last = 0, widestGap = 0, previous = -1;
  int withLevel = 0;
  for (const QString &line : lines) {
    const QStringList f = line.split(u'|');
    ASSERT_EQ(f.size(), 5) << line.toStdString();
    EXPECT_EQ(f[1], "0x5000") << line.toStdString();
    EXPECT_EQ(f[2], "0") << line.toStdString();
    EXPECT_EQ(f[3], "512") << line.toStdString();
    if (!f[4].startsWith("c8")) {
      EXPECT_EQ(withLevel, 0) << "the level went away: " << line.toStdString();
      continue;
    }
    ++withLevel;
    const double t = f[0].toDouble();
    if (first < 0)
      first = t;
    if (previous >= 0)
      widestGap = std::max(widestGap, t - previous);
    previous = last = t;
  }
  // One packet per tick of the 40 ms period (half speed is off) while the show is open; how
  // regular they are is the timer benchmark's to show, a loaded machine only makes them fewer.
  EXPECT_GE(withLevel, 5) << "packets " << withLevel << " over " << (last - first) << " s, widest gap "
                          << widestGap << " s";
}

// The program opens a show on its stored scene: scene S (page 0, button 2) of two scenes with
// other dimmer levels is recalled at start, and every ArtDmx carries S's levels, never A's.
TEST_F(EndToEnd, AnOpenedShowRecallsItsSceneOnTheWire) {
  const QString tshark = QStandardPaths::findExecutable("tshark");
  if (tshark.isEmpty())
    GTEST_SKIP() << "tshark is not installed";
  ASSERT_TRUE(WriteTextFile(d + "/config_show.xml", QuietConfig({}, LoopbackInterfaces("127.0.0.1", "127.0.0.1"))));
  const auto scene = [](const char *name, int index, int level1, int level2) {
    return QStringLiteral("<state name=\"%1\" stageIndex=\"0\" stateIndex=\"%2\"><valuesManualDeviceKeyValueList>"
                          "<values><item deviceName=\"Dim_1\" paramId=\"-1\" active=\"1\" value=\"%3\"/>"
                          "<item deviceName=\"Dim_2\" paramId=\"-1\" active=\"1\" value=\"%4\"/></values>"
                          "</valuesManualDeviceKeyValueList></state>")
        .arg(QLatin1String(name))
        .arg(index)
        .arg(level1)
        .arg(level2);
  };
  ASSERT_TRUE(WriteTextFile(
      d + "/shows/show.show",
      QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vandrel version=\"X6.1\" activeState=\"1\">"
                     "<devices><device name=\"Dim_1\" StartChannel=\"1\" ChannelCount=\"1\" "
                     "DimmerAvailable=\"True\" DimmerChannel=\"1\"/><device name=\"Dim_2\" StartChannel=\"2\" "
                     "ChannelCount=\"1\" DimmerAvailable=\"True\" DimmerChannel=\"1\"/></devices><states>") +
          scene("A", 0, 40, 0) + scene("S", 1, 200, 90) + QStringLiteral("</states></vandrel>\n")));

  QString runLog;
  const int code = RunInNamespace(d, kCaptureShowScript, runLog);
  if (code == 3)
    GTEST_SKIP() << "tshark cannot capture in the namespace: " << ReadTextFile(d + "/tshark.err").toStdString();
  ASSERT_EQ(code, 0) << runLog.toStdString();
  const QStringList lines = CapturedDmxData(tshark, d + "/cap.pcapng");
  int withS = 0;
  for (const QString &line : lines) {
    EXPECT_FALSE(line.startsWith("28")) << "scene A's level went out: " << line.toStdString();
    if (line.startsWith("c8,5a") || line.startsWith("c85a") || line.startsWith("c8 5a"))
      ++withS;
  }
  EXPECT_GE(withS, 5) << "packets: " << lines.size() << "; program log: " << ReadTextFile(d + "/program.log").toStdString();
}

// Started twice, the first run closed while its start question was open (the main window still
// off screen): the first run stores no off-screen place, and the second shows its main window on
// the screen.
TEST_F(EndToEnd, ClosedDuringTheStartQuestionTheNextRunShowsTheWindowOnScreen) {
  // No language yet: the first start asks for it.
  ASSERT_TRUE(WriteTextFile(d + "/config_show.xml", QuietConfig({}, LoopbackInterfaces("127.0.0.1", "127.0.0.1"))
                                                        .replace(QStringLiteral("language=\"en\" "), QString())));
  QString runLog;
  ASSERT_EQ(RunInNamespace(d, kTwoRunsScript, runLog), 0) << runLog.toStdString();

  const QString first = ReadTextFile(d + "/first.log");
  ASSERT_TRUE(first.contains("language question open")) << first.toStdString();
  EXPECT_FALSE(QFile::exists(d + "/first.hung")) << first.toStdString();
  EXPECT_EQ(ReadTextFile(d + "/first.rc").trimmed(), "0") << first.toStdString();
  const QString firstConfig = ReadTextFile(d + "/config_first.xml");
  EXPECT_FALSE(StoresOffScreenPlace(firstConfig)) << firstConfig.toStdString();

  const QString second = ReadTextFile(d + "/second.log");
  EXPECT_FALSE(second.contains("language question open")) << second.toStdString();
  EXPECT_EQ(ReadTextFile(d + "/second.rc").trimmed(), "0") << second.toStdString();
  const int at = second.indexOf("main window placed at ");
  ASSERT_GE(at, 0) << second.toStdString();
  const QStringList place = second.mid(at + 22).section(u'\n', 0, 0).split(QRegularExpression("[ ,x]"));
  ASSERT_EQ(place.size(), 4) << second.toStdString();
  EXPECT_GE(place[0].toInt(), 0);
  EXPECT_GE(place[1].toInt(), 0);
  EXPECT_GT(place[2].toInt(), 0);
  EXPECT_GT(place[3].toInt(), 0);
  const QString secondConfig = ReadTextFile(d + "/config_show.xml");
  EXPECT_FALSE(StoresOffScreenPlace(secondConfig)) << secondConfig.toStdString();
  EXPECT_TRUE(secondConfig.contains("<Form_frmMain")) << secondConfig.toStdString();
}
