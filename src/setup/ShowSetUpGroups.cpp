#include "setup/ShowSetUpGroups.h"

#include "model/DMXPublic.h"
#include "model/classDevices.h"
#include "ui/language.h"
#include "ui/language1.h"

#include <array>
#include <vector>

QString WizardGroupPrefix(const QString &name) {
  int32_t number = 0;
  return GetPrefixInString(name, false, number);
}

bool CanBePaired(const TDevice &device) {
  return device.HasAnyPanTilt() && !device.OnlyFor3D && !device.IsForSuperColor;
}

QStringList PairCandidates(const TDevices &devices, const TDevice &current) {
  if (!CanBePaired(current))
    return {};
  QStringList items{lWizardNoPair};
  for (int i = 0; i < devices.Count(); ++i) {
    const TDevice *d = devices.Get(i);
    if (d != &current && CanBePaired(*d))
      items << d->DeviceName;
  }
  return items;
}

namespace {

// The fixture the pair name names, when it names another listed fixture.
TDevice *partnerOf(const TDevices &devices, const TDevice &device) {
  if (device.PairName.isEmpty())
    return nullptr;
  TDevice *p = devices.GetDevice(device.PairName);
  return p != &device ? p : nullptr;
}

// Clears the fixture's pair name and the partner's, when the partner names it back.
void unpair(const TDevices &devices, TDevice &device) {
  if (TDevice *p = partnerOf(devices, device); p && p->PairName == device.DeviceName)
    p->PairName.clear();
  device.PairName.clear();
}

} // namespace

void SetPair(TDevices &devices, TDevice &device, TDevice *partner) {
  if (TDevice *old = partnerOf(devices, device))
    old->PairName.clear();
  device.PairName.clear();
  if (!partner || partner == &device)
    return;
  if (TDevice *old = partnerOf(devices, *partner))
    old->PairName.clear();
  device.PairName = partner->DeviceName;
  partner->PairName = device.DeviceName;
}

bool AutoWizardGroups(TDevices &devices, const TAutoGroupHooks &hooks) {
  const auto counted = [](const TDevice &d) { return !d.IsForSuperColor; };
  int ungrouped = 0;
  for (int i = 0; i < devices.Count(); ++i)
    if (const TDevice *d = devices.Get(i); counted(*d) && d->WizardGroup < 0)
      ++ungrouped;
  bool changed = false;
  if (ungrouped == 0) {
    if (!hooks.Ask || !hooks.Ask(lAutoWizardGroupsRemoveAllGroups))
      return false;
    for (int i = 0; i < devices.Count(); ++i)
      if (TDevice *d = devices.Get(i); counted(*d))
        d->WizardGroup = -1;
    if (hooks.SetDisplayName)
      for (int g = 0; g < WIZARD_GROUP_COUNT; ++g)
        hooks.SetDisplayName(g, QString());
    changed = true;
  }
  // A group is taken once a fixture claimed it, whatever its prefix: a name without letters or
  // digits gives an empty prefix, which must not make its group look free to the next prefix.
  std::array<QString, WIZARD_GROUP_COUNT> prefix;
  std::array<bool, WIZARD_GROUP_COUNT> taken{};
  for (int i = 0; i < devices.Count(); ++i) {
    const TDevice *d = devices.Get(i);
    const int g = d->WizardGroup;
    if (counted(*d) && g >= 0 && g < WIZARD_GROUP_COUNT && !taken[static_cast<size_t>(g)]) {
      taken[static_cast<size_t>(g)] = true;
      prefix[static_cast<size_t>(g)] = WizardGroupPrefix(d->DeviceName);
    }
  }
  for (int i = 0; i < devices.Count(); ++i) {
    TDevice *d = devices.Get(i);
    if (!counted(*d) || d->WizardGroup >= 0)
      continue;
    const QString p = WizardGroupPrefix(d->DeviceName);
    int group = -1;
    for (int g = 0; g < WIZARD_GROUP_COUNT && group < 0; ++g)
      if (taken[static_cast<size_t>(g)] && prefix[static_cast<size_t>(g)].compare(p, Qt::CaseInsensitive) == 0)
        group = g;
    for (int g = 0; g < WIZARD_GROUP_COUNT && group < 0; ++g)
      if (!taken[static_cast<size_t>(g)]) {
        group = g;
        taken[static_cast<size_t>(g)] = true;
        prefix[static_cast<size_t>(g)] = p;
        if (hooks.SetDisplayName)
          hooks.SetDisplayName(g, p);
      }
    if (group < 0)
      continue; // every group holds another prefix
    d->WizardGroup = group;
    changed = true;
  }
  return changed;
}

void AutoPairs(TDevices &devices) {
  for (int g = 0; g < WIZARD_GROUP_COUNT; ++g) {
    std::vector<TDevice *> heads;
    for (int i = 0; i < devices.Count(); ++i)
      if (TDevice *d = devices.Get(i); d->WizardGroup == g && d->HasAnyPanTilt() && !d->IsForSuperColor)
        heads.push_back(d);
    if (heads.size() < 2)
      continue;
    for (TDevice *d : heads)
      unpair(devices, *d);
    // From both ends inwards; an odd count leaves the middle one alone, not paired with itself.
    for (size_t k = 0, n = heads.size(); k < n / 2; ++k) {
      heads[k]->PairName = heads[n - 1 - k]->DeviceName;
      heads[n - 1 - k]->PairName = heads[k]->DeviceName;
    }
  }
}
