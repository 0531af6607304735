#pragma once
// The main of the benchmarks that need an event loop's application (timers, sockets, queued
// calls) but no widgets.
#include <QCoreApplication>
#include <benchmark/benchmark.h>

inline int RunCoreBenchmarks(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
