/*
 * Turns a file of opponents into a ranking by exact win chance, and writes that ranking and a stat
 * plan as text or JSON. Loading yields either the parsed opponents or an error text; ranking
 * computes the odds against each opponent and sorts them. The writers take finished results and
 * compute no odds, so text and JSON show the same figures. The JSON writers return fragments of a
 * larger object, each ending in a comma, so the caller has to put another member after them.
 */
#include "app/sim_opponents.h"

#include <algorithm>
#include <charconv>

#include "app/sim_cli.h"
#include "config/file_io.h"
#include "engine/codepage.h"
#include "engine/exact_odds.h"

namespace arbalon::sim {
namespace {

// Six decimals, "." whatever the locale, as the exact figures are printed.
std::string Percent(double chance) {
  double x = 100 * chance;
  // Negative zero also equals 0, so this drops its sign, which would otherwise print as
  // "-0.000000".
  if (x == 0) x = 0;
  // The largest double has 309 digits before the point; with a sign, the point and six decimals it
  // still fits.
  char buffer[400];
  const auto end =
      std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, 6).ptr;
  return std::string(buffer, end);
}

// A line break inside a name would split its NAME=VALUE line in the text output. Each break
// character becomes one space, so "\r\n" leaves two.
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

// Keeps the order of file.Opponents(), because RankOpponents pairs the two lists by index. Unknown
// life points become 0, whatever the stats held.
std::vector<FighterStats> OpponentNumbers(const OpponentsFile& file) {
  std::vector<FighterStats> out;
  for (const Opponent* o : file.Opponents()) {
    FighterStats s = o->stats;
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
                     if (a.available != b.available) return a.available;
                     // Two unavailable opponents compare equal, so the stable sort leaves them in
                     // file order at the end: 0.4, unavailable, 0.7 becomes 0.7, 0.4, unavailable.
                     return a.available && a.winChance > b.winChance;
                   });
  return ranked;
}

std::variant<int32_t, std::string> ParsePlanPoints(std::string_view text) {
  int32_t points = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), points);
  // The empty test comes first because front() needs a character. Comparing `end` rejects trailing
  // text such as "12x", and the sign test catches "-0", which parses as a valid 0.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || points < 0 ||
      points > kMaxPlanPoints || text.front() == '-' || text.front() == '+')
    return "--plan: expected a whole number of points from 0 to " +
           std::to_string(kMaxPlanPoints) + ", not '" + std::string(text) + "'";
  return points;
}

std::string OpponentsText(const std::vector<RankedOpponent>& ranked) {
  std::string out;
  for (std::size_t i = 0; i < ranked.size(); ++i) {
    const RankedOpponent& r = ranked[i];
    const std::string k = "opponent." + std::to_string(i + 1) + ".";
    out += k + "name=" + r.name + "\n";
    if (r.available) {
      out += k + "winChance=" + Percent(r.winChance) + "\n";
      out += k + "knockoutChance=" + Percent(r.knockoutChance) + "\n";
    } else {
      out += k + "reason=" + r.reason + "\n";
    }
  }
  return out;
}

std::string OpponentsJson(const std::vector<RankedOpponent>& ranked) {
  std::string out = "  \"opponents\": [";
  for (std::size_t i = 0; i < ranked.size(); ++i) {
    const RankedOpponent& r = ranked[i];
    out += i ? ",\n    " : "\n    ";
    out += "{\"name\": " + JsonString(r.name);
    if (r.available)
      out += ", \"winChance\": " + Percent(r.winChance) +
             ", \"knockoutChance\": " + Percent(r.knockoutChance);
    else
      out += ", \"reason\": " + JsonString(r.reason);
    out += "}";
  }
  // An empty list closes on the same line, as "[]".
  out += ranked.empty() ? "],\n" : "\n  ],\n";
  return out;
}

namespace {

// Needs a non-empty plan.best; both callers check that first. The values are all numeric texts,
// which lets PlanJson write them without quotes.
std::vector<std::pair<std::string, std::string>> PlanMembers(const StatPlan& plan) {
  const PlanSplit& best = plan.best.front();
  return {{"edOurSkill", std::to_string(best.skill)},
          {"edOurAgility", std::to_string(best.agility)},
          {"edOurCharisma", std::to_string(best.charisma)},
          {"winChance", Percent(best.meanWin)},
          {"winChanceBefore", Percent(plan.meanWinBefore)}};
}

}  // namespace

std::string PlanText(const StatPlan& plan) {
  if (!plan.available || plan.best.empty()) return "plan.reason=" + plan.reason + "\n";
  std::string out;
  for (const auto& [name, value] : PlanMembers(plan)) out += "plan." + name + "=" + value + "\n";
  return out;
}

std::string PlanJson(const StatPlan& plan) {
  if (!plan.available || plan.best.empty())
    return "  \"plan\": {\n    \"reason\": " + JsonString(plan.reason) + "\n  },\n";
  std::string out = "  \"plan\": {";
  const auto members = PlanMembers(plan);
  for (std::size_t i = 0; i < members.size(); ++i)
    out += (i ? ",\n    " : "\n    ") + JsonString(members[i].first) + ": " + members[i].second;
  return out + "\n  },\n";
}

}  // namespace arbalon::sim
