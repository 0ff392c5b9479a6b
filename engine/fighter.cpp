#include "engine/fighter.h"

#include <cmath>

namespace arbalon {

// Integer division truncates toward zero in C++, as the formulas want. None of
// these divisions can overflow: the divisors are positive constants.
int32_t MinAbsorption(int32_t armour) {
  return WrapSub(armour / 66, WrapAdd(WrapSub(armour, 66) / 660, 1));
}

int32_t MaxAbsorption(int32_t armour) {
  return WrapAdd(armour / 66, armour / 660);
}

double HitChance(int32_t skill, int32_t agility) {
  const int32_t product = WrapMul(skill, 100);
  const int32_t sum = WrapAdd(skill, agility);
  if (sum == 0) return 0.0;
  return std::trunc(static_cast<double>(product) / static_cast<double>(sum));
}

int32_t CharismaAdvantage(int32_t own, int32_t opponent) {
  // Compared in 64 bits: the difference of two 32-bit numbers fits there.
  const int64_t d = static_cast<int64_t>(own) - opponent;
  if (d <= 0) return 0;
  return d > INT32_MAX ? INT32_MAX : static_cast<int32_t>(d);
}

bool RollHit(RandomSource& random, double chance) {
  return random.Random(101) < chance;
}

int32_t RollAttackCount(RandomSource& random, int32_t advantage) {
  const int32_t roll = random.Random(100) + 1;
  return advantage > roll ? 2 : 1;
}

int32_t RollDamage(RandomSource& random, int32_t total, int32_t damageMin, int32_t damageMax,
                   ArmourAbsorption absorption) {
  random.Reseed();
  const int32_t raw = WrapAdd(WrapAdd(damageMin, random.Random(WrapSub(damageMax, damageMin))), 1);
  random.Reseed();
  const int32_t absorbed =
      WrapAdd(WrapAdd(absorption.min, random.Random(WrapSub(absorption.max, absorption.min))), 1);
  int32_t dealt = WrapSub(raw, absorbed);
  if (dealt < 0) dealt = 0;
  return WrapAdd(total, dealt);
}

}  // namespace arbalon
