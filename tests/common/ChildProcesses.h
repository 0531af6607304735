#pragma once
// Cases that start another program (a second desk, tshark, xmllint, an X server, a peer of the
// desk's protocols) cannot run in the ThreadSanitizer build. Qt starts a child process with
// clone(CLONE_VM | CLONE_VFORK), and the sanitizer runtimes of this system take that for a fork
// of the whole process: clang 14's stops the test process at once (a failed check in its
// runtime), GCC 12's marks the parent as forked and stops checking it, then ends it at its next
// new thread. Such a case is skipped there with this reason printed, never silently; every
// other build runs it. VELTRANO_TSAN_BUILD is defined for the tests of that build only.

#include <gtest/gtest.h>

#ifdef VELTRANO_TSAN_BUILD
#define SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN()                                                 \
  GTEST_SKIP() << "not run in the ThreadSanitizer build: this case starts another program, and the " \
                  "sanitizer's runtime cannot follow a child process started while other threads run"
#else
#define SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN() static_cast<void>(0)
#endif

#include <QProcess>
#include <QString>
#include <QStringList>

#include <chrono>
#include <string>

// Runs a program to its end, at most `deadline`, and gives its exit code; -1 when it could not
// start, and -2 when it did not end in time (it is then killed and the case fails saying which
// program it waited for). Unlike QProcess::execute, a program that hangs never holds the case.
inline int RunToEnd(const QString &program, const QStringList &arguments,
                    std::chrono::milliseconds deadline = std::chrono::seconds(60)) {
  QProcess p;
  p.start(program, arguments);
  if (!p.waitForStarted(int(deadline.count())))
    return -1;
  if (!p.waitForFinished(int(deadline.count()))) {
    p.kill();
    p.waitForFinished(5000);
    ADD_FAILURE() << "waited " << deadline.count() << " ms for " << program.toStdString() << " "
                  << arguments.join(u' ').toStdString() << " to end, which never came";
    return -2;
  }
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}
