/*
 * Plays the scenes of one scene-list step together, each in its own fixed playback slot, and
 * merges them into one buffer, FPO. AddScenesFromList empties the slots and fills them from the
 * step, SetDimmer gives them one common level, and each Execute rebuilds FPO from the slots that
 * hold a scene. LED effects are tracked beside this: the counts taken from the slots decide
 * whether the step is ready to show.
 */
#include "scenes/classPlaybackList.h"

#include "model/ChannelFadePriority.h"
#include "model/classDevices.h"
#include "scenes/classSceneLists.h"
#include "scenes/classState.h"

TPlaybackList::TPlaybackList(const TPlaybackRefs &refs, const IScenePartsFactory &factory) : FRefs(refs) {
  for (auto &p : FPlaybacks)
    p = std::make_unique<TPlayback>(refs, factory);
  FPO.TesteLedPanelArraySize(refs.Devices ? refs.Devices->Count() : 0);
}

TPlaybackList::~TPlaybackList() = default;

void TPlaybackList::AddScenesFromList(const TSceneListItem *step) {
  Clear();
  FLedRoomMade = false;
  if (!step || !FRefs.Scenes)
    return;
  const int n = std::min(step->Count(), MAX_PLAYBACK);
  // Slot i belongs to scene i of the step: a reference that Locate cannot resolve leaves its slot
  // empty, and scenes past MAX_PLAYBACK are dropped.
  for (int i = 0; i < n; ++i) {
    const TSceneListItemScene &ref = step->Scenes[static_cast<size_t>(i)];
    if (TState *scene = FRefs.Scenes->Locate(ref.FPageIndex, ref.FSceneIndex))
      FPlaybacks[static_cast<size_t>(i)]->SetState(scene);
  }
}

void TPlaybackList::Clear() {
  for (auto &p : FPlaybacks)
    p->Clear();
}

TPlaybackList::TIdle TPlaybackList::PrepareIdle() const {
  TIdle idle;
  // Null results are pushed too, because SwapIdle matches entries to slots by position.
  for (const auto &p : FPlaybacks)
    idle.push_back(p->PrepareIdle());
  return idle;
}

void TPlaybackList::SwapIdle(TIdle &idle) {
  for (size_t i = 0; i < idle.size() && i < FPlaybacks.size(); ++i)
    if (idle[i])
      FPlaybacks[i]->SwapReload(*idle[i]);
}

void TPlaybackList::SizeBuffers() { SizeLedPanelArrays(FRefs.Devices ? FRefs.Devices->Count() : 0); }

void TPlaybackList::SizeLedPanelArrays(int deviceCount) {
  FPO.TesteLedPanelArraySize(deviceCount);
  for (auto &p : FPlaybacks)
    p->SizeLedPanelArrays(deviceCount);
}

void TPlaybackList::SetDimmer(int32_t level) {
  if (level == FDimmer)
    return;
  FDimmer = level;
  // A slot without a scene stores 0 whatever the level, so the step has to be loaded before the
  // level rises.
  for (auto &p : FPlaybacks)
    p->SetDimmer(level);
}

void TPlaybackList::Execute(int32_t execCounter, bool audioLevelOn, bool doBlackout) {
  FPO.LedPanelArraysFit(FRefs.Devices ? FRefs.Devices->Count() : 0);
  FPO.ResetChannels();
  // Only the merges below write the deck's buffer: it keeps an index while its scenes have one.
  FPO.StartIndex();
  for (auto &p : FPlaybacks) {
    if (!p->State())
      continue;
    p->Execute(execCounter + 1, audioLevelOn, doBlackout);
    // Later scenes of the step merge over earlier ones by the channel types' priorities.
    FPO.MergeWith(p->FPOScene, GlobalChannelFadePriority, false, false);
  }
}

int TPlaybackList::Count() const {
  int n = 0;
  for (const auto &p : FPlaybacks)
    if (p->State())
      ++n;
  return n;
}

TPlayback *TPlaybackList::GetFirstPlayback() const {
  for (const auto &p : FPlaybacks)
    if (p->State())
      return p.get();
  return nullptr;
}

void TPlaybackList::MatrixResize(int32_t width, int32_t height) {
  // Each playback holds its own copy of the refs, so the size goes into this one and into every
  // slot.
  FRefs.MatrixWidth = width;
  FRefs.MatrixHeight = height;
  for (auto &p : FPlaybacks)
    p->MatrixResize(width, height);
}

void TPlaybackList::SetImage1(const QImage *image) {
  FRefs.Image1 = image;
  for (auto &p : FPlaybacks)
    p->SetImage1(image);
}

void TPlaybackList::SetImage2(const QImage *image) {
  FRefs.Image2 = image;
  for (auto &p : FPlaybacks)
    p->SetImage2(image);
}

void TPlaybackList::CountLedEffects() {
  int making = 0, waiting = 0;
  for (const auto &p : FPlaybacks)
    if (p->State())
      p->CountLedEffects(making, waiting);
  FLedMaking = making;
  FLedWaiting = waiting;
  // Effects being made always block; waiting ones block only until room was made. With making 0
  // and waiting 2 the step becomes ready through SetLedRoomMade; with making 1 it does not.
  FLedReady.store(making == 0 && (waiting == 0 || FLedRoomMade), std::memory_order_release);
}

void TPlaybackList::SetLedRoomMade() {
  FLedRoomMade = true;
  CountLedEffects();
}

void TPlaybackList::HoldLedLooks() {
  for (const auto &p : FPlaybacks)
    if (p->State())
      p->HoldLedLooks();
}

// Compares pointers only and clears every slot that matches, since a step may name one scene
// twice.
void TPlaybackList::ForgetScene(const TState *scene) {
  for (auto &p : FPlaybacks)
    if (p->State() == scene)
      p->Clear();
}
