#pragma once

// arbalon-sim's opponents file and stat planner: the opponents ranked by
// their exact odds against the own numbers, and the best split of new points.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "config/opponents_file.h"
#include "engine/stat_plan.h"

namespace arbalon::sim {

// One opponent of the file with its exact odds, or the reason it has none.
struct RankedOpponent {
  std::string name;  // UTF-8, line breaks as blanks
  bool available = false;
  double winChance = 0;  // 0 to 1
  double knockoutChance = 0;
  std::string reason;
};

// The file at `path` (UTF-8), or an error text for a file that cannot be
// opened or is no opponents file.
std::variant<OpponentsFile, std::string> LoadOpponentsForRun(const std::string& path);

// The numbers of each opponent the file could read, in the file's order; an
// unknown life points counts as none.
std::vector<FighterStats> OpponentNumbers(const OpponentsFile& file);

// Highest exact win chance first, equal chances in the file's order, those
// without an exact answer last.
std::vector<RankedOpponent> RankOpponents(const FighterStats& own, const OpponentsFile& file);

// A whole number of points from 0 to kMaxPlanPoints, or an error text.
std::variant<int32_t, std::string> ParsePlanPoints(std::string_view text);

}  // namespace arbalon::sim
