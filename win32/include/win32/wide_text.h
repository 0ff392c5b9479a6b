#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace arbalon::win32 {

// The program's texts (code page 1251) and file names (UTF-8) as the UTF-16
// of the Win32 API, and back. The system's ANSI code page is never used: it
// is not 1251 on most systems and would lose the Cyrillic letters.

// Every byte as its character; the one byte without a character (0x98) as
// "?". A NUL ends the text, as it would at the API.
std::wstring WideFromCp1251(std::string_view text);

// Characters outside code page 1251 (and lone surrogates) become "?".
std::string Cp1251FromWide(std::wstring_view text);

// Malformed UTF-8 becomes U+FFFD.
std::wstring WideFromUtf8(std::string_view text);

// The window's text, as GetWindowTextW gives it.
std::wstring WindowText(HWND hwnd);

}  // namespace arbalon::win32
