#pragma once
// The output cycle: the periodic timer whose every tick (BaseTime) computes the show's output,
// hands the final buffer to the network interfaces, scans the DMX input for changes and queues
// them for the user-interface thread. It also keeps the flags by which the timer thread and the
// user-interface thread stay out of each other's way, and the processing-time rings that the
// main window's load display reads.
//
// Threads: BaseTime runs on the timer thread; everything else here is called on the
// user-interface thread. Every flag is an atomic taken with compare-exchange.

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>

#include "engine/DMXActionQueue.h"
#include "model/DMXPublic.h"
#include "platform/Clock.h"

// wpCanProcessInterfaces (the interfaces may be fed) and wpLocateLEDs (the LED locator's buffer
// is sent instead of the show output) are show-wide settings.
#include "engine/ShowDefinition.h"

inline constexpr int PROCESSING_TIME_RING = 25;
// A tick that comes sooner than this after the previous one is skipped.
inline constexpr int64_t MIN_TICK_DISTANCE_MS = 15;

// Computes one cycle of output (the output pipeline).
class IOutputProcessor {
public:
  virtual ~IOutputProcessor() = default;
  virtual void ProcessDMX() = 0;
};

// Receives the final buffer once per tick (the interface list).
class IOutputInterfaces {
public:
  virtual ~IOutputInterfaces() = default;
  virtual void ProcessExternalInterfaces(const TDMXArrayExt &output) = 0;
};

// Adapts any object with ProcessExternalInterfaces(const TDMXArrayExt &) (the interface list).
template <class T> class TOutputInterfacesOf final : public IOutputInterfaces {
public:
  explicit TOutputInterfacesOf(T &target) : FTarget(target) {}
  void ProcessExternalInterfaces(const TDMXArrayExt &output) override { FTarget.ProcessExternalInterfaces(output); }

private:
  T &FTarget;
};

// Where the tick finds the DMX input: the live input written by the listener threads, the
// scanner's copy of it, and the flag that new input has arrived. All 1-based, 8,192 channels.
struct TDMXInputLinks {
  const std::atomic<uint8_t> *input = nullptr;
  uint8_t *channelIn = nullptr;
  std::atomic<bool> *processInput = nullptr;
};

// The program's Art-Net input buffer, its scanned copy and its arrival flag.
TDMXInputLinks ArtNetInputLinks();

// A cycle starts wired to the program's buffers: it sends POMasterOutput (POLocateLEDs while
// the locator is on) and scans the Art-Net input; processor, interfaces and the queue's wake-up
// are set by the composition root.
class TOutputCycle {
public:
  explicit TOutputCycle(IClock &clock = SystemClock());
  ~TOutputCycle();
  TOutputCycle(const TOutputCycle &) = delete;
  TOutputCycle &operator=(const TOutputCycle &) = delete;

  // Wiring (user-interface thread, before the timer runs or inside an engine pause).
  void SetProcessor(IOutputProcessor *processor) { FProcessor = processor; }
  void SetInterfaces(IOutputInterfaces *interfaces) { FInterfaces = interfaces; }
  // The show output (POMasterOutput) and the LED locator's buffer (POLocateLEDs).
  void SetOutputBuffers(const TDMXArrayExt *masterOutput, const TDMXArrayExt *locateLEDs) {
    FMasterOutput = masterOutput;
    FLocateLEDs = locateLEDs;
  }
  void SetDMXInput(const TDMXInputLinks &links) { FInput = links; }
  // Called on the timer thread when the action queue holds a channel after a tick (in the
  // program: TDMXActionDrain::WakeUp).
  void SetQueueWakeUp(TDMXActionDrain *drain) { FDrain = drain; }

  // The timer: created with CLOCK_TIME as its period; re-created when the period changed.
  void createMMTimer();
  void killMMTimer();
  void verifyMMTimer();
  bool TimerRunning() const { return FTimerId.load() != 0; }
  uint32_t TimerId() const { return FTimerId.load(); }

  // One tick of the output cycle.
  void BaseTime();

  // Holding the interface hand-off off (user-interface thread), before the interfaces are
  // disconnected or the program ends: stops feeding them, waits at most timeoutMs for a
  // running hand-off, then takes the hand-off flag so that no tick sends. False when a
  // hand-off was still running at the limit (no new one starts; the flag is not taken).
  bool HoldInterfaces(int timeoutMs = 500);
  // The same for a short task of the user-interface thread (building a save's document): while
  // the timer runs, first waits (at most a period and a half) until the next hand-off is over,
  // so that the hold begins just after the output was refreshed and the interfaces miss as few
  // periods as the task needs.
  bool HoldInterfacesAfterHandOff(int timeoutMs = 500);
  // Ends a hold: lets the ticks feed the interfaces again, unless the program is offline. held
  // is what HoldInterfaces returned: a hold that timed out never took the hand-off flag, which
  // then still belongs to the running hand-off and is left to it. Either way sending resumes,
  // so a hand-off that outlived the hold never stops the output for good.
  void ReleaseInterfaces(bool offline, bool held = true);

  // The input scan of one tick: when new input has arrived, queues every channel whose level
  // differs from the last scan. Timer thread.
  void ScanDMXInput();

  // Load display: the ring's average as a percentage of the output period (CLOCK_TIME), truncated.
  int SceneLoadPercent() const;
  int NetworkLoadPercent() const;

  TDMXActionQueue &wDMXActionBuffer() { return FQueue; }

  // Flags shared with the user-interface thread.
  std::atomic<bool> FCanProcessDMX{false};
  std::atomic<bool> programEnded{false};
  std::atomic<bool> processingInterfaces{false};

  // State of the ticks (timer thread; read by the user-interface thread for display).
  std::atomic<uint32_t> LastClockTimeSet{0};
  std::atomic<int64_t> lastBaseTime{std::numeric_limits<int64_t>::min() / 2};
  std::array<std::atomic<int32_t>, PROCESSING_TIME_RING> processingTimeScene{};
  std::array<std::atomic<int32_t>, PROCESSING_TIME_RING> processingTimeNetwork{};
  std::atomic<int32_t> processingTimeSceneIndex{0};
  std::atomic<int32_t> processingTimeNetworkIndex{0};

  // Counters for tests and measurements.
  std::atomic<uint64_t> TicksAccepted{0};
  std::atomic<uint64_t> TicksSkippedTooClose{0};
  std::atomic<uint64_t> TicksSkippedBusy{0};
  std::atomic<uint64_t> TickFailures{0};
  std::atomic<uint64_t> HandOffs{0};  // hand-offs completed
  // Processor time the accepted ticks took on their thread (computation and hand-off), in ns: what
  // the cycle itself costs, which a loaded machine stretches in wall time but not here.
  std::atomic<uint64_t> TickCpuNs{0};

private:
  static void ProcessSceneCallBack(uint32_t id, uint32_t msg, uintptr_t user, uintptr_t dw1, uintptr_t dw2);
  void HandOff();

  IClock &FClock;
  IOutputProcessor *FProcessor = nullptr;
  IOutputInterfaces *FInterfaces = nullptr;
  const TDMXArrayExt *FMasterOutput = nullptr;
  const TDMXArrayExt *FLocateLEDs = nullptr;
  TDMXInputLinks FInput;
  TDMXActionDrain *FDrain = nullptr;
  TDMXActionQueue FQueue;
  std::atomic<uint32_t> FTimerId{0};
};
