#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace arbalon {

class ControlSink;

// The program's message boxes: one opened from any thread, shown by the
// window's thread, and the caller waiting until it is closed or its stop is
// requested. Without a sink (the command line, tests) the boxes are only
// recorded, or, blocking, wait for Dismiss().
class MessageBoxes {
 public:
  // What the boxes need of the window they stand in front of.
  class Host {
   public:
    virtual ControlSink* Sink() const = 0;
    virtual bool OnWindowThread() const = 0;
    // Any thread: the window's thread is to call ShowQueued soon.
    virtual void WakeWindow() = 0;

   protected:
    ~Host() = default;
  };

  explicit MessageBoxes(Host& host) : host_(host) {}
  MessageBoxes(const MessageBoxes&) = delete;
  MessageBoxes& operator=(const MessageBoxes&) = delete;

  // Controls::ShowMessage.
  void Show(std::string_view text, std::stop_token stop);

  // --- The window's thread ---------------------------------------------------

  // The box of that ticket has been closed.
  void Closed(uint64_t ticket);
  // Opens the boxes that other threads asked for and takes away those whose
  // stop came.
  void ShowQueued();
  // Whether boxes wait to be opened or taken away.
  bool HasQueued() const;

  // --- Without a sink ------------------------------------------------------

  void SetBlocking(bool blocking);
  // Closes the box that Show is waiting on, if any.
  void Dismiss();
  // Whether a blocking Show is waiting now.
  bool Open() const;
  // Every message shown so far, oldest first.
  std::vector<std::string> Shown() const;

 private:
  struct Pending {
    uint64_t ticket;
    std::string text;
    bool close;  // take the box of `ticket` away
  };

  Host& host_;
  mutable std::mutex mutex_;
  std::condition_variable_any cv_;
  std::vector<std::string> shown_;
  std::deque<Pending> queue_;
  std::set<uint64_t> waitedTickets_;  // boxes another thread waits on
  std::set<uint64_t> closedTickets_;  // of those, the ones closed
  uint64_t nextTicket_ = 0;
  std::set<uint64_t> openTickets_;  // window's thread
  bool blocking_ = false;
  bool open_ = false;
  uint64_t dismissals_ = 0;
};

}  // namespace arbalon
