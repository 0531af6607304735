#pragma once
// Waiting on one 32-bit word, as the kernel's futex does it: a thread sleeps while the word
// holds the value it saw, until another thread changes the word and wakes it, or until a
// deadline. No lock and no allocation on either side, so the output cycle may wait on a word
// that a helper thread sets (with a deadline) and a helper may sleep on a word the cycle bumps.

#include <atomic>
#include <cstdint>

// Nanoseconds of the monotonic clock (the clock the deadlines below are on).
int64_t MonotonicNowNs();
// Nanoseconds of processor time the calling thread has used: a clock that stands still while
// the thread waits or the machine runs other work, for figures a loaded machine must not skew.
int64_t ThreadCpuNowNs();

// Sleeps while word == expected. deadlineNs: the monotonic time at which to give up (<0: never).
// Returns false once the deadline has passed, true otherwise (woken, the word changed, or a
// spurious wake: the caller looks at the word again).
bool FutexWait(const std::atomic<uint32_t> &word, uint32_t expected, int64_t deadlineNs = -1);
// Wakes up to count threads sleeping on word (count <= 0: all of them).
void FutexWake(const std::atomic<uint32_t> &word, int count = 0);
