// The light-source colour table: its entries in order and the exact-match name look-up the
// patch reports and the fixture editor use.
#include "vis3d/editor/classDeviceLightColor.h"

#include <gtest/gtest.h>

namespace {

struct TLightColorLookup {
  int R, G, B;
  const char *Name;
};

TEST(DeviceLightColors, FindColorNamesOnlyExactMatches) {
  const TLightColorLookup cases[] = {
      {255, 214, 170, "100W Tungsten (2850K)"},
      {255, 147, 41, "Candle (1900K)"},
      {255, 183, 76, "High Pressure Sodium"},
      {167, 0, 255, "Black Light Fluorescent"},
      {255, 214, 171, ""}, // one step off is no light source
      {0, 0, 0, ""},
      {170, 214, 255, ""}, // red and blue swapped: the bytes are not a Windows colour integer
  };
  for (const auto &c : cases)
    EXPECT_EQ(DeviceLightColors.FindColor(static_cast<uint8_t>(c.R), static_cast<uint8_t>(c.G),
                                          static_cast<uint8_t>(c.B)),
              QString::fromLatin1(c.Name))
        << c.R << "," << c.G << "," << c.B;
}

TEST(DeviceLightColors, NineteenEntriesInTableOrder) {
  ASSERT_EQ(DeviceLightColors.Count(), 19);
  EXPECT_EQ(DeviceLightColors.Get(0).Description(), QStringLiteral("Candle (1900K)"));
  EXPECT_EQ(DeviceLightColors.Get(8).Description(), QStringLiteral("Clear Blue Sky (20000K)"));
  EXPECT_EQ(DeviceLightColors.Get(8).R(), 64);
  EXPECT_EQ(DeviceLightColors.Get(8).G(), 156);
  EXPECT_EQ(DeviceLightColors.Get(8).B(), 255);
  EXPECT_EQ(DeviceLightColors.Get(18).Description(), QStringLiteral("High Pressure Sodium"));
  // Every name is found again from its own colour (no earlier entry shadows a later one).
  for (int i = 0; i < DeviceLightColors.Count(); ++i) {
    const TDeviceLightColor &c = DeviceLightColors.Get(i);
    EXPECT_EQ(DeviceLightColors.FindColor(c.R(), c.G(), c.B()), c.Description()) << i;
  }
}

TEST(DeviceLightColors, ClearEmptiesAnOwnedTable) {
  TDeviceLightColors table;
  table.Add(QStringLiteral("A"), 1, 2, 3);
  table.Add(QStringLiteral("B"), 1, 2, 3);
  EXPECT_EQ(table.FindColor(1, 2, 3), QStringLiteral("A"));
  table.Clear();
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(table.FindColor(1, 2, 3), QString());
}

} // namespace
