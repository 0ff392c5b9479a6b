#include "program/settings_binding.h"

#include <array>
#include <stop_token>
#include <string>
#include <utility>

#include "config/language.h"
#include "config/settings.h"
#include "program/layout.h"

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

void LoadSettings(Controls& options, Controls& main) {
  const Settings settings = ReadSettingsFile();
  options.SetChecked(ControlId::chkInstantSimulate, settings.instantSimulate);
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

std::optional<std::string> WriteCurrentSettings(const Controls& options, const Controls& main) {
  Settings settings;
  settings.browserLayout = std::string(BrowserLayoutSetting(CurrentBrowserLayout(options)));
  settings.languageFile = CurrentLanguageFile;
  settings.instantSimulate = InstantSimulateOn(options);
  for (std::size_t i = 0; i < kOwnStatFields.size(); ++i) {
    settings.ownStats[i] = main.Text(kOwnStatFields[i]);
  }
  return WriteSettingsFile(settings);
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

}  // namespace arbalon
