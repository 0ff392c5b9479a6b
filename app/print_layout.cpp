// arbalon-layout: the controls' places from the window layouts, for scripts
// that drive the windows from outside (scripts/e2e.sh).
//
//   arbalon-layout               every window and control
//   arbalon-layout NAME...       the named windows' forms and controls only
//
// One line each: the window (Main, Options, Help, Analysis), the control's
// name, and its rectangle in the window's client area, x y width height. A
// form's line gives its client size at 0 0; a control that fits its text or
// picture gives 0 × 0. An unknown name is an error (exit code 2).
#include <iostream>
#include <optional>
#include <string_view>
#include <vector>

#include "config/platform.h"
#include "program/layout.h"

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
