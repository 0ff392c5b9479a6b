/*
 * Converts text between Windows-1251 or UTF-8 bytes and the UTF-16 of the wide Windows calls, and
 * reads a window's text.
 */
#include "win32/wide_text.h"

#include <windows.h>

#include <algorithm>
#include <climits>

#include "engine/codepage.h"

namespace arbalon::win32 {

std::wstring WideFromCp1251(std::string_view text) {
  std::wstring wide;
  wide.reserve(text.size());
  for (const char c : text) {
    if (c == '\0') break;
    const char32_t cp = Cp1251ToCodePoint(static_cast<unsigned char>(c));
    // The loop has already stopped at a NUL, so 0 here stands for a byte without a character.
    wide += cp == 0 ? L'?' : static_cast<wchar_t>(cp);
  }
  return wide;
}

std::string Cp1251FromWide(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t unit = static_cast<char16_t>(text[i]);
    if (unit >= 0xD800 && unit <= 0xDFFF) {
      // A pair stands for one character outside the code page; a lone half
      // for none.
      const bool pair = unit <= 0xDBFF && i + 1 < text.size() &&
                        static_cast<char16_t>(text[i + 1]) >= 0xDC00 &&
                        static_cast<char16_t>(text[i + 1]) <= 0xDFFF;
      if (pair) ++i;
      out += '?';
      continue;
    }
    out += CodePointToCp1251(unit);
  }
  return out;
}

std::wstring WideFromUtf8(std::string_view text) {
  // The call below takes an int length and fails on 0.
  if (text.empty() || text.size() > INT_MAX) return {};
  const int size = static_cast<int>(text.size());
  // With an explicit length no terminator is counted: the two bytes C3 A9 give n = 1.
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  if (n <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), n);
  return wide;
}

std::wstring WindowText(HWND hwnd) {
  const int n = ::GetWindowTextLengthW(hwnd);
  if (n <= 0) return {};
  std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
  const int got = ::GetWindowTextW(hwnd, text.data(), n + 1);
  // The length reported first may exceed the text copied; the resize also drops the terminator's
  // place.
  text.resize(static_cast<std::size_t>(std::max(got, 0)));
  return text;
}

}  // namespace arbalon::win32
