#pragma once

// How to spend new stat points: the split of N points over the own skill,
// agility and charisma (the stats a player buys that play in a fight) that
// gives the highest mean exact win chance over a list of opponents.

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "engine/fighter.h"

namespace arbalon {

inline constexpr int32_t kMaxPlanPoints = 1000;

// Win chances this close are taken as equal: hit chances are whole
// percentages, so many splits give the same fights.
inline constexpr double kPlanTie = 1e-9;

struct PlanSplit {
  int32_t skill = 0;  // points added
  int32_t agility = 0;
  int32_t charisma = 0;
  double meanWin = 0;  // the mean exact win chance with them, 0 to 1
};

struct StatPlan {
  // False when no opponent has an exact answer, an opponent loses it at some
  // split, the points are out of range, or a stop came; `reason` says why.
  bool available = false;
  std::string reason;
  double meanWinBefore = 0;
  // The best split first, then the next best, up to three. Among splits
  // whose means differ by less than kPlanTie, the one with the most skill,
  // then the most agility, comes first.
  std::vector<PlanSplit> best;
};

// How much armour to add before a hit is absorbed differently (the range of
// ArmourAbsorption moves), or nothing when no addition within 32 bits does.
std::optional<int32_t> ArmourForNextStep(int32_t armour);

// `progress`, when given, is called now and then with the share done (0 to 1)
// on the calling thread. A stop request is looked at between computations.
StatPlan PlanStatPoints(const FighterStats& own, const std::vector<FighterStats>& opponents,
                        int32_t points, std::stop_token stop = {},
                        const std::function<void(double)>& progress = {});

}  // namespace arbalon
