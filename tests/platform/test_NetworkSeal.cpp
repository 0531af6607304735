// The suite runs sealed off the network: scripts/test starts it in a network namespace of its
// own (scripts/netns), where the only device is loopback. Run by hand outside it, this says so.
#include <gtest/gtest.h>

#include <QNetworkInterface>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include "common/ChildProcesses.h"

TEST(NetworkSeal, OnlyLoopbackExistsInsideTheSuite) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  if (!qEnvironmentVariableIsSet("VELTRANO_TEST_NETNS"))
    GTEST_SKIP() << "not run by scripts/test (or scripts/netns): the seal is not in place";
  if (QStandardPaths::findExecutable(QStringLiteral("ip")).isEmpty())
    GTEST_SKIP() << "ip is not installed";
  QProcess ip;
  ip.start(QStringLiteral("ip"), {QStringLiteral("-o"), QStringLiteral("link"), QStringLiteral("show")});
  ASSERT_TRUE(ip.waitForFinished(10000));
  ASSERT_EQ(ip.exitCode(), 0);
  // One line per device: "1: lo: <LOOPBACK,UP,LOWER_UP> ..."
  QStringList devices;
  for (const QString &line : QString::fromLocal8Bit(ip.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
    devices << line.section(u':', 1, 1).trimmed();
  EXPECT_EQ(devices, QStringList{QStringLiteral("lo")});
  // What the program itself sees agrees: loopback alone, and it is up.
  const auto all = QNetworkInterface::allInterfaces();
  ASSERT_EQ(all.size(), 1);
  EXPECT_TRUE(all.first().flags().testFlag(QNetworkInterface::IsLoopBack));
  EXPECT_TRUE(all.first().flags().testFlag(QNetworkInterface::IsUp));
}
