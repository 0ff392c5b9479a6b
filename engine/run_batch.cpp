#include "engine/run_batch.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#elif defined(__linux__)
#include <sched.h>
#endif

#include "engine/author_flag.h"
#include "engine/control_store.h"
#include "engine/format.h"
#include "engine/play_fight.h"

namespace arbalon {
namespace {

// The automatic choice: a batch of fewer fights stays on one thread, where
// starting and ending threads costs more than they save (engine_bench's
// BM_SmallBatchThreads: all cores break even near 6000 fights), and each
// thread gets at least kFightsPerThread.
constexpr int64_t kMinSpreadFights = 8192;
constexpr int64_t kFightsPerThread = 2048;
constexpr int64_t kMaxBatchThreads = 256;

// The window through its virtual calls: any Controls.
struct AnyWindow {
  Controls& controls;
  Controls& All() { return controls; }
  int32_t Number(ControlId id) { return controls.Number(id); }
  void SetNumber(ControlId id, int32_t value) { controls.SetNumber(id, value); }
  WindowFighters Fighters() { return WindowFighters(controls); }
};

// A store whose numbers are its own: the batch reads and writes them without
// a virtual call, the fights inline their reads.
struct StoreWindow {
  ControlStore& store;
  // Asked once: a batch stays on the thread it started on.
  bool offWindowThread = !store.OnWindowThread();
  Controls& All() { return store; }
  int32_t Number(ControlId id) { return store.NumberOf(id); }
  void SetNumber(ControlId id, int32_t value) {
    if (offWindowThread)
      store.SetNumberOffWindowThread(id, value);
    else
      store.ControlStore::SetNumber(id, value);
  }
  StoreFighters Fighters() { return StoreFighters(store); }
};

std::string RangeText(ArmourAbsorption a) {
  return IntToText(std::max(a.min, 0)) + "-" + IntToText(a.max);
}

// The batch's DamageExtremes and their fields, widened by each fight's
// totals: the first fight fills all four, a later one writes those it
// changes. Kept as plain numbers, since nearly every fight changes none.
template <class Window>
class Extremes {
 public:
  explicit Extremes(DamageExtremes& extremes) : extremes_(extremes) {}

  void Widen(Window& window, int32_t own, int32_t enemy) {
    if (!filled_) {
      filled_ = true;
      ownMin_ = ownMax_ = own;
      enemyMin_ = enemyMax_ = enemy;
      extremes_ = {own, own, enemy, enemy};
      window.SetNumber(ControlId::edOurMinDamage, own);
      window.SetNumber(ControlId::edOurMaxDamage, own);
      window.SetNumber(ControlId::edEnemyMinDamage, enemy);
      window.SetNumber(ControlId::edEnemyMaxDamage, enemy);
      return;
    }
    if (own < ownMin_) Write(window, ControlId::edOurMinDamage, extremes_.ownMin, ownMin_, own);
    if (own > ownMax_) Write(window, ControlId::edOurMaxDamage, extremes_.ownMax, ownMax_, own);
    if (enemy < enemyMin_)
      Write(window, ControlId::edEnemyMinDamage, extremes_.enemyMin, enemyMin_, enemy);
    if (enemy > enemyMax_)
      Write(window, ControlId::edEnemyMaxDamage, extremes_.enemyMax, enemyMax_, enemy);
  }

 private:
  // The new extreme, kept and written into its field.
  static void Write(Window& window, ControlId id, std::optional<int32_t>& extreme, int32_t& plain,
                    int32_t value) {
    plain = value;
    extreme = value;
    window.SetNumber(id, value);
  }

  DamageExtremes& extremes_;
  bool filled_ = false;
  int32_t ownMin_ = 0, ownMax_ = 0, enemyMin_ = 0, enemyMax_ = 0;
};

// Steps 1 to 3 of a batch: the button, the extremes emptied, the ranges and
// the calculated chances. Returns the fight count as read at the start.
template <class Window>
int32_t BeginBatch(Window& window) {
  Controls& controls = window.All();
  controls.SetEnabled(ControlId::btnSimulate, false);
  for (ControlId id : {ControlId::edOurMinDamage, ControlId::edOurMaxDamage,
                       ControlId::edEnemyMinDamage, ControlId::edEnemyMaxDamage})
    controls.SetText(id, "");

  controls.SetText(ControlId::edOurAbsorb,
                   RangeText(AbsorptionOf(window.Number(ControlId::edOurArmour))));
  controls.SetText(ControlId::edEnemyAbsorb,
                   RangeText(AbsorptionOf(window.Number(ControlId::edEnemyArmour))));

  const int32_t ownSkill = window.Number(ControlId::edOurSkill);
  const int32_t ownAgility = window.Number(ControlId::edOurAgility);
  const int32_t enemySkill = window.Number(ControlId::edEnemySkill);
  const int32_t enemyAgility = window.Number(ControlId::edEnemyAgility);
  controls.SetText(ControlId::edOurCalcChance, FormatDecimal(HitChance(ownSkill, enemyAgility)));
  controls.SetText(ControlId::edEnemyCalcChance, FormatDecimal(HitChance(enemySkill, ownAgility)));

  return window.Number(ControlId::edSimulationCount);
}

// The fights on the calling thread, each shown as it ends. False when a stop
// ended them. The window, the stop and the tally are locals that nothing
// else reaches: the loop keeps them in registers.
template <class Window, class Random>
bool FightsHere(Window window, std::stop_token stop, int32_t count, Random& random,
                SimulationSummary& out) {
  SimulationSummary s;
  auto fighters = window.Fighters();
  Extremes<Window> extremes(s.extremes);
  DeriveOnChange derive;
  // A 64-bit index: with a count of INT32_MAX a 32-bit one would overflow
  // after the last fight.
  for (int64_t i = 1; i <= count; ++i) {
    if (stop.stop_requested()) {
      out = s;
      return false;
    }
    window.SetNumber(ControlId::edProgress, static_cast<int32_t>(i));
    const FightResult r = PlayFightTotals(fighters, s.counters, random, derive);
    const int32_t own = StripKnockoutMarker(r.ownTotal);
    extremes.Widen(window, own, r.enemyTotal);
    window.SetNumber(ControlId::edOurAvgDamage, own);
    window.SetNumber(ControlId::edEnemyAvgDamage, r.enemyTotal);
    if (r.ownTotal > r.enemyTotal) ++s.fightsWon;
    s.ownSum += own;
    s.enemySum += r.enemyTotal;
    ++s.fightsRun;
  }
  out = s;
  return true;
}

// Steps 5 to 10: the summary fields in their order, the message box with its
// lowering (drawn from `random`), the button.
template <class Window, class Random>
SimulationSummary EndBatch(Window& window, std::stop_token& stop, SimulationSummary& s,
                           Random& random) {
  Controls& controls = window.All();
  const SimulationCounters& c = s.counters;
  controls.SetText(ControlId::edOurHitRate,
                   TwoDecimals(Quotient(static_cast<double>(c.ownHits * 100),
                                        static_cast<double>(c.ownAttempts))));
  controls.SetText(ControlId::edEnemyHitRate,
                   TwoDecimals(Quotient(static_cast<double>(c.enemyHits * 100),
                                        static_cast<double>(c.enemyAttempts))));
  controls.SetText(ControlId::edEnemyAvgDamage,
                   TwoDecimals(Quotient(static_cast<double>(s.enemySum),
                                        window.Number(ControlId::edSimulationCount))));
  controls.SetText(ControlId::edOurAvgDamage,
                   TwoDecimals(Quotient(static_cast<double>(s.ownSum),
                                        window.Number(ControlId::edSimulationCount))));
  double p =
      Quotient(static_cast<double>(s.fightsWon * 100), window.Number(ControlId::edSimulationCount));

  if (AuthorOpponentFlag.load()) {
    controls.ShowMessage("Error in simulation", stop);
    if (stop.stop_requested()) return s;
    random.Reseed();
    const int32_t r = random.Random(3);
    p = (p - 27) + (r - 1.5);
    if (p < 0) p = 0;
  }

  controls.SetText(ControlId::edWinChance, TwoDecimals(p));
  controls.SetEnabled(ControlId::btnSimulate, true);
  s.finished = true;
  return s;
}

template <class Window, class Random>
SimulationSummary Batch(Window window, std::stop_token stop, Random& random) {
  SimulationSummary s;
  const int32_t count = BeginBatch(window);
  if (!FightsHere(window, stop, count, random, s) || stop.stop_requested()) return s;
  return EndBatch(window, stop, s, random);
}

// --- On several threads ------------------------------------------------------

void Add(SimulationSummary& to, const SimulationSummary& part) {
  to.fightsRun += part.fightsRun;
  to.fightsWon += part.fightsWon;
  to.ownSum += part.ownSum;
  to.enemySum += part.enemySum;
  to.counters.ownAttempts += part.counters.ownAttempts;
  to.counters.enemyAttempts += part.counters.enemyAttempts;
  to.counters.ownHits += part.counters.ownHits;
  to.counters.enemyHits += part.counters.enemyHits;
  if (part.extremes.ownMin) {
    fight_detail::Widen(to.extremes.ownMin, to.extremes.ownMax, *part.extremes.ownMin);
    fight_detail::Widen(to.extremes.ownMin, to.extremes.ownMax, *part.extremes.ownMax);
    fight_detail::Widen(to.extremes.enemyMin, to.extremes.enemyMax, *part.extremes.enemyMin);
    fight_detail::Widen(to.extremes.enemyMin, to.extremes.enemyMax, *part.extremes.enemyMax);
  }
}

// One fighting thread: what it shows the batch's thread while it fights, on
// a cache line of its own, and what it gathered once it has ended.
struct alignas(64) Lane {
  std::atomic<int64_t> done{0};
  std::atomic<uint64_t> lastTotals{0};  // own (stripped) in the high half, enemy in the low
  std::atomic<bool> fought{false};      // the four extremes hold values
  std::atomic<int32_t> ownMin{0}, ownMax{0}, enemyMin{0}, enemyMax{0};
  SimulationSummary gathered;
};

// The clock's draws: one source a thread, its lane kept apart. Each on a
// cache line of its own, as a fight writes its source back.
struct alignas(64) ClockDraws {
  LaneRandomSource random;
  ClockDraws(int lane, uint64_t (*clock)())
      : random(MakeLaneSource(static_cast<uint32_t>(lane), clock ? clock : MonotonicNow)) {}
  LaneRandomSource& ForBlock(int64_t) { return random; }
};

// Seeded draws: a fresh source for every block.
struct alignas(64) SeededDraws {
  uint64_t seed;
  SeededRandomSource random = MakeSeededSource(seed, 0);
  SeededRandomSource& ForBlock(int64_t block) {
    random = MakeSeededSource(seed, static_cast<uint64_t>(block));
    return random;
  }
};

// What the threads of one batch share: the next block to claim, and the
// wake-up of the batch's thread when the last of them ends.
struct Shared {
  int64_t count = 0;
  int64_t blockFights = kBatchBlockFights;
  int64_t blocks = 0;
  std::atomic<int64_t> nextBlock{0};
  std::atomic<int> running{0};
  std::mutex mutex;
  std::condition_variable ended;
  bool allEnded = false;  // mutex
};

// A thread's fights: blocks claimed one after another until none is left or
// the batch is stopped. Writes nothing into the window.
template <class Window, class Draws>
void FightLane(Window& window, Lane& lane, int laneIndex, Draws& draws, Shared& shared,
               const std::stop_token& stop, const BatchOptions& options) {
  auto fighters = window.Fighters();
  DeriveOnChange derive;
  bool filled = false;
  int32_t ownMin = 0, ownMax = 0, enemyMin = 0, enemyMax = 0;
  int64_t done = 0;
  while (!stop.stop_requested()) {
    const int64_t block = shared.nextBlock.fetch_add(1, std::memory_order_relaxed);
    if (block >= shared.blocks) break;
    const int64_t fights = std::min(shared.blockFights, shared.count - block * shared.blockFights);
    auto& random = draws.ForBlock(block);
    SimulationSummary part;
    for (int64_t i = 0; i < fights; ++i) {
      if (stop.stop_requested()) break;
      const FightResult r = PlayFightTotals(fighters, part.counters, random, derive);
      const int32_t own = StripKnockoutMarker(r.ownTotal);
      if (!filled) {
        filled = true;
        ownMin = ownMax = own;
        enemyMin = enemyMax = r.enemyTotal;
        lane.ownMin.store(own, std::memory_order_relaxed);
        lane.ownMax.store(own, std::memory_order_relaxed);
        lane.enemyMin.store(r.enemyTotal, std::memory_order_relaxed);
        lane.enemyMax.store(r.enemyTotal, std::memory_order_relaxed);
        lane.fought.store(true, std::memory_order_release);
      } else {
        if (own < ownMin) lane.ownMin.store(ownMin = own, std::memory_order_relaxed);
        if (own > ownMax) lane.ownMax.store(ownMax = own, std::memory_order_relaxed);
        if (r.enemyTotal < enemyMin)
          lane.enemyMin.store(enemyMin = r.enemyTotal, std::memory_order_relaxed);
        if (r.enemyTotal > enemyMax)
          lane.enemyMax.store(enemyMax = r.enemyTotal, std::memory_order_relaxed);
      }
      if (r.ownTotal > r.enemyTotal) ++part.fightsWon;
      part.ownSum += own;
      part.enemySum += r.enemyTotal;
      ++part.fightsRun;
      fight_detail::Widen(part.extremes.ownMin, part.extremes.ownMax, own);
      fight_detail::Widen(part.extremes.enemyMin, part.extremes.enemyMax, r.enemyTotal);
      lane.lastTotals.store(
          (uint64_t{static_cast<uint32_t>(own)} << 32) | static_cast<uint32_t>(r.enemyTotal),
          std::memory_order_relaxed);
      lane.done.store(++done, std::memory_order_relaxed);
    }
    Add(lane.gathered, part);
    if (options.onBlock && part.fightsRun == fights) options.onBlock({laneIndex, block, part});
  }
}

// What the batch's thread has shown of the fights so far.
template <class Window>
class Shown {
 public:
  explicit Shown(int lanes) : lastDone_(static_cast<std::size_t>(lanes), 0) {}

  // Progress as all threads together stand, the totals of a fight just
  // ended, and the extremes as far as they have grown.
  void Update(Window& window, Lane* lanes, int count) {
    int64_t done = 0;
    int fresh = -1;
    for (int i = 0; i < count; ++i) {
      const int64_t d = lanes[i].done.load(std::memory_order_relaxed);
      done += d;
      if (fresh < 0 && d != lastDone_[i]) fresh = i;
      lastDone_[i] = d;
    }
    if (done != done_) {
      done_ = done;
      window.SetNumber(ControlId::edProgress, static_cast<int32_t>(done));
    }
    for (int i = 0; i < count; ++i) {
      const Lane& lane = lanes[i];
      if (!lane.fought.load(std::memory_order_acquire)) continue;
      Include(window, lane.ownMin.load(std::memory_order_relaxed),
              lane.ownMax.load(std::memory_order_relaxed),
              lane.enemyMin.load(std::memory_order_relaxed),
              lane.enemyMax.load(std::memory_order_relaxed));
    }
    if (fresh >= 0) {
      const uint64_t totals = lanes[fresh].lastTotals.load(std::memory_order_relaxed);
      ShowTotals(window, static_cast<int32_t>(static_cast<uint32_t>(totals >> 32)),
                 static_cast<int32_t>(static_cast<uint32_t>(totals)));
    }
  }

  // The end of the fights: what they gathered, all of it.
  void Finish(Window& window, const SimulationSummary& s, const Lane* lanes, int count) {
    if (s.fightsRun != done_) {
      done_ = s.fightsRun;
      window.SetNumber(ControlId::edProgress, static_cast<int32_t>(s.fightsRun));
    }
    if (s.extremes.ownMin)
      Include(window, *s.extremes.ownMin, *s.extremes.ownMax, *s.extremes.enemyMin,
              *s.extremes.enemyMax);
    for (int i = 0; i < count; ++i) {
      if (lanes[i].done.load(std::memory_order_relaxed) == lastDone_[i]) continue;
      const uint64_t totals = lanes[i].lastTotals.load(std::memory_order_relaxed);
      ShowTotals(window, static_cast<int32_t>(static_cast<uint32_t>(totals >> 32)),
                 static_cast<int32_t>(static_cast<uint32_t>(totals)));
      break;
    }
  }

 private:
  void Include(Window& window, int32_t ownMin, int32_t ownMax, int32_t enemyMin, int32_t enemyMax) {
    auto widen = [&](ControlId id, std::optional<int32_t>& shown, int32_t value, bool lower) {
      if (shown && (lower ? value >= *shown : value <= *shown)) return;
      shown = value;
      window.SetNumber(id, value);
    };
    widen(ControlId::edOurMinDamage, extremes_.ownMin, ownMin, true);
    widen(ControlId::edOurMaxDamage, extremes_.ownMax, ownMax, false);
    widen(ControlId::edEnemyMinDamage, extremes_.enemyMin, enemyMin, true);
    widen(ControlId::edEnemyMaxDamage, extremes_.enemyMax, enemyMax, false);
  }
  void ShowTotals(Window& window, int32_t own, int32_t enemy) {
    window.SetNumber(ControlId::edOurAvgDamage, own);
    window.SetNumber(ControlId::edEnemyAvgDamage, enemy);
  }

  DamageExtremes extremes_;
  std::vector<int64_t> lastDone_;
  int64_t done_ = 0;
};

// How often the batch's thread shows the fights' progress: well within a
// frame of the window.
constexpr std::chrono::milliseconds kShowInterval{2};

// The fights on `threads` threads of their own, shown from this one. False
// when a stop ended them; `s` then holds what they had gathered.
template <class Window, class Draws, class MakeDraws>
bool FightsOnThreads(Window& window, std::stop_token& stop, int32_t count, int threads,
                     int64_t blockFights, MakeDraws makeDraws, const BatchOptions& options,
                     SimulationSummary& s, std::vector<Draws>& draws) {
  Shared shared;
  shared.count = count;
  shared.blockFights = blockFights;
  shared.blocks = (shared.count + blockFights - 1) / blockFights;
  std::unique_ptr<Lane[]> lanes(new Lane[static_cast<std::size_t>(threads)]);
  draws.reserve(static_cast<std::size_t>(threads));
  for (int i = 0; i < threads; ++i) draws.push_back(makeDraws(i));

  Shown<Window> shown(threads);
  std::vector<std::thread> workers;
  workers.reserve(static_cast<std::size_t>(threads));
  shared.running = threads;
  auto body = [&](int i) {
    FightLane(window, lanes[static_cast<std::size_t>(i)], i, draws[static_cast<std::size_t>(i)],
              shared, stop, options);
    if (shared.running.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      std::lock_guard lock(shared.mutex);
      shared.allEnded = true;
      shared.ended.notify_all();
    }
  };
  for (int i = 0; i < threads; ++i) {
    try {
      workers.emplace_back(body, i);
    } catch (const std::system_error&) {
      // No more threads to be had: those started claim the blocks of the
      // rest. Without one, the fights run here.
      const int missing = threads - i;
      if (workers.empty()) {
        for (int j = i; j < threads; ++j) body(j);
      } else if (shared.running.fetch_sub(missing, std::memory_order_acq_rel) == missing) {
        std::lock_guard lock(shared.mutex);
        shared.allEnded = true;
      }
      break;
    }
  }
  {
    // A stop wakes the wait at once; the interval alone would also end it.
    std::stop_callback wake(stop, [&] {
      std::lock_guard lock(shared.mutex);
      shared.ended.notify_all();
    });
    std::unique_lock lock(shared.mutex);
    while (!shared.allEnded && !stop.stop_requested()) {
      shared.ended.wait_for(lock, kShowInterval);
      lock.unlock();
      if (!stop.stop_requested()) shown.Update(window, lanes.get(), threads);
      lock.lock();
    }
  }
  for (std::thread& t : workers) t.join();
  for (int i = 0; i < threads; ++i) Add(s, lanes[static_cast<std::size_t>(i)].gathered);
  if (stop.stop_requested()) return false;
  shown.Finish(window, s, lanes.get(), threads);
  return true;
}

template <class Window>
SimulationSummary ThreadedBatch(Window window, std::stop_token stop, const BatchOptions& options,
                                int32_t count, int threads) {
  SimulationSummary s;
  if (options.seed) {
    const uint64_t seed = *options.seed;
    std::vector<SeededDraws> draws;
    if (!FightsOnThreads<Window, SeededDraws>(
            window, stop, count, threads, kBatchBlockFights,
            [seed](int) { return SeededDraws{seed}; }, options, s, draws))
      return s;
    // The lowering's draw has a block of its own: the one after the last.
    const int64_t blocks = (int64_t{count} + kBatchBlockFights - 1) / kBatchBlockFights;
    SeededRandomSource random = MakeSeededSource(seed, static_cast<uint64_t>(blocks));
    if (stop.stop_requested()) return s;
    return EndBatch(window, stop, s, random);
  }
  // Blocks small enough that every thread gets several.
  const int64_t blockFights =
      std::clamp<int64_t>(int64_t{count} / (int64_t{threads} * 8), 1, kBatchBlockFights);
  std::vector<ClockDraws> draws;
  if (!FightsOnThreads<Window, ClockDraws>(
          window, stop, count, threads, blockFights,
          [&options](int lane) { return ClockDraws(lane, options.clock); }, options, s, draws))
    return s;
  if (stop.stop_requested()) return s;
  return EndBatch(window, stop, s, draws.front().random);
}

template <class Window>
SimulationSummary BatchWithOptions(Window window, std::stop_token stop,
                                   const BatchOptions& options) {
  const int32_t count = BeginBatch(window);
  const int threads = BatchThreads(options, count);
  if (threads > 1 || (options.seed && count > 0))
    return ThreadedBatch(window, std::move(stop), options, count, threads);
  SimulationSummary s;
  ClockRandomSource& random = ProcessRandomSource();
  if (options.seed) {
    // No fights: only the lowering draws, from the block after the last,
    // which is block 0 here.
    SeededRandomSource seeded = MakeSeededSource(*options.seed, 0);
    if (stop.stop_requested()) return s;
    return EndBatch(window, stop, s, seeded);
  }
  if (!FightsHere(window, stop, count, random, s) || stop.stop_requested()) return s;
  return EndBatch(window, stop, s, random);
}

template <class Random>
SimulationSummary RunOn(Controls& window, std::stop_token stop, Random& random) {
  auto* store = dynamic_cast<ControlStore*>(&window);
  if (store != nullptr && store->NumbersNotOverridden())
    return Batch(StoreWindow{*store}, std::move(stop), random);
  return Batch(AnyWindow{window}, std::move(stop), random);
}

}  // namespace

int UsableCores() {
#if defined(_WIN32)
  DWORD_PTR process = 0, system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
    return std::popcount(static_cast<uint64_t>(process));
#elif defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
#endif
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

int BatchThreads(const BatchOptions& options, int64_t count) {
  if (count <= 1) return 1;
  int64_t threads = options.threads;
  if (threads <= 0)
    threads =
        count < kMinSpreadFights ? 1 : std::min<int64_t>(UsableCores(), count / kFightsPerThread);
  const int64_t blocks = options.seed ? (count + kBatchBlockFights - 1) / kBatchBlockFights : count;
  return static_cast<int>(std::clamp<int64_t>(std::min(threads, blocks), 1, kMaxBatchThreads));
}

SimulationSummary RunBatch(Controls& window, std::stop_token stop, RandomSource& random) {
  return RunOn(window, std::move(stop), random);
}

SimulationSummary RunBatch(Controls& window, std::stop_token stop, const BatchOptions& options) {
  auto* store = dynamic_cast<ControlStore*>(&window);
  if (store != nullptr && store->NumbersNotOverridden())
    return BatchWithOptions(StoreWindow{*store}, std::move(stop), options);
  return BatchWithOptions(AnyWindow{window}, std::move(stop), options);
}

}  // namespace arbalon
