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

#include "engine/author_flag.h"
#include "engine/batch.h"
#include "engine/codepage.h"
#include "import/clipboard.h"
#include "tests/ui/options_test_support.h"
#include "ui/help_window.h"
#include "ui/main_window.h"
#include "ui/options_window.h"
#include "ui/program_settings.h"
#include "ui/startup.h"
#include "ui/tray.h"

namespace arbalon {
namespace {

using ::testing::HasSubstr;

class StartUpTest : public ::testing::Test {
 protected:
  testing::TempProgramFolder folder;
};

TEST_F(StartUpTest, TheWindowsAreCompleteAndHidden) {
  AuthorOpponentFlag = true;
  std::unique_ptr<Program> program = StartUp();
  MainWindow& main = *program->mainWindow;
  EXPECT_EQ(
      main.Form()->windowTitle().toStdString(),
      "Arbalon v" + ReadFileVersion() + "  by tallowmere (" + std::string(AuthorSiteAddress) + ")");
  EXPECT_FALSE(AuthorOpponentFlag);
  EXPECT_TRUE(main.AuthorLink()->font().bold());
  ASSERT_NE(main.Countdown(), nullptr);
  EXPECT_FALSE(main.Form()->isVisible()) << "shown by the message loop";
  EXPECT_FALSE(program->helpWindow->isVisible());
  EXPECT_FALSE(program->optionsWindow->isVisible());
  EXPECT_FALSE(program->tray->IconPresent());
  EXPECT_FALSE(folder.settingsExist()) << "start-up reads the settings and writes nothing";
}

TEST_F(StartUpTest, TheStoredSettingsAndLanguageAreInForce) {
  folder.installLanguage("English.lng");
  folder.installLanguage("Russian.lng");
  folder.writeSettings(
      "[Main]\r\nBrouser=IE\r\nLanguage=Russian.lng\r\nInstantSimulate=0\r\n[Char]\r\nSila="
      "250\r\n");
  std::unique_ptr<Program> program = StartUp();
  MainWindow& main = *program->mainWindow;
  EXPECT_EQ(main.Controls().Text(ControlId::edOurStrength), "250");
  EXPECT_EQ(main.Controls().Text(ControlId::lblOurStrength), Utf8ToCp1251("Сила"));
  EXPECT_EQ(main.LanguageBox()->count(), 2);
  EXPECT_EQ(main.LanguageBox()->currentText(), "Russian.lng");
  EXPECT_TRUE(program->optionsWindow->rbIE->isChecked());
  EXPECT_FALSE(program->optionsWindow->InstantSimulateOn());
}

TEST_F(StartUpTest, TheButtonsOpenTheSecondaryWindowsModally) {
  std::unique_ptr<Program> program = StartUp();
  MainWindow& main = *program->mainWindow;
  main.Form()->show();

  bool helpModal = false;
  QTimer::singleShot(0, [&] {
    helpModal = QApplication::activeModalWidget() == program->helpWindow.get();
    program->helpWindow->btnHelpClose->click();
  });
  main.Button(ControlId::btnHelp)->click();
  QApplication::processEvents();
  EXPECT_TRUE(helpModal);
  EXPECT_FALSE(program->helpWindow->isVisible());

  bool optionsModal = false;
  QTimer::singleShot(0, [&] {
    optionsModal = QApplication::activeModalWidget() == program->optionsWindow.get();
    program->optionsWindow->rbSafari->click();
    program->optionsWindow->btnOptionsCancel->click();
  });
  main.Button(ControlId::btnOptions)->click();
  QApplication::processEvents();
  EXPECT_TRUE(optionsModal);
  EXPECT_FALSE(program->optionsWindow->isVisible());
  EXPECT_THAT(folder.readSettings(), HasSubstr("Brouser=Safari\r\n"));
  main.Form()->hide();
}

TEST_F(StartUpTest, AReadInTakesTheOptionsWindowsChoicesOfTheMoment) {
  folder.installLanguage("Russian.lng");
  folder.writeSettings(
      "[Main]\r\nBrouser=FireFox\r\nLanguage=Russian.lng\r\nInstantSimulate=0\r\n");
  std::unique_ptr<Program> program = StartUp();
  MainWindow& main = *program->mainWindow;
  OptionsWindow& options = *program->optionsWindow;
  FixedClipboard clipboard(testing::TempProgramFolder::Read(
      (std::filesystem::path(ARBALON_TEST_DATA) / "page_ie_enemy.txt").string()));
  main.SetClipboardSource(&clipboard);

  main.Button(ControlId::btnRead)->click();
  EXPECT_EQ(main.Controls().Text(ControlId::edEnemyStrength), "") << "not a FireFox page";

  options.rbIE->click();
  main.Button(ControlId::btnRead)->click();
  EXPECT_EQ(main.Controls().Text(ControlId::edEnemyStrength), "52");
  EXPECT_EQ(main.Controls().Text(ControlId::edProgress), "") << "no batch with InstantSimulate off";

  options.chkInstantSimulate->click();
  main.Button(ControlId::btnRead)->click();
  WaitForSimulation();
  EXPECT_EQ(main.Controls().Text(ControlId::edProgress), "1000") << "the batch ran";
}

TEST_F(StartUpTest, ClosingTheMainWindowSavesTheSettings) {
  std::unique_ptr<Program> program = StartUp();
  MainWindow& main = *program->mainWindow;
  int endings = 0;
  program->tray->trayAvailable = [] { return true; };
  program->tray->endProgram = [&] { ++endings; };
  main.Form()->show();
  main.Controls().SetText(ControlId::edOurArmour, "300");
  main.Form()->close();
  EXPECT_FALSE(main.Form()->isVisible());
  EXPECT_TRUE(program->tray->IconPresent());
  EXPECT_EQ(program->tray->Tip(), main.Form()->windowTitle().left(TrayTipLength));
  EXPECT_EQ(endings, 0);
  const std::string written = folder.readSettings();
  EXPECT_THAT(written, HasSubstr("Dospehi=300\r\n"));
  EXPECT_THAT(written, HasSubstr("Brouser=FireFox\r\n"));
  EXPECT_THAT(written, HasSubstr("Language=English.lng\r\n"));
  EXPECT_THAT(written, HasSubstr("InstantSimulate=1\r\n"));
  program->tray->RemoveTrayIcon();
}

}  // namespace
}  // namespace arbalon
