#pragma once
// A small show of moving heads for the pan/tilt wizard tests: heads with pan, fine pan, tilt,
// fine tilt and dimmer (optionally a second pan/tilt pair), the show's named positions, and
// pan/tilt parameters built over them.

#include "WizardTestUtil.h"
#include "wizards/classWizardParameterPanTilt.h"
#include "engine/classWizardPosition.h"

struct TPanTiltShow : TWizardShow {
  TWizardFixturePositionsList positions;

  TPanTiltShow() {
    WizardMasterSpeedOverride = 0;
    WizardMasterZoomOverride = 0;
    WizardBasePositionOverride.Clear();
  }
  ~TPanTiltShow() {
    WizardMasterSpeedOverride = 0;
    WizardMasterZoomOverride = 0;
    WizardBasePositionOverride.Clear();
  }
  // A head named name at start channel 10 x index + 1: pan, fine pan, tilt, fine tilt, dimmer
  // and, with second, pan 2, fine pan 2, tilt 2, fine tilt 2.
  TDevice *AddHead(const QString &name, bool second = false, int group = 0) {
    const int start = devices.Count() * 10 + 1;
    auto d = second ? WizFixture(name, start, group,
                                 {CHANNEL_PAN, CHANNEL_PANFINE, CHANNEL_TILT, CHANNEL_TILTFINE, CHANNEL_DIMMER,
                                  CHANNEL_PAN2, CHANNEL_PAN2FINE, CHANNEL_TILT2, CHANNEL_TILT2FINE})
                    : WizFixture(name, start, group,
                                 {CHANNEL_PAN, CHANNEL_PANFINE, CHANNEL_TILT, CHANNEL_TILTFINE, CHANNEL_DIMMER});
    d->SetWizardZoomX(100);
    d->SetWizardZoomY(100);
    TDevice *raw = d.get();
    devices.AddDevice(std::move(d));
    return raw;
  }
  void AddHeads(int n) {
    for (int i = 0; i < n; ++i)
      AddHead(QStringLiteral("H%1").arg(devices.Count() + 1));
  }
  int At(const TDevice *d, int channel) const { return po.channels[static_cast<size_t>(d->StartChannel + channel - 1)]; }
  int Pan(int fixture) const { return word(fixture, 1); }
  int Tilt(int fixture) const { return word(fixture, 3); }
  int Pan2(int fixture) const { return word(fixture, 6); }
  int Tilt2(int fixture) const { return word(fixture, 8); }
  int Dimmer(int fixture) const { return At(devices.Get(fixture), 5); }

  std::unique_ptr<TWizardParameterPanTilt> PanTilt(int id = 0) {
    TWizardParameterPanTiltOptions o;
    o.Context.Id = id;
    o.Context.ProcessOutput = &po;
    o.Context.Devices = &devices;
    o.Context.DeviceGroups = &groups;
    o.Context.LiveDeviceListController = &live;
    o.Context.WizardController = &controller;
    o.WizardFixturePositionsList = &positions;
    return std::make_unique<TWizardParameterPanTilt>(o);
  }
  // A parameter running a text, on and solo; zoom 100 unless the text gives one (a stored text
  // always does: a missing key reads 0).
  std::unique_ptr<TWizardParameterPanTilt> Running(const QString &text) {
    auto p = PanTilt();
    p->SetParameter(text.contains(QStringLiteral("Zoom=")) ? text : text + QStringLiteral(",Zoom=100"), QString(),
                    false);
    p->SetOff(false);
    return p;
  }

private:
  int word(int fixture, int channel) const {
    const TDevice *d = devices.Get(fixture);
    return At(d, channel) * 256 + At(d, channel + 1);
  }
};
