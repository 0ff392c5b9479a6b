#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace arbalon {

// An INI text in code page 1251, read and edited the way the Windows
// private-profile functions treat the files that other programs write and
// people edit by hand:
// - section and key names match whatever their letter case (Latin and
//   Cyrillic letters of code page 1251);
// - blanks around section names, keys and values are dropped, and a value in
//   matching double or single quotes loses them;
// - lines starting with ";" and lines without "=" (outside section headers)
//   are ignored;
// - the first section of a name is the one that counts, and within it the
//   first line of a key.
// Setting a value keeps every other line byte for byte, replaces the key's
// line in place, adds a missing key after the last line of its section and a
// missing section at the end; new lines end in CR LF.
class IniFile {
 public:
  IniFile() = default;
  explicit IniFile(std::string_view text);

  // The value of the key in the section, or nothing when either is missing.
  std::optional<std::string> Value(std::string_view section, std::string_view key) const;
  std::string Text(std::string_view section, std::string_view key, std::string_view fallback) const;

  // Stores the value so that Value() gives it back exactly. Line breaks in
  // the value would split the line and become blanks; a value that would lose
  // outer blanks or quotes when read is written in double quotes.
  void SetValue(std::string_view section, std::string_view key, std::string_view value);

  // The whole text, as it would be written to the file.
  std::string Serialize() const;

 private:
  enum class Kind : unsigned char { Other, Section, Key };
  // One section header or key line, or a run of consecutive lines that are
  // neither (comments, blanks, anything ignored): a file of millions of such
  // lines costs little more than its bytes.
  struct Line {
    std::string bytes;     // the line without its line break; for Other the
                           // whole run, inner line breaks included
    std::string_view eol;  // "\r\n", "\n" or empty (the last line); static texts
    Kind kind = Kind::Other;
    std::size_t nameBegin = 0;  // section or key name, trimmed, within bytes
    std::size_t nameEnd = 0;
    std::size_t valueBegin = 0;  // for Key: the trimmed value within bytes
    std::size_t valueEnd = 0;
    std::string_view Name() const {
      return std::string_view(bytes).substr(nameBegin, nameEnd - nameBegin);
    }
  };
  std::vector<Line> lines_;

  static Line ParseLine(std::string bytes, std::string_view eol);
  // Adds a line read from the text, joining it to a run of ignored lines.
  void Append(Line line);
  // Index of the first header of the section, or lines_.size().
  std::size_t FindSection(std::string_view section) const;
  // End of the section that starts at `header`: the next header or the end.
  std::size_t SectionEnd(std::size_t header) const;
};

// Whether two names match as the private-profile functions compare them:
// equal after folding the letter case of Latin and Cyrillic letters.
bool IniNamesEqual(std::string_view a, std::string_view b);

// Orders names the way a case-insensitive file system lists them: by their
// folded letters, and names that differ only in letter case by their bytes.
bool IniNameLess(std::string_view a, std::string_view b);

// How the bytes of a settings or language file hold its text, told by its
// byte-order mark alone, as the private-profile functions tell UTF-16 (a
// file that begins with "\xFF\xFE" or "\xFE\xFF" is UTF-16 whatever
// follows): UTF-16 after its mark, UTF-8 after the UTF-8 mark, and code page
// 1251 without a mark.
enum class IniEncoding { Cp1251, Utf8WithMark, Utf16Le, Utf16Be };
IniEncoding IniEncodingOf(std::string_view bytes);

// The text of a file's bytes in code page 1251, the byte-order mark left out.
// UTF-16 is converted, each character outside the code page (and each lone
// surrogate) becoming "?", an odd last byte ignored. After the UTF-8 mark
// each section header, name and value is converted on its own when it is
// well-formed UTF-8 (characters outside the code page becoming "?") and read
// as code page 1251 otherwise, as earlier builds wrote values into such
// files.
std::string IniTextOf(std::string_view bytes);

// Changes to a settings file kept in the file's own encoding: every line that
// is not changed stays byte for byte (also characters that read as "?"), and
// the texts set, code page 1251, are written in the file's encoding (in UTF-8
// and UTF-16 the unassigned byte 0x98 as "?"). A value set to the text it
// reads as keeps its stored bytes, so a save writes back the characters
// outside the code page and the code page 1251 values of a UTF-8 file as they
// were. The file changes as IniFile(IniTextOf(bytes)) would, for section and
// key names in ASCII without "?".
class IniFileEdit {
 public:
  // The bytes of the file as it is; empty for a new file, which is code page
  // 1251.
  explicit IniFileEdit(std::string_view bytes);

  IniEncoding encoding() const { return encoding_; }
  void SetValue(std::string_view section, std::string_view key, std::string_view value);
  // The whole file, as it would be written.
  std::string Bytes() const;

 private:
  IniEncoding encoding_;
  // The lines as stored: the bytes after the mark in code page 1251 and UTF-8
  // files. In a UTF-16 file the text in code page 1251, each code unit
  // outside the code page kept as the unassigned byte 0x98 and four hex
  // digits: the lines split and parse as around the "?" it reads as, since
  // neither is a blank or a character the INI syntax looks for.
  IniFile file_;
  std::string oddByte_;  // the last byte of a UTF-16 file of odd length
};

// The file at `path` parsed (IniTextOf its bytes), or an empty IniFile when it
// is missing or unreadable (every key then takes its default).
IniFile ReadIniFile(const std::string& path);

}  // namespace arbalon
