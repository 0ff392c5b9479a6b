// Batches run from the main window on Qt's offscreen platform, against the
// same batches on the in-memory window.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QPushButton>
#include <QTimer>

#include <sys/resource.h>

#include <memory>

#include "bench/bench_support.h"
#include "bench/qt_bench_support.h"
#include "engine/batch.h"
#include "program/headless_window.h"
#include "qt/qt_front_end.h"

namespace arbalon {
namespace {

long MaxRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void FillStats(Controls& c, int64_t fights) {
  bench::SetFighters(c, bench::AsTyped(bench::kSampleOwn), bench::AsTyped(bench::kSampleEnemy),
                     bench::kEveryStat);
  c.SetNumber(ControlId::edSimulationCount, static_cast<int32_t>(fights));
}

// From the click on btnSimulate until the button is enabled again on screen
// and every result field shows its final value.
void BM_WindowBatchFromButton(benchmark::State& state) {
  auto program = std::make_unique<QtProgram>();
  program->program.BuildMainWindow();
  ControlStore& c = program->store;
  FillStats(c, state.range(0));
  QPushButton* simulate = program->frontEnd.Button(ControlId::btnSimulate);
  // The window's thread sleeps between events, as in the program; a
  // millisecond beat lets this loop see the worker end.
  QTimer beat;
  beat.start(1);
  for (auto _ : state) bench::ClickAndWait(simulate, c);
  state.counters["flushes"] = static_cast<double>(c.FlushCount());
  state.counters["max_rss_kb"] = static_cast<double>(MaxRssKb());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WindowBatchFromButton)
    ->Arg(1000)
    ->Arg(1000000)
    ->Arg(10000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same batch on the in-memory window, on the worker thread.
void BM_HeadlessBatch(benchmark::State& state) {
  HeadlessWindow window;
  FillStats(window, state.range(0));
  for (auto _ : state) bench::WorkerBatch(window);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HeadlessBatch)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace arbalon

int main(int argc, char** argv) {
  return arbalon::bench::RunOnOffscreenQt(argc, argv);
}
