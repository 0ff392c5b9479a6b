/*
 * Turns the command line into an Options value and writes the help, both from one table of
 * options. ParseArguments finds the row of each argument and hands the value to that row's parse
 * function, which either sets a member of Options or queues an action to be applied later to a
 * Session. Actions keep the order of the command line, so a --layout or --encoding affects only
 * the read-ins after it, while plain members hold for the whole run wherever their option stands.
 * The first error text ends the parsing.
 */
#include "app/sim/options.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "common.h"
#include "read_in.h"

namespace arbalon::sim {
namespace {

// What the window's digits-only field takes, and a leading "-": the empty
// text, or digits after at most one "-", whose number fits in 32 bits signed.
// Anything else would be read modulo 2^32 or cut at its first other character.
bool IsFieldNumber(std::string_view text) {
  // An empty text is a valid field content, but a lone "-" is not: it is refused below, once the
  // sign has been taken off.
  if (text.empty()) return true;
  const bool negative = text.front() == '-';
  if (negative) text.remove_prefix(1);
  if (text.empty()) return false;
  uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
    // Tested after every digit, so value is at most 2^31 before the next multiplication and cannot
    // overflow 64 bits, however long the text is.
    if (value > uint64_t{1} << 31) return false;
  }
  // The magnitude 2147483648 passes only with a minus sign, because -2147483648 fits in 32 bits
  // signed and 2147483648 does not.
  return negative || value < uint64_t{1} << 31;
}

std::optional<std::string> ParseSet(std::string_view value, Options& options) {
  // The first "=" ends the name, so a further one would belong to the text and be refused there as
  // a character that is no digit.
  const auto eq = value.find('=');
  if (eq == std::string_view::npos) return Cat({"--set ", Quoted(value), ": expected NAME=VALUE"});
  const std::string_view name = value.substr(0, eq);
  if (name.empty()) return Cat({"--set ", Quoted(value), ": the field name is missing"});
  const std::optional<ControlId> id = FindControl(name);
  if (!id) return Cat({"--set: unknown field ", Quoted(name)});
  if (!IsInputField(*id)) return Cat({"--set: ", name, " is not an input field"});
  // Edit boxes hold one line; a line break would also split the printed field.
  if (value.find_first_of("\r\n", eq + 1) != std::string_view::npos)
    return Cat({"--set: the value of ", name, " holds a line break"});
  const std::string_view text = value.substr(eq + 1);
  if (!IsFieldNumber(text))
    return Cat({"--set ", name, ": ", Quoted(text),
                " is not a whole number from -2147483648 to 2147483647"});
  // All checks are done by now, so the action has no failure to report. It owns a copy of the text
  // because value is only a view of the argument. The field is written when the action's turn
  // comes, so a later read-in or --set can still replace it.
  options.actions.push_back(
      [id = *id, text = std::string(text)](Session& s) -> std::optional<Failure> {
        s.window.SetText(id, text);
        return std::nullopt;
      });
  return std::nullopt;
}

// The match is exact, so "JSON" is refused. A repeated --format replaces the earlier choice.
std::optional<std::string> ParseFormat(std::string_view value, Options& options) {
  if (value == "text") {
    options.format = OutputFormat::Text;
  } else if (value == "json") {
    options.format = OutputFormat::Json;
  } else {
    return Cat({"--format: expected text or json, not ", Quoted(value)});
  }
  return std::nullopt;
}

// A file is read now, so that a missing one stops the command line before
// anything runs; its bytes become the clipboard text when the action's turn
// comes. "-" is standard input, read when its turn comes.
std::optional<std::string> ParseRead(std::string_view value, Options& options) {
  if (value == "-") {
    // The stream is used up by the first reading. The flag is set while parsing, so a second
    // "--read -" is refused before any action has run.
    if (options.readsStandardInput) return "--read -: standard input can be read only once";
    options.readsStandardInput = true;
    options.actions.push_back([](Session& s) -> std::optional<Failure> {
      // A session without an input stream hands ReadIn an empty page. A stream that fails to read
      // is told apart from that and stops the run with Failure's default exit code, 2.
      std::optional<std::string> bytes = s.input ? ReadStream(*s.input) : std::string();
      if (!bytes) return Failure{"--read -: unable to read standard input"};
      return ReadIn(s, "-", *bytes);
    });
    return std::nullopt;
  }
  std::string error;
  std::optional<std::string> bytes = ReadFileBytes(std::string(value), &error);
  if (!bytes) return Cat({"--read: ", error});
  // The action carries the bytes with it, so a change to the file after parsing has no effect on
  // the run.
  options.actions.push_back([source = std::string(value),
                             bytes = std::move(*bytes)](Session& s) -> std::optional<Failure> {
    return ReadIn(s, source, bytes);
  });
  return std::nullopt;
}

// A layout or an encoding serves the read-ins after it, so it is an action too.
std::optional<std::string> ParseLayout(std::string_view value, Options& options) {
  std::optional<BrowserLayout> layout;
  // The session's layout may itself be empty, so success is told by the returned bool and not by
  // whether layout holds a value.
  if (!ParseBrowserLayoutArgument(value, layout))
    return Cat({"--layout: expected FireFox, Safari, Opera, IE or none, not ", Quoted(value)});
  options.actions.push_back([layout](Session& s) -> std::optional<Failure> {
    s.layout = layout;
    return std::nullopt;
  });
  return std::nullopt;
}

std::optional<std::string> ParseEncoding(std::string_view value, Options& options) {
  // An encoding always has a value in the session, so here an empty result can stand for an
  // unknown name.
  const std::optional<TextEncoding> encoding = TextEncodingFromName(value);
  if (!encoding) return Cat({"--encoding: expected cp1251 or utf-8, not ", Quoted(value)});
  options.actions.push_back([encoding = *encoding](Session& s) -> std::optional<Failure> {
    s.encoding = encoding;
    return std::nullopt;
  });
  return std::nullopt;
}

std::optional<std::string> ParseLanguage(std::string_view value, Options& options) {
  std::string error;
  // The bytes are dropped: this reading only makes a file that cannot be read stop the command
  // line. Just the path is kept, and since it is no action it counts for read-ins given before the
  // option too. The last --language wins.
  if (!ReadFileBytes(std::string(value), &error)) return Cat({"--language: ", error});
  options.languageFile = std::string(value);
  return std::nullopt;
}

// Decimal digits alone, as a whole number from `low` to `high`.
std::optional<uint64_t> WholeNumber(std::string_view text, uint64_t low, uint64_t high) {
  // Signs, blanks and the empty text are turned away here. What remains to be refused below is a
  // number past 64 bits, for which from_chars sets the error, or one outside the bounds.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
    return std::nullopt;
  return value;
}

std::optional<std::string> ParseThreads(std::string_view value, Options& options) {
  const std::optional<uint64_t> threads = WholeNumber(value, 1, kMaxThreads);
  if (!threads)
    return Cat({"--threads: ", Quoted(value), " is not a whole number from 1 to ",
                std::to_string(kMaxThreads)});
  // The cast loses nothing, as WholeNumber has already held the number to kMaxThreads, 256.
  options.batch.threads = static_cast<int>(*threads);
  return std::nullopt;
}

std::optional<std::string> ParseSeed(std::string_view value, Options& options) {
  // The bounds cover all of uint64_t, so only overflow can refuse a string of digits:
  // 18446744073709551615 passes and 18446744073709551616 does not.
  const std::optional<uint64_t> seed = WholeNumber(value, 0, UINT64_MAX);
  if (!seed)
    return Cat(
        {"--seed: ", Quoted(value), " is not a whole number from 0 to 18446744073709551615"});
  options.batch.seed = *seed;
  return std::nullopt;
}

// A row added here is enough for both ParseArguments and the help to know the option. The local
// static is built on the first call and stays unchanged until the program ends, so pointers and
// views into it remain valid. A row with an empty value name is a switch, and its parse function
// is given an empty value.
const std::vector<OptionSpec>& Table() {
  static const std::vector<OptionSpec> table = {
      {"--read", "FILE",
       "Read in a copied character page from FILE, as a click on \"Вчитать\" does\n"
       "(simulation on read-in off): an own page fills the edOur... fields, an\n"
       "enemy page the edEnemy... fields. Repeatable; applied in order with --set.\n"
       "FILE \"-\" is standard input (once); a file of that name is \"./-\". A page\n"
       "that imports nothing stops the run with exit code 3 and the reason.",
       ParseRead, Synopsis::Repeatable},
      {"--layout", "FireFox|Safari|Opera|IE|none",
       "The browser the pages were copied from (default FireFox); serves the\n"
       "--read options after it. As in the window, it is only the first layout\n"
       "tried: a page that it does not read is tried with the other layouts, the\n"
       "other language files and a lenient reading, and a note on standard\n"
       "error says what read it.",
       ParseLayout},
      {"--strict", "",
       "Read every --read as before: the bytes as they are (no CR LF for bare\n"
       "line feeds, no byte-order mark taken), with the one layout and labels.",
       [](std::string_view, Options& o) -> std::optional<std::string> {
         // A plain member rather than an action, so it also covers a --read that stands before it.
         o.strict = true;
         return std::nullopt;
       },
       Synopsis::Once, "--encoding"},
      {"--language", "FILE",
       "The language file whose page labels the read-ins look for, and whose\n"
       "texts explain a refused page (default: English.lng from the Lang folder\n"
       "beside the program, whose other files a refused page is tried with).",
       ParseLanguage},
      {"--encoding", "cp1251|utf-8",
       "How the --read files after it are encoded (default cp1251); characters\n"
       "of a UTF-8 file outside code page 1251 become \"?\". A UTF-8 or UTF-16\n"
       "byte-order mark decides for its file, and a file that reads only as\n"
       "UTF-8 is read so.",
       ParseEncoding},
      {"--set", "NAME=VALUE",
       "Set an input field before the batch: the edOur... and edEnemy... stats,\n"
       "edEnemyLifePoints, edSimulationCount. Applied in the order given. VALUE\n"
       "is what the window's digits-only fields take, digits or nothing, and may\n"
       "start with one \"-\" (negative numbers reach the batch through the\n"
       "settings file too); it must lie from -2147483648 to 2147483647.",
       ParseSet, Synopsis::Repeatable},
      {"--no-batch", "", "Run no batch; print the fields as set.",
       [](std::string_view, Options& o) -> std::optional<std::string> {
         // Only the batch is switched off; actions queued by other options stay in the list.
         o.runBatch = false;
         return std::nullopt;
       }},
      {"--exact", "",
       "After the edit boxes, print the exact odds of the numbers in the fields,\n"
       "computed without sampling (every draw uniform and independent of the\n"
       "others): exact.winChance, exact.knockoutChance (a win by knockout),\n"
       "exact.pointsWinChance, exact.drawChance (equal totals, which the batch\n"
       "counts as lost) and exact.lossChance in percent, adding up to 100;\n"
       "exact.ownAvgDamage (without the knockout marker), exact.enemyAvgDamage\n"
       "and exact.avgExchanges, all with six decimals. After a batch also\n"
       "interval.winChance=LOW-HIGH, the 95 % Wilson interval of the batch's win\n"
       "chance in percent. With --no-batch no fight is run. Where the model has\n"
       "no exact answer (a damage range too wide to hold), exact.reason=TEXT\n"
       "says why instead.",
       [](std::string_view, Options& o) -> std::optional<std::string> {
         // Just the request is noted. The figures depend on the numbers in the window, which are
         // not settled until the actions have been applied.
         o.exact = true;
         return std::nullopt;
       }},
      {"--advise", "",
       "Print advise.FIELD.plus1=VALUE and advise.FIELD.plus10=VALUE, the exact\n"
       "win chance in percent with the own FIELD raised by 1 and by 10, for\n"
       "edOurSkill, edOurAgility, edOurCharisma, edOurArmour, edOurDamageMin\n"
       "and edOurDamageMax (strength and constitution play no part in a fight).\n"
       "advise.edOurArmour.nextStep=K is the armour to add before a hit is\n"
       "absorbed differently (the next step of absorption).\n"
       "advise.FIELD.reason=TEXT stands for a raise without an exact answer,\n"
       "advise.reason=TEXT for all of them when the fields have none.",
       [](std::string_view, Options& o) -> std::optional<std::string> {
         o.advise = true;
         return std::nullopt;
       }},
      {"--histogram", "",
       "Print the exact distribution of each side's fight total (the own one\n"
       "without the knockout marker): histogram.own.TOTAL=CHANCE and\n"
       "histogram.enemy.TOTAL=CHANCE for every total whose chance is above 0;\n"
       "in JSON two arrays, \"own\" and \"enemy\", indexed by the total.\n"
       "histogram.reason=TEXT when the model has no exact answer.",
       [](std::string_view, Options& o) -> std::optional<std::string> {
         o.histogram = true;
         return std::nullopt;
       }},
      {"--opponents", "FILE",
       "Rank the opponents of an opponents file (as the window keeps it in\n"
       "opponents.csv) by their exact odds against the own numbers: for each,\n"
       "highest win chance first, opponent.K.name, opponent.K.winChance and\n"
       "opponent.K.knockoutChance in percent (opponent.K.reason for one without\n"
       "an exact answer, last); in JSON an array \"opponents\". Rows that cannot\n"
       "be read are left out with a line on standard error. The file is only read.",
       [](std::string_view value, Options& o) -> std::optional<std::string> {
         // The file is read during parsing, so one that is missing or is no opponents file ends
         // the command line before any fight.
         auto loaded = LoadOpponentsForRun(std::string(value));
         if (auto* error = std::get_if<std::string>(&loaded)) return Cat({"--opponents: ", *error});
         o.opponents = std::get<OpponentsFile>(std::move(loaded));
         // The entries hold readable and unreadable rows alike. A bad row becomes a warning and
         // not an error, so the other opponents can still be ranked. The loop goes over the stored
         // file because loaded has been moved from.
         for (const OpponentsEntry& e : o.opponents->entries)
           if (const auto* bad = std::get_if<UnreadableRow>(&e))
             o.warnings.push_back(Cat({"--opponents ", value, " line ", std::to_string(bad->line),
                                       ": ", bad->why, "; the row is left out"}));
         return std::nullopt;
       }},
      {"--plan", "N",
       "Split N new points (0 to 1000) over the own skill, agility and charisma\n"
       "for the highest mean exact win chance over the opponents of --opponents,\n"
       "or against the enemy fields without it: plan.edOurSkill, plan.edOurAgility\n"
       "and plan.edOurCharisma (points added), plan.winChance and\n"
       "plan.winChanceBefore (percent); in JSON an object \"plan\". Among splits\n"
       "as good as each other, the one with the most skill, then agility.",
       [](std::string_view value, Options& o) -> std::optional<std::string> {
         // The error text already starts with "--plan:", so it is passed on as it is, while the
         // one for --opponents gets its prefix here in the table.
         auto points = ParsePlanPoints(value);
         if (auto* error = std::get_if<std::string>(&points)) return *error;
         o.planPoints = std::get<int32_t>(points);
         return std::nullopt;
       }},
      {"--threads", "N",
       "Fight the batch on N threads, from 1 to 256 (1: one thread, as before);\n"
       "default: one per core this process may use, a batch of fewer than 8192\n"
       "fights staying on one.",
       ParseThreads},
      {"--seed", "S",
       "Draw the batch from a source seeded with S, a whole number from 0 to\n"
       "18446744073709551615, instead of the clock: the same seed, numbers and\n"
       "count print the same, whatever --threads says and on every system.\n"
       "Prints seed=S after the fields (JSON: \"seed\": S).",
       ParseSeed},
      {"--format", "text|json",
       "Print NAME=VALUE lines and message=TEXT lines (text, the default),\n"
       "or one JSON object {\"fields\": {...}, \"messages\": [...]}, in which the\n"
       "texts of numbers (\"45\", \"-3\", \"24.2\") are JSON numbers and all other\n"
       "texts (\"0-1\", \"\") strings. The exact figures come between the two as\n"
       "the objects \"exact\", \"interval\" ({\"winChance\": {\"low\": L, \"high\": H}}),\n"
       "\"advise\" ({\"edOurSkill\": {\"plus1\": V, \"plus10\": V}, ...}) and\n"
       "\"histogram\", their values JSON numbers.",
       ParseFormat},
      {"--help", "", "Print this help and exit.",
       [](std::string_view, Options& o) -> std::optional<std::string> {
         // Parsing goes on after this, so a wrong argument behind --help still gives an error text
         // instead of the options.
         o.help = true;
         return std::nullopt;
       },
       Synopsis::Omitted},
  };
  return table;
}

}  // namespace

std::span<const OptionSpec> OptionTable() {
  return Table();
}

// ParseSet relies on this to turn away controls that FindControl knows by name but that a user may
// not fill in.
bool IsInputField(ControlId id) {
  // A generic lambda, so that the same search serves both lists whatever their types are.
  auto in = [id](const auto& fields) {
    return std::find(fields.begin(), fields.end(), id) != fields.end();
  };
  return in(kOwnStatFields) || in(kEnemyStatFields) || id == ControlId::edEnemyLifePoints ||
         id == ControlId::edSimulationCount;
}

std::variant<Options, std::string> ParseArguments(std::span<const std::string_view> args) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // A value given as the next argument is consumed together with its option further down and
    // does not come past this test. What fails here is a word that no option has claimed.
    if (!arg.starts_with("--")) return Cat({"unexpected argument ", Quoted(arg)});
    const auto eq = arg.find('=');
    // Without a "=", eq is npos and substr takes the whole argument. Only the first "=" splits:
    // "--set=edOurSkill=45" gives the name "--set" and the value "edOurSkill=45", which ParseSet
    // then splits again.
    const std::string_view name = arg.substr(0, eq);
    const auto option = std::find_if(Table().begin(), Table().end(),
                                     [name](const OptionSpec& o) { return o.name == name; });
    if (option == Table().end()) return Cat({"unknown option ", Quoted(name)});
    std::string_view value;
    if (option->valueName.empty()) {
      // The position of "=" is tested and not the text behind it, so "--exact=" is refused as
      // well.
      if (eq != std::string_view::npos) return Cat({name, " takes no value"});
    } else if (eq != std::string_view::npos) {
      // "--format=" passes an empty value to the option's own check; the next argument is not
      // taken in its place.
      value = arg.substr(eq + 1);
    } else if (i + 1 < args.size()) {
      // The next argument is taken whatever it looks like, and the increment keeps the loop from
      // reading it as an option. In "--set --exact" the value is "--exact", which ParseSet refuses
      // because it has no "=".
      value = args[++i];
    } else {
      return Cat({name, " needs a value: ", name, " ", option->valueName});
    }
    // Rows are run as they are met, so options given before a faulty one have already had their
    // files read. The half-filled Options is dropped and only the error text is returned.
    if (auto error = option->parse(value, options)) return *error;
  }
  return options;
}

namespace {

// Where the synopsis wraps, as the help's other lines do.
constexpr std::size_t kUsageWidth = 80;

// "[--name VALUE]", and "..." after one that may be given again.
std::string SynopsisItem(const OptionSpec& o) {
  // "--read" gives "[--read FILE]..." and "--exact", which takes no value, gives "[--exact]".
  return Cat({"[", o.name, o.valueName.empty() ? "" : " ", o.valueName, "]",
              o.synopsis == Synopsis::Repeatable ? "..." : ""});
}

// The options in synopsis order: the table's, each one with `synopsisAfter`
// moved behind the option it names.
std::vector<const OptionSpec*> SynopsisOrder() {
  // Two passes are needed because a row may name an option that stands later in the table.
  // "--strict" comes before "--encoding" there, so it is put in place only once the first pass has
  // listed "--encoding".
  std::vector<const OptionSpec*> order;
  for (const OptionSpec& o : Table())
    if (o.synopsis != Synopsis::Omitted && o.synopsisAfter.empty()) order.push_back(&o);
  for (const OptionSpec& o : Table()) {
    if (o.synopsis == Synopsis::Omitted || o.synopsisAfter.empty()) continue;
    const auto after = std::find_if(order.begin(), order.end(), [&o](const OptionSpec* p) {
      return p->name == o.synopsisAfter;
    });
    // If the named option is not in the list, the row goes to the end. Of two rows that name the
    // same option, the later one in the table would come out first, as each is inserted directly
    // behind that option. The position is looked up anew for each row because inserting
    // invalidates iterators.
    order.insert(after == order.end() ? after : after + 1, &o);
  }
  return order;
}

// "Usage: arbalon-sim" and the options, filled line by line up to the width;
// the lines after the first start under the first option.
std::string SynopsisLines() {
  const std::string head = Cat({"Usage: ", kProgram});
  // One more than the head for the blank that follows it: "Usage: arbalon-sim" has 18 characters,
  // so wrapped lines are indented by 19, where the first option starts.
  const std::string indent(head.size() + 1, ' ');
  std::string text;
  std::string line = head;
  bool first = true;
  for (const OptionSpec* o : SynopsisOrder()) {
    const std::string item = SynopsisItem(*o);
    // The 1 counts the blank before the item. After a line of 60 characters an item of 19 makes
    // exactly 80 and stays, while one of 20 would make 81 and wraps. The first item is exempt, so
    // the head does not stand alone. Items are not broken up, so a very long one could pass the
    // width.
    if (!first && line.size() + 1 + item.size() > kUsageWidth) {
      text += Cat({line, "\n"});
      line = indent + item;
    } else {
      line += Cat({" ", item});
    }
    first = false;
  }
  // The line being filled has not been added to text yet when the loop ends.
  return Cat({text, line, "\n"});
}

}  // namespace

std::string UsageText() {
  std::string text = SynopsisLines();
  text +=
      "\n"
      "Simulates a batch of fights on a window without a screen: reads in the\n"
      "given pages and sets the named input fields, in the order given, runs one\n"
      "batch of edSimulationCount fights (1000 unless set) and prints every edit\n"
      "box of the main window, then the exact figures asked for, then the\n"
      "messages shown. Values are UTF-8.\n"
      "\n"
      "Options:\n";
  for (const OptionSpec& o : Table()) {
    text += Cat({"  ", o.name, o.valueName.empty() ? "" : " ", o.valueName, "\n"});
    std::string_view help = o.help;  // indented line by line
    while (!help.empty()) {
      // On the last line find gives npos, which min turns into the size. The second min is needed
      // because end + 1 would then lie past the end, and remove_prefix must not go beyond the
      // text. With "ab\ncd" the first round prints "ab" and drops 3 characters; the second prints
      // "cd" and drops 2, which empties help and ends the loop.
      const auto end = std::min(help.find('\n'), help.size());
      text += Cat({"      ", help.substr(0, end), "\n"});
      help.remove_prefix(std::min(end + 1, help.size()));
    }
  }
  // Written by hand, unlike the list of options, so a change to the exit codes in the run or in a
  // Failure has to be repeated here.
  text +=
      "\nExit status: 0 on success, 1 when the output could not be written (said on\n"
      "standard error unless the output is closed, as a pipe whose reader has gone)\n"
      "or memory ran out, 2 for a bad command line or a --read that cannot be read\n"
      "(standard input too), 3 when a --read imports nothing (the\n"
      "reason, as the window would give it, goes to standard error). After 2 or 3\n"
      "nothing is run or printed.\n";
  return text;
}

}  // namespace arbalon::sim
