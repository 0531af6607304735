/*
 * Maps the keys, pads and faders of the controller to facade calls and mirrors the desk's state on
 * its LEDs. A message goes through MIDIMessage to the handler of the current mode; in the main
 * window, MainWindowMode then selects a row table, a fader column or the wizard code. Feedback
 * runs the other way: RefreshFeedback composes a whole image in PreviewAPCMINI, and
 * CompareAndUpdate sends the differences from RealAPCMINI, which holds what was last sent. The
 * tables and the compose methods describe the same layout twice, so a key that moves in one must
 * move in the other.
 */
#include "bindings/drivers/classMIDIControllerAKAIAPCMINI.h"

#include "bindings/classMMMIDIController.h"
#include "bindings/drivers/ControllerFacade.h"

#include <algorithm>

// ---------------------------------------------------------------------------------------------
// LED image

void TAKAIAPCMINILEDs::AllOff() {
  // Clears the image in memory only; nothing reaches the device until CompareAndUpdate runs.
  RGYMatrix.fill(0);
  SolidFaderLEDs.fill(0);
  SolidModeLEDs.fill(0);
}

void TAKAIAPCMINILEDs::SetNote(int note, uint8_t value) {
  // The matrix is stored by column from the right, while notes count along rows of eight. Note 10
  // is column 2 of row 1, so its index is (7 - 2) * 8 + 1 = 41. Notes outside the three ranges are
  // ignored.
  if (note >= 0 && note <= 63)
    RGYMatrix[static_cast<size_t>((7 - note % 8) * 8 + note / 8)] = value;
  else if (note >= 64 && note <= 71)
    SolidFaderLEDs[static_cast<size_t>(note - 64)] = value;
  else if (note >= 82 && note <= 89)
    SolidModeLEDs[static_cast<size_t>(note - 82)] = value;
}

uint8_t TAKAIAPCMINILEDs::Note(int note) const {
  // Uses the same index formula as SetNote; both must change together. A note without an LED reads
  // as 0.
  if (note >= 0 && note <= 63)
    return RGYMatrix[static_cast<size_t>((7 - note % 8) * 8 + note / 8)];
  if (note >= 64 && note <= 71)
    return SolidFaderLEDs[static_cast<size_t>(note - 64)];
  if (note >= 82 && note <= 89)
    return SolidModeLEDs[static_cast<size_t>(note - 82)];
  return 0;
}

bool TAKAIAPCMINILEDs::CompareAndUpdate(const TAKAIAPCMINILEDs &source, TMMMIDIOut *out, bool force) {
  // A missing output is the only failure reported; IsAlive turns it into Error and closes the
  // ports.
  if (!out)
    return false;
  const auto send = [&](uint8_t &real, uint8_t value, int note) {
    // The image is updated even if the send is refused, so an unforced refresh would not repeat
    // it. The forced repaint from IsAlive does.
    if (force || real != value) {
      real = value;
      out->PutShort(AKAPCM_NOTE_ON, note, value);  // a refused send is not a failure
    }
  };
  for (int a = 0; a < 8; ++a)
    for (int b = 0; b < 8; ++b) {
      const size_t k = static_cast<size_t>(a * 8 + b);
      // The inverse of the index formula in SetNote: a = 5 and b = 1 give index 41 and note 8 + 7
      // - 5 = 10.
      send(RGYMatrix[k], source.RGYMatrix[k], 8 * b + 7 - a);
    }
  for (size_t k = 0; k < 8; ++k)
    send(SolidFaderLEDs[k], source.SolidFaderLEDs[k], 64 + static_cast<int>(k));
  for (size_t k = 0; k < 8; ++k)
    send(SolidModeLEDs[k], source.SolidModeLEDs[k], 82 + static_cast<int>(k));
  return true;
}

// ---------------------------------------------------------------------------------------------
// The mapping

namespace {

enum TAPCOp : uint8_t {
  opActivateScene,
  opEFActivate,
  opEFDeActivate,
  opPriorPage,
  opNextPage,
  opSaveScene,
  opParamDescription,
  opFixtureGroup,
  opToggleFixture,
  opSelectAll,
  opPADChangeTo,
  opPADExecuting,
  opPADPath,
  opPADPrior,
  opPADNext,
  opPADAddPoint,
  opPADClear,
  opCuesActivate,
  opCuesDeActivate,
  opCuesPrior,
  opCuesNext,
  opCuesReleasePage,
  opCuesReleaseAll,
  opPlaybackPrior,
  opPlaybackNext,
  opPlaybackReleaseAll,
  opPlaybackSoloOn,
  opPlaybackSoloOff,
  opPixPreset,
  opPixColorMode,
  opPixOff,
  opPixMixerZero,
};

// The argument of an operation: none, a constant, the note or the grid index, plus Add.
enum TAPCArg : uint8_t { argNone, argConst, argNote, argGrid };
// What must be shown for a row to act.
enum TAPCNeed : uint8_t { needNone, needCues, needPlayback, needPixMix };

// One row of a mapping table: the notes From to To, both included, trigger Op. The argument is Add
// plus the note or grid index, so a negative Add turns a note into an index counted from 0.
struct TAPCAction {
  uint8_t From, To;
  TAPCNeed Need;
  TAPCOp Op;
  TAPCArg Arg = argNone;
  int8_t Add = 0;
  int8_t Page = 0;  // scene rows: pages after the current one
};

// Each page shown takes two rows of pads. Note 56 is scene 0 and note 48 scene 8 of the current
// page, notes 40 and 32 are the same scenes one page on, and 24 and 16 two pages on. scenePad
// holds the reverse mapping. Extra functions 0 to 7 lie on notes 8 to 15, and 8 to 11 on notes 0
// to 3.
constexpr TAPCAction kPressSelectScene[] = {
    {56, 63, needNone, opActivateScene, argNote, -56, 0},
    {48, 55, needNone, opActivateScene, argNote, -40, 0},
    {40, 47, needNone, opActivateScene, argNote, -40, 1},
    {32, 39, needNone, opActivateScene, argNote, -24, 1},
    {24, 31, needNone, opActivateScene, argNote, -24, 2},
    {16, 23, needNone, opActivateScene, argNote, -8, 2},
    {8, 15, needNone, opEFActivate, argNote, -8},
    {0, 3, needNone, opEFActivate, argNote, 8},
    {4, 4, needNone, opPriorPage},
    {5, 5, needNone, opNextPage},
    {6, 6, needNone, opSaveScene},
    {7, 7, needNone, opParamDescription},
    {64, 71, needNone, opFixtureGroup, argNote, -64},
};

// Fixtures count from 1, hence Add 1 on the grid index. The two fixture rows cover 56 + 6 = 62
// pads, the limit composeMainWindow passes to composeFixtures.
constexpr TAPCAction kPressFixParam[] = {
    {8, 63, needNone, opToggleFixture, argGrid, 1},
    {0, 5, needNone, opToggleFixture, argGrid, 1},
    {6, 6, needNone, opSelectAll},
    {7, 7, needNone, opParamDescription},
    {64, 71, needNone, opFixtureGroup, argNote, -64},
};

// The lowest two rows belong to the PAD functions, which leaves 6 + 40 = 46 pads for fixtures, the
// limit used in composePads. Notes 8 to 15 choose PAD 0 to 7, and notes 6 and 7 choose 8 and 9.
constexpr TAPCAction kPressFixPAD[] = {
    {16, 21, needNone, opToggleFixture, argGrid, 1},
    {24, 63, needNone, opToggleFixture, argGrid, 1},
    {23, 23, needNone, opSelectAll},
    {8, 15, needNone, opPADChangeTo, argNote, -8},
    {6, 6, needNone, opPADChangeTo, argConst, 8},
    {7, 7, needNone, opPADChangeTo, argConst, 9},
    {0, 0, needNone, opPADExecuting},
    {1, 1, needNone, opPADPath},
    {2, 2, needNone, opPADPrior},
    {3, 3, needNone, opPADNext},
    {4, 4, needNone, opPADAddPoint},
    {5, 5, needNone, opPADClear},
    {64, 71, needNone, opFixtureGroup, argNote, -64},
};

// Both cue pages share these rows and differ only in the solo offset: note 64 is playback 0 with
// -64 and playback 8 with -56. The fader table splits the playbacks in the same way.
#define APC_CUES_PRESSES(soloAdd)                                                                                      \
  {8, 63, needCues, opCuesActivate, argGrid, 0}, {0, 0, needCues, opCuesPrior}, {1, 1, needCues, opCuesNext},          \
      {2, 2, needCues, opCuesReleasePage}, {3, 3, needCues, opCuesReleaseAll},                                         \
      {5, 5, needPlayback, opPlaybackPrior}, {6, 6, needPlayback, opPlaybackNext},                                     \
      {7, 7, needPlayback, opPlaybackReleaseAll}, {64, 71, needPlayback, opPlaybackSoloOn, argNote, soloAdd }

constexpr TAPCAction kPressCues1[] = {APC_CUES_PRESSES(-64)};
constexpr TAPCAction kPressCues2[] = {APC_CUES_PRESSES(-56)};
#undef APC_CUES_PRESSES

// The preset rows cover 56 + 5 = 61 pads, the limit in composeLEDGenerator.
constexpr TAPCAction kPressLEDGenerator[] = {
    {8, 63, needPixMix, opPixPreset, argGrid, 0},
    {0, 4, needPixMix, opPixPreset, argGrid, 0},
    {6, 6, needPixMix, opPixColorMode},
    {7, 7, needPixMix, opPixOff},
    {65, 65, needPixMix, opPixMixerZero},
};

// Only functions that last while a key is held need release rows. The ranges and offsets must
// equal those of the press rows, or a release would end a different function from the one started.
constexpr TAPCAction kReleaseSelectScene[] = {
    {8, 15, needNone, opEFDeActivate, argNote, -8},
    {0, 3, needNone, opEFDeActivate, argNote, 8},
};
constexpr TAPCAction kReleaseCues1[] = {
    {64, 71, needPlayback, opPlaybackSoloOff, argNote, -64},
    {8, 63, needCues, opCuesDeActivate, argGrid, 0},
};
constexpr TAPCAction kReleaseCues2[] = {
    {64, 71, needPlayback, opPlaybackSoloOff, argNote, -56},
    {8, 63, needCues, opCuesDeActivate, argGrid, 0},
};

// The default, no rows and a count of 0, stands for a mode without actions; runTable then does
// nothing.
struct TAPCTable {
  const TAPCAction *Rows = nullptr;
  size_t Count = 0;
};
// Takes the array by reference, so the row count comes from its type and cannot drift from the
// table.
template <size_t N> constexpr TAPCTable table(const TAPCAction (&rows)[N]) { return {rows, N}; }

// By main mode; the wizard page has code of its own.
constexpr TAPCTable kPresses[] = {table(kPressSelectScene), table(kPressFixParam), table(kPressFixPAD),
                                  TAPCTable{},              table(kPressCues1),    table(kPressCues2),
                                  table(kPressLEDGenerator)};
// Indexed by MainWindowMode like kPresses, so both lists must keep the order of the mode values.
// The fourth entry, the wizard's, is empty: releases do nothing there.
constexpr TAPCTable kReleases[] = {table(kReleaseSelectScene), TAPCTable{}, TAPCTable{}, TAPCTable{},
                                   table(kReleaseCues1),       table(kReleaseCues2), TAPCTable{}};

// Faders: controller 48..56 by main mode.
enum TAPCFaderOp : uint8_t {
  fdNone,
  fdParam,
  fdMasterDimmer,
  fdMasterPTSpeed,
  fdMasterStrobe,
  fdPADSetX,
  fdPADSetXFine,
  fdPADSetY,
  fdPADSetYFine,
  fdPADSetInterval,
  fdPADSetPrecision,
  fdPADSetBuffer,
  fdPADSetBasePoint,
  fdPADSetAmplitude,
  fdWizDimmerLevel,
  fdWizDimmerSpeed,
  fdWizColorSpeed,
  fdWizPanTiltSpeed,
  fdWizPanTiltZoom,
  fdWizGobo,
  fdWizStrobe,
  fdPlayback,
  fdPixSpeedLeft,
  fdPixMixerMaster,
  fdPixSpeedRight,
  fdPixRed,
  fdPixGreen,
  fdPixBlue,
  fdPixStrobe,
  fdPixMaster,
};

// Index is read only for fdParam and fdPlayback. Controller 49 on the second cue page picks row 1,
// column 5 of kFaders, which is playback 9.
struct TAPCFader {
  TAPCFaderOp Op = fdNone;
  int8_t Index = 0;
};

// [controller - 48][main mode]
constexpr TAPCFader kFaders[9][7] = {
    {{fdParam, 0}, {fdParam, 0}, {fdPADSetX}, {fdWizDimmerLevel}, {fdPlayback, 0}, {fdPlayback, 8}, {fdPixSpeedLeft}},
    {{fdParam, 1}, {fdParam, 1}, {fdPADSetXFine}, {fdWizDimmerSpeed}, {fdPlayback, 1}, {fdPlayback, 9}, {fdPixMixerMaster}},
    {{fdParam, 2}, {fdParam, 2}, {fdPADSetY}, {fdWizColorSpeed}, {fdPlayback, 2}, {fdPlayback, 10}, {fdPixSpeedRight}},
    {{fdParam, 3}, {fdParam, 3}, {fdPADSetYFine}, {fdNone}, {fdPlayback, 3}, {fdPlayback, 11}, {fdNone}},
    {{fdParam, 4}, {fdParam, 4}, {fdPADSetInterval}, {fdWizPanTiltSpeed}, {fdPlayback, 4}, {fdPlayback, 12}, {fdPixRed}},
    {{fdMasterPTSpeed}, {fdParam, 5}, {fdPADSetPrecision}, {fdWizPanTiltZoom}, {fdPlayback, 5}, {fdPlayback, 13}, {fdPixGreen}},
    {{fdNone}, {fdParam, 6}, {fdPADSetBuffer}, {fdWizGobo}, {fdPlayback, 6}, {fdPlayback, 14}, {fdPixBlue}},
    {{fdMasterStrobe}, {fdParam, 7}, {fdPADSetBasePoint}, {fdWizStrobe}, {fdPlayback, 7}, {fdPlayback, 15}, {fdPixStrobe}},
    {{fdMasterDimmer}, {fdMasterDimmer}, {fdPADSetAmplitude}, {fdMasterDimmer}, {fdMasterDimmer}, {fdMasterDimmer}, {fdPixMaster}},
};

// The wizard page: one column group per parameter kind.
struct TAPCWizardKind {
  // Member pointers let wizardPress and composeWizard run one loop over all the kinds instead of
  // repeating the code for each.
  bool (IControllerFacade::*Has)(int32_t);
  bool (IControllerFacade::*IsMaster)(int32_t);
  void (IControllerFacade::*SetMasterSolo)(int32_t, bool);
  void (IControllerFacade::*Auto)(int32_t);  // null: no auto button
  void (IControllerFacade::*Off)(int32_t);
  void (IControllerFacade::*SetPreset)(int32_t, int32_t);
  void (IControllerFacade::*SetNextPreset)(int32_t, int32_t);
  int32_t (IControllerFacade::*PresetCount)();
  int32_t (IControllerFacade::*ActivePreset)(int32_t);
  // The position in this list is the preset number. Null means the kind has no presets, and then
  // the preset functions below are not called.
  const uint8_t *Presets;  // notes of the presets; the next-from button follows them
  uint8_t PresetNotes;     // presets before the next-from button
  // 255 marks a button the kind lacks. MIDI data bytes end at 127, so no key can match it.
  uint8_t NextFrom, AutoNote, OffNote, MasterNote;
  bool MasterForMaster;    // the master/solo button acts for the master wizard too
  uint8_t PresetColor, ActiveColor;
  // Must fit ActiveColor: the next-from button blinks in the active colour when the active preset
  // lies beyond the listed ones, so true goes with green and false with red.
  bool ReversedNextFrom;   // next-from: green blinking when the active preset lies beyond
};

constexpr uint8_t kDimmerPresets[] = {40, 32, 24, 16};
// Runs down one column and goes on at the next, in steps of 8. Preset 5 is on note 1 and preset 6
// on note 58. The list ends at 19, and the next-from button, 11, is the pad below it.
constexpr uint8_t kColorPresets[] = {41, 33, 25, 17, 9, 1, 58, 50, 42, 34, 26, 18, 10, 2, 59, 51, 43, 35, 27, 19};
constexpr uint8_t kPanTiltPresets[] = {44, 36, 28, 20, 12, 4, 61, 53, 45, 37, 29, 21};
constexpr uint8_t kGoboPresets[] = {46, 38, 30, 22};

using F = IControllerFacade;
// The values are matched to the fields by position only. The strobe row has no presets and no auto
// button; its null pointers stay unused because Presets is null and its AutoNote is 255.
const TAPCWizardKind kWizardKinds[] = {
    {&F::WizardHasDimmer, &F::WizardIsDimmerMaster, &F::WizardSetDimmerMasterSolo, &F::WizardDimmerAuto,
     &F::WizardDimmerOff, &F::WizardSetDimmerPreset, &F::WizardSetNextDimmerPreset, &F::WizardDimmerPresetCount,
     &F::WizardDimmerActivePreset, kDimmerPresets, 4, 8, 0, 48, 56, false, AKAPCM_LED_RGY_GREEN, AKAPCM_LED_RGY_RED,
     false},
    {&F::WizardHasColor, &F::WizardIsColorMaster, &F::WizardSetColorMasterSolo, &F::WizardColorAuto,
     &F::WizardColorOff, &F::WizardSetColorPreset, &F::WizardSetNextColorPreset, &F::WizardColorPresetCount,
     &F::WizardColorActivePreset, kColorPresets, 20, 11, 3, 49, 57, true, AKAPCM_LED_RGY_RED, AKAPCM_LED_RGY_GREEN,
     true},
    {&F::WizardHasPanTilt, &F::WizardIsPanTiltMaster, &F::WizardSetPanTiltMasterSolo, &F::WizardPanTiltAuto,
     &F::WizardPanTiltOff, &F::WizardSetPanTiltPreset, &F::WizardSetNextPanTiltPreset, &F::WizardPanTiltPresetCount,
     &F::WizardPanTiltActivePreset, kPanTiltPresets, 12, 13, 5, 52, 60, true, AKAPCM_LED_RGY_GREEN,
     AKAPCM_LED_RGY_RED, false},
    {&F::WizardHasGobo, &F::WizardIsGoboMaster, &F::WizardSetGoboMasterSolo, &F::WizardGoboAuto, &F::WizardGoboOff,
     &F::WizardSetGoboPreset, &F::WizardSetNextGoboPreset, &F::WizardGoboPresetCount, &F::WizardGoboActivePreset,
     kGoboPresets, 4, 14, 6, 54, 62, false, AKAPCM_LED_RGY_RED, AKAPCM_LED_RGY_GREEN, true},
    {&F::WizardHasStrobe, &F::WizardIsStrobeMaster, &F::WizardSetStrobeMasterSolo, nullptr, &F::WizardStrobeOff,
     nullptr, nullptr, nullptr, nullptr, nullptr, 0, 255, 255, 55, 63, false, 0, 0, false},
};

// Keeps a key from acting on a window that is not shown.
bool needMet(IControllerFacade &f, TAPCNeed need) {
  switch (need) {
  case needNone:
    return true;
  case needCues:
    return f.CuesVisible();
  case needPlayback:
    return f.PlaybackVisible();
  case needPixMix:
    return f.PixMixVisible();
  }
  return false;
}

void runAction(IControllerFacade &f, const TAPCAction &row, int note) {
  // For argConst the sum is Add alone. With argNote and Add -8, note 10 gives 2.
  int32_t arg = row.Add;
  if (row.Arg == argNote)
    arg += note;
  else if (row.Arg == argGrid)
    arg += AKAPCMGridIndex(note);
  switch (row.Op) {
  case opActivateScene:
    // The page counts from the one shown now, so the same pad reaches another scene after a page
    // change.
    f.MainActivateScene(f.MainGetCurrentPageIndex() + row.Page, arg);
    break;
  case opEFActivate:
    f.MainExtraFunctionActivate(arg);
    break;
  case opEFDeActivate:
    f.MainExtraFunctionDeActivate(arg);
    break;
  case opPriorPage:
    f.MainPriorPage();
    break;
  case opNextPage:
    f.MainNextPage();
    break;
  case opSaveScene:
    f.MainSaveScene();
    break;
  case opParamDescription:
    f.MainToggleParamDescription();
    break;
  case opFixtureGroup:
    f.MainSelectFixtureGroup(arg);
    break;
  case opToggleFixture:
    f.MainToggleFixtureSelection(arg);
    break;
  case opSelectAll:
    f.MainSelectUnselectAll();
    break;
  case opPADChangeTo:
    f.MainPADChangeTo(arg);
    break;
  case opPADExecuting:
    f.MainPADExecutingToggle();
    break;
  case opPADPath:
    f.MainPADPathToggle();
    break;
  case opPADPrior:
    f.MainPADPrior();
    break;
  case opPADNext:
    f.MainPADNext();
    break;
  case opPADAddPoint:
    f.MainPADAddPoint();
    break;
  case opPADClear:
    f.MainPADClearPoints();
    break;
  case opCuesActivate:
    f.CuesExtraFunctionActivate(arg);
    break;
  case opCuesDeActivate:
    f.CuesExtraFunctionDeActivate(arg);
    break;
  case opCuesPrior:
    f.CuesPrior();
    break;
  case opCuesNext:
    f.CuesNext();
    break;
  case opCuesReleasePage:
    f.CuesReleasePage();
    break;
  case opCuesReleaseAll:
    f.CuesReleaseAll();
    break;
  case opPlaybackPrior:
    f.PlaybackPriorPage();
    break;
  case opPlaybackNext:
    f.PlaybackNextPage();
    break;
  case opPlaybackReleaseAll:
    f.PlaybackReleaseAll();
    break;
  case opPlaybackSoloOn:
    f.PlaybackSoloActivate(arg);
    break;
  case opPlaybackSoloOff:
    f.PlaybackSoloDeactivate(arg);
    break;
  case opPixPreset:
    f.PixMixActivatePreset(arg);
    break;
  case opPixColorMode:
    f.PixMixToggleColorMode();
    break;
  case opPixOff:
    f.PixMixOff();
    break;
  case opPixMixerZero:
    f.PixMixMixerMasterZero();
    break;
  }
}

void runTable(IControllerFacade &f, const TAPCTable &t, int note) {
  for (size_t k = 0; k < t.Count; ++k) {
    const TAPCAction &row = t.Rows[k];
    // The first matching row ends the search even if its window is hidden, so a later row with an
    // overlapping range is not tried.
    if (note >= row.From && note <= row.To) {
      if (needMet(f, row.Need))
        runAction(f, row, note);
      return;
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Driver

TMIDIControllerAKAIAPCMINI::TMIDIControllerAKAIAPCMINI(IControllerFacade &facade, int idIn, int idOut)
    : TMIDIController(facade, idIn, idOut) {
  // Virtual calls made here reach this class's overrides. The base constructor could not do this,
  // because IsAlive and InitController are still pure there.
  if (IsActive()) {
    InitController();
    RefreshFeedback(true);
  }
}

TMIDIControllerAKAIAPCMINI::~TMIDIControllerAKAIAPCMINI() {
  PreviewAPCMINI.AllOff();
  // The LEDs must go dark here, since the base destructor closes the ports right after. After a
  // Disconnect the driver is inactive and nothing is sent.
  if (IsActive())
    RealAPCMINI.CompareAndUpdate(PreviewAPCMINI, MIDIOut.get(), true);
}

void TMIDIControllerAKAIAPCMINI::InitController() {
  // Both fields are set before SetMode, because SetMode repaints at once and the image depends on
  // them.
  MainWindowMode = aammEditDMXSelectScene;
  WizardActiveGroup = 0;
  SetMode(mcMainWindow);
}

void TMIDIControllerAKAIAPCMINI::IsAlive() {
  // Error stays set until Reconnect or Disconnect, so the driver remains inactive and the
  // manager's search removes it.
  if (!RefreshFeedback(true)) {
    Error = true;
    closePorts();
  }
}

void TMIDIControllerAKAIAPCMINI::MIDIMessage(uint8_t status, uint8_t data1, uint8_t data2) {
  switch (Mode()) {
  case mcOff:
    return;
  case mcOkForm:
    // Note 7 is the pad RefreshFeedback blinks in this mode. SpecialForm comes from a QPointer and
    // is null once the dialog is destroyed.
    if (status == AKAPCM_NOTE_ON && data1 == 7 && SpecialForm())
      PressOkForm(SpecialForm());
    return;
  case mcMainWindow:
    mainWindowMessage(status, data1, data2);
    return;
  case mcWizardPanTiltPosition:
    positionEditorMessage(status, data1, data2);
    return;
  }
}

void TMIDIControllerAKAIAPCMINI::mainWindowMessage(uint8_t status, uint8_t data1, uint8_t data2) {
  // The mode changes before press runs, so press already sees the new mode. The mode keys, 82 and
  // up, lie above the last note of the press tables, 71, so one key does not act twice.
  if (status == AKAPCM_NOTE_ON)
    mainModeButton(data1);
  if (status == AKAPCM_CONTROL_CHANGE) {
    // Faders return before the refresh: they send many messages, and composing the whole image for
    // each would cost many facade calls.
    fader(data1, data2);
    return;
  }
  if (status == AKAPCM_NOTE_OFF)
    release(data1);
  if (status == AKAPCM_NOTE_ON)
    press(data1);
  // Unforced, so only LEDs that changed are sent.
  RefreshFeedback(false);
}

void TMIDIControllerAKAIAPCMINI::mainModeButton(int note) {
  IControllerFacade &f = KorvaneBindings;
  // Notes 82 to 88 select the modes in the order of their values; composeMainWindow lights 82 +
  // MainWindowMode and relies on that. Notes 89 and 98 are toggles and leave the mode alone.
  switch (note) {
  case 82:
    MainWindowMode = aammEditDMXSelectScene;
    f.MainPADChangeTo(-1);
    break;
  case 83:
    MainWindowMode = aammEditDMXFixParam;
    break;
  case 84:
    MainWindowMode = aammEditDMXFixPAD;
    break;
  case 85:
    MainWindowMode = aammWizard;
    f.MainPADChangeTo(-2);
    break;
  case 86:
    MainWindowMode = aammPlaybackCues1;
    break;
  case 87:
    MainWindowMode = aammPlaybackCues2;
    break;
  case 88:
    MainWindowMode = aammLEDGenerator;
    break;
  case 89:
    f.MainWindowToggleFreeze();
    break;
  case 98:
    f.MainWindowToggleBlackOut();
    break;
  default:
    break;
  }
}

void TMIDIControllerAKAIAPCMINI::fader(int controller, int v) {
  // Keeps the row index of kFaders within 0 to 8.
  if (controller < 48 || controller > 56)
    return;
  IControllerFacade &f = KorvaneBindings;
  // When the window a page drives is not shown, the whole fader bank is ignored, including the
  // master dimmer on controller 56.
  switch (MainWindowMode) {
  case aammWizard:
    if (!f.MainHasWizard())
      return;
    break;
  case aammPlaybackCues1:
  case aammPlaybackCues2:
    if (!f.PlaybackVisible())
      return;
    break;
  case aammLEDGenerator:
    if (!f.PixMixVisible())
      return;
    break;
  default:
    break;
  }
  const TAPCFader cell = kFaders[controller - 48][MainWindowMode];
  // The wizard faders act on the group chosen last, which the table cannot hold.
  const int32_t g = WizardActiveGroup;
  switch (cell.Op) {
  case fdNone:
    break;
  case fdParam:
    f.MainParamFader(cell.Index, v);
    break;
  case fdMasterDimmer:
    f.MasterSetDimmer(v);
    break;
  case fdMasterPTSpeed:
    f.MasterSetPTSpeed(v);
    break;
  case fdMasterStrobe:
    f.MasterSetStrobe(v);
    break;
  case fdPADSetX:
    f.MainPADSetX(v);
    break;
  case fdPADSetXFine:
    f.MainPADSetXFine(v);
    break;
  case fdPADSetY:
    f.MainPADSetY(v);
    break;
  case fdPADSetYFine:
    f.MainPADSetYFine(v);
    break;
  case fdPADSetInterval:
    f.MainPADSetInterval(v);
    break;
  case fdPADSetPrecision:
    f.MainPADSetPrecision(v);
    break;
  case fdPADSetBuffer:
    f.MainPADSetBuffer(v);
    break;
  case fdPADSetBasePoint:
    f.MainPADSetBasePoint(v);
    break;
  case fdPADSetAmplitude:
    f.MainPADSetAmplitude(v);
    break;
  case fdWizDimmerLevel:
    f.WizardFaderDimmerLevel(g, v);
    break;
  case fdWizDimmerSpeed:
    f.WizardFaderDimmerEffectSpeed(g, v);
    break;
  case fdWizColorSpeed:
    f.WizardFaderColorEffectSpeed(g, v);
    break;
  case fdWizPanTiltSpeed:
    f.WizardFaderPanTiltEffectSpeed(g, v);
    break;
  case fdWizPanTiltZoom:
    f.WizardFaderPanTiltZoom(g, v);
    break;
  case fdWizGobo:
    f.WizardFaderGobo(g, v);
    break;
  case fdWizStrobe:
    f.WizardFaderStrobe(g, v);
    break;
  case fdPlayback:
    f.PlaybackLevel(cell.Index, v);
    break;
  case fdPixSpeedLeft:
    f.PixMixSpeedLeft(v);
    break;
  case fdPixMixerMaster:
    f.PixMixMixerMaster(v);
    break;
  case fdPixSpeedRight:
    f.PixMixSpeedRight(v);
    break;
  case fdPixRed:
    f.PixMixRedLevel(v);
    break;
  case fdPixGreen:
    f.PixMixGreenLevel(v);
    break;
  case fdPixBlue:
    f.PixMixBlueLevel(v);
    break;
  case fdPixStrobe:
    f.PixMixStrobeLevel(v);
    break;
  case fdPixMaster:
    f.PixMixMasterLevel(v);
    break;
  }
}

void TMIDIControllerAKAIAPCMINI::press(int note) {
  // The wizard needs its own code because what a key does there depends on the group and on its
  // master state.
  if (MainWindowMode == aammWizard)
    wizardPress(note);
  else
    runTable(KorvaneBindings, kPresses[MainWindowMode], note);
}

void TMIDIControllerAKAIAPCMINI::release(int note) { runTable(KorvaneBindings, kReleases[MainWindowMode], note); }

void TMIDIControllerAKAIAPCMINI::wizardPress(int note) {
  IControllerFacade &f = KorvaneBindings;
  // Checked on each press, since the kinds below query the wizard directly.
  if (!f.MainHasWizard())
    return;
  const int32_t g = WizardActiveGroup;
  for (const TAPCWizardKind &k : kWizardKinds) {
    // Strobe has no preset list, so Presets is tested before the search through it.
    const bool isPreset = k.Presets && std::find(k.Presets, k.Presets + k.PresetNotes, note) != k.Presets + k.PresetNotes;
    if (note == k.MasterNote) {
      // Toggles between following the master and solo. With the master wizard selected, only kinds
      // with MasterForMaster react, which are colour and pan/tilt.
      if ((g != KORVANE_MASTER_WIZARD || k.MasterForMaster) && (f.*k.Has)(g))
        (f.*k.SetMasterSolo)(g, !(f.*k.IsMaster)(g));
      return;
    }
    // The key is not one of this kind's, so the next kind is tried. Keys that belong to no kind
    // reach the switch below the loop.
    if (!isPreset && note != k.NextFrom && note != k.AutoNote && note != k.OffNote)
      continue;
    // Presets, auto and off act for a group that has the kind and leads it itself.
    if (!(f.*k.Has)(g) || (g != KORVANE_MASTER_WIZARD && (f.*k.IsMaster)(g)))
      return;
    // The position in the list is the preset: note 25 is the third colour entry and selects colour
    // preset 2. The next-from button passes the number of listed presets, 20 for colour, as the
    // place to continue from.
    if (isPreset)
      (f.*k.SetPreset)(g, static_cast<int32_t>(std::find(k.Presets, k.Presets + k.PresetNotes, note) - k.Presets));
    else if (note == k.NextFrom)
      (f.*k.SetNextPreset)(g, k.PresetNotes);
    else if (note == k.AutoNote)
      (f.*k.Auto)(g);
    else
      (f.*k.Off)(g);
    return;
  }
  switch (note) {
  case 7:
    f.WizardAllMaster();
    break;
  case 15:
    f.WizardAllSolo();
    break;
  case 23:
    f.WizardAllOff();
    break;
  case 31:
    f.WizardAuto();
    break;
  case 64:
  case 65:
  case 66:
  case 67:
  case 68:
  case 69:
    // Six buttons reach groups 0 to 5 directly; the seventh, note 70, serves the four groups from
    // 6 to 9.
    SetWizardActiveGroup(note - 64);
    break;
  case 70:
    // Steps 6, 7, 8, 9 and back to 6, and starts at 6 from any other group. Groups that do not
    // exist are skipped: if only 6 and 9 do, a press at 6 asks for 7 and ends at 9.
    SetWizardActiveGroup(g == 8 ? 9 : g == 7 ? 8 : g == 6 ? 7 : 6);
    break;
  case 71:
    SetWizardActiveGroup(KORVANE_MASTER_WIZARD);
    break;
  default:
    break;
  }
}

void TMIDIControllerAKAIAPCMINI::SetWizardActiveGroup(int32_t group) {
  const int32_t g = wizardGroupToSet(group);
  // With no such group, the current one stays selected and the desk is not told.
  if (g < 0)
    return;
  WizardActiveGroup = g;
  KorvaneBindings.WizardSetGroup(g);
}

void TMIDIControllerAKAIAPCMINI::positionEditorMessage(uint8_t status, uint8_t data1, uint8_t data2) {
  IControllerFacade &f = KorvaneBindings;
  QObject *form = SpecialForm();
  // The editor may be gone while the mode is still set, so the form is checked for each message
  // before it is used.
  if (!f.WizPTPosHasForm(form))
    return;
  if (status == AKAPCM_NOTE_ON) {
    // Notes 0 to 3 and 8 to 63 are 60 pads, the same number composePositionEditor can light.
    const int n = data1;
    if (n == 4)
      f.WizPTPosPriorPos(form);
    else if (n == 5)
      f.WizPTPosNextPos(form);
    else if (n == 6)
      f.WizPTPosPriorWizGroup(form);
    else if (n == 7)
      f.WizPTPosNextWizGroup(form);
    else if ((n >= 0 && n <= 3) || (n >= 8 && n <= 63))
      f.WizPTPosSelectFix(form, AKAPCMGridIndex(n));
    else if (n == 82)
      f.WizPTPosToggleHighlight(form);
    else if (n == 83)
      f.WizPTPosToggleMoveAll(form);
    // Runs after key presses only; fader moves change nothing that is drawn here.
    RefreshFeedback(false);
  } else if (status == AKAPCM_CONTROL_CHANGE) {
    // Controllers 48 to 51 have the same order as on the PAD page: X, X fine, Y, Y fine.
    if (data1 == 48)
      f.WizPTPosSetX(form, data2);
    else if (data1 == 49)
      f.WizPTPosSetXFine(form, data2);
    else if (data1 == 50)
      f.WizPTPosSetY(form, data2);
    else if (data1 == 51)
      f.WizPTPosSetYFine(form, data2);
  }
}

// ---------------------------------------------------------------------------------------------
// LEDs

bool TMIDIControllerAKAIAPCMINI::RefreshFeedback(bool force) {
  // The image is built from nothing each time, so a composer sets only the LEDs it wants lit and
  // leftovers of another mode vanish. For mcOff it simply stays dark.
  PreviewAPCMINI.AllOff();
  switch (Mode()) {
  case mcOff:
    break;
  case mcOkForm:
    PreviewAPCMINI.SetNote(7, AKAPCM_LED_RGY_GREEN_BLINK);
    break;
  case mcMainWindow:
    composeMainWindow();
    break;
  case mcWizardPanTiltPosition:
    composePositionEditor();
    break;
  }
  // False means the output is closed. Only IsAlive acts on that; the message handlers ignore it.
  return RealAPCMINI.CompareAndUpdate(PreviewAPCMINI, MIDIOut.get(), force);
}

void TMIDIControllerAKAIAPCMINI::composePositionEditor() {
  IControllerFacade &f = KorvaneBindings;
  QObject *form = SpecialForm();
  // Without a valid form the image stays dark, and no editor value is read.
  if (!f.WizPTPosHasForm(form))
    return;
  TAKAIAPCMINILEDs &p = PreviewAPCMINI;
  p.SetNote(4, AKAPCM_LED_RGY_RED_BLINK);
  p.SetNote(5, AKAPCM_LED_RGY_RED_BLINK);
  p.SetNote(6, AKAPCM_LED_RGY_YELLOW_BLINK);
  p.SetNote(7, AKAPCM_LED_RGY_YELLOW_BLINK);
  p.SetNote(82, f.WizPTPosGetHighlight(form) ? AKAPCM_LED_SOLID_ON : AKAPCM_LED_SOLID_BLINK);
  p.SetNote(83, f.WizPTPosGetMoveAll(form) ? AKAPCM_LED_SOLID_ON : AKAPCM_LED_SOLID_BLINK);
  const int32_t count = f.WizPTPosGetFixCount(form);
  const int32_t selected = f.WizPTPosGetSelectedFixture(form);
  // The limit of 59 keeps the lights to the 60 pads that select fixtures.
  for (int32_t i = 0; i < count && i <= 59; ++i)
    p.SetNote(AKAPCMGridNote(i), i == selected ? AKAPCM_LED_RGY_YELLOW : AKAPCM_LED_RGY_GREEN);
}

void TMIDIControllerAKAIAPCMINI::composeMainWindow() {
  IControllerFacade &f = KorvaneBindings;
  // Note 89 is the freeze toggle and lies just past the mode LEDs 82 to 88, so the two never
  // overwrite each other.
  if (f.MainWindowGetFreeze())
    PreviewAPCMINI.SetNote(89, AKAPCM_LED_SOLID_BLINK);
  PreviewAPCMINI.SetNote(82 + MainWindowMode, AKAPCM_LED_SOLID_ON);
  switch (MainWindowMode) {
  case aammEditDMXSelectScene:
    composeSelectScene();
    break;
  case aammEditDMXFixParam:
    PreviewAPCMINI.SetNote(6, AKAPCM_LED_RGY_RED_BLINK);
    PreviewAPCMINI.SetNote(7, AKAPCM_LED_RGY_RED_BLINK);
    composeFixtureGroups();
    // Must equal the number of fixture pads in kPressFixParam, or pads would light that do
    // something else.
    composeFixtures(62);
    break;
  case aammEditDMXFixPAD:
    composePads();
    break;
  case aammWizard:
    composeWizard();
    break;
  case aammPlaybackCues1:
  case aammPlaybackCues2:
    composePlaybackCues();
    break;
  case aammLEDGenerator:
    composeLEDGenerator();
    break;
  }
}

void TMIDIControllerAKAIAPCMINI::composeFixtureGroups() {
  // There are eight buttons; further groups get no light.
  const int32_t groups = std::min(KorvaneBindings.MainGetFixtureGroupCount(), 8);
  for (int32_t k = 0; k < groups; ++k)
    PreviewAPCMINI.SetNote(64 + k, AKAPCM_LED_SOLID_ON);
}

void TMIDIControllerAKAIAPCMINI::composeFixtures(int maxFixtures) {
  IControllerFacade &f = KorvaneBindings;
  const int32_t count = std::min(f.MainGetFixtureCountForFeedback(), maxFixtures);
  // Fixtures count from 1 and pads from 0, the counterpart of Add 1 in the press tables.
  for (int32_t fix = 1; fix <= count; ++fix)
    PreviewAPCMINI.SetNote(AKAPCMGridNote(fix - 1),
                           f.MainGetFixtureSelected(fix) ? AKAPCM_LED_RGY_YELLOW : AKAPCM_LED_RGY_GREEN);
}

// The pad of scene s (0..15) on the k-th page shown (0..2).
static int scenePad(int k, int s) {
  static constexpr int kLow[3] = {56, 40, 24};   // scenes 0..7
  static constexpr int kHigh[3] = {40, 24, 8};   // scenes 8..15: note = s + this
  // Example: k = 1 and s = 10 give 24 + 10 = 34. In kPressSelectScene, note 34 gives back 34 - 24
  // = 10, one page on.
  return s < 8 ? kLow[k] + s : kHigh[k] + s;
}

void TMIDIControllerAKAIAPCMINI::composeSelectScene() {
  IControllerFacade &f = KorvaneBindings;
  TAKAIAPCMINILEDs &p = PreviewAPCMINI;
  p.SetNote(4, AKAPCM_LED_RGY_GREEN_BLINK);
  p.SetNote(5, AKAPCM_LED_RGY_GREEN_BLINK);
  p.SetNote(6, AKAPCM_LED_RGY_YELLOW_BLINK);
  p.SetNote(7, AKAPCM_LED_RGY_RED_BLINK);
  for (int32_t e = 0; e < 12; ++e) {
    bool has = false, active = false;
    f.MainGetExtraFunctionStatus(e, has, active);
    // Functions 0 to 7 go to notes 8 to 15 and functions 8 to 11 to notes 0 to 3, as in the press
    // table.
    const int note = e < 8 ? 8 + e : e - 8;
    p.SetNote(note, !has ? AKAPCM_LED_RGY_OFF : active ? AKAPCM_LED_RGY_GREEN : AKAPCM_LED_RGY_YELLOW);
  }
  composeFixtureGroups();
  const int32_t page = f.MainGetCurrentPageIndex();
  for (int k = 0; k < 3; ++k) {
    // The middle page is red, so that the three pages can be told apart on the pads.
    const bool red = k == 1;
    bool blinkShown = false;
    for (int s = 0; s < 16; ++s) {
      if (f.MainGetSceneExist(page + k, s)) {
        p.SetNote(scenePad(k, s), red ? AKAPCM_LED_RGY_RED : AKAPCM_LED_RGY_GREEN);
      } else if (!blinkShown) {
        // Only the first free slot of a page blinks; the remaining free ones stay dark. With
        // scenes 0, 1 and 3 present, slot 2 blinks.
        p.SetNote(scenePad(k, s), red ? AKAPCM_LED_RGY_RED_BLINK : AKAPCM_LED_RGY_GREEN_BLINK);
        blinkShown = true;
      }
    }
  }
  int32_t activePage = -1, activeIndex = -1;
  f.MainGetActiveSceneIndex(activePage, activeIndex);
  // Drawn last, so yellow replaces the page colour. A scene on a page before the current one or
  // more than two after it falls outside 0 to 2 and is not marked; neither is the initial -1.
  const int k = activePage - page;
  if (k >= 0 && k <= 2 && activeIndex >= 0 && activeIndex <= 15)
    p.SetNote(scenePad(k, activeIndex), AKAPCM_LED_RGY_YELLOW);
}

void TMIDIControllerAKAIAPCMINI::composePads() {
  IControllerFacade &f = KorvaneBindings;
  TAKAIAPCMINILEDs &p = PreviewAPCMINI;
  p.SetNote(23, AKAPCM_LED_RGY_RED_BLINK);
  composeFixtureGroups();
  const int32_t active = f.MainPADGetActive();
  for (int pad = 0; pad < 10; ++pad) {
    // PAD 3 lies on note 11 and PAD 9 on note 7, matching kPressFixPAD.
    const int note = pad < 8 ? 8 + pad : pad - 2;  // pads 8 and 9 on notes 6 and 7
    p.SetNote(note, pad == active ? AKAPCM_LED_RGY_YELLOW : AKAPCM_LED_RGY_RED);
  }
  // The execute key is lit for all ten PADs, while the path and point keys below are lit for the
  // first eight only. With no PAD active they stay dark.
  if (active >= 0 && active <= 9)
    p.SetNote(0, f.MainPADIsPADExecuting() ? AKAPCM_LED_RGY_YELLOW_BLINK : AKAPCM_LED_RGY_GREEN_BLINK);
  if (active >= 0 && active <= 7) {
    p.SetNote(1, f.MainPADIsPADPath() ? AKAPCM_LED_RGY_YELLOW_BLINK : AKAPCM_LED_RGY_GREEN_BLINK);
    p.SetNote(2, AKAPCM_LED_RGY_GREEN_BLINK);
    p.SetNote(3, AKAPCM_LED_RGY_GREEN_BLINK);
    p.SetNote(4, AKAPCM_LED_RGY_YELLOW_BLINK);
    p.SetNote(5, AKAPCM_LED_RGY_RED_BLINK);
  }
  // Must stay at 46, the number of fixture pads in kPressFixPAD.
  composeFixtures(46);
}

void TMIDIControllerAKAIAPCMINI::composeWizard() {
  IControllerFacade &f = KorvaneBindings;
  if (!f.MainHasWizard())
    return;
  TAKAIAPCMINILEDs &p = PreviewAPCMINI;
  // A group that vanished gives way to the lowest one that exists.
  if (WizardActiveGroup != KORVANE_MASTER_WIZARD && !f.WizardHasGroup(WizardActiveGroup)) {
    int32_t g = 0;
    while (g <= 9 && !f.WizardHasGroup(g))
      ++g;
    WizardActiveGroup = g;
  }
  // Read after the replacement above, so everything below draws the group that is now active.
  const int32_t g = WizardActiveGroup;
  const bool master = g == KORVANE_MASTER_WIZARD;
  if (master) {
    p.SetNote(71, AKAPCM_LED_SOLID_ON);
  } else {
    p.SetNote(71, AKAPCM_LED_SOLID_BLINK);
    // Groups 6 to 9 share button 70, so its light alone does not tell which of them is active.
    p.SetNote(g >= 6 ? 70 : 64 + g, AKAPCM_LED_SOLID_ON);
  }
  p.SetNote(31, AKAPCM_LED_RGY_YELLOW);
  p.SetNote(23, AKAPCM_LED_RGY_RED);
  p.SetNote(7, AKAPCM_LED_RGY_RED_BLINK);
  p.SetNote(15, AKAPCM_LED_RGY_RED_BLINK);
  for (const TAPCWizardKind &k : kWizardKinds) {
    if (!(f.*k.Has)(g))
      continue;
    // Drawn before the check for a following group, because this key is the way back to solo.
    if (!master)
      p.SetNote(k.MasterNote, AKAPCM_LED_RGY_YELLOW_BLINK);
    // A group that follows the master shows no presets, auto or off for this kind, since
    // wizardPress ignores those keys then.
    if (!master && (f.*k.IsMaster)(g))
      continue;
    p.SetNote(k.OffNote, AKAPCM_LED_RGY_YELLOW_BLINK);
    // Strobe stops here: it has no presets, and its null functions must not be called.
    if (!k.Presets)
      continue;
    p.SetNote(k.AutoNote, AKAPCM_LED_RGY_YELLOW);
    const int32_t count = (f.*k.PresetCount)();
    const int32_t activePreset = (f.*k.ActivePreset)(g);
    // The next-from button counts as one more preset button as long as everything fits.
    const int32_t buttons = k.PresetNotes + 1;
    const auto presetNote = [&](int32_t i) { return i < k.PresetNotes ? k.Presets[i] : k.NextFrom; };
    // Colour has 20 listed notes and so 21 buttons. With 21 presets all are shown, the last on
    // note 11; with 30, only 20 are shown and note 11 becomes the next-from button. A negative
    // count draws nothing.
    const int32_t shown = count > buttons ? k.PresetNotes : std::max(count, 0);
    for (int32_t i = 0; i < shown; ++i)
      p.SetNote(presetNote(i), i == activePreset ? k.ActiveColor : k.PresetColor);
    if (count > buttons) {
      const bool beyond = activePreset >= k.PresetNotes;
      // Not equal acts as an exclusive or. For dimmer, a preset beyond the list blinks red; for
      // colour the flag is true and it blinks green.
      p.SetNote(k.NextFrom, beyond != k.ReversedNextFrom ? AKAPCM_LED_RGY_RED_BLINK : AKAPCM_LED_RGY_GREEN_BLINK);
    }
  }
}

void TMIDIControllerAKAIAPCMINI::composePlaybackCues() {
  IControllerFacade &f = KorvaneBindings;
  TAKAIAPCMINILEDs &p = PreviewAPCMINI;
  // The playback and cue windows are tested separately, like needPlayback and needCues in the
  // tables, so a key lights only when its press would act.
  if (f.PlaybackVisible()) {
    p.SetNote(5, AKAPCM_LED_RGY_GREEN_BLINK);
    p.SetNote(6, AKAPCM_LED_RGY_GREEN_BLINK);
    p.SetNote(7, AKAPCM_LED_RGY_RED_BLINK);
  }
  if (f.CuesVisible()) {
    p.SetNote(0, AKAPCM_LED_RGY_GREEN_BLINK);
    p.SetNote(1, AKAPCM_LED_RGY_GREEN_BLINK);
    p.SetNote(2, AKAPCM_LED_RGY_RED_BLINK);
    p.SetNote(3, AKAPCM_LED_RGY_RED_BLINK);
    // 56 is the number of pads from note 8 to 63 that start cue functions.
    const int32_t count = std::min(f.CuesGetExtraFunctionCount(), 56);
    for (int32_t i = 0; i < count; ++i) {
      bool has = false, active = false;
      f.CuesGetExtraFunctionStatus(i, has, active);
      p.SetNote(AKAPCMGridNote(i), active ? AKAPCM_LED_RGY_YELLOW : AKAPCM_LED_RGY_GREEN);
    }
  }
}

void TMIDIControllerAKAIAPCMINI::composeLEDGenerator() {
  IControllerFacade &f = KorvaneBindings;
  if (!f.PixMixVisible())
    return;
  TAKAIAPCMINILEDs &p = PreviewAPCMINI;
  p.SetNote(7, AKAPCM_LED_RGY_RED_BLINK);
  p.SetNote(6, f.PixMixGetColorMode() ? AKAPCM_LED_RGY_YELLOW_BLINK : AKAPCM_LED_RGY_GREEN_BLINK);
  p.SetNote(65, AKAPCM_LED_SOLID_ON);
  // 61 is the number of pads that choose a preset; more would spill onto keys with other
  // functions.
  const int32_t count = std::min(f.PixMixPresetCount(), 61);
  for (int32_t i = 0; i < count; ++i)
    p.SetNote(AKAPCMGridNote(i), AKAPCM_LED_RGY_GREEN);
}
