// The wizard position editor's output pass: one ProcessDMX over 1,536 pan/tilt fixtures in the
// twenty wizard groups (each with pan, tilt, their fines, dimmer, strobe, focus and colour
// mixing), one named position holding all of them, the 77 heads of the first group selected,
// including the copy into the 262,144-channel test buffer. It runs on every change, on the
// user-interface thread, while the output runs.
#include <benchmark/benchmark.h>

#include "OffscreenBenchmarkMain.h"

#include "model/classProcessOutput.h"
#include "model/classProcessOutputExt.h"
#include "model/ChannelDefinition.h"
#include "model/classDeviceGroups.h"
#include "model/classDevices.h"
#include "pads/frWizardConfigPanTiltPosition.h"
#include "ui/sListBox.h"
#include "wizards/classLiveDeviceList.h"
#include "wizards/classWizardController.h"
#include "wizards/classWizardParameterListController.h"
#include "engine/classWizardPosition.h"

namespace {

std::unique_ptr<TDevice> positionBenchHead(int index) {
  auto d = std::make_unique<TDevice>();
  d->DeviceName = QStringLiteral("Head_%1").arg(index + 1);
  d->StartChannel = 1 + index * 10;
  d->ChannelCount = 10;
  d->WizardGroup = index % 20;
  const int types[] = {CHANNEL_PAN,    CHANNEL_PANFINE, CHANNEL_TILT,    CHANNEL_TILTFINE,     CHANNEL_DIMMER,
                       CHANNEL_STROBE, CHANNEL_FOCUS,   CHANNEL_CYANRED, CHANNEL_MAGENTAGREEN, CHANNEL_YELLOWBLUE};
  int ch = 1;
  for (int type : types) {
    d->ChannelType[static_cast<size_t>(type)] = ch++;
    d->ChannelAvalability[static_cast<size_t>(type)] = true;
  }
  return d;
}

void BM_PositionEditorProcessDMX_1536Heads(benchmark::State &state) {
  TDevices devices;
  devices.BeginUpdate();
  for (int i = 0; i < 1536; ++i)
    devices.AddDevice(positionBenchHead(i));
  devices.EndUpdate();
  TDeviceGroups groups;
  TProcessOutput po;
  TLiveDeviceListController live;
  TWizardParameterListController presets;
  TWizardFixturePositionsList positions;
  TWizardFixturePositions &all = positions.Add(QStringLiteral("All"));
  for (int i = 0; i < 1536; ++i)
    all.SetPosition(QStringLiteral("Head_%1").arg(i + 1), static_cast<uint16_t>(i * 40), static_cast<uint16_t>(i * 20));
  TWizardRefs refs;
  refs.ProcessOutput = &po;
  refs.Devices = &devices;
  refs.DeviceGroups = &groups;
  refs.WizardFixturePositionsList = &positions;
  refs.WizardParameterListController = &presets;
  refs.LiveDeviceListController = &live;
  TWizardController controller(refs);
  auto test = std::make_unique<TProcessOutputExt>();
  TfrmWizardConfigPanTiltPosition editor;
  if (!editor.Open(&positions, &controller, test.get(), nullptr, nullptr)) {
    state.SkipWithError("the editor did not open");
    return;
  }
  editor.lstPositions->setCurrentRow(1);
  editor.lstPositionsClick();
  editor.lstGroups->setCurrentRow(0);
  editor.lstGroupsClick();
  for (auto _ : state) {
    editor.ProcessDMX();
    benchmark::DoNotOptimize(test->channels[1]);
  }
  editor.Close();
}
BENCHMARK(BM_PositionEditorProcessDMX_1536Heads)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv) { return RunOffscreenBenchmarks(argc, argv); }
