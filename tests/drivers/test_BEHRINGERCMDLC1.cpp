// The CMD LC-1 driver against a recording facade, a fake clock and the fake MIDI system: channel
// learning, encoder acceleration, every main mode's buttons and encoders, and the LED images.
#include <gtest/gtest.h>

#include <map>

#include "DriversTestUtil.h"
#include "FakeFacade.h"
#include "bindings/drivers/classMIDIControllerBEHRINGERCMDLC1.h"
#include "platform/Clock.h"

namespace {

using TMode = TBEHRINGERCMDLC1MainMode;

// Works like a bench for one device: messages go in, facade calls and sent LED messages come out.
// Time comes from a fake clock, because the size of an encoder step depends on the gap between two
// messages and real time would make the results vary.
class CMDLC1Test : public ::testing::Test {
protected:
  CMDLC1Test() : Midi({SeqPort("CMD LC-1", 28)}, {SeqPort("CMD LC-1", 28)}), Clock(100000) {
    Facade.WizardGroups = {0, 1, 99};
    Driver = std::make_unique<TMIDIControllerBEHRINGERCMDLC1>(Facade, 0, 0, &Clock);
  }
  ~CMDLC1Test() override { Driver.reset(); }

  // One message 200 ms after the last one (step 1); the operations it called.
  QStringList send(uint8_t status, uint8_t data1, uint8_t data2 = 127) {
    // Gaps of 120 ms or more give a step of 1, so 200 ms keeps acceleration out of the tests that
    // do not ask for it.
    Clock.Advance(200);
    Facade.Take();
    Driver->MIDIMessage(status, data1, data2);
    return Facade.Take();
  }
  // Returns the raw messages, not a map of lit LEDs, since here the order, the status bytes and
  // the encoder rings matter as well.
  std::vector<uint32_t> sentForced() {
    Midi.Backend->ClearSent();
    EXPECT_TRUE(Driver->RefreshFeedback(true));
    return Midi.Backend->SentShort(0);
  }

  TRecordingFacade Facade;
  TFakeMIDI Midi;
  // The driver keeps using this clock through a pointer, so it is declared before Driver and
  // outlives it.
  TFakeClock Clock;
  std::unique_ptr<TMIDIControllerBEHRINGERCMDLC1> Driver;
};

// The driver starts out on the first channel and takes over the channel of the first note-on that
// arrives on another one. The low four bits of the status count from 0, so channel 3 appears as 2
// in 0x92, 0xB2 and midiChannel.
TEST_F(CMDLC1Test, ADeviceOnChannel3IsLearntFromItsFirstNoteOn) {
  // Before its first note-on, its control changes and note-offs act on nothing.
  Midi.Backend->ClearSent();
  // Controller 16 and note 16 both have functions in the starting mode, so the silence comes from
  // the channel.
  EXPECT_TRUE(send(0xB2, 16, 65).isEmpty());
  EXPECT_TRUE(send(0x82, 16, 0).isEmpty());
  EXPECT_TRUE(Midi.Backend->SentShort(0).empty());

  EXPECT_TRUE(send(0x92, 16).isEmpty()) << "the first note-on is swallowed";
  EXPECT_EQ(Driver->midiChannel, 2);
  const std::vector<uint32_t> resent = Midi.Backend->SentShort(0);
  // 8 encoder rings, 8 buttons from note 16, 32 matrix buttons from note 32 and 12 buttons from
  // note 64 make 60. Learning resends them because what was sent earlier went out on the wrong
  // channel.
  ASSERT_EQ(resent.size(), 60u);
  for (size_t k = 0; k < resent.size(); ++k)
    EXPECT_EQ(MidiGetMidiMessage(resent[k]), k < 8 ? 0xB2 : 0x92) << k;

  // The same message that was swallowed a moment ago now acts, so the swallowed press was used for
  // learning alone.
  EXPECT_EQ(send(0x92, 16), DriverCalls("MainExtraFunctionActivate(0)"));
  EXPECT_EQ(send(0x82, 16, 0), DriverCalls("MainExtraFunctionDeActivate(0)"));
  EXPECT_EQ(send(0xB2, 23, 65), DriverCalls("MasterSetDimmer_UD(1)"));
  // Other channels stay unmatched.
  EXPECT_TRUE(send(0x90, 16).isEmpty());
  // A note-on on another channel taught the driver its channel before; with one already learnt, it
  // must be ignored.
  EXPECT_TRUE(send(0x91, 16).isEmpty());
  EXPECT_TRUE(send(0xB0, 23, 65).isEmpty());
  EXPECT_EQ(Driver->midiChannel, 2) << "the channel stays";
  // The LEDs follow on the learnt channel.
  for (uint32_t m : sentForced())
    EXPECT_TRUE(MidiGetMidiMessage(m) == 0xB2 || MidiGetMidiMessage(m) == 0x92);
}

// The first channel is an assumption that works straight away but is not final: one note-on on
// another channel still replaces it, and from then on the first channel is dead.
TEST_F(CMDLC1Test, ADeviceOnChannel1WorksAtOnceAndStillLearnsALaterChannel) {
  EXPECT_EQ(send(0x90, 17), DriverCalls("MainExtraFunctionActivate(1)"));
  EXPECT_TRUE(send(0x91, 17).isEmpty());
  EXPECT_EQ(Driver->midiChannel, 1);
  EXPECT_EQ(send(0x91, 17), DriverCalls("MainExtraFunctionActivate(1)"));
  EXPECT_TRUE(send(0x90, 17).isEmpty());
}

// The step grows as the gap since the previous message shrinks, so a fast turn covers the range
// quickly and a slow one stays precise.
TEST_F(CMDLC1Test, QuickEncoderMessagesTakeBiggerSteps) {
  // A new driver has no previous message to measure from, and that case must give 1 and not a
  // jump.
  auto fresh = std::make_unique<TMIDIControllerBEHRINGERCMDLC1>(Facade, 0, 0, &Clock);
  EXPECT_EQ(fresh->EncoderStep(), 1) << "the first message";
  // The values fit 1 + (120 - ms) / 10 in whole numbers, and 1 from 120 ms up. A gap of 50 gives 1
  // + 7 = 8, a gap of 5 gives 1 + 11 = 12, and 0 gives the largest step, 13.
  const std::pair<int, int> intervals[] = {{0, 13}, {5, 12}, {50, 8}, {119, 1}, {120, 1}, {10, 12}, {1000, 1}};
  for (const auto &[ms, step] : intervals) {
    // Each gap counts from the previous call, because asking for a step also restarts the
    // measurement.
    Clock.Advance(ms);
    EXPECT_EQ(fresh->EncoderStep(), step) << ms;
  }
  fresh.reset();

  // In the cue mode, the playback faders run the other way: 65 (up) lowers by the step.
  Driver->MainWindowMode = TMode::aammCues;
  EXPECT_EQ(send(0xB0, 16, 65), DriverCalls("PlaybackLevel_UD(0,-1)"));
  EXPECT_EQ(send(0xB0, 16, 63), DriverCalls("PlaybackLevel_UD(0,1)"));
  Clock.Advance(50);
  // Called directly, since send() would add another 200 ms and hide the acceleration. After 50 ms
  // the step is 8, reversed to -8.
  Driver->MIDIMessage(0xB0, 17, 65);
  EXPECT_EQ(Facade.Take(), DriverCalls("PlaybackLevel_UD(1,-8)"));
  // A button press restarts the clock too.
  Driver->MIDIMessage(0x90, 72, 127);
  // No time has passed since the button press, hence the step of 13. Value 1 turns the same way as
  // 63, which in this reversed mode raises the level.
  Driver->MIDIMessage(0xB0, 17, 1);
  EXPECT_EQ(Facade.Take(), DriverCalls("CuesPrior();PlaybackLevel_UD(1,13)"));
}

// Like a press table, but with the second data byte in the row, because for an encoder it carries
// the direction: 65 is one way, 63 and 1 the other.
struct TCase {
  TMode Mode;
  uint8_t Status, Data1, Data2;
  const char *Calls;
};

TEST_F(CMDLC1Test, EveryMainModeMapsItsButtonsAndEncoders) {
  Facade.Page = 2;
  // In the wizard the matrix is read in four columns, so a kind's buttons are four notes apart.
  // Dimmer uses 32, 36, 40, 44, 48 for presets 0 to 4, then 52 for later ones, 56 for auto, 60 for
  // master/solo and 64 for off. Gobo starts lower, at 43, because strobe takes 35 and 39.
  const TCase cases[] = {
      {TMode::aammEditDMXSelectScene, 0x90, 16, 127, "MainExtraFunctionActivate(0)"},
      {TMode::aammEditDMXSelectScene, 0x80, 23, 0, "MainExtraFunctionDeActivate(7)"},
      {TMode::aammEditDMXSelectScene, 0x90, 64, 127, "MainExtraFunctionActivate(8)"},
      {TMode::aammEditDMXSelectScene, 0x80, 67, 0, "MainExtraFunctionDeActivate(11)"},
      {TMode::aammEditDMXSelectScene, 0x90, 32, 127, "MainActivateScene(2,0)"},
      {TMode::aammEditDMXSelectScene, 0x90, 47, 127, "MainActivateScene(2,15)"},
      {TMode::aammEditDMXSelectScene, 0x90, 48, 127, "MainToggleFixtureSelection(1)"},
      {TMode::aammEditDMXSelectScene, 0x90, 61, 127, "MainToggleFixtureSelection(14)"},
      {TMode::aammEditDMXSelectScene, 0x90, 62, 127, "MainSelectPriorFixtureGroup()"},
      {TMode::aammEditDMXSelectScene, 0x90, 63, 127, "MainSelectNextFixtureGroup()"},
      {TMode::aammEditDMXSelectScene, 0x90, 72, 127, "MainPriorPage()"},
      {TMode::aammEditDMXSelectScene, 0x90, 73, 127, "MainNextPage()"},
      {TMode::aammEditDMXSelectScene, 0x80, 32, 0, ""},
      {TMode::aammEditDMXSelectScene, 0xB0, 16, 65, "MainParamFader_UD(0,1)"},
      {TMode::aammEditDMXSelectScene, 0xB0, 19, 63, "MainParamFader_UD(3,-1)"},
      {TMode::aammEditDMXSelectScene, 0xB0, 20, 65, "MasterSetPTSpeed_UD(1)"},
      {TMode::aammEditDMXSelectScene, 0xB0, 21, 65, ""},
      {TMode::aammEditDMXSelectScene, 0xB0, 22, 1, "MasterSetStrobe_UD(-1)"},
      {TMode::aammEditDMXSelectScene, 0xB0, 23, 65, "MasterSetDimmer_UD(1)"},
      {TMode::aammEditDMXSelectScene, 0xB0, 24, 65, ""},
      {TMode::aammEditDMXSelectScene, 0xA0, 32, 65, ""},
      {TMode::aammEditDMXSelectScene, 0x90, 74, 127, "MainWindowToggleFreeze()"},
      {TMode::aammEditDMXSelectScene, 0x90, 75, 127, "MainWindowToggleBlackOut()"},
      {TMode::aammCues, 0x90, 68, 127, "MainPADChangeTo(-1)"},
      {TMode::aammCues, 0x90, 69, 127, "MainPADChangeTo(-2)"},
      {TMode::aammWizard, 0x90, 32, 127, "WizardSetDimmerPreset(0,0)"},
      {TMode::aammWizard, 0x90, 48, 127, "WizardSetDimmerPreset(0,4)"},
      {TMode::aammWizard, 0x90, 52, 127, "WizardSetNextDimmerPreset(0,5)"},
      {TMode::aammWizard, 0x90, 56, 127, "WizardDimmerAuto(0)"},
      {TMode::aammWizard, 0x90, 60, 127, "WizardSetDimmerMasterSolo(0,true)"},
      {TMode::aammWizard, 0x90, 64, 127, "WizardDimmerOff(0)"},
      {TMode::aammWizard, 0x90, 49, 127, "WizardSetColorPreset(0,4)"},
      {TMode::aammWizard, 0x90, 53, 127, "WizardSetNextColorPreset(0,5)"},
      {TMode::aammWizard, 0x90, 57, 127, "WizardColorAuto(0)"},
      {TMode::aammWizard, 0x90, 61, 127, "WizardSetColorMasterSolo(0,true)"},
      {TMode::aammWizard, 0x90, 65, 127, "WizardColorOff(0)"},
      {TMode::aammWizard, 0x90, 34, 127, "WizardSetPanTiltPreset(0,0)"},
      {TMode::aammWizard, 0x90, 54, 127, "WizardSetNextPanTiltPreset(0,5)"},
      {TMode::aammWizard, 0x90, 66, 127, "WizardPanTiltOff(0)"},
      {TMode::aammWizard, 0x90, 43, 127, "WizardSetGoboPreset(0,0)"},
      {TMode::aammWizard, 0x90, 51, 127, "WizardSetGoboPreset(0,2)"},
      {TMode::aammWizard, 0x90, 55, 127, "WizardSetNextGoboPreset(0,3)"},
      {TMode::aammWizard, 0x90, 59, 127, "WizardGoboAuto(0)"},
      {TMode::aammWizard, 0x90, 63, 127, "WizardSetGoboMasterSolo(0,true)"},
      {TMode::aammWizard, 0x90, 67, 127, "WizardGoboOff(0)"},
      {TMode::aammWizard, 0x90, 35, 127, "WizardSetStrobeMasterSolo(0,true)"},
      {TMode::aammWizard, 0x90, 39, 127, "WizardStrobeOff(0)"},
      {TMode::aammWizard, 0x90, 72, 127, "WizardAllMaster()"},
      {TMode::aammWizard, 0x90, 73, 127, "WizardAllSolo()"},
      {TMode::aammWizard, 0x90, 17, 127, "WizardSetGroup(1)"},
      {TMode::aammWizard, 0x90, 18, 127, ""},
      {TMode::aammWizard, 0x80, 32, 0, ""},
      {TMode::aammWizard, 0xB0, 16, 65, "WizardFaderDimmerLevel_UD(0,1)"},
      {TMode::aammWizard, 0xB0, 17, 65, ""},
      {TMode::aammWizard, 0xB0, 18, 65, "WizardFaderPanTiltZoom_UD(0,1)"},
      {TMode::aammWizard, 0xB0, 19, 65, "WizardFaderStrobe_UD(0,1)"},
      {TMode::aammWizard, 0xB0, 20, 65, "WizardFaderDimmerEffectSpeed_UD(0,1)"},
      {TMode::aammWizard, 0xB0, 21, 65, "WizardFaderColorEffectSpeed_UD(0,1)"},
      {TMode::aammWizard, 0xB0, 22, 65, "WizardFaderPanTiltEffectSpeed_UD(0,1)"},
      {TMode::aammWizard, 0xB0, 23, 63, "WizardFaderGobo_UD(0,-1)"},
      {TMode::aammCues, 0x90, 16, 127, "MainExtraFunctionActivate(0)"},
      {TMode::aammCues, 0x80, 64, 0, "MainExtraFunctionDeActivate(8)"},
      {TMode::aammCues, 0x90, 32, 127, "CuesExtraFunctionActivate(0)"},
      {TMode::aammCues, 0x80, 62, 0, "CuesExtraFunctionDeActivate(30)"},
      {TMode::aammCues, 0x90, 63, 127, "CuesReleaseAll()"},
      {TMode::aammCues, 0x90, 72, 127, "CuesPrior()"},
      {TMode::aammCues, 0x90, 73, 127, "CuesNext()"},
      {TMode::aammCues, 0xB0, 23, 63, "PlaybackLevel_UD(7,1)"},
      {TMode::aammLEDGenerator, 0x90, 18, 127, "MainWindowAudioOn()"},
      {TMode::aammLEDGenerator, 0x80, 18, 0, "MainWIndowAudioOff()"},
      {TMode::aammLEDGenerator, 0x90, 16, 127, "PixMixToggleColorMode()"},
      {TMode::aammLEDGenerator, 0x90, 17, 127, "PixMixMixerMasterZero()"},
      {TMode::aammLEDGenerator, 0x90, 19, 127, "PixMixDimmer100()"},
      {TMode::aammLEDGenerator, 0x90, 20, 127, "PixMixToggleRChannel()"},
      {TMode::aammLEDGenerator, 0x90, 23, 127, "PixMixToggleWChannel()"},
      {TMode::aammLEDGenerator, 0x90, 32, 127, "PixMixActivatePreset(0)"},
      {TMode::aammLEDGenerator, 0x90, 67, 127, "PixMixActivatePreset(35)"},
      {TMode::aammLEDGenerator, 0x90, 73, 127, "PixMixOff()"},
      {TMode::aammLEDGenerator, 0xB0, 16, 65, "PixMixRedLevel_UD(1)"},
      {TMode::aammLEDGenerator, 0xB0, 17, 65, "PixMixGreenLevel_UD(1)"},
      {TMode::aammLEDGenerator, 0xB0, 18, 63, "PixMixBlueLevel_UD(-1)"},
      {TMode::aammLEDGenerator, 0xB0, 19, 65, "PixMixStrobeLevel_UD(-1)"},
      {TMode::aammLEDGenerator, 0xB0, 21, 65, "PixMixMixerMaster_UD(1)"},
      {TMode::aammLEDGenerator, 0xB0, 23, 65, "PixMixMasterLevel_UD(-1)"},
      {TMode::aammLEDGenerator, 0xB0, 20, 65, ""},
  };
  for (const TCase &c : cases) {
    // Rows with notes 68 and 69 switch the mode, so it is set for each row.
    Driver->MainWindowMode = c.Mode;
    // The row with note 17 selects group 1, while the wizard rows after it expect group 0 again.
    Driver->WizardActiveGroup = 0;
    EXPECT_EQ(send(c.Status, c.Data1, c.Data2), DriverCalls(c.Calls))
        << "mode " << int(c.Mode) << " status " << int(c.Status) << " " << int(c.Data1);
  }
  // Main-mode buttons.
  const std::pair<uint8_t, TMode> buttons[] = {
      {69, TMode::aammWizard}, {70, TMode::aammCues}, {71, TMode::aammLEDGenerator}, {68, TMode::aammEditDMXSelectScene}};
  // The scene mode comes last, so that note 68 has something to switch back from.
  for (const auto &[note, mode] : buttons) {
    send(0x90, note);
    EXPECT_EQ(Driver->MainWindowMode, mode) << int(note);
  }
}

TEST_F(CMDLC1Test, HiddenWindowsAndMissingKindsSwallowTheirControls) {
  // All three windows are hidden together; the checks below then separate controls that need a
  // window from those that do not.
  Facade.Cues = Facade.Playback = Facade.PixMix = false;
  Driver->MainWindowMode = TMode::aammCues;
  EXPECT_TRUE(send(0x90, 32).isEmpty());
  EXPECT_TRUE(send(0x90, 63).isEmpty());
  EXPECT_TRUE(send(0xB0, 16, 65).isEmpty());
  EXPECT_EQ(send(0x90, 16), DriverCalls("MainExtraFunctionActivate(0)")) << "extra functions need no window";
  Driver->MainWindowMode = TMode::aammLEDGenerator;
  EXPECT_TRUE(send(0x90, 32).isEmpty());
  EXPECT_TRUE(send(0xB0, 16, 65).isEmpty());
  EXPECT_EQ(send(0x90, 18), DriverCalls("MainWindowAudioOn()")) << "the audio button needs no panel";

  // Each wizard encoder is gated by its own kind.
  Driver->MainWindowMode = TMode::aammWizard;
  // An empty set means that no group has this kind.
  Facade.Has[TRecordingFacade::fStrobe] = {};
  EXPECT_TRUE(send(0xB0, 19, 65).isEmpty());
  EXPECT_EQ(send(0xB0, 16, 65), DriverCalls("WizardFaderDimmerLevel_UD(0,1)"));
  Facade.Has[TRecordingFacade::fDimmer] = {};
  EXPECT_TRUE(send(0xB0, 16, 65).isEmpty());
  // The dimmer kind owns two encoders, level on 16 and effect speed on 20, and both must fall
  // silent together.
  EXPECT_TRUE(send(0xB0, 20, 65).isEmpty());
  // Colour effect speed sits right beside them and still acts, so one missing kind does not switch
  // off the rest of the page.
  EXPECT_EQ(send(0xB0, 21, 65), DriverCalls("WizardFaderColorEffectSpeed_UD(0,1)"));
  // The master wizard: dimmer, gobo and strobe toggles do nothing.
  Facade.Has[TRecordingFacade::fDimmer] = {0, 99};
  Facade.Has[TRecordingFacade::fStrobe] = {0, 99};
  Driver->WizardActiveGroup = 99;
  for (uint8_t note : {60, 63, 35})
    EXPECT_TRUE(send(0x90, note).isEmpty()) << int(note);
  EXPECT_EQ(send(0x90, 61), DriverCalls("WizardSetColorMasterSolo(99,true)"));
  Facade.HasWizard = false;
  // Group 99 has the dimmer kind again, so it is the missing wizard alone that stops the preset
  // and the encoder.
  EXPECT_TRUE(send(0x90, 32).isEmpty());
  EXPECT_TRUE(send(0xB0, 16, 65).isEmpty());
}

TEST_F(CMDLC1Test, AForcedRefreshSendsSixtyMessagesAndTheSceneImage) {
  // Scene 1 is missing between 0 and 2, so the image has to show an existing, a free, an active
  // and an unused place side by side.
  Facade.Scenes = {{0, 0}, {0, 2}};
  Facade.ActiveScene = {0, 2};
  Facade.FixtureCount = 20;
  Facade.SelectedFixtures = {2};
  Facade.MainEF = {{0, {true, true}}, {9, {true, true}}};
  // Faders 0 and 1 take the two ends of the range, and the others do not exist, which is a case of
  // its own for the ring.
  Facade.ParamFaders = {{0, 255}, {1, 0}};
  Facade.MasterDimmer = 100;
  Facade.Blackout = true;
  const std::vector<uint32_t> sent = sentForced();
  ASSERT_EQ(sent.size(), 60u);
  EXPECT_EQ(sent[0], 0xB0u | 16 << 8 | 15 << 16);   // parameter fader 0 at the top
  EXPECT_EQ(sent[1], 0xB0u | 17 << 8 | 1 << 16);    // fader 1 at the bottom
  EXPECT_EQ(sent[2], 0xB0u | 18 << 8 | 1 << 16);    // fader 2 does not exist: 0, the ring's first LED
  // Controller 21 has no function in this mode and its ring gets 0, all LEDs off. A fader at its
  // lowest value gets 1 instead, so the user can see that it exists.
  EXPECT_EQ(sent[5], 0xB0u | 21 << 8 | 0 << 16);    // dark
  EXPECT_EQ(sent[7], 0xB0u | 23 << 8 | 15 << 16);
  EXPECT_EQ(sent[16], 0x90u | 32 << 8 | 3 << 16);   // matrix row 0 first: scene 0 exists
  // The second matrix message is for note 36, not 33: the matrix goes out column by column. There
  // is no scene 4, and a dark matrix button is sent as 127, not 0.
  EXPECT_EQ(sent[17], 0x90u | 36 << 8 | 127 << 16);
  // 8 rings, 8 buttons and 32 matrix buttons come first, so the last block starts at position 48.
  EXPECT_EQ(MidiGetMidiData1(sent[48]), 64);
  // From here on the checks read the driver's own image by note, which spares them the sending
  // order.
  const TBEHRINGERCMDLC1LEDs &l = Driver->RealBCMDLC1;
  EXPECT_EQ(l.Note(16), BCMDLC1_STD_BLUE);
  EXPECT_EQ(l.Note(17), BCMDLC1_STD_AMBAR);
  EXPECT_EQ(l.Note(65), BCMDLC1_STD_BLUE);  // extra function 9
  EXPECT_EQ(l.Note(33), BCMDLC1_MATRIX_BLUE);  // first missing scene
  EXPECT_EQ(l.Note(34), BCMDLC1_MATRIX_PURPLE_BLINK);
  EXPECT_EQ(l.Note(35), BCMDLC1_MATRIX_OFF);
  EXPECT_EQ(l.Note(48), BCMDLC1_MATRIX_GREEN);
  // Fixtures are counted from 1 starting at note 48, so the selected fixture 2 blinks on note 49
  // and fixture 14 is the last on note 61.
  EXPECT_EQ(l.Note(49), BCMDLC1_MATRIX_GREEN_BLINK);
  EXPECT_EQ(l.Note(61), BCMDLC1_MATRIX_GREEN);
  EXPECT_EQ(l.Note(62), BCMDLC1_MATRIX_BLUE);
  // The active main mode blinks and the other modes are steady.
  EXPECT_EQ(l.Note(68), BCMDLC1_STD_BLINK);
  EXPECT_EQ(l.Note(69), BCMDLC1_STD_BLUE);
  EXPECT_EQ(l.Note(74), BCMDLC1_STD_BLUE);
  // Blackout is on and blinks, while the inactive freeze on note 74 is steady blue.
  EXPECT_EQ(l.Note(75), BCMDLC1_STD_BLINK);
  EXPECT_EQ(l.Note(72), 0);

  Midi.Backend->ClearSent();
  EXPECT_TRUE(Driver->RefreshFeedback(false));
  EXPECT_TRUE(Midi.Backend->SentShort(0).empty());
}

TEST_F(CMDLC1Test, LEDPanelRingsAndPresets) {
  Driver->MainWindowMode = TMode::aammLEDGenerator;
  // 40 presets are more than the 32 matrix buttons, so the matrix is full and the buttons from 64
  // to 67 stay dark.
  Facade.PixMixPresets = 40;
  Facade.PixMixer = 127;
  Facade.PixChannel[0] = true;
  sentForced();
  // A reference into the driver, so it shows the new image after each later refresh without being
  // fetched again.
  const TBEHRINGERCMDLC1LEDs &l = Driver->RealBCMDLC1;
  // About half of the range gives 8 on the ring; the full value of 255 below gives 16.
  EXPECT_EQ(l.EncoderLEDs[5], 8);
  for (int note = 32; note <= 63; ++note)
    EXPECT_EQ(l.Note(note), BCMDLC1_MATRIX_AMBAR) << note;
  for (int note = 64; note <= 67; ++note)
    EXPECT_EQ(l.Note(note), 0) << note;
  EXPECT_EQ(l.Note(20), BCMDLC1_STD_BLUE);
  // Channel 0 was switched on and is steady blue. A channel that is off blinks, the reverse of the
  // mode buttons.
  EXPECT_EQ(l.Note(21), BCMDLC1_STD_BLINK);
  EXPECT_EQ(l.Note(18), 0);
  Facade.PixMixer = 255;
  sentForced();
  EXPECT_EQ(l.EncoderLEDs[5], 16);
  Facade.PixMixPresets = 3;
  sentForced();
  // Three presets take notes 32 to 34, so 35 is the first place past the end and shows that the
  // old, longer image was cleared.
  EXPECT_EQ(l.Note(35), BCMDLC1_MATRIX_OFF);
}

TEST_F(CMDLC1Test, WizardImageShowsPresetsAndTheNextFromSignal) {
  Driver->MainWindowMode = TMode::aammWizard;
  // Five buttons show presets 0 to 4 and note 52 stands for preset 5 and later, so the active
  // preset 6 can be signalled there alone.
  Facade.PresetCount[TRecordingFacade::fDimmer] = 8;
  Facade.ActivePreset[TRecordingFacade::fDimmer] = 6;
  Facade.PresetCount[TRecordingFacade::fGobo] = 2;
  Facade.ActivePreset[TRecordingFacade::fGobo] = 1;
  Facade.Master[TRecordingFacade::fColor] = {0};
  sentForced();
  const TBEHRINGERCMDLC1LEDs &l = Driver->RealBCMDLC1;
  for (int note : {32, 36, 40, 44, 48})
    EXPECT_EQ(l.Note(note), BCMDLC1_MATRIX_GREEN) << note;
  EXPECT_EQ(l.Note(52), BCMDLC1_MATRIX_GREEN_BLINK) << "a later preset is active";
  EXPECT_EQ(l.Note(56), BCMDLC1_MATRIX_PURPLE);
  EXPECT_EQ(l.Note(60), BCMDLC1_MATRIX_BLUE);
  // Colour follows the master: only its master/solo button.
  EXPECT_EQ(l.Note(61), BCMDLC1_MATRIX_BLUE);
  // A kind that follows the master loses its preset and auto buttons, since pressing them would do
  // nothing; the toggle stays as the way back.
  EXPECT_EQ(l.Note(33), BCMDLC1_MATRIX_OFF);
  EXPECT_EQ(l.Note(57), BCMDLC1_MATRIX_OFF);
  // Gobo: two presets, the second active.
  EXPECT_EQ(l.Note(43), BCMDLC1_MATRIX_GREEN);
  EXPECT_EQ(l.Note(47), BCMDLC1_MATRIX_GREEN_BLINK);
  // Third place in the gobo column, but there are just two presets.
  EXPECT_EQ(l.Note(51), BCMDLC1_MATRIX_OFF);
  // Strobe and the group buttons.
  EXPECT_EQ(l.Note(35), BCMDLC1_MATRIX_BLUE);
  EXPECT_EQ(l.Note(39), BCMDLC1_MATRIX_AMBAR);
  EXPECT_EQ(l.Note(16), BCMDLC1_STD_BLINK);
  // Note 23 stands for group 99, which exists but is not active, so it is steady while the active
  // group 0 blinks.
  EXPECT_EQ(l.Note(23), BCMDLC1_STD_BLUE);

  Facade.ActivePreset[TRecordingFacade::fDimmer] = 2;
  sentForced();
  // Preset 2 lies two rows down, 32 + 2 * 4 = 40. Note 52 stops blinking but stays green, because
  // later presets still exist.
  EXPECT_EQ(l.Note(40), BCMDLC1_MATRIX_GREEN_BLINK);
  EXPECT_EQ(l.Note(52), BCMDLC1_MATRIX_GREEN);
  // A vanished group gives way to the lowest existing one.
  Driver->WizardActiveGroup = 5;
  // Group 5 is not among 0, 1 and 99. The refresh itself changes the active group, so presses
  // after it go to group 0.
  sentForced();
  EXPECT_EQ(Driver->WizardActiveGroup, 0);
}

TEST_F(CMDLC1Test, OkModePositionEditorAndOffStayDarkButNote63) {
  Driver->SetMode(mcWizardPanTiltPosition);
  // Note 32 is a scene in the starting mode; the position mode takes that away and puts nothing in
  // its place.
  EXPECT_TRUE(send(0x90, 32).isEmpty());
  for (uint32_t m : sentForced()) {
    const int note = MidiGetMidiData1(m), value = MidiGetMidiData2(m);
    // Dark is 127 on the matrix, notes 32 to 63, and 0 on the other buttons and the rings. The
    // rings use controllers 16 to 23, so they fall into the 0 case too.
    EXPECT_EQ(value, note >= 32 && note <= 63 ? 127 : 0) << note;
  }
  Driver->SetMode(mcOkForm);
  sentForced();
  // In the OK mode the last matrix button is the single one checked as lit; its neighbour 62 must
  // be off.
  EXPECT_EQ(Driver->RealBCMDLC1.Note(63), BCMDLC1_MATRIX_GREEN_BLINK);
  EXPECT_EQ(Driver->RealBCMDLC1.Note(62), BCMDLC1_MATRIX_OFF);
}

}  // namespace
