// The platform seam on Windows: plain Win32 calls with UTF-16 names. The
// program's UTF-8 names are converted here and nowhere else (the C runtime
// and std::filesystem would read a char path in the ANSI code page), and
// every file is opened as bytes (the C runtime's text mode drops CRs and ends
// at a Ctrl+Z byte).

#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>

#include "config/platform.h"

namespace arbalon::platform {
namespace {

// UTF-8 as UTF-16; nothing for bytes that are no valid UTF-8 or hold a NUL,
// which no Windows file name can contain.
std::optional<std::wstring> Wide(std::string_view utf8, DWORD flags = MB_ERR_INVALID_CHARS) {
  if (utf8.empty()) return std::wstring();
  if (utf8.size() > INT_MAX || utf8.find('\0') != std::string_view::npos) return std::nullopt;
  const int size = static_cast<int>(utf8.size());
  const int n = ::MultiByteToWideChar(CP_UTF8, flags, utf8.data(), size, nullptr, 0);
  if (n <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, flags, utf8.data(), size, wide.data(), n);
  return wide;
}

// UTF-16 as UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf8(std::wstring_view wide) {
  if (wide.empty() || wide.size() > INT_MAX) return {};
  const int size = static_cast<int>(wide.size());
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string utf8(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), n, nullptr, nullptr);
  return utf8;
}

// A path that may be longer than MAX_PATH: from about that length on, the
// full path with the "\\?\" prefix, which lifts the limit.
std::wstring LongPath(std::wstring path) {
  if (path.size() < MAX_PATH - 12 || path.starts_with(L"\\\\?\\")) return path;
  const DWORD n = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (n == 0) return path;
  std::wstring full(n, L'\0');
  const DWORD got = ::GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
  if (got == 0 || got >= n) return path;
  full.resize(got);
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

std::optional<std::wstring> SystemPath(const std::string& utf8) {
  std::optional<std::wstring> wide = Wide(utf8);
  if (!wide || wide->empty()) return std::nullopt;
  return LongPath(std::move(*wide));
}

// The system's description of an error, in one line without its final stop.
std::string Describe(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD n = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message = n > 0 && text != nullptr ? std::wstring(text, n) : std::wstring();
  if (text != nullptr) ::LocalFree(text);
  for (wchar_t& c : message) {
    if (c == L'\r' || c == L'\n') c = L' ';
  }
  while (!message.empty() && (message.back() == L' ' || message.back() == L'.')) message.pop_back();
  if (message.empty()) return "error " + std::to_string(error);
  return Utf8(message);
}

bool IsMissing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
         error == ERROR_INVALID_NAME || error == ERROR_BAD_PATHNAME || error == ERROR_BAD_NETPATH ||
         error == ERROR_INVALID_DRIVE;
}

class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() {
    if (ok()) ::CloseHandle(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool ok() const { return h_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return h_; }
  bool Close() {
    const bool closed = ::CloseHandle(h_) != 0;
    h_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE h_;
};

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The final path of what `path` names, links resolved, or nothing.
std::optional<std::wstring> FinalPath(const std::wstring& path) {
  Handle h(::CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!h.ok()) return std::nullopt;
  const DWORD n = ::GetFinalPathNameByHandleW(h.get(), nullptr, 0, FILE_NAME_NORMALIZED);
  if (n == 0) return std::nullopt;
  std::wstring final(n, L'\0');
  const DWORD got = ::GetFinalPathNameByHandleW(h.get(), final.data(), n, FILE_NAME_NORMALIZED);
  if (got == 0 || got >= n) return std::nullopt;
  final.resize(got);
  return final;
}

}  // namespace

bool IsPathSeparator(char c) {
  return c == '/' || c == '\\';
}

std::filesystem::path NativePath(std::string_view utf8) {
  // For taking names apart only: a byte that is no UTF-8 becomes U+FFFD.
  return std::filesystem::path(Wide(utf8, 0).value_or(std::wstring()));
}

std::string Utf8Path(const std::filesystem::path& path) {
  return Utf8(path.native());
}

EntryType TypeOf(const std::string& path, bool followLinks) {
  const std::optional<std::wstring> name = SystemPath(path);
  if (!name) return EntryType::Missing;  // no file can have this name
  // Opened for its attributes only, which no other program's sharing mode
  // refuses; a device name ("CON", "NUL") opens the device and is no file.
  const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  Handle h(::CreateFileW(name->c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                         flags, nullptr));
  if (!h.ok()) {
    const DWORD error = ::GetLastError();
    if (IsMissing(error)) return EntryType::Missing;
    const DWORD attributes = ::GetFileAttributesW(name->c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return EntryType::Unknown;
    return attributes & FILE_ATTRIBUTE_DIRECTORY ? EntryType::Folder : EntryType::File;
  }
  if (::GetFileType(h.get()) != FILE_TYPE_DISK) return EntryType::Other;
  FILE_ATTRIBUTE_TAG_INFO info{};
  if (!::GetFileInformationByHandleEx(h.get(), FileAttributeTagInfo, &info, sizeof info)) {
    BY_HANDLE_FILE_INFORMATION basic{};
    if (!::GetFileInformationByHandle(h.get(), &basic)) return EntryType::Unknown;
    info.FileAttributes = basic.dwFileAttributes;
    info.ReparseTag = 0;
  }
  if (!followLinks && (info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
      (info.ReparseTag == IO_REPARSE_TAG_SYMLINK ||
       info.ReparseTag == IO_REPARSE_TAG_MOUNT_POINT)) {
    return EntryType::Link;
  }
  return info.FileAttributes & FILE_ATTRIBUTE_DIRECTORY ? EntryType::Folder : EntryType::File;
}

std::optional<std::vector<std::string>> ListFolder(const std::string& folder) {
  std::optional<std::wstring> pattern = Wide(folder);
  if (!pattern || pattern->empty()) return std::nullopt;
  if (pattern->back() != L'\\' && pattern->back() != L'/') *pattern += L'\\';
  *pattern += L'*';
  WIN32_FIND_DATAW entry{};
  const HANDLE find = ::FindFirstFileExW(LongPath(*pattern).c_str(), FindExInfoBasic, &entry,
                                         FindExSearchNameMatch, nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) {
    if (::GetLastError() == ERROR_FILE_NOT_FOUND) return std::vector<std::string>();
    return std::nullopt;
  }
  std::vector<std::string> names;
  do {
    const std::wstring_view name(entry.cFileName);
    if (name != L"." && name != L"..") names.push_back(Utf8(name));
  } while (::FindNextFileW(find, &entry));
  ::FindClose(find);
  return names;
}

std::optional<std::string> ReadWholeFile(const std::string& path, std::string* reason) {
  auto fail = [&](std::string why) -> std::optional<std::string> {
    if (reason != nullptr) *reason = std::move(why);
    return std::nullopt;
  };
  const std::optional<std::wstring> name = SystemPath(path);
  if (!name) return fail(Describe(ERROR_INVALID_NAME));
  Handle h(::CreateFileW(name->c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!h.ok()) {
    const DWORD error = ::GetLastError();
    // A folder cannot be opened as a file: say so as the other systems do.
    if (error == ERROR_ACCESS_DENIED && TypeOf(path, true) == EntryType::Folder) {
      return fail("Is a directory");
    }
    return fail(Describe(error));
  }
  // A device ("CON", "NUL", a pipe) is refused before anything is read.
  if (::GetFileType(h.get()) != FILE_TYPE_DISK) return fail("Not a plain file");
  std::string bytes;
  LARGE_INTEGER size{};
  if (::GetFileSizeEx(h.get(), &size) && size.QuadPart > 0 && size.QuadPart < (1LL << 40)) {
    bytes.reserve(static_cast<std::size_t>(size.QuadPart));
  }
  char buffer[1 << 16];
  for (;;) {
    DWORD n = 0;
    if (!::ReadFile(h.get(), buffer, sizeof buffer, &n, nullptr)) {
      return fail(Describe(::GetLastError()));
    }
    if (n == 0) break;
    bytes.append(buffer, n);
  }
  return bytes;
}

bool ReplaceFileAtomically(const std::string& requested, std::string_view content) {
  const std::optional<std::wstring> name = SystemPath(requested);
  if (!name) return false;
  std::wstring path = *name;
  // A link is followed, so that the file it names is replaced and the link
  // stays a link.
  if (TypeOf(requested, false) == EntryType::Link) {
    std::optional<std::wstring> target = FinalPath(path);
    if (!target) return false;
    path = std::move(*target);
  }
  // A read-only file stays as it is; a folder is no settings file.
  const DWORD old = ::GetFileAttributesW(path.c_str());
  const bool exists = old != INVALID_FILE_ATTRIBUTES;
  if (exists && (old & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) return false;

  // The temporary file lies in the same folder so that the move stays on one
  // volume and is one step. A name already taken (left by a run of the same
  // process id that ended before its move) is passed over.
  static std::atomic<unsigned> counter{0};
  std::wstring temp;
  HANDLE created = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 1000 && created == INVALID_HANDLE_VALUE; ++attempt) {
    temp = LongPath(path + L".tmp" + std::to_wstring(::GetCurrentProcessId()) + L"_" +
                    std::to_wstring(counter.fetch_add(1)));
    created = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
    if (created == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS &&
        ::GetLastError() != ERROR_ALREADY_EXISTS) {
      return false;
    }
  }
  if (created == INVALID_HANDLE_VALUE) return false;
  Handle file(created);
  bool ok = true;
  std::size_t done = 0;
  while (ok && done < content.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(content.size() - done, 1u << 30));
    DWORD written = 0;
    if (!::WriteFile(file.get(), content.data() + done, chunk, &written, nullptr) || written == 0) {
      ok = false;
    }
    done += written;
  }
  if (ok && !::FlushFileBuffers(file.get())) ok = false;
  if (!file.Close()) ok = false;
  // The replaced file's hidden, system and archive marks stay.
  constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                          FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  if (ok && exists && (old & kKept)) (void)::SetFileAttributesW(temp.c_str(), old & kKept);
  // One rename over the old file (rename() of the C runtime refuses to
  // replace a file), written through to disk.
  if (ok && !::MoveFileExW(temp.c_str(), path.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    ok = false;
  }
  if (!ok) ::DeleteFileW(temp.c_str());
  return ok;
}

std::wstring QueryExecutablePathWide() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    if (path.size() >= 32768) return {};
    path.resize(path.size() * 2);
  }
}

std::string QueryExecutablePath() {
  return Utf8(QueryExecutablePathWide());
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::vector<std::string> args;
  for (int i = 1; i < count; ++i) args.push_back(Utf8(wide[i]));
  ::LocalFree(wide);
  return args;
}

void UseBinaryStandardStreams() {
  (void)::_setmode(::_fileno(stdin), _O_BINARY);
  (void)::_setmode(::_fileno(stdout), _O_BINARY);
  (void)::_setmode(::_fileno(stderr), _O_BINARY);
}

}  // namespace arbalon::platform
