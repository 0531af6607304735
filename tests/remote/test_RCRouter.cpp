/*
 * Drives the complete link, with its client, router and list of remotes, through a fake relay.
 * Frames of a remote go in; posted messages, frames sent back and entries in the list come out.
 * TRouterRig brings the link online once, and FromRemote then delivers one frame and checks that
 * the client did not drop it. The list takes its time from a plain variable, so minutes of silence
 * need no waiting.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/MainMessages.h"
#include "platform/Random.h"
#include "remote/FakeCirrovaRelay.h"
#include "remote/RCCommandRouterUnit.h"
#include "remote/classRC.h"

namespace {

// Keeps the message number and lParam, which holds the button, and leaves wParam aside. It
// replaces the process-wide sink while it lives and restores the previous one at its end.
class TRouterMessageSink : public IMainMessageSink {
public:
  TRouterMessageSink() { FPrevious = SetMainMessageSink(this); }
  ~TRouterMessageSink() override { SetMainMessageSink(FPrevious); }
  void Post(int message, int64_t, int64_t lParam) override { Posted.emplace_back(message, lParam); }
  std::vector<std::pair<int, int64_t>> Posted;

private:
  IMainMessageSink *FPrevious = nullptr;
};

// The link with a panel of 40 button frames and the status frame, online at a fake relay.
struct TRouterRig {
  // The options are made while rc is being initialised and point to random and now, so both must
  // be declared before rc. The clock reads now at each call, which lets a test move the time
  // later.
  TRouterRig() : random(5), rc([this] {
      TRCOptions o;
      o.MachineFingerprint = 0x00ABCDEF;
      o.Random = &random;
      o.Client.FirstReconnectMs = 10;
      o.RemoteClock = [this] { return now; };
      return o;
    }()) {
    // Runs one further than the number of buttons: 40 button frames and, as the last element, the
    // status frame.
    for (int i = 0; i <= RC_PANEL_BUTTONS; ++i)
      frames.push_back(std::make_unique<TRCDataObject>());
    for (int i = 0; i < RC_PANEL_BUTTONS; ++i)
      LRCFillButton(frames[static_cast<size_t>(i)]->a, i, 0x0000FF, QStringLiteral("B%1").arg(i));
    LRCFillStatus(frames.back()->a, 0, QStringLiteral("show"));
    rc.SetFrames(&frames);
    rc.GenerateNewID();
    // Copied once an ID has been made, because FromRemote stamps its frames with these copies.
    // They do not follow a later change of the ID or password.
    id = rc.GetIdAsString().toLatin1();
    password = rc.GetPasswordMD5().toLatin1();
    rc.SetHost(relay.HostAndPort());
    rc.Open();
    // EXPECT and not ASSERT, since the latter returns from the function and cannot be used in a
    // constructor.
    EXPECT_TRUE(TFakeCirrovaRelay::WaitFor([&] { return relay.Connected() && rc.Client().IsConnected(); }, 3000));
    relay.Send(TFakeCirrovaRelay::Bytes(TFakeCirrovaRelay::Challenge(3, 3, 3, 3)));
    EXPECT_TRUE(TFakeCirrovaRelay::WaitFor([&] { return rc.GetOnline() && !relay.Received.isEmpty(); }, 3000));
    relay.Received.clear();
  }
  // A remote's frame through the relay; waits until the desk has taken it.
  void FromRemote(uint8_t command, int32_t remote, uint8_t button = 0) {
    const int64_t before = rc.Client().DroppedFrames();
    relay.Send(TFakeCirrovaRelay::Bytes(TFakeCirrovaRelay::RemoteFrame(command, id, remote, button, password)));
    // The desk answers some frames; others leave a trace only in the list or the messages.
    TFakeCirrovaRelay::WaitFor([] { return false; }, 60);
    // An unchanged count shows that the frame passed the checks of ID and password, so whatever a
    // test sees afterwards is the router's doing.
    EXPECT_EQ(rc.Client().DroppedFrames(), before);
  }
  std::vector<int32_t> Listed() const {
    std::vector<int32_t> ids;
    // RemoteList cannot be called on a const link; the cast is only for reading.
    for (const TRCRemote &r : const_cast<TRC &>(rc).RemoteList().Items())
      ids.push_back(r.RemoteId);
    return ids;
  }

  TFakeCirrovaRelay relay;
  TRandomGenerator random;
  int64_t now = 1000;
  TRC rc;
  TRCDataObjectList frames;
  QByteArray id, password;
};

TEST(RCRouter, PressesReleasesAndHellosBecomeMessagesAndListTheirRemote) {
  TRouterMessageSink sink;
  TRouterRig rig;
  struct TCase {
    uint8_t command;
    int32_t remote;
    uint8_t button;
    std::pair<int, int64_t> posted;
  };
  // Commands 2, 3 and 4 become the messages 1052, 1053 and 1054 with the button as lParam. The
  // rows also cover a negative remote number and the highest button, 39.
  const TCase cases[] = {{2, 7, 12, {1052, 12}}, {3, 7, 12, {1053, 12}}, {4, 8, 0, {1054, 0}}, {2, -5, 39, {1052, 39}}};
  for (const TCase &c : cases) {
    sink.Posted.clear();
    rig.FromRemote(c.command, c.remote, c.button);
    ASSERT_EQ(sink.Posted.size(), 1u) << int(c.command);
    EXPECT_EQ(sink.Posted[0], c.posted) << int(c.command);
  }
  // Four frames from three remotes: the release by remote 7 finds the entry its press made, and
  // the order is that of the first frame.
  EXPECT_EQ(rig.Listed(), (std::vector<int32_t>{7, 8, -5})) << "one entry per remote";
  // A second press refreshes the remote's time and keeps one entry.
  rig.now += 5000;
  rig.FromRemote(2, 7, 1);
  EXPECT_EQ(rig.Listed().size(), 3u);
  // Remote 7 keeps its place at the front, and its time moves from 1000 to 6000.
  EXPECT_EQ(rig.rc.RemoteList().Items()[0].LastHello, rig.now);
  EXPECT_TRUE(rig.relay.Frames().empty()) << "presses are not answered";
}

TEST(RCRouter, SendAllSendStatusByeKeepAliveAndUnknownCommands) {
  TRouterMessageSink sink;
  TRouterRig rig;
  rig.FromRemote(50, 300);
  // Waits for at least 41 frames; the exact number is asserted afterwards, so one too many is
  // noticed as well.
  ASSERT_TRUE(TFakeCirrovaRelay::WaitFor([&] { return rig.relay.Frames().size() >= 41; }, 3000));
  std::vector<TLRCObj> frames = rig.relay.Frames();
  ASSERT_EQ(frames.size(), 41u) << "40 button frames, then the status frame";
  for (size_t i = 0; i < frames.size(); ++i) {
    // The stored frames carry no remote number of their own choice: each copy sent must name the
    // remote that asked. 300 does not fit into one byte, so a cut number would show.
    EXPECT_EQ(LRCGetRemoteId(frames[i]), 300) << i;
    EXPECT_EQ(frames[i].Command, i < 40 ? 1 : 2) << i;
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(frames[i].MyId), 10), rig.id) << i;
    if (i < 40) {
      EXPECT_EQ(frames[i].Parameter[0], i);
    }
  }
  rig.relay.Received.clear();
  // Command 51 asks for the status frame alone, where 50 brought the whole panel; both put their
  // sender on the list.
  rig.FromRemote(51, 301);
  ASSERT_TRUE(TFakeCirrovaRelay::WaitFor([&] { return !rig.relay.Frames().empty(); }, 3000));
  EXPECT_EQ(rig.relay.Frames().size(), 1u);
  EXPECT_EQ(rig.relay.Frames()[0].Command, 2);
  EXPECT_EQ(LRCGetRemoteId(rig.relay.Frames()[0]), 301);
  EXPECT_EQ(rig.Listed(), (std::vector<int32_t>{300, 301}));

  rig.relay.Received.clear();
  rig.FromRemote(190, 302);
  ASSERT_TRUE(TFakeCirrovaRelay::WaitFor([&] { return !rig.relay.Frames().empty(); }, 3000));
  EXPECT_EQ(rig.relay.Frames()[0].Command, 190);
  EXPECT_EQ(rig.Listed(), (std::vector<int32_t>{300, 301})) << "a keep-alive does not list its sender";

  rig.FromRemote(52, 999);
  EXPECT_EQ(rig.Listed(), (std::vector<int32_t>{300, 301})) << "a bye of an unknown remote changes nothing";
  rig.FromRemote(52, 300);
  EXPECT_EQ(rig.Listed(), (std::vector<int32_t>{301}));
  rig.relay.Received.clear();
  sink.Posted.clear();
  // Includes the direct neighbours of known commands (5, 49, 53). FromRemote confirms that the
  // client let these frames through, so it is the router that ignores them, and remote 303 is not
  // listed either.
  for (uint8_t unknown : {0, 5, 49, 53, 100, 255})
    rig.FromRemote(unknown, 303);
  EXPECT_TRUE(rig.relay.Frames().empty());
  EXPECT_TRUE(sink.Posted.empty());
  EXPECT_EQ(rig.Listed(), (std::vector<int32_t>{301}));
}

TEST(RCRouter, PanelChangesGoToEveryListedRemote) {
  TRouterMessageSink sink;
  TRouterRig rig;
  // Two hellos are enough to put both remotes on the list, which decides who is told about
  // changes.
  rig.FromRemote(4, 11);
  rig.FromRemote(4, 12);
  rig.relay.Received.clear();
  rig.rc.ChangeStatus();
  ASSERT_TRUE(TFakeCirrovaRelay::WaitFor([&] { return rig.relay.Frames().size() >= 2; }, 3000));
  std::vector<TLRCObj> frames = rig.relay.Frames();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].Command, 2);
  EXPECT_EQ(LRCGetRemoteId(frames[0]), 11);
  EXPECT_EQ(LRCGetRemoteId(frames[1]), 12);
  rig.relay.Received.clear();
  rig.rc.ChangeAll();
  // Two remotes times 41 frames make 82.
  ASSERT_TRUE(TFakeCirrovaRelay::WaitFor([&] { return rig.relay.Frames().size() >= 82; }, 3000));
  EXPECT_EQ(rig.relay.Frames().size(), 82u);
}

TEST(RCRemoteList, SilentRemotesLeaveAndTheListIsBounded) {
  int64_t now = 0;
  TRCRemoteList list([&] { return now; });
  // Remote r is heard at (r - 1) * 1000, so the entries have different ages and the oldest one is
  // never in doubt.
  for (int32_t r = 1; r <= 64; ++r) {
    list.Hello(r);
    now += 1000;
  }
  EXPECT_EQ(list.Count(), 64);
  list.Hello(1);  // remote 1 is heard again: remote 2 is now the oldest
  // Remote 1 now has the time 64000 and remote 2 still 1000, so remote 2 has to make room.
  list.Hello(65);
  EXPECT_EQ(list.Count(), 64) << "the 65th remote replaces the oldest";
  std::vector<int32_t> ids;
  for (const TRCRemote &r : list.Items())
    ids.push_back(r.RemoteId);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 2), 0);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 1), 1);
  EXPECT_EQ(ids.back(), 65);

  TRCRemoteList silent([&] { return now; });
  silent.Hello(100);
  now += 5 * 60 * 1000;
  silent.Hello(200);
  // Remote 100 has now been silent for 600001 ms, one more than 10 minutes, and remote 200 for
  // 300001 ms.
  now += 5 * 60 * 1000 + 1;
  silent.DropSilent();
  ASSERT_EQ(silent.Count(), 1) << "silent for more than 10 minutes";
  EXPECT_EQ(silent.Items()[0].RemoteId, 200);
  // A bye from a remote that is not listed must leave the others alone.
  silent.Bye(4711);
  EXPECT_EQ(silent.Count(), 1);
}

TEST(RCRouter, ANewPasswordReplacesTheDefault) {
  TRouterRig rig;
  EXPECT_TRUE(rig.rc.UsesDefaultPassword());
  rig.rc.SetPasswordMD5(QStringLiteral("5f933566e6a228758725650790720349"));
  EXPECT_FALSE(rig.rc.UsesDefaultPassword());
  // The old password no longer opens the desk.
  TRouterMessageSink sink;
  // rig.password was copied when the rig was built, so it still holds the old default.
  rig.relay.Send(TFakeCirrovaRelay::Bytes(TFakeCirrovaRelay::RemoteFrame(2, rig.id, 1, 1, rig.password)));
  TFakeCirrovaRelay::WaitFor([] { return false; }, 100);
  EXPECT_TRUE(sink.Posted.empty());
  // The same press with the new password gets through, which shows that the silence before was due
  // to the password and not to a lost connection.
  rig.relay.Send(TFakeCirrovaRelay::Bytes(
      TFakeCirrovaRelay::RemoteFrame(2, rig.id, 1, 1, QByteArrayLiteral("5f933566e6a228758725650790720349"))));
  EXPECT_TRUE(TFakeCirrovaRelay::WaitFor([&] { return !sink.Posted.empty(); }, 3000));
}

}  // namespace
