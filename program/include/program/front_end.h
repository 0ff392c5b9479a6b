#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/control_store.h"
#include "program/display_list.h"
#include "program/layout.h"

namespace arbalon {

// The keys a front end reports through Program::KeyPressed when one is
// pressed in a window of the program, wherever the focus is in it.
// F2 opens the analysis window, F3 the opponents window.
enum class Key : uint8_t { F2, F3 };

// What a window toolkit provides to the program: the windows built from
// their layouts, and the platform's services. Everything runs on the
// window's thread. The values of the controls reach the widgets through the
// store (the front end is its ControlSink); the events of the widgets come
// back through Program's event handlers.
class FrontEnd : public ControlSink {
 public:
  // Creates the window and its controls from LayoutOf(window), hidden, the
  // controls showing the store's values and the layout's looks; controls
  // marked kCreatedLater are left out. The window's size is fixed.
  virtual void CreateWindow(WindowId window) = 0;
  // Creates a control marked kCreatedLater on its window, last in its Tab order.
  virtual void CreateLateControl(ControlId id) = 0;

  // Makes the window visible, not minimised, in front and active.
  virtual void ShowWindow(WindowId window) = 0;
  virtual void HideWindow(WindowId window) = 0;
  virtual bool WindowVisible(WindowId window) const = 0;
  virtual void ActivateWindow(WindowId window) = 0;
  // The program's window that has the focus, if any.
  virtual std::optional<WindowId> ActiveWindow() const = 0;
  // Shows the window as ShowWindow does, lets no other window of the program
  // take input (a click on one brings this one to the front), and runs a
  // nested event loop until EndModal(window) or the end of the event loop;
  // then the other windows take input again.
  virtual void RunModal(WindowId window) = 0;
  virtual void EndModal(WindowId window) = 0;
  // A close request for the window, delivered to Program::CloseRequested
  // once the event loop runs again.
  virtual void PostCloseRequest(WindowId window) = 0;

  // Runs the event loop until QuitEventLoop.
  virtual void RunEventLoop() = 0;
  virtual void QuitEventLoop() = 0;
  // Ends the process at once with exit code 0: nothing more runs, a running
  // batch is not waited for.
  virtual void EndProgramNow() = 0;

  // The look of a control's text (colour, background, style).
  virtual void ApplyLook(ControlId id, const Look& look) = 0;
  virtual void SetTimerInterval(ControlId timer, int ms) = 0;
  virtual int TimerInterval(ControlId timer) const = 0;
  // The time of day of a time picker, in seconds (milliseconds dropped).
  virtual int PickerSeconds(ControlId picker) = 0;
  virtual void SetPickerSeconds(ControlId picker, int seconds) = 0;

  // Opens a web address with the shell's default action, `owner` as the
  // owner window; the outcome is not looked at.
  virtual void OpenAddress(std::string_view address, WindowId owner) = 0;
  // The clipboard's text in code page 1251 as a Windows clipboard gives it
  // (CR LF line breaks), up to its first NUL; empty when there is none.
  virtual std::string ClipboardText() = 0;

  // The notification area.
  virtual bool TrayAvailable() = 0;
  virtual void AddTrayIcon(std::string_view tip) = 0;
  virtual void RemoveTrayIcon() = 0;

  // The executable's FileVersion: four dot-separated numbers, or empty.
  virtual std::string FileVersion() = 0;
  // Plays the animated picture of that name (current folder, else beside the
  // program) in the view, at its own size; a missing one leaves it empty.
  virtual void LoadPicture(ControlId view, std::string_view fileName) = 0;
  // Shows a note (code page 1251; line breaks as "\n") in the window, sized
  // to its text and no wider than `place` (client coordinates), at place's
  // top-left corner, or raised so as to end at its bottom when the text needs
  // more lines than place holds. It replaces the note before and goes away
  // after `ms` milliseconds or at the next mouse press in the program. It
  // takes neither the focus nor a click: a press over it reaches what lies
  // beneath.
  virtual void ShowNote(WindowId window, const Rect& place, std::string_view text, int ms) = 0;

  // A yes/no question (code page 1251) in a box captioned with the
  // application's title, in front of `owner`, waiting for its answer in a
  // nested event loop. True for yes; a box closed otherwise answers no.
  virtual bool Confirm(WindowId owner, std::string_view question) = 0;

  // The tip shown while the pointer rests on the control (code page 1251;
  // line breaks as "\n"); empty: none. It replaces the one before.
  virtual void SetToolTip(ControlId id, std::string_view text) = 0;
  // The canvas shows this list from now on, repainting it whenever the
  // toolkit needs: the background, then the items in order, in the canvas's
  // own coordinates, cut at its edges.
  virtual void PaintCanvas(ControlId canvas, const DisplayList& list) = 0;
  // Any thread: Program::Woken is to be called on the window's thread soon.
  // Calls made before it comes may be served by one call.
  virtual void WakeProgram() = 0;
};

}  // namespace arbalon
