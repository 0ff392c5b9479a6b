// The help window on real widgets: its form, the help text, the links and
// how a showing ends.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/codepage.h"
#include "program/layout.h"
#include "program/program_settings.h"
#include "window_fixture.h"

namespace arbalon::testing {
namespace {

using ::testing::ElementsAre;
using enum ControlId;

// Builds the help window on real widgets without showing it, finds them by control id and compares
// them with fixed values or with the layout's text. Tests that need a showing queue their actions
// on a zero timer before calling ShowSecondaryWindow, so that these run once the window is up and
// end the showing themselves. Addresses opened by the links are collected in opened_. The help
// text is CR LF text in code page 1251, so it is split or converted before it is compared with
// what Qt holds, and a last line without its line end comes out marked.
std::vector<std::string> SplitAtCrLf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  if (start != text.size()) lines.push_back("<unterminated>" + text.substr(start));
  return lines;
}

QString Ascii(std::string_view text) {
  return QString::fromLatin1(text.data(), text.size());
}

// The text as the layout holds it, in code page 1251 with CR LF line ends. Callers convert it
// before comparing it with UTF-8 literals or Qt strings.
std::string HelpText() {
  return InitialText(*FindLayout(edHelpText));
}

// The help window built, no picture anywhere unless a test puts one.
class HelpWindowTest : public QtProgramTest {
 protected:
  void SetUp() override { P().BuildHelpWindow(); }
  Form* Window() { return FormOf(WindowId::Help); }
  QLabel* L(ControlId id) { return Fe().Label(id); }
  QPlainTextEdit* HelpEdit() { return qobject_cast<QPlainTextEdit*>(Fe().Widget(edHelpText)); }
};

TEST(HelpText, ElevenLinesEachEndedByCrLf) {
  const std::string text = HelpText();
  // One byte per character, with the eleven CR LF pairs counted in as 22 of the 470.
  EXPECT_EQ(text.size(), 470u) << "characters in code page 1251";
  const std::vector<std::string> utf8 = [&] {
    std::vector<std::string> lines;
    for (const std::string& line : SplitAtCrLf(text)) lines.push_back(Cp1251ToUtf8(line));
    return lines;
  }();
  EXPECT_THAT(utf8,
              ElementsAre("Чтобы автоматически заполнить характеристики, необходимо",
                          "1. В игре открываешь", "        Для своих характеристик \"Обзор\"",
                          "        Для характеристик врага - Через поиск или в колонке арены",
                          "2. Жмёшь <CTRL>+<A> (Выделяет всё содержимое страницы)",
                          "3. Жмёшь <CTRL>+<C> (Копирует в буфер всё что выделено)",
                          "4. В программе Жмёшь \"Вчитать\"", "",
                          "Если хотите убрать частое мигание просто нажмите на мигающую ссылку", "",
                          "p.s. Выход из программы двойным правым кликом по иконке в трее"));
  // This works only while the help text has no question mark of its own; one added to the wording
  // would fail here.
  EXPECT_EQ(text.find('?'), std::string::npos) << "every character is in code page 1251";
}

TEST_F(HelpWindowTest, FormAsBuilt) {
  EXPECT_FALSE(Window()->isVisible());
  EXPECT_EQ(Window()->windowTitle(), QString::fromUtf8("Помощь"));
  EXPECT_EQ(Window()->pos(), QPoint(192, 107));
  EXPECT_EQ(Window()->size(), QSize(544, 491));
  // Equal limits mean the user cannot resize the form.
  EXPECT_EQ(Window()->minimumSize(), Window()->maximumSize());

  // One table serves labels, buttons and the text edit. The geometry is checked for each row, the
  // text only where the cast below finds a label or a button, so the edit's row leaves its text
  // empty.
  struct Row {
    QWidget* widget;
    QString text;
    QRect geometry;
  };
  const Row rows[] = {
      {L(lblIcq), "ICQ:", {120, 48, 57, 17}},
      {L(lblIcqNumber), Ascii(AuthorContactNumber), {184, 48, 64, 22}},
      {L(lblHelpTitle),
       QString::fromUtf8("Симулятор боёв для онлайн игры Pugnarium"),
       {128, 8, 393, 25}},
      {L(lblHelpNewVersion), QString::fromUtf8("Новые версии тут"), {400, 48, 137, 17}},
      {HelpEdit(), {}, {8, 120, 529, 345}},
      {Fe().Button(btnHelpClose), QString::fromUtf8("Закрыть"), {472, 472, 64, 22}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.widget->geometry(), row.geometry) << row.text.toStdString();
    if (auto* label = qobject_cast<QLabel*>(row.widget)) {
      EXPECT_EQ(label->text(), row.text);
    }
    if (auto* button = qobject_cast<QPushButton*>(row.widget)) {
      EXPECT_EQ(button->text(), row.text);
    }
  }
  EXPECT_EQ(L(lblForumLink)->text(), QString::fromUtf8("Форум программы на сайте игры"));
  EXPECT_EQ(L(lblForumLink)->pos(), QPoint(291, 72));
  // The width of this label depends on the font in use, so its size is compared with the size hint
  // and only its position is fixed.
  EXPECT_EQ(L(lblForumLink)->size(), L(lblForumLink)->sizeHint()) << "sized to its text";

  // Creation order.
  QList<QWidget*> order;
  // Qt lists children in the order they were created, unless one is raised or lowered later.
  // Children that are not widgets are left out, and an extra widget in the form would break the
  // comparison.
  for (QObject* child : Window()->children()) {
    if (auto* widget = qobject_cast<QWidget*>(child)) order << widget;
  }
  EXPECT_EQ(order, (QList<QWidget*>{L(lblForumLink), L(lblIcq), L(lblIcqNumber), L(lblHelpTitle),
                                    L(lblHelpNewVersion), HelpEdit(), Fe().Button(btnHelpClose),
                                    L(gifHelpAvatar)}));

  // Looks.
  EXPECT_EQ(L(lblIcqNumber)->palette().color(QPalette::WindowText), QColor(0, 128, 0));
  EXPECT_TRUE(L(lblHelpTitle)->font().italic());
  EXPECT_TRUE(L(lblHelpTitle)->font().fixedPitch());
  EXPECT_TRUE(L(lblHelpTitle)->wordWrap());
  EXPECT_EQ(L(lblHelpTitle)->frameShape(), QFrame::Box);
  EXPECT_EQ(L(lblHelpTitle)->frameShadow(), QFrame::Plain);
  // The font found on a machine may vary, so its height is held to a range; the upper end, 25, is
  // the height of the label.
  EXPECT_LE(QFontMetrics(L(lblHelpTitle)->font()).height(), 25);
  EXPECT_GE(QFontMetrics(L(lblHelpTitle)->font()).height(), 20);
  for (QLabel* link : {L(lblForumLink), L(lblHelpNewVersion)}) {
    EXPECT_TRUE(link->font().bold());
    EXPECT_FALSE(link->font().underline());
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
  }
  // A read-only edit must keep the ordinary background. It is compared with the application's
  // palette because that colour depends on the style.
  EXPECT_EQ(HelpEdit()->palette().color(QPalette::Base),
            QApplication::palette().color(QPalette::Base));
  EXPECT_EQ(HelpEdit()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(HelpEdit()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

TEST_F(HelpWindowTest, TheWholeTitleShowsInsideItsFrame) {
  QLabel* title = L(lblHelpTitle);
  // Wrapped as the label wraps it, inside its frame and indent, the title
  // needs no more height than the label has: no line wraps out of sight.
  EXPECT_LE(title->heightForWidth(title->width()), title->height());
  // The title must also fit on a single line within the contents rectangle, which is the label's
  // 393 pixels less its frame.
  EXPECT_LE(QFontMetrics(title->font()).boundingRect(title->text()).width(),
            title->contentsRect().width());
  EXPECT_TRUE(title->font().fixedPitch());
  EXPECT_TRUE(title->font().italic());
}

TEST_F(HelpWindowTest, TheTextCanBeSelectedAndCopiedButNotEdited) {
  QString expected = QString::fromStdString(Cp1251ToUtf8(HelpText()));
  // QPlainTextEdit gives its line ends back as a single "\n", so the expected text has to use them
  // too.
  expected.replace("\r\n", "\n");
  QPlainTextEdit* edit = HelpEdit();
  EXPECT_EQ(edit->toPlainText(), expected);
  EXPECT_EQ(edit->lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_TRUE(edit->isReadOnly());

  // The edit can take the keyboard focus only in a shown, active window.
  ShowActive(Window());
  edit->setFocus();
  // One key that would insert a character and three that would delete or break a line. Each goes
  // to both the viewport and the edit, so that neither way in changes the text.
  for (int key : {Qt::Key_X, Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Return}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_X ? "x" : "");
    QApplication::sendEvent(edit->viewport(), &press);
    QApplication::sendEvent(edit, &press);
  }
  QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
  // Known clipboard text makes both checks count: a paste that worked would put "pasted" into the
  // edit, and the copy below has to replace it with the help text.
  QGuiApplication::clipboard()->setText("pasted");
  QApplication::sendEvent(edit, &paste);
  EXPECT_EQ(edit->toPlainText(), expected);

  QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
  QApplication::sendEvent(edit, &selectAll);
  QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
  QApplication::sendEvent(edit, &copy);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);
  Window()->hide();
}

TEST_F(HelpWindowTest, LinksTakeTheHoverAndNormalLooks) {
  for (QLabel* link : {L(lblForumLink), L(lblHelpNewVersion)}) {
    // Kept only for the failure message; the test does not fix the colour a link has before the
    // pointer first enters it.
    const QColor first = link->palette().color(QPalette::WindowText);
    // The events are sent straight to the label, so the result does not depend on where the real
    // pointer is.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(link, &enter);
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_TRUE(link->font().bold());
    EXPECT_TRUE(link->font().underline());

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(link, &leave);
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(0, 0, 0))
        << "black after the first leave, whatever the first colour (" << first.name().toStdString()
        << ")";
    EXPECT_TRUE(link->font().bold());
    EXPECT_FALSE(link->font().underline());
  }
}

TEST_F(HelpWindowTest, AClickOnALinkOpensItsAddressAndLeavesTheWindowOpen) {
  bool stillVisible = false;
  // Queued before the window is shown, because the clicks must happen during the showing. The
  // lambda also ends it through the close button.
  QTimer::singleShot(0, [&] {
    for (QLabel* link : {L(lblForumLink), L(lblHelpNewVersion)}) {
      const QPointF at(3, 3);
      QMouseEvent press(QEvent::MouseButtonPress, at, link->mapToGlobal(at), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
      // In a release event the left button is the one that changed, but it is no longer among
      // those held down, hence NoButton.
      QMouseEvent release(QEvent::MouseButtonRelease, at, link->mapToGlobal(at), Qt::LeftButton,
                          Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(link, &press);
      QApplication::sendEvent(link, &release);
    }
    // Lets anything the clicks have queued run first, so that a window closing late would still be
    // noticed.
    QApplication::processEvents();
    stillVisible = Window()->isVisible();
    Fe().Button(btnHelpClose)->click();
  });
  P().ShowSecondaryWindow(WindowId::Help);
  QApplication::processEvents();
  EXPECT_TRUE(stillVisible);
  // The order matters: the forum link is clicked first, then the one for new versions.
  EXPECT_EQ(opened_, (std::vector<QString>{Ascii(ForumThreadAddress), Ascii(AuthorSiteAddress)}));
  EXPECT_FALSE(Window()->isVisible());
}

TEST_F(HelpWindowTest, ShowingsKeepTheLinkLooksAndTheScrollPosition) {
  // The first showing changes what should last: the hover leaves the link black and the text is
  // scrolled to its right end. It ends through close(), the second one through the button.
  QTimer::singleShot(0, [&] {
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(L(lblForumLink), &enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(L(lblForumLink), &leave);
    HelpEdit()->horizontalScrollBar()->setValue(HelpEdit()->horizontalScrollBar()->maximum());
    Window()->close();
  });
  P().ShowSecondaryWindow(WindowId::Help);
  QApplication::processEvents();
  const int scrolled = HelpEdit()->horizontalScrollBar()->value();
  QColor shownColour;
  // No scroll bar value here is -1, and a default QColor is not black, so the checks at the end
  // also fail if the second lambda never runs.
  int shownScroll = -1;
  QTimer::singleShot(0, [&] {
    shownColour = L(lblForumLink)->palette().color(QPalette::WindowText);
    shownScroll = HelpEdit()->horizontalScrollBar()->value();
    Fe().Button(btnHelpClose)->click();
  });
  P().ShowSecondaryWindow(WindowId::Help);
  QApplication::processEvents();
  EXPECT_EQ(shownColour, QColor(0, 0, 0));
  EXPECT_EQ(shownScroll, scrolled);
}

// The picture is looked for when the window is built. With none in the folder the label gets no
// movie but keeps its place.
TEST_F(HelpWindowTest, WithoutThePictureTheAvatarStaysEmpty) {
  EXPECT_EQ(L(gifHelpAvatar)->movie(), nullptr);
  EXPECT_EQ(L(gifHelpAvatar)->pos(), QPoint(8, 8));
}

TEST_F(HelpWindowTest, ThePictureInTheCurrentFolderPlaysAtItsOwnSize) {
  std::filesystem::copy_file(
      std::filesystem::path(ARBALON_TEST_DATA) / ".." / ".." / "assets" / "AVATAR.gif",
      folder.path() / "AVATAR.gif");
  // Built anew with the picture in place.
  p_.reset();
  // The old program is released first; assigning alone would build the new one while the old one
  // still existed.
  p_ = std::make_unique<QtProgram>();
  P().BuildHelpWindow();
  QMovie* movie = L(gifHelpAvatar)->movie();
  ASSERT_NE(movie, nullptr);
  // More than one frame, so the picture is really animated.
  EXPECT_GT(movie->frameCount(), 1);
  EXPECT_EQ(movie->state(), QMovie::Running);
  // The label takes the size of the movie's current image, so the picture is neither scaled nor
  // cut.
  EXPECT_EQ(L(gifHelpAvatar)->geometry(), QRect(QPoint(8, 8), movie->currentImage().size()));
}

}  // namespace
}  // namespace arbalon::testing
