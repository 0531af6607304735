// The output tick on a fake clock: skip and re-entry rules, processing-time rings, hand-off,
// DMX-input scan and queue; then the real timer thread and the engine pause.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "engine/EnginePause.h"
#include "engine/OutputCycle.h"
#include "platform/classMMTimer.h"

namespace {

struct TFakeProcessor : IOutputProcessor {
  std::function<void()> body;
  int calls = 0;
  void ProcessDMX() override {
    ++calls;
    if (body)
      body();
  }
};

struct TFakeInterfaces : IOutputInterfaces {
  std::vector<const TDMXArrayExt *> received;
  bool fail = false;
  void ProcessExternalInterfaces(const TDMXArrayExt &output) override {
    received.push_back(&output);
    if (fail)
      throw std::runtime_error("socket gone");
  }
};

struct TInput {
  std::array<std::atomic<uint8_t>, CHANNEL_COUNT_INPUT_CONST + 1> live{};
  std::array<uint8_t, CHANNEL_COUNT_INPUT_CONST + 1> seen{};
  std::atomic<bool> arrived{false};
  TDMXInputLinks Links() { return {live.data(), seen.data(), &arrived}; }
  void Set(int n, uint8_t v) {
    live[n] = v;
    arrived = true;
  }
};

class OutputCycleTest : public ::testing::Test {
protected:
  void SetUp() override {
    doingBaseTime = false;
    wpCanProcessInterfaces = true;
    wpLocateLEDs = false;
    cycle.SetProcessor(&processor);
    cycle.SetInterfaces(&interfaces);
    cycle.SetOutputBuffers(master.get(), locate.get());
    cycle.SetDMXInput(input.Links());
    cycle.FCanProcessDMX = true;
  }
  void TearDown() override { wpCanProcessInterfaces = false; }

  // One callback at the fake time t (ms).
  void TickAt(int64_t t) {
    clock.Set(t);
    cycle.BaseTime();
  }

  TFakeClock clock{1000};
  TOutputCycle cycle{clock};
  TFakeProcessor processor;
  TFakeInterfaces interfaces;
  std::unique_ptr<TDMXArrayExt> master = std::make_unique<TDMXArrayExt>();
  std::unique_ptr<TDMXArrayExt> locate = std::make_unique<TDMXArrayExt>();
  TInput input;
};

TEST_F(OutputCycleTest, TicksCloserThan15msAreSkippedAndBecomeTheReference) {
  TickAt(1000);
  EXPECT_EQ(processor.calls, 1);
  TickAt(1010);  // 10 ms later: skipped, reference moves to 1010
  EXPECT_EQ(processor.calls, 1);
  EXPECT_EQ(cycle.lastBaseTime.load(), 1010);
  TickAt(1020);  // 10 ms after the skipped one: skipped as well
  EXPECT_EQ(processor.calls, 1);
  TickAt(1035);  // exactly 15 ms: accepted
  EXPECT_EQ(processor.calls, 2);
  TickAt(1075);
  EXPECT_EQ(processor.calls, 3);
  EXPECT_EQ(cycle.TicksSkippedTooClose.load(), 2u);
  EXPECT_EQ(interfaces.received.size(), 3u);
}

TEST_F(OutputCycleTest, ReentryWhileATickRunsIsSkipped) {
  // A callback arriving while the previous tick computes returns at once and changes nothing.
  processor.body = [&] {
    if (processor.calls == 1) {
      clock.Advance(40);
      cycle.BaseTime();
    }
  };
  TickAt(1000);
  EXPECT_EQ(processor.calls, 1);
  EXPECT_EQ(cycle.TicksSkippedBusy.load(), 1u);
  EXPECT_EQ(interfaces.received.size(), 1u);
  EXPECT_FALSE(doingBaseTime.load());
  // Another holder of the flag (the scene list's time-code timer) blocks ticks the same way.
  doingBaseTime = true;
  TickAt(1100);
  EXPECT_EQ(processor.calls, 1);
  doingBaseTime = false;
  TickAt(1140);
  EXPECT_EQ(processor.calls, 2);
}

// Work of the tick itself (a scene-list step loaded at the end of a fade) may take engine
// pauses: on the tick's own thread they neither wait for the tick nor touch the processing
// flag, while a pause of another thread still waits for the tick (here until its short limit,
// as the tick waits for that thread).
TEST_F(OutputCycleTest, APauseTakenInsideTheTickIsInertAndOnlyThere) {
  struct TSeen {
    bool inert = false, acquired = false, flagInside = false, flagAfter = false, otherInert = true,
         otherAcquired = true;
  } seen;
  processor.body = [&] {
    {
      TEnginePause pause(cycle);
      seen.inert = pause.Inert();
      seen.acquired = pause.Acquired();
      seen.flagInside = cycle.FCanProcessDMX.load();
      TEnginePause nested(cycle);
    }
    seen.flagAfter = cycle.FCanProcessDMX.load();
    std::thread other([&] {
      TEnginePause pause(cycle, 20);
      seen.otherInert = pause.Inert();
      seen.otherAcquired = pause.Acquired();
    });
    other.join();
  };
  TickAt(1000);
  EXPECT_EQ(processor.calls, 1);
  EXPECT_TRUE(seen.inert);
  EXPECT_TRUE(seen.acquired);
  EXPECT_TRUE(seen.flagInside);
  EXPECT_TRUE(seen.flagAfter);
  EXPECT_FALSE(seen.otherInert);
  EXPECT_FALSE(seen.otherAcquired);
  EXPECT_TRUE(cycle.FCanProcessDMX.load());
  // After the tick the same thread's pause is a real one again.
  EXPECT_FALSE(TEnginePause::InsideTick());
  {
    TEnginePause pause(cycle);
    EXPECT_FALSE(pause.Inert());
    EXPECT_FALSE(cycle.FCanProcessDMX.load());
  }
  EXPECT_TRUE(cycle.FCanProcessDMX.load());
}

// The hold observer of the desk cases hears of every pause that held the ticks, once, when it
// has ended and the processing flag is as it was again; the inert pauses of a tick, and every
// pause once the observer is unset, cost it nothing.
TEST_F(OutputCycleTest, TheHoldObserverHearsOfEveryRealPauseAsItEnds) {
  static std::atomic<int> told{0};
  static std::atomic<bool> flagWhenTold{false};
  static TOutputCycle *observed = nullptr;
  told = 0;
  observed = &cycle;
  TEnginePause::SetHeldObserver([](std::chrono::nanoseconds held) {
    EXPECT_GE(held.count(), 0);
    flagWhenTold = observed->FCanProcessDMX.load();
    ++told;
  });
  processor.body = [&] { TEnginePause inert(cycle); };
  TickAt(1000);
  EXPECT_EQ(told.load(), 0);
  {
    TEnginePause outer(cycle);
    { TEnginePause nested(cycle); }
    EXPECT_EQ(told.load(), 1);
    EXPECT_FALSE(flagWhenTold.load());  // the outer pause still holds
  }
  EXPECT_EQ(told.load(), 2);
  EXPECT_TRUE(flagWhenTold.load());
  TEnginePause::SetHeldObserver(nullptr);
  { TEnginePause unobserved(cycle); }
  EXPECT_EQ(told.load(), 2);
}

// A thread knows whether it holds a pause, so that work which pauses per item (a wizard's
// parameters) runs inside the caller's pause as it stands; a tick's inert pause holds nothing.
TEST_F(OutputCycleTest, AThreadKnowsWhetherItHoldsAPause) {
  EXPECT_FALSE(TEnginePause::HeldHere());
  {
    TEnginePause outer(cycle);
    EXPECT_TRUE(TEnginePause::HeldHere());
    { TEnginePause nested(cycle); }
    EXPECT_TRUE(TEnginePause::HeldHere()) << "the outer pause still holds";
    bool otherThread = true;
    std::thread([&] { otherThread = TEnginePause::HeldHere(); }).join();
    EXPECT_FALSE(otherThread);
  }
  EXPECT_FALSE(TEnginePause::HeldHere());
  static bool heldInTick = true;
  processor.body = [&] {
    TEnginePause inert(cycle);
    heldInTick = TEnginePause::HeldHere();
  };
  TickAt(1000);
  EXPECT_FALSE(heldInTick);
}

TEST_F(OutputCycleTest, AFailingComputationStillHandsOffAndClearsItsFlag) {
  processor.body = [] { throw std::runtime_error("broken effect"); };
  TickAt(1000);
  EXPECT_EQ(interfaces.received.size(), 1u);
  EXPECT_FALSE(doingBaseTime.load());
  EXPECT_FALSE(cycle.processingInterfaces.load());
  EXPECT_EQ(cycle.TickFailures.load(), 1u);
  processor.body = [] { throw 42; };  // not even a std::exception
  TickAt(1040);
  EXPECT_EQ(interfaces.received.size(), 2u);
  EXPECT_FALSE(doingBaseTime.load());
}

TEST_F(OutputCycleTest, AFailingHandOffSkipsTheScanAndClearsItsFlag) {
  interfaces.fail = true;
  input.Set(5, 200);
  TickAt(1000);
  EXPECT_FALSE(cycle.processingInterfaces.load());
  EXPECT_TRUE(cycle.wDMXActionBuffer().IsEmpty());
  EXPECT_TRUE(input.arrived.load());  // not consumed: the scan did not run
  interfaces.fail = false;
  TickAt(1040);
  EXPECT_EQ(cycle.wDMXActionBuffer().Count(), 1);
}

TEST_F(OutputCycleTest, LocatorBufferReplacesTheShowOutput) {
  TickAt(1000);
  wpLocateLEDs = true;
  TickAt(1040);
  wpLocateLEDs = false;
  ASSERT_EQ(interfaces.received.size(), 2u);
  EXPECT_EQ(interfaces.received[0], master.get());
  EXPECT_EQ(interfaces.received[1], locate.get());
}

TEST_F(OutputCycleTest, HandOffAndScanNeedTheirFlags) {
  input.Set(7, 1);
  // Interfaces paused: nothing sent, nothing queued, yet the network ring gets its entry.
  wpCanProcessInterfaces = false;
  cycle.processingTimeNetwork[0] = 99;
  TickAt(1000);
  EXPECT_TRUE(interfaces.received.empty());
  EXPECT_TRUE(cycle.wDMXActionBuffer().IsEmpty());
  EXPECT_EQ(cycle.processingTimeNetwork[0].load(), 0);
  EXPECT_EQ(cycle.processingTimeNetworkIndex.load(), 1);
  // Held off by the user-interface thread (PauseInterfaces sets processingInterfaces itself).
  wpCanProcessInterfaces = true;
  cycle.processingInterfaces = true;
  TickAt(1040);
  EXPECT_TRUE(interfaces.received.empty());
  EXPECT_TRUE(cycle.processingInterfaces.load());  // not ours to clear
  cycle.processingInterfaces = false;
  // Program ended: neither computation nor hand-off.
  cycle.programEnded = true;
  TickAt(1080);
  EXPECT_EQ(processor.calls, 2);
  EXPECT_TRUE(interfaces.received.empty());
}

TEST_F(OutputCycleTest, HeldInterfacesReceiveNothingUntilReleased) {
  EXPECT_TRUE(cycle.HoldInterfaces(50));
  TickAt(1000);
  EXPECT_TRUE(interfaces.received.empty());
  EXPECT_EQ(processor.calls, 1);  // the computation goes on
  // A hand-off that never ends (held by someone else) makes the hold give up at its limit.
  EXPECT_FALSE(cycle.HoldInterfaces(5));
  cycle.ReleaseInterfaces(true);  // offline: still nothing sent
  TickAt(1040);
  EXPECT_TRUE(interfaces.received.empty());
  cycle.ReleaseInterfaces(false);
  TickAt(1080);
  EXPECT_EQ(interfaces.received.size(), 1u);
}

// A hold that gave up on a running hand-off leaves that hand-off its flag when it ends, and
// sending resumes all the same once that hand-off is over.
TEST_F(OutputCycleTest, AHoldThatTimedOutStillResumesSending) {
  cycle.processingInterfaces.store(true);  // a hand-off is running
  EXPECT_FALSE(cycle.HoldInterfaces(5));
  cycle.ReleaseInterfaces(false, false);
  EXPECT_TRUE(cycle.processingInterfaces.load());
  EXPECT_TRUE(wpCanProcessInterfaces.load());
  cycle.processingInterfaces.store(false);  // the hand-off ends
  TickAt(1000);
  EXPECT_EQ(interfaces.received.size(), 1u);
}

TEST_F(OutputCycleTest, RingsRecordEveryTickAndWrapAfter25) {
  processor.body = [&] { clock.Advance(7); };  // each computation takes 7 ms
  for (int i = 0; i < PROCESSING_TIME_RING; ++i)
    TickAt(1000 + i * 40);
  EXPECT_EQ(cycle.processingTimeSceneIndex.load(), 0);
  EXPECT_EQ(cycle.processingTimeNetworkIndex.load(), 0);
  for (int i = 0; i < PROCESSING_TIME_RING; ++i)
    EXPECT_EQ(cycle.processingTimeScene[i].load(), 7) << i;
  EXPECT_EQ(cycle.SceneLoadPercent(), 17);  // 7 ms of a 40 ms period = 17.5 %, truncated
  TickAt(1000 + 25 * 40);
  EXPECT_EQ(cycle.processingTimeSceneIndex.load(), 1);
}

TEST_F(OutputCycleTest, InputScanQueuesChangedChannelsOnce) {
  // A change that is undone before the scan is not seen.
  input.Set(5, 200);
  input.Set(5, 0);
  TickAt(1000);
  EXPECT_TRUE(cycle.wDMXActionBuffer().IsEmpty());
  // Changed, scanned, changed again, scanned again: one entry, with the latest level.
  input.Set(5, 200);
  TickAt(1040);
  input.Set(5, 90);
  input.Set(9, 1);
  TickAt(1080);
  EXPECT_EQ(cycle.wDMXActionBuffer().Count(), 2);
  int32_t n;
  uint8_t level;
  ASSERT_TRUE(cycle.wDMXActionBuffer().PopFront(n, level));
  EXPECT_EQ(n, 5);
  EXPECT_EQ(level, 90);
  ASSERT_TRUE(cycle.wDMXActionBuffer().PopFront(n, level));
  EXPECT_EQ(n, 9);
  EXPECT_FALSE(cycle.wDMXActionBuffer().PopFront(n, level));
  // Without new input no scan runs, even when the levels differ.
  input.live[20] = 3;
  TickAt(1120);
  EXPECT_TRUE(cycle.wDMXActionBuffer().IsEmpty());
  // The next arrival scans everything, the top channel included.
  input.Set(CHANNEL_COUNT_INPUT_CONST, 255);
  TickAt(1160);
  ASSERT_TRUE(cycle.wDMXActionBuffer().PopFront(n, level));
  EXPECT_EQ(n, 20);
  ASSERT_TRUE(cycle.wDMXActionBuffer().PopFront(n, level));
  EXPECT_EQ(n, CHANNEL_COUNT_INPUT_CONST);
}

TEST_F(OutputCycleTest, VerifyRecreatesTheTimerOnlyWhenThePeriodChanged) {
  const int32_t saved = CLOCK_TIME;
  CLOCK_TIME = 40;
  cycle.createMMTimer();
  const uint32_t first = cycle.TimerId();
  EXPECT_NE(first, 0u);
  EXPECT_EQ(mmTimerProcessScene.load(), first);
  cycle.verifyMMTimer();
  EXPECT_EQ(cycle.TimerId(), first);
  CLOCK_TIME = 25;
  cycle.verifyMMTimer();
  EXPECT_NE(cycle.TimerId(), first);
  EXPECT_EQ(cycle.LastClockTimeSet.load(), 25u);
  cycle.killMMTimer();
  EXPECT_FALSE(cycle.TimerRunning());
  CLOCK_TIME = saved;
}

// A cycle whose timer does not run (stopped for a task, or ticked by its caller) is not started by
// a check of the period: a second thread would tick beside the caller's ticks.
TEST_F(OutputCycleTest, VerifyLeavesATimerThatDoesNotRunStopped) {
  const int32_t saved = CLOCK_TIME;
  CLOCK_TIME = 40;
  ASSERT_FALSE(cycle.TimerRunning());
  cycle.verifyMMTimer();
  EXPECT_FALSE(cycle.TimerRunning());
  cycle.createMMTimer();
  cycle.killMMTimer();
  CLOCK_TIME = 25;
  cycle.verifyMMTimer();
  EXPECT_FALSE(cycle.TimerRunning());
  CLOCK_TIME = saved;
}

// ---------------------------------------------------------------------------------------------
// The real timer thread.

TEST(MMTimer, RunsPeriodicallyOffTheCallingThreadAndStops) {
  struct TState {
    std::atomic<int> count{0};
    std::atomic<bool> otherThread{true};
    std::thread::id caller;
  } state;
  state.caller = std::this_thread::get_id();
  const uint32_t id = timeSetEvent(
      5, 0,
      [](uint32_t, uint32_t, uintptr_t user, uintptr_t, uintptr_t) {
        auto *s = reinterpret_cast<TState *>(user);
        if (std::this_thread::get_id() == s->caller)
          s->otherThread = false;
        ++s->count;
      },
      reinterpret_cast<uintptr_t>(&state), TIME_PERIODIC);
  ASSERT_NE(id, 0u);
  // It runs (its regularity is the timer benchmark's to show): wait for a few ticks, bounded, as
  // a loaded machine may be slow to schedule the timer thread.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (state.count.load() < 3 && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
  const int after = state.count.load();
  EXPECT_GE(after, 3);
  EXPECT_TRUE(state.otherThread.load());
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(state.count.load(), after);  // no callback after the kill returned
  EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);
  EXPECT_EQ(timeSetEvent(0, 0, nullptr, 0, TIME_PERIODIC), 0u);
}

TEST(MMTimer, CanBeKilledFromItsOwnCallback) {
  struct TState {
    std::atomic<uint32_t> id{0};
    std::atomic<int> count{0};
  } state;
  const uint32_t id = timeSetEvent(
      2, 0,
      [](uint32_t self, uint32_t, uintptr_t user, uintptr_t, uintptr_t) {
        auto *s = reinterpret_cast<TState *>(user);
        if (++s->count == 3)
          timeKillEvent(self);
      },
      reinterpret_cast<uintptr_t>(&state), TIME_PERIODIC);
  ASSERT_NE(id, 0u);
  // A loaded machine may be slow to reach the third tick: wait for it (bounded), then make sure
  // no tick follows the kill.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (state.count.load() < 3 && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(state.count.load(), 3);
  if (state.count.load() < 3)
    timeKillEvent(id);  // never leave a timer pointing at this frame
}

// The whole cycle on the real timer: ticks at the period, and an engine pause that stops the
// computation (not the hand-off) without losing or doubling a tick.
TEST(OutputCycleRealTimer, EnginePauseStopsAndResumesComputation) {
  struct TSlowProcessor : IOutputProcessor {
    std::atomic<int> calls{0};
    std::atomic<bool> inside{false};
    std::atomic<bool> overlapped{false};
    void ProcessDMX() override {
      if (inside.exchange(true))
        overlapped = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
      ++calls;
      inside = false;
    }
  } processor;
  struct TCountingInterfaces : IOutputInterfaces {
    std::atomic<int> calls{0};
    void ProcessExternalInterfaces(const TDMXArrayExt &) override { ++calls; }
  } interfaces;
  auto out = std::make_unique<TDMXArrayExt>();

  const int32_t saved = CLOCK_TIME;
  CLOCK_TIME = 25;
  doingBaseTime = false;
  wpCanProcessInterfaces = true;
  TOutputCycle cycle;
  cycle.SetProcessor(&processor);
  cycle.SetInterfaces(&interfaces);
  cycle.SetOutputBuffers(out.get(), out.get());
  cycle.FCanProcessDMX = true;

  // The processing flag is the pipeline's business; here the processor checks it the same way.
  struct TGated : IOutputProcessor {
    TOutputCycle &c;
    IOutputProcessor &inner;
    std::atomic<int> gatedOut{0};
    TGated(TOutputCycle &cc, IOutputProcessor &i) : c(cc), inner(i) {}
    void ProcessDMX() override {
      if (!c.FCanProcessDMX.load()) {
        ++gatedOut;
        return;
      }
      inner.ProcessDMX();
    }
  } gated(cycle, processor);
  cycle.SetProcessor(&gated);

  // Waits for a condition with a generous limit: a loaded machine may starve the timer thread
  // for a while, and only order and counts are checked here, never the timing.
  const auto waitFor = [](auto condition) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition() && std::chrono::steady_clock::now() < giveUp)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return condition();
  };
  const auto started = std::chrono::steady_clock::now();
  cycle.createMMTimer();
  EXPECT_TRUE(waitFor([&] { return processor.calls.load() >= 2; }));
  int computedBeforePause;
  int handedDuringPause;
  {
    TEnginePause pause(cycle);
    EXPECT_TRUE(pause.Acquired());
    EXPECT_FALSE(processor.inside.load());  // no tick is computing once the pause holds
    computedBeforePause = processor.calls.load();
    const int handedBefore = interfaces.calls.load();
    EXPECT_TRUE(waitFor([&] { return interfaces.calls.load() - handedBefore >= 2; }));
    EXPECT_EQ(processor.calls.load(), computedBeforePause);  // nothing computed while paused
    handedDuringPause = interfaces.calls.load() - handedBefore;
    EXPECT_GE(handedDuringPause, 1);  // the ticks go on feeding the interfaces
    {
      TEnginePause nested(cycle);
      EXPECT_FALSE(cycle.FCanProcessDMX.load());
    }
    EXPECT_FALSE(cycle.FCanProcessDMX.load());
  }
  EXPECT_TRUE(cycle.FCanProcessDMX.load());
  EXPECT_TRUE(waitFor([&] { return processor.calls.load() > computedBeforePause + 1; }));
  cycle.killMMTimer();
  const auto elapsedMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
  EXPECT_GT(processor.calls.load(), computedBeforePause);
  EXPECT_FALSE(processor.overlapped.load());
  // Every accepted tick either computed or was held off by the pause: none lost, none doubled.
  EXPECT_EQ(cycle.TicksAccepted.load(), uint64_t(processor.calls.load() + gated.gatedOut.load()));
  EXPECT_EQ(uint64_t(interfaces.calls.load()), cycle.TicksAccepted.load());
  // Never more ticks than periods elapsed (and a couple of spares): missed deadlines are dropped,
  // not burst (timing itself is measured by the timer benchmark, not here).
  EXPECT_GE(cycle.TicksAccepted.load(), 3u);
  EXPECT_LE(cycle.TicksAccepted.load(), uint64_t(elapsedMs / 25 + 2));
  CLOCK_TIME = saved;
  wpCanProcessInterfaces = false;
}

}  // namespace

// The tick's input scan on the program's own Art-Net input buffer, fed by a real datagram.
#include "interfaces/ArtNetInput.h"
#include "interfaces/ArtNetPublic.h"
#include "interfaces/InterfacesInfo.h"

// The interface list plugs into the tick through the adapter.
template class TOutputInterfacesOf<TInterfacesInfo>;

namespace {

TEST(OutputCycleArtNetInput, ReceivedDMXIsQueuedOnceByTheTick) {
  ResetInputArtNetUniverses();
  wpInputArtNetUniverse[0] = 3;
  for (auto &v : wpInputDMX)
    v = 0;
  ChannelIn.fill(0);
  wpProcessInput = false;
  doingBaseTime = false;
  wpCanProcessInterfaces = true;
  TFakeClock clock(1000);
  TOutputCycle cycle(clock);  // wired to the program's input buffer by default

  std::array<uint8_t, 512> data{};
  data[4] = 200;  // channel 5
  ArtDMX_Packet packet;
  const size_t size = BuildArtDmx(3, data.data(), 512, packet);
  ArtNetNodeUDPRead(std::span<const uint8_t>(packet.Bytes(), size));
  data[4] = 201;
  BuildArtDmx(3, data.data(), 512, packet);
  cycle.BaseTime();
  ArtNetNodeUDPRead(std::span<const uint8_t>(packet.Bytes(), size));
  clock.Advance(40);
  cycle.BaseTime();

  int32_t n;
  uint8_t level;
  ASSERT_TRUE(cycle.wDMXActionBuffer().PopFront(n, level));
  EXPECT_EQ(n, 5);
  EXPECT_EQ(level, 201);
  EXPECT_FALSE(cycle.wDMXActionBuffer().PopFront(n, level));
  ResetInputArtNetUniverses();
  wpCanProcessInterfaces = false;
}

}  // namespace
