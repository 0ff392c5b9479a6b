/*
 * Finds where the running program lies. The platform is asked once and its answer kept, while a
 * path set for tests takes precedence; both sit in one shared state guarded by a mutex.
 */
#include "config/paths.h"

#include <mutex>
#include <optional>

#include "config/platform.h"

namespace arbalon {
namespace {

struct PathState {
  std::mutex mutex;
  std::string testPath;
  std::optional<std::string> resolved;  // the system's answer, once asked
  std::string (*query)() = &platform::QueryExecutablePath;
};

PathState& State() {
  static PathState state;
  return state;
}

}  // namespace

std::string ExecutablePath() {
  PathState& state = State();
  std::lock_guard lock(state.mutex);
  if (!state.testPath.empty()) return state.testPath;
  // An empty answer is kept as well, so a failed query is not repeated.
  if (!state.resolved) state.resolved = state.query();
  return *state.resolved;
}

std::string ExecutableFolder() {
  std::string folder = platform::Utf8Path(platform::NativePath(ExecutablePath()).parent_path());
  // A parent that is the root already ends in a separator: "/prog" gives "/", not "//".
  if (folder.empty() || !platform::IsPathSeparator(folder.back()))
    folder += platform::kPathSeparator;
  return folder;
}

void SetExecutablePathForTesting(std::string path) {
  PathState& state = State();
  std::lock_guard lock(state.mutex);
  state.testPath = std::move(path);
}

void SetExecutablePathQueryForTesting(std::string (*query)()) {
  PathState& state = State();
  std::lock_guard lock(state.mutex);
  state.query = query != nullptr ? query : &platform::QueryExecutablePath;
  // Without this the earlier answer would hide the new query.
  state.resolved.reset();
}

}  // namespace arbalon
