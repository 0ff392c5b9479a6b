/*
 * Checks the simulator's command line from its arguments to the bytes on both output streams.
 * Parsing yields Options or an error text, Execute turns Options and an input stream into a Report
 * or a Failure, WriteText and WriteJson print a Report, and Main runs the whole chain and returns
 * the exit code. Tests enter at the stage they are about; some fill a Report by hand so that the
 * printed text is known to the byte. Tests of read-ins set a program path shared by the whole
 * process and must clear it again afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <variant>
#include <vector>

#include "../config/temp_folder.h"
#include "app/sim_cli.h"
#include "config/paths.h"
#include "engine/codepage.h"
#include "engine/exact_odds.h"
#include "engine/format.h"
#include "engine/numbers.h"
#include "engine/stat_plan.h"

namespace arbalon::sim {
namespace {

// The vector parameter lets a test write its arguments as a braced list. The views own no text, so
// an argument built at run time has to sit in a local string that lives through the call.
std::variant<Options, std::string> Parse(std::vector<std::string_view> args) {
  return ParseArguments(args);
}

std::string Page(const char* name) {
  return std::string(ARBALON_TEST_DATA) + "/" + name;
}

// The fixture pages are copied from the Russian game.
const std::string kRussian = std::string(ARBALON_LANG_SOURCE) + "/Russian.lng";

// The exit code starts at -1, which none of the tests expects, so an Outcome that was not filled
// in cannot pass for a finished run.
struct Outcome {
  int exitCode = -1;
  std::string out;
  std::string err;
};

Outcome RunMain(const std::vector<std::string>& args) {
  // The views borrow from args, which stays alive until Main has returned. This form of Main gets
  // no input stream; tests of "--read -" with prepared input call the four-argument form
  // themselves.
  const std::vector<std::string_view> views(args.begin(), args.end());
  std::ostringstream out, err;
  Outcome o;
  o.exitCode = Main(views, out, err);
  o.out = out.str();
  o.err = err.str();
  return o;
}

// Splits each line at its first "=", so a value may contain more of them. Lines without "=" are
// dropped, and of several lines with one name, such as message, the last one stays. Looking up a
// missing name with [] gives an empty text, which then fails the comparison with the expected
// value.
std::map<std::string, std::string> Fields(const std::string& text) {
  std::map<std::string, std::string> f;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const auto eq = line.find('=');
    if (eq != std::string::npos) f[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return f;
}

// Accepted arguments give an empty text. The callers search it for a non-empty part, so a command
// line that should have been refused fails their check without a separate test of the variant.
std::string ErrorOf(std::vector<std::string_view> args) {
  auto r = Parse(std::move(args));
  return std::holds_alternative<std::string>(r) ? std::get<std::string>(r) : "";
}

TEST(ParseArguments, RejectsWhatItDoesNotKnowNamingTheProblem) {
  struct Case {
    std::vector<std::string_view> args;
    const char* names;  // a part of the error text
  } cases[] = {
      {{"--bogus"}, "--bogus"},
      {{"-x"}, "-x"},
      {{"stray"}, "stray"},
      {{"--set"}, "needs a value"},
      {{"--set", "edOurSkill"}, "NAME=VALUE"},
      {{"--set", "=5"}, "name is missing"},
      {{"--set", "edNothing=5"}, "edNothing"},
      {{"--set", "edWinChance=5"}, "edWinChance is not an input field"},
      {{"--set", "btnSimulate=1"}, "btnSimulate"},
      {{"--format", "xml"}, "xml"},
      {{"--format"}, "needs a value"},
      {{"--no-batch=yes"}, "takes no value"},
      {{"--exact=yes"}, "takes no value"},
      {{"--histogram=1"}, "takes no value"},
      {{"--set", "edOurSkill=5", "--oops"}, "--oops"},
      // A value printed back must stay on its NAME=VALUE line.
      {{"--set", "edOurSkill=5\n6"}, "line break"},
      {{"--set", "edEnemyLifePoints=\r"}, "line break"},
  };
  // A part of the message is enough: it must name the argument at fault or the rule it breaks,
  // while the rest of the wording stays free to change.
  for (const auto& c : cases) {
    const std::string error = ErrorOf(c.args);
    EXPECT_NE(error.find(c.names), std::string::npos) << error;
  }
}

TEST(ParseArguments, SetTakesWhatTheDigitsFieldTakesWithinThe32BitRange) {
  // The empty text, digits, and one leading "-" (negative numbers reach the
  // batch through the settings file, so a script may set them too).
  for (const char* value :
       {"", "0", "5", "007", "2147483647", "-1", "-0", "-2147483648", "00000000000000000000042"}) {
    const std::string arg = std::string("edSimulationCount=") + value;
    auto r = Parse({"--set", arg});
    ASSERT_TRUE(std::holds_alternative<Options>(r)) << arg << ": " << std::get<std::string>(r);
    // Parsing leaves the fields alone and returns actions; a field changes when its action runs on
    // a session. The result of an action is false when it succeeded.
    Session s;
    ASSERT_FALSE(std::get<Options>(r).actions.at(0)(s));
    // The field keeps the text as given, not the number it stands for: "007" and "-0" come back
    // unchanged. The range applies to the value and not to the length, so 21 zeros before 42 are
    // accepted.
    EXPECT_EQ(s.window.Text(ControlId::edSimulationCount), value);
  }
  // Besides malformed texts, the list holds the first number beyond each end of the range, and
  // 4294967296 and 4294967297, which cut to 32 bits would become a harmless-looking 0 and 1.
  for (const char* value :
       {"abc", "7x", "x7", " 5", "5 ", "+5", "--5", "-", "5-", "1.5", "1e3", "0x10", "2147483648",
        "-2147483649", "4294967297", "4294967296", "99999999999999999999999", "Сила", "5\t"}) {
    const std::string arg = std::string("edOurSkill=") + value;
    const std::string error = ErrorOf({"--set", arg});
    EXPECT_NE(error.find("edOurSkill"), std::string::npos) << arg << ": " << error;
    EXPECT_NE(error.find("whole number"), std::string::npos) << arg << ": " << error;
  }
}

TEST(Main, ANumberOutsideThe32BitRangeRunsNothing) {
  // Read modulo 2^32 it would be one fight.
  std::ostringstream out, err;
  std::vector<std::string_view> args = {"--set", "edSimulationCount=4294967297"};
  EXPECT_EQ(Main(args, out, err), 2);
  EXPECT_EQ(out.str(), "");
  const std::string e = err.str();
  EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e;
  EXPECT_NE(e.find("4294967297"), std::string::npos) << e;
}

// Options are taken both as two arguments and joined by "=". In "--set=edOurSkill=7" the first "="
// ends the option's name and the second one belongs to the NAME=VALUE pair.
TEST(ParseArguments, TakesOptionsAndKeepsTheSetsInOrder) {
  auto r = Parse({"--set", "edOurSkill=5", "--format=json", "--set=edOurSkill=7", "--no-batch",
                  "--set", "edEnemyLifePoints="});
  ASSERT_TRUE(std::holds_alternative<Options>(r)) << std::get<std::string>(r);
  const Options& o = std::get<Options>(r);
  EXPECT_EQ(o.format, OutputFormat::Json);
  EXPECT_FALSE(o.runBatch);
  EXPECT_FALSE(o.help);
  ASSERT_EQ(o.actions.size(), 3u);
  Session s;
  // The field is filled beforehand so that setting it to the empty text can be told from leaving
  // it alone.
  s.window.SetText(ControlId::edEnemyLifePoints, "90");
  // The actions must run in the order of the command line: 5 goes in first and 7 replaces it.
  for (const auto& a : o.actions) EXPECT_FALSE(a(s));
  EXPECT_EQ(s.window.Text(ControlId::edOurSkill), "7");  // the later one wins
  EXPECT_EQ(s.window.Text(ControlId::edEnemyLifePoints), "");
}

TEST(ParseArguments, ThreadsAndSeedTakeWholeNumbersInTheirRanges) {
  // With no --threads the options hold 0, yet a written 0 is refused, since the accepted range is
  // 1 to 256. The seed is an optional because 0 is a valid seed and must differ from none given.
  const struct {
    std::vector<std::string_view> args;
    int threads;
    std::optional<uint64_t> seed;
  } good[] = {
      {{}, 0, std::nullopt},
      {{"--threads", "1"}, 1, std::nullopt},
      {{"--threads=256"}, 256, std::nullopt},
      {{"--threads", "007"}, 7, std::nullopt},
      {{"--seed", "0"}, 0, 0},
      {{"--seed=18446744073709551615", "--threads", "3"}, 3, UINT64_MAX},
      {{"--seed", "5", "--seed", "6"}, 0, 6},  // the last one counts
  };
  for (const auto& c : good) {
    auto r = Parse(c.args);
    ASSERT_TRUE(std::holds_alternative<Options>(r)) << std::get<std::string>(r);
    EXPECT_EQ(std::get<Options>(r).batch.threads, c.threads);
    EXPECT_EQ(std::get<Options>(r).batch.seed, c.seed);
  }
  for (std::vector<std::string_view> bad :
       {std::vector<std::string_view>{"--threads", "0"}, {"--threads", "-3"}, {"--threads", "257"},
        {"--threads", "4294967297"}, {"--threads", "four"}, {"--threads="}, {"--threads"},
        {"--seed", "-1"}, {"--seed", "18446744073709551616"}, {"--seed", "0x10"},
        {"--seed", "1 "}, {"--seed"}}) {
    const std::string error = ErrorOf(bad);
    // An error has to name the option. For the joined form "--threads=" the name ends before the
    // "="; without one, find returns npos and substr keeps the whole argument.
    EXPECT_NE(error.find(bad[0].substr(0, bad[0].find('='))), std::string::npos) << error;
  }
}

// The seed stands after the fields and before the first section. The largest 64-bit value is used
// because all its digits must appear: passed through a double it would be rounded to
// 18446744073709551616.
TEST(Output, TheSeedFollowsTheFieldsInBothWriters) {
  Report report;
  report.fields = {{"edOurSkill", "5"}, {"edWinChance", "24.5"}};
  report.sections = {{"extra", {{"a", "1"}}}};
  report.seed = 18446744073709551615u;
  EXPECT_EQ(WriteText(report),
            "edOurSkill=5\nedWinChance=24.5\nseed=18446744073709551615\nextra.a=1\n");
  const std::string json = WriteJson(report);
  EXPECT_NE(json.find("  },\n  \"seed\": 18446744073709551615,\n  \"extra\": {"),
            std::string::npos)
      << json;
  // Without a seed there is no line and no key at all, not an empty or zero value.
  report.seed.reset();
  EXPECT_EQ(WriteText(report).find("seed"), std::string::npos);
  EXPECT_EQ(WriteJson(report).find("seed"), std::string::npos);
}

TEST(ParseArguments, AcceptsEveryInputFieldAndRefusesLetters) {
  for (ControlId id : MainEditBoxes()) {
    const std::string arg = std::string(NameOf(id)) + "=12";
    auto r = Parse({"--set", arg});
    // The edit boxes include those that show results, such as edWinChance. Parsing must accept
    // exactly the ones that IsInputField names, so a box added to the window is covered here
    // without a change to the test.
    EXPECT_EQ(std::holds_alternative<Options>(r), IsInputField(id)) << arg;
  }
  // The digits-only field would not take letters, Cyrillic ones neither.
  EXPECT_NE(ErrorOf({"--set", "edOurStrength=Сила"}).find("edOurStrength"), std::string::npos);
}

TEST(Output, TextListsEveryEditBoxInMemberOrderThenTheMessages) {
  HeadlessWindow w;
  // The window holds text in code page 1251 and the report is UTF-8: these four bytes come out as
  // the eight bytes of the word expected at the end of the test.
  w.SetText(ControlId::edOurStrength, "\xD1\xE8\xEB\xE0");
  const std::string text = WriteText(MakeReport(w, {"Error in simulation"}));
  std::istringstream in(text);
  std::string line;
  // Each box has its line even when it is empty. Reading one line per box, then the message, then
  // nothing more shows that no line is missing, doubled or out of order.
  for (ControlId id : MainEditBoxes()) {
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line.substr(0, line.find('=')), NameOf(id));
  }
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(line, "message=Error in simulation");
  EXPECT_FALSE(std::getline(in, line));
  EXPECT_TRUE(text.starts_with("edOurStrength=Сила\n")) << text;
}

TEST(Output, JsonStringsAreEscaped) {
  EXPECT_EQ(JsonString(""), "\"\"");
  EXPECT_EQ(JsonString("a\"b\\c"), "\"a\\\"b\\\\c\"");
  EXPECT_EQ(JsonString("\n\r\t\b\f"), "\"\\n\\r\\t\\b\\f\"");
  EXPECT_EQ(JsonString(std::string("\x01\x1f\x7f", 3)), "\"\\u0001\\u001f\\u007f\"");
  EXPECT_EQ(JsonString(std::string_view("a\0b", 3)), "\"a\\u0000b\"");
  EXPECT_EQ(JsonString("Сила"), "\"Сила\"");
}

TEST(Output, JsonHoldsFieldsThenMessages) {
  HeadlessWindow w;
  w.SetText(ControlId::edEnemyLifePoints, "9\"0");
  const std::string json = WriteJson(MakeReport(w, {"one", "two"}));
  EXPECT_EQ(json.front(), '{');
  EXPECT_NE(json.find("\"edEnemyLifePoints\": \"9\\\"0\""), std::string::npos);
  EXPECT_NE(json.find("\"messages\": [\"one\", \"two\"]"), std::string::npos);
  EXPECT_LT(json.find("\"edOurStrength\""), json.find("\"edEnemyMaxDamage\""));
  // With no messages the key stays, holding an empty array, so a reader of the JSON can rely on it
  // being there.
  EXPECT_EQ(WriteJson(MakeReport(w, {})).find("\"messages\": []") != std::string::npos, true);
}

TEST(Output, JsonShowsTheTextsOfNumbersAsNumbers) {
  // The forms that IntToText and FormatDecimal write; everything else stays a
  // string, so the JSON says exactly what the field holds.
  struct Case {
    const char* text;
    bool number;
  } cases[] = {
      {"0", true},           {"45", true},    {"-3", true},
      {"-2147483648", true}, {"24.2", true},  {"0.5", true},
      {"-0.75", true},       {"0.01", true},  {"100000000000000000000", true},
      {"", false},           {"0-1", false},  {"2-3", false},
      {"-", false},          {"007", false},  {"00", false},
      {"-0", false},         {"-0.0", false}, {"1.50", false},
      {"1.", false},         {".5", false},   {"+5", false},
      {"1e5", false},        {"5 ", false},   {" 5", false},
      {"1.2.3", false},      {"--1", false},  {"Сила", false},
      {"NaN", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsNumberText(c.text), c.number) << c.text;
    HeadlessWindow w;
    w.SetText(ControlId::edWinChance, Utf8ToCp1251(c.text));
    // The trailing comma closes the match: without it, an expected 24 would also be found at the
    // start of 24.2. The text goes into the window in its own code page and is expected back as
    // UTF-8.
    const std::string expected =
        "\"edWinChance\": " + (c.number ? std::string(c.text) : JsonString(c.text)) + ",";
    EXPECT_NE(WriteJson(MakeReport(w, {})).find(expected), std::string::npos) << c.text;
  }
  // Whatever the program's own formatter writes for an integer must count as a number, the two
  // ends of the range included.
  for (const int32_t n : {0, 1, -1, 1000, INT32_MAX, INT32_MIN})
    EXPECT_TRUE(IsNumberText(IntToText(n))) << n;
  // The table above refuses exponents and "-0", so FormatDecimal has to write 1e20 and -7e300 in
  // plain digits and a negative zero without its sign. Otherwise such a field would turn from a
  // number into a string in the JSON.
  for (const double x : {0.0, -0.0, 0.01, 24.2, -24.25, 1e-20, 123456789.125, 1e20, -7e300})
    EXPECT_TRUE(IsNumberText(FormatDecimal(x))) << FormatDecimal(x);
}

TEST(Output, SectionsComeBetweenTheFieldsAndTheMessages) {
  Report report;
  report.fields = {{"edWinChance", "24.2"}, {"edOurAbsorb", "0-1"}};
  // The empty section tells the writers apart: the text has no line for it, since each line needs
  // an entry, while the JSON keeps an object without members.
  report.sections = {{"exact", {{"winChance", "24.25"}, {"note", "a \"b\""}}}, {"empty", {}}};
  report.messages = {"Error in simulation"};
  EXPECT_EQ(WriteText(report),
            "edWinChance=24.2\nedOurAbsorb=0-1\nexact.winChance=24.25\nexact.note=a \"b\"\n"
            "message=Error in simulation\n");
  EXPECT_EQ(WriteJson(report),
            "{\n  \"fields\": {\n    \"edWinChance\": 24.2,\n    \"edOurAbsorb\": \"0-1\"\n  },\n"
            "  \"exact\": {\n    \"winChance\": 24.25,\n    \"note\": \"a \\\"b\\\"\"\n  },\n"
            "  \"empty\": {\n  },\n"
            "  \"messages\": [\"Error in simulation\"]\n}\n");
}

// Runs a real batch without printing and compares the fields shown with the counts that the report
// carries for the same run. The result of the fights is random, so the expected win chance is
// computed from the wins and not written down.
TEST(Execute, TheReportHoldsTheBatchOfThisRun) {
  auto parsed = Parse({"--set", "edOurSkill=50", "--set", "edOurDamageMin=5", "--set",
                       "edOurDamageMax=10", "--set", "edEnemySkill=45", "--set",
                       "edEnemyDamageMin=4", "--set", "edEnemyDamageMax=12", "--set",
                       "edEnemyLifePoints=90", "--set", "edSimulationCount=300"});
  ASSERT_TRUE(std::holds_alternative<Options>(parsed));
  std::istringstream in;
  auto result = Execute(std::get<Options>(parsed), in);
  ASSERT_TRUE(std::holds_alternative<Report>(result));
  const Report& report = std::get<Report>(result);
  ASSERT_TRUE(report.batch);
  EXPECT_TRUE(report.batch->finished);
  // The count asked for is also the count run, and edProgress below has to end on it. With 50 wins
  // of these 300 fights the win chance would be 16.666..., shown as 16.66.
  EXPECT_EQ(report.batch->fightsRun, 300);
  std::map<std::string, std::string> fields;
  for (const ReportEntry& f : report.fields) fields[f.name] = f.text;
  EXPECT_EQ(fields["edProgress"], "300");
  // The win chance shown is the won fights' share, truncated to two decimals.
  EXPECT_EQ(fields["edWinChance"],
            TwoDecimals(static_cast<double>(report.batch->fightsWon) * 100 / 300));

  // No fields are set and no batch is asked for: the run still succeeds and gives a report, whose
  // batch is empty rather than a batch of zero fights.
  auto noBatch = Parse({"--no-batch"});
  auto quiet = Execute(std::get<Options>(noBatch), in);
  ASSERT_TRUE(std::holds_alternative<Report>(quiet));
  EXPECT_FALSE(std::get<Report>(quiet).batch);
}

TEST(Output, ExactFiguresFollowTheSectionsInBothWriters) {
  Report report;
  report.fields = {{"edWinChance", "24.2"}};
  report.sections = {{"extra", {{"note", "1"}}}};
  report.messages = {"Error in simulation"};
  // Each part is switched on by itself: figures and histogram by a flag, interval and advice by
  // holding a value. The order of the printed parts is fixed, whatever order they are filled in.
  ExactFigures x;
  x.figures = true;
  x.histogram = true;
  x.odds.available = true;
  // Chances are fractions here and percentages with six decimals in the output. The win chance is
  // the sum of knockouts and points, 0.125 + 0.2 = 0.325, printed as 32.500000. Mean damage and
  // exchanges are printed without the factor of 100.
  x.odds.winByKnockout = 0.125;
  x.odds.winOnPoints = 0.2;
  x.odds.draw = 0.0;
  x.odds.loss = 0.675;
  x.odds.ownMeanDamage = 12.5;
  x.odds.enemyMeanDamage = 3;
  x.odds.meanExchanges = 9.75;
  // The index is the damage total. The text leaves out totals that cannot occur, so there is no
  // histogram.own.1, while the JSON array keeps the 0 in its place, or the later totals would move
  // to a wrong index.
  x.odds.ownDamage = {0.5, 0, 0.5};
  // Histogram chances are written as plain fractions in full precision: with six decimals 1e-20
  // would vanish. 1 - 1e-20 is already 1 as a double, hence the 1 expected below.
  x.odds.enemyDamage = {1e-20, 1 - 1e-20};
  x.interval = WilsonInterval{0.2194, 0.2726};
  // The two entries cover both forms: skill has both raises, while damageMin has the raise by 1
  // and a reason in place of the raise by 10. Both writers must leave out a raise that is not
  // marked as available instead of printing its 0.
  StatAdvice skill, damageMin;
  skill.stat = Stat::skill;
  skill.now = damageMin.now = 0.325;
  skill.plus1 = 0.33;
  skill.plus10 = 0.4;
  skill.plus1Available = skill.plus10Available = skill.available = true;
  damageMin.stat = Stat::damageMin;
  damageMin.plus1 = 0.35;
  damageMin.plus1Available = true;
  damageMin.reason = "too wide";
  x.advice = std::vector<StatAdvice>{skill, damageMin};
  report.exact = x;
  EXPECT_EQ(WriteText(report),
            "edWinChance=24.2\nextra.note=1\n"
            "exact.winChance=32.500000\nexact.knockoutChance=12.500000\n"
            "exact.pointsWinChance=20.000000\nexact.drawChance=0.000000\n"
            "exact.lossChance=67.500000\nexact.ownAvgDamage=12.500000\n"
            "exact.enemyAvgDamage=3.000000\nexact.avgExchanges=9.750000\n"
            "interval.winChance=21.940000-27.260000\n"
            "advise.edOurSkill.plus1=33.000000\nadvise.edOurSkill.plus10=40.000000\n"
            "advise.edOurDamageMin.plus1=35.000000\nadvise.edOurDamageMin.reason=too wide\n"
            "histogram.own.0=0.5\nhistogram.own.2=0.5\n"
            "histogram.enemy.0=1e-20\nhistogram.enemy.1=1\n"
            "message=Error in simulation\n");
  EXPECT_EQ(
      WriteJson(report),
      "{\n  \"fields\": {\n    \"edWinChance\": 24.2\n  },\n"
      "  \"extra\": {\n    \"note\": 1\n  },\n"
      "  \"exact\": {\n    \"winChance\": 32.500000,\n    \"knockoutChance\": 12.500000,\n"
      "    \"pointsWinChance\": 20.000000,\n    \"drawChance\": 0.000000,\n"
      "    \"lossChance\": 67.500000,\n    \"ownAvgDamage\": 12.500000,\n"
      "    \"enemyAvgDamage\": 3.000000,\n    \"avgExchanges\": 9.750000\n  },\n"
      "  \"interval\": {\n    \"winChance\": {\"low\": 21.940000, \"high\": 27.260000}\n  },\n"
      "  \"advise\": {\n    \"edOurSkill\": {\"plus1\": 33.000000, \"plus10\": 40.000000},\n"
      "    \"edOurDamageMin\": {\"plus1\": 35.000000, \"reason\": \"too wide\"}\n  },\n"
      "  \"histogram\": {\n    \"own\": [0.5, 0, 0.5],\n    \"enemy\": [1e-20, 1]\n  },\n"
      "  \"messages\": [\"Error in simulation\"]\n}\n");

  // Without an exact answer, one line with the reason stands for each part asked for.
  ExactFigures none;
  // All three parts are asked for, but the odds are not available. The one reason of the odds is
  // then repeated under each part, and the advice entries, left at their defaults, print nothing
  // of their own.
  none.figures = none.histogram = true;
  none.odds.reason = "Own damage per hit can reach 2147483647.";
  none.advice = std::vector<StatAdvice>(kAdvisedStats.size());
  Report unavailable;
  unavailable.exact = none;
  EXPECT_EQ(WriteText(unavailable),
            "exact.reason=Own damage per hit can reach 2147483647.\n"
            "advise.reason=Own damage per hit can reach 2147483647.\n"
            "histogram.reason=Own damage per hit can reach 2147483647.\n");
  const std::string reason =
      "{\n    \"reason\": \"Own damage per hit can reach 2147483647.\"\n  },\n";
  EXPECT_EQ(WriteJson(unavailable), "{\n  \"fields\": {\n  },\n  \"exact\": " + reason +
                                        "  \"advise\": " + reason + "  \"histogram\": " + reason +
                                        "  \"messages\": []\n}\n");
}

// The fields of a matchup as --set arguments.
std::vector<std::string_view> SetArgs(const std::vector<std::pair<std::string, int32_t>>& fields,
                                      std::vector<std::string>& storage) {
  // All texts are stored before the first view is taken, because a push_back may move the strings
  // and leave earlier views dangling. The caller owns storage, must keep it as long as the
  // arguments are in use, and passes it empty, since everything in it becomes a --set.
  for (const auto& [name, value] : fields) storage.push_back(name + "=" + std::to_string(value));
  std::vector<std::string_view> args;
  for (const std::string& s : storage) {
    args.push_back("--set");
    args.push_back(s);
  }
  return args;
}

// The same stats as in UsualOwn and UsualEnemy below. The tests compare a run on these fields with
// the model computed from those two, so a value changed here has to change there as well. The
// number of fights has no counterpart there.
const std::vector<std::pair<std::string, int32_t>> kUsualMatchup = {
    {"edOurSkill", 50},        {"edOurAgility", 40},      {"edOurCharisma", 30},
    {"edOurArmour", 100},      {"edOurDamageMin", 5},     {"edOurDamageMax", 20},
    {"edEnemySkill", 45},      {"edEnemyAgility", 45},    {"edEnemyCharisma", 20},
    {"edEnemyArmour", 200},    {"edEnemyDamageMin", 4},   {"edEnemyDamageMax", 12},
    {"edEnemyLifePoints", 90}, {"edSimulationCount", 400}};

FighterStats UsualOwn() {
  FighterStats f;
  f.skill = 50, f.agility = 40, f.charisma = 30, f.armour = 100, f.damageMin = 5, f.damageMax = 20;
  return f;
}
FighterStats UsualEnemy() {
  FighterStats f;
  f.skill = 45, f.agility = 45, f.charisma = 20, f.armour = 200, f.damageMin = 4, f.damageMax = 12;
  f.lifePoints = 90;
  return f;
}

Report ExecuteOrFail(const std::vector<std::string_view>& args) {
  auto parsed = Parse(args);
  if (!std::holds_alternative<Options>(parsed)) {
    // The ASSERT macros return without a value and so cannot stand in a function that returns a
    // Report. The failure is recorded here and the test goes on with an empty report.
    ADD_FAILURE() << std::get<std::string>(parsed);
    return {};
  }
  std::istringstream in;
  auto result = Execute(std::get<Options>(parsed), in);
  if (!std::holds_alternative<Report>(result)) {
    ADD_FAILURE() << std::get<Failure>(result).message;
    return {};
  }
  return std::get<Report>(result);
}

// The names of the lines after the edit boxes, without their values.
std::vector<std::string> ExactLineNames(const std::string& text) {
  // Edit boxes are recognised by their leading "ed"; an advice line such as
  // advise.edOurSkill.plus1 starts differently and is kept. A message line would be kept too, so
  // an unexpected error during the run fails the comparison of names.
  std::vector<std::string> names;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.starts_with("ed")) names.push_back(line.substr(0, line.find('=')));
  return names;
}

TEST(Execute, EachOptionAddsItsExactLinesOnly) {
  const std::vector<std::string> figures = {
      "exact.winChance",  "exact.knockoutChance", "exact.pointsWinChance", "exact.drawChance",
      "exact.lossChance", "exact.ownAvgDamage",   "exact.enemyAvgDamage",  "exact.avgExchanges"};
  // The interval describes the win chance found by a batch, so it appears when --exact runs
  // together with one. With --no-batch the same option gives the eight figures alone.
  std::vector<std::string> withInterval = figures;
  withInterval.push_back("interval.winChance");
  std::vector<std::string> advice;
  // The expected names follow the order of kAdvisedStats on our own side. Armour has a third line,
  // since its absorption moves in steps and a raise by 1 or 10 may change nothing.
  for (Stat stat : kAdvisedStats) {
    const std::string field(NameOf(WindowFighters::FieldOf(Side::Own, stat)));
    advice.push_back("advise." + field + ".plus1");
    advice.push_back("advise." + field + ".plus10");
    if (stat == Stat::armour) advice.push_back("advise." + field + ".nextStep");
  }
  struct Case {
    std::vector<std::string_view> options;
    std::vector<std::string> lines;  // histogram lines aside
    bool histogram;
    bool batch;
  } cases[] = {
      {{}, {}, false, true},
      {{"--exact", "--no-batch"}, figures, false, false},
      {{"--exact"}, withInterval, false, true},
      {{"--advise", "--no-batch"}, advice, false, false},
      {{"--histogram"}, {}, true, true},
      {{"--histogram", "--advise", "--exact"}, {}, true, true},
  };
  // The last case names its options in reverse, yet the output keeps its fixed order: figures,
  // interval, advice. The index 5 is that row's place in the table, so a row inserted before it
  // needs the index raised.
  cases[5].lines = withInterval;
  cases[5].lines.insert(cases[5].lines.end(), advice.begin(), advice.end());

  const ExactOdds odds = ComputeExactOdds(UsualOwn(), UsualEnemy());
  ASSERT_TRUE(odds.available);
  for (const Case& c : cases) {
    std::vector<std::string> storage;
    std::vector<std::string_view> args = SetArgs(kUsualMatchup, storage);
    // The other options are appended to the views, not to storage, so the strings behind the
    // earlier views stay where they are.
    args.insert(args.end(), c.options.begin(), c.options.end());
    const Report report = ExecuteOrFail(args);
    SCOPED_TRACE(::testing::PrintToString(c.options));
    EXPECT_EQ(report.batch.has_value(), c.batch);
    const std::string text = WriteText(report);
    std::vector<std::string> names = ExactLineNames(text), histogram;
    // Takes the histogram names out while collecting them. Their number depends on the model, so
    // they are counted below, and what remains can be compared with the fixed list including its
    // order.
    std::erase_if(names, [&](const std::string& n) {
      if (!n.starts_with("histogram.")) return false;
      histogram.push_back(n);
      return true;
    });
    EXPECT_EQ(names, c.lines);
    // One line for each total that can occur, each side's chances adding up to 1.
    std::size_t occurring = 0;
    // Totals with a chance of 0 have no line, so the expected number of lines is that of the
    // positive chances on both sides together.
    for (const auto* d : {&odds.ownDamage, &odds.enemyDamage})
      occurring += static_cast<std::size_t>(
          std::count_if(d->begin(), d->end(), [](double p) { return p > 0; }));
    EXPECT_EQ(histogram.size(), c.histogram ? occurring : 0u);
  }
}

// Computes the model directly from the stats and compares it with every printed exact figure. It
// covers the way from the fields through the options to the text, not the correctness of the model
// itself.
TEST(Execute, TheExactFiguresAreTheModelsForTheFields) {
  std::vector<std::string> storage;
  std::vector<std::string_view> args = SetArgs(kUsualMatchup, storage);
  args.insert(args.end(), {"--exact", "--advise", "--histogram"});
  const Report report = ExecuteOrFail(args);
  // The batch has to be there as well: the interval checked further down is computed from its wins
  // and fights.
  ASSERT_TRUE(report.exact && report.batch);
  std::map<std::string, std::string> lines = Fields(WriteText(report));

  const ExactOdds odds = ComputeExactOdds(UsualOwn(), UsualEnemy());
  const std::pair<const char*, double> expected[] = {
      {"exact.winChance", 100 * odds.Win()},
      {"exact.knockoutChance", 100 * odds.winByKnockout},
      {"exact.pointsWinChance", 100 * odds.winOnPoints},
      {"exact.drawChance", 100 * odds.draw},
      {"exact.lossChance", 100 * odds.loss},
      {"exact.ownAvgDamage", odds.ownMeanDamage},
      {"exact.enemyAvgDamage", odds.enemyMeanDamage},
      {"exact.avgExchanges", odds.meanExchanges}};
  const std::regex fourDecimals(R"(\d+\.\d{4,})");
  double outcomes = 0;
  for (const auto& [name, value] : expected) {
    // A missing line comes back as an empty text and fails here, before stod would throw on it.
    // The printed values have six decimals, so rounding moves them by at most 0.0000005, which
    // lies within the tolerance below.
    ASSERT_TRUE(std::regex_match(lines[name], fourDecimals)) << name << "=" << lines[name];
    EXPECT_NEAR(std::stod(lines[name]), value, 1e-6) << name;
    // Knockouts, points wins, draws and losses exclude each other and together make up every
    // outcome. The win chance is left out because it already is the sum of the first two. Four
    // rounded values may miss 100 by up to 0.000002, hence the wider tolerance after the loop.
    if (std::string_view(name).ends_with("Chance") && std::string_view(name) != "exact.winChance")
      outcomes += std::stod(lines[name]);
  }
  EXPECT_NEAR(outcomes, 100, 1e-5);

  // The batch's own interval, in percent.
  const WilsonInterval w = Wilson95(report.batch->fightsWon, report.batch->fightsRun);
  const std::string interval = lines["interval.winChance"];
  // Percentages are not negative, so the first "-" is the one between the two ends of the
  // interval.
  const auto dash = interval.find('-');
  ASSERT_NE(dash, std::string::npos) << interval;
  EXPECT_NEAR(std::stod(interval.substr(0, dash)), 100 * w.low, 1e-6);
  EXPECT_NEAR(std::stod(interval.substr(dash + 1)), 100 * w.high, 1e-6);

  for (const StatAdvice& a : AdviseStats(UsualOwn(), UsualEnemy())) {
    const std::string field(NameOf(WindowFighters::FieldOf(Side::Own, a.stat)));
    ASSERT_TRUE(a.available) << field;
    EXPECT_NEAR(std::stod(lines["advise." + field + ".plus1"]), 100 * a.plus1, 1e-6) << field;
    EXPECT_NEAR(std::stod(lines["advise." + field + ".plus10"]), 100 * a.plus10, 1e-6) << field;
  }

  for (const auto& [side, chances] :
       {std::pair{"own", &odds.ownDamage}, std::pair{"enemy", &odds.enemyDamage}})
    for (std::size_t total = 0; total < chances->size(); ++total) {
      const auto line = lines.find(std::string("histogram.") + side + "." + std::to_string(total));
      // Compared for equality, unlike the percentages: the histogram is printed with enough digits
      // to read back as the same double. Totals that cannot occur must have no line at all, which
      // the other branch checks.
      if ((*chances)[total] > 0) {
        ASSERT_NE(line, lines.end()) << side << " " << total;
        EXPECT_EQ(std::stod(line->second), (*chances)[total]) << side << " " << total;
      } else {
        EXPECT_EQ(line, lines.end()) << side << " " << total;
      }
    }
}

TEST(Execute, WhereTheModelHasNoAnswerALineSaysWhy) {
  // The model needs a minimum that is no higher than the maximum and a limited damage per fight.
  // At 1000000 a hit, one attack an exchange reaches 15000000 over 15 exchanges, and the charisma
  // advantage of the third case doubles that to 30000000. The semicolon in the last text ends the
  // number, so a longer one would not match.
  struct Case {
    std::vector<std::pair<std::string, int32_t>> fields;
    std::vector<std::string> absent;
    std::map<std::string, std::string> reasons;  // line -> a part of its text
  } cases[] = {
      {{{"edOurSkill", 50}, {"edOurDamageMin", 10}, {"edOurDamageMax", 5}},
       {"exact.winChance", "advise.edOurSkill.plus1", "histogram.own.0"},
       {{"exact.reason", "Own damage minimum 10 lies above the maximum 5"},
        {"advise.reason", "Own damage minimum 10 lies above the maximum 5"},
        {"histogram.reason", "Own damage minimum 10 lies above the maximum 5"}}},
      // Only the minimum raised by 10 passes the maximum.
      {{{"edOurSkill", 50}, {"edOurDamageMin", 5}, {"edOurDamageMax", 10}},
       {"exact.reason", "advise.reason", "histogram.reason", "advise.edOurDamageMin.plus10"},
       {{"advise.edOurDamageMin.reason", "Own damage minimum 15 lies above the maximum 10"}}},
      {{{"edEnemySkill", 50},
        {"edEnemyCharisma", 10},
        {"edEnemyDamageMin", 0},
        {"edEnemyDamageMax", 1000000}},
       {"exact.winChance"},
       {{"exact.reason", "Enemy damage per fight can reach 30000000"}}},
      // Without a charisma advantage, one attack an exchange.
      {{{"edEnemySkill", 50}, {"edEnemyDamageMin", 0}, {"edEnemyDamageMax", 1000000}},
       {"exact.winChance"},
       {{"exact.reason", "Enemy damage per fight can reach 15000000;"}}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> storage;
    std::vector<std::string_view> args = SetArgs(c.fields, storage);
    args.insert(args.end(), {"--exact", "--advise", "--histogram", "--no-batch"});
    const std::map<std::string, std::string> lines = Fields(WriteText(ExecuteOrFail(args)));
    // Where the odds fail as a whole, no figure may stand beside the reason. In the second case
    // the odds exist and one raise does not: 5 + 1 is still below the maximum of 10, 5 + 10 is
    // above it, so just that line gives way to a reason.
    for (const std::string& name : c.absent) EXPECT_FALSE(lines.count(name)) << name;
    for (const auto& [name, part] : c.reasons) {
      ASSERT_TRUE(lines.count(name)) << name;
      EXPECT_NE(lines.at(name).find(part), std::string::npos) << lines.at(name);
    }
  }
}

TEST(Execute, JsonShowsTheExactFiguresAsNumbers) {
  std::vector<std::string> storage;
  std::vector<std::string_view> args = SetArgs(kUsualMatchup, storage);
  args.insert(args.end(), {"--exact", "--advise", "--histogram", "--format", "json"});
  const std::string json = WriteJson(ExecuteOrFail(args));
  // Every value of the exact objects is a number, an object or an array of numbers.
  for (
      const char* pattern :
      {R"("exact": \{(\n    "[A-Za-z]+": \d+\.\d{6},?){8}\n  \})",
       R"("interval": \{\n    "winChance": \{"low": \d+\.\d{6}, "high": \d+\.\d{6}\}\n  \})",
       R"("advise": \{(\n    "edOur[A-Za-z]+": \{"plus1": \d+\.\d{6}, "plus10": \d+\.\d{6}(, "nextStep": \d+)?\},?){6}\n  \})"}) {
    // The patterns fix the number of entries, eight figures and six advised stats, and a figure
    // added to the output needs its count raised here. The comma is optional because the last
    // entry of an object has none.
    EXPECT_TRUE(std::regex_search(json, std::regex(pattern))) << pattern;
  }
  // The histograms are long: read element by element (a regular expression
  // over them recurses once per element, too deep for a Windows stack).
  for (const char* side : {"own", "enemy"}) {
    const std::string key = std::string("\"") + side + "\": [";
    const std::size_t begin = json.find(key);
    ASSERT_NE(begin, std::string::npos) << side;
    const std::size_t end = json.find(']', begin);
    ASSERT_NE(end, std::string::npos) << side;
    // Cuts out the text between the brackets: it starts after the key, which includes the opening
    // bracket, and ends before the first closing one. That is the right one, since the array holds
    // no nested arrays.
    std::istringstream elements(json.substr(begin + key.size(), end - begin - key.size()));
    int count = 0;
    for (std::string element; std::getline(elements, element, ',');) {
      char* rest = nullptr;
      const char* text = element.c_str() + (element.starts_with(' ') ? 1 : 0);
      std::strtod(text, &rest);
      // strtod leaves rest at the first character it did not use. rest equal to text means that
      // nothing was read, and anything but the final NUL means that something follows the number.
      EXPECT_TRUE(rest != text && *rest == '\0') << side << ": " << element;
      ++count;
    }
    EXPECT_GT(count, 1) << side;
  }
  EXPECT_NE(json.find("\"histogram\": {\n    \"own\": ["), std::string::npos);
  // The armour to add for the next step of absorption: 100 absorbs one
  // point per hit until 132.
  EXPECT_NE(json.find("\"edOurArmour\": {\"plus1\": "), std::string::npos);
  EXPECT_NE(json.find(", \"nextStep\": " + std::to_string(*ArmourForNextStep(UsualOwn().armour)) + "}"),
            std::string::npos);
}

TEST(Main, HelpDescribesEveryOption) {
  std::ostringstream out, err;
  std::vector<std::string_view> args = {"--help"};
  EXPECT_EQ(Main(args, out, err), 0);
  EXPECT_NE(out.str().find("3 when a --read imports nothing"), std::string::npos);
  // The names come from the option table itself, so an option added there without a place in the
  // help text fails here.
  for (const OptionSpec& o : OptionTable())
    EXPECT_NE(out.str().find(o.name), std::string::npos) << o.name;
  EXPECT_EQ(err.str(), "");
}

TEST(Main, TheSynopsisNamesEveryOptionButHelpInItsWidth) {
  const std::string usage = UsageText();
  // The synopsis is the part of the help before the first blank line. Later paragraphs name the
  // options too and must not count for this test.
  const std::string synopsis = usage.substr(0, usage.find("\n\n"));
  ASSERT_TRUE(synopsis.starts_with("Usage: arbalon-sim [--read FILE]... ")) << synopsis;
  for (const OptionSpec& o : OptionTable()) {
    // Builds the form in which an option has to appear: "[--strict]" without a value, "[--encoding
    // cp1251|utf-8]" with one, and "[--read FILE]..." when it may be repeated. The brackets keep a
    // name from matching inside a longer one.
    std::string item = "[";
    item.append(o.name);
    if (!o.valueName.empty()) item.append(" ").append(o.valueName);
    item.append(o.synopsis == Synopsis::Repeatable ? "]..." : "]");
    // Works both ways: an option marked as omitted must be absent, and each of the others must be
    // present.
    EXPECT_EQ(synopsis.find(item) != std::string::npos, o.synopsis != Synopsis::Omitted) << item;
  }
  std::istringstream lines(synopsis);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
  // --strict stands with the other read-in settings.
  EXPECT_NE(synopsis.find("[--encoding cp1251|utf-8] [--strict]"), std::string::npos);
}

TEST(Main, ABadCommandLineRunsNothingAndSaysWhyOnOneLine) {
  std::ostringstream out, err;
  // The first --set is valid and the second is not. The whole line is checked before anything
  // runs, so the good part leaves no output either.
  std::vector<std::string_view> args = {"--set", "edOurSkill=5", "--set", "edNope=1"};
  EXPECT_EQ(Main(args, out, err), 2);
  EXPECT_EQ(out.str(), "");
  const std::string e = err.str();
  EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1);
  EXPECT_NE(e.find("edNope"), std::string::npos);
}

// Whatever a shell passes, an error stays one line for the script that reads it: control
// characters are shown as visible escapes such as \n or \x01. The last case fails when the file is
// opened, not when the arguments are parsed, and keeps to the same rule and the same exit code.
TEST(Main, AnArgumentWithLineBreaksStillGivesOneErrorLine) {
  struct Case {
    std::vector<std::string_view> args;
    const char* shown;  // how the argument appears in the error
  } cases[] = {
      {{"--set", "edOur\nSkill=5"}, "edOur\\nSkill"},
      {{"--bogus\r\nmore"}, "--bogus\\r\\nmore"},
      {{"stray\n"}, "stray\\n"},
      {{"--format", "te\x01xt"}, "te\\x01xt"},
      {{"--read", "/nonexistent/a\nb.txt"}, "a\\nb.txt"},
  };
  for (const auto& c : cases) {
    std::ostringstream out, err;
    EXPECT_EQ(Main(c.args, out, err), 2) << c.shown;
    const std::string e = err.str();
    EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e;
    // Together with the count of one above, this puts the single line break at the very end of the
    // message.
    EXPECT_EQ(e.back(), '\n') << e;
    EXPECT_EQ(std::count(e.begin(), e.end(), '\r'), 0) << e;
    EXPECT_NE(e.find(c.shown), std::string::npos) << e;
    EXPECT_EQ(out.str(), "");
  }
}

TEST(Main, LayoutAndEncodingServeTheReadInsAfterThem) {
  // Each read-in takes the layout and encoding given last before it.
  const Outcome layouts =
      RunMain({"--language", kRussian, "--layout", "Safari", "--read", Page("page_safari_own.txt"),
               "--layout", "IE", "--read", Page("page_ie_enemy.txt"), "--no-batch"});
  ASSERT_EQ(layouts.exitCode, 0) << layouts.err;
  EXPECT_EQ(Fields(layouts.out)["edOurStrength"], "45");
  EXPECT_EQ(Fields(layouts.out)["edEnemyStrength"], "52");

  testing::TempFolder folder;
  const std::string utf8 = folder / "enemy_utf8.txt";
  // The same enemy page converted to UTF-8. The second read-in has to go back to cp1251, so an
  // encoding kept from the first would misread it.
  testing::WriteBytes(utf8, Cp1251ToUtf8(testing::ReadBytes(Page("page_firefox_enemy.txt"))));
  const Outcome encodings =
      RunMain({"--language", kRussian, "--encoding", "utf-8", "--read", utf8, "--encoding",
               "cp1251", "--read", Page("page_firefox_own.txt"), "--no-batch"});
  ASSERT_EQ(encodings.exitCode, 0) << encodings.err;
  EXPECT_EQ(Fields(encodings.out)["edEnemyStrength"], "52");
  EXPECT_EQ(Fields(encodings.out)["edOurStrength"], "45");

  // A layout after the last read-in serves none.
  const Outcome late = RunMain({"--language", kRussian, "--read", Page("page_firefox_enemy.txt"),
                                "--layout", "Safari", "--no-batch"});
  ASSERT_EQ(late.exitCode, 0) << late.err;
  EXPECT_EQ(Fields(late.out)["edEnemyStrength"], "52");
}

TEST(Main, ReadDashReadsThePageFromStandardInput) {
  // All of it, byte for byte: CR LF stays, and a NUL byte ends the page text
  // only as the clipboard would end it.
  const std::string page = testing::ReadBytes(Page("page_firefox_enemy.txt"));
  // The NUL and the junk behind it stand after the complete page. The stats must still be read,
  // and the stream must be emptied to its end, past the NUL.
  std::istringstream in(page + std::string(1, '\0') + "junk\r\n");
  std::ostringstream out, err;
  std::vector<std::string_view> args = {"--language", kRussian, "--read", "-", "--no-batch"};
  ASSERT_EQ(Main(args, in, out, err), 0) << err.str();
  EXPECT_EQ(Fields(out.str())["edEnemyDamageMax"], "24");
  EXPECT_EQ(in.rdbuf()->in_avail(), 0);

  // Standard input ends after its first reading.
  std::istringstream twice(page);
  // A stream can be read once, so a second "-" has nothing left to give. Both spellings of the
  // option count towards this, and the run is refused as a usage error without any output.
  std::ostringstream out2, err2;
  std::vector<std::string_view> again = {"--read", "-", "--read=-"};
  EXPECT_EQ(Main(again, twice, out2, err2), 2);
  EXPECT_EQ(out2.str(), "");
  EXPECT_NE(err2.str().find("standard input"), std::string::npos) << err2.str();
}

// The shipped language files beside a pretend program, as a player has them.
class ReadInRefusedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With an empty path, Lang would be created in the working directory; the assertion ends the
    // set-up before that.
    ASSERT_FALSE(folder_.path().empty());
    std::filesystem::create_directory(folder_.path() / "Lang");
    for (const char* name : {"English.lng", "Russian.lng"}) {
      std::filesystem::copy_file(std::filesystem::path(ARBALON_LANG_SOURCE) / name,
                                 folder_.path() / "Lang" / name);
    }
    // The program path decides where the Lang folder is looked for. It is shared by the whole
    // process and no such program has to exist. TearDown clears it, or later tests would use the
    // language files of this folder.
    SetExecutablePathForTesting(folder_ / "arbalon-sim");
  }
  void TearDown() override { SetExecutablePathForTesting({}); }

  testing::TempFolder folder_;
};

TEST_F(ReadInRefusedTest, APageThatImportsNothingSaysWhyAndRunsNothing) {
  // The README's first step without choosing a language: English labels.
  const std::string own = Page("page_firefox_own.txt");
  // --strict keeps to the language file in use. The reason can still name the file that would have
  // read the page, but nothing is imported with it, and code 3 tells this from a usage error,
  // which is 2.
  const Outcome first =
      RunMain({"--strict", "--read", own, "--read", Page("page_firefox_enemy.txt")});
  EXPECT_EQ(first.exitCode, 3);
  EXPECT_EQ(first.out, "");
  EXPECT_EQ(first.err, "arbalon-sim: --read " + own +
                           ": Nothing was read: the copied text has no stat labels of "
                           "English.lng. It reads with Russian.lng: choose it in the language "
                           "box.\n");

  // In the words of the language file given, UTF-8; after an accepted page.
  const std::string russian = (folder_.path() / "Lang" / "Russian.lng").string();
  // --strict stands last and still governs the read-ins before it, unlike --layout, which serves
  // those after it. The first page is accepted, yet the second one's refusal withholds the whole
  // output.
  const Outcome layout = RunMain({"--language", russian, "--read", own, "--layout", "Opera",
                                  "--read", Page("page_firefox_enemy.txt"), "--strict"});
  EXPECT_EQ(layout.exitCode, 3);
  EXPECT_EQ(layout.out, "");
  EXPECT_EQ(layout.err,
            "arbalon-sim: --read " + Page("page_firefox_enemy.txt") +
                ": Ничего не вчитано: значения расположены не так, как в тексте из браузера "
                "«Опера». Текст читается как скопированный из браузера «FireFox»: выберите его в "
                "настройках.\n");

  // Empty standard input is a page that imports nothing and so ends with 3, not with the 2 of an
  // input that cannot be read. The error is plain text even when JSON output was asked for.
  std::istringstream empty;
  std::ostringstream out, err;
  std::vector<std::string_view> args = {"--read", "-", "--format", "json"};
  EXPECT_EQ(Main(args, empty, out, err), 3);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), "arbalon-sim: --read -: The clipboard holds no text.\n");
}

TEST_F(ReadInRefusedTest, TheExplanationStaysOnOneLine) {
  // A value's text with a tab and a long number, shown within the line.
  const std::string page = testing::ReadBytes(Page("page_firefox_enemy.txt"));
  const std::string armour = Utf8ToCp1251("Доспехи 31");
  std::string broken = page;
  // The page is in code page 1251, so the text to find and its replacement are converted first.
  // Should the fixture no longer hold this armour value, find returns npos and replace throws, and
  // the test cannot pass with an unbroken page.
  broken.replace(broken.find(armour), armour.size(), Utf8ToCp1251("Доспехи \t0"));
  const std::string file = folder_ / "broken.txt";
  testing::WriteBytes(file, broken);
  const std::string russian = (folder_.path() / "Lang" / "Russian.lng").string();
  const Outcome o = RunMain({"--read", file, "--language", russian});
  EXPECT_EQ(o.exitCode, 3);
  EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
  // The tab must appear as a backslash and a "t": shown raw it would be invisible to the user
  // looking for what is wrong with the value.
  EXPECT_NE(o.err.find("(Доспехи «\\t0»)"), std::string::npos) << o.err;
}

// The page's bytes as --read finds them in a file, and how they read.
TEST_F(ReadInRefusedTest, BytesReadAsTheClipboardWouldHandThemOver) {
  const std::string page = testing::ReadBytes(Page("page_firefox_enemy.txt"));
  std::string utf16;  // little-endian, with its mark
  {
    const std::string utf8 = Cp1251ToUtf8(page);
    utf16 = "\xFF\xFE";
    // Decodes UTF-8 of one or two bytes and writes each character as two bytes, low one first. The
    // bytes D0 A1 give 0x10 << 6 | 0x21 = 0x421, written as 21 04. That covers characters below
    // U+0800; a page with a three-byte character, such as a typographic dash, would need another
    // branch.
    for (std::size_t i = 0; i < utf8.size();) {
      const auto lead = static_cast<unsigned char>(utf8[i]);
      char32_t cp = lead;
      if (lead >= 0xC0) {
        cp = (lead & 0x1F) << 6 | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F);
        i += 2;
      } else {
        ++i;
      }
      utf16 += static_cast<char>(cp & 0xFF);
      utf16 += static_cast<char>(cp >> 8);
    }
  }
  const std::string stats = Utf8ToCp1251("Сила");
  std::string nulAfter = page;
  // The place of the NUL decides the result. Here it follows the stats, so the text before it is
  // enough to import; in the other copy it stands before the first stat label and nothing remains
  // to be read. Both must report the cut.
  nulAfter.insert(nulAfter.find(Utf8ToCp1251("Достижения")), 1, '\0');
  std::string nulBefore = page;
  nulBefore.insert(nulBefore.find(stats), 1, '\0');
  const std::string cut = "The page holds a NUL byte: only the text before it was read.";
  const struct {
    const char* name;
    std::string bytes;
    int exitCode;
    std::string note;  // the start of standard error after the file's name
  } cases[] = {
      {"utf8-mark", "\xEF\xBB\xBF" + Cp1251ToUtf8(page), 0, ""},
      {"utf16-mark", utf16, 0, ""},
      {"utf8-plain", Cp1251ToUtf8(page), 0,
       "Read as UTF-8 text. Read with the labels of Russian.lng."},
      {"nul-after", nulAfter, 0, cut},
      {"nul-before", nulBefore, 3, cut},
  };
  for (const auto& c : cases) {
    const std::string file = folder_ / c.name;
    testing::WriteBytes(file, c.bytes);
    const Outcome o = RunMain({"--read", file, "--no-batch"});
    EXPECT_EQ(o.exitCode, c.exitCode) << c.name << o.err;
    if (c.exitCode == 0) {
      EXPECT_EQ(Fields(o.out)["edEnemySkill"], "47") << c.name;
    }
    // An empty note stands for a run with nothing to say about the bytes: the complete standard
    // error is compared, so an additional remark about the encoding would fail. With a note,
    // finding that text is enough.
    if (c.note.empty()) {
      // Read with Russian.lng, which the note names.
      EXPECT_EQ(o.err, "arbalon-sim: --read " + file + ": Read with the labels of Russian.lng.\n")
          << c.name;
    } else {
      EXPECT_NE(o.err.find(c.note), std::string::npos) << c.name << o.err;
    }
    // --strict takes the bytes as they are: no mark is looked at.
    if (c.exitCode == 0 && std::string_view(c.name) != "nul-after") {
      EXPECT_EQ(RunMain({"--strict", "--read", file, "--no-batch"}).exitCode, 3) << c.name;
    }
  }
}

// The README's first step in English: an English own page with English.lng.
TEST_F(ReadInRefusedTest, AnEnglishOwnPageFillsTheOwnFields) {
  const Outcome o = RunMain({"--read", Page("page_firefox_own_english.txt"), "--no-batch"});
  ASSERT_EQ(o.exitCode, 0) << o.err;
  // The page fits the language file and layout in use, so nothing had to be chosen for it and
  // there is no note.
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(Fields(o.out)["edOurSkill"], "38");
  EXPECT_EQ(Fields(o.out)["edEnemySkill"], "");
}

// As in the window: a file that read a page is named once in a run.
TEST_F(ReadInRefusedTest, AnotherLanguageFileIsNamedOnce) {
  const std::string own = Page("page_firefox_own.txt");
  const std::string enemy = Page("page_opera_enemy_lf.txt");
  const Outcome o = RunMain({"--read", own, "--read", enemy, "--no-batch"});
  ASSERT_EQ(o.exitCode, 0) << o.err;
  // The enemy page needs Russian.lng too, but that file was named for the first page. Its note
  // therefore mentions just what is new, the Opera layout.
  EXPECT_EQ(o.err, "arbalon-sim: --read " + own +
                       ": Read with the labels of Russian.lng.\narbalon-sim: --read " + enemy +
                       ": Read with the Opera layout.\n");
  EXPECT_EQ(Fields(o.out)["edOurSkill"], "38");
  EXPECT_EQ(Fields(o.out)["edEnemySkill"], "47");
}

TEST(Main, UnwritableOutputIsAFailure) {
  std::ostringstream out, err;
  // The stream is broken before Main starts, so every write is dropped. The run itself would
  // succeed with 0; the failed output alone turns that into 1.
  out.setstate(std::ios::badbit);
  std::vector<std::string_view> args = {"--no-batch"};
  EXPECT_EQ(Main(args, out, err), 1);
}

// An output whose writes fail as the system's would, with `error` in errno;
// the first `room` bytes still go out.
class FailingOutput : public std::streambuf {
 public:
  FailingOutput(int error, std::size_t room) : error_(error), room_(room) {}

 private:
  // Takes as many bytes as still fit and returns that number; a count below n tells the stream
  // that the write failed. With room for 100, a write of 250 takes 100, leaves no room and sets
  // errno. A write that fits leaves errno alone, as a system call does.
  std::streamsize xsputn(const char*, std::streamsize n) override {
    const auto taken = std::min<std::streamsize>(n, static_cast<std::streamsize>(room_));
    room_ -= static_cast<std::size_t>(taken);
    if (taken < n) errno = error_;
    return taken;
  }
  // The class sets up no buffer of its own, so a character written singly arrives here and has to
  // use up the same room as a block.
  int_type overflow(int_type c) override {
    if (room_ == 0 || traits_type::eq_int_type(c, traits_type::eof())) {
      errno = error_;
      return traits_type::eof();
    }
    --room_;
    return c;
  }
  int error_;
  std::size_t room_;
};

// A reader that has gone away, or an output closed from the start, is nothing to report: the run
// ends with 1 in silence. A full disk or a device error needs a line with the system's reason,
// which Main takes from errno.
TEST(Main, AClosedOutputEndsWithOneAndAFailingOneSaysSo) {
  struct Case {
    const char* name;
    int error;
    const char* says;  // on standard error; "" for nothing at all
  } cases[] = {
      {"closed pipe", EPIPE, ""},
      {"closed descriptor", EBADF, ""},
      {"full disk", ENOSPC, "arbalon-sim: could not write the output: "},
      {"input/output error", EIO, "arbalon-sim: could not write the output: "},
  };
  // The runs cover the help text, a report without a batch and one with a batch. Each meets an
  // output that fails at the first byte and one that fails after 100 bytes, when a part has
  // already gone out.
  const std::vector<std::vector<std::string_view>> runs = {
      {"--help"}, {"--no-batch", "--exact", "--histogram"}, {"--set", "edSimulationCount=10"}};
  for (const Case& c : cases)
    for (const auto& args : runs)
      for (std::size_t room : {std::size_t{0}, std::size_t{100}}) {
        SCOPED_TRACE(std::string(c.name) + " " + std::string(args[0]) + " " + std::to_string(room));
        FailingOutput buffer(c.error, room);
        std::ostream out(&buffer);
        std::ostringstream err;
        std::istringstream in;
        EXPECT_EQ(Main(args, in, out, err), 1);
        const std::string e = err.str();
        if (*c.says == 0) {
          EXPECT_EQ(e, "");
        } else {
          // rfind starting at 0 can match at the very start alone, so this tests for a prefix.
          EXPECT_EQ(e.rfind(c.says, 0), 0u) << e;
          // The 1 stands for the line break: anything beyond that is the reason.
          EXPECT_GT(e.size(), std::strlen(c.says) + 1) << e;  // and the system's reason
          EXPECT_EQ(e.back(), '\n');
          EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e;
        }
      }
}

// Standard input that fails as a closed descriptor or a folder does.
class UnreadableInput : public std::streambuf {
  // Throws instead of reporting the end of the input. An end would look like an empty page, which
  // is refused with 3 and in other words.
  int_type underflow() override { throw std::runtime_error("unreadable"); }
};

TEST(Main, AnUnreadableStandardInputIsSaidAsAnUnreadableFileIs) {
  UnreadableInput buffer;
  std::istream in(&buffer);
  std::ostringstream out, err;
  std::vector<std::string_view> args = {"--read", "-", "--exact"};
  // The expected code comes from a run with a missing file, so the two cases are held together
  // even if the code itself changes. --exact is given to show that no figures are printed when the
  // input fails.
  EXPECT_EQ(Main(args, in, out, err), RunMain({"--read", "/nonexistent/page.txt"}).exitCode);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), "arbalon-sim: --read -: unable to read standard input\n");
}

}  // namespace
}  // namespace arbalon::sim
