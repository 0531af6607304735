/*
 * Passes text and value pairs between threads through a ring in which each entry's sequence tells
 * whose turn it is. For a position pos, the entry is free for Push at pos, filled for Pop at pos +
 * 1, and free for the next round at pos + CAPACITY. Both sides claim a position by
 * compare-and-swap, then hand the entry over with a release store that the other side's acquire
 * load sees.
 */
#include "engine/ActionBuffer.h"

// The mask equals a remainder only for a power of two: position 4097 falls on entry 1.
static_assert((TActionBuffer::CAPACITY & (TActionBuffer::CAPACITY - 1)) == 0);

TActionBuffer::TActionBuffer() {
  for (size_t i = 0; i < FEntries.size(); ++i)
    FEntries[i].sequence.store(i, std::memory_order_relaxed);
}

bool TActionBuffer::Push(QStringView text, uint8_t value) {
  if (text.size() > MAX_TEXT) {
    FRefused.fetch_add(1, std::memory_order_relaxed);
    return false;
  }
  size_t pos = FEnqueue.load(std::memory_order_relaxed);
  TEntry *entry = nullptr;
  for (;;) {
    entry = &FEntries[pos & (CAPACITY - 1)];
    const size_t seq = entry->sequence.load(std::memory_order_acquire);
    const auto diff = static_cast<intptr_t>(seq) - static_cast<intptr_t>(pos);
    if (diff == 0) {
      if (FEnqueue.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed))
        break;
    } else if (diff < 0) {
      // The entry still waits to be taken: at position 4096, entry 0 holds 1 until Pop stores
      // 4096.
      FRefused.fetch_add(1, std::memory_order_relaxed);
      return false;
    } else {
      pos = FEnqueue.load(std::memory_order_relaxed);
    }
  }
  entry->length = static_cast<uint16_t>(text.size());
  entry->value = value;
  std::copy_n(reinterpret_cast<const char16_t *>(text.utf16()), text.size(), entry->text.begin());
  entry->sequence.store(pos + 1, std::memory_order_release);
  return true;
}

bool TActionBuffer::Pop(QString &text, uint8_t &value) {
  size_t pos = FDequeue.load(std::memory_order_relaxed);
  TEntry *entry = nullptr;
  for (;;) {
    entry = &FEntries[pos & (CAPACITY - 1)];
    const size_t seq = entry->sequence.load(std::memory_order_acquire);
    const auto diff = static_cast<intptr_t>(seq) - static_cast<intptr_t>(pos + 1);
    if (diff == 0) {
      if (FDequeue.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed))
        break;
    } else if (diff < 0) {
      return false;
    } else {
      pos = FDequeue.load(std::memory_order_relaxed);
    }
  }
  text = QString(reinterpret_cast<const QChar *>(entry->text.data()), entry->length);
  value = entry->value;
  entry->sequence.store(pos + CAPACITY, std::memory_order_release);
  return true;
}

void TActionBuffer::clear() {
  QString text;
  uint8_t value = 0;
  while (Pop(text, value)) {
  }
}

bool TActionBuffer::Empty() const {
  // A momentary answer: another thread may push or pop right after it.
  const size_t pos = FDequeue.load(std::memory_order_acquire);
  const TEntry &entry = FEntries[pos & (CAPACITY - 1)];
  return static_cast<intptr_t>(entry.sequence.load(std::memory_order_acquire)) - static_cast<intptr_t>(pos + 1) < 0;
}
