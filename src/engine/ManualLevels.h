#pragma once
// How the user-interface thread sets hand-set levels (POEditDMXManual) while the output runs: each
// level goes through the program's manual level queue, which the tick applies at the start of its
// computation (model/ManualLevelQueue.h). Where no tick can compute at that moment (no output
// cycle, an engine pause this thread holds, or code running inside a tick itself) the level is
// written straight away, after whatever still waits in the queue, so the order of writes holds.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "model/ManualLevelQueue.h"

class TOutputCycle;
class TProcessOutput;

// One level (-1 releases the channel). A full queue is applied by this thread inside an engine
// pause first: nothing is lost and the tick never waits for it.
void SetManualLevel(TOutputCycle *cycle, int32_t channel, int32_t value);
// Levels written by code that writes into a buffer (a fixture's macro, all of a fixture's
// channels): the edit runs on a scratch buffer and every level it wrote is queued.
void EditManualLevels(TOutputCycle *cycle, const std::function<void(TProcessOutput &)> &edit);
// The whole buffer takes the prepared levels and LED-panel colours (a scene's hand-set levels): a
// copy inside an engine pause; what was still queued is superseded.
void ReplaceManualLevels(TOutputCycle *cycle, const TProcessOutput &prepared);
// The hand-set level of a channel as the next tick will see it (1..CHANNEL_COUNT_CONST; -1
// outside): TManualLevelRead::Manual.
int32_t ManualLevel(TOutputCycle *cycle, int32_t channel);
// The edit levels of the channels, in their order: TManualLevelRead::Edit of each, in one read.
std::vector<int32_t> EditLevels(TOutputCycle *cycle, const std::vector<int32_t> &channels);

// Hand-set and edit levels as the user-interface thread reads them while the output runs. A window
// never reads the buffers the tick writes (the pads write the hand-set levels, every cycle the
// edit levels): it reads the copy the last computed cycle published (model/PublishedOutput.h),
// with every level set by hand since that cycle laid over it, whether it still waits in the queue
// or a tick has taken it meanwhile, so that what a fader set a moment ago is what a window shows.
// The buffers themselves are read only where no tick computes: with no output cycle, inside an
// engine pause or a tick of this thread, or inside a short pause of the read's own where the copy
// cannot answer (no cycle has published yet, a channel beyond those the cycles process, a pause
// ended since the copy was made, or more levels set since than the queue holds). One read may
// answer many channels; it holds that pause, once taken, until it ends.
class TManualLevelRead {
public:
  explicit TManualLevelRead(TOutputCycle *cycle);
  ~TManualLevelRead();
  TManualLevelRead(const TManualLevelRead &) = delete;
  TManualLevelRead &operator=(const TManualLevelRead &) = delete;

  // The hand-set level (POEditDMXManual) the next tick starts from; -1: none, or a channel
  // outside 1..CHANNEL_COUNT_CONST.
  int32_t Manual(int32_t channel);
  // The edit level (POEditDMX) the last computed cycle gave the channel, or the level set by hand
  // since (which the next cycle merges there); -1: none, or a channel outside the range.
  int32_t Edit(int32_t channel);

private:
  struct TState;
  std::unique_ptr<TState> FState;
};
// Where this thread already excludes the tick (an engine pause it holds, inside a tick): applies
// what waits, so that a reader of the buffer sees every level set so far. Does nothing elsewhere.
void ApplyPendingManualLevels(TOutputCycle *cycle);

// The program's writer for the windows below the engine (installed while it lives).
class TManualLevelWriter final : public IManualLevelWriter {
public:
  explicit TManualLevelWriter(TOutputCycle *cycle);
  ~TManualLevelWriter() override;
  TManualLevelWriter(const TManualLevelWriter &) = delete;
  TManualLevelWriter &operator=(const TManualLevelWriter &) = delete;
  void Set(int32_t channel, int32_t value) override;

private:
  TOutputCycle *FCycle;
};
