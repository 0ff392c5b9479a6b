// Batches started from the window while the user goes on using it.
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <fstream>
#include <sstream>

#include "window_fixture.h"

namespace arbalon::testing {
namespace {

using enum ControlId;

constexpr ControlId kResults[] = {
    edOurAbsorb,      edEnemyAbsorb,    edOurCalcChance,  edEnemyCalcChance, edOurHitRate,
    edEnemyHitRate,   edOurAvgDamage,   edEnemyAvgDamage, edOurMinDamage,    edOurMaxDamage,
    edEnemyMinDamage, edEnemyMaxDamage, edWinChance,      edProgress};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class WindowBatchTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    AuthorOpponentFlag = false;
    const std::pair<ControlId, const char*> stats[] = {
        {edOurStrength, "10"},     {edOurSkill, "50"},       {edOurAgility, "40"},
        {edOurConstitution, "10"}, {edOurCharisma, "30"},    {edOurArmour, "100"},
        {edOurDamageMin, "5"},     {edOurDamageMax, "10"},   {edEnemyStrength, "10"},
        {edEnemySkill, "45"},      {edEnemyAgility, "45"},   {edEnemyConstitution, "10"},
        {edEnemyCharisma, "20"},   {edEnemyArmour, "200"},   {edEnemyDamageMin, "4"},
        {edEnemyDamageMax, "12"},  {edEnemyLifePoints, "90"}};
    for (auto [id, text] : stats) C().SetText(id, text);
  }
  void TearDown() override {
    StopSimulation();
    AuthorOpponentFlag = false;
    WindowTest::TearDown();
  }

  bool Finished() {
    return !SimulationRunning() && !C().HasPending() && Fe().Button(btnSimulate)->isEnabled();
  }
  // Every result field shows what the batch last wrote.
  void ExpectWidgetsShowTheCopy() {
    for (ControlId id : kResults)
      EXPECT_EQ(FromQString(Fe().Edit(id)->text()), C().Text(id)) << NameOf(id);
  }
};

TEST_F(WindowBatchTest, ABatchFromTheButtonFillsEveryResultField) {
  QTest::mouseClick(Fe().Button(btnSimulate), Qt::LeftButton);
  ASSERT_TRUE(SpinUntil([&] { return Finished(); }));
  EXPECT_EQ(Fe().Edit(edProgress)->text(), "1000");
  EXPECT_EQ(Fe().Edit(edOurAbsorb)->text(), QString::fromStdString(C().Text(edOurAbsorb)));
  for (ControlId id : kResults) EXPECT_FALSE(Fe().Edit(id)->text().isEmpty()) << NameOf(id);
  ExpectWidgetsShowTheCopy();
}

TEST_F(WindowBatchTest, TheUserEditsAndClearsWhileABatchRuns) {
  // Long enough on every core that the first clear lands while it runs (a
  // clear after its end would empty the win chance too).
  C().SetText(edSimulationCount, "10000000");
  QTest::mouseClick(Fe().Button(btnSimulate), Qt::LeftButton);
  ASSERT_TRUE(SpinUntil([&] { return !Fe().Button(btnSimulate)->isEnabled(); }));
  // Typing and clearing while the worker reads and writes the same window.
  for (int round = 0; round < 5 && SimulationRunning(); ++round) {
    QLineEdit* hp = Fe().Edit(edEnemyLifePoints);
    hp->clear();
    QTest::keyClicks(hp, "95");
    QTest::keyClicks(Fe().Edit(edOurSkill), "1");
    QTest::mouseClick(Fe().Button(btnClear), Qt::LeftButton);
    EXPECT_EQ(Fe().Edit(edEnemyLifePoints)->text(), "");
    QTest::qWait(5);
  }
  ASSERT_TRUE(SpinUntil([&] { return Finished(); }, 120000));
  ExpectWidgetsShowTheCopy();
  EXPECT_FALSE(Fe().Edit(edWinChance)->text().isEmpty());
  EXPECT_EQ(Fe().Edit(edProgress)->text(), "10000000");
  // Clear emptied the enemy stats; the user's own edits stayed.
  EXPECT_EQ(Fe().Edit(edEnemySkill)->text(), "");
  EXPECT_TRUE(Fe().Edit(edOurSkill)->text().startsWith("50"));
}

TEST_F(WindowBatchTest, AnEnemyReadInRestartsARunningBatch) {
  LoadLanguageFile(C(), "English.lng");
  const std::string page = ReadFile(ARBALON_TEST_DATA "/page_firefox_enemy_english.txt");
  Fe().clipboardText = [&] { return page; };
  C().SetChecked(chkInstantSimulate, true);  // as the options window starts
  C().SetText(edSimulationCount, "2000000");
  QTest::mouseClick(Fe().Button(btnSimulate), Qt::LeftButton);
  ASSERT_TRUE(SpinUntil([&] { return C().Number(edProgress) > 1000; }));
  // A read-in enables the button and, with instant simulation, starts anew.
  C().SetText(edSimulationCount, "5000");
  QTest::mouseClick(Fe().Button(btnRead), Qt::LeftButton);
  ASSERT_TRUE(SpinUntil([&] { return Finished(); }, 120000));
  EXPECT_EQ(Fe().Edit(edProgress)->text(), "5000");
  ExpectWidgetsShowTheCopy();
  Fe().clipboardText = nullptr;
}

TEST_F(WindowBatchTest, ARestartWhileTheErrorBoxIsOpenDoesNotDeadlock) {
  Fe().runMessage = nullptr;
  AuthorOpponentFlag = true;
  C().SetText(edSimulationCount, "100");
  QTest::mouseClick(Fe().Button(btnSimulate), Qt::LeftButton);
  ASSERT_TRUE(SpinUntil([] { return OpenMessageBoxes().size() == 1; }));
  EXPECT_EQ(OpenMessageBoxes()[0]->windowTitle(), "Arbalon");
  EXPECT_EQ(OpenMessageBoxes()[0]->text(), "Error in simulation");
  EXPECT_TRUE(SimulationRunning());
  // The batch waits on its box; a new start stops it and takes the box away.
  QPointer<QMessageBox> first = OpenMessageBoxes()[0];
  P().Simulate();
  ASSERT_TRUE(SpinUntil([&] {
    auto boxes = OpenMessageBoxes();
    return (!first || !first->isVisible()) && boxes.size() == 1;
  }));
  QMessageBox* box = OpenMessageBoxes()[0];
  QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
  ASSERT_TRUE(SpinUntil([&] { return Finished(); }));
  EXPECT_TRUE(OpenMessageBoxes().empty());
  ExpectWidgetsShowTheCopy();
}

// The window's event loop keeps being served during a long batch on every
// core: a 5 ms timer's ticks never fall far behind.
TEST_F(WindowBatchTest, TheEventLoopStaysResponsiveDuringALongBatch) {
  C().SetText(edSimulationCount, "10000000");
  QTimer probe;
  probe.setTimerType(Qt::PreciseTimer);
  probe.setInterval(5);
  QElapsedTimer clock;
  qint64 last = -1;
  qint64 maxGap = 0;
  int ticks = 0;
  QObject::connect(&probe, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    if (last >= 0 && SimulationRunning()) maxGap = std::max(maxGap, now - last);
    last = now;
    ++ticks;
  });
  clock.start();
  probe.start();
  QTest::mouseClick(Fe().Button(btnSimulate), Qt::LeftButton);
  bool typed = false;
  ASSERT_TRUE(SpinUntil(
      [&] {
        if (!typed && SimulationRunning() && ticks > 5) {
          QTest::keyClicks(Fe().Edit(edEnemyLifePoints), "7");
          typed = true;
        }
        return Finished();
      },
      300000));
  probe.stop();
  RecordProperty("max_tick_gap_us", static_cast<int>(maxGap / 1000));
  EXPECT_TRUE(typed);
  // Generous slack for loaded machines and sanitizers; a flooded queue or a
  // blocked window thread shows gaps of seconds.
  EXPECT_LT(maxGap / 1'000'000, 250) << "largest gap between 5 ms ticks, ms";
  ExpectWidgetsShowTheCopy();
  EXPECT_EQ(Fe().Edit(edProgress)->text(), "10000000");
}

}  // namespace
}  // namespace arbalon::testing
