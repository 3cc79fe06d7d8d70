// The text stream on its hot path: writing a 50 MB key-value text to a file
// and reading it back token by token.
//
// The anchors run in the same process: a plain reference that writes the very
// same text with std::to_chars into one large buffer (one write to the file),
// and reads it back with std::from_chars from one large buffer (one read),
// token by token as the stream does. The reference checks that its bytes and
// its sums are the stream's. Every benchmark makes one pass before it is
// timed, so that the files and the reference's buffer exist and no run pays
// for fresh pages. Compare the stream with the reference as a ratio within one
// run: Ratios alternates the two, pass by pass, and reports the median ratio
// of each pair, which holds up best on a machine shared with other work.
// cat-ing the file is kept for scale.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "foundation/DataFile.h"
#include "foundation/FileReader.h"

namespace {

constexpr int64_t kTargetBytes = 50 * 1000 * 1000;

using benchsupport::TempPath;

const std::string& BenchPath() {
  static const std::string path = TempPath("keyvalue");
  return path;
}

const std::string& ReferencePath() {
  static const std::string path = TempPath("reference");
  return path;
}

// What a reader found: the sum of the numbers it was asked for and the keys.
struct ReadResult {
  double sum = 0;
  int64_t keys = 0;
  bool ok = false;
};

// ---------------------------------------------------------------------------
// The stream.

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
void WriteRecord(XFileReader& w, int i) {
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
}

// Writes the file through the stream; answers its length (-1 on failure).
int64_t StreamWrite() {
  OpenFile out(kOpenReadWrite);
  if (!out.ok) return -1;
  XFileReader w;
  w.AttachFile(&out.file);
  int i = 0;
  while (w.GetFileMark() < kTargetBytes) {
    for (int k = 0; k < 1000; ++k) WriteRecord(w, i++);
  }
  w.WriteText("%%EOF", 13, 13);
  w.Truncate();
  return w.GetFileMark();
}

ReadResult StreamRead() {
  OpenFile in(kOpenRead);
  if (!in.ok) return {};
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
  return ReadResult{sum, keys, true};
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

// Writes the buffer over the file and cuts it there, as the stream's writer
// does (the file is not emptied first).
bool WriteWhole(const std::string& path, const char* data, size_t n) {
  const int fd = open(path.c_str(), O_CREAT | O_WRONLY, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < n) {
    const ssize_t w = write(fd, data + done, n - done);
    if (w <= 0) break;
    done += static_cast<size_t>(w);
  }
  const bool cut = ftruncate(fd, static_cast<off_t>(done)) == 0;
  close(fd);
  return cut && done == n;
}

// Reads a whole file into one buffer, made once and reused.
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

// The reference writer's buffer, touched once before any timing.
struct ReferenceRoom {
  static constexpr size_t kRoom = kTargetBytes + (1 << 20);
  ReferenceRoom() : bytes(new char[kRoom]) { std::memset(bytes.get(), 0, kRoom); }
  std::unique_ptr<char[]> bytes;
};

// Writes the file through the reference; answers its length (-1 on failure).
int64_t ReferenceWrite(char* start) {
  char* p = start;
  int i = 0;
  while (p - start < kTargetBytes) {
    for (int k = 0; k < 1000; ++k) p = ReferenceRecord(p, i++);
  }
  p = PutText(p, "\r%%EOF\r");
  const size_t n = static_cast<size_t>(p - start);
  return WriteWhole(ReferencePath(), start, n) ? static_cast<int64_t>(n) : -1;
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

// Reads "[n n ...]" after p: up to count numbers; answers the last.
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

ReadResult ReferenceRead(std::vector<char>* data) {
  if (!ReadWhole(BenchPath(), data) || data->empty()) return {};
  const char* p = data->data();
  const char* end = p + data->size();
  std::string value;
  double sum = 0;
  int64_t keys = 0;
  for (;;) {
    const auto [t, tEnd] = NextToken(p, end);
    // The stream's reader ends on a token without white space after it.
    if (t == tEnd || tEnd == end) break;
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
      case 'C': sum += BracketedLast(p, end, 1); break;
      case 'B': sum += BracketedLast(p, end, 4); break;
      default: break;
    }
  }
  return ReadResult{sum, keys, true};
}

bool SameFiles() {
  std::vector<char> stream, reference;
  return ReadWhole(BenchPath(), &stream) && ReadWhole(ReferencePath(), &reference) && stream == reference;
}

bool SameReads(const ReadResult& a, const ReadResult& b) {
  return a.ok && b.ok && a.sum == b.sum && a.keys == b.keys;
}

// ---------------------------------------------------------------------------
// Benchmarks.

void WriteFile(benchmark::State& state) {
  if (StreamWrite() < 0) {
    state.SkipWithError("cannot write the bench file");
    return;
  }
  for (auto _ : state) {
    const int64_t n = StreamWrite();
    if (n < 0) {
      state.SkipWithError("cannot write the bench file");
      return;
    }
    state.SetBytesProcessed(state.bytes_processed() + n);
  }
}

void WriteReference(benchmark::State& state) {
  ReferenceRoom room;
  if (ReferenceWrite(room.bytes.get()) < 0) {
    state.SkipWithError("cannot write the reference file");
    return;
  }
  for (auto _ : state) {
    const int64_t n = ReferenceWrite(room.bytes.get());
    if (n < 0) {
      state.SkipWithError("cannot write the reference file");
      return;
    }
    state.SetBytesProcessed(state.bytes_processed() + n);
  }
  if (!SameFiles()) state.SkipWithError("the reference text differs from the stream's");
}

void ReadFile(benchmark::State& state) {
  ReadResult result = StreamRead();
  for (auto _ : state) {
    result = StreamRead();
    if (!result.ok) {
      state.SkipWithError("run the write benchmark first");
      return;
    }
    benchmark::DoNotOptimize(&result);  // by address: the barrier can mangle a double held in a register
    state.SetBytesProcessed(state.bytes_processed() + kTargetBytes);
  }
  state.counters["keys"] = static_cast<double>(result.keys);
}

void ReadReference(benchmark::State& state) {
  std::vector<char> data;
  ReadResult result = ReferenceRead(&data);
  for (auto _ : state) {
    result = ReferenceRead(&data);
    if (!result.ok) {
      state.SkipWithError("run the write benchmark first");
      return;
    }
    benchmark::DoNotOptimize(&result);  // by address: the barrier can mangle a double held in a register
    state.SetBytesProcessed(state.bytes_processed() + static_cast<int64_t>(data.size()));
  }
  state.counters["keys"] = static_cast<double>(result.keys);
  if (!SameReads(result, StreamRead())) state.SkipWithError("the reference read other values than the stream");
}

// The stream and the reference one after the other, pass by pass; each
// counter is the median over the passes of stream time / reference time.
void Ratios(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  auto seconds = [](Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); };
  ReferenceRoom room;
  std::vector<char> data;
  StreamWrite();
  ReferenceWrite(room.bytes.get());
  std::vector<double> writes, reads, streamReads, referenceReads;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    const int64_t streamBytes = StreamWrite();
    const Clock::time_point t1 = Clock::now();
    const int64_t referenceBytes = ReferenceWrite(room.bytes.get());
    const Clock::time_point t2 = Clock::now();
    const ReadResult streamRead = StreamRead();
    const Clock::time_point t3 = Clock::now();
    const ReadResult referenceRead = ReferenceRead(&data);
    const Clock::time_point t4 = Clock::now();
    if (streamBytes < 0 || streamBytes != referenceBytes || !SameReads(streamRead, referenceRead)) {
      state.SkipWithError("the stream and the reference disagree");
      return;
    }
    writes.push_back(seconds(t0, t1) / seconds(t1, t2));
    reads.push_back(seconds(t2, t3) / seconds(t3, t4));
    streamReads.push_back(seconds(t2, t3) * 1000);
    referenceReads.push_back(seconds(t3, t4) * 1000);
  }
  state.counters["write_ratio"] = benchsupport::Median(writes);
  state.counters["read_ratio"] = benchsupport::Median(reads);
  state.counters["read_ms"] = benchsupport::Median(streamReads);
  state.counters["ref_read_ms"] = benchsupport::Median(referenceReads);
  if (!SameFiles()) state.SkipWithError("the reference text differs from the stream's");
}

void CatFile(benchmark::State& state) {
  for (auto _ : state) {
    if (!benchsupport::RunProgram({"cat", BenchPath().c_str()}, true)) {
      state.SkipWithError("cannot run cat");
      return;
    }
  }
}

// The paths are made first, so that they outlive the cleanup at exit.
struct Cleanup {
  Cleanup() {
    BenchPath();
    ReferencePath();
  }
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
BENCHMARK(Ratios)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(CatFile)->Unit(benchmark::kMillisecond)->Iterations(5);
