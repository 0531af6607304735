/*
 * Checks the touch pop-ups that combo boxes and spin edits open on gaining the focus, and the
 * sizing of lists for touch. The sizing, dragging and typing rules are first checked as plain
 * functions with worked numbers. The widget tests then run with fixed monitors and the touch
 * switch on, both set by the fixture. Most of them build a window, fill the control and only then
 * focus it, which opens the pop-up; a choice passes the focus to the next edit and so closes it.
 * The touch switch and the list font size are globals, so each test must leave them as it found
 * them.
 */
#include "FixedScreenGeometry.h"

#include "ui/ScreenDPI.h"
#include "ui/sCheckListBox.h"
#include "ui/sComboBox.h"
#include "ui/sEdit.h"
#include "ui/sListBox.h"
#include "ui/sListView.h"
#include "ui/sSpinEdit.h"
#include "ui/touchOptions.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyle>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Touch mode on a 1080-pixel monitor for one test, the settings as they were afterwards.
class TouchPopupTest : public ::testing::Test {
protected:
  void SetUp() override {
    FWasActive = touchLevel1Active;
    FWasSize = touchListFontSize;
    touchLevel1Active = true;
  }
  void TearDown() override {
    touchLevel1Active = FWasActive;
    touchListFontSize = FWasSize;
    // A closed pop-up waits for its deferred delete, which is delivered here so that no form lives
    // on into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  TFixedScreens FScreens{QRect(0, 0, 1920, 1080), {QRect(0, 0, 1920, 1040)}};

private:
  bool FWasActive = false;
  int32_t FWasSize = 12;
};

// A window with a control under test and a plain edit after it in the tab order.
struct TTouchWindow {
  QWidget window;
  // Both controls are children of the window, which deletes them; the pointers own nothing.
  QWidget *control = nullptr;
  TsEdit *after = nullptr;
  template <class T> T *make() {
    auto *c = new T(&window);
    control = c;
    // Created second, the edit follows the control in the tab order, so this is where the focus
    // lands after a choice.
    after = new TsEdit(&window);
    window.show();
    // A widget gets the keyboard focus only in the active window, and the pop-ups open on focus.
    QApplication::setActiveWindow(&window);
    after->setFocus(); // the test gives the control its focus once it is filled
    return c;
  }
};

// Returns the first button with exactly this text, or null, so the caller must check the result
// before clicking.
QToolButton *touchButtonByText(QWidget *form, const QString &text) {
  for (QToolButton *b : form->findChildren<QToolButton *>())
    if (b->text() == text)
      return b;
  return nullptr;
}

} // namespace

TEST(TouchRules, ButtonHeightsValuesAndTyping) {
  EXPECT_EQ(TouchComboButtonHeight(1080, 30), 40); // 1080 div 30 - 1 = 35, raised to 40
  // 1080 / 10 - 1 = 107, already above the lower limit of 40.
  EXPECT_EQ(TouchComboButtonHeight(1080, 10), 107);
  // A short range is listed whole, a long one is thinned to 18 values with both ends kept. For
  // 0..100 these are k * 100 / 17 cut to whole numbers: 5.88 gives 5 and 52.94 gives 52. The
  // widest range has closer values near its start.
  struct {
    int min, max;
    QList<int> values;
  } spins[] = {
      {0, 100, {0, 5, 11, 17, 23, 29, 35, 41, 47, 52, 58, 64, 70, 76, 82, 88, 94, 100}},
      {1, 10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {0, 65535,
       {0, 200, 600, 1000, 2000, 5000, 19600, 22867, 26134, 29400, 32667, 35934, 39201, 42467, 45734, 49001, 52268,
        65535}},
  };
  for (const auto &s : spins)
    EXPECT_EQ(TouchSpinValues(s.min, s.max, 1080), s.values) << s.min << ".." << s.max;
  // Dragging stops at both ends: the first top never below 0, the last bottom never above the
  // panel's bottom; a list that fits never moves.
  EXPECT_FALSE(TouchComboCanMove(0, 1200, 1080, 5));
  EXPECT_TRUE(TouchComboCanMove(0, 1200, 1080, -100));
  // 1200 - 121 = 1079 would lift the last bottom above the panel's 1080, while 1200 - 100 = 1100
  // still covers it.
  EXPECT_FALSE(TouchComboCanMove(0, 1200, 1080, -121));
  EXPECT_FALSE(TouchComboCanMove(0, 800, 1080, -1));
  EXPECT_EQ(TouchTypedValue(QStringLiteral("125"), 3), 125);
  // With nothing typed the second argument is the result, whereas erasing the last digit gives an
  // empty text and not "0".
  EXPECT_EQ(TouchTypedValue(QString(), 3), 3);
  EXPECT_EQ(TouchBack(QStringLiteral("125")), QStringLiteral("12"));
  EXPECT_EQ(TouchBack(QStringLiteral("1")), QString());
  // 12 points are 16 pixels at 96 per inch; the row is 19 high and doubles to 38 when the density
  // doubles.
  EXPECT_EQ(TouchListItemHeight(12, 96), 19);
  EXPECT_EQ(TouchListItemHeight(12, 192), 38);
}

TEST_F(TouchPopupTest, ComboBoxOpensDragsAndChooses) {
  TTouchWindow w;
  auto *combo = w.make<TsComboBox>();
  for (int i = 0; i < 30; ++i)
    combo->addItem(QStringLiteral("item %1").arg(i));
  int changes = 0;
  QObject::connect(combo, &QComboBox::currentIndexChanged, [&changes] { ++changes; });
  // The focus comes after the items, since a combo box without items opens no pop-up.
  combo->setFocus();
  ASSERT_NE(combo->OptForm(), nullptr);
  QWidget *form = combo->OptForm();
  EXPECT_EQ(form->windowTitle(), QStringLiteral("KorvaneTouchHelper"));
  // The form stands at the right edge, x = 1920 - 250 = 1670, and takes the monitor's full 1080
  // pixels, not the 1040 of the second rectangle.
  EXPECT_EQ(form->geometry(), QRect(1920 - 250, 0, 250, 1080));
  const QList<QToolButton *> buttons = combo->OptButtons();
  ASSERT_EQ(buttons.size(), 30);
  // Thirty rows of 40 pixels need 1200, more than the form's 1080, so this list can be dragged.
  EXPECT_EQ(buttons[0]->height(), 40);
  EXPECT_EQ(buttons[1]->y(), 41);
  EXPECT_TRUE(buttons[0]->font().bold()); // the selected item

  combo->MoveButtons(30); // the first item never leaves the top
  EXPECT_EQ(buttons[0]->y(), 1);
  combo->MoveButtons(-100);
  EXPECT_EQ(buttons[0]->y(), -99);
  // A step that goes too far is refused whole, not shortened to what is left, so y stays at -99.
  combo->MoveButtons(-10000); // nor the last the bottom
  EXPECT_EQ(buttons[0]->y(), -99);

  // A press that moves more than 10 pixels is a drag; the next tap chooses.
  QToolButton *b5 = buttons[5];
  QTest::mousePress(b5, Qt::LeftButton, {}, QPoint(10, 20));
  // On a move event the changed button is NoButton, and the held left button stands in the set of
  // pressed ones. From y 20 to y 5 makes 15 pixels, over the limit of 10.
  QMouseEvent move(QEvent::MouseMove, QPointF(10, 5), b5->mapToGlobal(QPointF(10, 5)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(b5, &move);
  QTest::mouseRelease(b5, Qt::LeftButton, {}, QPoint(10, 5));
  EXPECT_EQ(combo->currentIndex(), 0);
  EXPECT_EQ(changes, 0);
  // The drag swallows just its own release; the pop-up is ready for a tap again straight after it.
  EXPECT_TRUE(combo->OptCanClick());
  QTest::mouseClick(b5, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(combo->currentIndex(), 5);
  EXPECT_EQ(changes, 1);
  // The focus moved on, the pop-up closes and goes after the click returned.
  EXPECT_TRUE(w.after->hasFocus());
  EXPECT_EQ(combo->OptForm(), nullptr);
  // OptForm() is null already, but the form object lives until its deferred delete is delivered;
  // the QPointer turns null at that moment.
  QPointer<QWidget> gone = form;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(gone.isNull());
}

TEST_F(TouchPopupTest, SpinEditPadValuesAndClipping) {
  TTouchWindow w;
  auto *spin = w.make<TsSpinEdit>();
  spin->setRange(0, 65535);
  spin->setFocus();
  ASSERT_NE(spin->OptForm(), nullptr);
  for (int tag : {1, 2, 5})
    spin->OptNumberClick(tag);
  EXPECT_EQ(spin->value(), 125);
  // The tag -1 erases the last digit, here turning 125 into 12.
  spin->OptNumberClick(-1);
  EXPECT_EQ(spin->value(), 12);
  spin->OptNumberClick(-1);
  spin->OptNumberClick(-1);
  EXPECT_EQ(spin->TouchValue(), QString());
  // An empty entry counts as the minimum, which is 0 in this range.
  EXPECT_EQ(spin->value(), 0);
  // The value column scrolls inside the monitor instead of running past its bottom.
  QScrollArea *column = spin->ValuesColumn();
  ASSERT_NE(column, nullptr);
  // QRect::bottom() is top + height - 1, so the last pixel row of a 1080-pixel monitor is 1079.
  EXPECT_LE(column->geometry().bottom(), 1079);
  EXPECT_GE(column->widget()->height(), 18 * 41);
  EXPECT_GT(column->verticalScrollBar()->maximum(), 0);
  // A ready value is chosen by a tap, and the focus moves on.
  QToolButton *v = touchButtonByText(spin->OptForm(), QStringLiteral("19600"));
  ASSERT_NE(v, nullptr);
  QTest::mouseClick(v, Qt::LeftButton);
  EXPECT_EQ(spin->value(), 19600);
  EXPECT_TRUE(w.after->hasFocus());
  EXPECT_EQ(spin->OptForm(), nullptr);
}

TEST_F(TouchPopupTest, ErasedTextLeavesMinValue) {
  TTouchWindow w;
  auto *spin = w.make<TsSpinEdit>();
  // A minimum other than 0 shows that the erased field falls back to the minimum and not to zero.
  spin->setRange(7, 50);
  spin->setValue(30);
  spin->setFocus();
  spin->findChild<QLineEdit *>()->clear();
  // The value is checked after the focus has left, with the text still empty at that point.
  w.after->setFocus();
  EXPECT_EQ(spin->value(), 7);
}

TEST_F(TouchPopupTest, OnlyTabStopKeepsFocusAndPopup) {
  // TTouchWindow is not used here because its second edit would take the focus and so close the
  // pop-up.
  QWidget window;
  auto *combo = new TsComboBox(&window);
  combo->addItems({QStringLiteral("a"), QStringLiteral("b")});
  window.show();
  QApplication::setActiveWindow(&window);
  combo->setFocus();
  ASSERT_NE(combo->OptForm(), nullptr);
  combo->OptClick(1);
  EXPECT_EQ(combo->currentIndex(), 1);
  EXPECT_TRUE(combo->hasFocus());
  EXPECT_NE(combo->OptForm(), nullptr);
}

TEST_F(TouchPopupTest, MonitorsChangingWhileOpen) {
  TTouchWindow w;
  auto *spin = w.make<TsSpinEdit>();
  spin->setRange(0, 100);
  spin->setFocus();
  ASSERT_NE(spin->OptForm(), nullptr);
  FScreens.Change(QRect(), {}); // every monitor gone
  w.after->setFocus();
  spin->setFocus(); // opens again without a monitor: nothing placed, nothing breaks
  EXPECT_NE(spin->OptForm(), nullptr);
  FScreens.Change(QRect(0, 0, 1280, 720), {QRect(0, 0, 1280, 700)});
  // The focus leaves and returns so that the pop-up opens anew, now on the 1280 by 720 monitor.
  w.after->setFocus();
  spin->setFocus();
  ASSERT_NE(spin->OptForm(), nullptr);
  EXPECT_EQ(spin->OptForm()->geometry(), QRect(1280 - 250, 0, 250, 720));
}

TEST_F(TouchPopupTest, TouchOffOpensNothingAndWheelSteps) {
  touchLevel1Active = false;
  TTouchWindow w;
  auto *spin = w.make<TsSpinEdit>();
  spin->setRange(0, 100);
  spin->setSingleStep(5);
  spin->setValue(50);
  spin->setFocus();
  EXPECT_EQ(spin->OptForm(), nullptr);
  // The focus goes elsewhere first, so the wheel steps below act on a spin edit without it.
  w.after->setFocus();
  // An angle of 120 is one notch of the wheel and one single step: 50 + 5 = 55, then two notches
  // down give 45.
  QWheelEvent up(QPointF(5, 5), spin->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                 Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(spin, &up);
  EXPECT_EQ(spin->value(), 55);
  QWheelEvent down(QPointF(5, 5), spin->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(spin, &down);
  QApplication::sendEvent(spin, &down);
  EXPECT_EQ(spin->value(), 45);

  auto *combo = new TsComboBox(&w.window);
  combo->addItem(QStringLiteral("x"));
  combo->show();
  combo->setFocus();
  EXPECT_EQ(combo->OptForm(), nullptr);
  // Touch is on again, so the missing pop-up below comes from the empty list and not from the
  // switch.
  touchLevel1Active = true;
  auto *empty = new TsComboBox(&w.window); // no items: no pop-up
  empty->show();
  empty->setFocus();
  EXPECT_EQ(empty->OptForm(), nullptr);
}

TEST_F(TouchPopupTest, ListFontSizeByExactClass) {
  // A fixed density makes the row heights independent of the screen; the 0 at the end takes the
  // override away again.
  SetScreenPixelsPerInchOverride(96);
  struct {
    // The stored size is held within 10 to 20 and written back: 25 becomes 20, 8 becomes 10, 12
    // stays.
    int32_t stored;
    int32_t applied;
  } sizes[] = {{25, 20}, {8, 10}, {12, 12}};
  for (const auto &s : sizes) {
    touchListFontSize = s.stored;
    QWidget window;
    auto *view = new TsListView(&window);
    // A sorted list whose window made a column narrower than its caption.
    view->setHeaderLabels({QStringLiteral("MIDI command description"), QStringLiteral("Data")});
    view->setSortingEnabled(true);
    view->setColumnWidth(0, 30);
    auto *box = new TsListBox(&window);
    auto *check = new TsCheckListBox(&window);
    check->AddItem(QStringLiteral("one"));
    // A plain Qt list in the same window must keep its font and gets no touch row height, hence
    // the 0 below.
    auto *plain = new QListWidget(&window);
    const int plainSize = plain->font().pointSize();
    UpdateListFontSizeForTouch(&window);
    EXPECT_EQ(touchListFontSize, s.applied);
    EXPECT_EQ(view->font().pointSize(), s.applied);
    // The caption shows whole beside the sort mark, within the header's margins.
    const QStyle *style = view->header()->style();
    const int caption = QFontMetrics(view->header()->font()).horizontalAdvance(view->headerItem()->text(0));
    EXPECT_GE(view->columnWidth(0), caption + style->pixelMetric(QStyle::PM_HeaderMarkSize) +
                                        2 * style->pixelMetric(QStyle::PM_HeaderMargin));
    EXPECT_EQ(box->font().pointSize(), s.applied);
    EXPECT_EQ(check->font().pointSize(), s.applied);
    EXPECT_EQ(plain->font().pointSize(), plainSize); // not the program's class
    EXPECT_EQ(ListItemHeight(check), TouchListItemHeight(s.applied, 96));
    EXPECT_EQ(ListItemHeight(plain), 0);
    check->AddItem(QStringLiteral("added later"));
    // A row added after the update has the touch height too, as the delegate supplies it for row
    // 1.
    EXPECT_EQ(check->itemDelegate()->sizeHint(QStyleOptionViewItem(), check->model()->index(1, 0)).height(),
              TouchListItemHeight(s.applied, 96));
  }
  EXPECT_EQ(TouchListItemHeight(12, 96), 19);
  SetScreenPixelsPerInchOverride(0);
}
