/*
 * Checks how the command line program ranks opponents from a CSV file and plans stat points
 * against them. The fixture writes the file into a temporary folder, puts the same own fighter's
 * arguments before the test's extras, and passes them to Main, which writes into string streams.
 * The printed lines are then compared with what ComputeExactOdds and PlanStatPoints return for the
 * same fighters, so the expected chances follow the engine instead of being fixed figures. That
 * works as long as the stats given as structs, as arguments and as CSV rows stay equal.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "../config/temp_folder.h"
#include "app/sim_cli.h"
#include "engine/exact_odds.h"
#include "engine/stat_plan.h"

namespace arbalon::sim {
namespace {

struct Outcome {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// The views point into args, which is taken by value and so outlives the call to Main.
Outcome RunMain(std::vector<std::string> args) {
  const std::vector<std::string_view> views(args.begin(), args.end());
  std::ostringstream out, err;
  Outcome o;
  o.exitCode = Main(views, out, err);
  o.out = out.str();
  o.err = err.str();
  return o;
}

// Picks the lines that start with prefix, in their printed order, so a comparison also checks the
// order and that no extra line shares the prefix.
std::vector<std::string> Lines(const std::string& text, std::string_view prefix) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.starts_with(prefix)) lines.push_back(line);
  return lines;
}

// Turns a fraction into the report's form, a percentage with six decimals: 0.5 gives "50.000000".
// The results are compared as strings, so the precision has to match the program's.
std::string Percent(double chance) {
  std::ostringstream s;
  s.setf(std::ios::fixed);
  s.precision(6);
  s << 100 * chance;
  return s.str();
}

// The same fighter as kOwnArgs below, with values in the column order of kHeader: skill 50,
// agility 40, charisma 30, armour 100, damage 5 to 10. Change both together, or the engine's
// answers no longer describe the fighter in the run.
const FighterStats kOwn{0, 50, 40, 0, 30, 100, 5, 10, 0};
const std::vector<std::string> kOwnArgs = {
    "--set", "edOurSkill=50",   "--set", "edOurAgility=40",  "--set",    "edOurCharisma=30",
    "--set", "edOurArmour=100", "--set", "edOurDamageMin=5", "--set",    "edOurDamageMax=10",
    "--no-batch"};

class SimOpponents : public ::testing::Test {
 protected:
  // The name is fixed, so a test that needs a second file at the same time must write it under
  // another name.
  std::string File(const std::string& content) {
    const std::string path = folder_ / "opponents.csv";
    arbalon::testing::WriteBytes(path, content);
    return path;
  }
  Outcome Run(std::vector<std::string> extra) {
    std::vector<std::string> args = kOwnArgs;
    args.insert(args.end(), extra.begin(), extra.end());
    return RunMain(args);
  }
  arbalon::testing::TempFolder folder_;
};

constexpr const char* kHeader =
    "name,strength,skill,agility,constitution,charisma,armour,damageMin,damageMax,lifePoints\n";

TEST_F(SimOpponents, RanksByExactWinChanceThenFileOrderThoseWithoutAnAnswerLast) {
  const FighterStats weak{0, 20, 20, 0, 10, 0, 1, 5, 0};
  const FighterStats strong{0, 80, 70, 0, 40, 300, 5, 20, 100};
  const std::string path = File(std::string(kHeader) +
                                "Huge,0,50,50,0,1,0,0,2000000,\n"
                                "Strong,0,80,70,0,40,300,5,20,100\n"
                                "\"Weak\nTwin\",0,20,20,0,10,0,1,5,\n"
                                "Broken,0,x,20,0,10,0,1,5,\n"
                                "Weak too,0,20,20,0,10,0,1,5,\n");
  const Outcome o = Run({"--opponents", path});
  // A row that can't be read is left out without failing the run.
  ASSERT_EQ(o.exitCode, 0) << o.err;
  const double weakWin = ComputeExactOdds(kOwn, weak).Win();
  const ExactOdds strongOdds = ComputeExactOdds(kOwn, strong);
  // The expected order below rests on this, so a change in the engine that reverses it stops the
  // test here and not in a confusing list difference.
  ASSERT_GT(weakWin, strongOdds.Win());
  // Ranks count from 1 without a gap for Broken. The line break inside the quoted name is printed
  // as a space, which keeps one value to a line. Huge gets a reason in place of both chances.
  EXPECT_EQ(Lines(o.out, "opponent."),
            (std::vector<std::string>{
                "opponent.1.name=Weak Twin", "opponent.1.winChance=" + Percent(weakWin),
                "opponent.1.knockoutChance=0.000000", "opponent.2.name=Weak too",
                "opponent.2.winChance=" + Percent(weakWin), "opponent.2.knockoutChance=0.000000",
                "opponent.3.name=Strong", "opponent.3.winChance=" + Percent(strongOdds.Win()),
                "opponent.3.knockoutChance=" + Percent(strongOdds.winByKnockout),
                "opponent.4.name=Huge",
                "opponent.4.reason=" + ComputeExactOdds(kOwn, {0, 50, 50, 0, 1, 0, 0, 2000000, 0})
                                           .reason}));
  // The unreadable row is named on standard error by its line (the quoted name
  // above spans two).
  EXPECT_NE(o.err.find("line 6: skill is not a whole number"), std::string::npos) << o.err;
}

TEST_F(SimOpponents, JsonHasAnArrayOfOpponentsAndAPlanObject) {
  const std::string path = File(std::string(kHeader) + "A,0,45,45,0,20,200,4,12,90\n" +
                                "B,0,50,50,0,1,0,0,2000000,\n");
  const Outcome o = Run({"--opponents", path, "--plan", "4", "--format", "json"});
  ASSERT_EQ(o.exitCode, 0) << o.err;
  // The patterns fix the layout, key order and six decimals but not the values. The closing "],"
  // and "}," also require another section to follow.
  EXPECT_TRUE(std::regex_search(
      o.out, std::regex(R"("opponents": \[\n    \{"name": "A", "winChance": \d+\.\d{6}, )"
                        R"("knockoutChance": \d+\.\d{6}\},\n    \{"name": "B", "reason": "[^"]+"\}\n  \],)")))
      << o.out;
  EXPECT_TRUE(std::regex_search(
      o.out, std::regex(R"("plan": \{\n    "edOurSkill": \d+,\n    "edOurAgility": \d+,\n)"
                        R"(    "edOurCharisma": \d+,\n    "winChance": \d+\.\d{6},\n)"
                        R"(    "winChanceBefore": \d+\.\d{6}\n  \},)")))
      << o.out;
}

TEST_F(SimOpponents, PlansAgainstTheFileOrElseTheEnemyFields) {
  const FighterStats a{0, 45, 45, 0, 20, 200, 4, 12, 90};
  const FighterStats b{0, 60, 30, 0, 35, 0, 2, 9, 0};
  const std::string path =
      File(std::string(kHeader) + "A,0,45,45,0,20,200,4,12,90\nB,0,60,30,0,35,0,2,9,\n");
  const std::string empty = folder_ / "empty.csv";
  arbalon::testing::WriteBytes(empty, kHeader);
  // Builds the expected lines from the first of the best splits; at() throws if there is none,
  // which fails the test.
  auto planLines = [](const StatPlan& p) {
    const PlanSplit& s = p.best.at(0);
    return std::vector<std::string>{"plan.edOurSkill=" + std::to_string(s.skill),
                                    "plan.edOurAgility=" + std::to_string(s.agility),
                                    "plan.edOurCharisma=" + std::to_string(s.charisma),
                                    "plan.winChance=" + Percent(s.meanWin),
                                    "plan.winChanceBefore=" + Percent(p.meanWinBefore)};
  };
  const Outcome withFile = Run({"--opponents", path, "--plan", "6"});
  ASSERT_EQ(withFile.exitCode, 0) << withFile.err;
  EXPECT_EQ(Lines(withFile.out, "plan."), planLines(PlanStatPoints(kOwn, {a, b}, 6)));

  // These are the stats of b, with the fields not set here standing at 0, so the plan must equal
  // one made against b alone.
  const std::vector<std::string> enemyFields = {"--set", "edEnemySkill=60", "--set",
                                                "edEnemyAgility=30", "--set", "edEnemyCharisma=35",
                                                "--set", "edEnemyDamageMin=2", "--set",
                                                "edEnemyDamageMax=9", "--plan", "6"};
  // A file with a header and no rows must give the same plan as no file at all.
  for (bool emptyFile : {false, true}) {
    std::vector<std::string> args = enemyFields;
    if (emptyFile) args.insert(args.end(), {"--opponents", empty});
    const Outcome o = Run(args);
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(Lines(o.out, "plan."), planLines(PlanStatPoints(kOwn, {b}, 6)));
  }
}

TEST_F(SimOpponents, BadFilesAndPointsStopTheRunWithExitCode2) {
  const std::string noHeader = File("A,0,45,45,0,20,200,4,12,90\n");
  // Covers a missing file, a folder, a file whose first line is data, and point counts that are
  // out of range or not plain digits. Each must leave standard output empty and name the option at
  // fault on standard error.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--opponents", folder_ / "missing.csv"},
        std::vector<std::string>{"--opponents", arbalon::testing::Utf8(folder_.path())},
        std::vector<std::string>{"--opponents", noHeader},
        std::vector<std::string>{"--plan", "-1"}, std::vector<std::string>{"--plan", "1001"},
        std::vector<std::string>{"--plan", "ten"}, std::vector<std::string>{"--plan", ""},
        std::vector<std::string>{"--plan", "+5"}, std::vector<std::string>{"--plan", "5x"}}) {
    const Outcome o = Run(args);
    EXPECT_EQ(o.exitCode, 2) << args[0] << " " << args[1];
    EXPECT_TRUE(o.out.empty());
    EXPECT_NE(o.err.find(args[0]), std::string::npos) << o.err;
  }
  // The highest count, one below the refused 1001, is accepted.
  EXPECT_EQ(Run({"--plan", "1000", "--help"}).exitCode, 0);
}

}  // namespace
}  // namespace arbalon::sim
