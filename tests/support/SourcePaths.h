#pragma once
// Where the tests find the files of the source tree (fixtures, scripts, the
// resources, the sanitizers' suppressions) and the programs of the build
// tree. The two folders are compiled into one generated source of the test
// support library only (tests/CMakeLists.txt): every other source of the
// tests compiles alike in every clone of the tree, so the compiler cache
// shares it between clones.
#include <string>

namespace testsupport {

// The absolute folders of this build's source tree and build tree.
const char* SourceDir();
const char* BuildDir();

// A path under the source tree ("tests/output/fixtures") or the build tree
// ("app/spirelle"), made absolute.
std::string SourcePath(const std::string& relative);
std::string BuildPath(const std::string& relative);

// "suppressions=<the file>" for LSAN_OPTIONS and TSAN_OPTIONS: constant
// data, which the sanitizers' default-option hooks hand out before any code
// of the program has run.
extern const char kLeakSanitizerOptions[];
extern const char kThreadSanitizerOptions[];

}  // namespace testsupport
