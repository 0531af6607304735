/*
 * Builds the selected scene's output anew each cycle, then merges it into the master when Program
 * is on. One-shot requests are consumed first, then the crossfade step is settled, the parts
 * render and the hand-set levels go on top. The chase runs last and only requests the next scene,
 * so its effect comes in a later cycle.
 */
#include "engine/EditDMXSource.h"

#include <algorithm>

#include "model/ChannelProcessing.h"
#include "engine/EngineDevices.h"
#include "model/ChannelDefinition.h"
#include "model/ChannelFadePriority.h"

namespace {
IEditDMXParts gNoParts;
}

TEditDMXSource::TEditDMXSource(IEngineDevices *devices, IEditDMXParts *parts)
    : FDevices(devices), FParts(parts ? parts : &gNoParts) {}

void TEditDMXSource::SetParts(IEditDMXParts *parts) { FParts = parts ? parts : &gNoParts; }

void TEditDMXSource::Render(TSourceContext &ctx) {
  const bool audio = ctx.audio;
  const bool blackout = ctx.blackout;
  TProcessOutput &master = *ctx.master;

  // The LED-panel arrays follow the patch outside the cycle (checked here, never resized); this
  // cycle starts from nothing.
  POEditDMXManual.LedPanelArraysFit(FDevices ? FDevices->DeviceCount() : 0);
  // The exchange reads and clears the request in one step, so one raised meanwhile is kept for the
  // next cycle.
  if (ResetEditDMX.exchange(false, std::memory_order_relaxed))
    POEditDMX.ResetChannelsFull();
  else
    POEditDMX.ResetChannels();

  // Requests of the chase and crossfade switches.
  if (ResetChaseTime.exchange(false, std::memory_order_relaxed))
    SceneTimeCount = 0;
  // Zero total steps fails the continue test below, which ends the fade unless a scene change
  // starts a new one.
  if (ResetFadeSteps.exchange(false, std::memory_order_relaxed))
    FadeTotalSteps = 0;
  // Crossfade state.
  int phase;
  if (SceneChanged.exchange(false)) {
    // Fader 30 gives 40 steps; the added 10 keeps a fade from being shorter than 10.
    FadeTotalSteps = std::clamp(fadeFaderLevel.load(std::memory_order_relaxed), 0, FADE_FADER_MAX) + 10;
    FadeCurrentStep = 0;
    phase = 100;
  } else if (sceneFadeButton.load(std::memory_order_relaxed) && FadeCurrentStep < FadeTotalSteps - 1) {
    ++FadeCurrentStep;
    phase = 1;
  } else {
    phase = 0;
    FadeTotalSteps = 0;
    FadeCurrentStep = 0;
  }

  // What the scene is made of.
  FParts->ExecuteWizards(audio, blackout && GlobalChannelFadePriority.Blackout[CHANNEL_LEDPANEL]);
  // Pads write into the hand-set buffer, so they must run before it is merged below.
  FParts->ExecutePads(audio);
  FParts->ExecuteSceneExtraFunctions(POEditDMX, audio, blackout);
  if (FTempExtraFunctionEditDMXWizardSelectionCount.load(std::memory_order_relaxed) > 0)
    FParts->ExecuteWizardConstructor(POEditDMX, audio, blackout);
  // Hand-set levels override.
  POEditDMX.MergeWithOtherPOWithMorePriority(POEditDMXManual);

  // Program mode: live output, crossfading from the previous scene.
  if (programButton.load(std::memory_order_relaxed)) {
    const TChannelFadePriority &table = GlobalChannelFadePriority;
    if (phase > 0 && FadeTotalSteps > 0) {
      // With 40 steps, half is 20: at step 10 the new scene is at 127 and the old at 255; at step
      // 30 the new is at 255 and the old at 128.
      const int32_t half = std::max(FadeTotalSteps / 2, 1);
      if (FadeCurrentStep > half) {
        const int32_t f = static_cast<int32_t>(double(FadeCurrentStep - half) / half * 255);
        master.MergeWithDimmer(POEditDMXCopyForFade, table, 255 - f, true, blackout);
        master.MergeWithDimmer(POEditDMX, table, 255, true, blackout);
      } else {
        const int32_t f = static_cast<int32_t>(double(FadeCurrentStep) / half * 255);
        master.MergeWithDimmer(POEditDMX, table, f, true, blackout);
        master.MergeWithDimmer(POEditDMXCopyForFade, table, 255, true, blackout);
      }
    } else {
      // Saved only while no fade runs, so during a fade the copy still holds the previous scene.
      POEditDMXCopyForFade.CopyFrom(POEditDMX);
      master.MergeWith(POEditDMX, table, true, blackout);
    }
  }

  // Automatic scene chase.
  if (chaseButton.load(std::memory_order_relaxed)) {
    const int32_t position = std::clamp(chaseFaderPosition.load(std::memory_order_relaxed), CHASE_FADER_MIN,
                                        CHASE_FADER_MAX);
    if (position == CHASE_FADER_MIN) {
      // The latch allows one request per beat, however many cycles the audio flag stays set.
      if (audio && !changedSceneWithAudio) {
        changedSceneWithAudio = true;
        FParts->RequestNextScene();
        SceneTimeCount = 0;
      } else if (!audio) {
        changedSceneWithAudio = false;
      }
    } else {
      SceneTimeCount += std::max(CLOCK_TIME.load(std::memory_order_relaxed), 1);
      // Position 120 waits for more than 5000 ms, position 119 for more than 10000 ms.
      if (SceneTimeCount > (CHASE_FADER_MAX - position + 1) * CHASE_STEP_MS) {
        FParts->RequestNextScene();
        SceneTimeCount = 0;
      }
    }
  }
}
