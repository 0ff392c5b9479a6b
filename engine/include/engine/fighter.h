#pragma once

#include <cmath>
#include <cstdint>

#include "engine/random_source.h"

namespace arbalon {

// One fighter's numbers. Only the enemy's lifePoints are used.
struct FighterStats {
  int32_t strength = 0;
  int32_t skill = 0;
  int32_t agility = 0;
  int32_t constitution = 0;
  int32_t charisma = 0;
  int32_t armour = 0;
  int32_t damageMin = 0;
  int32_t damageMax = 0;
  int32_t lifePoints = 0;

  friend bool operator==(const FighterStats&, const FighterStats&) = default;
};

// A hit is reduced by min + 1 .. max; min is -1 for armour that absorbs
// nothing.
struct ArmourAbsorption {
  int32_t min = 0;
  int32_t max = 0;
};

// The Parts' 32-bit arithmetic, wrapping by definition.
inline int32_t WrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t WrapSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t WrapMul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// Integer division truncates toward zero in C++, as the formulas want. None of
// these divisions can overflow: the divisors are positive constants.
inline int32_t MinAbsorption(int32_t armour) {
  return WrapSub(armour / 66, WrapAdd(WrapSub(armour, 66) / 660, 1));
}
inline int32_t MaxAbsorption(int32_t armour) {
  return WrapAdd(armour / 66, armour / 660);
}
inline ArmourAbsorption AbsorptionOf(int32_t armour) {
  return {MinAbsorption(armour), MaxAbsorption(armour)};
}

// skill * 100 / (skill + agility), truncated toward zero; both the product and
// the sum wrap in 32 bits. A zero sum has no quotient: the chance is then 0
// (no hit, shown as "0"), whatever the skill.
inline double HitChance(int32_t skill, int32_t agility) {
  const int32_t product = WrapMul(skill, 100);
  const int32_t sum = WrapAdd(skill, agility);
  if (sum == 0) return 0.0;
  return std::trunc(static_cast<double>(product) / static_cast<double>(sum));
}

// own - opponent when positive, else 0. The difference is a 32-bit one like
// every other of the model: it wraps, so absurd charismas far apart can give
// the advantage to the lower one.
inline int32_t CharismaAdvantage(int32_t own, int32_t opponent) {
  const int32_t d = WrapSub(own, opponent);
  return d > 0 ? d : 0;
}

// Random(101) < chance.
template <class Random>
bool RollHit(Random& random, double chance) {
  return random.Random(101) < chance;
}

// How many of the draws 0 .. 100 lie below HitChance(skill, agility): the
// draw hits exactly when it is below this whole number. Integer arithmetic
// gives the same: wherever the quotient lies between -1 and 102 the floating
// point quotient truncates to the same whole number, and beyond that both
// are clamped alike.
inline int32_t HitThreshold(int32_t skill, int32_t agility) {
  const int64_t product = WrapMul(skill, 100);
  const int64_t sum = WrapAdd(skill, agility);
  if (sum == 0) return 0;
  const int64_t quotient = product / sum;  // 64-bit: INT32_MIN / -1 does not overflow
  return quotient < 0 ? 0 : quotient > 101 ? 101 : static_cast<int32_t>(quotient);
}

// 2 when the advantage exceeds Random(100) + 1, else 1; always draws.
template <class Random>
int32_t RollAttackCount(Random& random, int32_t advantage) {
  const int32_t roll = random.Random(100) + 1;
  return advantage > roll ? 2 : 1;
}

// What a hit adds from its two draws: raw damage damageMin + 1 + rawDraw,
// less absorption.min + 1 + absorbDraw, never below 0.
inline int32_t DamageDealt(int32_t damageMin, int32_t rawDraw, ArmourAbsorption absorption,
                           int32_t absorbDraw) {
  const int32_t raw = WrapAdd(WrapAdd(damageMin, rawDraw), 1);
  const int32_t absorbed = WrapAdd(WrapAdd(absorption.min, absorbDraw), 1);
  const int32_t dealt = WrapSub(raw, absorbed);
  return dealt < 0 ? 0 : dealt;
}

// Reseeds before each of its two draws: raw damage damageMin + 1 .. damageMax,
// less the absorbed amount, never below 0, added to the total.
template <class Random>
int32_t RollDamage(Random& random, int32_t total, int32_t damageMin, int32_t damageMax,
                   ArmourAbsorption absorption) {
  random.Reseed();
  const int32_t rawDraw = random.Random(WrapSub(damageMax, damageMin));
  random.Reseed();
  const int32_t absorbDraw = random.Random(WrapSub(absorption.max, absorption.min));
  return WrapAdd(total, DamageDealt(damageMin, rawDraw, absorption, absorbDraw));
}

}  // namespace arbalon
