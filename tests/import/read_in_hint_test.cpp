/*
 * Checks the text a player gets when a copied page is not read. DiagnoseReadIn tries the page with
 * the labels and layout in force, then with the other languages and layouts, and returns a fault,
 * the refused values and perhaps a suggestion; DescribeReadIn puts that into words. The first
 * tests hand over the labels directly and hold the diagnosis against what ImportPage really does.
 * The folder tests go through ReadInHint, which finds the other languages in the language folder
 * and words the hint with the global HintTexts. The globals touched are put back after the tests
 * that change them.
 */
#include "import/read_in_hint.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "../config/temp_folder.h"
#include "config/ini.h"
#include "config/paths.h"
#include "engine/author_flag.h"
#include "engine/codepage.h"
#include "import/page_import.h"
#include "program/headless_window.h"

namespace arbalon {
namespace {

namespace fs = std::filesystem;

std::string Page(const std::string& name) {
  std::ifstream in(std::string(ARBALON_TEST_DATA) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The tests tell the two languages apart by address, so pass kEnglish and kRussian themselves. A
// copy of kEnglish would count as not English and be paired with kEnglish as the other language.
const LanguageLabels kEnglish = {
    "English.lng",
    {"Strength", "Skill", "Agility", "Constitution", "Charisma", "Armour", "Damage"}};
const LanguageLabels kRussian = {
    "Russian.lng",
    {Utf8ToCp1251("Сила"), Utf8ToCp1251("Умение"), Utf8ToCp1251("Ловкость"),
     Utf8ToCp1251("Выносливость"), Utf8ToCp1251("Харизма"), Utf8ToCp1251("Доспехи"),
     Utf8ToCp1251("Урон")}};

std::string LayoutName(std::optional<BrowserLayout> layout) {
  return layout ? std::string(BrowserLayoutName(*layout)) : "none";
}

// The markers of none are those of FireFox.
bool ReadsAs(std::optional<BrowserLayout> chosen, BrowserLayout page) {
  return chosen.value_or(BrowserLayout::FireFox) == page;
}

// Every fixture page with every language and layout: the diagnosis names the
// one language and layout that read it, and the import agrees.
TEST(DiagnoseReadIn, NamesTheLanguageAndLayoutThatReadThePage) {
  // Holds the one language and the one layout that read the page; every other combination must be
  // refused.
  struct PageCase {
    const char* file;
    const LanguageLabels* language;
    BrowserLayout layout;
  };
  const PageCase pages[] = {
      {"page_firefox_enemy.txt", &kRussian, BrowserLayout::FireFox},
      {"page_firefox_own.txt", &kRussian, BrowserLayout::FireFox},
      {"page_safari_enemy.txt", &kRussian, BrowserLayout::Safari},
      {"page_safari_own.txt", &kRussian, BrowserLayout::Safari},
      {"page_opera_enemy.txt", &kRussian, BrowserLayout::Opera},
      {"page_opera_own.txt", &kRussian, BrowserLayout::Opera},
      {"page_ie_enemy.txt", &kRussian, BrowserLayout::IE},
      {"page_ie_own.txt", &kRussian, BrowserLayout::IE},
      {"page_firefox_enemy_english.txt", &kEnglish, BrowserLayout::FireFox},
  };
  const std::optional<BrowserLayout> layouts[] = {std::nullopt, BrowserLayout::FireFox,
                                                  BrowserLayout::Safari, BrowserLayout::Opera,
                                                  BrowserLayout::IE};
  // Nine pages, two languages and five layout choices make 90 combinations. Twelve of them import:
  // two for each of the three FireFox pages, as no layout counts as FireFox, and one for each of
  // the other six.
  for (const PageCase& p : pages) {
    const std::string page = Page(p.file);
    for (const LanguageLabels* current : {&kEnglish, &kRussian}) {
      const LanguageLabels& other = current == &kEnglish ? kRussian : kEnglish;
      for (const std::optional<BrowserLayout> layout : layouts) {
        SCOPED_TRACE(std::string(p.file) + " with " + current->fileName + " and " +
                     LayoutName(layout));
        // The span views the single other language in place, without a copy.
        const ReadInDiagnosis d = DiagnoseReadIn(page, *current, layout, std::span(&other, 1));
        // The diagnosis repeats what was in force, so a layout that was not chosen stays empty
        // here and is not turned into FireFox.
        EXPECT_EQ(d.languageFile, current->fileName);
        EXPECT_EQ(d.layout, layout);
        // The numbers on the fixture pages all pass, so the reason can be the language or the
        // layout but never a value.
        EXPECT_TRUE(d.refused.empty());

        // ImportPage takes its labels from this global, while DiagnoseReadIn got them as an
        // argument. Both must be the same for the comparison to mean anything.
        ParseOption = current->labels;
        HeadlessWindow window;
        const bool imported = ImportPage(window, page, layout, false) != ImportOutcome::Refused;
        const bool rightLanguage = current == p.language;
        const bool rightLayout = ReadsAs(layout, p.layout);
        EXPECT_EQ(imported, rightLanguage && rightLayout);
        if (imported) {
          EXPECT_EQ(d.fault, ReadInFault::None);
          EXPECT_FALSE(d.suggestion);
          continue;
        }
        // When both are wrong, the missing labels are the fault that is named.
        EXPECT_EQ(d.fault, rightLanguage ? ReadInFault::WrongLayout : ReadInFault::NoLabels);
        ASSERT_TRUE(d.suggestion);
        EXPECT_TRUE(d.suggestion->refused.empty());
        // The suggestion holds just what has to change. For page_opera_enemy.txt with Russian
        // labels and the FireFox layout, the language stays empty and the layout is Opera; with
        // English labels both are set.
        EXPECT_EQ(d.suggestion->languageFile,
                  rightLanguage ? std::nullopt : std::optional(p.language->fileName));
        EXPECT_EQ(d.suggestion->layout,
                  rightLayout ? std::nullopt : std::optional<BrowserLayout>(p.layout));

        // The suggestion, taken, reads the page.
        ParseOption = p.language->labels;
        // A suggestion without a layout means that the one in force is right, so that one is used.
        EXPECT_NE(
            ImportPage(window, page, d.suggestion->layout ? d.suggestion->layout : layout, false),
            ImportOutcome::Refused);
      }
    }
  }
  // There is no fixture to restore the globals here, and ImportPage has also changed the author
  // flag.
  ParseOption = {};
  AuthorOpponentFlag = false;
}

// The English texts as they stand, for the road of a first start.
TEST(DescribeReadIn, SaysWhyAndWhatReadsThePage) {
  // Default texts are the English ones, so no language file is needed.
  const ReadInHintTexts texts;
  auto hint = [&](const std::string& page, const LanguageLabels& current,
                  std::optional<BrowserLayout> layout) {
    // The language not in force is the single alternative offered, chosen by address.
    const LanguageLabels& other = &current == &kEnglish ? kRussian : kEnglish;
    return Cp1251ToUtf8(
        DescribeReadIn(DiagnoseReadIn(page, current, layout, std::span(&other, 1)), texts));
  };
  EXPECT_EQ(hint(Page("page_firefox_own.txt"), kEnglish, BrowserLayout::FireFox),
            "Nothing was read: the copied text has no stat labels of English.lng. It reads with "
            "Russian.lng: choose it in the language box.");
  // No layout was chosen, yet the text speaks of FireFox, whose markers are then used.
  EXPECT_EQ(hint(Page("page_opera_enemy.txt"), kRussian, std::nullopt),
            "Nothing was read: the values are not where the FireFox layout looks for them. It "
            "reads with the Opera layout: choose it in Options.");
  EXPECT_EQ(hint(Page("page_safari_enemy.txt"), kEnglish, BrowserLayout::IE),
            "Nothing was read: the copied text has no stat labels of English.lng. It reads with "
            "Russian.lng and the Safari layout: choose them in the language box and in Options.");
  // A page that reads gives an empty hint.
  EXPECT_EQ(hint(Page("page_firefox_enemy.txt"), kRussian, BrowserLayout::FireFox), "");
  EXPECT_EQ(hint("", kRussian, BrowserLayout::FireFox), "The clipboard holds no text.");
  // Neither language nor any layout comes near this text, so the hint stops after the reason and
  // suggests nothing.
  EXPECT_EQ(hint("Hello, world\r\n", kEnglish, BrowserLayout::FireFox),
            "Nothing was read: the copied text has no stat labels of English.lng.");
}

// A small FireFox page around the given stat lines, code page 1251.
std::string SmallPage(const std::string& strength, const std::string& armour,
                      const std::string& damage) {
  // The values are put in unchanged, so a case can pass blanks, a tab or nothing at all. Skill,
  // agility, constitution and charisma are fixed and valid.
  return Utf8ToCp1251("Статистика\r\nKestrelwynd\r\nУровень: 15\r\nСила\r\n" + strength +
                      "\r\nУмение\r\n47\r\nЛовкость\r\n33\r\nВыносливость\r\n61\r\nХаризма\r\n9\r\n"
                      "Доспехи " +
                      armour + "\r\nУрон " + damage + "\r\n");
}

// Armour and damage stand on the line below their labels here, where the FireFox page has them on
// the same line. Armour is the one value a case can vary.
std::string OperaPage(const std::string& armour) {
  return Utf8ToCp1251(
      "Сила\r\n52\r\nУмение\r\n47\r\nЛовкость\r\n33\r\nВыносливость\r\n61\r\nХаризма\r\n9\r\n"
      "Доспехи\r\n" +
      armour + "\r\nУрон\r\n15 - 24\r\n");
}

// Refused values are listed in page order, each with its label. A value after blanks or a tab is
// named as a bare number with its own advice, any other is quoted as copied, and a very long one
// is cut and ends in three dots.
TEST(DescribeReadIn, NamesTheValuesThatDoNotPass) {
  const ReadInHintTexts texts;
  // Closes the hint whenever a value was refused for itself. When a leading blank or tab is the
  // sole cause, it would mislead and is left out.
  const std::string rule =
      " Each value must be at least 1 (constitution at least 0), the damage of the form "
      "\"10 - 15\".";
  // In the last three cases the page does not pass under the suggested language or layout either,
  // so the hint says what would still be refused there instead of promising that it reads.
  struct Case {
    std::string page;
    const LanguageLabels* current;
    std::optional<BrowserLayout> layout;
    std::string hint;  // UTF-8
  } cases[] = {
      {SmallPage("45", "0", "10 - 15"), &kRussian, BrowserLayout::FireFox,
       "Nothing was read: not every value passes (Доспехи \"0\")." + rule},
      {SmallPage("45", "31", "10-15"), &kRussian, std::nullopt,
       "Nothing was read: not every value passes (Урон \"10-15\")." + rule},
      {SmallPage(" 45", "-3", "10  - 15"), &kRussian, BrowserLayout::FireFox,
       "Nothing was read: not every value passes (Сила 45 after blanks or a tab, Доспехи \"-3\", "
       "Урон \"10  - 15\"). A value after blanks or a tab is read only when every label begins "
       "its line with its number after it; otherwise type the values into the fields." +
           rule},
      // A value after a tab, and nothing else wrong: the number is named,
      // and the rule about values of at least 1 is left out.
      {SmallPage("\t48", "31", "10 - 15"), &kRussian, BrowserLayout::FireFox,
       "Nothing was read: not every value passes (Сила 48 after blanks or a tab). A value after "
       "blanks or a tab is read only when every label begins its line with its number after it; "
       "otherwise type the values into the fields."},
      {SmallPage("45", "99999999999999999999999999999999", "0 - 1"), &kRussian,
       BrowserLayout::FireFox,
       "Nothing was read: not every value passes (Доспехи \"999999999999999999999999...\", Урон "
       "\"0 - 1\")." +
           rule},
      // The labels of the own language are there, one value is not.
      {SmallPage("", "5", "1 - 2"), &kRussian, BrowserLayout::FireFox,
       "Nothing was read: not every value passes (no value after Сила)." + rule},
      // First start: English labels, a page of a character without armour.
      {SmallPage("45", "0", "10 - 15"), &kEnglish, BrowserLayout::FireFox,
       "Nothing was read: the copied text has no stat labels of English.lng. With Russian.lng, "
       "not every value passes (Доспехи \"0\")." +
           rule},
      // Another layout comes nearer than the one in force.
      {OperaPage("0"), &kRussian, BrowserLayout::FireFox,
       "Nothing was read: the values are not where the FireFox layout looks for them. With the "
       "Opera layout, not every value passes (Доспехи \"0\")." +
           rule},
      {OperaPage("0"), &kEnglish, BrowserLayout::Safari,
       "Nothing was read: the copied text has no stat labels of English.lng. With Russian.lng and "
       "the Opera layout, not every value passes (Доспехи \"0\")." +
           rule},
  };
  for (const Case& c : cases) {
    const LanguageLabels& other = c.current == &kEnglish ? kRussian : kEnglish;
    const ReadInDiagnosis d = DiagnoseReadIn(c.page, *c.current, c.layout, std::span(&other, 1));
    // The hint is built in code page 1251 and turned back into UTF-8, to match the literals and to
    // be legible in a failure.
    EXPECT_EQ(Cp1251ToUtf8(DescribeReadIn(d, texts)), c.hint) << Cp1251ToUtf8(c.page);
  }
}

// The shipped language files in a language folder beside a pretend program,
// as a player starts it.
class ReadInHintFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.path().empty());
    fs::create_directory(folder_.path() / "Lang");
    for (const char* name : {"English.lng", "Russian.lng"}) {
      fs::copy_file(fs::path(ARBALON_LANG_SOURCE) / name, folder_.path() / "Lang" / name);
    }
    // Set before Load, which finds the language folder beside this path.
    SetExecutablePathForTesting(folder_ / "arbalon");
    Load("English.lng");
  }
  // Loading a language file replaces HintTexts as well as ParseOption, so both go back to their
  // defaults.
  void TearDown() override {
    SetExecutablePathForTesting({});
    CurrentLanguageFile = "English.lng";
    ParseOption = {};
    HintTexts = {};
    AuthorOpponentFlag = false;
  }

  // CurrentLanguageFile is set along with the loading because Hint passes it on as the language in
  // force; the two must name the same file.
  void Load(const std::string& name) {
    CurrentLanguageFile = name;
    LoadLanguageFile(window_, name);
  }
  // The new file lies beside the shipped ones and therefore counts as one more language in the box
  // and in the search for alternatives.
  void Write(const std::string& name, const std::string& utf8) {
    testing::WriteBytes(folder_ / ("Lang/" + name), Utf8ToCp1251(utf8));
  }
  // No list of other languages is passed: ReadInHint gathers them from the folder. The wording
  // follows the file loaded last.
  std::string Hint(const std::string& page, std::optional<BrowserLayout> layout) {
    return Cp1251ToUtf8(ReadInHint(page, CurrentLanguageFile, layout));
  }

  testing::TempFolder folder_;
  HeadlessWindow window_;
};

TEST_F(ReadInHintFolderTest, EachShippedLanguageExplainsInItsOwnWords) {
  // The first start: English.lng, a Russian page.
  EXPECT_EQ(Hint(Page("page_firefox_enemy.txt"), BrowserLayout::FireFox),
            "Nothing was read: the copied text has no stat labels of English.lng. It reads with "
            "Russian.lng: choose it in the language box.");
  EXPECT_EQ(Hint(Page("page_ie_own.txt"), BrowserLayout::FireFox),
            "Nothing was read: the copied text has no stat labels of English.lng. It reads with "
            "Russian.lng and the IE (\"Ослик\") layout: choose them in the language box and in "
            "Options.");
  EXPECT_EQ(Hint("", std::nullopt), "The clipboard holds no text.");

  // From here on the roles are swapped: the hints are in Russian, and the English page is the one
  // whose labels are not found.
  Load("Russian.lng");
  EXPECT_EQ(Hint(Page("page_firefox_enemy_english.txt"), BrowserLayout::FireFox),
            "Ничего не вчитано: в скопированном тексте нет названий характеристик из файла "
            "Russian.lng. Текст читается с языковым файлом English.lng: выберите его в списке "
            "языков.");
  EXPECT_EQ(Hint(Page("page_opera_enemy.txt"), BrowserLayout::FireFox),
            "Ничего не вчитано: значения расположены не так, как в тексте из браузера «FireFox». "
            "Текст читается как скопированный из браузера «Опера»: выберите его в настройках.");
  EXPECT_EQ(Hint(Page("page_firefox_enemy_english.txt"), BrowserLayout::Safari),
            "Ничего не вчитано: в скопированном тексте нет названий характеристик из файла "
            "Russian.lng. Текст читается с языковым файлом English.lng как скопированный из "
            "браузера «FireFox»: выберите файл в списке языков, а браузер в настройках.");
  // The labels are the right ones this time, so the armour of 0 is the reason, quoted in the
  // Russian style.
  EXPECT_EQ(Hint(SmallPage("45", "0", "10 - 15"), BrowserLayout::FireFox),
            "Ничего не вчитано: не все значения подходят (Доспехи «0»). Каждое значение должно "
            "быть не меньше 1 (выносливость — не меньше 0), а урон записан в виде «10 - 15».");
  EXPECT_EQ(Hint("", std::nullopt), "В буфере обмена нет текста.");
}

// Works on the bytes of the source files, not on the copies in the temporary folder.
TEST_F(ReadInHintFolderTest, TheShippedFilesSetEveryHintAndStayCrLfCodePage1251) {
  const char* keys[] = {"NoText",
                        "NoLabels",
                        "WrongLayout",
                        "ValuesRefused",
                        "ReadsWithLanguage",
                        "ReadsWithLayout",
                        "ReadsWithBoth",
                        "AlmostWithLanguage",
                        "AlmostWithLayout",
                        "AlmostWithBoth",
                        "ValueShown",
                        "ValueNotFound",
                        "ValueRule",
                        "LayoutFireFox",
                        "LayoutSafari",
                        "LayoutOpera",
                        "LayoutIE"};
  for (const char* name : {"English.lng", "Russian.lng"}) {
    SCOPED_TRACE(name);
    const std::string bytes = testing::ReadBytes(std::string(ARBALON_LANG_SOURCE) + "/" + name);
    const IniFile file(bytes);
    // A key that is missing would quietly fall back to its English text, so its presence is
    // checked directly.
    for (const char* key : keys) EXPECT_TRUE(file.Value("Hints", key)) << key;
    EXPECT_TRUE(bytes.ends_with("\r\n"));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const bool lf = bytes[i] == '\n', cr = bytes[i] == '\r';
      // Together with the next line this lets CR and LF occur only as a pair. The tests for the
      // first and last index come first and keep the neighbour from being read outside the text.
      // ASSERT stops at the first bad byte instead of reporting thousands.
      ASSERT_FALSE(lf && (i == 0 || bytes[i - 1] != '\r')) << "LF without CR at " << i;
      ASSERT_FALSE(cr && (i + 1 == bytes.size() || bytes[i + 1] != '\n')) << "CR alone at " << i;
      // Code page 1251 assigns no character to 0x98. The cast is needed because a signed char
      // would hold a negative number and never equal it.
      ASSERT_NE(static_cast<unsigned char>(bytes[i]), 0x98) << "not code page 1251 at " << i;
    }
  }
  // Every Russian text is Russian, but for the two browsers' own names.
  Load("Russian.lng");
  // A copy of the global, compared below with a default object that holds the English texts.
  const ReadInHintTexts russian = HintTexts;
  const ReadInHintTexts english;
  EXPECT_NE(russian.noText, english.noText);
  EXPECT_NE(russian.valueRule, english.valueRule);
  EXPECT_EQ(Cp1251ToUtf8(russian.layoutOpera), "Опера");
  EXPECT_EQ(Cp1251ToUtf8(russian.layoutIE), "Ослик");
  EXPECT_EQ(russian.layoutFireFox, "FireFox");
}

TEST_F(ReadInHintFolderTest, AFileWithoutHintsGivesTheEnglishDefaults) {
  // Loaded first so that the Russian texts are in place; the checks below then show that Plain.lng
  // replaced them and did not just leave them.
  Load("Russian.lng");
  Write("Plain.lng", "[ParseOption]\r\nStrength=Сила\r\n");
  Load("Plain.lng");
  const ReadInHintTexts defaults;
  EXPECT_EQ(HintTexts.noText, defaults.noText);
  EXPECT_EQ(HintTexts.valueRule, defaults.valueRule);
  EXPECT_EQ(HintTexts.layoutIE, defaults.layoutIE);

  // One key changes one text; an empty value is an empty text.
  Write("One.lng", "[Hints]\r\nNoText=Пусто\r\nValueRule=\r\n");
  // Three states in one file: NoText is set, ValueRule is present but empty and stays empty, and
  // NoLabels is absent and takes the default.
  Load("One.lng");
  EXPECT_EQ(Cp1251ToUtf8(HintTexts.noText), "Пусто");
  EXPECT_EQ(HintTexts.valueRule, "");
  EXPECT_EQ(HintTexts.noLabels, defaults.noLabels);

  // A missing file: the defaults again.
  Load("Gone.lng");
  EXPECT_EQ(HintTexts.noText, defaults.noText);
}

TEST_F(ReadInHintFolderTest, OtherLanguagesAreTheFilesOfTheLanguageBox) {
  EXPECT_EQ(LanguageFileNames(), (std::vector<std::string>{"English.lng", "Russian.lng"}));
  // The fixture does not fill the box itself, so it is filled here and compared with the list of
  // names.
  ListLanguageFiles(window_);
  ASSERT_EQ(window_.ItemCount(ControlId::cbLanguage), 2);
  EXPECT_EQ(window_.ItemText(ControlId::cbLanguage, 1), "Russian.lng");

  const std::optional<TParseOption> russian = ReadParseOptionOf("Russian.lng");
  // Fatal, because the value is dereferenced right after.
  ASSERT_TRUE(russian);
  EXPECT_EQ(Cp1251ToUtf8(russian->armour), "Доспехи");
  EXPECT_EQ(Cp1251ToUtf8(russian->damage), "Урон");
  // A name must be a plain file name. "../Lang/Russian.lng" leads to a file that exists and is
  // refused all the same.
  for (const char* refused : {"Gone.lng", "", "../Lang/Russian.lng", "Lang/Russian.lng", ".."})
    EXPECT_FALSE(ReadParseOptionOf(refused)) << refused;
  Write("Bare.lng", "[Interface]\r\n");  // labels missing: the English fallbacks
  EXPECT_EQ(ReadParseOptionOf("Bare.lng")->skill, "Skill");

  // The file passed in is left out, and the rest come sorted by name, so Bare.lng stands before
  // Russian.lng.
  const std::vector<LanguageLabels> others = OtherLanguageLabels("English.lng");
  ASSERT_EQ(others.size(), 2u);
  EXPECT_EQ(others[0].fileName, "Bare.lng");
  EXPECT_EQ(others[1].fileName, "Russian.lng");
  EXPECT_EQ(others[1].labels.strength, russian->strength);
}

TEST_F(ReadInHintFolderTest, AFullLanguageFolderIsReadOnlyInPart) {
  fs::create_directory(folder_.path() / "Lang" / "Folder.lng");  // listed, not a file
  // Counting from 100 keeps the numbers at three digits, so the names sort in numeric order. The
  // files are empty and fall back to the English labels, so none of them reads the Russian page.
  for (int i = 0; i < 50; ++i) Write("Extra" + std::to_string(100 + i) + ".lng", "");
  const std::vector<LanguageLabels> others = OtherLanguageLabels("English.lng");
  // The folder holds more candidates than the limit, so the list is exactly as long as the limit
  // allows.
  EXPECT_EQ(others.size(), kMaxOtherLanguages);
  for (const LanguageLabels& l : others) EXPECT_NE(l.fileName, "Folder.lng");
  // Russian.lng sorts after the extras and is not reached; the hint still
  // says why nothing was read.
  EXPECT_EQ(Hint(Page("page_firefox_enemy.txt"), BrowserLayout::FireFox),
            "Nothing was read: the copied text has no stat labels of English.lng.");
}

}  // namespace
}  // namespace arbalon
