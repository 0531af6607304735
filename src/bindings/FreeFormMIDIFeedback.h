#pragma once
// What the feedback windows need of the free-form panels: each panel control with feedback
// (buttons and faders) carries its own feedback message, edited through IFreeFormMIDIFeedback;
// the panel manager lists and clears the feedback of the panels bound to a MIDI device.

#include <QStringList>
#include <cstdint>

class IFreeFormMIDIFeedback {
public:
  virtual ~IFreeFormMIDIFeedback() = default;
  virtual void SetMIDIFeedbackData(uint8_t value) = 0;  // status byte
  virtual uint8_t GetMIDIFeedbackData() const = 0;
  virtual void SetMIDIFeedbackData1(uint8_t value) = 0;
  virtual uint8_t GetMIDIFeedbackData1() const = 0;
  virtual void SetMIDIFeedbackData2Off(uint8_t value) = 0;
  virtual uint8_t GetMIDIFeedbackData2Off() const = 0;
  virtual void SetMIDIFeedbackData2On(uint8_t value) = 0;
  virtual uint8_t GetMIDIFeedbackData2On() const = 0;
  // The colour mode, as a feedback entry's ColorTable (0..7).
  virtual void SetMIDIFeedbackColorTable(int32_t value) = 0;
  virtual int32_t GetMIDIFeedbackColorTable() const = 0;
};

class IFreeFormMIDIFeedbackManager {
public:
  virtual ~IFreeFormMIDIFeedbackManager() = default;
  // Appends one line per control with feedback of every panel bound to MIDI device `midiId`
  // (1, 2): "*" + caption, then status, data 1, data 2 off and data 2 on as "144 (90)", the five
  // fields separated by "|".
  virtual void FillMidiFeedbackList(int32_t midiId, QStringList &lines) = 0;
  // Clears the feedback of every control of the panels bound to `midiId`.
  virtual void RemoveAllFeedbackMidi(int32_t midiId) = 0;
};

// Until the panels exist: no panel has feedback.
class TNoFreeFormMIDIFeedback final : public IFreeFormMIDIFeedbackManager {
public:
  void FillMidiFeedbackList(int32_t, QStringList &) override {}
  void RemoveAllFeedbackMidi(int32_t) override {}
};
