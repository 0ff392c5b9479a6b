#include "engine/fight.h"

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

void Widen(std::optional<int32_t>& min, std::optional<int32_t>& max, int32_t value) {
  if (!min || value < *min) min = value;
  if (!max || value > *max) max = value;
}

}  // namespace

FixedFighters::FixedFighters(const FighterStats& own, const FighterStats& enemy) {
  for (std::size_t s = 0; s < kStatCount; ++s) {
    numbers_[0][s] = FieldOfStats(own, static_cast<Stat>(s));
    numbers_[1][s] = FieldOfStats(enemy, static_cast<Stat>(s));
  }
}

ControlId WindowFighters::FieldOf(Side side, Stat stat) {
  static constexpr ControlId kFields[2][kStatCount] = {
      {ControlId::edOurStrength, ControlId::edOurSkill, ControlId::edOurAgility,
       ControlId::edOurConstitution, ControlId::edOurCharisma, ControlId::edOurArmour,
       ControlId::edOurDamageMin, ControlId::edOurDamageMax, ControlId::edEnemyLifePoints},
      {ControlId::edEnemyStrength, ControlId::edEnemySkill, ControlId::edEnemyAgility,
       ControlId::edEnemyConstitution, ControlId::edEnemyCharisma, ControlId::edEnemyArmour,
       ControlId::edEnemyDamageMin, ControlId::edEnemyDamageMax, ControlId::edEnemyLifePoints},
  };
  return kFields[static_cast<std::size_t>(side)][static_cast<std::size_t>(stat)];
}

namespace {

// One body for every source; the final source classes get their reads inlined.
template <class Source>
FightResult Fight(Source& fighters, SimulationCounters& counters, DamageExtremes& extremes,
                  RandomSource& random) {
  int32_t ownTotal = 0;
  int32_t enemyTotal = 0;
  random.Reseed();

  const int32_t ownSkill = fighters.Number(Side::Own, Stat::skill);
  const int32_t ownAgility = fighters.Number(Side::Own, Stat::agility);
  const int32_t enemySkill = fighters.Number(Side::Enemy, Stat::skill);
  const int32_t enemyAgility = fighters.Number(Side::Enemy, Stat::agility);
  const double ownChance = HitChance(ownSkill, enemyAgility);
  const double enemyChance = HitChance(enemySkill, ownAgility);
  const ArmourAbsorption ownAbsorption = AbsorptionOf(fighters.Number(Side::Own, Stat::armour));
  const ArmourAbsorption enemyAbsorption = AbsorptionOf(fighters.Number(Side::Enemy, Stat::armour));

  for (int round = 1; round <= 3; ++round) {
    random.Reseed();
    const int32_t exchanges = random.Random(4) + 2;
    for (int32_t exchange = 0; exchange < exchanges; ++exchange) {
      const int32_t ownCharisma = fighters.Number(Side::Own, Stat::charisma);
      const int32_t enemyCharisma = fighters.Number(Side::Enemy, Stat::charisma);
      const int32_t ownAttacks =
          RollAttackCount(random, CharismaAdvantage(ownCharisma, enemyCharisma));
      const int32_t enemyAttacks =
          RollAttackCount(random, CharismaAdvantage(enemyCharisma, ownCharisma));

      for (int32_t a = 0; a < ownAttacks; ++a) {
        ++counters.ownAttempts;
        if (!RollHit(random, ownChance)) continue;
        ++counters.ownHits;
        const int32_t damageMin = fighters.Number(Side::Own, Stat::damageMin);
        const int32_t damageMax = fighters.Number(Side::Own, Stat::damageMax);
        ownTotal = RollDamage(random, ownTotal, damageMin, damageMax, enemyAbsorption);
      }
      for (int32_t a = 0; a < enemyAttacks; ++a) {
        ++counters.enemyAttempts;
        if (!RollHit(random, enemyChance)) continue;
        ++counters.enemyHits;
        const int32_t damageMin = fighters.Number(Side::Enemy, Stat::damageMin);
        const int32_t damageMax = fighters.Number(Side::Enemy, Stat::damageMax);
        enemyTotal = RollDamage(random, enemyTotal, damageMin, damageMax, ownAbsorption);
      }

      const int32_t lifePoints = fighters.Number(Side::Enemy, Stat::lifePoints);
      if (lifePoints > 24 && lifePoints < WrapAdd(ownTotal, 10)) {
        if (ownTotal <= KnockoutMarker) ownTotal = WrapAdd(ownTotal, KnockoutMarker);
        break;
      }
    }
    if (ownTotal >= KnockoutMarker) break;
  }

  Widen(extremes.ownMin, extremes.ownMax, StripKnockoutMarker(ownTotal));
  Widen(extremes.enemyMin, extremes.enemyMax, enemyTotal);
  return {ownTotal, enemyTotal};
}

}  // namespace

FightResult SimulateFight(FighterSource& fighters, SimulationCounters& counters,
                          DamageExtremes& extremes, RandomSource& random) {
  return Fight(fighters, counters, extremes, random);
}

FightResult SimulateFight(FixedFighters& fighters, SimulationCounters& counters,
                          DamageExtremes& extremes, RandomSource& random) {
  return Fight(fighters, counters, extremes, random);
}

FightResult SimulateFight(WindowFighters& fighters, SimulationCounters& counters,
                          DamageExtremes& extremes, RandomSource& random) {
  return Fight(fighters, counters, extremes, random);
}

}  // namespace arbalon
