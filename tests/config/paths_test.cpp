#include "config/paths.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "config/platform.h"
#include "config/settings.h"

namespace arbalon {
namespace {

std::atomic<int> queries{0};

// The program file replaced while the program runs: from then on Linux
// reports the old path with " (deleted)" appended.
std::string ReplacedWhileRunning() {
  return queries.fetch_add(1) == 0 ? "/opt/arbalon/arbalon" : "/opt/arbalon/arbalon (deleted)";
}

TEST(ExecutablePath, IsAskedForOnceAndKept) {
  SetExecutablePathQueryForTesting(&ReplacedWhileRunning);
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 50; ++i) {
        if (SettingsFilePath() != "/opt/arbalon/arbalon.ini") ++wrong;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(queries, 1);

  // A test path counts over the kept one, which comes back after it.
  SetExecutablePathForTesting("/tmp/elsewhere/arbalon");
  EXPECT_EQ(ExecutablePath(), "/tmp/elsewhere/arbalon");
  SetExecutablePathForTesting({});
  EXPECT_EQ(ExecutablePath(), "/opt/arbalon/arbalon");
  EXPECT_EQ(queries, 1);

  SetExecutablePathQueryForTesting(nullptr);
  EXPECT_EQ(ExecutablePath(), platform::QueryExecutablePath());
  EXPECT_FALSE(ExecutablePath().empty());
}

}  // namespace
}  // namespace arbalon
