#include "qt/widgets.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QStyleFactory>
#include <QTimer>

#include "engine/codepage.h"

namespace arbalon {

QString ToQString(std::string_view cp1251) {
  return QString::fromStdString(Cp1251ToUtf8(cp1251));
}

std::string FromQString(const QString& text) {
  return Utf8ToCp1251(text.toStdString());
}

// --- Form ---------------------------------------------------------------------

namespace {

Qt::WindowFlags FormFlags(bool minimiseBox) {
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (minimiseBox)
    flags |= Qt::WindowMinimizeButtonHint;
  else
    flags |= Qt::MSWindowsFixedSizeDialogHint;
  return flags;
}

}  // namespace

Form::Form(bool minimiseBox) : QWidget(nullptr, FormFlags(minimiseBox)) {
  setAttribute(Qt::WA_DeleteOnClose, false);
}

void Form::ShowNormalInFront() {
  if (windowState() & Qt::WindowMinimized) {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    // The platform window of a window hidden while minimised keeps that
    // state (mapped again iconic on X11, never exposed offscreen): a new one
    // starts normal.
    if (!isVisible()) destroy();
  }
  show();
  raise();
  activateWindow();
}

void Form::closeEvent(QCloseEvent* event) {
  if (closeHandler && !closeHandler())
    event->ignore();
  else
    event->accept();
}

void Form::changeEvent(QEvent* event) {
  // The window stays in the minimised state while it is hidden, and leaves it
  // when it is shown again: leaving it at once would show the window again on
  // X11 before the hide takes effect.
  if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized) &&
      minimiseHandler) {
    minimiseHandler();
  }
  QWidget::changeEvent(event);
}

void Form::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Also when a window manager hides the window it minimises.
  if (hiddenHandler) hiddenHandler();
}

// --- LinkLabel ------------------------------------------------------------------

LinkLabel::LinkLabel(QWidget* parent) : QLabel(parent) {
  setMouseTracking(true);
}

void LinkLabel::enterEvent(QEnterEvent* event) {
  QLabel::enterEvent(event);
  emit entered();
}

void LinkLabel::leaveEvent(QEvent* event) {
  QLabel::leaveEvent(event);
  emit left();
}

void LinkLabel::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) pressed_ = true;
  QLabel::mousePressEvent(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
  const bool click =
      pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  QLabel::mouseReleaseEvent(event);
  if (click) emit clicked();
}

// --- HintNote -------------------------------------------------------------------

HintNote::HintNote(QWidget* owner)
    : QLabel(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                        Qt::WindowTransparentForInput),
      timer_(new QTimer(this)) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  setWindowTitle(QStringLiteral("Arbalon hint"));
  setWordWrap(true);
  setTextFormat(Qt::PlainText);
  // Two lines fit the band at the bottom of the main window.
  setContentsMargins(3, 1, 3, 1);
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setForegroundRole(QPalette::ToolTipText);
  setBackgroundRole(QPalette::ToolTipBase);
  setAutoFillBackground(true);
  timer_->setSingleShot(true);
  connect(timer_, &QTimer::timeout, this, &QWidget::hide);
}

QSize HintNote::SizeFor(const QString& text, int maxWidth) const {
  // From the text alone: the label's own size hint keeps what the note
  // before was fixed to. The frame and the margins around the text are the
  // same at any size.
  const int across = width() - contentsRect().width() + 2 * margin();
  const int down = height() - contentsRect().height() + 2 * margin();
  const int room = std::max(maxWidth - across, 1);
  const QRect bounds = fontMetrics().boundingRect(QRect(0, 0, room, QWIDGETSIZE_MAX),
                                                  Qt::TextWordWrap | Qt::AlignLeft, text);
  return {std::min(bounds.width(), room) + across, bounds.height() + down};
}

void HintNote::ShowIn(const QRect& place, const QString& text, int ms) {
  setText(text);
  const QSize size = SizeFor(text, place.width());
  setFixedSize(size);
  // At the place's top; a text longer than the place holds runs on below the
  // window rather than up over its controls.
  QPoint at(place.left(), place.top());
  if (const QScreen* screen = QGuiApplication::screenAt(place.center())) {
    const QRect area = screen->availableGeometry();
    at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - height())));
  }
  move(at);
  qApp->installEventFilter(this);
  show();
  raise();
  timer_->start(std::max(ms, 0));
}

bool HintNote::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress:
      hide();
      break;
    case QEvent::Hide:
      // Not left standing where its window was.
      if (watched == parentWidget()) hide();
      break;
    default:
      break;
  }
  return false;  // the event goes on to where it was meant
}

void HintNote::hideEvent(QHideEvent* event) {
  QLabel::hideEvent(event);
  timer_->stop();
  qApp->removeEventFilter(this);
}

// --- DigitsOnlyValidator -------------------------------------------------------

namespace {

qsizetype NonDigits(const QString& text) {
  qsizetype n = 0;
  for (QChar c : text)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) ++n;
  return n;
}

}  // namespace

DigitsOnlyValidator::DigitsOnlyValidator(QLineEdit* edit)
    : QValidator(edit), before_(edit->text()) {
  connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { before_ = text; });
}

QValidator::State DigitsOnlyValidator::validate(QString& input, int&) const {
  return NonDigits(input) > NonDigits(before_) ? Invalid : Acceptable;
}

// --- Fonts ---------------------------------------------------------------------

void ApplyApplicationFont() {
  // The layout's pixel sizes are made for a narrow 8-point GUI font; this
  // font at 11 pixels keeps every caption inside its place.
  static bool applied = false;
  if (applied) return;
  applied = true;
  if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
    QApplication::setStyle(style);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(11);
  font.setStyleHint(QFont::SansSerif);
  QApplication::setFont(font);
}

void FitFixedPitchFont(QLabel* label, int cell, bool italic) {
  // A fixed-pitch face with the full cell makes the help window's title wider
  // than its place, where its last word would wrap out of sight, so the size
  // comes down until the text fits; another fixed-pitch family with Cyrillic
  // letters is taken only when it fits with a larger cell than the system's
  // fixed font.
  QFont base = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  base.setFixedPitch(true);
  base.setStyleHint(QFont::TypeWriter);
  base.setItalic(italic);
  QStringList families{QFontInfo(base).family()};
  for (const QString& family : QFontDatabase::families(QFontDatabase::Cyrillic)) {
    if (QFontDatabase::isFixedPitch(family) && !families.contains(family)) families << family;
  }
  QFont best = base;
  best.setPixelSize(2);
  int bestCell = 0;
  for (const QString& family : families) {
    QFont font = base;
    font.setFamily(family);
    for (int pixels = cell; pixels > 1; --pixels) {
      font.setPixelSize(pixels);
      const int height = QFontMetrics(font).height();
      if (height > cell) continue;
      label->setFont(font);
      if (label->heightForWidth(label->width()) > label->height()) continue;
      if (height > bestCell) {
        best = font;
        bestCell = height;
      }
      break;
    }
  }
  label->setFont(best);
}

}  // namespace arbalon
