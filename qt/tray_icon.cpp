#include "qt/tray_icon.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTimer>
#include <QWidget>

#include "qt/avatar.h"

namespace arbalon {

QtTrayIcon::QtTrayIcon(QObject* parent) : QObject(parent) {
  available = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
  watch_ = new QTimer(this);
  watch_->setInterval(TrayWatchInterval);
  connect(watch_, &QTimer::timeout, this, &QtTrayIcon::CheckNotificationArea);
}

QtTrayIcon::~QtTrayIcon() = default;

void QtTrayIcon::Add(const QString& tip) {
  if (icon_ == nullptr) {
    icon_ = new QSystemTrayIcon(this);
    connect(icon_, &QSystemTrayIcon::activated, this, &QtTrayIcon::OnActivated);
  }
  icon_->setIcon(ProgramIcon());
  icon_->setToolTip(tip);
  icon_->show();
  present_ = true;
  WatchIconWindow();
  watch_->start();
}

void QtTrayIcon::Remove() {
  if (icon_ == nullptr) return;
  watch_->stop();
  icon_->hide();
  present_ = false;
}

QString QtTrayIcon::Tip() const {
  return icon_ ? icon_->toolTip() : QString();
}

void QtTrayIcon::CheckNotificationArea() {
  if (present_ && !available() && hostGone) hostGone();
}

void QtTrayIcon::LeftButtonReleasedNow() {
  if (present_ && leftButtonReleased) leftButtonReleased();
}

void QtTrayIcon::RightButtonPressed() {
  const bool second =
      sinceRightPress_.isValid() &&
      sinceRightPress_.elapsed() <= QGuiApplication::styleHints()->mouseDoubleClickInterval();
  if (second) {
    sinceRightPress_.invalidate();
    if (present_ && rightButtonDoubleClicked) rightButtonDoubleClicked();
  } else {
    sinceRightPress_.start();
  }
}

void QtTrayIcon::OnActivated(QSystemTrayIcon::ActivationReason reason) {
  // Where the icon has no window of its own to watch, Qt reports only these:
  // Trigger is a left click (on its release on Windows), Context a right
  // press, two of them within the double-click interval a double-click.
  switch (reason) {
    case QSystemTrayIcon::Trigger:
    case QSystemTrayIcon::DoubleClick:
      // The icon's window may be the one reporting this: take it away once
      // the report has been dealt with.
      QTimer::singleShot(0, this, [this] { LeftButtonReleasedNow(); });
      break;
    case QSystemTrayIcon::Context:
      RightButtonPressed();
      break;
    default:
      break;
  }
}

void QtTrayIcon::WatchIconWindow() {
  if (iconWindow_) return;
  // On X11 Qt embeds a small widget of its own into the notification area;
  // its mouse events give the left release and the right double-click
  // exactly, where the activation reasons report a left press.
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (qstrcmp(widget->metaObject()->className(), "QSystemTrayIconSys") == 0) {
      iconWindow_ = widget;
      widget->installEventFilter(this);
      return;
    }
  }
}

bool QtTrayIcon::eventFilter(QObject* watched, QEvent* event) {
  if (watched != iconWindow_) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      const auto button = static_cast<QMouseEvent*>(event)->button();
      if (button == Qt::RightButton) RightButtonPressed();
      return true;
    }
    case QEvent::MouseButtonDblClick: {
      const auto button = static_cast<QMouseEvent*>(event)->button();
      if (button == Qt::RightButton) {
        // The press of this double-click may have counted already.
        if (sinceRightPress_.isValid()) {
          RightButtonPressed();
        } else if (present_ && rightButtonDoubleClicked) {
          rightButtonDoubleClicked();
        }
      }
      return true;
    }
    case QEvent::MouseButtonRelease:
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        QTimer::singleShot(0, this, [this] { LeftButtonReleasedNow(); });
      return true;
    default:
      return false;
  }
}

}  // namespace arbalon
