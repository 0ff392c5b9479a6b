#include "qt/qt_front_end.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDesktopServices>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSocketNotifier>
#include <QSpacerItem>
#include <QUrl>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "program/program_settings.h"
#include "qt/analysis_canvas.h"
#include "qt/avatar.h"
#include "qt/tray_icon.h"
#include "qt/widgets.h"

#ifndef ARBALON_VERSION
#define ARBALON_VERSION ""
#endif

namespace arbalon {
namespace {

// What a byte through the wake-up pipe asks for.
constexpr char kWakeStore = 1;
constexpr char kWakeProgram = 2;

std::size_t Index(WindowId window) {
  return static_cast<std::size_t>(window);
}

ControlKind KindOf(ControlId id) {
  return InfoOf(id).kind;
}

// The platform's colour of a layout colour; a widget's default colour for
// Default.
QColor ColourOf(Colour colour, QPalette::ColorRole defaultRole) {
  if (const std::optional<Rgb> rgb = FixedColour(colour)) return QColor(rgb->r, rgb->g, rgb->b);
  const QPalette app = QApplication::palette();
  switch (colour) {
    case Colour::Window:
      return app.color(QPalette::Base);
    case Colour::ScrollBar:
      return app.color(QPalette::Button);
    case Colour::Light3D:
      // Qt's Light is the white of the input fields in Fusion; the fields
      // that show results on it would read as fields to type in.
      return QColor(kDefaultLight3D.r, kDefaultLight3D.g, kDefaultLight3D.b);
    case Colour::Highlight:
      return app.color(QPalette::Highlight);
    default:
      return app.color(defaultRole);
  }
}

// The text as a Windows clipboard would give it: up to its first NUL, each
// bare line feed (Linux browsers write them) as CR LF, so that the layouts'
// markers find the values.
std::string AsWindowsClipboardText(std::string text) {
  if (const auto nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
  return WithCrLf(text);
}

}  // namespace

QtFrontEnd::QtFrontEnd(ControlStore& store, QObject* parent) : QObject(parent), store_(store) {
  ApplyApplicationFont();
  QApplication::setWindowIcon(ProgramIcon());
  frameTimer_.setSingleShot(true);
  frameTimer_.setTimerType(Qt::PreciseTimer);
  connect(&frameTimer_, &QTimer::timeout, this, [this] { store_.Flush(); });
  // Other threads wake this one through a pipe: nothing of Qt's crosses the
  // threads, and the hand-over is one the thread checkers can see.
  int fds[2] = {-1, -1};
  if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) qFatal("no pipe for the window's wake-ups");
  wakeRead_ = fds[0];
  wakeWrite_ = fds[1];
  wakeNotifier_ = new QSocketNotifier(wakeRead_, QSocketNotifier::Read, this);
  connect(wakeNotifier_, &QSocketNotifier::activated, this, &QtFrontEnd::OnWake);
  tray_ = new QtTrayIcon(this);
  tray_->leftButtonReleased = [this] {
    if (program_) program_->TrayLeftButtonReleased();
  };
  tray_->rightButtonDoubleClicked = [this] {
    if (program_) program_->TrayRightDoubleClicked();
  };
  tray_->hostGone = [this] {
    if (program_) program_->TrayHostGone();
  };
  store_.Attach(this);
}

QtFrontEnd::~QtFrontEnd() {
  store_.Attach(nullptr);
  for (auto& [ticket, box] : openBoxes_)
    if (box) box->deleteLater();
  for (Form*& form : forms_) {
    delete form;
    form = nullptr;
  }
  delete wakeNotifier_;
  ::close(wakeRead_);
  ::close(wakeWrite_);
}

// --- Widgets ---------------------------------------------------------------------

QWidget* QtFrontEnd::Widget(ControlId id) const {
  return qobject_cast<QWidget*>(Object(id));
}
QLineEdit* QtFrontEnd::Edit(ControlId id) const {
  return qobject_cast<QLineEdit*>(Object(id));
}
QPushButton* QtFrontEnd::Button(ControlId id) const {
  return qobject_cast<QPushButton*>(Object(id));
}
QLabel* QtFrontEnd::Label(ControlId id) const {
  return qobject_cast<QLabel*>(Object(id));
}
QGroupBox* QtFrontEnd::Group(ControlId id) const {
  return qobject_cast<QGroupBox*>(Object(id));
}
QComboBox* QtFrontEnd::LanguageBox() const {
  return qobject_cast<QComboBox*>(Object(ControlId::cbLanguage));
}
QTimer* QtFrontEnd::Timer(ControlId id) const {
  return qobject_cast<QTimer*>(Object(id));
}

std::vector<QMessageBox*> QtFrontEnd::OpenMessages() const {
  std::vector<QMessageBox*> boxes;
  for (const auto& [ticket, box] : openBoxes_)
    if (box) boxes.push_back(box);
  return boxes;
}

// --- Windows -------------------------------------------------------------------------

void QtFrontEnd::CreateWindow(WindowId window) {
  const WindowLayout& layout = LayoutOf(window);
  if (forms_[Index(window)] != nullptr) return;
  auto* form = new Form(layout.minimiseBox);
  forms_[Index(window)] = form;
  objects_[static_cast<std::size_t>(layout.form)] = form;
  form->setWindowTitle(ToQString(store_.Text(layout.form)));
  form->move(layout.x, layout.y);
  form->resize(layout.clientWidth, layout.clientHeight);
  form->closeHandler = [this, window] {
    return program_ ? program_->CloseRequested(window) : true;
  };
  form->minimiseHandler = [this, window] {
    return program_ != nullptr && program_->MinimiseRequested(window);
  };
  form->hiddenHandler = [this, window] {
    if (program_) program_->WindowHidden(window);
  };
  for (const auto& [qtKey, key] :
       {std::pair{Qt::Key_F2, Key::F2}, std::pair{Qt::Key_F3, Key::F3}}) {
    auto* shortcut = new QShortcut(QKeySequence(qtKey), form);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this, window, key] {
      if (program_) program_->KeyPressed(window, key);
    });
  }
  if (window == WindowId::Main) {
    // The main menu: attached, without entries, and so not shown.
    menuBar_ = new QMenuBar(form);
    menuBar_->setObjectName(QStringLiteral("mainMenu"));
    menuBar_->hide();
  }
  for (const ControlLayout& c : layout.controls) {
    if (c.options & kCreatedLater) continue;
    QWidget* parent = c.parent == layout.form ? form : Widget(c.parent);
    CreateControl(c, parent);
  }
  // Neither a border nor maximising changes the size.
  form->setFixedSize(layout.clientWidth, layout.clientHeight);
  // Its place beside the main window lies past the right edge of a small
  // screen.
  if (Is(window, kKeptOnScreen)) KeepOnScreen(form);
}

QWidget* QtFrontEnd::CreateControl(const ControlLayout& c, QWidget* parent) {
  const ControlId id = c.id;
  const QString text = ToQString(store_.Text(id));
  QWidget* widget = nullptr;
  switch (KindOf(id)) {
    case ControlKind::Form:
      return nullptr;
    case ControlKind::Timer: {
      auto* timer = new QTimer(this);
      timer->setInterval(c.interval);
      objects_[static_cast<std::size_t>(id)] = timer;
      connect(timer, &QTimer::timeout, this, [this, id] {
        if (program_) program_->TimerTicked(id);
      });
      if (store_.Enabled(id)) timer->start();
      return nullptr;
    }
    case ControlKind::GroupBox: {
      auto* group = new QGroupBox(text, parent);
      if (c.options & kNoFocus) group->setFocusPolicy(Qt::NoFocus);
      // The enemy group's opens the opponents window.
      new DoubleClickRelay(group, [this, id] {
        if (program_) program_->DoubleClicked(id);
      });
      widget = group;
      break;
    }
    case ControlKind::Label:
    case ControlKind::AnimatedImage: {
      QLabel* label = (c.options & kLink) ? new LinkLabel(parent) : new QLabel(parent);
      label->setText(text);
      if (c.options & kCentred) label->setAlignment(Qt::AlignCenter);
      if (c.options & kWordWrap) {
        label->setWordWrap(true);
        // Centred in height: Qt's indent inside a frame then leaves the
        // cell's height alone.
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      }
      if (c.options & kBorder) {
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
        label->setLineWidth(1);
      }
      if (c.look.background != Colour::Default) label->setAutoFillBackground(true);
      widget = label;
      break;
    }
    case ControlKind::EditBox: {
      if (c.options & kMultiLine) {
        auto* edit = new QPlainTextEdit(parent);
        edit->setReadOnly((c.options & kReadOnly) != 0);
        // Read-only, yet selectable and copyable with the mouse and the keyboard.
        edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        if (c.options & kScrollBars) {
          edit->setLineWrapMode(QPlainTextEdit::NoWrap);
          edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
          edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        }
        widget = edit;
        break;
      }
      auto* edit = new QLineEdit(parent);
      edit->setText(text);
      if (c.options & kCentred) edit->setAlignment(Qt::AlignCenter);
      if (c.options & kRightAligned) edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      if (c.options & kDigitsOnly) edit->setValidator(new DigitsOnlyValidator(edit));
      if (c.options & kReadOnly) edit->setReadOnly(true);
      // The fields hold numbers, and a count of nine digits must show whole
      // in the layout's 65 pixels: the condensed face of the window's font.
      QFont font = edit->font();
      font.setStretch(QFont::Condensed);
      edit->setFont(font);
      widget = edit;
      break;
    }
    case ControlKind::Button:
      widget = new QPushButton(text, parent);
      break;
    case ControlKind::RadioButton:
      widget = new QRadioButton(text, parent);
      break;
    case ControlKind::CheckBox:
      widget = new QCheckBox(text, parent);
      break;
    case ControlKind::ComboBox: {
      auto* box = new QComboBox(parent);
      box->setEditable((c.options & kEditable) != 0);
      box->setInsertPolicy(QComboBox::NoInsert);
      box->setCompleter(nullptr);  // typed text stays as typed
      // Qt makes an entry current when an edit that names it is finished
      // (Return or the focus leaving) and reports that as a pick. The box's
      // change event comes from a pick in its list and from typing alone,
      // and after typing no entry is current.
      if (box->lineEdit())
        QObject::disconnect(box->lineEdit(), &QLineEdit::editingFinished, box, nullptr);
      widget = box;
      objects_[static_cast<std::size_t>(id)] = box;
      std::vector<std::string> items;
      for (int i = 0; i < store_.ItemCount(id); ++i) items.push_back(store_.ItemText(id, i));
      ShowItems(id, items, store_.CurrentIndex(id));
      break;
    }
    case ControlKind::TimePicker:
      return nullptr;  // CreateLateControl
    case ControlKind::Canvas: {
      auto* canvas = new Canvas(parent);
      canvas->clicked = [this, id](int x, int y) {
        if (program_) program_->CanvasClicked(id, x, y);
      };
      widget = canvas;
      break;
    }
  }
  objects_[static_cast<std::size_t>(id)] = widget;
  if (c.options & (kFitsText | kPictureSize)) {
    widget->move(c.x, c.y);
    if (c.options & kPictureSize) widget->resize(0, 0);
  } else {
    widget->setGeometry(c.x, c.y, c.width, c.height);
  }
  if (c.options & kHandCursor) widget->setCursor(Qt::PointingHandCursor);
  if (!store_.Enabled(id)) widget->setEnabled(false);
  ApplyLook(id, c.look);
  if (c.options & kFixedPitch) FitFixedPitchFont(Label(id), c.fontCell, c.look.italic);
  if (c.options & kMultiLine) ShowText(id, store_.Text(id));
  Connect(id, widget);
  return widget;
}

void QtFrontEnd::CreateLateControl(ControlId id) {
  if (id != ControlId::dtCountdown || countdown_) return;
  const ControlLayout* c = FindLayout(id);
  Form* form = forms_[Index(InfoOf(id).window)];
  if (c == nullptr || form == nullptr) return;
  countdown_ = CreateDatePicker(form, dpoUpDown | dpoTime);
  countdown_->SetPosition(c->x, c->y);
  countdown_->SetSize(c->width, c->height);
  QDateTimeEdit* control = countdown_->Control();
  // 70 pixels hold the arrows and hh:mm:ss only in the condensed face.
  QFont font = control->font();
  font.setStretch(QFont::Condensed);
  control->setFont(font);
  objects_[static_cast<std::size_t>(id)] = control;
  if (!store_.Enabled(id)) control->setEnabled(false);
}

void QtFrontEnd::Connect(ControlId id, QObject* object) {
  if (auto* link = qobject_cast<LinkLabel*>(object)) {
    connect(link, &LinkLabel::clicked, this, [this, id] {
      if (program_) program_->Clicked(id);
    });
    connect(link, &LinkLabel::entered, this, [this, id] {
      if (program_) program_->PointerEntered(id);
    });
    connect(link, &LinkLabel::left, this, [this, id] {
      if (program_) program_->PointerLeft(id);
    });
  } else if (auto* button = qobject_cast<QPushButton*>(object)) {
    connect(button, &QPushButton::clicked, this, [this, id] {
      if (!program_) return;
      // The state of the keys with the event that clicked.
      if (QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier)) {
        program_->ShiftClicked(id);
      } else {
        program_->Clicked(id);
      }
    });
  } else if (auto* check = qobject_cast<QAbstractButton*>(object)) {
    connect(check, &QAbstractButton::toggled, this, [this, id](bool checked) {
      if (!applying_ && program_) program_->CheckedByUser(id, checked);
    });
  } else if (auto* edit = qobject_cast<QLineEdit*>(object)) {
    connect(edit, &QLineEdit::textEdited, this, [this, id](const QString& text) {
      if (program_) program_->TextEdited(id, FromQString(text));
    });
    new DoubleClickRelay(edit, [this, id] {
      if (program_) program_->DoubleClicked(id);
    });
  } else if (auto* box = qobject_cast<QComboBox*>(object)) {
    connect(box, &QComboBox::activated, this, [this, id](int index) {
      if (program_) program_->ComboPicked(id, index);
    });
    if (box->lineEdit()) {
      connect(box->lineEdit(), &QLineEdit::textEdited, this, [this, id](const QString& text) {
        if (program_) program_->ComboTyped(id, FromQString(text));
      });
    }
  }
}

void QtFrontEnd::ShowWindow(WindowId window) {
  Form* form = forms_[Index(window)];
  if (form == nullptr) return;
  form->ShowNormalInFront();
}

void QtFrontEnd::HideWindow(WindowId window) {
  if (Form* form = forms_[Index(window)]) form->hide();
}

bool QtFrontEnd::WindowVisible(WindowId window) const {
  const Form* form = forms_[Index(window)];
  return form != nullptr && form->isVisible();
}

void QtFrontEnd::ActivateWindow(WindowId window) {
  if (Form* form = forms_[Index(window)]) {
    form->raise();
    form->activateWindow();
  }
}

std::optional<WindowId> QtFrontEnd::ActiveWindow() const {
  QWidget* active = QApplication::activeWindow();
  for (std::size_t i = 0; i < kWindowCount; ++i)
    if (active != nullptr && active == forms_[i]) return static_cast<WindowId>(i);
  return std::nullopt;
}

void QtFrontEnd::RunModal(WindowId window) {
  Form* form = forms_[Index(window)];
  if (form == nullptr) return;
  QEventLoop loop;
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
  modalLoops_[Index(window)] = &loop;
  modalEnded_[Index(window)] = false;
  // Qt blocks input to every other window while this one is visible. The
  // window stays modal until the posted close request hides it: changing
  // the modality of a visible window would leave the others blocked.
  form->setWindowModality(Qt::ApplicationModal);
  ShowWindow(window);
  if (!modalEnded_[Index(window)]) loop.exec(QEventLoop::DialogExec);
  modalLoops_[Index(window)] = nullptr;
}

void QtFrontEnd::EndModal(WindowId window) {
  modalEnded_[Index(window)] = true;
  if (QEventLoop* loop = modalLoops_[Index(window)]) loop->quit();
}

void QtFrontEnd::PostCloseRequest(WindowId window) {
  if (Form* form = forms_[Index(window)])
    QMetaObject::invokeMethod(form, &QWidget::close, Qt::QueuedConnection);
}

void QtFrontEnd::RunEventLoop() {
  QApplication::setQuitOnLastWindowClosed(false);
  QApplication::exec();
}

void QtFrontEnd::QuitEventLoop() {
  if (quitEventLoop)
    quitEventLoop();
  else
    QCoreApplication::quit();
}

void QtFrontEnd::EndProgramNow() {
  if (endProgramNow) {
    endProgramNow();
    return;
  }
  // Nothing more runs: a running batch ends with the process.
  std::_Exit(0);
}

// --- Looks, timers, the picker -------------------------------------------------------

void QtFrontEnd::ApplyLook(ControlId id, const Look& look) {
  QWidget* w = Widget(id);
  if (w == nullptr) return;
  QPalette p = w->palette();
  const QColor text = ColourOf(look.text, QPalette::WindowText);
  p.setColor(QPalette::WindowText, text);
  if (look.text != Colour::Default) p.setColor(QPalette::Text, text);
  if (look.background != Colour::Default) {
    const ControlKind kind = KindOf(id);
    const bool field = kind == ControlKind::EditBox || kind == ControlKind::ComboBox;
    p.setColor(field ? QPalette::Base : QPalette::Window,
               ColourOf(look.background, QPalette::Window));
  }
  w->setPalette(p);
  QFont f = w->font();
  f.setBold(look.bold);
  f.setItalic(look.italic);
  f.setUnderline(look.underline);
  w->setFont(f);
  const ControlLayout* c = FindLayout(id);
  if (c != nullptr && (c->options & kFitsText)) w->adjustSize();
}

void QtFrontEnd::SetTimerInterval(ControlId timer, int ms) {
  if (QTimer* t = Timer(timer); t && t->interval() != ms) t->setInterval(ms);
}

int QtFrontEnd::TimerInterval(ControlId timer) const {
  const QTimer* t = Timer(timer);
  return t ? t->interval() : 0;
}

int QtFrontEnd::PickerSeconds(ControlId) {
  if (!countdown_) return 0;
  return QTime(0, 0).secsTo(countdown_->Time());
}

void QtFrontEnd::SetPickerSeconds(ControlId, int seconds) {
  if (countdown_) countdown_->SetTime(QTime(0, 0).addSecs(seconds));
}

// --- Platform services -------------------------------------------------------------------

void QtFrontEnd::OpenAddress(std::string_view address, WindowId) {
  const std::string text(address);
  if (openAddress) {
    openAddress(text);
    return;
  }
  // Whether the desktop could open it is not looked at.
  QDesktopServices::openUrl(QUrl(QString::fromStdString(text)));
}

std::string QtFrontEnd::ClipboardText() {
  std::string text;
  if (clipboardText) {
    text = clipboardText();
  } else if (QClipboard* clipboard = QGuiApplication::clipboard()) {
    text = FromQString(clipboard->text(QClipboard::Clipboard));
  }
  return AsWindowsClipboardText(std::move(text));
}

bool QtFrontEnd::TrayAvailable() {
  return tray_->available();
}

void QtFrontEnd::AddTrayIcon(std::string_view tip) {
  tray_->Add(ToQString(tip));
}

void QtFrontEnd::RemoveTrayIcon() {
  tray_->Remove();
}

std::string QtFrontEnd::FileVersion() {
  // No version resource here: the build embeds the project's version.
  // Missing parts count as 0, so the text is always four numbers unless the
  // build gave none at all.
  std::string version = ARBALON_VERSION;
  if (version.empty()) return version;
  int parts = 1;
  for (char c : version) parts += c == '.' ? 1 : 0;
  for (; parts < 4; ++parts) version += ".0";
  return version;
}

void QtFrontEnd::LoadPicture(ControlId view, std::string_view fileName) {
  LoadAnimatedPicture(Label(view),
                      QString::fromUtf8(fileName.data(), static_cast<qsizetype>(fileName.size())));
}

void QtFrontEnd::ShowNote(WindowId window, const Rect& place, std::string_view text, int ms) {
  QWidget* form = FormOf(window);
  if (form == nullptr) return;
  // A note of its own rather than a tool tip: Qt takes a tool tip away at
  // the pointer's first move or any focus change.
  if (hint_ == nullptr) hint_ = new HintNote(form);
  const QPoint corner = form->mapToGlobal(QPoint(place.x, place.y));
  hint_->ShowIn(QRect(corner, QSize(place.width, place.height)), ToQString(text), ms);
}

QLabel* QtFrontEnd::Hint() const {
  return hint_;
}

void QtFrontEnd::SetToolTip(ControlId id, std::string_view text) {
  if (QWidget* w = Widget(id)) w->setToolTip(ToQString(text));
}

void QtFrontEnd::PaintCanvas(ControlId canvas, const DisplayList& list) {
  if (auto* c = qobject_cast<Canvas*>(Object(canvas))) c->Show(list);
}

// --- The store's sink ----------------------------------------------------------------------

void QtFrontEnd::ShowText(ControlId id, std::string_view text) {
  QObject* object = Object(id);
  if (object == nullptr) return;
  const QString value = ToQString(text);
  applying_ = true;
  switch (KindOf(id)) {
    case ControlKind::Form:
      static_cast<QWidget*>(object)->setWindowTitle(value);
      break;
    case ControlKind::GroupBox:
      static_cast<QGroupBox*>(object)->setTitle(value);
      break;
    case ControlKind::Label:
    case ControlKind::AnimatedImage: {
      auto* label = static_cast<QLabel*>(object);
      label->setText(value);
      const ControlLayout* c = FindLayout(id);
      if (c != nullptr && (c->options & kFitsText)) label->adjustSize();
      break;
    }
    case ControlKind::EditBox:
      if (auto* edit = qobject_cast<QLineEdit*>(object)) {
        if (edit->text() != value) edit->setText(value);
      } else if (auto* text = qobject_cast<QPlainTextEdit*>(object)) {
        // The widget keeps lines apart by line feeds alone.
        QString shown = value;
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text->setPlainText(shown);
      }
      break;
    case ControlKind::Button:
    case ControlKind::RadioButton:
    case ControlKind::CheckBox:
      static_cast<QAbstractButton*>(object)->setText(value);
      break;
    case ControlKind::ComboBox:
      static_cast<QComboBox*>(object)->setEditText(value);
      break;
    case ControlKind::TimePicker:
    case ControlKind::Timer:
    case ControlKind::Canvas:
      // The picker's text follows its value; a timer and a canvas have none.
      break;
  }
  applying_ = false;
}

void QtFrontEnd::ShowEnabled(ControlId id, bool enabled) {
  QObject* object = Object(id);
  if (object == nullptr) return;
  if (auto* timer = qobject_cast<QTimer*>(object)) {
    // Enabling a running timer changes nothing; its interval is not restarted.
    if (enabled && !timer->isActive()) timer->start();
    if (!enabled) timer->stop();
    return;
  }
  if (auto* w = qobject_cast<QWidget*>(object)) w->setEnabled(enabled);
}

void QtFrontEnd::ShowChecked(ControlId id, bool checked) {
  auto* button = qobject_cast<QAbstractButton*>(Object(id));
  if (button == nullptr) return;
  applying_ = true;
  // The checked button of an exclusive group refuses to be unchecked, but the
  // settings may leave all four unchecked.
  const bool exclusive = button->autoExclusive();
  if (!checked && exclusive) button->setAutoExclusive(false);
  button->setChecked(checked);
  if (!checked && exclusive) button->setAutoExclusive(true);
  applying_ = false;
}

void QtFrontEnd::ShowItems(ControlId id, const std::vector<std::string>& items, int current) {
  auto* box = qobject_cast<QComboBox*>(Object(id));
  if (box == nullptr) return;
  applying_ = true;
  bool same = box->count() == static_cast<int>(items.size());
  for (int i = 0; same && i < box->count(); ++i)
    same = box->itemText(i) == ToQString(items[static_cast<std::size_t>(i)]);
  if (!same) {
    box->clear();
    for (const std::string& item : items) box->addItem(ToQString(item));
  }
  box->setCurrentIndex(current);
  // The edit field may still show typed text over the same index.
  if (current >= 0)
    box->setEditText(box->itemText(current));
  else if (!same)
    box->setEditText(QString());
  applying_ = false;
  store_.AcceptUserText(id, FromQString(box->currentText()));
}

void QtFrontEnd::RequestFlush() {
  // The pipe's end is non-blocking and drained at each wake-up, so it never
  // fills; a failed write would only mean a wake-up is already pending.
  [[maybe_unused]] const auto written = ::write(wakeWrite_, &kWakeStore, 1);
}

void QtFrontEnd::WakeProgram() {
  [[maybe_unused]] const auto written = ::write(wakeWrite_, &kWakeProgram, 1);
}

void QtFrontEnd::OnWake() {
  char buffer[64];
  bool store = false;
  bool program = false;
  for (ssize_t n; (n = ::read(wakeRead_, buffer, sizeof buffer)) > 0;) {
    for (ssize_t i = 0; i < n; ++i) {
      store = store || buffer[i] == kWakeStore;
      program = program || buffer[i] == kWakeProgram;
    }
  }
  if (store) store_.OnWake();
  if (program && program_) program_->Woken();
}

void QtFrontEnd::FlushLater(int ms) {
  if (!frameTimer_.isActive()) frameTimer_.start(ms);
}

QWidget* QtFrontEnd::TopWindow() const {
  // A box owned by a shown modal window comes in front of it.
  for (WindowId window : kAllWindows) {
    if (!Is(window, kModal)) continue;
    Form* form = forms_[Index(window)];
    if (form != nullptr && form->isVisible()) return form;
  }
  return forms_[Index(WindowId::Main)];
}

void QtFrontEnd::OpenMessage(uint64_t ticket, std::string_view text) {
  if (runMessage) {
    runMessage(ToQString(text));
    store_.MessageClosed(ticket);
    return;
  }
  auto* box = new QMessageBox(QMessageBox::NoIcon, ToQString(ApplicationTitle), ToQString(text),
                              QMessageBox::Ok, TopWindow());
  box->setAttribute(Qt::WA_DeleteOnClose);
  // The window stays usable while the box is open, as the batch and the
  // countdown go on without it.
  box->setWindowModality(Qt::NonModal);
  // Wide enough for its caption: a box around a word as short as "COFE" had
  // its title cut by the window manager.
  if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
    const int width = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar"))
                          .horizontalAdvance(ToQString(ApplicationTitle)) +
                      160;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
  openBoxes_[ticket] = box;
  connect(box, &QMessageBox::finished, this, [this, ticket] { MessageFinished(ticket); });
  connect(box, &QObject::destroyed, this, [this, ticket] { MessageFinished(ticket); });
  box->show();
  box->raise();
  box->activateWindow();
}

bool QtFrontEnd::Confirm(WindowId owner, std::string_view question) {
  Form* form = forms_[Index(owner)];
  QWidget* parent = form != nullptr && form->isVisible() ? form : TopWindow();
  return QMessageBox::question(parent, ToQString(ApplicationTitle), ToQString(question),
                               QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

void QtFrontEnd::MessageFinished(uint64_t ticket) {
  if (openBoxes_.erase(ticket) == 0) return;
  store_.MessageClosed(ticket);
}

void QtFrontEnd::CloseMessage(uint64_t ticket) {
  auto it = openBoxes_.find(ticket);
  if (it == openBoxes_.end()) return;
  if (QPointer<QMessageBox> box = it->second) box->close();
}

}  // namespace arbalon
