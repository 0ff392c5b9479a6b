/*
 * Runs a child program to its end with its three standard streams tied to temporary files, then
 * hands back its exit code and what it wrote. RunProgram writes the input file, calls the
 * platform's Start, which waits for the child, and only afterwards reads the output files and
 * removes all three. Because files stand where pipes could, neither side can block on a full pipe,
 * however much is written. Start has one body for Windows and one for POSIX; both give -1 on
 * failure.
 */
#include "run_program.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#ifdef _WIN32
#include <windows.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <cerrno>
extern char** environ;
#endif

namespace arbalon::testing {
namespace {

// The counter keeps names apart within one process even when two calls read the same clock value;
// `what` becomes the extension, as in arbalon-run-123-0.in.
std::filesystem::path UniqueTempPath(std::string_view what) {
  static std::atomic<unsigned> counter{0};
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  return std::filesystem::temp_directory_path() /
         ("arbalon-run-" + std::to_string(stamp) + "-" + std::to_string(counter.fetch_add(1)) +
          "." + std::string(what));
}

// A file that cannot be opened gives an empty string, since the iterators are then at their end at
// once.
std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

#ifdef _WIN32
std::wstring Wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  // The first call only measures. The length is passed in, so no terminating NUL is counted.
  const int n =
      ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return wide;
}

// One argument quoted so that CommandLineToArgvW and the C runtime give it
// back unchanged.
std::wstring Quoted(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
  std::wstring q = L"\"";
  std::size_t backslashes = 0;
  // Backslashes are held back until the next character is known. Before a quote they are doubled
  // and one more is added to escape it, elsewhere they stay as they are: one backslash and a quote
  // become three backslashes and a quote.
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') backslashes = backslashes * 2 + 1;
    q.append(backslashes, L'\\');
    backslashes = 0;
    q += c;
  }
  // These stand before the closing quote and would escape it if they were not doubled.
  q.append(backslashes * 2, L'\\');
  q += L'"';
  return q;
}

HANDLE Inheritable(const std::filesystem::path& path, bool write) {
  // TRUE makes the handle inheritable; without it the child could not use it as a standard stream.
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  return ::CreateFileW(path.c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &sa,
                       write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

int Start(const std::string& program, const std::vector<std::string>& args,
          const std::filesystem::path& in, const std::filesystem::path& out,
          const std::filesystem::path& err) {
  std::wstring commandLine = Quoted(Wide(program));
  for (const std::string& a : args) commandLine += L" " + Quoted(Wide(a));
  HANDLE handles[3] = {Inheritable(in, false), Inheritable(out, true), Inheritable(err, true)};
  int exitCode = -1;
  if (handles[0] != INVALID_HANDLE_VALUE && handles[1] != INVALID_HANDLE_VALUE &&
      handles[2] != INVALID_HANDLE_VALUE) {
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = handles[0];
    si.hStdOutput = handles[1];
    si.hStdError = handles[2];
    PROCESS_INFORMATION pi{};
    const std::wstring application = Wide(program);
    // CreateProcessW may write into the command line, hence the string's own mutable buffer.
    if (::CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                         nullptr, nullptr, &si, &pi)) {
      DWORD code = 0;
      if (::WaitForSingleObject(pi.hProcess, INFINITE) == WAIT_OBJECT_0 &&
          ::GetExitCodeProcess(pi.hProcess, &code)) {
        exitCode = static_cast<int>(code);
      }
      ::CloseHandle(pi.hThread);
      ::CloseHandle(pi.hProcess);
    }
  }
  for (HANDLE h : handles) {
    if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
  }
  return exitCode;
}
#else
int Start(const std::string& program, const std::vector<std::string>& args,
          const std::filesystem::path& in, const std::filesystem::path& out,
          const std::filesystem::path& err) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  // The program is taken as a path, with no search of PATH. The pointers in argv refer to the
  // caller's strings, which outlive the call.
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  // A signal can interrupt the wait; the child is then still to be collected, so the wait is
  // repeated.
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  // A child ended by a signal has no exit code and counts as -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
#endif

}  // namespace

ProgramOutcome RunProgram(const std::string& program, const std::vector<std::string>& args,
                          std::string_view input) {
  const auto in = UniqueTempPath("in");
  const auto out = UniqueTempPath("out");
  const auto err = UniqueTempPath("err");
  {
    // The block closes the stream, so the input is on disk before the child opens it.
    std::ofstream stream(in, std::ios::binary);
    stream.write(input.data(), static_cast<std::streamsize>(input.size()));
  }
  ProgramOutcome outcome;
  outcome.exitCode = Start(program, args, in, out, err);
  outcome.out = Slurp(out);
  outcome.err = Slurp(err);
  // With an error code a failed removal does not throw and the outcome is still returned.
  std::error_code ec;
  for (const auto& p : {in, out, err}) std::filesystem::remove(p, ec);
  return outcome;
}

}  // namespace arbalon::testing
