/*
 * Turns calls from controllers and the web remote into calls on six neighbours of the desk: main
 * window, wizard engine, wizard frame, cues, playback and LED panel. Absolute fader values arrive
 * on the MIDI scale 0 to 127 and are clamped, doubled, inverted or scaled to what the receiver
 * expects, while relative steps pass unchanged. A change to a wizard group goes to FWizards first
 * and then to the frame through wizardSet, so the display follows the engine. The object holds
 * only references; the selected group, the selected page and the levels live in the neighbours and
 * are asked for at each call.
 */
#include "bindings/classKorvaneBindings.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <algorithm>

namespace {

// The answers of an absent neighbour.
IKorvaneMainWindow NoMainWindow;
// These are plain objects of the interface types, so the default bodies of the interfaces give the
// answers. They have static storage, which keeps the references in a facade valid, and facades
// without that neighbour share the one instance.
IKorvaneWizards NoWizards;
IKorvaneWizardFrame NoWizardFrame;
IKorvaneCues NoCues;
IKorvanePlayback NoPlayback;
IKorvaneLEDPanel NoLEDPanel;

// Out-of-range input is pulled to the nearer end instead of being rejected: -5 becomes 0 and 200
// becomes 127. The four conversions below rely on this for the range of their results.
int32_t midiValue(int32_t v) { return std::clamp(v, 0, 127); }

// The web remote reads the desk through the status queries; the desk is not guarded against
// other threads, so every call must come on the user-interface thread.
void checkUIThread() {
#ifndef NDEBUG
  // Without an application object there is no user-interface thread to compare with, so the check
  // passes. With NDEBUG defined the body is empty and a call from another thread goes unnoticed.
  const QCoreApplication *app = QCoreApplication::instance();
  Q_ASSERT_X(!app || QThread::currentThread() == app->thread(), "TKorvaneBindings",
             "the bindings facade is called on the user-interface thread only");
#endif
}

}  // namespace

// Spreads 0 to 127 over a byte: 64 gives 128 and 126 gives 252. The top value is a case of its own
// because 2 * 127 is 254, and a fader pushed fully up would then miss 255.
int32_t KorvaneDoubled(int32_t v) {
  v = midiValue(v);
  return v == 127 ? 255 : (2 * v) & 0xFF;
}

// Runs opposite to KorvaneDoubled: 0 gives 255, 64 gives 127 and 126 gives 3. Here too 127 is a
// case of its own, since the formula would end at 1 and the fader could not reach 0.
int32_t KorvaneDoubledInverted(int32_t v) {
  v = midiValue(v);
  return v == 127 ? 0 : 255 - 2 * v;
}

// Mirrors the value but keeps the MIDI scale: 0 gives 127, 100 gives 27 and 127 gives 0.
int32_t KorvaneReversed(int32_t v) { return 127 - midiValue(v); }

// Maps 0 to 127 onto 0 to n, rounding down. The multiplication must come first: 64 with n = 100 is
// 6400 / 127 = 50, whereas dividing first would give 0 for each value below 127. At 127 the result
// is exactly n.
int32_t KorvaneScaled(int32_t v, int32_t n) { return midiValue(v) * n / 127; }

// Each null pointer is replaced here by the matching default object, which is why no method below
// tests a neighbour for null. The neighbours are not owned and must outlive this object; the
// references cannot be bound to another one later.
TKorvaneBindings::TKorvaneBindings(const TKorvaneBindingsRefs &refs)
    : FMain(refs.MainForm ? *refs.MainForm : NoMainWindow),
      FWizards(refs.Wizards ? *refs.Wizards : NoWizards),
      FFrame(refs.FrameWizard ? *refs.FrameWizard : NoWizardFrame),
      FCues(refs.Cues ? *refs.Cues : NoCues),
      FPlayback(refs.Playback ? *refs.Playback : NoPlayback),
      FLED(refs.SuperLED ? *refs.SuperLED : NoLEDPanel) {}

// Tells the frame which group and family changed. Call it after the engine has taken the change: a
// frame that reads the engine during UpdateFrame would otherwise still see the former state.
void TKorvaneBindings::wizardSet(int32_t group, TKorvaneWizardFamily family) { FFrame.UpdateFrame(group, family); }

// Reads one field of a wizard's generator, chosen by the member pointer, so that the solo and
// master getters share the same rules. A negative wizard number, such as no selection, gives 0,
// and so does a generator that is off: a ValueOn of 200 is reported as 0 while Off is set.
int32_t TKorvaneBindings::solo(int32_t wizard, TKorvaneWizardFamily family, int32_t TKorvaneGenerator::*field) {
  if (wizard < 0)
    return 0;
  // One local copy serves both the Off test and the field, so the two belong to the same state of
  // the generator.
  const TKorvaneGenerator g = FWizards.Generator(wizard, family);
  return g.Off ? 0 : g.*field;
}

// ---- Wizards

bool TKorvaneBindings::WizardHasGroup(int32_t group) { return FWizards.HasGroup(group); }

// Queries go to the engine alone and leave the frame untouched; the strobe family has the master
// and off calls but no preset calls in this group.
bool TKorvaneBindings::WizardHasStrobe(int32_t group) { return FWizards.Has(group, kwfStrobe); }
bool TKorvaneBindings::WizardIsStrobeMaster(int32_t group) { return FWizards.IsMaster(group, kwfStrobe); }
void TKorvaneBindings::WizardSetStrobeMasterSolo(int32_t group, bool isMaster) {
  FWizards.SetMasterSolo(group, kwfStrobe, isMaster);
  // The family named here must match the one in the engine call above, or the frame is told about
  // a part that did not change. The same holds for each pair of this kind below.
  wizardSet(group, kwfStrobe);
}
void TKorvaneBindings::WizardStrobeOff(int32_t group) {
  FWizards.Off(group, kwfStrobe);
  wizardSet(group, kwfStrobe);
}

// The selection belongs to the frame, not to the engine. The solo getters further down read it
// back through GetSelectedGroup, so this call decides which group they report.
void TKorvaneBindings::WizardSetGroup(int32_t group) { FFrame.SetGroup(group); }
int32_t TKorvaneBindings::WizardGetSelectedGroup() { return FFrame.GetSelectedGroup(); }
// The commands without a group can touch more than one group and family, so they end with a
// refresh of the whole frame instead of wizardSet, which names a single pair.
void TKorvaneBindings::WizardAuto() {
  FWizards.Auto();
  FFrame.RefreshUI();
}
void TKorvaneBindings::WizardAllMaster() {
  FWizards.AllMaster();
  FFrame.RefreshUI();
}
void TKorvaneBindings::WizardAllSolo() {
  FWizards.AllSolo();
  FFrame.RefreshUI();
}
void TKorvaneBindings::WizardAllOff() {
  FWizards.AllOff();
  FFrame.RefreshUI();
}

// Dimmer, colour, pan/tilt and gobo repeat one set of methods from here on and differ only in the
// family constant. A change to the behaviour of one usually has to be made in the other three as
// well.
int32_t TKorvaneBindings::WizardDimmerActivePreset(int32_t group) { return FWizards.ActivePreset(group, kwfDimmer); }
void TKorvaneBindings::WizardDimmerAuto(int32_t group) {
  // This is the overload for one group and family; the one without arguments serves WizardAuto and
  // must not be reached from here.
  FWizards.Auto(group, kwfDimmer);
  wizardSet(group, kwfDimmer);
}
void TKorvaneBindings::WizardDimmerOff(int32_t group) {
  FWizards.Off(group, kwfDimmer);
  wizardSet(group, kwfDimmer);
}
// The count takes no group, because presets are counted per family.
int32_t TKorvaneBindings::WizardDimmerPresetCount() { return FWizards.PresetCount(kwfDimmer); }
bool TKorvaneBindings::WizardHasDimmer(int32_t group) { return FWizards.Has(group, kwfDimmer); }
bool TKorvaneBindings::WizardIsDimmerMaster(int32_t group) { return FWizards.IsMaster(group, kwfDimmer); }
void TKorvaneBindings::WizardSetDimmerMasterSolo(int32_t group, bool isMaster) {
  FWizards.SetMasterSolo(group, kwfDimmer, isMaster);
  wizardSet(group, kwfDimmer);
}
void TKorvaneBindings::WizardSetDimmerPreset(int32_t group, int32_t preset) {
  // The preset number is handed on as given. Unlike fader values it is not clamped here, so its
  // valid range is a matter of the engine.
  FWizards.SetPreset(group, kwfDimmer, preset);
  wizardSet(group, kwfDimmer);
}
void TKorvaneBindings::WizardSetNextDimmerPreset(int32_t group, int32_t start) {
  // The engine chooses the next preset from start and the group; this layer neither computes nor
  // returns the result. A caller that needs the new number asks WizardDimmerActivePreset
  // afterwards.
  FWizards.SetNextPreset(group, kwfDimmer, start);
  wizardSet(group, kwfDimmer);
}
int32_t TKorvaneBindings::WizardColorActivePreset(int32_t group) { return FWizards.ActivePreset(group, kwfColor); }
void TKorvaneBindings::WizardColorAuto(int32_t group) {
  FWizards.Auto(group, kwfColor);
  wizardSet(group, kwfColor);
}
void TKorvaneBindings::WizardColorOff(int32_t group) {
  FWizards.Off(group, kwfColor);
  // Turning a generator off also changes what the solo and master colour getters return, since
  // solo answers 0 for a generator with Off set.
  wizardSet(group, kwfColor);
}
int32_t TKorvaneBindings::WizardColorPresetCount() { return FWizards.PresetCount(kwfColor); }
bool TKorvaneBindings::WizardHasColor(int32_t group) { return FWizards.Has(group, kwfColor); }
bool TKorvaneBindings::WizardIsColorMaster(int32_t group) { return FWizards.IsMaster(group, kwfColor); }
void TKorvaneBindings::WizardSetColorMasterSolo(int32_t group, bool isMaster) {
  FWizards.SetMasterSolo(group, kwfColor, isMaster);
  wizardSet(group, kwfColor);
}
void TKorvaneBindings::WizardSetColorPreset(int32_t group, int32_t preset) {
  FWizards.SetPreset(group, kwfColor, preset);
  wizardSet(group, kwfColor);
}
void TKorvaneBindings::WizardSetNextColorPreset(int32_t group, int32_t start) {
  FWizards.SetNextPreset(group, kwfColor, start);
  wizardSet(group, kwfColor);
}
int32_t TKorvaneBindings::WizardPanTiltActivePreset(int32_t group) { return FWizards.ActivePreset(group, kwfPanTilt); }
void TKorvaneBindings::WizardPanTiltAuto(int32_t group) {
  // The group is not compared with the selected one: a controller may drive a group that the frame
  // does not show, and the frame receives the number to decide for itself.
  FWizards.Auto(group, kwfPanTilt);
  wizardSet(group, kwfPanTilt);
}
void TKorvaneBindings::WizardPanTiltOff(int32_t group) {
  FWizards.Off(group, kwfPanTilt);
  wizardSet(group, kwfPanTilt);
}
int32_t TKorvaneBindings::WizardPanTiltPresetCount() { return FWizards.PresetCount(kwfPanTilt); }
bool TKorvaneBindings::WizardHasPanTilt(int32_t group) { return FWizards.Has(group, kwfPanTilt); }
bool TKorvaneBindings::WizardIsPanTiltMaster(int32_t group) { return FWizards.IsMaster(group, kwfPanTilt); }
void TKorvaneBindings::WizardSetPanTiltMasterSolo(int32_t group, bool isMaster) {
  FWizards.SetMasterSolo(group, kwfPanTilt, isMaster);
  wizardSet(group, kwfPanTilt);
}
void TKorvaneBindings::WizardSetPanTiltPreset(int32_t group, int32_t preset) {
  FWizards.SetPreset(group, kwfPanTilt, preset);
  wizardSet(group, kwfPanTilt);
}
void TKorvaneBindings::WizardSetNextPanTiltPreset(int32_t group, int32_t start) {
  FWizards.SetNextPreset(group, kwfPanTilt, start);
  wizardSet(group, kwfPanTilt);
}
int32_t TKorvaneBindings::WizardGoboActivePreset(int32_t group) { return FWizards.ActivePreset(group, kwfGobo); }
void TKorvaneBindings::WizardGoboAuto(int32_t group) {
  FWizards.Auto(group, kwfGobo);
  wizardSet(group, kwfGobo);
}
void TKorvaneBindings::WizardGoboOff(int32_t group) {
  FWizards.Off(group, kwfGobo);
  wizardSet(group, kwfGobo);
}
int32_t TKorvaneBindings::WizardGoboPresetCount() { return FWizards.PresetCount(kwfGobo); }
bool TKorvaneBindings::WizardHasGobo(int32_t group) { return FWizards.Has(group, kwfGobo); }
bool TKorvaneBindings::WizardIsGoboMaster(int32_t group) { return FWizards.IsMaster(group, kwfGobo); }
void TKorvaneBindings::WizardSetGoboMasterSolo(int32_t group, bool isMaster) {
  FWizards.SetMasterSolo(group, kwfGobo, isMaster);
  wizardSet(group, kwfGobo);
}
void TKorvaneBindings::WizardSetGoboPreset(int32_t group, int32_t preset) {
  // As with the other families, the engine call comes first and the frame is told even if the
  // preset was already the active one; no comparison saves the second call.
  FWizards.SetPreset(group, kwfGobo, preset);
  wizardSet(group, kwfGobo);
}
void TKorvaneBindings::WizardSetNextGoboPreset(int32_t group, int32_t start) {
  FWizards.SetNextPreset(group, kwfGobo, start);
  wizardSet(group, kwfGobo);
}
// Wizard faders stay on the MIDI scale: the value is only clamped, so 300 arrives as 127 and 64 as
// 64. The kwz constant names the fader and the kwf constant the family to redraw; they are
// separate sets and cannot be exchanged.
void TKorvaneBindings::WizardFaderColorEffectSpeed(int32_t group, int32_t v) {
  FWizards.Fader(group, kwzColorEffectSpeed, std::clamp(v, 0, 127));
  wizardSet(group, kwfColor);
}
// The step is signed and passes without a clamp, because limiting it to 0 to 127 would turn a step
// of -1 into 0 and make downward moves impossible.
void TKorvaneBindings::WizardFaderColorEffectSpeed_UD(int32_t group, int32_t step) {
  FWizards.Fader_UD(group, kwzColorEffectSpeed, step);
  wizardSet(group, kwfColor);
}
void TKorvaneBindings::WizardFaderDimmerEffectSpeed(int32_t group, int32_t v) {
  FWizards.Fader(group, kwzDimmerEffectSpeed, std::clamp(v, 0, 127));
  wizardSet(group, kwfDimmer);
}
void TKorvaneBindings::WizardFaderDimmerEffectSpeed_UD(int32_t group, int32_t step) {
  FWizards.Fader_UD(group, kwzDimmerEffectSpeed, step);
  wizardSet(group, kwfDimmer);
}
// Level and effect speed are two faders of one family, so both end with a dimmer update of the
// frame.
void TKorvaneBindings::WizardFaderDimmerLevel(int32_t group, int32_t v) {
  FWizards.Fader(group, kwzDimmerLevel, std::clamp(v, 0, 127));
  wizardSet(group, kwfDimmer);
}
void TKorvaneBindings::WizardFaderDimmerLevel_UD(int32_t group, int32_t step) {
  FWizards.Fader_UD(group, kwzDimmerLevel, step);
  wizardSet(group, kwfDimmer);
}
void TKorvaneBindings::WizardFaderGobo(int32_t group, int32_t v) {
  FWizards.Fader(group, kwzGobo, std::clamp(v, 0, 127));
  wizardSet(group, kwfGobo);
}
void TKorvaneBindings::WizardFaderGobo_UD(int32_t group, int32_t step) {
  FWizards.Fader_UD(group, kwzGobo, step);
  wizardSet(group, kwfGobo);
}
void TKorvaneBindings::WizardFaderPanTiltEffectSpeed(int32_t group, int32_t v) {
  FWizards.Fader(group, kwzPanTiltEffectSpeed, std::clamp(v, 0, 127));
  wizardSet(group, kwfPanTilt);
}
void TKorvaneBindings::WizardFaderPanTiltEffectSpeed_UD(int32_t group, int32_t step) {
  FWizards.Fader_UD(group, kwzPanTiltEffectSpeed, step);
  wizardSet(group, kwfPanTilt);
}
// Zoom has no family of its own and reports under pan/tilt, together with the effect speed.
void TKorvaneBindings::WizardFaderPanTiltZoom(int32_t group, int32_t v) {
  FWizards.Fader(group, kwzPanTiltZoom, std::clamp(v, 0, 127));
  wizardSet(group, kwfPanTilt);
}
void TKorvaneBindings::WizardFaderPanTiltZoom_UD(int32_t group, int32_t step) {
  FWizards.Fader_UD(group, kwzPanTiltZoom, step);
  wizardSet(group, kwfPanTilt);
}
// Strobe is the one family here whose only fader is the level itself, so fader and family have
// matching names.
void TKorvaneBindings::WizardFaderStrobe(int32_t group, int32_t v) {
  FWizards.Fader(group, kwzStrobe, std::clamp(v, 0, 127));
  wizardSet(group, kwfStrobe);
}
void TKorvaneBindings::WizardFaderStrobe_UD(int32_t group, int32_t step) {
  FWizards.Fader_UD(group, kwzStrobe, step);
  wizardSet(group, kwfStrobe);
}
// These reads return the engine's value without conversion and, unlike the solo getters below, do
// not look at an Off flag here. The kwv constants name values and are distinct from the kwz
// constants of the faders.
int32_t TKorvaneBindings::WizardGetDimmerLevel(int32_t group) { return FWizards.Get(group, kwvDimmerLevel); }
// The fade time can be read but none of the wizard faders above writes it.
int32_t TKorvaneBindings::WizardGetColorEffectFadeTime(int32_t group) { return FWizards.Get(group, kwvColorEffectFadeTime); }
int32_t TKorvaneBindings::WizardGetColorEffectSpeed(int32_t group) { return FWizards.Get(group, kwvColorEffectSpeed); }
int32_t TKorvaneBindings::WizardGetDimmerEffectSpeed(int32_t group) { return FWizards.Get(group, kwvDimmerEffectSpeed); }
int32_t TKorvaneBindings::WizardGetGobo(int32_t group) { return FWizards.Get(group, kwvGobo); }
int32_t TKorvaneBindings::WizardGetPanTiltEffectSpeed(int32_t group) { return FWizards.Get(group, kwvPanTiltEffectSpeed); }
int32_t TKorvaneBindings::WizardGetPanTiltZoom(int32_t group) { return FWizards.Get(group, kwvPanTiltZoom); }
int32_t TKorvaneBindings::WizardGetStrobe(int32_t group) { return FWizards.Get(group, kwvStrobe); }
// The solo getters ask the frame for the selected group at each call, so the answer moves with the
// selection. If the frame reports a negative group, solo returns 0 and a controller shows an empty
// level.
int32_t TKorvaneBindings::WizardGetSoloStrobeLevel() { return solo(FFrame.GetSelectedGroup(), kwfStrobe, &TKorvaneGenerator::ValueOn); }
int32_t TKorvaneBindings::WizardGetSoloDimmerSpeed() { return solo(FFrame.GetSelectedGroup(), kwfDimmer, &TKorvaneGenerator::Speed); }
int32_t TKorvaneBindings::WizardGetSoloDimmerLevel() { return solo(FFrame.GetSelectedGroup(), kwfDimmer, &TKorvaneGenerator::ValueOn); }
int32_t TKorvaneBindings::WizardGetSoloColorSpeed() { return solo(FFrame.GetSelectedGroup(), kwfColor, &TKorvaneGenerator::Speed); }
int32_t TKorvaneBindings::WizardGetSoloPTSpeed() { return solo(FFrame.GetSelectedGroup(), kwfPanTilt, &TKorvaneGenerator::Speed); }
int32_t TKorvaneBindings::WizardGetSoloPTZoom() { return solo(FFrame.GetSelectedGroup(), kwfPanTilt, &TKorvaneGenerator::Zoom); }
int32_t TKorvaneBindings::WizardGetSoloGoboSpeed() { return solo(FFrame.GetSelectedGroup(), kwfGobo, &TKorvaneGenerator::Speed); }
// The second gobo level is kept in ValueOff and the first in ValueOn. The two must not be swapped,
// as both are plain integers and the compiler would not notice.
int32_t TKorvaneBindings::WizardGetSolo2ndGoboLevel() { return solo(FFrame.GetSelectedGroup(), kwfGobo, &TKorvaneGenerator::ValueOff); }
int32_t TKorvaneBindings::WizardGetSoloGoboLevel() { return solo(FFrame.GetSelectedGroup(), kwfGobo, &TKorvaneGenerator::ValueOn); }
// The master getters use the same rules as the solo ones with a fixed wizard number, so they do
// not depend on the selection in the frame. That number has to be 0 or more, since solo answers 0
// for negative ones.
int32_t TKorvaneBindings::WizardGetMasterStrobeLevel() { return solo(KORVANE_MASTER_WIZARD, kwfStrobe, &TKorvaneGenerator::ValueOn); }
int32_t TKorvaneBindings::WizardGetMasterDimmerSpeed() { return solo(KORVANE_MASTER_WIZARD, kwfDimmer, &TKorvaneGenerator::Speed); }
int32_t TKorvaneBindings::WizardGetMasterDimmerLevel() { return solo(KORVANE_MASTER_WIZARD, kwfDimmer, &TKorvaneGenerator::ValueOn); }
int32_t TKorvaneBindings::WizardGetMasterColorSpeed() { return solo(KORVANE_MASTER_WIZARD, kwfColor, &TKorvaneGenerator::Speed); }
int32_t TKorvaneBindings::WizardGetMasterPTSpeed() { return solo(KORVANE_MASTER_WIZARD, kwfPanTilt, &TKorvaneGenerator::Speed); }
int32_t TKorvaneBindings::WizardGetMasterPTZoom() { return solo(KORVANE_MASTER_WIZARD, kwfPanTilt, &TKorvaneGenerator::Zoom); }
int32_t TKorvaneBindings::WizardGetMasterGoboSpeed() { return solo(KORVANE_MASTER_WIZARD, kwfGobo, &TKorvaneGenerator::Speed); }
int32_t TKorvaneBindings::WizardGetMaster2ndGoboLevel() { return solo(KORVANE_MASTER_WIZARD, kwfGobo, &TKorvaneGenerator::ValueOff); }
int32_t TKorvaneBindings::WizardGetMasterGoboLevel() { return solo(KORVANE_MASTER_WIZARD, kwfGobo, &TKorvaneGenerator::ValueOn); }
// The named parameter reads pass a code from 1 to 16 to MainGetParameterLevelByCode, which turns
// it into a channel function. The numbers are positions in that list, so inserting or reordering a
// line without adjusting them makes a name report another channel.
int32_t TKorvaneBindings::MainGetColoILevel() { return MainGetParameterLevelByCode(1); }
int32_t TKorvaneBindings::MainGetColoIILevel() { return MainGetParameterLevelByCode(2); }
int32_t TKorvaneBindings::MainGetGoboILevel() { return MainGetParameterLevelByCode(3); }
int32_t TKorvaneBindings::MainGetGoboIILevel() { return MainGetParameterLevelByCode(4); }
int32_t TKorvaneBindings::MainGetPrismaLevel() { return MainGetParameterLevelByCode(5); }
int32_t TKorvaneBindings::MainGetSpecialLevel() { return MainGetParameterLevelByCode(6); }
// Code 7 becomes channel function 7 + 4 = 11.
int32_t TKorvaneBindings::MainGetDimmerLevel() { return MainGetParameterLevelByCode(7); }
int32_t TKorvaneBindings::MainGetSpecial2Level() { return MainGetParameterLevelByCode(8); }
int32_t TKorvaneBindings::MainGetFocusLevel() { return MainGetParameterLevelByCode(9); }
int32_t TKorvaneBindings::MainGetZoomLevel() { return MainGetParameterLevelByCode(10); }
int32_t TKorvaneBindings::MainGetFrostLevel() { return MainGetParameterLevelByCode(11); }
int32_t TKorvaneBindings::MainGetStroboLevel() { return MainGetParameterLevelByCode(12); }
int32_t TKorvaneBindings::MainGetSpeedPTLevel() { return MainGetParameterLevelByCode(13); }
int32_t TKorvaneBindings::MainGetGoboRotLevel() { return MainGetParameterLevelByCode(14); }
int32_t TKorvaneBindings::MainGetPrismaRotLevel() { return MainGetParameterLevelByCode(15); }
// Code 16 is the last one accepted and becomes channel function 20; a 17 would read 0.
int32_t TKorvaneBindings::MainGetGoboSpeedLevel() { return MainGetParameterLevelByCode(16); }

// ---- Main window

void TKorvaneBindings::MainActivateScene(int32_t page, int32_t index) { FMain.ActivateScene(page, index); }
void TKorvaneBindings::MainGetActiveSceneIndex(int32_t &page, int32_t &index) {
  // Both outputs are set before the call, so a main window that writes nothing leaves -1 and -1
  // instead of whatever the caller had in them.
  page = index = -1;
  FMain.GetActiveSceneIndex(page, index);
}
int32_t TKorvaneBindings::MainGetCurrentPageIndex() { return FMain.GetCurrentPageIndex(); }
bool TKorvaneBindings::MainGetSceneExist(int32_t page, int32_t index) { return FMain.GetSceneExist(page, index); }
void TKorvaneBindings::MainNextPage() { FMain.NextPage(); }
void TKorvaneBindings::MainPriorPage() { FMain.PriorPage(); }
void TKorvaneBindings::MainSaveScene() { FMain.SaveScene(); }
void TKorvaneBindings::MainExtraFunctionActivate(int32_t i) { FMain.ExtraFunctionActivate(i); }
void TKorvaneBindings::MainExtraFunctionDeActivate(int32_t i) { FMain.ExtraFunctionDeActivate(i); }
void TKorvaneBindings::MainGetExtraFunctionStatus(int32_t i, bool &hasFunction, bool &isActive) {
  // The flags start as false, so a number for which the main window writes nothing reads as no
  // function and not active.
  hasFunction = isActive = false;
  FMain.GetExtraFunctionStatus(i, hasFunction, isActive);
}
void TKorvaneBindings::MainWindowToggleBlackOut() { FMain.ToggleBlackOut(); }
void TKorvaneBindings::MainWindowToggleFreeze() { FMain.ToggleFreeze(); }
bool TKorvaneBindings::MainWindowGetBlackout() {
  // The thread check stands before the first access to the desk, so a call from a wrong thread
  // stops in a debug build before it reads anything.
  checkUIThread();
  return FMain.GetBlackout();
}
bool TKorvaneBindings::MainWindowGetFreeze() { return FMain.GetFreeze(); }
bool TKorvaneBindings::MainWindowGetProgram() { return FMain.GetProgram(); }
void TKorvaneBindings::MainWIndowAudioOff() { FMain.AudioOff(); }
void TKorvaneBindings::MainWindowAudioOn() { FMain.AudioOn(); }
bool TKorvaneBindings::MainHasWizard() { return FMain.HasWizard(); }
int32_t TKorvaneBindings::MainGetBPM() { return FMain.GetBPM(); }
int32_t TKorvaneBindings::MainGetInputDMXLevel() { return FMain.GetInputDMXLevel(); }

int32_t TKorvaneBindings::MainGetFixtureCountForFeedback() { return FMain.GetFixtureCountForFeedback(); }
bool TKorvaneBindings::MainGetFixtureSelected(int32_t i) { return FMain.GetFixtureSelected(i); }
void TKorvaneBindings::MainToggleFixtureSelection(int32_t i) { FMain.ToggleFixtureSelection(i); }
void TKorvaneBindings::MainSelectUnselectAll() { FMain.SelectUnselectAll(); }
void TKorvaneBindings::MainSelectFixtureGroup(int32_t i) { FMain.SelectFixtureGroup(i); }
int32_t TKorvaneBindings::MainGetFixtureGroupCount() { return FMain.GetFixtureGroupCount(); }
void TKorvaneBindings::MainSelectNextFixtureGroup() { FMain.SelectNextFixtureGroup(); }
void TKorvaneBindings::MainSelectPriorFixtureGroup() { FMain.SelectPriorFixtureGroup(); }
void TKorvaneBindings::MainToggleParamDescription() { FMain.ToggleParamDescription(); }
// The main window receives 0 to 255 here: 64 arrives as 128 and 127 as 255.
void TKorvaneBindings::MainParamFader(int32_t i, int32_t v) { FMain.ParamFader(i, KorvaneDoubled(v)); }
// The step is not doubled, so a step of 1 reaches the main window as 1, while one unit of the
// absolute fader moves the value by 2 or, at the top, 3.
void TKorvaneBindings::MainParamFader_UD(int32_t i, int32_t step) { FMain.ParamFader_UD(i, step); }
// The level comes back as the main window holds it; the doubling done in MainParamFader is not
// undone.
int32_t TKorvaneBindings::MainGetParamFader(int32_t i) { return FMain.GetParamFader(i); }
// XF01..XF16 read the channel functions 5..20 in that order.
int32_t TKorvaneBindings::MainGetParameterLevelByCode(int32_t nn) {
  // Codes outside 1 to 16 give 0 without a call. The offset of 4 leads from code 1 to function 5.
  return nn >= 1 && nn <= 16 ? FMain.GetParameterFaderLevel(nn + 4) : 0;
}
// The sequence number goes through without the range test and offset that apply to codes.
int32_t TKorvaneBindings::MainGetFaderLevelSequence(int32_t seq) { return FMain.GetParameterFaderLevelSequence(seq); }
bool TKorvaneBindings::MainGetChannelCatButtonSelected(int32_t category) {
  return FMain.GetChannelCatButtonSelected(category);
}

void TKorvaneBindings::MainPADChangeTo(int32_t i) { FMain.PADChangeTo(i); }
int32_t TKorvaneBindings::MainPADGetActive() { return FMain.PADGetActive(); }
void TKorvaneBindings::MainPADNext() { FMain.PADNext(); }
void TKorvaneBindings::MainPADPrior() { FMain.PADPrior(); }
void TKorvaneBindings::MainPADClearPoints() { FMain.PADClearPoints(); }
void TKorvaneBindings::MainPADAddPoint() { FMain.PADAddPoint(); }
void TKorvaneBindings::MainPADExecutingToggle() { FMain.PADExecutingToggle(); }
bool TKorvaneBindings::MainPADIsPADExecuting() { return FMain.PADIsPADExecuting(); }
void TKorvaneBindings::MainPADPathToggle() { FMain.PADPathToggle(); }
bool TKorvaneBindings::MainPADIsPADPath() { return FMain.PADIsPADPath(); }
// Asks the same state as MainPADIsPADPath, so MainPADPathToggle changes both answers together.
bool TKorvaneBindings::MainPADGetCalculateTrajectory() { return FMain.PADIsPADPath(); }
// The pad setters keep the MIDI scale and only clamp, so a value such as 140 arrives as 127 and is
// not doubled like a parameter fader.
void TKorvaneBindings::MainPADSetAmplitude(int32_t v) { FMain.PADSetAmplitude(midiValue(v)); }
void TKorvaneBindings::MainPADSetBasePoint(int32_t v) { FMain.PADSetBasePoint(midiValue(v)); }
void TKorvaneBindings::MainPADSetBuffer(int32_t v) { FMain.PADSetBuffer(midiValue(v)); }
void TKorvaneBindings::MainPADSetInterval(int32_t v) { FMain.PADSetInterval(midiValue(v)); }
void TKorvaneBindings::MainPADSetPrecision(int32_t v) { FMain.PADSetPrecision(midiValue(v)); }
void TKorvaneBindings::MainPADSetX(int32_t v) { FMain.PADSetX(midiValue(v)); }
void TKorvaneBindings::MainPADSetXFine(int32_t v) { FMain.PADSetXFine(midiValue(v)); }
// The vertical axis is mirrored and the horizontal one is not: a fader at 0 sends 127 and one at
// 100 sends 27. The fine value is mirrored as well, so that coarse and fine move in the same
// direction.
void TKorvaneBindings::MainPADSetY(int32_t v) { FMain.PADSetY(KorvaneReversed(v)); }
void TKorvaneBindings::MainPADSetYFine(int32_t v) { FMain.PADSetYFine(KorvaneReversed(v)); }
int32_t TKorvaneBindings::MainPADGetBuffer() { return FMain.PADGetBuffer(); }
int32_t TKorvaneBindings::MainPADGetInterval() { return FMain.PADGetInterval(); }
int32_t TKorvaneBindings::MainPADGetPrecision() { return FMain.PADGetPrecision(); }
bool TKorvaneBindings::MainPADGetPointsChange() { return FMain.PADGetPointsChange(); }
// The first flag selects the vertical axis and the second the fine part. The position is returned
// as the main window gives it.
int32_t TKorvaneBindings::MainPADGetHorizontalPointPosition() { return FMain.PADGetPointPosition(false, false); }
int32_t TKorvaneBindings::MainPADGetHorizontalFinePointPosition() { return FMain.PADGetPointPosition(false, true); }
int32_t TKorvaneBindings::MainPADGetVerticalPointPosition() { return FMain.PADGetPointPosition(true, false); }
int32_t TKorvaneBindings::MainPADGetVerticalFinePointPosition() { return FMain.PADGetPointPosition(true, true); }

// The controller surface of the main window.
void TKorvaneBindings::ExternalControllerSelectParameter(int32_t category, int32_t limit) { FMain.ExternalControllerSelectParameter(category, limit); }
// The controller calls are plain forwards. Limits, positions, indexes and deltas reach the main
// window unchecked, and results come back unchanged, so their valid ranges are set there and not
// in this class.
int32_t TKorvaneBindings::ExternalControllerSelectNextParameter(int32_t limit) { return FMain.ExternalControllerSelectNextParameter(limit); }
int32_t TKorvaneBindings::ExternalControllerSelectPriorParameter(int32_t limit) { return FMain.ExternalControllerSelectPriorParameter(limit); }
void TKorvaneBindings::ExternalControllerGotoNextParameterPage(int32_t limit) { FMain.ExternalControllerGotoNextParameterPage(limit); }
bool TKorvaneBindings::ExternalControllerHasNextParameterPage() { return FMain.ExternalControllerHasNextParameterPage(); }
void TKorvaneBindings::ExternalControllerGotoNextParameterWizardPage(int32_t limit) { FMain.ExternalControllerGotoNextParameterWizardPage(limit); }
bool TKorvaneBindings::ExternalControllerHasNextParameterWizardPage() { return FMain.ExternalControllerHasNextParameterWizardPage(); }
void TKorvaneBindings::ExternalControllerChangeParameterValue(int32_t position, int32_t delta) { FMain.ExternalControllerChangeParameterValue(position, delta); }
int32_t TKorvaneBindings::ExternalControllerGetParameterColor(int32_t position) { return FMain.ExternalControllerGetParameterColor(position); }
void TKorvaneBindings::ExternalControllerChangeParameterWizardValue(int32_t index, int32_t delta) { FMain.ExternalControllerChangeParameterWizardValue(index, delta); }
int32_t TKorvaneBindings::ExternalControllerGetParameterWizardColor(int32_t index) { return FMain.ExternalControllerGetParameterWizardColor(index); }
void TKorvaneBindings::ExternalControllerWizardOff(int32_t index) { FMain.ExternalControllerWizardOff(index); }
void TKorvaneBindings::ExternalControllerEditWizard(int32_t index) { FMain.ExternalControllerEditWizard(index); }
void TKorvaneBindings::ExternalControllerApplyWizardConstructor() { FMain.ExternalControllerApplyWizardConstructor(); }
void TKorvaneBindings::ExternalControllerCancelWizardConstructor() { FMain.ExternalControllerCancelWizardConstructor(); }
bool TKorvaneBindings::ExternalControllerHasMacros() { return FMain.ExternalControllerHasMacros(); }
void TKorvaneBindings::ExternalControllerShowMacros() { FMain.ExternalControllerShowMacros(); }
void TKorvaneBindings::ChooseMacroClick(const QString &name) { FMain.ChooseMacroClick(name); }
void TKorvaneBindings::ExternalControllerWPT() { FMain.ExternalControllerWPT(); }
void TKorvaneBindings::ExternalControllerWPTMark() { FMain.ExternalControllerWPTMark(); }
void TKorvaneBindings::ExternalControllerUpdateDeviceSelection(int32_t category, int32_t limit, bool ignoreTestSelection) { FMain.ExternalControllerUpdateDeviceSelection(category, limit, ignoreTestSelection); }
void TKorvaneBindings::ToggleShift() { FMain.ToggleShift(); }
void TKorvaneBindings::ExternalControllerGetFButton(int32_t index, int32_t &colour, bool &selected) {
  FMain.ExternalControllerGetFButton(index, colour, selected);
}

// ---- Masters

int32_t TKorvaneBindings::MasterGetDimmer() { return FMain.GetMasterDimmer(); }
// The master getters return the main window's own values, not the 0 to 127 scale that the setters
// take.
int32_t TKorvaneBindings::MasterGetStrobe() { return FMain.GetMasterStrobe(); }
int32_t TKorvaneBindings::MasterGetWizardPTSpeed() { return FMain.GetMasterWizardPTSpeed(); }
int32_t TKorvaneBindings::MasterGetWizardPTZoom() { return FMain.GetMasterWizardPTZoom(); }
// Sends 0 to 100: 64 gives 50 and only 127 gives the full 100.
void TKorvaneBindings::MasterSetDimmer(int32_t v) { FMain.SetMasterDimmer(KorvaneScaled(v, 100)); }
// Sends 0 to 246: 64 gives 15744 / 127 = 123 after rounding down, and 127 gives 246.
void TKorvaneBindings::MasterSetPTSpeed(int32_t v) { FMain.SetMasterPTSpeed(KorvaneScaled(v, 246)); }
// Thirteen steps from 0 to 12 share the fader travel, so neighbouring values often give the same
// result: 10 gives 120 / 127 = 0, 11 gives 132 / 127 = 1 and 64 gives 6.
void TKorvaneBindings::MasterSetStrobe(int32_t v) { FMain.SetMasterStrobe(KorvaneScaled(v, 12)); }
// Steps are not scaled like the absolute values; they count in whatever unit the main window uses.
void TKorvaneBindings::MasterSetDimmer_UD(int32_t step) { FMain.SetMasterDimmer_UD(step); }
void TKorvaneBindings::MasterSetPTSpeed_UD(int32_t step) { FMain.SetMasterPTSpeed_UD(step); }
void TKorvaneBindings::MasterSetStrobe_UD(int32_t step) { FMain.SetMasterStrobe_UD(step); }

// ---- PIXMIX

void TKorvaneBindings::PixMixActivatePreset(int32_t id) {
  // Ids outside the present presets are dropped without a report. With a count of 0 the test fails
  // for each id, so the panel is not called.
  if (id >= 0 && id < FLED.PresetCount())
    FLED.ActivatePreset(id);
}
int32_t TKorvaneBindings::PixMixPresetCount() { return FLED.PresetCount(); }
void TKorvaneBindings::PixMixOff() { FLED.Off(); }
// The three colours use the full byte, 0 to 255, with 64 sent as 128.
void TKorvaneBindings::PixMixRedLevel(int32_t v) { FLED.Set(kpxRed, KorvaneDoubled(v)); }
void TKorvaneBindings::PixMixGreenLevel(int32_t v) { FLED.Set(kpxGreen, KorvaneDoubled(v)); }
void TKorvaneBindings::PixMixBlueLevel(int32_t v) { FLED.Set(kpxBlue, KorvaneDoubled(v)); }
// Master and strobe are mirrored and stay within 0 to 127, so a fader at 0 sends 127. They must
// not be doubled like the colours.
void TKorvaneBindings::PixMixMasterLevel(int32_t v) { FLED.Set(kpxMaster, KorvaneReversed(v)); }
void TKorvaneBindings::PixMixStrobeLevel(int32_t v) { FLED.Set(kpxStrobe, KorvaneReversed(v)); }
// The two speeds are mirrored too, but go through methods of their own and not through Set with a
// constant.
void TKorvaneBindings::PixMixSpeedLeft(int32_t v) { FLED.SpeedLeft(KorvaneReversed(v)); }
void TKorvaneBindings::PixMixSpeedRight(int32_t v) { FLED.SpeedRight(KorvaneReversed(v)); }
// The panel centres the doubled value itself (it subtracts 127).
void TKorvaneBindings::PixMixMixerMaster(int32_t v) { FLED.Set(kpxMixerMaster, KorvaneDoubled(v)); }
void TKorvaneBindings::PixMixMixerMasterZero() { FLED.MixerMasterZero(); }
void TKorvaneBindings::PixMixToggleColorMode() { FLED.ToggleColorMode(); }
bool TKorvaneBindings::PixMixGetColorMode() { return FLED.GetColorMode(); }
void TKorvaneBindings::PixMixToggleRChannel() { FLED.ToggleChannel(kpcR); }
void TKorvaneBindings::PixMixToggleGChannel() { FLED.ToggleChannel(kpcG); }
void TKorvaneBindings::PixMixToggleBChannel() { FLED.ToggleChannel(kpcB); }
void TKorvaneBindings::PixMixToggleWChannel() { FLED.ToggleChannel(kpcW); }
bool TKorvaneBindings::PixMixGetRChannel() { return FLED.GetChannel(kpcR); }
bool TKorvaneBindings::PixMixGetGChannel() { return FLED.GetChannel(kpcG); }
bool TKorvaneBindings::PixMixGetBChannel() { return FLED.GetChannel(kpcB); }
bool TKorvaneBindings::PixMixGetWChannel() { return FLED.GetChannel(kpcW); }
void TKorvaneBindings::PixMixDimmer100() { FLED.Dimmer100(); }
int32_t TKorvaneBindings::PixMixGetRedLevel() { return FLED.Get(kpxRed); }
int32_t TKorvaneBindings::PixMixGetGreenLevel() { return FLED.Get(kpxGreen); }
int32_t TKorvaneBindings::PixMixGetBlueLevel() { return FLED.Get(kpxBlue); }
int32_t TKorvaneBindings::PixMixGetMasterLevel() { return FLED.Get(kpxMaster); }
int32_t TKorvaneBindings::PixMixGetStrobeLevel() { return FLED.Get(kpxStrobe); }
// Adds back the 127 that the panel subtracts: a fader at 64 is sent as 128, held as 1 and read
// here as 128. A centred mixer, held as 0, reads 127, and the mask keeps the result within a byte.
int32_t TKorvaneBindings::PixMixGetMixerMaster() { return (FLED.Get(kpxMixerMaster) + 127) & 0xFF; }
int32_t TKorvaneBindings::PixMixGetMixerLeft() { return (FLED.Get(kpxMixerLeft) + 127) & 0xFF; }
int32_t TKorvaneBindings::PixMixGetMixerRight() { return (FLED.Get(kpxMixerRight) + 127) & 0xFF; }
// The step goes out unchanged; the centring offset concerns absolute values only, since a
// difference is the same on both scales.
void TKorvaneBindings::PixMixMixerMaster_UD(int32_t step) { FLED.Set_UD(kpxMixerMaster, step); }
void TKorvaneBindings::PixMixRedLevel_UD(int32_t step) { FLED.Set_UD(kpxRed, step); }
void TKorvaneBindings::PixMixGreenLevel_UD(int32_t step) { FLED.Set_UD(kpxGreen, step); }
void TKorvaneBindings::PixMixBlueLevel_UD(int32_t step) { FLED.Set_UD(kpxBlue, step); }
void TKorvaneBindings::PixMixStrobeLevel_UD(int32_t step) { FLED.Set_UD(kpxStrobe, step); }
void TKorvaneBindings::PixMixMasterLevel_UD(int32_t step) { FLED.Set_UD(kpxMaster, step); }
bool TKorvaneBindings::PixMixVisible() { return FLED.Visible(); }

// ---- Playback window

void TKorvaneBindings::PlaybackLevel(int32_t id, int32_t v) {
  // Only faders 0 to 15 are accepted and other ids are ignored. The value is inverted on the byte
  // scale, so 0 sends 255 and 127 sends 0.
  if (id >= 0 && id <= 15)
    FPlayback.Level(id, KorvaneDoubledInverted(v));
}
void TKorvaneBindings::PlaybackLevel_UD(int32_t id, int32_t step) {
  // The same id range as for absolute levels applies; the step itself is neither inverted nor
  // limited.
  if (id >= 0 && id <= 15)
    FPlayback.Level_UD(id, step);
}
// Faders 0..15 and the master from 17 up; 16 names no fader and reads 0.
int32_t TKorvaneBindings::PlaybackGetLevel(int32_t id) {
  // The range is wider than in PlaybackLevel, because the master can be read here while it is
  // written through PlaybackMasterLevel. Ids above 17 are passed on too.
  if (id < 0 || id == 16)
    return 0;
  // The clamp guarantees a byte to the caller whatever the playback window reports: -3 gives 0 and
  // 300 gives 255.
  return std::clamp(FPlayback.GetLevel(id), 0, 255);
}
// The master is mirrored but not doubled, so it covers 0 to 127 where the single faders cover 0 to
// 255.
void TKorvaneBindings::PlaybackMasterLevel(int32_t v) { FPlayback.Master(KorvaneReversed(v)); }
void TKorvaneBindings::PlaybackNextPage() { FPlayback.NextPage(); }
void TKorvaneBindings::PlaybackPriorPage() { FPlayback.PriorPage(); }
void TKorvaneBindings::PlaybackReleaseAll() { FPlayback.ReleaseAll(); }
void TKorvaneBindings::PlaybackSoloActivate(int32_t id) {
  if (id >= 0 && id <= 15)
    FPlayback.ActivateSolo(id);
}
// The id is ignored because DeactivateSolo takes none: a call with any number has the same effect,
// including ids that PlaybackSoloActivate refuses.
void TKorvaneBindings::PlaybackSoloDeactivate(int32_t) { FPlayback.DeactivateSolo(); }
bool TKorvaneBindings::PlaybackVisible() {
  checkUIThread();
  // The answer is fixed and does not depend on the playback neighbour; it is also true when the
  // default object is in use.
  return true;
}

// ---- Cues window

void TKorvaneBindings::CuesExtraFunctionActivate(int32_t i) { FCues.Activate(FCues.SelectedPage(), i); }
// The page is looked up at each call, so i means the slot on the page selected at that moment and
// not on the page where a button was first pressed.
void TKorvaneBindings::CuesExtraFunctionDeActivate(int32_t i) { FCues.DeActivateWithTest(FCues.SelectedPage(), i); }
int32_t TKorvaneBindings::CuesGetExtraFunctionCount() { return FCues.SlotsPerPage(); }
void TKorvaneBindings::CuesGetExtraFunctionStatus(int32_t i, bool &hasFunction, bool &isActive) {
  // As with the main window's functions, the flags are cleared first so that an unanswered query
  // reads as an empty, inactive slot.
  hasFunction = isActive = false;
  FCues.Status(FCues.SelectedPage(), i, hasFunction, isActive);
}
uint8_t TKorvaneBindings::CuesGetExtraFunctionMIDIFeedbackColor(int32_t i, int32_t midiId) {
  // Only the MIDI ids 0 and 1 exist here; another id gives colour 0 without asking the cues
  // window. These ids count from 0, while the learn menu numbers its devices from 1.
  if (midiId < 0 || midiId > 1)
    return 0;
  return FCues.MIDIFeedbackColor(FCues.SelectedPage(), i, midiId);
}
bool TKorvaneBindings::CuesGetExtraFunctionMIDIFeedbackColorRGB(int32_t i, int32_t midiId, uint8_t &r, uint8_t &g,
                                                                uint8_t &b, bool &isActive) {
  // On false for a bad id the colour and isActive outputs are left as they were, so the caller
  // must test the result before using them.
  if (midiId < 0 || midiId > 1)
    return false;
  return FCues.MIDIFeedbackColorRGB(FCues.SelectedPage(), i, midiId, r, g, b, isActive);
}
void TKorvaneBindings::CuesGetPageActive(int32_t page, bool &isActive) { isActive = FCues.IsActivePage(page); }
void TKorvaneBindings::CuesReleaseAll() { FCues.ReleaseAll(); }
// Releases the page selected at the time of the call, in contrast to CuesReleaseAll, which names
// no page.
void TKorvaneBindings::CuesReleasePage() { FCues.ReleasePage(FCues.SelectedPage()); }
void TKorvaneBindings::CuesNext() { FCues.NextPage(); }
void TKorvaneBindings::CuesPrior() { FCues.PriorPage(); }
bool TKorvaneBindings::CuesVisible() {
  checkUIThread();
  return true;
}

// ---- Wizard position editor

IKorvaneWizPTPosForm *TKorvaneBindings::ptPos(QObject *form) { return dynamic_cast<IKorvaneWizPTPosForm *>(form); }

// ptPos casts across from QObject to the editor interface and yields null for a null form or one
// that does not implement it. The methods below test that result, so callers may pass whichever
// form is at hand.
bool TKorvaneBindings::WizPTPosHasForm(QObject *form) { return ptPos(form) != nullptr; }
int32_t TKorvaneBindings::WizPTPosGetFixCount(QObject *form) {
  auto *f = ptPos(form);
  return f ? f->GetFixCount() : 0;
}
int32_t TKorvaneBindings::WizPTPosGetSelectedFixture(QObject *form) {
  auto *f = ptPos(form);
  // Without an editor the index is -1 and not 0, so that it differs from a first index of 0; the
  // fixture count above can use 0.
  return f ? f->GetSelectedFixture() : -1;
}
void TKorvaneBindings::WizPTPosSelectFix(QObject *form, int32_t index) {
  // Without an editor the command is dropped silently. A caller that must know asks
  // WizPTPosHasForm first.
  if (auto *f = ptPos(form))
    f->SelectFix(index);
}
void TKorvaneBindings::WizPTPosNextPos(QObject *form) {
  if (auto *f = ptPos(form))
    f->NextPos();
}
void TKorvaneBindings::WizPTPosPriorPos(QObject *form) {
  if (auto *f = ptPos(form))
    f->PriorPos();
}
void TKorvaneBindings::WizPTPosNextWizGroup(QObject *form) {
  if (auto *f = ptPos(form))
    f->NextWizGroup();
}
void TKorvaneBindings::WizPTPosPriorWizGroup(QObject *form) {
  if (auto *f = ptPos(form))
    f->PriorWizGroup();
}
bool TKorvaneBindings::WizPTPosGetHighlight(QObject *form) {
  auto *f = ptPos(form);
  // The null test must stay on the left: the && then skips the call when there is no editor, and
  // the answer is false.
  return f && f->GetHighlight();
}
void TKorvaneBindings::WizPTPosToggleHighlight(QObject *form) {
  if (auto *f = ptPos(form))
    f->ToggleHighlight();
}
bool TKorvaneBindings::WizPTPosGetMoveAll(QObject *form) {
  auto *f = ptPos(form);
  return f && f->GetMoveAll();
}
void TKorvaneBindings::WizPTPosToggleMoveAll(QObject *form) {
  // The interface offers a setter for this flag, so the toggle is made by reading it and writing
  // the opposite; highlight has a toggle of its own.
  if (auto *f = ptPos(form))
    f->SetMoveAll(!f->GetMoveAll());
}
void TKorvaneBindings::WizPTPosSetX(QObject *form, int32_t v) {
  // The first flag of SetValue selects the vertical axis, the second the fine part. Horizontal
  // values are doubled, so 64 arrives as 128.
  if (auto *f = ptPos(form))
    f->SetValue(false, false, KorvaneDoubled(v));
}
void TKorvaneBindings::WizPTPosSetXFine(QObject *form, int32_t v) {
  if (auto *f = ptPos(form))
    f->SetValue(false, true, KorvaneDoubled(v));
}
void TKorvaneBindings::WizPTPosSetY(QObject *form, int32_t v) {
  // Vertical values are inverted on the byte scale: 0 arrives as 255, 64 as 127 and 127 as 0. The
  // fine setter below does the same, which keeps both parts moving in one direction.
  if (auto *f = ptPos(form))
    f->SetValue(true, false, KorvaneDoubledInverted(v));
}
void TKorvaneBindings::WizPTPosSetYFine(QObject *form, int32_t v) {
  if (auto *f = ptPos(form))
    f->SetValue(true, true, KorvaneDoubledInverted(v));
}

// ---- Status lines

void TKorvaneBindings::MainGetPageSceneInfo(int32_t page, QStringList &list) {
  // The status queries check the thread before they touch a neighbour. The list is handed on as it
  // is and not cleared here, so whether old lines remain depends on the neighbour that fills it.
  checkUIThread();
  FMain.GetPageSceneInfo(page, list);
}
void TKorvaneBindings::MainGetActivePage(QStringList &list) {
  checkUIThread();
  FMain.GetActivePage(list);
}
void TKorvaneBindings::MainGetEfStatus(QStringList &list) {
  checkUIThread();
  FMain.GetEfStatus(list);
}
void TKorvaneBindings::PlaybackGetPageLevels(int32_t page, QStringList &list) {
  checkUIThread();
  // The page number is passed on without a range test, unlike the fader ids above.
  FPlayback.GetPageLevels(page, list);
}
void TKorvaneBindings::CuesGetPageNames(QStringList &list) {
  checkUIThread();
  FCues.GetPageNames(list);
}
void TKorvaneBindings::CuesGetPageStatus(int32_t page, QStringList &list) {
  checkUIThread();
  FCues.GetPageStatus(page, list);
}
void TKorvaneBindings::TimelineGetNames(QStringList &list) {
  checkUIThread();
  // Timelines have no neighbour of their own; names, status and visibility come from the main
  // window.
  FMain.TimelineGetNames(list);
}
void TKorvaneBindings::TimelineGetStatus(QStringList &list) {
  checkUIThread();
  FMain.TimelineGetStatus(list);
}
bool TKorvaneBindings::TimelinesVisible() {
  checkUIThread();
  // This visibility is a real query, whereas PlaybackVisible and CuesVisible answer true in each
  // case.
  return FMain.TimelinesVisible();
}
