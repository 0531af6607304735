#include "engine/ManualLevels.h"

#include <memory>

#include "engine/EnginePause.h"
#include "engine/OutputCycle.h"
#include "model/ChannelProcessing.h"
#include "model/DMXPublic.h"
#include "model/ManualLevelQueue.h"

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

int32_t ManualLevel(TOutputCycle *cycle, int32_t channel) {
  if (channel < 1 || channel > CHANNEL_COUNT_CONST)
    return -1;
  int32_t value = 0;
  if (exclusive(cycle))
    ManualLevelQueue().ApplyTo(POEditDMXManual);
  else if (ManualLevelQueue().Waiting(channel, value))
    return value;
  return POEditDMXManual.channels[static_cast<size_t>(channel)];
}
