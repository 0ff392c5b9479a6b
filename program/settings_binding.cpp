/*
 * Carries the settings between their file, the controls and the shared variable
 * CurrentLanguageFile. Loading reads a Settings value and spreads it over these places; saving
 * collects a new one from them and writes it. SettingsKeeper adds memory for a file that could not
 * be read at start-up: it marks which settings change afterwards, and its next write merges with
 * the file. Its LoadStartupFiles resets that state, so it has to run before the changes that are
 * to count.
 */
#include "program/settings_binding.h"

#include <array>
#include <stop_token>
#include <string>
#include <utility>

#include "config/file_io.h"
#include "config/language.h"
#include "config/settings.h"
#include "program/layout.h"
#include "program/program_settings.h"

namespace arbalon {
namespace {

// Radio buttons in the order in which they are tested; a later one overrides.
constexpr std::array<std::pair<ControlId, BrowserLayout>, 4> kBrowserButtons = {{
    {ControlId::rbSafari, BrowserLayout::Safari},
    {ControlId::rbIE, BrowserLayout::IE},
    {ControlId::rbOpera, BrowserLayout::Opera},
    {ControlId::rbFireFox, BrowserLayout::FireFox},
}};

}  // namespace

// Each checked button replaces the result so far: with rbSafari and rbOpera both checked the
// result is Opera, with none checked it is empty.
std::optional<BrowserLayout> CurrentBrowserLayout(const Controls& options) {
  std::optional<BrowserLayout> layout;
  for (const auto& [button, value] : kBrowserButtons) {
    if (options.Checked(button)) layout = value;
  }
  return layout;
}

bool InstantSimulateOn(const Controls& options) {
  return options.Checked(ControlId::chkInstantSimulate);
}

namespace {

// The settings into the options controls, CurrentLanguageFile and the own
// stat fields.
void ShowSettings(const Settings& settings, Controls& options, Controls& main) {
  options.SetChecked(ControlId::chkInstantSimulate, settings.instantSimulate);
  // All are cleared first, because a stored name that gives no layout matches no button below; the
  // earlier choice would otherwise stay checked and be saved again.
  for (const auto& entry : kBrowserButtons) options.SetChecked(entry.first, false);
  const std::optional<BrowserLayout> stored = BrowserLayoutFromName(settings.browserLayout);
  for (const auto& [button, value] : kBrowserButtons) {
    if (stored == value) options.SetChecked(button, true);
  }
  CurrentLanguageFile = settings.languageFile;
  for (std::size_t i = 0; i < kOwnStatFields.size(); ++i) {
    main.SetText(kOwnStatFields[i], settings.ownStats[i]);
  }
}

Settings CurrentSettings(const Controls& options, const Controls& main) {
  Settings settings;
  settings.browserLayout = std::string(BrowserLayoutSetting(CurrentBrowserLayout(options)));
  // Taken from the variable, not from a control, so a new choice is saved only once
  // CurrentLanguageFile holds it.
  settings.languageFile = CurrentLanguageFile;
  settings.instantSimulate = InstantSimulateOn(options);
  for (std::size_t i = 0; i < kOwnStatFields.size(); ++i) {
    settings.ownStats[i] = main.Text(kOwnStatFields[i]);
  }
  return settings;
}

}  // namespace

void LoadSettings(Controls& options, Controls& main) {
  ShowSettings(ReadSettingsFile(), options, main);
}

std::optional<std::string> WriteCurrentSettings(const Controls& options, const Controls& main) {
  return WriteSettingsFile(CurrentSettings(options, main));
}

bool SaveSettings(Controls& options, const Controls& main) {
  if (const std::optional<std::string> error = WriteCurrentSettings(options, main)) {
    options.ShowMessage(*error, std::stop_token());
    return false;
  }
  return true;
}

void LoadStartupFiles(Controls& options, Controls& main) {
  LoadSettings(options, main);
  const std::string fileName = CurrentLanguageFile;
  LoadLanguageFile(main, fileName);
  ApplyWindowTexts(options);
}

std::optional<std::string> SettingsKeeper::LoadStartupFiles(Controls& options, Controls& main) {
  const SettingsFileRead read = TryReadSettingsFile();
  ShowSettings(read.settings, options, main);
  const std::string fileName = CurrentLanguageFile;
  LoadLanguageFile(main, fileName);
  ApplyWindowTexts(options);
  unread_ = read.unreadable.has_value();
  // Cleared after the controls are filled, so that a mark set during the filling does not count as
  // a change.
  changes_ = {};
  if (!unread_) return std::nullopt;
  return UnreadableSettingsNote(SettingsFilePath(), *read.unreadable);
}

// The radio buttons share one mark, while own stats are marked field by field; an id that matches
// nothing leaves the marks alone.
void SettingsKeeper::Changed(ControlId id) {
  for (const auto& entry : kBrowserButtons) {
    if (entry.first == id) changes_.browserLayout = true;
  }
  if (id == ControlId::chkInstantSimulate) changes_.instantSimulate = true;
  if (id == ControlId::cbLanguage) changes_.languageFile = true;
  for (std::size_t i = 0; i < kOwnStatFields.size(); ++i) {
    if (kOwnStatFields[i] == id) changes_.ownStats[i] = true;
  }
}

void SettingsKeeper::OwnStatsReadIn() {
  changes_.ownStats.fill(true);
}

// If the file still cannot be read, unread_ and the marks stay as they are, so the next call tries
// the merge again. The error is returned whatever merge.read says: a call can refill the window
// and still report a failure.
std::optional<std::string> SettingsKeeper::Write(Controls& options, Controls& main) {
  if (!unread_) return WriteCurrentSettings(options, main);
  Settings settings = CurrentSettings(options, main);
  const SettingsMerge merge = MergeIntoSettingsFile(settings, changes_);
  if (merge.read) {
    // The file has been read: from now on the window holds what it held,
    // and later saves store the window as it is.
    unread_ = false;
    // ShowSettings overwrites CurrentLanguageFile, so the old name is kept first; the language is
    // loaded again only when the name differs.
    const std::string languageBefore = CurrentLanguageFile;
    ShowSettings(settings, options, main);
    if (CurrentLanguageFile != languageBefore) {
      const std::string fileName = CurrentLanguageFile;
      LoadLanguageFile(main, fileName);
      ApplyWindowTexts(options);
    }
  }
  return merge.error;
}

bool SettingsKeeper::Save(Controls& options, Controls& main) {
  if (const std::optional<std::string> error = Write(options, main)) {
    options.ShowMessage(*error, std::stop_token());
    return false;
  }
  return true;
}

// The closing words describe what SettingsKeeper::Write does while unread_ is set, so the two must
// change together.
std::string UnreadableSettingsNote(const std::string& path, const std::string& reason) {
  return "The settings file " + FileNameAsText(path) + " cannot be read (" +
         FileNameAsText(reason) + "). " + std::string(ApplicationTitle) +
         " starts with the default settings and leaves the file as it is; the next save reads it "
         "again and keeps what you have not changed.";
}

}  // namespace arbalon
