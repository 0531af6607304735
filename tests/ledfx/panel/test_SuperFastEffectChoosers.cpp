// The three choosers of effect parameters offscreen: the complex colour window, the screen area
// picker (over a fake screen) and the pattern editor.
#include "common/ChildProcesses.h"
#include "common/ModalDialogs.h"
#include "ledfx/FakeScreenGrabber.h"
#include "ledfx/engine/SuperFastColorChanger.h"
#include "ledfx/engine/SuperFastEffectContainer.h"
#include "ledfx/panel/frDesktop.h"
#include "ledfx/panel/frSuperFastEffectComplexColorWin.h"
#include "ledfx/panel/frSuperFastPatternEditor.h"
#include "model/DMXColors.h"
#include "model/DMXPublic.h"
#include "ui/frColorDialog.h"
#include "ui/language.h"
#include "ui/sDialogs.h"

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Drives three choosers through their real widgets with synthetic mouse and key events, then
// checks what each one writes back. A case that opens a modal window first registers an action
// with whenShown, because the modal call does not return until that action has closed the window.
// The colour cases compare the window's step list with the colour source of a live effect, the
// picker cases read the parameter's text, and the pattern cases read codes from the editor.
// Language, output period, screen grabber and editor zoom are held outside the windows, so the
// fixtures set the first three up before their cases.
void chooserLanguage() {
  wpLanguage = QStringLiteral("en");
  pConfigLanguage();
}

// ---------------------------------------------------------------------------------------------
// Complex colour window

class ComplexColorWindow : public ::testing::Test {
protected:
  // The slot member is built before this body runs, so the effect is chosen here, after the
  // language and period are set.
  ComplexColorWindow() {
    chooserLanguage();
    // Step times are stored in output cycles, and this is the length of one cycle in milliseconds:
    // 1000 ms become 1000 / 40 = 25. The cycle counts expected in these cases rest on it.
    CLOCK_TIME = 40;
    slot.SetEffectId(1); // fixed colour: it has "Effect color"
  }
  TSuperFastEffect &effect() { return *slot.Effect(); }
  // The parameter's text is either one colour number or a sequence: the fade time, then a colour
  // and a time for each step, with the times in cycles.
  QString stored() { return effect().Parameters().GetComplexColorValue(QStringLiteral("Effect color")); }
  // The window is shown first so that the list has a layout to take the row's rectangle from. The
  // click goes to the viewport, which is where an item view receives its mouse events. The row
  // must exist.
  void clickRow(TfrmSuperFastEffectComplexColorWin &w, int row) {
    w.show();
    QTest::mouseClick(w.lstColors->viewport(), Qt::LeftButton, {}, w.lstColors->visualItemRect(w.lstColors->item(row)).center());
  }
  TSuperFastEffectContainer slot{4, 4, nullptr};
};

TEST_F(ComplexColorWindow, ClosingWithoutStepsWritesThePickersColour) {
  // No fade, then red and green for 25 cycles each, which is one second each at 40 ms a cycle.
  const QString sequence = QStringLiteral("0,%1,25,%2,25").arg(Color32(255, 0, 0)).arg(Color32(0, 255, 0));
  effect().SetParameter(QStringLiteral("Effect color"), sequence);
  TfrmSuperFastEffectComplexColorWin w;
  int paused = 0;
  // The window hands its change to this hook, which must call it, or nothing would reach the
  // effect.
  w.RunPaused = [&paused](const std::function<void()> &change) {
    ++paused;
    change();
  };
  // Registered before Execute, which blocks until the window closes.
  whenShown<TfrmSuperFastEffectComplexColorWin>([](TfrmSuperFastEffectComplexColorWin *d) {
    ASSERT_EQ(d->lstColors->count(), 2);
    // Both steps removed one by one, then a blue picked; the close box closes.
    for (int i = 0; i < 2; ++i) {
      // Row 0 both times: once the first step is gone, the second has moved up into its place.
      // Remove needs a selected row.
      d->lstColors->setCurrentRow(0);
      QTest::mouseClick(d->btRemove, Qt::LeftButton);
    }
    d->SetPickerColor(Color32(0, 0, 255));
    d->close();
  });
  w.Execute(effect(), QStringLiteral("Effect color"));
  // With no steps left the text is the bare colour number, without fade or times.
  EXPECT_EQ(stored(), QString::number(Color32(0, 0, 255)));
  EXPECT_EQ(effect().ColorChanger().GetColor(), Color32(0, 0, 255));
  // The whole write-back takes place inside a single pause.
  EXPECT_EQ(paused, 1);
}

// A sequence of one step never changes colour, so the window shows no rows and puts the step's
// colour in the picker.
TEST_F(ComplexColorWindow, AOneStepTextOpensAsOneColour) {
  effect().SetParameter(QStringLiteral("Effect color"), QStringLiteral("0,%1,25").arg(Color32(0, 255, 0)));
  TfrmSuperFastEffectComplexColorWin w;
  w.Load(effect(), QStringLiteral("Effect color"));
  EXPECT_EQ(w.lstColors->count(), 0);
  EXPECT_EQ(w.PickerColor(), Color32(0, 255, 0));
}

// Window and effect must agree on how many steps a damaged text has; otherwise merely opening and
// previewing it would change the sequence. Fewer than two steps count as one colour and give 0
// rows, while negative times do not remove a step.
TEST_F(ComplexColorWindow, MalformedTextsOpenAsTheColourSourceReadsThem) {
  const struct {
    const char *text;
    int rows;
  } cases[] = {
      {"not a colour", 0},               // black, one colour
      {"", 0},                           // black
      {"0,,", 0},                        // one step of black: one colour
      {"x,4278190335,25,junk,7", 2},     // the fade unreadable, a step of black
      {"0,4278190335", 0},               // one step without its time: one colour
      {"-5,4278190335,-3,4278255360,2", 2},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    effect().SetParameter(QStringLiteral("Effect color"), QString::fromLatin1(c.text));
    TfrmSuperFastEffectComplexColorWin w;
    w.Load(effect(), QStringLiteral("Effect color"));
    EXPECT_EQ(w.lstColors->count(), c.rows);
    EXPECT_EQ(w.lstColors->count(), w.Changer()->CList().Count());
    // Preview writes the loaded list back to the effect, so the next check covers the full round
    // trip from text to window to effect.
    QTest::mouseClick(w.btPreview, Qt::LeftButton); // and the effect takes what the window gives back
    EXPECT_EQ(effect().ColorChanger().CList().Count(), c.rows);
  }
}

// Milliseconds are cut down to whole cycles, and the list shows the time really kept: 100 / 40
// gives 2 cycles, shown as 80 ms.
TEST_F(ComplexColorWindow, TimesAreCyclesOfTheOutputPeriod) {
  TfrmSuperFastEffectComplexColorWin w;
  w.Load(effect(), QStringLiteral("Effect color"));
  const struct {
    int ms;
    int32_t cycles;
    int shownMs;
  } cases[] = {{1000, 25, 1000}, {100, 2, 80}, {40, 1, 40}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.ms);
    w.edTime->setValue(c.ms);
    QTest::mouseClick(w.btAdd, Qt::LeftButton);
    // A new step goes to the end of the list, so the last row is the one just added.
    const int row = w.lstColors->count() - 1;
    EXPECT_EQ(w.Changer()->CList().Item(row).Time(), c.cycles);
    EXPECT_TRUE(w.lstColors->item(row)->text().startsWith(formatTime(c.shownMs) + QStringLiteral("  =  ")))
        << w.lstColors->item(row)->text().toStdString();
  }
  // The time edit changes the selected step; the fade is stored in cycles as well.
  clickRow(w, 0);
  // Now that row 0 is selected, the edit writes straight into that step: 2000 / 40 = 50 cycles.
  w.edTime->setValue(2000);
  EXPECT_EQ(w.Changer()->CList().Item(0).Time(), 50);
  // The fade belongs to the whole sequence, not to a step: 200 / 40 = 5 cycles.
  w.edFadeTime->setValue(200);
  EXPECT_EQ(w.Changer()->CList().FadeTime(), 5);
}

// Follows the buttons through an empty list, a list without a selection and a selected row. Adding
// steps enables Remove all, but Remove and Update wait for a row to be clicked.
TEST_F(ComplexColorWindow, RemoveAndUpdateNeedARow) {
  TfrmSuperFastEffectComplexColorWin w;
  w.Load(effect(), QStringLiteral("Effect color"));
  w.show();
  EXPECT_FALSE(w.btRemove->isEnabled());
  EXPECT_FALSE(w.btUpdate->isEnabled());
  EXPECT_FALSE(w.btRemoveAll->isEnabled());
  EXPECT_TRUE(w.btAdd->isEnabled());
  QTest::mouseClick(w.btAdd, Qt::LeftButton);
  QTest::mouseClick(w.btAdd, Qt::LeftButton);
  EXPECT_TRUE(w.btRemoveAll->isEnabled());
  EXPECT_FALSE(w.btRemove->isEnabled());
  clickRow(w, 1);
  EXPECT_TRUE(w.btRemove->isEnabled());
  EXPECT_TRUE(w.btUpdate->isEnabled());
  w.SetPickerColor(Color32(1, 2, 3));
  QTest::mouseClick(w.btUpdate, Qt::LeftButton);
  EXPECT_EQ(w.Changer()->CList().Item(1).Color(), Color32(1, 2, 3));
  EXPECT_EQ(w.lstColors->currentRow(), 1); // the row stays selected after the rebuild
  // The row's text ends with the colour as red, green and blue.
  EXPECT_TRUE(w.lstColors->item(1)->text().endsWith(QStringLiteral("1, 2, 3")));
}

TEST_F(ComplexColorWindow, APickOnThePickerColoursTheSwatchAndADoubleClickAdds) {
  TfrmSuperFastEffectComplexColorWin w;
  w.Load(effect(), QStringLiteral("Effect color"));
  w.show();
  QWidget *picker = w.FHexa;
  // The colour field's centre is worked out with 32 pixels of the height left out. For a picker of
  // 200 x 232 this gives (100, 100).
  const QPoint centre(picker->width() / 2, std::min(picker->width(), picker->height() - 32) / 2);
  // Half the centre's height to the right, (150, 100) in that example, so the click lands inside
  // the field but away from its middle.
  const QPoint beside = centre + QPoint(centre.y() / 2, 0);
  QTest::mouseClick(picker, Qt::LeftButton, {}, beside);
  const TColor32 picked = w.PickerColor();
  EXPECT_NE(picked, Color32(0, 0, 0));
  // The swatch's style text is matched literally, so the colour must be written without spaces
  // after the commas.
  EXPECT_TRUE(w.sColor->styleSheet().contains(
      QStringLiteral("rgb(%1,%2,%3)").arg(RedComponent(picked)).arg(GreenComponent(picked)).arg(BlueComponent(picked))));
  // A double click also brings ordinary presses with it; exactly one step may come of it.
  QTest::mouseDClick(picker, Qt::LeftButton, {}, beside);
  ASSERT_EQ(w.lstColors->count(), 1);
  EXPECT_EQ(w.Changer()->CList().Item(0).Color(), w.PickerColor());
}

TEST_F(ComplexColorWindow, PreviewHandsTheSequenceToTheRunningEffect) {
  TfrmSuperFastEffectComplexColorWin w;
  w.Load(effect(), QStringLiteral("Effect color"));
  w.SetPickerColor(Color32(255, 0, 0));
  QTest::mouseClick(w.btAdd, Qt::LeftButton);
  w.SetPickerColor(Color32(0, 0, 255));
  QTest::mouseClick(w.btAdd, Qt::LeftButton);
  QTest::mouseClick(w.btPreview, Qt::LeftButton);
  // The leading 0 is the fade. Each 25 comes from the time edit, which this case leaves at the
  // value it opened with.
  EXPECT_EQ(stored(), QStringLiteral("0,%1,25,%2,25").arg(Color32(255, 0, 0)).arg(Color32(0, 0, 255)));
  EXPECT_EQ(effect().ColorChanger().CList().Count(), 2);
}

// ---------------------------------------------------------------------------------------------
// Screen area picker

class ScreenAreaPicker : public ::testing::Test {
protected:
  ScreenAreaPicker() { chooserLanguage(); }
  // Runs the picker on a parameter with `act` done to the shown window; the result of Choose.
  bool choose(const std::function<void(TfrmDesktop *)> &act) {
    TfrmDesktop d;
    whenShown<TfrmDesktop>([act](TfrmDesktop *shown) { act(shown); });
    return d.Choose(parameter);
  }
  // Sends the event straight to the widget, so a position may lie outside it, as in a drag that
  // leaves the screen. A move names no button of its own; `buttons` tells which are held, and is
  // empty on release.
  static void send(QWidget *w, QEvent::Type type, const QPoint &p, Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  // Press, a move to the midpoint, a move to the end, release. From (10, 10) to (40, 30) the first
  // move goes to (25, 20). Equal points make a plain click.
  static void drag(TfrmDesktop *d, const QPoint &from, const QPoint &to) {
    QWidget *bmp = d->bmp;
    send(bmp, QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(bmp, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    send(bmp, QEvent::MouseMove, to, Qt::LeftButton);
    send(bmp, QEvent::MouseButtonRelease, to, Qt::NoButton);
  }
  // Installed while the fixture is built, and so before a picker reads the screen. The expected
  // sizes and edges follow from its 160 x 100 pixels.
  TInstalledScreen screen{CoordinateScreen(160, 100)};
  TSuperFastEffectParameter parameter{QStringLiteral("Screen area"), evtScreenArea, QString(), true};
};

TEST_F(ScreenAreaPicker, ClicksAndDragsGiveNormalisedAreas) {
  struct TCase {
    const char *what;
    QPoint from, to;
    const char *area;
  };
  // Areas are left, top, right, bottom, whichever way the drag went. A click grows to 5 x 5. A
  // drag that ends past the left or top edge gives a strip 5 pixels deep at that edge: from x = 30
  // to -20 the area spans 0 to 5, not 0 to 30.
  const TCase cases[] = {
      {"a click: 5 x 5 at the point", {10, 20}, {10, 20}, "10,20,15,25"},
      {"down and right", {10, 10}, {40, 30}, "10,10,40,30"},
      {"up and left", {40, 30}, {10, 10}, "10,10,40,30"},
      {"ending left of the screen", {30, 10}, {-20, 40}, "0,10,5,40"},
      {"ending above the screen", {30, 40}, {60, -7}, "30,0,60,5"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.what);
    // Differs from all the expected areas, so a picker that wrote nothing would fail the case.
    parameter.Value = QStringLiteral("1,1,2,2");
    EXPECT_TRUE(choose([&c](TfrmDesktop *d) { drag(d, c.from, c.to); }));
    EXPECT_EQ(parameter.Value, QLatin1String(c.area));
  }
}

// Leaving with Esc must return false and keep the old text, so that a caller can tell it from a
// choice.
TEST_F(ScreenAreaPicker, EscLeavesTheParameter) {
  parameter.Value = QStringLiteral("1,2,3,4");
  EXPECT_FALSE(choose([](TfrmDesktop *d) { QTest::keyClick(d, Qt::Key_Escape); }));
  EXPECT_EQ(parameter.Value, QStringLiteral("1,2,3,4"));
}

TEST_F(ScreenAreaPicker, ShowsTheScreenOrADarkPictureOfItsSize) {
  {
    TfrmDesktop d;
    EXPECT_EQ(d.size(), QSize(160, 100));
    // The picker was only constructed, never run, so the picture is taken in its constructor.
    EXPECT_GE(screen.grabber->Grabs, 1);
  }
  // A screen that cannot be read: dark, the same size, and still an area can be chosen.
  struct TBlindScreen : IScreenGrabber {
    // A size unlike the fixture's 160 x 100 shows that the window takes its size from the grabber
    // now installed, not from the picture, which is null here.
    QRect ScreenGeometry() const override { return QRect(0, 0, 120, 90); }
    QImage Grab(const QRect &) override { return {}; }
  };
  // Must come before the next picker is built, as the screen is read during construction.
  SetScreenGrabber(std::make_shared<TBlindScreen>());
  TfrmDesktop d;
  EXPECT_EQ(d.size(), QSize(120, 90));
  // Renders the widget into a picture without the window having to be shown.
  const QImage shown = d.bmp->grab().toImage();
  EXPECT_LT(qGray(shown.pixel(2, 2)), 40);
  parameter.Value.clear();
  EXPECT_TRUE(choose([](TfrmDesktop *shownPicker) { drag(shownPicker, {5, 5}, {50, 40}); }));
  EXPECT_EQ(parameter.Value, QStringLiteral("5,5,50,40"));
}

// ---------------------------------------------------------------------------------------------
// Pattern editor

class PatternEditor : public ::testing::Test {
protected:
  PatternEditor() {
    chooserLanguage();
    e.show();
  }
  // The centre of pattern pixel (x, y) on the paint box.
  QPoint pixel(int x, int y) const {
    const int z = e.vlZoom->value();
    return {x * z + z / 2, y * z + z / 2};
  }
  // Cells are 20 pixels wide and run down columns of four. "C" is index 2, so column 0, row 2,
  // centre (10, 50); "F" is index 5, so column 1, row 1, centre (30, 30).
  QPoint paletteCell(char code) const {
    const int i = code - 'A';
    return {(i / 4) * 20 + 10, (i % 4) * 20 + 10};
  }
  int count(QChar code) const { return int(e.PatternText().count(code)); }
  void pickForeground(char code) {
    QTest::mouseClick(e.imgColors, Qt::LeftButton, {}, paletteCell(code));
  }
  void clickImage(int x, int y, Qt::KeyboardModifiers m = {}) {
    QTest::mouseClick(e.img, Qt::LeftButton, m, pixel(x, y));
  }
  TfrmSuperFastPatternEditor e;
};

TEST_F(PatternEditor, AWrongLengthOpensTwentyByTwentyEmptyAndOkReturnsIt) {
  // Three codes cannot fill 5 x 5 = 25 pixels, so the editor drops both text and size and starts
  // with 20 x 20 = 400 empty "X" codes.
  QString text = QStringLiteral("AAA");
  int32_t w = 5, h = 5;
  whenShown<TfrmSuperFastPatternEditor>([](TfrmSuperFastPatternEditor *d) { QTest::mouseClick(d->btOK, Qt::LeftButton); });
  TfrmSuperFastPatternEditor editor;
  ASSERT_TRUE(editor.Edit(text, w, h));
  EXPECT_EQ(text, QString(400, QLatin1Char('X')));
  EXPECT_EQ(w, 20);
  EXPECT_EQ(h, 20);
  // Cancel leaves the arguments.
  QString kept = QStringLiteral("ABCD");
  int32_t kw = 2, kh = 2;
  whenShown<TfrmSuperFastPatternEditor>([](TfrmSuperFastPatternEditor *d) { QTest::mouseClick(d->btCancel, Qt::LeftButton); });
  // The same editor is used again, so the earlier OK must not carry over into this result.
  EXPECT_FALSE(editor.Edit(kept, kw, kh));
  EXPECT_EQ(kept, QStringLiteral("ABCD"));
}

TEST_F(PatternEditor, BrushesPaintSquaresWithoutCorners) {
  // The counts are odd squares less their four corners: 3 x 3 - 4 = 5, 5 x 5 - 4 = 21 and 9 x 9 -
  // 4 = 77. The smallest brush is a single pixel and loses nothing.
  const struct {
    QToolButton *TfrmSuperFastPatternEditor::*brush;
    int pixels;
  } cases[] = {{&TfrmSuperFastPatternEditor::w1, 1},
               {&TfrmSuperFastPatternEditor::w2, 5},
               {&TfrmSuperFastPatternEditor::w4, 21},
               {&TfrmSuperFastPatternEditor::w8, 77}};
  pickForeground('A');
  for (const auto &c : cases) {
    e.Load(QString(400, QLatin1Char('X')), 20, 20);
    QTest::mouseClick(e.*c.brush, Qt::LeftButton);
    // The widest brush reaches 4 pixels each way, from 6 to 14, so here it stays inside the 20 x
    // 20 pattern.
    clickImage(10, 10);
    EXPECT_EQ(count(QLatin1Char('A')), c.pixels);
  }
  // At the edge the brush is cut, never wrapped.
  e.Load(QString(400, QLatin1Char('X')), 20, 20);
  // The 9 x 9 brush is still chosen from the loop's last turn. Only columns and rows 0 to 4 lie
  // inside the pattern.
  clickImage(0, 0);
  EXPECT_EQ(count(QLatin1Char('A')), 24); // the 5 x 5 quarter inside, less its one corner
}

TEST_F(PatternEditor, CtrlClickOnThePaletteFillsThePattern) {
  e.Load(QString(400, QLatin1Char('X')), 20, 20);
  QTest::mouseClick(e.imgColors, Qt::LeftButton, Qt::ControlModifier, paletteCell('C'));
  EXPECT_EQ(count(QLatin1Char('C')), 400);
  // Without Ctrl only the swatch takes the colour; the right button gives the background.
  QTest::mouseClick(e.imgColors, Qt::RightButton, {}, paletteCell('D'));
  // BackColor holds a colour, not a palette code, so the code is converted before the two are
  // compared.
  EXPECT_EQ(e.BackColor, VCtoC(QLatin1Char('D')));
  EXPECT_EQ(count(QLatin1Char('C')), 400);
}

TEST_F(PatternEditor, FillTakesTheFourConnectedRegion) {
  // A wall of "B" down column 2 splits a 5 x 3 pattern.
  e.Load(QStringLiteral("XXBXXXXBXXXXBXX"), 5, 3);
  // The fill tool stays chosen for both clicks below.
  QTest::mouseClick(e.btFillCan, Qt::LeftButton);
  pickForeground('A');
  // The fill starts in row 1 and must spread up and down through columns 0 and 1, while the wall
  // keeps it from the "X" pixels on the right.
  clickImage(0, 1);
  EXPECT_EQ(e.PatternText(), QStringLiteral("AABXXAABXXAABXX"));
  // The region's own code: nothing changes.
  pickForeground('B');
  // Filling a region with the code it already has must end at once. A fill that looks for pixels
  // still holding the old code would keep finding them.
  clickImage(2, 0);
  EXPECT_EQ(e.PatternText(), QStringLiteral("AABXXAABXXAABXX"));
}

// Guards the way the fill walks the pattern: with one nested call per pixel, a million pixels
// could exhaust the stack.
TEST_F(PatternEditor, AMillionPixelFillCompletes) {
  e.Load(QString(1000 * 1000, QLatin1Char('X')), 1000, 1000);
  QTest::mouseClick(e.btFillCan, Qt::LeftButton);
  pickForeground('E');
  clickImage(3, 3);
  EXPECT_EQ(count(QLatin1Char('E')), 1000 * 1000);
}

TEST_F(PatternEditor, ResizingKeepsTheTopLeftPart) {
  QString text;
  // Row 0 is all "A", row 1 all "B" and so on, so a row that slips during a resize shows up by its
  // letter.
  for (int y = 0; y < 20; ++y)
    text += QString(20, QChar(u'A' + y % 20));
  e.Load(text, 20, 20);
  e.edSizeX->setValue(25);
  ASSERT_EQ(e.PatternWidth(), 25);
  EXPECT_EQ(e.PatternText().mid(0, 25), QString(20, QLatin1Char('A')) + QString(5, QLatin1Char('X')));
  // The text is stored row by row, so row 3 starts at 25 * 3 = 75 once the width is 25.
  EXPECT_EQ(e.PatternText().mid(25 * 3, 25), QString(20, QLatin1Char('D')) + QString(5, QLatin1Char('X')));
  e.edSizeY->setValue(2);
  e.edSizeX->setValue(3);
  EXPECT_EQ(e.PatternText(), QStringLiteral("AAABBB"));
  // Painting reads the size held, whatever the spin edits show.
  e.edSizeX->blockSignals(true);
  // With signals blocked the editor is not told of the 900 and still holds a width of 3. Pixel (2,
  // 1) is then code 1 * 3 + 2 = 5, the last of six; reckoned with 900 it would be 902, far past
  // the end.
  e.edSizeX->setValue(900);
  e.edSizeX->blockSignals(false);
  QTest::mouseClick(e.w1, Qt::LeftButton);
  pickForeground('F');
  clickImage(2, 1);
  EXPECT_EQ(e.PatternText(), QStringLiteral("AAABBF"));
}

TEST_F(PatternEditor, TheZoomIsKeptForTheNextEditorAndSizesThePaintBox) {
  e.Load(QString(12, QLatin1Char('A')), 4, 3);
  e.vlZoom->setValue(7);
  // Each side is one pixel longer than its zoomed cells: 1 + 7 * 4 = 29 by 1 + 7 * 3 = 22.
  EXPECT_EQ(e.img->size(), QSize(1 + 7 * 4, 1 + 7 * 3));
  TfrmSuperFastPatternEditor next;
  // The zoom outlives the editor that set it, so editors opened later in the same run start with
  // it too.
  EXPECT_EQ(next.vlZoom->value(), 7);
  // Painting follows the zoom: pixel (3, 2) at this zoom.
  pickForeground('B');
  QTest::mouseClick(e.w1, Qt::LeftButton);
  clickImage(3, 2);
  EXPECT_EQ(e.Code(3, 2), QLatin1Char('B'));
  EXPECT_EQ(count(QLatin1Char('B')), 1);
}

TEST_F(PatternEditor, TheImportButtonAsksForABitmapFile) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("two.bmp"));
  QImage two(2, 1, QImage::Format_RGB32);
  two.setPixel(0, 0, qRgb(255, 0, 0));
  two.setPixel(1, 0, qRgb(0, 0, 255));
  ASSERT_TRUE(two.save(file, "BMP"));
  whenShown<TsOpenDialog>([file](TsOpenDialog *d) {
    EXPECT_TRUE(d->nameFilters().join(u';').contains(QStringLiteral("*.bmp")));
    // The name Qt gives the file name edit in its own, non-native file dialog.
    auto *name = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(file);
    // Called through QDialog because QFileDialog makes done protected. The call is virtual, so the
    // file dialog's own version still runs.
    static_cast<QDialog *>(d)->done(QDialog::Accepted);
  });
  QTest::mouseClick(e.btImport, Qt::LeftButton);
  ASSERT_EQ(e.PatternWidth(), 2);
  ASSERT_EQ(e.PatternHeight(), 1);
  // Imported pixels are kept as palette codes, so the expected colour goes through the same
  // conversion.
  EXPECT_EQ(e.Code(0, 0), TColor2VColor(RGBColor(255, 0, 0)));
  EXPECT_EQ(e.Code(1, 0), TColor2VColor(RGBColor(0, 0, 255)));
  // A cancelled dialog changes nothing.
  whenShown<TsOpenDialog>([](TsOpenDialog *d) { d->reject(); });
  QTest::mouseClick(e.btImport, Qt::LeftButton);
  EXPECT_EQ(e.PatternWidth(), 2);
}

// Only the cases that make their pictures with ImageMagick's convert start a program; each of
// them checks for it (CONVERT_OR_SKIP) before it does.
#define CONVERT_OR_SKIP()                                                                          \
  do {                                                                                             \
    SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();                                                  \
    convert = QStandardPaths::findExecutable(QStringLiteral("convert"));                           \
    if (convert.isEmpty())                                                                         \
      GTEST_SKIP() << "ImageMagick's convert makes the pictures";                                  \
  } while (false)

class PatternImport : public PatternEditor {
protected:
  // Makes a picture with convert and returns its path. The BMP3: prefix fixes the format whatever
  // the file's name. The checks are EXPECT because ASSERT cannot be used in a function that
  // returns a value, so a path comes back even after a failure.
  QString picture(const QString &name, const QStringList &args) {
    const QString path = dir.filePath(name);
    QProcess p;
    p.start(convert, args + QStringList{QStringLiteral("BMP3:") + path});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return path;
  }
  // Filled by CONVERT_OR_SKIP, which a case must run before it calls picture().
  QString convert;
  QTemporaryDir dir;
};

TEST_F(PatternImport, PicturesAreScaledToAThousandAndTurnedIntoCodes) {
  CONVERT_OR_SKIP();
  // A picture of 2,000 by 1,000 pixels, the left half red, the right half blue.
  const QString wide = picture(QStringLiteral("wide.bmp"), {QStringLiteral("-size"), QStringLiteral("1000x1000"),
                                                            QStringLiteral("xc:#FF0000"), QStringLiteral("-size"),
                                                            QStringLiteral("1000x1000"), QStringLiteral("xc:#0000FF"),
                                                            QStringLiteral("+append")});
  e.ImportFile(wide);
  // The longer side is brought to 1,000 and the other follows in proportion: 2000 x 1000 is halved
  // to 1000 x 500.
  ASSERT_EQ(e.PatternWidth(), 1000);
  ASSERT_EQ(e.PatternHeight(), 500);
  EXPECT_EQ(e.edSizeX->value(), 1000);
  EXPECT_EQ(e.edSizeY->value(), 500);
  const QChar red = TColor2VColor(RGBColor(255, 0, 0)), blue = TColor2VColor(RGBColor(0, 0, 255));
  EXPECT_EQ(e.Code(10, 10), red);
  EXPECT_EQ(e.Code(990, 490), blue);
  // A palette picture (8 bits a pixel) of a tall shape: the height is held to 1,000.
  const QString tall = picture(QStringLiteral("tall.bmp"), {QStringLiteral("-size"), QStringLiteral("300x1500"),
                                                            QStringLiteral("xc:#00FF00"), QStringLiteral("-type"),
                                                            QStringLiteral("Palette")});
  e.ImportFile(tall);
  // 300 x 1500 is scaled by 1000 / 1500, which gives 200 x 1000.
  EXPECT_EQ(e.PatternWidth(), 200);
  EXPECT_EQ(e.PatternHeight(), 1000);
  EXPECT_EQ(e.Code(5, 5), TColor2VColor(RGBColor(0, 255, 0)));
}

TEST_F(PatternImport, UnreadableAndHugePicturesEndTheImportSilently) {
  e.Load(QStringLiteral("ABCD"), 2, 2);
  QFile junk(dir.filePath(QStringLiteral("junk.bmp")));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  // Starts with the letters of a bitmap file but has no usable header, so a check of the first two
  // bytes alone would let it through.
  junk.write("BM not a bitmap at all");
  junk.close();
  e.ImportFile(junk.fileName());
  e.ImportFile(dir.filePath(QStringLiteral("missing.bmp")));
  // A PNG whose header asks for 20,000 x 20,000 pixels (ImageMagick's own limits refuse to make
  // one): refused by its size before a pixel is decoded.
  QFile huge(dir.filePath(QStringLiteral("huge.png")));
  ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
  // PNG stores its numbers with the highest byte first: 20000 is 0x4E20 and becomes 00 00 4E 20.
  const auto be32 = [](uint32_t v) {
    return QByteArray(1, char(v >> 24)) + char((v >> 16) & 0xFF) + char((v >> 8) & 0xFF) + char(v & 0xFF);
  };
  // The checksum that ends each PNG chunk, taken over the chunk's type and data but not its
  // length. In the inner loop 0u - (c & 1u) is all ones when the low bit is set and zero
  // otherwise, so the constant is mixed in only for a set bit.
  const auto crc32 = [](const QByteArray &bytes) {
    uint32_t c = 0xFFFFFFFFu;
    for (const char b : bytes) {
      c ^= uint8_t(b);
      for (int k = 0; k < 8; ++k)
        c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
  };
  // The length 5 is given because the literal holds zero bytes, which would otherwise end it
  // early. With the two sizes this makes 4 + 4 + 5 = 13 data bytes, the length written before the
  // chunk.
  const QByteArray ihdr = "IHDR" + be32(20000) + be32(20000) + QByteArray("\x08\x02\x00\x00\x00", 5);
  const QByteArray idat = "IDAT", iend = "IEND";
  huge.write(QByteArray("\x89PNG\r\n\x1a\n", 8) + be32(13) + ihdr + be32(crc32(ihdr)) + be32(0) + idat +
             be32(crc32(idat)) + be32(0) + iend + be32(crc32(iend)));
  huge.close();
  // Proves that the header can be read, so the import is not refused merely because the file is
  // malformed. Decoded at 4 bytes a pixel, the picture would take 1.6 GB.
  ASSERT_EQ(QImageReader(huge.fileName()).size(), QSize(20000, 20000));
  e.ImportFile(huge.fileName());
  // One check for all three imports: none of them may have touched the pattern loaded at the
  // start.
  EXPECT_EQ(e.PatternText(), QStringLiteral("ABCD"));
  EXPECT_EQ(e.PatternWidth(), 2);
}

} // namespace
