#pragma once

#include <memory>
#include <string>

class QWidget;

namespace arbalon {

class HelpWindow;
class MainWindow;
class OptionsWindow;
class TrayIcon;

// The program's windows, each created once at start-up and kept until the
// program ends.
struct Program {
  Program();
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  std::unique_ptr<MainWindow> mainWindow;
  std::unique_ptr<HelpWindow> helpWindow;
  std::unique_ptr<OptionsWindow> optionsWindow;
  std::unique_ptr<TrayIcon> tray;
};

// The start-up sequence up to the message loop, on an existing application
// object: the main window with its close and minimise handlers and the
// buttons that open the secondary windows, CompleteMainWindow, the help
// window, then the options window, whose creation loads the settings and the
// language. Nothing is shown yet.
std::unique_ptr<Program> StartUp();

// Shows the main window and runs the message loop until the program ends;
// returns the exit code, 0.
int RunProgram(Program& program);

// The last step of building the main window: the versioned caption, the
// author flag cleared, the author link bold, the avatar, dtCountdown and the
// language list.
void CompleteMainWindow(MainWindow& window);

// Asks `window` to close the way its close box does, once the event loop
// runs again.
void PostCloseRequest(QWidget* window);

// Shows a secondary window modally and returns when the showing ends: the
// first close request for the window (its close box, Alt+F4 or one of its
// own buttons) ends the modal state without reaching the window's close
// handler; a second close request is then posted, and the event loop hands
// that one to the close handler, which hides the window. The showing also
// ends when the window is hidden some other way or the application quits.
void ShowSecondaryWindow(QWidget* window);

// The program's file version: four dot-separated numbers, embedded by the
// build from the project's version.
std::string ReadFileVersion();

// "Arbalon v" + version + "  by tallowmere (" + AuthorSiteAddress + ")".
std::string MainCaption(const std::string& version);

}  // namespace arbalon
