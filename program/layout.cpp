/*
 * Describes the program's windows as compile-time tables of position, size, creation text, options
 * and look, and answers the questions other code has about them. Each row of kWindows points to
 * its window's table of controls, and a compile-time check ties the order of the rows to WindowId,
 * because LayoutOf indexes by it. FindLayout turns the same tables into an index by control, on
 * which ClientRectOf and ApplyWindowTexts rest. LoadCreationState puts a window's initial state
 * into a ControlStore, while ApplyWindowTexts lays the language's texts over a window and falls
 * back to the tables where a text is absent. The tables hold UTF-8, and the texts are converted to
 * code page 1251 on their way out.
 */
#include "program/layout.h"

#include <algorithm>
#include <array>

#include "config/language.h"
#include "engine/codepage.h"
#include "engine/control_store.h"
#include "engine/format.h"
#include "program/opponents.h"
#include "program/program_settings.h"

namespace arbalon {
namespace {

using enum ControlId;

// The kinds of fields, as the layout gives them.
constexpr uint32_t kStatField = kDigitsOnly | kCentred;
// Editable numbers stand on the window colour and results on the scroll bar colour, so the player
// can tell what may be typed into. Both are system colours, for which FixedColour has no value.
constexpr Look kStatLook{Colour::Default, Colour::Window};
constexpr uint32_t kResultField = kReadOnly | kCentred;
constexpr Look kResultLook{Colour::Default, Colour::ScrollBar};
constexpr Look kBold{Colour::Default, Colour::Default, true};

// The links' looks, the layout's creation looks and the program's hover and
// blink looks alike.
// clang-format off
constexpr LinkLooks kLinkLooks[] = {
    // link             normal                                    hover (and the author link's blink)
    {lblAuthorLink,     {Colour::Yellow, Colour::Maroon, true},  {Colour::Blue, Colour::Green, true, false, true}},
    {lblNewVersion,     {Colour::Olive, Colour::Default, true},  {Colour::Blue, Colour::Default, true, false, true}},
    {lblForumLink,      {Colour::Black, Colour::Default, true},  {Colour::Blue, Colour::Default, true, false, true}},
    {lblHelpNewVersion, {Colour::Black, Colour::Default, true},  {Colour::Blue, Colour::Default, true, false, true}},
};
// clang-format on

constexpr const LinkLooks* FindLinkLooks(ControlId id) {
  // Most controls have no row here, so null is a normal answer that callers of LinkLooksOf have to
  // check for.
  for (const LinkLooks& l : kLinkLooks)
    if (l.link == id) return &l;
  return nullptr;
}
// For use in the tables below with a link that has a row in kLinkLooks. The result is not checked
// for null: in a constexpr table a link without a row makes the initialiser no constant
// expression, so the mistake stops the build instead of showing up at run time.
constexpr Look NormalLinkLook(ControlId id) {
  return FindLinkLooks(id)->normal;
}

// A 46 by 20 number field that starts empty. x and y count from the parent's corner, not from the
// window's: ClientRectOf adds the parents' offsets when window coordinates are needed.
constexpr ControlLayout Stat(ControlId id, ControlId parent, int x, int y) {
  return {id, parent, x, y, 46, 20, "", kStatField, kStatLook};
}
constexpr ControlLayout Result(ControlId id, ControlId parent, int x, int y) {
  return {id, parent, x, y, 46, 20, "", kResultField, kResultLook};
}
// Width and height stay 0 because the text decides the size. Code that works with the table's
// sizes, such as NoteArea and ClientRectOf, therefore knows where a caption starts but not how far
// it reaches.
constexpr ControlLayout Caption(ControlId id, ControlId parent, int x, int y,
                                std::string_view text) {
  return {id, parent, x, y, 0, 0, text, kFitsText};
}
// A button of the main window's right-hand column. The column starts at 472 and is 153 wide, so it
// ends at 625; the win chance group and the language box repeat these two numbers in their own
// rows and have to move along with them.
constexpr ControlLayout Command(ControlId id, int y, int height, std::string_view text) {
  return {id, MainForm, 472, y, 153, height, text, kHandCursor};
}

// The rows: control, parent, x, y, width, height, creation text, options,
// look, font cell, timer interval (ControlLayout), one control a line.
// clang-format off
constexpr ControlLayout kMainControls[] = {
    {tmrBlink, MainForm, 0, 0, 0, 0, "", kRunning, {}, 0, BlinkInterval},
    {tmrCountdown, MainForm, 0, 0, 0, 0, "", 0, {}, 0, CountdownInterval},
    {lblTranslateNotice, MainForm, 16, 400, 0, 0, "IF YOU WISH TO TRANSLATE THE PROGRAM ON YOURS LANGUAGE ADDRESS IN ICQ: ", kFitsText | kAppendContact, {Colour::Red}},
    {lblSimulationCount, MainForm, 472, 5, 153, 17, "Количество симуляций"},
    {lblNewVersion, MainForm, 472, 272, 137, 17, "Новые версии тут", kLink | kHandCursor, NormalLinkLook(lblNewVersion)},

    {gbOur, MainForm, 8, 8, 230, 209, "Мои характеристики"},
    {lblOurDamageDash, gbOur, 158, 152, 9, 17, "-"},
    Caption(lblOurArmour, gbOur, 8, 132, "Доспехи"),
    Caption(lblOurCharisma, gbOur, 8, 111, "Харизма"),
    Caption(lblOurAgility, gbOur, 8, 67, "Ловкость"),
    Caption(lblOurStrength, gbOur, 8, 25, "Сила"),
    Caption(lblOurSkill, gbOur, 8, 46, "Умение"),
    Caption(lblOurDamage, gbOur, 8, 153, "Урон"),
    Caption(lblOurConstitution, gbOur, 8, 89, "Выносливость"),
    Stat(edOurStrength, gbOur, 171, 20),
    Stat(edOurSkill, gbOur, 171, 42),
    Stat(edOurAgility, gbOur, 171, 64),
    Stat(edOurConstitution, gbOur, 171, 86),
    Stat(edOurCharisma, gbOur, 171, 108),
    Stat(edOurArmour, gbOur, 171, 130),
    Stat(edOurDamageMin, gbOur, 104, 152),
    Stat(edOurDamageMax, gbOur, 171, 152),

    {gbEnemy, MainForm, 240, 8, 230, 209, "Враг"},
    {lblEnemyDamageDash, gbEnemy, 159, 152, 9, 17, "-"},
    Caption(lblEnemyArmour, gbEnemy, 8, 132, "Доспехи"),
    Caption(lblEnemyCharisma, gbEnemy, 8, 111, "Харизма"),
    Caption(lblEnemyAgility, gbEnemy, 8, 67, "Ловкость"),
    Caption(lblEnemyLifePoints, gbEnemy, 8, 184, "ХП"),
    Caption(lblEnemyStrength, gbEnemy, 8, 25, "Сила"),
    Caption(lblEnemySkill, gbEnemy, 8, 46, "Умение"),
    Caption(lblEnemyDamage, gbEnemy, 8, 153, "Урон"),
    Caption(lblEnemyConstitution, gbEnemy, 8, 89, "Выносливость"),
    Stat(edEnemyStrength, gbEnemy, 171, 20),
    Stat(edEnemySkill, gbEnemy, 171, 42),
    Stat(edEnemyAgility, gbEnemy, 171, 64),
    // Created between agility and constitution, so it follows agility in the
    // Tab order although it stands at the bottom of the group.
    Stat(edEnemyLifePoints, gbEnemy, 171, 181),
    Stat(edEnemyConstitution, gbEnemy, 171, 86),
    Stat(edEnemyCharisma, gbEnemy, 171, 108),
    Stat(edEnemyArmour, gbEnemy, 171, 130),
    Stat(edEnemyDamageMin, gbEnemy, 104, 152),
    Stat(edEnemyDamageMax, gbEnemy, 171, 152),

    {gifAvatar, MainForm, 335, 248, 0, 0, "", kPictureSize},

    {gbEnemyResults, MainForm, 240, 224, 68, 169, ""},
    Result(edEnemyAvgDamage, gbEnemyResults, 11, 24),
    Result(edEnemyMaxDamage, gbEnemyResults, 11, 48),
    Result(edEnemyMinDamage, gbEnemyResults, 11, 72),
    Result(edEnemyAbsorb, gbEnemyResults, 11, 96),
    Result(edEnemyHitRate, gbEnemyResults, 11, 120),
    Result(edEnemyCalcChance, gbEnemyResults, 11, 144),

    {edSimulationCount, MainForm, 472, 24, 65, 22, "1000", kStatField, kStatLook},
    Command(btnClear, 56, 22, "Очистить"),
    Command(btnRead, 88, 22, "Вчитать"),
    Command(btnSimulate, 120, 22, "Симулировать"),
    Command(btnHelp, 162, 25, "Помощь"),
    Command(btnOptions, 192, 25, "Настройки"),

    // The author's name above the avatar, in the free band between the enemy
    // result column and the right-hand column.
    {lblAuthorLink, MainForm, 312, 226, 156, 17, "tallowmere", kLink | kHandCursor | kCentred, NormalLinkLook(lblAuthorLink)},

    {gbResults, MainForm, 8, 224, 153, 169, "Результаты"},
    Caption(lblCalculated, gbResults, 8, 144, "Расчётный"),
    Caption(lblChance, gbResults, 8, 120, "Шанс на удар"),
    Caption(lblMaxDemage, gbResults, 8, 48, "Max Урон"),
    Caption(lblMinDemage, gbResults, 8, 72, "Min Урон"),
    {lblAbsorb, gbResults, 8, 96, 0, 0, "Поглощение", kFitsText, {Colour::Black, Colour::Default, true}},
    Caption(lblSrDemage, gbResults, 8, 24, "Ср. Урон"),

    {edProgress, MainForm, 560, 24, 65, 22, "", kReadOnly | kDigitsOnly | kCentred | kDisabled, {Colour::Default, Colour::Light3D}},

    {gbWinChance, MainForm, 472, 336, 153, 57, "Вероятность победы"},
    {lblPercent, gbWinChance, 131, 27, 0, 0, "%", kFitsText, {Colour::Highlight}},
    {edWinChance, gbWinChance, 11, 24, 110, 20, "", kReadOnly | kRightAligned, {Colour::Default, Colour::Light3D}},

    {gbOurResults, MainForm, 170, 224, 68, 169, ""},
    Result(edOurAvgDamage, gbOurResults, 11, 24),
    Result(edOurAbsorb, gbOurResults, 11, 96),
    Result(edOurHitRate, gbOurResults, 11, 120),
    Result(edOurCalcChance, gbOurResults, 11, 144),
    Result(edOurMaxDamage, gbOurResults, 11, 48),
    Result(edOurMinDamage, gbOurResults, 11, 72),

    {btnCountdownStart, MainForm, 576, 240, 22, 22, ">"},
    {btnCountdownPause, MainForm, 600, 240, 22, 22, "||"},
    {cbLanguage, MainForm, 472, 304, 153, 22, "English", kEditable | kCurrentEntry, {Colour::Default, Colour::Window}},
    // A time picker with up-down arrows showing hh:mm:ss, created last by
    // start-up, so it comes last in the Tab order.
    {dtCountdown, MainForm, 500, 240, 70, 22, "", kCreatedLater},
};
// clang-format on

// clang-format off
constexpr ControlLayout kOptionsControls[] = {
    {btnOptionsOk, OptionsForm, 216, 176, 81, 22, "ОК"},
    {btnOptionsCancel, OptionsForm, 128, 176, 80, 22, "Отмена"},
    {gbBrowser, OptionsForm, 8, 8, 289, 129, "Браузер", kNoFocus},
    {rbFireFox, gbBrowser, 8, 24, 72, 22, "FireFox"},
    {rbSafari, gbBrowser, 8, 96, 72, 22, "Safari"},
    {rbOpera, gbBrowser, 8, 48, 72, 22, "Опера"},
    {rbIE, gbBrowser, 8, 72, 72, 22, "Ослик"},
    {chkInstantSimulate, OptionsForm, 8, 152, 289, 22, "Симулировать при вчитывании"},
};
// clang-format on

constexpr std::string_view kHelpText =
    "Чтобы автоматически заполнить характеристики, необходимо\r\n"
    "1. В игре открываешь\r\n"
    "        Для своих характеристик \"Обзор\"\r\n"
    "        Для характеристик врага - Через поиск или в колонке арены\r\n"
    "2. Жмёшь <CTRL>+<A> (Выделяет всё содержимое страницы)\r\n"
    "3. Жмёшь <CTRL>+<C> (Копирует в буфер всё что выделено)\r\n"
    "4. В программе Жмёшь \"Вчитать\"\r\n"
    "\r\n"
    "Если хотите убрать частое мигание просто нажмите на мигающую ссылку\r\n"
    "\r\n"
    "p.s. Выход из программы двойным правым кликом по иконке в трее\r\n";

// clang-format off
constexpr ControlLayout kHelpControls[] = {
    {lblForumLink, HelpForm, 291, 72, 0, 0, "Форум программы на сайте игры", kFitsText | kLink | kHandCursor, kBold},
    {lblIcq, HelpForm, 120, 48, 57, 17, "ICQ:"},
    {lblIcqNumber, HelpForm, 184, 48, 64, 22, "", kAppendContact, {Colour::Green}},
    {lblHelpTitle, HelpForm, 128, 8, 393, 25, "Симулятор боёв для онлайн игры Pugnarium", kWordWrap | kBorder | kFixedPitch, {Colour::Default, Colour::Default, false, true}, 25},
    {lblHelpNewVersion, HelpForm, 400, 48, 137, 17, "Новые версии тут", kLink | kHandCursor, kBold},
    {edHelpText, HelpForm, 8, 120, 529, 345, kHelpText, kMultiLine | kReadOnly | kScrollBars, {Colour::Default, Colour::Window}},
    // It reaches 3 pixels below the client area and is drawn cut there.
    {btnHelpClose, HelpForm, 472, 472, 64, 22, "Закрыть"},
    {gifHelpAvatar, HelpForm, 8, 8, 0, 0, "", kPictureSize},
};
// clang-format on

// One canvas over the whole client area: the program draws every figure.
// clang-format off
constexpr ControlLayout kAnalysisControls[] = {
    {cvAnalysis, AnalysisForm, 0, 0, kAnalysisWidth, kAnalysisHeight, "", kNoFocus},
};
// clang-format on

// The list over the top, the selected opponent's own fields and the two
// list commands below it, then the planner's points. The texts come from the
// language's opponents texts when the window is built.
constexpr int kOpponentsBelow = kOpponentsHeight + 8;
// The row above starts at kOpponentsBelow, and its buttons, 22 high and set 1 pixel higher, end at
// kOpponentsBelow + 21. An offset of 30 thus leaves 9 pixels between the buttons and the planner's
// field.
constexpr int kPlanRow = kOpponentsBelow + 30;
// clang-format off
constexpr ControlLayout kOpponentsControls[] = {
    {cvOpponents, OpponentsForm, 0, 0, kOpponentsWidth, kOpponentsHeight, "", kNoFocus},
    {lblOpponentName, OpponentsForm, 8, kOpponentsBelow + 2, 60, 17, ""},
    {edOpponentName, OpponentsForm, 70, kOpponentsBelow, 170, 20, "", 0, kStatLook},
    {lblOpponentLifePoints, OpponentsForm, 250, kOpponentsBelow + 2, 40, 17, ""},
    {edOpponentLifePoints, OpponentsForm, 292, kOpponentsBelow, 46, 20, "", kStatField, kStatLook},
    {btnOpponentRemove, OpponentsForm, 350, kOpponentsBelow - 1, 130, 22, ""},
    {btnOpponentsClear, OpponentsForm, 490, kOpponentsBelow - 1, 142, 22, ""},
    {lblPlanPoints, OpponentsForm, 8, kPlanRow + 2, 520, 17, ""},
    {edPlanPoints, OpponentsForm, 532, kPlanRow, 46, 20, "", kStatField, kStatLook},
};
// clang-format on

// One row per window, in the order of WindowId.
// clang-format off
constexpr std::array<WindowLayout, kWindowCount> kWindows = {{
    // window, form, caption, x, y, client width, client height, minimise box, traits, controls
    {WindowId::Main,     MainForm,     "Arbalon by tallowmere", 192, 107, 636,            423,             true,  kBuiltAtStartUp | kTakesTab | kTakesKeys, kMainControls},
    {WindowId::Options,  OptionsForm,  "Настройки",             351, 225, 302,            204,             false, kBuiltAtStartUp | kOwnedByMain | kModal | kTakesTab, kOptionsControls},
    {WindowId::Help,     HelpForm,     "Помощь",                192, 107, 544,            491,             false, kBuiltAtStartUp | kOwnedByMain | kModal | kTakesTab, kHelpControls},
    // Beside the main window, to its right; it blocks nothing.
    {WindowId::Analysis, AnalysisForm, "Arbalon: analysis",     836, 107, kAnalysisWidth, kAnalysisHeight, false, kTakesKeys | kFollowsIntoTray | kKeptOnScreen, kAnalysisControls},
    // Below the main window; it blocks nothing either.
    {WindowId::Opponents, OpponentsForm, "Arbalon: opponents", 192, 570, kOpponentsWidth, kOpponentsClientHeight, false, kTakesTab | kTakesKeys | kFollowsIntoTray | kKeptOnScreen, kOpponentsControls},
}};
// clang-format on

// A row left out or out of place would leave a window without its layout.
constexpr bool WindowsInOrder() {
  // Runs in the compiler only, through the static_assert below. A row left out of kWindows leaves
  // a value-initialised one at the end of the array, which the test for empty controls catches;
  // swapped rows fail the comparison with kAllWindows.
  for (std::size_t i = 0; i < kWindows.size(); ++i) {
    const WindowLayout& w = kWindows[i];
    if (w.window != kAllWindows[i] || w.form != FormOf(w.window) || w.controls.empty() ||
        w.clientWidth <= 0 || w.clientHeight <= 0)
      return false;
  }
  return true;
}
static_assert(WindowsInOrder());

}  // namespace

// Gives the RGB value of the colours that are the same on every system. The names that follow the
// user's colour scheme, and Default, give nothing, so the caller has to resolve those itself.
std::optional<Rgb> FixedColour(Colour colour) {
  switch (colour) {
    case Colour::Maroon:
      return Rgb{128, 0, 0};
    case Colour::Green:
      return Rgb{0, 128, 0};
    case Colour::Yellow:
      return Rgb{255, 255, 0};
    case Colour::Blue:
      return Rgb{0, 0, 255};
    case Colour::Olive:
      return Rgb{128, 128, 0};
    case Colour::Red:
      return Rgb{255, 0, 0};
    case Colour::White:
      return Rgb{255, 255, 255};
    case Colour::Black:
      return Rgb{0, 0, 0};
    // Listed one by one instead of under a default label, so that a compiler which warns about
    // unhandled enumerators points here when a colour is added.
    case Colour::Default:
    case Colour::Window:
    case Colour::ScrollBar:
    case Colour::Light3D:
    case Colour::Highlight:
      break;
  }
  return std::nullopt;
}

const LinkLooks* LinkLooksOf(ControlId id) {
  return FindLinkLooks(id);
}

// The window's value is used as an index without a range check. That is sound for the values in
// kAllWindows, whose order WindowsInOrder has compared with the rows.
const WindowLayout& LayoutOf(WindowId window) {
  return kWindows[static_cast<std::size_t>(window)];
}

// Finds a control's row, or null when it has none. The forms themselves have no row in the control
// tables, since their data stands in WindowLayout; ClientRectOf relies on that null to know that
// it has reached the window.
const ControlLayout* FindLayout(ControlId id) {
  // Asked on every flush and for every message of a control: indexed once.
  static const std::array<const ControlLayout*, kControlCount> index = [] {
    // The empty braces set every pointer to null, which marks the controls without a row and lets
    // the loop below keep the first row if a control should be listed twice. The pointers stay
    // valid because the tables have static storage.
    std::array<const ControlLayout*, kControlCount> rows{};
    for (const WindowLayout& w : kWindows)
      for (const ControlLayout& c : w.controls)
        if (rows[static_cast<std::size_t>(c.id)] == nullptr)
          rows[static_cast<std::size_t>(c.id)] = &c;
    return rows;
  }();
  const auto i = static_cast<std::size_t>(id);
  // A value outside the enumeration, a negative one included, becomes an index past the end and is
  // answered with null instead of a read beyond the array.
  return i < index.size() ? index[i] : nullptr;
}

// Gives the creation text in code page 1251. The contact number can be appended after the
// conversion because it is plain ASCII. For lblIcqNumber, whose own text is empty, the result is
// the number alone.
std::string InitialText(const ControlLayout& control) {
  std::string text = Utf8ToCp1251(control.text);
  if (control.options & kAppendContact) text += AuthorContactNumber;
  return text;
}

// Turns a control's place within its parent into a place within the window's client area by adding
// up the offsets of all parents. edOurStrength stands at 171, 20 in gbOur, which stands at 8, 8,
// so the result is 179, 28 with the size 46 by 20 unchanged. An unknown control gives an empty
// rectangle, and one sized by its text or picture gives a size of 0.
Rect ClientRectOf(ControlId id) {
  const ControlLayout* c = FindLayout(id);
  if (c == nullptr) return {};
  Rect r{c->x, c->y, c->width, c->height};
  for (const ControlLayout* p = FindLayout(c->parent); p != nullptr; p = FindLayout(p->parent)) {
    r.x += p->x;
    r.y += p->y;
  }
  return r;
}

// Sets every text that the language can replace, also those the language lacks: these go back to
// their creation text, so that nothing of a language selected earlier stays behind. Each control
// named by WindowTextKeys must be a form or have a row in the tables, because the result of
// FindLayout is used unchecked.
void ApplyWindowTexts(Controls& window) {
  for (const WindowTextKey& k : WindowTextKeys()) {
    const std::optional<std::string>& text =
        WindowText.controls[static_cast<std::size_t>(k.control)];
    std::string shown;
    if (!text) {
      // A form has no row that FindLayout could return, so its fallback is the caption of its
      // window's layout.
      shown = InfoOf(k.control).kind == ControlKind::Form
                  ? Utf8ToCp1251(LayoutOf(InfoOf(k.control).window).caption)
                  : InitialText(*FindLayout(k.control));
    } else if (k.control == lblTranslateNotice) {
      // This text carries a place for the contact number, which is filled in here. The creation
      // text has no such place and gets the number appended by InitialText instead.
      shown = FillIn(*text, {AuthorContactNumber});
    } else {
      shown = *text;
    }
    window.SetText(k.control, shown);
  }
  // The help text is put together line by line, so a language that translates only some of the
  // lines shows the creation text's wording for the others.
  const std::string creation = Utf8ToCp1251(kHelpText);
  std::string help;
  std::size_t from = 0;
  for (std::size_t i = 0; i < kHelpTextLines; ++i) {
    // After the last line break find returns npos, which min turns into the end of the text.
    // Together with the same limit on from, this keeps substr within range when kHelpTextLines
    // asks for more lines than the creation text has: the surplus ones come out empty. Two breaks
    // in a row give an empty line too, so blank lines count as lines.
    const std::size_t end = std::min(creation.find("\r\n", from), creation.size());
    help += WindowText.helpLines[i].value_or(creation.substr(from, end - from));
    help += "\r\n";
    from = std::min(end + 2, creation.size());
  }
  window.SetText(edHelpText, help);
}

// Works out the free strip below the main window's controls, where notes are shown. With the
// present table the controls reach from 8 to 625 across and down to 393 in a client height of 423,
// which gives x 8, y 393, width 617 and height 30. Moving or enlarging a control at the bottom
// changes the strip without any change here.
Rect NoteArea() {
  const WindowLayout& main = LayoutOf(WindowId::Main);
  // left starts at the far side and right at 0, so that the first control replaces both. If no
  // control counted, the width would be negative, and max below makes it 0.
  int left = main.clientWidth, right = 0, bottom = 0;
  for (const ControlLayout& c : main.controls) {
    // Timers take no room; a control sized by its text or picture has no
    // size here, and none of them stands low enough to matter.
    if (c.parent != main.form || c.width <= 0 || c.height <= 0) continue;
    left = std::min(left, c.x);
    right = std::max(right, c.x + c.width);
    bottom = std::max(bottom, c.y + c.height);
  }
  return {left, bottom, std::max(right - left, 0), std::max(main.clientHeight - bottom, 0)};
}

// Puts a window's controls into the state they have when created: text, enabled and checked, and
// for a combo box its entries. Calling it again starts from the tables anew and does not add to
// what is there.
void LoadCreationState(ControlStore& store, WindowId window) {
  const WindowLayout& w = LayoutOf(window);
  store.SetText(w.form, Utf8ToCp1251(w.caption));
  for (const ControlLayout& c : w.controls) {
    const ControlKind kind = InfoOf(c.id).kind;
    if (kind == ControlKind::ComboBox) {
      // Without this a second load would list the creation entry twice.
      store.ClearItems(c.id);
      if (!c.text.empty()) store.AddItem(c.id, InitialText(c));
      if (c.options & kCurrentEntry) store.SetCurrentIndex(c.id, 0);
      // Without kCurrentEntry the creation text becomes an entry of the list but not the text
      // shown. cbLanguage has the option, so it starts with "English" both listed and selected.
      store.SetText(c.id, (c.options & kCurrentEntry) ? InitialText(c) : std::string());
    } else if (kind == ControlKind::Timer) {
      // For a timer, enabled means running: tmrBlink starts at once, tmrCountdown stands still.
      // The continue is needed because the general line below looks at kDisabled, which no timer
      // row carries, and would set both running.
      store.SetEnabled(c.id, (c.options & kRunning) != 0);
      continue;
    } else {
      store.SetText(c.id, InitialText(c));
    }
    store.SetEnabled(c.id, (c.options & kDisabled) == 0);
    store.SetChecked(c.id, false);
  }
}

}  // namespace arbalon
