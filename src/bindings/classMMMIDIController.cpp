#include "bindings/classMMMIDIController.h"

#include "platform/Clock.h"

#include <QLoggingCategory>
#include <QSocketNotifier>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcMIDI, "veltrano.midi")

namespace {
// The program's MIDI system. Declared before the ports below, so that at the program's exit
// the ports, made later, are freed before it (their destructors still reach it).
std::unique_ptr<TMMMIDIController> gProgramController;
}  // namespace

std::unique_ptr<TMMMIDIIn> MIDIinput1, MIDIinput2;
std::unique_ptr<TMMMIDIOut> MIDIOutput1, MIDIOutput2;
std::atomic<bool> wCanSendMIDIFeedback{true};

const std::array<const char *, 16> MidiEventNameTable{
    "", "", "", "", "", "", "", "", "Note Off", "Note On", "Key Aftertouch", "Control Change",
    "Program Change", "Channel Aftertouch", "Pitch Bend", ""};

// ---------------------------------------------------------------------------------------------
// Texts

QString MidiDataToString(int n) {
  return QStringLiteral("%1 (%2)").arg(n).arg(QString::number(n & 0xFF, 16).toUpper().rightJustified(2, u'0'));
}

QString MidiEventName(int status) {
  if (status < 0x80 || status > 0xEF)
    return QStringLiteral("error");
  return QLatin1String(MidiEventNameTable[static_cast<size_t>(status >> 4)]) + QStringLiteral(" channel ") +
         QString::number((status & 0x0F) + 1);
}

int MidiShortMessageLength(int status) {
  if (status < 0x80 || status > 0xFF)
    return 0;
  if (status < 0xC0 || (status >= 0xE0 && status < 0xF0))
    return 3;
  if (status < 0xE0)
    return 2;
  switch (status) {
  case 0xF0:
  case 0xF7:
    return 0;  // System Exclusive is not a short message
  case 0xF1:
  case 0xF3:
    return 2;
  case 0xF2:
    return 3;
  default:
    return 1;
  }
}

// ---------------------------------------------------------------------------------------------
// Input

TMMMIDIIn::TMMMIDIIn(TMMMIDIController &controller, uint32_t id, TMidiInputEvent onMidiInput, IClock &clock)
    : FController(controller), FId(id), FOnMidiInput(std::move(onMidiInput)), FClock(clock) {
  FTimer.setSingleShot(true);
  FTimer.setInterval(MIDI_DRAIN_DELAY_MS);
  QObject::connect(&FTimer, &QTimer::timeout, [this] { tmrTimer(); });
  // The driver's thread wakes this thread through an event counter: writing it allocates nothing.
  FWakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (FWakeFd >= 0) {
    FWakeNotifier = std::make_unique<QSocketNotifier>(FWakeFd, QSocketNotifier::Read);
    QObject::connect(FWakeNotifier.get(), &QSocketNotifier::activated, [this] { onWake(); });
  } else {
    qCWarning(lcMIDI) << "MIDI input" << id << "has no wake-up channel; it is drained only when asked";
  }
}

TMMMIDIIn::~TMMMIDIIn() {
  Cancel();
  // Waits for a delivery in progress: nothing touches this object afterwards.
  FController.detach(*this);
  FWakeNotifier.reset();
  if (FWakeFd >= 0)
    ::close(FWakeFd);
}

int32_t TMMMIDIIn::GetMessageCount() const {
  return static_cast<int32_t>(FArrayPut.load(std::memory_order_acquire) - FArrayGet.load(std::memory_order_relaxed));
}

bool TMMMIDIIn::GetMidiEvent(uint8_t &status, uint8_t &data1, uint8_t &data2) {
  const uint64_t get = FArrayGet.load(std::memory_order_relaxed);
  if (get == FArrayPut.load(std::memory_order_acquire))
    return false;
  const uint32_t packed = FArrayBuffer[get % MIDI_BUFFER_SIZE];
  FArrayGet.store(get + 1, std::memory_order_release);
  status = MidiGetMidiMessage(packed);
  data1 = MidiGetMidiData1(packed);
  data2 = MidiGetMidiData2(packed);
  return true;
}

void TMMMIDIIn::ResetArrayBuffer() {
  FArrayGet.store(FArrayPut.load(std::memory_order_acquire), std::memory_order_release);
}

void TMMMIDIIn::Cancel() {
  FTimer.stop();
  FOnMidiInput = nullptr;
}

void TMMMIDIIn::MidiMessage(const uint8_t *bytes, size_t size) {
  if (size == 0 || bytes[0] < 0x80) {
    FDroppedMalformed.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  if (bytes[0] == 0xF0)
    return;  // System Exclusive input is not received
  if (size > 3) {
    FDroppedMalformed.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  uint32_t packed = bytes[0];
  for (size_t i = 1; i < size; ++i) {
    if (bytes[i] > 0x7F) {
      FDroppedMalformed.fetch_add(1, std::memory_order_relaxed);
      return;
    }
    packed |= static_cast<uint32_t>(bytes[i]) << (8 * i);
  }
  push(packed);
}

bool TMMMIDIIn::push(uint32_t packed) {
  const uint64_t put = FArrayPut.load(std::memory_order_relaxed);
  bool stored = false;
  if (put - FArrayGet.load(std::memory_order_acquire) < MIDI_BUFFER_SIZE) {
    FArrayBuffer[put % MIDI_BUFFER_SIZE] = packed;
    FArrayPut.store(put + 1, std::memory_order_release);
    stored = true;
  } else {
    // Full: the new message is dropped, nothing older is overwritten.
    FDroppedFull.fetch_add(1, std::memory_order_relaxed);
  }
  // Every message, stored or not, postpones the drain: it runs after a quiet period.
  FLastMessageMs.store(FClock.NowMs(), std::memory_order_release);
  wake();
  return stored;
}

void TMMMIDIIn::MidiPortError() {
  FFailed.store(true);
  FLastMessageMs.store(FClock.NowMs(), std::memory_order_release);
  wake();
}

void TMMMIDIIn::wake() {
  if (FWakePending.exchange(true))
    return;
  if (FWakeFd >= 0) {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(FWakeFd, &one, sizeof one);
  }
}

void TMMMIDIIn::onWake() {
  uint64_t count = 0;
  [[maybe_unused]] const ssize_t n = ::read(FWakeFd, &count, sizeof count);
  if (FOnMidiInput && !FTimer.isActive())
    FTimer.start(MIDI_DRAIN_DELAY_MS);
}

void TMMMIDIIn::tmrTimer() {
  if (!FOnMidiInput)
    return;
  const int64_t quiet = FClock.NowMs() - FLastMessageMs.load(std::memory_order_acquire);
  if (quiet < MIDI_DRAIN_DELAY_MS) {
    FTimer.start(static_cast<int>(MIDI_DRAIN_DELAY_MS - quiet));
    return;
  }
  FTimer.stop();
  // Cleared before the drain: a message stored from here on wakes this thread again.
  FWakePending.store(false);
  if (GetMessageCount() == 0 && !FFailed.load())
    return;
  // The handler may close and free this input: it runs from a copy, and nothing follows it.
  const TMidiInputEvent handler = FOnMidiInput;
  handler(this);
}

// ---------------------------------------------------------------------------------------------
// Output

bool TMMMIDIOut::PutShort(int status, int data1, int data2) {
  const int length = MidiShortMessageLength(status);
  if (length == 0 || data1 < 0 || data1 > 127 || data2 < 0 || data2 > 127 || !FPort)
    return false;
  const uint8_t bytes[3] = {static_cast<uint8_t>(status), static_cast<uint8_t>(data1), static_cast<uint8_t>(data2)};
  return FPort->Send(bytes, static_cast<size_t>(length));
}

bool TMMMIDIOut::PutLong(const uint8_t *buffer, size_t length) {
  if (!buffer || !FPort || length < 2 || length > 65535 || buffer[0] != 0xF0 || buffer[length - 1] != 0xF7)
    return false;
  for (size_t i = 1; i + 1 < length; ++i)
    if (buffer[i] > 0x7F)
      return false;
  return FPort->Send(buffer, length);
}

// ---------------------------------------------------------------------------------------------
// Device

// One open device: its port and the inputs it feeds. The driver's thread reads the slots while
// the user-interface thread fills and empties them; a delivery runs between two steps of
// Delivering (odd while one runs), so that an input taken out of its slot is freed only after
// the delivery that may still hold it.
class TMMMIDIController::TDevice final : public IMIDIInputSink {
public:
  std::unique_ptr<IMIDIInputPort> Port;
  std::array<std::atomic<TMMMIDIIn *>, MIDI_INPUTS_PER_DEVICE> Inputs{};
  std::atomic<uint64_t> Delivering{0};
  // The port reported its end: the next input opened on the device opens it again.
  std::atomic<bool> Failed{false};

  void MidiMessage(const uint8_t *bytes, size_t size) override {
    deliver([&](TMMMIDIIn &input) { input.MidiMessage(bytes, size); });
  }
  void MidiPortError() override {
    Failed.store(true);
    deliver([](TMMMIDIIn &input) { input.MidiPortError(); });
  }

  bool Attach(TMMMIDIIn &input) {
    for (auto &slot : Inputs) {
      TMMMIDIIn *empty = nullptr;
      if (slot.compare_exchange_strong(empty, &input))
        return true;
    }
    return false;
  }
  // True when the device feeds no input any more.
  bool Detach(TMMMIDIIn &input) {
    for (auto &slot : Inputs) {
      TMMMIDIIn *self = &input;
      slot.compare_exchange_strong(self, nullptr);
    }
    const uint64_t running = Delivering.load();
    if (running & 1)
      while (Delivering.load() == running)
        std::this_thread::yield();
    for (auto &slot : Inputs)
      if (slot.load())
        return false;
    return true;
  }

private:
  template <class F>
  void deliver(F &&each) {
    Delivering.fetch_add(1);
    for (auto &slot : Inputs)
      if (TMMMIDIIn *input = slot.load())
        each(*input);
    Delivering.fetch_add(1);
  }
};

// ---------------------------------------------------------------------------------------------
// Manager

TMMMIDIController::TMMMIDIController(std::unique_ptr<IMIDIBackend> backend, IClock *clock)
    : FBackend(std::move(backend)), FClock(clock) {
  Refresh();
}

TMMMIDIController::~TMMMIDIController() = default;

void TMMMIDIController::Refresh() {
  FStringListMidiIn = FBackend->InputNames();
  if (FStringListMidiIn.size() > MAX_MIDI_IN_COUNT + 1)
    FStringListMidiIn.resize(MAX_MIDI_IN_COUNT + 1);
  FStringListMidiOut = FBackend->OutputNames();
}

std::unique_ptr<TMMMIDIIn> TMMMIDIController::GetNewMidiIn(uint32_t id, TMidiInputEvent onMidiInput) {
  if (id > MAX_MIDI_IN_COUNT)
    return nullptr;
  std::unique_ptr<TMMMIDIIn> input(new TMMMIDIIn(*this, id, std::move(onMidiInput), FClock ? *FClock : SystemClock()));
  std::unique_ptr<TDevice> &device = FDevices[id];
  if (!device)
    device = std::make_unique<TDevice>();
  if (!device->Attach(*input)) {
    qCInfo(lcMIDI) << "MIDI input" << id << "feeds" << MIDI_INPUTS_PER_DEVICE << "inputs already";
    return nullptr;
  }
  input->FAttached = true;
  if (device->Failed.exchange(false))
    device->Port.reset();
  if (!device->Port) {
    device->Port = FBackend->OpenInput(id, *device);
    if (!device->Port) {
      qCInfo(lcMIDI) << "MIDI input" << id << "cannot be opened";
      detach(*input);
      return nullptr;
    }
  }
  input->FOpenOrder = ++FOpenCount;
  return input;
}

std::unique_ptr<TMMMIDIOut> TMMMIDIController::GetNewMidiOut(uint32_t id) {
  std::unique_ptr<IMIDIOutputPort> port = FBackend->OpenOutput(id);
  if (!port) {
    qCInfo(lcMIDI) << "MIDI output" << id << "cannot be opened";
    return nullptr;
  }
  return std::unique_ptr<TMMMIDIOut>(new TMMMIDIOut(id, std::move(port)));
}

void TMMMIDIController::FreeAndNilIn(std::unique_ptr<TMMMIDIIn> &input) {
  if (!input)
    return;
  // The device stops feeding it before it goes, so a message arriving meanwhile is dropped; the
  // device's other inputs keep receiving.
  input->Cancel();
  detach(*input);
  input.reset();
}

void TMMMIDIController::detach(TMMMIDIIn &input) {
  if (!input.FAttached)
    return;
  input.FAttached = false;
  std::unique_ptr<TDevice> &device = FDevices[input.GetId()];
  // Closing the port with its last input waits for a delivery in progress.
  if (device && device->Detach(input))
    device->Port.reset();
}

void TMMMIDIController::FreeAndNilOut(std::unique_ptr<TMMMIDIOut> &output) { output.reset(); }

TMMMIDIIn *TMMMIDIController::InputOf(uint32_t id) const {
  const TDevice *device = id <= MAX_MIDI_IN_COUNT ? FDevices[id].get() : nullptr;
  TMMMIDIIn *latest = nullptr;
  for (size_t i = 0; device && i < device->Inputs.size(); ++i) {
    TMMMIDIIn *input = device->Inputs[i].load();
    if (input && (!latest || input->FOpenOrder > latest->FOpenOrder))
      latest = input;
  }
  return latest;
}

namespace {
std::unique_ptr<TMMMIDIController> &programController() { return gProgramController; }
}  // namespace

TMMMIDIController &MMMIDIController() {
  auto &controller = programController();
  if (!controller)
    controller = std::make_unique<TMMMIDIController>(CreateRtMidiBackend());
  return *controller;
}

void InstallMIDIController(std::unique_ptr<TMMMIDIController> controller) {
  programController() = std::move(controller);
}
