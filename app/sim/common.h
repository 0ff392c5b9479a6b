#pragma once

// Small helpers the parts of arbalon-sim share for their messages.

#include <initializer_list>
#include <string>
#include <string_view>

namespace arbalon::sim {

inline constexpr std::string_view kProgram = "arbalon-sim";

// Joins texts by appending (which also keeps g++ 12's -Wrestrict quiet about operator+).
std::string Cat(std::initializer_list<std::string_view> parts);

// An error goes out as one line: line breaks and other control characters
// that came with an argument or a file name are shown as escapes.
std::string OneLine(std::string_view s);

// The text in single quotes, as errors show what was given.
std::string Quoted(std::string_view s);

}  // namespace arbalon::sim
