// A wizard preset saved over on the large bench show: 4,000 moving heads of 24 channels in 20
// wizard groups and 2,000 scenes, every one storing the preset in one group's dimmer beside a
// gobo text of its own, while the pool plays one of those scenes. One iteration is the main
// window's whole preset update on the user-interface thread (target: under 1 s); the counter
// "paused_ms" is how long the output stood still meanwhile (sampled from another thread), which
// should be only the moments the texts are put in place and the playing players take the
// wizards and functions they loaded while the output ran (target: under 20 ms).
// BM_PresetSavedOverWithExecuteSceneCues adds 16 running execute-scene cues, each playing one of
// the scenes: they load their scene again beside the pool's playback (targets unchanged).
// The real main window, offscreen, through the desk harness (output to a recording pool).
#include <benchmark/benchmark.h>

#include "OffscreenBenchmarkMain.h"

#include <QApplication>
#include <atomic>
#include <chrono>
#include <thread>

#include "common/DeskHarness.h"
#include "engine/OutputCycle.h"
#include "mainwindow/frMain.h"
#include "extrafunctions/ShowSceneParts.h"
#include "scenes/classPlaybackController.h"
#include "scenes/classState.h"
#include "wizards/classWizardConfig.h"
#include "wizards/classWizardController.h"
#include "wizards/classWizardParameterItem.h"
#include "wizards/classWizardParameterListController.h"

namespace {

constexpr int FIXTURES = 4000;
constexpr int CHANNELS = 24;
constexpr int SCENES = 2000;

QString largeShow(int executeSceneCues = 0) {
  QString xml = QStringLiteral("<devices>");
  for (int f = 0; f < FIXTURES; ++f)
    xml += QStringLiteral("<device name=\"Spot_%1\" StartChannel=\"%2\" ChannelCount=\"%3\" DimmerAvailable=\"True\" "
                          "DimmerChannel=\"5\" GoboAvailable=\"True\" GoboChannel=\"8\" WizardGroup=\"%4\"/>")
               .arg(f + 1)
               .arg((f * CHANNELS) % 24576 + 1)
               .arg(CHANNELS)
               .arg(f % 20);
  xml += QStringLiteral("</devices><wizardparameters><dimmer><item name=\"Bench preset\" image=\"\" "
                        "params=\"EffectId=0,Off=0,ValueOn=100\"/></dimmer></wizardparameters><states>");
  for (int s = 0; s < SCENES; ++s)
    xml += QStringLiteral("<state name=\"S%1\" stageIndex=\"%2\" stateIndex=\"%3\"><wizards>"
                          "<wizard id=\"%4\" Dimmer=\"SelectedName=Bench*preset,Solo=1,Off=0,EffectId=0,ValueOn=100\" "
                          "Gobo=\"Solo=1,Off=0,EffectId=0,ValueOn=%5\"/></wizards><wizardMaster/><padsConfig/></state>")
               .arg(s)
               .arg(s / 16)
               .arg(s % 16)
               .arg(s % 20)
               .arg(s % 256);
  xml += QStringLiteral("</states>");
  if (executeSceneCues > 0) {
    // Cues saved running, each an execute-scene function looping over one scene.
    xml += QStringLiteral("<extraFunctionsCues columnCount=\"4\" rowCount=\"4\"><pages><page name=\"Page 1\" "
                          "onlyOne=\"false\"/></pages>");
    QString inUse;
    for (int c = 0; c < executeSceneCues; ++c) {
      xml += QStringLiteral("<extraFunction functionType=\"2\" name=\"Cue %1\"><extraFunctionExecuteScene "
                            "fadeTime=\"0\"><sceneList><sceneListItem pageIndex=\"%2\" sceneIndex=\"%3\" "
                            "time=\"100000\"/></sceneList></extraFunctionExecuteScene></extraFunction>")
                 .arg(c)
                 .arg((c + 2) / 16)
                 .arg((c + 2) % 16);
      inUse += QStringLiteral("<pos id=\"%1\" dimmer=\"255\"/>").arg(c);
    }
    xml += QStringLiteral("<inUse>") + inUse + QStringLiteral("</inUse></extraFunctionsCues>");
  }
  return xml;
}

void presetSavedOver(benchmark::State &state, int executeSceneCues) {
  TDeskHarness desk;
  desk.OpenShowXml(largeShow(executeSceneCues));
  TfrmMain &main = desk.Main();
  main.PlaybackPool->ChangePlaybackSceneByIndex(0, 1, 255);
  desk.Tick(2);
  TWizardParameterItem *preset =
      main.WizardParameterListController->WizarParameterListDimmer.FindByName(QStringLiteral("Bench preset"));
  if (!preset) {
    state.SkipWithError("the show did not load its preset");
    return;
  }
  std::atomic<bool> sampling{true};
  std::atomic<int64_t> pausedNs{0};
  std::thread sampler([&] {
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    while (sampling.load()) {
      std::this_thread::sleep_for(std::chrono::microseconds(50));
      const auto now = clock::now();
      if (!main.OutputCycle->FCanProcessDMX.load())
        pausedNs += std::chrono::duration_cast<std::chrono::nanoseconds>(now - last).count();
      last = now;
    }
  });
  int value = 100;
  int64_t iterations = 0;
  for (auto _ : state) {
    value = value == 100 ? 200 : 100;
    preset->SetParams(QStringLiteral("EffectId=0,Off=0,ValueOn=%1").arg(value));
    main.OnShowUpdateWizardParameterItem(main.WizardController.get(), preset, QStringLiteral("TWizardParameterChannel"));
    ++iterations;
  }
  sampling = false;
  sampler.join();
  state.counters["paused_ms"] = iterations ? pausedNs.load() / 1e6 / static_cast<double>(iterations) : 0.0;
  state.counters["scenes"] = SCENES;
  if (!main.OutputCycle->FCanProcessDMX.load())
    state.SkipWithError("processing stayed off");
  // Every scene stores the last text (the last scene's group checked).
  const TWizardConfigs *last = SceneWizardConfigs(*main.wStates->Locate((SCENES - 1) / 16, (SCENES - 1) % 16));
  if (!last || !last->Get((SCENES - 1) % 20).WizardParameterDimmer.contains(QStringLiteral("ValueOn=%1").arg(value)))
    state.SkipWithError("the scenes were not rewritten");
}

void BM_PresetSavedOverLargeShow(benchmark::State &state) { presetSavedOver(state, 0); }
BENCHMARK(BM_PresetSavedOverLargeShow)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PresetSavedOverWithExecuteSceneCues(benchmark::State &state) { presetSavedOver(state, 16); }
BENCHMARK(BM_PresetSavedOverWithExecuteSceneCues)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char **argv) { return RunOffscreenBenchmarks(argc, argv); }
