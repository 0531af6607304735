/*
 * Keeps an LED effect's settings as named text values and converts them on the way in and out.
 * SetValue looks a parameter up by name, converts the incoming variant to the text form of its
 * value type and stores that; the getters parse the stored text again at each call, with fallbacks
 * for a missing parameter or unreadable text. The free functions at the end write and split the
 * prefixed name=value items in which such settings travel as one comma text.
 */
#include "ledfx/engine/SuperFastEffectParameter.h"

#include "platform/CodePage.h"
#include "platform/CommaText.h"
#include "platform/Rtl.h"
#include "platform/WinColor.h"

#include <algorithm>

Q_LOGGING_CATEGORY(lcLedEffects, "veltrano.ledfx.effects")

int32_t safeInt(const QString &value, const QString &def) {
  // Two attempts: the value, then the default's text. If neither parses, the result is 0, so
  // callers never have to handle a failure.
  int32_t v = 0;
  if (TryStrToInt(value, v))
    return v;
  if (TryStrToInt(def, v))
    return v;
  return 0;
}

QString RemoveReservedChars(const QString &s) {
  // One character replaces one, so the length stays. An equals sign left in a name would shift the
  // split in ForEachSuperFastParameterItem, which cuts at the first one.
  QString r = s;
  r.replace(u'<', u'[').replace(u'>', u']').replace(u'"', u'\'').replace(u'=', u'-');
  return r;
}

TColor32 ColorFromRGBText(const QString &text) {
  const QStringList items = CommaTextToList(text);
  if (items.size() != 3)
    return clBlack32;
  // Keeps the low eight bits rather than clamping: 256 gives 0 and -1 gives 255. An unreadable
  // component counts as 0.
  const auto byte = [&](int i) { return uint8_t(safeInt(items[i], QStringLiteral("0")) & 0xFF); };
  return Color32(byte(0), byte(1), byte(2));
}

TColor32 TSuperFastEffectParameter::GetColorValue() const { return ColorFromRGBText(Value); }

int32_t TSuperFastEffectParameter::GetRangeMin() const {
  // The first item is the minimum and the last the maximum, so a range of one item, such as "5",
  // gives 5 for both. An empty range falls back to 0 here and to 100 in GetRangeMax.
  const QStringList items = CommaTextToList(ValueRange);
  return safeInt(items.isEmpty() ? QString() : items.first(), QStringLiteral("0"));
}

int32_t TSuperFastEffectParameter::GetRangeMax() const {
  const QStringList items = CommaTextToList(ValueRange);
  return safeInt(items.isEmpty() ? QString() : items.last(), QStringLiteral("100"));
}

TScreenArea TSuperFastEffectParameter::GetScreenArea() const {
  const QStringList items = CommaTextToList(Value);
  // Anything but four items gives a default area; with four, an unreadable item falls back on its
  // own, to 0 for the first two and 20 for the last two.
  if (items.size() != 4)
    return {};
  return {safeInt(items[0], QStringLiteral("0")), safeInt(items[1], QStringLiteral("0")),
          safeInt(items[2], QStringLiteral("20")), safeInt(items[3], QStringLiteral("20"))};
}

TSuperFastEffectParameter *TSuperFastEffectParameters::AddParameter(const QString &name,
                                                                    TSuperFastEffectValueType valueType,
                                                                    const QString &valueRange, bool visibleOnEditor) {
  return AddParameterObject(std::make_unique<TSuperFastEffectParameter>(name, valueType, valueRange, visibleOnEditor));
}

TSuperFastEffectParameter *
TSuperFastEffectParameters::AddParameterObject(std::unique_ptr<TSuperFastEffectParameter> parameter) {
  // Refers into the new object, which stays where it is when its unique_ptr is moved into the
  // list.
  const QString &name = parameter->Name;
  // Names stay unique: a new parameter replaces its namesake and goes to the end of the list.
  // Pointers to the replaced one, from GetParameter or an earlier add, dangle afterwards.
  std::erase_if(FItems, [&](const auto &p) { return p->Name == name; });
  FItems.push_back(std::move(parameter));
  return FItems.back().get();
}

// The match is exact, including letter case. The list keeps ownership of the result.
TSuperFastEffectParameter *TSuperFastEffectParameters::GetParameter(const QString &name) const {
  for (const auto &p : FItems)
    if (p->Name == name)
      return p.get();
  return nullptr;
}

bool TSuperFastEffectParameters::GetBooleanValue(const QString &name) const {
  const auto *p = GetParameter(name);
  return p && p->GetBooleanValue();
}

int32_t TSuperFastEffectParameters::GetIntegerValue(const QString &name) const {
  const auto *p = GetParameter(name);
  return p ? p->GetIntegerValue() : 0;
}

TColor32 TSuperFastEffectParameters::GetColorValue(const QString &name) const {
  const auto *p = GetParameter(name);
  return p ? p->GetColorValue() : clBlack32;
}

TScreenArea TSuperFastEffectParameters::GetScreenArea(const QString &name) const {
  const auto *p = GetParameter(name);
  return p ? p->GetScreenArea() : TScreenArea{};
}

QString TSuperFastEffectParameters::GetFreeTextValue(const QString &name) const {
  const auto *p = GetParameter(name);
  return p ? p->Value : QString();
}

QString TSuperFastEffectParameters::GetComplexColorValue(const QString &name) const { return GetFreeTextValue(name); }
QString TSuperFastEffectParameters::GetGifFilename(const QString &name) const { return GetFreeTextValue(name); }

QString SuperFastValueText(const TSuperFastValue &value) {
  return std::visit(
      [](const auto &v) -> QString {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, bool>)
          return v ? QStringLiteral("True") : QStringLiteral("False");
        else if constexpr (std::is_same_v<V, int64_t>)
          return QString::number(v);
        else if constexpr (std::is_same_v<V, QString>)
          return v;
        else
          return FromCodePage1252(v.Text);
      },
      value.Get());
}

namespace {

// A value as a 64-bit integer: true is -1, as the stored formats' booleans convert.
bool toInteger(const TSuperFastValue &value, int64_t &out) {
  if (const bool *b = std::get_if<bool>(&value.Get())) {
    out = *b ? -1 : 0;
    return true;
  }
  if (const int64_t *i = std::get_if<int64_t>(&value.Get())) {
    out = *i;
    return true;
  }
  // Text must parse as a whole number here, whereas toBoolean also accepts fractions.
  return TryStrToInt64(SuperFastValueText(value), out);
}

bool toBoolean(const TSuperFastValue &value, bool &out) {
  if (const bool *b = std::get_if<bool>(&value.Get())) {
    out = *b;
    return true;
  }
  if (const int64_t *i = std::get_if<int64_t>(&value.Get())) {
    out = *i != 0;
    return true;
  }
  const QString text = SuperFastValueText(value).trimmed();
  if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
    out = true;
    return true;
  }
  if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
    out = false;
    return true;
  }
  // Any other number counts as true unless it is zero, so "0.5" is true and "0" is false; text
  // that is no number fails.
  double d = 0;
  if (!TryXmlToFloat(text, d))
    return false;
  out = d != 0;
  return true;
}

} // namespace

// Returns false only when the value can't be converted, and the old value then stays.
bool TSuperFastEffectParameters::SetValue(const QString &name, const TSuperFastValue &value) {
  TSuperFastEffectParameter *p = GetParameter(name);
  // An unknown name counts as success, so settings for parameters this effect lacks are passed
  // over.
  if (!p)
    return true;
  const auto *ansi = std::get_if<TAnsiText>(&value.Get());
  // An empty ANSI text keeps the current value, except in free text, where it clears it. An empty
  // QString gets no such treatment and goes on to the conversion.
  if (ansi && p->ValueType != evtFreeText && ansi->Text.isEmpty())
    return true;
  switch (p->ValueType) {
  case evtBoolean: {
    bool b = false;
    if (!toBoolean(value, b))
      return false;
    p->Value = b ? QStringLiteral("true") : QStringLiteral("false");
    return true;
  }
  case evtInteger:
  case evtHiddenInteger: {
    int64_t v = 0;
    if (!toInteger(value, v))
      return false;
    if (!p->ValueRange.isEmpty()) {
      // Maximum first, so that a range whose ends are the wrong way round gives its minimum.
      v = std::min<int64_t>(v, p->GetRangeMax());
      v = std::max<int64_t>(v, p->GetRangeMin());
    }
    p->Value = QString::number(v);
    return true;
  }
  // Stored without clamping, even if the parameter has a range.
  case evtListOption: {
    int64_t v = 0;
    if (!toInteger(value, v))
      return false;
    p->Value = QString::number(v);
    return true;
  }
  case evtColor: {
    // A QString is taken as finished "r,g,b" text, unchecked; ColorFromRGBText gives black later
    // if it doesn't have three items. Other kinds must convert to a colour number with red in the
    // lowest byte: 255 becomes "255,0,0".
    if (const QString *text = std::get_if<QString>(&value.Get())) {
      p->Value = *text;
      return true;
    }
    int64_t v = 0;
    if (!toInteger(value, v))
      return false;
    const TColor c = static_cast<TColor>(v);
    p->Value = QStringLiteral("%1,%2,%3").arg(GetRValue(c)).arg(GetGValue(c)).arg(GetBValue(c));
    return true;
  }
  default:
    p->Value = SuperFastValueText(value);
    return true;
  }
}

void TSuperFastEffectParameters::Clear() {
  // Destroys the parameters from the last added to the first; pointers handed out earlier are
  // invalid afterwards.
  while (!FItems.empty())
    FItems.pop_back();
}

QString SuperFastParameterItem(const QString &prefix, const QString &name, const QString &value) {
  // The quotes go round the whole item, prefix and name included, not just the value.
  return QuotedStr(prefix + name + u'=' + value);
}

void ForEachSuperFastParameterItem(const QString &prefix, const QString &text,
                                   const std::function<void(const QString &name, const QString &value)> &apply) {
  const QStringList items = CommaTextToList(text);
  for (const QString &item : items) {
    // Only the first equals sign splits, so a value may contain more of them. With prefix "A.",
    // the item "A.Speed=5" calls apply with "Speed" and "5".
    const qsizetype eq = item.indexOf(u'=');
    // An item without an equals sign has an empty key, so it reaches apply, with an empty name,
    // only when the prefix is empty too.
    const QString key = eq < 0 ? QString() : item.left(eq);
    const QString value = eq < 0 ? item : item.mid(eq + 1);
    if (key.startsWith(prefix))
      apply(key.mid(prefix.size()), value);
  }
}
