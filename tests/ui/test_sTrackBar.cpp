/*
 * Tests a fader widget through its public calls, its keyboard, wheel and mouse events, and the
 * pixels of its paint buffer. A shared fixture fixes the screen scale, a fake clock and the skin
 * before it builds the fader, so sizes, key timing and colours are repeatable. The tests then set
 * size, range and orientation, move the fader, and compare its rectangles, level, position or
 * change count with worked values. Teardown destroys the fader first and then takes back the
 * global clock and scale settings.
 */
#include "platform/Clock.h"
#include "ui/ScreenDPI.h"
#include "ui/UIGlobalColors.h"
#include "ui/sTrackBar.h"

#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <memory>

namespace {
class TrackBar : public ::testing::Test {
protected:
  void SetUp() override {
    // The scale must be set before the fader is built: TickCountFollowsRangeAndScreenScale builds
    // a new fader for each scale to see its sizes change.
    SetScreenPixelsPerInchOverride(96);
    InstallClock(&clock);
    wpSkinName = "dark";
    UpdateColors();
    bar = std::make_unique<TsTrackBar>();
    bar->SetOnChange([this](TsTrackBar *) { ++changes; });
  }
  void TearDown() override {
    // The fader goes while its clock is still installed. The clock is a member of the fixture, so
    // the global pointer to it must be cleared before the fixture dies.
    bar.reset();
    InstallClock(nullptr);
    SetScreenPixelsPerInchOverride(0);
  }
  void setup(int min, int max, TTrackBarOrientation o, int w, int h) {
    bar->resize(w, h);
    bar->SetMin(min);
    bar->SetMax(max);
    bar->SetOrientation(o);
  }
  // Advances the fake time before sending the key, so afterMs is the gap since the previous press
  // and no test has to wait in real time.
  void press(Qt::Key key, int64_t afterMs) {
    clock.Advance(afterMs);
    QTest::keyPress(bar.get(), key);
  }
  // Repaints the buffer before reading it, so a colour, focus or enabled change made just before
  // the call is already in the pixel.
  QRgb pixel(int x, int y) {
    bar->DoPaintBuffer();
    return bar->Buffer().pixel(x, y);
  }

  // Declared before the fader, so it is destroyed after it.
  TFakeClock clock{100000};
  std::unique_ptr<TsTrackBar> bar;
  int changes = 0;
};
} // namespace

TEST_F(TrackBar, NewFaderAndEmptyRangeLayNothingOut) {
  EXPECT_EQ(bar->size(), QSize(45, 45));
  EXPECT_EQ(bar->TRACKBAR_BORDER_SMALL, 6);
  EXPECT_EQ(bar->TRACKBAR_POS_COUNT, 5);
  // Minimum equal to maximum leaves no range to divide by: the rectangles stay empty and painting
  // fills in the background alone.
  setup(5, 5, trHorizontal, 100, 40);
  bar->SetPosition(5);
  EXPECT_EQ(bar->RectSlider(), TTrackBarRect{});
  EXPECT_EQ(bar->RectThumb(), TTrackBarRect{});
  EXPECT_TRUE(bar->RectPos().empty());
  bar->DoPaintBuffer();
  const QImage &img = bar->Buffer();
  // ASSERT stops at the first wrong pixel; otherwise a failure could print up to 100 × 40 = 4000
  // messages.
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      ASSERT_EQ(img.pixel(x, y), UIBackColor32) << x << "," << y;
}

TEST_F(TrackBar, TickCountFollowsRangeAndScreenScale) {
  setup(0, 10, trHorizontal, 200, 40);
  bar->SetPosition(3);
  // A short range gets one tick per position, both ends included: 0 to 10 gives 11. The range 0 to
  // 255 falls back to TRACKBAR_POS_COUNT, 5 at 96 ppi.
  EXPECT_EQ(bar->RectPos().size(), 11u);
  bar->SetMax(255);
  // A value other than the current 3, because setting the same position again does nothing.
  bar->SetPosition(4);
  EXPECT_EQ(bar->RectPos().size(), 5u);
  // The values at 96 ppi, 5 ticks and border 6, are scaled and rounded to the nearest whole
  // number. At 120 ppi, 5 × 1.25 = 6.25 gives 6 and 6 × 1.25 = 7.5 gives 8.
  for (auto [ppi, count, small] : {std::tuple{120, 6, 8}, {144, 8, 9}, {192, 10, 12}}) {
    SetScreenPixelsPerInchOverride(ppi);
    TsTrackBar scaled;
    EXPECT_EQ(scaled.TRACKBAR_POS_COUNT, count) << ppi;
    EXPECT_EQ(scaled.TRACKBAR_BORDER_SMALL, small) << ppi;
  }
}

TEST_F(TrackBar, HorizontalGeometry) {
  setup(0, 255, trHorizontal, 200, 30);
  bar->SetPosition(128);
  // S 6, L 12, T 2: the computed top 14 lies less than 4 above the bottom 16.
  EXPECT_EQ(bar->RectSlider(), (TTrackBarRect{8, 12, 192, 16}));
  // The thumb travels 200 - 2 × 2 - 12 = 184 pixels: the width less a margin of 2 at both ends and
  // its own length. 184 / 255 × 128 = 92.4 is truncated to 92, and the margin then puts its left
  // edge at 94.
  const int p = int(184.0 / 255 * 128); // 92
  EXPECT_EQ(bar->RectThumb(), (TTrackBarRect{p + 2, 2, p + 14, 28}));
  ASSERT_EQ(bar->RectPos().size(), 5u);
  const int xs[] = {8, 53, 99, 144, 190}; // 8 + k × 182/4, truncated
  for (int k = 0; k < 5; ++k)
    EXPECT_EQ(bar->RectPos()[k], (TTrackBarRect{xs[k], 20, xs[k] + 2, 22})) << k;
}

TEST_F(TrackBar, VerticalLevelAndGeometry) {
  setup(0, 255, trVertical, 45, 200);
  // Passing through 1 makes the move to 0 a real change even if the fader already stands at 0.
  bar->SetPosition(1);
  bar->SetPosition(0);
  // A vertical fader counts its position from the top but its level from the bottom, so level =
  // maximum - position: position 0 is level 255.
  EXPECT_EQ(bar->GetLevel(), 255);
  EXPECT_EQ(bar->RectSlider(), (TTrackBarRect{14, 8, 31, 192}));
  EXPECT_EQ(bar->RectThumb(), (TTrackBarRect{2, 2, 43, 14}));
  // The level calls also go through the interface, which must reach the same inverted scale: level
  // 0 is position 255.
  ISubDimmer &dimmer = *bar;
  dimmer.SetLevel(0);
  EXPECT_EQ(bar->Position(), 255);
  EXPECT_EQ(bar->RectThumb().Bottom, 200 - 2); // thumb at the bottom
  EXPECT_EQ(dimmer.GetLevel(), 0);
  EXPECT_TRUE(dimmer.IsEnabled());
  bar->setEnabled(false);
  EXPECT_FALSE(dimmer.IsEnabled());
  ASSERT_EQ(bar->RectPos().size(), 5u);
  EXPECT_EQ(bar->RectPos()[0], (TTrackBarRect{35, 8, 37, 10}));
}

TEST_F(TrackBar, ChangeEvents) {
  setup(0, 100, trHorizontal, 200, 40);
  bar->SetPosition(100);
  EXPECT_EQ(changes, 1);
  bar->SetPosition(101); // past the end of a fader at the end: fires, position unchanged
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(bar->Position(), 100);
  bar->SetPosition(100); // the same position: nothing
  EXPECT_EQ(changes, 2);
  // Below the minimum the position is held at 0. This is the third change, and SetLevel below
  // makes the fourth; on a horizontal fader level and position are the same number.
  bar->SetPosition(-5);
  EXPECT_EQ(bar->Position(), 0);
  bar->SetLevel(40);
  EXPECT_EQ(bar->Position(), 40);
  EXPECT_EQ(changes, 4);
}

TEST_F(TrackBar, HeldKeyAccelerates) {
  setup(0, 1000, trHorizontal, 200, 40);
  bar->SetPosition(0);
  std::vector<int> steps;
  int last = bar->Position();
  auto record = [&] {
    steps.push_back(bar->Position() - last);
    last = bar->Position();
  };
  press(Qt::Key_Right, 1000);
  record();
  for (int i = 0; i < 8; ++i) {
    press(Qt::Key_Right, 30);
    record();
  }
  // The steps match half the number of quick repeats, rounded down and at least 1: repeats 1 to 3
  // move 1, repeat 4 moves 2, repeat 6 moves 3 and repeat 8 moves 4.
  EXPECT_EQ(steps, (std::vector<int>{1, 1, 1, 1, 2, 2, 3, 3, 4}));
  // A key repeat's release (Qt sends one before each repeat) does not end the repeats.
  QKeyEvent repeatRelease(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier, QString(), true);
  QApplication::sendEvent(bar.get(), &repeatRelease);
  press(Qt::Key_Right, 30);
  record();
  // The ninth quick repeat still moves 4, as 9 / 2 rounds down; had the release reset the count,
  // this would be 1.
  EXPECT_EQ(steps.back(), 4);
  // A slow press moves 1 and keeps the count; the next quick one goes on from it.
  press(Qt::Key_Right, 60);
  record();
  press(Qt::Key_Right, 30);
  record();
  EXPECT_EQ(steps[steps.size() - 2], 1);
  // The tenth quick repeat gives 10 / 2 = 5, so the slow press in between did not reset the count.
  EXPECT_EQ(steps.back(), 5);
  // Releasing starts again at 1.
  QTest::keyRelease(bar.get(), Qt::Key_Right);
  press(Qt::Key_Right, 30);
  record();
  EXPECT_EQ(steps.back(), 1);
  press(Qt::Key_Left, 500);
  record();
  EXPECT_EQ(steps.back(), -1);
  // Up raises a horizontal fader just as Right does.
  press(Qt::Key_Up, 500);
  record();
  EXPECT_EQ(steps.back(), 1);
}

TEST_F(TrackBar, VerticalKeysAndWheelRaiseTheLevelUpwards) {
  setup(0, 100, trVertical, 45, 200);
  bar->SetPosition(50);
  press(Qt::Key_Up, 500);
  // Up raises the level, which on a vertical fader lowers the position from 50 to 49.
  EXPECT_EQ(bar->GetLevel(), 51);
  press(Qt::Key_Down, 500);
  EXPECT_EQ(bar->GetLevel(), 50);
  auto wheel = [&](int delta) {
    QWheelEvent e(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(bar.get(), &e);
  };
  // 360 is three usual wheel notches of 120; only the sign of the delta decides the direction.
  wheel(360); // one step whatever the size
  EXPECT_EQ(bar->GetLevel(), 51);
  wheel(-120);
  EXPECT_EQ(bar->GetLevel(), 50);
  bar->SetOrientation(trHorizontal);
  wheel(120);
  EXPECT_EQ(bar->Position(), 51);
}

TEST_F(TrackBar, MouseJumpsAndDrags) {
  setup(0, 255, trHorizontal, 200, 40);
  bar->SetPosition(100);
  QTest::mousePress(bar.get(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 20));
  // The press centres the thumb on the pointer, so margin 2 and half the thumb, 6, are taken off:
  // 3 - 8 is negative and is held at 0.
  EXPECT_EQ(bar->Position(), 0);
  QTest::mouseMove(bar.get(), QPoint(100, 20));
  QMouseEvent move(QEvent::MouseMove, QPointF(100, 20), QPointF(100, 20), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(bar.get(), &move);
  // 100 - 8 = 92 pixels of the 184 travelled give 127.5, truncated to 127.
  EXPECT_EQ(bar->Position(), int(255.0 / 184 * 92));
  QMouseEvent past(QEvent::MouseMove, QPointF(400, 20), QPointF(400, 20), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(bar.get(), &past);
  EXPECT_EQ(bar->Position(), 255);
  QTest::mouseRelease(bar.get(), Qt::LeftButton, Qt::NoModifier, QPoint(400, 20));
  // This move still reports the left button as held, so only the fader's own record of the release
  // can keep it from jumping to 58.
  QMouseEvent after(QEvent::MouseMove, QPointF(50, 20), QPointF(50, 20), Qt::NoButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(bar.get(), &after);
  EXPECT_EQ(bar->Position(), 255); // released: the thumb no longer follows
}

TEST_F(TrackBar, PaintsInSkinColours) {
  setup(0, 10, trHorizontal, 200, 40);
  // At position 0 the thumb covers the left end only, leaving the middle tick and the track at x =
  // 150 free to be probed.
  bar->SetPosition(1);
  bar->SetPosition(0);
  ASSERT_EQ(bar->RectPos().size(), 11u);
  const TTrackBarRect s = bar->RectSlider(), t = bar->RectThumb();
  const TTrackBarRect tick = bar->RectPos()[5];
  EXPECT_EQ(pixel(tick.Left, tick.Top), UISliderColor32);
  EXPECT_EQ(pixel(150, s.Top), UISliderColor32);            // slider outline
  EXPECT_EQ(pixel(150, s.Top + 1), Color32(clBlack));       // black track
  EXPECT_EQ(pixel(t.Left + 1, t.Top + 1), UIThumbColor32);  // thumb
  EXPECT_EQ(pixel(199, 39), UIBackColor32);                 // no focus frame
  bar->SetUseBgColor(true);
  bar->SetBgColor(RGBColor(10, 20, 30));
  EXPECT_EQ(pixel(199, 39), Color32(RGBColor(10, 20, 30)));
  bar->SetUseBgColor(false);
  bar->show();
  // Qt gives keyboard focus only to a widget in the active window, so showing and activating come
  // before setFocus.
  QApplication::setActiveWindow(bar.get());
  bar->setFocus();
  ASSERT_TRUE(bar->hasFocus());
  EXPECT_EQ(pixel(199, 39), UIFocusColor32); // focus frame
  EXPECT_EQ(pixel(0, 20), UIFocusColor32);

  bar->setEnabled(false);
  EXPECT_EQ(pixel(tick.Left, tick.Top), UIBackColor32);       // no ticks
  EXPECT_EQ(pixel(150, s.Top + 1), UIBackColor32);            // no track fill
  EXPECT_EQ(pixel(150, s.Top), UIDisableColor32);             // outline
  EXPECT_EQ(pixel(t.Left + 1, t.Top + 1), UIDisableColor32);  // thumb
}

// The knob never takes the colour it is drawn on: an owner's background equal to the skin's thumb
// colour, or a skin whose disabled colour is its background (the extra-dark skin), still shows it.
TEST_F(TrackBar, TheKnobStandsOutFromWhatItIsDrawnOn) {
  struct {
    const char *skin;
    bool useBgColor;
    TColor bgColor;
    bool enabled;
  } cases[] = {{"dark", false, clBlack, true},   {"dark", true, clWhite, true},   {"light", true, clBlack, true},
               {"xdark", false, clBlack, false}, {"xdark", true, clWhite, true}, {"", false, clBlack, false}};
  for (const auto &c : cases) {
    wpSkinName = QLatin1String(c.skin);
    // The colours are recomputed from wpSkinName here, so this must follow the assignment.
    UpdateColors();
    setup(0, 100, trVertical, 45, 200);
    bar->SetUseBgColor(c.useBgColor);
    bar->SetBgColor(c.bgColor);
    bar->SetPosition(50);
    bar->setEnabled(c.enabled);
    const TTrackBarRect &t = bar->RectThumb();
    // The knob's edge beside the track, against the control's corner.
    const QRgb knob = pixel(t.Left, (t.Top + t.Bottom) / 2) | 0xFF000000u;
    // Corner (1, 1) lies outside the thumb, which starts 2 pixels in. Setting the alpha bits on
    // both samples leaves only their colours to compare.
    const QRgb back = pixel(1, 1) | 0xFF000000u;
    EXPECT_NE(knob, back) << c.skin << " " << c.useBgColor << " " << c.enabled;
    bar->setEnabled(true);
  }
  wpSkinName = "dark";
  UpdateColors();
}
