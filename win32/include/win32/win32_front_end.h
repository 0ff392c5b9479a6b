#pragma once

#include <windows.h>
// The toolkit-free FrontEnd names its window factory CreateWindow, which
// windows.h defines as a macro.
#undef CreateWindow

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/control_store.h"
#include "program/front_end.h"
#include "program/program.h"
#include "win32/controls.h"
#include "win32/message_boxes.h"
#include "win32/notes.h"
#include "win32/tray_icon.h"

namespace arbalon::win32 {

// The program's windows on plain Win32: built from the layouts, showing the
// store's values, reporting the controls' events to the program. Every
// control is a child of its window's form (a group box's children stand in
// it by position), created in the layout's order, so that the order of the
// children is the Tab order that IsDialogMessage follows.
class Win32FrontEnd final : public FrontEnd {
 public:
  // Attaches itself to the store as its sink; the calling thread is the
  // window's thread.
  explicit Win32FrontEnd(ControlStore& store);
  ~Win32FrontEnd() override;
  Win32FrontEnd(const Win32FrontEnd&) = delete;
  Win32FrontEnd& operator=(const Win32FrontEnd&) = delete;

  // Where the controls' events go. Set before the first window is created.
  void SetProgram(Program* program) { program_ = program; }

  // Replacements of the desktop's services, for tests; each has the
  // desktop's own behaviour while empty.
  std::function<void(const std::string& address)> openAddress;
  std::function<void()> endProgramNow;

  // The window of a control or a form; nothing before it is created.
  HWND Handle(ControlId id) const { return handles_[Index(id)]; }
  HWND FormHandle(WindowId window) const { return Handle(FormOf(window)); }
  // The application's own window: hidden, the owner of the message boxes.
  HWND ApplicationHandle() const { return boxes_->Application(); }
  // The message boxes open now.
  std::vector<HWND> OpenMessageBoxes() const;
  // Handles the messages that are waiting, then returns (tests, benchmarks).
  void ProcessPendingMessages();

  // --- FrontEnd ---------------------------------------------------------------
  void CreateWindow(WindowId window) override;
  void CreateLateControl(ControlId id) override;
  void ShowWindow(WindowId window) override;
  void HideWindow(WindowId window) override;
  bool WindowVisible(WindowId window) const override;
  void ActivateWindow(WindowId window) override;
  std::optional<WindowId> ActiveWindow() const override;
  void RunModal(WindowId window) override;
  void EndModal(WindowId window) override;
  void PostCloseRequest(WindowId window) override;
  void RunEventLoop() override;
  void QuitEventLoop() override;
  void EndProgramNow() override;
  void ApplyLook(ControlId id, const Look& look) override;
  void SetTimerInterval(ControlId timer, int ms) override;
  int TimerInterval(ControlId timer) const override;
  int PickerSeconds(ControlId picker) override;
  void SetPickerSeconds(ControlId picker, int seconds) override;
  void OpenAddress(std::string_view address, WindowId owner) override;
  std::string ClipboardText() override;
  bool TrayAvailable() override;
  void AddTrayIcon(std::string_view tip) override;
  void RemoveTrayIcon() override;
  std::string FileVersion() override;
  void LoadPicture(ControlId view, std::string_view fileName) override;
  void ShowNote(WindowId window, const Rect& place, std::string_view text, int ms) override;
  bool Confirm(WindowId owner, std::string_view question) override;
  void SetToolTip(ControlId id, std::string_view text) override;
  void PaintCanvas(ControlId canvas, const DisplayList& list) override;
  void WakeProgram() override;

  // --- ControlSink --------------------------------------------------------------
  void ShowText(ControlId id, std::string_view text) override;
  void ShowEnabled(ControlId id, bool enabled) override;
  void ShowChecked(ControlId id, bool checked) override;
  void ShowItems(ControlId id, const std::vector<std::string>& items, int current) override;
  void RequestFlush() override;
  void FlushLater(int ms) override;
  void OpenMessage(uint64_t ticket, std::string_view text) override;
  void CloseMessage(uint64_t ticket) override;

 private:
  static std::size_t Index(ControlId id) { return static_cast<std::size_t>(id); }
  static std::size_t Index(WindowId window) { return static_cast<std::size_t>(window); }

  static LRESULT CALLBACK ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR id, DWORD_PTR self);
  LRESULT OnFormMessage(WindowId window, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnServiceMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnControlMessage(ControlId id, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void OnCommand(WORD commandId, WORD code, HWND control);
  LRESULT OnControlColour(HWND form, UINT message, HDC dc, HWND control);
  void OnTimer(UINT_PTR timerId);
  void OnDpiChanged(WindowId window, int dpi, const RECT* suggested);

  // Runs one message; false on WM_QUIT (which is then posted again for the
  // loops around).
  bool DispatchOne(const MSG& msg);
  void CreateControl(const ControlLayout& c, HWND form);
  void PlaceControl(ControlId id);
  void FitToText(ControlId id);
  HFONT FontFor(ControlId id);
  int Dpi(ControlId id) const;
  int Scale(ControlId id, int value) const;
  std::optional<ControlId> ControlOf(HWND hwnd) const;
  void ReportRadioGroup(ControlId clicked);
  void KeepOnScreen(WindowId window);

  ControlStore& store_;
  Program* program_ = nullptr;
  HINSTANCE instance_ = nullptr;
  ULONG_PTR gdiplusToken_ = 0;
  HWND service_ = nullptr;  // message-only: wake-ups, timers, posted work
  std::array<HWND, kControlCount> handles_{};
  std::array<Look, kControlCount> looks_{};
  std::array<int, kControlCount> intervals_{};
  std::array<bool, kControlCount> timersRunning_{};
  std::array<int, kWindowCount> dpi_{};
  std::array<bool, kWindowCount> modalEnded_{};
  std::array<HWND, kWindowCount> lastFocus_{};
  std::array<SIZE, kWindowCount> fixedSize_{};  // the window's outer size, once made
  // What a form's window procedure hands its messages to.
  struct FormTag {
    Win32FrontEnd* self;
    WindowId window;
    LRESULT OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  };
  std::array<FormTag, kWindowCount> formTags_{};
  // The pointer over a link label, and a press on it that a release inside
  // makes a click.
  std::array<bool, kControlCount> hover_{};
  std::array<bool, kControlCount> pressed_{};
  Fonts fonts_;
  Brushes brushes_;
  bool applying_ = false;  // a program write on a control: not the user's edit
  bool frameTimerActive_ = false;

  // The notification-area icon; made with the service window that watches it.
  std::optional<TrayIcon> tray_;

  // The store's message boxes and the hidden window that owns them.
  std::optional<MessageBoxes> boxes_;

  // The note of ShowNote, on a timer of the service window.
  std::optional<Note> note_;
  ToolTips tips_;

  // A wake-up of the program is on its way: more calls before it comes add
  // none.
  std::atomic<bool> programWakePosted_{false};
};

// The store, the Win32 windows and the program, created and torn down in the
// right order: the program (which stops a running batch) first, the store
// last.
struct Win32Program {
  Win32Program() { frontEnd.SetProgram(&program); }
  ControlStore store;
  Win32FrontEnd frontEnd{store};
  Program program{store, frontEnd};
};

}  // namespace arbalon::win32
