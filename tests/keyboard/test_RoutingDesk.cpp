// Keys, key releases, the wheel and Backspace on the real program offscreen
// (tests/common/DeskHarness.h), typed and turned where the operator would.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QListWidget>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>
#include <QWheelEvent>

#include "common/DeskHarness.h"
#include "common/ModalDialogs.h"
#include "bindings/frCues.h"
#include "interfaces/frDMXSignal.h"
#include "mainwindow/frKeyCommand.h"
#include "mainwindow/frMain.h"
#include "model/classDeviceGroups.h"
#include "pads/classPads.h"
#include "pads/componentPadView.h"
#include "bindings/frPlayback.h"
#include "timelines/frTimeline.h"
#include "ui/sSpeedButton.h"
#include "ui/sTrackBar.h"
#include "ui/classButtonContainer.h"

namespace {

// A moving head (pan 1, fine pan 2, tilt 3) and two scenes on page 1.
QString HeadShow() {
  const auto scene = [](const char *name, int index) {
    return QStringLiteral("<state name=\"%1\" stageIndex=\"0\" stateIndex=\"%2\"/>").arg(QLatin1String(name)).arg(index);
  };
  return DeskShowXml(QStringLiteral("<devices><device name=\"Head\" StartChannel=\"1\" ChannelCount=\"4\" "
                                    "PanAvailable=\"True\" PanChannel=\"1\" FinePanAvailable=\"True\" "
                                    "FinePanChannel=\"2\" TiltAvailable=\"True\" TiltChannel=\"3\" "
                                    "DimmerAvailable=\"True\" DimmerChannel=\"4\"/></devices><states>") +
                     scene("A", 0) + scene("S", 1) + QStringLiteral("</states>"));
}

void activate(QWidget *w) {
  w->show();
  w->raise();
  w->activateWindow();
  QApplication::setActiveWindow(w);
  QApplication::processEvents();
}

// The control of a window that has the focus, where the window system delivers the keys.
QWidget *focusOf(QWidget *window) {
  QWidget *focus = QApplication::focusWidget();
  return focus && focus->window() == window ? focus : window;
}

// Counts the events of one type that reach an object.
class TEventCount : public QObject {
public:
  TEventCount(QObject *target, QEvent::Type type) : FType(type) { target->installEventFilter(this); }
  int Count = 0;

protected:
  bool eventFilter(QObject *, QEvent *e) override {
    if (e->type() == FType)
      ++Count;
    return false;
  }

private:
  QEvent::Type FType;
};

// One wheel message at a widget's point, as the window system delivers it: to the deepest
// control there.
void turnWheel(QWidget *over, QPoint at, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget *target = over->childAt(at);
  if (!target)
    target = over;
  const QPointF global = over->mapToGlobal(QPointF(at));
  QWheelEvent wheel(target->mapFromGlobal(global), global, QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &wheel);
}

}  // namespace

// A letter typed on a focused control reaches only the key map: the fader and the group list do
// not move, the scene letter still recalls its scene; digits typed into the BPM field are its own.
TEST(RoutingDesk, TypedCharactersStopAtTheControlsButTheBPMField) {
  TDeskHarness desk;
  desk.OpenShowXml(HeadShow());
  TfrmMain &main = desk.Main();
  activate(&main);

  auto *fader = main.findChild<TsTrackBar *>(QStringLiteral("fadeMasterDimmer"));
  ASSERT_NE(fader, nullptr);
  fader->setFocus();
  const int level = fader->Position();
  const int recalls = main.ChangeStateCount;
  for (Qt::Key key : {Qt::Key_T, Qt::Key_Q, Qt::Key_Y, Qt::Key_P})
    QTest::keyClick(fader, key);
  EXPECT_EQ(fader->Position(), level);
  EXPECT_EQ(main.ChangeStateCount, recalls);
  QTest::keyClick(fader, Qt::Key_S);
  EXPECT_EQ(main.SelectedSceneIndex, 1);
  EXPECT_EQ(fader->Position(), level);

  // The group list would jump to "Test" on its own.
  main.DeviceGroup->Add(QStringLiteral("Back"), QStringLiteral("Head"));
  main.DeviceGroup->Add(QStringLiteral("Test"), QStringLiteral("Head"));
  main.RefreshGroupList();
  const int back = main.DeviceGroup->IndexOf(QStringLiteral("Back"));
  main.lstGroups->setCurrentRow(back);
  main.lstGroups->setFocus();
  QTest::keyClick(main.lstGroups, Qt::Key_T);
  EXPECT_EQ(main.lstGroups->currentRow(), back);

  auto *panel = main.findChild<QWidget *>(QStringLiteral("pnlAudioLevel"));
  auto *bpm = main.findChild<QSpinBox *>(QStringLiteral("edBPM"));
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(bpm, nullptr);
  panel->show();
  bpm->setFocus();
  bpm->selectAll();
  const int page = main.wScenePageNew;
  QTest::keyClicks(bpm, QStringLiteral("120"));
  EXPECT_EQ(bpm->text(), QStringLiteral("120"));
  bpm->interpretText();
  EXPECT_EQ(bpm->value(), 120);
  EXPECT_EQ(main.wScenePageNew, page);
  // Escape hides the BPM panel through the key map.
  fader->setFocus();
  QTest::keyClick(&main, Qt::Key_Escape);
  EXPECT_FALSE(panel->isVisible());
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
}

// Ctrl+arrows move the active pad's point when released; the head follows on the wire.
TEST(RoutingDesk, CtrlArrowsStepThePadPointOnTheWire) {
  TDeskHarness desk;
  desk.OpenShowXml(HeadShow());
  TfrmMain &main = desk.Main();
  activate(&main);
  // A show starts in the pad editor: P1 shows the pad view.
  main.findChild<QAbstractButton *>(QStringLiteral("btPad1"))->click();
  ASSERT_TRUE(main.Pads && main.Pads->ActivePad());
  ASSERT_TRUE(main.findChild<QWidget *>(QStringLiteral("pnlPadRight"))->isVisible());
  main.Pads->ActivePad()->SetPadKind(pkPanTilt);
  main.Pads->SetActivePadSelectedDevices({QStringLiteral("Head")});
  main.Pads->SetActivePadEnabled(false);
  main.Pads->SetActivePadX(0x4000);
  main.Pads->SetActivePadY(0x8000);
  desk.Tick(4);
  EXPECT_EQ(desk.Channel(0, 3), 0x80);

  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    uint16_t x, y;
  } steps[] = {
      {Qt::Key_Up, Qt::ControlModifier, 0x4000, 0x7F00},
      {Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier, 0x4000, 0x7EFF},
      {Qt::Key_Up, Qt::NoModifier, 0x4000, 0x7EFF},  // Up alone: nothing
      {Qt::Key_Down, Qt::ControlModifier, 0x4000, 0x7FFF},
      {Qt::Key_Right, Qt::ControlModifier, 0x4100, 0x7FFF},
      {Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier, 0x40FF, 0x7FFF},
  };
  for (const auto &s : steps) {
    main.PadViewChanged = false;
    QTest::keyClick(focusOf(&main), s.key, s.modifiers);
    EXPECT_EQ(main.Pads->GetActivePadX(), s.x) << s.key;
    EXPECT_EQ(main.Pads->GetActivePadY(), s.y) << s.key;
  }
  EXPECT_EQ(QApplication::focusWidget(), main.PadView.get());
  desk.Tick(4);
  EXPECT_EQ(desk.Channel(0, 1), 0x40);
  EXPECT_EQ(desk.Channel(0, 2), 0xFF);
  EXPECT_EQ(desk.Channel(0, 3), 0x7F);

  // Only while the main window is the active one.
  auto *cues = main.frmCues.get();
  ASSERT_NE(cues, nullptr);
  activate(cues);
  QTest::keyClick(focusOf(cues), Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(main.Pads->GetActivePadY(), 0x7FFF);
  cues->hide();
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
}

// With the menu button down, A opens the scene menu for scene A instead of recalling it; the held
// key's repeats neither reach the open menu nor open it again.
TEST(RoutingDesk, MenuModeOpensTheSceneMenuOnceForAHeldLetter) {
  TDeskHarness desk;
  desk.OpenShowXml(HeadShow());
  TfrmMain &main = desk.Main();
  activate(&main);
  QAbstractButton *menuButton = main.findChild<QAbstractButton *>(QStringLiteral("btMenu"));
  auto *scenes = main.findChild<QMenu *>(QStringLiteral("popUpState"));
  ASSERT_NE(menuButton, nullptr);
  ASSERT_NE(scenes, nullptr);
  menuButton->setCheckable(true);
  menuButton->setChecked(true);
  QSignalSpy opened(scenes, &QMenu::aboutToShow);
  TEventCount menuKeys(scenes, QEvent::KeyPress);
  const int recalls = main.ChangeStateCount;

  QTest::keyPress(&main, Qt::Key_A);
  EXPECT_TRUE(scenes->isVisible());
  EXPECT_EQ(main.wPopUpMenuStateIndex, 0);
  EXPECT_EQ(opened.count(), 1);
  for (int i = 0; i < 5; ++i) {
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), true);
    QApplication::sendEvent(scenes, &repeat);
    QKeyEvent atWindow(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), true);
    QApplication::sendEvent(&main, &atWindow);
  }
  EXPECT_EQ(menuKeys.Count, 0);
  EXPECT_EQ(opened.count(), 1);
  EXPECT_EQ(main.ChangeStateCount, recalls);
  QTest::keyRelease(scenes, Qt::Key_A);
  EXPECT_EQ(main.MenuHeldKey, 0);
  scenes->hide();

  // Released and pressed again: the menu opens again, now for scene S.
  menuButton->setChecked(true);
  QTest::keyClick(&main, Qt::Key_S);
  EXPECT_EQ(opened.count(), 2);
  EXPECT_EQ(main.wPopUpMenuStateIndex, 1);
  EXPECT_EQ(main.ChangeStateCount, recalls);
  scenes->hide();
  menuButton->setChecked(false);
  // Out of menu mode a held letter recalls as before.
  QTest::keyClick(&main, Qt::Key_S);
  EXPECT_EQ(main.ChangeStateCount, recalls + 1);
}

// A forward notch over the function list scrolls it up by 8 without touching the fader under the
// pointer; over the pad view it moves the point one step and goes no further.
TEST(RoutingDesk, TheWheelOverTheFunctionListAndThePadView) {
  TDeskHarness desk;
  desk.OpenShowXml(HeadShow());
  TfrmMain &main = desk.Main();
  activate(&main);
  ASSERT_NE(main.vFunctions, nullptr);
  ASSERT_TRUE(main.pnlFunctions->isVisible());
  const QSignalBlocker quiet(main.vFunctions);
  main.vFunctions->setRange(0, 200);
  main.vFunctions->setValue(100);
  const QPoint centre = main.pnlFunctions->rect().center();
  ASSERT_GT(main.pnlFunctions->width(), 0);
  turnWheel(main.pnlFunctions, centre, 120);
  EXPECT_EQ(main.vFunctions->value(), 92);
  turnWheel(main.pnlFunctions, centre, -360);
  EXPECT_EQ(main.vFunctions->value(), 116);
  turnWheel(main.pnlFunctions, centre, 1200000);  // far beyond: the bar clamps
  EXPECT_EQ(main.vFunctions->value(), 0);
  turnWheel(main.pnlFunctions, centre, -1200000);
  EXPECT_EQ(main.vFunctions->value(), 200);
  // The description list the same way, once it is shown.
  main.btDescriptionClick();
  ASSERT_TRUE(main.pnlDescriptions->isVisible());
  const QSignalBlocker quietDescriptions(main.vDescriptions);
  main.vDescriptions->setRange(0, 50);
  main.vDescriptions->setValue(20);
  turnWheel(main.pnlDescriptions, main.pnlDescriptions->rect().center(), 240);
  EXPECT_EQ(main.vDescriptions->value(), 4);
  main.btFunctionClick();

  main.findChild<QAbstractButton *>(QStringLiteral("btPad1"))->click();
  ASSERT_TRUE(main.Pads && main.Pads->ActivePad());
  ASSERT_NE(main.PadView, nullptr);
  main.Pads->SetActivePadEnabled(false);
  main.Pads->SetActivePadX(0x4000);
  main.Pads->SetActivePadY(0x8000);
  QWidget *padPanel = main.findChild<QWidget *>(QStringLiteral("pnlPadRight"));
  TEventCount padWheels(main.PadView.get(), QEvent::Wheel), panelWheels(padPanel, QEvent::Wheel);
  const QPoint padCentre = main.PadView->rect().center();
  const struct {
    int delta;
    Qt::KeyboardModifiers modifiers;
    uint16_t x, y;
  } turns[] = {
      {120, Qt::NoModifier, 0x4000, 0x7F00},
      {-120, Qt::NoModifier, 0x4000, 0x8000},
      {1200, Qt::ShiftModifier, 0x4000, 0x7FFF},  // one step per message whatever its size
      {120, Qt::ControlModifier, 0x3F00, 0x7FFF},
      {-120, Qt::ControlModifier | Qt::ShiftModifier, 0x3F01, 0x7FFF},
  };
  for (const auto &t : turns) {
    main.PadViewChanged = false;
    turnWheel(main.PadView.get(), padCentre, t.delta, t.modifiers);
    EXPECT_EQ(main.Pads->GetActivePadX(), t.x) << t.delta;
    EXPECT_EQ(main.Pads->GetActivePadY(), t.y) << t.delta;
    EXPECT_TRUE(main.PadViewChanged.load());
  }
  EXPECT_EQ(padWheels.Count, 0);
  EXPECT_EQ(panelWheels.Count, 0);
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
}

// Backspace: with only the cues window open the main window keeps the focus; from the cues
// window it returns to the main window; the playback and timeline windows hand it on too.
TEST(RoutingDesk, BackspaceCyclesTheWindows) {
  TDeskHarness desk;
  desk.OpenShowXml(HeadShow());
  TfrmMain &main = desk.Main();
  ASSERT_TRUE(main.frmCues && main.frmDMXSignal && main.frmPlayback && main.frmTimeline);
  main.frmDMXSignal->hide();
  main.frmPlayback->hide();
  main.frmTimeline->hide();
  main.frmCues->show();
  activate(&main);
  QTest::keyClick(focusOf(&main), Qt::Key_Backspace);
  QApplication::processEvents();
  EXPECT_TRUE(main.isActiveWindow());

  activate(main.frmCues.get());
  main.frmCues->wButtonContainer->setFocus();  // the cue grid hands its keys on
  QTest::keyClick(focusOf(main.frmCues.get()), Qt::Key_Backspace);
  QApplication::processEvents();
  EXPECT_TRUE(main.isActiveWindow());

  main.frmTimeline->show();
  activate(main.frmTimeline.get());
  QTest::keyClick(focusOf(main.frmTimeline.get()), Qt::Key_Backspace);
  QApplication::processEvents();
  EXPECT_TRUE(main.frmCues->isActiveWindow());

  main.frmPlayback->show();
  activate(main.frmPlayback.get());
  QTest::keyClick(focusOf(main.frmPlayback.get()), Qt::Key_Backspace);
  QApplication::processEvents();
  EXPECT_TRUE(main.frmTimeline->isActiveWindow());

  main.frmDMXSignal->show();
  activate(&main);
  QTest::keyClick(focusOf(&main), Qt::Key_Backspace);
  QApplication::processEvents();
  EXPECT_TRUE(main.frmDMXSignal->isActiveWindow());
  QTest::keyClick(focusOf(main.frmDMXSignal.get()), Qt::Key_Backspace);
  QApplication::processEvents();
  EXPECT_TRUE(main.frmPlayback->isActiveWindow());
  for (QWidget *w : std::initializer_list<QWidget *>{main.frmDMXSignal.get(), main.frmPlayback.get(),
                                                     main.frmTimeline.get(), main.frmCues.get()})
    w->hide();
}

// The tool windows' command event: a button's caption opens the key command window; any other
// sender is ignored.
TEST(RoutingDesk, TheCommandEventOpensTheKeyCommandWindowForButtons) {
  TDeskHarness desk;
  desk.OpenShowXml(HeadShow());
  TfrmMain &main = desk.Main();
  TsSpeedButton button(&main);
  button.setText(QStringLiteral("Master"));
  QString opened;
  int shown = 0;
  whenShown<TfrmKeyCommand>([&](TfrmKeyCommand *w) {
    ++shown;
    opened = w->edCommand->text();
    w->reject();
  });
  main.OnKeyCommand(&button);
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(opened.isEmpty());
  QObject other;
  main.OnKeyCommand(&other);
  main.OnKeyCommand(nullptr);
  EXPECT_EQ(shown, 1);
  // The playback window's master button is a push button in the same role.
  ASSERT_NE(main.frmPlayback, nullptr);
  auto *master = main.frmPlayback->findChild<QPushButton *>(QStringLiteral("btFadePlaybackMaster"));
  if (master) {
    whenShown<TfrmKeyCommand>([&](TfrmKeyCommand *w) {
      ++shown;
      w->reject();
    });
    master->click();
    EXPECT_EQ(shown, 2);
  }
}

// Delete holds the manual beat pulse until it is released (unless the automatic beat is on); the
// timeline and playback windows hand their keys to the key map, but the timeline's filter field
// keeps what is typed.
TEST(RoutingDesk, DeleteReleaseAndTheTimelineWindowsKeys) {
  TDeskHarness desk;
  desk.OpenShowXml(HeadShow());
  TfrmMain &main = desk.Main();
  activate(&main);
  auto *audio = main.findChild<QWidget *>(QStringLiteral("pnlAudio"));
  auto *autoBeat = main.findChild<QAbstractButton *>(QStringLiteral("btAutoBeat"));
  ASSERT_NE(audio, nullptr);
  ASSERT_NE(autoBeat, nullptr);
  autoBeat->setChecked(false);
  QTest::keyPress(focusOf(&main), Qt::Key_Delete);
  EXPECT_TRUE(main.audioLevelOn);
  QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier, QString(), true);
  QApplication::sendEvent(focusOf(&main), &repeat);
  EXPECT_TRUE(main.audioLevelOn);  // a held key's repeated release
  QTest::keyRelease(focusOf(&main), Qt::Key_Delete);
  EXPECT_FALSE(main.audioLevelOn);
  EXPECT_EQ(audio->palette().color(QPalette::Window), QColor(Qt::white));

  TfrmTimeline *timeline = main.frmTimeline.get();
  ASSERT_NE(timeline, nullptr);
  activate(timeline);
  const int recalls = main.ChangeStateCount;
  timeline->lstTimelines->setFocus();
  QTest::keyClick(focusOf(timeline), Qt::Key_S);
  EXPECT_EQ(main.ChangeStateCount, recalls + 1);
  EXPECT_EQ(main.SelectedSceneIndex, 1);
  timeline->edFilter->setFocus();
  QTest::keyClicks(timeline->edFilter, QStringLiteral("as"));
  EXPECT_EQ(timeline->edFilter->text(), QStringLiteral("as"));
  EXPECT_EQ(main.ChangeStateCount, recalls + 1);
  timeline->hide();

  // The playback window's keys reach the key map too (after the window's own keys).
  TfrmPlayback *playback = main.frmPlayback.get();
  ASSERT_NE(playback, nullptr);
  activate(playback);
  QTest::keyClick(focusOf(playback), Qt::Key_Space);
  EXPECT_TRUE(main.findChild<QAbstractButton *>(QStringLiteral("btBlackout"))->isChecked());
  QTest::keyClick(focusOf(playback), Qt::Key_Space);
  EXPECT_FALSE(main.findChild<QAbstractButton *>(QStringLiteral("btBlackout"))->isChecked());
  playback->hide();
}
