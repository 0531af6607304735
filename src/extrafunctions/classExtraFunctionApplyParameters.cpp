/*
 * Turns the items' settings into absolute output channels with levels and writes these into the
 * owning function's buffer once per cycle. Settings live in the items, with one entry per fixture
 * in FValues. RefreshChannelAndValuesList matches the entries with the patch, works out the
 * channels and publishes a flat list, and Execute reads nothing but that list. A setter alone
 * therefore changes nothing in the output until the rebuild has run. Define, Assign and the insert
 * and remove calls end with the rebuild themselves; Reset, ClearList and RenameDevice do not.
 */
#include "extrafunctions/classExtraFunctionApplyParameters.h"

#include "model/classProcessOutput.h"
#include "model/ChannelDefinition.h"
#include "model/DMXPublic.h"
#include "model/classDevice.h"
#include "model/classDevices.h"

#include <QHash>
#include <exception>

namespace {

// The first fixture of each name, as TDevices::GetDevice finds it, without its linear search.
QHash<QString, const TDevice *> devicesByName(const TDevices &devices) {
  QHash<QString, const TDevice *> map;
  map.reserve(devices.Count());
  // Backwards, so that the first fixture of a name is the one kept.
  for (int k = devices.Count() - 1; k >= 0; --k)
    if (const TDevice *d = devices.Get(k))
      map[d->DeviceName] = d;
  return map;
}

// Start address and channel position both count from 1, hence the - 1: a fixture at 101 whose type
// sits at position 3 gives 103. The sum is formed in 64 bits so that an extreme start address
// cannot overflow before the range test. A null fixture, an unknown type or a channel outside
// 1..CHANNEL_COUNT_CONST gives -1.
int32_t typeChannel(const TDevice *d, int32_t type) {
  if (!d || type < 0 || type >= CHANNEL_TYPE_COUNT || !d->GetChannelAvailable(type))
    return -1;
  const int64_t ch = static_cast<int64_t>(d->StartChannel) + d->ChannelType[static_cast<size_t>(type)] - 1;
  return ch >= 1 && ch <= CHANNEL_COUNT_CONST ? static_cast<int32_t>(ch) : -1;
}

} // namespace

// Entries are matched by name and parameter id together. With A at 10 and B at 20 held and B and C
// wanted, the result is B at 20 followed by C, unticked at 0. Kept entries stay in the old order;
// new ones follow in the wanted order.
void ExtraFunctionVerifyKeyValues(TDeviceKeyValueList &list, const std::vector<std::pair<QString, int32_t>> &wanted) {
  QHash<QPair<QString, int32_t>, int> held;
  held.reserve(list.GetCount());
  for (int i = list.GetCount() - 1; i >= 0; --i)
    held[qMakePair(list.DeviceNameList[i], list.ParamIdList.GetInteger(i))] = i;  // the first of equal keys
  // Marks by old index. Where the list held the same key twice, only the first one can be marked,
  // so the second goes.
  std::vector<bool> keep(static_cast<size_t>(list.GetCount()), false);
  std::vector<std::pair<QString, int32_t>> added;
  for (const auto &w : wanted) {
    const auto it = held.constFind(qMakePair(w.first, w.second));
    if (it != held.constEnd())
      keep[static_cast<size_t>(it.value())] = true;
    else {
      held.insert(qMakePair(w.first, w.second), -1);
      added.push_back(w);
    }
  }
  TDeviceKeyValueList next;
  next.SetUseFine(list.GetUseFine());
  for (int i = 0; i < list.GetCount(); ++i)
    if (keep[static_cast<size_t>(i)])
      next.AddValueWithFine(list.DeviceNameList[i], list.ParamIdList.GetInteger(i), list.GetActive(i),
                            list.GetValue(i), list.GetValueFine(i));
  for (const auto &a : added)
    next.AddValue(a.first, a.second, false, 0);
  list.Assign(next);
}

// The codes come from stored shows, so changing a pair here points older items at another channel
// type. The mapping follows no order: code 1 gives 9, code 15 gives 5, and 0 or 17 falls through
// to the strobe.
int32_t ApplyParametersTypeToChannelType(int32_t applyParametersType) {
  switch (applyParametersType) {
  case 1: return 9;
  case 2: return 19;
  case 3: return 18;
  case 4: return 13;
  case 5: return 15;
  case 6: return 11;
  case 7: return 29;
  case 8: return 30;
  case 9: return 21;
  case 10: return 22;
  case 11: return 23;
  case 12: return 25;
  case 13: return 28;
  case 14: return 24;
  case 15: return 5;
  case 16: return 7;
  default: return CHANNEL_STROBE;
  }
}

// ---- item

TExtraFunctionApplyParametersItem::TExtraFunctionApplyParametersItem(TDevices *devices) : FDevices(devices) {
  // Set here because Reset, which Define and Assign do not call, leaves the fine flag alone.
  FValues.SetUseFine(true);
  Reset();
}

void TExtraFunctionApplyParametersItem::Reset() {
  FAdvancedMode = false;
  FSimpleValue = 255;
  FSimpleValueFine = 0;
  FApplyParametersChannelType = CHANNEL_STROBE;
  FValues.Clear();
}

// FDevices is not copied: the item goes on resolving against its own device list.
void TExtraFunctionApplyParametersItem::Assign(const TExtraFunctionApplyParametersItem &from) {
  if (&from == this)
    return;
  FAdvancedMode = from.FAdvancedMode;
  FSimpleValue = from.FSimpleValue;
  FSimpleValueFine = from.FSimpleValueFine;
  FApplyParametersChannelType = from.FApplyParametersChannelType;
  FValues.Assign(from.FValues);
}

// The channel type is part of the key, so after a change of type no old entry matches and the
// ticks and levels of the former type are lost. A type out of range wants no entries at all and
// empties the list.
void TExtraFunctionApplyParametersItem::RefreshValuesList() {
  // A function stored without the show (a scene's) keeps its entries as read.
  if (!FDevices)
    return;
  const int32_t type = static_cast<int32_t>(FApplyParametersChannelType);
  std::vector<std::pair<QString, int32_t>> wanted;
  for (int k = 0; k < FDevices->Count(); ++k) {
    const TDevice *d = FDevices->Get(k);
    if (d && type >= 0 && type < CHANNEL_TYPE_COUNT && d->GetChannelAvailable(type))
      wanted.emplace_back(d->DeviceName, type);
  }
  ExtraFunctionVerifyKeyValues(FValues, wanted);
}

int32_t TExtraFunctionApplyParametersItem::GetDMXChannel(int i) const {
  if (!FDevices || i < 0 || i >= FValues.GetCount())
    return -1;
  return typeChannel(FDevices->GetDevice(FValues.GetDeviceName(i)), FValues.GetParamId(i));
}

// The mere presence of the older attribute decides which format is read. Levels are clamped while
// still signed, so -5 becomes 0 instead of a huge unsigned value, and 300 becomes 255. The entries
// come last: if they throw, the settings above are already taken.
void TExtraFunctionApplyParametersItem::Define(TXMLNode node) {
  if (node.attribute("applyParametersType"))
    FApplyParametersChannelType =
        static_cast<uint32_t>(ApplyParametersTypeToChannelType(getAttributeInteger(node, "applyParametersType", 0)));
  else {
    const int32_t t = getAttributeInteger(node, "applyParametersChannelType", CHANNEL_STROBE);
    FApplyParametersChannelType = static_cast<uint32_t>(t < 0 || t > LAST_CHANNEL ? CHANNEL_STROBE : t);
  }
  FAdvancedMode = getAttributeBoolean(node, "advancedMode", false);
  FSimpleValue = static_cast<uint32_t>(std::clamp(getAttributeInteger(node, "simpleValue", 255), 0, 255));
  FSimpleValueFine = static_cast<uint32_t>(std::clamp(getAttributeInteger(node, "simpleValueFine", 0), 0, 255));
  FValues.Define(node);
}

// Only the newer type attribute is written, so an older item with code 1 is saved as channel type
// 9.
void TExtraFunctionApplyParametersItem::getXML(TXMLNode node) const {
  addAttributeBoolLower(node, "advancedMode", FAdvancedMode);
  addAttributeInteger(node, "simpleValue", static_cast<int32_t>(FSimpleValue));
  addAttributeInteger(node, "simpleValueFine", static_cast<int32_t>(FSimpleValueFine));
  addAttributeInteger(node, "applyParametersChannelType", static_cast<int32_t>(FApplyParametersChannelType));
  // Every entry, also those at 0: a ticked fixture at level 0 is a setting.
  FValues.getXML(node, -1);
}

// ---- part

TExtraFunctionApplyParameters::TExtraFunctionApplyParameters(TProcessOutput *buffer, TDevices *devices)
    : FProcessOutputEF(buffer), FDevices(devices) {
  Reset();
}

TExtraFunctionApplyParameters::~TExtraFunctionApplyParameters() = default;

// Leaves one default item (simple mode, strobe, 255). The list published before stays in force
// until the next rebuild.
void TExtraFunctionApplyParameters::Reset() {
  ClearList();
  VerifyItems();
}

void TExtraFunctionApplyParameters::ClearList() { FListItems.clear(); }

// Keeps the rule that the part has at least one item, which GetEditingItem relies on. ClearList
// breaks it, so its callers end here.
void TExtraFunctionApplyParameters::VerifyItems() {
  if (FListItems.empty())
    FListItems.push_back(std::make_unique<TExtraFunctionApplyParametersItem>(FDevices));
}

// The copies are built on this part's device list, and the rebuild then drops entries for fixtures
// that this patch lacks. The buffer and the editing index are not taken over.
void TExtraFunctionApplyParameters::Assign(const TExtraFunctionApplyParameters &from) {
  if (&from == this)
    return;
  ClearList();
  for (const auto &item : from.FListItems) {
    auto copy = std::make_unique<TExtraFunctionApplyParametersItem>(FDevices);
    copy->Assign(*item);
    FListItems.push_back(std::move(copy));
  }
  VerifyItems();
  RefreshChannelAndValuesList();
}

TExtraFunctionApplyParametersItem *TExtraFunctionApplyParameters::GetItem(int i) const {
  return i >= 0 && i < Count() ? FListItems[static_cast<size_t>(i)].get() : nullptr;
}

TExtraFunctionApplyParametersItem *TExtraFunctionApplyParameters::GetEditingItem() {
  VerifyItems();
  if (FEditingIndex < 0 || FEditingIndex >= Count())
    FEditingIndex = 0;
  return GetItem(FEditingIndex);
}

// The new item goes to the end, where it wins over earlier items on a shared channel. As it starts
// in simple mode at 255, the rebuild gives the fixtures with a strobe channel full level at once.
void TExtraFunctionApplyParameters::InsertEditingItem() {
  FListItems.push_back(std::make_unique<TExtraFunctionApplyParametersItem>(FDevices));
  FEditingIndex = Count() - 1;
  RefreshChannelAndValuesList();
}

void TExtraFunctionApplyParameters::RemoveEditingItem() {
  if (FEditingIndex >= 0 && FEditingIndex < Count()) {
    // The resolved list names no item, so the tick never reads an item that goes.
    FListItems.erase(FListItems.begin() + FEditingIndex);
    // Removing the last of three items (index 2) moves the index to 1. Removing the only one makes
    // it -1; VerifyItems then adds a default item and the index returns to 0.
    if (FEditingIndex >= Count())
      --FEditingIndex;
  }
  VerifyItems();
  if (FEditingIndex < 0 || FEditingIndex >= Count())
    FEditingIndex = 0;
  RefreshChannelAndValuesList();
}

void TExtraFunctionApplyParameters::RefreshValuesList() {
  for (auto &item : FListItems)
    item->RefreshValuesList();
}

void TExtraFunctionApplyParameters::RefreshChannelAndValuesList() {
  RefreshValuesList();
  auto list = std::make_unique<TResolvedChannelValues>();
  if (FDevices) {
    // One map per rebuild replaces a search through the patch for every entry.
    const QHash<QString, const TDevice *> byName = devicesByName(*FDevices);
    for (const auto &item : FListItems) {
      const TDeviceKeyValueList &values = item->FValues;
      for (int i = 0; i < values.GetCount(); ++i) {
        // Ticks count only in advanced mode; in simple mode every entry gets the item's single
        // level. Two items on one channel both enter the list, and the later one wins because
        // Execute writes in list order.
        if (item->FAdvancedMode && !values.GetActive(i))
          continue;
        const int32_t channel = typeChannel(byName.value(values.DeviceNameList[i]), values.ParamIdList.GetInteger(i));
        if (channel <= 0)
          continue;
        list->Add(channel, item->FAdvancedMode ? std::clamp(values.GetValue(i), 0, 255)
                                               : static_cast<int32_t>(std::min<uint32_t>(item->FSimpleValue, 255)));
      }
    }
  }
  // Without a device list this publishes an empty list, so that Execute writes nothing rather than
  // stale channels.
  FResolved.Publish(std::move(list));
}

// Has to run before the next refresh. An entry still under the old name would count as unwanted
// there, and the fixture would come back unticked at 0. The resolved channels stay as they are,
// since they hold no names.
void TExtraFunctionApplyParameters::RenameDevice(const QString &oldName, const QString &newName) {
  for (auto &item : FListItems)
    item->FValues.RenameDevice(oldName, newName);
}

// The channel indexes the buffer without a test because typeChannel let only channels within the
// output into the list. The part never finishes by itself: a run ends through a turn-off.
void TExtraFunctionApplyParameters::Execute(bool &finished) const {
  if (TProcessOutput *buffer = FProcessOutputEF)
    FResolved.Read([buffer](const TResolvedChannelValues &list) {
      const int n = list.Count();
      for (int k = 0; k < n; ++k)
        buffer->channels[static_cast<size_t>(list.Channels[static_cast<size_t>(k)])] =
            list.Values[static_cast<size_t>(k)];
    });
  finished = false;
}

// The older format keeps its single item on the part element itself, the newer one in "item"
// children. Each item joins the list before it is read, so one that throws stays with the settings
// it got that far. Without the element the part ends up with one default item.
void TExtraFunctionApplyParameters::Define(TXMLNode function) {
  ClearList();
  const TXMLNode part = FindNode(function, "extraFunctionApplyParameters");
  try {
    if (part && part.attribute("applyParametersType")) {
      auto item = std::make_unique<TExtraFunctionApplyParametersItem>(FDevices);
      FListItems.push_back(std::move(item));
      FListItems.back()->Define(part);
    } else if (part) {
      for (TXMLNode child = part.child("item"); child; child = child.next_sibling("item")) {
        FListItems.push_back(std::make_unique<TExtraFunctionApplyParametersItem>(FDevices));
        FListItems.back()->Define(child);
      }
    }
  } catch (const std::exception &) {
    // A malformed entry ends the reading; what was read stays.
  }
  VerifyItems();
  RefreshChannelAndValuesList();
}

// Written in list order, which Define restores: the order decides who wins on a shared channel.
void TExtraFunctionApplyParameters::getXML(TXMLNode function) const {
  TXMLNode part = AddChild(function, "extraFunctionApplyParameters");
  for (const auto &item : FListItems)
    item->getXML(AddChild(part, "item"));
}
