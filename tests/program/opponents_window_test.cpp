// The opponents window on the fake front end: how it is opened, what its
// canvas and the fields below it show, what its controls do, and its life
// beside the main window.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/codepage.h"
#include "program/opponents.h"
#include "tests/program/program_fixture.h"

namespace arbalon::testing {
namespace {

using enum ControlId;
using std::chrono::milliseconds;

// Builds a character page as the clipboard would hold it, in code page 1251. Just the name and the
// skill vary, so opponents made from it differ in their odds by skill alone. The name goes in
// unconverted and must already be in that code page. The page has no line for life points, which
// is why that field is expected to be empty after a read.
std::string Page(const std::string& name, int skill) {
  return "Pugnarium\r\n" + Utf8ToCp1251("Статистика") + "\r\n" + name + " [12]\r\n" +
         Utf8ToCp1251("Уровень") + ": 12\r\nStrength\r\n10\r\nSkill\r\n" + std::to_string(skill) +
         "\r\nAgility\r\n20\r\nConstitution\r\n30\r\nCharisma\r\n5\r\nArmour 40\r\nDamage 3 - "
         "9\r\n";
}

class OpponentsWindowTest : public ProgramTest {
 protected:
  // Puts both language files in place before Start runs the program's start-up; the language test
  // later looks them up by name in cbLanguage.
  void SetUp() override {
    InstallLanguage("English.lng");
    InstallLanguage("Russian.lng");
  }
  // Brings the program to a known state: main window shown, no delays, instant simulation off and
  // own figures typed in. Own strength and constitution are not typed. Call it before ReadIn or
  // Settle.
  void Start() {
    StartUp();
    program().Opponents().SetDelay(milliseconds(0));
    program().Analysis().SetDelay(milliseconds(0));
    fe().ShowWindow(WindowId::Main);
    store().SetChecked(chkInstantSimulate, false);
    for (const auto& [id, text] : {std::pair{edOurSkill, "30"},
                                   {edOurAgility, "25"},
                                   {edOurCharisma, "8"},
                                   {edOurArmour, "30"},
                                   {edOurDamageMin, "3"},
                                   {edOurDamageMax, "10"}})
      Type(id, text);
  }
  // The button reads the clipboard, so the page has to be there before the click.
  void ReadIn(const std::string& page) {
    fe().clipboard = page;
    program().Clicked(btnRead);
  }
  // Weak, Strong and Middle, Middle last and so in the enemy fields.
  void ReadThree() {
    // The skills 10, 80 and 30 are read out of rank order on purpose: the rows must come out as
    // Weak, Middle, Strong, which reading order would not give.
    ReadIn(Page("Weak", 10));
    ReadIn(Page("Strong", 80));
    ReadIn(Page("Middle", 30));
    Settle();
  }
  void Type(ControlId id, const std::string& text) { program().TextEdited(id, text); }
  // Both calculations have to finish before the wakes are delivered, because a wake is what brings
  // finished figures to the windows. Delivered first, it could leave the canvas with the old
  // figures.
  void Settle() {
    program().Opponents().WaitIdle();
    program().Analysis().WaitIdle();
    fe().DeliverWakes();
  }
  bool Visible() { return fe().visible[FakeFrontEnd::I(WindowId::Opponents)]; }
  // What the fake front end was last given to show. Tests compare it with a fresh Draw(), which is
  // what it ought to show now, so a missed repaint turns up as a difference.
  const DisplayList& Canvas() { return fe().canvases[cvOpponents]; }
  const OpponentList& List() { return program().Opponents().List(); }
  // The row drawn at `rank` (0: the best odds).
  OpponentRowBox Row(std::size_t rank) { return program().Opponents().Draw().rows.at(rank); }
  // The box comes from a fresh Draw(), so the click follows the current ranking; 5 units in from
  // the corner keeps it off the row's edge. A rank with no row throws from at() in Row.
  void ClickRow(std::size_t rank) {
    const OpponentRowBox r = Row(rank);
    program().CanvasClicked(cvOpponents, r.row.x + 5, r.row.y + 5);
  }
};

TEST_F(OpponentsWindowTest, F3OrADoubleClickOnTheEnemyGroupOpensItOnceBuiltFromWhereTheKeysWork) {
  Start();
  EXPECT_FALSE(fe().created[FakeFrontEnd::I(WindowId::Opponents)]) << "built when first opened";
  EXPECT_EQ(fe().toolTips[gbEnemy], OpponentText.openTip);
  EXPECT_NE(OpponentText.openTip.find("F3"), std::string::npos);
  // One way of trying to open the window, and whether it must succeed. The false entries check
  // that the input is ignored there.
  struct Way {
    const char* name;
    std::function<void(Program&)> open;
    bool opens;
  };
  const Way ways[] = {
      {"F3 in the main window", [](Program& p) { p.KeyPressed(WindowId::Main, Key::F3); }, true},
      {"F3 in the analysis window", [](Program& p) { p.KeyPressed(WindowId::Analysis, Key::F3); },
       true},
      {"F3 in itself", [](Program& p) { p.KeyPressed(WindowId::Opponents, Key::F3); }, true},
      {"a double-click on the enemy group", [](Program& p) { p.DoubleClicked(gbEnemy); }, true},
      // The modal windows let no other window take input.
      {"F3 in the options window", [](Program& p) { p.KeyPressed(WindowId::Options, Key::F3); },
       false},
      {"a double-click on the own group", [](Program& p) { p.DoubleClicked(gbOur); }, false},
  };
  for (const Way& w : ways) {
    SCOPED_TRACE(w.name);
    // Hides the window again before each way, so that a way that does nothing cannot pass on the
    // window left open by the one before. In the first round nothing has been created yet, and the
    // request must still leave it hidden.
    program().CloseRequested(WindowId::Opponents);
    ASSERT_FALSE(Visible());
    w.open(program());
    EXPECT_EQ(Visible(), w.opens);
  }
  // Four of the six ways open the window, yet the log must hold a single creation: later openings
  // show the same window again.
  int creations = 0;
  for (const std::string& line : fe().log) creations += line == "CreateWindow Opponents";
  EXPECT_EQ(creations, 1);
  EXPECT_EQ(store().Text(OpponentsForm), OpponentText.caption);
  EXPECT_EQ(store().Text(btnOpponentsClear), OpponentText.clearButton);
  EXPECT_EQ(store().Text(lblPlanPoints), OpponentText.planPointsLabel);
  // F2 still opens the analysis, from this window too.
  program().KeyPressed(WindowId::Opponents, Key::F2);
  EXPECT_TRUE(program().Analysis().Visible());
}

TEST_F(OpponentsWindowTest, ItsCanvasShowsTheRankedListAsTheFiguresComeAndOnlyWhenTheyChange) {
  Start();
  program().KeyPressed(WindowId::Main, Key::F3);
  EXPECT_EQ(Canvas(), program().Opponents().Draw().list) << "the empty list";
  ReadThree();
  const OpponentsDrawing d = program().Opponents().Draw();
  EXPECT_EQ(Canvas(), d.list);
  ASSERT_EQ(d.rows.size(), 3u);
  // Rows are ordered by odds, so the opponent behind a row is reached through the row's index into
  // the list and not through its rank.
  EXPECT_EQ(List().At(d.rows[0].index).name, "Weak");
  EXPECT_EQ(List().At(d.rows[1].index).name, "Middle");
  EXPECT_EQ(List().At(d.rows[2].index).name, "Strong");
  // Figures of new own numbers are painted once they come, and the same
  // figures again are not painted twice.
  Type(edOurSkill, "95");
  Settle();
  EXPECT_EQ(Canvas(), program().Opponents().Draw().list);
  // The paint count is taken after the new figures have been shown. The wake forced below brings
  // nothing new, so the count must stay as it is.
  const int paints = fe().paints;
  fe().wakes = 1;
  fe().DeliverWakes();
  EXPECT_EQ(fe().paints, paints);
  // Hidden, nothing is painted; opened again, it catches up.
  program().CloseRequested(WindowId::Opponents);
  program().RemoveOpponent(0);
  // The wake arrives while the window is hidden. The canvas must then differ from Draw(), which
  // shows both that the drawing changed and that it was not painted.
  Settle();
  EXPECT_NE(Canvas(), program().Opponents().Draw().list);
  program().KeyPressed(WindowId::Main, Key::F3);
  EXPECT_EQ(Canvas(), program().Opponents().Draw().list);
}

TEST_F(OpponentsWindowTest, ARowClickedFillsTheEnemyFieldsAndTheFieldsBelowTheList) {
  Start();
  ReadThree();
  program().KeyPressed(WindowId::Main, Key::F3);
  // Middle, read last, is the one in the enemy fields.
  EXPECT_EQ(store().Text(edOpponentName), "Middle");
  EXPECT_TRUE(store().Enabled(btnOpponentRemove));
  // Rank 2 is the worst odds of the three, which is Strong with skill 80.
  ClickRow(2);
  EXPECT_EQ(store().Text(edEnemySkill), "80");
  EXPECT_EQ(store().Text(edOpponentName), "Strong");
  EXPECT_EQ(store().Text(edOpponentLifePoints), "");
  // The selected row and the opponent held in the enemy fields must be the same entry.
  EXPECT_EQ(program().OpponentsView().Selected(), program().Opponents().InFields());
  // Its shading moves with it.
  EXPECT_EQ(Canvas(), program().Opponents().Draw().list);

  // The life points below the list and the enemy field follow each other.
  Type(edOpponentLifePoints, "70");
  EXPECT_EQ(store().Text(edEnemyLifePoints), "70");
  Type(edEnemyLifePoints, "85");
  EXPECT_EQ(store().Text(edOpponentLifePoints), "85");
  // Reading through Selected() needs a row to be still selected: editing life points updates the
  // opponent and keeps the selection, unlike the skill edit further down.
  EXPECT_EQ(List().At(*program().OpponentsView().Selected()).stats.lifePoints, 85);

  // Typing a name renames it in the list and the file; a blank one is
  // refused and the box keeps what was typed.
  Type(edOpponentName, "Big one");
  EXPECT_EQ(List().At(*program().OpponentsView().Selected()).name, "Big one");
  // The file already holds the new name here, with no separate save step in between.
  EXPECT_NE(ReadBytes(folder / "opponents.csv").find("Big one"), std::string::npos);
  Type(edOpponentName, "");
  EXPECT_EQ(List().At(*program().OpponentsView().Selected()).name, "Big one");
  EXPECT_EQ(store().Text(edOpponentName), "");

  // The enemy fields changed by hand: no row is selected any more.
  Type(edEnemySkill, "81");
  // Strong is stored with 80, so 81 in the field no longer describes that row and the selection is
  // dropped.
  EXPECT_FALSE(program().OpponentsView().Selected());
  EXPECT_EQ(store().Text(edOpponentName), "");
  for (ControlId id : {edOpponentName, edOpponentLifePoints, btnOpponentRemove})
    EXPECT_FALSE(store().Enabled(id)) << NameOf(id);
  // Typing into a field of no row changes nothing.
  Type(edOpponentName, "Nobody");
  for (std::size_t i = 0; i < List().Count(); ++i) EXPECT_NE(List().At(i).name, "Nobody");
}

TEST_F(OpponentsWindowTest, RemoveTakesTheSelectedRowAndClearAsksInFrontOfTheWindow) {
  Start();
  ReadThree();
  program().KeyPressed(WindowId::Main, Key::F3);
  ClickRow(0);  // Weak
  program().Clicked(btnOpponentRemove);
  ASSERT_EQ(List().Count(), 2u);
  for (std::size_t i = 0; i < List().Count(); ++i) EXPECT_NE(List().At(i).name, "Weak");
  EXPECT_FALSE(store().Enabled(btnOpponentRemove)) << "nothing selected any more";
  // A click with nothing selected must remove nothing, even though the fake still passes the click
  // on to the program.
  program().Clicked(btnOpponentRemove);
  EXPECT_EQ(List().Count(), 2u);

  fe().confirmAnswer = false;
  program().Clicked(btnOpponentsClear);
  EXPECT_EQ(List().Count(), 2u);
  // The question names this window as its owner. Being the last log entry, it also shows that
  // nothing further was logged after the refusal.
  EXPECT_EQ(fe().log.back(), "Confirm Opponents");
  fe().confirmAnswer = true;
  program().Clicked(btnOpponentsClear);
  EXPECT_EQ(List().Count(), 0u);
  EXPECT_FALSE(store().Enabled(btnOpponentsClear));
  Settle();
  EXPECT_EQ(Canvas(), program().Opponents().Draw().list);
}

TEST_F(OpponentsWindowTest, ThePlannersPointsTypedInItReachThePlanTheAnalysisShows) {
  Start();
  ReadThree();
  program().KeyPressed(WindowId::Main, Key::F3);
  struct Case {
    const char* typed;
    PlanView::Status status;
  };
  // Zero is a valid number of points and gives a plan, while an empty field counts as no points
  // given and 1001 is refused. Ending on "0" also checks that a good value recovers from a bad
  // one.
  const Case cases[] = {
      {"12", PlanView::Status::Done},
      {"", PlanView::Status::NoPoints},
      {"1001", PlanView::Status::BadPoints},
      {"0", PlanView::Status::Done},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Type(edPlanPoints, c.typed);
    Settle();
    const PlanView plan = program().Opponents().Plan();
    EXPECT_EQ(plan.status, c.status);
    // The text is kept as typed even when it is refused.
    EXPECT_EQ(program().Opponents().PlanPointsText(), c.typed);
    // The number is compared just for finished plans; std::stoi would throw on the empty text.
    if (c.status == PlanView::Status::Done) {
      EXPECT_EQ(plan.points, std::stoi(c.typed));
      EXPECT_TRUE(plan.againstList);
      EXPECT_EQ(plan.opponents, 3u);
    }
  }
}

TEST_F(OpponentsWindowTest, ItGoesIntoTheTrayWithTheMainWindowAndComesBackRepainted) {
  Start();
  ReadThree();
  program().KeyPressed(WindowId::Main, Key::F3);
  // Closing the main window here hides the program in the tray and takes the opponents window
  // along; it does not end the program.
  program().CloseRequested(WindowId::Main);
  EXPECT_FALSE(Visible());
  EXPECT_TRUE(fe().iconPresent);
  // Changed while hidden.
  program().RemoveOpponent(0);
  Settle();
  // Coming back must repaint as well as show, since an opponent was removed while the window was
  // hidden.
  program().TrayLeftButtonReleased();
  EXPECT_TRUE(Visible());
  EXPECT_EQ(Canvas(), program().Opponents().Draw().list);
  // Closed before, it stays closed.
  program().CloseRequested(WindowId::Opponents);
  program().CloseRequested(WindowId::Main);
  program().TrayLeftButtonReleased();
  EXPECT_FALSE(Visible());
}

TEST_F(OpponentsWindowTest, ItsTextsAndTheEnemyGroupsTipFollowTheLanguage) {
  Start();
  program().KeyPressed(WindowId::Main, Key::F3);
  // Russian comes first and English second, so the second round checks that the texts change back.
  for (const char* file : {"Russian.lng", "English.lng"}) {
    SCOPED_TRACE(file);
    // The position is looked up by file name, so the test does not depend on the order of the
    // combo's items; -1 means the file was not listed.
    int index = -1;
    for (int i = 0; i < store().ItemCount(cbLanguage); ++i)
      if (store().ItemText(cbLanguage, i) == file) index = i;
    ASSERT_GE(index, 0);
    program().ComboPicked(cbLanguage, index);
    const bool russian = std::string(file) == "Russian.lng";
    // The caption is spelled out here because OpponentText itself changes with the language:
    // comparing with it alone would also pass if the language had never switched.
    EXPECT_EQ(fe().shownText[OpponentsForm],
              russian ? Utf8ToCp1251("Arbalon: противники") : "Arbalon: opponents");
    EXPECT_EQ(fe().shownText[btnOpponentRemove], OpponentText.removeButton);
    EXPECT_EQ(fe().toolTips[gbEnemy], OpponentText.openTip);
    EXPECT_EQ(Canvas(), program().Opponents().Draw().list) << "the headings too";
  }
}

}  // namespace
}  // namespace arbalon::testing
