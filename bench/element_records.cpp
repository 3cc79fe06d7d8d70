// Element records of the native file: 10,000 records (about 20 MB of text)
// written as one element block to a file through the text stream, and read
// back from it into records, beside `cp` of the same file and a plain reader
// of the same text (one read, tokens, a key table, from_chars) in the same
// run.
// Every benchmark makes one pass before it is timed, so that the file and
// the records exist and no run pays for fresh pages.
//
// Each record is a curve of its own values: some sixty keys that differ from
// the defaults, a stroke colour, a fill gradient, a free path of five
// points and a tone curve, so that every road of the writer and the reader
// is taken. Ratios runs write, read and cp one after the other, pass by
// pass, and reports the median ratio of each side to cp and the median
// MB/s, which hold up best on a machine shared with other work.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "docfile/ElementRecords.h"
#include "element_kinds/BasePath.h"
#include "foundation/DataFile.h"
#include "foundation/FileReader.h"
#include "foundation/MemBlock.h"
#include "images/CorrectionSpline.h"

namespace {

constexpr int kRecords = 10000;

using benchsupport::TempPath;

const std::string& BenchPath() {
  static const std::string path = TempPath("elements");
  return path;
}

const std::string& CopyPath() {
  static const std::string path = TempPath("elements-copy");
  return path;
}

void FillRecord(ElementTransferRecord* r, int i) {
  InitElementTransferRecord(r);
  r->itsAncestor.number = i % 97;
  r->itsNextDrawn.number = i + 1;
  r->TypeC = 1 + i % 22;
  const double v = 0.125 * (i % 800);
  double* numbers[] = {&r->Width,       &r->Height,      &r->CenterX,    &r->CenterY,      &r->RotationGrad,
                       &r->StartX,      &r->StartY,      &r->EndX,       &r->EndY,         &r->PhasaGrad,
                       &r->Freq,        &r->Ratio,       &r->PovorotGrad, &r->RastX,       &r->RastY,
                       &r->SdvX,        &r->SdvY,        &r->RealSdvX,   &r->RealSdvY,     &r->RealRastX,
                       &r->RealRastY,   &r->RBegin,      &r->REnd,       &r->RPower,       &r->SymFreq,
                       &r->SymPhasaGrad, &r->LWpA,       &r->LWpF,       &r->LWpPhGrad,    &r->FMpA,
                       &r->FMpF,        &r->FMpPhGrad,   &r->StartT,     &r->StartArc,     &r->originalWidth,
                       &r->originalHeight, &r->OffsetBase1, &r->OffsetBase2,
                       &r->RealSkewX,   &r->RealSkewY,   &r->NumOffset,  &r->NumLineWidth, &r->TextFontSize};
  // (about 2 KB of text a record)
  double k = 1;
  for (double* n : numbers) *n = v + (k += 1.0009765625);
  int32_t* integers[] = {&r->IsClippingMask, &r->OffsetBase1Type, &r->GlobCenterType, &r->SymType, &r->LWType,
                         &r->Closed,         &r->Reversed,        &r->Levels,         &r->NumType, &r->ScreenType};
  int32_t m = 3;
  for (int32_t* n : integers) *n = m++ + i % 5;
  r->IsSym = 1;
  r->IsLW = 1;
  r->IsOriginalWidth = 0;
  r->DeltaT = 50;
  r->itsPaintStyle->itsThickness = 0.25 + 0.001 * (i % 100);
  r->itsPaintStyle->itsStrokePaint->SetStandardColor(kPresetCMYKHalfBlack);
  xGradientObj gradient;
  gradient.itsAngle = i % 90;
  gradient.ResetStops(nullptr, true);
  r->itsPaintStyle->itsFillPaint->SetGradient(&gradient);

  constexpr int kPoints = 5;
  auto* points = static_cast<XBasePathPoint*>(NewClearedBlock(kPoints * sizeof(XBasePathPoint)));
  for (int p = 0; p < kPoints; ++p) {
    points[p].p = {p * 10.25 + v, p * -3.5};
    points[p].in = {points[p].p.x - 1.5, points[p].p.y + 0.75};
    points[p].out = {points[p].p.x + 1.5, points[p].p.y - 0.75};
    points[p].T = p / double(kPoints - 1);
    points[p].S = 8;
    points[p].C = p % 2;
  }
  InstallCustomBasePathServices();
  r->itsBasePath.reset(new XCustomBasePath(points, kPoints, 0));
  r->CorrectionSpline_Original = std::make_shared<XCorrectionSpline>();
  r->CorrectionSpline_Original->InsertPoint(0.25 + 0.001 * (i % 100), 0.5);
}

const std::vector<ElementTransferRecord>& Records() {
  static const std::vector<ElementTransferRecord> records = [] {
    std::vector<ElementTransferRecord> out(kRecords);
    for (int i = 0; i < kRecords; ++i) FillRecord(&out[static_cast<size_t>(i)], i);
    return out;
  }();
  return records;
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

// Writes the block to the file; its length, or -1.
int64_t WriteRecords() {
  OpenFile out(kOpenReadWrite);
  if (!out.ok) return -1;
  XFileReader w;
  w.AttachFile(&out.file);
  WriteElementsBlock(&w, Records());
  w.Truncate();
  return w.GetFileMark();
}

// Reads the block back; the records read, or -1.
int32_t ReadRecords(std::vector<ElementTransferRecord>* records) {
  OpenFile in(kOpenRead);
  if (!in.ok) return -1;
  XFileReader r;
  r.AttachFile(&in.file);
  r.StartRead(0, 0, -1);
  records->resize(kRecords);
  return ReadElementsBlock(&r, *records, 5.5);
}

int64_t FileLength() {
  struct stat s;
  return stat(BenchPath().c_str(), &s) == 0 ? static_cast<int64_t>(s.st_size) : -1;
}

// The anchor of the reader: the whole file in one read, white-space tokens,
// each key token looked up once in a table of the keys (built on first sight
// of each) and the token after a key parsed with from_chars into the
// current record's slot of that key. "%Element" starts a record. The
// records read, or -1.
struct AnchorRecords {
  std::unordered_map<std::string_view, int> keys;
  std::vector<std::string> names;  // the table's own copy of each key
  std::vector<std::vector<double>> values;
  std::string text;
};

int32_t ReadWithFromChars(AnchorRecords* a) {
  const int fd = open(BenchPath().c_str(), O_RDONLY);
  if (fd < 0) return -1;
  const int64_t length = FileLength();
  a->text.resize(static_cast<size_t>(length > 0 ? length : 0));
  const ssize_t got = read(fd, a->text.data(), a->text.size());
  close(fd);
  if (got != static_cast<ssize_t>(a->text.size())) return -1;
  const char* p = a->text.data();
  const char* end = p + a->text.size();
  auto white = [](char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; };
  auto next = [&](std::string_view* token) {
    while (p < end && white(*p)) ++p;
    const char* start = p;
    while (p < end && !white(*p)) ++p;
    *token = std::string_view(start, static_cast<size_t>(p - start));
    return p > start;
  };
  int32_t records = -1;
  std::vector<double>* record = nullptr;
  std::string_view token;
  while (next(&token)) {
    if (token[0] != '%') continue;
    if (token == "%Element") {
      ++records;
      if (static_cast<size_t>(records) >= a->values.size()) a->values.emplace_back();
      record = &a->values[static_cast<size_t>(records)];
      std::fill(record->begin(), record->end(), 0.0);
      continue;
    }
    if (token.back() != ':' || record == nullptr) continue;
    auto found = a->keys.find(token);
    if (found == a->keys.end()) {
      a->names.reserve(4096);  // string_views into the names stay valid
      a->names.emplace_back(token);
      found = a->keys.emplace(a->names.back(), static_cast<int>(a->names.size() - 1)).first;
    }
    const size_t slot = static_cast<size_t>(found->second);
    if (record->size() <= slot) record->resize(slot + 1);
    std::string_view value;
    if (!next(&value)) break;
    double number = 0;
    std::from_chars(value.data(), value.data() + value.size(), number);
    (*record)[slot] = number;
  }
  return records + 1;
}

bool CopyWithCp() { return benchsupport::RunProgram({"cp", BenchPath().c_str(), CopyPath().c_str()}, false); }

void Write(benchmark::State& state) {
  Records();
  if (WriteRecords() < 0) return state.SkipWithError("cannot write the bench file");
  for (auto _ : state) {
    const int64_t n = WriteRecords();
    if (n < 0) return state.SkipWithError("cannot write the bench file");
    state.SetBytesProcessed(state.bytes_processed() + n);
  }
}

void Read(benchmark::State& state) {
  if (WriteRecords() < 0) return state.SkipWithError("cannot write the bench file");
  std::vector<ElementTransferRecord> records;
  if (ReadRecords(&records) != kRecords) return state.SkipWithError("the records did not read back");
  for (auto _ : state) {
    if (ReadRecords(&records) != kRecords) return state.SkipWithError("the records did not read back");
    state.SetBytesProcessed(state.bytes_processed() + FileLength());
  }
  if (!(records.back().Width == Records().back().Width)) state.SkipWithError("the records read other values");
}

void Cp(benchmark::State& state) {
  if (WriteRecords() < 0) return state.SkipWithError("cannot write the bench file");
  for (auto _ : state) {
    if (!CopyWithCp()) return state.SkipWithError("cannot run cp");
    state.SetBytesProcessed(state.bytes_processed() + FileLength());
  }
}

void ReadFromChars(benchmark::State& state) {
  if (WriteRecords() < 0) return state.SkipWithError("cannot write the bench file");
  AnchorRecords records;
  if (ReadWithFromChars(&records) != kRecords) return state.SkipWithError("the anchor read another count");
  for (auto _ : state) {
    if (ReadWithFromChars(&records) != kRecords) return state.SkipWithError("the anchor read another count");
    state.SetBytesProcessed(state.bytes_processed() + FileLength());
  }
}

// Write, read, cp and the from_chars reader one after the other, pass by
// pass.
void Ratios(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  auto seconds = [](Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); };
  std::vector<ElementTransferRecord> records;
  AnchorRecords anchor;
  if (WriteRecords() < 0 || ReadRecords(&records) != kRecords || !CopyWithCp() ||
      ReadWithFromChars(&anchor) != kRecords)
    return state.SkipWithError("cannot prepare the passes");
  const double megabytes = static_cast<double>(FileLength()) / 1e6;
  std::vector<double> writeRatio, readRatio, writeMBs, readMBs, cpMBs, readOverAnchor;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    const int64_t written = WriteRecords();
    const Clock::time_point t1 = Clock::now();
    const int32_t read = ReadRecords(&records);
    const Clock::time_point t2 = Clock::now();
    const bool copied = CopyWithCp();
    const Clock::time_point t3 = Clock::now();
    const int32_t anchorRead = ReadWithFromChars(&anchor);
    const Clock::time_point t4 = Clock::now();
    if (written < 0 || read != kRecords || !copied || anchorRead != kRecords)
      return state.SkipWithError("a pass failed");
    readOverAnchor.push_back(seconds(t1, t2) / seconds(t3, t4));
    writeRatio.push_back(seconds(t0, t1) / seconds(t2, t3));
    readRatio.push_back(seconds(t1, t2) / seconds(t2, t3));
    writeMBs.push_back(megabytes / seconds(t0, t1));
    readMBs.push_back(megabytes / seconds(t1, t2));
    cpMBs.push_back(megabytes / seconds(t2, t3));
  }
  state.counters["MB"] = megabytes;
  state.counters["write_MB_s"] = benchsupport::Median(writeMBs);
  state.counters["read_MB_s"] = benchsupport::Median(readMBs);
  state.counters["cp_MB_s"] = benchsupport::Median(cpMBs);
  state.counters["write_over_cp"] = benchsupport::Median(writeRatio);
  state.counters["read_over_cp"] = benchsupport::Median(readRatio);
  state.counters["read_over_from_chars"] = benchsupport::Median(readOverAnchor);
}

// Wall-clock time: cp runs in a process of its own.
BENCHMARK(Write)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(Read)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(ReadFromChars)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(Cp)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(Ratios)->Unit(benchmark::kMillisecond)->Iterations(7)->UseRealTime();

// The paths are made first, so that they outlive the cleanup at exit.
struct Cleanup {
  Cleanup() {
    BenchPath();
    CopyPath();
  }
  ~Cleanup() {
    std::remove(BenchPath().c_str());
    std::remove(CopyPath().c_str());
  }
} gCleanup;

}  // namespace
