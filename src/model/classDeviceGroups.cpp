/*
 * Group names and their fixture texts sit in two parallel lists, so adding, removing or moving a
 * group has to touch both at the same position. The current index is corrected in the same step
 * and changed() comes last, so a listener sees names, texts and index that agree. Texts are stored
 * as given and split only where single fixtures are needed. Define and getXML load and store the
 * groups as XML.
 */
#include "model/classDeviceGroups.h"

#include "platform/Rtl.h"

#include <QRegularExpression>
#include <algorithm>

void TDeviceGroups::SetItemIndex(int index) {
  // An index outside the list becomes -1, so passing -1 drops the selection. The callback runs
  // even when the index stays the same.
  FItemIndex = valid(index) ? index : -1;
  changed();
}

int TDeviceGroups::IndexOf(const QString &groupName) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(FNames[i], groupName))
      return i;
  return -1;
}

void TDeviceGroups::Clear() {
  FNames.clear();
  FListDevices.clear();
  FItemIndex = -1;
  changed();
}

void TDeviceGroups::Add(const QString &groupName, const QString &devices) {
  FNames << groupName;
  FListDevices << devices;
  changed();
}

void TDeviceGroups::InsertTop(const QString &groupName, const QString &devices) {
  FNames.prepend(groupName);
  FListDevices.prepend(devices);
  if (FItemIndex >= 0)
    ++FItemIndex; // the selection stays on its group
  changed();
}

void TDeviceGroups::DeleteByIndex(int id) {
  if (!valid(id))
    return;
  // Deleting the current group leaves none selected. With group 3 current, deleting group 1 makes
  // the index 2.
  FNames.removeAt(id);
  FListDevices.removeAt(id);
  if (FItemIndex == id)
    FItemIndex = -1;
  else if (FItemIndex > id)
    --FItemIndex;
  changed();
}

void TDeviceGroups::UpdateByIndex(int id, const QString &devices) {
  if (!valid(id))
    return;
  // Names and current group are untouched here, so changed() is not called.
  FListDevices[id] = devices;
}

void TDeviceGroups::Rename(int id, const QString &groupName) {
  if (!valid(id))
    return;
  FNames[id] = groupName;
  changed();
}

void TDeviceGroups::Move(int index, int newIndex) {
  if (!valid(index) || !valid(newIndex) || index == newIndex)
    return;
  // Groups between the two positions shift by one. With group 2 current, moving 1 to 3 makes the
  // index 1, and moving 3 to 1 makes it 3.
  FNames.move(index, newIndex);
  FListDevices.move(index, newIndex);
  // The selection stays on its group.
  if (FItemIndex == index)
    FItemIndex = newIndex;
  else if (index < FItemIndex && FItemIndex <= newIndex)
    --FItemIndex;
  else if (newIndex <= FItemIndex && FItemIndex < index)
    ++FItemIndex;
  changed();
}

void TDeviceGroups::SelectNext() {
  if (Count() == 0)
    return;
  // Without a selection this starts at the first group; on the last group it does nothing, so
  // there is no wrap-around and no callback.
  if (FItemIndex < 0)
    SetItemIndex(0);
  else if (FItemIndex < Count() - 1)
    SetItemIndex(FItemIndex + 1);
}

void TDeviceGroups::SelectPrior() {
  if (FItemIndex > 0)
    SetItemIndex(FItemIndex - 1);
}

void TDeviceGroups::FillDeviceList(const TDevices &Devices, TDeviceRefList &l, const QString &groupName,
                                   bool clearListBeforeStart) const {
  // Clearing comes before the lookup, so an unknown group still empties l when that was asked for.
  if (clearListBeforeStart)
    l.clear();
  const int id = IndexOf(groupName);
  if (id < 0)
    return;
  static const QRegularExpression separators(QStringLiteral("[,\r\n]"));
  for (const QString &piece : FListDevices[id].split(separators)) {
    TDevice *d = Devices.GetDevice(piece);
    // The search covers all of l, so fixtures left from an earlier call are not added twice when
    // the list is kept.
    if (d && std::find(l.begin(), l.end(), d) == l.end())
      l.push_back(d);
  }
}

void TDeviceGroups::FillDeviceStringList(QStringList &l, const QString &groupName) const {
  const int id = IndexOf(groupName);
  if (id < 0)
    return;
  // Works on a copy, so the stored text keeps its separators. A closing separator yields an empty
  // last entry: "MH1;MH2;" gives MH1, MH2 and an empty text.
  QString text = FListDevices[id];
  text.replace(u';', u',');
  l = text.split(u',');
}

void TDeviceGroups::FillGroupListWithoutWizard(QStringList &l) const {
  l.clear();
  for (const QString &name : FNames)
    if (!name.startsWith(u'*'))
      l << name;
}

bool TDeviceGroups::DeviceHasGroup(const TDevice &device) const {
  for (const QString &text : FListDevices)
    for (const QString &piece : text.split(u';'))
      if (SameText(piece, device.DeviceName))
        return true;
  return false;
}

void TDeviceGroups::RenameDevice(const QString &oldName, const QString &newName) {
  // An empty old name would match the empty pieces between adjacent separators.
  if (oldName.isEmpty() || oldName == newName)
    return;
  const auto isSeparator = [](QChar c) { return c == u',' || c == u';' || c == u'\r' || c == u'\n'; };
  for (QString &text : FListDevices) {
    if (!text.contains(oldName))
      continue;
    QString renamed;
    renamed.reserve(text.size());
    qsizetype start = 0;
    // Runs one step past the end so that the last piece, which has no separator after it, is also
    // handled. Whole pieces are compared: renaming MH1 to Spot turns "MH1,MH12;MH1" into
    // "Spot,MH12;Spot".
    for (qsizetype i = 0; i <= text.size(); ++i) {
      if (i < text.size() && !isSeparator(text[i]))
        continue;
      const QStringView piece = QStringView(text).mid(start, i - start);
      renamed += piece == oldName ? QStringView(newName) : piece;
      if (i < text.size())
        renamed += text[i];
      start = i + 1;
    }
    text = renamed;
  }
}

void TDeviceGroups::Define(TXMLNode wNode) {
  // Emptied directly instead of through Clear(), so listeners are called once, after all groups
  // are read.
  FNames.clear();
  FListDevices.clear();
  FItemIndex = -1;
  for (TXMLNode child = wNode.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element)
      continue;
    FNames << getAttributeString(child, "groupname", QString());
    FListDevices << getAttributeString(child, "devices", QString());
  }
  changed();
}

void TDeviceGroups::getXML(TXMLNode wNode) const {
  for (int i = 0; i < Count(); ++i) {
    if (FNames[i].startsWith(u'*'))
      continue;
    TXMLNode group = AddChild(wNode, "group");
    addAttributeString(group, "groupname", FNames[i]);
    addAttributeString(group, "devices", FListDevices[i]);
  }
}
