// The 3D location editor's heavy steps.
// - The labels of 1,000 fixtures placed for the active view (a projection each), as every drag,
//   wheel notch and arrow step does.
// - Building the models, placements and fixture list of 1,000 fixtures (what opening the editor
//   does).
// - Opening on a location of 100,000 objects: the location hung in, the object list filled and
//   the layers applied, then given back.
// - With all 1,000 fixtures selected: the property grid rebuilt (every change of the selection
//   does it), and one slider step applied to every selected model and its stored placement.
#include <benchmark/benchmark.h>

#include "OffscreenBenchmarkMain.h"

#include "model/classDevice.h"
#include "model/classDevices.h"
#include "ui/language.h"
#include "ui/language3D.h"
#include "ui/sListView.h"
#include "vis3d/class3dLocation.h"
#include "vis3d/class3dobject.h"
#include "vis3d/editor/fr3dLocationEditor.h"

#include <QSlider>
#include <QTableWidget>

#include <memory>

namespace {

void AddBenchHeads(TDevices &devices, int count) {
  for (int i = 0; i < count; ++i) {
    auto d = std::make_unique<TDevice>();
    d->DeviceName = QStringLiteral("Head_%1").arg(i + 1);
    d->FixType = i % 2 == 0 ? ftMovingHead : ftLEDRGBRound;
    d->StartChannel = 1 + i * 10;
    devices.AddDevice(std::move(d));
  }
}

void BM_UpdateHUD_1000Labels(benchmark::State &state) {
  TDevices devices;
  AddBenchHeads(devices, 1000);
  T3dLocations locations;
  T3dLocation *location = locations.Add();
  Tfrm3dLocationEditor editor;
  editor.resize(1280, 900);
  editor.BeginEdit(&locations, location, &devices, nullptr);
  wp3DLocationEditorShowText = 3;
  for (auto _ : state)
    editor.UpdateHUD();
  editor.EndEdit();
  wp3DLocationEditorShowText = 0;
  state.counters["labels"] = editor.me->Count();
}
BENCHMARK(BM_UpdateHUD_1000Labels)->Unit(benchmark::kMillisecond);

void BM_RefreshLocation_1000Fixtures(benchmark::State &state) {
  TDevices devices;
  AddBenchHeads(devices, 1000);
  T3dLocations locations;
  T3dLocation *location = locations.Add();
  Tfrm3dLocationEditor editor;
  editor.BeginEdit(&locations, location, &devices, nullptr);
  for (auto _ : state) {
    state.PauseTiming();
    // Models are built into an empty fixtures parent, as on entry.
    for (int i = editor.me->ComponentCount() - 1; i >= 0; --i)
      delete editor.me->Component(i);
    state.ResumeTiming();
    editor.RefreshLocation();
  }
  state.counters["models"] = editor.me->Count();
  editor.EndEdit();
}
BENCHMARK(BM_RefreshLocation_1000Fixtures)->Unit(benchmark::kMillisecond);

void BM_OpenLocation_100000Objects(benchmark::State &state) {
  TDevices devices;
  T3dLocations locations;
  T3dLocation *location = locations.Add();
  for (int i = 0; i < 100000; ++i) {
    auto *o = new Tgl3dobject(location);
    o->MoveTo(location);
    o->SetNameAsIs(QStringLiteral("obj%1").arg(i + 1));
    o->wLayer = 2 + i % 4;
  }
  int rows = 0;
  for (auto _ : state) {
    Tfrm3dLocationEditor editor;
    editor.BeginEdit(&locations, location, &devices, nullptr);
    rows = editor.objects->topLevelItemCount();
    editor.EndEdit();
  }
  state.counters["rows"] = rows;
}
BENCHMARK(BM_OpenLocation_100000Objects)->Unit(benchmark::kMillisecond)->Iterations(2);

// The editor open on 1,000 fixtures, all of them selected.
struct TBenchGridSelection {
  TBenchGridSelection() {
    AddBenchHeads(devices, 1000);
    location = locations.Add();
    editor.BeginEdit(&locations, location, &devices, nullptr);
    editor.fixtures->selectAll();
  }
  ~TBenchGridSelection() { editor.EndEdit(); }
  TDevices devices;
  T3dLocations locations;
  T3dLocation *location = nullptr;
  Tfrm3dLocationEditor editor;
};

void BM_RefreshPropertiesList_1000Selected(benchmark::State &state) {
  TBenchGridSelection bench;
  for (auto _ : state)
    bench.editor.RefreshPropertiesList();
  state.counters["rows"] = bench.editor.prop->rowCount();
}
BENCHMARK(BM_RefreshPropertiesList_1000Selected)->Unit(benchmark::kMillisecond);

void BM_ScaleSlider_1000Selected(benchmark::State &state) {
  TBenchGridSelection bench;
  int position = 100;
  for (auto _ : state) {
    position = position == 100 ? 150 : 100;
    bench.editor.vlScaleX->setValue(position);
  }
  state.counters["placements"] = static_cast<double>(bench.location->fixturesConfig->configs.size());
}
BENCHMARK(BM_ScaleSlider_1000Selected)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  return RunOffscreenBenchmarks(argc, argv, [] {
    wpLanguage = QStringLiteral("en");
    pConfigLanguage();
    language3D::pConfigLanguage();
  });
}
