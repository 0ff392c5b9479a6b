#include "config/paths.h"

#include <filesystem>
#include <mutex>
#include <system_error>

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
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return exe.string();
}

std::string ExecutableFolder() {
  const std::filesystem::path exe(ExecutablePath());
  std::string folder = exe.parent_path().string();
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

void SetExecutablePathForTesting(std::string path) {
  std::lock_guard lock(PathMutex());
  TestPath() = std::move(path);
}

}  // namespace arbalon
