#pragma once
// One log line a second at most for a message that can repeat every output tick (a refusal, a
// failing script or source): the first occurrence is logged in full, the ones after it are only
// counted, and the next line logged a second or more later says how many there were. Counting
// takes two atomic operations and never allocates, so it may run inside the tick; the clock is
// the program's (injectable) clock.

#include <QString>
#include <atomic>
#include <cstdint>
#include <limits>

struct TLogRateDecision {
  bool Log = false;     // log this occurrence now
  int64_t Repeats = 0;  // occurrences only counted since the last logged one
  int64_t SpanMs = 0;   // time since the last logged one
};

class TLogRateLimit {
public:
  explicit TLogRateLimit(int64_t intervalMs = 1000) : FIntervalMs(intervalMs) {}
  TLogRateLimit(const TLogRateLimit &) = delete;
  TLogRateLimit &operator=(const TLogRateLimit &) = delete;

  // Counts one occurrence at the program clock's time (or at `nowMs`); any thread.
  TLogRateDecision Admit();
  TLogRateDecision Admit(int64_t nowMs);

  // " (refused 250 times in the last second)" after a logged line that had repeats, with the
  // verb of the message ("refused", "failed"); empty when there were none.
  static QString RepeatText(const TLogRateDecision &d, const char *verb);

  // The occurrences only counted since the last logged one (for a closing line of their own).
  int64_t Pending() const { return FCounted.load(std::memory_order_relaxed); }
  // Starts over: the next occurrence is logged in full, as the very first was (a new run of what
  // repeats). Not to be called while another thread admits.
  void Reset() {
    FLastLogMs.store(NEVER, std::memory_order_relaxed);
    FCounted.store(0, std::memory_order_relaxed);
  }

private:
  static constexpr int64_t NEVER = std::numeric_limits<int64_t>::min();
  const int64_t FIntervalMs;
  std::atomic<int64_t> FLastLogMs{NEVER};
  std::atomic<int64_t> FCounted{0};
};
