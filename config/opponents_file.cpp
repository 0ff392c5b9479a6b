/*
 * Turns the bytes of a separated-values table into a list of opponents and back again. Parsing
 * tries the header with a comma and then a semicolon, maps column names to positions, and passes
 * each later record through NextRecord and ReadRow. A row that fails is kept as its raw text with
 * a line number and a reason, in its place among the others, so that a later save writes it back.
 * Saving uses a fixed column order, with columns the program does not know carried along at the
 * end.
 */
#include "config/opponents_file.h"

#include <algorithm>
#include <charconv>

#include "config/file_io.h"
#include "config/paths.h"
#include "engine/codepage.h"
#include "engine/fight_rules.h"

namespace arbalon {
namespace {

// `text` is a view into the buffer being parsed, so a record must not outlive it; the parser
// copies the text when it keeps an unreadable row.
struct Record {
  std::vector<std::string> cells;
  std::string_view text;  // as it stands in the file, without the line end
  int line = 0;
  bool openQuote = false;  // the file ended inside a quoted field
};

// Splits the next record off `rest`: RFC 4180 quoting, a quoted field may
// hold separators and line breaks; a line ends at LF, with or without CR.
Record NextRecord(std::string_view& rest, char separator, int& line) {
  Record r;
  r.line = line;
  std::string cell;
  bool quoted = false;
  std::size_t i = 0;
  for (; i < rest.size(); ++i) {
    const char c = rest[i];
    if (quoted) {
      if (c == '"') {
        // Inside quotes a doubled quote stands for one: `"a""b"` reads as a"b. A single one ends
        // the quoted part.
        if (i + 1 < rest.size() && rest[i + 1] == '"') {
          cell += '"';
          ++i;
        } else {
          quoted = false;
        }
      } else {
        if (c == '\n') ++line;
        cell += c;
      }
      continue;
    }
    if (c == '"') {
      quoted = true;
    } else if (c == separator) {
      r.cells.push_back(std::move(cell));
      // A moved-from string has no specified content, so it is emptied before the next field is
      // gathered.
      cell.clear();
    } else if (c == '\n') {
      break;
    } else {
      cell += c;
    }
  }
  r.openQuote = quoted;
  if (quoted) {
    // A quote that is never closed: only this line is lost to it, the rows
    // after it still read.
    const std::size_t lf = rest.find('\n');
    i = lf == std::string_view::npos ? rest.size() : lf;
    line = r.line;
  }
  // The CR is looked for in the raw text, not in the cell: in a field that ends with a CR before
  // its closing quote, the last raw character is the quote, and the CR stays data.
  std::size_t end = i;
  if (end > 0 && rest[end - 1] == '\r') {
    --end;
    if (!cell.empty() && cell.back() == '\r') cell.pop_back();
  }
  r.cells.push_back(std::move(cell));
  r.text = rest.substr(0, end);
  // The last record may lack an LF; then i + 1 would pass the end, which remove_prefix does not
  // allow. Non-empty input shrinks at each call, so the caller's loop ends.
  rest.remove_prefix(std::min(i + 1, rest.size()));
  ++line;
  return r;
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool SameColumnName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

// A whole number as a spreadsheet writes it: blanks around, an optional sign.
std::optional<int32_t> WholeNumber(std::string_view text) {
  text = Trimmed(text);
  // from_chars takes a minus sign but no plus, so the plus is removed first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must fill the whole text and fit 32 bits: "12.5" stops at the point and 2147483648
  // is out of range, so both give nullopt.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// A name cell as a text of the program: UTF-8 converted; bytes that are no
// UTF-8 (a file a spreadsheet saved in the ANSI code page) taken as they are.
std::string NameText(std::string_view cell) { return FileNameAsText(cell); }

struct Columns {
  std::array<int, kOpponentColumns.size()> known{};
  int pageName = -1;
  std::vector<int> others;  // file positions of the other columns
  std::size_t width = 0;    // how many the header names
};

// The first column of a given name wins; a repeated one goes to `others` and its cells are kept.
// All names in kOpponentColumns must be present, while the page name may be absent and then stays
// -1.
std::optional<Columns> FindColumns(const std::vector<std::string>& header) {
  Columns c;
  c.known.fill(-1);
  c.width = header.size();
  for (int i = 0; i < static_cast<int>(header.size()); ++i) {
    const std::string_view h = Trimmed(header[i]);
    bool mine = false;
    for (std::size_t k = 0; k < kOpponentColumns.size(); ++k)
      if (c.known[k] < 0 && SameColumnName(h, kOpponentColumns[k])) {
        c.known[k] = i;
        mine = true;
        break;
      }
    if (!mine && c.pageName < 0 && SameColumnName(h, kPageNameColumn)) {
      c.pageName = i;
      mine = true;
    }
    if (!mine) c.others.push_back(i);
  }
  if (std::any_of(c.known.begin(), c.known.end(), [](int i) { return i < 0; })) return std::nullopt;
  return c;
}

// `column` is an index into kOpponentColumns, where 0 is the name. Callers dereference the result
// unchecked, so kPageStatCount must not go beyond the cases here.
int32_t* StatField(FighterStats& s, std::size_t column) {
  switch (column) {
    case 1: return &s.strength;
    case 2: return &s.skill;
    case 3: return &s.agility;
    case 4: return &s.constitution;
    case 5: return &s.charisma;
    case 6: return &s.armour;
    case 7: return &s.damageMin;
    case 8: return &s.damageMax;
    default: return nullptr;
  }
}

// Gives the opponent, or the reason the row is refused. The open quote is tested first because the
// cells of such a record run on into the following lines.
std::variant<Opponent, std::string> ReadRow(const Record& r, const Columns& c) {
  if (r.openQuote) return std::string("a quoted field is not closed");
  if (r.cells.size() > c.width) return std::string("more fields than the header names");
  // Only the known columns must be there; a row that stops before the page name or an unknown
  // column reads those as empty.
  for (int i : c.known)
    if (i >= static_cast<int>(r.cells.size())) return std::string("fields are missing");
  auto cell = [&](int i) -> std::string_view {
    return i >= 0 && i < static_cast<int>(r.cells.size()) ? std::string_view(r.cells[i])
                                                          : std::string_view();
  };
  Opponent o;
  o.nameCell = std::string(cell(c.known[0]));
  o.name = NameText(o.nameCell);
  for (std::size_t k = 1; k <= kPageStatCount; ++k) {
    const std::string_view text = cell(c.known[k]);
    if (Trimmed(text).empty()) continue;  // an empty field reads as 0, as in the window
    const std::optional<int32_t> v = WholeNumber(text);
    if (!v) return std::string(kOpponentColumns[k]) + " is not a whole number";
    *StatField(o.stats, k) = *v;
  }
  const std::string_view life = cell(c.known[kPageStatCount + 1]);  // after name and stats
  // Unlike the stats, an empty field here does not become a known 0: lifePointsKnown tells the two
  // apart, and saving leaves the field empty again.
  if (!Trimmed(life).empty()) {
    const std::optional<int32_t> v = WholeNumber(life);
    if (!v) return std::string("lifePoints is not a whole number");
    o.stats.lifePoints = *v;
    o.lifePointsKnown = true;
  }
  o.pageNameCell = std::string(cell(c.pageName));
  o.pageName = NameText(o.pageNameCell);
  // Same order as OpponentsFile::otherColumns, which is built from the same list, so one index
  // serves both.
  for (int i : c.others) o.otherCells.emplace_back(cell(i));
  return o;
}

void AppendCell(std::string& out, std::string_view cell, char separator) {
  // Only the separator in use forces quotes: with a semicolon, "a,b" is written bare.
  const bool quote = cell.find_first_of(std::string{separator, '"', '\r', '\n'}) !=
                     std::string_view::npos;
  if (!quote) {
    out += cell;
    return;
  }
  out += '"';
  for (char ch : cell) {
    if (ch == '"') out += '"';
    out += ch;
  }
  out += '"';
}

// A shown name's cell: the one read while the name is unchanged.
std::string CellOfName(const std::string& name, const std::string& cell) {
  // Decoding a cell may not be reversible, so the original bytes are written back as long as they
  // still decode to the shown name; only an edited name is encoded anew.
  return NameText(cell) == name ? cell : Cp1251ToUtf8(name);
}

}  // namespace

// The pointers lead into `entries` and hold only while those entries stay alive and in place.
std::vector<const Opponent*> OpponentsFile::Opponents() const {
  std::vector<const Opponent*> out;
  for (const OpponentsEntry& e : entries)
    if (const auto* o = std::get_if<Opponent>(&e)) out.push_back(o);
  return out;
}

int OpponentsFile::UnreadableCount() const {
  return static_cast<int>(std::count_if(entries.begin(), entries.end(), [](const auto& e) {
    return std::holds_alternative<UnreadableRow>(e);
  }));
}

OpponentsParse ParseOpponentsFile(std::string_view bytes) {
  // A UTF-8 byte order mark would otherwise become part of the first column name and keep it from
  // matching.
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  OpponentsParse result;
  std::optional<Columns> columns;
  OpponentsFile file;
  std::vector<std::string> header;
  // Each try starts again from the first byte; `bytes` moves past the header only on a match. With
  // the wrong separator "name;strength" is one cell that matches nothing.
  for (char separator : {',', ';'}) {
    std::string_view rest = bytes;
    int line = 1;
    const Record r = NextRecord(rest, separator, line);
    columns = FindColumns(r.cells);
    if (columns) {
      file.separator = separator;
      header = r.cells;
      bytes = rest;
      break;
    }
  }
  if (!columns) {
    result.why = "The first line does not name the columns name, strength, skill, agility, "
                 "constitution, charisma, armour, damageMin, damageMax and lifePoints.";
    return result;
  }
  for (int i : columns->others) file.otherColumns.push_back(header[i]);

  int line = 2;
  while (!bytes.empty()) {
    const Record r = NextRecord(bytes, file.separator, line);
    // Blank lines are dropped and not saved again. A lone unclosed quote can also leave one blank
    // cell, but it must be kept as an unreadable row.
    if (r.cells.size() == 1 && Trimmed(r.cells[0]).empty() && !r.openQuote) continue;
    auto row = ReadRow(r, *columns);
    if (auto* o = std::get_if<Opponent>(&row))
      file.entries.emplace_back(std::move(*o));
    else
      file.entries.emplace_back(
          UnreadableRow{std::string(r.text), r.line, std::get<std::string>(std::move(row))});
  }
  result.file = std::move(file);
  return result;
}

std::string SerializeOpponentsFile(const OpponentsFile& file) {
  const char sep = file.separator;
  std::string out;
  auto endLine = [&] { out += "\r\n"; };
  for (std::string_view c : kOpponentColumns) {
    AppendCell(out, c, sep);
    out += sep;
  }
  // Written even when the file read had no such column.
  AppendCell(out, kPageNameColumn, sep);
  for (const std::string& c : file.otherColumns) {
    out += sep;
    AppendCell(out, c, sep);
  }
  endLine();
  for (const OpponentsEntry& e : file.entries) {
    if (const auto* bad = std::get_if<UnreadableRow>(&e)) {
      out += bad->text;
      endLine();
      continue;
    }
    const Opponent& o = std::get<Opponent>(e);
    AppendCell(out, CellOfName(o.name, o.nameCell), sep);
    // StatField needs a changeable object, hence the copy.
    FighterStats s = o.stats;
    for (std::size_t k = 1; k <= kPageStatCount; ++k) {
      out += sep;
      out += std::to_string(*StatField(s, k));
    }
    out += sep;
    if (o.lifePointsKnown) out += std::to_string(o.stats.lifePoints);
    out += sep;
    AppendCell(out, CellOfName(o.pageName, o.pageNameCell), sep);
    for (std::size_t i = 0; i < file.otherColumns.size(); ++i) {
      out += sep;
      // An opponent with fewer extra cells than there are columns is padded, so its row keeps the
      // header's width.
      AppendCell(out, i < o.otherCells.size() ? o.otherCells[i] : std::string(), sep);
    }
    endLine();
  }
  return out;
}

std::string OpponentsFilePath() { return ExecutableFolder() + "opponents.csv"; }

}  // namespace arbalon
