#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace arbalon {

// Pure text searches over single-byte texts, compared byte for byte.
// Positions are 1-based. The character searches report absence as -1, the
// substring searches as 0; callers rely on the difference.
using TextPos = std::ptrdiff_t;

// Position of the first occurrence of `c`, or -1. The text ends at its first
// NUL byte: nothing after it is searched.
TextPos CharPosition(std::string_view text, char c);

// The smallest CharPosition of any character of `set`, or -1 when none occurs
// or the set is empty.
TextPos FirstOfPosition(std::string_view text, std::string_view set);

// Returns the characters before the first delimiter and leaves in `text` what
// follows that one delimiter; without a delimiter the whole text is the token
// and `text` is left empty.
std::string CutToken(std::string& text, std::string_view delimiters);

// The first position at or after `start` (at least 1) where `sub` occurs, or
// 0. An empty `sub` matches at `start` when that lies within the text.
TextPos PosFrom(std::string_view text, std::string_view sub, TextPos start);

// The position just past the PosFrom occurrence, or 0.
TextPos PosAfter(std::string_view text, std::string_view sub, TextPos start);

// The characters between the first `startMarker` and the first `endMarker`
// after it; empty when either is missing or nothing lies between them.
std::string TextBetween(std::string_view text, std::string_view startMarker,
                        std::string_view endMarker);

// The text without the blanks, tabs, line breaks and no-break spaces (0xA0,
// which browsers copy) at its two ends.
std::string_view TrimmedOfBlanks(std::string_view text);

}  // namespace arbalon
