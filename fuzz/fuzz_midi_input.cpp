// libFuzzer target: what a MIDI controller sends, through the main window's MIDI path: two
// devices of a MIDI system without hardware, the inputs' rings, the drain with its merges, the
// encoders, the bindings of both sets (with the MIDI shift) and the target bindings (scenes,
// cues, playback scenes, free-form controls), onto a target that checks what it is handed.
// A driver's thread per delivery costs more than the rest of a run, so the target's own MIDI
// system hands the messages to the open inputs from the fuzzer's thread, as a driver would.
// Input: a stream of messages, each a header byte (the device in bit 0, the length 1..3 from the
// bits above) and that many bytes. Aborts on a scene, cue or panel out of range, or a command
// that is no four-character code.
// Built by the project's build and replayed over its seeds by CI (fuzz/README).
#include "bindings/BindingTargets.h"
#include "bindings/MIDIBackend.h"
#include "bindings/MainMIDIPorts.h"
#include "bindings/classAction.h"
#include "bindings/classMMMIDIController.h"
#include "model/DMXPublic.h"
#include "model/XMLUtil.h"

#include <QCoreApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

void check(bool ok) {
  if (!ok)
    std::abort();
}

void checkScene(int32_t page, int32_t index) { check(page >= 0 && page < 256 && index >= 0 && index < 256); }

class TCheckingCues : public IBindingCues {
public:
  void ActivateByValue(int32_t page, int32_t index) override { checkScene(page, index); }
  void DeActivateByValue(int32_t page, int32_t index) override { checkScene(page, index); }
  void Activate(int32_t page, int32_t index) override { checkScene(page, index); }
  void DeActivateWithTest(int32_t page, int32_t index) override { checkScene(page, index); }
  void MidiIsPressed(int32_t page, int32_t index, bool) override { checkScene(page, index); }
};

class TCheckingTargets : public IBindingTargets {
public:
  void ChangeStateExternal(int32_t page, int32_t index) override { checkScene(page, index); }
  IBindingCues *Cues() override { return &FCues; }
  void ActivatePlayback(int32_t page, int32_t index, int32_t level, bool) override {
    checkScene(page, index);
    check(level >= 0 && level <= 255);
  }
  void FreeFormExternalDMX(int32_t panel, int32_t, int32_t) override { check(panel >= 0 && panel < 8); }
  void FreeFormExternalMIDI(int32_t device, int32_t panel, int32_t, int32_t value) override {
    check(device >= 1 && device <= 2 && panel >= 0 && panel < 8 && value >= 0 && value <= 255);
  }
  void FreeFormExternalMidiIsPressed(int32_t device, int32_t panel, int32_t, bool) override {
    check(device >= 1 && device <= 2 && panel >= 0 && panel < 8);
  }

private:
  TCheckingCues FCues;
};

// Two input devices; the sinks of the open inputs take what the target delivers.
class TDirectMIDI : public IMIDIBackend {
public:
  QStringList InputNames() override { return {QStringLiteral("Pads"), QStringLiteral("Keys")}; }
  QStringList OutputNames() override { return {}; }
  std::unique_ptr<IMIDIInputPort> OpenInput(uint32_t id, IMIDIInputSink &sink) override {
    if (id > 1)
      return nullptr;
    Sinks[id] = &sink;
    return std::make_unique<TPort>(Sinks[id]);
  }
  std::unique_ptr<IMIDIOutputPort> OpenOutput(uint32_t) override { return nullptr; }
  IMIDIInputSink *Sinks[2] = {nullptr, nullptr};

private:
  struct TPort : IMIDIInputPort {
    explicit TPort(IMIDIInputSink *&sink) : Sink(sink) {}
    ~TPort() override { Sink = nullptr; }
    IMIDIInputSink *&Sink;
  };
};

// Bindings of every kind on notes, controllers and program changes, shifted and not.
const char kBindings[] =
    "<midiinputactions editencodercount=\"2\">"
    "<actions channel=\"0\" data1=\"7\" data2=\"0\" midimessage=\"176\" shift=\"false\" usedata2=\"false\">"
    "<action destinationChannel=\"0\" action=\"AF01\" inverse=\"false\" useFixedValue=\"false\" fixedValue=\"0\" "
    "useMaxValue=\"false\" noFeedback=\"false\"/></actions>"
    "<actions channel=\"0\" data1=\"36\" data2=\"10\" midimessage=\"144\" shift=\"true\" usedata2=\"true\">"
    "<action destinationChannel=\"0\" action=\"CB05\" inverse=\"true\" useFixedValue=\"true\" fixedValue=\"40\" "
    "useMaxValue=\"true\" noFeedback=\"true\"/>"
    "<action destinationChannel=\"517\" action=\"GC01\" inverse=\"false\" useFixedValue=\"false\" fixedValue=\"0\" "
    "useMaxValue=\"false\" noFeedback=\"false\"/></actions>"
    "<actions channel=\"0\" data1=\"1\" data2=\"0\" midimessage=\"144\" shift=\"false\" usedata2=\"false\">"
    "<action destinationChannel=\"0\" action=\"XS01\" inverse=\"false\" useFixedValue=\"false\" fixedValue=\"0\" "
    "useMaxValue=\"false\" noFeedback=\"false\"/></actions>"
    "<mididmxlist>"
    "<item data=\"144\" data1=\"36\" data2=\"0\" page=\"0\" index=\"3\" type=\"2\" shift=\"false\" usedata2=\"false\"/>"
    "<item data=\"144\" data1=\"37\" data2=\"0\" page=\"99\" index=\"15\" type=\"0\" shift=\"false\" usedata2=\"false\"/>"
    "<item data=\"176\" data1=\"20\" data2=\"0\" page=\"4\" index=\"2\" type=\"3\" shift=\"true\" usedata2=\"true\"/>"
    "<item data=\"145\" data1=\"60\" data2=\"0\" page=\"7\" index=\"12\" type=\"8\" shift=\"false\" usedata2=\"false\"/>"
    "<item data=\"177\" data1=\"61\" data2=\"0\" page=\"1\" index=\"4\" type=\"8\" shift=\"false\" usedata2=\"false\"/>"
    "<item data=\"192\" data1=\"5\" data2=\"0\" page=\"2\" index=\"9\" type=\"0\" shift=\"false\" usedata2=\"false\"/>"
    "</mididmxlist>"
    "<encoders><item data=\"176\" data1=\"7\" data2dec=\"1\" data2inc=\"127\" proportional=\"false\"/>"
    "<item data=\"176\" data1=\"8\" data2dec=\"63\" data2inc=\"65\" proportional=\"true\"/></encoders>"
    "</midiinputactions>";

struct TPath {
  TDirectMIDI *Backend = nullptr;
  TActionsList Set1, Set2;
  TCheckingTargets Targets;
  std::unique_ptr<TMainMIDIPorts> Ports;

  TPath() {
    auto backend = std::make_unique<TDirectMIDI>();
    Backend = backend.get();
    InstallMIDIController(std::make_unique<TMMMIDIController>(std::move(backend)));
    TXMLDocument doc = GetNewXMLDocument();
    ReadKorvaneXMLText(doc, QByteArray(kBindings));
    Set1.Define(DocumentElement(doc), true);
    Set2.Define(DocumentElement(doc), true);
    Set2.SetShiftSet(&Set1);
    const auto command = [](const QString &code, int32_t, int32_t, int32_t, int32_t) { check(code.size() == 4); };
    Set1.SetOnExecuteAction(command);
    Set2.SetOnExecuteAction(command);
    wpMIDIInput1 = 1;
    wpMIDIInput2 = 2;
    wpMIDIOutput1 = wpMIDIOutput2 = 0;
    Ports = std::make_unique<TMainMIDIPorts>(MMMIDIController(), Set1, Set2, Targets);
    Ports->openMIDI();
    check(MIDIinput1 && MIDIinput2);
  }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static int argc = 1;
  static char name[] = "fuzz_midi_input";
  static char *argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  static TPath path;
  if (size > 4096)
    return 0;
  std::vector<std::vector<uint8_t>> messages[2];
  for (size_t i = 0; i + 1 < size;) {
    const int device = data[i] & 1;
    const size_t n = 1 + size_t(data[i] >> 1) % 3;
    i += 1;
    if (i + n > size)
      break;
    messages[device].emplace_back(data + i, data + i + n);
    i += n;
  }
  path.Set1.SetShiftActive(false);
  for (int device = 0; device < 2; ++device) {
    if (messages[device].empty())
      continue;
    IMIDIInputSink *sink = path.Backend->Sinks[device];
    check(sink != nullptr);
    for (const auto &m : messages[device])
      sink->MidiMessage(m.data(), m.size());
    TMMMIDIIn *input = device == 0 ? MIDIinput1.get() : MIDIinput2.get();
    check(input != nullptr);
    // The drain runs in bounded passes: as many as the messages need.
    for (int pass = 0; pass < 64; ++pass) {
      path.Ports->MIDIInputMidiInput(input);
      if (path.Ports->PendingMessages(device + 1) == 0 && input->GetMessageCount() == 0)
        break;
    }
  }
  return 0;
}
