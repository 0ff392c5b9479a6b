#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/controls.h"

namespace arbalon {

// "использовать на своей странице, в подписи на форумах и т.д. Вы", code
// page 1251: the part of the Russian own page's sentence about the link.
inline constexpr std::string_view kDefaultOwnPageSentence =
    "\xe8\xf1\xef\xee\xeb\xfc\xe7\xee\xe2\xe0\xf2\xfc \xed\xe0 \xf1\xe2\xee\xe5\xe9 "
    "\xf1\xf2\xf0\xe0\xed\xe8\xf6\xe5, \xe2 \xef\xee\xe4\xef\xe8\xf1\xe8 \xed\xe0 "
    "\xf4\xee\xf0\xf3\xec\xe0\xf5 \xe8 \xf2.\xe4. \xc2\xfb";

// "Статистика" and "Уровень", code page 1251: the words between which a
// Russian page holds the character's name.
inline constexpr std::string_view kDefaultNameStart = "\xd1\xf2\xe0\xf2\xe8\xf1\xf2\xe8\xea\xe0";
inline constexpr std::string_view kDefaultNameEnd = "\xd3\xf0\xee\xe2\xe5\xed\xfc";

// The stat labels as they stand on the game's character pages in the
// language of the loaded file: the page import looks for them.
struct TParseOption {
  std::string strength;
  std::string skill;
  std::string agility;
  std::string constitution;
  std::string charisma;
  std::string armour;
  std::string damage;
  // A sentence only the player's own overview page holds, from the key
  // OwnPage; without the key, that of the Russian pages. Empty: no page is
  // taken for the player's own.
  std::string ownPage = std::string(kDefaultOwnPageSentence);
  // The words around the character's name on the page, from the keys
  // NameStart and NameEnd; without them those of the Russian pages.
  std::string nameStart = std::string(kDefaultNameStart);
  std::string nameEnd = std::string(kDefaultNameEnd);

  friend bool operator==(const TParseOption&, const TParseOption&) = default;
};

// The process-wide labels: empty until the first load, replaced field by field
// at every load. Read and written on the GUI thread only.
inline TParseOption ParseOption;

// The texts that explain a read-in that wrote nothing, from the optional
// section [Hints] of the language file, code page 1251. "%1", "%2" and "%3"
// stand for the texts that the explanation puts in.
struct ReadInHintTexts {
  std::string noText = "The clipboard holds no text.";
  std::string noLabels = "Nothing was read: the copied text has no stat labels of %1.";
  std::string wrongLayout =
      "Nothing was read: the values are not where the %1 layout looks for them.";
  std::string valuesRefused = "Nothing was read: not every value passes (%1).";
  std::string readsWithLanguage = "It reads with %1: choose it in the language box.";
  std::string readsWithLayout = "It reads with the %1 layout: choose it in Options.";
  std::string readsWithBoth =
      "It reads with %1 and the %2 layout: choose them in the language box and in Options.";
  std::string almostWithLanguage = "With %1, not every value passes (%2).";
  std::string almostWithLayout = "With the %1 layout, not every value passes (%2).";
  std::string almostWithBoth = "With %1 and the %2 layout, not every value passes (%3).";
  std::string valueShown = "%1 \"%2\"";
  std::string valueNotFound = "no value after %1";
  std::string valueRule =
      "Each value must be at least 1 (constitution at least 0), the damage of the form "
      "\"10 - 15\".";
  // What a read-in that needed more than the chosen layout and the current
  // labels used; %1 a layout's caption in the options window, %2 (%1 alone
  // without a layout) a language file.
  std::string readWithLayout = "Read with the %1 layout.";
  std::string readWithLanguage = "Read with the labels of %1.";
  std::string readWithBoth = "Read with the %1 layout and the labels of %2.";
  std::string readLeniently = "Read leniently: each value after its label at the start of a line.";
  std::string readLenientlyWithLanguage =
      "Read leniently with the labels of %1: each value after its label at the start of a "
      "line.";
  std::string readAsUtf8 = "Read as UTF-8 text.";
  std::string cutAtNul = "The page holds a NUL byte: only the text before it was read.";
  // A refused value that stands after blanks or a tab, and what to do then.
  std::string valueAfterBlanks = "%1 %2 after blanks or a tab";
  std::string blanksRule =
      "A value after blanks or a tab is read only when every label begins its line with its "
      "number after it; otherwise type the values into the fields.";
  // The tip of btnRead.
  std::string readInTip =
      "Reads the copied character page. Shift+click reads it into my own fields, whatever the "
      "page says.";
  // The layouts as the options window names them.
  std::string layoutFireFox = "FireFox";
  std::string layoutSafari = "Safari";
  std::string layoutOpera = "Opera";
  std::string layoutIE = "IE";
};

// The process-wide hint texts: the English defaults until the first load,
// then each field from its key, or its default when the key is missing.
// Read and written on the GUI thread only.
inline ReadInHintTexts HintTexts;

// The texts of the analysis window and of the win chance's tip, from the
// optional section [Analysis] of the language file, code page 1251. "%1" to
// "%4" stand for the numbers put in.
struct AnalysisTexts {
  std::string caption = "Arbalon: analysis";
  // The tip of edWinChance, its parts joined as the program needs them.
  std::string tipExact = "Exact: %1 %.";
  std::string tipComputing = "Exact: being computed.";
  std::string tipNoExact = "Exact: none for these numbers.";
  std::string tipBatch = "This batch: %1 % (95 %: %2\x96%3, %4 fights).";
  std::string tipNoBatch = "No batch yet.";
  std::string tipChanged = "The fields changed after this batch.";
  std::string tipOpen = "Double-click or F2 opens the analysis.";
  // The tip, the window and the note after an enemy read-in, while the
  // enemy's life points allow no knockout.
  std::string noLifePoints =
      "No knockout is counted without the enemy's life points (above 24): the batch and the "
      "exact odds assume none.";
  // The window.
  std::string outcomes = "Outcome of a fight, exact";
  std::string win = "Win %1 %";
  std::string knockout = "Win by knockout";
  std::string onPoints = "Win on points";
  std::string draw = "Draw (counts as lost)";
  std::string loss = "Loss";
  std::string damage = "Expected damage per fight: mine %1, the enemy's %2";
  std::string exchanges = "Exchanges per fight: %1";
  std::string ownTotals = "My fight total";
  std::string enemyTotals = "The enemy's fight total";
  std::string mean = "mean %1";
  std::string advice = "What to raise: the exact win chance";
  std::string columnStat = "My stat";
  std::string columnPlus1 = "+1";
  std::string columnPlus10 = "+10";
  std::string columnChange = "change";
  std::string statSkill = "Skill";
  std::string statAgility = "Agility";
  std::string statCharisma = "Charisma";
  std::string statArmour = "Armour";
  std::string statDamageMin = "Damage min";
  std::string statDamageMax = "Damage max";
  std::string noPart = "Strength and constitution play no part in a fight.";
  std::string notComputed = "n/a";
  std::string batch = "The last batch";
  std::string batchLine = "Win %1 % (95 %: %2\x96%3, %4 fights)";
  std::string inside = "The exact %1 % lies inside the interval.";
  std::string outside = "The exact %1 % lies outside the interval, as about one batch in 20 does.";
  std::string noBatch = "No batch yet.";
  std::string changed = "The fields changed after this batch: it is not compared.";
  std::string noExact = "No exact answer for these numbers: %1";
  std::string computing = "Computing...";
  std::string assumes = "Exact: every draw uniform and independent; equal totals count as lost.";
  // Under the table of what to raise; %1 the armour to add.
  std::string armourNextStep = "Armour: %1 more absorbs differently (the next step).";
  std::string armourNoStep = "Armour: no addition changes what it absorbs.";
  // The stat planner: %1 the points, %2 the opponents planned against.
  std::string plan = "Planning %1 points against %2";
  std::string planTitle = "Where to put new points";
  std::string planNoPoints = "Type the points to plan for (0 to 1000).";
  std::string planBadPoints = "The points must be a whole number from 0 to 1000.";
  std::string planAgainstList = "the opponents in the list (%1)";
  std::string planAgainstEnemy = "the enemy in the fields";
  std::string planProgress = "Computing... %1 %";
  // %1 to %3 the skill, agility and charisma added, %4 the mean win chance
  // with them, %5 without.
  std::string planBest = "Best: skill +%1, agility +%2, charisma +%3: %4 % (now %5 %)";
  std::string planNext = "Next: skill +%1, agility +%2, charisma +%3: %4 %";
  std::string planNone = "No plan: %1";

  friend bool operator==(const AnalysisTexts&, const AnalysisTexts&) = default;
};

// The keys of [Analysis], each with the text it fills.
struct AnalysisKey {
  std::string_view key;
  std::string AnalysisTexts::*text;
};
std::span<const AnalysisKey> AnalysisKeys();

// The process-wide analysis texts: the English defaults until the first
// load, then each field from its key, or its default when the key is
// missing. Read and written on the GUI thread only.
inline AnalysisTexts AnalysisText;

// The texts of the opponents list, from the optional section [Opponents] of
// the language file, code page 1251.
struct OpponentTexts {
  // The name of an opponent whose page gave none; %1 a number.
  std::string enemyN = "Enemy %1";
  std::string columnName = "Opponent";
  std::string columnWin = "Win";
  std::string columnKnockout = "Knockout";
  std::string columnLifePoints = "Life";
  std::string columnStrength = "Str";
  std::string columnSkill = "Skl";
  std::string columnAgility = "Agi";
  std::string columnConstitution = "Con";
  std::string columnCharisma = "Cha";
  std::string columnArmour = "Arm";
  std::string columnDamage = "Damage";
  std::string unknown = "?";
  std::string computing = "...";
  std::string notComputed = "n/a";
  std::string remove = "x";
  std::string empty = "No opponents yet: every enemy page read in is added here.";
  std::string confirmClear = "Remove every opponent from the list?";
  // The note on a file that cannot be read at all, after its reason.
  std::string unreadable = "New opponents are kept for this run only; the file is left as it is.";
  std::string notSaved = "The opponents could not be saved: %1";
  // The opponents window: its caption, the fields and buttons below the
  // list, the planner's field, and the tip that tells the main window's
  // player how to open it.
  std::string caption = "Arbalon: opponents";
  std::string nameLabel = "Name";
  std::string lifePointsLabel = "Life";
  std::string removeButton = "Remove";
  std::string clearButton = "Clear the list...";
  std::string planPointsLabel =
      "Points to spend (0 to 1000), best split in the analysis window (F2):";
  std::string openTip = "F3 or a double-click here: every opponent read in, best odds first.";

  friend bool operator==(const OpponentTexts&, const OpponentTexts&) = default;
};

struct OpponentKey {
  std::string_view key;
  std::string OpponentTexts::*text;
};
std::span<const OpponentKey> OpponentKeys();

// The process-wide opponents texts, as AnalysisText is loaded.
inline OpponentTexts OpponentText;

// The texts of the options and help windows and of the main window's
// translation notice, from the optional sections [Options] and [Help] and the
// key TranslateNotice of [Interface], code page 1251. A missing key gives
// nothing, and its control keeps the text it was created with (the Russian
// one): a language file without these keys shows those windows as before.
inline constexpr std::size_t kHelpTextLines = 11;
struct WindowTexts {
  // By control; the help text comes line by line instead.
  std::array<std::optional<std::string>, kControlCount> controls;
  std::array<std::optional<std::string>, kHelpTextLines> helpLines;

  friend bool operator==(const WindowTexts&, const WindowTexts&) = default;
};

// The keys of the texts of a control each (the help lines are the keys
// "Line1" to "Line11" of [Help]).
struct WindowTextKey {
  std::string_view section;
  std::string_view key;
  ControlId control;
};
std::span<const WindowTextKey> WindowTextKeys();
std::string HelpLineKey(std::size_t line);  // 0-based line

// The process-wide window texts: none until the first load, then those of
// the file loaded. Read and written on the GUI thread only.
inline WindowTexts WindowText;

// The file name (without folder) of the selected language file. Read from and
// written to the settings file, changed by the language combo box.
inline std::string CurrentLanguageFile = "English.lng";

// The language folder: "Lang" in the executable's folder. On a file system
// with case-sensitive names a folder of that name in any letter case is
// found ("lang", "LANG"); without one the result is the path ending in "Lang".
std::string LanguageFolder();

// Whether `fileName` may be opened as a language file: no path separator, no
// "..", not empty, and a plain file in LanguageFolder(). Any other name reads
// as a missing file, so a hand-edited settings file cannot make the program
// read files elsewhere.
bool IsLoadableLanguageFile(std::string_view fileName);

// Whether NTFS lists the file name a (UTF-8, as the file system gives it)
// before b: by their UTF-16 units upper-cased as NTFS upper-cases them
// ("Abc.lng" before "Ab_c.lng"); names that differ only in letter case by
// their units.
bool NtfsNameLess(std::string_view a, std::string_view b);

// The names of the "*.lng" entries of the language folder (the extension in
// any letter case, folders included), in the order in which NTFS lists them
// (NtfsNameLess); empty when the folder is missing or holds none. Names are
// given in code page 1251 when they convert to it and back unchanged, else as
// their bytes; either form loads the file.
std::vector<std::string> LanguageFileNames();

// Fills cbLanguage with LanguageFileNames().
void ListLanguageFiles(Controls& window);

// The [ParseOption] labels of the language file of that name in the language
// folder, as a load would set them; nothing when the name may not be loaded
// (IsLoadableLanguageFile).
std::optional<TParseOption> ReadParseOptionOf(std::string_view fileName);

// Loads the language file of that name from the language folder: sets the 32
// interface texts of the main window and ParseOption (a missing key, or a
// missing, unreadable or refused file, gives each key's English fallback; a
// key with an empty value gives the empty text), then makes the last entry of
// cbLanguage equal to CurrentLanguageFile the current one.
void LoadLanguageFile(Controls& window, std::string_view fileName);

// Loads a language file from an explicit path (a command-line option), the
// same way but without touching cbLanguage. Returns false, having changed
// nothing, when the file cannot be read; `error` then names it.
bool LoadLanguageFileFromPath(Controls& window, const std::string& path,
                              std::string* error = nullptr);

// The change handler of cbLanguage: CurrentLanguageFile becomes the text of
// the current entry (empty when none is current, after typing), then that
// file is loaded.
void ChangeLanguage(Controls& window);

}  // namespace arbalon
