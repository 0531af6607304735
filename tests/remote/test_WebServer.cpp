/*
 * Checks how TwebServer opens, reports and gives up its listener, with a QTcpSocket as the client
 * and a QTcpServer to occupy or probe the port. Bind address and port are set before
 * SetActive(true), and the address and port in use are read back after it. The client socket needs
 * a running event loop, so waits go through ProcessUntil.
 */
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>

#include "remote/RemoteTestUtil.h"
#include "remote/frWebServer.h"

namespace {

TEST(WebServer, ListensOnItsBindAddressAndAnswersOnce) {
  const QString ip = TestLoopback(1);
  TwebServer web;
  web.WebFolder = QStringLiteral("/nonexistent/web");
  web.SetBindIP(ip);
  web.SetActive(true);
  EXPECT_TRUE(web.GetActive());
  EXPECT_EQ(web.FirstBindingIP(), ip);
  EXPECT_EQ(web.ServerPort(), WEB_REMOTE_DEFAULT_PORT);

  QTcpSocket browser;
  browser.connectToHost(ip, WEB_REMOTE_DEFAULT_PORT);
  ASSERT_TRUE(ProcessUntil([&] { return browser.state() == QAbstractSocket::ConnectedState; }));
  browser.write("GET /index.html HTTP/1.1\r\nHost: " + ip.toLatin1() + "\r\n\r\n");
  QByteArray answer;
  // The server's close marks the end of the answer, so a connection kept open would fail here.
  ASSERT_TRUE(ProcessUntil([&] {
    answer += browser.readAll();
    return browser.state() == QAbstractSocket::UnconnectedState;
  }));
  answer += browser.readAll();
  EXPECT_TRUE(answer.startsWith("HTTP/1.1 404 Not Found\r\n")) << answer.toStdString();
  EXPECT_TRUE(answer.contains("Connection: close\r\n")) << answer.toStdString();

  // Reactivating re-creates the listener; deactivating frees the port.
  web.SetActive(true);
  // The server itself held this port, so the old listener must be gone before the new one binds.
  EXPECT_TRUE(web.GetActive());
  web.SetActive(false);
  EXPECT_FALSE(web.GetActive());
  EXPECT_EQ(web.FirstBindingIP(), QString());
  QTcpServer other;
  EXPECT_TRUE(other.listen(QHostAddress(ip), WEB_REMOTE_DEFAULT_PORT));
}

TEST(WebServer, ThrowsWhenItCannotListen) {
  const QString ip = TestLoopback(2);
  QTcpServer other;
  ASSERT_TRUE(other.listen(QHostAddress(ip), WEB_REMOTE_DEFAULT_PORT));
  for (const QString &address : {ip, FOREIGN_ADDRESS, QStringLiteral("web")}) {
    TwebServer web;
    web.SetBindIP(address);
    EXPECT_THROW(web.SetActive(true), EWebServerError) << address.toStdString();
    EXPECT_FALSE(web.GetActive());
    EXPECT_EQ(web.FirstBindingIP(), QString());
    // Deactivating after a failed start must be harmless.
    EXPECT_NO_THROW(web.SetActive(false));
  }
}

TEST(WebServer, AllAdaptersRecordsTheAnyAddress) {
  TwebServer web;
  web.Port = 0;  // a free port, so that no other test is disturbed
  web.SetBindIP(QStringLiteral("0.0.0.0"));
  web.SetActive(true);
  EXPECT_EQ(web.FirstBindingIP(), QStringLiteral("0.0.0.0"));
  EXPECT_NE(web.ServerPort(), 0);
}

}  // namespace
