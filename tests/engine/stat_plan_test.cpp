/*
 * Checks PlanStatPoints, which shares out stat points over skill, agility and charisma, against a
 * slow reference that scores each split with ComputeExactOdds. BruteForce returns up to three
 * ranked splits, and the parameterised test compares them with the plan for several matchups and
 * point counts. The remaining tests fix the order of ties, the zero-point plan, the inputs that
 * get a reason instead of a plan, and an early stop. The last one checks ArmourForNextStep against
 * the ranges AbsorptionOf gives.
 */
#include "engine/stat_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/exact_odds.h"
#include "tests/engine/engine_test_support.h"

namespace arbalon {
namespace {

using testing::Fighter;

// Every split computed in full, then ranked: most skill, then most agility
// first, and the first of those within the tie of the best mean wins.
std::vector<PlanSplit> BruteForce(const FighterStats& own, const std::vector<FighterStats>& enemies,
                                  int32_t points) {
  std::vector<PlanSplit> all;
  // The order of generation is the tie-break: for 2 points it runs (2,0,0), (1,1,0), (1,0,1),
  // (0,2,0), (0,1,1), (0,0,2). The search below takes the first match, so reversing either loop
  // would change which tied split wins.
  for (int32_t a = points; a >= 0; --a)
    for (int32_t b = points - a; b >= 0; --b) {
      FighterStats raised = own;
      raised.skill += a;
      raised.agility += b;
      raised.charisma += points - a - b;
      double sum = 0;
      for (const FighterStats& e : enemies) sum += ComputeExactOdds(raised, e).Win();
      // The sum is divided by the full number of enemies, so the list must not be empty and each
      // enemy needs exact odds for this to match the plan.
      all.push_back({a, b, points - a - b, sum / static_cast<double>(enemies.size())});
    }
  std::vector<PlanSplit> ranked;
  while (ranked.size() < 3 && !all.empty()) {
    // Taken afresh in each round, so a tie is measured from the best split still left, not from
    // the overall best.
    const double top =
        std::max_element(all.begin(), all.end(), [](const PlanSplit& x, const PlanSplit& y) {
          return x.meanWin < y.meanWin;
        })->meanWin;
    // The split holding the maximum differs from it by 0, so with a positive kPlanTie the search
    // finds something and the iterator can be dereferenced.
    auto it = std::find_if(all.begin(), all.end(),
                           [&](const PlanSplit& s) { return top - s.meanWin < kPlanTie; });
    ranked.push_back(*it);
    // Erasing keeps the rest in order, which the next round's tie-break needs; swapping with the
    // last element would not.
    all.erase(it);
  }
  return ranked;
}

struct PlanCase {
  const char* what;
  FighterStats own;
  std::vector<FighterStats> enemies;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PlanCase.
void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.what; }

class StatPlanAgainstBruteForce : public ::testing::TestWithParam<PlanCase> {};

TEST_P(StatPlanAgainstBruteForce, FindsTheSameSplitsForEveryPointCount) {
  const PlanCase& c = GetParam();
  // 0 points allow one split, 1 point exactly three, and 14 points 120, so both a short and a full
  // ranking are covered.
  for (int32_t points : {0, 1, 2, 5, 9, 14}) {
    const StatPlan plan = PlanStatPoints(c.own, c.enemies, points);
    ASSERT_TRUE(plan.available) << plan.reason;
    const std::vector<PlanSplit> expected = BruteForce(c.own, c.enemies, points);
    // Fatal on a mismatch, because the loop below indexes plan.best by the expected size.
    ASSERT_EQ(plan.best.size(), expected.size()) << c.what << ", " << points << " points";
    for (std::size_t i = 0; i < expected.size(); ++i) {
      SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(points) + " points, rank " +
                   std::to_string(i + 1));
      EXPECT_EQ(plan.best[i].skill, expected[i].skill);
      EXPECT_EQ(plan.best[i].agility, expected[i].agility);
      EXPECT_EQ(plan.best[i].charisma, expected[i].charisma);
      // Compared without tolerance: adding up the enemies in another order could already change
      // the last bit and fail here.
      EXPECT_EQ(plan.best[i].meanWin, expected[i].meanWin);
      EXPECT_EQ(plan.best[i].skill + plan.best[i].agility + plan.best[i].charisma, points);
    }
    double sum = 0;
    for (const FighterStats& e : c.enemies) sum += ComputeExactOdds(c.own, e).Win();
    EXPECT_DOUBLE_EQ(plan.meanWinBefore, sum / static_cast<double>(c.enemies.size()));
  }
}

// Cases are named by index because the descriptions contain spaces and commas, which GoogleTest
// does not accept in test names.
INSTANTIATE_TEST_SUITE_P(
    Matchups, StatPlanAgainstBruteForce,
    ::testing::Values(
        // Small numbers: every point moves a hit chance.
        PlanCase{"small numbers, one enemy",
                 Fighter(10, 8, 5, 0, 1, 6), {Fighter(12, 9, 9, 0, 1, 7, 40)}},
        // Charisma close to the enemy's: each point changes the double attack.
        PlanCase{"charisma within reach, three enemies",
                 Fighter(60, 50, 40, 200, 5, 20),
                 {Fighter(55, 60, 45, 150, 4, 22, 120), Fighter(80, 30, 20, 700, 10, 15),
                  Fighter(40, 70, 48, 0, 2, 30, 60)}},
        // Large stats: hit chances hardly move, so many splits tie.
        PlanCase{"large stats, knockouts and ties",
                 Fighter(400, 380, 300, 900, 20, 60),
                 {Fighter(420, 390, 290, 1000, 25, 55, 500), Fighter(380, 420, 310, 800, 20, 70, 0)}},
        // Charisma far above: more of it changes nothing.
        PlanCase{"charisma far above the enemy's",
                 Fighter(30, 30, 400, 0, 0, 10), {Fighter(30, 30, 100, 0, 0, 10, 50)}}),
    [](const ::testing::TestParamInfo<PlanCase>& info) { return std::to_string(info.index); });

TEST(StatPlan, AllEqualSplitsRankByMostSkillThenMostAgility) {
  // Own hits are certain and the enemy never hits: every split wins the same.
  const FighterStats own = Fighter(1000, 0, 500, 0, 5, 10);
  const FighterStats enemy = Fighter(0, 0, 0, 0, 5, 10);
  const StatPlan plan = PlanStatPoints(own, {enemy}, 7);
  ASSERT_TRUE(plan.available) << plan.reason;
  ASSERT_EQ(plan.best.size(), 3u);
  // With all 36 splits of 7 points tied, the ranking is the plain order: (6,0,1) comes third,
  // ahead of (5,2,0), since skill is compared before agility.
  EXPECT_EQ((std::vector<int32_t>{plan.best[0].skill, plan.best[0].agility, plan.best[0].charisma}),
            (std::vector<int32_t>{7, 0, 0}));
  EXPECT_EQ((std::vector<int32_t>{plan.best[1].skill, plan.best[1].agility, plan.best[1].charisma}),
            (std::vector<int32_t>{6, 1, 0}));
  EXPECT_EQ((std::vector<int32_t>{plan.best[2].skill, plan.best[2].agility, plan.best[2].charisma}),
            (std::vector<int32_t>{6, 0, 1}));
}

TEST(StatPlan, ZeroPointsGiveTheNumbersAsTheyAreAndOneSplit) {
  const FighterStats own = Fighter(50, 40, 30, 100, 3, 12);
  const StatPlan plan = PlanStatPoints(own, {Fighter(45, 45, 35, 200, 2, 14, 70)}, 0);
  ASSERT_TRUE(plan.available);
  ASSERT_EQ(plan.best.size(), 1u);
  EXPECT_EQ(plan.best[0].meanWin, plan.meanWinBefore);
}

TEST(StatPlan, SaysWhyWhenThereIsNothingToPlan) {
  const FighterStats own = Fighter(50, 40, 30, 100, 3, 12);
  // Damage whose totals the exact odds cannot hold.
  const FighterStats huge = Fighter(50, 40, 30, 0, 0, 2000000);
  // In turn: no opponents, only an opponent without exact odds, a negative point count, and one
  // point over the maximum.
  for (const auto& [opponents, points] :
       std::vector<std::pair<std::vector<FighterStats>, int32_t>>{
           {{}, 5}, {{huge}, 5}, {{Fighter(1, 1, 1, 0, 0, 5)}, -1},
           {{Fighter(1, 1, 1, 0, 0, 5)}, kMaxPlanPoints + 1}}) {
    const StatPlan plan = PlanStatPoints(own, opponents, points);
    EXPECT_FALSE(plan.available);
    EXPECT_FALSE(plan.reason.empty());
    EXPECT_TRUE(plan.best.empty());
  }
  // An opponent without an exact answer is left out of the mean.
  const FighterStats fair = Fighter(45, 45, 35, 200, 2, 14, 70);
  const StatPlan plan = PlanStatPoints(own, {huge, fair}, 3);
  ASSERT_TRUE(plan.available);
  // The divisor must leave out the dropped opponent too: dividing by 2 instead of 1 would halve
  // the mean.
  EXPECT_EQ(plan.meanWinBefore, ComputeExactOdds(own, fair).Win());
}

TEST(StatPlan, AStopEndsItWithoutAnAnswer) {
  std::stop_source stop;
  // Requested before the call, so the outcome does not depend on timing.
  stop.request_stop();
  const StatPlan plan = PlanStatPoints(Fighter(50, 40, 30, 100, 3, 12),
                                       {Fighter(45, 45, 35, 200, 2, 14, 70)}, 10, stop.get_token());
  EXPECT_FALSE(plan.available);
}

TEST(ArmourForNextStep, CountsToWhereTheAbsorbedRangeMoves) {
  struct Case {
    int32_t armour;
    // The armour still to add until the range changes; empty when no larger int32_t value exists
    // to reach.
    std::optional<int32_t> more;
  };
  // 0 to 65 absorb nothing, 66 one point, 594 to 659 nine; 660 absorbs 10 or
  // 11 and 726 10 to 12; -65 to 65 share the range of 0.
  for (const Case& c : {Case{0, 66}, Case{65, 1}, Case{66, 66}, Case{600, 60}, Case{659, 1},
                        Case{660, 66}, Case{-65, 131}, Case{-100, 35},
                        Case{INT32_MAX, std::nullopt}}) {
    EXPECT_EQ(ArmourForNextStep(c.armour), c.more) << c.armour;
    if (c.more) {
      const ArmourAbsorption now = AbsorptionOf(c.armour);
      // One point short of the step the range must still be the current one: 600 needs 60 more,
      // and 659 absorbs the same as 600. An answer that is too large fails here.
      const ArmourAbsorption before = AbsorptionOf(c.armour + *c.more - 1);
      EXPECT_EQ(before.min, now.min);
      EXPECT_EQ(before.max, now.max);
    }
  }
}

}  // namespace
}  // namespace arbalon
