/*
 * Runs the main window's countdown with no state of its own: the remaining time lives in the
 * picker, and the running flag is the enabled state of tmrCountdown. The two buttons and the
 * timer's timeout lead to the handlers here.
 */
#include "ui/countdown.h"

#include <QPushButton>
#include <QTimer>

#include "ui/main_window.h"

namespace arbalon {

void ConnectCountdown(MainWindow& window) {
  QObject::connect(window.Button(ControlId::btnCountdownStart), &QPushButton::clicked, &window,
                   [&window] { StartCountdown(window); });
  QObject::connect(window.Button(ControlId::btnCountdownPause), &QPushButton::clicked, &window,
                   [&window] { PauseCountdown(window); });
  QObject::connect(window.CountdownTimer(), &QTimer::timeout, &window,
                   [&window] { CountdownTick(window); });
}

namespace {

void LockPickerWhileRunning(MainWindow& window) {
  Controls& c = window.Controls();
  if (window.Countdown()) c.SetEnabled(ControlId::dtCountdown, !c.Enabled(ControlId::tmrCountdown));
}

int SecondsOf(const QTime& t) {
  return t.hour() * 3600 + t.minute() * 60 + t.second();
}

}  // namespace

void StartCountdown(MainWindow& window) {
  window.Controls().SetEnabled(ControlId::tmrCountdown, true);
  LockPickerWhileRunning(window);
}

void PauseCountdown(MainWindow& window) {
  window.Controls().SetEnabled(ControlId::tmrCountdown, false);
  LockPickerWhileRunning(window);
}

void CountdownTick(MainWindow& window) {
  DatePicker* picker = window.Countdown();
  if (!picker) return;
  const QTime now = picker->Time();
  // At midnight there is nothing left to take off; QTime::addSecs(-1) would wrap 00:00:00 round to
  // 23:59:59.
  if (SecondsOf(now) == 0) return;
  picker->SetTime(now.addSecs(-1));
  // From 00:00:01 the step gives 0 seconds and goes on to the ending; from 00:01:00 it gives 59
  // and returns here.
  if (SecondsOf(picker->Time()) != 0) return;
  Controls& c = window.Controls();
  picker->SetTime(QTime(0, 0, 0));
  c.SetEnabled(ControlId::dtCountdown, true);
  c.SetEnabled(ControlId::tmrCountdown, false);
  window.PresentMessage(QStringLiteral("COFE"));
}

}  // namespace arbalon
