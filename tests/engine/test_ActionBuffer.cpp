// The action queue between the output thread and the user-interface thread: order, bounds and
// several producers at once.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "common/WaitUntil.h"

#include "engine/ActionBuffer.h"

TEST(ActionBuffer, KeepsOrderAndRefusesWhatDoesNotFit) {
  TActionBuffer queue;
  EXPECT_TRUE(queue.Empty());
  ASSERT_TRUE(queue.Push(QStringLiteral("DB03"), 255));
  ASSERT_TRUE(queue.Push(QStringLiteral("TIMELINE_START") + QString(200, u'x'), 0));
  EXPECT_FALSE(queue.Push(QString(TActionBuffer::MAX_TEXT + 1, u'y'), 1));
  QString text;
  uint8_t value = 0;
  ASSERT_TRUE(queue.Pop(text, value));
  EXPECT_EQ(text, QStringLiteral("DB03"));
  EXPECT_EQ(value, 255);
  ASSERT_TRUE(queue.Pop(text, value));
  EXPECT_EQ(text.size(), 214);
  EXPECT_FALSE(queue.Pop(text, value));

  for (int k = 0; k < TActionBuffer::CAPACITY; ++k)
    ASSERT_TRUE(queue.Push(QString::number(k), uint8_t(k)));
  EXPECT_FALSE(queue.Push(QStringLiteral("full"), 0));
  EXPECT_EQ(queue.Refused(), 2u);
  ASSERT_TRUE(queue.Pop(text, value));
  EXPECT_EQ(text, QStringLiteral("0"));
  queue.clear();
  EXPECT_TRUE(queue.Empty());
}

TEST(ActionBuffer, TwoProducersAndAConsumerLoseNothingThatWasTaken) {
  TActionBuffer queue;
  constexpr int perProducer = 5000;
  std::atomic<int> accepted{0};
  std::atomic<int> producersDone{0};
  auto produce = [&](QChar tag) {
    for (int k = 0; k < perProducer; ++k)
      if (queue.Push(QString(tag) + QString::number(k), uint8_t(k)))
        accepted.fetch_add(1);
    producersDone.fetch_add(1);
  };
  std::thread a(produce, QChar(u'a')), b(produce, QChar(u'b'));
  int taken = 0;
  QString text;
  uint8_t value = 0;
  int lastA = -1, lastB = -1;
  bool ordered = true, wellFormed = true;
  // Taken while the producers push, until both are done and the queue is empty; a queue that
  // kept an entry back fails the wait instead of holding the case.
  WaitUntil(
      [&] {
        const bool producing = producersDone.load() < 2;
        while (queue.Pop(text, value)) {
          ++taken;
          wellFormed = wellFormed && (text[0] == u'a' || text[0] == u'b');
          int &last = text[0] == u'b' ? lastB : lastA;
          // Each producer's entries come out in its order, with the value they were pushed with.
          const int k = text.mid(1).toInt();
          ordered = ordered && k > last && value == uint8_t(k);
          last = k;
        }
        return !producing && taken >= accepted.load();
      },
      std::chrono::seconds(30), "both producers' entries to be taken");
  a.join();
  b.join();
  EXPECT_TRUE(wellFormed);
  while (queue.Pop(text, value))
    ++taken;
  EXPECT_EQ(taken, accepted.load());
  EXPECT_EQ(uint64_t(taken) + queue.Refused(), uint64_t(2 * perProducer));
  EXPECT_TRUE(ordered);
}
