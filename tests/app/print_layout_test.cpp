// arbalon-layout as a script runs it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "program/layout.h"
#include "tests/support/run_program.h"

namespace arbalon::testing {
namespace {

TEST(PrintLayout, TheNamedControlsClientRectanglesInTheOrderAsked) {
  const ProgramOutcome run =
      RunProgram(ARBALON_LAYOUT_PATH, {"btnOptionsCancel", "MainForm", "edWinChance"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "Options btnOptionsCancel 128 176 80 22\n"
            "Main MainForm 0 0 636 423\n"
            "Main edWinChance 483 360 110 20\n");
}

TEST(PrintLayout, WithoutNamesEveryControlOfEveryWindowAsTheTableHasIt) {
  const ProgramOutcome run = RunProgram(ARBALON_LAYOUT_PATH, {});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::istringstream lines(run.out);
  std::string window, name;
  int x, y, w, h, count = 0;
  while (lines >> window >> name >> x >> y >> w >> h) {
    ++count;
    const std::optional<ControlId> id = FindControl(name);
    ASSERT_TRUE(id) << name;
    if (FindLayout(*id) != nullptr) {
      EXPECT_EQ(ClientRectOf(*id), (Rect{x, y, w, h})) << name;
    }
  }
  std::size_t expected = 0;
  for (WindowId window : kAllWindows)
    expected += 1 + LayoutOf(window).controls.size();
  EXPECT_EQ(static_cast<std::size_t>(count), expected);
}

TEST(PrintLayout, AnUnknownNameIsRefusedWithCodeTwo) {
  const ProgramOutcome run = RunProgram(ARBALON_LAYOUT_PATH, {"btnRead", "btnNowhere"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("btnNowhere"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace arbalon::testing
