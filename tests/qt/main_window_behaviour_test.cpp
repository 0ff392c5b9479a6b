// The window's own behaviour: Clear, the language box, the links and the blink.
#include <QAbstractItemView>
#include <QComboBox>
#include <QEnterEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include "window_fixture.h"

namespace arbalon::testing {
namespace {

using enum ControlId;

using MainWindowBehaviourTest = WindowTest;

// Both lists are filled before the click, the fields to empty with "42" and the rest with "7", so
// the result shows the exact border between them. A field that moves into or out of the Clear
// button's reach has to move between these two arrays as well.
TEST_F(MainWindowBehaviourTest, ClearEmptiesExactlyItsFieldsAndIsIdempotent) {
  const ControlId cleared[] = {edEnemyLifePoints, edEnemyStrength,     edEnemySkill,
                               edEnemyAgility,    edEnemyConstitution, edEnemyCharisma,
                               edEnemyArmour,     edEnemyDamageMin,    edEnemyDamageMax,
                               edEnemyAvgDamage,  edOurAvgDamage,      edWinChance};
  const ControlId kept[] = {
      edOurStrength,  edOurSkill,     edOurAgility,     edOurConstitution, edOurCharisma,
      edOurArmour,    edOurDamageMin, edOurDamageMax,   edSimulationCount, edProgress,
      edOurMaxDamage, edOurMinDamage, edEnemyMaxDamage, edEnemyMinDamage,  edOurAbsorb,
      edEnemyAbsorb,  edOurHitRate,   edEnemyHitRate,   edOurCalcChance,   edEnemyCalcChance};
  for (ControlId id : cleared) C().SetText(id, "42");
  for (ControlId id : kept) C().SetText(id, "7");
  // The flag lives outside the test, so it is raised here to show that Clear leaves it alone and
  // lowered again at the end, or the raised value would outlast this test.
  AuthorOpponentFlag = true;
  // The second round clicks Clear on fields that are already empty. The same expectations must
  // hold, which is the idempotence the test is named for.
  for (int round = 0; round < 2; ++round) {
    QTest::mouseClick(Fe().Button(btnClear), Qt::LeftButton);
    for (ControlId id : cleared) {
      // The text is read twice on purpose, once through C() and once from the widget itself, so
      // the two cannot drift apart unnoticed.
      EXPECT_EQ(C().Text(id), "") << NameOf(id);
      EXPECT_EQ(Fe().Edit(id)->text(), "") << NameOf(id);
    }
    for (ControlId id : kept) EXPECT_EQ(Fe().Edit(id)->text(), "7") << NameOf(id);
  }
  EXPECT_TRUE(AuthorOpponentFlag);
  AuthorOpponentFlag = false;
}

// Every control of the language file's [Interface] table, with its English text.
struct Retitled {
  ControlId id;
  const char* english;
  // Null where no Russian text is pinned. The Russian pass skips such a row, while the English
  // pass checks every row.
  const char* russian;
};
constexpr Retitled kInterface[] = {
    {lblOurStrength, "Strength", "Сила"},
    {lblOurSkill, "Skill", "Умение"},
    {lblOurAgility, "Agility", "Ловкость"},
    {lblOurConstitution, "Constitution", "Выносливость"},
    {lblOurCharisma, "Charisma", "Харизма"},
    {lblOurArmour, "Armour", "Доспехи"},
    {lblOurDamage, "Damage", "Урон"},
    {lblEnemyStrength, "Strength", "Сила"},
    {lblEnemySkill, "Skill", "Умение"},
    {lblEnemyAgility, "Agility", "Ловкость"},
    {lblEnemyConstitution, "Constitution", "Выносливость"},
    {lblEnemyCharisma, "Charisma", "Харизма"},
    {lblEnemyArmour, "Armour", "Доспехи"},
    {lblEnemyDamage, "Damage", "Урон"},
    {lblEnemyLifePoints, "Life points", nullptr},
    {gbOur, "My characteristics", nullptr},
    {gbEnemy, "Enemy", nullptr},
    {gbResults, "Results", nullptr},
    {lblSrDemage, "Avg. damage", nullptr},
    {lblMaxDemage, "Max damage", nullptr},
    {lblMinDemage, "Min damage", nullptr},
    {lblAbsorb, "Absorption", nullptr},
    {lblChance, "Chance to hit", nullptr},
    {lblCalculated, "Calculated", nullptr},
    {lblSimulationCount, "Simulation count", nullptr},
    {lblNewVersion, "New versions here", nullptr},
    {gbWinChance, "Probability of victory", nullptr},
    {btnClear, "Clear", "Очистить"},
    {btnRead, "Read in", "Вчитать"},
    {btnSimulate, "Simulate", "Симулировать"},
    {btnHelp, "Help", "Помощь"},
    {btnOptions, "Options", "Настройки"},
};

// Asks for the id as a group box, then a label, then a button, and takes the first that is not
// null. It reads the widget directly, without going through C(), so a caption that never reached
// the screen shows up. An id that is none of the three yields an empty string, which matches no
// row of kInterface.
QString WidgetText(QtFrontEnd& w, ControlId id) {
  if (auto* g = w.Group(id)) return g->title();
  if (auto* l = w.Label(id)) return l->text();
  if (auto* b = w.Button(id)) return b->text();
  return {};
}

// findText gives -1 when no entry matches, so callers assert that the result is at least 0 before
// they use it as an index.
int IndexOf(QComboBox* box, const QString& text) {
  return box->findText(text);
}

TEST_F(MainWindowBehaviourTest, PickingALanguageRetitlesEveryInterfaceControl) {
  ListLanguageFiles(C());
  QComboBox* box = Fe().LanguageBox();
  const int russian = IndexOf(box, "Russian.lng");
  const int english = IndexOf(box, "English.lng");
  ASSERT_GE(russian, 0);
  ASSERT_GE(english, 0);
  // Indexes are used interchangeably on C() and on the QComboBox, which only works while both hold
  // the same number of entries.
  ASSERT_EQ(C().ItemCount(cbLanguage), box->count());

  // setCurrentIndex alone does not emit activated, which Qt keeps for picks by the user. The test
  // therefore does both steps itself, in the order the real list uses.
  box->setCurrentIndex(russian);  // as the list does before it reports the pick
  emit box->activated(russian);
  EXPECT_EQ(CurrentLanguageFile, "Russian.lng");
  EXPECT_EQ(box->currentText(), "Russian.lng");
  for (const Retitled& r : kInterface) {
    if (!r.russian) continue;
    EXPECT_EQ(WidgetText(Fe(), r.id), QString::fromUtf8(r.russian)) << NameOf(r.id);
  }

  // English comes second, so every row that turned Russian has to change back. Captions that had
  // merely kept their first English text would not be told apart if it came first.
  box->setCurrentIndex(english);
  emit box->activated(english);
  EXPECT_EQ(CurrentLanguageFile, "English.lng");
  for (const Retitled& r : kInterface) {
    EXPECT_EQ(WidgetText(Fe(), r.id), QString::fromUtf8(r.english)) << NameOf(r.id);
    EXPECT_EQ(C().Text(r.id), r.english) << NameOf(r.id);
  }
  // Captions no key covers keep their texts.
  EXPECT_EQ(C().Text(lblPercent), "%");
  EXPECT_EQ(C().Text(btnCountdownPause), "||");
  EXPECT_EQ(C().Text(lblOurDamageDash), "-");
}

TEST_F(MainWindowBehaviourTest, LanguagePickThroughThePopupList) {
  ListLanguageFiles(C());
  QComboBox* box = Fe().LanguageBox();
  // The popup and its key handling need a window that is shown and active. The tests that emit the
  // signal themselves do without that.
  ShowActive(MainWindow());
  const int russian = IndexOf(box, "Russian.lng");
  ASSERT_GE(russian, 0);
  box->showPopup();
  QAbstractItemView* view = box->view();
  // The popup may take some turns of the event loop to appear. A Return sent to the view before
  // then would not count as a pick from the open list.
  ASSERT_TRUE(SpinUntil([&] { return view->isVisible(); }));
  const QModelIndex item = view->model()->index(russian, 0);
  // Moving the view's current item only marks the entry. The Return that follows is what makes it
  // a pick, and it takes the same path as a user's keyboard choice.
  view->setCurrentIndex(item);
  QTest::keyClick(view, Qt::Key_Return);
  ASSERT_TRUE(SpinUntil([&] { return CurrentLanguageFile == "Russian.lng"; }));
  EXPECT_EQ(C().Text(btnRead), Cp("Вчитать"));
  EXPECT_EQ(box->lineEdit()->text(), "Russian.lng");
  EXPECT_EQ(C().CurrentIndex(cbLanguage), russian);
  MainWindow()->hide();
}

TEST_F(MainWindowBehaviourTest, TypingIntoTheLanguageBoxLoadsTheEmptyName) {
  ListLanguageFiles(C());
  CurrentLanguageFile = "Russian.lng";
  LoadLanguageFile(C(), "Russian.lng");
  QComboBox* box = Fe().LanguageBox();
  QTest::keyClick(box->lineEdit(), Qt::Key_End);
  // One character added at the end makes "Russian.lngx", which names no entry. The language name
  // then becomes empty and the index -1, although Russian was loaded just before.
  QTest::keyClicks(box->lineEdit(), "x");
  EXPECT_EQ(CurrentLanguageFile, "");
  EXPECT_EQ(C().CurrentIndex(cbLanguage), -1);
  // Every control got its fallback text; the typed text stays.
  EXPECT_EQ(C().Text(btnRead), "ReadIn");
  EXPECT_EQ(C().Text(gbOur), "OurStat");
  EXPECT_EQ(box->lineEdit()->text(), "Russian.lngx");
  // Typing must not add the typed text to the list, so the widget and C() still agree on the
  // count.
  EXPECT_EQ(box->count(), C().ItemCount(cbLanguage));
}

// Finishing a typed edit is no change of its own, even when the typed text
// names an entry: the last keystroke's empty name stays in force.
struct FinishedEdit {
  // Becomes the suffix of the test's name, so it may hold only letters, digits and underscores, as
  // GoogleTest requires.
  const char* name;
  std::function<void(QtFrontEnd&)> finish;
};
// GoogleTest finds this overload by argument-dependent lookup and uses it to print the parameter.
// Without it a failure would show the raw bytes of the struct.
void PrintTo(const FinishedEdit& edit, std::ostream* os) {
  *os << edit.name;
}

class LanguageEditFinishedTest : public WindowTest,
                                 public ::testing::WithParamInterface<FinishedEdit> {};

TEST_P(LanguageEditFinishedTest, TypingAnEntrysNameAndFinishingPicksNothing) {
  ListLanguageFiles(C());
  CurrentLanguageFile = "English.lng";
  LoadLanguageFile(C(), "English.lng");
  QComboBox* box = Fe().LanguageBox();
  ASSERT_GE(IndexOf(box, "Russian.lng"), 0);
  ShowActive(MainWindow());
  box->lineEdit()->setFocus();
  // With everything selected, the first keystroke replaces the old text instead of adding to it,
  // so the field ends up holding exactly "Russian.lng".
  box->lineEdit()->selectAll();
  QTest::keyClicks(box->lineEdit(), "Russian.lng");
  // The last keystroke completes a name that is in the list, and still the language stays empty.
  // This is the state that finishing the edit must leave untouched.
  ASSERT_EQ(CurrentLanguageFile, "");
  GetParam().finish(Fe());
  // Lets queued work run before the checks. A late pick would otherwise arrive after they had
  // already passed.
  QCoreApplication::processEvents();
  EXPECT_EQ(CurrentLanguageFile, "");
  EXPECT_EQ(C().CurrentIndex(cbLanguage), -1);
  EXPECT_EQ(C().Text(btnRead), "ReadIn") << "the fallbacks of the empty name stay";
  EXPECT_EQ(box->lineEdit()->text(), "Russian.lng");
  MainWindow()->hide();
}

// Return and the loss of focus are the two moments at which a QLineEdit reports its editing as
// finished, so each gets its own case.
INSTANTIATE_TEST_SUITE_P(
    FinishedEdits, LanguageEditFinishedTest,
    ::testing::Values(FinishedEdit{"Return",
                                   [](QtFrontEnd& w) {
                                     QTest::keyClick(w.LanguageBox()->lineEdit(), Qt::Key_Return);
                                   }},
                      FinishedEdit{
                          "FocusLeaves",
                          [](QtFrontEnd& w) {
                            w.Widget(ControlId::edOurStrength)->setFocus(Qt::TabFocusReason);
                          }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowBehaviourTest, CodeChangingTheLanguageBoxRaisesNoChange) {
  ListLanguageFiles(C());
  // A value no code path here would set by itself. If any of the calls below were taken for a
  // user's change, the handler would overwrite it.
  CurrentLanguageFile = "sentinel";
  QComboBox* box = Fe().LanguageBox();
  C().SetCurrentIndex(cbLanguage, 1);
  C().SetCurrentIndex(cbLanguage, 0);
  box->setCurrentIndex(1);
  box->setEditText("typed by code");
  // A plain QComboBox makes the first item added to an empty list current. Here the index must
  // stay -1 after the refill, and the refill must not count as a change either.
  C().ClearItems(cbLanguage);
  C().AddItem(cbLanguage, "A.lng");
  EXPECT_EQ(CurrentLanguageFile, "sentinel");
  EXPECT_EQ(C().CurrentIndex(cbLanguage), -1);
  EXPECT_EQ(C().ItemText(cbLanguage, 0), "A.lng");
}

TEST_F(MainWindowBehaviourTest, EnteringTheAuthorLinkStopsTheBlinkAndLeavingRestartsIt) {
  auto* link = qobject_cast<LinkLabel*>(Fe().Label(lblAuthorLink));
  ASSERT_NE(link, nullptr);
  QTimer* blink = Fe().Timer(tmrBlink);
  ASSERT_TRUE(blink->isActive());
  // Two steps are driven by hand without waiting for the timer: on, then off. The link is thus
  // unhighlighted before the pointer enters, and the highlight found afterwards must come from
  // entering.
  P().BlinkStep();
  EXPECT_TRUE(P().AuthorLinkHighlighted());
  P().BlinkStep();
  EXPECT_FALSE(P().AuthorLinkHighlighted());

  // The enter and leave events are made up and sent straight to the label, so the result does not
  // depend on where the real mouse pointer is.
  QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
  QApplication::sendEvent(link, &enter);
  EXPECT_FALSE(blink->isActive());
  EXPECT_TRUE(P().AuthorLinkHighlighted());
  EXPECT_TRUE(link->font().underline());
  EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));

  // Leaving has to undo all that entering did: the timer runs again, the highlight and underline
  // go, and the yellow on dark red comes back. Bold belongs to the resting look and stays.
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(link, &leave);
  EXPECT_TRUE(blink->isActive());
  EXPECT_FALSE(P().AuthorLinkHighlighted());
  EXPECT_EQ(link->palette().color(QPalette::Window), QColor(128, 0, 0));
  EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(255, 255, 0));
  EXPECT_TRUE(link->font().bold());
  EXPECT_FALSE(link->font().underline());
}

TEST_F(MainWindowBehaviourTest, BlinkRunsOnItsTimer) {
  // A short interval stands in for the ten seconds.
  Fe().Timer(tmrBlink)->setInterval(20);
  int changes = 0;
  bool last = P().AuthorLinkHighlighted();
  // Three changes mean on, off and on again, so a timer that fired just once would not pass. Since
  // the value is a bool, flipping last is the same as storing the new state.
  ASSERT_TRUE(SpinUntil([&] {
    if (P().AuthorLinkHighlighted() != last) {
      last = !last;
      ++changes;
    }
    return changes >= 3;
  }));
}

TEST_F(MainWindowBehaviourTest, ClickingTheAuthorLinkOpensTheSiteWithoutRestartingTheBlink) {
  QTimer* blink = Fe().Timer(tmrBlink);
  // A restart would put the remaining time back to the full 10000 ms. If 9990 ms are left here, at
  // most about 9960 are left after the 30 ms wait, so a value not below the first reading gives a
  // restart away.
  const int before = blink->remainingTime();
  QTest::qWait(30);
  QTest::mouseClick(Fe().Label(lblAuthorLink), Qt::LeftButton);
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0], "https://example.org/arbalon/");
  EXPECT_TRUE(blink->isActive());
  EXPECT_EQ(blink->interval(), 10000);
  EXPECT_LT(blink->remainingTime(), before);  // not restarted

  // The second half covers the opposite mistake: a click handler that starts the timer whatever
  // its state. The link must still open, which makes two entries in opened_.
  blink->stop();
  QTest::mouseClick(Fe().Label(lblAuthorLink), Qt::LeftButton);
  EXPECT_FALSE(blink->isActive());  // a stopped one stays stopped
  EXPECT_EQ(opened_.size(), 2u);
}

TEST_F(MainWindowBehaviourTest, NewVersionLinkHoverLooksAndClick) {
  auto* link = qobject_cast<LinkLabel*>(Fe().Label(lblNewVersion));
  ASSERT_NE(link, nullptr);
  QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
  QApplication::sendEvent(link, &enter);
  EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
  EXPECT_TRUE(link->font().bold());
  EXPECT_TRUE(link->font().underline());
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(link, &leave);
  EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(128, 128, 0));
  EXPECT_TRUE(link->font().bold());
  EXPECT_FALSE(link->font().underline());
  // Without automatic filling the label paints no background of its own, so the window's colour
  // shows behind this link.
  EXPECT_FALSE(link->autoFillBackground());

  QTest::mouseClick(link, Qt::LeftButton);
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0], "https://example.org/arbalon/");
  // A press outside that is released over the link is no click.
  QTest::mouseRelease(link, Qt::LeftButton);
  EXPECT_EQ(opened_.size(), 1u);
}

TEST_F(MainWindowBehaviourTest, CloseAndMinimiseGoToTheirHandlers) {
  int closes = 0;
  int minimises = 0;
  // Both handlers capture the local counters by reference. Returning false refuses the close, so
  // close() reports false and the window stays visible.
  MainWindow()->closeHandler = [&] {
    ++closes;
    return false;
  };
  MainWindow()->minimiseHandler = [&] {
    ++minimises;
    return true;
  };
  ShowActive(MainWindow());
  EXPECT_FALSE(MainWindow()->close());
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(MainWindow()->isVisible());
  MainWindow()->setWindowState(Qt::WindowMinimized);
  EXPECT_EQ(minimises, 1);
  MainWindow()->setWindowState(Qt::WindowNoState);
  // The refusing handler has to go before the final close, which is expected to succeed once
  // nothing objects.
  MainWindow()->closeHandler = nullptr;
  EXPECT_TRUE(MainWindow()->close());
}

}  // namespace
}  // namespace arbalon::testing
