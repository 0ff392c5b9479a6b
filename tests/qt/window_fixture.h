#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/language.h"
#include "engine/author_flag.h"
#include "engine/batch.h"
#include "engine/codepage.h"
#include "qt/qt_front_end.h"
#include "qt/widgets.h"
#include "tests/qt/options_test_support.h"

namespace arbalon::testing {

// Code page 1251 from a UTF-8 literal.
inline std::string Cp(const char* utf8) {
  return Utf8ToCp1251(utf8);
}

// Runs the event loop until `done` holds or the time runs out; true when it held.
inline bool SpinUntil(const std::function<bool()>& done, int timeoutMs = 20000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

// Every message box on screen now.
inline std::vector<QMessageBox*> OpenMessageBoxes() {
  std::vector<QMessageBox*> boxes;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) boxes.push_back(box);
  return boxes;
}

inline void CloseMessageBoxes() {
  for (QMessageBox* box : OpenMessageBoxes()) box->close();
  QCoreApplication::processEvents();
}

// Shows the window as the active one without putting it on a screen: the
// focus and the input go to it, and nothing is rendered (rendering a window
// this large would bring in Qt's image worker threads).
inline void ShowActive(QWidget* window) {
  window->setAttribute(Qt::WA_DontShowOnScreen);
  window->show();
  QApplication::setActiveWindow(window);
}

// The Qt program in a folder of its own (the settings file, Lang/ with both
// shipped languages, no picture), its desktop services recorded: the
// addresses opened, the message boxes (each counts as answered at once; a
// test that wants the real boxes empties runMessage), the end of the event
// loop and of the process. No window is built yet.
class QtProgramTest : public ::testing::Test {
 protected:
  QtProgramTest() {
    folder.installLanguage("English.lng");
    folder.installLanguage("Russian.lng");
    AuthorOpponentFlag = false;
    Fe().openAddress = [this](const std::string& address) {
      opened_.push_back(QString::fromStdString(address));
    };
    Fe().runMessage = [this](const QString& text) { messages_.push_back(text); };
    Fe().quitEventLoop = [this] { ++quits_; };
    Fe().endProgramNow = [this] { ++endings_; };
  }
  ~QtProgramTest() override {
    StopSimulation();
    p_.reset();
    CloseMessageBoxes();
    AuthorOpponentFlag = false;
  }

  QtFrontEnd& Fe() { return p_->frontEnd; }
  Program& P() { return p_->program; }
  ControlStore& C() { return p_->store; }
  Form* FormOf(WindowId window) { return Fe().FormOf(window); }
  Form* MainWindow() { return Fe().FormOf(WindowId::Main); }

  TempProgramFolder folder;
  std::unique_ptr<QtProgram> p_ = std::make_unique<QtProgram>();
  std::vector<QString> opened_;
  std::vector<QString> messages_;
  int quits_ = 0;
  int endings_ = 0;
};

// A freshly built main window, nothing else of start-up done.
class WindowTest : public QtProgramTest {
 protected:
  void SetUp() override { P().BuildMainWindow(); }
};

}  // namespace arbalon::testing
