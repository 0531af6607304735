#pragma once
// The state behind the main window's LED panel, apart from its widgets: the per-tick render with
// the automatic master crossfade and the preset-list check, the crossfade time, the preset
// loads and the hand-over of scene LED configurations.
//
// Threads. Render, the scene hand-over (SetConfigFrom...) and the ...InTick loads run on the
// output cycle; everything else on the user-interface thread. Every level both sides touch is an
// atomic (the crossfader positions, speeds, dimmer and strobe live in the engine's mixers, which
// keep them as atomics). The tick never touches a widget: it moves the mixers and raises
// ChangeSerial, and the panel's timer makes its faders follow. A preset asked for by a playing
// preset list is handed over without a lock (three name slots that the two threads swap) and
// waits until the user-interface thread takes it while no Render runs.

#include "ledfx/engine/LEDSceneHandOver.h"

#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

class TSuperFastEffectController;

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

  // Loads the preset name into a deck (user-interface thread). With autoMixer the deck is the
  // one the master hides and an automatic crossfade starts. An empty or unknown name loads
  // nothing. Returns the deck used (true: left).
  bool Load(const QString &name, bool leftMixer, bool autoMixer);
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
};
