#pragma once
// The environment of a test run under a virtual X server.

#include <QProcessEnvironment>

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
