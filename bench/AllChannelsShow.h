#pragma once
// The show of the scene benchmarks: 1,000 fixtures whose channels fill all 24,576 output
// channels (576 of 25 channels and 424 of 24), channel types of every kind in turn, and scenes
// that set every channel of every fixture.
#include "model/ChannelDefinition.h"
#include "model/DMXPublic.h"
#include "model/classDevice.h"
#include "model/classDevices.h"
#include "scenes/classState.h"

#include <memory>

inline constexpr int ALL_CHANNELS_FIXTURES = 1000;

inline void FillAllChannelsShow(TDevices &devices) {
  ChannelCount = CHANNEL_COUNT_CONST;
  ChannelDefinitionDefaults();
  int start = 1;
  for (int i = 0; i < ALL_CHANNELS_FIXTURES; ++i) {
    auto d = std::make_unique<TDevice>();
    d->DeviceName = QStringLiteral("Fixture %1").arg(i + 1);
    d->StartChannel = start;
    d->ChannelCount = i < 576 ? 25 : 24;
    start += d->ChannelCount;
    devices.AddDevice(std::move(d));
  }
  for (int c = 1; c <= CHANNEL_COUNT_CONST; ++c)
    wpChannelType[static_cast<size_t>(c)] = c % CHANNEL_TYPE_COUNT;
}

// Scene `seed` at (page, index), with a level on every channel of every fixture.
inline void AddAllChannelsScene(TStates &states, const TDevices &devices, int page, int index, int seed) {
  TState *scene = states.LocateCreate(page, index);
  for (int i = 0; i < devices.Count(); ++i) {
    const TDevice &d = *devices.Get(i);
    for (int p = 1; p <= d.ChannelCount; ++p)
      scene->valuesManualDeviceKeyValueList.AddValue(d.DeviceName, -p, true, (seed * 37 + i + p) % 256);
  }
}
