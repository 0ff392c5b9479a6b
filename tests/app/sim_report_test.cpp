/*
 * Checks how a report becomes sections and how the sections are written as text and as JSON. The
 * first two tests build Member and Value trees by hand and pass them to both writers, which shows
 * where the formats differ: text flattens nesting into dotted paths, while JSON keeps it. The last
 * starts from a Report and checks the order ReportSections gives.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/sim_cli.h"

namespace arbalon::sim {
namespace {

// The sections a run with one more line after the fields would have.
std::vector<Member> WithLineAfterTheFields() {
  Value messages = ArrayValue({TextValue("Error in simulation")});
  // Without a first index the text key carries no number, giving "message=" and not "message.0=".
  messages.firstIndex = std::nullopt;
  // The third member is the key used in text: an empty one drops the "fields." prefix, and
  // "message" replaces the plural that JSON keeps.
  return {{"fields", ObjectValue({{"edWinChance", FieldValue("24.2")}}), ""},
          {"seed", NumberValue("42")},
          {"messages", messages, "message"}};
}

TEST(ReportSections, ANumberSectionIsOneLineInEachFormat) {
  EXPECT_EQ(WriteText(WithLineAfterTheFields()),
            "edWinChance=24.2\nseed=42\nmessage=Error in simulation\n");
  EXPECT_EQ(WriteJson(WithLineAfterTheFields()),
            "{\n  \"fields\": {\n    \"edWinChance\": 24.2\n  },\n  \"seed\": 42,\n"
            "  \"messages\": [\"Error in simulation\"]\n}\n");
}

TEST(ReportSections, NestedValuesArePathsInTextAndInlineInJson) {
  Value sparse = ArrayValue({NumberValue("0.5", 0.5), NumberValue("0", 0), NumberValue("1", 1)});
  // Text skips the zero but keeps the positions, so 0.5, 0, 1 become odds.0 and odds.2. JSON still
  // lists all three.
  sparse.textOmitsZeros = true;
  Value range;
  range.kind = Value::Kind::Range;
  range.low = std::string("1");
  range.high = std::string("2");
  Value listed = ArrayValue({ObjectValue({{"name", TextValue("a")}}), ObjectValue({})});
  // Numbering starts at 1, so the first row is row.1. The second is an empty object, which prints
  // no text line but stays as {} in JSON.
  listed.firstIndex = 1;
  const std::vector<Member> sections = {
      {"part", ObjectValue({{"odds", sparse}, {"span", range}, {"empty", ObjectValue({})}})},
      {"rows", listed, "row"},
      {"none", ArrayValue({})}};
  EXPECT_EQ(WriteText(sections), "part.odds.0=0.5\npart.odds.2=1\npart.span=1-2\nrow.1.name=a\n");
  EXPECT_EQ(WriteJson(sections),
            "{\n  \"part\": {\n    \"odds\": [0.5, 0, 1],\n"
            "    \"span\": {\"low\": 1, \"high\": 2},\n    \"empty\": {}\n  },\n"
            "  \"rows\": [\n    {\"name\": \"a\"},\n    {}\n  ],\n  \"none\": []\n}\n");
}

TEST(ReportSections, FieldsFirstAndMessagesLastWhateverIsAskedFor) {
  Report report;
  report.fields = {{"edOurSkill", "50"}};
  report.messages = {"m"};
  report.plan = StatPlan{};
  report.plan->reason = "none";
  // An empty list still makes a section, though it adds no text line. It is set after the plan,
  // yet its section comes before it.
  report.opponents = std::vector<RankedOpponent>{};
  const std::vector<Member> sections = ReportSections(report);
  std::vector<std::string> names;
  for (const Member& m : sections) names.push_back(m.name);
  EXPECT_EQ(names, (std::vector<std::string>{"fields", "opponents", "plan", "messages"}));
  EXPECT_EQ(WriteText(report), "edOurSkill=50\nplan.reason=none\nmessage=m\n");
}

}  // namespace
}  // namespace arbalon::sim
