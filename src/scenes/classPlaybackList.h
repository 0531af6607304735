#pragma once
// A scene-list deck: all scenes of one step playing together, merged without any level into
// the deck's own buffer. The player owns two and crossfades between them.
//
// Threads: Execute runs on the output cycle; loading a step (AddScenesFromList, SetDimmer from a
// level of 0) changes what it runs, so it happens on the output thread itself, inside an engine
// pause, or on a deck no tick runs yet (the player prepares its next deck so).
// Execute allocates nothing unless the show's fixture count changed.

#include "model/classProcessOutput.h"
#include "scenes/classPlayback.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

class TSceneListItem;

inline constexpr int MAX_PLAYBACK = 10;

class TPlaybackList {
public:
  TPlaybackList(const TPlaybackRefs &refs, const IScenePartsFactory &factory);
  ~TPlaybackList();
  TPlaybackList(const TPlaybackList &) = delete;
  TPlaybackList &operator=(const TPlaybackList &) = delete;

  TProcessOutput FPO;

  // The deck cleared, then the step's first 10 references, each on its own playback. A
  // reference to a slot without a scene plays nothing: the deck looks scenes up and creates
  // none (the store is the operator's, not the output cycle's).
  void AddScenesFromList(const TSceneListItem *step);
  void Clear();
  // What lets its playbacks' wizards (and their LED effects) go: prepared outside the pause,
  // swapped in inside it (SwapIdle), the wizards freed with the prepared objects after it.
  using TIdle = std::vector<std::unique_ptr<IPlaybackParts::IPrepared>>;
  TIdle PrepareIdle() const;
  void SwapIdle(TIdle &idle);
  // The deck's buffers sized for the show's fixtures, so that its first cycle allocates nothing.
  void SizeBuffers();
  void SizeLedPanelArrays(int deviceCount);
  void SetDimmer(int32_t level);
  int32_t Dimmer() const { return FDimmer; }
  void Execute(int32_t execCounter, bool audioLevelOn, bool doBlackout);
  int Count() const;
  TPlayback *GetFirstPlayback() const;
  TPlayback &Playback(int i) const { return *FPlaybacks[static_cast<size_t>(i)]; }
  void MatrixResize(int32_t width, int32_t height);
  void SetImage1(const QImage *image);
  void SetImage2(const QImage *image);
  // A scene the store is about to free: the playbacks of it forget it.
  void ForgetScene(const TState *scene);

  // Whether the deck's LED effects exist, for a GO to start on it: counted on the screen's thread
  // (CountLedEffects, after a load and after each hand-over of effects), read by the cycle. A
  // deck given a round of room for its effects waiting (SetLedRoomMade) plays what fits.
  void CountLedEffects();
  bool LedReady() const { return FLedReady.load(std::memory_order_acquire); }
  int LedMaking() const { return FLedMaking; }
  int LedWaiting() const { return FLedWaiting; }
  void SetLedRoomMade();
  // Its playbacks' effects give their room back keeping their looks (inside an engine pause).
  void HoldLedLooks();

private:
  TPlaybackRefs FRefs;
  int32_t FDimmer = 0;
  int FLedMaking = 0;
  int FLedWaiting = 0;
  bool FLedRoomMade = false;
  std::atomic<bool> FLedReady{true};
  std::array<std::unique_ptr<TPlayback>, MAX_PLAYBACK> FPlaybacks;
};
