#include <gtest/gtest.h>

#include <QThread>
#include <mutex>

#include "remote/RemoteTestUtil.h"
#include "remote/UDPCommandServer.h"

namespace {

struct TRead {
  QString text, senderIP;
  uint16_t senderPort = 0;
  bool onMainThread = false;
};

// A command server on its own loopback address that records what reaches its read handler.
struct TCommandFixture {
  explicit TCommandFixture(int n) : ip(TestLoopback(n)) {
    server.SetOnRead([this](const QString &text, const QString &senderIP, uint16_t senderPort) {
      reads.push_back({text, senderIP, senderPort, QThread::currentThread() == QCoreApplication::instance()->thread()});
    });
  }
  QString ip;
  TUDPCommandServer server;
  std::vector<TRead> reads;
};

std::vector<uint8_t> Text(const char *text) { return std::vector<uint8_t>(text, text + std::strlen(text)); }

TEST(UDPCommandServer, PingIsAnsweredWithPongOnTheCommandPortOfTheSender) {
  TCommandFixture f(1);
  ASSERT_TRUE(f.server.Bind(f.ip));
  EXPECT_EQ(f.server.BoundIP(), f.ip);
  EXPECT_EQ(f.server.BoundPort(), UDP_COMMAND_PORT);

  // The remote listens on 22688 of its own address and pings from another port.
  const QString remoteIP = TestLoopback(2);
  TDatagramSink remote(remoteIP, UDP_COMMAND_PORT);
  ASSERT_TRUE(remote.ok) << remote.error.toStdString();
  TLoopbackSender pinger(remoteIP);
  ASSERT_TRUE(pinger.Send(f.ip, UDP_COMMAND_PORT, Text("mDMX:PING:0")));
  ASSERT_TRUE(remote.WaitFor(1));
  const auto answers = remote.Received();
  EXPECT_EQ(answers[0].bytes, Text("PONG"));
  EXPECT_EQ(IPv4ToText(answers[0].from.Address), f.ip);

  // A ping never reaches the handler; a ping with a leading blank is no ping.
  ASSERT_TRUE(pinger.Send(f.ip, UDP_COMMAND_PORT, Text(" mDMX:PING:0")));
  ASSERT_TRUE(ProcessUntil([&] { return !f.reads.empty(); }));
  ProcessFor(50);
  ASSERT_EQ(f.reads.size(), 1u);
  EXPECT_EQ(f.reads[0].text, QStringLiteral(" mDMX:PING:0"));
  EXPECT_EQ(remote.Received().size(), 1u);
}

TEST(UDPCommandServer, DeliversOtherDatagramsToTheUserInterfaceThread) {
  TCommandFixture f(3);
  ASSERT_TRUE(f.server.Bind(f.ip));
  const QString senderIP = TestLoopback(4);
  TLoopbackSender sender(senderIP);
  ASSERT_TRUE(sender.ok);

  // Bytes are characters one to one, Latin-1 included; nothing is trimmed here.
  ASSERT_TRUE(sender.Send(f.ip, UDP_COMMAND_PORT, Text("mDMX:DB02:255")));
  ASSERT_TRUE(sender.Send(f.ip, UDP_COMMAND_PORT, std::vector<uint8_t>{'m', 0xE9, ' ', '\r'}));
  ASSERT_TRUE(ProcessUntil([&] { return f.reads.size() == 2; }));
  EXPECT_EQ(f.reads[0].text, QStringLiteral("mDMX:DB02:255"));
  EXPECT_EQ(f.reads[0].senderIP, senderIP);
  EXPECT_EQ(f.reads[0].senderPort, sender.socket.LocalPort());
  EXPECT_TRUE(f.reads[0].onMainThread);
  EXPECT_EQ(f.reads[1].text, QString::fromUtf8("m\u00e9 \r"));
}

TEST(UDPCommandServer, DropsDatagramsLongerThanTheLimit) {
  TCommandFixture f(5);
  ASSERT_TRUE(f.server.Bind(f.ip));
  TLoopbackSender sender(TestLoopback(6));
  ASSERT_TRUE(sender.Send(f.ip, UDP_COMMAND_PORT, QByteArray(UDP_COMMAND_MAX_DATAGRAM + 1, 'x')));
  ASSERT_TRUE(sender.Send(f.ip, UDP_COMMAND_PORT, QByteArray(60000, 'y')));
  ASSERT_TRUE(sender.Send(f.ip, UDP_COMMAND_PORT, QByteArray(UDP_COMMAND_MAX_DATAGRAM, 'z')));
  ASSERT_TRUE(ProcessUntil([&] { return !f.reads.empty(); }));
  ProcessFor(50);
  ASSERT_EQ(f.reads.size(), 1u);
  EXPECT_EQ(f.reads[0].text, QString(UDP_COMMAND_MAX_DATAGRAM, u'z'));
}

TEST(UDPCommandServer, BindFailuresReturnFalse) {
  const QString ip = TestLoopback(7);
  TLoopbackSender blocker(ip, UDP_COMMAND_PORT);
  ASSERT_TRUE(blocker.ok);
  for (const QString &address : {ip, FOREIGN_ADDRESS, QStringLiteral("localhost")}) {
    TUDPCommandServer server;
    EXPECT_FALSE(server.Bind(address)) << address.toStdString();
    EXPECT_FALSE(server.Active());
    EXPECT_EQ(server.BoundIP(), QString());
  }
}

TEST(UDPCommandServer, AllAdaptersAndRebinding) {
  TUDPCommandServer server;
  server.DefaultPort = 0;  // every adapter, on a free port, so that no other test is disturbed
  ASSERT_TRUE(server.Bind(QStringLiteral("0.0.0.0")));
  EXPECT_EQ(server.BoundIP(), QStringLiteral("0.0.0.0"));
  EXPECT_NE(server.BoundPort(), 0);

  // Binding again re-creates the socket on the fixed port instead of adding a second one.
  const QString ip = TestLoopback(8);
  server.DefaultPort = UDP_COMMAND_PORT;
  ASSERT_TRUE(server.Bind(ip));
  ASSERT_TRUE(server.Bind(ip));
  EXPECT_EQ(server.BoundIP(), ip);
  server.Close();
  EXPECT_EQ(server.BoundIP(), QString());
  TLoopbackSender other(ip, UDP_COMMAND_PORT);
  EXPECT_TRUE(other.ok) << "the port is free after Close";
}

TEST(UDPCommandServer, CloseDropsDatagramsNotYetDelivered) {
  TCommandFixture f(9);
  ASSERT_TRUE(f.server.Bind(f.ip));
  TLoopbackSender sender(TestLoopback(10));
  ASSERT_TRUE(sender.Send(f.ip, UDP_COMMAND_PORT, Text("mDMX:DB02:255")));
  // The listener queues it while the event loop does not run; Close comes first.
  ASSERT_TRUE(WaitWithoutEvents([&] { return f.server.PendingDeliveries() == 1; }));
  f.server.Close();
  ProcessFor(50);
  EXPECT_TRUE(f.reads.empty());
}

// The main window frees the command port when it closes the remote endpoints, which a command
// may cause; the deliveries still queued must then go nowhere.
TEST(UDPCommandServer, TheHandlerMayFreeTheServer) {
  const QString ip = TestLoopback(11);
  auto server = std::make_unique<TUDPCommandServer>();
  int calls = 0;
  server->SetOnRead([&](const QString &, const QString &, uint16_t) {
    ++calls;
    server.reset();
  });
  ASSERT_TRUE(server->Bind(ip));
  TLoopbackSender sender(TestLoopback(12));
  ASSERT_TRUE(sender.Send(ip, UDP_COMMAND_PORT, Text("mDMX:DB02:255")));
  ASSERT_TRUE(sender.Send(ip, UDP_COMMAND_PORT, Text("mDMX:DB03:255")));
  ASSERT_TRUE(WaitWithoutEvents([&] { return server->PendingDeliveries() == 2; }));  // both queued
  ASSERT_TRUE(ProcessUntil([&] { return calls > 0; }));
  ProcessFor(50);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(server, nullptr);
  TLoopbackSender other(ip, UDP_COMMAND_PORT);
  EXPECT_TRUE(other.ok) << "the port is free";
}

}  // namespace
