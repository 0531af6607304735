// The MIDI backend of the program: the ALSA sequencer through RtMidi.
#include "bindings/MIDIBackend.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <RtMidi.h>
#include <atomic>

Q_LOGGING_CATEGORY(lcRtMidi, "veltrano.midi.alsa")

namespace {

const char *const kClientName = "Veltrano";

// Without the sequencer device ALSA would complain on the console at every look: no device means
// no MIDI, quietly.
bool sequencerPresent() { return QFileInfo::exists(QStringLiteral("/dev/snd/seq")); }

// Warnings leave a port usable, so neither port class counts them as a failure.
bool isWarning(RtMidiError::Type type) {
  return type == RtMidiError::WARNING || type == RtMidiError::DEBUG_WARNING;
}

// Opens a short-lived client of the wanted direction just to read the names; it is closed again
// when the function returns.
template <class TPort> QStringList portNames() {
  QStringList names;
  if (!sequencerPresent())
    return names;
  try {
    TPort port(RtMidi::LINUX_ALSA, kClientName);
    // With a callback set, RtMidi reports errors to it instead of throwing or printing. The catch
    // below therefore mainly serves the constructor, which runs before the callback is in place.
    port.setErrorCallback([](RtMidiError::Type, const std::string &, void *) {});
    const unsigned int count = port.getPortCount();
    // Every port gets an entry, even one whose name comes back empty, so that a position in the
    // list remains the port number.
    for (unsigned int i = 0; i < count; ++i)
      names.append(QString::fromStdString(port.getPortName(i)));
  } catch (const RtMidiError &e) {
    qCWarning(lcRtMidi) << "the MIDI devices cannot be listed:" << e.what();
    names.clear();
  }
  return names;
}

// An input that passes RtMidi's callbacks on to the sink. RtMidi keeps the object's address as
// user data, so the object must stay where it is while the port is open.
class TRtMidiInput final : public IMIDIInputPort {
public:
  explicit TRtMidiInput(IMIDIInputSink &sink) : FSink(sink) {}
  ~TRtMidiInput() override {
    // There is nothing to close when Open was not called or the RtMidi client could not be
    // created.
    if (!FIn)
      return;
    try {
      // Closing joins the driver's thread: no delivery runs once this returns.
      FIn->closePort();
      FIn->cancelCallback();
    } catch (const RtMidiError &) {
    }
  }

  bool Open(uint32_t id) {
    try {
      FIn = std::make_unique<RtMidiIn>(RtMidi::LINUX_ALSA, kClientName);
      FIn->setErrorCallback(&TRtMidiInput::onError, this);
      // System Exclusive is not received; timing and sensing messages are (the time-code reader
      // needs them, the drains skip what they do not want).
      FIn->ignoreTypes(true, false, false);
      // Set before the port opens, so that no early message misses the sink. A message may thus
      // reach the sink before Open has returned.
      FIn->setCallback(&TRtMidiInput::onMessage, this);
      FIn->openPort(id, "Veltrano Input");
    } catch (const RtMidiError &e) {
      qCWarning(lcRtMidi) << "MIDI input" << id << "cannot be opened:" << e.what();
      return false;
    }
    // Once the error callback is set, a failed openPort does not throw, so failure has to be read
    // from the flag and the port state.
    if (FOpenFailed.load() || !FIn->isPortOpen())
      return false;
    // From here on, an error means a lost device and goes to the sink instead of failing Open.
    FOpen.store(true);
    return true;
  }

private:
  static void onMessage(double, std::vector<unsigned char> *message, void *user) {
    // Empty messages are dropped, so the sink can rely on at least one byte.
    if (message && !message->empty())
      static_cast<TRtMidiInput *>(user)->FSink.MidiMessage(message->data(), message->size());
  }
  static void onError(RtMidiError::Type type, const std::string &, void *user) {
    auto *self = static_cast<TRtMidiInput *>(user);
    if (isWarning(type))
      return;
    // The same callback serves both phases: before the port is open an error is only noted for
    // Open to return, afterwards it is reported to the sink.
    if (!self->FOpen.load())
      self->FOpenFailed.store(true);
    else
      self->FSink.MidiPortError();
  }

  IMIDIInputSink &FSink;
  std::unique_ptr<RtMidiIn> FIn;
  // Atomic because RtMidi may raise an error on its own thread while another thread is opening the
  // port.
  std::atomic<bool> FOpen{false};
  std::atomic<bool> FOpenFailed{false};
};

class TRtMidiOutput final : public IMIDIOutputPort {
public:
  ~TRtMidiOutput() override {
    if (!FOut)
      return;
    try {
      FOut->closePort();
    } catch (const RtMidiError &) {
    }
  }

  bool Open(uint32_t id) {
    try {
      FOut = std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, kClientName);
      FOut->setErrorCallback(&TRtMidiOutput::onError, this);
      FOut->openPort(id, "Veltrano Output");
    } catch (const RtMidiError &e) {
      qCWarning(lcRtMidi) << "MIDI output" << id << "cannot be opened:" << e.what();
      return false;
    }
    // As with the input, a failure to open shows in the flag or the port state, not as an
    // exception.
    return !FFailed && FOut->isPortOpen();
  }

  bool Send(const uint8_t *bytes, size_t size) override {
    // Cleared for each message, so one refused message does not make later ones look refused. The
    // port must have been opened successfully, since FOut is used unchecked.
    FFailed = false;
    try {
      FOut->sendMessage(bytes, size);
    } catch (const RtMidiError &) {
      return false;
    }
    return !FFailed;
  }

private:
  static void onError(RtMidiError::Type type, const std::string &, void *user) {
    if (!isWarning(type))
      static_cast<TRtMidiOutput *>(user)->FFailed = true;
  }

  std::unique_ptr<RtMidiOut> FOut;
  // Set by onError during a call and read straight after it. It is a plain bool, so one output
  // must not be used from two threads at once.
  bool FFailed = false;
};

// Keeps no state: each listing and each port has its own RtMidi client, and the sequencer is
// looked for every time, so one that appears later is found.
class TRtMidiBackend final : public IMIDIBackend {
public:
  QStringList InputNames() override { return portNames<RtMidiIn>(); }
  QStringList OutputNames() override { return portNames<RtMidiOut>(); }

  std::unique_ptr<IMIDIInputPort> OpenInput(uint32_t id, IMIDIInputSink &sink) override {
    if (!sequencerPresent())
      return nullptr;
    auto port = std::make_unique<TRtMidiInput>(sink);
    // A port that failed to open is destroyed on return, and its destructor closes whatever was
    // opened.
    if (!port->Open(id))
      return nullptr;
    return port;
  }

  std::unique_ptr<IMIDIOutputPort> OpenOutput(uint32_t id) override {
    if (!sequencerPresent())
      return nullptr;
    auto port = std::make_unique<TRtMidiOutput>();
    if (!port->Open(id))
      return nullptr;
    return port;
  }
};

}  // namespace

std::unique_ptr<IMIDIBackend> CreateRtMidiBackend() { return std::make_unique<TRtMidiBackend>(); }
