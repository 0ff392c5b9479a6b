#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "engine/controls.h"

namespace arbalon {

// The named controls held in memory: the window of the command-line tool and
// of the tests. It starts as a freshly built main window: every edit box
// empty, "1000" fights, every control enabled, the combo box holding the one
// current entry "English".
class HeadlessWindow : public Controls {
 public:
  HeadlessWindow();

  std::string Text(ControlId id) const override;
  void SetText(ControlId id, std::string_view text) override;
  bool Enabled(ControlId id) const override;
  void SetEnabled(ControlId id, bool enabled) override;
  bool Checked(ControlId id) const override;
  void SetChecked(ControlId id, bool checked) override;
  int32_t Number(ControlId id) const override;
  void SetNumber(ControlId id, int32_t value) override;

  void ClearItems(ControlId id) override;
  void AddItem(ControlId id, std::string_view text) override;
  int ItemCount(ControlId id) const override;
  std::string ItemText(ControlId id, int index) const override;
  int CurrentIndex(ControlId id) const override;
  void SetCurrentIndex(ControlId id, int index) override;

  // Records the text. With blocking message boxes on, waits for
  // DismissMessage() or the stop; otherwise returns at once.
  void ShowMessage(std::string_view text, std::stop_token stop) override;

  void SetBlockingMessages(bool blocking);
  // Closes the box that ShowMessage is waiting on, if any.
  void DismissMessage();
  // Whether a blocking ShowMessage is waiting now.
  bool MessageOpen() const;
  std::vector<std::string> Messages() const;

 private:
  // The number of a control and whether its text is that number's plain
  // decimal form, in one word: SetNumber writes it without the lock or a
  // text, and Number reads it, so the batch's many writes and reads stay
  // cheap. Text() forms the text from the number when the flag is set.
  static constexpr uint64_t kTextFromNumber = uint64_t{1} << 32;
  static uint64_t Pack(int32_t number, bool textFromNumber) {
    return static_cast<uint32_t>(number) | (textFromNumber ? kTextFromNumber : 0);
  }

  struct Slot {
    std::string text;                // guarded by mutex_; stale while the flag is set
    std::atomic<uint64_t> value{0};  // Pack(ParseLeadingInt(text), false), or a SetNumber
    bool enabled = true;
    bool checked = false;
  };

  mutable std::mutex mutex_;
  std::array<Slot, kControlCount> slots_;
  std::vector<std::string> items_;  // cbLanguage, the only combo box
  int current_ = -1;

  std::condition_variable_any messageCv_;
  std::vector<std::string> messages_;
  bool blocking_ = false;
  bool messageOpen_ = false;
  uint64_t dismissals_ = 0;

  Slot& At(ControlId id) { return slots_[static_cast<std::size_t>(id)]; }
  const Slot& At(ControlId id) const { return slots_[static_cast<std::size_t>(id)]; }
};

}  // namespace arbalon
