// A player's road through the read-in: the shipped language files, the
// language box and copied pages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "../config/temp_folder.h"
#include "config/language.h"
#include "config/paths.h"
#include "engine/author_flag.h"
#include "engine/batch.h"
#include "program/headless_window.h"
#include "import/page_import.h"

namespace arbalon {
namespace {

namespace fs = std::filesystem;

std::string Page(const std::string& name) {
  std::ifstream in(std::string(ARBALON_TEST_DATA) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class PlayerFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, though TearDown still runs.
    ASSERT_FALSE(folder_.path().empty());
    fs::create_directory(folder_.path() / "Lang");
    for (const char* name : {"English.lng", "Russian.lng"}) {
      fs::copy_file(fs::path(ARBALON_LANG_SOURCE) / name, folder_.path() / "Lang" / name);
    }
    // Must come before the two calls below, which look for the Lang folder beside this path. No
    // program needs to exist there.
    SetExecutablePathForTesting(folder_ / "arbalon");
    CurrentLanguageFile = "English.lng";
    AuthorOpponentFlag = false;
    ListLanguageFiles(window_);
    LoadLanguageFile(window_, CurrentLanguageFile);
  }
  void TearDown() override {
    WaitForSimulation();
    SetExecutablePathForTesting({});
    CurrentLanguageFile = "English.lng";
    ParseOption = {};
    AuthorOpponentFlag = false;
  }

  // Takes the name of a fixture page, not its text. The labels used are those of the language file
  // loaded last.
  void ReadIn(const std::string& page, std::optional<BrowserLayout> layout, bool instant) {
    FixedClipboard clipboard(Page(page));
    ImportFromClipboard(window_, clipboard, layout, instant);
  }

  testing::TempFolder folder_;
  HeadlessWindow window_;
};

// Nothing here sets ParseOption by hand: the labels come from the copied language files, so the
// same Safari page is refused under English.lng and read once Russian.lng is chosen.
TEST_F(PlayerFlowTest, PickingALanguageServesTheNextReadIn) {
  ReadIn("page_safari_enemy.txt", BrowserLayout::Safari, false);
  EXPECT_EQ(window_.Text(ControlId::edEnemyStrength), "");  // English labels, Russian page

  ReadIn("page_firefox_enemy_english.txt", BrowserLayout::FireFox, false);
  EXPECT_EQ(window_.Text(ControlId::edEnemyStrength), "52");

  // The box is sorted by name, so English.lng is item 0 and Russian.lng item 1. Setting the index
  // alone does not load the file; ChangeLanguage does.
  window_.SetCurrentIndex(ControlId::cbLanguage, 1);  // "Russian.lng"
  ChangeLanguage(window_);
  ReadIn("page_safari_own.txt", BrowserLayout::Safari, true);
  ReadIn("page_safari_enemy.txt", BrowserLayout::Safari, false);
  EXPECT_EQ(window_.Text(ControlId::edOurStrength), "45");
  EXPECT_EQ(window_.Text(ControlId::edEnemyDamageMax), "24");
}

TEST_F(PlayerFlowTest, AnEnemyPageWithInstantSimulateGivesAResultAtOnce) {
  window_.SetCurrentIndex(ControlId::cbLanguage, 1);
  ChangeLanguage(window_);
  window_.SetText(ControlId::edSimulationCount, "50");
  ReadIn("page_ie_own.txt", BrowserLayout::IE, true);
  // Typed between the two pages, since neither supplies it. The batch needs it, and the last check
  // shows that the enemy page left it at 150.
  window_.SetText(ControlId::edEnemyLifePoints, "150");
  ReadIn("page_ie_enemy.txt", BrowserLayout::IE, true);
  // The win chance is complete only after the batch has ended.
  WaitForSimulation();
  EXPECT_NE(window_.Text(ControlId::edWinChance), "");
  EXPECT_EQ(window_.Text(ControlId::edEnemyLifePoints), "150");
}

}  // namespace
}  // namespace arbalon
