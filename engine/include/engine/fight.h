#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/controls.h"
#include "engine/fight_rules.h"
#include "engine/fighter.h"
#include "engine/random_source.h"

namespace arbalon {

struct FightResult {
  int32_t ownTotal = 0;  // carries KnockoutMarker after a knockout
  int32_t enemyTotal = 0;
};

// Attacks made and hits, over a whole batch. 64-bit, so that a batch of
// billions of attacks still counts them right.
struct SimulationCounters {
  int64_t ownAttempts = 0;
  int64_t enemyAttempts = 0;
  int64_t ownHits = 0;
  int64_t enemyHits = 0;
};

// The smallest and largest fight total of each side within a batch (the own
// one without KnockoutMarker); empty before the first fight.
struct DamageExtremes {
  std::optional<int32_t> ownMin;
  std::optional<int32_t> ownMax;
  std::optional<int32_t> enemyMin;
  std::optional<int32_t> enemyMax;

  friend bool operator==(const DamageExtremes&, const DamageExtremes&) = default;
};

enum class Side : uint8_t { Own, Enemy };
enum class Stat : uint8_t {
  strength,
  skill,
  agility,
  constitution,
  charisma,
  armour,
  damageMin,
  damageMax,
  lifePoints,
};
// The page's numbers and the life points.
inline constexpr std::size_t kStatCount = kPageStatCount + 1;
static_assert(static_cast<std::size_t>(Stat::lifePoints) == kPageStatCount);

// A fighter's number by its name; `Stats` is FighterStats, const or not.
template <class Stats>
auto& FighterNumber(Stats& f, Stat stat) {
  switch (stat) {
    case Stat::strength:
      return f.strength;
    case Stat::skill:
      return f.skill;
    case Stat::agility:
      return f.agility;
    case Stat::constitution:
      return f.constitution;
    case Stat::charisma:
      return f.charisma;
    case Stat::armour:
      return f.armour;
    case Stat::damageMin:
      return f.damageMin;
    case Stat::damageMax:
      return f.damageMax;
    case Stat::lifePoints:
      return f.lifePoints;
  }
  return f.lifePoints;
}

// Where a fight takes each number, at the moment it needs it.
class FighterSource {
 public:
  virtual ~FighterSource() = default;
  virtual int32_t Number(Side side, Stat stat) = 0;
};

// Numbers that do not change.
class FixedFighters final : public FighterSource {
 public:
  // Reading a number has no effect: a fight may read it where it is not
  // needed and leave it unused.
  static constexpr bool kReadsHaveNoEffect = true;

  FixedFighters(const FighterStats& own, const FighterStats& enemy);
  int32_t Number(Side side, Stat stat) override {
    return numbers_[static_cast<std::size_t>(side)][static_cast<std::size_t>(stat)];
  }

 private:
  std::array<std::array<int32_t, kStatCount>, 2> numbers_;
};

// The input fields of the main window, read afresh at every call.
class WindowFighters final : public FighterSource {
 public:
  explicit WindowFighters(const Controls& window) : window_(window) {}
  int32_t Number(Side side, Stat stat) override { return window_.Number(FieldOf(side, stat)); }

  // The edit box of a number (edEnemyLifePoints for both sides' lifePoints;
  // only the enemy's are ever read).
  static constexpr ControlId FieldOf(Side side, Stat stat) {
    constexpr ControlId kFields[2][kStatCount] = {
        {ControlId::edOurStrength, ControlId::edOurSkill, ControlId::edOurAgility,
         ControlId::edOurConstitution, ControlId::edOurCharisma, ControlId::edOurArmour,
         ControlId::edOurDamageMin, ControlId::edOurDamageMax, ControlId::edEnemyLifePoints},
        {ControlId::edEnemyStrength, ControlId::edEnemySkill, ControlId::edEnemyAgility,
         ControlId::edEnemyConstitution, ControlId::edEnemyCharisma, ControlId::edEnemyArmour,
         ControlId::edEnemyDamageMin, ControlId::edEnemyDamageMax, ControlId::edEnemyLifePoints},
    };
    return kFields[static_cast<std::size_t>(side)][static_cast<std::size_t>(stat)];
  }

 private:
  const Controls& window_;
};

// One fight: up to three rounds of 2 to 5 exchanges, ended early by a
// knockout of the enemy. Adds to the counters and updates the extremes.
FightResult SimulateFight(FighterSource& fighters, SimulationCounters& counters,
                          DamageExtremes& extremes, RandomSource& random);
// The same for the sources of the program, without a virtual call per read
// (PlayFight in engine/play_fight.h is the body, for any source and generator).
FightResult SimulateFight(FixedFighters& fighters, SimulationCounters& counters,
                          DamageExtremes& extremes, RandomSource& random);
FightResult SimulateFight(WindowFighters& fighters, SimulationCounters& counters,
                          DamageExtremes& extremes, RandomSource& random);

}  // namespace arbalon
