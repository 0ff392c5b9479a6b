// The main window as built: places, sizes, initial texts, Tab order, what the
// user can type where, and that every caption stays inside its place.
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QtTest/QTest>

#include "program/layout.h"
#include "qt/date_picker.h"

#include "window_fixture.h"

namespace arbalon::testing {
namespace {

using enum ControlId;

using MainWindowLayoutTest = WindowTest;

// The widgets as the layout table says; the table itself is pinned to the
// windows' design by the program layer's tests.
TEST_F(MainWindowLayoutTest, EveryControlHasItsPlaceSizeAndInitialText) {
  int checked = 0;
  for (const ControlLayout& p : LayoutOf(WindowId::Main).controls) {
    // Three kinds of rows are left out: the form itself, which has no place inside a parent,
    // controls that do not exist yet in a fresh window, and timers, which have no widget.
    if (p.id == MainForm || (p.options & kCreatedLater) != 0 ||
        InfoOf(p.id).kind == ControlKind::Timer)
      continue;
    SCOPED_TRACE(std::string(NameOf(p.id)));
    QWidget* w = Fe().Widget(p.id);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parentWidget(), Fe().Widget(p.parent));
    EXPECT_EQ(w->pos(), QPoint(p.x, p.y));
    // A width of 0 in the table marks a control sized by its content, so it is compared with its
    // own size hint. The avatar is exempt from the size check, but its parent, position and text
    // are still compared.
    if (p.width != 0) {
      EXPECT_EQ(w->size(), QSize(p.width, p.height));
    } else if (p.id != gifAvatar) {
      // Fitted to the text: as wide and as high as the text needs.
      EXPECT_EQ(w->size(), w->sizeHint());
      EXPECT_GT(w->width(), 0);
    }
    EXPECT_EQ(C().Text(p.id), InitialText(p));
    ++checked;
  }
  // Guards against a loop that passes because it skipped nearly everything. Adding controls keeps
  // this true, while a filter grown too wide breaks it.
  EXPECT_GT(checked, 60);
}

TEST_F(MainWindowLayoutTest, FreshWindowState) {
  auto* form = MainWindow();
  EXPECT_EQ(form->windowTitle(), "Arbalon by tallowmere");
  EXPECT_EQ(C().Text(MainForm), "Arbalon by tallowmere");
  EXPECT_EQ(form->size(), QSize(636, 423));
  // Equal minimum and maximum sizes are what pin the window. Both have to change together with the
  // size, or the window would become resizable.
  EXPECT_EQ(form->minimumSize(), QSize(636, 423));
  EXPECT_EQ(form->maximumSize(), QSize(636, 423));
  EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(form->pos(), QPoint(192, 107));
  EXPECT_FALSE(form->isVisible());
  // The empty main menu is attached but not shown.
  ASSERT_NE(Fe().MenuBar(), nullptr);
  EXPECT_TRUE(Fe().MenuBar()->actions().isEmpty());
  // The form is not shown yet, so isVisible would be false for any child. isVisibleTo asks whether
  // the menu bar would appear once the form is shown, which is the real question.
  EXPECT_FALSE(Fe().MenuBar()->isVisibleTo(form));

  // Until the language files are listed, the box holds this single built-in entry.
  EXPECT_EQ(C().ItemCount(cbLanguage), 1);
  EXPECT_EQ(C().ItemText(cbLanguage, 0), "English");
  EXPECT_EQ(C().CurrentIndex(cbLanguage), 0);
  EXPECT_TRUE(Fe().Timer(tmrBlink)->isActive());
  EXPECT_EQ(Fe().Timer(tmrBlink)->interval(), 10000);
  EXPECT_FALSE(Fe().Timer(tmrCountdown)->isActive());
  EXPECT_EQ(Fe().Timer(tmrCountdown)->interval(), 1000);
  // C() must report the same state as the Qt timers checked above, because program code sees
  // timers only as controls that are enabled or not.
  EXPECT_TRUE(C().Enabled(tmrBlink));
  EXPECT_FALSE(C().Enabled(tmrCountdown));
  EXPECT_FALSE(C().Enabled(edProgress));
  EXPECT_TRUE(C().Enabled(btnSimulate));
  EXPECT_FALSE(P().AuthorLinkHighlighted());
  // The picker comes into being only with CreateCountdownPicker, so anything that runs before that
  // call has to expect null here.
  EXPECT_EQ(Fe().Countdown(), nullptr);
}

TEST_F(MainWindowLayoutTest, NeitherMaximisingNorResizingChangesTheSize) {
  auto* form = MainWindow();
  ShowActive(form);
  form->resize(800, 600);
  EXPECT_EQ(form->size(), QSize(636, 423));
  form->setWindowState(Qt::WindowMaximized);
  // Maximising is a request to the window system, and its answer can arrive as a later event. The
  // size is compared only after such events have been handled.
  QCoreApplication::processEvents();
  EXPECT_EQ(form->size(), QSize(636, 423));
}

TEST_F(MainWindowLayoutTest, CountdownPickerIsCreatedLastAtItsPlace) {
  P().CreateCountdownPicker();
  ASSERT_NE(Fe().Countdown(), nullptr);
  DatePicker& picker = *Fe().Countdown();
  // The picker object wraps the widget, so looking up dtCountdown must lead to the very same
  // QWidget and not to a second one.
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
  // The window is shown first so that the inner field has been laid out and its width is the one a
  // user sees. Eight pixels are kept free beside the text.
  ShowActive(MainWindow());
  EXPECT_LE(QFontMetrics(picker.Control()->font()).horizontalAdvance(picker.Control()->text()) + 8,
            field->width());
  EXPECT_TRUE(C().Enabled(dtCountdown));
}

// The Tab chain over the whole window, read-only fields included, the
// disabled progress field left out.
TEST_F(MainWindowLayoutTest, TabFollowsCreationOrderAndWraps) {
  // The picker has to exist before the chain is walked. As the last control created it also comes
  // last in the order, just before the wrap.
  P().CreateCountdownPicker();
  // The first field appears again at the end so that the loop also tests the wrap: 41 entries make
  // 40 Tab presses, and the last one leads from dtCountdown back to edOurStrength. A new focusable
  // control needs its row at its place in the creation order.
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
  // Keyboard focus moves only within an active window. Without this check every step below would
  // fail with a misleading name.
  ASSERT_TRUE(form->isActiveWindow());
  Fe().Widget(edOurStrength)->setFocus(Qt::TabFocusReason);
  // Turns the focused widget into a control name. In a combo box or time picker the focus may sit
  // on an inner line edit, so for these two kinds an ancestor counts as a match. The ancestor test
  // must stay limited to them: a group box is also an ancestor of its fields and could be reported
  // in their place.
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
    // The field may hold an initial text, which would otherwise mix with the typed digits.
    edit->clear();
    // Each character is judged by itself: the letters, the dash and the space are dropped and 1, 2
    // and 3 remain. The text is then "123" in the widget and in C(), and its number is 123.
    QTest::keyClicks(edit, "1a2-b 3x");
    EXPECT_EQ(edit->text(), "123");
    EXPECT_EQ(C().Text(id), "123");
    EXPECT_EQ(C().Number(id), 123);
    EXPECT_EQ(edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  }
}

TEST_F(MainWindowLayoutTest, ProgramSetsAnyTextEvenInDigitsOnlyFields) {
  // The digit filter applies to the keyboard only, so program code can store dashes, spaces and
  // letters.
  C().SetText(edOurArmour, "9-12 x");
  EXPECT_EQ(Fe().Edit(edOurArmour)->text(), "9-12 x");
  // The user can still type digits and delete next to it.
  QLineEdit* edit = Fe().Edit(edOurArmour);
  edit->setCursorPosition(0);
  // The 7 goes in at the front and the q is dropped, giving "79-12 x". The cursor now stands after
  // the 7, so Delete removes the 9 and leaves "7-12 x". A filter that judged the whole text
  // instead of the typed character would refuse the 7 here.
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
    // The program must be able to write into fields that the user cannot change. With a text in
    // place, Backspace has something it could remove, so its lack of effect means something.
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
  // The light 3-D colour: a light grey, not the white of the input fields.
  const QColor light3D(227, 227, 227);
  for (ControlId id : {edWinChance, edProgress}) {
    QLineEdit* edit = Fe().Edit(id);
    EXPECT_EQ(edit->palette().color(QPalette::Base), light3D) << NameOf(id);
    // As painted, disabled edProgress too, inside the frame and clear of the text.
    const QImage image = edit->grab().toImage();
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), light3D) << NameOf(id);
  }
  // If the application's input colour were this grey as well, the checks above could not tell a
  // coloured field from an ordinary one.
  EXPECT_NE(light3D, app.color(QPalette::Base));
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
    // Nine digits are the longest text these two fields must show in their 65 pixels. A narrower
    // field or a larger font breaks the comparison with TextRoom.
    C().SetText(id, "100000000");
    EXPECT_EQ(edit->size(), QSize(65, 22)) << NameOf(id);
    EXPECT_LE(QFontMetrics(edit->font()).horizontalAdvance(edit->text()), TextRoom(edit))
        << NameOf(id);
  }
  // The stat fields hold a game's largest numbers.
  for (ControlId id : {edOurStrength, edEnemyLifePoints, edOurAvgDamage, edWinChance}) {
    QLineEdit* edit = Fe().Edit(id);
    // The win chance is a percentage with three decimals, so "100.000" is its widest text. The
    // other fields are tried with five digits.
    C().SetText(id, id == edWinChance ? "100.000" : "99999");
    EXPECT_LE(QFontMetrics(edit->font()).horizontalAdvance(edit->text()), TextRoom(edit))
        << NameOf(id);
  }
}

// No caption is cut or runs into its neighbour, in either shipped language.
class CaptionFitTest : public WindowTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CaptionFitTest, CaptionsStayInsideTheirPlaces) {
  // The steps build on each other: the name is set, the file is loaded, and then the window texts
  // are applied. Only after that do the captions have the widths to measure.
  CurrentLanguageFile = GetParam();
  LoadLanguageFile(C(), GetParam());
  ApplyWindowTexts(C());
  // Proves that the language took effect. If the file had not loaded, the fallback texts would be
  // measured and the fit would say nothing about the real captions. GetParam() is a plain char
  // pointer, so the comparison goes through std::string to compare characters and not addresses.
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
  // The limits are written out and not read from the fields, so they have to follow when a field
  // on the right moves. The last one, 636, is the width of the window itself.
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
    // Position plus width gives the label's right edge, which may touch the next control but not
    // pass it. A longer translation widens a fitted label, and this is where that shows.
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
    // These controls do not grow with their text, so a caption that is too long would be cut. Six
    // pixels are kept free for the edges, and group box titles below get 16.
    EXPECT_LE(QFontMetrics(font).horizontalAdvance(text) + 6, w->width()) << NameOf(id);
  }
  for (ControlId id : {gbOur, gbEnemy, gbResults, gbWinChance}) {
    QGroupBox* g = Fe().Group(id);
    EXPECT_LE(textWidth(g, g->title()) + 16, g->width()) << NameOf(id);
  }
}

TEST_P(CaptionFitTest, TheOptionsAndHelpWindowsTextsStayInsideTheirPlaces) {
  // Both windows are built before the language is loaded, so their controls exist when the texts
  // are handed out. The two assertions below confirm that the texts arrived.
  P().BuildHelpWindow();
  P().BuildOptionsWindow();
  CurrentLanguageFile = GetParam();
  LoadLanguageFile(C(), GetParam());
  ApplyWindowTexts(C());
  const bool russian = GetParam() == std::string("Russian.lng");
  ASSERT_EQ(C().Text(btnOptionsCancel), russian ? Cp("Отмена") : std::string("Cancel"));
  ASSERT_EQ(FormOf(WindowId::Help)->windowTitle(), russian ? QString::fromUtf8("Помощь") : "Help");

  // Buttons, radio buttons and the check box: what they need within their size.
  for (ControlId id :
       {btnOptionsOk, btnOptionsCancel, rbFireFox, rbSafari, rbOpera, rbIE, chkInstantSimulate}) {
    QWidget* w = Fe().Widget(id);
    // The size hint includes the indicator of a radio button or check box and the space beside it,
    // which the width of the text alone would miss.
    EXPECT_LE(w->sizeHint().width(), w->width()) << NameOf(id);
  }
  QPushButton* close = qobject_cast<QPushButton*>(Fe().Widget(btnHelpClose));
  // Measured by its text with six pixels to spare. A size hint would add the style's button
  // padding and demand more than the caption needs.
  EXPECT_LE(QFontMetrics(close->font()).horizontalAdvance(close->text()) + 6, close->width());
  QGroupBox* browser = Fe().Group(gbBrowser);
  EXPECT_LE(QFontMetrics(browser->font()).horizontalAdvance(browser->title()) + 16,
            browser->width());

  // The help window's labels.
  for (ControlId id : {lblHelpNewVersion, lblIcq}) {
    QLabel* l = Fe().Label(id);
    EXPECT_LE(QFontMetrics(l->font()).horizontalAdvance(l->text()), l->width()) << NameOf(id);
  }
  QLabel* forum = Fe().Label(lblForumLink);
  // This label is fitted to its text, so comparing the text with its width would prove nothing.
  // Its right edge is held against a set limit instead.
  EXPECT_LE(forum->x() + forum->width(), 544) << "the forum link fits its text";
  QLabel* title = Fe().Label(lblHelpTitle);
  // The title may wrap, so its width says little. heightForWidth gives the height the wrapped text
  // needs, and that must not exceed the height the label has.
  EXPECT_LE(title->heightForWidth(title->width()), title->height()) << "no line wraps out of sight";
  // The help text's lines need no horizontal scrolling.
  QPlainTextEdit* help = qobject_cast<QPlainTextEdit*>(Fe().Widget(edHelpText));
  ASSERT_NE(help, nullptr);
  const QStringList lines = help->toPlainText().split(QChar('\n'));
  // Each line ends with a newline, so splitting leaves an empty part after the last one: eleven
  // lines give twelve parts. A missing final newline or an extra line changes the count.
  EXPECT_EQ(lines.size(), 12) << "eleven lines, each ended";
  for (const QString& line : lines) {
    EXPECT_LE(QFontMetrics(help->font()).horizontalAdvance(line) + 30, help->width())
        << line.toStdString();
  }
}

// Both CaptionFitTest cases run once for each file, four runs in all. A further language is
// covered by adding its name here, but the checks on the expected texts know only Russian and
// otherwise assume English.
INSTANTIATE_TEST_SUITE_P(ShippedLanguages, CaptionFitTest,
                         ::testing::Values("English.lng", "Russian.lng"));

}  // namespace
}  // namespace arbalon::testing
