#include "model/DMXColors.h"

#include "platform/Rtl.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPainter>
#include <algorithm>
#include <climits>

Q_LOGGING_CATEGORY(lcColors, "veltrano.model.colors")

// ---------------------------------------------------------------------------------------------
// Tables

namespace {
// The tables as constants of this file, so that the lookup tables below can be derived from
// them at compile time; the exported tables are copies made before any code runs.
constexpr std::array<TKorvaneColor, KORVANE_COLOR_COUNT> kA24 = {{
    {RGBColor(255, 255, 255), QLatin1String("White"), QChar(u'A')},
    {RGBColor(255, 255, 128), QLatin1String("Yellow L"), QChar(u'B')},
    {RGBColor(255, 255, 0), QLatin1String("Yellow"), QChar(u'C')},
    {RGBColor(188, 202, 13), QLatin1String("Yellow D"), QChar(u'D')},
    {RGBColor(255, 159, 159), QLatin1String("Red LL"), QChar(u'E')},
    {RGBColor(255, 83, 83), QLatin1String("Red L"), QChar(u'F')},
    {RGBColor(255, 0, 0), QLatin1String("Red"), QChar(u'G')},
    {RGBColor(193, 23, 23), QLatin1String("Red D"), QChar(u'H')},
    {RGBColor(255, 128, 255), QLatin1String("Magenta L"), QChar(u'I')},
    {RGBColor(255, 0, 255), QLatin1String("Magenta"), QChar(u'J')},
    {RGBColor(146, 37, 126), QLatin1String("Magenta D"), QChar(u'K')},
    {RGBColor(121, 61, 188), QLatin1String("Purple"), QChar(u'L')},
    {RGBColor(0, 255, 255), QLatin1String("Cyan"), QChar(u'M')},
    {RGBColor(0, 128, 255), QLatin1String("Blue L"), QChar(u'N')},
    {RGBColor(0, 0, 255), QLatin1String("Blue"), QChar(u'O')},
    {RGBColor(0, 0, 160), QLatin1String("Blue D"), QChar(u'P')},
    {RGBColor(128, 255, 128), QLatin1String("Green LL"), QChar(u'Q')},
    {RGBColor(0, 255, 64), QLatin1String("Green L"), QChar(u'R')},
    {RGBColor(0, 255, 0), QLatin1String("Green"), QChar(u'S')},
    {RGBColor(0, 64, 0), QLatin1String("Green D"), QChar(u'T')},
    {RGBColor(243, 189, 75), QLatin1String("Ambar L"), QChar(u'U')},
    {RGBColor(253, 128, 0), QLatin1String("Ambar"), QChar(u'V')},
    {RGBColor(128, 64, 0), QLatin1String("Ambar D"), QChar(u'W')},
    {RGBColor(0, 0, 0), QLatin1String("Off"), QChar(u'X')},
    {0, QLatin1String("Custom 1"), QChar(u'0')},
    {0, QLatin1String("Custom 2"), QChar(u'1')},
    {0, QLatin1String("Custom 3"), QChar(u'2')},
    {0, QLatin1String("Custom 4"), QChar(u'3')},
    {0, QLatin1String("Live 1"), QChar(u'a')},
    {0, QLatin1String("Live 2"), QChar(u'b')},
    {0, QLatin1String("Live 3"), QChar(u'c')},
    {0, QLatin1String("Live 4"), QChar(u'd')},
    {0, QLatin1String("Live 5"), QChar(u'e')},
    {0, QLatin1String("Live 6"), QChar(u'f')},
    {0, QLatin1String("Live 7"), QChar(u'g')},
    {0, QLatin1String("Live 8"), QChar(u'h')},
}};

constexpr std::array<TColor, 16> kSTAR = {
    RGBColor(0, 0, 0),       RGBColor(255, 0, 0),    RGBColor(255, 102, 0),
    RGBColor(255, 170, 0),   RGBColor(0, 0, 102),    RGBColor(0, 0, 255),
    RGBColor(170, 170, 255), RGBColor(255, 255, 0),  RGBColor(51, 255, 0),
    RGBColor(255, 0, 255),   RGBColor(221, 34, 170), RGBColor(255, 102, 238),
    RGBColor(0, 102, 0),     RGBColor(0, 255, 0),    RGBColor(0, 255, 102),
    RGBColor(255, 255, 255),
};

// The STAR2 ramp: black, red, yellow, green, cyan, blue, magenta, white in steps of 7.
constexpr std::array<TStarColor, 256> makeSTAR2() {
  std::array<TStarColor, 256> t{};
  for (int v = 0; v < 256; ++v) {
    int r = 0, g = 0, b = 0;
    if (v <= 35) {
      r = 7 * v;
    } else if (v == 36) {
      r = 255;
    } else if (v <= 71) {
      r = 255, g = 7 * (v - 36);
    } else if (v == 72) {
      r = 255, g = 255;
    } else if (v <= 107) {
      r = 255 - 7 * (v - 72), g = 255;
    } else if (v <= 109) {
      g = 255;
    } else if (v <= 143) {
      g = 255, b = 7 * (v - 109);
    } else if (v == 144) {
      g = 255, b = 255;
    } else if (v <= 179) {
      g = 255 - 7 * (v - 144), b = 255;
    } else if (v == 180) {
      b = 255;
    } else if (v <= 215) {
      r = 7 * (v - 180), b = 255;
    } else if (v == 216) {
      r = 255, b = 255;
    } else if (v <= 252) {
      r = 255, g = 7 * (v - 216), b = 255;
    } else {
      r = g = b = 255;
    }
    t[v] = {RGBColor(r, g, b), static_cast<uint8_t>(r), static_cast<uint8_t>(g),
            static_cast<uint8_t>(b)};
  }
  return t;
}

constexpr std::array<TStarColor, 256> kSTAR2 = makeSTAR2();

} // namespace

constinit const std::array<TKorvaneColor, KORVANE_COLOR_COUNT> a24 = kA24;
constinit const std::array<TColor, 16> aSTAR = kSTAR;
constinit const std::array<TStarColor, 256> aSTAR2 = kSTAR2;

namespace {

// ---------------------------------------------------------------------------------------------
// Lookup tables derived from the ones above at compile time, so that the per-pixel conversions
// do no more than a few comparisons.

// The colour each key draws, for the keys below 128; every other key draws black.
constexpr std::array<TColor, 128> kKeyColor = [] {
  std::array<TColor, 128> t{};
  for (int i = 0; i < 23; ++i) // "A".."W"
    t[kA24[i].key.unicode()] = kA24[i].c;
  t[u'M'] = RGBColor(128, 255, 255);
  return t;
}();

struct TRGB {
  int r, g, b;
};
constexpr std::array<TRGB, 16> kSTARRGB = [] {
  std::array<TRGB, 16> t{};
  for (int k = 0; k < 16; ++k)
    t[k] = {GetRValue(kSTAR[k]), GetGValue(kSTAR[k]), GetBValue(kSTAR[k])};
  return t;
}();

// Distances to the STAR wheel, one channel at a time: kSTARDistance[channel][byte][k] is
// |byte - wheel colour k's byte| << 4, with k itself added in the blue row. The sum of a colour's
// three rows is distance << 4 | k for each k, so the smallest sum is the nearest colour with the
// lower k on a tie: 16 independent additions and a minimum, which the compiler vectorises.
constexpr std::array<std::array<std::array<uint16_t, 16>, 256>, 3> kSTARDistance = [] {
  std::array<std::array<std::array<uint16_t, 16>, 256>, 3> t{};
  for (int x = 0; x < 256; ++x)
    for (int k = 0; k < 16; ++k) {
      const TRGB &s = kSTARRGB[k];
      t[0][x][k] = static_cast<uint16_t>((x > s.r ? x - s.r : s.r - x) << 4);
      t[1][x][k] = static_cast<uint16_t>((x > s.g ? x - s.g : s.g - x) << 4);
      t[2][x][k] = static_cast<uint16_t>((x > s.b ? x - s.b : s.b - x) << 4 | k);
    }
  return t;
}();

constexpr std::array<TRGB, KORVANE_PALETTE_COUNT> kPaletteRGB = [] {
  std::array<TRGB, KORVANE_PALETTE_COUNT> t{};
  for (int i = 0; i < KORVANE_PALETTE_COUNT; ++i)
    t[i] = {GetRValue(kA24[i].c), GetGValue(kA24[i].c), GetBValue(kA24[i].c)};
  return t;
}();

// The searches of the STAR2 reverse mapping: from `from` to `to` (either direction), the first
// ramp entry whose byte `channel` (0 red, 1 green, 2 blue) is at least the colour's byte. The
// ramp is monotonic over each range and each range ends on 255, so every search is one lookup
// by the compared byte.
struct TStar2Search {
  int from, to, channel;
};
enum : int { sRedUp, sBlueUp, sGreenDown, sGreenUp, sRedDown, sRedUpMagenta, sGreenUpWhite };
constexpr std::array<TStar2Search, 7> kStar2Searches = {{
    {1, 36, 0},    // only red
    {110, 144, 2}, // green and blue, green above blue
    {179, 144, 1}, // green and blue, blue at least green
    {37, 72, 1},   // red and green, red above green
    {107, 72, 0},  // red and green, green at least red
    {181, 216, 0}, // red and blue, blue at least red
    {217, 253, 1}, // all three
}};

constexpr uint8_t channelOf(const TStarColor &s, int channel) {
  return channel == 0 ? s.r : channel == 1 ? s.g : s.b;
}

constexpr int star2Search(const TStar2Search &s, int x) {
  const int step = s.to >= s.from ? 1 : -1;
  for (int v = s.from;; v += step)
    if (channelOf(kSTAR2[v], s.channel) >= x || v == s.to)
      return v;
}

constexpr std::array<std::array<uint8_t, 256>, 7> kStar2Reverse = [] {
  std::array<std::array<uint8_t, 256>, 7> t{};
  for (int i = 0; i < 7; ++i)
    for (int x = 0; x < 256; ++x)
      t[i][x] = static_cast<uint8_t>(star2Search(kStar2Searches[i], x));
  return t;
}();

constexpr TColor rgbOnly(TColor c) { return c & 0xFFFFFF; }

int clampByte(int value) { return std::clamp(value, 0, 255); }

QImage newBitmap() {
  QImage img(VANDREL_IMAGE_SIZE, VANDREL_IMAGE_SIZE, QImage::Format_ARGB32);
  img.fill(ColorToRgb(clBlack));
  return img;
}

// Paints a 1,024-key or one-key picture into a 32 x 32 ARGB32 image; other lengths paint
// nothing. With whiteBackground, the pixels of a 1,024-key picture's top-left key are white.
void paintPicture(QImage &img, const QString &image, bool whiteBackground) {
  if (image.size() == 1) {
    img.fill(ColorToRgb(VCtoC(image[0])));
    return;
  }
  if (image.size() != VANDREL_IMAGE_LENGTH)
    return;
  const QChar back = image[0];
  const QChar *key = image.constData();
  for (int y = 0; y < VANDREL_IMAGE_SIZE; ++y) {
    auto *line = reinterpret_cast<uint32_t *>(img.scanLine(y));
    for (int x = 0; x < VANDREL_IMAGE_SIZE; ++x, ++key)
      line[x] = ColorToRgb(whiteBackground && *key == back ? clWhite : VCtoC(*key));
  }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Keys, colours and names

TColor VCtoC(QChar key) {
  const char16_t k = key.unicode();
  return k < kKeyColor.size() ? kKeyColor[k] : clBlack;
}

uint8_t VCtoC_Red(QChar key) { return static_cast<uint8_t>(GetRValue(VCtoC(key))); }
uint8_t VCtoC_Green(QChar key) { return static_cast<uint8_t>(GetGValue(VCtoC(key))); }
uint8_t VCtoC_Blue(QChar key) { return static_cast<uint8_t>(GetBValue(VCtoC(key))); }

QChar CtoVC(TColor c) {
  c = rgbOnly(c);
  for (char16_t k = u'A'; k <= u'W'; ++k)
    if (kKeyColor[k] == c)
      return QChar(k);
  if (c == clBlack)
    return QChar(u'X');
  if (c == clGreen)
    return QChar(u'S');
  return TColor2VColor(c);
}

QChar TColor2VColor(TColor c) {
  const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
  int best = INT_MAX; // distance << 5 | index: the lower index wins a tie
  for (int i = 0; i < KORVANE_PALETTE_COUNT; ++i) {
    const TRGB &p = kPaletteRGB[i];
    const int d = std::abs(p.r - r) + std::abs(p.g - g) + std::abs(p.b - b);
    best = std::min(best, d << 5 | i);
  }
  return a24[best & 31].key;
}

int NameToColorIndex(const QString &name) {
  for (int i = 0; i < KORVANE_COLOR_COUNT; ++i)
    if (name == a24[i].name)
      return i;
  return 0;
}

TColor NameToColor(const QString &name) { return a24[NameToColorIndex(name)].c; }

QChar NameToColorKey(const QString &name) {
  for (const TKorvaneColor &e : a24)
    if (name == e.name)
      return e.key;
  return QChar(u'X');
}

// ---------------------------------------------------------------------------------------------
// Levels. Each weighted sum is formed in integers. Amber and UV are 4 x + 6 y tenths, an even
// number, so they never end in exactly .5 and adding 5 before dividing rounds to the nearest.
// White's thousandths can end in exactly .5 (red 250 gives 28.5): Round takes the exact half to
// the even neighbour.

void GetRGB(TColor c, uint8_t &r, uint8_t &g, uint8_t &b) {
  r = static_cast<uint8_t>(GetRValue(c));
  g = static_cast<uint8_t>(GetGValue(c));
  b = static_cast<uint8_t>(GetBValue(c));
}

uint8_t GetA(uint8_t r, uint8_t g) { return static_cast<uint8_t>((4 * r + 6 * g + 5) / 10); }

uint8_t GetW(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<uint8_t>(Round((114 * r + 587 * g + 299 * b) / 1000.0));
}

uint8_t GetU(uint8_t r, uint8_t /*g*/, uint8_t b) {
  return static_cast<uint8_t>((4 * r + 6 * b + 5) / 10);
}

void GetRGBAWU(TColor c, uint8_t &r, uint8_t &g, uint8_t &b, uint8_t &a, uint8_t &w, uint8_t &u) {
  GetRGB(c, r, g, b);
  a = GetA(r, g);
  w = GetW(r, g, b);
  u = GetU(r, g, b);
}

// ---------------------------------------------------------------------------------------------
// Pictures from data

QString TwoColors(QChar key1, QChar key2) {
  QString image;
  image.reserve(VANDREL_IMAGE_LENGTH);
  const QString row = QString(VANDREL_IMAGE_SIZE / 2, key1) + QString(VANDREL_IMAGE_SIZE / 2, key2);
  for (int y = 0; y < VANDREL_IMAGE_SIZE; ++y)
    image += row;
  return image;
}

void FillImageQuadrant(QString &image, QChar key, int quadrant) {
  if (image.size() != VANDREL_IMAGE_LENGTH) {
    image = QString(VANDREL_IMAGE_LENGTH, key);
    return;
  }
  constexpr int half = VANDREL_IMAGE_SIZE / 2;
  int x0 = 0, y0 = 0;
  switch (quadrant) {
  case 1: break;
  case 2: x0 = half; break;
  case 3: y0 = half; break;
  case 4: x0 = half, y0 = half; break;
  default: return;
  }
  QChar *data = image.data();
  for (int y = y0; y < y0 + half; ++y)
    std::fill_n(data + y * VANDREL_IMAGE_SIZE + x0, half, key);
}

QString ImageToVandrelImage(const QImage &img, int x0, int y0) {
  QString image(VANDREL_IMAGE_LENGTH, QChar(u'X'));
  QChar *out = image.data();
  for (int y = 0; y < VANDREL_IMAGE_SIZE; ++y)
    for (int x = 0; x < VANDREL_IMAGE_SIZE; ++x, ++out)
      if (img.valid(x0 + x, y0 + y))
        *out = CtoVC(RgbToColor(img.pixel(x0 + x, y0 + y)));
  return image;
}

QString ImageFromNumber(int n) {
  QImage img = newBitmap();
  // Fonts exist only with a GUI application; a tool without one gets a black picture rather
  // than an abort.
  if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
    qCWarning(lcColors) << "no GUI application: number picture" << n << "left black";
    return ImageToVandrelImage(img);
  }
  const QString text = QString::number(n);
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(19); // 14 points at 96 dots per inch: the bitmap is drawn pixel for pixel
  font.setBold(true);
  {
    QPainter p(&img);
    p.setFont(font);
    p.setPen(ColorToQColor(clWhite));
    const QFontMetrics fm = p.fontMetrics();
    const int x = (VANDREL_IMAGE_SIZE - fm.horizontalAdvance(text)) / 2;
    const int y = (VANDREL_IMAGE_SIZE - fm.height()) / 2;
    p.drawText(x, y + fm.ascent(), text);
  }
  return ImageToVandrelImage(img);
}

// ---------------------------------------------------------------------------------------------
// Pictures to bitmaps

QImage vandrelImageToImageN(const QString &image) {
  QImage img = newBitmap();
  paintPicture(img, image, false);
  return img;
}

QImage vandrelImageToImageWhiteBackground(const QString &image) {
  QImage img = newBitmap();
  paintPicture(img, image, true);
  return img;
}

void vandrelImageDrawToBitmap32(const QString &image, QImage &bitmap) {
  if (bitmap.width() != VANDREL_IMAGE_SIZE || bitmap.height() != VANDREL_IMAGE_SIZE) {
    bitmap = QImage(VANDREL_IMAGE_SIZE, VANDREL_IMAGE_SIZE, QImage::Format_ARGB32);
    bitmap.fill(0u);
  } else if (bitmap.format() != QImage::Format_ARGB32) {
    bitmap.convertTo(QImage::Format_ARGB32);
  }
  paintPicture(bitmap, image, false);
}

void drawTransparentVandrelImage(QPainter &canvas, int x, int y, const QString &image) {
  if (image.size() != VANDREL_IMAGE_LENGTH)
    return;
  // Skipped pixels stay fully transparent, so drawing over leaves the canvas there unchanged.
  QImage img(VANDREL_IMAGE_SIZE, VANDREL_IMAGE_SIZE, QImage::Format_ARGB32);
  img.fill(0u);
  const QChar back = image[0];
  const QChar *key = image.constData();
  for (int py = 0; py < VANDREL_IMAGE_SIZE; ++py) {
    auto *line = reinterpret_cast<uint32_t *>(img.scanLine(py));
    for (int px = 0; px < VANDREL_IMAGE_SIZE; ++px, ++key)
      if (*key != back)
        line[px] = ColorToRgb(VCtoC(*key));
  }
  canvas.save();
  canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
  canvas.drawImage(QPoint(x, y), img);
  canvas.restore();
}

// ---------------------------------------------------------------------------------------------
// STAR and STAR2

int TColorToSTARColorValue(TColor c) {
  const auto &dr = kSTARDistance[0][GetRValue(c)];
  const auto &dg = kSTARDistance[1][GetGValue(c)];
  const auto &db = kSTARDistance[2][GetBValue(c)];
  uint16_t best = UINT16_MAX;
  for (int k = 0; k < 16; ++k)
    best = std::min<uint16_t>(best, dr[k] + dg[k] + db[k]);
  return 16 * (best & 15);
}

// Values outside 0..255 (a channel buffer holds wider integers) are held at the nearest end.
TColor STARColorValueToTColor(int value) { return aSTAR[clampByte(value) / 16]; }

TColor STAR2ColorValueToTColor(int value) { return aSTAR2[clampByte(value)].c; }

int TColorToSTAR2ColorValue(TColor c) {
  const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
  if (r == 0) {
    if (g == 0)
      return b == 0 ? 0 : 180;
    if (b == 0)
      return 108;
    return g > b ? kStar2Reverse[sBlueUp][b] : kStar2Reverse[sGreenDown][g];
  }
  if (g == 0 && b == 0)
    return kStar2Reverse[sRedUp][r];
  if (b == 0)
    return r > g ? kStar2Reverse[sGreenUp][g] : kStar2Reverse[sRedDown][r];
  if (g == 0)
    return r > b ? 216 : kStar2Reverse[sRedUpMagenta][r];
  return kStar2Reverse[sGreenUpWhite][g];
}

// ---------------------------------------------------------------------------------------------
// Built-in pictures: colour stripes for the slow colour wheel, the same with two chevrons for
// the fast one; a gobo disc for the slow gobo wheel, the same with red chevrons for the fast one.

constinit const QLatin1String IMAGE_SLOW(
    "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX"
    "XGGGVVVVCCCCSSSSMMMMOOOOJJJJAAAX"
    "XGGGVVVVCCCCSSSSMMMMOOOOJJJJAAAX"
    "XGGGVVVVCCCCSSSSMMMMOOOOJJJJAAAX"
    "XGGGVVVVCCCCSSSSMMMMOOOOJJJJAAAX"
    "XGGGVVVVCCCCSSSSMMMMOOOOJJJJAAAX"
    "XGGGVVVVCCCCSSSSMMMMOOOOJJJJAAAX"
    "XGGGVVVVCCCCSSSSMMMMOOOOJJJJAAAX"
    "XGGGVVVVCCCCSSSSMMMMOOOOJJJJAAAX"
    "XGGGVVVVCCCCSSSSMMMMOOOOJJJJAAAX"
    "XGGGVVVVCCCCSSSSMMMMOOOOJJJJAAAX"
    "XGGGVVVVCCCCSSSSMMMMOOOOJJJJAAAX"
    "XGGGVVVVCCCCSSSSMMMMOOOOJJJJAAAX"
    "XGGGVVVVCCCCSSSSMMMMOOOOJJJJAAAX"
    "XGGGVVVVCCCCSSSSMMMMOOOOJJJJAAAX"
    "XGGGVVVVCCCCSSSSMMMMOOOOJJJJAAAX"
    "XGGGVVVVCCCCSSSSMMMMOOOOJJJJAAAX"
    "XGGGVVVVCCCCSSSSMMMMOOOOJJJJAAAX"
    "XGGGVVVVCCCCSSSSMMMMOOOOJJJJAAAX"
    "XGGGVVVVCCCCSSSSMMMMOOOOJJJJAAAX"
    "XGGGVVVVCCCCSSSSMMMMOOOOJJJJAAAX"
    "XGGGVVVVCCCCSSSSMMMMOOOOJJJJAAAX"
    "XGGGVVVVCCCCSSSSMMMMOOOOJJJJAAAX"
    "XGGGVVVVCCCCSSSSMMMMOOOOJJJJAAAX"
    "XGGGVVVVCCCCSSSSMMMMOOOOJJJJAAAX"
    "XGGGVVVVCCCCSSSSMMMMOOOOJJJJAAAX"
    "XGGGVVVVCCCCSSSSMMMMOOOOJJJJAAAX"
    "XGGGVVVVCCCCSSSSMMMMOOOOJJJJAAAX"
    "XGGGVVVVCCCCSSSSMMMMOOOOJJJJAAAX"
    "XGGGVVVVCCCCSSSSMMMMOOOOJJJJAAAX"
    "XGGGVVVVCCCCSSSSMMMMOOOOJJJJAAAX"
    "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX");

constinit const QLatin1String IMAGE_FAST(
    "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX"
    "XGGGVVVVCCCCSSSSMMMMOOOOJJJJAAAX"
    "XGGGVVVVCCCCSSSSMMMMOOOOJJJJAAAX"
    "XGGGVVVVCCCCSSSSMMMMOOOOJJJJAAAX"
    "XGGGVVVVCCCCSSSSMMMMOOOOJJJJAAAX"
    "XGGGVVVVCCCCSSSSMMMMOOOOJJJJAAAX"
    "XGGGVVVVCCCCSSSSMMMMOOOOJJJJAAAX"
    "XGGGVVVVCCCCSSSSMMMMOOOOJJJJAAAX"
    "XGGGVVVXXXXCSSSSXXXXOOOOJJJJAAAX"
    "XGGGVVVVXXXXSSSSMXXXXOOOJJJJAAAX"
    "XGGGVVVVCXXXXSSSMMXXXXOOJJJJAAAX"
    "XGGGVVVVCCXXXXSSMMMXXXXOJJJJAAAX"
    "XGGGVVVVCCCXXXXSMMMMXXXXJJJJAAAX"
    "XGGGVVVVCCCCXXXXMMMMOXXXXJJJAAAX"
    "XGGGVVVVCCCCSXXXXMMMOOXXXXJJAAAX"
    "XGGGVVVVCCCCSSXXXXMMOOOXXXXJAAAX"
    "XGGGVVVVCCCCSSSXXXXMOOOOXXXXAAAX"
    "XGGGVVVVCCCCSSXXXXMMOOOXXXXJAAAX"
    "XGGGVVVVCCCCSXXXXMMMOOXXXXJJAAAX"
    "XGGGVVVVCCCCXXXXMMMMOXXXXJJJAAAX"
    "XGGGVVVVCCCXXXXSMMMMXXXXJJJJAAAX"
    "XGGGVVVVCCXXXXSSMMMXXXXOJJJJAAAX"
    "XGGGVVVVCXXXXSSSMMXXXXOOJJJJAAAX"
    "XGGGVVVVXXXXSSSSMXXXXOOOJJJJAAAX"
    "XGGGVVVXXXXCSSSSXXXXOOOOJJJJAAAX"
    "XGGGVVVVCCCCSSSSMMMMOOOOJJJJAAAX"
    "XGGGVVVVCCCCSSSSMMMMOOOOJJJJAAAX"
    "XGGGVVVVCCCCSSSSMMMMOOOOJJJJAAAX"
    "XGGGVVVVCCCCSSSSMMMMOOOOJJJJAAAX"
    "XGGGVVVVCCCCSSSSMMMMOOOOJJJJAAAX"
    "XGGGVVVVCCCCSSSSMMMMOOOOJJJJAAAX"
    "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX");

constinit const QLatin1String IMAGE_GOBO_SLOW(
    "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX"
    "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX"
    "XXXXXXXXXXXAAAAAAAAAAXXXXXXXXXXX"
    "XXXXXXXXXAAAAAAAAAAAAAAXXXXXXXXX"
    "XXXXXXXAAAAXAAAAAAAAXAAAAXXXXXXX"
    "XXXXXXAAAXXXAAAAAAAAXXXAAAXXXXXX"
    "XXXXXAAAXXXXXAAAAAAXXXXXAAAXXXXX"
    "XXXXAAAXXXXXXAAAAAAXXXXXXAAAXXXX"
    "XXXXAAXXXXXXXAAAAAAXXXXXXXAAXXXX"
    "XXXAAXXXXXXXXXAAAAXXXXXXXXXAAXXX"
    "XXXAAXXXXXXXXXAAAAXXXXXXXXXAAXXX"
    "XXAAXXXXXXXXXXAAAAXXXXXXXXXXAAXX"
    "XXAAAAXXXXXXXXXAAXXXXXXXXXAAAAXX"
    "XXAAAAAAAXXXXXAAAAXXXXXAAAAAAAXX"
    "XXAAAAAAAAAAXAAAAAAXAAAAAAAAAAXX"
    "XXAAAAAAAAAAAAAAAAAAAAAAAAAAAAXX"
    "XXAAAAAAAAAAAAAAAAAAAAAAAAAAAAXX"
    "XXAAAAAAAAAAXAAAAAAXAAAAAAAAAAXX"
    "XXAAAAAAAXXXXXAAAAXXXXXAAAAAAAXX"
    "XXAAAAXXXXXXXXXAAXXXXXXXXXAAAAXX"
    "XXAAXXXXXXXXXXAAAAXXXXXXXXXXAAXX"
    "XXXAAXXXXXXXXXAAAAXXXXXXXXXAAXXX"
    "XXXAAXXXXXXXXXAAAAXXXXXXXXXAAXXX"
    "XXXXAAXXXXXXXAAAAAAXXXXXXXAAXXXX"
    "XXXXAAAXXXXXXAAAAAAXXXXXXAAAXXXX"
    "XXXXXAAAXXXXXAAAAAAXXXXXAAAXXXXX"
    "XXXXXXAAAXXXAAAAAAAAXXXAAAXXXXXX"
    "XXXXXXXAAAAXAAAAAAAAXAAAAXXXXXXX"
    "XXXXXXXXXAAAAAAAAAAAAAAXXXXXXXXX"
    "XXXXXXXXXXXAAAAAAAAAAXXXXXXXXXXX"
    "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX"
    "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX");

constinit const QLatin1String IMAGE_GOBO_FAST(
    "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX"
    "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX"
    "XXXXXXXXXXXAAAAAAAAAAXXXXXXXXXXX"
    "XXXXXXXXXAAAAAAAAAAAAAAXXXXXXXXX"
    "XXXXXXXAAAAXAAAAAAAAXAAAAXXXXXXX"
    "XXXXXXAAAXXXAAAAAAAAXXXAAAXXXXXX"
    "XXXXXAAAXXXXXAAAAAAXXXXXAAAXXXXX"
    "XXXXAAAXXXXXXAAAAAAXXXXXXAAAXXXX"
    "XXXXAAXGGGGXXAAAGGGGXXXXXXAAXXXX"
    "XXXAAXXXGGGGXXAAAGGGGXXXXXXAAXXX"
    "XXXAAXXXXGGGGXAAAAGGGGXXXXXAAXXX"
    "XXAAXXXXXXGGGGAAAAXGGGGXXXXXAAXX"
    "XXAAAAXXXXXGGGGAAXXXGGGGXXAAAAXX"
    "XXAAAAAAAXXXGGGGAAXXXGGGGAAAAAXX"
    "XXAAAAAAAAAAXGGGGAAXAAGGGGAAAAXX"
    "XXAAAAAAAAAAAAGGGGAAAAAGGGGAAAXX"
    "XXAAAAAAAAAAAAAGGGGAAAAAGGGGAAXX"
    "XXAAAAAAAAAAXAGGGGAXAAAGGGGAAAXX"
    "XXAAAAAAAXXXXGGGGAXXXXGGGGAAAAXX"
    "XXAAAAXXXXXXGGGGAXXXXGGGGXAAAAXX"
    "XXAAXXXXXXXGGGGAAAXXGGGGXXXXAAXX"
    "XXXAAXXXXXGGGGAAAAXGGGGXXXXAAXXX"
    "XXXAAXXXXGGGGXAAAAGGGGXXXXXAAXXX"
    "XXXXAAXXGGGGXAAAAGGGGXXXXXAAXXXX"
    "XXXXAAAGGGGXXAAAGGGGXXXXXAAAXXXX"
    "XXXXXAAAXXXXXAAAAAAXXXXXAAAXXXXX"
    "XXXXXXAAAXXXAAAAAAAAXXXAAAXXXXXX"
    "XXXXXXXAAAAXAAAAAAAAXAAAAXXXXXXX"
    "XXXXXXXXXAAAAAAAAAAAAAAXXXXXXXXX"
    "XXXXXXXXXXXAAAAAAAAAAXXXXXXXXXXX"
    "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX"
    "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX");
