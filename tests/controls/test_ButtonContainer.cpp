// The drawn button grid: definitions, mouse gestures by cell, auto-scroll, drag-to-scroll, the
// blink clock and the wizard-constructor assign mode.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <QApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QToolTip>
#include <QHelpEvent>
#include <QFontMetrics>

#include "common/ScreenPointer.h"
#include "ui/UIBlinker.h"
#include "ui/classButtonContainer.h"
#include "ui/classWizardConstructorAssignToControls.h"

namespace {

void press(QWidget &w, QPoint at, Qt::MouseButton b = Qt::LeftButton) {
  SendMouseEvent(w, QEvent::MouseButtonPress, at, b, b);
}
void moveTo(QWidget &w, QPoint at, Qt::MouseButtons held = Qt::LeftButton) {
  SendMouseEvent(w, QEvent::MouseMove, at, Qt::NoButton, held);
}
void release(QWidget &w, QPoint at, Qt::MouseButton b = Qt::LeftButton) {
  SendMouseEvent(w, QEvent::MouseButtonRelease, at, b, Qt::NoButton);
}

struct TRecorder {
  QStringList events;
  void attach(TButtonContainer &g) {
    g.FOnButtonContainerLeftClick = [this](int x, int y) { events << QStringLiteral("left %1,%2").arg(x).arg(y); };
    g.FOnButtonContainerRightClick = [this](int x, int y) { events << QStringLiteral("right %1,%2").arg(x).arg(y); };
    g.FOnButtonContainerMouseUp = [this](int x, int y) { events << QStringLiteral("up %1,%2").arg(x).arg(y); };
    g.FOnButtonContainerMouseDown = [this](int x, int y, int, int, TButtonShiftState) {
      events << QStringLiteral("down %1,%2").arg(x).arg(y);
    };
  }
};

TEST(ButtonContainer, SizesAndDefinitions) {
  TButtonContainer g(nullptr, 16, 1);
  g.resize(800, 60);
  EXPECT_EQ(g.Geometry().CellRect(0, 0).width(), 51);
  EXPECT_EQ(g.Geometry().CellRect(15, 0).width(), 35);
  g.GetButtons(3, 0)->SetCaption(QStringLiteral("x"));
  g.SetCols(0);
  EXPECT_EQ(g.Cols(), 1);
  ASSERT_NE(g.GetButtons(0, 0), nullptr);
  EXPECT_TRUE(g.GetButtons(0, 0)->FCaption.isEmpty());  // the definitions were made anew
  // Outside the grid there is no definition.
  for (auto [x, y] : {std::pair{1, 0}, {0, 1}, {-1, 0}, {0, -1}})
    EXPECT_EQ(g.GetButtons(x, y), nullptr) << x << "," << y;
  g.SetRows(-3);
  EXPECT_EQ(g.Rows(), 1);
}

TEST(ButtonContainer, PressesAreReportedByCell) {
  TButtonContainer g(nullptr, 4, 2);
  g.resize(400, 100);
  TRecorder r;
  r.attach(g);
  press(g, QPoint(150, 70));
  release(g, QPoint(150, 70));
  press(g, QPoint(10, 10), Qt::RightButton);
  release(g, QPoint(10, 10), Qt::RightButton);
  EXPECT_EQ(r.events, (QStringList{"down 1,1", "left 1,1", "up 1,1", "down 0,0", "right 0,0", "up 0,0"}));
}

TEST(ButtonContainer, DragToScrollReportsTheClickOnReleaseUnlessItScrolled) {
  for (auto [travel, clicks] : {std::pair{5, true}, {6, false}, {-6, false}}) {
    TButtonContainer g(nullptr, 16, 1);
    g.resize(400, 60);
    g.SetButtonWidth(100);
    g.SetMoveWithMouse(true);
    TRecorder r;
    r.attach(g);
    press(g, QPoint(150, 30));
    EXPECT_TRUE(r.events.isEmpty());
    moveTo(g, QPoint(150 + travel, 30));
    release(g, QPoint(150 + travel, 30));
    EXPECT_EQ(r.events.contains(QStringLiteral("left 1,0")), clicks) << travel;
    EXPECT_EQ(g.HorizontalPosition(), clicks ? 0 : std::min(travel, 0)) << travel;
  }
}

TEST(ButtonContainer, HoldingAnArrowZoneScrollsFasterAndFasterUpToTheLimit) {
  TButtonContainer g(nullptr, 16, 1);
  g.resize(400, 60);
  g.SetButtonWidth(100);
  g.SetHorizontalNavigation(true);
  TRecorder r;
  r.attach(g);
  press(g, QPoint(390, 30));  // the right zone
  EXPECT_EQ(g.HorizontalPosition(), -5);
  EXPECT_TRUE(g.ButtonTimer()->isActive());
  std::vector<int> positions, intervals;
  for (int i = 0; i < 6; ++i) {
    intervals.push_back(g.ButtonTimer()->interval());
    g.ButtonTimerTick();
    positions.push_back(g.HorizontalPosition());
  }
  EXPECT_EQ(positions, (std::vector<int>{-10, -20, -40, -80, -120, -160}));
  EXPECT_EQ(intervals, (std::vector<int>{200, 180, 160, 140, 120, 100}));
  for (int i = 0; i < 100; ++i)
    g.ButtonTimerTick();
  EXPECT_EQ(g.HorizontalPosition(), 400 - 1600 - 80);
  release(g, QPoint(390, 30));
  EXPECT_FALSE(g.ButtonTimer()->isActive());
  EXPECT_EQ(g.ButtonTimer()->interval(), 200);
  EXPECT_TRUE(r.events.isEmpty());  // the zones press no button
  press(g, QPoint(10, 30));          // the left zone scrolls back
  EXPECT_EQ(g.HorizontalPosition(), 400 - 1600 - 80 + 5);
  release(g, QPoint(10, 30));
}

TEST(ButtonContainer, SceneDragCarriesPageAndIndex) {
  const auto data = SceneDragMimeData(7, 12);
  EXPECT_EQ(SceneDragFromMime(data.get()), (std::pair{7, 12}));
  QMimeData text;
  text.setText(QStringLiteral("7,12"));
  EXPECT_FALSE(SceneDragFromMime(&text));
  // Malformed payloads, and a drag of the same type from another process.
  for (const QByteArray &payload : {QByteArray("7;x"), QByteArray("7,12"), QByteArray("7,12,x"),
                                   QByteArray("7,12,") + QByteArray::number(QCoreApplication::applicationPid() + 1)}) {
    QMimeData bad;
    bad.setData(QString::fromLatin1(SCENE_DRAG_MIME_TYPE), payload);
    EXPECT_FALSE(SceneDragFromMime(&bad)) << payload.constData();
  }
}

class TCountingTarget : public IBlinkTarget {
public:
  void BlinkRepaint() override { ++Repaints; }
  int Repaints = 0;
};

TEST(UIBlinker, PhasesOfSelectionAndAttention) {
  TUIBlinker blinker;
  TCountingTarget target;
  blinker.Add(&target);
  blinker.Add(&target);
  EXPECT_EQ(blinker.Count(), 1);

  blinker.SetActive(false);
  EXPECT_TRUE(UIBlink);  // blinking off: a steady highlight
  blinker.SetActive(true);
  EXPECT_TRUE(blinker.Timer()->isActive());
  blinker.TimerTick();
  EXPECT_FALSE(UIBlink);
  blinker.TimerTick();
  EXPECT_TRUE(UIBlink);
  EXPECT_EQ(target.Repaints, 2);

  blinker.SetActiveAttention(true);
  EXPECT_TRUE(UIBlinkAttention);
  EXPECT_TRUE(UIBlink);
  const int before = target.Repaints;
  blinker.TimerTick();  // the selection phase waits while attention blinks
  EXPECT_EQ(target.Repaints, before);
  blinker.TimerAttentionTick();
  EXPECT_FALSE(UIBlinkAttention);
  EXPECT_FALSE(UIBlink);
  blinker.TimerAttentionTick();
  EXPECT_TRUE(UIBlinkAttention);
  EXPECT_TRUE(UIBlink);
  blinker.SetActiveAttention(false);
  EXPECT_FALSE(UIBlinkAttention);
  blinker.SetActive(false);
  blinker.Remove(&target);
  EXPECT_EQ(blinker.Count(), 0);
}

TEST(UIBlinker, GridsRegisterWhileTheyLive) {
  const int before = UIBlinker().Count();
  {
    TButtonContainer g(nullptr, 2, 2);
    EXPECT_EQ(UIBlinker().Count(), before + 1);
  }
  EXPECT_EQ(UIBlinker().Count(), before);
}

// A selected white tile: the thick frame's inner lines are in the text colour (black) while
// UIBlink is on, and absent while it is off.
TEST(ButtonContainer, SelectedButtonFrameFollowsTheBlinkPhase) {
  TButtonContainer g(nullptr, 1, 1);
  g.resize(100, 80);
  g.GetButtons(0, 0)->SetColor(RGBColor(255, 255, 255));
  g.GetButtons(0, 0)->SetSelected(true);
  const QPoint inner(1 + 2, 40);  // padding 1, inset 2
  const bool saved = UIBlink;
  UIBlink = true;
  g.DoPaintBuffer();
  EXPECT_EQ(QColor(g.Buffer().pixel(inner)), QColor(Qt::black));
  UIBlink = false;
  g.DoPaintBuffer();
  EXPECT_EQ(QColor(g.Buffer().pixel(inner)), QColor(Qt::white));
  EXPECT_EQ(QColor(g.Buffer().pixel(1, 40)), QColor(Qt::white));  // no frame: the tile
  g.GetButtons(0, 0)->SetSelected(false);
  g.GetButtons(0, 0)->SetColor(RGBColor(255, 0, 0));
  g.DoPaintBuffer();
  EXPECT_EQ(QColor(g.Buffer().pixel(1, 40)), QColor(Qt::white));  // the single frame
  EXPECT_EQ(QColor(g.Buffer().pixel(inner)), QColor(Qt::red));
  UIBlink = saved;
}

TEST(ButtonContainer, MirroredStatesAndTheEditedSceneShowSelected) {
  TButtonContainerDefinition d;
  EXPECT_FALSE(d.IsSelected());  // standing for no scene while none is loaded
  d.SetMainWindowButton(mWButtonTimecode);
  MainWindowButtonTimecode = true;
  EXPECT_TRUE(d.IsSelected());
  MainWindowButtonTimecode = false;
  EXPECT_FALSE(d.IsSelected());
  d.SetPageIndex(2);
  d.SetSceneIndex(5);
  ActiveEditScenePage = 2;
  ActiveEditSceneIndex = 5;
  EXPECT_TRUE(d.IsSelected());
  ActiveEditScenePage = ActiveEditSceneIndex = -1;
}

TEST(WizardConstructorAssign, ModeSwitchesTheAttentionBlinkAndReleasesTheButton) {
  int releases = 0;
  WizardConstructorButtonRelease = [&] { ++releases; };
  ActivateWizardConstructorAssingTo();
  EXPECT_TRUE(WizardConstructorCanAssingTo);
  EXPECT_TRUE(UIBlinker().ActiveAttention());
  EXPECT_EQ(releases, 0);
  DeActivateWizardConstructorAssingTo();
  EXPECT_FALSE(WizardConstructorCanAssingTo);
  EXPECT_FALSE(UIBlinker().ActiveAttention());
  EXPECT_EQ(releases, 1);
  // Leaving when it is not on only releases the button and stops the blink.
  DeActivateWizardConstructorAssingTo();
  EXPECT_FALSE(WizardConstructorCanAssingTo);
  EXPECT_EQ(releases, 2);
  WizardConstructorButtonRelease = nullptr;
}

} // namespace

// A repaint of one button draws its cell alone, to the same pixels a whole repaint gives it; the
// other cells keep what they had.
TEST(ButtonContainer, RepaintingOneButtonDrawsOnlyItsCell) {
  TButtonContainer g(nullptr, 4, 3);
  g.resize(400, 300);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      g.GetButtons(x, y)->SetColor(RGBColor(0, 0, 255));
      g.GetButtons(x, y)->SetCaption(QStringLiteral("B%1%2").arg(x).arg(y));
    }
  g.show();
  for (int i = 0; i < 5; ++i)  // the first exposure paints everything
    QCoreApplication::processEvents();
  const QRect changed = g.Geometry().CellRect(1, 1), untouched = g.Geometry().CellRect(2, 2);
  g.GetButtons(1, 1)->SetColor(RGBColor(255, 0, 0));
  g.GetButtons(1, 1)->SetCaption(QStringLiteral("running"));
  g.GetButtons(2, 2)->SetColor(RGBColor(0, 255, 0));  // changed, but not asked to repaint
  g.RepaintButton(1, 1);
  g.RepaintButton(9, 9);  // outside the grid: nothing
  for (int i = 0; i < 5; ++i)
    QCoreApplication::processEvents();
  const QImage partial = g.Buffer().copy();
  EXPECT_EQ(QColor(partial.pixel(changed.center() + QPoint(0, changed.height() / 4))), QColor(Qt::red));
  EXPECT_EQ(QColor(partial.pixel(untouched.center() + QPoint(0, untouched.height() / 4))), QColor(Qt::blue));
  g.GetButtons(2, 2)->SetColor(RGBColor(0, 0, 255));
  g.DoPaintBuffer();
  EXPECT_EQ(partial, g.Buffer()) << "the cell drawn alone differs from the whole repaint";
}

// A caption wider than its tile ends in an ellipsis; the tool tip over the tile says the captions
// whole, above the grid's own hint, and a tile without a caption shows the hint alone.
TEST(ButtonContainer, ACutCaptionIsWholeInTheTileToolTip) {
  TButtonContainer g(nullptr, 16, 1);
  g.resize(400, 300);
  g.setToolTip(QStringLiteral("Scenes"));
  g.SetCaptionVisible(true);
  g.GetButtons(1, 0)->SetCaption(QStringLiteral("A very long scene name"));
  g.GetButtons(1, 0)->SetCaption2nd(QStringLiteral("second line"));
  g.show();
  const QRect cell = g.Geometry().CellRect(1, 0);
  ASSERT_GT(QFontMetrics(g.font()).horizontalAdvance(QStringLiteral("A very long scene name")), cell.width());
  QHelpEvent over(QEvent::ToolTip, cell.center(), g.mapToGlobal(cell.center()));
  QApplication::sendEvent(&g, &over);
  EXPECT_EQ(QToolTip::text(), QStringLiteral("A very long scene name\nsecond line\n\nScenes"));
  QToolTip::hideText();
  // An empty tile falls back to the grid's hint.
  const QRect empty = g.Geometry().CellRect(5, 0);
  QHelpEvent overEmpty(QEvent::ToolTip, empty.center(), g.mapToGlobal(empty.center()));
  QApplication::sendEvent(&g, &overEmpty);
  EXPECT_EQ(QToolTip::text(), QStringLiteral("Scenes"));
  QToolTip::hideText();
}
