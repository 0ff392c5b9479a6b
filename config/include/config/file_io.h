#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace arbalon {

// The whole content of a plain file, read as bytes, or nothing when it cannot
// be opened or read or is no plain file (a folder, a pipe); `error` then
// receives one line that names the path and the reason. The path is UTF-8.
std::optional<std::string> ReadFileBytes(const std::string& path, std::string* error = nullptr);

// A file name or path (UTF-8) as a text of the program (code page 1251), to
// show it: each UTF-8 character converted, "?" when the code page has none;
// bytes that are no UTF-8 (a name made under another code page) stay as
// they are.
std::string FileNameAsText(std::string_view name);

// How the bytes of an input file are encoded.
enum class TextEncoding { Cp1251, Utf8 };

// "cp1251" or "utf-8" (also "utf8"), or nothing for any other name.
std::optional<TextEncoding> TextEncodingFromName(std::string_view name);

// The bytes as code page 1251 text: cp1251 bytes pass through unchanged;
// UTF-8 loses a leading byte-order mark and is converted, characters outside
// the code page becoming "?".
std::string ToCp1251(std::string bytes, TextEncoding encoding);

}  // namespace arbalon
