#include "program/program.h"

#include "config/language.h"
#include "config/opponents_file.h"
#include "engine/author_flag.h"
#include "engine/batch.h"
#include "engine/codepage.h"
#include "engine/fight.h"
#include "import/page_import.h"
#include "import/read_in_hint.h"
#include "program/program_settings.h"
#include "program/settings_binding.h"

namespace arbalon {
namespace {

using enum ControlId;

// How long a note after a read-in stays: long enough to read two sentences.
constexpr int kReadInHintMs = 6000;
// The note on an unreadable settings file names a path and a reason as well.
constexpr int kSettingsNoteMs = 12000;

std::size_t Index(WindowId window) {
  return static_cast<std::size_t>(window);
}

// Shows the notes that fell due while an event was handled, together, once
// it is done.
class NotesAtEnd {
 public:
  explicit NotesAtEnd(NoteBoard& notes) : notes_(notes) {}
  ~NotesAtEnd() { notes_.ShowDue(); }
  NotesAtEnd(const NotesAtEnd&) = delete;
  NotesAtEnd& operator=(const NotesAtEnd&) = delete;

 private:
  NoteBoard& notes_;
};

}  // namespace

Program::Program(ControlStore& store, FrontEnd& frontEnd)
    : store_(store),
      frontEnd_(frontEnd),
      notes_(frontEnd),
      opponents_(store, frontEnd),
      opponentsWindow_(store, frontEnd, opponents_),
      analysis_(store, frontEnd) {}

Program::~Program() {
  StopSimulation();
}

// --- Start-up ------------------------------------------------------------------

void Program::TakeLooks(WindowId window) {
  for (const ControlLayout& c : LayoutOf(window).controls)
    looks_[static_cast<std::size_t>(c.id)] = c.look;
}

void Program::BuildMainWindow() {
  LoadCreationState(store_, WindowId::Main);
  TakeLooks(WindowId::Main);
  frontEnd_.CreateWindow(WindowId::Main);
}

void Program::CompleteMainWindow() {
  store_.SetText(MainForm, MainCaption(frontEnd_.FileVersion()));
  AuthorOpponentFlag = false;
  Look link = LookOf(lblAuthorLink);
  link.bold = true;
  ApplyLookTo(lblAuthorLink, link);
  frontEnd_.LoadPicture(gifAvatar, AvatarFileName);
  CreateCountdownPicker();
  ListLanguageFiles(store_);
}

void Program::CreateCountdownPicker() {
  if (pickerCreated_) return;
  frontEnd_.CreateLateControl(dtCountdown);
  frontEnd_.SetPickerSeconds(dtCountdown, 0);
  pickerCreated_ = true;
}

void Program::BuildHelpWindow() {
  LoadCreationState(store_, WindowId::Help);
  TakeLooks(WindowId::Help);
  frontEnd_.CreateWindow(WindowId::Help);
  frontEnd_.LoadPicture(gifHelpAvatar, AvatarFileName);
}

void Program::BuildOptionsWindow() {
  LoadCreationState(store_, WindowId::Options);
  TakeLooks(WindowId::Options);
  frontEnd_.CreateWindow(WindowId::Options);
  settingsNote_ = settings_.LoadStartupFiles(store_, store_);
  frontEnd_.SetToolTip(btnRead, HintTexts.readInTip);
  frontEnd_.SetToolTip(gbEnemy, OpponentText.openTip);
}

void Program::StartUp() {
  BuildMainWindow();
  CompleteMainWindow();
  BuildHelpWindow();
  BuildOptionsWindow();
  LoadOpponents();
  analysis_.Start();
  analysis_.SetPlan(opponents_.Plan());
}

int Program::Run() {
  frontEnd_.ShowWindow(WindowId::Main);
  // Once, and only when the window it stands below is on the screen.
  if (settingsNote_) ShowUnreadableSettingsNote(*settingsNote_);
  settingsNote_.reset();
  notes_.ShowDue();
  frontEnd_.RunEventLoop();
  StopSimulation();
  return 0;
}

// --- Events --------------------------------------------------------------------

void Program::Clicked(ControlId id) {
  const NotesAtEnd notes(notes_);
  switch (id) {
    case btnClear:
      ClearFields(store_);
      break;
    case btnRead:
      ReadIn();
      break;
    case btnSimulate:
      Simulate();
      break;
    case btnHelp:
      ShowSecondaryWindow(WindowId::Help);
      break;
    case btnOptions:
      ShowSecondaryWindow(WindowId::Options);
      break;
    case btnCountdownStart:
      StartCountdown();
      break;
    case btnCountdownPause:
      PauseCountdown();
      break;
    case lblAuthorLink:
      OpenAuthorSite(WindowId::Main);
      // The interval it already has: the blinking goes on at its pace.
      if (frontEnd_.TimerInterval(tmrBlink) != BlinkInterval)
        frontEnd_.SetTimerInterval(tmrBlink, BlinkInterval);
      break;
    case lblNewVersion:
      OpenAuthorSite(WindowId::Main);
      break;
    case btnOptionsOk:
      SaveSettings();
      frontEnd_.PostCloseRequest(WindowId::Options);
      break;
    case btnOptionsCancel:
      // The choices made in the window stay; closing saves them.
      frontEnd_.PostCloseRequest(WindowId::Options);
      break;
    case btnHelpClose:
      frontEnd_.PostCloseRequest(WindowId::Help);
      break;
    case lblForumLink:
      frontEnd_.OpenAddress(ForumThreadAddress, WindowId::Help);
      break;
    case lblHelpNewVersion:
      frontEnd_.OpenAddress(AuthorSiteAddress, WindowId::Help);
      break;
    case btnOpponentRemove:
      if (const std::optional<std::size_t> i = opponentsWindow_.Selected()) RemoveOpponent(*i);
      break;
    case btnOpponentsClear:
      ClearOpponents(WindowId::Opponents);
      break;
    default:
      break;
  }
  // Clear and the read-in write the fields.
  FieldsMayHaveChanged();
}

void Program::ShiftClicked(ControlId id) {
  if (id != btnRead) {
    Clicked(id);
    return;
  }
  const NotesAtEnd notes(notes_);
  ReadIn(true);
  FieldsMayHaveChanged();
}

void Program::PointerEntered(ControlId id) {
  if (id == lblAuthorLink) {
    store_.SetEnabled(tmrBlink, false);
    ShowAuthorLink(true);
  } else if (const LinkLooks* link = LinkLooksOf(id)) {
    ApplyLookTo(id, link->hover);
  }
}

void Program::PointerLeft(ControlId id) {
  if (id == lblAuthorLink) {
    // Started afresh: the next change comes a full interval from now.
    store_.SetEnabled(tmrBlink, false);
    store_.SetEnabled(tmrBlink, true);
    ShowAuthorLink(false);
  } else if (const LinkLooks* link = LinkLooksOf(id)) {
    ApplyLookTo(id, link->normal);
  }
}

void Program::TimerTicked(ControlId timer) {
  const NotesAtEnd notes(notes_);
  if (timer == tmrBlink) BlinkStep();
  if (timer == tmrCountdown) CountdownTick();
}

void Program::TextEdited(ControlId id, std::string_view text) {
  const NotesAtEnd notes(notes_);
  if (text != store_.Text(id)) settings_.Changed(id);
  store_.AcceptUserText(id, text);
  if (id == edEnemyLifePoints) ShowOpponentsNote(opponents_.LifePointsTyped());
  if (id == edPlanPoints) opponents_.PlanPointsTyped(text);
  // The fields below the opponents list belong to the selected row.
  if (const std::optional<std::size_t> i = opponentsWindow_.Selected()) {
    if (id == edOpponentName) RenameOpponent(*i, text);
    if (id == edOpponentLifePoints) SetOpponentLifePoints(*i, text);
  }
  FieldsMayHaveChanged();
}

void Program::CheckedByUser(ControlId id, bool checked) {
  const NotesAtEnd notes(notes_);
  settings_.Changed(id);
  store_.AcceptUserChecked(id, checked);
}

void Program::ComboPicked(ControlId id, int index) {
  const NotesAtEnd notes(notes_);
  store_.AcceptUserIndex(id, index);
  store_.AcceptUserText(id, store_.ItemText(id, index));
  if (id == cbLanguage) {
    settings_.Changed(id);
    LanguagePicked();
  }
}

void Program::ComboTyped(ControlId id, std::string_view text) {
  const NotesAtEnd notes(notes_);
  // After typing no entry is current, whatever the field shows.
  store_.AcceptUserText(id, text);
  store_.AcceptUserIndex(id, -1);
  if (id == cbLanguage) {
    settings_.Changed(id);
    LanguagePicked();
  }
}

void Program::LanguagePicked() {
  ChangeLanguage(store_);
  ApplyWindowTexts(store_);
  frontEnd_.SetToolTip(btnRead, HintTexts.readInTip);
  frontEnd_.SetToolTip(gbEnemy, OpponentText.openTip);
  analysis_.TextsChanged();
  opponentsWindow_.TextsChanged();
}

bool Program::CloseRequested(WindowId window) {
  const NotesAtEnd notes(notes_);
  if (window != WindowId::Main && showing_[Index(window)]) {
    // The first request of a showing only ends the modal state.
    frontEnd_.EndModal(window);
    return false;
  }
  switch (window) {
    case WindowId::Main:
      MainWindowClose();
      break;
    case WindowId::Options:
      SaveSettings();
      frontEnd_.HideWindow(WindowId::Options);
      break;
    case WindowId::Analysis:
      analysis_.Close();
      break;
    default:
      // The help window and any other: closing only hides.
      frontEnd_.HideWindow(window);
      break;
  }
  return false;
}

bool Program::MinimiseRequested(WindowId window) {
  if (window != WindowId::Main) return false;
  return MainWindowMinimise();
}

void Program::WindowHidden(WindowId window) {
  // Nothing else would end the showing, and the other windows would stay
  // blocked.
  if (window != WindowId::Main && showing_[Index(window)]) frontEnd_.EndModal(window);
}

void Program::DoubleClicked(ControlId id) {
  const NotesAtEnd notes(notes_);
  if (id == edWinChance) analysis_.Open();
  if (id == gbEnemy) opponentsWindow_.Open();
}

void Program::KeyPressed(WindowId window, Key key) {
  const NotesAtEnd notes(notes_);
  // Not from the modal windows: they let no other window take input.
  if (!Is(window, kTakesKeys)) return;
  if (key == Key::F2) analysis_.Open();
  if (key == Key::F3) opponentsWindow_.Open();
}

void Program::Woken() {
  const NotesAtEnd notes(notes_);
  analysis_.Woken();
  opponents_.Woken();
  analysis_.SetPlan(opponents_.Plan());
  opponentsWindow_.Refresh();
}

// --- The main window behind the notification-area icon ---------------------------

void Program::MainWindowClose() {
  SaveSettings();
  if (!frontEnd_.TrayAvailable()) {
    // No notification area to come back from: closing ends the program.
    frontEnd_.QuitEventLoop();
    return;
  }
  HideToTray();
  AddTrayIcon();
}

bool Program::MainWindowMinimise() {
  // Without a notification area the window is minimised as any other.
  if (!frontEnd_.TrayAvailable()) return false;
  AddTrayIcon();
  HideToTray();
  return true;
}

void Program::HideToTray() {
  // The windows that belong beside the main window go with it and come back
  // with it.
  const std::optional<WindowId> active = frontEnd_.ActiveWindow();
  activeInTray_.reset();
  for (WindowId window : kAllWindows) {
    inTray_[Index(window)] = Is(window, kFollowsIntoTray) && frontEnd_.WindowVisible(window);
    if (!inTray_[Index(window)]) continue;
    if (active == window) activeInTray_ = window;
    frontEnd_.HideWindow(window);
  }
  frontEnd_.HideWindow(WindowId::Main);
}

void Program::ReopenFromTray(WindowId window) {
  switch (window) {
    case WindowId::Analysis:
      // Its figures may be out of date: opening catches up.
      analysis_.Open();
      break;
    case WindowId::Opponents:
      // Likewise its list.
      opponentsWindow_.Open();
      break;
    default:
      frontEnd_.ShowWindow(window);
      break;
  }
}

void Program::AddTrayIcon() {
  iconTip_ = store_.Text(MainForm).substr(0, TrayTipLength);
  frontEnd_.AddTrayIcon(iconTip_);
  iconPresent_ = true;
  iconAdded_ = true;
}

void Program::RemoveTrayIcon() {
  if (!iconAdded_) return;
  frontEnd_.RemoveTrayIcon();
  iconPresent_ = false;
}

void Program::RestoreMainWindow() {
  frontEnd_.ShowWindow(WindowId::Main);
  bool reopened = false;
  // The one that had the focus opens last and keeps it; else the main
  // window takes it back.
  for (WindowId window : kAllWindows) {
    if (!inTray_[Index(window)] || window == activeInTray_) continue;
    ReopenFromTray(window);
    reopened = true;
  }
  if (activeInTray_ && inTray_[Index(*activeInTray_)]) {
    ReopenFromTray(*activeInTray_);
  } else if (reopened) {
    frontEnd_.ActivateWindow(WindowId::Main);
  }
  inTray_ = {};
  activeInTray_.reset();
  RemoveTrayIcon();
  notes_.ShowDue();
}

void Program::TrayLeftButtonReleased() {
  if (iconPresent_) RestoreMainWindow();
}

void Program::TrayRightDoubleClicked() {
  if (!iconPresent_) return;
  // What was typed or read in since the last save is kept; the write is
  // quick and atomic, and its failure cannot be shown any more.
  (void)settings_.Write(store_, store_);
  frontEnd_.EndProgramNow();
}

void Program::TrayHostGone() {
  // The window is never left hidden with no way back.
  if (iconPresent_) RestoreMainWindow();
}

void Program::TrayHostRestarted() {
  if (iconPresent_) frontEnd_.AddTrayIcon(iconTip_);
}

// --- Secondary windows -------------------------------------------------------------

void Program::ShowSecondaryWindow(WindowId window) {
  if (showing_[Index(window)]) {
    frontEnd_.ActivateWindow(window);
    return;
  }
  const std::optional<WindowId> previous = frontEnd_.ActiveWindow();
  showing_[Index(window)] = true;
  frontEnd_.RunModal(window);
  showing_[Index(window)] = false;
  if (previous && *previous != window) frontEnd_.ActivateWindow(*previous);
  frontEnd_.PostCloseRequest(window);
}

bool Program::Showing(WindowId window) const {
  return showing_[Index(window)];
}

// --- The main window's handlers ----------------------------------------------------

void Program::ReadIn(bool intoOwn) {
  const std::string clipboard = frontEnd_.ClipboardText();
  const std::string_view page = PageText(clipboard);
  const std::optional<BrowserLayout> layout = CurrentBrowserLayout(store_);
  // The batch starts here, not in the read-in: a known opponent's life
  // points go into the field first.
  const bool instant = InstantSimulateOn(store_);
  const ReadInReport report =
      reader_.Read(store_, page, ParseOption, CurrentLanguageFile, layout, false, intoOwn);
  if (report.outcome == ImportOutcome::Refused) {
    // The page wrote nothing: say why, blocking nothing and changing no field.
    ShowReadInNote(ReadInHint(page, CurrentLanguageFile, layout));
    return;
  }
  if (report.outcome == ImportOutcome::OwnPage) settings_.OwnStatsReadIn();
  if (report.outcome == ImportOutcome::EnemyPage) {
    RecordOpponent(page, report);
    if (instant) Simulate();
  }
  // What read the page first, then what the player may want to add.
  ShowReadInNote(DescribeReading(report, HintTexts, store_));
  if (report.outcome == ImportOutcome::EnemyPage &&
      !KnockoutPossible(store_.Number(edEnemyLifePoints))) {
    NoteNoLifePoints();
  }
}

void Program::ShowReadInNote(std::string_view note) {
  notes_.Add(note, kReadInHintMs);
}

void Program::NoteNoLifePoints() {
  // The page never holds them, and without them the odds leave out the
  // knockout.
  notes_.Add(AnalysisText.noLifePoints, kReadInHintMs);
}

void Program::Simulate() {
  StartSimulation(store_);
}

void Program::OpenAuthorSite(WindowId owner) {
  frontEnd_.OpenAddress(AuthorSiteAddress, owner);
}

void Program::ApplyLookTo(ControlId id, const Look& look) {
  looks_[static_cast<std::size_t>(id)] = look;
  frontEnd_.ApplyLook(id, look);
}

void Program::ShowAuthorLink(bool highlighted) {
  const LinkLooks& looks = *LinkLooksOf(lblAuthorLink);
  authorLinkHighlighted_ = highlighted;
  ApplyLookTo(lblAuthorLink, highlighted ? looks.hover : looks.normal);
}

void Program::BlinkStep() {
  ShowAuthorLink(!authorLinkHighlighted_);
}

bool Program::SaveSettings() {
  const std::string languageBefore = CurrentLanguageFile;
  const bool saved = settings_.Save(store_, store_);
  // A merging save may have put the file's numbers and language in.
  if (CurrentLanguageFile != languageBefore) analysis_.TextsChanged();
  FieldsMayHaveChanged();
  return saved;
}

void Program::ShowUnreadableSettingsNote(const std::string& note) {
  // Shown with the notes of the start, in the note area below the controls.
  notes_.Add(note, kSettingsNoteMs);
}

// --- The opponents list and the stat planner ------------------------------------------

void Program::LoadOpponents() {
  // Said with the notes of the start, below the controls.
  notes_.Add(opponents_.Load(OpponentsFilePath()), kSettingsNoteMs);
}

void Program::RecordOpponent(std::string_view page, const ReadInReport& report) {
  // The name's markers are code page 1251 as the page the fields were read from.
  const std::string text = report.asUtf8 ? Utf8ToCp1251(page) : std::string(page);
  ShowOpponentsNote(opponents_.EnemyReadIn(text));
}

void Program::ShowOpponentsNote(std::string_view note) {
  notes_.Add(note, kSettingsNoteMs);
}

void Program::FieldsMayHaveChanged() {
  analysis_.InputMayHaveChanged();
  opponents_.InputMayHaveChanged();
  analysis_.SetPlan(opponents_.Plan());
  opponentsWindow_.Refresh();
}

void Program::SelectOpponent(std::size_t index) {
  const NotesAtEnd notes(notes_);
  ShowOpponentsNote(opponents_.Select(index));
  FieldsMayHaveChanged();
}

void Program::RenameOpponent(std::size_t index, std::string_view name) {
  const NotesAtEnd notes(notes_);
  ShowOpponentsNote(opponents_.Rename(index, name));
  opponentsWindow_.Refresh();
}

void Program::SetOpponentLifePoints(std::size_t index, std::string_view text) {
  const NotesAtEnd notes(notes_);
  ShowOpponentsNote(opponents_.SetLifePoints(index, text));
  FieldsMayHaveChanged();
}

void Program::RemoveOpponent(std::size_t index) {
  const NotesAtEnd notes(notes_);
  ShowOpponentsNote(opponents_.Remove(index));
  FieldsMayHaveChanged();
}

void Program::ClearOpponents(WindowId owner) {
  const NotesAtEnd notes(notes_);
  ShowOpponentsNote(opponents_.ClearAfterConfirmation(owner));
  FieldsMayHaveChanged();
}

void Program::PlanPointsTyped(std::string_view text) {
  const NotesAtEnd notes(notes_);
  opponents_.PlanPointsTyped(text);
  FieldsMayHaveChanged();
}

void Program::CanvasClicked(ControlId canvas, int x, int y) {
  // The analysis canvas takes no click.
  if (canvas == cvOpponents) OpponentsCanvasClicked(x, y);
}

void Program::OpponentsCanvasClicked(int x, int y) {
  const std::optional<OpponentHit> hit = HitOpponent(opponents_.Draw(), x, y);
  if (!hit) return;
  if (hit->remove)
    RemoveOpponent(hit->index);
  else
    SelectOpponent(hit->index);
}

// --- The countdown ---------------------------------------------------------------------

void Program::LockPickerWhileRunning() {
  if (pickerCreated_) store_.SetEnabled(dtCountdown, !store_.Enabled(tmrCountdown));
}

void Program::StartCountdown() {
  // A running countdown is neither restarted nor sped up.
  store_.SetEnabled(tmrCountdown, true);
  LockPickerWhileRunning();
}

void Program::PauseCountdown() {
  store_.SetEnabled(tmrCountdown, false);
  LockPickerWhileRunning();
}

void Program::CountdownTick() {
  if (!pickerCreated_) return;
  const int now = frontEnd_.PickerSeconds(dtCountdown);
  if (now == 0) return;
  frontEnd_.SetPickerSeconds(dtCountdown, now - 1);
  if (frontEnd_.PickerSeconds(dtCountdown) != 0) return;
  frontEnd_.SetPickerSeconds(dtCountdown, 0);
  store_.SetEnabled(dtCountdown, true);
  store_.SetEnabled(tmrCountdown, false);
  store_.ShowMessage("COFE", {});
}

// --- Free functions ------------------------------------------------------------------

void ClearFields(Controls& window) {
  for (ControlId id : {edEnemyLifePoints, edEnemyStrength, edEnemySkill, edEnemyAgility,
                       edEnemyConstitution, edEnemyCharisma, edEnemyArmour, edEnemyDamageMin,
                       edEnemyDamageMax, edEnemyAvgDamage, edOurAvgDamage, edWinChance}) {
    window.SetText(id, "");
  }
}

std::string MainCaption(std::string_view version) {
  std::string caption = "Arbalon v";
  caption += version;
  caption += "  by tallowmere (";
  caption += AuthorSiteAddress;
  caption += ")";
  return caption;
}

}  // namespace arbalon
