// The exact odds: realistic numbers, the worst cases the model still holds
// (hits of 0 to 5000, with and without 100000 enemy life points) by both ways
// of convolving, the widest ranges the limit admits, and the advice.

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

// The widest ranges whose fight totals still fit the limit. Armour 6600000
// absorbs 90001 to 110000, the hit then a trapezoid with ramps 20000 wide.
constexpr int32_t kSpanArmour = 6600000;
constexpr int32_t kSpanAbsorbed = 90001;  // the least that armour takes
const Matchup kWidest[] = {
    // One attack a side an exchange, as equal charisma gives, with the
    // ranges of the old two-attack bound.
    {Fighter(50, 0, 0, 0, 0, 98857), Fighter(50, 0, 0, 0, 0, 34952)},
    // Certain double attacks of the own side: 59999 + 10 * 98857 fits.
    {Fighter(50, 50, 101, 0, 0, 98857), Fighter(50, 50, 0, 0, 0, 34952)},
    // The same behind the widest armour spans on both sides.
    {Fighter(50, 50, 101, kSpanArmour, 0, 98857 + kSpanAbsorbed),
     Fighter(50, 50, 0, kSpanArmour, 0, 34952 + kSpanAbsorbed)},
    // A knockout at 500000 within the own totals beyond 60000.
    {Fighter(50, 50, 101, 0, 0, 98857), Fighter(50, 50, 0, 0, 0, 34952, 500009)},
    // One attack a side: 59999 + 5 * 197715 and 15 * 69905 fit.
    {Fighter(50, 50, 0, 0, 0, 197715), Fighter(50, 50, 0, 0, 0, 69905)},
    // The same against the widest armour spans.
    {Fighter(50, 50, 0, kSpanArmour, 0, 197715 + kSpanAbsorbed),
     Fighter(50, 50, 0, kSpanArmour, 0, 69905 + kSpanAbsorbed)},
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

BENCHMARK_CAPTURE(BM_ExactOdds, widest_single_attacks_98857_34952, kWidest[0],
                  Convolution::Automatic)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExactOdds, widest_double_attacks, kWidest[1], Convolution::Automatic)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExactOdds, widest_double_attacks_armour_spans, kWidest[2],
                  Convolution::Automatic)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExactOdds, widest_double_attacks_life_500009, kWidest[3],
                  Convolution::Automatic)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExactOdds, widest_single_attacks, kWidest[4], Convolution::Automatic)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExactOdds, widest_single_attacks_armour_spans, kWidest[5],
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
// The advice as arbalon-sim --advise gives it: the odds, then the raises.
void BM_OddsAndAdvice(benchmark::State& state, Matchup m) {
  for (auto _ : state) {
    const ExactOdds now = ComputeExactOdds(m.own, m.enemy);
    if (!now.available) state.SkipWithError(now.reason.c_str());
    auto advice = AdviseStats(m.own, m.enemy, now);
    benchmark::DoNotOptimize(advice);
  }
}
BENCHMARK_CAPTURE(BM_OddsAndAdvice, widest_single_attacks_98857_34952, kWidest[0])
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OddsAndAdvice, widest_double_attacks, kWidest[1])
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OddsAndAdvice, widest_double_attacks_armour_spans, kWidest[2])
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OddsAndAdvice, widest_double_attacks_life_500009, kWidest[3])
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OddsAndAdvice, widest_single_attacks, kWidest[4])
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OddsAndAdvice, widest_single_attacks_armour_spans, kWidest[5])
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace arbalon

BENCHMARK_MAIN();
