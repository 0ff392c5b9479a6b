// The platform seam on Linux and other POSIX systems: file names are bytes
// (UTF-8 by convention) and pass through unchanged.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "config/platform.h"

namespace arbalon::platform {
namespace {

std::string Folder(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

bool IsPathSeparator(char c) {
  return c == '/';
}

std::filesystem::path NativePath(std::string_view utf8) {
  return std::filesystem::path(std::string(utf8));
}

std::string Utf8Path(const std::filesystem::path& path) {
  return path.string();
}

EntryType TypeOf(const std::string& path, bool followLinks) {
  struct stat st {};
  if ((followLinks ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0) {
    return errno == ENOENT || errno == ENOTDIR ? EntryType::Missing : EntryType::Unknown;
  }
  if (S_ISREG(st.st_mode)) return EntryType::File;
  if (S_ISDIR(st.st_mode)) return EntryType::Folder;
  if (S_ISLNK(st.st_mode)) return EntryType::Link;
  return EntryType::Other;
}

std::optional<std::vector<std::string>> ListFolder(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return std::nullopt;
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
  return names;
}

std::optional<std::string> ReadWholeFile(const std::string& path, std::string* reason) {
  auto fail = [&](int err) -> std::optional<std::string> {
    if (reason != nullptr) *reason = std::strerror(err);
    return std::nullopt;
  };
  // Without O_NONBLOCK a named pipe at the path would block the open until
  // someone writes to it; it is refused below like any other non-file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return fail(errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    return fail(err);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
  }
  (void)::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::string bytes;
  if (st.st_size > 0) bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      return fail(err);
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

bool ReplaceFileAtomically(const std::string& requested, std::string_view content) {
  // A link is followed, so that the file it names is replaced and the link
  // stays a link.
  std::string path = requested;
  if (TypeOf(requested, false) == EntryType::Link) {
    std::error_code ec;
    const std::filesystem::path target = std::filesystem::weakly_canonical(requested, ec);
    if (ec) return false;
    path = target.string();
  }
  // A file made read-only stays as it is. access() answers for this user;
  // the superuser it lets write anything, so for them the mode bits decide:
  // they act for the owner, whose file it stays, so the owner's bit counts.
  struct stat old {};
  const bool exists = ::stat(path.c_str(), &old) == 0;
  if (exists &&
      (::access(path.c_str(), W_OK) != 0 || (::geteuid() == 0 && (old.st_mode & S_IWUSR) == 0))) {
    return false;
  }

  // The temporary file lies in the same folder so that the rename stays on one
  // file system and is atomic.
  // A name already taken (left by a run of the same process id that ended
  // before its rename) is passed over, not taken as a failure.
  static std::atomic<unsigned> counter{0};
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 1000 && fd < 0; ++attempt) {
    temp = path + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter.fetch_add(1));
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  bool ok = true;
  // A replaced file keeps its owner and group (where this user may give them:
  // the superuser always) and then its mode, which a change of owner may clear
  // bits of.
  if (exists) {
    (void)::fchown(fd, old.st_uid, old.st_gid);
    (void)::fchmod(fd, old.st_mode & 07777);
  }
  std::size_t done = 0;
  while (ok && done < content.size()) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
    } else {
      done += static_cast<std::size_t>(n);
    }
  }
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  // Make the rename itself durable; the data is already on disk either way.
  const int dir = ::open(Folder(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    (void)::fsync(dir);
    ::close(dir);
  }
  return true;
}

std::string QueryExecutablePath() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.string();
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void UseBinaryStandardStreams() {}

}  // namespace arbalon::platform
