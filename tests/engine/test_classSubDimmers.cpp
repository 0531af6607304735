// Sub-dimmers: levels, membership by fixture or group, scaling, XML.
#include <gtest/gtest.h>

#include "EngineTestUtil.h"
#include "engine/classSubDimmers.h"

#include <vector>

namespace {

class SubDimmersTest : public ::testing::Test {
protected:
  SubDimmersTest() {
    devices.fixtures = {Fx("PIXMIX", 0, -2, {}, true), Fx("Par1", 2, 1, {CHANNEL_DIMMER, CHANNEL_PAN}),
                        Fx("Par2", 3, 3, {CHANNEL_DIMMER, CHANNEL_CYANRED}), Fx("Spot", 3, 5, {CHANNEL_PAN})};
    devices.Patch();
  }
  TEngineStateScope state;
  TTestDevices devices;
  TSubDimmers subs{&devices};
  std::unique_ptr<TDMXArray> buf = std::make_unique<TDMXArray>();
};

TEST_F(SubDimmersTest, ScalesTheDimmableChannelsOfItsFixtures) {
  buf->fill(255);
  (*buf)[3] = -1;
  subs[0].SetForFixtures(true);
  subs[0].FixtureList() = {"PAR1", "Par2"};  // names match whatever their case
  subs.SetDimmer(0, 50);
  subs.RefreshChannelArray();
  EXPECT_TRUE(subs[0].Active());
  subs.Execute(*buf);
  EXPECT_EQ((*buf)[1], 127);
  EXPECT_EQ((*buf)[2], 255);  // pan does not follow the master dimmer
  EXPECT_EQ((*buf)[3], -1);   // unset stays unset
  EXPECT_EQ((*buf)[4], 127);
  // A second sub-dimmer on the same channel scales again.
  subs[1].GroupList() = {"2"};
  subs.SetDimmer(1, 50);
  subs.RefreshChannelArray();
  buf->fill(255);
  subs.Execute(*buf);
  EXPECT_EQ((*buf)[1], 63);
  EXPECT_EQ((*buf)[4], 127);
}

TEST_F(SubDimmersTest, WithoutDimmableChannelsItStaysInactive) {
  subs[2].SetForFixtures(true);
  subs[2].FixtureList() = {"Spot", "PIXMIX"};
  subs.RefreshChannelArray();
  EXPECT_FALSE(subs[2].Active());
  // Membership follows changes: drop the fixtures and the mask empties.
  subs[0].GroupList() = {"3"};
  subs.RefreshChannelArray();
  EXPECT_EQ(subs[0].ChannelMask()[3], 1);
  subs[0].GroupList().clear();
  subs.RefreshChannelArray();
  EXPECT_FALSE(subs[0].Active());
  EXPECT_EQ(subs[0].ChannelMask()[3], 0);
}

// A sub-dimmer steps over the blocks of channels it does not govern: a governed channel is
// scaled wherever it lies (first or last of a block, the last channel in use), and one that left
// the sub-dimmer is not scaled any more.
TEST_F(SubDimmersTest, GovernedChannelsAnywhereAreScaledAndThoseLeftAreNot) {
  devices.fixtures = {Fx("A", 6, 9, {CHANNEL_DIMMER}), Fx("B", 6, 16, {CHANNEL_DIMMER}),
                      Fx("C", 6, 1024, {CHANNEL_DIMMER}), Fx("D", 7, 17, {CHANNEL_DIMMER}),
                      Fx("E", 7, 1017, {CHANNEL_DIMMER})};
  devices.Patch();
  subs[0].GroupList() = {"6"};
  subs.SetDimmer(0, 50);
  subs.RefreshChannelArray();
  const auto scaled = [&]() {
    buf->fill(200);
    subs.Execute(*buf);
    std::vector<int32_t> channels;
    for (int32_t c = 1; c <= 1024; ++c)
      if ((*buf)[static_cast<size_t>(c)] != 200)
        channels.push_back(c);
    return channels;
  };
  EXPECT_EQ(scaled(), (std::vector<int32_t>{9, 16, 1024}));
  EXPECT_EQ((*buf)[16], 100);
  subs[0].GroupList() = {"7"};
  subs.RefreshChannelArray();
  EXPECT_EQ(scaled(), (std::vector<int32_t>{17, 1017}));
}

// The cycle visits only the governed channels, found from per-block bits: it scales exactly what
// the mask says, whatever the count of channels in use (one that cuts a block included), with
// sub-dimmers stacked on the same channels, and after a patch change between cycles.
TEST_F(SubDimmersTest, ScalingMatchesTheMaskForEveryCountAndPatch) {
  const auto patchA = [this] {
    devices.fixtures = {Fx("A", 6, 1, {CHANNEL_DIMMER, CHANNEL_PAN, CHANNEL_CYANRED, CHANNEL_DIMMER}),
                        Fx("B", 6, 63, {CHANNEL_DIMMER, CHANNEL_CYANRED, CHANNEL_CYANRED}),
                        Fx("C", 7, 500, {CHANNEL_PAN, CHANNEL_DIMMER}), Fx("D", 7, 1015, {CHANNEL_DIMMER, CHANNEL_DIMMER})};
  };
  const auto patchB = [this] {
    devices.fixtures = {Fx("A", 6, 8, {CHANNEL_DIMMER, CHANNEL_DIMMER}), Fx("C", 7, 64, {CHANNEL_DIMMER}),
                        Fx("D", 7, 1019, {CHANNEL_CYANRED, CHANNEL_PAN, CHANNEL_DIMMER})};
  };
  struct TCase {
    bool secondPatch;
    int32_t count;
    int level0, level1;
  };
  const TCase cases[] = {
      {false, 1024, 50, 70}, {false, 1019, 33, 100}, {false, 64, 0, 99},
      {true, 1024, 50, 70},  {true, 1020, 1, 2},     {false, 1016, 85, 85},
  };
  subs[0].GroupList() = {"6", "7"};
  subs[1].GroupList() = {"7"};
  for (const TCase &c : cases) {
    if (c.secondPatch)
      patchB();
    else
      patchA();
    devices.Patch();
    subs.RefreshChannelArray();
    subs.SetDimmer(0, c.level0);
    subs.SetDimmer(1, c.level1);
    SCOPED_TRACE(testing::Message() << "count " << c.count << " levels " << c.level0 << "/" << c.level1);
    // Levels with unset and negative channels among them.
    for (int32_t ch = 0; ch <= 1024; ++ch)
      (*buf)[static_cast<size_t>(ch)] = ch % 7 == 0 ? -1 : (ch * 37) % 256;
    std::vector<int32_t> expected(buf->begin(), buf->begin() + 1025);
    for (int id : {0, 1}) {
      const int level = subs.GetDimmer(id);
      for (int32_t ch = 1; ch <= c.count; ++ch)
        if (level < 100 && subs[id].ChannelMask()[static_cast<size_t>(ch)] == 1 && expected[size_t(ch)] >= 0)
          expected[size_t(ch)] = expected[size_t(ch)] * level / 100;
    }
    for (int id : {0, 1})
      subs[id].Execute(*buf, c.count);
    EXPECT_EQ(std::vector<int32_t>(buf->begin(), buf->begin() + 1025), expected);
  }
}

TEST_F(SubDimmersTest, LevelsAndIdsOutOfRange) {
  subs.SetDimmer(4, 150);
  EXPECT_EQ(subs.GetDimmer(4), 100);
  subs.SetDimmer(10, 20);
  EXPECT_EQ(subs.GetDimmer(10), 0);
  EXPECT_EQ(subs.GetDimmer(-1), 0);
  EXPECT_EQ(subs.GetName(10), QString());
}

TEST_F(SubDimmersTest, XMLRoundTripAndChildPositions) {
  subs[0].SetSubDimmerName("Front");
  subs[0].SetForFixtures(true);
  subs[0].FixtureList() = {"Par1", "Par2"};
  subs[1].GroupList() = {"3", "7"};
  subs.SetDimmer(0, 40);
  auto doc = GetNewXMLDocument();
  TXMLNode root = doc->append_child("subdimmers");
  subs.getXML(root);
  const QString text = QString::fromUtf8(KorvaneXMLText(doc));
  EXPECT_TRUE(text.contains(R"(<subdimmer name="Front" fixtures="Par1,Par2" groups="" forFixtures="true" level="40" />)"))
      << text.toStdString();
  TSubDimmers read(&devices);
  read.Define(root);
  EXPECT_EQ(read.GetName(0), "Front");
  EXPECT_EQ(read.GetDimmer(0), 40);
  EXPECT_TRUE(read[0].ForFixtures());
  EXPECT_EQ(read[1].GroupList(), (QStringList{"3", "7"}));
  EXPECT_TRUE(read[0].Active());

  // A foreign element first: the first subdimmer child is at position 1 and defines
  // sub-dimmer 1; sub-dimmer 0 keeps what it had. Children from position 10 on are ignored.
  auto doc2 = GetNewXMLDocument();
  QByteArray xml = "<subdimmers><other/>";
  for (int i = 1; i < 12; ++i)
    xml += QStringLiteral(R"(<subdimmer name="S%1" level="%1"/>)").arg(i).toUtf8();
  xml += "</subdimmers>";
  ReadKorvaneXMLText(doc2, xml);
  read.Define(DocumentElement(doc2));
  EXPECT_EQ(read.GetName(0), "Front");
  EXPECT_EQ(read.GetName(1), "S1");
  EXPECT_EQ(read.GetName(9), "S9");
  EXPECT_EQ(read.GetDimmer(9), 9);
  // Missing attributes take their defaults; a level out of range is brought into 0..100.
  auto doc3 = GetNewXMLDocument();
  ReadKorvaneXMLText(doc3, R"(<subdimmers><subdimmer level="300"/><subdimmer level="-5"/></subdimmers>)");
  read.Define(DocumentElement(doc3));
  EXPECT_EQ(read.GetName(0), QString());
  EXPECT_FALSE(read[0].ForFixtures());
  EXPECT_EQ(read.GetDimmer(0), 100);
  EXPECT_EQ(read.GetDimmer(1), 0);
}

TEST_F(SubDimmersTest, ResetForNewShow) {
  subs[3].SetSubDimmerName("X");
  subs[3].SetForFixtures(true);
  subs[3].FixtureList() = {"Par1"};
  subs.SetDimmer(3, 70);
  subs.RefreshChannelArray();
  subs.ResetForNewShow();
  EXPECT_EQ(subs.GetName(3), QString());
  EXPECT_EQ(subs.GetDimmer(3), 0);
  EXPECT_FALSE(subs[3].ForFixtures());
  EXPECT_FALSE(subs[3].Active());
}

}  // namespace

namespace {

// A fake fader: SetLevel raises its change event only when the level changes, and the
// event tells the registry, as the program's faders do. `scale` lets a control round levels
// differently (a coarser fader).
struct TFader : ISubDimmer {
  TDimmersUIController *registry = nullptr;
  int level = 0;
  bool enabled = true;
  int changes = 0;
  int coarse = 1;
  bool IsEnabled() const override { return enabled; }
  int GetLevel() const override { return level; }
  void SetLevel(int value) override {
    value = value / coarse * coarse;
    if (value == level)
      return;
    level = value;
    ++changes;
    if (registry)
      registry->UpdateControl(this);
  }
  void Move(int value) { SetLevel(value); }
};

TEST(DimmersUIController, ControlsOfOneRoleFollowTheOneThatMoves) {
  TDimmersUIController registry;
  TFader owner, follower, other;
  for (TFader *f : {&owner, &follower, &other})
    f->registry = &registry;
  owner.level = 70;
  follower.level = 5;
  registry.AddControl(&owner, ssMasterDimmer, true);
  registry.AddControl(&follower, ssMasterDimmer, false);
  EXPECT_EQ(follower.level, 70);  // adopted the owner's level
  registry.AddControl(&other, ss1, true);
  owner.Move(30);
  EXPECT_EQ(follower.level, 30);
  EXPECT_EQ(other.level, 0);
  follower.Move(40);  // a follower moves the owner too
  EXPECT_EQ(owner.level, 40);
  // A disabled control that is moved moves nobody.
  owner.enabled = false;
  owner.Move(90);
  EXPECT_EQ(follower.level, 40);
  int pos = -1;
  owner.enabled = true;
  EXPECT_TRUE(registry.GetOriginalPosition(ssMasterDimmer, pos));
  EXPECT_EQ(pos, 90);
  EXPECT_TRUE(registry.GetOriginalPosition(&follower, pos));
  EXPECT_EQ(pos, 90);
  EXPECT_FALSE(registry.GetOriginalPosition(&owner, pos));  // no other owner of the role
  // Registered once however often added; removed, it no longer follows.
  registry.AddControl(&follower, ssMasterDimmer, false);
  EXPECT_EQ(registry.Count(), 3);
  EXPECT_EQ(follower.level, 90);  // re-added: adopts the owner's level again
  registry.RemoveControl(&follower);
  owner.Move(10);
  EXPECT_EQ(follower.level, 90);
  EXPECT_FALSE(registry.GetOriginalPosition(&follower, pos));
}

TEST(DimmersUIController, FollowerWithoutOwnerKeepsItsLevelAndRoundingDoesNotBounce) {
  TDimmersUIController registry;
  TFader fine, coarse;
  fine.registry = coarse.registry = &registry;
  coarse.coarse = 10;
  coarse.level = 40;
  registry.AddControl(&coarse, ssSceneListMasterDimmer, false);
  EXPECT_EQ(coarse.level, 40);
  registry.AddControl(&fine, ssSceneListMasterDimmer, true);
  fine.Move(57);
  EXPECT_EQ(coarse.level, 50);  // rounded by the coarse fader...
  EXPECT_EQ(fine.level, 57);    // ...without sending its rounding back
  EXPECT_LE(fine.changes + coarse.changes, 3);
}

TEST(DimmersUIController, BPMRoleTakesTheLastTempo) {
  TDimmersUIController registry;
  TFader f;
  int pos = 0;
  EXPECT_FALSE(registry.GetOriginalPosition(ssBPM, pos));
  double bpm = 128.7;
  registry.SetLastBPMSource([&] { return bpm; });
  registry.AddControl(&f, ssBPM, false);
  EXPECT_EQ(f.level, 128);
  bpm = 20;
  EXPECT_FALSE(registry.GetOriginalPosition(ssBPM, pos));
  bpm = 200.5;
  EXPECT_TRUE(registry.GetOriginalPosition(&f, pos));
  EXPECT_EQ(pos, 200);
}

}  // namespace
