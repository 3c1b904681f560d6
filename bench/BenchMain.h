#pragma once
// The main() of a benchmark binary: one QApplication (offscreen unless told otherwise), optional
// set-up before and clean-up after every benchmark of the binary.

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>

inline int runBenchmarks(int argc, char** argv, const std::function<bool()>& setUp = {},
                         const std::function<void()>& tearDown = {}) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (setUp && !setUp()) {
    if (tearDown) tearDown();
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (tearDown) tearDown();
  return 0;
}
