#pragma once
// The environment of a test run under a virtual X server.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

// The script that runs a command on a virtual X server of its own; runs that start together get
// servers of their own (scripts/xvfb).
inline QString XServerRunScript() { return QDir::cleanPath(QStringLiteral(VELTRANO_TEST_DATA "/../../scripts/xvfb")); }

// Why a run under the virtual X server cannot be made here, or empty when it can.
inline QString XServerMissing() {
  return QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
             ? QStringLiteral("Xvfb is not installed (scripts/setup installs xvfb)")
             : QString();
}

// The window manager the runs under the virtual X server start (openbox), or empty with `why` set
// to the reason a run with one cannot be made here.
inline QString XServerWindowManager(QString &why) {
  why = XServerMissing();
  const QString wm = QStandardPaths::findExecutable(QStringLiteral("openbox"));
  if (why.isEmpty() && wm.isEmpty())
    why = QStringLiteral("openbox is not installed (scripts/setup installs it)");
  return why.isEmpty() ? wm : QString();
}

// Whether the script's output says the server did not start (a machine that cannot run one).
inline bool XServerFailedToStart(const QString &output) {
  return output.contains(QLatin1String("xvfb: Xvfb failed to start"));
}

// The X server's GL and session-bus libraries keep allocations of modules they unload at exit,
// which the sanitizer build's leak check can neither name nor suppress: runs under the server
// check everything else. (Outside the sanitizer build the variable is read by nothing.)
inline QProcessEnvironment XServerRunEnvironment() {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
  env.insert(QStringLiteral("ASAN_OPTIONS"),
             asan.isEmpty() ? QStringLiteral("detect_leaks=0") : asan + QStringLiteral(":detect_leaks=0"));
  return env;
}

// A run of this test program's cases under a virtual X server with the openbox window manager,
// as the program runs on an operator's display.
struct TWindowManagerRun {
  // Why the run could not be made here (no Xvfb or openbox, or one of them did not start); empty
  // when it ran.
  QString Skipped;
  int ExitCode = -1;
  QString Output;
};

// Starts the window manager (and waits until it manages windows), then this program with
// `--gtest_filter=filter` on the platform "xcb", on a screen of `screen`; waits for the end.
inline TWindowManagerRun RunUnderWindowManager(const QString &filter, const QSize &screen) {
  TWindowManagerRun result;
  QString why;
  if (XServerWindowManager(why).isEmpty()) {
    result.Skipped = why;
    return result;
  }
  QTemporaryDir dir;
  QFile script(dir.filePath(QStringLiteral("run.sh")));
  if (!dir.isValid() || !script.open(QIODevice::WriteOnly)) {
    result.Skipped = QStringLiteral("no temporary folder for the run");
    return result;
  }
  script.write(R"(#!/bin/sh
D="$1"; SELF="$2"; FILTER="$3"
openbox --startup "touch $D/wm-ready" >"$D/wm.log" 2>&1 &
WM=$!
i=0
until [ -f "$D/wm-ready" ]; do
  sleep 0.1; i=$((i+1))
  if [ $i -gt 150 ] || ! kill -0 $WM 2>/dev/null; then echo "the window manager did not start"; exit 3; fi
done
QT_QPA_PLATFORM=xcb "$SELF" --gtest_filter="$FILTER"
RC=$?
kill $WM 2>/dev/null
exit $RC
)");
  script.close();
  QProcess run;
  run.setProcessChannelMode(QProcess::MergedChannels);
  run.setProcessEnvironment(XServerRunEnvironment());
  run.start(XServerRunScript(),
            {QStringLiteral("-s"), QStringLiteral("-screen 0 %1x%2x24").arg(screen.width()).arg(screen.height()),
             QStringLiteral("sh"), script.fileName(), dir.path(), QCoreApplication::applicationFilePath(), filter});
  if (!run.waitForStarted(10000)) {
    result.Skipped = QStringLiteral("the run under the X server did not start");
    return result;
  }
  if (!run.waitForFinished(300000)) {
    run.kill();
    run.waitForFinished(5000);
  }
  result.Output = QString::fromLocal8Bit(run.readAll());
  result.ExitCode = run.exitStatus() == QProcess::NormalExit ? run.exitCode() : -1;
  if (XServerFailedToStart(result.Output))
    result.Skipped = QStringLiteral("Xvfb cannot start here: ") + result.Output.left(400);
  else if (result.ExitCode == 3)
    result.Skipped = QStringLiteral("openbox cannot start here");
  return result;
}

// Whether this process draws on an X server (as in the run above), not offscreen.
inline bool OnXServer() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// The cases `filter` names, run again under the window manager on a screen of `screen`: all of
// them pass there, none skipped as not under the X server. The calling case is skipped, with the
// reason, where the X server or the window manager cannot start.
inline void ExpectCasesPassUnderWindowManager(const QString &filter, const QSize &screen) {
  const TWindowManagerRun run = RunUnderWindowManager(filter, screen);
  if (!run.Skipped.isEmpty())
    GTEST_SKIP() << run.Skipped.toStdString();
  const std::string output = run.Output.toStdString();
  EXPECT_EQ(run.ExitCode, 0) << output;
  EXPECT_TRUE(run.Output.contains(QLatin1String("[  PASSED  ]"))) << output;
  EXPECT_FALSE(run.Output.contains(QLatin1String("[  FAILED  ]"))) << output;
  EXPECT_FALSE(run.Output.contains(QLatin1String("[  SKIPPED ]"))) << output;
}
