// An edited interface list put in force beside the output: what is connected before the hold,
// what the hold exchanges, which running interfaces stay, and when the pool's sockets are closed.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "NetTestUtil.h"
#include "interfaces/ArtNetInput.h"
#include "interfaces/ArtNetPublic.h"
#include "interfaces/InterfacesChange.h"
#include "interfaces/InterfacesInfo.h"
#include "model/DMXPublic.h"

// The file's helpers have a namespace of their own: the folder's test files are compiled in
// batches, where another file's names would meet them.
namespace interfaces_change {

// Three outputs (Art-Net universes 0..2 to 10.0.0.1) and an input, connected as at start.
void RunningRig(TInterfacesInfo &list) {
  for (int u = 0; u < 3; ++u)
    list.AddArtNetServerWithUniverse(QStringLiteral("10.0.0.5"), QStringLiteral("10.0.0.1"), u, false, QString());
  list.AddArtNetNode(QStringLiteral("10.0.0.5"), 0, QStringLiteral("input"));
  list.ConnectAllInterfaces();
}

QStringList Settings(const TInterfacesInfo &list) {
  QStringList lines{list.SimpleMode() ? QStringLiteral("simple ") + list.SimpleIP() : QStringLiteral("advanced")};
  for (int i = 0; i < list.Count(); ++i)
    lines << list[i].AsTextForEdit() + (list[i].HalfSpeed() ? QStringLiteral(" half") : QStringLiteral(" full"));
  return lines;
}

std::set<const TInterfaceBase *> Runtime(const TInterfacesInfo &list) {
  std::set<const TInterfaceBase *> runtime;
  for (int i = 0; i < list.Count(); ++i)
    if (list[i].ExternalInterface)
      runtime.insert(list[i].ExternalInterface.get());
  return runtime;
}

// The Port-Addresses one output cycle sends.
std::multiset<int> SentUniverses(TFakeUDPFactory &pool, TInterfacesInfo &list) {
  pool.sent.clear();
  auto out = std::make_unique<TDMXArrayExt>();
  out->fill(0);
  list.ProcessExternalInterfaces(*out);
  std::multiset<int> universes;
  for (const auto &d : pool.sent)
    if (const auto dmx = ParseArtDmx(d.bytes))
      universes.insert(dmx->PortAddress);
  return universes;
}

struct TChangeCase {
  const char *what;
  std::function<void(TInterfacesInfo &)> edit;
  bool reconnectAll;
  bool closesSockets;
  int connected, kept;
  std::multiset<int> sends;  // the Port-Addresses a cycle sends afterwards
};

TEST(InterfacesChange, OnlyWhatChangedIsConnectedAndTheSocketsCloseOnlyForTheInputs) {
  const TChangeCase cases[] = {
      {"an output's Art-Net universe", [](TInterfacesInfo &l) { l[0].SetUniverseArtNet(9); }, false, false, 1, 3,
       {1, 2, 9}},
      {"a note and a speed", [](TInterfacesInfo &l) {
         l[1].SetNotes(QStringLiteral("front"));
         l[1].SetHalfSpeed(true);
       },
       false, false, 0, 4, {0, 1, 2}},  // a half-speed output sends on the first cycle
      {"an output added",
       [](TInterfacesInfo &l) {
         l.AddArtNetServerWithUniverse(QStringLiteral("10.0.0.6"), QStringLiteral("10.0.0.1"), 3, false, QString());
       },
       false, false, 1, 4, {0, 1, 2, 3}},
      {"an output removed", [](TInterfacesInfo &l) { l.Delete(2); }, false, false, 0, 3, {0, 1}},
      {"the input removed", [](TInterfacesInfo &l) { l.Delete(3); }, false, true, 3, 0, {0, 1, 2}},
      {"an input added", [](TInterfacesInfo &l) { l.AddArtNetNode(QStringLiteral("10.0.0.5"), 1, QString()); }, false,
       true, 5, 0, {0, 1, 2}},
      {"nothing, everything reconnected", [](TInterfacesInfo &) {}, true, true, 4, 0, {0, 1, 2}},
  };
  for (const TChangeCase &c : cases) {
    SCOPED_TRACE(c.what);
    TFakeUDPFactory pool;
    TInterfacesInfo live(pool);
    RunningRig(live);
    const std::set<const TInterfaceBase *> before = Runtime(live);
    TInterfacesInfo wanted(pool);
    wanted.CopySettingsFrom(live);
    EXPECT_TRUE(Runtime(wanted).empty()) << "a copy connects nothing";
    c.edit(wanted);
    const QStringList wantedSettings = Settings(wanted);
    {
      TInterfacesChange change(live, wanted, c.reconnectAll);
      EXPECT_EQ(change.ClosesSockets(), c.closesSockets);
      const size_t connectsBefore = pool.connects.size();
      change.Prepare();
      // Beside the output: the list in force is untouched, only new outputs were connected.
      EXPECT_EQ(Runtime(live), before);
      if (c.closesSockets) {
        EXPECT_EQ(pool.connects.size(), connectsBefore) << "the entries connect once the sockets are closed";
      }
      int closed = 0;
      change.Exchange([&] { ++closed; });
      EXPECT_EQ(closed, c.closesSockets ? 1 : 0);
      EXPECT_EQ(change.Connected(), c.connected);
      EXPECT_EQ(change.Kept(), c.kept);
    }
    EXPECT_EQ(Settings(live), wantedSettings);
    const std::set<const TInterfaceBase *> after = Runtime(live);
    EXPECT_EQ(static_cast<int>(after.size()), live.Count()) << "every entry runs";
    // (With the sockets closed the old interfaces are freed before the new are made, which may
    // take their addresses: there the change's own count says that none stayed.)
    if (!c.closesSockets) {
      int stayed = 0;
      for (const TInterfaceBase *r : after)
        stayed += before.count(r) ? 1 : 0;
      EXPECT_EQ(stayed, c.kept);
    }
    EXPECT_EQ(SentUniverses(pool, live), c.sends);
    ResetArtNetInput();
  }
}

// Simple mode's interface has its own socket: switching to it connects it beside the output (its
// search there too), the running input goes with the pool's sockets, and nothing of the entries
// is sent afterwards; the same adapter again keeps the simple-mode interface running.
TEST(InterfacesChange, SimpleModeIsConnectedBesideAndKeptWhenItsAdapterStays) {
  TFakeUDPFactory pool;
  TInterfacesInfo live(pool);
  RunningRig(live);
  live.InterfaceSimple().BroadcastAddress = TestLoopback(1);
  TInterfacesInfo wanted(pool);
  wanted.CopySettingsFrom(live);
  wanted.SetSimpleMode(true);
  wanted.SetSimpleIP(QStringLiteral("127.0.0.1"));
  {
    TInterfacesChange change(live, wanted);
    EXPECT_TRUE(change.ClosesSockets()) << "the input leaves";
    change.Prepare();
    EXPECT_FALSE(live.SimpleMode());
    change.Exchange({});
    EXPECT_EQ(change.Connected(), 1);
  }
  ASSERT_TRUE(live.SimpleMode());
  EXPECT_EQ(live.InterfaceSimple().BoundAdapter(), QStringLiteral("127.0.0.1"));
  EXPECT_FALSE(live.InterfaceSimple().Error()) << live.InterfaceSimple().LastError.toStdString();
  EXPECT_EQ(live.InterfaceSimple().BroadcastAddress, TestLoopback(1)) << "the replacement broadcasts where the old one did";
  EXPECT_TRUE(Runtime(live).empty());

  const TInterfaceSimple *simple = &live.InterfaceSimple();
  TInterfacesInfo same(pool);
  same.CopySettingsFrom(live);
  {
    TInterfacesChange change(live, same);
    EXPECT_FALSE(change.ClosesSockets());
    change.Prepare();
    change.Exchange({});
    EXPECT_EQ(change.Connected(), 0);
    EXPECT_EQ(change.Kept(), 1);
  }
  EXPECT_EQ(&live.InterfaceSimple(), simple);
  ResetArtNetInput();
}

// A running input that failed to bind is tried again: the change opens the sockets anew.
TEST(InterfacesChange, AnInputInErrorIsConnectedAnew) {
  TFakeUDPFactory pool;
  TInterfacesInfo live(pool);
  RunningRig(live);
  live[3].ExternalInterface->Error = true;
  TInterfacesInfo wanted(pool);
  wanted.CopySettingsFrom(live);
  TInterfacesChange change(live, wanted);
  EXPECT_TRUE(change.ClosesSockets());
  change.Prepare();
  change.Exchange({});
  EXPECT_FALSE(live[3].GetError());
  ResetArtNetInput();
}

}  // namespace interfaces_change
