// The main window's life behind the notification-area icon, with the desktop
// and the process replaced by recorders.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "ui/tray.h"

namespace arbalon {
namespace {

class TrayLifecycle : public ::testing::Test {
 protected:
  void SetUp() override {
    form.setWindowTitle(
        "Arbalon v1.0.0.0  by tallowmere (https://example.org/a/very/long/address/)");
    form.show();
    tray.saveSettings = [this] {
      ++saves;
      visibleWhenSaved = form.isVisible();
    };
    tray.trayAvailable = [this] { return available; };
    tray.endProgram = [this] { ++endings; };
    tray.endProgramAtOnce = [this] { ++haltings; };
  }

  QWidget form;
  TrayIcon tray{&form};
  bool available = true;
  int saves = 0, endings = 0, haltings = 0;
  bool visibleWhenSaved = false;
};

TEST_F(TrayLifecycle, CloseSavesThenHidesBehindTheIcon) {
  bool accept = true;
  tray.MainWindowClose(accept);
  EXPECT_FALSE(accept);
  EXPECT_EQ(saves, 1);
  EXPECT_TRUE(visibleWhenSaved) << "the file is written before the window disappears";
  EXPECT_FALSE(form.isVisible());
  EXPECT_TRUE(tray.IconPresent());
  EXPECT_EQ(endings + haltings, 0);
}

TEST_F(TrayLifecycle, TheTipIsTheCaptionCutTo63Characters) {
  ASSERT_GT(form.windowTitle().size(), 63);
  tray.AddTrayIcon();
  EXPECT_EQ(tray.Tip(), form.windowTitle().left(63));
  tray.RemoveTrayIcon();
  form.setWindowTitle("Arbalon v1.0.0.0");
  tray.AddTrayIcon();
  EXPECT_EQ(tray.Tip(), "Arbalon v1.0.0.0") << "read anew at each addition";
}

TEST_F(TrayLifecycle, MinimiseHidesBehindTheIconWithoutSaving) {
  EXPECT_TRUE(tray.MainWindowMinimise());
  EXPECT_EQ(saves, 0);
  EXPECT_FALSE(form.isVisible());
  EXPECT_TRUE(tray.IconPresent());
}

TEST_F(TrayLifecycle, ALeftClickBringsTheWindowBackAndTakesTheIconAway) {
  tray.MainWindowMinimise();
  tray.LeftButtonReleased();
  QApplication::processEvents();
  EXPECT_TRUE(form.isVisible());
  EXPECT_FALSE(form.isMinimized());
  EXPECT_FALSE(tray.IconPresent());
  // No second restore from a late report: the icon is gone.
  form.hide();
  tray.LeftButtonReleased();
  QApplication::processEvents();
  EXPECT_FALSE(form.isVisible());
}

TEST_F(TrayLifecycle, ARightDoubleClickEndsAtOnceWithoutSaving) {
  bool accept = true;
  tray.MainWindowClose(accept);
  saves = 0;
  tray.RightButtonDoubleClicked();
  EXPECT_EQ(haltings, 1);
  EXPECT_EQ(saves, 0);
  EXPECT_EQ(endings, 0);
}

TEST_F(TrayLifecycle, OneRightClickDoesNothing) {
  tray.MainWindowMinimise();
  tray.RightButtonPressed();
  QApplication::processEvents();
  EXPECT_EQ(haltings, 0);
  EXPECT_FALSE(form.isVisible());
  EXPECT_TRUE(tray.IconPresent());
}

TEST_F(TrayLifecycle, WithoutANotificationAreaCloseSavesAndEndsTheProgram) {
  available = false;
  bool accept = true;
  tray.MainWindowClose(accept);
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(endings, 1);
  EXPECT_EQ(haltings, 0);
  EXPECT_FALSE(tray.IconPresent());
  EXPECT_TRUE(form.isVisible()) << "never hidden with no way back";
}

TEST_F(TrayLifecycle, WithoutANotificationAreaMinimiseIsLeftToTheWindow) {
  available = false;
  EXPECT_FALSE(tray.MainWindowMinimise());
  EXPECT_EQ(saves, 0);
  EXPECT_FALSE(tray.IconPresent());
  EXPECT_TRUE(form.isVisible());
}

TEST_F(TrayLifecycle, TheWindowComesBackWhenTheNotificationAreaGoes) {
  tray.MainWindowMinimise();
  tray.CheckNotificationArea();
  EXPECT_FALSE(form.isVisible()) << "still there: nothing changes";
  available = false;
  tray.CheckNotificationArea();
  EXPECT_TRUE(form.isVisible());
  EXPECT_FALSE(tray.IconPresent());
  EXPECT_EQ(saves + endings + haltings, 0);
}

}  // namespace
}  // namespace arbalon
