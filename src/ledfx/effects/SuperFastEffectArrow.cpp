/*
 * Keeps a pool of chevrons that are moved, recycled and redrawn in every frame. RenderEffectFrame
 * first lets RefreshArrows bring the pool to FCount or advance it, then draws two arms from each
 * tip. NewArrow serves both creation and recycling, so an arrow that leaves the canvas returns
 * with a new speed, colour, width and offset. The setters mostly just store values; the pool
 * reacts to them on the next frame.
 */
#include "ledfx/effects/SuperFastEffectArrow.h"

#include "platform/Random.h"

#include <algorithm>

namespace {
// Serves both as the upper clamp of "Count" and as the reserved capacity, so the two cannot drift
// apart.
constexpr int32_t kMaxCount = 100;

} // namespace

void TSuperFastEffectArrow::InitializeEffect(TSuperFastEffectFlags &flags) {
  flags.UseDefaultTrail = false;
  flags.UseDefaultColorParameters = true;
  flags.DefaultFixedColor = clWhite;
  FCount = 2;
  // Room for the largest count: the step that follows a count change resizes within it.
  FArrows.reserve(kMaxCount);
  GlobalRandom().Randomize();
  FDirection = 0;
  FStep = 1;
  FAngle = 20;
  FLineWidth = 10;
  FCenterOffset = 5;
  DeclareParameters(ParameterTable);
}

void TSuperFastEffectArrow::SetParameterEffect(const QString &name, const TSuperFastValue &) {
  const TSuperFastEffectParameters &p = Parameters();
  // Each value is kept to its range: a stored text beyond it draws as the nearest bound.
  if (name == QLatin1String("Direction"))
    SetDirection(p.GetIntegerValue(name));
  else if (name == QLatin1String("Count"))
    FCount = std::clamp(p.GetIntegerValue(name), 0, kMaxCount);
  else if (name == QLatin1String("Step"))
    FStep = std::clamp(p.GetIntegerValue(name), 1, 15);
  else if (name == QLatin1String("Angle"))
    FAngle = std::clamp(p.GetIntegerValue(name), 0, 200);
  else if (name == QLatin1String("Line width"))
    FLineWidth = std::clamp(p.GetIntegerValue(name), 2, 25);
  else if (name == QLatin1String("Center offset"))
    FCenterOffset = std::clamp(p.GetIntegerValue(name), 0, 25);
}

void TSuperFastEffectArrow::SetDirection(int32_t direction) {
  if (direction == FDirection)
    return;
  FDirection = direction;
  // The old tips were placed for another axis or entry edge. Emptying the pool makes its size
  // differ from FCount, which is what triggers the rebuild in RefreshArrows.
  FArrows.clear();
}

void TSuperFastEffectArrow::NewArrow(TRecArrowData &a) {
  TRandomGenerator &random = GlobalRandom();
  // The counter is shared by all arrows, so neighbours in the pool get different speeds. With
  // FStep 2 the sequence is 1, 2, 3, 1; after FStep is lowered, a counter above it restarts at 1.
  if (GlobalStep > FStep)
    GlobalStep = 1;
  else
    ++GlobalStep;
  a.Step = GlobalStep;
  a.Color = TSuperFastColorChanger::GetScale(GetColor());
  // A line width of 10 draws 0 to 9, and 0 and 1 are raised to 2.
  a.Width = std::max(random.Random(FLineWidth), 2);
  // RandomRange(-offset, offset): from -offset up to offset - 1.
  const int32_t o = -FCenterOffset + random.Random(2 * FCenterOffset);
  const int32_t W = FRenderBmp.Width(), H = FRenderBmp.Height();
  switch (FDirection) {
  case 0: a.Position = QPoint(W / 2 + o, -1); break;
  case 1: a.Position = QPoint(W / 2 + o, H + 1); break;
  case 2: a.Position = QPoint(-1, H / 2 + o); break;
  case 3: a.Position = QPoint(W + 1, H / 2 + o); break;
  default: a.Position = QPoint(-1, -1); break; // a direction beyond the list draws nothing
  }
}

void TSuperFastEffectArrow::RefreshArrows() {
  // A changed count renews the whole pool, not just the added arrows. Returning here leaves the
  // new tips at the entry edge for their first frame. The conversion to size_t relies on FCount
  // being clamped to 0 or more.
  if (FArrows.size() != size_t(FCount)) {
    FArrows.resize(size_t(FCount));
    for (TRecArrowData &a : FArrows)
      NewArrow(a);
    return;
  }
  const int32_t W = FRenderBmp.Width(), H = FRenderBmp.Height();
  for (TRecArrowData &a : FArrows) {
    QPoint &p = a.Position;
    bool gone = false;
    switch (FDirection) {
    // The arms trail FAngle pixels behind the tip, so the arrow is recycled only when their ends
    // have left too. With height 100 and angle 20, that is the first y above 120.
    case 0: p.ry() += a.Step; gone = p.y() > H + FAngle; break;
    case 1: p.ry() -= a.Step; gone = p.y() < -FAngle; break;
    case 2: p.rx() += a.Step; gone = p.x() > W + FAngle; break;
    case 3: p.rx() -= a.Step; gone = p.x() < -FAngle; break;
    default: break;
    }
    if (gone)
      NewArrow(a);
  }
}

void TSuperFastEffectArrow::RenderEffectFrame() {
  RefreshArrows();
  ClearFrame();
  const int32_t W = FRenderBmp.Width(), H = FRenderBmp.Height(), A = FAngle;
  // Each chevron is two lines drawn 2 x (Width div 2) + 1 times, a pixel apart across the
  // direction of flight, all in the arrow's colour.
  for (const TRecArrowData &a : FArrows) {
    // The arms reach a full canvas width or height to either side of the tip, so they span the
    // canvas as long as the centre offset stays within half of it.
    const int32_t x = a.Position.x(), y = a.Position.y(), b = a.Width / 2;
    switch (FDirection) {
    case 0:
      FRenderBmp.LineBandS(x - W, y - A, x, y, b, true, a.Color);
      FRenderBmp.LineBandS(x, y, x + W, y - A, b, true, a.Color);
      break;
    case 1:
      FRenderBmp.LineBandS(x - W, y + A, x, y, b, true, a.Color);
      FRenderBmp.LineBandS(x, y, x + W, y + A, b, true, a.Color);
      break;
    case 2:
      FRenderBmp.LineBandS(x - A, y - H, x, y, b, false, a.Color);
      FRenderBmp.LineBandS(x, y, x - A, y + H, b, false, a.Color);
      break;
    case 3:
      FRenderBmp.LineBandS(x + A, y - H, x, y, b, false, a.Color);
      FRenderBmp.LineBandS(x, y, x + A, y + H, b, false, a.Color);
      break;
    default: break;
    }
  }
}
