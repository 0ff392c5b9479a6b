#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace arbalon {

// The whole content of a file, or nothing when it cannot be opened or read;
// `error` then receives one line that names the path and the reason.
std::optional<std::string> ReadFileBytes(const std::string& path, std::string* error = nullptr);

// How the bytes of an input file are encoded.
enum class TextEncoding { Cp1251, Utf8 };

// "cp1251" or "utf-8" (also "utf8"), or nothing for any other name.
std::optional<TextEncoding> TextEncodingFromName(std::string_view name);

// The bytes as code page 1251 text: cp1251 bytes pass through unchanged;
// UTF-8 loses a leading byte-order mark and is converted, characters outside
// the code page becoming "?".
std::string ToCp1251(std::string bytes, TextEncoding encoding);

// Replaces the file at `path` with `content` atomically: the bytes go to a
// temporary file in the same folder, which is flushed to disk and then renamed
// over the old file. A link is followed and the file it names replaced; a
// file that may not be written (read-only) is left alone. On failure the old
// file is as it was, the temporary file is removed and the result is false.
bool ReplaceFileAtomically(const std::string& path, std::string_view content);

}  // namespace arbalon
