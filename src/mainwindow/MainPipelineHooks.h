#pragma once
// The main window's one object behind each of the output cycle's extension points: the pipeline
// hooks (live parts, LED generator, preview, LED frames) and the parts the edit-DMX source runs
// (wizards, pads, scene extra functions). Each subsystem adds its calls here when it lands; until
// then a step does what the engine's default does: nothing. Keeping one object per interface means
// a subsystem never has to find out which of several hooks objects the pipeline holds.

#include "engine/EditDMXSource.h"
#include "engine/OutputPipeline.h"
#include "ledfx/engine/LedRenderPool.h"
#include "ledfx/engine/SuperFastImage.h"
#include "ledfx/engine/classLedFrame.h"

#include "platform/CycleWorker.h"
#include "platform/Random.h"

#include <QString>
#include <atomic>

// What the LED engine hands the LED frames each cycle: its master picture, the colour enables and
// the depth switches. The picture is set by the LED engine (null: no LED generator yet).
struct TLedFramesInput {
  std::atomic<const TSuperFastImage *> Picture{nullptr};
  std::atomic<bool> RChannel{true}, GChannel{true}, BChannel{true}, AChannel{true}, WChannel{true};
  std::atomic<bool> ZX{false}, ZY{false}, ZRotate{false};
};

class TfrmMain;

class TMainPipelineHooks final : public IPipelineHooks {
public:
  explicit TMainPipelineHooks(TfrmMain &main) : FMain(main), FGeneratorJob(*this) {}

  // Every tick: the live colours back to "Off" and the live selections emptied, so that the live
  // extra functions fill them afresh; then every selection that differs from the last tick's
  // gets a new change identifier. (The base-position override's reset goes between them.)
  void BeginLive() override;
  void EndLive() override;
  // LED scripts read the previous cycle's final output.
  void PointLEDScriptChannels(TDMXArrayExt &channels) override;

  // ---- LED engine and LED frames (of the main window's LedFramesGlobal)
  // A picture handed here instead of the LED engine's (tests, a layout editor's pattern): while
  // set, the frames map it with these enables and depth switches.
  TLedFramesInput LEDFramesInput;
  // The LED generator exists with the LED engine (or a picture handed above).
  bool LEDGeneratorExists() const override;
  // The LED render threads' cycle: its waits end at the pool's share of the output period on a
  // real clock; on the desk harness's clock they never end (its cases stay exact).
  void BeginLEDCycle() override;
  void EndLEDCycle() override;
  void SetLEDWaitBounded(bool bounded) { FLEDWaitBounded.store(bounded, std::memory_order_relaxed); }
  // A preset list's due preset is loaded into the deck the master crossfader hides, then the
  // engine renders (blackout darkens its master only). The render is a job of the LED render
  // threads (LedRenderPool.h) while the cycle computes the sources; FinishLEDGenerator waits for it
  // up to the pool's share of the period. A render not done by then goes on into the next cycle,
  // which hands out none of its own: the LED frames map the master picture the render kept aside
  // as it began, and a scene's change of the LED configuration waits until the render has ended.
  // The sources touch nothing the render uses but the global colour (held until the render ends)
  // and the master picture of the wizards' matrix mode (they wait for the render before they read
  // it). The render draws its random numbers from a generator of its own, seeded by the cycle, so
  // that a seeded run gives the same picture whatever the timing. Where the render runs inside the
  // cycle, a render still out from before (the switch came while one was out) is collected the
  // same way instead of waited for.
  void RenderLEDGenerator(bool blackout, bool audio) override;
  void FinishLEDGenerator() override;
  // The LED generator's render as a job of the LED render threads.
  const TLedRenderJob &GeneratorJob() const { return FGeneratorJob; }
  // Whether the render runs beside the cycle (the default when the process may use more than one
  // core) or inside it; the picture is the same either way.
  void SetRenderBesideCycle(bool beside) { FRenderBeside.store(beside, std::memory_order_relaxed); }
  // Renders that ran beside the cycle, and those that failed there (the cycle goes on).
  uint64_t RendersBeside() const { return FRendersBeside.load(std::memory_order_relaxed); }
  uint64_t RenderFailures() const { return FRenderFailures.load(std::memory_order_relaxed); }
  // The master mixer's depth switches step, and the frames map its picture into the extended
  // output with its colour enables and depth switches, with the master buffer's LED-panel
  // colours and wizard marks, all on the cycle's own thread; the mapping is then merged back into
  // the master.
  bool ProcessLEDFrames(TProcessOutputExt &ext, TProcessOutput &master) override;
  // The master picture the frames map in this cycle (once the render was collected): the
  // mixer's, or the copy kept before a render that is still out. The wizards that take the
  // panel's picture map the same (WizardMappedMasterPicture).
  const TSuperFastImage *MappedMasterPicture() const;
  // The frame chosen for the fixture test lights itself.
  void HighlightTestLEDFrame(TProcessOutputExt &test) override;

  // ---- Scene LED change
  // The tick applies no scene LED change: the screen's thread takes it (MainLedDecks.h), which
  // makes the decks' effects beside itself. The scene-list options' "apply fade in time to the LED crossfade" (off until those options
  // exist).
  std::atomic<bool> FadeInToLed{false};

  // ---- Scene preview
  // While a preview scene is armed, the preview playback alone is merged into the master.
  bool ProcessPreview(TProcessOutput &master) override;

private:
  class TGeneratorJob final : public TLedRenderJob {
  public:
    explicit TGeneratorJob(TMainPipelineHooks &hooks) : FHooks(hooks) {}
    ~TGeneratorJob() override;
    QString Describe() const override;
    void KeepLastPicture() override;
    void RunJob() override;

  private:
    TMainPipelineHooks &FHooks;
  };
  void render();
  // The global colour held for a render out is let go (its render has ended or was taken back).
  void releaseColor();
  void mapFrames(TLedFrames &frames, const TLedFrames::TMapping &mapping);

  TfrmMain &FMain;
  bool FRenderBlackout = false;
  bool FRenderAudio = false;
  TRandomGenerator FRenderRandom;
  std::atomic<bool> FRenderBeside{UsableCores() > 1};
  std::atomic<bool> FLEDWaitBounded{false};
  std::atomic<uint64_t> FRendersBeside{0};
  std::atomic<uint64_t> FRenderFailures{0};
  TGeneratorJob FGeneratorJob;
  // This cycle's render was waited for; the frames map the kept master picture (the render
  // is still out); the global colour is held for a render out.
  bool FGeneratorAwaited = true;
  bool FMapKept = false;
  bool FColorHeld = false;
  // The master picture as it stood when the render out began.
  TSuperFastImage FKeptMaster;
};

class TMainEditDMXParts final : public IEditDMXParts {
public:
  explicit TMainEditDMXParts(TfrmMain &main) : FMain(main) {}
  // The show's wizard controller over the edit-DMX buffer (not for a playback, level 255).
  void ExecuteWizards(bool audio, bool ledFrameBlackout) override;
  // The show's pad list, when it has an active pad (MainPads.cpp).
  void ExecutePads(bool audio) override;
  // The selected scene's working copy of its extra functions, when it has any, and the wizard
  // constructor's functions: every cell, into the edit-DMX buffer.
  void ExecuteSceneExtraFunctions(TProcessOutput &editDMX, bool audio, bool blackout) override;
  void ExecuteWizardConstructor(TProcessOutput &editDMX, bool audio, bool blackout) override;
  // The chase's next scene (timer thread): only raises the flag that the main window's
  // next-scene timer takes.
  void RequestNextScene() override;

private:
  TfrmMain &FMain;
};
