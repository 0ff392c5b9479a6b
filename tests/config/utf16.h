/*
 * Decodes UTF-8 one code point at a time and emits each as one or two 16-bit units, split into
 * bytes in the chosen order.
 */
#pragma once

#include <string>
#include <string_view>

namespace arbalon::testing {

// A UTF-8 text as the bytes of UTF-16, little or big endian, without a
// byte-order mark.
inline std::string Utf16(std::string_view utf8, bool bigEndian = false) {
  std::string out;
  auto unit = [&](char32_t u) {
    const char low = static_cast<char>(u & 0xFF);
    const char high = static_cast<char>(u >> 8);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
  };
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // The lead byte alone decides how many bytes are read, so the text must be valid UTF-8.
    const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (utf8[i + k] & 0x3F);
    i += static_cast<std::size_t>(extra) + 1;
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600: D83D, then DE00.
      unit(0xD800 + ((cp - 0x10000) >> 10));
      unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      unit(cp);
    }
  }
  return out;
}

}  // namespace arbalon::testing
