#include "ui/tray.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTimer>
#include <QWidget>

#include <cstdlib>

#include "ui/avatar.h"

namespace arbalon {

TrayIcon::TrayIcon(QWidget* mainForm, QObject* parent) : QObject(parent), form_(mainForm) {
  trayAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
  endProgram = [] { QCoreApplication::quit(); };
  // Nothing is saved or awaited: a running batch ends with the process.
  endProgramAtOnce = [] { std::_Exit(0); };
  watch_ = new QTimer(this);
  watch_->setInterval(TrayWatchInterval);
  connect(watch_, &QTimer::timeout, this, &TrayIcon::CheckNotificationArea);
}

TrayIcon::~TrayIcon() = default;

void TrayIcon::MainWindowClose(bool& accept) {
  accept = false;
  if (saveSettings) saveSettings();
  if (!trayAvailable()) {
    // No notification area to come back from: the close ends the program.
    endProgram();
    return;
  }
  if (form_) form_->hide();
  AddTrayIcon();
}

bool TrayIcon::MainWindowMinimise() {
  if (!trayAvailable()) return false;
  AddTrayIcon();
  if (form_) form_->hide();
  return true;
}

void TrayIcon::AddTrayIcon() {
  if (icon_ == nullptr) {
    icon_ = new QSystemTrayIcon(this);
    connect(icon_, &QSystemTrayIcon::activated, this, &TrayIcon::OnActivated);
  }
  icon_->setIcon(ProgramIcon());
  icon_->setToolTip(form_ ? form_->windowTitle().left(TrayTipLength) : QString());
  icon_->show();
  present_ = true;
  WatchIconWindow();
  watch_->start();
}

void TrayIcon::RemoveTrayIcon() {
  if (icon_ == nullptr) return;
  watch_->stop();
  icon_->hide();
  present_ = false;
}

bool TrayIcon::IconPresent() const {
  return present_;
}

QString TrayIcon::Tip() const {
  return icon_ ? icon_->toolTip() : QString();
}

void TrayIcon::RestoreWindow() {
  if (form_) {
    form_->setWindowState(form_->windowState() & ~Qt::WindowMinimized);
    form_->show();
    form_->raise();
    form_->activateWindow();
  }
  RemoveTrayIcon();
}

void TrayIcon::CheckNotificationArea() {
  if (present_ && !trayAvailable()) RestoreWindow();
}

void TrayIcon::LeftButtonReleased() {
  if (!present_) return;
  // The icon's window may be the one reporting this: take it away once the
  // report has been dealt with.
  QTimer::singleShot(0, this, [this] {
    if (present_) RestoreWindow();
  });
}

void TrayIcon::RightButtonDoubleClicked() {
  if (present_) endProgramAtOnce();
}

void TrayIcon::RightButtonPressed() {
  const bool second =
      sinceRightPress_.isValid() &&
      sinceRightPress_.elapsed() <= QGuiApplication::styleHints()->mouseDoubleClickInterval();
  if (second) {
    sinceRightPress_.invalidate();
    RightButtonDoubleClicked();
  } else {
    sinceRightPress_.start();
  }
}

void TrayIcon::OnActivated(QSystemTrayIcon::ActivationReason reason) {
  // Where the icon has no window of its own to watch, Qt reports only these:
  // Trigger is a left click (on its release on Windows), Context a right
  // press, two of them within the double-click interval a double-click.
  switch (reason) {
    case QSystemTrayIcon::Trigger:
    case QSystemTrayIcon::DoubleClick:
      LeftButtonReleased();
      break;
    case QSystemTrayIcon::Context:
      RightButtonPressed();
      break;
    default:
      break;
  }
}

void TrayIcon::WatchIconWindow() {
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

bool TrayIcon::eventFilter(QObject* watched, QEvent* event) {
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
        if (sinceRightPress_.isValid())
          RightButtonPressed();
        else
          RightButtonDoubleClicked();
      }
      return true;
    }
    case QEvent::MouseButtonRelease:
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) LeftButtonReleased();
      return true;
    default:
      return false;
  }
}

}  // namespace arbalon
