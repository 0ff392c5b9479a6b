// Reads arbitrary bytes as an INI file, answers the keys the program asks
// for, and checks that setting a value keeps the rest of the file and reads
// back exactly, also in the file's own encoding.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config/ini.h"

using namespace arbalon;

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // The last bytes, after a NUL, are a value to store; the rest is the file.
  const std::size_t split = input.rfind('\0');
  const std::string_view text = split == std::string_view::npos ? input : input.substr(0, split);
  const std::string_view value =
      split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

  IniFile ini(text);
  Check(ini.Serialize() == text);  // reading alone changes nothing
  for (std::string_view key : {"Strength", "Damage", "btnRead", "NewVersionLink"}) {
    (void)ini.Value("Interface", key);
    (void)ini.Value("ParseOption", key);
  }
  const std::optional<std::string> sila = ini.Value("Char", "Sila");
  const std::optional<std::string> language = ini.Value("Main", "Language");

  ini.SetValue("Main", "Brouser", value);
  const IniFile reread(ini.Serialize());
  std::string expected(value);
  for (char& c : expected) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  Check(reread.Value("Main", "Brouser") == expected);
  Check(reread.Value("Char", "Sila") == sila);
  Check(reread.Value("Main", "Language") == language);

  // The same through the file's encoding: the bytes alone come back
  // unchanged, and the edited file reads as the text read would after the
  // same change.
  IniFileEdit edit(text);
  Check(edit.Bytes() == text);
  const IniFile read(IniTextOf(text));
  const std::optional<std::string> readSila = read.Value("Char", "Sila");
  const std::optional<std::string> readLanguage = read.Value("Main", "Language");
  const bool unchanged = read.Value("Main", "Brouser") == value;  // keeps its stored bytes
  edit.SetValue("Main", "Brouser", value);
  const IniFile edited(IniTextOf(edit.Bytes()));
  const IniEncoding encoding = edit.encoding();
  if (encoding != IniEncoding::Cp1251 && !unchanged) {
    for (char& c : expected) {
      if (c == '\x98') c = '?';  // no character
    }
  }
  Check(IniEncodingOf(edit.Bytes()) == encoding);
  Check(edited.Value("Main", "Brouser") == expected);
  Check(edited.Value("Char", "Sila") == readSila);
  Check(edited.Value("Main", "Language") == readLanguage);
  return 0;
}
