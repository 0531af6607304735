#pragma once
// The state behind the main window's LED panel, apart from its widgets: the per-tick render with
// the automatic master crossfade and the preset-list check, the crossfade time, the preset
// loads and the hand-over of scene LED configurations.
//
// The decks change make-before-break. A scene's LED configuration, a preset loaded into a deck
// and a preset list's next preset are changes of the decks (LedDeckChange.h): once the desk gives
// the model its runners (SetDeckRunners), each is noted on the screen's thread, its effects are
// made beside it, and it is taken in one step, with what goes with it (the crossfade time, the
// automatic crossfade towards the deck that got it, a preset list started), while the decks go on
// rendering what they had until then. Changes are taken in the order they were asked for; a
// scene's whole configuration asked for while others still wait takes their place. Without
// runners (an engine without a desk) a change is made and taken at once.
//
// Threads. Render runs where the panel renders (an LED render thread beside the output cycle, or
// the cycle); the ...InTick loads on the output cycle; everything else on the user-interface
// thread. Every level both sides touch is an atomic (the crossfader positions, speeds, dimmer and
// strobe live in the engine's mixers, which keep them as atomics). The render never touches a
// widget: it moves the mixers and raises ChangeSerial, and the panel's timer makes its faders
// follow. A preset asked for by a playing preset list is handed over without a lock (three name
// slots that the two threads swap) and waits until the user-interface thread takes it while no
// Render runs.

#include "ledfx/engine/LEDSceneHandOver.h"

#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class TLedDeckChange;
class TSuperFastEffectController;

// How the desk runs the changes of the decks (LedDeckChange.h).
struct TLedDeckRunners {
  // Runs work beside the screen's thread, then `then` back on it.
  std::function<void(std::function<void()> work, std::function<void()> then)> Beside;
  // Runs `swap` on the screen's thread inside an engine pause once no render of the panel is out
  // and none can start (the panel's render is held back from the call until then), then `after`
  // outside the pause.
  std::function<void(std::function<void()> swap, std::function<void()> after)> Swap;
};

class TSuperLEDPanelModel final : public ILEDSceneHandOver {
public:
  explicit TSuperLEDPanelModel(TSuperFastEffectController &controller);
  ~TSuperLEDPanelModel() override;
  TSuperLEDPanelModel(const TSuperLEDPanelModel &) = delete;
  TSuperLEDPanelModel &operator=(const TSuperLEDPanelModel &) = delete;

  TSuperFastEffectController &Controller() { return FController; }
  const TSuperFastEffectController &Controller() const { return FController; }

  // One output cycle: the automatic crossfade steps, a playing preset list may ask for its next
  // preset, then the engine renders.
  void Render(bool blackOut, bool audioLevelOn);
  bool Rendering() const { return FRendering.load(std::memory_order_acquire); }

  // Automatic crossfade. The time runs 0 .. 10,000 ms; a full sweep of 255 steps lasts that long
  // at 25 ticks per second (10,200 / ms steps a tick; 1,000 at 0 ms: straight to the end).
  void SetCrossfadeDuration(int32_t ms) override;
  int32_t GetCrossfadeDuration() const override { return FCrossfadeMs.load(std::memory_order_relaxed); }
  double CrossfaderDuration() const { return FCrossfaderDuration.load(std::memory_order_relaxed); }
  // Starts a crossfade towards the deck the master hides; true when that is the left deck (the
  // master stands right of centre), which is where new content goes.
  bool StartAutoCrossfade();
  // The operator took the master crossfader: the crossfade stops where it is.
  void StopAutoCrossfade() { FCrossfaderAuto.store(false, std::memory_order_relaxed); }
  bool CrossfaderAuto() const { return FCrossfaderAuto.load(std::memory_order_relaxed); }
  int32_t CrossfaderDirection() const { return FCrossfaderDirection.load(std::memory_order_relaxed); }
  int32_t MasterCrossfader() const;

  // The desk's runners of deck changes (unset: each change made and taken at once). Changes that
  // still wait are dropped when they are unset.
  void SetDeckRunners(TLedDeckRunners runners);
  // Changes of the decks asked for and not yet taken, and changes taken since the model was made.
  int DeckChangesWaiting() const { return int(FDeckRequests.size()) + (FDeckChanging ? 1 : 0); }
  uint64_t DeckChangesTaken() const { return FDeckChangesTaken; }
  // Called on the screen's thread after each swap of a deck change, outside its pause: the panel's
  // controls follow what came in at once (the panel sets it).
  std::function<void()> OnDecksSwapped;

  // Loads the preset name into a deck (user-interface thread). With autoMixer the deck is the
  // one the master hides and an automatic crossfade towards it starts once the preset's effects
  // are in. An empty or unknown name loads nothing. masterAfter: where the master crossfader
  // goes once the preset is in (NO_MASTER_MOVE: it stays). Returns the deck used (true: left).
  static constexpr int32_t NO_MASTER_MOVE = INT32_MIN;
  bool Load(const QString &name, bool leftMixer, bool autoMixer, int32_t masterAfter = NO_MASTER_MOVE);
  // The same from the output cycle, by name with an automatic crossfade (extra functions).
  void LoadPresetByNameInTick(const QString &name);
  // The next preset (by FNextPresetIndex, wrapping) into a deck, from the output cycle; an empty
  // list loads nothing but the counter still advances.
  void LoadNextPresetInTick(bool leftMixer);
  void ResetPresetCounter() { FNextPresetIndex.store(0, std::memory_order_relaxed); }
  int32_t NextPresetIndex() const { return FNextPresetIndex.load(std::memory_order_relaxed); }
  void SetNextPresetIndex(int32_t index) { FNextPresetIndex.store(index, std::memory_order_relaxed); }
  // The preset a playing preset list asked for, once no Render runs (user-interface thread);
  // false while none waits or a Render runs.
  bool TakePendingPreset(QString &name);
  bool HasPendingPreset() const { return (FMiddleSlot.load(std::memory_order_acquire) & NEW_NAME) != 0; }

  // A new show: crossfaders and speeds at 0, no presets or preset lists, the engine reset, the
  // crossfade time 500 ms, the load-next counter at 0.
  void ResetAll();

  // Scene hand-over (ILEDSceneHandOver); applied only while SceneSync is on.
  void SetConfigFromScene(const QString &text) override;
  void SetConfigFromSceneLeftRight(const QString &text) override;
  void SetConfigFromScenePresetList(const QString &text) override;
  void ApplyScene(int32_t mode, const QString &text, int32_t crossfadeMs) override;
  QString GetConfigForSceneMode(int32_t mode) const override;
  int32_t GetSuggestionForSceneSave() const override;
  std::atomic<bool> SceneSync{true};

  // Raised whenever something other than the panel's own controls changed what the panel shows
  // (a scene, a load in the tick, preset-list playback switched): the panel re-reads the engine.
  uint32_t ChangeSerial() const { return FChangeSerial.load(std::memory_order_acquire); }
  void Changed() { FChangeSerial.fetch_add(1, std::memory_order_acq_rel); }

  // The preset names as the panel last listed them, for readers on other threads (the LED
  // scripts count presets and look up their indexes).
  void SetPresetNamesSnapshot(const QStringList &names);
  QStringList PresetNamesSnapshot() const;

private:
  void applyCrossfade(const QString &text, bool presetList);
  // The automatic crossfade towards the deck given (left: towards the left deck).
  void startCrossfadeTowards(bool left);

  // A change of the decks asked for: noted when its turn comes (unset: nothing to change), its
  // effects made, taken, then `Then` inside the same pause. Whole: a scene's whole configuration,
  // which takes the place of the changes waiting before it.
  struct TDeckRequest {
    std::function<void(TLedDeckChange &)> Note;
    std::function<void(const TLedDeckChange &)> Then;
    bool Whole = false;
    uint64_t Epoch = 0;
    int Stale = 0;
    std::shared_ptr<void> Outstanding;
  };
  void request(TDeckRequest request);
  void nextDeckChange();
  void takeDeckChange(const std::shared_ptr<TLedDeckChange> &change, TDeckRequest &request);
  // Whether the desk runs the deck changes (else they are made and taken at once).
  bool deskRuns() const { return FDeckRunners.Beside && FDeckRunners.Swap; }
  // A scene's configuration of mode 0, 1 or 2, or its preset list (3), then the crossfade time
  // given (crossfadeMs >= 0), as one change.
  void requestScene(int32_t mode, const QString &text, int32_t crossfadeMs);

  TSuperFastEffectController &FController;
  std::atomic<bool> FRendering{false};
  std::atomic<bool> FCrossfaderAuto{false};
  std::atomic<double> FCrossfaderDuration{10200.0 / 500};
  std::atomic<double> FCrossfaderDurationCounter{0};
  std::atomic<int32_t> FCrossfaderDirection{1};
  std::atomic<int32_t> FCrossfadeMs{500};
  std::atomic<int32_t> FNextPresetIndex{0};
  std::atomic<uint32_t> FChangeSerial{0};
  // The preset-name hand-over: the tick writes the name into its own slot and swaps that slot
  // with the middle one, marked new; the user-interface thread swaps the middle one, when new,
  // with its own slot and reads it. Each slot belongs to one thread at a time, so neither waits
  // and a newer name replaces one not taken yet.
  static constexpr int SLOT_MASK = 3;
  static constexpr int NEW_NAME = 4;
  std::array<QString, 3> FPresetSlots;
  int FTickSlot = 0;  // the tick's
  int FTakeSlot = 1;  // the user-interface thread's
  std::atomic<int> FMiddleSlot{2};
  mutable std::mutex FNamesLock;
  QStringList FPresetNamesSnapshot;
  TLedDeckRunners FDeckRunners;
  std::deque<TDeckRequest> FDeckRequests;
  bool FDeckChanging = false;
  bool FDeckDropTold = false;
  uint64_t FDeckChangesTaken = 0;
  // What the runners call back holds it weakly: nothing is called once the model is gone.
  std::shared_ptr<TSuperLEDPanelModel *> FSelf;
};
