#include "config/settings.h"

#include <string_view>
#include <utility>

#include "config/browser_layout.h"
#include "config/file_io.h"
#include "config/ini.h"
#include "config/paths.h"
#include "config/platform.h"
#include "engine/numbers.h"

namespace arbalon {
namespace {

constexpr std::string_view kMain = "Main";
constexpr std::string_view kChar = "Char";
constexpr std::string_view kOwnStatKeys[8] = {"Sila",    "Umenie",  "Lovkost",  "Vinoslivost",
                                              "Harizma", "Dospehi", "UronDown", "UronUp"};

// An integer setting as the private-profile reader takes it: an optional sign
// and digits; anything that is no number counts as missing.
std::optional<int32_t> IntValue(const std::optional<std::string>& value) {
  if (!value) return std::nullopt;
  std::string_view digits(*value);
  if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
  if (digits.empty() || digits.front() < '0' || digits.front() > '9') return std::nullopt;
  return ParseLeadingInt(*value);
}

}  // namespace

std::string SettingsFilePath() {
  std::filesystem::path path = platform::NativePath(ExecutablePath());
  path.replace_extension(".ini");
  return platform::Utf8Path(path);
}

Settings ReadSettingsFile() {
  const IniFile file = ReadIniFile(SettingsFilePath());
  Settings settings;
  const std::optional<int32_t> instant = IntValue(file.Value(kMain, "InstantSimulate"));
  settings.instantSimulate = instant ? *instant != 0 : true;
  const std::string layout = file.Text(kMain, "Brouser", "FireFox");
  settings.browserLayout = BrowserLayoutFromName(layout) ? layout : std::string();
  settings.languageFile = file.Text(kMain, "Language", "English.lng");
  for (std::size_t i = 0; i < 8; ++i) settings.ownStats[i] = file.Text(kChar, kOwnStatKeys[i], "");
  return settings;
}

std::optional<std::string> WriteSettingsFile(const Settings& settings) {
  const std::string path = SettingsFilePath();
  const std::string failure = "Unable to write to " + FileNameAsText(path);
  // Every other line of an existing file is kept, in the file's own encoding,
  // so a file that exists but cannot be read is not overwritten.
  std::string old;
  const platform::EntryType type = platform::TypeOf(path, false);
  if (type == platform::EntryType::Unknown) return failure;
  if (type != platform::EntryType::Missing) {
    std::optional<std::string> bytes = ReadFileBytes(path);
    if (!bytes) return failure;
    old = std::move(*bytes);
  }
  IniFileEdit file(old);
  file.SetValue(kMain, "Brouser", settings.browserLayout);
  file.SetValue(kMain, "Language", settings.languageFile);
  file.SetValue(kMain, "InstantSimulate", settings.instantSimulate ? "1" : "0");
  for (std::size_t i = 0; i < 8; ++i) file.SetValue(kChar, kOwnStatKeys[i], settings.ownStats[i]);
  if (!platform::ReplaceFileAtomically(path, file.Bytes())) return failure;
  return std::nullopt;
}

}  // namespace arbalon
