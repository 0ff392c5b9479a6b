// arbalon-places: where each control of the program's windows stands, from
// the layout table, for scripts that drive the real windows. One line per
// control: the window, the control's name, then x, y, width and height in
// the window's client area (0 0 for a size that follows the text or the
// picture). The first line of each window gives its client size.

#include <iostream>

#include "config/platform.h"
#include "program/layout.h"

int main() {
  arbalon::platform::UseBinaryStandardStreams();
  for (const arbalon::WindowId window :
       {arbalon::WindowId::Main, arbalon::WindowId::Options, arbalon::WindowId::Help}) {
    const arbalon::WindowLayout& layout = arbalon::LayoutOf(window);
    const std::string_view name = arbalon::NameOf(layout.form);
    std::cout << name << ' ' << name << " 0 0 " << layout.clientWidth << ' ' << layout.clientHeight
              << '\n';
    for (const arbalon::ControlLayout& c : layout.controls) {
      const arbalon::Rect r = arbalon::ClientRectOf(c.id);
      std::cout << name << ' ' << arbalon::NameOf(c.id) << ' ' << r.x << ' ' << r.y << ' '
                << r.width << ' ' << r.height << '\n';
    }
  }
  return 0;
}
