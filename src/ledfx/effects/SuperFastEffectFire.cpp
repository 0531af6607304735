#include "ledfx/effects/SuperFastEffectFire.h"

#include "platform/Random.h"
#include "platform/Rtl.h"

#include <algorithm>
#include <cstring>

namespace {

// row[c] = (below[c - 1] + below[c] + belowOld[c + 1]) / 3 for c = 1 .. width, eight cells a
// step. A heat is never below 0 (a cell is only ever set to 0, to the hottest value or to such an
// average) and below 21,845, so three of them sum within 16 bits.
void fireSpreadRow(uint16_t *row, const uint16_t *below, const uint16_t *belowOld, int32_t width) {
  using TFireLanes = uint16_t __attribute__((vector_size(16)));
  int32_t c = 1;
  for (; c + 7 <= width; c += 8) {
    TFireLanes lowerLeft, lower, lowerRight;
    std::memcpy(&lowerLeft, below + c - 1, sizeof lowerLeft);
    std::memcpy(&lower, below + c, sizeof lower);
    std::memcpy(&lowerRight, belowOld + c + 1, sizeof lowerRight);
    const TFireLanes heat = (lowerLeft + lower + lowerRight) / 3;
    std::memcpy(row + c, &heat, sizeof heat);
  }
  for (; c <= width; ++c)
    row[c] = uint16_t((below[c - 1] + below[c] + belowOld[c + 1]) / 3);
}

} // namespace

void TSuperFastEffectFire::InitializeEffect(TSuperFastEffectFlags &flags) {
  flags.UseDefaultTrail = false;
  flags.UseDefaultColorParameters = false;
  flags.RandomColorOption = false;
  ResetEffect();
  DeclareParameters(ParameterTable);
}

void TSuperFastEffectFire::SetParameterEffect(const QString &name, const TSuperFastValue &) {
  const TSuperFastEffectParameters &p = Parameters();
  if (name == QLatin1String("Direction"))
    FDirection = static_cast<uint32_t>(p.GetIntegerValue(name));
  else if (name == QLatin1String("Color"))
    SetColorIndex(static_cast<uint32_t>(p.GetIntegerValue(name)));
  else if (name == QLatin1String("Fire count"))
    FFireCount = p.GetIntegerValue(name);
  else if (name == QLatin1String("Audio"))
    FUseAudio = p.GetBooleanValue(name);
}

void TSuperFastEffectFire::SetColorIndex(uint32_t index) {
  FColorIndex = index;
  PopulateColorArray();
}

void TSuperFastEffectFire::ResetEffect() {
  const int32_t width = FRenderBmp.Width(), height = FRenderBmp.Height();
  const int32_t columns = width + 2, rows = height + 1;
  // Cells that existed keep their heat; new cells start cold.
  std::vector<uint16_t> map(static_cast<size_t>(columns) * static_cast<size_t>(rows), 0);
  for (int32_t r = 0; r < std::min(rows, FMapRows); ++r)
    for (int32_t c = 0; c < std::min(columns, FMapColumns); ++c)
      map[static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(c)] = FFireMap[cell(c, r)];
  FFireMap = std::move(map);
  FRowOld.assign(static_cast<size_t>(columns), 0);
  FRowBelowOld.assign(static_cast<size_t>(columns), 0);
  FMapColumns = columns;
  FMapRows = rows;
  FColorArray.assign(static_cast<size_t>(height), 0);
  PopulateColorArray();
}

void TSuperFastEffectFire::PopulateColorArray() {
  if (FColorArray.empty())
    return;
  const double h = static_cast<double>(FColorArray.size());
  double red = 265 / h, green = 430 / h, blue = 600 / h;
  if (FColorIndex == 1) {
    red = 600 / h;
    green = 265 / h;
    blue = 430 / h;
  } else if (FColorIndex == 2) {
    red = 600 / h;
    green = 430 / h;
    blue = 265 / h;
  }
  FMaxFireValue = static_cast<int32_t>(FColorArray.size()) - 1;
  int32_t r = 255, g = 255, b = 255;
  int32_t k = 0;
  for (int32_t i = FMaxFireValue; i >= 1; --i) {
    FColorArray[static_cast<size_t>(i)] = Color32(uint8_t(r), uint8_t(g), uint8_t(b));
    const auto fall = [k](double rate) { return std::max<int64_t>(0, 255 - Trunc(rate * k)); };
    r = int32_t(fall(red));
    g = int32_t(fall(green));
    b = int32_t(fall(blue));
    ++k;
  }
  FColorArray[0] = clBlack32;
}

bool TSuperFastEffectFire::DrawsWholeFrame() const {
  // A map of the drawing's size is drawn onto every pixel (see RenderEffectFrame).
  const int32_t width = FMapColumns - 2, height = FMapRows - 1;
  return width > 0 && height > 0 && !FColorArray.empty() && FRenderBmp.Width() == width &&
         FRenderBmp.Height() == height && FRenderBmp.ClipRect() == QRect(0, 0, width, height);
}

void TSuperFastEffectFire::RenderEffectFrame() {
  const int32_t width = FMapColumns - 2, height = FMapRows - 1;
  if (width <= 0 || height <= 0 || FColorArray.empty())
    return;
  TRandomGenerator &random = GlobalRandom();
  for (int32_t i = 0; i < width; ++i)
    FFireMap[cell(random.Random(width), height)] = 0;

  bool feed = true;
  if (FUseAudio) {
    if (FaudioLevelOn)
      FFireAudioCount = 5;
    feed = FaudioLevelOn || FFireAudioCount > 0;
    if (feed && FFireAudioCount > 0)
      --FFireAudioCount;
  } else {
    FFireAudioCount = 0;
  }
  if (feed)
    for (int32_t i = 0; i <= FFireCount; ++i)
      FFireMap[cell(random.Random(width), height)] = static_cast<uint16_t>(FMaxFireValue);

  // Spreading, column by column from the left and each column from the bottom up, in place: a
  // cell takes the new values of its lower-left and lower neighbours and the old value of its
  // lower-right one. Walked row by row from the bottom for the cache, with the row below's old
  // values kept aside, which gives the same values.
  // The heat of a map kept across a resize may exceed the smaller palette: its hottest entry.
  const int32_t hottest = static_cast<int32_t>(FColorArray.size()) - 1;
  const TColor32 *palette = FColorArray.data();
  const bool direct = FRenderBmp.Width() == width && FRenderBmp.Height() == height &&
                      FRenderBmp.ClipRect() == QRect(0, 0, width, height);
  const auto lineOf = [&](int32_t r) { return FDirection == 1 ? height - r - 1 : r; };
  const size_t columns = static_cast<size_t>(FMapColumns);
  uint16_t *belowOld = FRowBelowOld.data();
  uint16_t *rowOld = FRowOld.data();
  std::copy_n(&FFireMap[cell(0, height)], columns, belowOld);
  for (int32_t r = height - 1; r >= 0; --r) {
    uint16_t *row = &FFireMap[cell(0, r)];
    const uint16_t *below = &FFireMap[cell(0, r + 1)];
    std::copy_n(row, columns, rowOld);
    fireSpreadRow(row, below, belowOld, width);
    std::swap(belowOld, rowOld);
    // A row is final once spread (the rows above only read it): it is coloured while it is still
    // in the cache.
    if (direct) {
      TColor32 *line = FRenderBmp.ScanLine(lineOf(r));
      for (int32_t c = 1; c <= width; ++c)
        line[c - 1] = palette[static_cast<size_t>(std::min<int32_t>(row[c], hottest))];
    }
  }
  if (!direct)
    for (int32_t r = 0; r < height; ++r) {
      const uint16_t *row = &FFireMap[cell(0, r)];
      for (int32_t c = 1; c <= width; ++c)
        FRenderBmp.SetPixelS(c - 1, lineOf(r), palette[static_cast<size_t>(std::min<int32_t>(row[c], hottest))]);
    }
  // (The seed row, r = height, falls outside the drawing.)
}
