// The windowed program on Qt: start-up, the event loop, exit code 0.
#include <QApplication>

#include "config/paths.h"
#include "program/program_settings.h"
#include "qt/qt_front_end.h"

int main(int argc, char** argv) {
  (void)arbalon::ExecutablePath();  // resolved once, before anything can replace the program
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8(
      arbalon::ApplicationTitle.data(), static_cast<qsizetype>(arbalon::ApplicationTitle.size())));
  arbalon::QtProgram program;
  program.program.StartUp();
  return program.program.Run();
}
