#include "mainwindow/MainPipelineHooks.h"

#include "ledfx/engine/LedEditPattern.h"
#include "ui/language.h"

#include "ledfx/engine/LedRenderPool.h"
#include "ledfx/engine/LedScriptApi.h"

#include "engine/EnginePause.h"
#include "engine/ShowDefinition.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "ledfx/engine/SuperFastColorChanger.h"
#include "ledfx/engine/SuperFastEffectController.h"
#include "ledfx/engine/SuperLEDPanelModel.h"
#include "ledfx/engine/classLedFrame.h"
#include "mainwindow/frMain.h"
#include "model/ChannelFadePriority.h"
#include "model/classDevices.h"
#include "scenes/SceneLEDApply.h"
#include "scenes/SceneListsShowSection.h"
#include "scenes/classPlayback.h"
#include "scenes/classState.h"
#include "engine/classLiveColors.h"
#include "wizards/classLiveDeviceList.h"
#include "wizards/classWizardController.h"
#include "wizards/classWizardParameterPanTilt.h"

void TMainPipelineHooks::BeginLive() {
  LiveColorsReset();
  if (FMain.LiveDeviceListController && FMain.Devices)
    FMain.LiveDeviceListController->StartVerify(*FMain.Devices);
  // The live functions that follow set the base position again for this cycle, or leave it off.
  WizardBasePositionOverride.Clear();
}

void TMainPipelineHooks::EndLive() {
  if (FMain.LiveDeviceListController)
    FMain.LiveDeviceListController->TestChanges();
}

bool TMainPipelineHooks::LEDGeneratorExists() const {
  return FMain.SuperFastEffectController || LEDFramesInput.Picture.load() != nullptr;
}

void TMainPipelineHooks::BeginLEDCycle() {
  const int32_t periodMs = std::max(CLOCK_TIME.load(), 1);
  TLedRenderPool::Instance().BeginCycle(
      FLEDWaitBounded.load(std::memory_order_relaxed) ? TLedRenderPool::BudgetNs(periodMs) : 0, int64_t(periodMs) * 1000000);
}

void TMainPipelineHooks::EndLEDCycle() { TLedRenderPool::Instance().EndCycle(); }

void TMainPipelineHooks::RenderLEDGenerator(bool blackout, bool audio) {
  FMapKept = false;
  if (!FMain.SuperLEDPanelModel)
    return;
  TLedRenderPool &pool = TLedRenderPool::Instance();
  const bool beside = FRenderBeside.load(std::memory_order_relaxed);
  bool out = pool.Busy(FGeneratorJob);
  // Rendering inside the cycle: a render handed out before the switch that no thread has begun is
  // taken back, and this cycle renders in its place.
  if (out && !beside && pool.Recall(FGeneratorJob)) {
    out = false;
    releaseColor();
  }
  if (!out) {
    FRenderBlackout = blackout;
    FRenderAudio = audio;
    FRenderRandom.SetSeed(DrawSeed(GlobalRandom()));
  }
  // A render of an earlier cycle still out (beside the cycle, or begun before a switch to the
  // render inside it): this cycle renders none of its own, and collects that one up to its
  // deadline instead (the LED pictures come less often, the cycle does not wait).
  if (!out && !beside) {
    render();
    return;
  }
  FGeneratorAwaited = false;
  if (!out) {
    if (FMain.SuperFastColorChanger && !FColorHeld) {
      FMain.SuperFastColorChanger->Hold();
      FColorHeld = true;
    }
    pool.Submit(FGeneratorJob);
  }
}

void TMainPipelineHooks::releaseColor() {
  if (!FColorHeld)
    return;
  FColorHeld = false;
  if (FMain.SuperFastColorChanger)
    FMain.SuperFastColorChanger->Release();
}

void TMainPipelineHooks::render() {
  // The same draws inside the cycle as beside it, from the generator the cycle seeded.
  TThreadRandomScope random(FRenderRandom);
  if (TSuperLEDPanelModel *panel = FMain.SuperLEDPanelModel.get())
    panel->Render(FRenderBlackout, FRenderAudio);
}

TMainPipelineHooks::TGeneratorJob::~TGeneratorJob() { TLedRenderPool::Instance().Forget(*this); }

QString TMainPipelineHooks::TGeneratorJob::Describe() const { return lLedHolderPanel; }

void TMainPipelineHooks::TGeneratorJob::KeepLastPicture() {
  if (TSuperFastEffectController *engine = FHooks.FMain.SuperFastEffectController.get())
    FHooks.FKeptMaster.Assign(engine->Mixer());
}

void TMainPipelineHooks::TGeneratorJob::RunJob() {
  TSuperFastColorChanger::MarkRenderThread();
  FHooks.FRendersBeside.fetch_add(1, std::memory_order_relaxed);
  try {
    FHooks.render();
  } catch (...) {
    FHooks.FRenderFailures.fetch_add(1, std::memory_order_relaxed);
    throw;
  }
}

void TMainPipelineHooks::FinishLEDGenerator() {
  if (FGeneratorAwaited)
    return;
  FGeneratorAwaited = true;
  TLedRenderPool &pool = TLedRenderPool::Instance();
  const TLedRenderPool::TAwait result = pool.Await(FGeneratorJob);
  FMapKept = result == TLedRenderPool::awKept && FKeptMaster.HasPixels();
  // An LED panel without an effect draws nothing: its render is no LED work for the LED picture
  // rate (only the renders that draw something can fall behind in what the operator sees).
  if (const TSuperFastEffectController *engine = FMain.SuperFastEffectController.get(); engine && engine->DrawsEffects())
    pool.Collected(FGeneratorJob, result);
  if (!pool.Busy(FGeneratorJob))
    releaseColor();
}

bool TMainPipelineHooks::ProcessLEDFrames(TProcessOutputExt &ext, TProcessOutput &master) {
  TLedFrames *frames = FMain.LedFramesGlobal.get();
  if (!frames)
    return false;
  // The patch window's RGB test pattern replaces the LED engine's picture. It is merged back
  // like the engine's, so that pixel fixtures in the ordinary universes show it too.
  if (const TLedEditPattern *pattern = LedEditPosition.load(std::memory_order_acquire); pattern && pattern->DrawPattern()) {
    pattern->Process(*frames, ext, &GlobalChannelFadePriority);
    return false;
  }
  if (const TSuperFastImage *picture = LEDFramesInput.Picture.load()) {
    const TLedFramesInput &in = LEDFramesInput;
    mapFrames(*frames, frames->BeginMapping(&ext, &master, picture, in.RChannel, in.GChannel, in.BChannel,
                                            in.AChannel, in.WChannel, in.ZX, in.ZY, in.ZRotate,
                                            &GlobalChannelFadePriority));
  } else if (TSuperFastEffectController *engine = FMain.SuperFastEffectController.get()) {
    TSuperFastMixer &m = engine->Mixer();
    m.ProcessZTimer();
    const TSuperFastImage *picture = MappedMasterPicture();
    mapFrames(*frames, frames->BeginMapping(&ext, &master, picture, m.RChannel(), m.GChannel(), m.BChannel(),
                                            m.AChannel(), m.WChannel(), m.CurrentZX(), m.CurrentZY(),
                                            m.CurrentZRotate(), &GlobalChannelFadePriority));
  }
  return false;
}

const TSuperFastImage *TMainPipelineHooks::MappedMasterPicture() const {
  TSuperFastEffectController *engine = FMain.SuperFastEffectController.get();
  if (!engine)
    return nullptr;
  const TSuperFastMixer &m = engine->Mixer();
  // A render still out: the master picture as it stood before that render began.
  const bool kept = FMapKept && FKeptMaster.Width() == m.Width() && FKeptMaster.Height() == m.Height();
  return kept ? &FKeptMaster : &m;
}

void TMainPipelineHooks::mapFrames(TLedFrames &frames, const TLedFrames::TMapping &mapping) {
  // Every frame on the cycle's own thread: a share handed to another thread would have to be
  // waited for before the frames are merged back, or its late writes would land in the next
  // cycle's buffers.
  frames.MapFrames(mapping, 0, mapping.Count);
}

void TMainPipelineHooks::HighlightTestLEDFrame(TProcessOutputExt &test) {
  if (const TLedFrame *frame = wpTestFixturesLEDFrame.load())
    frame->Highlight(test);
}

bool TMainPipelineHooks::ProcessPreview(TProcessOutput &master) {
  TPlayback *preview = FMain.PreviewScenePlayback.get();
  if (!FMain.PreviewArmed.load() || !preview || !preview->State() || !FMain.OutputPipeline)
    return false;
  const TOutputPipeline &pipeline = *FMain.OutputPipeline;
  preview->Execute(0, pipeline.audioLevelOn, pipeline.Controls.blackoutBanner.load());
  master.MergeWith(preview->FPOScene, GlobalChannelFadePriority, false, false);
  return true;
}

void TMainEditDMXParts::ExecuteWizards(bool audio, bool ledFrameBlackout) {
  if (FMain.WizardController)
    FMain.WizardController->Execute(false, 255, audio, ledFrameBlackout);
}

void TMainEditDMXParts::ExecuteSceneExtraFunctions(TProcessOutput &editDMX, bool audio, bool blackout) {
  if (TExtraFunctionController *c = FMain.wSceneExtraFunction.get(); c && c->Count() > 0) {
    bool on = false, off = false;
    c->Execute(editDMX, 0, audio, on, off, false, blackout);
  }
}

void TMainEditDMXParts::ExecuteWizardConstructor(TProcessOutput &editDMX, bool audio, bool blackout) {
  if (TExtraFunctionController *c = FMain.FTempExtraFunctionEditDMXWizardController.get()) {
    bool on = false, off = false;
    c->Execute(editDMX, 0, audio, on, off, false, blackout);
  }
}

void TMainEditDMXParts::RequestNextScene() { FMain.NextSceneRequested.store(true); }

void TMainPipelineHooks::PointLEDScriptChannels(TDMXArrayExt &channels) { ::PointLEDScriptChannels(channels.data()); }
