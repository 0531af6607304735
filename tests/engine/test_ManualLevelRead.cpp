// What a window reads of the hand-set and edit levels while the output runs: the copy the last
// computed cycle published, with every level set by hand since laid over it, never the buffers a
// tick writes; the buffers themselves only inside a pause, where the copy cannot answer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <vector>

#include "engine/EnginePause.h"
#include "engine/ManualLevels.h"
#include "engine/OutputCycle.h"
#include "model/ChannelProcessing.h"
#include "model/DMXPublic.h"
#include "model/ManualLevelQueue.h"
#include "model/PublishedOutput.h"
#include "platform/Clock.h"

namespace {

constexpr int kReadPadChannel = 9;
constexpr int kReadCount = 512;  // the channels the cycles process and publish

// Stands for the output pipeline: applies the queue, runs a "pad" that writes channel 9 of the
// hand-set levels, makes the edit levels from them (as the edit-DMX source merges them) and
// publishes, as ProcessDMX does. After publishing it writes the pad's channel and every edit level
// again, as the next cycle's sources do while a window would be reading: a read of the buffers
// instead of the copy shows 999.
struct TPublishingProcessor : IOutputProcessor {
  std::atomic<bool> *canProcess = nullptr;
  bool publish = true;
  int ticks = 0;
  void ProcessDMX() override {
    if (!canProcess->load())
      return;
    ManualLevelQueue().ApplyTo(POEditDMXManual);
    ++ticks;
    POEditDMXManual.channels[kReadPadChannel] = ticks;
    for (int c = 1; c <= kReadCount; ++c)
      POEditDMX.channels[static_cast<size_t>(c)] = POEditDMXManual.channels[static_cast<size_t>(c)];
    if (publish)
      PublishedOutput().Publish(POEditDMX.channels, output, output, kReadCount, kReadCount, nullptr, false,
                                &POEditDMXManual.channels);
    POEditDMXManual.channels[kReadPadChannel] = 999;
    for (int c = 1; c <= kReadCount; ++c)
      POEditDMX.channels[static_cast<size_t>(c)] = 999;
  }
  TDMXArrayExt output{};
};

struct TReadNoInterfaces : IOutputInterfaces {
  void ProcessExternalInterfaces(const TDMXArrayExt &) override {}
};

std::atomic<int> gReadPauses{0};

class ManualLevelRead : public ::testing::Test {
public:
  void SetUp() override {
    FChannelCount = ChannelCount.load();
    ChannelCount = kReadCount;
    ManualLevelQueue().Discard();
    POEditDMXManual.ResetChannelsFull();
    POEditDMX.ResetChannelsFull();
    processor.canProcess = &cycle.FCanProcessDMX;
    cycle.SetProcessor(&processor);
    cycle.SetInterfaces(&interfaces);
    cycle.SetOutputBuffers(master.get(), master.get());
    cycle.FCanProcessDMX = true;
    gReadPauses = 0;
    TEnginePause::SetHeldObserver([](std::chrono::nanoseconds) { gReadPauses.fetch_add(1); });
  }
  void TearDown() override {
    ChannelCount = FChannelCount;
    TEnginePause::SetHeldObserver(nullptr);
    ManualLevelQueue().Discard();
    POEditDMXManual.ResetChannelsFull();
    POEditDMX.ResetChannelsFull();
  }
  void Tick() {
    clock.Advance(25);
    cycle.BaseTime();
  }
  // Manual and Edit of a channel in one read, and whether that read took a pause of its own.
  struct TReadResult {
    int32_t manual, edit;
    bool paused;
  };
  TReadResult read(int channel) {
    const int before = gReadPauses.load();
    TReadResult r{};
    {
      TManualLevelRead levels(&cycle);
      r.manual = levels.Manual(channel);
      r.edit = levels.Edit(channel);
    }
    r.paused = gReadPauses.load() != before;
    return r;
  }

  TFakeClock clock{1000};
  TOutputCycle cycle{clock};
  TPublishingProcessor processor;
  TReadNoInterfaces interfaces;
  std::unique_ptr<TDMXArrayExt> master = std::make_unique<TDMXArrayExt>();
  int32_t FChannelCount = 0;
};

// Each case: what happens after a first published cycle, then the read of one channel.
struct TReadCase {
  const char *what;
  std::function<void(ManualLevelRead &, TOutputCycle &, TPublishingProcessor &)> act;
  int channel;
  int32_t manual, edit;
  bool paused;
};

TEST_F(ManualLevelRead, AWindowReadsThePublishedCopyWithTheLevelsSetSinceAndPausesOnlyWhereItCannot) {
  // Rounds of levels on channels 5 and 6 that ticks take without publishing, more in all than the
  // ring keeps: the last one set on channel 6.
  constexpr int kRound = int(TManualLevelQueue::kCapacity / 2) + 1;
  constexpr int kLastOn6 = (2 * 7 + kRound - 2) % 251;
  const TReadCase cases[] = {
      {"a level published, the edit levels written since",
       [](auto &t, auto &cycle, auto &) {
         SetManualLevel(&cycle, 5, 40);
         t.Tick();
       },
       5, 40, 40, false},
      {"the pad's level, as the cycle published it", [](auto &t, auto &, auto &) { t.Tick(); }, kReadPadChannel, 2, 2,
       false},
      {"a level still in the queue",
       [](auto &t, auto &cycle, auto &) {
         t.Tick();
         SetManualLevel(&cycle, 5, 70);
       },
       5, 70, 70, false},
      {"a level a tick took but has not published yet",
       [](auto &t, auto &cycle, auto &p) {
         SetManualLevel(&cycle, 5, 80);
         p.publish = false;
         t.Tick();
       },
       5, 80, 80, false},
      {"a release still in the queue: the edit level stays the published one until a cycle merges it",
       [](auto &t, auto &cycle, auto &) {
         SetManualLevel(&cycle, 5, 60);
         t.Tick();
         SetManualLevel(&cycle, 5, -1);
       },
       5, -1, 60, false},
      {"a level written inside a pause, no cycle since: the edit level is the last cycle's",
       [](auto &, auto &cycle, auto &) {
         TEnginePause pause(cycle);
         SetManualLevel(&cycle, 5, 90);
       },
       5, 90, -1, true},
      {"a level queued after a pause",
       [](auto &, auto &cycle, auto &) {
         { TEnginePause pause(cycle); }
         SetManualLevel(&cycle, 5, 33);
       },
       5, 33, 33, false},
      {"more levels set since the copy than the ring keeps",
       [](auto &t, auto &cycle, auto &p) {
         p.publish = false;
         for (int round = 0; round < 3; ++round) {
           for (int j = 0; j < kRound; ++j)
             SetManualLevel(&cycle, 5 + j % 2, (round * 7 + j) % 251);
           t.Tick();
         }
       },
       6, kLastOn6, kLastOn6, true},
      {"a level set since on a channel beyond those the cycles publish",
       [](auto &, auto &cycle, auto &) { SetManualLevel(&cycle, kReadCount + 1, 12); }, kReadCount + 1, 12, 12, false},
      {"a channel beyond them with no level set since", [](auto &, auto &, auto &) {}, kReadCount + 2, -1, -1, true},
  };
  for (const TReadCase &c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    processor.publish = true;
    processor.ticks = 0;
    Tick();
    c.act(*this, cycle, processor);
    const TReadResult r = read(c.channel);
    EXPECT_EQ(r.manual, c.manual);
    EXPECT_EQ(r.edit, c.edit);
    EXPECT_EQ(r.paused, c.paused);
    TearDown();
  }
}

// Where this thread already excludes the ticks (no output cycle, a pause it holds) the read takes
// the buffers as they stand, with what still waits applied first, and takes no pause of its own.
TEST_F(ManualLevelRead, WhereNoTickComputesTheBuffersAreReadAsTheyStand) {
  Tick();
  SetManualLevel(&cycle, 5, 41);
  {
    TEnginePause pause(cycle);
    const int before = gReadPauses.load();
    EXPECT_EQ(ManualLevel(&cycle, 5), 41);
    EXPECT_EQ(ManualLevel(&cycle, kReadPadChannel), 999) << "the buffer as the last cycle left it";
    EXPECT_EQ(gReadPauses.load(), before);
  }
  POEditDMX.channels[3] = 17;
  EXPECT_EQ(EditLevels(nullptr, {3, 0, CHANNEL_COUNT_CONST + 1}), (std::vector<int32_t>{17, -1, -1}));
}

}  // namespace
