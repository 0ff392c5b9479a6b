/*
 * Registers the window class on every call, ignoring the result, and creates a visible child of
 * zero size that the caller has to size.
 */
#include "win32/child_view.h"

namespace arbalon::win32 {

HWND CreateChildView(const wchar_t* className, WNDPROC proc, HWND parent, int x, int y, int id,
                     int dpi) {
  // No background brush is set, so the window procedure has to paint the whole client area.
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = proc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = className;
  ::RegisterClassExW(&wc);
  return ::CreateWindowExW(0, className, L"", WS_CHILD | WS_VISIBLE, x, y, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           ::GetModuleHandleW(nullptr),
                           reinterpret_cast<void*>(static_cast<INT_PTR>(dpi)));
}

}  // namespace arbalon::win32
