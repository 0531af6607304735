// The main window's F1..F12 row and the scene's own extra functions, on the real desk offscreen:
// gestures, the menu, the clipboard, drops, "EF+" and "EF+ Spec", and the show file.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include "common/DeskHarness.h"
#include "mainwindow/classKorvaneBindingsDesk.h"
#include "common/ModalDialogs.h"
#include "engine/ShowFile.h"
#include "extrafunctions/classExtraFunction.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "bindings/frCues.h"
#include "extrafunctions/frExtraFunctionEditor.h"
#include "extrafunctions/frExtraFunctionEditorFog.h"
#include "extrafunctions/frSceneExtraFunctionEditor.h"
#include "freeform/frFreeForm.h"
#include "mainwindow/controls/classDeviceSelector.h"
#include "scenes/classPlaybackController.h"
#include "wizards/classWizard.h"
#include "mainwindow/MainExtraFunctionButtons.h"
#include "ui/classButtonContainer.h"
#include "ui/classWizardConstructorAssignToControls.h"
#include "mainwindow/frMain.h"
#include "model/DMXPublic.h"
#include "scenes/classState.h"
#include "ui/language1.h"

namespace {

// Drives the F-key row with mouse events, menus, drops and dispatcher codes, and checks the row's
// controller, the button captions and the DMX channels. The scene's own functions sit in a second
// controller, filled by "EF+" and "EF+ Spec" and edited in a list window. Starts are seen at once,
// while channel values and the end of a run need a tick of the desk. Editors and list windows are
// handled by hooks set before the click that opens them. ManualValues builds the XML of one
// function, both for the show and, inside a root element, for pasting. The last two cases use
// controllers without a desk.
QString ManualValues(const QString &name, int channel, int value, bool whilePressed = false) {
  return QStringLiteral("<extraFunction functionType=\"1\" name=\"%1\" activeWhilePressed=\"%4\">"
                        "<extraFunctionManualValue><macro "
                        "macroname=\"\"><items><item channel=\"%2\" value=\"%3\"/></items></macro>"
                        "</extraFunctionManualValue></extraFunction>")
      .arg(name)
      .arg(channel)
      .arg(value)
      .arg(whilePressed ? QStringLiteral("true") : QStringLiteral("false"));
}

// One dimmer, scenes "Intro" (A) and "Verse" (S) on page 0, and F1..F3 as manual values of
// channels 7, 8 and 9 (F3 only while pressed); the other keys are empty.
QString KeysShow() {
  // Functions take the keys in the order they are written, so "Seven" is F1 at index 0 and "Nine"
  // is F3 at index 2.
  return DeskShowXml(DeskDimmerScenes({{"Intro", 0, 0, 40}, {"Verse", 0, 1, 200}}) +
                     QStringLiteral("<extraFunctionsMainWindow columnCount=\"12\" rowCount=\"1\"><pages>"
                                    "<page name=\"Page 1\" onlyOne=\"false\"/></pages>") +
                     ManualValues(QStringLiteral("Seven"), 7, 70) + ManualValues(QStringLiteral("Eight"), 8, 80) +
                     ManualValues(QStringLiteral("Nine"), 9, 90, true) + QStringLiteral("</extraFunctionsMainWindow>"));
}

// Each case starts on a fresh desk with the three-key show. The clipboard text, the right-click
// setting and the assign mode are globals that outlive a desk, so the constructor and destructor
// take care of them.
class ExtraFunctionButtons : public ::testing::Test {
protected:
  ExtraFunctionButtons() {
    copyPasteExtraFunction.clear();
    // Members are built before this body runs, so the value saved is the one in force after the
    // desk has started.
    FRightClick = wpRightClickForMenu;
    desk.OpenShowXml(KeysShow());
  }
  // This body runs before the members are destroyed, so the desk still exists while assign mode is
  // ended.
  ~ExtraFunctionButtons() override {
    copyPasteExtraFunction.clear();
    wpRightClickForMenu = FRightClick;
    if (WizardConstructorCanAssingTo)
      DeActivateWizardConstructorAssingTo();
  }

  TfrmMain &main() { return desk.Main(); }
  // Looked up through the main window on each call, so the helpers keep no pointer across a
  // restart of the desk.
  TExtraFunctionController &keys() { return *main().wExtraFunctionMainWindowController; }
  TExtraFunction *key(int i) { return keys().GetExtraFunction(0, i); }
  TButtonContainer &grid() { return *main().wButtonContainerExtraFunction; }
  // Gives the middle of the cell in row 0. The row has twelve columns, so index 11 is the last
  // one, F12.
  QPoint cell(int i) { return grid().Geometry().CellRect(i % 12, 0).center(); }
  // A function counts as running while it is in the controller's execution list, whatever its
  // channels show.
  bool running(int i) { return keys().InExecutionList(key(i)); }
  QMenu *menu(const char *name) { return main().findChild<QMenu *>(QLatin1String(name)); }
  QAction *item(const char *name) {
    // Takes only actions that are direct children of the main window, and returns null when none
    // has the name.
    for (QAction *a : main().findChildren<QAction *>(QLatin1String(name), Qt::FindDirectChildrenOnly))
      return a;
    return nullptr;
  }
  QAbstractButton *button(const char *name) {
    // Other windows may hold a button of the same name, so only one whose window is the main
    // window counts.
    for (QAbstractButton *b : main().findChildren<QAbstractButton *>(QLatin1String(name)))
      if (b->window() == &main())
        return b;
    return nullptr;
  }
  // Opens the F-key menu of button i as the keyboard does (its preparation runs on showing).
  void openMenu(int i) {
    main().ActivateExtraFunctionFromKeyboard(i);
    // A failed ASSERT returns from this helper only; the calling case carries on after it.
    ASSERT_TRUE(menu("pmExtraFunctions")->isVisible());
  }
  // A drag that enters the row and is let go over button i, as the application delivers it: the
  // drop goes to the widget that accepted the enter. False when the row refused the enter.
  bool drop(const QMimeData &data, int i) {
    QDragEnterEvent enter(cell(i), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&grid(), &enter);
    if (!enter.isAccepted())
      return false;
    QDropEvent event(QPointF(cell(i)), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&grid(), &event);
    // True means that the enter was accepted and the drop delivered, not that the drop changed a
    // key. Cases have to check the key themselves.
    return true;
  }
  // The editor opened by a gesture closes at once, as an operator who changes nothing.
  static void closeEditorWhenShown() {
    // Has to be called before the gesture, because the hook must be waiting when the window
    // appears.
    whenShown<TfrmExtraFunctionEditor>([](TfrmExtraFunctionEditor *e) { e->close(); });
  }

  TDeskHarness desk;
  bool FRightClick = false;
};

}  // namespace

TEST_F(ExtraFunctionButtons, LeftPressRunsTheKeyWhileHeldAndTheRowHasTheActionCodes) {
  ASSERT_GT(grid().width(), 0);
  // F3 pressed on the row plays its function, released it stops (a function of the press).
  main().KorvaneFeedbackTimers->feedbackMIDISequence1 = 0;
  QTest::mousePress(&grid(), Qt::LeftButton, {}, cell(2));
  // The press puts the function in the list at once; its value of 90 on channel 9 appears only
  // after the ticks below.
  EXPECT_TRUE(running(2));
  // The controllers' lights follow from the group of the "M" codes.
  EXPECT_EQ(main().KorvaneFeedbackTimers->feedbackMIDISequence1, 1);
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 9), 90);
  QTest::mouseRelease(&grid(), Qt::LeftButton, {}, cell(2));
  // Lets output cycles pass after the release, so that the run can end and channel 9 fall back to
  // 0.
  desk.Tick(2);
  EXPECT_FALSE(running(2));
  EXPECT_EQ(desk.Channel(0, 9), 0);
  // The menu's bindings work on "MQ" and the 0-based index, unlike the scene buttons' "MX01".
  struct TCase {
    int index;
    const char *code;
  };
  for (const TCase &c : {TCase{0, "MQ00"}, TCase{4, "MQ04"}, TCase{11, "MQ11"}}) {
    openMenu(c.index);
    // Three things must agree: the code that opening the menu leaves in lastAction, the one
    // computed from the index, and the description at the end of the menu's text.
    EXPECT_EQ(main().lastAction, QLatin1String(c.code));
    EXPECT_EQ(ExtraFunctionButtonActionCode(c.index), QLatin1String(c.code));
    EXPECT_TRUE(item("mnuMIDIExtraFunctionButton")->text().endsWith(ActionGetDescriptionForPopupMenu(c.code)));
    menu("pmExtraFunctions")->hide();
  }
}

TEST_F(ExtraFunctionButtons, RightClickOpensTheMenuOnlyWithRightClickForMenuOrMenuMode) {
  struct TCase {
    bool rightClickForMenu;
    bool menuMode;
    Qt::MouseButton mouse;
    bool menuOpens;
  };
  // The first row is the plain right click, which does nothing; the second turns on the setting;
  // the third uses the left button in menu mode, where it opens the menu instead of pressing the
  // key.
  const TCase cases[] = {{false, false, Qt::RightButton, false},
                         {true, false, Qt::RightButton, true},
                         {false, true, Qt::LeftButton, true}};
  for (const TCase &c : cases) {
    SCOPED_TRACE(testing::Message() << c.rightClickForMenu << c.menuMode << c.mouse);
    wpRightClickForMenu = c.rightClickForMenu;
    QAbstractButton *menuButton = button("btMenu");
    ASSERT_NE(menuButton, nullptr);
    // Qt ignores setChecked on a button that is not checkable, so this has to come first.
    menuButton->setCheckable(true);
    menuButton->setChecked(c.menuMode);
    QTest::mousePress(&grid(), c.mouse, {}, cell(1));
    EXPECT_FALSE(running(1));
    EXPECT_EQ(menu("pmExtraFunctions")->isVisible(), c.menuOpens);
    // The index is recorded even in the row where no menu opens.
    EXPECT_EQ(main().wPopUpMenuExtraFunctionIndex, 1);
    // The menu ends menu mode.
    if (c.menuOpens) {
      EXPECT_FALSE(menuButton->isChecked());
    }
    menu("pmExtraFunctions")->hide();
    // The release comes after the menu has closed, and must not start the function either.
    QTest::mouseRelease(&grid(), c.mouse, {}, cell(1));
    EXPECT_FALSE(running(1));
  }
}

TEST_F(ExtraFunctionButtons, MenuGesturesDoNotCountAsReleasesOfARunningFunction) {
  // F2 toggles: pressed and released once, it keeps running.
  QTest::mousePress(&grid(), Qt::LeftButton, {}, cell(1));
  QTest::mouseRelease(&grid(), Qt::LeftButton, {}, cell(1));
  // A wrongly ended run would leave the list only at an output cycle, so a tick comes before the
  // check.
  desk.Tick(1);
  ASSERT_TRUE(running(1));
  // Opening its menu twice by right click is no press: it still runs.
  wpRightClickForMenu = true;
  // Both the press and the release of the right button are sent each time, since either could be
  // mistaken for a gesture on the key.
  for (int k = 0; k < 2; ++k) {
    QTest::mousePress(&grid(), Qt::RightButton, {}, cell(1));
    menu("pmExtraFunctions")->hide();
    QTest::mouseRelease(&grid(), Qt::RightButton, {}, cell(1));
  }
  desk.Tick(1);
  EXPECT_TRUE(running(1));
  // The second press and release of the toggle ends it.
  QTest::mousePress(&grid(), Qt::LeftButton, {}, cell(1));
  QTest::mouseRelease(&grid(), Qt::LeftButton, {}, cell(1));
  desk.Tick(1);
  // The first left click started the function and this one ended it, so the right clicks between
  // them were not counted.
  EXPECT_FALSE(running(1));
}

TEST_F(ExtraFunctionButtons, CopyThenPasteGivesTheSameFunctionAndGarbageChangesNothing) {
  // The items are enabled or disabled as the menu opens, so it is hidden and opened again before
  // each new check.
  openMenu(4);
  EXPECT_FALSE(item("mnuCopy")->isEnabled());  // F5 is empty
  EXPECT_FALSE(item("mnuPaste")->isEnabled());  // nothing copied yet
  menu("pmExtraFunctions")->hide();
  openMenu(1);
  EXPECT_TRUE(item("mnuCopy")->isEnabled());
  item("mnuCopy")->trigger();
  menu("pmExtraFunctions")->hide();
  // The clipboard holds the function's own XML, so one text serves to check both the copy and the
  // key after the paste.
  const QString copied = key(1)->getXMLAsString();
  EXPECT_EQ(copyPasteExtraFunction, copied);
  openMenu(4);
  EXPECT_TRUE(item("mnuPaste")->isEnabled());
  item("mnuPaste")->trigger();
  menu("pmExtraFunctions")->hide();
  EXPECT_EQ(key(4)->getXMLAsString(), copied);
  EXPECT_EQ(key(4)->FName, QStringLiteral("Eight"));

  // Texts that are no extra function leave F5 as it is, with a message that says why.
  const QString before = key(4)->getXMLAsString();
  // In turn: text that is no XML, a root without a function, a function under a wrong root, an
  // unknown function type, and XML that breaks off.
  for (const char *garbage : {"not xml at all", "<root/>", "<other><extraFunction/></other>",
                              "<root><extraFunction functionType=\"250\"/></root>", "<root><extraFunction"}) {
    SCOPED_TRACE(garbage);
    copyPasteExtraFunction = QString::fromLatin1(garbage);
    // Cleared in each round, so that the count below proves exactly one message for each text.
    desk.Messages.errors.clear();
    // Works on the key whose menu was opened last, which is still F5.
    EXPECT_FALSE(main().mnuPasteClick());
    EXPECT_EQ(key(4)->getXMLAsString(), before);
    EXPECT_EQ(desk.Messages.errors.size(), 1);
  }
}

TEST_F(ExtraFunctionButtons, ClearEmptiesTheKey) {
  openMenu(0);
  item("mnuClearExtraFunction1")->trigger();
  menu("pmExtraFunctions")->hide();
  EXPECT_EQ(key(0)->FFunctionType, tefOff);
  // GetButtons takes the column first and then the row, so F5 is (4, 0) in the cases below.
  EXPECT_TRUE(grid().GetButtons(0, 0)->FCaption.isEmpty());
}

TEST_F(ExtraFunctionButtons, ASceneDroppedOnF5WithAddIsSavedAndReopened) {
  // Opens the show again under a file name, so that it can be saved, then reopened from that path
  // after the restart.
  const QString show = desk.OpenShowXml(KeysShow(), QStringLiteral("keys.show"));
  const auto scene = SceneDragMimeData(0, 1);  // "Verse"
  // The drop only brings up the choice between replacing and adding; the scene gets onto the key
  // when one of the items is triggered.
  ASSERT_TRUE(drop(*scene, 4));
  QMenu *choice = menu("popupAddScene");
  ASSERT_NE(choice, nullptr);
  EXPECT_TRUE(choice->isVisible());
  // F5 holds no scene yet: nothing to replace.
  EXPECT_FALSE(item("mnuReplaceScene")->isEnabled());
  EXPECT_TRUE(item("mnuAddScene")->isEnabled());
  item("mnuAddScene")->trigger();
  choice->hide();
  EXPECT_EQ(key(4)->FFunctionType, tefExecuteScene);
  // An empty key takes the name of the scene dropped on it, and the button shows it too.
  EXPECT_EQ(key(4)->FName, QStringLiteral("Verse"));
  EXPECT_EQ(grid().GetButtons(4, 0)->FCaption, QStringLiteral("Verse"));
  // A second drop may replace the list now; adding appends.
  drop(*SceneDragMimeData(0, 0), 4);
  EXPECT_TRUE(item("mnuReplaceScene")->isEnabled());
  item("mnuAddScene")->trigger();
  choice->hide();
  // "Verse" and "Intro" are now both on the key. Replacing them with "Verse" must bring the list
  // back to one entry.
  EXPECT_EQ(keys().GetSceneCount(0, 4), 2);
  drop(*SceneDragMimeData(0, 1), 4);
  item("mnuReplaceScene")->trigger();
  choice->hide();
  EXPECT_EQ(keys().GetSceneCount(0, 4), 1);

  // Saved before the restart, since what is read afterwards comes from the file.
  ASSERT_TRUE(desk.Save());
  desk.Restart();
  ASSERT_TRUE(desk.OpenShow(show));
  // Taken from the main window after the restart; a reference from before it must not be used
  // here.
  TExtraFunctionController &reopened = *desk.Main().wExtraFunctionMainWindowController;
  ASSERT_NE(reopened.GetExtraFunction(0, 4), nullptr);
  EXPECT_EQ(reopened.GetExtraFunction(0, 4)->FFunctionType, tefExecuteScene);
  ASSERT_EQ(reopened.GetSceneCount(0, 4), 1);
  // Scene index 1 is "Verse", the replacement; index 0 would mean that "Intro" had been kept.
  EXPECT_EQ(reopened.GetExtraFunction(0, 4)->FExtraFunctionExecuteScene.GetSceneListItem(0).sceneIndex, 1);
}

TEST_F(ExtraFunctionButtons, DropsFromElsewhereAndOutsideTheCellsAreRefused) {
  const QString before = key(2)->getXMLAsString();
  QMimeData text;
  // The text holds a function, but as plain text and not in one of the row's own drag formats, so
  // the enter is refused.
  text.setText(QStringLiteral("<root><extraFunction functionType=\"2\"/></root>"));
  EXPECT_FALSE(drop(text, 2));
  // A scene drag of another process carries another id.
  QMimeData foreign;
  foreign.setData(QString::fromLatin1(SCENE_DRAG_MIME_TYPE), "0,1,1");
  EXPECT_FALSE(drop(foreign, 2));
  QMimeData constructorOfOther;
  constructorOfOther.setData(QString::fromLatin1(WIZARD_CONSTRUCTOR_DRAG_MIME_TYPE), "1");
  // A false result means that the enter was refused, in which case the helper sends no drop at
  // all.
  EXPECT_FALSE(drop(constructorOfOther, 2));
  EXPECT_FALSE(menu("popupAddScene")->isVisible());
  EXPECT_EQ(key(2)->getXMLAsString(), before);
  // Calls the drop handler directly with a point outside the row. The mime data is a temporary
  // that lives until the end of this statement, so get() stays valid for the call.
  EXPECT_FALSE(main().dragDropExtraFunction(SceneDragMimeData(0, 1).get(), -50, -50));
  EXPECT_FALSE(menu("popupAddScene")->isVisible());
}

TEST_F(ExtraFunctionButtons, TheConstructorReplacesWhatTheTargetHeld) {
  // Both ways of assigning below rest on the constructor's own function, so it has to exist first.
  TExtraFunction *wizard = main().FTempExtraFunctionEditDMXWizardController->GetExtraFunction(0, 0);
  ASSERT_NE(wizard, nullptr);
  // Dropped: the key becomes the constructor's wizard, whatever it was.
  ASSERT_TRUE(drop(*WizardConstructorDragMimeData(), 2));
  // F3 held the manual value "Nine" until the drop; its kind, name and caption are all replaced.
  EXPECT_EQ(key(2)->FFunctionType, tefWizard);
  EXPECT_EQ(key(2)->FName, QStringLiteral("Wizard"));
  EXPECT_EQ(grid().GetButtons(2, 0)->FCaption, QStringLiteral("Wizard"));
  // In assign mode a left click assigns instead of pressing, opens the editor and ends the mode.
  ActivateWizardConstructorAssingTo();
  // Set before the press, because the press itself opens the editor.
  closeEditorWhenShown();
  QTest::mousePress(&grid(), Qt::LeftButton, {}, cell(0));
  EXPECT_EQ(key(0)->FFunctionType, tefWizard);
  EXPECT_EQ(key(0)->FName, QStringLiteral("Wizard"));
  EXPECT_FALSE(running(0));
  // One assignment ends the mode, so the next left click presses a key again.
  EXPECT_FALSE(WizardConstructorCanAssingTo);
  EXPECT_EQ(main().wPopUpMenuExtraFunctionIndex, 0);
  QTest::mouseRelease(&grid(), Qt::LeftButton, {}, cell(0));
}

TEST_F(ExtraFunctionButtons, DispatcherRowsPressAndReleaseTheKeys) {
  // A release ends a run at the next output cycle.
  const auto runningAfterTick = [this](int i) {
    desk.Tick(1);
    return running(i);
  };
  // Note on and off hold the key; the action buffer toggles it; a control change switches.
  main().OnExternalCommand(QStringLiteral("MQ02"), 255, 0, 1, 0);
  // F3 runs only while pressed, so the first command starts it and the one with value 0 stops it.
  EXPECT_TRUE(runningAfterTick(2));
  main().OnExternalCommand(QStringLiteral("MQ02"), 0, 0, 0, 0);
  EXPECT_FALSE(runningAfterTick(2));
  // The same command comes twice with the same value: the first starts F2, the second ends it.
  main().OnExternalCommand(QStringLiteral("MQ01"), 255, 0, 99, 0);
  EXPECT_TRUE(runningAfterTick(1));
  main().OnExternalCommand(QStringLiteral("MQ01"), 255, 0, 99, 0);
  EXPECT_FALSE(runningAfterTick(1));
  // Here one and the same source both starts and stops F3, by its value: 127 is on and 0 is off.
  main().OnExternalCommand(QStringLiteral("MQ02"), 127, 0, 3, 0);
  EXPECT_TRUE(runningAfterTick(2));
  main().OnExternalCommand(QStringLiteral("MQ02"), 0, 0, 3, 0);
  EXPECT_FALSE(runningAfterTick(2));
}

// ---------------------------------------------------------------------------------------------
// The scene's own functions

TEST_F(ExtraFunctionButtons, EFPlusWithoutSelectionAndAnUnchangedEditorLeavesTheListAsItWas) {
  TExtraFunctionController &scene = *main().wSceneExtraFunction;
  const int before = scene.Count();
  closeEditorWhenShown();
  button("btExtraFunctionAdd")->click();
  // The function that "EF+" added has no kind when the editor closes, so it is taken out again and
  // the count stays.
  EXPECT_EQ(scene.Count(), before);
  // The edit button shows as checked exactly when the scene has functions of its own.
  EXPECT_EQ(button("btExtraFunctionEdit")->isChecked(), before > 0);
}

TEST_F(ExtraFunctionButtons, EFPlusWithFixturesSelectedAddsAWizardOnThem) {
  TExtraFunctionController &scene = *main().wSceneExtraFunction;
  const int before = scene.Count();
  // With a fixture selected, "EF+" starts from a wizard for it instead of an empty function, so
  // closing the editor unchanged keeps it.
  ASSERT_TRUE(main().DeviceSelector->ChangeSelectionByDeviceName(QStringLiteral("Dim_1"), true, false));
  closeEditorWhenShown();
  button("btExtraFunctionAdd")->click();
  ASSERT_EQ(scene.Count(), before + 1);
  // Indexes start at 0, so the old count is the index of the function just added.
  TExtraFunction *f = scene.GetExtraFunction(0, before);
  EXPECT_EQ(f->FFunctionType, tefWizard);
  TWizard *w = f->FExtraFunctionWizard.GetEditingItem();
  ASSERT_NE(w, nullptr);
  // The wizard must work on fixtures by name and list just the one that was selected.
  EXPECT_EQ(w->GetExecuteFor(), dsDevice);
  EXPECT_EQ(w->GetSelectedFixturesCommaList(), QStringLiteral("Dim_1"));
  EXPECT_TRUE(button("btExtraFunctionEdit")->isChecked());
}

TEST_F(ExtraFunctionButtons, EFPlusSpecFromPlaybacksAndItsPanelItems) {
  TExtraFunctionController &scene = *main().wSceneExtraFunction;
  const int before = scene.Count();
  main().mnuSceneExtraFunctionAddSpecialPlaybackClick();
  // value(0) gives an empty string when the list has no entry, so a missing message fails the
  // comparison and does not crash.
  EXPECT_EQ(desk.Messages.errors.value(0), QStringLiteral("No valid Playbacks to add to the scene."));
  EXPECT_EQ(scene.Count(), before);
  main().PlaybackPool->ChangePlaybackSceneByIndex(0, 0, 128);
  main().mnuSceneExtraFunctionAddSpecialPlaybackClick();
  ASSERT_EQ(scene.Count(), before + 1);
  // The name carries the playback's level as a percentage: 128 of 255 is a little over 50, written
  // as "-50".
  EXPECT_EQ(scene.GetExtraFunction(0, before)->FName, QStringLiteral("Intro-50"));
  EXPECT_EQ(scene.GetExtraFunction(0, before)->FFunctionType, tefExecuteScene);

  // Only shown panels are offered, by their names; none shown hides the entry.
  QMenu *special = menu("popupSceneExtraFunctionAddSpecial");
  ASSERT_NE(special, nullptr);
  // The submenu's own action is what shows or hides its entry in the menu above it.
  QAction *panels = menu("mnuSceneExtraFunctionAddSpecialFreeForm")->menuAction();
  // Runs the menu's preparation directly; it decides which panels are offered, so it is called
  // again after a panel is shown.
  main().popupSceneExtraFunctionAddSpecialPopup();
  EXPECT_FALSE(panels->isVisible());
  ASSERT_NE(main().freeForms[1], nullptr);
  main().freeForms[1]->SetFreeFormName(QStringLiteral("Bar"));
  main().freeForms[1]->show();
  main().popupSceneExtraFunctionAddSpecialPopup();
  EXPECT_TRUE(panels->isVisible());
  // Panels count from 0 in the array and from 1 in the item names, so freeForms[1] belongs to the
  // item ending in 2.
  EXPECT_FALSE(item("mnuSceneExtraFunctionAddSpecialFreeForm1")->isVisible());
  EXPECT_TRUE(item("mnuSceneExtraFunctionAddSpecialFreeForm2")->isVisible());
  EXPECT_EQ(item("mnuSceneExtraFunctionAddSpecialFreeForm2")->text(), QStringLiteral("Bar"));
  // Without this, the first entry would still be the message about the playbacks.
  desk.Messages.errors.clear();
  item("mnuSceneExtraFunctionAddSpecialFreeForm2")->trigger();
  // A panel that is shown is offered even when it has nothing to add; choosing it then gives a
  // message.
  EXPECT_EQ(desk.Messages.errors.value(0), QStringLiteral("No valid extra functions found to add to the scene."));
  main().freeForms[1]->hide();
}

TEST_F(ExtraFunctionButtons, EFPlusSpecFromTheCuesCopiesTheRunningFunctionsOrSaysThereAreNone) {
  TExtraFunctionController &scene = *main().wSceneExtraFunction;
  const int before = scene.Count();
  main().mnuSceneExtraFunctionAddSpecialCuesClick();
  EXPECT_EQ(desk.Messages.errors.value(0), QStringLiteral("No valid CUEs found to add to the scene."));
  EXPECT_EQ(scene.Count(), before);
  // One cue of a kind a scene holds runs, one that a scene cannot hold runs too.
  TExtraFunctionController &cues = *main().CuesExtraFunctionController;
  // PasteText expects the function inside a root element, which is why each text is wrapped.
  ASSERT_TRUE(cues.PasteText(0, 0, QStringLiteral("<root>") + ManualValues(QStringLiteral("Warm"), 3, 33) +
                                        QStringLiteral("</root>")));
  ASSERT_TRUE(cues.PasteText(0, 1, QStringLiteral("<root><extraFunction functionType=\"5\" name=\"Act\">"
                                                  "<extraExternalAction action=\"CB03\" value=\"200\"/>"
                                                  "</extraFunction></root>")));
  // Both cues have to run, since only running functions are candidates for the copy.
  cues.Activate(0, 0);
  cues.Activate(0, 1);
  main().mnuSceneExtraFunctionAddSpecialCuesClick();
  // Two cues run and the count grows by one: the external action is left out, and "Warm" is still
  // copied.
  ASSERT_EQ(scene.Count(), before + 1);
  EXPECT_EQ(scene.GetExtraFunction(0, before)->FName, QStringLiteral("Warm"));
  EXPECT_TRUE(button("btExtraFunctionEdit")->isChecked());
}

TEST_F(ExtraFunctionButtons, EFEditListsTheSceneFunctionsToEditMoveAndRemove) {
  TExtraFunctionController &scene = *main().wSceneExtraFunction;
  TExtraFunctionController &cues = *main().CuesExtraFunctionController;
  // The two cues differ in name only, so the checks below follow the names to see which one was
  // moved or removed.
  for (int i : {0, 1}) {
    ASSERT_TRUE(cues.PasteText(0, i, QStringLiteral("<root>") +
                                         ManualValues(i == 0 ? QStringLiteral("Warm") : QStringLiteral("Cold"), 3, 33) +
                                         QStringLiteral("</root>")));
    cues.Activate(0, i);
  }
  main().mnuSceneExtraFunctionAddSpecialCuesClick();
  // An exact count and not a difference: the scene must start without functions for the row
  // numbers below to hold.
  ASSERT_EQ(scene.Count(), 2);
  // "EF Edit" opens the list window on the scene's functions, one line each.
  const auto inList = [&](const std::function<void(TfrmSceneExtraFunctionEditor *)> &act) {
    // Proves that the list window came up. If it never did, the checks passed in would not run and
    // nothing else would fail.
    bool opened = false;
    whenShown<TfrmSceneExtraFunctionEditor>([&](TfrmSceneExtraFunctionEditor *list) {
      opened = true;
      // A failed ASSERT inside act returns to this point, so OK is still clicked and the window
      // closes.
      act(list);
      QTest::mouseClick(list->btOk, Qt::LeftButton);
    });
    QTest::mouseClick(button("btExtraFunctionEdit"), Qt::LeftButton);
    EXPECT_TRUE(opened);
  };
  const auto line = [](TfrmSceneExtraFunctionEditor *list, int row) {
    list->lstExtraFunction->setCurrentRow(row);
  };
  bool edited = false;
  inList([&](TfrmSceneExtraFunctionEditor *list) {
    ASSERT_EQ(list->lstExtraFunction->count(), 2);
    EXPECT_EQ(list->lstExtraFunction->item(1)->text(), QStringLiteral("Cold"));
    // A function added and left without a kind goes again.
    whenShown<TfrmExtraFunctionEditor>([](TfrmExtraFunctionEditor *e) { e->close(); });
    QTest::mouseClick(list->btAdd, Qt::LeftButton);
    EXPECT_EQ(list->lstExtraFunction->count(), 2);
    // The row made for the new function is gone from the controller too, not just from the list
    // shown.
    EXPECT_EQ(scene.RowCount(), 2);
    // Moves are limited by position: the last line can only go up and the first only down.
    line(list, 1);
    EXPECT_TRUE(list->btUp->isEnabled());
    EXPECT_FALSE(list->btDown->isEnabled());  // down from the last
    line(list, 0);
    EXPECT_FALSE(list->btUp->isEnabled());    // up from the first
    EXPECT_TRUE(list->btDown->isEnabled());
    line(list, 1);
    whenShown<TfrmExtraFunctionEditor>([&](TfrmExtraFunctionEditor *e) {
      // Compares pointers: the editor must work on the scene's function itself and not on a copy.
      edited = e->ExtraFunction() == scene.GetExtraFunction(0, 1);
      e->close();
    });
    QTest::mouseClick(list->btEdit, Qt::LeftButton);
    EXPECT_EQ(list->lstExtraFunction->count(), 2);
    line(list, 1);
    QTest::mouseClick(list->btUp, Qt::LeftButton);  // "Cold" up
  });
  EXPECT_TRUE(edited);
  // Read after the window has closed, so the new order is in the scene and not only in the list.
  EXPECT_EQ(scene.GetName(0, 0), QStringLiteral("Cold"));
  inList([&](TfrmSceneExtraFunctionEditor *list) {
    line(list, 0);
    QTest::mouseClick(list->btRemove, Qt::LeftButton);  // remove "Cold"
    ASSERT_EQ(list->lstExtraFunction->count(), 1);
    EXPECT_EQ(list->lstExtraFunction->item(0)->text(), QStringLiteral("Warm"));
  });
  ASSERT_EQ(scene.Count(), 1);
  EXPECT_EQ(scene.GetName(0, 0), QStringLiteral("Warm"));
  EXPECT_EQ(scene.RowCount(), 1);
  inList([&](TfrmSceneExtraFunctionEditor *list) {
    EXPECT_TRUE(list->mnuSceneExtraFunctionRemoveAll->isEnabled());
    list->mnuSceneExtraFunctionRemoveAll->trigger();
    EXPECT_EQ(list->lstExtraFunction->count(), 0);
    EXPECT_FALSE(list->btRemoveAll->isEnabled());
  });
  EXPECT_EQ(scene.Count(), 0);
  // Removing all functions keeps the page itself, so the scene still has its one named page.
  EXPECT_EQ(scene.GetPageCount(), 1);
  EXPECT_EQ(scene.PageGetName(0), QStringLiteral("Page 1"));
  EXPECT_FALSE(button("btExtraFunctionEdit")->isChecked());
  // Opening and closing without a change still marks the show modified.
  main().ShowFile->Modified = false;
  inList([](TfrmSceneExtraFunctionEditor *) {});
  EXPECT_TRUE(main().ShowFile->Modified);
}

// "Edit..." of an empty key shows the fog frame; its timer boxes take seconds and store output
// cycles at the desk's output period, which the saved show keeps.
TEST_F(ExtraFunctionButtons, EditOfAKeyGivesTheFogFrameWhoseTimerStoresCyclesOfTheOutputPeriod) {
  // The period is in milliseconds: at 25 ms, for instance, a second has 40 cycles, so 10 seconds
  // are stored as 400 and 60 as 2400. It is read from the desk so that the case holds for other
  // periods.
  const int perSecond = 1000 / CLOCK_TIME.load();
  wpRightClickForMenu = true;
  // F7 is empty in this show, so its kind has to be chosen in the editor first.
  QTest::mousePress(&grid(), Qt::RightButton, {}, cell(6));
  QTest::mouseRelease(&grid(), Qt::RightButton, {}, cell(6));
  QMenu *keyMenu = menu("pmExtraFunctions");
  ASSERT_TRUE(keyMenu->isVisible());
  bool shown = false;
  whenShown<TfrmExtraFunctionEditor>([&shown](TfrmExtraFunctionEditor *e) {
    // Searches for the entry by its kind, so the order of the list may change.
    for (int i = 0; i < e->cbFunction->count(); ++i)
      if (e->KindAt(i) == tefFog)
        e->cbFunction->setCurrentIndex(i);
    // The cast gives null for a frame of another type, and shown then stays false.
    auto *fog = dynamic_cast<TfrmExtraFunctionEditorFog *>(e->Frame(tefFog));
    shown = fog && fog->isVisible();
    if (shown) {
      // Clicks near the left edge, on the box itself, since the middle of a wide check box may lie
      // beyond its text.
      QTest::mouseClick(fog->ckTimer, Qt::LeftButton, {}, QPoint(6, fog->ckTimer->height() / 2));
      for (auto [box, seconds] : {std::pair{fog->edTimerOn, 10}, std::pair{fog->edTimerOff, 60}}) {
        box->setFocus();
        // Selects the old number so that the typed digits replace it and are not added to it.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QString::number(seconds));
      }
    }
    // Clicked even when the fog frame was not found, so the editor closes and the case fails at
    // the check of shown instead of waiting.
    QTest::mouseClick(e->btOk, Qt::LeftButton);
  });
  // Clicks the place of the entry inside the menu, as an operator would, and does not trigger the
  // action in code.
  QTest::mouseClick(keyMenu, Qt::LeftButton, {}, keyMenu->actionGeometry(item("mnuEditExtraFunction")).center());
  ASSERT_TRUE(shown);
  ASSERT_EQ(key(6)->FFunctionType, tefFog);
  EXPECT_TRUE(key(6)->FExtraFunctionFog.FTimerActive);
  EXPECT_EQ(key(6)->FExtraFunctionFog.FTimerOn, 10 * perSecond);
  EXPECT_EQ(key(6)->FExtraFunctionFog.FTimerOff, 60 * perSecond);
  const QString saved = desk.Path(QStringLiteral("fogkey.show"));
  ASSERT_TRUE(desk.SaveAs(saved));
  // The file holds cycles and not seconds, so the expected text is built from the same factor.
  EXPECT_TRUE(DeskSection(DeskReadFile(saved), "extraFunctionsMainWindow")
                  .contains(QStringLiteral("timerOn=\"%1\" timerOff=\"%2\"").arg(10 * perSecond).arg(60 * perSecond).toUtf8()));
}

TEST_F(ExtraFunctionButtons, MenuModesEndBeforeAShowIsWritten) {
  QAbstractButton *menuButton = button("btMenu");
  menuButton->setCheckable(true);
  menuButton->setChecked(true);
  ASSERT_TRUE(main().frmCues);
  // The cues window has a menu mode of its own, so both are turned on before saving.
  main().frmCues->btMenu->setChecked(true);
  // No click ends the modes here; saving alone has to do it.
  ASSERT_TRUE(desk.Save());
  EXPECT_FALSE(menuButton->isChecked());
  EXPECT_FALSE(main().frmCues->btMenu->isChecked());
}

TEST(SceneExtraFunctionCopies, APanelCopyCarriesLevelsInItsNamesStepByStep) {
  TExtraFunctionContext context;
  TExtraFunctionController panel(false, 1, 3, 1, context);
  TExtraFunctionController scene;
  // Pastes a function into the panel, then sets its level and step inside Edit. The three are
  // defined in an order that differs from the one expected in the scene.
  const auto define = [&](int i, const char *name, int level, int step) {
    ASSERT_TRUE(panel.PasteText(0, i, QStringLiteral("<root>") + ManualValues(QLatin1String(name), 1, 10) +
                                          QStringLiteral("</root>")));
    panel.Edit([&] {
      panel.GetExtraFunction(0, i)->SetDimmerLevel(level);
      panel.GetExtraFunction(0, i)->SetExecutionStep(step);
    });
  };
  define(0, "Blue", 128, 1);
  define(1, "Red", 255, 0);
  define(2, "Off", 0, 1);
  // The functions use steps 0 and 1, so the panel needs two.
  panel.SetExecutionStepCount(2);
  // Defined but not active functions do not count.
  EXPECT_EQ(CountRunningSceneKinds(panel), 0);
  for (int i : {0, 1, 2})
    panel.Activate(0, i);
  // "Off" has level 0 and still counts, because what matters is that it is active.
  ASSERT_EQ(CountRunningSceneKinds(panel), 3);
  TSceneCopyOptions options;
  options.ByExecutionStep = true;
  options.CarryLevel = true;
  // Returns how many functions were copied.
  EXPECT_EQ(CopyRunningToScene(panel, scene, options), 3);
  // Step 0 first, then step 1 in execution-list order; full level keeps the own name.
  struct TExpected {
    const char *name;
    int level;
  };
  // "Red" was defined second but is on step 0, so it leads; "Blue" was activated before "Off"
  // within step 1. Level 128 becomes "-50" and level 0 becomes "-0", while 255 adds nothing.
  const TExpected expected[] = {{"Red", 255}, {"Blue-50", 128}, {"Off-0", 0}};
  ASSERT_EQ(scene.Count(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(scene.GetExtraFunction(0, i)->FName, QLatin1String(expected[i].name));
    // The level is carried in the function itself too, in the 0 to 255 scale and not as the
    // percentage of the name.
    EXPECT_EQ(scene.GetExtraFunction(0, i)->FDimmerLevel, expected[i].level);
  }
}

TEST(SceneExtraFunctionCopies, APlaybackBecomesAnExecuteSceneAtItsLevel) {
  TState intro;
  intro.StateName = QStringLiteral("Intro");
  intro.pageIndex = 2;
  intro.stateIndex = 5;
  TExtraFunctionController scene;
  // A playback without a scene gives null and adds nothing, which the count of 1 at the end
  // confirms.
  EXPECT_EQ(AddExecuteSceneOfPlayback(scene, nullptr, 128), nullptr);
  TExtraFunction *f = AddExecuteSceneOfPlayback(scene, &intro, 128);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->FFunctionType, tefExecuteScene);
  EXPECT_EQ(f->FName, QStringLiteral("Intro-50"));
  // The level of 128 out of 255 is stored as 50 percent, the same number as in the name.
  EXPECT_EQ(f->FExtraFunctionExecuteScene.FDimmer, 50);
  ASSERT_EQ(f->FExtraFunctionExecuteScene.GetSceneCount(), 1);
  // The function refers to the scene by page and index, so both must come from the state given.
  EXPECT_EQ(f->FExtraFunctionExecuteScene.GetSceneListItem(0).pageIndex, 2);
  EXPECT_EQ(f->FExtraFunctionExecuteScene.GetSceneListItem(0).sceneIndex, 5);
  EXPECT_EQ(scene.Count(), 1);
}
