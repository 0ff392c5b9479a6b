#pragma once

#include <windows.h>

#include <string>

namespace arbalon::win32 {

// A child window that plays an animated picture (a GIF) at its own size, its
// frames in a loop, each for the time the picture gives it. The frames are
// decoded with GDI+ once, at loading, and drawn from plain bitmaps; GDI+
// must be started (GdiplusStartup) while Load runs.
namespace picture_view {

// Creates an empty view, 0 × 0, at (x, y) of `parent`'s client area.
// `dpi`: the dots per inch the picture is drawn for (96: its own pixels).
HWND Create(HWND parent, int x, int y, int id, int dpi);

// Loads the picture file into the view and sizes the view to it. A file that
// is missing or no picture leaves the view as it was and returns false.
bool Load(HWND view, const std::wstring& path);

// The view's size follows the new dots per inch (the monitor changed).
void SetDpi(HWND view, int dpi);

// How many frames the view plays (0: empty).
int FrameCount(HWND view);

}  // namespace picture_view
}  // namespace arbalon::win32
