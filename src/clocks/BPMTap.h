#pragma once
// The tempo tapped on the beat button. Each tap restarts the beat phase; taps between 100 and
// 1,200 ms apart make a run, and from the 4th interval of a run on the tempo is the run's
// average. Taps come on the user-interface thread; the clock is injectable so that tests tap on
// a fake one.

#include <atomic>
#include <cstdint>

class IClock;

// The tapped tempo, -1 while no tempo has been tapped.
extern std::atomic<double> BPMEval;
extern std::atomic<int32_t> BPMTimesIndex;

// One tap on the clock (null: the program's). Returns BPMEval.
double BPMEvaluate(IClock *clock = nullptr);
// Forgets the run (the next tap starts a new one).
void BPMResetTaps();
