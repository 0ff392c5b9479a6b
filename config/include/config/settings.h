#pragma once

#include <array>
#include <optional>
#include <string>

namespace arbalon {

// What is kept from one run to the next, exchanged with the settings file.
struct Settings {
  std::string browserLayout = "FireFox";  // a BrowserLayout name, or empty for none
  bool instantSimulate = true;
  std::string languageFile = "English.lng";
  // The own stat texts exactly as the fields hold them: strength, skill,
  // agility, constitution, charisma, armour, damage minimum, damage maximum.
  std::array<std::string, 8> ownStats;
};

// The executable's path with ".ini" in place of its extension (added when it
// has none).
std::string SettingsFilePath();

// The stored settings; every missing key takes its default, a missing file
// gives the defaults throughout. Writes nothing.
Settings ReadSettingsFile();

// Stores every key of [Main] and [Char], keeping every other line of the file
// and its encoding (UTF-16 or a UTF-8 mark stays; see IniFileEdit).
// The file is replaced atomically. Returns nothing on success, or the error
// text "Unable to write to <path>", code page 1251 (the old file then stays as
// it was).
std::optional<std::string> WriteSettingsFile(const Settings& settings);

}  // namespace arbalon
