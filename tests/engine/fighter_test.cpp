#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "engine/fighter.h"
#include "engine/random_source.h"
#include "engine_test_support.h"

namespace arbalon {
namespace {

using testing::Draw;
using testing::ScriptedStates;
using testing::StateBefore;
using testing::StateForDraws;

TEST(ArmourAbsorption, FollowsTheTable) {
  struct Case {
    int32_t armour, min, max;
  } cases[] = {
      {0, -1, 0},
      {65, -1, 0},
      {66, 0, 1},
      {131, 0, 1},
      {132, 1, 2},
      {594, 8, 9},
      {659, 8, 9},
      {660, 9, 11},
      {725, 9, 11},
      {726, 9, 12},
      {1000, 13, 16},
      {1386, 18, 23},
      {-100, -2, -1},
      {INT32_MAX, 29283867, 35791394},
      {INT32_MIN, -35791395, -35791394},  // armour - 66 wraps
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MinAbsorption(c.armour), c.min) << c.armour;
    EXPECT_EQ(MaxAbsorption(c.armour), c.max) << c.armour;
  }
}

TEST(HitChance, IsTruncatedPercentOfSkillOverSkillPlusAgility) {
  struct Case {
    int32_t skill, agility;
    double chance;
  } cases[] = {
      {50, 50, 50},       {1, 2, 33}, {10, 0, 100},
      {0, 7, 0},          {2, 1, 66}, {0, 0, 0},  // no quotient: no hit
      {5, -5, 0},                                 // nonzero skill over a zero sum: no hit either
      {-10, 5, 200},                              // negative numbers are simulated as they are
      {21474837, 0, -99},                         // skill * 100 wraps in 32 bits
      {INT32_MAX, 1, 0},                          // the sum wraps to INT32_MIN; the product to -100
  };
  for (const auto& c : cases)
    EXPECT_EQ(HitChance(c.skill, c.agility), c.chance) << c.skill << " vs " << c.agility;
}

// The fight's whole-number threshold decides every draw as RollHit's
// floating-point chance would: the listed edges, then pairs spread over the
// whole 32-bit range.
TEST(HitThreshold, HitsTheDrawsThatTheChanceHits) {
  std::vector<std::pair<int32_t, int32_t>> pairs = {
      {50, 50},        {1, 2},          {10, 0},       {0, 7},         {0, 0},
      {5, -5},         {-10, 5},        {21474837, 0}, {INT32_MAX, 1}, {INT32_MIN, 0},
      {INT32_MIN, -1}, {INT32_MIN, 1},  {-1, 0},       {-1, 2},        {101, -1},
      {102, -1},       {1, 98},         {1, 99},       {100, 0},       {INT32_MAX, INT32_MAX},
      {-21474837, 1},  {1073741823, 1}, {3, -2},       {-3, 2},        {42949673, 0}};
  uint32_t x = 12345;
  for (int i = 0; i < 200000; ++i) {
    x = x * 134775813u + 1u;
    const uint32_t y = x * 2891336453u + 7u;
    pairs.emplace_back(static_cast<int32_t>(x), static_cast<int32_t>(y >> (i % 32)));
  }
  for (auto [skill, agility] : pairs) {
    const double chance = HitChance(skill, agility);
    const int32_t threshold = HitThreshold(skill, agility);
    for (int32_t draw = 0; draw <= 100; ++draw)
      ASSERT_EQ(draw < threshold, draw < chance) << skill << " vs " << agility << ", draw " << draw;
  }
}

TEST(CharismaAdvantage, IsThePositiveDifference) {
  struct Case {
    int32_t own, opponent, advantage;
  } cases[] = {
      {30, 20, 10},
      {20, 30, 0},
      {5, 5, 0},
      {0, -7, 7},
      {INT32_MAX, 0, INT32_MAX},
      // The difference wraps in 32 bits: only its sign in 32 bits counts.
      {INT32_MAX, -1, 0},          // INT32_MIN: not positive
      {INT32_MAX, INT32_MIN, 0},   // -1
      {INT32_MIN, INT32_MAX, 1},   // 1
      {-2, INT32_MAX, INT32_MAX},  // the lower charisma wins the advantage
      {INT32_MIN, 1, INT32_MAX},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CharismaAdvantage(c.own, c.opponent), c.advantage) << c.own << " over " << c.opponent;
}

TEST(RandomSource, DrawsTheKnownSequenceFromStateZero) {
  RandomSource r;
  r.SetState(0);
  EXPECT_EQ(r.Random(100), 0);
  EXPECT_EQ(r.State(), 1u);
  for (int32_t expected : {3, 86, 20, 27}) EXPECT_EQ(r.Random(100), expected);
}

TEST(RandomSource, ZeroAndOneDrawZeroButAdvance) {
  RandomSource r;
  r.SetState(7);
  EXPECT_EQ(r.Random(0), 0);
  EXPECT_EQ(r.State(), 7u * 134775813u + 1u);
  EXPECT_EQ(r.Random(1), 0);
  EXPECT_NE(r.State(), 7u * 134775813u + 1u);
}

TEST(RandomSource, NegativeRangeGivesAnyValueReadAsSigned) {
  RandomSource r;
  // Range -1 is 2^32 - 1: the draw is the new state less one.
  r.SetState(StateBefore(0x80000001u));
  EXPECT_EQ(r.Random(-1), INT32_MIN);
  r.SetState(StateBefore(0x12345679u));
  EXPECT_EQ(r.Random(-1), 0x12345678);
}

TEST(RandomSource, ReseedsAreUnrelatedEvenWhenTheCounterStandsStill) {
  testing::SteppingCounter still(0, 12345);
  RandomSource r(still);
  std::set<uint32_t> states;
  std::set<int32_t> firstDraws;
  for (int i = 0; i < 1000; ++i) {
    r.Reseed();
    states.insert(r.State());
    firstDraws.insert(r.Random(1000));
  }
  EXPECT_EQ(states.size(), 1000u);
  EXPECT_GT(firstDraws.size(), 550u);  // about 632 distinct of 1000 for independent draws
}

TEST(RandomSource, ScriptedCounterReplaysTheStates) {
  ScriptedStates script({0, 0xDEADBEEF, 42});
  RandomSource r(script);
  r.Reseed();
  EXPECT_EQ(r.State(), 0u);
  r.Reseed();
  EXPECT_EQ(r.State(), 0xDEADBEEFu);
  r.Reseed();
  EXPECT_EQ(r.State(), 42u);
}

TEST(RandomSource, ClockCounterStillVariesWithinOneClockRead) {
  RandomSource a;
  std::set<uint32_t> states;
  for (int i = 0; i < 100; ++i) {
    a.Reseed();
    states.insert(a.State());
  }
  EXPECT_EQ(states.size(), 100u);
}

TEST(CoarseClock, StandsStillWithinItsIntervalAndReadsAgainForReservedReseeds) {
  using namespace std::chrono_literals;
  constexpr uint64_t kInterval = CoarseClock::kClockReadInterval;
  CoarseClock clock;
  const uint64_t first = clock.Read(1);
  for (uint64_t reseed = 2; reseed <= kInterval; ++reseed) ASSERT_EQ(clock.Read(reseed), first);
  std::this_thread::sleep_for(2ms);
  const uint64_t second = clock.Read(kInterval + 1);
  EXPECT_GT(second, first);
  // Reseeds that the value still covers: nothing is read.
  std::this_thread::sleep_for(2ms);
  clock.Reserve(kInterval + 1, kInterval - 1);
  EXPECT_EQ(clock.ReadReserved(2 * kInterval), second);
  EXPECT_EQ(clock.ReadTwiceIf(~0u, 2 * kInterval - 2).second, second);
  // One past it: read now, and the new value covers the reserved reseeds.
  clock.Reserve(kInterval + 2, kInterval);
  const uint64_t third = clock.ReadReserved(kInterval + 3);
  EXPECT_GT(third, second);
  EXPECT_EQ(clock.Read(2 * kInterval + 2), third);
}

// A counter that stands still between reads like CoarseClock, but moves by
// a fixed step at every read, every `interval` reseeds or when a reservation
// would run past that. With the flag, CounterSeeds keeps its Weyl sum
// running; without it, it multiplies the reseed count out every time.
template <bool kFlag>
class StillCounter {
 public:
  static constexpr bool kStandsStillWhenReserved = kFlag;
  static constexpr uint64_t kInterval = 5;
  uint64_t Read(uint64_t reseed) {
    if (reseed >= nextRead_) Refill(reseed);
    return value_;
  }
  void Reserve(uint64_t reseed, uint32_t count) {
    if (reseed + count >= nextRead_) Refill(reseed + 1);
  }
  uint64_t ReadReserved(uint64_t) const { return value_; }
  struct Pair {
    uint64_t first;
    uint64_t second;
  };
  Pair ReadTwiceIf(uint32_t, uint64_t) const { return {value_, value_}; }

 private:
  void Refill(uint64_t reseed) {
    value_ += 0x123456789ull;
    nextRead_ = reseed + kInterval;
  }
  uint64_t value_ = 0;
  uint64_t nextRead_ = 0;
};

TEST(CounterSeeds, RunningWeylSumGivesTheStatesOfTheMultipliedOutOne) {
  BasicRandomSource<CounterSeeds<StillCounter<true>>> running;
  BasicRandomSource<CounterSeeds<StillCounter<false>>> multiplied;
  // Every kind of reseed, in an order that reads the counter both at plain
  // reseeds and at reservations, before and after the first read.
  uint32_t pick = 12345u;
  for (int i = 0; i < 400; ++i) {
    pick = pick * 1103515245u + 12345u;
    switch ((pick >> 16) % 4) {
      case 0:
        running.Reseed();
        multiplied.Reseed();
        break;
      case 1:
        running.Reserve(3);
        multiplied.Reserve(3);
        break;
      case 2:
        running.ReservedReseed();
        multiplied.ReservedReseed();
        break;
      default: {
        const uint32_t mask = OpaqueMask((pick >> 20) & 1u);
        const auto a = running.ReseedAndDrawTwiceIf(mask, 1000, -1);
        const auto b = multiplied.ReseedAndDrawTwiceIf(mask, 1000, -1);
        if (mask != 0) {
          ASSERT_EQ(a.first, b.first) << i;
          ASSERT_EQ(a.second, b.second) << i;
        }
      }
    }
    ASSERT_EQ(running.State(), multiplied.State()) << i;
    ASSERT_EQ(running.ReseedCount(), multiplied.ReseedCount()) << i;
  }
}

TEST(RollHit, HitsBelowTheChanceOnly) {
  RandomSource r;
  for (int32_t draw = 0; draw <= 100; ++draw) {
    r.SetState(StateForDraws({{101, draw}}));
    EXPECT_EQ(RollHit(r, 100), draw < 100) << draw;
    r.SetState(StateForDraws({{101, draw}}));
    EXPECT_FALSE(RollHit(r, 0)) << draw;
    r.SetState(StateForDraws({{101, draw}}));
    EXPECT_EQ(RollHit(r, 50), draw < 50) << draw;
  }
}

TEST(RollAttackCount, DoublesWhenTheAdvantageExceedsTheRoll) {
  RandomSource r;
  for (int32_t roll = 1; roll <= 100; ++roll) {
    for (int32_t advantage : {0, 1, 50, 100, 101}) {
      r.SetState(StateForDraws({{100, roll - 1}}));
      const uint32_t before = r.State();
      EXPECT_EQ(RollAttackCount(r, advantage), advantage > roll ? 2 : 1)
          << "advantage " << advantage << " roll " << roll;
      EXPECT_NE(r.State(), before);  // drawn whatever the advantage
    }
  }
}

// Damage rolls reseed before each draw: the states come from the script.
int32_t DamageWith(int32_t rawDraw, int32_t rawRange, int32_t absorbDraw, int32_t absorbRange,
                   int32_t total, int32_t damageMin, int32_t damageMax, int32_t armour) {
  ScriptedStates script(
      {StateForDraws({{rawRange, rawDraw}}), StateForDraws({{absorbRange, absorbDraw}})});
  RandomSource r(script);
  return RollDamage(r, total, damageMin, damageMax, AbsorptionOf(armour));
}

TEST(RollDamage, RollsAboveTheLowerEndLessTheAbsorbedAmount) {
  // Damage 5 to 10 against armour 0: 6 to 10.
  EXPECT_EQ(DamageWith(0, 5, 0, 1, 0, 5, 10, 0), 6);
  EXPECT_EQ(DamageWith(4, 5, 0, 1, 0, 5, 10, 0), 10);
  // Added to the running total.
  EXPECT_EQ(DamageWith(4, 5, 0, 1, 100, 5, 10, 0), 110);
  // 0 to 0 against armour 0 rolls 1.
  EXPECT_EQ(DamageWith(0, 0, 0, 1, 0, 0, 0, 0), 1);
  // Armour 660 absorbs 10 or 11.
  EXPECT_EQ(DamageWith(9, 10, 0, 2, 0, 10, 20, 660), 10);
  EXPECT_EQ(DamageWith(9, 10, 1, 2, 0, 10, 20, 660), 9);
  // 3 to 3 against armour 726 (absorbs 10 to 12) adds nothing.
  for (int32_t a = 0; a < 3; ++a) EXPECT_EQ(DamageWith(0, 0, a, 3, 7, 3, 3, 726), 7);
  // Negative armour absorbs -1: one point more.
  EXPECT_EQ(DamageWith(0, 0, 0, 1, 0, 0, 0, -100), 2);
  // Armour 65 absorbs nothing, 66 one point.
  EXPECT_EQ(DamageWith(0, 0, 0, 1, 0, 4, 4, 65), 5);
  EXPECT_EQ(DamageWith(0, 0, 0, 1, 0, 4, 4, 66), 4);
}

TEST(RollDamage, ReseedsBeforeEachDraw) {
  testing::SteppingCounter counter(1);
  RandomSource r(counter);
  RollDamage(r, 0, 5, 10, AbsorptionOf(0));
  EXPECT_EQ(r.ReseedCount(), 2u);
}

TEST(RollDamage, WrapsInThirtyTwoBitsWithAbsurdNumbers) {
  // A reversed range counts as a huge unsigned one; nothing is undefined.
  RandomSource r;
  for (int i = 0; i < 1000; ++i) {
    const int32_t total = RollDamage(r, INT32_MAX, INT32_MAX, INT32_MIN, AbsorptionOf(INT32_MIN));
    (void)total;
  }
  EXPECT_EQ(DamageWith(0, 0, 0, 1, INT32_MAX, 0, 0, 0), INT32_MIN);
}

}  // namespace
}  // namespace arbalon
