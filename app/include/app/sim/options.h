#pragma once

// The arbalon-sim command line: its options, the session they set up, and
// the actions they queue.

#include <cstdint>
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

// How an option shows in the usage synopsis.
enum class Synopsis { Once, Repeatable, Omitted };

// One option: its name, the name of its value (empty when it takes none), its
// line in the help, and how it changes the options. `parse` returns an error
// text or nothing. The usage text, synopsis included, is made from these rows
// in table order; `synopsisAfter` names the option it follows in the synopsis
// when that order reads worse there.
struct OptionSpec {
  std::string_view name;
  std::string_view valueName;
  std::string_view help;
  std::function<std::optional<std::string>(std::string_view value, Options&)> parse;
  Synopsis synopsis = Synopsis::Once;
  std::string_view synopsisAfter = {};
};

std::span<const OptionSpec> OptionTable();

// The fields --set may write: the own and enemy stats, the enemy's life
// points and the number of fights.
bool IsInputField(ControlId id);

// Options from the arguments after the program name; an error text naming the
// problem when one is unknown or malformed. A value may follow its option as
// the next argument or after "=" ("--format=json").
std::variant<Options, std::string> ParseArguments(std::span<const std::string_view> args);

// The help: the synopsis and every option's lines, from OptionTable().
std::string UsageText();

}  // namespace arbalon::sim
