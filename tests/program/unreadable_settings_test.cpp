// A settings file that exists but cannot be read at the start (held by
// another program, not readable for this user): the program starts with the
// defaults, says so once, refuses to save over the file while it stays
// unreadable, and once it reads keeps from it every value the player has not
// changed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/codepage.h"
#include "tests/support/unreadable_file.h"
#include "tests/program/program_fixture.h"

namespace arbalon::testing {
namespace {

using enum ControlId;

constexpr std::string_view kPlayersFile =
    "; mine\r\n"
    "[Main]\r\n"
    "Brouser=Opera\r\n"
    "Language=Russian.lng\r\n"
    "InstantSimulate=0\r\n"
    "Window=1,2\r\n"
    "\r\n"
    "[Char]\r\n"
    "Sila=12\r\n"
    "Umenie=34\r\n";

class UnreadableSettingsTest : public ProgramTest {
 protected:
  UnreadableSettingsTest() {
    InstallLanguage("English.lng");
    InstallLanguage("Russian.lng");
  }
  std::string FileText() const { return ReadBytes(SettingsPath()); }
  bool Holds(std::string_view line) const {
    return FileText().find(std::string(line) + "\r\n") != std::string::npos;
  }
  int LanguageIndex(std::string_view name) {
    for (int i = 0; i < store().ItemCount(cbLanguage); ++i) {
      if (store().ItemText(cbLanguage, i) == name) return i;
    }
    return -1;
  }
};

TEST_F(UnreadableSettingsTest, AMissingFileGivesTheDefaultsWithoutANote) {
  StartUp();
  program().Run();
  EXPECT_TRUE(fe().hints.empty());
  EXPECT_TRUE(store().Checked(rbFireFox));
}

TEST_F(UnreadableSettingsTest, TheStartSaysSoOnceAndNoSaveReplacesTheFile) {
  WriteBytes(SettingsPath(), kPlayersFile);
  UnreadableFile held(SettingsPath());
  ASSERT_TRUE(held.Ok());
  StartUp();
  EXPECT_TRUE(store().Checked(rbFireFox)) << "the defaults";
  EXPECT_TRUE(store().Checked(chkInstantSimulate));
  EXPECT_EQ(CurrentLanguageFile, "English.lng");
  EXPECT_EQ(store().Text(edOurStrength), "");
  EXPECT_TRUE(fe().hints.empty()) << "nothing is shown before the window";

  program().Run();
  ASSERT_EQ(fe().hints.size(), 1u);
  const std::string& note = fe().hints[0];
  EXPECT_EQ(fe().notes.back().place, NoteArea()) << "where it covers no control: " << note;
  EXPECT_NE(note.find(SettingsPath()), std::string::npos) << "names the file: " << note;
  EXPECT_NE(note.find("("), std::string::npos) << "and the reason: " << note;
  EXPECT_TRUE(fe().messages.empty()) << "a note, no box";

  // Every way of saving is refused while the file stays unreadable; each
  // shown save says so with the usual box.
  program().TextEdited(edOurSkill, "50");
  program().CloseRequested(WindowId::Options);
  program().CloseRequested(WindowId::Main);
  const std::string refused = "Unable to write to " + SettingsPath();
  EXPECT_EQ(fe().messages, (std::vector<std::string>{refused, refused}));
  ASSERT_TRUE(program().IconPresent());
  program().TrayRightDoubleClicked();
  EXPECT_TRUE(fe().endedNow);
  EXPECT_EQ(fe().hints.size(), 1u) << "told once";
  EXPECT_TRUE(program().KeptSettings().Unread());
  held.Release();
  EXPECT_EQ(FileText(), kPlayersFile);
}

TEST_F(UnreadableSettingsTest, TheNextSaveKeepsWhatThePlayerDidNotChangeAndShowsIt) {
  WriteBytes(SettingsPath(), kPlayersFile);
  UnreadableFile held(SettingsPath());
  ASSERT_TRUE(held.Ok());
  StartUp();
  program().Run();
  // The player types a stat and chooses FireFox, the very button checked at
  // the start: a choice all the same.
  program().TextEdited(edOurStrength, "99");
  program().CheckedByUser(rbFireFox, true);
  held.Release();

  program().CloseRequested(WindowId::Options);
  EXPECT_TRUE(fe().messages.empty());
  EXPECT_TRUE(Holds("Brouser=FireFox"));
  EXPECT_TRUE(Holds("Language=Russian.lng"));
  EXPECT_TRUE(Holds("InstantSimulate=0"));
  EXPECT_TRUE(Holds("Sila=99"));
  EXPECT_TRUE(Holds("Umenie=34"));
  EXPECT_TRUE(Holds("Lovkost="));
  EXPECT_EQ(FileText().rfind("; mine\r\n[Main]\r\n", 0), 0u) << "kept lines stay";
  EXPECT_TRUE(Holds("Window=1,2"));

  // The window shows what was saved, not the defaults the file never held.
  EXPECT_TRUE(store().Checked(rbFireFox));
  EXPECT_FALSE(store().Checked(rbOpera));
  EXPECT_FALSE(store().Checked(chkInstantSimulate));
  EXPECT_EQ(CurrentLanguageFile, "Russian.lng");
  EXPECT_EQ(store().Text(btnRead), Utf8ToCp1251("Вчитать"));
  EXPECT_EQ(store().CurrentIndex(cbLanguage), LanguageIndex("Russian.lng"));
  EXPECT_EQ(store().Text(edOurStrength), "99");
  EXPECT_EQ(store().Text(edOurSkill), "34");
  EXPECT_FALSE(program().KeptSettings().Unread());

  // From now on a save stores the window as it is.
  WriteBytes(SettingsPath(), "[Char]\r\nUmenie=1\r\n");
  program().CloseRequested(WindowId::Options);
  EXPECT_TRUE(Holds("Umenie=34"));
  EXPECT_TRUE(Holds("Brouser=FireFox"));
}

TEST_F(UnreadableSettingsTest, AReadInOfTheOwnPageAndAPickedLanguageGoIn) {
  WriteBytes(SettingsPath(),
             "[Main]\r\nBrouser=IE\r\nLanguage=English.lng\r\nInstantSimulate=0\r\n"
             "[Char]\r\nSila=12\r\nUronUp=30\r\n");
  UnreadableFile held(SettingsPath());
  ASSERT_TRUE(held.Ok());
  StartUp();
  program().ComboPicked(cbLanguage, LanguageIndex("Russian.lng"));
  // An enemy page fills no own field and changes nothing that is kept.
  fe().clipboard = ReadBytes(ARBALON_TEST_DATA "/page_firefox_enemy.txt");
  program().Clicked(btnRead);
  fe().clipboard = ReadBytes(ARBALON_TEST_DATA "/page_firefox_own.txt");
  program().Clicked(btnRead);
  ASSERT_EQ(store().Text(edOurStrength), "45");
  StopSimulation();
  held.Release();

  program().MinimiseRequested(WindowId::Main);
  program().TrayRightDoubleClicked();
  EXPECT_TRUE(fe().endedNow);
  EXPECT_TRUE(Holds("Brouser=IE"));
  EXPECT_TRUE(Holds("InstantSimulate=0"));
  EXPECT_TRUE(Holds("Language=Russian.lng"));
  for (const char* stat : {"Sila=45", "Umenie=38", "Lovkost=41", "Vinoslivost=50", "Harizma=17",
                           "Dospehi=27", "UronDown=12", "UronUp=19"}) {
    EXPECT_TRUE(Holds(stat)) << stat << " in\n" << FileText();
  }
}

}  // namespace
}  // namespace arbalon::testing
