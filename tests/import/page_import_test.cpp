/*
 * Feeds page texts, from fixture files or built here, through a fixed clipboard into the import
 * and compares the edit fields of a headless window with known numbers. The labels searched for
 * come from the global ParseOption, and an import also sets the global AuthorOpponentFlag, so the
 * fixture resets both around each test. The window keeps its fields from one import to the next
 * within a test, so they are cleared where old values could hide a failed read. Results of a batch
 * are looked at after WaitForSimulation.
 */
#include "import/page_import.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

#include "engine/author_flag.h"
#include "engine/batch.h"
#include "engine/codepage.h"
#include "program/headless_window.h"

namespace arbalon {
namespace {

// The order matters: Fields returns the texts in it, and the expected vectors are indexed by it (3
// is constitution, 6 and 7 are the damage bounds).
constexpr ControlId kOwn[8] = {ControlId::edOurStrength,  ControlId::edOurSkill,
                               ControlId::edOurAgility,   ControlId::edOurConstitution,
                               ControlId::edOurCharisma,  ControlId::edOurArmour,
                               ControlId::edOurDamageMin, ControlId::edOurDamageMax};
// Same order as kOwn, since one vector of values may be compared with either side.
constexpr ControlId kEnemy[8] = {ControlId::edEnemyStrength,  ControlId::edEnemySkill,
                                 ControlId::edEnemyAgility,   ControlId::edEnemyConstitution,
                                 ControlId::edEnemyCharisma,  ControlId::edEnemyArmour,
                                 ControlId::edEnemyDamageMin, ControlId::edEnemyDamageMax};

// The numbers of the invented characters on the fixture pages.
const std::vector<std::string> kOwnPageValues = {"45", "38", "41", "50", "17", "27", "12", "19"};
// Differs from kOwnPageValues at every position, so a value that lands on the wrong side shows.
const std::vector<std::string> kEnemyPageValues = {"52", "47", "33", "61", "9", "31", "15", "24"};
const std::vector<std::string> kNothing(8, "");

// A file that does not open is reported by name, but the test goes on with an empty string.
// ASSERT_TRUE would not compile here, as it needs a function that returns void.
std::string Page(const std::string& name) {
  std::ifstream in(std::string(ARBALON_TEST_DATA) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Filled by position: strength, skill, agility, constitution, charisma, armour, damage. The pages
// are in code page 1251, so labels left in UTF-8 would not match their bytes.
TParseOption RussianLabels() {
  return {Utf8ToCp1251("Сила"),         Utf8ToCp1251("Умение"),  Utf8ToCp1251("Ловкость"),
          Utf8ToCp1251("Выносливость"), Utf8ToCp1251("Харизма"), Utf8ToCp1251("Доспехи"),
          Utf8ToCp1251("Урон")};
}

// A small FireFox page around the given stat lines (UTF-8 here).
std::string SmallPage(const std::string& stats) {
  std::string text = "Статистика\r\nKestrelwynd [15]\r\nУровень: 15\r\n" + stats;
  std::string crlf;
  // Puts a CR before each LF that has none: "Сила\n45" becomes "Сила\r\n45", while the "\r\n" of
  // the header stays as it is. The empty() test keeps back() from being called on an empty string.
  for (char c : text) {
    if (c == '\n' && (crlf.empty() || crlf.back() != '\r')) crlf += '\r';
    crlf += c;
  }
  return Utf8ToCp1251(crlf);
}

// Skill 47, agility 33 and charisma 9 are fixed. Armour and damage stand on the line of their
// label, the other values on the line below it, as the FireFox layout expects.
std::string StatLines(const std::string& strength, const std::string& constitution,
                      const std::string& armour, const std::string& damage) {
  return "Сила\n" + strength + "\nУмение\n47\nЛовкость\n33\nВыносливость\n" + constitution +
         "\nХаризма\n9\nДоспехи " + armour + "\nУрон " + damage + "\n";
}

class PageImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ParseOption = RussianLabels();
    AuthorOpponentFlag = false;
  }
  // The wait comes first, so that a batch begun by the test has ended before the globals change
  // and window_ is destroyed.
  void TearDown() override {
    WaitForSimulation();
    ParseOption = {};
    AuthorOpponentFlag = false;
  }

  // Without a layout the import reads as FireFox, and without instant no batch is started. Most
  // tests ignore the outcome and look at the fields instead.
  ImportOutcome Import(const std::string& text, std::optional<BrowserLayout> layout = std::nullopt,
                       bool instant = false) {
    FixedClipboard clipboard(text);
    return ImportFromClipboard(window_, clipboard, layout, instant);
  }

  // Takes an array of exactly eight ids, so a list of another length does not compile.
  std::vector<std::string> Fields(const ControlId (&ids)[8]) const {
    std::vector<std::string> texts;
    for (ControlId id : ids) texts.push_back(window_.Text(id));
    return texts;
  }

  HeadlessWindow window_;
};

// The file is the middle part of a fixture name: "opera" stands for page_opera_enemy.txt and
// page_opera_own.txt.
struct LayoutCase {
  const char* file;
  std::optional<BrowserLayout> layout;
};
const LayoutCase kLayouts[] = {
    {"firefox", BrowserLayout::FireFox},
    {"firefox", std::nullopt},  // no layout chosen reads as
                                // FireFox
    {"safari", BrowserLayout::Safari},
    {"opera", BrowserLayout::Opera},
    {"ie", BrowserLayout::IE},
};

TEST_F(PageImportTest, EachLayoutReadsItsOwnAndEnemyPages) {
  for (const LayoutCase& c : kLayouts) {
    SCOPED_TRACE(c.file);
    // The pages of every layout carry the same numbers, so values left from the previous layout
    // would pass for a successful read.
    for (ControlId id : kOwn) window_.SetText(id, "");
    for (ControlId id : kEnemy) window_.SetText(id, "");

    Import(Page(std::string("page_") + c.file + "_enemy.txt"), c.layout);
    EXPECT_EQ(Fields(kEnemy), kEnemyPageValues);
    EXPECT_EQ(Fields(kOwn), kNothing);

    Import(Page(std::string("page_") + c.file + "_own.txt"), c.layout);
    EXPECT_EQ(Fields(kOwn), kOwnPageValues);
    // The own page came second, so this also shows that it left the enemy side alone.
    EXPECT_EQ(Fields(kEnemy), kEnemyPageValues);
  }
}

TEST_F(PageImportTest, APageOfAnotherLayoutIsRefused) {
  const std::optional<BrowserLayout> layouts[] = {std::nullopt, BrowserLayout::FireFox,
                                                  BrowserLayout::Safari, BrowserLayout::Opera,
                                                  BrowserLayout::IE};
  const std::pair<const char*, std::optional<BrowserLayout>> pages[] = {
      {"firefox", BrowserLayout::FireFox},
      {"safari", BrowserLayout::Safari},
      {"opera", BrowserLayout::Opera},
      {"ie", BrowserLayout::IE}};
  for (const auto& [file, own] : pages) {
    for (const std::optional<BrowserLayout> layout : layouts) {
      // Leaves out the pairs that do read. Of 4 pages times 5 layouts, 5 pairs are skipped (the
      // FireFox page has two, because no layout counts as FireFox) and 15 must be refused.
      if (layout == own || (!layout && own == BrowserLayout::FireFox)) continue;
      SCOPED_TRACE(std::string(file) + " read as " +
                   std::string(layout ? BrowserLayoutName(*layout) : "none"));
      // Disabled beforehand, so that finding it enabled below is the work of the import, which
      // does this even for a refused page.
      window_.SetEnabled(ControlId::btnSimulate, false);
      Import(Page(std::string("page_") + file + "_enemy.txt"), layout, true);
      EXPECT_EQ(Fields(kEnemy), kNothing);
      EXPECT_TRUE(window_.Enabled(ControlId::btnSimulate));
    }
  }
}

TEST_F(PageImportTest, EnglishLabelsReadAnEnglishPage) {
  ParseOption = {"Strength", "Skill", "Agility", "Constitution", "Charisma", "Armour", "Damage"};
  Import(Page("page_firefox_enemy_english.txt"), BrowserLayout::FireFox);
  EXPECT_EQ(Fields(kEnemy), kEnemyPageValues);
  Import(Page("page_firefox_enemy.txt"), BrowserLayout::FireFox);  // a Russian page
  EXPECT_EQ(Fields(kEnemy), kEnemyPageValues);                     // refused, the fields stay
}

// One value that does not pass keeps all eight fields from being written. The least value is 1,
// but 0 for constitution. A blank before a value makes it read as 0, so " 45" as strength refuses
// the page, while " 61" as constitution is accepted and stored as 0.
TEST_F(PageImportTest, ValuesAreValidatedAsAWhole) {
  struct Case {
    std::string stats;
    std::vector<std::string> expected;  // the enemy fields afterwards
  };
  const std::vector<std::string> good = {"45", "47", "33", "61", "9", "31", "10", "15"};
  std::vector<std::string> constitution0 = good;
  constitution0[3] = "0";
  // Equal to good: reading stops at the blank after "45 ", and the number before it counts.
  std::vector<std::string> trailing = good;
  std::vector<std::string> reversed = good;
  // The damage bounds are stored as they stand on the page; a minimum of 15 above a maximum of 10
  // is accepted.
  reversed[6] = "15";
  reversed[7] = "10";
  // The last case is 2^32 + 45 = 4294967341, which wraps to 45 and so gives the same fields as the
  // first.
  const Case cases[] = {
      {StatLines("45", "61", "31", "10 - 15"), good},
      {StatLines(" 45", "61", "31", "10 - 15"), kNothing},  // a blank before the value
      {StatLines("45", " 61", "31", "10 - 15"), constitution0},
      {StatLines("45 ", "61", "31", "10 - 15"), trailing},
      {StatLines("45", "0", "31", "10 - 15"), constitution0},
      {StatLines("45", "61", "0", "10 - 15"), kNothing},  // armour 0
      {StatLines("45", "61", "31", "10-15"), kNothing},   // damage 10 and 0
      {StatLines("45", "61", "31", "10  - 15"), kNothing},
      {StatLines("45", "61", "31", "15 - 10"), reversed},  // not checked further
      {StatLines("-45", "61", "31", "10 - 15"), kNothing},
      {StatLines("45", "-1", "31", "10 - 15"), kNothing},
      {StatLines("4294967341", "61", "31", "10 - 15"), good},  // digits wrap modulo 2^32
  };
  for (const Case& c : cases) {
    // A refused page leaves the fields as they were, so kNothing can be expected only from cleared
    // ones.
    for (ControlId id : kEnemy) window_.SetText(id, "");
    Import(SmallPage(c.stats));
    EXPECT_EQ(Fields(kEnemy), c.expected) << Cp1251ToUtf8(SmallPage(c.stats));
  }
}

TEST_F(PageImportTest, TheOutcomeSaysWhatWasWritten) {
  const std::string own = Page("page_opera_own.txt");
  const std::string enemy = Page("page_opera_enemy.txt");
  EXPECT_EQ(Import(own, BrowserLayout::Opera), ImportOutcome::OwnPage);
  EXPECT_EQ(Import(enemy, BrowserLayout::Opera), ImportOutcome::EnemyPage);
  for (ControlId id : kEnemy) window_.SetText(id, "");
  for (ControlId id : kOwn) window_.SetText(id, "");
  EXPECT_EQ(Import(enemy, BrowserLayout::Safari), ImportOutcome::Refused);
  EXPECT_EQ(Import(""), ImportOutcome::Refused);
  // The NUL in front cuts the text to nothing, so the page accepted above is now refused. It is
  // built as std::string(1, '\0') because a literal would end at the NUL.
  EXPECT_EQ(Import(std::string(1, '\0') + own, BrowserLayout::Opera), ImportOutcome::Refused);
  EXPECT_EQ(Fields(kEnemy), kNothing);
  EXPECT_EQ(Fields(kOwn), kNothing);

  // ImportPage takes the page text itself, cut as PageText cuts it.
  EXPECT_EQ(PageText(std::string_view()), "");
  // The length 5 is given because a view made from the bare literal would already end after "ab".
  EXPECT_EQ(PageText(std::string_view("ab\0cd", 5)), "ab");
  EXPECT_EQ(PageText(enemy), enemy);
  EXPECT_EQ(ImportPage(window_, enemy, BrowserLayout::Opera, false), ImportOutcome::EnemyPage);
  EXPECT_EQ(Fields(kEnemy), kEnemyPageValues);
}

TEST_F(PageImportTest, TheFirstOccurrenceOfALabelCounts) {
  // A second strength label with 99 follows the complete stats; the search stops at the first, so
  // 45 stays.
  Import(SmallPage(StatLines("45", "61", "31", "10 - 15") + "Сила\n99\n"));
  EXPECT_EQ(window_.Text(ControlId::edEnemyStrength), "45");
}

TEST_F(PageImportTest, AnEmptyDamageLabelMakesTheSuffixTheWholeMarker) {
  // The marker searched for is the label plus a suffix, which is one blank for FireFox. With an
  // empty label the blank alone remains, and in "x 7 - 8" it is found right after the x, ahead of
  // the real damage line.
  ParseOption.damage = "";
  // The first blank of the page now starts the damage text.
  Import(Utf8ToCp1251("x 7 - 8\r\n") + SmallPage(StatLines("45", "61", "31", "10 - 15")));
  EXPECT_EQ(window_.Text(ControlId::edEnemyDamageMin), "7");
  EXPECT_EQ(window_.Text(ControlId::edEnemyDamageMax), "8");
}

TEST_F(PageImportTest, TheOwnPageSentenceDecidesTheSide) {
  const std::string stats = SmallPage(StatLines("45", "61", "31", "10 - 15"));
  const std::string sentence(OwnPageSentence());

  // The sentence may stand anywhere after the first character, here even behind the stats. Instant
  // simulation is asked for as well and does not change what is written.
  Import(stats + sentence + "\r\n", std::nullopt, true);
  EXPECT_EQ(Fields(kOwn),
            (std::vector<std::string>{"45", "47", "33", "61", "9", "31", "10", "15"}));
  EXPECT_EQ(Fields(kEnemy), kNothing);

  // At the very first character the sentence does not make an own page.
  for (ControlId id : kOwn) window_.SetText(id, "");
  Import(sentence + "\r\n" + stats);
  EXPECT_EQ(Fields(kOwn), kNothing);
  EXPECT_EQ(window_.Text(ControlId::edEnemyStrength), "45");
}

TEST_F(PageImportTest, LifePointsAreNeverTouched) {
  // Tried once empty and once with a typed 180, so that both filling and clearing the field would
  // show.
  window_.SetText(ControlId::edEnemyLifePoints, "");
  Import(Page("page_opera_enemy.txt"), BrowserLayout::Opera);
  EXPECT_EQ(window_.Text(ControlId::edEnemyLifePoints), "");
  window_.SetText(ControlId::edEnemyLifePoints, "180");
  Import(Page("page_ie_enemy.txt"), BrowserLayout::IE);
  EXPECT_EQ(window_.Text(ControlId::edEnemyLifePoints), "180");
}

TEST_F(PageImportTest, TheAuthorFlagFollowsEveryReadIn) {
  const std::string author = Page("page_firefox_enemy_author.txt");
  Import(author);
  EXPECT_TRUE(AuthorOpponentFlag);
  EXPECT_EQ(Fields(kEnemy), kEnemyPageValues);

  Import(Page("page_firefox_enemy.txt"));  // another enemy: cleared by the new page
  EXPECT_FALSE(AuthorOpponentFlag);

  // The flag is set from the text even when the layout finds no values, so it does not depend on
  // the outcome.
  Import(author, BrowserLayout::Safari);  // refused, but the flag is set all the same
  EXPECT_TRUE(AuthorOpponentFlag);
  Import(Page("page_firefox_own.txt"));  // an accepted own page clears it
  EXPECT_FALSE(AuthorOpponentFlag);

  const std::string sentence(OwnPageSentence());
  // The "x" moves the sentence off the first character, where it would not count. The page carries
  // the enemy numbers, which therefore end up in the own fields.
  Import("x" + sentence + author);  // an own page that names the author
  EXPECT_FALSE(AuthorOpponentFlag);
  EXPECT_EQ(Fields(kOwn), kEnemyPageValues);

  // The name counts between the two markers and in its exact spelling. Here it stands after the
  // end marker, begins with a capital, or lacks a complete start marker; the empty text is the
  // fourth case.
  const std::string elsewhere = Utf8ToCp1251("Статистика Уровень tallowmere");
  const std::string capitals = Utf8ToCp1251("Статистика Tallowmere Уровень");
  const std::string noStart = Utf8ToCp1251("Статистик tallowmere Уровень");
  for (const std::string& text : {elsewhere, capitals, noStart, std::string()}) {
    // Set to true before each import, so that false afterwards proves it was cleared, by an empty
    // text too.
    AuthorOpponentFlag = true;
    window_.SetEnabled(ControlId::btnSimulate, false);
    Import(text);
    EXPECT_FALSE(AuthorOpponentFlag) << Cp1251ToUtf8(text);
    EXPECT_TRUE(window_.Enabled(ControlId::btnSimulate));
  }
}

TEST_F(PageImportTest, InstantSimulateStartsABatchAfterAnEnemyPageOnly) {
  // The import does not write the enemy life points, so the test supplies them for the batch.
  window_.SetText(ControlId::edSimulationCount, "20");
  window_.SetText(ControlId::edEnemyLifePoints, "200");
  Import(Page("page_opera_own.txt"), BrowserLayout::Opera, true);
  // Waiting before an expected empty field matters: a batch still running would otherwise go
  // unseen.
  WaitForSimulation();
  EXPECT_EQ(window_.Text(ControlId::edWinChance), "");  // no batch after an own page

  Import(Page("page_opera_enemy.txt"), BrowserLayout::Opera, false);
  WaitForSimulation();
  EXPECT_EQ(window_.Text(ControlId::edWinChance), "");

  Import(Page("page_opera_enemy.txt"), BrowserLayout::Opera, true);
  WaitForSimulation();
  EXPECT_NE(window_.Text(ControlId::edWinChance), "");
}

TEST_F(PageImportTest, TheTextEndsAtItsFirstNulByte) {
  const std::string page = Page("page_firefox_enemy.txt");
  // The whole page follows the NUL, yet nothing is read, because the first 40 bytes hold no
  // complete stats.
  Import(page.substr(0, 40) + std::string(1, '\0') + page);
  EXPECT_EQ(Fields(kEnemy), kNothing);
  Import(page + std::string(3, '\0') + "junk");
  EXPECT_EQ(Fields(kEnemy), kEnemyPageValues);
}

TEST_F(PageImportTest, HugeAndStrangeClipboardsChangeNothing) {
  // The fixed seed gives the same noise in every run.
  std::mt19937 random(11);
  std::string noise(50u << 20, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  std::string labels;  // labels again and again, no value ever complete
  // Each strength label is followed by the armour label and each armour label by the next strength
  // label, so no number ever follows one. The text grows to at least 10 MiB.
  while (labels.size() < (10u << 20))
    labels += ParseOption.strength + "\r" + ParseOption.armour + " ";
  const std::string texts[] = {
      noise,
      std::string(10u << 20, '\0'),
      std::string(50u << 20, '7'),  // one endless line
      labels,
      Utf8ToCp1251("Статистика") + std::string(10u << 20, 't'),
  };
  for (const std::string& text : texts) {
    Import(text, BrowserLayout::IE, true);
    EXPECT_EQ(Fields(kEnemy), kNothing);
    EXPECT_EQ(Fields(kOwn), kNothing);
  }
}

}  // namespace
}  // namespace arbalon
