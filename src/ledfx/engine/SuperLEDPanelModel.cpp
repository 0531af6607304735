#include "ledfx/engine/SuperLEDPanelModel.h"

#include "ledfx/engine/SuperFastEffectController.h"
#include "platform/Rtl.h"

#include <algorithm>

namespace {
constexpr int32_t CROSSFADER_MIN = -127;
constexpr int32_t CROSSFADER_MAX = 127;
constexpr int32_t CROSSFADE_MAX_MS = 10000;
} // namespace

TSuperLEDPanelModel::TSuperLEDPanelModel(TSuperFastEffectController &controller) : FController(controller) {
  // Playback switched on or off (also by a scene in the tick): the panel's button follows.
  FController.SetOnExecutePresetListChange([this](TSuperFastEffectController &) { Changed(); });
}

TSuperLEDPanelModel::~TSuperLEDPanelModel() { FController.SetOnExecutePresetListChange(nullptr); }

void TSuperLEDPanelModel::Render(bool blackOut, bool audioLevelOn) {
  FRendering.store(true, std::memory_order_release);
  if (FCrossfaderAuto.load(std::memory_order_relaxed)) {
    double counter = FCrossfaderDurationCounter.load(std::memory_order_relaxed) +
                     FCrossfaderDuration.load(std::memory_order_relaxed);
    const int64_t step = Trunc(counter);
    counter -= static_cast<double>(step);
    FCrossfaderDurationCounter.store(counter, std::memory_order_relaxed);
    TSuperFastMixer &master = FController.Mixer();
    const int64_t moved = master.CrossfaderPosition() + FCrossfaderDirection.load(std::memory_order_relaxed) * step;
    const auto position = static_cast<int32_t>(std::clamp<int64_t>(moved, CROSSFADER_MIN, CROSSFADER_MAX));
    master.SetCrossfaderPosition(position);
    // The operator may have taken the fader meanwhile: that stop wins.
    if (position == CROSSFADER_MIN || position == CROSSFADER_MAX)
      FCrossfaderAuto.store(false, std::memory_order_relaxed);
  }
  bool changeNow = false;
  FController.VerifyPresetList(changeNow, FPresetSlots[size_t(FTickSlot)]);
  if (changeNow)
    FTickSlot = FMiddleSlot.exchange(FTickSlot | NEW_NAME, std::memory_order_acq_rel) & SLOT_MASK;
  FController.Render(blackOut, audioLevelOn);
  FRendering.store(false, std::memory_order_release);
}

void TSuperLEDPanelModel::SetCrossfadeDuration(int32_t ms) {
  ms = std::clamp(ms, 0, CROSSFADE_MAX_MS);
  FCrossfadeMs.store(ms, std::memory_order_relaxed);
  FCrossfaderDurationCounter.store(0, std::memory_order_relaxed);
  FCrossfaderDuration.store(ms == 0 ? 1000.0 : 10200.0 / ms, std::memory_order_relaxed);
  Changed();
}

bool TSuperLEDPanelModel::StartAutoCrossfade() {
  const bool left = MasterCrossfader() > 0;
  FCrossfaderDirection.store(left ? -1 : 1, std::memory_order_relaxed);
  FCrossfaderAuto.store(true, std::memory_order_relaxed);
  return left;
}

int32_t TSuperLEDPanelModel::MasterCrossfader() const {
  return FController.Mixer().CrossfaderPosition();
}

bool TSuperLEDPanelModel::Load(const QString &name, bool leftMixer, bool autoMixer) {
  if (autoMixer)
    leftMixer = StartAutoCrossfade();
  if (!name.isEmpty())
    FController.LoadPreset(name, leftMixer);
  return leftMixer;
}

void TSuperLEDPanelModel::LoadPresetByNameInTick(const QString &name) {
  if (!FController.LEDPresetsNames().contains(name, Qt::CaseInsensitive))
    return;
  FController.LoadPresetInTick(name, StartAutoCrossfade());
  Changed();
}

void TSuperLEDPanelModel::LoadNextPresetInTick(bool leftMixer) {
  const QStringList &names = FController.LEDPresetsNames();
  int32_t index = FNextPresetIndex.load(std::memory_order_relaxed);
  if (index >= names.size())
    index = 0;
  if (!names.isEmpty()) {
    FController.LoadPresetInTick(names[index], leftMixer);
    Changed();
  }
  FNextPresetIndex.store(index + 1, std::memory_order_relaxed);
}

bool TSuperLEDPanelModel::TakePendingPreset(QString &name) {
  if (Rendering() || !HasPendingPreset())
    return false;
  FTakeSlot = FMiddleSlot.exchange(FTakeSlot, std::memory_order_acq_rel) & SLOT_MASK;
  QString &slot = FPresetSlots[size_t(FTakeSlot)];
  name = slot;
  // The name's memory is released here, not by a later tick.
  slot.clear();
  return true;
}

void TSuperLEDPanelModel::ResetAll() {
  FCrossfaderAuto.store(false, std::memory_order_relaxed);
  FController.Paused([this] {
    for (TSuperFastMixer *m : {&FController.MixerL(), &FController.MixerR(), &FController.Mixer()})
      m->SetCrossfaderPosition(0);
    FController.MixerL().SetMixerSpeed(0);
    FController.MixerR().SetMixerSpeed(0);
  });
  FController.ClearPresets();
  FController.Paused([this] { FController.ResetAll(); });
  FMiddleSlot.fetch_and(SLOT_MASK, std::memory_order_acq_rel);
  ResetPresetCounter();
  SetCrossfadeDuration(500);
}

void TSuperLEDPanelModel::applyCrossfade(const QString &text, bool presetList) {
  bool found = false;
  const int32_t ms = SceneCrossfadeDuration(text, presetList, found);
  if (found)
    SetCrossfadeDuration(ms);
}

void TSuperLEDPanelModel::SetConfigFromScene(const QString &text) {
  if (!SceneSync.load())
    return;
  applyCrossfade(text, false);
  FController.SetConfigFromScene(text);
  Changed();
}

void TSuperLEDPanelModel::SetConfigFromSceneLeftRight(const QString &text) {
  if (!SceneSync.load())
    return;
  // Into the deck the master hides, whichever deck the text was saved from.
  FController.SetConfigForSceneLeftRight(text, StartAutoCrossfade());
  Changed();
}

void TSuperLEDPanelModel::SetConfigFromScenePresetList(const QString &text) {
  if (!SceneSync.load())
    return;
  applyCrossfade(text, true);
  StartScenePresetList(FController, text);
  Changed();
}

QString TSuperLEDPanelModel::GetConfigForSceneMode(int32_t mode) const {
  return SceneLEDConfigText(FController, mode, GetCrossfadeDuration());
}

int32_t TSuperLEDPanelModel::GetSuggestionForSceneSave() const { return SceneLEDSuggestion(FController); }

void TSuperLEDPanelModel::SetPresetNamesSnapshot(const QStringList &names) {
  std::lock_guard lock(FNamesLock);
  FPresetNamesSnapshot = names;
}

QStringList TSuperLEDPanelModel::PresetNamesSnapshot() const {
  std::lock_guard lock(FNamesLock);
  return FPresetNamesSnapshot;
}
