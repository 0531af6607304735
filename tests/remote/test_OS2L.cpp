/*
 * Runs TOS2LServer against real sockets on loopback addresses. A client's bytes come out of the
 * SetOnLine callback, a failed Open leaves the server inactive with "ERROR" as its local IP, and a
 * later Open rebinds it. The tests share OS2L_PORT, so each takes its own TestLoopback number to
 * keep their listeners apart.
 */
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>

#include "remote/RemoteTestUtil.h"
#include "remote/classOS2L.h"

namespace {

TEST(OS2LServer, AcceptsConnectionsAndHandsOnTheBytes) {
  const QString ip = TestLoopback(1);
  TOS2LServer server;
  QByteArray received;
  server.SetOnLine([&](int, const QByteArray &bytes) { received += bytes; });
  server.Open(ip);
  EXPECT_EQ(server.GetLocalIP(), ip);
  ASSERT_TRUE(server.Active());
  EXPECT_EQ(server.ServerPort(), OS2L_PORT);

  QTcpSocket dj;
  dj.connectToHost(ip, OS2L_PORT);
  ASSERT_TRUE(ProcessUntil([&] { return dj.state() == QAbstractSocket::ConnectedState; }));
  const QByteArray beat = R"({"evt":"beat","bpm":128})";
  dj.write(beat);
  ASSERT_TRUE(ProcessUntil([&] { return received.size() == beat.size(); }));
  EXPECT_EQ(received, beat);
  EXPECT_EQ(server.ConnectionCount(), 1);

  // Close drops the connection.
  server.Close();
  EXPECT_FALSE(server.Active());
  EXPECT_TRUE(ProcessUntil([&] { return dj.state() == QAbstractSocket::UnconnectedState; }));
}

TEST(OS2LServer, RecordsErrorWhenItCannotListen) {
  const QString ip = TestLoopback(2);
  QTcpServer other;
  ASSERT_TRUE(other.listen(QHostAddress(ip), OS2L_PORT));
  // The first address fails because the other server already holds its port. A new server per
  // address keeps an earlier "ERROR" from passing for a later one.
  for (const QString &address : {ip, FOREIGN_ADDRESS, QStringLiteral("::1"), QStringLiteral("dj")}) {
    TOS2LServer server;
    EXPECT_NO_THROW(server.Open(address));
    EXPECT_EQ(server.GetLocalIP(), QStringLiteral("ERROR")) << address.toStdString();
    EXPECT_FALSE(server.Active());
  }
}

TEST(OS2LServer, ReopeningRebinds) {
  TOS2LServer server;
  server.Port = 0;  // every adapter, on a free port
  server.Open(QStringLiteral("0.0.0.0"));
  EXPECT_EQ(server.GetLocalIP(), QStringLiteral("0.0.0.0"));
  EXPECT_TRUE(server.Active());

  const QString ip = TestLoopback(3);
  server.Port = OS2L_PORT;
  server.Open(ip);
  // The same address and port again: this only succeeds if Open gives up its own earlier listener
  // first.
  server.Open(ip);
  EXPECT_EQ(server.GetLocalIP(), ip);
  EXPECT_TRUE(server.Active());
  server.Close();
  QTcpServer other;
  EXPECT_TRUE(other.listen(QHostAddress(ip), OS2L_PORT)) << "the port is free after Close";
}

}  // namespace
