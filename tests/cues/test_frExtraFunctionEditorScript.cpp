// The script kind's editor frame: the two linked script lists, new / remove / compile / presets
// on the library, the compile messages and stop reason, and the controls made per registered
// parameter with what each writes into the function.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include "common/ModalDialogs.h"
#include "cues/CuesTestUtil.h"
#include "extrafunctions/FixtureKindsTestUtil.h"
#include "extrafunctions/frExtraFunctionEditor.h"
#include "extrafunctions/frExtraFunctionEditorScript.h"
#include "platform/MessageHooks.h"
#include "script/SCParameterList.h"
#include "script/ScriptPresetFiles.h"
#include "script/classScriptLibrary.h"
#include "script/scriptHelper.h"
#include "ui/ScriptCodeEdit.h"
#include "ui/ScriptCompleter.h"
#include "ui/frInputDialog.h"
#include "ui/language1.h"
#include "ui/sButton.h"
#include "ui/sEdit.h"

namespace {

// Answers the next name question with `typed` (OK), or cancels it when typed is null.
void ScriptFrameAnswerName(const char *typed, std::function<void()> then = {}) {
  // The handler is set up before the button click that opens the dialog, because the click returns
  // only after the dialog has been answered.
  whenShown<TfrmInputDialog>([typed, then](TfrmInputDialog *d) {
    // This runs while the current dialog is still open, so a nested call can set up the answer to
    // the next dialog before OK closes this one.
    if (then)
      then();
    // Only a null pointer cancels. An empty or blank string is typed as it stands and confirmed
    // with OK, which is how the blank name case is reached.
    if (typed) {
      d->edValueText->setText(QString::fromUtf8(typed));
      QTest::mouseClick(d->btOk, Qt::LeftButton);
    } else {
      QTest::mouseClick(d->btCancel, Qt::LeftButton);
    }
  });
}

// Holds one script function, the library it draws on and the frame that edits it. The function and
// the frame are given the same library, so a change made through either can be checked in both.
class ScriptFrameTest : public ::testing::Test, public TCuesFixtureBase {
protected:
  // The order of these members matters. They are destroyed from the last to the first, so the
  // frame goes before the function it edits, and both go before the library and the show they
  // point to.
  TKindShow show;
  TScripts library{SCScriptOnUses};
  std::unique_ptr<TExtraFunction> f;
  std::unique_ptr<TfrmExtraFunctionEditorScript> fr;

  // The library is put into the context before the function is built from it. The type is set
  // afterwards, and the frame itself is made only by open(), so a test can fill the library first.
  void SetUp() override {
    TExtraFunctionContext c = show.Context();
    c.EFScripts = &library;
    f = std::make_unique<TExtraFunction>(c);
    f->SetFunctionType(tefScript);
  }
  // The fixture list given to SCUpdateFixtures lives outside this object. Handing over an empty
  // one keeps the fixtures of one test from showing up in the next.
  void TearDown() override { SCUpdateFixtures(TDevices(), nullptr); }
  TScript &addScript(const QString &name, const QString &source) {
    TScript &s = library.Add();
    s.ScriptName = name;
    s.SetSourcecode(source);
    return s;
  }
  // An empty name leaves the function's script as it is. Calling this again builds a second frame
  // for the same function before the first is destroyed, which is how a test checks that values
  // outlast the editor.
  void open(const QString &script = {}) {
    if (!script.isEmpty())
      f->FExtraFunctionScript.SetScriptName(script);
    fr = std::make_unique<TfrmExtraFunctionEditorScript>(nullptr, &show.devices, nullptr, nullptr, &library);
    fr->SetExtraFunction(f.get());
    fr->RefreshFrame(0);
  }
  QStringList libraryNames() const {
    QStringList names;
    library.PopulateScriptList(names);
    return names;
  }
  TExtraFunctionScript &part() { return f->FExtraFunctionScript; }
  // Adds "Fix 1", "Fix 2" and so on, then passes the whole list to the script side once. With a
  // count of 0 the loop is skipped, but the script side still receives the current list.
  void fixtures(int count) {
    for (int i = 0; i < count; ++i)
      show.Add(KindFixture(QStringLiteral("Fix %1").arg(i + 1), 1 + 10 * i, 4));
    SCUpdateFixtures(show.devices, nullptr);
  }
};

// Each character that is not allowed becomes one underscore, and outer blanks are trimmed while
// inner ones stay. The accented letter takes two bytes in UTF-8 but is one character once decoded,
// so "Café" gives "Caf_" with a single underscore.
TEST_F(ScriptFrameTest, NewScriptNamesKeepLettersDigitsBlanksAndParenthesesOnly) {
  struct TCase {
    const char *typed;
    QString stored;
  };
  open();
  // The cases share one library, so the scripts pile up. The check after the loop therefore sees
  // all four names in the order they were added.
  for (const TCase &c : {TCase{"Fade/up", "Fade_up"}, TCase{"Café (slow) 2", "Caf_ (slow) 2"},
                         TCase{"  spaced  ", "spaced"}, TCase{"a.b-c", "a_b_c"}}) {
    ScriptFrameAnswerName(c.typed);
    QTest::mouseClick(fr->btNewScript, Qt::LeftButton);
    // The new script becomes the function's script at once, and both lists have to move to it.
    // Each failure prints the typed name to show which case broke.
    EXPECT_EQ(part().ScriptName(), c.stored) << c.typed;
    EXPECT_EQ(fr->cbScript->currentText(), c.stored);
    EXPECT_EQ(fr->cbSourceCodeScript->currentText(), c.stored);
  }
  EXPECT_EQ(libraryNames(), (QStringList{"Fade_up", "Caf_ (slow) 2", "spaced", "a_b_c"}));
  // The new script has no source yet: the function cannot run it.
  EXPECT_FALSE(part().CanRun());
}

// Names are compared without regard to case, so "LEVEL" clashes with "Level". One click leads to
// three dialogs in a row, and the counter proves that each of them was shown.
TEST_F(ScriptFrameTest, ACaseOnlyDuplicateOrBlankNameIsAskedAgainAndCancelChangesNothing) {
  addScript(QStringLiteral("Level"), QStringLiteral("procedure OnExecute; begin end;"));
  open(QStringLiteral("Level"));
  // Must exist before the click, because the refusal message is raised while the click is still
  // being handled.
  TScopedMessageCapture messages;
  int asked = 0;
  // "LEVEL": refused with the message and asked again; blanks only: asked again; then Cancel.
  ScriptFrameAnswerName("LEVEL", [&] {
    ++asked;
    // Set up from inside the first dialog, so the answer is waiting when the question is asked
    // again. The cancel is nested one level deeper for the same reason.
    ScriptFrameAnswerName("   ", [&] {
      ++asked;
      ScriptFrameAnswerName(nullptr, [&] { ++asked; });
    });
  });
  QTest::mouseClick(fr->btNewScript, Qt::LeftButton);
  EXPECT_EQ(asked, 3);
  // Exactly one error is expected although two names were refused: the blank name is asked again
  // without a message.
  EXPECT_EQ(messages.errors, QStringList{lScriptGENnameInUse});
  EXPECT_EQ(libraryNames(), QStringList{"Level"});
  EXPECT_EQ(part().ScriptName(), QStringLiteral("Level"));
}

// B is the function's script and the last in the library. Removing it must move the function to A,
// and removing A must clear the name rather than leave one that no longer exists.
TEST_F(ScriptFrameTest, RemovingLeavesTheFunctionOnTheFirstRemainingScriptOrNone) {
  for (const char *name : {"A", "B"})
    addScript(QString::fromLatin1(name), QStringLiteral("procedure OnExecute; begin end;"));
  open(QStringLiteral("B"));
  ASSERT_EQ(fr->cbSourceCodeScript->currentText(), QStringLiteral("B"));
  QTest::mouseClick(fr->btDeleteScript, Qt::LeftButton);
  EXPECT_EQ(libraryNames(), QStringList{"A"});
  EXPECT_EQ(part().ScriptName(), QStringLiteral("A"));
  EXPECT_EQ(fr->cbScript->currentText(), QStringLiteral("A"));
  QTest::mouseClick(fr->btDeleteScript, Qt::LeftButton);
  EXPECT_TRUE(libraryNames().isEmpty());
  EXPECT_TRUE(part().ScriptName().isEmpty());
  // An index of -1 is how a combo box reports that nothing is chosen.
  EXPECT_EQ(fr->cbScript->currentIndex(), -1);
  // Nothing left to remove or compile: the buttons say so.
  EXPECT_FALSE(fr->btDeleteScript->isEnabled());
  EXPECT_FALSE(fr->btCompile->isEnabled());
}

// The two script lists mirror each other, so the choice is made once on each page. The controls
// must follow both times: one spin box for Knob, none for Plain.
TEST_F(ScriptFrameTest, ChoosingOnTheCodePageSetsTheFunctionsScriptAndItsControls) {
  addScript(QStringLiteral("Plain"), QStringLiteral("procedure OnExecute; begin end;"));
  addScript(QStringLiteral("Knob"), QStringLiteral("procedure OnRegister; begin RegisterUIValue(4, 'Level', 0, 0, 255) end;\n"
                                                   "procedure OnExecute; begin end;"));
  open(QStringLiteral("Plain"));
  // A script that registers nothing: the script list alone.
  EXPECT_EQ(fr->MadeControlCount(), 0);
  fr->cbSourceCodeScript->setCurrentIndex(1);
  EXPECT_EQ(part().ScriptName(), QStringLiteral("Knob"));
  EXPECT_EQ(fr->cbScript->currentText(), QStringLiteral("Knob"));
  EXPECT_EQ(fr->code->toPlainText(), library.GetByName(QStringLiteral("Knob"))->Sourcecode());
  // Controls are looked up by their position in the order of registration, counted from 0, and not
  // by the id the script gave. This one has id 4 but position 0.
  auto *box = qobject_cast<QSpinBox *>(fr->ParameterControl(0));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->maximum(), 255);
  // And back on the parameters page.
  fr->cbScript->setCurrentIndex(0);
  EXPECT_EQ(part().ScriptName(), QStringLiteral("Plain"));
  EXPECT_EQ(fr->cbSourceCodeScript->currentText(), QStringLiteral("Plain"));
  EXPECT_EQ(fr->ParameterControl(0), nullptr);
}

// The compile button has two separate jobs: it compiles only when the text has changed, but it
// makes a stopped function runnable again in either case. The compile count tells the two apart.
TEST_F(ScriptFrameTest, AnUnchangedCompileDoesNotCompileButRebuildsAStoppedRuntime) {
  TScript &s = addScript(QStringLiteral("Loop"), QStringLiteral("procedure OnExecute;\nbegin\n  while true do;\nend;"));
  TProcessOutput buffer;
  part().SetBuffer(&buffer);
  open(QStringLiteral("Loop"));
  bool finished = false;
  // The loop in the script never ends, so its execution is broken off by the time budget. That
  // leaves a stop reason behind, without which the rest of the test would prove nothing.
  for (int i = 0; i < 3; ++i)
    part().Execute(255, false, finished);
  ASSERT_FALSE(part().StopReason().isEmpty());
  // The script stopped during Execute, which was called past the frame, so the frame is refreshed
  // before its message list is read.
  fr->RefreshFrame(0);
  // The reason shows in the message list, with its line for a double-click.
  ASSERT_FALSE(fr->lstErrors->isHidden());
  EXPECT_EQ(fr->lstErrors->item(0)->text(), QStringLiteral("stopped: time budget exceeded in ONEXECUTE, line 3"));
  EXPECT_EQ(fr->lstErrors->item(0)->data(Qt::UserRole).toInt(), 3);

  const int compiles = s.CompileCount();
  QTest::mouseClick(fr->btCompile, Qt::LeftButton);
  // The count must stand still here while CanRun turns true again, so the runtime was rebuilt from
  // the program already compiled.
  EXPECT_EQ(s.CompileCount(), compiles);
  EXPECT_TRUE(part().CanRun());
  EXPECT_TRUE(part().StopReason().isEmpty());
  EXPECT_TRUE(fr->lstErrors->isHidden());
  // A changed text compiles.
  fr->code->setPlainText(QStringLiteral("procedure OnExecute; begin SetChannel(2, 7) end;"));
  QTest::mouseClick(fr->btCompile, Qt::LeftButton);
  EXPECT_EQ(s.CompileCount(), compiles + 1);
  part().Execute(255, false, finished);
  // The buffer is indexed by the channel number as the script writes it, without an offset:
  // SetChannel(2, 7) ends up in channels[2].
  EXPECT_EQ(buffer.channels[2], 7);
}

// Goes through the whole editor instead of the bare frame, since it is the editor's
// VerifyExtraFunction that has to collect text nobody has compiled by button.
TEST_F(ScriptFrameTest, ClosingTheEditorCompilesTheCodeLeftInTheFrame) {
  addScript(QStringLiteral("S"), QStringLiteral("procedure OnExecute; begin SetChannel(1, 1) end;"));
  TProcessOutput buffer;
  part().SetBuffer(&buffer);
  part().SetScriptName(QStringLiteral("S"));
  TExtraFunctionEditorRefs refs;
  refs.Scripts = &library;
  TfrmExtraFunctionEditor editor(nullptr, refs);
  // The function already has its script name at this point, so the frame opens with S chosen and
  // its source loaded.
  editor.Prepare(f.get(), nullptr, EF_EDITOR_ALL_BUT_MASTERS_SUBS);
  auto *frame = dynamic_cast<TfrmExtraFunctionEditorScript *>(editor.Frame(tefScript));
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(frame->cbSourceCodeScript->currentText(), QStringLiteral("S"));
  frame->code->setPlainText(QStringLiteral("procedure OnExecute; begin SetChannel(1, 2) end;"));
  editor.VerifyExtraFunction();
  EXPECT_EQ(library.GetByName(QStringLiteral("S"))->Sourcecode(), frame->code->toPlainText());
  bool finished = false;
  part().Execute(255, false, finished);
  // The old source would write 1. A 2 shows that the new text reached the running function as well
  // as the library.
  EXPECT_EQ(buffer.channels[1], 2);
}

TEST_F(ScriptFrameTest, DoubleClickingAMessageCentresItsLine) {
  QString source = QStringLiteral("procedure OnExecute;\nbegin\n");
  for (int line = 3; line <= 40; ++line)
    source += line == 14 ? QStringLiteral("  SetChannel(1, );\n") : QStringLiteral("  // line %1\n").arg(line);
  addScript(QStringLiteral("Broken"), source + QStringLiteral("end;"));
  open(QStringLiteral("Broken"));
  fr->resize(700, 400);
  fr->show();
  fr->pg->setCurrentWidget(fr->pgCode);
  // The position checks below need a window that has really been laid out, so the test stops here
  // if it never appears.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(fr.get()));
  ASSERT_GT(fr->lstErrors->count(), 0);
  const int line = fr->lstErrors->item(0)->data(Qt::UserRole).toInt();
  EXPECT_EQ(line, 14);
  QListWidgetItem *row = fr->lstErrors->item(0);
  const QPoint at = fr->lstErrors->visualItemRect(row).center();
  QTest::mouseClick(fr->lstErrors->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(fr->lstErrors->viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(fr->code->textCursor().blockNumber(), 13);
  // Centred: the line sits in the middle part of the editor's view.
  const QRect cursor = fr->code->cursorRect();
  const int middle = fr->code->viewport()->height() / 2;
  // The view scrolls by whole lines and cannot hit the exact middle, so a distance of less than
  // two cursor heights is accepted.
  EXPECT_LT(std::abs(cursor.center().y() - middle), cursor.height() * 2);
}

TEST_F(ScriptFrameTest, TheLineNumberGutterWidensWithTheLineCountAndNeverCoversTheText) {
  addScript(QStringLiteral("Long"), QStringLiteral("procedure OnExecute; begin end;"));
  open(QStringLiteral("Long"));
  fr->resize(700, 400);
  fr->show();
  fr->pg->setCurrentWidget(fr->pgCode);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(fr.get()));
  auto *editor = dynamic_cast<TScriptCodeEdit *>(fr->code);
  ASSERT_NE(editor, nullptr);
  const int narrow = editor->LineNumbers()->width();
  EXPECT_GT(narrow, 0);
  // 9999 line breaks make 10000 lines, so the last number has five digits where the short script
  // needed one.
  fr->code->setPlainText(QString(9999, u'\n'));
  // Lets pending layout and update events run before the new width is read.
  QApplication::processEvents();
  EXPECT_GT(editor->LineNumbers()->width(), narrow);
  // The text starts right of the gutter.
  EXPECT_GE(editor->viewport()->geometry().left(), editor->LineNumbers()->geometry().right());
}

// The word is typed in lower case and only in part. The list shows the full declaration, but
// accepting it replaces the typed part with the bare name, without parameters, and leaves "begin "
// untouched.
TEST_F(ScriptFrameTest, CtrlSpaceOffersTheReferenceNamesAndEnterPutsTheChosenName) {
  addScript(QStringLiteral("Typed"), QString());
  open(QStringLiteral("Typed"));
  fr->resize(700, 400);
  fr->show();
  fr->pg->setCurrentWidget(fr->pgCode);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(fr.get()));
  fr->code->setFocus();
  QTest::keyClicks(fr->code, QStringLiteral("begin setcha"));
  QTest::keyClick(fr->code, Qt::Key_Space, Qt::ControlModifier);
  ASSERT_TRUE(fr->prop->popup()->isVisible());
  EXPECT_EQ(fr->prop->currentCompletion(), QStringLiteral("SetChannel(channel: integer; value: byte);"));
  // The key goes to the popup and not to the editor, because the open popup is what handles Enter.
  QTest::keyClick(fr->prop->popup(), Qt::Key_Return);
  EXPECT_EQ(fr->code->toPlainText(), QStringLiteral("begin SetChannel"));
}

// The library does hold a script, but the function names none. That alone must lock the editor,
// and choosing a script must unlock it and bring back the normal background.
TEST_F(ScriptFrameTest, WithoutAScriptTheEditorIsGreyReadOnlyAndTheMessagesHidden) {
  addScript(QStringLiteral("A"), QStringLiteral("procedure OnExecute; begin end;"));
  open();
  EXPECT_EQ(fr->cbSourceCodeScript->currentIndex(), -1);
  EXPECT_TRUE(fr->code->isReadOnly());
  EXPECT_TRUE(fr->code->toPlainText().isEmpty());
  // The text area takes the window's own colour, compared through the palette so that the test
  // holds under any colour scheme.
  EXPECT_EQ(fr->code->palette().color(QPalette::Base), fr->palette().color(QPalette::Window));
  EXPECT_TRUE(fr->lstErrors->isHidden());
  EXPECT_FALSE(fr->btPresets->isEnabled());
  fr->cbSourceCodeScript->setCurrentIndex(0);
  EXPECT_FALSE(fr->code->isReadOnly());
  EXPECT_EQ(fr->code->palette().color(QPalette::Base), fr->palette().color(QPalette::Base));
}

TEST_F(ScriptFrameTest, FixtureBoxRowsAndSelectButtonsFollowTheFixtureCount) {
  struct TCase {
    int fixtures, rows;
    bool buttons;
  };
  for (const TCase &c : {TCase{12, 1, false}, TCase{20, 2, true}, TCase{0, 1, false}}) {
    SCOPED_TRACE(c.fixtures);
    show.devices.Clear();
    // Runs after the old fixtures are cleared and before the frame is opened, so the box is built
    // from exactly this number. For the 0 case it tells the script side that no fixtures are left.
    fixtures(c.fixtures);
    library.Clear();
    addScript(QStringLiteral("Box"), QStringLiteral("procedure OnRegister; begin RegisterUIFixtureBox(1, 'Fixtures'); "
                                                    "RegisterUIValue(2, 'After', 0, 0, 9) end; procedure OnExecute; begin end;"));
    open(QStringLiteral("Box"));
    auto *list = qobject_cast<QListWidget *>(fr->ParameterControl(0));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), c.fixtures);
    // One row gives 28 + 5 = 33 pixels. Two rows give 56 + 5 + 10 = 71, since a box with more than
    // one row gets 10 extra.
    EXPECT_EQ(list->height(), c.rows * 28 + 5 + (c.rows > 1 ? 10 : 0));
    EXPECT_EQ(fr->SelectAllButton(0) != nullptr, c.buttons);
    // The next parameter's row follows the box's rows.
    EXPECT_EQ(fr->ParameterControl(1)->y(), 5 + 28 * (2 + c.rows));
  }
}

// Fixture entries are stored by row counted from 0, group entries by number counted from 1. Both
// parameters use the same id, so values have to be kept by position, or one box would overwrite
// the other.
TEST_F(ScriptFrameTest, ListsWriteTheCheckedEntriesAscendingAndTheButtonsTickEveryEntry) {
  fixtures(20);
  // Two registrations share id 1: each keeps its own control and values.
  addScript(QStringLiteral("Lists"),
            QStringLiteral("procedure OnRegister; begin RegisterUIFixtureBox(1, 'Fixtures'); RegisterUIGroupBox(1, 'Groups') end;\n"
                           "procedure OnExecute; begin end;"));
  open(QStringLiteral("Lists"));
  auto *fixtureList = qobject_cast<QListWidget *>(fr->ParameterControl(0));
  auto *groupList = qobject_cast<QListWidget *>(fr->ParameterControl(1));
  ASSERT_TRUE(fixtureList && groupList);
  EXPECT_EQ(groupList->count(), 20);
  // Ticked out of order on purpose: 7, 2, 15 must still be stored as 2, 7, 15.
  for (int row : {7, 2, 15})
    fixtureList->item(row)->setCheckState(Qt::Checked);
  groupList->item(4)->setCheckState(Qt::Checked);
  TSCParameterList &params = part().ParameterList();
  EXPECT_EQ(params.Item(0).Value, (std::vector<int32_t>{2, 7, 15}));
  // Row 4 of the group list stands for group 5.
  EXPECT_EQ(params.Item(1).Value, (std::vector<int32_t>{5}));
  // A plus sign joins the entries of one parameter and a comma separates the parameters.
  EXPECT_EQ(part().UserParametersValues, QStringLiteral("2+7+15,5"));
  QTest::mouseClick(fr->SelectAllButton(1), Qt::LeftButton);
  EXPECT_EQ(params.Item(1).Value.size(), 20u);
  EXPECT_EQ(params.Item(1).Value.front(), 1);
  QTest::mouseClick(fr->SelectNoneButton(0), Qt::LeftButton);
  EXPECT_TRUE(params.Item(0).Value.empty());
  // Clearing the first box must leave the second one full, although they share an id.
  EXPECT_EQ(params.Item(1).Value.size(), 20u);
  // Shown again from the stored values.
  fr->RefreshFrame(0);
  EXPECT_EQ(qobject_cast<QListWidget *>(fr->ParameterControl(1))->item(19)->checkState(), Qt::Checked);
}

// Position 0 is the heading, which has no control but still takes a place. The positions of the
// other controls therefore match their ids here.
TEST_F(ScriptFrameTest, ControlsShowDefaultsAndStoredValuesAndWriteEachChange) {
  addScript(QStringLiteral("Kinds"),
            QStringLiteral("procedure OnRegister; begin\n"
                           "  RegisterUIText('Heading');\n"
                           "  RegisterUICheckBox(1, 'On', 1);\n"
                           "  RegisterUIComboBox(2, 'Mode', 1, 'Slow,Fast,Wild');\n"
                           "  RegisterUIValue(3, 'Level', 0, 10, 200);\n"
                           "  RegisterUIColorBox(4, 'Colour');\n"
                           "  RegisterUIValue(5, 'A caption far wider than the label column', 0, 0, 9);\n"
                           "end;\nprocedure OnExecute; begin end;"));
  open(QStringLiteral("Kinds"));
  auto *check = qobject_cast<QCheckBox *>(fr->ParameterControl(1));
  auto *combo = qobject_cast<QComboBox *>(fr->ParameterControl(2));
  auto *value = qobject_cast<QSpinBox *>(fr->ParameterControl(3));
  auto *colour = qobject_cast<QListWidget *>(fr->ParameterControl(4));
  ASSERT_TRUE(check && combo && value && colour);
  EXPECT_EQ(fr->ParameterControl(0), nullptr);
  EXPECT_TRUE(check->isChecked());
  EXPECT_EQ(combo->currentText(), QStringLiteral("Fast"));
  // The last two arguments of RegisterUIValue are the limits, here 10 and 200.
  EXPECT_EQ(value->minimum(), 10);
  EXPECT_EQ(value->maximum(), 200);
  EXPECT_EQ(colour->count(), 36);
  EXPECT_EQ(colour->currentRow(), 0);
  // Showing writes nothing.
  EXPECT_TRUE(part().UserParametersValues.isEmpty());
  // No caption is cut: a long one moves the controls right instead.
  for (const QLabel *l : fr->sbContents->findChildren<QLabel *>())
    EXPECT_GE(l->width(), l->sizeHint().width()) << l->text().toStdString();
  EXPECT_GT(fr->ParameterControl(5)->x(), 100);
  // The long caption belongs to parameter 5 alone, yet parameter 3 moves with it, because the
  // controls keep one common left edge.
  EXPECT_EQ(fr->ParameterControl(5)->x(), fr->ParameterControl(3)->x());

  check->setChecked(false);
  combo->setCurrentIndex(2);
  value->setValue(150);
  colour->setCurrentRow(30);
  // One place per parameter, in order: empty for the heading, then 0, 2, 150 and 30, and empty
  // again for parameter 5, which was never changed. A default is not written just because it is
  // shown.
  EXPECT_EQ(part().UserParametersValues, QStringLiteral(",0,2,150,30,"));
  EXPECT_EQ(part().ParameterList().GetValueById(3), 150);
  // The stored values come back when the editor opens again.
  open(QStringLiteral("Kinds"));
  // This is a new frame on the same function, so the values can only have come from what the
  // function stored.
  EXPECT_FALSE(qobject_cast<QCheckBox *>(fr->ParameterControl(1))->isChecked());
  EXPECT_EQ(qobject_cast<QComboBox *>(fr->ParameterControl(2))->currentIndex(), 2);
  EXPECT_EQ(qobject_cast<QSpinBox *>(fr->ParameterControl(3))->value(), 150);
  EXPECT_EQ(qobject_cast<QListWidget *>(fr->ParameterControl(4))->currentRow(), 30);
}

// The spin box is changed between cycles with no compile and no refresh, and the next Execute must
// already use the new number.
TEST_F(ScriptFrameTest, ValueChangesReachTheRunningScriptAtItsNextCycle) {
  addScript(QStringLiteral("Level"), QStringLiteral("procedure OnRegister; begin RegisterUIValue(1, 'Level', 0, 0, 255) end;\n"
                                                    "procedure OnExecute; begin SetChannel(1, GetUIValue(1)) end;"));
  TProcessOutput buffer;
  part().SetBuffer(&buffer);
  open(QStringLiteral("Level"));
  bool finished = false;
  part().Execute(255, false, finished);
  EXPECT_EQ(buffer.channels[1], 0);
  auto *value = qobject_cast<QSpinBox *>(fr->ParameterControl(0));
  ASSERT_NE(value, nullptr);
  // The levels go up and then down, so a value that only ever rises or sticks at the first change
  // would be noticed.
  for (int level : {99, 150, 3}) {
    value->setValue(level);
    part().Execute(255, false, finished);
    EXPECT_EQ(buffer.channels[1], level);
  }
  EXPECT_FALSE(finished);
}

TEST_F(ScriptFrameTest, PresetsLoadReadableTextAndIgnoreBinaryHugeAndMissingFiles) {
  addScript(QStringLiteral("Target"), QStringLiteral("procedure OnExecute; begin end;"));
  open(QStringLiteral("Target"));
  QTemporaryDir dir;
  // Returns the full path. The file is closed when the helper ends, so its bytes are on disk
  // before the frame reads them.
  const auto write = [&dir](const char *name, const QByteArray &bytes) {
    QFile file(dir.filePath(QString::fromLatin1(name)));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
  };
  struct TCase {
    QString path;
    bool loads;
  };
  const QByteArray good = "procedure OnExecute; begin SetChannel(5, 55) end;";
  // The single byte \xe9 is not valid UTF-8. Such a file must still load, as it is readable text
  // in Latin-1.
  const QByteArray latin = "// Caf\xe9\nprocedure OnExecute; begin end;";
  // The length of 10 is given because the text has a zero byte in the middle, where a plain C
  // string would end. The second file is 1048577 bytes, one more than 1 MiB.
  for (const TCase &c : {TCase{write("binary.korvscript", QByteArray("proc\0edure", 10)), false},
                         TCase{write("huge.korvscript", QByteArray((1 << 20) + 1, 'x')), false},
                         TCase{dir.filePath(QStringLiteral("missing.korvscript")), false},
                         TCase{write("latin.korvscript", latin), true}, TCase{write("good.korvscript", good), true}}) {
    // Taken anew for each file, so a refused file is compared with whatever was loaded before it.
    // The good file comes last because the checks after the loop look for its text.
    const QString before = fr->code->toPlainText();
    fr->LoadPresetFile(c.path);
    if (c.loads)
      EXPECT_NE(fr->code->toPlainText(), before) << c.path.toStdString();
    else
      EXPECT_EQ(fr->code->toPlainText(), before) << c.path.toStdString();
  }
  // The last one was compiled into the library and the function's runtime.
  EXPECT_EQ(library.GetByName(QStringLiteral("Target"))->Sourcecode(), QString::fromLatin1(good));
  EXPECT_TRUE(part().CanRun());
}

TEST_F(ScriptFrameTest, TheProgramsExampleScriptsCompile) {
  const QString folder = QStringLiteral(VELTRANO_TEST_DATA "/../../data/scriptdmx");
  const QStringList names = ScriptPresetNames(folder);
  // Without this, a wrong or empty folder would let the loop run zero times and the test would
  // pass.
  ASSERT_GE(names.size(), 2);
  for (const QString &name : names) {
    const QString path = ScriptPresetPath(folder, name);
    TScript &s = library.Add();
    s.ScriptName = path;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    s.SetSourcecode(QString::fromUtf8(file.readAll()));
    // Setting the source compiles it, so the result can be read at once. The error list is tested
    // for being empty before its first entry is used in the message.
    EXPECT_TRUE(s.CanRun) << path.toStdString() << ": "
                          << (s.CompileErrors.empty() ? std::string() : s.CompileErrors.front().Text.toStdString());
  }
}

TEST_F(ScriptFrameTest, TheReferenceListsEveryDeclarationThenTheConstants) {
  open();
  const QStringList lines = fr->reference->toPlainText().split(QLatin1Char('\n'));
  const size_t procedures = SCProcedures().size();
  // Five lines that are neither a declaration nor a constant stand between the two lists; the
  // dashed rule checked below is the third of them.
  ASSERT_EQ(lines.size(), static_cast<qsizetype>(procedures + 5 + SCConst().size()));
  EXPECT_EQ(lines[0], QString::fromLatin1(SCProcedures().front().Declaration));
  EXPECT_EQ(lines[static_cast<qsizetype>(procedures) + 2], QString(74, u'-'));
  // The last constant is also the last line, so the text must not end with a line break.
  EXPECT_EQ(lines.back(), QStringLiteral("%1=%2").arg(QLatin1String(SCConst().back().Name)).arg(SCConst().back().Value));
  EXPECT_TRUE(lines.contains(QStringLiteral("CT_PAN=1")));
}

// The script registers 1 + 1200 = 1201 parameters, more than are kept, while the fixture box must
// list all 1100 fixtures. The limit applies to parameters, not to the entries in a box.
TEST_F(ScriptFrameTest, AThousandParametersAndAThousandFixturesBuildEveryRow) {
  fixtures(1100);
  addScript(QStringLiteral("Many"),
            QStringLiteral("procedure OnRegister; var i: integer; begin RegisterUIFixtureBox(0, 'All');\n"
                           "  for i := 1 to 1200 do RegisterUIValue(i, 'V', 0, 0, 9) end;\nprocedure OnExecute; begin end;"));
  open(QStringLiteral("Many"));
  // The kind keeps the first thousand registrations; each has its row.
  EXPECT_EQ(part().ParameterList().Count(), SC_MAX_PARAMETERS);
  EXPECT_EQ(qobject_cast<QListWidget *>(fr->ParameterControl(0))->count(), 1100);
  EXPECT_NE(fr->ParameterControl(SC_MAX_PARAMETERS - 1), nullptr);
  // Counts 28 pixels for each kept parameter plus 160 further rows, so the content is tall enough
  // to scroll to the last control.
  EXPECT_GE(fr->sbContents->height(), 28 * (SC_MAX_PARAMETERS + 160));
}

}  // namespace
