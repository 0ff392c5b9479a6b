#pragma once

#include <windows.h>

#include <array>
#include <string>
#include <string_view>

#include "engine/controls.h"
#include "program/layout.h"

namespace arbalon::win32 {

// The one note of FrontEnd::ShowNote: a tooltip that stands at a place of a
// window for a while, without the pointer over it. A timer of the watching
// window ends it.
class Note {
 public:
  Note(HWND watcher, UINT_PTR timer) : watcher_(watcher), timer_(timer) {}
  ~Note();
  Note(const Note&) = delete;
  Note& operator=(const Note&) = delete;

  // At `place` of `form`'s client area (the layout's pixels, drawn at
  // `dpi`), as wide as the place, for `ms` milliseconds; a note shown
  // before goes.
  void Show(HWND form, int dpi, const Rect& place, std::string_view text, int ms);
  void Hide();
  bool Shown() const { return shown_; }
  // The window the note stands over now.
  HWND Form() const { return tool_; }

 private:
  HWND watcher_;
  UINT_PTR timer_;
  HWND window_ = nullptr;
  HWND tool_ = nullptr;  // the window the note's tool is registered on
  std::wstring text_;
  bool shown_ = false;
};

// The tips of FrontEnd::SetToolTip: a tooltip control per window, made when
// its first tip comes, and the controls that have a tip in it now.
class ToolTips {
 public:
  // An empty text takes the control's tip away. `form`: the control's
  // window, which owns its tooltip; `dpi` that window's.
  void Set(ControlId id, HWND control, HWND form, int dpi, std::string_view text);
  // The tips of `window` break their lines for its new dots per inch.
  void SetDpi(WindowId window, int dpi);

 private:
  HWND TipsOf(WindowId window, HWND form, int dpi);

  std::array<HWND, kWindowCount> tips_{};
  std::array<bool, kControlCount> hasTip_{};
};

}  // namespace arbalon::win32
