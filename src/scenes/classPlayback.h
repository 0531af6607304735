#pragma once
// A playback: one scene played on its own, apart from the main window's edit path and from every
// other playback. It keeps its own copies of the scene's manual levels, wizards, pads and extra
// functions, runs them once per output cycle and leaves the result in its scene buffer; its
// owner merges that buffer at the playback's level. The level matters here only as zero (nothing
// rendered) or not.
//
// Threads: Execute runs on the output cycle. Loading (SetState, LoadState, and SetDimmer when
// the level rises from 0) changes the buffers and parts the cycle runs: owners do it inside an
// engine pause, or on the output thread itself. A level change between non-zero levels is a
// plain atomic store. Execute allocates nothing unless the show's fixture count changed.

#include "model/classProcessOutput.h"
#include "scenes/SceneParts.h"

#include <atomic>
#include <cstdint>
#include <memory>

class TPlayback {
public:
  explicit TPlayback(const TPlaybackRefs &refs, const IScenePartsFactory &factory = DefaultScenePartsFactory());
  ~TPlayback();
  TPlayback(const TPlayback &) = delete;
  TPlayback &operator=(const TPlayback &) = delete;

  void SetState(TState *scene);
  TState *State() const { return FState; }
  // 0..255; the same level again does nothing; without a scene the level stays 0; a rise from 0
  // reloads the scene fast.
  void SetDimmer(int32_t level);
  int32_t Dimmer() const { return FDimmer.load(std::memory_order_relaxed); }
  void LoadState();
  // Inside an engine pause, after the scene's stored configurations changed: loads the scene
  // again when this playback plays it, else hands it to the scene-playing functions of the
  // scene it plays (which keep their place and timing).
  void ReloadIfPlaying(const TState *scene);
  // Counts every change of what the playback has loaded (a scene set, loaded, cleared, resized or
  // swapped in): a reload prepared at one count is stale at another. Read from any thread.
  uint32_t Loads() const { return FLoads.load(std::memory_order_acquire); }
  // On the user-interface thread, outside the engine pause: the scene's wizards and extra
  // functions loaded afresh into objects of their own (null when the parts prepare nothing).
  std::unique_ptr<IPlaybackParts::IPrepared> PrepareReload(const TState &scene) const;
  // Inside the engine pause: the prepared objects in, the replaced ones left in `prepared`. The
  // pads and the manual levels stay as they play.
  void SwapReload(IPlaybackParts::IPrepared &prepared);
  // What lets the playback's wizards go when it stops (IPlaybackParts::PrepareIdle).
  std::unique_ptr<IPlaybackParts::IPrepared> PrepareIdle() const;
  // The LED effects of its wizards (IPlaybackParts::CountLedEffects, HoldLedLooks).
  void CountLedEffects(int &making, int &waiting) const { FParts->CountLedEffects(making, waiting); }
  void HoldLedLooks() { FParts->HoldLedLooks(); }
  // A playback raised whose LED effects are still being made beside the screen's thread plays
  // nothing until they exist: then its whole look comes in at once. Read by the cycle's owner.
  void SetLedHeld(bool held) { FLedHeld.store(held, std::memory_order_release); }
  bool LedHeld() const { return FLedHeld.load(std::memory_order_acquire); }
  // The extra functions the playback loaded from its scene (null without any).
  TExtraFunctionController *LoadedExtraFunctions() const { return FParts->LoadedExtraFunctions(); }
  void SetReloadState(bool b) { FReloadState = b; }
  bool ReloadState() const { return FReloadState; }
  // No scene, level 0 (nothing is reloaded or freed).
  void Clear();
  void Execute(int32_t execCounter, bool audioLevelOn, bool blackoutActive);
  // The LED-panel arrays of every buffer it (and what it plays) merges take the show's fixture
  // count; inside the engine pause in which fixtures join or leave, so that no cycle resizes one.
  void SizeLedPanelArrays(int deviceCount);
  void MatrixResize(int32_t width, int32_t height);
  void SetImage1(const QImage *image);
  void SetImage2(const QImage *image);

  // The scene's manual levels (the pads write here too) and the cycle's result.
  TProcessOutput FPOManualValues;
  TProcessOutput FPOScene;

private:
  void loadStateFast();

  TPlaybackRefs FRefs;
  std::atomic<int32_t> FDimmer{0};
  // Set when the manual buffer was written outside the cycle (a load, the pads redrawn): the
  // next cycle lists its set channels afresh.
  std::atomic<bool> FManualChanged{true};
  TState *FState = nullptr;
  std::atomic<uint32_t> FLoads{0};
  std::atomic<bool> FLedHeld{false};
  bool FReloadState = true;
  std::unique_ptr<IPlaybackParts> FParts;
  // The scene buffer holds what the last cycle made of the manual levels alone (no wizards,
  // extra functions or pads), for this many channels in use and fixtures: while nothing of that
  // changes, the next cycle would make the same again, and keeps it instead.
  bool FSceneIsManualCopy = false;
  int32_t FCopiedChannels = -1;
};
