#include "program/headless_window.h"

#include "program/layout.h"

namespace arbalon {

HeadlessWindow::HeadlessWindow() {
  KeepsItsNumbers(typeid(HeadlessWindow));
  for (WindowId window : {WindowId::Main, WindowId::Options, WindowId::Help})
    LoadCreationState(*this, window);
}

}  // namespace arbalon
