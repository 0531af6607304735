#include "scenes/classPlayback.h"

#include "model/ChannelDefinition.h"
#include "model/ChannelFadePriority.h"
#include "model/SetGetDMXArrays.h"
#include "model/classDevices.h"
#include "scenes/classState.h"

#include <algorithm>

TPlayback::TPlayback(const TPlaybackRefs &refs, const IScenePartsFactory &factory)
    : FRefs(refs), FParts(factory.CreatePlaybackParts(refs, FPOManualValues, FPOScene)) {}

TPlayback::~TPlayback() = default;

void TPlayback::SetState(TState *scene) {
  FState = scene;
  LoadState();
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
  if (!FState) {
    FPOManualValues.ResetChannelsFull();
    return;
  }
  FParts->LoadExtraFunctions(*FState);
  FParts->LoadPads(*FState, FRefs.MainPads);
  FPOManualValues.ResetChannelsFull();
  if (FRefs.Devices)
    GetDeviceKeyValueList(FPOManualValues, *FRefs.Devices, &FState->valuesManualDeviceKeyValueList);
  FParts->LoadWizards(*FState);
}

void TPlayback::loadStateFast() {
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
}

void TPlayback::Clear() {
  FDimmer.store(0, std::memory_order_relaxed);
  FState = nullptr;
}

void TPlayback::Execute(int32_t execCounter, bool audioLevelOn, bool blackoutActive) {
  const int devices = FRefs.Devices ? FRefs.Devices->Count() : 0;
  FPOScene.TesteLedPanelArraySize(devices);
  FPOManualValues.TesteLedPanelArraySize(devices);
  FPOScene.ResetChannels();
  if (!FState || FDimmer.load(std::memory_order_relaxed) == 0)
    return;
  FParts->ExecuteWizards(FPOScene, audioLevelOn,
                         blackoutActive && GlobalChannelFadePriority.Blackout[CHANNEL_LEDPANEL]);
  if (FParts->HasExtraFunctions())
    FParts->ExecuteExtraFunctions(FPOScene, execCounter + 1, audioLevelOn);
  FParts->ExecutePads(FPOManualValues, audioLevelOn);
  // Every manual or pad level replaces what the wizards and extra functions made.
  FPOScene.MergeWithOtherPOWithMorePriority(FPOManualValues);
}

void TPlayback::MatrixResize(int32_t width, int32_t height) {
  FRefs.MatrixWidth = width;
  FRefs.MatrixHeight = height;
  FParts->MatrixResize(width, height);
}

void TPlayback::SetImage1(const QImage *image) {
  FRefs.Image1 = image;
  FParts->SetImages(FRefs.Image1, FRefs.Image2);
}

void TPlayback::SetImage2(const QImage *image) {
  FRefs.Image2 = image;
  FParts->SetImages(FRefs.Image1, FRefs.Image2);
}
