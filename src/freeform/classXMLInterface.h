#pragma once
// How a free-form panel control stores itself: the panel's reader and writer go through this
// interface and never read a control's attributes themselves. It does not own the control (the
// panel's client area does), so taking or dropping it frees nothing.
//
// Required attributes go through the readers below: a missing one, or a number that does not
// convert, raises EConvertError naming the element and the attribute, which aborts the control's
// Define and reaches the panel reader. Optional attributes use the XML helpers with defaults.

#include "model/XMLUtil.h"

#include <QString>
#include <cstdint>

class IXMLInterface {
public:
  virtual ~IXMLInterface() = default;
  // Reads the control's persisted state from its "control" element.
  virtual void Define(TXMLNode node) = 0;
  // Writes the control's state as attributes of node, which the caller has created.
  virtual void getXML(TXMLNode node) = 0;
};

QString FreeFormRequiredString(TXMLNode node, const char *name);
int32_t FreeFormRequiredInt(TXMLNode node, const char *name);
// The component tag is a 64-bit number in the file.
int64_t FreeFormRequiredInt64(TXMLNode node, const char *name);
// A 64-bit attribute written in decimal.
void FreeFormAddInt64(TXMLNode node, const char *name, int64_t value);

// A control's design rectangle ("left", "top", "width", "height"), kept apart from its actual
// bounds. All four are required; a negative left or top reads as 0, sizes are kept as read.
struct TFreeFormDesignRect {
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;
  void Define(TXMLNode node);
  void getXML(TXMLNode node) const;
};
