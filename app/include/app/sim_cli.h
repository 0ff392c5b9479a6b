#pragma once

// The arbalon-sim command line: a headless window set up by the arguments,
// one batch on it, and every edit box printed.

#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/sim_opponents.h"
#include "config/browser_layout.h"
#include "config/file_io.h"
#include "engine/controls.h"
#include "engine/exact_odds.h"
#include "engine/run_batch.h"
#include "import/read_in_hint.h"
#include "program/headless_window.h"

namespace arbalon::sim {

enum class OutputFormat { Text, Json };

// What the actions of the command line work on.
struct Session {
  HeadlessWindow window;
  // How read-ins take their page text: the layout of the options window, and
  // the encoding of the files. --layout and --encoding change them for the
  // read-ins after them.
  std::optional<BrowserLayout> layout = BrowserLayout::FireFox;
  TextEncoding encoding = TextEncoding::Cp1251;
  // Where "--read -" takes its page from.
  std::istream* input = nullptr;
  // The name of the language file in force, as the language box shows it:
  // a refused read-in names it and looks for the others beside it.
  std::string languageName = "English.lng";
  // --strict: read-ins take the bytes as they are, with the one layout.
  bool strict = false;
  // What the read-ins of this run remember, as the window's do.
  PageReader reader;
  // Where the notes of read-ins go (standard error); none: nowhere.
  std::ostream* notes = nullptr;
};

// Why a run stopped before printing anything: one line for standard error
// (without the program's name) and the exit code.
struct Failure {
  std::string message;
  int exitCode = 2;
};

// One step of the command line, applied in the order given: a failure, or
// nothing when it went well.
using Action = std::function<std::optional<Failure>(Session&)>;

struct Options {
  std::vector<Action> actions;
  bool runBatch = true;
  // The exact figures of the numbers in the fields (--exact), what raising
  // each own number would give (--advise), and the two distributions of the
  // fight totals (--histogram).
  bool exact = false;
  bool advise = false;
  bool histogram = false;
  OutputFormat format = OutputFormat::Text;
  // The language file whose page labels the read-ins use; without one, the
  // English.lng that a fresh start loads from the language folder.
  std::optional<std::string> languageFile;
  bool help = false;
  bool readsStandardInput = false;  // a "--read -" was given
  bool strict = false;              // --strict, for every --read
  // --opponents: the file, read at once; --plan: the points to split.
  std::optional<OpponentsFile> opponents;
  std::optional<int32_t> planPoints;
  // Lines for standard error that stop nothing (rows of --opponents left out).
  std::vector<std::string> warnings;
  // --threads and --seed.
  BatchOptions batch;
};

inline constexpr uint64_t kMaxThreads = 256;

// One option: its name, the name of its value (empty when it takes none), its
// line in the help, and how it changes the options. `parse` returns an error
// text or nothing.
struct OptionSpec {
  std::string_view name;
  std::string_view valueName;
  std::string_view help;
  std::function<std::optional<std::string>(std::string_view value, Options&)> parse;
};

std::span<const OptionSpec> OptionTable();

// The fields --set may write: the own and enemy stats, the enemy's life
// points and the number of fights.
bool IsInputField(ControlId id);

// Options from the arguments after the program name; an error text naming the
// problem when one is unknown or malformed. A value may follow its option as
// the next argument or after "=" ("--format=json").
std::variant<Options, std::string> ParseArguments(std::span<const std::string_view> args);

std::string UsageText();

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
  std::vector<std::string> messages;       // the message boxes the batch showed
  std::optional<SimulationSummary> batch;  // when a batch ran
  std::optional<ExactFigures> exact;       // beside the batch, when asked for
  std::optional<std::vector<RankedOpponent>> opponents;  // --opponents
  std::optional<StatPlan> plan;                          // --plan
  std::optional<uint64_t> seed;            // --seed, printed after the fields
};

// The report of a window: its edit boxes and the messages (code page 1251).
Report MakeReport(const Controls& window, const std::vector<std::string>& messages,
                  std::optional<SimulationSummary> batch = std::nullopt);

// NAME=VALUE lines of the fields, seed=S when a seed was given, then the
// sections' lines, then the exact figures' lines, then one message=TEXT line
// per message. The exact figures:
// exact.winChance, .knockoutChance, .pointsWinChance, .drawChance and
// .lossChance in percent, exact.ownAvgDamage, .enemyAvgDamage and
// .avgExchanges, with a batch interval.winChance=LOW-HIGH (percent, 95 %
// Wilson); advise.FIELD.plus1 and .plus10 (the win chance in percent with that
// own field raised); histogram.own.TOTAL=CHANCE and histogram.enemy.TOTAL=CHANCE
// for each total whose chance is above 0. Where the model has no answer,
// exact.reason, advise.reason, advise.FIELD.reason or histogram.reason says why.
std::string WriteText(const Report& report);

// One object: "fields", "seed" when one was given, one object per section,
// the exact figures' objects ("exact", "interval", "advise", "histogram",
// their values numbers, the histograms arrays indexed by the total), then "messages". The texts of
// numbers (IsNumberText) are numbers, every other text a string.
std::string WriteJson(const Report& report);

// Whether a field text has a form that IntToText or FormatDecimal writes: an
// optional "-" (not before a lone 0), digits without a leading zero (0 alone
// excepted), and optionally "." and digits that do not end in 0. JSON shows
// these texts as numbers, byte for byte, and every other text as a string.
bool IsNumberText(std::string_view text);

// A JSON string literal of UTF-8 text, quotes included.
std::string JsonString(std::string_view utf8);

// Loads the language file, applies the actions, and runs the batch on this
// thread unless told not to; "--read -" reads `in`. The first failing action
// ends it: nothing is run then. The notes of read-ins that needed more than
// the layout and the labels given go to `notes`, a line each.
std::variant<Report, Failure> Execute(const Options& options, std::istream& in,
                                      std::ostream* notes = nullptr);

// Execute, then the report written to `out` in the chosen format. Returns the
// exit code: 0, 1 when the output could not be written, or the failure's code
// (then nothing is printed on `out`): 2 for a bad action, 3 for a read-in
// that imported nothing, whose message says why (ReadInHint's explanation).
int Run(const Options& options, std::istream& in, std::ostream& out, std::ostream& err);

// The whole program: 0 on success, 2 for a bad command line, 3 for a read-in
// that imported nothing, 1 when memory ran out (one line on `err`) or the
// output could not be written. "--read -" reads `in`; without it, standard
// input, as bytes.
int Main(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
         std::ostream& err);
int Main(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

}  // namespace arbalon::sim
