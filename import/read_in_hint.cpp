#include "import/read_in_hint.h"

#include <algorithm>
#include <array>

#include "engine/format.h"
#include "import/page_import.h"
#include "import/text_scan.h"

namespace arbalon {
namespace {

constexpr std::array<BrowserLayout, 4> kLayouts = {BrowserLayout::FireFox, BrowserLayout::Safari,
                                                   BrowserLayout::Opera, BrowserLayout::IE};

// The labels in the order of PageValues' stats, the damage once.
std::array<const std::string*, 7> LabelsInOrder(const TParseOption& l) {
  return {&l.strength, &l.skill, &l.agility, &l.constitution, &l.charisma, &l.armour, &l.damage};
}

// Whether every label whose value cannot be 0 stands on the page: without
// one, that value is 0 and the page is refused, whatever the layout.
// Constitution may be 0, so a page may lack its label.
bool LabelsOnPage(std::string_view page, const TParseOption& labels) {
  for (const std::string* label : LabelsInOrder(labels)) {
    if (label == &labels.constitution) continue;
    if (page.find(*label) == std::string_view::npos) return false;
  }
  return true;
}

int MinimumOf(std::size_t value) {
  return value == 3 ? 0 : 1;  // constitution may be 0
}

int PassingValues(const PageValues& values) {
  int passing = 0;
  for (std::size_t i = 0; i < values.size(); ++i) passing += values[i] >= MinimumOf(i);
  return passing;
}

// The values of a reading that do not pass, with the texts they were read from.
std::vector<RefusedValue> RefusedValues(std::string_view page, const TParseOption& labels,
                                        const StatMarkers& m, const PageValues& values) {
  std::vector<RefusedValue> refused;
  const auto order = LabelsInOrder(labels);
  for (std::size_t i = 0; i < 6; ++i) {
    if (values[i] >= MinimumOf(i)) continue;
    const bool armour = i == 5;
    const std::string start = *order[i] + std::string(armour ? m.armourSuffix : m.baseSuffix);
    refused.push_back({*order[i], TextBetween(page, start, armour ? m.armourEnd : m.baseEnd)});
  }
  if (values[6] < 1 || values[7] < 1) {
    refused.push_back({labels.damage, TextBetween(page, labels.damage + std::string(m.damageSuffix),
                                                  m.damageEnd)});
  }
  return refused;
}

// Each try reads the page once per label; so many bytes of page in all are
// tried (16 tries of a 10 MB page), and never fewer tries than two languages
// with every layout need.
constexpr std::size_t kTriedBytes = std::size_t{160} << 20;
constexpr std::size_t kMinTries = 8;

struct Candidate {
  const LanguageLabels* language;       // nullptr: the current one
  std::optional<BrowserLayout> layout;  // none: the current one
};

// The first line of a value's text, not too long to show.
std::string Excerpt(std::string_view text) {
  constexpr std::size_t kLength = 24;
  text = text.substr(0, text.find_first_of("\r\n"));
  if (text.size() <= kLength) return std::string(text);
  return std::string(text.substr(0, kLength)) + "...";
}

std::string ValueList(const std::vector<RefusedValue>& refused, const ReadInHintTexts& texts) {
  std::string list;
  for (const RefusedValue& v : refused) {
    if (!list.empty()) list += ", ";
    list += v.text.empty() ? FillIn(texts.valueNotFound, {v.label})
                           : FillIn(texts.valueShown, {v.label, Excerpt(v.text)});
  }
  return list;
}

const std::string& LayoutText(std::optional<BrowserLayout> layout, const ReadInHintTexts& texts) {
  switch (layout.value_or(BrowserLayout::FireFox)) {  // none reads as FireFox
    case BrowserLayout::FireFox:
      return texts.layoutFireFox;
    case BrowserLayout::Safari:
      return texts.layoutSafari;
    case BrowserLayout::Opera:
      return texts.layoutOpera;
    case BrowserLayout::IE:
      return texts.layoutIE;
  }
  return texts.layoutFireFox;
}

}  // namespace

ReadInDiagnosis DiagnoseReadIn(std::string_view page, const LanguageLabels& current,
                               std::optional<BrowserLayout> layout,
                               std::span<const LanguageLabels> others) {
  ReadInDiagnosis d;
  d.languageFile = current.fileName;
  d.layout = layout;
  if (page.empty()) {
    d.fault = ReadInFault::NoText;
    return d;
  }
  const StatMarkers markers = StatMarkersFor(layout);
  std::vector<BrowserLayout> otherLayouts;
  for (BrowserLayout l : kLayouts) {
    if (StatMarkersFor(l) != markers) otherLayouts.push_back(l);
  }
  std::vector<const LanguageLabels*> languages;  // other languages that may read the page
  for (std::size_t i = 0; i < others.size() && i < kMaxOtherLanguages; ++i) {
    const LanguageLabels& other = others[i];
    bool seen = other.labels == current.labels;
    for (const LanguageLabels* l : languages) seen = seen || l->labels == other.labels;
    if (!seen && LabelsOnPage(page, other.labels)) languages.push_back(&other);
  }
  const bool labelsOnPage = LabelsOnPage(page, current.labels);

  // In the order of preference; the current reading first.
  std::vector<Candidate> candidates;
  if (labelsOnPage) {
    candidates.push_back({nullptr, std::nullopt});
    for (BrowserLayout l : otherLayouts) candidates.push_back({nullptr, l});
  }
  for (const LanguageLabels* language : languages) candidates.push_back({language, std::nullopt});
  for (const LanguageLabels* language : languages) {
    for (BrowserLayout l : otherLayouts) candidates.push_back({language, l});
  }

  const Candidate* works = nullptr;
  const Candidate* nearest = nullptr;
  int nearestPassing = -1;
  PageValues nearestValues{};
  PageValues currentValues{};
  // A long page is tried fewer times: the tail of the order is left out.
  const std::size_t tries =
      std::max(kMinTries, kTriedBytes / std::max<std::size_t>(page.size(), 1));
  if (candidates.size() > tries) candidates.resize(tries);
  for (const Candidate& c : candidates) {
    const TParseOption& labels = c.language ? c.language->labels : current.labels;
    const PageValues values =
        ExtractPageValues(page, labels, StatMarkersFor(c.layout ? c.layout : layout));
    if (&c == candidates.data() && labelsOnPage) currentValues = values;
    const int passing = PassingValues(values);
    if (passing == static_cast<int>(values.size())) {
      works = &c;
      break;
    }
    if (passing > nearestPassing) {
      nearest = &c;
      nearestPassing = passing;
      nearestValues = values;
    }
  }
  if (works == candidates.data() && labelsOnPage) return d;  // it reads as it is

  const Candidate* chosen = works ? works : nearest;
  const bool currentChosen = chosen && !chosen->language && !chosen->layout;
  if (chosen && !currentChosen) {
    PageReading reading;
    if (chosen->language) reading.languageFile = chosen->language->fileName;
    reading.layout = chosen->layout;
    if (!works) {
      const TParseOption& labels = chosen->language ? chosen->language->labels : current.labels;
      reading.refused = RefusedValues(
          page, labels, StatMarkersFor(chosen->layout ? chosen->layout : layout), nearestValues);
    }
    d.suggestion = std::move(reading);
  }
  if (!labelsOnPage) {
    d.fault = ReadInFault::NoLabels;
  } else if (d.suggestion && d.suggestion->layout) {
    d.fault = ReadInFault::WrongLayout;
  } else {
    d.fault = ReadInFault::ValuesRefused;
    d.refused = RefusedValues(page, current.labels, markers, currentValues);
  }
  return d;
}

std::string DescribeReadIn(const ReadInDiagnosis& d, const ReadInHintTexts& texts) {
  std::string out;
  bool valuesShown = false;
  switch (d.fault) {
    case ReadInFault::None:
      return out;
    case ReadInFault::NoText:
      return texts.noText;
    case ReadInFault::NoLabels:
      out = FillIn(texts.noLabels, {d.languageFile});
      break;
    case ReadInFault::WrongLayout:
      out = FillIn(texts.wrongLayout, {LayoutText(d.layout, texts)});
      break;
    case ReadInFault::ValuesRefused:
      out = FillIn(texts.valuesRefused, {ValueList(d.refused, texts)});
      valuesShown = true;
      break;
  }
  if (d.suggestion) {
    const PageReading& s = *d.suggestion;
    const std::string language = s.languageFile.value_or(d.languageFile);
    const std::string& layout = LayoutText(s.layout, texts);
    std::string sentence;
    if (s.refused.empty()) {
      if (s.languageFile && s.layout) {
        sentence = FillIn(texts.readsWithBoth, {language, layout});
      } else if (s.languageFile) {
        sentence = FillIn(texts.readsWithLanguage, {language});
      } else {
        sentence = FillIn(texts.readsWithLayout, {layout});
      }
    } else {
      const std::string values = ValueList(s.refused, texts);
      if (s.languageFile && s.layout) {
        sentence = FillIn(texts.almostWithBoth, {language, layout, values});
      } else if (s.languageFile) {
        sentence = FillIn(texts.almostWithLanguage, {language, values});
      } else {
        sentence = FillIn(texts.almostWithLayout, {layout, values});
      }
      valuesShown = true;
    }
    out += ' ';
    out += sentence;
  }
  if (valuesShown) {
    out += ' ';
    out += texts.valueRule;
  }
  return out;
}

std::vector<LanguageLabels> OtherLanguageLabels(std::string_view current) {
  std::vector<LanguageLabels> others;
  for (std::string& name : LanguageFileNames()) {
    if (others.size() == kMaxOtherLanguages) break;
    if (name == current) continue;
    if (std::optional<TParseOption> labels = ReadParseOptionOf(name))
      others.push_back({std::move(name), std::move(*labels)});
  }
  return others;
}

std::string ReadInHint(std::string_view page, std::string_view currentFile,
                       std::optional<BrowserLayout> layout) {
  if (page.empty()) return HintTexts.noText;  // no files to read for that
  const LanguageLabels current{std::string(currentFile), ParseOption};
  const std::vector<LanguageLabels> others = OtherLanguageLabels(currentFile);
  return DescribeReadIn(DiagnoseReadIn(page, current, layout, others), HintTexts);
}

}  // namespace arbalon
