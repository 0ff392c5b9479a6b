#pragma once

// The fight written plainly from the rules, as a first engine would be: one
// function per roll, a hit decided by a branch, and every reseed taking the
// low 32 bits of the monotonic clock, read afresh. The baseline that
// arbalon-sim is measured against; the program never runs it.

#include <cstdint>

#include "engine/fighter.h"

namespace arbalon::straightforward {

struct Summary {
  int64_t fightsWon = 0;
  int64_t ownSum = 0;
  int64_t enemySum = 0;
  int64_t ownAttempts = 0;
  int64_t ownHits = 0;
  int64_t enemyAttempts = 0;
  int64_t enemyHits = 0;
};

// `fights` fights of the two fighters.
Summary RunFights(const FighterStats& own, const FighterStats& enemy, int64_t fights);

}  // namespace arbalon::straightforward
