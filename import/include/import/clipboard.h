#pragma once

#include <string>
#include <utility>

namespace arbalon {

// Where a read-in gets its page text: the system clipboard in the windowed
// program, a file in the command-line tool, a fixed text in tests.
class ClipboardSource {
 public:
  virtual ~ClipboardSource() = default;
  // The clipboard's text in code page 1251; empty when there is none or the
  // clipboard cannot be opened.
  virtual std::string GetClipboardText() = 0;
};

// A clipboard that always holds the same text.
class FixedClipboard : public ClipboardSource {
 public:
  explicit FixedClipboard(std::string text) : text_(std::move(text)) {}
  std::string GetClipboardText() override { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }

 private:
  std::string text_;
};

}  // namespace arbalon
