#include "win32/notes.h"

// After windows.h, which it needs.
#include <commctrl.h>

#include <algorithm>

#include "engine/format.h"
#include "win32/wide_text.h"

namespace arbalon::win32 {
namespace {

// What a note's tip adds around its text: margins and border, both sides,
// in the layout's pixels.
constexpr int kNoteFrame = 12;
// The widest line of the tips of SetToolTip, which hold a whole sentence a
// line, in the layout's pixels; and how long one stays while the pointer
// rests (the longest a tooltip takes), in milliseconds.
constexpr int kTipWidth = 520;
constexpr int kTipShowTime = 30000;

int Scaled(int value, int dpi) {
  return ::MulDiv(value, dpi, USER_DEFAULT_SCREEN_DPI);
}

// A tooltip control owned by `owner`, which takes it along when it goes.
HWND CreateTooltip(HWND owner) {
  return ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                           WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                           ::GetModuleHandleW(nullptr), nullptr);
}

// A tip's text as a tooltip shows it on several lines: CR LF between them.
std::wstring TipText(std::string_view text) {
  return WideFromCp1251(WithCrLf(text));
}

}  // namespace

// --- Note ------------------------------------------------------------------------

Note::~Note() {
  if (window_) ::DestroyWindow(window_);
}

void Note::Show(HWND form, int dpi, const Rect& place, std::string_view text, int ms) {
  Hide();
  if (window_ == nullptr) {
    window_ = CreateTooltip(form);
    if (window_ == nullptr) return;
  }
  auto scale = [dpi](int value) { return Scaled(value, dpi); };
  // The text's width: the place's, less the tip's margins and border.
  ::SendMessageW(window_, TTM_SETMAXTIPWIDTH, 0,
                 std::max(scale(place.width) - scale(kNoteFrame), 1));
  // Each line break of the program's text as the tip's own.
  text_.clear();
  for (wchar_t c : WideFromCp1251(text)) {
    if (c == L'\n') text_ += L'\r';
    text_ += c;
  }
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  // Transparent: a press over the note goes to the control beneath it.
  tool.uFlags = TTF_TRACK | TTF_ABSOLUTE | TTF_TRANSPARENT;
  tool.hwnd = form;
  tool.uId = 1;
  tool.lpszText = text_.data();
  if (tool_ != nullptr) {
    TOOLINFOW old = tool;
    old.hwnd = tool_;
    ::SendMessageW(window_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&old));
  }
  ::SendMessageW(window_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  tool_ = form;
  // At the place's top; a text longer than the place holds runs on below the
  // window rather than up over its controls. Where the tip's border lies from
  // the point it is given is known once it shows.
  POINT corner{scale(place.x), scale(place.y)};
  ::ClientToScreen(form, &corner);
  ::SendMessageW(window_, TTM_TRACKPOSITION, 0, MAKELPARAM(corner.x, corner.y));
  ::SendMessageW(window_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
  RECT shown;
  if (::GetWindowRect(window_, &shown)) {
    const POINT wanted = corner;
    if (shown.left != wanted.x || shown.top != wanted.y) {
      const POINT given{corner.x + wanted.x - shown.left, corner.y + wanted.y - shown.top};
      ::SendMessageW(window_, TTM_TRACKPOSITION, 0, MAKELPARAM(given.x, given.y));
    }
  }
  shown_ = true;
  ::SetTimer(watcher_, timer_, static_cast<UINT>(std::max(ms, 1)), nullptr);
}

void Note::Hide() {
  ::KillTimer(watcher_, timer_);
  if (!shown_ || window_ == nullptr) return;
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = tool_;
  tool.uId = 1;
  ::SendMessageW(window_, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
  shown_ = false;
}

// --- ToolTips --------------------------------------------------------------------

HWND ToolTips::TipsOf(WindowId window, HWND form, int dpi) {
  HWND& tips = tips_[static_cast<std::size_t>(window)];
  if (tips != nullptr) return tips;
  if (form == nullptr) return nullptr;
  tips = CreateTooltip(form);
  if (tips == nullptr) return nullptr;
  // A maximum width makes the tooltip break its lines at the line breaks.
  ::SendMessageW(tips, TTM_SETMAXTIPWIDTH, 0, Scaled(kTipWidth, dpi));
  ::SendMessageW(tips, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(kTipShowTime, 0));
  return tips;
}

void ToolTips::Set(ControlId id, HWND control, HWND form, int dpi, std::string_view text) {
  if (control == nullptr) return;
  const auto i = static_cast<std::size_t>(id);
  if (text.empty() && !hasTip_[i]) return;
  HWND tips = TipsOf(InfoOf(id).window, form, dpi);
  if (tips == nullptr) return;
  std::wstring wide = TipText(text);
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  // The tooltip watches the control's mouse messages itself.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = ::GetParent(control);
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = wide.data();  // copied by the tooltip
  if (text.empty()) {
    ::SendMessageW(tips, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    hasTip_[i] = false;
  } else if (hasTip_[i]) {
    ::SendMessageW(tips, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  } else {
    hasTip_[i] = ::SendMessageW(tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)) != 0;
  }
}

void ToolTips::SetDpi(WindowId window, int dpi) {
  if (HWND tips = tips_[static_cast<std::size_t>(window)])
    ::SendMessageW(tips, TTM_SETMAXTIPWIDTH, 0, Scaled(kTipWidth, dpi));
}

}  // namespace arbalon::win32
