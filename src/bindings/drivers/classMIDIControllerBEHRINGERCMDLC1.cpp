/*
 * Drives a Behringer CMD LC-1 as a remote control for the desk: incoming notes and encoder turns
 * become facade calls, and the desk's state is painted back onto the LEDs. MIDIMessage settles the
 * channel and splits by controller mode; in the main window a second split by MainWindowMode picks
 * the handler. LED output works on two images: the compose methods fill the preview, and
 * CompareAndUpdate sends where it differs from the image of what the device shows. MainWindowMode
 * and WizardActiveGroup link both directions, so a button's meaning in a handler and its lamp in
 * the matching compose method must be changed together.
 */
#include "bindings/drivers/classMIDIControllerBEHRINGERCMDLC1.h"

#include "bindings/classMMMIDIController.h"
#include "bindings/drivers/ControllerFacade.h"
#include "model/DMXPublic.h"
#include "platform/Clock.h"
#include "ui/DMXUtils.h"

#include <algorithm>
#include <cmath>

using TMode = TBEHRINGERCMDLC1MainMode;

// ---------------------------------------------------------------------------------------------
// LED image

void TBEHRINGERCMDLC1LEDs::AllOff() {
  EncoderLEDs.fill(0);
  NumberLEDs.fill(0);
  MatrixLEDs.fill(BCMDLC1_MATRIX_OFF);
  std::fill(FunctionLEDs.begin(), FunctionLEDs.begin() + 12, uint8_t{0});
}

// Matrix notes run down the columns while the array is stored by rows. Note 37 is offset 5, so row
// 5 % 4 = 1, column 5 / 4 = 1 and element 1 * 8 + 1 = 9. Notes outside the three ranges are
// dropped.
void TBEHRINGERCMDLC1LEDs::SetNote(int note, uint8_t value) {
  if (note >= 16 && note <= 23)
    NumberLEDs[static_cast<size_t>(note - 16)] = value;
  else if (note >= 32 && note <= 63)
    MatrixLEDs[static_cast<size_t>((note - 32) % 4 * 8 + (note - 32) / 4)] = value;
  else if (note >= 64 && note <= 75)
    FunctionLEDs[static_cast<size_t>(note - 64)] = value;
}

// Uses the same index arithmetic as SetNote, so the two must change together. A note without an
// LED reads 0.
uint8_t TBEHRINGERCMDLC1LEDs::Note(int note) const {
  if (note >= 16 && note <= 23)
    return NumberLEDs[static_cast<size_t>(note - 16)];
  if (note >= 32 && note <= 63)
    return MatrixLEDs[static_cast<size_t>((note - 32) % 4 * 8 + (note - 32) / 4)];
  if (note >= 64 && note <= 75)
    return FunctionLEDs[static_cast<size_t>(note - 64)];
  return 0;
}

// The receiver is the image of the device and source is the wanted one. Each value is stored as it
// is sent, so an unforced call afterwards stays quiet until something changes. The channel counts
// from zero and is added to the status byte.
bool TBEHRINGERCMDLC1LEDs::CompareAndUpdate(const TBEHRINGERCMDLC1LEDs &source, TMMMIDIOut *out, bool force,
                                            uint8_t channel) {
  if (!out)
    return false;
  // Force is needed when the stored image may not match the hardware, as at start or after the
  // channel was learnt, because the comparison alone would then skip LEDs.
  const auto send = [&](uint8_t &real, uint8_t value, int status, int number) {
    if (force || real != value) {
      real = value;
      out->PutShort(status + channel, number, value);  // a refused send is not a failure
    }
  };
  // Encoder rings are set by control changes 16 to 23, whereas the number buttons below use notes
  // with the same numbers; only the status byte tells them apart.
  for (size_t k = 0; k < 8; ++k)
    send(EncoderLEDs[k], source.EncoderLEDs[k], BCMDLC1_CONTROL_CHANGE, 16 + static_cast<int>(k));
  for (size_t k = 0; k < 8; ++k)
    send(NumberLEDs[k], source.NumberLEDs[k], BCMDLC1_NOTE_ON, 16 + static_cast<int>(k));
  for (int r = 0; r < 4; ++r)
    for (int col = 0; col < 8; ++col) {
      const size_t k = static_cast<size_t>(r * 8 + col);
      // Inverse of the index in SetNote: element 9 is row 1, column 1 and gives note 32 + 4 + 1 =
      // 37.
      send(MatrixLEDs[k], source.MatrixLEDs[k], BCMDLC1_NOTE_ON, 32 + 4 * col + r);
    }
  for (size_t k = 0; k < 12; ++k)
    send(FunctionLEDs[k], source.FunctionLEDs[k], BCMDLC1_NOTE_ON, 64 + static_cast<int>(k));
  return true;
}

// ---------------------------------------------------------------------------------------------
// The wizard page: one matrix row per parameter kind.

namespace {

using F = IControllerFacade;

// Pointers to the facade methods of one parameter kind, so that wizardMessage and composeWizard
// can treat the kinds in one loop. Entries may be null, and PresetCount is the one composeWizard
// tests before using a row.
struct TCMDWizardKind {
  bool (F::*Has)(int32_t);
  bool (F::*IsMaster)(int32_t);
  void (F::*SetMasterSolo)(int32_t, bool);
  void (F::*Auto)(int32_t);
  void (F::*Off)(int32_t);
  void (F::*SetPreset)(int32_t, int32_t);
  void (F::*SetNextPreset)(int32_t, int32_t);
  int32_t (F::*PresetCount)();
  int32_t (F::*ActivePreset)(int32_t);
  std::array<uint8_t, 5> Presets;  // notes of the presets; the next-from button follows them
  // How many entries of Presets count; the rest is padding. It is also the index of the first
  // preset without a button of its own.
  uint8_t PresetNotes;
  // 255 stands for no such button: MIDI data bytes end at 127, so it can never match.
  uint8_t NextFrom, AutoNote, MasterNote, OffNote;
  bool MasterForMaster;  // the master/solo button acts for the master wizard too
};

// The strobe has no presets or automatic effect and borrows notes 35 and 39 from the gobo's matrix
// row, which is why the gobo presets start at 43. The off buttons 64 to 67 lie outside the matrix.
const TCMDWizardKind kKinds[] = {
    {&F::WizardHasDimmer, &F::WizardIsDimmerMaster, &F::WizardSetDimmerMasterSolo, &F::WizardDimmerAuto,
     &F::WizardDimmerOff, &F::WizardSetDimmerPreset, &F::WizardSetNextDimmerPreset, &F::WizardDimmerPresetCount,
     &F::WizardDimmerActivePreset, {32, 36, 40, 44, 48}, 5, 52, 56, 60, 64, false},
    {&F::WizardHasColor, &F::WizardIsColorMaster, &F::WizardSetColorMasterSolo, &F::WizardColorAuto,
     &F::WizardColorOff, &F::WizardSetColorPreset, &F::WizardSetNextColorPreset, &F::WizardColorPresetCount,
     &F::WizardColorActivePreset, {33, 37, 41, 45, 49}, 5, 53, 57, 61, 65, true},
    {&F::WizardHasPanTilt, &F::WizardIsPanTiltMaster, &F::WizardSetPanTiltMasterSolo, &F::WizardPanTiltAuto,
     &F::WizardPanTiltOff, &F::WizardSetPanTiltPreset, &F::WizardSetNextPanTiltPreset, &F::WizardPanTiltPresetCount,
     &F::WizardPanTiltActivePreset, {34, 38, 42, 46, 50}, 5, 54, 58, 62, 66, true},
    {&F::WizardHasGobo, &F::WizardIsGoboMaster, &F::WizardSetGoboMasterSolo, &F::WizardGoboAuto, &F::WizardGoboOff,
     &F::WizardSetGoboPreset, &F::WizardSetNextGoboPreset, &F::WizardGoboPresetCount, &F::WizardGoboActivePreset,
     {43, 47, 51, 0, 0}, 3, 55, 59, 63, 67, false},
    {&F::WizardHasStrobe, &F::WizardIsStrobeMaster, &F::WizardSetStrobeMasterSolo, nullptr, &F::WizardStrobeOff,
     nullptr, nullptr, nullptr, nullptr, {0, 0, 0, 0, 0}, 0, 255, 255, 35, 39, false},
};

// Searches only the first PresetNotes entries, so the zero padding cannot match note 0. For the
// colour row note 41 gives 2; a note that is no preset gives -1.
int presetIndex(const TCMDWizardKind &k, int note) {
  for (int i = 0; i < k.PresetNotes; ++i)
    if (k.Presets[static_cast<size_t>(i)] == note)
      return i;
  return -1;
}

// Scales a value from low..high to ring positions 1..15. The 0 left by AllOff therefore remains
// distinct and marks an encoder with nothing to show.
uint8_t ring(int32_t value, int32_t low, int32_t high) {
  return static_cast<uint8_t>(ProportionalInt(value, low, high, 1, 15));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Driver

TMIDIControllerBEHRINGERCMDLC1::TMIDIControllerBEHRINGERCMDLC1(IControllerFacade &facade, int idIn, int idOut,
                                                               IClock *clock)
    : TMIDIController(facade, idIn, idOut), FClock(clock ? *clock : SystemClock()) {
  // The mode has to be set before the first refresh, since it decides what is composed. That
  // refresh is forced because the LEDs' state on the device is unknown.
  if (IsActive()) {
    InitController();
    RefreshFeedback(true);
  }
}

TMIDIControllerBEHRINGERCMDLC1::~TMIDIControllerBEHRINGERCMDLC1() {
  // The preview is cleared even without an active device; the forced send then darkens every LED,
  // whatever the stored image says.
  PreviewBCMDLC1.AllOff();
  if (IsActive())
    RealBCMDLC1.CompareAndUpdate(PreviewBCMDLC1, MIDIOut.get(), true, midiChannel);
}

void TMIDIControllerBEHRINGERCMDLC1::InitController() {
  MainWindowMode = TMode::aammEditDMXSelectScene;
  WizardActiveGroup = 0;
  SetMode(mcMainWindow);
}

void TMIDIControllerBEHRINGERCMDLC1::IsAlive() {
  // The forced refresh serves as the check and also repaints the whole device. It fails only when
  // there is no output object; refused sends do not count.
  if (!RefreshFeedback(true)) {
    Error = true;
    closePorts();
  }
}

void TMIDIControllerBEHRINGERCMDLC1::SetWizardActiveGroup(int32_t group) {
  // A negative result means the request changes nothing. Otherwise the driver's own group and the
  // desk's are set together, so that LEDs and window show the same group.
  const int32_t g = wizardGroupToSet(group);
  if (g < 0)
    return;
  WizardActiveGroup = g;
  KorvaneBindings.WizardSetGroup(g);
}

// Turns the time since the previous call into a step size, so fast turning moves further. The
// result is the amount only; mainWindowMessage adds the direction.
int32_t TMIDIControllerBEHRINGERCMDLC1::EncoderStep() {
  const int64_t now = FClock.NowMs();
  int32_t step = 1;
  if (FHasLastChange) {
    // A clock that went backwards counts as 0 ms and gives the largest step.
    const int64_t ms = std::max<int64_t>(now - LastChangeControlReceived, 0);
    // Falls by one for each 10 ms: 0 ms gives 13, 50 ms gives 8, 100 ms gives 3. From 120 ms on
    // the step is 1, so it never reaches zero.
    step = ms >= 120 ? 1 : static_cast<int32_t>(std::trunc(13.0 - static_cast<double>(ms) * 0.1));
  }
  LastChangeControlReceived = now;
  FHasLastChange = true;
  return step;
}

void TMIDIControllerBEHRINGERCMDLC1::MIDIMessage(uint8_t status, uint8_t data1, uint8_t data2) {
  // Once a channel is learnt, its offset is removed so that the handlers can compare with the
  // plain status constants: 0x93 on channel offset 3 becomes 0x90. While the offset is 0, channel
  // 1 messages pass unchanged.
  if (midiChannel != 0) {
    status = static_cast<uint8_t>(status - midiChannel);
  } else if (status >= 0x91 && status <= 0x9F) {
    // The device's channel, learnt from its first note-on: everything is shown again on it, and
    // this message itself stays unmatched.
    midiChannel = static_cast<uint8_t>(status - 0x90);
    RealBCMDLC1.CompareAndUpdate(PreviewBCMDLC1, MIDIOut.get(), true, midiChannel);
  }
  switch (Mode()) {
  case mcOff:
  case mcWizardPanTiltPosition:
    return;
  case mcOkForm:
    // Note 63 is the one button RefreshFeedback lights in this mode. It does nothing when there is
    // no form to confirm.
    if (status == BCMDLC1_NOTE_ON && data1 == 63 && SpecialForm())
      PressOkForm(SpecialForm());
    return;
  case mcMainWindow:
    mainWindowMessage(status, data1, data2);
    return;
  }
}

void TMIDIControllerBEHRINGERCMDLC1::mainWindowMessage(uint8_t status, uint8_t data1, uint8_t data2) {
  int32_t step = EncoderStep();
  // An encoder sends its direction in data2: 65 keeps the step positive, any other value makes it
  // negative. Notes keep a positive step, which the handlers ignore.
  if (status == BCMDLC1_CONTROL_CHANGE && data2 != 65)
    step = -step;
  const int n = data1;
  // Mode, freeze and blackout buttons work in every main mode. The message then continues to the
  // handler of the mode just chosen; this has no second effect because no handler uses notes 68 to
  // 71, 74 or 75.
  if (status == BCMDLC1_NOTE_ON) {
    IControllerFacade &f = KorvaneBindings;
    switch (n) {
    case 68:
      MainWindowMode = TMode::aammEditDMXSelectScene;
      f.MainPADChangeTo(-1);
      break;
    case 69:
      MainWindowMode = TMode::aammWizard;
      f.MainPADChangeTo(-2);
      break;
    case 70:
      MainWindowMode = TMode::aammCues;
      break;
    case 71:
      MainWindowMode = TMode::aammLEDGenerator;
      break;
    case 74:
      f.MainWindowToggleFreeze();
      break;
    case 75:
      f.MainWindowToggleBlackOut();
      break;
    default:
      break;
    }
  }
  if (status == BCMDLC1_NOTE_ON || status == BCMDLC1_NOTE_OFF || status == BCMDLC1_CONTROL_CHANGE) {
    switch (MainWindowMode) {
    case TMode::aammEditDMXSelectScene:
      sceneMessage(status, n, step);
      break;
    case TMode::aammWizard:
      wizardMessage(status, n, step);
      break;
    case TMode::aammCues:
      cuesMessage(status, n, step);
      break;
    case TMode::aammLEDGenerator:
      ledMessage(status, n, step);
      break;
    }
  }
  // Runs after the handler so that the LEDs reflect the new state at once; unforced, so only
  // differences go out.
  RefreshFeedback(false);
}

// Number buttons 16..23 and function buttons 64..67: main-window extra functions 0..11.
bool TMIDIControllerBEHRINGERCMDLC1::extraFunctionButton(uint8_t status, int n) {
  // Notes 64 to 67 continue the numbering at 8, hence the 56: note 65 is function 9. A negative
  // value means the note is not one of these buttons.
  int e = -1;
  if (n >= 16 && n <= 23)
    e = n - 16;
  else if (n >= 64 && n <= 67)
    e = n - 56;
  // Encoders 16 to 23 share their numbers with the buttons, so control changes must be turned away
  // here. True tells the caller that the message is used up.
  if (e < 0 || status == BCMDLC1_CONTROL_CHANGE)
    return false;
  if (status == BCMDLC1_NOTE_ON)
    KorvaneBindings.MainExtraFunctionActivate(e);
  else
    KorvaneBindings.MainExtraFunctionDeActivate(e);
  return true;
}

void TMIDIControllerBEHRINGERCMDLC1::sceneMessage(uint8_t status, int n, int32_t step) {
  IControllerFacade &f = KorvaneBindings;
  if (status == BCMDLC1_CONTROL_CHANGE) {
    if (n >= 16 && n <= 19)
      f.MainParamFader_UD(n - 16, step);
    else if (n == 20)
      f.MasterSetPTSpeed_UD(step);
    else if (n == 22)
      f.MasterSetStrobe_UD(step);
    else if (n == 23)
      f.MasterSetDimmer_UD(step);
    return;
  }
  // The extra functions need the release as well as the press, so they come before the test that
  // drops everything but note-ons.
  if (extraFunctionButton(status, n) || status != BCMDLC1_NOTE_ON)
    return;
  // Scenes count from 0 and fixtures from 1: note 32 is scene 0 of the current page, note 48 is
  // fixture 1 and note 61 fixture 14.
  if (n >= 32 && n <= 47)
    f.MainActivateScene(f.MainGetCurrentPageIndex(), n - 32);
  else if (n >= 48 && n <= 61)
    f.MainToggleFixtureSelection(n - 47);
  else if (n == 62)
    f.MainSelectPriorFixtureGroup();
  else if (n == 63)
    f.MainSelectNextFixtureGroup();
  else if (n == 72)
    f.MainPriorPage();
  else if (n == 73)
    f.MainNextPage();
}

void TMIDIControllerBEHRINGERCMDLC1::wizardMessage(uint8_t status, int n, int32_t step) {
  IControllerFacade &f = KorvaneBindings;
  if (!f.MainHasWizard())
    return;
  const int32_t g = WizardActiveGroup;
  if (status == BCMDLC1_CONTROL_CHANGE) {
    // Each encoder acts when the group has the parameter kind it moves.
    struct TEncoder {
      int Controller;
      bool (IControllerFacade::*Has)(int32_t);
      void (IControllerFacade::*Step)(int32_t, int32_t);
    };
    // Each controller appears once, so a turn moves at most one parameter, and only if the active
    // group has it.
    static constexpr TEncoder kEncoders[] = {
        {16, &IControllerFacade::WizardHasDimmer, &IControllerFacade::WizardFaderDimmerLevel_UD},
        {20, &IControllerFacade::WizardHasDimmer, &IControllerFacade::WizardFaderDimmerEffectSpeed_UD},
        {21, &IControllerFacade::WizardHasColor, &IControllerFacade::WizardFaderColorEffectSpeed_UD},
        {18, &IControllerFacade::WizardHasPanTilt, &IControllerFacade::WizardFaderPanTiltZoom_UD},
        {22, &IControllerFacade::WizardHasPanTilt, &IControllerFacade::WizardFaderPanTiltEffectSpeed_UD},
        {23, &IControllerFacade::WizardHasGobo, &IControllerFacade::WizardFaderGobo_UD},
        {19, &IControllerFacade::WizardHasStrobe, &IControllerFacade::WizardFaderStrobe_UD},
    };
    for (const TEncoder &e : kEncoders)
      if (e.Controller == n && (f.*e.Has)(g))
        (f.*e.Step)(g, step);
    return;
  }
  if (status != BCMDLC1_NOTE_ON)
    return;
  for (const TCMDWizardKind &k : kKinds) {
    const int preset = presetIndex(k, n);
    // Handled before the master check below, because this button must still work while the group
    // follows the master; otherwise it could not be switched back to solo.
    if (n == k.MasterNote) {
      if ((g != KORVANE_MASTER_WIZARD || k.MasterForMaster) && (f.*k.Has)(g))
        (f.*k.SetMasterSolo)(g, !(f.*k.IsMaster)(g));
      return;
    }
    // For the strobe only its off note gets past this line, as it has no presets and its other
    // notes are 255. That keeps its null method pointers from being called.
    if (preset < 0 && n != k.NextFrom && n != k.AutoNote && n != k.OffNote)
      continue;
    // A group that follows the master ignores preset, next, auto and off buttons for that kind.
    // The master wizard itself is exempt.
    if (!(f.*k.Has)(g) || (g != KORVANE_MASTER_WIZARD && (f.*k.IsMaster)(g)))
      return;
    // The next-from button passes the number of presets with own buttons: 5 for the dimmer, 3 for
    // the gobo.
    if (preset >= 0)
      (f.*k.SetPreset)(g, preset);
    else if (n == k.NextFrom)
      (f.*k.SetNextPreset)(g, k.PresetNotes);
    else if (n == k.AutoNote)
      (f.*k.Auto)(g);
    else
      (f.*k.Off)(g);
    return;
  }
  // Notes 16 to 21 choose groups 0 to 5 directly. Note 22 asks for 6, 7, 8 and 9 in turn, then 6
  // again, and starts at 6 when coming from any other group.
  if (n >= 16 && n <= 21)
    SetWizardActiveGroup(n - 16);
  else if (n == 22)
    SetWizardActiveGroup(g == 8 ? 9 : g == 7 ? 8 : g == 6 ? 7 : 6);
  else if (n == 23)
    SetWizardActiveGroup(KORVANE_MASTER_WIZARD);
  else if (n == 72)
    f.WizardAllMaster();
  else if (n == 73)
    f.WizardAllSolo();
}

void TMIDIControllerBEHRINGERCMDLC1::cuesMessage(uint8_t status, int n, int32_t step) {
  IControllerFacade &f = KorvaneBindings;
  if (status == BCMDLC1_CONTROL_CHANGE) {
    // Playback faders run the other way.
    if (n >= 16 && n <= 23 && f.PlaybackVisible())
      f.PlaybackLevel_UD(n - 16, -step);
    return;
  }
  // Placed before the visibility test, so the main window's extra functions also work while the
  // cues are hidden.
  if (extraFunctionButton(status, n))
    return;
  if (!f.CuesVisible())
    return;
  // Both press and release are passed on, as functions 0 to 30. Note 63 is left out because it
  // releases all cues.
  if (n >= 32 && n <= 62) {
    if (status == BCMDLC1_NOTE_ON)
      f.CuesExtraFunctionActivate(n - 32);
    else
      f.CuesExtraFunctionDeActivate(n - 32);
    return;
  }
  if (status != BCMDLC1_NOTE_ON)
    return;
  if (n == 63)
    f.CuesReleaseAll();
  else if (n == 72)
    f.CuesPrior();
  else if (n == 73)
    f.CuesNext();
}

void TMIDIControllerBEHRINGERCMDLC1::ledMessage(uint8_t status, int n, int32_t step) {
  IControllerFacade &f = KorvaneBindings;
  // Audio is on while the button is held and does not depend on the LED panel being visible.
  // Testing the status keeps encoder 18, the blue level, out of this branch.
  if (n == 18 && status == BCMDLC1_NOTE_ON) {
    f.MainWindowAudioOn();
    return;
  }
  if (n == 18 && status == BCMDLC1_NOTE_OFF) {
    f.MainWIndowAudioOff();
    return;
  }
  if (!f.PixMixVisible())
    return;
  if (status == BCMDLC1_CONTROL_CHANGE) {
    switch (n) {
    case 16:
      f.PixMixRedLevel_UD(step);
      break;
    case 17:
      f.PixMixGreenLevel_UD(step);
      break;
    case 18:
      f.PixMixBlueLevel_UD(step);
      break;
    case 19:
      f.PixMixStrobeLevel_UD(-step);
      break;
    case 21:
      f.PixMixMixerMaster_UD(step);
      break;
    case 23:
      f.PixMixMasterLevel_UD(-step);
      break;
    default:
      break;
    }
    return;
  }
  if (status != BCMDLC1_NOTE_ON)
    return;
  // Presets run on past the matrix: notes 32 to 63 are presets 0 to 31 and the function buttons 64
  // to 67 are presets 32 to 35.
  if (n == 16)
    f.PixMixToggleColorMode();
  else if (n == 17)
    f.PixMixMixerMasterZero();
  else if (n == 19)
    f.PixMixDimmer100();
  else if (n == 20)
    f.PixMixToggleRChannel();
  else if (n == 21)
    f.PixMixToggleGChannel();
  else if (n == 22)
    f.PixMixToggleBChannel();
  else if (n == 23)
    f.PixMixToggleWChannel();
  else if (n >= 32 && n <= 67)
    f.PixMixActivatePreset(n - 32);
  else if (n == 73)
    f.PixMixOff();
}

// ---------------------------------------------------------------------------------------------
// LEDs

bool TMIDIControllerBEHRINGERCMDLC1::RefreshFeedback(bool force) {
  // Starting from a dark image means the compose methods only set what is lit, and modes that
  // compose nothing switch the device dark.
  PreviewBCMDLC1.AllOff();
  switch (Mode()) {
  case mcOff:
  case mcWizardPanTiltPosition:
    break;
  case mcOkForm:
    PreviewBCMDLC1.SetNote(63, BCMDLC1_MATRIX_GREEN_BLINK);
    break;
  case mcMainWindow:
    composeMainWindow();
    break;
  }
  return RealBCMDLC1.CompareAndUpdate(PreviewBCMDLC1, MIDIOut.get(), force, midiChannel);
}

void TMIDIControllerBEHRINGERCMDLC1::composeMainWindow() {
  IControllerFacade &f = KorvaneBindings;
  TBEHRINGERCMDLC1LEDs &p = PreviewBCMDLC1;
  // Compares the button's position with the enum value, so the order of the modes in the enum must
  // agree with notes 68 to 71 in mainWindowMessage.
  for (int k = 0; k < 4; ++k)
    p.SetNote(68 + k, k == static_cast<int>(MainWindowMode) ? BCMDLC1_STD_BLINK : BCMDLC1_STD_BLUE);
  p.SetNote(74, f.MainWindowGetFreeze() ? BCMDLC1_STD_BLINK : BCMDLC1_STD_BLUE);
  p.SetNote(75, f.MainWindowGetBlackout() ? BCMDLC1_STD_BLINK : BCMDLC1_STD_BLUE);
  switch (MainWindowMode) {
  case TMode::aammEditDMXSelectScene:
    composeScene();
    break;
  case TMode::aammWizard:
    composeWizard();
    break;
  case TMode::aammCues:
    composeCues();
    break;
  case TMode::aammLEDGenerator:
    composeLEDGenerator();
    break;
  }
}

void TMIDIControllerBEHRINGERCMDLC1::composeExtraFunctions() {
  for (int32_t e = 0; e < 12; ++e) {
    bool has = false, active = false;
    KorvaneBindings.MainGetExtraFunctionStatus(e, has, active);
    // The reverse of the mapping in extraFunctionButton: functions 0 to 7 are notes 16 to 23 and 8
    // to 11 are notes 64 to 67.
    PreviewBCMDLC1.SetNote(e < 8 ? 16 + e : 56 + e, active ? BCMDLC1_STD_BLUE : BCMDLC1_STD_AMBAR);
  }
}

void TMIDIControllerBEHRINGERCMDLC1::composeScene() {
  IControllerFacade &f = KorvaneBindings;
  TBEHRINGERCMDLC1LEDs &p = PreviewBCMDLC1;
  for (int32_t i = 0; i < 4; ++i)
    p.EncoderLEDs[static_cast<size_t>(i)] = ring(std::max(f.MainGetParamFader(i), 0), 0, 255);
  // Ring k belongs to controller 16 + k, so rings 4, 6 and 7 show what encoders 20, 22 and 23 move
  // in sceneMessage.
  p.EncoderLEDs[4] = ring(f.MasterGetWizardPTSpeed(), 0, 246);
  p.EncoderLEDs[6] = ring(f.MasterGetStrobe(), 0, 12);
  p.EncoderLEDs[7] = ring(f.MasterGetDimmer(), 0, 100);
  composeExtraFunctions();
  const int32_t page = f.MainGetCurrentPageIndex();
  // Only the first empty slot is marked blue. With scenes 0, 1 and 3 present, notes 32, 33 and 35
  // are purple, 34 is blue and 36 to 47 stay dark.
  bool firstMissing = true;
  for (int32_t s = 0; s < 16; ++s) {
    if (f.MainGetSceneExist(page, s)) {
      p.SetNote(32 + s, BCMDLC1_MATRIX_PURPLE);
    } else if (firstMissing) {
      p.SetNote(32 + s, BCMDLC1_MATRIX_BLUE);
      firstMissing = false;
    }
  }
  int32_t activePage = -1, activeIndex = -1;
  f.MainGetActiveSceneIndex(activePage, activeIndex);
  // Must follow the loop, since it overwrites the steady purple. A scene active on another page is
  // not shown.
  if (activePage == page && activeIndex >= 0 && activeIndex <= 15)
    p.SetNote(32 + activeIndex, BCMDLC1_MATRIX_PURPLE_BLINK);
  // Limited to 14 because notes 62 and 63 are the fixture group buttons.
  const int32_t fixtures = std::min(f.MainGetFixtureCountForFeedback(), 14);
  for (int32_t fix = 1; fix <= fixtures; ++fix)
    p.SetNote(47 + fix, f.MainGetFixtureSelected(fix) ? BCMDLC1_MATRIX_GREEN_BLINK : BCMDLC1_MATRIX_GREEN);
  p.SetNote(62, BCMDLC1_MATRIX_BLUE);
  p.SetNote(63, BCMDLC1_MATRIX_BLUE);
}

void TMIDIControllerBEHRINGERCMDLC1::composeWizard() {
  IControllerFacade &f = KorvaneBindings;
  TBEHRINGERCMDLC1LEDs &p = PreviewBCMDLC1;
  p.SetNote(23, BCMDLC1_STD_BLUE);
  if (!f.MainHasWizard())
    return;
  if (WizardActiveGroup == KORVANE_MASTER_WIZARD) {
    p.SetNote(23, BCMDLC1_STD_BLINK);
  } else {
    // A group that vanished gives way to the lowest one that exists.
    if (!f.WizardHasGroup(WizardActiveGroup)) {
      int32_t g = 0;
      while (g <= 9 && !f.WizardHasGroup(g))
        ++g;
      // Composing changes the active group here, so the next button press already acts on the
      // group shown.
      WizardActiveGroup = g;
    }
    // Groups 6 and up share button 22, matching the cycling in wizardMessage.
    p.SetNote(WizardActiveGroup >= 6 ? 22 : 16 + WizardActiveGroup, BCMDLC1_STD_BLINK);
  }
  const int32_t g = WizardActiveGroup;
  const bool master = g == KORVANE_MASTER_WIZARD;
  // Used as a divisor for the range limits below, so it is kept at 1 or more. With a value of 20
  // the dimmer speed ring spans 80 / 20 = 4 to 60000 / 20 = 3000.
  const int32_t T = std::max<int32_t>(CLOCK_TIME.load(), 1);
  if (f.WizardHasDimmer(g)) {
    p.EncoderLEDs[0] = ring(f.WizardGetDimmerLevel(g), 0, 255);
    p.EncoderLEDs[4] = ring(f.WizardGetDimmerEffectSpeed(g), 80 / T, 60000 / T);
  }
  if (f.WizardHasColor(g)) {
    p.EncoderLEDs[1] = ring(f.WizardGetColorEffectFadeTime(g), 0, 30000 / T);
    p.EncoderLEDs[5] = ring(f.WizardGetColorEffectSpeed(g), 80 / T, 60000 / T);
  }
  if (f.WizardHasPanTilt(g)) {
    p.EncoderLEDs[2] = ring(f.WizardGetPanTiltZoom(g), 10, 350);
    p.EncoderLEDs[6] = ring(f.WizardGetPanTiltEffectSpeed(g), 200 / T, 60000 / T);
  }
  if (f.WizardHasGobo(g))
    p.EncoderLEDs[7] = ring(f.WizardGetGobo(g), 0, 255);
  if (f.WizardHasStrobe(g)) {
    p.EncoderLEDs[3] = ring(f.WizardGetStrobe(g), 0, 255);
    // The strobe's buttons are lit here because the loop below skips kinds without presets.
    if (!master)
      p.SetNote(35, BCMDLC1_MATRIX_BLUE);
    if (master || !f.WizardIsStrobeMaster(g))
      p.SetNote(39, BCMDLC1_MATRIX_AMBAR);
  }
  for (const TCMDWizardKind &k : kKinds) {
    if (!k.PresetCount || !(f.*k.Has)(g))
      continue;
    if (!master)
      p.SetNote(k.MasterNote, BCMDLC1_MATRIX_BLUE);
    // The remaining buttons of the row stay dark while the group follows the master, since
    // wizardMessage ignores them then.
    if (!master && (f.*k.IsMaster)(g))
      continue;
    p.SetNote(k.AutoNote, BCMDLC1_MATRIX_PURPLE);
    const int32_t count = (f.*k.PresetCount)();
    const int32_t active = (f.*k.ActivePreset)(g);
    // One more than the fixed presets, for the next-from button. With 10 gobo presets and preset 7
    // active, four buttons light up and note 55 blinks; with 2 presets only notes 43 and 47 light
    // up.
    const int32_t buttons = k.PresetNotes + 1;
    for (int32_t i = 0; i < std::min(count, buttons); ++i) {
      const int note = i < k.PresetNotes ? k.Presets[static_cast<size_t>(i)] : k.NextFrom;
      // The next-from button blinks for its own preset and for any later one.
      const bool lit = i < k.PresetNotes ? i == active : active >= k.PresetNotes;
      p.SetNote(note, lit ? BCMDLC1_MATRIX_GREEN_BLINK : BCMDLC1_MATRIX_GREEN);
    }
  }
}

void TMIDIControllerBEHRINGERCMDLC1::composeCues() {
  IControllerFacade &f = KorvaneBindings;
  TBEHRINGERCMDLC1LEDs &p = PreviewBCMDLC1;
  composeExtraFunctions();
  if (f.PlaybackVisible())
    for (int32_t i = 0; i < 8; ++i)
      p.EncoderLEDs[static_cast<size_t>(i)] = ring(f.PlaybackGetLevel(i), 0, 255);
  if (f.CuesVisible()) {
    p.SetNote(63, BCMDLC1_MATRIX_PURPLE);
    // At most 31 functions, on notes 32 to 62, so that the release-all lamp on 63 is not
    // overwritten.
    const int32_t count = std::min(f.CuesGetExtraFunctionCount(), 31);
    for (int32_t i = 0; i < count; ++i) {
      bool has = false, active = false;
      f.CuesGetExtraFunctionStatus(i, has, active);
      p.SetNote(32 + i, active ? BCMDLC1_MATRIX_BLUE_BLINK : BCMDLC1_MATRIX_BLUE);
    }
  }
}

void TMIDIControllerBEHRINGERCMDLC1::composeLEDGenerator() {
  IControllerFacade &f = KorvaneBindings;
  if (!f.PixMixVisible())
    return;
  TBEHRINGERCMDLC1LEDs &p = PreviewBCMDLC1;
  p.EncoderLEDs[0] = ring(f.PixMixGetRedLevel(), 0, 255);
  p.EncoderLEDs[1] = ring(f.PixMixGetGreenLevel(), 0, 255);
  p.EncoderLEDs[2] = ring(f.PixMixGetBlueLevel(), 0, 255);
  p.EncoderLEDs[3] = ring(f.PixMixGetStrobeLevel(), 0, 255);
  p.EncoderLEDs[7] = ring(f.PixMixGetMasterLevel(), 0, 255);
  const int32_t mixer = f.PixMixGetMixerMaster();
  p.EncoderLEDs[5] = static_cast<uint8_t>(ring(mixer, 0, 255) + (mixer >= 126 ? 1 : 0));
  p.SetNote(16, f.PixMixGetColorMode() ? BCMDLC1_STD_BLINK : BCMDLC1_STD_BLUE);
  p.SetNote(17, BCMDLC1_STD_BLUE);
  p.SetNote(19, BCMDLC1_STD_BLUE);
  const bool channels[4] = {f.PixMixGetRChannel(), f.PixMixGetGChannel(), f.PixMixGetBChannel(),
                            f.PixMixGetWChannel()};
  // The reverse of the other buttons: a channel that is on shines steadily and one that is
  // switched off blinks.
  for (int k = 0; k < 4; ++k)
    p.SetNote(20 + k, channels[k] ? BCMDLC1_STD_BLUE : BCMDLC1_STD_BLINK);
  // Only the 32 matrix buttons show presets; more would spill onto the function buttons and reach
  // the mode lamps from note 68 on.
  const int32_t presets = std::min(f.PixMixPresetCount(), 32);
  for (int32_t i = 0; i < presets; ++i)
    p.SetNote(32 + i, BCMDLC1_MATRIX_AMBAR);
}
