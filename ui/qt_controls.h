#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <array>
#include <atomic>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/controls.h"

class QMessageBox;
class QSocketNotifier;
class QWidget;

namespace arbalon {

// Code page 1251 text inside the program, QString at the widgets.
QString ToQString(std::string_view cp1251);
std::string FromQString(const QString& text);

// A message box captioned with the application's title, one OK button,
// brought to the front. It does not block: it deletes itself when closed.
QMessageBox* ShowApplicationMessage(QWidget* owner, const QString& text);

// The named controls on real Qt widgets.
//
// Every bound control has a copy of its text, enabled and checked state (and
// the number of its text) that any thread can read without a round trip to
// the window's thread. The copy follows the user's edits as they happen and
// every write made through this object.
//
// Writes from the window's thread reach the widget at once. Writes from other
// threads (the batch) update the copy at once and mark the control; the
// window's thread then applies the latest value of each marked control at
// most once per frame, woken through a pipe at most once per frame, so that
// millions of writes neither flood the event queue nor cost memory. A change
// of the enabled or checked state is shown without waiting for the frame:
// those are rare (the start and the end of a batch) and the user acts on
// them.
class QtControls final : public QObject, public Controls {
  Q_OBJECT

 public:
  explicit QtControls(QObject* parent = nullptr);
  ~QtControls() override;

  // Window's thread. Takes the control's present state into the copy and
  // follows the user's edits from now on. Timers are QTimer objects; the
  // other kinds are widgets (QDateTimeEdit for the time picker).
  void Bind(ControlId id, QObject* object);
  QObject* Object(ControlId id) const;
  // A label whose size follows its text, fitted again after each change.
  void SetFitsText(ControlId id, bool fits);
  // The window that owns the message boxes.
  void SetMessageOwner(QWidget* owner);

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

  void ShowMessage(std::string_view text, std::stop_token stop) override;

  // Window's thread: applies every pending write now.
  void FlushPending();
  // How long writes from other threads are collected before they are shown.
  void SetFrameInterval(std::chrono::milliseconds interval);
  // How many times pending writes were applied (for tests and benchmarks).
  uint64_t FlushCount() const { return flushes_.load(std::memory_order_relaxed); }
  // Whether writes from other threads wait to be applied.
  bool HasPending() const;

  // The combo box's current index as the user left it: -1 after typing into
  // its edit field, although the widget keeps showing the typed text.
  void NoteTypedIntoCombo(ControlId id);
  // The combo box's current index after the user picked an entry.
  void NotePickedInCombo(ControlId id, int index);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Slot {
    QPointer<QObject> object;
    ControlKind kind = ControlKind::Label;
    bool fitsText = false;
    // Guarded by mutex_.
    std::string text;
    bool textDirty = false;
    bool enabledDirty = false;
    bool checkedDirty = false;
    // Readable without the lock.
    std::atomic<int32_t> number{0};
    std::atomic<bool> enabled{true};
    std::atomic<bool> checked{false};
  };

  Slot& At(ControlId id) { return slots_[static_cast<std::size_t>(id)]; }
  const Slot& At(ControlId id) const { return slots_[static_cast<std::size_t>(id)]; }
  bool OnOwnThread() const;
  ControlId IdOf(const QObject* object) const;

  // Window's thread: put a value on the widget without taking it back as an edit.
  void ApplyText(ControlId id, const std::string& text);
  void ApplyEnabled(ControlId id, bool enabled);
  void ApplyChecked(ControlId id, bool checked);
  // Window's thread: the widget changed (an edit by the user or a direct call).
  void TakeText(ControlId id);
  void TakeEnabled(ControlId id);
  void TakeChecked(ControlId id);

  // Any thread, mutex_ held: make sure a flush will come.
  void RequestFlushLocked(bool urgent);
  // mutex_ held: makes the window's thread run OnWake soon.
  void WakeLocked();
  // Any thread: runs `task` on the window's thread at its next wake-up.
  void PostTask(std::function<void()> task);
  void OnWake();

  void OpenMessage(uint64_t ticket, const QString& text);
  void AbandonMessage(uint64_t ticket);

  mutable std::mutex mutex_;
  std::array<Slot, kControlCount> slots_;
  bool applying_ = false;  // window's thread only

  // The one combo box: entries and current index, guarded by mutex_.
  std::vector<std::string> items_;
  int current_ = -1;

  // Flush scheduling, guarded by mutex_.
  bool wakePending_ = false;  // a wake-up is on its way to OnWake
  std::vector<std::function<void()>> tasks_;
  bool frameArmed_ = false;  // frameTimer_ runs and will flush
  bool urgent_ = false;
  std::atomic<uint64_t> flushes_{0};
  QTimer frameTimer_;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  QSocketNotifier* wakeNotifier_ = nullptr;
  QElapsedTimer sinceFlush_;
  std::chrono::milliseconds frameInterval_{16};

  // Message boxes asked for by other threads.
  QPointer<QWidget> messageOwner_;
  std::mutex messageMutex_;
  std::condition_variable_any messageCv_;
  uint64_t nextTicket_ = 0;
  std::set<uint64_t> closedTickets_;
  std::map<uint64_t, QPointer<QMessageBox>> openBoxes_;  // window's thread only
};

}  // namespace arbalon
