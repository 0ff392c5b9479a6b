#include "app/sim/run.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <istream>
#include <new>
#include <ostream>

#include "app/sim/writers.h"
#include "common.h"
#include "config/language.h"
#include "engine/batch.h"
#include "engine/codepage.h"
#include "engine/run_batch.h"
#include "engine/stat_plan.h"
#include "program/layout.h"

namespace arbalon::sim {

std::variant<Report, Failure> Execute(const Options& options, std::istream& in,
                                      std::ostream* notes) {
  Session session;
  session.input = &in;
  session.strict = options.strict;
  session.notes = notes;
  if (options.languageFile) {
    std::string error;
    if (!LoadLanguageFileFromPath(session.window, *options.languageFile, &error))
      return Failure{Cat({"--language: ", error})};
    // Named as the language box would list it.
    const std::string name = std::filesystem::path(*options.languageFile).filename().string();
    const std::string text = Utf8ToCp1251(name);
    session.languageName = Cp1251ToUtf8(text) == name ? text : name;
  } else {
    LoadLanguageFile(session.window, "English.lng");
  }
  // The notes name a layout by its caption in the options window.
  ApplyWindowTexts(session.window);
  for (const Action& action : options.actions) {
    if (std::optional<Failure> failure = action(session)) return *std::move(failure);
  }
  // On this thread: the window is this run's own, and nothing else waits.
  std::optional<SimulationSummary> batch;
  if (options.runBatch) batch = RunBatch(session.window, {}, options.batch);
  Report report = MakeReport(session.window, session.window.Messages(), batch);
  report.seed = options.batch.seed;
  report.exact = MakeExactFigures(options, session.window, batch);
  const FighterStats own = FieldNumbers(session.window, Side::Own);
  if (options.opponents) report.opponents = RankOpponents(own, *options.opponents);
  if (options.planPoints) {
    std::vector<FighterStats> against;
    if (options.opponents) against = OpponentNumbers(*options.opponents);
    if (against.empty()) against.push_back(FieldNumbers(session.window, Side::Enemy));
    report.plan = PlanStatPoints(own, against, *options.planPoints);
  }
  return report;
}

namespace {

// The whole output at once: 0 when it all went out, else 1. A reader that has
// gone (a closed pipe: "arbalon-sim ... | head") or an output that was never
// open wanted no more and is not told; any other failure, a full disk say, is
// said on standard error.
int Emit(const std::string& text, std::ostream& out, std::ostream& err) {
  errno = 0;
  out << text;
  out.flush();
  if (out) return 0;
  const int error = errno;
  if (error == EPIPE || error == EBADF) return 1;
  err << Cat({kProgram, ": could not write the output", error ? ": " : "",
              error ? std::strerror(error) : "", "\n"});
  return 1;
}

}  // namespace

int Run(const Options& options, std::istream& in, std::ostream& out, std::ostream& err) {
  // Warnings of the command line first, then the read-ins' notes as they come.
  for (const std::string& warning : options.warnings)
    err << Cat({kProgram, ": ", OneLine(warning), "\n"});
  std::variant<Report, Failure> result = Execute(options, in, &err);
  if (const auto* failure = std::get_if<Failure>(&result)) {
    // The line is made whole first: memory running out halfway writes none of it.
    err << Cat({kProgram, ": ", OneLine(failure->message), "\n"});
    return failure->exitCode;
  }
  const Report& report = std::get<Report>(result);
  return Emit(options.format == OutputFormat::Json ? WriteJson(report) : WriteText(report), out,
              err);
}

namespace {

int MainOrThrow(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
                std::ostream& err) {
  auto parsed = ParseArguments(args);
  if (auto* error = std::get_if<std::string>(&parsed)) {
    err << Cat({kProgram, ": ", OneLine(*error), " (see --help)\n"});
    return 2;
  }
  const Options& options = std::get<Options>(parsed);
  if (options.help) return Emit(UsageText(), out, err);
  return Run(options, in, out, err);
}

}  // namespace

int Main(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
         std::ostream& err) {
  try {
    return MainOrThrow(args, in, out, err);
  } catch (const std::bad_alloc&) {
    // A page or an output too large for memory: said as any other failure is.
    // A stream that fails here sets its error state and does not throw.
    err << kProgram << ": out of memory\n";
    err.flush();
    return 1;
  }
}

int Main(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  return Main(args, std::cin, out, err);
}

}  // namespace arbalon::sim
