#pragma once

#include <windows.h>

namespace arbalon::win32 {

// The object that handles a window's messages, kept in its GWLP_USERDATA;
// nothing before WM_NCCREATE and after WM_NCDESTROY.
template <typename T>
T* WindowObject(HWND hwnd) {
  return reinterpret_cast<T*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// The object given to CreateWindowExW as its creation parameter, not owned.
template <typename T>
T* CreationParameter(const CREATESTRUCTW& create) {
  return static_cast<T*>(create.lpCreateParams);
}

// The window procedure of every window whose messages an object handles:
// `Attach` gives the object at WM_NCCREATE, and `Handle` gets every message
// from then on. WM_NCDESTROY is the last; the window forgets the object
// first, so that an object the window owns may delete itself there. Before
// the object comes, the system's default handling.
template <typename T, LRESULT (T::*Handle)(HWND, UINT, WPARAM, LPARAM),
          T* (*Attach)(const CREATESTRUCTW&) = &CreationParameter<T>>
LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    T* object = Attach(*reinterpret_cast<const CREATESTRUCTW*>(lParam));
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
  }
  T* self = WindowObject<T>(hwnd);
  if (self == nullptr) return ::DefWindowProcW(hwnd, message, wParam, lParam);
  if (message == WM_NCDESTROY) ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
  return (self->*Handle)(hwnd, message, wParam, lParam);
}

}  // namespace arbalon::win32
