/*
 * Plays whole fights and checks their totals, attack counters and damage extremes against the
 * rules of the engine. RecordingFighters logs each number a fight asks for, and ParseReads turns
 * that log back into exchanges, so a test can compare what the engine read with what it reported.
 * Tests of single rules use random draws and accept ranges, or a scripted counter and exact
 * values. The digest and PlayFight tests run on counters with a fixed step, so that an added or
 * moved draw can show up as a difference.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/fight.h"
#include "engine/play_fight.h"
#include "engine_test_support.h"
#include "program/headless_window.h"

namespace arbalon {
namespace {

using testing::Fighter;
using testing::ScriptedStates;
using testing::StateForDraws;

// Fixed numbers, with a log of every read.
class RecordingFighters final : public FighterSource {
 public:
  RecordingFighters(const FighterStats& own, const FighterStats& enemy) : fixed_(own, enemy) {}
  int32_t Number(Side side, Stat stat) override {
    log.emplace_back(side, stat);
    return fixed_.Number(side, stat);
  }
  std::vector<std::pair<Side, Stat>> log;

 private:
  FixedFighters fixed_;
};

// One fight's reads, taken apart by exchange.
struct ExchangeReads {
  int ownHits = 0;
  int enemyHits = 0;
};

// Checks the order of the reads and returns the exchanges they show.
std::vector<ExchangeReads> ParseReads(const std::vector<std::pair<Side, Stat>>& log) {
  // These six are read once, before the first exchange; charisma, damage and life points are read
  // anew in the exchanges.
  const std::vector<std::pair<Side, Stat>> start = {
      {Side::Own, Stat::skill},     {Side::Own, Stat::agility}, {Side::Enemy, Stat::skill},
      {Side::Enemy, Stat::agility}, {Side::Own, Stat::armour},  {Side::Enemy, Stat::armour}};
  std::vector<ExchangeReads> exchanges;
  EXPECT_GE(log.size(), start.size());
  // EXPECT_GE only records a failure, so a short log must leave here: std::equal would read past
  // its end.
  if (log.size() < start.size()) return exchanges;
  EXPECT_TRUE(std::equal(start.begin(), start.end(), log.begin()));
  std::size_t i = start.size();
  // Consumes the read at i only when it matches; on a mismatch i stays put, so the caller can try
  // another read or report this one.
  auto next = [&](Side side, Stat stat) {
    if (i < log.size() && log[i] == std::pair(side, stat)) {
      ++i;
      return true;
    }
    return false;
  };
  while (i < log.size()) {
    ExchangeReads e;
    EXPECT_TRUE(next(Side::Own, Stat::charisma)) << "at read " << i;
    EXPECT_TRUE(next(Side::Enemy, Stat::charisma)) << "at read " << i;
    // A damageMin read marks a hit, since a miss reads no damage; the damageMax must follow at
    // once. Two own hits in one exchange thus log min, max, min, max.
    while (next(Side::Own, Stat::damageMin)) {
      EXPECT_TRUE(next(Side::Own, Stat::damageMax));
      ++e.ownHits;
    }
    while (next(Side::Enemy, Stat::damageMin)) {
      EXPECT_TRUE(next(Side::Enemy, Stat::damageMax));
      ++e.enemyHits;
    }
    // Life points close every exchange, even when they are 0 and no knockout is possible. This
    // required read also moves i on, so the outer loop ends; on any other read the break ends it,
    // and the unfinished exchange is dropped.
    if (!next(Side::Enemy, Stat::lifePoints)) {
      ADD_FAILURE() << "unexpected read " << i;
      break;
    }
    exchanges.push_back(e);
  }
  return exchanges;
}

// Charisma 30 against 20 gives the own side an advantage of 10, so it sometimes attacks twice,
// while the enemy, with no advantage, attacks once per exchange.
const FighterStats kOwn = Fighter(50, 40, 30, 100, 5, 10);
const FighterStats kEnemy = Fighter(45, 45, 20, 200, 4, 12, 90);

TEST(SimulateFight, TakesEachNumberAtItsMoment) {
  FighterStats enemy = kEnemy;
  enemy.lifePoints = 40;  // knocked out in some fights
  RandomSource random;
  int knockouts = 0;
  for (int fight = 0; fight < 300; ++fight) {
    RecordingFighters fighters(kOwn, enemy);
    SimulationCounters c;
    DamageExtremes x;
    const FightResult r = SimulateFight(fighters, c, x, random);
    const auto exchanges = ParseReads(fighters.log);
    int ownHits = 0, enemyHits = 0;
    for (const auto& e : exchanges) {
      EXPECT_LE(e.ownHits, 2);
      EXPECT_LE(e.enemyHits, 1);  // no charisma advantage: one attack
      ownHits += e.ownHits;
      enemyHits += e.enemyHits;
    }
    EXPECT_EQ(ownHits, c.ownHits);
    EXPECT_EQ(enemyHits, c.enemyHits);
    // The enemy attacks once in each exchange, the one with the knockout included, so its attempts
    // count the exchanges.
    EXPECT_EQ(static_cast<int64_t>(exchanges.size()), c.enemyAttempts);
    if (r.ownTotal >= KnockoutMarker) {
      ++knockouts;
      // A knockout needs a total above the life points less 10: with 40 that is 31 or more. The
      // marker must come off before the comparison.
      EXPECT_GT(StripKnockoutMarker(r.ownTotal) + 10, 40);
    } else {
      EXPECT_GE(exchanges.size(), 6u);
      EXPECT_LE(exchanges.size(), 15u);
    }
  }
  EXPECT_GT(knockouts, 0);
}

// Each hit deals 101, far above any of these life points, so a knockout would show at once if the
// rule allowed it. Even 15 hits make only 1515, which stays below the marker.
TEST(SimulateFight, NoKnockoutAtLifePointsOf24OrFewer) {
  RandomSource random;
  for (int32_t life : {0, 24, -5}) {
    for (int fight = 0; fight < 200; ++fight) {
      RecordingFighters fighters(Fighter(100, 0, 0, 0, 100, 100), Fighter(0, 0, 0, 0, 0, 0, life));
      SimulationCounters c;
      DamageExtremes x;
      const FightResult r = SimulateFight(fighters, c, x, random);
      EXPECT_LT(r.ownTotal, KnockoutMarker);
      const auto exchanges = ParseReads(fighters.log);
      EXPECT_GE(exchanges.size(), 6u);
      EXPECT_LE(exchanges.size(), 15u);
    }
  }
}

TEST(SimulateFight, LifePoints25KnockOutOnceTheOwnTotalReaches16) {
  // Always two attacks of 1 point, hitting 100 times in 101.
  RandomSource random;
  int knockouts = 0;
  for (int fight = 0; fight < 500; ++fight) {
    // Own charisma 200 beats every roll from 1 to 100, hence two attacks in each exchange. Damage
    // 0 to 0 against armour 0 deals 1, so the hits in the log add up to the damage total, and 16
    // is the first total above 25 - 10.
    RecordingFighters fighters(Fighter(100, 0, 200, 0, 0, 0), Fighter(0, 0, 0, 0, 0, 0, 25));
    SimulationCounters c;
    DamageExtremes x;
    const FightResult r = SimulateFight(fighters, c, x, random);
    const auto exchanges = ParseReads(fighters.log);
    int total = 0;
    for (std::size_t e = 0; e < exchanges.size(); ++e) {
      total += exchanges[e].ownHits;
      if (total >= 16) {
        EXPECT_EQ(e + 1, exchanges.size()) << "the fight goes on after the knockout";
        break;
      }
    }
    if (total >= 16) {
      ++knockouts;
      EXPECT_EQ(r.ownTotal, KnockoutMarker + total);
      EXPECT_EQ(x.ownMax, total);
    } else {
      EXPECT_EQ(r.ownTotal, total);
    }
  }
  EXPECT_GT(knockouts, 100);
  EXPECT_LT(knockouts, 500);
}

TEST(SimulateFight, KnockoutInTheFirstExchangeEndsTheFight) {
  // Own 30 to 30 against armour 0 deals 31 > 25 - 10; the enemy never hits.
  ScriptedStates script({
      0,  // start of the fight
      StateForDraws({{4, std::nullopt}, {100, std::nullopt}, {100, std::nullopt}, {101, 0}}),
      0,  // raw damage: Random(0)
      0,  // absorbed: Random(1)
  });
  RandomSource random(script);
  FixedFighters fighters(Fighter(100, 0, 0, 0, 30, 30), Fighter(0, 10, 0, 0, 9, 9, 25));
  SimulationCounters c;
  DamageExtremes x;
  const FightResult r = SimulateFight(fighters, c, x, random);
  EXPECT_EQ(r.ownTotal, 60031);
  EXPECT_EQ(r.enemyTotal, 0);
  EXPECT_EQ(c.ownAttempts, 1);
  EXPECT_EQ(c.ownHits, 1);
  // The enemy still gets its attack in the exchange that knocks it out.
  EXPECT_EQ(c.enemyAttempts, 1);
  EXPECT_EQ(c.enemyHits, 0);
  EXPECT_EQ(x, (DamageExtremes{31, 31, 0, 0}));
  // One reseed starts the fight, one serves the exchange and two serve the damage of the single
  // own hit; the enemy's miss adds none.
  EXPECT_EQ(script.Reads(), 4u);
}

TEST(SimulateFight, ZeroSkillsMissEveryAttack) {
  RandomSource random;
  FixedFighters fighters(Fighter(0, 10, 0, 0, 5, 10), Fighter(0, 10, 0, 0, 5, 10, 90));
  SimulationCounters c;
  DamageExtremes x;
  for (int i = 0; i < 100; ++i) {
    const FightResult r = SimulateFight(fighters, c, x, random);
    EXPECT_EQ(r.ownTotal, 0);
    EXPECT_EQ(r.enemyTotal, 0);
  }
  // The counters run on over all 100 fights, each of at least 6 exchanges with one attack per
  // side.
  EXPECT_GE(c.ownAttempts, 600);
  EXPECT_EQ(c.ownAttempts, c.enemyAttempts);
  EXPECT_EQ(c.ownHits, 0);
  EXPECT_EQ(c.enemyHits, 0);
  EXPECT_EQ(x, (DamageExtremes{0, 0, 0, 0}));
}

TEST(SimulateFight, OnlySkillsGivenEveryHitDealsOne) {
  // Equal charisma too: one attack per side in every exchange.
  RandomSource random;
  for (int i = 0; i < 200; ++i) {
    RecordingFighters fighters(Fighter(30, 0, 0, 0, 0, 0), Fighter(60, 0, 0, 0, 0, 0));
    SimulationCounters c;
    DamageExtremes x;
    const FightResult r = SimulateFight(fighters, c, x, random);
    const auto exchanges = ParseReads(fighters.log);
    EXPECT_EQ(r.ownTotal, c.ownHits);
    EXPECT_EQ(r.enemyTotal, c.enemyHits);
    EXPECT_EQ(c.ownAttempts, static_cast<int64_t>(exchanges.size()));
    EXPECT_EQ(c.enemyAttempts, static_cast<int64_t>(exchanges.size()));
  }
}

TEST(SimulateFight, SixtyThousandByDamageAloneEndsAfterThatRoundWithoutMarker) {
  // 10001 a hit, no knockout rule (life points 0).
  RandomSource random;
  int ended = 0;
  for (int i = 0; i < 300; ++i) {
    RecordingFighters fighters(Fighter(100, 0, 0, 0, 10000, 10000), Fighter(0, 0, 0, 0, 0, 0));
    SimulationCounters c;
    DamageExtremes x;
    const FightResult r = SimulateFight(fighters, c, x, random);
    EXPECT_EQ(r.ownTotal, c.ownHits * 10001);
    const auto exchanges = ParseReads(fighters.log);
    int hits = 0;
    for (std::size_t e = 0; e < exchanges.size(); ++e) {
      hits += exchanges[e].ownHits;
      // One attack per exchange adds at most one hit, so the count cannot jump over 6. Six hits
      // make 60006, the first total past 60000; five make 50005.
      if (hits == 6) {
        ++ended;
        EXPECT_LE(exchanges.size() - (e + 1), 4u) << "runs past the end of the round";
        // For 60006 the stored extreme is 6; each further hit in the round adds 10001.
        EXPECT_EQ(x.ownMin, r.ownTotal - KnockoutMarker);  // read as a knockout total
        break;
      }
    }
  }
  EXPECT_GT(ended, 200);
}

TEST(SimulateFight, ReplaysExactlyFromTheSameCounter) {
  // Each run builds its own counter from the same step and start, so nothing carries over from the
  // first run to the second.
  auto run = [] {
    testing::SteppingCounter counter(37, 1000);
    RandomSource random(counter);
    FixedFighters fighters(kOwn, kEnemy);
    SimulationCounters c;
    DamageExtremes x;
    std::vector<FightResult> results;
    for (int i = 0; i < 50; ++i) results.push_back(SimulateFight(fighters, c, x, random));
    return std::tuple(results, c.ownAttempts, c.ownHits, c.enemyAttempts, c.enemyHits, x);
  };
  const auto a = run();
  const auto b = run();
  EXPECT_EQ(std::get<1>(a), std::get<1>(b));
  EXPECT_EQ(std::get<2>(a), std::get<2>(b));
  EXPECT_EQ(std::get<5>(a), std::get<5>(b));
  for (std::size_t i = 0; i < std::get<0>(a).size(); ++i) {
    EXPECT_EQ(std::get<0>(a)[i].ownTotal, std::get<0>(b)[i].ownTotal);
    EXPECT_EQ(std::get<0>(a)[i].enemyTotal, std::get<0>(b)[i].enemyTotal);
  }
}

// The fights of a stepping counter, pinned: a change to the engine that
// alters any draw, total, count or extreme changes the digest.
struct PinnedFights {
  const char* name;
  FighterStats own;
  FighterStats enemy;
  uint64_t step;
  uint64_t digest;
};

// XOR before the multiplication makes the result depend on the order of the values, not just on
// their set. Unsigned arithmetic wraps, and a negative value enters as its 64-bit two's complement
// pattern.
uint64_t Mix(uint64_t digest, int64_t value) {
  return (digest ^ static_cast<uint64_t>(value)) * 0x100000001B3ull;
}

TEST(SimulateFight, PlaysTheSameFightsAsEver) {
  // life_60 differs from usual only in the enemy's life points, 60 instead of 90. The steps range
  // from a counter that stands still to one that jumps by 1000, and the last case drives the
  // arithmetic through 32-bit overflow.
  const PinnedFights cases[] = {
      {"usual", kOwn, kEnemy, 37, 0x559668b76f8454f8},
      {"life_60", kOwn, Fighter(45, 45, 20, 200, 4, 12, 60), 37, 0xc797ebd5ea8178f8},
      {"heavy_blows", Fighter(50, 40, 30, 100, 200, 400), Fighter(45, 45, 20, 1500, 4, 12), 1,
       0x3180d911a635a0},
      {"heavy_blows_life_90", Fighter(50, 40, 30, 100, 200, 400),
       Fighter(45, 45, 20, 1500, 4, 12, 90), 1000, 0xdcc29eca252a7746},
      {"doubles_both_ways", Fighter(70, 20, 80, 726, 8, 20), Fighter(60, 30, 30, 700, 3, 9, 300), 0,
       0x1cc7d407ae629f3c},
      {"absurd", Fighter(INT32_MAX, -7, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MIN),
       Fighter(-5, INT32_MIN, -1, INT32_MAX, 10, -10, 25), 37, 0xe236cc759b1dc12f},
  };
  for (const PinnedFights& c : cases) {
    testing::SteppingCounter counter(c.step, 1234567);
    RandomSource random(counter);
    FixedFighters fighters(c.own, c.enemy);
    SimulationCounters n;
    DamageExtremes x;
    uint64_t digest = 0xCBF29CE484222325ull;
    for (int i = 0; i < 3000; ++i) {
      const FightResult r = SimulateFight(fighters, n, x, random);
      digest = Mix(Mix(digest, r.ownTotal), r.enemyTotal);
    }
    // The counts and extremes go in after the last fight, when the extremes have values to read.
    // Their order in this list is part of the digest.
    for (int64_t v : {n.ownAttempts, n.enemyAttempts, n.ownHits, n.enemyHits,
                      static_cast<int64_t>(random.ReseedCount()), int64_t{*x.ownMin},
                      int64_t{*x.ownMax}, int64_t{*x.enemyMin}, int64_t{*x.enemyMax}})
      digest = Mix(digest, v);
    EXPECT_EQ(digest, c.digest) << c.name << std::hex << " 0x" << digest;
  }
}

// The program's path (numbers from the store's atomics, an inline counter,
// no branch on a hit) against the virtual one, draw for draw.
TEST(PlayFight, TheStoreAndAnInlineCounterPlayTheFightsOfTheVirtualCalls) {
  const std::pair<FighterStats, FighterStats> matchups[] = {
      {kOwn, kEnemy},
      {Fighter(50, 40, 30, 100, 200, 400), Fighter(45, 45, 20, 1500, 4, 12, 90)},
      {Fighter(70, 20, 80, 726, 8, 20), Fighter(60, 30, 30, 700, 3, 9, 300)},
      {Fighter(40, 60, 10, 400, 4, 14), Fighter(80, 30, 50, 66, 2, 14, 45)},
      {Fighter(INT32_MAX, -7, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MIN),
       Fighter(-5, INT32_MIN, -1, INT32_MAX, 10, -10, 25)},
  };
  for (const auto& [own, enemy] : matchups) {
    HeadlessWindow w;
    FixedFighters fixed(own, enemy);
    for (Side side : {Side::Own, Side::Enemy})
      for (std::size_t i = 0; i < kStatCount; ++i) {
        const Stat stat = static_cast<Stat>(i);
        if (side == Side::Own && stat == Stat::lifePoints) continue;  // the enemy's field
        w.SetNumber(WindowFighters::FieldOf(side, stat), fixed.Number(side, stat));
      }
    // Two separate counters with equal step and start: a shared one would be moved by both engines
    // and the draws would part.
    testing::SteppingCounter counter(37, 99);
    RandomSource virtualCalls(counter);
    testing::InlineSteppingRandom inlined(
        CounterSeeds<testing::InlineSteppingCounter>(testing::InlineSteppingCounter(37, 99)));
    WindowFighters window(w);
    StoreFighters store(w);
    SimulationCounters a, b;
    DamageExtremes x, y;
    for (int i = 0; i < 2000; ++i) {
      const FightResult r = SimulateFight(window, a, x, virtualCalls);
      const FightResult s = PlayFight(store, b, y, inlined);
      // ASSERT leaves the whole test at the first differing fight, since the two random states may
      // no longer match after it.
      ASSERT_EQ(r.ownTotal, s.ownTotal) << "fight " << i;
      ASSERT_EQ(r.enemyTotal, s.enemyTotal) << "fight " << i;
    }
    // Equal totals could hide a draw whose result went unused; the reseed count and the final
    // state would give it away.
    EXPECT_EQ(virtualCalls.ReseedCount(), inlined.ReseedCount());
    EXPECT_EQ(virtualCalls.State(), inlined.State());
    EXPECT_EQ(std::tie(a.ownAttempts, a.enemyAttempts, a.ownHits, a.enemyHits),
              std::tie(b.ownAttempts, b.enemyAttempts, b.ownHits, b.enemyHits));
    EXPECT_EQ(x, y);
  }
}

TEST(WindowFighters, ReadsTheFieldsAsTheyStandNow) {
  HeadlessWindow w;
  WindowFighters f(w);
  EXPECT_EQ(f.Number(Side::Enemy, Stat::lifePoints), 0);
  w.SetText(ControlId::edEnemyLifePoints, "90");
  w.SetText(ControlId::edOurDamageMax, "12x");
  // The same object sees the new text, so the earlier 0 was not kept.
  EXPECT_EQ(f.Number(Side::Enemy, Stat::lifePoints), 90);
  EXPECT_EQ(f.Number(Side::Own, Stat::damageMax), 12);
  w.SetText(ControlId::edEnemyLifePoints, "");
  EXPECT_EQ(f.Number(Side::Enemy, Stat::lifePoints), 0);
  // Life points are left out, being asked for the enemy only; the name prefix shows that each
  // field belongs to the right side.
  for (Stat s : {Stat::skill, Stat::agility, Stat::charisma, Stat::armour, Stat::damageMin,
                 Stat::damageMax}) {
    EXPECT_EQ(NameOf(WindowFighters::FieldOf(Side::Own, s)).substr(0, 5), "edOur");
    EXPECT_EQ(NameOf(WindowFighters::FieldOf(Side::Enemy, s)).substr(0, 7), "edEnemy");
  }
}

}  // namespace
}  // namespace arbalon
