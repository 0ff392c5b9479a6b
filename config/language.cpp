#include "config/language.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/file_io.h"
#include "config/ini.h"
#include "config/paths.h"
#include "config/platform.h"
#include "engine/codepage.h"

namespace arbalon {
namespace {

struct InterfaceText {
  std::string_view key;
  std::string_view fallback;
  ControlId control;
};

// The [Interface] keys in the order in which they are read and applied; the
// seven stat keys set the own label and, further down, the enemy label.
constexpr InterfaceText kInterface[] = {
    {"Strength", "Strength", ControlId::lblOurStrength},
    {"Skill", "Skill", ControlId::lblOurSkill},
    {"Agility", "Agility", ControlId::lblOurAgility},
    {"Constitution", "Constitution", ControlId::lblOurConstitution},
    {"Charisma", "Charisma", ControlId::lblOurCharisma},
    {"Armour", "Armour", ControlId::lblOurArmour},
    {"Damage", "Damage", ControlId::lblOurDamage},
    {"Strength", "Strength", ControlId::lblEnemyStrength},
    {"Skill", "Skill", ControlId::lblEnemySkill},
    {"Agility", "Agility", ControlId::lblEnemyAgility},
    {"Constitution", "Constitution", ControlId::lblEnemyConstitution},
    {"Charisma", "Charisma", ControlId::lblEnemyCharisma},
    {"Armour", "Armour", ControlId::lblEnemyArmour},
    {"Damage", "Damage", ControlId::lblEnemyDamage},
    {"LifePoints", "Life points", ControlId::lblEnemyLifePoints},
    {"OurStat", "OurStat", ControlId::gbOur},
    {"EnemyStat", "EnemyStat", ControlId::gbEnemy},
    {"ResultsBox", "Results", ControlId::gbResults},
    {"SrDemage", "SrDemage", ControlId::lblSrDemage},
    {"MaxDemage", "MaxDemage", ControlId::lblMaxDemage},
    {"MinDemage", "MinDemage", ControlId::lblMinDemage},
    {"Absorb", "Absorb", ControlId::lblAbsorb},
    {"Chance", "Chance", ControlId::lblChance},
    {"Calculated", "Calculated", ControlId::lblCalculated},
    {"SimulationCount", "Simulation count", ControlId::lblSimulationCount},
    {"NewVersionLink", "New versions here", ControlId::lblNewVersion},
    {"ResultBox", "Result", ControlId::gbWinChance},
    {"btnClear", "Clear", ControlId::btnClear},
    {"btnRead", "ReadIn", ControlId::btnRead},
    {"btnSimulate", "Simulate", ControlId::btnSimulate},
    {"btnHelp", "Help", ControlId::btnHelp},
    {"btnOptions", "Options", ControlId::btnOptions},
};

// The [Hints] keys and the fields they fill.
constexpr std::pair<std::string_view, std::string ReadInHintTexts::*> kHints[] = {
    {"NoText", &ReadInHintTexts::noText},
    {"NoLabels", &ReadInHintTexts::noLabels},
    {"WrongLayout", &ReadInHintTexts::wrongLayout},
    {"ValuesRefused", &ReadInHintTexts::valuesRefused},
    {"ReadsWithLanguage", &ReadInHintTexts::readsWithLanguage},
    {"ReadsWithLayout", &ReadInHintTexts::readsWithLayout},
    {"ReadsWithBoth", &ReadInHintTexts::readsWithBoth},
    {"AlmostWithLanguage", &ReadInHintTexts::almostWithLanguage},
    {"AlmostWithLayout", &ReadInHintTexts::almostWithLayout},
    {"AlmostWithBoth", &ReadInHintTexts::almostWithBoth},
    {"ValueShown", &ReadInHintTexts::valueShown},
    {"ValueNotFound", &ReadInHintTexts::valueNotFound},
    {"ValueRule", &ReadInHintTexts::valueRule},
    {"ReadWithLayout", &ReadInHintTexts::readWithLayout},
    {"ReadWithLanguage", &ReadInHintTexts::readWithLanguage},
    {"ReadWithBoth", &ReadInHintTexts::readWithBoth},
    {"ReadLeniently", &ReadInHintTexts::readLeniently},
    {"ReadLenientlyWithLanguage", &ReadInHintTexts::readLenientlyWithLanguage},
    {"ReadAsUtf8", &ReadInHintTexts::readAsUtf8},
    {"CutAtNul", &ReadInHintTexts::cutAtNul},
    {"ValueAfterBlanks", &ReadInHintTexts::valueAfterBlanks},
    {"BlanksRule", &ReadInHintTexts::blanksRule},
    {"ReadInTip", &ReadInHintTexts::readInTip},
    {"LayoutFireFox", &ReadInHintTexts::layoutFireFox},
    {"LayoutSafari", &ReadInHintTexts::layoutSafari},
    {"LayoutOpera", &ReadInHintTexts::layoutOpera},
    {"LayoutIE", &ReadInHintTexts::layoutIE},
};

// The [Analysis] keys and the fields they fill.
constexpr AnalysisKey kAnalysis[] = {
    {"Caption", &AnalysisTexts::caption},
    {"TipExact", &AnalysisTexts::tipExact},
    {"TipComputing", &AnalysisTexts::tipComputing},
    {"TipNoExact", &AnalysisTexts::tipNoExact},
    {"TipBatch", &AnalysisTexts::tipBatch},
    {"TipNoBatch", &AnalysisTexts::tipNoBatch},
    {"TipChanged", &AnalysisTexts::tipChanged},
    {"TipOpen", &AnalysisTexts::tipOpen},
    {"NoLifePoints", &AnalysisTexts::noLifePoints},
    {"Outcomes", &AnalysisTexts::outcomes},
    {"Win", &AnalysisTexts::win},
    {"Knockout", &AnalysisTexts::knockout},
    {"OnPoints", &AnalysisTexts::onPoints},
    {"Draw", &AnalysisTexts::draw},
    {"Loss", &AnalysisTexts::loss},
    {"Damage", &AnalysisTexts::damage},
    {"Exchanges", &AnalysisTexts::exchanges},
    {"OwnTotals", &AnalysisTexts::ownTotals},
    {"EnemyTotals", &AnalysisTexts::enemyTotals},
    {"Mean", &AnalysisTexts::mean},
    {"Advice", &AnalysisTexts::advice},
    {"ColumnStat", &AnalysisTexts::columnStat},
    {"ColumnPlus1", &AnalysisTexts::columnPlus1},
    {"ColumnPlus10", &AnalysisTexts::columnPlus10},
    {"ColumnChange", &AnalysisTexts::columnChange},
    {"StatSkill", &AnalysisTexts::statSkill},
    {"StatAgility", &AnalysisTexts::statAgility},
    {"StatCharisma", &AnalysisTexts::statCharisma},
    {"StatArmour", &AnalysisTexts::statArmour},
    {"StatDamageMin", &AnalysisTexts::statDamageMin},
    {"StatDamageMax", &AnalysisTexts::statDamageMax},
    {"NoPart", &AnalysisTexts::noPart},
    {"NotComputed", &AnalysisTexts::notComputed},
    {"Batch", &AnalysisTexts::batch},
    {"BatchLine", &AnalysisTexts::batchLine},
    {"Inside", &AnalysisTexts::inside},
    {"Outside", &AnalysisTexts::outside},
    {"NoBatch", &AnalysisTexts::noBatch},
    {"Changed", &AnalysisTexts::changed},
    {"NoExact", &AnalysisTexts::noExact},
    {"Computing", &AnalysisTexts::computing},
    {"Assumes", &AnalysisTexts::assumes},
    {"ArmourNextStep", &AnalysisTexts::armourNextStep},
    {"ArmourNoStep", &AnalysisTexts::armourNoStep},
    {"Plan", &AnalysisTexts::plan},
    {"PlanTitle", &AnalysisTexts::planTitle},
    {"PlanNoPoints", &AnalysisTexts::planNoPoints},
    {"PlanBadPoints", &AnalysisTexts::planBadPoints},
    {"PlanAgainstList", &AnalysisTexts::planAgainstList},
    {"PlanAgainstEnemy", &AnalysisTexts::planAgainstEnemy},
    {"PlanProgress", &AnalysisTexts::planProgress},
    {"PlanBest", &AnalysisTexts::planBest},
    {"PlanNext", &AnalysisTexts::planNext},
    {"PlanNone", &AnalysisTexts::planNone},
};

// The [Opponents] keys and the fields they fill.
constexpr OpponentKey kOpponents[] = {
    {"EnemyN", &OpponentTexts::enemyN},
    {"ColumnName", &OpponentTexts::columnName},
    {"ColumnWin", &OpponentTexts::columnWin},
    {"ColumnKnockout", &OpponentTexts::columnKnockout},
    {"ColumnLifePoints", &OpponentTexts::columnLifePoints},
    {"ColumnStrength", &OpponentTexts::columnStrength},
    {"ColumnSkill", &OpponentTexts::columnSkill},
    {"ColumnAgility", &OpponentTexts::columnAgility},
    {"ColumnConstitution", &OpponentTexts::columnConstitution},
    {"ColumnCharisma", &OpponentTexts::columnCharisma},
    {"ColumnArmour", &OpponentTexts::columnArmour},
    {"ColumnDamage", &OpponentTexts::columnDamage},
    {"Unknown", &OpponentTexts::unknown},
    {"Computing", &OpponentTexts::computing},
    {"NotComputed", &OpponentTexts::notComputed},
    {"Remove", &OpponentTexts::remove},
    {"Empty", &OpponentTexts::empty},
    {"ConfirmClear", &OpponentTexts::confirmClear},
    {"Unreadable", &OpponentTexts::unreadable},
    {"NotSaved", &OpponentTexts::notSaved},
    {"Caption", &OpponentTexts::caption},
    {"NameLabel", &OpponentTexts::nameLabel},
    {"LifePointsLabel", &OpponentTexts::lifePointsLabel},
    {"RemoveButton", &OpponentTexts::removeButton},
    {"ClearButton", &OpponentTexts::clearButton},
    {"PlanPoints", &OpponentTexts::planPointsLabel},
    {"OpenTip", &OpponentTexts::openTip},
};

// The keys of the options and help windows and of the translation notice.
constexpr WindowTextKey kWindowTexts[] = {
    {"Interface", "TranslateNotice", ControlId::lblTranslateNotice},
    {"Options", "Caption", ControlId::OptionsForm},
    {"Options", "Ok", ControlId::btnOptionsOk},
    {"Options", "Cancel", ControlId::btnOptionsCancel},
    {"Options", "Browser", ControlId::gbBrowser},
    {"Options", "FireFox", ControlId::rbFireFox},
    {"Options", "Safari", ControlId::rbSafari},
    {"Options", "Opera", ControlId::rbOpera},
    {"Options", "IE", ControlId::rbIE},
    {"Options", "InstantSimulate", ControlId::chkInstantSimulate},
    {"Help", "Caption", ControlId::HelpForm},
    {"Help", "Title", ControlId::lblHelpTitle},
    {"Help", "NewVersionLink", ControlId::lblHelpNewVersion},
    {"Help", "ForumLink", ControlId::lblForumLink},
    {"Help", "Contact", ControlId::lblIcq},
    {"Help", "Close", ControlId::btnHelpClose},
};

WindowTexts WindowTextsOf(const IniFile& file) {
  WindowTexts texts;
  for (const WindowTextKey& k : kWindowTexts)
    texts.controls[static_cast<std::size_t>(k.control)] = file.Value(k.section, k.key);
  for (std::size_t i = 0; i < kHelpTextLines; ++i)
    texts.helpLines[i] = file.Value("Help", HelpLineKey(i));
  return texts;
}

TParseOption ParseOptionOf(const IniFile& file) {
  return {file.Text("ParseOption", "Strength", "Strength"),
          file.Text("ParseOption", "Skill", "Skill"),
          file.Text("ParseOption", "Agility", "Agility"),
          file.Text("ParseOption", "Constitution", "Constitution"),
          file.Text("ParseOption", "Charisma", "Charisma"),
          file.Text("ParseOption", "Armour", "Armour"),
          file.Text("ParseOption", "Damage", "Damage"),
          file.Text("ParseOption", "OwnPage", kDefaultOwnPageSentence),
          file.Text("ParseOption", "NameStart", kDefaultNameStart),
          file.Text("ParseOption", "NameEnd", kDefaultNameEnd)};
}

void ApplyLanguage(Controls& window, const IniFile& file) {
  for (const InterfaceText& row : kInterface) {
    window.SetText(row.control, file.Text("Interface", row.key, row.fallback));
  }
  ParseOption = ParseOptionOf(file);
  const ReadInHintTexts defaults;
  for (const auto& [key, field] : kHints)
    HintTexts.*field = file.Text("Hints", key, defaults.*field);
  const AnalysisTexts analysisDefaults;
  for (const AnalysisKey& k : kAnalysis)
    AnalysisText.*k.text = file.Text("Analysis", k.key, analysisDefaults.*k.text);
  const OpponentTexts opponentDefaults;
  for (const OpponentKey& k : kOpponents)
    OpponentText.*k.text = file.Text("Opponents", k.key, opponentDefaults.*k.text);
  WindowText = WindowTextsOf(file);
}

bool IsFolder(const std::string& path) {
  return platform::TypeOf(path, true) == platform::EntryType::Folder;
}

bool HasLngExtension(const std::string& name) {
  return name.size() >= 4 && IniNamesEqual(std::string_view(name).substr(name.size() - 4), ".lng");
}

// File names are UTF-8 and the program's texts code page 1251: a name
// that converts to code page 1251 and back unchanged is listed converted, so
// the language box shows it as it is spelled; any other name is listed as its
// bytes.
std::string FileNameToText(const std::string& name) {
  std::string text = Utf8ToCp1251(name);
  return Cp1251ToUtf8(text) == name ? text : name;
}

// The language file that a listed name stands for: the name converted back to
// UTF-8, else the name's own bytes; nothing when neither is a plain file of
// the language folder or the name could reach outside it.
std::optional<std::string> LanguageFilePath(std::string_view fileName) {
  if (fileName.empty() ||
      fileName.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos ||
      fileName.find("..") != std::string_view::npos) {
    return std::nullopt;
  }
  const std::string folder = LanguageFolder() + platform::kPathSeparator;
  for (const std::string& name : {Cp1251ToUtf8(fileName), std::string(fileName)}) {
    std::string path = folder + name;
    if (platform::TypeOf(path, false) == platform::EntryType::File) return path;
  }
  return std::nullopt;
}

// --- The order in which NTFS lists a folder -----------------------------------

// The upper case of a UTF-16 unit as the $UpCase table of an NTFS volume maps
// it, for the alphabets a language file's name is written in: Latin (with
// Latin-1 and Extended-A), Greek, Cyrillic, Armenian and full-width Latin.
char16_t NtfsUpCase(char16_t c) {
  const auto minus = [c](int d) { return static_cast<char16_t>(c - d); };
  if (c >= u'a' && c <= u'z') return minus(0x20);
  if (c < 0xB5) return c;
  if (c == 0xB5) return 0x39C;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return minus(0x20);
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x17E) {
    // Pairs, the capital first, shifted by one in two runs.
    const bool oddCapitals = (c >= 0x139 && c <= 0x148) || c >= 0x179;
    // No pairs: ĸ, ŉ, Ÿ, and the dotless ı, whose capital is the plain I.
    if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x178) return c;
    return (c % 2 == 1) != oddCapitals ? minus(1) : c;
  }
  if (c >= 0x3B1 && c <= 0x3CB) return c == 0x3C2 ? char16_t{0x3A3} : minus(0x20);
  if (c == 0x3AC) return 0x386;
  if (c >= 0x3AD && c <= 0x3AF) return minus(0x25);
  if (c == 0x3CC) return 0x38C;
  if (c == 0x3CD || c == 0x3CE) return minus(0x3F);
  if (c >= 0x430 && c <= 0x44F) return minus(0x20);
  if (c >= 0x450 && c <= 0x45F) return minus(0x50);  // ѐ to џ, і and ї among them
  if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F))
    return c % 2 == 1 ? minus(1) : c;
  if (c >= 0x4C1 && c <= 0x4CE) return c % 2 == 0 ? minus(1) : c;
  if (c == 0x4CF) return 0x4C0;
  if (c >= 0x561 && c <= 0x586) return minus(0x30);
  if (c >= 0xFF41 && c <= 0xFF5A) return minus(0x20);
  return c;
}

// A file name's UTF-16 units. The file system gives UTF-8; a byte that is no
// part of a UTF-8 sequence (a POSIX name may hold any) counts as the code
// page 1251 character that the language box shows for it.
std::u16string Utf16Of(std::string_view name) {
  std::u16string units;
  std::size_t i = 0;
  while (i < name.size()) {
    const auto b = static_cast<unsigned char>(name[i]);
    const int length = b < 0x80           ? 1
                       : (b >> 5) == 0x6  ? 2
                       : (b >> 4) == 0xE  ? 3
                       : (b >> 3) == 0x1E ? 4
                                          : 0;
    char32_t cp = length == 1   ? b
                  : length == 2 ? (b & 0x1F)
                  : length == 3 ? (b & 0x0F)
                                : (b & 0x07);
    bool valid = length > 0 && i + static_cast<std::size_t>(length) <= name.size();
    for (int k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(name[i + static_cast<std::size_t>(k)]);
      valid = (next & 0xC0) == 0x80;
      cp = (cp << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are no UTF-8.
    constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    valid = valid && cp >= kLeast[length] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
    if (!valid) {
      units += static_cast<char16_t>(Cp1251ToCodePoint(b));
      ++i;
      continue;
    }
    if (cp >= 0x10000) {
      units += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      units += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      units += static_cast<char16_t>(cp);
    }
    i += static_cast<std::size_t>(length);
  }
  return units;
}

}  // namespace

std::span<const AnalysisKey> AnalysisKeys() {
  return kAnalysis;
}

std::span<const OpponentKey> OpponentKeys() {
  return kOpponents;
}

std::span<const WindowTextKey> WindowTextKeys() {
  return kWindowTexts;
}

std::string HelpLineKey(std::size_t line) {
  return "Line" + std::to_string(line + 1);
}

std::string LanguageFolder() {
  const std::string base = ExecutableFolder();  // ends in a separator
  const std::string exact = base + "Lang";
  if (IsFolder(exact)) return exact;
  // Names are case-sensitive here: take the first folder (by name) whose
  // name is "Lang" in some other letter case.
  std::vector<std::string> candidates;
  for (const std::string& name : platform::ListFolder(base).value_or(std::vector<std::string>())) {
    if (IniNamesEqual(name, "Lang") && IsFolder(base + name)) candidates.push_back(name);
  }
  if (candidates.empty()) return exact;
  std::sort(candidates.begin(), candidates.end(), NtfsNameLess);
  return base + candidates.front();
}

bool IsLoadableLanguageFile(std::string_view fileName) {
  return LanguageFilePath(fileName).has_value();
}

bool NtfsNameLess(std::string_view a, std::string_view b) {
  const std::u16string ua = Utf16Of(a), ub = Utf16Of(b);
  const auto upperLess = [](char16_t x, char16_t y) { return NtfsUpCase(x) < NtfsUpCase(y); };
  if (std::lexicographical_compare(ua.begin(), ua.end(), ub.begin(), ub.end(), upperLess))
    return true;
  if (std::lexicographical_compare(ub.begin(), ub.end(), ua.begin(), ua.end(), upperLess))
    return false;
  // The same name to NTFS, which holds only one of them; a POSIX folder may
  // hold both.
  if (ua != ub) return ua < ub;
  return a < b;
}

std::vector<std::string> LanguageFileNames() {
  std::vector<std::string> files;
  for (const std::string& name :
       platform::ListFolder(LanguageFolder()).value_or(std::vector<std::string>())) {
    if (HasLngExtension(name)) files.push_back(name);
  }
  // NTFS lists a folder in this order; other file systems in no useful one.
  // The names as the file system gives them: their code page 1251 forms
  // would order differently.
  std::sort(files.begin(), files.end(), NtfsNameLess);
  std::vector<std::string> names;
  names.reserve(files.size());
  for (const std::string& name : files) names.push_back(FileNameToText(name));
  return names;
}

void ListLanguageFiles(Controls& window) {
  window.ClearItems(ControlId::cbLanguage);
  for (const std::string& name : LanguageFileNames()) window.AddItem(ControlId::cbLanguage, name);
}

std::optional<TParseOption> ReadParseOptionOf(std::string_view fileName) {
  const std::optional<std::string> path = LanguageFilePath(fileName);
  if (!path) return std::nullopt;
  return ParseOptionOf(ReadIniFile(*path));
}

void LoadLanguageFile(Controls& window, std::string_view fileName) {
  IniFile file;
  if (const std::optional<std::string> path = LanguageFilePath(fileName)) {
    file = ReadIniFile(*path);
  }
  ApplyLanguage(window, file);
  const int count = window.ItemCount(ControlId::cbLanguage);
  int match = -1;
  for (int i = 0; i < count; ++i) {
    if (window.ItemText(ControlId::cbLanguage, i) == CurrentLanguageFile) match = i;
  }
  if (match >= 0) window.SetCurrentIndex(ControlId::cbLanguage, match);
}

bool LoadLanguageFileFromPath(Controls& window, const std::string& path, std::string* error) {
  std::optional<std::string> bytes = ReadFileBytes(path, error);
  if (!bytes) return false;
  ApplyLanguage(window, IniFile(IniTextOf(*bytes)));
  return true;
}

void ChangeLanguage(Controls& window) {
  const int index = window.CurrentIndex(ControlId::cbLanguage);
  CurrentLanguageFile = index >= 0 && index < window.ItemCount(ControlId::cbLanguage)
                            ? window.ItemText(ControlId::cbLanguage, index)
                            : std::string();
  LoadLanguageFile(window, CurrentLanguageFile);
}

}  // namespace arbalon
