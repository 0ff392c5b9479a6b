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

// How often a present icon checks that its notification area is still there.
inline constexpr int TrayWatchInterval = 2000;

// The notification-area icon on Qt: added with a tip, taken away, and the
// mouse over it reported as the program needs it: the left button's release
// and the right button's double-click.
class QtTrayIcon final : public QObject {
  Q_OBJECT

 public:
  explicit QtTrayIcon(QObject* parent = nullptr);
  ~QtTrayIcon() override;

  std::function<void()> leftButtonReleased;
  std::function<void()> rightButtonDoubleClicked;
  // While the icon is present: the notification area has gone away.
  std::function<void()> hostGone;
  // Whether the desktop has a notification area; Qt's answer unless replaced.
  std::function<bool()> available;

  void Add(const QString& tip);
  void Remove();
  bool Present() const { return present_; }
  QString Tip() const;

  // Looks whether the notification area is still there (every
  // TrayWatchInterval while the icon is present).
  void CheckNotificationArea();
  // A right press: the second within the double-click interval is a
  // double-click (where the icon's report gives presses alone).
  void RightButtonPressed();
  void LeftButtonReleasedNow();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnActivated(QSystemTrayIcon::ActivationReason reason);
  void WatchIconWindow();

  QSystemTrayIcon* icon_ = nullptr;  // created at the first addition
  QPointer<QWidget> iconWindow_;     // the icon's own window, where Qt has one
  QElapsedTimer sinceRightPress_;
  QTimer* watch_ = nullptr;
  bool present_ = false;
};

}  // namespace arbalon
