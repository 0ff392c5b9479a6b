#pragma once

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

int32_t MinAbsorption(int32_t armour);
int32_t MaxAbsorption(int32_t armour);
inline ArmourAbsorption AbsorptionOf(int32_t armour) {
  return {MinAbsorption(armour), MaxAbsorption(armour)};
}

// skill * 100 / (skill + agility), truncated toward zero; both the product and
// the sum wrap in 32 bits. A zero sum has no quotient: the chance is then 0
// (no hit, shown as "0"), whatever the skill.
double HitChance(int32_t skill, int32_t agility);

// own - opponent when positive, else 0.
int32_t CharismaAdvantage(int32_t own, int32_t opponent);

// Random(101) < chance.
bool RollHit(RandomSource& random, double chance);

// 2 when the advantage exceeds Random(100) + 1, else 1; always draws.
int32_t RollAttackCount(RandomSource& random, int32_t advantage);

// Reseeds before each of its two draws: raw damage damageMin + 1 .. damageMax,
// less the absorbed amount, never below 0, added to the total.
int32_t RollDamage(RandomSource& random, int32_t total, int32_t damageMin, int32_t damageMax,
                   ArmourAbsorption absorption);

}  // namespace arbalon
