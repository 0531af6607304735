/*
 * Turns the settings for fog fixtures into output levels in two stages.
 * RefreshChannelAndValuesList matches the entries of FValues to the patch, works out the output
 * channel and level of each, and publishes the finished list; Execute copies that list into the
 * buffer without looking at the patch. Code that changes the mode, level or entries directly, as
 * Assign does, has to call RefreshChannelAndValuesList afterwards, or Execute goes on with the
 * former list. Execute reads the timer settings directly, so they need no rebuild.
 */
#include "extrafunctions/classExtraFunctionFog.h"

#include "model/classProcessOutput.h"
#include "extrafunctions/classExtraFunctionApplyParameters.h"
#include "model/DMXPublic.h"
#include "model/classDevice.h"
#include "model/classDevices.h"

#include <QHash>
#include <exception>

TExtraFunctionFog::TExtraFunctionFog(TProcessOutput *buffer, TDevices *devices)
    : Devices(devices), FProcessOutputEF(buffer) {
  Reset();
}

// FTimerActive is left out, so Define on a node without timerActive keeps the flag held before.
void TExtraFunctionFog::Reset() {
  FAdvancedMode = false;
  FValues.Clear();
  FSimpleValue = 255;
  FTimerOn = 25;
  FTimerOff = 1500;
  TimerOnCount = 0;
  TimerOffCount = 0;
  TimerState = false;
}

// The timer's counters and phase are not copied; the target goes on from its own place in the
// pulse.
void TExtraFunctionFog::Assign(const TExtraFunctionFog &from) {
  if (&from == this)
    return;
  FAdvancedMode = from.FAdvancedMode;
  FValues.Assign(from.FValues);
  FSimpleValue = from.FSimpleValue;
  FTimerActive = from.FTimerActive;
  FTimerOn = from.FTimerOn;
  FTimerOff = from.FTimerOff;
}

void TExtraFunctionFog::SetAdvancedMode(bool v) {
  FAdvancedMode = v;
  RefreshChannelAndValuesList();
}

void TExtraFunctionFog::SetSimpleValue(uint32_t v) {
  FSimpleValue = std::min<uint32_t>(v, 255);
  RefreshChannelAndValuesList();
}

void TExtraFunctionFog::RefreshValuesList() {
  // A function stored without the show (a scene's) keeps its entries as read.
  if (!Devices)
    return;
  std::vector<std::pair<QString, int32_t>> wanted;
  for (int k = 0; k < Devices->Count(); ++k) {
    const TDevice *d = Devices->Get(k);
    if (!d || d->FixType != ftFog)
      continue;
    // A fixture with 14 channels gets entries 1 to 11, one with 3 gets 1 to 3.
    const int n = std::min(d->ChannelCount, MAX_FOG_CHANNELS);
    for (int ch = 1; ch <= n; ++ch)
      wanted.emplace_back(d->DeviceName, ch);
  }
  ExtraFunctionVerifyKeyValues(FValues, wanted);
}

static int32_t fogChannel(const TDevice *d, int32_t channel) {
  if (!d)
    return -1;
  // Both numbers count from 1, hence the -1: start 10 and channel 3 give 12. The 64-bit sum keeps
  // extreme numbers from overflowing before the range test.
  const int64_t ch = static_cast<int64_t>(d->StartChannel) + channel - 1;
  return ch >= 1 && ch <= CHANNEL_COUNT_CONST ? static_cast<int32_t>(ch) : -1;
}

int32_t TExtraFunctionFog::GetDMXChannel(int i) const {
  if (!Devices || i < 0 || i >= FValues.GetCount())
    return -1;
  return fogChannel(Devices->GetDevice(FValues.GetDeviceName(i)), FValues.GetParamId(i));
}

void TExtraFunctionFog::RefreshChannelAndValuesList() {
  RefreshValuesList();
  auto list = std::make_unique<TResolvedChannelValues>();
  if (Devices) {
    QHash<QString, const TDevice *> byName;
    // Walked from last to first so that, of fixtures sharing a name, the earliest in the patch
    // ends up in the table.
    for (int k = Devices->Count() - 1; k >= 0; --k)
      if (const TDevice *d = Devices->Get(k))
        byName[d->DeviceName] = d;
    for (int i = 0; i < FValues.GetCount(); ++i) {
      if (FAdvancedMode && !FValues.GetActive(i))
        continue;
      // A name not in the patch yields a null fixture, so fogChannel answers -1 and the entry is
      // skipped.
      const int32_t channel = fogChannel(byName.value(FValues.DeviceNameList[i]), FValues.ParamIdList.GetInteger(i));
      if (channel <= 0)
        continue;
      list->Add(channel, FAdvancedMode ? std::clamp(FValues.GetValue(i), 0, 255)
                                       : static_cast<int32_t>(std::min<uint32_t>(FSimpleValue, 255)));
    }
  }
  FResolved.Publish(std::move(list));
}

void TExtraFunctionFog::Execute() {
  if (!FResolved.Ready())
    return;
  // With FTimerOn at 25, a fresh start writes for 25 cycles; the 26th finds the count full, flips
  // TimerState and writes nothing. The flip back happens in a cycle that already writes again.
  if (FTimerActive) {
    if (!TimerState) {
      if (TimerOnCount < FTimerOn)
        ++TimerOnCount;
      else {
        TimerOnCount = 0;
        TimerState = true;
      }
    } else {
      if (TimerOffCount < FTimerOff)
        ++TimerOffCount;
      else {
        TimerOffCount = 0;
        TimerState = false;
      }
    }
    if (TimerState)
      return;
  }
  if (TProcessOutput *buffer = FProcessOutputEF)
    FResolved.Read([buffer](const TResolvedChannelValues &list) {
      const int n = list.Count();
      for (int k = 0; k < n; ++k)
        buffer->channels[static_cast<size_t>(list.Channels[static_cast<size_t>(k)])] =
            list.Values[static_cast<size_t>(k)];
    });
}

void TExtraFunctionFog::TurnOff() {
  TimerOnCount = 0;
  TimerOffCount = 0;
  TimerState = false;
}

void TExtraFunctionFog::Define(TXMLNode function) {
  Reset();
  if (const TXMLNode part = FindNode(function, "extraFunctionFog")) {
    FAdvancedMode = getAttributeBoolean(part, "advancedMode", false);
    // Clamped while still signed: -5 becomes 0, whereas cast first it would wrap to a huge number.
    FSimpleValue = static_cast<uint32_t>(std::clamp(getAttributeInteger(part, "simpleValue", 255), 0, 255));
    try {
      FValues.Define(part);
    } catch (const std::exception &) {
      // A malformed entry ends the list; the timer settings are still read.
    }
    if (part.attribute("timerActive"))
      FTimerActive = getAttributeBoolean(part, "timerActive", false);
    if (part.attribute("timerOn"))
      SetTimerOn(getAttributeInteger(part, "timerOn", 25));
    if (part.attribute("timerOff"))
      SetTimerOff(getAttributeInteger(part, "timerOff", 1500));
  }
  // Runs even without the child, so the defaults from Reset replace the list published earlier.
  RefreshChannelAndValuesList();
}

void TExtraFunctionFog::getXML(TXMLNode function) const {
  TXMLNode part = AddChild(function, "extraFunctionFog");
  addAttributeBoolLower(part, "advancedMode", FAdvancedMode);
  addAttributeInteger(part, "simpleValue", static_cast<int32_t>(FSimpleValue));
  addAttributeInteger(part, "timerOn", FTimerOn);
  addAttributeInteger(part, "timerOff", FTimerOff);
  addAttributeBoolLower(part, "timerActive", FTimerActive);
  FValues.getXML(part, -1);
}
