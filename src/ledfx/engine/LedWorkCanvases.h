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
// one). A render with no set bound (a wizard's matrix effect on the LED render threads, a
// window's preview, a test) keeps what it needs itself, as before.
//
// Threads: a set is used by one render at a time; the scope's binding is the calling thread's.

#include "ledfx/engine/SuperFastImage.h"

#include <cstdint>
#include <vector>

class TLedWorkCanvases {
public:
  TLedWorkCanvases() = default;
  TLedWorkCanvases(int32_t width, int32_t height) { SetSize(width, height); }
  TLedWorkCanvases(const TLedWorkCanvases &) = delete;
  TLedWorkCanvases &operator=(const TLedWorkCanvases &) = delete;

  // Everything made anew for width x height (outside any render that uses the set).
  void SetSize(int32_t width, int32_t height);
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
