// The cues window: the external command table, key captions and binding marks, the cell menu's
// enabling, the Menu button's order, drops, pages and the options dialog.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include "cues/CuesTestUtil.h"
#include "bindings/frCues.h"
#include "extrafunctions/frCuesOptions.h"
#include "ui/classButtonContainer.h"
#include "platform/MessageHooks.h"
#include "ui/frInputDialog.h"
#include "ui/sButton.h"
#include "ui/sEdit.h"

namespace {

// Drives a cues window built on the controller and binding lists of TCuesFixtureBase, without the
// main program. Tests send it codes or clicks, call cycle() to let the controller work through
// presses and releases, and read the result from the controller's execution list.
class CuesTest : public ::testing::Test, public TCuesFixtureBase {
protected:
  CuesTest() {
    TCuesWindowRefs refs;
    refs.Controller = controller.get();
    refs.MIDIActionsList1 = &midi1;
    refs.MIDIActionsList2 = &midi2;
    refs.DMXActionsList = &dmx;
    // The clipboard is a global shared by the cue windows, so it is emptied here and again in the
    // destructor to keep tests apart.
    copyPasteExtraFunction.clear();
    window = std::make_unique<TfrmCues>(nullptr, std::move(refs));
    // Each of the 16 cells gets manual values of its own, from {1, 10} in cell 0 to {1, 25} in
    // cell 15. A test that needs an empty cell sets it to tefOff itself.
    for (int i = 0; i < 16; ++i)
      MakeManualValues(*cell(i), {{1, 10 + i}});
  }
  ~CuesTest() override { copyPasteExtraFunction.clear(); }
  TExtraFunction *cell(int i, int page = 0) { return controller->GetExtraFunction(page, i); }
  // Asks the controller and not the window, so the answer does not depend on a repaint.
  bool running(int i, int page = 0) { return controller->InExecutionList(cell(i, page)); }
  // `total` is the number of pages wanted, not the number to add: with one page present,
  // addPages(2) adds just "P2". The window is refreshed by hand because the pages are added
  // directly at the controller.
  void addPages(int total) {
    for (int p = controller->GetPageCount(); p < total; ++p)
      controller->PageAdd(QStringLiteral("P%1").arg(p + 1), false);
    window->RefreshAll();
  }
  std::unique_ptr<TfrmCues> window;
};

TEST_F(CuesTest, CellCodesReachTheCellsOfTheSelectedPageOnly) {
  // Cells count from 0, so on a 4 x 4 page 15 is the last one and 16 the first beyond it.
  window->externalCommand(u"CB15", 255, 99);
  EXPECT_TRUE(running(15));
  window->externalCommand(u"CB16", 255, 99);  // beyond the 4 x 4 page
  EXPECT_EQ(controller->ExecutionListSnapshot().size(), 1u);
  // Malformed codes, also from the command port, are ignored; nothing changes, nothing throws.
  for (const char16_t *code : {u"CBx1", u"CB-1", u"CB1", u"CB123", u"CP99", u"CPx", u"C", u"U", u"UB9"})
    for (int value : {0, 127, 255})
      for (int kind : {0, 1, 3, 99})
        window->externalCommand(QStringView(code), value, kind);
  // The loops send 9 codes with 3 values and 4 kinds, 108 calls in all. Cell 15 must still be the
  // single running cue after them.
  EXPECT_EQ(controller->ExecutionListSnapshot().size(), 1u);
  EXPECT_EQ(window->GetSelectedPageIndex(), 0);
}

// Kind 1 is sent as note-on and kind 0 as note-off. The cell is active while pressed, so it must
// run between the two and stop after the second.
TEST_F(CuesTest, NoteOnAndNoteOffPairsPressAndReleaseOnce) {
  cell(3)->SetActiveWhilePressed(true);
  window->externalCommand(u"CB03", 200, 1);  // a note-on below full velocity does nothing
  EXPECT_FALSE(running(3));
  window->externalCommand(u"CB03", 255, 1);
  EXPECT_TRUE(running(3));
  EXPECT_TRUE(cell(3)->FLastMidiState);
  cycle();
  // Counted after the first press has been worked through, so a repeated note-on that pressed the
  // cell again would raise it.
  const int changes = cell(3)->FStateChangeCount;
  window->externalCommand(u"CB03", 255, 1);  // a second note-on without note-off
  EXPECT_EQ(cell(3)->FStateChangeCount, changes);
  window->externalCommand(u"CB03", 0, 0);
  EXPECT_FALSE(cell(3)->FLastMidiState);
  // The release is not complete at once; the cue leaves the execution list as the controller
  // cycles.
  cycle();
  cycle();
  EXPECT_FALSE(running(3));
}

// For kind 3 the value acts as a level with its threshold at 127: 126 does nothing, 127 presses,
// and a fall to 100 releases. Kind 99 has no release, so a second command stops the cue.
TEST_F(CuesTest, DmxInputPressesFrom127AndQueuedActionsToggle) {
  cell(3)->SetActiveWhilePressed(true);
  window->externalCommand(u"CB03", 126, 3);
  EXPECT_FALSE(running(3));
  window->externalCommand(u"CB03", 127, 3);
  EXPECT_TRUE(running(3));
  cycle();
  window->externalCommand(u"CB03", 100, 3);
  cycle();
  cycle();
  EXPECT_FALSE(running(3));

  window->externalCommand(u"CB05", 255, 99);
  EXPECT_TRUE(running(5));
  cycle();
  window->externalCommand(u"CB05", 255, 99);
  cycle();
  cycle();
  EXPECT_FALSE(running(5));
}

TEST_F(CuesTest, PageAndCellSelectorsStayWithinTheirLimits) {
  // With one page, MC01 values 0..6 select it and 7 or more point beyond it.
  window->externalCommand(u"MC01", 6, 0);
  EXPECT_EQ(window->GetSelectedPageIndex(), 0);
  addPages(2);
  window->externalCommand(u"MC01", 7, 0);
  // 7 is the first value that belongs to the second page, and the window's selection and the
  // controller's active page must move together.
  EXPECT_EQ(window->GetSelectedPageIndex(), 1);
  EXPECT_EQ(controller->ActivePage(), 1);
  window->externalCommand(u"MC01", 0, 0);
  EXPECT_EQ(window->GetSelectedPageIndex(), 0);
  // 203 is the highest value that still selects a cell, number 15. 204 would be cell 16, which a 4
  // x 4 page does not have, so nothing starts.
  window->externalCommand(u"MC02", 204, 0);
  EXPECT_TRUE(controller->ExecutionListSnapshot().empty());
  window->externalCommand(u"MC02", 203, 0);
  EXPECT_TRUE(running(15));
}

TEST_F(CuesTest, PageCodesActOnlyAtFullValueAndOnlyWhereAPageExists) {
  // Ten pages make CP09 the last valid page code, which lets the test try both ends of the row.
  addPages(10);
  window->externalCommand(u"CP09", 255, 99);
  EXPECT_EQ(window->GetSelectedPageIndex(), 9);
  EXPECT_EQ(controller->ActivePage(), 9);
  window->externalCommand(u"UB99", 255, 0);  // the last page has no next
  EXPECT_EQ(window->GetSelectedPageIndex(), 9);
  // One step below full value must be ignored; the same code at 255 then moves from page 9 to page
  // 8.
  window->externalCommand(u"UB98", 254, 0);
  EXPECT_EQ(window->GetSelectedPageIndex(), 9);
  window->externalCommand(u"UB98", 255, 0);
  EXPECT_EQ(window->GetSelectedPageIndex(), 8);
  window->externalCommand(u"CP00", 255, 1);
  window->externalCommand(u"UB98", 255, 0);  // the first page has no previous
  EXPECT_EQ(window->GetSelectedPageIndex(), 0);

  window->externalCommand(u"CB01", 255, 99);
  cycle();
  // Neither code is at full value, so the cue on cell 1 keeps running. UB97 at 255 then releases
  // it.
  window->externalCommand(u"UB96", 128, 0);
  window->externalCommand(u"UB97", 0, 0);
  EXPECT_TRUE(running(1));
  window->externalCommand(u"UB97", 255, 0);
  cycle();
  cycle();
  EXPECT_FALSE(running(1));
}

TEST_F(CuesTest, KeyCaptionsCarryTheBindingMarksOfTheSelectedPage) {
  // The first two arguments are page and cell. Page 0, cell 5 is bound in the DMX list and in the
  // second MIDI list; page 1, cell 6 in the first MIDI list.
  dmx.ActionMIDIDMXList().EditAction(0, 5, false, amdExtraFunctionCueDMX, 12, 0, 0, false);
  midi2.ActionMIDIDMXList().EditAction(0, 5, false, amdExtraFunctionCueMIDI, 0x90, 60, 0, false);
  midi1.ActionMIDIDMXList().EditAction(1, 6, false, amdExtraFunctionCueMIDI, 0x90, 61, 0, false);
  midi1.EditActionCode(QStringLiteral("CB07"), 0x90, 62, 0, 0, false, false);  // action codes give no mark
  addPages(2);
  window->RefreshCaptions();
  for (int k = 0; k < 16; ++k) {
    // Cell 5 shows both marks in one bracket, D before M. Cell 7 stays plain although it has an
    // action code, and so does cell 6, whose binding is on the other page.
    const QString expected = k == 5 ? QStringLiteral("5[DM]") : QString::number(k);
    EXPECT_EQ(window->wButtonContainer->GetButtons(k % 4, k / 4)->FKeyCaption, expected);
  }
  // Changing the page must rebuild the captions without a call to RefreshCaptions: cell 6, at
  // column 2 and row 1, gains its mark and cell 5 loses its own.
  window->externalCommand(u"CP01", 255, 99);
  EXPECT_EQ(window->wButtonContainer->GetButtons(2, 1)->FKeyCaption, QStringLiteral("6[M]"));
  EXPECT_EQ(window->wButtonContainer->GetButtons(1, 1)->FKeyCaption, QStringLiteral("5"));
}

TEST_F(CuesTest, CopyAndPasteAreEnabledByTheCellAndTheSharedClipboard) {
  cell(2)->SetFunctionType(tefOff);
  window->PopupCellMenu(2);
  EXPECT_FALSE(window->mnuCopy->isEnabled());
  // Paste is off because the constructor emptied the clipboard, Copy because the cell itself is
  // empty.
  EXPECT_FALSE(window->mnuPaste->isEnabled());
  EXPECT_EQ(window->lastAction, QStringLiteral("CB02"));
  window->popUpExtraFunction->hide();
  // Something copied in any window enables Paste here.
  copyPasteExtraFunction = cell(1)->getXMLAsString();
  window->PopupCellMenu(1);
  EXPECT_TRUE(window->mnuCopy->isEnabled());
  EXPECT_TRUE(window->mnuPaste->isEnabled());
  window->popUpExtraFunction->hide();
  // The menu items act on the cell with this number. It is set by hand, since the menu was last
  // opened on cell 1 and the paste is meant for the empty cell 2.
  window->FExtraFunctionPopupId = 2;
  window->mnuPaste->trigger();
  EXPECT_EQ(cell(2)->FFunctionType, tefManualValues);
  // The popup number is still 2, so this clears the cell that was just filled.
  window->mnuClearExtraFunction1->trigger();
  EXPECT_EQ(cell(2)->FFunctionType, tefOff);
}

// A single press does three things: it opens the menu, lets the Menu button spring back and runs
// the cell. The checks come before the release, so they rest on the press alone.
TEST_F(CuesTest, WithTheMenuButtonDownALeftClickOpensTheMenuThenPresses) {
  window->show();
  window->btMenu->setChecked(true);
  const QPoint centre = window->wButtonContainer->mapFromGlobal(window->wButtonContainer->GetScreenCenterPosition(1, 0));
  QTest::mousePress(window->wButtonContainer, Qt::LeftButton, {}, centre);
  EXPECT_TRUE(window->popUpExtraFunction->isVisible());
  EXPECT_FALSE(window->btMenu->isChecked());
  EXPECT_TRUE(running(1));
  window->popUpExtraFunction->hide();
  QTest::mouseRelease(window->wButtonContainer, Qt::LeftButton, {}, centre);
}

TEST_F(CuesTest, TheRunningStateRepaintsOnlyWhenACellChanged) {
  window->show();
  EXPECT_FALSE(window->RefreshButtonsStatus());
  // Activated at the controller, behind the window's back, so only the next refresh can notice it.
  // Cell 4 is column 0, row 1.
  controller->Activate(0, 4);
  EXPECT_TRUE(window->RefreshButtonsStatus());
  EXPECT_TRUE(window->wButtonContainer->GetButtons(0, 1)->FSelected);
  // Nothing has changed since the last call, so a second refresh reports no work.
  EXPECT_FALSE(window->RefreshButtonsStatus());
  // The refresh timer belongs to the visible window: it runs while the window is shown and stops
  // when it is hidden.
  EXPECT_TRUE(window->tmrRefresh->isActive());
  window->hide();
  EXPECT_FALSE(window->tmrRefresh->isActive());
}

TEST_F(CuesTest, PageNamesAreCleanedAndBadNamesRefused) {
  // Collects the error messages in a list so that the test can read their texts.
  TScopedMessageCapture capture;
  const QStringList &errors = capture.errors;
  // The handler is registered before btAddPageClick, which opens the dialog, and it keeps its own
  // copy of the name.
  const auto addPage = [this](const QString &name) {
    whenShown<TfrmInputDialog>([name](TfrmInputDialog *d) {
      d->edValueText->setText(name);
      d->btOk->click();
    });
    window->btAddPageClick();
  };
  addPage(QStringLiteral("Act 1/Intro (b)"));
  EXPECT_EQ(controller->PageGetName(1), QStringLiteral("Act 1_Intro (b)"));
  addPage(QString());
  // The typed name differs from the stored "Act 1_Intro (b)" and is refused all the same, so the
  // comparison is made with the cleaned name.
  addPage(QStringLiteral("Act 1/Intro (b)"));
  addPage(QStringLiteral("<b>bold</b>"));
  addPage(QString(10000, QLatin1Char('x')));
  // Fatal, because the next lines index the list. The empty and the repeated name give the two
  // errors; the other three names are accepted, which with the first page makes 4.
  ASSERT_EQ(errors.size(), 2);
  EXPECT_EQ(errors[0], QStringLiteral("Invalid name. Try again."));
  EXPECT_EQ(errors[1], QStringLiteral("Name in use, try again."));
  EXPECT_EQ(controller->PageGetName(2), QStringLiteral("_b_bold__b_"));
  EXPECT_EQ(controller->GetPageCount(), 4);
}

TEST_F(CuesTest, TheOptionsDialogReportsItsChoiceAndTheCloseBoxAppliesNothing) {
  struct Case {
    std::function<void(TfrmCuesOptions *)> act;
    int cols, rows, pages;
  };
  // The cases build on one another, as the controller is not reset between them. The close box
  // case must therefore still find the 5 x 3 of the first case, and the reset keeps the 10 columns
  // set just before it.
  const Case cases[] = {
      {[](TfrmCuesOptions *d) {
         d->edColCount->setValue(5);
         d->edRowCount->setValue(3);
         QTest::keyClick(d, Qt::Key_Escape);  // Escape applies the sizes like OK
       },
       5, 3, 2},
      {[](TfrmCuesOptions *d) {
         d->edColCount->setValue(2);
         d->close();  // the close box: nothing
       },
       5, 3, 2},
      {[](TfrmCuesOptions *d) {
         d->edColCount->setValue(12);  // the box keeps to 2..10
         d->btOk->click();
       },
       10, 3, 2},
      {[](TfrmCuesOptions *d) { d->btReset->click(); }, 10, 3, 1},  // one empty page, the size kept
  };
  // Two pages are needed so that the reset to one page in the last case can be seen.
  addPages(2);
  for (const Case &c : cases) {
    whenShown<TfrmCuesOptions>(c.act);
    window->btOptionsClick();
    EXPECT_EQ(controller->ColCount(), c.cols);
    EXPECT_EQ(controller->RowCount(), c.rows);
    EXPECT_EQ(controller->GetPageCount(), c.pages);
    EXPECT_EQ(window->wButtonContainer->Cols(), c.cols);
  }
}

TEST_F(CuesTest, LedPresetsFillOnlyTheEmptyCellsInOrderAndLoadTheirOwnPreset) {
  cell(1)->SetFunctionType(tefOff);
  cell(3)->SetFunctionType(tefOff);
  cell(5)->SetFunctionType(tefOff);  // more empty cells than presets: the last stays empty
  // Two names for three empty cells: "Rainbow" goes to cell 1 and "Fire" to cell 3, passing over
  // cell 2, which keeps its manual values.
  ledPanel.Names = {"Rainbow", "Fire"};
  whenShown<TfrmCuesOptions>([](TfrmCuesOptions *d) { d->btSuperLEDFunctions->click(); });
  window->btOptionsClick();
  const struct {
    int cell;
    QString name;
  } filled[] = {{1, "Rainbow"}, {3, "Fire"}};
  for (const auto &f : filled) {
    SCOPED_TRACE(f.cell);
    EXPECT_EQ(cell(f.cell)->FFunctionType, tefSuperLED);
    EXPECT_EQ(cell(f.cell)->FName, f.name);
    EXPECT_EQ(cell(f.cell)->FExtraFunctionSuperLED.FunctionId(), 2);  // load the named preset
    EXPECT_EQ(cell(f.cell)->FExtraFunctionSuperLED.PresetName(), f.name);
  }
  EXPECT_EQ(cell(2)->FFunctionType, tefManualValues);
  EXPECT_EQ(cell(5)->FFunctionType, tefOff);
  // Pressing the second one asks the panel for its own preset, not for the next one.
  window->externalCommand(u"CB03", 255, 99);
  cycle();
  EXPECT_EQ(ledPanel.Requests, QStringList{"Fire"});
}

TEST_F(CuesTest, ShowGridsOfAnySizeAreShownAsHeld) {
  // Covers a grid without cells, one far larger than the usual 4 x 4 page and the smallest real
  // one, each loaded into the same controller and window.
  for (auto [cols, rows] : {std::pair(0, 0), std::pair(50, 50), std::pair(1, 1)}) {
    pugi::xml_document doc;
    const QString xml = QStringLiteral("<extraFunctionsCues columnCount=\"%1\" rowCount=\"%2\"><pages><page "
                                       "name=\"P\" onlyOne=\"false\"/></pages></extraFunctionsCues>")
                            .arg(cols)
                            .arg(rows);
    ASSERT_TRUE(doc.load_string(xml.toUtf8().constData()));
    controller->Define(doc.first_child());
    window->RefreshAll();
    window->RefreshButtonsStatus();
    // These codes aim at cells that may not exist in the grid at hand; the calls must come through
    // without harm at each size.
    window->externalCommand(u"CB99", 255, 99);
    window->externalCommand(u"MC02", 255, 0);
    window->externalCommand(u"CP00", 255, 99);
    // The window is compared with what the controller holds and not with the numbers in the XML.
    // It never goes below one column and one row, even where the controller holds 0.
    EXPECT_EQ(window->wButtonContainer->Cols(), std::max(1, controller->ColCount()));
    EXPECT_EQ(window->wButtonContainer->Rows(), std::max(1, controller->RowCount()));
  }
}

}  // namespace
