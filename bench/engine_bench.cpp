// Fights per second: the engine over fixed numbers, the same fights with the
// monotonic clock read at every reseed (the straightforward way to reseed),
// and whole batches through the headless window.

#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/batch.h"
#include "engine/fight.h"
#include "program/headless_window.h"
#include "engine/run_batch.h"

namespace arbalon {
namespace {

FighterStats Own() {
  FighterStats f;
  f.skill = 50;
  f.agility = 40;
  f.charisma = 30;
  f.armour = 100;
  f.damageMin = 5;
  f.damageMax = 10;
  return f;
}

FighterStats Enemy() {
  FighterStats f;
  f.skill = 45;
  f.agility = 45;
  f.charisma = 20;
  f.armour = 200;
  f.damageMin = 4;
  f.damageMax = 12;
  f.lifePoints = 90;
  return f;
}

// The baseline: std::chrono::steady_clock read at every reseed.
class ClockEveryReseed final : public CounterSource {
 public:
  uint64_t ReadCounter() override {
    return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  }
};

void RunFights(benchmark::State& state, RandomSource& random) {
  FixedFighters fighters(Own(), Enemy());
  SimulationCounters counters;
  DamageExtremes extremes;
  for (auto _ : state) {
    FightResult r = SimulateFight(fighters, counters, extremes, random);
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["reseeds_per_fight"] =
      static_cast<double>(random.ReseedCount()) / static_cast<double>(state.iterations());
}

void BM_SimulateFight_FixedNumbers(benchmark::State& state) {
  RandomSource random;  // the engine's own counter
  RunFights(state, random);
}
BENCHMARK(BM_SimulateFight_FixedNumbers);

void BM_SimulateFight_ClockReadAtEveryReseed(benchmark::State& state) {
  ClockEveryReseed clock;
  RandomSource random(clock);
  RunFights(state, random);
}
BENCHMARK(BM_SimulateFight_ClockReadAtEveryReseed);

void SetMatchup(Controls& w, int32_t fights) {
  const std::pair<ControlId, int32_t> fields[] = {
      {ControlId::edOurSkill, 50},        {ControlId::edOurAgility, 40},
      {ControlId::edOurCharisma, 30},     {ControlId::edOurArmour, 100},
      {ControlId::edOurDamageMin, 5},     {ControlId::edOurDamageMax, 10},
      {ControlId::edEnemySkill, 45},      {ControlId::edEnemyAgility, 45},
      {ControlId::edEnemyCharisma, 20},   {ControlId::edEnemyArmour, 200},
      {ControlId::edEnemyDamageMin, 4},   {ControlId::edEnemyDamageMax, 12},
      {ControlId::edEnemyLifePoints, 90}, {ControlId::edSimulationCount, fights}};
  for (auto [id, v] : fields) w.SetText(id, IntToText(v));
}

// RunBatch on this thread: every number read from the fields at its moment,
// progress, last totals and extremes written after every fight.
void BM_Batch_HeadlessWindow(benchmark::State& state) {
  const auto fights = static_cast<int32_t>(state.range(0));
  HeadlessWindow w;
  SetMatchup(w, fights);
  RandomSource random;
  for (auto _ : state) {
    SimulationSummary s = RunBatch(w, {}, random);
    benchmark::DoNotOptimize(s);
  }
  state.SetItemsProcessed(state.iterations() * fights);
}
BENCHMARK(BM_Batch_HeadlessWindow)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same through StartSimulation and WaitForSimulation (the worker thread).
void BM_Batch_HeadlessWindow_Worker(benchmark::State& state) {
  const auto fights = static_cast<int32_t>(state.range(0));
  HeadlessWindow w;
  SetMatchup(w, fights);
  for (auto _ : state) {
    StartSimulation(w);
    WaitForSimulation();
  }
  StopSimulation();
  state.SetItemsProcessed(state.iterations() * fights);
}
BENCHMARK(BM_Batch_HeadlessWindow_Worker)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace arbalon

BENCHMARK_MAIN();
