#pragma once
// A new LED area size for everything that keeps canvases of it: the LED engine's four slots and
// three mixers, the wizards' matrix effects (group wizards, wizards of extra functions, of the
// wizard constructor and of the scenes playbacks play). At the largest area one effect's canvases
// take tens of milliseconds to make and all of them together seconds; the engine pause, during
// which every tick computes nothing, only exchanges them.
//
// The holders are reached the way they always are: the caller's walk calls every holder's
// resize (the controller's ResizeWithParameters, the wizards' MatrixResize, ...). Run walks them
// twice, each time inside an engine pause of its own:
//   - first, noting: each holder whose canvases change size notes how to make them anew (an
//     effect's id and parameter text) and changes nothing yet;
//   - then, between the pauses, while the ticks go on, the new canvases are made with the noted
//     parameters applied;
//   - last, swapping: each holder exchanges its canvases for those made for it (a pointer or a
//     pixel block) and takes the new size. A holder whose effect changed between the two pauses
//     (a scene the tick applied), or one the first walk did not note, is resized as before,
//     inside the pause.
// The replaced canvases are freed after the second pause. A holder already at the new size
// changes nothing (its effect runs on).
//
// User-interface thread: the tick never resizes.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Random.h"

class TLedCanvasResize {
public:
  using TRunPaused = std::function<void(const std::function<void()> &)>;

  struct TStats {
    int Noted = 0;        // holders whose canvases were made anew between the pauses
    int Swapped = 0;      // ... and taken in the second pause
    int Resized = 0;      // holders resized inside the second pause instead
    int64_t LongestPauseUs = 0;  // what the longer of the two pauses held the engine
    int64_t PrepareUs = 0;       // making the new canvases, between the pauses
  };

  // Resizes every holder the walk reaches to width x height (runPaused: the engine pause; unset,
  // the walks run as they are). On a thread where a resize already runs, the walk joins it.
  static TStats Run(int32_t width, int32_t height, const TRunPaused &runPaused, const std::function<void()> &walk);

  // The resize running on this thread, or null.
  static TLedCanvasResize *Active();
  // A resize runs on some thread, from its first pause to the end of its second (any thread, the
  // output cycle's too). What changes a holder's effect between the pauses (a scene's LED
  // configuration) waits for its end: the holder would lose the look it shows until its effect
  // was made again at the new size.
  static bool UnderWay();
  // A number for a holder's life, so that a holder freed and another made at its address are
  // never taken for one another.
  static uint64_t NewSerial();

  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  bool Noting() const { return FNoting; }

  // What one holder needs made. Prepare runs between the pauses, on the calling thread, with a
  // random sequence of the resize's own (drawn from the program's in the first pause).
  class TItem {
  public:
    virtual ~TItem() = default;
    virtual void Prepare(TLedCanvasResize &resize) = 0;
    // Asks the LED effect budget for what Prepare will make. The resize asks for every item at the
    // end of the first pause, once all have given their old room back, in the order the holders
    // were made (the show's order), so the same holders run on the same area whatever came before.
    virtual void Admit() {}
    // Whether Prepare may draw random numbers (an effect's start does; bare canvases do not).
    virtual bool DrawsAtRandom() const { return false; }
    // Set by the holder that took what was made (a holder the walk reaches twice takes it once).
    bool Taken = false;
  };
  // Noting: what the holder (its address and serial) needs; false (item dropped) for a holder
  // noted already, which keeps its first item.
  bool Note(const void *holder, uint64_t serial, std::unique_ptr<TItem> item);
  // Swapping: the holder's item, or null when it was not noted.
  TItem *Find(const void *holder, uint64_t serial) const;
  void CountSwapped() { ++FStats.Swapped; }
  void CountResized() { ++FStats.Resized; }

  TLedCanvasResize(const TLedCanvasResize &) = delete;
  TLedCanvasResize &operator=(const TLedCanvasResize &) = delete;

private:
  TLedCanvasResize(int32_t width, int32_t height) : FWidth(width), FHeight(height) {}
  ~TLedCanvasResize();
  void paused(const TRunPaused &runPaused, const std::function<void()> &walk);

  struct TEntry {
    const void *Holder;
    uint64_t Serial;
    std::unique_ptr<TItem> Item;
  };
  int32_t FWidth, FHeight;
  bool FNoting = true;
  std::vector<TEntry> FEntries;  // sorted by holder once noting has ended
  TRandomGenerator FRandom;
  TStats FStats;
};
