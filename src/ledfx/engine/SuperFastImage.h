#pragma once
// The LED engine's bitmap: one 32-bit pixel per LED of the canvas (alpha, red, green, blue from
// the top byte down: the memory layout of QImage::Format_ARGB32), kept in one contiguous block
// that the pixel mapping reads directly. The integer primitives (pixels, lines, rectangles,
// circles) write the colour unchanged and are clipped against the clip rectangle; blending
// happens only when one bitmap is drawn onto another, and at the anti-aliased edges of polygons,
// which are scan-converted here. Text is painted by QPainter on a QImage that wraps the same
// pixels (no copy).
//
// Threads: a bitmap is drawn by one thread at a time (the output cycle while the LED engine
// renders, or the thread of a script effect); nothing here locks.

#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QString>
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

using TColor32 = uint32_t;

inline constexpr TColor32 clBlack32 = 0xFF000000u;

constexpr TColor32 Color32(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
  return (TColor32(a) << 24) | (TColor32(r) << 16) | (TColor32(g) << 8) | TColor32(b);
}
constexpr uint8_t AlphaComponent(TColor32 c) { return uint8_t(c >> 24); }
constexpr uint8_t RedComponent(TColor32 c) { return uint8_t(c >> 16); }
constexpr uint8_t GreenComponent(TColor32 c) { return uint8_t(c >> 8); }
constexpr uint8_t BlueComponent(TColor32 c) { return uint8_t(c); }

// The one blend of the engine: src mixed over dst with weight 0..255. Each colour byte becomes
// (src x w + dst x (255 - w) + 127) div 255, so weight 255 gives src exactly and 0 leaves dst
// exactly; the alpha byte becomes w + dstAlpha x (255 - w) div 255 (rounded the same way).
// Inline: the mixers and the polygon edges call it for every pixel of every cycle.
// Worked two bytes at a time in 16-bit lanes of one word (red with blue, green with the
// destination's alpha): each lane's sum is at most 255 x 255 + 127, where t div 255 equals
// (t + (t shr 8) + 1) shr 8 exactly and no lane carries into the next.
inline TColor32 BlendColor32(TColor32 src, TColor32 dst, uint32_t weight) {
  if (weight >= 255)
    return src;
  if (weight == 0)
    return dst;
  constexpr uint32_t LANES = 0x00FF00FFu;
  const uint32_t inv = 255 - weight;
  const auto divide = [](uint32_t t) { return ((t + ((t >> 8) & LANES) + 0x00010001u) >> 8) & LANES; };
  const uint32_t redBlue = divide((src & LANES) * weight + (dst & LANES) * inv + 0x007F007Fu);
  const uint32_t greenAlpha = divide(((src >> 8) & 0xFFu) * weight + ((dst >> 8) & LANES) * inv + 0x007F007Fu);
  const uint32_t a = weight + (greenAlpha >> 16);
  return ((a < 255 ? a : 255) << 24) | redBlue | ((greenAlpha & 0xFFu) << 8);
}

// A pixel as drawing it with a master alpha (0..255) onto opaque black leaves it: each colour
// byte scaled by alpha x master / 255, rounded as BlendColor32 rounds; the alpha byte is left 0.
// The bytes of opaque pixels, the usual case, are looked up.
struct TSuperFastOverBlack {
  uint32_t master;
  std::array<uint8_t, 256> opaque;
  explicit TSuperFastOverBlack(uint32_t m) : master(m) {
    for (uint32_t c = 0; c < 256; ++c)
      opaque[c] = uint8_t(m >= 255 ? c : (c * m + 127) / 255);
  }
  TColor32 operator()(TColor32 c) const {
    const uint32_t alpha = AlphaComponent(c);
    if (alpha == 255)
      return (uint32_t(opaque[RedComponent(c)]) << 16) | (uint32_t(opaque[GreenComponent(c)]) << 8) |
             opaque[BlueComponent(c)];
    const uint32_t w = (alpha * master + 127) / 255;
    if (w == 0)
      return 0;
    const auto byte = [w](uint32_t v) { return w >= 255 ? v : (v * w + 127) / 255; };
    return (byte(RedComponent(c)) << 16) | (byte(GreenComponent(c)) << 8) | byte(BlueComponent(c));
  }
};

enum TDrawMode : uint8_t {
  dmOpaque, // drawing this bitmap onto another copies its pixels
  dmBlend,  // ... mixes each pixel by its alpha x master alpha / 255
};
enum TCombineMode : uint8_t { cmBlend, cmMerge };

// The ten corners of the five-point star of DrawStar and FillStar: corner k at 18 + 36k degrees,
// twice the width from the centre for even k and two thirds of the width for odd k, each rounded.
std::array<QPointF, 10> SuperFastStarCorners(int32_t x, int32_t y, int32_t width);

// Exchanges two integers.
void swapInt(int32_t &a, int32_t &b);

// What a polygon fill sums its coverage in: one value a pixel (all zero between fills: a fill
// clears what it drew), and the first and last column each row's fill touched (from > to: none).
struct TSuperFastCoverage {
  std::vector<float> Coverage;
  std::vector<int32_t> From, To;
  // Grows to hold width x height (allocates only when it is smaller).
  void Fit(int32_t width, int32_t height);
  bool Fits(int32_t width, int32_t height) const {
    return Coverage.size() >= size_t(std::max(width, 0)) * size_t(std::max(height, 0)) &&
           From.size() >= size_t(std::max(height, 0));
  }
};
// The coverage of the work set bound to the calling thread when it holds width x height (null:
// none bound, or too small): a fill then needs none of its own (LedWorkCanvases.h).
TSuperFastCoverage *SuperFastBoundCoverage(int32_t width, int32_t height);

class TSuperFastImage {
public:
  // useGDI is kept for the callers that ask for text drawing; every bitmap here can draw text.
  TSuperFastImage(int32_t width = 0, int32_t height = 0, bool useGDI = false);
  TSuperFastImage(const TSuperFastImage &) = delete;
  TSuperFastImage &operator=(const TSuperFastImage &) = delete;

  // Changes the size (negative sizes count as 0); the pixels become opaque black and the clip
  // rectangle the whole bitmap. The same size keeps the pixels.
  void SetSize(int32_t width, int32_t height);
  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  bool Empty() const { return FWidth == 0 || FHeight == 0; }
  // Row-major pixels, Width() x Height() of them.
  TColor32 *Bits() { return FBits.data(); }
  const TColor32 *Bits() const { return FBits.data(); }
  TColor32 *ScanLine(int32_t y) { return FBits.data() + static_cast<size_t>(y) * static_cast<size_t>(FWidth); }
  // Unchecked pixel access; the caller keeps (x, y) on the bitmap.
  TColor32 Pixel(int32_t x, int32_t y) const { return FBits[static_cast<size_t>(y) * static_cast<size_t>(FWidth) + static_cast<size_t>(x)]; }
  // The pixel, or 0 outside the bitmap.
  TColor32 PixelS(int32_t x, int32_t y) const;

  TDrawMode DrawMode = dmBlend;
  TCombineMode CombineMode = cmBlend;
  uint8_t MasterAlpha() const { return FMasterAlpha; }
  void SetMasterAlpha(uint8_t alpha) { FMasterAlpha = alpha; }
  // Limits the clipped operations to r intersected with the bitmap (left and top included,
  // right and bottom excluded).
  void SetClipRect(const QRect &r);
  const QRect &ClipRect() const { return FClip; }

  // Opaque black, or the colour.
  void Clear() { Clear(clBlack32); }
  void Clear(TColor32 color);
  // Writes the colour when (x, y) lies inside the clip rectangle.
  void SetPixelS(int32_t x, int32_t y, TColor32 color);
  // A line from (x1, y1) to (x2, y2), the last point painted only with drawLast.
  void LineS(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor32 color, bool drawLast = false);
  // In one colour, what LineS(x1 + j * ox, y1 + j * oy, x2 + j * ox, y2 + j * oy, color) draws
  // for every j from -b to b, (ox, oy) being (0, 1) when down and (1, 0) otherwise: a line and
  // its copies a pixel apart beside it (a thick line of the arrows), drawn a row at a time.
  void LineBandS(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t b, bool down, TColor32 color);
  // Vertical and horizontal lines with both end points.
  void VertLineS(int32_t x, int32_t y1, int32_t y2, TColor32 color);
  void HorzLineS(int32_t x1, int32_t y, int32_t x2, TColor32 color);
  // Columns x1..x2 - 1, rows y1..y2 - 1.
  void FillRectS(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor32 color);
  void FillRectS(const QRect &r, TColor32 color) { FillRectS(r.left(), r.top(), r.left() + r.width(), r.top() + r.height(), color); }
  void FrameRectS(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor32 color);

  // Draws source with its top-left corner at (x, y) (by the source's draw mode and master
  // alpha), clipped against this bitmap's clip rectangle.
  void Draw(int32_t x, int32_t y, const TSuperFastImage &source);
  void Draw(int32_t x, int32_t y, const QRect &sourceRect, const TSuperFastImage &source);
  // Draws sourceRect of this bitmap into destRect of dest, scaled by nearest pixel when the sizes
  // differ.
  void DrawTo(TSuperFastImage &dest, const QRect &destRect, const QRect &sourceRect) const;
  // Size, pixels, draw mode, combine mode and master alpha.
  void Assign(const TSuperFastImage &source);
  // Trades size, pixels, clip rectangle, draw mode, combine mode and master alpha with other,
  // without copying a pixel.
  void Exchange(TSuperFastImage &other);
  // Takes the size and pixels of a bitmap made aside, which gets this one's in exchange, without
  // copying or allocating; both clip rectangles become their whole bitmaps, every other setting
  // stays with its bitmap.
  void TakePixels(TSuperFastImage &fresh);
  // Trades the pixel block alone with block, which holds Width() x Height() pixels or none (the
  // image then has no pixels until it trades again); size, clip and settings stay. For a render
  // that lends its drawing surface (LedWorkCanvases.h).
  void SwapPixelBlock(std::vector<TColor32> &block) { FBits.swap(block); }
  // Whether the pixel block is there (an image of no pixels always has it).
  bool HasPixels() const { return FBits.size() == static_cast<size_t>(FWidth) * static_cast<size_t>(FHeight); }
  // Assign from a source whose pixels are not needed any more: of the same size, the two trade
  // their pixel blocks instead of copying (the source is left with this bitmap's old pixels and
  // keeps its own settings). Returns true when they traded.
  bool AssignTaking(TSuperFastImage &source);
  void FlipHorz();
  void FlipVert();
  // In place, the same pixels as drawing a left-right flipped copy of the picture (by this
  // image's draw mode and master alpha) onto its right half (columns Width() / 2 and on), within
  // the clip rectangle; the left half is only read. MirrorOntoBottomHalf: a top-bottom flip onto
  // the rows Height() / 2 and on.
  void MirrorOntoRightHalf();
  void MirrorOntoBottomHalf();

  // Anti-aliased polygons in float coordinates (a pixel covers x .. x + 1): the even-odd fill and
  // the closed outline of stroke width 1 (mitred joins, butt ends, mitre limit 4).
  void PolygonFS(std::span<const QPointF> points, TColor32 color);
  void PolylineFS(std::span<const QPointF> points, TColor32 color, bool closed = true);

  // Text without antialiasing, top-left at (x, y).
  QFont Font;
  void RenderText(int32_t x, int32_t y, const QString &text, TColor32 color);
  int32_t TextWidth(const QString &text) const;
  int32_t TextHeight(const QString &text) const;
  // The pixels as a QImage without a copy; valid until the next SetSize.
  QImage AsQImage();

  // The shared primitives.
  // Lowers red, green and blue of every pixel by amount (floored at 0); alpha stays.
  void FadeOut(uint8_t amount);
  void DrawCircle1(int32_t x, int32_t y, int32_t r, TColor32 color);
  void FillCircle2(int32_t x, int32_t y, int32_t r, TColor32 color);
  // Plots round(2 pi radius) points; only those inside 0..maxWidth - 1, 0..maxHeight - 1 and on
  // the bitmap are written.
  void DrawCircle2(int32_t xStart, int32_t yStart, int32_t radius, int32_t maxWidth, int32_t maxHeight,
                   TColor32 color);
  void DrawDiamond(int32_t x, int32_t y, int32_t width, TColor32 color);
  void FillDiamond(int32_t x, int32_t y, int32_t width, TColor32 color);
  void DrawStar(int32_t x, int32_t y, int32_t width, TColor32 color);
  void FillStar(int32_t x, int32_t y, int32_t width, TColor32 color);
  void FillHeart(int32_t x, int32_t y, int32_t width, TColor32 color);

  TColor32 FInternalColor = 0; // the colour of the last DrawCircle1

private:
  bool inClip(int32_t x, int32_t y) const {
    return x >= FClip.left() && y >= FClip.top() && x < FClip.left() + FClip.width() && y < FClip.top() + FClip.height();
  }
  void put(int32_t x, int32_t y, TColor32 c) { FBits[static_cast<size_t>(y) * static_cast<size_t>(FWidth) + static_cast<size_t>(x)] = c; }
  void blendInto(int32_t x, int32_t y, const QRect &sourceRect, const TSuperFastImage &source);
  // The polygon fill: the pixels a polygon's bounding box covers within the clip, then its
  // coverage summed into the coverage buffer over area, then the colour drawn by it. The buffer is
  // the bound work set's (or this image's own), chosen by beginCoverage.
  QRect polygonBounds(std::span<const QPointF> points) const;
  void beginCoverage();
  // box: the polygon's bounds within the clip (polygonBounds). solid: the coverage buffer holds
  // nothing else and the polygon is drawn in that colour right after: the pixels every sub-row
  // of a row covers whole are drawn at once.
  void addCoverage(std::span<const QPointF> points, const QRect &box, const TColor32 *solid = nullptr);
  void drawCoverage(const QRect &area, TColor32 color);
  // The outline's coverage (PolylineFS without the drawing); returns the area it covers.
  QRect addOutlineCoverage(std::span<const QPointF> points, bool closed);
  // The coverage of a star of one width about its centre, filled and outlined (null: too wide to
  // keep); the image keeps a few widths once drawn.
  struct TStarShape {
    int32_t Width = -1;
    int32_t Centre = 0;  // the centre's row and column in the masks
    int32_t Size = 0;    // the masks' rows and columns
    std::vector<float> Fill, Outline;
    std::vector<int32_t> RowFrom, RowTo;  // each row's first and last covered column
    // A filled star's covered runs: Whole where the fill covers every pixel wholly and the
    // outline none (an opaque colour there is just the colour), otherwise pixels both passes
    // draw; pixels neither covers are in no run.
    struct TRun {
      int32_t Row, From, To;
      bool Whole;
    };
    std::vector<TRun> FilledRuns;
    // The masks' weights for an opaque colour, as a pixel drawn by its coverage rounds them.
    std::vector<uint8_t> OpaqueFill, OpaqueOutline;
  };
  const TStarShape *starShape(int32_t width);
  void drawStarOutline(int32_t x, int32_t y, const TStarShape &shape, TColor32 color);
  void fillStarShape(int32_t x, int32_t y, const TStarShape &shape, TColor32 color);

  int32_t FWidth = 0;
  int32_t FHeight = 0;
  std::vector<TColor32> FBits;
  QRect FClip;
  // The polygon fill's coverage: this image's own, used when no work set is bound (or the image
  // keeps its own, as the star shapes' probe does), and the one of the fill under way. The
  // crossings of one sub-row.
  TSuperFastCoverage FOwnCoverage;
  TSuperFastCoverage *FCov = &FOwnCoverage;
  bool FSharedCoverage = true;
  std::vector<double> FCrossings;
  // The outline's half-pixel offsets of each segment and the boxes of its pieces.
  std::vector<QPointF> FOutlineOffsets;
  std::vector<QRect> FOutlinePieces;
  // Shapes are the image's own: a copy of the image starts without them (and allocates nothing
  // for them).
  struct TStarShapes {
    std::vector<TStarShape> Items;
    size_t Next = 0;
    TStarShapes() = default;
    TStarShapes(const TStarShapes &) {}
    TStarShapes(TStarShapes &&) noexcept = default;
    TStarShapes &operator=(const TStarShapes &) { return *this; }
    TStarShapes &operator=(TStarShapes &&) noexcept = default;
  };
  TStarShapes FStarShapes;
  uint8_t FMasterAlpha = 255;
  bool FUseGDI = false;
};

// A one-colour sampler of polygon fills.
class TFillPatternSampler {
public:
  TColor32 Color() const { return FColor; }
  void SetColor(TColor32 color) { FColor = color; }
  TColor32 GetSampleInt(int32_t, int32_t) const { return FColor; }

private:
  TColor32 FColor = 0;
};
