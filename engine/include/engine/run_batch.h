#pragma once

#include <cstdint>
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

// One batch on `window`, from start to end, on the calling thread: fights as
// many as edSimulationCount says, every number read at its moment, progress
// and results written into the result fields. A stop request ends it at the
// next fight or while its message box is open; it then writes nothing more
// and leaves btnSimulate as it was.
SimulationSummary RunBatch(Controls& window, std::stop_token stop, RandomSource& random);
SimulationSummary RunBatch(Controls& window, std::stop_token stop = {});

}  // namespace arbalon
