#include "ledfx/engine/SuperFastImage.h"

#include "platform/Rtl.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

void swapInt(int32_t &a, int32_t &b) { std::swap(a, b); }

TSuperFastImage::TSuperFastImage(int32_t width, int32_t height, bool useGDI) : FUseGDI(useGDI) {
  SetSize(width, height);
  CombineMode = cmBlend;
  DrawMode = dmBlend;
}

void TSuperFastImage::SetSize(int32_t width, int32_t height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == FWidth && height == FHeight && !FBits.empty())
    return;
  FWidth = width;
  FHeight = height;
  FBits.assign(static_cast<size_t>(width) * static_cast<size_t>(height), clBlack32);
  FClip = QRect(0, 0, width, height);
}

TColor32 TSuperFastImage::PixelS(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= FWidth || y >= FHeight)
    return 0;
  return Pixel(x, y);
}

void TSuperFastImage::SetClipRect(const QRect &r) { FClip = r.intersected(QRect(0, 0, FWidth, FHeight)); }

namespace {

// count copies of color from p on, sixteen bytes a store (a plain fill stores one pixel at a
// time, and the effects clear whole canvases several times in every output cycle).
void superFastFillPixels(TColor32 *p, size_t count, TColor32 color) {
  using TFillLanes = uint32_t __attribute__((vector_size(16)));
  const TFillLanes lanes = TFillLanes{} + color;
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    std::memcpy(p + i, &lanes, sizeof lanes);
    std::memcpy(p + i + 4, &lanes, sizeof lanes);
  }
  for (; i < count; ++i)
    p[i] = color;
}

} // namespace

void TSuperFastImage::Clear(TColor32 color) { superFastFillPixels(FBits.data(), FBits.size(), color); }

void TSuperFastImage::SetPixelS(int32_t x, int32_t y, TColor32 color) {
  if (inClip(x, y))
    put(x, y, color);
}

void TSuperFastImage::LineS(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor32 color, bool drawLast) {
  if (FClip.isEmpty())
    return;
  const int64_t l = FClip.left(), t = FClip.top(), r = l + FClip.width() - 1, b = t + FClip.height() - 1;
  // Both ends beyond one edge: nothing of the line can be inside.
  if ((x1 < l && x2 < l) || (x1 > r && x2 > r) || (y1 < t && y2 < t) || (y1 > b && y2 > b))
    return;
  if (x1 == x2 && y1 != y2) {
    // A vertical line (the filled circles are made of them): the clipped run at once. It covers
    // y1 towards y2, y2 itself only with drawLast.
    int64_t from = y1, to = y2 > y1 ? int64_t(y2) - (drawLast ? 0 : 1) : int64_t(y2) + (drawLast ? 0 : 1);
    if (from > to)
      std::swap(from, to);
    from = std::max(from, t);
    to = std::min(to, b);
    for (int64_t y = from; y <= to; ++y)
      put(x1, int32_t(y), color);
    return;
  }
  const int64_t dx = std::abs(int64_t(x2) - x1), dy = std::abs(int64_t(y2) - y1);
  const int64_t sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int64_t err = dx - dy;
  int64_t x = x1, y = y1;
  bool entered = false;
  for (;;) {
    const bool inside = x >= l && x <= r && y >= t && y <= b;
    if (x == x2 && y == y2) {
      if (drawLast && inside)
        put(int32_t(x), int32_t(y), color);
      return;
    }
    if (inside) {
      put(int32_t(x), int32_t(y), color);
      entered = true;
    } else if (entered) {
      return; // a straight line that left the (convex) clip rectangle does not come back
    }
    const int64_t e2 = 2 * err;
    if (e2 > -dy) {
      err -= dy;
      x += sx;
    }
    if (e2 < dx) {
      err += dx;
      y += sy;
    }
  }
}

void TSuperFastImage::VertLineS(int32_t x, int32_t y1, int32_t y2, TColor32 color) {
  if (y1 > y2)
    std::swap(y1, y2);
  if (x < FClip.left() || x >= FClip.left() + FClip.width())
    return;
  const int32_t from = std::max(y1, FClip.top());
  const int32_t to = std::min<int64_t>(y2, int64_t(FClip.top()) + FClip.height() - 1);
  for (int32_t y = from; y <= to; ++y)
    put(x, y, color);
}

void TSuperFastImage::HorzLineS(int32_t x1, int32_t y, int32_t x2, TColor32 color) {
  if (x1 > x2)
    std::swap(x1, x2);
  if (y < FClip.top() || y >= FClip.top() + FClip.height())
    return;
  const int32_t from = std::max(x1, FClip.left());
  const int32_t to = std::min<int64_t>(x2, int64_t(FClip.left()) + FClip.width() - 1);
  if (from <= to)
    std::fill_n(ScanLine(y) + from, to - from + 1, color);
}

void TSuperFastImage::FillRectS(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor32 color) {
  const int32_t l = std::max(x1, FClip.left()), t = std::max(y1, FClip.top());
  const int32_t r = std::min<int64_t>(x2, int64_t(FClip.left()) + FClip.width());
  const int32_t b = std::min<int64_t>(y2, int64_t(FClip.top()) + FClip.height());
  if (l >= r || t >= b)
    return;
  for (int32_t y = t; y < b; ++y)
    superFastFillPixels(ScanLine(y) + l, size_t(r - l), color);
}

void TSuperFastImage::FrameRectS(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor32 color) {
  if (x2 <= x1 || y2 <= y1)
    return;
  HorzLineS(x1, y1, x2 - 1, color);
  HorzLineS(x1, y2 - 1, x2 - 1, color);
  VertLineS(x1, y1, y2 - 1, color);
  VertLineS(x2 - 1, y1, y2 - 1, color);
}

// LineS steps along the longer axis at every point (the last point left out) and along the
// other one at point i of n = max(dx, dy) when floor((2 i d + n - 1) / (2 n)) grows, d being the
// shorter distance: so the points of a row are known without walking the line, and a copy's
// points are the line's points moved. Each row of the band gets the columns of the points (of
// the line and its copies) on it, which lie side by side.
void TSuperFastImage::LineBandS(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t b, bool down, TColor32 color) {
  const QRect &clip = FClip;
  const int64_t dx = std::abs(int64_t(x2) - x1), dy = std::abs(int64_t(y2) - y1);
  // (No copies at all for a negative b, as for no j.)
  if (clip.isEmpty() || (dx == 0 && dy == 0) || b < 0)
    return;
  const int64_t sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  const auto span = [&](int64_t row, int64_t a, int64_t c) {
    // (Columns far beyond the canvas kept within what the fill takes.)
    constexpr int64_t FAR = int64_t(1) << 30;
    FillRectS(int32_t(std::clamp(std::min(a, c), -FAR, FAR)), int32_t(row),
              int32_t(std::clamp(std::max(a, c) + 1, -FAR, FAR)), int32_t(row + 1), color);
  };
  // The rows y1 + sy t for t from first to last, those on the clip rectangle only.
  const auto rows = [&](int64_t first, int64_t last, auto &&draw) {
    const int64_t top = clip.top(), bottom = int64_t(clip.top()) + clip.height() - 1;
    const int64_t from = std::max(first, sy > 0 ? top - y1 : y1 - bottom);
    const int64_t to = std::min(last, sy > 0 ? bottom - y1 : y1 - top);
    for (int64_t t = from; t <= to; ++t)
      draw(t, y1 + sy * t);
  };
  if (dx >= dy) {
    // Point i is in column x1 + sx i; first(m): the first point of the m-th row along the line.
    const auto column = [&](int64_t i) { return x1 + sx * i; };
    const auto first = [&](int64_t m) -> int64_t {
      if (m <= 0)
        return 0;
      if (m > dy)
        return dx;
      return (2 * m * dx - dx + 1 + 2 * dy - 1) / (2 * dy);
    };
    if (down) {
      // Row t holds the points of the line's rows t - b .. t + b.
      rows(-b, dy + b, [&](int64_t t, int64_t row) {
        const int64_t from = first(std::max<int64_t>(t - b, 0)), to = first(std::min<int64_t>(t + b, dy) + 1) - 1;
        if (from <= to)
          span(row, column(from), column(to));
      });
    } else {
      rows(0, dy, [&](int64_t m, int64_t row) {
        const int64_t from = first(m), to = first(m + 1) - 1;
        if (from <= to)
          span(row, std::min(column(from), column(to)) - b, std::max(column(from), column(to)) + b);
      });
    }
  } else {
    // Point i is in row y1 + sy i.
    const auto column = [&](int64_t i) { return x1 + sx * ((2 * i * dx + dy - 1) / (2 * dy)); };
    if (down) {
      // Row t holds points t - b .. t + b.
      rows(-b, dy - 1 + b, [&](int64_t t, int64_t row) {
        const int64_t from = std::max<int64_t>(t - b, 0), to = std::min<int64_t>(t + b, dy - 1);
        if (from <= to)
          span(row, column(from), column(to));
      });
    } else {
      rows(0, dy - 1, [&](int64_t i, int64_t row) { span(row, column(i) - b, column(i) + b); });
    }
  }
}

void TSuperFastImage::blendInto(int32_t x, int32_t y, const QRect &sourceRect, const TSuperFastImage &source) {
  const QRect src = sourceRect.intersected(QRect(0, 0, source.FWidth, source.FHeight));
  if (src.isEmpty())
    return;
  const uint32_t master = source.FMasterAlpha;
  const bool opaque = source.DrawMode == dmOpaque;
  // Destination position of the source rectangle's top-left corner.
  const int64_t ox = int64_t(x) + (src.left() - sourceRect.left()), oy = int64_t(y) + (src.top() - sourceRect.top());
  // The columns and rows of the source that land inside the clip rectangle, worked out once.
  const int64_t clipL = FClip.left(), clipT = FClip.top();
  const int64_t clipR = clipL + FClip.width(), clipB = clipT + FClip.height();
  const int64_t fromX = std::max<int64_t>(src.left(), src.left() + (clipL - ox));
  const int64_t toX = std::min<int64_t>(int64_t(src.right()) + 1, src.left() + (clipR - ox));
  const int64_t fromY = std::max<int64_t>(src.top(), src.top() + (clipT - oy));
  const int64_t toY = std::min<int64_t>(int64_t(src.bottom()) + 1, src.top() + (clipB - oy));
  if (fromX >= toX || fromY >= toY)
    return;
  const size_t count = static_cast<size_t>(toX - fromX);
  for (int64_t sy = fromY; sy < toY; ++sy) {
    const TColor32 *s = source.FBits.data() + static_cast<size_t>(sy) * static_cast<size_t>(source.FWidth) +
                        static_cast<size_t>(fromX);
    const int64_t dy = oy + (sy - src.top()), dx = ox + (fromX - src.left());
    TColor32 *d = FBits.data() + static_cast<size_t>(dy) * static_cast<size_t>(FWidth) + static_cast<size_t>(dx);
    if (opaque) {
      std::copy_n(s, count, d);
      continue;
    }
    for (size_t i = 0; i < count; ++i) {
      const TColor32 c = s[i];
      const uint32_t alpha = AlphaComponent(c);
      // An opaque pixel at full master alpha replaces the destination; a transparent one or a
      // master alpha of 0 leaves it.
      if (alpha == 255 && master == 255)
        d[i] = c;
      else
        d[i] = BlendColor32(c, d[i], (alpha * master + 127) / 255);
    }
  }
}

void TSuperFastImage::Draw(int32_t x, int32_t y, const TSuperFastImage &source) {
  blendInto(x, y, QRect(0, 0, source.FWidth, source.FHeight), source);
}

void TSuperFastImage::Draw(int32_t x, int32_t y, const QRect &sourceRect, const TSuperFastImage &source) {
  blendInto(x, y, sourceRect, source);
}

void TSuperFastImage::DrawTo(TSuperFastImage &dest, const QRect &destRect, const QRect &sourceRect) const {
  if (destRect.size() == sourceRect.size()) {
    dest.blendInto(destRect.left(), destRect.top(), sourceRect, *this);
    return;
  }
  if (destRect.isEmpty() || sourceRect.isEmpty())
    return;
  const QRect target = destRect.intersected(dest.FClip);
  const bool opaque = DrawMode == dmOpaque;
  for (int32_t dy = target.top(); dy <= target.bottom(); ++dy) {
    const int64_t sy = sourceRect.top() + int64_t(dy - destRect.top()) * sourceRect.height() / destRect.height();
    if (sy < 0 || sy >= FHeight)
      continue;
    for (int32_t dx = target.left(); dx <= target.right(); ++dx) {
      const int64_t sx = sourceRect.left() + int64_t(dx - destRect.left()) * sourceRect.width() / destRect.width();
      if (sx < 0 || sx >= FWidth)
        continue;
      const TColor32 s = Pixel(int32_t(sx), int32_t(sy));
      TColor32 &d = dest.FBits[static_cast<size_t>(dy) * static_cast<size_t>(dest.FWidth) + static_cast<size_t>(dx)];
      d = opaque ? s : BlendColor32(s, d, (AlphaComponent(s) * uint32_t(FMasterAlpha) + 127) / 255);
    }
  }
}

void TSuperFastImage::Assign(const TSuperFastImage &source) {
  if (&source == this)
    return;
  FWidth = source.FWidth;
  FHeight = source.FHeight;
  FBits = source.FBits;
  FClip = QRect(0, 0, FWidth, FHeight);
  DrawMode = source.DrawMode;
  CombineMode = source.CombineMode;
  FMasterAlpha = source.FMasterAlpha;
}

void TSuperFastImage::Exchange(TSuperFastImage &other) {
  std::swap(FWidth, other.FWidth);
  std::swap(FHeight, other.FHeight);
  FBits.swap(other.FBits);
  std::swap(FClip, other.FClip);
  std::swap(DrawMode, other.DrawMode);
  std::swap(CombineMode, other.CombineMode);
  std::swap(FMasterAlpha, other.FMasterAlpha);
}

void TSuperFastImage::TakePixels(TSuperFastImage &fresh) {
  std::swap(FWidth, fresh.FWidth);
  std::swap(FHeight, fresh.FHeight);
  FBits.swap(fresh.FBits);
  FClip = QRect(0, 0, FWidth, FHeight);
  fresh.FClip = QRect(0, 0, fresh.FWidth, fresh.FHeight);
}

bool TSuperFastImage::AssignTaking(TSuperFastImage &source) {
  if (&source == this || source.FWidth != FWidth || source.FHeight != FHeight) {
    Assign(source);
    return false;
  }
  FBits.swap(source.FBits);
  FClip = QRect(0, 0, FWidth, FHeight);
  DrawMode = source.DrawMode;
  CombineMode = source.CombineMode;
  FMasterAlpha = source.FMasterAlpha;
  return true;
}

void TSuperFastImage::FlipHorz() {
  for (int32_t y = 0; y < FHeight; ++y)
    std::reverse(ScanLine(y), ScanLine(y) + FWidth);
}

void TSuperFastImage::FlipVert() {
  for (int32_t y = 0; y < FHeight / 2; ++y)
    std::swap_ranges(ScanLine(y), ScanLine(y) + FWidth, ScanLine(FHeight - 1 - y));
}

namespace {
// A pixel of a copy drawn onto dest as blendInto draws it.
inline TColor32 mirrorPixel(TColor32 source, TColor32 dest, bool opaque, uint32_t master) {
  if (opaque)
    return source;
  const uint32_t alpha = AlphaComponent(source);
  if (alpha == 255 && master == 255)
    return source;
  return BlendColor32(source, dest, (alpha * master + 127) / 255);
}
}  // namespace

// Each pixel written reads only its mirror image across the middle, which lies in the half not
// written (or, on the middle line of an odd size, is the pixel itself, read before it is
// written): the copy is not needed.
void TSuperFastImage::MirrorOntoRightHalf() {
  const int64_t clipL = FClip.left(), clipT = FClip.top();
  const int64_t fromX = std::max<int64_t>(FWidth / 2, clipL), toX = std::min<int64_t>(FWidth, clipL + FClip.width());
  const int64_t fromY = std::max<int64_t>(0, clipT), toY = std::min<int64_t>(FHeight, clipT + FClip.height());
  const bool opaque = DrawMode == dmOpaque;
  const uint32_t master = FMasterAlpha;
  for (int64_t y = fromY; y < toY; ++y) {
    TColor32 *row = ScanLine(int32_t(y));
    for (int64_t x = fromX; x < toX; ++x)
      row[x] = mirrorPixel(row[FWidth - 1 - x], row[x], opaque, master);
  }
}

void TSuperFastImage::MirrorOntoBottomHalf() {
  const int64_t clipL = FClip.left(), clipT = FClip.top();
  const int64_t fromX = std::max<int64_t>(0, clipL), toX = std::min<int64_t>(FWidth, clipL + FClip.width());
  const int64_t fromY = std::max<int64_t>(FHeight / 2, clipT), toY = std::min<int64_t>(FHeight, clipT + FClip.height());
  const bool opaque = DrawMode == dmOpaque;
  const uint32_t master = FMasterAlpha;
  for (int64_t y = fromY; y < toY; ++y) {
    TColor32 *row = ScanLine(int32_t(y));
    const TColor32 *source = ScanLine(int32_t(FHeight - 1 - y));
    for (int64_t x = fromX; x < toX; ++x)
      row[x] = mirrorPixel(source[x], row[x], opaque, master);
  }
}

QImage TSuperFastImage::AsQImage() {
  if (Empty())
    return QImage();
  return QImage(reinterpret_cast<uchar *>(FBits.data()), FWidth, FHeight, FWidth * 4, QImage::Format_ARGB32);
}

// The polygons are scan-converted here rather than through QPainter: a painter per call costs
// some fifty heap allocations and, for larger shapes, hands the fill to a thread pool and waits
// for it, and scripts draw them many times in every output cycle. Each pixel row is sampled on
// four sub-rows; along a sub-row the coverage of each pixel is exact, so whole pixels inside the
// shape get its colour unchanged and its edges are anti-aliased by the covered area. A shape
// made of several pieces (an outline) sums their coverage before it is drawn, so that pieces
// meeting in one pixel fill it as one shape would.
QRect TSuperFastImage::polygonBounds(std::span<const QPointF> points) const {
  double minX = points[0].x(), maxX = minX, minY = points[0].y(), maxY = minY;
  for (const QPointF &p : points) {
    minX = std::min(minX, p.x());
    maxX = std::max(maxX, p.x());
    minY = std::min(minY, p.y());
    maxY = std::max(maxY, p.y());
  }
  if (!std::isfinite(minX) || !std::isfinite(maxX) || !std::isfinite(minY) || !std::isfinite(maxY))
    return QRect();
  const auto bound = [](double v) { return int32_t(std::clamp(v, -1e9, 1e9)); };
  const int32_t x0 = std::max({FClip.left(), 0, bound(std::floor(minX))});
  const int32_t x1 = std::min({FClip.left() + FClip.width(), FWidth, bound(std::ceil(maxX))});
  const int32_t y0 = std::max({FClip.top(), 0, bound(std::floor(minY))});
  const int32_t y1 = std::min({FClip.top() + FClip.height(), FHeight, bound(std::ceil(maxY))});
  return x0 < x1 && y0 < y1 ? QRect(x0, y0, x1 - x0, y1 - y0) : QRect();
}

void TSuperFastImage::beginCoverage() {
  // The work set of the rendering thread sums every fill of its renders; without one, the
  // image's own buffers keep their largest size: once warm, drawing allocates nothing.
  TSuperFastCoverage *shared = FSharedCoverage ? SuperFastBoundCoverage(FWidth, FHeight) : nullptr;
  FCov = shared ? shared : &FOwnCoverage;
  if (!shared)
    FOwnCoverage.Fit(FWidth, FHeight);
}

namespace {

using TCoverageLanes = float __attribute__((vector_size(16)));

// share added to row[from .. to - 1], four at a time: each sum is the one a single add makes.
void coverageAddRun(float *row, int32_t from, int32_t to, float share) {
  int32_t x = from;
  for (; x + 4 <= to; x += 4) {
    TCoverageLanes v;
    std::memcpy(&v, row + x, sizeof v);
    v += share;
    std::memcpy(row + x, &v, sizeof v);
  }
  for (; x < to; ++x)
    row[x] += share;
}

// count pixels of whole coverage drawn in color as drawCoverage draws them: the colour itself
// when opaque, else blended by its alpha.
void coverageDrawWhole(TColor32 *p, size_t count, TColor32 color) {
  const uint32_t alpha = AlphaComponent(color);
  if (alpha == 255) {
    superFastFillPixels(p, count, color);
    return;
  }
  if (alpha == 0)
    return;
  for (size_t i = 0; i < count; ++i)
    p[i] = BlendColor32(color | 0xFF000000u, p[i], alpha);
}

// drawCoverage's step: eight coverages that are all zero, all whole (one or more), or anything else.
constexpr int32_t COVERAGE_STEP = 8;
enum class TCoverageStep { Empty, Whole, Mixed };

TCoverageStep coverageStepClass(const float *c) {
  TCoverageLanes a, b;
  std::memcpy(&a, c, sizeof a);
  std::memcpy(&b, c + 4, sizeof b);
  using TCoverageMask = int32_t __attribute__((vector_size(16)));
  // (Coverage is a sum of positive shares, never negative: zero is the only value at or below it.)
  const TCoverageMask zero = (a == 0.0f) & (b == 0.0f);
  if ((zero[0] & zero[1] & zero[2] & zero[3]) != 0)
    return TCoverageStep::Empty;
  const TCoverageMask whole = (a >= 1.0f) & (b >= 1.0f);
  if ((whole[0] & whole[1] & whole[2] & whole[3]) != 0)
    return TCoverageStep::Whole;
  return TCoverageStep::Mixed;
}

void coverageClearStep(float *c) { std::memset(c, 0, COVERAGE_STEP * sizeof(float)); }

// One pixel drawn by its coverage. A whole pixel weighs the colour's alpha. Otherwise rounded half
// away from zero as lround does: the float product (at most 255) plus 0.5 is exact in double, so
// truncating it is exact too, without a call into the maths library.
uint32_t coverageWeight(float covered, uint32_t alpha) {
  if (covered <= 0.0f)
    return 0;
  return covered >= 1.0f ? alpha : uint32_t(double(covered * float(alpha)) + 0.5);
}

// A pixel drawn with a weight worked out already.
void weightDrawPixel(TColor32 &pixel, uint32_t weight, TColor32 color) {
  if (weight >= 255)
    pixel = color;
  else if (weight > 0)
    pixel = BlendColor32(color | 0xFF000000u, pixel, weight);
}

void coverageDrawPixel(TColor32 &pixel, float covered, TColor32 color, uint32_t alpha) {
  if (covered <= 0.0f)
    return;
  const auto weight = coverageWeight(covered, alpha);
  if (weight >= 255)
    pixel = color;
  else if (weight > 0)
    pixel = BlendColor32(color | 0xFF000000u, pixel, weight);
}

// The handful of crossings of a sub-row in ascending order.
void coverageSortCrossings(double *c, size_t count) {
  for (size_t i = 1; i < count; ++i) {
    const double v = c[i];
    size_t j = i;
    for (; j > 0 && v < c[j - 1]; --j)
      c[j] = c[j - 1];
    c[j] = v;
  }
}

} // namespace

void TSuperFastImage::addCoverage(std::span<const QPointF> points, const QRect &box, const TColor32 *solid) {
  constexpr int SUB_ROWS = 4;
  constexpr float SHARE = 1.0f / SUB_ROWS;
  if (box.isEmpty())
    return;
  if (FCrossings.size() < points.size())
    FCrossings.resize(points.size());
  const size_t n = points.size();
  // Edge k runs from corner k to the next one (the last back to the first). Up to a number of
  // corners, each edge's height and differences are worked out once, and a pixel row tries only
  // the edges whose height overlaps its first to last sub-row, in their order; a shape of more
  // corners tries every edge on every sub-row. The crossing is the same expression either way.
  struct TCoverageEdge {
    double Top, Bottom, X, Y, DX, DY;
  };
  constexpr size_t MAX_LISTED_EDGES = 64;
  std::array<TCoverageEdge, MAX_LISTED_EDGES> listedEdges;
  std::array<uint8_t, MAX_LISTED_EDGES> rowEdges;
  const bool listed = n <= MAX_LISTED_EDGES;
  if (listed)
    for (size_t k = 0; k < n; ++k) {
      const QPointF &a = points[k], &b = points[k + 1 == n ? 0 : k + 1];
      listedEdges[k] = {std::min(a.y(), b.y()), std::max(a.y(), b.y()), a.x(), a.y(), b.x() - a.x(), b.y() - a.y()};
    }
  // A listed edge's crossings of one row's sub-rows, worked out together before they are used:
  // the divisions of different sub-rows then need not wait for each other.
  std::array<std::array<double, SUB_ROWS>, MAX_LISTED_EDGES> rowCrossings;
  const double left0 = box.left(), right0 = box.left() + box.width();
  for (int32_t y = box.top(); y <= box.bottom(); ++y) {
    float *row = FCov->Coverage.data() + size_t(y) * size_t(FWidth);
    int32_t &touchedFrom = FCov->From[size_t(y)], &touchedTo = FCov->To[size_t(y)];
    size_t edges = 0;
    if (listed) {
      const double top = y + 0.5 / SUB_ROWS, bottom = y + (SUB_ROWS - 0.5) / SUB_ROWS;
      for (size_t k = 0; k < n; ++k)
        if (listedEdges[k].Top <= bottom && listedEdges[k].Bottom > top)
          rowEdges[edges++] = uint8_t(k);
      if (edges < 2)
        continue; // no span on this row
      // (At sub-rows the edge does not span the value is not used: a level edge may give any.)
      for (size_t e = 0; e < edges; ++e) {
        const TCoverageEdge &edge = listedEdges[rowEdges[e]];
        for (int sub = 0; sub < SUB_ROWS; ++sub)
          rowCrossings[e][size_t(sub)] = edge.X + (y + (sub + 0.5) / SUB_ROWS - edge.Y) * edge.DX / edge.DY;
      }
    }
    // A solid fill: where every sub-row of the row has one span and all four cover a pixel
    // whole, that pixel's coverage would be 0.25 four times, exactly 1: it is drawn now (as
    // drawCoverage would draw it) and its coverage left at zero. [skipFrom, skipTo) of the runs.
    int32_t skipFrom = 0, skipTo = 0;
    if (solid && listed) {
      int32_t innerFrom = 0, innerTo = INT32_MAX;
      for (int sub = 0; sub < SUB_ROWS && innerFrom < innerTo; ++sub) {
        const double sy = y + (sub + 0.5) / SUB_ROWS;
        size_t count = 0;
        double a = 0, b = 0;
        for (size_t e = 0; e < edges && count <= 2; ++e) {
          const TCoverageEdge &edge = listedEdges[rowEdges[e]];
          if (edge.Top <= sy && sy < edge.Bottom)
            (count++ == 0 ? a : b) = rowCrossings[e][size_t(sub)];
        }
        const double left = std::max(std::min(a, b), left0), right = std::min(std::max(a, b), right0);
        if (count != 2 || left >= right) {
          innerTo = innerFrom;
          break;
        }
        // As the spans below: the first and last column the span touches.
        const auto first = int32_t(left), whole = int32_t(right);
        const int32_t last = whole + (double(whole) < right ? 1 : 0) - 1;
        innerFrom = std::max(innerFrom, first + 1);
        innerTo = std::min(innerTo, last);
      }
      if (innerFrom < innerTo) {
        skipFrom = innerFrom;
        skipTo = innerTo;
        coverageDrawWhole(ScanLine(y) + skipFrom, size_t(skipTo - skipFrom), *solid);
      }
    }
    for (int sub = 0; sub < SUB_ROWS; ++sub) {
      const double sy = y + (sub + 0.5) / SUB_ROWS;
      size_t count = 0;
      // Between a lower and a higher end: the end at the top belongs to the edge, the one at the
      // bottom does not (a level edge has none).
      const auto cross = [&](size_t k) {
        const QPointF &a = points[k], &b = points[k + 1 == n ? 0 : k + 1];
        if ((a.y() <= sy && sy < b.y()) || (b.y() <= sy && sy < a.y()))
          FCrossings[count++] = a.x() + (sy - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
      };
      if (listed)
        for (size_t e = 0; e < edges; ++e) {
          const TCoverageEdge &edge = listedEdges[rowEdges[e]];
          if (edge.Top <= sy && sy < edge.Bottom)
            FCrossings[count++] = rowCrossings[e][size_t(sub)];
        }
      else
        for (size_t k = 0; k < n; ++k)
          cross(k);
      coverageSortCrossings(FCrossings.data(), count);
      // Even-odd: the spans between the first and second crossing, the third and fourth, ...
      for (size_t k = 0; k + 1 < count; k += 2) {
        const double left = std::max(FCrossings[k], left0), right = std::min(FCrossings[k + 1], right0);
        if (left >= right)
          continue;
        // Both lie on the bitmap (0 <= left < right), where the whole part rounds down and the
        // next whole number up is one more unless right is whole: floor and ceil without the
        // rounding the processor may lack.
        const auto first = int32_t(left), whole = int32_t(right);
        const int32_t last = whole + (double(whole) < right ? 1 : 0) - 1;
        touchedFrom = std::min(touchedFrom, first);
        touchedTo = std::max(touchedTo, last);
        if (first == last) {
          row[first] += float(right - left) * SHARE;
          continue;
        }
        row[first] += float(first + 1 - left) * SHARE;
        coverageAddRun(row, first + 1, std::min(last, skipFrom), SHARE);
        coverageAddRun(row, std::max(first + 1, skipTo), last, SHARE);
        row[last] += float(right - last) * SHARE;
      }
    }
  }
}

void TSuperFastImage::drawCoverage(const QRect &area, TColor32 color) {
  const uint32_t alpha = AlphaComponent(color);
  for (int32_t y = area.top(); y <= area.bottom(); ++y) {
    // Only the columns the fill touched can be covered; they are cleared for the next fill.
    const int32_t from = FCov->From[size_t(y)], to = FCov->To[size_t(y)];
    FCov->From[size_t(y)] = INT32_MAX;
    FCov->To[size_t(y)] = -1;
    if (from > to)
      continue;
    float *coverage = FCov->Coverage.data() + size_t(y) * size_t(FWidth);
    TColor32 *row = ScanLine(y);
    const auto drawPixel = [&](int32_t x) {
      const float covered = coverage[x];
      coverage[x] = 0.0f;
      coverageDrawPixel(row[x], covered, color, alpha);
    };
    // Eight pixels a step: an outline leaves long uncovered stretches between its sides and a
    // fill long wholly covered ones. Nothing is added or stored there but what the pixel
    // loop would store: zero coverage draws nothing (and is zero already), whole coverage of an
    // opaque colour is the colour.
    int32_t x = from;
    for (; x + COVERAGE_STEP <= to + 1; x += COVERAGE_STEP) {
      const TCoverageStep step = coverageStepClass(coverage + x);
      if (step == TCoverageStep::Empty)
        continue;
      if (step == TCoverageStep::Whole && alpha == 255) {
        coverageClearStep(coverage + x);
        superFastFillPixels(row + x, COVERAGE_STEP, color);
        continue;
      }
      for (int32_t k = 0; k < COVERAGE_STEP; ++k)
        drawPixel(x + k);
    }
    for (; x <= to; ++x)
      drawPixel(x);
  }
}

void TSuperFastImage::PolygonFS(std::span<const QPointF> points, TColor32 color) {
  if (points.size() < 3 || Empty())
    return;
  const QRect area = polygonBounds(points);
  if (area.isEmpty())
    return;
  beginCoverage();
  addCoverage(points, area, &color);
  drawCoverage(area, color);
}

void TSuperFastImage::PolylineFS(std::span<const QPointF> points, TColor32 color, bool closed) {
  if (points.size() < 2 || Empty())
    return;
  const QRect area = addOutlineCoverage(points, closed);
  if (!area.isEmpty())
    drawCoverage(area, color);
}

QRect TSuperFastImage::addOutlineCoverage(std::span<const QPointF> points, bool closed) {
  // Each segment is the rectangle one pixel wide around it (butt ends); where two meet, the
  // quadrilateral between their sides fills the corner.
  const size_t n = points.size(), segments = closed ? n : n - 1;
  // Each segment's offset once (the pieces below are walked twice and use each one twice); the
  // buffer keeps its largest size.
  if (FOutlineOffsets.size() < n)
    FOutlineOffsets.resize(n);
  for (size_t k = 0; k < n; ++k) {
    const QPointF &a = points[k], &b = points[(k + 1) % n];
    const double dx = b.x() - a.x(), dy = b.y() - a.y(), length = std::hypot(dx, dy);
    FOutlineOffsets[k] = length > 0 ? QPointF(-dy / length * 0.5, dx / length * 0.5) : QPointF();
  }
  const auto offset = [&](size_t k) { return FOutlineOffsets[k]; };
  const auto pieces = [&](auto &&piece) {
    for (size_t k = 0; k < segments; ++k) {
      const QPointF &a = points[k], &b = points[(k + 1) % n];
      const QPointF d = offset(k);
      if (d.isNull())
        continue;
      piece(std::array<QPointF, 4>{a + d, b + d, b - d, a - d});
      if (k + 1 == segments && !closed)
        continue;
      if (const QPointF e = offset((k + 1) % n); !e.isNull())
        piece(std::array<QPointF, 4>{b + d, b + e, b - d, b - e});
    }
  };
  // Each piece's box is worked out once: within the union of them all it is the part of the
  // union the piece covers.
  QRect area;
  size_t count = 0;
  pieces([&](const std::array<QPointF, 4> &quad) {
    const QRect box = polygonBounds(quad);
    area |= box;
    if (count < FOutlinePieces.size())
      FOutlinePieces[count] = box;
    else
      FOutlinePieces.push_back(box);
    ++count;
  });
  if (area.isEmpty())
    return area;
  beginCoverage();
  size_t k = 0;
  pieces([&](const std::array<QPointF, 4> &quad) { addCoverage(quad, FOutlinePieces[k++]); });
  return area;
}

void TSuperFastImage::RenderText(int32_t x, int32_t y, const QString &text, TColor32 color) {
  if (Empty() || text.isEmpty())
    return;
  QImage image = AsQImage();
  QPainter p(&image);
  QFont font = Font;
  font.setStyleStrategy(QFont::NoAntialias);
  p.setFont(font);
  p.setRenderHint(QPainter::TextAntialiasing, false);
  p.setClipRect(FClip);
  p.setPen(QColor::fromRgba(color));
  p.drawText(QPoint(x, y + QFontMetrics(font).ascent()), text);
}

int32_t TSuperFastImage::TextWidth(const QString &text) const { return QFontMetrics(Font).horizontalAdvance(text); }

int32_t TSuperFastImage::TextHeight(const QString &text) const {
  (void)text;
  return QFontMetrics(Font).height();
}

// ---------------------------------------------------------------------------------------------
// Shared primitives

void TSuperFastImage::FadeOut(uint8_t amount) {
  if (amount == 0)
    return;
  // Four pixels at a time, byte by byte: each colour byte less the smaller of itself and the
  // amount, the alpha bytes less nothing.
  using TFadeBytes = uint8_t __attribute__((vector_size(16)));
  const uint8_t a = amount;
  const TFadeBytes by = {a, a, a, 0, a, a, a, 0, a, a, a, 0, a, a, a, 0};
  TColor32 *p = FBits.data();
  const size_t count = FBits.size();
  size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    TFadeBytes v;
    std::memcpy(&v, p + i, sizeof v);
    v -= v < by ? v : by;
    std::memcpy(p + i, &v, sizeof v);
  }
  for (; i < count; ++i) {
    const TColor32 c = p[i];
    const uint32_t r = RedComponent(c), g = GreenComponent(c), b = BlueComponent(c);
    p[i] = (c & 0xFF000000u) | ((r > a ? r - a : 0) << 16) | ((g > a ? g - a : 0) << 8) | (b > a ? b - a : 0);
  }
}

void TSuperFastImage::DrawCircle1(int32_t x, int32_t y, int32_t r, TColor32 color) {
  FInternalColor = color;
  const int64_t rr = int64_t(r) * r;
  for (int32_t i = -r; i <= r - 1; ++i) {
    int32_t hi = int32_t(Round(std::sqrt(double(rr - int64_t(i) * i))));
    int32_t lo = int32_t(Round(std::sqrt(double(rr - int64_t(i + 1) * (i + 1)))));
    if (hi < lo)
      swapInt(hi, lo);
    for (int32_t j = -hi; j <= -lo; ++j) {
      SetPixelS(x + i, y + j, color);
      SetPixelS(x + i, y - j, color);
    }
  }
}

void TSuperFastImage::FillCircle2(int32_t x, int32_t y, int32_t r, TColor32 color) {
  const int64_t rr = int64_t(r) * r;
  for (int32_t n = r; n >= 0; --n) {
    const auto b = int32_t(Round(std::sqrt(double(rr - int64_t(n) * n))));
    LineS(x - n, y - b, x - n, y + b, color);
    LineS(x + n, y - b, x + n, y + b, color);
  }
}

void TSuperFastImage::DrawCircle2(int32_t xStart, int32_t yStart, int32_t radius, int32_t maxWidth,
                                  int32_t maxHeight, TColor32 color) {
  // The bounds are the caller's and the bitmap's: bounds larger than the bitmap must not write
  // past its pixels.
  const int32_t w = std::min(maxWidth, FWidth), h = std::min(maxHeight, FHeight);
  const auto count = Round(double(radius) * 2 * std::numbers::pi);
  for (int64_t k = 0; k < count; ++k) {
    const double angle = (double(k) * 360 / double(count)) * std::numbers::pi / 180;
    const int64_t px = Round(xStart + std::sin(angle) * radius);
    const int64_t py = Round(yStart + std::cos(angle) * radius);
    if (px >= 0 && px <= w - 1 && py >= 0 && py <= h - 1)
      put(int32_t(px), int32_t(py), color);
  }
}

namespace {
std::array<QPointF, 4> diamondCorners(int32_t x, int32_t y, int32_t width) {
  const double half = width / 2.0;
  return {QPointF(double(Round(x - half)), y), QPointF(x, double(Round(y - half))), QPointF(double(Round(x + half)), y),
          QPointF(x, double(Round(y + half)))};
}

} // namespace

std::array<QPointF, 10> SuperFastStarCorners(int32_t x, int32_t y, int32_t width) {
  std::array<QPointF, 10> corners;
  for (int k = 0; k < 10; ++k) {
    const double angle = (18.0 + 36.0 * k) * std::numbers::pi / 180;
    const double radius = k % 2 == 0 ? 2.0 * width : (2.0 * width) / 3;
    corners[size_t(k)] = QPointF(double(x + Round(radius * std::cos(angle))), double(y - Round(radius * std::sin(angle))));
  }
  return corners;
}

void TSuperFastImage::DrawDiamond(int32_t x, int32_t y, int32_t width, TColor32 color) {
  PolylineFS(diamondCorners(x, y, width), color);
}

void TSuperFastImage::FillDiamond(int32_t x, int32_t y, int32_t width, TColor32 color) {
  const auto corners = diamondCorners(x, y, width);
  TFillPatternSampler sampler;
  sampler.SetColor(color);
  PolygonFS(corners, sampler.Color());
  PolylineFS(corners, color);
}

// A star's corners lie at whole-pixel offsets from its centre, and stars are drawn at whole-pixel
// centres: every star of one width covers the same fractions of the pixels about its centre. Those
// fractions are worked out once per width (on an image of their own, by the same fill as any
// polygon) and laid on the picture wherever a star of that width is drawn, which spares the
// fill's edge walk per star. Where the sums of a far-off centre round in their last bits unlike
// those about the shape's own, a pixel may differ by one level. Very wide stars are filled as any
// polygon.
const TSuperFastImage::TStarShape *TSuperFastImage::starShape(int32_t width) {
  constexpr int32_t MAX_SHAPED_WIDTH = 64;
  constexpr size_t MAX_SHAPES = 8;
  if (width < 0 || width > MAX_SHAPED_WIDTH)
    return nullptr;
  for (const TStarShape &shape : FStarShapes.Items)
    if (shape.Width == width)
      return &shape;
  // Outer points at twice the width, the outline half a pixel beyond, a pixel of margin.
  const int32_t centre = 2 * width + 2, size = 2 * centre + 1;
  TSuperFastImage probe(size, size);
  probe.FSharedCoverage = false;
  const auto corners = SuperFastStarCorners(centre, centre, width);
  const auto take = [&](std::vector<float> &mask) {
    TSuperFastCoverage &c = probe.FOwnCoverage;
    mask.assign(c.Coverage.begin(), c.Coverage.begin() + size_t(size) * size_t(size));
    std::fill(c.Coverage.begin(), c.Coverage.end(), 0.0f);
    std::fill(c.From.begin(), c.From.end(), INT32_MAX);
    std::fill(c.To.begin(), c.To.end(), -1);
  };
  TStarShape shape;
  shape.Width = width;
  shape.Centre = centre;
  shape.Size = size;
  probe.beginCoverage();
  if (const QRect area = probe.polygonBounds(corners); !area.isEmpty())
    probe.addCoverage(corners, area);
  take(shape.Fill);
  probe.addOutlineCoverage(corners, true);
  take(shape.Outline);
  // The rows' first and last covered column, so that drawing walks only those.
  shape.RowFrom.assign(size_t(size), size);
  shape.RowTo.assign(size_t(size), -1);
  for (int32_t r = 0; r < size; ++r)
    for (int32_t c = 0; c < size; ++c)
      if (shape.Fill[size_t(r * size + c)] > 0.0f || shape.Outline[size_t(r * size + c)] > 0.0f) {
        shape.RowFrom[size_t(r)] = std::min(shape.RowFrom[size_t(r)], c);
        shape.RowTo[size_t(r)] = c;
      }
  for (int32_t r = 0; r < size; ++r)
    for (int32_t c = shape.RowFrom[size_t(r)]; c <= shape.RowTo[size_t(r)];) {
      const auto kind = [&](int32_t at) {
        const float f = shape.Fill[size_t(r * size + at)], o = shape.Outline[size_t(r * size + at)];
        return f <= 0.0f && o <= 0.0f ? 0 : f >= 1.0f && o <= 0.0f ? 1 : 2;
      };
      const int k = kind(c);
      int32_t end = c;
      while (end + 1 <= shape.RowTo[size_t(r)] && kind(end + 1) == k)
        ++end;
      if (k != 0)
        shape.FilledRuns.push_back({r, c, end, k == 1});
      c = end + 1;
    }
  shape.OpaqueFill.resize(shape.Fill.size());
  shape.OpaqueOutline.resize(shape.Outline.size());
  for (size_t i = 0; i < shape.Fill.size(); ++i) {
    shape.OpaqueFill[i] = uint8_t(std::min(coverageWeight(shape.Fill[i], 255), 255u));
    shape.OpaqueOutline[i] = uint8_t(std::min(coverageWeight(shape.Outline[i], 255), 255u));
  }
  if (FStarShapes.Items.size() < MAX_SHAPES) {
    FStarShapes.Items.push_back(std::move(shape));
    return &FStarShapes.Items.back();
  }
  TStarShape &slot = FStarShapes.Items[FStarShapes.Next++ % MAX_SHAPES];
  slot = std::move(shape);
  return &slot;
}

void TSuperFastImage::drawStarOutline(int32_t x, int32_t y, const TStarShape &shape, TColor32 color) {
  const std::vector<float> &mask = shape.Outline;
  const uint32_t alpha = AlphaComponent(color);
  const int32_t left = std::max({FClip.left(), 0}), right = std::min(FClip.left() + FClip.width(), FWidth);
  const int32_t top = std::max({FClip.top(), 0}), bottom = std::min(FClip.top() + FClip.height(), FHeight);
  for (int32_t r = 0; r < shape.Size; ++r) {
    const int64_t py = int64_t(y) - shape.Centre + r;
    if (py < top || py >= bottom || shape.RowFrom[size_t(r)] > shape.RowTo[size_t(r)])
      continue;
    const int64_t from = std::max<int64_t>(int64_t(x) - shape.Centre + shape.RowFrom[size_t(r)], left);
    const int64_t to = std::min<int64_t>(int64_t(x) - shape.Centre + shape.RowTo[size_t(r)], int64_t(right) - 1);
    TColor32 *row = ScanLine(int32_t(py));
    const float *coverage = mask.data() + size_t(r) * size_t(shape.Size) - (int64_t(x) - shape.Centre);
    for (int64_t px = from; px <= to; ++px)
      coverageDrawPixel(row[px], coverage[px], color, alpha);
  }
}

void TSuperFastImage::fillStarShape(int32_t x, int32_t y, const TStarShape &shape, TColor32 color) {
  // The fill and then the outline over each pixel, as the two passes one after the other give:
  // each pixel's result depends on its own coverage alone.
  const uint32_t alpha = AlphaComponent(color);
  const int32_t left = std::max({FClip.left(), 0}), right = std::min(FClip.left() + FClip.width(), FWidth);
  const int32_t top = std::max({FClip.top(), 0}), bottom = std::min(FClip.top() + FClip.height(), FHeight);
  const int64_t shiftX = int64_t(x) - shape.Centre, shiftY = int64_t(y) - shape.Centre;
  for (const TStarShape::TRun &run : shape.FilledRuns) {
    const int64_t py = shiftY + run.Row;
    if (py < top || py >= bottom)
      continue;
    const int64_t from = std::max<int64_t>(shiftX + run.From, left);
    const int64_t to = std::min<int64_t>(shiftX + run.To, int64_t(right) - 1);
    if (from > to)
      continue;
    TColor32 *row = ScanLine(int32_t(py));
    if (run.Whole && alpha == 255) {
      superFastFillPixels(row + from, size_t(to - from + 1), color);
      continue;
    }
    const size_t at = size_t(run.Row) * size_t(shape.Size);
    if (alpha == 255) {
      const uint8_t *fill = shape.OpaqueFill.data() + at - shiftX, *outline = shape.OpaqueOutline.data() + at - shiftX;
      for (int64_t px = from; px <= to; ++px) {
        weightDrawPixel(row[px], fill[px], color);
        weightDrawPixel(row[px], outline[px], color);
      }
      continue;
    }
    const float *fill = shape.Fill.data() + at - shiftX, *outline = shape.Outline.data() + at - shiftX;
    for (int64_t px = from; px <= to; ++px) {
      coverageDrawPixel(row[px], fill[px], color, alpha);
      coverageDrawPixel(row[px], outline[px], color, alpha);
    }
  }
}

void TSuperFastImage::DrawStar(int32_t x, int32_t y, int32_t width, TColor32 color) {
  if (Empty())
    return;
  if (const TStarShape *shape = starShape(width)) {
    drawStarOutline(x, y, *shape, color);
    return;
  }
  PolylineFS(SuperFastStarCorners(x, y, width), color);
}

void TSuperFastImage::FillStar(int32_t x, int32_t y, int32_t width, TColor32 color) {
  if (Empty())
    return;
  if (const TStarShape *shape = starShape(width)) {
    fillStarShape(x, y, *shape, color);
    return;
  }
  const auto corners = SuperFastStarCorners(x, y, width);
  PolygonFS(corners, color);
  PolylineFS(corners, color);
}

void TSuperFastImage::FillHeart(int32_t x, int32_t y, int32_t width, TColor32 color) {
  if (width > 5) {
    const auto a = int32_t(Trunc(width * 0.13));
    const auto b = int32_t(Trunc(a * 1.5));
    FillDiamond(x, y + b - 1, width, color);
    const int32_t h = width / 2 - a;
    FillCircle2(x - h + 1, y + b - h, h, color);
    FillCircle2(x + h - 1, y + b - h, h, color);
    return;
  }
  static constexpr int kHeart[11][2] = {{0, 0},  {0, 1},  {0, 2}, {-1, -1}, {-1, 0}, {-1, 1},
                                        {1, -1}, {1, 0},  {1, 1}, {2, 0},   {-2, 0}};
  for (const auto &p : kHeart)
    SetPixelS(x + p[0], y + p[1], color);
}
