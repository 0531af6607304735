/*
 * Moves a set of points along one axis and draws each as a short bar trailing behind it. Place
 * gives a point its start for the current direction and serves initialization, growth and a change
 * of direction; the render step has its own restart for points that have left. It moves all points
 * first and draws them in a second pass.
 */
#include "ledfx/effects/SuperFastEffectWaterfall.h"

#include "platform/Random.h"

#include <algorithm>

void TSuperFastEffectWaterfall::InitializeEffect(TSuperFastEffectFlags &flags) {
  flags.UseDefaultTrail = true;
  flags.UseDefaultColorParameters = true;
  flags.RandomColorOption = false;
  flags.DefaultFixedColor = RGBColor(128, 128, 255);
  FCount = 20;
  FSize = 3;
  // Room for the largest count: changing it never moves the streaks in memory.
  FWaterFalls.reserve(100);
  FWaterFalls.resize(20);
  GlobalRandom().Randomize();
  // Set directly, since SetDirection returns early when 0 is already the direction. Place reads
  // it, so it has to be set before the loop below.
  FDirection = 0;
  FStep = 1;
  for (QPoint &p : FWaterFalls)
    Place(p);
  DeclareParameters(ParameterTable);
}

void TSuperFastEffectWaterfall::SetParameterEffect(const QString &name, const TSuperFastValue &) {
  const TSuperFastEffectParameters &p = Parameters();
  if (name == QLatin1String("Direction"))
    SetDirection(p.GetIntegerValue(name));
  else if (name == QLatin1String("Count"))
    SetCount(p.GetIntegerValue(name));
  else if (name == QLatin1String("Size"))
    FSize = p.GetIntegerValue(name);
  else if (name == QLatin1String("Step"))
    FStep = p.GetIntegerValue(name);
}

// Spreads the starts along the direction of travel so that the streaks do not arrive in one front.
// Directions 0 and 2 start at or before the entering edge; 1 and 3 draw from twice the canvas
// length, so some streaks are visible at once. Any other direction leaves p as it is.
void TSuperFastEffectWaterfall::Place(QPoint &p) {
  TRandomGenerator &random = GlobalRandom();
  const int32_t W = FRenderBmp.Width(), H = FRenderBmp.Height();
  switch (FDirection) {
  case 0: p = QPoint(random.Random(W), -random.Random(H)); break;
  case 1: p = QPoint(random.Random(W), random.Random(2 * H)); break;
  case 2: p = QPoint(-random.Random(W), random.Random(H)); break;
  case 3: p = QPoint(random.Random(2 * W), random.Random(H)); break;
  default: break;
  }
}

void TSuperFastEffectWaterfall::SetCount(int32_t n) {
  n = std::clamp(n, 0, 100);
  if (n == FCount)
    return;
  const int32_t old = int32_t(FWaterFalls.size());
  FWaterFalls.resize(size_t(n));
  // Runs only when the count grows; streaks that are kept hold their positions.
  for (int32_t i = old; i < n; ++i) {
    GlobalRandom().Randomize();
    Place(FWaterFalls[size_t(i)]);
  }
  FCount = n;
}

void TSuperFastEffectWaterfall::SetDirection(int32_t d) {
  if (d == FDirection)
    return;
  FDirection = d;
  for (QPoint &p : FWaterFalls)
    Place(p);
}

void TSuperFastEffectWaterfall::RenderEffectFrame() {
  ClearFrame();
  TRandomGenerator &random = GlobalRandom();
  const int32_t W = FRenderBmp.Width(), H = FRenderBmp.Height();
  for (QPoint &p : FWaterFalls) {
    switch (FDirection) {
    case 0:
      p.ry() += FStep;
      // The point is the leading end, so the whole streak has to pass the edge before it restarts:
      // with H = 32 and a size of 3, y = 35 still stays and y = 36 is replaced.
      if (p.y() - FSize > H)
        p = QPoint(random.Random(W), random.Random(10)); // reborn near the top edge, not above it
      break;
    case 1:
      p.ry() -= FStep;
      if (p.y() + FSize < 0)
        p = QPoint(random.Random(W), random.Random(2 * H));
      break;
    case 2:
      p.rx() += FStep;
      if (p.x() - FSize > W)
        p = QPoint(-random.Random(W), random.Random(H));
      break;
    case 3:
      p.rx() -= FStep;
      if (p.x() + FSize < 0)
        p = QPoint(random.Random(2 * W), random.Random(H));
      break;
    default: break;
    }
  }
  // The bar extends from the point against the motion: upwards when falling, downwards when
  // rising, and likewise to the left or right.
  for (const QPoint &p : FWaterFalls) {
    const int32_t x = p.x(), y = p.y();
    switch (FDirection) {
    case 0: FRenderBmp.FillRectS(x, y - FSize, x + 2, y, GetColor()); break;
    case 1: FRenderBmp.FillRectS(x, y, x + 2, y + FSize, GetColor()); break;
    case 2: FRenderBmp.FillRectS(x - FSize, y, x, y + 2, GetColor()); break;
    case 3: FRenderBmp.FillRectS(x, y, x + FSize, y + 2, GetColor()); break;
    default: break; // a direction beyond the list draws nothing
    }
  }
}
