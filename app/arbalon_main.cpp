// The windowed program.
#include <QApplication>

#include "config/language.h"
#include "ui/main_window.h"
#include "ui/program_settings.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(
      QString::fromUtf8(arbalon::ApplicationTitle.data(), arbalon::ApplicationTitle.size()));
  std::unique_ptr<arbalon::MainWindow> window = arbalon::BuildMainWindow();
  window->CreateCountdownPicker();
  arbalon::ListLanguageFiles(window->Controls());
  arbalon::LoadLanguageFile(window->Controls(), arbalon::CurrentLanguageFile);
  window->Form()->show();
  return QApplication::exec();
}
