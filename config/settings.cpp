#include "config/settings.h"

#include <string_view>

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
constexpr std::string_view kOwnStatKeys[kPageStatCount] = {
    "Sila", "Umenie", "Lovkost", "Vinoslivost", "Harizma", "Dospehi", "UronDown", "UronUp"};

// An integer setting as the private-profile reader takes it: an optional sign
// and digits; anything that is no number counts as missing.
std::optional<int32_t> IntValue(const std::optional<std::string>& value) {
  if (!value) return std::nullopt;
  std::string_view digits(*value);
  if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
  if (digits.empty() || digits.front() < '0' || digits.front() > '9') return std::nullopt;
  return ParseLeadingInt(*value);
}

// The bytes of the settings file as it is, empty when there is none; nothing
// when it exists but cannot be read, `reason` then saying why.
std::optional<std::string> ExistingBytes(const std::string& path, std::string& reason) {
  if (platform::TypeOf(path, false) == platform::EntryType::Missing) return std::string();
  std::optional<std::string> bytes = platform::ReadWholeFile(path, &reason);
  if (bytes) return bytes;
  // Removed between the two looks: no file, not an unreadable one.
  if (platform::TypeOf(path, false) == platform::EntryType::Missing) return std::string();
  if (reason.empty()) reason = "unknown error";
  return std::nullopt;
}

Settings SettingsOf(const IniFile& file) {
  Settings settings;
  const std::optional<int32_t> instant = IntValue(file.Value(kMain, "InstantSimulate"));
  settings.instantSimulate = instant ? *instant != 0 : true;
  const std::string layout = file.Text(kMain, "Brouser", "FireFox");
  settings.browserLayout = BrowserLayoutFromName(layout) ? layout : std::string();
  settings.languageFile = file.Text(kMain, "Language", "English.lng");
  for (std::size_t i = 0; i < kPageStatCount; ++i)
    settings.ownStats[i] = file.Text(kChar, kOwnStatKeys[i], "");
  return settings;
}

std::string WriteFailure(const std::string& path) {
  return "Unable to write to " + FileNameAsText(path);
}

// Stores every key over the file's old bytes, keeping every other line.
std::optional<std::string> WriteOver(const std::string& path, std::string_view old,
                                     const Settings& settings) {
  IniFileEdit file(old);
  file.SetValue(kMain, "Brouser", settings.browserLayout);
  file.SetValue(kMain, "Language", settings.languageFile);
  file.SetValue(kMain, "InstantSimulate", settings.instantSimulate ? "1" : "0");
  for (std::size_t i = 0; i < kPageStatCount; ++i)
    file.SetValue(kChar, kOwnStatKeys[i], settings.ownStats[i]);
  if (!platform::ReplaceFileAtomically(path, file.Bytes())) return WriteFailure(path);
  return std::nullopt;
}

}  // namespace

std::string SettingsFilePath() {
  std::filesystem::path path = platform::NativePath(ExecutablePath());
  path.replace_extension(".ini");
  return platform::Utf8Path(path);
}

Settings ReadSettingsFile() {
  return TryReadSettingsFile().settings;
}

SettingsFileRead TryReadSettingsFile() {
  std::string reason;
  const std::optional<std::string> bytes = ExistingBytes(SettingsFilePath(), reason);
  if (!bytes) return {Settings{}, reason};
  return {SettingsOf(IniFile(IniTextOf(*bytes))), std::nullopt};
}

std::optional<std::string> WriteSettingsFile(const Settings& settings) {
  const std::string path = SettingsFilePath();
  // Every other line of an existing file is kept, in the file's own encoding,
  // so a file that exists but cannot be read is not overwritten.
  std::string reason;
  const std::optional<std::string> old = ExistingBytes(path, reason);
  if (!old) return WriteFailure(path);
  return WriteOver(path, *old, settings);
}

SettingsMerge MergeIntoSettingsFile(Settings& settings, const SettingsChanges& changes) {
  const std::string path = SettingsFilePath();
  std::string reason;
  // The bytes the merge reads are the bytes the write keeps: nothing read
  // in between.
  const std::optional<std::string> old = ExistingBytes(path, reason);
  if (!old) return {false, WriteFailure(path)};
  const Settings stored = SettingsOf(IniFile(IniTextOf(*old)));
  if (!changes.browserLayout) settings.browserLayout = stored.browserLayout;
  if (!changes.instantSimulate) settings.instantSimulate = stored.instantSimulate;
  if (!changes.languageFile) settings.languageFile = stored.languageFile;
  for (std::size_t i = 0; i < kPageStatCount; ++i) {
    if (!changes.ownStats[i]) settings.ownStats[i] = stored.ownStats[i];
  }
  return {true, WriteOver(path, *old, settings)};
}

}  // namespace arbalon
