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

std::optional<TextEncoding> TextEncodingFromName(std::string_view name) {
  if (name == "cp1251") return TextEncoding::Cp1251;
  if (name == "utf-8" || name == "utf8") return TextEncoding::Utf8;
  return std::nullopt;
}

std::string ToCp1251(std::string bytes, TextEncoding encoding) {
  if (encoding == TextEncoding::Cp1251) return bytes;
  std::string_view text(bytes);
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  return Utf8ToCp1251(text);
}

}  // namespace arbalon
