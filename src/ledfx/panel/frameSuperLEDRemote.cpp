// The LED panel's remote operations: bindings, controller drivers, the dispatcher's codes and
// the messages scripts post all drive the panel here, through its own controls, so that what an
// operator sees is what plays.
#include "ledfx/panel/frameSuperLED.h"

#include "ledfx/engine/SuperFastColorChanger.h"
#include "ledfx/engine/SuperFastEffectController.h"
#include "ledfx/engine/SuperFastMixer.h"
#include "ledfx/engine/SuperLEDPanelModel.h"
#include "ui/sListBox.h"
#include "ui/sSpeedButton.h"
#include "ui/sTrackBar.h"

#include <algorithm>

namespace {
constexpr int32_t SUPERLED_BYTE_MAX = 255;
constexpr int32_t SUPERLED_MIDI_MAX = 127;

int32_t superLEDByte(int64_t value) { return int32_t(std::clamp<int64_t>(value, 0, SUPERLED_BYTE_MAX)); }
int32_t superLEDMidi(int64_t value) { return int32_t(std::clamp<int64_t>(value, 0, SUPERLED_MIDI_MAX)); }
} // namespace

// ---------------------------------------------------------------------------------------------
// Preset selection

int32_t TfrmSuperLED::PresetCount() const { return lstLEDList->count(); }

int32_t TfrmSuperLED::SelectedPreset() const { return lstLEDList->currentRow(); }

void TfrmSuperLED::selectPresetRow(int32_t row) {
  if (row >= 0 && row < lstLEDList->count())
    lstLEDList->setCurrentRow(row);
}

void TfrmSuperLED::SelectNextPreset() {
  const int32_t row = lstLEDList->currentRow();
  selectPresetRow(row < 0 ? 0 : row + 1);
}

void TfrmSuperLED::SelectPriorPreset() {
  const int32_t row = lstLEDList->currentRow();
  selectPresetRow(row < 0 ? 0 : row - 1);
}

void TfrmSuperLED::SelectPreset(int32_t value) {
  const int64_t n = lstLEDList->count();
  if (n < 1)
    return;
  // The half value spread over the list: steps of 127 / n with fewer than 127 presets, else one
  // preset a step (so only the first 128 are reached). Kept in integers: a rounded step would
  // let value 254 with ten presets reach the missing eleventh.
  const int64_t half = superLEDByte(value) / 2;
  selectPresetRow(int32_t(n < SUPERLED_MIDI_MAX ? half * n / SUPERLED_MIDI_MAX : half));
}

void TfrmSuperLED::SelectPresetByIndex(int32_t value) { selectPresetRow(superLEDByte(value) / 2); }

void TfrmSuperLED::SelectLoadPreset(int32_t value) {
  SelectPreset(value);
  Load(false, true);
}

void TfrmSuperLED::SelectLoadPresetByIndex(int32_t value) {
  SelectPresetByIndex(value);
  Load(false, true);
}

void TfrmSuperLED::SelectLoadLPresetWOFade(int32_t value) {
  SelectPreset(value);
  Load(true, false);
}

void TfrmSuperLED::SelectLoadRPresetWOFade(int32_t value) {
  SelectPreset(value);
  Load(false, false);
}

void TfrmSuperLED::ActivatePreset(int32_t id) {
  if (id >= lstLEDList->count())
    return;
  // A negative id clears the selection, so nothing is loaded.
  if (id < 0) {
    lstLEDList->setCurrentRow(-1);
    return;
  }
  lstLEDList->setCurrentRow(id);
  Load(false, true);
}

void TfrmSuperLED::LoadPresetById(int32_t id) {
  if (id < 0 || id >= lstLEDList->count())
    return;
  lstLEDList->setCurrentRow(id);
  Load(false, true);
}

void TfrmSuperLED::LoadPresetByIdLR(int32_t id, int32_t settings) {
  if (id < 0 || id >= lstLEDList->count())
    return;
  lstLEDList->setCurrentRow(id);
  const bool fade = settings > 2;
  if (fade)
    settings -= 2;
  const bool left = settings > 1;
  if (fade) {
    Load(left, true);
    return;
  }
  // Without a fade the master shows the loaded deck: fully right after a right load, but only
  // the centre after a left one (scripts rely on that). It moves once the preset's effects are in,
  // so that it never shows the deck before its new look exists; the fader follows it then.
  FModel.Load(lstLEDList->item(id)->text(), left, false, left ? 0 : faderLEDMaster->Max());
  RefreshButtonText();
}

// ---------------------------------------------------------------------------------------------
// Engine controls

void TfrmSuperLED::moveFader(TsTrackBar *fader, int64_t position) {
  const int to = int(std::clamp<int64_t>(position, fader->Min(), fader->Max()));
  if (fader == faderLEDMaster) {
    FModel.StopAutoCrossfade();
    // The tick moves the master too (a scene's hand-over, a crossfade), and the fader shows
    // where it went only at its next follow: a fader that still shows the place asked for
    // would take the move as no change, and the master would stay where the tick left it.
    SuperFastEffectController().Mixer().SetCrossfaderPosition(to);
  }
  fader->SetPosition(to);
}

void TfrmSuperLED::Off() { ledsOff(); }

void TfrmSuperLED::MixerMaster(int32_t value) { moveFader(faderLEDMaster, int64_t(superLEDByte(value)) - 127); }

void TfrmSuperLED::MixerMasterZero() { moveFader(faderLEDMaster, 0); }

void TfrmSuperLED::MixerMaster_UD(int32_t step) { moveFader(faderLEDMaster, int64_t(faderLEDMaster->Position()) + step); }

int32_t TfrmSuperLED::GetMixerMaster() const { return faderLEDMaster->Position() & 0xFF; }
int32_t TfrmSuperLED::GetMixerLeft() const { return faderLED1->Position() & 0xFF; }
int32_t TfrmSuperLED::GetMixerRight() const { return faderLED2->Position() & 0xFF; }

void TfrmSuperLED::SpeedLeft(int32_t midiValue) { moveFader(faderS1, -40 + superLEDMidi(midiValue) * 80 / 127); }

void TfrmSuperLED::SpeedRight(int32_t midiValue) { moveFader(faderS2, -40 + superLEDMidi(midiValue) * 80 / 127); }

void TfrmSuperLED::SetSpeed(int32_t speed) {
  moveFader(faderS1, -int64_t(speed));
  moveFader(faderS2, -int64_t(speed));
}

void TfrmSuperLED::MasterLevel(int32_t midiValue) {
  moveFader(fadeLEDDimmer, superLEDMidi(midiValue) * fadeLEDDimmer->Max() / 127);
}

void TfrmSuperLED::MasterLevel_UD(int32_t step) { moveFader(fadeLEDDimmer, int64_t(fadeLEDDimmer->Position()) + step); }

void TfrmSuperLED::Dimmer100() { moveFader(fadeLEDDimmer, 0); }

void TfrmSuperLED::SetMasterDimmer(int32_t percent) {
  moveFader(fadeLEDDimmer, int64_t(fadeLEDDimmer->Max()) - std::clamp(percent, 0, fadeLEDDimmer->Max()));
}

int32_t TfrmSuperLED::GetMasterLevel() const {
  const int32_t max = std::max(1, fadeLEDDimmer->Max());
  return (max - fadeLEDDimmer->Position()) * SUPERLED_BYTE_MAX / max;
}

void TfrmSuperLED::StrobeLevel(int32_t value, bool isMidiValue) {
  const int32_t max = fadeLEDStrobe->Max();
  if (isMidiValue)
    moveFader(fadeLEDStrobe, superLEDMidi(value) * max / 127);
  else if (value >= 0 && value <= max)
    moveFader(fadeLEDStrobe, max - value);
}

void TfrmSuperLED::StrobeLevel_UD(int32_t step) { moveFader(fadeLEDStrobe, int64_t(fadeLEDStrobe->Position()) + step); }

int32_t TfrmSuperLED::GetStrobeLevel() const {
  const int32_t max = std::max(1, fadeLEDStrobe->Max());
  return (max - fadeLEDStrobe->Position()) * SUPERLED_BYTE_MAX / max;
}

// channel 0 red, 1 green, 2 blue: the global colour changer, its fader on the panel following.
void TfrmSuperLED::setColourLevel(int channel, int32_t value) {
  if (!FSuperFastColorChanger)
    return;
  value = superLEDByte(value);
  FSuperFastColorChanger->SetChannel(channel, value);
  TsTrackBar *const faders[] = {fadeRed, fadeGreen, fadeBlue};
  setFaderQuietly(faders[channel], 255 - value);
}

void TfrmSuperLED::RedLevel(int32_t value) { setColourLevel(0, value); }
void TfrmSuperLED::GreenLevel(int32_t value) { setColourLevel(1, value); }
void TfrmSuperLED::BlueLevel(int32_t value) { setColourLevel(2, value); }
void TfrmSuperLED::RedLevel_UD(int32_t step) { setColourLevel(0, superLEDByte(int64_t(GetRedLevel()) + step)); }
void TfrmSuperLED::GreenLevel_UD(int32_t step) { setColourLevel(1, superLEDByte(int64_t(GetGreenLevel()) + step)); }
void TfrmSuperLED::BlueLevel_UD(int32_t step) { setColourLevel(2, superLEDByte(int64_t(GetBlueLevel()) + step)); }
int32_t TfrmSuperLED::GetRedLevel() const { return FSuperFastColorChanger ? FSuperFastColorChanger->R() : 0; }
int32_t TfrmSuperLED::GetGreenLevel() const { return FSuperFastColorChanger ? FSuperFastColorChanger->G() : 0; }
int32_t TfrmSuperLED::GetBlueLevel() const { return FSuperFastColorChanger ? FSuperFastColorChanger->B() : 0; }

bool TfrmSuperLED::GetColorMode() const { return btLEDColor->isChecked(); }

void TfrmSuperLED::LEDColor(bool on) {
  btLEDColor->setChecked(on);
  SuperFastEffectController().SetUsePixMixColor(on);
}

void TfrmSuperLED::ToggleColorMode() { LEDColor(!btLEDColor->isChecked()); }

bool TfrmSuperLED::GetRChannel() const { return FModel.Controller().Mixer().RChannel(); }
bool TfrmSuperLED::GetGChannel() const { return FModel.Controller().Mixer().GChannel(); }
bool TfrmSuperLED::GetBChannel() const { return FModel.Controller().Mixer().BChannel(); }
bool TfrmSuperLED::GetWChannel() const { return FModel.Controller().Mixer().WChannel(); }

void TfrmSuperLED::ToggleRChannel() { SuperFastEffectController().Mixer().SetRChannel(!GetRChannel()); }
void TfrmSuperLED::ToggleGChannel() { SuperFastEffectController().Mixer().SetGChannel(!GetGChannel()); }
void TfrmSuperLED::ToggleBChannel() { SuperFastEffectController().Mixer().SetBChannel(!GetBChannel()); }
void TfrmSuperLED::ToggleWChannel() { SuperFastEffectController().Mixer().SetWChannel(!GetWChannel()); }
