// Building elements from records, and the image block of the native file.
//
// Factory: 10,000 linked records (a layer, 100 bases on it, 99 curves on
// each base, every record naming the next in the drawing chain; with the
// argument 1 every curve directly on the layer) built into
// elements by CreateElementsFromRecords, beside the same records each taken
// by a new element of its class through SetFromElementRecord alone (the
// anchor: the work no linking can avoid). Goal: at most 1.3 times the anchor.
//
// Image block: 64 MB of pixels (a smooth ramp with a little noise, like a
// scanned grey image) written as an image block into memory and read back,
// beside zlib's compress2 at level 3 followed by a plain hex loop over the
// compressed bytes (writing), and a plain hex decoding loop followed by
// uncompress (reading). Goal: at most 1.2 times each.
//
// Ratios runs each side beside its anchor pass by pass and reports the
// median ratio, which holds up best on a machine shared with other work.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "docfile/ImageRecords.h"
#include "document/ElementFactory.h"
#include "elements/Element.h"
#include "elements/ElementRecord.h"
#include "foundation/FileReader.h"
#include "foundation/MemBlock.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

constexpr int kRecords = 10000;
constexpr int kBases = 100;

// A layer whose elements stand on bases (flat false), or all directly on the
// layer (flat true: one dependants list of 9,999 entries).
std::vector<ElementTransferRecord> MakeRecords(bool flat) {
  std::vector<ElementTransferRecord> out(kRecords);
  for (int i = 0; i < kRecords; ++i) {
    ElementTransferRecord& r = out[static_cast<size_t>(i)];
    InitElementTransferRecord(&r);
    if (i == 0) {
      r.TypeC = kKindLayer;
      r.itsNextDrawn.number = 1;
      continue;
    }
    const int group = (i - 1) / (kRecords / kBases);
    const int base = 1 + group * (kRecords / kBases);
    r.TypeC = i == base && !flat ? kKindBaseCircle : 1 + i % 22;
    r.itsAncestor.number = i == base || flat ? 0 : base;
    if (i + 1 < kRecords) r.itsNextDrawn.number = i + 1;
    r.Width = 10 + i % 50;
    r.Freq = 3 + i % 7;
  }
  return out;
}

const std::vector<ElementTransferRecord>& Records(bool flat = false) {
  static const std::vector<ElementTransferRecord> bases = MakeRecords(false);
  static const std::vector<ElementTransferRecord> flatRecords = MakeRecords(true);
  return flat ? flatRecords : bases;
}

double BuildLayer(bool flat) {
  const Clock::time_point t0 = Clock::now();
  std::unique_ptr<XElement> layer(CreateElementsFromRecords(nullptr, Records(flat), {}, {}, false, false,
                                                            kResultFirstElement, nullptr, nullptr));
  const Clock::time_point t1 = Clock::now();
  benchmark::DoNotOptimize(layer.get());
  return Seconds(t0, t1);
}

double TakeRecordsAlone(bool flat) {
  std::vector<std::unique_ptr<XElement>> made;
  made.reserve(kRecords);
  const Clock::time_point t0 = Clock::now();
  for (const ElementTransferRecord& r : Records(flat)) {
    XElement* e = NewElementOfKind(r.TypeC);
    e->SetFromElementRecord(&r);
    e->SetType(r.TypeC);
    made.emplace_back(e);
  }
  const Clock::time_point t1 = Clock::now();
  // The unresolved numbers go with the elements (not timed).
  for (auto& e : made) e->ClearLinkPointers();
  return Seconds(t0, t1);
}

void FactoryRatios(benchmark::State& state) {
  const bool flat = state.range(0) != 0;
  Records(flat);
  BuildLayer(flat);
  TakeRecordsAlone(flat);
  std::vector<double> ratio, build, alone;
  for (auto _ : state) {
    const double b = BuildLayer(flat);
    const double a = TakeRecordsAlone(flat);
    build.push_back(b * 1e3);
    alone.push_back(a * 1e3);
    ratio.push_back(b / a);
  }
  state.counters["build_ms"] = benchsupport::Median(build);
  state.counters["records_alone_ms"] = benchsupport::Median(alone);
  state.counters["build_over_alone"] = benchsupport::Median(ratio);
}

constexpr int64_t kPixels = 64 << 20;

const std::vector<uint8_t>& Pixels() {
  static const std::vector<uint8_t> pixels = [] {
    std::vector<uint8_t> out(static_cast<size_t>(kPixels));
    std::mt19937 random(11);
    const int64_t width = 8192;
    for (int64_t i = 0; i < kPixels; ++i) {
      const int64_t x = i % width, y = i / width;
      out[static_cast<size_t>(i)] = static_cast<uint8_t>((x / 40 + y / 30) % 200 + (random() & 3));
    }
    return out;
  }();
  return pixels;
}

// The block's text, written through the record writer.
std::string WriteBlock(double* seconds) {
  ImageTransferRecord record;
  InitImageTransferRecord(&record);
  record.data = NewBlock(kPixels);
  std::memcpy(record.data, Pixels().data(), static_cast<size_t>(kPixels));
  record.dataLength = kPixels;
  SizedBlock text = nullptr;
  XFileReader writer;
  writer.AttachHandle(&text, 1 << 24);
  const Clock::time_point t0 = Clock::now();
  WriteImagesBlock(&writer, std::span<const ImageTransferRecord>(&record, 1));
  writer.Truncate();
  const Clock::time_point t1 = Clock::now();
  *seconds = Seconds(t0, t1);
  std::string out(static_cast<const char*>(text), static_cast<size_t>(GetBlockSize(text)));
  writer.AttachHandle(nullptr);
  DisposeBlock(text);
  return out;
}

double ReadBlock(const std::string& text) {
  SizedBlock block = NewBlock(static_cast<int64_t>(text.size()));
  std::memcpy(block, text.data(), text.size());
  XFileReader reader;
  reader.AttachHandle(&block);
  reader.StartRead(0, 0, -1);
  ImageTransferRecord record;
  const Clock::time_point t0 = Clock::now();
  const int32_t held = ReadImagesBlock(&reader, std::span<ImageTransferRecord>(&record, 1));
  const Clock::time_point t1 = Clock::now();
  if (held != 1 || record.dataLength != kPixels) std::abort();
  reader.AttachHandle(nullptr);
  DisposeBlock(block);
  return Seconds(t0, t1);
}

constexpr char kHex[] = "0123456789ABCDEF";

// compress2 at level 3 and a plain hex loop over its bytes.
double CompressAndHex(std::string* hex, std::vector<uint8_t>* zipped) {
  const Clock::time_point t0 = Clock::now();
  uLongf length = compressBound(static_cast<uLong>(kPixels));
  zipped->resize(length);
  compress2(zipped->data(), &length, Pixels().data(), static_cast<uLong>(kPixels), 3);
  zipped->resize(length);
  hex->resize(2 * length);
  for (size_t i = 0; i < length; ++i) {
    (*hex)[2 * i] = kHex[(*zipped)[i] >> 4];
    (*hex)[2 * i + 1] = kHex[(*zipped)[i] & 15];
  }
  const Clock::time_point t1 = Clock::now();
  return Seconds(t0, t1);
}

int Digit(char c) { return c <= '9' ? c - '0' : c - 'A' + 10; }

// A plain hex decoding loop and uncompress.
double HexAndUncompress(const std::string& hex) {
  std::vector<uint8_t> pixels(static_cast<size_t>(kPixels));
  const Clock::time_point t0 = Clock::now();
  std::vector<uint8_t> zipped(hex.size() / 2);
  for (size_t i = 0; i < zipped.size(); ++i) {
    zipped[i] = static_cast<uint8_t>(Digit(hex[2 * i]) << 4 | Digit(hex[2 * i + 1]));
  }
  uLongf length = static_cast<uLongf>(kPixels);
  uncompress(pixels.data(), &length, zipped.data(), static_cast<uLong>(zipped.size()));
  const Clock::time_point t1 = Clock::now();
  benchmark::DoNotOptimize(pixels.data());
  return Seconds(t0, t1);
}

void ImageBlockRatios(benchmark::State& state) {
  Pixels();
  double w;
  const std::string text = WriteBlock(&w);
  std::string hex;
  std::vector<uint8_t> zipped;
  std::vector<double> writeRatio, readRatio, writeMs, readMs;
  for (auto _ : state) {
    double write;
    WriteBlock(&write);
    const double compress = CompressAndHex(&hex, &zipped);
    const double read = ReadBlock(text);
    const double inflate = HexAndUncompress(hex);
    writeRatio.push_back(write / compress);
    readRatio.push_back(read / inflate);
    writeMs.push_back(write * 1e3);
    readMs.push_back(read * 1e3);
  }
  state.counters["text_MB"] = static_cast<double>(text.size()) / 1e6;
  state.counters["write_ms"] = benchsupport::Median(writeMs);
  state.counters["read_ms"] = benchsupport::Median(readMs);
  state.counters["write_over_zlib_hex"] = benchsupport::Median(writeRatio);
  state.counters["read_over_hex_zlib"] = benchsupport::Median(readRatio);
}

BENCHMARK(FactoryRatios)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(9)->UseRealTime();
BENCHMARK(ImageBlockRatios)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
