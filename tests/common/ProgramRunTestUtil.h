#pragma once
// The built program run as an operator starts it: from a temporary program folder of its own, in
// a network namespace where only loopback exists ("unshare -rn"), stopped with SIGTERM, and its
// Art-Net output captured there by tshark. Tests skip, with the reason, where a namespace or a
// capture cannot be made.

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "common/LifecycleTestUtil.h"

// Shell steps every run uses: run NAME TEXT [ARGS...] starts the program with its log in NAME.log,
// waits (at most a minute) until the log holds TEXT, waits SETTLE seconds more, then stops it
// with SIGTERM and keeps its exit code in NAME.rc (NAME.hung when it did not end).
inline constexpr const char *kRunProgramSteps = R"(#!/bin/sh
# Runs inside "unshare -rn": loopback only.
D="$1"
ip link set lo up || exit 2
cd "$D" || exit 4
export QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES="veltrano.program.info=true"
SETTLE=0
run() {
  N="$1"; T="$2"; shift 2
  ./veltrano "$@" >"$D/$N.log" 2>&1 &
  P=$!
  i=0
  until grep -q "$T" "$D/$N.log" 2>/dev/null; do
    sleep 0.1; i=$((i+1))
    if [ $i -gt 600 ] || ! kill -0 $P 2>/dev/null; then break; fi
  done
  sleep $SETTLE
  kill -TERM $P
  w=0
  while kill -0 $P 2>/dev/null; do
    sleep 0.1; w=$((w+1))
    if [ $w -gt 300 ]; then echo hung >"$D/$N.hung"; kill -KILL $P; break; fi
  done
  wait $P
  echo $? >"$D/$N.rc"
}
)";

// The program sending for two seconds once shows/show.show is open (its log says when), every
// Art-Net datagram on loopback captured into cap.pcapng. Exit code 3: tshark could not capture.
inline constexpr const char *kCaptureShowScript = R"(
tshark -i lo -f "udp dst port 6454" -w "$D/cap.pcapng" >"$D/tshark.out" 2>"$D/tshark.err" &
TS=$!
i=0
until grep -q "Capturing on" "$D/tshark.err" 2>/dev/null; do
  sleep 0.1; i=$((i+1))
  if [ $i -gt 900 ] || ! kill -0 $TS 2>/dev/null; then kill $TS 2>/dev/null; exit 3; fi
done
SETTLE=2
run program "start show open" -no3d show.show
sleep 0.5
kill -INT $TS
wait $TS
exit 0
)";

// True where this user may make a network namespace; else false with the reason.
inline bool CanUnshare(QString &why) {
  QProcess p;
  p.start(QStringLiteral("unshare"), {QStringLiteral("-rn"), QStringLiteral("true")});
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

// A program folder in `d`: the built program, its version and the template show. Empty on
// success, else what failed.
inline QString MakeProgramFolder(const QString &d) {
  const QString program = QStringLiteral(VELTRANO_BIN_DIR "/veltrano");
  if (!QFile::copy(program, d + "/veltrano"))
    return QStringLiteral("cannot copy ") + program;
  QFile::setPermissions(d + "/veltrano", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                             QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                             QFileDevice::ReadOther | QFileDevice::ExeOther);
  if (!WriteTextFile(d + "/ver.dat", QStringLiteral("2026.1\n2026-12-13\n")) ||
      !WriteTextFile(d + "/template.show", TemplateShow()))
    return QStringLiteral("cannot write the program folder in ") + d;
  return {};
}

// Runs the run steps and `script` in a network namespace of their own; the script's exit code
// (-1 when the run did not start or end), its output in `output`.
inline int RunInNamespace(const QString &d, const char *script, QString &output) {
  if (!WriteTextFile(d + "/run.sh", QString::fromUtf8(kRunProgramSteps) + QString::fromUtf8(script)))
    return -1;
  QProcess run;
  run.setProcessChannelMode(QProcess::MergedChannels);
  run.start(QStringLiteral("unshare"), {QStringLiteral("-rn"), QStringLiteral("sh"), d + "/run.sh", d});
  if (!run.waitForStarted(5000) || !run.waitForFinished(240000)) {
    output = QStringLiteral("the namespace run did not start or end");
    return -1;
  }
  output = QString::fromLocal8Bit(run.readAll());
  return run.exitCode();
}

// The DMX data of every ArtDmx packet in a capture, one line of tshark's hex text a packet.
inline QStringList CapturedDmxData(const QString &tshark, const QString &capture) {
  QProcess read;
  read.start(tshark, {QStringLiteral("-r"), capture, QStringLiteral("-Y"), QStringLiteral("artnet"),
                      QStringLiteral("-T"), QStringLiteral("fields"), QStringLiteral("-e"),
                      QStringLiteral("dmx_chan.data_filter")});
  if (!read.waitForFinished(120000))
    return {};
  return QString::fromLocal8Bit(read.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}
