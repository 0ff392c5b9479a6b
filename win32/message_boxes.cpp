#include "win32/message_boxes.h"

// After windows.h, which they need.
#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "program/program_settings.h"
#include "win32/dpi.h"
#include "win32/wide_text.h"

namespace arbalon::win32 {
namespace {

constexpr wchar_t kApplicationClass[] = L"ArbalonApplication";

// The message box being opened on this thread: where its window goes, and
// the procedure that places it once the box has laid itself out.
thread_local HWND* tBoxWindow = nullptr;
thread_local HHOOK tBoxHook = nullptr;
thread_local SUBCLASSPROC tBoxProc = nullptr;
thread_local DWORD_PTR tBoxProcData = 0;
// The boxes that wait now, for the filter of their loops.
thread_local MessageBoxes* tBoxLoopOwner = nullptr;

LRESULT CALLBACK CaptureBoxWindow(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND && tBoxWindow != nullptr) {
    const auto* create = reinterpret_cast<const CBT_CREATEWNDW*>(lParam);
    // The box is the first window it creates that is no child.
    if ((create->lpcs->style & WS_CHILD) == 0) {
      HWND box = reinterpret_cast<HWND>(wParam);
      *tBoxWindow = box;
      tBoxWindow = nullptr;
      if (tBoxProc != nullptr) ::SetWindowSubclass(box, tBoxProc, 0, tBoxProcData);
      HHOOK hook = tBoxHook;
      tBoxHook = nullptr;
      const LRESULT result = ::CallNextHookEx(hook, code, wParam, lParam);
      ::UnhookWindowsHookEx(hook);
      return result;
    }
  }
  return ::CallNextHookEx(tBoxHook, code, wParam, lParam);
}

}  // namespace

MessageBoxes::MessageBoxes(ControlStore& store, HICON icon, HICON smallIcon,
                           std::function<HWND(WindowId)> form,
                           std::function<void(const MSG&)> dispatch)
    : store_(store), form_(std::move(form)), dispatch_(std::move(dispatch)) {
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  WNDCLASSEXW application{};
  application.cbSize = sizeof application;
  application.lpfnWndProc = &::DefWindowProcW;
  application.hInstance = instance;
  application.hIcon = icon;
  application.hIconSm = smallIcon;
  application.lpszClassName = kApplicationClass;
  ::RegisterClassExW(&application);  // fails harmlessly when registered before
  // Never shown: a box it owns keeps every window of the program usable and
  // has no taskbar entry of its own.
  application_ = ::CreateWindowExW(WS_EX_TOOLWINDOW, kApplicationClass,
                                   WideFromCp1251(ApplicationTitle).c_str(), WS_POPUP, 0, 0, 0, 0,
                                   nullptr, nullptr, instance, nullptr);
}

MessageBoxes::~MessageBoxes() {
  if (application_) ::DestroyWindow(application_);
  if (loopFilter_) {
    ::UnhookWindowsHookEx(loopFilter_);
    tBoxLoopOwner = nullptr;
  }
}

void MessageBoxes::Queue(uint64_t ticket, std::string_view text) {
  pending_[ticket] = WideFromCp1251(text);
}

bool MessageBoxes::Visible(WindowId window) const {
  HWND form = form_(window);
  return form != nullptr && ::IsWindowVisible(form);
}

void MessageBoxes::Run(uint64_t ticket) {
  auto pending = pending_.find(ticket);
  if (pending == pending_.end()) return;  // taken away before it opened
  const std::wstring text = std::move(pending->second);
  pending_.erase(pending);
  HWND& box = open_[ticket];
  box = nullptr;
  tBoxWindow = &box;
  tBoxProc = &MessageBoxes::BoxProc;
  tBoxProcData = reinterpret_cast<DWORD_PTR>(this);
  tBoxHook = ::SetWindowsHookExW(WH_CBT, &CaptureBoxWindow, nullptr, ::GetCurrentThreadId());
  if (loopFilter_ == nullptr) {
    tBoxLoopOwner = this;
    loopFilter_ = ::SetWindowsHookExW(WH_MSGFILTER, &MessageBoxes::LoopFilter, nullptr,
                                      ::GetCurrentThreadId());
  }
  const std::wstring title = WideFromCp1251(ApplicationTitle);
  // Owned by the hidden application window, which is all that the box
  // disables.
  ::MessageBoxW(application_, text.c_str(), title.c_str(), MB_OK | MB_SETFOREGROUND);
  if (tBoxHook != nullptr) ::UnhookWindowsHookEx(tBoxHook);
  tBoxHook = nullptr;
  tBoxWindow = nullptr;
  tBoxProc = nullptr;
  open_.erase(ticket);
  if (open_.empty() && loopFilter_ != nullptr) {
    ::UnhookWindowsHookEx(loopFilter_);
    loopFilter_ = nullptr;
    tBoxLoopOwner = nullptr;
  }
  // Told already when the box was answered.
  if (answered_.erase(ticket) == 0) store_.MessageClosed(ticket);
}

LRESULT CALLBACK MessageBoxes::BoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR id, DWORD_PTR data) {
  auto* self = reinterpret_cast<MessageBoxes*>(data);
  switch (message) {
    case WM_INITDIALOG: {
      // The box has laid itself out for its text and buttons.
      const LRESULT result = ::DefSubclassProc(hwnd, message, wParam, lParam);
      self->Place(hwnd);
      return result;
    }
    case WM_COMMAND: {
      const bool shown = ::IsWindowVisible(hwnd) != 0;
      const bool inFront = ::GetActiveWindow() == hwnd;
      const LRESULT result = ::DefSubclassProc(hwnd, message, wParam, lParam);
      // Ended, and so hidden: answered, though a loop run above the box's
      // own (a modal showing opened meanwhile) may keep MessageBoxW from
      // returning for a while.
      if (shown && !::IsWindowVisible(hwnd)) {
        self->Answered(hwnd);
        if (inFront) self->ActivateFront(hwnd);
      }
      return result;
    }
    case WM_NCDESTROY:
      ::RemoveWindowSubclass(hwnd, &MessageBoxes::BoxProc, id);
      break;
    default:
      break;
  }
  return ::DefSubclassProc(hwnd, message, wParam, lParam);
}

void MessageBoxes::Answered(HWND box) {
  for (const auto& [ticket, open] : open_) {
    if (open != box || !answered_.insert(ticket).second) continue;
    store_.MessageClosed(ticket);
    return;
  }
}

void MessageBoxes::ActivateFront(HWND box) {
  // The activation goes back to the program's front window rather than to
  // the hidden owner (or to another program's window).
  HWND active = ::GetActiveWindow();
  if (active != nullptr && active != box && active != application_) return;
  for (HWND w = ::GetTopWindow(nullptr); w != nullptr; w = ::GetWindow(w, GW_HWNDNEXT)) {
    if (!::IsWindowVisible(w) || !::IsWindowEnabled(w)) continue;
    for (std::size_t i = 0; i < kWindowCount; ++i) {
      if (form_(static_cast<WindowId>(i)) != w) continue;
      ::SetForegroundWindow(w);
      ::SetActiveWindow(w);
      return;
    }
  }
}

HWND MessageBoxes::Front() const {
  // A shown secondary window that takes input: the modal one first; else the
  // main window, so that a click on it does not bury the box (which has no
  // taskbar entry to bring it back) while it keeps taking input. While a
  // modal window shows, the others are disabled.
  const auto takesInput = [this](WindowId window) {
    HWND form = form_(window);
    return form != nullptr && ::IsWindowVisible(form) && ::IsWindowEnabled(form);
  };
  for (WindowId window : kAllWindows)
    if (window != WindowId::Main && takesInput(window)) return form_(window);
  return takesInput(WindowId::Main) ? form_(WindowId::Main) : nullptr;
}

void MessageBoxes::Place(HWND box) {
  // In front of a shown window of the program for as long as it is open:
  // owned by it. The box still disables the application window alone.
  HWND front = Front();
  if (front != nullptr)
    ::SetWindowLongPtrW(box, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(front));

  // As wide as its caption needs: the title in the caption font, with room
  // on either side for an icon and three buttons, as a window manager may
  // draw them; the box's own layout fits its text and buttons only.
  const int dpi = DpiOf(box);
  const NONCLIENTMETRICSW metrics = FrameMetrics(dpi);
  const std::wstring caption = WindowText(box);
  SIZE extent{};
  if (HDC dc = ::GetDC(box)) {
    if (HFONT font = ::CreateFontIndirectW(&metrics.lfCaptionFont)) {
      const HGDIOBJ old = ::SelectObject(dc, font);
      ::GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &extent);
      ::SelectObject(dc, old);
      ::DeleteObject(font);
    }
    ::ReleaseDC(box, dc);
  }
  RECT frame, client;
  if (!::GetWindowRect(box, &frame) || !::GetClientRect(box, &client)) return;
  const int borders = (frame.right - frame.left) - client.right;
  const int sideRoom = 3 * metrics.iCaptionWidth + MetricFor(SM_CXSMICON, dpi);
  const int wanted = extent.cx + borders + 2 * sideRoom;
  int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  if (wanted > width) {
    // Each child keeps the side it stands at, whichever way the system lays
    // its boxes out: a centred one the middle (within a few pixels; Wine's
    // button is a little off), one at the right the right edge, one at the
    // left (the text) its place.
    const int grow = wanted - width;
    const int slack = ::MulDiv(4, dpi, USER_DEFAULT_SCREEN_DPI);
    for (HWND c = ::GetWindow(box, GW_CHILD); c != nullptr; c = ::GetWindow(c, GW_HWNDNEXT)) {
      RECT r;
      ::GetWindowRect(c, &r);
      ::MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&r), 2);
      const int offCentre = (r.left + r.right - client.right) / 2;
      const int shift = std::abs(offCentre) <= slack ? grow / 2 : offCentre > 0 ? grow : 0;
      ::SetWindowPos(c, nullptr, r.left + shift, r.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    width = wanted;
  }

  // Over the middle of the window it comes in front of, or of the main
  // window, rather than of the screen that the hidden owner is on; inside
  // that screen's free area.
  HWND over = front;
  if (over == nullptr && Visible(WindowId::Main)) over = form_(WindowId::Main);
  RECT centre = frame;
  if (over != nullptr) ::GetWindowRect(over, &centre);
  int x = (centre.left + centre.right - width) / 2;
  int y = over != nullptr ? (centre.top + centre.bottom - height) / 2 : frame.top;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (::GetMonitorInfoW(::MonitorFromRect(&centre, MONITOR_DEFAULTTONEAREST), &monitor)) {
    const RECT& free = monitor.rcWork;
    x = std::max<int>(free.left, std::min<int>(x, free.right - width));
    y = std::max<int>(free.top, std::min<int>(y, free.bottom - height));
  }
  ::SetWindowPos(box, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK MessageBoxes::LoopFilter(int code, WPARAM wParam, LPARAM lParam) {
  if (code == MSGF_DIALOGBOX && lParam != 0 && tBoxLoopOwner != nullptr &&
      tBoxLoopOwner->TakeFromLoop(*reinterpret_cast<MSG*>(lParam))) {
    return TRUE;
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

bool MessageBoxes::TakeFromLoop(MSG& msg) {
  // The program loop's IsDialogMessageW asks again about the message it handles.
  if (&msg == filtering_ || msg.message == WM_QUIT) return false;
  // A box's own keys (Enter, Escape, Tab) stay its own.
  if (msg.hwnd != nullptr) {
    HWND root = ::GetAncestor(msg.hwnd, GA_ROOT);
    for (const auto& [ticket, box] : open_) {
      if (box != nullptr && box == root) return false;
    }
  }
  // F2, Tab and the rest as the program's own loop handles them, where the
  // box's loop would only dispatch.
  const MSG* outer = filtering_;
  filtering_ = &msg;
  dispatch_(msg);
  filtering_ = outer;
  return true;
}

void MessageBoxes::Close(uint64_t ticket) {
  if (pending_.erase(ticket) != 0) {
    store_.MessageClosed(ticket);
    return;
  }
  auto open = open_.find(ticket);
  if (open != open_.end() && open->second != nullptr)
    ::PostMessageW(open->second, WM_COMMAND, IDOK, 0);
}

std::vector<HWND> MessageBoxes::Open() const {
  std::vector<HWND> boxes;
  for (const auto& [ticket, box] : open_) {
    if (box != nullptr && ::IsWindow(box)) boxes.push_back(box);
  }
  return boxes;
}

}  // namespace arbalon::win32
