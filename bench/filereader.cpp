// The text stream on its hot path: writing a 50 MB key-value text to a file
// and reading it back token by token.
//
// The anchors run in the same process: a plain reference that writes the very
// same text with std::to_chars into one large buffer (one write to the file),
// and reads it back with std::from_chars from one large buffer (one read),
// token by token as the stream does. The reference checks that its bytes and
// its sums are the stream's. Compare the stream with the reference as a ratio
// within one run; cat-ing the file is kept for scale.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/DataFile.h"
#include "foundation/FileReader.h"

extern char** environ;

namespace {

constexpr int64_t kTargetBytes = 50 * 1000 * 1000;

std::string TempPath(const char* what) {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/spirelle-bench-" + what + "-" + std::to_string(getpid()) +
         ".txt";
}

const std::string& BenchPath() {
  static const std::string path = TempPath("keyvalue");
  return path;
}

const std::string& ReferencePath() {
  static const std::string path = TempPath("reference");
  return path;
}

// What the stream's reader found, for the reference to compare with.
struct ReadResult {
  double sum = 0;
  int64_t keys = 0;
};
ReadResult gStreamRead;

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
    gStreamRead = ReadResult{sum, keys};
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

// ---------------------------------------------------------------------------
// The reference: the same text through std::to_chars and std::from_chars over
// one large buffer.

// The canonical number text: fixed with 10 decimals, trailing zeros and a
// trailing point removed, "-0" written as "0".
char* PutCanonical(char* p, double value) {
  if (value == 0) value = 0;
  char* end = std::to_chars(p, p + 400, value, std::chars_format::fixed, 10).ptr;
  if (std::memchr(p + 1, '.', static_cast<size_t>(end - p - 1)) != nullptr) {
    while (end[-1] == '0') --end;
    if (end[-1] == '.') --end;
  }
  if (end - p == 2 && p[0] == '-' && p[1] == '0') {
    *p = '0';
    end = p + 1;
  }
  return end;
}

char* PutText(char* p, const char* text) {
  const size_t n = std::strlen(text);
  std::memcpy(p, text, n);
  return p + n;
}

// The escaped form of a literal string: '(', ')' and '\\' get a backslash.
char* PutEscaped(char* p, const char* text) {
  for (; *text; ++text) {
    if (*text == '(' || *text == ')' || *text == '\\') *p++ = '\\';
    *p++ = *text;
  }
  return p;
}

char* ReferenceRecord(char* p, int i) {
  p = PutText(p, "\r%ElementBegin\r\r%Type: ");
  p = PutCanonical(p, i % 23);
  p = PutText(p, "\r%PenThick: ");
  p = PutCanonical(p, 0.25 + (i % 100) * 0.001);
  p = PutText(p, "\r%PhasaGrad: ");
  p = PutCanonical(p, (i * 7 % 3600) / 10.0);
  p = PutText(p, "\r%Name: (");
  p = PutEscaped(p, "Rosette (outer) layer");
  p = PutText(p, ")\r%Center: [");
  p = PutCanonical(p, 105.5 + i % 50);
  *p++ = ' ';
  p = PutCanonical(p, -297.25);
  p = PutText(p, " ]\r%Bounds: [");
  for (double v : {0.0, 0.0, 210.0, 297.0}) {
    p = PutCanonical(p, v);
    *p++ = ' ';
  }
  p = PutText(p, "]\r%ElementEnd\r");
  return p;
}

bool WriteWhole(const std::string& path, const char* data, size_t n) {
  const int fd = open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < n) {
    const ssize_t w = write(fd, data + done, n - done);
    if (w <= 0) break;
    done += static_cast<size_t>(w);
  }
  close(fd);
  return done == n;
}

// Reads a whole file into one buffer, made once and reused (its first use
// also counts the pages the system hands out).
bool ReadWhole(const std::string& path, std::vector<char>* data) {
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  struct stat info;
  if (fstat(fd, &info) != 0) {
    close(fd);
    return false;
  }
  const size_t length = static_cast<size_t>(info.st_size);
  if (data->capacity() < length) data->reserve(length);
  data->resize(length);  // no new bytes are cleared once the room is there
  size_t done = 0;
  while (done < length) {
    const ssize_t r = read(fd, data->data() + done, length - done);
    if (r <= 0) break;
    done += static_cast<size_t>(r);
  }
  close(fd);
  data->resize(done);
  return true;
}

void WriteReference(benchmark::State& state) {
  constexpr size_t kRoom = kTargetBytes + (1 << 20);
  const std::unique_ptr<char[]> room(new char[kRoom]);
  char* const start = room.get();
  for (auto _ : state) {
    char* p = start;
    int i = 0;
    while (p - start < kTargetBytes) {
      for (int k = 0; k < 1000; ++k) p = ReferenceRecord(p, i++);
    }
    p = PutText(p, "\r%%EOF\r");
    const size_t n = static_cast<size_t>(p - start);
    if (!WriteWhole(ReferencePath(), start, n)) {
      state.SkipWithError("cannot write the reference file");
      return;
    }
    state.SetBytesProcessed(state.bytes_processed() + static_cast<int64_t>(n));
  }
  std::vector<char> stream, reference;
  if (!ReadWhole(BenchPath(), &stream) || !ReadWhole(ReferencePath(), &reference) || stream != reference)
    state.SkipWithError("the reference text differs from the stream's");
}

inline bool IsBlank(char c) {
  return c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == '\f';
}

// The next token of [p, end) (white space first skipped); empty at the end.
inline std::pair<const char*, const char*> NextToken(const char*& p, const char* end) {
  while (p < end && IsBlank(*p)) ++p;
  const char* start = p;
  while (p < end && !IsBlank(*p)) ++p;
  const std::pair<const char*, const char*> token{start, p};
  if (p < end) ++p;
  return token;
}

inline double Number(const char* begin, const char* end) {
  double v = 0;
  std::from_chars(begin, end, v);
  return v;
}

// Reads "[n n ...]" after p: up to count numbers.
inline double BracketedLast(const char*& p, const char* end, int count) {
  while (p < end && *p != '[') ++p;
  ++p;
  double last = 0;
  for (int k = 0; k < count; ++k) {
    while (p < end && IsBlank(*p)) ++p;
    const char* start = p;
    while (p < end && !IsBlank(*p) && *p != ']') ++p;
    last = Number(start, p);
  }
  while (p < end && *p != ']') ++p;
  ++p;
  return last;
}

void ReadReference(benchmark::State& state) {
  ReadResult result;
  std::vector<char> data;
  for (auto _ : state) {
    if (!ReadWhole(BenchPath(), &data) || data.empty()) {
      state.SkipWithError("run the write benchmark first");
      return;
    }
    const char* p = data.data();
    const char* end = p + data.size();
    std::string value;
    double sum = 0;
    int64_t keys = 0;
    for (;;) {
      const auto [t, tEnd] = NextToken(p, end);
      if (t == tEnd) break;
      if (tEnd == end) break;  // the stream's reader ends on a token without white space after it
      ++keys;
      if (t[0] != '%') continue;
      switch (t[1]) {
        case 'T':
        case 'P': {
          const auto [n, nEnd] = NextToken(p, end);
          sum += Number(n, nEnd);
          break;
        }
        case 'N': {
          // A parenthesised value with backslash escapes.
          while (p < end && *p != '(') ++p;
          ++p;
          value.clear();
          for (int depth = 1; p < end; ++p) {
            char c = *p;
            if (c == '\\' && p + 1 < end) {
              c = *++p;
            } else if (c == '(') {
              ++depth;
            } else if (c == ')' && --depth == 0) {
              ++p;
              break;
            }
            value.push_back(c);
          }
          benchmark::DoNotOptimize(value.data());
          break;
        }
        case 'C': {
          while (p < end && *p != '[') ++p;
          ++p;
          while (p < end && IsBlank(*p)) ++p;
          const char* x = p;
          while (p < end && !IsBlank(*p)) ++p;
          sum += Number(x, p);
          while (p < end && *p != ']') ++p;
          ++p;
          break;
        }
        case 'B': sum += BracketedLast(p, end, 4); break;
        default: break;
      }
    }
    benchmark::DoNotOptimize(sum);
    result = ReadResult{sum, keys};
    state.counters["keys"] = static_cast<double>(keys);
    state.SetBytesProcessed(state.bytes_processed() + static_cast<int64_t>(data.size()));
  }
  if (result.sum != gStreamRead.sum || result.keys != gStreamRead.keys)
    state.SkipWithError("the reference read other values than the stream");
}

struct Cleanup {
  ~Cleanup() {
    std::remove(BenchPath().c_str());
    std::remove(ReferencePath().c_str());
  }
} gCleanup;

}  // namespace

BENCHMARK(WriteFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(WriteReference)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ReadFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ReadReference)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CatFile)->Unit(benchmark::kMillisecond)->Iterations(5);
