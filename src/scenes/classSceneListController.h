#pragma once
// The scene-list player: plays scene lists on two decks, A and B. One deck holds the live step,
// the other the step that comes next; a GO crossfades from the live deck to the other by the
// incoming step's fade type and times, then loads the step after the new live one onto the
// freed deck. A step's stop time makes the player go on by itself; the operator can also move
// a crossfader by hand. Every cycle it runs both decks, mixes them by their levels (pan and tilt
// by the transition's progress, fading types by level, the others by switching), applies its
// master and merges the result into the buffer it is given.
//
// Threads: Execute runs on the output cycle; the end of a transition and the countdown's GO
// happen inside it, so FOnChangeListMode, FOnChangeScenes and FOnChangeLEDGenerator may be
// raised on the output thread: their handlers only store or post. Commands from the user
// interface (loads, GO, the crossfader, stop) run through RunPaused (the main window's engine
// pause); a player run by another source (an extra function) leaves it unset and is driven from
// the output thread itself. The master is an atomic store. Execute allocates nothing unless the
// show's fixture count changed.
//
// Loading a step (building its playbacks, loading their scenes' wizards, pads and functions)
// takes far longer than an output period on a big show. A command of the interface thread
// therefore loads the steps it is about to put on a deck into spare decks first, outside the
// pause, where no tick sees them; inside the pause the load only exchanges the deck pointer for
// the prepared one (a step nobody prepared is loaded in the pause as before, so a command whose
// outcome a tick changed meanwhile stays right). The decks the tick no longer sees are kept as
// spares for the next loading.
//
// The LED effects of a step (the matrix effects of its scenes' wizards) are made beside the
// screen's thread by a batch each command opens (OpenLedBatch), never on it; a GO, GO back or
// time-code load waits until the effects of the step it brings in exist (the transition holds at
// its start, the outgoing look on the wire; GoWaitsForLed tells the window and the message line),
// then runs as its fade says. The deck a transition left lets its effects go before the step after
// is made on it, so that no third set is made beside the two. Where the step's effects do not fit
// beside those playing, the room given back is offered first (once the effects let go are freed);
// then the outgoing step keeps its look as its last pictures and gives its room, its slots still
// waiting stepping back behind the incoming step's (MakeRoomForIncoming): the step comes in with
// what a fresh recall of it lights. A list started again while it plays (RestartSceneList) keeps
// the playing look on the wire the same way until the GO that follows brings its step in.

#include "model/classProcessOutput.h"
#include "scenes/SceneParts.h"
#include "scenes/classSceneLists.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TLedEffectBatch;
class TPlaybackList;

enum TListMode : uint8_t { lmNoChange = 0, lmCountToGoForward = 1, lmGoForward = 2, lmGoBack = 3, lmManual = 4 };
enum TFadeDirection : uint8_t { ftReverseAll = 0, ftReverse = 1, ftNoFade = 2, ftForward = 3, ftFormwardAll = 4 };

// Nesting depth above which a player does nothing: a scene whose extra function plays the list
// the scene is in would otherwise start players without end.
inline constexpr int32_t SCENE_LIST_MAX_NESTING = 10;

// Asked to apply a scene's LED-engine configuration with the step's fade-in (cycles).
using TSceneListChangeLEDGenerator = std::function<void(TState *scene, int32_t &fadeIn)>;

// What a player is made with: the show objects its decks' playbacks use.
struct TSceneListControllerSettings {
  TPlaybackRefs Playback;
  const IScenePartsFactory *Factory = nullptr;  // null: the default
};

class TSceneListController {
public:
  explicit TSceneListController(const TSceneListControllerSettings &settings);
  ~TSceneListController();
  TSceneListController(const TSceneListController &) = delete;
  TSceneListController &operator=(const TSceneListController &) = delete;

  TRunPaused RunPaused;
  // A batch for the LED effects a command loads, made beside the screen's thread (LedEffectBatch.h;
  // unset: they are made where they are loaded, and a GO never waits for them).
  std::function<std::unique_ptr<TLedEffectBatch>()> OpenLedBatch;
  // Offers the room given back to the LED effects waiting for it and calls `then` once those it
  // admitted are handed over.
  std::function<void(std::function<void()> then)> MakeLedRoomThen;
  // Told true when a GO waits for room for its step's LED effects (the outgoing look held), false
  // when the next step fits beside the one playing.
  void SetOnLedRoomWait(std::function<void(bool)> f) { FOnLedRoomWait = std::move(f); }
  // Screen's thread: the decks' LED effects counted again (after effects were handed over).
  void RefreshLedReadiness();
  // Screen's thread: a GO held for its step's LED effects that wait for room gets the room given
  // back, and where that is not enough the room of the outgoing step, which keeps its look (a short
  // pause). Called after the commands, and by the window's timer for the GOs the cycle starts
  // itself.
  void MakeRoomForIncoming();
  // Cycles a transition held at its start for the incoming step's LED effects.
  uint64_t CyclesHeldForLedEffects() const { return FHeldForLed.load(std::memory_order_relaxed); }
  // Whether a GO (or GO back) holds at its start now for the LED effects of the step it brings in
  // (any thread: what the window's status and the message line show).
  bool GoWaitsForLed() const;

  // ---- Loading
  std::unique_ptr<TPlaybackList> CreatePlayback() const;
  void LoadA(const TSceneListPtr &list, const TSceneListItemPtr &step);
  void LoadB(const TSceneListPtr &list, const TSceneListItemPtr &step);
  void PrepareNext(bool onDeckA, const TSceneListPtr &list, const TSceneListItem *step);
  void PreparePrevious(bool onDeckA, const TSceneListPtr &list, const TSceneListItem *step);
  void PrepareThis(bool onDeckA, const TSceneListPtr &list, const TSceneListItemPtr &step);
  bool LoadNow(const TSceneListPtr &list, const TSceneListItemPtr &step);
  // LoadNow and a GO in one pause, so that no tick sees the step loaded but not started (a
  // time-code trigger).
  bool LoadNowAndGoForward(const TSceneListPtr &list, const TSceneListItemPtr &step);
  void TestLoad(const TSceneListPtr &list, TSceneListItemPtr step);
  void StartSceneList(const TSceneLists &lists, const QString &name, int32_t index);
  // A start that a GO follows at once (OS2L, the scheduler), while the list plays: the look on the
  // wire stays until the started step's LED effects exist. The deck that plays goes on playing in
  // the place of the silent empty step a start puts on deck A (so it leaves as that one leaves),
  // the started step goes on deck B as a start puts it there, and the GO that follows brings it
  // in as it brings in a started list's first step, once its effects exist. Where nothing plays,
  // as StopAll and StartSceneList.
  void RestartSceneList(const TSceneLists &lists, const QString &name, int32_t index);
  // A deck with a step plays at a level above 0.
  bool Playing() const;
  // Lists started since the player was made (StartSceneList, RestartSceneList).
  uint64_t Starts() const { return FStarts.load(std::memory_order_relaxed); }
  void StopAll();

  // ---- Commands
  void GoForward(bool markForTC, int32_t frameTC);
  void GoBack();
  // The hand crossfader, 0..100.
  void Fade(int32_t pos0to100);
  void SetDimmerMaster(int32_t percent);
  void SetDirectionForward(bool b) { FDirectionForward = b; }
  void SetReverseCrossfader(bool b) { FReverseCrossfader = b; }
  void SetListMode(TListMode mode);
  void SetOnChangeListMode(std::function<void()> f) { FOnChangeListMode = std::move(f); }
  void SetOnChangeScenes(std::function<void()> f) { FOnChangeScenes = std::move(f); }
  void SetOnChangeLEDGenerator(TSceneListChangeLEDGenerator f) { FOnChangeLEDGenerator = std::move(f); }
  // A player run through RunPaused does not load the freed deck at the end of a transition on
  // the output thread (loading builds the step's playbacks and reloads their wizards): it queues
  // the loading, raises this handler there (which must only post) and the interface thread then
  // calls LoadQueuedStep. The freed deck stays dark meanwhile; a GO loads a queued step first and
  // a stop time's GO waits for it.
  void SetOnStepQueued(std::function<void()> f) { FOnStepQueued = std::move(f); }
  bool StepQueued() const { return FStepQueued.load(); }
  void LoadQueuedStep();
  void MatrixResize(int32_t width, int32_t height);
  // A scene the store is about to free: the decks forget it, and so does the LED memory.
  void ForgetScene(const TState *scene);
  // Fixtures joined or left the patch: the decks' playbacks load their scenes again, so that
  // their wizards and functions hold only fixtures that exist.
  // The LED-panel arrays of every buffer it (and what it plays) merges take the show's fixture
  // count; inside the engine pause in which fixtures join or leave, so that no cycle resizes one.
  void SizeLedPanelArrays(int deviceCount);
  void ReloadAll();

  // ---- Cycle
  // Nothing happens above SCENE_LIST_MAX_NESTING; the decks run their playbacks one deeper.
  void Execute(TProcessOutput &processOutput, bool audioLevelOn, bool doBlackout, int32_t execCounter = 0);
  void LoadLedGenerator(TState *scene, int32_t fadeIn);

  // ---- Read by the scene-list window (and tests)
  const TSceneListItemPtr &DeckASceneListItem() const { return FDeckASceneListItem; }
  const TSceneListItemPtr &DeckBSceneListItem() const { return FDeckBSceneListItem; }
  const TSceneListPtr &DeckASceneList() const { return FDeckASceneList; }
  const TSceneListPtr &DeckBSceneList() const { return FDeckBSceneList; }
  const TSceneListItemPtr &EmptySceneListItem() const { return FEmptySceneListItem; }
  int32_t DeckADimmer() const { return FDeckADimmer; }
  int32_t DeckBDimmer() const { return FDeckBDimmer; }
  int32_t DimmerMaster() const { return FDimmerMaster.load(std::memory_order_relaxed); }
  TListMode ListMode() const { return FListMode; }
  bool ReverseCrossfader() const { return FReverseCrossfader; }
  bool FadeAtoB() const { return FFadeAtoB; }
  bool DeckARunning() const { return FDeckARunning; }
  bool DeckBRunning() const { return FDeckBRunning; }
  int32_t FadeType() const { return FFadeType; }
  int32_t ForwardSteps() const { return FForwardSteps; }
  int32_t CurrentStepCount() const { return FCurrentStepCount; }
  TPlaybackList *DeckA() const { return FPlaybackA.get(); }
  TPlaybackList *DeckB() const { return FPlaybackB.get(); }
  const TProcessOutput &Output() const { return FPOOutput; }

private:
  // What a command that loads decks read of the player before it prepared them.
  struct TDeckSnapshot {
    TSceneListItemPtr A, B;
    TSceneListPtr ListA, ListB;
    int32_t DimmerA = 0, DimmerB = 0;
    bool FadeAtoB = true;
    TListMode Mode = lmNoChange;
  };
  TDeckSnapshot snapshot();
  // Interface thread, outside the pause: a deck loaded with the step, kept for load().
  void prepare(const TSceneListItem *step);
  void prepareNext(const TSceneListPtr &list, const TSceneListItem *step, bool forward);
  void prepareLoadNow(const TSceneListPtr &list, const TSceneListItemPtr &step, const TDeckSnapshot &now);
  // Loads `step` on a deck prepared outside the pause and, with `thenGoForward`, goes on to it in
  // the same pause.
  bool loadNowPaused(const TSceneListPtr &list, const TSceneListItemPtr &step, bool thenGoForward);
  // Inside the pause: the prepared deck of that step put on the deck, the deck it replaces kept.
  bool takePrepared(bool onDeckA, const TSceneListItem *step);
  // After the pause: the decks no tick sees any more become spares.
  void recycle();
  std::unique_ptr<TPlaybackList> spareDeck();
  // Outside the pause: spares for decks the player has not made yet; inside it, those decks.
  void reserveDecks();
  void ensureDecks();
  void paused(const std::function<void()> &change);
  // Inside the pause: the queued loading, if any; the queued list and step are handed out, to be
  // released after the pause.
  void loadQueued(TSceneListPtr &list, TSceneListItemPtr &step);
  void load(bool onDeckA, const TSceneListPtr &list, const TSceneListItemPtr &step);
  bool prepareStep(bool onDeckA, const TSceneListPtr &list, const TSceneListItem *step, bool forward);
  bool loadNow(const TSceneListPtr &list, const TSceneListItemPtr &step);
  void stopAll();
  // Inside the pause: deck A and deck B change places, with all that goes with each.
  void swapDecks();
  void goForward(bool markForTC, int32_t frameTC);
  void goBack();
  void setDeckLengths(bool forward);
  void applyCurve();
  void complete(bool forward);
  void mix(double progress);
  void raiseChangeScenes();
  // The batch of a command's LED effects (null without OpenLedBatch).
  std::unique_ptr<TLedEffectBatch> openLedBatch() const;
  // The deck a running GO brings in, and whether its LED effects exist (the cycle's reading).
  TPlaybackList *incomingDeck() const;
  bool incomingLedReady() const;
  // Screen's thread: a GO holds for LED effects of its step that wait for room (counted anew).
  bool incomingWaitsForRoom();
  void countLedEffects(TPlaybackList *deck);

  TSceneListControllerSettings FSettings;
  TProcessOutput FPOOutput;
  TSceneListItemPtr FEmptySceneListItem;
  std::atomic<int32_t> FDimmerMaster{100};
  // Written by the output cycle, read by the window: atomics.
  std::atomic<int32_t> FDeckADimmer{100};
  std::atomic<int32_t> FDeckBDimmer{0};
  std::unique_ptr<TPlaybackList> FPlaybackA;
  std::unique_ptr<TPlaybackList> FPlaybackB;
  std::atomic<bool> FFadeAtoB{true};
  std::atomic<bool> FDeckBRunning{false};
  std::atomic<bool> FDeckARunning{false};
  bool FLastLoadedA = false;
  TFadeDirection FFadeDirection = ftNoFade;
  TSceneListPtr FDeckASceneList;
  TSceneListPtr FDeckBSceneList;
  TSceneListItemPtr FDeckBSceneListItem;
  TSceneListItemPtr FDeckASceneListItem;
  bool FDirectionForward = true;
  std::atomic<TListMode> FListMode{lmNoChange};
  std::function<void()> FOnChangeListMode;
  int32_t FForwardSteps = 0;
  int32_t FDeckASteps = 0;
  int32_t FDeckBSteps = 0;
  int32_t FCurrentStepCount = 0;
  int32_t FCountToGoForwardTime = 0;
  int32_t FCountToGoForwardCount = 0;
  std::function<void()> FOnChangeScenes;
  std::atomic<bool> FReverseCrossfader{false};
  int32_t FFadeType = 1;
  const TState *FLastLedGeneratorScene = nullptr;
  TSceneListChangeLEDGenerator FOnChangeLEDGenerator;
  int32_t FLastLedGeneratorFadeIn = -1;
  std::atomic<bool> FStepQueued{false};
  bool FQueuedOnDeckA = false;
  bool FQueuedForward = true;
  TSceneListPtr FQueuedList;
  TSceneListItemPtr FQueuedStep;
  std::function<void()> FOnStepQueued;
  // Decks loaded outside the pause with the step each holds (null: handed over, the deck is the
  // one it replaced), and decks no tick sees, ready for the next preparation.
  struct TPreparedDeck {
    const TSceneListItem *Step = nullptr;
    std::unique_ptr<TPlaybackList> Deck;
  };
  std::vector<TPreparedDeck> FPrepared;
  std::vector<std::unique_ptr<TPlaybackList>> FSpareDecks;
  std::function<void(bool)> FOnLedRoomWait;
  // A round of room for a held GO is running (screen's thread).
  bool FLedRoomRound = false;
  std::atomic<uint64_t> FHeldForLed{0};
  std::atomic<uint64_t> FStarts{0};
};
