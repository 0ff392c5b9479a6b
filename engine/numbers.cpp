/*
 * Turns decimal text into 32-bit integers and back, without reporting bad input.
 */
#include "engine/numbers.h"

namespace arbalon {

int32_t ParseLeadingInt(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    i = 1;
  }
  uint32_t value = 0;  // unsigned: wraps modulo 2^32 by definition
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10u + static_cast<uint32_t>(text[i] - '0');
  }
  if (negative) value = 0u - value;
  // Digits past the range wrap, so "4294967295" gives -1; text with no leading digits gives 0.
  return static_cast<int32_t>(value);
}

std::string IntToText(int32_t value) { return std::to_string(value); }

}  // namespace arbalon
