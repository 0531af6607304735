/*
 * Keeps the fixture selection of a live function in two forms: the texts and their kind as edited,
 * and one flag per fixture that Reload works out and publishes. Execute reads just the flags and
 * the atomics, so a new position, colour, index or switch counts from the next run, while a change
 * through SetExecuteFor or SetSelectedFixturesCommaList waits for Reload. Assign and Define end
 * with Reload themselves; Reset does not. The XML holds the edited form, which is resolved afresh
 * when read.
 */
#include "extrafunctions/classExtraFunctionLive.h"

#include "model/classDevice.h"
#include "model/classDeviceGroups.h"
#include "model/classDevices.h"
#include "platform/CommaText.h"
#include "engine/classLiveColors.h"
#include "wizards/classWizardParameterPanTilt.h"

#include <QSet>
#include <algorithm>

TExtraFunctionLive::TExtraFunctionLive(TDevices *devices, TDeviceGroups *groups, TLiveDeviceListController *live)
    : FDevices(devices), FDevicesGroups(groups), FLiveDeviceListController(live) {
  Reset();
}

// The published flags and FExecuteDeviceListLastRun stay as they are: the first wait for Reload,
// the second belongs to the output cycle.
void TExtraFunctionLive::Reset() {
  FActiveWhilePressed = false;
  FSelectedDevices.clear();
  for (auto &c : FLiveColor)
    c = -1;
  FLiveColorActive = false;
  FLivePositionActive = false;
  FPositionName.store(std::make_shared<const QString>());
  FExecuteFor = dsWizardGroup;
  FLiveIndex = 0;
  FLiveDeviceListActive = false;
}

void TExtraFunctionLive::Assign(const TExtraFunctionLive &from) {
  if (&from == this)
    return;
  FActiveWhilePressed = from.FActiveWhilePressed;
  // Both objects may share one text because it is never altered; SetPositionName swaps in a new
  // one instead.
  FPositionName.store(from.FPositionName.load());
  FSelectedDevices = from.FSelectedDevices;
  for (size_t n = 0; n < FLiveColor.size(); ++n)
    FLiveColor[n] = from.FLiveColor[n].load();
  FLiveColorActive = from.FLiveColorActive.load();
  FLivePositionActive = from.FLivePositionActive.load();
  FExecuteFor = from.FExecuteFor;
  FLiveIndex = from.FLiveIndex.load();
  FLiveDeviceListActive = from.FLiveDeviceListActive.load();
  // The flags are worked out anew, not copied, because they must fit the patch this object points
  // at.
  Reload();
}

void TExtraFunctionLive::SetLiveColor(int n, int32_t code) {
  // Element 0 of the array is not used for a colour, so that n can serve as the index; a number
  // outside 1 to 8 is ignored.
  if (n >= 1 && n <= 8)
    FLiveColor[static_cast<size_t>(n)] = code;
}

int32_t TExtraFunctionLive::LiveColor(int n) const {
  return n >= 1 && n <= 8 ? FLiveColor[static_cast<size_t>(n)].load() : -1;
}

void TExtraFunctionLive::SetLiveIndex(int32_t v) { FLiveIndex = std::clamp(v, 0, LIVE_DEVICE_LIST_COUNT - 1); }

void TExtraFunctionLive::SetPositionName(const QString &name) {
  FPositionName.store(std::make_shared<const QString>(name));
}

QString TExtraFunctionLive::PositionName() const {
  const auto name = FPositionName.load();
  return name ? *name : QString();
}

QString TExtraFunctionLive::GetSelectedFixturesCommaList() const { return ListToCommaText(FSelectedDevices); }

void TExtraFunctionLive::SetSelectedFixturesCommaList(const QString &text) {
  FSelectedDevices = text.isEmpty() ? QStringList() : CommaTextToList(text);
}

void TExtraFunctionLive::Reload() {
  if (!FDevices) {
    FResolved.Publish(nullptr);
    return;
  }
  auto list = std::make_unique<TLiveResolvedSelection>();
  const int count = FDevices->Count();
  // One flag for each place in the patch, even where Get gives null, because Execute pairs flags
  // and fixtures by position.
  list->Devices.assign(static_cast<size_t>(count), 0);
  switch (FExecuteFor) {
  case dsWizardGroup: {
    QSet<int32_t> groups;
    for (const QString &entry : FSelectedDevices) {
      bool ok = false;
      const int32_t id = entry.trimmed().toInt(&ok);
      // An entry " 3" picks wizard group 3, while "abc" and "-1" are dropped. A fixture with a
      // negative WizardGroup can therefore not be picked this way.
      if (ok && id >= 0)
        groups.insert(id);
    }
    for (int k = 0; k < count; ++k)
      if (const TDevice *d = FDevices->Get(k); d && groups.contains(d->WizardGroup))
        list->Devices[static_cast<size_t>(k)] = 1;
    break;
  }
  case dsDevice: {
    // Names must match exactly, without the trimming done for group numbers; fixtures sharing a
    // name are all flagged.
    const QSet<QString> names(FSelectedDevices.begin(), FSelectedDevices.end());
    for (int k = 0; k < count; ++k)
      if (const TDevice *d = FDevices->Get(k); d && names.contains(d->DeviceName))
        list->Devices[static_cast<size_t>(k)] = 1;
    break;
  }
  case dsGroup:
    if (FDevicesGroups) {
      TDeviceRefList members;
      for (const QString &group : FSelectedDevices)
        FDevicesGroups->FillDeviceList(*FDevices, members, group, false);
      // Members of all the named groups are gathered first, so a fixture in two of them is still
      // flagged just once. The test compares the fixture itself, not its name.
      for (int k = 0; k < count; ++k)
        if (std::find(members.begin(), members.end(), FDevices->Get(k)) != members.end())
          list->Devices[static_cast<size_t>(k)] = 1;
    }
    break;
  default:
    // A live selection (or a kind this program does not know) selects nothing.
    break;
  }
  // Published even when nothing matched: the all-zero flags have to replace the earlier selection.
  FResolved.Publish(std::move(list));
}

void TExtraFunctionLive::Execute() {
  if (FLivePositionActive.load(std::memory_order_relaxed)) {
    // Also an empty name: it clears what a function earlier in the pass set.
    std::shared_ptr<const QString> name = FPositionName.load();
    if (!name || name->isEmpty())
      WizardBasePositionOverride.Clear();
    else
      WizardBasePositionOverride.SetShared(std::move(name));
  }
  if (FLiveColorActive.load(std::memory_order_relaxed))
    for (size_t n = 1; n <= 8; ++n) {
      const int32_t code = FLiveColor[n].load(std::memory_order_relaxed);
      // A code of -1 is skipped, so what a live function earlier in the pass set for that colour
      // stays.
      if (code >= 0)
        wpLiveColor[n].store(code, std::memory_order_relaxed);
    }
  if (!FLiveDeviceListActive.load(std::memory_order_relaxed) || !FLiveDeviceListController)
    return;
  // The setter already keeps the index in range; it is clamped again because it picks an array
  // element.
  const int32_t index = std::clamp(FLiveIndex.load(std::memory_order_relaxed), 0, LIVE_DEVICE_LIST_COUNT - 1);
  TLiveDeviceList &selection = FLiveDeviceListController->List[static_cast<size_t>(index)];
  FResolved.Read([&](const TLiveResolvedSelection &resolved) {
    const size_t n = resolved.Devices.size();
    // A patch of another size waits for the reload that the patch change brings.
    if (selection.ExecuteDevices.size() != n)
      return;
    // On the first run, or after the patch changed size, the memory starts at zero, so each
    // flagged fixture counts as a change.
    if (FExecuteDeviceListLastRun.size() != n)
      FExecuteDeviceListLastRun.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
      const uint8_t flag = resolved.Devices[i];
      // Compares with this function's own previous run, so a steady selection takes no new
      // identifier. With flags 0,1,1 after a zeroed memory, fixtures 1 and 2 each cause one; the
      // next equal run causes none.
      if (flag != FExecuteDeviceListLastRun[i]) {
        FExecuteDeviceListLastRun[i] = flag;
        selection.LastChangeIdentifier = LiveDeviceListGetLastChangeIdentifier();
      }
      // Flags are raised here and not lowered, so several live functions on the same selection add
      // up. Lowering them is left to the reset at the start of the cycle.
      if (flag)
        selection.ExecuteDevices[i] = 1;
    }
  });
}

void TExtraFunctionLive::Define(TXMLNode function) {
  Reset();
  // The older child has no switch for the position, so the mere presence of positionName turns it
  // on.
  if (const TXMLNode old = FindNode(function, "extraFunctionChangeWizardPTBasePosition")) {
    if (old.attribute("activeWhilePressed"))
      FActiveWhilePressed = getAttributeBoolean(old, "activeWhilePressed", false);
    if (old.attribute("positionName")) {
      SetPositionName(getAttributeString(old, "positionName", QString()));
      FLivePositionActive = true;
    }
  }
  if (const TXMLNode part = FindNode(function, "extraFunctionLive")) {
    // Attributes are tested before reading so that an absent one leaves what Reset or the older
    // child set. Where both children carry a value, the newer one wins.
    const auto has = [&](const char *name) { return static_cast<bool>(part.attribute(name)); };
    if (has("activeWhilePressed"))
      FActiveWhilePressed = getAttributeBoolean(part, "activeWhilePressed", false);
    if (has("positionName"))
      SetPositionName(getAttributeString(part, "positionName", QString()));
    if (has("positionActive"))
      FLivePositionActive = getAttributeBoolean(part, "positionActive", false);
    for (int n = 1; n <= 8; ++n) {
      const QByteArray name = "color" + QByteArray::number(n);
      if (has(name.constData()))
        SetLiveColor(n, getAttributeInteger(part, name.constData(), -1));
    }
    if (has("colorActive"))
      FLiveColorActive = getAttributeBoolean(part, "colorActive", false);
    if (has("deviceListActive"))
      FLiveDeviceListActive = getAttributeBoolean(part, "deviceListActive", false);
    // A kind outside the three handled ones is kept as read and written back by getXML, though
    // Reload selects nothing for it.
    if (has("executeFor"))
      FExecuteFor = getAttributeInteger(part, "executeFor", dsWizardGroup);
    // A stored index outside the eight live selections is taken as the nearest one.
    if (has("index"))
      SetLiveIndex(getAttributeInteger(part, "index", 0));
    if (has("selectedFixtures"))
      SetSelectedFixturesCommaList(getAttributeString(part, "selectedFixtures", QString()));
  }
  // Has to come last, since it needs both the kind and the selected names.
  Reload();
}

// Only the newer child is written, so settings read from the older one are saved in the new form.
void TExtraFunctionLive::getXML(TXMLNode function) const {
  TXMLNode part = AddChild(function, "extraFunctionLive");
  addAttributeBoolLower(part, "activeWhilePressed", FActiveWhilePressed);
  addAttributeString(part, "positionName", PositionName());
  addAttributeBoolLower(part, "positionActive", FLivePositionActive);
  for (int n = 1; n <= 8; ++n) {
    const QByteArray name = "color" + QByteArray::number(n);
    addAttributeInteger(part, name.constData(), LiveColor(n));
  }
  addAttributeBoolLower(part, "colorActive", FLiveColorActive);
  addAttributeBoolLower(part, "deviceListActive", FLiveDeviceListActive);
  addAttributeInteger(part, "executeFor", FExecuteFor);
  addAttributeInteger(part, "index", FLiveIndex);
  addAttributeString(part, "selectedFixtures", GetSelectedFixturesCommaList());
}
