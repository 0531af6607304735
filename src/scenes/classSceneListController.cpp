#include "scenes/classSceneListController.h"

#include "ledfx/engine/LedEffectBatch.h"
#include "ledfx/engine/LedEffectRoom.h"
#include "model/ChannelDefinition.h"
#include "model/ChannelFadePriority.h"
#include "model/DMXPublic.h"
#include "model/classDevices.h"
#include "scenes/classPlaybackList.h"
#include "scenes/classState.h"
#include "wizards/classWizardParameter.h"

#include <QScopeGuard>

#include <algorithm>
#include <limits>
#include <optional>

namespace {
// Step times from a file may be negative or near the top of the integer range: a negative time
// counts as none, and sums and the curves' products are taken in 64 bits.
int64_t time0(int32_t t) { return std::max<int32_t>(t, 0); }

int32_t clampTime(int64_t t) {
  return static_cast<int32_t>(std::clamp<int64_t>(t, 0, std::numeric_limits<int32_t>::max()));
}

int32_t transitionLength(int32_t fadeType, int64_t a, int64_t b) {
  return clampTime(fadeType >= 2 ? a + b : std::max(a, b));
}

int32_t level(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, 100)); }

// Decks kept for the next loadings: a GO loads one step, a start two (and the player's first
// start makes its two decks from spares too).
constexpr size_t MAX_SPARE_DECKS = 2;

// The step a deck gets after (or before) `step` in the list, wrapping round; null for an empty
// list. A step no longer in the list counts as before the first.
TSceneListItemPtr stepAfter(const TSceneListPtr &list, const TSceneListItem *step, bool forward) {
  if (!list || list->Count() == 0)
    return nullptr;
  const int count = list->Count();
  const int at = list->IndexOf(step);  // -1 when not in the list
  int next = 0;
  if (forward)
    next = at + 1 >= count ? 0 : at + 1;
  else
    next = at <= 0 ? count - 1 : at - 1;
  return list->Get(next);
}

// Mixes one value of the two decks: -1 when neither sets it.
int32_t mixValue(int32_t a, int32_t b, int32_t la, int32_t lb, bool fading, int32_t fadeType) {
  if (a < 0 && b < 0)
    return -1;
  if (fading) {
    const int64_t va = a < 0 ? -1 : int64_t(a) * la / 100;
    const int64_t vb = b < 0 ? -1 : int64_t(b) * lb / 100;
    if (fadeType == 3 || a < 0 || b < 0)
      return static_cast<int32_t>(std::max(va, vb));
    return static_cast<int32_t>((int64_t(a) * la + int64_t(b) * lb) / 100);
  }
  // Switching: the higher value among the decks that are up.
  int32_t v = -1;
  if (la > 0)
    v = std::max(v, a);
  if (lb > 0)
    v = std::max(v, b);
  return v;
}
}  // namespace

TSceneListController::TSceneListController(const TSceneListControllerSettings &settings)
    : FSettings(settings), FEmptySceneListItem(std::make_shared<TSceneListItem>()) {
  FPOOutput.TesteLedPanelArraySize(settings.Playback.Devices ? settings.Playback.Devices->Count() : 0);
}

TSceneListController::~TSceneListController() = default;

void TSceneListController::paused(const std::function<void()> &change) { RunPausedOrNow(RunPaused, change); }

std::unique_ptr<TLedEffectBatch> TSceneListController::openLedBatch() const {
  return OpenLedBatch ? OpenLedBatch() : nullptr;
}

void TSceneListController::countLedEffects(TPlaybackList *deck) {
  if (OpenLedBatch && deck)
    deck->CountLedEffects();
}

TPlaybackList *TSceneListController::incomingDeck() const {
  return FFadeAtoB ? FPlaybackB.get() : FPlaybackA.get();
}

bool TSceneListController::incomingLedReady() const {
  const TPlaybackList *deck = incomingDeck();
  return !deck || deck->LedReady();
}

bool TSceneListController::GoWaitsForLed() const {
  const TListMode mode = FListMode;
  return (mode == lmGoForward || mode == lmGoBack) && !incomingLedReady();
}

void TSceneListController::RefreshLedReadiness() {
  if (!OpenLedBatch)
    return;
  countLedEffects(FPlaybackA.get());
  countLedEffects(FPlaybackB.get());
  // The step that waits on the silent deck fits beside the one playing: a GO will not wait for
  // room (any more).
  const TListMode mode = FListMode;
  if (mode == lmGoForward || mode == lmGoBack)
    return;
  TPlaybackList *silent = FDeckADimmer == 0 ? FPlaybackA.get() : FDeckBDimmer == 0 ? FPlaybackB.get() : nullptr;
  if (silent && silent->LedMaking() == 0 && silent->LedWaiting() == 0 && FOnLedRoomWait)
    FOnLedRoomWait(false);
}

bool TSceneListController::incomingWaitsForRoom() {
  const TListMode mode = FListMode;
  if (mode != lmGoForward && mode != lmGoBack)
    return false;
  TPlaybackList *incoming = incomingDeck();
  if (!incoming || incoming->LedReady())
    return false;
  incoming->CountLedEffects();
  return !incoming->LedReady() && incoming->LedMaking() == 0 && incoming->LedWaiting() > 0;
}

void TSceneListController::MakeRoomForIncoming() {
  if (!MakeLedRoomThen || !RunPaused || FLedRoomRound)
    return;
  // Only this thread changes the decks: they are read here as they stand.
  if (!incomingWaitsForRoom())
    return;
  // First the room there is (effects let go before, once they are freed), holding nothing.
  FLedRoomRound = true;
  MakeLedRoomThen([this] {
    FLedRoomRound = false;
    if (!incomingWaitsForRoom()) {
      RefreshLedReadiness();
      return;
    }
    // The step coming in still waits for room the step playing holds: the playing step keeps
    // its look as its last pictures and gives its room; the GO goes on once the effects that fit
    // exist.
    FLedRoomRound = true;
    if (FOnLedRoomWait)
      FOnLedRoomWait(true);
    TPlaybackList *incoming = incomingDeck();
    TPlaybackList *live = incoming == FPlaybackA.get() ? FPlaybackB.get() : FPlaybackA.get();
    if (live)
      paused([&] { live->HoldLedLooks(); });
    MakeLedRoomThen([this, incoming] {
      FLedRoomRound = false;
      // The deck that came in plays what fits (one that took its place meanwhile asks again).
      const TListMode now = FListMode;
      if (incoming == incomingDeck() && (now == lmGoForward || now == lmGoBack))
        incoming->SetLedRoomMade();
      RefreshLedReadiness();
    });
  });
}

void TSceneListController::raiseChangeScenes() {
  if (FOnChangeScenes)
    FOnChangeScenes();
}

void TSceneListController::SetListMode(TListMode mode) {
  if (mode == FListMode)
    return;
  FListMode = mode;
  if (FOnChangeListMode)
    FOnChangeListMode();
}

void TSceneListController::SetDimmerMaster(int32_t percent) {
  FDimmerMaster.store(std::clamp(percent, 0, 100), std::memory_order_relaxed);
}

// ---------------------------------------------------------------------------------------------
// Loading

std::unique_ptr<TPlaybackList> TSceneListController::CreatePlayback() const {
  return std::make_unique<TPlaybackList>(FSettings.Playback,
                                         FSettings.Factory ? *FSettings.Factory : DefaultScenePartsFactory());
}

std::unique_ptr<TPlaybackList> TSceneListController::spareDeck() {
  if (FSpareDecks.empty())
    return CreatePlayback();
  std::unique_ptr<TPlaybackList> deck = std::move(FSpareDecks.back());
  FSpareDecks.pop_back();
  return deck;
}

void TSceneListController::reserveDecks() {
  if (!RunPaused)
    return;
  const size_t missing = size_t(!FPlaybackA) + size_t(!FPlaybackB);
  while (FSpareDecks.size() < missing)
    FSpareDecks.push_back(CreatePlayback());
}

void TSceneListController::ensureDecks() {
  if (!FPlaybackA)
    FPlaybackA = spareDeck();
  if (!FPlaybackB)
    FPlaybackB = spareDeck();
}

TSceneListController::TDeckSnapshot TSceneListController::snapshot() {
  TDeckSnapshot now;
  // The end of a transition may change the decks on the output thread: read them between ticks.
  paused([&] {
    now.A = FDeckASceneListItem;
    now.B = FDeckBSceneListItem;
    now.ListA = FDeckASceneList;
    now.ListB = FDeckBSceneList;
    now.DimmerA = FDeckADimmer;
    now.DimmerB = FDeckBDimmer;
    now.FadeAtoB = FFadeAtoB;
    now.Mode = FListMode;
  });
  return now;
}

void TSceneListController::prepare(const TSceneListItem *step) {
  // A player driven from the output thread loads where it runs; a step already prepared is not
  // loaded twice unless the command puts it on both decks (the caller prepares it twice then).
  if (!RunPaused || !step)
    return;
  TPreparedDeck prepared{step, spareDeck()};
  TPlaybackList &deck = *prepared.Deck;
  {
    // No tick sees this deck: its wizards load without engine pauses of their own. Its LED
    // effects are made ahead where the room is free; where the step that plays (or anything
    // else) waits for room, they wait behind it.
    TWizardParameter::TUnpaused unseen;
    LedEffectRoom::TWaitScope waitForRoom(LedEffectRoom::Waiting() == 0);
    deck.SetDimmer(0);
    deck.AddScenesFromList(step);
    // From 0 to on: the step's playbacks reload their manual levels and wizards.
    deck.SetDimmer(100);
  }
  deck.SizeBuffers();
  countLedEffects(&deck);
  FPrepared.push_back(std::move(prepared));
}

void TSceneListController::prepareNext(const TSceneListPtr &list, const TSceneListItem *step, bool forward) {
  const TSceneListItemPtr target = stepAfter(list, step, forward);
  prepare(target.get());
}

// The loads loadNow will make from the player as it is now, in the same order.
void TSceneListController::prepareLoadNow(const TSceneListPtr &list, const TSceneListItemPtr &step,
                                          const TDeckSnapshot &now) {
  if (!RunPaused)
    return;
  if (!now.A && !now.B) {
    prepare(FEmptySceneListItem.get());
    prepare(step.get());
    return;
  }
  bool hasA = now.A != nullptr;
  bool hasB = now.B != nullptr;
  int32_t dimmerB = now.DimmerB;
  if (now.DimmerA == 0) {
    prepare(step.get());
    hasA = true;
    if (!hasB) {
      prepareNext(list, step.get(), FDirectionForward);
      hasB = true;
      dimmerB = 0;
    }
  }
  if (dimmerB == 0) {
    prepare(step.get());
    if (!hasA)
      prepareNext(list, step.get(), FDirectionForward);
  }
}

bool TSceneListController::takePrepared(bool onDeckA, const TSceneListItem *step) {
  for (TPreparedDeck &prepared : FPrepared)
    if (prepared.Step && prepared.Step == step && prepared.Deck) {
      std::swap(onDeckA ? FPlaybackA : FPlaybackB, prepared.Deck);
      prepared.Step = nullptr;
      return true;
    }
  return false;
}

void TSceneListController::recycle() {
  for (TPreparedDeck &prepared : FPrepared) {
    if (!prepared.Deck)
      continue;
    prepared.Deck->Clear();
    // No tick sees this deck: its wizards go now, and the room their LED effects held with them.
    TPlaybackList::TIdle idle = prepared.Deck->PrepareIdle();
    prepared.Deck->SwapIdle(idle);
    if (FSpareDecks.size() < MAX_SPARE_DECKS)
      FSpareDecks.push_back(std::move(prepared.Deck));
  }
  // Decks beyond the spares are freed here, outside the pause.
  FPrepared.clear();
}

void TSceneListController::load(bool onDeckA, const TSceneListPtr &list, const TSceneListItemPtr &step) {
  ensureDecks();
  // A load of the interface thread supersedes one the end of a transition queued.
  FStepQueued.store(false);
  FLastLoadedA = onDeckA;
  (onDeckA ? FDeckASceneList : FDeckBSceneList) = list;
  (onDeckA ? FDeckASceneListItem : FDeckBSceneListItem) = step;
  if (!takePrepared(onDeckA, step.get())) {
    // Loaded inside the pause: its LED effects are made after it, when room is offered.
    std::optional<LedEffectRoom::TWaitScope> waitForRoom;
    if (RunPaused)
      waitForRoom.emplace();
    TPlaybackList &deck = onDeckA ? *FPlaybackA : *FPlaybackB;
    deck.SetDimmer(0);
    deck.AddScenesFromList(step.get());
    // From 0 to on: the step's playbacks reload their manual levels and wizards.
    deck.SetDimmer(100);
    countLedEffects(&deck);
  }
  (onDeckA ? FDeckARunning : FDeckBRunning) = true;
  raiseChangeScenes();
}

void TSceneListController::LoadA(const TSceneListPtr &list, const TSceneListItemPtr &step) {
  const auto ledEffects = openLedBatch();
  const auto spares = qScopeGuard([this] { recycle(); });
  prepare(step.get());
  reserveDecks();
  paused([&] { load(true, list, step); });
}

void TSceneListController::LoadB(const TSceneListPtr &list, const TSceneListItemPtr &step) {
  const auto ledEffects = openLedBatch();
  const auto spares = qScopeGuard([this] { recycle(); });
  prepare(step.get());
  reserveDecks();
  paused([&] { load(false, list, step); });
}

bool TSceneListController::prepareStep(bool onDeckA, const TSceneListPtr &list, const TSceneListItem *step,
                                       bool forward) {
  const TSceneListItemPtr target = stepAfter(list, step, forward);  // a copy: the list may change meanwhile
  if (!target)
    return false;
  load(onDeckA, list, target);
  FFadeType = target->FFadeType;
  return true;
}

void TSceneListController::PrepareNext(bool onDeckA, const TSceneListPtr &list, const TSceneListItem *step) {
  const auto ledEffects = openLedBatch();
  const auto spares = qScopeGuard([this] { recycle(); });
  prepareNext(list, step, FDirectionForward);
  reserveDecks();
  paused([&] { prepareStep(onDeckA, list, step, FDirectionForward); });
}

void TSceneListController::PreparePrevious(bool onDeckA, const TSceneListPtr &list, const TSceneListItem *step) {
  const auto ledEffects = openLedBatch();
  const auto spares = qScopeGuard([this] { recycle(); });
  prepareNext(list, step, !FDirectionForward);
  reserveDecks();
  paused([&] { prepareStep(onDeckA, list, step, !FDirectionForward); });
}

void TSceneListController::PrepareThis(bool onDeckA, const TSceneListPtr &list, const TSceneListItemPtr &step) {
  const auto ledEffects = openLedBatch();
  const auto spares = qScopeGuard([this] { recycle(); });
  if (!step)
    return;
  prepare(step.get());
  reserveDecks();
  paused([&] {
    load(onDeckA, list, step);
    FFadeType = step->FFadeType;
  });
}

bool TSceneListController::loadNow(const TSceneListPtr &list, const TSceneListItemPtr &step) {
  bool result = false;
  if (!FDeckASceneListItem && !FDeckBSceneListItem) {
    // A start: the silent empty step on A, the step on B, both down; the next GO brings it in.
    load(true, list, FEmptySceneListItem);
    FFadeType = FEmptySceneListItem->FFadeType;
    load(false, list, step);
    FFadeType = step->FFadeType;
    FDeckADimmer = 0;
    FDeckBDimmer = 0;
    result = true;
  } else {
    if (FDeckADimmer == 0) {
      load(true, list, step);
      FFadeType = step->FFadeType;
      if (!FDeckBSceneListItem) {
        prepareStep(false, list, step.get(), FDirectionForward);
        FDeckADimmer = 100;
        FDeckBDimmer = 0;
      }
      result = true;
    }
    if (FDeckBDimmer == 0) {
      load(false, list, step);
      FFadeType = step->FFadeType;
      if (!FDeckASceneListItem) {
        prepareStep(true, list, step.get(), FDirectionForward);
        FDeckADimmer = 0;
        FDeckBDimmer = 100;
      }
      result = true;
    }
  }
  raiseChangeScenes();
  return result;
}

bool TSceneListController::LoadNow(const TSceneListPtr &list, const TSceneListItemPtr &step) {
  return loadNowPaused(list, step, false);
}

bool TSceneListController::LoadNowAndGoForward(const TSceneListPtr &list, const TSceneListItemPtr &step) {
  return loadNowPaused(list, step, true);
}

bool TSceneListController::loadNowPaused(const TSceneListPtr &list, const TSceneListItemPtr &step, bool thenGoForward) {
  const auto ledEffects = openLedBatch();
  const auto spares = qScopeGuard([this] { recycle(); });
  if (!step)
    return false;
  bool result = false;
  if (RunPaused)
    prepareLoadNow(list, step, snapshot());
  reserveDecks();
  // A loading still queued is taken over here and let go after the pause.
  TSceneListPtr queuedList;
  TSceneListItemPtr queuedStep;
  paused([&] {
    result = loadNow(list, step);
    if (!thenGoForward)
      return;
    // As GoForward: a loading still queued comes first.
    loadQueued(queuedList, queuedStep);
    goForward(false, 0);
  });
  if (thenGoForward)
    MakeRoomForIncoming();
  return result;
}

void TSceneListController::TestLoad(const TSceneListPtr &list, TSceneListItemPtr step) {
  if (FDeckASceneListItem || FDeckBSceneListItem)
    return;
  if (!step) {
    if (!list || list->Count() == 0)
      return;
    step = list->Get(0);
  }
  LoadNow(list, step);
}

void TSceneListController::StartSceneList(const TSceneLists &lists, const QString &name, int32_t index) {
  const auto ledEffects = openLedBatch();
  const auto spares = qScopeGuard([this] { recycle(); });
  const TSceneListPtr list = lists.GetByName(name);
  if (!list || list->Count() == 0)
    return;
  const TSceneListItemPtr step = list->Get(std::clamp(index, 0, list->Count() - 1));
  FStarts.fetch_add(1, std::memory_order_relaxed);
  if (RunPaused)
    prepareLoadNow(list, step, snapshot());
  reserveDecks();
  paused([&] {
    loadNow(list, step);
    const TSceneListItemPtr &last = FLastLoadedA ? FDeckASceneListItem : FDeckBSceneListItem;
    if (last && last->FStopTime > 0) {
      // The countdown starts afresh from the step's own stop time.
      FCountToGoForwardCount = 0;
      FCountToGoForwardTime = last->FStopTime;
      SetListMode(lmCountToGoForward);
    }
  });
}

bool TSceneListController::Playing() const {
  return (FDeckASceneListItem && FDeckARunning && FDeckADimmer > 0) ||
         (FDeckBSceneListItem && FDeckBRunning && FDeckBDimmer > 0);
}

void TSceneListController::swapDecks() {
  std::swap(FPlaybackA, FPlaybackB);
  std::swap(FDeckASceneListItem, FDeckBSceneListItem);
  std::swap(FDeckASceneList, FDeckBSceneList);
  const bool runningA = FDeckARunning;
  FDeckARunning = FDeckBRunning.load();
  FDeckBRunning = runningA;
  const int32_t dimmerA = FDeckADimmer;
  FDeckADimmer = FDeckBDimmer.load();
  FDeckBDimmer = dimmerA;
  std::swap(FDeckASteps, FDeckBSteps);
  FLastLoadedA = !FLastLoadedA;
}

void TSceneListController::RestartSceneList(const TSceneLists &lists, const QString &name, int32_t index) {
  const TSceneListPtr list = lists.GetByName(name);
  if (!RunPaused || !list || list->Count() == 0 || !Playing()) {
    StopAll();
    StartSceneList(lists, name, index);
    return;
  }
  const auto ledEffects = openLedBatch();
  const auto spares = qScopeGuard([this] { recycle(); });
  const TSceneListItemPtr step = list->Get(std::clamp(index, 0, list->Count() - 1));
  FStarts.fetch_add(1, std::memory_order_relaxed);
  // The started step is made beside the one playing, or waits for the room it holds (the GO that
  // follows makes it).
  prepare(step.get());
  reserveDecks();
  paused([&] {
    // The deck that plays most (the one a GO holds at, or the one fading out) stays on the wire.
    const bool liveA = FDeckADimmer > FDeckBDimmer || (FDeckADimmer == FDeckBDimmer && FFadeAtoB);
    if (!liveA)
      swapDecks();
    FStepQueued.store(false);
    FFadeAtoB = true;
    FReverseCrossfader = false;
    SetListMode(lmNoChange);
    // Deck A goes on with the look it plays, as the empty step that leaves at the GO.
    FDeckASceneListItem = FEmptySceneListItem;
    FDeckASceneList = list;
    FDeckARunning = true;
    load(false, list, step);
    FFadeType = step->FFadeType;
    FDeckBDimmer = 0;
    if (step->FStopTime > 0) {
      FCountToGoForwardCount = 0;
      FCountToGoForwardTime = step->FStopTime;
      SetListMode(lmCountToGoForward);
    }
    raiseChangeScenes();
  });
}

void TSceneListController::stopAll() {
  FStepQueued.store(false);
  FFadeAtoB = true;
  FReverseCrossfader = false;
  FDeckARunning = false;
  FDeckADimmer = 100;
  FDeckBRunning = false;
  FDeckBDimmer = 0;
  if (FPlaybackA)
    FPlaybackA->Clear();
  if (FPlaybackB)
    FPlaybackB->Clear();
  FDeckASceneListItem.reset();
  FDeckBSceneListItem.reset();
  SetListMode(lmNoChange);
  raiseChangeScenes();
}

void TSceneListController::LoadQueuedStep() {
  const auto ledEffects = openLedBatch();
  const auto spares = qScopeGuard([this] { recycle(); });
  if (!FStepQueued.load())
    return;
  // Only this thread clears the flag, and no tick queues another loading while it is set: what
  // the tick queued holds still until the pause below.
  if (RunPaused)
    if (TPlaybackList *left = FQueuedOnDeckA ? FPlaybackA.get() : FPlaybackB.get()) {
      // The deck the transition left (silent now) lets its step's wizards and their LED effects go
      // first, freed after the pause: the step made for it takes their room, never a third set
      // beside the two.
      TPlaybackList::TIdle idle = left->PrepareIdle();
      paused([&] {
        left->Clear();
        left->SwapIdle(idle);
      });
    }
  prepareNext(FQueuedList, FQueuedStep.get(), FQueuedForward);
  reserveDecks();
  // Released after the pause: the last holder of a list removed meanwhile frees it.
  TSceneListPtr list;
  TSceneListItemPtr step;
  paused([&] { loadQueued(list, step); });
}

void TSceneListController::loadQueued(TSceneListPtr &list, TSceneListItemPtr &step) {
  if (!FStepQueued.exchange(false))
    return;
  if (!prepareStep(FQueuedOnDeckA, FQueuedList, FQueuedStep.get(), FQueuedForward))
    stopAll();
  list = std::move(FQueuedList);
  step = std::move(FQueuedStep);
}

void TSceneListController::StopAll() {
  // The stopped decks let their wizards go, after the pause.
  TPlaybackList::TIdle idleA, idleB;
  if (RunPaused) {
    if (FPlaybackA)
      idleA = FPlaybackA->PrepareIdle();
    if (FPlaybackB)
      idleB = FPlaybackB->PrepareIdle();
  }
  paused([&] {
    stopAll();
    if (FPlaybackA)
      FPlaybackA->SwapIdle(idleA);
    if (FPlaybackB)
      FPlaybackB->SwapIdle(idleB);
  });
}

// ---------------------------------------------------------------------------------------------
// Commands

void TSceneListController::setDeckLengths(bool forward) {
  const TSceneListItem &a = *FDeckASceneListItem;
  const TSceneListItem &b = *FDeckBSceneListItem;
  // A GO forward from A and a GO back from B share one row of the table, and so do the others.
  const bool outOfA = forward == FFadeAtoB;
  int64_t nA = 0;
  int64_t nB = 0;
  if (FFadeType == 3) {
    nA = outOfA ? time0(b.FFadeIn) : time0(b.FFadeOut);
    nB = outOfA ? time0(a.FFadeOut) : time0(a.FFadeIn);
  } else {
    nA = outOfA ? time0(a.FFadeOut) : time0(a.FFadeIn);
    nB = outOfA ? time0(b.FFadeIn) : time0(b.FFadeOut);
  }
  FDeckASteps = clampTime(nA);
  FDeckBSteps = clampTime(nB);
}

void TSceneListController::goForward(bool markForTC, int32_t frameTC) {
  const TSceneListItemPtr &incoming = FFadeAtoB ? FDeckBSceneListItem : FDeckASceneListItem;
  const TSceneListPtr &incomingList = FFadeAtoB ? FDeckBSceneList : FDeckASceneList;
  auto markTC = [&] {
    if (markForTC && incoming) {
      incoming->SetTimeForTC(frameTC);
      if (incomingList)
        incomingList->RefreshTCArray();
    }
  };
  switch (FListMode) {
    case lmNoChange:
    case lmCountToGoForward:
      if (FDeckASceneListItem && FDeckBSceneListItem) {
        SetListMode(lmGoForward);
        markTC();
        const TSceneListItem &outgoing = FFadeAtoB ? *FDeckASceneListItem : *FDeckBSceneListItem;
        FFadeType = incoming->FFadeType;
        FForwardSteps = transitionLength(FFadeType, time0(outgoing.FFadeOut), time0(incoming->FFadeIn));
        setDeckLengths(true);
      } else {
        FForwardSteps = 0;
      }
      FDeckASteps = std::max(FDeckASteps, 1);
      FDeckBSteps = std::max(FDeckBSteps, 1);
      FCurrentStepCount = 0;
      break;
    case lmGoForward:
      markTC();
      FCurrentStepCount = FForwardSteps + 1;
      break;
    case lmGoBack:
      if (FDeckASceneListItem && FDeckBSceneListItem) {
        FFadeAtoB = !FFadeAtoB;
        SetListMode(lmGoForward);
      }
      break;
    case lmManual:
      break;
  }
}

void TSceneListController::GoForward(bool markForTC, int32_t frameTC) {
  const auto ledEffects = openLedBatch();
  LoadQueuedStep();
  paused([&] { goForward(markForTC, frameTC); });
  MakeRoomForIncoming();
}

void TSceneListController::goBack() {
  switch (FListMode) {
    case lmNoChange:
    case lmCountToGoForward:
      if (FDeckASceneListItem && FDeckBSceneListItem) {
        SetListMode(lmGoBack);
        // The live deck's step is copied: loading the other deck must not drop it.
        const TSceneListItemPtr live = FFadeAtoB ? FDeckASceneListItem : FDeckBSceneListItem;
        const TSceneListPtr liveList = FFadeAtoB ? FDeckASceneList : FDeckBSceneList;
        prepareStep(!FFadeAtoB, liveList, live.get(), !FDirectionForward);
        const TSceneListItem &incoming = FFadeAtoB ? *FDeckBSceneListItem : *FDeckASceneListItem;
        FFadeType = incoming.FFadeType;
        FForwardSteps = transitionLength(FFadeType, time0(live->FFadeIn), time0(incoming.FFadeOut));
        setDeckLengths(false);
      } else {
        FForwardSteps = 0;
      }
      FDeckASteps = std::max(FDeckASteps, 1);
      FDeckBSteps = std::max(FDeckBSteps, 1);
      FCurrentStepCount = FForwardSteps;
      break;
    case lmGoForward:
      FFadeAtoB = !FFadeAtoB;
      SetListMode(lmGoBack);
      break;
    case lmGoBack:
      FCurrentStepCount = 0;
      break;
    case lmManual:
      break;
  }
}

void TSceneListController::GoBack() {
  const auto ledEffects = openLedBatch();
  const auto spares = qScopeGuard([this] { recycle(); });
  LoadQueuedStep();
  // From rest, GO back loads the step before the live one onto the other deck.
  if (RunPaused && (FListMode == lmNoChange || FListMode == lmCountToGoForward)) {
    const TDeckSnapshot now = snapshot();
    if ((now.Mode == lmNoChange || now.Mode == lmCountToGoForward) && now.A && now.B)
      prepareNext(now.FadeAtoB ? now.ListA : now.ListB, (now.FadeAtoB ? now.A : now.B).get(), !FDirectionForward);
  }
  paused([&] { goBack(); });
  MakeRoomForIncoming();
}

void TSceneListController::Fade(int32_t pos0to100) {
  const auto ledEffects = openLedBatch();
  const auto spares = qScopeGuard([this] { recycle(); });
  // At either end the crossfader loads the step after the live one onto the deck it left.
  const int32_t end = FReverseCrossfader ? std::clamp(pos0to100, 0, 100) : 100 - std::clamp(pos0to100, 0, 100);
  if (RunPaused && (end == 0 || end == 100)) {
    const TDeckSnapshot now = snapshot();
    if (end == 0 && now.FadeAtoB && now.ListA && now.A)
      prepareNext(now.ListB, now.B.get(), FDirectionForward);
    else if (end == 100 && !now.FadeAtoB && now.ListB && now.B)
      prepareNext(now.ListA, now.A.get(), FDirectionForward);
  }
  paused([&] {
    int32_t pos = std::clamp(pos0to100, 0, 100);
    if (!FReverseCrossfader)
      pos = 100 - pos;
    switch (FFadeType) {
      case 0:
      case 1:
        FDeckADimmer = pos;
        FDeckBDimmer = 100 - pos;
        break;
      case 2:
        if (pos > 50) {
          FDeckADimmer = (pos - 50) * 2;
          FDeckBDimmer = 0;
        } else {
          FDeckADimmer = 0;
          FDeckBDimmer = 100 - 2 * pos;
        }
        break;
      case 3:
        if (pos > 50) {
          FDeckADimmer = 100;
          FDeckBDimmer = 200 - 2 * pos;
        } else {
          FDeckADimmer = 2 * pos;
          FDeckBDimmer = 100;
        }
        break;
      default:
        break;
    }
    if (pos == 0 && FFadeAtoB && FDeckASceneList && FDeckASceneListItem) {
      const TSceneListItemPtr from = FDeckBSceneListItem;
      prepareStep(true, FDeckBSceneList, from.get(), FDirectionForward);
      FFadeAtoB = false;
    } else if (pos == 100 && !FFadeAtoB && FDeckBSceneList && FDeckBSceneListItem) {
      const TSceneListItemPtr from = FDeckASceneListItem;
      prepareStep(false, FDeckASceneList, from.get(), FDirectionForward);
      FFadeAtoB = true;
    }
    SetListMode(pos == 0 || pos == 100 ? lmNoChange : lmManual);
    raiseChangeScenes();
  });
}

void TSceneListController::MatrixResize(int32_t width, int32_t height) {
  // The spares are seen by no tick.
  for (const auto &deck : FSpareDecks)
    deck->MatrixResize(width, height);
  paused([&] {
    FSettings.Playback.MatrixWidth = width;
    FSettings.Playback.MatrixHeight = height;
    if (FPlaybackA)
      FPlaybackA->MatrixResize(width, height);
    if (FPlaybackB)
      FPlaybackB->MatrixResize(width, height);
  });
}

void TSceneListController::ForgetScene(const TState *scene) {
  if (!scene)
    return;
  paused([&] {
    if (FPlaybackA)
      FPlaybackA->ForgetScene(scene);
    if (FPlaybackB)
      FPlaybackB->ForgetScene(scene);
    if (FLastLedGeneratorScene == scene)
      FLastLedGeneratorScene = nullptr;
  });
}

void TSceneListController::SizeLedPanelArrays(int deviceCount) {
  FPOOutput.TesteLedPanelArraySize(deviceCount);
  for (TPlaybackList *deck : {FPlaybackA.get(), FPlaybackB.get()})
    if (deck)
      deck->SizeLedPanelArrays(deviceCount);
  for (const auto &deck : FSpareDecks)
    if (deck)
      deck->SizeLedPanelArrays(deviceCount);
}

void TSceneListController::ReloadAll() {
  const auto ledEffects = openLedBatch();
  paused([&] {
    for (TPlaybackList *deck : {FPlaybackA.get(), FPlaybackB.get()})
      if (deck)
        for (int i = 0; i < deck->Count(); ++i) {
          deck->Playback(i).SetReloadState(true);
          deck->Playback(i).LoadState();
        }
  });
}

// ---------------------------------------------------------------------------------------------
// Cycle

void TSceneListController::applyCurve() {
  const int64_t s = FCurrentStepCount;
  const int64_t nA = FDeckASteps;
  const int64_t nB = FDeckBSteps;
  auto r = [s](int64_t n) { return ((n - s) * 100) / n; };
  const bool curveF = (FListMode == lmGoForward) == FFadeAtoB;
  int64_t a = FDeckADimmer;
  int64_t b = FDeckBDimmer;
  switch (FFadeType) {
    case 0:
    case 1:
      if (curveF) {
        b = r(nB) > 0 ? 100 - r(nB) : 100;
        a = r(nA) > 0 ? r(nA) : 0;
      } else {
        a = r(nA) > 0 ? 100 - r(nA) : 100;
        b = r(nB) > 0 ? r(nB) : 0;
      }
      break;
    case 2:
      if (curveF) {
        if (s < nA) {
          a = r(nA);
          b = 0;
        } else {
          a = 0;
          b = ((s - nA) * 100) / nB;
        }
      } else if (s < nB) {
        b = r(nB);
        a = 0;
      } else {
        b = 0;
        a = ((s - nB) * 100) / nA;
      }
      break;
    case 3:
      if (curveF) {
        if (s < nA) {
          a = 100;
          b = 100 - r(nA);
        } else {
          a = 100 - ((s - nA) * 100) / nB;
          b = 100;
        }
      } else if (s < nB) {
        b = 100;
        a = 100 - r(nB);
      } else {
        b = 100 - ((s - nB) * 100) / nA;
        a = 100;
      }
      break;
    default:
      return;
  }
  FDeckADimmer = level(a);
  FDeckBDimmer = level(b);
}

void TSceneListController::complete(bool forward) {
  const bool targetIsB = FFadeAtoB;
  FDeckBDimmer = targetIsB ? 100 : 0;
  FDeckADimmer = targetIsB ? 0 : 100;
  // Copies: loading the freed deck must not drop the target's step or list.
  const TSceneListPtr list = targetIsB ? FDeckBSceneList : FDeckASceneList;
  const TSceneListItemPtr target = targetIsB ? FDeckBSceneListItem : FDeckASceneListItem;
  // A list emptied during play has no step to go on with: the player stops.
  if (!list || list->Count() == 0) {
    stopAll();
    return;
  }
  if (RunPaused) {
    // The interface thread loads the freed deck (see SetOnStepQueued); these are copies of
    // pointers the player holds already, so nothing is allocated here.
    FQueuedOnDeckA = targetIsB;
    FQueuedForward = FDirectionForward;
    FQueuedList = list;
    FQueuedStep = target;
    FStepQueued.store(true);
    if (FOnStepQueued)
      FOnStepQueued();
  } else {
    prepareStep(targetIsB, list, target.get(), FDirectionForward);
  }
  if (forward && target && target->FStopTime > 0) {
    FCountToGoForwardCount = 0;
    FCountToGoForwardTime = target->FStopTime;
    SetListMode(lmCountToGoForward);
  } else {
    SetListMode(lmNoChange);
  }
  FFadeAtoB = !targetIsB;
  FReverseCrossfader = !FReverseCrossfader;
}

void TSceneListController::mix(double progress) {
  const TProcessOutput &pa = FPlaybackA->FPO;
  const TProcessOutput &pb = FPlaybackB->FPO;
  const int32_t la = FDeckADimmer;
  const int32_t lb = FDeckBDimmer;
  const bool moving = FListMode == lmGoForward || FListMode == lmGoBack || FListMode == lmManual;
  const int32_t count = std::clamp<int32_t>(ChannelCount.load(std::memory_order_relaxed), 0, CHANNEL_COUNT_CONST);
  const int32_t *types = wpChannelType.data();
  const auto &fade = GlobalChannelFadePriority.Fade;
  const int32_t *ca = pa.channels.data();
  const int32_t *cb = pb.channels.data();
  int32_t *out = FPOOutput.channels.data();
  // The channels of one block of eight; a channel neither deck sets stays unset (-1, as reset).
  const auto mixBlock = [&](int32_t first) {
    const int32_t last = std::min(first + 7, count);
    for (int32_t c = first; c <= last; ++c) {
      const int32_t a = ca[c];
      const int32_t b = cb[c];
      if (a < 0 && b < 0)
        continue;
      const int32_t type = types[c];
      int32_t v = -1;
      if (moving && type >= CHANNEL_PAN && type <= CHANNEL_TILTFINE) {
        // Positions travel in a straight line at the transition's progress.
        if (a >= 0 && b >= 0)
          v = static_cast<int32_t>(FFadeAtoB ? a * (1 - progress) + b * progress : a * progress + b * (1 - progress));
        else
          v = a >= 0 ? a : b;
      } else {
        const bool fading = type >= 0 && type < CHANNEL_TYPE_COUNT && fade[static_cast<size_t>(type)];
        v = mixValue(a, b, la, lb, fading, FFadeType);
      }
      out[c] = v;
    }
  };
  // Only the blocks a deck sets: from the decks' indexes when both have one, else the blocks
  // that are not wholly unset in both. The output lists what it received.
  if (pa.Indexed() && pb.Indexed() && FPOOutput.Indexed()) {
    for (const TProcessOutput *deck : {&pa, &pb})
      for (const int32_t block : deck->SetBlocks())
        if (FPOOutput.MarkBlock(block))
          mixBlock(block * 8 + 1);
  } else {
    for (int32_t first = 1; first <= count; first += 8) {
      if (first + 7 <= count) {
        const int32_t setA = ca[first] & ca[first + 1] & ca[first + 2] & ca[first + 3] & ca[first + 4] &
                             ca[first + 5] & ca[first + 6] & ca[first + 7];
        const int32_t setB = cb[first] & cb[first + 1] & cb[first + 2] & cb[first + 3] & cb[first + 4] &
                             cb[first + 5] & cb[first + 6] & cb[first + 7];
        if ((setA & setB) < 0)
          continue;
      }
      mixBlock(first);
      FPOOutput.MarkChannel(first);
    }
  }
  if (!pa.PanelsMayBeSet() && !pb.PanelsMayBeSet())
    return;
  FPOOutput.MarkPanels();
  const bool panelFading = fade[CHANNEL_LEDPANEL];
  const size_t panels = std::min({FPOOutput.ledPanelColors.size(), pa.ledPanelColors.size(), pb.ledPanelColors.size()});
  for (size_t i = 0; i < panels; ++i)
    for (size_t k = 0; k < 5; ++k)
      FPOOutput.ledPanelColors[i].c[k] =
          mixValue(pa.ledPanelColors[i].c[k], pb.ledPanelColors[i].c[k], la, lb, panelFading, FFadeType);
}

void TSceneListController::Execute(TProcessOutput &processOutput, bool audioLevelOn, bool doBlackout,
                                   int32_t execCounter) {
  if (execCounter > SCENE_LIST_MAX_NESTING)
    return;
  const int devices = FSettings.Playback.Devices ? FSettings.Playback.Devices->Count() : 0;
  // Sized outside the cycle (SizeLedPanelArrays); a buffer that escaped is noted, never resized.
  FPOOutput.LedPanelArraysFit(devices);
  if (!FPlaybackA || !FPlaybackB)
    return;
  FPlaybackA->FPO.LedPanelArraysFit(devices);
  FPlaybackB->FPO.LedPanelArraysFit(devices);

  switch (FListMode) {
    case lmCountToGoForward:
      if (FCountToGoForwardCount > FCountToGoForwardTime && !FStepQueued.load()) {
        FCountToGoForwardCount = 0;
        goForward(false, 0);
      }
      ++FCountToGoForwardCount;
      break;
    case lmGoForward:
      // The GO waits for the LED effects of the step it brings in: the transition holds at its
      // start, the outgoing look on the wire.
      if (!incomingLedReady()) {
        FHeldForLed.fetch_add(1, std::memory_order_relaxed);
        break;
      }
      if (FCurrentStepCount < FForwardSteps) {
        applyCurve();
        ++FCurrentStepCount;
      } else {
        complete(true);
      }
      break;
    case lmGoBack:
      if (!incomingLedReady()) {
        FHeldForLed.fetch_add(1, std::memory_order_relaxed);
        break;
      }
      if (FCurrentStepCount > 0) {
        applyCurve();
        --FCurrentStepCount;
      } else {
        complete(false);
      }
      break;
    case lmNoChange:
    case lmManual:
      break;
  }

  double progress = 1;
  if (FListMode == lmGoForward && FForwardSteps > 0)
    progress = double(FCurrentStepCount) / FForwardSteps;
  else if (FListMode == lmGoBack && FForwardSteps > 0)
    progress = double(FForwardSteps - FCurrentStepCount) / FForwardSteps;
  else if (FListMode == lmManual)
    progress = (FFadeAtoB ? FDeckBDimmer : FDeckADimmer) / 100.0;

  FPlaybackA->FPO.ResetChannels();
  FPlaybackB->FPO.ResetChannels();
  FPOOutput.ResetChannels();
  // All three are unset now and only the decks' merges and the mix below write them: each keeps
  // an index of what it receives.
  FPlaybackA->FPO.StartIndex();
  FPlaybackB->FPO.StartIndex();
  FPOOutput.StartIndex();
  const bool runA = FDeckARunning && FDeckADimmer > 0;
  const bool runB = FDeckBRunning && FDeckBDimmer > 0;
  int scenesA = 0;
  int scenesB = 0;
  if (runA) {
    FPlaybackA->Execute(execCounter, audioLevelOn, doBlackout);
    scenesA = FPlaybackA->Count();
  }
  if (runB) {
    FPlaybackB->Execute(execCounter, audioLevelOn, doBlackout);
    scenesB = FPlaybackB->Count();
  }
  if (!runA && !runB)
    return;
  mix(progress);

  // The master dims the fading types; a packed 8-bit colour is dimmed per colour field.
  const int32_t master = FDimmerMaster.load(std::memory_order_relaxed);
  if (master != 100) {
    const int32_t count = std::clamp<int32_t>(ChannelCount.load(std::memory_order_relaxed), 0, CHANNEL_COUNT_CONST);
    const auto &fade = GlobalChannelFadePriority.Fade;
    const auto dim = [&](int32_t c) {
      int32_t &v = FPOOutput.channels[static_cast<size_t>(c)];
      const int32_t type = wpChannelType[static_cast<size_t>(c)];
      if (v < 0 || type < 0 || type >= CHANNEL_TYPE_COUNT || !fade[static_cast<size_t>(type)])
        return;
      v = (type == CHANNEL_8BITS ? Dimmer8bits(static_cast<uint8_t>(v), master) : v * master / 100) & 0xFF;
    };
    if (FPOOutput.Indexed()) {
      FPOOutput.ForListedChannels(count, dim);
    } else {
      for (int32_t c = 1; c <= count; ++c)
        dim(c);
    }
  }
  processOutput.MergeWith(FPOOutput, GlobalChannelFadePriority, false, false);

  // The dominant deck's first scene brings its LED configuration.
  if (scenesA + scenesB > 0) {
    const bool dominantA = FDeckADimmer > FDeckBDimmer;
    const bool ran = dominantA ? runA && scenesA > 0 : runB && scenesB > 0;
    if (ran) {
      TPlaybackList &deck = dominantA ? *FPlaybackA : *FPlaybackB;
      const TSceneListItemPtr &step = dominantA ? FDeckASceneListItem : FDeckBSceneListItem;
      if (TPlayback *first = deck.GetFirstPlayback())
        LoadLedGenerator(first->State(), step ? step->FFadeIn : 0);
    }
  }
}

void TSceneListController::LoadLedGenerator(TState *scene, int32_t fadeIn) {
  if (scene == FLastLedGeneratorScene)
    return;
  FLastLedGeneratorScene = scene;
  FLastLedGeneratorFadeIn = fadeIn;
  // Raised on the output thread: the handler stores the change for the next cycle.
  if (FOnChangeLEDGenerator)
    FOnChangeLEDGenerator(scene, fadeIn);
}
