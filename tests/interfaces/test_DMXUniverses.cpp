// Universes in use and the channel counts that follow from the patch.
#include <gtest/gtest.h>

#include "interfaces/DMXUniverses.h"
#include "model/DMXPublic.h"

namespace {
// Feeds small made-up patches to RefreshDMXUniversesInUseArray and compares the global results:
// the marked universes, the ordinary and extended channel counts, and the highest universe.
// TFixtures serves as the device list, Dimmer builds its entries, and Marked turns the flag array
// into a list that can be compared. Since the results are globals, the test fixture refreshes with
// an empty patch after each test.
class TFixtures : public IUniverseDeviceList {
public:
  int UniverseDeviceCount() const override { return static_cast<int>(list.size()); }
  // The index is not checked, so it must be below UniverseDeviceCount().
  TUniverseFixture UniverseFixture(int index) const override { return list[index]; }
  std::vector<TUniverseFixture> list;
};

// Start channels count from 1: 512 is the last channel of universe 0 and 513 the first of universe
// 1.
TUniverseFixture Dimmer(int start, int count = 1) {
  TUniverseFixture f;
  f.StartChannel = start;
  f.ChannelCount = count;
  return f;
}

std::vector<int> Marked() {
  std::vector<int> u;
  for (int i = 0; i < DMX_UNIVERSE_COUNT; ++i)
    if (DMXUniversesInUse[i])
      u.push_back(i);
  return u;
}

class Universes : public ::testing::Test {
protected:
  void TearDown() override {
    // An empty patch clears the marks and returns both counts to their minimum of 512.
    RefreshDMXUniversesInUseArray(TNoUniverseDevices{});
  }
};
}  // namespace

TEST_F(Universes, PatchCases) {
  struct Case {
    const char *what;
    std::vector<TUniverseFixture> fixtures;
    std::vector<int> marked;
    int channelCount, channelCountExt;
  };
  TUniverseFixture only3D = Dimmer(2000);
  only3D.OnlyFor3D = true;
  TUniverseFixture superColor = Dimmer(3000);
  superColor.IsForSuperColor = true;
  // (40000 - 1) / 512 gives universe 78, and the last channel, 40299, still lies in it, so the
  // extended count is 79 * 512.
  TUniverseFixture panel = Dimmer(40000, 300);  // an LED panel placed by its start channel
  panel.IsLEDPanel = true;
  // In this mode the start value acts as a universe number: 1 marks universe 1, not 0. The highest
  // channel, 1546, lies in universe 3, as (1546 - 1) / 512 = 3.
  TUniverseFixture xyPanel = Dimmer(1, 3);  // XY channel list reaching universe 3
  xyPanel.IsLEDPanel = true;
  xyPanel.LedFrameFillMode = 5;
  xyPanel.LedFrameXYMaxChannel = 3 * 512 + 10;
  TUniverseFixture xyEmpty = xyPanel;
  xyEmpty.LedFrameXYMaxChannel = 0;
  TUniverseFixture pixmix = Dimmer(-2, 3);  // not patched

  // Ordinary fixtures raise both counts, while panels raise only the extended one. A fixture
  // crossing a boundary marks both sides: 510 with 10 channels ends at 519.
  const Case cases[] = {
      {"dimmers at 1 and 513", {Dimmer(1), Dimmer(513)}, {0, 1}, 1024, 1024},
      {"fixture at 512", {Dimmer(512)}, {0}, 512, 512},
      {"510 with 10 channels", {Dimmer(510, 10)}, {0, 1}, 1024, 1024},
      {"empty list", {}, {}, 512, 512},
      {"only for 3D", {only3D}, {}, 512, 512},
      {"super colour", {superColor}, {}, 512, 512},
      {"LED panel", {Dimmer(1), panel}, {0, 78}, 512, 79 * 512},
      {"XY panel from universe 1", {xyPanel}, {1, 2, 3}, 512, 4 * 512},
      {"XY panel with empty list", {xyEmpty}, {1}, 512, 1024},
      {"unpatched pseudo-fixture", {pixmix}, {}, 512, 512},
  };
  for (const auto &c : cases) {
    TFixtures f;
    f.list = c.fixtures;
    // Nothing is reset between cases, so marks left over from the previous patch would fail the
    // next one.
    RefreshDMXUniversesInUseArray(f);
    EXPECT_EQ(Marked(), c.marked) << c.what;
    EXPECT_EQ(ChannelCount, c.channelCount) << c.what;
    EXPECT_EQ(ChannelCountExt, c.channelCountExt) << c.what;
  }
}

TEST_F(Universes, ChannelCountNeverPassesTheOrdinarySpace) {
  TFixtures f;
  f.list = {Dimmer(CHANNEL_COUNT_CONST + 1000, 4)};  // an ordinary fixture patched past 24,576
  RefreshDMXUniversesInUseArray(f);
  EXPECT_EQ(ChannelCount, CHANNEL_COUNT_CONST);
  // The highest universe is not capped with the count: channel 25,576 gives 25,575 / 512 = 49.
  EXPECT_EQ(MaxDMXUniverseInUse, (CHANNEL_COUNT_CONST + 1000 - 1) / 512);

  f.list = {Dimmer(CHANNEL_COUNT_EXT_CONST - 1, 10)};  // runs past the extended space
  RefreshDMXUniversesInUseArray(f);
  EXPECT_EQ(ChannelCount, CHANNEL_COUNT_CONST);
  EXPECT_EQ(ChannelCountExt, CHANNEL_COUNT_EXT_CONST);
  EXPECT_EQ(Marked(), std::vector<int>{511});
}

TEST_F(Universes, ForceNewChannelCount) {
  RefreshDMXUniversesInUseArray(TNoUniverseDevices{});
  // Universe 47 needs (47 + 1) * 512 = 24,576 channels, exactly the ordinary limit.
  ForceNewChannelCount(47);
  EXPECT_EQ(ChannelCount, 24576);
  // Forcing never lowers the count, so a refresh is needed to get back to 512.
  RefreshDMXUniversesInUseArray(TNoUniverseDevices{});
  // Universe 48 would need 25,088 channels; the request is ignored rather than cut to the limit.
  ForceNewChannelCount(48);
  EXPECT_EQ(ChannelCount, 512);
  ForceNewChannelCount(3);
  EXPECT_EQ(ChannelCount, 2048);
  ForceNewChannelCount(1);  // never lowers
  EXPECT_EQ(ChannelCount, 2048);
}
