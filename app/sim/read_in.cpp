#include "read_in.h"

#include <ostream>
#include <utility>

#include "common.h"
#include "config/ini.h"
#include "config/language.h"
#include "engine/author_flag.h"
#include "engine/codepage.h"
#include "engine/format.h"
#include "import/page_import.h"
#include "import/read_in_hint.h"

namespace arbalon::sim {
namespace {

// A page's bytes as code page 1251 text: after a UTF-8 or UTF-16 byte-order
// mark in that encoding, else in the one in force.
std::string DecodePage(const std::string& bytes, TextEncoding encoding) {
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
  cut = nul != std::string::npos;
  if (cut) text.resize(nul);
  return WithCrLf(text);
}

}  // namespace

// The page as a click on the read-in button with simulation on read-in off
// takes it: the text, with the encoding in force, as the window's clipboard
// hands it over, and every layout, language file and the lenient reading
// tried. A page that imports nothing ends the run with the reason, as the
// window explains it. With --strict: the bytes as they are, one layout.
std::optional<Failure> ReadIn(Session& s, std::string_view source, const std::string& bytes) {
  if (s.strict) {
    const std::string text = ToCp1251(bytes, s.encoding);
    const std::string_view page = PageText(text);
    if (ImportPage(s.window, page, s.layout, false) != ImportOutcome::Refused) return std::nullopt;
    const std::string hint = ReadInHint(page, s.languageName, s.layout);
    return Failure{Cat({"--read ", source, ": ", Cp1251ToUtf8(hint)}), 3};
  }
  bool cut = false;
  std::string page = ClipboardPage(DecodePage(bytes, s.encoding), cut);
  ReadInReport report = s.reader.Read(s.window, page, ParseOption, s.languageName, s.layout, false);
  if (report.outcome == ImportOutcome::Refused && s.encoding == TextEncoding::Cp1251 &&
      IniEncodingOf(bytes) == IniEncoding::Cp1251) {
    // A UTF-8 file given without --encoding utf-8.
    bool utf8Cut = false;
    std::string utf8 = ClipboardPage(ToCp1251(bytes, TextEncoding::Utf8), utf8Cut);
    if (utf8 != page) {
      ReadInReport asUtf8 =
          s.reader.Read(s.window, utf8, ParseOption, s.languageName, s.layout, false);
      if (asUtf8.outcome != ImportOutcome::Refused) {
        report = asUtf8;
        report.asUtf8 = true;
        page = std::move(utf8);
        cut = utf8Cut;
      } else {
        AuthorOpponentFlag = PageNamesAuthor(page);  // that of the page as given
      }
    }
  }
  report.cutAtNul = cut;
  const std::string note = DescribeReading(report, HintTexts, s.window);
  if (report.outcome != ImportOutcome::Refused) {
    if (!note.empty() && s.notes)
      *s.notes << Cat({kProgram, ": --read ", source, ": ", OneLine(Cp1251ToUtf8(note)), "\n"});
    return std::nullopt;
  }
  std::string why = ReadInHint(page, s.languageName, s.layout);
  if (!note.empty()) why = Cat({note, " ", why});
  return Failure{Cat({"--read ", source, ": ", Cp1251ToUtf8(why)}), 3};
}

// All bytes up to the end of the stream.
std::optional<std::string> ReadStream(std::istream& in) {
  std::string bytes;
  char buffer[1 << 16];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
    bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
  if (in.bad()) return std::nullopt;
  return bytes;
}

}  // namespace arbalon::sim
