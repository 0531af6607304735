#pragma once
// Shared pieces of the extra-function tests: the engine state in a known shape, a recorder of
// the window messages and of the action events, and helpers that run output cycles.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "common/WaitUntil.h"
#include "engine/EngineTestUtil.h"
#include "model/classProcessOutput.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "platform/MainMessages.h"

// Records the posted window messages while it lives.
class TMessageRecorder : public IMainMessageSink {
public:
  TMessageRecorder() { FPrevious = SetMainMessageSink(this); }
  ~TMessageRecorder() override { SetMainMessageSink(FPrevious); }
  void Post(int message, int64_t, int64_t lParam) override {
    std::lock_guard lock(FLock);
    FMessages.emplace_back(message, lParam);
  }
  std::vector<std::pair<int, int64_t>> Messages() {
    std::lock_guard lock(FLock);
    return FMessages;
  }
  void Clear() {
    std::lock_guard lock(FLock);
    FMessages.clear();
  }

private:
  IMainMessageSink *FPrevious = nullptr;
  std::mutex FLock;
  std::vector<std::pair<int, int64_t>> FMessages;
};

class TActionRecorder : public IExtraFunctionActionEvent {
public:
  std::vector<std::pair<QString, int>> Actions;
  void OnActionEvent(const QString &text, uint8_t value) override { Actions.emplace_back(text, value); }
};

// Channel 1 is a dimmer (HTP, fades with the dimmer), channel 2 a pan channel (LTP).
class TExtraFunctionState {
public:
  TExtraFunctionState() {
    wpChannelType[1] = CHANNEL_DIMMER;
    wpChannelType[10] = CHANNEL_DIMMER;
    wpChannelType[2] = CHANNEL_PAN;
  }
  TEngineStateScope scope;
};

// A manual-values function: channel -> value.
inline void MakeManualValues(TExtraFunction &f, std::initializer_list<std::pair<int, int>> values) {
  f.SetFunctionType(tefManualValues);
  f.FExtraFunctionManualValues.FChannelValues.Clear();
  for (const auto &[ch, v] : values)
    f.FExtraFunctionManualValues.FChannelValues.Add(ch, v);
}

// One output cycle of a controller as the pipeline runs it: the target cleared first.
struct TCycleResult {
  bool blackoutOn = false;
  bool blackoutOff = false;
};
inline TCycleResult RunCycle(TExtraFunctionController &c, TProcessOutput &target, bool blackout = false) {
  target.ResetChannels();
  TCycleResult r;
  c.Execute(target, 0, false, r.blackoutOn, r.blackoutOff, true, blackout);
  return r;
}

// The engine pause of a test whose ticks run on a thread of their own: while a change holds it
// no tick computes, and it waits for a tick that computes to end (as the main window's pause
// does). Installed as a controller's structural guard, it also tells the controller that ticks
// run it: presses and releases then reach the run state through the cycle.
class TTestPause {
public:
  void Hold(const std::function<void()> &change) {
    FPauses.fetch_add(1);
    WaitUntil([this] { return !FInside.load(); }, std::chrono::seconds(30), "the running tick to end before a change");
    change();
    Held.fetch_add(1);
    FPauses.fetch_sub(1);
  }
  TExtraFunctionController::TStructuralGuard Guard() {
    return [this](const std::function<void()> &change) { Hold(change); };
  }
  // Runs one tick unless a change holds the pause; false when it was skipped.
  bool Tick(const std::function<void()> &tick) {
    FInside.store(true);
    const bool run = FPauses.load() == 0;
    if (run)
      tick();
    FInside.store(false);
    return run;
  }
  std::atomic<int> Held{0};  // changes made inside the pause

private:
  std::atomic<int> FPauses{0};
  std::atomic<bool> FInside{false};
};

// xmllint's verdict on a text; true when xmllint is not installed.
inline bool WellFormed(const QByteArray &text) {
  QProcess lint;
  lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("-")});
  if (!lint.waitForStarted(3000))
    return true;
  lint.write(text);
  lint.closeWriteChannel();
  lint.waitForFinished(10000);
  return lint.exitCode() == 0;
}
