// The main window's MIDI side on the real desk: reconnecting (menu, Ctrl+M's item, message 1051),
// the feedback timers' restart, and the "MIDI Shift" panel with its one-shot refresh that closes
// an open pop-up menu.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "bindings/classAction.h"
#include "mainwindow/classKorvaneBindingsDesk.h"
#include "common/DeskHarness.h"
#include "mainwindow/frMain.h"
#include "model/DMXPublic.h"
#include "platform/MainMessages.h"

namespace {

TEST(MIDIDesk, ReconnectRunsFromTheMenuAndFromMessage1051) {
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
  int reconnects = 0;
  main.ReconnectControllers = [&] { ++reconnects; };
  auto *item = main.findChild<QAction *>(QStringLiteral("mnuReconectarMidi"));
  ASSERT_TRUE(item);
  EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));
  item->trigger();
  EXPECT_EQ(reconnects, 1);  // once per click: the ports are opened once
  PostMainMessage(1051, 0, 0);
  desk.ProcessEvents();
  EXPECT_EQ(reconnects, 2);
}

TEST(MIDIDesk, TriggerRestartsBothFeedbackTimersWithTheGroupAfterTheWait) {
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
  TKorvaneFeedbackTimers &timers = *main.KorvaneFeedbackTimers;
  ASSERT_TRUE(timers.tmrMIDI1->isActive() && timers.tmrMIDI2->isActive());
  main.TriggerMIDIFeedback(6, 4);
  const int wait = 4 * CLOCK_TIME.load();
  EXPECT_EQ(timers.feedbackMIDISequence1, 6);
  EXPECT_EQ(timers.feedbackMIDISequence2, 6);
  EXPECT_EQ(timers.tmrMIDI1->interval(), wait + main.wpMIDIActionsList1->MIDIFeedbackRefreshAfterCommand());
  EXPECT_EQ(timers.tmrMIDI2->interval(), wait + main.wpMIDIActionsList2->MIDIFeedbackRefreshAfterCommand());
}

TEST(MIDIDesk, ShiftShowsItsPanelAndTheRefreshClosesAnOpenMenu) {
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
  main.show();
  ASSERT_TRUE(main.pnlMIDIShift && main.tmrMIDIShift);
  EXPECT_FALSE(main.pnlMIDIShift->isVisible());

  main.wpMIDIActionsList1->SetShiftActive(true);
  main.RefreshMIDIShiftPanel();
  EXPECT_FALSE(main.pnlMIDIShift->isHidden());
  EXPECT_TRUE(main.tmrMIDIShift->isActive());
  EXPECT_EQ(main.tmrMIDIShift->interval(), 50);

  // A menu opened before the shift changed offers the other state's items.
  QMenu menu(&main);
  menu.addAction(QStringLiteral("Learn"));
  menu.popup(QPoint(10, 10));
  ASSERT_TRUE(QApplication::activePopupWidget());
  const int refreshes = main.MIDIShiftRefreshes;
  EXPECT_TRUE(QTest::qWaitFor([&] { return main.MIDIShiftRefreshes > refreshes; }, 2000));
  EXPECT_FALSE(menu.isVisible());
  EXPECT_FALSE(main.tmrMIDIShift->isActive());

  // Unchanged shift: no refresh; shift off hides the panel and refreshes once more.
  main.RefreshMIDIShiftPanel();
  EXPECT_FALSE(main.tmrMIDIShift->isActive());
  main.wpMIDIActionsList1->SetShiftActive(false);
  main.RefreshMIDIShiftPanel();
  EXPECT_TRUE(main.pnlMIDIShift->isHidden());
  EXPECT_TRUE(main.tmrMIDIShift->isActive());
}

}  // namespace
