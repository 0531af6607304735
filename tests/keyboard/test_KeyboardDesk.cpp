// The main window's keyboard, key timer, joystick and key command window on the real program
// (tests/common/DeskHarness.h): keys are typed into the main window as the operator types them.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include "common/DeskHarness.h"
#include "common/ModalDialogs.h"
#include "engine/ActionBuffer.h"
#include "engine/ShowDefinition.h"
#include "ui/classButtonContainer.h"
#include "mainwindow/frKeyCommand.h"
#include "mainwindow/frMain.h"
#include "model/DMXPublic.h"
#include "model/classDeviceGroups.h"
#include "pads/classPads.h"
#include "scenes/classState.h"
#include "timelines/frTimeline.h"
#include "ui/language.h"
#include "ui/sSpeedButton.h"

namespace {

QString TwoScenesShow() { return DeskShowXml(DeskDimmerScenes({{"A", 0, 0, 40}, {"S", 0, 1, 200}})); }

QAbstractButton *button(TfrmMain &main, const char *name) {
  return main.findChild<QAbstractButton *>(QLatin1String(name));
}

}  // namespace

// The operator's first keys: "S" recalls scene 1 of the page, Space blacks the output out and
// Space again brings it back.
TEST(KeyboardDesk, SceneKeyAndBlackoutReachTheWire) {
  TDeskHarness desk;
  desk.OpenShowXml(TwoScenesShow());
  TfrmMain &main = desk.Main();
  desk.Tick(40);
  EXPECT_EQ(desk.Channel(0, 1), 40);
  QTest::keyClick(&main, Qt::Key_S);
  EXPECT_EQ(main.SelectedSceneIndex, 1);
  desk.Tick(40);
  EXPECT_EQ(desk.Channel(0, 1), 200);
  QTest::keyClick(&main, Qt::Key_Space);
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 1), 0);
  EXPECT_TRUE(button(main, "btBlackout")->isChecked());
  QTest::keyClick(&main, Qt::Key_Space);
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 1), 200);
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
}

TEST(KeyboardDesk, TheKeyMapInItsOrder) {
  TDeskHarness desk;
  desk.OpenShowXml(TwoScenesShow());
  TfrmMain &main = desk.Main();
  QList<int> wizards;
  main.ActivateWizard = [&](int n) {
    wizards << n;
    return false;
  };
  const struct {
    int key;
    Qt::KeyboardModifiers modifiers;
    int pendingPage;  // -1: unchanged
  } pages[] = {
      {Qt::Key_2, Qt::ControlModifier, 21},
      {Qt::Key_0, Qt::ControlModifier | Qt::ShiftModifier, 39},
      {Qt::Key_ParenRight, Qt::ShiftModifier, 19},  // Shift+0 as the keyboard reports it
      {Qt::Key_5, Qt::NoModifier, 4},
      {Qt::Key_3, Qt::AltModifier, -1},
  };
  for (const auto &c : pages) {
    const int before = main.wScenePageNew;
    QTest::keyClick(&main, Qt::Key(c.key), c.modifiers);
    EXPECT_EQ(main.wScenePageNew, c.pendingPage < 0 ? before : c.pendingPage) << c.key;
  }
  // Alt+3 asked for wizard 2 when the wizard button is visible.
  if (button(main, "btWizard")->isVisible()) {
    EXPECT_EQ(wizards, QList<int>{2});
  }
  main.wScenePageNew = main.wScenePage = 0;
  main.RefreshStage();

  // Plain M recalls scene 15; Ctrl+M reconnects MIDI and recalls nothing.
  QTest::keyClick(&main, Qt::Key_M);
  EXPECT_EQ(main.SelectedSceneIndex, 15);
  const int recalls = main.ChangeStateCount;
  QSignalSpy midi(main.findChild<QAction *>("mnuReconectarMidi"), &QAction::triggered);
  QTest::keyClick(&main, Qt::Key_M, Qt::ControlModifier);
  EXPECT_EQ(midi.count(), 1);
  EXPECT_EQ(main.ChangeStateCount, recalls);

  // Comma presses the prior scene button; Shift+comma the prior pad button and no scene button.
  QSignalSpy priorScene(button(main, "btStatePrior"), &QAbstractButton::clicked);
  QSignalSpy priorPad(button(main, "btnPriorPad"), &QAbstractButton::clicked);
  QTest::keyClick(&main, Qt::Key_Comma);
  EXPECT_EQ(priorScene.count(), 1);
  EXPECT_EQ(priorPad.count(), 0);
  QTest::keyClick(&main, Qt::Key_Less, Qt::ShiftModifier);
  EXPECT_EQ(priorScene.count(), 1);
  EXPECT_EQ(priorPad.count(), 1);

  // "O" toggles freeze.
  QTest::keyClick(&main, Qt::Key_O);
  EXPECT_TRUE(button(main, "btFreeze")->isChecked());
  QTest::keyClick(&main, Qt::Key_O);
  EXPECT_FALSE(button(main, "btFreeze")->isChecked());
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
}

TEST(KeyboardDesk, TheFocusedBPMFieldTakesItsKeys) {
  TDeskHarness desk;
  desk.OpenShowXml(TwoScenesShow());
  TfrmMain &main = desk.Main();
  auto *bpm = new QLineEdit(main.centralWidget());
  bpm->setObjectName("edBPM");
  bpm->show();
  main.activateWindow();
  bpm->setFocus();
  QApplication::processEvents();
  const int recalls = main.ChangeStateCount;
  QTest::keyClick(bpm, Qt::Key_A);
  EXPECT_EQ(bpm->text(), QStringLiteral("a"));
  // Keys the field leaves do nothing either while it has the focus.
  if (QApplication::focusWidget() == bpm) {
    QTest::keyClick(&main, Qt::Key_A);
    EXPECT_EQ(main.ChangeStateCount, recalls);
  }
  EXPECT_EQ(main.ChangeStateCount, recalls);
}

TEST(KeyboardDesk, WithMenuDownKeysOpenTheMenusAndFKeysAreNotPressed) {
  TDeskHarness desk;
  desk.OpenShowXml(TwoScenesShow());
  TfrmMain &main = desk.Main();
  QAbstractButton *menuButton = button(main, "btMenu");
  menuButton->setCheckable(true);
  menuButton->setChecked(true);
  const int recalls = main.ChangeStateCount;
  QTest::keyClick(&main, Qt::Key_A);
  auto *scenes = main.findChild<QMenu *>("popUpState");
  EXPECT_TRUE(scenes->isVisible());
  EXPECT_EQ(main.wPopUpMenuStateIndex, 0);
  EXPECT_EQ(main.ChangeStateCount, recalls);
  scenes->hide();
  // The scene menu ended menu mode; down again for the function keys.
  menuButton->setChecked(true);
  QTest::keyPress(&main, Qt::Key_F3);
  auto *functions = main.findChild<QMenu *>("pmExtraFunctions");
  EXPECT_TRUE(functions->isVisible());
  EXPECT_EQ(main.wPopUpMenuExtraFunctionIndex, 2);
  functions->hide();
  // Held while the menu is down: the key timer does not read it as a press.
  EXPECT_TRUE(main.FunctionKeysDown[2]);
  main.tmrKeyTimerTimer();
  QTest::keyRelease(&main, Qt::Key_F3);
  EXPECT_FALSE(main.FunctionKeysDown[2]);
}

TEST(KeyboardDesk, FunctionKeysAreHeldAsTheWindowsSawThemAndOnlyInFront) {
  TDeskHarness desk;
  desk.OpenShowXml(TwoScenesShow());
  TfrmMain &main = desk.Main();
  QTest::keyPress(&main, Qt::Key_F1);
  EXPECT_TRUE(main.FunctionKeysDown[0]);
  QTest::keyRelease(&main, Qt::Key_F1);
  EXPECT_FALSE(main.FunctionKeysDown[0]);
  QTest::keyPress(&main, Qt::Key_F12);
  EXPECT_TRUE(main.FunctionKeysDown[11]);
  main.ProgramInFront = [] { return false; };
  main.tmrKeyTimerTimer();
  EXPECT_FALSE(main.FunctionKeysDown[11]);
  // The function-key row shows F1..F12.
  ASSERT_NE(main.wButtonContainerExtraFunction, nullptr);
  EXPECT_EQ(main.wButtonContainerExtraFunction->GetButtons(11, 0)->FKeyCaption, QStringLiteral("F12"));
}

TEST(KeyboardDesk, TheKeyTimerRunsTheActionQueue) {
  TDeskHarness desk;
  desk.OpenShowXml(TwoScenesShow());
  TfrmMain &main = desk.Main();
  ASSERT_NE(main.frmTimeline, nullptr);
  main.frmTimeline->hide();
  ASSERT_TRUE(wpActionBuffer.Push(QStringLiteral("TIMELINE_STARTShow1"), 0));
  main.tmrKeyTimerTimer();
  EXPECT_TRUE(main.frmTimeline->isVisible());
  main.frmTimeline->hide();
  ASSERT_TRUE(wpActionBuffer.Push(QStringLiteral("TIMELINE_LIST_STARTSet A"), 0));
  main.tmrKeyTimerTimer();
  EXPECT_TRUE(main.frmTimeline->isVisible());
  // One entry per tick: the code with its value, then an unknown text that is dropped.
  ASSERT_TRUE(wpActionBuffer.Push(QStringLiteral("ZZ99"), 200));
  ASSERT_TRUE(wpActionBuffer.Push(QStringLiteral("NOT_A_COMMAND"), 1));
  main.tmrKeyTimerTimer();
  EXPECT_EQ(main.ExternalCommandLog.last(), QStringLiteral("ZZ99:200:0:99"));
  main.tmrKeyTimerTimer();
  EXPECT_EQ(main.ExternalCommandLog.last(), QStringLiteral("ZZ99:200:0:99"));
  EXPECT_TRUE(wpActionBuffer.Empty());
}

TEST(KeyboardDesk, TheJoystickMovesTheActivePadWhileItDoesNotPlay) {
  TDeskHarness desk;
  desk.OpenShowXml(TwoScenesShow());
  TfrmMain &main = desk.Main();
  ASSERT_NE(main.Pads, nullptr);
  ASSERT_NE(main.Pads->ActivePad(), nullptr);
  const int32_t sensibility = wpJoystickSensibility;
  wpJoystickSensibility = 1;
  main.Pads->SetActivePadEnabled(false);
  main.Pads->SetActivePadX(0x1000);
  main.Pads->SetActivePadY(0x2000);
  main.JoystickX = 0xFFFF;
  main.JoystickY = 0x7FFF;
  main.tmrKeyTimerTimer();
  EXPECT_EQ(main.Pads->GetActivePadX(), 0x1000 + 4096);
  EXPECT_EQ(main.Pads->GetActivePadY(), 0x2000);
  main.Pads->SetActivePadX(0xFF00);
  main.tmrKeyTimerTimer();
  EXPECT_EQ(main.Pads->GetActivePadX(), 0xFFFF);
  main.Pads->SetActivePadEnabled(true);
  main.Pads->SetActivePadX(0x1000);
  main.tmrKeyTimerTimer();
  EXPECT_EQ(main.Pads->GetActivePadX(), 0x1000);
  main.Pads->SetActivePadEnabled(false);
  main.JoystickX = 0x7FFF;
  wpJoystickSensibility = sensibility;
}

// The group menu's remove item removes an operator's group, once per click; a system group
// ("*" name, rebuilt from the wizard groups) cannot be changed and stays.
TEST(KeyboardDesk, RemovingAGroupKeepsTheSystemGroups) {
  TDeskHarness desk;
  desk.OpenShowXml(TwoScenesShow());
  TfrmMain &main = desk.Main();
  main.DeviceGroup->Add(QStringLiteral("Front"), QStringLiteral("Dim_1"));
  main.DeviceGroup->Add(QStringLiteral("Back"), QStringLiteral("Dim_1"));
  main.DeviceGroup->Add(QStringLiteral("*Wizard 1"), QStringLiteral("Dim_1;"));
  main.RefreshGroupList();
  const int count = main.DeviceGroup->Count();
  auto *remove = main.findChild<QAction *>(QStringLiteral("mnuRemoveGroup"));
  ASSERT_NE(remove, nullptr);
  main.lstGroups->setCurrentRow(main.DeviceGroup->IndexOf("*Wizard 1"));
  remove->trigger();
  EXPECT_EQ(main.DeviceGroup->Count(), count);
  EXPECT_EQ(desk.Messages.errors, QStringList{lGroupSystemError});
  main.lstGroups->setCurrentRow(main.DeviceGroup->IndexOf("Front"));
  remove->trigger();
  EXPECT_EQ(main.DeviceGroup->Count(), count - 1);
  EXPECT_EQ(main.DeviceGroup->IndexOf("Front"), -1);
  EXPECT_NE(main.DeviceGroup->IndexOf("Back"), -1);
}

// Escape opens the key command window empty; a fader button opens it with its caption; typed
// into, it presses the main window's buttons.
TEST(KeyboardDesk, EscapeAndTheFaderButtonsOpenTheKeyCommandWindow) {
  TDeskHarness desk;
  desk.OpenShowXml(TwoScenesShow());
  TfrmMain &main = desk.Main();
  QString opened;
  whenShown<TfrmKeyCommand>([&](TfrmKeyCommand *w) {
    opened = QStringLiteral("[") + w->edCommand->text() + QStringLiteral("]");
    QTest::keyClick(w->edCommand, Qt::Key_Escape);
    if (w->isVisible())
      w->reject();
  });
  QTest::keyClick(&main, Qt::Key_Escape);
  EXPECT_EQ(opened, QStringLiteral("[]"));
  auto *chase = main.findChild<TsSpeedButton *>("btFadeChase");
  ASSERT_NE(chase, nullptr);
  whenShown<TfrmKeyCommand>([&](TfrmKeyCommand *w) {
    opened = w->edCommand->text();
    QTest::keyClick(w->edCommand, Qt::Key_Escape);
    if (w->isVisible())
      w->reject();
  });
  chase->click();
  EXPECT_EQ(opened, KeyCommandGetCommand(chase->text()));
  // Typed: a visible button's command presses it (the first of these that shows in the window's layout).
  TsSpeedButton *release = nullptr;
  for (const char *name : {"btBlackout", "btFreeze", "btRelease", "btStatePrior", "btStateNext", "btBeat"}) {
    auto *b = main.findChild<TsSpeedButton *>(QLatin1String(name));
    if (b && b->isVisible() && b->isEnabled() && !b->toolTip().isEmpty()) {
      release = b;
      break;
    }
  }
  ASSERT_NE(release, nullptr);
  const QString command = KeyCommandShortcut(release->text());
  ASSERT_FALSE(command.isEmpty());
  QSignalSpy released(release, &QAbstractButton::clicked);
  whenShown<TfrmKeyCommand>([&](TfrmKeyCommand *w) {
    w->edCommand->setText(command);
    // Several commands may begin alike: pick the button's line.
    for (int i = 0; i < w->Lines().size() && w->SelectedCommand() != command; ++i)
      w->SelectDown();
    QTest::keyClick(w->edCommand, Qt::Key_Return);
    if (w->isVisible()) {
      ADD_FAILURE() << "not run: " << command.toStdString() << " [" << w->Lines().join(" | ").toStdString() << "]";
      w->reject();
    }
  });
  QTest::keyClick(&main, Qt::Key_Escape);
  EXPECT_EQ(released.count(), 1);
}
