#pragma once

#include <string>
#include <string_view>

#include "engine/controls.h"

namespace arbalon {

// The stat labels as they stand on the game's character pages in the
// language of the loaded file: the page import looks for them.
struct TParseOption {
  std::string strength;
  std::string skill;
  std::string agility;
  std::string constitution;
  std::string charisma;
  std::string armour;
  std::string damage;
};

// The process-wide labels: empty until the first load, replaced field by field
// at every load. Read and written on the GUI thread only.
inline TParseOption ParseOption;

// The file name (without folder) of the selected language file. Read from and
// written to the settings file, changed by the language combo box.
inline std::string CurrentLanguageFile = "English.lng";

// The language folder: "Lang" in the executable's folder. On a file system
// with case-sensitive names a folder of that name in any letter case is
// found ("lang", "LANG"); without one the result is the path ending in "Lang".
std::string LanguageFolder();

// Whether `fileName` may be opened as a language file: no path separator, no
// "..", not empty, and a plain file in LanguageFolder(). Any other name reads
// as a missing file, so a hand-edited settings file cannot make the program
// read files elsewhere.
bool IsLoadableLanguageFile(std::string_view fileName);

// Fills cbLanguage with the names of the "*.lng" entries of the language
// folder (the extension in any letter case, folders included), in the order
// of a case-insensitive file system (by name, letter case folded); empty when
// the folder is missing or holds none. Names are given in code page 1251 when
// they convert to it and back unchanged, else as their bytes; either form
// loads the file.
void ListLanguageFiles(Controls& window);

// Loads the language file of that name from the language folder: sets the 32
// interface texts of the main window and ParseOption (a missing key, or a
// missing, unreadable or refused file, gives each key's English fallback; a
// key with an empty value gives the empty text), then makes the last entry of
// cbLanguage equal to CurrentLanguageFile the current one.
void LoadLanguageFile(Controls& window, std::string_view fileName);

// Loads a language file from an explicit path (a command-line option), the
// same way but without touching cbLanguage. Returns false, having changed
// nothing, when the file cannot be read; `error` then names it.
bool LoadLanguageFileFromPath(Controls& window, const std::string& path,
                              std::string* error = nullptr);

// The change handler of cbLanguage: CurrentLanguageFile becomes the text of
// the current entry (empty when none is current, after typing), then that
// file is loaded.
void ChangeLanguage(Controls& window);

}  // namespace arbalon
