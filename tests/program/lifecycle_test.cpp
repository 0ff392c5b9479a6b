// The main window's life behind the notification-area icon, and the modal
// showing of the secondary windows, on the fake front end.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/codepage.h"
#include "tests/program/program_fixture.h"

namespace arbalon::testing {
namespace {

using enum ControlId;

// What the user does, one letter each: c close the main window, m minimise
// it, l release the left button over the icon, r right double-click on it,
// g the notification area goes away, G it comes back (an Explorer restart).
struct Lifecycle {
  const char* events;
  bool trayAvailable;
  bool mainVisible;
  bool iconPresent;
  bool settingsWritten;  // by the events, none existing before
  bool quit;             // the event loop was ended
  bool endedNow;         // the process was ended at once
};

class LifecycleTest : public ProgramTest, public ::testing::WithParamInterface<Lifecycle> {};

TEST_P(LifecycleTest, EventsLeaveTheWindowTheIconAndTheSettingsAsTheyShould) {
  const Lifecycle& row = GetParam();
  StartUp();
  fe().trayAvailable = row.trayAvailable;
  fe().ShowWindow(WindowId::Main);
  for (const char* e = row.events; *e; ++e) {
    switch (*e) {
      case 'c':
        EXPECT_FALSE(program().CloseRequested(WindowId::Main)) << "a close never destroys it";
        break;
      case 'm': {
        const bool takenOver = program().MinimiseRequested(WindowId::Main);
        EXPECT_EQ(takenOver, row.trayAvailable) << "without a notification area it minimises";
        break;
      }
      case 'l':
        program().TrayLeftButtonReleased();
        break;
      case 'r':
        program().TrayRightDoubleClicked();
        break;
      case 'g':
        program().TrayHostGone();
        break;
      case 'G':
        program().TrayHostRestarted();
        break;
    }
  }
  EXPECT_EQ(fe().visible[0], row.mainVisible);
  EXPECT_EQ(fe().iconPresent, row.iconPresent);
  EXPECT_EQ(program().IconPresent(), row.iconPresent);
  EXPECT_EQ(SettingsExist(), row.settingsWritten);
  EXPECT_EQ(fe().quit, row.quit);
  EXPECT_EQ(fe().endedNow, row.endedNow);
}

INSTANTIATE_TEST_SUITE_P(Events, LifecycleTest,
                         ::testing::Values(
                             // events  tray   visible icon   written quit   ended
                             Lifecycle{"c", true, false, true, true, false, false},
                             Lifecycle{"c", false, true, false, true, true, false},
                             Lifecycle{"m", true, false, true, false, false, false},
                             Lifecycle{"m", false, true, false, false, false, false},
                             Lifecycle{"cl", true, true, false, true, false, false},
                             Lifecycle{"ml", true, true, false, false, false, false},
                             Lifecycle{"mll", true, true, false, false, false, false},
                             // The right double-click keeps what was typed since the last save.
                             Lifecycle{"mr", true, false, true, true, false, true},
                             Lifecycle{"r", true, true, false, false, false, false},
                             Lifecycle{"l", true, true, false, false, false, false},
                             Lifecycle{"mg", true, true, false, false, false, false},
                             Lifecycle{"g", true, true, false, false, false, false},
                             Lifecycle{"mG", true, false, true, false, false, false},
                             Lifecycle{"mlmr", true, false, true, true, false, true}),
                         [](const auto& info) {
                           return std::string(info.param.events) +
                                  (info.param.trayAvailable ? "_tray" : "_noTray");
                         });

TEST_F(LifecycleTest, CloseSavesBeforeTheWindowDisappears) {
  StartUp();
  fe().ShowWindow(WindowId::Main);
  fe().ClearLog();
  program().CloseRequested(WindowId::Main);
  ASSERT_TRUE(SettingsExist());
  EXPECT_EQ(fe().log, (std::vector<std::string>{"HideWindow Main", "AddTrayIcon"}));
}

// The analysis window goes into the notification area with the main window
// and comes back with it; one the user closed stays closed. Events as above,
// and a: open the analysis window (F2, which gives it the focus), x: close
// it, M: the user activates the main window.
struct AnalysisBeside {
  const char* events;
  bool trayAvailable;
  bool analysisVisible;
  std::optional<WindowId> active;
};

class AnalysisBesideTest : public ProgramTest,
                           public ::testing::WithParamInterface<AnalysisBeside> {};

TEST_P(AnalysisBesideTest, GoesAndComesBackWithTheMainWindow) {
  const AnalysisBeside& row = GetParam();
  StartUp();
  fe().trayAvailable = row.trayAvailable;
  fe().ShowWindow(WindowId::Main);
  for (const char* e = row.events; *e; ++e) {
    switch (*e) {
      case 'a':
        program().KeyPressed(WindowId::Main, Key::F2);
        break;
      case 'x':
        program().CloseRequested(WindowId::Analysis);
        break;
      case 'M':
        fe().ActivateWindow(WindowId::Main);
        break;
      case 'c':
        program().CloseRequested(WindowId::Main);
        // Hidden with the main window, not after it.
        EXPECT_FALSE(fe().visible[FakeFrontEnd::I(WindowId::Analysis)]) << row.events;
        break;
      case 'm':
        program().MinimiseRequested(WindowId::Main);
        break;
      case 'l':
        program().TrayLeftButtonReleased();
        break;
      case 'g':
        program().TrayHostGone();
        break;
    }
  }
  EXPECT_EQ(fe().visible[FakeFrontEnd::I(WindowId::Analysis)], row.analysisVisible);
  EXPECT_EQ(program().Analysis().Visible(), row.analysisVisible);
  EXPECT_EQ(fe().active, row.active);
}

INSTANTIATE_TEST_SUITE_P(Events, AnalysisBesideTest,
                         ::testing::Values(AnalysisBeside{"ac", true, false, std::nullopt},
                                           AnalysisBeside{"am", true, false, std::nullopt},
                                           // It comes back with the focus where the focus was.
                                           AnalysisBeside{"acl", true, true, WindowId::Analysis},
                                           AnalysisBeside{"aml", true, true, WindowId::Analysis},
                                           AnalysisBeside{"aMcl", true, true, WindowId::Main},
                                           AnalysisBeside{"aMml", true, true, WindowId::Main},
                                           AnalysisBeside{"aMmg", true, true, WindowId::Main},
                                           AnalysisBeside{"aMmlml", true, true, WindowId::Main},
                                           AnalysisBeside{"axml", true, false, WindowId::Main},
                                           AnalysisBeside{"aMmlxml", true, false, WindowId::Main},
                                           AnalysisBeside{"ml", true, false, WindowId::Main},
                                           // Without a notification area nothing hides.
                                           AnalysisBeside{"am", false, true, WindowId::Analysis}),
                         [](const auto& info) {
                           return std::string(info.param.events) +
                                  (info.param.trayAvailable ? "_tray" : "_noTray");
                         });

TEST_F(LifecycleTest, TheTipIsTheCaptionOfTheMomentCutTo63Characters) {
  StartUp();
  store().SetText(MainForm,
                  "Arbalon v1.0.0.0  by tallowmere (https://example.org/a/very/long/address/)");
  program().MinimiseRequested(WindowId::Main);
  EXPECT_EQ(fe().iconTip, store().Text(MainForm).substr(0, 63));
  program().TrayLeftButtonReleased();
  store().SetText(MainForm, "Arbalon v1.0.0.0");
  program().MinimiseRequested(WindowId::Main);
  EXPECT_EQ(fe().iconTip, "Arbalon v1.0.0.0");
  program().TrayHostRestarted();
  EXPECT_EQ(fe().iconTip, "Arbalon v1.0.0.0") << "added again as it was";
}

TEST_F(LifecycleTest, TheRightDoubleClickSavesTheOwnNumbersThenEndsWithoutWaiting) {
  StartUp();
  program().MinimiseRequested(WindowId::Main);
  store().SetText(edOurSkill, "321");
  store().SetText(edSimulationCount, "2000000000");
  program().Simulate();  // a batch that would run for minutes
  program().TrayRightDoubleClicked();
  EXPECT_TRUE(fe().endedNow);
  EXPECT_TRUE(SimulationRunning()) << "the batch is not waited for";
  EXPECT_NE(ReadBytes(SettingsPath()).find("Umenie=321"), std::string::npos);
  StopSimulation();
}

// --- Secondary windows -----------------------------------------------------------

struct Leaving {
  const char* name;
  WindowId window;
  // What the user does inside the showing; the nested loop then delivers the
  // close requests posted meanwhile.
  std::function<void(Program&)> act;
  int writesDuringShowing;  // 0 or 1: written by the time the showing ended
  bool writtenAfter;        // by the close request posted after the showing
  bool shownUntilThePostedRequest = true;
};

class SecondaryWindowTest : public ProgramTest, public ::testing::WithParamInterface<Leaving> {};

TEST_P(SecondaryWindowTest, EachWayOfLeavingEndsTheShowingAndHidesTheWindow) {
  const Leaving& row = GetParam();
  StartUp();
  fe().ShowWindow(WindowId::Main);
  RemoveSettings();
  fe().duringModal = [&](WindowId w) {
    EXPECT_EQ(w, row.window);
    EXPECT_TRUE(program().Showing(w));
    row.act(program());
    fe().DeliverPostedCloses();
  };
  program().ShowSecondaryWindow(row.window);
  EXPECT_FALSE(program().Showing(row.window));
  EXPECT_EQ(SettingsExist(), row.writesDuringShowing == 1);
  EXPECT_EQ(fe().visible[FakeFrontEnd::I(row.window)], row.shownUntilThePostedRequest);
  EXPECT_EQ(fe().active, WindowId::Main) << "the window active before is active again";
  RemoveSettings();
  fe().DeliverPostedCloses();
  EXPECT_FALSE(fe().visible[FakeFrontEnd::I(row.window)]);
  EXPECT_TRUE(fe().visible[0]);
  EXPECT_EQ(SettingsExist(), row.writtenAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SecondaryWindowTest,
    ::testing::Values(
        Leaving{"OptionsOk", WindowId::Options, [](Program& p) { p.Clicked(btnOptionsOk); }, 1,
                true},
        Leaving{"OptionsCancel", WindowId::Options, [](Program& p) { p.Clicked(btnOptionsCancel); },
                0, true},
        Leaving{"OptionsCloseBox", WindowId::Options,
                [](Program& p) { EXPECT_FALSE(p.CloseRequested(WindowId::Options)); }, 0, true},
        Leaving{"HelpClose", WindowId::Help, [](Program& p) { p.Clicked(btnHelpClose); }, 0, false},
        Leaving{"HelpCloseBox", WindowId::Help,
                [](Program& p) { EXPECT_FALSE(p.CloseRequested(WindowId::Help)); }, 0, false},
        // A window manager that minimises the window hides it: the showing
        // ends, so the main window is never left blocked.
        Leaving{"HelpHiddenByTheWindowManager", WindowId::Help,
                [](Program& p) { p.Front().HideWindow(WindowId::Help); }, 0, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SecondaryWindowTest, AWindowAlreadyShowingIsBroughtToTheFront) {
  StartUp();
  int showings = 0;
  fe().duringModal = [&](WindowId w) {
    ++showings;
    program().Clicked(btnHelp);  // the main window's button, reached anyway
    EXPECT_EQ(fe().active, w);
    program().CloseRequested(w);
  };
  program().Clicked(btnHelp);
  EXPECT_EQ(showings, 1);
  fe().DeliverPostedCloses();
  EXPECT_FALSE(fe().visible[FakeFrontEnd::I(WindowId::Help)]);
}

TEST_F(SecondaryWindowTest, TheOptionsWindowKeepsItsChoicesBetweenShowings) {
  StartUp();
  fe().duringModal = [&](WindowId w) {
    if (store().Checked(rbFireFox)) {
      store().SetChecked(rbFireFox, false);
      program().CheckedByUser(rbOpera, true);
    }
    program().Clicked(btnOptionsCancel);
    fe().DeliverPostedCloses();
    EXPECT_EQ(fe().log.back(), "EndModal " + FakeFrontEnd::Name(w));
  };
  program().Clicked(btnOptions);
  fe().DeliverPostedCloses();
  EXPECT_TRUE(store().Checked(rbOpera));
  EXPECT_NE(ReadBytes(SettingsPath()).find("Brouser=Opera"), std::string::npos)
      << "Отмена undoes nothing; closing saves";
  program().Clicked(btnOptions);
  fe().DeliverPostedCloses();
  EXPECT_TRUE(store().Checked(rbOpera));
  EXPECT_FALSE(store().Checked(rbFireFox));
}

}  // namespace
}  // namespace arbalon::testing
