// The APC mini driver against a recording facade and the fake MIDI system: what every button and
// fader of every main mode calls, the wizard page's rules, and the LED images sent.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QWidget>
#include <map>

#include "DriversTestUtil.h"
#include "FakeFacade.h"
#include "bindings/drivers/classMIDIControllerAKAIAPCMINI.h"
#include "ui/sBitBtn.h"

namespace {

using TLEDs = std::map<int, int>;  // note -> value, lit LEDs only

// Tests drive the driver from one side and watch it from two: raw MIDI messages go in, and the
// results are the calls recorded by Facade and the short messages collected by the fake output.
// The program's state is set by writing the facade's fields directly before a message or a
// refresh.
class APCMiniTest : public ::testing::Test {
protected:
  APCMiniTest() : Midi({SeqPort("APC MINI", 24)}, {SeqPort("APC MINI", 24)}) {
    // A page other than 0 makes the offsets visible: the three blocks of scene buttons must report
    // pages 3, 4 and 5, which a mapping that ignored the current page could not do.
    Facade.Page = 3;
    // Group 2 is left out on purpose of the lists below, so that a press for a missing group can
    // be told from one for an existing group.
    Facade.WizardGroups = {0, 1, 99};
    Driver = std::make_unique<TMIDIControllerAKAIAPCMINI>(Facade, 0, 0);
  }
  // Freeing the driver sends messages to its output, so it has to go while Midi and Facade are
  // still alive.
  ~APCMiniTest() override { Driver.reset(); }

  // One message through the driver; the operations it called.
  QStringList send(uint8_t status, uint8_t data1, uint8_t data2 = 127) {
    // Drops calls left over from setup or an earlier message, so the returned list belongs to this
    // message alone.
    Facade.Take();
    Driver->MIDIMessage(status, data1, data2);
    return Facade.Take();
  }
  // The lit LEDs after a forced refresh, from the messages sent.
  TLEDs leds() {
    // Whatever the constructor or earlier presses sent must not count towards the 80 messages
    // expected below.
    Midi.Backend->ClearSent();
    EXPECT_TRUE(Driver->RefreshFeedback(true));
    const std::vector<uint32_t> sent = Midi.Backend->SentShort(0);
    // 64 pads (notes 0 to 63), 8 buttons from note 64 and 8 from note 82 make 80. A forced refresh
    // sends dark LEDs too, so the count does not depend on the image.
    EXPECT_EQ(sent.size(), 80u);
    TLEDs lit;
    for (uint32_t m : sent) {
      EXPECT_EQ(MidiGetMidiMessage(m), AKAPCM_NOTE_ON);
      // Dark LEDs are left out, so a missing key means dark and comparing whole maps also catches
      // an LED that is lit by mistake.
      if (MidiGetMidiData2(m))
        lit[MidiGetMidiData1(m)] = MidiGetMidiData2(m);
    }
    return lit;
  }

  // The driver holds on to Facade and uses the ports of Midi, so it is declared after both;
  // members are destroyed in reverse order.
  TRecordingFacade Facade;
  TFakeMIDI Midi;
  std::unique_ptr<TMIDIControllerAKAIAPCMINI> Driver;
};

// One row of the press table. Status carries the message kind in its high four bits and the
// channel in the low four, so 0x90 is a note-on on the first channel and 0x91 the same on the
// second.
struct TPressCase {
  TAKAIAPCMINIMainMode Mode;
  uint8_t Status, Data1;
  const char *Calls;  // ";"-separated; empty: nothing
};

// Pads are counted from the row of notes 56 to 63, and each further row lies eight notes lower, so
// a pad's index is (7 - note / 8) * 8 + note % 8. Note 48 has index 8 and is scene 8; note 40 has
// index 16, which is scene 0 of the next page; note 15 has index 55.
TEST_F(APCMiniTest, EveryMainModeMapsItsPressesAndReleasesToTheFacade) {
  // Fixtures are counted from 1, while scenes, extra functions, cues and presets are counted from
  // 0. The pad of index 0, note 56, is therefore scene 0 but fixture 1, and note 0 with index 56
  // is fixture 57.
  const TPressCase cases[] = {
      {aammEditDMXSelectScene, 0x90, 56, "MainActivateScene(3,0)"},
      {aammEditDMXSelectScene, 0x90, 63, "MainActivateScene(3,7)"},
      {aammEditDMXSelectScene, 0x90, 48, "MainActivateScene(3,8)"},
      {aammEditDMXSelectScene, 0x90, 55, "MainActivateScene(3,15)"},
      {aammEditDMXSelectScene, 0x90, 40, "MainActivateScene(4,0)"},
      {aammEditDMXSelectScene, 0x90, 32, "MainActivateScene(4,8)"},
      {aammEditDMXSelectScene, 0x90, 39, "MainActivateScene(4,15)"},
      {aammEditDMXSelectScene, 0x90, 24, "MainActivateScene(5,0)"},
      {aammEditDMXSelectScene, 0x90, 16, "MainActivateScene(5,8)"},
      {aammEditDMXSelectScene, 0x90, 23, "MainActivateScene(5,15)"},
      {aammEditDMXSelectScene, 0x90, 8, "MainExtraFunctionActivate(0)"},
      {aammEditDMXSelectScene, 0x90, 15, "MainExtraFunctionActivate(7)"},
      {aammEditDMXSelectScene, 0x90, 0, "MainExtraFunctionActivate(8)"},
      {aammEditDMXSelectScene, 0x90, 3, "MainExtraFunctionActivate(11)"},
      {aammEditDMXSelectScene, 0x90, 4, "MainPriorPage()"},
      {aammEditDMXSelectScene, 0x90, 5, "MainNextPage()"},
      {aammEditDMXSelectScene, 0x90, 6, "MainSaveScene()"},
      {aammEditDMXSelectScene, 0x90, 7, "MainToggleParamDescription()"},
      {aammEditDMXSelectScene, 0x90, 64, "MainSelectFixtureGroup(0)"},
      {aammEditDMXSelectScene, 0x90, 71, "MainSelectFixtureGroup(7)"},
      {aammEditDMXSelectScene, 0x80, 8, "MainExtraFunctionDeActivate(0)"},
      {aammEditDMXSelectScene, 0x80, 3, "MainExtraFunctionDeActivate(11)"},
      {aammEditDMXSelectScene, 0x80, 56, ""},
      {aammEditDMXSelectScene, 0x90, 72, ""},
      {aammEditDMXSelectScene, 0x90, 127, ""},
      {aammEditDMXFixParam, 0x90, 56, "MainToggleFixtureSelection(1)"},
      {aammEditDMXFixParam, 0x90, 15, "MainToggleFixtureSelection(56)"},
      {aammEditDMXFixParam, 0x90, 0, "MainToggleFixtureSelection(57)"},
      {aammEditDMXFixParam, 0x90, 5, "MainToggleFixtureSelection(62)"},
      {aammEditDMXFixParam, 0x90, 6, "MainSelectUnselectAll()"},
      {aammEditDMXFixParam, 0x90, 7, "MainToggleParamDescription()"},
      {aammEditDMXFixParam, 0x90, 66, "MainSelectFixtureGroup(2)"},
      {aammEditDMXFixParam, 0x80, 56, ""},
      {aammEditDMXFixPAD, 0x90, 56, "MainToggleFixtureSelection(1)"},
      {aammEditDMXFixPAD, 0x90, 24, "MainToggleFixtureSelection(33)"},
      {aammEditDMXFixPAD, 0x90, 16, "MainToggleFixtureSelection(41)"},
      {aammEditDMXFixPAD, 0x90, 21, "MainToggleFixtureSelection(46)"},
      {aammEditDMXFixPAD, 0x90, 22, ""},
      {aammEditDMXFixPAD, 0x90, 23, "MainSelectUnselectAll()"},
      {aammEditDMXFixPAD, 0x90, 8, "MainPADChangeTo(0)"},
      {aammEditDMXFixPAD, 0x90, 15, "MainPADChangeTo(7)"},
      {aammEditDMXFixPAD, 0x90, 6, "MainPADChangeTo(8)"},
      {aammEditDMXFixPAD, 0x90, 7, "MainPADChangeTo(9)"},
      {aammEditDMXFixPAD, 0x90, 0, "MainPADExecutingToggle()"},
      {aammEditDMXFixPAD, 0x90, 1, "MainPADPathToggle()"},
      {aammEditDMXFixPAD, 0x90, 2, "MainPADPrior()"},
      {aammEditDMXFixPAD, 0x90, 3, "MainPADNext()"},
      {aammEditDMXFixPAD, 0x90, 4, "MainPADAddPoint()"},
      {aammEditDMXFixPAD, 0x90, 5, "MainPADClearPoints()"},
      {aammEditDMXFixPAD, 0x90, 69, "MainSelectFixtureGroup(5)"},
      {aammPlaybackCues1, 0x90, 56, "CuesExtraFunctionActivate(0)"},
      {aammPlaybackCues1, 0x90, 8, "CuesExtraFunctionActivate(48)"},
      {aammPlaybackCues1, 0x90, 15, "CuesExtraFunctionActivate(55)"},
      {aammPlaybackCues1, 0x90, 0, "CuesPrior()"},
      {aammPlaybackCues1, 0x90, 1, "CuesNext()"},
      {aammPlaybackCues1, 0x90, 2, "CuesReleasePage()"},
      {aammPlaybackCues1, 0x90, 3, "CuesReleaseAll()"},
      {aammPlaybackCues1, 0x90, 4, ""},
      {aammPlaybackCues1, 0x90, 5, "PlaybackPriorPage()"},
      {aammPlaybackCues1, 0x90, 6, "PlaybackNextPage()"},
      {aammPlaybackCues1, 0x90, 7, "PlaybackReleaseAll()"},
      {aammPlaybackCues1, 0x90, 64, "PlaybackSoloActivate(0)"},
      {aammPlaybackCues1, 0x90, 71, "PlaybackSoloActivate(7)"},
      {aammPlaybackCues1, 0x80, 64, "PlaybackSoloDeactivate(0)"},
      {aammPlaybackCues1, 0x80, 56, "CuesExtraFunctionDeActivate(0)"},
      {aammPlaybackCues1, 0x80, 0, ""},
      {aammPlaybackCues2, 0x90, 64, "PlaybackSoloActivate(8)"},
      {aammPlaybackCues2, 0x80, 71, "PlaybackSoloDeactivate(15)"},
      {aammPlaybackCues2, 0x90, 63, "CuesExtraFunctionActivate(7)"},
      {aammLEDGenerator, 0x90, 56, "PixMixActivatePreset(0)"},
      {aammLEDGenerator, 0x90, 4, "PixMixActivatePreset(60)"},
      {aammLEDGenerator, 0x90, 5, ""},
      {aammLEDGenerator, 0x90, 6, "PixMixToggleColorMode()"},
      {aammLEDGenerator, 0x90, 7, "PixMixOff()"},
      {aammLEDGenerator, 0x90, 65, "PixMixMixerMasterZero()"},
      {aammLEDGenerator, 0x90, 64, ""},
      // Main-mode buttons act in every main mode.
      {aammLEDGenerator, 0x90, 82, "MainPADChangeTo(-1)"},
      {aammEditDMXFixParam, 0x90, 85, "MainPADChangeTo(-2)"},
      {aammEditDMXFixParam, 0x90, 89, "MainWindowToggleFreeze()"},
      {aammPlaybackCues1, 0x90, 98, "MainWindowToggleBlackOut()"},
      // Other channels and statuses.
      {aammEditDMXSelectScene, 0x91, 56, ""},
      {aammEditDMXSelectScene, 0x81, 8, ""},
      {aammEditDMXSelectScene, 0xA0, 56, ""},
      {aammEditDMXSelectScene, 0xB1, 48, ""},
  };
  for (const TPressCase &c : cases) {
    // Set anew for each row because some rows, such as notes 82 and 85, switch the main mode
    // themselves and would otherwise change the meaning of the rows after them.
    Driver->MainWindowMode = c.Mode;
    // Releases go out with velocity 0 and presses with 127. The list must match exactly, so an
    // additional call fails a row just as a missing one does.
    EXPECT_EQ(send(c.Status, c.Data1, c.Status == 0x80 ? 0 : 127), DriverCalls(c.Calls))
        << "main mode " << int(c.Mode) << " status " << int(c.Status) << " note " << int(c.Data1);
  }
  // A velocity of 0 on a note-on is a press too.
  Driver->MainWindowMode = aammEditDMXSelectScene;
  // MIDI senders may use a note-on with velocity 0 as a release. A release of a scene pad calls
  // nothing here, so the expected call shows that the press path was taken.
  EXPECT_EQ(send(0x90, 57, 0), DriverCalls("MainActivateScene(3,1)"));
}

TEST_F(APCMiniTest, MainModeButtonsSwitchTheMainMode) {
  // Note 82 comes last so that it has a mode to switch back from, and the check after the loop can
  // expect the scene mode.
  const std::pair<int, TAKAIAPCMINIMainMode> buttons[] = {
      {83, aammEditDMXFixParam}, {84, aammEditDMXFixPAD},   {85, aammWizard},       {86, aammPlaybackCues1},
      {87, aammPlaybackCues2},   {88, aammLEDGenerator},    {82, aammEditDMXSelectScene}};
  for (const auto &[note, mode] : buttons) {
    send(0x90, static_cast<uint8_t>(note));
    EXPECT_EQ(Driver->MainWindowMode, mode) << note;
    // No refresh is requested by the test, so the press itself has to bring the LED image up to
    // date.
    EXPECT_EQ(Driver->RealAPCMINI.Note(note), AKAPCM_LED_SOLID_ON) << "its LED lights at once";
  }
  // Notes 89 and 98 toggle freeze and blackout. They sit among the mode buttons but must leave the
  // main mode as it is.
  send(0x90, 89);
  send(0x90, 98);
  EXPECT_EQ(Driver->MainWindowMode, aammEditDMXSelectScene);
}

TEST_F(APCMiniTest, TheFadersOfEveryMainModeCallTheirOperation) {
  // Rows follow the numeric order of TAKAIAPCMINIMainMode, since the loop below casts 0 to 6 to
  // it, and columns are controllers 48 to 56. Reordering the enum means reordering these rows. An
  // empty string is a fader without a function in that mode.
  const char *const expected[7][9] = {
      {"MainParamFader(0,100)", "MainParamFader(1,100)", "MainParamFader(2,100)", "MainParamFader(3,100)",
       "MainParamFader(4,100)", "MasterSetPTSpeed(100)", "", "MasterSetStrobe(100)", "MasterSetDimmer(100)"},
      {"MainParamFader(0,100)", "MainParamFader(1,100)", "MainParamFader(2,100)", "MainParamFader(3,100)",
       "MainParamFader(4,100)", "MainParamFader(5,100)", "MainParamFader(6,100)", "MainParamFader(7,100)",
       "MasterSetDimmer(100)"},
      {"MainPADSetX(100)", "MainPADSetXFine(100)", "MainPADSetY(100)", "MainPADSetYFine(100)",
       "MainPADSetInterval(100)", "MainPADSetPrecision(100)", "MainPADSetBuffer(100)", "MainPADSetBasePoint(100)",
       "MainPADSetAmplitude(100)"},
      {"WizardFaderDimmerLevel(1,100)", "WizardFaderDimmerEffectSpeed(1,100)", "WizardFaderColorEffectSpeed(1,100)",
       "", "WizardFaderPanTiltEffectSpeed(1,100)", "WizardFaderPanTiltZoom(1,100)", "WizardFaderGobo(1,100)",
       "WizardFaderStrobe(1,100)", "MasterSetDimmer(100)"},
      {"PlaybackLevel(0,100)", "PlaybackLevel(1,100)", "PlaybackLevel(2,100)", "PlaybackLevel(3,100)",
       "PlaybackLevel(4,100)", "PlaybackLevel(5,100)", "PlaybackLevel(6,100)", "PlaybackLevel(7,100)",
       "MasterSetDimmer(100)"},
      {"PlaybackLevel(8,100)", "PlaybackLevel(9,100)", "PlaybackLevel(10,100)", "PlaybackLevel(11,100)",
       "PlaybackLevel(12,100)", "PlaybackLevel(13,100)", "PlaybackLevel(14,100)", "PlaybackLevel(15,100)",
       "MasterSetDimmer(100)"},
      {"PixMixSpeedLeft(100)", "PixMixMixerMaster(100)", "PixMixSpeedRight(100)", "", "PixMixRedLevel(100)",
       "PixMixGreenLevel(100)", "PixMixBlueLevel(100)", "PixMixStrobeLevel(100)", "PixMixMasterLevel(100)"},
  };
  // A group other than the initial 0 shows that the wizard faders pass on the active group and not
  // a fixed one.
  Driver->WizardActiveGroup = 1;
  for (int mode = 0; mode < 7; ++mode)
    for (int k = 0; k < 9; ++k) {
      Driver->MainWindowMode = static_cast<TAKAIAPCMINIMainMode>(mode);
      // Cleared for each fader, so that a stray repaint is reported with the mode and controller
      // that caused it.
      Midi.Backend->ClearSent();
      // For mode 5 and k = 2 this is controller 50, which must reach playback 10: the second
      // playback mode adds 8 to the column.
      EXPECT_EQ(send(0xB0, static_cast<uint8_t>(48 + k), 100), DriverCalls(expected[mode][k])) << mode << " " << 48 + k;
      EXPECT_TRUE(Midi.Backend->SentShort(0).empty()) << "a fader move repaints nothing";
    }
  for (int mode = 0; mode < 7; ++mode) {
    Driver->MainWindowMode = static_cast<TAKAIAPCMINIMainMode>(mode);
    // 47 and 57 are the neighbours of the valid range 48 to 56. An off-by-one in the range check
    // would show here, in whichever mode reads beyond its columns.
    EXPECT_TRUE(send(0xB0, 47, 100).isEmpty());
    EXPECT_TRUE(send(0xB0, 57, 100).isEmpty());
  }
  // A column's condition covers the master fader too.
  Facade.HasWizard = Facade.Playback = Facade.PixMix = false;
  // These are the modes whose faders depend on one of the three flags. Controller 56 is worth its
  // own check because in three of them it sets the same master dimmer as in the scene mode, where
  // no flag is involved.
  for (TAKAIAPCMINIMainMode mode : {aammWizard, aammPlaybackCues1, aammPlaybackCues2, aammLEDGenerator}) {
    Driver->MainWindowMode = mode;
    EXPECT_TRUE(send(0xB0, 56, 100).isEmpty()) << int(mode);
    EXPECT_TRUE(send(0xB0, 48, 100).isEmpty()) << int(mode);
  }
}

TEST_F(APCMiniTest, HiddenWindowsSwallowTheirButtons) {
  Facade.Cues = Facade.Playback = Facade.PixMix = false;
  Driver->MainWindowMode = aammPlaybackCues1;
  // One note from each zone of the page: a cue, two cue commands, two playback commands and a solo
  // button.
  for (uint8_t note : {56, 0, 3, 5, 7, 64})
    EXPECT_TRUE(send(0x90, note).isEmpty()) << int(note);
  // Releases are gated as well, so hiding a window while a button is held means that its
  // deactivate call does not come.
  EXPECT_TRUE(send(0x80, 64, 0).isEmpty());
  EXPECT_TRUE(send(0x80, 56, 0).isEmpty());
  Driver->MainWindowMode = aammLEDGenerator;
  for (uint8_t note : {56, 6, 7, 65})
    EXPECT_TRUE(send(0x90, note).isEmpty()) << int(note);
  // Cues visible alone: cues act, playbacks do not.
  Facade.Cues = true;
  // The mode has to be put back, because the LED generator checks above left the driver in their
  // own mode.
  Driver->MainWindowMode = aammPlaybackCues1;
  EXPECT_EQ(send(0x90, 0), DriverCalls("CuesPrior()"));
  // Playback is still false, so the solo button stays silent although it shares the page with the
  // cue buttons.
  EXPECT_TRUE(send(0x90, 64).isEmpty());
}

// The page is laid out in columns, one or more to a kind, and the active group decides whom a
// press addresses. The order of the blocks matters: each one keeps the facade settings and the
// active group of the one before.
TEST_F(APCMiniTest, TheWizardPageActsByKindMasterAndGroup) {
  Driver->MainWindowMode = aammWizard;
  // Presets run down a column in steps of eight notes and go on in the next column. Colour fills
  // 41, 33, 25, 17, 9, 1 with presets 0 to 5, then 58 down to 2 with 6 to 13, then 59 down to 19
  // with 14 to 19. Note 11 then stands for preset 20 and later ones.
  const std::pair<uint8_t, const char *> group0[] = {
      {40, "WizardSetDimmerPreset(0,0)"}, {16, "WizardSetDimmerPreset(0,3)"},
      {8, "WizardSetNextDimmerPreset(0,4)"}, {0, "WizardDimmerAuto(0)"},
      {48, "WizardDimmerOff(0)"}, {56, "WizardSetDimmerMasterSolo(0,true)"},
      {41, "WizardSetColorPreset(0,0)"}, {1, "WizardSetColorPreset(0,5)"},
      {58, "WizardSetColorPreset(0,6)"}, {19, "WizardSetColorPreset(0,19)"},
      {11, "WizardSetNextColorPreset(0,20)"}, {3, "WizardColorAuto(0)"},
      {49, "WizardColorOff(0)"}, {57, "WizardSetColorMasterSolo(0,true)"},
      {44, "WizardSetPanTiltPreset(0,0)"}, {61, "WizardSetPanTiltPreset(0,6)"},
      {21, "WizardSetPanTiltPreset(0,11)"}, {13, "WizardSetNextPanTiltPreset(0,12)"},
      {5, "WizardPanTiltAuto(0)"}, {52, "WizardPanTiltOff(0)"},
      {60, "WizardSetPanTiltMasterSolo(0,true)"}, {46, "WizardSetGoboPreset(0,0)"},
      {22, "WizardSetGoboPreset(0,3)"}, {14, "WizardSetNextGoboPreset(0,4)"},
      {6, "WizardGoboAuto(0)"}, {54, "WizardGoboOff(0)"},
      {62, "WizardSetGoboMasterSolo(0,true)"}, {55, "WizardStrobeOff(0)"},
      {63, "WizardSetStrobeMasterSolo(0,true)"}, {7, "WizardAllMaster()"},
      {15, "WizardAllSolo()"}, {23, "WizardAllOff()"},
      {31, "WizardAuto()"}, {39, ""},
      {47, ""}, {66, ""},  // group 2 does not exist
  };
  for (const auto &[note, expected] : group0) {
    EXPECT_EQ(send(0x90, note), DriverCalls(expected)) << int(note);
    // Note 66 asks for a missing group, so this also shows that a refused selection leaves the
    // active group alone.
    EXPECT_EQ(Driver->WizardActiveGroup, 0);
  }

  // A kind that follows the master: presets, auto and off do nothing; its toggle still works.
  Facade.Master[TRecordingFacade::fDimmer] = {0};
  EXPECT_TRUE(send(0x90, 40).isEmpty());
  EXPECT_TRUE(send(0x90, 0).isEmpty());
  EXPECT_TRUE(send(0x90, 48).isEmpty());
  // The argument is the opposite of the current state: the table above got true while group 0 was
  // on its own, and now that it follows the master the same button sends false.
  EXPECT_EQ(send(0x90, 56), DriverCalls("WizardSetDimmerMasterSolo(0,false)"));
  // A kind the group lacks does nothing at all.
  Facade.Has[TRecordingFacade::fGobo] = {99};
  // Gobo now exists for group 99 alone while group 0 is active. Unlike a kind that follows the
  // master, even its toggle, note 62, is dead.
  EXPECT_TRUE(send(0x90, 46).isEmpty());
  EXPECT_TRUE(send(0x90, 62).isEmpty());

  // The master wizard: dimmer, gobo and strobe toggles do nothing, colour and pan/tilt still act.
  EXPECT_EQ(send(0x90, 71), DriverCalls("WizardSetGroup(99)"));
  EXPECT_EQ(Driver->WizardActiveGroup, 99);
  Facade.Master[TRecordingFacade::fDimmer] = {99};
  // Notes 56, 62 and 63 are the dimmer, gobo and strobe toggles. Gobo does exist for group 99, so
  // it is the rule for the master wizard that silences note 62 and not a missing kind.
  for (uint8_t note : {56, 62, 63})
    EXPECT_TRUE(send(0x90, note).isEmpty()) << int(note);
  EXPECT_EQ(send(0x90, 57), DriverCalls("WizardSetColorMasterSolo(99,true)"));
  EXPECT_EQ(send(0x90, 60), DriverCalls("WizardSetPanTiltMasterSolo(99,true)"));
  // The same setting silenced this button for group 0 above; for group 99 the preset must still go
  // through.
  EXPECT_EQ(send(0x90, 40), DriverCalls("WizardSetDimmerPreset(99,0)")) << "the master test does not gate group 99";
  EXPECT_EQ(send(0x90, 65), DriverCalls("WizardSetGroup(1)"));

  // Without a wizard nothing of the page acts.
  Facade.HasWizard = false;
  // A preset, a command for all kinds and two group buttons: even choosing a group needs the
  // wizard.
  for (uint8_t note : {40, 7, 64, 71})
    EXPECT_TRUE(send(0x90, note).isEmpty()) << int(note);
}

// Groups 6 to 9 share one button, which looks for the next existing group after the active one and
// wraps around within that range.
TEST_F(APCMiniTest, Note70CyclesThroughTheExistingGroupsSixToNine) {
  Driver->MainWindowMode = aammWizard;
  Facade.WizardGroups = {0, 6, 9};
  // From group 0 the search starts at the low end of the range, so 6 is the first hit.
  EXPECT_EQ(send(0x90, 70), DriverCalls("WizardSetGroup(6)"));
  EXPECT_EQ(send(0x90, 70), DriverCalls("WizardSetGroup(9)"));
  // After 9 the search wraps to 6 and does not go on to group 0, which has a button of its own.
  EXPECT_EQ(send(0x90, 70), DriverCalls("WizardSetGroup(6)"));
  Facade.WizardGroups = {0, 8};
  // The active group is 6, which has just disappeared; the search still finds 8 from there.
  EXPECT_EQ(send(0x90, 70), DriverCalls("WizardSetGroup(8)"));
  // With a single group in the range the search comes back to the same one, and the call is made
  // again although nothing changes.
  EXPECT_EQ(send(0x90, 70), DriverCalls("WizardSetGroup(8)"));
  Facade.WizardGroups = {0, 1};
  // Moves the driver to a group that exists, so the check below is about note 70 alone and not
  // about replacing a vanished group.
  Driver->WizardActiveGroup = 0;
  EXPECT_TRUE(send(0x90, 70).isEmpty());
  EXPECT_EQ(Driver->WizardActiveGroup, 0);
}

TEST_F(APCMiniTest, AModeButtonAndAPadInOneDrainActInTheNewMode) {
  Facade.Take();
  // Note 40 would be scene 0 of page 4 in the mode the driver starts in. Getting the dimmer preset
  // proves that the mode switch takes effect between two messages of one batch, not after it.
  Midi.Drain(*Driver, 0, {{0x90, 85, 127}, {0x90, 40, 127}, {0x80, 40, 0}});
  EXPECT_EQ(Facade.Take(), DriverCalls("MainPADChangeTo(-2);WizardSetDimmerPreset(0,0)"));
  EXPECT_EQ(Driver->MainWindowMode, aammWizard);
}

TEST_F(APCMiniTest, AForcedRefreshSendsEightyMessagesInDeviceOrderAndAnUnchangedOneNone) {
  Midi.Backend->ClearSent();
  ASSERT_TRUE(Driver->RefreshFeedback(true));
  const std::vector<uint32_t> sent = Midi.Backend->SentShort(0);
  // An ASSERT, because the indexes up to 79 used below would run past the end of a shorter list.
  ASSERT_EQ(sent.size(), 80u);
  // The pads go out column by column, starting with column 7 and its lowest note: 7, 15 and so on
  // to 63, then column 6 from note 6. The buttons from 64 and from 82 follow at positions 64 and
  // 72.
  const int firstNotes[] = {7, 15, 23, 31, 39, 47, 55, 63, 6, 14};
  for (size_t k = 0; k < std::size(firstNotes); ++k)
    EXPECT_EQ(MidiGetMidiData1(sent[k]), firstNotes[k]) << k;
  EXPECT_EQ(MidiGetMidiData1(sent[64]), 64);
  EXPECT_EQ(MidiGetMidiData1(sent[72]), 82);
  EXPECT_EQ(MidiGetMidiData1(sent[79]), 89);

  Midi.Backend->ClearSent();
  // Having nothing to send still counts as success, so false is free to mean something else.
  EXPECT_TRUE(Driver->RefreshFeedback(false));
  EXPECT_TRUE(Midi.Backend->SentShort(0).empty());
  // One change sends one message.
  Facade.Freeze = true;
  EXPECT_TRUE(Driver->RefreshFeedback(false));
  // A short message packs status, note and value from the lowest byte up: 0x90, then 89 shifted by
  // 8, then 2 shifted by 16, which gives 0x25990.
  EXPECT_EQ(Midi.Backend->SentShort(0), (std::vector<uint32_t>{0x90 | 89 << 8 | 2 << 16}));
}

TEST_F(APCMiniTest, TheSceneImageShowsThreePagesExtraFunctionsAndGroups) {
  Facade.Page = 0;
  // Pairs of page and scene. Page 0 has a gap at scene 2 and page 1 at scene 1, and page 2 is
  // empty, so the first free scene falls on a different place in each block.
  Facade.Scenes = {{0, 0}, {0, 1}, {0, 9}, {1, 0}, {1, 15}};
  Facade.ActiveScene = {0, 1};
  // The first flag decides whether the button lights and the second picks the colour: function 0
  // with both set shows 1, function 1 with the second one clear shows 5, and function 9 stays
  // dark.
  Facade.MainEF = {{0, {true, true}}, {1, {true, false}}, {8, {true, true}}, {9, {false, false}}};
  // More groups than the eight buttons 64 to 71, so the row must fill up without spilling over
  // into other notes.
  Facade.FixtureGroupCount = 10;
  Facade.Freeze = true;
  const TLEDs expected = {
      {82, 1}, {89, 2}, {4, 2}, {5, 2}, {6, 6}, {7, 4},  // mode, freeze, page buttons, save, description
      {8, 1},  {9, 5},  {0, 1},                          // extra functions 0, 1 and 8
      {64, 1}, {65, 1}, {66, 1}, {67, 1}, {68, 1}, {69, 1}, {70, 1}, {71, 1},
      {56, 1}, {57, 5}, {58, 2}, {49, 1},                // page 0: scenes 0, 1 (active), first free 2, 9
      {40, 3}, {41, 4}, {39, 3},                         // page 1 in red: 0, first free 1, 15
      {24, 2},                                           // page 2: nothing, scene 0 blinks
  };
  // Whole maps are compared, so LEDs that are not listed must be dark. Scene 15 of page 1 has
  // index 16 + 15 = 31 and so lands on note 39.
  EXPECT_EQ(leds(), expected);
}

TEST_F(APCMiniTest, TheFixtureImagesReachFixture62AndThePadImageShowsTheActivePad) {
  Driver->MainWindowMode = aammEditDMXFixParam;
  Facade.FixtureCount = 70;
  // Fixture 63 has no button, since the pads end at 62. Were it drawn all the same, it would land
  // on note 6, which has to keep its own value.
  Facade.SelectedFixtures = {1, 57, 62, 63};
  TLEDs lit = leds();
  EXPECT_EQ(lit[56], 5);  // fixture 1
  EXPECT_EQ(lit[57], 1);
  EXPECT_EQ(lit[0], 5);   // fixture 57
  EXPECT_EQ(lit[1], 1);
  EXPECT_EQ(lit[5], 5);   // fixture 62
  EXPECT_EQ(lit[6], 4);
  EXPECT_EQ(lit[7], 4);
  EXPECT_EQ(lit[83], 1);
  // 62 fixtures, the two command buttons 6 and 7, and the LED of the main mode. The lookups above
  // hit lit notes, so they added no keys to the map.
  EXPECT_EQ(lit.size(), 62u + 2 + 1);
  Driver->MainWindowMode = aammEditDMXFixParam;
  // The press must address the same fixture that the LED above stands for; image and key mapping
  // have to agree on the last two rows.
  EXPECT_EQ(send(0x90, 0), DriverCalls("MainToggleFixtureSelection(57)"));
  EXPECT_EQ(send(0x90, 5), DriverCalls("MainToggleFixtureSelection(62)"));

  Driver->MainWindowMode = aammEditDMXFixPAD;
  // The pad page has room for 46 fixtures: five full rows from note 56 and notes 16 to 21. With 50
  // present, fixture 47 must not show up on note 22.
  Facade.FixtureCount = 50;
  Facade.PADActive = 2;
  Facade.PADPath = true;
  lit = leds();
  // Pads 0 to 7 lie on notes 8 to 15, so pad 2 is note 10; pads 8 and 9 continue on notes 6 and 7.
  EXPECT_EQ(lit[10], 5);  // pad 2 active
  EXPECT_EQ(lit[8], 3);
  EXPECT_EQ(lit[6], 3);   // pad 8
  EXPECT_EQ(lit[7], 3);   // pad 9
  EXPECT_EQ(lit[0], 2);   // not executing
  EXPECT_EQ(lit[1], 6);   // path
  EXPECT_EQ(lit[2], 2);
  EXPECT_EQ(lit[3], 2);
  EXPECT_EQ(lit[4], 6);
  EXPECT_EQ(lit[5], 4);
  EXPECT_EQ(lit[23], 4);
  EXPECT_EQ(lit[16], 1);  // fixture 41
  EXPECT_EQ(lit[21], 1);  // fixture 46
  // Uses count and not the index operator, which would insert the missing key with a value of 0.
  EXPECT_EQ(lit.count(22), 0u);
  EXPECT_EQ(lit[56], 5);  // fixture 1 selected
}

TEST_F(APCMiniTest, TheWizardImageShowsPresetsNextFromAndAVanishedGroupGivesWay) {
  Driver->MainWindowMode = aammWizard;
  // Four buttons show presets 0 to 3 and note 8 stands for preset 4 and later. Preset 6 is
  // therefore active but has no button of its own.
  Facade.PresetCount[TRecordingFacade::fDimmer] = 8;
  Facade.ActivePreset[TRecordingFacade::fDimmer] = 6;
  Facade.PresetCount[TRecordingFacade::fColor] = 3;
  Facade.ActivePreset[TRecordingFacade::fColor] = 1;
  Facade.PresetCount[TRecordingFacade::fGobo] = 6;
  Facade.ActivePreset[TRecordingFacade::fGobo] = 1;
  // Twelve buttons hold presets 0 to 11. The thirteenth, index 12, is the active one and falls
  // exactly on the next-from button, the border between fitting and not fitting.
  Facade.PresetCount[TRecordingFacade::fPanTilt] = 13;
  Facade.ActivePreset[TRecordingFacade::fPanTilt] = 12;
  // Strobe of group 0 follows the master, which must hide its off button but leave its master/solo
  // button lit.
  Facade.Master[TRecordingFacade::fStrobe] = {0};
  TLEDs lit = leds();
  // Dimmer: presets 0..3 green, next-from blinks red (the active one lies beyond).
  for (int note : {40, 32, 24, 16})
    EXPECT_EQ(lit[note], 1) << note;
  EXPECT_EQ(lit[8], 4);
  // Colour: three presets red, the active green, nothing beyond.
  EXPECT_EQ(lit[41], 3);
  EXPECT_EQ(lit[33], 1);
  EXPECT_EQ(lit[25], 3);
  // With three presets the fourth place in the column, note 17, and the next-from button, note 11,
  // have nothing to stand for.
  EXPECT_EQ(lit.count(17), 0u);
  EXPECT_EQ(lit.count(11), 0u);
  // Gobo: not beyond, so next-from blinks red (reversed colours).
  EXPECT_EQ(lit[46], 3);
  EXPECT_EQ(lit[38], 1);
  // The same value as on the dimmer's note 8 means the opposite here: gobo shows 4 while the
  // active preset has its own button, the dimmer shows 4 when it does not.
  EXPECT_EQ(lit[14], 4);
  // Pan/tilt: 13 presets fit, the 13th on the next-from button, active there.
  EXPECT_EQ(lit[13], 3);
  EXPECT_EQ(lit[44], 1);
  // Auto, off, master/solo buttons; strobe follows the master: no off button.
  for (int note : {0, 3, 5, 6})
    EXPECT_EQ(lit[note], 5) << note;
  for (int note : {48, 49, 52, 54, 56, 57, 60, 62, 63})
    EXPECT_EQ(lit[note], 6) << note;
  EXPECT_EQ(lit.count(55), 0u);
  EXPECT_EQ(lit[31], 5);
  EXPECT_EQ(lit[23], 3);
  EXPECT_EQ(lit[7], 4);
  EXPECT_EQ(lit[15], 4);
  EXPECT_EQ(lit[64], 1);
  EXPECT_EQ(lit[71], 2);
  EXPECT_EQ(lit[85], 1);

  // The group vanished: the lowest existing group takes its place.
  Driver->WizardActiveGroup = 7;
  Facade.WizardGroups = {2, 5, 99};
  // The refresh does more than paint: it replaces a missing active group in the driver, so later
  // presses go to group 2 as well.
  lit = leds();
  EXPECT_EQ(Driver->WizardActiveGroup, 2);
  EXPECT_EQ(lit[66], 1);
  // The master wizard: no master/solo buttons, note 71 on.
  Driver->WizardActiveGroup = 99;
  lit = leds();
  EXPECT_EQ(lit[71], 1);
  EXPECT_EQ(lit.count(56), 0u);
  // Strobe was set to follow the master for group 0 alone, so the off button is back for group 99.
  EXPECT_EQ(lit[55], 6);
}

TEST_F(APCMiniTest, PlaybackCuesAndLEDPanelImages) {
  Driver->MainWindowMode = aammPlaybackCues2;
  // 60 cues on 56 pads: the last one shown is cue 55, whose index gives note 15.
  Facade.CuesCount = 60;
  Facade.CuesActive = {{0, true}, {55, true}};
  TLEDs lit = leds();
  EXPECT_EQ(lit[56], 5);
  EXPECT_EQ(lit[57], 1);
  EXPECT_EQ(lit[15], 5);  // cue 55
  EXPECT_EQ(lit[8], 1);   // cue 48
  for (int note : {0, 1, 5, 6})
    EXPECT_EQ(lit[note], 2) << note;
  for (int note : {2, 3, 7})
    EXPECT_EQ(lit[note], 4) << note;
  // Note 4 has no function on this page, so it must stay dark although the notes on both sides are
  // lit.
  EXPECT_EQ(lit.count(4), 0u);
  EXPECT_EQ(lit[87], 1);

  Driver->MainWindowMode = aammLEDGenerator;
  // The page holds 61 presets, 0 to 60. The last one has index 56 + 4 and so sits on note 4, next
  // to the unused note 5.
  Facade.PixMixPresets = 70;
  Facade.ColorMode = true;
  lit = leds();
  EXPECT_EQ(lit[7], 4);
  EXPECT_EQ(lit[6], 6);
  EXPECT_EQ(lit[65], 1);
  EXPECT_EQ(lit[4], 1);   // preset 60
  EXPECT_EQ(lit.count(5), 0u);
  // 61 presets, notes 6 and 7, note 65 and the LED of the main mode.
  EXPECT_EQ(lit.size(), 61u + 2 + 1 + 1);
  Facade.PixMix = false;
  // With the panel hidden the page goes dark, but the mode LED stays so that the user can see
  // where the driver is.
  EXPECT_EQ(leds(), (TLEDs{{88, 1}}));
}

TEST_F(APCMiniTest, ThePositionEditorActsOnlyOnItsOwnWindow) {
  QObject editor;
  // The recorded calls contain the object's name, which lets the table below check that the right
  // window is passed on.
  editor.setObjectName(QStringLiteral("editor"));
  QObject other;
  Facade.PTForm = &editor;
  // More fixtures than the 60 buttons of this page, which are the pads without notes 4 to 7.
  Facade.PTFixCount = 70;
  Facade.PTSelected = 2;
  Facade.PTMoveAll = true;

  // Another window active: nothing acts and every LED is dark.
  Driver->SetSpecialForm(&other);
  // The mode alone is not enough: the special form must also be the facade's position editor, and
  // here it is another object.
  Driver->SetMode(mcWizardPanTiltPosition);
  for (uint8_t note : {4, 56, 82})
    EXPECT_TRUE(send(0x90, note).isEmpty());
  EXPECT_TRUE(send(0xB0, 48, 5).isEmpty());
  EXPECT_TRUE(leds().empty());

  // Just the form changes and the mode stays, so the difference in behaviour comes from the window
  // check.
  Driver->SetSpecialForm(&editor);
  // The first four faders set the position and the fifth already does nothing. The value 9 sent
  // with each message must arrive unchanged in the fader calls.
  const std::pair<std::pair<uint8_t, uint8_t>, const char *> cases[] = {
      {{0x90, 4}, "WizPTPosPriorPos(editor)"},       {{0x90, 5}, "WizPTPosNextPos(editor)"},
      {{0x90, 6}, "WizPTPosPriorWizGroup(editor)"},  {{0x90, 7}, "WizPTPosNextWizGroup(editor)"},
      {{0x90, 56}, "WizPTPosSelectFix(editor,0)"},   {{0x90, 3}, "WizPTPosSelectFix(editor,59)"},
      {{0x90, 82}, "WizPTPosToggleHighlight(editor)"}, {{0x90, 83}, "WizPTPosToggleMoveAll(editor)"},
      {{0xB0, 48}, "WizPTPosSetX(editor,9)"},        {{0xB0, 49}, "WizPTPosSetXFine(editor,9)"},
      {{0xB0, 50}, "WizPTPosSetY(editor,9)"},        {{0xB0, 51}, "WizPTPosSetYFine(editor,9)"},
      {{0xB0, 52}, ""},                              {{0x80, 56}, ""},
      {{0x90, 84}, ""},
  };
  for (const auto &[message, expected] : cases)
    EXPECT_EQ(send(message.first, message.second, 9), DriverCalls(expected)) << int(message.second);
  const TLEDs lit = leds();
  EXPECT_EQ(lit.at(56), 1);
  EXPECT_EQ(lit.at(58), 5);   // fixture index 2 selected
  EXPECT_EQ(lit.at(3), 1);    // index 59
  EXPECT_EQ(lit.at(4), 4);
  EXPECT_EQ(lit.at(5), 4);
  EXPECT_EQ(lit.at(6), 6);
  EXPECT_EQ(lit.at(7), 6);
  EXPECT_EQ(lit.at(82), 2);
  EXPECT_EQ(lit.at(83), 1);
  // 60 fixtures, the four step buttons 4 to 7, and notes 82 and 83. The main-mode LEDs must be off
  // here.
  EXPECT_EQ(lit.size(), 60u + 4 + 2);
}

TEST_F(APCMiniTest, TheOkModeLightsNote7AndPressesOnlyAnEnabledVisibleProgramButton) {
  QWidget dialog;
  // Both buttons are children of the dialog, which deletes them when it goes out of scope.
  auto *ok = new TsBitBtn(&dialog);
  ok->setObjectName(QStringLiteral("btOk"));
  auto *plain = new QPushButton(&dialog);
  // Same name, different class: a search by object name alone would find this one as well.
  plain->setObjectName(QStringLiteral("btOk"));
  int okClicks = 0, plainClicks = 0;
  QObject::connect(ok, &QPushButton::clicked, [&] { ++okClicks; });
  QObject::connect(plain, &QPushButton::clicked, [&] { ++plainClicks; });
  // A child widget counts as visible only when its window is shown, so without this no press could
  // get through.
  dialog.show();

  Driver->SetSpecialForm(&dialog);
  Driver->SetMode(mcOkForm);
  EXPECT_EQ(leds(), (TLEDs{{7, 2}}));
  Midi.Backend->ClearSent();
  EXPECT_TRUE(send(0x90, 56).isEmpty());
  // The result is ignored because this press clicks a widget; the click counters tell what
  // happened.
  send(0x90, 7);
  EXPECT_EQ(okClicks, 1);
  EXPECT_EQ(plainClicks, 0) << "only the program's own button class";
  EXPECT_TRUE(Midi.Backend->SentShort(0).empty()) << "no refresh in this mode";
  ok->setEnabled(false);
  send(0x90, 7);
  // Enabled again before hiding, so that the next press is refused for being hidden and for no
  // other reason.
  ok->setEnabled(true);
  ok->hide();
  send(0x90, 7);
  EXPECT_EQ(okClicks, 1);

  Driver->SetMode(mcOff);
  EXPECT_TRUE(leds().empty());
  // The button is visible and enabled again, so if the count stays at 1, it is the mode that holds
  // the click back.
  ok->show();
  send(0x90, 7);
  EXPECT_EQ(okClicks, 0 + 1);
}

TEST_F(APCMiniTest, FreeingTheDriverDarkensTheDeviceAndAFailedOutputMarksIt) {
  Midi.Backend->ClearSent();
  Driver.reset();
  const std::vector<uint32_t> sent = Midi.Backend->SentShort(0);
  // The destructor sends the complete image with zeros, including LEDs that were already dark.
  ASSERT_EQ(sent.size(), 80u);
  for (uint32_t m : sent)
    EXPECT_EQ(MidiGetMidiData2(m), 0);

  Driver = std::make_unique<TMIDIControllerAKAIAPCMINI>(Facade, 0, 0);
  // Makes sure that the ports are open before one is taken away; otherwise the checks below would
  // pass without testing anything.
  ASSERT_TRUE(Driver->IsActive());
  // Frees the output behind the driver's back and clears its pointer, as if the device had failed.
  MMMIDIController().FreeAndNilOut(Driver->MIDIOut);
  Driver->IsAlive();
  // IsAlive notices the missing output, sets the error and gives up the input as well, so a
  // half-working device is not kept. The fixture then frees a driver without ports.
  EXPECT_TRUE(Driver->Error);
  EXPECT_FALSE(Driver->MIDIIn);
}

}  // namespace
