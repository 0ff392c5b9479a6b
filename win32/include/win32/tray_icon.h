#pragma once

#include <windows.h>

#include <string_view>

namespace arbalon::win32 {

// The program's icon in the notification area. The mouse over it reaches the
// window it was added for as kMessage, wParam kIconId and lParam the mouse
// message. While it is there, a timer of the watching window looks for the
// notification area every kWatchInterval ms: its host may go away.
class TrayIcon {
 public:
  static constexpr UINT kMessage = WM_USER + 59;
  static constexpr UINT kIconId = 1;
  static constexpr UINT kWatchInterval = 2000;

  TrayIcon(HINSTANCE instance, HWND watcher, UINT_PTR watchTimer);
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  // A notification area is there to take an icon.
  static bool Available();

  // Adds the icon for `window` (changes one still there from before); false
  // where the shell did not take it.
  bool Add(HWND window, std::wstring_view tip);
  void Remove(HWND window);
  bool Shown() const { return shown_; }
  // Explorer started again (the broadcast TaskbarCreated): the icon is gone.
  bool IsHostRestart(UINT message) const { return message == taskbarCreated_ && message != 0; }
  void Forget() { shown_ = false; }

 private:
  HINSTANCE instance_;
  HWND watcher_;
  UINT_PTR watchTimer_;
  UINT taskbarCreated_;
  bool shown_ = false;
  HICON icon_ = nullptr;
};

}  // namespace arbalon::win32
