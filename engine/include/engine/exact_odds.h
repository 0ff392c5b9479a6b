#pragma once

// The odds of a fight computed without sampling: every draw of the model
// taken as exactly uniform over its range and independent of the others, the
// rules played as SimulateFight plays them.

#include <array>
#include <cstdint>
#include <stop_token>
#include <string>
#include <vector>

#include "engine/fight.h"
#include "engine/fighter.h"

namespace arbalon {

// The largest fight total (of either side, the knockout marker aside) that
// the exact computation holds as a distribution; beyond it the odds are not
// available. At the limit a computation takes about 130 MB and a tenth to a
// quarter of a second (bench/exact_bench.cpp); hits of 0 to 5000 take about
// a hundredth, realistic numbers well under a thousandth.
inline constexpr int64_t kExactMaxTotal = int64_t{1} << 20;

struct ExactOdds {
  // False when the model gives no exact answer here (a range too large to
  // hold, totals that could wrap 32 bits) or a stop was requested; `reason`
  // then says why, in plain English, and every number below is 0 or empty.
  bool available = false;
  std::string reason;

  // The outcomes of the fight, summing to 1. A fight is won when the own
  // total, knockout marker included, is greater than the enemy total; a
  // knockout is therefore usually, but not always, a win. `draw` (equal
  // totals) counts as lost in the batch.
  double winByKnockout = 0;
  double winOnPoints = 0;
  double draw = 0;
  double loss = 0;

  // Expected fight totals: the own one as the batch averages it, that is
  // StripKnockoutMarker of the own total.
  double ownMeanDamage = 0;
  double enemyMeanDamage = 0;
  double meanExchanges = 0;  // 1 to 15

  // ownDamage[i] is the chance that StripKnockoutMarker of the own total is i;
  // enemyDamage[i] the chance that the enemy total is i. Totals are never
  // negative, so the index is the total. Each vector ends at its last chance
  // above 0; chances below about 1e-16 of the whole are lost in rounding.
  std::vector<double> ownDamage;
  std::vector<double> enemyDamage;

  double Win() const { return winByKnockout + winOnPoints; }
};

// Never fails: numbers for which the model has no exact answer give a result
// that is not available. A stop request is looked at between exchanges.
ExactOdds ComputeExactOdds(const FighterStats& own, const FighterStats& enemy,
                           std::stop_token stop = {});

// The 95 % Wilson score interval of a proportion, within [0, 1]; no trials
// give [0, 1]. Successes outside 0 .. trials are taken as the nearest end.
struct WilsonInterval {
  double low = 0;
  double high = 1;
};
WilsonInterval Wilson95(int64_t successes, int64_t trials);

// Whether a number of a side takes part in a fight: strength and
// constitution never do, and of the life points only the enemy's.
bool StatPlaysInFight(Side side, Stat stat);

// The own numbers that advice is given for, in the order of the fields.
inline constexpr std::array<Stat, 6> kAdvisedStats = {
    Stat::skill, Stat::agility, Stat::charisma, Stat::armour, Stat::damageMin, Stat::damageMax};

// The exact win chance (winByKnockout + winOnPoints) now and with one own
// number raised by 1 and by 10, 32-bit wrapping included. A raise can leave
// the model's reach where the other does not (a damage minimum raised past the
// maximum), so each says whether it was computed; a value not computed is 0.
struct StatAdvice {
  Stat stat = Stat::skill;
  double now = 0;
  double plus1 = 0;
  double plus10 = 0;
  bool plus1Available = false;
  bool plus10Available = false;
  bool available = false;  // now, plus1 and plus10 all computed
  std::string reason;      // why not, when something is not available

  double ChangeBy1() const { return plus1 - now; }
  double ChangeBy10() const { return plus10 - now; }
};

// One entry per kAdvisedStats, in that order: the odds, then the win chance
// of each raise that changes what the fight uses (at most twelve).
std::vector<StatAdvice> AdviseStats(const FighterStats& own, const FighterStats& enemy,
                                    std::stop_token stop = {});
// The same, with `now` the exact odds of own against enemy already worked
// out.
std::vector<StatAdvice> AdviseStats(const FighterStats& own, const FighterStats& enemy,
                                    const ExactOdds& now, std::stop_token stop = {});

}  // namespace arbalon
