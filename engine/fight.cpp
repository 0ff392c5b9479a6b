#include "engine/fight.h"

#include "engine/play_fight.h"

namespace arbalon {
namespace {

int32_t FieldOfStats(const FighterStats& s, Stat stat) {
  switch (stat) {
    case Stat::strength:
      return s.strength;
    case Stat::skill:
      return s.skill;
    case Stat::agility:
      return s.agility;
    case Stat::constitution:
      return s.constitution;
    case Stat::charisma:
      return s.charisma;
    case Stat::armour:
      return s.armour;
    case Stat::damageMin:
      return s.damageMin;
    case Stat::damageMax:
      return s.damageMax;
    case Stat::lifePoints:
      return s.lifePoints;
  }
  return 0;
}

}  // namespace

FixedFighters::FixedFighters(const FighterStats& own, const FighterStats& enemy) {
  for (std::size_t s = 0; s < kStatCount; ++s) {
    numbers_[0][s] = FieldOfStats(own, static_cast<Stat>(s));
    numbers_[1][s] = FieldOfStats(enemy, static_cast<Stat>(s));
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
