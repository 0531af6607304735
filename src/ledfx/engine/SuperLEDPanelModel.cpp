#include "ledfx/engine/SuperLEDPanelModel.h"

#include "ledfx/engine/LedDeckChange.h"
#include "ledfx/engine/LedEffectBatch.h"
#include "ledfx/engine/SuperFastEffectController.h"
#include "platform/Rtl.h"

#include <algorithm>

namespace {
constexpr int32_t CROSSFADER_MIN = -127;
constexpr int32_t CROSSFADER_MAX = 127;
constexpr int32_t CROSSFADE_MAX_MS = 10000;
// Deck changes waiting for their turn at most (a remote that loads presets faster than they are
// made drops the oldest of them), and how often one is noted again for a canvas resized meanwhile.
constexpr size_t DECK_CHANGES_WAITING_MAX = 16;
constexpr int DECK_CHANGE_STALE_MAX = 3;
} // namespace

TSuperLEDPanelModel::TSuperLEDPanelModel(TSuperFastEffectController &controller)
    : FController(controller), FSelf(std::make_shared<TSuperLEDPanelModel *>(this)) {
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
  startCrossfadeTowards(left);
  return left;
}

void TSuperLEDPanelModel::startCrossfadeTowards(bool left) {
  FCrossfaderDirection.store(left ? -1 : 1, std::memory_order_relaxed);
  FCrossfaderAuto.store(true, std::memory_order_relaxed);
}

int32_t TSuperLEDPanelModel::MasterCrossfader() const {
  return FController.Mixer().CrossfaderPosition();
}

bool TSuperLEDPanelModel::Load(const QString &name, bool leftMixer, bool autoMixer, int32_t masterAfter) {
  // With the automatic crossfade the preset goes into the deck the master hides now.
  if (autoMixer)
    leftMixer = MasterCrossfader() > 0;
  const auto then = [this, autoMixer, leftMixer, masterAfter] {
    if (autoMixer)
      startCrossfadeTowards(leftMixer);
    if (masterAfter != NO_MASTER_MOVE) {
      StopAutoCrossfade();
      FController.Mixer().SetCrossfaderPosition(std::clamp(masterAfter, CROSSFADER_MIN, CROSSFADER_MAX));
    }
  };
  if (!deskRuns()) {
    then();
    if (!name.isEmpty())
      FController.LoadPreset(name, leftMixer);
    return leftMixer;
  }
  TDeckRequest load;
  if (!name.isEmpty())
    load.Note = [this, name, leftMixer](TLedDeckChange &change) { FController.NotePreset(name, leftMixer, change); };
  // The crossfade towards the deck starts, and the master moves, once the preset's effects are in.
  load.Then = [this, then](const TLedDeckChange &) {
    then();
    Changed();
  };
  request(std::move(load));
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
  // What the last show asked of the decks is not taken into this one.
  FDeckRequests.clear();
  FCrossfaderAuto.store(false, std::memory_order_relaxed);
  FController.Paused([this] {
    for (TSuperFastMixer *m : {&FController.MixerL(), &FController.MixerR(), &FController.Mixer()})
      m->SetCrossfaderPosition(0);
    FController.MixerL().SetMixerSpeed(0);
    FController.MixerR().SetMixerSpeed(0);
  });
  FController.ClearPresets();
  // It pauses the output itself, with the decks' render held back first.
  FController.ResetAll();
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

void TSuperLEDPanelModel::SetConfigFromScene(const QString &text) { requestScene(0, text, -1); }

void TSuperLEDPanelModel::SetConfigFromSceneLeftRight(const QString &text) { requestScene(1, text, -1); }

void TSuperLEDPanelModel::SetConfigFromScenePresetList(const QString &text) { requestScene(3, text, -1); }

void TSuperLEDPanelModel::ApplyScene(int32_t mode, const QString &text, int32_t crossfadeMs) {
  if (mode >= 0 && mode <= 3 && SceneSync.load()) {
    requestScene(mode, text, crossfadeMs);
    return;
  }
  if (crossfadeMs >= 0)
    SetCrossfadeDuration(crossfadeMs);
}

void TSuperLEDPanelModel::requestScene(int32_t mode, const QString &text, int32_t crossfadeMs) {
  if (!SceneSync.load())
    return;
  const auto fadeIn = [this, crossfadeMs] {
    if (crossfadeMs >= 0)
      SetCrossfadeDuration(crossfadeMs);
  };
  if (!deskRuns()) {
    // An engine without a desk: the change at once.
    switch (mode) {
    case 0:
      applyCrossfade(text, false);
      FController.SetConfigFromScene(text);
      break;
    case 1:
    case 2:
      // Into the deck the master hides, whichever deck the text was saved from.
      FController.SetConfigForSceneLeftRight(text, StartAutoCrossfade());
      break;
    default:
      applyCrossfade(text, true);
      StartScenePresetList(FController, text);
      break;
    }
    fadeIn();
    Changed();
    return;
  }
  TDeckRequest scene;
  switch (mode) {
  case 0:
    scene.Whole = true;
    scene.Note = [this, text](TLedDeckChange &change) { FController.NoteConfigFromScene(text, change); };
    scene.Then = [this, text, fadeIn](const TLedDeckChange &) {
      applyCrossfade(text, false);
      fadeIn();
      Changed();
    };
    break;
  case 1:
  case 2:
    scene.Note = [this, text](TLedDeckChange &change) {
      // Into the deck the master hides when its turn comes, whichever deck the text was saved from.
      change.LeftDeck = MasterCrossfader() > 0;
      FController.NoteConfigForSceneLeftRight(text, change.LeftDeck, change);
    };
    scene.Then = [this, fadeIn](const TLedDeckChange &change) {
      startCrossfadeTowards(change.LeftDeck);
      fadeIn();
      Changed();
    };
    break;
  default:
    // No effect is made, but the playback the render checks starts inside the same hand-over.
    scene.Then = [this, text, fadeIn](const TLedDeckChange &) {
      applyCrossfade(text, true);
      StartScenePresetList(FController, text);
      fadeIn();
      Changed();
    };
    break;
  }
  request(std::move(scene));
}

// ---------------------------------------------------------------------------------------------
// Deck changes

void TSuperLEDPanelModel::SetDeckRunners(TLedDeckRunners runners) {
  FDeckRunners = std::move(runners);
  if (deskRuns())
    return;
  // What the runners were still to call back calls nothing now.
  FDeckRequests.clear();
  FDeckChanging = false;
  FSelf = std::make_shared<TSuperLEDPanelModel *>(this);
}

void TSuperLEDPanelModel::request(TDeckRequest request) {
  request.Epoch = FController.DeckEpoch();
  request.Outstanding = TLedEffectBatch::OutstandingToken();
  if (request.Whole) {
    // Every slot and mixer: the changes still waiting would only be overwritten.
    FDeckRequests.clear();
  } else if (FDeckRequests.size() >= DECK_CHANGES_WAITING_MAX) {
    // Told once until the changes catch up.
    if (!FDeckDropTold)
      qCWarning(lcLedEffects) << "the LED decks are asked to change faster than their effects are made: the oldest"
                              << "changes still waiting are left out";
    FDeckDropTold = true;
    FDeckRequests.pop_front();
  }
  FDeckRequests.push_back(std::move(request));
  if (!FDeckChanging)
    nextDeckChange();
}

void TSuperLEDPanelModel::nextDeckChange() {
  FDeckChanging = false;
  while (!FDeckRequests.empty()) {
    auto request = std::make_shared<TDeckRequest>(std::move(FDeckRequests.front()));
    FDeckRequests.pop_front();
    // Asked for before the decks were reset (turned off, a new show): not taken after it.
    if (request->Epoch != FController.DeckEpoch())
      continue;
    auto change = std::make_shared<TLedDeckChange>();
    // A change that makes nothing (a preset list started) is dropped by a reset all the same.
    change->Epoch = request->Epoch;
    if (request->Note)
      request->Note(*change);
    FDeckChanging = true;
    const std::weak_ptr<TSuperLEDPanelModel *> self = FSelf;
    auto made = [self, change, request] {
      const std::shared_ptr<TSuperLEDPanelModel *> model = self.lock();
      if (!model)
        return;
      // The kinds that read what the program shares, here, outside the pause.
      change->MakeOnScreenThread();
      (*model)->FDeckRunners.Swap(
          [self, change, request] {
            if (const std::shared_ptr<TSuperLEDPanelModel *> m = self.lock())
              (*m)->takeDeckChange(change, *request);
          },
          [self] {
            const std::shared_ptr<TSuperLEDPanelModel *> m = self.lock();
            if (!m)
              return;
            if ((*m)->OnDecksSwapped)
              (*m)->OnDecksSwapped();
            (*m)->nextDeckChange();
          });
    };
    if (change->MakesBeside())
      FDeckRunners.Beside([change] { change->MakeBeside(); }, std::move(made));
    else
      made();
    return;
  }
  FDeckDropTold = false;
}

void TSuperLEDPanelModel::takeDeckChange(const std::shared_ptr<TLedDeckChange> &change, TDeckRequest &request) {
  switch (FController.TakeDeckChange(*change)) {
  case TSuperFastEffectController::tkTaken:
    ++FDeckChangesTaken;
    if (request.Then)
      request.Then(*change);
    break;
  case TSuperFastEffectController::tkStale:
    // The canvas was resized since it was noted: noted and made again at the new size.
    if (++request.Stale < DECK_CHANGE_STALE_MAX) {
      FDeckRequests.push_front(std::move(request));
      break;
    }
    qCWarning(lcLedEffects) << "a change of the LED decks was left out: the LED area kept changing while it was made";
    break;
  case TSuperFastEffectController::tkDropped:
    break;
  }
  // The effects let go (or made for nothing) are handed back from this pause, freed beside it.
  for (TLedSlotChange &slot : change->Slots) {
    slot.View = QImage();
    slot.Effect.reset();
  }
  request.Outstanding.reset();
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
