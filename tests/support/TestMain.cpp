// Test entry point shared by every test executable: fixes the C locale so that
// number texts do not depend on the machine running the tests.
#include <gtest/gtest.h>

#include <clocale>

// Sanitizer settings live here rather than in the test environment: CTest's
// discovered tests keep only one environment variable. System libraries keep
// one-time allocations until exit; only those libraries are suppressed, never
// our own code.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libglib-2.0.so\n"
         "leak:libgobject-2.0.so\n"
         "leak:libgio-2.0.so\n"
         "leak:libgtk-3.so\n"
         "leak:libgdk-3.so\n"
         "leak:libfontconfig.so\n"
         "leak:libpango-1.0.so\n"
         "leak:libpangoft2-1.0.so\n"
         "leak:libcairo.so\n";
}

extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1"; }

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
