#pragma once
// Small fixtures of the pad tests: a buffer, a device list with moving heads, pads over them.

#include "model/classProcessOutput.h"
#include "model/classDevice.h"
#include "model/classDevices.h"
#include "pads/classPad.h"
#include "pads/classPads.h"
#include "platform/Random.h"

#include <memory>
#include <vector>

// A moving head with pan 1, tilt 2, fine pan 3, fine tilt 4 (and the second set on 5..8) from
// start.
inline std::unique_ptr<TDevice> NewPanTiltHead(const QString &name, int start, bool second = false) {
  auto d = std::make_unique<TDevice>();
  d->DeviceName = name;
  d->StartChannel = start;
  d->ChannelCount = second ? 8 : 4;
  d->SetPanAvailable(true);
  d->SetPanChannel(1);
  d->SetTiltAvailable(true);
  d->SetTiltChannel(2);
  d->SetFinePanAvailable(true);
  d->SetFinePanChannel(3);
  d->SetFineTiltAvailable(true);
  d->SetFineTiltChannel(4);
  if (second) {
    d->SetPan2Available(true);
    d->SetPan2Channel(5);
    d->SetTilt2Available(true);
    d->SetTilt2Channel(6);
    d->SetFinePan2Available(true);
    d->SetFinePan2Channel(7);
    d->SetFineTilt2Available(true);
    d->SetFineTilt2Channel(8);
  }
  return d;
}

struct TPadFixture {
  TProcessOutput po;
  TDevices devices;
  TRandomGenerator random{1234};

  TPadFixture() { po.ResetChannelsFull(); }

  TPadRefs Refs() {
    TPadRefs r;
    r.ProcessOutput = &po;
    r.Devices = &devices;
    r.Random = &random;
    return r;
  }
  std::unique_ptr<TPad> NewPad(int kind = pkPanTilt) {
    auto pad = std::make_unique<TPad>(Refs());
    pad->SetPadKind(kind);
    return pad;
  }
  // Pan 1, tilt 2, fine pan 3, fine tilt 4 (and the second set on 5..8) from start.
  TDevice *AddMovingHead(const QString &name, int start, bool second = false) {
    return devices.AddDevice(NewPanTiltHead(name, start, second));
  }
  int32_t Ch(int c) const { return po.channels[static_cast<size_t>(c)]; }
};

// Runs ticks until the pad has taken `steps` steps of its interval.
inline void Steps(TPad &pad, int steps) {
  for (int i = 0; i < steps; ++i)
    pad.Execute(true, false, false);
}
