#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>

#if defined(__SANITIZE_THREAD__)
// Qt's own libraries are not built with ThreadSanitizer; their internals are
// suppressed by the file the other widget tests use, whatever TSAN_OPTIONS
// says else.
extern "C" const char* __tsan_default_options() {
  return "suppressions=" ARBALON_TSAN_SUPPRESSIONS;
}
#endif

int main(int argc, char** argv) {
  // Real widgets without a display server.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
