// The batch on several threads, and seeded batches. Meant to run under
// ThreadSanitizer and under Wine as well.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/author_flag.h"
#include "engine/batch.h"
#include "engine/exact_odds.h"
#include "engine/format.h"
#include "engine/run_batch.h"
#include "engine_test_support.h"
#include "program/headless_window.h"

namespace arbalon {
namespace {

using testing::Fighter;

#ifdef ARBALON_FEWER_FIGHTS
constexpr int kScale = 4;  // sanitizer builds run several times slower
#else
// Divides the fight counts of the long tests. The counts it is applied to (20000, 400000 and
// 131072) stay whole when divided by 4, and the last one must, because the blocks of that test
// have to add up to it exactly.
constexpr int kScale = 1;
#endif

// Enters both fighters as a user would, as text in the edit boxes, so each batch reads its input
// through the window. The own fighter's lifePoints is ignored: only the enemy's is written.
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

// Without a seed the batch draws from the clock. The options not set here keep the defaults of
// BatchOptions.
BatchOptions Options(int threads, std::optional<uint64_t> seed = std::nullopt) {
  BatchOptions o;
  o.threads = threads;
  o.seed = seed;
  return o;
}

// Every edit box of the main window, by name.
std::map<std::string, std::string> Boxes(const Controls& w) {
  // A copy keyed by name, so that the boxes of two different windows, or of one window at two
  // moments, can be compared with a single ==.
  std::map<std::string, std::string> boxes;
  for (ControlId id : MainEditBoxes()) boxes[std::string(NameOf(id))] = w.Text(id);
  return boxes;
}

// Bundles the totals for comparison. std::tie holds references into `s`, so the result must not
// outlive the summary it was made from. The extremes are left out and have to be compared
// separately.
auto Tally(const SimulationSummary& s) {
  return std::tie(s.fightsRun, s.fightsWon, s.ownSum, s.enemySum, s.counters.ownAttempts,
                  s.counters.enemyAttempts, s.counters.ownHits, s.counters.enemyHits);
}

// The arguments are skill, agility, charisma, armour, lowest damage, highest damage and life
// points; the last is 0 when left out.
const FighterStats kOwn = Fighter(50, 40, 30, 100, 5, 10);
const FighterStats kEnemy = Fighter(45, 45, 20, 200, 4, 12, 90);
// Wins every fight by a knockout at its first hit; the enemy never hits.
const FighterStats kKnocker = Fighter(100, 0, 0, 0, 100, 100);
// Its 25 life points lie far below the fixed damage of 100, so one hit is enough.
const FighterStats kVictim = Fighter(0, 0, 0, 0, 0, 0, 25);

class BatchThreadsTest : public ::testing::Test {
 protected:
  // Stops the batch before clearing the flag, so that no batch is still running when the flag
  // changes. Both outlive a single test, and this also runs after a failed assertion, so the next
  // test starts with no batch and the flag down.
  void TearDown() override {
    StopSimulation();
    AuthorOpponentFlag = false;
  }
  // Has no time limit: a condition that never comes true hangs the test. The predicate runs while
  // the batch is writing, so it may only read what can be read from another thread.
  template <class Predicate>
  static void WaitUntil(Predicate p) {
    while (!p()) std::this_thread::yield();
  }
};

// --- Seeded batches ------------------------------------------------------------

TEST_F(BatchThreadsTest, ASeededBatchComesOutTheSameOnAnyNumberOfThreads) {
  // With blocks of 1024 fights, 30000 is 29 full blocks and one of 304, 5000 is 4 and one of 904,
  // and 7777 is 7 and one of 609.
  const struct {
    FighterStats own, enemy;
    const char* count;
  } cases[] = {
      {kOwn, kEnemy, "30000"},    // many blocks, the last one short
      {kOwn, kEnemy, "1024"},     // exactly one block
      {kOwn, kEnemy, "1"},        // one fight
      {kOwn, Fighter(45, 45, 20, 200, 4, 12, 40), "5000"},  // knockouts
      {Fighter(70, 20, 80, 150, 8, 20), Fighter(60, 30, 20, 700, 3, 9), "7777"},
  };
  for (const auto& c : cases) {
    std::optional<std::map<std::string, std::string>> first;
    std::optional<SimulationSummary> firstSummary;
    // One thread comes first, so its result is the reference for 2, 3 and 8. Each run gets a fresh
    // window; text left by an earlier run could otherwise hide a box that was not written.
    for (int threads : {1, 2, 3, 8}) {
      HeadlessWindow w;
      SetFighters(w, c.own, c.enemy);
      w.SetText(ControlId::edSimulationCount, c.count);
      const SimulationSummary s = RunBatch(w, {}, Options(threads, 12345));
      EXPECT_TRUE(s.finished);
      EXPECT_EQ(w.Text(ControlId::edProgress), c.count);
      if (!first) {
        first = Boxes(w);
        firstSummary = s;
        continue;
      }
      EXPECT_EQ(Boxes(w), *first) << c.count << " fights on " << threads << " threads";
      EXPECT_EQ(Tally(s), Tally(*firstSummary)) << threads;
      EXPECT_EQ(s.extremes, firstSummary->extremes) << threads;
    }
  }
}

TEST_F(BatchThreadsTest, DifferentSeedsGiveDifferentBatchesAndASeedGivesItsOwnAgain) {
  std::set<std::tuple<int64_t, int64_t, int64_t>> seen;
  // Zero must count as a seed and not as the lack of one. 0 and 2^63 share their low 32 bits, so a
  // seed cut to 32 bits would give the same batch twice and fail the insert.
  for (uint64_t seed : {uint64_t{0}, uint64_t{1}, uint64_t{2}, uint64_t{1} << 63, UINT64_MAX}) {
    HeadlessWindow w;
    SetFighters(w, kOwn, kEnemy);
    w.SetText(ControlId::edSimulationCount, "4000");
    const SimulationSummary s = RunBatch(w, {}, Options(2, seed));
    EXPECT_TRUE(seen.insert({s.fightsWon, s.ownSum, s.enemySum}).second) << seed;
    // The repeat uses three threads instead of two, so it checks the seed and the independence
    // from the thread count together.
    const SimulationSummary again = RunBatch(w, {}, Options(3, seed));
    EXPECT_EQ(Tally(again), Tally(s)) << seed;
  }
}

// The lowering's draw is seeded too, and the box comes once, from the
// batch's thread.
TEST_F(BatchThreadsTest, TheAuthorFlagLowersTheSameOnAnyNumberOfThreads) {
  AuthorOpponentFlag = true;
  // Collects the figures over all seeds. The seeds are fixed, so whether 12 of them reach all
  // three figures does not vary from run to run.
  std::set<std::string> lowered;
  for (uint64_t seed = 0; seed < 12; ++seed) {
    std::optional<std::string> first;
    for (int threads : {1, 4}) {
      HeadlessWindow w;
      SetFighters(w, kKnocker, kVictim);
      w.SetText(ControlId::edSimulationCount, "9000");
      RunBatch(w, {}, Options(threads, seed));
      const std::string p = w.Text(ControlId::edWinChance);
      // Every fight is won, so the plain win chance would be 100; each of these three figures can
      // only come from the lowering.
      EXPECT_TRUE(p == "71.5" || p == "72.5" || p == "73.5") << p;
      EXPECT_EQ(w.Messages(), std::vector<std::string>{"Error in simulation"});
      EXPECT_TRUE(w.Enabled(ControlId::btnSimulate));
      if (first) {
        EXPECT_EQ(p, *first) << seed;
      }
      first = p;
    }
    lowered.insert(*first);
  }
  EXPECT_EQ(lowered.size(), 3u) << "the seeds reach all three lowerings";
}

struct Matchup {
  const char* name;
  FighterStats own, enemy;
};
// The matchups of the statistics tests.
const Matchup kMatchups[] = {
    {"usual", Fighter(50, 40, 30, 100, 5, 10), Fighter(45, 45, 20, 200, 4, 12, 90)},
    {"knockouts", Fighter(50, 40, 30, 100, 5, 10), Fighter(45, 45, 20, 200, 4, 12, 40)},
    {"own_doubles_varying_armour", Fighter(70, 20, 80, 150, 8, 20),
     Fighter(60, 30, 20, 700, 3, 9, 0)},
    {"enemy_doubles_knockouts", Fighter(40, 60, 10, 400, 4, 14),
     Fighter(80, 30, 50, 66, 2, 14, 45)},
    {"close_fight_no_knockout", Fighter(30, 30, 25, 0, 0, 6), Fighter(30, 30, 25, 0, 0, 6, 24)},
};

// A seeded batch is a batch of the model: its win chance lies within its
// 95 % interval of the exact figure as often as a clock batch's does, about
// 19 times in 20, and a large one lies close to it.
TEST_F(BatchThreadsTest, SeededBatchesAgreeWithTheExactOddsAsOftenAsClockBatches) {
  // 24 batches for each of five matchups make 120 of each kind. At 95 % about 114 intervals hold
  // the exact figure, with a standard deviation near 2.4, so the limit of 0.85 (102 batches)
  // leaves about five deviations of room.
  constexpr int kBatches = 24;
  const int32_t fights = 20000 / kScale;
  int seededInside = 0, clockInside = 0, total = 0;
  for (const Matchup& m : kMatchups) {
    const ExactOdds exact = ComputeExactOdds(m.own, m.enemy);
    ASSERT_TRUE(exact.available) << m.name;
    const double win = exact.Win();
    // Builds the interval from the batch's own wins and asks whether it covers the exact chance.
    // Both are fractions from 0 to 1, not percentages.
    auto inside = [&](const SimulationSummary& s) {
      const WilsonInterval i = Wilson95(s.fightsWon, s.fightsRun);
      return i.low <= win && win <= i.high;
    };
    HeadlessWindow w;
    SetFighters(w, m.own, m.enemy);
    w.SetText(ControlId::edSimulationCount, IntToText(fights));
    for (int b = 0; b < kBatches; ++b) {
      // The seeds 1000 to 1023 are used again for each matchup. The bool adds 1 for a hit and 0
      // for a miss.
      seededInside += inside(RunBatch(w, {}, Options(4, 1000 + b)));
      clockInside += inside(RunBatch(w, {}, Options(4)));
      ++total;
    }
    // One large batch, within 4.5 standard errors.
    w.SetText(ControlId::edSimulationCount, IntToText(400000 / kScale));
    const SimulationSummary big = RunBatch(w, {}, Options(0, 99));
    const double n = static_cast<double>(big.fightsRun);
    // For a chance of 0.5 and 400000 fights the standard error is about 0.00079, which allows a
    // difference of about 0.0036. The floor of 1e-12 keeps the tolerance above zero when the exact
    // chance is 0 or 1.
    EXPECT_NEAR(big.fightsWon / n, win, 4.5 * std::sqrt(std::max(win * (1 - win), 1e-12) / n))
        << m.name;
    // And its hit rate, drawn from the same reseeded states.
    const double ownHit =
        std::clamp(std::ceil(HitChance(m.own.skill, m.enemy.agility)), 0.0, 101.0) / 101;
    // The expected rate takes a hit as ceil(HitChance) out of 101 equal outcomes: a chance of 62.5
    // gives 63 / 101, about 0.624. The sample size is the number of attempts, not of fights.
    const double attempts = static_cast<double>(big.counters.ownAttempts);
    EXPECT_NEAR(big.counters.ownHits / attempts, ownHit,
                4.5 * std::sqrt(ownHit * (1 - ownHit) / attempts))
        << m.name;
  }
  const double seededShare = static_cast<double>(seededInside) / total;
  const double clockShare = static_cast<double>(clockInside) / total;
  EXPECT_GE(seededShare, 0.85) << seededInside << " of " << total;
  EXPECT_GE(clockShare, 0.85) << clockInside << " of " << total;
  // A difference of 0.1 is 12 batches out of 120.
  EXPECT_NEAR(seededShare, clockShare, 0.1);
}

// --- Threads -------------------------------------------------------------------

// Threads that read the same clock value still draw different fights: with a
// clock that never moves, the first block of every thread differs.
uint64_t StandingClock() {
  return 123456789;
}

TEST_F(BatchThreadsTest, NoTwoThreadsDrawTheSameFights) {
  // The cast gives both elements one type; the braced list could not be deduced from a function
  // pointer and a bare nullptr.
  for (uint64_t (*clock)() : {&StandingClock, static_cast<uint64_t (*)()>(nullptr)}) {
    constexpr int kThreads = 8;
    // The callback can be called by several fighting threads at once, so the lock guards both
    // containers below.
    std::mutex mutex;
    std::map<int, SimulationSummary> firstBlocks;
    std::set<int64_t> blocks;
    BatchOptions options = Options(kThreads);
    options.clock = clock;
    options.onBlock = [&](const BlockTally& t) {
      std::lock_guard lock(mutex);
      EXPECT_TRUE(blocks.insert(t.block).second) << "block " << t.block << " fought twice";
      // try_emplace leaves an existing entry alone, so only the first block reported for each lane
      // is kept.
      firstBlocks.try_emplace(t.lane, t.part);
    };
    HeadlessWindow w;
    SetFighters(w, kOwn, kEnemy);
    // 8 * 8 * 1024 * 2 is 131072 fights, or 32768 when the scale is 4.
    const int32_t count = kThreads * 8 * 1024 * 2 / kScale;
    w.SetText(ControlId::edSimulationCount, IntToText(count));
    const SimulationSummary s = RunBatch(w, {}, options);
    EXPECT_EQ(s.fightsRun, count);
    // Checks that the blocks cover the batch without a gap. For 131072 fights, count / 64 is 2048,
    // capped at 1024, which makes 128 blocks; for 32768 it is 512, which makes 64 blocks.
    EXPECT_EQ(static_cast<int64_t>(blocks.size()) * std::min<int64_t>(1024, count / 64), count);
    // A slow thread may find no block left, so fewer than eight lanes can show up. With fewer than
    // two there would be nothing to compare.
    ASSERT_GE(firstBlocks.size(), 2u);
    std::set<std::tuple<int64_t, int64_t, int64_t, int64_t>> distinct;
    for (const auto& [lane, part] : firstBlocks)
      distinct.insert({part.fightsWon, part.ownSum, part.enemySum, part.counters.ownHits});
    EXPECT_EQ(distinct.size(), firstBlocks.size()) << (clock ? "standing clock" : "clock");
  }
}

// The sources of two lanes over one standing clock value share no state
// within a long run of reseeds.
TEST_F(BatchThreadsTest, LanesOverOneClockValueReseedToDifferentStates) {
  // Among 20000 random 32-bit states about 0.05 repeats are expected, so the five allowed below
  // are ample, while two lanes running in step would lose thousands.
  std::set<uint32_t> seen;
  int draws = 0;
  for (uint32_t lane = 0; lane < 4; ++lane) {
    // The clock gives every lane the same value, so only the lane number can set the sources
    // apart.
    LaneRandomSource random = MakeLaneSource(lane, &StandingClock);
    for (int i = 0; i < 5000; ++i) {
      random.Reseed();
      seen.insert(random.State());
      ++draws;
    }
  }
  // 20000 states out of 2^32: a few repeats by chance at most.
  EXPECT_GE(seen.size(), static_cast<std::size_t>(draws - 5));
}

TEST_F(BatchThreadsTest, FewerFightsThanThreads) {
  for (const char* count : {"1", "3", "7"}) {
    HeadlessWindow w;
    SetFighters(w, kOwn, kEnemy);
    w.SetText(ControlId::edSimulationCount, count);
    // No more threads than fights: 8 threads asked for 3 fights give 3. The batch below is still
    // asked for 8 and has to cut them down itself.
    EXPECT_EQ(BatchThreads(Options(8), w.Number(ControlId::edSimulationCount)),
              std::min(8, w.Number(ControlId::edSimulationCount)));
    const SimulationSummary s = RunBatch(w, {}, Options(8));
    EXPECT_TRUE(s.finished);
    EXPECT_EQ(IntToText(static_cast<int32_t>(s.fightsRun)), count);
    EXPECT_EQ(w.Text(ControlId::edProgress), count);
    // The extremes are optional, and reading them here relies on at least one fight having been
    // run.
    EXPECT_EQ(w.Text(ControlId::edOurMinDamage), IntToText(*s.extremes.ownMin));
    EXPECT_EQ(w.Text(ControlId::edOurMaxDamage), IntToText(*s.extremes.ownMax));
    EXPECT_EQ(w.Text(ControlId::edEnemyMinDamage), IntToText(*s.extremes.enemyMin));
    EXPECT_EQ(w.Text(ControlId::edEnemyMaxDamage), IntToText(*s.extremes.enemyMax));
    EXPECT_EQ(w.Text(ControlId::edOurAvgDamage), TwoDecimals(static_cast<double>(s.ownSum) / s.fightsRun));
    // Multiplying by 100.0 first makes the division one of doubles; two integers would drop the
    // fraction.
    EXPECT_EQ(w.Text(ControlId::edWinChance), TwoDecimals(s.fightsWon * 100.0 / s.fightsRun));
    if (s.fightsRun == 1) {
      // One fight: the averages are its totals, and so are the extremes.
      EXPECT_EQ(w.Text(ControlId::edOurMinDamage), w.Text(ControlId::edOurAvgDamage));
      EXPECT_EQ(w.Text(ControlId::edEnemyMaxDamage), w.Text(ControlId::edEnemyAvgDamage));
    }
  }
}

TEST_F(BatchThreadsTest, TheAutomaticChoiceKeepsSmallBatchesOnOneThread) {
  const int cores = UsableCores();
  EXPECT_GE(cores, 1);
  // Small, zero and negative counts all give one thread, never none.
  EXPECT_EQ(BatchThreads({}, 1000), 1);
  EXPECT_EQ(BatchThreads({}, 0), 1);
  EXPECT_EQ(BatchThreads({}, -5), 1);
  EXPECT_EQ(BatchThreads({}, 100000000), cores);
  EXPECT_EQ(BatchThreads(Options(1), 100000000), 1);
  // A number asked for outright is not capped by the usable cores, unlike the automatic choice
  // above.
  EXPECT_EQ(BatchThreads(Options(256), 100000000), 256);
  // 3000 fights are two blocks of 1024 and one of 952, so five of the eight threads would have
  // nothing to do.
  EXPECT_EQ(BatchThreads(Options(8, 1), 3000), 3) << "three seeded blocks";
}

// A window that counts the reads of the fight count and answers them from a
// script, as if the user edited it during the batch; safe for the threads.
class CountScriptWindow : public HeadlessWindow {
 public:
  // Each read of the count moves one step along the script, and the last value repeats once the
  // script is used up. Script must be called first: with an empty script, at() throws.
  int32_t Number(ControlId id) const override {
    if (id != ControlId::edSimulationCount) return HeadlessWindow::Number(id);
    std::lock_guard lock(mutex_);
    const int32_t v = script_.at(std::min(reads_, script_.size() - 1));
    ++reads_;
    return v;
  }
  // Replaces the values and the position under one lock, so that no read can pair the new script
  // with the old position.
  void Script(std::vector<int32_t> values) {
    std::lock_guard lock(mutex_);
    script_ = std::move(values);
    reads_ = 0;
  }
  std::size_t Reads() const {
    std::lock_guard lock(mutex_);
    return reads_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<int32_t> script_;
  // Mutable, as is the mutex, because Number is const and still has to count its reads.
  mutable std::size_t reads_ = 0;
};

TEST_F(BatchThreadsTest, ACountEditedDuringTheBatchIsReadWhereItWasRead) {
  for (bool seeded : {false, true}) {
    CountScriptWindow w;
    SetFighters(w, kKnocker, kVictim);
    // 20000 fights run; the divisions find 40000.
    w.Script({20000, 40000});
    // Both branches become an optional of unsigned int, which then converts to the 64-bit seed.
    const SimulationSummary s = RunBatch(w, {}, Options(4, seeded ? std::optional(7u) : std::nullopt));
    EXPECT_EQ(s.fightsRun, 20000);
    // The reads give 20000, then 40000 three times: for the win chance and the two average
    // damages.
    EXPECT_EQ(w.Reads(), 4u) << "once at the start, once for each division";
    // 20000 wins * 100 / 40000 is 50, where the fights actually run would give 100.
    EXPECT_EQ(w.Text(ControlId::edWinChance), "50");
    // 50.5 * 40000 is 2020000 damage, or 101 for each of the 20000 fights run.
    EXPECT_EQ(w.Text(ControlId::edOurAvgDamage), "50.5");
    EXPECT_EQ(w.Text(ControlId::edProgress), "20000");
  }
}

// A headless window that logs the writes of the batch and who made them.
class WriteLog : public HeadlessWindow {
 public:
  // Logs first and then passes the write on. The lock inside Note is released before the window is
  // written.
  void SetText(ControlId id, std::string_view text) override {
    Note(std::string(NameOf(id)) + "=" + std::string(text));
    HeadlessWindow::SetText(id, text);
  }
  void SetNumber(ControlId id, int32_t value) override {
    Note(std::string(NameOf(id)) + "=" + IntToText(value));
    HeadlessWindow::SetNumber(id, value);
  }
  void SetEnabled(ControlId id, bool enabled) override {
    Note(std::string(NameOf(id)) + (enabled ? " on" : " off"));
    HeadlessWindow::SetEnabled(id, enabled);
  }
  std::vector<std::string> Log() const {
    std::lock_guard lock(mutex_);
    return log_;
  }
  // The threads that wrote, in runs of writes by one thread.
  std::vector<int> Runs() const {
    std::lock_guard lock(mutex_);
    return runs_;
  }
  // A number per thread that is never reused, unlike std::thread::id.
  static int ThreadSerial() {
    // A thread gets its number on its first call and keeps it in thread-local storage; the atomic
    // counter keeps two threads from getting the same one.
    static std::atomic<int> next{0};
    thread_local const int serial = next++;
    return serial;
  }

 private:
  void Note(std::string entry) {
    std::lock_guard lock(mutex_);
    log_.push_back(std::move(entry));
    // Adds a number only when the writer changes: writes by threads 0, 0, 1, 1, 0 give the runs 0,
    // 1, 0.
    if (runs_.empty() || runs_.back() != ThreadSerial()) runs_.push_back(ThreadSerial());
  }
  mutable std::mutex mutex_;
  std::vector<std::string> log_;
  std::vector<int> runs_;
};

TEST_F(BatchThreadsTest, ProgressCountsUpToTheCountAndTheSummaryComesLastInItsOrder) {
  WriteLog w;
  SetFighters(w, kOwn, kEnemy);
  w.SetText(ControlId::edSimulationCount, IntToText(400000 / kScale));
  const SimulationSummary s = RunBatch(w, {}, Options(4));
  const std::vector<std::string> log = w.Log();
  // The setup writes above are in the log too. A single run therefore means that RunBatch writes
  // from the thread that called it, and that its helper threads never touch the window.
  EXPECT_EQ(w.Runs(), std::vector{WriteLog::ThreadSerial()}) << "the batch's thread alone";
  int64_t last = 0;
  std::size_t end = 0;
  for (std::size_t i = 0; i < log.size(); ++i) {
    if (log[i].rfind("edProgress=", 0) != 0) continue;
    // Skips the 11 characters of "edProgress=".
    const int64_t progress = std::stoll(log[i].substr(11));
    // Starting from 0, this also rejects a progress of 0 and the same value written twice.
    EXPECT_GT(progress, last) << "progress only grows";
    last = progress;
    end = i;
  }
  EXPECT_EQ(last, s.fightsRun);
  // After the last progress: the extremes and totals of the last fights,
  // then the summary as one thread writes it.
  std::vector<std::string> tail;
  for (std::size_t i = end + 1; i < log.size(); ++i) {
    // Cuts at "=" for texts and numbers and at the space for enabling, so "btnSimulate on" becomes
    // "btnSimulate".
    const std::string name = log[i].substr(0, log[i].find_first_of("= "));
    if (name.find("MinDamage") != std::string::npos || name.find("MaxDamage") != std::string::npos)
      continue;
    tail.push_back(name);
  }
  while (tail.size() > 6) tail.erase(tail.begin());  // the last fight's totals
  EXPECT_EQ(tail, (std::vector<std::string>{"edOurHitRate", "edEnemyHitRate", "edEnemyAvgDamage",
                                            "edOurAvgDamage", "edWinChance", "btnSimulate"}));
  // The extremes were left out of the order check, so their final values are checked here.
  EXPECT_EQ(w.Text(ControlId::edOurMinDamage), IntToText(*s.extremes.ownMin));
  EXPECT_EQ(w.Text(ControlId::edEnemyMaxDamage), IntToText(*s.extremes.enemyMax));
}

TEST_F(BatchThreadsTest, StoppingDuringTheFightsStopsEveryThreadAndWritesNothingMore) {
  HeadlessWindow w;
  SetFighters(w, kOwn, kEnemy);
  // Close to the largest 32-bit count, 2147483647, so that the batch is still fighting when the
  // stop comes.
  w.SetText(ControlId::edSimulationCount, "2000000000");
  for (int i = 0; i < 20; ++i) {
    // Emptied before each round, so that a summary written by a stopped batch would show.
    w.SetText(ControlId::edWinChance, "");
    StartSimulation(w, Options(i % 2 ? 4 : 0));
    // Rises from 10 to 18953 over the rounds, to vary the moment of the stop.
    const int32_t until = 10 + 997 * i;
    WaitUntil([&] { return w.Number(ControlId::edProgress) > until; });
    StopSimulation();
    EXPECT_FALSE(SimulationRunning());
    const auto stopped = Boxes(w);
    // Gives a thread that outlived the stop time to write something that the comparison would
    // catch.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(Boxes(w), stopped) << "nothing is written after the stop";
    EXPECT_EQ(w.Text(ControlId::edWinChance), "");
    // The button stays off after a stop; only a batch that runs to its end switches it on again.
    EXPECT_FALSE(w.Enabled(ControlId::btnSimulate));
  }
}

TEST_F(BatchThreadsTest, RestartsOnSeveralThreadsLeaveOneBatchWritingAtATime) {
  WriteLog w;
  SetFighters(w, kOwn, kEnemy);
  w.SetText(ControlId::edSimulationCount, "200000");
  for (int i = 0; i < 30; ++i) {
    // Each start replaces the batch that may still be running. Every third one is seeded, so both
    // kinds take over from each other.
    StartSimulation(w, Options(3, i % 3 == 0 ? std::optional<uint64_t>(i) : std::nullopt));
    // Even rounds restart at once, odd ones after 0 to 1200 microseconds, so a batch is replaced
    // both before and after it has begun to write.
    if (i % 2) std::this_thread::sleep_for(std::chrono::microseconds(300 * (i % 5)));
  }
  WaitForSimulation();
  // Each batch wrote from its own thread alone, and none after the next had
  // begun: every thread's writes form one run.
  std::vector<int> runs = w.Runs();
  // The setup by the test's own thread is one run, so at least two batches must have written. A
  // batch replaced early may leave no run at all.
  EXPECT_GE(runs.size(), 3u);
  // Sorting brings equal numbers together, so a thread that wrote again after another had begun
  // shows up as a neighbouring pair.
  std::sort(runs.begin(), runs.end());
  EXPECT_EQ(std::adjacent_find(runs.begin(), runs.end()), runs.end());
  EXPECT_EQ(w.Text(ControlId::edProgress), "200000");
  EXPECT_TRUE(w.Enabled(ControlId::btnSimulate));
}

TEST_F(BatchThreadsTest, AStopEndsASeveralThreadBatchWaitingOnItsMessageBox) {
  HeadlessWindow w;
  SetFighters(w, kKnocker, kVictim);
  w.SetText(ControlId::edSimulationCount, "50000");
  // Holds the batch's thread at its message until the message is dismissed or the batch is
  // stopped.
  w.SetBlockingMessages(true);
  AuthorOpponentFlag = true;
  StartSimulation(w, Options(4));
  WaitUntil([&] { return w.MessageOpen(); });
  // The message comes only after all fights are done, so the progress is already complete.
  EXPECT_EQ(w.Text(ControlId::edProgress), "50000");
  StopSimulation();
  EXPECT_FALSE(w.MessageOpen());
  // The win chance is written after the message, so a batch stopped while waiting leaves the box
  // empty.
  EXPECT_EQ(w.Text(ControlId::edWinChance), "");
  StartSimulation(w, Options(4));
  // The stop closed the first message, so this waits for the one of the new batch.
  WaitUntil([&] { return w.MessageOpen(); });
  w.DismissMessage();
  WaitForSimulation();
  const std::string p = w.Text(ControlId::edWinChance);
  EXPECT_TRUE(p == "71.5" || p == "72.5" || p == "73.5") << p;
}

}  // namespace
}  // namespace arbalon
