#include "engine/ManualLevels.h"

#include <memory>
#include <optional>

#include "engine/EnginePause.h"
#include "engine/OutputCycle.h"
#include "model/ChannelProcessing.h"
#include "model/DMXPublic.h"
#include "model/ManualLevelQueue.h"
#include "model/PublishedOutput.h"

namespace {
// This thread may write the buffer itself: no tick computes while it does.
bool exclusive(const TOutputCycle *cycle) {
  return !cycle || TEnginePause::InsideTick() || TEnginePause::HeldHere();
}

void writeNow(int32_t channel, int32_t value) {
  ManualLevelQueue().ApplyTo(POEditDMXManual);
  if (channel >= 1 && channel <= CHANNEL_COUNT_CONST) {
    POEditDMXManual.DropIndex();
    POEditDMXManual.channels[static_cast<size_t>(channel)] = value;
  }
}
}  // namespace

void SetManualLevel(TOutputCycle *cycle, int32_t channel, int32_t value) {
  if (exclusive(cycle)) {
    writeNow(channel, value);
    return;
  }
  if (ManualLevelQueue().Push(channel, value))
    return;
  // The ticks have not taken what waits (a burst of thousands of levels, or an output that is
  // not running): this thread applies it while the ticks are held.
  const TEnginePause pause(*cycle);
  writeNow(channel, value);
}

void EditManualLevels(TOutputCycle *cycle, const std::function<void(TProcessOutput &)> &edit) {
  if (exclusive(cycle)) {
    ManualLevelQueue().ApplyTo(POEditDMXManual);
    POEditDMXManual.DropIndex();
    edit(POEditDMXManual);
    return;
  }
  EditManualLevelsOf(POEditDMXManual, edit, [cycle](int32_t c, int32_t v) { SetManualLevel(cycle, c, v); });
}

TManualLevelWriter::TManualLevelWriter(TOutputCycle *cycle) : FCycle(cycle) { InstallManualLevelWriter(this); }

TManualLevelWriter::~TManualLevelWriter() { InstallManualLevelWriter(nullptr); }

void TManualLevelWriter::Set(int32_t channel, int32_t value) { SetManualLevel(FCycle, channel, value); }

void ReplaceManualLevels(TOutputCycle *cycle, const TProcessOutput &prepared) {
  auto copy = [&prepared] {
    ManualLevelQueue().Discard();
    POEditDMXManual.DropIndex();
    POEditDMXManual.channels = prepared.channels;
    if (POEditDMXManual.ledPanelColors.size() == prepared.ledPanelColors.size())
      POEditDMXManual.ledPanelColors = prepared.ledPanelColors;
    else
      POEditDMXManual.ResetLedPanelColors();
  };
  if (exclusive(cycle)) {
    copy();
    return;
  }
  const TEnginePause pause(*cycle);
  copy();
}

void ApplyPendingManualLevels(TOutputCycle *cycle) {
  if (exclusive(cycle))
    ManualLevelQueue().ApplyTo(POEditDMXManual);
}

struct TManualLevelRead::TState {
  TOutputCycle *Cycle;
  // Where this thread may read the buffers as they stand.
  bool Exclusive;
  std::optional<TOutputRead> Copy;
  std::optional<TEnginePause> Pause;

  const TOutputView *copy() {
    if (Exclusive)
      return nullptr;
    if (!Copy)
      Copy.emplace(PublishedOutput());
    return (*Copy)->Cycle > 0 ? &**Copy : nullptr;
  }
  int32_t fromBuffer(const TProcessOutput &buffer, int32_t channel) {
    if (!Exclusive && !Pause)
      Pause.emplace(*Cycle);
    // The pause (or the exclusion this thread already has) takes what still waits first.
    if (Exclusive)
      ManualLevelQueue().ApplyTo(POEditDMXManual);
    return buffer.channels[static_cast<size_t>(channel)];
  }
};

TManualLevelRead::TManualLevelRead(TOutputCycle *cycle) : FState(std::make_unique<TState>()) {
  FState->Cycle = cycle;
  FState->Exclusive = exclusive(cycle);
}

TManualLevelRead::~TManualLevelRead() = default;

int32_t TManualLevelRead::Manual(int32_t channel) {
  if (channel < 1 || channel > CHANNEL_COUNT_CONST)
    return -1;
  TState &s = *FState;
  const TOutputView *copy = s.copy();
  if (!copy)
    return s.fromBuffer(POEditDMXManual, channel);
  const TManualLevelQueue &queue = ManualLevelQueue();
  // After a pause only the levels set since its end lie over what the buffer then held.
  const bool current = !queue.PausedSince(copy->ManualMark);
  int32_t value = 0;
  const int since = queue.LevelSince(current ? copy->ManualMark.Applied : queue.PauseEndedAt(), channel, value);
  if (since > 0)
    return value;
  if (since == 0 && current && channel <= copy->Count)
    return copy->Manual[static_cast<size_t>(channel)];
  return s.fromBuffer(POEditDMXManual, channel);
}

int32_t TManualLevelRead::Edit(int32_t channel) {
  if (channel < 1 || channel > CHANNEL_COUNT_CONST)
    return -1;
  TState &s = *FState;
  const TOutputView *copy = s.copy();
  if (!copy)
    return s.fromBuffer(POEditDMX, channel);
  // A level set by hand since the copy (not a release, whose result only the next cycle knows).
  // When more were set since than the queue keeps, the hand-set level itself, where one is set.
  int32_t value = 0;
  const int since = ManualLevelQueue().LevelSince(copy->ManualMark.Applied, channel, value);
  if (since < 0)
    value = s.fromBuffer(POEditDMXManual, channel);
  if (since != 0 && value >= 0)
    return value;
  if (channel <= copy->Count)
    return copy->EditDMX[static_cast<size_t>(channel)];
  return s.fromBuffer(POEditDMX, channel);
}

int32_t ManualLevel(TOutputCycle *cycle, int32_t channel) { return TManualLevelRead(cycle).Manual(channel); }

std::vector<int32_t> EditLevels(TOutputCycle *cycle, const std::vector<int32_t> &channels) {
  TManualLevelRead read(cycle);
  std::vector<int32_t> levels;
  levels.reserve(channels.size());
  for (const int32_t channel : channels)
    levels.push_back(read.Edit(channel));
  return levels;
}
