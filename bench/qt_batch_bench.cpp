// A batch started from the Qt main window's button on Qt's offscreen
// platform, until the button is enabled again on screen and every result
// field shows its last value, beside the same batch on the headless window's
// worker. BM_QtOverHeadless runs the two in turns and reports Qt / headless as
// "ratio".

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QPushButton>
#include <QTimer>

#include <chrono>

#include "bench/bench_support.h"
#include "bench/qt_bench_support.h"
#include "engine/batch.h"
#include "program/headless_window.h"
#include "qt/qt_front_end.h"

namespace arbalon {
namespace {

void SetSample(Controls& c, int64_t fights) {
  bench::SetFighters(c, bench::kSampleOwn, bench::kSampleEnemy);
  c.SetText(ControlId::edSimulationCount, IntToText(static_cast<int32_t>(fights)));
}

// The program's windows, the main one shown, as the program starts them.
class QtWindow {
 public:
  explicit QtWindow(int64_t fights) {
    qt_.program.StartUp();
    qt_.frontEnd.ShowWindow(WindowId::Main);
    // The window's thread sleeps between events, as in the program; a
    // millisecond beat lets the loop below see the worker end.
    beat_.start(1);
    // A first small batch paints every result field once.
    SetSample(qt_.store, 1000);
    RunBatch();
    SetSample(qt_.store, fights);
  }
  ~QtWindow() { StopSimulation(); }

  // From the click until the button is enabled again on screen and nothing
  // waits to be shown.
  void RunBatch() { bench::ClickAndWait(qt_.frontEnd.Button(ControlId::btnSimulate), qt_.store); }
  uint64_t Flushes() const { return qt_.store.FlushCount(); }

 private:
  QtProgram qt_;
  QTimer beat_;
};

void BM_QtWindow(benchmark::State& state) {
  QtWindow window(state.range(0));
  for (auto _ : state) window.RunBatch();
  state.counters["flushes"] = static_cast<double>(window.Flushes());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_HeadlessWorker(benchmark::State& state) {
  HeadlessWindow w;
  SetSample(w, state.range(0));
  for (auto _ : state) bench::WorkerBatch(w);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_QtOverHeadless(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  QtWindow window(state.range(0));
  HeadlessWindow w;
  SetSample(w, state.range(0));
  Clock::duration qt{}, headless{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    window.RunBatch();
    const auto t1 = Clock::now();
    bench::WorkerBatch(w);
    const auto t2 = Clock::now();
    qt += t1 - t0;
    headless += t2 - t1;
  }
  state.counters["qt_ms"] = std::chrono::duration<double, std::milli>(qt).count() /
                            static_cast<double>(state.iterations());
  state.counters["headless_ms"] = std::chrono::duration<double, std::milli>(headless).count() /
                                  static_cast<double>(state.iterations());
  state.counters["ratio"] =
      std::chrono::duration<double>(qt).count() / std::chrono::duration<double>(headless).count();
}

BENCHMARK(BM_QtWindow)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HeadlessWorker)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QtOverHeadless)
    ->Arg(1000000)
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace arbalon

int main(int argc, char** argv) {
  // The offscreen platform's notes (it cannot raise a window) are not results.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  return arbalon::bench::RunOnOffscreenQt(argc, argv);
}
