#pragma once

#include <QWidget>

#include <optional>

#include "config/browser_layout.h"
#include "engine/controls.h"

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace arbalon {

class OptionsWindow;

// The options window's named controls (the four radio buttons and
// chkInstantSimulate) and its message box. Other names read as empty and
// take no writes. Any thread; calls from another thread are carried out on
// the window's thread.
class OptionsControls final : public Controls {
 public:
  explicit OptionsControls(OptionsWindow& window) : window_(window) {}

  std::string Text(ControlId id) const override;
  void SetText(ControlId id, std::string_view text) override;
  bool Enabled(ControlId id) const override;
  void SetEnabled(ControlId id, bool enabled) override;
  bool Checked(ControlId id) const override;
  void SetChecked(ControlId id, bool checked) override;

  void ClearItems(ControlId) override {}
  void AddItem(ControlId, std::string_view) override {}
  int ItemCount(ControlId) const override { return 0; }
  std::string ItemText(ControlId, int) const override { return {}; }
  int CurrentIndex(ControlId) const override { return -1; }
  void SetCurrentIndex(ControlId, int) override {}

  // A box captioned with the application's title over the options window;
  // returns once it is closed or a stop is requested.
  void ShowMessage(std::string_view text, std::stop_token stop) override;

 private:
  OptionsWindow& window_;
};

// The options window: which browser the page text comes from and whether an
// enemy import starts a batch at once. Its controls are the program's live
// store of both choices. Created once, hidden; every way of closing it saves
// the settings and only hides it.
class OptionsWindow : public QWidget {
  Q_OBJECT

 public:
  // Builds the hidden form and ends with LoadStartupFiles, which fills it,
  // CurrentLanguageFile and the own stat fields of `main` from the settings
  // file and loads the selected language into `main`. `main` must outlive
  // the window.
  explicit OptionsWindow(Controls& main, QWidget* parent = nullptr);
  ~OptionsWindow() override;

  std::optional<BrowserLayout> CurrentBrowserLayout() const;
  bool InstantSimulateOn() const;

  // The window's choices and `main`'s own stats and CurrentLanguageFile into
  // the settings file. Returns whether it was written.
  bool SaveSettings();
  void LoadSettings();
  void LoadStartupFiles();

  Controls& controls() { return controls_; }
  QWidget* widgetOf(ControlId id) const;

  QPushButton* btnOptionsOk = nullptr;
  QPushButton* btnOptionsCancel = nullptr;
  QGroupBox* gbBrowser = nullptr;
  QRadioButton* rbFireFox = nullptr;
  QRadioButton* rbSafari = nullptr;
  QRadioButton* rbOpera = nullptr;
  QRadioButton* rbIE = nullptr;
  QCheckBox* chkInstantSimulate = nullptr;

 protected:
  // OptionsWindowClose: saves, then hides instead of closing.
  void closeEvent(QCloseEvent* event) override;

 private:
  void OkClicked();
  void CancelClicked();

  Controls& main_;
  OptionsControls controls_;
};

}  // namespace arbalon
