#pragma once
// The hand-over of hand-set levels from the user-interface thread to the output tick.
//
// A fader, a channel command or a macro sets levels of the edit buffer POEditDMXManual, which the
// tick reads (and the pads write) on the timer thread. The user-interface thread never writes that
// buffer while ticks run: it appends each level here, and the tick applies every waiting level at
// the start of its computation, before any source reads the buffer. One producer (the
// user-interface thread) and one consumer (the tick; the user-interface thread itself while it
// holds an engine pause, when no tick computes), no lock.
//
// The ring is made once, with the program, and never grows: the tick allocates nothing to apply
// it. When it is full (tens of thousands of levels set between two ticks, or no tick running at
// all), Push says so and the writer applies what waits itself inside an engine pause (see
// engine/ManualLevels.h): nothing is lost and the tick never waits for the writer.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class TProcessOutput;

// How far a copy of the buffer goes (the windows' copy each cycle publishes): the queue's position
// up to which the levels pushed had been applied when it was made, and how many engine pauses had
// ended by then (a pause is where this thread writes the buffer straight, not through the queue).
struct TManualLevelMark {
  uint32_t Applied = 0;
  uint64_t Pauses = 0;
};

class TManualLevelQueue {
public:
  // Levels the ring holds between two applications (a power of two).
  static constexpr uint32_t kCapacity = 65536;

  TManualLevelQueue();
  TManualLevelQueue(const TManualLevelQueue &) = delete;
  TManualLevelQueue &operator=(const TManualLevelQueue &) = delete;

  // Producer: appends a level (-1 releases the channel); false when the ring is full (the level
  // is not taken). Channels outside 1..CHANNEL_COUNT_CONST are ignored (true).
  bool Push(int32_t channel, int32_t value);
  // Consumer: writes every waiting level into the buffer, oldest first; returns how many.
  uint32_t ApplyTo(TProcessOutput &target);
  // Consumer: forgets every waiting level (the buffer is replaced as a whole).
  void Discard();
  // Consumer: where the buffer stands now, for a copy of it made before the next application.
  TManualLevelMark Mark() const;
  // An engine pause held by this thread ends: the buffer may have been written straight inside it.
  // Levels pushed from here on lie over what it holds now.
  void NotePauseEnd();
  // Producer: whether an engine pause ended after the copy of that mark was made (the copy may then
  // be older than what a pause wrote), and the queue's position when the last one ended.
  bool PausedSince(const TManualLevelMark &mark) const;
  uint32_t PauseEndedAt() const;
  // Producer: the newest level pushed for the channel at or after queue position `from` (a mark's
  // Applied, or PauseEndedAt), whether a tick has taken it since or not: 1 with it in value, 0
  // when none was pushed, -1 when the ring no longer holds every level pushed since `from`.
  int LevelSince(uint32_t from, int32_t channel, int32_t &value) const;
  // Either thread.
  bool IsEmpty() const;
  uint32_t Count() const;

private:
  struct TEntry {
    int32_t channel;
    int32_t value;
  };
  std::unique_ptr<TEntry[]> FRing;
  std::atomic<uint32_t> FHead{0};  // written by the producer
  std::atomic<uint32_t> FTail{0};  // written by the consumer
  std::atomic<uint64_t> FPauses{0};
  std::atomic<uint32_t> FPauseEndedAt{0};
};

// The program's queue into POEditDMXManual.
TManualLevelQueue &ManualLevelQueue();

// Where windows that edit hand-set levels send them (the DMX monitor's bars, the fixture editor's
// live channels, the pan/tilt positions): the program installs the engine's queue writer; with none
// installed (no output runs) a level is written straight into the buffer.
class IManualLevelWriter {
public:
  virtual ~IManualLevelWriter() = default;
  virtual void Set(int32_t channel, int32_t value) = 0;
};
void InstallManualLevelWriter(IManualLevelWriter *writer);
// A level for a window's buffer: POEditDMXManual's go through the installed writer, any other
// buffer (a window's own, a test's) is written directly. Channels outside 1..CHANNEL_COUNT_CONST
// are ignored.
void WriteManualLevel(TProcessOutput *target, int64_t channel, int32_t value);
// Runs code that writes levels into a buffer: against POEditDMXManual on a scratch buffer, every
// level it wrote then set through WriteManualLevel; against any other buffer directly.
void EditManualLevelsOf(TProcessOutput &target, const std::function<void(TProcessOutput &)> &edit,
                        const std::function<void(int32_t, int32_t)> &set = {});
// Whether the buffer is the scratch of an EditManualLevelsOf running on this thread: what is
// written there is not output (a fixture's pan/tilt writes leave the tick's pan/tilt base alone).
bool IsManualLevelScratch(const TProcessOutput &buffer);
