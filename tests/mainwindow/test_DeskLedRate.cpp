// Heavy LED work lowers the LED picture rate, never the output's. Each show of the table runs in
// a fresh desk in a child process (this executable again) with the real output timer; the child
// prints the output's own accounting over its run (the ticks it ran, their hand-offs and the
// datagrams they sent, the processor time of a tick, the waits for LED renders), the LED pictures
// the render threads finished and how many of the show's effects its saved copy holds. The cases
// hold that accounting: every tick the desk ran sent its whole output, the LED work went beside
// the ticks and no tick waited for a render past its share, however many ticks a loaded machine
// let it run. How many datagrams a second that gives is a figure of the machine: bench_ledrate
// prints it, with the load.
//
// The shows are those of common/LedRateShows.h.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "common/ChildProcesses.h"
#include "common/DeskHarness.h"
#include "common/LifecycleTestUtil.h"
#include "common/LedAreaChange.h"
#include "common/LedRateShows.h"
#include "ledfx/engine/LedRenderPool.h"
#include "mainwindow/ChildDeskSteps.h"
#include "mainwindow/frMain.h"

namespace {
using namespace child_desk;
using namespace led_rate_shows;

constexpr const char *kRateCaseVariable = "VELTRANO_LED_RATE_CASE";
// Set: the child changes the LED area ten times, between 1 x 1 and 1500 x 1500, while it counts.
constexpr const char *kAreaWalkVariable = "VELTRANO_LED_RATE_AREA_WALK";
// The harness sends four universes a tick, a tick every 40 ms.
constexpr int kRateUniverses = 4;
constexpr int kRatePeriodMs = 40;
constexpr int kRunMs = 3300;

int64_t RateNowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The child: one show of the table in a fresh desk; its figures on one line of the output.
TEST(DeskLedRate, DISABLED_OneShowInAFreshDesk) {
  const int index = qEnvironmentVariableIntValue(kRateCaseVariable);
  const std::vector<TRateCase> cases = RateCases();
  ASSERT_LT(index, int(cases.size()));
  const TRateCase &c = cases[size_t(index)];
  QTemporaryDir elsewhere;
  const QString path = elsewhere.filePath(QStringLiteral("rate.show"));
  ASSERT_TRUE(WriteTextFile(path, c.show));

  TDeskHarness desk(RateDeskOptions(path, 1500));
  const TLedRenderPool &pool = TLedRenderPool::Instance();
  // The LED picture rate from the second second on (the first one opens the show).
  desk.ProcessEvents(1000);
  const uint64_t cycles0 = pool.Cycles(), pictures0 = pool.Collections(), stale0 = pool.StaleCollections();
  const TOutputAccounts accounts0 = TOutputAccounts::Read(desk);
  const int64_t from = RateNowNs();
  if (qEnvironmentVariableIsSet(kAreaWalkVariable)) {
    // Ten changes while the effects run, each made beside the output as the patch window makes it.
    for (int side : {1, 1500, 256, 1500, 1, 800, 1500, 64, 1200, 800}) {
      ChangeLedAreaAsThePatchDoes(desk.Main(), side);
      desk.ProcessEvents(200);
    }
  }
  desk.ProcessEvents(std::max<int64_t>(0, kRunMs - 1000 - (RateNowNs() - from) / 1'000'000));
  const TOutputAccounts accounts = TOutputAccounts::Read(desk);
  const int64_t endNs = RateNowNs();
  const double seconds = double(endNs - from) / 1e9;
  const double cycleRate = double(pool.Cycles() - cycles0) / seconds;
  const uint64_t pictures = pool.Collections() - pictures0, stale = pool.StaleCollections() - stale0;
  const double ledRate = pictures == 0 ? cycleRate : cycleRate * double(pictures - stale) / double(pictures);

  // Datagrams of every whole second after the first.
  const std::vector<int64_t> times = desk.Pool().SendTimes();
  QStringList perSecond;
  int lowest = -1;
  if (!times.empty()) {
    for (int64_t at = times.front() + 1'000'000'000; at + 1'000'000'000 <= endNs; at += 1'000'000'000) {
      const int n = int(std::count_if(times.begin(), times.end(),
                                      [&](int64_t t) { return t >= at && t < at + 1'000'000'000; }));
      perSecond << QString::number(n);
      lowest = lowest < 0 ? n : std::min(lowest, n);
    }
  }
  const QString saved = desk.Path(QStringLiteral("shows/saved.show"));
  const bool savedOk = desk.SaveAs(saved);
  const int savedEffects = savedOk ? int(DeskReadFile(saved).count(c.savedMark)) : -1;
  std::printf("LEDRATE %s fresh=%llu lowest=%d cycles=%d ledrate=%d stale=%llu/%llu threads=%d waitus=%lld saved=%d "
              "persecond=%s\n",
              qPrintable(accounts.Since(accounts0)), static_cast<unsigned long long>(pictures - stale), lowest,
              int(cycleRate + 0.5), int(ledRate + 0.5), static_cast<unsigned long long>(stale),
              static_cast<unsigned long long>(pictures), pool.Threads(), static_cast<long long>(pool.WaitBudgetNs() / 1000),
              savedEffects, qPrintable(perSecond.join(u',')));
  std::fflush(stdout);
}

TEST(DeskLedRate, HeavyLedWorkLowersTheLedPictureRateNeverTheSend) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  const std::vector<TRateCase> cases = RateCases();
  for (size_t i = 0; i < cases.size(); ++i) {
    const TRateCase &c = cases[i];
    SCOPED_TRACE(c.what);
    QString output;
    std::printf("%s: ", c.what);
    ASSERT_NO_FATAL_FAILURE(
        RunInFreshDesk(kRateCaseVariable, i, "DeskLedRate.DISABLED_OneShowInAFreshDesk", "LEDRATE ", output));
    ExpectEveryTickSentItsOutput(output, kRateUniverses, kRatePeriodMs);
    EXPECT_GT(Figure(output, "fresh"), 0) << "the LED pictures still come";
    EXPECT_GE(Figure(output, "saved"), c.effects) << "the saved show keeps every effect";
  }
}

TEST(DeskLedRate, TenAreaChangesWhileEffectsRunKeepTheSend) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  qputenv(kAreaWalkVariable, "1");
  QString output;
  std::printf("20 plasmas through ten area changes: ");
  // The plasma show of the table (index 2).
  RunInFreshDesk(kRateCaseVariable, 2, "DeskLedRate.DISABLED_OneShowInAFreshDesk", "LEDRATE ", output);
  qunsetenv(kAreaWalkVariable);
  ExpectEveryTickSentItsOutput(output, kRateUniverses, kRatePeriodMs);
  EXPECT_GE(Figure(output, "saved"), 20) << "the saved show keeps every effect";
}

}  // namespace
