/*
 * Averages the taps of one run into a tempo; the run's state sits in file-wide atomics that
 * BPMResetTaps and an out-of-range interval both reset.
 */
#include "clocks/BPMTap.h"

#include "engine/BPM.h"
#include "platform/Clock.h"

#include <cmath>
#include <limits>

std::atomic<double> BPMEval{-1.0};
std::atomic<int32_t> BPMTimesIndex{0};

namespace {
// The run's first and last tap; "never" is far enough in the past to start a new run.
constexpr int64_t NEVER = std::numeric_limits<int64_t>::min() / 4;
// A quarter of the minimum, so that now - NEVER cannot overflow.
std::atomic<int64_t> BPMFirstEval{NEVER};
std::atomic<int64_t> BPMLastEval{NEVER};
}  // namespace

void BPMResetTaps() {
  BPMFirstEval = NEVER;
  BPMLastEval = NEVER;
  BPMTimesIndex = 0;
  BPMEval = -1.0;
}

double BPMEvaluate(IClock *clock) {
  const int64_t now = (clock ? *clock : SystemClock()).NowMs();
  const int64_t interval = now - BPMLastEval.load();
  const int64_t span = now - BPMFirstEval.load();
  BPMLastEval = now;
  if (interval > 100 && interval < 1200) {
    const int32_t index = BPMTimesIndex.load() + 1;
    BPMTimesIndex = index;
    // Five taps 500 ms apart give index 4 and span 2000, so 60000 / 500 = 120; the added 0.1 lifts
    // 119.95 to 120 before truncation.
    if (index >= 4 && span > 0)
      BPMEval = std::trunc(60000.0 / (double(span) / index) + 0.1);
  } else {
    BPMFirstEval = now;
    BPMTimesIndex = 0;
    BPMEval = -1.0;
  }
  return BPMEval.load();
}
