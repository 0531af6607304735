#pragma once
// Where the LED effects and render jobs go when they are let go somewhere they may not be freed.
//
// The output cycle never frees an effect, and neither does a render thread or the screen's thread
// inside an engine pause (a pause holds every tick's computation; freeing the canvases of dozens of
// effects would lengthen it). An effect let go there is handed back: a ring made once takes it
// without a lock or an allocation, and a thread of its own frees it. Elsewhere (the screen's thread
// outside a pause, the thread that makes effects beside it) the effect is freed where it goes.
//
// Effects are shared (Share): a holder that swaps in a new effect drops its own reference at
// once, and a render still out on the render threads keeps the one it was handed until it ends;
// the last one to let go hands it back. So no holder ever waits for a render to change its effect.
//
// A render job whose holder goes while its render is out is handed back whole (RetireJob): the
// render threads forget it and it is freed once that render has ended.
//
// A screen capture effect reads the screen's thread's list of captures: it is freed on that thread
// (FreeScreenThreadItems, which the main window's timers call).
//
// An effect a holder lets go while a render of it may still be out lives on until that render has
// ended, though the holder gave its room back. So that the LED memory stays within its budget
// however late the renders run, such an effect is followed (FollowLetGo): it counts against the
// budget as owed room until it is freed (SettleLetGo gives the room back then), and the room for
// the next set of effects is offered once the last set is freed.
//
// Threads: any thread hands back; the hand-back's own thread frees.

#include <QImage>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class TLedRenderJob;
class TSuperFastEffect;

class TLedHandBack {
public:
  // What the ring holds at most; beyond it a thread that may free frees at once, and the cycle
  // keeps what it hands back for the next hand-back (counted in Overflows).
  static constexpr uint32_t CAPACITY = 1u << 14;

  static TLedHandBack &Instance();

  // The effect freed here, or handed back when this thread may not free it.
  static void Release(TSuperFastEffect *effect);
  // The effect shared, its last holder releasing it as Release does.
  static std::shared_ptr<TSuperFastEffect> Share(std::unique_ptr<TSuperFastEffect> effect);
  // A holder's render job: forgotten by the render threads and freed, at once when no render of
  // it is out and this thread may free, else by the hand-back once its render has ended.
  void RetireJob(std::unique_ptr<TLedRenderJob> job);
  // A picture let go inside an engine pause (a held look, megabytes): freed after the pause, on
  // the screen's thread; elsewhere at once. Screen's thread (and the cycle, which frees at once).
  void ReleasePicture(QImage &&picture);
  // Frees what must go on the screen's thread (screen's thread only).
  void FreeScreenThreadItems();
  // Screen's thread: an effect a holder lets go now, which a render may still hold; bytes: the
  // room its holder gave back, owed to the budget until the effect is freed.
  void FollowLetGo(const std::shared_ptr<TSuperFastEffect> &effect, int64_t bytes);
  // Screen's thread: the room of the effects followed that are freed now goes back to the budget;
  // the count of those still alive.
  int SettleLetGo();
  // Returns once everything handed back so far has been freed (the screen's items included when
  // called there), or after timeoutMs; whether all was.
  bool Drain(int timeoutMs = 10000);

  // Figures: items handed back, effects the hand-back freed, and effects freed where they were let
  // go on the output cycle's thread (0: the cycle never freed one).
  uint64_t HandedBack() const { return FHandedBack.load(std::memory_order_relaxed); }
  uint64_t EffectsFreed() const { return FEffectsFreed.load(std::memory_order_relaxed); }
  uint64_t FreedInCycle() const { return FFreedInCycle.load(std::memory_order_relaxed); }
  // Items the ring had no room for (0 in a healthy desk).
  uint64_t Overflows() const { return FOverflows.load(std::memory_order_relaxed); }

private:
  TLedHandBack();
  enum TKind : uint32_t { hkEffect, hkScreenEffect, hkJob };
  struct TCell {
    std::atomic<uint32_t> Sequence{0};
    TKind Kind = hkEffect;
    void *Item = nullptr;
  };
  bool push(TKind kind, void *item);
  bool pop(TKind &kind, void *&item);
  void run();
  // Jobs waiting for their render to end (the hand-back's own); true when none is left.
  bool reapJobs();

  std::unique_ptr<TCell[]> FCells;
  alignas(64) std::atomic<uint32_t> FTail{0};
  alignas(64) uint32_t FHead = 0;
  // Bumped at every hand-back; the hand-back's thread sleeps on it.
  alignas(64) std::atomic<uint32_t> FWork{0};
  std::atomic<uint32_t> FPending{0};
  std::vector<TLedRenderJob *> FJobs;
  std::mutex FScreenLock;
  std::vector<TSuperFastEffect *> FScreenItems;
  std::vector<QImage> FScreenPictures;
  // Effects let go that a render may hold, with the room owed for each (screen's thread), and the
  // effects in the ring not freed yet.
  struct TLetGo {
    std::weak_ptr<TSuperFastEffect> Effect;
    int64_t Bytes = 0;
  };
  std::vector<TLetGo> FLetGo;
  std::atomic<uint32_t> FEffectsInRing{0};
  std::atomic<uint64_t> FHandedBack{0}, FEffectsFreed{0}, FFreedInCycle{0}, FOverflows{0};
  std::thread FThread;
};
