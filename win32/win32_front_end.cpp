#include "win32/win32_front_end.h"

// After windows.h, which they need.
#include <commctrl.h>
#include <gdiplus.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>

#include "config/paths.h"
#include "config/platform.h"
#include "program/program_settings.h"
#include "win32/canvas_view.h"
#include "win32/dpi.h"
#include "win32/message_boxes.h"
#include "win32/picture_view.h"
#include "win32/wide_text.h"
#include "win32/window_proc.h"

namespace arbalon::win32 {
namespace {

constexpr wchar_t kFormClass[] = L"ArbalonForm";
constexpr wchar_t kServiceClass[] = L"ArbalonService";

// Command identifiers of the controls: the control's index after this, clear
// of IDOK and IDCANCEL, which IsDialogMessage sends for Enter and Escape.
constexpr int kControlIdBase = 1000;

// Work posted to the service window.
constexpr UINT kWakeMessage = WM_APP + 1;         // the store has changes for this thread
constexpr UINT kOpenBoxMessage = WM_APP + 2;      // wParam: the box's ticket
constexpr UINT kComboPickedMessage = WM_APP + 3;  // wParam: the combo box's index
constexpr UINT kTrayRefusedMessage = WM_APP + 4;  // the shell did not take the icon
constexpr UINT kProgramWakeMessage = WM_APP + 5;  // FrontEnd::WakeProgram

// Timers of the service window; the controls' timers follow kControlTimerBase.
constexpr UINT_PTR kFrameTimer = 1;
constexpr UINT_PTR kNoteTimer = 2;
constexpr UINT_PTR kTrayWatchTimer = 3;
constexpr UINT_PTR kControlTimerBase = 100;

// The closed height of a combo box's list, in the layout's pixels.
constexpr int kComboListHeight = 160;
// The height of a group box's caption line, at 96 dots per inch.
constexpr int kGroupCaptionBand = 14;
ControlKind KindOf(ControlId id) {
  return InfoOf(id).kind;
}

uint32_t OptionsOf(ControlId id) {
  const ControlLayout* c = FindLayout(id);
  return c ? c->options : 0;
}

void RegisterClasses(HINSTANCE instance, WNDPROC formProc, WNDPROC serviceProc) {
  WNDCLASSEXW form{};
  form.cbSize = sizeof form;
  form.lpfnWndProc = formProc;
  form.hInstance = instance;
  form.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  form.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_3DFACE + 1);
  form.hIcon = static_cast<HICON>(
      ::LoadImageW(instance, L"MAINICON", IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
  form.hIconSm = static_cast<HICON>(::LoadImageW(instance, L"MAINICON", IMAGE_ICON,
                                                 ::GetSystemMetrics(SM_CXSMICON),
                                                 ::GetSystemMetrics(SM_CYSMICON), LR_SHARED));
  form.lpszClassName = kFormClass;
  ::RegisterClassExW(&form);  // fails harmlessly when a second front end registers again

  WNDCLASSEXW service{};
  service.cbSize = sizeof service;
  service.lpfnWndProc = serviceProc;
  service.hInstance = instance;
  service.lpszClassName = kServiceClass;
  ::RegisterClassExW(&service);
}

}  // namespace

// --- Construction ----------------------------------------------------------------

Win32FrontEnd::Win32FrontEnd(ControlStore& store) : store_(store) {
  instance_ = ::GetModuleHandleW(nullptr);
  INITCOMMONCONTROLSEX icc{
      sizeof icc, ICC_STANDARD_CLASSES | ICC_DATE_CLASSES | ICC_BAR_CLASSES | ICC_TAB_CLASSES};
  ::InitCommonControlsEx(&icc);
  Gdiplus::GdiplusStartupInput gdiplus;
  if (Gdiplus::GdiplusStartup(&gdiplusToken_, &gdiplus, nullptr) != Gdiplus::Ok) gdiplusToken_ = 0;
  RegisterClasses(instance_, &WindowProc<FormTag, &FormTag::OnMessage>,
                  &WindowProc<Win32FrontEnd, &Win32FrontEnd::OnServiceMessage>);
  service_ = ::CreateWindowExW(0, kServiceClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               instance_, this);
  WNDCLASSEXW form{};
  form.cbSize = sizeof form;
  ::GetClassInfoExW(instance_, kFormClass, &form);
  boxes_.emplace(
      store_, form.hIcon, form.hIconSm, [this](WindowId window) { return FormHandle(window); },
      [this](const MSG& msg) { DispatchOne(msg); });
  tray_.emplace(instance_, service_, kTrayWatchTimer);
  note_.emplace(service_, kNoteTimer);
  for (std::size_t i = 0; i < kWindowCount; ++i) formTags_[i] = {this, static_cast<WindowId>(i)};
  store_.Attach(this);
}

Win32FrontEnd::~Win32FrontEnd() {
  // The windows report their destruction (activation, hiding) to nobody: the
  // program may be gone already.
  program_ = nullptr;
  store_.Attach(nullptr);
  note_->Hide();
  RemoveTrayIcon();
  for (std::size_t i = 0; i < kControlCount; ++i) {
    if (KindOf(static_cast<ControlId>(i)) == ControlKind::Timer && timersRunning_[i])
      ::KillTimer(service_, kControlTimerBase + i);
  }
  // The secondary windows are owned by the main window: theirs go first.
  for (WindowId window : kAllWindows) {
    if (window == WindowId::Main) continue;
    if (HWND form = FormHandle(window)) ::DestroyWindow(form);
  }
  if (HWND form = FormHandle(WindowId::Main)) ::DestroyWindow(form);
  note_.reset();
  boxes_.reset();
  if (service_) ::DestroyWindow(service_);
  if (gdiplusToken_ != 0) Gdiplus::GdiplusShutdown(gdiplusToken_);
}

// --- Window procedures -------------------------------------------------------------

LRESULT Win32FrontEnd::FormTag::OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return self->OnFormMessage(window, hwnd, message, wParam, lParam);
}

LRESULT CALLBACK Win32FrontEnd::ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                            UINT_PTR id, DWORD_PTR self) {
  if (message == WM_NCDESTROY) ::RemoveWindowSubclass(hwnd, &Win32FrontEnd::ControlProc, id);
  return reinterpret_cast<Win32FrontEnd*>(self)->OnControlMessage(static_cast<ControlId>(id), hwnd,
                                                                  message, wParam, lParam);
}

LRESULT Win32FrontEnd::OnFormMessage(WindowId window, HWND hwnd, UINT message, WPARAM wParam,
                                     LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (lParam != 0) {
        OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        return 0;
      }
      break;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      return OnControlColour(hwnd, message, reinterpret_cast<HDC>(wParam),
                             reinterpret_cast<HWND>(lParam));
    case WM_CLOSE:
      // The close box, Alt+F4, the system menu and posted requests: closing
      // only ever hides.
      if (program_) program_->CloseRequested(window);
      return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_MINIMIZE && program_ && program_->MinimiseRequested(window))
        return 0;
      break;
    case WM_SIZE:
      if (wParam == SIZE_MINIMIZED && program_) {
        // Minimised without the command (a window manager, "minimise all").
        if (window == WindowId::Main)
          program_->MinimiseRequested(window);
        else
          program_->WindowHidden(window);
      }
      break;
    case WM_SHOWWINDOW:
      if (!wParam && window != WindowId::Main && program_) program_->WindowHidden(window);
      break;
    case WM_GETMINMAXINFO: {
      const SIZE size = fixedSize_[Index(window)];
      if (size.cx > 0) {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize = info->ptMaxTrackSize = info->ptMaxSize = {size.cx, size.cy};
        return 0;
      }
      break;
    }
    case WM_ACTIVATE:
      // The control that had the focus gets it back with the window.
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = ::GetFocus();
        if (focus != nullptr && ::IsChild(hwnd, focus)) lastFocus_[Index(window)] = focus;
      } else {
        HWND focus = lastFocus_[Index(window)];
        if (focus == nullptr || !::IsWindow(focus) || !::IsWindowEnabled(focus) ||
            !::IsWindowVisible(focus)) {
          focus = ::GetNextDlgTabItem(hwnd, nullptr, FALSE);
        }
        // A window without a control that takes the focus (the analysis)
        // takes it itself, so that its keys reach the message loop.
        ::SetFocus(focus != nullptr ? focus : hwnd);
      }
      return 0;
    case WM_DPICHANGED:
      OnDpiChanged(window, HIWORD(wParam), reinterpret_cast<const RECT*>(lParam));
      return 0;
    case TrayIcon::kMessage:
      if (window == WindowId::Main && wParam == TrayIcon::kIconId && program_) {
        if (lParam == WM_LBUTTONUP) program_->TrayLeftButtonReleased();
        if (lParam == WM_RBUTTONDBLCLK) program_->TrayRightDoubleClicked();
      }
      return 0;
    default:
      if (tray_->IsHostRestart(message) && window == WindowId::Main) {
        // Explorer started again with an empty notification area.
        tray_->Forget();
        if (program_) program_->TrayHostRestarted();
        return 0;
      }
      break;
  }
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT Win32FrontEnd::OnServiceMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kWakeMessage:
      store_.OnWake();
      return 0;
    case kOpenBoxMessage:
      boxes_->Run(static_cast<uint64_t>(wParam));
      return 0;
    case kComboPickedMessage: {
      const auto id = static_cast<ControlId>(wParam);
      HWND box = Handle(id);
      if (box == nullptr || program_ == nullptr) return 0;
      const int index = static_cast<int>(::SendMessageW(box, CB_GETCURSEL, 0, 0));
      if (index >= 0) program_->ComboPicked(id, index);
      return 0;
    }
    case kProgramWakeMessage:
      // Cleared first: a wake-up asked for while the program takes what is
      // there posts a new one.
      programWakePosted_ = false;
      if (program_) program_->Woken();
      return 0;
    case kTrayRefusedMessage:
      // Hidden with no icon to come back from: the window comes back.
      if (program_) program_->TrayHostGone();
      return 0;
    case WM_TIMER:
      OnTimer(wParam);
      return 0;
    default:
      break;
  }
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT Win32FrontEnd::OnControlMessage(ControlId id, HWND hwnd, UINT message, WPARAM wParam,
                                        LPARAM lParam) {
  const uint32_t options = OptionsOf(id);
  const std::size_t i = Index(id);
  switch (message) {
    case WM_SETCURSOR:
      if (options & kHandCursor) {
        ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
      }
      break;
    case WM_MOUSEMOVE:
      if ((options & kLink) && !hover_[i]) {
        hover_[i] = true;
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd, 0};
        ::TrackMouseEvent(&track);
        if (program_) program_->PointerEntered(id);
      }
      break;
    case WM_MOUSELEAVE:
      if ((options & kLink) && hover_[i]) {
        hover_[i] = false;
        if (program_) program_->PointerLeft(id);
      }
      break;
    case WM_LBUTTONDOWN:
      if (options & kLink) {
        pressed_[i] = true;
        ::SetCapture(hwnd);
        return 0;
      }
      break;
    case WM_LBUTTONUP:
      if ((options & kLink) && pressed_[i]) {
        pressed_[i] = false;
        ::ReleaseCapture();
        RECT client;
        ::GetClientRect(hwnd, &client);
        const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        if (::PtInRect(&client, at) && program_) program_->Clicked(id);
        return 0;
      }
      break;
    case WM_CAPTURECHANGED:
      pressed_[i] = false;
      break;
    case WM_NCHITTEST:
      // A group box lets the mouse through to what lies behind it; its
      // caption's band takes it, so that its tip shows and a double-click
      // there is heard.
      if (KindOf(id) == ControlKind::GroupBox) {
        POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ::ScreenToClient(hwnd, &at);
        RECT client;
        ::GetClientRect(hwnd, &client);
        const int band = ::MulDiv(kGroupCaptionBand, Dpi(id), USER_DEFAULT_SCREEN_DPI);
        if (at.y >= 0 && at.y < band && at.x >= 0 && at.x < client.right) return HTCLIENT;
      }
      break;
    case WM_LBUTTONDBLCLK:
      if (KindOf(id) == ControlKind::GroupBox) {
        if (program_) program_->DoubleClicked(id);
        return 0;
      }
      // An edit box selects the word, then the program hears of it; an edit
      // box sends its parent no notification of its own for this.
      if (KindOf(id) == ControlKind::EditBox) {
        const LRESULT result = ::DefSubclassProc(hwnd, message, wParam, lParam);
        if (program_) program_->DoubleClicked(id);
        return result;
      }
      break;
    case WM_GETDLGCODE:
      // Tab leaves the help text, read-only as it is, for the next control.
      if (options & kMultiLine) {
        return ::DefSubclassProc(hwnd, message, wParam, lParam) &
               ~static_cast<LRESULT>(DLGC_WANTTAB | DLGC_WANTALLKEYS);
      }
      break;
    default:
      break;
  }
  return ::DefSubclassProc(hwnd, message, wParam, lParam);
}

void Win32FrontEnd::OnCommand(WORD, WORD code, HWND control) {
  const std::optional<ControlId> found = ControlOf(control);
  if (!found || program_ == nullptr) return;
  const ControlId id = *found;
  switch (KindOf(id)) {
    case ControlKind::Button:
      if (code != BN_CLICKED) break;
      // The key state as of the message that clicked, not of this moment.
      if (::GetKeyState(VK_SHIFT) < 0) {
        program_->ShiftClicked(id);
      } else {
        program_->Clicked(id);
      }
      break;
    case ControlKind::RadioButton:
      if (code == BN_CLICKED && !applying_) ReportRadioGroup(id);
      break;
    case ControlKind::CheckBox:
      if (code == BN_CLICKED && !applying_)
        program_->CheckedByUser(id, ::SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED);
      break;
    case ControlKind::EditBox:
      if (code == EN_CHANGE && !applying_)
        program_->TextEdited(id, Cp1251FromWide(WindowText(control)));
      break;
    case ControlKind::ComboBox:
      if (applying_) break;
      // A pick is reported once the selection has settled and the edit
      // field shows the picked entry.
      if (code == CBN_SELCHANGE)
        ::PostMessageW(service_, kComboPickedMessage, static_cast<WPARAM>(id), 0);
      if (code == CBN_EDITCHANGE) {
        // Only a change is typing: some edit controls report keys that
        // change nothing (Wine's, for Ctrl+A after a click).
        const std::string text = Cp1251FromWide(WindowText(control));
        if (text != store_.Text(id)) program_->ComboTyped(id, text);
      }
      break;
    default:
      break;
  }
}

void Win32FrontEnd::ReportRadioGroup(ControlId clicked) {
  // Checking one radio button unchecks the others of its group, which do not
  // report it themselves.
  const ControlLayout* c = FindLayout(clicked);
  if (c == nullptr) return;
  for (const ControlLayout& other : LayoutOf(InfoOf(clicked).window).controls) {
    if (other.parent != c->parent || KindOf(other.id) != ControlKind::RadioButton) continue;
    HWND button = Handle(other.id);
    if (button != nullptr && program_ != nullptr)
      program_->CheckedByUser(other.id, ::SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED);
  }
}

LRESULT Win32FrontEnd::OnControlColour(HWND form, UINT message, HDC dc, HWND control) {
  const LRESULT byDefault = ::DefWindowProcW(form, message, reinterpret_cast<WPARAM>(dc),
                                             reinterpret_cast<LPARAM>(control));
  const std::optional<ControlId> id = ControlOf(control);
  if (!id) return byDefault;
  const Look& look = looks_[Index(*id)];
  if (look.text != Colour::Default) ::SetTextColor(dc, ColourRef(look.text));
  if (look.background == Colour::Default) return byDefault;
  ::SetBkColor(dc, ColourRef(look.background));
  return reinterpret_cast<LRESULT>(brushes_.Of(look.background));
}

void Win32FrontEnd::OnTimer(UINT_PTR timerId) {
  switch (timerId) {
    case kFrameTimer:
      ::KillTimer(service_, kFrameTimer);
      frameTimerActive_ = false;
      store_.Flush();
      return;
    case kNoteTimer:
      note_->Hide();
      return;
    case kTrayWatchTimer:
      if (tray_->Shown() && !TrayAvailable() && program_) program_->TrayHostGone();
      return;
    default:
      break;
  }
  if (timerId < kControlTimerBase || timerId >= kControlTimerBase + kControlCount) return;
  const auto id = static_cast<ControlId>(timerId - kControlTimerBase);
  if (timersRunning_[Index(id)] && program_) program_->TimerTicked(id);
}

void Win32FrontEnd::OnDpiChanged(WindowId window, int dpi, const RECT* suggested) {
  dpi_[Index(window)] = dpi;
  HWND form = FormHandle(window);
  for (const ControlLayout& c : LayoutOf(window).controls) {
    if (Handle(c.id) != nullptr) PlaceControl(c.id);
  }
  const WindowLayout& layout = LayoutOf(window);
  RECT rect{0, 0, ::MulDiv(layout.clientWidth, dpi, USER_DEFAULT_SCREEN_DPI),
            ::MulDiv(layout.clientHeight, dpi, USER_DEFAULT_SCREEN_DPI)};
  const auto style = static_cast<DWORD>(::GetWindowLongPtrW(form, GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(::GetWindowLongPtrW(form, GWL_EXSTYLE));
  AdjustForDpi(rect, style, exStyle, dpi);
  fixedSize_[Index(window)] = {rect.right - rect.left, rect.bottom - rect.top};
  tips_.SetDpi(window, dpi);
  const POINT at = suggested ? POINT{suggested->left, suggested->top} : POINT{0, 0};
  ::SetWindowPos(form, nullptr, at.x, at.y, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | (suggested ? 0 : SWP_NOMOVE));
}

// --- Messages ----------------------------------------------------------------------

bool Win32FrontEnd::DispatchOne(const MSG& msg) {
  if (msg.message == WM_QUIT) return false;
  if (note_->Shown() && (msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN ||
                         msg.message == WM_NCLBUTTONDOWN || msg.message == WM_NCRBUTTONDOWN)) {
    note_->Hide();
  }
  if (msg.hwnd != nullptr && (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) &&
      (msg.wParam == VK_F2 || msg.wParam == VK_F3) && (msg.lParam & (1 << 30)) == 0 &&
      ::GetKeyState(VK_SHIFT) >= 0 && ::GetKeyState(VK_CONTROL) >= 0 &&
      ::GetKeyState(VK_MENU) >= 0) {
    // F2 and F3 in a window of the program, wherever the focus is in it;
    // held down, once.
    const Key key = msg.wParam == VK_F2 ? Key::F2 : Key::F3;
    HWND root = ::GetAncestor(msg.hwnd, GA_ROOT);
    for (std::size_t w = 0; w < kWindowCount; ++w) {
      const auto window = static_cast<WindowId>(w);
      if (root == nullptr || root != FormHandle(window)) continue;
      if (program_) program_->KeyPressed(window, key);
      return true;
    }
  }
  // Tab, Shift+Tab and the arrow keys of the radio group move the focus.
  if (msg.hwnd != nullptr) {
    HWND root = ::GetAncestor(msg.hwnd, GA_ROOT);
    for (WindowId window : kAllWindows) {
      if (Is(window, kTakesTab) && root != nullptr && root == FormHandle(window) &&
          ::IsDialogMessageW(root, const_cast<MSG*>(&msg)) != 0)
        return true;
    }
  }
  ::TranslateMessage(&msg);
  ::DispatchMessageW(&msg);
  return true;
}

void Win32FrontEnd::ProcessPendingMessages() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    DispatchOne(msg);
  }
}

void Win32FrontEnd::RunEventLoop() {
  MSG msg;
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchOne(msg);
}

void Win32FrontEnd::QuitEventLoop() {
  ::PostQuitMessage(0);
}

void Win32FrontEnd::EndProgramNow() {
  if (endProgramNow) {
    endProgramNow();
    return;
  }
  // No ghost icon is left behind; then nothing more runs, not even the
  // runtime's exit handlers, which a batch stopped in the middle of an
  // allocation could block.
  RemoveTrayIcon();
  ::TerminateProcess(::GetCurrentProcess(), 0);
}

// --- Windows -------------------------------------------------------------------------

void Win32FrontEnd::CreateWindow(WindowId window) {
  const WindowLayout& layout = LayoutOf(window);
  if (FormHandle(window) != nullptr) return;
  // Fixed size: no sizing border, no maximise box. Not WS_CLIPCHILDREN where
  // there are group boxes: one paints its frame only, and the form paints
  // what lies inside. A canvas would flicker under the form's own painting.
  const bool hasCanvas =
      std::any_of(layout.controls.begin(), layout.controls.end(),
                  [](const ControlLayout& c) { return InfoOf(c.id).kind == ControlKind::Canvas; });
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU |
                      (layout.minimiseBox ? WS_MINIMIZEBOX : 0) | (hasCanvas ? WS_CLIPCHILDREN : 0);
  // The secondary windows belong to the main window: they stay in front of
  // it and have no taskbar entry of their own. Not the analysis window, which
  // stands beside it for as long as the user likes: where a small screen
  // makes the two overlap, either comes to the front.
  HWND owner = Is(window, kOwnedByMain) ? FormHandle(WindowId::Main) : nullptr;
  applying_ = true;
  HWND form = ::CreateWindowExW(0, kFormClass, WideFromCp1251(store_.Text(layout.form)).c_str(),
                                style, layout.x, layout.y, 0, 0, owner, nullptr, instance_,
                                &formTags_[Index(window)]);
  handles_[Index(layout.form)] = form;
  dpi_[Index(window)] = DpiOf(form);
  for (const ControlLayout& c : layout.controls) {
    if (!(c.options & kCreatedLater)) CreateControl(c, form);
  }
  applying_ = false;
  OnDpiChanged(window, dpi_[Index(window)], nullptr);
  // Its place beside the main window lies past the right edge of a small
  // screen.
  if (Is(window, kKeptOnScreen)) KeepOnScreen(window);
}

void Win32FrontEnd::KeepOnScreen(WindowId window) {
  HWND form = FormHandle(window);
  if (form == nullptr) return;
  HWND main = FormHandle(WindowId::Main);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!::GetMonitorInfoW(::MonitorFromWindow(main ? main : form, MONITOR_DEFAULTTONEAREST),
                         &monitor)) {
    return;
  }
  const RECT& free = monitor.rcWork;
  RECT now;
  if (!::GetWindowRect(form, &now)) return;
  // Left and up first: a window larger than the free area keeps its caption
  // and its left edge on the screen.
  const LONG x = std::max(free.left, std::min(now.left, free.right - (now.right - now.left)));
  const LONG y = std::max(free.top, std::min(now.top, free.bottom - (now.bottom - now.top)));
  if (x != now.left || y != now.top)
    ::SetWindowPos(form, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32FrontEnd::CreateControl(const ControlLayout& c, HWND form) {
  const ControlId id = c.id;
  const std::size_t i = Index(id);
  const ControlKind kind = KindOf(id);
  looks_[i] = c.look;
  if (kind == ControlKind::Timer) {
    intervals_[i] = c.interval;
    if (store_.Enabled(id)) ShowEnabled(id, true);
    return;
  }
  if (kind == ControlKind::Form || kind == ControlKind::TimePicker) return;

  HWND hwnd =
      CreateControlWindow(c, form, kControlIdBase + static_cast<int>(i),
                          dpi_[Index(InfoOf(id).window)], store_.Enabled(id), store_.Text(id));
  if (hwnd != nullptr && kind == ControlKind::Canvas) {
    canvas_view::OnClick(hwnd, [this, id](int x, int y) {
      if (program_) program_->CanvasClicked(id, x, y);
    });
  }
  if (hwnd == nullptr) return;
  handles_[i] = hwnd;
  if ((c.options & (kHandCursor | kLink | kMultiLine)) || kind == ControlKind::EditBox ||
      kind == ControlKind::GroupBox)
    ::SetWindowSubclass(hwnd, &Win32FrontEnd::ControlProc, i, reinterpret_cast<DWORD_PTR>(this));
  PlaceControl(id);
  if (kind == ControlKind::ComboBox) {
    std::vector<std::string> items;
    for (int n = 0; n < store_.ItemCount(id); ++n) items.push_back(store_.ItemText(id, n));
    ShowItems(id, items, store_.CurrentIndex(id));
  }
  if (kind == ControlKind::RadioButton || kind == ControlKind::CheckBox)
    ShowChecked(id, store_.Checked(id));
}

void Win32FrontEnd::CreateLateControl(ControlId id) {
  if (id != ControlId::dtCountdown || Handle(id) != nullptr) return;
  HWND form = FormHandle(InfoOf(id).window);
  if (form == nullptr) return;
  // Created last, so it comes last in the Tab order.
  DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | DTS_TIMEFORMAT | DTS_UPDOWN;
  if (!store_.Enabled(id)) style |= WS_DISABLED;
  HWND picker = ::CreateWindowExW(
      WS_EX_CLIENTEDGE, DATETIMEPICK_CLASSW, L"", style, 0, 0, 0, 0, form,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kControlIdBase + static_cast<int>(Index(id)))),
      instance_, nullptr);
  if (picker == nullptr) return;
  handles_[Index(id)] = picker;
  PlaceControl(id);
}

int Win32FrontEnd::Dpi(ControlId id) const {
  const int dpi = dpi_[Index(InfoOf(id).window)];
  return dpi > 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

int Win32FrontEnd::Scale(ControlId id, int value) const {
  return ::MulDiv(value, Dpi(id), USER_DEFAULT_SCREEN_DPI);
}

HFONT Win32FrontEnd::FontFor(ControlId id) {
  return fonts_.For(id, looks_[Index(id)], Dpi(id), Handle(id));
}

void Win32FrontEnd::PlaceControl(ControlId id) {
  HWND hwnd = Handle(id);
  const ControlLayout* c = FindLayout(id);
  if (hwnd == nullptr || c == nullptr) return;
  ::SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(id)), FALSE);
  const Rect r = ClientRectOf(id);
  const int x = Scale(id, r.x), y = Scale(id, r.y);
  if (c->options & kFitsText) {
    ::SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE);
    FitToText(id);
  } else if (c->options & kPictureSize) {
    ::SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
    picture_view::SetDpi(hwnd, Dpi(id));
  } else if (KindOf(id) == ControlKind::Canvas) {
    canvas_view::SetDpi(hwnd, Dpi(id));
    ::SetWindowPos(hwnd, nullptr, x, y, Scale(id, r.width), Scale(id, r.height),
                   SWP_NOZORDER | SWP_NOACTIVATE);
  } else if (KindOf(id) == ControlKind::ComboBox) {
    // The height given is the open list's; the closed box is as high as its
    // selection field, which is set to make it the layout's height.
    ::SetWindowPos(hwnd, nullptr, x, y, Scale(id, r.width), Scale(id, r.height + kComboListHeight),
                   SWP_NOZORDER | SWP_NOACTIVATE);
    RECT closed;
    ::GetWindowRect(hwnd, &closed);
    const auto item = static_cast<int>(::SendMessageW(hwnd, CB_GETITEMHEIGHT, WPARAM(-1), 0));
    const int wanted = item + Scale(id, r.height) - (closed.bottom - closed.top);
    if (wanted > 0 && wanted != item) ::SendMessageW(hwnd, CB_SETITEMHEIGHT, WPARAM(-1), wanted);
  } else {
    ::SetWindowPos(hwnd, nullptr, x, y, Scale(id, r.width), Scale(id, r.height),
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ::InvalidateRect(hwnd, nullptr, TRUE);
}

void Win32FrontEnd::FitToText(ControlId id) {
  HWND hwnd = Handle(id);
  if (hwnd == nullptr) return;
  const std::wstring text = WindowText(hwnd);
  HDC dc = ::GetDC(hwnd);
  HGDIOBJ old = ::SelectObject(dc, FontFor(id));
  RECT size{0, 0, 0, 0};
  ::DrawTextW(dc, text.empty() ? L" " : text.c_str(), text.empty() ? 1 : -1, &size,
              DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  ::SelectObject(dc, old);
  ::ReleaseDC(hwnd, dc);
  const int width = text.empty() ? 0 : size.right - size.left;
  ::SetWindowPos(hwnd, nullptr, 0, 0, width, size.bottom - size.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ::InvalidateRect(hwnd, nullptr, TRUE);
}

std::optional<ControlId> Win32FrontEnd::ControlOf(HWND hwnd) const {
  // The edit field of a combo box speaks for the box.
  for (int depth = 0; depth < 2 && hwnd != nullptr; ++depth) {
    const int index = ::GetDlgCtrlID(hwnd) - kControlIdBase;
    if (index >= 0 && static_cast<std::size_t>(index) < kControlCount &&
        handles_[static_cast<std::size_t>(index)] == hwnd) {
      return static_cast<ControlId>(index);
    }
    hwnd = ::GetParent(hwnd);
  }
  return std::nullopt;
}

void Win32FrontEnd::ShowWindow(WindowId window) {
  HWND form = FormHandle(window);
  if (form == nullptr) return;
  // A window minimised while it was hidden comes back normal.
  ::ShowWindow(form, ::IsIconic(form) ? SW_RESTORE : SW_SHOW);
  ::SetForegroundWindow(form);
  ::SetActiveWindow(form);
}

void Win32FrontEnd::HideWindow(WindowId window) {
  HWND form = FormHandle(window);
  if (form == nullptr) return;
  // A note is not left standing where its window was.
  if (note_->Shown() && note_->Form() == form) note_->Hide();
  ::ShowWindow(form, SW_HIDE);
}

bool Win32FrontEnd::WindowVisible(WindowId window) const {
  HWND form = FormHandle(window);
  return form != nullptr && ::IsWindowVisible(form);
}

void Win32FrontEnd::ActivateWindow(WindowId window) {
  HWND form = FormHandle(window);
  if (form == nullptr || !::IsWindowVisible(form)) return;
  ::SetForegroundWindow(form);
  ::SetActiveWindow(form);
}

std::optional<WindowId> Win32FrontEnd::ActiveWindow() const {
  HWND active = ::GetActiveWindow();
  for (WindowId window : kAllWindows) {
    if (active != nullptr && active == FormHandle(window)) return window;
  }
  return std::nullopt;
}

void Win32FrontEnd::RunModal(WindowId window) {
  HWND form = FormHandle(window);
  if (form == nullptr) return;
  // Every other window of the program takes no input meanwhile; the
  // secondary windows are owned by the main window and so stay in front
  // of it.
  std::vector<HWND> disabled;
  for (WindowId other : kAllWindows) {
    HWND h = FormHandle(other);
    if (other != window && h != nullptr && ::IsWindowEnabled(h)) {
      ::EnableWindow(h, FALSE);
      disabled.push_back(h);
    }
  }
  modalEnded_[Index(window)] = false;
  ShowWindow(window);
  MSG msg;
  bool quit = false;
  while (!modalEnded_[Index(window)]) {
    const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      quit = true;
      break;
    }
    if (got < 0) break;
    DispatchOne(msg);
  }
  // Before this window goes: otherwise the system would activate another
  // program's window.
  for (HWND h : disabled) ::EnableWindow(h, TRUE);
  if (quit) ::PostQuitMessage(static_cast<int>(msg.wParam));
}

void Win32FrontEnd::EndModal(WindowId window) {
  modalEnded_[Index(window)] = true;
  // The nested loop looks at the flag after each message.
  ::PostMessageW(service_, WM_NULL, 0, 0);
}

void Win32FrontEnd::PostCloseRequest(WindowId window) {
  if (HWND form = FormHandle(window)) ::PostMessageW(form, WM_CLOSE, 0, 0);
}

// --- Looks, timers, the picker -------------------------------------------------------

void Win32FrontEnd::ApplyLook(ControlId id, const Look& look) {
  looks_[Index(id)] = look;
  HWND hwnd = Handle(id);
  if (hwnd == nullptr) return;
  ::SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(id)), FALSE);
  if (OptionsOf(id) & kFitsText) FitToText(id);
  ::InvalidateRect(hwnd, nullptr, TRUE);
}

void Win32FrontEnd::SetTimerInterval(ControlId timer, int ms) {
  const std::size_t i = Index(timer);
  if (intervals_[i] == ms) return;
  intervals_[i] = ms;
  if (timersRunning_[i])
    ::SetTimer(service_, kControlTimerBase + i, static_cast<UINT>(ms), nullptr);
}

int Win32FrontEnd::TimerInterval(ControlId timer) const {
  return intervals_[Index(timer)];
}

int Win32FrontEnd::PickerSeconds(ControlId picker) {
  HWND hwnd = Handle(picker);
  if (hwnd == nullptr) return 0;
  SYSTEMTIME time{};
  if (::SendMessageW(hwnd, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time)) != GDT_VALID)
    return 0;
  return time.wHour * 3600 + time.wMinute * 60 + time.wSecond;
}

void Win32FrontEnd::SetPickerSeconds(ControlId picker, int seconds) {
  HWND hwnd = Handle(picker);
  if (hwnd == nullptr) return;
  seconds = std::clamp(seconds, 0, 24 * 3600 - 1);
  // Only the time of day counts; the date is today's.
  SYSTEMTIME time{};
  ::GetLocalTime(&time);
  time.wHour = static_cast<WORD>(seconds / 3600);
  time.wMinute = static_cast<WORD>(seconds / 60 % 60);
  time.wSecond = static_cast<WORD>(seconds % 60);
  time.wMilliseconds = 0;
  ::SendMessageW(hwnd, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
}

// --- Platform services -------------------------------------------------------------------

void Win32FrontEnd::OpenAddress(std::string_view address, WindowId owner) {
  const std::string text(address);
  if (openAddress) {
    openAddress(text);
    return;
  }
  // The shell's default verb; whether it could open the address is not
  // looked at.
  ::ShellExecuteW(FormHandle(owner), nullptr, WideFromUtf8(text).c_str(), nullptr, nullptr,
                  SW_SHOWDEFAULT);
}

std::string Win32FrontEnd::ClipboardText() {
  // Another program may hold the clipboard for a moment.
  bool open = false;
  for (int attempt = 0; attempt < 10 && !(open = ::OpenClipboard(service_) != 0); ++attempt)
    ::Sleep(10);
  if (!open) return {};
  std::string text;
  // The Unicode text, never CF_TEXT: that one is in the system's ANSI code
  // page and has lost the Cyrillic letters on most systems.
  if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(::GlobalLock(data))) {
      const std::size_t room = ::GlobalSize(data) / sizeof(wchar_t);
      text = Cp1251FromWide(std::wstring_view(chars, ::wcsnlen(chars, room)));
      ::GlobalUnlock(data);
    }
  }
  ::CloseClipboard();
  return WithCrLf(std::move(text));
}

bool Win32FrontEnd::TrayAvailable() {
  return TrayIcon::Available();
}

void Win32FrontEnd::AddTrayIcon(std::string_view tip) {
  // After the program's own handling of the close or the minimise.
  if (!tray_->Add(FormHandle(WindowId::Main), WideFromCp1251(tip)))
    ::PostMessageW(service_, kTrayRefusedMessage, 0, 0);
}

void Win32FrontEnd::RemoveTrayIcon() {
  tray_->Remove(FormHandle(WindowId::Main));
}

std::string Win32FrontEnd::FileVersion() {
  const std::wstring path = platform::QueryExecutablePathWide();
  if (path.empty()) return {};
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
  if (size == 0) return {};
  std::vector<unsigned char> info(size);
  if (!::GetFileVersionInfoW(path.c_str(), 0, size, info.data())) return {};
  // The string table of the first translation: language, then code page.
  struct Translation {
    WORD language, codePage;
  };
  void* found = nullptr;
  UINT length = 0;
  if (!::VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", &found, &length) ||
      found == nullptr || length < sizeof(Translation)) {
    return {};
  }
  const auto* translation = static_cast<const Translation*>(found);
  wchar_t key[64];
  std::swprintf(key, std::size(key), L"\\StringFileInfo\\%04X%04X\\FileVersion",
                translation->language, translation->codePage);
  if (!::VerQueryValueW(info.data(), key, &found, &length) || found == nullptr || length == 0)
    return {};
  const auto* value = static_cast<const wchar_t*>(found);
  return Cp1251FromWide(std::wstring_view(value, ::wcsnlen(value, length)));
}

void Win32FrontEnd::LoadPicture(ControlId view, std::string_view fileName) {
  HWND hwnd = Handle(view);
  if (hwnd == nullptr || fileName.empty()) return;
  // The current folder first, then the program's own.
  std::string path(fileName);
  if (platform::TypeOf(path, true) != platform::EntryType::File) {
    path = ExecutableFolder() + std::string(fileName);
    if (platform::TypeOf(path, true) != platform::EntryType::File) return;
  }
  picture_view::Load(hwnd, WideFromUtf8(path));
}

void Win32FrontEnd::ShowNote(WindowId window, const Rect& place, std::string_view text, int ms) {
  HWND form = FormHandle(window);
  if (form == nullptr) return;
  const int dpi = dpi_[Index(window)] > 0 ? dpi_[Index(window)] : USER_DEFAULT_SCREEN_DPI;
  note_->Show(form, dpi, place, text, ms);
}

void Win32FrontEnd::SetToolTip(ControlId id, std::string_view text) {
  tips_.Set(id, Handle(id), FormHandle(InfoOf(id).window), Dpi(id), text);
}

void Win32FrontEnd::PaintCanvas(ControlId canvas, const DisplayList& list) {
  if (HWND hwnd = Handle(canvas); hwnd != nullptr && KindOf(canvas) == ControlKind::Canvas)
    canvas_view::Show(hwnd, list);
}

void Win32FrontEnd::WakeProgram() {
  // Any thread. A wake-up that cannot be posted (a full queue) leaves the
  // way open for the next call.
  if (programWakePosted_.exchange(true)) return;
  if (!::PostMessageW(service_, kProgramWakeMessage, 0, 0)) programWakePosted_ = false;
}

// --- The store's sink ----------------------------------------------------------------------

void Win32FrontEnd::ShowText(ControlId id, std::string_view text) {
  HWND hwnd = Handle(id);
  if (hwnd == nullptr) return;
  const ControlKind kind = KindOf(id);
  // The picker's text follows its value; a timer has none.
  if (kind == ControlKind::TimePicker || kind == ControlKind::Timer) return;
  const std::wstring value = WideFromCp1251(text);
  // Setting the same text again would only move the caret.
  if (WindowText(hwnd) == value) return;
  applying_ = true;
  ::SetWindowTextW(hwnd, value.c_str());
  applying_ = false;
  if (OptionsOf(id) & kFitsText) FitToText(id);
}

void Win32FrontEnd::ShowEnabled(ControlId id, bool enabled) {
  const std::size_t i = Index(id);
  if (KindOf(id) == ControlKind::Timer) {
    // Enabling a running timer changes nothing; its interval is not restarted.
    if (enabled && !timersRunning_[i]) {
      timersRunning_[i] = ::SetTimer(service_, kControlTimerBase + i,
                                     static_cast<UINT>(intervals_[i]), nullptr) != 0;
    } else if (!enabled && timersRunning_[i]) {
      ::KillTimer(service_, kControlTimerBase + i);
      timersRunning_[i] = false;
    }
    return;
  }
  HWND hwnd = Handle(id);
  if (hwnd == nullptr) return;
  if (!enabled && ::GetFocus() == hwnd) {
    // The focus goes on to the next control rather than nowhere.
    HWND form = ::GetAncestor(hwnd, GA_ROOT);
    if (HWND next = ::GetNextDlgTabItem(form, hwnd, FALSE); next != nullptr && next != hwnd)
      ::SetFocus(next);
  }
  ::EnableWindow(hwnd, enabled ? TRUE : FALSE);
}

void Win32FrontEnd::ShowChecked(ControlId id, bool checked) {
  HWND hwnd = Handle(id);
  if (hwnd == nullptr) return;
  applying_ = true;
  // Unlike a click, this leaves the other radio buttons as they are, so the
  // settings may leave all four unchecked.
  ::SendMessageW(hwnd, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  applying_ = false;
}

void Win32FrontEnd::ShowItems(ControlId id, const std::vector<std::string>& items, int current) {
  HWND box = Handle(id);
  if (box == nullptr) return;
  applying_ = true;
  const auto count =
      static_cast<std::size_t>(std::max<LRESULT>(::SendMessageW(box, CB_GETCOUNT, 0, 0), 0));
  bool same = count == items.size();
  for (std::size_t n = 0; same && n < count; ++n) {
    const auto length = ::SendMessageW(box, CB_GETLBTEXTLEN, n, 0);
    std::wstring entry(static_cast<std::size_t>(std::max<LRESULT>(length, 0)) + 1, L'\0');
    const auto got = ::SendMessageW(box, CB_GETLBTEXT, n, reinterpret_cast<LPARAM>(entry.data()));
    entry.resize(static_cast<std::size_t>(std::max<LRESULT>(got, 0)));
    same = entry == WideFromCp1251(items[n]);
  }
  if (!same) {
    ::SendMessageW(box, CB_RESETCONTENT, 0, 0);
    for (const std::string& item : items)
      ::SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WideFromCp1251(item).c_str()));
  }
  if (current >= 0 && static_cast<std::size_t>(current) < items.size()) {
    ::SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(current), 0);
  } else if (!same) {
    ::SendMessageW(box, CB_SETCURSEL, WPARAM(-1), 0);
    ::SetWindowTextW(box, L"");
  }
  // Over the same entries with none current, typed text stays as typed.
  applying_ = false;
  store_.AcceptUserText(id, Cp1251FromWide(WindowText(box)));
}

void Win32FrontEnd::RequestFlush() {
  // Any thread: the wake-up waits in the window thread's queue.
  ::PostMessageW(service_, kWakeMessage, 0, 0);
}

void Win32FrontEnd::FlushLater(int ms) {
  if (frameTimerActive_) return;
  frameTimerActive_ =
      ::SetTimer(service_, kFrameTimer, static_cast<UINT>(std::max(ms, 1)), nullptr) != 0;
}

void Win32FrontEnd::OpenMessage(uint64_t ticket, std::string_view text) {
  // MessageBoxW waits for its answer in a loop of its own: it runs from a
  // posted message, so that the caller (a flush, the countdown's tick) goes
  // on at once, as the batch and the countdown do.
  boxes_->Queue(ticket, text);
  ::PostMessageW(service_, kOpenBoxMessage, static_cast<WPARAM>(ticket), 0);
}

bool Win32FrontEnd::Confirm(WindowId owner, std::string_view question) {
  HWND form = FormHandle(owner);
  if (form == nullptr || !::IsWindowVisible(form)) form = FormHandle(WindowId::Main);
  const std::wstring text = WideFromCp1251(question);
  const std::wstring title = WideFromCp1251(ApplicationTitle);
  return ::MessageBoxW(form, text.c_str(), title.c_str(),
                       MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 | MB_SETFOREGROUND) == IDYES;
}

void Win32FrontEnd::CloseMessage(uint64_t ticket) {
  boxes_->Close(ticket);
}

std::vector<HWND> Win32FrontEnd::OpenMessageBoxes() const {
  return boxes_->Open();
}

}  // namespace arbalon::win32
