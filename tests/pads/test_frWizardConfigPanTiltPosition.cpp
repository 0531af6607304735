// The wizard position editor over a real wizard controller: what it sends into the test buffer,
// the keys, the joystick repeat, the lens spread, the name rules, the controller operations and
// the output switch around the modal run.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include "common/ModalDialogs.h"
#include "model/classProcessOutputExt.h"
#include "model/DMXPublic.h"
#include "pads/componentPadView.h"
#include "pads/frWizardConfigPanTiltPosition.h"
#include "platform/MessageHooks.h"
#include "ui/frInputDialog.h"
#include "ui/language.h"
#include "ui/sButton.h"
#include "ui/sCheckBox.h"
#include "ui/sEdit.h"
#include "ui/sListBox.h"
#include "ui/sRadioButton.h"
#include "ui/sSpinEdit.h"
#include "wizards/WizardControllerTestUtil.h"
#include "engine/classLiveColors.h"

namespace {

// Pan, tilt, fine pan, fine tilt, dimmer, strobe, focus and the three mixing channels, from start.
std::unique_ptr<TDevice> positionEditorHead(const QString &name, int start, int group) {
  // The list order is the patch order, so a channel number follows from the start: a head at 11
  // has pan on 11, fine pan on 13, dimmer on 15, strobe on 16, focus on 17 and colour mixing on 18
  // to 20. A head takes ten channels, so starts less than ten apart overlap.
  return WizFixture(name, start, group,
                    {CHANNEL_PAN, CHANNEL_TILT, CHANNEL_PANFINE, CHANNEL_TILTFINE, CHANNEL_DIMMER, CHANNEL_STROBE,
                     CHANNEL_FOCUS, CHANNEL_CYANRED, CHANNEL_MAGENTAGREEN, CHANNEL_YELLOWBLUE});
}

// The editor open on a show of moving heads; every program-wide option back to a new show's.
struct TPositionEditorShow : TControllerShow {
  // Handed to the editor as a bare pointer, as is the flag below. Both are declared before the
  // editor so that they outlive it.
  std::unique_ptr<TProcessOutputExt> test = std::make_unique<TProcessOutputExt>();
  // True while the editor is open; false again after Close, and left false when opening is
  // refused.
  std::atomic<bool> testing{false};
  std::unique_ptr<TfrmWizardConfigPanTiltPosition> editor;

  TPositionEditorShow() {
    wpLanguage = QStringLiteral("en");
    pConfigLanguage();
    // The options are globals shared by every test in the program, so they are set on the way in
    // as well as on the way out: a case neither inherits a changed option nor leaves one behind.
    resetOptions();
  }
  ~TPositionEditorShow() {
    // The editor goes first, so that anything it writes into the options on its way out is
    // overwritten by the reset that follows.
    editor.reset();
    resetOptions();
  }
  // Cases lean on these values without naming them: 127 is the focus expected on the focus
  // channel, and 6 is the row expected for the unselected colour.
  static void resetOptions() {
    wpWizConfigPanTiltHighlight = true;
    wpWizConfigPanTiltHighlightOtherGroups = true;
    wpWizConfigPanTiltColorSelected = 0;
    wpWizConfigPanTiltColorUnSelected = 6;
    wpWizConfigPanTiltUseColor = true;
    wpWizConfigPanTiltFocus = 127;
  }
  // Group -1 puts the head outside every wizard group. The device list owns the head; the returned
  // pointer lets a case fill in its colours before open().
  TDevice *head(const QString &name, int start, int group = 0) {
    return devices.AddDevice(positionEditorHead(name, start, group));
  }
  // Cases add heads and positions and set options before calling this, because the editor reads
  // them while opening. The window is shown only on success; checks on visible controls and on the
  // pad view depend on that.
  bool open() {
    Make();
    editor = std::make_unique<TfrmWizardConfigPanTiltPosition>();
    const bool opened = editor->Open(&positions, controller.get(), test.get(), nullptr, nullptr, &testing);
    if (opened) {
      editor->resize(1280, 600);
      editor->show();
    }
    return opened;
  }
  // Picks a position and a group by row, as a click would.
  void pick(int positionRow, int groupRow) {
    // Setting a row from code is not a click, so the click handlers are called by hand, the
    // position's first. Row 0 is the built-in centre position, so the first position a case adds
    // is row 1.
    editor->lstPositions->setCurrentRow(positionRow);
    editor->lstPositionsClick();
    editor->lstGroups->setCurrentRow(groupRow);
    editor->lstGroupsClick();
  }
  // Indexed by the channel number itself, counted from 1 as in the patch. A value of -1 means that
  // nothing is sent on the channel.
  int32_t sent(int channel) const { return test->channels[static_cast<size_t>(channel)]; }
  // The 16-bit pan shown for the i-th head, with the coarse byte in the high half: 0x1234 is
  // coarse 0x12 and fine 0x34.
  uint16_t viewX(int i) const { return editor->PadView->PositioningValuesX[static_cast<size_t>(i)]; }
  // The position must exist, since the pointer is used unchecked. Whether the fixture has an entry
  // is not reported, so a 0 alone does not prove that a zero was stored.
  uint16_t storedX(const QString &position, const QString &fixture) const {
    uint16_t x = 0, y = 0;
    positions.GetPositions(position)->GetPosition(fixture, x, y);
    return x;
  }
  void selectOnly(int row) {
    // ClearAndSelect drops the other selected rows, so that exactly one fixture is left for the
    // fields to show and change.
    editor->lstFixtures->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
  }
};

} // namespace

TEST(WizardPositionEditor, AShowWithoutPanTiltFixturesGivesTheErrorAndNoWindow) {
  TPositionEditorShow show;
  // In a valid group but with neither pan nor tilt, so it gives the editor nothing to position.
  show.devices.AddDevice(WizFixture(QStringLiteral("Dim"), 1, 0, {CHANNEL_DIMMER}));
  // A head outside every wizard group does not count either.
  show.head(QStringLiteral("Loose"), 20, -1);
  // Set up before opening, so that the error raised inside Open is recorded for the check below.
  TScopedMessageCapture capture;
  EXPECT_FALSE(show.open());
  EXPECT_EQ(capture.errors, QStringList{lWizardPositionNoGroupError});
  EXPECT_FALSE(show.testing.load());
}

TEST(WizardPositionEditor, AFixtureMissingFromThePositionStandsAtTheCentreAndIsSent) {
  TPositionEditorShow show;
  show.head(QStringLiteral("A"), 1);
  show.head(QStringLiteral("B"), 11);
  show.positions.Add(QStringLiteral("Front")).SetPosition(QStringLiteral("A"), 0x1234, 0xABCD);
  ASSERT_TRUE(show.open());
  EXPECT_TRUE(show.testing.load());
  // Head B has no entry in this position. It is selected next so that the fields show the value
  // standing in for the missing one: 127 in both bytes, or 127 * 256 + 127 = 32639.
  show.pick(1, 0);
  show.selectOnly(1);
  EXPECT_EQ(show.editor->edPan->value(), 127);
  EXPECT_EQ(show.editor->edFinePan->value(), 127);
  EXPECT_EQ(show.editor->edTilt->value(), 127);
  EXPECT_EQ(show.editor->edFineTilt->value(), 127);
  // Pan, tilt, fine pan, fine tilt of both heads.
  EXPECT_EQ((std::vector<int>{show.sent(1), show.sent(2), show.sent(3), show.sent(4)}),
            (std::vector<int>{0x12, 0xAB, 0x34, 0xCD}));
  // Being sent does not depend on having an entry: B goes out at the centre beside A's stored
  // bytes.
  EXPECT_EQ((std::vector<int>{show.sent(11), show.sent(12), show.sent(13), show.sent(14)}),
            (std::vector<int>{127, 127, 127, 127}));
  // Colour highlight: dimmer full on both, focus from the field, strobe open.
  EXPECT_EQ(show.sent(15), 255);
  EXPECT_EQ(show.sent(16), 255);
  EXPECT_EQ(show.sent(17), 127);
  show.editor->Close();
  EXPECT_FALSE(show.testing.load());
}

TEST(WizardPositionEditor, TheLastChannelReachesTheTestBufferAndNothingBeyond) {
  TPositionEditorShow show;
  // Fine tilt on 24576; a second head patched past the end is sent where it can be.
  show.head(QStringLiteral("Edge"), CHANNEL_COUNT_CONST - 3);
  // Its pan and tilt still fit, on the last two channels, while its fine pan and fine tilt would
  // fall on the two channels past the end.
  show.head(QStringLiteral("Past"), CHANNEL_COUNT_CONST - 1);
  // A filler that is neither a sent value nor -1 tells a buffer the editor has cleared from one it
  // never touched.
  show.test->channels.fill(7);
  ASSERT_TRUE(show.open());
  show.pick(0, 0);
  // The fine tilt of the first head and the coarse tilt of the second both land here, and both are
  // 127 at the centre.
  EXPECT_EQ(show.sent(CHANNEL_COUNT_CONST), 127);
  // The first two are where the second head's fine channels would have gone. Reading -1 and not 7
  // shows that they were cleared and then left alone.
  for (int c : {CHANNEL_COUNT_CONST + 1, CHANNEL_COUNT_CONST + 2, CHANNEL_COUNT_EXT_CONST})
    EXPECT_EQ(show.sent(c), -1) << c;
}

TEST(WizardPositionEditor, ArrowKeysStepTheSelectedFixturesOnlyWithCtrlAndAVisibleView) {
  struct TKeyCase {
    const char *what;
    uint16_t start;
    int key;
    Qt::KeyboardModifiers mods;
    bool taken;
    uint16_t expected;
  };
  // A coarse step is 256 and a fine one is 1. A step that would leave the 16-bit range is dropped
  // whole, neither wrapped nor cut short: 65279 + 256 = 65535 is allowed, but from 65280 the sum
  // is 65536 and the value stays. Such a key still counts as taken, so it does not travel on to
  // another control.
  const TKeyCase cases[] = {
      {"coarse right to the end", 65279, Qt::Key_Right, Qt::ControlModifier, true, 65535},
      {"coarse right past the end", 65280, Qt::Key_Right, Qt::ControlModifier, true, 65280},
      {"fine left at zero", 0, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier, true, 0},
      {"fine right", 1000, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, true, 1001},
      {"coarse left", 1000, Qt::Key_Left, Qt::ControlModifier, true, 744},
      {"no Ctrl", 1000, Qt::Key_Right, Qt::NoModifier, false, 1000},
      {"not an arrow", 1000, Qt::Key_A, Qt::ControlModifier, false, 1000},
  };
  for (const TKeyCase &c : cases) {
    TPositionEditorShow show;
    show.head(QStringLiteral("A"), 1);
    show.positions.Add(QStringLiteral("P")).SetPosition(QStringLiteral("A"), c.start, 100);
    ASSERT_TRUE(show.open());
    show.pick(1, 0);
    QKeyEvent press(QEvent::KeyPress, c.key, c.mods);
    // The event goes to the pad view as a real key press would. Both the delivery and the accepted
    // flag are needed to say that the key was taken.
    EXPECT_EQ(QApplication::sendEvent(show.editor->PadView, &press) && press.isAccepted(), c.taken) << c.what;
    // The stored position and the view are checked apart, since a step has to change both.
    EXPECT_EQ(show.storedX(QStringLiteral("P"), QStringLiteral("A")), c.expected) << c.what;
    EXPECT_EQ(show.viewX(0), c.expected) << c.what;
  }
  // A hidden view (no position picked) takes no key.
  TPositionEditorShow show;
  show.head(QStringLiteral("A"), 1);
  ASSERT_TRUE(show.open());
  // No position has been picked here, so the form is asked directly and must report the key as not
  // taken.
  EXPECT_FALSE(show.editor->FormKeyDown(Qt::Key_Right, Qt::ControlModifier));
}

TEST(WizardPositionEditor, TheWheelOverThePadStepsAsCtrlWithAnArrowWould) {
  struct TWheelCase {
    const char *what;
    int delta;
    Qt::KeyboardModifiers mods;
    int dx, dy;
  };
  // The sign of the wheel gives the direction, Ctrl moves the step from pan to tilt, and Shift
  // makes it fine. Forward lowers pan but raises tilt, so the two axes run opposite ways.
  const TWheelCase cases[] = {
      {"forward: left", 120, Qt::NoModifier, -256, 0},
      {"back: right", -120, Qt::NoModifier, 256, 0},
      {"forward with Ctrl: down", 120, Qt::ControlModifier, 0, 256},
      {"back with Ctrl: up", -120, Qt::ControlModifier, 0, -256},
      {"back with Shift: fine right", -120, Qt::ShiftModifier, 1, 0},
  };
  for (const TWheelCase &c : cases) {
    TPositionEditorShow show;
    show.head(QStringLiteral("A"), 1);
    // Far enough from both ends that no step in the table can be refused.
    show.positions.Add(QStringLiteral("P")).SetPosition(QStringLiteral("A"), 10000, 20000);
    ASSERT_TRUE(show.open());
    show.pick(1, 0);
    const QPointF at(10, 10);
    // The turn is passed as the vertical angle delta, where 120 is one notch of an ordinary wheel;
    // the pixel delta stays empty.
    QWheelEvent wheel(at, show.editor->PadView->mapToGlobal(at), QPoint(), QPoint(0, c.delta), Qt::NoButton, c.mods,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(show.editor->PadView, &wheel);
    uint16_t x = 0, y = 0;
    show.positions.GetPositions(QStringLiteral("P"))->GetPosition(QStringLiteral("A"), x, y);
    EXPECT_EQ(x, 10000 + c.dx) << c.what;
    EXPECT_EQ(y, 20000 + c.dy) << c.what;
  }
}

TEST(WizardPositionEditor, TheJoystickRepeatsFasterDownToTwentyMillisecondsAndStopsOnLeave) {
  TPositionEditorShow show;
  show.head(QStringLiteral("A"), 1);
  show.positions.Add(QStringLiteral("P")).SetPosition(QStringLiteral("A"), 1000, 1000);
  ASSERT_TRUE(show.open());
  show.pick(1, 0);
  // The press makes the first step at once.
  show.editor->btRight->pressed();
  EXPECT_TRUE(show.editor->tmrJoystick->isActive());
  EXPECT_EQ(show.editor->tmrJoystick->interval(), 200);
  EXPECT_EQ(show.viewX(0), 1256);
  std::vector<int> intervals;
  for (int i = 0; i < 11; ++i) {
    // The timer's handler is called by hand, so eleven repeats take no real time and their number
    // is exact.
    show.editor->tmrJoystickTimer();
    intervals.push_back(show.editor->tmrJoystick->interval());
  }
  // Each repeat takes 20 ms off the 200 ms start: the first leaves 180, the ninth reaches 20, and
  // later ones stay there.
  EXPECT_EQ(intervals, (std::vector<int>{180, 160, 140, 120, 100, 80, 60, 40, 20, 20, 20}));
  EXPECT_EQ(show.viewX(0), 1256 + 11 * 256);
  // The pointer leaving the button ends the repeat even though no release has arrived; otherwise
  // the heads would go on moving.
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(show.editor->btRight, &leave);
  EXPECT_FALSE(show.editor->tmrJoystick->isActive());
  // Fine steps with "F" down; a release stops.
  show.editor->btFine->setChecked(true);
  show.editor->btLeft->pressed();
  // One fine step back from 1256 + 2816 = 4072 gives 4071.
  EXPECT_EQ(show.viewX(0), 1256 + 11 * 256 - 1);
  show.editor->btLeft->released();
  EXPECT_FALSE(show.editor->tmrJoystick->isActive());
}

TEST(WizardPositionEditor, TheLensSpreadsAroundTheCentreAndStaysOnTheStage) {
  struct TLensCase {
    const char *what;
    std::vector<uint16_t> xs;
    int lens;
    std::vector<uint16_t> expected;
  };
  // The centre is halfway between the lowest and highest pan, not the average: 1000, 2000 and 9000
  // give 5000, not 4000. Heads then stand one lens apart, evenly about it, so four heads at lens
  // 100 sit at -150, -50, 50 and 150. Each result is held within 0 to 65535 by itself: 62000 +
  // 5000 becomes 65535 while its neighbours keep their places.
  const TLensCase cases[] = {
      {"three", {1000, 2000, 9000}, 100, {4900, 5000, 5100}},
      {"four", {1000, 3000, 5000, 9000}, 100, {4850, 4950, 5050, 5150}},
      {"lens 0 on the centre", {1000, 2000, 9000}, 0, {5000, 5000, 5000}},
      {"all above 65000 keep their own centre", {65100, 65300, 65500}, 0, {65300, 65300, 65300}},
      {"a wide spread is held on the stage", {62000, 62000, 62000}, 5000, {57000, 62000, 65535}},
      {"and held at zero below it", {100, 100, 100}, 5000, {0, 100, 5100}},
      {"a negative lens turns the order", {1000, 2000, 9000}, -100, {5100, 5000, 4900}},
  };
  for (const TLensCase &c : cases) {
    TPositionEditorShow show;
    TWizardFixturePositions &p = show.positions.Add(QStringLiteral("P"));
    for (size_t i = 0; i < c.xs.size(); ++i) {
      const QString name = QStringLiteral("H%1").arg(i);
      // Starts of 1, 21, 41 and so on keep the ten-channel heads from overlapping.
      show.head(name, 1 + 20 * static_cast<int>(i));
      p.SetPosition(name, c.xs[i], 777);
    }
    ASSERT_TRUE(show.open());
    show.pick(1, 0);
    show.editor->SetLensPan(c.lens);
    for (size_t i = 0; i < c.xs.size(); ++i) {
      EXPECT_EQ(show.viewX(static_cast<int>(i)), c.expected[i]) << c.what << " " << i;
      EXPECT_EQ(show.storedX(QStringLiteral("P"), QStringLiteral("H%1").arg(i)), c.expected[i]) << c.what;
    }
  }
}

TEST(WizardPositionEditor, TheMatrixLensWithoutTwoLedFramesChangesNothing) {
  TPositionEditorShow show;
  TWizardFixturePositions &p = show.positions.Add(QStringLiteral("P"));
  for (int i = 0; i < 3; ++i) {
    show.head(QStringLiteral("H%1").arg(i), 1 + 20 * i);
    p.SetPosition(QStringLiteral("H%1").arg(i), static_cast<uint16_t>(1000 * (i + 1)), 0);
  }
  ASSERT_TRUE(show.open());
  show.pick(1, 0);
  ASSERT_TRUE(show.editor->ckUseMatrix->isVisible());
  // Clicked near the left edge at half height, where the box itself is; by default the click would
  // land in the middle of the whole control.
  QTest::mouseClick(show.editor->ckUseMatrix, Qt::LeftButton, {}, QPoint(8, show.editor->ckUseMatrix->height() / 2));
  ASSERT_TRUE(show.editor->ckUseMatrix->isChecked());
  show.editor->SetLensPan(300);
  // Without the matrix option this lens would have spread the heads to 1700, 2000 and 2300 about
  // the centre 2000, so unchanged values show that the matrix path was taken.
  EXPECT_EQ((std::vector<int>{show.viewX(0), show.viewX(1), show.viewX(2)}), (std::vector<int>{1000, 2000, 3000}));
}

TEST(WizardPositionEditor, NewNamesAreCleanedAndRefusedWhenEmptyOrTaken) {
  struct TNameCase {
    QStringList typed; // one entry per round of the dialog; the last is cancelled when refused
    QString created;   // empty: nothing created
    int errors;
  };
  // An asterisk is dropped, while a slash, a quote or a letter outside ASCII becomes an
  // underscore. Emptiness is judged after the cleaning, so "***" is refused like an empty name. A
  // refusal gives one error and then asks again.
  const TNameCase cases[] = {
      {{QStringLiteral("*A")}, QStringLiteral("A"), 0},
      {{QStringLiteral("a/b")}, QStringLiteral("a_b"), 0},
      {{QStringLiteral("Front \"x\" é")}, QStringLiteral("Front _x_ _"), 0},
      {{QStringLiteral("***"), QString()}, QString(), 1},
      {{QStringLiteral("Taken"), QStringLiteral("Other")}, QStringLiteral("Other"), 1},
  };
  for (const TNameCase &c : cases) {
    TPositionEditorShow show;
    show.head(QStringLiteral("A"), 1);
    show.positions.Add(QStringLiteral("Taken"));
    ASSERT_TRUE(show.open());
    TScopedMessageCapture capture;
    const int before = show.positions.Count();
    int round = 0;
    // A named std::function, because the answer has to arm itself again for the next round. It
    // captures locals by reference, which holds as long as the dialogs run within the click below.
    std::function<void(TfrmInputDialog *)> answer = [&](TfrmInputDialog *d) {
      // An empty entry stands for Cancel, and value() also gives an empty string past the end of
      // the list.
      const QString typed = c.typed.value(round++);
      if (typed.isEmpty()) {
        d->reject();
        return;
      }
      d->edValueText->setText(typed);
      d->accept();
      // Armed again only when another entry is waiting, so an accepted name leaves no answer
      // behind for a later dialog.
      if (round < c.typed.size())
        whenShown<TfrmInputDialog>(answer);
    };
    // Armed before the click, because the click does not return until the modal dialog has been
    // answered.
    whenShown<TfrmInputDialog>(answer);
    QTest::mouseClick(show.editor->btNewPosition, Qt::LeftButton);
    EXPECT_EQ(capture.errors.size(), c.errors) << c.typed.join(u'|').toStdString();
    if (c.created.isEmpty()) {
      EXPECT_EQ(show.positions.Count(), before);
    } else {
      // Stops the case here if nothing was added, since the next lines read the entry at index
      // before. New positions go to the end, in the store and in the list alike.
      ASSERT_EQ(show.positions.Count(), before + 1);
      EXPECT_EQ(show.positions.Get(before)->Name, c.created);
      EXPECT_EQ(show.editor->lstPositions->item(before)->text(), c.created);
    }
  }
}

TEST(WizardPositionEditor, BuiltInPositionsStayAndDuplicatesCopyTheEntries) {
  TPositionEditorShow show;
  show.head(QStringLiteral("A"), 1);
  show.positions.Add(QStringLiteral("Gone")).SetPosition(QStringLiteral("A"), 5, 6);
  ASSERT_TRUE(show.open());
  TScopedMessageCapture capture;
  show.pick(0, 0);
  // The built-in centre position is selected, so removal must give the error and leave it in
  // place.
  show.editor->mnuRemovePostion->trigger();
  EXPECT_EQ(capture.errors, QStringList{lWizardPostionErrorCannotDeleteSystemPosition});
  EXPECT_NE(show.positions.GetPositions(ALL_CENTER_POSITION_NAME), nullptr);

  show.pick(1, 0);
  ASSERT_TRUE(show.editor->btDuplicatePosition->isEnabled());
  whenShown<TfrmInputDialog>([](TfrmInputDialog *d) {
    d->edValueText->setText(QStringLiteral("Copy"));
    d->accept();
  });
  QTest::mouseClick(show.editor->btDuplicatePosition, Qt::LeftButton);
  ASSERT_NE(show.positions.GetPositions(QStringLiteral("Copy")), nullptr);
  EXPECT_EQ(show.storedX(QStringLiteral("Copy"), QStringLiteral("A")), 5);

  // The original is picked again by row, so the removal does not depend on what duplicating left
  // selected.
  show.pick(1, 0);
  show.editor->mnuRemovePostion->trigger();
  EXPECT_EQ(show.positions.GetPositions(QStringLiteral("Gone")), nullptr);
  // What remains is the built-in position and the copy.
  EXPECT_EQ(show.positions.Count(), 2);
  // The row stays: the position after the removed one is shown.
  EXPECT_EQ(show.editor->lstPositions->currentItem()->text(), QStringLiteral("Copy"));
}

TEST(WizardPositionEditor, ControllerOperationsActAsTheOperatorWouldAndStopAtTheEnds) {
  TPositionEditorShow show;
  show.head(QStringLiteral("A"), 1, 0);
  show.head(QStringLiteral("B"), 11, 0);
  // In a group of its own, with an empty gap before it, so the group list has two rows and not
  // four.
  show.head(QStringLiteral("C"), 21, 3);
  show.positions.Add(QStringLiteral("P"));
  ASSERT_TRUE(show.open());
  // The operations are driven through the interface, while the results are read from the editor's
  // own controls and the stored positions.
  IKorvaneWizPTPosForm &form = *show.editor;
  EXPECT_EQ(form.GetFixCount(), 0);
  EXPECT_EQ(form.GetSelectedFixture(), -1);
  // With no position or group picked there is nothing to act on, so both calls must pass without
  // effect.
  form.SelectFix(0); // an empty list
  form.SetValue(false, false, 10); // fields disabled
  EXPECT_EQ(show.storedX(QStringLiteral("P"), QStringLiteral("A")), 0);

  // Positions: none selected -> the first; past the end nothing.
  form.PriorPos();
  EXPECT_EQ(show.editor->lstPositions->currentRow(), -1);
  form.NextPos();
  EXPECT_EQ(show.editor->lstPositions->currentRow(), 0);
  form.NextPos();
  form.NextPos();
  EXPECT_EQ(show.editor->lstPositions->currentRow(), 1);
  form.PriorPos();
  form.PriorPos();
  EXPECT_EQ(show.editor->lstPositions->currentRow(), 0);
  form.NextPos();
  // Groups 1 and 4 (the two with heads).
  ASSERT_EQ(show.editor->lstGroups->count(), 2);
  // As with positions, moving on from no selection picks the first row, and moving past either end
  // leaves the row where it is.
  form.NextWizGroup();
  EXPECT_EQ(form.GetFixCount(), 2);
  form.NextWizGroup();
  EXPECT_EQ(form.GetFixCount(), 1);
  form.NextWizGroup();
  EXPECT_EQ(show.editor->lstGroups->currentRow(), 1);
  form.PriorWizGroup();
  form.PriorWizGroup();
  EXPECT_EQ(show.editor->lstGroups->currentRow(), 0);

  // One fixture picked, its values set byte by byte; past a byte is held at 255.
  show.selectOnly(1);
  form.SelectFix(1);
  EXPECT_EQ(form.GetSelectedFixture(), 1);
  // An index beyond the group's two heads is ignored and the earlier selection stays.
  form.SelectFix(5);
  EXPECT_EQ(form.GetSelectedFixture(), 1);
  // The first flag chooses tilt over pan, the second the fine byte over the coarse one. Pan 300 is
  // held at 255 and then gets fine 2, giving 65282; tilt gets coarse 1, and fine -4 is held at 0,
  // giving 256.
  form.SetValue(false, false, 300);
  form.SetValue(false, true, 2);
  form.SetValue(true, false, 1);
  form.SetValue(true, true, -4);
  uint16_t x = 0, y = 0;
  ASSERT_TRUE(show.positions.GetPositions(QStringLiteral("P"))->GetPosition(QStringLiteral("B"), x, y));
  EXPECT_EQ(x, 255 * 256 + 2);
  EXPECT_EQ(y, 256);
  EXPECT_EQ(show.sent(11), 255);
  EXPECT_EQ(show.sent(13), 2);

  // MoveAll sets the whole group.
  form.SetMoveAll(true);
  EXPECT_TRUE(form.GetMoveAll());
  // Only the coarse pan is set, yet head A also ends with fine 2, the value last given to B: the
  // whole group takes the full 16-bit pan, 10 * 256 + 2 = 2562.
  form.SetValue(false, false, 10);
  EXPECT_EQ(show.storedX(QStringLiteral("P"), QStringLiteral("A")), 10 * 256 + 2);
  EXPECT_EQ(show.storedX(QStringLiteral("P"), QStringLiteral("B")), 10 * 256 + 2);
  // The head of the other group is not touched.
  EXPECT_FALSE(show.positions.GetPositions(QStringLiteral("P"))->GetPosition(QStringLiteral("C"), x, y));

  const bool highlight = form.GetHighlight();
  form.ToggleHighlight();
  EXPECT_NE(form.GetHighlight(), highlight);
}

TEST(WizardPositionEditor, TheHighlightUsesTheFixturesOwnColoursAndNeverASlotBeyondThem) {
  struct THighlightCase {
    const char *what;
    int32_t selectedCode, otherCode;
    bool byDimmer;
    std::array<int, 3> selectedSent, otherSent; // mixing channels
    int selectedDimmer, otherDimmer;
  };
  // Slot k holds (k, 100 + k, 200 - k); "Off" (23) is what an idle live colour gives.
  const THighlightCase cases[] = {
      {"colours", 0, 6, false, {0, 100, 200}, {6, 106, 194}, 255, 255},
      {"live codes resolve", 33, 35, false, {23, 123, 177}, {23, 123, 177}, 255, 255},
      {"dimmer mode", 0, 6, true, {-1, -1, -1}, {-1, -1, -1}, 255, 128},
  };
  for (const THighlightCase &c : cases) {
    TPositionEditorShow show;
    for (const QString &name : {QStringLiteral("A"), QStringLiteral("B")}) {
      // The starts put the dimmers on 5 and 25 and the mixing channels on 8 to 10 and 28 to 30,
      // the numbers checked below.
      TDevice *d = show.head(name, name == QStringLiteral("A") ? 1 : 21);
      for (int k = 0; k < WIZARD_COLOR_COUNT; ++k)
        d->WizardColors[static_cast<size_t>(k)] = {true, 0, 0, uint8_t(k), uint8_t(100 + k), uint8_t(200 - k)};
    }
    show.positions.Add(QStringLiteral("P"));
    // Set before open(), since the editor reads the options as it opens.
    wpWizConfigPanTiltColorSelected = c.selectedCode;
    wpWizConfigPanTiltColorUnSelected = c.otherCode;
    wpWizConfigPanTiltUseColor = !c.byDimmer;
    // Puts the live colours back to idle, so codes 33 and 35 both resolve to slot 23 and give 23,
    // 123 and 177 whatever an earlier test left.
    LiveColorsReset();
    ASSERT_TRUE(show.open());
    show.pick(1, 0);
    // Only the first head is selected, so it gets the selected look and the second the other one.
    // In dimmer mode the difference is 255 against 128, and the mixing channels stay at -1.
    show.selectOnly(0);
    EXPECT_EQ((std::array<int, 3>{show.sent(8), show.sent(9), show.sent(10)}), c.selectedSent) << c.what;
    EXPECT_EQ((std::array<int, 3>{show.sent(28), show.sent(29), show.sent(30)}), c.otherSent) << c.what;
    EXPECT_EQ(show.sent(5), c.selectedDimmer) << c.what;
    EXPECT_EQ(show.sent(25), c.otherDimmer) << c.what;
  }
}

TEST(WizardPositionEditor, TheOptionsAreReadAtOpeningAndWrittenBackAtClosing) {
  TPositionEditorShow show;
  show.head(QStringLiteral("A"), 1);
  wpWizConfigPanTiltColorSelected = 40; // beyond the list: the first row
  wpWizConfigPanTiltFocus = 9;
  wpWizConfigPanTiltUseColor = false;
  ASSERT_TRUE(show.open());
  EXPECT_EQ(show.editor->lstParam1->currentRow(), 0);
  EXPECT_EQ(show.editor->lstParam2->currentRow(), 6);
  EXPECT_EQ(show.editor->edFocus->value(), 9);
  EXPECT_TRUE(show.editor->rdDimmer->isChecked());
  show.editor->edFocus->setValue(200);
  show.editor->lstParam2->setCurrentRow(3);
  // The colour option follows the list at once, before the editor is closed.
  EXPECT_EQ(wpWizConfigPanTiltColorUnSelected, 3);
  show.editor->ckShowAllDevices->setChecked(false);
  show.editor->Close();
  EXPECT_EQ(wpWizConfigPanTiltFocus, 200);
  // The out-of-range 40 is not kept: the row that replaced it is what gets written back.
  EXPECT_EQ(wpWizConfigPanTiltColorSelected, 0);
  EXPECT_FALSE(wpWizConfigPanTiltHighlightOtherGroups);
  EXPECT_FALSE(wpWizConfigPanTiltUseColor);
}
