#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>

#include "engine/fight_rules.h"
#include "engine/numbers.h"

namespace arbalon {

// Every control of the program's windows, window by window, each in the
// window's creation order: the main window in its member order, then the
// options, the help, the analysis and the opponents window. The engine, the
// page import, the language and settings code and the window behaviour reach
// the windows only through these names.
//
// Input fields and result fields: edOur... and edEnemy... followed by a stat
// (edOurSkill, edOurDamageMin, edOurDamageMax) are inputs that the user, the
// read-in and the settings fill; those of a figure (edOurMinDamage,
// edOurMaxDamage, edOurAvgDamage, edOurAbsorb, edOurHitRate,
// edOurCalcChance, edWinChance) are results that the batch writes. So
// edOurDamageMax is the weapon's largest hit, edOurMaxDamage the largest
// fight total of the last batch.
#define ARBALON_CONTROLS(X)                                                     \
  X(MainForm, Form, Main) /* the main window itself; its text is the caption */ \
  X(gbOur, GroupBox, Main)                                                      \
  X(lblOurStrength, Label, Main)                                                \
  X(edOurStrength, EditBox, Main)                                               \
  X(lblOurSkill, Label, Main)                                                   \
  X(edOurSkill, EditBox, Main)                                                  \
  X(lblOurAgility, Label, Main)                                                 \
  X(edOurAgility, EditBox, Main)                                                \
  X(lblOurConstitution, Label, Main)                                            \
  X(edOurConstitution, EditBox, Main)                                           \
  X(lblOurCharisma, Label, Main)                                                \
  X(edOurCharisma, EditBox, Main)                                               \
  X(lblOurArmour, Label, Main)                                                  \
  X(edOurArmour, EditBox, Main)                                                 \
  X(lblOurDamage, Label, Main)                                                  \
  X(edOurDamageMin, EditBox, Main)                                              \
  X(edOurDamageMax, EditBox, Main)                                              \
  X(lblOurDamageDash, Label, Main)                                              \
  X(gbEnemy, GroupBox, Main)                                                    \
  X(lblEnemyStrength, Label, Main)                                              \
  X(edEnemyStrength, EditBox, Main)                                             \
  X(lblEnemySkill, Label, Main)                                                 \
  X(edEnemySkill, EditBox, Main)                                                \
  X(lblEnemyAgility, Label, Main)                                               \
  X(edEnemyAgility, EditBox, Main)                                              \
  X(lblEnemyConstitution, Label, Main)                                          \
  X(edEnemyConstitution, EditBox, Main)                                         \
  X(lblEnemyCharisma, Label, Main)                                              \
  X(edEnemyCharisma, EditBox, Main)                                             \
  X(lblEnemyArmour, Label, Main)                                                \
  X(edEnemyArmour, EditBox, Main)                                               \
  X(lblEnemyDamage, Label, Main)                                                \
  X(edEnemyDamageMin, EditBox, Main)                                            \
  X(edEnemyDamageMax, EditBox, Main)                                            \
  X(lblEnemyDamageDash, Label, Main)                                            \
  X(btnRead, Button, Main)                                                      \
  X(edSimulationCount, EditBox, Main)                                           \
  X(btnSimulate, Button, Main)                                                  \
  X(lblSimulationCount, Label, Main)                                            \
  X(btnClear, Button, Main)                                                     \
  X(btnHelp, Button, Main)                                                      \
  X(lblNewVersion, Label, Main)                                                 \
  X(btnOptions, Button, Main)                                                   \
  X(lblEnemyLifePoints, Label, Main)                                            \
  X(edEnemyLifePoints, EditBox, Main)                                           \
  X(edProgress, EditBox, Main)                                                  \
  X(gbWinChance, GroupBox, Main)                                                \
  X(edWinChance, EditBox, Main)                                                 \
  X(lblPercent, Label, Main)                                                    \
  X(gbEnemyResults, GroupBox, Main)                                             \
  X(edEnemyAvgDamage, EditBox, Main)                                            \
  X(edEnemyAbsorb, EditBox, Main)                                               \
  X(edEnemyHitRate, EditBox, Main)                                              \
  X(edEnemyCalcChance, EditBox, Main)                                           \
  X(gbOurResults, GroupBox, Main)                                               \
  X(edOurCalcChance, EditBox, Main)                                             \
  X(edOurHitRate, EditBox, Main)                                                \
  X(edOurAbsorb, EditBox, Main)                                                 \
  X(edOurAvgDamage, EditBox, Main)                                              \
  X(lblAuthorLink, Label, Main)                                                 \
  X(gbResults, GroupBox, Main)                                                  \
  X(lblSrDemage, Label, Main)                                                   \
  X(lblAbsorb, Label, Main)                                                     \
  X(lblChance, Label, Main)                                                     \
  X(lblCalculated, Label, Main)                                                 \
  X(tmrBlink, Timer, Main)                                                      \
  X(gifAvatar, AnimatedImage, Main)                                             \
  X(btnCountdownStart, Button, Main)                                            \
  X(btnCountdownPause, Button, Main)                                            \
  X(tmrCountdown, Timer, Main)                                                  \
  X(cbLanguage, ComboBox, Main)                                                 \
  X(lblTranslateNotice, Label, Main)                                            \
  X(edOurMaxDamage, EditBox, Main)                                              \
  X(edOurMinDamage, EditBox, Main)                                              \
  X(edEnemyMinDamage, EditBox, Main)                                            \
  X(edEnemyMaxDamage, EditBox, Main)                                            \
  X(lblMaxDemage, Label, Main)                                                  \
  X(lblMinDemage, Label, Main)                                                  \
  X(dtCountdown, TimePicker, Main)                                              \
  /* Options window. */                                                         \
  X(OptionsForm, Form, Options) /* the options window itself */                 \
  X(btnOptionsOk, Button, Options)                                              \
  X(btnOptionsCancel, Button, Options)                                          \
  X(gbBrowser, GroupBox, Options)                                               \
  X(rbFireFox, RadioButton, Options)                                            \
  X(rbSafari, RadioButton, Options)                                             \
  X(rbOpera, RadioButton, Options)                                              \
  X(rbIE, RadioButton, Options)                                                 \
  X(chkInstantSimulate, CheckBox, Options)                                      \
  /* Help window. */                                                            \
  X(HelpForm, Form, Help) /* the help window itself */                          \
  X(lblForumLink, Label, Help)                                                  \
  X(lblIcq, Label, Help)                                                        \
  X(lblIcqNumber, Label, Help)                                                  \
  X(lblHelpTitle, Label, Help)                                                  \
  X(lblHelpNewVersion, Label, Help)                                             \
  X(edHelpText, EditBox, Help)                                                  \
  X(btnHelpClose, Button, Help)                                                 \
  X(gifHelpAvatar, AnimatedImage, Help)                                         \
  /* Analysis window. */                                                        \
  X(AnalysisForm, Form, Analysis) /* the analysis window itself */              \
  X(cvAnalysis, Canvas, Analysis)                                               \
  /* Opponents window. */                                                       \
  X(OpponentsForm, Form, Opponents) /* the opponents window itself */           \
  X(cvOpponents, Canvas, Opponents)                                             \
  X(lblOpponentName, Label, Opponents)                                          \
  X(edOpponentName, EditBox, Opponents)                                         \
  X(lblOpponentLifePoints, Label, Opponents)                                    \
  X(edOpponentLifePoints, EditBox, Opponents)                                   \
  X(btnOpponentRemove, Button, Opponents)                                       \
  X(btnOpponentsClear, Button, Opponents)                                       \
  X(lblPlanPoints, Label, Opponents)                                            \
  X(edPlanPoints, EditBox, Opponents)

enum class ControlId : uint16_t {
#define ARBALON_CONTROL_ID(name, kind, window) name,
  ARBALON_CONTROLS(ARBALON_CONTROL_ID)
#undef ARBALON_CONTROL_ID
      Count_
};

inline constexpr std::size_t kControlCount = static_cast<std::size_t>(ControlId::Count_);

enum class ControlKind : uint8_t {
  Form,
  GroupBox,
  Label,
  EditBox,
  Button,
  ComboBox,
  Timer,
  AnimatedImage,
  TimePicker,
  RadioButton,
  CheckBox,
  Canvas,  // a surface the program draws on (program/display_list.h)
};

// The program's windows, each with its form NAMEForm above. What a window
// is and how it behaves as a whole is its layout (program/layout.h); this is
// the one list of them.
#define ARBALON_WINDOWS(X) X(Main) X(Options) X(Help) X(Analysis) X(Opponents)

enum class WindowId : uint8_t {
#define ARBALON_WINDOW_ID(name) name,
  ARBALON_WINDOWS(ARBALON_WINDOW_ID)
#undef ARBALON_WINDOW_ID
};

// Every window, in the order of WindowId.
inline constexpr std::array kAllWindows = {
#define ARBALON_WINDOW_ENTRY(name) WindowId::name,
    ARBALON_WINDOWS(ARBALON_WINDOW_ENTRY)
#undef ARBALON_WINDOW_ENTRY
};
inline constexpr std::size_t kWindowCount = kAllWindows.size();

struct ControlInfo {
  ControlId id;
  std::string_view name;
  ControlKind kind;
  WindowId window;
};

// One row per control, in the order of ControlId.
std::span<const ControlInfo> AllControls();
const ControlInfo& InfoOf(ControlId id);
std::string_view NameOf(ControlId id);
// The window's name in ARBALON_WINDOWS: "Main", "Options", ...
std::string_view NameOf(WindowId window);
std::optional<ControlId> FindControl(std::string_view name);

// The edit boxes of the main window in member order.
std::span<const ControlId> MainEditBoxes();

// The form of a window: NAMEForm of ARBALON_WINDOWS.
constexpr ControlId FormOf(WindowId window) {
  switch (window) {
#define ARBALON_WINDOW_FORM(name) \
  case WindowId::name:            \
    return ControlId::name##Form;
    ARBALON_WINDOWS(ARBALON_WINDOW_FORM)
#undef ARBALON_WINDOW_FORM
  }
  return ControlId::MainForm;
}

// The eight stat fields of each side, in the order of a fighter's numbers:
// strength, skill, agility, constitution, charisma, armour, damage minimum and
// maximum. The read-in fills them in this order, the settings file keeps the
// own ones in it.
inline constexpr std::array<ControlId, kPageStatCount> kOwnStatFields = {
    ControlId::edOurStrength,     ControlId::edOurSkill,     ControlId::edOurAgility,
    ControlId::edOurConstitution, ControlId::edOurCharisma,  ControlId::edOurArmour,
    ControlId::edOurDamageMin,    ControlId::edOurDamageMax,
};
inline constexpr std::array<ControlId, kPageStatCount> kEnemyStatFields = {
    ControlId::edEnemyStrength,     ControlId::edEnemySkill,     ControlId::edEnemyAgility,
    ControlId::edEnemyConstitution, ControlId::edEnemyCharisma,  ControlId::edEnemyArmour,
    ControlId::edEnemyDamageMin,    ControlId::edEnemyDamageMax,
};

// The named controls of the program's windows: text, enabled and checked
// state, the entries of the combo box, and the one blocking message box.
//
// Threads: Text, Number, Enabled and Checked may be called from any thread and
// must stay cheap, because the batch's worker reads input fields at every step
// of a fight. The setters may be called from any thread too; the batch writes
// its results through them. Combo-box entries are touched on the window's
// thread only.
class Controls {
 public:
  virtual ~Controls() = default;

  virtual std::string Text(ControlId id) const = 0;
  virtual void SetText(ControlId id, std::string_view text) = 0;
  virtual bool Enabled(ControlId id) const = 0;
  virtual void SetEnabled(ControlId id, bool enabled) = 0;
  virtual bool Checked(ControlId id) const = 0;
  virtual void SetChecked(ControlId id, bool checked) = 0;

  // ParseLeadingInt of the text, and a number written as plain decimal text.
  // Implementations keep these cheap (no text copy, no round trip to another
  // thread); the results are exactly those of the text forms.
  virtual int32_t Number(ControlId id) const { return ParseLeadingInt(Text(id)); }
  virtual void SetNumber(ControlId id, int32_t value) { SetText(id, IntToText(value)); }

  virtual void ClearItems(ControlId id) = 0;
  virtual void AddItem(ControlId id, std::string_view text) = 0;
  virtual int ItemCount(ControlId id) const = 0;
  virtual std::string ItemText(ControlId id, int index) const = 0;
  virtual int CurrentIndex(ControlId id) const = 0;  // -1 when no entry is current
  virtual void SetCurrentIndex(ControlId id, int index) = 0;

  // A message box with the application's title as caption and one OK button,
  // brought to the foreground. Returns once the user has closed it, or as soon
  // as a stop is requested through `stop` (the box then goes away unanswered).
  virtual void ShowMessage(std::string_view text, std::stop_token stop) = 0;
};

}  // namespace arbalon
