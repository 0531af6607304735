/*
 * Each step moves the points by their velocities, turns them back at the canvas edges, then draws
 * the lines from the new positions. SetCount places new points from the current canvas size; the
 * step walks the array itself, whose length has to match FCount.
 */
#include "ledfx/effects/SuperFastEffectVertices.h"

#include "platform/Random.h"

#include <algorithm>

void TSuperFastEffectVertices::InitializeEffect(TSuperFastEffectFlags &flags) {
  flags.UseDefaultTrail = true;
  flags.UseDefaultColorParameters = true;
  flags.RandomColorOption = false;
  flags.TrailEnabled = false;
  // Room for the most points: a change of count never moves the array during a step.
  FVertices.reserve(MaxCount);
  FVertices.resize(size_t(FCount));
  GlobalRandom().Randomize();
  DeclareParameters(ParameterTable);
  // SetCount returns early for an unchanged count, so passing through 0 places point 0 afresh even
  // when the count was already 1.
  SetCount(0);
  SetCount(1);
  SetShowTrail(false);
}

void TSuperFastEffectVertices::SetParameterEffect(const QString &name, const TSuperFastValue &) {
  if (name == QLatin1String("Count"))
    SetCount(std::clamp(Parameters().GetIntegerValue(name), 1, MaxCount));
}

void TSuperFastEffectVertices::SetCount(int32_t n) {
  n = std::clamp(n, 0, MaxCount);
  if (n == FCount)
    return;
  const int32_t old = FCount;
  FVertices.resize(size_t(n));
  if (n > old) {
    TRandomGenerator &random = GlobalRandom();
    random.Randomize();
    const int32_t w = FRenderBmp.Width(), h = FRenderBmp.Height();
    // The alternation restarts with each call: growing from 1 to 3 at once gives (-1, 1) and (1,
    // -1), two calls adding one point each give (-1, 1) twice.
    int32_t b = 1;
    for (int32_t i = old; i < n; ++i) {
      TVerticeCoordinates &v = FVertices[size_t(i)];
      v.Fx = random.Random(w);
      v.Fy = random.Random(h);
      v.Vx = -b;
      v.Vy = b;
      b = -b;
    }
  }
  FCount = n;
}

void TSuperFastEffectVertices::line(const QPoint &from, const TVerticeCoordinates &to) {
  FRenderBmp.LineS(from.x(), from.y(), to.Fx, to.Fy, GetColor());
  ++FLineCount;
}

void TSuperFastEffectVertices::RenderEffectFrame() {
  ClearFrame();
  const int32_t w = FRenderBmp.Width(), h = FRenderBmp.Height();
  TRandomGenerator &random = GlobalRandom();
  for (TVerticeCoordinates &v : FVertices) {
    v.Fx += v.Vx;
    // The new speed is at least 1, so the point leaves the edge on the next step. The test uses
    // the current size, so a canvas that shrank pulls its points back in.
    if (v.Fx < 1) {
      v.Fx = 0;
      v.Vx = 1 + random.Random(w / 30);
    } else if (v.Fx > w) {
      v.Fx = w;
      v.Vx = -(1 + random.Random(w / 30));
    }
    v.Fy += v.Vy;
    if (v.Fy < 1) {
      v.Fy = 0;
      v.Vy = 1 + random.Random(h / 30);
    } else if (v.Fy > h) {
      v.Fy = h;
      v.Vy = -(1 + random.Random(h / 30));
    }
  }
  FLineCount = 0;
  const QPoint anchors[4] = {{-w, -h}, {2 * w, 2 * h}, {2 * w, -h}, {-w, 2 * h}};
  const int32_t count = int32_t(FVertices.size());
  for (int32_t i = 0; i < count; ++i)
    for (int32_t j = i; j < count; ++j) {
      // Only point 0 is paired with itself, which gives a lone point its anchor lines. A pair
      // draws 5 lines: 3 points make the pairs 0-0, 0-1, 0-2 and 1-2, so 20 lines.
      if (j == i && i != 0)
        continue;
      const TVerticeCoordinates &pj = FVertices[size_t(j)];
      line(QPoint(FVertices[size_t(i)].Fx, FVertices[size_t(i)].Fy), pj);
      for (const QPoint &a : anchors)
        line(a, pj);
    }
}
