/*
 * Keeps one notification-area icon for a window and runs a timer on a second window, whose ticks
 * let the front end notice that the taskbar has gone.
 */
#include "win32/tray_icon.h"

// After windows.h, which it needs.
#include <shellapi.h>

#include <algorithm>
#include <iterator>

namespace arbalon::win32 {

TrayIcon::TrayIcon(HINSTANCE instance, HWND watcher, UINT_PTR watchTimer)
    : instance_(instance),
      watcher_(watcher),
      watchTimer_(watchTimer),
      taskbarCreated_(::RegisterWindowMessageW(L"TaskbarCreated")) {}

bool TrayIcon::Available() {
  return ::FindWindowW(L"Shell_TrayWnd", nullptr) != nullptr;
}

bool TrayIcon::Add(HWND window, std::wstring_view tip) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = window;
  data.uID = kIconId;
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = kMessage;
  // Loaded once; being LR_SHARED, the icon belongs to the system and is not destroyed here.
  if (icon_ == nullptr) {
    icon_ = static_cast<HICON>(::LoadImageW(instance_, L"MAINICON", IMAGE_ICON,
                                            ::GetSystemMetrics(SM_CXSMICON),
                                            ::GetSystemMetrics(SM_CYSMICON), LR_SHARED));
  }
  data.hIcon = icon_ ? icon_ : ::LoadIconW(nullptr, IDI_APPLICATION);
  // szTip holds 128 characters with the terminator, so a tip of 200 is cut to 127.
  const std::size_t n = std::min(tip.size(), std::size(data.szTip) - 1);
  std::copy_n(tip.begin(), n, data.szTip);
  data.szTip[n] = L'\0';
  // An icon still there from before is changed instead.
  shown_ = window != nullptr &&
           (::Shell_NotifyIconW(NIM_ADD, &data) || ::Shell_NotifyIconW(NIM_MODIFY, &data));
  if (shown_) ::SetTimer(watcher_, watchTimer_, kWatchInterval, nullptr);
  return shown_;
}

// The window must be the one given to Add, as the shell finds the icon by window and uID.
void TrayIcon::Remove(HWND window) {
  ::KillTimer(watcher_, watchTimer_);
  // Checked after KillTimer, since an Add that fails after one that succeeded leaves shown_ false
  // with the timer running.
  if (!shown_) return;
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = window;
  data.uID = kIconId;
  ::Shell_NotifyIconW(NIM_DELETE, &data);
  shown_ = false;
}

}  // namespace arbalon::win32
