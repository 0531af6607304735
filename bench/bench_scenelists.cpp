// The scene-list player in the output cycle, in the middle of a crossfade: ten scenes on each
// deck over 1,000 fixtures whose channels fill all 24,576 output channels (every scene setting
// every channel, channel types of every kind, so pan/tilt, fading and switching mixes all run),
// and 100 LED panels whose colours the scenes' wizards set. The iteration is one player tick
// (the master buffer reset as the cycle does, then the player's Execute); "allocs_per_tick"
// counts heap allocations inside the timed ticks once the buffers are warm.
//
// A second case reads a "scenesLists" section of n steps, to show that reading grows with the
// number of steps and not faster.
//
// A third runs the real main window (offscreen, through the desk harness): 1,000 dimmers in
// wizard group 0 and a list whose steps hold ten scenes each, every scene with a chase of the
// group's dimmers. The iteration is the one output tick that ends a GO (a cut); it queues the
// loading of the step after it (ten scenes with their wizards) onto the freed deck for the
// interface thread, whose events run untimed after the tick (target: under 5 ms).
//
// A fourth times that loading itself on the same desk: the interface thread's part of a GO
// (LoadQueuedStep), with the time the processing flag was held clear during it (every tick of
// that time skips its computation: target under 1 ms, the exchange of the prepared deck) and the
// computations skipped by ticks that run on a thread of their own at the output period meanwhile.
#include <benchmark/benchmark.h>

#include "AllChannelsShow.h"
#include "OffscreenBenchmarkMain.h"
#include "AllocationCounter.h"
#include "model/classProcessOutput.h"
#include "model/ChannelDefinition.h"
#include "model/ChannelFadePriority.h"
#include "model/DMXPublic.h"
#include "model/classDevice.h"
#include "model/classDevices.h"
#include "scenes/classPlaybackList.h"
#include "scenes/classSceneListController.h"
#include "scenes/classSceneLists.h"
#include "scenes/classState.h"

#include "common/DeskHarness.h"
#include "engine/OutputCycle.h"
#include "mainwindow/frMain.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int SCENES_PER_STEP = 10;
constexpr int LED_PANELS = 100;

// Wizards that light the first 100 fixtures' LED-panel records.
class TPanelParts final : public IPlaybackParts {
public:
  void ExecuteWizards(TProcessOutput &scene, bool, bool) override {
    const size_t n = std::min<size_t>(LED_PANELS, scene.ledPanelColors.size());
    for (size_t i = 0; i < n; ++i)
      scene.ledPanelColors[i].c = {int32_t(i % 256), 128, 255 - int32_t(i % 256), 10, -1};
  }
};

class TPanelFactory final : public TScenePartsFactory {
public:
  std::unique_ptr<IPlaybackParts> CreatePlaybackParts(const TPlaybackRefs &, TProcessOutput &,
                                                      TProcessOutput &) const override {
    return std::make_unique<TPanelParts>();
  }
};

struct TListShow {
  TPanelFactory factory;
  TDevices devices;
  TStates states{factory};
  TSceneLists lists;
  TProcessOutput output;
  std::unique_ptr<TSceneListController> player;

  TListShow() {
    FillAllChannelsShow(devices);
    auto list = std::make_shared<TSceneList>();
    list->FName = QStringLiteral("Bench");
    for (int step = 0; step < 2; ++step) {
      auto item = std::make_shared<TSceneListItem>();
      // The second step's crossfade lasts far longer than the benchmark runs.
      item->FFadeIn = step == 0 ? 0 : 1 << 30;
      item->FFadeOut = 1 << 30;
      for (int s = 0; s < SCENES_PER_STEP; ++s) {
        const int index = step * SCENES_PER_STEP + s;
        AddAllChannelsScene(states, devices, index / 16, index % 16, index);
        item->AddOneScene(index / 16, index % 16);
      }
      list->AddItem(item);
    }
    lists.Add(list);
    TSceneListControllerSettings settings;
    settings.Playback.Devices = &devices;
    settings.Playback.Scenes = &states;
    settings.Factory = &factory;
    player = std::make_unique<TSceneListController>(settings);
    // Step 0 cut in, then the long crossfade to step 1 started and run a little.
    player->StartSceneList(lists, QStringLiteral("Bench"), 0);
    player->GoForward(false, 0);
    tick(false);
    player->GoForward(false, 0);
    for (int i = 0; i < 1000; ++i)
      tick(false);
  }
  void tick(bool audio) {
    output.ResetChannels();
    player->Execute(output, audio, false);
  }
};

void BM_SceneListTick_Crossfade_10ScenesPerDeck_AllChannels_100Panels(benchmark::State &state) {
  TListShow show;
  if (show.player->ListMode() != lmGoForward || show.player->DeckADimmer() == 0 || show.player->DeckBDimmer() == 0)
    state.SkipWithError("the crossfade does not run");
  if (show.player->DeckA()->Count() != SCENES_PER_STEP || show.player->DeckB()->Count() != SCENES_PER_STEP)
    state.SkipWithError("a deck does not hold its ten scenes");
  const uint64_t before = AllocationCount();
  uint64_t ticks = 0;
  for (auto _ : state) {
    show.tick((ticks & 8) != 0);
    benchmark::DoNotOptimize(show.output.channels[CHANNEL_COUNT_CONST]);
    ++ticks;
  }
  const uint64_t allocs = AllocationCount() - before;
  state.counters["allocs_per_tick"] = ticks ? double(allocs) / double(ticks) : 0.0;
  state.counters["allocs_total"] = double(allocs);
}
BENCHMARK(BM_SceneListTick_Crossfade_10ScenesPerDeck_AllChannels_100Panels)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

std::string listsSection(int64_t steps) {
  std::string xml = "<scenesLists><list name=\"Big\" midiid=\"0\" mididata1=\"0\">";
  for (int64_t s = 0; s < steps; ++s)
    xml += "<scene stopTime=\"0\" fadeIn=\"25\" fadeOut=\"25\" fadeType=\"1\" tc=\"" + std::to_string(s * 10) +
           "\" notes=\"\"><items><item pageIndex=\"" + std::to_string(s / 16) + "\" sceneIndex=\"" +
           std::to_string(s % 16) + "\"/></items></scene>";
  return xml + "</list></scenesLists>";
}

void BM_ReadSceneListsSection(benchmark::State &state) {
  pugi::xml_document doc;
  doc.load_string(listsSection(state.range(0)).c_str());
  TSceneLists lists;
  for (auto _ : state) {
    lists.Define(doc.child("scenesLists"));
    benchmark::DoNotOptimize(lists.Count());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadSceneListsSection)->RangeMultiplier(4)->Range(250, 16000)->Unit(benchmark::kMillisecond)->Complexity();

constexpr int WIZARD_FIXTURES = 1000;

// 1,000 dimmers in wizard group 0; scenes 0..39 of pages 0..2 each chase the group (each its own
// speed); the list "Go" has four steps of ten scenes, all cuts.
QString wizardListShow() {
  QString xml = QStringLiteral("<devices>");
  for (int f = 0; f < WIZARD_FIXTURES; ++f)
    xml += QStringLiteral("<device name=\"Dim_%1\" StartChannel=\"%2\" ChannelCount=\"1\" DimmerAvailable=\"True\" "
                          "DimmerChannel=\"1\" WizardGroup=\"0\"/>")
               .arg(f)
               .arg(f + 1);
  xml += QStringLiteral("</devices><states>");
  constexpr int STEPS = 4;
  for (int i = 0; i < STEPS * SCENES_PER_STEP; ++i)
    xml += QStringLiteral("<state name=\"Chase %1\" stageIndex=\"%2\" stateIndex=\"%3\"><wizards><wizard id=\"0\" "
                          "Dimmer=\"Solo=1,Off=0,EffectId=1,Speed=%4,AlternateCountOn=1,AlternateCountOff=1,"
                          "ValueOn=255,ValueOff=0\"/></wizards><wizardMaster/><padsConfig/></state>")
               .arg(i)
               .arg(i / 16)
               .arg(i % 16)
               .arg(1 + i % 5);
  xml += QStringLiteral("</states><scenesLists><list name=\"Go\" midiid=\"0\" mididata1=\"0\">");
  for (int step = 0; step < STEPS; ++step) {
    xml += QStringLiteral("<scene stopTime=\"0\" fadeIn=\"0\" fadeOut=\"0\" fadeType=\"1\" tc=\"-1\" notes=\"\"><items>");
    for (int s = 0; s < SCENES_PER_STEP; ++s) {
      const int i = step * SCENES_PER_STEP + s;
      xml += QStringLiteral("<item pageIndex=\"%1\" sceneIndex=\"%2\"/>").arg(i / 16).arg(i % 16);
    }
    xml += QStringLiteral("</items></scene>");
  }
  return xml + QStringLiteral("</list></scenesLists>");
}

// The real desk with the list "Go" started (its first step on deck B, not faded in yet).
struct TWizardListDesk {
  TDeskHarness desk;
  TSceneListController *player = nullptr;
  TWizardListDesk() {
    desk.OpenShowXml(DeskShowXml(wizardListShow(), QStringLiteral("activeState=\"15\"")));
    TfrmMain &main = desk.Main();
    player = main.SceneListPlayer;
    player->StopAll();
    player->StartSceneList(*main.SceneLists, QStringLiteral("Go"), 0);
  }
};

void BM_SceneListTick_CompletesAGoIntoTenWizardScenes_1000Fixtures(benchmark::State &state) {
  TWizardListDesk show;
  TDeskHarness &desk = show.desk;
  TSceneListController &player = *show.player;
  desk.TickOutput(2);
  int64_t completed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    player.GoForward(false, 0);
    state.ResumeTiming();
    // The tick that ends the cut and loads the next step onto the freed deck.
    desk.TickOutput(1);
    state.PauseTiming();
    if (player.ListMode() == lmNoChange)
      ++completed;
    // The events the tick queued for the interface thread.
    desk.ProcessEvents();
    state.ResumeTiming();
  }
  if (completed != int64_t(state.iterations()))
    state.SkipWithError("a GO did not complete in its tick");
  const TPlaybackList *freed = player.FadeAtoB() ? player.DeckB() : player.DeckA();
  if (!freed || freed->Count() != SCENES_PER_STEP)
    state.SkipWithError("the freed deck does not hold the next step's ten scenes");
}
BENCHMARK(BM_SceneListTick_CompletesAGoIntoTenWizardScenes_1000Fixtures)->Unit(benchmark::kMillisecond)->Iterations(40);

// The same desk and list between GOs: a tick that only plays the live step's ten chases.
void BM_SceneListTick_PlaysTenWizardScenes_1000Fixtures(benchmark::State &state) {
  TWizardListDesk show;
  TDeskHarness &desk = show.desk;
  TSceneListController &player = *show.player;
  player.GoForward(false, 0);
  desk.TickOutput(2);
  desk.ProcessEvents();
  for (auto _ : state)
    desk.TickOutput(1);
  if (player.ListMode() != lmNoChange || player.DeckADimmer() + player.DeckBDimmer() != 100)
    state.SkipWithError("the list is not at rest on one step");
}
BENCHMARK(BM_SceneListTick_PlaysTenWizardScenes_1000Fixtures)->Unit(benchmark::kMillisecond)->Iterations(200);

// Watches the processing flag from a thread of its own while it lives: how long it was held clear
// in all.
class TFlagWatch {
public:
  explicit TFlagWatch(const std::atomic<bool> &flag) : FFlag(flag), FThread([this] { run(); }) {}
  ~TFlagWatch() { Stop(); }
  void Stop() {
    FStop.store(true);
    if (FThread.joinable())
      FThread.join();
  }
  double TotalMs() const { return double(FTotalNs) / 1e6; }

private:
  void run() {
    using clock = std::chrono::steady_clock;
    bool clear = false;
    clock::time_point since;
    for (bool last = false; !last;) {
      last = FStop.load();
      const bool nowClear = !FFlag.load();
      const auto now = clock::now();
      if (nowClear && !clear)
        since = now;
      if (clear && (!nowClear || last))
        FTotalNs += std::chrono::duration_cast<std::chrono::nanoseconds>(now - since).count();
      clear = nowClear;
    }
  }
  const std::atomic<bool> &FFlag;
  std::atomic<bool> FStop{false};
  int64_t FTotalNs = 0;
  std::thread FThread;
};

// The interface thread's loading of the freed deck after the tick that ended a GO, while ticks
// run every output period on a thread of their own (as the timer's do). The iteration is
// LoadQueuedStep alone.
void BM_SceneList_LoadsTheNextStepOfTenWizardScenes_1000Fixtures(benchmark::State &state) {
  TWizardListDesk show;
  TDeskHarness &desk = show.desk;
  TSceneListController &player = *show.player;
  TfrmMain &main = desk.Main();
  desk.Pool().KeepNone = true;
  desk.TickOutput(2);
  std::vector<double> clear;
  int64_t skipped = 0, gosThatSkipped = 0, loaded = 0, phase = 0;
  for (auto _ : state) {
    state.PauseTiming();
    player.GoForward(false, 0);
    desk.TickOutput(1);
    const bool queued = player.StepQueued();
    // Ticks at the output period on their own thread, from a moment before the loading.
    std::atomic<bool> stop{false};
    std::atomic<int64_t> skippedHere{0};
    std::thread ticks([&] {
      auto next = std::chrono::steady_clock::now();
      while (!stop.load()) {
        if (!main.OutputCycle->FCanProcessDMX.load())
          ++skippedHere;
        desk.TickOutput(1);
        next += std::chrono::milliseconds(40);
        std::this_thread::sleep_until(next);
      }
    });
    // Each loading starts at another phase of the period.
    std::this_thread::sleep_for(std::chrono::milliseconds(7 * (phase++ % 6)));
    TFlagWatch watch(main.OutputCycle->FCanProcessDMX);
    state.ResumeTiming();
    player.LoadQueuedStep();
    state.PauseTiming();
    watch.Stop();
    stop.store(true);
    ticks.join();
    clear.push_back(watch.TotalMs());
    skipped += skippedHere.load();
    gosThatSkipped += skippedHere.load() > 0;
    const TPlaybackList *freed = player.FadeAtoB() ? player.DeckB() : player.DeckA();
    loaded += queued && !player.StepQueued() && freed && freed->Count() == SCENES_PER_STEP;
    desk.ProcessEvents();
    state.ResumeTiming();
  }
  const double n = double(state.iterations());
  // The median GO: a pause that begins while a tick computes waits for it with the flag clear (no
  // computation is skipped then), and a loaded machine may suspend the watch itself for a while;
  // the longest shows those.
  std::sort(clear.begin(), clear.end());
  state.counters["flag_clear_ms"] = clear.empty() ? 0.0 : clear[clear.size() / 2];
  state.counters["flag_clear_longest_ms"] = clear.empty() ? 0.0 : clear.back();
  state.counters["skipped_per_go"] = double(skipped) / n;
  state.counters["gos_that_skipped"] = double(gosThatSkipped);
  if (loaded != int64_t(state.iterations()))
    state.SkipWithError("a GO's next step was not loaded onto the freed deck");
}
BENCHMARK(BM_SceneList_LoadsTheNextStepOfTenWizardScenes_1000Fixtures)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(24)
    ->UseRealTime();

}  // namespace

int main(int argc, char **argv) { return RunOffscreenBenchmarks(argc, argv); }
