// The arithmetic of the live strip and of the fixture groups, without a window.
#include "ui/LiveStrip.h"

#include "model/ChannelDefinition.h"

#include <gtest/gtest.h>

namespace {

// The tables pair each label function's result with the text wanted for it, so a new case is one
// more row.
TEST(LiveStripLabels, MastersChaseAndCrossfade) {
  struct Case {
    QString got, want;
  };
  // The chase value counts down from the top of the fader: position 2 of 120 gives 120 - 2 + 1 =
  // 119 steps of 5 s, which is 595 s or "9m 55s". The crossfade at position 90 of 90 is 10 periods
  // of 40 ms, shown as "400" without a unit.
  const Case cases[] = {
      {MasterPercentLabel(100), "100%"},
      {MasterPercentLabel(0), "0%"},
      {MasterStrobeLabel(0), "Off"},
      {MasterStrobeLabel(1), "1"},
      {MasterStrobeLabel(12), "12"},
      // Position 1 steps on the beat; 120 is one chase step of 125 periods of 40 ms.
      {ChaseTimeLabel(1, 120, 40), "Audio"},
      {ChaseTimeLabel(120, 120, 40), "5s 0"},
      {ChaseTimeLabel(2, 120, 40), "9m 55s"},
      // The crossfade lasts 10 .. 100 periods.
      {SceneFadeTimeLabel(90, 90, 40), "400"},
      {SceneFadeTimeLabel(0, 90, 40), "4s 0"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(c.got, c.want);
}

// With four groups the controller's range is cut in four quarters, the top one included.
TEST(FixtureGroupChoice, ControllerValuesChooseEveryGroup) {
  struct Case {
    int value, count, group;
  };
  // Products decide the borders: 63 * 4 = 252 still falls in group 0, 64 * 4 = 256 in group 1. No
  // groups gives -1, values outside 0 .. 255 go to the nearest end, and with 200 groups the index
  // stops at 127.
  const Case cases[] = {
      {0, 4, 0},     {63, 4, 0},    {64, 4, 1},    {127, 4, 1},  {128, 4, 2}, {191, 4, 2},
      {192, 4, 3},   {253, 4, 3},   {254, 4, 3},   {255, 4, 3},  {255, 1, 0}, {0, 0, -1},
      {255, 200, 127}, {-5, 4, 0},  {300, 4, 3},   {254, 3, 2},
  };
  for (const Case &c : cases)
    EXPECT_EQ(FixtureGroupIndexForValue(c.value, c.count), c.group) << c.value << " of " << c.count;
}

// Empty pieces yield no names, so a trailing, doubled or lone separator adds nothing, and both
// separators may be mixed in one text.
TEST(FixtureGroupText, BothSeparatorsGiveTheNames) {
  const QStringList abc{"A", "B", "C"};
  EXPECT_EQ(GroupDeviceNames("A;B;C;"), abc);
  EXPECT_EQ(GroupDeviceNames("A,B,C"), abc);
  EXPECT_EQ(GroupDeviceNames("A,,B;C"), abc);
  EXPECT_TRUE(GroupDeviceNames("").isEmpty());
  EXPECT_TRUE(GroupDeviceNames(";,").isEmpty());
}

TEST(FixtureGroupName, TypedNamesAreCleaned) {
  // A comma or semicolon inside a name becomes "_", since GroupDeviceNames splits at both. Inner
  // blanks and brackets stay, and a name of only stars and blanks ends up empty.
  const std::pair<QString, QString> cases[] = {
      {"*Stars*", "Stars"}, {"a/b", "a_b"}, {"  Front (2) ", "Front (2)"}, {" * ", ""}, {"x;y,z", "x_y_z"},
  };
  for (const auto &[typed, stored] : cases)
    EXPECT_EQ(CleanGroupName(typed), stored) << typed.toStdString();
}

TEST(FixtureInvert, EveryAxisHasItsFineType) {
  EXPECT_EQ(FineChannelTypeOf(CHANNEL_PAN), CHANNEL_PANFINE);
  EXPECT_EQ(FineChannelTypeOf(CHANNEL_TILT), CHANNEL_TILTFINE);
  EXPECT_EQ(FineChannelTypeOf(CHANNEL_PAN2), CHANNEL_PAN2FINE);
  EXPECT_EQ(FineChannelTypeOf(CHANNEL_TILT2), CHANNEL_TILT2FINE);
  // A type without a fine partner gives -1, so callers must check before using the result as a
  // channel type.
  EXPECT_EQ(FineChannelTypeOf(CHANNEL_DIMMER), -1);
}

TEST(RenameFanOut, HoldersFollowInOrderAndEmptySlotsAreSkipped) {
  // The lambdas below write to this list by reference, so it is declared before the fan-out that
  // holds them.
  QStringList calls;
  TRenameFanOut fan;
  fan.Add("first", [&](const QString &o, const QString &n) { calls << "first:" + o + ">" + n; });
  fan.Add("empty", nullptr);
  fan.Add("second", [&](const QString &o, const QString &n) { calls << "second:" + o + ">" + n; });
  fan.Rename("A", "B");
  EXPECT_EQ(calls, (QStringList{"first:A>B", "second:A>B"}));
  calls.clear();
  // Renaming to the same name calls no holder.
  fan.Rename("A", "A");
  EXPECT_TRUE(calls.isEmpty());
  EXPECT_EQ(fan.Names(), (QStringList{"first", "empty", "second"}));
  EXPECT_FALSE(fan.Filled("empty"));
  EXPECT_TRUE(fan.Filled("second"));
}

} // namespace
