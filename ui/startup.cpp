#include "ui/startup.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include "config/language.h"
#include "engine/author_flag.h"
#include "engine/batch.h"
#include "ui/avatar.h"
#include "ui/help_window.h"
#include "ui/main_window.h"
#include "ui/options_window.h"
#include "ui/program_settings.h"
#include "ui/tray.h"

#ifndef ARBALON_VERSION
#define ARBALON_VERSION ""
#endif

namespace arbalon {
namespace {

// Watches one modal showing: the first close request ends it and is
// swallowed, so that the window's own close handler does not see it.
class ModalShowing final : public QObject {
 public:
  ModalShowing(QWidget* window, QEventLoop* loop) : window_(window), loop_(loop) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_) return false;
    if (event->type() == QEvent::Close) {
      event->ignore();  // the window stays open until the posted request
      if (result_ == 0) result_ = -1;
      loop_->quit();
      return true;
    }
    if (event->type() == QEvent::Hide) {
      // Hidden without a close request (or minimised by the window
      // manager, which Qt reports as a hide): nothing else would end the
      // showing, and the other windows would stay blocked.
      if (result_ == 0) result_ = -1;
      loop_->quit();
    }
    return false;
  }

  int result() const { return result_; }

 private:
  QWidget* window_;
  QEventLoop* loop_;
  int result_ = 0;
};

}  // namespace

void PostCloseRequest(QWidget* window) {
  if (window == nullptr) return;
  QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
}

void ShowSecondaryWindow(QWidget* window) {
  if (window == nullptr) return;
  static const char* const kShowing = "arbalonModalShowing";
  if (window->property(kShowing).toBool()) {
    window->raise();
    window->activateWindow();
    return;
  }
  QPointer<QWidget> guard(window);
  QPointer<QWidget> previous = QApplication::activeWindow();

  QEventLoop loop;
  ModalShowing showing(window, &loop);
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
  window->setProperty(kShowing, true);
  window->installEventFilter(&showing);
  // Qt blocks input to every other window while this one is visible.
  window->setWindowModality(Qt::ApplicationModal);
  window->show();
  window->raise();
  window->activateWindow();
  if (showing.result() == 0) loop.exec(QEventLoop::DialogExec);
  if (guard.isNull()) return;
  window->removeEventFilter(&showing);
  window->setProperty(kShowing, false);
  // The window stays modal until the posted request hides it: Qt keeps a
  // visible window's modality, and changing it now would leave the other
  // windows blocked after the hide.
  if (previous && previous != window) previous->activateWindow();
  PostCloseRequest(window);
}

std::string ReadFileVersion() {
  // No version resource on this platform: the build embeds the project's
  // version. Missing parts count as 0, so the text is always four numbers
  // unless the build gave none at all.
  std::string version = ARBALON_VERSION;
  if (version.empty()) return version;
  int parts = 1;
  for (char c : version) parts += c == '.' ? 1 : 0;
  for (; parts < 4; ++parts) version += ".0";
  return version;
}

std::string MainCaption(const std::string& version) {
  return "Arbalon v" + version + "  by tallowmere (" + std::string(AuthorSiteAddress) + ")";
}

Program::Program() = default;

Program::~Program() {
  // The batch writes into the main window: it ends before the windows go.
  StopSimulation();
  tray.reset();
  optionsWindow.reset();
  helpWindow.reset();
  mainWindow.reset();
}

void CompleteMainWindow(MainWindow& window) {
  window.Controls().SetText(ControlId::MainForm, MainCaption(ReadFileVersion()));
  AuthorOpponentFlag = false;
  if (QLabel* link = window.AuthorLink()) {
    QFont font = link->font();
    font.setBold(true);
    link->setFont(font);
  }
  LoadAnimatedPicture(window.Avatar());
  window.CreateCountdownPicker();
  ListLanguageFiles(window.Controls());
}

std::unique_ptr<Program> StartUp() {
  auto program = std::make_unique<Program>();
  Program* p = program.get();
  QApplication::setWindowIcon(ProgramIcon());

  program->mainWindow = BuildMainWindow();
  MainWindow& main = *program->mainWindow;
  program->tray = std::make_unique<TrayIcon>(main.Form());
  TrayIcon& tray = *program->tray;
  tray.saveSettings = [p] {
    if (p->optionsWindow) p->optionsWindow->SaveSettings();
  };
  main.Form()->closeHandler = [&tray](bool& accept) { tray.MainWindowClose(accept); };
  // The window is hidden while it is minimised and leaves that state only when
  // it comes back (TrayIcon::RestoreWindow): leaving it at once would show the
  // window again on X11 before the hide takes effect. So the form is told to
  // keep the state as it is.
  main.Form()->minimiseHandler = [&tray] {
    tray.MainWindowMinimise();
    return false;
  };
  QObject::connect(main.Button(ControlId::btnHelp), &QPushButton::clicked, main.Form(), [p] {
    if (p->helpWindow) ShowSecondaryWindow(p->helpWindow.get());
  });
  QObject::connect(main.Button(ControlId::btnOptions), &QPushButton::clicked, main.Form(), [p] {
    if (p->optionsWindow) ShowSecondaryWindow(p->optionsWindow.get());
  });
  // The read-in takes the options window's choices of the moment.
  main.SetBrowserLayoutProvider([p]() -> std::optional<BrowserLayout> {
    return p->optionsWindow ? p->optionsWindow->CurrentBrowserLayout() : std::nullopt;
  });
  main.SetInstantSimulateProvider(
      [p] { return p->optionsWindow ? p->optionsWindow->InstantSimulateOn() : false; });
  CompleteMainWindow(main);

  program->helpWindow = std::make_unique<HelpWindow>();
  program->optionsWindow = std::make_unique<OptionsWindow>(main.Controls());
  return program;
}

int RunProgram(Program& program) {
  QApplication::setQuitOnLastWindowClosed(false);
  if (program.mainWindow) program.mainWindow->Form()->show();
  QApplication::exec();
  StopSimulation();
  return 0;
}

}  // namespace arbalon
