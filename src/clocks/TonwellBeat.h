#pragma once
// Beat detection on the audio companion's band levels. Each accepted datagram is compared with
// the one before: three band groups (low 0..3, mid 6..9, high 11..14) each sum their level
// changes and trigger when the sum passes a threshold that adapts (it rises by one after each
// trigger, up to 170, and falls by one after every 11 quiet packets, down to 70). A low-group
// trigger keeps the beat flag on for 4 packets, the triggering one included.
//
// It runs inside the receiver's packet hook on the listener thread: a fixed amount of integer
// work, nothing allocated, no window touched. The results are atomics that the output cycle,
// the LED effects and the windows read without a lock.

#include <array>
#include <atomic>
#include <cstdint>

// The group flags and summed changes of the last packet, and the detected beat.
extern std::atomic<bool> TonwellLow, TonwellMid, TonwellHigh;
extern std::atomic<int32_t> TonwellDeltaLow, TonwellDeltaMid, TonwellDeltaHigh;
extern std::atomic<bool> TonwellBeat;

class TTonwellBeatDetector {
public:
  using TLevels = std::array<uint8_t, 16>;
  enum TGroup { tgLow = 0, tgMid = 1, tgHigh = 2 };

  // All seven counters to 0 (the receiver is being opened).
  void Reset();
  // One accepted datagram (previous: the levels before it).
  void Process(const TLevels &previous, const TLevels &levels);
  // Where the beat is copied as well (the output cycle's controls); null: nowhere.
  void SetPipelineBeat(std::atomic<bool> *beat) { FPipelineBeat.store(beat, std::memory_order_release); }

  // The group's current threshold (170 - its trigger count).
  int32_t Threshold(TGroup group) const { return 170 - FLastTriggerCount[group].load(std::memory_order_relaxed); }
  int32_t AudioCount() const { return FAudioCount.load(std::memory_order_relaxed); }

private:
  std::atomic<int32_t> FAudioCount{0};
  std::array<std::atomic<int32_t>, 3> FVerifyCount{};
  std::array<std::atomic<int32_t>, 3> FLastTriggerCount{};
  std::atomic<std::atomic<bool> *> FPipelineBeat{nullptr};
};
