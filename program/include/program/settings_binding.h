#pragma once

#include <optional>
#include <string>

#include "config/browser_layout.h"
#include "engine/controls.h"

namespace arbalon {

// The options window's choices and the settings file, over the named
// controls, so that the same code serves the real windows and the in-memory
// one. `options` holds rbFireFox, rbSafari, rbOpera, rbIE and
// chkInstantSimulate; `main` holds the own stat fields and cbLanguage. They
// may be one object.

// The checked radio button's layout; none when no button is checked. Should
// several be checked, FireFox wins over Opera, Opera over IE, IE over Safari.
std::optional<BrowserLayout> CurrentBrowserLayout(const Controls& options);
bool InstantSimulateOn(const Controls& options);

// The stored settings into the options controls, CurrentLanguageFile and the
// own stat fields.
void LoadSettings(Controls& options, Controls& main);

// The options controls, CurrentLanguageFile and the own stat fields into the
// settings file. Returns nothing, or the error text of a failed write (the
// file then stays as it was).
std::optional<std::string> WriteCurrentSettings(const Controls& options, const Controls& main);

// WriteCurrentSettings, with a failed write's error shown once through
// options' message box. Returns whether the file was written.
bool SaveSettings(Controls& options, const Controls& main);

// The start-up step: LoadSettings, then the selected language into `main`
// and its texts of the options and help windows into `options`.
void LoadStartupFiles(Controls& options, Controls& main);

}  // namespace arbalon
