// The main window as built: places, sizes, initial texts, Tab order, what the
// user can type where, and that every caption stays inside its place.
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QtTest/QTest>

#include "qt/date_picker.h"

#include "window_fixture.h"

namespace arbalon::testing {
namespace {

using enum ControlId;

struct Place {
  ControlId id;
  ControlId parent;
  int x, y, w, h;  // w = h = 0: the label fits its text
  const char* text;
};

constexpr Place kLayout[] = {
    {lblTranslateNotice, MainForm, 16, 400, 0, 0,
     "IF YOU WISH TO TRANSLATE THE PROGRAM ON YOURS LANGUAGE ADDRESS IN ICQ: 000000000"},
    {lblSimulationCount, MainForm, 472, 5, 153, 17, "Количество симуляций"},
    {lblNewVersion, MainForm, 472, 272, 137, 17, "Новые версии тут"},
    {gbOur, MainForm, 8, 8, 230, 209, "Мои характеристики"},
    {lblOurDamageDash, gbOur, 158, 152, 9, 17, "-"},
    {lblOurArmour, gbOur, 8, 132, 0, 0, "Доспехи"},
    {lblOurCharisma, gbOur, 8, 111, 0, 0, "Харизма"},
    {lblOurAgility, gbOur, 8, 67, 0, 0, "Ловкость"},
    {lblOurStrength, gbOur, 8, 25, 0, 0, "Сила"},
    {lblOurSkill, gbOur, 8, 46, 0, 0, "Умение"},
    {lblOurDamage, gbOur, 8, 153, 0, 0, "Урон"},
    {lblOurConstitution, gbOur, 8, 89, 0, 0, "Выносливость"},
    {edOurStrength, gbOur, 171, 20, 46, 20, ""},
    {edOurSkill, gbOur, 171, 42, 46, 20, ""},
    {edOurAgility, gbOur, 171, 64, 46, 20, ""},
    {edOurConstitution, gbOur, 171, 86, 46, 20, ""},
    {edOurCharisma, gbOur, 171, 108, 46, 20, ""},
    {edOurArmour, gbOur, 171, 130, 46, 20, ""},
    {edOurDamageMin, gbOur, 104, 152, 46, 20, ""},
    {edOurDamageMax, gbOur, 171, 152, 46, 20, ""},
    {gbEnemy, MainForm, 240, 8, 230, 209, "Враг"},
    {lblEnemyDamageDash, gbEnemy, 159, 152, 9, 17, "-"},
    {lblEnemyArmour, gbEnemy, 8, 132, 0, 0, "Доспехи"},
    {lblEnemyCharisma, gbEnemy, 8, 111, 0, 0, "Харизма"},
    {lblEnemyAgility, gbEnemy, 8, 67, 0, 0, "Ловкость"},
    {lblEnemyLifePoints, gbEnemy, 8, 184, 0, 0, "ХП"},
    {lblEnemyStrength, gbEnemy, 8, 25, 0, 0, "Сила"},
    {lblEnemySkill, gbEnemy, 8, 46, 0, 0, "Умение"},
    {lblEnemyDamage, gbEnemy, 8, 153, 0, 0, "Урон"},
    {lblEnemyConstitution, gbEnemy, 8, 89, 0, 0, "Выносливость"},
    {edEnemyStrength, gbEnemy, 171, 20, 46, 20, ""},
    {edEnemySkill, gbEnemy, 171, 42, 46, 20, ""},
    {edEnemyAgility, gbEnemy, 171, 64, 46, 20, ""},
    {edEnemyLifePoints, gbEnemy, 171, 181, 46, 20, ""},
    {edEnemyConstitution, gbEnemy, 171, 86, 46, 20, ""},
    {edEnemyCharisma, gbEnemy, 171, 108, 46, 20, ""},
    {edEnemyArmour, gbEnemy, 171, 130, 46, 20, ""},
    {edEnemyDamageMin, gbEnemy, 104, 152, 46, 20, ""},
    {edEnemyDamageMax, gbEnemy, 171, 152, 46, 20, ""},
    {gbEnemyResults, MainForm, 240, 224, 68, 169, ""},
    {edEnemyAvgDamage, gbEnemyResults, 11, 24, 46, 20, ""},
    {edEnemyMaxDamage, gbEnemyResults, 11, 48, 46, 20, ""},
    {edEnemyMinDamage, gbEnemyResults, 11, 72, 46, 20, ""},
    {edEnemyAbsorb, gbEnemyResults, 11, 96, 46, 20, ""},
    {edEnemyHitRate, gbEnemyResults, 11, 120, 46, 20, ""},
    {edEnemyCalcChance, gbEnemyResults, 11, 144, 46, 20, ""},
    {edSimulationCount, MainForm, 472, 24, 65, 22, "1000"},
    {btnClear, MainForm, 472, 56, 153, 22, "Очистить"},
    {btnRead, MainForm, 472, 88, 153, 22, "Вчитать"},
    {btnSimulate, MainForm, 472, 120, 153, 22, "Симулировать"},
    {btnHelp, MainForm, 472, 162, 153, 25, "Помощь"},
    {btnOptions, MainForm, 472, 192, 153, 25, "Настройки"},
    {gbResults, MainForm, 8, 224, 153, 169, "Результаты"},
    {lblCalculated, gbResults, 8, 144, 0, 0, "Расчётный"},
    {lblChance, gbResults, 8, 120, 0, 0, "Шанс на удар"},
    {lblMaxDemage, gbResults, 8, 48, 0, 0, "Max Урон"},
    {lblMinDemage, gbResults, 8, 72, 0, 0, "Min Урон"},
    {lblAbsorb, gbResults, 8, 96, 0, 0, "Поглощение"},
    {lblSrDemage, gbResults, 8, 24, 0, 0, "Ср. Урон"},
    {edProgress, MainForm, 560, 24, 65, 22, ""},
    {gbWinChance, MainForm, 472, 336, 153, 57, "Вероятность победы"},
    {lblPercent, gbWinChance, 131, 27, 0, 0, "%"},
    {edWinChance, gbWinChance, 11, 24, 110, 20, ""},
    {gbOurResults, MainForm, 170, 224, 68, 169, ""},
    {edOurAvgDamage, gbOurResults, 11, 24, 46, 20, ""},
    {edOurAbsorb, gbOurResults, 11, 96, 46, 20, ""},
    {edOurHitRate, gbOurResults, 11, 120, 46, 20, ""},
    {edOurCalcChance, gbOurResults, 11, 144, 46, 20, ""},
    {edOurMaxDamage, gbOurResults, 11, 48, 46, 20, ""},
    {edOurMinDamage, gbOurResults, 11, 72, 46, 20, ""},
    {btnCountdownStart, MainForm, 576, 240, 22, 22, ">"},
    {btnCountdownPause, MainForm, 600, 240, 22, 22, "||"},
    {cbLanguage, MainForm, 472, 304, 153, 22, "English"},
};

using MainWindowLayoutTest = WindowTest;

TEST_F(MainWindowLayoutTest, EveryControlHasItsPlaceSizeAndInitialText) {
  for (const Place& p : kLayout) {
    SCOPED_TRACE(std::string(NameOf(p.id)));
    QWidget* w = Fe().Widget(p.id);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parentWidget(), Fe().Widget(p.parent));
    EXPECT_EQ(w->pos(), QPoint(p.x, p.y));
    if (p.w != 0) {
      EXPECT_EQ(w->size(), QSize(p.w, p.h));
    } else {
      // Fitted to the text: as wide and as high as the text needs.
      EXPECT_EQ(w->size(), w->sizeHint());
      EXPECT_GT(w->width(), 0);
    }
    EXPECT_EQ(C().Text(p.id), Cp(p.text));
  }
}

TEST_F(MainWindowLayoutTest, FreshWindowState) {
  auto* form = MainWindow();
  EXPECT_EQ(form->windowTitle(), "Arbalon by tallowmere");
  EXPECT_EQ(C().Text(MainForm), "Arbalon by tallowmere");
  EXPECT_EQ(form->size(), QSize(636, 423));
  EXPECT_EQ(form->minimumSize(), QSize(636, 423));
  EXPECT_EQ(form->maximumSize(), QSize(636, 423));
  EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(form->pos(), QPoint(192, 107));
  EXPECT_FALSE(form->isVisible());
  // The empty main menu is attached but not shown.
  ASSERT_NE(Fe().MenuBar(), nullptr);
  EXPECT_TRUE(Fe().MenuBar()->actions().isEmpty());
  EXPECT_FALSE(Fe().MenuBar()->isVisibleTo(form));

  EXPECT_EQ(C().ItemCount(cbLanguage), 1);
  EXPECT_EQ(C().ItemText(cbLanguage, 0), "English");
  EXPECT_EQ(C().CurrentIndex(cbLanguage), 0);
  EXPECT_TRUE(Fe().Timer(tmrBlink)->isActive());
  EXPECT_EQ(Fe().Timer(tmrBlink)->interval(), 10000);
  EXPECT_FALSE(Fe().Timer(tmrCountdown)->isActive());
  EXPECT_EQ(Fe().Timer(tmrCountdown)->interval(), 1000);
  EXPECT_TRUE(C().Enabled(tmrBlink));
  EXPECT_FALSE(C().Enabled(tmrCountdown));
  EXPECT_FALSE(C().Enabled(edProgress));
  EXPECT_TRUE(C().Enabled(btnSimulate));
  EXPECT_FALSE(P().AuthorLinkHighlighted());
  EXPECT_EQ(Fe().Countdown(), nullptr);
}

TEST_F(MainWindowLayoutTest, NeitherMaximisingNorResizingChangesTheSize) {
  auto* form = MainWindow();
  ShowActive(form);
  form->resize(800, 600);
  EXPECT_EQ(form->size(), QSize(636, 423));
  form->setWindowState(Qt::WindowMaximized);
  QCoreApplication::processEvents();
  EXPECT_EQ(form->size(), QSize(636, 423));
}

TEST_F(MainWindowLayoutTest, CountdownPickerIsCreatedLastAtItsPlace) {
  P().CreateCountdownPicker();
  ASSERT_NE(Fe().Countdown(), nullptr);
  DatePicker& picker = *Fe().Countdown();
  EXPECT_EQ(Fe().Widget(dtCountdown), picker.Control());
  QWidget* w = picker.Control();
  EXPECT_EQ(w->parentWidget(), MainWindow());
  EXPECT_EQ(w->geometry(), QRect(500, 240, 70, 22));
  EXPECT_EQ(picker.Time(), QTime(0, 0, 0));
  EXPECT_EQ(picker.Control()->minimumTime(), QTime(0, 0, 0));
  EXPECT_EQ(picker.Control()->maximumTime(), QTime(23, 59, 59));
  EXPECT_TRUE(picker.Control()->displayFormat().contains("ss"));
  // The whole time shows beside the arrows.
  auto* field = picker.Control()->findChild<QLineEdit*>();
  ASSERT_NE(field, nullptr);
  ShowActive(MainWindow());
  EXPECT_LE(QFontMetrics(picker.Control()->font()).horizontalAdvance(picker.Control()->text()) + 8,
            field->width());
  EXPECT_TRUE(C().Enabled(dtCountdown));
}

// The Tab chain over the whole window, read-only fields included, the
// disabled progress field left out.
TEST_F(MainWindowLayoutTest, TabFollowsCreationOrderAndWraps) {
  P().CreateCountdownPicker();
  const ControlId expected[] = {
      edOurStrength,
      edOurSkill,
      edOurAgility,
      edOurConstitution,
      edOurCharisma,
      edOurArmour,
      edOurDamageMin,
      edOurDamageMax,
      edEnemyStrength,
      edEnemySkill,
      edEnemyAgility,
      edEnemyLifePoints,
      edEnemyConstitution,
      edEnemyCharisma,
      edEnemyArmour,
      edEnemyDamageMin,
      edEnemyDamageMax,
      edEnemyAvgDamage,
      edEnemyMaxDamage,
      edEnemyMinDamage,
      edEnemyAbsorb,
      edEnemyHitRate,
      edEnemyCalcChance,
      edSimulationCount,
      btnClear,
      btnRead,
      btnSimulate,
      btnHelp,
      btnOptions,
      edWinChance,
      edOurAvgDamage,
      edOurAbsorb,
      edOurHitRate,
      edOurCalcChance,
      edOurMaxDamage,
      edOurMinDamage,
      btnCountdownStart,
      btnCountdownPause,
      cbLanguage,
      dtCountdown,
      edOurStrength,
  };
  auto* form = MainWindow();
  ShowActive(form);
  ASSERT_TRUE(form->isActiveWindow());
  Fe().Widget(edOurStrength)->setFocus(Qt::TabFocusReason);
  auto focusedId = [&]() -> std::string {
    QWidget* f = QApplication::focusWidget();
    for (const ControlInfo& info : AllControls()) {
      QWidget* w = Fe().Widget(info.id);
      const bool composite =
          info.kind == ControlKind::ComboBox || info.kind == ControlKind::TimePicker;
      if (w && (w == f || (composite && w->isAncestorOf(f)))) return std::string(info.name);
    }
    return "(other)";
  };
  ASSERT_EQ(focusedId(), "edOurStrength");
  for (std::size_t i = 1; i < std::size(expected); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(focusedId(), NameOf(expected[i])) << "step " << i;
  }
  // And back.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  EXPECT_EQ(focusedId(), "dtCountdown");
  Fe().Widget(edEnemyLifePoints)->setFocus(Qt::TabFocusReason);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  EXPECT_EQ(focusedId(), "edEnemyAgility");
  form->hide();
}

TEST_F(MainWindowLayoutTest, StatFieldsAndFightCountTakeDigitsOnly) {
  for (ControlId id : {edOurStrength, edEnemyLifePoints, edEnemyDamageMax, edSimulationCount}) {
    SCOPED_TRACE(std::string(NameOf(id)));
    QLineEdit* edit = Fe().Edit(id);
    edit->clear();
    QTest::keyClicks(edit, "1a2-b 3x");
    EXPECT_EQ(edit->text(), "123");
    EXPECT_EQ(C().Text(id), "123");
    EXPECT_EQ(C().Number(id), 123);
    EXPECT_EQ(edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  }
}

TEST_F(MainWindowLayoutTest, ProgramSetsAnyTextEvenInDigitsOnlyFields) {
  C().SetText(edOurArmour, "9-12 x");
  EXPECT_EQ(Fe().Edit(edOurArmour)->text(), "9-12 x");
  // The user can still type digits and delete next to it.
  QLineEdit* edit = Fe().Edit(edOurArmour);
  edit->setCursorPosition(0);
  QTest::keyClicks(edit, "7q");
  EXPECT_EQ(edit->text(), "79-12 x");
  QTest::keyClick(edit, Qt::Key_Delete);
  EXPECT_EQ(edit->text(), "7-12 x");
}

TEST_F(MainWindowLayoutTest, ResultFieldsTakeNothingTyped) {
  for (ControlId id : {edOurAvgDamage, edOurMaxDamage, edOurMinDamage, edOurAbsorb, edOurHitRate,
                       edOurCalcChance, edEnemyAvgDamage, edEnemyMaxDamage, edEnemyMinDamage,
                       edEnemyAbsorb, edEnemyHitRate, edEnemyCalcChance, edWinChance, edProgress}) {
    SCOPED_TRACE(std::string(NameOf(id)));
    QLineEdit* edit = Fe().Edit(id);
    C().SetText(id, "37.5");
    EXPECT_TRUE(edit->isReadOnly());
    QTest::keyClicks(edit, "12ab");
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), "37.5");
    EXPECT_EQ(C().Text(id), "37.5");
  }
  EXPECT_EQ(Fe().Edit(edWinChance)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  EXPECT_FALSE(Fe().Edit(edProgress)->isEnabled());
}

TEST_F(MainWindowLayoutTest, ColoursAndFonts) {
  const QPalette app = QApplication::palette();
  EXPECT_EQ(Fe().Edit(edOurSkill)->palette().color(QPalette::Base), app.color(QPalette::Base));
  EXPECT_EQ(Fe().Edit(edOurHitRate)->palette().color(QPalette::Base), app.color(QPalette::Button));
  EXPECT_EQ(Fe().Edit(edWinChance)->palette().color(QPalette::Base), app.color(QPalette::Light));
  EXPECT_EQ(Fe().Edit(edProgress)->palette().color(QPalette::Base), app.color(QPalette::Light));
  EXPECT_EQ(Fe().Label(lblTranslateNotice)->palette().color(QPalette::WindowText),
            QColor(255, 0, 0));
  EXPECT_EQ(Fe().Label(lblPercent)->palette().color(QPalette::WindowText),
            app.color(QPalette::Highlight));
  QLabel* absorb = Fe().Label(lblAbsorb);
  EXPECT_EQ(absorb->palette().color(QPalette::WindowText), QColor(0, 0, 0));
  EXPECT_TRUE(absorb->font().bold());
  EXPECT_FALSE(Fe().Label(lblChance)->font().bold());
  QLabel* newVersion = Fe().Label(lblNewVersion);
  EXPECT_EQ(newVersion->palette().color(QPalette::WindowText), QColor(128, 128, 0));
  EXPECT_TRUE(newVersion->font().bold());
  for (ControlId id :
       {btnClear, btnRead, btnSimulate, btnHelp, btnOptions, lblNewVersion, lblAuthorLink})
    EXPECT_EQ(Fe().Widget(id)->cursor().shape(), Qt::PointingHandCursor) << NameOf(id);
}

// The width a line edit has for its text: inside its frame, its text margins
// and the two pixels Qt keeps on either side.
int TextRoom(QLineEdit* edit) {
  QStyleOptionFrame option;
  option.initFrom(edit);
  option.rect = edit->rect();
  option.lineWidth = edit->hasFrame()
                         ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                         : 0;
  const QRect contents = edit->style()
                             ->subElementRect(QStyle::SE_LineEditContents, &option, edit)
                             .marginsRemoved(edit->textMargins());
  return contents.width() - 2 * 2;
}

TEST_F(MainWindowLayoutTest, TheFightCountAndTheProgressShowEveryDigit) {
  for (ControlId id : {edSimulationCount, edProgress}) {
    QLineEdit* edit = Fe().Edit(id);
    C().SetText(id, "100000000");
    EXPECT_EQ(edit->size(), QSize(65, 22)) << NameOf(id);
    EXPECT_LE(QFontMetrics(edit->font()).horizontalAdvance(edit->text()), TextRoom(edit))
        << NameOf(id);
  }
  // The stat fields hold a game's largest numbers.
  for (ControlId id : {edOurStrength, edEnemyLifePoints, edOurAvgDamage, edWinChance}) {
    QLineEdit* edit = Fe().Edit(id);
    C().SetText(id, id == edWinChance ? "100.000" : "99999");
    EXPECT_LE(QFontMetrics(edit->font()).horizontalAdvance(edit->text()), TextRoom(edit))
        << NameOf(id);
  }
}

// No caption is cut or runs into its neighbour, in either shipped language.
class CaptionFitTest : public WindowTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CaptionFitTest, CaptionsStayInsideTheirPlaces) {
  CurrentLanguageFile = GetParam();
  LoadLanguageFile(C(), GetParam());
  ASSERT_EQ(C().Text(btnClear),
            GetParam() == std::string("Russian.lng") ? Cp("Очистить") : std::string("Clear"));
  auto textWidth = [](QWidget* w, const QString& text) {
    return QFontMetrics(w->font()).horizontalAdvance(text);
  };
  // Fitted labels against the field to their right.
  struct Limit {
    ControlId label;
    int right;  // the x where the next control begins, in the same parent
  };
  const Limit limits[] = {
      {lblOurStrength, 171},
      {lblOurSkill, 171},
      {lblOurAgility, 171},
      {lblOurConstitution, 171},
      {lblOurCharisma, 171},
      {lblOurArmour, 171},
      {lblOurDamage, 104},
      {lblEnemyStrength, 171},
      {lblEnemySkill, 171},
      {lblEnemyAgility, 171},
      {lblEnemyConstitution, 171},
      {lblEnemyCharisma, 171},
      {lblEnemyArmour, 171},
      {lblEnemyDamage, 104},
      {lblEnemyLifePoints, 171},
      {lblSrDemage, 153},
      {lblMaxDemage, 153},
      {lblMinDemage, 153},
      {lblAbsorb, 153},
      {lblChance, 153},
      {lblCalculated, 153},
      {lblTranslateNotice, 636},
  };
  for (const Limit& l : limits) {
    QWidget* w = Fe().Widget(l.label);
    SCOPED_TRACE(std::string(NameOf(l.label)));
    EXPECT_LE(w->x() + w->width(), l.right);
    EXPECT_LE(w->height(), 20);
  }
  // Fixed-size captions against their own width.
  for (ControlId id : {lblSimulationCount, lblNewVersion, btnClear, btnRead, btnSimulate, btnHelp,
                       btnOptions, lblAuthorLink}) {
    QWidget* w = Fe().Widget(id);
    const QString text = ToQString(C().Text(id));
    QFont font = w->font();
    if (id == lblNewVersion || id == lblAuthorLink) font.setBold(true);  // bold when hovered too
    EXPECT_LE(QFontMetrics(font).horizontalAdvance(text) + 6, w->width()) << NameOf(id);
  }
  for (ControlId id : {gbOur, gbEnemy, gbResults, gbWinChance}) {
    QGroupBox* g = Fe().Group(id);
    EXPECT_LE(textWidth(g, g->title()) + 16, g->width()) << NameOf(id);
  }
}

INSTANTIATE_TEST_SUITE_P(ShippedLanguages, CaptionFitTest,
                         ::testing::Values("English.lng", "Russian.lng"));

}  // namespace
}  // namespace arbalon::testing
