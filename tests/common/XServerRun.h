#pragma once
// The environment of a test run under a virtual X server.

#include <QDir>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>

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
