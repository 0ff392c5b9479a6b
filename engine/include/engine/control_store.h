#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "engine/controls.h"
#include "engine/message_boxes.h"

namespace arbalon {

// What a window toolkit does for the store. Every call but RequestFlush comes
// on the window's thread.
class ControlSink {
 public:
  virtual ~ControlSink() = default;

  // Put a value on the control's widget (a timer: start it unless it runs, or
  // stop it). The store calls these only for values that differ from what it
  // last showed.
  virtual void ShowText(ControlId id, std::string_view text) = 0;
  virtual void ShowEnabled(ControlId id, bool enabled) = 0;
  virtual void ShowChecked(ControlId id, bool checked) = 0;
  virtual void ShowItems(ControlId id, const std::vector<std::string>& items, int current) = 0;

  // Any thread: the window's thread is to call ControlStore::OnWake soon. The
  // store calls it again only after that wake has come.
  virtual void RequestFlush() = 0;
  // The window's thread is to call ControlStore::Flush once `ms` milliseconds
  // from now; a flush already waiting for its time keeps it.
  virtual void FlushLater(int ms) = 0;

  // Opens a message box with the application's title as caption and one OK
  // button, in front of every window of the program. The front end calls
  // ControlStore::MessageClosed(ticket) once the box has been closed, by the
  // user or by CloseMessage; it may do so before it returns (a box that waits
  // for its answer in a nested event loop).
  virtual void OpenMessage(uint64_t ticket, std::string_view text) = 0;
  // Takes the box away unanswered, if it is still open.
  virtual void CloseMessage(uint64_t ticket) = 0;
};

// The one store of the program's control values: every control's text (and
// the number it reads as), its enabled and checked state and each combo
// box's entries; the message boxes are MessageBoxes'. The engine and the window behaviour
// read and write the controls here; a window toolkit attached as the sink
// shows the values.
//
// Threads: any thread may read and write. Number() and a SetNumber() from
// another thread than the window's take no lock and format nothing: the
// batch writes millions of numbers, and only the latest of each control at
// the next frame reaches the widget, formatted by the window's thread when it
// flushes. Writes from the window's thread reach the widget at once. Without
// a sink (the command line, tests) the store is the whole window.
class ControlStore : public Controls {
 public:
  ControlStore();
  ~ControlStore() override;
  ControlStore(const ControlStore&) = delete;
  ControlStore& operator=(const ControlStore&) = delete;

  std::string Text(ControlId id) const override;
  void SetText(ControlId id, std::string_view text) override;
  bool Enabled(ControlId id) const override;
  void SetEnabled(ControlId id, bool enabled) override;
  bool Checked(ControlId id) const override;
  void SetChecked(ControlId id, bool checked) override;
  int32_t Number(ControlId id) const override { return NumberOf(id); }
  // One store; with a sink, shown at once on the window's thread, else at
  // the next frame.
  void SetNumber(ControlId id, int32_t value) override {
    At(id).value.store(Pack(value, true), std::memory_order_release);
    if (Sink() != nullptr) NumberWritten(id, value);
  }
  // SetNumber from a thread known not to be the window's (a batch's worker
  // that asked OnWindowThread once): the same store and wake-up, without
  // asking at every write which thread this is.
  void SetNumberOffWindowThread(ControlId id, int32_t value) {
    At(id).value.store(Pack(value, true), std::memory_order_release);
    if (Sink() != nullptr && !flushRequested_.load(std::memory_order_relaxed)) RequestFlush(false);
  }

  void ClearItems(ControlId id) override;
  void AddItem(ControlId id, std::string_view text) override;
  int ItemCount(ControlId id) const override;
  std::string ItemText(ControlId id, int index) const override;
  int CurrentIndex(ControlId id) const override;
  void SetCurrentIndex(ControlId id, int index) override;

  // On the window's thread: the box is opened, and this returns when the
  // front end's box returns. From another thread: the box is opened on the
  // window's thread and this waits until it is closed or `stop` is requested
  // (the box then goes away unanswered). Without a sink: recorded, and with
  // blocking messages on, waits for DismissMessage() or the stop.
  void ShowMessage(std::string_view text, std::stop_token stop) override {
    boxes_.Show(text, stop);
  }

  // ParseLeadingInt of the control's text, without a virtual call or a lock.
  int32_t NumberOf(ControlId id) const {
    return static_cast<int32_t>(
        static_cast<uint32_t>(At(id).value.load(std::memory_order_relaxed)));
  }

  // Whether Number and SetNumber are the store's own, so that a caller may
  // use NumberOf and ControlStore::SetNumber in their place: true for the
  // store itself and for a subclass that said so of exactly its own type
  // (one derived from that may override them).
  bool NumbersNotOverridden() const {
    const std::type_info& type = typeid(*this);
    return type == typeid(ControlStore) || (ownNumbersType_ != nullptr && type == *ownNumbersType_);
  }

  // --- The window's side ---------------------------------------------------

  // Attaches the toolkit; the calling thread becomes the window's thread.
  // Detach (nullptr) before the sink goes, once no other thread writes.
  void Attach(ControlSink* sink);
  bool OnWindowThread() const;
  // Window's thread, after ControlSink::RequestFlush: shows the changes now,
  // or at the end of the present frame.
  void OnWake();
  // Window's thread: shows every change made from other threads now.
  void Flush();
  // Window's thread: the box of that ticket has been closed.
  void MessageClosed(uint64_t ticket) { boxes_.Closed(ticket); }
  // Window's thread: the user changed a widget. The store accepts the edit
  // without echoing it back to the widget, which already shows it.
  void AcceptUserText(ControlId id, std::string_view text);
  void AcceptUserChecked(ControlId id, bool checked);
  // The user picked entry `index` of the combo box, or typed into its edit
  // field (-1: no entry is current then, whatever the field shows).
  void AcceptUserIndex(ControlId id, int index);

  // How many flushes showed changes (tests, benchmarks).
  uint64_t FlushCount() const { return flushes_.load(std::memory_order_relaxed); }
  // Whether changes wait to be shown. Window's thread.
  bool HasPending() const;

  // --- Without a sink ------------------------------------------------------

  void SetBlockingMessages(bool blocking) { boxes_.SetBlocking(blocking); }
  // Closes the box that ShowMessage is waiting on, if any.
  void DismissMessage() { boxes_.Dismiss(); }
  // Whether a blocking ShowMessage is waiting now.
  bool MessageOpen() const { return boxes_.Open(); }
  // Every message shown so far, oldest first.
  std::vector<std::string> Messages() const { return boxes_.Shown(); }

 protected:
  // Said by a subclass, of its own type, that overrides neither Number nor
  // SetNumber.
  void DeclareNumbersNotOverridden(const std::type_info& type) { ownNumbersType_ = &type; }

 private:
  // A control's number and whether its text is that number's plain decimal
  // form, in one word, so that SetNumber is one store.
  static constexpr uint64_t kTextFromNumber = uint64_t{1} << 32;
  static uint64_t Pack(int32_t number, bool textFromNumber) {
    return static_cast<uint32_t>(number) | (textFromNumber ? kTextFromNumber : 0);
  }

  struct Slot {
    std::atomic<uint64_t> value{0};
    std::atomic<bool> enabled{true};
    std::atomic<bool> checked{false};
    std::string text;         // mutex_; stale while value holds kTextFromNumber
    uint64_t textSerial = 0;  // mutex_; counts SetText and AcceptUserText
    // What the widget shows; window's thread only.
    uint64_t shownValue = 0;
    uint64_t shownSerial = 0;
    bool shownEnabled = true;
    bool shownChecked = false;
  };

  // A combo box's entries and the one that is current.
  struct Items {
    std::vector<std::string> entries;
    int current = -1;
    uint64_t serial = 0;       // counts the changes
    uint64_t shownSerial = 0;  // window's thread
  };

  // The store as the message boxes see it.
  class BoxHost final : public MessageBoxes::Host {
   public:
    explicit BoxHost(ControlStore& store) : store_(store) {}
    ControlSink* Sink() const override { return store_.Sink(); }
    bool OnWindowThread() const override { return store_.OnWindowThread(); }
    void WakeWindow() override { store_.RequestFlush(true); }

   private:
    ControlStore& store_;
  };

  Slot& At(ControlId id) { return slots_[static_cast<std::size_t>(id)]; }
  const Slot& At(ControlId id) const { return slots_[static_cast<std::size_t>(id)]; }
  ControlSink* Sink() const { return sink_.load(std::memory_order_acquire); }
  // Any thread but the window's: make sure a flush comes.
  void RequestFlush(bool urgent);
  // After SetNumber's store, with a sink: shows the number or asks for a flush.
  void NumberWritten(ControlId id, int32_t value);
  std::string TextLocked(const Slot& s) const;
  // Changes the combo box's entries or index under the lock and shows them.
  template <typename Change>
  void EditItems(ControlId id, Change change);

  mutable std::mutex mutex_;
  std::array<Slot, kControlCount> slots_;
  std::map<ControlId, Items> items_;  // mutex_, but shownSerial

  const std::type_info* ownNumbersType_ = nullptr;
  std::atomic<ControlSink*> sink_{nullptr};
  std::atomic<std::thread::id> windowThread_{};
  std::atomic<bool> flushRequested_{false};
  std::atomic<bool> urgentRequested_{false};
  std::atomic<uint64_t> flushes_{0};
  std::chrono::steady_clock::time_point lastFlush_{};
  // How long changes from other threads are collected before they are shown.
  static constexpr std::chrono::milliseconds kFrameInterval{16};

  BoxHost boxHost_{*this};
  MessageBoxes boxes_{boxHost_};
};

}  // namespace arbalon
