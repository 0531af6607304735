#pragma once
// The narrow door between the MIDI ports and a MIDI system: names of the devices, opening an
// input that reports its messages on the backend's own thread, opening an output that sends
// bytes. Two implementations: the ALSA sequencer through RtMidi (the program's) and a fake that
// tests drive (MIDIBackendFake.h). Port numbers are positions in the backend's lists.

#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <memory>

// Receives what an open input hears. Called on the backend's thread, never after the input port
// object was destroyed.
class IMIDIInputSink {
public:
  virtual ~IMIDIInputSink() = default;
  // One complete message as the driver delivered it (a short message, or System Exclusive).
  virtual void MidiMessage(const uint8_t *bytes, size_t size) = 0;
  // The device went away or the driver failed: nothing more will arrive.
  virtual void MidiPortError() = 0;
};

// An open input; destroying it closes the device and waits for a delivery in progress.
class IMIDIInputPort {
public:
  virtual ~IMIDIInputPort() = default;
};

// An open output; destroying it closes the device.
class IMIDIOutputPort {
public:
  virtual ~IMIDIOutputPort() = default;
  // Sends one complete message; false when the driver refuses it.
  virtual bool Send(const uint8_t *bytes, size_t size) = 0;
};

class IMIDIBackend {
public:
  virtual ~IMIDIBackend() = default;
  // The device names in the driver's order; empty when there is no MIDI system at all.
  virtual QStringList InputNames() = 0;
  virtual QStringList OutputNames() = 0;
  // Null when the device cannot be opened.
  virtual std::unique_ptr<IMIDIInputPort> OpenInput(uint32_t id, IMIDIInputSink &sink) = 0;
  virtual std::unique_ptr<IMIDIOutputPort> OpenOutput(uint32_t id) = 0;
};

// The ALSA sequencer through RtMidi. Without a sequencer device every list is empty and nothing
// opens.
std::unique_ptr<IMIDIBackend> CreateRtMidiBackend();
