/*
 * Translates between absolute channels and entries keyed by fixture name and a number: the
 * channel's type, or its negated position in the fixture where the type would be ambiguous.
 * Reading back resolves the key against the fixture's present start channel, so stored levels
 * follow a fixture that was moved.
 */
#include "model/SetGetDMXArrays.h"

#include "model/classProcessOutput.h"
#include "model/ChannelDefinition.h"
#include "model/classDeviceKeyValueList.h"
#include "model/classDevices.h"

namespace {
constexpr int MAX_INDEXED_CHANNEL = 64; // keys -1..-64

bool inOutput(int64_t c) { return c >= 1 && c <= CHANNEL_COUNT_CONST; }
} // namespace

void SetDeviceKeyValueList(const TProcessOutput &source, const TDevices &devices, TDeviceKeyValueList &list) {
  list.Clear();
  for (int i = 0; i < devices.Count(); ++i) {
    const TDevice &d = *devices.Get(i);
    if (d.OnlyFor3D || d.IsForSuperColor || d.FixType == ftLEDPanel)
      continue;
    for (int p = 1; p <= d.ChannelCount; ++p) {
      const int64_t c = int64_t(d.StartChannel) + p - 1;
      if (!inOutput(c))
        continue; // nothing to read outside the output space
      const int32_t t = wpChannelType[static_cast<size_t>(c)];
      int32_t key = t;
      // Several such channels in one fixture would share a key, so the position tells them apart:
      // the third channel gets -3.
      if (t == CHANNEL_OTHER || (d.FixType == ftDimmer && t == CHANNEL_DIMMER)) {
        if (p > MAX_INDEXED_CHANNEL)
          continue;
        key = -p;
      }
      list.AddValue(d.DeviceName, key, true, source.channels[static_cast<size_t>(c)]);
    }
  }
}

void GetDeviceKeyValueList(TProcessOutput &target, const TDevices &devices, const TDeviceKeyValueList *list) {
  if (!list)
    return;
  const TDevice *d = nullptr;
  QString lastName;
  bool first = true;
  const TDeviceNameIndex index(devices);
  for (int i = 0; i < list->GetCount(); ++i) {
    const QString &name = list->DeviceNameList[i];
    // Successive entries of one fixture reuse the lookup; the flag forces the first one even when
    // its name is empty.
    if (first || name != lastName) {
      d = index.Get(name);
      lastName = name;
      first = false;
    }
    if (!d)
      continue;
    const int32_t key = list->ParamIdList.GetInteger(i);
    int64_t c = 0;
    if (key < 0) {
      if (-int64_t(key) > d->ChannelCount)
        continue;
      // Undoes the negated position: start channel 101 and key -3 give 101 + 3 - 1 = 103.
      c = int64_t(d->StartChannel) - key - 1;
    } else if (key < CHANNEL_TYPE_COUNT && d->ChannelAvalability[static_cast<size_t>(key)]) {
      c = int64_t(d->StartChannel) + d->ChannelType[static_cast<size_t>(key)] - 1;
    } else {
      continue;
    }
    if (inOutput(c))
      target.channels[static_cast<size_t>(c)] = list->ValueList.GetInteger(i);
  }
}
