#pragma once
// The one property model of 3D objects: an ordered list of named, typed items. The editors'
// property grids, the 3D files' "config" elements, the per-fixture placements of a location and
// the visualiser's create records all go through it.
//
// Names compare exactly (letter case counts). Names are not forced to be unique: look-ups take
// the first item of a name.

#include "model/XMLUtil.h"
#include "platform/WinColor.h"

#include <QString>
#include <memory>
#include <vector>

class TKVis3aCreateObj;

enum T3dconfigItemKind : uint8_t { ckReal, ckColor, ckString, ckFilename };

class T3dconfigItem {
public:
  virtual ~T3dconfigItem() = default;
  virtual T3dconfigItemKind Kind() const = 0;
  // The XML "type" of the kind ("real", "color", "string", "filename").
  const char *XmlType() const;
  // The "value" text the item is written with.
  virtual QString XmlValue() const = 0;

  QString name;
  QString displayName; // carried along, set by the editors' callers only
};

class T3dconfigItemReal final : public T3dconfigItem {
public:
  T3dconfigItemKind Kind() const override { return ckReal; }
  // The single widened to double, up to 15 significant digits, "." whatever the locale.
  QString XmlValue() const override;
  float value = 0;
};

class T3dconfigItemColor final : public T3dconfigItem {
public:
  T3dconfigItemKind Kind() const override { return ckColor; }
  QString XmlValue() const override { return QString::number(value); }
  TColor value = 0;
};

class T3dconfigItemString final : public T3dconfigItem {
public:
  T3dconfigItemKind Kind() const override { return ckString; }
  QString XmlValue() const override { return value; }
  QString value;
};

// A library object's file name, without folder and extension.
class T3dconfigItemFilename final : public T3dconfigItem {
public:
  T3dconfigItemKind Kind() const override { return ckFilename; }
  QString XmlValue() const override { return value; }
  QString value;
};

class T3dconfig {
public:
  // Each appends a new item, whatever the list holds already.
  T3dconfigItemReal &AddReal(const QString &name, float value);
  T3dconfigItemColor &AddColor(const QString &name, TColor value);
  T3dconfigItemString &AddString(const QString &name, const QString &value);
  T3dconfigItemFilename &AddFilename(const QString &name, const QString &value);
  // The first item of the name gets the value (it must be a real item); a real item is appended
  // when no item has the name.
  void SetReal(const QString &name, float value);
  // The first item of the name: true and its value; false and value untouched when absent.
  bool GetReal(const QString &name, float &value) const;
  void Clear() { Items.clear(); }
  int Count() const { return static_cast<int>(Items.size()); }
  T3dconfigItem &Item(int index) const { return *Items[static_cast<size_t>(index)]; }
  // The first item of that name, nullptr when none.
  T3dconfigItem *Find(const QString &name) const;

  // Appends "config" to node with one "item" (type, name, value) per item in list order.
  void getXML(TXMLNode node) const;
  // Copies the real scale and position items (x 10000) and the angles (x 10; roll to AngleX,
  // pitch to AngleY, turn to AngleZ), each truncated toward zero, into the record. Other items
  // are skipped; a name given twice is applied twice, the last one winning.
  void CompleteBasic3DInfo(TKVis3aCreateObj &record) const;

  std::vector<std::unique_ptr<T3dconfigItem>> Items;
};

// What a reader of a "config" element does with each item; the types other than the four are
// skipped. A real that is not a number reads 0, a colour that is not an integer 0.
class T3dconfigItemVisitor {
public:
  virtual ~T3dconfigItemVisitor() = default;
  virtual void Real(const QString & /*name*/, float /*value*/) {}
  virtual void Color(const QString & /*name*/, TColor /*value*/) {}
  virtual void String(const QString & /*name*/, const QString & /*value*/) {}
  virtual void Filename(const QString & /*name*/, const QString & /*value*/) {}
};
// Visits the "item" children of a "config" element in document order.
void Read3dconfigItems(TXMLNode config, T3dconfigItemVisitor &visitor);
// Appends every item of a "config" element to the list, as read.
void Read3dconfig(TXMLNode config, T3dconfig &into);
