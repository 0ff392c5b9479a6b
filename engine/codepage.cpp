/*
 * Converts text between UTF-8 and the single-byte code page 1251. Decoding takes ASCII and the
 * block from 0xC0 by arithmetic and the 64 bytes between from a table. Encoding uses the same two
 * shortcuts and looks up the rest in a reverse map, built from the decoder on first use so that
 * the two directions agree. What cannot be converted becomes '?'.
 */
#include "engine/codepage.h"

#include <array>
#include <memory>
#include <unordered_map>

namespace arbalon {
namespace {

// 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F in order.
constexpr std::array<char16_t, 64> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

const std::unordered_map<char32_t, char>& ReverseTable() {
  // Built in an owner until done: an allocation that fails on the way frees
  // what was built, and the next call tries again.
  static const auto* table = [] {
    auto t = std::make_unique<std::unordered_map<char32_t, char>>();
    for (int b = 0x80; b < 0x100; ++b) {
      char32_t cp = Cp1251ToCodePoint(static_cast<unsigned char>(b));
      if (cp != 0) (*t)[cp] = static_cast<char>(b);
    }
    // Never deleted, so the map stays usable while other static objects are destroyed.
    return t.release();
  }();
  return *table;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    // Three bytes are enough: no code point from the table or the arithmetic range is above
    // 0xFFFF.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

char32_t Cp1251ToCodePoint(unsigned char byte) {
  if (byte < 0x80) return byte;
  // Byte 0xC6, for example, gives 0x0410 + 6 = U+0416, which AppendUtf8 writes as D0 96.
  if (byte >= 0xC0) return 0x0410 + (byte - 0xC0);
  return kHigh[byte - 0x80];
}

char CodePointToCp1251(char32_t cp) {
  if (cp < 0x80) return static_cast<char>(cp);
  if (cp >= 0x0410 && cp <= 0x044F) return static_cast<char>(0xC0 + (cp - 0x0410));
  const auto& table = ReverseTable();
  auto it = table.find(cp);
  return it == table.end() ? '?' : it->second;
}

std::string Cp1251ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (unsigned char byte : text) {
    char32_t cp = Cp1251ToCodePoint(byte);
    // The unassigned byte 0x98 has no character; keep the text readable.
    AppendUtf8(out, cp == 0 && byte != 0 ? U'?' : cp);
  }
  return out;
}

std::string Utf8ToCp1251(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      ++i;
      continue;
    }
    // Continuation bytes and the leads 0xC0 and 0xC1, which could only begin overlong forms, give
    // -1. The 0xE0 case also catches 0xF8 and above, so the next statement rejects those.
    int extra = lead >= 0xF0 && lead < 0xF8   ? 3
                : lead >= 0xE0                ? 2
                : lead >= 0xC2 && lead < 0xE0 ? 1
                                              : -1;
    if (lead >= 0xF8) extra = -1;
    // The lead's payload bits; E2 82 AC goes from 0x2 through 0x82 to 0x20AC, which is byte 0x88.
    char32_t cp = extra == 1 ? lead & 0x1F : extra == 2 ? lead & 0x0F : lead & 0x07;
    bool ok = extra > 0;
    for (int k = 1; ok && k <= extra; ++k) {
      if (i + k >= n) {
        ok = false;
        break;
      }
      unsigned char c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (c & 0x3F);
    }
    // An overlong form (a character in more bytes than it needs) is malformed.
    if (ok && ((extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000))) ok = false;
    if (!ok) {
      // One '?' per rejected byte, so a text ending in E2 82 yields two, while a well-formed
      // character that the code page lacks yields one for its whole sequence.
      out += '?';
      ++i;  // resynchronise on the next byte
      continue;
    }
    out += CodePointToCp1251(cp);
    i += extra + 1;
  }
  return out;
}

}  // namespace arbalon
