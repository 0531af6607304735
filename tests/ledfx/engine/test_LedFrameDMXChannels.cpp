/*
 * Checks how a pixel's colour becomes DMX channel values and in which order the cells of a frame
 * are visited. The first tests write pixels into a small channel buffer and compare it with
 * literal values; the later ones step a fill cursor to its end and compare the cells and channels
 * it reports. Buffers start at -1, which no colour channel takes, so an unwritten channel differs
 * from one written as 0. A cursor must be started with a set-up before it is stepped.
 */
#include "ledfx/engine/LedFrameDMXChannels.h"

#include "model/XYChannelList.h"
#include "model/DMXColors.h"
#include "platform/WinColor.h"

#include <gtest/gtest.h>
#include <array>
#include <vector>

namespace {

// The cases fix the weights at 0.114 for red, 0.587 for green and 0.299 for blue. {10, 20, 30}
// gives 1.14 + 11.74 + 8.97 = 21.85 and so 22; with the red and blue weights swapped it would be
// 18.
TEST(LedPixelFormats, MonoUsesTheSystemsWeightsAndRoundsHalfToEven) {
  struct Case {
    uint8_t r, g, b, mono;
  };
  const Case cases[] = {{255, 0, 0, 29},    {0, 255, 0, 150},      {0, 0, 255, 76}, {255, 255, 255, 255},
                        {10, 20, 30, 22},   {100, 200, 100, 159}, {0, 0, 0, 0},    {125, 5, 5, 19},
                        // exact halves: 28.5 gives 28, 23.5 gives 24
                        {250, 0, 0, 28},    {0, 11, 57, 24},
                        // neither 8.55 nor 14.25 is a half
                        {75, 0, 0, 9},      {125, 0, 0, 14}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.r) << "," << int(c.g) << "," << int(c.b));
    EXPECT_EQ(LedMonoValue(c.r, c.g, c.b), c.mono);
  }
}

// Every colour mode's channels for one pixel: R 200, G 100, B 50, W 77, A 66, mono 96, dimmer 128.
TEST(LedPixelFormats, EveryColourModeWritesItsChannelsInOrder) {
  const TLedPixel p{200, 100, 50, 77, 66, 96, 128};
  // The expected star values come from the model's own conversions, so modes 10 and 26 are checked
  // for passing on the low byte, not for the colour chosen.
  const int star = TColorToSTARColorValue(RGBColor(200, 100, 50)) & 0xFF;
  const int star2 = TColorToSTAR2ColorValue(RGBColor(200, 100, 50)) & 0xFF;
  // A row's index is its colour mode, so each mode below LED_COLOR_MODE_COUNT needs a row, even
  // the planar ones. Modes 16 to 20 pack a byte in the colour order of modes 11 to 15: three top
  // bits each of the first two colours, two of the last. Mode 16 has blue 001, red 110, green 01,
  // which is 00111001 or 57.
  const std::vector<std::vector<int>> expected = {
      {96},                                  // 0
      {204},                                 // 1 RRRGGGBB
      {200, 100, 50},                        // 2
      {200, 100, 50, 128},                   // 3
      {128, 200, 100, 50},                   // 4
      {},                                    // 5 planar (below)
      {55, 155, 205},                        // 6
      {55, 155, 205, 55, 155, 205},          // 7
      {200, 100, 50, 200, 100, 50},          // 8
      {},                                    // 9 planar (below)
      {star},                                // 10
      {50, 200, 100},                        // 11 BRG
      {100, 50, 200},                        // 12 GBR
      {200, 50, 100},                        // 13 RBG
      {50, 100, 200},                        // 14 BGR
      {100, 200, 50},                        // 15 GRB
      {57},                                  // 16
      {103},                                 // 17
      {197},                                 // 18
      {47},                                  // 19
      {120},                                 // 20
      {200, 100, 50, 77},                    // 21
      {201},                                 // 22 RRRGGBBB
      {205, 155, 55},                        // 23
      {205, 155, 55, 205, 155, 55},          // 24
      {30},                                  // 25 BBGGGRRR
      {star2},                               // 26
      {200, 100, 50, 66},                    // 27
      {200, 100, 50, 66, 77},                // 28
      {200, 100, 50, 77, 66},                // 29
      {77, 200, 100, 50},                    // 30
      {50, 200, 100, 77},                    // 31
      {100, 50, 200, 77},                    // 32
      {200, 50, 100, 77},                    // 33
      {50, 100, 200, 77},                    // 34
      {100, 200, 50, 77},                    // 35
  };
  for (int mode = 0; mode < LED_COLOR_MODE_COUNT; ++mode) {
    // A planar mode does not keep the channels of one pixel side by side, so it has no consecutive
    // row to compare with.
    if (mode == 5 || mode == 9)
      continue;
    SCOPED_TRACE(mode);
    std::array<int32_t, 16> ch;
    ch.fill(-1);
    LedWritePixel(ch.data(), mode, 4, 1, p);
    const auto &e = expected[size_t(mode)];
    ASSERT_EQ(int(e.size()), LedChannelsPerPixel(mode));
    EXPECT_EQ(LedPixelAdvance(mode), LedChannelsPerPixel(mode));
    EXPECT_EQ(LedPixelLastChannel(mode, 4, 1), 4 + int(e.size()) - 1);
    // The channels just before and after the pixel must keep their -1. The widest rows have six
    // entries and end on index 9, well inside the buffer.
    EXPECT_EQ(ch[3], -1);
    for (size_t k = 0; k < e.size(); ++k)
      EXPECT_EQ(ch[4 + k], e[k]) << "channel " << k;
    EXPECT_EQ(ch[4 + e.size()], -1);
  }
}

TEST(LedPixelFormats, PackedModesOfThePrimaries) {
  struct Case {
    int mode;
    std::array<int, 4> redGreenBlueWhite;
  };
  // The three primaries of a mode add up to 255, as 28 + 3 + 224 do for mode 16, because the bit
  // fields fill the byte without sharing a bit.
  const Case cases[] = {{1, {224, 28, 3, 255}}, {22, {224, 24, 7, 255}}, {25, {7, 56, 192, 255}}, {16, {28, 3, 224, 255}}};
  const std::array<TLedPixel, 4> colours = {TLedPixel{255, 0, 0}, TLedPixel{0, 255, 0}, TLedPixel{0, 0, 255},
                                            TLedPixel{255, 255, 255}};
  for (const Case &c : cases)
    for (size_t k = 0; k < 4; ++k) {
      std::array<int32_t, 16> ch;
      ch.fill(-1);
      LedWritePixel(ch.data(), c.mode, 1, 1, colours[k]);
      EXPECT_EQ(ch[1], c.redGreenBlueWhite[k]) << "mode " << c.mode << " colour " << k;
    }
}

TEST(LedPixelFormats, ModesOutsideTheTableWriteNothing) {
  for (int mode : {-1, 36, 40, 99}) {
    std::array<int32_t, 8> ch;
    ch.fill(-1);
    LedWritePixel(ch.data(), mode, 2, 1, TLedPixel{1, 2, 3, 4, 5, 6, 7});
    for (int32_t v : ch)
      EXPECT_EQ(v, -1) << mode;
    EXPECT_EQ(LedChannelsPerPixel(mode), 0);
  }
}

TEST(LedPixelFormats, ChannelCountOfAFrame) {
  struct Case {
    int colorMode, fillMode, cols, rows, pixels, perPixel, total;
  };
  // Fill modes 4 and 5 count the pixels handed in, the other cases the cells of the frame: 8 x 4
  // cells of 4 channels make 128, but 10 mapped pixels of 5 channels make 50.
  const Case cases[] = {{31, 0, 8, 4, 0, 4, 128}, {28, 5, 8, 4, 10, 5, 50}, {40, 0, 8, 4, 0, 0, 0},
                        {2, 4, 8, 4, 7, 3, 21},   {9, 1, 2, 2, 0, 6, 24}};
  for (const Case &c : cases) {
    int32_t perPixel = -1, total = -1;
    LedFrameDMXChannelCount(c.colorMode, c.fillMode, c.cols, c.rows, c.pixels, perPixel, total);
    EXPECT_EQ(perPixel, c.perPixel) << c.colorMode;
    EXPECT_EQ(total, c.total) << c.colorMode;
  }
}

// The cells a cursor visits, relative to the frame's corner.
std::vector<std::pair<int, int>> visit(int fillMode, int cols, int rows, bool invH, bool invV) {
  TLedFillCursor cursor;
  TLedFillCursor::TSetup s;
  s.FillMode = fillMode;
  // The corner lies away from the origin, so an order that failed to add it would come out
  // shifted.
  s.PosX = 10;
  s.PosY = 20;
  s.Cols = cols;
  s.Rows = rows;
  s.InvertHorizontal = invH;
  s.InvertVertical = invV;
  cursor.Start(s);
  std::vector<std::pair<int, int>> cells;
  while (cursor.Next())
    cells.emplace_back(cursor.X - 10, cursor.Y - 20);
  return cells;
}

TEST(LedPixelFormats, FillOrderOfEveryModeAndInversion) {
  using V = std::vector<std::pair<int, int>>;
  struct Case {
    int fill;
    bool invH, invV;
    V order;
  };
  // Inverting only mirrors the plain order: on 3 x 2 cells x becomes 2 - x and y becomes 1 - y.
  // Modes 2 and 3 then start in another corner but still turn back after each row or column.
  const Case cases[] = {
      {0, false, false, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}},
      {0, true, false, {{2, 0}, {1, 0}, {0, 0}, {2, 1}, {1, 1}, {0, 1}}},
      {0, false, true, {{0, 1}, {1, 1}, {2, 1}, {0, 0}, {1, 0}, {2, 0}}},
      {1, false, false, {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}}},
      {1, true, true, {{2, 1}, {2, 0}, {1, 1}, {1, 0}, {0, 1}, {0, 0}}},
      {2, false, false, {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 1}}},
      {2, true, false, {{2, 0}, {1, 0}, {0, 0}, {0, 1}, {1, 1}, {2, 1}}},
      {2, false, true, {{0, 1}, {1, 1}, {2, 1}, {2, 0}, {1, 0}, {0, 0}}},
      {2, true, true, {{2, 1}, {1, 1}, {0, 1}, {0, 0}, {1, 0}, {2, 0}}},
      {3, false, false, {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {2, 0}, {2, 1}}},
      {3, true, false, {{2, 0}, {2, 1}, {1, 1}, {1, 0}, {0, 0}, {0, 1}}},
      {3, false, true, {{0, 1}, {0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 0}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "fill " << c.fill << " invH " << c.invH << " invV " << c.invV);
    EXPECT_EQ(visit(c.fill, 3, 2, c.invH, c.invV), c.order);
  }
  // An unknown fill mode or a frame without cells must end at the first step.
  EXPECT_TRUE(visit(6, 3, 2, false, false).empty());
  EXPECT_TRUE(visit(0, 0, 2, false, false).empty());
  EXPECT_TRUE(visit(0, 3, -1, false, false).empty());
}

TEST(LedPixelFormats, CustomMapAndDirectMapChannels) {
  // Entries are channel offsets counted from 1, so entry 5 lies on 100 + 5 - 1 = 104. An entry of
  // 0 or less skips its cell but still uses it up, which is why entry 5 belongs to column 2.
  const std::vector<int32_t> map = {1, 0, 5, -3}; // 2 x 2; a short map leaves the rest dark
  TLedFillCursor cursor;
  TLedFillCursor::TSetup s;
  s.FillMode = 4;
  s.Cols = 3;
  s.Rows = 2;
  s.StartChannel = 100;
  s.CustomMap = map.data();
  s.CustomMapSize = map.size();
  cursor.Start(s);
  std::vector<std::array<int64_t, 3>> seen;
  while (cursor.Next())
    seen.push_back({cursor.X, cursor.Y, cursor.Channel});
  EXPECT_EQ(seen, (std::vector<std::array<int64_t, 3>>{{0, 0, 100}, {2, 0, 104}}));

  TXYChannelList direct;
  direct.AddXYChannel(7, 3, 500);
  direct.AddXYChannel(1, 1, 20);
  // Clearing the set-up keeps the custom map and start channel out of this run. A direct map
  // supplies its own cells and absolute channels, in the order they were added.
  s = {};
  s.FillMode = 5;
  s.PixelMap = &direct;
  cursor.Start(s);
  seen.clear();
  while (cursor.Next())
    seen.push_back({cursor.X, cursor.Y, cursor.Channel});
  EXPECT_EQ(seen, (std::vector<std::array<int64_t, 3>>{{7, 3, 500}, {1, 1, 20}}));
}

} // namespace
