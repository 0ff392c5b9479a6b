#pragma once

#include <QLabel>
#include <QObject>
#include <QUrl>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "config/browser_layout.h"
#include "engine/controls.h"
#include "import/clipboard.h"
#include "ui/date_picker.h"
#include "ui/qt_controls.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QTimer;

namespace arbalon {

// The top-level window of the main window. Its close request and its
// minimise command go to handlers that start-up connects.
class MainForm : public QWidget {
  Q_OBJECT

 public:
  MainForm();

  // Gets accept = true; setting it to false refuses the close.
  std::function<void(bool& accept)> closeHandler;
  // Returns true when it has dealt with the minimise command; the window is
  // then not minimised.
  std::function<bool()> minimiseHandler;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
};

// A label that reports clicks and the pointer entering and leaving it.
class LinkLabel : public QLabel {
  Q_OBJECT

 public:
  explicit LinkLabel(QWidget* parent);

 signals:
  void clicked();
  void entered();
  void left();

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool pressed_ = false;
};

// The main window: the form, its controls and timers, and the handlers that
// are the window's own. Built once by BuildMainWindow.
class MainWindow : public QObject {
  Q_OBJECT

 public:
  MainWindow();
  ~MainWindow() override;

  MainForm* Form() const { return form_; }
  QtControls& Controls() { return controls_; }
  QMenuBar* MenuBar() const { return menuBar_; }

  // The Qt object of a named control (nullptr for dtCountdown before it is
  // created and for the options window's controls).
  QObject* Object(ControlId id) const { return objects_[static_cast<std::size_t>(id)]; }
  QWidget* Widget(ControlId id) const;
  QLineEdit* Edit(ControlId id) const;
  QPushButton* Button(ControlId id) const;
  QLabel* Label(ControlId id) const;
  QGroupBox* Group(ControlId id) const;
  QComboBox* LanguageBox() const;
  QTimer* BlinkTimer() const { return blinkTimer_; }
  QTimer* CountdownTimer() const { return countdownTimer_; }
  LinkLabel* AuthorLink() const { return authorLink_; }
  LinkLabel* NewVersionLink() const { return newVersionLink_; }
  QLabel* Avatar() const { return avatar_; }

  // dtCountdown: created by CreateCountdownPicker (the end of the window's
  // construction at start-up); empty before.
  DatePicker* Countdown() { return countdown_ ? &*countdown_ : nullptr; }
  // Creates dtCountdown at its place, last in the Tab order, at 00:00:00.
  DatePicker& CreateCountdownPicker();

  // What btnRead passes to the read-in: the browser layout and whether an
  // enemy page starts a batch. The options window plugs its choices in here.
  void SetBrowserLayoutProvider(std::function<std::optional<BrowserLayout>()> provider);
  void SetInstantSimulateProvider(std::function<bool()> provider);
  // Where the read-in takes its text; the system clipboard unless replaced.
  void SetClipboardSource(ClipboardSource* source);
  // How a web address is opened; the desktop's URL opener unless replaced.
  void SetUrlOpener(std::function<void(const QUrl&)> opener);
  // How the countdown's message is shown; a non-blocking message box with the
  // application's title unless replaced.
  void SetMessagePresenter(std::function<void(const QString&)> presenter);

  // Handlers of the window's controls.
  void ReadIn();
  void Simulate();
  void OpenAuthorSite();
  void BlinkStep();
  void ApplyAuthorLinkNormal();
  void ApplyAuthorLinkHighlight();
  bool AuthorLinkHighlighted() const;
  void OnAuthorLinkClicked();
  void OnAuthorLinkEntered();
  void OnAuthorLinkLeft();
  void OnNewVersionEntered();
  void OnNewVersionLeft();
  void OnLanguagePicked(int index);
  void OnLanguageTyped();
  // The countdown's message.
  void PresentMessage(const QString& text);

 private:
  template <typename W>
  W* Make(ControlId id, QWidget* parent, int x, int y, int w, int h, const char* utf8Text);
  QLineEdit* MakeEdit(ControlId id, QWidget* parent, int x, int y, int w, int h);
  QLabel* MakeFitLabel(ControlId id, QWidget* parent, int x, int y, const char* utf8Text);
  void Build();

  MainForm* form_ = nullptr;  // owned by Qt's parent chain, deleted by the destructor
  QMenuBar* menuBar_ = nullptr;
  QTimer* blinkTimer_ = nullptr;
  QTimer* countdownTimer_ = nullptr;
  LinkLabel* authorLink_ = nullptr;
  LinkLabel* newVersionLink_ = nullptr;
  QLabel* avatar_ = nullptr;
  std::optional<DatePicker> countdown_;
  std::array<QObject*, kControlCount> objects_{};
  QtControls controls_;

  std::function<std::optional<BrowserLayout>()> layoutProvider_;
  std::function<bool()> instantSimulateProvider_;
  std::unique_ptr<ClipboardSource> systemClipboard_;
  ClipboardSource* clipboard_ = nullptr;
  std::function<void(const QUrl&)> urlOpener_;
  std::function<void(const QString&)> messagePresenter_;
};

// Builds the main window with all its controls, both timers (tmrBlink
// running), the empty main menu and the connections of its own handlers.
// The window is not shown.
std::unique_ptr<MainWindow> BuildMainWindow();

// The click handler of btnClear: empties the nine enemy fields, both average
// fields and edWinChance, in that order; every other field keeps its text.
void ClearFields(Controls& window);

// The font of the whole program, chosen so that the fixed pixel layout holds.
void ApplyApplicationFont();

}  // namespace arbalon
