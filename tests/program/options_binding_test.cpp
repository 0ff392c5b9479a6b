// The settings binding over the in-memory window: what the stored settings
// put into the options choices, CurrentLanguageFile and the own stat fields,
// and what a save takes back from them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "config/language.h"
#include "config/paths.h"
#include "config/settings.h"
#include "engine/codepage.h"
#include "program/headless_window.h"
#include "program/settings_binding.h"
#include "tests/config/temp_folder.h"

namespace arbalon {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The four browser buttons, shared by the helper below and the loops that set or count them.
constexpr std::array<ControlId, 4> kRadios = {ControlId::rbFireFox, ControlId::rbSafari,
                                              ControlId::rbOpera, ControlId::rbIE};

// Returns the last checked button in kRadios order, or nothing if none is checked. Several checked
// buttons would still give one answer, so tests that need exclusivity count them separately.
std::optional<ControlId> CheckedRadio(const Controls& window) {
  std::optional<ControlId> checked;
  for (ControlId id : kRadios) {
    if (window.Checked(id)) checked = id;
  }
  return checked;
}

// The settings file and the language folder of a pretend executable in a
// fresh folder.
class ProgramFolder {
 public:
  // Settings and languages are looked up relative to the executable's path, so pointing that into
  // the temporary folder keeps the tests off real files. CurrentLanguageFile is a global and is
  // reset here so that no earlier test's language carries over.
  ProgramFolder() {
    SetExecutablePathForTesting(folder_ / "arbalon");
    CurrentLanguageFile = "English.lng";
  }
  // Undoes both globals for the tests that follow. The body runs before folder_ is destroyed, so
  // the path no longer points into the folder when it goes.
  ~ProgramFolder() {
    SetExecutablePathForTesting("");
    CurrentLanguageFile = "English.lng";
  }
  std::string settingsPath() const { return folder_ / "arbalon.ini"; }
  std::string readSettings() const { return testing::ReadBytes(settingsPath()); }
  void writeSettings(std::string_view bytes) const { testing::WriteBytes(settingsPath(), bytes); }
  void removeSettings() const { std::filesystem::remove(testing::Native(settingsPath())); }
  // Copies a real language file from the source tree. Existing folders and files are accepted, so
  // the same name can be installed twice.
  void installLanguage(const std::string& name) const {
    std::filesystem::create_directories(folder_.path() / "Lang");
    std::filesystem::copy_file(std::filesystem::path(ARBALON_LANG_SOURCE) / name,
                               folder_.path() / "Lang" / name,
                               std::filesystem::copy_options::overwrite_existing);
  }

 private:
  testing::TempFolder folder_;
};

// The folder is declared before the window, so the paths are already redirected when the window is
// built and stay so until it is destroyed.
class OptionsBinding : public ::testing::Test {
 protected:
  ProgramFolder folder;
  HeadlessWindow window;
};

// One row of the table: a settings file and what loading it must give. An empty optional means
// that no button is checked and no layout is chosen.
struct StoredBrowser {
  const char* file;  // the settings file, or nullptr for none
  std::optional<ControlId> checked;
  std::optional<BrowserLayout> layout;
};

class StoredBrowserTable : public OptionsBinding,
                           public ::testing::WithParamInterface<StoredBrowser> {};

TEST_P(StoredBrowserTable, ChecksTheMatchingButtonOnly) {
  // Start from the opposite state, so every button's state is set by the load.
  for (ControlId id : kRadios) window.SetChecked(id, true);
  if (GetParam().file != nullptr) folder.writeSettings(GetParam().file);
  // HeadlessWindow serves as both arguments, here and in the other load and save calls.
  LoadSettings(window, window);
  EXPECT_EQ(CheckedRadio(window), GetParam().checked);
  // CheckedRadio reports one button at most, so the count is what proves that the load cleared the
  // other three.
  int checkedCount = 0;
  for (ControlId id : kRadios) checkedCount += window.Checked(id) ? 1 : 0;
  EXPECT_EQ(checkedCount, GetParam().checked ? 1 : 0);
  EXPECT_EQ(CurrentBrowserLayout(window), GetParam().layout);
}

// A missing file gives FireFox, but a value that is present and not recognised gives no button at
// all. Matching is exact: "IE" checks a button while "ie" does not, and an empty value is treated
// like an unknown one.
INSTANTIATE_TEST_SUITE_P(
    Values, StoredBrowserTable,
    ::testing::Values(
        StoredBrowser{nullptr, ControlId::rbFireFox, BrowserLayout::FireFox},
        StoredBrowser{"[Main]\r\nBrouser=FireFox\r\n", ControlId::rbFireFox,
                      BrowserLayout::FireFox},
        StoredBrowser{"[Main]\r\nBrouser=Safari\r\n", ControlId::rbSafari, BrowserLayout::Safari},
        StoredBrowser{"[Main]\r\nBrouser=Opera\r\n", ControlId::rbOpera, BrowserLayout::Opera},
        StoredBrowser{"[Main]\r\nBrouser=IE\r\n", ControlId::rbIE, BrowserLayout::IE},
        StoredBrowser{"[Main]\r\nBrouser=ie\r\n", std::nullopt, std::nullopt},
        StoredBrowser{"[Main]\r\nBrouser=Chrome\r\n", std::nullopt, std::nullopt},
        StoredBrowser{"[Main]\r\nBrouser=\r\n", std::nullopt, std::nullopt}));

// The save builds the value from the buttons and not from the file, so with none checked the
// unknown name is replaced by an empty value.
TEST_F(OptionsBinding, AnUnknownStoredBrowserSavesEmpty) {
  folder.writeSettings("[Main]\r\nBrouser=Netscape\r\n");
  LoadSettings(window, window);
  ASSERT_TRUE(SaveSettings(window, window));
  EXPECT_THAT(folder.readSettings(), HasSubstr("Brouser=\r\n"));
  EXPECT_EQ(ReadSettingsFile().browserLayout, "");
}

TEST_F(OptionsBinding, NoFileGivesTheDefaultsAndSavesThem) {
  // Text left in a field before the load must be replaced even when there is no file, in which
  // case the field becomes empty.
  window.SetText(ControlId::edOurStrength, "stale");
  LoadSettings(window, window);
  EXPECT_TRUE(window.Checked(ControlId::chkInstantSimulate));
  EXPECT_EQ(CurrentLanguageFile, "English.lng");
  EXPECT_EQ(window.Text(ControlId::edOurStrength), "");
  ASSERT_TRUE(SaveSettings(window, window));
  const Settings saved = ReadSettingsFile();
  EXPECT_EQ(saved.browserLayout, "FireFox");
  EXPECT_TRUE(saved.instantSimulate);
  EXPECT_EQ(saved.languageFile, "English.lng");
  EXPECT_THAT(saved.ownStats, ElementsAre("", "", "", "", "", "", "", ""));
}

TEST_F(OptionsBinding, OwnStatsLanguageAndInstantSimulateGoBothWays) {
  // The stats are chosen to show that they travel as plain text: "12abc" and "0x7" are not parsed,
  // "-1" is not clamped, and 99999999999 survives though it would not fit in 32 bits.
  folder.writeSettings(
      "[Main]\r\nBrouser=Opera\r\nLanguage=Russian.lng\r\nInstantSimulate=0\r\n"
      "[Char]\r\nSila=12abc\r\nUmenie=0x7\r\nLovkost=3\r\nVinoslivost=4\r\nHarizma=5\r\n"
      "Dospehi=6\r\nUronDown=-1\r\nUronUp=99999999999\r\n");
  LoadSettings(window, window);
  EXPECT_FALSE(window.Checked(ControlId::chkInstantSimulate));
  EXPECT_FALSE(InstantSimulateOn(window));
  EXPECT_EQ(CurrentLanguageFile, "Russian.lng");
  const std::array<ControlId, 8> fields = {ControlId::edOurStrength,  ControlId::edOurSkill,
                                           ControlId::edOurAgility,   ControlId::edOurConstitution,
                                           ControlId::edOurCharisma,  ControlId::edOurArmour,
                                           ControlId::edOurDamageMin, ControlId::edOurDamageMax};
  const std::array<std::string, 8> expected = {"12abc", "0x7", "3",  "4",
                                               "5",     "6",   "-1", "99999999999"};
  for (std::size_t i = 0; i < fields.size(); ++i) {
    EXPECT_EQ(window.Text(fields[i]), expected[i]) << NameOf(fields[i]);
  }

  // What the user changes afterwards is what the next save stores.
  window.SetChecked(ControlId::rbOpera, false);
  window.SetChecked(ControlId::rbSafari, true);
  window.SetChecked(ControlId::chkInstantSimulate, true);
  window.SetText(ControlId::edOurArmour, "250");
  // The language is held in this global and not in a control, so changing it here stands for the
  // user's choice.
  CurrentLanguageFile = "English.lng";
  ASSERT_TRUE(SaveSettings(window, window));
  const Settings saved = ReadSettingsFile();
  EXPECT_EQ(saved.browserLayout, "Safari");
  EXPECT_TRUE(saved.instantSimulate);
  EXPECT_EQ(saved.languageFile, "English.lng");
  // Armour alone went from 6 to 250; the other seven stats must come back exactly as they were
  // loaded.
  EXPECT_THAT(saved.ownStats,
              ElementsAre("12abc", "0x7", "3", "4", "5", "250", "-1", "99999999999"));
}

TEST_F(OptionsBinding, SeveralCheckedButtonsSaveTheLastTested) {
  // Only the in-memory window lets more than one be checked; the order of the
  // tests decides: Safari, IE, Opera, FireFox, a later one overriding.
  window.SetChecked(ControlId::rbSafari, true);
  // With Safari and IE checked, IE wins as the later test; adding FireFox, tested last, overrides
  // both.
  window.SetChecked(ControlId::rbIE, true);
  EXPECT_EQ(CurrentBrowserLayout(window), BrowserLayout::IE);
  window.SetChecked(ControlId::rbFireFox, true);
  EXPECT_EQ(CurrentBrowserLayout(window), BrowserLayout::FireFox);
}

TEST_F(OptionsBinding, AFailedSaveReportsOnceAndChangesNothingElse) {
  folder.writeSettings("[Main]\r\nBrouser=IE\r\nLanguage=Russian.lng\r\n[Char]\r\nSila=5\r\n");
  LoadSettings(window, window);
  // The settings path turns into a folder: nothing can be written there.
  folder.removeSettings();
  // The file has to be removed first, because a directory cannot be created over an existing file
  // of the same name.
  std::filesystem::create_directory(folder.settingsPath());
  // The edit makes the field differ from the stored 5, so the check for 77 below shows that a
  // failed save does not reload the old value.
  window.SetText(ControlId::edOurStrength, "77");

  EXPECT_FALSE(SaveSettings(window, window));
  // Matches the whole message list, so a second report or another message would fail the test.
  EXPECT_THAT(window.Messages(), ElementsAre("Unable to write to " + folder.settingsPath()));
  EXPECT_TRUE(window.Checked(ControlId::rbIE));
  EXPECT_EQ(CheckedRadio(window), ControlId::rbIE);
  EXPECT_EQ(CurrentLanguageFile, "Russian.lng");
  EXPECT_EQ(window.Text(ControlId::edOurStrength), "77");
  EXPECT_TRUE(std::filesystem::is_directory(folder.settingsPath()));
}

TEST_F(OptionsBinding, StartupFilesLoadTheStoredLanguage) {
  // The file must be installed before LoadStartupFiles, which reads the settings and then shows
  // the texts of the language they name.
  folder.installLanguage("Russian.lng");
  folder.writeSettings("[Main]\r\nLanguage=Russian.lng\r\n[Char]\r\nSila=41\r\n");
  LoadStartupFiles(window, window);
  EXPECT_EQ(window.Text(ControlId::edOurStrength), "41");
  EXPECT_EQ(window.Text(ControlId::lblOurStrength), Utf8ToCp1251("Сила"));
  EXPECT_EQ(window.Text(ControlId::btnRead), Utf8ToCp1251("Вчитать"));
}

// The folder holds neither settings nor languages, so the labels must come from texts built into
// the program.
TEST_F(OptionsBinding, StartupWithoutLanguageFilesShowsTheEnglishFallbacks) {
  LoadStartupFiles(window, window);
  EXPECT_EQ(window.Text(ControlId::lblOurStrength), "Strength");
  EXPECT_EQ(window.Text(ControlId::btnRead), "ReadIn");
}

}  // namespace
}  // namespace arbalon
