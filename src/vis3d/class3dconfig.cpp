/*
 * Builds, searches and converts the ordered item list. The Add methods append through one
 * template, and the look-ups by name scan from the front. Items leave the list as XML text in
 * getXML or as scaled integers in CompleteBasic3DInfo, and come back through Read3dconfigItems,
 * which turns each element into one typed visitor call. The type words written by XmlType and
 * those compared on reading must stay the same, or saved items are skipped when read.
 */
#include "vis3d/class3dconfig.h"

#include "model/DMXPublic.h"
#include "platform/Rtl.h"
#include "platform/RtlChecked.h"
#include "model/korvaneVisualizerTypes.h"

#include <cstring>

const char *T3dconfigItem::XmlType() const {
  switch (Kind()) {
  case ckReal: return "real";
  case ckColor: return "color";
  case ckString: return "string";
  case ckFilename: return "filename";
  }
  return "";
}

QString T3dconfigItemReal::XmlValue() const { return floatToXml(static_cast<double>(value)); }

namespace {
template <typename T, typename V> T &append(T3dconfig &c, const QString &name, const V &value) {
  auto item = std::make_unique<T>();
  item->name = name;
  item->value = value;
  // Taken before the move, which leaves item null. The object itself stays on the heap, so the
  // reference survives later growth of Items and ends only when the item is removed.
  T &ref = *item;
  c.Items.push_back(std::move(item));
  return ref;
}
} // namespace

T3dconfigItemReal &T3dconfig::AddReal(const QString &name, float value) {
  return append<T3dconfigItemReal>(*this, name, value);
}
T3dconfigItemColor &T3dconfig::AddColor(const QString &name, TColor value) {
  return append<T3dconfigItemColor>(*this, name, value);
}
T3dconfigItemString &T3dconfig::AddString(const QString &name, const QString &value) {
  return append<T3dconfigItemString>(*this, name, value);
}
T3dconfigItemFilename &T3dconfig::AddFilename(const QString &name, const QString &value) {
  return append<T3dconfigItemFilename>(*this, name, value);
}

T3dconfigItem *T3dconfig::Find(const QString &name) const {
  for (const auto &item : Items)
    if (item->name == name)
      return item.get();
  return nullptr;
}

void T3dconfig::SetReal(const QString &name, float value) {
  // An item of this name but another kind is left as it is: the cast below yields null and nothing
  // is appended.
  T3dconfigItem *item = Find(name);
  if (!item)
    AddReal(name, value);
  else if (auto *real = dynamic_cast<T3dconfigItemReal *>(item))
    real->value = value;
}

bool T3dconfig::GetReal(const QString &name, float &value) const {
  // Casting the null of an absent name gives null too, so one test covers both cases. Only the
  // first item of the name counts: a string item ahead of a real one hides it.
  auto *real = dynamic_cast<T3dconfigItemReal *>(Find(name));
  if (!real)
    return false;
  value = real->value;
  return true;
}

// displayName is not written, so it does not survive saving and reading.
void T3dconfig::getXML(TXMLNode node) const {
  TXMLNode config = AddChild(node, "config");
  for (const auto &item : Items) {
    TXMLNode e = AddChild(config, "item");
    addAttributeString(e, "type", QString::fromLatin1(item->XmlType()));
    addAttributeString(e, "name", item->name);
    addAttributeString(e, "value", item->XmlValue());
  }
}

void T3dconfig::CompleteBasic3DInfo(TKVis3aCreateObj &record) const {
  for (const auto &item : Items) {
    if (item->Kind() != ckReal)
      continue;
    // The kind check above is what makes this static cast valid. Truncation shows the single's
    // rounding: 0.7 is held as about 0.69999999, so a length becomes 6999, not 7000.
    const double v = static_cast<const T3dconfigItemReal &>(*item).value;
    const auto length = [v] { return TruncTo<int32_t>(v * 10000); };
    const auto angle = [v] { return TruncTo<int16_t>(v * 10); };
    const QString &n = item->name;
    if (n == u"scale.x")
      record.SetScaleX(length());
    else if (n == u"scale.y")
      record.SetScaleY(length());
    else if (n == u"scale.z")
      record.SetScaleZ(length());
    else if (n == u"pos.x")
      record.SetPosX(length());
    else if (n == u"pos.y")
      record.SetPosY(length());
    else if (n == u"pos.z")
      record.SetPosZ(length());
    else if (n == u"rollangle")
      record.SetAngleX(angle());
    else if (n == u"pitchangle")
      record.SetAngleY(angle());
    else if (n == u"turnangle")
      record.SetAngleZ(angle());
  }
}

void Read3dconfigItems(TXMLNode config, T3dconfigItemVisitor &visitor) {
  for (TXMLNode item = config.child("item"); item; item = item.next_sibling("item")) {
    // A missing attribute gives an empty string, not null, so the comparisons below can run and
    // the item is skipped.
    const char *type = item.attribute("type").value();
    const QString name = getAttributeString(item, "name", QString());
    if (std::strcmp(type, "real") == 0)
      visitor.Real(name, static_cast<float>(XmlToFloat(getAttributeString(item, "value", QString()))));
    else if (std::strcmp(type, "color") == 0)
      visitor.Color(name, getAttributeInteger(item, "value", 0));
    else if (std::strcmp(type, "string") == 0)
      visitor.String(name, getAttributeString(item, "value", QString()));
    else if (std::strcmp(type, "filename") == 0)
      visitor.Filename(name, getAttributeString(item, "value", QString()));
  }
}

// The list is not cleared first: items it already holds stay in front and win look-ups by name.
void Read3dconfig(TXMLNode config, T3dconfig &into) {
  struct TAppend final : T3dconfigItemVisitor {
    explicit TAppend(T3dconfig &c) : c(c) {}
    void Real(const QString &n, float v) override { c.AddReal(n, v); }
    void Color(const QString &n, TColor v) override { c.AddColor(n, v); }
    void String(const QString &n, const QString &v) override { c.AddString(n, v); }
    void Filename(const QString &n, const QString &v) override { c.AddFilename(n, v); }
    T3dconfig &c;
  } append(into);
  Read3dconfigItems(config, append);
}
