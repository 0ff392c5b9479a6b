/*
 * Computes a 95% confidence interval for a proportion of wins, and the win chance after raising
 * each advised stat by 1 and by 10. The shorter AdviseStats works out the present odds and passes
 * them to the longer one, which gathers the raised fighters in one list, has them evaluated in a
 * single call and reads the results back by position.
 */
#include "engine/exact_odds.h"

// The statistics around the exact odds: the interval that a batch's win
// chance is compared with, and the advice on which own number to raise.

#include <algorithm>
#include <cmath>
#include <utility>

#include "exact_wins.h"

namespace arbalon {
WilsonInterval Wilson95(int64_t successes, int64_t trials) {
  // Without trials nothing is known, so the whole range is returned; this also keeps n from being
  // a zero divisor below.
  if (trials <= 0) return {0, 1};
  const int64_t k = std::clamp<int64_t>(successes, 0, trials);
  constexpr double z = 1.959963984540054;
  const double n = static_cast<double>(trials);
  const double p = static_cast<double>(k) / n;
  const double z2n = z * z / n;
  const double centre = (p + z2n / 2) / (1 + z2n);
  const double half = z / (1 + z2n) * std::sqrt(p * (1 - p) / n + z2n / (4 * n));
  // At k = 0 centre and half are equal but for rounding, so the exact bound is set directly: 0 of
  // 10 gives 0 to about 0.278.
  return {k == 0 ? 0.0 : std::max(0.0, centre - half),
          k == trials ? 1.0 : std::min(1.0, centre + half)};
}

bool StatPlaysInFight(Side side, Stat stat) {
  switch (stat) {
    case Stat::strength:
    case Stat::constitution:
      return false;
    case Stat::lifePoints:
      return side == Side::Enemy;
    default:
      return true;
  }
}

std::vector<StatAdvice> AdviseStats(const FighterStats& own, const FighterStats& enemy,
                                    std::stop_token stop) {
  return AdviseStats(own, enemy, ComputeExactOdds(own, enemy, stop), stop);
}

std::vector<StatAdvice> AdviseStats(const FighterStats& own, const FighterStats& enemy,
                                    const ExactOdds& now, std::stop_token stop) {
  // Only the win chance of a raise is shown, and many raises change nothing
  // the fight uses.
  std::vector<exact_detail::WinChance> chances;
  if (now.available) {
    // The unraised fighter must come first, because WinChances takes `now` as the odds of owns[0].
    std::vector<FighterStats> owns = {own};
    for (Stat stat : kAdvisedStats)
      for (int32_t by : {1, 10}) {
        FighterStats raised = own;
        int32_t& field = FighterNumber(raised, stat);
        field = WrapAdd(field, by);
        owns.push_back(raised);
      }
    chances = exact_detail::WinChances(owns, enemy, now, stop);
  }
  std::vector<StatAdvice> advice;
  for (std::size_t i = 0; i < kAdvisedStats.size(); ++i) {
    StatAdvice a;
    a.stat = kAdvisedStats[i];
    a.reason = now.reason;
    if (now.available) {
      a.now = now.Win();
      // Entry 0 is the unraised fighter and each stat adds two, so stat i = 2 finds its raises at
      // 5 and 6.
      const exact_detail::WinChance& one = chances[1 + 2 * i];
      const exact_detail::WinChance& ten = chances[2 + 2 * i];
      a.plus1 = one.win;
      a.plus10 = ten.win;
      a.plus1Available = one.available;
      a.plus10Available = ten.available;
      a.available = one.available && ten.available;
      a.reason = !one.available ? one.reason : ten.reason;
    }
    advice.push_back(std::move(a));
  }
  return advice;
}

}  // namespace arbalon
