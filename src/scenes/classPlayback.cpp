#include "scenes/classPlayback.h"

#include "model/ChannelDefinition.h"
#include "model/ChannelFadePriority.h"
#include "model/SetGetDMXArrays.h"
#include "model/classDevices.h"
#include "scenes/classState.h"

#include <algorithm>

TPlayback::TPlayback(const TPlaybackRefs &refs, const IScenePartsFactory &factory)
    : FRefs(refs), FParts(factory.CreatePlaybackParts(refs, FPOManualValues, FPOScene)) {
  // Born with the show's fixture count; the engine pauses that change it size the arrays again.
  FPOScene.TesteLedPanelArraySize(refs.Devices ? refs.Devices->Count() : 0);
  FPOManualValues.TesteLedPanelArraySize(refs.Devices ? refs.Devices->Count() : 0);
}

TPlayback::~TPlayback() = default;

void TPlayback::SetState(TState *scene) {
  FState = scene;
  LoadState();
}

std::unique_ptr<IPlaybackParts::IPrepared> TPlayback::PrepareReload(const TState &scene) const {
  return FParts->PrepareReload(scene);
}

std::unique_ptr<IPlaybackParts::IPrepared> TPlayback::PrepareIdle() const { return FParts->PrepareIdle(); }

void TPlayback::SwapReload(IPlaybackParts::IPrepared &prepared) {
  FParts->SwapReload(prepared);
  FSceneIsManualCopy = false;
  FLoads.fetch_add(1, std::memory_order_release);
}

void TPlayback::SetDimmer(int32_t level) {
  level = std::clamp(level, 0, 255);
  const int32_t previous = FDimmer.load(std::memory_order_relaxed);
  if (level == previous)
    return;
  if (!FState)
    level = 0;
  FDimmer.store(level, std::memory_order_relaxed);
  if (previous == 0 && level != 0)
    loadStateFast();
}

void TPlayback::LoadState() {
  FLoads.fetch_add(1, std::memory_order_release);
  if (!FState) {
    FPOManualValues.ResetChannelsFull();
    FManualChanged.store(true, std::memory_order_release);
    return;
  }
  FParts->LoadExtraFunctions(*FState);
  FParts->LoadPads(*FState, FRefs.MainPads);
  FPOManualValues.ResetChannelsFull();
  if (FRefs.Devices)
    GetDeviceKeyValueList(FPOManualValues, *FRefs.Devices, &FState->valuesManualDeviceKeyValueList);
  FParts->LoadWizards(*FState);
  FManualChanged.store(true, std::memory_order_release);
}

void TPlayback::ReloadIfPlaying(const TState *scene) {
  if (!scene)
    return;
  if (FState == scene)
    LoadState();
  else if (FState)
    FParts->ReloadPlayingScene(*scene);
}

void TPlayback::loadStateFast() {
  FLoads.fetch_add(1, std::memory_order_release);
  if (!FState) {
    FPOManualValues.ResetChannelsFull();
    return;
  }
  if (!FReloadState)
    return;
  // Written over what the buffer holds: channels the scene does not name keep their last levels.
  if (FRefs.Devices)
    GetDeviceKeyValueList(FPOManualValues, *FRefs.Devices, &FState->valuesManualDeviceKeyValueList);
  FParts->RestartPads();
  FParts->LoadWizards(*FState);
  FManualChanged.store(true, std::memory_order_release);
}

void TPlayback::Clear() {
  FDimmer.store(0, std::memory_order_relaxed);
  FState = nullptr;
  FLoads.fetch_add(1, std::memory_order_release);
}

void TPlayback::SizeLedPanelArrays(int deviceCount) {
  const auto panels = static_cast<size_t>(std::max(deviceCount, 0));
  // Resized arrays are reset: the scene buffer no longer holds the copy of the manual levels.
  if (FPOScene.ledPanelColors.size() != panels || FPOManualValues.ledPanelColors.size() != panels)
    FSceneIsManualCopy = false;
  FPOScene.TesteLedPanelArraySize(deviceCount);
  FPOManualValues.TesteLedPanelArraySize(deviceCount);
  FParts->SizeLedPanelArrays(deviceCount);
}

void TPlayback::Execute(int32_t execCounter, bool audioLevelOn, bool blackoutActive) {
  const int devices = FRefs.Devices ? FRefs.Devices->Count() : 0;
  // Sized outside the cycle; a buffer that escaped keeps its length and its panels are left out.
  const bool panelsKept = FPOScene.LedPanelArraysFit(devices) && FPOManualValues.LedPanelArraysFit(devices);
  if (!FState || FDimmer.load(std::memory_order_relaxed) == 0) {
    FPOScene.ResetChannels();
    FSceneIsManualCopy = false;
    return;
  }
  // A playback of manual levels alone (no wizards, extra functions or pads) changes with a load
  // only: until then its scene buffer holds what the reset and the merge below would make again.
  // The parts are asked last: walking the pads costs more than the other tests together.
  if (FSceneIsManualCopy && panelsKept && FCopiedChannels == ChannelsInUse() && FPOManualValues.Indexed() &&
      FPOScene.Indexed() && !FManualChanged.load(std::memory_order_acquire) && !FParts->WritesScene() &&
      !FParts->PadsRun())
    return;
  FSceneIsManualCopy = false;
  // A scene without wizards and extra functions is its manual levels alone: the scene buffer
  // takes them (and their index) in one pass below, instead of a reset and a merge.
  const bool manualOnly = !FParts->WritesScene();
  if (!manualOnly)
    FPOScene.ResetChannels();
  FParts->ExecuteWizards(FPOScene, audioLevelOn,
                         blackoutActive && GlobalChannelFadePriority.Blackout[CHANNEL_LEDPANEL]);
  if (FParts->HasExtraFunctions())
    FParts->ExecuteExtraFunctions(FPOScene, execCounter + 1, audioLevelOn);
  // The manual buffer's index: made afresh by a scan after a load (or anything else that wrote
  // the buffer from outside the cycle) and after pads that write in place without marks.
  bool rescan = FManualChanged.exchange(false, std::memory_order_acq_rel);
  const bool padsRun = FParts->PadsRun();
  if (padsRun) {
    FParts->ExecutePads(FPOManualValues, audioLevelOn);
    rescan = rescan || !FParts->PadsMarkTheirWrites();
  }
  if (rescan || !FPOManualValues.Indexed())
    FPOManualValues.IndexSetBlocks();
  if (manualOnly) {
    FPOScene.TakeSetLevelsOf(FPOManualValues);
  } else {
    // Every manual or pad level replaces what the wizards and extra functions made.
    FPOScene.MergeWithOtherPOWithMorePriority(FPOManualValues);
    // Wizards and extra functions write without marks: a scan lists what they left.
    if (!FPOScene.Indexed())
      FPOScene.IndexSetBlocks();
  }
  FSceneIsManualCopy = !padsRun && manualOnly;
  FCopiedChannels = ChannelsInUse();
}

void TPlayback::MatrixResize(int32_t width, int32_t height) {
  FRefs.MatrixWidth = width;
  FRefs.MatrixHeight = height;
  FParts->MatrixResize(width, height);
  FLoads.fetch_add(1, std::memory_order_release);
  FManualChanged.store(true, std::memory_order_release);
}

void TPlayback::SetImage1(const QImage *image) {
  FRefs.Image1 = image;
  FParts->SetImages(FRefs.Image1, FRefs.Image2);
  FManualChanged.store(true, std::memory_order_release);
}

void TPlayback::SetImage2(const QImage *image) {
  FRefs.Image2 = image;
  FParts->SetImages(FRefs.Image1, FRefs.Image2);
  FManualChanged.store(true, std::memory_order_release);
}
