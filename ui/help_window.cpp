/*
 * Builds the help window once, with fixed positions and texts, and keeps it alive by hiding it on
 * close. The help text is held in code page 1251 and converted back for display. The two link
 * labels have no click signal of their own, so the window filters their events: hovering switches
 * their look, and a left click passes through OpenAddress to the replaceable openAddress function.
 * The title's font is chosen by measuring, because the installed fonts decide what fits.
 */
#include "ui/help_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>

#include "engine/codepage.h"
#include "ui/avatar.h"
#include "ui/program_settings.h"
#include "ui/startup.h"

namespace arbalon {
namespace {

// The cell height the title's font asks for.
constexpr int kTitleCellHeight = 25;

// The length goes along because a string_view need not end in a NUL.
QString FromAscii(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Gives the title label an italic fixed-pitch font with the largest cell
// (ascent plus descent) of at most `cell` pixels in which its whole text shows
// inside its frame. A fixed-pitch face with a 25-pixel cell makes the title
// wider than its place, where its last word would wrap out of sight, so the
// size comes down until the title fits; another fixed-pitch family with
// Cyrillic letters is taken only when it fits with a larger cell than the
// system's fixed font.
void FitTitleFont(QLabel* title, int cell) {
  QFont base = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  base.setFixedPitch(true);
  base.setStyleHint(QFont::TypeWriter);
  base.setItalic(true);
  // The family the system font really resolves to comes first, so it is measured first and wins
  // ties.
  QStringList families{QFontInfo(base).family()};
  for (const QString& family : QFontDatabase::families(QFontDatabase::Cyrillic)) {
    if (QFontDatabase::isFixedPitch(family) && !families.contains(family)) families << family;
  }
  QFont best = base;
  // Stands only if no family fits at any size tried; the loop below ends at 2 pixels as well.
  best.setPixelSize(2);
  int bestCell = 0;
  for (const QString& family : families) {
    QFont font = base;
    font.setFamily(family);
    // Sizes run from large to small, so the first that fits is this family's largest. With a cell
    // of 25, a face that is 29 pixels high at size 25 is passed over until its height is 25 or
    // less.
    for (int pixels = cell; pixels > 1; --pixels) {
      font.setPixelSize(pixels);
      const int height = QFontMetrics(font).height();
      if (height > cell) continue;
      // The label measures with its own font, so the candidate is set on it before heightForWidth
      // is asked.
      title->setFont(font);
      if (title->heightForWidth(title->width()) > title->height()) continue;
      // Strictly larger: at equal height the family tried earlier stays.
      if (height > bestCell) {
        best = font;
        bestCell = height;
      }
      break;
    }
  }
  // The label still carries the last candidate tried, so the winner has to be set again.
  title->setFont(best);
}

void SetTextColour(QLabel* label, const QColor& colour) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
}

}  // namespace

// Converted on the first call and kept for the life of the program, so callers may hold on to the
// reference.
const std::string& HelpText() {
  static const std::string text = Utf8ToCp1251(
      "Чтобы автоматически заполнить характеристики, необходимо\r\n"
      "1. В игре открываешь\r\n"
      "        Для своих характеристик \"Обзор\"\r\n"
      "        Для характеристик врага - Через поиск или в колонке арены\r\n"
      "2. Жмёшь <CTRL>+<A> (Выделяет всё содержимое страницы)\r\n"
      "3. Жмёшь <CTRL>+<C> (Копирует в буфер всё что выделено)\r\n"
      "4. В программе Жмёшь \"Вчитать\"\r\n"
      "\r\n"
      "Если хотите убрать частое мигание просто нажмите на мигающую ссылку\r\n"
      "\r\n"
      "p.s. Выход из программы двойным правым кликом по иконке в трее\r\n");
  return text;
}

// Sets bold, underline and colour together, so either look can follow the other without leftovers.
void ApplyLinkLook(QLabel* link, LinkLook look) {
  QFont font = link->font();
  font.setBold(true);
  font.setUnderline(look == LinkLook::LinkHover);
  link->setFont(font);
  SetTextColour(link, look == LinkLook::LinkHover ? QColor(0, 0, 255) : QColor(0, 0, 0));
}

HelpWindow::HelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
  openAddress = [](const QString& address) { QDesktopServices::openUrl(QUrl(address)); };
  setWindowTitle(QString::fromUtf8("Помощь"));
  move(192, 107);
  resize(544, 491);
  setVisible(false);

  const auto bold = [](QLabel* label) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
  };

  lblForumLink = new QLabel(QString::fromUtf8("Форум программы на сайте игры"), this);
  bold(lblForumLink);
  lblForumLink->setCursor(Qt::PointingHandCursor);
  lblForumLink->move(291, 72);
  lblForumLink->adjustSize();

  lblIcq = new QLabel(QStringLiteral("ICQ:"), this);
  lblIcq->setGeometry(120, 48, 57, 17);

  lblIcqNumber = new QLabel(FromAscii(AuthorContactNumber), this);
  SetTextColour(lblIcqNumber, QColor(0, 128, 0));
  lblIcqNumber->setGeometry(184, 48, 64, 22);

  lblHelpTitle = new QLabel(QString::fromUtf8("Симулятор боёв для онлайн игры Pugnarium"), this);
  lblHelpTitle->setWordWrap(true);
  // Centred in height: Qt's indent inside a frame then leaves the cell's
  // height alone.
  lblHelpTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  lblHelpTitle->setFrameStyle(QFrame::Box | QFrame::Plain);
  lblHelpTitle->setLineWidth(1);
  lblHelpTitle->setGeometry(128, 8, 393, 25);
  // Comes after the text, wrapping, frame and geometry are set, since all of them enter the
  // measurement.
  FitTitleFont(lblHelpTitle, kTitleCellHeight);

  lblHelpNewVersion = new QLabel(QString::fromUtf8("Новые версии тут"), this);
  bold(lblHelpNewVersion);
  lblHelpNewVersion->setCursor(Qt::PointingHandCursor);
  lblHelpNewVersion->setGeometry(400, 48, 137, 17);

  edHelpText = new QPlainTextEdit(this);
  edHelpText->setReadOnly(true);
  // Read-only, yet selectable and copyable with the mouse and the keyboard.
  edHelpText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  edHelpText->setLineWrapMode(QPlainTextEdit::NoWrap);
  edHelpText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  edHelpText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  {
    // The widget keeps lines apart by line feeds alone.
    QString shown = QString::fromStdString(Cp1251ToUtf8(HelpText()));
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    edHelpText->setPlainText(shown);
  }
  edHelpText->setGeometry(8, 120, 529, 345);

  btnHelpClose = new QPushButton(QString::fromUtf8("Закрыть"), this);
  btnHelpClose->setGeometry(472, 472, 64, 22);

  gifHelpAvatar = new QLabel(this);
  // Starts without a size: LoadAnimatedPicture resizes the label to the picture's first frame. If
  // loading fails, it stays 0 by 0 and shows nothing.
  gifHelpAvatar->setGeometry(8, 8, 0, 0);

  for (QLabel* link : {lblForumLink, lblHelpNewVersion}) link->installEventFilter(this);

  {
    QPalette palette = edHelpText->palette();
    palette.setColor(QPalette::Base, QApplication::palette().color(QPalette::Base));
    edHelpText->setPalette(palette);
  }

  connect(btnHelpClose, &QPushButton::clicked, this, [this] { PostCloseRequest(this); });

  setFixedSize(544, 491);
  LoadAnimatedPicture(gifHelpAvatar);
}

HelpWindow::~HelpWindow() = default;

void HelpWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  hide();
}

// Returns false on each path, so the labels still get their events after the look or the address
// has been dealt with.
bool HelpWindow::eventFilter(QObject* watched, QEvent* event) {
  auto* link = qobject_cast<QLabel*>(watched);
  if (link == nullptr || (link != lblForumLink && link != lblHelpNewVersion)) return false;
  switch (event->type()) {
    case QEvent::Enter:
      ApplyLinkLook(link, LinkLook::LinkHover);
      break;
    case QEvent::Leave:
      ApplyLinkLook(link, LinkLook::LinkNormal);
      break;
    case QEvent::MouseButtonRelease: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      // Letting go outside the link cancels the click: at x = -3, for instance, the point is not
      // in the rectangle.
      if (mouse->button() == Qt::LeftButton && link->rect().contains(mouse->position().toPoint())) {
        OpenAddress(FromAscii(link == lblForumLink ? ForumThreadAddress : AuthorSiteAddress));
      }
      break;
    }
    default:
      break;
  }
  return false;
}

void HelpWindow::OpenAddress(const QString& address) {
  // Calling an empty std::function would throw, so without a handler a click does nothing.
  if (openAddress) openAddress(address);
}

}  // namespace arbalon
