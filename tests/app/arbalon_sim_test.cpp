// The built arbalon-sim program, run as a user runs it.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "run_program.h"

#ifndef _WIN32
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// POSIX leaves it to the program to declare environ. RunSimOn hands it to posix_spawn, so the
// child runs with this process's environment.
extern char** environ;
#endif

namespace {

using Outcome = arbalon::testing::ProgramOutcome;

// Runs arbalon-sim; `inputFile` (a path), when given, is its standard input.
Outcome RunSim(const std::vector<std::string>& args, const std::string& inputFile = {}) {
  std::string input;
  if (!inputFile.empty()) {
    // Binary mode and a whole read keep the page's bytes and line ends as they are. A file that
    // cannot be opened gives an empty input, the same as no file at all.
    std::ifstream in(inputFile, std::ios::binary);
    input.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return arbalon::testing::RunProgram(ARBALON_SIM_PATH, args, input);
}

// A name for a temporary file that no other test program uses at once.
std::string UniqueName(std::string_view stem) {
  static std::atomic<unsigned> counter{0};
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  // The counter keeps names apart when two calls fall on the same clock tick: the parts after the
  // stamp are "_0", then "_1".
  return std::string(stem) + std::to_string(stamp) + "_" + std::to_string(counter.fetch_add(1));
}

// Splits each line at its first '=', so a value may hold more of them; a name printed twice keeps
// its last value. Looking up a name that was not printed adds it with an empty value, so f["x"] ==
// "" holds for a missing field as well as an empty one. Tests that must tell the two apart use
// count().
std::map<std::string, std::string> Fields(const std::string& text) {
  std::map<std::string, std::string> f;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const auto eq = line.find('=');
    // The whole name is compared, so only lines named exactly "message" are left out.
    if (eq != std::string::npos && line.compare(0, eq, "message") != 0)
      f[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return f;
}

// Several tests rest on these numbers: the 24.2 % win chance, the exact 24.2074, the width of the
// interval and the pinned seeded figures all change with them. Each test adds its own options to a
// copy.
const std::vector<std::string> kMatchup = {
    "--set", "edOurSkill=50",       "--set", "edOurAgility=40",    "--set", "edOurCharisma=30",
    "--set", "edOurArmour=100",     "--set", "edOurDamageMin=5",   "--set", "edOurDamageMax=10",
    "--set", "edEnemySkill=45",     "--set", "edEnemyAgility=45",  "--set", "edEnemyCharisma=20",
    "--set", "edEnemyArmour=200",   "--set", "edEnemyDamageMin=4", "--set", "edEnemyDamageMax=12",
    "--set", "edEnemyLifePoints=90"};

TEST(ArbalonSim, RunsABatchAndPrintsEveryEditBox) {
  auto args = kMatchup;
  args.insert(args.end(), {"--set", "edSimulationCount=20000"});
  const Outcome o = RunSim(args);
  EXPECT_EQ(o.exitCode, 0) << o.err;
  EXPECT_EQ(o.err, "");
  auto f = Fields(o.out);
  // This counts distinct names, so a new field in the plain output must be counted here too.
  // Options such as --seed and --exact print further names.
  EXPECT_EQ(f.size(), 32u);
  EXPECT_EQ(f["edProgress"], "20000");
  EXPECT_EQ(f["edOurAbsorb"], "0-1");
  EXPECT_EQ(f["edEnemyAbsorb"], "2-3");
  EXPECT_EQ(f["edOurCalcChance"], "52");
  // The model gives 24.2 %; 20000 fights put it within about a point.
  const double win = std::stod(f["edWinChance"]);
  // The batch has no seed, so the bounds must hold for any run. The standard deviation is
  // sqrt(0.242 * 0.758 / 20000), about 0.3 points, which puts both bounds more than five of them
  // away from 24.2.
  EXPECT_GT(win, 22.5);
  EXPECT_LT(win, 26);
  EXPECT_EQ(o.out.find("message="), std::string::npos);
  // The name and its '=' are 14 characters. The output has to begin with this field, even though
  // the matchup never sets it.
  EXPECT_EQ(o.out.substr(0, 14), "edOurStrength=");
}

TEST(ArbalonSim, NoBatchPrintsTheFieldsAsSet) {
  // Letters are refused, as the digits-only field refuses them.
  const Outcome letters = RunSim({"--set", "edOurStrength=Сила", "--no-batch"});
  // A refused value ends the run before any field is printed, hence the empty output beside the
  // exit code.
  EXPECT_EQ(letters.exitCode, 2);
  EXPECT_EQ(letters.out, "");
  const Outcome o = RunSim({"--set", "edOurStrength=45", "--no-batch"});
  EXPECT_EQ(o.exitCode, 0);
  auto f = Fields(o.out);
  EXPECT_EQ(f["edOurStrength"], "45");
  // The count was not set, so this is its default; it is printed although no batch runs.
  EXPECT_EQ(f["edSimulationCount"], "1000");
  EXPECT_EQ(f["edProgress"], "");
  EXPECT_EQ(f["edWinChance"], "");
}

TEST(ArbalonSim, JsonIsOneObject) {
  const Outcome o =
      RunSim({"--format", "json", "--set", "edSimulationCount=3", "--set", "edOurStrength=45"});
  EXPECT_EQ(o.exitCode, 0);
  EXPECT_EQ(o.out.front(), '{');
  // Numbers are JSON numbers; the absorption ranges and empty fields are strings.
  EXPECT_NE(o.out.find("\"edOurStrength\": 45,"), std::string::npos);
  // The comma ends the number, so 30 would not pass for 3, and the missing quotes show that it is
  // not a string.
  EXPECT_NE(o.out.find("\"edProgress\": 3,"), std::string::npos);
  EXPECT_NE(o.out.find("\"edOurAbsorb\": \"0-0\""), std::string::npos);
  EXPECT_NE(o.out.find("\"edEnemyStrength\": \"\""), std::string::npos);
  EXPECT_NE(o.out.find("\"messages\": []"), std::string::npos);
}

TEST(ArbalonSim, BadArgumentsExitWithTwoAndOneLine) {
  // Only the first element names its type: the loop takes the list's element type from it, and the
  // bare braces after it are converted to that type.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--frobnicate"},
                                               {"--set", "edWinChance=1"},
                                               {"--set", "x"},
                                               {"--format", "yaml"},
                                               {"positional"}}) {
    const Outcome o = RunSim(args);
    EXPECT_EQ(o.exitCode, 2) << args[0];
    EXPECT_EQ(o.out, "") << args[0];
    // Exactly one line feed means one message line, properly ended, with no usage text after it.
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
  }
}

std::string Page(const char* name) {
  return std::string(ARBALON_TEST_DATA) + "/" + name;
}

// The pages are copied from the Russian game: their labels come from Russian.lng.
const std::string kRussian =
    (std::filesystem::path(ARBALON_SIM_PATH).parent_path() / "Lang" / "Russian.lng").string();

TEST(ArbalonSim, ReadInsAndSetsMakeOneMatchupInTheOrderGiven) {
  const Outcome o =
      RunSim({"--language", kRussian, "--read", Page("page_firefox_own.txt"), "--read",
              Page("page_firefox_enemy.txt"), "--set", "edEnemyLifePoints=120", "--set",
              "edOurSkill=60", "--set", "edSimulationCount=200"});
  ASSERT_EQ(o.exitCode, 0) << o.err;
  auto f = Fields(o.out);
  // The own page's numbers, then one of them typed over.
  EXPECT_EQ(f["edOurStrength"], "45");
  // The page gives a skill too, and the later --set replaces it. Were the options not applied in
  // the order given, the page's number could stand here instead.
  EXPECT_EQ(f["edOurSkill"], "60");
  EXPECT_EQ(f["edOurDamageMax"], "19");
  EXPECT_EQ(f["edEnemyStrength"], "52");
  EXPECT_EQ(f["edEnemyDamageMin"], "15");
  EXPECT_EQ(f["edEnemyDamageMax"], "24");
  EXPECT_EQ(f["edEnemyLifePoints"], "120");
  EXPECT_EQ(f["edProgress"], "200");
}

TEST(ArbalonSim, EachLayoutReadsItsOwnPagesOnly) {
  for (const char* layout : {"Safari", "Opera", "IE"}) {
    // Only the file name takes the lower-case form, as in page_ie_enemy.txt. The option gets the
    // layout's name as spelled above, because a lower-case "firefox" is refused as unknown.
    std::string lower(layout);
    // std::tolower is undefined for negative values other than EOF, and a plain char may be
    // negative, so the character goes through unsigned char first.
    for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string page = Page(("page_" + lower + "_enemy.txt").c_str());
    const Outcome read =
        RunSim({"--language", kRussian, "--layout", layout, "--read", page, "--no-batch"});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    EXPECT_EQ(Fields(read.out)["edEnemyArmour"], "31") << layout;
    // Another layout's markers do not find these numbers: strictly, the
    // read-in is refused.
    const Outcome wrong = RunSim(
        {"--language", kRussian, "--layout", "FireFox", "--read", page, "--no-batch", "--strict"});
    // Code 3 stands for a read-in that was refused, unlike the 2 for bad arguments. The fields are
    // still printed after it, which the next check relies on.
    EXPECT_EQ(wrong.exitCode, 3) << layout;
    // For the Opera page the exit code alone shows the refusal; its field is not checked.
    if (lower != "opera") {
      EXPECT_EQ(Fields(wrong.out)["edEnemyArmour"], "") << layout;
    }
    // Without --strict the other layouts are tried, as in the window.
    const Outcome tried =
        RunSim({"--language", kRussian, "--layout", "FireFox", "--read", page, "--no-batch"});
    EXPECT_EQ(tried.exitCode, 0) << layout << tried.err;
    EXPECT_EQ(Fields(tried.out)["edEnemyArmour"], "31") << layout;
    // The Safari page's line feeds become CR LF, as in the window: Opera's.
    const std::string used = lower == "ie" ? "Ослик" : "Опера";
    // The whole error output is compared, so the notice has to be the only line. It names the
    // layout that found the numbers, not the one asked for.
    EXPECT_EQ(tried.err,
              "arbalon-sim: --read " + page + ": Вчитано как текст из браузера «" + used + "».\n");
  }
}

// A page saved on Linux reads as the window reads it from the clipboard.
TEST(ArbalonSim, ALinuxCopyReadsAsTheWindowReadsIt) {
  const std::string page = Page("page_opera_enemy_lf.txt");
  const Outcome o = RunSim({"--language", kRussian, "--read", page, "--no-batch"});
  ASSERT_EQ(o.exitCode, 0) << o.err;
  EXPECT_EQ(Fields(o.out)["edEnemyDamageMax"], "24");
  EXPECT_EQ(o.err, "arbalon-sim: --read " + page + ": Вчитано как текст из браузера «Опера».\n");
  // --strict anywhere keeps the bytes as they are.
  EXPECT_EQ(RunSim({"--strict", "--language", kRussian, "--read", page, "--no-batch"}).exitCode, 3);
  // Here --strict comes after the --read it governs, so it has to be known before the page is
  // judged.
  EXPECT_EQ(RunSim({"--language", kRussian, "--read", page, "--no-batch", "--strict"}).exitCode, 3);
  EXPECT_EQ(RunSim({"--language", kRussian, "--layout", "Opera", "--read", page, "--no-batch",
                    "--strict"})
                .exitCode,
            3)
      << "not even with the layout the window would need";
}

TEST(ArbalonSim, LanguageAndEncodingChooseLabelsAndBytes) {
  // English labels are found with the default English.lng, not with Russian.lng.
  const std::string english = Page("page_firefox_enemy_english.txt");
  EXPECT_NE(Fields(RunSim({"--read", english, "--no-batch"}).out)["edEnemySkill"], "");
  EXPECT_EQ(Fields(RunSim({"--language", kRussian, "--read", english, "--no-batch", "--strict"})
                       .out)["edEnemySkill"],
            "");

  // A UTF-8 copy of a page reads the same once converted.
  const auto utf8 =
      std::filesystem::temp_directory_path() / (UniqueName("arbalon_sim_utf8_") + ".txt");
  {
    std::ifstream in(Page("page_firefox_enemy.txt"), std::ios::binary);
    // The extra parentheses around the first iterator matter: without them this line would declare
    // a function named cp instead of a string.
    std::string cp((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string converted;
    // The bytes are taken as unsigned char, since as a signed char a Cyrillic letter would be
    // negative and fail the comparison with 0xC0.
    for (unsigned char c : cp) {
      // Cyrillic letters of code page 1251 (0xC0..0xFF) are U+0410..U+044F.
      char32_t cpnt = c >= 0xC0 ? 0x0410 + (c - 0xC0) : c;
      if (cpnt < 0x80) {
        converted += static_cast<char>(cpnt);
      } else if (c >= 0xC0) {
        // Code points from U+0410 to U+044F take two bytes in UTF-8. The byte 0xCF becomes 0x0410
        // + 0x0F = 0x041F, whose upper bits give 0xD0 and whose lower six bits give 0x9F.
        converted += static_cast<char>(0xC0 | (cpnt >> 6));
        converted += static_cast<char>(0x80 | (cpnt & 0x3F));
      } else {
        // Bytes from 0x80 to 0xBF follow no such simple rule and become question marks, so the
        // field checked below has to be found without them.
        converted += '?';
      }
    }
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // the program opens it.
    std::ofstream(utf8, std::ios::binary) << converted;
  }
  const std::vector<std::string> read = {"--language", kRussian, "--read", utf8.string(),
                                         "--no-batch"};
  auto strict = read;
  strict.push_back("--strict");
  // Taken strictly, the UTF-8 bytes are read as code page 1251, where each Cyrillic letter turns
  // into two others and the labels are not found.
  EXPECT_EQ(Fields(RunSim(strict).out)["edEnemySkill"], "");
  // Without --strict a page that reads only as UTF-8 is read so, and said.
  const Outcome guessed = RunSim(read);
  EXPECT_EQ(Fields(guessed.out)["edEnemySkill"], "47");
  EXPECT_NE(guessed.err.find("Текст прочитан как UTF-8."), std::string::npos) << guessed.err;
  auto converting = read;
  converting.insert(converting.begin(), {"--encoding", "utf-8"});
  EXPECT_EQ(Fields(RunSim(converting).out)["edEnemySkill"], "47");
  // The three runs above all read this file, so it is removed only after the last of them.
  std::filesystem::remove(utf8);
}

TEST(ArbalonSim, ReadsAPageFromStandardInput) {
  const Outcome o =
      RunSim({"--language", kRussian, "--layout", "Safari", "--read", "-", "--no-batch"},
             Page("page_safari_own.txt"));
  ASSERT_EQ(o.exitCode, 0) << o.err;
  EXPECT_EQ(Fields(o.out)["edOurDamageMax"], "19");
}

TEST(ArbalonSim, MissingFilesAndUnknownLayoutsRunNothing) {
  // The messages below print args[1], so each case needs at least two elements. The case "/"
  // exists but is a folder, so it checks a failed read rather than a missing file.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--read", "/nonexistent/page.txt"},
        {"--language", "/nonexistent/English.lng"},
        {"--read", "/"},
        {"--layout", "firefox"},
        {"--encoding", "koi8-r"}}) {
    const Outcome o = RunSim(args);
    EXPECT_EQ(o.exitCode, 2) << args[0] << " " << args[1];
    EXPECT_EQ(o.out, "") << args[1];
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
  }
}

TEST(ArbalonSim, ExactFiguresWithoutFights) {
  auto args = kMatchup;
  args.insert(args.end(), {"--exact", "--advise", "--histogram", "--no-batch"});
  const Outcome o = RunSim(args);
  ASSERT_EQ(o.exitCode, 0) << o.err;
  EXPECT_EQ(o.err, "");
  auto f = Fields(o.out);
  EXPECT_EQ(f["edProgress"], "");  // no fight ran
  // count() is used because a lookup with [] would give an empty string for a field that is absent
  // and for one that is printed empty.
  EXPECT_EQ(f.count("interval.winChance"), 0u);
  // The model's 24.2 %, the same figure the batch approaches.
  EXPECT_EQ(f["exact.winChance"].substr(0, 7), "24.2074");
  // The four outcomes are percentages and exclude each other, so they make up 100. The win chance
  // is not added, since knockouts and wins on points already cover it. The histogram's shares are
  // fractions and add up to 1.
  double outcomes = 0, own = 0;
  for (const char* name :
       {"exact.knockoutChance", "exact.pointsWinChance", "exact.drawChance", "exact.lossChance"})
    outcomes += std::stod(f[name]);
  EXPECT_NEAR(outcomes, 100, 1e-5);
  // std::stod throws on an empty string, so a figure that was not printed fails the test instead
  // of counting as zero.
  EXPECT_GT(std::stod(f["advise.edOurSkill.plus10"]), std::stod(f["advise.edOurSkill.plus1"]));
  for (const auto& [name, value] : f)
    if (name.starts_with("histogram.own.")) own += std::stod(value);
  EXPECT_NEAR(own, 1, 1e-9);
  EXPECT_EQ(o.out.find("message="), std::string::npos);

  args.insert(args.end(), {"--format", "json"});
  const Outcome json = RunSim(args);
  ASSERT_EQ(json.exitCode, 0) << json.err;
  // No comma follows the number in the searched text, so more decimals may come after it.
  EXPECT_NE(json.out.find("\"winChance\": 24.2074"), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("\"own\": [0"), std::string::npos);
}

TEST(ArbalonSim, ExactBesideABatchHasTheBatchsInterval) {
  auto args = kMatchup;
  args.insert(args.end(), {"--set", "edSimulationCount=2000", "--exact"});
  const Outcome o = RunSim(args);
  ASSERT_EQ(o.exitCode, 0) << o.err;
  auto f = Fields(o.out);
  const std::string interval = f["interval.winChance"];
  // A chance is never negative, so the first '-' is the one between the two bounds.
  const auto dash = interval.find('-');
  // The test must stop here without a dash: npos + 1 wraps round to 0, and the upper bound would
  // be read from the start of the text.
  ASSERT_NE(dash, std::string::npos) << interval;
  const double low = std::stod(interval.substr(0, dash)),
               high = std::stod(interval.substr(dash + 1));
  // Around the batch's own chance, as wide as 2000 fights make it.
  const double win = std::stod(f["edWinChance"]);
  EXPECT_LT(low, win);
  EXPECT_GT(high, win);
  // A 95 % interval fits this: 2 * 1.96 * sqrt(0.242 * 0.758 / 2000) is about 0.0375, or 3.75
  // points. The tolerance leaves room for the width to move with the chance of an unseeded batch.
  EXPECT_NEAR(high - low, 3.7, 0.3);
}

#ifndef _WIN32
// How a run on the given descriptors ended: its exit code (-1 when a signal
// ended it, the signal then in `signal`), standard output and standard error.
struct Ended {
  // It also stays -1, with signal 0, when the program could not be started. A real exit code lies
  // between 0 and 255, so the two cannot be confused.
  int exitCode = -1;
  int signal = 0;
  std::string out;
  std::string err;
};

// A file that does not exist reads as an empty string. RunSimOn counts on this, because its output
// file is made only when the output is captured.
std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs arbalon-sim with standard input and output on this process's `in` and
// `out` (-1: closed), and files for what it writes where none is given.
Ended RunSimOn(const std::vector<std::string>& args, int in, int out) {
  const std::string outFile =
      (std::filesystem::temp_directory_path() / UniqueName("sim_out")).string();
  const std::string errFile =
      (std::filesystem::temp_directory_path() / UniqueName("sim_err")).string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // These actions run in the child only. The copy that dup2 makes there does not inherit
  // close-on-exec, so callers can open their descriptors with O_CLOEXEC and the child keeps just
  // the copy.
  if (in < 0)
    posix_spawn_file_actions_addclose(&actions, 0);
  else
    posix_spawn_file_actions_adddup2(&actions, in, 0);
  // An `out` of 1 does not pass on this process's own standard output: it asks for the output in a
  // file, returned in Ended::out. With any other value Ended::out stays empty.
  if (out < 0)
    posix_spawn_file_actions_addclose(&actions, 1);
  else if (out == 1)
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
  else
    posix_spawn_file_actions_adddup2(&actions, out, 1);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  std::vector<std::string> all = {ARBALON_SIM_PATH};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of `all`, which must not change or go away before
  // posix_spawn returns. The list has to end with a null pointer.
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  Ended e;
  pid_t pid = 0;
  // posix_spawn returns the error number itself, with 0 for success.
  const int spawned = posix_spawn(&pid, ARBALON_SIM_PATH, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return e;
  int status = 0;
  // A signal handled in this process can interrupt the wait. Without the repeat, status would
  // still be 0 and read as a normal exit with code 0.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) e.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) e.signal = WTERMSIG(status);
  // The files are read only after the child has ended, so they hold all it wrote.
  e.out = FileText(outFile);
  e.err = FileText(errFile);
  std::filesystem::remove(outFile);
  std::filesystem::remove(errFile);
  return e;
}

TEST(ArbalonSim, AReaderThatHasGoneEndsTheRunWithOneAndNoMessage) {
  auto args = kMatchup;
  args.insert(args.end(), {"--exact", "--histogram", "--advise", "--no-batch"});
  for (const std::vector<std::string>& run :
       {args, std::vector<std::string>{"--help"},
        std::vector<std::string>{"--set", "edSimulationCount=5"}}) {
    int ends[2];
    // With O_CLOEXEC the child gets neither end of the pipe by inheritance, only the copy RunSimOn
    // makes as its standard output.
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    close(ends[0]);  // no one reads
    const Ended e = RunSimOn(run, -1, ends[1]);
    close(ends[1]);
    // Writing to a pipe without a reader raises SIGPIPE, which by default ends the process. A
    // signal of 0 shows that the program came to its own exit instead.
    EXPECT_EQ(e.signal, 0) << run[0];
    EXPECT_EQ(e.exitCode, 1) << run[0];
    EXPECT_EQ(e.err, "") << run[0];
  }
  // An output that is not open at all is one nobody reads either.
  const Ended closed = RunSimOn({"--no-batch"}, -1, -1);
  EXPECT_EQ(closed.exitCode, 1);
  EXPECT_EQ(closed.err, "");
}

TEST(ArbalonSim, AFullOutputEndsTheRunWithOneAndSaysSo) {
  // On Linux, writes to this device fail with ENOSPC, as on a full disk. Systems without it skip
  // the test.
  const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (full < 0) GTEST_SKIP() << "no /dev/full here";
  for (const std::vector<std::string>& run :
       {std::vector<std::string>{"--help"}, std::vector<std::string>{"--no-batch", "--exact"}}) {
    const Ended e = RunSimOn(run, -1, full);
    EXPECT_EQ(e.exitCode, 1) << run[0];
    EXPECT_EQ(e.err, "arbalon-sim: could not write the output: " +
                         std::string(std::strerror(ENOSPC)) + "\n");
  }
  close(full);
}

TEST(ArbalonSim, AnUnreadableStandardInputIsNoEmptyPage) {
  // A folder can be opened for reading, but reading from it fails. That gives a standard input
  // that is open and yet unreadable, beside the closed one.
  const int folder = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  // The expected code comes from a named file that cannot be read, so both kinds of failed read
  // must end alike.
  const int unreadableFile = RunSim({"--read", "/"}).exitCode;
  for (int in : {-1, folder}) {
    // Another read-in first, so that a file the program opens could take a closed descriptor.
    const Ended e = RunSimOn({"--language", kRussian, "--read", Page("page_firefox_own.txt"),
                              "--read", "-", "--no-batch"},
                             in, 1);
    EXPECT_EQ(e.exitCode, unreadableFile) << in;
    EXPECT_EQ(e.out, "") << in;
    EXPECT_EQ(e.err, "arbalon-sim: --read -: unable to read standard input\n") << in;
  }
  close(folder);
  // An empty one is an empty page.
  const Outcome empty = RunSim({"--read", "-"});
  // An empty page is a refused read-in, code 3, and not a failed read. The message is in English
  // because no --language is given.
  EXPECT_EQ(empty.exitCode, 3);
  EXPECT_NE(empty.err.find("The clipboard holds no text"), std::string::npos) << empty.err;
}
#endif

TEST(ArbalonSim, HelpExitsWithZero) {
  const Outcome o = RunSim({"--help"});
  EXPECT_EQ(o.exitCode, 0);
  EXPECT_NE(o.out.find("--set NAME=VALUE"), std::string::npos);
}

// The numbers are passed as text, so a seed at the very end of its range reaches the program
// unchanged.
std::vector<std::string> SeededRun(const char* count, const char* seed, const char* threads) {
  auto args = kMatchup;
  args.insert(args.end(),
              {"--set", std::string("edSimulationCount=") + count, "--seed", seed, "--threads",
               threads});
  return args;
}

// The same seed gives the same output on any number of threads, and on any
// system: the figures below are pinned, so the Windows build under Wine
// must print what the Linux build prints.
TEST(ArbalonSim, ASeededRunPrintsTheSameWhateverTheThreadsAndTheSystem) {
  std::string first;
  for (const char* threads : {"1", "2", "3", "8"}) {
    const Outcome o = RunSim(SeededRun("50000", "2026", threads));
    ASSERT_EQ(o.exitCode, 0) << o.err;
    // The run on one thread comes first and becomes the reference for the others.
    if (first.empty()) first = o.out;
    EXPECT_EQ(o.out, first) << threads << " threads";
  }
  auto f = Fields(first);
  EXPECT_EQ(f["edProgress"], "50000");
  // These figures belong to this matchup, count and seed together; a change in how seeded fights
  // draw their random numbers changes them as well.
  EXPECT_EQ(f["edWinChance"], "24.34");
  EXPECT_EQ(f["edOurAvgDamage"], "29.35");
  EXPECT_EQ(f["edEnemyAvgDamage"], "40.46");
  EXPECT_EQ(f["edOurHitRate"], "51.36");
  EXPECT_EQ(f["edEnemyHitRate"], "51.44");
  EXPECT_EQ(f["edOurMaxDamage"], "75");
  EXPECT_EQ(f["edEnemyMaxDamage"], "109");
  EXPECT_EQ(f["seed"], "2026");
  // The seed line follows the fields.
  EXPECT_NE(first.find("edEnemyMaxDamage=109\nseed=2026\n"), std::string::npos);

  const Outcome other = RunSim(SeededRun("50000", "2027", "4"));
  EXPECT_NE(other.out, first) << "another seed, another batch";
  const Outcome json = RunSim([] {
    auto args = SeededRun("3000", "18446744073709551615", "2");
    args.insert(args.end(), {"--format", "json"});
    return args;
  }());
  EXPECT_EQ(json.exitCode, 0);
  // 18446744073709551615 is 2^64 - 1, the largest seed accepted, and it has to appear digit for
  // digit as a bare number. The text around it also fixes its place, after the fields and before
  // the messages.
  EXPECT_NE(json.out.find("\n  },\n  \"seed\": 18446744073709551615,\n  \"messages\""),
            std::string::npos)
      << json.out;
}

TEST(ArbalonSim, WithoutASeedNoSeedIsPrintedAndAnyThreadCountRuns) {
  // 256 is the largest thread count accepted; the next test has 257 refused.
  for (const char* threads : {"1", "3", "256"}) {
    auto args = kMatchup;
    args.insert(args.end(), {"--set", "edSimulationCount=30000", "--threads", threads});
    const Outcome o = RunSim(args);
    EXPECT_EQ(o.exitCode, 0) << o.err;
    auto f = Fields(o.out);
    EXPECT_EQ(f["edProgress"], "30000") << threads;
    EXPECT_EQ(f.count("seed"), 0u);
    // The model gives 24.2 %; 30000 fights put it within about a point.
    EXPECT_NEAR(std::stod(f["edWinChance"]), 24.2, 1.6) << threads;
  }
}

TEST(ArbalonSim, BadThreadsAndSeedsExitWithTwoAndSayWhy) {
  // The cases lie just outside the ranges, such as 0 and 257 threads or a seed of 2^64, or are
  // forms a lenient number parser would take: a plus sign, a leading space, a fraction, an
  // exponent.
  const std::pair<const char*, const char*> cases[] = {
      {"--threads", "0"},  {"--threads", "-1"},  {"--threads", "257"},
      {"--threads", "x"},  {"--threads", ""},    {"--threads", "2.5"},
      {"--threads", "+2"}, {"--seed", "-1"},     {"--seed", "18446744073709551616"},
      {"--seed", "abc"},   {"--seed", ""},       {"--seed", " 5"},
      {"--seed", "1e3"},   {"--seed", "99999999999999999999999"},
  };
  for (const auto& [option, value] : cases) {
    // Name and value are joined by '=', so an empty value stays with its option and "-1" cannot be
    // taken for an option of its own.
    const Outcome o = RunSim({std::string(option) + "=" + value});
    EXPECT_EQ(o.exitCode, 2) << option << " " << value;
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find(option), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("whole number"), std::string::npos) << o.err;
  }
}

}  // namespace
