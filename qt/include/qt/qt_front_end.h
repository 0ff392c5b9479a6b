#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/control_store.h"
#include "program/front_end.h"
#include "program/program.h"
#include "qt/date_picker.h"

class QComboBox;
class QEventLoop;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QMessageBox;
class QPushButton;
class QSocketNotifier;
class QWidget;

namespace arbalon {

class Form;
class HintNote;
class QtTrayIcon;

// The program's windows on Qt 6 Widgets: built from the layouts, showing the
// store's values, reporting the widgets' events to the program.
class QtFrontEnd final : public QObject, public FrontEnd {
  Q_OBJECT

 public:
  // Attaches itself to the store as its sink; the calling thread is the
  // window's thread.
  explicit QtFrontEnd(ControlStore& store, QObject* parent = nullptr);
  ~QtFrontEnd() override;

  // Where the widgets' events go. Set before the first window is created.
  void SetProgram(Program* program) { program_ = program; }

  // Replacements of the desktop's services, for tests; each has the
  // desktop's own behaviour while empty.
  std::function<void(const std::string& address)> openAddress;
  std::function<std::string()> clipboardText;  // code page 1251, as the clipboard gives it
  // Shows a message box instead of the real one; it counts as closed at once.
  std::function<void(const QString& text)> runMessage;
  std::function<void()> quitEventLoop;
  std::function<void()> endProgramNow;

  // --- The widgets ----------------------------------------------------------
  QObject* Object(ControlId id) const { return objects_[static_cast<std::size_t>(id)]; }
  QWidget* Widget(ControlId id) const;
  QLineEdit* Edit(ControlId id) const;
  QPushButton* Button(ControlId id) const;
  QLabel* Label(ControlId id) const;
  QGroupBox* Group(ControlId id) const;
  QComboBox* LanguageBox() const;
  QTimer* Timer(ControlId id) const;
  Form* FormOf(WindowId window) const { return forms_[static_cast<std::size_t>(window)]; }
  QMenuBar* MenuBar() const { return menuBar_; }
  DatePicker* Countdown() { return countdown_ ? &*countdown_ : nullptr; }
  QtTrayIcon& Tray() { return *tray_; }
  // The note of ShowNote; nothing before the first.
  QLabel* Hint() const;
  // The message boxes open now.
  std::vector<QMessageBox*> OpenMessages() const;

  // --- FrontEnd ---------------------------------------------------------------
  void CreateWindow(WindowId window) override;
  void CreateLateControl(ControlId id) override;
  void ShowWindow(WindowId window) override;
  void HideWindow(WindowId window) override;
  bool WindowVisible(WindowId window) const override;
  void ActivateWindow(WindowId window) override;
  std::optional<WindowId> ActiveWindow() const override;
  void RunModal(WindowId window) override;
  void EndModal(WindowId window) override;
  void PostCloseRequest(WindowId window) override;
  void RunEventLoop() override;
  void QuitEventLoop() override;
  void EndProgramNow() override;
  void ApplyLook(ControlId id, const Look& look) override;
  void SetTimerInterval(ControlId timer, int ms) override;
  int TimerInterval(ControlId timer) const override;
  int PickerSeconds(ControlId picker) override;
  void SetPickerSeconds(ControlId picker, int seconds) override;
  void OpenAddress(std::string_view address, WindowId owner) override;
  std::string ClipboardText() override;
  bool TrayAvailable() override;
  void AddTrayIcon(std::string_view tip) override;
  void RemoveTrayIcon() override;
  std::string FileVersion() override;
  void LoadPicture(ControlId view, std::string_view fileName) override;
  void ShowNote(WindowId window, const Rect& place, std::string_view text, int ms) override;
  bool Confirm(WindowId owner, std::string_view question) override;
  void SetToolTip(ControlId id, std::string_view text) override;
  void PaintCanvas(ControlId canvas, const DisplayList& list) override;
  void WakeProgram() override;

  // --- ControlSink --------------------------------------------------------------
  void ShowText(ControlId id, std::string_view text) override;
  void ShowEnabled(ControlId id, bool enabled) override;
  void ShowChecked(ControlId id, bool checked) override;
  void ShowItems(ControlId id, const std::vector<std::string>& items, int current) override;
  void RequestFlush() override;
  void FlushLater(int ms) override;
  void OpenMessage(uint64_t ticket, std::string_view text) override;
  void CloseMessage(uint64_t ticket) override;

 private:
  QWidget* CreateControl(const ControlLayout& control, QWidget* parent);
  void Connect(ControlId id, QObject* object);
  QWidget* TopWindow() const;
  void OnWake();
  void MessageFinished(uint64_t ticket);

  ControlStore& store_;
  Program* program_ = nullptr;
  std::array<QObject*, kControlCount> objects_{};
  std::array<Form*, kWindowCount> forms_{};
  std::array<QEventLoop*, kWindowCount> modalLoops_{};
  std::array<bool, kWindowCount> modalEnded_{};
  QMenuBar* menuBar_ = nullptr;
  HintNote* hint_ = nullptr;
  std::optional<DatePicker> countdown_;
  QtTrayIcon* tray_ = nullptr;
  bool applying_ = false;  // a program write on a widget: not the user's edit

  QTimer frameTimer_;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  QSocketNotifier* wakeNotifier_ = nullptr;
  std::map<uint64_t, QPointer<QMessageBox>> openBoxes_;
};

// The store, the Qt windows and the program, created and torn down in the
// right order: the program (which stops a running batch) first, the store
// last.
struct QtProgram {
  QtProgram() { frontEnd.SetProgram(&program); }
  ControlStore store;
  QtFrontEnd frontEnd{store};
  Program program{store, frontEnd};
};

}  // namespace arbalon
