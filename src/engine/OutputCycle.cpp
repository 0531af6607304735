#include "engine/OutputCycle.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <limits>
#include <thread>

#include <QLoggingCategory>

#include "model/ChannelProcessing.h"
#include "engine/EnginePause.h"
#include "interfaces/ArtNetInput.h"
#include "platform/Futex.h"
#include "platform/LogRateLimit.h"
#include "platform/classMMTimer.h"

Q_LOGGING_CATEGORY(lcOutputCycle, "veltrano.output")


namespace {
// Stores one measurement into a ring and advances its index (0..24, then 0 again).
void storeRing(std::array<std::atomic<int32_t>, PROCESSING_TIME_RING> &ring, std::atomic<int32_t> &index,
               int64_t ms) {
  int32_t i = index.load(std::memory_order_relaxed);
  if (i < 0 || i >= PROCESSING_TIME_RING)
    i = 0;
  ring[i].store(static_cast<int32_t>(std::clamp<int64_t>(ms, 0, std::numeric_limits<int32_t>::max())),
                std::memory_order_relaxed);
  ++i;
  if (i > PROCESSING_TIME_RING - 1)
    i = 0;
  index.store(i, std::memory_order_relaxed);
}

// The average of the ring as a percentage of the output period the timer really runs at, so that
// a shorter period shows (and warns of) the load it really leaves; truncated. Integer arithmetic
// keeps the figures exact (10 ms of 40 gives 25, not 24).
int loadPercent(const std::array<std::atomic<int32_t>, PROCESSING_TIME_RING> &ring) {
  int64_t sum = 0;
  for (const auto &v : ring)
    sum += v.load(std::memory_order_relaxed);
  const int64_t period = std::max<int64_t>(CLOCK_TIME.load(std::memory_order_relaxed), 1);
  return static_cast<int>(sum * 100 / (int64_t(PROCESSING_TIME_RING) * period));
}

// Clears a flag when the scope ends, whatever way it ends.
struct TFlagRelease {
  std::atomic<bool> &flag;
  ~TFlagRelease() { flag.store(false); }
};
}  // namespace

TDMXInputLinks ArtNetInputLinks() { return {wpInputDMX.data(), ChannelIn.data(), &wpProcessInput}; }

TOutputCycle::TOutputCycle(IClock &clock)
    : FClock(clock), FMasterOutput(&POMasterOutput.channels), FLocateLEDs(&POLocateLEDs.channels),
      FInput(ArtNetInputLinks()) {}

TOutputCycle::~TOutputCycle() { killMMTimer(); }

void TOutputCycle::ProcessSceneCallBack(uint32_t, uint32_t, uintptr_t user, uintptr_t, uintptr_t) {
  reinterpret_cast<TOutputCycle *>(user)->BaseTime();
}

void TOutputCycle::createMMTimer() {
  killMMTimer();  // never two timers driving one cycle
  const int32_t period = CLOCK_TIME.load();
  LastClockTimeSet.store(static_cast<uint32_t>(period));
  const uint32_t id = timeSetEvent(static_cast<uint32_t>(std::max(period, 1)), 0, &ProcessSceneCallBack,
                                   reinterpret_cast<uintptr_t>(this), TIME_PERIODIC);
  if (id == 0)
    qCWarning(lcOutputCycle) << "the output timer could not be started";
  FTimerId.store(id);
  mmTimerProcessScene.store(id);
}

void TOutputCycle::killMMTimer() {
  const uint32_t id = FTimerId.exchange(0);
  if (id != 0)
    timeKillEvent(id);
}

void TOutputCycle::verifyMMTimer() {
  // A timer that does not run (stopped for a task, or a cycle driven by its caller) stays so: it
  // takes the period in force when it starts.
  if (!TimerRunning())
    return;
  if (LastClockTimeSet.load() != static_cast<uint32_t>(CLOCK_TIME.load())) {
    killMMTimer();
    createMMTimer();
  }
}

void TOutputCycle::BaseTime() {
  // The previous tick (or another holder) is still running.
  bool expected = false;
  if (!doingBaseTime.compare_exchange_strong(expected, true)) {
    TicksSkippedBusy.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  TFlagRelease release{doingBaseTime};
  // Engine pauses taken by the tick's own work are inert (see TEnginePause).
  TOutputTickScope insideTick;

  // Too close to the previous tick: skip, and let this one be the reference for the next.
  const int64_t now = FClock.NowMs();
  if (lastBaseTime.load() + MIN_TICK_DISTANCE_MS > now) {
    lastBaseTime.store(now);
    TicksSkippedTooClose.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  // An accepted tick.
  lastBaseTime.store(now);
  TicksAccepted.fetch_add(1, std::memory_order_relaxed);
  const int64_t cpuFrom = ThreadCpuNowNs();

  // Computation; a failure ends this computation only.
  if (!programEnded.load() && FProcessor) {
    try {
      FProcessor->ProcessDMX();
    } catch (const std::exception &e) {
      TickFailures.fetch_add(1, std::memory_order_relaxed);
      static TLogRateLimit limit;
      if (const TLogRateDecision d = limit.Admit(); d.Log)
        qCWarning(lcOutputCycle).noquote() << "output cycle failed:" << e.what() + TLogRateLimit::RepeatText(d, "failed");
    } catch (...) {
      TickFailures.fetch_add(1, std::memory_order_relaxed);
      static TLogRateLimit limit;
      if (const TLogRateDecision d = limit.Admit(); d.Log)
        qCWarning(lcOutputCycle).noquote() << "output cycle failed" + TLogRateLimit::RepeatText(d, "failed");
    }
  }
  // Processing time of the computation, in its ring.
  storeRing(processingTimeScene, processingTimeSceneIndex, FClock.NowMs() - now);

  // Hand-off and input scan.
  const int64_t t0 = FClock.NowMs();
  if (wpCanProcessInterfaces.load()) {
    bool busy = false;
    if (processingInterfaces.compare_exchange_strong(busy, true)) {
      {
        TFlagRelease releaseInterfaces{processingInterfaces};
        if (!programEnded.load())
          HandOff();
      }
      HandOffs.fetch_add(1);
    }
  }
  // Time of the hand-off, in its ring.
  storeRing(processingTimeNetwork, processingTimeNetworkIndex, FClock.NowMs() - t0);

  // Wake the user-interface thread for the queued input channels.
  if (!FQueue.IsEmpty() && FDrain)
    FDrain->WakeUp();
  TickCpuNs.fetch_add(uint64_t(std::max<int64_t>(ThreadCpuNowNs() - cpuFrom, 0)), std::memory_order_relaxed);
  // doingBaseTime is cleared by `release`.
}

void TOutputCycle::HandOff() {
  try {
    const TDMXArrayExt *out = wpLocateLEDs.load() ? FLocateLEDs : FMasterOutput;
    if (FInterfaces && out)
      FInterfaces->ProcessExternalInterfaces(*out);
    ScanDMXInput();
  } catch (const std::exception &e) {
    TickFailures.fetch_add(1, std::memory_order_relaxed);
    qCWarning(lcOutputCycle) << "interface hand-off failed:" << e.what();
  } catch (...) {
    TickFailures.fetch_add(1, std::memory_order_relaxed);
    qCWarning(lcOutputCycle) << "interface hand-off failed";
  }
}

void TOutputCycle::ScanDMXInput() {
  if (!FInput.input || !FInput.channelIn || !FInput.processInput)
    return;
  bool arrived = true;
  if (!FInput.processInput->compare_exchange_strong(arrived, false))
    return;
  for (int n = 1; n <= CHANNEL_COUNT_INPUT_CONST; ++n) {
    const uint8_t v = FInput.input[n].load(std::memory_order_relaxed);
    if (FInput.channelIn[n] != v) {
      FInput.channelIn[n] = v;
      FQueue.Changed(n, v);
    }
  }
}

bool TOutputCycle::HoldInterfaces(int timeoutMs) {
  wpCanProcessInterfaces.store(false);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    bool running = false;
    if (processingInterfaces.compare_exchange_strong(running, true))
      return true;
    if (std::chrono::steady_clock::now() >= deadline) {
      qCWarning(lcOutputCycle) << "the interface hand-off did not finish within" << timeoutMs << "ms";
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

bool TOutputCycle::HoldInterfacesAfterHandOff(int timeoutMs) {
  if (TimerRunning() && wpCanProcessInterfaces.load()) {
    const uint64_t seen = HandOffs.load();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(CLOCK_TIME.load() * 3 / 2);
    while (HandOffs.load() == seen && std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return HoldInterfaces(timeoutMs);
}

void TOutputCycle::ReleaseInterfaces(bool offline, bool held) {
  if (held)
    processingInterfaces.store(false);
  wpCanProcessInterfaces.store(!offline);
}

int TOutputCycle::SceneLoadPercent() const { return loadPercent(processingTimeScene); }
int TOutputCycle::NetworkLoadPercent() const { return loadPercent(processingTimeNetwork); }
