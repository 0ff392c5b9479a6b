// arbalon-sim when memory runs out. A program of its own: it replaces the
// allocation functions so that a chosen allocation fails, which would change
// every other test in the same program.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "../config/temp_folder.h"
#include "app/sim_cli.h"
#include "config/paths.h"

namespace {

// Allocations of at least this size fail, and so does the one whose number
// (counted down to 0) is reached; both are off unless a test arms them.
std::size_t failFromSize = SIZE_MAX;
int64_t allocationsBeforeFailure = -1;
int64_t failures = 0;

void* Allocate(std::size_t size) {
  if (size >= failFromSize || allocationsBeforeFailure-- == 0) {
    ++failures;
    throw std::bad_alloc();
  }
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

namespace arbalon::sim {
namespace {

struct Outcome {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Main with allocations failing from `size` on, or at the allocation of that
// number, counted from the call.
struct Failing {
  std::size_t size = SIZE_MAX;
  int64_t number = -1;
};

// Standard error as the program has it: writing to it allocates nothing.
class FixedBuffer : public std::streambuf {
 public:
  FixedBuffer() { setp(bytes_, bytes_ + sizeof bytes_); }
  std::string Text() const { return std::string(pbase(), pptr()); }

 private:
  char bytes_[1 << 16];
};

Outcome RunMain(const std::vector<std::string>& args, Failing failing,
                const std::string& input = {}) {
  const std::vector<std::string_view> views(args.begin(), args.end());
  std::istringstream in(input);
  std::ostringstream out;
  FixedBuffer errBuffer;
  std::ostream err(&errBuffer);
  Outcome o;
  failures = 0;
  failFromSize = failing.size;
  allocationsBeforeFailure = failing.number;
  o.exitCode = Main(views, in, out, err);
  failFromSize = SIZE_MAX;
  allocationsBeforeFailure = -1;
  o.out = out.str();
  o.err = errBuffer.Text();
  return o;
}

constexpr char kOutOfMemory[] = "arbalon-sim: out of memory\n";

TEST(OutOfMemory, APageTooLargeForMemoryIsOneLineAndExitCodeOne) {
  testing::TempFolder folder;
  const std::string page = folder / "page.txt";
  const std::string large(4u << 20, 'x');
  testing::WriteBytes(page, large);
  const Outcome file = RunMain({"--read", page, "--no-batch"}, {.size = 1u << 20});
  EXPECT_EQ(file.exitCode, 1);
  EXPECT_EQ(file.out, "");
  EXPECT_EQ(file.err, kOutOfMemory);

  const Outcome input = RunMain({"--read", "-", "--no-batch"}, {.size = 1u << 20}, large);
  EXPECT_EQ(input.exitCode, 1);
  EXPECT_EQ(input.out, "");
  EXPECT_EQ(input.err, kOutOfMemory);
}

TEST(OutOfMemory, AnyFailingAllocationEndsTheRunWithExitCodeOne) {
  // Every allocation of a whole run in turn: the run ends with the one line,
  // or, once the count lies past its last allocation, as usual.
  struct Case {
    std::vector<std::string> args;
    int exitCode;  // without a failure
  } cases[] = {
      {{"--set", "edSimulationCount=3", "--set", "edOurSkill=-5", "--format", "json"}, 0},
      // The exact figures, the advice and the histograms, text and JSON.
      {{"--exact", "--set", "edOurSkill=50", "--set", "edOurDamageMax=4", "--set",
        "edEnemySkill=40", "--set", "edEnemyDamageMax=3", "--set", "edEnemyLifePoints=30",
        "--advise", "--histogram", "--no-batch"},
       0},
      {{"--format", "json", "--exact", "--set", "edOurSkill=50", "--set", "edOurDamageMax=4",
        "--advise", "--histogram"},
       0},
      // A refused read-in and its explanation.
      {{"--read", std::string(ARBALON_TEST_DATA) + "/page_firefox_own.txt"}, 3},
  };
  // The explanation lists the language folder. libstdc++'s directory
  // iteration ends the program when an allocation fails within it (it builds
  // each entry's path inside a noexcept function), so the folder here is
  // empty and the language file the built-in defaults.
  testing::TempFolder folder;
  std::filesystem::create_directory(folder.path() / "Lang");
  SetExecutablePathForTesting(folder / "arbalon-sim");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    for (int64_t n = 0;; ++n) {
      const Outcome o = RunMain(c.args, {.number = n});
      if (failures == 0) {
        EXPECT_EQ(o.exitCode, c.exitCode) << o.err;
        EXPECT_GT(n, 10);
        RecordProperty("allocations_" + c.args[0], std::to_string(n));
        break;
      }
      ASSERT_EQ(o.exitCode, 1) << "allocation " << n << ": " << o.err;
      // A failure inside the output stream is its error state: the output
      // could not be written, in part or at all.
      if (o.err != "arbalon-sim: could not write the output\n") {
        ASSERT_EQ(o.err, kOutOfMemory) << "allocation " << n;
        ASSERT_EQ(o.out, "") << "allocation " << n;
      }
    }
  }
  SetExecutablePathForTesting({});
}

}  // namespace
}  // namespace arbalon::sim
