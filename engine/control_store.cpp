/*
 * Keeps the text, number, enabled and checked state of the controls, plus combo-box entries, and
 * passes changes to a ControlSink on the window's thread. A slot holds its current state beside
 * the state last shown. A write on the window's thread updates both and shows the change at once,
 * while a write from another thread changes only the current state and asks for a flush. OnWake
 * spaces plain flushes by kFrameInterval, and Flush shows whatever differs. mutex_ guards texts
 * and entries; values and flags are atomic.
 */
#include "engine/control_store.h"

namespace arbalon {

ControlStore::ControlStore() = default;

ControlStore::~ControlStore() = default;

std::string ControlStore::TextLocked(const Slot& s) const {
  const uint64_t v = s.value.load(std::memory_order_acquire);
  if (v & kTextFromNumber) return IntToText(static_cast<int32_t>(static_cast<uint32_t>(v)));
  return s.text;
}

std::string ControlStore::Text(ControlId id) const {
  const Slot& s = At(id);
  const uint64_t v = s.value.load(std::memory_order_acquire);
  // A slot last written as a number is answered without the lock: its low 32 bits are the value,
  // so 0xFFFFFFFF comes back as -1. Otherwise TextLocked checks the flag once more under the lock,
  // since a number may arrive in between.
  if (v & kTextFromNumber) return IntToText(static_cast<int32_t>(static_cast<uint32_t>(v)));
  std::lock_guard lock(mutex_);
  return TextLocked(s);
}

// Text and number change together under the lock; a SetNumber racing with it
// replaces the number in one store, so whichever comes last decides both.
void ControlStore::SetText(ControlId id, std::string_view text) {
  Slot& s = At(id);
  const bool here = OnWindowThread();
  bool show = false;
  {
    std::lock_guard lock(mutex_);
    const uint64_t v = Pack(ParseLeadingInt(text), false);
    // Equal text alone is not enough: a slot that now holds a number may still keep this text from
    // before, and the text must then take over again.
    const bool same = s.value.load(std::memory_order_relaxed) == v && s.text == text;
    if (!same) {
      s.text.assign(text);
      s.value.store(v, std::memory_order_release);
      ++s.textSerial;
    }
    if (here) {
      // An unchanged text is still shown when another thread wrote it and no flush has run since,
      // for the widget then lags behind the slot. Recording it as shown keeps the next flush from
      // repeating it.
      show = !same || s.shownSerial != s.textSerial || s.shownValue != v;
      s.shownSerial = s.textSerial;
      s.shownValue = v;
    }
  }
  if (here) {
    if (show) Sink()->ShowText(id, text);
  } else {
    RequestFlush(false);
  }
}

// The number has to be in the slot already, as only the shown state is updated here. If another
// thread replaces 5 with 7 meanwhile, 5 is recorded as shown, the slot still differs, and the next
// flush shows 7.
void ControlStore::NumberWritten(ControlId id, int32_t value) {
  if (!OnWindowThread()) {
    RequestFlush(false);
    return;
  }
  Slot& s = At(id);
  bool show;
  {
    std::lock_guard lock(mutex_);
    show = s.shownValue != Pack(value, true) || s.shownSerial != s.textSerial;
    s.shownValue = Pack(value, true);
    s.shownSerial = s.textSerial;
  }
  if (show) Sink()->ShowText(id, IntToText(value));
}

bool ControlStore::Enabled(ControlId id) const {
  return At(id).enabled.load(std::memory_order_acquire);
}

void ControlStore::SetEnabled(ControlId id, bool enabled) {
  Slot& s = At(id);
  s.enabled.store(enabled, std::memory_order_release);
  if (OnWindowThread()) {
    // Compared with what the widget shows, not with the previous state: a change from another
    // thread may still be waiting for its flush.
    if (s.shownEnabled == enabled) return;
    s.shownEnabled = enabled;
    Sink()->ShowEnabled(id, enabled);
    return;
  }
  // The start and the end of a batch: the user acts on them, so they are
  // shown without waiting for the frame.
  RequestFlush(true);
}

bool ControlStore::Checked(ControlId id) const {
  return At(id).checked.load(std::memory_order_acquire);
}

void ControlStore::SetChecked(ControlId id, bool checked) {
  Slot& s = At(id);
  s.checked.store(checked, std::memory_order_release);
  if (OnWindowThread()) {
    if (s.shownChecked == checked) return;
    s.shownChecked = checked;
    Sink()->ShowChecked(id, checked);
    return;
  }
  RequestFlush(true);
}

// The combo boxes. Their entries are changed on the window's thread in
// practice; a change from another thread reaches the widget with the next
// flush.

template <typename Change>
void ControlStore::EditItems(ControlId id, Change change) {
  std::vector<std::string> entries;
  int current = -1;
  const bool here = OnWindowThread();
  {
    std::lock_guard lock(mutex_);
    // A control without a list gets an empty one here. The serial grows even when the edit alters
    // nothing, so on the window's thread each call copies and shows the whole list.
    Items& items = items_[id];
    change(items);
    ++items.serial;
    if (here) {
      items.shownSerial = items.serial;
      entries = items.entries;
      current = items.current;
    }
  }
  if (here)
    Sink()->ShowItems(id, entries, current);
  else
    RequestFlush(false);
}

void ControlStore::ClearItems(ControlId id) {
  EditItems(id, [](Items& items) {
    items.entries.clear();
    items.current = -1;
  });
}

void ControlStore::AddItem(ControlId id, std::string_view text) {
  EditItems(id, [text](Items& items) { items.entries.emplace_back(text); });
}

int ControlStore::ItemCount(ControlId id) const {
  std::lock_guard lock(mutex_);
  const auto it = items_.find(id);
  return it == items_.end() ? 0 : static_cast<int>(it->second.entries.size());
}

std::string ControlStore::ItemText(ControlId id, int index) const {
  std::lock_guard lock(mutex_);
  const auto it = items_.find(id);
  if (it == items_.end() || index < 0 ||
      static_cast<std::size_t>(index) >= it->second.entries.size())
    return {};
  return it->second.entries[static_cast<std::size_t>(index)];
}

int ControlStore::CurrentIndex(ControlId id) const {
  std::lock_guard lock(mutex_);
  const auto it = items_.find(id);
  return it == items_.end() ? -1 : it->second.current;
}

namespace {

// Turns an index outside the entries into -1, meaning no entry: with three entries 2 stays 2,
// while 3 and -4 become -1. Entries must therefore be added before one of them is made current.
int ValidIndex(int index, const std::vector<std::string>& entries) {
  return index >= 0 && static_cast<std::size_t>(index) < entries.size() ? index : -1;
}

}  // namespace

void ControlStore::SetCurrentIndex(ControlId id, int index) {
  EditItems(id, [index](Items& items) { items.current = ValidIndex(index, items.entries); });
}

// --- The window's side -------------------------------------------------------

void ControlStore::Attach(ControlSink* sink) {
  std::lock_guard lock(mutex_);
  // The caller becomes the window's thread, so a sink has to be attached from that thread. Without
  // a sink the default id is stored, which matches no running thread.
  windowThread_.store(sink ? std::this_thread::get_id() : std::thread::id(),
                      std::memory_order_relaxed);
  // What the new widgets show is what they were built with: the values here.
  for (Slot& s : slots_) {
    s.shownValue = s.value.load(std::memory_order_relaxed);
    s.shownSerial = s.textSerial;
    s.shownEnabled = s.enabled.load(std::memory_order_relaxed);
    s.shownChecked = s.checked.load(std::memory_order_relaxed);
  }
  for (auto& [id, items] : items_) items.shownSerial = items.serial;
  sink_.store(sink, std::memory_order_release);
}

bool ControlStore::OnWindowThread() const {
  return Sink() != nullptr &&
         std::this_thread::get_id() == windowThread_.load(std::memory_order_relaxed);
}

void ControlStore::RequestFlush(bool urgent) {
  ControlSink* sink = Sink();
  if (sink == nullptr) return;
  // A wake-up already on its way needs no second one: the window's thread
  // looks at every control when it comes. An urgent change may not wait for
  // a frame that is already scheduled, so it asks once more.
  bool ask = !flushRequested_.load(std::memory_order_relaxed) &&
             !flushRequested_.exchange(true, std::memory_order_acq_rel);
  // Two plain requests and then an urgent one wake the sink twice: for the first and for the
  // urgent one. Later requests stay silent until Flush clears the flags.
  if (urgent && !urgentRequested_.exchange(true, std::memory_order_acq_rel)) ask = true;
  if (ask) sink->RequestFlush();
}

void ControlStore::OnWake() {
  if (!OnWindowThread()) return;
  const bool urgent = urgentRequested_.load(std::memory_order_acquire);
  const auto elapsed = std::chrono::steady_clock::now() - lastFlush_;
  if (urgent || elapsed >= kFrameInterval) {
    Flush();
    return;
  }
  // Rounded up to whole milliseconds: with 4.3 ms left it asks for 5, since a wake after 4 would
  // come too early and have to wait again.
  Sink()->FlushLater(static_cast<int>(
      std::chrono::ceil<std::chrono::milliseconds>(kFrameInterval - elapsed).count()));
}

void ControlStore::Flush() {
  ControlSink* sink = Sink();
  if (sink == nullptr || !OnWindowThread()) return;
  // Cleared before looking, so a write made while this flush runs asks for
  // the next one.
  flushRequested_.store(false, std::memory_order_seq_cst);
  urgentRequested_.store(false, std::memory_order_seq_cst);
  lastFlush_ = std::chrono::steady_clock::now();

  // Copies of what differs, taken under the lock and shown once it is released, so writers are not
  // held up while the widgets are updated.
  struct Change {
    ControlId id;
    bool text, enabled, checked;
    std::string value;
    bool enabledValue, checkedValue;
  };
  std::vector<Change> changes;
  struct ItemsChange {
    ControlId id;
    std::vector<std::string> entries;
    int current;
  };
  std::vector<ItemsChange> itemChanges;
  {
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < kControlCount; ++i) {
      Slot& s = slots_[i];
      const uint64_t v = s.value.load(std::memory_order_acquire);
      const bool e = s.enabled.load(std::memory_order_acquire);
      const bool c = s.checked.load(std::memory_order_acquire);
      // Two texts that parse to the same number give the same packed value; only textSerial tells
      // them apart.
      const bool text = v != s.shownValue || s.textSerial != s.shownSerial;
      if (!text && e == s.shownEnabled && c == s.shownChecked) continue;
      Change change{
          static_cast<ControlId>(i), text, e != s.shownEnabled, c != s.shownChecked, {}, e, c};
      if (text) change.value = TextLocked(s);
      // Records the value read above, not a fresh load: a different number written since then
      // still counts as a change at the next flush.
      s.shownValue = v;
      s.shownSerial = s.textSerial;
      s.shownEnabled = e;
      s.shownChecked = c;
      changes.push_back(std::move(change));
    }
    for (auto& [id, items] : items_) {
      if (items.serial == items.shownSerial) continue;
      items.shownSerial = items.serial;
      itemChanges.push_back({id, items.entries, items.current});
    }
  }
  for (const Change& change : changes) {
    if (change.text) sink->ShowText(change.id, change.value);
    if (change.enabled) sink->ShowEnabled(change.id, change.enabledValue);
    if (change.checked) sink->ShowChecked(change.id, change.checkedValue);
  }
  for (const ItemsChange& change : itemChanges)
    sink->ShowItems(change.id, change.entries, change.current);
  // A flush that found nothing schedules no further look, so the chain ends once the controls are
  // quiet.
  if (!changes.empty() || !itemChanges.empty()) {
    flushes_.fetch_add(1, std::memory_order_relaxed);
    // Another look one frame later: a write racing with this flush may have
    // found the request still standing and asked for none.
    sink->FlushLater(static_cast<int>(kFrameInterval.count()));
  }
  boxes_.ShowQueued();
}

// Takes over what the user typed. The widget already shows it, so the text is marked as shown and
// no sink call follows.
void ControlStore::AcceptUserText(ControlId id, std::string_view text) {
  Slot& s = At(id);
  std::lock_guard lock(mutex_);
  s.text.assign(text);
  const uint64_t v = Pack(ParseLeadingInt(text), false);
  s.value.store(v, std::memory_order_release);
  ++s.textSerial;
  s.shownValue = v;
  s.shownSerial = s.textSerial;
}

void ControlStore::AcceptUserChecked(ControlId id, bool checked) {
  Slot& s = At(id);
  s.checked.store(checked, std::memory_order_release);
  s.shownChecked = checked;
}

void ControlStore::AcceptUserIndex(ControlId id, int index) {
  std::lock_guard lock(mutex_);
  Items& items = items_[id];
  items.current = ValidIndex(index, items.entries);
  ++items.serial;
  items.shownSerial = items.serial;
}

// Makes the same comparisons as Flush but marks nothing as shown, so state added to one has to be
// added to the other.
bool ControlStore::HasPending() const {
  std::lock_guard lock(mutex_);
  for (const Slot& s : slots_) {
    if (s.value.load(std::memory_order_acquire) != s.shownValue || s.textSerial != s.shownSerial ||
        s.enabled.load(std::memory_order_acquire) != s.shownEnabled ||
        s.checked.load(std::memory_order_acquire) != s.shownChecked)
      return true;
  }
  for (const auto& [id, items] : items_)
    if (items.serial != items.shownSerial) return true;
  return boxes_.HasQueued();
}

}  // namespace arbalon
