// The log rate limit: the first occurrence is logged, the next ones within the interval are only
// counted, and the next logged one tells how many there were and over what time.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/LogRateLimit.h"

namespace {

TEST(LogRateLimit, LogsOnceAnIntervalAndCountsTheRest) {
  struct TStep {
    int64_t at;        // program clock, ms
    bool log;          // logged now
    int64_t repeats;   // counted since the last logged one (when logged)
    const char *text;  // the repeat text of a logged one
  };
  // Every 40 ms (a tick) for a bit over two seconds, then a quiet spell of a minute.
  std::vector<TStep> steps;
  for (int64_t t = 0; t <= 2000; t += 40)
    steps.push_back({t, t % 1000 == 0, t == 0 ? 0 : 24, t == 0 ? "" : " (refused 24 times in the last second)"});
  steps.push_back({62000, true, 0, ""});
  steps.push_back({62500, false, 0, ""});
  steps.push_back({125000, true, 1, " (refused once in the last 63 s)"});
  TLogRateLimit limit;
  for (const TStep &s : steps) {
    const TLogRateDecision d = limit.Admit(s.at);
    ASSERT_EQ(d.Log, s.log) << "at " << s.at;
    if (!d.Log)
      continue;
    EXPECT_EQ(d.Repeats, s.repeats) << "at " << s.at;
    EXPECT_EQ(TLogRateLimit::RepeatText(d, "refused"), QLatin1String(s.text)) << "at " << s.at;
  }
}

TEST(LogRateLimit, ThreadsRacingAtOneInstantLogOnceAndLoseNoCount) {
  TLogRateLimit limit;
  ASSERT_TRUE(limit.Admit(0).Log);
  std::atomic<int> logged{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 1000; ++i)
        logged += limit.Admit(500).Log;
    });
  for (std::thread &t : threads)
    t.join();
  EXPECT_EQ(logged.load(), 0);
  const TLogRateDecision d = limit.Admit(1000);
  EXPECT_TRUE(d.Log);
  EXPECT_EQ(d.Repeats, 4000);
}

TEST(LogRateLimit, ResetStartsOverAndPendingTellsWhatWasOnlyCounted) {
  // A run of a function: its refusals, then the count left at its end, then the next run.
  TLogRateLimit limit(60000);
  EXPECT_TRUE(limit.Admit(0).Log);
  for (int64_t t = 40; t <= 400; t += 40)
    EXPECT_FALSE(limit.Admit(t).Log);
  EXPECT_EQ(limit.Pending(), 10);
  limit.Reset();
  EXPECT_EQ(limit.Pending(), 0);
  const TLogRateDecision d = limit.Admit(440);
  EXPECT_TRUE(d.Log) << "the next run's first is logged in full, within the interval of the last line";
  EXPECT_EQ(d.Repeats, 0);
  EXPECT_EQ(d.SpanMs, 0);
}

}  // namespace
