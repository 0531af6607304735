// Desk-level cases of the remote endpoints under peers that try to lock everyone else out: the
// real main window with its OS2L server and web remote opened on loopback, hostile peers on
// other loopback addresses, and the program clock replaced by a fake one (the harness's clock
// seam) so that idle times and deadlines pass without waiting for them.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QHostAddress>
#include <QTcpSocket>
#include <algorithm>
#include <iostream>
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

// Another loopback address of this process, outside TestLoopback's: 127.a.(b+1).(10+i).
QString OtherLoopback(int i) {
  const QStringList base = TestLoopback(0).split(u'.');
  return QStringLiteral("127.%1.%2.%3").arg(base[1]).arg((base[2].toInt() + 1) & 0xFF).arg(10 + i);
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

  // Sixteen peers on two addresses (one address holds half the slots at most) connect one second
  // apart and never send an object.
  std::vector<std::unique_ptr<QTcpSocket>> silent;
  for (int i = 0; i < OS2L_MAX_CONNECTIONS; ++i) {
    silent.push_back(Peer(i % 2 ? TestLoopback(12) : OtherLoopback(0), remotes.ip, port));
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

// Peers that send what the desk does not act on (empty objects, garbage) keep no slot against a
// DJ program sending a beat every half second, however fast they reconnect; peers that send
// beats themselves keep theirs but close no connection that sends commands too. From one
// address the peers get at most half the slots.
TEST(RemoteLockout, ADJProgramSendingBeatsKeepsItsOS2LConnectionAgainstSixteenPeersReconnecting) {
  struct TCase {
    const char *name;
    QByteArray sends;
    int addresses;
  };
  const TCase cases[] = {
      {"empty objects from one address", "{}", 1},
      {"empty objects from eight addresses", "{}", 8},
      {"garbage from eight addresses", R"(xx}{"evt":"cmd"}{"bpm":1})", 8},
      {"beats from one address", R"({"evt":"beat","bpm":99})", 1},
      {"beats from eight addresses", R"({"evt":"beat","bpm":99})", 8},
  };
  TLockoutDesk lockout(TDeskRemotesOpen::OS2L);
  TFakeProgramClock &time = lockout.time;
  TOS2LServer &server = *lockout.main.OS2LServer;
  ASSERT_TRUE(server.Active());
  const uint16_t port = server.ServerPort();
  const QString &ip = lockout.remotes.ip;
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.name);
    auto dj = Peer(TestLoopback(13), ip, port);
    ASSERT_TRUE(ProcessUntil([&] { return Connected(*dj); }));
    dj->write(R"({"evt":"beat","bpm":128})");
    ProcessFor(20);
    std::vector<std::unique_ptr<QTcpSocket>> peers(OS2L_MAX_CONNECTIONS);
    int reconnects = 0, mostHeld = 0;
    // Thirty seconds of the program clock, in steps of a quarter second: the peers send twice
    // per DJ beat and reconnect at once when closed.
    for (int step = 0; step < 120; ++step) {
      for (size_t i = 0; i < peers.size(); ++i) {
        if (!peers[i] || peers[i]->state() == QAbstractSocket::UnconnectedState) {
          reconnects += peers[i] != nullptr;
          peers[i] = Peer(OtherLoopback(int(i) % c.addresses), ip, port);
        } else if (Connected(*peers[i])) {
          peers[i]->write(c.sends);
        }
      }
      if (step % 2 == 0)
        dj->write(R"({"evt":"beat","bpm":128})");
      ProcessFor(15);
      mostHeld = std::max(mostHeld, server.ConnectionCount() - 1);
      ASSERT_TRUE(Connected(*dj)) << "closed after " << step * 250 << " ms, peers reconnected " << reconnects
                                  << " times";
      time.Advance(250);
    }
    EXPECT_LE(server.ConnectionCount(), OS2L_MAX_CONNECTIONS);
    if (c.addresses == 1)
      EXPECT_LE(mostHeld, OS2L_MAX_CONNECTIONS_PER_ADDRESS);
    else
      EXPECT_GE(mostHeld, OS2L_MAX_CONNECTIONS - 2) << "the peers took the free slots";
    peers.clear();
    dj.reset();
    ASSERT_TRUE(ProcessUntil([&] { return server.ConnectionCount() == 0; }));
  }
}

// Slow peers hold half-sent request heads; the program clock stands still, so neither the head
// deadline nor the request timeout frees a connection: only the room made for a new connection
// can let the normal request in.
TEST(RemoteLockout, FortySlowPeersDoNotKeepTheWebRemoteFromAnswering) {
  struct TCase {
    const char *name;
    int peerAddresses;  // the forty connections come from this many addresses
    int stillOpen;      // slow connections the server keeps
  };
  const TCase cases[] = {
      {"one peer, forty connections", 1, WEB_REMOTE_MAX_CONNECTIONS - 1},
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

// The slowloris as it was met: half-sent heads reopened the moment they close, from the normal
// client's own address or spread over ten others, while the client asks thirty times. The
// program clock stands still, so no deadline helps: only the room a new connection finds does.
TEST(RemoteLockout, AWebClientIsAnsweredDuringASlowlorisFromItsOwnAddressOrFromTen) {
  struct TCase {
    const char *name;
    int heads;
    int addresses;  // 0: the client's own address
  };
  const TCase cases[] = {
      {"forty heads from the client's own address", 40, 0},
      {"eighty heads from ten addresses", 80, 10},
  };
  TLockoutDesk lockout(TDeskRemotesOpen::Web);
  TwebServer &web = *lockout.main.webServer;
  const QString &ip = lockout.remotes.ip;
  const uint16_t port = web.ServerPort();
  const QString client = TestLoopback(14);
  const QByteArray query = "GET /services/main_is_blackout_on HTTP/1.1\r\nHost: " + ip.toLatin1() +
                           "\r\nX-Veltrano-Key: " + web.AccessKey() + "\r\n\r\n";
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::unique_ptr<QTcpSocket>> slow(size_t(c.heads));
    int reopened = 0;
    const auto reopen = [&] {
      for (size_t i = 0; i < slow.size(); ++i)
        if (!slow[i] || slow[i]->state() == QAbstractSocket::UnconnectedState) {
          reopened += slow[i] != nullptr;
          slow[i] = Peer(c.addresses ? OtherLoopback(int(i) % c.addresses) : client, ip, port);
          slow[i]->write("GET / HTTP/1.1\r\nHost: ");  // sent once connected
        }
    };
    reopen();
    ProcessUntil([&] { return web.ConnectionCount() >= WEB_REMOTE_MAX_CONNECTIONS; });
    int answered = 0;
    for (int i = 0; i < 30; ++i) {
      auto s = Peer(client, ip, port);
      s->write(query);
      QByteArray answer;
      ProcessUntil([&] {
        reopen();
        answer += s->readAll();
        return s->state() == QAbstractSocket::UnconnectedState;
      }, 5000);
      answer += s->readAll();
      answered += answer.startsWith("HTTP/1.1 200 OK\r\n") && answer.endsWith(R"({"data":[{"blackout": "false"}]})");
    }
    EXPECT_GE(answered, 28) << "answered " << answered << " of 30; heads reopened " << reopened << " times";
    EXPECT_GT(reopened, 0) << "the slow heads were closed to make room";
    std::cout << "[ figures  ] " << c.name << ": " << answered << " of 30 answered, heads reopened " << reopened
              << " times\n";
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
