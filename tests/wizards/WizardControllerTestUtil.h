#pragma once
// A show with the real wizard controller over it: fixtures in wizard groups, the preset lists,
// the named positions, and a recording parameter that notes what the wizards ask of it.

#include <QStringList>
#include <memory>
#include <vector>

#include "WizardTestUtil.h"
#include "wizards/classWizardController.h"
#include "wizards/classWizardParameterListController.h"
#include "engine/classWizardPosition.h"

// A parameter that records its Execute calls ("id:family") and the processing flag of a cycle
// at each reload.
struct TRecordingLog {
  QStringList executed;
  std::vector<bool> reloadsProcessing;
  std::atomic<bool> *processing = nullptr;
  int reloads = 0;
};

class TRecordingParameter final : public TWizardParameter {
public:
  TRecordingParameter(const TWizardParameterContext &c, TFixtureResourceFilter family, TRecordingLog &log)
      : TWizardParameter(c), FFamily(family), FLog(log) {}
  void Execute(bool, int32_t, bool, bool) override {
    FLog.executed.append(QStringLiteral("%1:%2").arg(FId).arg(int(FFamily)));
  }
  void ReloadParameters() override {
    ++FLog.reloads;
    if (FLog.processing)
      FLog.reloadsProcessing.push_back(FLog.processing->load());
  }
  TFixtureResourceFilter FFamily;

private:
  TRecordingLog &FLog;
};

struct TControllerShow {
  TDevices devices;
  TDeviceGroups groups;
  TProcessOutput po;
  TLiveDeviceListController live;
  TWizardParameterListController presets;
  TWizardFixturePositionsList positions;
  std::unique_ptr<TWizardController> controller;

  TControllerShow() {
    CLOCK_TIME = 40;
    ChannelCount = 512;
    po.ResetChannelsFull();
  }
  TWizardRefs Refs(bool withBuffer = true) {
    TWizardRefs r;
    r.ProcessOutput = withBuffer ? &po : nullptr;
    r.Devices = &devices;
    r.DeviceGroups = &groups;
    r.WizardFixturePositionsList = &positions;
    r.WizardParameterListController = &presets;
    r.LiveDeviceListController = &live;
    return r;
  }
  TWizardController &Make(bool withBuffer = true) {
    controller = std::make_unique<TWizardController>(Refs(withBuffer));
    return *controller;
  }
  TWizardController &MakeRecording(TRecordingLog &log, bool withBuffer = true) {
    TWizardRefs r = Refs(withBuffer);
    r.MakeParameter = [&log](TFixtureResourceFilter family, const TWizardParameterContext &c) {
      return std::make_unique<TRecordingParameter>(c, family, log);
    };
    controller = std::make_unique<TWizardController>(r);
    return *controller;
  }
  // A dimmer fixture (dimmer channel only) in a wizard group; returns its start channel.
  int AddDimmer(int group) {
    const int start = devices.Count() + 1;
    devices.AddDevice(WizFixture(QStringLiteral("D%1").arg(devices.Count() + 1), start, group, {CHANNEL_DIMMER}));
    return start;
  }
  int Channel(int ch) const { return po.channels[static_cast<size_t>(ch)]; }
  void Tick() {
    po.ResetChannelsFull();
    controller->Execute(false, 255, false, false);
  }
};
