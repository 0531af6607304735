/*
 * Records the scene change in atomics, then passes the scene's LED mode and text to the hand-over,
 * if one is set.
 */
#include "scenes/SceneLEDApply.h"

#include "model/DMXPublic.h"
#include "scenes/classState.h"

#include <algorithm>

void TSceneLEDApply::ApplySceneLed(const TState &scene, int32_t fadeIn, bool applyFadeIn) {
  LastPage = scene.pageIndex;
  LastIndex = scene.stateIndex;
  LastFadeIn = applyFadeIn ? fadeIn : -1;
  Applied.fetch_add(1);
  ILEDSceneHandOver *handOver = FHandOver.load();
  if (!handOver)
    return;
  // The clamp at 0 keeps a negative product apart from -1, which is passed without a fade-in.
  handOver->ApplyScene(scene.SuperfastLEDMode, scene.SuperFastLedConfig,
                       applyFadeIn ? std::max(fadeIn * CLOCK_TIME.load(std::memory_order_relaxed), 0) : -1);
}
