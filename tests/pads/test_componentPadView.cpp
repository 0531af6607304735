// The pad view: pixel/value conversion, the gestures on point pads and in positioning mode, the
// step operations, and what a paint draws (grid, pattern curves, points, the colour picture).
#include <gtest/gtest.h>

#include <QTest>

#include "PadTestUtil.h"
#include "pads/componentPadView.h"

namespace {

constexpr TColor kBack = clBlack;
constexpr TColor kFore = clWhite;
constexpr TColor kHighlight = clRed;
constexpr TColor kPoint = clLime;
constexpr TColor kGrid = clBlue;

QRgb rgb(TColor c) { return ColorToQColor(c).rgb(); }

struct TViewFixture : TPadFixture {
  TPads pads{Refs()};
  TPadView view{nullptr, &pads};
  QImage image;

  explicit TViewFixture(int w = 100, int h = 100) {
    pads.CreateDefaults();
    view.resize(w, h);
    view.SetColor(kBack);
    view.SetForeColor(kFore);
    view.SetHighlightColor(kHighlight);
    view.SetPointColor(kPoint);
    view.SetGridColor(kGrid);
    view.SetDrawGrid(false);
  }
  TPad &pad() { return *pads.ActivePad(); }
  TPadPoints &points() { return *pad().GetActivePoints(); }
  void down(int x, int y, Qt::KeyboardModifiers m = Qt::NoModifier, Qt::MouseButtons b = Qt::LeftButton) {
    view.pOnMouseDown(b, m, x, y);
  }
  void move(int x, int y, Qt::KeyboardModifiers m = Qt::NoModifier, Qt::MouseButtons b = Qt::LeftButton) {
    view.pOnMouseMove(b, m, x, y);
  }
  const QImage &paint() {
    view.PaintTo(image);
    return image;
  }
  int countColor(const QRect &r, TColor c) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if (image.rect().contains(x, y) && image.pixel(x, y) == rgb(c))
          ++n;
    return n;
  }
};

} // namespace

TEST(PadView, PixelsMapOntoTheWholeRangeAndClampAtTheEdges) {
  struct Case {
    int pixel, size, value;
  } cases[] = {
      {-40, 100, 0},    {0, 100, 0},       {50, 100, 32767}, {99, 100, 64879}, // trunc(99 / 100 * 65535)
      {100, 100, 65535}, {400, 100, 65535}, {0, 1, 0},       {1, 1, 65535},    {5, 0, 0}, {5, -3, 0},
  };
  for (const Case &c : cases)
    EXPECT_EQ(TPadView::PixelToValue(c.pixel, c.size), c.value) << c.pixel << " of " << c.size;
  EXPECT_EQ(TPadView::ValueToPixel(65535, 100), 100);
  EXPECT_EQ(TPadView::ValueToPixel(32767, 100), 49);
  EXPECT_EQ(TPadView::ValueToPixel(100, 0), 0);
}

// The single-point picker (no pad list) through real mouse events: drags past the edges give
// the ends of the range, and every move reports the position.
TEST(PadView, TheSinglePointFollowsTheLeftButtonOnly) {
  TPadView view(nullptr, nullptr);
  view.resize(100, 80);
  int changes = 0;
  view.SetOnChangePosition([&](TPadView *) { ++changes; });
  view.pOnMouseMove(Qt::NoButton, Qt::NoModifier, 50, 50);
  EXPECT_EQ(changes, 0);
  QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(99, 40));
  EXPECT_EQ(view.padx, 64879);
  EXPECT_EQ(view.pady, TPadView::PixelToValue(40, 80));
  view.pOnMouseMove(Qt::LeftButton, Qt::NoModifier, 300, 500);
  EXPECT_EQ(view.padx, 65535);
  EXPECT_EQ(view.pady, 65535);
  view.pOnMouseMove(Qt::LeftButton, Qt::NoModifier, -20, -1);
  EXPECT_EQ(view.padx, 0);
  EXPECT_EQ(view.pady, 0);
  EXPECT_EQ(changes, 3);
}

TEST(PadView, ALeftDragMovesTheActivePadAndWritesItsOutput) {
  TViewFixture f;
  f.AddMovingHead("MH", 1);
  f.pads.SetActivePadSelectedDevices({"MH"});
  f.down(100, 0);
  EXPECT_EQ(f.pad().x, 65535);
  EXPECT_EQ(f.pad().y, 0);
  EXPECT_EQ(f.Ch(1), 254);  // the pad keeps pan inside 1..254
  EXPECT_EQ(f.Ch(2), 0);
  // Effect kinds and a list without an active pad take no position from the mouse.
  f.pad().SetPadKind(pkPSine);
  f.move(0, 50);
  EXPECT_EQ(f.pad().x, 65535);
  f.pads.SetActivepad(nullptr);
  f.move(0, 50);
}

TEST(PadView, ShiftDragMovesAllPointsButStopsEachAxisAtTheEdge) {
  TViewFixture f;
  f.points().AddPoint(100, 100);
  f.points().AddPoint(65000, 30000);
  f.down(50, 50, Qt::ShiftModifier);
  f.move(60, 45, Qt::ShiftModifier);
  const int dx = static_cast<int>(10 * (65535.0 / 100)), dy = static_cast<int>(-5 * (65535.0 / 100));
  EXPECT_EQ(f.points()[0].x, 100 + dx);
  EXPECT_EQ(f.points()[0].y, 100);  // 100 - 3276 would leave the field: y stays
  EXPECT_EQ(f.points()[1].x, 65000); // would pass 65535: x stays
  EXPECT_EQ(f.points()[1].y, 30000 + dy);
  // The drag goes on from where it is.
  f.move(61, 45, Qt::ShiftModifier);
  EXPECT_EQ(f.points()[0].x, 100 + dx + 655);
}

TEST(PadView, CtrlClickAddsPointsCtrlShiftRemovesThem) {
  TViewFixture f;
  f.points().AddPoint(TPadView::PixelToValue(50, 100), TPadView::PixelToValue(50, 100));
  const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;

  // Ctrl+Shift on an empty spot moves the position there and removes nothing.
  f.down(10, 10, ctrlShift);
  EXPECT_EQ(f.points().Count(), 1);
  EXPECT_EQ(f.pad().x, TPadView::PixelToValue(10, 100));

  // Ctrl on an empty spot appends a point; dragging on moves that point, even across another.
  f.down(20, 20, ctrl);
  ASSERT_EQ(f.points().Count(), 2);
  TPadPoint *added = &f.points()[1];
  EXPECT_EQ(added->x, TPadView::PixelToValue(20, 100));
  f.move(50, 50, ctrl);
  f.move(80, 70, ctrl);
  EXPECT_EQ(f.points().Count(), 2);
  EXPECT_EQ(added->x, TPadView::PixelToValue(80, 100));
  EXPECT_EQ(added->y, TPadView::PixelToValue(70, 100));
  EXPECT_EQ(f.points()[0].x, TPadView::PixelToValue(50, 100));
  // Let go: the next Ctrl+click on the first point takes that one.
  f.move(80, 70, ctrl, Qt::NoButton);
  EXPECT_EQ(f.pad().LastPoint, nullptr);

  // Ctrl+Shift on a point removes it.
  f.down(50, 50, ctrlShift);
  ASSERT_EQ(f.points().Count(), 1);
  EXPECT_EQ(&f.points()[0], added);
}

TEST(PadView, CoarseAndFineStepsStopAtTheEnds) {
  struct Case {
    uint16_t start;
    void (TPadView::*step)();
    uint16_t expected;
  } cases[] = {
      {65279, &TPadView::AddPan, 65535}, {65280, &TPadView::AddPan, 65280}, {256, &TPadView::DecPan, 0},
      {255, &TPadView::DecPan, 255},     {65534, &TPadView::AddFinePan, 65535}, {65535, &TPadView::AddFinePan, 65535},
      {1, &TPadView::DecFinePan, 0},     {0, &TPadView::DecFinePan, 0},
  };
  TPadView view(nullptr, nullptr);
  for (const Case &c : cases) {
    view.padx = c.start;
    (view.*c.step)();
    EXPECT_EQ(view.padx, c.expected) << "from " << c.start;
  }
  view.pady = 65280;
  view.AddTilt();
  EXPECT_EQ(view.pady, 65280);
  view.DecTilt();
  EXPECT_EQ(view.pady, 65024);

  // Positioning steps act on one fixture; an index outside the list is ignored.
  view.SetPositioningFixturesCount(2);
  view.AddPositioningFixture(1, "b", 65279, 255);
  view.PositioningAddPan(1);
  view.PositioningDecTilt(1);
  view.PositioningAddFineTilt(5);
  view.PositioningDecPan(-1);
  EXPECT_EQ(view.PositioningValuesX[1], 65535);
  EXPECT_EQ(view.PositioningValuesY[1], 255);
  EXPECT_EQ(view.PositioningValuesX[0], 0);
}

TEST(PadView, GridSizesGiveTheirLevelsAndBadSizesTheDefault) {
  struct Case {
    int size;
    std::vector<int> levels;
  } cases[] = {
      {12, {0, 96, 159, 255}},
      {0, {0, 96, 159, 255}},
      {-3, {0, 96, 159, 255}},
      {8, {0, 64, 191, 255}},
      {4, {0, 32, 64, 96, 159, 191, 223, 255}},
      {2, {0, 16, 32, 48, 64, 80, 96, 112, 143, 159, 175, 191, 207, 223, 239, 255}},
      {1000000000, {0, 255}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(TPadView::GridLevels(c.size), c.levels) << c.size;
  TPadView view(nullptr, nullptr);
  for (int bad : {0, -1}) {
    view.SetGridSize(bad);
    EXPECT_EQ(view.GridSize(), 12);
  }
}

TEST(PadView, TheGridIsDrawnAtItsLevelsWithThickCentreLines) {
  TViewFixture f(256, 256);
  f.pads.SetActivepad(nullptr);
  f.view.SetDrawGrid(true);
  f.view.SetGridSize(0);
  f.paint();
  auto isGrid = [&](int x, int y) { return f.image.pixel(x, y) == rgb(kGrid); };
  // Lines at 0, 96, 159 and 255 of 255 on a 255-pixel scale: rows and columns 0, 96, 159, 255.
  for (int at : {0, 96, 159, 255}) {
    EXPECT_TRUE(isGrid(40, at)) << "row " << at;
    EXPECT_TRUE(isGrid(at, 40)) << "column " << at;
  }
  for (int off : {50, 120, 200})
    EXPECT_FALSE(isGrid(40, off)) << "row " << off;
  // The centre lines (127) are three pixels wide.
  for (int y : {126, 127, 128})
    EXPECT_TRUE(isGrid(40, y));
}

TEST(PadView, OnePointDrawsItselfAndItsNumberButNoPath) {
  TViewFixture f(200, 200);
  f.points().AddPoint(TPadView::PixelToValue(100, 200) + 1, TPadView::PixelToValue(100, 200) + 1);
  f.pad().x = f.pad().y = 0;
  f.paint();
  EXPECT_EQ(f.image.pixel(100, 100), rgb(kHighlight));
  // The number "1" in the foreground colour beside the point; nothing else in it (no path).
  const QRect label(105, 97, 20, 20);
  EXPECT_GT(f.countColor(label, kFore), 0);
  EXPECT_EQ(f.countColor(QRect(0, 0, 200, 200), kFore), f.countColor(label, kFore));
  // The current position in the point colour.
  EXPECT_EQ(f.image.pixel(1, 1), rgb(kPoint));

  // Two points in a loop draw a path.
  f.points().AddPoint(10000, 50000);
  f.paint();
  EXPECT_GT(f.countColor(QRect(0, 0, 200, 200), kFore), f.countColor(label, kFore) + 50);
}

TEST(PadView, AnLEDColourPadShowsItsPictureOthersThePlainBackground) {
  TViewFixture f(60, 40);
  QImage picture(8, 8, QImage::Format_RGB32);
  picture.fill(QColor(0, 0, 200));
  f.view.SetImage1(&picture);
  f.pad().SetPadKind(pkLEDColor1);
  f.view.RefreshBackground();
  f.paint();
  const QColor c = f.image.pixelColor(10, 10);  // away from the position in the centre
  EXPECT_NEAR(c.blue(), 200, 8);
  EXPECT_LT(c.red() + c.green(), 16);
  // Scaled to the whole view, also after a resize.
  f.view.resize(120, 90);
  f.paint();
  EXPECT_NEAR(f.image.pixelColor(118, 88).blue(), 200, 8);
  // The second LED kind has no picture here; a point pad shows the background colour.
  f.pad().SetPadKind(pkLEDColor2);
  f.view.RefreshBackground();
  f.paint();
  EXPECT_EQ(f.image.pixel(10, 10), rgb(kBack));
  f.pad().SetPadKind(pkPanTilt);
  f.paint();
  EXPECT_EQ(f.image.pixel(10, 10), rgb(kBack));
}

TEST(PadView, OneAxisPatternsDrawTheirCurve) {
  TViewFixture f(100, 80);
  f.pad().SetPadKind(pkPSine);
  f.pad().SetAmplitude(0);
  f.pad().SetBasePoint(128);  // level trunc(128 / 256 * 80) = 40, drawn at row 80 - 40
  f.paint();
  for (int x : {0, 33, 99})
    EXPECT_EQ(f.image.pixel(x, 40), rgb(kFore)) << x;
  EXPECT_EQ(f.countColor(QRect(0, 0, 100, 80), kFore), f.countColor(QRect(0, 40, 100, 1), kFore));
  // A base point of 0 sits on the bottom row (level 1), not below it.
  f.pad().SetBasePoint(0);
  f.paint();
  EXPECT_EQ(f.image.pixel(50, 79), rgb(kFore));
  // A step pattern toggles between base + amplitude and base - amplitude every half period.
  f.pad().SetPadKind(pkPStep);
  f.pad().SetAmplitude(64);  // 20 pixels
  f.pad().SetBasePoint(128);
  f.pad().SetPrecision(0);   // period 10
  f.paint();
  EXPECT_EQ(f.image.pixel(2, 80 - 60), rgb(kFore));
  EXPECT_EQ(f.image.pixel(7, 80 - 20), rgb(kFore));
}

TEST(PadView, LineModeTakesOnlyTheEndsAndSpacesTheInnerFixtures) {
  TPadView view(nullptr, nullptr);
  view.resize(100, 100);
  view.SetPadMode(pvmPositioningPad);
  view.SetPositioningFixturesCount(5);
  view.AddPositioningFixture(0, "a", 0, 0);
  view.AddPositioningFixture(1, "b", 40000, 1000);
  view.AddPositioningFixture(2, "c", 50000, 2000);
  view.AddPositioningFixture(3, "d", 55000, 3000);
  view.AddPositioningFixture(4, "e", 60000, 60000);
  view.SetPositioningModeLineBetweenFixtures(true);
  EXPECT_EQ(view.PositioningValuesX, std::vector<uint16_t>({0, 15000, 30000, 45000, 60000}));
  EXPECT_EQ(view.PositioningValuesY, std::vector<uint16_t>({0, 15000, 30000, 45000, 60000}));

  // A click on an inner fixture takes nothing.
  const int inner = TPadView::ValueToPixel(15000, 100);
  view.pOnMouseDown(Qt::LeftButton, Qt::NoModifier, inner, inner);
  EXPECT_TRUE(view.PositioningMovingFixtureIndexes().empty());
  // The last one is taken and dragged; the inner ones follow evenly.
  const int last = TPadView::ValueToPixel(60000, 100);
  view.pOnMouseDown(Qt::LeftButton, Qt::NoModifier, last, last);
  ASSERT_EQ(view.PositioningMovingFixtureIndexes(), std::vector<int>({4}));
  view.pOnMouseMove(Qt::LeftButton, Qt::NoModifier, 90, 30);
  const int lastX = TPadView::PixelToValue(90, 100), lastY = TPadView::PixelToValue(30, 100);
  EXPECT_EQ(view.PositioningValuesX[4], lastX);
  EXPECT_EQ(view.PositioningValuesX[1], lastX / 4);
  EXPECT_EQ(view.PositioningValuesY[2], lastY / 2);
}

TEST(PadView, LocksKeepTheirAxis) {
  struct Case {
    bool lockPan, lockTilt;
  } cases[] = {{true, false}, {false, true}, {true, true}};
  for (const Case &c : cases) {
    TPadView view(nullptr, nullptr);
    view.resize(100, 100);
    view.SetPadMode(pvmPositioningPad);
    view.SetLockPan(c.lockPan);
    view.SetLockTilt(c.lockTilt);
    view.SetPositioningFixturesCount(2);
    view.AddPositioningFixture(0, "a", 32767, 32767);
    view.AddPositioningFixture(1, "b", 10000, 10000);
    view.pOnMouseDown(Qt::LeftButton, Qt::NoModifier, 50, 50);
    view.pOnMouseMove(Qt::LeftButton, Qt::NoModifier, 70, 20);
    EXPECT_EQ(view.PositioningValuesX[0], c.lockPan ? 32767 : TPadView::PixelToValue(70, 100));
    EXPECT_EQ(view.PositioningValuesY[0], c.lockTilt ? 32767 : TPadView::PixelToValue(20, 100));
    // Shift-drag of all fixtures keeps the locked axes too.
    view.pOnMouseDown(Qt::LeftButton, Qt::ShiftModifier, 50, 50);
    view.pOnMouseMove(Qt::LeftButton, Qt::ShiftModifier, 60, 60);
    EXPECT_EQ(view.PositioningValuesX[1], c.lockPan ? 10000 : 10000 + 6553);
    EXPECT_EQ(view.PositioningValuesY[1], c.lockTilt ? 10000 : 10000 + 6553);
  }
}

// Views without area, a one-pixel view, positioning line mode without fixtures and thousands of
// points: drawn or skipped, the mouse ignored where there is nothing to map onto.
TEST(PadView, OddSizesAndLargeSetsNeverFail) {
  TViewFixture f(0, 50);
  f.down(10, 10);
  EXPECT_EQ(f.pad().x, 32767);
  EXPECT_TRUE(f.paint().isNull() || f.image.width() == 0);
  f.view.resize(1, 1);
  f.view.SetDrawGrid(true);
  f.down(0, 0);
  EXPECT_EQ(f.pad().x, 0);
  f.paint();
  EXPECT_EQ(f.image.size(), QSize(1, 1));
  f.view.resize(300, 200);
  for (int i = 0; i < 5000; ++i)
    f.points().AddPoint(static_cast<uint16_t>(i * 13), static_cast<uint16_t>(i * 7));
  f.paint();
  f.pad().SetPadKind(pkPRamp2);
  f.pad().SetPrecision(-50);
  f.paint();

  TPadView positioning(nullptr, nullptr);
  positioning.resize(50, 50);
  positioning.SetPadMode(pvmPositioningPad);
  positioning.SetPositioningModeLineBetweenFixtures(true);
  QImage image;
  positioning.PaintTo(image);
  positioning.pOnMouseDown(Qt::LeftButton, Qt::NoModifier, 10, 10);
  positioning.AddPositioningFixture(0, "x", 1, 1);  // outside the (empty) list: ignored
  EXPECT_EQ(positioning.PositioningFixturesCount(), 0);
}
