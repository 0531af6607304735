#pragma once
// The named, typed parameters of an LED effect and the effect parameter text that presets,
// mixers and scenes store. A parameter keeps its value as text in its kind's form; the list
// converts incoming values to that text and offers typed getters by name.
//
// Parameter text: items "<prefix><name>=<value>" joined by ",", each in double quotes with inner
// double quotes doubled, so that any value (quotes, commas, blanks) reads back unchanged; it is
// read through the one comma-text parser.
//
// Threads: values are replaced whole on the user-interface thread (inside an engine pause when a
// text replaces them); the tick reads the fields the effect copied from them, not the texts.

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

#include "ledfx/engine/SuperFastImage.h"

Q_DECLARE_LOGGING_CATEGORY(lcLedEffects)

enum TSuperFastEffectValueType : uint8_t {
  evtBoolean,       // "true" / "false"
  evtInteger,       // decimal; range "min,max"
  evtListOption,    // index of the chosen option; range: the options as comma text
  evtFreeText,      // any text; the range's last item is the maximum length
  evtColor,         // "r,g,b"
  evtComplexColor,  // complex colour text
  evtFontName,
  evtScreenArea,    // "left,top,right,bottom"
  evtFileName,
  evtGifFile,
  evtPattern,
  evtHiddenInteger, // as evtInteger, not shown
};

// Text in the system's 8-bit code page, one of the four forms a value can come in.
struct TAnsiText {
  QByteArray Text;
};

// A value given to a parameter: a boolean, a 64-bit integer, Unicode text or 8-bit text.
class TSuperFastValue {
public:
  TSuperFastValue(bool v) : FValue(v) {}
  TSuperFastValue(int32_t v) : FValue(int64_t(v)) {}
  TSuperFastValue(int64_t v) : FValue(v) {}
  TSuperFastValue(const QString &v) : FValue(v) {}
  TSuperFastValue(const TAnsiText &v) : FValue(v) {}
  TSuperFastValue(const char *) = delete; // say which text: QString or TAnsiText
  const auto &Get() const { return FValue; }

private:
  std::variant<bool, int64_t, QString, TAnsiText> FValue;
};

// A value as text: booleans "True"/"False", integers in decimal, 8-bit text decoded.
QString SuperFastValueText(const TSuperFastValue &value);

// The integer that value denotes; else the one default denotes; else 0.
int32_t safeInt(const QString &value, const QString &def);
// "<" -> "[", ">" -> "]", double quote -> apostrophe, "=" -> "-".
QString RemoveReservedChars(const QString &s);

struct TScreenArea {
  int32_t Left = 0, Top = 0, Right = 20, Bottom = 20;
  bool operator==(const TScreenArea &) const = default;
};

class TSuperFastEffectParameter {
public:
  TSuperFastEffectParameter(const QString &name, TSuperFastEffectValueType valueType, const QString &valueRange,
                            bool visibleOnEditor)
      : Name(name), ValueType(valueType), ValueRange(valueRange), VisibleOnEditor(visibleOnEditor) {}

  QString Name;
  TSuperFastEffectValueType ValueType;
  QString ValueRange;
  QString Value;
  bool VisibleOnEditor;

  bool GetBooleanValue() const { return Value == QLatin1String("true"); }
  int32_t GetIntegerValue() const { return safeInt(Value, QStringLiteral("0")); }
  QString GetFreeTextValue() const { return RemoveReservedChars(Value); }
  QString GetComplexColorValue() const { return RemoveReservedChars(Value); }
  QString GetGifFileName() const { return RemoveReservedChars(Value); }
  TColor32 GetColorValue() const;
  int32_t GetRangeMin() const;
  int32_t GetRangeMax() const;
  TScreenArea GetScreenArea() const;
};

// "r,g,b" to an opaque colour (each reduced to its low 8 bits); opaque black unless three items.
TColor32 ColorFromRGBText(const QString &text);

class TSuperFastEffectParameters {
public:
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  TSuperFastEffectParameter *Items(int32_t index) const { return FItems[static_cast<size_t>(index)].get(); }

  TSuperFastEffectParameter *AddParameter(const QString &name, TSuperFastEffectValueType valueType,
                                          const QString &valueRange, bool visibleOnEditor);
  // A parameter of the same name is destroyed; the new one goes to the end.
  TSuperFastEffectParameter *AddParameterObject(std::unique_ptr<TSuperFastEffectParameter> parameter);
  TSuperFastEffectParameter *GetParameter(const QString &name) const;

  bool GetBooleanValue(const QString &name) const;
  int32_t GetIntegerValue(const QString &name) const;
  TColor32 GetColorValue(const QString &name) const;
  TScreenArea GetScreenArea(const QString &name) const;
  QString GetFreeTextValue(const QString &name) const;
  QString GetComplexColorValue(const QString &name) const;
  QString GetGifFilename(const QString &name) const;

  // Stores a value by the parameter's kind (integers clamped by a non-empty range). False when
  // the value cannot be converted to the kind: the stored text then stays as it was. An absent
  // name changes nothing and is no failure.
  bool SetValue(const QString &name, const TSuperFastValue &value);
  void Clear();

private:
  std::vector<std::unique_ptr<TSuperFastEffectParameter>> FItems;
};

// One item of the parameter text: the quoted "<prefix><name>=<value>".
QString SuperFastParameterItem(const QString &prefix, const QString &name, const QString &value);
// Calls apply(name, value) for every item of text whose key begins with prefix (the name is the
// key without it). An item without "=" has an empty key.
void ForEachSuperFastParameterItem(const QString &prefix, const QString &text,
                                   const std::function<void(const QString &name, const QString &value)> &apply);
