#pragma once
// What the output cycle computed, as the windows read it. The tick writes its buffers (the
// edit-DMX levels, the final output, the 3D view's output) in place, while the user-interface
// thread may want to show them: a parameter fader starts from a channel's edit level, the 3D view
// and the fixture map draw the output, the DMX signal window shows it. A window never reads the
// buffers the tick is writing; at the end of every computed cycle the tick copies what the windows
// read into a view of its own, and hands that view over.
//
// Three views make the hand-over: the tick fills the one that nobody reads, then exchanges it with
// the one in the middle, marked fresh; the reader, when it starts to read, takes the middle one in
// exchange for the one it held when that is fresh. Neither side waits for the other, nothing locks,
// nothing allocates once the views exist, and the view a reader holds never changes under it.
// One writer at a time (the tick, or the user-interface thread computing a cycle while no tick
// runs) and one reader thread (the user-interface thread).

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "model/DMXPublic.h"
#include "model/ManualLevelQueue.h"
#include "model/classProcessOutput.h"
#include "model/classProcessOutputExt.h"

// One cycle's levels as the windows see them. Channels past the counts copied hold -1.
struct TOutputView {
  TOutputView();
  TDMXArray EditDMX;           // the edit-DMX levels (POEditDMX), channels 1..Count
  TDMXArray Manual;            // the hand-set levels (POEditDMXManual), channels 1..Count
  // Where the hand-set levels above stand in the program's manual level queue: a level pushed after
  // it is not in them yet (engine/ManualLevels.h lays such levels over this copy).
  TManualLevelMark ManualMark;
  TProcessOutputExt Output;    // the final output as sent (POMasterOutput), channels 1..Count
  TProcessOutputExt Output3D;  // the final output of the 3D view (POMasterOutput3D), 1..CountExt
  // The levels before the pan/tilt highlighting (POMasterWPT), 1..Count: copied by the cycles that
  // make that copy, while the position editor asks for it.
  TProcessOutput MasterWPT;
  int32_t Count = 0;           // the ordinary channels in use in that cycle
  int32_t CountExt = 0;        // the channels of both spaces in use in that cycle (at least Count)
  uint64_t Cycle = 0;          // the cycle's number from 1; 0: no cycle has computed yet
};

class TPublishedOutput {
public:
  TPublishedOutput();
  TPublishedOutput(const TPublishedOutput &) = delete;
  TPublishedOutput &operator=(const TPublishedOutput &) = delete;

  // The writer, at the end of a computed cycle: copies channels 1..count of the edit levels and
  // the output (and of masterWPT when given), 1..countExt of the 3D view's output, and hands them
  // over. extendedFilled: the cycle wrote channels count + 1..countExt of the 3D view's output into
  // Filling() itself (beside its own work), so they are not copied again. manual: the hand-set
  // levels, 1..count, when given (the DMX signal window shows them beside the output), with the
  // mark of the program's manual level queue they stand at.
  void Publish(const TDMXArray &editDMX, const TDMXArrayExt &output, const TDMXArrayExt &output3D, int32_t count,
               int32_t countExt, const TDMXArray *masterWPT = nullptr, bool extendedFilled = false,
               const TDMXArray *manual = nullptr);
  // The writer's view under way, which the next Publish hands over (the writer's thread, or a
  // helper it joins before that Publish).
  TOutputView &Filling() { return *FViews[FBack]; }
  // Cycles published so far (any thread).
  uint64_t Published() const { return FPublished.load(std::memory_order_relaxed); }

private:
  friend class TOutputRead;
  static constexpr uint8_t kFresh = 4;
  static constexpr uint8_t kIndex = 3;

  std::array<std::unique_ptr<TOutputView>, 3> FViews;
  uint8_t FBack = 0;                   // the writer's
  std::atomic<uint8_t> FMiddle{1};     // index, with kFresh when the writer put it there since the last take
  uint8_t FFront = 2;                  // the reader's
  int FReading = 0;                    // reads open on the reader's thread
  uint64_t FCycle = 0;                 // the writer's count
  std::atomic<uint64_t> FPublished{0};
};

// The program's published output.
TPublishedOutput &PublishedOutput();

// A read of the published output on the user-interface thread: the newest view when the read
// begins, unchanged while it lasts. Reads nest; a nested read sees the outer one's view.
class TOutputRead {
public:
  explicit TOutputRead(TPublishedOutput &published = PublishedOutput());
  ~TOutputRead();
  TOutputRead(const TOutputRead &) = delete;
  TOutputRead &operator=(const TOutputRead &) = delete;

  const TOutputView &operator*() const { return FView; }
  const TOutputView *operator->() const { return &FView; }

private:
  static const TOutputView &take(TPublishedOutput &published);
  TPublishedOutput &FPublished;
  const TOutputView &FView;
};
