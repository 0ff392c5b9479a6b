// Batches run from the main window on Qt's offscreen platform, against the
// same batches on the in-memory window.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QPushButton>
#include <QTimer>

#include <sys/resource.h>

#include <cstdlib>
#include <memory>
#include <utility>

#include "engine/batch.h"
#include "program/headless_window.h"
#include "qt/qt_front_end.h"

namespace arbalon {
namespace {

constexpr std::pair<ControlId, const char*> kStats[] = {
    {ControlId::edOurStrength, "10"},     {ControlId::edOurSkill, "50"},
    {ControlId::edOurAgility, "40"},      {ControlId::edOurConstitution, "10"},
    {ControlId::edOurCharisma, "30"},     {ControlId::edOurArmour, "100"},
    {ControlId::edOurDamageMin, "5"},     {ControlId::edOurDamageMax, "10"},
    {ControlId::edEnemyStrength, "10"},   {ControlId::edEnemySkill, "45"},
    {ControlId::edEnemyAgility, "45"},    {ControlId::edEnemyConstitution, "10"},
    {ControlId::edEnemyCharisma, "20"},   {ControlId::edEnemyArmour, "200"},
    {ControlId::edEnemyDamageMin, "4"},   {ControlId::edEnemyDamageMax, "12"},
    {ControlId::edEnemyLifePoints, "90"},
};

long MaxRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void FillStats(Controls& c, int64_t fights) {
  for (auto [id, text] : kStats) c.SetText(id, text);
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
  for (auto _ : state) {
    simulate->click();
    while (SimulationRunning() || c.HasPending() || !simulate->isEnabled())
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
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
  for (auto _ : state) {
    StartSimulation(window);
    WaitForSimulation();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HeadlessBatch)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace arbalon

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
