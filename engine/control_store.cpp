#include "engine/control_store.h"

#include <algorithm>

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
    const bool same = s.value.load(std::memory_order_relaxed) == v && s.text == text;
    if (!same) {
      s.text.assign(text);
      s.value.store(v, std::memory_order_release);
      ++s.textSerial;
    }
    if (here) {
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

// The combo box. Its entries are changed on the window's thread in practice;
// a change from another thread reaches the widget with the next flush.

template <typename Change>
void ControlStore::EditItems(ControlId id, Change change) {
  std::vector<std::string> items;
  int current = -1;
  const bool here = OnWindowThread();
  {
    std::lock_guard lock(mutex_);
    change();
    ++itemsSerial_;
    if (here) {
      shownItemsSerial_ = itemsSerial_;
      items = items_;
      current = current_;
    }
  }
  if (here)
    Sink()->ShowItems(id, items, current);
  else
    RequestFlush(false);
}

void ControlStore::ClearItems(ControlId id) {
  EditItems(id, [this] {
    items_.clear();
    current_ = -1;
  });
}

void ControlStore::AddItem(ControlId id, std::string_view text) {
  EditItems(id, [this, text] { items_.emplace_back(text); });
}

int ControlStore::ItemCount(ControlId) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(items_.size());
}

std::string ControlStore::ItemText(ControlId, int index) const {
  std::lock_guard lock(mutex_);
  if (index < 0 || static_cast<std::size_t>(index) >= items_.size()) return {};
  return items_[static_cast<std::size_t>(index)];
}

int ControlStore::CurrentIndex(ControlId) const {
  std::lock_guard lock(mutex_);
  return current_;
}

void ControlStore::SetCurrentIndex(ControlId id, int index) {
  EditItems(id, [this, index] {
    current_ = index >= 0 && static_cast<std::size_t>(index) < items_.size() ? index : -1;
  });
}

// --- The window's side -------------------------------------------------------

void ControlStore::Attach(ControlSink* sink) {
  std::lock_guard lock(mutex_);
  windowThread_.store(sink ? std::this_thread::get_id() : std::thread::id(),
                      std::memory_order_relaxed);
  // What the new widgets show is what they were built with: the values here.
  for (Slot& s : slots_) {
    s.shownValue = s.value.load(std::memory_order_relaxed);
    s.shownSerial = s.textSerial;
    s.shownEnabled = s.enabled.load(std::memory_order_relaxed);
    s.shownChecked = s.checked.load(std::memory_order_relaxed);
  }
  shownItemsSerial_ = itemsSerial_;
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

  struct Change {
    ControlId id;
    bool text, enabled, checked;
    std::string value;
    bool enabledValue, checkedValue;
  };
  std::vector<Change> changes;
  bool itemsChanged = false;
  std::vector<std::string> items;
  int current = -1;
  {
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < kControlCount; ++i) {
      Slot& s = slots_[i];
      const uint64_t v = s.value.load(std::memory_order_acquire);
      const bool e = s.enabled.load(std::memory_order_acquire);
      const bool c = s.checked.load(std::memory_order_acquire);
      const bool text = v != s.shownValue || s.textSerial != s.shownSerial;
      if (!text && e == s.shownEnabled && c == s.shownChecked) continue;
      Change change{
          static_cast<ControlId>(i), text, e != s.shownEnabled, c != s.shownChecked, {}, e, c};
      if (text) change.value = TextLocked(s);
      s.shownValue = v;
      s.shownSerial = s.textSerial;
      s.shownEnabled = e;
      s.shownChecked = c;
      changes.push_back(std::move(change));
    }
    if (itemsSerial_ != shownItemsSerial_) {
      itemsChanged = true;
      shownItemsSerial_ = itemsSerial_;
      items = items_;
      current = current_;
    }
  }
  for (const Change& change : changes) {
    if (change.text) sink->ShowText(change.id, change.value);
    if (change.enabled) sink->ShowEnabled(change.id, change.enabledValue);
    if (change.checked) sink->ShowChecked(change.id, change.checkedValue);
  }
  if (itemsChanged) sink->ShowItems(ControlId::cbLanguage, items, current);
  if (!changes.empty() || itemsChanged) {
    flushes_.fetch_add(1, std::memory_order_relaxed);
    // Another look one frame later: a write racing with this flush may have
    // found the request still standing and asked for none.
    sink->FlushLater(static_cast<int>(kFrameInterval.count()));
  }
  ShowMessagesNow();
}

void ControlStore::TakeText(ControlId id, std::string_view text) {
  Slot& s = At(id);
  std::lock_guard lock(mutex_);
  s.text.assign(text);
  const uint64_t v = Pack(ParseLeadingInt(text), false);
  s.value.store(v, std::memory_order_release);
  ++s.textSerial;
  s.shownValue = v;
  s.shownSerial = s.textSerial;
}

void ControlStore::TakeChecked(ControlId id, bool checked) {
  Slot& s = At(id);
  s.checked.store(checked, std::memory_order_release);
  s.shownChecked = checked;
}

void ControlStore::TakeCurrentIndex(ControlId, int index) {
  std::lock_guard lock(mutex_);
  current_ = index >= 0 && static_cast<std::size_t>(index) < items_.size() ? index : -1;
  ++itemsSerial_;
  shownItemsSerial_ = itemsSerial_;
}

bool ControlStore::HasPending() const {
  std::lock_guard lock(mutex_);
  for (const Slot& s : slots_) {
    if (s.value.load(std::memory_order_acquire) != s.shownValue || s.textSerial != s.shownSerial ||
        s.enabled.load(std::memory_order_acquire) != s.shownEnabled ||
        s.checked.load(std::memory_order_acquire) != s.shownChecked)
      return true;
  }
  return itemsSerial_ != shownItemsSerial_ || !messageQueue_.empty();
}

// --- Message boxes -------------------------------------------------------------

void ControlStore::ShowMessage(std::string_view text, std::stop_token stop) {
  std::unique_lock lock(mutex_);
  messages_.emplace_back(text);
  ControlSink* sink = Sink();
  if (sink == nullptr) {
    if (!blocking_) return;
    messageOpen_ = true;
    const uint64_t seen = dismissals_;
    messageCv_.wait(lock, stop, [&] { return dismissals_ != seen; });
    messageOpen_ = false;
    return;
  }
  const uint64_t ticket = ++nextTicket_;
  if (OnWindowThread()) {
    lock.unlock();
    if (stop.stop_requested()) return;
    openTickets_.insert(ticket);
    sink->OpenMessage(ticket, text);
    return;
  }
  waitedTickets_.insert(ticket);
  messageQueue_.push_back({ticket, std::string(text), false});
  lock.unlock();
  RequestFlush(true);
  lock.lock();
  const bool closed =
      messageCv_.wait(lock, stop, [&] { return closedTickets_.count(ticket) != 0; });
  waitedTickets_.erase(ticket);
  closedTickets_.erase(ticket);
  if (closed) return;
  // Stopped while the box is open (or before it opened): take it away
  // unanswered.
  messageQueue_.push_back({ticket, {}, true});
  lock.unlock();
  RequestFlush(true);
}

void ControlStore::MessageClosed(uint64_t ticket) {
  openTickets_.erase(ticket);
  {
    std::lock_guard lock(mutex_);
    if (waitedTickets_.count(ticket) == 0) return;
    closedTickets_.insert(ticket);
  }
  messageCv_.notify_all();
}

void ControlStore::ShowMessagesNow() {
  ControlSink* sink = Sink();
  for (;;) {
    PendingMessage m;
    {
      std::lock_guard lock(mutex_);
      if (messageQueue_.empty()) return;
      m = std::move(messageQueue_.front());
      messageQueue_.pop_front();
      if (!m.close) {
        // Taken away before it was shown: never show it.
        auto gone = std::find_if(messageQueue_.begin(), messageQueue_.end(),
                                 [&](const auto& p) { return p.close && p.ticket == m.ticket; });
        if (gone != messageQueue_.end()) {
          messageQueue_.erase(gone);
          continue;
        }
      }
    }
    if (m.close) {
      if (openTickets_.count(m.ticket)) sink->CloseMessage(m.ticket);
      continue;
    }
    // A box that waits for its answer runs a nested event loop: further
    // flushes, and the close of this very box, are served from inside it.
    openTickets_.insert(m.ticket);
    sink->OpenMessage(m.ticket, m.text);
  }
}

void ControlStore::SetBlockingMessages(bool blocking) {
  std::lock_guard lock(mutex_);
  blocking_ = blocking;
}

void ControlStore::DismissMessage() {
  {
    std::lock_guard lock(mutex_);
    ++dismissals_;
  }
  messageCv_.notify_all();
}

bool ControlStore::MessageOpen() const {
  std::lock_guard lock(mutex_);
  return messageOpen_;
}

std::vector<std::string> ControlStore::Messages() const {
  std::lock_guard lock(mutex_);
  return messages_;
}

}  // namespace arbalon
