/*
 * Shows a display list in a child window and turns left clicks back into the list's coordinates.
 * Each window has a View, made from its creation parameter and deleted at WM_NCDESTROY; the public
 * functions find it by the window handle and do nothing, or return null, where there is none.
 * Changing the list or the dpi only stores the value and invalidates the window. The drawing
 * happens at WM_PAINT or WM_PRINTCLIENT, where PaintWindow picks the fonts and an off-screen
 * bitmap and Paint draws the items.
 */
#include "win32/canvas_view.h"

#include <algorithm>
#include <string>

#include "win32/child_view.h"
#include "win32/wide_text.h"
#include "win32/window_proc.h"

namespace arbalon::win32::canvas_view {
namespace {

constexpr wchar_t kClassName[] = L"ArbalonCanvas";

struct View {
  DisplayList list;
  int dpi = USER_DEFAULT_SCREEN_DPI;
  HFONT font = nullptr;  // given, not owned
  HFONT bold = nullptr;  // owned; the bold variant of `font`
  std::function<void(int, int)> clicked;

  ~View() { DropBold(); }
  // Leaves null behind, so that SetFont and later the destructor never delete the same font twice.
  void DropBold() {
    if (bold != nullptr) ::DeleteObject(bold);
    bold = nullptr;
  }

  // Made with the window, from the dots per inch of its creation parameter;
  // the window owns it.
  static View* Attach(const CREATESTRUCTW& create) {
    auto* view = new View;
    view->dpi = static_cast<int>(reinterpret_cast<INT_PTR>(create.lpCreateParams));
    if (view->dpi <= 0) view->dpi = USER_DEFAULT_SCREEN_DPI;
    return view;
  }
  LRESULT OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};

View* ViewOf(HWND hwnd) {
  return WindowObject<View>(hwnd);
}

COLORREF Ref(Rgb c) {
  return RGB(c.r, c.g, c.b);
}

// Null when the font can't be read or created; PaintWindow then draws bold items in the regular
// font.
HFONT BoldVariant(HFONT font) {
  LOGFONTW lf{};
  if (::GetObjectW(font, sizeof lf, &lf) == 0) return nullptr;
  lf.lfWeight = FW_BOLD;
  return ::CreateFontIndirectW(&lf);
}

// The old bold variant goes first, since it was derived from the font being replaced. A null font
// leaves both empty, and painting falls back to the default GUI font.
void SetFont(View& v, HFONT font) {
  v.DropBold();
  v.font = font;
  if (font != nullptr) v.bold = BoldVariant(font);
}

UINT AlignFlag(TextAlign align) {
  switch (align) {
    case TextAlign::Centre:
      return DT_CENTER;
    case TextAlign::Right:
      return DT_RIGHT;
    case TextAlign::Left:
      break;
  }
  return DT_LEFT;
}

void PaintWindow(HWND hwnd, HDC target, const View& v) {
  RECT client;
  ::GetClientRect(hwnd, &client);
  // A client rectangle starts at 0, 0, so its right and bottom are the width and height.
  const SIZE size{client.right, client.bottom};
  if (size.cx <= 0 || size.cy <= 0) return;
  HFONT font = v.font ? v.font : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  HFONT bold = v.bold ? v.bold : font;
  // Drawn off screen, then copied at once.
  HDC memory = ::CreateCompatibleDC(target);
  // Made compatible with the target, not with the memory DC: a new memory DC holds a monochrome
  // bitmap, and one compatible with it would lose the colours.
  HBITMAP bitmap = memory ? ::CreateCompatibleBitmap(target, size.cx, size.cy) : nullptr;
  if (bitmap == nullptr) {
    // No memory for the bitmap: straight onto the window, which may flicker.
    if (memory) ::DeleteDC(memory);
    Paint(target, size, v.list, font, bold, v.dpi);
    return;
  }
  // The old bitmap is selected back before the deletions, because a bitmap still selected into a
  // DC can't be deleted.
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  Paint(memory, size, v.list, font, bold, v.dpi);
  ::BitBlt(target, 0, 0, size.cx, size.cy, memory, 0, 0, SRCCOPY);
  ::SelectObject(memory, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
}

LRESULT View::OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCDESTROY:
      // The last message a window gets: after this no member may be touched, and the call below
      // uses the parameters alone.
      delete this;
      break;
    case WM_SETFONT:
      SetFont(*this, reinterpret_cast<HFONT>(wParam));
      if (LOWORD(lParam)) ::InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font);
    case WM_LBUTTONDOWN:
      if (clicked) {
        // Through short, so that a place left of or above the canvas stays negative: 0xFFFF is -1,
        // not 65535.
        const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
        const int atDpi = dpi;
        // Copied: the call may replace the handler or destroy the view.
        const std::function<void(int, int)> handler = clicked;
        // Back to the layout's pixels: at 144 dpi a click at x = 150 is reported as 150 * 96 / 144
        // = 100.
        handler(::MulDiv(x, USER_DEFAULT_SCREEN_DPI, atDpi),
                ::MulDiv(y, USER_DEFAULT_SCREEN_DPI, atDpi));
        return 0;
      }
      break;
    case WM_ERASEBKGND:
      return 1;  // the list's background covers the whole window
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = ::BeginPaint(hwnd, &ps);
      if (dc != nullptr) PaintWindow(hwnd, dc, *this);
      ::EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_PRINTCLIENT:
      if (wParam != 0) {
        PaintWindow(hwnd, reinterpret_cast<HDC>(wParam), *this);
        return 0;
      }
      break;
    default:
      break;
  }
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

HWND Create(HWND parent, int id, int dpi) {
  return CreateChildView(kClassName, &WindowProc<View, &View::OnMessage, &View::Attach>, parent, 0,
                         0, id, dpi);
}

// An empty function ends the reporting; clicks then get the default handling.
void OnClick(HWND view, std::function<void(int x, int y)> clicked) {
  if (View* v = ViewOf(view)) v->clicked = std::move(clicked);
}

void Show(HWND view, const DisplayList& list) {
  View* v = ViewOf(view);
  if (v == nullptr) return;
  v->list = list;
  ::InvalidateRect(view, nullptr, FALSE);
}

// Points into the view's own copy: the next Show changes what it points at, and it dangles once
// the window is destroyed.
const DisplayList* List(HWND view) {
  const View* v = ViewOf(view);
  return v ? &v->list : nullptr;
}

// Only the scale changes. The font stays the one last given with WM_SETFONT, so the caller sends
// one of the new size itself.
void SetDpi(HWND view, int dpi) {
  if (View* v = ViewOf(view); v != nullptr && dpi > 0) {
    v->dpi = dpi;
    ::InvalidateRect(view, nullptr, FALSE);
  }
}

void Paint(HDC dc, SIZE size, const DisplayList& list, HFONT font, HFONT bold, int dpi) {
  const auto scale = [dpi](int value) { return ::MulDiv(value, dpi, USER_DEFAULT_SCREEN_DPI); };
  // The clip region, colours and background mode set below are undone by RestoreDC, so the
  // caller's DC comes back as it was.
  const int saved = ::SaveDC(dc);
  ::IntersectClipRect(dc, 0, 0, size.cx, size.cy);
  // One stock brush, recoloured before each fill, so no brush is created or deleted per item.
  HBRUSH brush = static_cast<HBRUSH>(::GetStockObject(DC_BRUSH));
  ::SetDCBrushColor(dc, Ref(list.background));
  const RECT all{0, 0, size.cx, size.cy};
  ::FillRect(dc, &all, brush);
  ::SetBkMode(dc, TRANSPARENT);
  // Lines as wide as one of the layout's pixels.
  const int lineWidth = std::max(1, scale(1));
  for (const DrawItem& item : list.items) {
    const Rect& b = item.box;
    switch (item.kind) {
      case DrawItem::Kind::Fill: {
        // The far edges are scaled as positions, not as scaled widths, so that adjoining boxes
        // still meet after rounding: at 120 dpi a box from 1 to 2 ends at 3, where its neighbour
        // from 2 begins.
        const RECT r{scale(b.x), scale(b.y), scale(b.x + b.width), scale(b.y + b.height)};
        ::SetDCBrushColor(dc, Ref(item.colour));
        ::FillRect(dc, &r, brush);
        break;
      }
      case DrawItem::Kind::Line: {
        const POINT from{scale(b.x), scale(b.y)};
        const POINT to{scale(b.x + b.width), scale(b.y + b.height)};
        // The stock pen is one pixel wide and takes its colour from the DC; a wider one is created
        // here and deleted after it is deselected.
        HPEN pen = lineWidth == 1 ? static_cast<HPEN>(::GetStockObject(DC_PEN))
                                  : ::CreatePen(PS_SOLID, lineWidth, Ref(item.colour));
        if (pen == nullptr) break;
        HGDIOBJ oldPen = ::SelectObject(dc, pen);
        ::SetDCPenColor(dc, Ref(item.colour));
        ::MoveToEx(dc, from.x, from.y, nullptr);
        ::LineTo(dc, to.x, to.y);
        // LineTo leaves out the last point; a wide pen's round end covers it.
        if (lineWidth == 1) ::SetPixelV(dc, to.x, to.y, Ref(item.colour));
        ::SelectObject(dc, oldPen);
        if (lineWidth != 1) ::DeleteObject(pen);
        break;
      }
      case DrawItem::Kind::Text: {
        if (item.text.empty()) break;
        RECT r{scale(b.x), scale(b.y), scale(b.x + b.width), scale(b.y + b.height)};
        const std::wstring text = WideFromCp1251(item.text);
        // Text too long for its box ends in an ellipsis, and an ampersand is drawn as itself.
        HGDIOBJ oldFont = ::SelectObject(dc, item.bold ? bold : font);
        ::SetTextColor(dc, Ref(item.colour));
        ::DrawTextW(
            dc, text.c_str(), static_cast<int>(text.size()), &r,
            DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX | AlignFlag(item.align));
        ::SelectObject(dc, oldFont);
        break;
      }
    }
  }
  ::RestoreDC(dc, saved);
}

}  // namespace arbalon::win32::canvas_view
