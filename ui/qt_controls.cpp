/*
 * Keeps a copy of each bound control's text, number, enabled and checked state, so that other
 * threads can read and write controls without touching a widget. A write on the window's thread
 * changes copy and widget at once; one from elsewhere marks the copy dirty and wakes OnWake
 * through a pipe. OnWake runs the queued tasks, then flushes the dirty copies now or when the
 * frame timer fires. User changes come back through signals and the event filter, while applying_
 * mutes the echo of the program's own writes. mutex_ guards the copies and the queue,
 * messageMutex_ the answers to message boxes.
 */
#include "ui/qt_controls.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QThread>
#include <QWidget>

#include <fcntl.h>
#include <unistd.h>

#include "engine/codepage.h"
#include "ui/program_settings.h"

namespace arbalon {

QString ToQString(std::string_view cp1251) {
  return QString::fromStdString(Cp1251ToUtf8(cp1251));
}

std::string FromQString(const QString& text) {
  return Utf8ToCp1251(text.toStdString());
}

// The box deletes itself when closed, so a caller that keeps the pointer must hold it in a
// QPointer or drop it on finished.
QMessageBox* ShowApplicationMessage(QWidget* owner, const QString& text) {
  auto* box = new QMessageBox(QMessageBox::NoIcon, ToQString(ApplicationTitle), text,
                              QMessageBox::Ok, owner);
  box->setAttribute(Qt::WA_DeleteOnClose);
  // The window stays usable while the box is open, as the batch and the
  // countdown go on without it.
  box->setWindowModality(Qt::NonModal);
  box->show();
  box->raise();
  box->activateWindow();
  return box;
}

namespace {

// The kind selects which property counts as the text. An object that does not match its kind, or a
// timer, reads as empty.
QString ReadWidgetText(QObject* object, ControlKind kind) {
  switch (kind) {
    case ControlKind::Form:
      if (auto* w = qobject_cast<QWidget*>(object)) return w->windowTitle();
      break;
    case ControlKind::GroupBox:
      if (auto* g = qobject_cast<QGroupBox*>(object)) return g->title();
      break;
    case ControlKind::Label:
    case ControlKind::AnimatedImage:
      if (auto* l = qobject_cast<QLabel*>(object)) return l->text();
      break;
    case ControlKind::EditBox:
      if (auto* e = qobject_cast<QLineEdit*>(object)) return e->text();
      break;
    case ControlKind::Button:
    case ControlKind::RadioButton:
    case ControlKind::CheckBox:
      if (auto* b = qobject_cast<QAbstractButton*>(object)) return b->text();
      break;
    case ControlKind::ComboBox:
      if (auto* c = qobject_cast<QComboBox*>(object)) return c->currentText();
      break;
    case ControlKind::TimePicker:
      if (auto* d = qobject_cast<QDateTimeEdit*>(object)) return d->text();
      break;
    case ControlKind::Timer:
      break;
  }
  return {};
}

void WriteWidgetText(QObject* object, ControlKind kind, const QString& text, bool fitsText) {
  switch (kind) {
    case ControlKind::Form:
      if (auto* w = qobject_cast<QWidget*>(object)) w->setWindowTitle(text);
      break;
    case ControlKind::GroupBox:
      if (auto* g = qobject_cast<QGroupBox*>(object)) g->setTitle(text);
      break;
    case ControlKind::Label:
    case ControlKind::AnimatedImage:
      if (auto* l = qobject_cast<QLabel*>(object)) {
        l->setText(text);
        // Only labels flagged by SetFitsText resize to their text; the others keep their fixed
        // geometry.
        if (fitsText) l->adjustSize();
      }
      break;
    case ControlKind::EditBox:
      if (auto* e = qobject_cast<QLineEdit*>(object)) {
        // Setting a line edit moves its cursor and clears its undo history, so equal text is left
        // alone.
        if (e->text() != text) e->setText(text);
      }
      break;
    case ControlKind::Button:
    case ControlKind::RadioButton:
    case ControlKind::CheckBox:
      if (auto* b = qobject_cast<QAbstractButton*>(object)) b->setText(text);
      break;
    case ControlKind::ComboBox:
      // Changes only the edit field; the selected index stays as it was.
      if (auto* c = qobject_cast<QComboBox*>(object)) c->setEditText(text);
      break;
    case ControlKind::TimePicker:
    case ControlKind::Timer:
      // The picker's text follows its value; a timer has none.
      break;
  }
}

// The control's own enabled flag, not the window's: a form disabled while a
// modal window is open leaves its controls' own flags as they were.
bool OwnEnabled(QObject* object, ControlKind kind) {
  // For a timer, enabled means running.
  if (kind == ControlKind::Timer) {
    auto* t = qobject_cast<QTimer*>(object);
    return t && t->isActive();
  }
  auto* w = qobject_cast<QWidget*>(object);
  // Qt sets this attribute when a widget itself is disabled, not when it merely inherits that from
  // a parent, which isEnabled would not tell apart.
  return w && !w->testAttribute(Qt::WA_ForceDisabled);
}

}  // namespace

QtControls::QtControls(QObject* parent) : QObject(parent) {
  frameTimer_.setSingleShot(true);
  frameTimer_.setTimerType(Qt::PreciseTimer);
  connect(&frameTimer_, &QTimer::timeout, this, [this] {
    {
      // Cleared before the flush. Were it cleared afterwards, a write arriving just after the
      // flush had collected its values would rely on a timer that has already fired, and would get
      // no wake-up. The lock ends first because FlushPending takes it again.
      std::lock_guard lock(mutex_);
      frameArmed_ = false;
    }
    FlushPending();
  });
  sinceFlush_.start();
  // Other threads wake this one through a pipe: nothing of Qt's crosses the
  // threads, and the hand-over is one the thread checkers can see.
  int fds[2] = {-1, -1};
  // The non-blocking read end lets the drain loop in OnWake stop at an empty pipe instead of
  // freezing the window.
  if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) qFatal("no pipe for the window's wake-ups");
  wakeRead_ = fds[0];
  wakeWrite_ = fds[1];
  wakeNotifier_ = new QSocketNotifier(wakeRead_, QSocketNotifier::Read, this);
  connect(wakeNotifier_, &QSocketNotifier::activated, this, &QtControls::OnWake);
  // The creation state of the language box.
  items_.push_back("English");
  current_ = 0;
}

QtControls::~QtControls() {
  for (auto& [ticket, box] : openBoxes_)
    if (box) box->deleteLater();
  // The notifier goes before the descriptors are closed, so it never watches a number that is
  // closed or already reused.
  delete wakeNotifier_;
  ::close(wakeRead_);
  ::close(wakeWrite_);
}

bool QtControls::OnOwnThread() const {
  return QThread::currentThread() == thread();
}

ControlId QtControls::IdOf(const QObject* object) const {
  for (std::size_t i = 0; i < kControlCount; ++i)
    if (slots_[i].object == object) return static_cast<ControlId>(i);
  // Count_ stands for an object that is not bound.
  return ControlId::Count_;
}

// Runs on the window's thread. The copy is first filled from the widget, so reads are right before
// any write, and only then are the change signals connected.
void QtControls::Bind(ControlId id, QObject* object) {
  Slot& s = At(id);
  s.object = object;
  s.kind = InfoOf(id).kind;
  {
    std::lock_guard lock(mutex_);
    s.text = FromQString(ReadWidgetText(object, s.kind));
    s.number.store(ParseLeadingInt(s.text), std::memory_order_relaxed);
    s.textDirty = s.enabledDirty = s.checkedDirty = false;
  }
  s.enabled.store(OwnEnabled(object, s.kind), std::memory_order_relaxed);
  if (auto* b = qobject_cast<QAbstractButton*>(object)) {
    s.checked.store(b->isChecked(), std::memory_order_relaxed);
    connect(b, &QAbstractButton::toggled, this, [this, id] { TakeChecked(id); });
  }
  if (auto* e = qobject_cast<QLineEdit*>(object))
    connect(e, &QLineEdit::textChanged, this, [this, id] { TakeText(id); });
  if (auto* c = qobject_cast<QComboBox*>(object)) {
    connect(c, &QComboBox::editTextChanged, this, [this, id] { TakeText(id); });
    connect(c, &QComboBox::currentIndexChanged, this, [this](int index) {
      // The program's own changes have already set current_, possibly to a newer value than the
      // one now reaching the widget.
      if (applying_) return;
      std::lock_guard lock(mutex_);
      current_ = index;
    });
    std::lock_guard lock(mutex_);
    items_.clear();
    for (int i = 0; i < c->count(); ++i) items_.push_back(FromQString(c->itemText(i)));
    current_ = c->currentIndex();
  }
  if (auto* d = qobject_cast<QDateTimeEdit*>(object))
    connect(d, &QDateTimeEdit::dateTimeChanged, this, [this, id] { TakeText(id); });
  // Enabled changes come as events, not as a signal, hence the filter. A timer is no widget and
  // gets none of these.
  if (object->isWidgetType()) object->installEventFilter(this);
  // After this the copies still answer reads and take writes, but the Apply functions return
  // without doing anything.
  connect(object, &QObject::destroyed, this, [this, id] { At(id).object = nullptr; });
}

QObject* QtControls::Object(ControlId id) const {
  return At(id).object;
}

void QtControls::SetFitsText(ControlId id, bool fits) {
  At(id).fitsText = fits;
}

void QtControls::SetMessageOwner(QWidget* owner) {
  messageOwner_ = owner;
}

bool QtControls::eventFilter(QObject* watched, QEvent* event) {
  if (!applying_) {
    if (event->type() == QEvent::EnabledChange) {
      // The event also comes when a parent is disabled or enabled; TakeEnabled then reads the
      // control's own flag rather than the inherited one.
      const ControlId id = IdOf(watched);
      if (id != ControlId::Count_) TakeEnabled(id);
    } else if (event->type() == QEvent::WindowTitleChange) {
      const ControlId id = IdOf(watched);
      if (id != ControlId::Count_) TakeText(id);
    }
  }
  // The filter only observes: the event still goes on to the widget.
  return QObject::eventFilter(watched, event);
}

void QtControls::TakeText(ControlId id) {
  // During a flush another thread may already have stored a newer text. Reading the widget back
  // here would replace it with the older one and clear its dirty flag.
  if (applying_) return;
  Slot& s = At(id);
  if (!s.object) return;
  // Read and converted before locking, so other threads wait only for the short store.
  std::string text = FromQString(ReadWidgetText(s.object, s.kind));
  std::lock_guard lock(mutex_);
  // Stored next to the text at each change, which lets Number answer without the lock.
  s.number.store(ParseLeadingInt(text), std::memory_order_relaxed);
  s.text = std::move(text);
  // The user's edit is the latest write: a value still waiting from the
  // batch must not overwrite it.
  s.textDirty = false;
}

// Needs no applying_ check of its own, because eventFilter, its caller, has made it.
void QtControls::TakeEnabled(ControlId id) {
  Slot& s = At(id);
  if (!s.object) return;
  std::lock_guard lock(mutex_);
  s.enabled.store(OwnEnabled(s.object, s.kind), std::memory_order_relaxed);
  s.enabledDirty = false;
}

void QtControls::TakeChecked(ControlId id) {
  if (applying_) return;
  Slot& s = At(id);
  auto* b = qobject_cast<QAbstractButton*>(s.object);
  if (!b) return;
  std::lock_guard lock(mutex_);
  s.checked.store(b->isChecked(), std::memory_order_relaxed);
  s.checkedDirty = false;
}

void QtControls::ApplyText(ControlId id, const std::string& text) {
  Slot& s = At(id);
  if (!s.object) return;
  // The widget emits its change signal inside this write, and the flag makes the connected handler
  // ignore it. Call this without mutex_ held.
  applying_ = true;
  WriteWidgetText(s.object, s.kind, ToQString(text), s.fitsText);
  applying_ = false;
}

void QtControls::ApplyEnabled(ControlId id, bool enabled) {
  Slot& s = At(id);
  if (!s.object) return;
  applying_ = true;
  if (s.kind == ControlKind::Timer) {
    // A start uses the interval the timer already has.
    if (auto* t = qobject_cast<QTimer*>(s.object)) {
      // Enabling a running timer changes nothing; its interval is not restarted.
      if (enabled && !t->isActive()) t->start();
      if (!enabled) t->stop();
    }
  } else if (auto* w = qobject_cast<QWidget*>(s.object)) {
    w->setEnabled(enabled);
  }
  applying_ = false;
}

void QtControls::ApplyChecked(ControlId id, bool checked) {
  Slot& s = At(id);
  auto* b = qobject_cast<QAbstractButton*>(s.object);
  if (!b) return;
  applying_ = true;
  b->setChecked(checked);
  applying_ = false;
}

std::string QtControls::Text(ControlId id) const {
  std::lock_guard lock(mutex_);
  // Returns a copy made under the lock, since another thread may overwrite the string's storage at
  // any moment.
  return At(id).text;
}

int32_t QtControls::Number(ControlId id) const {
  return At(id).number.load(std::memory_order_relaxed);
}

void QtControls::SetText(ControlId id, std::string_view text) {
  Slot& s = At(id);
  if (OnOwnThread()) {
    {
      std::lock_guard lock(mutex_);
      s.text.assign(text);
      s.number.store(ParseLeadingInt(text), std::memory_order_relaxed);
      // Drops an older value from another thread that is still waiting, so that the next flush
      // cannot put it over this one.
      s.textDirty = false;
    }
    // Outside the lock, because the widget write can run connected slots.
    ApplyText(id, std::string(text));
    return;
  }
  std::lock_guard lock(mutex_);
  s.text.assign(text);
  s.number.store(ParseLeadingInt(text), std::memory_order_relaxed);
  // Only the latest value is kept: three writes before a flush cause one widget update, with the
  // third text. Readers see each write at once.
  s.textDirty = true;
  RequestFlushLocked(false);
}

void QtControls::SetNumber(ControlId id, int32_t value) {
  Slot& s = At(id);
  if (OnOwnThread()) {
    std::string text = IntToText(value);
    {
      std::lock_guard lock(mutex_);
      s.text = text;
      s.number.store(value, std::memory_order_relaxed);
      s.textDirty = false;
    }
    ApplyText(id, text);
    return;
  }
  // The longest int32_t, -2147483648, takes 11 characters, so the conversion always fits. No
  // terminator is needed, as the end pointer gives the length.
  char buffer[16];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::lock_guard lock(mutex_);
  s.text.assign(buffer, end);  // reuses the text's storage: no allocation per write
  s.number.store(value, std::memory_order_relaxed);
  s.textDirty = true;
  RequestFlushLocked(false);
}

bool QtControls::Enabled(ControlId id) const {
  const Slot& s = At(id);
  // A timer can be started or stopped directly without any signal, so the window's thread asks the
  // timer itself. Other threads get the last stored value.
  if (s.kind == ControlKind::Timer && OnOwnThread() && s.object)
    return OwnEnabled(s.object, s.kind);
  return s.enabled.load(std::memory_order_relaxed);
}

void QtControls::SetEnabled(ControlId id, bool enabled) {
  Slot& s = At(id);
  if (OnOwnThread()) {
    {
      std::lock_guard lock(mutex_);
      s.enabled.store(enabled, std::memory_order_relaxed);
      s.enabledDirty = false;
    }
    ApplyEnabled(id, enabled);
    return;
  }
  std::lock_guard lock(mutex_);
  s.enabled.store(enabled, std::memory_order_relaxed);
  s.enabledDirty = true;
  // Enabled and checked changes are urgent and do not wait for the next frame, unlike text.
  RequestFlushLocked(true);
}

bool QtControls::Checked(ControlId id) const {
  return At(id).checked.load(std::memory_order_relaxed);
}

void QtControls::SetChecked(ControlId id, bool checked) {
  Slot& s = At(id);
  if (OnOwnThread()) {
    {
      std::lock_guard lock(mutex_);
      s.checked.store(checked, std::memory_order_relaxed);
      s.checkedDirty = false;
    }
    ApplyChecked(id, checked);
    return;
  }
  std::lock_guard lock(mutex_);
  s.checked.store(checked, std::memory_order_relaxed);
  s.checkedDirty = true;
  RequestFlushLocked(true);
}

// The caller holds mutex_ and has already set its dirty flag, so whoever collects next sees the
// value.
void QtControls::RequestFlushLocked(bool urgent) {
  // Stays set until FlushPending collects the values, so an ordinary write in between cannot
  // demote the request.
  if (urgent) urgent_ = true;
  // No wake-up while the frame timer is armed, unless the write is urgent
  // and the timer would make it wait.
  if (frameArmed_ && !urgent) return;
  WakeLocked();
}

void QtControls::WakeLocked() {
  // One byte stands for any number of requests: a thousand writes before OnWake runs put a single
  // byte into the pipe.
  if (wakePending_) return;
  wakePending_ = true;
  const char byte = 1;
  // The pipe's end is non-blocking and drained at each wake-up, so it never
  // fills; a failed write would only mean a wake-up is already pending.
  [[maybe_unused]] const auto written = ::write(wakeWrite_, &byte, 1);
}

// Tasks run on the window's thread in the order they were posted, without mutex_ held. They wake
// the window even while the frame timer is armed.
void QtControls::PostTask(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  tasks_.push_back(std::move(task));
  WakeLocked();
}

void QtControls::OnWake() {
  char buffer[64];
  // The drain must come before wakePending_ is cleared. In the opposite order it could swallow the
  // byte of a new request and leave the flag set, and no later request would write another. A
  // request made between the two steps writes no byte, but its task or dirty flag is already in
  // place for the code below.
  while (::read(wakeRead_, buffer, sizeof buffer) > 0) {
  }
  std::vector<std::function<void()>> tasks;
  bool urgent;
  bool armed;
  {
    std::lock_guard lock(mutex_);
    wakePending_ = false;
    // Swapping the queue out lets tasks run unlocked; a task posted by one of them goes to the
    // next wake-up.
    tasks.swap(tasks_);
    urgent = urgent_;
    armed = frameArmed_;
  }
  // Tasks come before the flush, so queued changes to the combo box's entries are made before the
  // pending texts are written.
  for (auto& task : tasks) task();
  const auto elapsed = std::chrono::milliseconds(sinceFlush_.elapsed());
  // With an interval of 40 ms and the last flush 15 ms ago, an ordinary write starts the timer for
  // the remaining 25 ms. After 40 ms or more it is shown at once.
  if (urgent || elapsed >= frameInterval_) {
    FlushPending();
    return;
  }
  // The running timer will do the flush; starting it again would only push that back.
  if (armed) return;
  {
    std::lock_guard lock(mutex_);
    frameArmed_ = true;
  }
  frameTimer_.start(frameInterval_ - elapsed);
}

// Collects the dirty values under the lock and writes the widgets after releasing it, so other
// threads are not held up by painting or slots. A write that arrives meanwhile marks its slot
// again and is left to the next flush.
void QtControls::FlushPending() {
  struct Pending {
    ControlId id;
    bool text, enabled, checked;
    std::string value;
    bool enabledValue, checkedValue;
  };
  // Fixed storage: the number of controls bounds what can be pending.
  std::array<Pending, kControlCount> pending;
  std::size_t count = 0;
  {
    std::lock_guard lock(mutex_);
    // Reset in the same locked section that collects the values, so an urgent write that comes
    // later raises it anew.
    urgent_ = false;
    for (std::size_t i = 0; i < kControlCount; ++i) {
      Slot& s = slots_[i];
      if (!s.textDirty && !s.enabledDirty && !s.checkedDirty) continue;
      Pending& p = pending[count++];
      p.id = static_cast<ControlId>(i);
      p.text = s.textDirty;
      p.enabled = s.enabledDirty;
      p.checked = s.checkedDirty;
      // The string is copied only when it changed; the two flags are cheap enough to copy
      // regardless.
      if (p.text) p.value = s.text;
      p.enabledValue = s.enabled.load(std::memory_order_relaxed);
      p.checkedValue = s.checked.load(std::memory_order_relaxed);
      s.textDirty = s.enabledDirty = s.checkedDirty = false;
    }
  }
  sinceFlush_.restart();
  flushes_.fetch_add(1, std::memory_order_relaxed);
  // Controls are updated in ControlId order, not in the order they were written.
  for (std::size_t i = 0; i < count; ++i) {
    const Pending& p = pending[i];
    if (p.text) ApplyText(p.id, p.value);
    if (p.enabled) ApplyEnabled(p.id, p.enabledValue);
    if (p.checked) ApplyChecked(p.id, p.checkedValue);
  }
}

void QtControls::SetFrameInterval(std::chrono::milliseconds interval) {
  // OnWake reads the interval without the lock, so set it on the window's thread. With zero, each
  // wake-up flushes immediately.
  frameInterval_ = interval;
}

// Covers dirty slots only: queued tasks do not count, nor do values that a running flush has
// collected but not yet written.
bool QtControls::HasPending() const {
  std::lock_guard lock(mutex_);
  for (const Slot& s : slots_)
    if (s.textDirty || s.enabledDirty || s.checkedDirty) return true;
  return false;
}

// The combo box. Its entries are changed on the window's thread; a call from
// another thread updates the copy and reaches the widget through the queue.

void QtControls::ClearItems(ControlId id) {
  {
    // The list and the index belong to the one combo box whatever id is passed; the id matters
    // only for finding the widget.
    std::lock_guard lock(mutex_);
    items_.clear();
    current_ = -1;
  }
  auto apply = [this, id] {
    if (auto* c = qobject_cast<QComboBox*>(At(id).object)) {
      applying_ = true;
      c->clear();
      applying_ = false;
    }
  };
  if (OnOwnThread())
    apply();
  else
    PostTask(apply);
}

void QtControls::AddItem(ControlId id, std::string_view text) {
  {
    std::lock_guard lock(mutex_);
    items_.emplace_back(text);
  }
  // The task may run after the caller has returned, so it owns a copy of the bytes the view points
  // to.
  auto apply = [this, id, bytes = std::string(text)] {
    if (auto* c = qobject_cast<QComboBox*>(At(id).object)) {
      applying_ = true;
      // Must be read before the entry is added, after which the count is at least one.
      const bool wasEmpty = c->count() == 0;
      c->addItem(ToQString(bytes));
      // Adding the first entry must not make it current: the index stays
      // where the program put it.
      if (wasEmpty) {
        // Holding the lock over the widget calls works because applying_ makes the slots connected
        // in Bind return before they lock it too.
        std::lock_guard lock(mutex_);
        // Another thread may have queued a clear, an add and index 0 in a row. current_ is then
        // already 0 when this add runs, and the entry may stay current.
        if (current_ < 0) {
          c->setCurrentIndex(-1);
          c->setEditText(QString());
        }
      }
      applying_ = false;
    }
  };
  if (OnOwnThread())
    apply();
  else
    PostTask(apply);
}

int QtControls::ItemCount(ControlId) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(items_.size());
}

std::string QtControls::ItemText(ControlId, int index) const {
  std::lock_guard lock(mutex_);
  // An index outside the list yields an empty string.
  if (index < 0 || static_cast<std::size_t>(index) >= items_.size()) return {};
  return items_[static_cast<std::size_t>(index)];
}

int QtControls::CurrentIndex(ControlId) const {
  std::lock_guard lock(mutex_);
  return current_;
}

void QtControls::SetCurrentIndex(ControlId id, int index) {
  {
    std::lock_guard lock(mutex_);
    // An index outside the list becomes -1: with three entries, 2 is kept and 3 is not. The
    // entries must therefore be added before one is selected.
    current_ = index >= 0 && static_cast<std::size_t>(index) < items_.size() ? index : -1;
    index = current_;
  }
  auto apply = [this, id, index] {
    if (auto* c = qobject_cast<QComboBox*>(At(id).object)) {
      applying_ = true;
      c->setCurrentIndex(index);
      // The edit field may still show typed text over the same index.
      if (index >= 0) c->setEditText(c->itemText(index));
      applying_ = false;
      // Only after applying_ is lowered, as TakeText would otherwise return at once and Text would
      // go on giving the previous entry.
      TakeText(id);
    }
  };
  if (OnOwnThread())
    apply();
  else
    PostTask(apply);
}

void QtControls::NoteTypedIntoCombo(ControlId) {
  std::lock_guard lock(mutex_);
  // Typed text belongs to no entry. Only the copy changes; the widget keeps its own index.
  current_ = -1;
}

void QtControls::NotePickedInCombo(ControlId, int index) {
  std::lock_guard lock(mutex_);
  // Picking the entry the widget already has as its index emits no currentIndexChanged, so after
  // typing this call is what restores the copy.
  current_ = index >= 0 && static_cast<std::size_t>(index) < items_.size() ? index : -1;
}

// Message boxes.

void QtControls::ShowMessage(std::string_view text, std::stop_token stop) {
  // Waiting on the condition variable here would block the very thread that has to show and close
  // the box.
  if (OnOwnThread()) {
    const QString qtext = ToQString(text);
    // Called on the window's thread: wait in a local loop, so the window
    // keeps being served.
    if (stop.stop_requested()) return;
    // The box deletes itself on closing, and the pointer is tested again after the loop.
    QPointer<QMessageBox> box = ShowApplicationMessage(messageOwner_, qtext);
    QEventLoop loop;
    connect(box, &QMessageBox::finished, &loop, &QEventLoop::quit);
    // Covers a box that is deleted without being answered, for instance together with its owner;
    // the loop would otherwise not end.
    connect(box, &QObject::destroyed, &loop, &QEventLoop::quit);
    // A stop may come from any thread: look at it from here.
    QTimer stopWatch;
    connect(&stopWatch, &QTimer::timeout, &loop, [&] {
      if (stop.stop_requested()) loop.quit();
    });
    // A stop is noticed within about 20 ms.
    stopWatch.start(20);
    loop.exec();
    // Still visible only if a stop ended the loop; closing also deletes the box.
    if (box && box->isVisible()) box->close();
    return;
  }
  uint64_t ticket;
  {
    std::lock_guard lock(messageMutex_);
    // The ticket ties this request to its own answer, as several threads may be waiting at once.
    ticket = ++nextTicket_;
  }
  // The text crosses the threads as plain bytes: a QString shared between
  // two threads would leave its last release to whichever ends first.
  PostTask([this, ticket, bytes = std::string(text)] { OpenMessage(ticket, ToQString(bytes)); });
  std::unique_lock lock(messageMutex_);
  // The wait releases messageMutex_ so that the closing handler can take it. Since the predicate
  // looks at the stored tickets, a box closed before the wait begins is not missed. The result is
  // false only when a stop came and the box had not been closed.
  const bool closed =
      messageCv_.wait(lock, stop, [&] { return closedTickets_.count(ticket) != 0; });
  // Each waiter removes its own ticket, so the set does not grow with every message.
  closedTickets_.erase(ticket);
  lock.unlock();
  if (!closed) {
    // Stopped while the box is open: take it away unanswered. The queue keeps
    // this after the request that opens it.
    PostTask([this, ticket] { AbandonMessage(ticket); });
  }
}

// Runs as a task on the window's thread. openBoxes_ is used only there and needs no lock.
void QtControls::OpenMessage(uint64_t ticket, const QString& text) {
  QMessageBox* box = ShowApplicationMessage(messageOwner_, text);
  openBoxes_[ticket] = box;
  auto onClosed = [this, ticket] {
    openBoxes_.erase(ticket);
    {
      std::lock_guard lock(messageMutex_);
      closedTickets_.insert(ticket);
    }
    // All waiters share one condition variable, so all are woken and each looks for its own
    // ticket.
    messageCv_.notify_all();
  };
  connect(box, &QMessageBox::finished, this, onClosed);
}

void QtControls::AbandonMessage(uint64_t ticket) {
  auto it = openBoxes_.find(ticket);
  if (it == openBoxes_.end()) {
    // Closed by the user at the same moment: forget the answer nobody waits for.
    std::lock_guard lock(messageMutex_);
    closedTickets_.erase(ticket);
    return;
  }
  QPointer<QMessageBox> box = it->second;
  openBoxes_.erase(it);
  if (box) {
    // Disconnected before closing: close emits finished, and the handler would store a ticket that
    // no thread is left to remove.
    disconnect(box, nullptr, this, nullptr);
    box->close();
  }
}

}  // namespace arbalon
