#pragma once

#include <windows.h>

#include <functional>

#include "program/display_list.h"

namespace arbalon::win32 {

// A child window that shows a display list, keeping the last one given and
// painting it whenever the system asks (through a memory bitmap, so that a
// repaint never flickers). The list's coordinates are the layout's pixels:
// at more dots per inch than 96 they are scaled. Its text is in the font
// the window gets with WM_SETFONT, bold items in a bold variant of it. It
// reports left clicks where it is told to.
namespace canvas_view {

// Creates an empty canvas, 0 × 0, at the top-left corner of `parent`'s
// client area. `dpi`: the dots per inch the list is drawn for.
HWND Create(HWND parent, int id, int dpi);

// A left button pressed on the canvas calls `clicked` with the place in the
// list's coordinates (the layout's pixels, whatever the dots per inch).
void OnClick(HWND view, std::function<void(int x, int y)> clicked);

// Shows the list from now on.
void Show(HWND view, const DisplayList& list);

// The list shown; nothing for a window that is no canvas.
const DisplayList* List(HWND view);

// The list's scale follows the new dots per inch (the monitor changed).
void SetDpi(HWND view, int dpi);

// Paints the list onto `dc` from its origin over `size`: the background, then
// the items in order, cut at the edges. `bold` may be the same as `font`.
void Paint(HDC dc, SIZE size, const DisplayList& list, HFONT font, HFONT bold, int dpi);

}  // namespace canvas_view
}  // namespace arbalon::win32
