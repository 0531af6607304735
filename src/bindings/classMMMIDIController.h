#pragma once
// The program's only door to MIDI hardware: the device lists, opening and closing inputs and
// outputs, the ring of received short messages per open input and its drain on the
// user-interface thread, sending short and System Exclusive messages, the MIDI globals of the
// main window and the small texts windows show for messages.
//
// Receiving: one port a device, opened with its first input and closed with its last; the
// backend's thread hands each message to every open input of the device (the bindings and the
// time code may share one), each of which packs it into its own ring (one producer, the driver's thread; one consumer, the user-interface thread;
// atomic indices; nothing allocated) and wakes the user-interface thread once per burst. The
// input's drain timer runs the owner's handler about 5 ms after the last message of the burst.

#include <QString>
#include <QStringList>
#include <QTimer>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "bindings/MIDIBackend.h"

class IClock;
class QSocketNotifier;
class TMMMIDIController;
class TMMMIDIIn;

inline constexpr int MIDI_BUFFER_SIZE = 81920;
inline constexpr int MAX_MIDI_IN_COUNT = 255;  // the highest input id kept
// Open inputs one device feeds at most (the two binding sets, time code, a controller driver).
inline constexpr int MIDI_INPUTS_PER_DEVICE = 8;
// The quiet time after the last message of a burst before the drain runs.
inline constexpr int MIDI_DRAIN_DELAY_MS = 5;

// Called on the user-interface thread when messages wait; the argument is the input.
using TMidiInputEvent = std::function<void(TMMMIDIIn *sender)>;

class TMMMIDIIn final : public IMIDIInputSink {
public:
  ~TMMMIDIIn() override;
  TMMMIDIIn(const TMMMIDIIn &) = delete;
  TMMMIDIIn &operator=(const TMMMIDIIn &) = delete;

  uint32_t GetId() const { return FId; }
  // Entries waiting.
  int32_t GetMessageCount() const;
  // Takes the oldest entry; false when nothing waits.
  bool GetMidiEvent(uint8_t &status, uint8_t &data1, uint8_t &data2);
  // Empties the ring (what waits is dropped).
  void ResetArrayBuffer();
  // No further drain call happens.
  void Cancel();
  // The device went away; what was received before still waits in the ring.
  bool Failed() const { return FFailed.load(); }
  // Messages the ring could not take (full) and malformed ones (a status below 0x80, more than
  // three bytes other than System Exclusive).
  uint64_t DroppedFull() const { return FDroppedFull.load(); }
  uint64_t DroppedMalformed() const { return FDroppedMalformed.load(); }

  // Driver's thread (through the device's port).
  void MidiMessage(const uint8_t *bytes, size_t size) override;
  void MidiPortError() override;

  // User-interface thread: the drain timer's handler. Runs the owner's event once the input was
  // quiet for the drain delay, else waits for the rest of it.
  void tmrTimer();
  QTimer &Timer() { return FTimer; }

private:
  friend class TMMMIDIController;
  TMMMIDIIn(TMMMIDIController &controller, uint32_t id, TMidiInputEvent onMidiInput, IClock &clock);
  bool push(uint32_t packed);
  void wake();
  void onWake();

  TMMMIDIController &FController;
  uint32_t FId;
  TMidiInputEvent FOnMidiInput;
  IClock &FClock;
  uint64_t FOpenOrder = 0;  // InputOf names the latest
  bool FAttached = false;   // fed by its device's port
  QTimer FTimer;
  int FWakeFd = -1;
  std::unique_ptr<QSocketNotifier> FWakeNotifier;
  // The ring: positions count up for ever (a 64-bit count never wraps), the entry is at
  // position mod MIDI_BUFFER_SIZE. FArrayPut is written by the driver's thread only, FArrayGet
  // by the user-interface thread only.
  std::array<uint32_t, MIDI_BUFFER_SIZE> FArrayBuffer{};
  std::atomic<uint64_t> FArrayPut{0};
  std::atomic<uint64_t> FArrayGet{0};
  std::atomic<int64_t> FLastMessageMs{0};
  std::atomic<bool> FWakePending{false};
  std::atomic<bool> FFailed{false};
  std::atomic<uint64_t> FDroppedFull{0};
  std::atomic<uint64_t> FDroppedMalformed{0};
};

class TMMMIDIOut {
public:
  uint32_t GetId() const { return FId; }
  // Sends status | data1 << 8 | data2 << 16 with as many data bytes as the status has. A status
  // below 0x80, System Exclusive (0xF0, 0xF7) or a data byte above 127 is refused (false), as is
  // a message the driver refuses.
  bool PutShort(int status, int data1, int data2);
  // Sends one System Exclusive message: 0xF0, data bytes below 0x80, 0xF7, at most 65,535
  // bytes in all; anything else is refused (false).
  bool PutLong(const uint8_t *buffer, size_t length);

private:
  friend class TMMMIDIController;
  TMMMIDIOut(uint32_t id, std::unique_ptr<IMIDIOutputPort> port) : FId(id), FPort(std::move(port)) {}
  uint32_t FId;
  std::unique_ptr<IMIDIOutputPort> FPort;
};

class TMMMIDIController {
public:
  // Reads the device lists (Refresh). Without a clock: the program's.
  explicit TMMMIDIController(std::unique_ptr<IMIDIBackend> backend, IClock *clock = nullptr);
  ~TMMMIDIController();
  TMMMIDIController(const TMMMIDIController &) = delete;
  TMMMIDIController &operator=(const TMMMIDIController &) = delete;

  const QStringList &StringListMidiIn() const { return FStringListMidiIn; }
  const QStringList &StringListMidiOut() const { return FStringListMidiOut; }
  // Reads both device lists again (inputs: at most ids 0..255).
  void Refresh();

  // Opens input `id` (a position in StringListMidiIn); null when it cannot be opened, the id is
  // beyond 255 or the device feeds MIDI_INPUTS_PER_DEVICE inputs already. Every open input of a
  // device receives each of its messages.
  std::unique_ptr<TMMMIDIIn> GetNewMidiIn(uint32_t id, TMidiInputEvent onMidiInput);
  std::unique_ptr<TMMMIDIOut> GetNewMidiOut(uint32_t id);
  // Closes and frees; nothing for an empty reference. A message arriving meanwhile is dropped.
  void FreeAndNilIn(std::unique_ptr<TMMMIDIIn> &input);
  void FreeAndNilOut(std::unique_ptr<TMMMIDIOut> &output);

  // The latest opened input of device `id` still open (null when none is open).
  TMMMIDIIn *InputOf(uint32_t id) const;

private:
  friend class TMMMIDIIn;
  class TDevice;
  // Stops feeding the input; the device's port closes with its last input.
  void detach(TMMMIDIIn &input);

  std::unique_ptr<IMIDIBackend> FBackend;
  IClock *FClock;
  QStringList FStringListMidiIn;
  QStringList FStringListMidiOut;
  std::array<std::unique_ptr<TDevice>, MAX_MIDI_IN_COUNT + 1> FDevices;
  uint64_t FOpenCount = 0;
};

// The program's manager, created at the first use with the ALSA backend; InstallMIDIController
// replaces it (tests install one over a fake backend; null goes back to the program's).
TMMMIDIController &MMMIDIController();
void InstallMIDIController(std::unique_ptr<TMMMIDIController> controller);

// The main window's two device pairs (empty while closed) and the feedback permission.
extern std::unique_ptr<TMMMIDIIn> MIDIinput1, MIDIinput2;
extern std::unique_ptr<TMMMIDIOut> MIDIOutput1, MIDIOutput2;
extern std::atomic<bool> wCanSendMIDIFeedback;

// Names of the channel-message kinds by the status byte's high nibble (8..14).
extern const std::array<const char *, 16> MidiEventNameTable;

// "144 (90)".
QString MidiDataToString(int n);
// "Note On channel 2" for 0x91; "error" for system status bytes and below 0x80.
QString MidiEventName(int status);
// Bytes 0, 1 and 2 of a packed message.
inline uint8_t MidiGetMidiMessage(uint32_t packed) { return packed & 0xFF; }
inline uint8_t MidiGetMidiData1(uint32_t packed) { return (packed >> 8) & 0xFF; }
inline uint8_t MidiGetMidiData2(uint32_t packed) { return (packed >> 16) & 0xFF; }
// Number of bytes of a short message with this status (0 for System Exclusive and data bytes).
int MidiShortMessageLength(int status);
