#pragma once
// Built-in controller drivers: controllers the desk drives without any set-up. A driver owns one
// MIDI input and one MIDI output of its device, turns what the device sends into operations of
// the bindings facade according to what the operator works in (the mode), and keeps the device's
// LEDs in step with the desk. The manager finds the devices by their port names every 5 seconds,
// creates and frees their drivers and hands them the mode and the active special window.
//
// User-interface thread only: the manager's timers, the inputs' drains and every facade call.

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class IControllerFacade;
class TMMMIDIIn;
class TMMMIDIOut;

// What a driver drives at the moment.
enum TMIDIControllerMode : uint8_t {
  mcOff,                    // input ignored, every LED dark
  mcOkForm,                 // a dialog with an OK button is active; one button presses it
  mcMainWindow,             // the main window and its side windows
  mcWizardPanTiltPosition,  // the wizard position editor
};

// The devices with a built-in driver.
enum TMIDIControllerKind : uint8_t { mckAkaiAPCMini, mckBehringerCMDLC1 };

// The device a MIDI port belongs to, from its name. The sequencer names a port
// "client name:port name client:port"; a device is recognised when its client name (the text
// before the first ":") is exactly "APC MINI" or "CMD LC-1", letter case included.
QString MIDIPortClientName(const QString &portName);
std::optional<TMIDIControllerKind> MIDIControllerKindOfPort(const QString &portName);

class TMIDIController {
public:
  // Opens input idIn (drained by OnMIDIInput) and output idOut; a port that fails stays empty.
  TMIDIController(IControllerFacade &facade, int idIn, int idOut);
  // Closes both ports.
  virtual ~TMIDIController();
  TMIDIController(const TMIDIController &) = delete;
  TMIDIController &operator=(const TMIDIController &) = delete;

  virtual TMIDIControllerKind Kind() const = 0;

  // One coalesced input message.
  virtual void MIDIMessage(uint8_t status, uint8_t data1, uint8_t data2) = 0;
  // The start state.
  virtual void InitController() = 0;
  // Sends every LED of the device; a failure (the output closed, a send that broke) sets Error
  // and closes both ports. A send the MIDI layer merely refuses is no failure.
  virtual void IsAlive() = 0;

  TMIDIControllerMode Mode() const { return FMode; }
  // Stores the mode and repaints every LED (IsAlive).
  void SetMode(TMIDIControllerMode mode);
  QObject *SpecialForm() const { return FSpecialForm.data(); }
  void SetSpecialForm(QObject *form) { FSpecialForm = form; }

  // The id of the open port, -1 when closed.
  int IdIn() const;
  int IdOut() const;
  // Both ports open and no failure recorded.
  bool IsActive() const;
  void TestIsAlive() { IsAlive(); }
  // Closes whichever port is open and opens these ids.
  void SetMIDIPortIds(int idIn, int idOut);
  // Closes and opens again each open port with the same id, then clears Error.
  void Reconnect();
  // Closes both ports and clears Error.
  void Disconnect();
  // The input's drain: coalesces by (status, data 1) and hands each message to MIDIMessage.
  void OnMIDIInput(TMMMIDIIn *sender);

  // Clicks every enabled, visible button "btOk" of the program's button class on the form.
  static void PressOkForm(QObject *form);

  IControllerFacade &KorvaneBindings;
  std::unique_ptr<TMMMIDIIn> MIDIIn;
  std::unique_ptr<TMMMIDIOut> MIDIOut;
  bool Error = false;

protected:
  // The wizard group a group button selects: a group of 6..9 walks upwards to the first group
  // that exists, wrapping from 9 to 6 once; any other group only when it exists. -1: none.
  int32_t wizardGroupToSet(int32_t group) const;
  void closePorts();
  void openIn(int id);
  void openOut(int id);

private:
  TMIDIControllerMode FMode = mcOff;
  QPointer<QObject> FSpecialForm;
  std::vector<uint32_t> FBatch;  // reused by every drain
  // Context of the work queued after an input handler has returned (dropped with the driver).
  QObject FQueue;
};

// A timer of the manager: the program's runs on the user-interface thread, tests give their own.
class IMIDIControllersTimer {
public:
  virtual ~IMIDIControllersTimer() = default;
  // Enabling (again) starts a full interval.
  virtual void SetEnabled(bool enabled) = 0;
  virtual bool Enabled() const = 0;
};

struct TMIDIControllersOptions {
  // Makes a timer of this interval that calls onTimer at its end while enabled; unset: a QTimer.
  std::function<std::unique_ptr<IMIDIControllersTimer>(int intervalMs, std::function<void()> onTimer)> CreateTimer;
  // Makes the driver of a device; unset: the program's drivers. Null when no driver exists.
  std::function<std::unique_ptr<TMIDIController>(TMIDIControllerKind, IControllerFacade &, int idIn, int idOut)>
      CreateDriver;
};

// The program's drivers.
std::unique_ptr<TMIDIController> CreateMIDIControllerDriver(TMIDIControllerKind kind, IControllerFacade &facade,
                                                            int idIn, int idOut);

class TMIDIControllers {
public:
  static constexpr int SEARCH_INTERVAL_MS = 5000;
  static constexpr int MODE_DELAY_MS = 1000;

  TMIDIControllers(IControllerFacade &facade, QObject *mainForm, TMIDIControllersOptions options = {});
  // Frees both timers, then every driver.
  ~TMIDIControllers();
  TMIDIControllers(const TMIDIControllers &) = delete;
  TMIDIControllers &operator=(const TMIDIControllers &) = delete;

  int Count() const { return static_cast<int>(FItems.size()); }
  TMIDIController *Items(int i) const { return FItems[static_cast<size_t>(i)].get(); }

  TMIDIControllerMode Mode() const { return FMode; }
  // mcOff reaches every driver at once; any other mode once no further change came for a second.
  void SetMode(TMIDIControllerMode mode);
  QObject *SpecialForm() const { return FSpecialForm.data(); }
  // Stored and passed to every driver at once.
  void SetSpecialForm(QObject *form);
  bool UseAkayAPCMini() const { return FUseAkayAPCMini; }
  bool UseBehringerCMDLC1() const { return FUseBehringerCMDLC1; }
  // Clearing a flag frees that device's drivers; the search runs while a flag is set.
  void SetUseAkayAPCMini(bool flag);
  void SetUseBehringerCMDLC1(bool flag);
  bool Enabled() const { return FEnabled; }
  // False frees every driver; the search creates none until enabled again.
  void SetEnabled(bool flag);

  void TestSearchTimer();
  bool IsMIDIInIdInUse(int id) const;
  bool IsMIDIOutIdInUse(int id) const;
  void UpdateModeToAll();
  void DelayedUpdateModeToAll();
  // Last to first: disconnect and free every driver.
  void RemoveAll();
  // Last to first: reconnect every driver's ports.
  void Reconnect();
  // Every LED dark at once, then every driver freed.
  void DisconnectAll();

  // The timers' events.
  void OnTimerSearch();
  void OnTimerUpdateMode();

  IMIDIControllersTimer &TimerSearchMIDI() { return *FTimerSearchMIDI; }
  IMIDIControllersTimer &TimerUpdateMode() { return *FTimerUpdateMode; }

private:
  void removeKind(TMIDIControllerKind kind);
  // The lowest output whose device is `client` and that no driver uses; -1 when none.
  int findMIDIOut(const QString &client) const;
  void createDriver(TMIDIControllerKind kind, int idIn, int idOut);

  IControllerFacade &KorvaneBindings;
  QPointer<QObject> FMainForm;
  TMIDIControllersOptions FOptions;
  std::unique_ptr<IMIDIControllersTimer> FTimerSearchMIDI;
  std::unique_ptr<IMIDIControllersTimer> FTimerUpdateMode;
  TMIDIControllerMode FMode = mcOff;
  QPointer<QObject> FSpecialForm;
  bool FUseBehringerCMDLC1 = false;
  bool FUseAkayAPCMini = false;
  bool FEnabled = true;
  std::vector<std::unique_ptr<TMIDIController>> FItems;
};
