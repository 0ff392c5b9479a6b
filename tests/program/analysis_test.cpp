// The live analysis on the fake front end: how the window opens beside the
// others, the tip of edWinChance, the recomputation after typing (the input
// resting first, the newest numbers winning) and the last batch.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/batch.h"
#include "engine/codepage.h"
#include "engine/exact_odds.h"
#include "tests/program/program_fixture.h"

namespace arbalon::testing {
namespace {

using enum ControlId;
using std::chrono::milliseconds;

// Drives the program through its event entry points and reads the outcome from the fake front end.
// The analysis computes on a worker, so a test either calls Settle before checking a result or
// leaves it out on purpose to look at the state in between.
class AnalysisTest : public ProgramTest {
 protected:
  LiveAnalysis& analysis() { return program().Analysis(); }

  // The user typing a matchup into the fields.
  void Type(ControlId id, const std::string& text) { program().TextEdited(id, text); }
  // Sends thirteen separate edits, as typing would, so the analysis sees twelve unfinished
  // matchups before the last one. The exact figure 24.21 % expected further down depends on these
  // numbers.
  void TypeMatchup(const std::string& enemyArmour = "200") {
    const std::pair<ControlId, std::string> fields[] = {
        {edOurSkill, "50"},           {edOurAgility, "40"},    {edOurCharisma, "30"},
        {edOurArmour, "100"},         {edOurDamageMin, "5"},   {edOurDamageMax, "10"},
        {edEnemySkill, "45"},         {edEnemyAgility, "45"},  {edEnemyCharisma, "20"},
        {edEnemyArmour, enemyArmour}, {edEnemyDamageMin, "4"}, {edEnemyDamageMax, "12"},
        {edEnemyLifePoints, "90"}};
    for (const auto& [id, text] : fields) Type(id, text);
  }
  // Lets the worker finish and delivers its wake-up, as the event loop would.
  void Settle() {
    // The order matters: a finished result reaches the tip only when its wake-up is delivered, so
    // delivering before the worker is idle could leave the newest result waiting.
    analysis().WaitIdle();
    fe().DeliverWakes();
  }
  std::string Tip() { return fe().toolTips[edWinChance]; }
  // The tip's first sentence.
  std::string ExactPart() { return Tip().substr(0, Tip().find(". ") + 1); }
  // Works the odds out afresh from the fields as they stand now, without the live analysis, so a
  // tip made from outdated numbers does not match.
  std::string ExactTip() {
    const ExactOdds odds =
        ComputeExactOdds(FieldNumbers(store(), Side::Own), FieldNumbers(store(), Side::Enemy));
    return "Exact: " + Fixed(odds.Win() * 100, 2) + " %.";
  }
  bool Logged(const std::string& line) {
    return std::find(fe().log.begin(), fe().log.end(), line) != fe().log.end();
  }
};

TEST_F(AnalysisTest, ADoubleClickOnTheWinChanceOrF2OpensTheWindowBesideTheOthers) {
  struct Case {
    const char* name;
    std::function<void(Program&)> event;
    bool opens;
  };
  const Case cases[] = {
      {"double-click on edWinChance", [](Program& p) { p.DoubleClicked(edWinChance); }, true},
      {"F2 in the main window", [](Program& p) { p.KeyPressed(WindowId::Main, Key::F2); }, true},
      {"F2 in the help window", [](Program& p) { p.KeyPressed(WindowId::Help, Key::F2); }, false},
      {"double-click elsewhere", [](Program& p) { p.DoubleClicked(edOurSkill); }, false},
      {"F2 in the options window", [](Program& p) { p.KeyPressed(WindowId::Options, Key::F2); },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new program for each case, since the window is created only once per program and an
    // earlier case would hide the CreateWindow entry looked for here.
    p = std::make_unique<FakeProgram>();
    StartUp();
    fe().ShowWindow(WindowId::Main);
    // Drops the entries of starting up and showing the main window, which leaves only what the
    // event itself caused.
    fe().ClearLog();
    c.event(program());
    EXPECT_EQ(fe().visible[3], c.opens);
    EXPECT_EQ(Logged("CreateWindow Analysis"), c.opens);
    EXPECT_FALSE(Logged("RunModal Analysis")) << "it blocks no other window";
    // Expected false even in the two cases where the window has just become visible, so Showing
    // cannot serve as a visibility check for the analysis.
    EXPECT_FALSE(program().Showing(WindowId::Analysis));
  }
}

TEST_F(AnalysisTest, TheWindowIsCreatedOnceClosesByHidingAndLeavesTheMainWindowWorking) {
  StartUp();
  fe().ShowWindow(WindowId::Main);
  program().DoubleClicked(edWinChance);
  EXPECT_EQ(store().Text(AnalysisForm), "Arbalon: analysis");
  EXPECT_EQ(fe().shownText[AnalysisForm], "Arbalon: analysis");
  EXPECT_TRUE(program().Analysis().Visible());
  // The main window goes on taking input while it shows.
  store().SetText(edEnemySkill, "7");
  program().Clicked(btnClear);
  EXPECT_EQ(store().Text(edEnemySkill), "");
  EXPECT_TRUE(fe().visible[3]);

  // The answer false goes with hiding instead of destroying: the window survives, and the next F2
  // logs ShowWindow without a second CreateWindow.
  EXPECT_FALSE(program().CloseRequested(WindowId::Analysis));
  EXPECT_FALSE(fe().visible[3]);
  EXPECT_TRUE(fe().visible[0]);
  fe().ClearLog();
  program().KeyPressed(WindowId::Main, Key::F2);
  EXPECT_TRUE(fe().visible[3]);
  EXPECT_FALSE(Logged("CreateWindow Analysis"));
  EXPECT_TRUE(Logged("ShowWindow Analysis"));
}

TEST_F(AnalysisTest, TheTipSaysTheExactChanceOfTheFieldsAndHowToOpenTheWindow) {
  StartUp();
  const std::string noLifePoints = "\n" + AnalysisTexts().noLifePoints;
  // Before Settle the start-up computation has not been delivered, so the tip has a placeholder
  // where the figure will stand. The life-points note appears at once, because it needs no
  // computed result.
  EXPECT_EQ(Tip(), "Exact: being computed. No batch yet." + noLifePoints +
                       "\nDouble-click or F2 opens the analysis.");
  Settle();
  EXPECT_EQ(Tip(), "Exact: 0.00 %. No batch yet." + noLifePoints +
                       "\nDouble-click or F2 opens the analysis.")
      << "empty fields: nobody hits, equal totals are lost";
  analysis().SetDelay(milliseconds(0));
  TypeMatchup();
  // Even with no delay the old figure is withdrawn on the edit itself; the new one needs the
  // wake-up that Settle delivers.
  EXPECT_TRUE(Tip().starts_with("Exact: being computed."));
  Settle();
  EXPECT_EQ(Tip(), ExactTip() + " No batch yet.\nDouble-click or F2 opens the analysis.");
  // A fixed figure as well, because the tip and ExactTip would still agree if the odds calculation
  // changed under both of them.
  EXPECT_EQ(ExactTip(), "Exact: 24.21 %.");
}

TEST_F(AnalysisTest, TheTipGivesTheLastBatchAndSaysWhenTheFieldsChangedAfterIt) {
  StartUp();
  analysis().SetDelay(milliseconds(0));
  TypeMatchup();
  Type(edSimulationCount, "2000");
  program().Clicked(btnSimulate);
  WaitForSimulation();
  Settle();
  const std::optional<FinishedBatch> batch = LastFinishedBatch();
  ASSERT_TRUE(batch);
  // The interval is recomputed from the batch's own count of wins and its 2000 fights. In the
  // expected text \x96 is the en dash of code page 1251.
  const WilsonInterval w = Wilson95(batch->fightsWon, 2000);
  // The figure of edWinChance, with two decimals always where the field
  // drops trailing zeros.
  const std::string thisBatch = "This batch: " + Fixed(std::stod(store().Text(edWinChance)), 2) +
                                " % (95 %: " + Fixed(w.low * 100, 1) + "\x96" +
                                Fixed(w.high * 100, 1) + ", 2000 fights).";
  const std::string open = "\nDouble-click or F2 opens the analysis.";
  EXPECT_EQ(Tip(), ExactTip() + " " + thisBatch + open);

  // The exact part follows the new armour while the batch part keeps its old figures; the added
  // line tells the reader that the two no longer describe the same fields.
  Type(edEnemyArmour, "250");
  Settle();
  EXPECT_EQ(Tip(), ExactTip() + " " + thisBatch + "\nThe fields changed after this batch." + open);
  // The fields are compared with the batch's numbers, not watched for edits, so going back from
  // 250 to 200 removes the line again.
  Type(edEnemyArmour, "200");
  Settle();
  EXPECT_EQ(Tip().find("changed"), std::string::npos) << "the batch's numbers again";
  // A text that reads as the same number is no change.
  Type(edEnemyArmour, "200x");
  EXPECT_EQ(Tip().find("changed"), std::string::npos);
}

// A large batch from the button fights on every core this process may use;
// the window then shows all of its fights, and its win chance lies where
// the exact figure says.
TEST_F(AnalysisTest, ALargeBatchFromTheButtonCountsEveryFightOfAllItsThreads) {
  StartUp();
  TypeMatchup();
  Type(edSimulationCount, "400000");
  program().Clicked(btnSimulate);
  WaitForSimulation();
  fe().DeliverWakes();
  const std::optional<FinishedBatch> batch = LastFinishedBatch();
  ASSERT_TRUE(batch);
  EXPECT_EQ(batch->fightsRun, 400000);
  EXPECT_EQ(store().Text(edProgress), "400000");
  EXPECT_TRUE(store().Enabled(btnSimulate));
  const double exact =
      ComputeExactOdds(FieldNumbers(store(), Side::Own), FieldNumbers(store(), Side::Enemy)).Win();
  const double win = std::stod(store().Text(edWinChance)) / 100;
  // Allows 4.5 standard errors of a share over 400000 fights. At 24.21 % one is about 0.00068, so
  // the simulated chance may be off by roughly 0.003, or 0.3 percentage points.
  EXPECT_NEAR(win, exact, 4.5 * std::sqrt(exact * (1 - exact) / 400000));
  EXPECT_EQ(TwoDecimals(batch->fightsWon * 100 / 400000.0), store().Text(edWinChance));
}

TEST_F(AnalysisTest, TypingIsComputedOnceTheInputHasRested) {
  StartUp();
  // Finishes the computation begun at start-up; otherwise it could be counted among those caused
  // by the typing.
  Settle();
  analysis().SetDelay(milliseconds(300));
  const uint64_t before = analysis().Computations();
  for (const char* text : {"1", "12", "120", "1200", "120"}) Type(edEnemyArmour, text);
  Type(edOurSkill, "55");
  // Six edits have been made by now. This relies on their taking less time together than the 300
  // ms delay, which keeps the worker from starting.
  EXPECT_EQ(analysis().Computations(), before) << "nothing yet: the typing goes on";
  Settle();
  EXPECT_EQ(analysis().Computations(), before + 1) << "one computation, of the last numbers";
  EXPECT_EQ(ExactPart(), ExactTip());
  // Nothing done that changes a number of the matchup: nothing computed.
  Type(edSimulationCount, "5000");
  Type(edOurSkill, "55x");
  program().Clicked(btnHelp);
  fe().DeliverPostedCloses();
  Settle();
  EXPECT_EQ(analysis().Computations(), before + 1);
}

TEST_F(AnalysisTest, TheNewestNumbersWinAndAResultOfOlderOnesIsDropped) {
  StartUp();
  Settle();
  analysis().SetDelay(milliseconds(0));
  TypeMatchup("200");
  analysis().WaitIdle();  // its result waits to be delivered
  // The long delay holds back the numbers with armour 400, so the wake-up delivered next can only
  // bring the result for 200, which must not be shown as current.
  analysis().SetDelay(milliseconds(300));
  TypeMatchup("400");
  fe().DeliverWakes();
  EXPECT_TRUE(Tip().starts_with("Exact: being computed.")) << "armour 200 is not shown";
  EXPECT_FALSE(analysis().State().current);
  Settle();
  EXPECT_TRUE(analysis().State().current);
  EXPECT_EQ(analysis().State().result->numbers.enemy.armour, 400);
  EXPECT_EQ(ExactPart(), ExactTip());
  analysis().SetDelay(milliseconds(0));

  // Numbers that the model cannot hold: said so, and typing on still works.
  Type(edOurDamageMax, "2000000000");
  Settle();
  EXPECT_EQ(Tip().substr(0, Tip().find('\n')), "Exact: none for these numbers. No batch yet.");
  Type(edOurDamageMax, "10");
  Settle();
  EXPECT_EQ(ExactPart(), ExactTip());
}

TEST_F(AnalysisTest, TheOpenWindowIsRepaintedWithTheAdviceAndAfterEachChange) {
  StartUp();
  analysis().SetDelay(milliseconds(0));
  TypeMatchup();
  Settle();
  EXPECT_EQ(fe().paints, 0) << "nothing painted while the window is not open";
  program().KeyPressed(WindowId::Main, Key::F2);
  // Opening paints at once with the result already there, which has no advice yet; the Settle
  // after it lets the advice be worked out and painted.
  EXPECT_EQ(fe().paints, 1);
  Settle();
  const LiveAnalysis& a = analysis();
  ASSERT_TRUE(a.State().result);
  EXPECT_TRUE(a.State().result->hasAdvice) << "worked out once the window shows it";
  EXPECT_EQ(a.State().result->advice.size(), kAdvisedStats.size());
  EXPECT_EQ(fe().canvases[cvAnalysis],
            DrawAnalysis(a.State(), AnalysisText, kAnalysisWidth, kAnalysisHeight));
  // Counted from here, an edit costs two paints: one when the figures become outdated and one when
  // the new result arrives.
  const int painted = fe().paints;

  Type(edOurSkill, "60");
  EXPECT_EQ(fe().paints, painted + 1) << "the figures marked as being computed";
  Settle();
  EXPECT_EQ(fe().paints, painted + 2);
  EXPECT_EQ(fe().canvases[cvAnalysis],
            DrawAnalysis(a.State(), AnalysisText, kAnalysisWidth, kAnalysisHeight));
  EXPECT_TRUE(a.State().current && a.State().result->hasAdvice);

  // Closed, it is not painted; the tip still follows the fields.
  program().CloseRequested(WindowId::Analysis);
  Type(edOurSkill, "61");
  Settle();
  EXPECT_EQ(fe().paints, painted + 2);
  EXPECT_FALSE(a.State().result->hasAdvice) << "no advice worked out for a closed window";
  EXPECT_EQ(ExactPart(), ExactTip());
}

TEST_F(AnalysisTest, TheTextsFollowTheLanguageWithEnglishForAFileWithoutThem) {
  InstallLanguage("English.lng");
  InstallLanguage("Russian.lng");
  // Contains a button text but none for the analysis, which forces the fallback. It is written
  // before StartUp so that the program can list it.
  WriteBytes(folder / "Lang/Plain.lng", "[Interface]\r\nbtnRead=Grab\r\n");
  StartUp();
  program().DoubleClicked(edWinChance);
  Settle();
  struct Case {
    const char* file;
    const char* caption;  // UTF-8
    const char* tipStart;
  };
  // Russian comes before the incomplete file on purpose: if missing texts were merely left as they
  // were, Plain.lng would still show the Russian ones.
  const Case cases[] = {
      {"Russian.lng", "Arbalon: анализ", "Точно: "},
      {"Plain.lng", "Arbalon: analysis", "Exact: "},
      {"English.lng", "Arbalon: analysis", "Exact: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const int index = [&] {
      for (int i = 0; i < store().ItemCount(cbLanguage); ++i)
        if (store().ItemText(cbLanguage, i) == c.file) return i;
      return -1;
    }();
    ASSERT_GE(index, 0);
    const int painted = fe().paints;
    program().ComboPicked(cbLanguage, index);
    EXPECT_EQ(fe().shownText[AnalysisForm], Utf8ToCp1251(c.caption));
    EXPECT_TRUE(Cp1251ToUtf8(Tip()).starts_with(c.tipStart)) << Cp1251ToUtf8(Tip());
    // One paint without a Settle: changing the language redraws the figures at hand in new words
    // and waits for no computation.
    EXPECT_EQ(fe().paints, painted + 1);
    EXPECT_EQ(fe().canvases[cvAnalysis].items.back().text, AnalysisText.assumes);
  }
}

// While the enemy's life points allow no knockout the tip and the open
// window say that none is counted; typing them in takes the note away.
TEST_F(AnalysisTest, TheTipAndTheWindowSayThatNoKnockoutIsCountedWhileTheLifePointsAllowNone) {
  StartUp();
  analysis().SetDelay(milliseconds(0));
  TypeMatchup();
  program().DoubleClicked(edWinChance);
  Settle();
  const std::string& note = AnalysisText.noLifePoints;
  // Joins the drawn pieces with spaces, so a phrase broken over several lines by wrapping can
  // still be found.
  auto windowSays = [&] {
    std::string said;
    for (const DrawItem& item : fe().canvases[cvAnalysis].items)
      if (item.kind == DrawItem::Kind::Text) said += item.text + " ";
    return said;
  };
  struct Case {
    const char* lifePoints;
    bool noted;
  };
  // 24 and 25 lie on either side of the limit for this matchup. An empty field and a negative
  // number count as allowing no knockout either.
  const Case cases[] = {{"90", false}, {"24", true}, {"25", false}, {"", true}, {"-1", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lifePoints);
    Type(edEnemyLifePoints, c.lifePoints);
    EXPECT_EQ(analysis().State().noLifePoints, c.noted) << "at once, while it computes";
    Settle();
    EXPECT_EQ(Tip().find("\n" + note + "\n") != std::string::npos, c.noted) << Tip();
    EXPECT_TRUE(Tip().ends_with("\nDouble-click or F2 opens the analysis."));
    // The window wraps the note between words.
    EXPECT_EQ(windowSays().find("No knockout is counted") != std::string::npos, c.noted);
    EXPECT_EQ(fe().canvases[cvAnalysis],
              DrawAnalysis(analysis().State(), AnalysisText, kAnalysisWidth, kAnalysisHeight));
  }
  // Puts back life points that allow a knockout, so the note checked below can only come from
  // Clear.
  Type(edEnemyLifePoints, "90");
  Settle();
  program().Clicked(btnClear);
  Settle();
  EXPECT_TRUE(analysis().State().noLifePoints) << "Clear empties the field";
  EXPECT_NE(Tip().find(note), std::string::npos);
}

}  // namespace
}  // namespace arbalon::testing
