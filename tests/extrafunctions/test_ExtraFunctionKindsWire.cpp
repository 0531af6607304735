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

#include "common/LifecycleTestUtil.h"
#include "extrafunctions/FixtureKindsShows.h"

namespace {

// Runs inside "unshare -rn": tshark captures while the program runs for a while with the show
// open, then the program is stopped with SIGTERM.
const char *const kScript = R"(#!/bin/sh
D="$1"
ip link set lo up || exit 2
cd "$D" || exit 4
export QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES="veltrano.program.info=true"
tshark -i lo -f "udp dst port 6454" -w "$D/cap.pcapng" >"$D/tshark.out" 2>"$D/tshark.err" &
TS=$!
i=0
until grep -q "Capturing on" "$D/tshark.err" 2>/dev/null; do
  sleep 0.1; i=$((i+1))
  if [ $i -gt 900 ] || ! kill -0 $TS 2>/dev/null; then kill $TS 2>/dev/null; exit 3; fi
done
./veltrano -no3d show.show >"$D/program.log" 2>&1 &
P=$!
i=0
until grep -q "start show open" "$D/program.log" 2>/dev/null; do
  sleep 0.1; i=$((i+1))
  if [ $i -gt 600 ] || ! kill -0 $P 2>/dev/null; then break; fi
done
sleep 2
kill -TERM $P
w=0
while kill -0 $P 2>/dev/null; do
  sleep 0.1; w=$((w+1))
  if [ $w -gt 300 ]; then kill -KILL $P; break; fi
done
sleep 0.5
kill -INT $TS
wait $TS
exit 0
)";

bool CanUnshare(QString &why) {
  QProcess p;
  p.start(QStringLiteral("unshare"), {"-rn", "true"});
  if (!p.waitForStarted(5000)) {
    why = QStringLiteral("unshare is not available");
    return false;
  }
  p.waitForFinished(10000);
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    why = QStringLiteral("unshare -rn is not permitted here: ") +
          QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    return false;
  }
  return true;
}

}  // namespace

TEST(FixtureKindsWire, TsharkSeesEveryStrobeAtFullFromARunningApplyParametersCue) {
  const QString tshark = QStandardPaths::findExecutable(QStringLiteral("tshark"));
  if (tshark.isEmpty())
    GTEST_SKIP() << "tshark is not installed";
  QString why;
  if (!CanUnshare(why))
    GTEST_SKIP() << why.toStdString();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString d = dir.path();
  const QString program = QStringLiteral(VELTRANO_BIN_DIR "/veltrano");
  ASSERT_TRUE(QFile::copy(program, d + "/veltrano")) << program.toStdString();
  QFile::setPermissions(d + "/veltrano", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  ASSERT_TRUE(WriteTextFile(d + "/ver.dat", "2026.1\n2026-12-13\n"));
  ASSERT_TRUE(WriteTextFile(d + "/template.show", TemplateShow()));
  ASSERT_TRUE(WriteTextFile(d + "/config_show.xml", QuietConfig({}, LoopbackInterfaces("127.0.0.1", "127.0.0.1"))));
  ASSERT_TRUE(WriteTextFile(d + "/shows/show.show",
                            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vandrel version=\"X6.1\">") +
                                KindsDevices() +
                                KindsCues(ApplyStrobesFunction(), QStringLiteral("<pos id=\"0\" dimmer=\"255\"/>")) +
                                QStringLiteral("</vandrel>\n")));
  ASSERT_TRUE(WriteTextFile(d + "/run.sh", QString::fromUtf8(kScript)));

  QProcess run;
  run.setProcessChannelMode(QProcess::MergedChannels);
  run.start(QStringLiteral("unshare"), {"-rn", "sh", d + "/run.sh", d});
  ASSERT_TRUE(run.waitForStarted(5000));
  ASSERT_TRUE(run.waitForFinished(240000));
  if (run.exitCode() == 3)
    GTEST_SKIP() << "tshark cannot capture in the namespace: " << ReadTextFile(d + "/tshark.err").toStdString();
  ASSERT_EQ(run.exitCode(), 0) << QString::fromLocal8Bit(run.readAll()).toStdString();

  QProcess read;
  read.start(tshark, {"-r", d + "/cap.pcapng", "-Y", "artnet", "-T", "fields", "-e", "dmx_chan.data_filter"});
  ASSERT_TRUE(read.waitForFinished(120000));
  const QStringList lines = QString::fromLocal8Bit(read.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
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
