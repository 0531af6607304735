#pragma once
// The playback pool: up to 23 scenes playing at once, each at its own level, merged into one
// output buffer every cycle; plus a solo playback that, while solo is on, plays alone.
//
// The 24 playbacks, the solo one, the in-use and free lists and the cycle's work list are fixed
// arrays made once. Taking a playback for a scene or freeing one, and every load, runs through
// RunPaused (the main window's engine pause); a new level for a scene already playing is an
// atomic store, so a moving fader never pauses the output. Execute runs on the output cycle and
// allocates nothing once the buffers follow the show's fixture count.
//
// The LED effects of a playback raised are made beside the screen's thread (OpenLedBatch); the
// playback comes in once they exist, its whole look at once. A playback stopped while LED effects
// left out wait for room keeps playing with its looks held (its effects' last pictures) until the
// effects its room lets in exist, then stops: the lights it made do not go dark before what
// replaces them is lit.

#include "scenes/classPlayback.h"

#include <QString>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class TChannelFadePriority;
class TLedEffectBatch;

inline constexpr int PLAYBACK_COUNT = 24;

struct TPlaybackControllerRefs {
  TPlaybackRefs Playback;                                   // handed to every playback
  TProcessOutput *ProcessOutput = nullptr;                  // the buffer the pool merges into
  const TChannelFadePriority *ChannelFadePriority = nullptr; // the solo merge's table
  const IScenePartsFactory *Factory = nullptr;              // null: the default
};

class TPlaybackController {
public:
  explicit TPlaybackController(const TPlaybackControllerRefs &refs);
  ~TPlaybackController();
  TPlaybackController(const TPlaybackController &) = delete;
  TPlaybackController &operator=(const TPlaybackController &) = delete;

  TRunPaused RunPaused;
  // A batch for the LED effects a raise loads, made beside the screen's thread (unset: made where
  // they are loaded).
  std::function<std::unique_ptr<TLedEffectBatch>()> OpenLedBatch;
  // Offers the room given back to the LED effects waiting for it and calls `then` once those it
  // admitted are handed over (unset: a stop lets its effects go at once).
  std::function<void(std::function<void()> then)> MakeLedRoomThen;

  void ChangePlaybackScene(TState *scene, int32_t level);
  void ChangePlaybackSceneByIndex(int32_t page, int32_t index, int32_t level);
  void LoadPlaybackWithSceneSettings(int32_t page, int32_t index, int32_t level);
  int32_t GetPlaybackSceneDimmer(const TState *scene) const;
  QString GetLoadAsString() const;
  void ReleaseAll();
  // The LED-panel arrays of every buffer it (and what it plays) merges take the show's fixture
  // count; inside the engine pause in which fixtures join or leave, so that no cycle resizes one.
  void SizeLedPanelArrays(int deviceCount);
  void ReloadAll();
  void ClearAllPlaybacks();
  bool SoloOn(int32_t page, int32_t index);
  void SoloOff();
  void SetDimmerMaster(int32_t level);
  void Execute(int32_t execCounter, bool audioLevelOn, bool doBlackout);
  void MatrixResize(int32_t width, int32_t height);
  // A scene the store is about to free: every playback of it forgets it (its level and list
  // place stay, as after ClearAllPlaybacks).
  void ForgetScene(const TState *scene);

  bool DoingSolo() const { return FDoingSolo.load(); }
  int32_t DimmerMaster() const { return FDimmerMaster.load(); }
  int InUseCount() const { return FInUseCount; }
  int FreeCount() const { return FFreeCount; }
  TPlayback *InUse(int i) const { return PlaybacksInUse[static_cast<size_t>(i)]; }
  TPlayback *Free(int i) const { return PlaybacksFree[static_cast<size_t>(i)]; }
  TPlayback &Solo() const { return *SoloPlayback; }

private:
  void paused(const std::function<void()> &change);
  int findInUse(const TState *scene) const;
  void moveInUseToFree(int i);
  // The playback of the scene stops (its wizards let go after the pause).
  void stop(int found);
  // A playback just loaded comes in once the LED effects the batch makes for it are handed over.
  void holdUntilMade(TPlayback &p, TLedEffectBatch *batch);
  bool stopping(const TPlayback *p) const;

  TPlaybackControllerRefs FRefs;
  std::unique_ptr<TPlayback> SoloPlayback;
  std::array<std::unique_ptr<TPlayback>, PLAYBACK_COUNT> FPlaybacks;
  std::array<TPlayback *, PLAYBACK_COUNT> PlaybacksInUse{};
  std::array<TPlayback *, PLAYBACK_COUNT> PlaybacksFree{};
  std::array<TPlayback *, PLAYBACK_COUNT> CopyOfPlaybacksInUse{};
  int FInUseCount = 0;
  int FFreeCount = 0;
  std::atomic<bool> FDoingSolo{false};
  // Playbacks stopping once the effects their room lets in exist (screen's thread).
  std::vector<const TPlayback *> FStopping;
  std::atomic<int32_t> FDimmerMaster{255};
};
