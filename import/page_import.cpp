/*
 * Turns the text of a copied page into eight numbers and writes them into the own or the enemy
 * fields of the window. The text is cut at its first NUL, each number is taken from between a
 * label plus layout suffix and an end marker, and the whole set is validated before any field is
 * written, so a refused page leaves the fields as they were. The labels come from the shared
 * ParseOption, and AuthorOpponentFlag is updated along the way, even by a refused page.
 */
#include "import/page_import.h"

#include <cstring>

#include "engine/author_flag.h"
#include "engine/batch.h"
#include "engine/codepage.h"
#include "import/text_scan.h"

namespace arbalon {
namespace {

// Fixed page texts, code page 1251.
const std::string& StatisticsMarker() {
  static const std::string text = Utf8ToCp1251("Статистика");
  return text;
}
const std::string& LevelMarker() {
  static const std::string text = Utf8ToCp1251("Уровень");
  return text;
}
constexpr std::string_view kAuthorName = "tallowmere";

// Each pair is a suffix and an end marker, for the base stats, the armour and the damage in turn.
// With kIE a base label followed by "\r\n 12 " yields "12". Its damage ends at a line break
// instead of a blank because the damage text itself contains blanks.
constexpr StatMarkers kFireFox{"\r\n", "\r\n", " ", "\r\n", " ", "\r\n"};
constexpr StatMarkers kSafari{"\n", "\n", "\n", "\n", "\n", "\n"};
constexpr StatMarkers kIE{"\r\n ", " ", " ", " ", " ", "\r\n"};
constexpr StatMarkers kOpera{"\r\n", "\r\n", "\r\n", "\r\n", "\r\n", "\r\n"};

int32_t ValueAfter(std::string_view page, const std::string& label, std::string_view suffix,
                   std::string_view end) {
  return ParseLeadingInt(TextBetween(page, label + std::string(suffix), end));
}

}  // namespace

std::string_view OwnPageSentence() {
  return kDefaultOwnPageSentence;
}

StatMarkers StatMarkersFor(std::optional<BrowserLayout> layout) {
  if (!layout) return kFireFox;
  switch (*layout) {
    case BrowserLayout::FireFox:
      return kFireFox;
    case BrowserLayout::Safari:
      return kSafari;
    case BrowserLayout::IE:
      return kIE;
    case BrowserLayout::Opera:
      return kOpera;
  }
  // Reached only by a value that is none of the enumerators, which the language allows an enum to
  // hold.
  return kFireFox;
}

PageValues ExtractPageValues(std::string_view page, const TParseOption& labels,
                             const StatMarkers& m) {
  PageValues v{};
  v[0] = ValueAfter(page, labels.strength, m.baseSuffix, m.baseEnd);
  v[1] = ValueAfter(page, labels.skill, m.baseSuffix, m.baseEnd);
  v[2] = ValueAfter(page, labels.agility, m.baseSuffix, m.baseEnd);
  v[3] = ValueAfter(page, labels.constitution, m.baseSuffix, m.baseEnd);
  v[4] = ValueAfter(page, labels.charisma, m.baseSuffix, m.baseEnd);
  v[5] = ValueAfter(page, labels.armour, m.armourSuffix, m.armourEnd);
  std::string damage = TextBetween(page, labels.damage + std::string(m.damageSuffix), m.damageEnd);
  // CutToken shortens `damage` as it goes, so the order of these calls matters: "5 - 12" gives "5"
  // and leaves "- 12", the next cut drops the hyphen, and "12" remains for the maximum.
  v[6] = ParseLeadingInt(CutToken(damage, " "));
  CutToken(damage, " ");  // the dash between the two numbers
  v[7] = ParseLeadingInt(damage);
  return v;
}

bool PageValuesValid(const PageValues& v) {
  for (std::size_t i = 0; i < v.size(); ++i) {
    // A label missing from the page reads as 0, so the minimum of 1 also refuses pages that lack
    // one of those labels.
    if (v[i] < (i == 3 ? 0 : 1)) return false;  // constitution may be 0
  }
  return true;
}

bool PageNamesAuthor(std::string_view page) {
  const std::string span = TextBetween(page, StatisticsMarker(), LevelMarker());
  // A byte-for-byte substring match, so case matters and a longer name containing this one also
  // counts. If either marker is missing the span is empty and the answer is false.
  return PosFrom(span, kAuthorName, 1) != 0;
}

std::string_view PageText(std::string_view clipboardText) {
  // An empty view may have a null data pointer, which must not be passed to memchr.
  if (clipboardText.empty()) return clipboardText;
  if (const void* nul = std::memchr(clipboardText.data(), '\0', clipboardText.size())) {
    clipboardText = clipboardText.substr(0, static_cast<const char*>(nul) - clipboardText.data());
  }
  return clipboardText;
}

ImportOutcome ImportPage(Controls& window, std::string_view page,
                         std::optional<BrowserLayout> layout, bool instantSimulate) {
  AuthorOpponentFlag = PageNamesAuthor(page);

  const TParseOption labels = ParseOption;
  PageValues values = ExtractPageValues(page, labels, StatMarkersFor(std::nullopt));
  // Done before validation, so the button is enabled even when the page is refused.
  window.SetEnabled(ControlId::btnSimulate, true);
  if (layout) values = ExtractPageValues(page, labels, StatMarkersFor(layout));
  if (!PageValuesValid(values)) return ImportOutcome::Refused;
  return WritePageValues(window, values, IsOwnPage(page, labels.ownPage), instantSimulate);
}

bool IsOwnPage(std::string_view page, std::string_view sentence) {
  // Positions are 1-based and 0 means absent, so 2 is the first that counts. An empty sentence
  // matches at 1 and therefore never marks an own page.
  return PosFrom(page, sentence, 1) >= 2;
}

ImportOutcome WritePageValues(Controls& window, const PageValues& values, bool ownPage,
                              bool instantSimulate) {
  if (ownPage) {
    // Undoes what ImportPage may just have set from the same page: the flag is about the opponent,
    // and this page fills the own fields.
    AuthorOpponentFlag = false;
    for (std::size_t i = 0; i < values.size(); ++i) window.SetNumber(kOwnStatFields[i], values[i]);
    return ImportOutcome::OwnPage;
  }
  for (std::size_t i = 0; i < values.size(); ++i) window.SetNumber(kEnemyStatFields[i], values[i]);
  // Comes after the loop so that all eight enemy fields are in place when the batch starts.
  if (instantSimulate) StartSimulation(window);
  return ImportOutcome::EnemyPage;
}

ImportOutcome ImportFromClipboard(Controls& window, ClipboardSource& clipboard,
                                  std::optional<BrowserLayout> layout, bool instantSimulate) {
  // PageText returns a view into this string, so it has to stay alive until ImportPage returns.
  const std::string text = clipboard.GetClipboardText();
  return ImportPage(window, PageText(text), layout, instantSimulate);
}

}  // namespace arbalon
