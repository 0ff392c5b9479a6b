#pragma once

// Runs a built program as a user runs it, on Linux and on Windows (where the
// test programs themselves run under Wine).

#include <string>
#include <string_view>
#include <vector>

namespace arbalon::testing {

struct ProgramOutcome {
  int exitCode = -1;  // -1 when the program could not be started or did not exit
  std::string out;    // its standard output, byte for byte
  std::string err;    // its standard error
};

// Starts `program` with `args` (UTF-8, each passed as one argument, no shell
// in between), gives it `input` as its standard input and waits for it.
ProgramOutcome RunProgram(const std::string& program, const std::vector<std::string>& args,
                          std::string_view input = {});

}  // namespace arbalon::testing
