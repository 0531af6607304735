/*
 * Loads and stores the five MIDI feedback values as attributes of the control's own node, using
 * the same names both ways.
 */
#include "freeform/classFreeFormMIDIFeedback.h"

void TFreeFormMIDIFeedbackData::Define(TXMLNode node) {
  // Missing attributes become 0, replacing earlier values. The mask keeps the low byte: 400 is
  // read as 144.
  Data = static_cast<uint8_t>(getAttributeInteger(node, "MIDIFeedbackData", 0) & 0xFF);
  Data1 = static_cast<uint8_t>(getAttributeInteger(node, "MIDIFeedbackData1", 0) & 0xFF);
  Data2Off = static_cast<uint8_t>(getAttributeInteger(node, "MIDIFeedbackData2Off", 0) & 0xFF);
  Data2On = static_cast<uint8_t>(getAttributeInteger(node, "MIDIFeedbackData2On", 0) & 0xFF);
  // Kept at full width, unlike the bytes above.
  ColorTable = getAttributeInteger(node, "MIDIFeedbackColorTable", 0);
}

void TFreeFormMIDIFeedbackData::getXML(TXMLNode node) const {
  addAttributeInteger(node, "MIDIFeedbackData", Data);
  addAttributeInteger(node, "MIDIFeedbackData1", Data1);
  addAttributeInteger(node, "MIDIFeedbackData2Off", Data2Off);
  addAttributeInteger(node, "MIDIFeedbackData2On", Data2On);
  addAttributeInteger(node, "MIDIFeedbackColorTable", ColorTable);
}
