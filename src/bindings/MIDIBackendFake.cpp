/*
 * Stands in for a MIDI driver in memory. Opened inputs register themselves in a shared list, which
 * Inject and Vanish walk from a short-lived thread, while outputs append what they send to a
 * record kept per device id. One lock guards the names, the refusal switches, the input list and
 * the record. It is not recursive and is held during deliveries, so a sink must not call back into
 * the fake or destroy its port from there. Ports keep a reference to the fake, which must outlive
 * them.
 */
#include "bindings/MIDIBackendFake.h"

#include <algorithm>
#include <thread>

class TFakeMIDIBackend::TInput final : public IMIDIInputPort {
public:
  TInput(TFakeMIDIBackend &owner, uint32_t id, IMIDIInputSink &sink) : Owner(owner), Id(id), Sink(sink) {}
  // Unregistered under the backend's lock, which every delivery holds: no delivery runs after.
  ~TInput() override { Owner.removeInput(this); }
  TFakeMIDIBackend &Owner;
  uint32_t Id;
  IMIDIInputSink &Sink;
};

class TFakeMIDIBackend::TOutput final : public IMIDIOutputPort {
public:
  TOutput(TFakeMIDIBackend &owner, uint32_t id) : Owner(owner), Id(id) {}
  // The output keeps nothing itself: messages are filed under its id, so two outputs on one device
  // share a record that outlasts both.
  bool Send(const uint8_t *bytes, size_t size) override { return Owner.record(Id, bytes, size); }
  TFakeMIDIBackend &Owner;
  uint32_t Id;
};

void TFakeMIDIBackend::SetInputNames(const QStringList &names) {
  std::lock_guard lock(FLock);
  FInputNames = names;
}

void TFakeMIDIBackend::SetOutputNames(const QStringList &names) {
  std::lock_guard lock(FLock);
  FOutputNames = names;
}

void TFakeMIDIBackend::SetRefuseOpen(bool refuse) {
  std::lock_guard lock(FLock);
  FRefuseOpen = refuse;
}

// Looked at on each send, so it also affects outputs that are already open; the switch for opening
// does not touch open ports.
void TFakeMIDIBackend::SetRefuseSend(bool refuse) {
  std::lock_guard lock(FLock);
  FRefuseSend = refuse;
}

QStringList TFakeMIDIBackend::InputNames() {
  std::lock_guard lock(FLock);
  return FInputNames;
}

QStringList TFakeMIDIBackend::OutputNames() {
  std::lock_guard lock(FLock);
  return FOutputNames;
}

std::unique_ptr<IMIDIInputPort> TFakeMIDIBackend::OpenInput(uint32_t id, IMIDIInputSink &sink) {
  std::lock_guard lock(FLock);
  // An id is a position in the current list: with two names, 0 and 1 open and 2 gives null.
  if (FRefuseOpen || id >= static_cast<uint32_t>(FInputNames.size()))
    return nullptr;
  auto port = std::make_unique<TInput>(*this, id, sink);
  // The list holds a plain pointer while the caller owns the port; the port's destructor takes it
  // out again.
  FInputs.push_back(port.get());
  return port;
}

std::unique_ptr<IMIDIOutputPort> TFakeMIDIBackend::OpenOutput(uint32_t id) {
  std::lock_guard lock(FLock);
  if (FRefuseOpen || id >= static_cast<uint32_t>(FOutputNames.size()))
    return nullptr;
  return std::make_unique<TOutput>(*this, id);
}

void TFakeMIDIBackend::removeInput(TInput *input) {
  std::lock_guard lock(FLock);
  FInputs.erase(std::remove(FInputs.begin(), FInputs.end(), input), FInputs.end());
}

bool TFakeMIDIBackend::Inject(uint32_t id, const std::vector<TBytes> &messages) {
  bool delivered = false;
  std::thread driver([&] {
    std::lock_guard lock(FLock);
    // Messages form the outer loop, so every open input of the device gets the first message
    // before any gets the second.
    for (const TBytes &m : messages)
      for (TInput *input : FInputs)
        if (input->Id == id) {
          input->Sink.MidiMessage(m.data(), m.size());
          delivered = true;
        }
    // With nothing to deliver, the result still tells whether an input of that device is open.
    if (messages.empty())
      delivered = std::any_of(FInputs.begin(), FInputs.end(), [id](TInput *i) { return i->Id == id; });
  });
  // The join makes the result readable here. The caller must not hold a lock that the sink needs,
  // or both threads wait for ever.
  driver.join();
  return delivered;
}

void TFakeMIDIBackend::Vanish(uint32_t id) {
  std::thread driver([&] {
    std::lock_guard lock(FLock);
    // The inputs stay registered and are still counted by OpenInputs until their owners destroy
    // them.
    for (TInput *input : FInputs)
      if (input->Id == id)
        input->Sink.MidiPortError();
  });
  driver.join();
}

int TFakeMIDIBackend::OpenInputs(uint32_t id) const {
  std::lock_guard lock(FLock);
  return static_cast<int>(std::count_if(FInputs.begin(), FInputs.end(), [id](TInput *i) { return i->Id == id; }));
}

bool TFakeMIDIBackend::record(uint32_t id, const uint8_t *bytes, size_t size) {
  std::lock_guard lock(FLock);
  if (FRefuseSend)
    return false;
  FSent[id].emplace_back(bytes, bytes + size);
  return true;
}

std::vector<TFakeMIDIBackend::TBytes> TFakeMIDIBackend::Sent(uint32_t id) const {
  std::lock_guard lock(FLock);
  // Looks up without creating an entry; a device that was sent nothing gives an empty list.
  const auto it = FSent.find(id);
  return it == FSent.end() ? std::vector<TBytes>{} : it->second;
}

std::vector<uint32_t> TFakeMIDIBackend::SentShort(uint32_t id) const {
  std::vector<uint32_t> packed;
  for (const TBytes &m : Sent(id)) {
    // Messages longer than three bytes, such as System Exclusive, do not fit the packed form and
    // are left out.
    if (m.empty() || m.size() > 3)
      continue;
    uint32_t v = 0;
    // The first byte goes lowest: 90 3C 7F (hex) packs to 7F3C90, and a two-byte message leaves
    // the third byte 0.
    for (size_t i = 0; i < m.size(); ++i)
      v |= static_cast<uint32_t>(m[i]) << (8 * i);
    packed.push_back(v);
  }
  return packed;
}

void TFakeMIDIBackend::ClearSent() {
  std::lock_guard lock(FLock);
  FSent.clear();
}
