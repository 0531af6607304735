#include "scenes/classPlaybackController.h"

#include "model/ChannelDefinition.h"
#include "model/ChannelFadePriority.h"
#include "ledfx/engine/LedEffectBatch.h"
#include "ledfx/engine/LedEffectRoom.h"
#include "scenes/classState.h"

#include <algorithm>

TPlaybackController::TPlaybackController(const TPlaybackControllerRefs &refs) : FRefs(refs) {
  const IScenePartsFactory &factory = refs.Factory ? *refs.Factory : DefaultScenePartsFactory();
  SoloPlayback = std::make_unique<TPlayback>(refs.Playback, factory);
  for (auto &p : FPlaybacks) {
    p = std::make_unique<TPlayback>(refs.Playback, factory);
    PlaybacksFree[static_cast<size_t>(FFreeCount++)] = p.get();
  }
}

TPlaybackController::~TPlaybackController() = default;

void TPlaybackController::paused(const std::function<void()> &change) { RunPausedOrNow(RunPaused, change); }

int TPlaybackController::findInUse(const TState *scene) const {
  for (int i = 0; i < FInUseCount; ++i)
    if (PlaybacksInUse[static_cast<size_t>(i)]->State() == scene)
      return i;
  return -1;
}

void TPlaybackController::moveInUseToFree(int i) {
  TPlayback *p = PlaybacksInUse[static_cast<size_t>(i)];
  std::copy(PlaybacksInUse.begin() + i + 1, PlaybacksInUse.begin() + FInUseCount, PlaybacksInUse.begin() + i);
  PlaybacksInUse[static_cast<size_t>(--FInUseCount)] = nullptr;
  PlaybacksFree[static_cast<size_t>(FFreeCount++)] = p;
}

bool TPlaybackController::stopping(const TPlayback *p) const {
  return std::find(FStopping.begin(), FStopping.end(), p) != FStopping.end();
}

void TPlaybackController::stop(int found) {
  TPlayback *p = PlaybacksInUse[static_cast<size_t>(found)];
  FStopping.erase(std::remove(FStopping.begin(), FStopping.end(), p), FStopping.end());
  // A stopped playback lets its wizards go (made anew at its next scene): their LED effects
  // give their room back to the effects left out.
  const std::unique_ptr<IPlaybackParts::IPrepared> idle = p->PrepareIdle();
  paused([&] {
    moveInUseToFree(found);
    if (idle)
      p->SwapReload(*idle);
  });
}

void TPlaybackController::holdUntilMade(TPlayback &p, TLedEffectBatch *batch) {
  int making = 0, waiting = 0;
  p.CountLedEffects(making, waiting);
  if (!batch || making == 0)
    return;
  p.SetLedHeld(true);
  batch->AfterHandOver([&p] { p.SetLedHeld(false); });
}

void TPlaybackController::ChangePlaybackScene(TState *scene, int32_t level) {
  const int found = findInUse(scene);
  if (found >= 0) {
    TPlayback *p = PlaybacksInUse[static_cast<size_t>(found)];
    if (level == 0) {
      if (stopping(p))
        return;
      if (MakeLedRoomThen && LedEffectRoom::LeftOutWaiting() > 0) {
        // Effects left out wait for room this playback holds: it plays on with its looks held
        // and gives its room, and stops once what the room lets in exists.
        FStopping.push_back(p);
        paused([&] { p->HoldLedLooks(); });
        MakeLedRoomThen([this, p] {
          if (!stopping(p))
            return;
          for (int i = 0; i < FInUseCount; ++i)
            if (PlaybacksInUse[static_cast<size_t>(i)] == p) {
              stop(i);
              return;
            }
          FStopping.erase(std::remove(FStopping.begin(), FStopping.end(), p), FStopping.end());
        });
        return;
      }
      stop(found);
    } else if (stopping(p)) {
      // Raised again before it stopped: it plays on (its effects come back as room allows).
      FStopping.erase(std::remove(FStopping.begin(), FStopping.end(), p), FStopping.end());
      p->SetDimmer(level);
    } else if (p->Dimmer() != 0) {
      p->SetDimmer(level);  // a plain level: no reload, no pause
    } else {
      // From 0: the scene loads again; its LED effects are made beside this thread.
      const std::unique_ptr<TLedEffectBatch> ledEffects = OpenLedBatch ? OpenLedBatch() : nullptr;
      paused([&] {
        p->SetDimmer(level);
        holdUntilMade(*p, ledEffects.get());
      });
    }
    return;
  }
  // A new scene only while two playbacks are free: at most 23 of the 24 play.
  if (level <= 0 || FFreeCount < 2)
    return;
  // The LED effects the scene loads are made beside this thread once the pause has ended.
  const std::unique_ptr<TLedEffectBatch> ledEffects = OpenLedBatch ? OpenLedBatch() : nullptr;
  paused([&] {
    TPlayback *p = PlaybacksFree[0];
    std::copy(PlaybacksFree.begin() + 1, PlaybacksFree.begin() + FFreeCount, PlaybacksFree.begin());
    PlaybacksFree[static_cast<size_t>(--FFreeCount)] = nullptr;
    // In use before it loads: a load that throws leaves it in the pool's lists, never lost.
    PlaybacksInUse[static_cast<size_t>(FInUseCount++)] = p;
    p->SetState(scene);
    p->SetReloadState(true);
    p->SetDimmer(level);
    holdUntilMade(*p, ledEffects.get());
  });
}

void TPlaybackController::ChangePlaybackSceneByIndex(int32_t page, int32_t index, int32_t level) {
  if (!FRefs.Playback.Scenes)
    return;
  if (TState *scene = FRefs.Playback.Scenes->Locate(page, index))
    ChangePlaybackScene(scene, level);
}

void TPlaybackController::LoadPlaybackWithSceneSettings(int32_t page, int32_t index, int32_t level) {
  ChangePlaybackSceneByIndex(page, index, level);
}

int32_t TPlaybackController::GetPlaybackSceneDimmer(const TState *scene) const {
  const int found = findInUse(scene);
  // A playback stopping (its looks held a moment) is at 0 for the operator.
  if (found < 0 || stopping(PlaybacksInUse[static_cast<size_t>(found)]))
    return 0;
  return PlaybacksInUse[static_cast<size_t>(found)]->Dimmer();
}

QString TPlaybackController::GetLoadAsString() const {
  return QStringLiteral("%1/%2").arg(FInUseCount).arg(PLAYBACK_COUNT);
}

void TPlaybackController::ReleaseAll() {
  FStopping.clear();
  paused([&] {
    while (FInUseCount > 0)
      moveInUseToFree(FInUseCount - 1);
  });
}

void TPlaybackController::SizeLedPanelArrays(int deviceCount) {
  SoloPlayback->SizeLedPanelArrays(deviceCount);
  for (const auto &p : FPlaybacks)
    if (p)
      p->SizeLedPanelArrays(deviceCount);
}

void TPlaybackController::ReloadAll() {
  paused([&] {
    for (int i = 0; i < FInUseCount; ++i) {
      PlaybacksInUse[static_cast<size_t>(i)]->SetReloadState(true);
      PlaybacksInUse[static_cast<size_t>(i)]->LoadState();
    }
    SoloPlayback->SetReloadState(true);
    SoloPlayback->LoadState();
  });
}

void TPlaybackController::ClearAllPlaybacks() {
  paused([&] {
    for (int i = 0; i < FInUseCount; ++i)
      PlaybacksInUse[static_cast<size_t>(i)]->SetState(nullptr);
    for (int i = 0; i < FFreeCount; ++i)
      PlaybacksFree[static_cast<size_t>(i)]->SetState(nullptr);
    SoloPlayback->SetState(nullptr);
  });
}

void TPlaybackController::ForgetScene(const TState *scene) {
  if (!scene)
    return;
  paused([&] {
    for (const auto &p : FPlaybacks)
      if (p->State() == scene)
        p->SetState(nullptr);
    if (SoloPlayback->State() == scene)
      SoloPlayback->SetState(nullptr);
  });
}

bool TPlaybackController::SoloOn(int32_t page, int32_t index) {
  TState *scene = FRefs.Playback.Scenes ? FRefs.Playback.Scenes->Locate(page, index) : nullptr;
  if (!scene) {
    FDoingSolo = false;
    return false;
  }
  paused([&] {
    SoloPlayback->SetState(scene);
    SoloPlayback->SetReloadState(true);
    SoloPlayback->LoadState();
    SoloPlayback->SetDimmer(255);
  });
  FDoingSolo = true;
  return true;
}

void TPlaybackController::SoloOff() { FDoingSolo = false; }

void TPlaybackController::SetDimmerMaster(int32_t level) { FDimmerMaster = std::clamp(level, 0, 255); }

void TPlaybackController::Execute(int32_t execCounter, bool audioLevelOn, bool doBlackout) {
  if (!FRefs.ProcessOutput)
    return;
  const int32_t c = execCounter + 1;
  const bool b = doBlackout && GlobalChannelFadePriority.Blackout[CHANNEL_LEDPANEL];
  const int32_t master = FDimmerMaster.load(std::memory_order_relaxed);
  if (FDoingSolo.load(std::memory_order_relaxed)) {
    SoloPlayback->Execute(c, audioLevelOn, b);
    const TChannelFadePriority &table =
        FRefs.ChannelFadePriority ? *FRefs.ChannelFadePriority : GlobalChannelFadePriority;
    FRefs.ProcessOutput->MergeWithDimmer(SoloPlayback->FPOScene, table, master, true, doBlackout);
    return;
  }
  int n = 0;
  for (int i = 0; i < FInUseCount; ++i) {
    TPlayback *p = PlaybacksInUse[static_cast<size_t>(i)];
    // One whose LED effects are being made comes in once they exist.
    if (p && p->State() && p->Dimmer() > 0 && !p->LedHeld())
      CopyOfPlaybacksInUse[static_cast<size_t>(n++)] = p;
  }
  for (int i = 0; i < n; ++i) {
    TPlayback *p = CopyOfPlaybacksInUse[static_cast<size_t>(i)];
    p->Execute(c, audioLevelOn, b);
    FRefs.ProcessOutput->MergeWithDimmer(p->FPOScene, GlobalChannelFadePriority, p->Dimmer() * master / 255, true,
                                         doBlackout);
  }
}

void TPlaybackController::MatrixResize(int32_t width, int32_t height) {
  paused([&] {
    FRefs.Playback.MatrixWidth = width;
    FRefs.Playback.MatrixHeight = height;
    SoloPlayback->MatrixResize(width, height);
    for (const auto &p : FPlaybacks)
      p->MatrixResize(width, height);
  });
}
