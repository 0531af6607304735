#pragma once
// Small shows for the wizard tests: fixtures with a few channel roles, a buffer, a live list
// controller, and channel parameters built over them.

#include <QStringList>
#include <initializer_list>
#include <memory>
#include <utility>

#include "model/classProcessOutput.h"
#include "model/ChannelDefinition.h"
#include "model/DMXPublic.h"
#include "model/classControls.h"
#include "model/classDeviceGroups.h"
#include "model/XMLUtil.h"
#include "model/classDevices.h"
#include "wizards/classLiveDeviceList.h"
#include "wizards/classWizardParameterChannel.h"
#include "wizards/classWizardParameterList.h"

// A fixture at start channel `start` whose fixture channels 1.. carry the given types.
inline std::unique_ptr<TDevice> WizFixture(const QString &name, int start, int wizardGroup,
                                           std::initializer_list<int> types) {
  auto d = std::make_unique<TDevice>();
  d->DeviceName = name;
  d->StartChannel = start;
  d->ChannelCount = static_cast<int>(types.size());
  d->WizardGroup = wizardGroup;
  int ch = 1;
  for (int type : types) {
    d->ChannelType[static_cast<size_t>(type)] = ch++;
    d->ChannelAvalability[static_cast<size_t>(type)] = true;
  }
  return d;
}

// A controller that only counts its reloads (the wizards come later).
struct TFakeWizardController : IWizardParameterController {
  int reloads = 0;
  void ReloadParameters() override { ++reloads; }
  void FillFixtureGroupListForMaster(TWizardFixtureGroups &, TFixtureResourceFilter, const QString &, bool) override {}
};

struct TWizardShow {
  TFakeWizardController controller;
  TDevices devices;
  TDeviceGroups groups;
  TProcessOutput po;
  TLiveDeviceListController live;
  TWizardParameterList presets;

  TWizardShow() {
    CLOCK_TIME = 40;
    ChannelCount = 512;
    po.ResetChannelsFull();
  }
  // n fixtures in wizard group 0, each with dimmer + fine (channels 2k+1, 2k+2) and a gobo
  // after them all; named F1..Fn.
  void AddDimmers(int n, int group = 0) {
    const int base = devices.Count() * 3;
    for (int i = 0; i < n; ++i)
      devices.AddDevice(WizFixture(QStringLiteral("F%1").arg(devices.Count() + 1), base + 3 * i + 1, group,
                                   {CHANNEL_DIMMER, CHANNEL_DIMMERFINE, CHANNEL_GOBO1}));
  }
  int Dim(int fixture) const { return po.channels[static_cast<size_t>(devices.Get(fixture)->StartChannel)]; }
  int Fine(int fixture) const { return po.channels[static_cast<size_t>(devices.Get(fixture)->StartChannel + 1)]; }
  int Gobo(int fixture) const { return po.channels[static_cast<size_t>(devices.Get(fixture)->StartChannel + 2)]; }
  std::vector<int> Dims() const {
    std::vector<int> v;
    for (int i = 0; i < devices.Count(); ++i)
      v.push_back(Dim(i));
    return v;
  }

  std::unique_ptr<TWizardParameterChannel> Channel(TFixtureResourceFilter filter = frfDimmer, int id = 0) {
    TWizardParameterChannelOptions o;
    o.Context.Id = id;
    o.Context.ProcessOutput = &po;
    o.Context.Devices = &devices;
    o.Context.DeviceGroups = &groups;
    o.Context.WizardParameterList = &presets;
    o.Context.LiveDeviceListController = &live;
    o.Context.WizardController = &controller;
    o.ChannelType = filter;
    return std::make_unique<TWizardParameterChannel>(o);
  }
  // One cycle: the buffer cleared, the parameter run.
  void Run(TWizardParameter &p, bool audio = false) {
    po.ResetChannelsFull();
    p.Execute(false, 255, audio, false);
  }
};

// A parsed XML text.
inline TXMLDocument WizXml(const QByteArray &text) {
  TXMLDocument doc = GetNewXMLDocument();
  ReadKorvaneXMLText(doc, text);
  return doc;
}
