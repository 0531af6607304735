#pragma once
// The periodic output timer: the call shape of the multimedia timer (an event created with a
// period and a callback, killed by its identifier) on a thread of our own that sleeps to
// absolute deadlines of the monotonic clock, so that the period does not drift with the time
// the callback takes.
//
// The callback runs on the timer's own thread, never on the user-interface thread. When a
// callback overruns one or more deadlines, the missed deadlines are dropped (counted as
// skipped) and the timer continues on its original grid: it never fires a burst to catch up.

#include <cstdint>
#include <functional>

// Flag of timeSetEvent: fire periodically (the only mode this program uses; without it the
// event fires once).
inline constexpr uint32_t TIME_ONESHOT = 0;
inline constexpr uint32_t TIME_PERIODIC = 1;
inline constexpr uint32_t TIMERR_NOERROR = 0;
inline constexpr uint32_t MMSYSERR_INVALPARAM = 11;

// The five arguments of the multimedia callback: timer id, message, user data, two reserved.
using TTimeCallback = void (*)(uint32_t id, uint32_t msg, uintptr_t user, uintptr_t dw1, uintptr_t dw2);

// Starts a timer; returns its identifier (never 0), or 0 when it could not be started
// (delay outside 1..1,000,000 ms, no callback, or no thread). The resolution is accepted and
// ignored: the deadlines are kept by the monotonic clock.
uint32_t timeSetEvent(uint32_t delayMs, uint32_t resolution, TTimeCallback callback, uintptr_t user,
                      uint32_t flags);
// Stops a timer and waits until a running callback has returned (unless called from that
// callback itself). Returns TIMERR_NOERROR, or MMSYSERR_INVALPARAM for an unknown identifier.
uint32_t timeKillEvent(uint32_t id);

// Puts the calling thread in the output timer's scheduling class where the system allows it.
void RaiseOutputThreadPriority();

// Counters of a running timer (for measurements).
struct TMMTimerStats {
  uint64_t ticks = 0;    // callbacks run
  uint64_t skipped = 0;  // deadlines dropped because a callback overran them
};
// False for an unknown identifier.
bool timeEventStats(uint32_t id, TMMTimerStats &stats);
