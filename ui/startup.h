#pragma once

#include <string>

class QWidget;

namespace arbalon {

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
