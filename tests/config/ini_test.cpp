#include "config/ini.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/codepage.h"
#include "utf16.h"

namespace arbalon {
namespace {

using namespace std::string_literals;
using testing::Utf16;

// A file as someone might leave it after editing it by hand.
constexpr std::string_view kHandEdited =
    "; settings of my copy\r\n"
    "\r\n"
    "  [ MAIN ]  \r\n"
    "brouser =  Safari  \r\n"
    "Language=\"Russian.lng\"\r\n"
    "; InstantSimulate=0\r\n"
    "this line has no equals sign\r\n"
    "  instantsimulate\t=\t'0'\r\n"
    "InstantSimulate=1\r\n"
    "\r\n"
    "[char]\r\n"
    "Sila=  45\r\n"
    "Umenie=\"38\r\n"
    "Lovkost='41\"\r\n"
    "Empty=\r\n"
    "Quoted=\"  7 \"\r\n"
    "[Main]\r\n"
    "Brouser=IE\r\n"
    "Extra=from the second Main\r\n";

TEST(IniFile, ReadsAHandEditedFileAsThePrivateProfileFunctionsDo) {
  const IniFile ini(kHandEdited);
  struct Case {
    std::string_view section, key;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"Main", "Brouser", "Safari"},        // letter case, blanks around the section and value
      {"main", "BROUSER", "Safari"},        // any letter case asked for
      {"Main", "Language", "Russian.lng"},  // matching double quotes dropped
      {"Main", "InstantSimulate", "0"},     // first key wins; comment ignored; single quotes
      {"Char", "Sila", "45"},
      {"Char", "Umenie", "\"38"},  // an unmatched quote stays
      {"Char", "Lovkost", "'41\""},
      {"Char", "Empty", ""},            // present with nothing after "=": empty, not missing
      {"Char", "Quoted", "  7 "},       // blanks inside quotes are kept
      {"Main", "Extra", std::nullopt},  // only the first section of a name counts
      {"Main", "this line has no equals sign", std::nullopt},
      {"Main", "; InstantSimulate", std::nullopt},
      {"Nowhere", "Sila", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ini.Value(c.section, c.key), c.expected) << c.section << "/" << c.key;
  }
  EXPECT_EQ(ini.Text("Char", "Missing", "fallback"), "fallback");
  EXPECT_EQ(ini.Text("Char", "Empty", "fallback"), "");
}

TEST(IniFile, NamesMatchWhateverTheLetterCaseOfCyrillicLetters) {
  const std::string upper = Utf8ToCp1251("[РАЗДЕЛ]\r\nКЛЮЧ=значение Ёж\r\n");
  const IniFile ini(upper);
  EXPECT_EQ(ini.Value(Utf8ToCp1251("раздел"), Utf8ToCp1251("ключ")), Utf8ToCp1251("значение Ёж"));
  EXPECT_TRUE(IniNamesEqual(Utf8ToCp1251("ёЖ"), Utf8ToCp1251("Ёж")));
  EXPECT_FALSE(IniNamesEqual("Sila", "Sil"));
}

TEST(IniFile, SettingAValueKeepsEveryOtherLineByteForByte) {
  IniFile ini(kHandEdited);
  ini.SetValue("MAIN", "InstantSimulate", "1");
  std::string expected(kHandEdited);
  expected.replace(expected.find("  instantsimulate\t=\t'0'\r\n"),
                   std::string_view("  instantsimulate\t=\t'0'\r\n").size(),
                   "InstantSimulate=1\r\n");
  EXPECT_EQ(ini.Serialize(), expected);
  EXPECT_EQ(IniFile(ini.Serialize()).Value("Main", "InstantSimulate"), "1");
}

TEST(IniFile, AddsAMissingKeyAtTheEndOfItsSectionBeforeTheBlankLines) {
  IniFile ini("[Main]\r\nA=1\r\n; note\r\n\r\n[Char]\r\nB=2\r\n");
  ini.SetValue("main", "C", "3");
  EXPECT_EQ(ini.Serialize(), "[Main]\r\nA=1\r\n; note\r\nC=3\r\n\r\n[Char]\r\nB=2\r\n");
}

TEST(IniFile, AddsAMissingSectionAtTheEndOfTheFile) {
  IniFile ini("[Main]\nA=1");  // bare line feeds, no final line break
  ini.SetValue("Char", "B", "2");
  EXPECT_EQ(ini.Serialize(), "[Main]\nA=1\r\n\r\n[Char]\r\nB=2\r\n");

  IniFile empty;
  empty.SetValue("Main", "Brouser", "FireFox");
  empty.SetValue("Char", "Sila", "");
  EXPECT_EQ(empty.Serialize(), "[Main]\r\nBrouser=FireFox\r\n\r\n[Char]\r\nSila=\r\n");
}

// Comments and blank lines are kept together; where a key is added among them
// and where a section is added after them must not depend on that.
TEST(IniFile, AddsKeysAndSectionsInPlaceAmongCommentsAndBlankLines) {
  struct Case {
    std::string_view before, section, key, after;
  };
  const Case cases[] = {
      {"[Main]\r\nA=1\r\n;c1\n\r\n;c2\r\n\r\n\n[Char]\r\n", "Main", "C",
       "[Main]\r\nA=1\r\n;c1\n\r\n;c2\r\nC=3\r\n\r\n\n[Char]\r\n"},
      {"[Main]\r\n\r\n \t\r\n[Char]\r\n", "Main", "C", "[Main]\r\nC=3\r\n\r\n \t\r\n[Char]\r\n"},
      {"[Main]\nA=1\n; end", "Main", "C", "[Main]\nA=1\n; end\r\nC=3\r\n"},
      {"[Main]\nA=1\n; end\n\n", "Main", "C", "[Main]\nA=1\n; end\nC=3\r\n\n"},
      {"[Main]\r\nA=1\r\n\r\n", "Char", "B", "[Main]\r\nA=1\r\n\r\n[Char]\r\nB=3\r\n"},
      {"; only a comment", "Char", "B", "; only a comment\r\n\r\n[Char]\r\nB=3\r\n"},
      {"; c\r\n\r\n; d\r\n", "Char", "B", "; c\r\n\r\n; d\r\n\r\n[Char]\r\nB=3\r\n"},
      {"[Main]\r\n;x\r\r\n\r\n", "Main", "C", "[Main]\r\n;x\r\r\nC=3\r\n\r\n"},
  };
  for (const Case& c : cases) {
    IniFile ini(c.before);
    EXPECT_EQ(ini.Serialize(), c.before);
    ini.SetValue(c.section, c.key, "3");
    EXPECT_EQ(ini.Serialize(), c.after) << c.before;
  }

  IniFile twice("[Main]\r\nA=1\r\n; note\r\n\r\n\r\n[Char]\r\n");
  twice.SetValue("Main", "B", "2");
  twice.SetValue("Main", "C", "3");
  twice.SetValue("Main", "A", "0");
  EXPECT_EQ(twice.Serialize(), "[Main]\r\nA=0\r\n; note\r\nB=2\r\nC=3\r\n\r\n\r\n[Char]\r\n");
}

// Millions of lines that are no key, with keys among them: read and written
// like any other file.
TEST(IniFile, MillionsOfIgnoredLinesKeepTheirPlace) {
  std::string text = "[Main]\r\n";
  for (int i = 0; i < 2000000; ++i) text += i % 3 == 0 ? "; c\r\n" : "\n";
  text += "Brouser=IE\r\n";
  text += std::string(3000000, '\n');
  text += "[Char]\r\nSila=5\r\n";
  IniFile ini(text);
  EXPECT_EQ(ini.Value("Main", "Brouser"), "IE");
  EXPECT_EQ(ini.Value("Char", "Sila"), "5");
  EXPECT_EQ(ini.Serialize(), text);
  ini.SetValue("Main", "Language", "English.lng");
  std::string expected = text;
  expected.insert(expected.find("Brouser=IE\r\n") + 12, "Language=English.lng\r\n");
  EXPECT_EQ(ini.Serialize(), expected);
}

TEST(IniFile, ValuesComeBackExactlyAsSet) {
  const std::string cp1251 = Utf8ToCp1251("Сила «45»");
  const std::string values[] = {"",     "45",          "45abc", "  7 ", "\"quoted\"",
                                "'a'",  "\"",          "a\"b",  "=x=",  "; not a comment",
                                cp1251, "\xFF\x98\x01"};
  for (const std::string& value : values) {
    IniFile ini("[Char]\r\nSila=old\r\n");
    ini.SetValue("Char", "Sila", value);
    EXPECT_EQ(IniFile(ini.Serialize()).Value("Char", "Sila"), value) << value;
  }
}

TEST(IniFile, ALineBreakInAValueCannotAddLines) {
  IniFile ini;
  ini.SetValue("Char", "Sila", "1\r\n[Main]\r\nBrouser=IE");
  const IniFile reread(ini.Serialize());
  EXPECT_EQ(reread.Value("Main", "Brouser"), std::nullopt);
  EXPECT_EQ(reread.Value("Char", "Sila"), "1  [Main]  Brouser=IE");
}

TEST(IniFile, DuplicateKeysAndSectionsUpdateTheFirst) {
  IniFile ini("[A]\r\nk=1\r\nK=2\r\n[a]\r\nk=3\r\n");
  ini.SetValue("A", "k", "9");
  EXPECT_EQ(ini.Serialize(), "[A]\r\nk=9\r\nK=2\r\n[a]\r\nk=3\r\n");
}

TEST(IniFile, ManySectionsAndGarbageReadWithoutTrouble) {
  std::string big;
  for (int i = 0; i < 100000; ++i)
    big += "[S" + std::to_string(i) + "]\r\nk=" + std::to_string(i) + "\r\n";
  big += "[ParseOption]\r\nStrength=Last\r\n";
  const IniFile ini(big);
  EXPECT_EQ(ini.Value("S99999", "k"), "99999");
  EXPECT_EQ(ini.Value("ParseOption", "Strength"), "Last");

  constexpr char kGarbage[] = "[\0]=\r\r\n[[[]]]\n=\n]\n[x\n\0=\0\n";
  const std::string garbage(kGarbage, sizeof kGarbage - 1);
  const IniFile odd(garbage);
  EXPECT_EQ(odd.Serialize(), garbage);  // nothing read or dropped changes the text
  EXPECT_EQ(odd.Value("[[]]", ""), "");
  EXPECT_EQ(odd.Value("x", std::string_view("\0", 1)), std::string("\0", 1));
}

TEST(IniTextOf, ReadsEachEncodingAsTheProfileFunctionsDo) {
  struct Case {
    std::string bytes;
    IniEncoding encoding;
    std::string text;
  };
  const std::string le = "\xFF\xFE";
  const std::string be = "\xFE\xFF";
  const Case cases[] = {
      {"", IniEncoding::Cp1251, ""},
      {"[Main]\r\nA=\xC6\r\n", IniEncoding::Cp1251, "[Main]\r\nA=\xC6\r\n"},
      {"\xEF\xBB\xBF[Main]\r\nA=\xD0\x96", IniEncoding::Utf8WithMark, "[Main]\r\nA=\xC6"},
      {le + Utf16("[Main]\r\nA=Ж"), IniEncoding::Utf16Le, "[Main]\r\nA=\xC6"},
      {be + Utf16("[Main]\r\nA=Ж", true), IniEncoding::Utf16Be, "[Main]\r\nA=\xC6"},
      {le, IniEncoding::Utf16Le, ""},  // saved empty
      {be, IniEncoding::Utf16Be, ""},
      // A character outside the code page, a surrogate pair and each lone
      // surrogate read as one "?"; an odd last byte is no character.
      {le + Utf16("A=☺😀") + "\x00\xD8"s + Utf16("B") + "\x00\xDC"s + "x", IniEncoding::Utf16Le,
       "A=???B?"},
      {be + "\xD8\x00"s + Utf16("\0"s, true), IniEncoding::Utf16Be, "?\0"s},
      // The mark alone makes UTF-16, also without a NUL byte after it (text
      // without ASCII), and also before what would read as code page 1251.
      {le + Utf16("Жук☺"), IniEncoding::Utf16Le, "\xC6\xF3\xEA?"},
      {be + Utf16("Жук☺", true), IniEncoding::Utf16Be, "\xC6\xF3\xEA?"},
      {"\xFF\xFE[Main]\r\nA=1", IniEncoding::Utf16Le, "?????"},
      {"\xFE\xFF[Main]", IniEncoding::Utf16Be, "???"},
      // Marks that are not quite: code page 1251 ("яю" would be UTF-16).
      {"\xFF\xFD", IniEncoding::Cp1251, "\xFF\xFD"},
      {"\xEF\xBB[Main]", IniEncoding::Cp1251, "\xEF\xBB[Main]"},
      {"\xFF", IniEncoding::Cp1251, "\xFF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IniEncodingOf(c.bytes), c.encoding) << ::testing::PrintToString(c.bytes);
    EXPECT_EQ(IniTextOf(c.bytes), c.text) << ::testing::PrintToString(c.bytes);
  }
}

// After the UTF-8 mark each header, name and value is UTF-8 when it is
// well-formed UTF-8 and code page 1251 otherwise, on its own: a value that an
// earlier build wrote in code page 1251 leaves the rest of the file UTF-8.
TEST(IniTextOf, ReadsEachValueOfAUtf8FileAsUtf8WhenItIsUtf8) {
  const std::string mark = "\xEF\xBB\xBF";
  const std::string cp = Utf8ToCp1251("Русский.lng");  // no UTF-8
  struct Case {
    std::string line;
    std::string text;
  };
  const Case cases[] = {
      {"Language=Русский.lng", "Language=" + cp},
      {"Language=" + cp, "Language=" + cp},
      {"Ключ=Значение", Utf8ToCp1251("Ключ=Значение")},
      {"Ключ=" + cp, Utf8ToCp1251("Ключ=") + cp},
      {cp + "=Ж", cp + "=\xC6"},
      {"[Раздел]", Utf8ToCp1251("[Раздел]")},
      {"  [Раздел=\xC6]", "  [Раздел=\xC6]"},  // a header is one part
      {"A= \"Ж=Ж\" ", "A= \"\xC6=\xC6\" "},    // the value runs from the first "="
      {"A=日本☺😀", "A=????"},                  // outside the code page
      {"; Ж=☺", "; \xC6=?"},
      // Malformed: the whole value is code page 1251, not the part before.
      {"A=Ж\xC0\xAF", "A=\xD0\x96\xC0\xAF"},                  // overlong "/"
      {"A=Ж\xED\xA0\x80", "A=\xD0\x96\xED\xA0\x80"},          // a surrogate
      {"A=Ж\xF4\x90\x80\x80", "A=\xD0\x96\xF4\x90\x80\x80"},  // past U+10FFFF
      {"A=Ж\xD0", "A=\xD0\x96\xD0"},                          // cut short
      {"A=\x96Ж", "A=\x96\xD0\x96"},                          // a lone continuation byte
      {"A=\xD0 \x96", "A=\xD0 \x96"},                         // split by a blank
  };
  for (const Case& c : cases) {
    for (const std::string eol : {"\r\n", "\n"}) {
      // As the last line, with and without a line break, and before another.
      EXPECT_EQ(IniTextOf(mark + "B=Ж" + eol + c.line + eol), "B=\xC6" + eol + c.text + eol)
          << ::testing::PrintToString(c.line);
      EXPECT_EQ(IniTextOf(mark + c.line + eol + "B=Ж"), c.text + eol + "B=\xC6")
          << ::testing::PrintToString(c.line);
    }
  }
  const IniFile ini(IniTextOf(mark + "[раздел]\r\nключ=Ж\r\n"));
  EXPECT_EQ(ini.Value(Utf8ToCp1251("РАЗДЕЛ"), Utf8ToCp1251("КЛЮЧ")), "\xC6");
}

// Lines not set stay byte for byte, whatever they hold; the texts set are
// written in the file's encoding.
TEST(IniFileEdit, KeepsEveryByteItDoesNotSet) {
  auto utf16 = [](bool bigEndian, std::string_view lines) {
    const std::string lone = bigEndian ? "\xD8\x00"s : "\x00\xD8"s;
    return (bigEndian ? "\xFE\xFF" : "\xFF\xFE") + Utf16("[Main]\r\n; ☺😀", bigEndian) + lone +
           Utf16("\0\r\n"s + std::string(lines), bigEndian) + "x";
  };
  struct Case {
    std::string before;
    IniEncoding encoding;
    std::string after;
  };
  const Case cases[] = {
      {utf16(false, "A=1"), IniEncoding::Utf16Le, utf16(false, "A=Ж\r\n\r\n[Char]\r\nB=??\r\n")},
      {utf16(true, "A=1"), IniEncoding::Utf16Be, utf16(true, "A=Ж\r\n\r\n[Char]\r\nB=??\r\n")},
      // No NUL byte after the mark: still UTF-16, and so is what is added.
      {"\xFF\xFE" + Utf16("Ж"), IniEncoding::Utf16Le,
       "\xFF\xFE" + Utf16("Ж\r\n\r\n[Main]\r\nA=Ж\r\n\r\n[Char]\r\nB=??\r\n")},
      {"\xEF\xBB\xBF", IniEncoding::Utf8WithMark,
       "\xEF\xBB\xBF[Main]\r\nA=Ж\r\n\r\n[Char]\r\nB=??\r\n"},
      // A value set to what it reads as stays code page 1251.
      {"\xEF\xBB\xBF[Main]\r\n; ☺\xC6\r\nA=\xC6", IniEncoding::Utf8WithMark,
       "\xEF\xBB\xBF[Main]\r\n; ☺\xC6\r\nA=\xC6\r\n\r\n[Char]\r\nB=??\r\n"},
      {"", IniEncoding::Cp1251, "[Main]\r\nA=\xC6\r\n\r\n[Char]\r\nB=\x98?\r\n"},
  };
  for (const Case& c : cases) {
    IniFileEdit edit(c.before);
    EXPECT_EQ(edit.encoding(), c.encoding);
    EXPECT_EQ(edit.Bytes(), c.before);
    edit.SetValue("Main", "A", "\xC6");
    edit.SetValue("Char", "B", "\x98?");  // 0x98 is no character: in UTF-8 and UTF-16 "?"
    EXPECT_EQ(edit.Bytes(), c.after) << ::testing::PrintToString(c.before);
    EXPECT_EQ(IniFile(IniTextOf(edit.Bytes())).Value("Main", "A"), "\xC6");
  }
}

// The program writes back every value it read. One that reads as the text set
// keeps its bytes: characters outside the code page and lone surrogates are
// not turned into "?", and a code page 1251 value of a UTF-8 file stays as
// it was. A text that differs is written in the file's encoding.
TEST(IniFileEdit, AValueSetToWhatItReadsAsKeepsItsBytes) {
  const std::string le = "\xFF\xFE";
  const std::string be = "\xFE\xFF";
  const std::string loneHigh = Utf16("x") + "\x00\xD8"s + Utf16("y");
  const std::string loneLow = Utf16("x") + "\x00\xDC"s + Utf16("y");
  struct Case {
    std::string_view name;
    std::string head, value, tail;  // the file: head, the value of A, tail
    std::string reads;
    std::string_view changed;  // a new value set, UTF-8
    std::string changedBytes;  // as the file stores it
  };
  const Case cases[] = {
      {"UTF-8", "\xEF\xBB\xBF[Main]\r\nA=", "日本 ☺😀", "\r\n", "?? ??", "Жёлудь", "Жёлудь"},
      {"UTF-8, quoted", "\xEF\xBB\xBF[Main]\r\nA=", "\" ☺ \"", "\r\n", " ? ", "Ж", "Ж"},
      {"code page 1251 after the UTF-8 mark",
       "\xEF\xBB\xBF[Main]\r\nA=", Utf8ToCp1251("Русский.lng"), "\r\n", Utf8ToCp1251("Русский.lng"),
       "Українська.lng", "Українська.lng"},
      {"UTF-16 LE", le + Utf16("[Main]\r\nA="), Utf16("日") + "\x3D\xD8\x00\xDE"s, Utf16("\r\n"),
       "??", "Ж", Utf16("Ж")},
      {"UTF-16 LE, a lone high surrogate", le + Utf16("[Main]\r\nA="), loneHigh, Utf16("\r\n"),
       "x?y", "x?y!", Utf16("x?y!")},
      {"UTF-16 LE, a lone low surrogate", le + Utf16("[Main]\r\nA="), loneLow, Utf16("\r\n"), "x?y",
       "Ж", Utf16("Ж")},
      {"UTF-16 LE, two high surrogates and a low one", le + Utf16("[Main]\r\nA="),
       "\x00\xD8\x00\xD8\x00\xDC"s, Utf16("\r\n"), "??", "?", Utf16("?")},
      {"UTF-16 BE, a lone high surrogate", be + Utf16("[Main]\r\nA=", true), "\xD8\x00"s,
       Utf16("\r\n", true), "?", "Ж", Utf16("Ж", true)},
      {"code page 1251", "[Main]\r\nA=", "\xC6?", "\r\n", "\xC6?", "Ж", "\xC6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = c.head + c.value + c.tail;
    EXPECT_EQ(IniFile(IniTextOf(before)).Value("Main", "A"), c.reads);
    IniFileEdit edit(before);
    edit.SetValue("main", "A", c.reads);
    EXPECT_EQ(edit.Bytes(), before);
    const std::string changed = Utf8ToCp1251(c.changed);
    edit.SetValue("Main", "A", changed);
    EXPECT_EQ(edit.Bytes(), c.head + c.changedBytes + c.tail);
    EXPECT_EQ(IniFile(IniTextOf(edit.Bytes())).Value("Main", "A"), changed);
  }
}

}  // namespace
}  // namespace arbalon
