/*
 * Keeps the corners in one flat list, three in a row per triangle, and draws lines between them.
 * SetCount holds the list at 3 * FCount corners, and a frame moves all the corners before it draws
 * the first line, so lines that meet share the same end point.
 */
#include "ledfx/effects/SuperFastEffectTriangles.h"

#include "platform/Random.h"

#include <algorithm>

void TSuperFastEffectTriangles::InitializeEffect(TSuperFastEffectFlags &flags) {
  flags.UseDefaultTrail = true;
  flags.UseDefaultColorParameters = true;
  flags.RandomColorOption = true;
  // Room for the largest count: changing it never moves the corners in memory.
  FTriangles.reserve(300);
  FTriangles.clear();
  FCount = 0;
  GlobalRandom().Randomize();
  DeclareParameters(ParameterTable);
  // The declaration placed a triangle before the drawing had its final size: place it afresh.
  SetCount(0);
  // The 0 above is needed: SetCount returns early on an unchanged count and keeps the corners it
  // already has.
  SetCount(1);
}

void TSuperFastEffectTriangles::SetParameterEffect(const QString &name, const TSuperFastValue &) {
  if (name == QLatin1String("Count"))
    SetCount(Parameters().GetIntegerValue(name));
  else if (name == QLatin1String("Join points"))
    FJoinPoints = Parameters().GetBooleanValue(name);
}

void TSuperFastEffectTriangles::SetCount(int32_t n) {
  n = std::clamp(n, 0, 100);
  if (n == FCount)
    return;
  const size_t old = FTriangles.size();
  FTriangles.resize(3 * size_t(n));
  if (FTriangles.size() > old) {
    GlobalRandom().Randomize();
    // Going from 2 to 5 triangles places corners 6 to 14 and leaves 0 to 5 as they are.
    for (size_t i = old; i < FTriangles.size(); ++i)
      ResetCorner(FTriangles[i]);
  }
  FCount = n;
}

void TSuperFastEffectTriangles::ResetCorner(TTriangleCoordinate &c) {
  TRandomGenerator &random = GlobalRandom();
  c.X = random.Random(FRenderBmp.Width());
  c.Y = random.Random(FRenderBmp.Height());
  // The draw gives -2 to 1; a 0 then becomes 1 for DirX and -1 for DirY, so no corner stands
  // still.
  c.DirX = random.Random(4) - 2;
  c.DirY = random.Random(4) - 2;
  if (c.DirX == 0)
    c.DirX = 1;
  if (c.DirY == 0)
    c.DirY = -1;
  c.Color = TSuperFastColorChanger::GetRandomSolidColor();
}

void TSuperFastEffectTriangles::ProcessTriangleCoordinate(TTriangleCoordinate &c) {
  TRandomGenerator &random = GlobalRandom();
  const int32_t W = FRenderBmp.Width(), H = FRenderBmp.Height();
  c.X += c.DirX;
  c.Y += c.DirY;
  // At the right or bottom edge the new speed may still point outwards: the corner then goes on
  // until a later draw turns it back.
  if (c.DirX < 0 && c.X <= 0)
    c.DirX = 1 + random.Random(3);
  else if (c.DirX >= 0 && c.X >= W)
    c.DirX = 1 - random.Random(3);
  if (c.DirY < 0 && c.Y <= 0)
    c.DirY = 1 + random.Random(3);
  else if (c.DirY >= 0 && c.Y >= H)
    c.DirY = 1 - random.Random(3);
  // A 0 drawn at the right edge becomes 1 and points outwards again, so one draw in three turns
  // DirX back; at the bottom the 0 becomes -1, so two in three turn DirY back.
  if (c.DirX == 0)
    c.DirX = 1;
  if (c.DirY == 0)
    c.DirY = -1;
}

void TSuperFastEffectTriangles::RenderEffectFrame() {
  ClearFrame();
  for (TTriangleCoordinate &c : FTriangles)
    ProcessTriangleCoordinate(c);
  const size_t n = FTriangles.size();
  if (n == 0)
    return;
  const TColor32 color = GetColor();
  const bool ownColors = ColorModeIndex() == csRandomElements;
  const auto line = [&](size_t a, size_t b) {
    const TTriangleCoordinate &p = FTriangles[a], &q = FTriangles[b];
    // The line takes the colour of its first corner, so a triangle can show three colours.
    FRenderBmp.LineS(p.X, p.Y, q.X, q.Y, ownColors ? p.Color : color);
  };
  if (FJoinPoints) {
    for (size_t i = 0; i + 1 < n; ++i)
      line(i, i + 1);
    line(n - 1, 0);
  } else {
    for (size_t k = 0; k + 2 < n; k += 3) {
      line(k, k + 1);
      line(k + 1, k + 2);
      line(k + 2, k);
    }
  }
}
