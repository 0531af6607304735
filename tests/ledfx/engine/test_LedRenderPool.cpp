// The LED render threads: a wizard's matrix effect rendered on them draws what it draws inline,
// at every matrix speed; a render that outlasts the cycle's share of the period is carried over
// (the cycle maps the last finished picture and goes on); a pause quiets them; a holder that goes
// while its render waits is never rendered; the load panel's rate and its single notice.
#include "common/WaitUntil.h"
#include "ledfx/engine/LedPictureRate.h"
#include "ledfx/engine/LedRenderPool.h"
#include "ledfx/engine/SuperFastColorChanger.h"
#include "ledfx/engine/SuperFastEffectContainer.h"
#include "ledfx/engine/WizardEffectContainer.h"
#include "platform/Random.h"

#include <QImage>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A job whose render takes as long as the test says: its "picture" is the number of renders it
// has finished, which it writes only at the end of a render, and keeps aside before one begins.
class TSlowJob final : public TLedRenderJob {
public:
  explicit TSlowJob(TLedRenderPool &pool, int id = 0, std::vector<int> *order = nullptr, std::mutex *lock = nullptr)
      : Pool(pool), Id(id), Order(order), Lock(lock) {}
  ~TSlowJob() override { Pool.Forget(*this); }
  QString Describe() const override { return QStringLiteral("job %1").arg(Id); }
  void KeepLastPicture() override {
    KeepStarted.store(true);
    // Copying until the case releases it, as a render thread held off the processor mid-copy.
    WaitUntil([this] { return !HoldKeep.load(); }, std::chrono::seconds(30), "the case to release the copy");
    Kept = Live.load();
    KeepDone.store(true);
  }
  void RunJob() override {
    if (Order) {
      std::lock_guard<std::mutex> g(*Lock);
      Order->push_back(Id);
    }
    Started.store(true);
    // Rendering until the case releases it (bounded: a case that stopped early still ends it).
    WaitUntil([this] { return !Hold.load(); }, std::chrono::seconds(30), "the case to release the render");
    Live.store(Live.load() + 1);
    Runs.fetch_add(1);
  }
  TLedRenderPool &Pool;
  const int Id;
  std::vector<int> *Order;
  std::mutex *Lock;
  std::atomic<bool> Hold{false};
  std::atomic<bool> Started{false};
  std::atomic<bool> HoldKeep{false};
  std::atomic<bool> KeepStarted{false};
  std::atomic<bool> KeepDone{false};
  std::atomic<int> Live{0};
  int Kept = -1;
  std::atomic<int> Runs{0};
};

// A cycle's budget that has run out by the time the cycle awaits its job: the job, held by the
// case, is still out at the deadline whatever the machine's load.
constexpr int64_t kSpentBudgetNs = 1;

// Hands the job out and returns once its render has begun, held there until the case lets it go.
bool StartHeld(TLedRenderPool &pool, TSlowJob &job) {
  job.Hold.store(true);
  return pool.Submit(job) &&
         WaitUntil([&] { return job.Started.load(); }, std::chrono::seconds(30), "the held render to start");
}

TEST(LedRenderPool, ARenderStillOutAtTheDeadlineIsCarriedOverAndCollectedNextCycle) {
  TLedRenderPool pool(2);
  TSlowJob job(pool);
  // A first render that fits: the cycle gets it fresh.
  pool.BeginCycle(0);
  ASSERT_TRUE(pool.Submit(job));
  EXPECT_EQ(pool.Await(job), TLedRenderPool::awFresh);
  pool.EndCycle();
  EXPECT_EQ(job.Live.load(), 1);

  // A slow one: at the deadline the cycle leaves it rendering and maps the picture kept aside.
  job.Hold.store(true);
  job.Started.store(false);
  pool.BeginCycle(kSpentBudgetNs);
  ASSERT_TRUE(pool.Submit(job));
  ASSERT_TRUE(WaitUntil([&] { return job.Started.load(); }, std::chrono::seconds(30), "the render to start"));
  EXPECT_EQ(pool.Await(job), TLedRenderPool::awKept);
  EXPECT_EQ(job.Kept, 1);
  pool.EndCycle();
  EXPECT_TRUE(pool.Busy(job));
  EXPECT_FALSE(pool.Submit(job)) << "a job still out is not handed out twice";
  EXPECT_EQ(pool.LateAwaits(), 1u);

  // Next cycle it ends within the share: collected fresh, then handed out again.
  pool.BeginCycle(int64_t(5) * 1000000000);
  job.Hold.store(false);
  EXPECT_EQ(pool.Await(job), TLedRenderPool::awFresh);
  EXPECT_EQ(job.Live.load(), 2);
  ASSERT_TRUE(pool.Submit(job));
  EXPECT_EQ(pool.Await(job), TLedRenderPool::awFresh);
  pool.EndCycle();
  EXPECT_EQ(job.Runs.load(), 3);
  EXPECT_EQ(pool.JobsRun(), 3u);
}

TEST(LedRenderPool, AJobStillQueuedAtTheDeadlineIsTakenBackAndRunsFirstAfterTheCycle) {
  TLedRenderPool pool(1);
  std::vector<int> order;
  std::mutex lock;
  TSlowJob blocker(pool, 0, &order, &lock), late(pool, 1, &order, &lock), next(pool, 2, &order, &lock);
  blocker.Hold.store(true);
  pool.BeginCycle(kSpentBudgetNs);
  ASSERT_TRUE(pool.Submit(blocker));
  ASSERT_TRUE(WaitUntil([&] { return blocker.Started.load(); }, std::chrono::seconds(30), "the blocking render to start"));
  ASSERT_TRUE(pool.Submit(late));
  // The only thread is busy: the job has not started, so its untouched picture is mapped.
  EXPECT_EQ(pool.Await(late), TLedRenderPool::awUntouched);
  EXPECT_EQ(late.Live.load(), 0);
  pool.EndCycle();
  // Handed out later, another job still waits behind the one taken back.
  ASSERT_TRUE(pool.Submit(next));
  blocker.Hold.store(false);
  ASSERT_TRUE(WaitUntil([&] { return late.Runs.load() == 1 && next.Runs.load() == 1; }, std::chrono::seconds(30),
                        "the job taken back and the next one to run"));
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST(LedRenderPool, ACopyOfTheLastPictureHeldPastTheDeadlineIsLentToTheCycleNotWaitedFor) {
  TLedRenderPool pool(1);
  TSlowJob job(pool);
  job.HoldKeep.store(true);
  // The cycle runs on a thread of its own (the pool knows the cycle by its thread), so that the case
  // can see whether it waits for the copy while the copy is held.
  std::atomic<int> firstAwait{-1}, secondAwait{-1};
  std::atomic<bool> copyEnded{false}, startedInCycle{true}, busyInCycle{false}, cycleMayEnd{false};
  std::thread cycle([&] {
    pool.BeginCycle(kSpentBudgetNs);
    if (!pool.Submit(job) ||
        !WaitUntil([&] { return job.KeepStarted.load(); }, std::chrono::seconds(30), "the copy to start")) {
      pool.EndCycle();
      return;
    }
    // The cycle maps the job's own picture (the copy only reads it) instead of waiting for the copy.
    firstAwait.store(int(pool.Await(job)));
    secondAwait.store(int(pool.Await(job)));
    WaitUntil([&] { return cycleMayEnd.load(); }, std::chrono::seconds(30), "the case to let the cycle end");
    // The copy done, the render still waits for the cycle's end: the picture mapped stays whole.
    copyEnded.store(WaitUntil([&] { return job.KeepDone.load() || job.Started.load(); }, std::chrono::seconds(30),
                              "the copy to end"));
    startedInCycle.store(job.Started.load());
    busyInCycle.store(pool.Busy(job));
    pool.EndCycle();
  });
  const bool answered = WaitUntil([&] { return secondAwait.load() >= 0; }, std::chrono::seconds(10),
                                  "the cycle's awaits while the copy is held");
  job.HoldKeep.store(false);
  cycleMayEnd.store(true);
  cycle.join();
  ASSERT_TRUE(answered) << "the cycle waited for the copy past its deadline";
  EXPECT_EQ(firstAwait.load(), int(TLedRenderPool::awUntouched));
  EXPECT_EQ(secondAwait.load(), int(TLedRenderPool::awUntouched)) << "lent to this cycle: its picture stands until the end";
  EXPECT_EQ(pool.WaitsPastDeadline(), 0u);
  EXPECT_TRUE(copyEnded.load());
  EXPECT_FALSE(startedInCycle.load()) << "a render started while the cycle mapped its picture";
  EXPECT_TRUE(busyInCycle.load());
  ASSERT_TRUE(WaitUntil([&] { return job.Runs.load() == 1; }, std::chrono::seconds(30), "the render after the cycle"));
  EXPECT_EQ(job.Kept, 0);
  EXPECT_FALSE(pool.Busy(job));
}

TEST(LedRenderPool, ACycleThatRanPastThePeriodHalvesTheNextWaitThatGrowsBackWhileCyclesFit) {
  TLedRenderPool pool(1);
  TSlowJob job(pool);
  constexpr int64_t period = 40000000, budget = 20000000;
  // A cycle that took longer than the period (a machine short of processor time).
  pool.BeginCycle(budget, period);
  std::this_thread::sleep_for(std::chrono::milliseconds(45));
  pool.EndCycle();
  EXPECT_LE(pool.WaitBudgetNs(), budget / 2);
  // The next one waits at most that long and goes on with the last picture.
  job.Hold.store(true);
  pool.BeginCycle(budget, period);
  ASSERT_TRUE(pool.Submit(job));
  const TLedRenderPool::TAwait result = pool.Await(job);
  EXPECT_NE(result, TLedRenderPool::awFresh);
  pool.Collected(job, result);
  pool.EndCycle();
  EXPECT_EQ(pool.StaleCollections(), 1u) << "the picture mapped is the one before";
  job.Hold.store(false);
  ASSERT_TRUE(WaitUntil([&] { return job.Runs.load() == 1; }, std::chrono::seconds(30), "the released render to end"));
  // Collected after it ended: a new picture.
  pool.BeginCycle(0);
  EXPECT_EQ(pool.Await(job), TLedRenderPool::awFresh);
  pool.Collected(job, TLedRenderPool::awFresh);
  pool.EndCycle();
  EXPECT_EQ(pool.Collections(), 2u);
  EXPECT_EQ(pool.StaleCollections(), 1u);
  // Cycles that fit give the wait back, up to the budget.
  for (int i = 0; i < 12; ++i) {
    pool.BeginCycle(budget, period);
    pool.EndCycle();
  }
  EXPECT_EQ(pool.WaitBudgetNs(), budget);
}

TEST(LedRenderPool, QuiesceEndsTheRendersOutAndTakesBackTheQueuedOnes) {
  TLedRenderPool pool(1);
  TSlowJob running(pool, 0), queued(pool, 1);
  ASSERT_TRUE(StartHeld(pool, running));
  ASSERT_TRUE(pool.Submit(queued));
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    running.Hold.store(false);
  });
  pool.Quiesce();
  // Quiesce returned: nothing renders any more, and the queued job never began.
  EXPECT_EQ(running.Runs.load(), 1);
  EXPECT_FALSE(pool.Busy(running));
  EXPECT_FALSE(pool.Busy(queued));
  release.join();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(queued.Runs.load(), 0);
  // It is handed out again like any idle job.
  ASSERT_TRUE(pool.Submit(queued));
  EXPECT_EQ(pool.Await(queued), TLedRenderPool::awFresh);
  EXPECT_EQ(queued.Runs.load(), 1);
}

TEST(LedRenderPool, AHolderDestroyedWhileQueuedIsNeverRendered) {
  TLedRenderPool pool(1);
  TSlowJob blocker(pool, 0);
  ASSERT_TRUE(StartHeld(pool, blocker));
  std::atomic<int> *runs = nullptr;
  auto gone = std::make_unique<TSlowJob>(pool, 1);
  ASSERT_TRUE(pool.Submit(*gone));
  runs = &gone->Runs;
  EXPECT_EQ(runs->load(), 0);
  gone.reset();  // forgets its job while it waits in the queue
  blocker.Hold.store(false);
  EXPECT_EQ(pool.Await(blocker), TLedRenderPool::awFresh);
  // Its slot serves the next holder; the run count of the pool shows the one render only.
  TSlowJob after(pool, 2);
  ASSERT_TRUE(pool.Submit(after));
  EXPECT_EQ(pool.Await(after), TLedRenderPool::awFresh);
  EXPECT_EQ(pool.JobsRun(), 2u);
  EXPECT_EQ(pool.Dearest(3).size(), 2);
}

// A job whose holder names itself only when the case lets it: while its name is being asked for,
// a holder that goes elsewhere stays in the middle of leaving (it waits for the naming to end).
class TSlowNamedJob final : public TLedRenderJob {
public:
  explicit TSlowNamedJob(TLedRenderPool &pool) : Pool(pool) {}
  ~TSlowNamedJob() override { Pool.Forget(*this); }
  QString Describe() const override {
    Naming.store(true);
    WaitUntil([this] { return !HoldName.load(); }, std::chrono::seconds(30), "the case to let the name go");
    return QStringLiteral("named");
  }
  void RunJob() override {}
  TLedRenderPool &Pool;
  mutable std::atomic<bool> Naming{false};
  std::atomic<bool> HoldName{true};
};

// A cycle that meets a job whose holder is leaving goes on at once, past its deadline or with no
// deadline at all: the job renders no more, and nothing would end a wait for it.
TEST(LedRenderPool, ACycleMeetingAJobWhoseHolderIsLeavingGoesOnAtOnce) {
  for (const int64_t budget : {kSpentBudgetNs, int64_t(0)}) {
    SCOPED_TRACE(budget > 0 ? "past the deadline" : "without a deadline");
    TLedRenderPool pool(1);
    TSlowNamedJob named(pool);
    TSlowJob leaving(pool);
    // Both rendered once: the named one has a cost, so the load panel's naming asks for its name.
    for (TLedRenderJob *job : {static_cast<TLedRenderJob *>(&named), static_cast<TLedRenderJob *>(&leaving)}) {
      ASSERT_TRUE(pool.Submit(*job));
      ASSERT_EQ(pool.Await(*job), TLedRenderPool::awFresh);
    }
    std::thread naming([&] { pool.Dearest(3); });
    ASSERT_TRUE(WaitUntil([&] { return named.Naming.load(); }, std::chrono::seconds(30), "the naming to begin"));
    std::thread forgetting([&] { pool.Forget(leaving); });
    const bool left = WaitUntil([&] { return pool.Leaving(leaving); }, std::chrono::seconds(30), "the job to be leaving");
    std::atomic<int> result{-1};
    std::thread cycle([&] {
      pool.BeginCycle(budget);
      result.store(int(pool.Await(leaving)));
      pool.EndCycle();
    });
    const bool answered =
        WaitUntil([&] { return result.load() >= 0; }, std::chrono::seconds(10), "the cycle's await of the leaving job");
    named.HoldName.store(false);
    naming.join();
    forgetting.join();
    cycle.join();
    EXPECT_TRUE(left);
    ASSERT_TRUE(answered) << "the cycle waited for a job whose holder was leaving";
    EXPECT_EQ(result.load(), int(TLedRenderPool::awUntouched));
    EXPECT_EQ(pool.WaitsPastDeadline(), 0u);
    EXPECT_FALSE(pool.Busy(leaving));
  }
}

// Rendering inside the cycle: a job handed out that no render thread has taken comes back to the
// cycle without a wait; one a thread has taken stays with it.
TEST(LedRenderPool, AJobNoThreadHasTakenIsRecalledAndATakenOneIsNot) {
  TLedRenderPool pool(1);
  TSlowJob blocker(pool, 0), queued(pool, 1);
  ASSERT_TRUE(StartHeld(pool, blocker));
  ASSERT_TRUE(pool.Submit(queued));
  EXPECT_TRUE(pool.Recall(queued));
  EXPECT_FALSE(pool.Busy(queued));
  EXPECT_FALSE(pool.Recall(blocker)) << "a render under way is never taken back";
  EXPECT_TRUE(pool.Busy(blocker));
  blocker.Hold.store(false);
  ASSERT_TRUE(WaitUntil([&] { return !pool.Busy(blocker); }, std::chrono::seconds(30), "the render to end"));
  // The recalled job never renders, and is handed out again like any idle job.
  EXPECT_EQ(queued.Runs.load(), 0);
  ASSERT_TRUE(pool.Submit(queued));
  EXPECT_EQ(pool.Await(queued), TLedRenderPool::awFresh);
  EXPECT_EQ(queued.Runs.load(), 1);
}

// ---- A wizard's matrix effect on the render threads against the same renders inline

QByteArray pixels(const QImage &image) {
  return QByteArray(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes());
}

struct TMatrixCase {
  const char *Name;
  int32_t EffectId;
  const char *Items;
};

TEST(LedRenderPool, AMatrixEffectOnTheRenderThreadsDrawsWhatItDrawsInlineAtEveryMatrixSpeed) {
  const TMatrixCase cases[] = {
      {"mosaic moving", 27, "\"EffectId=27\",\"Count X=50\",\"Count Y=50\",\"Move=true\""},
      {"plasma", 3, "\"EffectId=3\""},
      {"arrow", 19, "\"EffectId=19\",\"Count=100\",\"Line width=25\""},
  };
  TSuperFastColorChanger colors;
  for (const TMatrixCase &c : cases) {
    for (const double factor : {0.7, 1.0, 4.0}) {
      for (const int64_t budget : {int64_t(0), int64_t(10) * 1000000000}) {
        SCOPED_TRACE(QStringLiteral("%1 at factor %2, budget %3").arg(QLatin1String(c.Name)).arg(factor).arg(budget).toStdString());
        GlobalRandom().SetSeed(4711);
        TWizardEffectContainer pooled(96, 48, &colors, nullptr);
        pooled.SetParametersAsString(QString(), QLatin1String(c.Items));
        GlobalRandom().SetSeed(4711);
        TSuperFastEffectContainer inlineSlot(96, 48, &colors, nullptr);
        inlineSlot.SetParametersAsString(QString(), QLatin1String(c.Items));
        ASSERT_TRUE(pooled.HasEffect());
        ASSERT_NE(inlineSlot.Effect(), nullptr);
        TRandomGenerator inlineGlobal(GlobalRandom().Seed());
        double pooledCount = 0, inlineCount = 0;
        int rendered = 0;
        for (int cycle = 0; cycle < 40; ++cycle) {
          const bool audio = cycle % 7 == 3;
          TLedRenderPool::Instance().BeginCycle(budget);
          RenderMatrixCycle(pooled, pooledCount, factor, false, audio);
          TLedRenderPool::Instance().EndCycle();
          const int32_t steps = MatrixCycleSteps(inlineCount, factor, false, audio);
          if (steps > 0) {
            TRandomGenerator own(DrawSeed(inlineGlobal));
            TThreadRandomScope scope(own);
            for (int32_t i = 0; i < steps; ++i)
              inlineSlot.Render(audio);
          }
          rendered += steps;
          ASSERT_EQ(pixels(pooled.Image()), pixels(inlineSlot.View())) << "cycle " << cycle;
        }
        EXPECT_GT(rendered, 0);
      }
    }
  }
}

// ---- The load panel's LED picture rate

TEST(LedPictureRate, ShowsTheRateWhileBehindTellsOncePerFallAndTakesItBackOnceCaughtUp) {
  struct TStep {
    int64_t Ms;
    uint64_t Cycles, Awaits, Late;
    bool Behind;
    bool Notice;
    bool CaughtUp;  // the notice no longer holds: taken back
    double Rate;
  };
  // The output runs at 50 cycles a second, and each cycle awaits 20 holders.
  const TStep steps[] = {
      {0, 0, 0, 0, false, false, false, 0},
      {1000, 50, 1000, 0, false, false, false, 50},         // all fresh
      {2000, 100, 2000, 500, true, false, false, 25},       // half of them late: 25 pictures a second
      {3000, 150, 3000, 1000, true, false, false, 25},
      {4000, 200, 4000, 1500, true, false, false, 25},
      {5000, 250, 5000, 2000, true, true, false, 25},       // three seconds behind: told
      {6000, 300, 6000, 2500, true, false, false, 25},      // not again while it stays behind
      {7000, 350, 7000, 2500, false, false, false, 50},     // caught up ...
      {8000, 400, 8000, 3000, true, false, false, 25},      // ... too briefly: not re-armed, still told
      {12000, 600, 12000, 5000, true, false, false, 25},
      {13000, 650, 13000, 5000, false, false, false, 50},   // caught up ...
      {15000, 750, 15000, 5000, false, false, false, 50},
      {16000, 800, 16000, 5000, false, false, true, 50},    // ... for three seconds: taken back
      {23000, 1150, 23000, 5000, false, false, false, 50},  // caught up for ten seconds: re-armed
      {24000, 1200, 24000, 5500, true, false, false, 25},
      {27000, 1350, 27000, 7000, true, true, false, 25},    // a new fall: told again
      {28000, 1400, 28000, 7000, false, false, false, 50},
      {29000, 1450, 28000, 7000, false, false, false, 50},  // no LED work at all: nothing behind
      {31000, 1550, 28000, 7000, false, false, true, 50},   // and the notice taken back
  };
  TLedPictureRate rate;
  for (const TStep &s : steps) {
    SCOPED_TRACE(s.Ms);
    rate.Update(s.Ms, {s.Cycles, s.Awaits, s.Late});
    EXPECT_EQ(rate.Behind(), s.Behind);
    EXPECT_EQ(rate.TakeNotice(), s.Notice);
    EXPECT_EQ(rate.TakeCaughtUp(), s.CaughtUp);
    EXPECT_NEAR(rate.Rate(), s.Rate, 0.01);
  }
}

}  // namespace
