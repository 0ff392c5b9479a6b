// The windowed program: start-up, the message loop, exit code 0.
#include <QApplication>

#include "ui/program_settings.h"
#include "ui/startup.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(
      QString::fromUtf8(arbalon::ApplicationTitle.data(), arbalon::ApplicationTitle.size()));
  std::unique_ptr<arbalon::Program> program = arbalon::StartUp();
  return arbalon::RunProgram(*program);
}
