/*
 * Turns two successive sets of band levels into three group triggers and one beat flag. Process
 * sums and tests the groups first, publishes the results, adapts the counters for the next packet
 * and last runs the beat countdown. The atomics are stored one by one with relaxed order, so a
 * reader may see values of two packets mixed.
 */
#include "clocks/TonwellBeat.h"

std::atomic<bool> TonwellLow{false}, TonwellMid{false}, TonwellHigh{false};
std::atomic<int32_t> TonwellDeltaLow{0}, TonwellDeltaMid{0}, TonwellDeltaHigh{0};
std::atomic<bool> TonwellBeat{false};

namespace {
constexpr int32_t THRESHOLD_TOP = 170;
constexpr int32_t TRIGGER_COUNT_MAX = 100;  // the threshold falls to 70 at most
constexpr int32_t VERIFY_PACKETS = 10;      // quiet packets before the threshold falls
constexpr int32_t BEAT_PACKETS = 4;

int32_t deltaOf(const TTonwellBeatDetector::TLevels &previous, const TTonwellBeatDetector::TLevels &levels,
                size_t first) {
  // Widened to signed before subtracting, so falling levels count against rising ones; the sum
  // lies within -1020..1020.
  int32_t sum = 0;
  for (size_t b = first; b < first + 4; ++b)
    sum += int32_t(levels[b]) - int32_t(previous[b]);
  return sum;
}
}  // namespace

// Leaves the published flags and the pipeline pointer as they are.
void TTonwellBeatDetector::Reset() {
  FAudioCount.store(0, std::memory_order_relaxed);
  for (auto &c : FVerifyCount)
    c.store(0, std::memory_order_relaxed);
  for (auto &c : FLastTriggerCount)
    c.store(0, std::memory_order_relaxed);
}

void TTonwellBeatDetector::Process(const TLevels &previous, const TLevels &levels) {
  // Bands 4, 5, 10 and 15 belong to no group.
  const std::array<int32_t, 3> delta{deltaOf(previous, levels, 0), deltaOf(previous, levels, 6),
                                     deltaOf(previous, levels, 11)};
  std::array<bool, 3> triggered{};
  // The test uses the counter as the previous packet left it. With a count of 30 the sum must
  // exceed 140; 140 itself does not trigger.
  for (size_t g = 0; g < 3; ++g)
    triggered[g] = delta[g] > THRESHOLD_TOP - FLastTriggerCount[g].load(std::memory_order_relaxed);
  TonwellDeltaLow.store(delta[tgLow], std::memory_order_relaxed);
  TonwellDeltaMid.store(delta[tgMid], std::memory_order_relaxed);
  TonwellDeltaHigh.store(delta[tgHigh], std::memory_order_relaxed);
  TonwellLow.store(triggered[tgLow], std::memory_order_relaxed);
  TonwellMid.store(triggered[tgMid], std::memory_order_relaxed);
  TonwellHigh.store(triggered[tgHigh], std::memory_order_relaxed);
  // A new trigger restarts the countdown at 4 and does not add to what is left.
  if (triggered[tgLow])
    FAudioCount.store(BEAT_PACKETS, std::memory_order_relaxed);
  for (size_t g = 0; g < 3; ++g) {
    int32_t verify = FVerifyCount[g].load(std::memory_order_relaxed);
    int32_t trigger = FLastTriggerCount[g].load(std::memory_order_relaxed);
    if (triggered[g]) {
      verify = 0;
      if (trigger > 0)
        --trigger;
    } else {
      ++verify;
    }
    // The eleventh quiet packet in a row gets here and starts a new count.
    if (verify > VERIFY_PACKETS) {
      verify = 0;
      if (trigger < TRIGGER_COUNT_MAX && !triggered[g])
        ++trigger;
    }
    FVerifyCount[g].store(verify, std::memory_order_relaxed);
    FLastTriggerCount[g].store(trigger, std::memory_order_relaxed);
  }
  bool beat = false;
  const int32_t count = FAudioCount.load(std::memory_order_relaxed);
  if (count > 0) {
    FAudioCount.store(count - 1, std::memory_order_relaxed);
    beat = true;
  }
  TonwellBeat.store(beat, std::memory_order_relaxed);
  if (std::atomic<bool> *pipeline = FPipelineBeat.load(std::memory_order_acquire))
    pipeline->store(beat, std::memory_order_relaxed);
}
