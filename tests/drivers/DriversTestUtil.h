#pragma once
// What the drivers' tests share: a fake MIDI system installed as the program's, manual timers for
// the manager, and a driver that records what reaches it.

#include <QCoreApplication>
#include <QStringList>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "bindings/MIDIBackendFake.h"
#include "bindings/classMMMIDIController.h"
#include "bindings/drivers/classMIDIController.h"

// A MIDI port name as the sequencer gives it.
inline QString SeqPort(const char *client, int clientId, const char *port = nullptr) {
  const QString c = QLatin1String(client);
  return QStringLiteral("%1:%2 %3:0").arg(c, port ? QLatin1String(port) : c + QStringLiteral(" MIDI 1")).arg(clientId);
}

// A MIDI system that forwards to a fake one the test keeps (the program frees its own).
class TForwardingMIDIBackend final : public IMIDIBackend {
public:
  explicit TForwardingMIDIBackend(TFakeMIDIBackend &fake) : F(fake) {}
  QStringList InputNames() override { return F.InputNames(); }
  QStringList OutputNames() override { return F.OutputNames(); }
  std::unique_ptr<IMIDIInputPort> OpenInput(uint32_t id, IMIDIInputSink &sink) override { return F.OpenInput(id, sink); }
  std::unique_ptr<IMIDIOutputPort> OpenOutput(uint32_t id) override {
    return RefuseOutputs.count(id) ? nullptr : F.OpenOutput(id);
  }
  // Outputs that cannot be opened (in use elsewhere).
  std::set<uint32_t> RefuseOutputs;

private:
  TFakeMIDIBackend &F;
};

// Installs a fake MIDI system as the program's for the lifetime of the object.
class TFakeMIDI {
public:
  TFakeMIDI(const QStringList &ins, const QStringList &outs) {
    auto backend = std::make_unique<TFakeMIDIBackend>();
    Backend = backend.get();
    Backend->SetInputNames(ins);
    Backend->SetOutputNames(outs);
    InstallMIDIController(std::make_unique<TMMMIDIController>(std::move(backend)));
  }
  ~TFakeMIDI() { InstallMIDIController(nullptr); }
  TFakeMIDI(const TFakeMIDI &) = delete;
  TFakeMIDI &operator=(const TFakeMIDI &) = delete;

  // Delivers the messages to device `id` and runs the driver's drain on them.
  void Drain(TMIDIController &driver, uint32_t id, const std::vector<TFakeMIDIBackend::TBytes> &messages) {
    Backend->Inject(id, messages);
    driver.OnMIDIInput(driver.MIDIIn.get());
  }

  TFakeMIDIBackend *Backend = nullptr;
};

// Timers that run when the test advances time.
class TManualTimers {
public:
  class TTimer final : public IMIDIControllersTimer {
  public:
    TTimer(int interval, std::function<void()> onTimer) : Interval(interval), OnTimer(std::move(onTimer)) {}
    void SetEnabled(bool enabled) override {
      FEnabled = enabled;
      Left = Interval;
    }
    bool Enabled() const override { return FEnabled; }
    int Interval;
    int Left = 0;
    std::function<void()> OnTimer;

  private:
    bool FEnabled = false;
  };

  std::function<std::unique_ptr<IMIDIControllersTimer>(int, std::function<void()>)> Factory() {
    return [this](int interval, std::function<void()> onTimer) {
      auto timer = std::make_unique<TTimer>(interval, std::move(onTimer));
      Timers.push_back(timer.get());
      return std::unique_ptr<IMIDIControllersTimer>(std::move(timer));
    };
  }
  // Time passes in steps of 1 ms; due timers fire and start their next interval.
  void Advance(int ms) {
    for (int t = 0; t < ms; ++t)
      for (TTimer *timer : Timers)
        if (timer->Enabled() && --timer->Left <= 0) {
          timer->Left = timer->Interval;
          timer->OnTimer();
        }
  }
  std::vector<TTimer *> Timers;
};

// A driver that records its modes and messages.
class TRecordingDriver final : public TMIDIController {
public:
  TRecordingDriver(TMIDIControllerKind kind, IControllerFacade &facade, int idIn, int idOut)
      : TMIDIController(facade, idIn, idOut), FKind(kind) {}
  TMIDIControllerKind Kind() const override { return FKind; }
  void MIDIMessage(uint8_t status, uint8_t data1, uint8_t data2) override {
    Messages.push_back(status | data1 << 8 | data2 << 16);
  }
  void InitController() override {}
  void IsAlive() override {
    Modes.push_back(Mode());
    if (!MIDIOut) {
      Error = true;
      closePorts();
    }
  }
  std::vector<uint32_t> Messages;
  std::vector<TMIDIControllerMode> Modes;

private:
  TMIDIControllerKind FKind;
};

// The facade calls a case expects, written as one text separated by ';'.
inline QStringList DriverCalls(const char *text) {
  return QString::fromLatin1(text).split(QLatin1Char(';'), Qt::SkipEmptyParts);
}
