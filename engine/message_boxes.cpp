#include "engine/message_boxes.h"

#include <algorithm>

#include "engine/control_store.h"

namespace arbalon {

void MessageBoxes::Show(std::string_view text, std::stop_token stop) {
  std::unique_lock lock(mutex_);
  shown_.emplace_back(text);
  ControlSink* sink = host_.Sink();
  if (sink == nullptr) {
    if (!blocking_) return;
    open_ = true;
    const uint64_t seen = dismissals_;
    cv_.wait(lock, stop, [&] { return dismissals_ != seen; });
    open_ = false;
    return;
  }
  const uint64_t ticket = ++nextTicket_;
  if (host_.OnWindowThread()) {
    lock.unlock();
    if (stop.stop_requested()) return;
    openTickets_.insert(ticket);
    sink->OpenMessage(ticket, text);
    return;
  }
  waitedTickets_.insert(ticket);
  queue_.push_back({ticket, std::string(text), false});
  lock.unlock();
  host_.WakeWindow();
  lock.lock();
  const bool closed = cv_.wait(lock, stop, [&] { return closedTickets_.count(ticket) != 0; });
  waitedTickets_.erase(ticket);
  closedTickets_.erase(ticket);
  if (closed) return;
  // Stopped while the box is open (or before it opened): take it away
  // unanswered.
  queue_.push_back({ticket, {}, true});
  lock.unlock();
  host_.WakeWindow();
}

void MessageBoxes::Closed(uint64_t ticket) {
  openTickets_.erase(ticket);
  {
    std::lock_guard lock(mutex_);
    if (waitedTickets_.count(ticket) == 0) return;
    closedTickets_.insert(ticket);
  }
  cv_.notify_all();
}

void MessageBoxes::ShowQueued() {
  ControlSink* sink = host_.Sink();
  for (;;) {
    Pending m;
    {
      std::lock_guard lock(mutex_);
      if (queue_.empty()) return;
      m = std::move(queue_.front());
      queue_.pop_front();
      if (!m.close) {
        // Taken away before it was shown: never show it.
        auto gone = std::find_if(queue_.begin(), queue_.end(),
                                 [&](const auto& p) { return p.close && p.ticket == m.ticket; });
        if (gone != queue_.end()) {
          queue_.erase(gone);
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

bool MessageBoxes::HasQueued() const {
  std::lock_guard lock(mutex_);
  return !queue_.empty();
}

void MessageBoxes::SetBlocking(bool blocking) {
  std::lock_guard lock(mutex_);
  blocking_ = blocking;
}

void MessageBoxes::Dismiss() {
  {
    std::lock_guard lock(mutex_);
    ++dismissals_;
  }
  cv_.notify_all();
}

bool MessageBoxes::Open() const {
  std::lock_guard lock(mutex_);
  return open_;
}

std::vector<std::string> MessageBoxes::Shown() const {
  std::lock_guard lock(mutex_);
  return shown_;
}

}  // namespace arbalon
