#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace arbalon {

// The one conversion by which every field and every extracted text becomes a
// number: an optional sign, then decimal digits up to the first other
// character. Nothing is skipped, so " 5" reads as 0. Digits accumulate modulo
// 2^32 and the result is read as a signed 32-bit number.
int32_t ParseLeadingInt(std::string_view text);

// Plain decimal text, "-" before a negative number.
std::string IntToText(int32_t value);

}  // namespace arbalon
