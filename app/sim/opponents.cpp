/*
 * Loads an opponents file, ranks its opponents by exact odds against one set of own numbers, and
 * checks the point count given to --plan. Ranking walks two lists made from the same file, the
 * numbers and the opponents, which must stay in the same order because they are matched by index.
 */
#include "app/sim_opponents.h"

#include <algorithm>
#include <charconv>

#include "config/file_io.h"
#include "engine/codepage.h"
#include "engine/exact_odds.h"

namespace arbalon::sim {
namespace {

std::string OneLineName(const std::string& cp1251) {
  std::string name = Cp1251ToUtf8(cp1251);
  std::replace_if(name.begin(), name.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return name;
}

}  // namespace

std::variant<OpponentsFile, std::string> LoadOpponentsForRun(const std::string& path) {
  std::string error;
  const std::optional<std::string> bytes = ReadFileBytes(path, &error);
  if (!bytes) return error;
  OpponentsParse parsed = ParseOpponentsFile(*bytes);
  if (!parsed.file) return path + ": " + parsed.why;
  return std::move(*parsed.file);
}

std::vector<FighterStats> OpponentNumbers(const OpponentsFile& file) {
  std::vector<FighterStats> out;
  for (const Opponent* o : file.Opponents()) {
    FighterStats s = o->stats;
    // Only the copy is changed; the opponent in the file keeps its numbers.
    if (!o->lifePointsKnown) s.lifePoints = 0;
    out.push_back(s);
  }
  return out;
}

std::vector<RankedOpponent> RankOpponents(const FighterStats& own, const OpponentsFile& file) {
  std::vector<RankedOpponent> ranked;
  const std::vector<FighterStats> numbers = OpponentNumbers(file);
  const std::vector<const Opponent*> opponents = file.Opponents();
  for (std::size_t i = 0; i < opponents.size(); ++i) {
    const ExactOdds odds = ComputeExactOdds(own, numbers[i]);
    RankedOpponent r;
    r.name = OneLineName(opponents[i]->name);
    r.available = odds.available;
    r.winChance = odds.Win();
    r.knockoutChance = odds.winByKnockout;
    r.reason = odds.reason;
    ranked.push_back(std::move(r));
  }
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const RankedOpponent& a, const RankedOpponent& b) {
                     // Two opponents without an answer compare as equal, as do equal chances, and
                     // the stable sort then keeps the file's order. Chances of 0.4, none and 0.7
                     // come out as 0.7, 0.4, none.
                     if (a.available != b.available) return a.available;
                     return a.available && a.winChance > b.winChance;
                   });
  return ranked;
}

std::variant<int32_t, std::string> ParsePlanPoints(std::string_view text) {
  int32_t points = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), points);
  // A signed from_chars reads "-0" as 0, so the sign is refused by looking at the first character.
  // "12x" fails because reading stops before the end, and a number past 32 bits sets the error.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || points < 0 ||
      points > kMaxPlanPoints || text.front() == '-' || text.front() == '+')
    return "--plan: expected a whole number of points from 0 to " +
           std::to_string(kMaxPlanPoints) + ", not '" + std::string(text) + "'";
  return points;
}

}  // namespace arbalon::sim
