/*
 * Runs whole batches against in-memory windows and checks the text they leave in the result
 * fields. A test fills the fighter fields through SetFighters, sets or scripts the fight count,
 * calls RunBatch directly and then compares the fields, the returned summary or the order of the
 * writes. Randomness comes from a counter built with a fixed argument, so a batch can be replayed
 * beside RunBatch or run twice with equal draws. AuthorOpponentFlag is global state shared by the
 * tests and is put back to false after each one.
 */
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/author_flag.h"
#include "engine/fight.h"
#include "engine/format.h"
#include "engine/run_batch.h"
#include "engine_test_support.h"
#include "program/headless_window.h"

namespace arbalon {
namespace {

using testing::SteppingCounter;

// A headless window that counts reads and can answer the reads of a field
// from a script, as if the user edited it mid-batch (the last value stays).
class ScriptedWindow : public HeadlessWindow {
 public:
  // Scripted values win over the field's text while a script is set, so a later SetText on that
  // field is not seen here. With {3, 5} the first read gives 3 and each later one 5; an empty
  // script falls back to the real field.
  int32_t Number(ControlId id) const override {
    ++reads_[id];
    auto script = scripts_.find(id);
    if (script != scripts_.end() && !script->second.empty()) {
      const int32_t v = script->second.front();
      if (script->second.size() > 1) script->second.pop_front();
      return v;
    }
    return HeadlessWindow::Number(id);
  }
  void Script(ControlId id, std::deque<int32_t> values) { scripts_[id] = std::move(values); }
  void ScriptCount(std::deque<int32_t> values) {
    Script(ControlId::edSimulationCount, std::move(values));
  }
  int Reads(ControlId id) const { return reads_[id]; }

 private:
  mutable std::map<ControlId, std::deque<int32_t>> scripts_;
  mutable std::map<ControlId, int> reads_;
};

// Writes both fighters as the user would, as text. Life points go in for the enemy only; those of
// `own` are ignored.
void SetFighters(Controls& w, const FighterStats& own, const FighterStats& enemy) {
  for (Side side : {Side::Own, Side::Enemy}) {
    const FighterStats& f = side == Side::Own ? own : enemy;
    const std::pair<Stat, int32_t> values[] = {
        {Stat::skill, f.skill},   {Stat::agility, f.agility},     {Stat::charisma, f.charisma},
        {Stat::armour, f.armour}, {Stat::damageMin, f.damageMin}, {Stat::damageMax, f.damageMax}};
    for (auto [stat, v] : values) w.SetText(WindowFighters::FieldOf(side, stat), IntToText(v));
  }
  w.SetText(ControlId::edEnemyLifePoints, IntToText(enemy.lifePoints));
}

class BatchTest : public ::testing::Test {
 protected:
  // The flag outlives the test; left on, it would bring the message box and a lowered win chance
  // into the next one.
  void TearDown() override { AuthorOpponentFlag = false; }
  std::string Text(ControlId id) const { return w.Text(id); }

  ScriptedWindow w;
  SteppingCounter counter{37};
  RandomSource random{counter};
};

const FighterStats kOwn = testing::Fighter(50, 40, 30, 100, 5, 10);
const FighterStats kEnemy = testing::Fighter(45, 45, 20, 200, 4, 12, 90);
// Hits 100 times in 101 for 101 and knocks out an enemy of 25 life points
// with its first hit; the enemy never hits.
const FighterStats kKnocker = testing::Fighter(100, 0, 0, 0, 100, 100);
const FighterStats kVictim = testing::Fighter(0, 0, 0, 0, 0, 0, 25);

// Replays the 300 fights with SimulateFight and derives the expected texts from them. This works
// only while RunBatch draws its random numbers in the same order as the bare loop; an extra draw
// would shift the later fights.
TEST_F(BatchTest, WritesEveryResultAsTheReplayedFightsGive) {
  SetFighters(w, kOwn, kEnemy);
  w.SetText(ControlId::edSimulationCount, "300");
  const SimulationSummary s = RunBatch(w, {}, random);

  // The same fights again from the same counter.
  SteppingCounter again(37);
  RandomSource replay(again);
  FixedFighters fighters(kOwn, kEnemy);
  SimulationCounters c;
  DamageExtremes x;
  int64_t won = 0, ownSum = 0, enemySum = 0;
  FightResult last;
  for (int i = 0; i < 300; ++i) {
    last = SimulateFight(fighters, c, x, replay);
    // Compared before the marker is stripped, so that a knockout outweighs what the enemy dealt;
    // the sum below takes the damage alone.
    won += last.ownTotal > last.enemyTotal;
    ownSum += StripKnockoutMarker(last.ownTotal);
    enemySum += last.enemyTotal;
  }
  EXPECT_TRUE(s.finished);
  EXPECT_EQ(s.fightsWon, won);
  EXPECT_EQ(Text(ControlId::edProgress), "300");
  EXPECT_EQ(Text(ControlId::edOurAbsorb), "0-1");
  EXPECT_EQ(Text(ControlId::edEnemyAbsorb), "2-3");
  // Skill * 100 / (skill + the other's agility), cut to a whole number: 5000 / 95 is 52.6.
  EXPECT_EQ(Text(ControlId::edOurCalcChance), "52");    // 5000 / 95
  EXPECT_EQ(Text(ControlId::edEnemyCalcChance), "52");  // 4500 / 85
  EXPECT_EQ(Text(ControlId::edOurHitRate), TwoDecimals(c.ownHits * 100.0 / c.ownAttempts));
  EXPECT_EQ(Text(ControlId::edEnemyHitRate), TwoDecimals(c.enemyHits * 100.0 / c.enemyAttempts));
  EXPECT_EQ(Text(ControlId::edOurAvgDamage), TwoDecimals(ownSum / 300.0));
  EXPECT_EQ(Text(ControlId::edEnemyAvgDamage), TwoDecimals(enemySum / 300.0));
  EXPECT_EQ(Text(ControlId::edWinChance), TwoDecimals(won * 100.0 / 300));
  EXPECT_EQ(Text(ControlId::edOurMinDamage), IntToText(*x.ownMin));
  EXPECT_EQ(Text(ControlId::edOurMaxDamage), IntToText(*x.ownMax));
  EXPECT_EQ(Text(ControlId::edEnemyMinDamage), IntToText(*x.enemyMin));
  EXPECT_EQ(Text(ControlId::edEnemyMaxDamage), IntToText(*x.enemyMax));
  EXPECT_TRUE(w.Enabled(ControlId::btnSimulate));
}

// With a single fight the average, minimum and maximum are the same number. That they match as
// text shows that the extremes are totals of a fight, not single hits.
TEST_F(BatchTest, OneFightShowsItsTotalsAsAveragesAndExtremes) {
  SetFighters(w, kOwn, kEnemy);
  w.SetText(ControlId::edSimulationCount, "1");
  const SimulationSummary s = RunBatch(w, {}, random);
  EXPECT_EQ(s.fightsRun, 1);
  EXPECT_EQ(Text(ControlId::edOurAvgDamage), IntToText(static_cast<int32_t>(s.ownSum)));
  EXPECT_EQ(Text(ControlId::edOurMinDamage), Text(ControlId::edOurAvgDamage));
  EXPECT_EQ(Text(ControlId::edOurMaxDamage), Text(ControlId::edOurAvgDamage));
  EXPECT_EQ(Text(ControlId::edEnemyAvgDamage), IntToText(static_cast<int32_t>(s.enemySum)));
  EXPECT_EQ(Text(ControlId::edEnemyMinDamage), Text(ControlId::edEnemyAvgDamage));
  EXPECT_EQ(Text(ControlId::edEnemyMaxDamage), Text(ControlId::edEnemyAvgDamage));
  EXPECT_EQ(Text(ControlId::edProgress), "1");
}

TEST_F(BatchTest, TakesItsNumbersAtTheirMoments) {
  SetFighters(w, kOwn, kEnemy);
  w.SetText(ControlId::edSimulationCount, "1");
  const SimulationSummary s = RunBatch(w, {}, random);
  // Once at the start of the batch, once at the start of its one fight.
  for (ControlId id : {ControlId::edOurSkill, ControlId::edOurAgility, ControlId::edEnemySkill,
                       ControlId::edEnemyAgility, ControlId::edOurArmour, ControlId::edEnemyArmour})
    EXPECT_EQ(w.Reads(id), 2) << NameOf(id);
  // The fight count at the start, then for each of the three divisions.
  EXPECT_EQ(w.Reads(ControlId::edSimulationCount), 4);
  EXPECT_EQ(w.Reads(ControlId::edOurCharisma), s.counters.enemyAttempts);  // one a exchange
  EXPECT_EQ(w.Reads(ControlId::edEnemyLifePoints), s.counters.enemyAttempts);
  // Damage fields are read only when a hit lands, so their reads equal the hits of that side.
  EXPECT_EQ(w.Reads(ControlId::edOurDamageMin), s.counters.ownHits);
  EXPECT_EQ(w.Reads(ControlId::edEnemyDamageMax), s.counters.enemyHits);
  EXPECT_EQ(w.Reads(ControlId::edOurStrength), 0);
  EXPECT_EQ(w.Reads(ControlId::edOurConstitution), 0);
}

TEST_F(BatchTest, ACountThatReadsAsZeroOrLessRunsNoFights) {
  SetFighters(w, kOwn, kEnemy);
  for (const char* count : {"abc", "-5", "0", "", " 7"}) {
    // Known leftovers, so that the checks can tell a field left alone (progress keeps 12) from one
    // cleared (the extremes lose their x).
    w.SetText(ControlId::edProgress, "12");
    for (ControlId id : {ControlId::edOurMinDamage, ControlId::edOurMaxDamage,
                         ControlId::edEnemyMinDamage, ControlId::edEnemyMaxDamage})
      w.SetText(id, "x");
    w.SetText(ControlId::edSimulationCount, count);
    const SimulationSummary s = RunBatch(w, {}, random);
    EXPECT_EQ(s.fightsRun, 0) << count;
    EXPECT_EQ(Text(ControlId::edProgress), "12") << count;
    for (ControlId id :
         {ControlId::edOurHitRate, ControlId::edEnemyHitRate, ControlId::edOurAvgDamage,
          ControlId::edEnemyAvgDamage, ControlId::edWinChance})
      EXPECT_EQ(Text(id), "0") << count << " " << NameOf(id);
    for (ControlId id : {ControlId::edOurMinDamage, ControlId::edOurMaxDamage,
                         ControlId::edEnemyMinDamage, ControlId::edEnemyMaxDamage})
      EXPECT_EQ(Text(id), "") << count << " " << NameOf(id);
    EXPECT_EQ(Text(ControlId::edOurAbsorb), "0-1");
    EXPECT_EQ(Text(ControlId::edOurCalcChance), "52");
  }
}

// A fight ends at the knocker's first hit with 101 damage plus the knockout marker. The average
// and extremes must read 101, so the marker has to be gone from each of them before it is shown.
TEST_F(BatchTest, AKnockoutInEveryFightWinsAllAndAveragesTheDamageAlone) {
  SetFighters(w, kKnocker, kVictim);
  w.SetText(ControlId::edSimulationCount, "200");
  RunBatch(w, {}, random);
  EXPECT_EQ(Text(ControlId::edWinChance), "100");
  EXPECT_EQ(Text(ControlId::edOurAvgDamage), "101");
  EXPECT_EQ(Text(ControlId::edOurMinDamage), "101");
  EXPECT_EQ(Text(ControlId::edOurMaxDamage), "101");
  EXPECT_EQ(Text(ControlId::edEnemyAvgDamage), "0");
  EXPECT_EQ(Text(ControlId::edOurCalcChance), "100");
  EXPECT_EQ(Text(ControlId::edEnemyCalcChance), "0");
}

// Winning takes a strictly greater total, so 0 against 0 adds nothing and 50 fights give a chance
// of 0. With no hits the hit rate is 0 too.
TEST_F(BatchTest, EqualTotalsCountAsLost) {
  // Nobody can hit: every fight ends 0 to 0.
  SetFighters(w, testing::Fighter(0, 5, 0, 0, 0, 0), testing::Fighter(0, 5, 0, 0, 0, 0));
  w.SetText(ControlId::edSimulationCount, "50");
  RunBatch(w, {}, random);
  EXPECT_EQ(Text(ControlId::edWinChance), "0");
  EXPECT_EQ(Text(ControlId::edOurHitRate), "0");
  EXPECT_EQ(Text(ControlId::edOurMaxDamage), "0");
}

// Before anyone types, the count field holds 1000 while the fighter fields read as 0, so 1000
// fights run without a hit or a win.
TEST_F(BatchTest, AFreshWindowSimulatesEmptyFields) {
  HeadlessWindow fresh;
  RunBatch(fresh, {}, random);
  EXPECT_EQ(fresh.Text(ControlId::edProgress), "1000");
  EXPECT_EQ(fresh.Text(ControlId::edOurAbsorb), "0-0");
  EXPECT_EQ(fresh.Text(ControlId::edEnemyAbsorb), "0-0");
  for (ControlId id : {ControlId::edOurCalcChance, ControlId::edEnemyCalcChance,
                       ControlId::edOurHitRate, ControlId::edWinChance, ControlId::edOurAvgDamage})
    EXPECT_EQ(fresh.Text(id), "0") << NameOf(id);
}

TEST_F(BatchTest, AuthorFlagShowsTheBoxAndLowersTheWinChance) {
  SetFighters(w, kKnocker, kVictim);
  AuthorOpponentFlag = true;
  // Three fights, all won; the divisions then read 5: 60 before lowering.
  w.ScriptCount({3, 5});
  RunBatch(w, {}, random);
  const std::string p = Text(ControlId::edWinChance);
  // 60 less 28.5, 27.5 or 26.5, the same three steps that turn 100 into 71.5, 72.5 or 73.5 in the
  // next test.
  EXPECT_TRUE(p == "31.5" || p == "32.5" || p == "33.5") << p;
  ASSERT_EQ(w.Messages().size(), 1u);
  EXPECT_EQ(w.Messages()[0], "Error in simulation");

  w.ScriptCount({1, 5});  // 20: lowered below 0, shown as 0
  RunBatch(w, {}, random);
  EXPECT_EQ(Text(ControlId::edWinChance), "0");

  w.ScriptCount({0});  // no fights: the box still comes, the chance stays 0
  RunBatch(w, {}, random);
  EXPECT_EQ(Text(ControlId::edWinChance), "0");
  EXPECT_EQ(w.Messages().size(), 3u);
}

// One batch shows a single value, so 60 batches on the same random source collect what comes up. A
// fourth value fails the test as much as a missing one.
TEST_F(BatchTest, LoweredChanceTakesAllThreeValues) {
  SetFighters(w, kKnocker, kVictim);
  AuthorOpponentFlag = true;
  std::set<std::string> seen;
  for (int i = 0; i < 60; ++i) {
    w.ScriptCount({1});  // 100 before lowering
    RunBatch(w, {}, random);
    seen.insert(Text(ControlId::edWinChance));
  }
  EXPECT_EQ(seen, (std::set<std::string>{"71.5", "72.5", "73.5"}));
}

// The count is read once for the loop and again for the divisions, so an edit in between changes
// the results but not the number of fights. A divisor of 0 gives 0 rather than an infinity or NaN
// text.
TEST_F(BatchTest, CountEditedDuringTheBatchDividesByTheNewValue) {
  SetFighters(w, kKnocker, kVictim);
  w.ScriptCount({4, 0});  // edited to 0 before the divisions
  RunBatch(w, {}, random);
  EXPECT_EQ(Text(ControlId::edOurAvgDamage), "0");
  EXPECT_EQ(Text(ControlId::edWinChance), "0");
  EXPECT_EQ(Text(ControlId::edProgress), "4");

  w.ScriptCount({4, -8});  // a negative divisor: negative results, written as numbers
  RunBatch(w, {}, random);
  // 4 fights of 101 make 404, and 404 / -8 = -50.5; likewise 4 wins * 100 / -8 = -50.
  EXPECT_EQ(Text(ControlId::edOurAvgDamage), "-50.5");
  EXPECT_EQ(Text(ControlId::edWinChance), "-50");
  EXPECT_TRUE(w.Enabled(ControlId::btnSimulate));
}

TEST_F(BatchTest, SkillEditedBetweenFightsCountsFromTheNextFight) {
  // The knocker wins every fight it can hit in, and cannot hit without
  // skill: a skill that comes and goes fight by fight wins every other one.
  SetFighters(w, kKnocker, kVictim);
  w.SetText(ControlId::edSimulationCount, "10");
  // The first 100 goes to the read at the start of the batch. The ten fights then read 0, 100, 0,
  // 100 and so on, so the second, fourth, sixth, eighth and tenth are won: 5 of 10.
  w.Script(ControlId::edOurSkill, {100, 0, 100, 0, 100, 0, 100, 0, 100, 0, 100});
  const SimulationSummary s = RunBatch(w, {}, random);
  EXPECT_EQ(s.fightsRun, 10);
  EXPECT_EQ(s.fightsWon, 5);
  EXPECT_EQ(Text(ControlId::edWinChance), "50");
}

TEST_F(BatchTest, SumsBeyondThirtyTwoBitsAverageCorrectly) {
  // About 5e8 a fight: 200 fights sum far beyond 2^31.
  SetFighters(w, testing::Fighter(100, 0, 0, 0, 99999999, 99999999),
              testing::Fighter(0, 0, 0, 0, 0, 0));
  w.SetText(ControlId::edSimulationCount, "200");
  const SimulationSummary s = RunBatch(w, {}, random);
  EXPECT_GT(s.ownSum, int64_t{1} << 33);
  EXPECT_EQ(Text(ControlId::edOurAvgDamage), TwoDecimals(s.ownSum / 200.0));
  // Whole hits of 10^8; every total of 60000 or more is read as a knockout.
  EXPECT_EQ((s.ownSum + 200 * KnockoutMarker) % 100000000, 0);
}

// A plain headless window takes the store's direct way, without a virtual
// call per number; the same batch through the virtual calls of a subclass
// writes the same everywhere.
TEST_F(BatchTest, TheStoresDirectWayWritesWhatTheVirtualCallsWrite) {
  const std::pair<FighterStats, FighterStats> matchups[] = {
      {kOwn, kEnemy},
      {kKnocker, kVictim},
      {testing::Fighter(50, 40, 30, 100, 200, 400), testing::Fighter(45, 45, 20, 1500, 4, 12, 90)},
  };
  for (const auto& [own, enemy] : matchups) {
    HeadlessWindow direct;
    ScriptedWindow viaCalls;
    for (Controls* window : {static_cast<Controls*>(&direct), static_cast<Controls*>(&viaCalls)}) {
      SetFighters(*window, own, enemy);
      window->SetText(ControlId::edSimulationCount, "700");
    }
    // A counter for each batch: with a shared one the second batch would go on where the first
    // stopped and draw other numbers.
    SteppingCounter first(37), second(37);
    RandomSource directRandom(first), callsRandom(second);
    const SimulationSummary a = RunBatch(direct, {}, directRandom);
    const SimulationSummary b = RunBatch(viaCalls, {}, callsRandom);
    // Proves that the second window really went through the overridden Number(); otherwise the
    // comparison below would show nothing about the two ways.
    EXPECT_GT(viaCalls.Reads(ControlId::edOurCharisma), 700);
    EXPECT_EQ(std::tie(a.fightsRun, a.fightsWon, a.ownSum, a.enemySum),
              std::tie(b.fightsRun, b.fightsWon, b.ownSum, b.enemySum));
    EXPECT_EQ(a.extremes, b.extremes);
    EXPECT_EQ(directRandom.ReseedCount(), callsRandom.ReseedCount());
    for (ControlId id : MainEditBoxes())
      EXPECT_EQ(direct.Text(id), viaCalls.Text(id)) << NameOf(id);
  }
}

// A headless window that logs every write and message box, in order.
class WriteLoggingWindow : public HeadlessWindow {
 public:
  void SetText(ControlId id, std::string_view text) override {
    log.push_back(std::string(NameOf(id)) + "=" + std::string(text));
    HeadlessWindow::SetText(id, text);
  }
  void SetNumber(ControlId id, int32_t value) override {
    log.push_back(std::string(NameOf(id)) + "=" + IntToText(value));
    HeadlessWindow::SetNumber(id, value);
  }
  void SetEnabled(ControlId id, bool enabled) override {
    log.push_back(std::string(NameOf(id)) + (enabled ? " on" : " off"));
    HeadlessWindow::SetEnabled(id, enabled);
  }
  void ShowMessage(std::string_view text, std::stop_token stop) override {
    log.push_back("message " + std::string(text));
    HeadlessWindow::ShowMessage(text, stop);
  }
  std::vector<std::string> log;
};

// Pins the whole sequence of writes of a two-fight batch; what a stopped batch leaves on show
// depends on this order. The button goes off first and on last, and the message box comes before
// the win chance.
TEST_F(BatchTest, WritesItsResultsInOrder) {
  // Knocked out with the first hit: every fight deals 101, the enemy nothing.
  WriteLoggingWindow log;
  SetFighters(log, kKnocker, kVictim);
  log.SetText(ControlId::edSimulationCount, "2");
  AuthorOpponentFlag = true;
  log.log.clear();
  RunBatch(log, {}, random);
  ASSERT_GE(log.log.size(), 1u);
  // The last entry turns the button on, so the one before is the win chance. As it varies, it is
  // checked here and then replaced by a fixed word to let the lists be compared whole.
  const std::string win = log.log[log.log.size() - 2];
  EXPECT_TRUE(win == "edWinChance=71.5" || win == "edWinChance=72.5" || win == "edWinChance=73.5")
      << win;
  log.log[log.log.size() - 2] = "edWinChance=lowered";
  // The hit rate is taken from the window, since the number of misses before the first hit depends
  // on the random draws. The last pair of averages, enemy first, is the one divided by the count
  // field.
  const std::vector<std::string> expected = {
      "btnSimulate off",
      "edOurMinDamage=",
      "edOurMaxDamage=",
      "edEnemyMinDamage=",
      "edEnemyMaxDamage=",
      "edOurAbsorb=0-0",
      "edEnemyAbsorb=0-0",
      "edOurCalcChance=100",
      "edEnemyCalcChance=0",
      // The first fight fills the extremes; the second leaves them as they are.
      "edProgress=1",
      "edOurMinDamage=101",
      "edOurMaxDamage=101",
      "edEnemyMinDamage=0",
      "edEnemyMaxDamage=0",
      "edOurAvgDamage=101",
      "edEnemyAvgDamage=0",
      "edProgress=2",
      "edOurAvgDamage=101",
      "edEnemyAvgDamage=0",
      "edOurHitRate=" + log.Text(ControlId::edOurHitRate),
      "edEnemyHitRate=0",
      "edEnemyAvgDamage=0",
      "edOurAvgDamage=101",
      "message Error in simulation",
      "edWinChance=lowered",
      "btnSimulate on",
  };
  EXPECT_EQ(log.log, expected);
}

// A number as the result fields write it: optional "-", digits, and a
// fraction without trailing zeros.
bool IsResultNumber(const std::string& t) {
  std::size_t i = t.starts_with('-') ? 1 : 0;
  const std::size_t digits = i;
  while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
  if (i == digits) return false;
  if (i == t.size()) return true;
  if (t[i] != '.' || t.back() == '0' || t.back() == '.') return false;
  for (++i; i < t.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(t[i]))) return false;
  return true;
}

// Exact results are not checked here, only that the batch ends and leaves a well-formed number in
// the listed fields.
TEST_F(BatchTest, AbsurdNumbersStillEndWithANumberInEveryField) {
  const int32_t kMin = INT32_MIN, kMax = INT32_MAX;
  // In the first pair skill plus agility is -2^32, whose low 32 bits are zero, so a 32-bit sum
  // would divide by 0. In the second it is 2^32 - 2, beyond a signed 32-bit sum; the last pair
  // makes single hits of about 10^9.
  const std::pair<FighterStats, FighterStats> cases[] = {
      {testing::Fighter(kMin, kMin, kMin, kMin, kMin, kMin),
       testing::Fighter(kMin, kMin, kMin, kMin, kMin, kMin, kMin)},
      {testing::Fighter(kMax, kMax, kMax, kMax, kMax, kMax),
       testing::Fighter(kMax, kMax, kMax, kMax, kMax, kMax, kMax)},
      {testing::Fighter(kMax, 1, kMax, kMin, kMax, kMin),  // reversed damage ranges
       testing::Fighter(-5, kMin, -1, kMax, 10, -10, 25)},
      {testing::Fighter(5, -5, 0, -100, 0, 0), testing::Fighter(-5, 5, 0, -1000, -3, -7, 30)},
      {testing::Fighter(100, 0, 0, 0, 1000000000, 1000000000), testing::Fighter(0, 0, 0, 0, 0, 0)},
  };
  for (const auto& [own, enemy] : cases) {
    SetFighters(w, own, enemy);
    w.SetText(ControlId::edSimulationCount, "40");
    const SimulationSummary s = RunBatch(w, {}, random);
    EXPECT_TRUE(s.finished);
    EXPECT_EQ(Text(ControlId::edProgress), "40");
    for (ControlId id :
         {ControlId::edOurCalcChance, ControlId::edEnemyCalcChance, ControlId::edOurHitRate,
          ControlId::edEnemyHitRate, ControlId::edOurAvgDamage, ControlId::edEnemyAvgDamage,
          ControlId::edOurMinDamage, ControlId::edOurMaxDamage, ControlId::edEnemyMinDamage,
          ControlId::edEnemyMaxDamage, ControlId::edWinChance})
      EXPECT_TRUE(IsResultNumber(Text(id))) << NameOf(id) << " " << Text(id);
    EXPECT_TRUE(w.Enabled(ControlId::btnSimulate));
  }
}

// The stop is requested before the call, so the outcome does not depend on timing: no fight runs
// and the result fields stay as empty as they began.
TEST_F(BatchTest, AStoppedBatchWritesNoResultsAndLeavesTheButton) {
  SetFighters(w, kOwn, kEnemy);
  std::stop_source stop;
  stop.request_stop();
  const SimulationSummary s = RunBatch(w, stop.get_token(), random);
  EXPECT_FALSE(s.finished);
  EXPECT_EQ(s.fightsRun, 0);
  EXPECT_EQ(Text(ControlId::edWinChance), "");
  EXPECT_EQ(Text(ControlId::edOurHitRate), "");
  // The batch switched the button off when it began; only a batch that runs to its end turns it on
  // again.
  EXPECT_FALSE(w.Enabled(ControlId::btnSimulate));
}

}  // namespace
}  // namespace arbalon
