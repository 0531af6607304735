// A tick whose hand-off to the interfaces is slow (a slow network), run on a thread of its own as
// the timer thread runs it, for the cases of commands given while a hand-off is still sending.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "common/DeskHarness.h"
#include "common/WaitUntil.h"
#include "engine/OutputCycle.h"
#include "mainwindow/frMain.h"
#include "model/DMXPublic.h"

class TSlowHandOff {
public:
  // Starts one tick whose hand-off takes about handOffMs (each of the tick's datagramsPerTick
  // sends is slowed) and waits until it is sending; Sending() tells whether it was seen doing so
  // (the case has failed saying why when not).
  TSlowHandOff(TDeskHarness &desk, int handOffMs, size_t datagramsPerTick) : FDesk(desk) {
    TOutputCycle &cycle = *desk.Main().OutputCycle;
    const uint64_t handOffsBefore = cycle.HandOffs.load();
    desk.Pool().SendDelayMs = static_cast<int>(handOffMs / int(std::max<size_t>(datagramsPerTick, 1)));
    FThread = std::thread([this] {
      FDesk.TickOutput(1);
      FOver = true;
    });
    // The deadline is far above a hand-off's start on a loaded machine; the wait also ends when
    // the tick ended without one, which then says why.
    WaitUntil([&] { return cycle.processingInterfaces.load() || FOver.load(); }, std::chrono::seconds(30),
              "the slow tick to begin its hand-off");
    FSending = cycle.processingInterfaces.load() && !FOver.load();
    if (!FSending && FOver.load())
      ADD_FAILURE() << "the slow tick ended before it was seen sending: hand-offs " << cycle.HandOffs.load() - handOffsBefore
                    << ", ticks accepted " << cycle.TicksAccepted.load() << ", skipped as busy "
                    << cycle.TicksSkippedBusy.load() << ", skipped as too close " << cycle.TicksSkippedTooClose.load()
                    << ", interfaces fed " << wpCanProcessInterfaces.load();
  }
  ~TSlowHandOff() { Join(); }
  TSlowHandOff(const TSlowHandOff &) = delete;
  TSlowHandOff &operator=(const TSlowHandOff &) = delete;

  bool Sending() const { return FSending; }
  // Whether the tick (its hand-off included) has ended.
  bool Over() const { return FOver.load(); }
  // Waits for the tick's end (its hand-off ends within its delay) and sends at full speed again.
  void Join() {
    if (FThread.joinable())
      FThread.join();
    FDesk.Pool().SendDelayMs = 0;
  }

private:
  TDeskHarness &FDesk;
  std::atomic<bool> FOver{false};
  bool FSending = false;
  std::thread FThread;
};
