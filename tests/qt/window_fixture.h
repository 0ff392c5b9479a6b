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

#include "config/language.h"
#include "engine/codepage.h"
#include "ui/main_window.h"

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

// A freshly built main window, with the site opener and the countdown's
// message recorded instead of reaching the desktop.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CurrentLanguageFile = "English.lng";
    window_ = BuildMainWindow();
    window_->SetUrlOpener([this](const QUrl& url) { opened_.push_back(url.toString()); });
    window_->SetMessagePresenter([this](const QString& text) { messages_.push_back(text); });
  }
  void TearDown() override {
    window_.reset();
    CloseMessageBoxes();
    CurrentLanguageFile = "English.lng";
  }

  MainWindow& W() { return *window_; }
  Controls& C() { return window_->Controls(); }

  std::unique_ptr<MainWindow> window_;
  std::vector<QString> opened_;
  std::vector<QString> messages_;
};

}  // namespace arbalon::testing
