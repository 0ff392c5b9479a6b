#pragma once

// What the benchmarks share: the sample matchup, the fighters written into a
// window's fields, and a batch on the worker thread. No Google Benchmark
// here: the Win32 window's timing program, built without it, uses this too.

#include <cstdint>
#include <span>

#include "engine/batch.h"
#include "engine/controls.h"
#include "engine/fight.h"
#include "engine/numbers.h"
#include "tests/engine/engine_test_support.h"

namespace arbalon::bench {

using testing::Fighter;

// The sample of scripts/run.sh.
inline constexpr FighterStats kSampleOwn = Fighter(50, 40, 30, 100, 5, 10);
inline constexpr FighterStats kSampleEnemy = Fighter(45, 45, 20, 200, 4, 12, 90);

// The numbers a fight reads.
inline constexpr Stat kFightStats[] = {Stat::skill,  Stat::agility,   Stat::charisma,
                                       Stat::armour, Stat::damageMin, Stat::damageMax};
// Every field of a fighter, as a player fills the window in: strength and
// constitution too, which no fight reads.
inline constexpr Stat kEveryStat[] = {Stat::strength,     Stat::skill,    Stat::agility,
                                      Stat::constitution, Stat::charisma, Stat::armour,
                                      Stat::damageMin,    Stat::damageMax};

// f with strength and constitution 10, as the window's sample is typed in.
constexpr FighterStats AsTyped(FighterStats f) {
  f.strength = 10;
  f.constitution = 10;
  return f;
}

// The two fighters' `stats`, own then enemy, and the enemy's life points
// into the main window's fields; the number of fights is left as it is.
inline void SetFighters(Controls& w, const FighterStats& own, const FighterStats& enemy,
                        std::span<const Stat> stats = kFightStats) {
  FixedFighters numbers(own, enemy);
  for (Side side : {Side::Own, Side::Enemy})
    for (Stat stat : stats)
      w.SetText(WindowFighters::FieldOf(side, stat), IntToText(numbers.Number(side, stat)));
  w.SetText(ControlId::edEnemyLifePoints, IntToText(enemy.lifePoints));
}

// One batch on the worker thread, from its start until it has ended.
inline void WorkerBatch(Controls& w) {
  StartSimulation(w);
  WaitForSimulation();
}

}  // namespace arbalon::bench
