// arbalon-sim: fights from the command line, without a window.

#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/sim_cli.h"
#include "config/paths.h"
#include "config/platform.h"

int main(int argc, char** argv) {
  // Lines end in "\n" and pages read from standard input keep their CRs on
  // every system; the arguments are UTF-8 whatever the ANSI code page.
  arbalon::platform::UseBinaryStandardStreams();
  const std::vector<std::string> arguments = arbalon::platform::CommandLineArguments(argc, argv);
  (void)arbalon::ExecutablePath();  // resolved once, before anything can replace the program
  const std::vector<std::string_view> args(arguments.begin(), arguments.end());
  return arbalon::sim::Main(args, std::cout, std::cerr);
}
