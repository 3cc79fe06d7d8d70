// The replay main: feeds files to the fuzz targets, compiled into the
// ordinary sanitizer build so that CI runs every seed and every past finding
// through the very functions the fuzzer runs, without a second build.
//
//   fuzz_replay <target> <file or folder>...   every file, folders walked in
//                                             name order
//   fuzz_replay --list                         the targets
//
// A fault aborts the program through the sanitizers or the target's own
// checks; otherwise it prints how many inputs it replayed and answers 0.
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/support/Replay.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> InputsOf(const fs::path& path) {
  std::vector<fs::path> files;
  if (fs::is_directory(path)) {
    for (const auto& entry : fs::recursive_directory_iterator(path)) {
      if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
  } else {
    files.push_back(path);
  }
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C");
  if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
    for (const ReplayTarget* t = kReplayTargets; t->name; ++t) std::printf("%s\n", t->name);
    return 0;
  }
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <target> <file or folder>... | --list\n", argv[0]);
    return 2;
  }
  const ReplayTarget* target = kReplayTargets;
  while (target->name && std::strcmp(target->name, argv[1]) != 0) ++target;
  if (!target->name) {
    std::fprintf(stderr, "no fuzz target named %s\n", argv[1]);
    return 2;
  }
  int count = 0;
  for (int i = 2; i < argc; ++i) {
    if (!fs::exists(argv[i])) {
      std::fprintf(stderr, "no such input: %s\n", argv[i]);
      return 2;
    }
    for (const fs::path& file : InputsOf(argv[i])) {
      std::ifstream in(file, std::ios::binary);
      const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // A block of exactly the input's size (never a null pointer, also for
      // no bytes), as the fuzzer hands it over, so that a read past its end
      // is seen.
      std::unique_ptr<uint8_t[]> data(new uint8_t[bytes.size()]);
      std::copy(bytes.begin(), bytes.end(), data.get());
      std::fprintf(stderr, "%s\n", file.c_str());
      target->run(data.get(), bytes.size());
      ++count;
    }
  }
  std::printf("%s: %d inputs replayed\n", target->name, count);
  return 0;
}
