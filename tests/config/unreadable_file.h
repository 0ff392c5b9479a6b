#pragma once

#include <string>

#include "temp_folder.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace arbalon::testing {

// Makes an existing file unreadable for this process until Release() or the
// end of the scope, as happens to a settings file in use:
// - Windows: the file is held open with share mode 0, as antivirus, backup
//   and sync tools hold files;
// - POSIX: the file may be written but not read, in a folder that may be
//   written, so that only the read stands in the way of a save; the
//   superuser, whom permissions do not stop, acts meanwhile as an
//   unprivileged user, who is given the file.
// Ok() says whether the file is held; a test that needs it may skip without.
class UnreadableFile {
 public:
  explicit UnreadableFile(const std::string& path) : path_(path) {
#ifdef _WIN32
    held_ = ::CreateFileW(Native(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ok_ = held_ != INVALID_HANDLE_VALUE;
#else
    const std::string folder = path.substr(0, path.rfind('/'));
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || ::stat(path.c_str(), &fileStat_) != 0) return;
    folderMode_ = st.st_mode & 07777;
    folder_ = folder;
    if (::chmod(folder.c_str(), 0777) != 0 || ::chmod(path.c_str(), 0200) != 0) return;
    if (::geteuid() == 0) {
      if (::chown(path.c_str(), kNobody, fileStat_.st_gid) != 0) return;
      chowned_ = true;
      if (::seteuid(kNobody) != 0) return;
      droppedRoot_ = true;
    }
    // For the effective user, as the program's own open sees it.
    ok_ = ::faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) != 0;
#endif
  }
  ~UnreadableFile() { Release(); }
  UnreadableFile(const UnreadableFile&) = delete;
  UnreadableFile& operator=(const UnreadableFile&) = delete;

  bool Ok() const { return ok_; }

  // The file reads again.
  void Release() {
#ifdef _WIN32
    if (held_ != INVALID_HANDLE_VALUE) ::CloseHandle(held_);
    held_ = INVALID_HANDLE_VALUE;
#else
    if (droppedRoot_) (void)::seteuid(0);
    droppedRoot_ = false;
    if (chowned_) (void)::chown(path_.c_str(), fileStat_.st_uid, fileStat_.st_gid);
    chowned_ = false;
    if (!folder_.empty()) {
      (void)::chmod(path_.c_str(), fileStat_.st_mode & 07777);
      (void)::chmod(folder_.c_str(), folderMode_);
      folder_.clear();
    }
#endif
    ok_ = false;
  }

 private:
  std::string path_;
  bool ok_ = false;
#ifdef _WIN32
  HANDLE held_ = INVALID_HANDLE_VALUE;
#else
  static constexpr uid_t kNobody = 65534;
  std::string folder_;
  bool chowned_ = false;
  mode_t folderMode_ = 0;
  struct stat fileStat_ {};
  bool droppedRoot_ = false;
#endif
};

}  // namespace arbalon::testing
