// The pan/tilt pattern drawing surface: where points land on the picture, how the mouse picks and
// drags them, and the resampled step table text.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <clocale>
#include <vector>

#include "wizards/ui/componentPanTiltEdit.h"

namespace {

struct PanTiltEditFixture {
  TPanTiltEdit edit;
  explicit PanTiltEditFixture(std::initializer_list<int> flat, QSize size = QSize(301, 301)) {
    edit.resize(size);
    for (int v : flat)
      edit.PanTiltList().Add(v);
    edit.SetColor(clBlack);
    edit.SetGridColor(clBlack); // the grid out of the way: only the figure is coloured
    edit.SetHighlightColor(clRed);
    edit.SetPointColor(clLime);
  }
  TColor pixel(int x, int y) {
    edit.PaintPicture();
    return RgbToColor(edit.Picture().pixel(x, y));
  }
};

// The slot values of a step table text, in order.
std::vector<std::pair<double, double>> PanTiltStepSlots(const QString &text) {
  std::vector<std::pair<double, double>> out;
  int at = 0;
  while ((at = text.indexOf(QStringLiteral("(X:"), at)) >= 0) {
    const int semi = text.indexOf(QLatin1Char(';'), at);
    const int close = text.indexOf(QLatin1Char(')'), semi);
    out.emplace_back(text.mid(at + 3, semi - at - 3).toDouble(), text.mid(semi + 4, close - semi - 4).toDouble());
    at = close;
  }
  return out;
}

} // namespace

TEST(PanTiltEdit, PointsAreDrawnWhereTheMappingPutsThemAndSelectedInThePointColour) {
  struct Case {
    int pan, tilt;
    QPoint pixel;
  };
  // A picture of 301 by 301 pixels: the plane's 30000 units over 301 pixels, truncated.
  const Case cases[] = {{-15000, 15000, {0, 0}}, {15000, -15000, {301, 301}}, {0, 0, {150, 150}}, {10000, 10000, {250, 50}}};
  for (const Case &c : cases) {
    PanTiltEditFixture f({c.pan, c.tilt});
    EXPECT_EQ(f.edit.PatternToPixel(c.pan, c.tilt), c.pixel) << c.pan << "," << c.tilt;
  }
  // The centre point, selected (a new control selects point 0): a 10-pixel disc in the point colour.
  PanTiltEditFixture centre({0, 0, 10000, 10000});
  EXPECT_EQ(centre.pixel(147, 152), clLime);  // beside the line that leaves it
  EXPECT_EQ(centre.pixel(250 - 1, 50 + 1), clRed);  // the other point, in the highlight colour
  EXPECT_EQ(centre.pixel(200, 100), clRed);         // on the line between them
  EXPECT_EQ(centre.pixel(100, 100), clBlack);       // off the figure
}

TEST(PanTiltEdit, OnePointDrawsNoLineAndTwoPointsDrawTheirSegment) {
  PanTiltEditFixture one({-10000, 0});
  one.edit.PanTiltIndex = -1;
  EXPECT_EQ(one.pixel(100, 150), clBlack); // right of the point, where a line would run
  PanTiltEditFixture two({-10000, 0, 10000, 0});
  two.edit.PanTiltIndex = -1;
  EXPECT_EQ(two.pixel(100, 150), clRed);
  EXPECT_EQ(two.pixel(200, 150), clRed);
}

TEST(PanTiltEdit, PressPicksTheLastPointWithinToleranceAndDragsItClampedToThePlane) {
  // A picture of 300 by 300: one pixel is 100 units. The mouse at (150, 150) is (0, 0).
  PanTiltEditFixture f({0, 290, 5000, 5000, -200, -200, 0, 300}, QSize(300, 300));
  std::vector<int> picked;
  int updates = 0;
  f.edit.SetOnChangePanTiltIndex([&](TPanTiltEdit *e) { picked.push_back(e->PanTiltIndex); });
  f.edit.SetOnUpdatePanTilt([&](TPanTiltEdit *) { ++updates; });
  f.edit.show();
  QTest::mousePress(&f.edit, Qt::LeftButton, {}, QPoint(150, 150));
  // (0, 290) and (-200, -200) lie strictly within 300; (0, 300) does not.
  EXPECT_EQ(picked, (std::vector<int>{0, 2}));
  EXPECT_EQ(f.edit.PanTiltIndex, 2);
  EXPECT_EQ(updates, 0);
  EXPECT_EQ(f.edit.PanTiltList()[4], -200); // picking does not move the point

  struct Drag {
    QPoint mouse;
    int pan, tilt;
  };
  const Drag drags[] = {{{180, 120}, 3000, 3000}, {{-50, 400}, -15000, -15000}, {{900, -9}, 15000, 15000}};
  for (const Drag &d : drags) {
    QMouseEvent move(QEvent::MouseMove, QPointF(d.mouse), f.edit.mapToGlobal(QPointF(d.mouse)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(&f.edit, &move);
    EXPECT_EQ(f.edit.PanTiltList()[4], d.pan);
    EXPECT_EQ(f.edit.PanTiltList()[5], d.tilt);
    EXPECT_EQ(f.edit.Pan, d.pan);
    EXPECT_EQ(f.edit.Tilt, d.tilt);
  }
  EXPECT_EQ(updates, 3);
  EXPECT_EQ(f.edit.PanTiltList()[0], 0); // the other points stay
  QTest::mouseRelease(&f.edit, Qt::LeftButton, {}, QPoint(900, -9));

  // A press on empty space selects nothing; a move without the button does nothing.
  picked.clear();
  QTest::mousePress(&f.edit, Qt::LeftButton, {}, QPoint(10, 290));
  EXPECT_EQ(f.edit.PanTiltIndex, -1);
  EXPECT_TRUE(picked.empty());
  QTest::mouseRelease(&f.edit, Qt::LeftButton, {}, QPoint(10, 290));
}

TEST(PanTiltEdit, StepTableSpreadsThePointsAndClosesTheFigure) {
  struct Case {
    const char *what;
    std::vector<int> flat;
    int steps;
    std::vector<std::pair<int, std::pair<double, double>>> expected;
  };
  const std::vector<Case> cases = {
      {"four points over 720",
       {10000, 0, 0, 10000, -10000, 0, 0, -10000},
       720,
       {{0, {1, 0}}, {90, {0.5, 0.5}}, {180, {0, 1}}, {360, {-1, 0}}, {540, {0, -1}}, {630, {0.5, -0.5}}, {719, {1 - 1.0 / 180, -1.0 / 180}}}},
      {"one point fills every slot", {5000, -2500}, 4, {{0, {0.5, -0.25}}, {3, {0.5, -0.25}}}},
      {"more points than slots: the later one stays", {10000, 0, 0, 0, -10000, 0}, 2, {{0, {0, 0}}, {1, {-1, 0}}}},
  };
  for (const Case &c : cases) {
    PanTiltEditFixture f({});
    for (int v : c.flat)
      f.edit.PanTiltList().Add(v);
    const auto got = PanTiltStepSlots(f.edit.GetStepTableAsString(c.steps));
    ASSERT_EQ(static_cast<int>(got.size()), c.steps) << c.what;
    for (const auto &[slot, xy] : c.expected) {
      EXPECT_NEAR(got[slot].first, xy.first, 1e-8) << c.what << " slot " << slot;
      EXPECT_NEAR(got[slot].second, xy.second, 1e-8) << c.what << " slot " << slot;
    }
  }
  PanTiltEditFixture none({});
  EXPECT_EQ(none.edit.GetStepTableAsString(720), QStringLiteral("()"));
}

TEST(PanTiltEdit, StepTableTextIsExactAndUsesAPointUnderACommaLocale) {
  PanTiltEditFixture f({12345, -5000, 0, 1});
  const QString expected = QStringLiteral("((X:1.23450000; Y:-0.50000000)\r, (X:0.61725000; Y:-0.24995000)\r, "
                                          "(X:0.00000000; Y:0.00010000)\r, (X:0.61725000; Y:-0.24995000)\r)");
  EXPECT_EQ(f.edit.GetStepTableAsString(4), expected);
  // A process locale whose decimal separator is a comma changes nothing.
  const std::string old = std::setlocale(LC_NUMERIC, nullptr);
  const bool haveComma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(f.edit.GetStepTableAsString(4), expected) << "comma C locale available: " << haveComma;
  QLocale::setDefault(QLocale::c());
  std::setlocale(LC_NUMERIC, old.c_str());
}
