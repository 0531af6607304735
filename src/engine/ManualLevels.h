#pragma once
// How the user-interface thread sets hand-set levels (POEditDMXManual) while the output runs: each
// level goes through the program's manual level queue, which the tick applies at the start of its
// computation (model/ManualLevelQueue.h). Where no tick can compute at that moment (no output
// cycle, an engine pause this thread holds, or code running inside a tick itself) the level is
// written straight away, after whatever still waits in the queue, so the order of writes holds.

#include <cstdint>
#include <functional>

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
// The hand-set level of a channel as the next tick will see it: a level still queued for it, else
// the buffer's (1..CHANNEL_COUNT_CONST; -1 outside).
int32_t ManualLevel(TOutputCycle *cycle, int32_t channel);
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
