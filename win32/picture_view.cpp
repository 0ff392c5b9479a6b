#include "win32/picture_view.h"

#include <gdiplus.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "win32/child_view.h"
#include "win32/window_proc.h"

namespace arbalon::win32::picture_view {
namespace {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

constexpr wchar_t kClassName[] = L"ArbalonPicture";
constexpr UINT_PTR kFrameTimer = 1;
// Limits that keep a broken or hostile file from taking all memory: the
// shipped avatar has five frames of 100 × 100.
constexpr UINT kMaxFrames = 512;
constexpr UINT kMaxSide = 2048;
// A frame without a delay of its own (or a shorter one than browsers show)
// stays this long, in milliseconds.
constexpr UINT kDefaultDelay = 100;
constexpr UINT kShortestDelay = 20;

// The time dimension of an animated GIF's frames.
constexpr GUID kFrameDimensionTime = {
    0x6aedbd6d, 0x3fb5, 0x418a, {0x83, 0xa6, 0x7f, 0x45, 0x22, 0x9d, 0xc8, 0x72}};
constexpr PROPID kFrameDelayTag = 0x5100;

struct Frame {
  HBITMAP bitmap = nullptr;
  UINT delay = kDefaultDelay;
};

struct View {
  std::vector<Frame> frames;
  std::size_t current = 0;
  int width = 0, height = 0;  // the picture's own pixels
  int dpi = USER_DEFAULT_SCREEN_DPI;

  ~View() { Clear(); }
  void Clear() {
    for (Frame& f : frames) ::DeleteObject(f.bitmap);
    frames.clear();
    current = 0;
  }

  // Made with the window, from the dots per inch of its creation parameter;
  // the window owns it.
  static View* Attach(const CREATESTRUCTW& create) {
    auto* view = new View;
    view->dpi = static_cast<int>(reinterpret_cast<INT_PTR>(create.lpCreateParams));
    return view;
  }
  LRESULT OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};

View* ViewOf(HWND hwnd) {
  return WindowObject<View>(hwnd);
}

void Resize(HWND hwnd, const View& v) {
  ::SetWindowPos(hwnd, nullptr, 0, 0, ::MulDiv(v.width, v.dpi, USER_DEFAULT_SCREEN_DPI),
                 ::MulDiv(v.height, v.dpi, USER_DEFAULT_SCREEN_DPI),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Paint(HWND hwnd, const View& v) {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(hwnd, &ps);
  RECT client;
  ::GetClientRect(hwnd, &client);
  if (v.frames.empty()) {
    ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_3DFACE));
  } else {
    HDC memory = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(memory, v.frames[v.current].bitmap);
    ::SetStretchBltMode(dc, COLORONCOLOR);
    ::StretchBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, v.width, v.height, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
  }
  ::EndPaint(hwnd, &ps);
}

LRESULT View::OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCDESTROY:
      ::KillTimer(hwnd, kFrameTimer);
      delete this;
      break;
    case WM_ERASEBKGND:
      return 1;  // the frame covers the whole window
    case WM_PAINT:
      Paint(hwnd, *this);
      return 0;
    case WM_TIMER:
      if (wParam == kFrameTimer && frames.size() > 1) {
        current = (current + 1) % frames.size();
        ::SetTimer(hwnd, kFrameTimer, frames[current].delay, nullptr);
        ::InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
      }
      break;
    case WM_NCHITTEST:
      return HTTRANSPARENT;  // clicks fall through to the window below
    default:
      break;
  }
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

// The delays of the frames, in milliseconds; empty when the picture has none.
std::vector<UINT> FrameDelays(GpImage* image, UINT frames) {
  std::vector<UINT> delays;
  UINT size = 0;
  if (GdipGetPropertyItemSize(image, kFrameDelayTag, &size) != Ok || size < sizeof(PropertyItem))
    return delays;
  std::vector<unsigned char> buffer(size);
  auto* item = reinterpret_cast<PropertyItem*>(buffer.data());
  if (GdipGetPropertyItem(image, kFrameDelayTag, size, item) != Ok || item->value == nullptr)
    return delays;
  // Hundredths of a second, one 32-bit number per frame; a short list
  // serves the first frames only.
  const std::size_t n = std::min<std::size_t>(item->length / sizeof(LONG), frames);
  const auto* values = static_cast<const LONG*>(item->value);
  for (std::size_t i = 0; i < n; ++i) {
    const LONG hundredths = values[i];
    const UINT ms = hundredths > 0 && hundredths < 100000 ? static_cast<UINT>(hundredths) * 10 : 0;
    delays.push_back(ms < kShortestDelay ? kDefaultDelay : ms);
  }
  return delays;
}

}  // namespace

HWND Create(HWND parent, int x, int y, int id, int dpi) {
  return CreateChildView(kClassName, &WindowProc<View, &View::OnMessage, &View::Attach>, parent, x,
                         y, id, dpi);
}

bool Load(HWND view, const std::wstring& path) {
  View* v = ViewOf(view);
  if (v == nullptr || path.empty()) return false;
  GpBitmap* bitmap = nullptr;
  if (GdipCreateBitmapFromFile(path.c_str(), &bitmap) != Ok || bitmap == nullptr) return false;
  std::unique_ptr<GpBitmap, decltype(&GdipDisposeImage)> owner(bitmap, &GdipDisposeImage);
  GpImage* image = bitmap;
  UINT width = 0, height = 0;
  if (GdipGetImageWidth(image, &width) != Ok || GdipGetImageHeight(image, &height) != Ok ||
      width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) {
    return false;
  }
  UINT count = 0;
  if (GdipImageGetFrameCount(image, &kFrameDimensionTime, &count) != Ok || count == 0) count = 1;
  count = std::min(count, kMaxFrames);
  const std::vector<UINT> delays = FrameDelays(image, count);

  const COLORREF face = ::GetSysColor(COLOR_3DFACE);
  // Transparent pixels show the window's face colour.
  const ARGB background = 0xFF000000u | (static_cast<ARGB>(GetRValue(face)) << 16) |
                          (static_cast<ARGB>(GetGValue(face)) << 8) | GetBValue(face);
  std::vector<Frame> frames;
  for (UINT i = 0; i < count; ++i) {
    if (count > 1 && GdipImageSelectActiveFrame(image, &kFrameDimensionTime, i) != Ok) break;
    HBITMAP frame = nullptr;
    if (GdipCreateHBITMAPFromBitmap(bitmap, &frame, background) != Ok || frame == nullptr) break;
    frames.push_back({frame, i < delays.size() ? delays[i] : kDefaultDelay});
  }
  if (frames.empty()) return false;

  ::KillTimer(view, kFrameTimer);
  v->Clear();
  v->frames = std::move(frames);
  v->width = static_cast<int>(width);
  v->height = static_cast<int>(height);
  Resize(view, *v);
  ::InvalidateRect(view, nullptr, FALSE);
  if (v->frames.size() > 1) ::SetTimer(view, kFrameTimer, v->frames[0].delay, nullptr);
  return true;
}

void SetDpi(HWND view, int dpi) {
  if (View* v = ViewOf(view)) {
    v->dpi = dpi;
    Resize(view, *v);
  }
}

int FrameCount(HWND view) {
  const View* v = ViewOf(view);
  return v ? static_cast<int>(v->frames.size()) : 0;
}

}  // namespace arbalon::win32::picture_view
