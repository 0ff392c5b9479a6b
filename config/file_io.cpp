/*
 * Reads whole files and turns file contents or file names into code page 1251 text. Contents are
 * converted under one encoding given by the caller, while a name is decoded sequence by sequence,
 * since it may mix UTF-8 with other bytes.
 */
#include "config/file_io.h"

#include "config/platform.h"
#include "engine/codepage.h"

namespace arbalon {

std::optional<std::string> ReadFileBytes(const std::string& path, std::string* error) {
  std::string reason;
  std::optional<std::string> bytes = platform::ReadWholeFile(path, &reason);
  if (!bytes && error != nullptr) *error = "Unable to read " + path + ": " + reason;
  return bytes;
}

std::string FileNameAsText(std::string_view name) {
  std::string text;
  text.reserve(name.size());
  for (std::size_t i = 0; i < name.size();) {
    const auto lead = static_cast<unsigned char>(name[i]);
    // The length of the UTF-8 sequence that begins here, and its first bits.
    const std::size_t length = lead < 0x80                   ? 1
                               : lead >= 0xC2 && lead < 0xE0 ? 2
                               : lead >= 0xE0 && lead < 0xF0 ? 3
                               : lead >= 0xF0 && lead < 0xF5 ? 4
                                                             : 0;
    char32_t cp = length == 1   ? lead
                  : length == 2 ? lead & 0x1F
                  : length == 3 ? lead & 0x0F
                                : lead & 0x07;
    // The length test comes first, so the loop never reads past the end of a name cut off inside a
    // sequence. Each following byte adds six bits: D0 96 starts as 0x10 and becomes 0x416.
    bool valid = length > 0 && i + length <= name.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(name[i + k]);
      valid = (next & 0xC0) == 0x80;
      cp = cp << 6 | (next & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are no UTF-8.
    valid = valid && !(length == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) &&
            !(length == 4 && (cp < 0x10000 || cp > 0x10FFFF));
    if (valid) {
      text += CodePointToCp1251(cp);
      i += length;
    } else {
      // Only one byte is passed over, so a valid character right after a broken sequence is still
      // converted.
      text += name[i];
      ++i;
    }
  }
  return text;
}

std::optional<TextEncoding> TextEncodingFromName(std::string_view name) {
  if (name == "cp1251") return TextEncoding::Cp1251;
  if (name == "utf-8" || name == "utf8") return TextEncoding::Utf8;
  return std::nullopt;
}

std::string ToCp1251(std::string bytes, TextEncoding encoding) {
  if (encoding == TextEncoding::Cp1251) return bytes;
  std::string_view text(bytes);
  // Only the view moves past the mark; it points into bytes, which must stay alive until the
  // conversion returns.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  return Utf8ToCp1251(text);
}

}  // namespace arbalon
