// arbalon-sim with 2,000,000 fights of the sample matchup, the whole process
// from start to exit, beside the same fights of a straightforward engine
// that reads the clock at every reseed (straightforward_engine.cpp).
// BM_SimOverStraightforward runs the two in turns and reports straightforward
// / arbalon-sim as "speedup".

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "straightforward_engine.h"

extern char** environ;

namespace arbalon {
namespace {

constexpr int64_t kFights = 2000000;

const FighterStats& kOwn = bench::kSampleOwn;
const FighterStats& kEnemy = bench::kSampleEnemy;

// Runs arbalon-sim on the sample with `fights` fights, its output to
// /dev/null; false when it could not run or failed.
bool RunArbalonSim(int64_t fights) {
  std::vector<std::string> args = {ARBALON_SIM_PATH};
  auto set = [&](ControlId id, int64_t value) {
    args.emplace_back("--set");
    args.push_back(std::string(NameOf(id)) + "=" + std::to_string(value));
  };
  FixedFighters numbers(kOwn, kEnemy);
  for (Side side : {Side::Own, Side::Enemy})
    for (Stat stat : bench::kFightStats)
      set(WindowFighters::FieldOf(side, stat), numbers.Number(side, stat));
  set(ControlId::edEnemyLifePoints, kEnemy.lifePoints);
  set(ControlId::edSimulationCount, fights);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_ArbalonSim(benchmark::State& state) {
  for (auto _ : state)
    if (!RunArbalonSim(state.range(0))) state.SkipWithError("arbalon-sim did not run");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Straightforward(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(straightforward::RunFights(kOwn, kEnemy, state.range(0)));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SimOverStraightforward(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Clock::duration sim{}, plain{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    if (!RunArbalonSim(state.range(0))) state.SkipWithError("arbalon-sim did not run");
    const auto t1 = Clock::now();
    benchmark::DoNotOptimize(straightforward::RunFights(kOwn, kEnemy, state.range(0)));
    const auto t2 = Clock::now();
    sim += t1 - t0;
    plain += t2 - t1;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["sim_ms"] = std::chrono::duration<double, std::milli>(sim).count() / n;
  state.counters["straightforward_ms"] =
      std::chrono::duration<double, std::milli>(plain).count() / n;
  state.counters["speedup"] =
      std::chrono::duration<double>(plain).count() / std::chrono::duration<double>(sim).count();
}

BENCHMARK(BM_ArbalonSim)->Arg(kFights)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Straightforward)->Arg(kFights)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SimOverStraightforward)
    ->Arg(kFights)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace arbalon

BENCHMARK_MAIN();
