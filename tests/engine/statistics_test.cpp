// The engine's fights against an exact computation of the model.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

#include "engine/fight.h"
#include "engine_test_support.h"

namespace arbalon {
namespace {

#ifdef ARBALON_FEWER_FIGHTS
constexpr int kFights = 150000;  // sanitizer builds run several times slower
#else
constexpr int kFights = 400000;
#endif
constexpr double kStandardErrors = 4.5;

using Dist = std::vector<double>;  // probability of each damage total

Dist Convolve(const Dist& a, const Dist& b) {
  Dist out(a.size() + b.size() - 1, 0.0);
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != 0)
      for (std::size_t j = 0; j < b.size(); ++j) out[i + j] += a[i] * b[j];
  return out;
}

// Random(range) taken as uniform over 0 .. range - 1; Random(0) is 0.
std::vector<int> Outcomes(int range) {
  std::vector<int> v;
  for (int i = 0; i < std::max(range, 1); ++i) v.push_back(i);
  return v;
}

double HitProbability(double chance) {
  return std::clamp(std::ceil(chance), 0.0, 101.0) / 101;
}

double DoubleProbability(int advantage) {
  return std::clamp(advantage - 1, 0, 100) / 100.0;
}

// The damage one attack adds: a miss adds 0.
Dist AttackDamage(const FighterStats& attacker, const FighterStats& defender) {
  const double hit = HitProbability(HitChance(attacker.skill, defender.agility));
  const ArmourAbsorption a = AbsorptionOf(defender.armour);
  const auto raws = Outcomes(attacker.damageMax - attacker.damageMin);
  const auto absorbs = Outcomes(a.max - a.min);
  Dist d(1, 1 - hit);
  const double each = hit / static_cast<double>(raws.size() * absorbs.size());
  for (int r : raws)
    for (int b : absorbs) {
      const int dealt = std::max(0, (attacker.damageMin + r + 1) - (a.min + b + 1));
      if (d.size() <= static_cast<std::size_t>(dealt)) d.resize(dealt + 1, 0.0);
      d[dealt] += each;
    }
  return d;
}

// One exchange of one side: one attack, or two with a charisma advantage.
Dist ExchangeDamage(const FighterStats& attacker, const FighterStats& defender) {
  const Dist one = AttackDamage(attacker, defender);
  const Dist two = Convolve(one, one);
  const double q = DoubleProbability(CharismaAdvantage(attacker.charisma, defender.charisma));
  Dist d(two.size(), 0.0);
  for (std::size_t i = 0; i < one.size(); ++i) d[i] += (1 - q) * one[i];
  for (std::size_t i = 0; i < two.size(); ++i) d[i] += q * two[i];
  return d;
}

// Totals after 0 .. 15 exchanges.
std::vector<Dist> TotalsByExchanges(const Dist& exchange) {
  std::vector<Dist> t{Dist{1.0}};
  for (int k = 1; k <= 15; ++k) t.push_back(Convolve(t.back(), exchange));
  return t;
}

// The own side's chance to win. Three rounds of 2 to 5 exchanges; totals only
// grow, so the enemy is knocked out within N exchanges exactly when the own
// total after N reaches the threshold, and a knockout is a win.
double WinProbability(const FighterStats& own, const FighterStats& enemy) {
  const auto ownTotals = TotalsByExchanges(ExchangeDamage(own, enemy));
  const auto enemyTotals = TotalsByExchanges(ExchangeDamage(enemy, own));
  Dist exchanges(16, 0.0);
  for (int a = 2; a <= 5; ++a)
    for (int b = 2; b <= 5; ++b)
      for (int c = 2; c <= 5; ++c) exchanges[a + b + c] += 1.0 / 64;
  // Knocked out when lifePoints < own total + 10.
  const bool knockouts = enemy.lifePoints > 24;
  const std::size_t threshold = knockouts ? enemy.lifePoints - 9 : SIZE_MAX;
  double win = 0;
  for (int n = 6; n <= 15; ++n) {
    const Dist& o = ownTotals[n];
    const Dist& e = enemyTotals[n];
    double below = 0;  // P(enemy total < own total), built up over own totals
    double p = 0;
    for (std::size_t total = 0; total < o.size(); ++total) {
      if (total >= threshold) {
        for (std::size_t rest = total; rest < o.size(); ++rest) p += o[rest];
        break;
      }
      p += o[total] * below;
      if (total < e.size()) below += e[total];
    }
    win += exchanges[n] * p;
  }
  return win;
}

// Fixed numbers that count the exchanges (one own charisma read each).
class CountingFighters final : public FighterSource {
 public:
  CountingFighters(const FighterStats& own, const FighterStats& enemy) : fixed_(own, enemy) {}
  int32_t Number(Side side, Stat stat) override {
    if (side == Side::Own && stat == Stat::charisma) ++exchanges;
    return fixed_.Number(side, stat);
  }
  int64_t exchanges = 0;

 private:
  FixedFighters fixed_;
};

struct Matchup {
  const char* name;
  FighterStats own;
  FighterStats enemy;
  uint64_t counterStep;  // 0: a counter that never moves
};

void PrintTo(const Matchup& m, std::ostream* os) {
  *os << m.name;
}

class ModelMatchup : public ::testing::TestWithParam<Matchup> {};

void ExpectNear(double observed, double expected, double p, double n, const char* what) {
  const double se = std::sqrt(std::max(p * (1 - p), 1e-12) / n);
  EXPECT_NEAR(observed, expected, kStandardErrors * se)
      << what << ": " << observed << " against " << expected << " (standard error " << se << ")";
}

TEST_P(ModelMatchup, RatesAndWinProbabilityMatchTheModel) {
  const Matchup& m = GetParam();
  testing::SteppingCounter counter(m.counterStep, 987654321);
  RandomSource random(counter);
  CountingFighters fighters(m.own, m.enemy);
  SimulationCounters c;
  DamageExtremes x;
  int64_t won = 0;
  for (int i = 0; i < kFights; ++i) {
    const FightResult r = SimulateFight(fighters, c, x, random);
    won += r.ownTotal > r.enemyTotal;
  }

  const double win = WinProbability(m.own, m.enemy);
  ExpectNear(static_cast<double>(won) / kFights, win, win, kFights, "win probability");

  const double ownHit = HitProbability(HitChance(m.own.skill, m.enemy.agility));
  ExpectNear(static_cast<double>(c.ownHits) / c.ownAttempts, ownHit, ownHit, c.ownAttempts,
             "own hit rate");
  const double enemyHit = HitProbability(HitChance(m.enemy.skill, m.own.agility));
  ExpectNear(static_cast<double>(c.enemyHits) / c.enemyAttempts, enemyHit, enemyHit,
             c.enemyAttempts, "enemy hit rate");

  const double ownDouble = DoubleProbability(CharismaAdvantage(m.own.charisma, m.enemy.charisma));
  const double enemyDouble = DoubleProbability(CharismaAdvantage(m.enemy.charisma, m.own.charisma));
  const double n = static_cast<double>(fighters.exchanges);
  ExpectNear((c.ownAttempts - n) / n, ownDouble, ownDouble, n, "own double attacks");
  ExpectNear((c.enemyAttempts - n) / n, enemyDouble, enemyDouble, n, "enemy double attacks");
}

using testing::Fighter;

INSTANTIATE_TEST_SUITE_P(
    Fights, ModelMatchup,
    ::testing::Values(
        // own: skill, agility, charisma, armour, damage; enemy the same and life points.
        Matchup{"usual", Fighter(50, 40, 30, 100, 5, 10), Fighter(45, 45, 20, 200, 4, 12, 90), 37},
        Matchup{"knockouts", Fighter(50, 40, 30, 100, 5, 10), Fighter(45, 45, 20, 200, 4, 12, 40),
                37},
        Matchup{"counter_standing_still", Fighter(50, 40, 30, 100, 5, 10),
                Fighter(45, 45, 20, 200, 4, 12, 40), 0},
        Matchup{"own_doubles_varying_armour", Fighter(70, 20, 80, 150, 8, 20),
                Fighter(60, 30, 20, 700, 3, 9, 0), 1},
        Matchup{"enemy_doubles_knockouts", Fighter(40, 60, 10, 400, 4, 14),
                Fighter(80, 30, 50, 66, 2, 14, 45), 1000},
        Matchup{"close_fight_no_knockout", Fighter(30, 30, 25, 0, 0, 6),
                Fighter(30, 30, 25, 0, 0, 6, 24), 37}),
    [](const ::testing::TestParamInfo<Matchup>& info) { return std::string(info.param.name); });

TEST(ModelOracle, AgreesWithHandWorkedCases) {
  // Nobody hits: 0 to 0 every time, never a win.
  EXPECT_DOUBLE_EQ(WinProbability(Fighter(0, 5, 0, 0, 5, 10), Fighter(0, 5, 0, 0, 5, 10)), 0);
  // The enemy never hits and every own attack lands 100 times in 101: a loss
  // needs every one of the 6 to 15 attacks to miss.
  const double p = WinProbability(Fighter(100, 0, 0, 0, 0, 0), Fighter(0, 0, 0, 0, 0, 0));
  EXPECT_NEAR(p, 1 - std::pow(1.0 / 101, 6) / 64, 1e-12);
}

}  // namespace
}  // namespace arbalon
