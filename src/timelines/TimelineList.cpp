/*
 * Keeps named lists of timeline names and carries them to and from the show's XML. The container
 * owns its lists through unique_ptr, so a pointer from Add or GetByName stays valid while other
 * lists are added or removed, and dies with Remove, Clear or Define. Reading goes from the
 * container's Define to one Define per list node, and writing takes the same path back through
 * getXML.
 */
#include "timelines/TimelineList.h"

#include "platform/Rtl.h"

#include <algorithm>
#include <cstring>

// The entries are dropped before the name is checked, so a throw leaves the list empty under its
// former name. Items without a name attribute are passed over.
void TTimelineList::Define(TXMLNode node) {
  Items.clear();
  if (!hasAttribute(node, "name"))
    throw EMissingAttributeError(QStringLiteral("timelineslist"), QStringLiteral("name"));
  FTimelineListName = getAttributeString(node, "name", QString());
  for (TXMLNode child = node.child("item"); child; child = child.next_sibling("item"))
    if (hasAttribute(child, "name"))
      Items.append(getAttributeString(child, "name", QString()));
}

void TTimelineList::getXML(TXMLNode parent) const {
  TXMLNode node = AddChild(parent, "timelineslist");
  addAttributeString(node, "name", FTimelineListName);
  for (const QString &name : Items)
    addAttributeString(AddChild(node, "item"), "name", name);
}

void TTimelineList::Move(int from, int to) {
  // std::clamp needs an upper bound not below the lower one, so an empty list, with n - 1 = -1,
  // must leave first. With 3 entries Move(5, -1) becomes Move(2, 0).
  const int n = Count();
  if (n == 0)
    return;
  from = std::clamp(from, 0, n - 1);
  to = std::clamp(to, 0, n - 1);
  if (from != to)
    Items.move(from, to);
}

void TTimelineList::Delete(int i) {
  if (i >= 0 && i < Count())
    Items.removeAt(i);
}

TTimelineList *TTimelineLists::Add(const QString &name) {
  FItems.push_back(std::make_unique<TTimelineList>());
  FItems.back()->SetTimelineListName(name);
  return FItems.back().get();
}

// Case is ignored, and since Add accepts repeated names, the first match in list order wins.
TTimelineList *TTimelineLists::GetByName(const QString &name) const {
  const QString upper = name.toUpper();
  for (const auto &l : FItems)
    if (l->TimelineListName().toUpper() == upper)
      return l.get();
  return nullptr;
}

int TTimelineLists::IndexOf(const TTimelineList *list) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == list)
      return static_cast<int>(i);
  return -1;
}

void TTimelineLists::Remove(const TTimelineList *list) {
  const int i = IndexOf(list);
  if (i >= 0)
    FItems.erase(FItems.begin() + i);
}

void TTimelineLists::RenameTimeline(const QString &oldName, const QString &newName) {
  for (const auto &l : FItems)
    for (QString &entry : l->Items)
      if (entry == oldName)
        entry = newName;
}

void TTimelineLists::FillStringList(QStringList &strings, const QString &filter) const {
  strings.clear();
  // An empty filter is contained in every name and so lists them all.
  const QString f = filter.toUpper();
  for (const auto &l : FItems)
    if (l->TimelineListName().toUpper().contains(f))
      strings << l->TimelineListName();
}

void TTimelineLists::Define(TXMLNode root) {
  Clear();
  const TXMLNode section = std::strcmp(root.name(), "timelineslists") == 0 ? root : root.child("timelineslists");
  for (TXMLNode child = section.child("timelineslist"); child; child = child.next_sibling("timelineslist")) {
    // The list joins FItems only after its Define succeeds: a throw drops that list, keeps the
    // ones read before it and ends the reading.
    auto list = std::make_unique<TTimelineList>();
    list->Define(child);
    FItems.push_back(std::move(list));
  }
}

void TTimelineLists::getXML(TXMLNode root) const {
  TXMLNode section = AddChild(root, "timelineslists");
  for (const auto &l : FItems)
    l->getXML(section);
}
