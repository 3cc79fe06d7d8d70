// Test entry point shared by every test executable: fixes the C locale so that
// number texts do not depend on the machine running the tests.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

#include "tests/support/SourcePaths.h"
#include "tests/support/TempDir.h"

// Sanitizer settings live here rather than in the test environment: CTest's
// discovered tests keep only one environment variable. The suppressions file
// lists only system libraries that keep one-time allocations until exit.
extern "C" const char* __lsan_default_options() { return testsupport::kLeakSanitizerOptions; }

extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1"; }

// The thread checker does not see the system libraries' own synchronisation;
// the file lists only those libraries.
extern "C" const char* __tsan_default_options() { return testsupport::kThreadSanitizerOptions; }

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C");
  // CTest points the tests at the program's resources; a test program started
  // by hand finds them in the source tree.
  setenv("SPIRELLE_RESOURCES", testsupport::SourcePath("resources").c_str(), 0);
  // Text metrics are pinned: the tests see only the fonts of their own
  // configuration (DejaVu Sans, with the families the program names
  // aliased to it), whatever the machine has installed.
  setenv("FONTCONFIG_FILE", testsupport::SourcePath("tests/support/fonts.conf").c_str(), 1);
  // What the program keeps of its own runs (its launch statistics) goes to
  // a state folder of the test run's own, never the user's; the folder goes
  // when the test program ends.
  static const testsupport::TempDir stateFolder;
  setenv("XDG_STATE_HOME", stateFolder.Str().c_str(), 1);
  // Preferences too: the program reads and writes them at every start.
  static const testsupport::TempDir configFolder;
  setenv("XDG_CONFIG_HOME", configFolder.Str().c_str(), 1);
  // And the user's palettes and templates: the program reads its data
  // folder at every start.
  static const testsupport::TempDir dataFolder;
  setenv("XDG_DATA_HOME", dataFolder.Str().c_str(), 1);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
