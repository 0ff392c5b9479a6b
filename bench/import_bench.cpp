// Read-ins of large clipboard texts and the reading of a large language file.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "config/ini.h"
#include "config/language.h"
#include "config/paths.h"
#include "engine/codepage.h"
#include "import/page_import.h"
#include "import/read_in_hint.h"
#include "program/headless_window.h"

namespace arbalon {
namespace {

TParseOption RussianLabels() {
  return {Utf8ToCp1251("Сила"),         Utf8ToCp1251("Умение"),  Utf8ToCp1251("Ловкость"),
          Utf8ToCp1251("Выносливость"), Utf8ToCp1251("Харизма"), Utf8ToCp1251("Доспехи"),
          Utf8ToCp1251("Урон")};
}

// About `bytes` of Russian page text, with the statistics block at the very
// end so that every search runs over the whole text.
std::string LargePage(std::size_t bytes, bool withStats) {
  const std::string filler = Utf8ToCp1251(
      "Сила воли Умением Ловкостью: поединок на Арене, Доспехи героя, Урону 5\r\n"
      "Статистика клана Ржавые Подковы: 318 побед, 97 поражений\r\n");
  std::string page;
  page.reserve(bytes + 512);
  while (page.size() < bytes) page += filler;
  if (withStats) {
    page += Utf8ToCp1251(
        "Сила\r\n52\r\nУмение\r\n47\r\nЛовкость\r\n33\r\nВыносливость\r\n61\r\n"
        "Харизма\r\n9\r\nДоспехи 31\r\nУрон 15 - 24\r\n");
  }
  return page;
}

void BM_ReadInOf10MbPage(benchmark::State& state) {
  ParseOption = RussianLabels();
  FixedClipboard clipboard(LargePage(10u << 20, state.range(0) != 0));
  HeadlessWindow window;
  for (auto _ : state) {
    ImportFromClipboard(window, clipboard, BrowserLayout::FireFox, false);
    benchmark::DoNotOptimize(window.Number(ControlId::edEnemyStrength));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (10 << 20));
  state.SetLabel(state.range(0) ? "stats at the end" : "no stats");
  ParseOption = {};
}
BENCHMARK(BM_ReadInOf10MbPage)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Random bytes: every label's first byte occurs about every 256 bytes.
void BM_ReadInOf50MbNoise(benchmark::State& state) {
  ParseOption = RussianLabels();
  std::mt19937 random(3);
  std::string noise(50u << 20, '\0');
  for (char& c : noise) c = static_cast<char>(1 + random() % 255);
  FixedClipboard clipboard(std::move(noise));
  HeadlessWindow window;
  for (auto _ : state) ImportFromClipboard(window, clipboard, BrowserLayout::IE, false);
  ParseOption = {};
}
BENCHMARK(BM_ReadInOf50MbNoise)->Unit(benchmark::kMillisecond);

// A language file of 100,000 sections with the read sections at its end: the
// keys a load asks for.
void BM_ReadLargeLanguageFile(benchmark::State& state) {
  std::string text;
  for (int i = 0; i < 100000; ++i) {
    text += "[Section" + std::to_string(i) + "]\r\nStrength=Strength\r\nDamage=Damage\r\n";
  }
  text += "[Interface]\r\nbtnRead=Read in\r\n[ParseOption]\r\nStrength=Strength\r\n";
  const char* keys[] = {"Strength", "Skill",   "Agility", "Constitution",
                        "Charisma", "Armour",  "Damage",  "LifePoints",
                        "OurStat",  "btnRead", "btnHelp", "NewVersionLink"};
  for (auto _ : state) {
    const IniFile ini(text);
    for (const char* key : keys) {
      benchmark::DoNotOptimize(ini.Value("Interface", key));
      benchmark::DoNotOptimize(ini.Value("ParseOption", key));
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadLargeLanguageFile)->Unit(benchmark::kMillisecond);

// A broken INI file of 50 MB of blank and comment lines: its memory stays
// near its size (peak_rss_mb, the process's largest resident size so far).
void BM_ReadIniOfManyIgnoredLines(benchmark::State& state) {
  std::string text;
  text.reserve(50u << 20);
  while (text.size() < (50u << 20)) text += "\n\n;\n";
  text += "[ParseOption]\r\nStrength=Found\r\n";
  for (auto _ : state) {
    const IniFile ini(text);
    benchmark::DoNotOptimize(ini.Value("ParseOption", "Strength"));
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadIniOfManyIgnoredLines)->Unit(benchmark::kMillisecond);

// The same file loaded from the language folder into a window, as a pick in
// the language box does.
void BM_LoadLargeLanguageFile(benchmark::State& state) {
  std::string folder = (std::filesystem::temp_directory_path() / "arbalon-bench-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  std::filesystem::create_directory(folder + "/Lang");
  {
    std::ofstream out(folder + "/Lang/Big.lng", std::ios::binary);
    for (int i = 0; i < 100000; ++i) out << "[Section" << i << "]\r\nStrength=Strength\r\n";
    out << "[Interface]\r\nbtnRead=Read in\r\n[ParseOption]\r\nStrength=Strength\r\n";
  }
  SetExecutablePathForTesting(folder + "/arbalon");
  HeadlessWindow window;
  for (auto _ : state) LoadLanguageFile(window, "Big.lng");
  SetExecutablePathForTesting({});
  ParseOption = {};
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LoadLargeLanguageFile)->Unit(benchmark::kMillisecond);

// Why a read-in of a 10 MB page wrote nothing, with two language files beside
// the program. Arg 0: a Russian page read with English.lng and the IE layout;
// Russian.lng reads it with FireFox's markers. Arg 1: every Russian label on
// the page but no value after them, read with Russian.lng: each layout is
// tried, and English.lng's labels are looked for.
void BM_ReadInHintOf10MbPage(benchmark::State& state) {
  std::string folder = (std::filesystem::temp_directory_path() / "arbalon-bench-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  std::filesystem::create_directory(folder + "/Lang");
  std::ofstream(folder + "/Lang/English.lng", std::ios::binary) << "[Hints]\r\n";
  {
    const TParseOption r = RussianLabels();
    std::ofstream(folder + "/Lang/Russian.lng", std::ios::binary)
        << "[ParseOption]\r\nStrength=" << r.strength << "\r\nSkill=" << r.skill
        << "\r\nAgility=" << r.agility << "\r\nConstitution=" << r.constitution
        << "\r\nCharisma=" << r.charisma << "\r\nArmour=" << r.armour << "\r\nDamage=" << r.damage
        << "\r\n";
  }
  SetExecutablePathForTesting(folder + "/arbalon");
  const bool labelsOnly = state.range(0) != 0;
  CurrentLanguageFile = labelsOnly ? "Russian.lng" : "English.lng";
  ParseOption =
      labelsOnly ? RussianLabels() : TParseOption{"Strength", "Skill",  "Agility", "Constitution",
                                                  "Charisma", "Armour", "Damage"};
  const std::string page = labelsOnly ? LargePage(10u << 20, false) + Utf8ToCp1251("Харизма\r\n")
                                      : LargePage(10u << 20, true);
  const std::optional<BrowserLayout> layout =
      labelsOnly ? BrowserLayout::FireFox : BrowserLayout::IE;
  for (auto _ : state) benchmark::DoNotOptimize(ReadInHint(page, CurrentLanguageFile, layout));
  state.SetLabel(labelsOnly ? "labels, no values" : "another language reads it");
  SetExecutablePathForTesting({});
  CurrentLanguageFile = "English.lng";
  ParseOption = {};
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ReadInHintOf10MbPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The most a diagnosis does: as many other languages as are tried, all with
// their labels on a 10 MB page that none of them reads.
void BM_DiagnoseReadInWithEveryLanguageOnThePage(benchmark::State& state) {
  const TParseOption russian = RussianLabels();
  std::vector<LanguageLabels> others;
  // Distinct label sets that all stand on the page: shortened labels.
  for (std::size_t i = 0; others.size() < kMaxOtherLanguages; ++i) {
    TParseOption l = russian;
    l.damage.resize(l.damage.size() - i % 4);
    l.armour.resize(l.armour.size() - (i / 4) % 4);
    l.skill.resize(l.skill.size() - (i / 16) % 2);
    others.push_back({"Lang" + std::to_string(i) + ".lng", l});
  }
  const std::string page = LargePage(10u << 20, false) + Utf8ToCp1251("Харизма\r\n");
  const LanguageLabels current{
      "English.lng",
      {"Strength", "Skill", "Agility", "Constitution", "Charisma", "Armour", "Damage"}};
  for (auto _ : state) {
    const ReadInDiagnosis d = DiagnoseReadIn(page, current, BrowserLayout::FireFox, others);
    benchmark::DoNotOptimize(d.fault);
  }
  state.SetLabel(std::to_string(others.size()) + " languages");
}
BENCHMARK(BM_DiagnoseReadInWithEveryLanguageOnThePage)->Unit(benchmark::kMillisecond);

// The most the read-in's search does on a page nothing reads: as many other
// languages as are tried, all with their labels on a 10 MB page, then the
// lenient reading, whose labels begin many of its lines.
void BM_FindReadingWithEveryLanguageOnThePage(benchmark::State& state) {
  const TParseOption russian = RussianLabels();
  std::vector<LanguageLabels> others;
  for (std::size_t i = 0; others.size() < kMaxOtherLanguages; ++i) {
    TParseOption l = russian;
    l.damage.resize(l.damage.size() - i % 4);
    l.armour.resize(l.armour.size() - (i / 4) % 4);
    l.skill.resize(l.skill.size() - (i / 16) % 2);
    others.push_back({"Lang" + std::to_string(i) + ".lng", l});
  }
  const std::string page = LargePage(10u << 20, false) + Utf8ToCp1251("Харизма\r\n");
  const LanguageLabels current{"Russian.lng", russian};
  for (auto _ : state) {
    const std::optional<FoundReading> found =
        FindReading(page, current, BrowserLayout::FireFox, others);
    benchmark::DoNotOptimize(found.has_value());
  }
  state.SetLabel(std::to_string(others.size()) + " languages");
}
BENCHMARK(BM_FindReadingWithEveryLanguageOnThePage)->Unit(benchmark::kMillisecond);

// The lenient reading alone of a 10 MB page whose stats, as a table, stand at
// its end.
void BM_LenientReadingOf10MbPage(benchmark::State& state) {
  const std::string page = LargePage(10u << 20, false) +
                           Utf8ToCp1251(
                               "Сила\t52\r\nУмение\t47\r\nЛовкость\t33\r\nВыносливость\t61\r\n"
                               "Харизма\t9\r\nДоспехи\t31\r\nУрон\t15 - 24\r\n");
  const TParseOption labels = RussianLabels();
  for (auto _ : state) benchmark::DoNotOptimize(ReadLeniently(page, labels));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (10 << 20));
}
BENCHMARK(BM_LenientReadingOf10MbPage)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace arbalon

BENCHMARK_MAIN();
