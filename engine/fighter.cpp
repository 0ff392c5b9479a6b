#include "engine/fighter.h"

namespace arbalon {

// Integer division truncates toward zero in C++, as the formulas want. None of
// these divisions can overflow: the divisors are positive constants.
int32_t MinAbsorption(int32_t armour) {
  return WrapSub(armour / 66, WrapAdd(WrapSub(armour, 66) / 660, 1));
}

int32_t MaxAbsorption(int32_t armour) {
  return WrapAdd(armour / 66, armour / 660);
}

}  // namespace arbalon
