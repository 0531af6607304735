/*
 * Each step advances every walker by one pixel and draws its stored positions from oldest to
 * newest. The number of walkers and the tail length are tied together: SetFadeIn marks the tails
 * as outdated and calls SetCount, which resizes them and restarts the walkers through ResetWalker.
 * ResetWalker uses the same movement routine as the render step, so a new tail already follows a
 * real path.
 */
#include "ledfx/effects/SuperFastEffectWalkingPixels.h"

#include "platform/Random.h"

#include <algorithm>

namespace {
constexpr int32_t kMaxWalkingPixels = 100;
constexpr int32_t kMaxFadeIn = 50;
} // namespace

void TSuperFastEffectWalkingPixels::InitializeEffect(TSuperFastEffectFlags &flags) {
  flags.UseDefaultTrail = true;
  flags.UseDefaultColorParameters = true;
  flags.RandomColorOption = true;
  // Room for the largest count: changing it never moves the walkers in memory.
  FWalkingPixels.reserve(kMaxWalkingPixels);
  FWalkingPixels.clear();
  FCount = 0;
  GlobalRandom().Randomize();
  DeclareParameters(ParameterTable);
  SetCount(0);
  SetCount(1);
}

void TSuperFastEffectWalkingPixels::SetParameterEffect(const QString &name, const TSuperFastValue &) {
  if (name == QLatin1String("Count"))
    SetCount(Parameters().GetIntegerValue(name));
  else if (name == QLatin1String("Fade In"))
    SetFadeIn(Parameters().GetIntegerValue(name));
}

void TSuperFastEffectWalkingPixels::SetCount(int32_t n) {
  n = std::clamp(n, 0, kMaxWalkingPixels);
  int32_t current = FCount;
  // A changed tail length counts as having no walkers yet, so all of them are resized and
  // restarted below; otherwise only those beyond the old count are.
  if (FCurrentFadeIn != FFadeIn) {
    current = 0;
    FCurrentFadeIn = FFadeIn;
  }
  if (n != current) {
    FWalkingPixels.resize(size_t(n));
    for (TWalkingPixelCoordinate &w : FWalkingPixels)
      w.Pos.resize(size_t(FFadeIn) + 1);
    if (n > current) {
      GlobalRandom().Randomize();
      for (size_t i = size_t(current); i < FWalkingPixels.size(); ++i)
        ResetWalker(FWalkingPixels[i]);
    }
  }
  FCount = n;
}

void TSuperFastEffectWalkingPixels::SetFadeIn(int32_t v) {
  FFadeIn = std::clamp(v, 0, kMaxFadeIn);
  // -1 lies outside the range of tail lengths, so SetCount rebuilds the walkers even when the
  // clamped value equals the old one.
  FCurrentFadeIn = -1;
  SetCount(FCount);
}

// Needs Pos already sized to FFadeIn + 1 entries, as SetCount does before calling it.
void TSuperFastEffectWalkingPixels::ResetWalker(TWalkingPixelCoordinate &w) {
  TRandomGenerator &random = GlobalRandom();
  const TWalkingPixelCoordinateXY head{random.Random(FRenderBmp.Width()), random.Random(FRenderBmp.Height())};
  std::fill(w.Pos.begin(), w.Pos.end(), head);
  w.Horizontal = random.Random(10) > 5;
  w.DirX = random.Random(2) - 1;
  if (w.DirX == 0)
    w.DirX = 1;
  w.DirY = random.Random(2) == 0 ? -1 : 1;
  // Walked as far as the tail is long, so that the tail holds distinct positions from the start.
  for (int32_t i = 0; i < FFadeIn; ++i)
    ProcessWalkingPixelCoordinate(w);
  w.Color = TSuperFastColorChanger::GetRandomSolidColor();
}

void TSuperFastEffectWalkingPixels::ProcessWalkingPixelCoordinate(TWalkingPixelCoordinate &w) {
  if (w.Pos.empty())
    return;
  // Copies from the back so that no position is overwritten before it has moved on; stopping at 1
  // also keeps the unsigned index from wrapping.
  for (size_t k = w.Pos.size() - 1; k >= 1; --k)
    w.Pos[k] = w.Pos[k - 1];
  int32_t &x = w.Pos[0].X, &y = w.Pos[0].Y;
  const int32_t W = FRenderBmp.Width(), H = FRenderBmp.Height();
  // Each test runs on what the one before left.
  const auto sideX = [&] {
    if (x < 0) {
      y += w.DirY;
      w.DirX = -w.DirX;
      x = 0;
    }
    if (x > W - 1) {
      y += w.DirY;
      w.DirX = -w.DirX;
      x = W - 1;
    }
  };
  const auto sideY = [&] {
    if (y < 0) {
      x += w.DirX;
      w.DirY = -w.DirY;
      y = 0;
    }
    if (y > H - 1) {
      x += w.DirX;
      w.DirY = -w.DirY;
      y = H - 1;
    }
  };
  // The side in the walking direction is tested first, because its turn shifts the other
  // coordinate, which may then leave the canvas too. On a 10 x 5 canvas a horizontal walker at (9,
  // 4) going right and down reaches x = 10, turns to (9, 5) with DirX -1, and sideY makes that (8,
  // 4) with DirY -1: it runs back along the last row and climbs from there.
  if (w.Horizontal) {
    x += w.DirX;
    sideX();
    sideY();
  } else {
    y += w.DirY;
    sideY();
    sideX();
  }
}

void TSuperFastEffectWalkingPixels::RenderEffectFrame() {
  ClearFrame();
  TColor32 c = GetColor();
  // A Fade In of 10 gives alpha steps of 25: the oldest position keeps c, the next has alpha 230
  // and the head, at k = 10, has 5. With 0 the head is the only entry and is drawn in c unchanged.
  const int32_t a = FFadeIn > 0 ? 255 / FFadeIn : 0;
  const bool ownColors = ColorModeIndex() == csRandomElements;
  for (TWalkingPixelCoordinate &w : FWalkingPixels) {
    ProcessWalkingPixelCoordinate(w);
    if (ownColors)
      c = w.Color;
    // From the oldest position to the head: the oldest in c as it is, each later one fainter.
    int32_t k = 0;
    for (size_t i = w.Pos.size(); i-- > 0; ++k) {
      const TColor32 color =
          k == 0 ? c : (c & 0x00FFFFFFu) | (TColor32(std::max(255 - k * a, 0)) << 24);
      FRenderBmp.SetPixelS(w.Pos[i].X, w.Pos[i].Y, color);
    }
  }
}
