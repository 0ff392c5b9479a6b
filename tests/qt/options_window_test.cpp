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
#include "program/settings_binding.h"
#include "window_fixture.h"

namespace arbalon::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using enum ControlId;

class OptionsWindowTest : public QtProgramTest {
 protected:
  // The main and options windows as start-up builds them; the options
  // window's creation loads the settings and the language.
  void Build() {
    // The main window must exist first, because creating the options window loads settings into
    // the main window's fields as well, such as edOurDamageMax.
    P().BuildMainWindow();
    P().BuildOptionsWindow();
  }
  Form* Window() { return FormOf(WindowId::Options); }
  // Serves push buttons, the check box and radio buttons alike, through their common Qt base; it
  // gives null for a widget that is no button, such as the group box.
  QAbstractButton* B(ControlId id) { return qobject_cast<QAbstractButton*>(Fe().Widget(id)); }
  QRadioButton* R(ControlId id) { return qobject_cast<QRadioButton*>(Fe().Widget(id)); }

  // Runs one showing of the window in which `user` acts, and reports whether
  // the settings file was written by the time the showing ended and again by
  // the close request that follows it (the file is removed in between).
  struct Writes {
    bool duringShowing = false;
    bool afterShowing = false;
    // The file's content after each of the two moments, left empty where nothing was written.
    std::string first, second;
  };
  Writes ShowAndLeave(const std::function<void()>& user) {
    folder.removeSettings();
    // Queued beforehand, because ShowSecondaryWindow returns only when the showing has ended. The
    // user's actions run inside its event loop.
    QTimer::singleShot(0, user);
    P().ShowSecondaryWindow(WindowId::Options);
    Writes writes;
    writes.duringShowing = folder.settingsExist();
    if (writes.duringShowing) writes.first = folder.readSettings();
    // Without this removal, a file left from the showing would pass for a second write.
    folder.removeSettings();
    EXPECT_TRUE(Window()->isVisible()) << "hidden before the posted close request";
    // Delivers the posted close request, which hides the window and may write the settings again.
    QApplication::processEvents();
    writes.afterShowing = folder.settingsExist();
    if (writes.afterShowing) writes.second = folder.readSettings();
    EXPECT_FALSE(Window()->isVisible());
    return writes;
  }
};

TEST_F(OptionsWindowTest, FormAsBuilt) {
  // The Russian file leaves the window the texts it is created with.
  folder.writeSettings("[Main]\r\nLanguage=Russian.lng\r\n");
  Build();
  EXPECT_FALSE(Window()->isVisible());
  EXPECT_EQ(Window()->windowTitle(), QString::fromUtf8("Настройки"));
  EXPECT_EQ(Window()->pos(), QPoint(351, 225));
  EXPECT_EQ(Window()->size(), QSize(302, 204));
  EXPECT_EQ(Window()->minimumSize(), Window()->maximumSize()) << "the border cannot be dragged";
  EXPECT_TRUE(Window()->isWindow());

  struct Row {
    QWidget* widget;
    QWidget* parent;
    QString text;
    QRect geometry;
  };
  // Listed in creation order, which is compared at the end, and not from top to bottom: Safari is
  // created second but sits lowest. Geometry is relative to the parent, so FireFox at (8, 24) in a
  // group at (8, 8) stands at (16, 32) in the window.
  const Row rows[] = {
      {B(btnOptionsOk), Window(), QString::fromUtf8("ОК"), {216, 176, 81, 22}},
      {B(btnOptionsCancel), Window(), QString::fromUtf8("Отмена"), {128, 176, 80, 22}},
      {Fe().Group(gbBrowser), Window(), QString::fromUtf8("Браузер"), {8, 8, 289, 129}},
      {R(rbFireFox), Fe().Group(gbBrowser), "FireFox", {8, 24, 72, 22}},
      {R(rbSafari), Fe().Group(gbBrowser), "Safari", {8, 96, 72, 22}},
      {R(rbOpera), Fe().Group(gbBrowser), QString::fromUtf8("Опера"), {8, 48, 72, 22}},
      {R(rbIE), Fe().Group(gbBrowser), QString::fromUtf8("Ослик"), {8, 72, 72, 22}},
      {B(chkInstantSimulate),
       Window(),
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
    // A group box has a title where a button has a text; each row is one or the other.
    EXPECT_EQ(group ? group->title() : button->text(), row.text);
    created << row.widget;
  }
  // The "ОК" is written with two Cyrillic letters.
  EXPECT_EQ(B(btnOptionsOk)->text(), QString(QChar(0x041E)) + QChar(0x041A));
  // The frame takes no focus itself, so Tab passes it by.
  EXPECT_EQ(Fe().Group(gbBrowser)->focusPolicy(), Qt::NoFocus);

  // Creation order, which is also the Tab order.
  QList<QWidget*> order;
  // Qt keeps children in the order they were added. The walk goes one level down, into the browser
  // group, and skips children that are no widgets.
  for (QObject* child : Window()->children()) {
    if (auto* widget = qobject_cast<QWidget*>(child)) {
      order << widget;
      if (widget == Fe().Group(gbBrowser)) {
        for (QObject* inner : widget->children()) {
          if (auto* w = qobject_cast<QWidget*>(inner)) order << w;
        }
      }
    }
  }
  // Comparing whole lists also catches a widget that the table does not name.
  EXPECT_EQ(order, created);
}

TEST_F(OptionsWindowTest, TheRadioButtonsAreOneGroup) {
  Build();
  EXPECT_TRUE(R(rbFireFox)->isChecked());
  // FireFox starts out checked, so it is picked last; clicking it first would change nothing and
  // prove nothing. After each pick all four buttons are looked at, so a second checked one is
  // noticed.
  for (QRadioButton* pick : {R(rbOpera), R(rbIE), R(rbSafari), R(rbFireFox)}) {
    pick->click();
    for (QRadioButton* other : {R(rbFireFox), R(rbSafari), R(rbOpera), R(rbIE)}) {
      EXPECT_EQ(other->isChecked(), other == pick);
    }
  }
}

TEST_F(OptionsWindowTest, ChoicesAreReadAtThisMoment) {
  Build();
  // No settings were written before Build, so these are the defaults: FireFox, with instant
  // simulation on.
  EXPECT_EQ(CurrentBrowserLayout(C()), BrowserLayout::FireFox);
  EXPECT_TRUE(InstantSimulateOn(C()));
  R(rbIE)->click();
  B(chkInstantSimulate)->click();
  EXPECT_EQ(CurrentBrowserLayout(C()), BrowserLayout::IE);
  EXPECT_FALSE(InstantSimulateOn(C()));
  EXPECT_TRUE(C().Checked(ControlId::rbIE));
  EXPECT_EQ(C().Text(ControlId::rbSafari), "Safari");
}

// Cancel does not put the radio buttons back and does not save by itself. The single write comes
// from the close request after the showing, and it already holds the new choice. The key is
// spelled "Brouser" in the file, and the tests look for that spelling.
TEST_F(OptionsWindowTest, CancelKeepsTheNewBrowserAndWritesItOnce) {
  Build();
  const Writes writes = ShowAndLeave([&] {
    R(rbOpera)->click();
    B(btnOptionsCancel)->click();
  });
  EXPECT_FALSE(writes.duringShowing);
  ASSERT_TRUE(writes.afterShowing);
  EXPECT_THAT(writes.second, HasSubstr("Brouser=Opera\r\n"));
  EXPECT_TRUE(R(rbOpera)->isChecked());
  EXPECT_EQ(CurrentBrowserLayout(C()), BrowserLayout::Opera);
}

TEST_F(OptionsWindowTest, OkWritesTwiceWithTheSameContent) {
  Build();
  // A field of the main window, changed before the showing: saving from the options window writes
  // the main window's values too, here as Umenie=33.
  C().SetText(ControlId::edOurSkill, "33");
  const Writes writes = ShowAndLeave([&] {
    R(rbSafari)->click();
    B(btnOptionsOk)->click();
  });
  // The OK button saves during the showing and the close request saves again. Nothing changes in
  // between, so the two files must be equal.
  ASSERT_TRUE(writes.duringShowing);
  ASSERT_TRUE(writes.afterShowing);
  EXPECT_EQ(writes.first, writes.second);
  EXPECT_THAT(writes.first, HasSubstr("Brouser=Safari\r\n"));
  EXPECT_THAT(writes.first, HasSubstr("Umenie=33\r\n"));
}

TEST_F(OptionsWindowTest, TheCloseBoxWritesOnce) {
  Build();
  const Writes writes = ShowAndLeave([&] {
    B(chkInstantSimulate)->click();
    // A close during the showing ends it but leaves the window visible until the posted request
    // arrives, as ShowAndLeave checks. That request makes the single write.
    Window()->close();
  });
  EXPECT_FALSE(writes.duringShowing);
  ASSERT_TRUE(writes.afterShowing);
  EXPECT_THAT(writes.second, HasSubstr("InstantSimulate=0\r\n"));
}

TEST_F(OptionsWindowTest, ASecondShowingShowsTheFirstShowingsChoices) {
  folder.writeSettings("[Main]\r\nBrouser=IE\r\nInstantSimulate=1\r\n");
  Build();
  ASSERT_TRUE(R(rbIE)->isChecked());
  // The first showing moves both choices away from the loaded ones, IE to Safari and on to off,
  // and its writes are of no interest here.
  ShowAndLeave([&] {
    R(rbSafari)->click();
    B(chkInstantSimulate)->click();
    B(btnOptionsCancel)->click();
  });
  // The file now says something else again; the window does not read it.
  folder.writeSettings("[Main]\r\nBrouser=Opera\r\nInstantSimulate=1\r\n");
  // Both start at the opposite of what is expected, so the test fails if the showing never runs
  // the lambda.
  bool safariShown = false, instantShown = true;
  const Writes writes = ShowAndLeave([&] {
    safariShown = Window()->isVisible() && R(rbSafari)->isChecked();
    instantShown = B(chkInstantSimulate)->isChecked();
    B(btnOptionsCancel)->click();
  });
  EXPECT_TRUE(safariShown);
  EXPECT_FALSE(instantShown);
  EXPECT_THAT(writes.second, HasSubstr("Brouser=Safari\r\n"));
}

// Stored names are matched by case, so "opera" is not Opera. No button is checked, the layout is
// nullopt, and saving writes an empty value in place of the unknown one.
TEST_F(OptionsWindowTest, AnUnknownStoredBrowserShowsNoneCheckedAndSavesEmpty) {
  folder.writeSettings("[Main]\r\nBrouser=opera\r\n");
  Build();
  for (QRadioButton* button : {R(rbFireFox), R(rbSafari), R(rbOpera), R(rbIE)}) {
    EXPECT_FALSE(button->isChecked()) << button->text().toStdString();
  }
  EXPECT_EQ(CurrentBrowserLayout(C()), std::nullopt);
  const Writes writes = ShowAndLeave([&] { B(btnOptionsOk)->click(); });
  EXPECT_THAT(writes.first, HasSubstr("Brouser=\r\n"));
  EXPECT_EQ(writes.first, writes.second);
}

TEST_F(OptionsWindowTest, CreationLoadsTheSettingsAndTheLanguage) {
  // Both files have to be in place before Build, since creating the window is what reads them.
  folder.installLanguage("Russian.lng");
  folder.writeSettings(
      "[Main]\r\nBrouser=Safari\r\nLanguage=Russian.lng\r\nInstantSimulate=0\r\n"
      "[Char]\r\nUronUp=15\r\n");
  Build();
  EXPECT_TRUE(R(rbSafari)->isChecked());
  EXPECT_FALSE(B(chkInstantSimulate)->isChecked());
  EXPECT_EQ(CurrentLanguageFile, "Russian.lng");
  EXPECT_EQ(C().Text(ControlId::edOurDamageMax), "15");
  // The store holds its texts in code page 1251, so the expected word is converted before
  // comparing.
  EXPECT_EQ(C().Text(ControlId::lblOurStrength), Utf8ToCp1251("Сила"));
}

TEST_F(OptionsWindowTest, AFailedSaveShowsItsErrorOnceAndChangesNothingElse) {
  Build();
  R(rbIE)->click();
  // A folder under the settings file's name makes the write fail for any user, even one whom file
  // permissions would not stop.
  std::filesystem::create_directory(folder.settingsPath());
  EXPECT_FALSE(P().SaveSettings());
  // Comparing the whole vector checks the count as well as the text: one failed save gives one
  // message.
  EXPECT_EQ(messages_, std::vector<QString>{
                           QString::fromStdString("Unable to write to " + folder.settingsPath())});
  EXPECT_TRUE(R(rbIE)->isChecked());
  EXPECT_TRUE(B(chkInstantSimulate)->isChecked());
  EXPECT_FALSE(Window()->isVisible());
  // The failed save must leave what stands at that path as it was.
  EXPECT_TRUE(std::filesystem::is_directory(folder.settingsPath()));
}

}  // namespace
}  // namespace arbalon::testing
