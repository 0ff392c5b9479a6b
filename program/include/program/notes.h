#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "program/front_end.h"

namespace arbalon {

// The notes of the main window: short texts that say why an action did
// nothing, or what the user may want to know after it. They stand in
// NoteArea(), where they cover no control and take no click meant for one.
// The notes that fall due while one event is handled are shown together, as
// one note, when the event is done.
class NoteBoard {
 public:
  explicit NoteBoard(FrontEnd& frontEnd) : frontEnd_(frontEnd) {}

  // A note due now (code page 1251), shown for `ms` milliseconds once shown.
  // An empty text, or one already due, adds nothing.
  void Add(std::string_view text, int ms);
  // Shows the notes due as one note, in the order they came, for the longest
  // of their times, and forgets them. While the main window is hidden they
  // wait for it.
  void ShowDue();
  bool AnyDue() const { return !due_.empty(); }

 private:
  FrontEnd& frontEnd_;
  std::vector<std::string> due_;
  int ms_ = 0;
};

// The line breaks between the texts of a combined note.
inline constexpr std::string_view kNoteSeparator = "\n";

}  // namespace arbalon
