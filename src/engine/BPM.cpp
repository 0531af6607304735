#include "engine/BPM.h"

#include <algorithm>
#include <cmath>

#include "model/DMXPublic.h"

// The desk starts at 120 BPM, one beat per step, as the BPM control shows at start.
std::atomic<double> RealBPMSpeed{500.0};
std::atomic<int32_t> RealBPMSpeedInCicles{12};
std::atomic<double> LastBPM{120.0};
std::atomic<int32_t> LastBPMDiv{1};

void RecalcBPM(double bpm, int32_t division) {
  if (!(bpm >= 30.0))  // also a NaN
    bpm = 30.0;
  bpm = std::min(bpm, 200.0);
  // A division beyond 32 (a stored or remote value) would make a period of hours.
  division = std::clamp<int32_t>(division, 0, 32);
  double period = 60000.0 / bpm;
  if (division == 0)
    period /= 2.0;
  else
    period *= division;
  LastBPMDiv.store(division, std::memory_order_relaxed);
  LastBPM.store(bpm, std::memory_order_relaxed);
  const int32_t clock = std::max<int32_t>(CLOCK_TIME.load(std::memory_order_relaxed), 1);
  const double cycles = std::trunc(period / clock);
  RealBPMSpeedInCicles.store(cycles >= 1.0 && cycles < 2147483647.0 ? static_cast<int32_t>(cycles)
                                                                    : (cycles >= 1.0 ? 2147483647 : 1),
                             std::memory_order_relaxed);
  RealBPMSpeed.store(period, std::memory_order_relaxed);
}

int32_t RealBPMSpeedMs() {
  const double period = RealBPMSpeed.load(std::memory_order_relaxed);
  if (!(period >= 1.0))
    return 1;
  return period >= 2147483647.0 ? 2147483647 : static_cast<int32_t>(period);
}
