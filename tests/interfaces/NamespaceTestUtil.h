#pragma once
// Tests that need a network of their own (binding the Art-Net port on all addresses, changing
// the loopback queue, a second namespace joined by a veth pair) run again, alone, inside a new
// network namespace: the outer test starts this same executable under `unshare` with a filter
// for the inner test and an environment variable that tells the inner one where it is.
//
// The inner run is also the first process of a new process namespace, so when it ends, or is
// killed because it hangs, every process it started ends with it.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <chrono>
#include <thread>
#include <unistd.h>
#include "common/WaitUntil.h"

struct TCommandRun {
  int code = -1;
  QString out;
};

// Runs a program to its end (killed after `timeoutMs`), its output and errors together.
inline TCommandRun RunCommand(const QString &program, const QStringList &args, int timeoutMs = 15000) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  TCommandRun r;
  if (!p.waitForFinished(timeoutMs)) {
    p.kill();
    p.waitForFinished(2000);
    r.out = QStringLiteral("timed out: ") + program + u' ' + args.join(u' ');
    return r;
  }
  r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = QString::fromLocal8Bit(p.readAll());
  return r;
}

// True in the process's first user namespace, where root is root indeed (not `unshare -r`).
inline bool InInitialUserNamespace() {
  QFile map(QStringLiteral("/proc/self/uid_map"));
  if (!map.open(QIODevice::ReadOnly))
    return false;
  return QString::fromLatin1(map.readAll()).simplified() == QLatin1String("0 0 4294967295");
}

// The outer half: runs `innerTest` of this executable in new network, process and mount
// namespaces (with a user namespace of its own unless we are root) and turns its result into
// ours: passed, failed with its output, or skipped with its reason.
inline void RunInOwnNetworkNamespace(const char *innerTest, const char *insideVariable, int timeoutMs = 120000) {
  if (qEnvironmentVariableIsSet(insideVariable))
    GTEST_SKIP() << "this is the outer test; the inner one is running";
  if (QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty())
    GTEST_SKIP() << "unshare is not installed";
  QStringList args;
  if (::geteuid() != 0)
    args << QStringLiteral("-r");
  args << QStringLiteral("-n") << QStringLiteral("-p") << QStringLiteral("-m") << QStringLiteral("--fork")
       << QStringLiteral("--kill-child") << QStringLiteral("--mount-proc") << QCoreApplication::applicationFilePath()
       << QStringLiteral("--gtest_filter=%1").arg(QLatin1String(innerTest));
  QProcess inner;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QLatin1String(insideVariable), QStringLiteral("1"));
  inner.setProcessEnvironment(env);
  inner.setProcessChannelMode(QProcess::MergedChannels);
  inner.start(QStringLiteral("unshare"), args);
  ASSERT_TRUE(inner.waitForStarted(5000)) << "unshare did not start";
  if (!inner.waitForFinished(timeoutMs)) {
    inner.kill();  // its child, and everything under it, dies with it
    inner.waitForFinished(5000);
    FAIL() << "the namespaced run did not finish: " << QString::fromLocal8Bit(inner.readAll()).toStdString();
  }
  const QString out = QString::fromLocal8Bit(inner.readAll());
  if (out.contains(QLatin1String("[  SKIPPED ]"))) {
    const auto at = out.indexOf(QLatin1String("Skipped"));
    GTEST_SKIP() << (at >= 0 ? out.mid(at, 300) : out.right(300)).trimmed().toStdString();
  }
  if (!out.contains(QLatin1String("[  PASSED  ] 1 test"))) {
    if (inner.exitCode() != 0 && !out.contains(QLatin1String("[ RUN      ]")))
      GTEST_SKIP() << "cannot create the namespaces here: " << out.trimmed().left(300).toStdString();
    FAIL() << out.toStdString();
  }
}

// The first line of an inner test: it runs only inside the namespaces its outer test makes.
#define SKIP_UNLESS_INSIDE_NAMESPACE(insideVariable)                                                                 \
  if (!qEnvironmentVariableIsSet(insideVariable))                                                                    \
  GTEST_SKIP() << "runs only inside the namespaces made by its outer test"

// A new network namespace starts with its loopback device down: nothing is sent or captured
// until it is up.
#define SKIP_UNLESS_LOOPBACK_UP()                                                                                      \
  if (RunCommand("ip", {"link", "set", "lo", "up"}).code != 0)                                                         \
  GTEST_SKIP() << "cannot bring the loopback device up"

// A process that holds a second network namespace for the inner test (root there, or in the
// inner run's user namespace); ended with the object.
class TNamespaceHolder {
public:
  ~TNamespaceHolder() {
    if (FHolder.state() != QProcess::NotRunning) {
      FHolder.kill();
      FHolder.waitForFinished(2000);
    }
  }
  // Empty on success, else the reason.
  QString Start() {
    FHolder.start(QStringLiteral("unshare"), {QStringLiteral("-n"), QStringLiteral("sleep"), QStringLiteral("300")});
    if (!FHolder.waitForStarted(5000))
      return QStringLiteral("cannot start a process in a second namespace");
    Pid = QString::number(FHolder.processId());
    // The holder has started, but may not have left our namespace yet (a loaded machine is slow
    // to get there): wait until it has, or a veth peer would land in ours.
    const QString ours = QFile::symLinkTarget(QStringLiteral("/proc/self/ns/net"));
    const QString theirs = QStringLiteral("/proc/%1/ns/net").arg(Pid);
    WaitUntil([&] { return QFile::symLinkTarget(theirs) != ours; }, std::chrono::seconds(30),
              "the holder to enter its namespace");
    if (QFile::symLinkTarget(theirs) == ours || QFile::symLinkTarget(theirs).isEmpty())
      return QStringLiteral("the second namespace did not appear");
    return {};
  }
  // Joins the two namespaces: `ours` on our end, `theirs` on the holder's (both "a.b.c.d/24").
  QString Link(const QString &ours, const QString &theirs) {
    const QList<QStringList> setup = {
        {"ip", "link", "set", "lo", "up"},
        {"ip", "link", "add", "v0", "type", "veth", "peer", "name", "v1", "netns", Pid},
        {"ip", "addr", "add", ours, "brd", "+", "dev", "v0"},
        {"ip", "link", "set", "v0", "up"},
        {"ip", "route", "add", "default", "dev", "v0"},
        {"nsenter", "-t", Pid, "-n", "ip", "link", "set", "lo", "up"},
        {"nsenter", "-t", Pid, "-n", "ip", "addr", "add", theirs, "brd", "+", "dev", "v1"},
        {"nsenter", "-t", Pid, "-n", "ip", "link", "set", "v1", "up"},
        {"nsenter", "-t", Pid, "-n", "ip", "route", "add", "default", "dev", "v1"},
    };
    for (const QStringList &c : setup) {
      const TCommandRun r = RunCommand(c[0], c.mid(1));
      if (r.code != 0)
        return c.join(u' ') + ": " + r.out.trimmed();
    }
    return {};
  }
  TCommandRun InNamespace(const QStringList &command, int timeoutMs = 15000) {
    return RunCommand(QStringLiteral("nsenter"), QStringList{QStringLiteral("-t"), Pid, QStringLiteral("-n")} + command,
                      timeoutMs);
  }
  QString Pid;

private:
  QProcess FHolder;
};
