/*
 * Turns a command line into one simulated run and prints its result as text or JSON.
 * ParseArguments looks up each argument in one option table, whose parse functions either set a
 * field of Options or append an action. Execute later performs the actions in command-line order
 * on a Session that holds the window, runs the batch and gathers a Report from what the window
 * then shows. Window texts and pages are in code page 1251 and are converted to UTF-8 on their way
 * out. Run and Main turn the outcome into an exit code.
 */
#include "app/sim_cli.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <iostream>
#include <istream>
#include <new>
#include <ostream>

#include "config/ini.h"
#include "config/language.h"
#include "engine/author_flag.h"
#include "engine/batch.h"
#include "engine/codepage.h"
#include "engine/format.h"
#include "engine/run_batch.h"
#include "engine/stat_plan.h"
#include "import/page_import.h"
#include "import/read_in_hint.h"
#include "program/layout.h"

namespace arbalon::sim {
namespace {

constexpr std::string_view kProgram = "arbalon-sim";

// Joins texts by appending (which also keeps g++ 12's -Wrestrict quiet about operator+).
std::string Cat(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view p : parts) out.append(p);
  return out;
}

// An error goes out as one line: line breaks and other control characters
// that came with an argument or a file name are shown as escapes.
std::string OneLine(std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (const char ch : s) {
    // Plain char may be signed, and then bytes from 0x80 up would be negative and pass the test
    // below 0x20. As unsigned values they fall through to the last branch, so UTF-8 letters stay
    // readable while the byte 0x1B becomes \x1b.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

std::string Quoted(std::string_view s) {
  return Cat({"'", s, "'"});
}

// What the window's digits-only field takes, and a leading "-": the empty
// text, or digits after at most one "-", whose number fits in 32 bits signed.
// Anything else would be read modulo 2^32 or cut at its first other character.
bool IsFieldNumber(std::string_view text) {
  // The empty text counts as valid, so "--set NAME=" clears a field. A lone "-" is refused further
  // down.
  if (text.empty()) return true;
  const bool negative = text.front() == '-';
  if (negative) text.remove_prefix(1);
  if (text.empty()) return false;
  // The limit is tested after every digit, so value is at most 2^31 before the next multiplication
  // and cannot overflow 64 bits however long the text is.
  uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
    if (value > uint64_t{1} << 31) return false;
  }
  // The loop lets exactly 2^31 through, and only a negative number may have it: "-2147483648" is
  // accepted, "2147483648" is not.
  return negative || value < uint64_t{1} << 31;
}

// Checks the whole assignment while the command line is parsed and only queues the change. A bad
// name or value thus ends the program before any action runs, and the queued action itself cannot
// fail.
std::optional<std::string> ParseSet(std::string_view value, Options& options) {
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
  // The action outlives this call, so it holds its own copy of the text instead of a view into the
  // argument. Its place in the list decides who wins: a --set after a --read overwrites what the
  // page filled in, one before it may be overwritten by the page.
  options.actions.push_back(
      [id = *id, text = std::string(text)](Session& s) -> std::optional<Failure> {
        s.window.SetText(id, text);
        return std::nullopt;
      });
  return std::nullopt;
}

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

// A page's bytes as code page 1251 text: after a UTF-8 or UTF-16 byte-order
// mark in that encoding, else in the one in force.
std::string DecodePage(const std::string& bytes, TextEncoding encoding) {
  // A mark in the bytes outranks the encoding in force. Only bytes without one leave the switch
  // and are decoded with the given encoding, so a marked UTF-8 file reads the same under either
  // --encoding.
  switch (IniEncodingOf(bytes)) {
    case IniEncoding::Utf8WithMark:
      return ToCp1251(bytes, TextEncoding::Utf8);
    case IniEncoding::Utf16Le:
    case IniEncoding::Utf16Be:
      return IniTextOf(bytes);
    case IniEncoding::Cp1251:
      break;
  }
  return ToCp1251(bytes, encoding);
}

// The text as the window's clipboard gives it: up to its first NUL (`cut`
// says whether there was one), bare line feeds turned into CR LF.
std::string ClipboardPage(std::string text, bool& cut) {
  const std::size_t nul = text.find('\0');
  // The flag is written in both cases, so the caller need not reset it. Cutting comes before the
  // line-break conversion, which therefore works only on text that is kept.
  cut = nul != std::string::npos;
  if (cut) text.resize(nul);
  return WithCrLf(text);
}

// The page as a click on the read-in button with simulation on read-in off
// takes it: the text, with the encoding in force, as the window's clipboard
// hands it over, and every layout, language file and the lenient reading
// tried. A page that imports nothing ends the run with the reason, as the
// window explains it. With --strict: the bytes as they are, one layout.
std::optional<Failure> ReadIn(Session& s, std::string_view source, const std::string& bytes) {
  // The strict path goes around DecodePage, ClipboardPage and the reader with its fallbacks. It
  // makes one import attempt and prints no note; a refusal still ends with exit code 3 and the
  // same kind of hint as the normal path.
  if (s.strict) {
    const std::string text = ToCp1251(bytes, s.encoding);
    const std::string_view page = PageText(text);
    if (ImportPage(s.window, page, s.layout, false) != ImportOutcome::Refused) return std::nullopt;
    const std::string hint = ReadInHint(page, s.languageName, s.layout);
    return Failure{Cat({"--read ", source, ": ", Cp1251ToUtf8(hint)}), 3};
  }
  bool cut = false;
  std::string page = ClipboardPage(DecodePage(bytes, s.encoding), cut);
  // The reader gets the current language and layout as its starting point. The report it returns
  // drives everything below: whether to try UTF-8, which note to print and whether the run fails.
  ReadInReport report = s.reader.Read(s.window, page, ParseOption, s.languageName, s.layout, false);
  // The second try is made only where the bytes were taken as code page 1251 for want of anything
  // better. With --encoding utf-8 or with a byte-order mark the decoding was already settled, and
  // a refusal stands.
  if (report.outcome == ImportOutcome::Refused && s.encoding == TextEncoding::Cp1251 &&
      IniEncodingOf(bytes) == IniEncoding::Cp1251) {
    // A UTF-8 file given without --encoding utf-8.
    bool utf8Cut = false;
    std::string utf8 = ClipboardPage(ToCp1251(bytes, TextEncoding::Utf8), utf8Cut);
    // A second reading is worthwhile only if the other decoding changed the text. A page of plain
    // ASCII letters is the same in both and would just be refused again.
    if (utf8 != page) {
      ReadInReport asUtf8 =
          s.reader.Read(s.window, utf8, ParseOption, s.languageName, s.layout, false);
      if (asUtf8.outcome != ImportOutcome::Refused) {
        // Report, page and cut flag switch over together, so that the note below describes the
        // text that was really imported. If the second try is refused too, all three stay those of
        // the first.
        report = asUtf8;
        report.asUtf8 = true;
        page = std::move(utf8);
        cut = utf8Cut;
      } else {
        // This flag lives outside the session, so it is set again from the first decoding, the one
        // that the refusal below is reported for.
        AuthorOpponentFlag = PageNamesAuthor(page);  // that of the page as given
      }
    }
  }
  // Set after both tries and before DescribeReading, so that the note is made from the cut flag of
  // the text finally chosen.
  report.cutAtNul = cut;
  const std::string note = DescribeReading(report, HintTexts, s.window);
  if (report.outcome != ImportOutcome::Refused) {
    // The note is in code page 1251 and may hold line breaks, so it is converted first and then
    // squeezed into one line. Without a notes stream it is dropped, and the import counts all the
    // same.
    if (!note.empty() && s.notes)
      *s.notes << Cat({kProgram, ": --read ", source, ": ", OneLine(Cp1251ToUtf8(note)), "\n"});
    return std::nullopt;
  }
  // A refusal does not write its note to the notes stream. The note goes in front of the hint
  // instead, and both reach the user as the one failure message that Run prints.
  std::string why = ReadInHint(page, s.languageName, s.layout);
  if (!note.empty()) why = Cat({note, " ", why});
  return Failure{Cat({"--read ", source, ": ", Cp1251ToUtf8(why)}), 3};
}

// All bytes up to the end of the stream.
std::optional<std::string> ReadStream(std::istream& in) {
  std::string bytes;
  char buffer[1 << 16];
  // The last block is usually shorter than the buffer, and read then reports failure although
  // bytes arrived. The gcount test keeps that tail; the next read on the failed stream delivers 0
  // bytes and ends the loop. An empty stream gives an empty string, not an error.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
    bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
  // Reaching the end sets only the eof and fail bits. The bad bit means a real read error, and
  // then the part already read is thrown away.
  if (in.bad()) return std::nullopt;
  return bytes;
}

// A file is read now, so that a missing one stops the command line before
// anything runs; its bytes become the clipboard text when the action's turn
// comes. "-" is standard input, read when its turn comes.
std::optional<std::string> ParseRead(std::string_view value, Options& options) {
  if (value == "-") {
    // The flag is raised during parsing, so a second "--read -" is refused before the first has
    // consumed anything.
    if (options.readsStandardInput) return "--read -: standard input can be read only once";
    options.readsStandardInput = true;
    options.actions.push_back([](Session& s) -> std::optional<Failure> {
      // A session without an input stream counts as empty input. Only a stream that breaks while
      // being read gives the failure below.
      std::optional<std::string> bytes = s.input ? ReadStream(*s.input) : std::string();
      if (!bytes) return Failure{"--read -: unable to read standard input"};
      return ReadIn(s, "-", *bytes);
    });
    return std::nullopt;
  }
  std::string error;
  std::optional<std::string> bytes = ReadFileBytes(std::string(value), &error);
  if (!bytes) return Cat({"--read: ", error});
  // The bytes move into the action, so a file changed or deleted after parsing no longer affects
  // the run. The name is kept only for messages.
  options.actions.push_back([source = std::string(value),
                             bytes = std::move(*bytes)](Session& s) -> std::optional<Failure> {
    return ReadIn(s, source, bytes);
  });
  return std::nullopt;
}

// A layout or an encoding serves the read-ins after it, so it is an action too.
std::optional<std::string> ParseLayout(std::string_view value, Options& options) {
  // The function's result says whether the argument was understood, and the optional carries the
  // layout. The two are kept apart because the session's layout is itself optional, so an empty
  // one is not in itself an error.
  std::optional<BrowserLayout> layout;
  if (!ParseBrowserLayoutArgument(value, layout))
    return Cat({"--layout: expected FireFox, Safari, Opera, IE or none, not ", Quoted(value)});
  options.actions.push_back([layout](Session& s) -> std::optional<Failure> {
    s.layout = layout;
    return std::nullopt;
  });
  return std::nullopt;
}

std::optional<std::string> ParseEncoding(std::string_view value, Options& options) {
  const std::optional<TextEncoding> encoding = TextEncodingFromName(value);
  if (!encoding) return Cat({"--encoding: expected cp1251 or utf-8, not ", Quoted(value)});
  // Queued like a read, so position matters: in "--read a --encoding utf-8 --read b" only b is
  // read with the new encoding.
  options.actions.push_back([encoding = *encoding](Session& s) -> std::optional<Failure> {
    s.encoding = encoding;
    return std::nullopt;
  });
  return std::nullopt;
}

std::optional<std::string> ParseLanguage(std::string_view value, Options& options) {
  std::string error;
  // The content is dropped; this read only finds out early whether the file can be opened. Execute
  // loads it again by its path. Since this sets an option and queues no action, the language holds
  // for all read-ins wherever it stands, and the last --language wins.
  if (!ReadFileBytes(std::string(value), &error)) return Cat({"--language: ", error});
  options.languageFile = std::string(value);
  return std::nullopt;
}

// Decimal digits alone, as a whole number from `low` to `high`.
std::optional<uint64_t> WholeNumber(std::string_view text, uint64_t low, uint64_t high) {
  // This test refuses signs, blanks and the empty text in advance, so what remains for from_chars
  // is to catch overflow. Leading zeros pass: "007" is 7.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A number beyond 64 bits, such as 18446744073709551616, comes back with an error code and is
  // refused, not wrapped to 0.
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
    return std::nullopt;
  return value;
}

std::optional<std::string> ParseThreads(std::string_view value, Options& options) {
  const std::optional<uint64_t> threads = WholeNumber(value, 1, kMaxThreads);
  if (!threads)
    return Cat({"--threads: ", Quoted(value), " is not a whole number from 1 to ",
                std::to_string(kMaxThreads)});
  options.batch.threads = static_cast<int>(*threads);
  return std::nullopt;
}

std::optional<std::string> ParseSeed(std::string_view value, Options& options) {
  const std::optional<uint64_t> seed = WholeNumber(value, 0, UINT64_MAX);
  if (!seed)
    return Cat(
        {"--seed: ", Quoted(value), " is not a whole number from 0 to 18446744073709551615"});
  options.batch.seed = *seed;
  return std::nullopt;
}

const std::vector<OptionSpec>& Table() {
  // Built on the first call and kept until the program ends, so iterators and the span from
  // OptionTable stay valid. An empty value name marks an option that takes no value;
  // ParseArguments and UsageText both rely on that. A new option needs its entry here, and also a
  // place in the synopsis that UsageText spells out by hand.
  static const std::vector<OptionSpec> table = {
      {"--read", "FILE",
       "Read in a copied character page from FILE, as a click on \"Вчитать\" does\n"
       "(simulation on read-in off): an own page fills the edOur... fields, an\n"
       "enemy page the edEnemy... fields. Repeatable; applied in order with --set.\n"
       "FILE \"-\" is standard input (once); a file of that name is \"./-\". A page\n"
       "that imports nothing stops the run with exit code 3 and the reason.",
       ParseRead},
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
         o.strict = true;
         return std::nullopt;
       }},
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
       ParseSet},
      {"--no-batch", "", "Run no batch; print the fields as set.",
       [](std::string_view, Options& o) -> std::optional<std::string> {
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
         // The file is loaded while parsing, so an unreadable one stops the command line with exit
         // code 2 before any fight.
         auto loaded = LoadOpponentsForRun(std::string(value));
         if (auto* error = std::get_if<std::string>(&loaded)) return Cat({"--opponents: ", *error});
         o.opponents = std::get<OpponentsFile>(std::move(loaded));
         // No stream is at hand during parsing, so the complaints about single rows are collected
         // here and printed by Run before it executes anything.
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
         o.help = true;
         return std::nullopt;
       }},
  };
  return table;
}

}  // namespace

std::span<const OptionSpec> OptionTable() {
  return Table();
}

bool IsInputField(ControlId id) {
  // A generic lambda, so the two field lists need not have the same type. Together with the two
  // single fields named below they are all that --set accepts; other controls are refused even if
  // FindControl knows their names.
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
    if (!arg.starts_with("--")) return Cat({"unexpected argument ", Quoted(arg)});
    // Only the first "=" separates name and value, so "--set=edOurSkill=45" gives the name "--set"
    // and the value "edOurSkill=45". Without any "=", substr up to npos takes the whole argument
    // as the name.
    const auto eq = arg.find('=');
    const std::string_view name = arg.substr(0, eq);
    const auto option = std::find_if(Table().begin(), Table().end(),
                                     [name](const OptionSpec& o) { return o.name == name; });
    if (option == Table().end()) return Cat({"unknown option ", Quoted(name)});
    std::string_view value;
    // An option without a value refuses even an empty one: "--exact=" is an error.
    if (option->valueName.empty()) {
      if (eq != std::string_view::npos) return Cat({name, " takes no value"});
    } else if (eq != std::string_view::npos) {
      // The form with "=" may carry an empty value; it does not fall back to the next argument.
      // Whether empty is acceptable is left to the option's parse function.
      value = arg.substr(eq + 1);
    } else if (i + 1 < args.size()) {
      // The next argument is taken as it is, even if it starts with "--", and the index moves past
      // it so that the loop does not read it as an option.
      value = args[++i];
    } else {
      return Cat({name, " needs a value: ", name, " ", option->valueName});
    }
    // The first error ends the parsing. Options filled in so far, queued actions included, are
    // dropped with the local object.
    if (auto error = option->parse(value, options)) return *error;
  }
  return options;
}

std::string UsageText() {
  std::string text =
      "Usage: arbalon-sim [--read FILE]... [--layout FireFox|Safari|Opera|IE|none]\n"
      "                   [--language FILE] [--encoding cp1251|utf-8] [--strict]\n"
      "                   [--set NAME=VALUE]... [--no-batch] [--exact] [--advise]\n"
      "                   [--histogram] [--opponents FILE] [--plan N]\n"
      "                   [--threads N] [--seed S]\n"
      "                   [--format text|json]\n"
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
      // A help text has no line break at its end, so find gives npos for the last line and min
      // turns that into the remaining length. The same guard on end + 1 below keeps remove_prefix
      // from going beyond the text, which would be undefined.
      const auto end = std::min(help.find('\n'), help.size());
      text += Cat({"      ", help.substr(0, end), "\n"});
      help.remove_prefix(std::min(end + 1, help.size()));
    }
  }
  text +=
      "\nExit status: 0 on success, 1 when the output could not be written (said on\n"
      "standard error unless the output is closed, as a pipe whose reader has gone)\n"
      "or memory ran out, 2 for a bad command line or a --read that cannot be read\n"
      "(standard input too), 3 when a --read imports nothing (the\n"
      "reason, as the window would give it, goes to standard error). After 2 or 3\n"
      "nothing is run or printed.\n";
  return text;
}

Report MakeReport(const Controls& window, const std::vector<std::string>& messages,
                  std::optional<SimulationSummary> batch) {
  Report report;
  // The order of MainEditBoxes is the order in which both writers print the fields.
  for (ControlId id : MainEditBoxes())
    report.fields.push_back({std::string(NameOf(id)), Cp1251ToUtf8(window.Text(id))});
  for (const std::string& m : messages) report.messages.push_back(Cp1251ToUtf8(m));
  report.batch = batch;
  return report;
}

std::optional<ExactFigures> MakeExactFigures(const Options& options, const Controls& window,
                                             const std::optional<SimulationSummary>& batch) {
  // With none of the three options there is no section at all, and the costly exact computation is
  // not made.
  if (!options.exact && !options.advise && !options.histogram) return std::nullopt;
  const FighterStats own = FieldNumbers(window, Side::Own);
  const FighterStats enemy = FieldNumbers(window, Side::Enemy);
  ExactFigures figures;
  // The odds are computed for any of the three options, because advice and histogram are built on
  // them too. These flags tell the writers which parts were really asked for, so --histogram alone
  // does not print the exact.* lines.
  figures.figures = options.exact;
  figures.histogram = options.histogram;
  figures.odds = ComputeExactOdds(own, enemy);
  // The interval describes the sampled batch and not the exact model, so it is missing with
  // --no-batch.
  if (options.exact && batch) figures.interval = Wilson95(batch->fightsWon, batch->fightsRun);
  if (options.advise) {
    figures.advice = AdviseStats(own, enemy, figures.odds);
    figures.armourNextStep = ArmourForNextStep(own.armour);
  }
  return figures;
}

namespace {

// Six decimals, "." whatever the locale, and no "-0".
std::string Fixed(double x) {
  // Negative zero compares equal to 0, so the assignment replaces it by positive zero and the sign
  // is not printed.
  if (x == 0) x = 0;
  // The longest double has 309 digits before the point; with sign, point and six decimals that
  // makes 317 characters, so to_chars always finds room and its error code need not be looked at.
  char buffer[400];
  const auto end =
      std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, 6).ptr;
  return std::string(buffer, end);
}

// The shortest text that reads back as the same double; a JSON number.
std::string Shortest(double x) {
  // The shortest form of a double takes at most 24 characters, exponent included, so 64 are ample.
  char buffer[64];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, x).ptr);
}

// The figures of exact.*, in the order printed.
std::vector<std::pair<std::string_view, std::string>> ExactNumbers(const ExactOdds& o) {
  // Both writers take names, order and digits from here, so text and JSON cannot drift apart.
  // Chances are stored as fractions and printed in percent: 0.4375 becomes "43.750000". The two
  // damages and the number of exchanges are not scaled.
  return {{"winChance", Fixed(100 * o.Win())},
          {"knockoutChance", Fixed(100 * o.winByKnockout)},
          {"pointsWinChance", Fixed(100 * o.winOnPoints)},
          {"drawChance", Fixed(100 * o.draw)},
          {"lossChance", Fixed(100 * o.loss)},
          {"ownAvgDamage", Fixed(o.ownMeanDamage)},
          {"enemyAvgDamage", Fixed(o.enemyMeanDamage)},
          {"avgExchanges", Fixed(o.meanExchanges)}};
}

std::string_view AdvisedField(Stat stat) {
  // Advice always concerns the own side, so the printed name is that of the own field for the
  // stat.
  return NameOf(WindowFighters::FieldOf(Side::Own, stat));
}

std::string ExactText(const ExactFigures& x) {
  std::string out;
  if (x.figures) {
    if (x.odds.available) {
      for (const auto& [name, text] : ExactNumbers(x.odds))
        out += Cat({"exact.", name, "=", text, "\n"});
    } else {
      out += Cat({"exact.reason=", x.odds.reason, "\n"});
    }
    // Independent of the odds: a batch can have an interval even where the exact model gives only
    // a reason.
    if (x.interval)
      out += Cat({"interval.winChance=", Fixed(100 * x.interval->low), "-",
                  Fixed(100 * x.interval->high), "\n"});
  }
  if (x.advice) {
    // Without odds one common reason replaces the list; the reasons of single stats below belong
    // to raises that failed although the base odds exist.
    if (!x.odds.available) {
      out += Cat({"advise.reason=", x.odds.reason, "\n"});
    } else {
      for (const StatAdvice& a : *x.advice) {
        const std::string_view field = AdvisedField(a.stat);
        // Each figure has its own flag, so a stat can show plus1 together with a reason why plus10
        // is missing.
        if (a.plus1Available) out += Cat({"advise.", field, ".plus1=", Fixed(100 * a.plus1), "\n"});
        if (a.plus10Available)
          out += Cat({"advise.", field, ".plus10=", Fixed(100 * a.plus10), "\n"});
        if (!a.available) out += Cat({"advise.", field, ".reason=", a.reason, "\n"});
        if (a.stat == Stat::armour && x.armourNextStep)
          out += Cat({"advise.", field, ".nextStep=", std::to_string(*x.armourNextStep), "\n"});
      }
    }
  }
  if (x.histogram) {
    if (!x.odds.available) out += Cat({"histogram.reason=", x.odds.reason, "\n"});
    const std::pair<std::string_view, const std::vector<double>*> sides[] = {
        {"own", &x.odds.ownDamage}, {"enemy", &x.odds.enemyDamage}};
    // The index in the vector is the total itself. The chances 0.25, 0 and 0.75 print
    // histogram.own.0=0.25 and histogram.own.2=0.75; the impossible total 1 gets no line.
    for (const auto& [side, chances] : sides)
      for (std::size_t total = 0; total < chances->size(); ++total)
        if ((*chances)[total] > 0)
          out += Cat({"histogram.", side, ".", std::to_string(total), "=",
                      Shortest((*chances)[total]), "\n"});
  }
  return out;
}

// Writes members of the outer object, not an object of its own. Every member ends with a comma and
// a line break, which is valid only because WriteJson always puts "messages" after them.
std::string ExactJson(const ExactFigures& x) {
  std::string out;
  auto reason = [](const std::string& text) {
    return Cat({"{\n    \"reason\": ", JsonString(text), "\n  },\n"});
  };
  if (x.figures) {
    out += "  \"exact\": ";
    if (x.odds.available) {
      out += "{";
      const auto numbers = ExactNumbers(x.odds);
      // The separator goes before each item and is only a line break for the first, so no comma is
      // left behind the last. The same pattern returns in the other loops.
      for (std::size_t i = 0; i < numbers.size(); ++i)
        out +=
            Cat({i ? ",\n" : "\n", "    ", JsonString(numbers[i].first), ": ", numbers[i].second});
      out += "\n  },\n";
    } else {
      out += reason(x.odds.reason);
    }
    if (x.interval)
      out += Cat({"  \"interval\": {\n    \"winChance\": {\"low\": ", Fixed(100 * x.interval->low),
                  ", \"high\": ", Fixed(100 * x.interval->high), "}\n  },\n"});
  }
  if (x.advice) {
    out += "  \"advise\": ";
    if (x.odds.available) {
      out += "{";
      for (std::size_t i = 0; i < x.advice->size(); ++i) {
        const StatAdvice& a = (*x.advice)[i];
        // Any of the four parts may be absent, so they are collected first and joined afterwards;
        // commas then stand only between parts that exist.
        std::vector<std::string> members;
        if (a.plus1Available) members.push_back(Cat({"\"plus1\": ", Fixed(100 * a.plus1)}));
        if (a.plus10Available) members.push_back(Cat({"\"plus10\": ", Fixed(100 * a.plus10)}));
        if (!a.available) members.push_back(Cat({"\"reason\": ", JsonString(a.reason)}));
        if (a.stat == Stat::armour && x.armourNextStep)
          members.push_back(Cat({"\"nextStep\": ", std::to_string(*x.armourNextStep)}));
        out += Cat({i ? ",\n" : "\n", "    ", JsonString(AdvisedField(a.stat)), ": {"});
        for (std::size_t m = 0; m < members.size(); ++m) out += Cat({m ? ", " : "", members[m]});
        out += "}";
      }
      out += "\n  },\n";
    } else {
      out += reason(x.odds.reason);
    }
  }
  if (x.histogram) {
    out += "  \"histogram\": ";
    if (x.odds.available) {
      // Zeros are kept here, unlike in the text output, because a reader learns the total from the
      // position: 0.25, 0 and 0.75 must stay [0.25, 0, 0.75].
      auto array = [](const std::vector<double>& chances) {
        std::string a = "[";
        for (std::size_t i = 0; i < chances.size(); ++i)
          a += Cat({i ? ", " : "", Shortest(chances[i])});
        return a + "]";
      };
      out += Cat({"{\n    \"own\": ", array(x.odds.ownDamage),
                  ",\n    \"enemy\": ", array(x.odds.enemyDamage), "\n  },\n"});
    } else {
      out += reason(x.odds.reason);
    }
  }
  return out;
}

}  // namespace

std::string WriteText(const Report& report) {
  // The parts come in the same order as in WriteJson. Field texts and messages are copied without
  // escaping, so a line break inside one would begin a new line of output.
  std::string out;
  for (const ReportEntry& f : report.fields) out += Cat({f.name, "=", f.text, "\n"});
  if (report.seed) out += Cat({"seed=", std::to_string(*report.seed), "\n"});
  for (const ReportSection& section : report.sections) {
    for (const ReportEntry& e : section.entries)
      out += Cat({section.name, ".", e.name, "=", e.text, "\n"});
  }
  if (report.exact) out += ExactText(*report.exact);
  if (report.opponents) out += OpponentsText(*report.opponents);
  if (report.plan) out += PlanText(*report.plan);
  for (const std::string& m : report.messages) out += Cat({"message=", m, "\n"});
  return out;
}

std::string JsonString(std::string_view utf8) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (const char ch : utf8) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
  return out;
}

// Accepts only texts that are JSON numbers in their plainest form, so that writing them without
// quotes loses nothing. "45", "-3", "24.2" and "-0.5" pass; "007", "24.20", "-0", "+3", ".5",
// "1e5" and the empty text do not and stay strings.
bool IsNumberText(std::string_view text) {
  std::size_t i = 0;
  // Moves i past a run of digits and returns how many there were; the checks below depend on i
  // standing just behind that run.
  auto digits = [&] {
    const std::size_t from = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i - from;
  };
  const bool negative = i < text.size() && text[i] == '-';
  if (negative) ++i;
  const std::size_t intBegin = i;
  const std::size_t intDigits = digits();
  // JSON forbids a leading zero before further digits, so "0" and "0.5" may go on and "05" may
  // not.
  if (intDigits == 0 || (intDigits > 1 && text[intBegin] == '0')) return false;
  if (i == text.size()) return !(negative && text.substr(intBegin) == "0");  // no "-0"
  if (text[i] != '.') return false;
  ++i;
  // There must be a digit after the point, nothing behind the digits, and no zero at the end. The
  // last rule also refuses "-0.0".
  return digits() > 0 && i == text.size() && text.back() != '0';
}

namespace {

// The entries as the members of a JSON object, one a line at the indent.
std::string JsonMembers(const std::vector<ReportEntry>& entries, std::string_view indent) {
  std::string out;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    out += Cat({i ? ",\n" : "\n", indent, JsonString(entries[i].name), ": "});
    // The number text goes out unchanged and is not converted through a double, so its digits are
    // exactly those of the field.
    out += IsNumberText(entries[i].text) ? entries[i].text : JsonString(entries[i].text);
  }
  return out;
}

}  // namespace

std::string WriteJson(const Report& report) {
  std::string out = Cat({"{\n  \"fields\": {", JsonMembers(report.fields, "    "), "\n  },\n"});
  if (report.seed) out += Cat({"  \"seed\": ", std::to_string(*report.seed), ",\n"});
  for (const ReportSection& section : report.sections) {
    out += Cat(
        {"  ", JsonString(section.name), ": {", JsonMembers(section.entries, "    "), "\n  },\n"});
  }
  if (report.exact) out += ExactJson(*report.exact);
  if (report.opponents) out += OpponentsJson(*report.opponents);
  if (report.plan) out += PlanJson(*report.plan);
  // Always written, even as an empty array. It closes the object without a trailing comma, which
  // the parts before it count on.
  out += "  \"messages\": [";
  for (std::size_t i = 0; i < report.messages.size(); ++i) {
    if (i) out += ", ";
    out += JsonString(report.messages[i]);
  }
  out += "]\n}\n";
  return out;
}

std::variant<Report, Failure> Execute(const Options& options, std::istream& in,
                                      std::ostream* notes) {
  // Window, settings and input belong to this one run and vanish when it ends; only the report or
  // the failure leaves the function.
  Session session;
  session.input = &in;
  session.strict = options.strict;
  session.notes = notes;
  if (options.languageFile) {
    std::string error;
    if (!LoadLanguageFileFromPath(session.window, *options.languageFile, &error))
      return Failure{Cat({"--language: ", error})};
    // Named as the language box would list it.
    const std::string name = std::filesystem::path(*options.languageFile).filename().string();
    const std::string text = Utf8ToCp1251(name);
    // The conversion is tried there and back. If the name survives, its code page 1251 form is
    // used like other window texts; if a character has no place in that code page, the name stays
    // as it was given.
    session.languageName = Cp1251ToUtf8(text) == name ? text : name;
  } else {
    LoadLanguageFile(session.window, "English.lng");
  }
  // The notes name a layout by its caption in the options window.
  ApplyWindowTexts(session.window);
  for (const Action& action : options.actions) {
    // The first failing action ends the run here, so neither later actions nor the batch take
    // place and no report is made.
    if (std::optional<Failure> failure = action(session)) return *std::move(failure);
  }
  // On this thread: the window is this run's own, and nothing else waits.
  std::optional<SimulationSummary> batch;
  if (options.runBatch) batch = RunBatch(session.window, {}, options.batch);
  // Fields and messages are read after the batch, so they show what it left in the window. The
  // exact figures below use the same state.
  Report report = MakeReport(session.window, session.window.Messages(), batch);
  report.seed = options.batch.seed;
  report.exact = MakeExactFigures(options, session.window, batch);
  const FighterStats own = FieldNumbers(session.window, Side::Own);
  if (options.opponents) report.opponents = RankOpponents(own, *options.opponents);
  if (options.planPoints) {
    std::vector<FighterStats> against;
    if (options.opponents) against = OpponentNumbers(*options.opponents);
    // The enemy fields step in both when no opponents file was given and when it yields no
    // numbers, so the plan always has at least one opponent.
    if (against.empty()) against.push_back(FieldNumbers(session.window, Side::Enemy));
    report.plan = PlanStatPoints(own, against, *options.planPoints);
  }
  return report;
}

namespace {

// The whole output at once: 0 when it all went out, else 1. A reader that has
// gone (a closed pipe: "arbalon-sim ... | head") or an output that was never
// open wanted no more and is not told; any other failure, a full disk say, is
// said on standard error.
int Emit(const std::string& text, std::ostream& out, std::ostream& err) {
  // Cleared so that a value left by some earlier call is not taken for the reason of a failed
  // write.
  errno = 0;
  out << text;
  // Without the flush a failed write could stay hidden in the buffer until after the exit code was
  // chosen.
  out.flush();
  if (out) return 0;
  // Saved at once, because later library calls may change errno. It can still be 0 when the stream
  // gives no cause, and then the message names none.
  const int error = errno;
  if (error == EPIPE || error == EBADF) return 1;
  err << Cat({kProgram, ": could not write the output", error ? ": " : "",
              error ? std::strerror(error) : "", "\n"});
  return 1;
}

}  // namespace

int Run(const Options& options, std::istream& in, std::ostream& out, std::ostream& err) {
  // Warnings of the command line first, then the read-ins' notes as they come.
  for (const std::string& warning : options.warnings)
    err << Cat({kProgram, ": ", OneLine(warning), "\n"});
  // The error stream doubles as the notes stream, so notes on read-ins appear while the actions
  // run and stand before any failure message.
  std::variant<Report, Failure> result = Execute(options, in, &err);
  if (const auto* failure = std::get_if<Failure>(&result)) {
    // The line is made whole first: memory running out halfway writes none of it.
    err << Cat({kProgram, ": ", OneLine(failure->message), "\n"});
    return failure->exitCode;
  }
  const Report& report = std::get<Report>(result);
  // The whole text exists in memory before the first byte is written, so running out of memory
  // while formatting leaves the output empty.
  return Emit(options.format == OutputFormat::Json ? WriteJson(report) : WriteText(report), out,
              err);
}

namespace {

int MainOrThrow(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
                std::ostream& err) {
  auto parsed = ParseArguments(args);
  if (auto* error = std::get_if<std::string>(&parsed)) {
    err << Cat({kProgram, ": ", OneLine(*error), " (see --help)\n"});
    return 2;
  }
  const Options& options = std::get<Options>(parsed);
  // Help is given only after the whole line was parsed: "--help --bogus" ends with the error and
  // exit code 2. It goes through Emit, so a failed write gives exit code 1 here too.
  if (options.help) return Emit(UsageText(), out, err);
  return Run(options, in, out, err);
}

}  // namespace

int Main(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
         std::ostream& err) {
  // The block covers parsing as well as the run, since --read and --opponents already load their
  // files while parsing. Only running out of memory is caught; other exceptions pass on to the
  // caller.
  try {
    return MainOrThrow(args, in, out, err);
  } catch (const std::bad_alloc&) {
    // A page or an output too large for memory: said as any other failure is.
    // A stream that fails here sets its error state and does not throw.
    err << kProgram << ": out of memory\n";
    err.flush();
    return 1;
  }
}

int Main(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  // Standard input is just handed on; nothing is read from it unless "--read -" was given.
  return Main(args, std::cin, out, err);
}

}  // namespace arbalon::sim
