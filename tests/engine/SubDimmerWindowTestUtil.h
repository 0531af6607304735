#pragma once
// A small show for the sub-dimmer window tests: the LED generator's pseudo-fixture, three
// dimmable fixtures in wizard groups 2 and 5, a fixture only for 3D in group 4 and one without
// any channel in group 7, the ten sub-dimmers over them and the fader registry.
#include <memory>

#include <QString>

#include "EngineTestUtil.h"
#include "engine/DeviceEngineView.h"
#include "engine/classSubDimmers.h"
#include "engine/frSubDimmerEditor.h"
#include "model/classDevice.h"
#include "model/classDevices.h"
#include "ui/language.h"

// Wizard groups named as the wizard controller names them.
class TTestGroupNames : public IWizardGroupNames {
public:
  QString GetDisplayName(int group) const override {
    return group == 2 ? QStringLiteral("3 - Front") : QString::number(group + 1);
  }
};

class TSubDimmerShow {
public:
  TSubDimmerShow() {
    wpLanguage = QStringLiteral("en");
    pConfigLanguage();
    auto pixmix = std::make_unique<TDevice>();
    pixmix->DeviceName = QStringLiteral("PIXMIX");
    pixmix->IsForSuperColor = true;
    pixmix->StartChannel = -2;
    pixmix->SetChannelAvailable(CHANNEL_DIMMER, true);
    devices.AddDevice(std::move(pixmix));
    Add("Par1", 2, 1);
    Add("Par2", 2, 3);
    Add("Wash", 5, 5);
    TDevice *only3D = Add("Truss", 4, 7);
    only3D->OnlyFor3D = true;
    auto empty = std::make_unique<TDevice>();
    empty->DeviceName = QStringLiteral("Hazer");
    empty->WizardGroup = 7;  // no channel role: the group counts no fixture
    devices.AddDevice(std::move(empty));
  }

  // A fixture of two channels: dimmer then pan.
  TDevice *Add(const QString &name, int group, int start) {
    auto d = std::make_unique<TDevice>();
    d->DeviceName = name;
    d->WizardGroup = group;
    d->StartChannel = start;
    d->ChannelCount = 2;
    d->SetChannelAvailable(CHANNEL_DIMMER, true);
    d->ChannelType[CHANNEL_DIMMER] = 1;
    d->SetChannelAvailable(CHANNEL_PAN, true);
    d->ChannelType[CHANNEL_PAN] = 2;
    wpChannelType[size_t(start)] = CHANNEL_DIMMER;
    wpChannelType[size_t(start) + 1] = CHANNEL_PAN;
    return devices.AddDevice(std::move(d));
  }

  TEngineStateScope state;
  TDevices devices;
  TDeviceEngineView view{[this] { return devices.Count(); }, [this](int i) { return devices.Get(i); }};
  TSubDimmers subDimmers{&view};
  TDimmersUIController registry;
  TTestGroupNames groupNames;
};
