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

#include "config/browser_layout.h"
#include "config/file_io.h"
#include "engine/controls.h"
#include "engine/headless_window.h"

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
};

// One step of the command line, applied in the order given: an error text, or
// nothing when it went well.
using Action = std::function<std::optional<std::string>(Session&)>;

struct Options {
  std::vector<Action> actions;
  bool runBatch = true;
  OutputFormat format = OutputFormat::Text;
  // The language file whose page labels the read-ins use; without one, the
  // English.lng that a fresh start loads from the language folder.
  std::optional<std::string> languageFile;
  bool help = false;
  bool readsStandardInput = false;  // a "--read -" was given
};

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

// Every edit box of the main window in member order, NAME=VALUE, then one
// message=TEXT line per message; all UTF-8. In JSON, the texts of numbers
// (IsNumberText) are numbers.
std::string FormatText(const Controls& window, const std::vector<std::string>& messages);
std::string FormatJson(const Controls& window, const std::vector<std::string>& messages);

// Whether a field text has a form that IntToText or FormatDecimal writes: an
// optional "-" (not before a lone 0), digits without a leading zero (0 alone
// excepted), and optionally "." and digits that do not end in 0. JSON shows
// these texts as numbers, byte for byte, and every other text as a string.
bool IsNumberText(std::string_view text);

// A JSON string literal of UTF-8 text, quotes included.
std::string JsonString(std::string_view utf8);

// Applies the actions, runs the batch unless told not to, and writes the
// result to `out`; "--read -" reads `in`. Returns the exit code: 0, 1 when the
// output could not be written, 2 when an action failed (then nothing is run
// or printed).
int Run(const Options& options, std::istream& in, std::ostream& out, std::ostream& err);

// The whole program: 0 on success, 2 for a bad command line. "--read -" reads
// `in`; without it, standard input, as bytes.
int Main(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
         std::ostream& err);
int Main(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

}  // namespace arbalon::sim
