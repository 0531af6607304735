#include "ledfx/effects/SuperFastEffectFire.h"

#include "platform/Random.h"
#include "platform/Rtl.h"

#include <algorithm>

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
  std::vector<int32_t> map(static_cast<size_t>(columns) * static_cast<size_t>(rows), 0);
  for (int32_t r = 0; r < std::min(rows, FMapRows); ++r)
    for (int32_t c = 0; c < std::min(columns, FMapColumns); ++c)
      map[static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(c)] = FFireMap[cell(c, r)];
  FFireMap = std::move(map);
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
      FFireMap[cell(random.Random(width), height)] = FMaxFireValue;

  for (int32_t c = 1; c <= width; ++c)
    for (int32_t r = height - 1; r >= 0; --r) {
      const int32_t sum = FFireMap[cell(c - 1, r + 1)] + FFireMap[cell(c, r + 1)] + FFireMap[cell(c + 1, r + 1)];
      FFireMap[cell(c, r)] = std::max(sum / 3, 0);
    }

  // The heat of a map kept across a resize may exceed the smaller palette: its hottest entry.
  const int32_t hottest = static_cast<int32_t>(FColorArray.size()) - 1;
  for (int32_t c = 1; c <= width; ++c)
    for (int32_t r = 0; r <= height; ++r) {
      const int32_t y = FDirection == 1 ? height - r - 1 : r;
      FRenderBmp.SetPixelS(c - 1, y, FColorArray[static_cast<size_t>(std::clamp(FFireMap[cell(c, r)], 0, hottest))]);
    }
}
