#pragma once

#include <string_view>

namespace arbalon {

// Fixed settings of the program, kept in one place so that the addresses and
// the contact number are changed here alone. They are plain ASCII, so they
// read the same in code page 1251 and in UTF-8.
inline constexpr std::string_view ApplicationTitle = "Arbalon";
inline constexpr std::string_view AuthorSiteAddress = "https://example.org/arbalon/";
inline constexpr std::string_view ForumThreadAddress = "https://example.org/forum/arbalon";
inline constexpr std::string_view AuthorContactNumber = "000000000";

// The pace of the author link's blinking, in milliseconds.
inline constexpr int BlinkInterval = 10000;
// The tick of the countdown, in milliseconds.
inline constexpr int CountdownInterval = 1000;

}  // namespace arbalon
