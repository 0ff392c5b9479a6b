#include "program/notes.h"

#include <algorithm>

namespace arbalon {

void NoteBoard::Add(std::string_view text, int ms) {
  if (text.empty()) return;
  // The same words twice in one note read as a fault.
  if (std::find(due_.begin(), due_.end(), text) == due_.end()) due_.emplace_back(text);
  ms_ = std::max(ms_, ms);
}

void NoteBoard::ShowDue() {
  if (due_.empty() || !frontEnd_.WindowVisible(WindowId::Main)) return;
  std::string text;
  for (const std::string& t : due_) {
    if (!text.empty()) text += kNoteSeparator;
    text += t;
  }
  const int ms = ms_;
  due_.clear();
  ms_ = 0;
  frontEnd_.ShowNote(WindowId::Main, NoteArea(), text, ms);
}

}  // namespace arbalon
