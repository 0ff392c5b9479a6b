/*
 * Runs the language loading functions against a temporary folder and a headless window, then
 * compares what they leave behind. A test typically writes a small .lng file, loads it by name
 * through the Lang folder or by explicit path, and reads back the control texts. A load also fills
 * globals such as ParseOption, AnalysisText, OpponentText, HintTexts and WindowText, which outlive
 * a test, so they are put back to their defaults by the fixture or by hand. The tests of the
 * shipped files read them from ARBALON_LANG_SOURCE and need no fixture.
 */
#include "config/language.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "config/ini.h"
#include "config/paths.h"
#include "engine/codepage.h"
#include "program/headless_window.h"
#include "temp_folder.h"
#include "utf16.h"

namespace arbalon {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// The 32 controls that a load retitles, with their English fallback texts.
const std::map<ControlId, std::string>& Fallbacks() {
  // Serves both as the table of expected texts and as the list of controls to loop over. Some
  // fallbacks differ from the shipped English texts, such as "ReadIn" here against "Read in" in
  // English.lng, so a test can tell a fallback from a text that was loaded.
  static const std::map<ControlId, std::string> texts = {
      {ControlId::lblOurStrength, "Strength"},
      {ControlId::lblOurSkill, "Skill"},
      {ControlId::lblOurAgility, "Agility"},
      {ControlId::lblOurConstitution, "Constitution"},
      {ControlId::lblOurCharisma, "Charisma"},
      {ControlId::lblOurArmour, "Armour"},
      {ControlId::lblOurDamage, "Damage"},
      {ControlId::lblEnemyStrength, "Strength"},
      {ControlId::lblEnemySkill, "Skill"},
      {ControlId::lblEnemyAgility, "Agility"},
      {ControlId::lblEnemyConstitution, "Constitution"},
      {ControlId::lblEnemyCharisma, "Charisma"},
      {ControlId::lblEnemyArmour, "Armour"},
      {ControlId::lblEnemyDamage, "Damage"},
      {ControlId::lblEnemyLifePoints, "Life points"},
      {ControlId::gbOur, "OurStat"},
      {ControlId::gbEnemy, "EnemyStat"},
      {ControlId::gbResults, "Results"},
      {ControlId::lblSrDemage, "SrDemage"},
      {ControlId::lblMaxDemage, "MaxDemage"},
      {ControlId::lblMinDemage, "MinDemage"},
      {ControlId::lblAbsorb, "Absorb"},
      {ControlId::lblChance, "Chance"},
      {ControlId::lblCalculated, "Calculated"},
      {ControlId::lblSimulationCount, "Simulation count"},
      {ControlId::lblNewVersion, "New versions here"},
      {ControlId::gbWinChance, "Result"},
      {ControlId::btnClear, "Clear"},
      {ControlId::btnRead, "ReadIn"},
      {ControlId::btnSimulate, "Simulate"},
      {ControlId::btnHelp, "Help"},
      {ControlId::btnOptions, "Options"},
  };
  return texts;
}

// Gives the seven labels by position, in the order of the struct's members. Whatever follows them,
// such as ownPage, keeps its default, which is also what a load leaves when the file has no key
// for it.
TParseOption EnglishLabels() {
  return {"Strength", "Skill", "Agility", "Constitution", "Charisma", "Armour", "Damage"};
}

// GoogleTest builds a new fixture object for each test, so folder and window start fresh. The
// globals do not, which is why they are set before and after each test.
class LanguageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test writes files below an
    // empty path.
    ASSERT_FALSE(folder_.path().empty());
    // No program file is created at this path. Only its folder matters, because the language
    // folder is looked for beside the executable.
    SetExecutablePathForTesting(folder_ / "arbalon");
    CurrentLanguageFile = "English.lng";
    ParseOption = {};
  }
  void TearDown() override {
    // Lets go of this test's folder so that a later test does not look for language files in it.
    SetExecutablePathForTesting({});
    CurrentLanguageFile = "English.lng";
    ParseOption = {};
  }

  // Creates the folder beside the pretended executable and returns its path as a string, to which
  // the tests append "/name". A test that does not call it runs without any language folder.
  std::string MakeLangFolder(const std::string& name = "Lang") {
    fs::create_directory(folder_.path() / name);
    return folder_ / name;
  }

  // States the result of loading a file that is missing or sets nothing: both the window and the
  // labels in ParseOption are at their English defaults. A test should load something else first,
  // or this could pass without any load.
  void ExpectFallbacksEverywhere() {
    for (const auto& [id, text] : Fallbacks()) EXPECT_EQ(window_.Text(id), text) << NameOf(id);
    EXPECT_TRUE(ParseOption == EnglishLabels());
  }

  // Copies the entries in the order the box shows them, so comparing the result checks the sorting
  // as well as the names. The texts are as the box holds them, in code page 1251 where the name
  // has such a spelling.
  std::vector<std::string> Entries() {
    std::vector<std::string> names;
    for (int i = 0; i < window_.ItemCount(ControlId::cbLanguage); ++i) {
      names.push_back(window_.ItemText(ControlId::cbLanguage, i));
    }
    return names;
  }

  TempFolder folder_;
  HeadlessWindow window_;
};

TEST_F(LanguageTest, ListsTheLngEntriesOfTheLanguageFolder) {
  const std::string lang = MakeLangFolder();
  // The extension counts in either letter case, so "Upper.LNG" is listed. "notes.txt" and
  // "x.lng.bak" end in something else, and "lng" has no dot before it. The files are empty, since
  // listing goes by name alone.
  for (const char* name :
       {"Russian.lng", "English.lng", "Upper.LNG", "apple.lng", "notes.txt", "lng", "x.lng.bak"}) {
    WriteBytes(lang + "/" + name, "");
  }
  // A folder with a fitting name is listed like a file. Loading it is another matter:
  // IsLoadableLanguageFile refuses it, and its name then reads as a missing file.
  fs::create_directory(lang + "/Folder.lng");
  ListLanguageFiles(window_);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"apple.lng", "English.lng", "Folder.lng",
                                                 "Russian.lng", "Upper.LNG"}));
  // Listing selects nothing. The selection comes with a later load, which looks for the loaded
  // name among the entries.
  EXPECT_EQ(window_.CurrentIndex(ControlId::cbLanguage), -1);
}

// The language box shows code page 1251 texts; the file system names files in
// UTF-8 (on Windows in UTF-16, which the program reads as UTF-8).
TEST_F(LanguageTest, ListsAndLoadsFilesWhoseNamesAreNotPlainAscii) {
  struct File {
    std::string name;   // UTF-8, or bytes
    std::string entry;  // as listed
    std::string btnRead;
  };
  // In the order NTFS lists them: by their UTF-16 units.
  std::vector<File> files = {
      {"Українська.lng", Utf8ToCp1251("Українська.lng"), "Uk"},
      {"日本語.lng", "日本語.lng", "Ja"},  // no code page 1251 spelling: kept as is
  };
#ifndef _WIN32
  // A name that is no UTF-8, which only a POSIX file system holds: kept as
  // is, and ordered as the code page 1251 text the box shows ("Р" before "У").
  const std::string cp1251Bytes = Utf8ToCp1251("Русский.lng");
  files.insert(files.begin(), {cp1251Bytes, cp1251Bytes, "Ru"});
#endif
  const std::string lang = MakeLangFolder();
  std::vector<std::string> expected;
  for (const File& f : files) {
    WriteBytes(lang + "/" + f.name, "[Interface]\r\nbtnRead=" + f.btnRead + "\r\n");
    expected.push_back(f.entry);
  }
  ListLanguageFiles(window_);
  EXPECT_EQ(Entries(), expected);
  // Each entry has to lead back to its file although the box may show a different spelling from
  // the one on disk. The index serves both lists, so this relies on the box having the order of
  // files, which was checked just above.
  for (int i = 0; i < static_cast<int>(files.size()); ++i) {
    window_.SetCurrentIndex(ControlId::cbLanguage, i);
    ChangeLanguage(window_);
    EXPECT_EQ(window_.Text(ControlId::btnRead), files[i].btnRead) << i;
    // The load after the choice looks for the same entry again and must land on it, not on another
    // entry or on none.
    EXPECT_EQ(window_.CurrentIndex(ControlId::cbLanguage), i);
  }
}

// NTFS orders names by their upper-cased UTF-16 units: "_" (0x5F) comes
// after the capitals (0x41-0x5A) though before the small letters, and the
// Ukrainian and Belarusian capitals (U+0400-U+040F) before "А".
TEST(NtfsNameOrder, ComparesUpperCasedUtf16Units) {
  const struct {
    const char* before;
    const char* after;
  } cases[] = {
      {"Abc.lng", "Ab_c.lng"},  // "C" 0x43 before "_" 0x5F
      {"abc.lng", "AB_C.lng"},  // whatever the letter case
      {"Ab.lng", "Ab_.lng"},    // "." 0x2E before "_"
      {"a.lng", "B.lng"},       // letter case folded
      {"Z.lng", "_.lng"},       // "Z" 0x5A
      {"ab.lng", "abc.lng"},    // a prefix first
      {"zz.lng", "Éa.lng"},     // É U+00C9 after the ASCII letters
      {"éa.lng", "Éb.lng"},     // é is É
      {"ёж.lng", "Ясно.lng"},   // Ё U+0401 before Я U+042F; ё U+0451 is after я
      {"і.lng", "Ї.lng"},       // І U+0406, Ї U+0407
      {"ї.lng", "а.lng"},       // Ї before А U+0410; ї U+0457 is after а
      {"ґ.lng", "Ґа.lng"},      // ґ is Ґ U+0490
      {"Яя.lng", "日本.lng"},   // U+042F before U+65E5
      {"😀.lng", "Ａ.lng"},      // UTF-16: the surrogate U+D83D before U+FF21
      {"B.lng", "b.lng"},       // the same name to NTFS: by the units
  };
  // Each pair is compared both ways, because sorting needs a strict order: if one name is less,
  // the other must not be. That includes "B.lng" and "b.lng", which are equal once upper-cased and
  // are then decided by their own units, 0x42 before 0x62.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " < " + c.after);
    EXPECT_TRUE(NtfsNameLess(c.before, c.after));
    EXPECT_FALSE(NtfsNameLess(c.after, c.before));
  }
  // A name is not less than itself, the other condition for a strict order.
  EXPECT_FALSE(NtfsNameLess("Abc.lng", "Abc.lng"));
}

TEST_F(LanguageTest, TheBoxListsTheFilesInTheOrderOfNtfs) {
  const std::string lang = MakeLangFolder();
  // "Abc" and "Ab_c" part at the third unit, 0x43 against 0x5F. The others follow by their
  // upper-cased first letter: U+0406, U+0407, U+0420, U+042F. Without upper-casing, "ї" (U+0457)
  // would come after "Русский".
  const std::vector<std::string> ntfsOrder = {"Abc.lng", "Ab_c.lng",    "Іспанська.lng",
                                              "ї.lng",   "Русский.lng", "я.lng"};
  // The files are created in reverse, so a list that merely followed the order of creation would
  // not pass.
  for (auto it = ntfsOrder.rbegin(); it != ntfsOrder.rend(); ++it) WriteBytes(lang + "/" + *it, "");
  ListLanguageFiles(window_);
  std::vector<std::string> expected;
  for (const std::string& name : ntfsOrder) expected.push_back(Utf8ToCp1251(name));
  EXPECT_EQ(Entries(), expected);
}

TEST_F(LanguageTest, NoFolderLeavesTheListEmpty) {
  ListLanguageFiles(window_);  // the creation entry "English" goes too
  EXPECT_TRUE(Entries().empty());
}

TEST_F(LanguageTest, FindsTheFolderWhateverItsLetterCase) {
  // Other tests name the folder "Lang". Where the file system tells letter case apart, listing and
  // loading must each still find this one.
  const std::string lang = MakeLangFolder("lang");
  WriteBytes(lang + "/Mine.lng", "[Interface]\r\nbtnRead=Grab\r\n");
  ListLanguageFiles(window_);
  EXPECT_EQ(Entries(), std::vector<std::string>{"Mine.lng"});
  LoadLanguageFile(window_, "Mine.lng");
  EXPECT_EQ(window_.Text(ControlId::btnRead), "Grab");
}

TEST_F(LanguageTest, AFileThatOnlySetsStrengthGivesEveryOtherControlItsFallback) {
  // One key of [Interface] titles two controls, the label of our side and that of the enemy.
  WriteBytes(MakeLangFolder() + "/Strong.lng", "[Interface]\r\nStrength=Might\r\n");
  LoadLanguageFile(window_, "Strong.lng");
  for (const auto& [id, text] : Fallbacks()) {
    const bool strength = id == ControlId::lblOurStrength || id == ControlId::lblEnemyStrength;
    EXPECT_EQ(window_.Text(id), strength ? "Might" : text) << NameOf(id);
  }
  // The labels for reading pages come from [ParseOption] alone, so "Might" in [Interface] does not
  // reach them even though the key has the same name.
  EXPECT_TRUE(ParseOption == EnglishLabels());
}

TEST_F(LanguageTest, AnEmptyValueGivesAnEmptyTextNotTheFallback) {
  // Damage stands in both sections because the window and ParseOption are filled separately. In
  // each, a default steps in only when the key is absent; a key with nothing after "=" counts as
  // present.
  WriteBytes(MakeLangFolder() + "/Blank.lng",
             "[Interface]\r\nDamage=\r\n[ParseOption]\r\nDamage=\r\n");
  LoadLanguageFile(window_, "Blank.lng");
  EXPECT_EQ(window_.Text(ControlId::lblOurDamage), "");
  EXPECT_EQ(window_.Text(ControlId::lblEnemyDamage), "");
  EXPECT_EQ(ParseOption.damage, "");
  EXPECT_EQ(ParseOption.armour, "Armour");
}

TEST_F(LanguageTest, ASecondLoadLeavesNothingOfTheFirst) {
  const std::string lang = MakeLangFolder();
  fs::copy_file(fs::path(ARBALON_LANG_SOURCE) / "Russian.lng", lang + "/Russian.lng");
  WriteBytes(lang + "/Other.lng", "[ParseOption]\r\nSkill=Finesse\r\n");
  LoadLanguageFile(window_, "Russian.lng");
  // Makes sure the first load took effect. Otherwise the fallbacks found after the second load
  // would prove nothing.
  EXPECT_EQ(window_.Text(ControlId::gbOur), Utf8ToCp1251("Мои характеристики"));
  LoadLanguageFile(window_, "Other.lng");
  for (const auto& [id, text] : Fallbacks()) EXPECT_EQ(window_.Text(id), text) << NameOf(id);
  TParseOption expected = EnglishLabels();
  expected.skill = "Finesse";
  EXPECT_TRUE(ParseOption == expected);
}

TEST_F(LanguageTest, PreselectsTheLastEntryEqualToTheCurrentFileExactly) {
  struct Case {
    std::vector<std::string> entries;
    int before, after;
  };
  // Each row holds the entries, the selection before and the selection after. In the third,
  // "English.lng" stands at 0 and 2 and the selection moves from 1 to 2, as the last match wins.
  // Without an exact match it stays where it was, and an empty box stays at -1.
  const Case cases[] = {
      {{"Russian.lng", "English.lng"}, 0, 1},
      {{"english.lng", "Russian.lng"}, 1, 1},  // other letter case: selection unchanged
      {{"English.lng", "Russian.lng", "English.lng"}, 1, 2},
      {{}, -1, -1},
  };
  for (const Case& c : cases) {
    window_.ClearItems(ControlId::cbLanguage);
    for (const std::string& e : c.entries) window_.AddItem(ControlId::cbLanguage, e);
    window_.SetCurrentIndex(ControlId::cbLanguage, c.before);
    // This test makes no language folder, so the file reads as missing. The selection is updated
    // all the same, since it depends only on the name and the entries.
    LoadLanguageFile(window_, "English.lng");
    EXPECT_EQ(window_.CurrentIndex(ControlId::cbLanguage), c.after);
  }
}

TEST_F(LanguageTest, ChangeLanguageLoadsTheCurrentEntryAtOnce) {
  const std::string lang = MakeLangFolder();
  fs::copy_file(fs::path(ARBALON_LANG_SOURCE) / "English.lng", lang + "/English.lng");
  fs::copy_file(fs::path(ARBALON_LANG_SOURCE) / "Russian.lng", lang + "/Russian.lng");
  ListLanguageFiles(window_);
  LoadLanguageFile(window_, CurrentLanguageFile);
  // "English.lng" sorts before "Russian.lng", so index 0 is English and index 1, chosen below, is
  // Russian. The rest of the test rests on this.
  ASSERT_EQ(window_.CurrentIndex(ControlId::cbLanguage), 0);
  EXPECT_EQ(ParseOption.strength, "Strength");

  window_.SetCurrentIndex(ControlId::cbLanguage, 1);
  ChangeLanguage(window_);
  EXPECT_EQ(CurrentLanguageFile, "Russian.lng");
  EXPECT_EQ(window_.Text(ControlId::btnRead), Utf8ToCp1251("Вчитать"));
  EXPECT_EQ(ParseOption.strength, Utf8ToCp1251("Сила"));
  // Changing the language must neither add entries nor list the folder twice.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"English.lng", "Russian.lng"}));
}

TEST_F(LanguageTest, TypingIntoTheComboBoxLoadsTheEmptyName) {
  const std::string lang = MakeLangFolder();
  fs::copy_file(fs::path(ARBALON_LANG_SOURCE) / "Russian.lng", lang + "/Russian.lng");
  LoadLanguageFile(window_, "Russian.lng");
  // With no current entry ChangeLanguage takes the empty name, which no file can have, and so
  // everything falls back. Russian was loaded before, so the fallbacks checked below cannot be
  // left from the start.
  window_.SetCurrentIndex(ControlId::cbLanguage, -1);  // text typed into the edit field
  ChangeLanguage(window_);
  EXPECT_EQ(CurrentLanguageFile, "");
  ExpectFallbacksEverywhere();
}

TEST_F(LanguageTest, NamesOutsideThePlainFilesOfTheFolderReadAsMissing) {
  const std::string lang = MakeLangFolder();
  // All the files share this content, so a name that wrongly reached one of them would show
  // "Leaked" on the button.
  const std::string inside = "[Interface]\r\nbtnRead=Leaked\r\n";
  WriteBytes(folder_ / "Outside.lng", inside);
  fs::create_directory(lang + "/sub");
  WriteBytes(lang + "/sub/Deep.lng", inside);
  fs::create_directory(lang + "/Folder.lng");
  std::error_code noLinks;  // Windows lets few users make links
  // With an error code the call does not throw when links are not permitted. "Link.lng" is then
  // simply missing, and the expectations below hold either way.
  fs::create_symlink(folder_.path() / "Outside.lng", testing::Native(lang + "/Link.lng"), noLinks);
  WriteBytes(lang + "/Good.lng", inside);
  // The length 10 keeps the NUL and the "x" after the eight characters of "Good.lng". Code that
  // treated the name as a C string would stop at the NUL and open the real file. The last name is
  // an absolute path to a file that exists.
  const std::string names[] = {"../Outside.lng",
                               "sub/Deep.lng",
                               "sub\\Deep.lng",
                               "..",
                               "",
                               "Folder.lng",
                               "Link.lng",
                               "Missing.lng",
                               std::string("Good.lng\0x", 10),
                               folder_ / "Outside.lng"};
  for (const std::string& name : names) {
    EXPECT_FALSE(IsLoadableLanguageFile(name)) << name;
    // Three outcomes can be told apart: "before" if the load did nothing, "Leaked" if it read the
    // file, and "ReadIn" if it treated the name as missing, which is what is wanted.
    window_.SetText(ControlId::btnRead, "before");
    LoadLanguageFile(window_, name);
    EXPECT_EQ(window_.Text(ControlId::btnRead), "ReadIn") << name;
  }
  // The counterpart: the same content under a plain name does load, so the refusals above were due
  // to the names.
  EXPECT_TRUE(IsLoadableLanguageFile("Good.lng"));
  LoadLanguageFile(window_, "Good.lng");
  EXPECT_EQ(window_.Text(ControlId::btnRead), "Leaked");
}

TEST_F(LanguageTest, ExplicitPathLoadsOrReportsTheFile) {
  window_.SetText(ControlId::btnRead, "before");
  std::string error;
  // An explicit path that cannot be read is reported, with the path in the message, and changes
  // neither window nor labels. LoadLanguageFile differs here: for a missing file it sets the
  // fallbacks.
  EXPECT_FALSE(LoadLanguageFileFromPath(window_, folder_ / "none.lng", &error));
  EXPECT_NE(error.find(folder_ / "none.lng"), std::string::npos);
  EXPECT_EQ(window_.Text(ControlId::btnRead), "before");
  EXPECT_TRUE(ParseOption == TParseOption{});

  EXPECT_TRUE(LoadLanguageFileFromPath(window_, std::string(ARBALON_LANG_SOURCE) + "/Russian.lng"));
  EXPECT_EQ(window_.Text(ControlId::btnRead), Utf8ToCp1251("Вчитать"));
}

// As an editor may save the file: UTF-16, and UTF-8 after its mark, read in
// code page 1251. After the UTF-8 mark a value that is no UTF-8 is code page
// 1251 already (as earlier builds wrote values into such files).
TEST_F(LanguageTest, AFileSavedWithAByteOrderMarkLoads) {
  const std::string text = "[Interface]\r\nbtnRead=Вчитать\r\n[ParseOption]\r\nStrength=Сила\r\n";
  const std::string button = Utf8ToCp1251("Вчитать");
  const std::string strength = Utf8ToCp1251("Сила");
  struct File {
    std::string_view name;
    std::string bytes;
    std::string button;
    std::string strength;
  };
  // In the fourth row the button is in code page 1251 and Strength in UTF-8, within one file, and
  // both must come out right. The last row has no [ParseOption], so Strength is the default, and
  // its "☺" turns into "?".
  const File files[] = {
      {"UTF-16 LE", "\xFF\xFE" + testing::Utf16(text), button, strength},
      {"UTF-16 BE", "\xFE\xFF" + testing::Utf16(text, true), button, strength},
      {"UTF-8", "\xEF\xBB\xBF" + text, button, strength},
      {"UTF-8 and code page 1251",
       "\xEF\xBB\xBF[Interface]\r\nbtnRead=" + button + "\r\n[ParseOption]\r\nStrength=Сила\r\n",
       button, strength},
      {"UTF-8 outside the code page", "\xEF\xBB\xBF[Interface]\r\nbtnRead=Ничего ☺\r\n",
       Utf8ToCp1251("Ничего ?"), "Strength"},
  };
  const std::string path = MakeLangFolder() + "/Edited.lng";
  for (const File& file : files) {
    SCOPED_TRACE(file.name);
    WriteBytes(path, file.bytes);
    LoadLanguageFile(window_, "Edited.lng");
    EXPECT_EQ(window_.Text(ControlId::btnRead), file.button);
    EXPECT_EQ(ParseOption.strength, file.strength);
    // Clears what the load by name left, so that the load by path has to produce the same texts
    // itself.
    window_.SetText(ControlId::btnRead, "before");
    ParseOption = {};
    EXPECT_TRUE(LoadLanguageFileFromPath(window_, path));
    EXPECT_EQ(window_.Text(ControlId::btnRead), file.button);
    EXPECT_EQ(ParseOption.strength, file.strength);
    // This third way in reads the labels by file name without a window and returns an optional.
    // The value_or avoids reading an empty one if the file is not found.
    EXPECT_EQ(ReadParseOptionOf("Edited.lng").value_or(TParseOption{}).strength, file.strength);
  }
}

TEST_F(LanguageTest, AFileOfAHundredThousandSectionsLoads) {
  std::string big;
  for (int i = 0; i < 100000; ++i) big += "[Section" + std::to_string(i) + "]\r\nKey=value\r\n";
  // The section wanted comes last, so all the others have to be read before it is found.
  big += "[ParseOption]\r\nStrength=Found\r\n";
  WriteBytes(MakeLangFolder() + "/Big.lng", big);
  LoadLanguageFile(window_, "Big.lng");
  EXPECT_EQ(ParseOption.strength, "Found");
  EXPECT_EQ(window_.Text(ControlId::btnRead), "ReadIn");
}

TEST_F(LanguageTest, TheAnalysisSectionIsOptionalAndEachMissingKeyKeepsItsDefault) {
  const AnalysisTexts defaults;
  AnalysisTexts one;
  one.caption = "Mine";
  one.loss = "";
  struct Case {
    const char* file;  // nullptr: no such file
    // A reference, so the texts it names must outlive the cases. Both are locals declared before
    // them.
    const AnalysisTexts& expected;
  };
  const Case cases[] = {
      {"[Interface]\r\nStrength=Might\r\n", defaults},
      {"[Analysis]\r\nCaption=Mine\r\nLoss=\r\nUnknown=x\r\n", one},
      {"[Analysis]\r\n", defaults},
      {nullptr, defaults},
  };
  const std::string lang = MakeLangFolder();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file ? c.file : "missing");
    // Marks the global before each load. Every case has to replace this text, also the one whose
    // file is missing.
    AnalysisText.caption = "left over";
    // Removing a file that is not there is no error, so the first round passes here too. In the
    // last round this leaves no file to load.
    fs::remove(lang + "/Test.lng");
    if (c.file) WriteBytes(lang + "/Test.lng", c.file);
    LoadLanguageFile(window_, "Test.lng");
    EXPECT_TRUE(AnalysisText == c.expected);
    // Repeats two members of the comparison above because a failure here prints both texts, while
    // EXPECT_TRUE can only say that the structs differ.
    EXPECT_EQ(AnalysisText.caption, c.expected.caption);
    EXPECT_EQ(AnalysisText.loss, c.expected.loss);
  }
  // TearDown does not reset AnalysisText, so the test does.
  AnalysisText = {};
}

TEST_F(LanguageTest, TheOptionsAndHelpTextsAreNoneWithoutTheirKeys) {
  const std::string lang = MakeLangFolder();
  // "line3" shows that the letter case of a key does not matter. "Line12" is one past the last
  // help line and must be ignored.
  WriteBytes(lang + "/Test.lng",
             "[Options]\r\nCancel=Abort\r\nIE=\r\n[Help]\r\nline3=  x  \r\nLine12=y\r\n"
             "[Interface]\r\nTranslateNotice=Write %1\r\n");
  LoadLanguageFile(window_, "Test.lng");
  WindowTexts expected;
  // Returns a reference into the array indexed by control, so an expected text can be assigned
  // through it. Controls not assigned stay without a value, which stands for a missing key.
  auto at = [&](ControlId id) -> std::optional<std::string>& {
    return expected.controls[static_cast<std::size_t>(id)];
  };
  at(ControlId::btnOptionsCancel) = "Abort";
  at(ControlId::rbIE) = "";  // present and empty: an empty text
  at(ControlId::lblTranslateNotice) = "Write %1";
  // Keys count from 1 and the array from 0, so "line3" fills index 2. The blanks around the value
  // are dropped.
  expected.helpLines[2] = "x";
  EXPECT_TRUE(WindowText == expected);
  EXPECT_NE(window_.Text(ControlId::btnOptionsCancel), "Abort")
      << "the program puts them into the windows, not the load";

  LoadLanguageFile(window_, "Missing.lng");
  EXPECT_TRUE(WindowText == WindowTexts{}) << "nothing of the file before";
  EXPECT_EQ(HelpLineKey(0), "Line1");
  EXPECT_EQ(HelpLineKey(kHelpTextLines - 1), "Line11");
}

// The shipped files: code page 1251, CR LF, every key present.
TEST(ShippedLanguageFiles, SetEveryTextAndLabel) {
  // A selection of the controls. For the others the loop below checks only that they were set and
  // are not empty.
  const std::map<ControlId, std::string> russian = {
      {ControlId::lblOurStrength, "Сила"},
      {ControlId::lblEnemyConstitution, "Выносливость"},
      {ControlId::lblEnemyLifePoints, "ХП"},
      {ControlId::gbOur, "Мои характеристики"},
      {ControlId::gbEnemy, "Враг"},
      {ControlId::gbResults, "Результаты"},
      {ControlId::lblSrDemage, "Ср. Урон"},
      {ControlId::lblMaxDemage, "Max Урон"},
      {ControlId::lblMinDemage, "Min Урон"},
      {ControlId::lblAbsorb, "Поглощение"},
      {ControlId::lblChance, "Шанс на удар"},
      {ControlId::lblCalculated, "Расчётный"},
      {ControlId::lblSimulationCount, "Количество симуляций"},
      {ControlId::lblNewVersion, "Новые версии тут"},
      {ControlId::gbWinChance, "Вероятность победы"},
      {ControlId::btnClear, "Очистить"},
      {ControlId::btnRead, "Вчитать"},
      {ControlId::btnSimulate, "Симулировать"},
      {ControlId::btnHelp, "Помощь"},
      {ControlId::btnOptions, "Настройки"},
  };
  for (const char* name : {"English.lng", "Russian.lng"}) {
    const std::string path = std::string(ARBALON_LANG_SOURCE) + "/" + name;
    const std::string bytes = ReadBytes(path);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] == '\n') {
        ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << name << " at " << i;
      }
    }
    HeadlessWindow window;
    // "unset" is a text no load gives, so a control still showing it afterwards was not written at
    // all.
    for (const auto& [id, text] : Fallbacks()) window.SetText(id, "unset");
    ASSERT_TRUE(LoadLanguageFileFromPath(window, path));
    for (const auto& [id, text] : Fallbacks()) {
      EXPECT_NE(window.Text(id), "unset") << name << " " << NameOf(id);
      EXPECT_FALSE(window.Text(id).empty()) << name << " " << NameOf(id);
    }
    if (std::string_view(name) == "Russian.lng") {
      for (const auto& [id, text] : russian) EXPECT_EQ(window.Text(id), Utf8ToCp1251(text));
      const TParseOption labels{Utf8ToCp1251("Сила"),     Utf8ToCp1251("Умение"),
                                Utf8ToCp1251("Ловкость"), Utf8ToCp1251("Выносливость"),
                                Utf8ToCp1251("Харизма"),  Utf8ToCp1251("Доспехи"),
                                Utf8ToCp1251("Урон")};
      EXPECT_TRUE(ParseOption == labels);
    } else {
      // The fallback is "ReadIn" without a blank, so this text can only have come from the file.
      EXPECT_EQ(window.Text(ControlId::btnRead), "Read in");
      TParseOption labels = EnglishLabels();
      // English.lng has its own sentence here. The default of ownPage is the Russian one, so
      // leaving this line out would compare with the wrong text.
      labels.ownPage = "on your own page, in forum signatures";
      EXPECT_TRUE(ParseOption == labels);
    }
  }
  // There is no fixture here to clean up, and other tests expect ParseOption at its defaults.
  ParseOption = {};
}

// The notes of a read-in that needed more than the chosen layout and labels:
// English.lng says what the built-in texts say, Russian.lng has its own.
TEST(ShippedLanguageFiles, HoldTheReadInNotes) {
  const ReadInHintTexts english;
  // Pointers to members let one list pick the same note from the loaded texts and from the
  // built-in ones. The index printed on failure is the position in this list.
  const std::vector<std::string ReadInHintTexts::*> notes = {
      &ReadInHintTexts::readWithLayout,
      &ReadInHintTexts::readWithLanguage,
      &ReadInHintTexts::readWithBoth,
      &ReadInHintTexts::readLeniently,
      &ReadInHintTexts::readLenientlyWithLanguage,
      &ReadInHintTexts::readAsUtf8,
      &ReadInHintTexts::cutAtNul,
      &ReadInHintTexts::valueAfterBlanks,
      &ReadInHintTexts::blanksRule,
      &ReadInHintTexts::readInTip};
  for (const char* name : {"English.lng", "Russian.lng"}) {
    HeadlessWindow window;
    ASSERT_TRUE(LoadLanguageFileFromPath(window, std::string(ARBALON_LANG_SOURCE) + "/" + name));
    for (std::size_t i = 0; i < notes.size(); ++i) {
      if (std::string_view(name) == "English.lng") {
        EXPECT_EQ(HintTexts.*notes[i], english.*notes[i]) << name << " " << i;
      } else {
        EXPECT_NE(HintTexts.*notes[i], english.*notes[i]) << name << " " << i;
        EXPECT_FALSE((HintTexts.*notes[i]).empty()) << name << " " << i;
      }
    }
  }
  HintTexts = {};
  ParseOption = {};
}

// The sentence of the own page: the Russian one without the key, none with
// an empty value.
TEST(ParseOptionOwnPage, ComesFromTheKeyOrIsTheRussianSentence) {
  const struct {
    const char* file;
    std::string ownPage;
  } cases[] = {
      {"[ParseOption]\r\nStrength=Strength\r\n",
       Utf8ToCp1251("использовать на своей странице, в подписи на форумах и т.д. Вы")},
      {"[ParseOption]\r\nOwnPage=\r\n", ""},
      {"[ParseOption]\r\nOwnPage= in forum signatures \r\n", "in forum signatures"},
      {"[Interface]\r\nOwnPage=elsewhere\r\n", std::string(kDefaultOwnPageSentence)},
  };
  const TempFolder folder;
  for (const auto& c : cases) {
    // Each round overwrites the same file. Loading by path needs no language folder and no
    // executable path.
    WriteBytes(folder / "x.lng", c.file);
    HeadlessWindow window;
    ASSERT_TRUE(LoadLanguageFileFromPath(window, folder / "x.lng"));
    EXPECT_EQ(ParseOption.ownPage, c.ownPage) << c.file;
  }
  ParseOption = {};
}

// The English file says what the built-in defaults say; the Russian one has
// every text of its own but the two column headings of numbers.
TEST(ShippedLanguageFiles, HoldEveryAnalysisText) {
  const AnalysisTexts english;
  for (const char* name : {"English.lng", "Russian.lng"}) {
    SCOPED_TRACE(name);
    const std::string path = std::string(ARBALON_LANG_SOURCE) + "/" + name;
    // Reads the file a second time as plain sections and keys. A key missing from English.lng
    // would not show in AnalysisText, because the default put in its place has the same text. The
    // bytes need no conversion, as the shipped files are in code page 1251.
    const IniFile file(ReadBytes(path));
    HeadlessWindow window;
    ASSERT_TRUE(LoadLanguageFileFromPath(window, path));
    // Each item pairs a key of the section with the member it fills, so the loop can look up the
    // key in the file and compare the loaded text.
    for (const AnalysisKey& k : AnalysisKeys()) {
      SCOPED_TRACE(std::string(k.key));
      EXPECT_TRUE(file.Value("Analysis", k.key));
      const bool sameInBoth = k.key == "ColumnPlus1" || k.key == "ColumnPlus10";
      if (std::string_view(name) == "English.lng" || sameInBoth)
        EXPECT_EQ(AnalysisText.*k.text, english.*k.text);
      else
        EXPECT_NE(AnalysisText.*k.text, english.*k.text);
    }
  }
  AnalysisText = {};
  ParseOption = {};
}

TEST(ShippedLanguageFiles, HoldEveryOpponentsText) {
  const OpponentTexts english;
  for (const char* name : {"English.lng", "Russian.lng"}) {
    SCOPED_TRACE(name);
    const std::string path = std::string(ARBALON_LANG_SOURCE) + "/" + name;
    const IniFile file(ReadBytes(path));
    HeadlessWindow window;
    ASSERT_TRUE(LoadLanguageFileFromPath(window, path));
    for (const OpponentKey& k : OpponentKeys()) {
      SCOPED_TRACE(std::string(k.key));
      EXPECT_TRUE(file.Value("Opponents", k.key));
      // Signs that read the same in both.
      const bool sameInBoth = k.key == "Unknown" || k.key == "Computing" || k.key == "Remove";
      if (std::string_view(name) == "English.lng" || sameInBoth)
        EXPECT_EQ(OpponentText.*k.text, english.*k.text);
      else
        EXPECT_NE(OpponentText.*k.text, english.*k.text);
    }
  }
  // A file without the section, or without the name's markers, has the
  // defaults: the Russian pages' words.
  HeadlessWindow window;
  const TempFolder folder;
  const std::string bare = folder / "bare.lng";
  // One key is given and the rest are missing, so the loaded text and the defaults must stand side
  // by side. The "%1" is kept as it is; the load does not fill it in.
  WriteBytes(bare, "[Opponents]\r\nEnemyN=Foe %1\r\n");
  ASSERT_TRUE(LoadLanguageFileFromPath(window, bare));
  EXPECT_EQ(OpponentText.enemyN, "Foe %1");
  EXPECT_EQ(OpponentText.confirmClear, english.confirmClear);
  EXPECT_EQ(ParseOption.nameStart, kDefaultNameStart);
  EXPECT_EQ(ParseOption.nameEnd, kDefaultNameEnd);
  OpponentText = {};
  AnalysisText = {};
  ParseOption = {};
}

}  // namespace
}  // namespace arbalon
