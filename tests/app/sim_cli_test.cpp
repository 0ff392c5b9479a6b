#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "../config/temp_folder.h"
#include "app/sim_cli.h"
#include "config/paths.h"
#include "engine/codepage.h"
#include "engine/format.h"
#include "engine/numbers.h"

namespace arbalon::sim {
namespace {

std::variant<Options, std::string> Parse(std::vector<std::string_view> args) {
  return ParseArguments(args);
}

std::string Page(const char* name) {
  return std::string(ARBALON_TEST_DATA) + "/" + name;
}

// The fixture pages are copied from the Russian game.
const std::string kRussian = std::string(ARBALON_LANG_SOURCE) + "/Russian.lng";

struct Outcome {
  int exitCode = -1;
  std::string out;
  std::string err;
};

Outcome RunMain(const std::vector<std::string>& args) {
  const std::vector<std::string_view> views(args.begin(), args.end());
  std::ostringstream out, err;
  Outcome o;
  o.exitCode = Main(views, out, err);
  o.out = out.str();
  o.err = err.str();
  return o;
}

std::map<std::string, std::string> Fields(const std::string& text) {
  std::map<std::string, std::string> f;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const auto eq = line.find('=');
    if (eq != std::string::npos) f[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return f;
}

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
      {{"--set", "edOurSkill=5", "--oops"}, "--oops"},
      // A value printed back must stay on its NAME=VALUE line.
      {{"--set", "edOurSkill=5\n6"}, "line break"},
      {{"--set", "edEnemyLifePoints=\r"}, "line break"},
  };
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
    Session s;
    ASSERT_FALSE(std::get<Options>(r).actions.at(0)(s));
    EXPECT_EQ(s.window.Text(ControlId::edSimulationCount), value);
  }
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
  s.window.SetText(ControlId::edEnemyLifePoints, "90");
  for (const auto& a : o.actions) EXPECT_FALSE(a(s));
  EXPECT_EQ(s.window.Text(ControlId::edOurSkill), "7");  // the later one wins
  EXPECT_EQ(s.window.Text(ControlId::edEnemyLifePoints), "");
}

TEST(ParseArguments, AcceptsEveryInputFieldAndRefusesLetters) {
  for (ControlId id : MainEditBoxes()) {
    const std::string arg = std::string(NameOf(id)) + "=12";
    auto r = Parse({"--set", arg});
    EXPECT_EQ(std::holds_alternative<Options>(r), IsInputField(id)) << arg;
  }
  // The digits-only field would not take letters, Cyrillic ones neither.
  EXPECT_NE(ErrorOf({"--set", "edOurStrength=Сила"}).find("edOurStrength"), std::string::npos);
}

TEST(Output, TextListsEveryEditBoxInMemberOrderThenTheMessages) {
  HeadlessWindow w;
  w.SetText(ControlId::edOurStrength, "\xD1\xE8\xEB\xE0");
  const std::string text = WriteText(MakeReport(w, {"Error in simulation"}));
  std::istringstream in(text);
  std::string line;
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
    const std::string expected =
        "\"edWinChance\": " + (c.number ? std::string(c.text) : JsonString(c.text)) + ",";
    EXPECT_NE(WriteJson(MakeReport(w, {})).find(expected), std::string::npos) << c.text;
  }
  for (const int32_t n : {0, 1, -1, 1000, INT32_MAX, INT32_MIN})
    EXPECT_TRUE(IsNumberText(IntToText(n))) << n;
  for (const double x : {0.0, -0.0, 0.01, 24.2, -24.25, 1e-20, 123456789.125, 1e20, -7e300})
    EXPECT_TRUE(IsNumberText(FormatDecimal(x))) << FormatDecimal(x);
}

TEST(Output, SectionsComeBetweenTheFieldsAndTheMessages) {
  Report report;
  report.fields = {{"edWinChance", "24.2"}, {"edOurAbsorb", "0-1"}};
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
  EXPECT_EQ(report.batch->fightsRun, 300);
  std::map<std::string, std::string> fields;
  for (const ReportEntry& f : report.fields) fields[f.name] = f.text;
  EXPECT_EQ(fields["edProgress"], "300");
  // The win chance shown is the won fights' share, truncated to two decimals.
  EXPECT_EQ(fields["edWinChance"],
            TwoDecimals(static_cast<double>(report.batch->fightsWon) * 100 / 300));

  auto noBatch = Parse({"--no-batch"});
  auto quiet = Execute(std::get<Options>(noBatch), in);
  ASSERT_TRUE(std::holds_alternative<Report>(quiet));
  EXPECT_FALSE(std::get<Report>(quiet).batch);
}

TEST(Main, HelpDescribesEveryOption) {
  std::ostringstream out, err;
  std::vector<std::string_view> args = {"--help"};
  EXPECT_EQ(Main(args, out, err), 0);
  EXPECT_NE(out.str().find("3 when a --read imports nothing"), std::string::npos);
  for (const OptionSpec& o : OptionTable())
    EXPECT_NE(out.str().find(o.name), std::string::npos) << o.name;
  EXPECT_EQ(err.str(), "");
}

TEST(Main, ABadCommandLineRunsNothingAndSaysWhyOnOneLine) {
  std::ostringstream out, err;
  std::vector<std::string_view> args = {"--set", "edOurSkill=5", "--set", "edNope=1"};
  EXPECT_EQ(Main(args, out, err), 2);
  EXPECT_EQ(out.str(), "");
  const std::string e = err.str();
  EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1);
  EXPECT_NE(e.find("edNope"), std::string::npos);
}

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
  std::istringstream in(page + std::string(1, '\0') + "junk\r\n");
  std::ostringstream out, err;
  std::vector<std::string_view> args = {"--language", kRussian, "--read", "-", "--no-batch"};
  ASSERT_EQ(Main(args, in, out, err), 0) << err.str();
  EXPECT_EQ(Fields(out.str())["edEnemyDamageMax"], "24");
  EXPECT_EQ(in.rdbuf()->in_avail(), 0);

  // Standard input ends after its first reading.
  std::istringstream twice(page);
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
    ASSERT_FALSE(folder_.path().empty());
    std::filesystem::create_directory(folder_.path() / "Lang");
    for (const char* name : {"English.lng", "Russian.lng"}) {
      std::filesystem::copy_file(std::filesystem::path(ARBALON_LANG_SOURCE) / name,
                                 folder_.path() / "Lang" / name);
    }
    SetExecutablePathForTesting(folder_ / "arbalon-sim");
  }
  void TearDown() override { SetExecutablePathForTesting({}); }

  testing::TempFolder folder_;
};

TEST_F(ReadInRefusedTest, APageThatImportsNothingSaysWhyAndRunsNothing) {
  // The README's first step without choosing a language: English labels.
  const std::string own = Page("page_firefox_own.txt");
  const Outcome first = RunMain({"--read", own, "--read", Page("page_firefox_enemy.txt")});
  EXPECT_EQ(first.exitCode, 3);
  EXPECT_EQ(first.out, "");
  EXPECT_EQ(first.err, "arbalon-sim: --read " + own +
                           ": Nothing was read: the copied text has no stat labels of "
                           "English.lng. It reads with Russian.lng: choose it in the language "
                           "box.\n");

  // In the words of the language file given, UTF-8; after an accepted page.
  const std::string russian = (folder_.path() / "Lang" / "Russian.lng").string();
  const Outcome layout = RunMain({"--language", russian, "--read", own, "--layout", "Opera",
                                  "--read", Page("page_firefox_enemy.txt")});
  EXPECT_EQ(layout.exitCode, 3);
  EXPECT_EQ(layout.out, "");
  EXPECT_EQ(layout.err,
            "arbalon-sim: --read " + Page("page_firefox_enemy.txt") +
                ": Ничего не вчитано: значения расположены не так, как в тексте из браузера "
                "«Опера». Текст читается как скопированный из браузера «FireFox»: выберите его в "
                "настройках.\n");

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
  broken.replace(broken.find(armour), armour.size(), Utf8ToCp1251("Доспехи \t0"));
  const std::string file = folder_ / "broken.txt";
  testing::WriteBytes(file, broken);
  const std::string russian = (folder_.path() / "Lang" / "Russian.lng").string();
  const Outcome o = RunMain({"--read", file, "--language", russian});
  EXPECT_EQ(o.exitCode, 3);
  EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
  EXPECT_NE(o.err.find("(Доспехи «\\t0»)"), std::string::npos) << o.err;
}

TEST(Main, UnwritableOutputIsAFailure) {
  std::ostringstream out, err;
  out.setstate(std::ios::badbit);
  std::vector<std::string_view> args = {"--no-batch"};
  EXPECT_EQ(Main(args, out, err), 1);
}

}  // namespace
}  // namespace arbalon::sim
