#pragma once

// What the Qt benchmarks share: a batch started from the main window's
// button, and a main that runs them on real widgets.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QPushButton>

#include <cstdlib>

#include "engine/batch.h"
#include "engine/control_store.h"

namespace arbalon::bench {

// Clicks btnSimulate and waits until the button is enabled again on screen
// and nothing waits to be shown. The window's thread sleeps between events,
// as in the program: the caller keeps a timer beating to wake it when the
// worker ends.
inline void ClickAndWait(QPushButton* simulate, const ControlStore& store) {
  simulate->click();
  while (SimulationRunning() || store.HasPending() || !simulate->isEnabled())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Google Benchmark's main with a QApplication on Qt's offscreen platform:
// real widgets without a display server.
inline int RunOnOffscreenQt(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace arbalon::bench
