// Diagnoses arbitrary page texts with the English, the Russian and a set of
// fuzzed labels under every layout, and holds the diagnosis to what the
// read-in itself does: it finds no fault exactly when the page imports, a
// reading it says works does import, and when it names none, none works.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/ini.h"
#include "engine/codepage.h"
#include "import/page_import.h"
#include "import/read_in_hint.h"
#include "program/headless_window.h"

using namespace arbalon;

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

constexpr std::array<BrowserLayout, 4> kLayouts = {BrowserLayout::FireFox, BrowserLayout::Safari,
                                                   BrowserLayout::Opera, BrowserLayout::IE};

// The labels of a shipped language file, as a load would set them.
TParseOption ShippedLabels(const char* file) {
  const IniFile ini = ReadIniFile(std::string(ARBALON_LANG_SOURCE) + "/" + file);
  TParseOption l{ini.Text("ParseOption", "Strength", "Strength"),
                 ini.Text("ParseOption", "Skill", "Skill"),
                 ini.Text("ParseOption", "Agility", "Agility"),
                 ini.Text("ParseOption", "Constitution", "Constitution"),
                 ini.Text("ParseOption", "Charisma", "Charisma"),
                 ini.Text("ParseOption", "Armour", "Armour"),
                 ini.Text("ParseOption", "Damage", "Damage")};
  return l;
}

const LanguageLabels& English() {
  static const LanguageLabels l{"English.lng", ShippedLabels("English.lng")};
  return l;
}
const LanguageLabels& Russian() {
  static const LanguageLabels l{"Russian.lng", ShippedLabels("Russian.lng")};
  return l;
}

// Whether a real read-in of the page with these labels and this layout
// writes anything.
bool Imports(std::string_view page, const TParseOption& labels,
             std::optional<BrowserLayout> layout) {
  ParseOption = labels;
  static HeadlessWindow window;  // what a read-in does depends on the page alone
  return ImportPage(window, page, layout, false) != ImportOutcome::Refused;
}

bool SameMarkers(std::optional<BrowserLayout> a, std::optional<BrowserLayout> b) {
  return StatMarkersFor(a) == StatMarkersFor(b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const uint8_t choice = data[0];
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);

  // The page runs to the first NUL, as a read-in sees the clipboard; the
  // pieces after it, separated by NULs, are the labels of a third language
  // (missing ones are the English labels).
  const std::string_view page = PageText(rest);
  LanguageLabels fuzzed{"Fuzzed.lng", English().labels};
  if (page.size() < rest.size()) {
    std::string* fields[] = {&fuzzed.labels.strength, &fuzzed.labels.skill,
                             &fuzzed.labels.agility,  &fuzzed.labels.constitution,
                             &fuzzed.labels.charisma, &fuzzed.labels.armour,
                             &fuzzed.labels.damage};
    std::string_view tail = rest.substr(page.size() + 1);
    for (std::string* field : fields) {
      const std::size_t end = std::min(tail.find('\0'), tail.size());
      *field = std::string(tail.substr(0, end));
      if (end == tail.size()) break;
      tail.remove_prefix(end + 1);
    }
  }

  static const std::optional<BrowserLayout> kChoices[] = {std::nullopt, BrowserLayout::FireFox,
                                                          BrowserLayout::Safari,
                                                          BrowserLayout::Opera, BrowserLayout::IE};
  const std::optional<BrowserLayout> layout = kChoices[(choice & 7) % 5];
  const LanguageLabels* all[] = {&English(), &Russian(), &fuzzed};
  const LanguageLabels& current = *all[((choice >> 3) & 3) % 3];
  std::vector<LanguageLabels> others;
  if (choice & 0x20) {  // the same labels under another name: skipped
    others.push_back(current);
    others.back().fileName = "Copy.lng";
  }
  for (const LanguageLabels* l : all)
    if (l != &current) others.push_back(*l);
  if (choice & 0x40) std::swap(others.front(), others.back());

  const ReadInDiagnosis d = DiagnoseReadIn(page, current, layout, others);
  const std::string said = DescribeReadIn(d, ReadInHintTexts{});
  Check(d.languageFile == current.fileName);
  Check(d.layout == layout);
  Check(said.empty() == (d.fault == ReadInFault::None));
  Check((d.fault == ReadInFault::NoText) == page.empty());

  // No fault exactly when the page imports as it is.
  const bool importsNow = Imports(page, current.labels, layout);
  Check(importsNow == (d.fault == ReadInFault::None));
  if (d.fault == ReadInFault::None) {
    Check(!d.suggestion && d.refused.empty());
    return 0;
  }
  if (d.fault == ReadInFault::ValuesRefused) Check(!d.refused.empty());
  if (d.fault == ReadInFault::NoLabels) {
    const TParseOption& l = current.labels;
    bool missing = false;
    for (const std::string* label :
         {&l.strength, &l.skill, &l.agility, &l.charisma, &l.armour, &l.damage})
      missing = missing || page.find(*label) == std::string_view::npos;
    Check(missing);
    Check(said.find(current.fileName) != std::string::npos);  // names the file in force
  }

  // A suggestion names something other than what is in force, and reads as it says.
  const LanguageLabels* suggested = nullptr;
  if (d.suggestion) {
    const PageReading& s = *d.suggestion;
    Check(s.languageFile || s.layout);
    if (s.layout) Check(!SameMarkers(s.layout, layout));
    if (s.languageFile) {
      for (const LanguageLabels& l : others)
        if (l.fileName == *s.languageFile) suggested = &l;
      Check(suggested != nullptr);
      Check(suggested->labels != current.labels);
      Check(said.find(*s.languageFile) != std::string::npos);
    }
    const TParseOption& labels = suggested ? suggested->labels : current.labels;
    const std::optional<BrowserLayout> with = s.layout ? s.layout : layout;
    Check(Imports(page, labels, with) == s.refused.empty());
    if (d.fault == ReadInFault::WrongLayout) Check(s.layout.has_value());
  }
  const bool works = d.suggestion && d.suggestion->refused.empty();

  // Nothing it prefers reads the page; without a working suggestion nothing does.
  if (!works || d.suggestion->languageFile) {
    for (BrowserLayout l : kLayouts)
      if (!SameMarkers(l, layout)) Check(!Imports(page, current.labels, l));
  }
  if (works && d.suggestion->languageFile && d.suggestion->layout) {
    for (const LanguageLabels& other : others) Check(!Imports(page, other.labels, layout));
  }
  if (!works) {
    for (const LanguageLabels& other : others) {
      Check(!Imports(page, other.labels, layout));
      for (BrowserLayout l : kLayouts) Check(!Imports(page, other.labels, l));
    }
  }
  return 0;
}
