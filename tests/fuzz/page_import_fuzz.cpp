// Feeds arbitrary clipboard texts to the read-in, under every layout and with
// both label sets, and checks the text helpers against their definitions.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/author_flag.h"
#include "engine/codepage.h"
#include "program/headless_window.h"
#include "import/page_import.h"
#include "import/read_in_hint.h"
#include "import/text_scan.h"

using namespace arbalon;

namespace {

// Byte 0 of the input picks the label set with its top bit and the layout with its other bits
// modulo 5, and the bytes after it are the clipboard text. Each run imports that text twice:
// through the clipboard path into one window, then through PageReader into another, with the
// opposite label set as a fallback. ParseOption is global and has to be set before the first
// import, because the second takes it as the labels in force. A broken expectation aborts, which
// the fuzzer records as a crash.
void Check(bool condition) {
  if (!condition) std::abort();
}

TParseOption Labels(bool russian) {
  if (!russian) {
    return {"Strength", "Skill", "Agility", "Constitution", "Charisma", "Armour", "Damage"};
  }
  return {Utf8ToCp1251("Сила"),         Utf8ToCp1251("Умение"),  Utf8ToCp1251("Ловкость"),
          Utf8ToCp1251("Выносливость"), Utf8ToCp1251("Харизма"), Utf8ToCp1251("Доспехи"),
          Utf8ToCp1251("Урон")};
}

void CheckHelpers(std::string_view text) {
  // Markers are two short pieces of the input itself.
  const std::size_t cut = text.size() / 3;
  // With 30 bytes cut is 10, so a is the first four bytes and b the two from offset 10. Below
  // three bytes cut is 0 and a is empty, so the helpers meet an empty marker too.
  const std::string_view a = text.substr(0, std::min<std::size_t>(cut, 4));
  const std::string_view b = text.substr(cut, std::min<std::size_t>(text.size() - cut, 2));
  const std::string between = TextBetween(text, a, b);
  if (!between.empty()) {
    const TextPos start = PosAfter(text, a, 1);
    // Positions count from 1 and 0 or less means not found, hence the minus 1 before indexing.
    Check(start > 0);
    Check(text.substr(static_cast<std::size_t>(start) - 1, between.size()) == between);
    Check(PosFrom(text, b, start) == start + static_cast<TextPos>(between.size()));
  }
  const TextPos p = PosFrom(text, b, 1);
  if (p > 0) Check(text.substr(static_cast<std::size_t>(p) - 1, b.size()) == b);
  const TextPos c = CharPosition(text, ' ');
  Check(c == -1 || text[static_cast<std::size_t>(c) - 1] == ' ');

  std::string rest(text.substr(0, 256));
  const std::size_t before = rest.size();
  const std::string token = CutToken(rest, " -");
  Check(token.size() + rest.size() <= before);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const uint8_t choice = data[0];
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

  static const std::optional<BrowserLayout> kLayouts[] = {std::nullopt, BrowserLayout::FireFox,
                                                          BrowserLayout::Safari,
                                                          BrowserLayout::Opera, BrowserLayout::IE};
  ParseOption = Labels(choice & 0x80);
  HeadlessWindow window;
  window.SetText(ControlId::edEnemyLifePoints, "77");
  FixedClipboard clipboard(text);
  ImportFromClipboard(window, clipboard, kLayouts[(choice & 0x7F) % 5], false);

  Check(window.Enabled(ControlId::btnSimulate));
  // The value set before the import serves as a sentinel: reading a page has to leave this box
  // alone.
  Check(window.Text(ControlId::edEnemyLifePoints) == "77");
  const bool own = !window.Text(ControlId::edOurStrength).empty();
  const bool enemy = !window.Text(ControlId::edEnemyStrength).empty();
  Check(!(own && enemy));
  if (own) Check(!AuthorOpponentFlag);
  if (own || enemy) {
    const ControlId first = own ? ControlId::edOurStrength : ControlId::edEnemyStrength;
    Check(window.Number(first) >= 1);
  }

  // The whole search of the read-in: with the other language's labels too.
  HeadlessWindow searched;
  PageReader reader;
  const LanguageLabels current{"Current.lng", ParseOption};
  std::vector<LanguageLabels> others{{"Other.lng", Labels(!(choice & 0x80))}};
  const ReadInReport report = reader.Read(searched, PageText(text), current,
                                          kLayouts[(choice & 0x7F) % 5], std::move(others), false);
  // This holds one way only: the reader may succeed through the other labels where the plain
  // import refused.
  if (own || enemy) Check(report.outcome != ImportOutcome::Refused);
  if (report.outcome != ImportOutcome::Refused) {
    const bool ownSide = report.outcome == ImportOutcome::OwnPage;
    Check(searched.Number(ownSide ? ControlId::edOurStrength : ControlId::edEnemyStrength) >= 1);
  }
  (void)ReadLeniently(text, ParseOption);

  CheckHelpers(text);
  return 0;
}
