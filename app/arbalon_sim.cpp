// arbalon-sim: fights from the command line, without a window.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#endif

#include "app/sim_cli.h"
#include "config/paths.h"
#include "config/platform.h"

namespace {

// Standard input for "--read -". std::cin takes a read error (a closed
// descriptor, a folder) for the end of the input, which would read as an empty
// page; here the error makes the stream bad.
class StandardInput : public std::streambuf {
 public:
  // A descriptor closed from the start is not read at all: a file the program
  // opens meanwhile may have been given its number.
  StandardInput() : open_(DescriptorOpen()) {}

 private:
  static bool DescriptorOpen() {
#ifdef _WIN32
    const intptr_t handle = ::_get_osfhandle(0);
    return handle != -1 && handle != -2;
#else
    return ::fcntl(0, F_GETFD) != -1 || errno != EBADF;
#endif
  }

  int_type underflow() override {
    if (!open_) throw std::runtime_error("standard input is closed");
    const std::size_t n = std::fread(buffer_, 1, sizeof buffer_, stdin);
    if (n == 0) {
      // The stream catches this and sets badbit.
      if (std::ferror(stdin)) throw std::runtime_error("standard input cannot be read");
      return traits_type::eof();
    }
    setg(buffer_, buffer_, buffer_ + n);
    return traits_type::to_int_type(buffer_[0]);
  }

  bool open_;
  char buffer_[1 << 16];
};

}  // namespace

int main(int argc, char** argv) {
#ifdef SIGPIPE
  // A reader that has gone (arbalon-sim ... | head) fails the write, which
  // ends the run with exit code 1, instead of killing the process.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  // Lines end in "\n" and pages read from standard input keep their CRs on
  // every system; the arguments are UTF-8 whatever the ANSI code page.
  arbalon::platform::UseBinaryStandardStreams();
  const std::vector<std::string> arguments = arbalon::platform::CommandLineArguments(argc, argv);
  (void)arbalon::ExecutablePath();  // resolved once, before anything can replace the program
  const std::vector<std::string_view> args(arguments.begin(), arguments.end());
  StandardInput inputBuffer;
  std::istream input(&inputBuffer);
  return arbalon::sim::Main(args, input, std::cout, std::cerr);
}
