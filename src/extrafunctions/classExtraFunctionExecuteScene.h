#pragma once
// The execute-scene kind: an extra function that plays a sequence of scenes through a playback
// of its own. One entry plays its scene at the kind's level; two or more step through the
// entries, each for its time in output cycles, dipping to zero and back between entries, and
// loop or hold the last one.
//
// The private playback (two full buffers) exists only in cells of this kind: EnsurePlayback
// makes it on the user-interface thread when the kind is set or read, never inside a tick, so an
// idle grid of other kinds holds none. Execute on a part without one writes nothing.
//
// Threads: Execute runs on the output cycle; edits run on the user-interface thread inside the
// owning controller's lock. ReloadNow may come from either side: an atomic flag.

#include "model/ChannelFadePriority.h"
#include "model/XMLUtil.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class TPlayback;
class TProcessOutput;
class TState;
struct TExtraFunctionContext;

struct TExecuteSceneListItem {
  int32_t pageIndex = 0;
  int32_t sceneIndex = 0;
  int32_t time = 0;  // output cycles
};

// The sequence, in play order.
class TExecuteSceneList {
public:
  int Count() const { return static_cast<int>(FItems.size()); }
  const TExecuteSceneListItem &Get(int i) const { return FItems[static_cast<size_t>(i)]; }
  TExecuteSceneListItem &Get(int i) { return FItems[static_cast<size_t>(i)]; }
  void Add(const TExecuteSceneListItem &item) { FItems.push_back(item); }
  void Delete(int i) { FItems.erase(FItems.begin() + i); }
  void Exchange(int a, int b) { std::swap(FItems[static_cast<size_t>(a)], FItems[static_cast<size_t>(b)]); }
  void Clear() { FItems.clear(); }

private:
  std::vector<TExecuteSceneListItem> FItems;
};

class TExtraFunctionExecuteScene {
public:
  // A sequence longer than this is refused when read and not extended by AddToSceneList.
  static constexpr int MAX_SCENES = 10000;
  // Above this nesting counter a scene-playing kind plays nothing.
  static constexpr int32_t MAX_NESTING = 10;

  // context is the owning function's; it outlives the part.
  explicit TExtraFunctionExecuteScene(const TExtraFunctionContext &context);
  ~TExtraFunctionExecuteScene();
  TExtraFunctionExecuteScene(const TExtraFunctionExecuteScene &) = delete;
  TExtraFunctionExecuteScene &operator=(const TExtraFunctionExecuteScene &) = delete;

  // User-interface thread: makes the private playback when the show's scenes are known.
  void EnsurePlayback();
  bool HasPlayback() const { return FCurrentPlayback != nullptr; }
  // A cell that changed to another kind gives its playback back.
  void FreePlayback();
  TPlayback *Playback() const { return FCurrentPlayback.get(); }

  void Reset();
  void Assign(const TExtraFunctionExecuteScene &from);
  // Appends an entry of 30 s; false when the sequence is full.
  bool AddToSceneList(int32_t page, int32_t index);
  void ClearSceneList() { FSceneList.Clear(); }
  void DeleteFromSceneList(int i);
  void MoveUpSceneList(int i);
  void MoveDownSceneList(int i);
  void SetSceneTime(int i, int32_t cycles);
  int32_t GetSceneTime(int i) const;
  int GetSceneCount() const { return FSceneList.Count(); }
  const TExecuteSceneListItem &GetSceneListItem(int i) const { return FSceneList.Get(i); }
  void SetDimmer(int32_t percent) { FDimmer = percent; }
  void SetLoop(bool loop) { FLoop = loop; }
  void SetSceneFadeTime(int32_t cycles) { FSceneFadeTime = cycles; }
  int64_t GetTotalTime() const;
  uint32_t GetUIColor() const;
  QString GetImage() const;
  void ChangeScenePageIndex(int32_t oldPage, int32_t oldIndex, int32_t newPage, int32_t newIndex);
  void MatrixResize(uint32_t width, uint32_t height);
  void ReloadNow() { FReloadNow.store(true, std::memory_order_relaxed); }
  void TurnOff() {
    SceneTimeCount = 0;
    FCurrentSceneIndex = 0;
  }
  // One output cycle into buffer (the owning function's).
  void Execute(TProcessOutput &buffer, int32_t nesting, bool executing, bool audio, bool &finished,
               const TChannelFadePriority &table, bool blackout);

  // The level of an entry in percent at count cycles into it (fadeOut: the fade-out applies).
  static int32_t FadeLevel(int32_t count, int32_t time, int32_t fadeTime, bool fadeOut);

  // The "extraFunctionExecuteScene" child of a function node; without it the defaults stay.
  void Define(TXMLNode function);
  void getXML(TXMLNode function) const;
  // Why the child cannot be read; empty when it can.
  static QString Check(TXMLNode function);

  int32_t SceneTimeCount = 0;
  int32_t FDimmer = 100;
  int32_t FSceneFadeTime = 25;
  bool FLoop = true;
  int32_t FCurrentSceneIndex = 0;
  int32_t FLastCurrentSceneIndex = 0;
  TExecuteSceneList FSceneList;

private:
  TState *locate(const TExecuteSceneListItem &item) const;
  // Points the playback at the entry's scene and brings it to full level.
  void load(const TExecuteSceneListItem &item);
  void run(TProcessOutput &buffer, int32_t nesting, bool audio, const TChannelFadePriority &table, bool blackout,
           int32_t level);

  const TExtraFunctionContext &FContext;
  std::atomic<bool> FReloadNow{false};
  uint32_t FMatrixWidth = 0;
  uint32_t FMatrixHeight = 0;
  std::unique_ptr<TPlayback> FCurrentPlayback;
};
