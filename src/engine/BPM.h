#pragma once
// The master tempo: the beat period that the automatic beat of the output cycle and every wizard
// parameter that follows the master tempo step by. RecalcBPM (user-interface thread: the BPM
// controls, OS2L, a timeline start) writes the globals; the output cycle reads them without a
// lock. Each is one atomic value, so a reader sees either the old or the new value.

#include <atomic>
#include <cstdint>

// The step period in milliseconds (the beat period times the division).
extern std::atomic<double> RealBPMSpeed;
// The same period in output cycles, at least 1.
extern std::atomic<int32_t> RealBPMSpeedInCicles;
// The last tempo (after clamping) and division given to RecalcBPM.
extern std::atomic<double> LastBPM;
extern std::atomic<int32_t> LastBPMDiv;

// Sets the master tempo: bpm is clamped to 30..200 and the division to 0..32, the period is 60,000 / bpm multiplied by the
// division (a division of 0 halves it); the period in cycles divides by CLOCK_TIME, truncated,
// at least 1.
void RecalcBPM(double bpm, int32_t division);

// The period in whole milliseconds for counters that count in integers (at least 1).
int32_t RealBPMSpeedMs();
