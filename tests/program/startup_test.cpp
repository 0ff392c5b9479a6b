// Start-up on the fake front end: the order of the steps, what is in force
// before the first showing, and the event loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/codepage.h"
#include "program/headless_window.h"
#include "program/program_settings.h"
#include "tests/program/program_fixture.h"

namespace arbalon::testing {
namespace {

using enum ControlId;

using StartUpTest = ProgramTest;

TEST_F(StartUpTest, TheStepsComeInOrderAndNothingIsShown) {
  // The fixture cleared this flag, so it is raised here to prove that start-up itself lowers it.
  AuthorOpponentFlag = true;
  // Called directly, since the fixture's StartUp would empty the log that is compared next.
  program().StartUp();
  // The whole log is compared, so an extra, missing or moved step fails, and so would a ShowWindow
  // entry.
  EXPECT_EQ(fe().log, (std::vector<std::string>{
                          "CreateWindow Main",
                          "FileVersion",
                          "LoadPicture gifAvatar AVATAR.gif",
                          "CreateLateControl dtCountdown",
                          "CreateWindow Help",
                          "LoadPicture gifHelpAvatar AVATAR.gif",
                          "CreateWindow Options",
                      }));
  EXPECT_EQ(store().Text(MainForm),
            "Arbalon v1.2.3.4  by tallowmere (" + std::string(AuthorSiteAddress) + ")");
  EXPECT_EQ(fe().shownText[MainForm], store().Text(MainForm));
  EXPECT_FALSE(AuthorOpponentFlag);
  EXPECT_TRUE(fe().looks[lblAuthorLink].bold);
  EXPECT_TRUE(fe().pickerCreated);
  EXPECT_EQ(fe().pickerSeconds, 0);
  EXPECT_TRUE(store().Enabled(dtCountdown));
  for (bool shown : fe().visible) EXPECT_FALSE(shown);
  EXPECT_FALSE(fe().iconPresent);
  EXPECT_FALSE(SettingsExist()) << "start-up reads the settings and writes nothing";
  // No settings file: the defaults are in force.
  EXPECT_TRUE(store().Checked(rbFireFox));
  EXPECT_TRUE(store().Checked(chkInstantSimulate));
  EXPECT_EQ(CurrentLanguageFile, "English.lng");
  // Without a Lang folder the button gets a built-in text, which differs from the label that
  // either language file gives.
  EXPECT_EQ(store().Text(btnRead), "ReadIn") << "no language file: the fallbacks";
  EXPECT_TRUE(fe().timersRunning[tmrBlink]);
  EXPECT_FALSE(fe().timersRunning[tmrCountdown]);
}

TEST_F(StartUpTest, BuildsTheWindowsTheirLayoutsSayItBuilds) {
  program().StartUp();
  // Checks both directions: a window with the flag must be created, and one without it must not
  // be.
  for (WindowId window : kAllWindows)
    EXPECT_EQ(fe().created[static_cast<std::size_t>(window)], Is(window, kBuiltAtStartUp))
        << NameOf(window);
  // Those the headless window holds: their forms carry their captions.
  HeadlessWindow headless;
  // An empty caption stands for a window that is not held, so emptiness must be the opposite of
  // the flag.
  for (WindowId window : kAllWindows)
    EXPECT_EQ(headless.Text(FormOf(window)).empty(), !Is(window, kBuiltAtStartUp))
        << NameOf(window);
}

TEST_F(StartUpTest, TheStoredSettingsAndLanguageAreInForceBeforeTheFirstShowing) {
  InstallLanguage("English.lng");
  InstallLanguage("Russian.lng");
  // Each value differs from the default seen without a file: IE instead of FireFox, instant
  // simulation off instead of on, Russian.lng instead of English.lng.
  WriteBytes(SettingsPath(),
             "[Main]\r\nBrouser=IE\r\nLanguage=Russian.lng\r\nInstantSimulate=0\r\n[Char]\r\n"
             "Sila=250\r\nUronUp=7x\r\n");
  program().StartUp();
  EXPECT_TRUE(store().Checked(rbIE));
  EXPECT_FALSE(store().Checked(rbFireFox));
  EXPECT_FALSE(store().Checked(chkInstantSimulate));
  EXPECT_EQ(CurrentLanguageFile, "Russian.lng");
  EXPECT_EQ(store().Text(btnRead), Utf8ToCp1251("Вчитать"));
  // With two files installed, English.lng has index 0 and Russian.lng index 1.
  EXPECT_EQ(store().CurrentIndex(cbLanguage), 1);
  EXPECT_EQ(store().Text(edOurStrength), "250");
  // The stored text reaches the field as it stands: 7x is neither rejected nor cut to 7.
  EXPECT_EQ(store().Text(edOurDamageMax), "7x");
  // The file has no line for this stat, so its field stays empty.
  EXPECT_EQ(store().Text(edOurSkill), "");
}

TEST_F(StartUpTest, RunShowsTheMainWindowAndReturnsZeroWhenTheLoopEnds) {
  StartUp();
  EXPECT_EQ(program().Run(), 0);
  // The fixture's StartUp cleared the log, so these two entries come from Run alone, and the
  // window must be shown before the loop is entered.
  EXPECT_EQ(fe().log, (std::vector<std::string>{"ShowWindow Main", "RunEventLoop"}));
  EXPECT_TRUE(fe().visible[0]);
}

// No program is started here, so these are the values the controls hold before settings or
// language files are applied.
TEST_F(StartUpTest, TheHeadlessWindowStartsAsTheBuiltWindows) {
  HeadlessWindow window;
  EXPECT_EQ(window.Text(edSimulationCount), "1000");
  EXPECT_EQ(window.Number(edSimulationCount), 1000);
  EXPECT_EQ(window.Text(MainForm), "Arbalon by tallowmere");
  EXPECT_EQ(window.ItemCount(cbLanguage), 1);
  // The single entry is a plain name without .lng, unlike the file names listed once language
  // files are installed.
  EXPECT_EQ(window.ItemText(cbLanguage, 0), "English");
  EXPECT_EQ(window.CurrentIndex(cbLanguage), 0);
  EXPECT_EQ(window.Text(btnRead), Utf8ToCp1251("Вчитать"));
  EXPECT_TRUE(window.Enabled(btnSimulate));
  EXPECT_FALSE(window.Enabled(edProgress));
  // No layout is checked yet; FireFox as the default comes with start-up, as does the instant
  // simulation tick.
  for (ControlId id : {rbFireFox, rbSafari, rbOpera, rbIE, chkInstantSimulate})
    EXPECT_FALSE(window.Checked(id));
  // The simulation count is skipped because it alone starts filled, with the 1000 checked above.
  for (ControlId id : MainEditBoxes())
    if (id != edSimulationCount) {
      EXPECT_EQ(window.Text(id), "") << NameOf(id);
    }
}

}  // namespace
}  // namespace arbalon::testing
