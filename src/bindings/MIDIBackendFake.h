#pragma once
// A MIDI system without hardware, for tests and benchmarks: it lists the names it is given,
// delivers messages to open inputs from a thread of its own (as a driver does), reports a device
// that vanishes, and records every message sent to an output.

#include "bindings/MIDIBackend.h"

#include <map>
#include <mutex>
#include <vector>

class TFakeMIDIBackend final : public IMIDIBackend {
public:
  using TBytes = std::vector<uint8_t>;

  // What the fake system has; set before the ports are listed or opened.
  void SetInputNames(const QStringList &names);
  void SetOutputNames(const QStringList &names);
  // Devices that refuse to open.
  void SetRefuseOpen(bool refuse);
  // Outputs that refuse every message.
  void SetRefuseSend(bool refuse);

  QStringList InputNames() override;
  QStringList OutputNames() override;
  std::unique_ptr<IMIDIInputPort> OpenInput(uint32_t id, IMIDIInputSink &sink) override;
  std::unique_ptr<IMIDIOutputPort> OpenOutput(uint32_t id) override;

  // Delivers the messages, in order, to every open input of device `id` from a new thread, and
  // returns when that thread has delivered them all. False when no input of that device is open.
  bool Inject(uint32_t id, const std::vector<TBytes> &messages);
  // The device goes away: its open inputs are told so (from a new thread).
  void Vanish(uint32_t id);
  // Number of open inputs of a device.
  int OpenInputs(uint32_t id) const;

  // What was sent to output `id`, oldest first.
  std::vector<TBytes> Sent(uint32_t id) const;
  // The short messages sent to output `id`, each packed status | data 1 << 8 | data 2 << 16.
  std::vector<uint32_t> SentShort(uint32_t id) const;
  void ClearSent();

private:
  class TInput;
  class TOutput;
  friend class TInput;
  friend class TOutput;
  void removeInput(TInput *input);
  bool record(uint32_t id, const uint8_t *bytes, size_t size);

  mutable std::mutex FLock;
  QStringList FInputNames, FOutputNames;
  bool FRefuseOpen = false;
  bool FRefuseSend = false;
  std::vector<TInput *> FInputs;
  std::map<uint32_t, std::vector<TBytes>> FSent;
};

// The fake system as the program takes it (the program frees what it is given) while the test
// keeps the fake itself: every call goes to the fake.
class TFakeMIDIBackendLink final : public IMIDIBackend {
public:
  explicit TFakeMIDIBackendLink(TFakeMIDIBackend &fake) : F(fake) {}
  QStringList InputNames() override { return F.InputNames(); }
  QStringList OutputNames() override { return F.OutputNames(); }
  std::unique_ptr<IMIDIInputPort> OpenInput(uint32_t id, IMIDIInputSink &sink) override { return F.OpenInput(id, sink); }
  std::unique_ptr<IMIDIOutputPort> OpenOutput(uint32_t id) override { return F.OpenOutput(id); }

private:
  TFakeMIDIBackend &F;
};
