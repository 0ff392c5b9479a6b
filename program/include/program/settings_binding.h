#pragma once

#include <optional>
#include <string>

#include "config/browser_layout.h"
#include "config/settings.h"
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

// The settings file over one run of the program: the start-up load, the
// player's changes to what the file keeps, and the saves. A file that exists
// but could not be read at the start is never written over with the
// defaults the program started with: each save reads it again first, keeps
// from it every value the player has not changed and shows the merged
// values; while it stays unreadable the save is refused.
class SettingsKeeper {
 public:
  // LoadStartupFiles. Returns the note for the player when the file exists
  // but could not be read (code page 1251), else nothing.
  std::optional<std::string> LoadStartupFiles(Controls& options, Controls& main);

  // The player changed a value that the file keeps: a browser button or
  // chkInstantSimulate, an own stat field, cbLanguage.
  void Changed(ControlId id);
  // A read-in filled the own stat fields.
  void OwnStatsReadIn();

  // WriteCurrentSettings; after an unreadable start, the merge first, its
  // values put into the controls, CurrentLanguageFile and (when it changed)
  // the language of `main`.
  std::optional<std::string> Write(Controls& options, Controls& main);
  // Write, with a failed write's error shown through options' message box.
  bool Save(Controls& options, Controls& main);

  // Whether the file has not been read since an unreadable start.
  bool Unread() const { return unread_; }

 private:
  bool unread_ = false;
  SettingsChanges changes_;
};

// The note on a settings file that exists but could not be read; the path
// and the reason UTF-8, the note code page 1251.
std::string UnreadableSettingsNote(const std::string& path, const std::string& reason);

}  // namespace arbalon
