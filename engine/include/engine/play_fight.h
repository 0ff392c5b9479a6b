#pragma once

// The body of a fight, for any source of numbers and any generator, inline:
// the program's batch, the tests and the benchmarks each build it over their
// own and get the same fights from the same draws.

#include <optional>

#include "engine/control_store.h"
#include "engine/fight.h"
#include "engine/fighter.h"

// Inlined into its caller's loop of fights, whatever the compiler's
// estimate: the loop then keeps the generator and the fight's constants in
// registers from one fight to the next.
#if defined(__GNUC__)
#define ARBALON_INLINE inline __attribute__((always_inline))
#else
#define ARBALON_INLINE inline
#endif

namespace arbalon {

// The input fields of a control store, read afresh at every call from the
// store's atomics: no virtual call, no lock.
class StoreFighters {
 public:
  static constexpr bool kReadsHaveNoEffect = true;

  explicit StoreFighters(const ControlStore& store) : store_(&store) {}
  int32_t Number(Side side, Stat stat) const {
    // The store's address as the compiler cannot foresee it: it then keeps
    // that one address in a register and reads each field with one load,
    // instead of working out every field's address ahead and keeping those
    // on the stack.
    const ControlStore* store = store_;
#if defined(__GNUC__)
    __asm__("" : "+r"(store));
#endif
    return store->NumberOf(WindowFighters::FieldOf(side, stat));
  }

 private:
  const ControlStore* store_;
};

namespace fight_detail {

// Whether a source's reads have no effect, so that a fight may read a number
// where it does not need it and leave it unused.
template <class Fighters>
concept ReadsHaveNoEffect = Fighters::kReadsHaveNoEffect;

inline void Widen(std::optional<int32_t>& min, std::optional<int32_t>& max, int32_t value) {
  if (!min || value < *min) min = value;
  if (!max || value > *max) max = value;
}

// One attack: Random(101) against the hit threshold, and on a hit the damage
// roll with the attacker's numbers as they stand. Hits fall as the draws
// come, which no predictor learns; over plain reads nothing branches on them.
template <class Fighters, class Random>
int32_t Attack(Fighters& fighters, Random& random, Side side, int32_t threshold,
               ArmourAbsorption defender, int32_t total, int64_t& hits) {
  if constexpr (ReadsHaveNoEffect<Fighters>) {
    // Hits are counted by the caller, from the two reseeds each one makes.
    (void)hits;
    const uint32_t hit = OpaqueMask(random.Random(101) < threshold);
    const int32_t damageMin = fighters.Number(side, Stat::damageMin);
    const int32_t damageMax = fighters.Number(side, Stat::damageMax);
    const auto draws = random.ReseedAndDrawTwiceIf(hit, WrapSub(damageMax, damageMin),
                                                   WrapSub(defender.max, defender.min));
    const int32_t dealt = DamageDealt(damageMin, draws.first, defender, draws.second);
    return WrapAdd(total, static_cast<int32_t>(static_cast<uint32_t>(dealt) & hit));
  } else {
    if (!(random.Random(101) < threshold)) return total;
    ++hits;
    const int32_t damageMin = fighters.Number(side, Stat::damageMin);
    const int32_t damageMax = fighters.Number(side, Stat::damageMax);
    return RollDamage(random, total, damageMin, damageMax, defender);
  }
}

}  // namespace fight_detail

// The numbers a fight reads at its start, and what it derives from them.
struct FightStartNumbers {
  int32_t ownSkill = 0;
  int32_t ownAgility = 0;
  int32_t enemySkill = 0;
  int32_t enemyAgility = 0;
  int32_t ownArmour = 0;
  int32_t enemyArmour = 0;

  friend bool operator==(const FightStartNumbers&, const FightStartNumbers&) = default;
};
struct FightConstants {
  int32_t ownThreshold = 0;
  int32_t enemyThreshold = 0;
  ArmourAbsorption ownAbsorption;
  ArmourAbsorption enemyAbsorption;
};
inline FightConstants ConstantsOf(const FightStartNumbers& n) {
  return {HitThreshold(n.ownSkill, n.enemyAgility), HitThreshold(n.enemySkill, n.ownAgility),
          AbsorptionOf(n.ownArmour), AbsorptionOf(n.enemyArmour)};
}

// Derives them afresh for every fight.
struct DeriveEachFight {
  FightConstants operator()(const FightStartNumbers& n) const { return ConstantsOf(n); }
};

// Derives them again only when they differ from the last fight's: a batch
// whose fields stand still divides once, not twice a fight.
class DeriveOnChange {
 public:
  const FightConstants& operator()(const FightStartNumbers& n) {
    if (n != last_) {
      last_ = n;
      constants_ = ConstantsOf(n);
    }
    return constants_;
  }

 private:
  FightStartNumbers last_;
  FightConstants constants_ = ConstantsOf(last_);
};

// The most reseeds one fight makes: one at the start, one a round, and two
// for each hit of at most 15 exchanges of two attacks a side.
inline constexpr uint32_t kMaxReseedsPerFight = 1 + kRounds + 2 * kMaxExchanges * 2 * 2;

// One fight: up to three rounds of 2 to 5 exchanges, ended early by a
// knockout of the enemy. Adds to the counters; the extremes are left to the
// caller (PlayFight below). `fighters` gives Number(side, stat), read at the
// moments the rules name; `derive` works out the fight's constants from the
// numbers read at its start.
template <class Fighters, class Seeds, class Derive = DeriveEachFight>
ARBALON_INLINE FightResult PlayFightTotals(Fighters& fighters, SimulationCounters& counters,
                                           BasicRandomSource<Seeds>& source, Derive&& derive = {}) {
  // The generator and the counters as locals that nothing else can reach: the
  // compiler keeps them in registers through the fight.
  BasicRandomSource<Seeds> random = source;
  random.Reserve(kMaxReseedsPerFight);
  SimulationCounters c;
  // Over plain reads, the reseeds of each side's attacks, as marks.
  [[maybe_unused]] uint64_t ownHitMarks = 0;
  [[maybe_unused]] uint64_t enemyHitMarks = 0;
  int32_t ownTotal = 0;
  int32_t enemyTotal = 0;
  random.ReservedReseed();

  FightStartNumbers start;
  start.ownSkill = fighters.Number(Side::Own, Stat::skill);
  start.ownAgility = fighters.Number(Side::Own, Stat::agility);
  start.enemySkill = fighters.Number(Side::Enemy, Stat::skill);
  start.enemyAgility = fighters.Number(Side::Enemy, Stat::agility);
  start.ownArmour = fighters.Number(Side::Own, Stat::armour);
  start.enemyArmour = fighters.Number(Side::Enemy, Stat::armour);
  const FightConstants constants = derive(start);
  const int32_t ownThreshold = constants.ownThreshold;
  const int32_t enemyThreshold = constants.enemyThreshold;
  const ArmourAbsorption ownAbsorption = constants.ownAbsorption;
  const ArmourAbsorption enemyAbsorption = constants.enemyAbsorption;

  for (int round = 1; round <= kRounds; ++round) {
    random.ReservedReseed();
    const int32_t exchanges = random.Random(kExchangeCountChoices) + kMinExchangesPerRound;
    for (int32_t exchange = 0; exchange < exchanges; ++exchange) {
      const int32_t ownCharisma = fighters.Number(Side::Own, Stat::charisma);
      const int32_t enemyCharisma = fighters.Number(Side::Enemy, Stat::charisma);
      const int32_t ownAttacks =
          RollAttackCount(random, CharismaAdvantage(ownCharisma, enemyCharisma));
      const int32_t enemyAttacks =
          RollAttackCount(random, CharismaAdvantage(enemyCharisma, ownCharisma));

      c.ownAttempts += ownAttacks;
      c.enemyAttempts += enemyAttacks;
      [[maybe_unused]] const uint64_t beforeOwn = random.ReseedMark();
      for (int32_t a = 0; a < ownAttacks; ++a)
        ownTotal = fight_detail::Attack(fighters, random, Side::Own, ownThreshold, enemyAbsorption,
                                        ownTotal, c.ownHits);
      [[maybe_unused]] const uint64_t beforeEnemy = random.ReseedMark();
      for (int32_t a = 0; a < enemyAttacks; ++a)
        enemyTotal = fight_detail::Attack(fighters, random, Side::Enemy, enemyThreshold,
                                          ownAbsorption, enemyTotal, c.enemyHits);
      if constexpr (fight_detail::ReadsHaveNoEffect<Fighters>) {
        // Every hit, and nothing else, reseeds twice in the attacks: the
        // marks are summed here once an exchange, and turned into hits once
        // a fight.
        ownHitMarks += beforeEnemy - beforeOwn;
        enemyHitMarks += random.ReseedMark() - beforeEnemy;
      }

      const int32_t lifePoints = fighters.Number(Side::Enemy, Stat::lifePoints);
      if (KnocksOut(ownTotal, lifePoints)) {
        ownTotal = WithKnockoutMarker(ownTotal);
        break;
      }
    }
    if (ownTotal >= KnockoutMarker) break;
  }

  if constexpr (fight_detail::ReadsHaveNoEffect<Fighters>) {
    c.ownHits = static_cast<int64_t>(random.ReseedsOf(ownHitMarks) / 2);
    c.enemyHits = static_cast<int64_t>(random.ReseedsOf(enemyHitMarks) / 2);
  }
  source = random;
  counters.ownAttempts += c.ownAttempts;
  counters.enemyAttempts += c.enemyAttempts;
  counters.ownHits += c.ownHits;
  counters.enemyHits += c.enemyHits;
  return {ownTotal, enemyTotal};
}

// The fight with its extremes: SimulateFight's body.
template <class Fighters, class Seeds>
FightResult PlayFight(Fighters& fighters, SimulationCounters& counters, DamageExtremes& extremes,
                      BasicRandomSource<Seeds>& random) {
  const FightResult r = PlayFightTotals(fighters, counters, random);
  fight_detail::Widen(extremes.ownMin, extremes.ownMax, StripKnockoutMarker(r.ownTotal));
  fight_detail::Widen(extremes.enemyMin, extremes.enemyMax, r.enemyTotal);
  return r;
}

}  // namespace arbalon
