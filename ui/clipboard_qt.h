#pragma once

#include <string>

#include "import/clipboard.h"

namespace arbalon {

// The system clipboard through Qt: its text converted to code page 1251,
// characters outside it becoming "?", up to the first NUL character, as the
// read-in expects it. Window's thread only.
class QtClipboard : public ClipboardSource {
 public:
  std::string GetClipboardText() override;
};

}  // namespace arbalon
