// The stat planner: N points against 20 opponents drawn from the realistic
// ranges of the exact odds' benchmarks (skill and agility up to 500, damage
// up to 100, armour up to 2000, life up to 1000), the own fighter in the
// middle of them.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench/bench_support.h"
#include "engine/stat_plan.h"
#include "program/opponent_worker.h"

namespace arbalon {
namespace {

std::vector<FighterStats> RealisticOpponents(int count) {
  std::mt19937 random(20261225);  // fixed: the same opponents every run
  auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  std::vector<FighterStats> out;
  for (int i = 0; i < count; ++i) {
    const int damageMin = in(0, 60);
    out.push_back(bench::Fighter(in(50, 500), in(50, 500), in(0, 300), in(0, 2000), damageMin,
                                 in(damageMin, 100), in(0, 1) ? in(25, 1000) : 0));
  }
  return out;
}

void BM_PlanStatPoints(benchmark::State& state) {
  const std::vector<FighterStats> opponents = RealisticOpponents(20);
  const FighterStats own = bench::Fighter(275, 275, 150, 1000, 30, 80);
  const int32_t points = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    StatPlan plan = PlanStatPoints(own, opponents, points);
    benchmark::DoNotOptimize(plan);
    if (!plan.available) state.SkipWithError(plan.reason.c_str());
  }
}

BENCHMARK(BM_PlanStatPoints)->Arg(5)->Arg(20)->Arg(50)->Unit(benchmark::kMillisecond);

// The opponents window's figures after the own numbers change: the odds of
// every opponent on the worker, from the request to the figures offered
// (the skill moves each time, so nothing is taken from the cache).
void BM_RankOpponentsOnTheWorker(benchmark::State& state) {
  const std::vector<FighterStats> opponents = RealisticOpponents(static_cast<int>(state.range(0)));
  FighterStats own = bench::Fighter(275, 275, 150, 1000, 30, 80);
  OpponentWorker worker([] {});
  for (auto _ : state) {
    ++own.skill;
    worker.Request({own, opponents, std::nullopt, {}}, std::chrono::milliseconds(0));
    worker.WaitIdle();
    std::optional<OpponentFigures> figures = worker.Take();
    if (!figures || !figures->ranked) state.SkipWithError("no figures");
    benchmark::DoNotOptimize(figures);
  }
}

BENCHMARK(BM_RankOpponentsOnTheWorker)
    ->Arg(20)
    ->Arg(100)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace arbalon

BENCHMARK_MAIN();
