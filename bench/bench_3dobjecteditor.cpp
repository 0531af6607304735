// The 3D object editor's heavy steps.
// - The largest truss one run of the generator may make: a straight double-face truss of just
//   under MAX_TRUSS_PARTS parts, named, placed and coloured.
// - Filling the editor's part list and property grid for an object of 10,000 parts, one of them
//   selected (what every add, remove, paste and selection change does).
#include <benchmark/benchmark.h>

#include "OffscreenBenchmarkMain.h"

#include "ui/language.h"
#include "ui/language3D.h"
#include "vis3d/class3dobject.h"
#include "vis3d/editor/fr3dGenerate.h"
#include "vis3d/editor/fr3dObjectEditor.h"

#include <QTableWidget>
#include <QTreeWidget>

namespace {

// The longest double-face truss (default width and tube) within the part limit.
double LargestDoubleFaceLength() {
  double lo = 2, hi = 1e6;
  for (int i = 0; i < 60; ++i) {
    const double mid = (lo + hi) / 2;
    const int64_t parts = int64_t(SingleFacePartCount(mid, 0.25, 0.025, true, true)) +
                          SingleFacePartCount(mid, 0.25, 0.025, false, false);
    (parts <= MAX_TRUSS_PARTS ? lo : hi) = mid;
  }
  return lo;
}

void BM_GenerateLargestTruss(benchmark::State &state) {
  T3dGenerateValues v;
  v.height = LargestDoubleFaceLength();
  int parts = 0;
  for (auto _ : state) {
    TGLScene scene;
    auto *object = new Tgl3dobject(&scene);
    object->MoveTo(&scene.Objects());
    object->wIsBaseObject = true;
    Generate3dTruss(*object, gkDoubleFace, v, clSilver);
    parts = object->Count();
    benchmark::DoNotOptimize(parts);
  }
  state.counters["parts"] = parts;
}
BENCHMARK(BM_GenerateLargestTruss)->Unit(benchmark::kMillisecond);

void BM_EditorFillListAndGrid_10000Parts(benchmark::State &state) {
  Tfrm3dObjectEditor editor;
  editor.Prepare(QString(), QString());
  for (int i = 1; i <= 10000; ++i)
    editor.wObject->AddCube(QStringLiteral("cub%1").arg(i));
  for (auto _ : state) {
    editor.RefreshObjectList(QStringLiteral("cub5000"));
    benchmark::DoNotOptimize(editor.prop->rowCount());
  }
  state.counters["rows"] = editor.objects->topLevelItemCount();
}
BENCHMARK(BM_EditorFillListAndGrid_10000Parts)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  return RunOffscreenBenchmarks(argc, argv, [] {
    wpLanguage = QStringLiteral("en");
    pConfigLanguage();
    language3D::pConfigLanguage();
  });
}
