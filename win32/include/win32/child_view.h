#pragma once

#include <windows.h>

namespace arbalon::win32 {

// A child window of a class of the program's own, with the arrow cursor:
// the class is registered at the first call (a later registration fails
// harmlessly), and `dpi` reaches the window procedure as the creation
// parameter (CREATESTRUCTW::lpCreateParams).
HWND CreateChildView(const wchar_t* className, WNDPROC proc, HWND parent, int x, int y, int id,
                     int dpi);

}  // namespace arbalon::win32
