// The built program on the wire: started in a network namespace of its own (only loopback exists
// there) from a temporary program folder whose configuration sends universe 0 to 127.0.0.1, it
// opens a show whose cue holds a running apply-parameters function, and tshark, capturing in the
// same namespace, reads every strobe channel at full in the program's ArtDmx packets. Skipped,
// with the reason, where a namespace or a capture cannot be made.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "common/ChildProcesses.h"
#include "common/ProgramRunTestUtil.h"
#include "extrafunctions/FixtureKindsShows.h"

TEST(FixtureKindsWire, TsharkSeesEveryStrobeAtFullFromARunningApplyParametersCue) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  const QString tshark = QStandardPaths::findExecutable(QStringLiteral("tshark"));
  if (tshark.isEmpty())
    GTEST_SKIP() << "tshark is not installed";
  QString why;
  if (!CanUnshare(why))
    GTEST_SKIP() << why.toStdString();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString d = dir.path();
  const QString folder = MakeProgramFolder(d);
  ASSERT_TRUE(folder.isEmpty()) << folder.toStdString();
  ASSERT_TRUE(WriteTextFile(d + "/config_show.xml", QuietConfig({}, LoopbackInterfaces("127.0.0.1", "127.0.0.1"))));
  ASSERT_TRUE(WriteTextFile(d + "/shows/show.show",
                            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vandrel version=\"X6.1\">") +
                                KindsDevices() +
                                KindsCues(ApplyStrobesFunction(), QStringLiteral("<pos id=\"0\" dimmer=\"255\"/>")) +
                                QStringLiteral("</vandrel>\n")));
  QString runLog;
  const int code = RunInNamespace(d, kCaptureShowScript, runLog);
  if (code == 3)
    GTEST_SKIP() << "tshark cannot capture in the namespace: " << ReadTextFile(d + "/tshark.err").toStdString();
  ASSERT_EQ(code, 0) << runLog.toStdString();

  const QStringList lines = CapturedDmxData(tshark, d + "/cap.pcapng");
  int full = 0;
  for (QString line : lines) {
    line.remove(u',').remove(u':').remove(u' ');
    const QByteArray bytes = QByteArray::fromHex(line.toLatin1());
    // Channels 1, 11 and 21 are the strobes, 2 and 31 are not.
    if (bytes.size() >= 31 && uint8_t(bytes[0]) == 255 && uint8_t(bytes[10]) == 255 && uint8_t(bytes[20]) == 255 &&
        uint8_t(bytes[1]) == 0 && uint8_t(bytes[30]) == 0)
      ++full;
  }
  EXPECT_GE(full, 5) << "packets: " << lines.size()
                     << "; program log: " << ReadTextFile(d + "/program.log").toStdString();
}
