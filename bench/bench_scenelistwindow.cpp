// The scene-list window's refreshes over a long list (1,000 steps of three scenes each):
// - RefreshSceneList: the grid rebuilt (what selecting a list or an edit costs);
// - RefreshSceneListCaptionOnly: the status column, which the 200 ms timer rewrites during fades;
// - one paint of the grid's visible rows with their scene bands;
// - one step edit (a step moved down a row): the list changed, its time-code index and the grid
//   rebuilt;
// - the grid editor filled from the list and its rows renumbered.
#include <benchmark/benchmark.h>

#include "OffscreenBenchmarkMain.h"

#include "model/classDevices.h"
#include "scenes/classSceneListController.h"
#include "scenes/classSceneLists.h"
#include "scenes/classState.h"
#include "scenes/classSceneListConfig.h"
#include "scenes/frSceneList.h"
#include "scenes/frSceneListEditGrid.h"

#include <QTableWidget>
#include <memory>

namespace {

struct TWindowShow {
  TDevices devices;
  TStates states;
  TSceneLists lists;
  std::unique_ptr<TfrmSceneList> window;
  TWindowShow() {
    for (int i = 0; i < 48; ++i) {
      TState *s = states.LocateCreate(i / 16, i % 16);
      s->StateName = QStringLiteral("Scene %1").arg(i);
      s->SetUIColor(0x102030 * (i + 1));
    }
    auto list = std::make_shared<TSceneList>();
    list->FName = QStringLiteral("Long");
    for (int i = 0; i < 1000; ++i) {
      auto step = std::make_shared<TSceneListItem>();
      for (int k = 0; k < 3; ++k)
        step->AddOneScene((i + k) % 3, (i * 7 + k) % 16);
      step->FFadeIn = i % 50;
      step->FTimeForTC = i * 25;
      step->FNotes = QStringLiteral("step %1").arg(i);
      list->AddItem(step);
    }
    lists.Add(list);
    TSceneListControllerSettings settings;
    settings.Playback.Devices = &devices;
    settings.Playback.Scenes = &states;
    TSceneListWindowRefs refs;
    refs.SceneLists = &lists;
    refs.Scenes = &states;
    refs.Devices = &devices;
    window = std::make_unique<TfrmSceneList>(nullptr, std::make_unique<TSceneListController>(settings), refs);
    window->resize(1067, 531);
    window->RefreshSceneLists(QStringLiteral("Long"));
    window->lstListsClick();
    window->Player().StartSceneList(lists, QStringLiteral("Long"), 500);
  }
};

void BM_SceneListWindow_RefreshSceneList_1000Steps(benchmark::State &state) {
  TWindowShow show;
  for (auto _ : state) {
    show.window->RefreshSceneList();
    benchmark::DoNotOptimize(show.window->RowCount());
  }
}
BENCHMARK(BM_SceneListWindow_RefreshSceneList_1000Steps)->Unit(benchmark::kMillisecond);

void BM_SceneListWindow_CaptionOnly_1000Steps(benchmark::State &state) {
  TWindowShow show;
  for (auto _ : state) {
    show.window->RefreshSceneListCaptionOnly();
    benchmark::DoNotOptimize(show.window->Cell(1, 501));
  }
}
BENCHMARK(BM_SceneListWindow_CaptionOnly_1000Steps)->Unit(benchmark::kMicrosecond);

void BM_SceneListWindow_PaintGrid(benchmark::State &state) {
  TWindowShow show;
  show.window->show();
  for (auto _ : state) {
    QPixmap pixels = show.window->grid->viewport()->grab();
    benchmark::DoNotOptimize(pixels.cacheKey());
  }
}
BENCHMARK(BM_SceneListWindow_PaintGrid)->Unit(benchmark::kMillisecond);

void BM_SceneListWindow_StepEdit_1000Steps(benchmark::State &state) {
  TWindowShow show;
  TfrmSceneList &window = *show.window;
  window.grid->selectRow(499);
  bool down = true;
  for (auto _ : state) {
    // Down, then up again: every iteration one step moves and the grid is filled again.
    if (down)
      window.btDownClick();
    else
      window.btUpClick();
    down = !down;
    benchmark::DoNotOptimize(window.RowCount());
  }
}
BENCHMARK(BM_SceneListWindow_StepEdit_1000Steps)->Unit(benchmark::kMillisecond);

void BM_SceneListEditGrid_FillAndRowIds_1000Steps(benchmark::State &state) {
  TWindowShow show;
  TSceneListConfig config;
  TfrmSceneListEditGrid editor;
  TSceneList &list = *show.lists.Get(0);
  for (auto _ : state) {
    editor.Fill(show.states, show.devices, list, config);
    editor.RefreshRowId();
    benchmark::DoNotOptimize(editor.RowCount());
  }
}
BENCHMARK(BM_SceneListEditGrid_FillAndRowIds_1000Steps)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) { return RunOffscreenBenchmarks(argc, argv); }
