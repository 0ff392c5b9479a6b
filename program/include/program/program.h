#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/control_store.h"
#include "import/read_in_hint.h"
#include "program/analysis.h"
#include "program/front_end.h"
#include "program/layout.h"
#include "program/notes.h"
#include "program/opponents.h"
#include "program/opponents_window.h"
#include "program/settings_binding.h"

namespace arbalon {

// The program's windows and their behaviour, without a window toolkit: the
// start-up order, the handlers of every control, the author link's blinking
// and the hover looks, the language box, the countdown, the modal showing of
// the secondary windows, the options window's rules, the life of the main
// window behind the notification-area icon and the live analysis beside the
// batch (LiveAnalysis). A front end creates the widgets
// (FrontEnd), forwards their events to the handlers below and shows the
// store's values.
//
// Everything here runs on the window's thread. The batch of fights runs on
// its own worker and reaches the windows through the store; the analysis's
// computations run on another and come back through Woken.
class Program {
 public:
  Program(ControlStore& store, FrontEnd& frontEnd);
  // Stops a running batch: it writes into the store.
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  ControlStore& Store() { return store_; }
  FrontEnd& Front() { return frontEnd_; }

  // Start-up up to the event loop: BuildMainWindow, CompleteMainWindow,
  // BuildHelpWindow, then BuildOptionsWindow, which loads the settings and
  // the language; then the analysis starts on the numbers loaded (the tip
  // of edWinChance; its window is built when first opened). Nothing is
  // shown yet.
  void StartUp();
  // Shows the main window (and the note on a settings file that could not
  // be read at the start) and runs the event loop until the program ends;
  // returns the exit code, 0.
  int Run();

  // The steps of start-up.
  void BuildMainWindow();
  // The versioned caption, the author flag cleared, the author link bold, the
  // avatar, dtCountdown and the language list.
  void CompleteMainWindow();
  // dtCountdown at its place, last in the Tab order, at 00:00:00 (the step
  // of CompleteMainWindow).
  void CreateCountdownPicker();
  void BuildHelpWindow();
  // Ends with LoadStartupFiles: the settings into the options window,
  // CurrentLanguageFile and the own stat fields; then the language.
  void BuildOptionsWindow();

  // --- Events, as the front end reports them --------------------------------

  void Clicked(ControlId id);
  // A click with Shift held. On btnRead: the read-in into the own fields,
  // whatever the page; elsewhere a click.
  void ShiftClicked(ControlId id);
  void PointerEntered(ControlId id);
  void PointerLeft(ControlId id);
  void TimerTicked(ControlId timer);
  // The user changed an edit box's text or a check box's or radio button's
  // state.
  void TextEdited(ControlId id, std::string_view text);
  void CheckedByUser(ControlId id, bool checked);
  // The user picked an entry of the language box's list (once the selection
  // has settled), or typed into its edit field.
  void ComboPicked(ControlId id, int index);
  void ComboTyped(ControlId id, std::string_view text);
  // A close request for a window (its close box, Alt+F4, the system menu, a
  // posted request). Returns whether the window may close; none ever does:
  // closing hides.
  bool CloseRequested(WindowId window);
  // The minimise command. Returns true when the program took it over; the
  // window is then not minimised.
  bool MinimiseRequested(WindowId window);
  // The window was hidden without a close request (a window manager may
  // hide a window it minimises).
  void WindowHidden(WindowId window);
  // The mouse over the notification-area icon.
  void TrayLeftButtonReleased();
  void TrayRightDoubleClicked();
  // The notification area went away; and it came back (an Explorer restart).
  void TrayHostGone();
  void TrayHostRestarted();
  // A double-click on a control (the front end reports at least edWinChance's
  // and gbEnemy's).
  void DoubleClicked(ControlId id);
  // A key of Key pressed in the window.
  void KeyPressed(WindowId window, Key key);
  // The call that FrontEnd::WakeProgram asked for.
  void Woken();

  // --- The behaviour, also reachable directly --------------------------------

  // Shows a secondary window modally and returns when the showing ends: the
  // first close request for the window ends the modal state without reaching
  // the window's own close handling; a second close request is then posted,
  // which hides the window. A window already showing is brought to the front.
  void ShowSecondaryWindow(WindowId window);
  bool Showing(WindowId window) const;

  // The read-in behind btnRead; `intoOwn` fills the own fields whatever the
  // page says. Every layout and language file is tried; a note at the button
  // says what read the page, or why nothing did.
  void ReadIn(bool intoOwn = false);
  void Simulate();
  void OpenAuthorSite(WindowId owner);
  void BlinkStep();
  bool AuthorLinkHighlighted() const { return authorLinkHighlighted_; }
  void StartCountdown();
  void PauseCountdown();
  void CountdownTick();
  // The options window's choices, CurrentLanguageFile and the own stat fields
  // into the settings file; a failed write shows its error. Returns whether
  // the file was written. After a start that could not read the file, the
  // values the player has not changed come from the file (SettingsKeeper).
  bool SaveSettings();
  const SettingsKeeper& KeptSettings() const { return settings_; }

  // The exact odds: the tip of edWinChance and the analysis window, which a
  // double-click on edWinChance or F2 opens.
  LiveAnalysis& Analysis() { return analysis_; }

  // The opponents list and the stat planner. The list is read from the
  // opponents file at start-up and written whenever it changes; every
  // accepted enemy read-in adds or updates its opponent.
  LiveOpponents& Opponents() { return opponents_; }
  const LiveOpponents& Opponents() const { return opponents_; }
  // Their window, which F3 or a double-click on the enemy group opens.
  OpponentsWindow& OpponentsView() { return opponentsWindow_; }
  // The opponents window's operations, by index in the list.
  // Puts its numbers and life points into the enemy fields.
  void SelectOpponent(std::size_t index);
  void RenameOpponent(std::size_t index, std::string_view name);
  // Empty: not known.
  void SetOpponentLifePoints(std::size_t index, std::string_view text);
  void RemoveOpponent(std::size_t index);
  // After a yes to the question, in front of `owner`.
  void ClearOpponents(WindowId owner);
  // The planner's field: the points to plan for (0 to 1000).
  void PlanPointsTyped(std::string_view text);
  // A click at (x, y) of a canvas, in its own coordinates.
  void CanvasClicked(ControlId canvas, int x, int y);
  // A click on the opponents canvas (kOpponentsWidth × kOpponentsHeight): a
  // row selects its opponent, its remove cell removes it.
  void OpponentsCanvasClicked(int x, int y);

  // The main window's notes. Those added while an event is handled show
  // together when it is done; those added at start-up, when the window first
  // shows.
  NoteBoard& Notes() { return notes_; }

  // The look a control has now.
  const Look& LookOf(ControlId id) const { return looks_[static_cast<std::size_t>(id)]; }
  bool IconPresent() const { return iconPresent_; }
  // The tip the icon was last added with.
  const std::string& IconTip() const { return iconTip_; }

 private:
  void TakeLooks(WindowId window);
  // The language box's choice loaded, into every window.
  void LanguagePicked();
  // The note beside edEnemyLifePoints after an enemy read-in that the field
  // leaves without a knockout.
  void NoteNoLifePoints();
  void ApplyLookTo(ControlId id, const Look& look);
  // The author link in its highlight look or its normal one.
  void ShowAuthorLink(bool highlighted);
  void MainWindowClose();
  bool MainWindowMinimise();
  void AddTrayIcon();
  void RemoveTrayIcon();
  // The main window, and the windows that follow it, behind the icon.
  void HideToTray();
  // A window that followed the main window into the tray, shown again.
  void ReopenFromTray(WindowId window);
  void RestoreMainWindow();
  void LockPickerWhileRunning();
  // Tells the player that the settings file could not be read at the start.
  void ShowUnreadableSettingsNote(const std::string& note);
  void ShowReadInNote(std::string_view note);
  // The opponents file, read at start-up.
  void LoadOpponents();
  // After an accepted read-in of an enemy page.
  void RecordOpponent(std::string_view page, const ReadInReport& report);
  void ShowOpponentsNote(std::string_view note);
  // After anything that may have written the fighters' fields or the list:
  // the analysis, the opponents' odds and the plan follow.
  void FieldsMayHaveChanged();

  ControlStore& store_;
  FrontEnd& frontEnd_;
  std::array<Look, kControlCount> looks_{};
  std::array<bool, kWindowCount> showing_{};
  bool pickerCreated_ = false;
  // Which of its two looks the author link shows; it starts in the normal one.
  bool authorLinkHighlighted_ = false;
  bool iconPresent_ = false;
  bool iconAdded_ = false;  // ever
  std::string iconTip_;
  std::array<bool, kWindowCount> inTray_{};  // hidden with the main window
  std::optional<WindowId> activeInTray_;     // of those, the one that had the focus
  NoteBoard notes_;
  SettingsKeeper settings_;
  std::optional<std::string> settingsNote_;  // shown with the main window
  PageReader reader_;                        // remembers, for this run, what read the last page
  LiveOpponents opponents_;
  OpponentsWindow opponentsWindow_;
  LiveAnalysis analysis_;                    // last: gone before anything it reaches
};

// The click handler of btnClear: empties the nine enemy fields, both average
// fields and edWinChance, in that order; every other field keeps its text.
void ClearFields(Controls& window);

// "Arbalon v" + version + "  by tallowmere (" + AuthorSiteAddress + ")".
std::string MainCaption(std::string_view version);

// The tip of the notification-area icon: the caption cut to this many
// characters.
inline constexpr std::size_t TrayTipLength = 63;

// The picture the two avatar views play.
inline constexpr std::string_view AvatarFileName = "AVATAR.gif";

}  // namespace arbalon
