#pragma once

#include <windows.h>

namespace arbalon::win32 {

// Dots per inch and what depends on them, through the functions of newer
// systems where they are there (looked up, so that the program still starts
// where they are missing) and the system-wide values where not.

// The window's dots per inch; the screen's where the system has none per
// window.
int DpiOf(HWND hwnd);

// AdjustWindowRectEx for a window without a menu at `dpi`.
void AdjustForDpi(RECT& rect, DWORD style, DWORD exStyle, int dpi);

// GetSystemMetrics at `dpi`.
int MetricFor(int index, int dpi);

// The fonts and sizes of window frames at the given dots per inch.
NONCLIENTMETRICSW FrameMetrics(int dpi);

}  // namespace arbalon::win32
