#pragma once

#include <string>

namespace arbalon::testing {

// Makes an existing file unreadable for this process until Release() or the
// end of the scope, as happens to a settings file in use:
// - Windows: the file is held open with share mode 0, as antivirus, backup
//   and sync tools hold files;
// - POSIX: the file may be written but not read, in a folder that may be
//   written, so that only the read stands in the way of a save; the
//   superuser, whom permissions do not stop, acts meanwhile as an
//   unprivileged user, who is given the file.
// Ok() says whether the file is held so.
class UnreadableFile {
 public:
  explicit UnreadableFile(const std::string& path);
  ~UnreadableFile() { Release(); }
  UnreadableFile(const UnreadableFile&) = delete;
  UnreadableFile& operator=(const UnreadableFile&) = delete;

  bool Ok() const { return ok_; }
  // The file reads again.
  void Release();

 private:
  std::string path_;
  bool ok_ = false;
  // Windows: the holding handle.
  void* held_ = nullptr;
  // POSIX: what is given back.
  std::string folder_;
  unsigned folderMode_ = 0;
  unsigned fileMode_ = 0;
  unsigned owner_ = 0;
  unsigned group_ = 0;
  bool chowned_ = false;
  bool droppedRoot_ = false;
};

}  // namespace arbalon::testing
