#include "ledfx/effects/SuperFastEffectMosaic.h"

#include "platform/Random.h"
#include "platform/Rtl.h"

#include <algorithm>
#include <cmath>

void TSuperFastEffectMosaic::InitializeEffect(TSuperFastEffectFlags &flags) {
  flags.UseDefaultTrail = false;
  flags.UseDefaultColorParameters = false;
  FLastCountX = FLastCountY = -1;
  DeclareParameters(ParameterTable);
}

void TSuperFastEffectMosaic::SetParameterEffect(const QString &name, const TSuperFastValue &) {
  const TSuperFastEffectParameters &p = Parameters();
  const auto color = [&](TColor32 &field) {
    field = p.GetColorValue(name);
    // The next step rebuilds the grid with fresh colours.
    FLastCountX = -1;
  };
  if (name == QLatin1String("Count X"))
    FCountX = p.GetIntegerValue(name);
  else if (name == QLatin1String("Count Y"))
    FCountY = p.GetIntegerValue(name);
  else if (name == QLatin1String("Color 1"))
    color(FColor1);
  else if (name == QLatin1String("Color 2"))
    color(FColor2);
  else if (name == QLatin1String("Color 3"))
    color(FColor3);
  else if (name == QLatin1String("Color 4"))
    color(FColor4);
  else if (name == QLatin1String("Color 5"))
    color(FColor5);
  else if (name == QLatin1String("Color 6"))
    color(FColor6);
  else if (name == QLatin1String("Move"))
    FMove = p.GetBooleanValue(name);
}

// The arrays hold grids of 2..50 tiles a side: a count from anywhere else must not index past them.
int32_t TSuperFastEffectMosaic::CountX() const { return std::clamp(FCountX, 2, MaxCount); }
int32_t TSuperFastEffectMosaic::CountY() const { return std::clamp(FCountY, 2, MaxCount); }

void TSuperFastEffectMosaic::NewColor(TPolyDraw &d) {
  switch (GlobalRandom().Random(6)) {
  case 0: d.color = FColor2; break;
  case 1: d.color = FColor3; break;
  case 2: d.color = FColor4; break;
  case 3: d.color = FColor5; break;
  case 4: d.color = FColor6; break;
  default: d.color = FColor1; break;
  }
}

void TSuperFastEffectMosaic::RandomizeFade(int32_t i, int32_t j) {
  TRandomGenerator &random = GlobalRandom();
  TPolyDraw &d = Draw(i, j);
  d.fadeIn = random.Random(10) > 5;
  d.fadeTotal = random.Random(500);
  d.fadeStep = random.Random(d.fadeTotal);
  UpdateColor(i, j);
}

void TSuperFastEffectMosaic::UpdateColor(int32_t i, int32_t j) {
  TPolyDraw &d = Draw(i, j);
  if (d.fadeIn) {
    ++d.fadeStep;
    if (d.fadeStep > d.fadeTotal) {
      RandomizeFade(i, j);
      d.fadeStep = d.fadeTotal;
      d.fadeIn = false;
    }
  } else {
    --d.fadeStep;
    if (d.fadeStep <= 0) {
      NewColor(d);
      RandomizeFade(i, j);
      d.fadeStep = 0;
      d.fadeIn = true;
    }
  }
  const double f = d.fadeTotal == 0 ? 0.0 : double(d.fadeStep) / double(d.fadeTotal);
  d.colorFade = Color32(uint8_t(Trunc(RedComponent(d.color) * f)), uint8_t(Trunc(GreenComponent(d.color) * f)),
                        uint8_t(Trunc(BlueComponent(d.color) * f)));
}

void TSuperFastEffectMosaic::RandomizePolyDraw(int32_t i, int32_t j, bool withColor) {
  TRandomGenerator &random = GlobalRandom();
  TPolyDraw &d = Draw(i, j);
  d.fw = random.Random(10) > 5;
  d.step = random.Random(100) / 4000.0 + 0.005;
  d.randomizeCounter = random.Random(500);
  if (withColor) {
    d.lastAngle = random.Random(1000) / 100.0;
    NewColor(d);
    RandomizeFade(i, j);
  }
}

void TSuperFastEffectMosaic::RecalculatePolyArray() {
  const int32_t cx = CountX(), cy = CountY();
  if (FLastCountX == cx && FLastCountY == cy)
    return;
  FLastCountX = cx;
  FLastCountY = cy;
  FX = double(FRenderBmp.Width()) / cx;
  FY = double(FRenderBmp.Height()) / cy;
  double x = 0;
  for (int32_t i = 0; i <= cx; ++i) {
    double y = 0;
    for (int32_t j = 0; j <= cy; ++j) {
      RandomizePolyDraw(i, j, true);
      aPolysOriginal[size_t(i)][size_t(j)] = QPointF(double(Round(x)), double(Round(y)));
      y += FY;
    }
    x += FX;
  }
}

void TSuperFastEffectMosaic::MovePolyArray() {
  const int32_t cx = CountX(), cy = CountY();
  for (int32_t i = 0; i <= cx; ++i)
    for (int32_t j = 0; j <= cy; ++j) {
      TPolyDraw &d = Draw(i, j);
      if (--d.randomizeCounter < 0)
        RandomizePolyDraw(i, j, false);
      UpdateColor(i, j);
      // Border points stay on the border line, so that the tiles still cover the canvas.
      const QPointF &rest = Original(i, j);
      const double x = i > 0 && i < cx ? double(Round(rest.x() + std::sin(d.lastAngle) * FX / 5)) : rest.x();
      const double y = j > 0 && j < cy ? double(Round(rest.y() + std::cos(d.lastAngle) * FY / 5)) : rest.y();
      aPolysNew[size_t(i)][size_t(j)] = QPointF(x, y);
      d.lastAngle += d.fw ? -d.step : d.step;
    }
}

void TSuperFastEffectMosaic::RenderEffectFrame() {
  RecalculatePolyArray();
  if (FMove)
    MovePolyArray();
  FRenderBmp.Clear(clBlack32);
  const int32_t cx = CountX(), cy = CountY();
  const TGrid &grid = FMove ? aPolysNew : aPolysOriginal;
  for (int32_t x = 0; x < cx; ++x)
    for (int32_t y = 0; y < cy; ++y) {
      if (!FMove)
        UpdateColor(x, y);
      const std::array<QPointF, 4> quad{grid[size_t(x)][size_t(y)], grid[size_t(x)][size_t(y) + 1],
                                        grid[size_t(x) + 1][size_t(y) + 1], grid[size_t(x) + 1][size_t(y)]};
      FillPolygonAA(FRenderBmp, quad, Draw(x, y).colorFade);
    }
}

void TSuperFastEffectMosaic::FillPolygonAA(TSuperFastImage &bmp, std::span<const QPointF> points, TColor32 color) {
  constexpr size_t kMaxPoints = 8;
  // Sub-rows per pixel row: coverage in steps of 1/16 vertically, exact horizontally.
  constexpr int32_t kSub = 16;
  const size_t n = std::min(points.size(), kMaxPoints);
  if (n < 3)
    return;
  const QRect clip = bmp.ClipRect();
  if (clip.isEmpty())
    return;
  double minY = points[0].y(), maxY = minY, minX = points[0].x(), maxX = minX;
  for (size_t k = 1; k < n; ++k) {
    minY = std::min(minY, points[k].y());
    maxY = std::max(maxY, points[k].y());
    minX = std::min(minX, points[k].x());
    maxX = std::max(maxX, points[k].x());
  }
  if (!std::isfinite(minY) || !std::isfinite(maxY) || !std::isfinite(minX) || !std::isfinite(maxX))
    return;
  const int32_t rowFrom = std::max<int32_t>(clip.top(), int32_t(std::max(std::floor(minY), -1e9)));
  const int32_t rowTo = std::min<int32_t>(clip.top() + clip.height(), int32_t(std::min(std::ceil(maxY), 1e9)));
  const int32_t clipLeft = clip.left(), clipRight = clip.left() + clip.width();
  const int32_t colFrom = std::max<int32_t>(clipLeft, int32_t(std::max(std::floor(minX), -1e9)));
  const int32_t colTo = std::min<int32_t>(clipRight, int32_t(std::min(std::ceil(maxX), 1e9)));
  if (colFrom >= colTo)
    return;
  // The edges that cross rows, each from its upper end, with its x step per unit of y.
  struct TEdge {
    double top, bottom, x, slope;
  };
  std::array<TEdge, kMaxPoints> edges;
  size_t edgeCount = 0;
  for (size_t k = 0; k < n; ++k) {
    const QPointF &a = points[k], &b = points[(k + 1) % n];
    if (a.y() == b.y())
      continue;
    const QPointF &u = a.y() < b.y() ? a : b, &v = a.y() < b.y() ? b : a;
    edges[edgeCount++] = {u.y(), v.y(), u.x(), (v.x() - u.x()) / (v.y() - u.y())};
  }
  // The crossings of each sub-row, sorted: spans between the first and second, third and
  // fourth, ... are inside by the even-odd rule.
  std::array<std::array<double, kMaxPoints>, kSub> crossings;
  std::array<int32_t, kSub> counts;
  std::array<const TEdge *, kMaxPoints> active;
  // Where each sub-row of a row has one span or none (a row crossing two edges, as a tile's rows
  // mostly do), the spans' ends by sub-row, two sub-rows to a vector; a sub-row without a span
  // has ends that cover no pixel.
  using TSubLanes = double __attribute__((vector_size(16)));
  using TSubMask = int64_t __attribute__((vector_size(16)));
  constexpr int32_t kPairs = kSub / 2;
  constexpr double kNone = 1e300;
  std::array<TSubLanes, kPairs> offsets, lefts, rights;
  for (int32_t p = 0; p < kPairs; ++p)
    offsets[size_t(p)] = TSubLanes{(2 * p + 0.5) / kSub, (2 * p + 1.5) / kSub};
  // A pixel's share of the colour, from the sum of its coverage over the sub-rows, rounded
  // half away from zero as lround rounds; drawn by it.
  const auto draw = [&](TColor32 &pixel, double covered) {
    const double share = std::min(covered / kSub, 1.0) * AlphaComponent(color);
    int32_t weight = int32_t(share);
    if (share - weight >= 0.5)
      ++weight;
    if (weight >= 255)
      pixel = color;
    else if (weight > 0)
      pixel = BlendColor32(color, pixel, uint32_t(weight));
  };
  for (int32_t row = rowFrom; row < rowTo; ++row) {
    size_t activeCount = 0;
    for (size_t k = 0; k < edgeCount; ++k)
      if (edges[k].top < row + 1 && edges[k].bottom > row)
        active[activeCount++] = &edges[k];
    if (activeCount < 2)
      continue;
    // Each sub-row's crossings, side by side for the sixteen sub-rows: where no sub-row crosses
    // more than two edges (a convex tile's rows), a sub-row crossing two has the span between
    // them (sorted, the smaller first: equal ones are the same number) and one crossing one or
    // none has no span, as the count rounded down to even leaves it. Otherwise the crossings
    // are sorted sub-row by sub-row.
    bool simple = true;
    for (size_t p = 0; p < size_t(kPairs) && simple; ++p) {
      const TSubLanes ys = double(row) + offsets[p];
      TSubLanes lowest = TSubLanes{} + kNone, highest = TSubLanes{} - kNone;
      TSubMask crossed = {};
      for (size_t k = 0; k < activeCount; ++k) {
        const TEdge &e = *active[k];
        const TSubLanes x = e.x + (ys - e.top) * e.slope;
        const TSubMask valid = (ys >= e.top) & (ys < e.bottom);
        crossed -= valid;
        lowest = (valid & (x < lowest)) ? x : lowest;
        highest = (valid & (x > highest)) ? x : highest;
      }
      simple = crossed[0] <= 2 && crossed[1] <= 2;
      const TSubMask two = crossed == 2;
      lefts[p] = two ? lowest : TSubLanes{} + kNone;
      rights[p] = two ? highest : TSubLanes{} - kNone;
    }
    if (!simple) {
      for (int32_t s = 0; s < kSub; ++s) {
        const double ys = row + (s + 0.5) / kSub;
        int32_t c = 0;
        for (size_t k = 0; k < activeCount; ++k) {
          const TEdge &e = *active[k];
          if (ys < e.top || ys >= e.bottom)
            continue;
          crossings[size_t(s)][size_t(c++)] = e.x + (ys - e.top) * e.slope;
        }
        std::array<double, kMaxPoints> &xs = crossings[size_t(s)];
        for (int32_t i = 1; i < c; ++i) {
          const double v = xs[size_t(i)];
          int32_t j = i;
          for (; j > 0 && v < xs[size_t(j) - 1]; --j)
            xs[size_t(j)] = xs[size_t(j) - 1];
          xs[size_t(j)] = v;
        }
        counts[size_t(s)] = c & ~1;
      }
      simple = std::all_of(counts.begin(), counts.end(), [](int32_t c) { return c == 0 || c == 2; });
      if (simple)
        for (int32_t s = 0; s < kSub; ++s) {
          const bool span = counts[size_t(s)] == 2;
          lefts[size_t(s / 2)][s % 2] = span ? crossings[size_t(s)][0] : kNone;
          rights[size_t(s / 2)][s % 2] = span ? crossings[size_t(s)][1] : -kNone;
        }
    }
    // The columns the spans reach, and (with one span or none a sub-row) the number of spans
    // and the columns every span covers whole.
    double spanMin = 1e300, spanMax = -1e300;
    double innerL = -1e300, innerR = 1e300;
    int32_t spans = 0;
    if (simple) {
      // (Side by side too: the ends of sub-rows without a span leave each bound as it is.)
      TSubLanes lowest = TSubLanes{} + 1e300, highest = TSubLanes{} - 1e300;
      TSubLanes innermostL = TSubLanes{} - 1e300, innermostR = TSubLanes{} + 1e300;
      for (size_t p = 0; p < size_t(kPairs); ++p) {
        const auto span = lefts[p] != kNone;
        spans -= int32_t(span[0] + span[1]);
        lowest = lefts[p] < lowest ? lefts[p] : lowest;
        highest = rights[p] > highest ? rights[p] : highest;
        innermostL = (span & (lefts[p] > innermostL)) ? lefts[p] : innermostL;
        innermostR = (span & (rights[p] < innermostR)) ? rights[p] : innermostR;
      }
      spanMin = std::min(lowest[0], lowest[1]);
      spanMax = std::max(highest[0], highest[1]);
      innerL = std::max(innermostL[0], innermostL[1]);
      innerR = std::min(innermostR[0], innermostR[1]);
    } else {
      for (int32_t s = 0; s < kSub; ++s)
        if (counts[size_t(s)] > 0) {
          spanMin = std::min(spanMin, crossings[size_t(s)][0]);
          spanMax = std::max(spanMax, crossings[size_t(s)][size_t(counts[size_t(s)] - 1)]);
        }
    }
    if (spanMin > spanMax)
      continue;
    const int32_t from = std::max(colFrom, int32_t(std::max(std::floor(spanMin), -1e9)));
    const int32_t to = std::min(colTo, int32_t(std::min(std::ceil(spanMax), 1e9)));
    TColor32 *line = bmp.ScanLine(row);
    // The pixels between the innermost ends of the spans are wholly covered by each span: their
    // sum is the number of spans, exactly, and one weight draws them all. Only the pixels at the
    // ends are measured.
    int32_t innerFrom = to, innerTo = to;
    if (simple && std::ceil(innerL) < std::floor(innerR)) {
      innerFrom = std::clamp(int32_t(std::max(std::ceil(innerL), -1e9)), from, to);
      innerTo = std::clamp(int32_t(std::min(std::floor(innerR), 1e9)), innerFrom, to);
    }
    // The pixels of [first, last) measured: each one's share of every sub-row's spans summed in
    // order of the sub-rows (adding nothing where a span misses the pixel changes no positive
    // sum). With one span or none a sub-row, a pixel's shares of the sixteen sub-rows are worked
    // out side by side in vectors, then summed; otherwise four pixels go side by side, in two
    // vectors of two, each its own chain of sums.
    const auto measured = [&](int32_t first, int32_t last) {
      if (simple) {
        // Two pixels a step, each its own chain of sums.
        for (int32_t px = first; px < last; px += 2) {
          const TSubLanes left0 = TSubLanes{} + double(px), right0 = left0 + 1.0;
          const TSubLanes left1 = right0, right1 = left1 + 1.0;
          double covered0 = 0, covered1 = 0;
          for (size_t p = 0; p < size_t(kPairs); ++p) {
            const TSubLanes l0 = lefts[p] < left0 ? left0 : lefts[p], r0 = right0 < rights[p] ? right0 : rights[p];
            const TSubLanes l1 = lefts[p] < left1 ? left1 : lefts[p], r1 = right1 < rights[p] ? right1 : rights[p];
            const TSubLanes share0 = r0 > l0 ? r0 - l0 : TSubLanes{}, share1 = r1 > l1 ? r1 - l1 : TSubLanes{};
            covered0 += share0[0];
            covered1 += share1[0];
            covered0 += share0[1];
            covered1 += share1[1];
          }
          draw(line[px], covered0);
          if (px + 1 < last)
            draw(line[px + 1], covered1);
        }
        return;
      }
      for (int32_t px = first; px < last; px += 4) {
        const TSubLanes left0 = TSubLanes{0, 1} + double(px), right0 = left0 + 1.0;
        const TSubLanes left1 = left0 + 2.0, right1 = right0 + 2.0;
        TSubLanes covered0 = {}, covered1 = {};
        for (int32_t s = 0; s < kSub; ++s) {
          const std::array<double, kMaxPoints> &xs = crossings[size_t(s)];
          for (int32_t k = 0; k < counts[size_t(s)]; k += 2) {
            const TSubLanes a = TSubLanes{} + xs[size_t(k)], b = TSubLanes{} + xs[size_t(k) + 1];
            const TSubLanes l0 = a < left0 ? left0 : a, r0 = right0 < b ? right0 : b;
            const TSubLanes l1 = a < left1 ? left1 : a, r1 = right1 < b ? right1 : b;
            covered0 += r0 > l0 ? r0 - l0 : TSubLanes{};
            covered1 += r1 > l1 ? r1 - l1 : TSubLanes{};
          }
        }
        const double covered[4] = {covered0[0], covered0[1], covered1[0], covered1[1]};
        for (int32_t j = 0; j < 4 && px + j < last; ++j)
          draw(line[px + j], covered[j]);
      }
    };
    measured(from, innerFrom);
    if (innerFrom < innerTo) {
      if (spans == kSub && AlphaComponent(color) == 255) {
        // (Inside the clip rectangle: the row's run filled sixteen bytes a store.)
        bmp.FillRectS(innerFrom, row, innerTo, row + 1, color);
      } else {
        for (int32_t px = innerFrom; px < innerTo; ++px)
          draw(line[px], double(spans));
      }
    }
    measured(innerTo, to);
  }
}
