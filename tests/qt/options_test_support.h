#pragma once

#include <QDir>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "config/language.h"
#include "config/paths.h"

namespace arbalon::testing {

// A pretend executable "arbalon" in a fresh temporary folder, so that the
// settings file, the language folder and the pictures beside it are the
// test's own. The current directory moves there too. Everything goes back at
// the end of the test.
class TempProgramFolder {
 public:
  TempProgramFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "arbalon-ui-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    SetExecutablePathForTesting((path_ / "arbalon").string());
    oldCurrent_ = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(path_.string()));
    CurrentLanguageFile = "English.lng";
  }
  ~TempProgramFolder() {
    QDir::setCurrent(oldCurrent_);
    SetExecutablePathForTesting("");
    CurrentLanguageFile = "English.lng";
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempProgramFolder(const TempProgramFolder&) = delete;
  TempProgramFolder& operator=(const TempProgramFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string settingsPath() const { return (path_ / "arbalon.ini").string(); }
  bool settingsExist() const { return std::filesystem::exists(settingsPath()); }

  std::string readSettings() const { return Read(settingsPath()); }
  void writeSettings(std::string_view bytes) const { Write(settingsPath(), bytes); }
  void removeSettings() const { std::filesystem::remove(settingsPath()); }

  // A shipped language file copied into Lang/ beside the pretend executable.
  void installLanguage(const std::string& name) const {
    std::filesystem::create_directories(path_ / "Lang");
    std::filesystem::copy_file(std::filesystem::path(ARBALON_LANG_SOURCE) / name,
                               path_ / "Lang" / name,
                               std::filesystem::copy_options::overwrite_existing);
  }

  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  static void Write(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  std::filesystem::path path_;
  QString oldCurrent_;
};

}  // namespace arbalon::testing
