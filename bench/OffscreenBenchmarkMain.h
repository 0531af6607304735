#pragma once
// The main of the benchmarks that need widgets or the real main window: they run offscreen, as a
// build machine has no display.
#include <QApplication>
#include <benchmark/benchmark.h>
#include <functional>

// Runs the registered benchmarks inside an offscreen application; prepare runs once the
// application exists, finish before it goes (objects the benchmarks kept that need it).
inline int RunOffscreenBenchmarks(int argc, char **argv, const std::function<void()> &prepare = {},
                                  const std::function<void()> &finish = {}) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (prepare)
    prepare();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (finish)
    finish();
  return 0;
}
