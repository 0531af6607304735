/*
 * Checks the conversions between stored colours, one-character palette keys, 32 by 32 pictures
 * written as 1,024 keys, and two scales of colour positions from 0 to 255. Pictures are followed
 * both ways: keys are drawn into a QImage, and ImageToVandrelImage turns its pixels back into
 * keys. Edge cases stand in tables of inputs and expected results, while broad sweeps compare the
 * code with the same rule written out in a plainer form. No test changes a shared table, so the
 * order of the tests does not matter.
 */
#include "model/DMXColors.h"

#include "platform/Rtl.h"

#include <QPainter>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

struct RGB {
  int r, g, b;
};
TColor col(RGB c) { return RGBColor(c.r, c.g, c.b); }

// Pixel of a QImage as a stored colour, and its alpha.
TColor pixelColor(const QImage &img, int x, int y) { return RgbToColor(img.pixel(x, y)); }
int pixelAlpha(const QImage &img, int x, int y) { return qAlpha(img.pixel(x, y)); }

// A 1,024-key picture with the given key at (x, y) and `back` everywhere else.
QString pictureWith(QChar back, int x, int y, QChar key) {
  QString s(VANDREL_IMAGE_LENGTH, back);
  // Pictures are stored row by row, so (5, 2) is index 69 and (31, 31) is the last one, 1023.
  s[y * 32 + x] = key;
  return s;
}

} // namespace

TEST(DMXColors, NamedColourTable) {
  EXPECT_EQ(a24.size(), 36u);
  // Keys are unique: pictures and names resolve through them.
  for (size_t i = 0; i < a24.size(); ++i)
    for (size_t j = i + 1; j < a24.size(); ++j)
      EXPECT_NE(a24[i].key, a24[j].key) << i << " " << j;
  EXPECT_EQ(a24[10].name, QLatin1String("Magenta D"));
  EXPECT_EQ(a24[20].c, RGBColor(243, 189, 75));
  EXPECT_EQ(a24[24].key, QChar(u'0'));
  EXPECT_EQ(a24[31].key, QChar(u'd'));
  EXPECT_EQ(a24[35].name, QLatin1String("Live 8"));
  for (int i = 24; i < 36; ++i)
    EXPECT_EQ(a24[i].c, clBlack);
}

TEST(DMXColors, KeyToColour) {
  struct Case {
    char16_t key;
    RGB rgb;
  };
  const Case cases[] = {
      {u'A', {255, 255, 255}}, {u'D', {188, 202, 13}},  {u'K', {146, 37, 126}},
      {u'M', {128, 255, 255}}, {u'L', {121, 61, 188}},  {u'W', {128, 64, 0}},
      {u'X', {0, 0, 0}},       {u'a', {0, 0, 0}},       {u'0', {0, 0, 0}},
      {u'*', {0, 0, 0}},       {u' ', {0, 0, 0}},       {u'h', {0, 0, 0}},
      {u'\u00C4', {0, 0, 0}},  {u'\u4E00', {0, 0, 0}},  {u'\0', {0, 0, 0}},
  };
  // Keys outside the palette, from the null character to one far beyond a byte, draw black, and
  // the three channel readers have to agree with VCtoC on that.
  for (const Case &c : cases) {
    SCOPED_TRACE(QString(QChar(c.key)).toStdString());
    EXPECT_EQ(VCtoC(QChar(c.key)), col(c.rgb));
    EXPECT_EQ(VCtoC_Red(QChar(c.key)), c.rgb.r);
    EXPECT_EQ(VCtoC_Green(QChar(c.key)), c.rgb.g);
    EXPECT_EQ(VCtoC_Blue(QChar(c.key)), c.rgb.b);
  }
  // Every other palette key draws its table colour.
  for (int i = 0; i < 23; ++i) {
    // M is the exception: it draws (128, 255, 255) although its table entry is (0, 255, 255).
    if (a24[i].key != QChar(u'M')) {
      EXPECT_EQ(VCtoC(a24[i].key), a24[i].c) << i;
    }
  }
}

TEST(DMXColors, ColourToKey) {
  struct Case {
    RGB rgb;
    char16_t ctovc, nearest;
  };
  const Case cases[] = {
      {{128, 255, 255}, u'M', u'A'}, // what "M" draws: exact for CtoVC, nearer to white
      {{0, 255, 255}, u'M', u'M'},   // the table's cyan
      {{0, 128, 0}, u'S', u'T'},     // the system green
      {{128, 128, 128}, u'K', u'K'}, // "Magenta D" at distance 111
      {{0, 0, 0}, u'X', u'X'},
      {{0, 0, 80}, u'P', u'P'},      // tie between "Blue D" and "Off": lower index
      {{255, 0, 1}, u'G', u'G'},
      {{200, 200, 200}, u'E', u'E'},
      {{253, 128, 0}, u'V', u'V'},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.rgb.r << "," << c.rgb.g << "," << c.rgb.b);
    EXPECT_EQ(CtoVC(col(c.rgb)), QChar(c.ctovc));
    // Nearness is the sum of the three channel differences. (128, 255, 255) lies 127 from white
    // and 128 from the table's cyan, so TColor2VColor answers A, while CtoVC recognises the colour
    // that M draws.
    EXPECT_EQ(TColor2VColor(col(c.rgb)), QChar(c.nearest));
  }
  for (char16_t k = u'A'; k <= u'X'; ++k)
    EXPECT_EQ(CtoVC(VCtoC(QChar(k))), QChar(k)) << char(k);
  // The byte above blue is not part of the colour.
  EXPECT_EQ(CtoVC(0x7F000000 | RGBColor(128, 255, 255)), QChar(u'M'));
}

TEST(DMXColors, Names) {
  EXPECT_EQ(NameToColor("Red"), RGBColor(255, 0, 0));
  EXPECT_EQ(NameToColor("Ambar D"), RGBColor(128, 64, 0));
  // Lookups are exact in case and spacing, and each function has its own answer for an unknown
  // name: white for the colour, 0 for the index, X for the key. An index of 0 is therefore no
  // proof that the name was found.
  EXPECT_EQ(NameToColor("Nope"), clWhite);
  EXPECT_EQ(NameToColor("red"), clWhite);
  EXPECT_EQ(NameToColorIndex("Purple"), 11);
  EXPECT_EQ(NameToColorIndex("Live 8"), 35);
  EXPECT_EQ(NameToColorIndex("purple"), 0);
  EXPECT_EQ(NameToColorIndex(""), 0);
  EXPECT_EQ(NameToColorKey("Red"), QChar(u'G'));
  EXPECT_EQ(NameToColorKey("red"), QChar(u'X'));
  EXPECT_EQ(NameToColorKey("Custom 2"), QChar(u'1'));
  EXPECT_EQ(NameToColorKey("Live 5"), a24[32].key);
  EXPECT_EQ(NameToColorKey("Red "), QChar(u'X'));
}

TEST(DMXColors, AmberWhiteUV) {
  struct Case {
    RGB rgb;
    int a, w, u;
  };
  const Case cases[] = {
      {{255, 0, 0}, 102, 29, 102},
      {{0, 0, 255}, 0, 76, 153},
      {{0, 255, 0}, 153, 150, 0},
      {{255, 255, 255}, 255, 255, 255},
      {{0, 0, 0}, 0, 0, 0},
      {{250, 0, 0}, 100, 28, 100}, // white 28.5: half to even
      {{4, 12, 0}, 9, 8, 2},       // white 7.5: half to even
      {{1, 1, 1}, 1, 1, 1},
      {{3, 0, 2}, 1, 1, 2}, // amber 1.2, UV 2.4
  };
  // Amber is 0.4 red + 0.6 green, UV is 0.4 red + 0.6 blue, and white is 0.114 red + 0.587 green +
  // 0.299 blue. Pure red thus gives white 29.07, stored as 29, and pure blue 76.245, stored as 76.
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.rgb.r << "," << c.rgb.g << "," << c.rgb.b);
    uint8_t r, g, b, a, w, u;
    GetRGBAWU(col(c.rgb), r, g, b, a, w, u);
    EXPECT_EQ(r, c.rgb.r);
    EXPECT_EQ(g, c.rgb.g);
    EXPECT_EQ(b, c.rgb.b);
    EXPECT_EQ(a, c.a);
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(u, c.u);
    EXPECT_EQ(GetA(r, g), c.a);
    EXPECT_EQ(GetW(r, g, b), c.w);
    EXPECT_EQ(GetU(r, g, b), c.u);
  }
}

// The levels are formed in integers; they must agree with rounding the weighted sums.
TEST(DMXColors, LevelsAgreeWithRoundedSums) {
  int mismatches = 0;
  for (int x = 0; x < 256; ++x)
    for (int y = 0; y < 256; ++y) {
      const auto r = uint8_t(x), o = uint8_t(y);
      // Blue is derived from y so that two loops vary all three inputs of GetW. The white sum
      // stays whole until one division by 1000, which makes halves such as 7500 / 1000.0 exact for
      // Round; amber and UV move in steps of 0.2 and have no halves.
      const bool ok = GetA(r, o) == Round(0.4 * x + 0.6 * y) &&
                      GetU(r, 0, o) == Round(0.4 * x + 0.6 * y) &&
                      GetW(r, o, uint8_t(255 - y)) == Round((114 * x + 587 * y + 299 * (255 - y)) / 1000.0);
      if (!ok && ++mismatches < 5)
        ADD_FAILURE() << x << "," << y;
    }
  EXPECT_EQ(mismatches, 0);
}

TEST(DMXColors, TwoColorsAndQuadrants) {
  const QString two = TwoColors(u'G', u'O');
  ASSERT_EQ(two.size(), 1024);
  for (int y = 0; y < 32; ++y)
    ASSERT_EQ(two.mid(y * 32, 32), QString(16, u'G') + QString(16, u'O')) << y;

  QString image;
  FillImageQuadrant(image, u'C', 3);
  EXPECT_EQ(image, QString(1024, u'C'));
  image = "AB";
  FillImageQuadrant(image, u'D', 9); // wrong length: filled whatever the quadrant
  EXPECT_EQ(image, QString(1024, u'D'));

  struct Case {
    int quadrant, x0, y0;
  };
  // Quadrants are 16 by 16 and numbered row by row: 1 and 2 on top, 3 and 4 below.
  for (const Case c : {Case{1, 0, 0}, Case{2, 16, 0}, Case{3, 0, 16}, Case{4, 16, 16}}) {
    QString pic(1024, u'X');
    FillImageQuadrant(pic, u'S', c.quadrant);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const bool inside = x >= c.x0 && x < c.x0 + 16 && y >= c.y0 && y < c.y0 + 16;
        ASSERT_EQ(pic[y * 32 + x], QChar(inside ? u'S' : u'X'))
            << "quadrant " << c.quadrant << " at " << x << "," << y;
      }
  }
  // With the right length an unknown quadrant changes nothing, unlike 9 above, where the wrong
  // length led to a full fill.
  QString pic(1024, u'X');
  for (int q : {0, 5, -1})
    FillImageQuadrant(pic, u'S', q);
  EXPECT_EQ(pic, QString(1024, u'X'));
}

TEST(DMXColors, PictureToBitmap) {
  // Mixed picture: key per pixel, row by row.
  QString pic = pictureWith(u'O', 5, 2, u'G');
  pic[31] = u'M';
  pic[1023] = u'z';
  const QImage img = vandrelImageToImageN(pic);
  ASSERT_EQ(img.size(), QSize(32, 32));
  EXPECT_EQ(pixelColor(img, 0, 0), RGBColor(0, 0, 255));
  EXPECT_EQ(pixelColor(img, 5, 2), RGBColor(255, 0, 0));
  // (2, 5) is (5, 2) with the axes swapped and must show the background, which rules out a
  // transposed picture.
  EXPECT_EQ(pixelColor(img, 2, 5), RGBColor(0, 0, 255));
  EXPECT_EQ(pixelColor(img, 31, 0), RGBColor(128, 255, 255));
  EXPECT_EQ(pixelColor(img, 31, 31), clBlack);
  EXPECT_EQ(pixelAlpha(img, 5, 2), 255);

  // One key is the whole picture, in both readers.
  for (const QImage &one : {vandrelImageToImageN("G"), vandrelImageToImageWhiteBackground("G")})
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        ASSERT_EQ(pixelColor(one, x, y), clRed) << x << "," << y;

  // Wrong lengths leave the new bitmap black.
  for (const QString &bad : {QString(), QString("GG"), QString(1023, u'G'), QString(1025, u'G')}) {
    const QImage b = vandrelImageToImageN(bad);
    ASSERT_EQ(b.size(), QSize(32, 32));
    EXPECT_EQ(pixelColor(b, 0, 0), clBlack);
    EXPECT_EQ(pixelColor(b, 31, 31), clBlack);
  }

  // White background: every pixel of the top-left key, not just the first.
  QString wb = pictureWith(u'G', 3, 3, u'O');
  wb[1023] = u'G';
  // The key at the top left marks the background. A one-key picture is exempt, as the loop above
  // expects it in its own colour from this reader too.
  const QImage w = vandrelImageToImageWhiteBackground(wb);
  EXPECT_EQ(pixelColor(w, 0, 0), clWhite);
  EXPECT_EQ(pixelColor(w, 31, 31), clWhite);
  EXPECT_EQ(pixelColor(w, 3, 3), RGBColor(0, 0, 255));
}

TEST(DMXColors, DrawToBitmap32) {
  QImage bmp; // empty: becomes 32 x 32
  vandrelImageDrawToBitmap32(pictureWith(u'A', 1, 0, u'X'), bmp);
  ASSERT_EQ(bmp.size(), QSize(32, 32));
  EXPECT_EQ(bmp.format(), QImage::Format_ARGB32);
  EXPECT_EQ(bmp.pixel(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(bmp.pixel(1, 0), 0xFF000000u); // opaque black, not transparent

  vandrelImageDrawToBitmap32("O", bmp);
  EXPECT_EQ(bmp.pixel(17, 30), 0xFF0000FFu);

  // Other lengths only resize: same size keeps the content, another size is cleared.
  vandrelImageDrawToBitmap32("", bmp);
  EXPECT_EQ(bmp.pixel(17, 30), 0xFF0000FFu);
  QImage big(64, 10, QImage::Format_RGB32);
  big.fill(Qt::red);
  vandrelImageDrawToBitmap32(QString(1000, u'A'), big);
  ASSERT_EQ(big.size(), QSize(32, 32));
  // Zero includes an alpha of zero: the replaced bitmap is transparent, unlike the opaque black
  // that X draws.
  EXPECT_EQ(big.pixel(0, 0), 0u);
}

TEST(DMXColors, DrawTransparent) {
  const uint32_t grey = 0xFF404040u;
  QImage canvas(40, 40, QImage::Format_ARGB32);
  canvas.fill(grey);
  QString pic = pictureWith(u'O', 0, 1, u'G');
  pic[1023] = u'x'; // draws black
  {
    QPainter p(&canvas);
    drawTransparentVandrelImage(p, 5, 6, pic);
    drawTransparentVandrelImage(p, 0, 0, QString(1023, u'G')); // wrong length: nothing
    drawTransparentVandrelImage(p, 0, 0, "G");                 // one key: nothing
  }
  EXPECT_EQ(canvas.pixel(5, 6), grey);  // top-left key skipped
  EXPECT_EQ(canvas.pixel(20, 20), grey);
  EXPECT_EQ(canvas.pixel(5, 7), 0xFFFF0000u);
  // (31, 31) of the picture lands at (36, 37). Its key draws black and is still painted, because
  // transparency depends on matching the top-left key and not on the colour.
  EXPECT_EQ(canvas.pixel(36, 37), 0xFF000000u);
  EXPECT_EQ(canvas.pixel(0, 0), grey);
  EXPECT_EQ(canvas.pixel(4, 7), grey);
}

TEST(DMXColors, PictureRoundTrip) {
  // Every key that draws a distinct colour comes back unchanged.
  QString pic;
  const QString keys = "ABCDEFGHIJKLMNOPQRSTUVWX";
  QRandomGenerator rng(20261213);
  // The first 24 cells take each key once, so no key's presence depends on the generator; the
  // fixed seed keeps the rest the same in each run.
  for (int i = 0; i < 1024; ++i)
    pic += keys[i < 24 ? i : int(rng.bounded(24))];
  EXPECT_EQ(ImageToVandrelImage(vandrelImageToImageN(pic)), pic);
  // On a white background the top-left key's pixels come back as white.
  QString onWhite = pic;
  onWhite[0] = u'G';
  EXPECT_EQ(ImageToVandrelImage(vandrelImageToImageWhiteBackground(onWhite)),
            QString(onWhite).replace(QChar(u'G'), QChar(u'A')));

  // Keys that draw black come back as "X"; a one-key picture comes back expanded.
  QString lossy = pic;
  lossy[0] = u'a';
  lossy[500] = u'*';
  QString expect = pic;
  expect[0] = u'X';
  expect[500] = u'X';
  EXPECT_EQ(ImageToVandrelImage(vandrelImageToImageN(lossy)), expect);
  EXPECT_EQ(ImageToVandrelImage(vandrelImageToImageN("L")), QString(1024, u'L'));

  // A cell of a larger sheet; what lies outside the sheet reads as black.
  QImage sheet(64, 40, QImage::Format_ARGB32);
  sheet.fill(Qt::black);
  {
    QPainter p(&sheet);
    p.drawImage(QPoint(32, 0), vandrelImageToImageN(pic));
  }
  EXPECT_EQ(ImageToVandrelImage(sheet, 32, 0), pic);
  // The cell starts at (48, 20) on a 64 by 40 sheet, so just 16 columns and 20 rows lie inside.
  // Its first pixel is column 16, row 20 of the picture drawn at x = 32; index 16 is sheet column
  // 64 and index 20 * 32 is sheet row 40, both outside.
  const QString edge = ImageToVandrelImage(sheet, 48, 20);
  EXPECT_EQ(edge[0], pic[20 * 32 + 16]);
  EXPECT_EQ(edge[16], QChar(u'X'));
  EXPECT_EQ(edge[20 * 32], QChar(u'X'));

  // These survive only if they keep to the keys A to X, since keys that draw black come back as X.
  for (QLatin1String builtIn : {IMAGE_SLOW, IMAGE_FAST, IMAGE_GOBO_SLOW, IMAGE_GOBO_FAST}) {
    ASSERT_EQ(builtIn.size(), 1024);
    EXPECT_EQ(ImageToVandrelImage(vandrelImageToImageN(builtIn)), QString(builtIn));
  }
}

TEST(DMXColors, ImageFromNumber) {
  const QString seven = ImageFromNumber(7);
  const QString twelve = ImageFromNumber(12);
  ASSERT_EQ(seven.size(), 1024);
  EXPECT_NE(seven, twelve);
  int minX = 32, maxX = -1, lit = 0;
  for (int i = 0; i < 1024; ++i) {
    const QChar k = seven[i];
    ASSERT_TRUE(k >= QChar(u'A') && k <= QChar(u'X')) << i;
    if (k == QChar(u'A')) {
      ++lit;
      minX = std::min(minX, i % 32);
      maxX = std::max(maxX, i % 32);
    }
  }
  // This guards the centring check below: with no lit pixel, minX 32 and maxX -1 would give equal
  // margins of 32 and pass.
  EXPECT_GT(lit, 10);
  EXPECT_EQ(seven[0], QChar(u'X'));
  // Centred: the margins left and right of the digit differ by a few pixels at most.
  EXPECT_LE(std::abs(minX - (31 - maxX)), 4) << minX << " " << maxX;
}

TEST(DMXColors, STARWheel) {
  EXPECT_EQ(TColorToSTARColorValue(clWhite), 240);
  EXPECT_EQ(TColorToSTARColorValue(clBlack), 0);
  // Black and dark blue are equally far away at 51; at 52 dark blue, which is entry 4, is nearer
  // and gives 4 * 16 = 64.
  EXPECT_EQ(TColorToSTARColorValue(RGBColor(0, 0, 51)), 0); // tie with dark blue: lower k
  EXPECT_EQ(TColorToSTARColorValue(RGBColor(0, 0, 52)), 64);
  EXPECT_EQ(TColorToSTARColorValue(RGBColor(240, 30, 160)), 160);
  // A value selects entry v / 16, so 16k to 16k + 15 give the same colour, while the way back
  // returns the lowest of them.
  for (int k = 0; k < 16; ++k) {
    EXPECT_EQ(TColorToSTARColorValue(aSTAR[k]), 16 * k);
    EXPECT_EQ(STARColorValueToTColor(16 * k), aSTAR[k]);
    EXPECT_EQ(STARColorValueToTColor(16 * k + 15), aSTAR[k]);
  }
  EXPECT_EQ(STARColorValueToTColor(31), RGBColor(255, 0, 0));
  EXPECT_EQ(STARColorValueToTColor(-1), clBlack);
  EXPECT_EQ(STARColorValueToTColor(4000), clWhite);
}

TEST(DMXColors, STAR2Ramp) {
  struct Entry {
    int v;
    RGB rgb;
  };
  const Entry entries[] = {
      {0, {0, 0, 0}},       {1, {7, 0, 0}},         {35, {245, 0, 0}},     {36, {255, 0, 0}},
      {37, {255, 7, 0}},    {71, {255, 245, 0}},    {72, {255, 255, 0}},   {107, {10, 255, 0}},
      {108, {0, 255, 0}},   {109, {0, 255, 0}},     {110, {0, 255, 7}},    {143, {0, 255, 238}},
      {144, {0, 255, 255}}, {179, {0, 10, 255}},    {180, {0, 0, 255}},    {215, {245, 0, 255}},
      {216, {255, 0, 255}}, {252, {255, 252, 255}}, {253, {255, 255, 255}}, {255, {255, 255, 255}},
  };
  // Within a section one channel moves by 7 per position and the last step takes what is left, as
  // from 245 at 35 to 255 at 36. Red rises up to 36 and green up to 72, red falls until 108, blue
  // rises until 144, green falls until 180, red rises until 216, and green then leads to white at
  // 253.
  for (const Entry &e : entries) {
    EXPECT_EQ(STAR2ColorValueToTColor(e.v), col(e.rgb)) << e.v;
    EXPECT_EQ(aSTAR2[e.v].r, e.rgb.r);
    EXPECT_EQ(aSTAR2[e.v].g, e.rgb.g);
    EXPECT_EQ(aSTAR2[e.v].b, e.rgb.b);
  }
  EXPECT_EQ(STAR2ColorValueToTColor(-3), clBlack);
  EXPECT_EQ(STAR2ColorValueToTColor(256), clWhite);

  struct Case {
    RGB rgb;
    int v;
  };
  const Case cases[] = {
      {{255, 0, 0}, 36},   {{255, 255, 0}, 72},  {{0, 255, 0}, 108}, {{0, 0, 255}, 180},
      {{128, 255, 0}, 90}, {{255, 0, 128}, 216}, {{128, 0, 255}, 199}, {{0, 0, 0}, 0},
      {{1, 0, 0}, 1},      {{8, 0, 0}, 2},       {{0, 0, 1}, 180},   {{0, 200, 100}, 124},
      {{0, 100, 200}, 166}, {{0, 50, 50}, 173},  {{200, 100, 0}, 51}, {{1, 1, 1}, 217},
      {{9, 9, 9}, 218},    {{255, 0, 255}, 216}, {{254, 255, 255}, 253},
  };
  // The moving channel takes the first position that reaches its level, so it rounds up: for (200,
  // 100, 0) green is 98 at 50 and 105 at 51, giving 51. The red level of 200 plays no part.
  for (const Case &c : cases)
    EXPECT_EQ(TColorToSTAR2ColorValue(col(c.rgb)), c.v)
        << c.rgb.r << "," << c.rgb.g << "," << c.rgb.b;

  // Every ramp colour finds its own position, except the repeated green and white.
  for (int v = 0; v < 256; ++v) {
    const int expect = v == 109 ? 108 : v > 253 ? 253 : v;
    EXPECT_EQ(TColorToSTAR2ColorValue(STAR2ColorValueToTColor(v)), expect) << v;
  }
}

// The lookup tables behind the STAR conversions against the searches written out one entry
// at a time, over a grid of colours that includes every byte's ends.
TEST(DMXColors, STARMatchesLinearSearch) {
  // Walks from the end where the channel is low towards the end where it is high, so falling
  // sections are searched backwards. The comparison with the end position stops the walk even if
  // the level is not reached.
  auto search = [](int from, int to, auto byte, int x) {
    const int step = to >= from ? 1 : -1;
    for (int v = from;; v += step)
      if (byte(aSTAR2[v]) >= x || v == to)
        return v;
  };
  auto red = [](const TStarColor &s) { return int(s.r); };
  auto green = [](const TStarColor &s) { return int(s.g); };
  auto blue = [](const TStarColor &s) { return int(s.b); };
  auto star2 = [&](int R, int G, int B) {
    if (R == 0 && G == 0 && B == 0)
      return 0;
    // Pure blue and pure green each have one position whatever their brightness, as the ramp fades
    // in from black in red alone: (0, 0, 1) gives 180.
    if (R == 0 && G == 0)
      return 180;
    if (R == 0 && B == 0)
      return 108;
    if (G == 0 && B == 0)
      return search(1, 36, red, R);
    // Equal channels go to the second search. For (0, 50, 50) green is 45 at 174 and 52 at 173, so
    // walking down from 179 stops at 173.
    if (R == 0)
      return G > B ? search(110, 144, blue, B) : search(179, 144, green, G);
    if (B == 0)
      return R > G ? search(37, 72, green, G) : search(107, 72, red, R);
    if (G == 0)
      return R > B ? 216 : search(181, 216, red, R);
    // With all three channels lit, green alone decides: (9, 9, 9) passes 7 at 217 and stops at 14
    // in 218.
    return search(217, 253, green, G);
  };
  auto star = [](int R, int G, int B) {
    int best = 1 << 30, bestK = 0;
    for (int k = 0; k < 16; ++k) {
      const int d = std::abs(GetRValue(aSTAR[k]) - R) + std::abs(GetGValue(aSTAR[k]) - G) +
                    std::abs(GetBValue(aSTAR[k]) - B);
      if (d < best)
        best = d, bestK = k;
    }
    return 16 * bestK;
  };
  // The grid has 94 levels, with 255 in it twice, which makes about 830,000 colours instead of the
  // 16.7 million of a full sweep. The extra levels lie next to the ends and around the ramp's step
  // of 7.
  std::vector<int> levels;
  for (int x = 0; x < 256; x += 3)
    levels.push_back(x);
  for (int x : {1, 2, 4, 7, 8, 253, 254, 255})
    levels.push_back(x);
  int mismatches = 0;
  for (int r : levels)
    for (int g : levels)
      for (int b : levels)
        if ((TColorToSTAR2ColorValue(RGBColor(r, g, b)) != star2(r, g, b) ||
             TColorToSTARColorValue(RGBColor(r, g, b)) != star(r, g, b)) &&
            ++mismatches < 5)
          ADD_FAILURE() << r << "," << g << "," << b;
  EXPECT_EQ(mismatches, 0);
}
