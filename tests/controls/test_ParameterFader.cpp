// The parameter fader and the fine mode shared through the shift controller.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "mainwindow/controls/classParameterFader.h"
#include "model/ChannelDefinition.h"
#include "model/classControls.h"
#include "ui/language.h"

namespace {

// Delivers the press straight to the widget, so the case needs neither focus nor a running event
// loop. No release follows. `repeat` marks the event as auto-repeat, which is how the acceleration
// case imitates a held key.
void key(QWidget &w, int k, bool repeat = false) {
  QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, QString(), repeat);
  QApplication::sendEvent(&w, &press);
}

// `delta` is in Qt's angle units, where 120 is one notch; its sign gives the direction.
void wheel(QWidget &w, int delta) {
  QWheelEvent e(QPointF(10, 10), w.mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta), Qt::NoButton,
                Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&w, &e);
}

// Only the press is sent, so whatever a case checks afterwards must already have happened on the
// press.
void leftPress(QWidget &w, QPoint at) {
  QMouseEvent e(QEvent::MouseButtonPress, QPointF(at), w.mapToGlobal(QPointF(at)), Qt::LeftButton, Qt::LeftButton,
                Qt::NoModifier);
  QApplication::sendEvent(&w, &e);
}

TEST(ParameterFader, ValuesClampAndOnlyChangesRaiseTheEvent) {
  TParameterFader f(nullptr, CHANNEL_DIMMER, false, nullptr);
  int events = 0;
  f.FOnChange = [&](TParameterFader *) { ++events; };
  // The rows depend on their order, because `events` is a running total. 300 clamps to 255 and
  // raises the first event, 255 again raises none, -5 clamps to -1 for the second, and 0 counts as
  // a change from -1 for the third.
  struct Case {
    int in, value, events;
  } cases[] = {{300, 255, 1}, {255, 255, 1}, {-5, -1, 2}, {-1, -1, 2}, {0, 0, 3}};
  for (const Case &c : cases) {
    f.SetValue(c.in);
    EXPECT_EQ(f.Value(), c.value) << c.in;
    EXPECT_EQ(events, c.events) << c.in;
  }
  // -1 is the off state, distinct from level 0, and the name text has to show it.
  f.SetValue(-1);
  EXPECT_TRUE(f.NameText().endsWith("Off")) << f.NameText().toStdString();
}

TEST(ParameterFader, HeldArrowKeysAccelerate) {
  TParameterFader f(nullptr, CHANNEL_DIMMER, false, nullptr);
  f.resize(200, 60);
  int64_t now = 1000;
  // The fader reads its time from this lambda, so the acceleration depends on the 30 ms added per
  // repeat and not on the speed of the machine.
  f.Now = [&] { return now; };
  f.SetValue(0);
  // This first press is not a repeat and moves the value from 0 to 1 before any step is recorded.
  key(f, Qt::Key_Right);
  std::vector<int> steps;
  for (int i = 0; i < 8; ++i) {
    const int before = f.Value();
    now += 30;
    key(f, Qt::Key_Right, true);
    steps.push_back(f.Value() - before);
  }
  EXPECT_EQ(steps, (std::vector<int>{1, 1, 1, 2, 2, 3, 3, 4}));
  // The eight steps add up to 17, so the value stands at 18. A fresh press after the pause moves
  // by one again, which gives 17.
  now += 100;
  key(f, Qt::Key_Down);
  EXPECT_EQ(f.Value(), 1 + 17 - 1);
}

TEST(ParameterFader, FineModeFollowsTheShiftControllerForFadersThatCanShift) {
  // Declared before the faders so that it outlives them: they hold its address, and the count at
  // the end shows that a destroyed fader leaves it.
  TParameterShiftController shift;
  int events = 0;
  shift.OnChange = [&] { ++events; };
  TParameterFader pan(nullptr, CHANNEL_PAN, true, &shift);
  TParameterFader dimmer(nullptr, CHANNEL_DIMMER, false, &shift);
  EXPECT_EQ(shift.Count(), 2);
  pan.resize(200, 60);
  dimmer.resize(200, 60);
  pan.SetValue(100);
  pan.SetFineValue(10);
  dimmer.SetValue(50);

  shift.KeyboardShiftOn();
  EXPECT_EQ(events, 1);
  EXPECT_TRUE(pan.Shift());
  EXPECT_TRUE(pan.NameText().contains(" (" + lFine + "): ")) << pan.NameText().toStdString();
  EXPECT_FALSE(dimmer.NameText().contains(" (" + lFine + "): "));
  key(pan, Qt::Key_Up);
  key(dimmer, Qt::Key_Up);
  EXPECT_EQ(pan.FineValue(), 11);
  EXPECT_EQ(pan.Value(), 100);
  EXPECT_EQ(dimmer.Value(), 51);  // no fine value: the coarse one moves

  // After the Shift key is released the wheel stays on the fine value until a coarse change.
  shift.KeyboardShiftOff();
  EXPECT_EQ(events, 2);
  wheel(pan, 120);
  EXPECT_EQ(pan.FineValue(), 12);
  // Setting the coarse value ends the lingering fine mode. The next notch down therefore takes 101
  // back to 100 and leaves the fine value at 12.
  pan.SetValue(101);
  wheel(pan, -120);
  EXPECT_EQ(pan.Value(), 100);
  EXPECT_EQ(pan.FineValue(), 12);

  // The "Fine" button and the remote toggle switch without the event.
  shift.ManualShiftOn();
  EXPECT_TRUE(pan.Shift());
  shift.Toggle();
  EXPECT_FALSE(pan.Shift());
  shift.KeyboardShiftOff();  // no change, no event
  EXPECT_EQ(events, 2);
  {
    TParameterFader gone(nullptr, CHANNEL_TILT, true, &shift);
    EXPECT_EQ(shift.Count(), 3);
  }
  EXPECT_EQ(shift.Count(), 2);
}

TEST(ParameterFader, OffLabelReleasesAndTrackFollowsTheMouse) {
  TParameterFader f(nullptr, CHANNEL_DIMMER, true, nullptr);
  f.resize(200, 60);
  f.SetValue(80);
  f.SetFineValue(3);
  leftPress(f, f.Layout().Off.center());
  EXPECT_EQ(f.Value(), -1);
  EXPECT_EQ(f.FineValue(), -1);
  // `left() + width()` lies one pixel past the rectangle's last column, so the press must give the
  // top of the range.
  leftPress(f, QPoint(f.Layout().Slider.left() + f.Layout().Slider.width(), f.Layout().TrackBar.center().y()));
  EXPECT_EQ(f.Value(), 255);
}

TEST(ParameterFader, PresetsComeFromTheLastFixtureWithAList) {
  auto fixture = [](const QStringList &names) {
    auto d = std::make_unique<TDevice>();
    if (!names.isEmpty()) {
      auto values = std::make_unique<TDeviceParametersValues>();
      for (const QString &n : names)
        values->AddParameterValue(n, QString(), 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, QChar());
      d->ParametersValues[CHANNEL_COLOR1] = std::move(values);
    }
    return d;
  };
  auto a = fixture({"Red", "Green", "Blue"});
  auto b = fixture({"Blue", "White", "Red"});
  auto none = fixture({});
  TParameterFader color(nullptr, CHANNEL_COLOR1, false, nullptr);
  color.resize(200, 60);
  const int heightWithout = color.height();
  // A fixture with an empty list of the type ends with no presets; one without the list is left out.
  color.UpdateButtons({a.get(), b.get(), none.get()});
  EXPECT_EQ(color.ButtonList(), QStringList());
  // Dropping the list itself, not just leaving it empty, is what makes the fixture be skipped.
  none->ParametersValues[CHANNEL_COLOR1].reset();
  color.UpdateButtons({a.get(), b.get(), none.get()});
  // The names are those of `b`: Green, found only in `a`, is gone. Red and Blue, which both have,
  // come first in the order of `a`, followed by White.
  EXPECT_EQ(color.ButtonList(), (QStringList{"Red", "Blue", "White"}));
  EXPECT_EQ(color.ButtonImageIndex().size(), 3u);
  EXPECT_GT(color.height(), heightWithout);
  // The cyan/red fader reads the lists of colour 1.
  TParameterFader cyan(nullptr, CHANNEL_CYANRED, false, nullptr);
  cyan.UpdateButtons({b.get()});
  EXPECT_EQ(cyan.ButtonList(), (QStringList{"Blue", "White", "Red"}));
  QString clicked;
  color.FOnButtonClick = [&](TParameterFader *, int type, const QString &name) {
    EXPECT_EQ(type, CHANNEL_COLOR1);
    clicked = name;
  };
  // Button 1 is the second of Red, Blue, White, so the click must report Blue.
  leftPress(color, color.Layout().Buttons[1].center());
  EXPECT_EQ(clicked, "Blue");
  color.UpdateButtons({});
  EXPECT_TRUE(color.ButtonList().isEmpty());
}

} // namespace
