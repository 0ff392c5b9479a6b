#pragma once

#include <string>

namespace arbalon {

// The running program's full path (UTF-8), or the path set by
// SetExecutablePathForTesting. The language folder and the settings file are
// found beside it. The system is asked once, at the first call, and the answer
// kept: a program file replaced while the program runs would be reported under
// another name afterwards (Linux gives "<path> (deleted)").
std::string ExecutablePath();

// The folder of ExecutablePath(), ending in a path separator.
std::string ExecutableFolder();

// Makes ExecutablePath() return `path` from now on; an empty path goes back to
// the real one. For tests, which place a pretend executable in a temporary
// folder.
void SetExecutablePathForTesting(std::string path);

// Makes the next ExecutablePath() without a test path ask `query` in place of
// the system, forgetting the path kept so far; nullptr goes back to the
// system. For tests of the asking itself.
void SetExecutablePathQueryForTesting(std::string (*query)());

}  // namespace arbalon
