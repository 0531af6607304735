// The scene graph's share of a 3D refresh: colouring the pixels of LED models (one batch per
// model), and a renderer's walk over the world matrices of a stage after its root moved, with
// the fixture labels placed through the camera. "allocs" counts heap allocations per iteration:
// a refresh of an unchanged stage must make none.
#include "vis3d/class3dbase.h"
#include "vis3d/glscene/GLCamera.h"

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

namespace {

// 40 LED panels of 32 x 32 pixels.
void BM_PixelBatchRefresh(benchmark::State &state) {
  TGLScene scene;
  int changes = 0;
  scene.OnChange = [&] { ++changes; };
  std::vector<TGLPixelBatch *> panels;
  for (int p = 0; p < 40; ++p) {
    auto *batch = new TGLPixelBatch(&scene);
    scene.Objects().AddChild(batch);
    batch->SetPixelCount(32 * 32);
    panels.push_back(batch);
  }
  uint8_t v = 0;
  const uint64_t before = AllocationCount();
  for (auto _ : state) {
    scene.BeginUpdate();
    for (TGLPixelBatch *batch : panels) {
      for (int i = 0; i < batch->PixelCount(); ++i)
        batch->SetPixelColor(i, RGBColor(v, v + i, v - i));
      batch->TakeColorChanges(); // as the renderer does after uploading
    }
    scene.EndUpdate();
    ++v;
  }
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(AllocationCount() - before),
                                                benchmark::Counter::kAvgIterations);
  state.counters["pixels"] = 40 * 32 * 32;
  benchmark::DoNotOptimize(changes);
}
BENCHMARK(BM_PixelBatchRefresh);

// 300 fixture models of 9 parts each under one moving root; every part's world matrix and
// every model's label position.
void BM_StageWorldMatricesAndLabels(benchmark::State &state) {
  TGLScene scene;
  auto *stage = new TGLDummyCube(&scene);
  scene.Objects().AddChild(stage);
  std::vector<TGLBaseSceneObject *> nodes;
  std::vector<Tgl3dbase *> models;
  for (int m = 0; m < 300; ++m) {
    auto *model = new Tgl3dbase(stage);
    stage->AddChild(model);
    model->setConfigReal("pos.x", static_cast<float>(m % 20) - 10);
    model->setConfigReal("pos.y", 4);
    model->setConfigReal("rollangle", 180);
    models.push_back(model);
    TGLBaseSceneObject *parent = model;
    for (int p = 0; p < 9; ++p) {
      auto *part = new TGLCube(model);
      parent->AddChild(part);
      part->SetPosition(0, 0.1f, 0);
      nodes.push_back(part);
      if (p % 3 == 2)
        parent = part;
    }
  }
  auto *camera = new TGLCamera(&scene);
  scene.Objects().AddChild(camera);
  camera->SetPosition(0, 0, 20);
  const TGLViewport viewport{1280, 720};
  float turn = 0;
  float sum = 0;
  const uint64_t before = AllocationCount();
  for (auto _ : state) {
    stage->SetTurnAngle(turn += 1);
    for (TGLBaseSceneObject *n : nodes)
      sum += n->AbsoluteMatrix()(0, 3);
    for (Tgl3dbase *m : models)
      sum += WorldToScreen(*camera, viewport, m->AbsolutePosition()).x();
  }
  benchmark::DoNotOptimize(sum);
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(AllocationCount() - before),
                                                benchmark::Counter::kAvgIterations);
  state.counters["nodes"] = static_cast<double>(nodes.size());
}
BENCHMARK(BM_StageWorldMatricesAndLabels);

} // namespace

BENCHMARK_MAIN();
