/*
 * Keeps the preset lists of a show, edits their order and names, and saves and restores them as
 * XML. The collection owns each list through a pointer, so a list stays at its address while
 * others are added, moved or deleted. Reading starts by emptying what is there, both for the
 * collection and for a single list, and then appends in document order.
 */
#include "ledfx/engine/SuperFastPresetList.h"

#include "ledfx/engine/SuperFastEffectParameter.h"
#include "platform/Rtl.h"

#include <cstring>

void TSuperFastPresetList::getXML(TXMLNode node) const {
  addAttributeString(node, "name", FSuperFastPresetListName);
  // Written only when off, so that the lists of existing shows stay as they were.
  if (!FLoop)
    addAttributeBoolLower(node, "loop", false);
  for (const TSuperFastPresetListItem &item : Items) {
    TXMLNode n = AddChild(node, "item");
    addAttributeString(n, "name", item.Name);
    addAttributeInteger(n, "time", item.Time);
  }
}

void TSuperFastPresetList::Define(TXMLNode node) {
  Items.clear();
  if (!hasAttribute(node, "name"))
    qCWarning(lcLedEffects) << "preset list without a name: read with an empty name";
  FSuperFastPresetListName = getAttributeString(node, "name", QString());
  FLoop = true;
  // An absent flag is the normal form of a looping list, so it gives no warning.
  if (hasAttribute(node, "loop") && !TryAttributeBoolean(node.attribute("loop"), FLoop)) {
    FLoop = true;
    qCWarning(lcLedEffects) << "preset list" << FSuperFastPresetListName << ": loop is not a flag; it loops";
  }
  for (TXMLNode child : node.children("item")) {
    const TXMLAttribute name = child.attribute("name");
    int32_t time = 0;
    if (!name || !child.attribute("time"))
      continue;
    if (!TryAttributeInteger(child.attribute("time"), time)) {
      qCWarning(lcLedEffects) << "preset list" << FSuperFastPresetListName << ": item" << child.attribute("name").value()
                              << "has a time that is not a number; skipped";
      continue;
    }
    Items.push_back({getAttributeString(name, QString()), time});
  }
}

// Names need not be unique, since adding does not check them; a later list of the same name is
// reached by index only.
TSuperFastPresetList *TSuperFastPresetLists::GetByName(const QString &name) const {
  for (const auto &list : FLists)
    if (SameTextAZ(list->FSuperFastPresetListName, name))
      return list.get();
  return nullptr;
}

// The reference stays valid as the collection grows, until that list is deleted or the collection
// is cleared or read anew.
TSuperFastPresetList &TSuperFastPresetLists::AddPresetList(const QString &name) {
  auto list = std::make_unique<TSuperFastPresetList>();
  list->FSuperFastPresetListName = name;
  FLists.push_back(std::move(list));
  return *FLists.back();
}

void TSuperFastPresetLists::Delete(int32_t index) {
  if (index >= 0 && index < Count())
    FLists.erase(FLists.begin() + index);
}

void TSuperFastPresetLists::Move(int32_t curIndex, int32_t newIndex) {
  if (curIndex < 0 || curIndex >= Count() || newIndex < 0 || newIndex >= Count() || curIndex == newIndex)
    return;
  auto list = std::move(FLists[static_cast<size_t>(curIndex)]);
  FLists.erase(FLists.begin() + curIndex);
  // newIndex is the place in the finished order: moving 0 to 2 in A B C D first leaves B C D, then
  // gives B C A D. For the last index the insertion point is the end of the shortened vector.
  FLists.insert(FLists.begin() + newIndex, std::move(list));
}

// Compares addresses, not names; a list outside the collection gives -1.
int32_t TSuperFastPresetLists::IndexOf(const TSuperFastPresetList *list) const {
  for (size_t i = 0; i < FLists.size(); ++i)
    if (FLists[i].get() == list)
      return static_cast<int32_t>(i);
  return -1;
}

// Changes the entries inside the lists; the names of the lists themselves stay.
void TSuperFastPresetLists::RenameSuperFastPreset(const QString &oldName, const QString &newName) {
  for (const auto &list : FLists)
    for (TSuperFastPresetListItem &item : list->Items)
      if (SameText(item.Name, oldName))
        item.Name = newName;
}

// With a filter, positions in target no longer match the indexes of the collection.
void TSuperFastPresetLists::FillStringList(QStringList &target, const QString &filter) const {
  target.clear();
  const QString f = UpperCaseAZ(filter);
  for (const auto &list : FLists)
    if (f.isEmpty() || UpperCaseAZ(list->FSuperFastPresetListName).contains(f))
      target.append(list->FSuperFastPresetListName);
}

void TSuperFastPresetLists::getXML(TXMLNode node) const {
  for (const auto &list : FLists)
    list->getXML(AddChild(node, "presetList"));
}

void TSuperFastPresetLists::Define(TXMLNode node) {
  Clear();
  for (TXMLNode child : node.children("presetList")) {
    auto list = std::make_unique<TSuperFastPresetList>();
    list->Define(child);
    FLists.push_back(std::move(list));
  }
}
