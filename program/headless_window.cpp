/*
 * On construction, declares its type and loads creation state for windows built at start-up.
 */
#include "program/headless_window.h"

#include "program/layout.h"

namespace arbalon {

HeadlessWindow::HeadlessWindow() {
  DeclareNumbersNotOverridden(typeid(HeadlessWindow));
  for (WindowId window : kAllWindows)
    if (Is(window, kBuiltAtStartUp)) LoadCreationState(*this, window);
}

}  // namespace arbalon
