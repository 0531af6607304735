// The helper thread of work split in two: a job runs on whichever thread takes it first (the
// helper, or the joining thread when the helper has not taken it: a helper held off the processor
// never holds the joining thread up), a job the helper has begun is waited for and its result
// seen, a job that throws is counted and the helper goes on, only the thread that started a job
// joins it, and the helper thread carries its name.
#include "common/OffProcessor.h"
#include "common/WaitUntil.h"
#include "platform/CycleWorker.h"
#include "platform/Random.h"

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct TJobState {
  std::atomic<bool> release{true};
  std::atomic<bool> started{false};
  std::thread::id ranOn;
  char ranOnName[16] = {};
  int value = 0;
  bool fail = false;
};

void job(void *context) {
  auto &state = *static_cast<TJobState *>(context);
  state.started.store(true);
  WaitUntil([&] { return state.release.load(); }, std::chrono::seconds(30), "the case to release the job");
  // Long enough that a join which did not wait would see the value unset.
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  state.ranOn = std::this_thread::get_id();
  pthread_getname_np(pthread_self(), state.ranOnName, sizeof state.ranOnName);
  if (state.fail)
    throw std::runtime_error("job failed");
  ++state.value;
}

}  // namespace

TEST(CycleWorker, AJobTheHelperHasTakenRunsThereAndTheJoinSeesItsResult) {
  TCycleWorker worker;
  TJobState state;
  for (int round = 1; round <= 3; ++round) {
    state.started.store(false);
    worker.Start(&job, &state);
    ASSERT_TRUE(WaitUntil([&] { return state.started.load(); }, std::chrono::seconds(30), "the helper to take the job"));
    EXPECT_TRUE(worker.Join());
    EXPECT_EQ(state.value, round);
    EXPECT_NE(state.ranOn, std::this_thread::get_id());
    // The helper carries its own name, by which a benchmark tells the cycle's threads.
    EXPECT_STREQ(state.ranOnName, CYCLE_HELPER_THREAD_NAME);
    EXPECT_FALSE(worker.Join()) << "nothing left to join";
  }
  EXPECT_EQ(worker.Jobs(), 3u);
  EXPECT_EQ(worker.RanByJoiner(), 0u);
  // A second start without a join joins the first before it hands the next over.
  worker.Start(&job, &state);
  worker.Start(&job, &state);
  worker.Join();
  EXPECT_EQ(state.value, 5);
  EXPECT_EQ(worker.Jobs() + worker.RanByJoiner(), 5u);
}

// Joined at once after its hand-over, a job is taken by the helper or by the joining thread,
// whichever comes first: each runs once, the join sees its result, and each count names the
// thread that ran its jobs.
TEST(CycleWorker, EveryJobRunsOnceOnWhicheverThreadTakesItFirst) {
  TCycleWorker worker;
  struct TTally {
    std::thread::id joiner = std::this_thread::get_id();
    std::atomic<int> onHelper{0}, onJoiner{0};
    int value = 0;
  } tally;
  const auto count = [](void *context) {
    auto &t = *static_cast<TTally *>(context);
    (std::this_thread::get_id() == t.joiner ? t.onJoiner : t.onHelper).fetch_add(1);
    ++t.value;
  };
  constexpr int kJobs = 500;
  for (int i = 1; i <= kJobs; ++i) {
    worker.Start(count, &tally);
    EXPECT_TRUE(worker.Join());
    ASSERT_EQ(tally.value, i) << "the join returned before its job had run";
  }
  EXPECT_EQ(uint64_t(tally.onHelper.load()), worker.Jobs());
  EXPECT_EQ(uint64_t(tally.onJoiner.load()), worker.RanByJoiner());
  EXPECT_EQ(tally.onHelper.load() + tally.onJoiner.load(), kJobs);
}

// A helper held off the processor (a busy machine) takes no job: the joining thread runs each one
// itself and never waits for the helper, whose hold only the case ends.
TEST(CycleWorker, AHelperHeldOffTheProcessorHoldsNoJoinUp) {
#ifdef VELTRANO_TSAN_BUILD
  GTEST_SKIP() << "the thread checker delivers the hold only at the thread's next call into its runtime, which a "
                  "helper asleep in the kernel never makes";
#endif
  TCycleWorker worker;
  ASSERT_TRUE(WaitUntil([&] { return worker.ThreadId() != 0; }, std::chrono::seconds(30), "the helper to run"));
  TThreadHold hold;
  const int releasedBefore = TThreadHold::EndedByRelease(), boundBefore = TThreadHold::EndedByBound();
  ASSERT_TRUE(hold.Hold(worker.ThreadId()));
  if (!WaitUntil([] { return TThreadHold::Holding() == 1; }, std::chrono::seconds(30), "the helper to be held"))
    return;
  TJobState state;
  for (int round = 1; round <= 3; ++round) {
    worker.Start(&job, &state);
    EXPECT_TRUE(worker.Join());
    EXPECT_EQ(state.value, round);
    EXPECT_EQ(state.ranOn, std::this_thread::get_id()) << "the held helper ran a job";
  }
  EXPECT_EQ(worker.RanByJoiner(), 3u);
  EXPECT_EQ(worker.Jobs(), 0u);
  EXPECT_EQ(worker.Waits(), 0u) << "a join waited for the held helper";
  hold.Release();
  ASSERT_TRUE(WaitUntil([] { return TThreadHold::Holding() == 0; }, std::chrono::seconds(30), "the hold to end"));
  EXPECT_EQ(TThreadHold::EndedByRelease() - releasedBefore, 1);
  EXPECT_EQ(TThreadHold::EndedByBound(), boundBefore) << "the hold ran into its bound";
  // Back on the processor, the helper takes jobs again.
  state.started.store(false);
  worker.Start(&job, &state);
  ASSERT_TRUE(WaitUntil([&] { return state.started.load(); }, std::chrono::seconds(30), "the helper to take the job"));
  EXPECT_TRUE(worker.Join());
  EXPECT_EQ(worker.Jobs(), 1u);
}

// A job the helper has begun is the helper's: the join waits for it (counted) and sees its result.
TEST(CycleWorker, AJobTheHelperHasBegunIsWaitedForAndCounted) {
  TCycleWorker worker;
  TJobState state;
  state.release.store(false);
  worker.Start(&job, &state);
  ASSERT_TRUE(WaitUntil([&] { return state.started.load(); }, std::chrono::seconds(30), "the helper to take the job"));
  std::thread release([&] {
    WaitUntil([&] { return worker.Waits() == 1; }, std::chrono::seconds(30), "the join to wait");
    state.release.store(true);
  });
  const bool joined = worker.Join();
  release.join();
  EXPECT_TRUE(joined);
  EXPECT_EQ(state.value, 1);
  EXPECT_EQ(worker.Waits(), 1u);
  EXPECT_EQ(worker.RanByJoiner(), 0u);
}

TEST(CycleWorker, AFailingJobIsCountedAndTheHelperGoesOn) {
  TCycleWorker worker;
  TJobState state;
  state.fail = true;
  worker.Start(&job, &state);
  ASSERT_TRUE(WaitUntil([&] { return state.started.load(); }, std::chrono::seconds(30), "the helper to take the job"));
  EXPECT_TRUE(worker.Join());
  EXPECT_EQ(worker.Failures(), 1u);
  state.fail = false;
  state.started.store(false);
  worker.Start(&job, &state);
  ASSERT_TRUE(WaitUntil([&] { return state.started.load(); }, std::chrono::seconds(30), "the helper to take the job"));
  worker.Join();
  EXPECT_EQ(state.value, 1);
  EXPECT_EQ(worker.Jobs(), 2u);
}

TEST(CycleWorker, OnlyTheStartingThreadWaitsForTheJob) {
  TCycleWorker worker;
  TJobState state;
  state.release = false;
  worker.Start(&job, &state);
  bool joined = true;
  std::thread other([&] { joined = worker.Join(); });
  other.join();
  EXPECT_FALSE(joined) << "another thread returned at once while the job still ran";
  EXPECT_EQ(state.value, 0);
  state.release = true;
  EXPECT_TRUE(worker.Join());
  EXPECT_EQ(state.value, 1);
}

// The helper keeps to the cycle's rhythm: jobs handed over at a steady period (it waits for them
// awake), out of rhythm, after a long pause (it sleeps and is woken) and in quick bursts each run
// once, in order, and each join sees its own job's result.
TEST(CycleWorker, JobsInRhythmOutOfRhythmAndAfterAPauseEachRunOnce) {
  TCycleWorker worker;
  struct TCount {
    std::atomic<int> runs{0};
    int last = 0;
  } count;
  const auto job = [](void *context) {
    auto &c = *static_cast<TCount *>(context);
    c.last = c.runs.fetch_add(1) + 1;
  };
  const std::vector<std::chrono::microseconds> gaps = {
      std::chrono::microseconds(1000), std::chrono::microseconds(1000), std::chrono::microseconds(1000),
      std::chrono::microseconds(1000), std::chrono::microseconds(3000), std::chrono::microseconds(0),
      std::chrono::microseconds(0),    std::chrono::microseconds(250'000), std::chrono::microseconds(1000),
      std::chrono::microseconds(1000), std::chrono::microseconds(20'000), std::chrono::microseconds(0)};
  int expected = 0;
  for (const auto gap : gaps) {
    std::this_thread::sleep_for(gap);
    worker.Start(job, &count);
    EXPECT_TRUE(worker.Join());
    EXPECT_EQ(count.last, ++expected);
  }
  EXPECT_EQ(count.runs.load(), int(gaps.size()));
  EXPECT_EQ(worker.Jobs() + worker.RanByJoiner(), gaps.size());
  EXPECT_GE(worker.Woken(), 1u) << "after the long pause the job woke a sleeping helper";
}

// A cycle hands over several jobs one after another (the render, a share of the mapping, a
// copy): the helper stays awake between them, so that only the first of a burst may find it
// asleep and cost the cycle a wake. On a crowded machine the test's own thread may be held up
// between a job's end and the next hand-over for longer than the helper lingers; such a late
// hand-over may find the helper asleep and is counted apart, so the case holds under any load.
TEST(CycleWorker, TheJobsOfOneBurstFindTheHelperAwake) {
  TCycleWorker worker;
  struct TBurst {
    std::atomic<int> runs{0};
    std::atomic<std::chrono::steady_clock::rep> endedAt{0};
  } state;
  const auto job = [](void *context) {
    auto &s = *static_cast<TBurst *>(context);
    s.runs.fetch_add(1);
    s.endedAt.store(std::chrono::steady_clock::now().time_since_epoch().count());
  };
  // Well inside the helper's linger after a job, which starts only once the job has returned.
  constexpr auto kPrompt = std::chrono::microseconds(100);
  constexpr int kBursts = 12, kJobsPerBurst = 4;
  int lateHandOvers = 0;
  for (int burst = 0; burst < kBursts; ++burst) {
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    for (int j = 0; j < kJobsPerBurst; ++j) {
      if (j > 0) {
        const std::chrono::steady_clock::time_point ended{std::chrono::steady_clock::duration(state.endedAt.load())};
        lateHandOvers += std::chrono::steady_clock::now() - ended >= kPrompt ? 1 : 0;
      }
      worker.Start(job, &state);
      EXPECT_TRUE(worker.Join());
    }
  }
  EXPECT_EQ(state.runs.load(), kBursts * kJobsPerBurst);
  EXPECT_LE(worker.Woken(), uint64_t(kBursts + lateHandOvers))
      << "a job that followed another at once found the helper asleep (" << lateHandOvers << " late hand-overs)";
}

// The helper runs at the scheduling class of the thread that hands it work: a helper above the
// cycle that polls on the cycle's core would shut the cycle out, one below it would be shut out.
TEST(CycleWorker, TheHelperRunsAtThePriorityOfTheThreadThatHandsItWork) {
  struct TSeen {
    int policy = -1;
    int priority = -1;
  };
  struct TRun {
    TSeen seen;
    std::atomic<bool> ran{false};
  };
  const auto job = [](void *context) {
    auto &run = *static_cast<TRun *>(context);
    sched_param param{};
    pthread_getschedparam(pthread_self(), &run.seen.policy, &param);
    run.seen.priority = param.sched_priority;
    run.ran.store(true);
  };
  const auto startFrom = [&](int policy, int priority) {
    TRun run;
    std::thread starter([&] {
      sched_param param{};
      param.sched_priority = priority;
      if (pthread_setschedparam(pthread_self(), policy, &param) != 0)
        return;  // not allowed here: nothing to compare
      TCycleWorker worker;
      worker.Start(job, &run);
      // Joined once the helper has run it (a join before would run it here).
      WaitUntil([&] { return run.ran.load(); }, std::chrono::seconds(30), "the helper to run the job");
      worker.Join();
    });
    starter.join();
    return run.seen;
  };
  const TSeen normal = startFrom(SCHED_OTHER, 0);
  EXPECT_EQ(normal.policy, SCHED_OTHER);
  EXPECT_EQ(normal.priority, 0);
  const int fifo = sched_get_priority_min(SCHED_FIFO) + 9;
  if (const TSeen raised = startFrom(SCHED_FIFO, fifo); raised.policy != -1) {
    EXPECT_EQ(raised.policy, SCHED_FIFO);
    EXPECT_EQ(raised.priority, fifo);
  }
}

// A thread's own generator: draws inside the scope come from it and leave the program-wide one
// alone; scopes nest and give the previous one back.
TEST(CycleWorker, AThreadDrawsFromItsOwnGeneratorInsideTheScope) {
  TRandomGenerator own(1), inner(2);
  GlobalRandom().SetSeed(99);
  {
    TThreadRandomScope scope(own);
    EXPECT_EQ(&GlobalRandom(), &own);
    {
      TThreadRandomScope nested(inner);
      EXPECT_EQ(&GlobalRandom(), &inner);
    }
    EXPECT_EQ(&GlobalRandom(), &own);
    Random(10);
    // Another thread still sees the program-wide one.
    TRandomGenerator *seen = nullptr;
    std::thread([&] { seen = &GlobalRandom(); }).join();
    EXPECT_NE(seen, &own);
  }
  EXPECT_NE(&GlobalRandom(), &own);
  EXPECT_EQ(GlobalRandom().Seed(), 99u) << "the draw inside the scope left the program-wide sequence alone";
  EXPECT_NE(own.Seed(), 1u);
  // A seed drawn from a sequence does not continue that sequence.
  TRandomGenerator a(5), b(5);
  TRandomGenerator drawn(DrawSeed(a));
  b.RandomBits();
  EXPECT_NE(drawn.RandomBits(), b.RandomBits());
}
