#pragma once
// The program clock (SystemClock) replaced by a fake one while this lives: the clock seam of the
// desk harness for what logic times on the program clock (idle connections, deadlines, log
// rates), so that a case passes minutes without waiting for them.

#include <cstdint>

#include "platform/Clock.h"

struct TFakeProgramClock {
  // Far beyond any steady-clock time of this process, so that nothing timed before looks recent.
  explicit TFakeProgramClock(int64_t start = int64_t(1) << 40) : clock(start) { InstallClock(&clock); }
  ~TFakeProgramClock() { InstallClock(nullptr); }
  TFakeProgramClock(const TFakeProgramClock &) = delete;
  TFakeProgramClock &operator=(const TFakeProgramClock &) = delete;
  void Advance(int64_t ms) { clock.Advance(ms); }
  int64_t Now() const { return clock.NowMs(); }

  TFakeClock clock;
};
