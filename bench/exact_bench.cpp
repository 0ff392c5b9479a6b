// The exact odds: realistic numbers, the worst cases the model still holds
// (hits of 0 to 5000, with and without 100000 enemy life points) by both ways
// of convolving, and the advice's thirteen computations.

#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include "engine/exact_odds.h"
#include "engine/exact_odds_detail.h"

namespace arbalon {
namespace {

using bench::Fighter;
using exact_detail::Convolution;

struct Matchup {
  FighterStats own;
  FighterStats enemy;
};

// Realistic: skill and agility up to 500, damage up to 100, armour up to
// 2000, life up to 1000. The third and fourth have the widest damage against
// the least armour, with a knockout far off or none at all; the last was the
// slowest of a grid over those bounds: no knockout, certain double attacks,
// and armour whose absorption varies, so that a hit's damage is a trapezoid.
const Matchup kRealistic[] = {
    {bench::kSampleOwn, bench::kSampleEnemy},
    {Fighter(500, 400, 200, 2000, 40, 100), Fighter(450, 500, 260, 1800, 30, 90, 1000)},
    {Fighter(500, 500, 300, 0, 0, 100), Fighter(500, 500, 150, 0, 0, 100, 1000)},
    {Fighter(500, 500, 300, 0, 0, 100), Fighter(500, 500, 150, 0, 0, 100, 0)},
    {Fighter(250, 251, 300, 700, 50, 100), Fighter(500, 250, 0, 700, 50, 100, 0)},
};

const Matchup kWorst[] = {
    {Fighter(50, 50, 40, 0, 0, 5000), Fighter(50, 50, 20, 0, 0, 5000)},
    {Fighter(50, 50, 40, 0, 0, 5000), Fighter(50, 50, 20, 0, 0, 5000, 100000)},
};

void BM_ExactOdds(benchmark::State& state, Matchup m, Convolution method) {
  for (auto _ : state) {
    ExactOdds o = exact_detail::ComputeExactOdds(m.own, m.enemy, method);
    benchmark::DoNotOptimize(o);
    if (!o.available) state.SkipWithError(o.reason.c_str());
  }
}

BENCHMARK_CAPTURE(BM_ExactOdds, realistic_small, kRealistic[0], Convolution::Automatic)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ExactOdds, realistic_high, kRealistic[1], Convolution::Automatic)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ExactOdds, realistic_widest_life_1000, kRealistic[2], Convolution::Automatic)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ExactOdds, realistic_widest_no_knockout, kRealistic[3], Convolution::Automatic)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ExactOdds, realistic_widest_no_knockout_fft, kRealistic[3], Convolution::Fft)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ExactOdds, realistic_slowest, kRealistic[4], Convolution::Automatic)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ExactOdds, realistic_slowest_fft, kRealistic[4], Convolution::Fft)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_CAPTURE(BM_ExactOdds, worst_0_5000_prefix_sums, kWorst[0], Convolution::PrefixSums)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExactOdds, worst_0_5000_fft, kWorst[0], Convolution::Fft)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExactOdds, worst_0_5000_life_100000_prefix_sums, kWorst[1],
                  Convolution::PrefixSums)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExactOdds, worst_0_5000_life_100000_fft, kWorst[1], Convolution::Fft)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExactOdds, worst_0_5000_life_100000_automatic, kWorst[1],
                  Convolution::Automatic)
    ->Unit(benchmark::kMillisecond);

void BM_AdviseStats(benchmark::State& state, Matchup m) {
  for (auto _ : state) {
    auto advice = AdviseStats(m.own, m.enemy);
    benchmark::DoNotOptimize(advice);
  }
}
BENCHMARK_CAPTURE(BM_AdviseStats, realistic_high, kRealistic[1])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AdviseStats, realistic_widest_no_knockout, kRealistic[3])
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AdviseStats, realistic_slowest, kRealistic[4])->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace arbalon

BENCHMARK_MAIN();
