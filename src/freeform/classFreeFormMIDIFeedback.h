#pragma once
// The MIDI feedback settings of a panel button or fader: the panel's feedback sender and the
// feedback learn dialog read and set them through IFreeFormMIDIFeedback (status byte: feedback
// is sent only when bit 7 is set; colour table 0 = the two second-byte values, 1 = the
// controller's colour table, 2 and more = the colour as separate components). Nothing is
// validated and nothing is sent by the control itself.

#include "bindings/FreeFormMIDIFeedback.h"
#include "model/XMLUtil.h"

#include <cstdint>

// The five values as buttons and faders hold and store them.
struct TFreeFormMIDIFeedbackData {
  uint8_t Data = 0;
  uint8_t Data1 = 0;
  uint8_t Data2Off = 0;
  uint8_t Data2On = 0;
  int32_t ColorTable = 0;

  // Optional attributes; the four bytes keep the low 8 bits of what the file holds.
  void Define(TXMLNode node);
  void getXML(TXMLNode node) const;
};

// Implements the interface over one TFreeFormMIDIFeedbackData member.
template <class Base>
class TFreeFormMIDIFeedbackHolder : public Base {
public:
  using Base::Base;
  void SetMIDIFeedbackData(uint8_t v) override { FMIDIFeedback.Data = v; }
  uint8_t GetMIDIFeedbackData() const override { return FMIDIFeedback.Data; }
  void SetMIDIFeedbackData1(uint8_t v) override { FMIDIFeedback.Data1 = v; }
  uint8_t GetMIDIFeedbackData1() const override { return FMIDIFeedback.Data1; }
  void SetMIDIFeedbackData2Off(uint8_t v) override { FMIDIFeedback.Data2Off = v; }
  uint8_t GetMIDIFeedbackData2Off() const override { return FMIDIFeedback.Data2Off; }
  void SetMIDIFeedbackData2On(uint8_t v) override { FMIDIFeedback.Data2On = v; }
  uint8_t GetMIDIFeedbackData2On() const override { return FMIDIFeedback.Data2On; }
  void SetMIDIFeedbackColorTable(int32_t v) override { FMIDIFeedback.ColorTable = v; }
  int32_t GetMIDIFeedbackColorTable() const override { return FMIDIFeedback.ColorTable; }

protected:
  TFreeFormMIDIFeedbackData FMIDIFeedback;
};
