#pragma once

// Why a read-in wrote nothing, and what would read the page: the language
// files and layouts are tried on the same text, with no window toolkit.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/browser_layout.h"
#include "config/language.h"

namespace arbalon {

// A language file's name, as the language box shows it, and its
// [ParseOption] labels.
struct LanguageLabels {
  std::string fileName;
  TParseOption labels;
};

// A value of a reading that does not pass.
struct RefusedValue {
  std::string label;  // the value's label; the damage label for either damage number
  std::string text;   // what stands between its markers; empty when they were not found
};

// A language file and a layout other than those in force, and how the page
// reads with them.
struct PageReading {
  std::optional<std::string> languageFile;  // another language file; none: the current one
  std::optional<BrowserLayout> layout;      // another layout; none: the current one
  std::vector<RefusedValue> refused;        // empty when every value passes
};

enum class ReadInFault {
  None,           // the page reads with the language and layout in force
  NoText,         // the page text is empty
  NoLabels,       // not every stat label of the current language is on the page
  WrongLayout,    // they are, but another layout reads the page or comes nearer
  ValuesRefused,  // they are, and not every value after them passes
};

struct ReadInDiagnosis {
  ReadInFault fault = ReadInFault::None;
  std::string languageFile;             // the current one
  std::optional<BrowserLayout> layout;  // the one in force
  // ValuesRefused: the values of the current reading that do not pass.
  std::vector<RefusedValue> refused;
  // A reading with another language, layout or both: the first that works,
  // preferring the current language with another layout, then another
  // language with the current layout, then both; when none works, the one
  // with the most values passing whose labels are on the page, unless the
  // current reading is as near.
  std::optional<PageReading> suggestion;
};

// At most this many other language files are tried.
inline constexpr std::size_t kMaxOtherLanguages = 32;

// Tries the page (the text a read-in saw, PageText) with the current labels
// and the other layouts, and with the other languages' labels (those equal to
// an earlier set are skipped) and every layout. A language whose labels are
// not all on the page cannot read it and costs one search per label; the
// others cost one extraction per layout. On a page of megabytes the tries
// are fewer (16 of a 10 MB page, never fewer than 8): the last in the order
// of preference are left out.
ReadInDiagnosis DiagnoseReadIn(std::string_view page, const LanguageLabels& current,
                               std::optional<BrowserLayout> layout,
                               std::span<const LanguageLabels> others);

// The explanation in the texts given, code page 1251: one to three sentences
// joined by blanks; empty for ReadInFault::None.
std::string DescribeReadIn(const ReadInDiagnosis& diagnosis, const ReadInHintTexts& texts);

// The language files of the language folder other than `current`, with their
// labels, in the order of the language box; at most kMaxOtherLanguages.
std::vector<LanguageLabels> OtherLanguageLabels(std::string_view current);

// Why a read-in of `page` wrote nothing, as the window shows it: the labels
// of the loaded CurrentLanguageFile (ParseOption), the layout in force, the
// other files of the language folder, in the loaded HintTexts; code page 1251.
std::string ReadInHint(std::string_view page, std::string_view currentFile,
                       std::optional<BrowserLayout> layout);

}  // namespace arbalon
