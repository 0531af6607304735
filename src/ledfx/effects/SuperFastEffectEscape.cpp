/*
 * Moves a set of points through three phases, one move per render: a straight approach, a run of
 * turns around a small square, and a straight flight out. SetCount creates points and ResetEscape
 * gives each its random course; the render then carries the phase in the point's own fields. A
 * point that flies off is reset in place, so the number of points stays the same.
 */
#include "ledfx/effects/SuperFastEffectEscape.h"

#include "platform/Random.h"

#include <algorithm>

void TSuperFastEffectEscape::InitializeEffect(TSuperFastEffectFlags &flags) {
  flags.UseDefaultTrail = true;
  flags.UseDefaultColorParameters = true;
  flags.RandomColorOption = true;
  // Room for the largest count: changing it never moves the points in memory.
  FEscapes.reserve(100);
  FEscapes.clear();
  FCount = 0;
  GlobalRandom().Randomize();
  DeclareParameters(ParameterTable);
  // The declaration placed a point before the drawing had its final size: place it afresh.
  SetCount(0);
  // SetCount does nothing for an unchanged count, so going through 0 is what forces a new point.
  SetCount(1);
}

void TSuperFastEffectEscape::SetParameterEffect(const QString &name, const TSuperFastValue &) {
  if (name == QLatin1String("Count"))
    SetCount(Parameters().GetIntegerValue(name));
  else if (name == QLatin1String("Size"))
    FEffectSize = std::clamp(Parameters().GetIntegerValue(name), 1, 10);
}

void TSuperFastEffectEscape::SetCount(int32_t n) {
  n = std::clamp(n, 0, 100);
  if (n == FCount)
    return;
  const size_t old = FEscapes.size();
  FEscapes.resize(size_t(n));
  if (FEscapes.size() > old) {
    GlobalRandom().Randomize();
    for (size_t i = old; i < FEscapes.size(); ++i)
      ResetEscape(FEscapes[i], true);
  }
  FCount = n;
}

void TSuperFastEffectEscape::ResetEscape(TEscapeCoordinate &e, bool anywhere) {
  TRandomGenerator &random = GlobalRandom();
  const int32_t W = FRenderBmp.Width(), H = FRenderBmp.Height();
  switch (random.Random(4)) {
  case 0:
    e.X = anywhere ? random.Random(W) : 0;
    e.Y = random.Random(H);
    e.DirX = 1;
    e.DirY = 0;
    e.StopPoint = random.Random(W);
    break;
  case 1:
    // W is one past the last column, so a point from the right enters the canvas with its first
    // move.
    e.X = anywhere ? random.Random(W) : W;
    e.Y = random.Random(H);
    e.DirX = -1;
    e.DirY = 0;
    e.StopPoint = random.Random(W);
    break;
  case 2:
    e.Y = anywhere ? random.Random(H) : 0;
    e.X = random.Random(W);
    e.DirX = 0;
    e.DirY = 1;
    e.StopPoint = random.Random(H);
    break;
  default:
    e.Y = anywhere ? random.Random(H) : H;
    e.X = random.Random(W);
    e.DirX = 0;
    e.DirY = -1;
    e.StopPoint = random.Random(H);
    break;
  }
  e.Escaped = false;
  e.EscapeSpeed = 1 + random.Random(2);
  e.ChangeCount = 1 + random.Random(6);
  e.CurrentChangeCount = 0;
  e.CurrentSize = 0;
  e.Color = clBlack32;
}

void TSuperFastEffectEscape::Turn(TEscapeCoordinate &e) {
  // Right turns to up, up to left, left to down, down to right.
  if (e.DirX == 1 && e.DirY == 0) {
    e.DirX = 0;
    e.DirY = -1;
  } else if (e.DirY == -1) {
    e.DirX = -1;
    e.DirY = 0;
  } else if (e.DirX == -1) {
    e.DirX = 0;
    e.DirY = 1;
  } else {
    e.DirX = 1;
    e.DirY = 0;
  }
}

void TSuperFastEffectEscape::RenderEffectFrame() {
  ClearFrame();
  const int32_t W = FRenderBmp.Width(), H = FRenderBmp.Height();
  for (TEscapeCoordinate &e : FEscapes) {
    // Black marks a point just reset; it takes its colour here once and keeps it until the next
    // reset.
    if (e.Color == clBlack32)
      e.Color = GetColor();
    if (!e.Escaped) {
      FRenderBmp.SetPixelS(e.X, e.Y, e.Color);
      e.X += e.DirX;
      e.Y += e.DirY;
      // The distance is measured from the side of entry: with W 20 and a stop point of 5, a point
      // from the right stops at X 14. One placed beyond its stop point starts circling after a
      // single move.
      e.Escaped = (e.DirX == 1 && e.X > e.StopPoint) || (e.DirX == -1 && W - e.X > e.StopPoint) ||
                  (e.DirY == 1 && e.Y > e.StopPoint) || (e.DirY == -1 && H - e.Y > e.StopPoint);
      if (e.Escaped) {
        // Circling moves before it draws, so the corner would stay unlit if it were not drawn
        // here.
        FRenderBmp.SetPixelS(e.X, e.Y, e.Color);
        Turn(e);
      }
    } else if (e.CurrentChangeCount < e.ChangeCount) {
      // A turn also moves one pixel, so with size 1 and one change a point coming from the left
      // goes up one, left one, then flies off left.
      if (e.CurrentSize < FEffectSize) {
        ++e.CurrentSize;
      } else {
        ++e.CurrentChangeCount;
        e.CurrentSize = 0;
        Turn(e);
      }
      e.X += e.DirX;
      e.Y += e.DirY;
      FRenderBmp.SetPixelS(e.X, e.Y, e.Color);
    } else {
      const int32_t x = e.X, y = e.Y;
      e.X += e.DirX * e.EscapeSpeed;
      e.Y += e.DirY * e.EscapeSpeed;
      // A line rather than a pixel leaves no gap at speed 2.
      FRenderBmp.LineS(x, y, e.X, e.Y, e.Color);
      if (e.X < 0 || e.X > W || e.Y < 0 || e.Y > H)
        ResetEscape(e, false);
    }
  }
}
