#pragma once

// What an arbalon-sim run has to say, apart from how it is written: the
// report, and the sections it is printed as. Every figure is put into a
// section here, once; the writers (writers.h) only know the section model.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/sim/options.h"
#include "app/sim_opponents.h"
#include "engine/controls.h"
#include "engine/exact_odds.h"
#include "engine/run_batch.h"
#include "engine/stat_plan.h"

namespace arbalon::sim {

// One named value of the output, UTF-8.
struct ReportEntry {
  std::string name;
  std::string text;
};

// A named group of values after the fields: printed as "SECTION.NAME=VALUE"
// lines, and in JSON as an object of its own beside "fields".
struct ReportSection {
  std::string name;
  std::vector<ReportEntry> entries;
};

// The exact odds of the numbers in the fields, and what of them a run shows.
struct ExactFigures {
  ExactOdds odds;        // not available: odds.reason says why
  bool figures = false;  // the outcome chances, the means and the batch's interval
  bool histogram = false;
  std::optional<WilsonInterval> interval;         // of the batch's win chance, when one ran
  std::optional<std::vector<StatAdvice>> advice;  // one per kAdvisedStats
  // With the advice: the armour to add for the next step of absorption.
  std::optional<int32_t> armourNextStep;
};

// What the options ask of the exact model, for the numbers in the window;
// nothing when none of --exact, --advise and --histogram was given.
std::optional<ExactFigures> MakeExactFigures(const Options& options, const Controls& window,
                                             const std::optional<SimulationSummary>& batch);

// What a run has to say, apart from how it is written.
struct Report {
  std::vector<ReportEntry> fields;  // every edit box of the main window, in member order
  std::vector<ReportSection> sections;
  std::vector<std::string> messages;                     // the message boxes the batch showed
  std::optional<SimulationSummary> batch;                // when a batch ran
  std::optional<ExactFigures> exact;                     // beside the batch, when asked for
  std::optional<std::vector<RankedOpponent>> opponents;  // --opponents
  std::optional<StatPlan> plan;                          // --plan
  std::optional<uint64_t> seed;                          // --seed, printed after the fields
};

// The report of a window: its edit boxes and the messages (code page 1251).
Report MakeReport(const Controls& window, const std::vector<std::string>& messages,
                  std::optional<SimulationSummary> batch = std::nullopt);

// Whether a field text has a form that IntToText or FormatDecimal writes: an
// optional "-" (not before a lone 0), digits without a leading zero (0 alone
// excepted), and optionally "." and digits that do not end in 0. JSON shows
// these texts as numbers, byte for byte, and every other text as a string.
bool IsNumberText(std::string_view text);

struct Member;

// A value of the output: a number with its printed form, a text, a range of
// two numbers, an object of named values or an array.
struct Value {
  enum class Kind { Number, Text, Range, Object, Array };
  Kind kind = Kind::Text;
  std::string text;       // Number: the printed form; Text: UTF-8
  double number = 0;      // Number: what `text` prints, where that matters
  std::string low, high;  // Range: the printed forms of its ends
  std::vector<Member> members;
  std::vector<Value> items;
  // Text lines of an array's items: NAME.INDEX, the index counted from
  // `firstIndex`, or NAME alone for each item when there is none; items that
  // are numbers not above 0 left out with `textOmitsZeros`.
  std::optional<std::size_t> firstIndex = 0;
  bool textOmitsZeros = false;
};

struct Member {
  std::string name;
  Value value;
  // The name of a section in text lines when it differs from the JSON
  // member's; empty: its values stand without a prefix.
  std::optional<std::string> textName = std::nullopt;
};

Value NumberValue(std::string printed, double number = 0);
Value TextValue(std::string utf8);
// A field's text: a number when it has a number's form (IsNumberText).
Value FieldValue(std::string utf8);
Value ObjectValue(std::vector<Member> members);
Value ArrayValue(std::vector<Value> items);

// The report as the writers print it: its sections, in the order printed.
std::vector<Member> ReportSections(const Report& report);

}  // namespace arbalon::sim
