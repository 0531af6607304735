/*
 * Each entry is spread over five parallel lists at one position, and DeviceNameList alone gives
 * the count, so adding, deleting and loading must change all five together. The setters locate an
 * entry through Find and do nothing when there is none. VerifyList is working state for one pass:
 * StartVerify empties it, Verify records the positions still wanted, and EndVerify removes the
 * other entries. Define and getXML exchange the entries with a "values" element.
 */
#include "model/classDeviceKeyValueList.h"

#include "model/ChannelDefinition.h"
#include "platform/Rtl.h"

int TDeviceKeyValueList::AddValue(const QString &deviceName, int32_t paramId, bool active, int32_t value) {
  return AddValueWithFine(deviceName, paramId, active, value, 0);
}

// Does not look for an existing entry. Adding the same name and key twice gives two entries, of
// which Find and the setters reach only the first. Returns the new entry's position.
int TDeviceKeyValueList::AddValueWithFine(const QString &deviceName, int32_t paramId, bool active,
                                          int32_t value, int32_t valueFine) {
  DeviceNameList << deviceName;
  ParamIdList.Add(paramId);
  ActiveList.Add(active ? 1 : 0);
  ValueList.Add(value);
  ValueFineList.Add(valueFine);
  return GetCount() - 1;
}

int TDeviceKeyValueList::Find(const QString &deviceName, int32_t paramId) const {
  for (int i = 0; i < GetCount(); ++i)
    if (ParamIdList.GetInteger(i) == paramId && DeviceNameList[i] == deviceName)
      return i;
  return -1;
}

QString TDeviceKeyValueList::GetDeviceName(int i) const { return valid(i) ? DeviceNameList[i] : QString(); }
int32_t TDeviceKeyValueList::GetParamId(int i) const { return valid(i) ? ParamIdList.GetInteger(i) : 0; }
// Only 1 counts as active. Define stores the number as read, so a loaded 2 is inactive here, yet
// getXML writes it back as 2.
bool TDeviceKeyValueList::GetActive(int i) const { return valid(i) && ActiveList.GetInteger(i) == 1; }
int32_t TDeviceKeyValueList::GetValue(int i) const { return valid(i) ? ValueList.GetInteger(i) : -1; }
int32_t TDeviceKeyValueList::GetValueFine(int i) const { return valid(i) ? ValueFineList.GetInteger(i) : -1; }
QString TDeviceKeyValueList::GetValueAsString(int i) const {
  return valid(i) ? QString::number(ValueList.GetInteger(i)) : QStringLiteral("0");
}
QString TDeviceKeyValueList::GetValueFineAsString(int i) const {
  return valid(i) ? QString::number(ValueFineList.GetInteger(i)) : QStringLiteral("0");
}

void TDeviceKeyValueList::SetActive(const QString &deviceName, int32_t paramId, bool active) {
  const int i = Find(deviceName, paramId);
  if (i >= 0)
    ActiveList.SetInteger(i, active ? 1 : 0);
}

void TDeviceKeyValueList::SetValue(const QString &deviceName, int32_t paramId, int32_t value) {
  const int i = Find(deviceName, paramId);
  if (i >= 0)
    ValueList.SetInteger(i, value);
}

void TDeviceKeyValueList::SetValueFine(const QString &deviceName, int32_t paramId, int32_t valueFine) {
  const int i = Find(deviceName, paramId);
  if (i >= 0)
    ValueFineList.SetInteger(i, valueFine);
}

void TDeviceKeyValueList::RenameDevice(const QString &oldName, const QString &newName) {
  for (QString &name : DeviceNameList)
    if (name == oldName)
      name = newName;
}

void TDeviceKeyValueList::Delete(int i) {
  if (!valid(i))
    return;
  DeviceNameList.removeAt(i);
  ParamIdList.Delete(i);
  ActiveList.Delete(i);
  ValueList.Delete(i);
  ValueFineList.Delete(i);
}

void TDeviceKeyValueList::Clear() {
  VerifyList.Clear();
  DeviceNameList.clear();
  ParamIdList.Clear();
  ActiveList.Clear();
  ValueList.Clear();
  ValueFineList.Clear();
}

void TDeviceKeyValueList::StartVerify() { VerifyList.Clear(); }

void TDeviceKeyValueList::Verify(const QString &deviceName, int32_t paramId) {
  // A missing entry is created inactive at level 0, which lets it survive EndVerify. Positions are
  // recorded, not keys, so nothing may be deleted before EndVerify runs.
  int i = Find(deviceName, paramId);
  if (i < 0)
    i = AddValue(deviceName, paramId, false, 0);
  VerifyList.Add(i);
}

void TDeviceKeyValueList::EndVerify() {
  // Unverified entries are first only marked with -1, because deleting at once would shift the
  // positions held in VerifyList. With entries 0 to 3 and only 0 and 2 verified, 1 and 3 are
  // marked.
  for (int i = 0; i < GetCount(); ++i)
    if (VerifyList.Find(i) < 0)
      ValueList.SetInteger(i, -1);
  // Goes backwards so that a deletion moves only entries already looked at.
  for (int i = GetCount() - 1; i >= 0; --i)
    if (ValueList.GetInteger(i) == -1)
      Delete(i);
}

void TDeviceKeyValueList::Duplicate(TDeviceKeyValueList &target) const {
  // Clearing the target would otherwise empty the source before it is copied.
  if (&target == this)
    return;
  target.Clear();
  // Copying through GetActive reduces the active flag to 0 or 1, while Assign takes the lists over
  // as they are. Neither copies FUseFine.
  for (int i = 0; i < GetCount(); ++i)
    target.AddValueWithFine(GetDeviceName(i), GetParamId(i), GetActive(i), GetValue(i), GetValueFine(i));
}

void TDeviceKeyValueList::Assign(const TDeviceKeyValueList &source) {
  if (&source == this)
    return;
  Clear();
  DeviceNameList = source.DeviceNameList;
  ParamIdList = source.ParamIdList;
  ActiveList = source.ActiveList;
  ValueList = source.ValueList;
  ValueFineList = source.ValueFineList;
}

void TDeviceKeyValueList::ToggleActive() {
  bool anyActive = false;
  for (int i = 0; i < GetCount() && !anyActive; ++i)
    anyActive = ActiveList.GetInteger(i) == 1;
  for (int i = 0; i < GetCount(); ++i)
    ActiveList.SetInteger(i, anyActive ? 0 : 1);
}

void TDeviceKeyValueList::getXML(TXMLNode node, int32_t defaultValue) const {
  // The element is added even when no entry is written. Entries at defaultValue are left out, so
  // after loading they are absent, not present with that value.
  TXMLNode values = AddChild(node, "values");
  for (int i = 0; i < GetCount(); ++i) {
    if (ValueList.GetInteger(i) == defaultValue)
      continue;
    TXMLNode item = AddChild(values, "item");
    addAttributeString(item, "deviceName", DeviceNameList[i]);
    addAttributeInteger(item, "paramId", ParamIdList.GetInteger(i));
    addAttributeInteger(item, "active", ActiveList.GetInteger(i));
    addAttributeInteger(item, "value", ValueList.GetInteger(i));
    // Without FUseFine the fine level is not stored, and Define then reads it as 0.
    if (FUseFine)
      addAttributeInteger(item, "valueFine", ValueFineList.GetInteger(i));
  }
}

int32_t TDeviceKeyValueList::ParamIdFromName(const QString &s) {
  bool ok = false;
  const int32_t n = s.toInt(&ok);
  if (ok)
    return n;
  // Types without a code are skipped; otherwise an empty name would match the first of them. The
  // position in the table is the key returned.
  for (int t = 0; t < CHANNEL_TYPE_COUNT; ++t)
    if (!GlobalChannelDefinition[static_cast<size_t>(t)].OldCode56.isEmpty() &&
        GlobalChannelDefinition[static_cast<size_t>(t)].OldCode56 == s)
      return t;
  if (s.size() < 4)
    return 0;
  // Takes up to five characters after the three-letter code and reads them as decimal, so leading
  // zeros do no harm: "DIM012" gives "012", then 12, then -12. The code itself is not checked
  // here.
  const int32_t channel = s.mid(3, 5).toInt(&ok);
  return ok ? -channel : 0;
}

namespace {
// A required integer attribute: absent (the empty text) or not a number fails as the conversion
// would.
int32_t keyValueRequiredInteger(TXMLNode item, const char *name) {
  const TXMLAttribute a = item.attribute(name);
  // An absent attribute is reported separately, with an empty text and the name passed in, as
  // there is no attribute to take them from.
  if (!a)
    throw EBadValueError(QString(), vkInteger, QLatin1String(name));
  int32_t v = 0;
  if (!TryStrToInt(getAttributeString(a, QString()), v))
    ThrowBadAttributeValue(a, vkInteger);
  return v;
}
} // namespace

void TDeviceKeyValueList::Define(TXMLNode node) {
  // Clearing first means a node without "values" leaves an empty list. If an item throws, the
  // items read before it stay.
  Clear();
  TXMLNode values = FindNode(node, "values");
  if (!values)
    return;
  for (TXMLNode item = values.first_child(); item; item = item.next_sibling()) {
    if (item.type() != pugi::node_element)
      continue;
    const QString name = getAttributeString(item, "deviceName", QString());
    // When both are present, "paramName" wins over "paramId".
    const int32_t paramId = hasAttribute(item, "paramName")
                                ? ParamIdFromName(getAttributeString(item, "paramName", QString()))
                                : getAttributeInteger(item, "paramId", 0);
    // All attributes are read before the first list grows, so a throw cannot leave the five lists
    // with different lengths.
    const int32_t active = keyValueRequiredInteger(item, "active");
    const int32_t value = keyValueRequiredInteger(item, "value");
    const int32_t fine = getAttributeInteger(item, "valueFine", 0);
    DeviceNameList << name;
    ParamIdList.Add(paramId);
    ActiveList.Add(active);
    ValueList.Add(value);
    ValueFineList.Add(fine);
  }
}
