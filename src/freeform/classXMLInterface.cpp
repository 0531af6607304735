/*
 * Reads and writes the attributes a panel control must have: the readers throw when one is absent
 * or does not convert, so that no control is built on a silent default, and the design rectangle
 * is read through them.
 */
#include "freeform/classXMLInterface.h"

#include "platform/Rtl.h"

#include <algorithm>
#include <string>

namespace {
[[noreturn]] void missingAttribute(TXMLNode node, const char *name) {
  throw EMissingAttributeError(NodeName(node), QLatin1String(name));
}
}  // namespace

QString FreeFormRequiredString(TXMLNode node, const char *name) {
  if (!hasAttribute(node, name))
    missingAttribute(node, name);
  return getAttributeString(node, name, QString());
}

int32_t FreeFormRequiredInt(TXMLNode node, const char *name) {
  if (!hasAttribute(node, name))
    missingAttribute(node, name);
  int32_t value = 0;
  if (!TryAttributeInteger(node.attribute(name), value))
    ThrowBadAttributeValue(node.attribute(name), vkInteger);
  return value;
}

int64_t FreeFormRequiredInt64(TXMLNode node, const char *name) {
  if (!hasAttribute(node, name))
    missingAttribute(node, name);
  int64_t value = 0;
  // Converted from the text, because the integer reader used above fills 32 bits and a tag may
  // need 64.
  if (!TryStrToInt64(getAttributeString(node, name, QString()), value))
    ThrowBadAttributeValue(node.attribute(name), vkInteger);
  return value;
}

void FreeFormAddInt64(TXMLNode node, const char *name, int64_t value) {
  node.append_attribute(name).set_value(std::to_string(value).c_str());
}

void TFreeFormDesignRect::Define(TXMLNode node) {
  // A left of -20 becomes 0, while a width of -20 stays -20 and is written back so; the panel
  // clamps it when it places the control.
  Left = std::max(0, FreeFormRequiredInt(node, "left"));
  Top = std::max(0, FreeFormRequiredInt(node, "top"));
  Width = FreeFormRequiredInt(node, "width");
  Height = FreeFormRequiredInt(node, "height");
}

void TFreeFormDesignRect::getXML(TXMLNode node) const {
  addAttributeInteger(node, "left", Left);
  addAttributeInteger(node, "top", Top);
  addAttributeInteger(node, "width", Width);
  addAttributeInteger(node, "height", Height);
}
