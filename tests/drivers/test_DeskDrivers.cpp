// The controller drivers in the real program (offscreen, tests/common/DeskHarness.h) with a fake
// MIDI system that lists an APC mini: the configuration's flag starts the search, one search
// makes the driver, its pads recall scenes on the page it shows, its LED, pad, wizard and cue
// pages reach the LED panel, the pad column, the wizard panel and the cues window's page, the
// reconnect command and the shutdown reach it.
#include <gtest/gtest.h>

#include "DriversTestUtil.h"
#include "bindings/AseqdumpPeerTestUtil.h"
#include "bindings/classKorvaneBindings.h"
#include "bindings/drivers/classMIDIControllerAKAIAPCMINI.h"
#include "bindings/drivers/classMIDIControllerBEHRINGERCMDLC1.h"
#include "mainwindow/MainClocks.h"
#include "common/DeskHarness.h"
#include "common/DeskPanelsShow.h"
#include "engine/OutputPipeline.h"
#include "bindings/frCues.h"
#include "common/ChildProcesses.h"
#include "ledfx/engine/SuperFastEffectController.h"
#include "ledfx/panel/frameSuperLED.h"
#include "mainwindow/frMain.h"
#include "ui/sListBox.h"
#include "ui/sTrackBar.h"
#include "wizards/ui/WizardArea.h"
#include "wizards/ui/frameWizardMain.h"

#include <QAbstractButton>
#include <QAction>
#include <QListWidget>
#include <QTest>

namespace {

// One dimmer; scene A (page 0, scene 0) sets it to 40, scene B (page 1, scene 0) to 200.
QString TwoPagesShow() { return DeskShowXml(DeskDimmerScenes({{"A", 0, 0, 40}, {"B", 1, 0, 200}})); }

struct TDriversDesk {
  explicit TDriversDesk(const QString &configExtra, const char *device = "APC MINI") {
    TDeskOptions options;
    options.Config = QuietDeskConfig(configExtra);
    const QStringList names{QStringLiteral("Midi Through:Midi Through Port-0 14:0"), SeqPort(device, 24)};
    Fake.SetInputNames(names);
    Fake.SetOutputNames(names);
    options.MIDIBackend = [this] { return std::unique_ptr<IMIDIBackend>(std::make_unique<TForwardingMIDIBackend>(Fake)); };
    Desk = std::make_unique<TDeskHarness>(options);
  }
  TFakeMIDIBackend Fake;
  TFakeMIDIBackend *Backend = &Fake;
  std::unique_ptr<TDeskHarness> Desk;
};

template <class F> bool TickUntil(TDeskHarness &desk, F done, const char *file = __builtin_FILE(), int line = __builtin_LINE()) {
  return desk.TickUntil(done, "the driver's input", std::chrono::seconds(30), file, line);
}

TEST(DriversDesk, AnAPCMiniGetsItsDriverInOneSearchAndItsPadsRecallScenesOfTheShownPage) {
  TDriversDesk d(QStringLiteral("usecontrollerakaiapcmini=\"true\""));
  TDeskHarness &desk = *d.Desk;
  TfrmMain &main = desk.Main();
  desk.OpenShowXml(TwoPagesShow());
  ASSERT_TRUE(main.MIDIControllers);
  TMIDIControllers &controllers = *main.MIDIControllers;
  EXPECT_TRUE(controllers.UseAkayAPCMini());
  EXPECT_FALSE(controllers.UseBehringerCMDLC1());
  EXPECT_TRUE(controllers.TimerSearchMIDI().Enabled());
  EXPECT_EQ(controllers.Mode(), mcMainWindow) << "start-up is done";
  EXPECT_EQ(controllers.Count(), 0);

  controllers.OnTimerSearch();
  ASSERT_EQ(controllers.Count(), 1);
  auto *apc = dynamic_cast<TMIDIControllerAKAIAPCMINI *>(controllers.Items(0));
  ASSERT_TRUE(apc);
  EXPECT_EQ(apc->IdIn(), 1);
  EXPECT_EQ(apc->IdOut(), 1);
  EXPECT_EQ(apc->Mode(), mcMainWindow);
  // The show starts on scene A: its pad is yellow; scene B shows red on the next page's row.
  EXPECT_EQ(apc->RealAPCMINI.Note(56), AKAPCM_LED_RGY_YELLOW);
  EXPECT_EQ(apc->RealAPCMINI.Note(40), AKAPCM_LED_RGY_RED);
  EXPECT_EQ(apc->RealAPCMINI.Note(57), AKAPCM_LED_RGY_GREEN_BLINK);

  // Note 5 shows the next page; note 56 recalls its first scene, which reaches the wire.
  ASSERT_TRUE(TickUntil(desk, [&] { return desk.Channel(0, 1) == 40; }));
  ASSERT_TRUE(d.Backend->Inject(1, {{0x90, 5, 127}, {0x80, 5, 0}}));
  ASSERT_TRUE(TickUntil(desk, [&] { return main.wScenePageNew == 1; }));
  ASSERT_TRUE(d.Backend->Inject(1, {{0x90, 56, 127}, {0x80, 56, 0}}));
  ASSERT_TRUE(TickUntil(desk, [&] { return desk.Channel(0, 1) == 200; }));
  // The recalled scene shows yellow on its pad.
  EXPECT_EQ(apc->RealAPCMINI.Note(56), AKAPCM_LED_RGY_YELLOW);

  // The reconnect command keeps the driver, its ports open again.
  main.Clocks->mnuReconectarMidiClick();
  ASSERT_EQ(controllers.Count(), 1);
  EXPECT_TRUE(controllers.Items(0)->IsActive());

  // At shutdown every LED goes dark.
  d.Backend->ClearSent();
  d.Desk.reset();
  std::map<int, int> last;
  for (uint32_t m : d.Backend->SentShort(1))
    last[MidiGetMidiData1(m)] = MidiGetMidiData2(m);
  EXPECT_EQ(last.size(), 80u);
  for (const auto &[note, value] : last)
    EXPECT_EQ(value, 0) << note;
}

TEST(DriversDesk, WithoutTheFlagNoDriverIsMadeAndNoSearchRuns) {
  TDriversDesk d(QString{});
  TfrmMain &main = d.Desk->Main();
  ASSERT_TRUE(main.MIDIControllers);
  EXPECT_FALSE(main.MIDIControllers->TimerSearchMIDI().Enabled());
  main.MIDIControllers->OnTimerSearch();
  EXPECT_EQ(main.MIDIControllers->Count(), 0);
}

TEST(DriversDesk, ACMDLC1GetsItsDriverInOneSearchAndDrivesTheMainWindow) {
  TDriversDesk d(QStringLiteral("usecontrollerbehringercmdlc1=\"true\""), "CMD LC-1");
  TDeskHarness &desk = *d.Desk;
  TfrmMain &main = desk.Main();
  desk.OpenShowXml(TwoPagesShow());
  TMIDIControllers &controllers = *main.MIDIControllers;
  EXPECT_FALSE(controllers.UseAkayAPCMini());
  controllers.OnTimerSearch();
  ASSERT_EQ(controllers.Count(), 1);
  auto *cmd = dynamic_cast<TMIDIControllerBEHRINGERCMDLC1 *>(controllers.Items(0));
  ASSERT_TRUE(cmd);
  EXPECT_EQ(cmd->RealBCMDLC1.Note(32), BCMDLC1_MATRIX_PURPLE_BLINK) << "scene A, active";
  // Function button 73 shows the next page; matrix note 32 recalls its first scene.
  ASSERT_TRUE(d.Backend->Inject(1, {{0x90, 73, 127}, {0x80, 73, 0}}));
  ASSERT_TRUE(TickUntil(desk, [&] { return main.wScenePageNew == 1; }));
  ASSERT_TRUE(d.Backend->Inject(1, {{0x90, 32, 127}, {0x80, 32, 0}}));
  ASSERT_TRUE(TickUntil(desk, [&] { return desk.Channel(0, 1) == 200; }));
}

// In its LED mode the CMD LC-1's encoders and buttons reach the main window's LED panel: the
// dimmer encoder turned down lowers the LED dimmer, its button takes it back to 100 %.
TEST(DriversDesk, ACMDLC1InLEDModeMovesTheLEDPanelsDimmer) {
  TDriversDesk d(QStringLiteral("usecontrollerbehringercmdlc1=\"true\""), "CMD LC-1");
  TDeskHarness &desk = *d.Desk;
  TfrmMain &main = desk.Main();
  desk.OpenShowXml(TwoPagesShow());
  main.show();
  desk.ProcessEvents();
  ASSERT_TRUE(main.fSuperLED && main.fSuperLED->isVisible());
  TMIDIControllers &controllers = *main.MIDIControllers;
  controllers.OnTimerSearch();
  ASSERT_EQ(controllers.Count(), 1);
  TSuperFastEffectController &engine = *main.SuperFastEffectController;
  ASSERT_EQ(engine.GetMasterDimming(), 100);
  // Function button 71: LED mode; encoder 23 turned anticlockwise three clicks.
  ASSERT_TRUE(d.Backend->Inject(1, {{0x90, 71, 127}, {0x80, 71, 0}}));
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(d.Backend->Inject(1, {{0xB0, 23, 63}}));
  ASSERT_TRUE(TickUntil(desk, [&] { return engine.GetMasterDimming() < 100; }));
  EXPECT_LT(main.fSuperLED->fadeLEDDimmer->Position(), 100);
  EXPECT_EQ(engine.GetMasterDimming(), 100 - main.fSuperLED->fadeLEDDimmer->Position());
  // Encoder button 19: the dimmer back to 100 %.
  ASSERT_TRUE(d.Backend->Inject(1, {{0x90, 19, 127}, {0x80, 19, 0}}));
  ASSERT_TRUE(TickUntil(desk, [&] { return engine.GetMasterDimming() == 100; }));
}

// The options' driver choices survive a restart: the configuration the desk writes at its close
// holds them, and the next start switches the same drivers on.
TEST(DriversDesk, TheDriverChoicesAreKeptAcrossARestart) {
  TDriversDesk d(QStringLiteral("usecontrollerakaiapcmini=\"true\""));
  TDeskHarness &desk = *d.Desk;
  ASSERT_TRUE(desk.Main().MIDIControllers);
  desk.Restart();
  ASSERT_TRUE(desk.Main().MIDIControllers);
  EXPECT_TRUE(desk.Main().MIDIControllers->UseAkayAPCMini());
  EXPECT_FALSE(desk.Main().MIDIControllers->UseBehringerCMDLC1());
  EXPECT_TRUE(DeskReadFile(desk.Path(QStringLiteral("config_show.xml"))).contains("usecontrollerakaiapcmini=\"true\""));
}

// ---- The pages that reach the LED panel, the pads, the wizard panel and the cues window

// The panels' show with four cue pages.
QString PanelPagesShow() { return DeskShowXml(DeskPanelsSections(4)); }

// The desk shown with the panel show open and the controller's driver made.
template <class TDriver> TDriver *PanelPagesDriver(TDriversDesk &d) {
  TDeskHarness &desk = *d.Desk;
  TfrmMain &main = desk.Main();
  desk.OpenShowXml(PanelPagesShow());
  main.show();
  desk.ProcessEvents();
  main.MIDIControllers->OnTimerSearch();
  return main.MIDIControllers->Count() == 1 ? dynamic_cast<TDriver *>(main.MIDIControllers->Items(0)) : nullptr;
}

// A press and release of a note on device 1, then ticks until `done`.
template <class F> bool PanelPagesPress(TDriversDesk &d, int note, F done) {
  return d.Backend->Inject(1, {{0x90, uint8_t(note), 127}, {0x80, uint8_t(note), 0}}) && TickUntil(*d.Desk, done);
}

// Clicks an item of a list where the operator clicks it.
void PanelPagesClickRow(QListWidget &list, int row) {
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(row)).center());
}

TEST(DriversDesk, AnAPCMinisLEDPadAndWizardPagesReachTheirPanels) {
  TDriversDesk d(QStringLiteral("usecontrollerakaiapcmini=\"true\""));
  auto *apc = PanelPagesDriver<TMIDIControllerAKAIAPCMINI>(d);
  ASSERT_TRUE(apc);
  TDeskHarness &desk = *d.Desk;
  TfrmMain &main = desk.Main();
  TfrmSuperLED &led = *main.fSuperLED;
  ASSERT_TRUE(led.isVisible());
  ASSERT_EQ(led.lstLEDList->count(), 3);

  // The LED page: a green pad per preset, the pad of preset 1 loads "B".
  ASSERT_TRUE(PanelPagesPress(d, 88, [&] { return apc->RealAPCMINI.Note(88) == AKAPCM_LED_SOLID_ON; }));
  for (int preset = 0; preset < 3; ++preset)
    EXPECT_EQ(apc->RealAPCMINI.Note(AKAPCMGridNote(preset)), AKAPCM_LED_RGY_GREEN) << preset;
  EXPECT_EQ(apc->RealAPCMINI.Note(AKAPCMGridNote(3)), AKAPCM_LED_RGY_OFF);
  ASSERT_TRUE(PanelPagesPress(d, AKAPCMGridNote(1), [&] { return led.lstLEDList->currentRow() == 1; }));
  EXPECT_EQ(led.lstLEDList->currentItem()->text(), QStringLiteral("B"));
  // The LED panel hidden from the View menu: the page goes dark and its pads load nothing.
  auto *ledItem = main.findChild<QAction *>(QStringLiteral("mnuSuperLEDVisible"));
  ASSERT_TRUE(ledItem);
  ledItem->trigger();
  ASSERT_FALSE(led.isVisible());
  ASSERT_TRUE(PanelPagesPress(d, AKAPCMGridNote(2), [&] {
    return apc->RealAPCMINI.Note(AKAPCMGridNote(0)) == AKAPCM_LED_RGY_OFF;
  }));
  EXPECT_EQ(led.lstLEDList->currentRow(), 1);
  ledItem->trigger();
  ASSERT_TRUE(led.isVisible());

  // The pad page: pad note 9 is the second pad, active in the main window and yellow.
  ASSERT_TRUE(PanelPagesPress(d, 84, [&] { return apc->RealAPCMINI.Note(84) == AKAPCM_LED_SOLID_ON; }));
  ASSERT_TRUE(PanelPagesPress(d, 9, [&] { return main.PADGetActive() == 1; }));
  const auto *pad2 = main.findChild<QAbstractButton *>(QStringLiteral("btPad2"));
  ASSERT_TRUE(pad2);
  EXPECT_TRUE(pad2->isChecked());
  EXPECT_TRUE(TickUntil(desk, [&] { return apc->RealAPCMINI.Note(9) == AKAPCM_LED_RGY_YELLOW; }));

  // The wizard page shows the wizard panel; note 66 selects group 2 in its group list.
  ASSERT_TRUE(PanelPagesPress(d, 85, [&] { return apc->RealAPCMINI.Note(85) == AKAPCM_LED_SOLID_ON; }));
  ASSERT_TRUE(main.WizardArea && main.WizardArea->Panel());
  TfrmWizardMain &wizards = *main.WizardArea->Panel();
  EXPECT_TRUE(main.WizardArea->isVisible());
  ASSERT_TRUE(PanelPagesPress(d, 66, [&] { return wizards.GetSelectedWizardId() == 2; }));
  EXPECT_EQ(main.KorvaneBindings->WizardGetSelectedGroup(), 2);
  EXPECT_TRUE(TickUntil(desk, [&] { return apc->RealAPCMINI.Note(66) == AKAPCM_LED_SOLID_ON; }));
  // The edit button (note 82) takes the pad column back to the editor.
  ASSERT_TRUE(PanelPagesPress(d, 82, [&] { return main.PADGetActive() == -1; }));
}

TEST(DriversDesk, AnAPCMinisCuePagesPlayThePageTheCuesWindowShows) {
  TDriversDesk d(QStringLiteral("usecontrollerakaiapcmini=\"true\""));
  auto *apc = PanelPagesDriver<TMIDIControllerAKAIAPCMINI>(d);
  ASSERT_TRUE(apc);
  TDeskHarness &desk = *d.Desk;
  TfrmMain &main = desk.Main();
  ASSERT_TRUE(main.frmCues);
  TfrmCues &cues = *main.frmCues;
  cues.show();
  desk.ProcessEvents();
  ASSERT_TRUE(cues.lstPages->isVisible());
  ASSERT_EQ(cues.lstPages->count(), 4);
  PanelPagesClickRow(*cues.lstPages, 2);
  ASSERT_EQ(cues.GetSelectedPageIndex(), 2);

  // Cue pad 0 starts cue 0 of page 2, which reaches the wire.
  ASSERT_TRUE(PanelPagesPress(d, 86, [&] { return apc->RealAPCMINI.Note(86) == AKAPCM_LED_SOLID_ON; }));
  ASSERT_TRUE(d.Backend->Inject(1, {{0x90, uint8_t(AKAPCMGridNote(0)), 127}}));
  ASSERT_TRUE(TickUntil(desk, [&] { return desk.Channel(0, 10) == 99; }));
  EXPECT_TRUE(TickUntil(desk, [&] { return apc->RealAPCMINI.Note(AKAPCMGridNote(0)) == AKAPCM_LED_RGY_YELLOW; }));
  bool has = false, active = false;
  main.KorvaneBindings->CuesGetExtraFunctionStatus(0, has, active);
  EXPECT_TRUE(has && active);
  // Note 1 shows the next page in the cues window; its pad 0 holds no running cue.
  ASSERT_TRUE(PanelPagesPress(d, 1, [&] { return cues.GetSelectedPageIndex() == 3; }));
  EXPECT_EQ(cues.lstPages->currentRow(), 3);
  EXPECT_TRUE(TickUntil(desk, [&] { return apc->RealAPCMINI.Note(AKAPCMGridNote(0)) == AKAPCM_LED_RGY_GREEN; }));
  // At the last page the list stays; note 0 goes back to page 2.
  ASSERT_TRUE(PanelPagesPress(d, 1, [n = 0]() mutable { return ++n > 20; }));
  EXPECT_EQ(cues.GetSelectedPageIndex(), 3);
  ASSERT_TRUE(PanelPagesPress(d, 0, [&] { return cues.GetSelectedPageIndex() == 2; }));
}

TEST(DriversDesk, ACMDLC1LoadsLEDPresetsAndSwitchesTheAudioLevel) {
  TDriversDesk d(QStringLiteral("usecontrollerbehringercmdlc1=\"true\""), "CMD LC-1");
  auto *cmd = PanelPagesDriver<TMIDIControllerBEHRINGERCMDLC1>(d);
  ASSERT_TRUE(cmd);
  TDeskHarness &desk = *d.Desk;
  TfrmMain &main = desk.Main();
  TfrmSuperLED &led = *main.fSuperLED;
  // Function button 71: the LED page; matrix note 33 loads preset 1.
  ASSERT_TRUE(PanelPagesPress(d, 71, [n = 0]() mutable { return ++n > 20; }));
  ASSERT_TRUE(PanelPagesPress(d, 33, [&] { return led.lstLEDList->currentRow() == 1; }));
  EXPECT_EQ(led.lstLEDList->currentItem()->text(), QStringLiteral("B"));
  // The audio button: pressed, the audio level is on for the output cycle; released, off.
  ASSERT_TRUE(main.OutputPipeline);
  ASSERT_TRUE(d.Backend->Inject(1, {{0x90, 18, 127}}));
  ASSERT_TRUE(TickUntil(desk, [&] { return main.AudioPanelLit; }));
  desk.Tick();
  EXPECT_TRUE(main.OutputPipeline->audioLevelOn);
  ASSERT_TRUE(d.Backend->Inject(1, {{0x80, 18, 0}}));
  ASSERT_TRUE(TickUntil(desk, [&] { return !main.AudioPanelLit; }));
  desk.Tick();
  EXPECT_FALSE(main.OutputPipeline->audioLevelOn);
}

// Peers: with an ALSA sequencer and aseqdump, the LED page's image as the APC mini driver holds it,
// sent to "Midi Through", arrives as the notes that light the three preset pads green.
TEST(DriversDeskPeers, AseqdumpSeesAnAPCMinisLEDPageLight) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  TAseqdumpThrough peer;
  if (const QString why = peer.Start(); !why.isEmpty())
    GTEST_SKIP() << why.toStdString();
  TDriversDesk d(QStringLiteral("usecontrollerakaiapcmini=\"true\""));
  auto *apc = PanelPagesDriver<TMIDIControllerAKAIAPCMINI>(d);
  ASSERT_TRUE(apc);
  ASSERT_TRUE(PanelPagesPress(d, 88, [&] { return apc->RealAPCMINI.Note(88) == AKAPCM_LED_SOLID_ON; }));
  TAKAIAPCMINILEDs device;
  ASSERT_TRUE(device.CompareAndUpdate(apc->RealAPCMINI, peer.Out.get(), true));
  // A last note marks the end of the image.
  ASSERT_TRUE(peer.Out->PutShort(0x80, 127, 0));
  const QByteArray seen = peer.ReadUntil("note 127");
  for (int preset = 0; preset < 3; ++preset)
    EXPECT_TRUE(seen.contains(QByteArray("note ") + QByteArray::number(AKAPCMGridNote(preset)) + ", velocity 1\n"))
        << seen.constData();
  EXPECT_TRUE(seen.contains("note 88, velocity 1\n")) << seen.constData();
}

} // namespace
