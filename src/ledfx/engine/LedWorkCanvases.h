#pragma once
// What a render of the LED engine uses only while it runs, kept once for all the renders that run
// one after another on one thread instead of once per effect:
//   - the drawing surface: the block of pixels an effect draws its next frames on. Between two
//     renders an effect's last drawn frame lives in its next picture (the crossfade's target), so
//     the surface holds nothing of the effect's own: the effect lends it for its render and gives
//     a block back at the end (the two trade places without a copy);
//   - the coverage a polygon fill sums (zero between fills).
// The mirror and the mixers' modes work in place and need no canvas of their own.
//
// A set is made at the LED area's size when the area is made or changed, on the user-interface
// thread (the LED area change makes the new set aside and exchanges it in its engine pause),
// never in the tick. A render binds the set of its thread for its scope (TLedWorkScope): the LED
// engine binds its own (the left deck and the master; the right deck's helper thread a second
// one). A render with no set bound (a wizard's matrix effect on the LED render threads) borrows
// a drawing surface from the lent surfaces below for its duration; one that finds none (a
// window's preview, a test) keeps what it needs itself, as before.
//
// Threads: a set is used by one render at a time; the scope's binding is the calling thread's.

#include "ledfx/engine/SuperFastImage.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

// A drawing surface's pixels: 4 bytes each.
inline constexpr int32_t LED_SURFACE_BYTES_PER_PIXEL = 4;
// The drawing surfaces lent to the renders with no set bound, at most, for each size: the renders
// that draw at once beyond these wait for one. A fixed number, so that what fits in the LED memory
// is the same on every machine, however many render threads its cores give.
inline constexpr int32_t LED_LENT_SURFACES = 4;

class TLedWorkCanvases {
public:
  TLedWorkCanvases() = default;
  TLedWorkCanvases(int32_t width, int32_t height) { SetSize(width, height); }
  TLedWorkCanvases(const TLedWorkCanvases &) = delete;
  TLedWorkCanvases &operator=(const TLedWorkCanvases &) = delete;

  // Everything made anew for width x height (outside any render that uses the set).
  void SetSize(int32_t width, int32_t height);
  // Only the drawing surface made anew for width x height (the coverage left empty).
  void SetSurfaceSize(int32_t width, int32_t height);
  // Trades everything with a set made aside, without copying (inside an engine pause).
  void Exchange(TLedWorkCanvases &other);
  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }

  // The drawing surface: Width() x Height() pixels, or none while an effect holds it.
  std::vector<TColor32> &Surface() { return FSurface; }
  TSuperFastCoverage &Coverage() { return FCoverage; }

  // The set bound to the calling thread, or null.
  static TLedWorkCanvases *Bound();

private:
  friend class TLedWorkScope;
  int32_t FWidth = 0, FHeight = 0;
  std::vector<TColor32> FSurface;
  TSuperFastCoverage FCoverage;
};

// The drawing surfaces the renders with no set bound borrow, one at a time each: a fixed few for
// each size (LED_LENT_SURFACES), whatever the number of render threads, so that what they take is
// what the LED effect budget counts (LedEffectBudget.h) on every machine. They are made beside the
// tick, never in it: all that the budget counts for a size at once (one for each effect rendered
// beside the cycle, up to the few) by the first thread that needs one and may make it (the thread
// that makes effects beside the screen's, which draws each effect's first picture there). A render
// that finds all of them busy waits until one is given back, so no effect keeps a surface of its
// own behind the budget's back; only the screen's thread (a window's preview) never waits and
// keeps what it needs itself, as before. Those of another size than the LED area go when the area
// has changed (Sweep, not from the tick). Only the surface is lent (a polygon's coverage stays with
// the image that fills it).
//
// Threads: Take and Give on any render thread (lock-free; a wait sleeps on a futex word); Take in
// the output tick only finds a surface made before, never makes one.
class TLedLentSurfaces {
public:
  static constexpr int MAX_SURFACES = 20;
  static TLedLentSurfaces &Instance();

  // A set whose surface has width x height pixels, for the calling render alone until Give;
  // null when none can be had here (none of that size made, and none to be made on this thread,
  // or the screen's thread finds all busy).
  TLedWorkCanvases *Take(int32_t width, int32_t height);
  void Give(TLedWorkCanvases *set);
  // The free surfaces of another size than width x height go (user-interface thread).
  void Sweep(int32_t width, int32_t height);
  int32_t Count() const;
  // Those made for width x height.
  int32_t CountOf(int32_t width, int32_t height) const;
  int64_t Bytes() const;
  // Renders that waited for a surface another render held.
  uint64_t Waits() const { return FWaits.load(std::memory_order_relaxed); }

private:
  enum : uint32_t { ssEmpty = 0, ssFree, ssBusy };
  struct TSlot {
    std::atomic<uint32_t> State{ssEmpty};
    TLedWorkCanvases Set;
    std::atomic<int64_t> Bytes{0};
  };
  TLedWorkCanvases *takeFree(int32_t width, int32_t height, size_t pixels);
  // Makes surfaces of the size until `wanted` exist; one of them, busy for the caller (null: no
  // room in the slots).
  TLedWorkCanvases *make(int32_t width, int32_t height, int32_t wanted);
  std::array<TSlot, MAX_SURFACES> FSlots;
  // Bumped at every Give; renders waiting for a surface sleep on it.
  std::atomic<uint32_t> FGiven{0};
  // A thread makes surfaces now.
  std::atomic<uint32_t> FMaking{0};
  std::atomic<uint64_t> FWaits{0};
};

// Binds a set to the calling thread for its scope, unless one is bound already (a render inside a
// render keeps the outer one's). Null binds nothing.
class TLedWorkScope {
public:
  explicit TLedWorkScope(TLedWorkCanvases *set);
  ~TLedWorkScope();
  TLedWorkScope(const TLedWorkScope &) = delete;
  TLedWorkScope &operator=(const TLedWorkScope &) = delete;

private:
  bool FBound = false;
};
