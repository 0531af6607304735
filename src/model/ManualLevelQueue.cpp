/*
 * Passes levels through a ring addressed by two free-running counters, masked only on access, so
 * their difference is the fill. Push writes an entry before it publishes the new head, and ApplyTo
 * copies entries before it publishes the new tail. WriteManualLevel and EditManualLevelsOf stand
 * in front of this and choose between the installed writer and a direct write to the buffer.
 */
#include "model/ManualLevelQueue.h"

#include <limits>

#include "model/ChannelProcessing.h"
#include "model/DMXPublic.h"
#include "model/classProcessOutput.h"

TManualLevelQueue::TManualLevelQueue() : FRing(std::make_unique<TEntry[]>(kCapacity)) {}

bool TManualLevelQueue::Push(int32_t channel, int32_t value) {
  if (channel < 1 || channel > CHANNEL_COUNT_CONST)
    return true;
  const uint32_t head = FHead.load(std::memory_order_relaxed);
  // Unsigned subtraction stays right after the counters wrap: head 2 and tail 4294967290 give 8
  // waiting. The acquire pairs with the consumer's release, so a slot is reused only after it was
  // read.
  if (head - FTail.load(std::memory_order_acquire) >= kCapacity)
    return false;
  FRing[head & (kCapacity - 1)] = {channel, value};
  FHead.store(head + 1, std::memory_order_release);
  return true;
}

uint32_t TManualLevelQueue::ApplyTo(TProcessOutput &target) {
  const uint32_t tail = FTail.load(std::memory_order_relaxed);
  const uint32_t head = FHead.load(std::memory_order_acquire);
  if (head == tail)
    return 0;
  // The edit buffer's writes are not indexed by its owner: a level set here may lie outside the
  // blocks an index would list.
  target.DropIndex();
  // Compared with != because a wrapped head can be smaller than the tail.
  for (uint32_t i = tail; i != head; ++i) {
    const TEntry &e = FRing[i & (kCapacity - 1)];
    target.channels[static_cast<size_t>(e.channel)] = e.value;
  }
  FTail.store(head, std::memory_order_release);
  return head - tail;
}

void TManualLevelQueue::Discard() { FTail.store(FHead.load(std::memory_order_acquire), std::memory_order_release); }

TManualLevelMark TManualLevelQueue::Mark() const {
  return {FTail.load(std::memory_order_acquire), FPauses.load(std::memory_order_acquire)};
}

void TManualLevelQueue::NotePauseEnd() {
  // The position is stored before the count is released, so a thread that sees the new count also
  // sees this position.
  FPauseEndedAt.store(FHead.load(std::memory_order_acquire), std::memory_order_relaxed);
  FPauses.fetch_add(1, std::memory_order_release);
}

bool TManualLevelQueue::PausedSince(const TManualLevelMark &mark) const {
  return FPauses.load(std::memory_order_acquire) != mark.Pauses;
}

uint32_t TManualLevelQueue::PauseEndedAt() const { return FPauseEndedAt.load(std::memory_order_relaxed); }

int TManualLevelQueue::LevelSince(uint32_t from, int32_t channel, int32_t &value) const {
  // The entries from `from` to our head stay as we wrote them, taken by a tick or not, until we
  // write a ring's length past them: the newest one of the channel is the level it has now.
  const uint32_t head = FHead.load(std::memory_order_relaxed);
  if (head - from > kCapacity)
    return -1;
  // Walks back from the newest entry: with from 10 and head 13 it looks at 12, 11, then 10.
  for (uint32_t i = head; i != from; --i) {
    const TEntry &e = FRing[(i - 1) & (kCapacity - 1)];
    if (e.channel == channel) {
      value = e.value;
      return 1;
    }
  }
  return 0;
}

bool TManualLevelQueue::IsEmpty() const { return Count() == 0; }

uint32_t TManualLevelQueue::Count() const {
  return FHead.load(std::memory_order_acquire) - FTail.load(std::memory_order_acquire);
}

TManualLevelQueue &ManualLevelQueue() {
  static TManualLevelQueue queue;
  return queue;
}

namespace {
std::atomic<IManualLevelWriter *> gWriter{nullptr};
thread_local const TProcessOutput *tScratch = nullptr;
}  // namespace

bool IsManualLevelScratch(const TProcessOutput &buffer) { return tScratch == &buffer; }

void InstallManualLevelWriter(IManualLevelWriter *writer) { gWriter.store(writer); }

void WriteManualLevel(TProcessOutput *target, int64_t channel, int32_t value) {
  // The range is checked in 64 bits, before the channel is narrowed for the writer.
  if (!target || channel < 1 || channel > CHANNEL_COUNT_CONST)
    return;
  if (target == &POEditDMXManual)
    if (IManualLevelWriter *writer = gWriter.load()) {
      writer->Set(static_cast<int32_t>(channel), value);
      return;
    }
  target->DropIndex();
  target->channels[static_cast<size_t>(channel)] = value;
}

void EditManualLevelsOf(TProcessOutput &target, const std::function<void(TProcessOutput &)> &edit,
                        const std::function<void(int32_t, int32_t)> &set) {
  if (&target != &POEditDMXManual || (!set && !gWriter.load())) {
    target.DropIndex();
    edit(target);
    return;
  }
  // The marker cannot be -1, since that is a real level that releases a channel. Code in edit that
  // reads an unwritten channel sees this marker, not the current level.
  constexpr int32_t kUntouched = std::numeric_limits<int32_t>::min();
  auto scratch = std::make_unique<TProcessOutput>();
  scratch->channels.fill(kUntouched);
  // Kept so that a nested edit gives the outer scratch back, also when edit throws; in that case
  // no level is passed on.
  const TProcessOutput *outer = tScratch;
  tScratch = scratch.get();
  try {
    edit(*scratch);
  } catch (...) {
    tScratch = outer;
    throw;
  }
  tScratch = outer;
  // Each written channel is sent once, with its last value, in ascending order.
  for (int32_t c = 1; c <= CHANNEL_COUNT_CONST; ++c)
    if (const int32_t v = scratch->channels[static_cast<size_t>(c)]; v != kUntouched) {
      if (set)
        set(c, v);
      else
        WriteManualLevel(&target, c, v);
    }
}
