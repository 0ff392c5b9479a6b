#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>

#include "engine/numbers.h"

namespace arbalon {

// Every control of the main window, in the window's member order, followed by
// the options window's choices. The engine, the page import and the language
// and settings code reach the windows only through these names.
#define ARBALON_CONTROLS(X)                                               \
  X(MainForm, Form) /* the main window itself; its text is the caption */ \
  X(gbOur, GroupBox)                                                      \
  X(lblOurStrength, Label)                                                \
  X(edOurStrength, EditBox)                                               \
  X(lblOurSkill, Label)                                                   \
  X(edOurSkill, EditBox)                                                  \
  X(lblOurAgility, Label)                                                 \
  X(edOurAgility, EditBox)                                                \
  X(lblOurConstitution, Label)                                            \
  X(edOurConstitution, EditBox)                                           \
  X(lblOurCharisma, Label)                                                \
  X(edOurCharisma, EditBox)                                               \
  X(lblOurArmour, Label)                                                  \
  X(edOurArmour, EditBox)                                                 \
  X(lblOurDamage, Label)                                                  \
  X(edOurDamageMin, EditBox)                                              \
  X(edOurDamageMax, EditBox)                                              \
  X(lblOurDamageDash, Label)                                              \
  X(gbEnemy, GroupBox)                                                    \
  X(lblEnemyStrength, Label)                                              \
  X(edEnemyStrength, EditBox)                                             \
  X(lblEnemySkill, Label)                                                 \
  X(edEnemySkill, EditBox)                                                \
  X(lblEnemyAgility, Label)                                               \
  X(edEnemyAgility, EditBox)                                              \
  X(lblEnemyConstitution, Label)                                          \
  X(edEnemyConstitution, EditBox)                                         \
  X(lblEnemyCharisma, Label)                                              \
  X(edEnemyCharisma, EditBox)                                             \
  X(lblEnemyArmour, Label)                                                \
  X(edEnemyArmour, EditBox)                                               \
  X(lblEnemyDamage, Label)                                                \
  X(edEnemyDamageMin, EditBox)                                            \
  X(edEnemyDamageMax, EditBox)                                            \
  X(lblEnemyDamageDash, Label)                                            \
  X(btnRead, Button)                                                      \
  X(edSimulationCount, EditBox)                                           \
  X(btnSimulate, Button)                                                  \
  X(lblSimulationCount, Label)                                            \
  X(btnClear, Button)                                                     \
  X(btnHelp, Button)                                                      \
  X(lblNewVersion, Label)                                                 \
  X(btnOptions, Button)                                                   \
  X(lblEnemyLifePoints, Label)                                            \
  X(edEnemyLifePoints, EditBox)                                           \
  X(edProgress, EditBox)                                                  \
  X(gbWinChance, GroupBox)                                                \
  X(edWinChance, EditBox)                                                 \
  X(lblPercent, Label)                                                    \
  X(gbEnemyResults, GroupBox)                                             \
  X(edEnemyAvgDamage, EditBox)                                            \
  X(edEnemyAbsorb, EditBox)                                               \
  X(edEnemyHitRate, EditBox)                                              \
  X(edEnemyCalcChance, EditBox)                                           \
  X(gbOurResults, GroupBox)                                               \
  X(edOurCalcChance, EditBox)                                             \
  X(edOurHitRate, EditBox)                                                \
  X(edOurAbsorb, EditBox)                                                 \
  X(edOurAvgDamage, EditBox)                                              \
  X(lblAuthorLink, Label)                                                 \
  X(gbResults, GroupBox)                                                  \
  X(lblSrDemage, Label)                                                   \
  X(lblAbsorb, Label)                                                     \
  X(lblChance, Label)                                                     \
  X(lblCalculated, Label)                                                 \
  X(tmrBlink, Timer)                                                      \
  X(gifAvatar, AnimatedImage)                                             \
  X(btnCountdownStart, Button)                                            \
  X(btnCountdownPause, Button)                                            \
  X(tmrCountdown, Timer)                                                  \
  X(cbLanguage, ComboBox)                                                 \
  X(lblTranslateNotice, Label)                                            \
  X(edOurMaxDamage, EditBox)                                              \
  X(edOurMinDamage, EditBox)                                              \
  X(edEnemyMinDamage, EditBox)                                            \
  X(edEnemyMaxDamage, EditBox)                                            \
  X(lblMaxDemage, Label)                                                  \
  X(lblMinDemage, Label)                                                  \
  X(dtCountdown, TimePicker)                                              \
  /* Options window. */                                                   \
  X(rbFireFox, RadioButton)                                               \
  X(rbSafari, RadioButton)                                                \
  X(rbOpera, RadioButton)                                                 \
  X(rbIE, RadioButton)                                                    \
  X(chkInstantSimulate, CheckBox)

enum class ControlId : uint16_t {
#define ARBALON_CONTROL_ID(name, kind) name,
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
};

struct ControlInfo {
  ControlId id;
  std::string_view name;
  ControlKind kind;
};

// One row per control, in the order of ControlId.
std::span<const ControlInfo> AllControls();
const ControlInfo& InfoOf(ControlId id);
std::string_view NameOf(ControlId id);
std::optional<ControlId> FindControl(std::string_view name);

// The edit boxes of the main window in member order.
std::span<const ControlId> MainEditBoxes();

// The eight stat fields of each side, in the order of a fighter's numbers:
// strength, skill, agility, constitution, charisma, armour, damage minimum and
// maximum. The read-in fills them in this order, the settings file keeps the
// own ones in it.
inline constexpr std::array<ControlId, 8> kOwnStatFields = {
    ControlId::edOurStrength,     ControlId::edOurSkill,     ControlId::edOurAgility,
    ControlId::edOurConstitution, ControlId::edOurCharisma,  ControlId::edOurArmour,
    ControlId::edOurDamageMin,    ControlId::edOurDamageMax,
};
inline constexpr std::array<ControlId, 8> kEnemyStatFields = {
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
