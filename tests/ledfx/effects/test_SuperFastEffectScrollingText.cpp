// The scrolling text: date and time tokens on a fixed clock, start positions and movement, the
// text bitmap's scaling and exact rotations, and the font kept by name across computers.
#include "CatalogueParameterTables.h"
#include "CatalogueTestUtil.h"

#include "ledfx/effects/SuperFastEffectScrollingText.h"
#include "ledfx/effects/SuperFastEffectText.h"
#include "platform/CommaText.h"

namespace {

struct TText : TSuperFastEffectScrollingText {
  using TSuperFastEffectScrollingText::TSuperFastEffectScrollingText;
  using TSuperFastEffectScrollingText::RenderEffectFrame;
};

QDateTime FixedNow() { return QDateTime(QDate(2026, 3, 5), QTime(9, 7, 3)); }

// The fixed clock for the length of a test.
struct TFixedClock {
  TFixedClock() { TSuperFastEffectScrollingText::CurrentDateTime = &FixedNow; }
  ~TFixedClock() { TSuperFastEffectScrollingText::CurrentDateTime = &QDateTime::currentDateTime; }
};

TEST(SuperFastEffectScrollingText, ParametersAndFlags) {
  auto t = MakeEffect<TSuperFastEffectScrollingText>(32, 16);
  ExpectParameterTable(*t, kScrollingTextParameters);
  const TSuperFastEffectParameter *font = t->Parameters().GetParameter(QStringLiteral("Text font"));
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(CommaTextToList(font->ValueRange), ScreenFontNames());
  EXPECT_EQ(font->Value, QString::number(DefaultScreenFontIndex()));
  // The hidden name of the family comes right after it.
  const TSuperFastEffectParameter *name = t->Parameters().Items(t->Parameters().Count() - 1);
  for (int32_t i = 0; i + 1 < t->Parameters().Count(); ++i)
    if (t->Parameters().Items(i) == font)
      name = t->Parameters().Items(i + 1);
  EXPECT_EQ(name->Name, QStringLiteral("Text font name"));
  EXPECT_FALSE(name->VisibleOnEditor);
  EXPECT_EQ(name->Value, ScreenFontNames().value(DefaultScreenFontIndex()));
  ASSERT_NE(t->Parameters().GetParameter(QStringLiteral("Show trail")), nullptr);
  EXPECT_EQ(t->Parameters().GetParameter(QStringLiteral("Show trail"))->Value, QStringLiteral("false"));
  EXPECT_FALSE(t->ShowTrail());
}

TEST(SuperFastEffectScrollingText, DateAndTimeTokens) {
  const struct {
    const char *text, *want;
  } cases[] = {
      {"Today !DD/!MM/!YYYY !hh:!mm:!ss", "Today 05/03/2026 09:07:03"},
      {"!YY", "26"},
      {"!yyyy !dd", "!yyyy !dd"}, // tokens are case-sensitive
      {"!MM is the month, !mm the minute", "03 is the month, 07 the minute"},
      {"!YYYYY", "2026Y"},
      {"", ""},
  };
  for (const auto &c : cases)
    EXPECT_EQ(TSuperFastEffectScrollingText::ReplaceDateTimeTokens(QString::fromUtf8(c.text), FixedNow()),
              QString::fromUtf8(c.want))
        << c.text;
}

TEST(SuperFastEffectScrollingText, TheClockFillsTheTextBitmap) {
  TFixedClock clock;
  auto t = MakeEffect<TText>(64, 16);
  t->SetParameter(QStringLiteral("Text"), QStringLiteral("!hh:!mm"));
  t->SetParameter(QStringLiteral("Test date time"), true);
  t->RenderEffectFrame();
  TSuperFastImage want(0, 0, true);
  RenderTextToBitmap(want, QStringLiteral("09:07"), t->FontFamily(), 16);
  ASSERT_FALSE(want.Empty());
  EXPECT_EQ(t->TextBmp().Width(), want.Width());
  EXPECT_EQ(t->TextBmp().Height(), want.Height());
}

TEST(SuperFastEffectScrollingText, StartPositionsAndMovement) {
  auto t = MakeEffect<TText>(40, 20);
  const int32_t tw = t->TextBmp().Width(), th = t->TextBmp().Height();
  ASSERT_GT(tw, 0);
  // By default right to left, the top edge 3 pixels above the canvas.
  EXPECT_EQ(t->PointLeft(), QPoint(41, -3));
  t->RenderEffectFrame();
  EXPECT_EQ(t->PointLeft(), QPoint(39, -3));
  const struct {
    int32_t direction;
    QPoint start, afterStep;
  } cases[] = {
      {0, QPoint(int32_t(std::nearbyint(20 - tw / 2.0)) - 3, -th), QPoint(int32_t(std::nearbyint(20 - tw / 2.0)) - 3, -th + 2)},
      {1, QPoint(int32_t(std::nearbyint(20 - tw / 2.0)) - 3, 21), QPoint(int32_t(std::nearbyint(20 - tw / 2.0)) - 3, 19)},
      {2, QPoint(-tw, -3), QPoint(-tw + 2, -3)},
      {3, QPoint(41, -3), QPoint(39, -3)},
  };
  for (const auto &c : cases) {
    t->SetParameter(QStringLiteral("Direction"), int32_t((c.direction + 1) % 4));
    t->SetParameter(QStringLiteral("Direction"), c.direction);
    EXPECT_EQ(t->PointLeft(), c.start) << c.direction;
    t->RenderEffectFrame();
    EXPECT_EQ(t->PointLeft(), c.afterStep) << c.direction;
  }
  // Right to left: it restarts once its right edge has passed the left edge.
  int steps = 1;
  while (t->PointLeft().x() != 41 && steps < 1000) {
    t->RenderEffectFrame();
    ++steps;
  }
  EXPECT_EQ(steps, (40 + tw) / 2 + 1);
  // Static: centred, whatever step and position say.
  t->SetParameter(QStringLiteral("Static"), true);
  t->SetParameter(QStringLiteral("Position"), int32_t(50));
  t->SetParameter(QStringLiteral("Step"), int32_t(7));
  for (int i = 0; i < 3; ++i) {
    t->RenderEffectFrame();
    EXPECT_EQ(t->PointLeft(), QPoint(int32_t(std::nearbyint(20 - tw / 2.0)), int32_t(std::nearbyint(10 - th / 2.0))));
  }
  EXPECT_GT(LitPixels(t->RenderBmp()), 0);
}

TEST(SuperFastEffectScrollingText, ScalingAndRotation) {
  auto t = MakeEffect<TText>(40, 20);
  const int32_t tw = t->TextBmp().Width(), th = t->TextBmp().Height();
  t->SetParameter(QStringLiteral("Scale X"), int32_t(200));
  EXPECT_EQ(t->TextBmp().Width(), tw * 2);
  EXPECT_EQ(t->TextBmp().Height(), th);
  // "Scale Y" set to the value "Scale X" already has still changes the height.
  t->SetParameter(QStringLiteral("Scale Y"), int32_t(200));
  EXPECT_EQ(t->TextBmp().Height(), th * 2);
  t->SetParameter(QStringLiteral("Scale X"), int32_t(20));
  EXPECT_EQ(t->TextBmp().Width(), std::max(tw * 20 / 100, 1));
  t->SetParameter(QStringLiteral("Scale X"), int32_t(100));
  t->SetParameter(QStringLiteral("Scale Y"), int32_t(100));
  std::vector<TColor32> upright(t->TextBmp().Bits(), t->TextBmp().Bits() + size_t(tw) * size_t(th));
  const auto at = [&](int x, int y) { return upright[size_t(y) * size_t(tw) + size_t(x)]; };
  // Turned by 90 degrees: the sides swap and the top row becomes the right column.
  t->SetParameter(QStringLiteral("Text rotation"), int32_t(1));
  ASSERT_EQ(t->TextBmp().Width(), th);
  ASSERT_EQ(t->TextBmp().Height(), tw);
  for (int y = 0; y < th; ++y)
    for (int x = 0; x < tw; ++x)
      ASSERT_EQ(t->TextBmp().Pixel(th - 1 - y, x), at(x, y));
  t->SetParameter(QStringLiteral("Text rotation"), int32_t(2));
  for (int y = 0; y < th; ++y)
    for (int x = 0; x < tw; ++x)
      ASSERT_EQ(t->TextBmp().Pixel(tw - 1 - x, th - 1 - y), at(x, y));
  t->SetParameter(QStringLiteral("Text rotation"), int32_t(3));
  for (int y = 0; y < th; ++y)
    for (int x = 0; x < tw; ++x)
      ASSERT_EQ(t->TextBmp().Pixel(y, tw - 1 - x), at(x, y));
  // Scaled and turned: the turned size of the scaled text.
  t->SetParameter(QStringLiteral("Scale X"), int32_t(150));
  EXPECT_EQ(t->TextBmp().Width(), th);
  EXPECT_EQ(t->TextBmp().Height(), tw * 150 / 100);
}

TEST(SuperFastEffectScrollingText, TheTextBitmapIsWhiteOnNothingAndTheResampleIsLinear) {
  auto t = MakeEffect<TText>(40, 20);
  const TSuperFastImage &bmp = t->TextBmp();
  int white = 0;
  for (int y = 0; y < bmp.Height(); ++y)
    for (int x = 0; x < bmp.Width(); ++x) {
      const TColor32 c = bmp.Pixel(x, y);
      ASSERT_TRUE(c == 0 || c == 0xFFFFFFFFu) << std::hex << c; // no antialiasing
      white += c != 0;
    }
  EXPECT_GT(white, 0);
  // A two-pixel ramp doubled: the inner pixels lie between their neighbours.
  TSuperFastImage ramp(2, 1), wide;
  ramp.ScanLine(0)[0] = Color32(0, 0, 0, 0);
  ramp.ScanLine(0)[1] = Color32(200, 100, 0, 255);
  ResampleLinear(ramp, wide, 4, 1);
  ASSERT_EQ(wide.Width(), 4);
  EXPECT_EQ(wide.Pixel(0, 0), Color32(0, 0, 0, 0));
  EXPECT_EQ(wide.Pixel(1, 0), Color32(50, 25, 0, 64));
  EXPECT_EQ(wide.Pixel(2, 0), Color32(150, 75, 0, 191));
  EXPECT_EQ(wide.Pixel(3, 0), Color32(200, 100, 0, 255));
}

TEST(SuperFastEffectScrollingText, TheFontIsKeptByName) {
  const QStringList &fonts = ScreenFontNames();
  ASSERT_FALSE(fonts.isEmpty());
  auto t = MakeEffect<TText>(40, 20);
  const QString last = fonts.last();
  const int32_t lastIndex = int32_t(fonts.size() - 1);
  // Chosen by index (the parameters window), the name follows.
  t->SetParameter(QStringLiteral("Text font"), lastIndex);
  EXPECT_EQ(t->Parameters().GetParameter(QStringLiteral("Text font name"))->Value, last);
  t->RenderEffectFrame();
  EXPECT_EQ(t->FontFamily(), last);
  const QString written = t->GetParametersAsString(QStringLiteral("T"));
  EXPECT_TRUE(written.contains(QStringLiteral("\"TText font name=%1\"").arg(last))) << written.toStdString();
  const struct {
    const char *name;
    QString text;
    QString family;
  } cases[] = {
      // Another computer listed the fonts in another order: the name wins over the index.
      {"name here, index elsewhere", QStringLiteral("\"TText font=0\",\"TText font name=%1\"").arg(last), last},
      // This computer lacks the family: the index, as before.
      {"name missing here", QStringLiteral("\"TText font=%1\",\"TText font name=No Such Font\"").arg(lastIndex), last},
      // An older text without a name: the index.
      {"no name", QStringLiteral("\"TText font=0\""), fonts[0]},
      // An index beyond this computer's fonts falls back to the first.
      {"index beyond the list", QStringLiteral("\"TText font=100000\",\"TText font name=No Such Font\""), fonts[0]},
  };
  for (const auto &c : cases) {
    auto e = MakeEffect<TText>(40, 20);
    e->SetParameter(QStringLiteral("Text font"), lastIndex);
    e->SetParametersAsString(QStringLiteral("T"), c.text);
    e->RenderEffectFrame();
    EXPECT_EQ(e->FontFamily(), c.family) << c.name;
  }
  // A name this computer lacks is kept for the computer that has it.
  auto e = MakeEffect<TText>(40, 20);
  e->SetParametersAsString(QStringLiteral("T"), QStringLiteral("\"TText font=0\",\"TText font name=No Such Font\""));
  EXPECT_TRUE(e->GetParametersAsString(QStringLiteral("T")).contains(QStringLiteral("\"TText font name=No Such Font\"")));
}

TEST(SuperFastEffectScrollingText, TheWaveTravelsWithTheTextOrStands) {
  // One column of the text bitmap, drawn at two places: with the standing wave its offset depends
  // on where it is drawn, with the travelling wave it does not.
  const auto rowOfFirstLit = [](const TSuperFastImage &img, int x) {
    for (int y = 0; y < img.Height(); ++y)
      if ((img.Pixel(x, y) & 0xFFFFFF) != 0)
        return y;
    return -1;
  };
  for (const bool standing : {false, true}) {
    auto t = MakeEffect<TText>(200, 40);
    t->SetParameter(QStringLiteral("Text"), QStringLiteral("I"));
    t->SetParameter(QStringLiteral("Direction"), int32_t(2));
    t->SetParameter(QStringLiteral("Position"), int32_t(15));
    t->SetParameter(QStringLiteral("Sine"), int32_t(10));
    t->SetParameter(QStringLiteral("Sine step"), int32_t(1));
    t->SetParameter(QStringLiteral("Sine static"), standing);
    t->SetParameter(QStringLiteral("Step"), int32_t(10));
    std::vector<int> tops;
    for (int i = 0; i < 20; ++i) {
      t->RenderEffectFrame();
      const int x = t->PointLeft().x();
      if (x < 0 || x + t->TextBmp().Width() > 200)
        continue; // only where the whole text shows, so that the first column is the same
      int top = -1;
      for (int dx = 0; dx < t->TextBmp().Width() && top < 0; ++dx)
        if (x + dx >= 0 && x + dx < 200)
          top = rowOfFirstLit(t->RenderBmp(), x + dx);
      if (top >= 0)
        tops.push_back(top);
    }
    ASSERT_GT(tops.size(), 5u);
    const bool same = std::all_of(tops.begin(), tops.end(), [&](int v) { return v == tops[0]; });
    EXPECT_EQ(same, !standing) << standing;
  }
}

} // namespace
