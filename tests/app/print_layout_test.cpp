// arbalon-layout as a script runs it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "program/layout.h"
#include "tests/support/run_program.h"

namespace arbalon::testing {
namespace {

// The names asked for span two windows and are out of window order, so sorting or grouping the
// lines would fail here. A window's own name gives its client area, which starts at 0 0.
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
  // The loop ends at the first line without two words and four numbers, so a malformed line shows
  // up below as a count that is too small.
  while (lines >> window >> name >> x >> y >> w >> h) {
    ++count;
    const std::optional<ControlId> id = FindControl(name);
    ASSERT_TRUE(id) << name;
    if (FindLayout(*id) != nullptr) {
      EXPECT_EQ(ClientRectOf(*id), (Rect{x, y, w, h})) << name;
    }
  }
  std::size_t expected = 0;
  // One line for the window itself and one for each of its controls.
  for (WindowId window : kAllWindows) expected += 1 + LayoutOf(window).controls.size();
  EXPECT_EQ(static_cast<std::size_t>(count), expected);
}

TEST(PrintLayout, TheOpponentRowsStandWhereTheCanvasDrawsThem) {
  const ProgramOutcome run = RunProgram(ARBALON_LAYOUT_PATH, {"--opponent-rows", "3"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::istringstream lines(run.out);
  std::string window, what;
  int r, x, y, w, h, count = 0, below = 0;
  const Rect canvas = ClientRectOf(ControlId::cvOpponents);
  while (lines >> window >> what >> r >> x >> y >> w >> h) {
    ++count;
    EXPECT_EQ(window, "Opponents");
    EXPECT_TRUE(what == "row" || what == "remove") << what;
    EXPECT_EQ(r, (count - 1) / 2);
    EXPECT_GE(x, 0);
    EXPECT_LE(x + w, canvas.width);
    EXPECT_LE(y + h, canvas.height);
    EXPECT_GT(w, 0);
    EXPECT_GT(h, 0);
    // Each row below the one before.
    if (what == "row") {
      EXPECT_GE(y, below);
      below = y + h;
    }
  }
  EXPECT_EQ(count, 6);
  // No value, a value that is no number and an empty one are all usage errors.
  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
           {"--opponent-rows"}, {"--opponent-rows", "x"}, {"--opponent-rows", ""}}) {
    EXPECT_EQ(RunProgram(ARBALON_LAYOUT_PATH, bad).exitCode, 2);
  }
}

TEST(PrintLayout, AnUnknownNameIsRefusedWithCodeTwo) {
  const ProgramOutcome run = RunProgram(ARBALON_LAYOUT_PATH, {"btnRead", "btnNowhere"});
  EXPECT_EQ(run.exitCode, 2);
  // btnRead is a known name, yet nothing is printed for it: one bad name withholds the whole
  // output.
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("btnNowhere"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace arbalon::testing
