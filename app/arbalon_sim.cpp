// arbalon-sim: fights from the command line, without a window.

#include <iostream>
#include <string_view>
#include <vector>

#include "app/sim_cli.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return arbalon::sim::Main(args, std::cout, std::cerr);
}
