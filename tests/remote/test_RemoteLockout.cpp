// Desk-level cases of the remote endpoints under peers that try to lock everyone else out: the
// real main window with its OS2L server and web remote opened on loopback, hostile peers on
// other loopback addresses, and the program clock replaced by a fake one (the harness's clock
// seam) so that idle times and deadlines pass without waiting for them.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QHostAddress>
#include <QTcpSocket>
#include <memory>
#include <vector>

#include "common/DeskHarness.h"
#include "common/DeskRemotes.h"
#include "common/FakeProgramClock.h"
#include "mainwindow/frMain.h"
#include "remote/RemoteTestUtil.h"
#include "remote/classOS2L.h"
#include "remote/frWebServer.h"

namespace {

// A TCP peer from its own loopback address (the address it binds decides who it is).
std::unique_ptr<QTcpSocket> Peer(const QString &from, const QString &to, uint16_t port) {
  auto s = std::make_unique<QTcpSocket>();
  s->bind(QHostAddress(from), 0);
  s->connectToHost(to, port);
  return s;
}

bool Connected(const QTcpSocket &s) { return s.state() == QAbstractSocket::ConnectedState; }

// Sends a whole request from `from` and reads the whole answer (status line, head and body).
QByteArray Request(const QString &from, const QString &to, uint16_t port, const QByteArray &request) {
  auto s = Peer(from, to, port);
  if (!ProcessUntil([&] { return Connected(*s); }, 5000))
    return {};
  s->write(request);
  QByteArray answer;
  ProcessUntil([&] {
    answer += s->readAll();
    return s->state() == QAbstractSocket::UnconnectedState;
  }, 5000);
  return answer + s->readAll();
}

bool BlackoutDown(TfrmMain &main) {
  const auto *b = main.findChild<QAbstractButton *>(QStringLiteral("btBlackout"));
  return b && b->isChecked();
}

// An empty show on the desk with the fake program clock, and the remotes of `which` open on the
// first test loopback address: the set-up every lockout case starts from.
struct TLockoutDesk {
  TFakeProgramClock time;
  TDeskHarness desk;
  TfrmMain &main;
  TDeskRemotesOpen remotes;

  explicit TLockoutDesk(unsigned which)
      : main(openEmpty(desk)), remotes(main, TestLoopback(11), which) {}

private:
  static TfrmMain &openEmpty(TDeskHarness &d) {
    d.OpenShowXml(DeskShowXml({}));
    return d.Main();
  }
};

TEST(RemoteLockout, SixteenSilentOS2LPeersNeitherKeepTheSlotsNorShutOutTheDJProgram) {
  TLockoutDesk lockout(TDeskRemotesOpen::OS2L);
  TFakeProgramClock &time = lockout.time;
  TDeskHarness &desk = lockout.desk;
  TfrmMain &main = lockout.main;
  TDeskRemotesOpen &remotes = lockout.remotes;
  TOS2LServer &server = *main.OS2LServer;
  ASSERT_TRUE(server.Active());
  const uint16_t port = server.ServerPort();

  // Sixteen peers connect one second apart and never send an object.
  std::vector<std::unique_ptr<QTcpSocket>> silent;
  for (int i = 0; i < OS2L_MAX_CONNECTIONS; ++i) {
    silent.push_back(Peer(TestLoopback(12), remotes.ip, port));
    ASSERT_TRUE(ProcessUntil([&] { return server.ConnectionCount() == i + 1; })) << i;
    time.Advance(1000);
  }
  // The DJ program still gets in: the peer idle longest (the first) makes room.
  auto dj = Peer(TestLoopback(13), remotes.ip, port);
  ASSERT_TRUE(ProcessUntil([&] { return Connected(*dj); }));
  dj->write(R"({"evt":"btn","name":"blackout","state":"on"})");
  ASSERT_TRUE(ProcessUntil([&] {
    desk.ProcessEvents();
    return BlackoutDown(main);
  }));
  EXPECT_TRUE(ProcessUntil([&] { return silent[0]->state() == QAbstractSocket::UnconnectedState; }));
  EXPECT_EQ(server.ConnectionCount(), OS2L_MAX_CONNECTIONS);
  for (size_t i = 1; i < silent.size(); ++i)
    EXPECT_TRUE(Connected(*silent[i])) << i;

  // A minute on, every peer that completed no object is closed, also one that sent half of one;
  // the DJ program, whose last object is younger than the timeout, stays.
  time.Advance(OS2L_IDLE_TIMEOUT_MS - 20'000);
  dj->write(R"({"evt":"btn","name":"blackout","state":"off"})");
  silent[5]->write(R"({"evt":"btn","name":"blackout",)");
  ASSERT_TRUE(ProcessUntil([&] {
    desk.ProcessEvents();
    return !BlackoutDown(main);
  }));
  time.Advance(40'000);
  EXPECT_TRUE(ProcessUntil([&] { return server.ConnectionCount() == 1; }));
  // The server has let them go; each peer sees its close when its own socket's events come round,
  // which on a loaded machine can be some event-loop passes later.
  const auto allClosed = [&] {
    for (size_t i = 1; i < silent.size(); ++i)
      if (silent[i]->state() != QAbstractSocket::UnconnectedState)
        return false;
    return true;
  };
  EXPECT_TRUE(ProcessUntil(allClosed));
  for (size_t i = 1; i < silent.size(); ++i)
    EXPECT_EQ(silent[i]->state(), QAbstractSocket::UnconnectedState) << i;
  EXPECT_TRUE(Connected(*dj));
  dj->write(R"({"evt":"btn","name":"blackout","state":"on"})");
  EXPECT_TRUE(ProcessUntil([&] {
    desk.ProcessEvents();
    return BlackoutDown(main);
  }));
}

// Slow peers hold half-sent request heads; the program clock stands still, so neither the head
// deadline nor the request timeout frees a connection: only the per-peer limit and the room made
// for a new connection can let the normal request in.
TEST(RemoteLockout, FortySlowPeersDoNotKeepTheWebRemoteFromAnswering) {
  struct TCase {
    const char *name;
    int peerAddresses;  // the forty connections come from this many addresses
    int stillOpen;      // slow connections the server keeps
  };
  const TCase cases[] = {
      {"one peer, forty connections", 1, WEB_REMOTE_MAX_CONNECTIONS_PER_PEER},
      {"forty peers, one connection each", 40, WEB_REMOTE_MAX_CONNECTIONS - 1},
  };
  TLockoutDesk lockout(TDeskRemotesOpen::Web);
  TfrmMain &main = lockout.main;
  TDeskRemotesOpen &remotes = lockout.remotes;
  TwebServer &web = *main.webServer;
  const uint16_t port = web.ServerPort();
  const QByteArray key = web.AccessKey();
  const QByteArray blackoutQuery = "GET /services/main_is_blackout_on HTTP/1.1\r\nHost: " + remotes.ip.toLatin1() +
                                   "\r\nX-Veltrano-Key: " + key + "\r\n\r\n";
  const QStringList base = TestLoopback(0).split(u'.');
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::unique_ptr<QTcpSocket>> slow;
    for (int i = 0; i < 40; ++i) {
      // Slow peers on 127.a.(b+1).x, apart from the normal client's address.
      const QString from =
          QStringLiteral("127.%1.%2.%3").arg(base[1]).arg((base[2].toInt() + 1) & 0xFF).arg(10 + i % c.peerAddresses);
      slow.push_back(Peer(from, remotes.ip, port));
    }
    ASSERT_TRUE(ProcessUntil([&] {
      int settled = 0;
      for (const auto &s : slow)
        settled += s->state() == QAbstractSocket::ConnectedState || s->state() == QAbstractSocket::UnconnectedState;
      return settled == int(slow.size());
    }));
    for (const auto &s : slow)
      if (Connected(*s))
        s->write("GET / HTTP/1.1\r\nHost: ");
    ProcessFor(100);

    const QByteArray answer = Request(TestLoopback(14), remotes.ip, port, blackoutQuery);
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 200 OK\r\n")) << answer.left(80).toStdString();
    EXPECT_TRUE(answer.endsWith(R"({"data":[{"blackout": "false"}]})")) << answer.right(80).toStdString();
    int open = 0;
    for (const auto &s : slow)
      open += Connected(*s);
    EXPECT_EQ(open, c.stillOpen);
    slow.clear();
    ASSERT_TRUE(ProcessUntil([&] { return web.ConnectionCount() == 0; }));
  }
}

TEST(RemoteLockout, TheWebRemotesHeadDeadlineCountsFromTheFirstByteAndBareLineFeedsEndAHead) {
  TLockoutDesk lockout(TDeskRemotesOpen::Web);
  TFakeProgramClock &time = lockout.time;
  TfrmMain &main = lockout.main;
  TDeskRemotesOpen &remotes = lockout.remotes;
  TwebServer &web = *main.webServer;
  const uint16_t port = web.ServerPort();
  const QByteArray host = "Host: " + remotes.ip.toLatin1();

  // A head whose lines end in bare line feeds is answered at once.
  const QByteArray lf = Request(TestLoopback(12), remotes.ip, port,
                                "GET /services/main_is_blackout_on HTTP/1.1\n" + host + "\nX-Veltrano-Key: " +
                                    web.AccessKey() + "\n\n");
  EXPECT_TRUE(lf.endsWith(R"({"data":[{"blackout": "false"}]})")) << lf.toStdString();

  // A peer that sends a byte now and then never goes quiet for long, yet its head is late.
  auto dribbler = Peer(TestLoopback(12), remotes.ip, port);
  ASSERT_TRUE(ProcessUntil([&] { return Connected(*dribbler); }));
  QByteArray answer;
  const QByteArray head = "GET / HTTP/1.1\r\n" + host + "\r\n";
  const int64_t step = WEB_REMOTE_HEAD_DEADLINE_MS / 4;
  for (int i = 0; i < 4; ++i) {
    dribbler->write(head.mid(i, 1));
    ProcessFor(30);
    answer += dribbler->readAll();
    EXPECT_TRUE(answer.isEmpty()) << "answered after " << i << " steps";
    time.Advance(step);
  }
  ASSERT_TRUE(ProcessUntil([&] {
    answer += dribbler->readAll();
    return dribbler->state() == QAbstractSocket::UnconnectedState;
  }));
  answer += dribbler->readAll();
  EXPECT_TRUE(answer.startsWith("HTTP/1.1 408 Request Timeout\r\n")) << answer.toStdString();

  // A peer that sends nothing is closed at the request timeout.
  auto mute = Peer(TestLoopback(12), remotes.ip, port);
  ASSERT_TRUE(ProcessUntil([&] { return Connected(*mute); }));
  ProcessFor(30);
  time.Advance(WEB_REMOTE_REQUEST_TIMEOUT_MS);
  EXPECT_TRUE(ProcessUntil([&] { return mute->state() == QAbstractSocket::UnconnectedState; }));
}

}  // namespace
