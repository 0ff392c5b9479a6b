#pragma once

#include "engine/control_store.h"

namespace arbalon {

// The program's windows held in memory alone: the window of the command-line
// tool and of the tests. It starts as freshly built windows: every edit box
// empty, "1000" fights, the language box holding the one current entry
// "English", no browser chosen.
class HeadlessWindow : public ControlStore {
 public:
  HeadlessWindow();
};

}  // namespace arbalon
