#include "win32/controls.h"

// After windows.h, which they need.
#include <commctrl.h>

#include <algorithm>

#include "win32/canvas_view.h"
#include "win32/dpi.h"
#include "win32/picture_view.h"
#include "win32/wide_text.h"

namespace arbalon::win32 {
namespace {

// The font of the layout: the default GUI font's face, 8 points.
constexpr int kFontPoints = 8;
// The count field shows counts of up to nine digits whole, in a narrower
// font of the same face where the layout's width is too small for that.
constexpr ControlId kCountField = ControlId::edSimulationCount;
constexpr int kCountDigits = 9;

ControlKind KindOf(ControlId id) {
  return InfoOf(id).kind;
}

int Scaled(int value, int dpi) {
  return ::MulDiv(value, dpi, USER_DEFAULT_SCREEN_DPI);
}

std::optional<int> SystemColourIndex(Colour colour) {
  switch (colour) {
    case Colour::Window:
      return COLOR_WINDOW;
    case Colour::ScrollBar:
      return COLOR_SCROLLBAR;
    case Colour::Light3D:
      return COLOR_3DLIGHT;
    case Colour::Highlight:
      return COLOR_HIGHLIGHT;
    default:
      return std::nullopt;
  }
}

}  // namespace

COLORREF ColourRef(Colour colour) {
  if (const std::optional<Rgb> rgb = FixedColour(colour)) return RGB(rgb->r, rgb->g, rgb->b);
  if (const std::optional<int> index = SystemColourIndex(colour)) return ::GetSysColor(*index);
  return ::GetSysColor(COLOR_WINDOWTEXT);
}

HWND CreateControlWindow(const ControlLayout& c, HWND form, int commandId, int dpi, bool enabled,
                         std::string_view text) {
  const ControlId id = c.id;
  const ControlKind kind = KindOf(id);
  if (kind == ControlKind::AnimatedImage) return picture_view::Create(form, 0, 0, commandId, dpi);
  if (kind == ControlKind::Canvas) return canvas_view::Create(form, commandId, dpi);
  const wchar_t* cls = L"STATIC";
  DWORD style = WS_CHILD | WS_VISIBLE;
  DWORD exStyle = 0;
  switch (kind) {
    case ControlKind::GroupBox:
      cls = L"BUTTON";
      style |= BS_GROUPBOX | WS_GROUP;
      break;
    case ControlKind::Label:
      style |= SS_NOPREFIX;
      if (c.options & kCentred)
        style |= SS_CENTER;
      else if (c.options & kWordWrap)
        style |= SS_LEFT;
      else
        style |= SS_LEFTNOWORDWRAP;
      // Without it a static control lets the mouse through.
      if (c.options & kLink) style |= SS_NOTIFY;
      if (c.options & kBorder) style |= WS_BORDER;
      break;
    case ControlKind::EditBox:
      cls = L"EDIT";
      style |= WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL;
      exStyle |= WS_EX_CLIENTEDGE;
      if (c.options & kMultiLine) style |= ES_MULTILINE | ES_AUTOVSCROLL;
      if (c.options & kScrollBars) style |= WS_HSCROLL | WS_VSCROLL;
      if (c.options & kDigitsOnly) style |= ES_NUMBER;
      if (c.options & kReadOnly) style |= ES_READONLY;
      if (c.options & kCentred) style |= ES_CENTER;
      if (c.options & kRightAligned) style |= ES_RIGHT;
      break;
    case ControlKind::Button:
      cls = L"BUTTON";
      style |= BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP;
      break;
    case ControlKind::RadioButton: {
      cls = L"BUTTON";
      style |= BS_AUTORADIOBUTTON | WS_TABSTOP;
      // The first radio button of its group box opens the group that the
      // arrow keys move in.
      const auto controls = LayoutOf(InfoOf(id).window).controls;
      const auto at = std::find_if(controls.begin(), controls.end(),
                                   [&](const ControlLayout& o) { return o.id == id; });
      if (at == controls.begin() || KindOf((at - 1)->id) != ControlKind::RadioButton)
        style |= WS_GROUP;
      break;
    }
    case ControlKind::CheckBox:
      cls = L"BUTTON";
      style |= BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP;
      break;
    case ControlKind::ComboBox:
      cls = L"COMBOBOX";
      style |= CBS_DROPDOWN | CBS_AUTOHSCROLL | CBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP |
               WS_GROUP;
      break;
    default:
      break;
  }
  if ((c.options & kDisabled) || !enabled) style |= WS_DISABLED;
  const std::wstring wide = kind == ControlKind::ComboBox ? std::wstring() : WideFromCp1251(text);
  return ::CreateWindowExW(exStyle, cls, wide.c_str(), style, 0, 0, 0, 0, form,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(commandId)),
                           ::GetModuleHandleW(nullptr), nullptr);
}

// --- Fonts -----------------------------------------------------------------------

Fonts::~Fonts() {
  for (auto& [key, font] : fonts_) ::DeleteObject(font);
  for (auto& [key, font] : narrowFonts_) ::DeleteObject(font);
}

HFONT Fonts::For(ControlId id, const Look& look, int dpi, HWND control) {
  const ControlLayout* c = FindLayout(id);
  const int cell = c ? c->fontCell : 0;
  const bool fixedPitch = c && (c->options & kFixedPitch);
  const auto key = std::make_tuple(dpi, cell, look.bold, look.italic, look.underline, fixedPitch);
  // The count's narrowing is measured on its field: not before it is there.
  const bool narrow = id == kCountField && control != nullptr;
  auto& cache = narrow ? narrowFonts_ : fonts_;
  if (auto it = cache.find(key); it != cache.end()) return it->second;

  LOGFONTW lf{};
  ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
  lf.lfHeight = -::MulDiv(kFontPoints, dpi, 72);
  lf.lfWidth = 0;
  lf.lfWeight = look.bold ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = look.italic ? TRUE : FALSE;
  lf.lfUnderline = look.underline ? TRUE : FALSE;
  lf.lfCharSet = DEFAULT_CHARSET;
  HFONT font = nullptr;
  if (cell > 0) {
    // A font cell of at most that height (a positive height is the cell's);
    // with a fixed pitch asked for, the largest in which the whole text
    // stands on one line inside the label's frame.
    if (fixedPitch) {
      lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
      lf.lfFaceName[0] = L'\0';
    }
    HWND hwnd = control;
    const std::wstring text = hwnd ? WindowText(hwnd) : std::wstring();
    const int room = c ? Scaled(c->width, dpi) - 2 * ::GetSystemMetrics(SM_CXBORDER) - 2 : 0;
    for (int height = ::MulDiv(cell, dpi, USER_DEFAULT_SCREEN_DPI); height > 0; --height) {
      lf.lfHeight = height;
      HFONT candidate = ::CreateFontIndirectW(&lf);
      if (candidate == nullptr) break;
      if (font != nullptr) ::DeleteObject(font);
      font = candidate;
      if (!fixedPitch || text.empty() || room <= 0) break;
      HDC dc = ::GetDC(hwnd);
      HGDIOBJ old = ::SelectObject(dc, font);
      SIZE extent{};
      ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
      ::SelectObject(dc, old);
      ::ReleaseDC(hwnd, dc);
      if (extent.cx <= room || height <= 8) break;
    }
  } else {
    font = ::CreateFontIndirectW(&lf);
    if (narrow && font != nullptr) font = NarrowToHold(id, dpi, control, lf, font);
  }
  if (font == nullptr) return static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  cache[key] = font;
  return font;
}

HFONT Fonts::NarrowToHold(ControlId id, int dpi, HWND hwnd, LOGFONTW& lf, HFONT font) {
  const ControlLayout* c = FindLayout(id);
  if (hwnd == nullptr || c == nullptr) return font;
  HDC dc = ::GetDC(hwnd);
  if (dc == nullptr) return font;
  const HGDIOBJ old = ::SelectObject(dc, font);
  // The width the field shows text in: its layout width less the sunken
  // edge, the margins the edit box takes for this font and the caret.
  const int frame = Scaled(c->width, dpi) - 2 * MetricFor(SM_CXEDGE, dpi) - 2;
  TEXTMETRICW tm{};
  ::GetTextMetricsW(dc, &tm);
  // A whole face, narrowed no further than to two thirds of its width.
  const int narrowest = std::max<int>(1, tm.tmAveCharWidth * 2 / 3);
  for (int width = static_cast<int>(tm.tmAveCharWidth);;) {
    ::SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    const auto margins = static_cast<DWORD>(::SendMessageW(hwnd, EM_GETMARGINS, 0, 0));
    const int room = frame - LOWORD(margins) - HIWORD(margins);
    // The widest of the digits, as many times as a count has digits.
    int widest = 0;
    for (wchar_t digit = L'0'; digit <= L'9'; ++digit) {
      const std::wstring digits(kCountDigits, digit);
      SIZE extent{};
      ::GetTextExtentPoint32W(dc, digits.c_str(), kCountDigits, &extent);
      widest = std::max<int>(widest, extent.cx);
    }
    if (widest <= room || --width < narrowest) break;
    lf.lfWidth = width;
    HFONT narrower = ::CreateFontIndirectW(&lf);
    if (narrower == nullptr) break;
    ::SelectObject(dc, narrower);
    ::DeleteObject(font);
    font = narrower;
  }
  ::SelectObject(dc, old);
  ::ReleaseDC(hwnd, dc);
  return font;
}

// --- Brushes ---------------------------------------------------------------------

Brushes::~Brushes() {
  for (auto& [colour, brush] : brushes_) ::DeleteObject(brush);
}

HBRUSH Brushes::Of(Colour colour) {
  if (const std::optional<int> index = SystemColourIndex(colour)) return ::GetSysColorBrush(*index);
  if (auto it = brushes_.find(colour); it != brushes_.end()) return it->second;
  HBRUSH brush = ::CreateSolidBrush(ColourRef(colour));
  brushes_[colour] = brush;
  return brush;
}

}  // namespace arbalon::win32
