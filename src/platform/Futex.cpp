/*
 * Wraps the raw futex system call and two kernel clocks; FutexWait checks its deadline against
 * MonotonicNowNs, so callers must build deadlines from that clock.
 */
#include "platform/Futex.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>

static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t), "a futex word is a plain 32-bit word");

namespace {
uint32_t *wordAddress(const std::atomic<uint32_t> &word) {
  return reinterpret_cast<uint32_t *>(const_cast<std::atomic<uint32_t> *>(&word));
}
}  // namespace

int64_t MonotonicNowNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

int64_t ThreadCpuNowNs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

bool FutexWait(const std::atomic<uint32_t> &word, uint32_t expected, int64_t deadlineNs) {
  // A deadline already past returns false without looking at the word, even if it has changed.
  if (deadlineNs >= 0 && MonotonicNowNs() >= deadlineNs)
    return false;
  timespec at{};
  timespec *timeout = nullptr;
  if (deadlineNs >= 0) {
    // 2,500,000,000 ns splits into 2 s and 500,000,000 ns; the kernel rejects a tv_nsec of a whole
    // second or more.
    at.tv_sec = time_t(deadlineNs / 1000000000);
    at.tv_nsec = long(deadlineNs % 1000000000);
    timeout = &at;
  }
  // The bitset form takes an absolute time on the monotonic clock, so a wait woken early and
  // begun again keeps the one deadline.
  const long r = syscall(SYS_futex, wordAddress(word), FUTEX_WAIT_BITSET_PRIVATE, expected, timeout, nullptr,
                         FUTEX_BITSET_MATCH_ANY);
  // Only a timeout gives false: EAGAIN (the word no longer held expected) and EINTR come back as
  // true.
  if (r != 0 && errno == ETIMEDOUT)
    return false;
  return true;
}

void FutexWake(const std::atomic<uint32_t> &word, int count) {
  syscall(SYS_futex, wordAddress(word), FUTEX_WAKE_PRIVATE, count <= 0 ? INT_MAX : count, nullptr, nullptr, 0);
}
