#pragma once

#include <string>

namespace arbalon {

// The running program's full path (UTF-8), or the path set by
// SetExecutablePathForTesting. The language folder and the settings file are
// found beside it.
std::string ExecutablePath();

// The folder of ExecutablePath(), ending in a path separator.
std::string ExecutableFolder();

// Makes ExecutablePath() return `path` from now on; an empty path goes back to
// the real one. For tests, which place a pretend executable in a temporary
// folder.
void SetExecutablePathForTesting(std::string path);

}  // namespace arbalon
