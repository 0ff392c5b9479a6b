// The exact odds against a literal enumeration of the fight, against batches
// of the engine, and on numbers the model has no exact answer for.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/exact_odds.h"
#include "engine/exact_odds_detail.h"
#include "engine/fight.h"
#include "engine/run_batch.h"
#include "engine_test_support.h"
#include "program/headless_window.h"

namespace arbalon {
namespace {

using testing::Fighter;

// ---- the reference: every draw of SimulateFight enumerated ----

// The values Random(range) takes, each as likely; Random(0) is 0.
std::vector<int32_t> RandomOutcomes(int32_t range) {
  // The cast to unsigned turns a negative range into a huge one, -1 into 4294967295, so the limit
  // below rejects a minimum above the maximum as well as ranges too long to enumerate.
  const uint32_t r = static_cast<uint32_t>(range);
  if (r > 100000) throw std::invalid_argument("range too large for the reference");
  std::vector<int32_t> v;
  // Range 0 still yields the single value 0, so the list is never empty and AttackAdds can divide
  // by its size.
  for (uint32_t i = 0; i < std::max<uint32_t>(r, 1); ++i) v.push_back(static_cast<int32_t>(i));
  return v;
}

// Counts which of the 101 equally likely rolls fall below the chance: 50 gives 50/101 and 100
// gives 100/101, so only a chance above 100 is certain. Zero or less never hits.
double ChanceOfHit(double chance) {
  int hits = 0;
  for (int x = 0; x <= 100; ++x) hits += x < chance;  // RollHit's Random(101) < chance
  return hits / 101.0;
}

// The comparison is strict, so an advantage of 10 beats the rolls 1 to 9 and gives 9/100, an
// advantage of 1 gives nothing, and certainty starts at 101.
double ChanceOfTwoAttacks(int32_t advantage) {
  int twos = 0;
  for (int roll = 1; roll <= 100; ++roll) twos += advantage > roll;  // RollAttackCount
  return twos / 100.0;
}

// What one attack adds, with the arithmetic of RollDamage.
std::map<int32_t, double> AttackAdds(const FighterStats& attacker, const FighterStats& defender) {
  const double hit = ChanceOfHit(HitChance(attacker.skill, defender.agility));
  const ArmourAbsorption a = AbsorptionOf(defender.armour);
  // With the 1 added below, the minimum itself is not rolled: 2 to 6 draws 0 to 3 and gives raw
  // damage 3 to 6. Equal limits draw only 0, so 5 to 5 always gives 6.
  const auto raws = RandomOutcomes(WrapSub(attacker.damageMax, attacker.damageMin));
  const auto absorbs = RandomOutcomes(WrapSub(a.max, a.min));
  // A miss and a hit that is absorbed in full both add 0, so the entry for 0 starts with the
  // chance of a miss and may grow in the loop.
  std::map<int32_t, double> adds{{0, 1 - hit}};
  // The raw damage and the absorption are drawn independently, so each pair of draws gets an equal
  // share of the hit chance. Four raw values and two absorptions give eight shares.
  const double each = hit / (static_cast<double>(raws.size()) * absorbs.size());
  for (int32_t r : raws)
    for (int32_t b : absorbs) {
      // Each addition wraps on its own, as in 32-bit arithmetic: a minimum of INT32_MAX plus 1
      // becomes INT32_MIN, which the clip below turns into no damage.
      const int32_t raw = WrapAdd(WrapAdd(attacker.damageMin, r), 1);
      const int32_t absorbed = WrapAdd(WrapAdd(a.min, b), 1);
      int32_t dealt = WrapSub(raw, absorbed);
      if (dealt < 0) dealt = 0;
      // Several pairs can deal the same damage, such as 3 less 1 and 4 less 2, so the shares are
      // summed. With a hit chance of 0 the keys still appear, each with chance 0.
      adds[dealt] += each;
    }
  return adds;
}

using Totals = std::map<std::pair<int32_t, int32_t>, double>;  // (own, enemy) -> chance

// The four outcomes split a total chance of 1, and own and enemy each hold the whole distribution
// of one side's final damage.
struct Reference {
  double winByKnockout = 0, winOnPoints = 0, draw = 0, loss = 0, meanExchanges = 0;
  std::map<int32_t, double> own, enemy;  // own without the marker
};

// The fight as SimulateFight plays it, over every outcome of its draws.
Reference ReferenceOdds(const FighterStats& own, const FighterStats& enemy) {
  // Neither side's numbers change during a fight, so the distribution of one attack and the chance
  // of a second are worked out once and reused in every exchange.
  const auto ownAdds = AttackAdds(own, enemy);
  const auto enemyAdds = AttackAdds(enemy, own);
  const double ownTwo = ChanceOfTwoAttacks(CharismaAdvantage(own.charisma, enemy.charisma));
  const double enemyTwo = ChanceOfTwoAttacks(CharismaAdvantage(enemy.charisma, own.charisma));

  // Convolves one side's total with the damage of one attack and carries the other side's total
  // along. The joint distribution has to be kept, because the winner depends on both totals of the
  // same fight.
  auto attack = [](const Totals& in, const std::map<int32_t, double>& adds, bool ownSide) {
    Totals out;
    for (const auto& [t, p] : in)
      for (const auto& [d, q] : adds) {
        auto next = t;
        (ownSide ? next.first : next.second) = WrapAdd(ownSide ? t.first : t.second, d);
        // Different paths can lead to the same pair of totals, and their chances merge here. This
        // keeps the map small enough to enumerate a whole fight.
        out[next] += p * q;
      }
    return out;
  };
  // A side attacks at least once in an exchange. The share 1 - two stops after that attack, and
  // the share two goes through a second one that starts from the totals of the first.
  auto attacks = [&](const Totals& in, const std::map<int32_t, double>& adds, double two,
                     bool ownSide) {
    const Totals one = attack(in, adds, ownSide);
    Totals out;
    for (const auto& [t, p] : one) out[t] += (1 - two) * p;
    // Without a chance of a second attack this step is skipped, which saves a convolution and
    // keeps totals that cannot occur out of the map.
    if (two > 0)
      for (const auto& [t, p] : attack(one, adds, ownSide)) out[t] += two * p;
    return out;
  };

  Reference ref;
  // Books a finished fight of chance p. The totals are compared with the marker still on, so a
  // marked knockout normally wins, while a knockout without a marker can still be a draw or a
  // loss. The marker comes off only for the damage distribution.
  auto end = [&](int32_t ownTotal, int32_t enemyTotal, double p, bool knockout) {
    if (ownTotal > enemyTotal) {
      (knockout ? ref.winByKnockout : ref.winOnPoints) += p;
    } else if (ownTotal == enemyTotal) {
      ref.draw += p;
    } else {
      ref.loss += p;
    }
    ref.own[StripKnockoutMarker(ownTotal)] += p;
    ref.enemy[enemyTotal] += p;
  };

  // The chances of all fights still undecided, by totals. It starts with everything at 0 against 0
  // and loses whatever a knockout or a round's end has finished.
  Totals running{{{0, 0}, 1.0}};
  for (int round = 1; round <= 3; ++round) {
    Totals next;
    // A round has 2 to 5 exchanges, each length with chance 1/4. Every length is played from the
    // same starting totals and the survivors meet again in next.
    for (int exchanges = 2; exchanges <= 5; ++exchanges) {
      Totals t;
      for (const auto& [k, p] : running) t[k] = p / 4;
      for (int e = 0; e < exchanges; ++e) {
        // Adds the chance that this exchange is played at all. Summed over all exchanges, that is
        // the mean number played, and fights already ended add nothing more.
        for (const auto& [k, p] : t) ref.meanExchanges += p;
        // The own side strikes first, but the knockout is checked only after the enemy has struck
        // too, so the exchange that knocks the enemy out still counts the enemy's damage.
        t = attacks(attacks(t, ownAdds, ownTwo, true), enemyAdds, enemyTwo, false);
        Totals on;
        for (const auto& [k, p] : t) {
          int32_t ownTotal = k.first;
          // The enemy goes down once the own total is above its life points less 10: with 25 life
          // points at 16, with 40 at 31. With 24 or fewer no knockout is possible.
          if (enemy.lifePoints > 24 && enemy.lifePoints < WrapAdd(ownTotal, 10)) {
            // The marker goes only onto totals up to its own value. A knockout at exactly 60000 is
            // marked, one at 60001 is not and has to beat the enemy's total by damage alone.
            if (ownTotal <= KnockoutMarker) ownTotal = WrapAdd(ownTotal, KnockoutMarker);
            end(ownTotal, k.second, p, true);
          } else {
            on[k] += p;
          }
        }
        // Only the fights without a knockout play the next exchange of the round.
        t.swap(on);
      }
      // Damage alone that reaches the marker's value ends the fight too, but only here at the end
      // of the round, and it counts as decided on points. Until then the remaining exchanges are
      // played.
      for (const auto& [k, p] : t) {
        if (k.first >= KnockoutMarker)
          end(k.first, k.second, p, false);
        else
          next[k] += p;
      }
    }
    running.swap(next);
  }
  // What is left after three rounds is decided by comparing the totals.
  for (const auto& [k, p] : running) end(k.first, k.second, p, false);
  return ref;
}

// ---- checks on any result ----

int32_t& FieldOf(FighterStats& f, Stat stat) {
  // The order must match the enumerators of Stat, because the value of stat is the index. The
  // returned reference points into f, so callers can assign through it.
  int32_t* const fields[kStatCount] = {&f.strength,     &f.skill,     &f.agility,
                                       &f.constitution, &f.charisma,  &f.armour,
                                       &f.damageMin,    &f.damageMax, &f.lifePoints};
  return *fields[static_cast<std::size_t>(stat)];
}

double Sum(const std::vector<double>& v) {
  double s = 0;
  for (double x : v) s += x;
  return s;
}

// Checks what must hold for any result, whatever the numbers. One without an answer must carry a
// reason and no figures; one with an answer must carry no reason and chances that add up to 1.
void ExpectWellFormed(const ExactOdds& o, const std::string& what) {
  SCOPED_TRACE(what);
  if (!o.available) {
    EXPECT_FALSE(o.reason.empty());
    // Printable ASCII only. The loop variable is unsigned because a plain char may be signed, and
    // bytes from 0x80 up would then compare as negative.
    for (unsigned char c : o.reason) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << o.reason;
    EXPECT_EQ(o.Win(), 0);
    EXPECT_TRUE(o.ownDamage.empty());
    EXPECT_TRUE(o.enemyDamage.empty());
    return;
  }
  EXPECT_TRUE(o.reason.empty()) << o.reason;
  for (double p : {o.winByKnockout, o.winOnPoints, o.draw, o.loss}) {
    EXPECT_TRUE(std::isfinite(p));
    EXPECT_GE(p, 0);
    // The slack allows for rounding in a sum of many small chances that should come to exactly 1.
    EXPECT_LE(p, 1 + 1e-12);
  }
  EXPECT_NEAR(o.winByKnockout + o.winOnPoints + o.draw + o.loss, 1, 1e-9);
  EXPECT_NEAR(Sum(o.ownDamage), 1, 1e-9);
  EXPECT_NEAR(Sum(o.enemyDamage), 1, 1e-9);
  for (const auto* v : {&o.ownDamage, &o.enemyDamage}) {
    // Asserted and not merely expected, because back() on an empty vector is undefined.
    ASSERT_FALSE(v->empty());
    // The distributions are cut after the greatest total with a chance, so the size is that total
    // plus one. The size checks in the other tests build on this.
    EXPECT_NE(v->back(), 0);
    for (double p : *v) ASSERT_TRUE(std::isfinite(p) && p >= 0);
  }
  EXPECT_TRUE(std::isfinite(o.ownMeanDamage) && o.ownMeanDamage >= 0);
  EXPECT_TRUE(std::isfinite(o.enemyMeanDamage) && o.enemyMeanDamage >= 0);
  // At least one exchange is always played, since a knockout can come in the first, and three
  // rounds of five make at most 15.
  EXPECT_GE(o.meanExchanges, 1 - 1e-9);
  EXPECT_LE(o.meanExchanges, 15 + 1e-9);
}

// ---- against the reference ----

struct Case {
  const char* name;
  FighterStats own;
  FighterStats enemy;
};

// GoogleTest finds this by the argument's namespace and then prints a failing case by its name
// instead of as raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class AgainstReference : public ::testing::TestWithParam<Case> {};

// Compares a vector indexed by total with a sparse map, in both directions, so that neither side
// can hold a chance the other lacks.
void ExpectSameDistribution(const std::vector<double>& got, const std::map<int32_t, double>& want) {
  double largest = 0;
  for (const auto& [total, p] : want) {
    // A negative total would turn into a huge index in the cast below.
    ASSERT_GE(total, 0);
    // Totals past the end of the vector count as chance 0, which fits reference entries that exist
    // with no chance.
    const double g = static_cast<std::size_t>(total) < got.size() ? got[total] : 0.0;
    EXPECT_NEAR(g, p, 1e-9) << "total " << total;
    // Entries with practically no chance, such as the damage of a side that never hits, must not
    // raise the size asked for at the end.
    if (p > 1e-15) largest = std::max<double>(largest, total);
  }
  for (std::size_t i = 0; i < got.size(); ++i)
    if (!want.count(static_cast<int32_t>(i))) {
      // Totals the reference never reaches may hold rounding noise but no real chance.
      EXPECT_NEAR(got[i], 0, 1e-9) << "total " << i;
    }
  EXPECT_GE(static_cast<double>(got.size()), largest + 1);
}

TEST_P(AgainstReference, EveryFigureAgreesToNinePlaces) {
  const Case& c = GetParam();
  // Enumerated once per matchup and shared by all three ways of convolving.
  const Reference ref = ReferenceOdds(c.own, c.enemy);
  for (auto method : {exact_detail::Convolution::Automatic, exact_detail::Convolution::PrefixSums,
                      exact_detail::Convolution::Fft}) {
    SCOPED_TRACE(static_cast<int>(method));
    // The FFT takes seconds on the largest totals; the worst cases compare it below.
    if (method == exact_detail::Convolution::Fft && ref.enemy.rbegin()->first > 65536) continue;
    const ExactOdds o = exact_detail::ComputeExactOdds(c.own, c.enemy, method);
    // Stops here without an answer, since the comparisons below would only repeat the failure for
    // every figure.
    ASSERT_TRUE(o.available) << o.reason;
    ExpectWellFormed(o, c.name);
    EXPECT_NEAR(o.winByKnockout, ref.winByKnockout, 1e-9);
    EXPECT_NEAR(o.winOnPoints, ref.winOnPoints, 1e-9);
    EXPECT_NEAR(o.draw, ref.draw, 1e-9);
    EXPECT_NEAR(o.loss, ref.loss, 1e-9);
    EXPECT_NEAR(o.meanExchanges, ref.meanExchanges, 1e-9);
    double ownMean = 0, enemyMean = 0;
    for (const auto& [t, p] : ref.own) ownMean += t * p;
    for (const auto& [t, p] : ref.enemy) enemyMean += t * p;
    // The tolerance is absolute up to a mean of 1 and relative above it: a mean of 50000 may be
    // off by 0.00005.
    EXPECT_NEAR(o.ownMeanDamage, ownMean, 1e-9 * std::max(1.0, ownMean));
    EXPECT_NEAR(o.enemyMeanDamage, enemyMean, 1e-9 * std::max(1.0, enemyMean));
    ExpectSameDistribution(o.ownDamage, ref.own);
    ExpectSameDistribution(o.enemyDamage, ref.enemy);
  }
}

// Fighter(skill, agility, charisma, armour, damageMin, damageMax, lifePoints)
INSTANTIATE_TEST_SUITE_P(
    Matchups, AgainstReference,
    ::testing::Values(
        Case{"on_points", Fighter(50, 40, 30, 0, 2, 6), Fighter(45, 45, 20, 66, 1, 5)},
        Case{"knockouts", Fighter(50, 40, 30, 0, 2, 6), Fighter(45, 45, 20, 66, 1, 5, 40)},
        Case{"knockout_at_first_chance", Fighter(60, 40, 30, 0, 2, 6),
             Fighter(45, 45, 20, 66, 1, 5, 25)},
        Case{"own_double_attacks", Fighter(50, 40, 80, 0, 1, 4), Fighter(45, 45, 20, 0, 1, 5, 60)},
        Case{"enemy_double_attacks", Fighter(50, 40, 10, 0, 1, 4),
             Fighter(45, 45, 90, 0, 1, 5, 60)},
        Case{"double_attacks_certain", Fighter(50, 40, 200, 0, 0, 2), Fighter(45, 45, 20, 0, 1, 3)},
        // Absorbs 10 to 12: the damage of a hit is a clipped trapezoid.
        Case{"varying_absorption", Fighter(50, 40, 30, 726, 8, 14),
             Fighter(45, 45, 20, 726, 9, 13, 45)},
        Case{"armour_absorbs_everything", Fighter(50, 40, 30, 0, 1, 3),
             Fighter(45, 45, 20, 700, 0, 3, 30)},
        Case{"equal_totals_likely", Fighter(10, 10, 0, 0, 0, 0), Fighter(10, 10, 0, 0, 0, 0)},
        Case{"nobody_hits", Fighter(0, 5, 0, 0, 5, 10), Fighter(0, 5, 0, 0, 5, 10, 50)},
        // Three hits reach 60000 by damage alone: the fight stops at the round's end.
        Case{"sixty_thousand_by_damage", Fighter(30, 30, 0, 0, 19999, 20001),
             Fighter(30, 30, 0, 0, 0, 2)},
        // Knockouts past 60000 carry no marker, and the enemy can deal more.
        Case{"knockout_past_sixty_thousand", Fighter(40, 60, 0, 0, 34999, 35001),
             Fighter(60, 40, 60, 0, 19999, 20001, 100009)},
        Case{"knockout_at_sixty_thousand", Fighter(50, 50, 0, 0, 29999, 29999),
             Fighter(50, 50, 0, 0, 29999, 30001, 60009)},
        // 30000 a hit: two reach 60000, the third the threshold exactly, and
        // the enemy can match the total.
        Case{"knockout_at_the_threshold_past_sixty_thousand", Fighter(50, 50, 0, 0, 29999, 29999),
             Fighter(50, 50, 30, 0, 29999, 30000, 90009)},
        Case{"negative_numbers", Fighter(50, 30, -50, -100, -5, -2),
             Fighter(-10, -10, -80, -659, -3, 2, -5)},
        Case{"chance_above_100_and_negative_absorption", Fighter(50, -5, 0, -100, 0, 1),
             Fighter(30, -5, 0, -659, -3, 2)},
        Case{"zero_sum_of_skill_and_agility", Fighter(10, 0, 0, 0, 0, 3),
             Fighter(20, -10, 0, 0, 0, 3, 30)},
        Case{"equal_damage_ends", Fighter(50, 50, 0, 0, 5, 5), Fighter(50, 50, 0, 0, 3, 3, 40)},
        Case{"raw_damage_wraps_to_nothing", Fighter(50, 50, 0, 0, INT32_MAX, INT32_MAX),
             Fighter(50, 50, 0, 0, INT32_MIN, INT32_MIN + 3)}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(ReferenceOdds, AgreesWithHandWorkedCases) {
  // Every own attack lands 100 times in 101 and the enemy never hits: a win
  // unless all of the 6 to 15 attacks miss.
  const Reference r = ReferenceOdds(Fighter(100, 0, 0, 0, 0, 0), Fighter(0, 0, 0, 0, 0, 0));
  // The own side always has one attack an exchange here, so a fight of n exchanges stays without
  // damage with chance (1/101) to the power n, averaged over the 64 equally likely combinations of
  // round lengths.
  double allMiss = 0;
  for (int a = 2; a <= 5; ++a)
    for (int b = 2; b <= 5; ++b)
      for (int c = 2; c <= 5; ++c) allMiss += std::pow(1.0 / 101, a + b + c) / 64;
  EXPECT_NEAR(r.winOnPoints, 1 - allMiss, 1e-15);
  // A round averages (2 + 3 + 4 + 5) / 4 = 3.5 exchanges, and nothing cuts the three rounds short.
  EXPECT_NEAR(r.meanExchanges, 10.5, 1e-12);
  // Against 25 life points 16 damage knocks out, one more than 15 exchanges
  // of one attack dealing 1 can reach.
  const Reference k = ReferenceOdds(Fighter(100, 0, 0, 0, 0, 0), Fighter(0, 0, 0, 0, 0, 0, 25));
  // Exactly 0, because no path ever adds to it.
  EXPECT_EQ(k.winByKnockout, 0);
  EXPECT_EQ(k.own.rbegin()->first, 15);
  // The life points never come into play, so the result on points must be that of the fight
  // without them.
  EXPECT_NEAR(k.winOnPoints, r.winOnPoints, 1e-15);
}

// The chance that the three rounds have n exchanges in all.
double FightLength(int n) {
  // Counts the matching combinations out of 64: 6 exchanges come about in one way, 7 in three. Any
  // n outside 6 to 15 gives 0.
  double p = 0;
  for (int a = 2; a <= 5; ++a)
    for (int b = 2; b <= 5; ++b)
      for (int c = 2; c <= 5; ++c) p += a + b + c == n ? 1.0 / 64 : 0.0;
  return p;
}

TEST(ExactOdds, HandWorkedCases) {
  const ExactOdds none = ComputeExactOdds({}, {});
  ASSERT_TRUE(none.available);
  EXPECT_EQ(none.draw, 1);  // empty fields: nobody hits, 0 against 0
  EXPECT_EQ(none.ownDamage, std::vector<double>{1.0});
  EXPECT_EQ(none.enemyDamage, std::vector<double>{1.0});
  EXPECT_DOUBLE_EQ(none.meanExchanges, 10.5);

  // One attack an exchange, hitting 100 times in 101 for 9 to 11 (raw 10 to
  // 12, armour 66 absorbs 1); the enemy never hits and 16 knocks it out: two
  // hits win by knockout, one on points, none is a draw.
  const ExactOdds o = ComputeExactOdds(Fighter(50, 0, 0, 0, 9, 12), Fighter(0, 0, 0, 66, 0, 0, 25));
  ASSERT_TRUE(o.available);
  const double h = 100.0 / 101;
  double ko = 0, points = 0, draw = 0, exchanges = 0;
  for (int n = 6; n <= 15; ++n) {
    // The binomial chances of no hit and of exactly one hit in n attacks.
    const double noHit = std::pow(1 - h, n), oneHit = n * h * std::pow(1 - h, n - 1);
    // Two hits deal at least 18, past the 16 needed, so every fight with a second hit ends in a
    // knockout.
    ko += FightLength(n) * (1 - noHit - oneHit);
    points += FightLength(n) * oneHit;
    draw += FightLength(n) * noHit;
    // The second hit comes at exchange j, or the fight runs its n exchanges.
    double e = n * (noHit + oneHit);
    // The second hit falls on exchange j when one of the j - 1 exchanges before it hit and the
    // other j - 2 missed.
    for (int j = 2; j <= n; ++j) e += j * (j - 1) * h * h * std::pow(1 - h, j - 2);
    exchanges += FightLength(n) * e;
  }
  EXPECT_NEAR(o.winByKnockout, ko, 1e-12);
  EXPECT_NEAR(o.winOnPoints, points, 1e-12);
  EXPECT_NEAR(o.draw, draw, 1e-12);
  EXPECT_NEAR(o.loss, 0, 1e-12);
  EXPECT_NEAR(o.meanExchanges, exchanges, 1e-12);
  ASSERT_EQ(o.ownDamage.size(), 23u);  // two hits of 9 to 11, the marker stripped
  // Of the 9 equally likely pairs of hits only 9 + 9 makes 18.
  EXPECT_NEAR(o.ownDamage[18], ko / 9, 1e-12);
  // Three pairs make 20: 9 + 11, 10 + 10 and 11 + 9.
  EXPECT_NEAR(o.ownDamage[20], ko * 3 / 9, 1e-12);
  // A single hit deals 9, 10 or 11, each a third of the wins on points.
  EXPECT_NEAR(o.ownDamage[10], points / 3, 1e-12);
  // One hit deals at most 11 and two at least 18, so 12 to 17 cannot occur.
  EXPECT_EQ(o.ownDamage[12], 0);
}

// ---- against batches of the engine ----

#ifdef ARBALON_FEWER_FIGHTS
constexpr int kFights = 150000;
#else
// The tolerance follows from the number of fights, so a smaller count makes the comparison coarser
// but leaves it valid. At a win chance of one half, 400000 fights give a standard error of about
// 0.0008.
constexpr int kFights = 400000;
#endif
// By the normal approximation, a correct figure strays this far about 7 times in a million
// comparisons.
constexpr double kStandardErrors = 4.5;

struct BatchCase {
  const char* name;
  FighterStats own;
  FighterStats enemy;
  bool knockoutsShow;  // own totals reach 60000 only by a knockout
  // Matchups with very large totals run a quarter of the usual count.
  int fights;
};

void PrintTo(const BatchCase& c, std::ostream* os) {
  *os << c.name;
}

class AgainstBatches : public ::testing::TestWithParam<BatchCase> {};

// The index is the total and the entry its chance, so this is the variance of one fight's damage.
// ExpectWithin divides it by the number of fights.
double Variance(const std::vector<double>& d, double mean) {
  double v = 0;
  for (std::size_t i = 0; i < d.size(); ++i) v += d[i] * (i - mean) * (i - mean);
  return v;
}

void ExpectWithin(double observed, double expected, double variance, double n, const char* what) {
  // The floor keeps the tolerance above zero for outcomes that are certain, where the variance is
  // 0 and the exact figure may still carry rounding.
  const double se = std::sqrt(std::max(variance, 1e-12) / n);
  EXPECT_NEAR(observed, expected, kStandardErrors * se)
      << what << ": " << observed << " against " << expected << " (standard error " << se << ")";
}

// Plays the engine's own fight many times and holds the averages against the exact figures, which
// covers matchups too large for the enumeration.
TEST_P(AgainstBatches, WinKnockoutsAndMeansWithinSampling) {
  const BatchCase& c = GetParam();
  const ExactOdds o = ComputeExactOdds(c.own, c.enemy);
  ASSERT_TRUE(o.available) << o.reason;

  testing::SteppingCounter counter(37, 123456789);
  RandomSource random(counter);
  FixedFighters fighters(c.own, c.enemy);
  // The counters and extremes are shared by all the fights of the loop, so the checks on the
  // maxima at the end speak for the whole batch.
  SimulationCounters counters;
  DamageExtremes extremes;
  int64_t won = 0, knockouts = 0;
  double ownSum = 0, enemySum = 0;
  const int n = c.fights;
  for (int i = 0; i < n; ++i) {
    const FightResult r = SimulateFight(fighters, counters, extremes, random);
    // Compared with the marker still on, by the same rule that decides a fight in the reference.
    won += r.ownTotal > r.enemyTotal;
    // Counts any own total from the marker's value up. That equals the knockouts only where damage
    // alone cannot reach it, hence the flag in the case.
    knockouts += r.ownTotal >= KnockoutMarker;
    // The exact mean leaves the marker out, so it has to come off before summing.
    ownSum += StripKnockoutMarker(r.ownTotal);
    enemySum += r.enemyTotal;
  }
  const double win = o.Win();
  // A win is a yes or no outcome with chance p, and its variance is p(1 - p).
  ExpectWithin(static_cast<double>(won) / n, win, win * (1 - win), n, "win");
  if (c.knockoutsShow)
    ExpectWithin(static_cast<double>(knockouts) / n, o.winByKnockout,
                 o.winByKnockout * (1 - o.winByKnockout), n, "knockouts");
  ExpectWithin(ownSum / n, o.ownMeanDamage, Variance(o.ownDamage, o.ownMeanDamage), n, "own mean");
  ExpectWithin(enemySum / n, o.enemyMeanDamage, Variance(o.enemyDamage, o.enemyMeanDamage), n,
               "enemy mean");
  // The last index of a distribution is the greatest total with a chance, so no simulated fight
  // may reach its size.
  EXPECT_LT(*extremes.ownMax, static_cast<int32_t>(o.ownDamage.size()));
  EXPECT_LT(*extremes.enemyMax, static_cast<int32_t>(o.enemyDamage.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Matchups, AgainstBatches,
    ::testing::Values(BatchCase{"usual", Fighter(50, 40, 30, 100, 5, 10),
                                Fighter(45, 45, 20, 200, 4, 12, 90), true, kFights},
                      BatchCase{"knockouts_and_doubles", Fighter(300, 250, 120, 900, 20, 60),
                                Fighter(280, 260, 60, 1386, 15, 70, 300), true, kFights},
                      BatchCase{"enemy_doubles_varying_armour", Fighter(40, 60, 10, 1000, 4, 40),
                                Fighter(80, 30, 90, 726, 2, 34, 0), true, kFights},
                      BatchCase{"realistic_high", Fighter(500, 400, 200, 2000, 40, 100),
                                Fighter(450, 500, 260, 1800, 30, 90, 1000), true, kFights},
                      // The widest hits the model holds; 60000 is within reach, if only just.
                      BatchCase{"huge_damage", Fighter(50, 50, 40, 0, 0, 5000),
                                Fighter(50, 50, 20, 0, 0, 5000, 100000), false, kFights / 4},
                      // Often 60000 by damage, stops at the round's end, knockouts without
                      // the marker that the enemy can outscore.
                      BatchCase{"past_sixty_thousand", Fighter(40, 60, 0, 0, 34999, 35001),
                                Fighter(60, 40, 60, 0, 19999, 20001, 100009), false, kFights / 4}),
    [](const ::testing::TestParamInfo<BatchCase>& info) { return std::string(info.param.name); });

// The batch's own summary, through the window, over the same numbers.
TEST(AgainstBatches, RunBatchSummaryAgrees) {
  const FighterStats own = Fighter(60, 50, 40, 700, 6, 18);
  const FighterStats enemy = Fighter(55, 55, 35, 300, 5, 15, 120);
  HeadlessWindow w;
  // Enters the six numbers that both sides share through the window's controls, the way the batch
  // reads them. Strength and constitution are left out, since the fight does not use them.
  for (Side side : {Side::Own, Side::Enemy}) {
    const FighterStats& f = side == Side::Own ? own : enemy;
    const std::pair<Stat, int32_t> values[] = {
        {Stat::skill, f.skill},   {Stat::agility, f.agility},     {Stat::charisma, f.charisma},
        {Stat::armour, f.armour}, {Stat::damageMin, f.damageMin}, {Stat::damageMax, f.damageMax}};
    for (auto [stat, v] : values) w.SetNumber(WindowFighters::FieldOf(side, stat), v);
  }
  // Only the enemy's life points are entered, because only the enemy can be knocked out.
  w.SetNumber(ControlId::edEnemyLifePoints, enemy.lifePoints);
  const int n = kFights / 4;
  w.SetNumber(ControlId::edSimulationCount, n);
  testing::SteppingCounter counter(101, 42);
  RandomSource random(counter);
  const SimulationSummary s = RunBatch(w, {}, random);
  // The sums below are divided by n, which is right only when all n fights were played.
  ASSERT_TRUE(s.finished);

  const ExactOdds o = ComputeExactOdds(own, enemy);
  ASSERT_TRUE(o.available);
  ExpectWithin(static_cast<double>(s.fightsWon) / n, o.Win(), o.Win() * (1 - o.Win()), n, "win");
  ExpectWithin(static_cast<double>(s.ownSum) / n, o.ownMeanDamage,
               Variance(o.ownDamage, o.ownMeanDamage), n, "own mean");
  ExpectWithin(static_cast<double>(s.enemySum) / n, o.enemyMeanDamage,
               Variance(o.enemyDamage, o.enemyMeanDamage), n, "enemy mean");
}

// ---- numbers the batch can take ----

TEST(ExactOdds, AnyNumbersGiveAnAnswerOrAReason) {
  // Many of these numbers lie beyond what the reference can enumerate, so only the form of each
  // result is checked, not its figures.
  const FighterStats own = Fighter(50, 40, 30, 100, 5, 10);
  const FighterStats enemy = Fighter(45, 45, 20, 200, 4, 12, 90);
  // The values at both ends make the 32-bit sums and differences wrap: INT32_MAX - 9 plus 10
  // already passes the top.
  const int32_t extremes[] = {INT32_MIN, INT32_MIN + 1, -1000000,      -1,       0,
                              1,         1000000,       INT32_MAX - 9, INT32_MAX};
  for (Side side : {Side::Own, Side::Enemy})
    for (Stat stat : {Stat::skill, Stat::agility, Stat::charisma, Stat::armour, Stat::damageMin,
                      Stat::damageMax, Stat::lifePoints})
      for (int32_t v : extremes) {
        // Fresh copies each time, so exactly one number differs from the usual matchup.
        FighterStats f[2] = {own, enemy};
        FighterStats& changed = f[side == Side::Own ? 0 : 1];
        FieldOf(changed, stat) = v;
        ExpectWellFormed(ComputeExactOdds(f[0], f[1]),
                         std::to_string(static_cast<int>(side)) + "/" +
                             std::to_string(static_cast<int>(stat)) + "=" + std::to_string(v));
      }
  // Every field at once, on one side and on both.
  for (int32_t v : extremes) {
    FighterStats all;
    // Runs over every index, so strength and constitution take the extreme value too.
    for (std::size_t i = 0; i < kStatCount; ++i) FieldOf(all, static_cast<Stat>(i)) = v;
    ExpectWellFormed(ComputeExactOdds(all, all), "both all " + std::to_string(v));
    ExpectWellFormed(ComputeExactOdds(all, enemy), "own all " + std::to_string(v));
    ExpectWellFormed(ComputeExactOdds(own, all), "enemy all " + std::to_string(v));
  }
}

// The limits are checked from both sides: the widest range that still gets an answer, and the next
// one up with the total named in the reason.
TEST(ExactOdds, WhereTheModelHasNoExactAnswerItSaysWhy) {
  struct Expect {
    const char* name;
    FighterStats own, enemy;
    bool available;
    const char* says = "";  // a part of the reason
  };
  // Own totals can start a round at 59999 at most, since 60000 ends the fight at a round's end,
  // and then gain five exchanges: 59999 + 5 * 197715 = 1048574 still fits, while 197716 gives
  // 1048579. With two attacks it is ten hits, 59999 + 10 * 98858 = 1048579. The enemy's total has
  // no such stop and can take all 15 exchanges: 15 * 69905 = 1048575 fits, 15 * 69906 = 1048590
  // does not.
  const Expect cases[] = {
      {"empty fields", {}, {}, true},
      {"damage 0 to 5000", Fighter(50, 50, 0, 0, 0, 5000), Fighter(50, 50, 0, 0, 0, 5000), true},
      {"enemy life 100000", Fighter(50, 50, 0, 0, 0, 5000), Fighter(50, 50, 0, 0, 0, 5000, 100000),
       true},
      {"life 100000, small damage", Fighter(50, 50, 0, 0, 5, 10),
       Fighter(50, 50, 0, 0, 5, 10, 100000), true},
      {"minimum above maximum", Fighter(50, 50, 0, 0, 10, 5), Fighter(50, 50, 0, 0, 5, 10), false,
       "Own damage minimum 10 lies above the maximum 5: a hit can then deal up to 2147483647"},
      {"minimum above maximum, never hits", Fighter(0, 50, 0, 0, 10, 5),
       Fighter(50, 50, 0, 0, 5, 10), true},
      {"enemy minimum above maximum", Fighter(50, 50, 0, 0, 5, 10), Fighter(50, 50, 0, 0, 10, 5),
       false, "Enemy damage minimum 10 lies above the maximum 5"},
      {"damage up to a million per hit", Fighter(50, 50, 10, 0, 0, 1000000),
       Fighter(50, 50, 0, 0, 5, 10), false,
       "Own damage per fight can reach 10059999; the exact computation holds totals up to 1048576"},
      // Without a charisma advantage an exchange brings one attack.
      {"a million per hit, one attack an exchange", Fighter(50, 50, 0, 0, 0, 1000000),
       Fighter(50, 50, 0, 0, 5, 10), false, "Own damage per fight can reach 5059999;"},
      {"the widest own range, one attack an exchange", Fighter(50, 50, 0, 0, 0, 197715),
       Fighter(50, 50, 0, 0, 5, 10), true},
      {"one more", Fighter(50, 50, 0, 0, 0, 197716), Fighter(50, 50, 0, 0, 5, 10), false,
       "Own damage per fight can reach 1048579;"},
      {"the widest own range, two attacks", Fighter(50, 50, 2, 0, 0, 98857),
       Fighter(50, 50, 0, 0, 5, 10), true},
      {"one more, two attacks", Fighter(50, 50, 2, 0, 0, 98858), Fighter(50, 50, 0, 0, 5, 10),
       false, "Own damage per fight can reach 1048579;"},
      // Of the rest of a round after the exchange that reaches the knockout
      // threshold, none is played.
      {"a knockout cuts the range short", Fighter(50, 50, 2, 0, 0, 400000),
       Fighter(50, 50, 0, 0, 5, 10, 200000), true},
      {"50000 per hit ends in a knockout", Fighter(50, 50, 0, 0, 50000, 50000),
       Fighter(50, 50, 0, 0, 5, 10, 30), true},
      {"enemy 50000 per hit", Fighter(50, 50, 0, 0, 5, 10), Fighter(50, 50, 10, 0, 50000, 50000),
       false, "Enemy damage per fight can reach 1500030"},
      {"enemy 50000 per hit, one attack an exchange", Fighter(50, 50, 0, 0, 5, 10),
       Fighter(50, 50, 0, 0, 50000, 50000), true},
      {"the widest enemy range, one attack an exchange", Fighter(50, 50, 0, 0, 5, 10),
       Fighter(50, 50, 0, 0, 0, 69905), true},
      {"one more for the enemy", Fighter(50, 50, 0, 0, 5, 10), Fighter(50, 50, 0, 0, 0, 69906),
       false, "Enemy damage per fight can reach 1048590;"},
      {"armour INT32_MIN absorbs -35791394", Fighter(50, 50, 0, 0, 0, 0),
       Fighter(50, 50, 0, INT32_MIN, 0, 0), false},
      {"negative armour with a wrapping range", Fighter(50, 50, 0, 0, 0, 0),
       Fighter(50, 50, 0, -1000, 0, 0), false},
      {"raw INT32_MIN minus 1 wraps to INT32_MAX", Fighter(50, 50, 0, 0, INT32_MAX, INT32_MAX),
       Fighter(50, 50, 0, 66, 0, 0), false},
  };
  for (const Expect& c : cases) {
    const ExactOdds o = ComputeExactOdds(c.own, c.enemy);
    EXPECT_EQ(o.available, c.available) << c.name << ": " << o.reason;
    // Only a part of the reason is compared, so the cases pin the numbers and the side, not the
    // full wording.
    EXPECT_NE(o.reason.find(c.says), std::string::npos) << c.name << ": " << o.reason;
    ExpectWellFormed(o, c.name);
  }
}

// These totals are too large to enumerate quickly, so the two methods check each other: they reach
// the same distributions by different arithmetic.
TEST(ExactOdds, BothWaysOfConvolvingAgreeOnTheWorstCases) {
  const std::pair<FighterStats, FighterStats> cases[] = {
      {Fighter(50, 50, 40, 0, 0, 5000), Fighter(50, 50, 20, 0, 0, 5000)},
      {Fighter(50, 50, 40, 0, 0, 5000), Fighter(50, 50, 20, 0, 0, 5000, 100000)},
      {Fighter(400, 300, 20, 1900, 0, 5000), Fighter(350, 420, 90, 2000, 100, 4000, 30000)},
  };
  for (const auto& [own, enemy] : cases) {
    const ExactOdds a =
        exact_detail::ComputeExactOdds(own, enemy, exact_detail::Convolution::PrefixSums);
    const ExactOdds b = exact_detail::ComputeExactOdds(own, enemy, exact_detail::Convolution::Fft);
    ASSERT_TRUE(a.available && b.available);
    // The well-formed check also ties the four outcomes to a sum of 1, so the loss need not be
    // compared separately below.
    ExpectWellFormed(a, "prefix sums");
    ExpectWellFormed(b, "fft");
    EXPECT_NEAR(a.winByKnockout, b.winByKnockout, 1e-9);
    EXPECT_NEAR(a.winOnPoints, b.winOnPoints, 1e-9);
    EXPECT_NEAR(a.draw, b.draw, 1e-9);
    // The means weigh each chance by totals in the thousands, which magnifies rounding, so they
    // get a wider tolerance than the chances.
    EXPECT_NEAR(a.ownMeanDamage, b.ownMeanDamage, 1e-6);
    EXPECT_NEAR(a.enemyMeanDamage, b.enemyMeanDamage, 1e-6);
    EXPECT_NEAR(a.meanExchanges, b.meanExchanges, 1e-9);
  }
}

TEST(ExactOdds, AStopRequestEndsTheComputation) {
  // The stop is requested before the call, so the outcome does not depend on timing.
  std::stop_source stopped;
  stopped.request_stop();
  const ExactOdds o = ComputeExactOdds(Fighter(50, 40, 30, 100, 5, 10),
                                       Fighter(45, 45, 20, 200, 4, 12, 90), stopped.get_token());
  EXPECT_FALSE(o.available);
  EXPECT_EQ(o.reason, "Stopped before the end.");
  // The advice must report the same stop for every number and must not offer a raise computed in
  // part.
  for (const StatAdvice& a :
       AdviseStats(Fighter(50, 40, 30, 100, 5, 10), Fighter(45, 45, 20, 200, 4, 12, 90),
                   stopped.get_token())) {
    EXPECT_FALSE(a.available || a.plus1Available || a.plus10Available);
    EXPECT_EQ(a.reason, "Stopped before the end.");
  }

  // From another thread, while a long computation runs: it ends either way.
  std::stop_source later;
  // Declared before the worker, so it outlives the thread that writes to it. It is read only after
  // the join, which makes a lock unnecessary.
  ExactOdds result;
  std::jthread worker([&] {
    result = ComputeExactOdds(Fighter(50, 50, 40, 0, 0, 5000),
                              Fighter(50, 50, 20, 0, 0, 5000, 100000), later.get_token());
  });
  // Nothing guarantees how far the worker gets in this time. The check below therefore accepts a
  // complete answer as well as a stopped one.
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  later.request_stop();
  // The jthread would join by itself only at the end of the scope, which is too late for reading
  // the result.
  worker.join();
  if (!result.available) {
    EXPECT_EQ(result.reason, "Stopped before the end.");
  }
}

// ---- the interval ----

TEST(Wilson95, KnownIntervals) {
  struct Known {
    int64_t successes, trials;
    double low, high;
  };
  // The 95 % Wilson score interval, worked out to four places.
  const Known known[] = {{0, 10, 0.0, 0.2775},        {10, 10, 0.7225, 1.0},
                         {5, 10, 0.2366, 0.7634},     {1, 10, 0.0179, 0.4042},
                         {245, 1000, 0.2194, 0.2726}, {500, 1000, 0.4691, 0.5309}};
  for (const Known& k : known) {
    // For 0 of n the upper limit comes to z² / (n + z²): with z = 1.96 and n = 10 that is 3.84 /
    // 13.84 = 0.2775. For 10 of 10 the interval is the mirror image, from 0.7225 to 1.
    const WilsonInterval w = Wilson95(k.successes, k.trials);
    // Half a unit in the fourth decimal place, the precision of the table.
    EXPECT_NEAR(w.low, k.low, 5e-5) << k.successes << " of " << k.trials;
    EXPECT_NEAR(w.high, k.high, 5e-5) << k.successes << " of " << k.trials;
  }
  // At the ends the limits must be exactly 0 and 1, with no rounding left over.
  EXPECT_EQ(Wilson95(0, 10).low, 0);
  EXPECT_EQ(Wilson95(10, 10).high, 1);
}

TEST(Wilson95, DegenerateCountsStayInsideZeroToOne) {
  // Without a positive number of trials nothing is known, so the interval is the whole range from
  // 0 to 1, and no division by zero may show.
  for (auto [s, n] :
       {std::pair<int64_t, int64_t>{0, 0}, {5, 0}, {-3, -3}, {INT64_MIN, INT64_MIN}}) {
    const WilsonInterval w = Wilson95(s, n);
    EXPECT_EQ(w.low, 0);
    EXPECT_EQ(w.high, 1);
  }
  // Successes outside 0 to n are treated as the nearest possible count: 12 of 10 as 10 of 10, and
  // -2 of 10 as 0 of 10.
  const WilsonInterval above = Wilson95(12, 10), below = Wilson95(-2, 10);
  EXPECT_EQ(above.low, Wilson95(10, 10).low);
  EXPECT_EQ(above.high, 1);
  EXPECT_EQ(below.low, 0);
  EXPECT_EQ(below.high, Wilson95(0, 10).high);
  // Products of counts this large no longer fit in 64 bits, so the check is on order and range
  // rather than on figures.
  for (auto [s, n] : {std::pair<int64_t, int64_t>{1, INT64_MAX},
                      {INT64_MAX / 2, INT64_MAX},
                      {INT64_MAX, INT64_MAX},
                      {1, 1},
                      {0, 1}}) {
    const WilsonInterval w = Wilson95(s, n);
    EXPECT_TRUE(w.low >= 0 && w.low <= w.high && w.high <= 1) << s << " of " << n;
  }
}

// ---- advice ----

TEST(StatPlaysInFight, OnlyTheNumbersThatChangeTheOddsPlay) {
  const FighterStats own = Fighter(50, 40, 30, 100, 5, 10);
  const FighterStats enemy = Fighter(45, 45, 20, 100, 4, 12, 40);
  const ExactOdds base = ComputeExactOdds(own, enemy);
  // Enough to change the outcome of every number that plays.
  const int32_t raise[kStatCount] = {30, 30, 30, 30, 30, 100, 3, 30, 30};
  for (Side side : {Side::Own, Side::Enemy})
    for (std::size_t i = 0; i < kStatCount; ++i) {
      FighterStats f[2] = {own, enemy};
      FieldOf(f[side == Side::Own ? 0 : 1], static_cast<Stat>(i)) += raise[i];
      const ExactOdds changed = ComputeExactOdds(f[0], f[1]);
      ASSERT_TRUE(changed.available);
      // Works in both directions: a number that plays must move the win chance, and one that does
      // not must leave it identical to the last bit. Strength, constitution and the own life
      // points are of the second kind.
      EXPECT_EQ(changed.Win() != base.Win(), StatPlaysInFight(side, static_cast<Stat>(i)))
          << static_cast<int>(side) << "/" << i;
    }
  // Advice on a number that does not play would be useless, so the advised ones must all be among
  // those that do.
  for (Stat stat : kAdvisedStats) EXPECT_TRUE(StatPlaysInFight(Side::Own, stat));
}

TEST(AdviseStats, RaisingAnOwnNumberNeverLowersTheWinChance) {
  const std::pair<FighterStats, FighterStats> matchups[] = {
      {Fighter(50, 40, 30, 100, 5, 20), Fighter(45, 45, 20, 200, 4, 12, 90)},
      {Fighter(50, 40, 30, 650, 5, 30), Fighter(45, 45, 35, 726, 4, 12, 0)},
      {Fighter(300, 250, 120, 900, 20, 60), Fighter(280, 260, 60, 1386, 15, 70, 300)},
      {Fighter(10, 90, 0, 0, 0, 12), Fighter(90, 10, 5, 0, 0, 3, 25)},
      // Here the minimum raised by 10 passes the maximum.
      {Fighter(50, 40, 30, 100, 5, 10), Fighter(45, 45, 20, 200, 4, 12, 90)},
  };
  for (const auto& [own, enemy] : matchups) {
    const std::vector<StatAdvice> advice = AdviseStats(own, enemy);
    ASSERT_EQ(advice.size(), kAdvisedStats.size());
    // Computed apart from the advice, so that its starting chance is checked against an
    // independent call.
    const double now = ComputeExactOdds(own, enemy).Win();
    for (std::size_t i = 0; i < advice.size(); ++i) {
      const StatAdvice& a = advice[i];
      SCOPED_TRACE(static_cast<int>(a.stat));
      // The advice comes in the order of kAdvisedStats, one entry for each.
      EXPECT_EQ(a.stat, kAdvisedStats[i]);
      ASSERT_TRUE(a.plus1Available) << a.reason;
      // Only the damage minimum can lose its answer here, when 10 more takes it past the maximum:
      // 5 to 20 allows 15, 5 to 10 does not.
      EXPECT_EQ(a.plus10Available,
                a.stat != Stat::damageMin || own.damageMin + 10 <= own.damageMax);
      EXPECT_EQ(a.available, a.plus1Available && a.plus10Available);
      EXPECT_EQ(a.now, now);
      // The slack covers rounding where a raise changes nothing and the two chances should be
      // equal.
      EXPECT_GE(a.plus1, a.now - 1e-12);
      if (a.plus10Available) {
        EXPECT_GE(a.plus10, a.plus1 - 1e-12);
        EXPECT_DOUBLE_EQ(a.ChangeBy10(), a.plus10 - a.now);
      } else {
        EXPECT_FALSE(a.reason.empty());
        // A raise without an answer leaves its chance at 0, so callers have to look at the flag
        // before using the number.
        EXPECT_EQ(a.plus10, 0);
      }
    }
  }
}

// Whatever the advice reuses between raises, each figure must equal a separate computation with
// the raised number.
TEST(AdviseStats, EachRaiseHasTheOddsOfTheRaisedNumbers) {
  // Raises that change nothing the fight uses (armour still absorbing as
  // much, a hit chance at its cap against agility 0, charisma still below the
  // enemy's) and raises that change it, of a side with double attacks and one
  // without, with and without a knockout, and numbers of very different sizes
  // one after the other.
  const std::pair<FighterStats, FighterStats> matchups[] = {
      {Fighter(50, 40, 0, 0, 5, 20), Fighter(45, 0, 30, 200, 4, 12, 90)},
      {Fighter(300, 250, 120, 900, 20, 600), Fighter(280, 260, 60, 1386, 15, 70, 3000)},
      // The minimum raised by 10 passes the maximum.
      {Fighter(10, 90, 0, 660, 1995, 2000), Fighter(90, 10, 5, 0, 0, 3, 25)},
      {Fighter(50, 50, 101, 0, 0, 20000), Fighter(50, 50, 0, 0, 0, 30)},
      // One side's totals reach far beyond the other's: with and without a
      // knockout marker among the own totals.
      {Fighter(50, 50, 0, 0, 0, 10), Fighter(50, 50, 20, 0, 0, 9000, 40)},
      {Fighter(50, 50, 0, 0, 0, 10), Fighter(50, 50, 20, 0, 0, 9000)},
      {Fighter(50, 50, 30, 0, 0, 9000, 0), Fighter(50, 50, 0, 100, 0, 150, 70000)},
  };
  for (const auto& [own, enemy] : matchups) {
    const ExactOdds now = ComputeExactOdds(own, enemy);
    ASSERT_TRUE(now.available) << now.reason;
    // Passes in the odds already computed, and the advice must take its starting chance from them.
    const std::vector<StatAdvice> advice = AdviseStats(own, enemy, now);
    ASSERT_EQ(advice.size(), kAdvisedStats.size());
    for (const StatAdvice& a : advice) {
      SCOPED_TRACE(static_cast<int>(a.stat));
      EXPECT_EQ(a.now, now.Win());
      for (int by : {1, 10}) {
        // Each raise starts again from the original numbers, so raises never add up.
        FighterStats raised = own;
        FieldOf(raised, a.stat) += by;
        const ExactOdds direct = ComputeExactOdds(raised, enemy);
        EXPECT_EQ(by == 1 ? a.plus1Available : a.plus10Available, direct.available) << by;
        // Holds for raises without an answer too, because Win() is then 0 and the advice leaves
        // its chance at 0.
        EXPECT_NEAR(by == 1 ? a.plus1 : a.plus10, direct.Win(), 1e-12) << by;
        if (!direct.available) {
          // The advice passes on the reason of the raise that failed, word for word.
          EXPECT_EQ(a.reason, direct.reason);
        }
      }
    }
  }
}

TEST(AdviseStats, NothingToAdviseWhenTheOddsHaveNoAnswer) {
  // The damage minimum 12 lies above the maximum 7, so already the unraised numbers have no
  // answer, and every entry must say why instead of offering a raise.
  for (const StatAdvice& a :
       AdviseStats(Fighter(50, 40, 30, 100, 12, 7), Fighter(45, 45, 20, 200, 4, 12, 90))) {
    EXPECT_FALSE(a.available || a.plus1Available || a.plus10Available);
    EXPECT_FALSE(a.reason.empty());
  }
}

}  // namespace
}  // namespace arbalon
