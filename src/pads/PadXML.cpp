/*
 * Turns XML attribute text into an integer, a boolean or a finite number. Each reader returns the
 * default for an absent attribute, else converts the text or throws through badValue with the
 * name, the text and the expected kind.
 */
#include "pads/PadXML.h"

#include "platform/Rtl.h"

#include <cmath>

namespace {
QString attrText(TXMLNode node, const char *name) { return getAttributeString(node, name, QString()); }

[[noreturn]] void badValue(const char *name, const QString &text, TValueKind kind) {
  throw EBadValueError(text, kind, QString::fromLatin1(name));
}
}  // namespace

int32_t PadIntAttr(TXMLNode node, const char *name, int32_t def) {
  // Only absence gives the default; a present but empty attribute goes on to the conversion.
  if (!hasAttribute(node, name))
    return def;
  const QString text = attrText(node, name);
  int32_t v = 0;
  if (!TryStrToInt(text, v))
    badValue(name, text, vkInteger);
  return v;
}

bool PadBoolAttr(TXMLNode node, const char *name, bool def) {
  if (!hasAttribute(node, name))
    return def;
  const QString text = TrimText(attrText(node, name));
  if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
    return true;
  if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
    return false;
  // Text that is neither word must be an integer: "2" gives true, "0" gives false.
  int32_t v = 0;
  if (!TryStrToInt(text, v))
    badValue(name, text, vkBoolean);
  return v != 0;
}

double PadFloatAttr(TXMLNode node, const char *name, double def) {
  if (!hasAttribute(node, name))
    return def;
  const QString text = attrText(node, name);
  double v = 0;
  if (!TryXmlToFloat(text, v) || !std::isfinite(v))
    badValue(name, text, vkFloat);
  return v;
}
