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
#include "engine/controls.h"
#include "import/page_import.h"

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
  // in the order of FindReading (the lenient reading left out); when none
  // works, the one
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

// The values of the lenient reading: for each label its first occurrence
// that begins a line (after blanks or tabs at most) and is followed by
// blanks, tabs or line breaks, or by nothing, and then a number (damage: two
// numbers with a hyphen between them, blanks around it allowed). Nothing when
// a label, an empty one included, has no such occurrence.
std::optional<PageValues> ReadLeniently(std::string_view page, const TParseOption& labels);

// A reading that passes validation.
struct FoundReading {
  const LanguageLabels* language = nullptr;  // one of `others`; nullptr: the current labels
  std::optional<BrowserLayout> layout;       // another layout; none: the chosen one
  bool lenient = false;
  PageValues values{};
};

// The first reading of the page that passes validation, in this order: the
// chosen layout with the current labels (as ImportPage reads); the other
// layouts, FireFox, Opera, IE, Safari, with them; each other language in the
// order given, with the chosen layout and then the others; last the lenient
// reading with the current labels and then with each other language's.
// Labels equal to earlier ones, and labels not all on the page, are left
// out; the limits of DiagnoseReadIn hold (kMaxOtherLanguages, fewer tries
// on a page of megabytes, the last in the order left out).
std::optional<FoundReading> FindReading(std::string_view page, const LanguageLabels& current,
                                        std::optional<BrowserLayout> layout,
                                        std::span<const LanguageLabels> others);

// What a read-in used, for its note.
struct ReadInReport {
  ImportOutcome outcome = ImportOutcome::Refused;
  std::optional<BrowserLayout> layout;      // another layout than the chosen one
  std::optional<std::string> languageFile;  // another language file, to be named
  bool lenient = false;
  bool asUtf8 = false;    // the page was taken as UTF-8 text
  bool cutAtNul = false;  // the page was cut at a NUL byte
};

// The read-ins of one run: the current labels, then every layout, language
// file and the lenient reading. A language file whose labels read a page is
// tried first among the language files at the later read-ins, and named in
// the note the first time only.
class PageReader {
 public:
  // Sets AuthorOpponentFlag from the page, enables btnSimulate and writes
  // the values of the first reading that passes (FindReading with the
  // language files of the language folder other than `currentFile`): into the
  // own fields when `intoOwn` or the sentence of the labels that read it
  // marks the player's own page, else into the enemy fields.
  ReadInReport Read(Controls& window, std::string_view page, const TParseOption& current,
                    std::string_view currentFile, std::optional<BrowserLayout> layout,
                    bool instantSimulate, bool intoOwn = false);
  // The same with the language files given, in their order.
  ReadInReport Read(Controls& window, std::string_view page, const LanguageLabels& current,
                    std::optional<BrowserLayout> layout, std::vector<LanguageLabels> others,
                    bool instantSimulate, bool intoOwn = false);

 private:
  std::string preferred_;           // the language file that last read a page
  std::vector<std::string> named_;  // the language files a note has named
};

// The note on a read-in that needed more than the chosen layout and the
// current labels, in the texts given; the layouts named by the captions of
// the options window's radio buttons in `window`. Empty when there is nothing
// to say.
std::string DescribeReading(const ReadInReport& report, const ReadInHintTexts& texts,
                            const Controls& window);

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
