/*
 * Keeps the controls' values, the combo box entries and the shown messages in memory. Numbers
 * travel through one atomic word per control, while the other state is guarded by a single mutex.
 * A blocking ShowMessage sleeps on a condition variable until DismissMessage raises a counter or a
 * stop is requested.
 */
#include "engine/headless_window.h"

namespace arbalon {

HeadlessWindow::HeadlessWindow() {
  At(ControlId::edSimulationCount).text = "1000";
  // Number reads only this word, so it has to be set along with the text.
  At(ControlId::edSimulationCount).value = Pack(1000, false);
  At(ControlId::MainForm).text = "Arbalon by tallowmere";
  items_.push_back("English");
  current_ = 0;
}

std::string HeadlessWindow::Text(ControlId id) const {
  std::lock_guard lock(mutex_);
  const Slot& s = At(id);
  const uint64_t v = s.value.load(std::memory_order_acquire);
  // With the flag set the stored text is stale; the low 32 bits are cast back to a signed number,
  // so -5 survives the packing.
  if (v & kTextFromNumber) return IntToText(static_cast<int32_t>(static_cast<uint32_t>(v)));
  return s.text;
}

// Text and value change together under the lock; a SetNumber racing with it
// replaces the value in one store, so whichever comes last decides both the
// text and the number.
void HeadlessWindow::SetText(ControlId id, std::string_view text) {
  std::lock_guard lock(mutex_);
  Slot& s = At(id);
  s.text.assign(text);
  s.value.store(Pack(ParseLeadingInt(text), false), std::memory_order_release);
}

int32_t HeadlessWindow::Number(ControlId id) const {
  return static_cast<int32_t>(static_cast<uint32_t>(At(id).value.load(std::memory_order_relaxed)));
}

void HeadlessWindow::SetNumber(ControlId id, int32_t value) {
  At(id).value.store(Pack(value, true), std::memory_order_release);
}

bool HeadlessWindow::Enabled(ControlId id) const {
  std::lock_guard lock(mutex_);
  return At(id).enabled;
}

void HeadlessWindow::SetEnabled(ControlId id, bool enabled) {
  std::lock_guard lock(mutex_);
  At(id).enabled = enabled;
}

bool HeadlessWindow::Checked(ControlId id) const {
  std::lock_guard lock(mutex_);
  return At(id).checked;
}

void HeadlessWindow::SetChecked(ControlId id, bool checked) {
  std::lock_guard lock(mutex_);
  At(id).checked = checked;
}

void HeadlessWindow::ClearItems(ControlId) {
  std::lock_guard lock(mutex_);
  items_.clear();
  // Entries added afterwards do not become current by themselves; that takes a SetCurrentIndex
  // call.
  current_ = -1;
}

void HeadlessWindow::AddItem(ControlId, std::string_view text) {
  std::lock_guard lock(mutex_);
  items_.emplace_back(text);
}

int HeadlessWindow::ItemCount(ControlId) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(items_.size());
}

std::string HeadlessWindow::ItemText(ControlId, int index) const {
  std::lock_guard lock(mutex_);
  if (index < 0 || static_cast<std::size_t>(index) >= items_.size()) return {};
  return items_[static_cast<std::size_t>(index)];
}

int HeadlessWindow::CurrentIndex(ControlId) const {
  std::lock_guard lock(mutex_);
  return current_;
}

void HeadlessWindow::SetCurrentIndex(ControlId, int index) {
  std::lock_guard lock(mutex_);
  // An index outside the list selects nothing: with one entry, 1 is stored as -1.
  current_ = index >= 0 && static_cast<std::size_t>(index) < items_.size() ? index : -1;
}

void HeadlessWindow::ShowMessage(std::string_view text, std::stop_token stop) {
  std::unique_lock lock(mutex_);
  messages_.emplace_back(text);
  if (!blocking_) return;
  messageOpen_ = true;
  // Remembering the count under the lock means that earlier dismissals don't close this box, and a
  // spurious wake-up finds the count unchanged and sleeps on. The wait releases the mutex, so
  // DismissMessage and the other calls can proceed meanwhile.
  const uint64_t seen = dismissals_;
  messageCv_.wait(lock, stop, [&] { return dismissals_ != seen; });
  messageOpen_ = false;
}

void HeadlessWindow::SetBlockingMessages(bool blocking) {
  std::lock_guard lock(mutex_);
  // This affects later messages only; a box already waiting still needs a dismissal or a stop.
  blocking_ = blocking;
}

void HeadlessWindow::DismissMessage() {
  {
    std::lock_guard lock(mutex_);
    // One increment releases every ShowMessage waiting at that moment, hence notify_all.
    ++dismissals_;
  }
  messageCv_.notify_all();
}

bool HeadlessWindow::MessageOpen() const {
  std::lock_guard lock(mutex_);
  return messageOpen_;
}

std::vector<std::string> HeadlessWindow::Messages() const {
  std::lock_guard lock(mutex_);
  return messages_;
}

}  // namespace arbalon
