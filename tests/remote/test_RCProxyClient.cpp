/*
 * Runs the proxy client against a fake relay, from the first connection attempt to a frame handed
 * to the router. The order is SetHost, Open, connect, receive a challenge, answer it and be
 * online; later frames must carry the desk's ID, and a press also its password, before the router
 * posts a message that the recording sink catches. The tests spend their waiting in WaitFor and
 * rely on timers and sockets moving on meanwhile. Time limits come from ScaledClientOptions, so
 * the waits in the tests are tied to those numbers.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <vector>

#include "platform/MainMessages.h"
#include "remote/FakeCirrovaRelay.h"
#include "remote/RCCommandRouterUnit.h"
#include "remote/RCProxyClientUnit.h"

namespace {

// TRelayClientRig copies RC_MYID_SIZE and RC_DATA_SIZE bytes out of these two with memcpy, so
// neither may be made shorter than that.
const QByteArray kRelayDeskId = QByteArrayLiteral("vabcdefghk");
const QByteArray kRelayPassword = QByteArrayLiteral("wexo0000000000000000000000000000");

// The client's timings scaled down: 1 s -> 60 ms, 20 s -> 500 ms, 10 s -> 100 ms.
TRCProxyClientOptions ScaledClientOptions() {
  // The values have to stay well apart: 60 and 500 let a test tell the first interval from the
  // later ones, and 250 of silence is longer than two checks 100 apart but much shorter than the
  // time the traffic test runs.
  TRCProxyClientOptions o;
  o.FirstReconnectMs = 60;
  o.ReconnectMs = 500;
  o.TimeoutCheckMs = 100;
  o.SilenceMs = 250;
  return o;
}

struct TPostedMessage {
  int message;
  int64_t wParam, lParam;
};
// Takes the place of the process-wide message sink for as long as it lives and then puts the
// previous one back. Two of these must therefore end in the reverse order of their creation.
class TRecordingMessageSink : public IMainMessageSink {
public:
  TRecordingMessageSink() { FPrevious = SetMainMessageSink(this); }
  ~TRecordingMessageSink() override { SetMainMessageSink(FPrevious); }
  void Post(int message, int64_t wParam, int64_t lParam) override { Posted.push_back({message, wParam, lParam}); }
  std::vector<TPostedMessage> Posted;

private:
  IMainMessageSink *FPrevious = nullptr;
};

// A client with its router and list, its ID and password set as the link sets them.
struct TRelayClientRig {
  explicit TRelayClientRig(const TRCProxyClientOptions &options = ScaledClientOptions())
      : client(options), router(&client, &remotes) {
    std::memcpy(client.ID.data(), kRelayDeskId.constData(), RC_MYID_SIZE);
    std::memcpy(client.Password.data(), kRelayPassword.constData(), RC_DATA_SIZE);
    // Client and router need each other: the router gets the client's address when it is built,
    // and the client learns of the router only here.
    client.SetCommandRouterUnit(&router);
    // Each event stores the online flag as it is at that moment, so a test can look at the
    // sequence and not just at the final state.
    client.SetOnChangeStatus([this] { statuses.push_back(client.GetOnline()); });
  }
  // Connected to the relay and past its challenge.
  void Online(TFakeCirrovaRelay &relay) {
    // An ASSERT that fails in here leaves only this function; the calling test runs on and reports
    // its own failures too.
    client.SetHost(relay.HostAndPort());
    client.Open();
    ASSERT_TRUE(TFakeCirrovaRelay::WaitFor([&] { return relay.Connected() && client.IsConnected(); }, 3000));
    relay.Send(TFakeCirrovaRelay::Bytes(TFakeCirrovaRelay::Challenge(1, 2, 3, 4)));
    ASSERT_TRUE(TFakeCirrovaRelay::WaitFor([&] { return client.GetOnline(); }, 3000));
    // The answer to the challenge must have arrived before the list is cleared. Otherwise it could
    // come in later and be counted among the frames of the test itself.
    ASSERT_TRUE(TFakeCirrovaRelay::WaitFor([&] { return relay.Frames().size() == 1; }, 3000));
    relay.Received.clear();
  }
  // The router is built from pointers to the client and the list, so both are declared before it.
  TRCProxyClientUnit client;
  TRCRemoteList remotes;
  TRCCommandRouterUnit router;
  std::vector<bool> statuses;
};

TEST(RCProxyClient, FirstAttemptAfterOneSecondThenEveryTwenty) {
  TFakeCirrovaRelay relay;
  // Taken before Refuse, so the client gets a complete address at which nobody accepts.
  const QString address = relay.HostAndPort();
  relay.Refuse();  // the relay is unreachable: every attempt fails at once
  TRelayClientRig rig;
  rig.client.SetHost(address);
  QElapsedTimer clock;
  clock.start();
  rig.client.Open();
  EXPECT_TRUE(rig.client.IsOpen());
  std::vector<qint64> attempts;
  // Notes the time when the attempt counter passes the number of times already stored. The result
  // of the wait is not used, as the count is asserted right after it.
  TFakeCirrovaRelay::WaitFor(
      [&] {
        if (rig.client.ConnectAttempts() > static_cast<int>(attempts.size()))
          attempts.push_back(clock.elapsed());
        return attempts.size() >= 3;
      },
      5000);
  ASSERT_EQ(attempts.size(), 3u);
  // Qt's timers never fire early by more than their coarse slack (5 %).
  EXPECT_GE(attempts[0], 55) << "the first attempt waits the short interval";
  // Still below the long interval of 500, so an attempt that had waited for that one would fail
  // here.
  EXPECT_LT(attempts[0], 480) << "the first attempt does not wait the long interval";
  // 500 less 5 % is 475, so 470 leaves a little room; in the same way 60 less 5 % is 57, and the
  // first bound is 55.
  EXPECT_GE(attempts[1] - attempts[0], 470) << "later attempts wait the long interval";
  EXPECT_GE(attempts[2] - attempts[1], 470);
  EXPECT_FALSE(rig.client.GetOnline());
}

TEST(RCProxyClient, AnswersTheChallengeThenChecksIDAndPassword) {
  TFakeCirrovaRelay relay;
  TRecordingMessageSink sink;
  TRelayClientRig rig;
  rig.client.SetHost(relay.HostAndPort());
  rig.client.Open();
  ASSERT_TRUE(TFakeCirrovaRelay::WaitFor([&] { return relay.Connected() && rig.client.IsConnected(); }, 3000));
  EXPECT_FALSE(rig.client.GetOnline()) << "connected but not yet answered";
  // Any first frame is the challenge, whatever its ID and data.
  const TLRCObj challenge = TFakeCirrovaRelay::Challenge(17, 0, 128, 255);
  relay.Send(TFakeCirrovaRelay::Bytes(challenge));
  ASSERT_TRUE(TFakeCirrovaRelay::WaitFor([&] { return !relay.Frames().empty(); }, 3000));
  const TLRCObj answer = relay.Frames().front();
  EXPECT_TRUE(TFakeCirrovaRelay::AnswerIsRight(challenge, answer));
  EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(answer.MyId), 10), kRelayDeskId) << "stamped with the desk's ID";
  EXPECT_TRUE(rig.client.GetOnline());
  // Only the last event is checked: earlier ones may have been told while the client was not yet
  // online.
  ASSERT_FALSE(rig.statuses.empty());
  EXPECT_TRUE(rig.statuses.back());
  relay.Received.clear();

  const QByteArray wrongPassword = QByteArrayLiteral("00000000000000000000000000000000");
  struct TCase {
    TLRCObj frame;
    bool routed;
    const char *why;
  };
  // The last number but one in each row is the button. They differ (1, 2, 3), so the message that
  // arrives shows which of the frames got through.
  const TCase cases[] = {
      {TFakeCirrovaRelay::RemoteFrame(2, QByteArrayLiteral("xxxxxxxxxx"), 5, 1, kRelayPassword), false,
       "another desk's ID"},
      {TFakeCirrovaRelay::RemoteFrame(2, kRelayDeskId, 5, 2, wrongPassword), false, "a press with a wrong password"},
      {TFakeCirrovaRelay::RemoteFrame(2, kRelayDeskId, 5, 3, kRelayPassword), true, "a press with the password"},
  };
  for (const TCase &c : cases) {
    sink.Posted.clear();
    relay.Send(TFakeCirrovaRelay::Bytes(c.frame));
    // A press that should arrive ends the wait at once. That nothing arrives can only be seen by
    // letting time pass, so the refused rows use up their whole 150 ms.
    TFakeCirrovaRelay::WaitFor([&] { return !sink.Posted.empty(); }, c.routed ? 3000 : 150);
    EXPECT_EQ(sink.Posted.size(), c.routed ? 1u : 0u) << c.why;
    if (c.routed && !sink.Posted.empty()) {
      EXPECT_EQ(sink.Posted[0].message, 1052);
      EXPECT_EQ(sink.Posted[0].lParam, 3);
    }
  }
  // The foreign ID and the wrong password each count as one dropped frame; the accepted press does
  // not count.
  EXPECT_EQ(rig.client.DroppedFrames(), 2);
  // A keep-alive needs no password and is answered with 190 and data byte 0 = 0.
  relay.Send(TFakeCirrovaRelay::Bytes(TFakeCirrovaRelay::RemoteFrame(190, kRelayDeskId, 9, 0, wrongPassword)));
  ASSERT_TRUE(TFakeCirrovaRelay::WaitFor([&] { return !relay.Frames().empty(); }, 3000));
  EXPECT_EQ(relay.Frames().front().Command, 190);
  EXPECT_EQ(relay.Frames().front().Data[0], 0);
  // The press came from remote 5. The keep-alive of remote 9 was answered but adds no entry.
  EXPECT_EQ(rig.remotes.Count(), 1) << "only the press listed its remote";
}

TEST(RCProxyClient, ResynchronisesOnTheByteStream) {
  TRecordingMessageSink sink;
  const QByteArray press =
      TFakeCirrovaRelay::Bytes(TFakeCirrovaRelay::RemoteFrame(2, kRelayDeskId, 7, 12, kRelayPassword));
  const QByteArray challenge = TFakeCirrovaRelay::Bytes(TFakeCirrovaRelay::Challenge(1, 1, 1, 1));
  QByteArray badEnd = press;
  // The start markers stay right, so the fault shows only at the last byte. All 55 bytes are then
  // given up one after another until the good frame behind them fits.
  badEnd[54] = 'e';
  struct TCase {
    std::vector<QByteArray> reads;  // what arrives, read by read
    size_t pressesAfterLastRead;
    size_t pressesBeforeLastRead;
    int64_t skipped;
    const char *why;
  };
  // The two counts stand in the order after, before. 'K' is 0x4B, the first start marker, so each
  // byte of the flood looks like a possible beginning; and as 5000 bytes exceed the ring, the
  // client has to search while it is still filling, or the press at the end would find no room.
  const TCase cases[] = {
      {{QByteArray("\x01\x02\x03", 3) + press}, 1, 0, 3, "three garbage bytes before a frame"},
      {{press.left(30), press.mid(30)}, 1, 0, 0, "a frame split 30 + 25"},
      {{press + press + press}, 3, 0, 0, "three frames in one read"},
      {{badEnd + press}, 1, 0, 55, "a frame with a wrong end marker"},
      {{QByteArray(5000, 'K') + press}, 1, 0, 5000, "a flood of garbage larger than the ring"},
      {{press.left(54)}, 0, 0, 0, "a short frame waits"},
  };
  for (const TCase &c : cases) {
    TRelayClientRig rig;
    // Bytes go straight into the client without a socket, which could join or split them, so the
    // reads are cut exactly as the table says. The challenge must come first, because the client
    // would otherwise take the first press for it.
    rig.client.TakeBytes(std::span(reinterpret_cast<const uint8_t *>(challenge.constData()), PACKET_SIZE));
    ASSERT_TRUE(rig.client.GetOnline()) << c.why;
    sink.Posted.clear();
    for (size_t r = 0; r < c.reads.size(); ++r) {
      // Matters for the split frame: after its first 30 bytes nothing may have been posted yet.
      if (r + 1 == c.reads.size()) {
        EXPECT_EQ(sink.Posted.size(), c.pressesBeforeLastRead) << c.why;
      }
      const QByteArray &read = c.reads[r];
      rig.client.TakeBytes(std::span(reinterpret_cast<const uint8_t *>(read.constData()), size_t(read.size())));
    }
    EXPECT_EQ(sink.Posted.size(), c.pressesAfterLastRead) << c.why;
    // The 54 bytes of the last row are neither skipped nor routed: they may still become a frame
    // when one more byte arrives.
    EXPECT_EQ(rig.client.SkippedBytes(), c.skipped) << c.why;
    for (const TPostedMessage &m : sink.Posted)
      EXPECT_EQ(m.lParam, 12) << c.why;
  }
}

TEST(RCProxyClient, ASilentRelayIsDroppedAndReconnected) {
  TFakeCirrovaRelay relay;
  TRelayClientRig rig;
  // Nothing is sent after this. With a limit of 250 ms and a check every 100 ms, the silence
  // should be noticed after roughly 350 ms at the latest.
  rig.Online(relay);
  ASSERT_EQ(relay.Connections, 1);
  // Silence: the next time-out tick drops the connection and the client goes offline.
  ASSERT_TRUE(TFakeCirrovaRelay::WaitFor([&] { return !rig.client.GetOnline(); }, 3000));
  // Has to be read directly after the wait, since the reconnect soon makes it true again.
  EXPECT_FALSE(rig.client.IsConnected());
  // The reconnect timer brings it back.
  ASSERT_TRUE(TFakeCirrovaRelay::WaitFor([&] { return relay.Connections == 2 && rig.client.IsConnected(); }, 3000));
  EXPECT_FALSE(rig.client.GetOnline()) << "a new connection waits for a new challenge";
}

TEST(RCProxyClient, TrafficKeepsTheConnection) {
  TFakeCirrovaRelay relay;
  TRelayClientRig rig;
  rig.Online(relay);
  const QByteArray keepAlive =
      TFakeCirrovaRelay::Bytes(TFakeCirrovaRelay::RemoteFrame(190, kRelayDeskId, 0, 0, QByteArray()));
  QElapsedTimer t;
  t.start();
  // 800 ms is more than three times the silence limit, so a client that did not count these frames
  // as a sign of life would have dropped the connection by now.
  while (t.elapsed() < 800) {
    relay.Send(keepAlive);
    // A condition that is never true turns WaitFor into a pause of 50 ms during which the client
    // keeps working.
    TFakeCirrovaRelay::WaitFor([] { return false; }, 50);
  }
  EXPECT_TRUE(rig.client.GetOnline()) << "frames every 50 ms are not silence";
  EXPECT_EQ(relay.Connections, 1);
}

TEST(RCProxyClient, CloseWhileConnectingStopsEverything) {
  TFakeCirrovaRelay relay;
  TRelayClientRig rig;
  rig.client.SetHost(relay.HostAndPort());
  rig.client.Open();
  ASSERT_TRUE(TFakeCirrovaRelay::WaitFor([&] { return rig.client.ConnectAttempts() >= 1; }, 3000));
  rig.client.Close();
  EXPECT_FALSE(rig.client.IsOpen()) << "the reconnect timer stopped";
  EXPECT_FALSE(rig.client.IsConnecting());
  EXPECT_FALSE(rig.client.IsConnected());
  EXPECT_FALSE(rig.client.GetOnline());
  // Longer than the long interval of 500 ms, so a reconnect timer still running after Close would
  // have made a second attempt.
  TFakeCirrovaRelay::WaitFor([] { return false; }, 700);
  EXPECT_EQ(rig.client.ConnectAttempts(), 1) << "no attempt after Close";
  TRCDataObject frame;
  EXPECT_FALSE(rig.client.SendRCDataObjectToProxy(frame)) << "a send while closed is dropped, not queued";
}

TEST(RCProxyClient, WithoutARelayAddressTheLinkStaysClosed) {
  TRelayClientRig rig;
  rig.client.SetHost(QString());
  rig.client.Open();
  EXPECT_FALSE(rig.client.IsOpen());
  struct TCase {
    const char *text;
    const char *host;
    quint16 port;
  };
  // A missing or impossible port falls back to 12110 and the host is kept, as with 99999, which is
  // above 65535. "::1" has colons but no brackets, so it is read as a whole address without a
  // port.
  for (const TCase &c : {TCase{"relay.example:4000", "relay.example", 4000}, TCase{"relay.example", "relay.example", 12110},
                         TCase{"[::1]:5000", "::1", 5000}, TCase{"::1", "::1", 12110},
                         TCase{"relay.example:99999", "relay.example", 12110}}) {
    rig.client.SetHost(QLatin1String(c.text));
    EXPECT_EQ(rig.client.Host(), QLatin1String(c.host)) << c.text;
    EXPECT_EQ(rig.client.Port(), c.port) << c.text;
  }
}

TEST(RCProxyClient, RelayAddressesAreCheckedAsTheOptionsCheckThem) {
  struct TCase {
    QString text;
    TRelayAddressCheck check;
    const char *host;
    quint16 port;
  };
  // Blanks around the text are cut off, blanks inside it are refused. A port must lie in 1 to
  // 65535, and an IPv6 address needs brackets to carry one. The two long rows exceed the limits
  // for host names: 63 characters for one label (here 64) and 253 for the whole name (here 300).
  const TCase cases[] = {
      {QString(), TRelayAddressCheck::Empty, "", 12110},
      {QStringLiteral("   "), TRelayAddressCheck::Empty, "", 12110},
      {QStringLiteral("relay.example"), TRelayAddressCheck::Ok, "relay.example", 12110},
      {QStringLiteral(" relay.example:4000 "), TRelayAddressCheck::Ok, "relay.example", 4000},
      {QStringLiteral("127.0.0.1:1"), TRelayAddressCheck::Ok, "127.0.0.1", 1},
      {QStringLiteral("relay.example:65535"), TRelayAddressCheck::Ok, "relay.example", 65535},
      {QStringLiteral("[::1]:12110"), TRelayAddressCheck::Ok, "::1", 12110},
      {QStringLiteral("[::1]"), TRelayAddressCheck::Ok, "::1", 12110},
      {QStringLiteral("fe80::1"), TRelayAddressCheck::Ok, "fe80::1", 12110},
      {QStringLiteral("relé.example"), TRelayAddressCheck::Ok, "relé.example", 12110},
      {QStringLiteral("relay.example:0"), TRelayAddressCheck::BadPort, "relay.example", 12110},
      {QStringLiteral("relay.example:65536"), TRelayAddressCheck::BadPort, "relay.example", 12110},
      {QStringLiteral("relay.example:"), TRelayAddressCheck::BadPort, "relay.example", 12110},
      {QStringLiteral("relay.example:port"), TRelayAddressCheck::BadPort, "relay.example", 12110},
      {QStringLiteral("[::1]:0"), TRelayAddressCheck::BadPort, "::1", 12110},
      {QStringLiteral("host:12110:extra"), TRelayAddressCheck::BadHost, "", 12110},
      {QStringLiteral("[::1"), TRelayAddressCheck::BadHost, "", 12110},
      {QStringLiteral("[::1]x"), TRelayAddressCheck::BadHost, "", 12110},
      {QStringLiteral("[relay.example]:1"), TRelayAddressCheck::BadHost, "", 12110},
      {QStringLiteral(":12110"), TRelayAddressCheck::BadHost, "", 12110},
      {QStringLiteral("two words"), TRelayAddressCheck::BadHost, "", 12110},
      {QStringLiteral("relay..example"), TRelayAddressCheck::BadHost, "", 12110},
      {QStringLiteral("-relay.example"), TRelayAddressCheck::BadHost, "", 12110},
      {QStringLiteral("a/b"), TRelayAddressCheck::BadHost, "", 12110},
      {QString(300, u'a'), TRelayAddressCheck::BadHost, "", 12110},
      {QStringLiteral("a").repeated(64) + QStringLiteral(".example"), TRelayAddressCheck::BadHost, "", 12110},
  };
  for (const TCase &c : cases) {
    // Names the row in a failure message, cut to 40 characters because one row is 300 letters
    // long.
    SCOPED_TRACE(c.text.left(40).toStdString());
    TRelayAddress address;
    EXPECT_EQ(ParseRelayAddress(c.text, address), c.check);
    // For refused texts only the verdict is compared; the host and port columns count just for the
    // Ok rows.
    if (c.check == TRelayAddressCheck::Ok) {
      // The expected text is a byte string and one host contains an é, so it has to be read as
      // UTF-8.
      EXPECT_EQ(address.Host, QString::fromUtf8(c.host));
      EXPECT_EQ(address.Port, c.port);
    }
  }
  // The link takes what the options take; an address that is none leaves it without one.
  TRelayClientRig rig;
  rig.client.SetHost(QStringLiteral("host:12110:extra"));
  // Unlike a bad port, which keeps the host and uses the default, a bad host leaves the link with
  // no address at all.
  EXPECT_FALSE(rig.client.HasHost());
  EXPECT_EQ(rig.client.State(), TRCLinkState::NoAddress);
}

TEST(RCProxyClient, TheLinkSaysWhyItIsOffline) {
  TRelayClientRig rig;
  EXPECT_EQ(rig.client.State(), TRCLinkState::NoAddress);

  // A name that cannot be resolved (".invalid" never is).
  rig.client.SetHost(QStringLiteral("relay.invalid"));
  // An address alone does not start anything: the state goes from NoAddress to SwitchedOff, and
  // only Open leads on to Connecting.
  EXPECT_EQ(rig.client.State(), TRCLinkState::SwitchedOff);
  rig.client.Open();
  EXPECT_EQ(rig.client.State(), TRCLinkState::Connecting);
  ASSERT_TRUE(TFakeCirrovaRelay::WaitFor([&] { return rig.client.State() == TRCLinkState::NotFound; }, 5000));
  EXPECT_FALSE(rig.client.ErrorText().isEmpty());
  rig.client.Close();
  // Closing replaces the reason of the failure; NotFound does not outlive the link that ran into
  // it.
  EXPECT_EQ(rig.client.State(), TRCLinkState::SwitchedOff);

  // A relay that refuses the connection.
  {
    TFakeCirrovaRelay refusing;
    const QString address = refusing.HostAndPort();
    refusing.Refuse();
    rig.client.SetHost(address);
    rig.client.Open();
    ASSERT_TRUE(TFakeCirrovaRelay::WaitFor([&] { return rig.client.State() == TRCLinkState::Unreachable; }, 5000));
    EXPECT_FALSE(rig.client.ErrorText().isEmpty());
    rig.client.Close();
  }

  // Connected: waiting for the challenge, then online; a drop makes it unreachable again.
  TFakeCirrovaRelay relay;
  rig.client.SetHost(relay.HostAndPort());
  rig.client.Open();
  ASSERT_TRUE(TFakeCirrovaRelay::WaitFor([&] { return rig.client.State() == TRCLinkState::WaitingChallenge; }, 3000));
  relay.Send(TFakeCirrovaRelay::Bytes(TFakeCirrovaRelay::Challenge(1, 2, 3, 4)));
  ASSERT_TRUE(TFakeCirrovaRelay::WaitFor([&] { return rig.client.State() == TRCLinkState::Online; }, 3000));
  EXPECT_TRUE(rig.client.GetOnline());
  // The reconnect comes soon after a drop: the states are read as the status event tells them.
  std::vector<TRCLinkState> told;
  // Replaces the handler the rig installed, and does so only once the link is online, so the first
  // state in the list belongs to the drop.
  rig.client.SetOnChangeStatus([&] { told.push_back(rig.client.State()); });
  relay.DropPeer();
  ASSERT_TRUE(TFakeCirrovaRelay::WaitFor([&] { return !told.empty(); }, 3000));
  // The state must already be right when the event is told. Polling for it could miss it, because
  // the next attempt changes it again.
  EXPECT_EQ(told.front(), TRCLinkState::Unreachable);
  EXPECT_FALSE(rig.client.GetOnline());
  rig.client.Close();
  EXPECT_EQ(rig.client.State(), TRCLinkState::SwitchedOff);
  // Taking the address away from a closed link leads back to the state the test began with.
  rig.client.SetHost(QString());
  EXPECT_EQ(rig.client.State(), TRCLinkState::NoAddress);
}

}  // namespace
