#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QSystemTrayIcon>
#include <QTimer>

#include <functional>

class QWidget;

namespace arbalon {

// The tip is at most this many characters of the main window's caption.
inline constexpr int TrayTipLength = 63;
// How often a hidden window checks that its notification area is still there.
inline constexpr int TrayWatchInterval = 2000;

// The main window's life behind the notification-area icon: closing or
// minimising the window hides it (and its taskbar entry) behind the icon; a
// left click on the icon brings it back, a right double-click ends the
// program at once. Where the desktop has no notification area, the window is
// never hidden with no way back: closing it saves and ends the program, and
// minimising minimises it.
class TrayIcon final : public QObject {
  Q_OBJECT

 public:
  explicit TrayIcon(QWidget* mainForm, QObject* parent = nullptr);
  ~TrayIcon() override;

  // What the lifecycle does outside itself; each has the program's own
  // behaviour unless replaced (tests).
  std::function<void()> saveSettings;      // nothing unless set
  std::function<bool()> trayAvailable;     // whether the desktop has a notification area
  std::function<void()> endProgram;        // the event loop ends, the program exits with 0
  std::function<void()> endProgramAtOnce;  // the process ends now with 0, nothing awaited

  // The main window's close handler: refuses the close, saves the settings
  // and goes to the notification area (or ends the program without one).
  void MainWindowClose(bool& accept);
  // The minimise command: true when the window went to the notification
  // area instead of being minimised.
  bool MainWindowMinimise();

  // The icon with the caption of this moment as its tip.
  void AddTrayIcon();
  // Takes the icon away, when it was ever added.
  void RemoveTrayIcon();
  bool IconPresent() const;
  QString Tip() const;

  // The window and its taskbar entry back, the icon away.
  void RestoreWindow();
  // While the icon is present: when the notification area has gone away,
  // the window comes back, so that it is never left hidden with no way back.
  // Runs every TrayWatchInterval while the icon is present.
  void CheckNotificationArea();

  // The mouse over the icon, as the notification area reports it.
  void LeftButtonReleased();
  void RightButtonDoubleClicked();
  // A right press: the second within the double-click interval is a
  // double-click (where the icon's report gives presses alone).
  void RightButtonPressed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnActivated(QSystemTrayIcon::ActivationReason reason);
  void WatchIconWindow();

  QPointer<QWidget> form_;
  QSystemTrayIcon* icon_ = nullptr;  // created at the first addition
  QPointer<QWidget> iconWindow_;     // the icon's own window, where Qt has one
  QElapsedTimer sinceRightPress_;
  QTimer* watch_ = nullptr;
  bool present_ = false;
};

}  // namespace arbalon
