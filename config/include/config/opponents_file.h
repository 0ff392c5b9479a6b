#pragma once

// The opponents file: the enemies a player has read in, kept beside the
// program as a small CSV file that a spreadsheet can open and save again.
//
// UTF-8 (a byte-order mark is accepted on reading, never written), CR LF line
// ends (LF accepted), fields quoted as RFC 4180 does it. The first line names
// the columns; the program finds its columns by name and writes them in the
// order of kOpponentColumns, then every other column the file had, as it had
// them. A header separated by ";" (spreadsheets in Russian locales) is read
// and written back with ";".

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/fighter.h"

namespace arbalon {

inline constexpr std::array<std::string_view, 10> kOpponentColumns = {
    "name",     "strength", "skill",     "agility",   "constitution",
    "charisma", "armour",   "damageMin", "damageMax", "lifePoints"};
// The name as the page gave it, beside any name the player chose, so that a
// renamed opponent is still recognised when read again.
inline constexpr std::string_view kPageNameColumn = "pageName";

struct Opponent {
  std::string name;      // code page 1251
  std::string pageName;  // code page 1251; empty: the page gave none
  FighterStats stats;    // stats.lifePoints counts only when lifePointsKnown
  bool lifePointsKnown = false;

  // What the file held that the program does not show: the two names' cells
  // as read (written back byte for byte while the name is unchanged, so
  // characters outside code page 1251 survive), and the other columns' cells.
  std::string nameCell;
  std::string pageNameCell;
  std::vector<std::string> otherCells;  // one per OpponentsFile::otherColumns
};

// A row that could not be read: kept in the file as it stood.
struct UnreadableRow {
  std::string text;  // the row's bytes without its line end
  int line = 0;      // 1-based line of the file where it begins
  std::string why;   // plain English
};

using OpponentsEntry = std::variant<Opponent, UnreadableRow>;

struct OpponentsFile {
  char separator = ',';
  // The columns of the file other than the program's own, in the file's order.
  std::vector<std::string> otherColumns;
  std::vector<OpponentsEntry> entries;  // in the file's order

  std::vector<const Opponent*> Opponents() const;
  int UnreadableCount() const;
};

struct OpponentsParse {
  std::optional<OpponentsFile> file;  // nothing: not an opponents file at all
  std::string why;                    // when there is no file: why not
};

// Reads the bytes of an opponents file. A file without a header that names
// the columns of kOpponentColumns gives nothing; a row that cannot be read
// (a number that is no whole 32-bit number, an open quote) is kept as an
// UnreadableRow and the other rows load.
OpponentsParse ParseOpponentsFile(std::string_view bytes);

// The file's bytes: the header, then every entry in order.
std::string SerializeOpponentsFile(const OpponentsFile& file);

// The opponents file beside the program.
std::string OpponentsFilePath();

}  // namespace arbalon
