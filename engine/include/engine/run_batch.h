#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>

#include "engine/controls.h"
#include "engine/fight.h"
#include "engine/random_source.h"

namespace arbalon {

// What a batch gathered over its fights; the result fields are computed from it.
struct SimulationSummary {
  int64_t fightsRun = 0;
  int64_t fightsWon = 0;
  int64_t ownSum = 0;  // own totals without KnockoutMarker
  int64_t enemySum = 0;
  SimulationCounters counters;
  DamageExtremes extremes;
  bool finished = false;  // false when a stop ended the batch early
};

// What one block of a batch's fights gathered, and which thread fought it.
struct BlockTally {
  int lane = 0;       // the thread, from 0
  int64_t block = 0;  // the block, from 0, in the order of the fights
  SimulationSummary part;
};

// How a batch runs.
struct BatchOptions {
  // Threads that fight: 0 for one per core this process may use, a batch too
  // small to gain from them staying on one; otherwise up to that many (never
  // more than there are fights, seeded than there are blocks). 1 is the one
  // thread of old.
  int threads = 0;
  // Draws from a source seeded with this instead of the clock: the same seed,
  // numbers and fight count give the same batch on any number of threads.
  std::optional<uint64_t> seed;
  // Tests: the clock that the threads read in place of the monotonic one,
  // and a call on the fighting thread as each block of fights ends.
  uint64_t (*clock)() = nullptr;
  std::function<void(const BlockTally&)> onBlock;
};

// A seeded batch's fights come in blocks of this many (the last may be
// shorter), each drawn from a source of its own; the threads claim them one
// by one. On the clock the blocks may be smaller, so that every thread gets
// several.
inline constexpr int64_t kBatchBlockFights = 1024;

// The cores this process may run on, as the system reports them; at least 1.
int UsableCores();

// The threads a batch of `count` fights runs on under `options`.
int BatchThreads(const BatchOptions& options, int64_t count);

// One batch on `window`, from start to end, on the calling thread and the
// threads it starts: fights as many as edSimulationCount says, every number
// read at its moment, progress and results written into the result fields
// from the calling thread alone. A stop request ends it at the next fight or
// while its message box is open; it then writes nothing more and leaves
// btnSimulate as it was. The overload with a generator runs on one thread.
SimulationSummary RunBatch(Controls& window, std::stop_token stop, RandomSource& random);
SimulationSummary RunBatch(Controls& window, std::stop_token stop = {},
                           const BatchOptions& options = {});

}  // namespace arbalon
