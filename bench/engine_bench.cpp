// Fights per second on four matchups: the limit of the model (the fight over
// fixed numbers, reseeding by a plain xorshift step, no clock at all) beside
// the program's batch through the headless window, and the engine with the
// monotonic clock read at every reseed. BM_HeadlessOverLimit runs the two in
// turns and reports headless / limit as "ratio".

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>

#include "bench/bench_support.h"
#include "engine/batch.h"
#include "engine/fight.h"
#include "engine/play_fight.h"
#include "engine/run_batch.h"
#include "program/headless_window.h"

namespace arbalon {
namespace {

using bench::Fighter;

struct Matchup {
  const char* name;
  FighterStats own;
  FighterStats enemy;
};

// The sample of scripts/run.sh, then its enemy at 60 life points, then heavy
// blows against heavy armour without a knockout (every fight its three
// rounds) and with 90 life points (nearly every fight a knockout at the
// first hit).
const std::array<Matchup, 4> kMatchups = {{
    {"sample", bench::kSampleOwn, bench::kSampleEnemy},
    {"life60", bench::kSampleOwn, Fighter(45, 45, 20, 200, 4, 12, 60)},
    {"heavy", Fighter(50, 40, 30, 100, 200, 400), Fighter(45, 45, 20, 1500, 4, 12)},
    {"heavy_life90", Fighter(50, 40, 30, 100, 200, 400), Fighter(45, 45, 20, 1500, 4, 12, 90)},
}};

constexpr int32_t kBatchFights = 100000;

// The limit's reseed: the next value of a 32-bit xorshift generator.
class XorshiftSeeds {
 public:
  uint32_t Next(uint64_t) { return x_ = Step(x_); }
  uint32_t NextReserved(uint64_t) { return x_ = Step(x_); }
  void Reserve(uint64_t, uint32_t) {}
  struct Pair {
    uint32_t first;
    uint32_t second;
  };
  Pair NextTwiceIf(uint32_t mask, uint64_t) {
    const uint32_t first = Step(x_);
    const uint32_t second = Step(first);
    x_ = Select(mask, second, x_);
    return {first, second};
  }

 private:
  static uint32_t Step(uint32_t x) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
  }
  uint32_t x_ = 2463534242u;
};
using LimitRandom = BasicRandomSource<XorshiftSeeds>;

// The baseline of a straightforward engine: std::chrono::steady_clock read
// at every reseed.
class ClockEveryReseed final : public CounterSource {
 public:
  uint64_t ReadCounter() override {
    return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  }
};

void SetMatchup(Controls& w, const Matchup& m, int32_t fights) {
  bench::SetFighters(w, m.own, m.enemy);
  w.SetText(ControlId::edSimulationCount, IntToText(fights));
}

const Matchup& MatchupOf(benchmark::State& state) {
  const Matchup& m = kMatchups[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(m.name);
  return m;
}

// kBatchFights fights of the limit.
int64_t LimitFights(const Matchup& m, LimitRandom& random) {
  FixedFighters fighters(m.own, m.enemy);
  SimulationCounters counters;
  DamageExtremes extremes;
  int64_t won = 0;
  for (int32_t i = 0; i < kBatchFights; ++i) {
    const FightResult r = PlayFight(fighters, counters, extremes, random);
    won += r.ownTotal > r.enemyTotal;
  }
  benchmark::DoNotOptimize(counters);
  return won;
}

void BM_Limit(benchmark::State& state) {
  const Matchup& m = MatchupOf(state);
  LimitRandom random;
  for (auto _ : state) benchmark::DoNotOptimize(LimitFights(m, random));
  state.SetItemsProcessed(state.iterations() * kBatchFights);
}

BatchOptions Threads(int threads) {
  BatchOptions options;
  options.threads = threads;
  return options;
}

// RunBatch on one thread: every number read from the fields at its moment,
// progress, last totals and extremes written after every fight.
void BM_Headless(benchmark::State& state) {
  const Matchup& m = MatchupOf(state);
  HeadlessWindow w;
  SetMatchup(w, m, kBatchFights);
  for (auto _ : state) benchmark::DoNotOptimize(RunBatch(w, {}, Threads(1)));
  state.SetItemsProcessed(state.iterations() * kBatchFights);
}

// The two in turns, so that both see the same load on the machine.
void BM_HeadlessOverLimit(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const Matchup& m = MatchupOf(state);
  HeadlessWindow w;
  SetMatchup(w, m, kBatchFights);
  LimitRandom random;
  Clock::duration limit{}, headless{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(LimitFights(m, random));
    const auto t1 = Clock::now();
    benchmark::DoNotOptimize(RunBatch(w, {}, Threads(1)));
    const auto t2 = Clock::now();
    limit += t1 - t0;
    headless += t2 - t1;
  }
  const double fights = static_cast<double>(state.iterations()) * kBatchFights;
  state.counters["limit_ns"] = std::chrono::duration<double, std::nano>(limit).count() / fights;
  state.counters["headless_ns"] =
      std::chrono::duration<double, std::nano>(headless).count() / fights;
  // Speed of the headless batch as a share of the limit's.
  state.counters["ratio"] = std::chrono::duration<double>(limit).count() /
                            std::chrono::duration<double>(headless).count();
}

void BM_ClockReadAtEveryReseed(benchmark::State& state) {
  const Matchup& m = MatchupOf(state);
  ClockEveryReseed clock;
  RandomSource random(clock);
  FixedFighters fighters(m.own, m.enemy);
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

// The same batch through StartSimulation and WaitForSimulation (the worker thread).
void BM_HeadlessWorker(benchmark::State& state) {
  const Matchup& m = MatchupOf(state);
  HeadlessWindow w;
  SetMatchup(w, m, kBatchFights);
  for (auto _ : state) bench::WorkerBatch(w);
  StopSimulation();
  state.SetItemsProcessed(state.iterations() * kBatchFights);
}

// Seconds of one batch of `fights` on the sample matchup with these options.
double BatchSeconds(int32_t fights, const BatchOptions& options) {
  using Clock = std::chrono::steady_clock;
  HeadlessWindow w;
  SetMatchup(w, kMatchups[0], fights);
  const auto t0 = Clock::now();
  benchmark::DoNotOptimize(RunBatch(w, {}, options));
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// A large batch on 1, 2, 4 and every usable core, side by side in each
// iteration so that all see the same load: "x2", "x4" and "xall" are the
// speed-ups over one thread, "share" the speed-up on every core over the
// core count. Run it under taskset to choose the cores.
void BM_ThreadsSideBySide(benchmark::State& state) {
  const auto fights = static_cast<int32_t>(state.range(0));
  const int cores = UsableCores();
  double one = 0, two = 0, four = 0, all = 0;
  for (auto _ : state) {
    one += BatchSeconds(fights, Threads(1));
    if (cores >= 2) two += BatchSeconds(fights, Threads(2));
    if (cores >= 4) four += BatchSeconds(fights, Threads(4));
    all += BatchSeconds(fights, Threads(cores));
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["cores"] = cores;
  state.counters["one_ns"] = one / iterations / fights * 1e9;
  if (cores >= 2) state.counters["x2"] = one / two;
  if (cores >= 4) state.counters["x4"] = one / four;
  state.counters["xall"] = one / all;
  state.counters["share"] = one / all / cores;
}

// Small batches on one thread against the same on every core, side by side:
// "ratio" above 1 where the threads save time. Where it crosses 1 is the
// smallest batch that the automatic choice spreads.
void BM_SmallBatchThreads(benchmark::State& state) {
  const auto fights = static_cast<int32_t>(state.range(0));
  const int cores = UsableCores();
  double one = 0, many = 0, automatic = 0;
  for (auto _ : state) {
    one += BatchSeconds(fights, Threads(1));
    many += BatchSeconds(fights, Threads(cores));
    automatic += BatchSeconds(fights, {});
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["one_us"] = one / iterations * 1e6;
  state.counters["all_us"] = many / iterations * 1e6;
  state.counters["auto_us"] = automatic / iterations * 1e6;
  state.counters["ratio"] = one / many;
}

void EachMatchup(benchmark::internal::Benchmark* b) {
  for (std::size_t i = 0; i < kMatchups.size(); ++i) b->Arg(static_cast<int64_t>(i));
}

BENCHMARK(BM_Limit)->Apply(EachMatchup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Headless)->Apply(EachMatchup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeadlessOverLimit)->Apply(EachMatchup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeadlessWorker)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ClockReadAtEveryReseed)->Arg(0);
BENCHMARK(BM_ThreadsSideBySide)
    ->Arg(20000000)
    ->Iterations(2)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK(BM_SmallBatchThreads)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Arg(16000)
    ->Arg(32000)
    ->Arg(64000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace
}  // namespace arbalon

BENCHMARK_MAIN();
