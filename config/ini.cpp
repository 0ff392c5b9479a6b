#include "config/ini.h"

#include <algorithm>

#include "config/file_io.h"
#include "engine/codepage.h"

namespace arbalon {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Folds Latin letters and the Cyrillic letters of code page 1251 to lower case.
unsigned char FoldCase(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + ('a' - 'A'));
  if (c >= 0xC0 && c <= 0xDF) return static_cast<unsigned char>(c + 0x20);  // А..Я
  switch (c) {
    case 0xA8:
      return 0xB8;  // Ё
    case 0x80:
      return 0x90;  // Ђ
    case 0x81:
      return 0x83;  // Ѓ
    case 0x8A:
      return 0x9A;  // Љ
    case 0x8C:
      return 0x9C;  // Њ
    case 0x8D:
      return 0x9D;  // Ќ
    case 0x8E:
      return 0x9E;  // Ћ
    case 0x8F:
      return 0x9F;  // Џ
    case 0xA1:
      return 0xA2;  // Ў
    case 0xA3:
      return 0xBC;  // Ј
    case 0xA5:
      return 0xB4;  // Ґ
    case 0xAA:
      return 0xBA;  // Є
    case 0xAF:
      return 0xBF;  // Ї
    case 0xB2:
      return 0xB3;  // І
    case 0xBD:
      return 0xBE;  // Ѕ
    default:
      return c;
  }
}

// The value as the reader gives it: a value in matching outer quotes loses them.
std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value.remove_prefix(1);
    value.remove_suffix(1);
  }
  return value;
}

// The value as it must be written for Unquote(Trim(...)) to give it back.
std::string EncodeValue(std::string_view value) {
  std::string v(value);
  for (char& c : v) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  const bool needsQuotes =
      !v.empty() &&
      (IsBlank(v.front()) || IsBlank(v.back()) ||
       (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()));
  return needsQuotes ? '"' + v + '"' : v;
}

// Where the blank lines at the end of a run of lines begin: the offset of the
// first of them, 0 when every line is blank, npos when the last line is not.
std::size_t BlankTail(std::string_view bytes) {
  std::size_t end = bytes.size();  // end of the line looked at, before its break
  std::size_t tail = std::string_view::npos;
  for (;;) {
    const std::size_t nl = end == 0 ? std::string_view::npos : bytes.rfind('\n', end - 1);
    const std::size_t begin = nl == std::string_view::npos ? 0 : nl + 1;
    if (!Trim(bytes.substr(begin, end - begin)).empty()) return tail;
    if (nl == std::string_view::npos) return 0;
    tail = begin;
    end = nl;
  }
}

}  // namespace

bool IniNamesEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(static_cast<unsigned char>(a[i])) != FoldCase(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

bool IniNameLess(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char fa = FoldCase(static_cast<unsigned char>(a[i]));
    const unsigned char fb = FoldCase(static_cast<unsigned char>(b[i]));
    if (fa != fb) return fa < fb;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

IniFile::Line IniFile::ParseLine(std::string bytes, std::string_view eol) {
  Line line;
  line.bytes = std::move(bytes);
  line.eol = eol;
  const std::string_view content = Trim(line.bytes);
  if (content.empty() || content.front() == ';') return line;
  if (content.front() == '[') {
    // The name runs to the last "]"; a header without one names the rest.
    std::string_view name = content.substr(1);
    const std::size_t close = name.rfind(']');
    if (close != std::string_view::npos) name = name.substr(0, close);
    line.kind = Kind::Section;
    name = Trim(name);
    line.nameBegin = static_cast<std::size_t>(name.data() - line.bytes.data());
    line.nameEnd = line.nameBegin + name.size();
    return line;
  }
  const std::size_t eq = content.find('=');
  if (eq == std::string_view::npos) return line;
  line.kind = Kind::Key;
  const std::string_view name = Trim(content.substr(0, eq));
  line.nameBegin = static_cast<std::size_t>(name.data() - line.bytes.data());
  line.nameEnd = line.nameBegin + name.size();
  const std::string_view value = Trim(content.substr(eq + 1));
  if (value.empty()) {
    line.valueBegin = line.valueEnd = line.bytes.size();
  } else {
    line.valueBegin = static_cast<std::size_t>(value.data() - line.bytes.data());
    line.valueEnd = line.valueBegin + value.size();
  }
  return line;
}

void IniFile::Append(Line line) {
  if (line.kind == Kind::Other && !lines_.empty() && lines_.back().kind == Kind::Other) {
    Line& run = lines_.back();
    run.bytes += run.eol;
    run.bytes += line.bytes;
    run.eol = line.eol;
    return;
  }
  lines_.push_back(std::move(line));
}

IniFile::IniFile(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) {
      Append(ParseLine(std::string(text.substr(pos)), {}));
      break;
    }
    std::size_t end = nl;
    std::string_view eol = "\n";
    if (end > pos && text[end - 1] == '\r') {
      --end;
      eol = "\r\n";
    }
    Append(ParseLine(std::string(text.substr(pos, end - pos)), eol));
    pos = nl + 1;
  }
}

std::size_t IniFile::FindSection(std::string_view section) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind == Kind::Section && IniNamesEqual(lines_[i].Name(), section)) return i;
  }
  return lines_.size();
}

std::size_t IniFile::SectionEnd(std::size_t header) const {
  std::size_t i = header + 1;
  while (i < lines_.size() && lines_[i].kind != Kind::Section) ++i;
  return i;
}

std::optional<std::string> IniFile::Value(std::string_view section, std::string_view key) const {
  const std::size_t header = FindSection(section);
  if (header == lines_.size()) return std::nullopt;
  const std::size_t end = SectionEnd(header);
  for (std::size_t i = header + 1; i < end; ++i) {
    const Line& line = lines_[i];
    if (line.kind == Kind::Key && IniNamesEqual(line.Name(), key)) {
      const std::string_view raw(line.bytes.data() + line.valueBegin,
                                 line.valueEnd - line.valueBegin);
      return std::string(Unquote(raw));
    }
  }
  return std::nullopt;
}

std::string IniFile::Text(std::string_view section, std::string_view key,
                          std::string_view fallback) const {
  std::optional<std::string> value = Value(section, key);
  return value ? std::move(*value) : std::string(fallback);
}

void IniFile::SetValue(std::string_view section, std::string_view key, std::string_view value) {
  std::string bytes(key);
  bytes += '=';
  bytes += EncodeValue(value);
  const std::size_t header = FindSection(section);
  if (header == lines_.size()) {
    // A new section goes at the end of the file, after a blank line.
    if (!lines_.empty()) {
      if (lines_.back().eol.empty()) lines_.back().eol = "\r\n";
      const Line& last = lines_.back();
      if (last.kind != Kind::Other || BlankTail(last.bytes) == std::string_view::npos) {
        lines_.push_back(ParseLine({}, "\r\n"));
      }
    }
    std::string headerLine = "[";
    headerLine.append(section);
    headerLine += ']';
    lines_.push_back(ParseLine(std::move(headerLine), "\r\n"));
    lines_.push_back(ParseLine(std::move(bytes), "\r\n"));
    return;
  }
  const std::size_t end = SectionEnd(header);
  for (std::size_t i = header + 1; i < end; ++i) {
    if (lines_[i].kind == Kind::Key && IniNamesEqual(lines_[i].Name(), key)) {
      lines_[i] = ParseLine(std::move(bytes), "\r\n");
      return;
    }
  }
  // A new key follows the last line of its section that is not blank, so the
  // blank lines that separate it from the next section stay where they are.
  std::size_t at = end;
  while (at > header + 1 && lines_[at - 1].kind == Kind::Other) {
    Line& run = lines_[at - 1];
    const std::size_t tail = BlankTail(run.bytes);
    if (tail == std::string_view::npos) break;  // the run ends in a line that is not blank
    if (tail == 0) {                            // blank throughout: the key goes before it
      --at;
      continue;
    }
    // The run ends in blank lines: they become a run of their own after the key.
    Line blanks;
    blanks.bytes = run.bytes.substr(tail);
    blanks.eol = run.eol;
    const bool crlf = tail >= 2 && run.bytes[tail - 2] == '\r';
    run.eol = crlf ? "\r\n" : "\n";
    run.bytes.resize(tail - (crlf ? 2 : 1));
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(blanks));
    break;
  }
  if (lines_[at - 1].eol.empty()) lines_[at - 1].eol = "\r\n";
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at),
                ParseLine(std::move(bytes), "\r\n"));
}

std::string IniFile::Serialize() const {
  std::size_t size = 0;
  for (const Line& line : lines_) size += line.bytes.size() + line.eol.size();
  std::string out;
  out.reserve(size);
  for (const Line& line : lines_) {
    out += line.bytes;
    out += line.eol;
  }
  return out;
}

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";
// Stands for a UTF-16 code unit outside code page 1251 in an edited text; the
// one byte that no character of the code page converts to.
constexpr char kEscape = '\x98';

bool IsUtf16(IniEncoding encoding) {
  return encoding == IniEncoding::Utf16Le || encoding == IniEncoding::Utf16Be;
}

std::size_t MarkSize(IniEncoding encoding) {
  switch (encoding) {
    case IniEncoding::Cp1251:
      return 0;
    case IniEncoding::Utf8WithMark:
      return kUtf8Mark.size();
    case IniEncoding::Utf16Le:
    case IniEncoding::Utf16Be:
      return 2;
  }
  return 0;
}

// The code units of UTF-16 bytes after the mark; an odd last byte is left out.
template <typename Each>
void ForEachUnit(std::string_view bytes, bool bigEndian, Each each) {
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    each(static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first));
  }
}

bool IsHighSurrogate(char16_t u) {
  return u >= 0xD800 && u <= 0xDBFF;
}

bool IsLowSurrogate(char16_t u) {
  return u >= 0xDC00 && u <= 0xDFFF;
}

void AppendUnit(std::string& out, char16_t u, bool bigEndian) {
  const char high = static_cast<char>(u >> 8);
  const char low = static_cast<char>(u & 0xFF);
  out += bigEndian ? high : low;
  out += bigEndian ? low : high;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The code unit of the escape at text[at], or nothing when no escape starts
// there.
std::optional<char16_t> EscapedUnit(std::string_view text, std::size_t at) {
  if (text[at] != kEscape || text.size() - at < 5) return std::nullopt;
  int unit = 0;
  for (std::size_t k = 1; k <= 4; ++k) {
    const int digit = HexDigit(text[at + k]);
    if (digit < 0) return std::nullopt;
    unit = unit << 4 | digit;
  }
  return static_cast<char16_t>(unit);
}

// Whether the bytes are well-formed UTF-8: no overlong forms, no surrogates,
// nothing past U+10FFFF.
bool IsUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto lead = static_cast<unsigned char>(s[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    const std::size_t length = lead >= 0xC2 && lead < 0xE0   ? 2
                               : lead >= 0xE0 && lead < 0xF0 ? 3
                               : lead >= 0xF0 && lead < 0xF5 ? 4
                                                             : 0;
    if (length == 0 || s.size() - i < length) return false;
    char32_t cp = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(s[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      cp = cp << 6 | (next & 0x3F);
    }
    if (length == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) return false;
    if (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)) return false;
    i += length;
  }
  return true;
}

// A name or value of a file with the UTF-8 mark as the program takes it:
// converted when it is UTF-8; else code page 1251, as earlier builds wrote
// their values into such files.
std::string FromUtf8File(std::string_view part) {
  return IsUtf8(part) ? Utf8ToCp1251(part) : std::string(part);
}

// The text of a file with the UTF-8 mark (the mark left out), each name and
// value converted on its own, so a value in code page 1251 does not keep its
// neighbours from reading as UTF-8. The syntax is ASCII, which UTF-8 never
// uses inside a character, so the lines parse as they would in the bytes.
std::string Utf8FileText(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const std::size_t nl = bytes.find('\n', pos);
    const std::size_t end = nl == std::string_view::npos ? bytes.size() : nl;
    const std::string_view line = bytes.substr(pos, end - pos);
    const std::string_view content = Trim(line);
    const std::size_t eq = line.find('=');
    if ((!content.empty() && content.front() == '[') || eq == std::string_view::npos) {
      text += FromUtf8File(line);
    } else {
      text += FromUtf8File(line.substr(0, eq));
      text += '=';
      text += FromUtf8File(line.substr(eq + 1));
    }
    if (nl == std::string_view::npos) break;
    text += '\n';
    pos = nl + 1;
  }
  return text;
}

// A text of the program (code page 1251) as a file of that encoding stores
// it. In UTF-8 and UTF-16 the unassigned byte 0x98, which has no character,
// is stored as "?".
std::string StoredForm(IniEncoding encoding, std::string_view text) {
  switch (encoding) {
    case IniEncoding::Cp1251:
      return std::string(text);
    case IniEncoding::Utf8WithMark:
      return Cp1251ToUtf8(text);
    case IniEncoding::Utf16Le:
    case IniEncoding::Utf16Be:
      break;
  }
  // Kept as code page 1251 until the file is written; only the escapes'
  // byte must not arise from a text set.
  std::string out(text);
  std::replace(out.begin(), out.end(), kEscape, '?');
  return out;
}

// A stored value as the program reads it, as IniTextOf gives it: in UTF-8
// each value on its own; in UTF-16 each escaped code unit "?", a surrogate
// pair one "?".
std::string ReadForm(IniEncoding encoding, std::string_view stored) {
  switch (encoding) {
    case IniEncoding::Cp1251:
      return std::string(stored);
    case IniEncoding::Utf8WithMark:
      return FromUtf8File(stored);
    case IniEncoding::Utf16Le:
    case IniEncoding::Utf16Be:
      break;
  }
  std::string text;
  text.reserve(stored.size());
  for (std::size_t i = 0; i < stored.size(); ++i) {
    const std::optional<char16_t> unit = EscapedUnit(stored, i);
    if (!unit) {
      text += stored[i];
      continue;
    }
    text += '?';
    i += 4;
    if (IsHighSurrogate(*unit) && i + 1 < stored.size()) {
      const std::optional<char16_t> next = EscapedUnit(stored, i + 1);
      if (next && IsLowSurrogate(*next)) i += 5;
    }
  }
  return text;
}

}  // namespace

IniEncoding IniEncodingOf(std::string_view bytes) {
  if (bytes.starts_with(kUtf8Mark)) return IniEncoding::Utf8WithMark;
  if (bytes.starts_with(kUtf16LeMark)) return IniEncoding::Utf16Le;
  if (bytes.starts_with(kUtf16BeMark)) return IniEncoding::Utf16Be;
  return IniEncoding::Cp1251;
}

std::string IniTextOf(std::string_view bytes) {
  const IniEncoding encoding = IniEncodingOf(bytes);
  bytes.remove_prefix(MarkSize(encoding));
  if (encoding == IniEncoding::Cp1251) return std::string(bytes);
  if (encoding == IniEncoding::Utf8WithMark) return Utf8FileText(bytes);
  std::string text;
  text.reserve(bytes.size() / 2);
  bool pairOpen = false;  // a high surrogate read, its "?" not yet written
  ForEachUnit(bytes, encoding == IniEncoding::Utf16Be, [&](char16_t u) {
    if (pairOpen) {
      pairOpen = false;
      text += '?';
      if (IsLowSurrogate(u)) return;  // the pair is one character
    }
    if (IsHighSurrogate(u)) {
      pairOpen = true;
    } else {
      text += IsLowSurrogate(u) ? '?' : CodePointToCp1251(u);
    }
  });
  if (pairOpen) text += '?';
  return text;
}

IniFileEdit::IniFileEdit(std::string_view bytes) : encoding_(IniEncodingOf(bytes)) {
  bytes.remove_prefix(MarkSize(encoding_));
  if (!IsUtf16(encoding_)) {
    file_ = IniFile(bytes);
    return;
  }
  if (bytes.size() % 2 != 0) oddByte_ = bytes.back();
  std::string text;
  text.reserve(bytes.size() / 2);
  ForEachUnit(bytes, encoding_ == IniEncoding::Utf16Be, [&](char16_t u) {
    const char c = CodePointToCp1251(u);
    if (c != '?' || u == u'?') {
      text += c;
      return;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    text += kEscape;
    for (int shift = 12; shift >= 0; shift -= 4) text += kHex[(u >> shift) & 0xF];
  });
  file_ = IniFile(text);
}

void IniFileEdit::SetValue(std::string_view section, std::string_view key, std::string_view value) {
  const std::string storedSection = StoredForm(encoding_, section);
  const std::string storedKey = StoredForm(encoding_, key);
  // The program writes back every value it read: one that reads as the text
  // set keeps its stored bytes, so characters that read as "?" (outside the
  // code page, lone surrogates) and values in another encoding survive.
  const std::optional<std::string> old = file_.Value(storedSection, storedKey);
  if (old && ReadForm(encoding_, *old) == value) {
    file_.SetValue(storedSection, storedKey, *old);
    return;
  }
  file_.SetValue(storedSection, storedKey, StoredForm(encoding_, value));
}

std::string IniFileEdit::Bytes() const {
  const std::string text = file_.Serialize();
  switch (encoding_) {
    case IniEncoding::Cp1251:
      return text;
    case IniEncoding::Utf8WithMark:
      return std::string(kUtf8Mark) + text;
    case IniEncoding::Utf16Le:
    case IniEncoding::Utf16Be:
      break;
  }
  const bool bigEndian = encoding_ == IniEncoding::Utf16Be;
  std::string out(bigEndian ? kUtf16BeMark : kUtf16LeMark);
  out.reserve(2 + text.size() * 2 + oddByte_.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (const std::optional<char16_t> unit = EscapedUnit(text, i)) {
      AppendUnit(out, *unit, bigEndian);
      i += 4;
      continue;
    }
    const char32_t cp = Cp1251ToCodePoint(static_cast<unsigned char>(text[i]));
    // Only an escape that is no escape reaches 0x98 here: it reads as "?".
    AppendUnit(out, cp == 0 && text[i] != '\0' ? u'?' : static_cast<char16_t>(cp), bigEndian);
  }
  return out + oddByte_;
}

IniFile ReadIniFile(const std::string& path) {
  std::optional<std::string> bytes = ReadFileBytes(path);
  return bytes ? IniFile(IniTextOf(*bytes)) : IniFile();
}

}  // namespace arbalon
