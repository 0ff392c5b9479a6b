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
// first bytes as the private-profile functions tell it: after a UTF-16
// byte-order mark the text is Unicode, after the UTF-8 mark its bytes are
// read as they are, and without a mark it is code page 1251. A file whose
// first two bytes are those of a UTF-16 mark but that has no NUL byte after
// them is code page 1251 text beginning with "\xFF\xFE" or "\xFE\xFF" ("яю",
// "юя"), and reads as it always has: UTF-16 of an INI text holds NUL bytes.
enum class IniEncoding { Cp1251, Utf8WithMark, Utf16Le, Utf16Be };
IniEncoding IniEncodingOf(std::string_view bytes);

// The text of a file's bytes in code page 1251, as the private-profile
// functions read it: the byte-order mark left out; UTF-16 converted, each
// character outside the code page (and each lone surrogate) becoming "?", an
// odd last byte ignored.
std::string IniTextOf(std::string_view bytes);

// Changes to a settings file kept in the file's own encoding: every line that
// is not changed stays byte for byte (also characters that read as "?"), and
// the texts set, code page 1251, are written in the file's encoding. The
// file changes as IniFile(IniTextOf(bytes)) would, for section and key names
// without "?".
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
  // The text in code page 1251. In a UTF-16 file each code unit outside the
  // code page is kept as the unassigned byte 0x98 and four hex digits: the
  // lines split and parse as around the "?" it reads as, since neither is a
  // blank or a character the INI syntax looks for.
  IniFile file_;
  std::string oddByte_;  // the last byte of a UTF-16 file of odd length
};

// The file at `path` parsed (IniTextOf its bytes), or an empty IniFile when it
// is missing or unreadable (every key then takes its default).
IniFile ReadIniFile(const std::string& path);

}  // namespace arbalon
