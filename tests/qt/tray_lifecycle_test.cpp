// The main window's life behind the notification-area icon on real widgets,
// with the desktop's notification area and the end of the process replaced
// by recorders.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <filesystem>

#include "program/layout.h"
#include "qt/tray_icon.h"
#include "window_fixture.h"

namespace arbalon::testing {
namespace {

// Whether the settings file existed when the window was hidden.
class HideWatcher : public QObject {
 public:
  // Keeps its own copy of the path and watches the window from outside, so the order of saving and
  // hiding is caught at the moment of hiding, when a check after close() would come too late.
  HideWatcher(QWidget* window, std::string settings) : settings_(std::move(settings)) {
    window->installEventFilter(this);
  }
  bool hidden = false;
  bool savedBeforeHidden = false;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // Only the first hide counts; a later one, when the file exists anyway, must not overwrite the
    // answer.
    if (event->type() == QEvent::Hide && !hidden) {
      hidden = true;
      savedBeforeHidden = std::filesystem::exists(settings_);
    }
    return false;
  }

 private:
  std::string settings_;
};

class TrayLifecycle : public QtProgramTest {
 protected:
  // The caption is replaced after start-up, which sets its own, with one longer than 63 characters
  // so that the tip has something to cut. The hook reads the available field at each call, so a
  // test can take the notification area away midway.
  void SetUp() override {
    P().StartUp();
    C().SetText(ControlId::MainForm,
                "Arbalon v1.0.0.0  by tallowmere (https://example.org/a/very/long/address/)");
    Fe().Tray().available = [this] { return available; };
    ShowActive(MainWindow());
  }
  void TearDown() override { Fe().Tray().Remove(); }

  // Adds the minimised flag to the present state, as a window manager would, and then runs the
  // event loop so the program can react before the test looks.
  void Minimise() {
    MainWindow()->setWindowState(MainWindow()->windowState() | Qt::WindowMinimized);
    QApplication::processEvents();
  }
  bool IconShown() { return Fe().Tray().Present(); }

  bool available = true;
};

TEST_F(TrayLifecycle, CloseSavesThenHidesBehindTheIcon) {
  HideWatcher watcher(MainWindow(), folder.settingsPath());
  // close() returns false because the program refuses the close event and hides the window itself;
  // the window is not closed in Qt's sense.
  EXPECT_FALSE(MainWindow()->close());
  EXPECT_TRUE(folder.settingsExist());
  EXPECT_TRUE(watcher.savedBeforeHidden) << "the file is written before the window disappears";
  EXPECT_FALSE(MainWindow()->isVisible());
  EXPECT_TRUE(IconShown());
  EXPECT_EQ(endings_ + quits_, 0);
}

TEST_F(TrayLifecycle, TheTipIsTheCaptionCutTo63Characters) {
  const QString caption = MainWindow()->windowTitle();
  ASSERT_GT(caption.size(), 63);
  Minimise();
  EXPECT_EQ(Fe().Tray().Tip(), caption.left(63));
  // The window has to come back before it can be minimised again; the second minimise adds a fresh
  // icon with the new caption.
  Fe().Tray().LeftButtonReleasedNow();
  C().SetText(ControlId::MainForm, "Arbalon v1.0.0.0");
  Minimise();
  EXPECT_EQ(Fe().Tray().Tip(), "Arbalon v1.0.0.0") << "read anew at each addition";
}

TEST_F(TrayLifecycle, MinimiseHidesBehindTheIconWithoutSaving) {
  Minimise();
  EXPECT_FALSE(folder.settingsExist());
  EXPECT_FALSE(MainWindow()->isVisible());
  EXPECT_TRUE(IconShown());
}

TEST_F(TrayLifecycle, ALeftClickBringsTheWindowBackAndTakesTheIconAway) {
  Minimise();
  Fe().Tray().LeftButtonReleasedNow();
  QApplication::processEvents();
  EXPECT_TRUE(MainWindow()->isVisible());
  EXPECT_FALSE(MainWindow()->isMinimized());
  EXPECT_FALSE(IconShown());
  // No second restore from a late report: the icon is gone.
  MainWindow()->hide();
  // The window is hidden by hand and no icon is present, so this click must be ignored. If it were
  // not, the window would be visible again below.
  Fe().Tray().LeftButtonReleasedNow();
  QApplication::processEvents();
  EXPECT_FALSE(MainWindow()->isVisible());
}

TEST_F(TrayLifecycle, ANoteGoesWithTheMainWindow) {
  Fe().ShowNote(WindowId::Main, NoteArea(), "A note", 60000);
  ASSERT_NE(Fe().Hint(), nullptr);
  ASSERT_TRUE(Fe().Hint()->isVisible());
  MainWindow()->close();
  QApplication::processEvents();
  EXPECT_FALSE(Fe().Hint()->isVisible()) << "not left where the window was";
}

TEST_F(TrayLifecycle, TheAnalysisWindowGoesAndComesBackWithTheMainWindow) {
  P().Analysis().Open();
  QWidget* analysis = Fe().FormOf(WindowId::Analysis);
  ASSERT_NE(analysis, nullptr);
  ASSERT_TRUE(analysis->isVisible());
  // Both ways behind the icon are tried in one run, so the second round also shows that the
  // analysis window still follows after having been restored once.
  for (bool byClose : {true, false}) {
    SCOPED_TRACE(byClose ? "closed" : "minimised");
    if (byClose)
      MainWindow()->close();
    else
      Minimise();
    QApplication::processEvents();
    EXPECT_FALSE(MainWindow()->isVisible());
    EXPECT_FALSE(analysis->isVisible()) << "not left alone on the screen";
    Fe().Tray().LeftButtonReleasedNow();
    QApplication::processEvents();
    EXPECT_TRUE(MainWindow()->isVisible());
    EXPECT_TRUE(analysis->isVisible());
  }
  analysis->hide();
}

TEST_F(TrayLifecycle, ARightDoubleClickSavesTheOwnNumbersAndEndsAtOnce) {
  MainWindow()->close();
  // Closing has already saved the settings. Removing that file means the strength of 321 found at
  // the end can come only from the save at the double click.
  std::filesystem::remove(folder.settingsPath());
  C().SetText(ControlId::edOurStrength, "321");
  // Two presses in quick succession make the double click; a single one is covered by the next
  // test.
  Fe().Tray().RightButtonPressed();
  Fe().Tray().RightButtonPressed();
  // The two counters tell the endings apart: the double click ends the process directly, while
  // closing without a notification area asks for a quit and counts in quits_.
  EXPECT_EQ(endings_, 1);
  EXPECT_EQ(quits_, 0);
  EXPECT_NE(folder.readSettings().find("Sila=321\r\n"), std::string::npos);
}

TEST_F(TrayLifecycle, OneRightClickDoesNothing) {
  Minimise();
  Fe().Tray().RightButtonPressed();
  QApplication::processEvents();
  EXPECT_EQ(endings_, 0);
  EXPECT_FALSE(MainWindow()->isVisible());
  EXPECT_TRUE(IconShown());
  EXPECT_FALSE(folder.settingsExist());
}

TEST_F(TrayLifecycle, WithoutANotificationAreaCloseSavesAndEndsTheProgram) {
  available = false;
  // The close event is refused here too; the program ends through the quit request, not through
  // the window closing.
  EXPECT_FALSE(MainWindow()->close());
  EXPECT_TRUE(folder.settingsExist());
  EXPECT_EQ(quits_, 1);
  EXPECT_EQ(endings_, 0);
  EXPECT_FALSE(IconShown());
  EXPECT_TRUE(MainWindow()->isVisible()) << "never hidden with no way back";
}

// With nowhere to put an icon the program does not step in, so the window stays an ordinary
// minimised one. Qt still reports a minimised window as visible, hence both checks.
TEST_F(TrayLifecycle, WithoutANotificationAreaMinimiseIsLeftToTheWindow) {
  available = false;
  Minimise();
  EXPECT_FALSE(folder.settingsExist());
  EXPECT_FALSE(IconShown());
  EXPECT_TRUE(MainWindow()->isVisible());
  EXPECT_TRUE(MainWindow()->isMinimized());
}

TEST_F(TrayLifecycle, TheWindowComesBackWhenTheNotificationAreaGoes) {
  Minimise();
  // The check is called by hand so the test need not wait for it. With the area still there it
  // must leave the hidden window alone; once the area is gone the icon could no longer bring the
  // window back, so the check does.
  Fe().Tray().CheckNotificationArea();
  EXPECT_FALSE(MainWindow()->isVisible()) << "still there: nothing changes";
  available = false;
  Fe().Tray().CheckNotificationArea();
  EXPECT_TRUE(MainWindow()->isVisible());
  EXPECT_FALSE(MainWindow()->isMinimized());
  EXPECT_FALSE(IconShown());
  EXPECT_FALSE(folder.settingsExist());
  EXPECT_EQ(endings_ + quits_, 0);
}

}  // namespace
}  // namespace arbalon::testing
