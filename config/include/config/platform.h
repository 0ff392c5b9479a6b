#pragma once

// What differs between the operating systems, in one place: files, folders,
// file names, the program's own path and its command line. One
// implementation per system (platform_posix.cpp, platform_win32.cpp), chosen
// by the build.
//
// File names are UTF-8 std::strings everywhere in the program; only these
// functions meet the system's own form of them (bytes on POSIX, UTF-16 on
// Windows, converted explicitly: a name that is no valid UTF-8 names no file
// there). Every file is read and written as bytes, never as text.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace arbalon::platform {

// The separator put between a folder and a name.
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// Whether `c` separates folders in a path ("/", and on Windows also "\").
bool IsPathSeparator(char c);

// A UTF-8 path as a std::filesystem::path and back, for taking paths apart
// (folder, extension); the file system itself is reached through the
// functions below.
std::filesystem::path NativePath(std::string_view utf8);
std::string Utf8Path(const std::filesystem::path& path);

enum class EntryType {
  Missing,  // nothing there (or a folder on the way is missing)
  File,     // a plain file
  Folder,
  Link,     // a symbolic link (only when links are not followed)
  Other,    // a pipe, a device, a socket
  Unknown,  // the system could not tell (no permission to look, ...)
};

// What the path names; with `followLinks` the target of a link.
EntryType TypeOf(const std::string& path, bool followLinks);

// The names (UTF-8, without folder) of the entries of a folder, "." and ".."
// left out, in the order in which the system lists them; nothing when the
// folder cannot be listed.
std::optional<std::vector<std::string>> ListFolder(const std::string& folder);

// Every byte of a plain file. Anything else (a folder, a pipe, a device) is
// refused at once, without waiting for a writer. On failure `reason` (when
// given) receives the system's description, one line, UTF-8.
std::optional<std::string> ReadWholeFile(const std::string& path, std::string* reason);

// Replaces the file at `path` with `content` atomically: the bytes go to a
// temporary file in the same folder, which is flushed to disk and then moved
// over the old file in one step. A link is followed and the file it names
// replaced. A file the user may not write is left alone, and so is a
// read-only one (POSIX: also for the superuser when the owner's write bit is
// off; Windows: the read-only attribute). The new file keeps the old one's
// permissions (POSIX: owner and group where the process may set them, the
// superuser always, and mode; Windows: attributes). On
// failure the old file is as it was, the temporary file is removed and the
// result is false.
bool ReplaceFileAtomically(const std::string& path, std::string_view content);

// The running program's full path as the system reports it now, or empty.
std::string QueryExecutablePath();
#ifdef _WIN32
// The same in the system's own UTF-16, for the calls that take it.
std::wstring QueryExecutablePathWide();
#endif

// The command-line arguments after the program's name, in UTF-8 (on Windows
// taken from the UTF-16 command line, not from the ANSI `argv`).
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// Makes standard input, output and error carry bytes unchanged (on Windows
// no CR LF translation and no end at a Ctrl+Z byte).
void UseBinaryStandardStreams();

}  // namespace arbalon::platform
