#pragma once

// The exact win chances of many own fighters against one enemy, as advice
// needs them: each worked out no further than its win chance.

#include <span>
#include <stop_token>
#include <string>
#include <vector>

#include "engine/exact_odds.h"
#include "engine/fighter.h"

namespace arbalon::exact_detail {

struct WinChance {
  bool available = false;
  double win = 0;      // winByKnockout + winOnPoints; 0 when not available
  std::string reason;  // why not, when not available
};

// One per own fighter, in order. `first` holds the odds of owns[0] against
// enemy, already worked out and available. Fighters that give the same fight
// share one computation.
std::vector<WinChance> WinChances(std::span<const FighterStats> owns, const FighterStats& enemy,
                                  const ExactOdds& first, std::stop_token stop = {});

}  // namespace arbalon::exact_detail
