// The read-in behind btnRead when the chosen layout and the current labels do
// not read the page: the other layouts, the other language files and the
// lenient reading, the note that says what was used, and Shift+click.
#include <gtest/gtest.h>

#include "program/notes.h"

#include <optional>
#include <string>
#include <vector>

#include "engine/codepage.h"
#include "engine/format.h"
#include "program/settings_binding.h"
#include "tests/program/program_fixture.h"

namespace arbalon::testing {
namespace {

using enum ControlId;

constexpr ControlId kLayoutButtons[] = {rbFireFox, rbSafari, rbOpera, rbIE};

const std::vector<std::string> kEnemy = {"52", "47", "33", "61", "9", "31", "15", "24"};
const std::vector<std::string> kOwn = {"45", "38", "41", "50", "17", "27", "12", "19"};

std::string Page(const std::string& name) {
  return ReadBytes(std::string(ARBALON_TEST_DATA "/") + name);
}

class ReadInSearchTest : public ProgramTest {
 protected:
  void StartUpWith(const std::vector<std::string>& languages, const std::string& current) {
    for (const std::string& name : languages) InstallLanguage(name);
    WriteBytes(SettingsPath(),
               "[Main]\r\nBrouser=FireFox\r\nLanguage=" + current + "\r\nInstantSimulate=0\r\n");
    StartUp();
    fe().ShowWindow(WindowId::Main);  // notes wait for the window
  }
  void Choose(std::optional<ControlId> button) {
    for (ControlId b : kLayoutButtons) store().SetChecked(b, button && *button == b);
  }
  // The note of one read-in of `page`, UTF-8; empty when none was shown.
  std::string ReadIn(const std::string& page, bool shift = false) {
    fe().hints.clear();
    fe().clipboard = page;
    if (shift) {
      program().ShiftClicked(btnRead);
    } else {
      program().Clicked(btnRead);
    }
    // The read-in's part of the note; the life points have a part of their own.
    std::vector<std::string> notes;
    for (std::string hint : fe().hints) {
      const std::string life = AnalysisText.noLifePoints;
      for (const std::string& part :
           {std::string(kNoteSeparator) + life, life + std::string(kNoteSeparator), life}) {
        if (const std::size_t at = hint.find(part); at != std::string::npos)
          hint.erase(at, part.size());
      }
      if (!hint.empty()) notes.push_back(hint);
    }
    EXPECT_LE(notes.size(), 1u);
    return notes.empty() ? std::string() : Cp1251ToUtf8(notes.front());
  }
  std::vector<std::string> Side(const std::array<ControlId, 8>& fields) {
    std::vector<std::string> values;
    for (ControlId id : fields) values.push_back(store().Text(id));
    return values;
  }
  std::vector<std::string> Enemy() { return Side(kEnemyStatFields); }
  std::vector<std::string> Own() { return Side(kOwnStatFields); }
  const std::vector<std::string> kEmpty = std::vector<std::string>(8);
};

// Each layout's page under every choice: it reads into the enemy fields, and
// the note names the layout that read it when the chosen one did not.
TEST_F(ReadInSearchTest, EveryLayoutsPageReadsUnderEveryChoice) {
  StartUpWith({"English.lng", "Russian.lng"}, "Russian.lng");
  const struct {
    const char* page;
    ControlId reads;      // the layout whose markers read it
    const char* caption;  // that layout's caption in the options window
  } pages[] = {
      {"page_firefox_enemy.txt", rbFireFox, "FireFox"},
      {"page_safari_enemy.txt", rbSafari, "Safari"},
      {"page_opera_enemy.txt", rbOpera, "Опера"},
      {"page_ie_enemy.txt", rbIE, "Ослик"},
  };
  const std::optional<ControlId> choices[] = {std::nullopt, rbFireFox, rbSafari, rbOpera, rbIE};
  for (const auto& p : pages) {
    for (const std::optional<ControlId> choice : choices) {
      const std::string what =
          std::string(p.page) + " with " + (choice ? std::string(NameOf(*choice)) : "none");
      program().Clicked(btnClear);
      Choose(choice);
      // No layout chosen reads as FireFox.
      const bool chosenReads = choice.value_or(rbFireFox) == p.reads;
      const std::optional<BrowserLayout> chosen = CurrentBrowserLayout(store());
      const std::string note = ReadIn(Page(p.page));
      EXPECT_EQ(Enemy(), kEnemy) << what;
      EXPECT_EQ(note, chosenReads
                          ? ""
                          : "Вчитано как текст из браузера «" + std::string(p.caption) + "».")
          << what;
      EXPECT_EQ(CurrentBrowserLayout(store()), chosen) << "the choice stays";
    }
  }
  EXPECT_EQ(Own(), kEmpty);
}

// As browsers on Linux copy: bare line feeds, which the window's clipboard
// turns into CR LF before the read-in.
TEST_F(ReadInSearchTest, LinuxCopiesReadWhateverLayoutIsChosen) {
  StartUpWith({"English.lng", "Russian.lng"}, "Russian.lng");
  const std::string lenient =
      "Вчитано нестрого: каждое значение после своего названия в начале строки.";
  const struct {
    const char* page;
    std::vector<std::string> enemy, own;
    std::string note;
    std::optional<ControlId> quietUnder;  // the layout that reads it without a note
  } cases[] = {
      {"page_opera_enemy_lf.txt", kEnemy, kEmpty, "Вчитано как текст из браузера «Опера».",
       rbOpera},
      {"page_table_enemy_lf.txt", kEnemy, kEmpty, lenient, std::nullopt},
      {"page_list_own_lf.txt", kEmpty, kOwn, lenient, std::nullopt},
  };
  for (const auto& c : cases) {
    for (ControlId choice : kLayoutButtons) {
      program().Clicked(btnClear);
      for (ControlId id : kOwnStatFields) store().SetText(id, "");
      Choose(choice);
      const std::string note = ReadIn(WithCrLf(Page(c.page)));
      EXPECT_EQ(Enemy(), c.enemy) << c.page << " " << NameOf(choice);
      EXPECT_EQ(Own(), c.own) << c.page << " " << NameOf(choice);
      EXPECT_EQ(note, c.quietUnder == choice ? "" : c.note) << c.page << " " << NameOf(choice);
    }
  }
}

TEST_F(ReadInSearchTest, APageInAnotherLanguageReadsWithItsFileAndSaysSoOnce) {
  StartUpWith({"English.lng", "Russian.lng"}, "English.lng");
  EXPECT_EQ(ReadIn(Page("page_firefox_enemy.txt")), "Read with the labels of Russian.lng.");
  EXPECT_EQ(Enemy(), kEnemy);
  program().Clicked(btnClear);
  EXPECT_EQ(ReadIn(Page("page_firefox_enemy.txt")), "") << "said the first time only";
  EXPECT_EQ(Enemy(), kEnemy);
  // The layout is still named each time it is another one.
  program().Clicked(btnClear);
  // By its caption in the options window, in the interface's language.
  EXPECT_EQ(ReadIn(Page("page_opera_enemy.txt")), "Read with the Opera layout.");
  EXPECT_EQ(Enemy(), kEnemy);
  EXPECT_EQ(CurrentLanguageFile, "English.lng") << "the interface language stays";
  EXPECT_EQ(store().Text(btnRead), "Read in");
}

TEST_F(ReadInSearchTest, ALayoutAndALanguageFileTogetherAreBothNamed) {
  StartUpWith({"English.lng", "Russian.lng"}, "English.lng");
  EXPECT_EQ(ReadIn(Page("page_ie_enemy.txt")),
            "Read with the IE layout and the labels of Russian.lng.");
  EXPECT_EQ(Enemy(), kEnemy);
}

// The sentence that marks the own page is the one of the labels that read it.
TEST_F(ReadInSearchTest, OwnPagesLandInTheOwnFieldsInEitherLanguage) {
  const struct {
    const char* current;
    const char* page;
  } cases[] = {
      {"English.lng", "page_firefox_own_english.txt"},
      {"English.lng", "page_firefox_own.txt"},  // read with Russian.lng
      {"Russian.lng", "page_firefox_own.txt"},
      {"Russian.lng", "page_firefox_own_english.txt"},  // read with English.lng
      {"English.lng", "page_opera_own.txt"},
  };
  for (const auto& c : cases) {
    p = std::make_unique<FakeProgram>();
    StartUpWith({"English.lng", "Russian.lng"}, c.current);
    store().SetChecked(chkInstantSimulate, true);
    AuthorOpponentFlag = true;
    ReadIn(Page(c.page));
    EXPECT_EQ(Own(), kOwn) << c.current << " " << c.page;
    EXPECT_EQ(Enemy(), kEmpty) << c.current << " " << c.page;
    EXPECT_FALSE(AuthorOpponentFlag) << "an own page clears the flag";
    EXPECT_FALSE(SimulationRunning()) << "an own page starts no batch";
  }
}

TEST_F(ReadInSearchTest, TheOwnPageSentenceComesFromTheLanguageFile) {
  std::filesystem::create_directories(folder.path() / "Lang");
  // English labels with a sentence of their own; the Russian one of today
  // when the key is missing; none at all when it is empty.
  const std::string labels =
      "[ParseOption]\r\nStrength=Strength\r\nSkill=Skill\r\nAgility=Agility\r\n"
      "Constitution=Constitution\r\nCharisma=Charisma\r\nArmour=Armour\r\nDamage=Damage\r\n";
  const std::string own = Page("page_firefox_own_english.txt");
  // The Russian own page with the English labels: its sentence is Russian.
  std::string ownRussian = Page("page_firefox_own.txt");
  for (auto [ru, en] : {std::pair{"Сила", "Strength"},
                        {"Умение", "Skill"},
                        {"Ловкость", "Agility"},
                        {"Выносливость", "Constitution"},
                        {"Харизма", "Charisma"},
                        {"Доспехи", "Armour"},
                        {"Урон", "Damage"}}) {
    const std::string from = Utf8ToCp1251(ru);
    for (auto at = ownRussian.find(from); at != std::string::npos; at = ownRussian.find(from))
      ownRussian.replace(at, from.size(), en);
  }
  const struct {
    const char* line;
    std::string page;
    bool ownSide;
  } cases[] = {
      {"OwnPage=bonus for every player\r\n", own, true},
      {"OwnPage=bonus for every player\r\n", ownRussian, false},
      {"", own, false},
      {"OwnPage=\r\n", own, false},
      // At the very first character it marks an enemy page, as before.
      {"OwnPage=Pugnarium\r\n", own, false},
      {"OwnPage=Brambleroot\r\n", own, true},
  };
  for (const auto& c : cases) {
    p = std::make_unique<FakeProgram>();
    WriteBytes(folder / "Lang/Test.lng", labels + c.line);
    StartUpWith({}, "Test.lng");
    ReadIn(c.page);
    EXPECT_EQ(Own(), c.ownSide ? kOwn : kEmpty) << c.line;
    EXPECT_EQ(Enemy(), c.ownSide ? kEmpty : kOwn) << c.line;
  }
}

TEST_F(ReadInSearchTest, ShiftClickReadsIntoTheOwnFieldsWhateverThePageSays) {
  StartUpWith({"English.lng", "Russian.lng"}, "Russian.lng");
  store().SetChecked(chkInstantSimulate, true);
  AuthorOpponentFlag = true;
  ReadIn(Page("page_firefox_enemy.txt"), true);
  EXPECT_EQ(Own(), kEnemy);
  EXPECT_EQ(Enemy(), kEmpty);
  EXPECT_FALSE(AuthorOpponentFlag);
  EXPECT_FALSE(SimulationRunning());
  // Whatever layout or language file reads it.
  for (ControlId id : kOwnStatFields) store().SetText(id, "");
  EXPECT_EQ(ReadIn(WithCrLf(Page("page_table_enemy_lf.txt")), true),
            "Вчитано нестрого: каждое значение после своего названия в начале строки.");
  EXPECT_EQ(Own(), kEnemy);
  // A page that nothing reads still writes nothing.
  for (ControlId id : kOwnStatFields) store().SetText(id, "7");
  EXPECT_NE(ReadIn(Utf8ToCp1251("Сила 5"), true), "");
  EXPECT_EQ(Own(), std::vector<std::string>(8, "7"));
  // Elsewhere Shift changes nothing.
  program().ShiftClicked(btnClear);
  EXPECT_EQ(store().Text(edEnemyStrength), "");
}

TEST_F(ReadInSearchTest, TheButtonsTipSaysWhatShiftDoes) {
  StartUpWith({"English.lng", "Russian.lng"}, "English.lng");
  EXPECT_NE(fe().toolTips[btnRead].find("Shift+click"), std::string::npos);
  const int russian = 1;
  ASSERT_EQ(store().ItemText(cbLanguage, russian), "Russian.lng");
  program().ComboPicked(cbLanguage, russian);
  EXPECT_NE(Cp1251ToUtf8(fe().toolTips[btnRead]).find("Shift+щелчок"), std::string::npos);
}

std::string RussianPage(const std::string& stats) {
  return Utf8ToCp1251("Статистика\r\nKestrelwynd\r\nУровень: 15\r\n" + stats +
                      "Достижения\r\nСила воли не входит в характеристики.\r\n");
}

// The lenient reading: each label at the start of a line, then blanks, tabs
// or line breaks, or nothing, and a number.
TEST_F(ReadInSearchTest, TheLenientReadingTakesLabelsThatBeginALine) {
  StartUpWith({"English.lng", "Russian.lng"}, "Russian.lng");
  const std::string rest =
      "Умение\t47\r\nЛовкость\t33\r\nВыносливость\t61\r\nХаризма\t9\r\nДоспехи\t31\r\n";
  const struct {
    std::string stats;
    std::vector<std::string> enemy;  // empty: refused
  } cases[] = {
      {"Сила\t52\r\n" + rest + "Урон\t15 - 24\r\n", kEnemy},
      {"  Сила  \t 52\r\n" + rest + "\tУрон 15-24\r\n", kEnemy},
      {"Сила52\r\n" + rest + "Урон15\t-  24\r\n", kEnemy},  // glued to the label
      {"Сила\r\n\r\n    52\r\n" + rest + "Урон\r\n   15 - 24\r\n", kEnemy},
      // Not a label in the middle of a line: the first that begins one counts.
      {"Кольцо: +5 Сила\r\nСила\t52\r\n" + rest + "Урон\t15 - 24\r\n", kEnemy},
      {"Кольцо: +5 Сила\r\n" + rest + "Урон\t15 - 24\r\n", {}},
      {"Кольцо: Сила 5\r\nСила\t52\r\n" + rest + "Урон\t15 - 24\r\n", kEnemy},
      {"Кольцо: Сила 5\r\n" + rest + "Урон\t15 - 24\r\n", {}},
      {"Сила\t52\r\n" + rest + "Оружие: Урон 1 - 2\r\nУрон\t15 - 24\r\n", kEnemy},
      // A label followed by a word is no value.
      {"Сила воли 3\r\nСила\t52\r\n" + rest + "Урон\t15 - 24\r\n", kEnemy},
      // Still refused: a value of 0, a missing label, damage without its hyphen.
      {"Сила\t0\r\n" + rest + "Урон\t15 - 24\r\n", {}},
      {"Сила\t52\r\nУмение\t47\r\nЛовкость\t33\r\nХаризма\t9\r\nДоспехи\t31\r\nУрон\t15 - 24\r\n",
       {}},
      {"Сила\t52\r\n" + rest + "Урон\t15 24\r\n", {}},
      {"Сила\t52\r\n" + rest + "Урон\t15 - 0\r\n", {}},
      {"Сила\t52\r\n" + rest + "Урон\t-15 - 24\r\n", {}},
  };
  for (const auto& c : cases) {
    program().Clicked(btnClear);
    const std::string note = ReadIn(RussianPage(c.stats));
    EXPECT_EQ(Enemy(), c.enemy.empty() ? kEmpty : c.enemy) << c.stats;
    if (!c.enemy.empty()) {
      EXPECT_EQ(note, "Вчитано нестрого: каждое значение после своего названия в начале строки.");
    } else {
      EXPECT_EQ(note.find("Вчитано"), std::string::npos) << "the hint explains: " << note;
    }
    EXPECT_EQ(Own(), kEmpty);
  }
}

TEST_F(ReadInSearchTest, TheLenientReadingTriesTheOtherLanguageFilesToo) {
  StartUpWith({"English.lng", "Russian.lng"}, "English.lng");
  EXPECT_EQ(ReadIn(WithCrLf(Page("page_list_own_lf.txt"))),
            "Read leniently with the labels of Russian.lng: each value after its label at the "
            "start of a line.");
  EXPECT_EQ(Own(), kOwn);
}

// Where the readings that fail come nearest, a value after blanks is named
// as the player sees it, with what to do.
TEST_F(ReadInSearchTest, ARefusedPageNamesAValueAfterBlanksAsThePlayerSeesIt) {
  StartUpWith({"English.lng", "Russian.lng"}, "English.lng");
  store().SetText(edEnemyArmour, "3");
  // Firefox's definition list, one label in the middle of a line.
  const std::string page = Utf8ToCp1251(
      "Сила\r\n    48\r\nУмение\r\n    47\r\nЛовкость\r\n    33\r\nВыносливость\r\n    61\r\n"
      "Харизма\r\n    9\r\nВаши Доспехи\r\n    31\r\nУрон\r\n    15 - 24\r\n");
  const std::string note = ReadIn(page);
  EXPECT_EQ(Enemy()[5], "3") << "nothing written";
  EXPECT_NE(note.find("Сила 48 after blanks or a tab"), std::string::npos) << note;
  EXPECT_NE(note.find("type the values into the fields"), std::string::npos) << note;
  EXPECT_EQ(note.find("\"    48\""), std::string::npos) << note;
}

// A file that read a page is tried first among the files at the next
// read-ins: with two files that both read a page, the one that read the
// page before decides its values.
TEST_F(ReadInSearchTest, TheFileThatReadAPageIsTriedFirstAfterwards) {
  std::filesystem::create_directories(folder.path() / "Lang");
  const std::string base = Utf8ToCp1251(
      "[ParseOption]\r\nStrength=Сила\r\nSkill=Умение\r\nAgility=Ловкость\r\n"
      "Constitution=Выносливость\r\nCharisma=Харизма\r\nArmour=Доспехи\r\n");
  WriteBytes(folder / "Lang/A.lng", base + Utf8ToCp1251("Damage=Урон:\r\n"));
  WriteBytes(folder / "Lang/B.lng", base + Utf8ToCp1251("Damage=Урон\r\n"));
  const std::string stats =
      "Сила\r\n52\r\nУмение\r\n47\r\nЛовкость\r\n33\r\nВыносливость\r\n61\r\n"
      "Харизма\r\n9\r\nДоспехи 31\r\n";
  const std::string onlyB = RussianPage(stats + "Урон 15 - 24\r\n");
  const std::string both = RussianPage(stats + "Урон 15 - 24\r\nУрон: 16 - 25\r\n");
  StartUpWith({"English.lng"}, "English.lng");
  EXPECT_EQ(ReadIn(both), "Read with the labels of A.lng.");
  EXPECT_EQ(Enemy()[6], "16") << "A comes first in the language box";
  EXPECT_EQ(ReadIn(onlyB), "Read with the labels of B.lng.");
  EXPECT_EQ(ReadIn(both), "") << "B was named before";
  EXPECT_EQ(Enemy()[6], "15") << "B is tried first now";
}

// Today's reading is untouched: a page that reads with the chosen layout and
// the current labels gives its values, even where another would read too.
TEST_F(ReadInSearchTest, APageThatReadsAsItIsReadsAsBefore) {
  StartUpWith({"English.lng", "Russian.lng"}, "Russian.lng");
  // FireFox reads 7 for strength (the line after the label); the lenient
  // reading would take the same; IE takes nothing. A blank before a
  // constitution value still reads as 0 there.
  const std::string page = RussianPage(
      "Сила\r\n7\r\nУмение\r\n47\r\nЛовкость\r\n33\r\nВыносливость\r\n 61\r\nХаризма\r\n9\r\n"
      "Доспехи 31\r\nУрон 15 - 24\r\n");
  EXPECT_EQ(ReadIn(page), "");
  EXPECT_EQ(Enemy(), (std::vector<std::string>{"7", "47", "33", "0", "9", "31", "15", "24"}));
}

}  // namespace
}  // namespace arbalon::testing
