#include "import/read_in_hint.h"

#include <algorithm>
#include <array>

#include "engine/author_flag.h"
#include "engine/format.h"
#include "engine/numbers.h"
#include "import/page_import.h"
#include "import/text_scan.h"

namespace arbalon {
namespace {

// The order in which the other layouts are tried: the common ones first.
constexpr std::array<BrowserLayout, 4> kLayouts = {BrowserLayout::FireFox, BrowserLayout::Opera,
                                                   BrowserLayout::IE, BrowserLayout::Safari};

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
  bool lenient = false;
};

// The readings to try, in order, and what the ordering found out.
struct SearchPlan {
  std::vector<Candidate> candidates;
  bool labelsOnPage = false;  // the current labels
};

SearchPlan PlanSearch(std::string_view page, const LanguageLabels& current,
                      std::optional<BrowserLayout> layout, std::span<const LanguageLabels> others,
                      bool lenient) {
  SearchPlan plan;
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
  plan.labelsOnPage = LabelsOnPage(page, current.labels);

  std::vector<Candidate>& candidates = plan.candidates;
  if (plan.labelsOnPage) {
    candidates.push_back({nullptr, std::nullopt});
    for (BrowserLayout l : otherLayouts) candidates.push_back({nullptr, l});
  }
  for (const LanguageLabels* language : languages) {
    candidates.push_back({language, std::nullopt});
    for (BrowserLayout l : otherLayouts) candidates.push_back({language, l});
  }
  if (lenient) {
    if (plan.labelsOnPage) candidates.push_back({nullptr, std::nullopt, true});
    for (const LanguageLabels* language : languages)
      candidates.push_back({language, std::nullopt, true});
  }
  // A long page is tried fewer times: the tail of the order is left out.
  const std::size_t tries =
      std::max(kMinTries, kTriedBytes / std::max<std::size_t>(page.size(), 1));
  if (candidates.size() > tries) candidates.resize(tries);
  return plan;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

bool IsLineBreak(char c) {
  return c == '\r' || c == '\n';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The digits at `at` as a number, `at` moved past them; nothing without one.
std::optional<int32_t> NumberAt(std::string_view page, std::size_t& at) {
  const std::size_t begin = at;
  while (at < page.size() && IsDigit(page[at])) ++at;
  if (at == begin) return std::nullopt;
  return ParseLeadingInt(page.substr(begin, at - begin));
}

// The lenient value after the first fitting occurrence of the label: one
// number, or with `range` two with a hyphen between them.
std::optional<std::pair<int32_t, int32_t>> LenientValue(std::string_view page,
                                                        std::string_view label, bool range) {
  // A label of blanks alone would begin every line.
  if (label.find_first_not_of(" \t\r\n") == std::string_view::npos) return std::nullopt;
  for (std::size_t at = page.find(label); at != std::string_view::npos;
       at = page.find(label, at + 1)) {
    std::size_t before = at;
    while (before > 0 && IsBlank(page[before - 1])) --before;
    if (before > 0 && !IsLineBreak(page[before - 1])) continue;  // in the middle of a line
    std::size_t v = at + label.size();
    while (v < page.size() && (IsBlank(page[v]) || IsLineBreak(page[v]))) ++v;
    const std::optional<int32_t> first = NumberAt(page, v);
    if (!first) continue;
    if (!range) return std::pair{*first, 0};
    while (v < page.size() && IsBlank(page[v])) ++v;
    if (v == page.size() || page[v] != '-') continue;
    ++v;
    while (v < page.size() && IsBlank(page[v])) ++v;
    if (const std::optional<int32_t> second = NumberAt(page, v)) return std::pair{*first, *second};
  }
  return std::nullopt;
}

// The first line of a value's text, not too long to show.
std::string Excerpt(std::string_view text) {
  constexpr std::size_t kLength = 24;
  text = text.substr(0, text.find_first_of("\r\n"));
  if (text.size() <= kLength) return std::string(text);
  return std::string(text.substr(0, kLength)) + "...";
}

// A value's text that is a number of at least 1 after blanks or a tab
// ("    48", "\t48"), which the player sees on the page as a good value: the
// number; empty for any other text.
std::string_view NumberAfterBlanks(std::string_view text) {
  if (text.empty() || !(text[0] == ' ' || text[0] == '\t')) return {};
  text.remove_prefix(std::min(text.find_first_not_of(" \t"), text.size()));
  std::size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  text = text.substr(0, digits);
  return ParseLeadingInt(text) >= 1 ? text : std::string_view();
}

// The refused values as a list; `afterBlanks` is set when one of them is a
// number after blanks or a tab, `others` when another is.
std::string ValueList(const std::vector<RefusedValue>& refused, const ReadInHintTexts& texts,
                      bool& afterBlanks, bool& others) {
  std::string list;
  for (const RefusedValue& v : refused) {
    if (!list.empty()) list += ", ";
    const std::string_view number = NumberAfterBlanks(v.text);
    if (!number.empty()) {
      list += FillIn(texts.valueAfterBlanks, {v.label, number});
      afterBlanks = true;
      continue;
    }
    others = true;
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
  SearchPlan plan = PlanSearch(page, current, layout, others, false);
  const bool labelsOnPage = plan.labelsOnPage;
  std::vector<Candidate>& candidates = plan.candidates;

  const Candidate* works = nullptr;
  const Candidate* nearest = nullptr;
  int nearestPassing = -1;
  PageValues nearestValues{};
  PageValues currentValues{};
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

std::optional<PageValues> ReadLeniently(std::string_view page, const TParseOption& labels) {
  PageValues values{};
  const auto order = LabelsInOrder(labels);
  for (std::size_t i = 0; i < 6; ++i) {
    const auto value = LenientValue(page, *order[i], false);
    if (!value) return std::nullopt;
    values[i] = value->first;
  }
  const auto damage = LenientValue(page, labels.damage, true);
  if (!damage) return std::nullopt;
  values[6] = damage->first;
  values[7] = damage->second;
  return values;
}

std::optional<FoundReading> FindReading(std::string_view page, const LanguageLabels& current,
                                        std::optional<BrowserLayout> layout,
                                        std::span<const LanguageLabels> others) {
  if (page.empty()) return std::nullopt;
  const SearchPlan plan = PlanSearch(page, current, layout, others, true);
  for (const Candidate& c : plan.candidates) {
    const TParseOption& labels = c.language ? c.language->labels : current.labels;
    PageValues values{};
    if (c.lenient) {
      const std::optional<PageValues> lenient = ReadLeniently(page, labels);
      if (!lenient) continue;
      values = *lenient;
    } else {
      values = ExtractPageValues(page, labels, StatMarkersFor(c.layout ? c.layout : layout));
    }
    if (PageValuesValid(values)) return FoundReading{c.language, c.layout, c.lenient, values};
  }
  return std::nullopt;
}

ReadInReport PageReader::Read(Controls& window, std::string_view page, const TParseOption& current,
                              std::string_view currentFile, std::optional<BrowserLayout> layout,
                              bool instantSimulate, bool intoOwn) {
  const LanguageLabels labels{std::string(currentFile), current};
  // The language folder is read only for a page the current labels do not read.
  std::vector<LanguageLabels> others;
  if (!PageValuesValid(ExtractPageValues(page, current, StatMarkersFor(layout))))
    others = OtherLanguageLabels(currentFile);
  return Read(window, page, labels, layout, std::move(others), instantSimulate, intoOwn);
}

ReadInReport PageReader::Read(Controls& window, std::string_view page,
                              const LanguageLabels& current, std::optional<BrowserLayout> layout,
                              std::vector<LanguageLabels> others, bool instantSimulate,
                              bool intoOwn) {
  AuthorOpponentFlag = PageNamesAuthor(page);
  window.SetEnabled(ControlId::btnSimulate, true);
  // The file that read the last page comes first among the others.
  const auto preferred = std::find_if(others.begin(), others.end(), [this](const auto& l) {
    return !preferred_.empty() && l.fileName == preferred_;
  });
  if (preferred != others.end()) std::rotate(others.begin(), preferred, preferred + 1);

  ReadInReport report;
  const std::optional<FoundReading> found = FindReading(page, current, layout, others);
  if (!found) return report;
  const TParseOption& labels = found->language ? found->language->labels : current.labels;
  const bool own = intoOwn || IsOwnPage(page, labels.ownPage);
  report.outcome = WritePageValues(window, found->values, own, instantSimulate && !own);
  report.layout = found->layout;
  report.lenient = found->lenient;
  if (found->language) {
    const std::string& file = found->language->fileName;
    preferred_ = file;
    if (std::find(named_.begin(), named_.end(), file) == named_.end()) {
      named_.push_back(file);
      report.languageFile = file;
    }
  }
  return report;
}

std::string LayoutCaption(const Controls& window, BrowserLayout layout) {
  switch (layout) {
    case BrowserLayout::FireFox:
      return window.Text(ControlId::rbFireFox);
    case BrowserLayout::Safari:
      return window.Text(ControlId::rbSafari);
    case BrowserLayout::Opera:
      return window.Text(ControlId::rbOpera);
    case BrowserLayout::IE:
      return window.Text(ControlId::rbIE);
  }
  return {};
}

std::string DescribeReading(const ReadInReport& r, const ReadInHintTexts& texts,
                            const Controls& window) {
  std::vector<std::string> sentences;
  if (r.cutAtNul) sentences.push_back(texts.cutAtNul);
  if (r.asUtf8) sentences.push_back(texts.readAsUtf8);
  if (r.outcome != ImportOutcome::Refused) {
    if (r.lenient) {
      sentences.push_back(r.languageFile
                              ? FillIn(texts.readLenientlyWithLanguage, {*r.languageFile})
                              : texts.readLeniently);
    } else if (r.layout && r.languageFile) {
      sentences.push_back(
          FillIn(texts.readWithBoth, {LayoutCaption(window, *r.layout), *r.languageFile}));
    } else if (r.layout) {
      sentences.push_back(FillIn(texts.readWithLayout, {LayoutCaption(window, *r.layout)}));
    } else if (r.languageFile) {
      sentences.push_back(FillIn(texts.readWithLanguage, {*r.languageFile}));
    }
  }
  std::string out;
  for (const std::string& sentence : sentences) {
    if (!out.empty()) out += ' ';
    out += sentence;
  }
  return out;
}

std::string DescribeReadIn(const ReadInDiagnosis& d, const ReadInHintTexts& texts) {
  std::string out;
  bool valuesShown = false;  // values that fail the rule
  bool afterBlanks = false;  // values after blanks or a tab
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
      out = FillIn(texts.valuesRefused, {ValueList(d.refused, texts, afterBlanks, valuesShown)});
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
      const std::string values = ValueList(s.refused, texts, afterBlanks, valuesShown);
      if (s.languageFile && s.layout) {
        sentence = FillIn(texts.almostWithBoth, {language, layout, values});
      } else if (s.languageFile) {
        sentence = FillIn(texts.almostWithLanguage, {language, values});
      } else {
        sentence = FillIn(texts.almostWithLayout, {layout, values});
      }
    }
    out += ' ';
    out += sentence;
  }
  if (afterBlanks) {
    out += ' ';
    out += texts.blanksRule;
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
