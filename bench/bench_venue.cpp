// The venue creator at the creator dialog's largest sizes with every switch on (the most a
// location can be asked to build): time per build and the objects it places. The library is the
// program folder's (build/bin/3dlibrary).
#include "model/DMXPublic.h"
#include "vis3d/class3dLocation.h"

#include <benchmark/benchmark.h>
#include <filesystem>

namespace {

void useProgramFolder() {
  // Linux only: the link gives the running binary's full path, so the result does not depend on
  // the working directory. Two parent steps and "bin" turn build/bench/bench_venue into build/bin,
  // and the slash is added for names appended to it.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
  wpBaseDir = QString::fromStdString((exe.parent_path().parent_path() / "bin").string()) + u'/';
}

// Counts the node itself plus all its descendants by recursion, so a leaf gives 1.
int countNodes(const TGLBaseSceneObject &node) {
  int n = 1;
  for (int i = 0; i < node.Count(); ++i)
    n += countNodes(*node.Child(i));
  return n;
}

void BM_CreateLocationLargest(benchmark::State &state) {
  // Must come before the build, since the base folder it sets is where the library is found.
  useProgramFolder();
  T3dLocations locations;
  T3dLocation *location = locations.Add();
  T3dLocationCreator &c = *location->LocationCreator;
  for (auto set : {&T3dLocationCreator::SetBoolAHeight, &T3dLocationCreator::SetBoolSDimension,
                   &T3dLocationCreator::SetBoolCreateTrussHeight, &T3dLocationCreator::SetBoolCreateAudio,
                   &T3dLocationCreator::SetBoolCreateOnStage, &T3dLocationCreator::SetBoolDancefloor,
                   &T3dLocationCreator::SetBoolDancefloorHeight, &T3dLocationCreator::SetBoolDancefloorAudience,
                   &T3dLocationCreator::SetBoolCreateBarricade, &T3dLocationCreator::SetBoolCreateFloorAudio,
                   &T3dLocationCreator::SetBoolDancefloorTables})
    (c.*set)(true);
  // The one setting that differs between the two registered runs: off for argument 0, on for 1.
  c.SetBoolUseRealStructure(state.range(0) != 0);
  c.SetValueAmbientX(20099);
  c.SetValueAmbientZ(20099);
  c.SetValueStageX(20099);
  c.SetValueStageZ(20099);
  c.SetValueDanceFloorX(20099);
  c.SetValueDanceFloorZ(20099);
  c.SetValueRoofHeight(2599);
  c.SetValueStageTrussHeight(1599);
  c.SetValueDancefloorTrussHeight(1599);
  c.SetValueStageHeight(1099);
  for (auto _ : state) {
    // Every iteration builds again on the same location with unchanged settings, so the counters
    // below describe the state after the last build.
    c.CreateLocation();
    benchmark::DoNotOptimize(location->Count());
  }
  // Only direct children, while "nodes" covers the whole tree including the location itself.
  state.counters["objects"] = location->Count();
  state.counters["nodes"] = countNodes(*location);
}
BENCHMARK(BM_CreateLocationLargest)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
