/*
 * Asks user32 for the per-dpi functions by name and falls back to the system-wide calls where they
 * are missing. Each function below keeps its looked-up pointer in a static, so the search runs
 * once, at the first call, and a missing function stays null from then on.
 */
#include "win32/dpi.h"

namespace arbalon::win32 {
namespace {

using DpiForWindowFn = UINT(WINAPI*)(HWND);
using AdjustForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
using MetricForDpiFn = int(WINAPI*)(int, UINT);
using ParametersForDpiFn = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);

// Fn has to match the function's real signature, as the cast checks nothing. The module handle
// adds no reference, so there is nothing to release.
template <typename Fn>
Fn User32Function(const char* name) {
  HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
  return user32 ? reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(user32, name)))
                : nullptr;
}

}  // namespace

int DpiOf(HWND hwnd) {
  static const auto dpiForWindow = User32Function<DpiForWindowFn>("GetDpiForWindow");
  if (dpiForWindow != nullptr) {
    // Zero means the window handle was not valid; the screen's value is used then.
    if (const UINT dpi = dpiForWindow(hwnd); dpi != 0) return static_cast<int>(dpi);
  }
  HDC screen = ::GetDC(nullptr);
  const int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : USER_DEFAULT_SCREEN_DPI;
  if (screen) ::ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

void AdjustForDpi(RECT& rect, DWORD style, DWORD exStyle, int dpi) {
  static const auto adjust = User32Function<AdjustForDpiFn>("AdjustWindowRectExForDpi");
  // The fallback also runs when the call fails, not just when the function is missing.
  if (adjust != nullptr && adjust(&rect, style, FALSE, exStyle, static_cast<UINT>(dpi))) return;
  ::AdjustWindowRectEx(&rect, style, FALSE, exStyle);
}

int MetricFor(int index, int dpi) {
  static const auto metric = User32Function<MetricForDpiFn>("GetSystemMetricsForDpi");
  if (metric != nullptr) return metric(index, static_cast<UINT>(dpi));
  return ::GetSystemMetrics(index);
}

NONCLIENTMETRICSW FrameMetrics(int dpi) {
  static const auto parameters = User32Function<ParametersForDpiFn>("SystemParametersInfoForDpi");
  NONCLIENTMETRICSW metrics{};
  // The size has to be filled in before the call, which uses it to tell the structure's version.
  metrics.cbSize = sizeof metrics;
  if (parameters == nullptr ||
      !parameters(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, static_cast<UINT>(dpi))) {
    ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  }
  return metrics;
}

}  // namespace arbalon::win32
