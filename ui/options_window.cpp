/*
 * Keeps two choices, the browser and whether an enemy import starts a batch, in the widgets of a
 * window that is built once and only hidden. OptionsControls reaches those widgets by ControlId
 * and carries each access over to the widget's thread, so a settings routine or another thread can
 * use them like any other Controls. The window passes controls_ together with main_ to the free
 * functions that load, save and interpret the settings. The widgets must exist before the first
 * load, so loading ends the constructor. Closing goes through closeEvent, which saves and hides.
 */
#include "ui/options_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>

#include <stop_token>
#include <utility>

#include "engine/codepage.h"
#include "ui/program_settings.h"
#include "ui/settings_binding.h"
#include "ui/startup.h"

namespace arbalon {
namespace {

// Controls speaks cp1251 bytes and Qt speaks Unicode; both directions pass through UTF-8.
QString FromCp1251(std::string_view text) {
  return QString::fromStdString(Cp1251ToUtf8(text));
}

std::string ToCp1251(const QString& text) {
  return Utf8ToCp1251(text.toStdString());
}

// Runs `work` on the thread of `object`, waiting for it when that is another
// thread.
template <typename Work>
void OnThreadOf(QObject* object, Work&& work) {
  // A blocking queued call to one's own thread would wait for itself for ever, so the work runs
  // directly here.
  if (QThread::currentThread() == object->thread()) {
    work();
  } else {
    // Blocking lets callers capture their locals by reference, since they stay alive until the
    // work is done. The object's thread must be processing events and must not be waiting for the
    // caller, or this call does not return.
    QMetaObject::invokeMethod(object, std::forward<Work>(work), Qt::BlockingQueuedConnection);
  }
}

}  // namespace

std::string OptionsControls::Text(ControlId id) const {
  std::string text;
  if (QWidget* widget = window_.widgetOf(id)) {
    // The cast holds because widgetOf hands out only radio buttons and a check box, which all
    // derive from QAbstractButton.
    OnThreadOf(widget, [&] { text = ToCp1251(static_cast<QAbstractButton*>(widget)->text()); });
  }
  return text;
}

void OptionsControls::SetText(ControlId id, std::string_view text) {
  if (QWidget* widget = window_.widgetOf(id)) {
    const QString value = FromCp1251(text);
    OnThreadOf(widget, [&] { static_cast<QAbstractButton*>(widget)->setText(value); });
  }
}

bool OptionsControls::Enabled(ControlId id) const {
  bool enabled = false;
  if (QWidget* widget = window_.widgetOf(id)) {
    // isEnabled gives the effective state, so a radio button also reads false while its group box
    // or the window is disabled.
    OnThreadOf(widget, [&] { enabled = widget->isEnabled(); });
  }
  return enabled;
}

void OptionsControls::SetEnabled(ControlId id, bool enabled) {
  if (QWidget* widget = window_.widgetOf(id)) {
    OnThreadOf(widget, [&] { widget->setEnabled(enabled); });
  }
}

bool OptionsControls::Checked(ControlId id) const {
  bool checked = false;
  if (QWidget* widget = window_.widgetOf(id)) {
    OnThreadOf(widget, [&] { checked = static_cast<QAbstractButton*>(widget)->isChecked(); });
  }
  return checked;
}

void OptionsControls::SetChecked(ControlId id, bool checked) {
  QWidget* widget = window_.widgetOf(id);
  if (widget == nullptr) return;
  OnThreadOf(widget, [&] {
    auto* button = static_cast<QAbstractButton*>(widget);
    // The checked button of an exclusive group refuses to be unchecked, but
    // the settings may leave all four unchecked.
    const bool exclusive = button->autoExclusive();
    if (!checked && exclusive) button->setAutoExclusive(false);
    button->setChecked(checked);
    // Switched back on only after the uncheck, so that the next click again clears the other radio
    // buttons. The check box is not auto-exclusive and skips both switches.
    if (!checked && exclusive) button->setAutoExclusive(true);
  });
}

void OptionsControls::ShowMessage(std::string_view text, std::stop_token stop) {
  const QString message = FromCp1251(text);
  OnThreadOf(&window_, [&] {
    // A hidden window is no use as a parent, so the box then stands on its own.
    QMessageBox box(QMessageBox::Warning, FromCp1251(ApplicationTitle), message, QMessageBox::Ok,
                    window_.isVisible() ? &window_ : nullptr);
    // Becomes null when the box is destroyed, so a reject that is delivered late finds nothing to
    // act on.
    QPointer<QMessageBox> guard(&box);
    // The callback runs on whichever thread requests the stop, or right here if that has already
    // happened. It therefore only queues the reject for the application's thread.
    std::stop_callback onStop(stop, [guard] {
      QMetaObject::invokeMethod(
          qApp,
          [guard] {
            if (guard) guard->reject();
          },
          Qt::QueuedConnection);
    });
    // Skips the box for a stop that came earlier. One that comes after this check is not lost: its
    // queued reject is delivered by the event loop inside exec.
    if (stop.stop_requested()) return;
    box.raise();
    box.activateWindow();
    box.exec();
  });
}

OptionsWindow::OptionsWindow(Controls& main, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      main_(main),
      controls_(*this) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  setWindowTitle(QString::fromUtf8("Настройки"));
  move(351, 225);
  resize(302, 204);
  setVisible(false);

  // Positions are relative to the parent. rbFireFox at (8, 24) in a group box at (8, 8) lands at
  // (16, 32) in the window.
  const auto place = [](QWidget* widget, int x, int y, int w, int h) {
    widget->setGeometry(x, y, w, h);
  };
  btnOptionsOk = new QPushButton(QString::fromUtf8("ОК"), this);
  place(btnOptionsOk, 216, 176, 81, 22);
  btnOptionsCancel = new QPushButton(QString::fromUtf8("Отмена"), this);
  place(btnOptionsCancel, 128, 176, 80, 22);
  gbBrowser = new QGroupBox(QString::fromUtf8("Браузер"), this);
  gbBrowser->setFocusPolicy(Qt::NoFocus);
  place(gbBrowser, 8, 8, 289, 129);
  // Sharing gbBrowser as parent is what makes the four radio buttons exclude one another.
  rbFireFox = new QRadioButton(QStringLiteral("FireFox"), gbBrowser);
  place(rbFireFox, 8, 24, 72, 22);
  rbSafari = new QRadioButton(QStringLiteral("Safari"), gbBrowser);
  place(rbSafari, 8, 96, 72, 22);
  rbOpera = new QRadioButton(QString::fromUtf8("Опера"), gbBrowser);
  place(rbOpera, 8, 48, 72, 22);
  rbIE = new QRadioButton(QString::fromUtf8("Ослик"), gbBrowser);
  place(rbIE, 8, 72, 72, 22);
  chkInstantSimulate = new QCheckBox(QString::fromUtf8("Симулировать при вчитывании"), this);
  place(chkInstantSimulate, 8, 152, 289, 22);

  connect(btnOptionsOk, &QPushButton::clicked, this, &OptionsWindow::OkClicked);
  connect(btnOptionsCancel, &QPushButton::clicked, this, &OptionsWindow::CancelClicked);

  setFixedSize(302, 204);
  // Must stay last: the load writes through widgetOf, and a write to a widget that is still null
  // would be dropped silently.
  LoadStartupFiles();
}

OptionsWindow::~OptionsWindow() = default;

QWidget* OptionsWindow::widgetOf(ControlId id) const {
  switch (id) {
    case ControlId::rbFireFox:
      return rbFireFox;
    case ControlId::rbSafari:
      return rbSafari;
    case ControlId::rbOpera:
      return rbOpera;
    case ControlId::rbIE:
      return rbIE;
    case ControlId::chkInstantSimulate:
      return chkInstantSimulate;
    default:
      // A null result is what makes OptionsControls return empty or false and ignore writes for
      // other names.
      return nullptr;
  }
}

std::optional<BrowserLayout> OptionsWindow::CurrentBrowserLayout() const {
  // The qualifier is needed because the member of the same name hides the free function.
  return arbalon::CurrentBrowserLayout(controls_);
}

bool OptionsWindow::InstantSimulateOn() const {
  return arbalon::InstantSimulateOn(controls_);
}

bool OptionsWindow::SaveSettings() {
  return arbalon::SaveSettings(controls_, main_);
}

void OptionsWindow::LoadSettings() {
  arbalon::LoadSettings(controls_, main_);
}

void OptionsWindow::LoadStartupFiles() {
  arbalon::LoadStartupFiles(controls_, main_);
}

void OptionsWindow::closeEvent(QCloseEvent* event) {
  // Refusing the close keeps the widgets alive, so the current choices can still be read while the
  // window is hidden.
  event->ignore();
  SaveSettings();
  hide();
}

void OptionsWindow::OkClicked() {
  SaveSettings();
  PostCloseRequest(this);
}

void OptionsWindow::CancelClicked() {
  PostCloseRequest(this);
}

}  // namespace arbalon
