// The start-up sequence on real widgets: what the program looks like before
// its message loop starts, and the two buttons that open the secondary
// windows.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "program/program_settings.h"
#include "program/settings_binding.h"
#include "qt/tray_icon.h"
#include "window_fixture.h"

namespace arbalon::testing {
namespace {

using ::testing::HasSubstr;

class StartUpTest : public QtProgramTest {
 protected:
  // Push buttons, radio buttons and check boxes share QAbstractButton, so one helper clicks them
  // all. For any other control the cast gives nullptr, which the tests do not check, so pass
  // button ids only.
  QAbstractButton* B(ControlId id) { return qobject_cast<QAbstractButton*>(Fe().Widget(id)); }
};

TEST_F(StartUpTest, TheWindowsAreCompleteAndHidden) {
  // Set to true beforehand so that the false expected below can come only from start-up clearing
  // it.
  AuthorOpponentFlag = true;
  P().StartUp();
  EXPECT_EQ(MainWindow()->windowTitle().toStdString(), "Arbalon v" + Fe().FileVersion() +
                                                           "  by tallowmere (" +
                                                           std::string(AuthorSiteAddress) + ")");
  EXPECT_FALSE(AuthorOpponentFlag);
  EXPECT_TRUE(Fe().Label(ControlId::lblAuthorLink)->font().bold());
  ASSERT_NE(Fe().Countdown(), nullptr);
  EXPECT_FALSE(MainWindow()->isVisible()) << "shown by the message loop";
  EXPECT_FALSE(FormOf(WindowId::Help)->isVisible());
  EXPECT_FALSE(FormOf(WindowId::Options)->isVisible());
  EXPECT_FALSE(P().IconPresent());
  EXPECT_FALSE(Fe().Tray().Present());
  EXPECT_FALSE(folder.settingsExist()) << "start-up reads the settings and writes nothing";
}

TEST_F(StartUpTest, TheStoredSettingsAndLanguageAreInForce) {
  // Language files and settings must be in the folder before P().StartUp(). The two files
  // installed here are the two entries expected in the language box.
  folder.installLanguage("English.lng");
  folder.installLanguage("Russian.lng");
  folder.writeSettings(
      "[Main]\r\nBrouser=IE\r\nLanguage=Russian.lng\r\nInstantSimulate=0\r\n[Char]\r\nSila="
      "250\r\n");
  P().StartUp();
  EXPECT_EQ(C().Text(ControlId::edOurStrength), "250");
  // The program's copy of a label is in code page 1251, so the UTF-8 literal is converted before
  // it is compared.
  EXPECT_EQ(C().Text(ControlId::lblOurStrength), Utf8ToCp1251("Сила"));
  EXPECT_EQ(Fe().LanguageBox()->count(), 2);
  EXPECT_EQ(Fe().LanguageBox()->currentText(), "Russian.lng");
  EXPECT_TRUE(B(ControlId::rbIE)->isChecked());
  EXPECT_FALSE(InstantSimulateOn(C()));
}

TEST_F(StartUpTest, TheButtonsOpenTheSecondaryWindowsModally) {
  P().StartUp();
  MainWindow()->show();

  bool helpModal = false;
  // click() on the opening button returns only after the secondary window has ended its showing,
  // so the look at it and the click that closes it are queued first.
  QTimer::singleShot(0, [&] {
    helpModal = QApplication::activeModalWidget() == FormOf(WindowId::Help);
    B(ControlId::btnHelpClose)->click();
  });
  Fe().Button(ControlId::btnHelp)->click();
  QApplication::processEvents();
  EXPECT_TRUE(helpModal);
  EXPECT_FALSE(FormOf(WindowId::Help)->isVisible());

  bool optionsModal = false;
  QTimer::singleShot(0, [&] {
    optionsModal = QApplication::activeModalWidget() == FormOf(WindowId::Options);
    // The browser is chosen and the window then left through btnOptionsCancel. The settings file
    // is still expected to hold Safari, so that button does not take the choice back.
    B(ControlId::rbSafari)->click();
    B(ControlId::btnOptionsCancel)->click();
  });
  Fe().Button(ControlId::btnOptions)->click();
  QApplication::processEvents();
  EXPECT_TRUE(optionsModal);
  EXPECT_FALSE(FormOf(WindowId::Options)->isVisible());
  EXPECT_THAT(folder.readSettings(), HasSubstr("Brouser=Safari\r\n"));
  MainWindow()->hide();
}

TEST_F(StartUpTest, AReadInTakesTheOptionsWindowsChoicesOfTheMoment) {
  folder.installLanguage("Russian.lng");
  folder.writeSettings(
      "[Main]\r\nBrouser=FireFox\r\nLanguage=Russian.lng\r\nInstantSimulate=0\r\n");
  P().StartUp();
  const std::string page = TempProgramFolder::Read(
      (std::filesystem::path(ARBALON_TEST_DATA) / "page_ie_enemy.txt").string());
  // Replaces the desktop's clipboard with a fixed Internet Explorer page. The same text is read
  // three times, so each difference in outcome comes from the option clicked in between.
  Fe().clipboardText = [&] { return page; };

  Fe().Button(ControlId::btnRead)->click();
  EXPECT_EQ(C().Text(ControlId::edEnemyStrength), "") << "not a FireFox page";

  // The option is switched without opening its window or restarting: the read-in looks at the
  // button's state at the moment of the click.
  B(ControlId::rbIE)->click();
  Fe().Button(ControlId::btnRead)->click();
  EXPECT_EQ(C().Text(ControlId::edEnemyStrength), "52");
  EXPECT_EQ(C().Text(ControlId::edProgress), "") << "no batch with InstantSimulate off";

  B(ControlId::chkInstantSimulate)->click();
  Fe().Button(ControlId::btnRead)->click();
  WaitForSimulation();
  // The test sets no count, so 1000 is what the count field holds by itself.
  EXPECT_EQ(C().Text(ControlId::edProgress), "1000") << "the batch ran";
}

TEST_F(StartUpTest, ClosingTheMainWindowSavesTheSettings) {
  P().StartUp();
  // Makes the outcome independent of whether the machine running the test has a notification area;
  // without one, closing would end the program instead of hiding it.
  Fe().Tray().available = [] { return true; };
  MainWindow()->show();
  C().SetText(ControlId::edOurArmour, "300");
  MainWindow()->close();
  EXPECT_FALSE(MainWindow()->isVisible());
  EXPECT_TRUE(P().IconPresent());
  EXPECT_TRUE(Fe().Tray().Present());
  EXPECT_EQ(Fe().Tray().Tip(), MainWindow()->windowTitle().left(TrayTipLength));
  // Neither way of ending the program was used: closing put the window behind the icon.
  EXPECT_EQ(endings_ + quits_, 0);
  const std::string written = folder.readSettings();
  EXPECT_THAT(written, HasSubstr("Dospehi=300\r\n"));
  // No settings file was there at start-up, so these three lines are defaults written out along
  // with the edited armour.
  EXPECT_THAT(written, HasSubstr("Brouser=FireFox\r\n"));
  EXPECT_THAT(written, HasSubstr("Language=English.lng\r\n"));
  EXPECT_THAT(written, HasSubstr("InstantSimulate=1\r\n"));
  Fe().Tray().Remove();
}

TEST_F(StartUpTest, ASettingsFileThatCannotBeReadIsToldOnceTheWindowShowsInANoteOverNoControl) {
  // A folder in its place: there, but no file to read (the program tests
  // hold a real file locked or unreadable).
  std::filesystem::create_directory(folder.settingsPath());
  P().StartUp();
  EXPECT_EQ(Fe().Hint(), nullptr) << "nothing before the window";
  QLabel* hint = nullptr;
  QRect note;
  bool windowShown = false;
  // Looked at from inside the event loop, which then ends; exit(), since a
  // quit() would ask the windows to close, which they refuse.
  QTimer look;
  // The timer looks every 20 ms and gives up at the 101st tick, about two seconds, so a note that
  // never appears fails the test instead of hanging it.
  int ticks = 0;
  QObject::connect(&look, &QTimer::timeout, [&] {
    hint = Fe().Hint();
    windowShown = MainWindow()->isVisible();
    // The rectangle is kept while the note is on screen. It stays null until then, which is also
    // what keeps the loop going.
    if (hint != nullptr && hint->isVisible()) note = hint->frameGeometry();
    if (!note.isNull() || ++ticks > 100) QCoreApplication::exit(0);
  });
  look.start(20);
  EXPECT_EQ(P().Run(), 0);
  look.stop();
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(windowShown);
  ASSERT_FALSE(note.isNull()) << "shown";
  EXPECT_TRUE(hint->text().contains(QString::fromStdString(folder.settingsPath())))
      << hint->text().toStdString();
  // It covers no control (the notice line is what notes stand over), and the
  // window takes input.
  for (const ControlLayout& c : LayoutOf(WindowId::Main).controls) {
    QWidget* w = Fe().Widget(c.id);
    if (w == nullptr || w == hint || !w->isVisible() || c.id == ControlId::lblTranslateNotice)
      continue;
    EXPECT_FALSE(note.intersects(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()))) << NameOf(c.id);
  }
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  // The unreadable settings must not stop start-up: the program runs on with the default browser
  // choice.
  EXPECT_TRUE(B(ControlId::rbFireFox)->isChecked()) << "the defaults";
  MainWindow()->hide();
}

}  // namespace
}  // namespace arbalon::testing
