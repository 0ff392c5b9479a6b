// The windowed program on Qt: start-up, the event loop, exit code 0.
#include <QApplication>

#include "program/program_settings.h"
#include "qt/qt_front_end.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8(
      arbalon::ApplicationTitle.data(), static_cast<qsizetype>(arbalon::ApplicationTitle.size())));
  arbalon::QtProgram program;
  program.program.StartUp();
  return program.program.Run();
}
