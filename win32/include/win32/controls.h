#pragma once

#include <windows.h>

#include <map>
#include <string_view>
#include <tuple>

#include "engine/controls.h"
#include "program/layout.h"

namespace arbalon::win32 {

// The colour as GDI draws it: a fixed one as it is, a system colour as the
// system has it now.
COLORREF ColourRef(Colour colour);

// The window of a layout row, 0 × 0 at the top-left corner of `form`'s
// client area (placing it is the caller's): the program's own view for an
// animated picture or a canvas, else the system control with the row's
// styles. `text` is its first text; a combo box's comes with its items.
// Not for a timer, a form or the time picker.
HWND CreateControlWindow(const ControlLayout& c, HWND form, int commandId, int dpi, bool enabled,
                         std::string_view text);

// The fonts of the layout, made at first use and kept: one per dots per
// inch, font cell and look.
class Fonts {
 public:
  Fonts() = default;
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  // The font of control `id` in `look` at `dpi`. `control`: its window once
  // it is made; a fixed-pitch cell is fitted to its text, and the count
  // field's font narrowed to hold its widest count.
  HFONT For(ControlId id, const Look& look, int dpi, HWND control);

 private:
  HFONT NarrowToHold(ControlId id, int dpi, HWND hwnd, LOGFONTW& lf, HFONT font);

  std::map<std::tuple<int, int, bool, bool, bool, bool>, HFONT> fonts_;
  // The same for the count field, narrowed to hold its widest count.
  std::map<std::tuple<int, int, bool, bool, bool, bool>, HFONT> narrowFonts_;
};

// Solid brushes of the layout's colours, made at first use and kept; a
// system colour's is the system's own.
class Brushes {
 public:
  Brushes() = default;
  ~Brushes();
  Brushes(const Brushes&) = delete;
  Brushes& operator=(const Brushes&) = delete;

  HBRUSH Of(Colour colour);

 private:
  std::map<Colour, HBRUSH> brushes_;
};

}  // namespace arbalon::win32
