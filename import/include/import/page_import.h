#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "config/browser_layout.h"
#include "config/language.h"
#include "engine/controls.h"
#include "engine/fight_rules.h"
#include "import/clipboard.h"

namespace arbalon {

// The sentence of the Russian own overview page, which a language file
// without its own (TParseOption::ownPage) uses.
std::string_view OwnPageSentence();

// The texts appended to a label to form the start marker, and the end
// markers, of one browser layout.
struct StatMarkers {
  std::string_view baseSuffix, baseEnd;  // strength ... charisma
  std::string_view armourSuffix, armourEnd;
  std::string_view damageSuffix, damageEnd;

  friend bool operator==(const StatMarkers&, const StatMarkers&) = default;
};

// The markers of a layout; none uses those of FireFox.
StatMarkers StatMarkersFor(std::optional<BrowserLayout> layout);

// Strength, skill, agility, constitution, charisma, armour, damage minimum,
// damage maximum, as a page gives them.
using PageValues = std::array<int32_t, kPageStatCount>;

// The eight values after the labels; a label the page lacks gives 0.
PageValues ExtractPageValues(std::string_view page, const TParseOption& labels,
                             const StatMarkers& markers);

// Whether the values may be imported: each at least 1, constitution at
// least 0.
bool PageValuesValid(const PageValues& values);

// Whether the author's character name stands between "Статистика" and
// "Уровень" on the page.
bool PageNamesAuthor(std::string_view page);

// What a read-in did: wrote nothing, or filled the own or the enemy fields.
enum class ImportOutcome { Refused, OwnPage, EnemyPage };

// The page text that a read-in works on: a clipboard text up to its first NUL
// byte, as the clipboard hands it over.
std::string_view PageText(std::string_view clipboardText);

// Whether the sentence marks the page as the player's own: it occurs, and not
// at the very first character.
bool IsOwnPage(std::string_view page, std::string_view sentence);

// Writes values that passed validation into the own fields (the author flag
// is then cleared) or the enemy fields (with instantSimulate a batch is
// started).
ImportOutcome WritePageValues(Controls& window, const PageValues& values, bool ownPage,
                              bool instantSimulate);

// The read-in of a page text: sets AuthorOpponentFlag from it, enables
// btnSimulate, and when the eight values after the labels of ParseOption pass
// validation writes them into the own fields (a page with the labels'
// ownPage sentence after its first character; the flag is then cleared) or the enemy fields
// (any other page; with instantSimulate a batch is started).
// edEnemyLifePoints is never touched.
ImportOutcome ImportPage(Controls& window, std::string_view page,
                         std::optional<BrowserLayout> layout, bool instantSimulate);

// The read-in behind btnRead: ImportPage of the clipboard's PageText.
ImportOutcome ImportFromClipboard(Controls& window, ClipboardSource& clipboard,
                                  std::optional<BrowserLayout> layout, bool instantSimulate);

}  // namespace arbalon
