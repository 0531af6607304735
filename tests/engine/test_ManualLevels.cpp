// Hand-set levels reach the output through the queue the tick applies at its start: the
// user-interface thread never writes the edit buffer the tick reads. Nothing is lost when the
// queue fills (the writer applies it inside an engine pause), and a level written inside a pause
// is never overtaken by an older one still queued.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "common/WaitUntil.h"
#include "engine/EnginePause.h"
#include "engine/ManualLevels.h"
#include "engine/OutputCycle.h"
#include "model/ChannelProcessing.h"
#include "model/DMXPublic.h"
#include "model/ManualLevelQueue.h"
#include "platform/Clock.h"

namespace {

// Stands for the output pipeline: each tick that may compute applies the queue first, as
// ProcessDMX does.
struct TApplyingProcessor : IOutputProcessor {
  std::atomic<bool> *canProcess = nullptr;
  std::atomic<int> ticks{0};
  void ProcessDMX() override {
    if (!canProcess->load())
      return;
    ManualLevelQueue().ApplyTo(POEditDMXManual);
    ticks.fetch_add(1);
  }
};

struct TNoInterfaces : IOutputInterfaces {
  void ProcessExternalInterfaces(const TDMXArrayExt &) override {}
};

class ManualLevels : public ::testing::Test {
protected:
  void SetUp() override {
    ManualLevelQueue().Discard();
    POEditDMXManual.ResetChannelsFull();
    processor.canProcess = &cycle.FCanProcessDMX;
    cycle.SetProcessor(&processor);
    cycle.SetInterfaces(&interfaces);
    cycle.SetOutputBuffers(master.get(), master.get());
    cycle.FCanProcessDMX = true;
  }
  void TearDown() override {
    ManualLevelQueue().Discard();
    POEditDMXManual.ResetChannelsFull();
  }
  int32_t level(int channel) const { return POEditDMXManual.channels[static_cast<size_t>(channel)]; }
  // One tick, a period after the last.
  void Tick() {
    clock.Advance(25);
    cycle.BaseTime();
  }

  TFakeClock clock{1000};
  TOutputCycle cycle{clock};
  TApplyingProcessor processor;
  TNoInterfaces interfaces;
  std::unique_ptr<TDMXArrayExt> master = std::make_unique<TDMXArrayExt>();
};

TEST_F(ManualLevels, TheTickAppliesWhatWaitsInOrderAndTheBufferIsUntouchedUntilThen) {
  SetManualLevel(&cycle, 5, 10);
  SetManualLevel(&cycle, 5, 20);
  SetManualLevel(&cycle, 6, -1);
  SetManualLevel(&cycle, 7, 99);
  SetManualLevel(&cycle, 0, 1);                       // no such channel
  SetManualLevel(&cycle, CHANNEL_COUNT_CONST + 1, 1);  // nor this
  EXPECT_EQ(ManualLevelQueue().Count(), 4u);
  EXPECT_EQ(level(5), -1) << "the user-interface thread wrote the buffer itself";
  Tick();
  EXPECT_EQ(processor.ticks.load(), 1);
  EXPECT_EQ(level(5), 20);
  EXPECT_EQ(level(6), -1);
  EXPECT_EQ(level(7), 99);
  EXPECT_TRUE(ManualLevelQueue().IsEmpty());
}

TEST_F(ManualLevels, AFullQueueIsAppliedByTheWriterAndNothingIsLost) {
  TManualLevelQueue queue;
  for (uint32_t i = 0; i < TManualLevelQueue::kCapacity; ++i)
    ASSERT_TRUE(queue.Push(1 + int32_t(i % CHANNEL_COUNT_CONST), int32_t(i & 0xFF)));
  EXPECT_FALSE(queue.Push(1, 1)) << "a full ring takes nothing";
  TProcessOutput target;
  EXPECT_EQ(queue.ApplyTo(target), TManualLevelQueue::kCapacity);
  EXPECT_TRUE(queue.Push(1, 1));

  // Through the writer, with no tick running: the levels beyond the ring's room are applied by
  // the writer inside a pause, and every channel ends with its last level.
  const int total = int(TManualLevelQueue::kCapacity) * 2 + 7;
  for (int i = 0; i < total; ++i)
    SetManualLevel(&cycle, 1 + i % CHANNEL_COUNT_CONST, i & 0xFF);
  ASSERT_LT(ManualLevelQueue().Count(), TManualLevelQueue::kCapacity);
  Tick();
  for (int c = 1; c <= CHANNEL_COUNT_CONST; ++c) {
    int last = -1;
    for (int i = c - 1; i < total; i += CHANNEL_COUNT_CONST)
      last = i & 0xFF;
    ASSERT_EQ(level(c), last) << c;
  }
}

// The timer thread ticks while this thread sets levels faster than ticks take them (the ring fills
// again and again): at the end every channel carries the last level set for it. Between batches
// of levels the writer waits until the other thread has applied the queue once more, so ticks
// on the other thread fall among the writes however the machine schedules the two threads.
TEST_F(ManualLevels, LevelsSetWhileTicksRunOnAnotherThreadAllArrive) {
  std::atomic<bool> stop{false};
  std::thread timer([&] {
    while (!stop.load()) {
      Tick();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  constexpr int kLevels = 300000, kBatch = 30000;
  std::vector<int> last(4097, -1);
  int ticksAmongWrites = 0;
  bool ticked = true;
  for (int i = 0; i < kLevels && ticked; ++i) {
    const int channel = 1 + (i * 7) % 4096;
    SetManualLevel(&cycle, channel, i & 0xFF);
    last[static_cast<size_t>(channel)] = i & 0xFF;
    if (i % kBatch == kBatch - 1) {
      const int seen = processor.ticks.load();
      ticked = WaitUntil([&] { return processor.ticks.load() > seen; }, std::chrono::seconds(30),
                         "a tick on the timer thread between two batches of levels");
      ticksAmongWrites += ticked ? 1 : 0;
    }
  }
  stop = true;
  timer.join();
  ASSERT_TRUE(ticked);
  Tick();
  EXPECT_EQ(ticksAmongWrites, kLevels / kBatch);
  for (int c = 1; c <= 4096; ++c)
    ASSERT_EQ(level(c), last[static_cast<size_t>(c)]) << c;
}

// A pause takes what waits first, and a level written inside it (the delta pan/tilt window, a
// window's whole buffer) stands: the next tick has nothing older to lay over it.
TEST_F(ManualLevels, APauseAppliesWhatWaitsBeforeAnythingWrittenInsideIt) {
  SetManualLevel(&cycle, 7, 50);
  {
    TEnginePause pause(cycle);
    EXPECT_EQ(level(7), 50);
    SetManualLevel(&cycle, 7, 60);  // inside the pause: written at once
    EXPECT_EQ(level(7), 60);
    EXPECT_TRUE(ManualLevelQueue().IsEmpty());
  }
  Tick();
  EXPECT_EQ(level(7), 60);
}

// Code that writes into a buffer (a fixture's macro, its channels released) runs on a scratch
// buffer whose writes are queued; the scratch is known as such while it runs, and only what the
// edit wrote reaches the buffer.
TEST_F(ManualLevels, AnEditOnAScratchBufferQueuesOnlyWhatItWrote) {
  SetManualLevel(&cycle, 3, 33);
  Tick();
  bool scratchSeen = false;
  EditManualLevels(&cycle, [&](TProcessOutput &po) {
    scratchSeen = IsManualLevelScratch(po) && &po != &POEditDMXManual;
    po.channels[10] = 100;
    po.channels[11] = -1;
  });
  EXPECT_TRUE(scratchSeen);
  EXPECT_EQ(level(10), -1);
  Tick();
  EXPECT_EQ(level(10), 100);
  EXPECT_EQ(level(11), -1);
  EXPECT_EQ(level(3), 33) << "a channel the edit left alone kept its level";
  EXPECT_FALSE(IsManualLevelScratch(POEditDMXManual));
}

// A whole scene's levels replace the buffer in one exchange, superseding what was still queued.
TEST_F(ManualLevels, ReplacingTheBufferSupersedesWhatWasQueued) {
  SetManualLevel(&cycle, 1, 11);
  SetManualLevel(&cycle, 2, 22);
  TProcessOutput prepared;
  prepared.channels[2] = 200;
  ReplaceManualLevels(&cycle, prepared);
  Tick();
  EXPECT_EQ(level(1), -1);
  EXPECT_EQ(level(2), 200);
}

}  // namespace
