// The opponents window on the Qt front end: opened by F3 and by a
// double-click on the enemy group, its canvas painting the ranked list, a
// click on a row reaching the enemy fields, its fields and buttons, and the
// clear question as a real box.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <string>

#include "program/opponents.h"
#include "qt/analysis_canvas.h"
#include "tests/qt/window_fixture.h"

namespace arbalon::testing {
namespace {

using enum ControlId;
using std::chrono::milliseconds;

// Builds a character page as the clipboard would hold it, with the Russian words put through Cp.
// The three opponents share level 12, armour 40 and damage 3 - 9 and differ in name and skill
// alone, so their ranking rests on skill. The page gives no life points.
std::string Page(const std::string& name, int skill) {
  return "Pugnarium\r\n" + Cp("Статистика") + "\r\n" + name + " [12]\r\n" + Cp("Уровень") +
         ": 12\r\nStrength\r\n10\r\nSkill\r\n" + std::to_string(skill) +
         "\r\nAgility\r\n20\r\nConstitution\r\n30\r\nCharisma\r\n5\r\nArmour 40\r\nDamage 3 - "
         "9\r\n";
}

class OpponentsWindowTest : public QtProgramTest {
 protected:
  // Called by each test, not from SetUp. The delays are set to zero so that the odds and the plan
  // need no waiting time, and the instant simulation is off so that reading a page does not start
  // one. Our fields go through TextEdited, the way typed text arrives, and not through a plain
  // store write.
  void StartUp() {
    P().StartUp();
    LoadLanguageFile(C(), "English.lng");
    P().Opponents().SetDelay(milliseconds(0));
    P().Analysis().SetDelay(milliseconds(0));
    C().SetChecked(chkInstantSimulate, false);
    ShowActive(MainWindow());
    for (const auto& [id, text] : {std::pair{edOurSkill, "30"},
                                   {edOurAgility, "25"},
                                   {edOurCharisma, "8"},
                                   {edOurArmour, "30"},
                                   {edOurDamageMin, "3"},
                                   {edOurDamageMax, "10"}})
      P().TextEdited(id, text);
  }
  // Reads the pages in an order that is not the ranking: Weak, Strong, Middle. The last one read
  // stays selected, which the shading checks rely on.
  void ReadThree() {
    for (const auto& [name, skill] : {std::pair{"Weak", 10}, {"Strong", 80}, {"Middle", 30}}) {
      const std::string page = Page(name, skill);
      // The page is captured by value because the hook stays installed after this turn of the loop
      // has ended.
      Fe().clipboardText = [page] { return page; };
      QTest::mouseClick(Fe().Button(btnRead), Qt::LeftButton);
    }
  }
  // Null until the window is first opened, then the same form again after a close.
  QWidget* Window() { return FormOf(WindowId::Opponents); }
  Canvas* TheCanvas() { return qobject_cast<Canvas*>(Fe().Object(cvOpponents)); }
  // A condition for SpinUntil: the odds of every opponent must be there and the canvas must hold
  // the same drawing as one made now. With the odds alone, a grab or a click could still meet the
  // canvas's previous list.
  bool ShowsTheRankedList() {
    const OpponentsState s = P().Opponents().State();
    for (const OpponentOdds* o : s.odds)
      if (o == nullptr) return false;
    return TheCanvas() != nullptr && TheCanvas()->List() == P().Opponents().Draw().list;
  }
};

TEST_F(OpponentsWindowTest, F3AndADoubleClickOnTheEnemyGroupOpenItBesideTheMainWindow) {
  StartUp();
  auto* group = qobject_cast<QGroupBox*>(Fe().Object(gbEnemy));
  ASSERT_TRUE(group);
  EXPECT_TRUE(group->toolTip().contains("F3"));
  EXPECT_EQ(Window(), nullptr) << "created when first opened";
  // The key goes to a field of the main window, so F3 has to work while the user is typing there.
  QTest::keyClick(Fe().Edit(edOurSkill), Qt::Key_F3);
  ASSERT_TRUE(Window());
  EXPECT_TRUE(Window()->isVisible());
  // Not modal, so the main window keeps taking input beside it.
  EXPECT_EQ(Window()->windowModality(), Qt::NonModal);
  EXPECT_EQ(Window()->windowTitle(), "Arbalon: opponents");
  EXPECT_EQ(Window()->size(), QSize(kOpponentsWidth, kOpponentsClientHeight));
  // Every control at its layout's place, with the language's texts.
  for (ControlId id : {cvOpponents, edOpponentName, edOpponentLifePoints, btnOpponentRemove,
                       btnOpponentsClear, lblPlanPoints, edPlanPoints}) {
    auto* w = qobject_cast<QWidget*>(Fe().Object(id));
    ASSERT_TRUE(w) << NameOf(id);
    const Rect r = ClientRectOf(id);
    EXPECT_EQ(w->geometry(), QRect(r.x, r.y, r.width, r.height)) << NameOf(id);
  }
  EXPECT_EQ(Fe().Button(btnOpponentsClear)->text(), "Clear the list...");
  EXPECT_FALSE(Fe().Edit(edOpponentName)->isEnabled()) << "no row selected";

  // Closing hides the form without destroying it: the pointer is used again on the next line, and
  // the double-click has to bring the window back.
  Window()->close();
  EXPECT_FALSE(Window()->isVisible());
  QTest::mouseDClick(group, Qt::LeftButton, {}, QPoint(20, 5));
  EXPECT_TRUE(Window()->isVisible());
}

// Follows the list from its drawing to the pixels and back through clicks. The rows come with the
// lowest skill first: Weak (10), Middle (30), Strong (80). A row's index points into the list,
// whose order is separate from the order of the rows.
TEST_F(OpponentsWindowTest, TheCanvasPaintsTheRankedListAndAClickOnARowSelectsIt) {
  StartUp();
  ReadThree();
  QTest::keyClick(Fe().Edit(edOurSkill), Qt::Key_F3);
  // The odds arrive after the window has opened, so the event loop must run before the rows are
  // final.
  ASSERT_TRUE(SpinUntil([&] { return ShowsTheRankedList(); }));
  const OpponentsDrawing d = P().Opponents().Draw();
  ASSERT_EQ(d.rows.size(), 3u);
  EXPECT_EQ(P().Opponents().List().At(d.rows[0].index).name, "Weak");

  const QImage image = TheCanvas()->grab().toImage();
  // The image is measured in device pixels, so this equality needs a screen scale of 1.
  ASSERT_EQ(image.size(), QSize(kOpponentsWidth, kOpponentsHeight));
  // The selected row (Middle, read last) is shaded, the others are not.
  const OpponentRowBox middle = d.rows[1];
  const OpponentRowBox strong = d.rows[2];
  // Samples the row's background, 30 pixels in from the right edge and 2 below the top. The exact
  // colour match fails if anything else is drawn at that point.
  EXPECT_EQ(image.pixelColor(middle.row.x + middle.row.width - 30, middle.row.y + 2),
            QColor(205, 225, 250));
  EXPECT_NE(image.pixelColor(strong.row.x + strong.row.width - 30, strong.row.y + 2),
            QColor(205, 225, 250));

  // Aims near the row's left end at half its height, away from the remove cell, so that the click
  // selects Strong and does not remove it.
  QTest::mouseClick(TheCanvas(), Qt::LeftButton, {},
                    QPoint(strong.row.x + 8, strong.row.y + strong.row.height / 2));
  EXPECT_EQ(Fe().Edit(edEnemySkill)->text(), "80");
  EXPECT_EQ(Fe().Edit(edOpponentName)->text(), "Strong");
  EXPECT_TRUE(Fe().Button(btnOpponentRemove)->isEnabled());
  // Selecting a row changes the drawing, so the canvas has to catch up before it is clicked again.
  ASSERT_TRUE(SpinUntil([&] { return ShowsTheRankedList(); }));

  // Typed life points reach the enemy field.
  QTest::keyClicks(Fe().Edit(edOpponentLifePoints), "77");
  EXPECT_EQ(Fe().Edit(edEnemyLifePoints)->text(), "77");

  // A click in a row's remove cell removes it.
  const OpponentRowBox weak = P().Opponents().Draw().rows[0];
  QTest::mouseClick(TheCanvas(), Qt::LeftButton, {},
                    QPoint(weak.remove.x + weak.remove.width / 2, weak.remove.y + 5));
  EXPECT_EQ(P().Opponents().List().Count(), 2u);
}

TEST_F(OpponentsWindowTest, ClearAsksWithARealBoxAndTheAnswerDecides) {
  StartUp();
  ReadThree();
  P().KeyPressed(WindowId::Main, Key::F3);
  // No comes first: it must leave all three opponents, which Yes then clears to 0.
  for (const auto& [answer, count] :
       {std::pair{QMessageBox::No, std::size_t{3}}, {QMessageBox::Yes, std::size_t{0}}}) {
    bool asked = false;
    // Queued before the click, because the click does not return until the box is answered; the
    // timer fires inside the box's own event loop.
    QTimer::singleShot(0, [&, answer = answer] {
      for (QMessageBox* box : OpenMessageBoxes()) {
        asked = box->text() == QString::fromStdString(OpponentText.confirmClear);
        box->button(answer)->click();
      }
    });
    QTest::mouseClick(Fe().Button(btnOpponentsClear), Qt::LeftButton);
    EXPECT_TRUE(asked);
    EXPECT_EQ(P().Opponents().List().Count(), count);
  }
  // With nothing left to clear, the button is disabled.
  EXPECT_FALSE(Fe().Button(btnOpponentsClear)->isEnabled());
}

TEST_F(OpponentsWindowTest, PointsTypedForThePlannerAreWorkedOutWhileTheWindowTakesTyping) {
  StartUp();
  ReadThree();
  P().KeyPressed(WindowId::Main, Key::F3);
  QLineEdit* points = Fe().Edit(edPlanPoints);
  // The x is dropped as it is typed, so "2x5" leaves 25, and that is the number the plan must
  // report below.
  QTest::keyClicks(points, "2x5");
  EXPECT_EQ(points->text(), "25") << "digits only";
  // The plan is finished later, from the event loop, so its status is polled before its numbers
  // are compared.
  ASSERT_TRUE(SpinUntil([&] { return P().Opponents().Plan().status == PlanView::Status::Done; }));
  EXPECT_EQ(P().Opponents().Plan().points, 25);
  EXPECT_EQ(P().Opponents().Plan().opponents, 3u);
}

TEST_F(OpponentsWindowTest, TheLabelsAndButtonsHoldTheirTextsInBothShippedLanguages) {
  StartUp();
  P().KeyPressed(WindowId::Main, Key::F3);
  for (const char* file : {"Russian.lng", "English.lng"}) {
    SCOPED_TRACE(file);
    LoadLanguageFile(C(), file);
    P().OpponentsView().TextsChanged();
    // Shows that the language really changed; otherwise both turns could measure the same texts
    // and pass.
    EXPECT_EQ(C().Text(btnOpponentRemove),
              std::string(file) == "Russian.lng" ? Cp("Удалить") : "Remove");
    for (ControlId id : {lblOpponentName, lblOpponentLifePoints, lblPlanPoints, btnOpponentRemove,
                         btnOpponentsClear}) {
      auto* w = qobject_cast<QWidget*>(Fe().Object(id));
      ASSERT_TRUE(w) << NameOf(id);
      const QString text = ToQString(C().Text(id));
      EXPECT_FALSE(text.isEmpty()) << NameOf(id);
      // A button's frame takes a few pixels of each side.
      const int room = w->width() - (qobject_cast<QPushButton*>(w) ? 12 : 0);
      EXPECT_LE(QFontMetrics(w->font()).horizontalAdvance(text), room) << NameOf(id);
    }
  }
}

}  // namespace
}  // namespace arbalon::testing
