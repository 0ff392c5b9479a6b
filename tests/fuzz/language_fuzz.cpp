// Loads arbitrary bytes as a language file, as they are and as a code page
// 1251 text saved in each encoding an editor may choose (UTF-16 either way
// round and UTF-8, each with its byte-order mark), through every way the
// program loads one: from the language folder by name, from a path, and the
// labels alone. Every way gives the texts the INI reader gives; UTF-16
// changes nothing of what the text says, nor does UTF-8 of an ASCII text.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "config/ini.h"
#include "config/language.h"
#include "config/paths.h"
#include "engine/codepage.h"
#include "program/headless_window.h"

using namespace arbalon;

namespace {

// Names the line of the check that failed, then aborts for the fuzzer.
void CheckAt(bool condition, int line) {
  if (condition) return;
  std::fprintf(stderr, "language_fuzz: the check at line %d failed\n", line);
  std::abort();
}
#define Check(condition) CheckAt((condition), __LINE__)

// Where a program may find its language file: the folder's name in any
// letter case, the file's name Cyrillic (UTF-8 on the file system, code page
// 1251 in the language box), in capitals, or bytes that are no UTF-8 (a name
// made under another code page, listed as it is).
struct Place {
  const char* folder;
  const char* file;    // on the file system
  const char* listed;  // in the language box
};
constexpr Place kPlaces[] = {
    {"Lang", "Fuzz.lng", "Fuzz.lng"},
    {"lang", "\xD0\xA0\xD1\x83\xD1\x81\xD1\x81\xD0\xBA\xD0\xB8\xD0\xB9.lng",
     "\xD0\xF3\xF1\xF1\xEA\xE8\xE9.lng"},
    {"LANG", "FUZZ.LNG", "FUZZ.LNG"},
    {"Lang", "\xD0\xF3\xF1.lng", "\xD0\xF3\xF1.lng"}};

// Folders of the process's own, one pretend program beside each place.
struct Folder {
  std::string root;
  Folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "arbalon-lng-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    root = pattern;
    for (std::size_t i = 0; i < std::size(kPlaces); ++i)
      std::filesystem::create_directories(Program(i) + "/" + kPlaces[i].folder);
  }
  ~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  std::string Program(std::size_t place) const { return root + "/" + std::to_string(place); }
  // The file's path, with the pretend program of its place made the running one.
  std::string Use(std::size_t place) const {
    SetExecutablePathForTesting(Program(place) + "/arbalon");
    return Program(place) + "/" + kPlaces[place].folder + "/" + kPlaces[place].file;
  }
  static Folder& Instance() {
    static Folder folder;
    return folder;
  }
};

void Write(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  Check(static_cast<bool>(out));
}

std::string Utf16WithMark(std::string_view cp1251, bool bigEndian) {
  std::string out;
  auto unit = [&](char16_t u) {
    const char low = static_cast<char>(u & 0xFF);
    const char high = static_cast<char>(u >> 8);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
  };
  unit(0xFEFF);
  for (unsigned char c : cp1251) unit(static_cast<char16_t>(Cp1251ToCodePoint(c)));
  return out;
}

// The one byte of code page 1251 without a character: an editor saving the
// text in Unicode has nothing to write for it, and "?" is what it reads as.
std::string WithoutUnassigned(std::string text) {
  for (char& c : text)
    if (c == '\x98') c = '?';
  return text;
}

bool Ascii(std::string_view text) {
  for (unsigned char c : text)
    if (c >= 0x80) return false;
  return true;
}

// What a load of the INI text must have set.
void CheckLoaded(const Controls& window, const IniFile& ini) {
  const TParseOption labels{ini.Text("ParseOption", "Strength", "Strength"),
                            ini.Text("ParseOption", "Skill", "Skill"),
                            ini.Text("ParseOption", "Agility", "Agility"),
                            ini.Text("ParseOption", "Constitution", "Constitution"),
                            ini.Text("ParseOption", "Charisma", "Charisma"),
                            ini.Text("ParseOption", "Armour", "Armour"),
                            ini.Text("ParseOption", "Damage", "Damage"),
                            ini.Text("ParseOption", "OwnPage", std::string(kDefaultOwnPageSentence)),
                            ini.Text("ParseOption", "NameStart", std::string(kDefaultNameStart)),
                            ini.Text("ParseOption", "NameEnd", std::string(kDefaultNameEnd))};
  Check(ParseOption == labels);
  const std::string strength = ini.Text("Interface", "Strength", "Strength");
  Check(window.Text(ControlId::lblOurStrength) == strength);
  Check(window.Text(ControlId::lblEnemyStrength) == strength);
  const std::string damage = ini.Text("Interface", "Damage", "Damage");
  Check(window.Text(ControlId::lblOurDamage) == damage);
  Check(window.Text(ControlId::lblEnemyDamage) == damage);
  Check(window.Text(ControlId::lblEnemyLifePoints) ==
        ini.Text("Interface", "LifePoints", "Life points"));
  Check(window.Text(ControlId::btnRead) == ini.Text("Interface", "btnRead", "ReadIn"));
  Check(window.Text(ControlId::btnOptions) == ini.Text("Interface", "btnOptions", "Options"));
  const AnalysisTexts defaults;
  for (const AnalysisKey& k : AnalysisKeys())
    Check(AnalysisText.*k.text == ini.Text("Analysis", k.key, defaults.*k.text));
  Check(HintTexts.noText == ini.Text("Hints", "NoText", ReadInHintTexts{}.noText));
}

// The file written in the language folder of its place and loaded every way, the last
// by name into `window`; the process-wide texts are left as that load set them.
void LoadEveryWay(std::string_view bytes, std::size_t place, HeadlessWindow& window) {
  const std::string path = Folder::Instance().Use(place);
  Write(path, bytes);
  const IniFile ini(IniTextOf(bytes));

  HeadlessWindow byPath;
  Check(LoadLanguageFileFromPath(byPath, path));
  CheckLoaded(byPath, ini);

  const std::string name = kPlaces[place].listed;
  CurrentLanguageFile = name;
  ListLanguageFiles(window);
  Check(window.ItemCount(ControlId::cbLanguage) == 1);
  Check(window.ItemText(ControlId::cbLanguage, 0) == name);
  Check(IsLoadableLanguageFile(name));
  LoadLanguageFile(window, name);
  CheckLoaded(window, ini);
  Check(window.CurrentIndex(ControlId::cbLanguage) == 0);
  for (std::size_t i = 0; i < kControlCount; ++i) {
    const auto id = static_cast<ControlId>(i);
    if (id != ControlId::cbLanguage) Check(byPath.Text(id) == window.Text(id));
  }
  Check(ReadParseOptionOf(name) == ParseOption);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  const std::size_t place = (mode >> 2) % std::size(kPlaces);
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);

  // The bytes as a file, in whatever encoding they tell.
  HeadlessWindow raw;
  LoadEveryWay(rest, place, raw);

  // The bytes as a code page 1251 text, saved in another encoding.
  const std::string text(rest);
  HeadlessWindow encoded;
  switch (mode % 3) {
    case 0:
    case 1: {
      // Saved as UTF-16, the text reads as it says, also bytes at its start
      // that look like a byte-order mark.
      const std::string unassigned = WithoutUnassigned(text);
      LoadEveryWay(Utf16WithMark(unassigned, mode % 3 == 1), place, encoded);
      CheckLoaded(encoded, IniFile(unassigned));
      break;
    }
    case 2:
      LoadEveryWay("\xEF\xBB\xBF" + Cp1251ToUtf8(text), place, encoded);
      // Plain ASCII reads the same whatever is made of the other characters.
      if (Ascii(text)) CheckLoaded(encoded, IniFile(text));
      break;
  }
  return 0;
}
