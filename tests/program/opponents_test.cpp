// The opponents list and the stat planner on the fake front end: what a
// read-in records, how the life points follow edEnemyLifePoints, the list's
// operations and its file, the odds and the plan worked out on the worker.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "config/opponents_file.h"
#include "engine/batch.h"
#include "engine/codepage.h"
#include "engine/exact_odds.h"
#include "engine/stat_plan.h"
#include "program/opponents.h"
#include "tests/program/program_fixture.h"

namespace arbalon::testing {
namespace {

using enum ControlId;
using std::chrono::milliseconds;

// A FireFox copy of an English enemy page; an empty name leaves out the
// words around it.
std::string Page(const std::string& name, int skill, int armour = 40) {
  std::string page = "Pugnarium\r\n";
  if (!name.empty())
    page += Utf8ToCp1251("Статистика") + "\r\n" + name + " [12]\r\n" + Utf8ToCp1251("Уровень") +
            ": 12\r\n";
  page += "Strength\r\n10\r\nSkill\r\n" + std::to_string(skill) +
          "\r\nAgility\r\n20\r\nConstitution\r\n30\r\nCharisma\r\n5\r\nArmour " +
          std::to_string(armour) + "\r\nDamage 3 - 9\r\n";
  return page;
}

class OpponentsTest : public ProgramTest {
 protected:
  void SetUp() override {
    InstallLanguage("English.lng");
    InstallLanguage("Russian.lng");
  }
  void Start() {
    StartUp();
    opponents().SetDelay(milliseconds(0));
    program().Analysis().SetDelay(milliseconds(0));
    fe().ShowWindow(WindowId::Main);
    store().SetChecked(chkInstantSimulate, false);
  }
  LiveOpponents& opponents() { return program().Opponents(); }
  const OpponentList& list() { return opponents().List(); }
  std::string CsvPath() const { return folder / "opponents.csv"; }
  void ReadIn(const std::string& page) {
    fe().clipboard = page;
    program().Clicked(btnRead);
  }
  void Type(ControlId id, const std::string& text) { program().TextEdited(id, text); }
  void TypeOwn() {
    for (const auto& [id, text] : {std::pair{edOurSkill, "30"},
                                   {edOurAgility, "25"},
                                   {edOurCharisma, "8"},
                                   {edOurArmour, "30"},
                                   {edOurDamageMin, "3"},
                                   {edOurDamageMax, "10"}})
      Type(id, text);
  }
  void Settle() {
    opponents().WaitIdle();
    program().Analysis().WaitIdle();
    fe().DeliverWakes();
  }
  std::string Life() { return store().Text(edEnemyLifePoints); }
  std::string Saved() { return ReadBytes(CsvPath()); }
};

TEST_F(OpponentsTest, AReadInAddsItsOpponentOnceByPageNameElseByNumbersAndSavesTheList) {
  Start();
  ReadIn(Page("Grom", 40));
  ReadIn(Page("Kestrel", 50));
  ReadIn(Page("", 60));
  ReadIn(Page("", 61));
  ASSERT_EQ(list().Count(), 4u);
  EXPECT_EQ(list().At(0).name, "Grom");
  EXPECT_EQ(list().At(1).name, "Kestrel");
  EXPECT_EQ(list().At(2).name, "Enemy 1");
  EXPECT_EQ(list().At(3).name, "Enemy 2");

  // Read again: updated where they stand, nothing added; a renamed one is
  // still known by its page's name, a nameless one by its eight numbers.
  program().RenameOpponent(0, "  Grom the loud \r\n");
  ReadIn(Page("Grom", 45));
  ReadIn(Page("", 60));
  ASSERT_EQ(list().Count(), 4u);
  EXPECT_EQ(list().At(0).name, "Grom the loud");
  EXPECT_EQ(list().At(0).stats.skill, 45);
  EXPECT_EQ(list().At(2).stats.skill, 60);

  // Written as it changed: a new run reads the same list.
  OpponentList again;
  again.Load(CsvPath());
  ASSERT_EQ(again.Count(), 4u);
  EXPECT_EQ(again.At(0).name, "Grom the loud");
  EXPECT_EQ(again.At(0).pageName, "Grom");
  EXPECT_EQ(again.At(0).stats.skill, 45);

  // An own page and a refused one record nothing.
  ReadIn(ReadBytes(ARBALON_TEST_DATA "/page_firefox_own_english.txt"));
  ReadIn("Skill\r\n0\r\n");
  EXPECT_EQ(list().Count(), 4u);
}

TEST_F(OpponentsTest, NamesComeInTheInterfacesLanguageAndThePagesMarkersFromTheLanguageFile) {
  Start();
  program().ComboPicked(cbLanguage, 1);
  ASSERT_EQ(CurrentLanguageFile, "Russian.lng");
  ReadIn(ReadBytes(ARBALON_TEST_DATA "/page_firefox_enemy.txt"));
  ReadIn(
      Utf8ToCp1251("Сила\r\n10\r\nУмение\r\n20\r\nЛовкость\r\n20\r\nВыносливость\r\n30\r\n"
                   "Харизма\r\n5\r\nДоспехи 40\r\nУрон 3 - 9\r\n"));
  ASSERT_EQ(list().Count(), 2u);
  EXPECT_EQ(list().At(0).name, "Kestrelwynd");
  EXPECT_EQ(list().At(1).name, Utf8ToCp1251("Враг 1"));

  // A language file whose pages put the name between other words.
  std::string lng = ReadBytes(folder / "Lang/English.lng");
  lng.insert(lng.find("[ParseOption]\r\n") + 15, "NameStart=Character\r\nNameEnd=Level\r\n");
  WriteBytes(folder / "Lang/Other.lng", lng);
  ListLanguageFiles(store());
  int other = -1;
  for (int i = 0; i < store().ItemCount(cbLanguage); ++i)
    if (store().ItemText(cbLanguage, i) == "Other.lng") other = i;
  ASSERT_GE(other, 0);
  program().ComboPicked(cbLanguage, other);
  ReadIn("Character\r\n  Brynja [7]\r\nLevel: 7\r\n" + Page("", 70));
  // Without those words on the page, the Russian ones still find a name.
  ReadIn(Page("Hallr", 71));
  ASSERT_EQ(list().Count(), 4u);
  EXPECT_EQ(list().At(2).name, "Brynja");
  EXPECT_EQ(list().At(3).name, "Hallr");
}

TEST_F(OpponentsTest, LifePointsAreWhatTheFieldHoldsWhileTheOpponentIsInTheEnemyFields) {
  Start();
  ReadIn(Page("Grom", 40));
  EXPECT_EQ(Life(), "") << "nothing known yet";
  EXPECT_FALSE(list().At(0).lifePointsKnown);
  Type(edEnemyLifePoints, "90");
  EXPECT_TRUE(list().At(0).lifePointsKnown);
  EXPECT_EQ(list().At(0).stats.lifePoints, 90);
  EXPECT_NE(Saved().find(",90,Grom"), std::string::npos) << Saved();

  // Read again with the field emptied: the stored life points come back.
  program().Clicked(btnClear);
  ReadIn(Page("Grom", 40));
  EXPECT_EQ(Life(), "90");
  // Read again with the field filled: the field's value is taken.
  Type(edEnemyLifePoints, "120");
  ReadIn(Page("Grom", 41));
  EXPECT_EQ(Life(), "120");
  EXPECT_EQ(list().At(0).stats.lifePoints, 120);

  // Emptied: not known, and saved so.
  Type(edEnemyLifePoints, "");
  EXPECT_FALSE(list().At(0).lifePointsKnown);
  EXPECT_NE(Saved().find(",,Grom"), std::string::npos) << Saved();

  // Another opponent in the fields takes what is typed; a stat typed by
  // hand leaves no opponent in them, and the life points then belong to none.
  Type(edEnemyLifePoints, "70");
  program().Clicked(btnClear);
  ReadIn(Page("Kestrel", 50));
  Type(edEnemyLifePoints, "55");
  Type(edEnemySkill, "51");
  Type(edEnemyLifePoints, "66");
  EXPECT_EQ(list().At(0).stats.lifePoints, 70);
  EXPECT_EQ(list().At(1).stats.lifePoints, 55);
  EXPECT_EQ(opponents().InFields(), std::nullopt);

  // A leading blank reads as the fight reads it; blanks alone as empty.
  Type(edEnemySkill, "50");
  ASSERT_EQ(opponents().InFields(), 1u);
  for (const auto& [typed, known, value] :
       {std::tuple{" 90", true, 0}, {"  ", false, 0}, {"-5", true, -5}, {"12x", true, 12}}) {
    SCOPED_TRACE(typed);
    Type(edEnemyLifePoints, typed);
    EXPECT_EQ(list().At(1).lifePointsKnown, known);
    if (known) EXPECT_EQ(list().At(1).stats.lifePoints, value);
  }
}

// With "simulate on read-in" the batch fights the stored life points of a
// known opponent, not the empty field they replace.
TEST_F(OpponentsTest, ABatchStartedByTheReadInFightsTheStoredLifePoints) {
  Start();
  TypeOwn();
  ReadIn(Page("Grom", 40));
  Type(edEnemyLifePoints, "90");
  program().Clicked(btnClear);
  store().SetChecked(chkInstantSimulate, true);
  Type(edSimulationCount, "50");
  ReadIn(Page("Grom", 40));
  WaitForSimulation();
  const std::optional<FinishedBatch> batch = LastFinishedBatch();
  ASSERT_TRUE(batch);
  EXPECT_EQ(batch->fightsRun, 50);
  EXPECT_EQ(batch->enemy.lifePoints, 90);
  EXPECT_EQ(batch->enemy.skill, 40);
}

TEST_F(OpponentsTest, TheListsOperationsReachTheFieldsAndTheFile) {
  Start();
  ReadIn(Page("Grom", 40, 41));
  Type(edEnemyLifePoints, "90");
  ReadIn(Page("Kestrel", 50, 51));
  Type(edEnemyLifePoints, "");

  // Selecting puts the numbers and the life points into the enemy fields.
  program().SelectOpponent(0);
  EXPECT_EQ(store().Text(edEnemySkill), "40");
  EXPECT_EQ(store().Text(edEnemyArmour), "41");
  EXPECT_EQ(store().Text(edEnemyDamageMax), "9");
  EXPECT_EQ(Life(), "90");
  program().SelectOpponent(1);
  EXPECT_EQ(Life(), "") << "not known";

  // Life points set in the list: into the field while it is the one shown.
  program().SetOpponentLifePoints(1, "75");
  EXPECT_EQ(Life(), "75");
  program().SetOpponentLifePoints(0, "95");
  EXPECT_EQ(Life(), "75");
  EXPECT_EQ(list().At(0).stats.lifePoints, 95);
  program().SetOpponentLifePoints(1, " ");
  EXPECT_EQ(Life(), "");
  EXPECT_FALSE(list().At(1).lifePointsKnown);

  // A blank name is refused; indices past the end do nothing.
  program().RenameOpponent(1, " \t");
  EXPECT_EQ(list().At(1).name, "Kestrel");
  program().SelectOpponent(7);
  program().RemoveOpponent(7);
  program().SetOpponentLifePoints(7, "1");
  program().RenameOpponent(7, "x");
  EXPECT_EQ(list().Count(), 2u);

  program().RemoveOpponent(0);
  ASSERT_EQ(list().Count(), 1u);
  EXPECT_EQ(opponents().InFields(), 0u) << "Kestrel is still the one in the fields";
  EXPECT_EQ(Saved().find("Grom"), std::string::npos);

  // Clearing asks first; a no keeps everything.
  fe().confirmAnswer = false;
  program().ClearOpponents(WindowId::Main);
  ASSERT_EQ(fe().confirmations.size(), 1u);
  EXPECT_EQ(fe().confirmations[0], OpponentText.confirmClear);
  EXPECT_EQ(list().Count(), 1u);
  fe().confirmAnswer = true;
  program().ClearOpponents(WindowId::Main);
  EXPECT_EQ(list().Count(), 0u);
  EXPECT_EQ(Saved().find("Kestrel"), std::string::npos);
  // An empty list is not asked about.
  program().ClearOpponents(WindowId::Main);
  EXPECT_EQ(fe().confirmations.size(), 2u);
}

TEST_F(OpponentsTest, AFileThatCannotBeReadIsNeverWrittenAndTheNoteSaysSoOnce) {
  const std::string garbage = "this is no opponents file\r\n1,2,3\r\n";
  WriteBytes(CsvPath(), garbage);
  Start();
  program().Run();
  ASSERT_FALSE(fe().notes.empty());
  EXPECT_NE(fe().notes.back().text.find(OpponentText.unreadable), std::string::npos)
      << fe().notes.back().text;
  const std::size_t notes = fe().notes.size();
  ReadIn(Page("Grom", 40));
  ReadIn(Page("Kestrel", 50));
  Type(edEnemyLifePoints, "80");
  EXPECT_EQ(list().Count(), 2u) << "kept for the run";
  EXPECT_EQ(ReadBytes(CsvPath()), garbage);
  // The read-in's own notes aside, the file is not named again.
  for (std::size_t i = notes; i < fe().notes.size(); ++i)
    EXPECT_EQ(fe().notes[i].text.find(OpponentText.unreadable), std::string::npos);
}

// A save that fails is said once, not at every change, and the next one that
// succeeds writes everything the run kept.
TEST_F(OpponentsTest, AFailedSaveIsSaidOnceAndTheNextSaveWritesEverything) {
  Start();
  program().Run();
  ReadIn(Page("Grom", 40));
  std::filesystem::remove_all(folder.path());
  fe().notes.clear();
  ReadIn(Page("Kestrel", 50));
  Type(edEnemyLifePoints, "80");
  ReadIn(Page("Hallr", 60));
  int said = 0;
  for (const auto& n : fe().notes)
    said += n.text.find("The opponents could not be saved") != std::string::npos;
  EXPECT_EQ(said, 1);
  EXPECT_EQ(list().Count(), 3u);

  std::filesystem::create_directories(folder.path());
  program().RenameOpponent(0, "Grom the loud");
  const std::string saved = Saved();
  for (const char* text : {"Grom the loud", "Kestrel,", ",80,Kestrel", "Hallr"})
    EXPECT_NE(saved.find(text), std::string::npos) << text;
}

TEST_F(OpponentsTest, RowsThatCannotBeReadAreKeptAndReportedOnceTheOthersLoad) {
  WriteBytes(CsvPath(),
             "name,strength,skill,agility,constitution,charisma,armour,damageMin,damageMax,"
             "lifePoints,pageName\r\n"
             "Grom,10,40,20,30,5,40,3,9,90,Grom\r\n"
             "Broken,ten,40,20,30,5,40,3,9,,\r\n");
  Start();
  program().Run();
  ASSERT_EQ(list().Count(), 1u);
  ASSERT_EQ(fe().notes.size(), 1u);
  EXPECT_NE(fe().notes[0].text.find("1 row could not be read"), std::string::npos);
  ReadIn(Page("Grom", 40));
  EXPECT_EQ(Life(), "90");
  ReadIn(Page("Kestrel", 50));
  EXPECT_NE(Saved().find("Broken,ten,"), std::string::npos) << "the row stays as it stood";
  EXPECT_NE(Saved().find("Kestrel"), std::string::npos);
  for (const auto& n : fe().notes) EXPECT_EQ(n.text.find("Broken"), std::string::npos);
}

// The odds of every opponent against the own fields, worked out on the
// worker, highest win chance first; a click on a row selects it.
TEST_F(OpponentsTest, TheRankingFollowsTheOwnFieldsAndAClickSelectsOrRemoves) {
  Start();
  TypeOwn();
  ReadIn(Page("Weak", 10));
  ReadIn(Page("Strong", 80));
  ReadIn(Page("Middle", 30));
  Type(edEnemyLifePoints, "60");
  Settle();
  const OpponentsState s = opponents().State();
  ASSERT_EQ(s.odds.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    ASSERT_NE(s.odds[i], nullptr) << i;
    FighterStats enemy = list().At(i).stats;
    if (!list().At(i).lifePointsKnown) enemy.lifePoints = 0;
    const ExactOdds exact = ComputeExactOdds(FieldNumbers(store(), Side::Own), enemy);
    EXPECT_DOUBLE_EQ(s.odds[i]->win, exact.Win());
    EXPECT_DOUBLE_EQ(s.odds[i]->knockout, exact.winByKnockout);
  }
  EXPECT_GT(s.odds[2]->knockout, 0) << "the life points count";

  OpponentsDrawing d = opponents().Draw();
  ASSERT_EQ(d.rows.size(), 3u);
  EXPECT_EQ(list().At(d.rows[0].index).name, "Weak");
  EXPECT_EQ(list().At(d.rows[2].index).name, "Strong");
  EXPECT_EQ(s.selected, 2u) << "the one read last";

  // New own numbers: every row waits for its new figures, then has them.
  Type(edOurSkill, "90");
  for (const OpponentOdds* o : opponents().State().odds) EXPECT_EQ(o, nullptr);
  Settle();
  for (const OpponentOdds* o : opponents().State().odds) EXPECT_NE(o, nullptr);

  // A click in a row selects it; one in its remove cell removes it.
  d = opponents().Draw();
  const OpponentRowBox last = d.rows.back();
  program().OpponentsCanvasClicked(last.row.x + 5, last.row.y + 5);
  EXPECT_EQ(store().Text(edEnemySkill), std::to_string(list().At(last.index).stats.skill));
  const std::string removed = list().At(d.rows[0].index).name;
  program().OpponentsCanvasClicked(d.rows[0].remove.x + 2, d.rows[0].remove.y + 2);
  ASSERT_EQ(list().Count(), 2u);
  for (std::size_t i = 0; i < list().Count(); ++i) EXPECT_NE(list().At(i).name, removed);
  // Between rows or below them: nothing.
  program().OpponentsCanvasClicked(2, 2);
  program().OpponentsCanvasClicked(5, kOpponentsHeight - 2);
  EXPECT_EQ(list().Count(), 2u);
}

TEST_F(OpponentsTest, ThePlanIsWorkedOutForTheListOrTheEnemyInTheFieldsNewestPointsWinning) {
  Start();
  TypeOwn();
  ReadIn(Page("Grom", 40));
  program().Clicked(btnClear);
  const FighterStats own = FieldNumbers(store(), Side::Own);
  const FighterStats grom = list().At(0).stats;

  struct Case {
    const char* typed;
    PlanView::Status status;
  };
  for (const Case& c : {Case{"", PlanView::Status::NoPoints},
                        {"1001", PlanView::Status::BadPoints},
                        {"-1", PlanView::Status::BadPoints},
                        {"5x", PlanView::Status::BadPoints},
                        {" 4 ", PlanView::Status::Done},
                        {"0", PlanView::Status::Done}}) {
    SCOPED_TRACE(c.typed);
    program().PlanPointsTyped(c.typed);
    Settle();
    EXPECT_EQ(opponents().Plan().status, c.status);
  }

  // A large plan is stopped for the newest points.
  program().PlanPointsTyped("1000");
  program().PlanPointsTyped("6");
  Settle();
  PlanView v = opponents().Plan();
  ASSERT_EQ(v.status, PlanView::Status::Done);
  EXPECT_TRUE(v.againstList);
  const StatPlan expected = PlanStatPoints(own, {grom}, 6);
  ASSERT_EQ(v.plan.best.size(), expected.best.size());
  for (std::size_t i = 0; i < expected.best.size(); ++i) {
    EXPECT_EQ(v.plan.best[i].skill, expected.best[i].skill);
    EXPECT_EQ(v.plan.best[i].agility, expected.best[i].agility);
    EXPECT_DOUBLE_EQ(v.plan.best[i].meanWin, expected.best[i].meanWin);
  }

  // The analysis window draws it, and the armour for the next step.
  program().DoubleClicked(edWinChance);
  Settle();
  bool best = false, armour = false;
  for (const DrawItem& item : fe().canvases[cvAnalysis].items) {
    best |= item.text.starts_with("Best: skill +" + std::to_string(expected.best[0].skill));
    armour |= item.text ==
              FillIn(AnalysisText.armourNextStep, {std::to_string(*ArmourForNextStep(own.armour))});
  }
  EXPECT_TRUE(best);
  EXPECT_TRUE(armour);

  // An empty list: against the enemy in the fields.
  fe().confirmAnswer = true;
  program().ClearOpponents(WindowId::Main);
  Type(edEnemySkill, "35");
  Type(edEnemyAgility, "30");
  Type(edEnemyDamageMin, "2");
  Type(edEnemyDamageMax, "8");
  Settle();
  v = opponents().Plan();
  ASSERT_EQ(v.status, PlanView::Status::Done);
  EXPECT_FALSE(v.againstList);
  EXPECT_DOUBLE_EQ(v.plan.meanWinBefore,
                   PlanStatPoints(own, {FieldNumbers(store(), Side::Enemy)}, 6).meanWinBefore);
}

// The window's thread never waits for the plan: typing while a thousand
// points are planned returns with the plan still being worked out, and the
// end of the program stops it rather than waiting for it.
TEST_F(OpponentsTest, TypingWhileALongPlanRunsWaitsForNothingAndTheEndStopsIt) {
  Start();
  TypeOwn();
  for (int skill : {40, 50, 60, 70}) ReadIn(Page("", skill));
  program().PlanPointsTyped("1000");
  Type(edOurSkill, "31");
  EXPECT_EQ(opponents().Plan().status, PlanView::Status::Computing);
  EXPECT_EQ(opponents().Plan().opponents, 4u);
  p.reset();
}

TEST(OpponentWorkerTest, APlanOffersItsProgressAsItGoesAndAStopEndsItSoon) {
  std::vector<double> seen;
  std::mutex m;
  OpponentWorker* self = nullptr;
  OpponentWorker worker([&] {
    if (std::optional<OpponentFigures> f = self->Take()) {
      std::lock_guard lock(m);
      if (f->job.planPoints == 60) seen.push_back(f->planned ? 2.0 : f->planProgress);
    }
  });
  self = &worker;
  FighterStats own{10, 60, 50, 10, 20, 100, 5, 15, 0};
  FighterStats enemy{10, 55, 55, 10, 25, 120, 4, 16, 80};
  OpponentJob job{own, {enemy}, 60, {enemy}};
  worker.Request(job, milliseconds(0));
  worker.WaitIdle();
  std::lock_guard lock(m);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), 2.0) << "the plan at the end";
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]);
  EXPECT_GT(seen.size(), 3u) << "progress on the way";
}

TEST(OpponentWorkerTest, ANewerRequestStopsALongPlanAndOnlyItsFiguresAreOffered) {
  OpponentWorker worker([] {});
  FighterStats own{10, 60, 50, 10, 20, 100, 5, 15, 0};
  FighterStats enemy{10, 55, 55, 10, 25, 120, 4, 16, 80};
  worker.Request(OpponentJob{own, {enemy}, 1000, {enemy}}, milliseconds(0));
  const auto start = std::chrono::steady_clock::now();
  worker.Request(OpponentJob{own, {enemy}, 3, {enemy}}, milliseconds(0));
  worker.WaitIdle();
  const std::optional<OpponentFigures> f = worker.Take();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->job.planPoints, 3);
  EXPECT_TRUE(f->planned);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

TEST(ParsePlanPointsTest, WholeNumbersFromZeroToAThousand) {
  const struct {
    const char* text;
    std::optional<int32_t> points;
    bool empty;
  } cases[] = {{"0", 0, false},
               {"1000", 1000, false},
               {" 12\t", 12, false},
               {"", std::nullopt, true},
               {"  ", std::nullopt, true},
               {"1001", std::nullopt, false},
               {"-1", std::nullopt, false},
               {"+5", std::nullopt, false},
               {"5 5", std::nullopt, false},
               {"0001", 1, false},
               {"99999999999", std::nullopt, false}};
  for (const auto& c : cases) {
    bool empty = false;
    EXPECT_EQ(ParsePlanPoints(c.text, &empty), c.points) << c.text;
    EXPECT_EQ(empty, c.empty) << c.text;
  }
}

TEST(DrawOpponentsTest, RowsStandHighestWinFirstInsideTheCanvasAndAClickFindsThem) {
  OpponentList list;
  TempFolder folder;
  list.Load(folder / "opponents.csv");
  auto name = [](int n) { return "Enemy " + std::to_string(n); };
  for (int i = 0; i < 30; ++i)
    list.Record(FighterStats{1, 10 + i, 20, 3, 4, 50, 2, 9, 0}, "", name);
  std::vector<OpponentOdds> odds(30);
  OpponentsState s;
  s.list = &list;
  for (int i = 0; i < 30; ++i) {
    odds[i] = {true, (i % 7) / 10.0, 0.01, ""};
    // A few still computed, one without an exact answer.
    s.odds.push_back(i == 3 || i == 4 ? nullptr : &odds[i]);
  }
  odds[5].available = false;
  s.selected = 6;
  const OpponentTexts t;
  const OpponentsDrawing d = DrawOpponents(s, t, kOpponentsWidth, kOpponentsHeight);
  ASSERT_FALSE(d.rows.empty());
  EXPECT_LT(d.rows.size(), 30u) << "cut at the canvas's bottom";
  double before = 2;
  for (std::size_t r = 0; r < d.rows.size(); ++r) {
    const OpponentRowBox& b = d.rows[r];
    const OpponentOdds* o = s.odds[b.index];
    const double win = o != nullptr && o->available ? o->win : -1;
    EXPECT_LE(win, before);
    before = win;
    EXPECT_GE(b.row.x, 0);
    EXPECT_LE(b.row.x + b.row.width, kOpponentsWidth);
    EXPECT_LE(b.row.y + b.row.height, kOpponentsHeight);
    const std::optional<OpponentHit> hit = HitOpponent(d, b.row.x + 1, b.row.y + b.row.height / 2);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->index, b.index);
    EXPECT_FALSE(hit->remove);
    const std::optional<OpponentHit> remove = HitOpponent(d, b.remove.x + 1, b.remove.y + 1);
    ASSERT_TRUE(remove);
    EXPECT_TRUE(remove->remove);
  }
  for (const DrawItem& item : d.list.items) {
    EXPECT_GE(item.box.x, 0);
    EXPECT_LE(item.box.x + item.box.width, kOpponentsWidth);
    EXPECT_LE(item.box.y + item.box.height, kOpponentsHeight);
  }

  // An empty list says how it fills.
  OpponentList none;
  const OpponentsDrawing e = DrawOpponents({&none, {}, {}}, t, kOpponentsWidth, kOpponentsHeight);
  EXPECT_TRUE(e.rows.empty());
  bool said = false;
  for (const DrawItem& item : e.list.items) said |= item.text == t.empty;
  EXPECT_TRUE(said);
}

}  // namespace
}  // namespace arbalon::testing
