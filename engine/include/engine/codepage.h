#pragma once

#include <string>
#include <string_view>

namespace arbalon {

// Texts inside the program are single-byte code page 1251; these convert at
// the edges (the window toolkit, UTF-8 files and terminals).
std::string Cp1251ToUtf8(std::string_view text);

// Characters outside code page 1251, and malformed UTF-8 sequences, become "?".
std::string Utf8ToCp1251(std::string_view text);

// The Unicode code point of one code page 1251 byte (0 for the one unassigned byte 0x98).
char32_t Cp1251ToCodePoint(unsigned char byte);

// The code page 1251 byte of a code point, or '?' when it has none.
char CodePointToCp1251(char32_t cp);

}  // namespace arbalon
