/*
 * Paints display lists with QPainter, reports clicks and double-clicks through callbacks, and
 * moves windows back onto their screen. Canvas keeps its own copy of the list: Show replaces it
 * and requests a repaint, and the paint event hands it to PaintDisplayList, which can equally draw
 * on another paint device.
 */
#include "qt/analysis_canvas.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>

#include "qt/widgets.h"

namespace arbalon {
namespace {

QColor ColourOf(Rgb c) {
  return QColor(c.r, c.g, c.b);
}

Qt::Alignment AlignmentOf(TextAlign align) {
  switch (align) {
    case TextAlign::Centre:
      return Qt::AlignHCenter;
    case TextAlign::Right:
      return Qt::AlignRight;
    case TextAlign::Left:
      break;
  }
  return Qt::AlignLeft;
}

}  // namespace

Canvas::Canvas(QWidget* parent) : QWidget(parent) {
  // Everything is painted: nothing behind needs drawing first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void Canvas::Show(const DisplayList& list) {
  list_ = list;
  update();
}

void Canvas::mousePressEvent(QMouseEvent* event) {
  // Calling an empty std::function throws, so clicked is tested first.
  if (event->button() == Qt::LeftButton && clicked) {
    const QPoint at = event->position().toPoint();
    clicked(at.x(), at.y());
  }
  QWidget::mousePressEvent(event);
}

void Canvas::paintEvent(QPaintEvent*) {
  PaintDisplayList(*this, list_, font());
}

void PaintDisplayList(QPaintDevice& device, const DisplayList& list, const QFont& font) {
  QPainter painter(&device);
  // Covers the whole device, as WA_OpaquePaintEvent demands of the canvas; the items follow in
  // list order, later ones on top.
  painter.fillRect(QRect(0, 0, device.width(), device.height()), ColourOf(list.background));
  QFont bold = font;
  bold.setBold(true);
  for (const DrawItem& item : list.items) {
    const QRect box(item.box.x, item.box.y, item.box.width, item.box.height);
    switch (item.kind) {
      case DrawItem::Kind::Fill:
        painter.fillRect(box, ColourOf(item.colour));
        break;
      case DrawItem::Kind::Line:
        painter.setPen(ColourOf(item.colour));
        // Width and height are offsets to the end point: a box at (10, 20) with width 30 and
        // height 0 gives a line to (40, 20).
        painter.drawLine(item.box.x, item.box.y, item.box.x + item.box.width,
                         item.box.y + item.box.height);
        break;
      case DrawItem::Kind::Text: {
        painter.setFont(item.bold ? bold : font);
        painter.setPen(ColourOf(item.colour));
        // Measured with the painter's font, so setFont has to come first.
        const QString text = QFontMetrics(painter.font())
                                 .elidedText(ToQString(item.text), Qt::ElideRight, box.width());
        painter.drawText(box, AlignmentOf(item.align) | Qt::AlignVCenter | Qt::TextSingleLine,
                         text);
        break;
      }
    }
  }
}

void KeepOnScreen(QWidget* window) {
  const QScreen* screen = window->screen();
  if (screen == nullptr) return;
  // The frame is not known before the first showing: room for a usual one.
  constexpr int kFrameSide = 8, kFrameTop = 32;
  const QRect free = screen->availableGeometry();
  QPoint at = window->pos();
  // QRect::right() is the last column inside, hence the + 1. With free columns 0 to 1919, a window
  // 800 wide gets x at most 1920 - 800 - 16 = 1104; one 2000 wide would get -96, which max raises
  // to 0, keeping its left edge in view.
  at.setX(
      std::max(free.left(), std::min(at.x(), free.right() + 1 - window->width() - 2 * kFrameSide)));
  at.setY(std::max(free.top(), std::min(at.y(), free.bottom() + 1 - window->height() - kFrameTop)));
  if (at != window->pos()) window->move(at);
}

DoubleClickRelay::DoubleClickRelay(QObject* parent, std::function<void()> doubleClicked)
    : QObject(parent), doubleClicked_(std::move(doubleClicked)) {
  parent->installEventFilter(this);
}

// The base class returns false, so the widget still receives the event after the callback has run.
bool DoubleClickRelay::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick && doubleClicked_) doubleClicked_();
  return QObject::eventFilter(watched, event);
}

}  // namespace arbalon
