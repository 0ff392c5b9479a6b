// arbalon-layout: the controls' places from the window layouts, for scripts
// that drive the windows from outside (scripts/e2e.sh).
//
//   arbalon-layout               every window and control
//   arbalon-layout NAME...       the named windows' forms and controls only
//   arbalon-layout --opponent-rows N
//                                where the opponents canvas draws the rows
//                                of a list of N, best odds first
//
// One line each: the window (Main, Options, Help, Analysis, Opponents), the control's
// name, and its rectangle in the window's client area, x y width height. A
// form's line gives its client size at 0 0; a control that fits its text or
// picture gives 0 × 0. An unknown name is an error (exit code 2). A row's
// lines are "Opponents row R x y width height" and "Opponents remove R ..."
// (its remove cell), R from 0, in the canvas's coordinates, which are the
// window's.
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/platform.h"
#include "program/layout.h"
#include "program/opponents.h"

namespace {

using arbalon::ControlId;
using arbalon::WindowId;

void PrintLine(WindowId window, ControlId id, const arbalon::Rect& r) {
  std::cout << arbalon::NameOf(window) << ' ' << arbalon::NameOf(id) << ' ' << r.x << ' ' << r.y
            << ' ' << r.width << ' ' << r.height << '\n';
}

void Print(WindowId window, ControlId id) {
  const arbalon::WindowLayout& layout = arbalon::LayoutOf(window);
  if (id == layout.form) {
    PrintLine(window, id, {0, 0, layout.clientWidth, layout.clientHeight});
    return;
  }
  PrintLine(window, id, arbalon::ClientRectOf(id));
}

// The rows do not depend on what the opponents are, only on how many.
int PrintOpponentRows(std::string_view count) {
  int n = 0;
  for (char c : count) {
    if (c < '0' || c > '9' || n > 100000) return 2;
    n = n * 10 + (c - '0');
  }
  if (count.empty()) return 2;
  arbalon::OpponentList list;
  for (int i = 0; i < n; ++i) {
    arbalon::FighterStats stats{};
    stats.skill = i + 1;
    list.Record(stats, "Row " + std::to_string(i), [](int k) { return std::to_string(k); });
  }
  arbalon::OpponentsState state;
  state.list = &list;
  state.odds.assign(list.Count(), nullptr);
  const arbalon::OpponentsDrawing d = arbalon::DrawOpponents(
      state, arbalon::OpponentText, arbalon::kOpponentsWidth, arbalon::kOpponentsHeight);
  for (std::size_t r = 0; r < d.rows.size(); ++r) {
    for (const auto& [what, box] : {std::pair{"row", d.rows[r].row}, {"remove", d.rows[r].remove}})
      std::cout << "Opponents " << what << ' ' << r << ' ' << box.x << ' ' << box.y << ' '
                << box.width << ' ' << box.height << '\n';
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Lines end in "\n" on every system, as scripts read them.
  arbalon::platform::UseBinaryStandardStreams();
  if (argc <= 1) {
    for (WindowId window : arbalon::kAllWindows) {
      const arbalon::WindowLayout& layout = arbalon::LayoutOf(window);
      Print(window, layout.form);
      for (const arbalon::ControlLayout& c : layout.controls) Print(window, c.id);
    }
    return 0;
  }
  if (std::string_view(argv[1]) == "--opponent-rows") {
    if (argc == 3 && PrintOpponentRows(argv[2]) == 0) return 0;
    std::cerr << "arbalon-layout: --opponent-rows takes a count\n";
    return 2;
  }
  std::vector<ControlId> wanted;
  for (int i = 1; i < argc; ++i) {
    const std::optional<ControlId> id = arbalon::FindControl(argv[i]);
    if (!id) {
      std::cerr << "arbalon-layout: no control named " << argv[i] << '\n';
      return 2;
    }
    wanted.push_back(*id);
  }
  for (ControlId id : wanted) Print(arbalon::InfoOf(id).window, id);
  return 0;
}
