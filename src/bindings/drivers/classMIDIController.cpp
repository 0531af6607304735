/*
 * Finds supported MIDI controllers by port name, runs one driver per device and passes the working
 * mode on to them. TMIDIController owns a port pair: its input callback drains pending messages,
 * coalesces them and hands them to the derived class's MIDIMessage, while IsAlive repaints the
 * LEDs and records a failure in Error. TMIDIControllers holds the drivers and two timers: the
 * search drops inactive drivers before it pairs free ports, and the other timer holds back mode
 * changes. Error links the two classes: a driver only marks itself as failed, and the next search
 * destroys it.
 */
#include "bindings/drivers/classMIDIController.h"

#include "bindings/classMMMIDIController.h"
#include "bindings/drivers/ControllerFacade.h"
#include "bindings/drivers/classMIDIControllerAKAIAPCMINI.h"
#include "bindings/drivers/classMIDIControllerBEHRINGERCMDLC1.h"

#include <QLoggingCategory>
#include <QMetaObject>
#include <QTimer>
#include <QVariant>
#include <array>

Q_LOGGING_CATEGORY(lcMIDIDrivers, "veltrano.midi.drivers")

// ---------------------------------------------------------------------------------------------
// Port names

QString MIDIPortClientName(const QString &portName) {
  // Only the first colon counts: "APC MINI:APC MINI MIDI 1 20:0" gives "APC MINI". A name without
  // a colon is returned whole.
  const qsizetype colon = portName.indexOf(u':');
  return colon < 0 ? portName : portName.left(colon);
}

std::optional<TMIDIControllerKind> MIDIControllerKindOfPort(const QString &portName) {
  static const struct {
    const char *Client;
    TMIDIControllerKind Kind;
  } kDevices[] = {{"APC MINI", mckAkaiAPCMini}, {"CMD LC-1", mckBehringerCMDLC1}};
  const QString client = MIDIPortClientName(portName);
  for (const auto &d : kDevices)
    if (client == QLatin1String(d.Client))
      return d.Kind;
  return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Driver

TMIDIController::TMIDIController(IControllerFacade &facade, int idIn, int idOut) : KorvaneBindings(facade) {
  openIn(idIn);
  openOut(idOut);
}

TMIDIController::~TMIDIController() { closePorts(); }

void TMIDIController::openIn(int id) {
  if (id < 0)
    return;
  // The callback keeps a bare this, so the input must not outlive the driver; the destructor's
  // closePorts ensures that.
  MIDIIn = MMMIDIController().GetNewMidiIn(static_cast<uint32_t>(id), [this](TMMMIDIIn *sender) { OnMIDIInput(sender); });
}

void TMIDIController::openOut(int id) {
  if (id < 0)
    return;
  MIDIOut = MMMIDIController().GetNewMidiOut(static_cast<uint32_t>(id));
}

void TMIDIController::closePorts() {
  if (MIDIIn)
    MMMIDIController().FreeAndNilIn(MIDIIn);
  if (MIDIOut)
    MMMIDIController().FreeAndNilOut(MIDIOut);
}

int TMIDIController::IdIn() const { return MIDIIn ? static_cast<int>(MIDIIn->GetId()) : -1; }
int TMIDIController::IdOut() const { return MIDIOut ? static_cast<int>(MIDIOut->GetId()) : -1; }
bool TMIDIController::IsActive() const { return MIDIIn && MIDIOut && !Error; }

void TMIDIController::SetMode(TMIDIControllerMode mode) {
  // Stored before IsAlive runs, because the repaint reads the mode back through Mode().
  FMode = mode;
  IsAlive();
}

void TMIDIController::SetMIDIPortIds(int idIn, int idOut) {
  closePorts();
  openIn(idIn);
  openOut(idOut);
}

void TMIDIController::Reconnect() {
  if (MIDIIn) {
    // The id is read first, since IdIn returns -1 as soon as the input is gone. A port that was
    // closed stays closed.
    const int id = IdIn();
    MMMIDIController().FreeAndNilIn(MIDIIn);
    openIn(id);
  }
  if (MIDIOut) {
    const int id = IdOut();
    MMMIDIController().FreeAndNilOut(MIDIOut);
    openOut(id);
  }
  // Cleared even when a port did not open again; IsActive still reports false then, because it
  // also needs both port pointers.
  Error = false;
}

void TMIDIController::Disconnect() {
  closePorts();
  Error = false;
}

void TMIDIController::PressOkForm(QObject *form) {
  if (!form)
    return;
  // The search is recursive, so buttons nested in panels of the form are found as well.
  const QList<QObject *> children = form->findChildren<QObject *>(QStringLiteral("btOk"));
  for (QObject *c : children)
    if (c->inherits("TsBitBtn") && c->property("enabled").toBool() && c->property("visible").toBool())
      QMetaObject::invokeMethod(c, "click");
}

int32_t TMIDIController::wizardGroupToSet(int32_t group) const {
  // Example: only group 7 exists and 8 is asked for. 8 and 9 fail, the walk wraps to 6, which
  // fails, and ends at 7. When none of the four exists, the second pass beyond 9 returns -1, so
  // the loop always ends.
  if (group >= 6 && group <= 9) {
    bool wrapped = false;
    while (!KorvaneBindings.WizardHasGroup(group)) {
      if (++group > 9) {
        if (wrapped)
          return -1;
        wrapped = true;
        group = 6;
      }
    }
  }
  return KorvaneBindings.WizardHasGroup(group) ? group : -1;
}

void TMIDIController::OnMIDIInput(TMMMIDIIn *sender) {
  if (!sender || sender != MIDIIn.get())
    return;
  if (sender->Failed()) {
    // The device went away. Its ports close once this handler has returned: the input that
    // runs the handler must not be freed under it. The next search frees the driver.
    Error = true;
    // The pending bytes are dropped here, and since Error makes IsActive false, the next search
    // removes this driver.
    sender->ResetArrayBuffer();
    QTimer::singleShot(0, &FQueue, [this] { closePorts(); });
    return;
  }
  // Within one drain, moves of one fader or encoder collapse to their latest value in the place
  // of the first; a note-on and a note-off of one key stay two messages.
  static thread_local std::vector<int32_t> slotOf(65536, -1);
  // Between drains slotOf holds -1 everywhere. While one runs, an entry holds the position in
  // FBatch of the message with that status and data1.
  FBatch.clear();
  uint8_t status = 0, data1 = 0, data2 = 0;
  while (sender->GetMidiEvent(status, data1, data2)) {
    // Status 0xB0 with data1 0x30 gives key 0x30B0; data2 0x7F on top gives packed 0x7F30B0.
    // Status is part of the key, which keeps a note-on apart from its note-off.
    const uint32_t key = status | (static_cast<uint32_t>(data1) << 8);
    const uint32_t packed = key | (static_cast<uint32_t>(data2) << 16);
    int32_t &slot = slotOf[key];
    // A fader sending 10, 20 and 30 with a key press in between leaves two entries: the fader at
    // 30, then the key.
    if (slot >= 0) {
      FBatch[static_cast<size_t>(slot)] = packed;
    } else {
      slot = static_cast<int32_t>(FBatch.size());
      FBatch.push_back(packed);
    }
  }
  // Resets just the entries used, not all 65536. This must happen before the handlers run, because
  // a nested drain uses the same table.
  for (const uint32_t packed : FBatch)
    slotOf[packed & 0xFFFF] = -1;
  // Handled from a list of its own: a handler that runs a nested event loop (a dialog's button)
  // may drain this input again.
  std::vector<uint32_t> batch;
  batch.swap(FBatch);
  for (const uint32_t packed : batch)
    MIDIMessage(MidiGetMidiMessage(packed), MidiGetMidiData1(packed), MidiGetMidiData2(packed));
  // Gives the allocated memory back to FBatch for the next drain, unless something was put there
  // meanwhile.
  if (FBatch.empty()) {
    batch.clear();
    FBatch.swap(batch);
  }
}

// ---------------------------------------------------------------------------------------------
// Manager

namespace {

class TQtMIDIControllersTimer final : public IMIDIControllersTimer {
public:
  TQtMIDIControllersTimer(int intervalMs, std::function<void()> onTimer) {
    FTimer.setInterval(intervalMs);
    QObject::connect(&FTimer, &QTimer::timeout, [f = std::move(onTimer)] { f(); });
  }
  void SetEnabled(bool enabled) override {
    // Starting a running QTimer restarts its interval, which DelayedUpdateModeToAll and
    // TestSearchTimer build on.
    if (enabled)
      FTimer.start();
    else
      FTimer.stop();
  }
  bool Enabled() const override { return FTimer.isActive(); }

private:
  QTimer FTimer;
};

}  // namespace

std::unique_ptr<TMIDIController> CreateMIDIControllerDriver(TMIDIControllerKind kind, IControllerFacade &facade,
                                                            int idIn, int idOut) {
  switch (kind) {
  case mckAkaiAPCMini:
    return std::make_unique<TMIDIControllerAKAIAPCMINI>(facade, idIn, idOut);
  case mckBehringerCMDLC1:
    return std::make_unique<TMIDIControllerBEHRINGERCMDLC1>(facade, idIn, idOut);
  }
  return nullptr;
}

TMIDIControllers::TMIDIControllers(IControllerFacade &facade, QObject *mainForm, TMIDIControllersOptions options)
    : KorvaneBindings(facade), FMainForm(mainForm), FOptions(std::move(options)) {
  // Unset factories are filled in once here, so the later code calls both without checking.
  if (!FOptions.CreateTimer)
    FOptions.CreateTimer = [](int intervalMs, std::function<void()> onTimer) -> std::unique_ptr<IMIDIControllersTimer> {
      return std::make_unique<TQtMIDIControllersTimer>(intervalMs, std::move(onTimer));
    };
  if (!FOptions.CreateDriver)
    FOptions.CreateDriver = CreateMIDIControllerDriver;
  FTimerSearchMIDI = FOptions.CreateTimer(SEARCH_INTERVAL_MS, [this] { OnTimerSearch(); });
  FTimerUpdateMode = FOptions.CreateTimer(MODE_DELAY_MS, [this] { OnTimerUpdateMode(); });
  // Both start as a new timer does: running.
  FTimerSearchMIDI->SetEnabled(true);
  // The first tick of the mode timer hands the current mode to the drivers and then switches the
  // timer off.
  FTimerUpdateMode->SetEnabled(true);
}

TMIDIControllers::~TMIDIControllers() {
  // The timers go first: their callbacks hold this and would otherwise reach a manager that is
  // being taken down.
  FTimerSearchMIDI.reset();
  FTimerUpdateMode.reset();
  RemoveAll();
}

void TMIDIControllers::removeKind(TMIDIControllerKind kind) {
  // Walking backwards keeps the indexes still to be visited valid after an erase.
  for (size_t i = FItems.size(); i-- > 0;)
    if (FItems[i]->Kind() == kind) {
      // The driver leaves the list before it is destroyed, so whatever its destructor triggers
      // finds FItems consistent.
      std::unique_ptr<TMIDIController> driver = std::move(FItems[i]);
      FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(i));
      driver.reset();
    }
}

void TMIDIControllers::SetUseAkayAPCMini(bool flag) {
  FUseAkayAPCMini = flag;
  if (!flag)
    removeKind(mckAkaiAPCMini);
  TestSearchTimer();
}

void TMIDIControllers::SetUseBehringerCMDLC1(bool flag) {
  FUseBehringerCMDLC1 = flag;
  if (!flag)
    removeKind(mckBehringerCMDLC1);
  TestSearchTimer();
}

void TMIDIControllers::TestSearchTimer() {
  // Setting a flag also restarts the interval, so the search follows a full five seconds later.
  FTimerSearchMIDI->SetEnabled(FUseAkayAPCMini || FUseBehringerCMDLC1);
}

bool TMIDIControllers::IsMIDIInIdInUse(int id) const {
  for (const auto &d : FItems)
    if (d->IdIn() == id)
      return true;
  return false;
}

bool TMIDIControllers::IsMIDIOutIdInUse(int id) const {
  for (const auto &d : FItems)
    if (d->IdOut() == id)
      return true;
  return false;
}

void TMIDIControllers::SetMode(TMIDIControllerMode mode) {
  // A delayed update still pending does no harm after mcOff: its tick reads FMode at that moment
  // and sends mcOff again.
  FMode = mode;
  if (mode == mcOff)
    UpdateModeToAll();
  else
    DelayedUpdateModeToAll();
}

void TMIDIControllers::UpdateModeToAll() {
  for (const auto &d : FItems)
    d->SetMode(FMode);
}

void TMIDIControllers::DelayedUpdateModeToAll() {
  // Off and on again restarts the second, so a quick run of window changes costs one repaint with
  // the last mode.
  FTimerUpdateMode->SetEnabled(false);
  FTimerUpdateMode->SetEnabled(true);
}

void TMIDIControllers::OnTimerUpdateMode() {
  // Makes the repeating timer fire once per request.
  FTimerUpdateMode->SetEnabled(false);
  UpdateModeToAll();
}

void TMIDIControllers::SetSpecialForm(QObject *form) {
  FSpecialForm = form;
  for (const auto &d : FItems)
    d->SetSpecialForm(form);
}

void TMIDIControllers::SetEnabled(bool flag) {
  FEnabled = flag;
  if (!flag)
    RemoveAll();
}

void TMIDIControllers::RemoveAll() {
  try {
    while (!FItems.empty()) {
      std::unique_ptr<TMIDIController> driver = std::move(FItems.back());
      FItems.pop_back();
      // Closes the ports before the destructor runs. A derived destructor that sends only while
      // IsActive therefore sends nothing; the LEDs must be darkened earlier, as DisconnectAll
      // does.
      driver->Disconnect();
      driver.reset();
    }
  } catch (...) {
    qCWarning(lcMIDIDrivers) << "removing the controller drivers stopped at a failure";
  }
}

void TMIDIControllers::Reconnect() {
  try {
    for (size_t i = FItems.size(); i-- > 0;)
      FItems[i]->Reconnect();
  } catch (...) {
    qCWarning(lcMIDIDrivers) << "reconnecting the controller drivers stopped at a failure";
  }
}

void TMIDIControllers::DisconnectAll() {
  // Must come before RemoveAll: mcOff repaints at once while the outputs are still open.
  SetMode(mcOff);
  RemoveAll();
}

int TMIDIControllers::findMIDIOut(const QString &client) const {
  const QStringList &outs = MMMIDIController().StringListMidiOut();
  for (int id = 0; id < outs.size(); ++id)
    if (MIDIPortClientName(outs[id]) == client && !IsMIDIOutIdInUse(id))
      return id;
  return -1;
}

void TMIDIControllers::createDriver(TMIDIControllerKind kind, int idIn, int idOut) {
  std::unique_ptr<TMIDIController> driver = FOptions.CreateDriver(kind, KorvaneBindings, idIn, idOut);
  // A driver with only one open port is dropped here, and its destructor closes that port, so the
  // next search can try again.
  if (driver && driver->IsActive())
    FItems.push_back(std::move(driver));
}

void TMIDIControllers::OnTimerSearch() {
  if (!FEnabled)
    return;
  try {
    // Dead drivers go first, which frees their port ids for the pairing below. TestIsAlive
    // repaints the device, so a closed output shows up here.
    for (size_t i = FItems.size(); i-- > 0;) {
      FItems[i]->TestIsAlive();
      if (!FItems[i]->IsActive())
        FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(i));
    }
    TMMMIDIController &midi = MMMIDIController();
    midi.Refresh();
    const QStringList ins = midi.StringListMidiIn();
    if (ins.isEmpty() || midi.StringListMidiOut().isEmpty())
      return;
    for (int id = 0; id < ins.size(); ++id) {
      // Keeps a device that already has a driver from getting a second one at each search.
      if (IsMIDIInIdInUse(id))
        continue;
      const std::optional<TMIDIControllerKind> kind = MIDIControllerKindOfPort(ins[id]);
      if (!kind)
        continue;
      const bool wanted = (*kind == mckAkaiAPCMini && FUseAkayAPCMini) ||
                          (*kind == mckBehringerCMDLC1 && FUseBehringerCMDLC1);
      if (!wanted)
        continue;
      // With two devices of the same name, the first input takes the lowest matching output. Its
      // driver then counts as using it, so the second input gets the next one.
      const int out = findMIDIOut(MIDIPortClientName(ins[id]));
      if (out >= 0)
        createDriver(*kind, id, out);
    }
  } catch (...) {
    // An exception must not escape into the timer's event; the timer stays enabled, so the search
    // is repeated.
    qCWarning(lcMIDIDrivers) << "the controller search stopped at a failure; the next one starts again";
  }
}
