// The read-in on Qt: the clipboard as the program gets it from the desktop,
// and the note after a refused page.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <algorithm>
#include <string>

#include "engine/batch.h"
#include "import/page_import.h"
#include "program/layout.h"
#include "window_fixture.h"

namespace arbalon::testing {
namespace {

using enum ControlId;

// Takes a copy, so the caller's page keeps its CRs and the two can be compared. Every CR goes,
// including one with no LF after it: "a\r\nb" becomes "a\nb".
std::string WithoutCr(std::string text) {
  std::erase(text, '\r');
  return text;
}

// Fills the real desktop clipboard rather than the front end's clipboardText hook, so the read
// goes through Qt. The text stays there after the test, so each test that reads the clipboard puts
// its own text there first.
void PutOnClipboard(const QString& text) {
  QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

struct ClipboardCase {
  const char* name;
  QString put;          // what the desktop's clipboard holds
  const char* program;  // UTF-8 of what the program gets
};

class ClipboardText : public QtProgramTest, public ::testing::WithParamInterface<ClipboardCase> {};

// The expected text is written as UTF-8 and goes through Cp before the comparison, because the
// program holds its text as single-byte code page strings.
TEST_P(ClipboardText, AsAWindowsClipboardGivesIt) {
  PutOnClipboard(GetParam().put);
  EXPECT_EQ(Fe().ClipboardText(), Cp(GetParam().program));
}

// An LF gains a CR unless one already stands before it: "a\nb\n\nc" becomes "a\r\nb\r\n\r\nc",
// while "a\r\r\nb" stays as it is. The NUL is added as a QChar because a C string literal would
// end there. The names become part of the test names, so they must be unique and free of spaces
// and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Texts, ClipboardText,
    ::testing::Values(ClipboardCase{"Empty", QString(), ""},
                      ClipboardCase{"BareLineFeeds", "a\nb\n\nc", "a\r\nb\r\n\r\nc"},
                      ClipboardCase{"LeadingLineFeed", "\nx", "\r\nx"},
                      ClipboardCase{"CrLfKept", "a\r\nb\r\n", "a\r\nb\r\n"},
                      ClipboardCase{"LoneCrKept", "a\rb\r", "a\rb\r"},
                      ClipboardCase{"CrCrLf", "a\r\r\nb", "a\r\r\nb"},
                      ClipboardCase{"CutAtTheFirstNul", QString("a\nb") + QChar(0) + "c\nd",
                                    "a\r\nb"},
                      ClipboardCase{"Cyrillic", QString::fromUtf8("Сила\n45"), "Сила\r\n45"}),
    [](const auto& info) { return std::string(info.param.name); });

class ReadInTest : public QtProgramTest {
 protected:
  // The settings file has to be written before P().StartUp(), which reads it. InstantSimulate=0
  // keeps a successful read-in from starting a batch, and the window is shown and active because
  // the tests send it real mouse clicks and keys.
  void StartUp(const char* language) {
    folder.writeSettings(std::string("[Main]\r\nBrouser=FireFox\r\nLanguage=") + language +
                         "\r\nInstantSimulate=0\r\n");
    P().StartUp();
    ShowActive(MainWindow());
  }
  void ClickRead() { QTest::mouseClick(Fe().Button(btnRead), Qt::LeftButton); }
  static std::string Page(const char* name) {
    return TempProgramFolder::Read(std::string(ARBALON_TEST_DATA) + "/" + name);
  }
};

// A Linux browser's copy has bare line feeds; the FireFox layout's markers
// expect what a Windows browser gives.
TEST_F(ReadInTest, ALineFeedCopyOfAFireFoxPageReadsAsTheWindowsOne) {
  StartUp("Russian.lng");
  const std::string page = Page("page_firefox_own.txt");
  const std::string lf = WithoutCr(page);
  // Guards the premise: if the data file had lost its CRs, both texts would be equal and the rest
  // would prove nothing about line ends.
  ASSERT_NE(lf, page);
  // The same text handed straight to the import is refused, so the success through the button
  // below must come from the line ends being restored on the way from the clipboard.
  ASSERT_EQ(ImportPage(C(), lf, BrowserLayout::FireFox, false), ImportOutcome::Refused)
      << "the import itself needs CR LF";

  PutOnClipboard(ToQString(lf));
  ClickRead();
  const std::pair<ControlId, const char*> own[] = {
      {edOurStrength, "45"}, {edOurSkill, "38"},  {edOurAgility, "41"},   {edOurConstitution, "50"},
      {edOurCharisma, "17"}, {edOurArmour, "27"}, {edOurDamageMin, "12"}, {edOurDamageMax, "19"}};
  for (auto [id, value] : own) {
    // Both sides are checked: the program's own copy of the text and the widget the user sees.
    EXPECT_EQ(C().Text(id), value) << NameOf(id);
    EXPECT_EQ(Fe().Edit(id)->text(), value) << NameOf(id);
  }
  EXPECT_EQ(Fe().Hint(), nullptr) << "a page that reads needs no note";
}

TEST_F(ReadInTest, ARefusedPageShowsANoteThatCoversNoControlAndBlocksNothing) {
  // The page is the one that reads under Russian.lng in the test above. Under English.lng it is
  // refused, and the note has to name the language file that fits.
  StartUp("English.lng");
  // A value the page does not hold (it would give 45), so a 7 that is still there afterwards shows
  // that the refusal left the field alone.
  C().SetText(edOurStrength, "7");
  PutOnClipboard(ToQString(WithoutCr(Page("page_firefox_own.txt"))));
  ClickRead();
  QLabel* hint = Fe().Hint();
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->isVisible());
  EXPECT_TRUE(hint->text().contains("Russian.lng")) << hint->text().toStdString();
  EXPECT_EQ(C().Text(edOurStrength), "7") << "nothing was written";
  // In the main window, over none of its controls.
  const QRect note = hint->frameGeometry();
  // The note is a top-level window with its geometry in screen coordinates, so the client area and
  // each control are mapped to the screen before rectangles are compared.
  const QRect client(MainWindow()->mapToGlobal(QPoint(0, 0)), MainWindow()->size());
  EXPECT_TRUE(client.contains(note)) << "within the window";
  for (const ControlLayout& c : LayoutOf(WindowId::Main).controls) {
    QWidget* w = Fe().Widget(c.id);
    // A control without a widget or out of sight cannot be covered. The notice line is left out
    // because it is the place where notes stand.
    if (w == nullptr || !w->isVisible() || c.id == lblTranslateNotice) continue;
    const QRect control(w->mapToGlobal(QPoint(0, 0)), w->size());
    EXPECT_FALSE(note.intersects(control)) << NameOf(c.id);
  }
  EXPECT_TRUE(hint->windowFlags() & Qt::WindowTransparentForInput) << "clicks go through";
  // It takes neither the focus nor the input.
  EXPECT_EQ(QApplication::activeWindow(), MainWindow());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  QTest::keyClicks(Fe().Edit(edEnemyArmour), "5");
  EXPECT_EQ(C().Text(edEnemyArmour), "5");
  EXPECT_TRUE(hint->isVisible()) << "typing leaves it";
  // The next click takes it away and still does what it is for.
  C().SetText(edSimulationCount, "10");
  QTest::mouseClick(Fe().Button(btnSimulate), Qt::LeftButton);
  EXPECT_FALSE(hint->isVisible());
  WaitForSimulation();
  EXPECT_TRUE(SpinUntil([&] { return !C().Text(edWinChance).empty(); }, 5000))
      << "the click after the note simulated";
  MainWindow()->hide();
}

TEST_F(ReadInTest, TheNoteGoesAwayByItselfAndANewOneReplacesIt) {
  StartUp("English.lng");
  // The first note asks for 60000 and the second for 50. Since the wait below gives up after 5000,
  // the note can vanish in time only if the second call's duration replaces the first's.
  Fe().ShowNote(WindowId::Main, NoteArea(), "first", 60000);
  Fe().ShowNote(WindowId::Main, NoteArea(), Cp("второй"), 50);
  QLabel* hint = Fe().Hint();
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->text(), QString::fromUtf8("второй"));
  int notes = 0;
  // Each comparison adds 0 or 1. topLevelWidgets() lists hidden windows too, so a first note that
  // was merely hidden and left behind would make the count 2.
  for (QWidget* w : QApplication::topLevelWidgets()) notes += qobject_cast<HintNote*>(w) != nullptr;
  EXPECT_EQ(notes, 1) << "one note at a time";
  EXPECT_TRUE(SpinUntil([&] { return !hint->isVisible(); }, 5000));
  MainWindow()->hide();
}

TEST_F(ReadInTest, EachNoteIsSizedToItsOwnText) {
  StartUp("English.lng");
  const Rect area = NoteArea();
  // The area is given in the main window's coordinates, while a top-level note reports its
  // position on the screen.
  const QPoint corner = MainWindow()->mapToGlobal(QPoint(area.x, area.y));
  const std::string sentence = "A sentence of a note that says what a read-in did not do. ";
  std::string longText;
  for (int i = 0; i < 5; ++i) longText += sentence + "\n";
  Fe().ShowNote(WindowId::Main, area, longText, 60000);
  HintNote* hint = qobject_cast<HintNote*>(Fe().Hint());
  ASSERT_NE(hint, nullptr);
  const QSize large = hint->size();
  EXPECT_LE(large.width(), area.width) << "no wider than its place";
  EXPECT_GT(large.height(), area.height) << "five lines need more than the place";
  EXPECT_EQ(hint->y(), corner.y()) << "at the place's top, running on below the window, not up "
                                      "over the controls";
  EXPECT_EQ(hint->x(), corner.x());

  // The hint pointer from the first note is used on from here, so the test relies on the second
  // note being shown in the same HintNote object. A size kept from the long text would fail the
  // checks that follow.
  Fe().ShowNote(WindowId::Main, area, "Short.", 60000);
  EXPECT_EQ(hint->size(), hint->SizeFor("Short.", area.width));
  EXPECT_LT(hint->width(), large.width() / 3);
  EXPECT_LT(hint->height(), large.height() / 3);
  EXPECT_LE(hint->height(), area.height);
  EXPECT_EQ(hint->pos(), corner) << "at the place's top-left corner";
  const QFontMetrics metrics(hint->font());
  // contentsRect() leaves out frame and margins, so this compares the room for the text itself
  // with the width the font needs.
  EXPECT_GE(hint->contentsRect().width(), metrics.horizontalAdvance("Short."))
      << "the whole text shows";
  hint->hide();
  MainWindow()->hide();
}

// An empty clipboard reaches the program as empty text. The click must still be answered with a
// visible note, whose wording is left open here.
TEST_F(ReadInTest, AnEmptyClipboardSaysSo) {
  StartUp("English.lng");
  PutOnClipboard(QString());
  ClickRead();
  ASSERT_NE(Fe().Hint(), nullptr);
  EXPECT_TRUE(Fe().Hint()->isVisible());
  EXPECT_FALSE(Fe().Hint()->text().isEmpty());
  MainWindow()->hide();
}

}  // namespace
}  // namespace arbalon::testing
