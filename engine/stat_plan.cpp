#include "engine/stat_plan.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <unordered_map>

#include "engine/exact_odds.h"

namespace arbalon {
namespace {

// What the exact odds of one opponent depend on among the three stats: the
// two hit chances (whole percentages, 101 meaning a certain draw below) and
// the two charisma advantages as far as they change the double attack
// (0 and 1 give none, 101 and more a certain one). Splits with the same key
// fight the same fights, so one computation serves them all.
int HitKey(int32_t skill, int32_t agility) {
  const double chance = HitChance(skill, agility);
  if (!(chance > 0)) return 0;
  return static_cast<int>(std::min(std::ceil(chance), 101.0));
}

int AdvantageKey(int32_t own, int32_t opponent) {
  return std::clamp<int32_t>(CharismaAdvantage(own, opponent), 1, 101);
}

uint32_t KeyOf(const FighterStats& own, const FighterStats& enemy) {
  return static_cast<uint32_t>(HitKey(own.skill, enemy.agility)) |
         static_cast<uint32_t>(HitKey(enemy.skill, own.agility)) << 7 |
         static_cast<uint32_t>(AdvantageKey(own.charisma, enemy.charisma)) << 14 |
         static_cast<uint32_t>(AdvantageKey(enemy.charisma, own.charisma)) << 21;
}

FighterStats WithSplit(FighterStats own, int32_t a, int32_t b, int32_t c) {
  own.skill = WrapAdd(own.skill, a);
  own.agility = WrapAdd(own.agility, b);
  own.charisma = WrapAdd(own.charisma, c);
  return own;
}

struct Opponent {
  const FighterStats* stats;
  std::unordered_map<uint32_t, double> wins;
};

// The split that ranks first among `splits`: the highest mean, and among
// those within kPlanTie of it the most skill, then the most agility.
std::size_t First(const std::vector<PlanSplit>& splits) {
  double top = -1;
  for (const PlanSplit& s : splits) top = std::max(top, s.meanWin);
  std::size_t pick = splits.size();
  for (std::size_t i = 0; i < splits.size(); ++i) {
    const PlanSplit& s = splits[i];
    if (top - s.meanWin >= kPlanTie) continue;
    if (pick == splits.size() || s.skill > splits[pick].skill ||
        (s.skill == splits[pick].skill && s.agility > splits[pick].agility))
      pick = i;
  }
  return pick;
}

}  // namespace

std::optional<int32_t> ArmourForNextStep(int32_t armour) {
  const ArmourAbsorption now = AbsorptionOf(armour);
  // The range moves at least every 66 points, and -65 to 65 share one.
  for (int64_t k = 1; k <= 1000 && armour + k <= INT32_MAX; ++k) {
    const ArmourAbsorption next = AbsorptionOf(static_cast<int32_t>(armour + k));
    if (next.min != now.min || next.max != now.max) return static_cast<int32_t>(k);
  }
  return std::nullopt;
}

StatPlan PlanStatPoints(const FighterStats& own, const std::vector<FighterStats>& opponents,
                        int32_t points, std::stop_token stop,
                        const std::function<void(double)>& progress) {
  StatPlan plan;
  if (points < 0 || points > kMaxPlanPoints) {
    plan.reason = "The points must lie between 0 and " + std::to_string(kMaxPlanPoints) + ".";
    return plan;
  }
  // Opponents without an exact answer now are left out of the mean.
  std::vector<Opponent> counted;
  double before = 0;
  std::string lastReason;
  for (const FighterStats& enemy : opponents) {
    const ExactOdds now = ComputeExactOdds(own, enemy, stop);
    if (stop.stop_requested()) {
      plan.reason = "Stopped before the end.";
      return plan;
    }
    if (!now.available) {
      lastReason = now.reason;
      continue;
    }
    Opponent o{&enemy, {}};
    o.wins.emplace(KeyOf(own, enemy), now.Win());
    counted.push_back(std::move(o));
    before += now.Win();
  }
  if (counted.empty()) {
    plan.reason = opponents.empty() ? "There is no opponent to plan for." : lastReason;
    return plan;
  }
  const double n = static_cast<double>(counted.size());
  plan.meanWinBefore = before / n;

  const int64_t total = (int64_t{points} + 1) * (points + 2) / 2;
  int64_t done = 0;
  std::vector<PlanSplit> splits;
  splits.reserve(static_cast<std::size_t>(total));
  for (int32_t a = 0; a <= points; ++a) {
    for (int32_t b = 0; a + b <= points; ++b) {
      const int32_t c = points - a - b;
      const FighterStats raised = WithSplit(own, a, b, c);
      double sum = 0;
      for (Opponent& o : counted) {
        const uint32_t key = KeyOf(raised, *o.stats);
        auto it = o.wins.find(key);
        if (it == o.wins.end()) {
          const ExactOdds odds = ComputeExactOdds(raised, *o.stats, stop);
          if (stop.stop_requested()) {
            plan.reason = "Stopped before the end.";
            return plan;
          }
          if (!odds.available) {
            plan.reason = odds.reason;
            return plan;
          }
          it = o.wins.emplace(key, odds.Win()).first;
        }
        sum += it->second;
      }
      splits.push_back({a, b, c, sum / n});
      if (progress && ++done % 64 == 0) progress(static_cast<double>(done) / total);
    }
  }
  for (int k = 0; k < 3 && !splits.empty(); ++k) {
    const std::size_t i = First(splits);
    plan.best.push_back(splits[i]);
    splits.erase(splits.begin() + static_cast<std::ptrdiff_t>(i));
  }
  plan.available = true;
  if (progress) progress(1.0);
  return plan;
}

}  // namespace arbalon
