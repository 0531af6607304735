// The controller drivers in the real program (offscreen, tests/common/DeskHarness.h) with a fake
// MIDI system that lists an APC mini: the configuration's flag starts the search, one search
// makes the driver, its pads recall scenes on the page it shows, the reconnect command and the
// shutdown reach it.
#include <gtest/gtest.h>

#include "DriversTestUtil.h"
#include "bindings/drivers/classMIDIControllerAKAIAPCMINI.h"
#include "bindings/drivers/classMIDIControllerBEHRINGERCMDLC1.h"
#include "clocks/MainClocks.h"
#include "common/DeskHarness.h"
#include "ledfx/engine/SuperFastEffectController.h"
#include "ledfx/panel/frameSuperLED.h"
#include "mainwindow/frMain.h"
#include "ui/sTrackBar.h"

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

template <class F> bool TickUntil(TDeskHarness &desk, F done) {
  for (int i = 0; i < 400 && !done(); ++i) {
    desk.Tick();
    desk.ProcessEvents(5);
  }
  return done();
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

} // namespace
