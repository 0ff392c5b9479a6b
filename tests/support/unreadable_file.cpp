/*
 * Takes read access to one file away from the running process and gives it back in Release. The
 * Windows half holds the file open without sharing; the POSIX half changes modes and, for the
 * superuser, the file's owner and the effective user. Each change is recorded as it is made, so
 * that Release undoes just those, also after a constructor that stopped halfway.
 */
#include "unreadable_file.h"

#ifdef _WIN32
#include <windows.h>

#include <filesystem>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace arbalon::testing {

#ifdef _WIN32

UnreadableFile::UnreadableFile(const std::string& path) : path_(path) {
  const std::filesystem::path name(
      std::u8string(reinterpret_cast<const char8_t*>(path.data()), path.size()));
  const HANDLE h = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  held_ = h;
  ok_ = true;
}

void UnreadableFile::Release() {
  if (held_ != nullptr) ::CloseHandle(static_cast<HANDLE>(held_));
  held_ = nullptr;
  ok_ = false;
}

#else

namespace {
constexpr uid_t kNobody = 65534;
}

UnreadableFile::UnreadableFile(const std::string& path) : path_(path) {
  const std::string folder = path.substr(0, path.rfind('/'));
  struct stat folderStat {};
  struct stat fileStat {};
  if (::stat(folder.c_str(), &folderStat) != 0 || ::stat(path.c_str(), &fileStat) != 0) return;
  folder_ = folder;
  folderMode_ = folderStat.st_mode & 07777;
  fileMode_ = fileStat.st_mode & 07777;
  owner_ = fileStat.st_uid;
  group_ = fileStat.st_gid;
  if (::chmod(folder.c_str(), 0777) != 0 || ::chmod(path.c_str(), 0200) != 0) return;
  if (::geteuid() == 0) {
    if (::chown(path.c_str(), kNobody, fileStat.st_gid) != 0) return;
    chowned_ = true;
    // This comes last, because the unprivileged user could not change the owner any more.
    if (::seteuid(kNobody) != 0) return;
    droppedRoot_ = true;
  }
  // For the effective user, as the program's own open sees it.
  ok_ = ::faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) != 0;
}

void UnreadableFile::Release() {
  // Root comes back first, since the chown below needs it. The cleared flags and folder make a
  // second call, such as the destructor's, do nothing.
  if (droppedRoot_) (void)::seteuid(0);
  droppedRoot_ = false;
  if (chowned_) (void)::chown(path_.c_str(), owner_, group_);
  chowned_ = false;
  if (!folder_.empty()) {
    (void)::chmod(path_.c_str(), fileMode_);
    (void)::chmod(folder_.c_str(), folderMode_);
    folder_.clear();
  }
  ok_ = false;
}

#endif

}  // namespace arbalon::testing
