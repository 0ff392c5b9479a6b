// The batch on its worker thread: restarts, stops and the message box. Meant
// to run under ThreadSanitizer as well.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/author_flag.h"
#include "engine/batch.h"
#include "engine/format.h"
#include "program/headless_window.h"

namespace arbalon {
namespace {

// A headless window that notes which thread made each write.
class WriterLoggingWindow : public HeadlessWindow {
 public:
  void SetText(ControlId id, std::string_view text) override {
    Note();
    HeadlessWindow::SetText(id, text);
  }
  void SetNumber(ControlId id, int32_t value) override {
    Note();
    HeadlessWindow::SetNumber(id, value);
  }
  void SetEnabled(ControlId id, bool enabled) override {
    Note();
    HeadlessWindow::SetEnabled(id, enabled);
  }
  // Writes from the calling thread (the user's edits) are left out of the log.
  static void IgnoreThisThread() { Ignored() = true; }
  std::vector<int> Writers() const {
    std::lock_guard lock(logMutex_);
    return writers_;
  }

 private:
  // A number per thread that is never reused, unlike std::thread::id.
  static int ThreadSerial() {
    static std::atomic<int> next{0};
    // Set at a thread's first logged write. With a reused id a later batch could pass for an
    // earlier one, and the checks for repeated entries would fail for no reason.
    thread_local const int serial = next++;
    return serial;
  }
  static bool& Ignored() {
    thread_local bool ignored = false;
    return ignored;
  }
  void Note() {
    if (Ignored()) return;
    const int serial = ThreadSerial();
    std::lock_guard lock(logMutex_);
    // A new entry only when the writer changes: writes by 1, 1, 2, 2, 1 are kept as 1, 2, 1. A
    // serial that turns up twice therefore means that another thread wrote in between.
    if (writers_.empty() || writers_.back() != serial) writers_.push_back(serial);
  }
  mutable std::mutex logMutex_;
  std::vector<int> writers_;  // runs of writes by one thread
};

// The count is passed as text so that tests can hand in values no int32_t can hold.
void SetMatchup(Controls& w, const char* count) {
  const std::pair<ControlId, const char*> fields[] = {
      {ControlId::edOurSkill, "50"},        {ControlId::edOurAgility, "40"},
      {ControlId::edOurCharisma, "30"},     {ControlId::edOurArmour, "100"},
      {ControlId::edOurDamageMin, "5"},     {ControlId::edOurDamageMax, "10"},
      {ControlId::edEnemySkill, "45"},      {ControlId::edEnemyAgility, "45"},
      {ControlId::edEnemyCharisma, "20"},   {ControlId::edEnemyArmour, "200"},
      {ControlId::edEnemyDamageMin, "4"},   {ControlId::edEnemyDamageMax, "12"},
      {ControlId::edEnemyLifePoints, "90"}, {ControlId::edSimulationCount, count}};
  for (auto [id, text] : fields) w.SetText(id, text);
}

class BatchThreadTest : public ::testing::Test {
 protected:
  // Stops the batch before the flag is reset, so that no worker is running when the global
  // changes.
  void TearDown() override {
    StopSimulation();
    AuthorOpponentFlag = false;
  }
  // Has no time limit: a condition that never comes true hangs the test.
  template <class Predicate>
  static void WaitUntil(Predicate p) {
    while (!p()) std::this_thread::yield();
  }
};

TEST_F(BatchThreadTest, RestartedManyTimesWhileFieldsAreEdited) {
  WriterLoggingWindow w;
  SetMatchup(w, "3000");
  // Called after SetMatchup, so the setup writes stay in the log as its first run; later writes
  // from this thread do not show.
  WriterLoggingWindow::IgnoreThisThread();
  std::jthread editor([&w](std::stop_token stop) {
    WriterLoggingWindow::IgnoreThisThread();
    const char* values[] = {"0", "45", "-3", "abc", "1000", "", "2147483647", "7x"};
    const ControlId inputs[] = {ControlId::edOurSkill,        ControlId::edEnemyAgility,
                                ControlId::edOurCharisma,     ControlId::edEnemyDamageMax,
                                ControlId::edEnemyLifePoints, ControlId::edOurArmour};
    for (unsigned i = 0; !stop.stop_requested(); ++i) {
      // The two indexes run out of step, so a field gets several values in turn: the first one
      // takes "0", "2147483647", "1000" and "-3".
      w.SetText(inputs[i % 6], values[i % 8]);
      w.SetText(ControlId::edOurAvgDamage, "");  // the user clearing the results
      (void)w.Text(ControlId::edProgress);
      (void)w.Text(ControlId::edWinChance);
      w.SetText(ControlId::edSimulationCount, i % 2 ? "2500" : "3000");
    }
  });
  for (int i = 0; i < 60; ++i) {
    StartSimulation(w);
    // A short batch may already be over; then a win chance has been written, and the editor never
    // clears that field.
    EXPECT_TRUE(SimulationRunning() || !w.Text(ControlId::edWinChance).empty());
    // Every third start is followed by a pause of 0 to 1200 microseconds, so that the next start
    // meets the batch at different stages; the others go straight on.
    if (i % 3 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200 * (i % 7)));
  }
  editor.request_stop();
  // The editor must be gone before the last part, or it would overwrite the count of 500.
  editor.join();

  // Each batch's writes form one run: none after the next batch has begun.
  std::vector<int> runs = w.Writers();
  EXPECT_GE(runs.size(), 2u);
  // Sorting brings equal serials together, so adjacent_find() reports a thread with two separate
  // runs.
  std::sort(runs.begin(), runs.end());
  EXPECT_EQ(std::adjacent_find(runs.begin(), runs.end()), runs.end());

  SetMatchup(w, "500");
  StartSimulation(w);
  WaitForSimulation();
  EXPECT_FALSE(SimulationRunning());
  EXPECT_EQ(w.Text(ControlId::edProgress), "500");
  EXPECT_FALSE(w.Text(ControlId::edWinChance).empty());
  EXPECT_TRUE(w.Enabled(ControlId::btnSimulate));
}

TEST_F(BatchThreadTest, AStopEndsABatchWaitingOnItsMessageBox) {
  HeadlessWindow w;
  SetMatchup(w, "20");
  w.SetBlockingMessages(true);
  AuthorOpponentFlag = true;
  StartSimulation(w);
  // From here the worker is held inside the message box, with its fights done and the win chance
  // not yet written.
  WaitUntil([&] { return w.MessageOpen(); });
  EXPECT_TRUE(SimulationRunning());
  // The checks follow at once, so StopSimulation() must return only after the batch has ended.
  StopSimulation();
  EXPECT_FALSE(SimulationRunning());
  EXPECT_FALSE(w.MessageOpen());
  EXPECT_EQ(w.Text(ControlId::edWinChance), "");    // nothing after the box
  EXPECT_FALSE(w.Enabled(ControlId::btnSimulate));  // left as the batch left it
  EXPECT_EQ(w.Text(ControlId::edProgress), "20");
}

TEST_F(BatchThreadTest, AStartWhileTheBoxIsOpenReplacesTheBatch) {
  HeadlessWindow w;
  SetMatchup(w, "20");
  w.SetBlockingMessages(true);
  AuthorOpponentFlag = true;
  StartSimulation(w);
  WaitUntil([&] { return w.MessageOpen(); });
  StartSimulation(w);  // abandons the first box
  // Two messages are needed as well as an open box: the first box alone could still satisfy
  // MessageOpen().
  WaitUntil([&] { return w.Messages().size() == 2 && w.MessageOpen(); });
  EXPECT_EQ(w.Text(ControlId::edWinChance), "");
  w.DismissMessage();
  WaitForSimulation();
  EXPECT_FALSE(w.Text(ControlId::edWinChance).empty());
  EXPECT_TRUE(w.Enabled(ControlId::btnSimulate));
}

TEST_F(BatchThreadTest, AStopFromElsewhereEndsAWait) {
  HeadlessWindow w;
  SetMatchup(w, "5");
  w.SetBlockingMessages(true);
  AuthorOpponentFlag = true;
  StartSimulation(w);
  WaitUntil([&] { return w.MessageOpen(); });
  std::atomic<bool> waited{false};
  std::jthread waiter([&] {
    WaitForSimulation();
    waited = true;
  });
  // The waiter may not have reached its wait yet, or may already be in it; it has to return in
  // both cases.
  StopSimulation();
  waiter.join();
  EXPECT_TRUE(waited);
  // Nothing runs now: stopping and waiting again return at once.
  StopSimulation();
  WaitForSimulation();
  EXPECT_FALSE(SimulationRunning());
}

TEST_F(BatchThreadTest, TheLargestCountsRunUntilStopped) {
  for (const char* count : {"2147483647", "99999999999", "-2147483648"}) {
    HeadlessWindow w;
    SetMatchup(w, count);
    w.SetText(ControlId::edProgress, "x");
    StartSimulation(w);
    // Asks the window how it reads the text instead of assuming what a number beyond 32 bits
    // becomes. Both branches end the batch before w goes out of scope.
    if (w.Number(ControlId::edSimulationCount) > 0) {
      WaitUntil([&] { return w.Number(ControlId::edProgress) > 50; });
      EXPECT_TRUE(SimulationRunning()) << count;
      StopSimulation();
      EXPECT_EQ(w.Text(ControlId::edWinChance), "") << count;
    } else {
      WaitForSimulation();  // no fights
      EXPECT_EQ(w.Text(ControlId::edProgress), "x") << count;
      EXPECT_EQ(w.Text(ControlId::edWinChance), "0") << count;
    }
    EXPECT_FALSE(SimulationRunning()) << count;
  }
}

TEST_F(BatchThreadTest, StartsFromSeveralThreadsLeaveOneBatchAtATime) {
  WriterLoggingWindow w;
  WriterLoggingWindow::IgnoreThisThread();
  SetMatchup(w, "300");
  {
    // Leaving this block joins the four threads, so all 60 starts have been made before the wait
    // below.
    std::vector<std::jthread> starters;
    for (int t = 0; t < 4; ++t)
      starters.emplace_back([&w] {
        for (int i = 0; i < 15; ++i) StartSimulation(w);
      });
  }
  WaitForSimulation();
  std::vector<int> runs = w.Writers();
  std::sort(runs.begin(), runs.end());
  EXPECT_EQ(std::adjacent_find(runs.begin(), runs.end()), runs.end());
  EXPECT_FALSE(SimulationRunning());
}

// What the last batch to run to its end leaves behind, and who hears of it.
TEST_F(BatchThreadTest, AFinishedBatchIsNotedWithItsNumbersAndAStoppedOneIsNot) {
  std::atomic<int> heard{0};
  std::atomic<bool> onOtherThread{true};
  const std::thread::id self = std::this_thread::get_id();
  // The listeners run on another thread and refer to locals of this test: hence the atomics, and
  // the removal before it returns.
  const uint64_t listener = AddBatchFinishedListener([&] {
    ++heard;
    if (std::this_thread::get_id() == self) onOtherThread = false;
  });
  std::atomic<int> heardToo{0};
  const uint64_t other = AddBatchFinishedListener([&] { ++heardToo; });
  HeadlessWindow w;
  SetMatchup(w, "400");
  // Serials go on across tests in one process, so the checks count from the last one seen.
  const uint64_t before = LastFinishedBatch() ? LastFinishedBatch()->serial : 0;
  StartSimulation(w);
  WaitForSimulation();
  std::optional<FinishedBatch> batch = LastFinishedBatch();
  ASSERT_TRUE(batch);
  EXPECT_EQ(batch->serial, before + 1);
  EXPECT_EQ(batch->fightsRun, 400);
  EXPECT_EQ(TwoDecimals(batch->fightsWon * 100 / 400.0), w.Text(ControlId::edWinChance));
  EXPECT_EQ(batch->own.skill, 50);
  EXPECT_EQ(batch->own.damageMax, 10);
  EXPECT_EQ(batch->enemy.armour, 200);
  EXPECT_EQ(batch->enemy.lifePoints, 90);
  EXPECT_TRUE(batch->numbersHeld);
  EXPECT_EQ(heard, 1);
  EXPECT_TRUE(onOtherThread);

  // A field changed while the batch runs: its numbers did not hold.
  SetMatchup(w, "2147483647");
  StartSimulation(w);
  WaitUntil([&] { return w.Number(ControlId::edProgress) > 50; });
  StopSimulation();
  EXPECT_EQ(LastFinishedBatch()->serial, before + 1) << "a stopped batch is not noted";
  // Large enough that the batch is still running when the armour is edited. Its note keeps the 200
  // it started with and reports that the numbers did not hold.
  w.SetText(ControlId::edSimulationCount, "300000");
  StartSimulation(w);
  w.SetText(ControlId::edEnemyArmour, "201");
  WaitForSimulation();
  batch = LastFinishedBatch();
  EXPECT_EQ(batch->serial, before + 2);
  EXPECT_EQ(batch->enemy.armour, 200);
  EXPECT_FALSE(batch->numbersHeld);
  EXPECT_EQ(heard, 2);
  EXPECT_EQ(heardToo, 2);

  // Removing one listener leaves the other in place: the third finished batch raises only
  // heardToo.
  RemoveBatchFinishedListener(listener);
  StartSimulation(w);
  WaitForSimulation();
  EXPECT_EQ(heard, 2) << "removed";
  EXPECT_EQ(heardToo, 3);
  RemoveBatchFinishedListener(other);
  EXPECT_EQ(LastFinishedBatch()->serial, before + 3);
}

}  // namespace
}  // namespace arbalon
