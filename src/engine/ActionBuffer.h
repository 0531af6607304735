#pragma once
// The main window's action queue (wpActionBuffer): action codes and timeline commands with a
// value 0..255, appended by the extra functions and scripts on the output thread and taken, one
// per key-timer tick, by the user-interface thread. The output thread must neither lock nor
// allocate, so the queue is a fixed ring of fixed-size entries (a bounded multi-producer,
// multi-consumer queue after Vyukov): a full queue refuses the entry and counts it.

#include <QString>
#include <QStringView>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

class TActionBuffer {
public:
  static constexpr int CAPACITY = 4096;       // entries (a power of two): a burst of MIDI bindings fits
  static constexpr int MAX_TEXT = 255;        // UTF-16 units kept of a text; longer texts are refused

  TActionBuffer();
  TActionBuffer(const TActionBuffer &) = delete;
  TActionBuffer &operator=(const TActionBuffer &) = delete;

  // Appends (text, value); false, changing nothing, when the queue is full or the text is longer
  // than MAX_TEXT. Never locks, never allocates.
  bool Push(QStringView text, uint8_t value);
  // Takes the oldest entry; false when the queue is empty.
  bool Pop(QString &text, uint8_t &value);
  // Drops every waiting entry.
  void clear();
  bool Empty() const;
  // Entries refused because the queue was full or the text too long.
  uint64_t Refused() const { return FRefused.load(std::memory_order_relaxed); }

private:
  struct TEntry {
    std::atomic<size_t> sequence{0};
    uint16_t length = 0;
    uint8_t value = 0;
    std::array<char16_t, MAX_TEXT> text{};
  };
  std::array<TEntry, CAPACITY> FEntries;
  alignas(64) std::atomic<size_t> FEnqueue{0};
  alignas(64) std::atomic<size_t> FDequeue{0};
  std::atomic<uint64_t> FRefused{0};
};
