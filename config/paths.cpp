#include "config/paths.h"

#include <mutex>

#include "config/platform.h"

namespace arbalon {
namespace {

std::mutex& PathMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string& TestPath() {
  static std::string path;
  return path;
}

}  // namespace

std::string ExecutablePath() {
  {
    std::lock_guard lock(PathMutex());
    if (!TestPath().empty()) return TestPath();
  }
  return platform::QueryExecutablePath();
}

std::string ExecutableFolder() {
  std::string folder = platform::Utf8Path(platform::NativePath(ExecutablePath()).parent_path());
  if (folder.empty() || !platform::IsPathSeparator(folder.back()))
    folder += platform::kPathSeparator;
  return folder;
}

void SetExecutablePathForTesting(std::string path) {
  std::lock_guard lock(PathMutex());
  TestPath() = std::move(path);
}

}  // namespace arbalon
