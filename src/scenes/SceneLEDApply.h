#pragma once
// The scene lists' LED side of a scene change, over the LED engine's hand-over.

#include "ledfx/engine/LEDSceneHandOver.h"
#include "scenes/SceneListsShowSection.h"

#include <atomic>
#include <cstdint>

// The main window's side of a pending scene LED change: hands the scene's text to the current
// hand-over by the scene's LED mode, and with applyFadeIn the fade-in (cycles) as the crossfade
// time. Keeps the last scene handed over (page, index, fade-in) and counts the hand-overs.
class TSceneLEDApply final : public ISceneLedApply {
public:
  void SetHandOver(ILEDSceneHandOver *handOver) { FHandOver.store(handOver); }
  ILEDSceneHandOver *HandOver() const { return FHandOver.load(); }
  void ApplySceneLed(const TState &scene, int32_t fadeIn, bool applyFadeIn) override;
  std::atomic<int32_t> LastPage{-1}, LastIndex{-1}, LastFadeIn{-1};
  std::atomic<int> Applied{0};

private:
  std::atomic<ILEDSceneHandOver *> FHandOver{nullptr};
};
