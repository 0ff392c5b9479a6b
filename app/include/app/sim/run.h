#pragma once

// Running arbalon-sim: the session the options set up, one batch on it, the
// report written.

#include <iosfwd>
#include <span>
#include <string_view>
#include <variant>

#include "app/sim/options.h"
#include "app/sim/report.h"

namespace arbalon::sim {

// Loads the language file, applies the actions, and runs the batch on this
// thread unless told not to; "--read -" reads `in`. The first failing action
// ends it: nothing is run then. The notes of read-ins that needed more than
// the layout and the labels given go to `notes`, a line each.
std::variant<Report, Failure> Execute(const Options& options, std::istream& in,
                                      std::ostream* notes = nullptr);

// Execute, then the report written to `out` in the chosen format. Returns the
// exit code: 0, 1 when the output could not be written, or the failure's code
// (then nothing is printed on `out`): 2 for a bad action, 3 for a read-in
// that imported nothing, whose message says why (ReadInHint's explanation).
int Run(const Options& options, std::istream& in, std::ostream& out, std::ostream& err);

// The whole program: 0 on success, 2 for a bad command line, 3 for a read-in
// that imported nothing, 1 when memory ran out (one line on `err`) or the
// output could not be written. "--read -" reads `in`; without it, standard
// input, as bytes.
int Main(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
         std::ostream& err);
int Main(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

}  // namespace arbalon::sim
