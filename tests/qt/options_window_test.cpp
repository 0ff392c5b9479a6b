// The options window on real widgets: its form, and how each way of leaving
// it writes the settings file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>
#include <string>

#include "config/settings.h"
#include "engine/codepage.h"
#include "program/headless_window.h"
#include "tests/ui/options_test_support.h"
#include "ui/options_window.h"
#include "ui/startup.h"

namespace arbalon {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class OptionsWindowTest : public ::testing::Test {
 protected:
  // Runs one showing of the window in which `user` acts, and reports whether
  // the settings file was written by the time the showing ended and again by
  // the close request that follows it (the file is removed in between).
  struct Writes {
    bool duringShowing = false;
    bool afterShowing = false;
    std::string first, second;
  };
  Writes ShowAndLeave(OptionsWindow& window, const std::function<void()>& user) {
    folder.removeSettings();
    QTimer::singleShot(0, user);
    ShowSecondaryWindow(&window);
    Writes writes;
    writes.duringShowing = folder.settingsExist();
    if (writes.duringShowing) writes.first = folder.readSettings();
    folder.removeSettings();
    EXPECT_TRUE(window.isVisible()) << "hidden before the posted close request";
    QApplication::processEvents();
    writes.afterShowing = folder.settingsExist();
    if (writes.afterShowing) writes.second = folder.readSettings();
    EXPECT_FALSE(window.isVisible());
    return writes;
  }

  testing::TempProgramFolder folder;
  HeadlessWindow main;
};

TEST_F(OptionsWindowTest, FormAsBuilt) {
  OptionsWindow window(main);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(window.windowTitle(), QString::fromUtf8("Настройки"));
  EXPECT_EQ(window.pos(), QPoint(351, 225));
  EXPECT_EQ(window.size(), QSize(302, 204));
  EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "the border cannot be dragged";
  EXPECT_TRUE(window.isWindow());

  struct Row {
    QWidget* widget;
    QWidget* parent;
    QString text;
    QRect geometry;
  };
  const Row rows[] = {
      {window.btnOptionsOk, &window, QString::fromUtf8("ОК"), {216, 176, 81, 22}},
      {window.btnOptionsCancel, &window, QString::fromUtf8("Отмена"), {128, 176, 80, 22}},
      {window.gbBrowser, &window, QString::fromUtf8("Браузер"), {8, 8, 289, 129}},
      {window.rbFireFox, window.gbBrowser, "FireFox", {8, 24, 72, 22}},
      {window.rbSafari, window.gbBrowser, "Safari", {8, 96, 72, 22}},
      {window.rbOpera, window.gbBrowser, QString::fromUtf8("Опера"), {8, 48, 72, 22}},
      {window.rbIE, window.gbBrowser, QString::fromUtf8("Ослик"), {8, 72, 72, 22}},
      {window.chkInstantSimulate,
       &window,
       QString::fromUtf8("Симулировать при вчитывании"),
       {8, 152, 289, 22}},
  };
  QList<QWidget*> created;
  for (const Row& row : rows) {
    ASSERT_NE(row.widget, nullptr);
    EXPECT_EQ(row.widget->parentWidget(), row.parent) << row.text.toStdString();
    EXPECT_EQ(row.widget->geometry(), row.geometry) << row.text.toStdString();
    const auto* group = qobject_cast<QGroupBox*>(row.widget);
    const auto* button = qobject_cast<QAbstractButton*>(row.widget);
    EXPECT_EQ(group ? group->title() : button->text(), row.text);
    created << row.widget;
  }
  // The "ОК" is written with two Cyrillic letters.
  EXPECT_EQ(window.btnOptionsOk->text(), QString(QChar(0x041E)) + QChar(0x041A));
  EXPECT_EQ(window.gbBrowser->focusPolicy(), Qt::NoFocus);

  // Creation order, which is also the Tab order.
  QList<QWidget*> order;
  for (QObject* child : window.children()) {
    if (auto* widget = qobject_cast<QWidget*>(child)) {
      order << widget;
      if (widget == window.gbBrowser) {
        for (QObject* inner : widget->children()) {
          if (auto* w = qobject_cast<QWidget*>(inner)) order << w;
        }
      }
    }
  }
  EXPECT_EQ(order, created);
}

TEST_F(OptionsWindowTest, TheRadioButtonsAreOneGroup) {
  OptionsWindow window(main);
  EXPECT_TRUE(window.rbFireFox->isChecked());
  for (QRadioButton* pick : {window.rbOpera, window.rbIE, window.rbSafari, window.rbFireFox}) {
    pick->click();
    for (QRadioButton* other : {window.rbFireFox, window.rbSafari, window.rbOpera, window.rbIE}) {
      EXPECT_EQ(other->isChecked(), other == pick);
    }
  }
}

TEST_F(OptionsWindowTest, ChoicesAreReadAtThisMoment) {
  OptionsWindow window(main);
  EXPECT_EQ(window.CurrentBrowserLayout(), BrowserLayout::FireFox);
  EXPECT_TRUE(window.InstantSimulateOn());
  window.rbIE->click();
  window.chkInstantSimulate->click();
  EXPECT_EQ(window.CurrentBrowserLayout(), BrowserLayout::IE);
  EXPECT_FALSE(window.InstantSimulateOn());
  EXPECT_TRUE(window.controls().Checked(ControlId::rbIE));
  EXPECT_EQ(window.controls().Text(ControlId::rbSafari), "Safari");
}

TEST_F(OptionsWindowTest, CancelKeepsTheNewBrowserAndWritesItOnce) {
  OptionsWindow window(main);
  const Writes writes = ShowAndLeave(window, [&] {
    window.rbOpera->click();
    window.btnOptionsCancel->click();
  });
  EXPECT_FALSE(writes.duringShowing);
  ASSERT_TRUE(writes.afterShowing);
  EXPECT_THAT(writes.second, HasSubstr("Brouser=Opera\r\n"));
  EXPECT_TRUE(window.rbOpera->isChecked());
  EXPECT_EQ(window.CurrentBrowserLayout(), BrowserLayout::Opera);
}

TEST_F(OptionsWindowTest, OkWritesTwiceWithTheSameContent) {
  OptionsWindow window(main);
  main.SetText(ControlId::edOurSkill, "33");
  const Writes writes = ShowAndLeave(window, [&] {
    window.rbSafari->click();
    window.btnOptionsOk->click();
  });
  ASSERT_TRUE(writes.duringShowing);
  ASSERT_TRUE(writes.afterShowing);
  EXPECT_EQ(writes.first, writes.second);
  EXPECT_THAT(writes.first, HasSubstr("Brouser=Safari\r\n"));
  EXPECT_THAT(writes.first, HasSubstr("Umenie=33\r\n"));
}

TEST_F(OptionsWindowTest, TheCloseBoxWritesOnce) {
  OptionsWindow window(main);
  const Writes writes = ShowAndLeave(window, [&] {
    window.chkInstantSimulate->click();
    window.close();
  });
  EXPECT_FALSE(writes.duringShowing);
  ASSERT_TRUE(writes.afterShowing);
  EXPECT_THAT(writes.second, HasSubstr("InstantSimulate=0\r\n"));
}

TEST_F(OptionsWindowTest, ASecondShowingShowsTheFirstShowingsChoices) {
  folder.writeSettings("[Main]\r\nBrouser=IE\r\nInstantSimulate=1\r\n");
  OptionsWindow window(main);
  ASSERT_TRUE(window.rbIE->isChecked());
  ShowAndLeave(window, [&] {
    window.rbSafari->click();
    window.chkInstantSimulate->click();
    window.btnOptionsCancel->click();
  });
  // The file now says something else again; the window does not read it.
  folder.writeSettings("[Main]\r\nBrouser=Opera\r\nInstantSimulate=1\r\n");
  bool safariShown = false, instantShown = true;
  const Writes writes = ShowAndLeave(window, [&] {
    safariShown = window.isVisible() && window.rbSafari->isChecked();
    instantShown = window.chkInstantSimulate->isChecked();
    window.btnOptionsCancel->click();
  });
  EXPECT_TRUE(safariShown);
  EXPECT_FALSE(instantShown);
  EXPECT_THAT(writes.second, HasSubstr("Brouser=Safari\r\n"));
}

TEST_F(OptionsWindowTest, AnUnknownStoredBrowserShowsNoneCheckedAndSavesEmpty) {
  folder.writeSettings("[Main]\r\nBrouser=opera\r\n");
  OptionsWindow window(main);
  for (QRadioButton* button : {window.rbFireFox, window.rbSafari, window.rbOpera, window.rbIE}) {
    EXPECT_FALSE(button->isChecked()) << button->text().toStdString();
  }
  EXPECT_EQ(window.CurrentBrowserLayout(), std::nullopt);
  const Writes writes = ShowAndLeave(window, [&] { window.btnOptionsOk->click(); });
  EXPECT_THAT(writes.first, HasSubstr("Brouser=\r\n"));
  EXPECT_EQ(writes.first, writes.second);
}

TEST_F(OptionsWindowTest, CreationLoadsTheSettingsAndTheLanguage) {
  folder.installLanguage("Russian.lng");
  folder.writeSettings(
      "[Main]\r\nBrouser=Safari\r\nLanguage=Russian.lng\r\nInstantSimulate=0\r\n"
      "[Char]\r\nUronUp=15\r\n");
  OptionsWindow window(main);
  EXPECT_TRUE(window.rbSafari->isChecked());
  EXPECT_FALSE(window.chkInstantSimulate->isChecked());
  EXPECT_EQ(CurrentLanguageFile, "Russian.lng");
  EXPECT_EQ(main.Text(ControlId::edOurDamageMax), "15");
  EXPECT_EQ(main.Text(ControlId::lblOurStrength), Utf8ToCp1251("Сила"));
}

TEST_F(OptionsWindowTest, AFailedSaveShowsItsErrorOnceAndChangesNothingElse) {
  OptionsWindow window(main);
  window.rbIE->click();
  std::filesystem::create_directory(folder.settingsPath());
  bool written = true;
  const QStringList messages =
      testing::DismissMessageBoxes([&] { written = window.SaveSettings(); });
  EXPECT_FALSE(written);
  EXPECT_EQ(messages,
            QStringList{QString::fromStdString("Unable to write to " + folder.settingsPath())});
  EXPECT_TRUE(window.rbIE->isChecked());
  EXPECT_TRUE(window.chkInstantSimulate->isChecked());
  EXPECT_FALSE(window.isVisible());
  EXPECT_TRUE(std::filesystem::is_directory(folder.settingsPath()));
}

}  // namespace
}  // namespace arbalon
