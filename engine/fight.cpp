/*
 * Copies both fighters' numbers into a table by side and stat, and gives each kind of fighter
 * source its own entry point to the same fight. The overloads pass the source on under its own
 * type.
 */
#include "engine/fight.h"

#include "engine/play_fight.h"

namespace arbalon {

FixedFighters::FixedFighters(const FighterStats& own, const FighterStats& enemy) {
  // Row 0 is the own fighter, row 1 the enemy; s is cast to Stat, so its values must number 0 to
  // kStatCount - 1.
  for (std::size_t s = 0; s < kStatCount; ++s) {
    numbers_[0][s] = FighterNumber(own, static_cast<Stat>(s));
    numbers_[1][s] = FighterNumber(enemy, static_cast<Stat>(s));
  }
}

FightResult SimulateFight(FighterSource& fighters, SimulationCounters& counters,
                          DamageExtremes& extremes, RandomSource& random) {
  return PlayFight(fighters, counters, extremes, random);
}

FightResult SimulateFight(FixedFighters& fighters, SimulationCounters& counters,
                          DamageExtremes& extremes, RandomSource& random) {
  return PlayFight(fighters, counters, extremes, random);
}

FightResult SimulateFight(WindowFighters& fighters, SimulationCounters& counters,
                          DamageExtremes& extremes, RandomSource& random) {
  return PlayFight(fighters, counters, extremes, random);
}

}  // namespace arbalon
