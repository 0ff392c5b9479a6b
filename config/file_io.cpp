#include "config/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/codepage.h"

namespace arbalon {

std::optional<std::string> ReadFileBytes(const std::string& path, std::string* error) {
  auto fail = [&](int err) -> std::optional<std::string> {
    if (error != nullptr) *error = "Unable to read " + path + ": " + std::strerror(err);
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

std::optional<TextEncoding> TextEncodingFromName(std::string_view name) {
  if (name == "cp1251") return TextEncoding::Cp1251;
  if (name == "utf-8" || name == "utf8") return TextEncoding::Utf8;
  return std::nullopt;
}

std::string ToCp1251(std::string bytes, TextEncoding encoding) {
  if (encoding == TextEncoding::Cp1251) return bytes;
  std::string_view text(bytes);
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  return Utf8ToCp1251(text);
}

bool ReplaceFileAtomically(const std::string& requested, std::string_view content) {
  // A link is followed, so that the file it names is replaced and the link
  // stays a link.
  std::string path = requested;
  std::error_code ec;
  if (std::filesystem::is_symlink(std::filesystem::symlink_status(requested, ec))) {
    const std::filesystem::path target = std::filesystem::weakly_canonical(requested, ec);
    if (ec) return false;
    path = target.string();
  }
  // A file made read-only stays as it is.
  struct stat old {};
  const bool exists = ::stat(path.c_str(), &old) == 0;
  if (exists && ::access(path.c_str(), W_OK) != 0) return false;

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
  if (exists) (void)::fchmod(fd, old.st_mode & 07777);  // a replaced file keeps its permissions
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
  const std::string folder = std::filesystem::path(path).parent_path().string();
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    (void)::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace arbalon
