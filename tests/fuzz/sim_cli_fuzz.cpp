// Runs arbalon-sim's command line on arbitrary arguments and a page on
// standard input, and checks what it prints: a refused command line is one
// line on standard error and nothing else, an option's value reads the same
// after "=" as after a blank, and the JSON output parses as JSON (checked by
// the strict reader below) and says what the report says.
//
// The input: its first byte is the number of arguments (modulo 16) that
// follow, each ended by a NUL; what is left is standard input. Files that
// options name are replaced by the fixture pages, language files and
// opponents file, so that nothing else of the file system is read.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/sim_cli.h"
#include "engine/author_flag.h"
#include "engine/batch.h"
#include "engine/codepage.h"
#include "tests/fuzz/exact_cost.h"

using namespace arbalon;
using namespace arbalon::sim;

namespace {

// Splits the input into arguments and standard input, then takes one of four routes. The top bit
// of byte 0 sends the rest to the JSON writer check; a refused command line and a request for help
// go through Main with captured streams; any other is executed directly. An executed report is
// written as JSON, read back by JsonReader and compared with the Report it came from, then written
// and checked as text. File names have to be replaced before anything is executed, and KeepShort
// goes in as the last action to bound the work. A failed check aborts.
void Check(bool condition) {
  if (!condition) std::abort();
}

// ---- a strict JSON reader (RFC 8259) ----

struct Json {
  enum class Type { Null, Bool, Number, String, Array, Object };
  Type type = Type::Null;
  std::string text;                // a number's own text, a string decoded to UTF-8
  std::vector<Json> items;         // an array's items, an object's values
  std::vector<std::string> names;  // an object's names, in their order, each once

  // The index found in names is valid in items because Object appends to both together. A value
  // that is not an object has no names and gives null. The pointer goes into items, so it lasts
  // only as long as this value stays unchanged.
  const Json* Member(std::string_view name) const {
    for (std::size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return &items[i];
    return nullptr;
  }
};

// A recursive descent reader with one cursor, i_, that never passes the end of the text. There is
// no backtracking: the first false return gives up the whole document, so a failed method may
// leave the cursor and its output half way. The text is borrowed and must outlive the reader.
class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : s_(text) {}

  std::optional<Json> Document() {
    Json value;
    SkipBlanks();
    if (!Value(value, 0)) return std::nullopt;
    SkipBlanks();
    // Anything left after the value is an error: for "[1] [2]" the cursor stands at 4 of 7 here.
    // This is also what refuses "01", where Number stops after the zero.
    if (i_ != s_.size()) return std::nullopt;
    return value;
  }

 private:
  // Bounds the recursion, so that deeply nested input cannot exhaust the stack. The outermost
  // value has depth 0, so a value may lie within 64 containers but not 65.
  static constexpr int kMaxDepth = 64;

  void SkipBlanks() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r'))
      ++i_;
  }
  bool Eat(char c) {
    if (i_ < s_.size() && s_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }
  // When less text is left than w needs, substr returns the shorter rest, which compares unequal.
  // The cursor moves on a match only.
  bool Word(std::string_view w) {
    if (s_.substr(i_, w.size()) != w) return false;
    i_ += w.size();
    return true;
  }

  bool Value(Json& v, int depth) {
    if (depth > kMaxDepth || i_ >= s_.size()) return false;
    switch (s_[i_]) {
      case '{':
        v.type = Json::Type::Object;
        return Object(v, depth);
      case '[':
        v.type = Json::Type::Array;
        return Array(v, depth);
      case '"':
        v.type = Json::Type::String;
        return String(v.text);
      case 't':
        v.type = Json::Type::Bool;
        v.text = "true";
        return Word("true");
      case 'f':
        v.type = Json::Type::Bool;
        v.text = "false";
        return Word("false");
      case 'n':
        v.type = Json::Type::Null;
        return Word("null");
      // Whatever starts no other kind of value lands here, including a stray ']' or '}', and
      // Number refuses it at its first character.
      default:
        v.type = Json::Type::Number;
        return Number(v.text);
    }
  }

  bool Object(Json& v, int depth) {
    ++i_;  // {
    SkipBlanks();
    if (Eat('}')) return true;
    for (;;) {
      SkipBlanks();
      std::string name;
      // String skips its first character without looking at it, so the quote has to be tested
      // before the call. The same test refuses a trailing comma, as in {"a":1,}, because the loop
      // then finds '}' where a name must begin.
      if (i_ >= s_.size() || s_[i_] != '"' || !String(name)) return false;
      if (v.Member(name)) return false;  // names unique, as a reader may take either
      SkipBlanks();
      if (!Eat(':')) return false;
      SkipBlanks();
      Json member;
      if (!Value(member, depth + 1)) return false;
      v.names.push_back(std::move(name));
      v.items.push_back(std::move(member));
      SkipBlanks();
      if (Eat('}')) return true;
      if (!Eat(',')) return false;
    }
  }

  // A comma always leads to another Value call, so "[1,]" fails on the ']' there; an empty array
  // is accepted only by the test before the loop.
  bool Array(Json& v, int depth) {
    ++i_;  // [
    SkipBlanks();
    if (Eat(']')) return true;
    for (;;) {
      SkipBlanks();
      Json item;
      if (!Value(item, depth + 1)) return false;
      v.items.push_back(std::move(item));
      SkipBlanks();
      if (Eat(']')) return true;
      if (!Eat(',')) return false;
    }
  }

  // Succeeds only if at least one digit was taken, which is how Number refuses "1." and "1e".
  bool Digits() {
    const std::size_t from = i_;
    while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
    return i_ > from;
  }

  bool Number(std::string& out) {
    const std::size_t from = i_;
    Eat('-');
    if (Eat('0')) {
      // no further digit may follow a leading zero
    } else if (i_ < s_.size() && s_[i_] >= '1' && s_[i_] <= '9') {
      // The result can be ignored, as the condition above has already seen one digit.
      Digits();
    } else {
      return false;
    }
    if (Eat('.') && !Digits()) return false;
    if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
      ++i_;
      // At most one sign is taken: in "1e+-3" the '+' is eaten and Digits then fails on the '-'.
      if (!Eat('+')) Eat('-');
      if (!Digits()) return false;
    }
    out = std::string(s_.substr(from, i_ - from));
    return true;
  }

  // Encodes one code point as UTF-8, so that an escaped character compares equal to the same one
  // written out. U+00E9 takes the two-byte branch: 0xC0 | 3 gives C3 and 0x80 | 0x29 gives A9.
  // Callers pass no surrogates; String sorts those out first.
  static void Append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  // Exactly four digits are read, each shifting the earlier ones up by four bits: "00e9" ends as
  // 0xE9. The length is tested first, so the loop needs no bounds check of its own.
  bool Hex4(char32_t& u) {
    if (s_.size() - i_ < 4) return false;
    u = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = s_[i_++];
      u <<= 4;
      if (c >= '0' && c <= '9') {
        u |= static_cast<char32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        u |= static_cast<char32_t>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        u |= static_cast<char32_t>(c - 'A' + 10);
      } else {
        return false;
      }
    }
    return true;
  }

  // One UTF-8 character, well formed: no overlong form, no surrogate,
  // nothing above U+10FFFF.
  bool Utf8Character(std::string& out) {
    const auto lead = static_cast<unsigned char>(s_[i_]);
    int extra;
    char32_t cp;
    // The range begins at C2 because C0 and C1 could start only overlong forms. Continuation bytes
    // and leads above F4 fall through to the refusal.
    if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1;
      cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2;
      cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3;
      cp = lead & 0x07;
    } else {
      return false;
    }
    // The lead byte counts too, so extra + 1 bytes must be left; with exactly extra bytes the
    // character is cut off.
    if (s_.size() - i_ <= static_cast<std::size_t>(extra)) return false;
    for (int k = 1; k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(s_[i_ + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    // The lead byte alone does not exclude every bad form: E0 80 80 decodes to 0, which is
    // overlong, and F4 90 80 80 to 0x110000, which is above the range. The line below catches
    // surrogates, such as ED A0 80, which decodes to 0xD800.
    if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF))) return false;
    if (cp >= 0xD800 && cp <= 0xDFFF) return false;
    out.append(s_.substr(i_, static_cast<std::size_t>(extra) + 1));
    i_ += static_cast<std::size_t>(extra) + 1;
    return true;
  }

  // Expects the cursor on the opening quote and appends the decoded text to out, leaving the
  // cursor after the closing quote. Characters pass through one at a time, since raw control
  // characters, malformed UTF-8 and unknown escapes must each fail the document.
  bool String(std::string& out) {
    ++i_;  // "
    for (;;) {
      if (i_ >= s_.size()) return false;
      const auto c = static_cast<unsigned char>(s_[i_]);
      if (c == '"') {
        ++i_;
        return true;
      }
      if (c < 0x20) return false;
      if (c >= 0x80) {
        if (!Utf8Character(out)) return false;
        continue;
      }
      ++i_;
      if (c != '\\') {
        out += static_cast<char>(c);
        continue;
      }
      if (i_ >= s_.size()) return false;
      const char e = s_[i_++];
      switch (e) {
        case '"':
        case '\\':
        case '/':
          out += e;
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          char32_t u;
          if (!Hex4(u)) return false;
          if (u >= 0xDC00 && u <= 0xDFFF) return false;  // a low surrogate alone
          if (u >= 0xD800 && u <= 0xDBFF) {
            char32_t low;
            if (!Word("\\u") || !Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
            u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
          }
          Append(out, u);
          break;
        }
        default:
          return false;
      }
    }
  }

  std::string_view s_;
  std::size_t i_ = 0;
};

// The reader itself: it takes what RFC 8259 allows and nothing else, or the
// checks below would pass on any output.
bool ReaderTakesOnlyJson() {
  for (std::string_view good :
       {"{}", " [1, -0.5, 2e+3, 0, \"a\\u00e9\\ud83d\\ude00\\n\", true, null] ", "\"\xC3\xA9\"",
        "{\"a\": {\"b\": []}}"})
    if (!JsonReader(good).Document()) return false;
  for (std::string_view bad : {"",
                               "{",
                               "[1,]",
                               "{\"a\":1,}",
                               "01",
                               "1.",
                               "-",
                               ".5",
                               "nan",
                               "inf",
                               "1e",
                               "\"\x01\"",
                               "\"\\x\"",
                               "\"\\ud800\"",
                               "\"\\udc00\"",
                               "\"\xC0\xAF\"",
                               "\"\xED\xA0\x80\"",
                               "\"\xFF\"",
                               "{\"a\":1,\"a\":2}",
                               "[1] [2]",
                               "{a:1}",
                               "'a'",
                               "[1\x0B]"})
    if (JsonReader(bad).Document()) return false;
  return true;
}

// ---- what the output must say ----

double NumberOf(const Json* v) {
  // A null pointer fails the check, so callers can pass the result of Member directly and a
  // missing name is caught here.
  Check(v && v->type == Json::Type::Number);
  return std::strtod(v->text.c_str(), nullptr);
}

// An entry as the JSON shows it: a number text as that very number, any other
// text as a string of it.
void CheckEntries(const Json* object, const std::vector<ReportEntry>& entries) {
  // Names and values are compared by position, so the order of the entries counts as well as their
  // content. Equal sizes are checked first, which keeps the indexing below in range.
  Check(object && object->type == Json::Type::Object);
  Check(object->names.size() == entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string& name = object->names[i];
    const Json& value = object->items[i];
    Check(name == entries[i].name);
    if (IsNumberText(entries[i].text)) {
      // The texts are compared, not the values, so "1.50" would not pass for "1.5".
      Check(value.type == Json::Type::Number && value.text == entries[i].text);
    } else {
      Check(value.type == Json::Type::String && value.text == entries[i].text);
    }
  }
}

// Six decimals of the figure.
void CheckFixed(const Json* v, double figure) {
  // Rounding to six decimals moves a figure by at most 5e-7; the extra digits leave room for
  // floating-point error. Above 1 the tolerance grows with the figure: at 42 it is about 2.1e-5.
  Check(std::fabs(NumberOf(v) - figure) <= 5.000001e-7 * std::max(1.0, std::fabs(figure)));
}

void CheckReason(const Json* v, const std::string& reason) {
  Check(v && v->type == Json::Type::Object && v->names.size() == 1);
  const Json* r = v->Member("reason");
  Check(r && r->type == Json::Type::String && r->text == reason);
}

// Each optional part must be in the JSON exactly when the figures carry it. Where the odds could
// not be worked out, the exact, advise and histogram members hold a lone reason in place of their
// numbers. Chances are fractions in ExactOdds and percentages in the JSON, hence the factor of
// 100; damages and exchanges are not scaled.
void CheckExact(const Json& doc, const ExactFigures& x) {
  const ExactOdds& o = x.odds;
  if (x.figures) {
    const Json* exact = doc.Member("exact");
    if (!o.available) {
      CheckReason(exact, o.reason);
    } else {
      Check(exact && exact->type == Json::Type::Object);
      CheckFixed(exact->Member("winChance"), 100 * o.Win());
      CheckFixed(exact->Member("knockoutChance"), 100 * o.winByKnockout);
      CheckFixed(exact->Member("pointsWinChance"), 100 * o.winOnPoints);
      CheckFixed(exact->Member("drawChance"), 100 * o.draw);
      CheckFixed(exact->Member("lossChance"), 100 * o.loss);
      CheckFixed(exact->Member("ownAvgDamage"), o.ownMeanDamage);
      CheckFixed(exact->Member("enemyAvgDamage"), o.enemyMeanDamage);
      CheckFixed(exact->Member("avgExchanges"), o.meanExchanges);
    }
    const Json* interval = doc.Member("interval");
    Check((interval != nullptr) == x.interval.has_value());
    if (interval) {
      const Json* win = interval->Member("winChance");
      Check(win && win->type == Json::Type::Object);
      CheckFixed(win->Member("low"), 100 * x.interval->low);
      CheckFixed(win->Member("high"), 100 * x.interval->high);
    }
  } else {
    Check(!doc.Member("exact") && !doc.Member("interval"));
  }
  const Json* advise = doc.Member("advise");
  Check((advise != nullptr) == x.advice.has_value());
  if (advise && !o.available) CheckReason(advise, o.reason);
  if (advise && o.available) {
    Check(advise->type == Json::Type::Object && advise->names.size() == x.advice->size());
    // Advice is matched to the JSON by position, which the size check above makes possible. An
    // entry can lack plus1 or plus10 separately, while a reason appears exactly when the advice as
    // a whole is unavailable.
    for (std::size_t i = 0; i < x.advice->size(); ++i) {
      const StatAdvice& a = (*x.advice)[i];
      const Json& entry = advise->items[i];
      Check(entry.type == Json::Type::Object);
      Check((entry.Member("plus1") != nullptr) == a.plus1Available);
      Check((entry.Member("plus10") != nullptr) == a.plus10Available);
      if (a.plus1Available) CheckFixed(entry.Member("plus1"), 100 * a.plus1);
      if (a.plus10Available) CheckFixed(entry.Member("plus10"), 100 * a.plus10);
      const Json* reason = entry.Member("reason");
      Check((reason != nullptr) == !a.available);
      if (reason) Check(reason->type == Json::Type::String && reason->text == a.reason);
    }
  }
  const Json* histogram = doc.Member("histogram");
  Check((histogram != nullptr) == x.histogram);
  if (histogram && !o.available) CheckReason(histogram, o.reason);
  if (histogram && o.available) {
    // Pointers spare a copy of the two vectors. Their numbers must read back exactly, unlike the
    // rounded figures above.
    const std::pair<const char*, const std::vector<double>*> sides[] = {{"own", &o.ownDamage},
                                                                        {"enemy", &o.enemyDamage}};
    for (const auto& [name, chances] : sides) {
      const Json* a = histogram->Member(name);
      Check(a && a->type == Json::Type::Array && a->items.size() == chances->size());
      // The shortest text that reads back as the same double.
      for (std::size_t i = 0; i < chances->size(); ++i)
        Check(NumberOf(&a->items[i]) == (*chances)[i]);
    }
  }
}

void CheckJson(const std::string& out, const Report& report) {
  const std::optional<Json> doc = JsonReader(out).Document();
  Check(doc.has_value() && doc->type == Json::Type::Object);
  Check(!doc->names.empty() && doc->names.front() == "fields");
  Check(doc->names.back() == "messages");
  CheckEntries(doc->Member("fields"), report.fields);
  for (const ReportSection& section : report.sections)
    CheckEntries(doc->Member(section.name), section.entries);
  const Json* messages = doc->Member("messages");
  // No null test is needed: the last name was checked to be "messages", so Member finds it.
  Check(messages->type == Json::Type::Array && messages->items.size() == report.messages.size());
  for (std::size_t i = 0; i < report.messages.size(); ++i) {
    Check(messages->items[i].type == Json::Type::String);
    Check(messages->items[i].text == report.messages[i]);
  }
  if (report.exact) CheckExact(*doc, *report.exact);
}

// The fields come first in the text output, one NAME=VALUE line each.
void CheckText(const std::string& out, const Report& report) {
  std::string fields;
  for (const ReportEntry& f : report.fields) fields += f.name + "=" + f.text + "\n";
  // If the output is shorter than the expected fields, compare sees a shorter piece and returns
  // nonzero, so truncated output fails too.
  Check(out.compare(0, fields.size(), fields) == 0);
  Check(out.empty() || out.back() == '\n');
}

// ---- the command line ----

// The files an option may name: the fixtures, and one that is missing.
std::string FileFor(std::string_view value) {
  // The list is built once and its order matters, as the sum of the value's bytes picks the entry.
  // "ab" sums to 195, and 195 % 10 gives index 5, the English page. Since the choice depends on
  // the value alone, both spellings of an option get the same file.
  static const std::vector<std::string> files = [] {
    std::vector<std::string> f;
    for (const char* page :
         {"page_firefox_enemy.txt", "page_firefox_own.txt", "page_safari_enemy.txt",
          "page_opera_own.txt", "page_ie_enemy.txt", "page_firefox_enemy_english.txt"})
      f.push_back(std::string(ARBALON_TEST_DATA) + "/" + page);
    f.push_back(std::string(ARBALON_LANG_SOURCE) + "/English.lng");
    f.push_back(std::string(ARBALON_LANG_SOURCE) + "/Russian.lng");
    f.push_back(std::string(ARBALON_FUZZ_SOURCE) + "/opponents.csv");
    f.push_back(std::string(ARBALON_TEST_DATA) + "/no such file");
    return f;
  }();
  // An empty value and "-" stay as they are, so the program's own handling of them is still
  // exercised.
  if (value.empty() || value == "-") return std::string(value);
  unsigned sum = 0;
  for (unsigned char c : value) sum += c;
  return files[sum % files.size()];
}

bool NamesFile(std::string_view name) {
  for (const OptionSpec& o : OptionTable())
    if (o.name == name) return o.valueName == "FILE";
  return false;
}

// The arguments with every file replaced by a fixture.
std::vector<std::string> Confined(const std::vector<std::string>& args) {
  // Handles both spellings of an option, NAME=VALUE and NAME followed by VALUE. The split is at
  // the first '=', so a value may contain more of them. A file option that comes last has no value
  // to replace and is copied unchanged.
  std::vector<std::string> out;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const std::size_t eq = arg.find('=');
    if (eq != std::string::npos && NamesFile(std::string_view(arg).substr(0, eq))) {
      out.push_back(arg.substr(0, eq + 1) + FileFor(std::string_view(arg).substr(eq + 1)));
    } else if (eq == std::string::npos && NamesFile(arg) && i + 1 < args.size()) {
      out.push_back(arg);
      // The increment consumes the value, so a value that looks like an option is not taken for
      // one.
      out.push_back(FileFor(args[++i]));
    } else {
      out.push_back(arg);
    }
  }
  return out;
}

// The same arguments with each option's value after "=" where it stood alone.
std::vector<std::string> Joined(const std::vector<std::string>& args) {
  // Turns the pair A, B into the single argument A=B when A is an option that takes a value. An
  // option at the very end stays bare, so that its missing value is refused in both forms.
  std::vector<std::string> out;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    bool takesValue = false;
    for (const OptionSpec& o : OptionTable())
      takesValue = takesValue || (o.name == arg && !o.valueName.empty());
    if (takesValue && i + 1 < args.size()) {
      out.push_back(arg + "=" + args[++i]);
    } else {
      out.push_back(arg);
    }
  }
  return out;
}

std::variant<Options, std::string> Parse(const std::vector<std::string>& args) {
  const std::vector<std::string_view> views(args.begin(), args.end());
  return ParseArguments(views);
}

// Actions are compared by their number alone; the other members listed are compared by value.
bool SameOptions(const Options& a, const Options& b) {
  return a.actions.size() == b.actions.size() && a.runBatch == b.runBatch && a.exact == b.exact &&
         a.advise == b.advise && a.histogram == b.histogram && a.format == b.format &&
         a.languageFile == b.languageFile && a.help == b.help &&
         a.readsStandardInput == b.readsStandardInput;
}

// A last action that keeps the run short: a few fights, and numbers whose
// exact odds (and advice) are quickly worked out.
std::optional<Failure> KeepShort(Session& s) {
  const int32_t count = s.window.Number(ControlId::edSimulationCount);
  // The remainder keeps its sign: 45 becomes 5 and -47 becomes -7. Counts from -5 to 20 are left
  // as they are, so zero and small negative counts still reach the program.
  if (count > 20 || count < -5) s.window.SetNumber(ControlId::edSimulationCount, count % 20);
  const FighterStats own = FieldNumbers(s.window, Side::Own);
  const FighterStats enemy = FieldNumbers(s.window, Side::Enemy);
  // The own numbers also meet the two opponents that opponents.csv reads.
  const FighterStats opponents[] = {{10, 50, 40, 20, 30, 66, 2, 6, 80},
                                    {12, 45, 45, 25, 20, 120, 3, 9, 0}};
  // One costly pairing is enough to clear the flag, and both the odds and the advice have to be
  // tiny for each opponent.
  bool quick = true;
  for (const FighterStats& other : {enemy, opponents[0], opponents[1]})
    quick = quick && fuzz::CostOf(own, other) == fuzz::Cost::Tiny && fuzz::AdviceIsTiny(own, other);
  if (quick) return std::nullopt;
  // Armour and damage of both sides are cut to their remainder by 100, so 1234 becomes 34, and the
  // other fields keep their values. Returning nullopt afterwards means the action did not fail.
  for (ControlId id :
       {ControlId::edOurArmour, ControlId::edOurDamageMin, ControlId::edOurDamageMax,
        ControlId::edEnemyArmour, ControlId::edEnemyDamageMin, ControlId::edEnemyDamageMax})
    s.window.SetNumber(id, s.window.Number(id) % 100);
  return std::nullopt;
}

void CheckOneLine(const std::string& err) {
  Check(err.starts_with("arbalon-sim: "));
  Check(!err.empty() && err.back() == '\n');
  // The first line break must be the last character, which rules out a second line.
  Check(err.find('\n') == err.size() - 1);
}

// Arbitrary texts in the edit boxes, and as messages and a section of the
// report: the JSON keeps every character.
void CheckWriterOnTexts(std::string_view input) {
  HeadlessWindow window;
  std::vector<std::string> pieces;
  std::size_t start = 0;
  // The condition is <= so that a text ending in a line break yields a last empty piece, and an
  // empty input yields one empty piece. At most 64 pieces are taken.
  while (start <= input.size() && pieces.size() < 64) {
    const std::size_t end = std::min(input.find('\n', start), input.size());
    pieces.emplace_back(input.substr(start, end - start));
    start = end + 1;
  }
  const auto boxes = MainEditBoxes();
  for (std::size_t i = 0; i < pieces.size() && i < boxes.size(); ++i)
    window.SetText(boxes[i], pieces[i]);
  Report report = MakeReport(window, pieces);
  ReportSection section{"texts", {}};
  // The names t0, t1 and so on are distinct, as the reader refuses an object with a repeated name.
  // The pieces are converted because the reader also refuses malformed UTF-8.
  for (std::size_t i = 0; i < pieces.size(); ++i)
    section.entries.push_back({"t" + std::to_string(i), Cp1251ToUtf8(pieces[i])});
  report.sections.push_back(std::move(section));
  CheckJson(WriteJson(report), report);
  // The temporary string lives until the end of this statement, long enough for the reader that
  // borrows it.
  Check(JsonReader(JsonString(Cp1251ToUtf8(input))).Document().has_value());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // The static runs the reader's own test once per process, before any input relies on it.
  static const bool readerChecked = ReaderTakesOnlyJson();
  Check(readerChecked);
  if (size == 0) return 0;
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::vector<std::string> given;
  // Byte 0 serves twice: 0x83 asks for three arguments and also sets the writer bit tested below.
  // If a NUL is missing, the loop stops early and the unfinished piece becomes standard input.
  for (unsigned n = data[0] % 16; n > 0; --n) {
    const std::size_t end = rest.find('\0');
    if (end == std::string_view::npos) break;
    given.emplace_back(rest.substr(0, end));
    rest.remove_prefix(end + 1);
  }
  const std::string input(rest);

  if (data[0] & 0x80) {
    CheckWriterOnTexts(input);
    return 0;
  }

  const std::vector<std::string> args = Confined(given);
  const std::variant<Options, std::string> parsed = Parse(args);
  // Joining comes before confining, so the file is chosen from the same original value as in the
  // separate form. Both forms must then be accepted or refused alike.
  const std::variant<Options, std::string> joined = Parse(Confined(Joined(given)));
  Check(parsed.index() == joined.index());
  if (const auto* error = std::get_if<std::string>(&parsed)) {
    Check(!error->empty());
    const std::vector<std::string_view> views(args.begin(), args.end());
    std::istringstream in(input);
    std::ostringstream out, err;
    // A refused command line must give exit code 2 and leave standard output empty.
    Check(Main(views, in, out, err) == 2);
    Check(out.str().empty());
    CheckOneLine(err.str());
    return 0;
  }
  Options options = std::get<Options>(parsed);
  // This has to precede the added KeepShort action, which would make the action counts differ.
  Check(SameOptions(options, std::get<Options>(joined)));
  if (options.help) {
    const std::vector<std::string_view> views(args.begin(), args.end());
    std::istringstream in(input);
    std::ostringstream out, err;
    Check(Main(views, in, out, err) == 0);
    Check(out.str() == UsageText() && err.str().empty());
    return 0;
  }

  // Being last, it sees the fields as all the given actions left them, whatever they read or set.
  options.actions.push_back(KeepShort);
  // Each split of the points costs a computation per opponent.
  if (options.planPoints) options.planPoints = *options.planPoints % 4;
  AuthorOpponentFlag = false;  // as every start of the program finds it
  std::istringstream in(input);
  std::variant<Report, Failure> result = Execute(options, in);
  if (const auto* failure = std::get_if<Failure>(&result)) {
    // Code 3 is reserved for failures whose message starts with "--read "; any other failure has
    // code 2.
    Check(failure->exitCode == 2 || failure->exitCode == 3);
    Check(!failure->message.empty());
    if (failure->exitCode == 3) Check(failure->message.starts_with("--read "));
    return 0;
  }
  const Report& report = std::get<Report>(result);
  const auto boxes = MainEditBoxes();
  Check(report.fields.size() == boxes.size());
  for (std::size_t i = 0; i < boxes.size(); ++i) Check(report.fields[i].name == NameOf(boxes[i]));
  // One of the three options is enough for the exact part to exist; CheckExact then tests which of
  // its members were asked for.
  Check(report.exact.has_value() == (options.exact || options.advise || options.histogram));
  CheckJson(WriteJson(report), report);
  CheckText(WriteText(report), report);
  return 0;
}
