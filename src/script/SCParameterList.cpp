/*
 * Keeps two stores that scripts use: a table of shared byte variables, and the parameter items of
 * one script with their text form. Saving joins an item's numbers with plus signs and the items
 * with commas; loading splits at the commas first and hands each field to its item, which splits
 * or limits it by kind. Setting a value by id bypasses those limits and stores the number as
 * given.
 */
#include "script/SCParameterList.h"

#include "platform/CommaText.h"
#include "platform/Rtl.h"

#include <algorithm>

std::array<std::atomic<uint8_t>, SC_GLOBAL_VAR_COUNT + 1> scriptGlobalsVarsArray1{};

uint8_t GetScriptGlobalVar(int32_t id) {
  if (id < 1 || id > SC_GLOBAL_VAR_COUNT)
    return 0;
  return scriptGlobalsVarsArray1[static_cast<size_t>(id)].load(std::memory_order_relaxed);
}

void SetScriptGlobalVar(int32_t id, int32_t value) {
  if (id < 1 || id > SC_GLOBAL_VAR_COUNT)
    return;
  scriptGlobalsVarsArray1[static_cast<size_t>(id)].store(static_cast<uint8_t>(value), std::memory_order_relaxed);
}

void ResetScriptGlobalsVars() {
  for (auto &v : scriptGlobalsVarsArray1)
    v.store(0, std::memory_order_relaxed);
}

// ---- items

void TSCParameterListItem::SetValueAsString(const QString &field) {
  switch (ItemType) {
  case scplitText:
    return;
  case scplitFixturebox:
  case scplitGroupbox: {
    // "3+1+3": every part a number (0 when it is none), in order, duplicates kept.
    QString text = TrimText(field);
    // Plus signs become commas so that the comma splitter can do the work: "3+1+3" turns into
    // "3,1,3" and ends as the values 3, 1, 3.
    text.replace(u'+', u',');
    Value.clear();
    if (text.isEmpty())
      return;
    const QStringList parts = CommaTextToList(text);
    Value.reserve(static_cast<size_t>(parts.size()));
    for (const QString &p : parts)
      Value.push_back(StrToIntDef(p, 0));
    return;
  }
  default:
    break;
  }
  // A field that is no number gives DefaultValue, which then passes through the same limits as a
  // number that was read.
  int32_t v = StrToIntDef(field, DefaultValue);
  switch (ItemType) {
  case scplitCheckbox:
    // Any number other than 0 counts as ticked: 7 and -1 both become 1.
    if (v > 1 || v < 0)
      v = 1;
    break;
  case scplitValue:
    if (v < Min)
      v = Min;
    // Max is tested last, so it wins if Min is the larger of the two.
    if (v > Max)
      v = Max;
    break;
  case scplitColorBox:
    v = std::clamp(v, 0, SC_COLOR_CODE_MAX);
    break;
  default:  // combo box, position box, LED preset box: indexes from 0
    if (v < 0)
      v = 0;
    break;
  }
  Value.assign(1, v);
}

QString TSCParameterListItem::GetValueAsString() const {
  QString s;
  for (size_t i = 0; i < Value.size(); ++i) {
    if (i)
      s += u'+';
    s += QString::number(Value[i]);
  }
  return s;
}

bool TSCParameterListItem::IteratorRead(int32_t &value) {
  if (iterator < 0 || static_cast<size_t>(iterator) >= Value.size())
    return false;
  value = Value[static_cast<size_t>(iterator)];
  ++iterator;
  return true;
}

// ---- list

TSCParameterListItem &TSCParameterList::AddParameter(int32_t id, TSCParameterListItemType itemType,
                                                     const QString &text, const QString &items,
                                                     int32_t defaultValue, int32_t min, int32_t max) {
  // Each item has its own heap allocation, so the returned reference stays valid while later calls
  // grow FItems, until Clear. Value starts empty; the default is only recorded here.
  auto item = std::make_unique<TSCParameterListItem>();
  item->Id = id;
  item->ItemType = itemType;
  item->Text = text;
  item->Items = items;
  item->DefaultValue = defaultValue;
  item->Min = min;
  item->Max = max;
  FItems.push_back(std::move(item));
  return *FItems.back();
}

TSCParameterListItem *TSCParameterList::GetById(int32_t id) const {
  for (const auto &item : FItems)
    if (item->Id == id)
      return item.get();
  return nullptr;
}

void TSCParameterList::SetValueById(int32_t id, int32_t value) {
  if (TSCParameterListItem *item = GetById(id))
    item->Value.assign(1, value);
}

int32_t TSCParameterList::GetValueById(int32_t id) const {
  const TSCParameterListItem *item = GetById(id);
  return item && !item->Value.empty() ? item->Value.front() : 0;
}

QString TSCParameterList::GetParameterValuesAsString() const {
  QString s;
  for (size_t i = 0; i < FItems.size(); ++i) {
    if (i)
      s += u',';
    // An item without a value still keeps its place between the commas: 5, nothing, then 1 and 2
    // give "5,,1+2".
    s += FItems[i]->GetValueAsString();
  }
  return s;
}

void TSCParameterList::SetParameterValuesAsString(const QString &text) {
  const QStringList fields = CommaTextToList(text);
  const size_t n = std::min(FItems.size(), static_cast<size_t>(fields.size()));
  for (size_t i = 0; i < n; ++i)
    FItems[i]->SetValueAsString(fields[static_cast<qsizetype>(i)]);
}
