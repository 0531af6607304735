// The DMX-input action queue: bindings run on the user-interface thread, once per queued
// channel, with the latest level.
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "engine/DMXActionQueue.h"

namespace {

struct TRecordingTarget : IDMXActionTarget {
  std::vector<TDMXBinding> bindings;
  QStringList log;
  int throwOnChannel = -1;
  std::thread::id thread;

  void doAction(uint16_t channel, int32_t level, bool) override {
    thread = std::this_thread::get_id();
    log << QStringLiteral("do %1=%2").arg(channel).arg(level);
    if (channel == throwOnChannel)
      throw std::runtime_error("action failed");
  }
  void GetDMXActions(int32_t channel, std::vector<TDMXBinding> &out) override {
    for (const auto &b : bindings)
      if (b.Data == channel)
        out.push_back(b);
  }
  void ChangeStateExternal(int32_t page, int32_t index) override {
    log << QStringLiteral("scene %1/%2").arg(page).arg(index);
  }
  void ActivateByValue(int32_t page, int32_t index) override {
    log << QStringLiteral("cue on %1/%2").arg(page).arg(index);
  }
  void DeActivateByValue(int32_t page, int32_t index) override {
    log << QStringLiteral("cue off %1/%2").arg(page).arg(index);
  }
  void ActivatePlayback(int32_t page, int32_t index, int32_t level, bool) override {
    log << QStringLiteral("playback %1/%2@%3").arg(page).arg(index).arg(level);
  }
  void FreeFormExternalDMX(int32_t panel, int32_t index, int32_t level) override {
    log << QStringLiteral("freeform %1/%2@%3").arg(panel).arg(index).arg(level);
  }
};

using K = TDMXBindingKinds;

TEST(DMXActionQueue, RunsEachBindingKind) {
  TDMXActionQueue queue;
  TRecordingTarget target;
  target.bindings = {{10, 0, 3, K::amdExtraFunctionCueDMX},
                     {11, 2, 5, K::amdSceneMainDMX},
                     {12, 1, 4, K::amdScenePlaybackDMX},
                     {13, 7, 2, K::amdFreeFormDMX},
                     {13, 8, 2, K::amdFreeFormDMX},  // page 8 and above: ignored
                     {13, 0, 0, 99}};                // kinds handled elsewhere: only doAction
  queue.Changed(10, 127);
  queue.Changed(11, 0);  // a fall to 0 asks for the scene too
  queue.Changed(12, 64);
  queue.Changed(13, 200);
  queue.Changed(14, 1);  // no binding: still goes through doAction and leaves the queue
  EXPECT_TRUE(queue.ProcessDMXActionBuffer(target));
  EXPECT_EQ(target.log, (QStringList{"do 10=127", "cue on 0/3", "do 11=0", "scene 2/5", "do 12=64",
                                     "playback 1/4@64", "do 13=200", "freeform 7/2@200", "do 14=1"}));
  EXPECT_TRUE(queue.IsEmpty());
  target.log.clear();
  queue.Changed(10, 126);
  queue.ProcessDMXActionBuffer(target);
  EXPECT_EQ(target.log, (QStringList{"do 10=126", "cue off 0/3"}));
}

TEST(DMXActionQueue, TwoChangesBeforeTheDrainRunOnceWithTheLatestLevel) {
  TDMXActionQueue queue;
  TRecordingTarget target;
  target.bindings = {{5, 0, 1, K::amdScenePlaybackDMX}};
  queue.Changed(5, 10);
  queue.Changed(6, 1);
  queue.Changed(5, 250);
  EXPECT_EQ(queue.Count(), 2);
  queue.ProcessDMXActionBuffer(target);
  EXPECT_EQ(target.log, (QStringList{"do 5=250", "playback 0/1@250", "do 6=1"}));
  // Once drained the channel queues again.
  queue.Changed(5, 0);
  EXPECT_EQ(queue.Count(), 1);
  queue.Changed(0, 1);
  queue.Changed(CHANNEL_COUNT_INPUT_CONST + 1, 1);
  EXPECT_EQ(queue.Count(), 1);
}

TEST(DMXActionQueue, AFailingActionEndsTheDrainAndKeepsTheRest) {
  TDMXActionQueue queue;
  TRecordingTarget target;
  target.throwOnChannel = 2;
  queue.Changed(1, 1);
  queue.Changed(2, 2);
  queue.Changed(3, 3);
  EXPECT_FALSE(queue.ProcessDMXActionBuffer(target));
  EXPECT_EQ(queue.Count(), 1);  // channel 2 is gone, 3 waits
  target.throwOnChannel = -1;
  target.log.clear();
  EXPECT_TRUE(queue.ProcessDMXActionBuffer(target));
  EXPECT_EQ(target.log, (QStringList{"do 3=3"}));
}

// The whole path: a producer thread (standing in for the timer thread) changes channel 7 twice
// and wakes the drain; the binding runs once, on this (the user-interface) thread.
TEST(DMXActionQueue, DrainRunsOnTheUserInterfaceThread) {
  TDMXActionQueue queue;
  TRecordingTarget target;
  target.bindings = {{7, 0, 0, K::amdScenePlaybackDMX}};
  TDMXActionDrain drain(queue, &target);
  std::thread producer([&] {
    queue.Changed(7, 100);
    queue.Changed(7, 180);
    drain.WakeUp();
    drain.WakeUp();
  });
  producer.join();
  QElapsedTimer t;
  t.start();
  while (target.log.isEmpty() && t.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(2);
  }
  EXPECT_EQ(target.log, (QStringList{"do 7=180", "playback 0/0@180"}));
  EXPECT_EQ(target.thread, std::this_thread::get_id());
  EXPECT_TRUE(queue.IsEmpty());
}

// Many channels from the producer while the consumer drains: each change is seen, none twice in
// a row without a change between.
TEST(DMXActionQueue, ConcurrentProducerAndConsumerLoseNoChannel) {
  TDMXActionQueue queue;
  std::atomic<bool> done{false};
  std::thread producer([&] {
    for (int round = 0; round < 20; ++round)
      for (int n = 1; n <= CHANNEL_COUNT_INPUT_CONST; ++n)
        queue.Changed(n, static_cast<uint8_t>(round));
    done = true;
  });
  std::vector<uint8_t> last(CHANNEL_COUNT_INPUT_CONST + 1, 255);
  int32_t n;
  uint8_t level;
  while (!done.load() || !queue.IsEmpty()) {
    while (queue.PopFront(n, level)) {
      ASSERT_GE(n, 1);
      ASSERT_LE(n, CHANNEL_COUNT_INPUT_CONST);
      last[n] = level;
    }
  }
  producer.join();
  for (int c = 1; c <= CHANNEL_COUNT_INPUT_CONST; ++c)
    ASSERT_EQ(last[c], 19) << c;
}

}  // namespace
