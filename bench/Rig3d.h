#pragma once
// The 3D benchmarks' rig: 200 moving heads, 100 LED pars and ten LED frames of 87,000 RGB
// pixels in all (the extended buffer's channels), named F0, F1, ...
#include "model/ChannelDefinition.h"
#include "model/classDevice.h"
#include "model/classDevices.h"

#include <memory>

inline std::unique_ptr<TDevice> RigLedFrame(int32_t start, int32_t cols, int32_t rows) {
  auto d = std::make_unique<TDevice>();
  d->FixType = ftLEDPanel;
  d->StartChannel = start;
  d->LedFrameStartChannel = 1;
  d->LedFrameColorMode = 2;
  d->SetLedFrameCols(cols);
  d->SetLedFrameRows(rows);
  d->ChannelCount = cols * rows * 3;
  return d;
}

// Returns the last channel used.
inline int32_t BuildRig3d(TDevices &devices) {
  ChannelDefinitionDefaults();
  int32_t start = 1;
  int n = 0;
  const auto add = [&](std::unique_ptr<TDevice> d) {
    d->DeviceName = QStringLiteral("F%1").arg(n++);
    start += d->ChannelCount;
    devices.AddDevice(std::move(d));
  };
  // Heads and pars share the first 1,000 channels; the frames take the rest.
  for (int i = 0; i < 200; ++i) {
    auto d = std::make_unique<TDevice>();
    d->FixType = ftMovingHead;
    d->StartChannel = 1 + (i * 6) % 600;
    int c = 1;
    for (int t : {CHANNEL_PAN, CHANNEL_PANFINE, CHANNEL_TILT, CHANNEL_TILTFINE, CHANNEL_DIMMER, CHANNEL_STROBE}) {
      d->ChannelType[static_cast<size_t>(t)] = c++;
      d->ChannelAvalability[static_cast<size_t>(t)] = true;
    }
    d->ChannelCount = 6;
    d->DeviceName = QStringLiteral("F%1").arg(n++);
    devices.AddDevice(std::move(d));
  }
  start = 601;
  for (int i = 0; i < 100; ++i) {
    auto d = std::make_unique<TDevice>();
    d->FixType = ftLEDRGBRound;
    d->StartChannel = start;
    d->ChannelType[CHANNEL_CYANRED] = 1;
    d->ChannelAvalability[CHANNEL_CYANRED] = true;
    d->SetMChannel(2);
    d->SetYChannel(3);
    d->ChannelCount = 3;
    add(std::move(d));
  }
  start = 1001;
  // 87,000 pixels of three channels fill the extended buffer's 262,144 channels.
  for (int i = 0; i < 10; ++i)
    add(RigLedFrame(start, 100, 87));
  return start - 1;
}
