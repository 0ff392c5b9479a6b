#pragma once

#include <array>
#include <optional>
#include <string>

#include "engine/fight_rules.h"

namespace arbalon {

// What is kept from one run to the next, exchanged with the settings file.
struct Settings {
  std::string browserLayout = "FireFox";  // a BrowserLayout name, or empty for none
  bool instantSimulate = true;
  std::string languageFile = "English.lng";
  // The own stat texts exactly as the fields hold them: strength, skill,
  // agility, constitution, charisma, armour, damage minimum, damage maximum.
  std::array<std::string, kPageStatCount> ownStats;
};

// The executable's path with ".ini" in place of its extension (added when it
// has none).
std::string SettingsFilePath();

// The stored settings; every missing key takes its default, a missing file
// gives the defaults throughout. Writes nothing.
Settings ReadSettingsFile();

// A read of the settings file that tells a missing file (the defaults, as
// ReadSettingsFile) from one that exists but cannot be read: locked by
// another program, not readable for this user, an I/O error.
struct SettingsFileRead {
  Settings settings;  // the defaults when the file could not be read
  // Set when it could not be read: the system's reason, UTF-8.
  std::optional<std::string> unreadable;
};
SettingsFileRead TryReadSettingsFile();

// Which values of Settings the player has set since they were read.
struct SettingsChanges {
  bool browserLayout = false;
  bool instantSimulate = false;
  bool languageFile = false;
  std::array<bool, kPageStatCount> ownStats{};
};

// A save after a start that could not read the file: reads it again and
// writes `settings` with every value that `changes` does not mark taken
// from the file instead, so no value the file holds is lost to a default
// that was never read from it.
struct SettingsMerge {
  bool read = false;  // the file read now (a missing one too); `settings`
                      // then holds the merged values, also when the write
                      // failed
  std::optional<std::string> error;  // as WriteSettingsFile
};
SettingsMerge MergeIntoSettingsFile(Settings& settings, const SettingsChanges& changes);

// Stores every key of [Main] and [Char], keeping every other line of the file
// and its encoding (UTF-16 or a UTF-8 mark stays; see IniFileEdit).
// The file is replaced atomically. Returns nothing on success, or the error
// text "Unable to write to <path>", code page 1251 (the old file then stays as
// it was). A file that exists but cannot be read is never written over.
std::optional<std::string> WriteSettingsFile(const Settings& settings);

}  // namespace arbalon
