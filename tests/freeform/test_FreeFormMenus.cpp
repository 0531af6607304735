// The context menus of free-form panels and their editing commands: captions, adding, removing
// (with bindings and rules), duplicating into this and another panel, copy and paste through
// the program's extra-function clipboard, page-button targets, the learn, feedback and key
// dialogs, drops of scenes and of the wizard function, and foreign data refused.
#include <gtest/gtest.h>
#include "FreeFormTestUtil.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "bindings/classAction.h"
#include "bindings/frInputMidiFeedbackLearn.h"
#include "bindings/frInputMidiLearn.h"
#include "common/ModalDialogs.h"
#include "engine/classSubDimmers.h"
#include "freeform/classFreeFormButton.h"
#include "freeform/classFreeFormFader.h"
#include "freeform/classFreeFormKeyboard.h"
#include "freeform/classFreeFormLabel.h"
#include "freeform/frFreeForm.h"
#include "freeform/frFreeFormMenus.h"
#include "ui/classButtonContainer.h"
#include "model/DMXPublic.h"
#include "ui/frFreeFormLabelProperties.h"
#include "ui/frInputDialog.h"
#include "ui/frInputDialogInteger.h"
#include "ui/language.h"
#include "ui/sSpinEdit.h"

#include <memory>

namespace {

// The tag identifies the control for bindings and rules, while the slot selects its function on a
// page. They are separate arguments because two controls may have different tags and still be
// pointed at chosen slots.
QString MenuButtonEF(int tag, int slot) {
  return QStringLiteral("<control left=\"10\" top=\"10\" width=\"50\" height=\"50\" tag=\"%1\" MIDIFeedbackData=\"0\" "
                        "MIDIFeedbackData1=\"0\" MIDIFeedbackData2Off=\"0\" MIDIFeedbackData2On=\"0\" "
                        "MIDIFeedbackColorTable=\"0\" class=\"TFreeFormButtonEF\" extraFunctionIndex=\"%2\" "
                        "executePage0=\"false\"/>")
      .arg(tag)
      .arg(slot);
}

// The target is a page index counted from 0, so 2 means the third page. Negative values stand for
// special targets such as the last page or paging down.
QString MenuPageButton(int tag, int target) {
  return QStringLiteral("<control left=\"70\" top=\"10\" width=\"50\" height=\"50\" tag=\"%1\" MIDIFeedbackData=\"0\" "
                        "MIDIFeedbackData1=\"0\" MIDIFeedbackData2Off=\"0\" MIDIFeedbackData2On=\"0\" "
                        "MIDIFeedbackColorTable=\"0\" class=\"TFreeFormButtonPage\" image=\"\" imageOff=\"\" "
                        "caption=\"Go\" color=\"255\" gotoPage=\"%2\"/>")
      .arg(tag)
      .arg(target);
}

// A panel element: `pages` pages of one slot each holding `functions` in page order.
QString PanelXml(const QString &name, int pages, const QString &functions, const QString &controls) {
  // Page names count from 1: two pages give "P1" and "P2".
  QString names;
  for (int p = 0; p < pages; ++p)
    names += QStringLiteral("<page name=\"P%1\" onlyOne=\"false\"/>").arg(p + 1);
  // One arg call with four strings replaces the placeholders in a single pass, so a percent sign
  // inside an inserted function or control is left as it is. The element is named freeForm0 for
  // whichever panel it is loaded into, as define passes the element itself.
  return QStringLiteral("<freeForm0 freeFormName=\"%1\" freeFormActive=\"true\" width=\"600\" height=\"400\" "
                        "eWidth=\"600\" eHeight=\"400\"><controls><extraFunctions columnCount=\"1\" rowCount=\"1\">"
                        "<pages>%2</pages>%3</extraFunctions>%4</controls></freeForm0>")
      .arg(name, names, functions, controls);
}

// Eight panels under one manager, sharing the program's binding sets, as the main window
// makes them.
struct TPanels {
  // The panels receive the addresses of the binding sets, the dimmers controller and the manager
  // through their settings. These members stand before the panels array so that they are destroyed
  // after it.
  TActionsList midi, dmx;
  TDimmersUIController dimmers;
  TFreeFormManager manager;
  std::array<std::unique_ptr<TfrmFreeForm>, FREE_FORM_COUNT> panels;
  TExtraFunctionController wizardHolder;
  QStringList errors;
  int guarded = 0;  // changes run inside the structural guard (the engine pause of the desk)

  TPanels() {
    // The language is set before a panel is built, because the cases compare menu captions and
    // error texts in English.
    wpLanguage = QStringLiteral("en");
    pConfigLanguage();
    // One row gives the holder the slot (0, 0), where a case can place a prepared wizard function.
    wizardHolder.SetRowCount(1);
    wizardHolder.UpdateSize();
    for (int i = 0; i < FREE_FORM_COUNT; ++i) {
      TFreeFormSettings s;
      s.MIDIActionsList1 = &midi.ActionMIDIDMXList();
      s.DMXActionsList = &dmx.ActionMIDIDMXList();
      s.MIDISet1 = &midi;
      s.DMXBindings = &dmx;
      s.DimmersUIController = &dimmers;
      s.Manager = &manager;
      // Errors are collected in a list instead of being shown, so a case can compare their text
      // and no message box blocks the run.
      s.Error = [this](const QString &text) { errors.append(text); };
      // The guard counts the call and must run the change itself, at once; a guard that merely
      // counted would drop the edit.
      s.Guard = [this](const std::function<void()> &change) {
        ++guarded;
        change();
      };
      // A function of type tefOff counts as no wizard, so the panels get null until a case has
      // given the slot a type.
      s.TempWizardFunction = [this]() -> TExtraFunction * {
        TExtraFunction *f = wizardHolder.GetExtraFunction(0, 0);
        return f && f->FFunctionType != tefOff ? f : nullptr;
      };
      panels[static_cast<size_t>(i)] = std::make_unique<TfrmFreeForm>(nullptr, s);
      // The window id is the panel's index, and bindings are stored under it: those of all[2] are
      // found with 2 as the first argument of HasAction.
      panels[static_cast<size_t>(i)]->SetMyWindowId(i);
      // The manager holds plain pointers and the array keeps ownership. Through this table the
      // panels can find one another, for example as targets of a duplicate.
      manager.frmFreeForm[static_cast<size_t>(i)] = panels[static_cast<size_t>(i)].get();
    }
  }
  ~TPanels() {
    // Both are shared by the whole program. The hook often captures locals of a case by reference,
    // so leaving it set would let a later case call into a finished one. A leftover clipboard
    // would enable Paste there.
    TfrmFreeForm::RunMenuDialog = nullptr;
    copyPasteExtraFunction.clear();
  }
  TfrmFreeForm &operator[](int i) { return *panels[static_cast<size_t>(i)]; }
  // The document is local and lives just as long as the call. A parse error ends this helper, not
  // the case that called it.
  void define(int i, const QString &xml) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(xml.toUtf8().constData()));
    panels[static_cast<size_t>(i)]->Define(doc.document_element(), false, false, true);
  }
};

// Menu items are found by object name among the panel's children. A missing one is recorded here
// by name, which tells more than a caller's use of the null pointer would.
QAction *item(TfrmFreeForm &p, const QString &name) {
  QAction *a = p.findChild<QAction *>(name);
  EXPECT_NE(a, nullptr) << name.toStdString();
  return a;
}

// Counts the controls that are a T or derived from it; a failed cast gives null and adds 0.
template <class T>
int count(TfrmFreeForm &p) {
  int n = 0;
  for (QWidget *w : p.Components())
    n += dynamic_cast<T *>(w) != nullptr;
  return n;
}

// Sends a press without a release, at the fixed local point (5, 5). The event is handled before
// sendEvent returns, so its effects can be checked on the next line.
void press(QWidget *w, Qt::MouseButton button) {
  QMouseEvent e(QEvent::MouseButtonPress, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), button, button,
                Qt::NoModifier);
  QCoreApplication::sendEvent(w, &e);
}

// Edit mode is entered through the panel's own toggle button, after the panel is shown, and
// confirmed at once because later commands depend on it.
void edit(TfrmFreeForm &p) {
  p.show();
  p.btEdit->setChecked(true);
  ASSERT_TRUE(p.Editing());
}

}  // namespace

TEST(FreeFormMenus, ItemsAreCaptionedFromTheTextTables) {
  TPanels all;
  TfrmFreeForm &p = all[0];
  // The rows are samples from several menus. The number in a group item's name reappears in its
  // caption: mnuButtonGroup_16 reads "Button group 16", while the suffix 0 reads "No group".
  struct Case {
    const char *item, *text;
  } cases[] = {
      {"mnuAddButtonEF", "Add button (extra function)"},
      {"mnuAddButtonPage", "Add button (Change page/Release)"},
      {"mnuUseMIDI2", "Use MIDI 2"},
      {"mnuDuplicateTo2", "Duplicate to"},
      {"mnuExecutePage0", "Use page 1 extra function"},
      {"mnuGroupTurnOnWhenOff_0", "No group"},
      {"mnuButtonGroup_16", "Button group 16"},
      {"mnuExecutionGroup1", "Button group 1 (first)"},
      {"mnuExecutionGroup4", "Button group 4 (last)"},
      {"mnuMIDIFeedbackExtraFunction", "Control feedback..."},
      {"mnuDMXRemoveExtraFunction2", "Remove DMX"},
      {"mnuAddSceneAsShortCut", "Activate scene in main window"},
      {"mnuButtonPageCustom", "Custom page..."},
      {"mnuKeyboardExtraFunction", "Keyboard..."},
  };
  for (const Case &c : cases) {
    // item() has already recorded a missing item as a failure. The null check lets the loop go on
    // to the remaining rows.
    if (QAction *a = item(p, QLatin1String(c.item))) {
      EXPECT_EQ(a->text(), QString::fromUtf8(c.text)) << c.item;
    }
  }
}

TEST(FreeFormMenus, AddingToAPanelWithoutPagesFirstAddsPageOne) {
  TPanels all;
  TfrmFreeForm &p = all[0];
  p.ClearShow();
  p.Controller().Clear();  // a show's clearing leaves no page
  ASSERT_EQ(p.Controller().GetPageCount(), 0);
  // Outside edit mode the designer creates nothing.
  item(p, QStringLiteral("mnuAddButtonEF"))->trigger();
  EXPECT_TRUE(p.Components().empty());
  edit(p);
  // These are the coordinates a mouse press on the area would have stored. The add commands place
  // the new control there, hence the expected left 40 and top 30.
  p.lastX = 40, p.lastY = 30;
  item(p, QStringLiteral("mnuAddButtonEF"))->trigger();
  ASSERT_EQ(p.Controller().GetPageCount(), 1);
  EXPECT_EQ(p.Controller().PageGetName(0), QStringLiteral("Page 1"));
  auto *b = FirstFreeFormControl<TFreeFormButtonEF>(p);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->oLeft(), 40);
  EXPECT_EQ(b->oTop(), 30);
  item(p, QStringLiteral("mnuAddFaderEF"))->trigger();
  auto *f = FirstFreeFormControl<TFreeFormFaderEF>(p);
  ASSERT_NE(f, nullptr);
  // A second control must get a free function slot and a free tag. Sharing the slot would make
  // both controls drive one function, and sharing the tag would mix up their bindings.
  EXPECT_NE(f->ExtraFunctionIndex(), b->ExtraFunctionIndex());
  EXPECT_NE(f->GetTag(), b->GetTag());
  // "Add text" asks for the text at once.
  int asked = 0;
  // The hook stands in for running the dialog and returns its result code. Rejecting the text
  // dialog does not take back the label, which is still counted below.
  TfrmFreeForm::RunMenuDialog = [&](QDialog &) {
    ++asked;
    return QDialog::Rejected;
  };
  item(p, QStringLiteral("mnuAddText"))->trigger();
  EXPECT_EQ(count<TFreeFormLabel>(p), 1);
  EXPECT_EQ(asked, 1);
  item(p, QStringLiteral("mnuAddFrame"))->trigger();
  item(p, QStringLiteral("mnuAddButtonPage"))->trigger();
  EXPECT_EQ(count<TFreeFormShape>(p), 1);
  EXPECT_EQ(count<TFreeFormButtonPage>(p), 1);
}

TEST(FreeFormMenus, RemovingTakesBindingsAndRulesAndANewControlOnTheTagStartsUnbound) {
  TPanels all;
  TfrmFreeForm &p = all[2];
  all.define(2, PanelXml(QStringLiteral("S"), 1, DeskManualValuesFunction(QStringLiteral("Red"), 5, 77),
                         MenuButtonEF(0, 0) + MenuPageButton(1, -3)));
  auto &midi = all.midi.ActionMIDIDMXList();
  auto &dmx = all.dmx.ActionMIDIDMXList();
  for (uint32_t tag : {0u, 1u}) {
    // The loop gives the button (tag 0) note 60 and DMX channel 10, and the page button (tag 1)
    // note 61 and channel 11, stored under panel 2.
    midi.EditAction(2, tag, false, amdFreeFormMIDI, 0x90, 60 + static_cast<uint16_t>(tag), 0, false);
    dmx.EditAction(2, tag, false, amdFreeFormDMX, 10 + static_cast<uint16_t>(tag), 0, 0, false);
  }
  // Another panel's binding on the same tag stays.
  midi.EditAction(3, 0, false, amdFreeFormMIDI, 0x90, 70, 0, false);
  auto *b = FirstFreeFormControl<TFreeFormButtonEF>(p);
  // Fetching the rule and giving it a group leaves one entry. The count is asserted here so that
  // the 0 after the deletion shows a real removal.
  p.Rules().GetComponentRule(0, b).FGroupId = 4;
  ASSERT_EQ(p.Rules().Count(), 1);
  edit(p);
  // The popup has to be prepared for a control before its items are used, since it decides which
  // control they act on and which of them are enabled.
  p.PopupMenuFor(b, QPoint(0, 0));
  EXPECT_TRUE(item(p, QStringLiteral("mnuMIDIRemoveExtraFunction"))->isEnabled());
  EXPECT_TRUE(item(p, QStringLiteral("mnuDelete"))->isVisible());
  item(p, QStringLiteral("mnuDelete"))->trigger();
  EXPECT_EQ(count<TFreeFormButtonEF>(p), 0);
  EXPECT_FALSE(midi.HasAction(2, 0, false, amdFreeFormMIDI));
  EXPECT_FALSE(dmx.HasAction(2, 0, false, amdFreeFormDMX));
  EXPECT_TRUE(midi.HasAction(3, 0, false, amdFreeFormMIDI));
  EXPECT_EQ(p.Rules().Count(), 0);
  // The page button's bindings go with it too.
  auto *page = FirstFreeFormControl<TFreeFormButtonPage>(p);
  // The page button has its own menu, whose delete item is a separate action, mnuDelete3.
  p.PopupMenuFor(page, QPoint(0, 0));
  item(p, QStringLiteral("mnuDelete3"))->trigger();
  EXPECT_FALSE(midi.HasAction(2, 1, false, amdFreeFormMIDI));
  EXPECT_FALSE(dmx.HasAction(2, 1, false, amdFreeFormDMX));
  // A button added later gets tag 0 again, without the old binding.
  item(p, QStringLiteral("mnuAddButtonEF"))->trigger();
  auto *again = FirstFreeFormControl<TFreeFormButtonEF>(p);
  ASSERT_NE(again, nullptr);
  // Tags freed by a deletion are given out again. That is why deletion must clear the bindings:
  // the new button would otherwise answer to note 60.
  EXPECT_EQ(again->GetTag(), 0);
  p.PopupMenuFor(again, QPoint(0, 0));
  EXPECT_FALSE(item(p, QStringLiteral("mnuMIDIRemoveExtraFunction"))->isEnabled());
  EXPECT_FALSE(item(p, QStringLiteral("mnuDMXRemoveExtraFunction"))->isEnabled());
}

TEST(FreeFormMenus, PageButtonTargetsAndTheCustomPageDialog) {
  TPanels all;
  TfrmFreeForm &p = all[0];
  all.define(0, PanelXml(QStringLiteral("S"), 4, QString(), MenuPageButton(0, 2)));
  auto *b = FirstFreeFormControl<TFreeFormButtonPage>(p);
  p.PrepareButtonPageMenu(b);
  // The stored target 2 counts from 0, and the caption shows it counted from 1, as 3.
  EXPECT_EQ(item(p, QStringLiteral("mnuButtonPageCustom"))->text(), QStringLiteral("Custom page... [3]"));
  EXPECT_TRUE(item(p, QStringLiteral("mnuButtonPageCustom"))->isChecked());
  EXPECT_FALSE(item(p, QStringLiteral("mnuDelete3"))->isVisible());  // run mode
  int shownValue = 0, lo = 0, hi = 0;
  // Accepting without touching the value stores what the dialog was opened with, so this hook also
  // tests the conversion in both directions. The captured numbers are those of the latest opening.
  TfrmFreeForm::RunMenuDialog = [&](QDialog &d) {
    auto &dialog = dynamic_cast<TfrmInputDialogInteger &>(d);
    shownValue = dialog.edValue->value();
    lo = dialog.edValue->minimum();
    hi = dialog.edValue->maximum();
    return QDialog::Accepted;
  };
  item(p, QStringLiteral("mnuButtonPageCustom"))->trigger();
  EXPECT_EQ(shownValue, 3);
  EXPECT_EQ(lo, 1);
  // The panel has four pages, so the dialog's upper limit is one more than the page count.
  EXPECT_EQ(hi, 5);
  // The dialog's 3 goes back to the stored index 2.
  EXPECT_EQ(b->GotoPage(), 2);
  item(p, QStringLiteral("mnuButtonPageLast"))->trigger();
  EXPECT_EQ(b->GotoPage(), GOTO_LAST_PAGE);
  // The caption and the check marks are refreshed by preparing the menu again. With a special
  // target the custom item loses its number.
  p.PrepareButtonPageMenu(b);
  EXPECT_EQ(item(p, QStringLiteral("mnuButtonPageCustom"))->text(), QStringLiteral("Custom page..."));
  EXPECT_TRUE(item(p, QStringLiteral("mnuButtonPageLast"))->isChecked());
  // A special target opens the dialog at 1.
  item(p, QStringLiteral("mnuButtonPageCustom"))->trigger();
  EXPECT_EQ(shownValue, 1);
  // The accepted 1 becomes index 0, so the special target is replaced by the first page.
  EXPECT_EQ(b->GotoPage(), 0);
}

TEST(FreeFormMenus, DuplicateIntoAnotherPanelClonesTheFunctionWithTheGroups) {
  TPanels all;
  all.define(0, PanelXml(QStringLiteral("A"), 2,
                         DeskManualValuesFunction(QStringLiteral("Red"), 5, 77) + DeskManualValuesFunction(QStringLiteral("Blue"), 6, 99),
                         MenuButtonEF(0, 0)));
  all.define(1, PanelXml(QStringLiteral("B"), 2, DeskManualValuesFunction(QStringLiteral("Own"), 7, 1), MenuButtonEF(0, 0)));
  TfrmFreeForm &a = all[0], &b = all[1];
  // Showing the second page makes "Blue" the button's current function, which is the one the
  // duplicate is expected to take.
  a.GotoPage(1);
  auto *source = FirstFreeFormControl<TFreeFormButtonEF>(a);
  TFreeFormRule &rule = a.Rules().GetComponentRule(1, source);
  // The three groups get different numbers, so a value copied into the wrong field would show.
  rule.FGroupId = 2;
  rule.FGroupTurnOnId = 3;
  rule.FGroupTurnOnWhenOffId = 9;  // not copied
  edit(a);
  a.PrepareExtraFunctionMenu(source);
  // The other active panel is offered, the panel itself is not.
  EXPECT_FALSE(item(a, QStringLiteral("mnuDuplicateTo2_0"))->isVisible());
  EXPECT_TRUE(item(a, QStringLiteral("mnuDuplicateTo2_1"))->isVisible());
  item(a, QStringLiteral("mnuDuplicateTo2_1"))->trigger();
  // The other panel took the one designer.
  EXPECT_TRUE(b.Editing());
  EXPECT_FALSE(a.Editing());
  ASSERT_EQ(count<TFreeFormButtonEF>(b), 2);
  // New controls are appended, so the copy is the last component of the target panel.
  auto *copy = dynamic_cast<TFreeFormButtonEF *>(b.Components().back());
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->GetTag(), 0);
  // Slot 0 belongs to the target's own button, so the copy gets slot 1. Its clone sits on page 1,
  // the page that the source panel was showing.
  EXPECT_EQ(copy->ExtraFunctionIndex(), 1);
  // The copy is shifted by 10 from its source, here even though it lands on another panel.
  EXPECT_EQ(copy->x(), source->x() + 10);
  TExtraFunction *clone = b.Controller().GetExtraFunction(1, copy->ExtraFunctionIndex());
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->FName, QStringLiteral("Blue"));
  // Different addresses show that the target owns a copy, so a later edit in one panel cannot
  // change the other.
  EXPECT_NE(clone, a.Controller().GetExtraFunction(1, 0));
  // The panel's own function stays where it was.
  EXPECT_EQ(b.Controller().GetExtraFunction(0, 0)->FName, QStringLiteral("Own"));
  const TFreeFormRule &copied = b.Rules().GetComponentRule(1, copy);
  EXPECT_EQ(copied.FGroupId, 2);
  EXPECT_EQ(copied.FGroupTurnOnId, 3);
  EXPECT_EQ(copied.FGroupTurnOnWhenOffId, 0);
  // A second duplicate within the panel itself.
  b.lastComponent = copy;
  // With the designer's selection emptied, the command falls back to lastComponent, which was set
  // just before.
  b.WindowDesigner()->Select(nullptr, true);
  item(b, QStringLiteral("mnuDuplicate2"))->trigger();
  EXPECT_EQ(count<TFreeFormButtonEF>(b), 3);
}

TEST(FreeFormMenus, DuplicatingIntoAPanelWithFewerPagesUsesItsPageShown) {
  TPanels all;
  all.define(0, PanelXml(QStringLiteral("A"), 3,
                         DeskManualValuesFunction(QStringLiteral("One"), 1, 1) + DeskManualValuesFunction(QStringLiteral("Two"), 2, 2) +
                             DeskManualValuesFunction(QStringLiteral("Three"), 3, 3),
                         MenuButtonEF(0, 0)));
  all.define(4, PanelXml(QStringLiteral("Small"), 1, QString(), QString()));
  TfrmFreeForm &a = all[0], &small = all[4];
  // Page index 2 is shown and holds "Three". The small panel has just page 0, so that index has no
  // counterpart there.
  a.GotoPage(2);
  edit(a);
  a.lastComponent = FirstFreeFormControl<TFreeFormButtonEF>(a);
  a.DuplicateSelectedComponents(&small);
  auto *copy = FirstFreeFormControl<TFreeFormButtonEF>(small);
  ASSERT_NE(copy, nullptr);
  // The clone is looked up on page 0, the page the small panel shows, and has to be the function
  // shown in the source, not the one on the source's first page.
  TExtraFunction *clone = small.Controller().GetExtraFunction(0, copy->ExtraFunctionIndex());
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->FName, QStringLiteral("Three"));
}

TEST(FreeFormMenus, DuplicateToListsActivePanelsByNameOrNumber) {
  TPanels all;
  all.define(0, PanelXml(QStringLiteral("Here"), 1, QString(), MenuButtonEF(0, 0)));
  all[2].SetFreeFormActive(true);                 // unnamed
  all[4].SetFreeFormActive(true);
  all[4].SetFreeFormName(QStringLiteral("Bar"));
  all[5].SetFreeFormName(QStringLiteral("Off"));  // inactive
  TfrmFreeForm &p = all[0];
  edit(p);
  p.PrepareExtraFunctionMenu(FirstFreeFormControl<TFreeFormButtonEF>(p));
  // Panel 0 is active but is the panel itself, and panel 5 has a name but is inactive. That leaves
  // 2 and 4 of the eight.
  for (int i = 0; i < FREE_FORM_COUNT; ++i)
    EXPECT_EQ(item(p, QStringLiteral("mnuDuplicateTo2_%1").arg(i))->isVisible(), i == 2 || i == 4) << i;
  // An unnamed panel is listed by its index plus 1, so index 2 reads as 3.
  EXPECT_EQ(item(p, QStringLiteral("mnuDuplicateTo2_2"))->text(), QStringLiteral("Custom window  3"));
  EXPECT_EQ(item(p, QStringLiteral("mnuDuplicateTo2_4"))->text(), QStringLiteral("Bar"));
  EXPECT_TRUE(item(p, QStringLiteral("mnuDuplicateTo2"))->isEnabled());
  all[2].SetFreeFormActive(false);
  all[4].SetFreeFormActive(false);
  // Visibility is worked out when the list is rebuilt, so the change of state needs this call
  // before it shows. With no target left, the whole submenu is disabled.
  p.RebuildFreeFormMenu();
  EXPECT_FALSE(item(p, QStringLiteral("mnuDuplicateTo2"))->isEnabled());
}

TEST(FreeFormMenus, CopyAndPasteGoThroughTheSharedClipboardAndRefuseOtherText) {
  TPanels all;
  all.define(0, PanelXml(QStringLiteral("A"), 1,
                         DeskManualValuesFunction(QStringLiteral("Red"), 5, 77) + DeskManualValuesFunction(QStringLiteral("Blue"), 6, 99),
                         MenuButtonEF(0, 0) + MenuButtonEF(1, 1)));
  TfrmFreeForm &p = all[0];
  auto *red = dynamic_cast<TFreeFormButtonEF *>(p.Components()[0]);
  auto *blue = dynamic_cast<TFreeFormButtonEF *>(p.Components()[1]);
  ASSERT_TRUE(red && blue);
  // The function's complete XML is kept, so a refused paste that changed even one setting would be
  // noticed.
  const QString blueBefore = p.Controller().GetExtraFunction(0, 1)->getXMLAsString();
  // Text that is not an extra function: refused, nothing changed.
  for (const QString &text : {QStringLiteral("hello"), QStringLiteral("<scene/>"), QStringLiteral("<extraFunction")}) {
    copyPasteExtraFunction = text;
    p.PrepareExtraFunctionMenu(blue);
    // Paste is enabled as soon as the clipboard holds text. Whether the text is an extra function
    // is decided when pasting, which then returns false.
    EXPECT_TRUE(item(p, QStringLiteral("mnuPaste"))->isEnabled());
    EXPECT_FALSE(p.PasteControlFunction()) << text.toStdString();
    EXPECT_EQ(p.Controller().GetExtraFunction(0, 1)->getXMLAsString(), blueBefore);
  }
  copyPasteExtraFunction.clear();
  p.PrepareExtraFunctionMenu(red);
  EXPECT_TRUE(item(p, QStringLiteral("mnuCopy"))->isEnabled());
  EXPECT_FALSE(item(p, QStringLiteral("mnuPaste"))->isEnabled());
  item(p, QStringLiteral("mnuCopy"))->trigger();
  EXPECT_FALSE(copyPasteExtraFunction.isEmpty());
  // Preparing the menu for the second button moves the target there; without this the paste would
  // go back to the button just copied.
  p.PrepareExtraFunctionMenu(blue);
  item(p, QStringLiteral("mnuPaste"))->trigger();
  EXPECT_EQ(p.Controller().GetExtraFunction(0, 1)->FName, QStringLiteral("Red"));
  // The button takes its caption from its function, so the paste has to refresh it too.
  EXPECT_EQ(blue->Caption(), QStringLiteral("Red"));
  // Another panel pastes the same text.
  all.define(1, PanelXml(QStringLiteral("B"), 1, QString(), MenuButtonEF(0, 0)));
  all[1].PrepareExtraFunctionMenu(FirstFreeFormControl<TFreeFormButtonEF>(all[1]));
  EXPECT_TRUE(all[1].PasteControlFunction());
  EXPECT_EQ(all[1].Controller().GetExtraFunction(0, 0)->FName, QStringLiteral("Red"));
}

TEST(FreeFormMenus, ThePageOneSwitchTurnsTheShownFunctionOffAndGroupsAndStepsAreSet) {
  TPanels all;
  all.define(0, PanelXml(QStringLiteral("A"), 2,
                         DeskManualValuesFunction(QStringLiteral("Red"), 5, 77) + DeskManualValuesFunction(QStringLiteral("Blue"), 6, 99),
                         MenuButtonEF(0, 0)));
  TfrmFreeForm &p = all[0];
  p.GotoPage(1);
  auto *b = FirstFreeFormControl<TFreeFormButtonEF>(p);
  // Starts page 1, slot 0, the function shown, so that the switch below has something running to
  // turn off.
  p.Controller().ActivateByValue(1, 0);
  TExtraFunction *blue = p.Controller().GetExtraFunction(1, 0);
  ASSERT_TRUE(p.Controller().InExecutionList(blue));
  p.PrepareExtraFunctionMenu(b);
  EXPECT_FALSE(item(p, QStringLiteral("mnuExecutePage0"))->isChecked());
  // The switch makes the button use the function at page index 0, "Red", although the panel goes
  // on showing page index 1.
  item(p, QStringLiteral("mnuExecutePage0"))->trigger();
  EXPECT_TRUE(b->ExecutePage0());
  // Turned off: the next cycle takes it out of the running list.
  EXPECT_EQ(blue->FExecutionState, esOff);
  EXPECT_EQ(b->Caption(), QStringLiteral("Red"));
  // Group items set the rule of the page shown; the execution group the effective page's function.
  item(p, QStringLiteral("mnuGroupTurnOff_7"))->trigger();
  item(p, QStringLiteral("mnuExecutionGroup3"))->trigger();
  // The rule belongs to the page shown, index 1. The execution group belongs to the function in
  // use, which the switch has moved to page 0, so the next check reads from there.
  EXPECT_EQ(p.Rules().GetComponentRule(1, b).FGroupTurnOffId, 7);
  // Steps count from 0, so the item for group 3 stores 2.
  EXPECT_EQ(p.Controller().GetExtraFunction(0, 0)->FexecutionStep, 2);
  // The check marks follow the stored values once the menu is prepared again; group 7 is now
  // checked and "No group" is not.
  p.PrepareExtraFunctionMenu(b);
  EXPECT_TRUE(item(p, QStringLiteral("mnuGroupTurnOff_7"))->isChecked());
  EXPECT_FALSE(item(p, QStringLiteral("mnuGroupTurnOff_0"))->isChecked());
  EXPECT_TRUE(item(p, QStringLiteral("mnuExecutionGroup3"))->isChecked());
  EXPECT_TRUE(item(p, QStringLiteral("mnuGroupTurnOnWhenOff"))->isVisible());
}

TEST(FreeFormMenus, LearnFeedbackAndKeyDialogsEditTheBindingsOfTheControl) {
  TPanels all;
  all.define(3, PanelXml(QStringLiteral("A"), 1, DeskManualValuesFunction(QStringLiteral("Red"), 5, 77), MenuButtonEF(0, 0)));
  TfrmFreeForm &p = all[3];
  // The id differs from the panel's index 3, so the checks below can tell the MIDI input being
  // learned from apart from the panel that the binding is stored under.
  p.SetMIDIId(2);
  auto *b = FirstFreeFormControl<TFreeFormButtonEF>(p);
  p.PrepareExtraFunctionMenu(b);
  int sender = 0;
  // The handler is set up before the trigger, because the dialog runs inside the trigger call and
  // has to be answered from within it.
  whenShown<TfrmInputMidiLearn>([&](TfrmInputMidiLearn *d) {
    sender = d->MIDISenderId;
    // The message is handed in under the dialog's own sender id, as if it came from the panel's
    // MIDI input.
    d->ReceiveMIDIMessage(d->MIDISenderId, 0x90, 60, 127);
    d->accept();
  });
  item(p, QStringLiteral("mnuMIDIExtraFunction"))->trigger();
  EXPECT_EQ(sender, 2);
  EXPECT_TRUE(all.midi.ActionMIDIDMXList().HasAction(3, 0, false, amdFreeFormMIDI));
  whenShown<TfrmInputMidiFeedbackLearn>([](TfrmInputMidiFeedbackLearn *d) {
    d->edData->setValue(0x90);
    d->edData1->setValue(60);
    d->edData2On->setValue(127);
    d->accept();
  });
  item(p, QStringLiteral("mnuMIDIFeedbackExtraFunction"))->trigger();
  EXPECT_EQ(b->GetMIDIFeedbackData(), 0x90);
  EXPECT_EQ(b->GetMIDIFeedbackData2On(), 127);
  // The remove items are enabled from the state at preparation time, so the menu is prepared again
  // after the learning.
  p.PrepareExtraFunctionMenu(b);
  EXPECT_TRUE(item(p, QStringLiteral("mnuMIDIFeedbackRemoveExtraFunction"))->isEnabled());
  EXPECT_TRUE(item(p, QStringLiteral("mnuMIDIRemoveExtraFunction"))->isEnabled());
  // Removing feedback resets the status byte and the on value to 0 and leaves the input binding
  // alone, which is removed by its own item below.
  item(p, QStringLiteral("mnuMIDIFeedbackRemoveExtraFunction"))->trigger();
  EXPECT_EQ(b->GetMIDIFeedbackData(), 0);
  EXPECT_EQ(b->GetMIDIFeedbackData2On(), 0);
  item(p, QStringLiteral("mnuMIDIRemoveExtraFunction"))->trigger();
  EXPECT_FALSE(all.midi.ActionMIDIDMXList().HasAction(3, 0, false, amdFreeFormMIDI));
  // This dialog runs through the panel's RunMenuDialog hook, unlike the two learn dialogs above,
  // which are caught when they are shown.
  TfrmFreeForm::RunMenuDialog = [](QDialog &d) {
    dynamic_cast<TfrmFreeFormKeyboard &>(d).RadioButton('K')->setChecked(true);
    return QDialog::Accepted;
  };
  item(p, QStringLiteral("mnuKeyboardExtraFunction"))->trigger();
  EXPECT_EQ(p.KeyboardManager().GetKeyForComponent(b), 'K');
}

TEST(FreeFormMenus, MenuModeAndRightClickOpenTheControlMenuInsteadOfPressing) {
  TPanels all;
  all.define(0, PanelXml(QStringLiteral("A"), 1, DeskManualValuesFunction(QStringLiteral("Red"), 5, 77), MenuButtonEF(0, 0)));
  TfrmFreeForm &p = all[0];
  p.show();
  auto *b = FirstFreeFormControl<TFreeFormButtonEF>(p);
  p.btMenu->setChecked(true);
  // In menu mode a left click opens the control's menu in place of a press. The mode serves one
  // click: its button is released again, and the function is not in the execution list.
  press(b, Qt::LeftButton);
  EXPECT_TRUE(p.popUpExtraFunction->isVisible());
  EXPECT_FALSE(p.btMenu->isChecked());
  EXPECT_EQ(p.lastExtraFunctionId, 0);
  EXPECT_FALSE(p.Controller().InExecutionList(p.Controller().GetExtraFunction(0, 0)));
  p.popUpExtraFunction->hide();
  // The right-click setting is shared by the whole program, so its value is saved here and put
  // back at the end of the case.
  const bool before = wpRightClickForMenu;
  wpRightClickForMenu = true;
  press(b, Qt::RightButton);
  EXPECT_TRUE(p.popUpExtraFunction->isVisible());
  p.popUpExtraFunction->hide();
  // The area's menu in edit mode, from the mouse-down position.
  edit(p);
  press(p.Area(), Qt::RightButton);
  EXPECT_TRUE(p.popupMain->isVisible());
  // 5 is the local x of the simulated press. The add commands later use this position for the new
  // control.
  EXPECT_EQ(p.lastX, 5);
  p.popupMain->hide();
  wpRightClickForMenu = before;
}

TEST(FreeFormMenus, ScenesDropOnTheAreaOnlyInEditModeAndOnButtonsAlways) {
  TPanels all;
  all.define(0, PanelXml(QStringLiteral("A"), 1, QString(), MenuButtonEF(0, 0)));
  TfrmFreeForm &p = all[0];
  p.show();
  const std::unique_ptr<QMimeData> scene = SceneDragMimeData(0, 3);
  auto *b = FirstFreeFormControl<TFreeFormButtonEF>(p);
  // The panel is still in run mode here, so the area refuses the scene both when asked in advance
  // and on the drop itself.
  EXPECT_FALSE(p.AcceptsDrop(p.Area(), scene.get()));
  EXPECT_FALSE(p.DropOn(p.Area(), scene.get(), QPoint(5, 5), QPoint()));
  // On a button in run mode: "Replace" only once its function holds a scene.
  ASSERT_TRUE(p.DropOn(b, scene.get(), QPoint(5, 5), QPoint()));
  EXPECT_FALSE(item(p, QStringLiteral("mnuReplaceScene"))->isEnabled());
  EXPECT_TRUE(item(p, QStringLiteral("mnuAddSceneAsShortCut"))->isVisible());
  item(p, QStringLiteral("mnuAddScene"))->trigger();
  EXPECT_EQ(p.Controller().GetSceneCount(0, 0), 1);
  ASSERT_TRUE(p.DropOn(b, scene.get(), QPoint(5, 5), QPoint()));
  EXPECT_TRUE(item(p, QStringLiteral("mnuReplaceScene"))->isEnabled());
  item(p, QStringLiteral("mnuAddScene"))->trigger();
  EXPECT_EQ(p.Controller().GetSceneCount(0, 0), 2);
  p.DropOn(b, scene.get(), QPoint(5, 5), QPoint());
  item(p, QStringLiteral("mnuReplaceScene"))->trigger();
  // Two scenes were held before, so a count of 1 shows that replacing removes both and puts in the
  // dropped one.
  EXPECT_EQ(p.Controller().GetSceneCount(0, 0), 1);
  // In edit mode the area makes a fader of the scene at the drop point.
  edit(p);
  // The drop point becomes the new fader's left and top, 120 and 80.
  ASSERT_TRUE(p.DropOn(p.Area(), scene.get(), QPoint(120, 80), QPoint()));
  item(p, QStringLiteral("mnuDropAsFader"))->trigger();
  auto *f = FirstFreeFormControl<TFreeFormFaderEF>(p);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->oLeft(), 120);
  EXPECT_EQ(f->oTop(), 80);
  EXPECT_EQ(p.Controller().GetSceneCount(0, f->ExtraFunctionIndex()), 1);
}

TEST(FreeFormMenus, ForeignDragDataAndAMissingWizardAreRefused) {
  TPanels all;
  all.define(0, PanelXml(QStringLiteral("A"), 1, QString(), MenuButtonEF(0, 0)));
  TfrmFreeForm &p = all[0];
  edit(p);
  auto *b = FirstFreeFormControl<TFreeFormButtonEF>(p);
  QMimeData text, wizard, bad;
  text.setText(QStringLiteral("scene 1"));
  // The wizard data carries this program's own process id, so it is refused here for a different
  // reason: the wizard holder's function is still off.
  wizard.setData(QLatin1String(WIZARD_CONSTRUCTOR_DRAG_MIME_TYPE), QByteArray::number(QCoreApplication::applicationPid()));
  bad.setData(QLatin1String(SCENE_DRAG_MIME_TYPE), QByteArray("x,y"));
  // The three kinds of data are tried on the area and on the button. The panel is in edit mode, so
  // the mode cannot be the reason for the refusal.
  for (QMimeData *data : {&text, &wizard, &bad})
    for (QWidget *target : {p.Area(), static_cast<QWidget *>(b)}) {
      EXPECT_FALSE(p.AcceptsDrop(target, data));
      EXPECT_FALSE(p.DropOn(target, data, QPoint(1, 1), QPoint()));
    }
  // A refused drop must leave no trace: no new control, and the button's function still off.
  EXPECT_EQ(p.Components().size(), 1u);
  EXPECT_EQ(p.Controller().GetExtraFunction(0, 0)->FFunctionType, tefOff);
  // With a prepared wizard, dropping it on the button makes the button's function a copy of it.
  ASSERT_TRUE(all.wizardHolder.PasteText(0, 0, p.Controller().GetExtraFunction(0, 0)->getXMLAsString()));
  all.wizardHolder.GetExtraFunction(0, 0)->SetFunctionType(tefManualValues);
  // The same drag from another program (another process id) is refused.
  QMimeData foreign;
  foreign.setData(QLatin1String(WIZARD_CONSTRUCTOR_DRAG_MIME_TYPE),
                  QByteArray::number(QCoreApplication::applicationPid() + 1));
  EXPECT_FALSE(p.AcceptsDrop(b, &foreign));
  EXPECT_TRUE(p.AcceptsDrop(b, WizardConstructorDragMimeData().get()));
  // A dialog that opens after the drop is dismissed, so the case does not wait for a user. The
  // copied function stays in place after that.
  whenShown<QDialog>([](QDialog *d) { d->reject(); });
  // This is the same data that was refused above; it is accepted now because a wizard function is
  // ready.
  EXPECT_TRUE(p.DropOn(b, &wizard, QPoint(1, 1), QPoint()));
  EXPECT_EQ(p.Controller().GetExtraFunction(0, 0)->FName, QStringLiteral("Wizard"));
  EXPECT_EQ(p.Controller().GetExtraFunction(0, 0)->FFunctionType, tefManualValues);
}

TEST(FreeFormMenus, SimpleControlsChangeTextGoToTheBackAndDuplicate) {
  TPanels all;
  all.define(0, PanelXml(QStringLiteral("A"), 1, QString(),
                         MenuButtonEF(0, 0) +
                             QStringLiteral("<control class=\"TFreeFormLabel\" left=\"0\" top=\"80\" width=\"90\" "
                                            "height=\"20\" caption=\"Hi\"/>"
                                            "<control class=\"TFreeFormPreview\" left=\"100\" top=\"100\" "
                                            "width=\"200\" height=\"150\"/>")));
  TfrmFreeForm &p = all[0];
  auto *label = FirstFreeFormControl<TFreeFormLabel>(p);
  auto *preview = FirstFreeFormControl<TFreeFormPreview>(p);
  ASSERT_TRUE(label && preview);
  // One menu serves the label and the preview, so preparing it has to hide the items that do not
  // fit the control, and the delete item in run mode.
  p.PrepareSimpleControlMenu(preview);
  EXPECT_FALSE(item(p, QStringLiteral("mnuTextChangeText"))->isVisible());
  EXPECT_FALSE(item(p, QStringLiteral("mnuFrameChangeColor"))->isVisible());
  EXPECT_FALSE(item(p, QStringLiteral("mnuDeleteControl"))->isVisible());  // run mode
  edit(p);
  p.PrepareSimpleControlMenu(preview);
  EXPECT_TRUE(item(p, QStringLiteral("mnuDeleteControl"))->isVisible());
  EXPECT_FALSE(item(p, QStringLiteral("mnuDuplicate1"))->isVisible());  // a preview is not duplicated
  p.PrepareSimpleControlMenu(label);
  EXPECT_TRUE(item(p, QStringLiteral("mnuTextChangeText"))->isVisible());
  EXPECT_TRUE(item(p, QStringLiteral("mnuDuplicate1"))->isVisible());
  QString prompt;
  // The hook acts as the user: it checks that the dialog opened with the label's current text,
  // then changes the text and the font size before accepting.
  TfrmFreeForm::RunMenuDialog = [&](QDialog &d) {
    auto &dialog = dynamic_cast<TfrmFreeFormLabelProperties &>(d);
    prompt = dialog.PromptText;
    EXPECT_EQ(dialog.ValueText, QStringLiteral("Hi"));
    dialog.ValueText = QStringLiteral("Stage left");
    dialog.SetFontSize(31);
    return int(QDialog::Accepted);
  };
  item(p, QStringLiteral("mnuTextChangeText"))->trigger();
  EXPECT_EQ(prompt, QStringLiteral("Text"));
  EXPECT_EQ(label->StaticText(), QStringLiteral("Stage left"));
  EXPECT_EQ(label->FontSize(), 31);
  item(p, QStringLiteral("mnuSendToback"))->trigger();
  // The component list is ordered from back to front, so sending a control to the back moves it to
  // the first place.
  EXPECT_EQ(p.Components().front(), label);
  // An empty selection leaves the label, the control of the last menu, as the one to duplicate.
  p.WindowDesigner()->Select(nullptr, true);
  item(p, QStringLiteral("mnuDuplicate1"))->trigger();
  ASSERT_EQ(count<TFreeFormLabel>(p), 2);
  auto *copy = dynamic_cast<TFreeFormLabel *>(p.Components().back());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->StaticText(), QStringLiteral("Stage left"));
  EXPECT_EQ(copy->FontSize(), 31);
  // The menu is prepared for the copy first, so that the delete takes the copy and the original
  // remains.
  p.PrepareSimpleControlMenu(copy);
  item(p, QStringLiteral("mnuDeleteControl"))->trigger();
  EXPECT_EQ(count<TFreeFormLabel>(p), 1);
}

TEST(FreeFormMenus, ExportAndImportThroughTheMenuKeepThePanel) {
  TPanels all;
  all.define(0, PanelXml(QStringLiteral("A"), 2, DeskManualValuesFunction(QStringLiteral("Red"), 5, 77), MenuButtonEF(0, 0)));
  TfrmFreeForm &p = all[0];
  QTemporaryDir dir;
  // The chosen name ends in .xml, but the file expected after the export is look.form: the
  // extension is replaced.
  const QString chosen = dir.filePath(QStringLiteral("look.xml"));
  TfrmFreeForm::RunMenuDialog = [&](QDialog &d) {
    static_cast<QFileDialog &>(d).selectFile(chosen);
    return int(QDialog::Accepted);
  };
  item(p, QStringLiteral("mnuExport"))->trigger();
  ASSERT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("look.form"))));
  // The target starts with one page and no controls, so two pages and one button afterwards can
  // come just from the imported file.
  all.define(1, PanelXml(QStringLiteral("B"), 1, QString(), QString()));
  TfrmFreeForm::RunMenuDialog = [&](QDialog &d) {
    static_cast<QFileDialog &>(d).selectFile(dir.filePath(QStringLiteral("look.form")));
    return int(QDialog::Accepted);
  };
  item(all[1], QStringLiteral("mnuImport"))->trigger();
  EXPECT_EQ(all[1].Controller().GetPageCount(), 2);
  ASSERT_EQ(count<TFreeFormButtonEF>(all[1]), 1);
  // The caption comes from the function's name, so this also shows that the function was imported
  // along with its button.
  EXPECT_EQ(FirstFreeFormControl<TFreeFormButtonEF>(all[1])->Caption(), QStringLiteral("Red"));
  EXPECT_TRUE(all.errors.isEmpty());
}

TEST(FreeFormMenus, DuplicatePasteAndRemoveChangeAnActivePanelInsideTheGuard) {
  TPanels all;
  all.define(0, PanelXml(QStringLiteral("A"), 1, DeskManualValuesFunction(QStringLiteral("Red"), 5, 77), MenuButtonEF(0, 0)));
  TfrmFreeForm &p = all[0];
  auto *b = FirstFreeFormControl<TFreeFormButtonEF>(p);
  edit(p);
  p.PrepareExtraFunctionMenu(b);
  // Fills the clipboard for the paste step and is done before the counting starts.
  p.CopyControlFunction();
  struct Step {
    const char *name;
    std::function<void()> act;
  } steps[] = {
      {"paste", [&] { EXPECT_TRUE(p.PasteControlFunction()); }},
      {"duplicate", [&] { item(p, QStringLiteral("mnuDuplicate2"))->trigger(); }},
      {"remove", [&] {
         // The menu is prepared for the original again, so the removal does not depend on what the
         // duplicate left as the last control.
         p.PrepareExtraFunctionMenu(b);
         item(p, QStringLiteral("mnuDelete"))->trigger();
       }},
  };
  for (const Step &s : steps) {
    const int before = all.guarded;
    s.act();
    // A step may enter the guard more than once, so the check asks for an increase and not for an
    // exact number.
    EXPECT_GT(all.guarded, before) << s.name;
  }
  EXPECT_EQ(count<TFreeFormButtonEF>(p), 1);
}

TEST(FreeFormMenus, PagesAreAddedAndRenamedWithCleanUniqueNames) {
  TPanels all;
  all.define(0, PanelXml(QStringLiteral("A"), 1, QString(), QString()));
  TfrmFreeForm &p = all[0];
  QString answer;
  TfrmFreeForm::RunMenuDialog = [&](QDialog &d) {
    static_cast<TfrmInputDialog &>(d).ValueText = answer;
    return int(QDialog::Accepted);
  };
  // The cases run in order against one panel. The empty name adds nothing. In the second, the
  // slash and the accented letter each become an underscore, giving "Verse_Chorus _". The third
  // equals that name apart from letter case, so it is refused and the count stays at 2.
  struct Case {
    const char *typed;
    int pages;
    const char *error;
  } cases[] = {{"", 1, "Invalid name. Try again."},
               {"Verse/Chorus \u00e9", 2, ""},
               {"verse_chorus _", 2, "Name in use, try again."}};
  for (const Case &c : cases) {
    all.errors.clear();
    answer = QString::fromUtf8(c.typed);
    p.btAddPage->click();
    EXPECT_EQ(p.Controller().GetPageCount(), c.pages) << c.typed;
    // value(0) gives an empty string for an empty list, so the expected "" stands for no error.
    EXPECT_EQ(all.errors.value(0), QString::fromUtf8(c.error)) << c.typed;
  }
  EXPECT_EQ(p.Controller().PageGetName(1), QStringLiteral("Verse_Chorus _"));
  // Renaming and removing act on the page shown, so the new page is opened first.
  p.GotoPage(1);
  answer = QStringLiteral("Outro");
  item(p, QStringLiteral("mnuRenamePage"))->trigger();
  EXPECT_EQ(p.Controller().PageGetName(1), QStringLiteral("Outro"));
  item(p, QStringLiteral("mnuRemovePage"))->trigger();
  EXPECT_EQ(p.Controller().GetPageCount(), 1);
}

TEST(FreeFormMenus, KioskModeOpensOnlyThePageButtonMenu) {
  TPanels all;
  // The target -2 is the page-down command, which the check of mnuButtonPageDown below relies on.
  all.define(0, PanelXml(QStringLiteral("A"), 2, QString(), MenuButtonEF(0, 0) + MenuPageButton(1, -2)));
  TfrmFreeForm &p = all[0];
  p.show();
  p.SetKiosk(true);
  const bool before = wpRightClickForMenu;
  // Right-click menus are switched on, so a menu that stays closed is due to kiosk mode and not to
  // this setting.
  wpRightClickForMenu = true;
  press(FirstFreeFormControl<TFreeFormButtonEF>(p), Qt::RightButton);
  EXPECT_FALSE(p.popUpExtraFunction->isVisible());
  press(FirstFreeFormControl<TFreeFormButtonPage>(p), Qt::RightButton);
  EXPECT_TRUE(p.popupButtonPage->isVisible());
  EXPECT_TRUE(item(p, QStringLiteral("mnuButtonPageDown"))->isChecked());
  p.popupButtonPage->hide();
  wpRightClickForMenu = before;
}
