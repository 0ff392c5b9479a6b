#pragma once

namespace arbalon {

class MainWindow;

// The countdown on the main window: dtCountdown, the buttons ">" and "||" and
// tmrCountdown. Running means tmrCountdown is enabled; the picker is enabled
// exactly while it is not running.

// Connects the two buttons and the timer to the handlers below.
void ConnectCountdown(MainWindow& window);

// ">": starts the timer (a running one is not restarted) and locks the picker.
void StartCountdown(MainWindow& window);
// "||": stops the timer; the remaining time stays in the picker, which is
// unlocked again.
void PauseCountdown(MainWindow& window);
// Each second while running: one second less; on reaching 00:00:00 the
// countdown stops and shows "COFE". At 00:00:00 already, nothing happens.
void CountdownTick(MainWindow& window);

}  // namespace arbalon
