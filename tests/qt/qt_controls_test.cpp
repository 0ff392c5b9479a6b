// The named controls on real widgets, written and read from a second thread.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <atomic>
#include <thread>

#include "engine/numbers.h"
#include "window_fixture.h"

namespace arbalon::testing {
namespace {

using enum ControlId;

using QtControlsTest = WindowTest;

TEST_F(QtControlsTest, WritesOnTheWindowThreadReachTheWidgetAtOnce) {
  C().SetText(edOurSkill, Cp("Умение 5"));
  EXPECT_EQ(Fe().Edit(edOurSkill)->text(), QString::fromUtf8("Умение 5"));
  // A text that does not start as a number reads as 0; the 5 at its end is not picked out.
  EXPECT_EQ(C().Number(edOurSkill), 0);
  C().SetNumber(edOurSkill, -17);
  EXPECT_EQ(Fe().Edit(edOurSkill)->text(), "-17");
  EXPECT_EQ(C().Text(edOurSkill), "-17");
  C().SetEnabled(btnSimulate, false);
  EXPECT_FALSE(Fe().Button(btnSimulate)->isEnabled());
  C().SetText(gbOur, "Own");
  EXPECT_EQ(C().Text(gbOur), "Own");
}

TEST_F(QtControlsTest, TheCopyFollowsTheUsersEdits) {
  // Typed into the widget, not the store, so the store's copy must have been updated by the edit
  // itself. The Backspace below turns 250 into 25, and the copy follows again.
  QTest::keyClicks(Fe().Edit(edEnemyArmour), "250");
  EXPECT_EQ(C().Text(edEnemyArmour), "250");
  EXPECT_EQ(C().Number(edEnemyArmour), 250);
  QTest::keyClick(Fe().Edit(edEnemyArmour), Qt::Key_Backspace);
  EXPECT_EQ(C().Number(edEnemyArmour), 25);
  // The program's own writes are no edits of the user's: nothing comes back.
  C().SetText(edOurArmour, "77");
  EXPECT_EQ(Fe().Edit(edOurArmour)->text(), "77");
  EXPECT_EQ(C().Number(edOurArmour), 77);
  C().SetEnabled(btnRead, false);
  EXPECT_FALSE(Fe().Button(btnRead)->isEnabled());
  EXPECT_FALSE(C().Enabled(btnRead));
}

TEST_F(QtControlsTest, AWorkerReadsAnEditAtItsNextRead) {
  std::atomic<bool> stop{false};
  // Starts at -1 so that it cannot be taken for a value read from the field. The reader may catch
  // the 4 before the 42, which is why the test waits for the final number.
  std::atomic<int32_t> seen{-1};
  std::thread reader([&] {
    while (!stop) seen = C().Number(edOurCharisma);
  });
  QTest::keyClicks(Fe().Edit(edOurCharisma), "42");
  EXPECT_TRUE(SpinUntil([&] { return seen == 42; }));
  // Must come before the join, since the reader loops until it sees the flag.
  stop = true;
  reader.join();
}

// Millions of writes from another thread: few flushes, and the widgets end
// with exactly the last values.
TEST_F(QtControlsTest, ManyWorkerWritesCoalesceIntoFewFlushesWithTheFinalValues) {
  // Taken before the worker starts, so that earlier flushes are not counted against it.
  const uint64_t flushesBefore = C().FlushCount();
  ControlStore& qt = C();
  std::atomic<bool> done{false};
  constexpr int kWrites = 1'000'000;
  std::thread worker([&] {
    for (int i = 1; i <= kWrites; ++i) {
      qt.SetNumber(edProgress, i);
      qt.SetText(edOurAvgDamage, IntToText(i % 97));
    }
    qt.SetEnabled(btnSimulate, false);
    qt.SetText(edWinChance, "57.5");
    // Set after the last write. Once it is seen, an empty pending set means that all the writes
    // have been flushed; checked alone, the set could be empty between two writes.
    done = true;
  });
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(SpinUntil([&] { return done && !qt.HasPending(); }));
  worker.join();
  QCoreApplication::processEvents();
  EXPECT_EQ(Fe().Edit(edProgress)->text(), QString::number(kWrites));
  // The last i is 1,000,000, and 1,000,000 % 97 is 27, so a value from an earlier write would show
  // up here.
  EXPECT_EQ(Fe().Edit(edOurAvgDamage)->text(), QString::number(kWrites % 97));
  EXPECT_EQ(Fe().Edit(edWinChance)->text(), "57.5");
  EXPECT_FALSE(Fe().Button(btnSimulate)->isEnabled());
  // One flush a frame, plus the one the enable change asks for at once.
  const uint64_t flushes = C().FlushCount() - flushesBefore;
  // The bound grows with the time taken: after 800 ms it is 800 / 16 + 4 = 54 flushes, against two
  // million number and text writes in the loop.
  EXPECT_LE(flushes, static_cast<uint64_t>(clock.elapsed() / 16 + 4));
}

TEST_F(QtControlsTest, AUserEditWinsOverAnOlderPendingWorkerWrite) {
  // Joined at once with no event loop running, so the write is in the store but has not reached
  // the widget.
  std::thread([&] { C().SetText(edEnemyLifePoints, "10"); }).join();
  ASSERT_TRUE(C().HasPending());
  QTest::keyClicks(Fe().Edit(edEnemyLifePoints), "5");  // the widget still shows ""
  // The flush must drop the older "10". Writing it now would overwrite what the user has just
  // typed.
  C().Flush();
  EXPECT_EQ(Fe().Edit(edEnemyLifePoints)->text(), "5");
  EXPECT_EQ(C().Text(edEnemyLifePoints), "5");
}

TEST_F(QtControlsTest, AWorkersMessageBoxWaitsForOk) {
  // With the hook cleared, a real box opens, which OpenMessageBoxes can find.
  Fe().runMessage = nullptr;
  std::atomic<bool> returned{false};
  std::thread worker([&] {
    C().ShowMessage("Error in simulation", std::stop_token());
    returned = true;
  });
  ASSERT_TRUE(SpinUntil([] { return OpenMessageBoxes().size() == 1; }));
  QMessageBox* box = OpenMessageBoxes()[0];
  EXPECT_EQ(box->windowTitle(), "Arbalon");
  EXPECT_EQ(box->text(), "Error in simulation");
  // Runs the event loop for a while, so that a worker that does not wait for the answer has time
  // to return and be noticed.
  QTest::qWait(20);
  EXPECT_FALSE(returned);
  // The window is served meanwhile.
  QTest::keyClicks(Fe().Edit(edOurSkill), "3");
  EXPECT_EQ(C().Number(edOurSkill), 3);
  QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
  // The worker is joined only after the answer. A join before the click would block the thread
  // that has to serve the box, and neither would go on.
  ASSERT_TRUE(SpinUntil([&] { return returned.load(); }));
  worker.join();
}

TEST_F(QtControlsTest, AStopTakesTheWorkersMessageBoxAway) {
  Fe().runMessage = nullptr;
  std::stop_source stop;
  std::thread worker([&] { C().ShowMessage("Error in simulation", stop.get_token()); });
  ASSERT_TRUE(SpinUntil([] { return OpenMessageBoxes().size() == 1; }));
  stop.request_stop();
  worker.join();  // returns without the window's thread
  // The worker is already gone while the box may still be open; it is this thread's event loop
  // that closes it.
  ASSERT_TRUE(SpinUntil([] { return OpenMessageBoxes().empty(); }));
}

TEST_F(QtControlsTest, AStopBeforeTheBoxAppearsLeavesNoBoxBehind) {
  Fe().runMessage = nullptr;
  std::stop_source stop;
  stop.request_stop();
  std::thread([&] { C().ShowMessage("Error in simulation", stop.get_token()); }).join();
  // Gives anything the worker queued the chance to run; a box opened late would appear here.
  QTest::qWait(10);
  EXPECT_TRUE(OpenMessageBoxes().empty());
}

TEST_F(QtControlsTest, CombinedEntriesAreKeptInInsertionOrder) {
  C().ClearItems(cbLanguage);
  EXPECT_EQ(C().CurrentIndex(cbLanguage), -1);
  C().AddItem(cbLanguage, "Russian.lng");
  C().AddItem(cbLanguage, "English.lng");
  C().AddItem(cbLanguage, Cp("Русский.lng"));
  // Adding entries selects none of them, whereas a plain QComboBox makes the first entry added to
  // an empty box the current one.
  EXPECT_EQ(C().CurrentIndex(cbLanguage), -1);
  EXPECT_EQ(C().ItemCount(cbLanguage), 3);
  EXPECT_EQ(C().ItemText(cbLanguage, 2), Cp("Русский.lng"));
  EXPECT_EQ(Fe().LanguageBox()->itemText(2), QString::fromUtf8("Русский.lng"));
  C().SetCurrentIndex(cbLanguage, 1);
  EXPECT_EQ(C().CurrentIndex(cbLanguage), 1);
  EXPECT_EQ(C().Text(cbLanguage), "English.lng");
  // Index 7 lies past the three entries: the selection is cleared to -1, not left at 1. Reading
  // entry 9 likewise gives an empty text.
  C().SetCurrentIndex(cbLanguage, 7);
  EXPECT_EQ(C().CurrentIndex(cbLanguage), -1);
  EXPECT_EQ(C().ItemText(cbLanguage, 9), "");
}

}  // namespace
}  // namespace arbalon::testing
