// The text stream on its hot path: writing a 50 MB key-value text to a file
// and reading it back token by token, against cat-ing the same file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/DataFile.h"
#include "foundation/FileReader.h"

extern char** environ;

namespace {

constexpr int64_t kTargetBytes = 50 * 1000 * 1000;

const std::string& BenchPath() {
  static const std::string path = [] {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/spirelle-bench-keyvalue-" + std::to_string(getpid()) + ".txt";
  }();
  return path;
}

struct OpenFile {
  explicit OpenFile(int32_t mode) {
    if (mode != kOpenRead) {
      const int fd = open(BenchPath().c_str(), O_CREAT | O_WRONLY, 0644);
      if (fd >= 0) close(fd);
    }
    file.SetFromPOSIXPath(BenchPath().c_str());
    ok = file.Open(mode) == 0;
  }
  CDataFile file;
  bool ok = false;
};

// One element-like record of keys: numbers, a name, a point, a rectangle.
int64_t WriteRecord(XFileReader& w, int i) {
  w.WriteText("%ElementBegin", 13, 13);
  w.WriteText("%Type:", 13, 0);
  w.WriteNumber(' ', 0, 10, i % 23);
  w.WriteText("%PenThick:", 13, 0);
  w.WriteNumber(' ', 0, 10, 0.25 + (i % 100) * 0.001);
  w.WriteText("%PhasaGrad:", 13, 0);
  w.WriteNumber(' ', 0, 10, (i * 7 % 3600) / 10.0);
  w.WriteText("%Name:", 13, 0);
  w.WriteCStringAsPSString("Rosette (outer) layer", true, true);
  w.WriteText("%Center:", 13, 0);
  w.WritePointArray(105.5 + i % 50, -297.25);
  w.WriteText("%Bounds:", 13, 0);
  w.WriteRectArray(0, 0, 210, 297);
  w.WriteText("%ElementEnd", 13, 13);
  return 0;
}

void WriteFile(benchmark::State& state) {
  for (auto _ : state) {
    OpenFile out(kOpenReadWrite);
    if (!out.ok) {
      state.SkipWithError("cannot open the bench file");
      return;
    }
    XFileReader w;
    w.AttachFile(&out.file);
    int i = 0;
    while (w.GetFileMark() < kTargetBytes) {
      for (int k = 0; k < 1000; ++k) WriteRecord(w, i++);
    }
    w.WriteText("%%EOF", 13, 13);
    w.Truncate();
    state.SetBytesProcessed(state.bytes_processed() + w.GetFileMark());
  }
}

void ReadFile(benchmark::State& state) {
  for (auto _ : state) {
    OpenFile in(kOpenRead);
    if (!in.ok) {
      state.SkipWithError("run the write benchmark first");
      return;
    }
    XFileReader r;
    r.AttachFile(&in.file);
    r.StartRead(0, 0, -1);
    char token[XFileReader::kTokenLimit + 1];
    char value[XFileReader::kTokenLimit + 1];
    double sum = 0, x, y, a, b, c, d;
    int64_t keys = 0;
    while (r.ReadToken(token, 0) == 0) {
      ++keys;
      if (token[0] != '%') continue;
      switch (token[1]) {
        case 'T':
        case 'P': sum += r.ReadDouble(0); break;
        case 'N': r.ReadValue(value); break;
        case 'C': r.ReadPointArray(&x, &y), sum += x; break;
        case 'B': r.ReadRectArray(&a, &b, &c, &d), sum += d; break;
        default: break;
      }
    }
    benchmark::DoNotOptimize(sum);
    state.counters["keys"] = static_cast<double>(keys);
    state.SetBytesProcessed(state.bytes_processed() + in.file.GetLength(1));
  }
}

void CatFile(benchmark::State& state) {
  for (auto _ : state) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {"cat", BenchPath().c_str(), nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, "cat", &actions, nullptr, const_cast<char* const*>(argv), environ) != 0) {
      posix_spawn_file_actions_destroy(&actions);
      state.SkipWithError("cannot start cat");
      return;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
  }
}

struct Cleanup {
  ~Cleanup() { std::remove(BenchPath().c_str()); }
} gCleanup;

}  // namespace

BENCHMARK(WriteFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ReadFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CatFile)->Unit(benchmark::kMillisecond)->Iterations(5);
