// Saving and opening a whole document in the native format.
//
// The document: one layer of circle bases, each carrying curves of every
// wave kind, that recalculates to about 1,000,000 segments (the
// recalculation is done once, not timed). Save: the whole text written into
// memory (WriteDocumentText); open: that text read into a new document
// (ReadDocumentBody, the elements built and linked). Anchors over the same
// text: writing it from its pieces with std::to_chars for every number
// (ten decimals, trailing zeros and point dropped, as the file writes
// them; the bytes are checked equal to the save's), and reading every
// number of it back with std::from_chars. Goals: save at most 1.5 times its
// anchor, open at most 2 times.
//
// Ratios runs each side beside its anchor pass by pass and reports the
// median ratio.
#include <benchmark/benchmark.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "docfile/DocumentFile.h"
#include "docfile/DocumentText.h"
#include "document/Doc.h"
#include "document/GodFather.h"
#include "elements/Base.h"
#include "elements/CurveElement.h"
#include "elements/ElementKinds.h"
#include "foundation/FileReader.h"
#include "foundation/MemBlock.h"
#include "foundation/PtrArray.h"
#include "framework/Application.h"
#include "geometry/CompoundSpline.h"
#include "geometry/SplinePoints.h"
#include "host/Bundle.h"
#include "host/headless/HeadlessPlatform.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

class BenchApp : public CApplication {
 public:
  void StartUp() override {}
};

struct BenchWorld {
  BenchWorld() {
    host::BundleInfo info;
    info.name = "Spirelle Bench";
    info.identifier = "org.example.spirelle-bench";
    host::SetBundleInfo(info);
    host::InstallPlatform(&platform);
    app = std::make_unique<BenchApp>();
    app->FinishStartUp();
    InstallNativeDocumentFile();
  }
  ~BenchWorld() {
    app.reset();
    host::InstallPlatform(nullptr);
  }
  host::headless::HeadlessPlatform platform;
  std::unique_ptr<BenchApp> app;
};

constexpr int64_t kSegmentsWanted = 1000000;
constexpr int kCurvesPerBase = 20;

int64_t SegmentCount(const XElement* e) {
  int64_t n = 0;
  for (const CompoundSplineObject* c = e->itsSplines.head; c != nullptr; c = c->itsNext)
    for (const SplinePoints* p = c->itsFirstPath; p != nullptr; p = p->itsNext) n += p->GetSegmentCount(1);
  return n;
}

// Bases with their curves on the layer; answers the segments they make.
int64_t AddBases(XGodFather* layer, int bases, int first) {
  std::vector<XElement*> made;
  for (int b = first; b < first + bases; ++b) {
    auto* base = new XBase();
    base->AttachToAncestor(layer, nullptr);
    base->SetType(kKindBaseCircle);
    base->Width = 100 + b % 37;
    base->Height = 80 + b % 23;
    base->CenterX = (b % 10) * 12.5;
    base->CenterY = (b / 10 % 10) * 9.25;
    made.push_back(base);
    for (int k = 0; k < kCurvesPerBase; ++k) {
      auto* curve = new XCurve();
      curve->AttachToAncestor(base, nullptr);
      curve->SetType(kKindCurveSin + (b + k) % 4);
      curve->Freq = 6 + (b * 7 + k) % 11;
      curve->RastX = 2 + k % 5;
      curve->RastY = 1.5 + k % 3;
      curve->Ratio = 30 + k;
      curve->RotationGrad = (b + k) % 90;
      made.push_back(curve);
    }
  }
  for (XElement* e : made) e->MarkForRecalc();
  layer->UpdateLayerIfNeeded(false);
  int64_t segments = 0;
  for (const XElement* e : made) segments += SegmentCount(e);
  return segments;
}

// The document, made once: bases are added until the layer recalculates to
// the segments wanted.
XDoc* Document() {
  static XDoc* doc = [] {
    static BenchWorld world;
    auto* d = new XDoc();
    auto* layer = new XGodFather();
    layer->SetDocument(d);
    d->itsLayers->Append(layer);
    int bases = 0;
    int64_t segments = AddBases(layer, 10, 0);
    bases = 10;
    const int64_t perBase = std::max<int64_t>(segments / bases, 1);
    segments += AddBases(layer, static_cast<int>((kSegmentsWanted - segments) / perBase), bases);
    std::fprintf(stderr, "document: %lld segments\n", static_cast<long long>(segments));
    return d;
  }();
  return doc;
}

std::string Save(XDoc* doc, double* seconds) {
  SizedBlock block = nullptr;
  XFileReader writer;
  writer.AttachHandle(&block, 1 << 20);
  const Clock::time_point t0 = Clock::now();
  WriteDocumentText(&writer, doc, nullptr, 0, 0);
  writer.Truncate();
  const Clock::time_point t1 = Clock::now();
  *seconds = Seconds(t0, t1);
  std::string out(static_cast<const char*>(block), static_cast<size_t>(GetBlockSize(block)));
  writer.AttachHandle(nullptr);
  DisposeBlock(block);
  return out;
}

double Open(const std::string& text) {
  SizedBlock block = NewBlock(static_cast<int64_t>(text.size()));
  std::memcpy(block, text.data(), text.size());
  auto doc = std::make_unique<XDoc>();
  const Clock::time_point t0 = Clock::now();
  XFileReader reader;
  reader.AttachHandle(&block);
  reader.StartRead(0, 0, -1);
  const NativeBodyResult result = ReadDocumentBody(doc.get(), &reader);
  const Clock::time_point t1 = Clock::now();
  reader.AttachHandle(nullptr);
  DisposeBlock(block);
  benchmark::DoNotOptimize(result.layersRead);
  if (result.layersRead != 1) std::fprintf(stderr, "the text did not open\n");
  return Seconds(t0, t1);
}

// The text as literal bytes and numbers: a token (between white space) that
// is a number written back the file's way is a number, everything else is
// kept as it is.
struct Piece {
  std::string_view literal;
  double number = 0;
  bool isNumber = false;
};

size_t WriteNumberLikeTheFile(double v, char* out) {
  // Ten decimals, then the trailing zeros and point dropped; "-0" is "0".
  char* end = std::to_chars(out, out + 64, v, std::chars_format::fixed, 10).ptr;
  while (end > out && end[-1] == '0') --end;
  if (end > out && end[-1] == '.') --end;
  if (end - out == 2 && out[0] == '-' && out[1] == '0') {
    out[0] = '0';
    end = out + 1;
  }
  return static_cast<size_t>(end - out);
}

std::vector<Piece> Pieces(const std::string& text) {
  std::vector<Piece> out;
  size_t literalStart = 0;
  size_t i = 0;
  char buffer[80];
  while (i < text.size()) {
    const bool space = text[i] == ' ' || text[i] == '\r' || text[i] == '\n' || text[i] == '\t';
    if (space) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < text.size() && text[j] != ' ' && text[j] != '\r' && text[j] != '\n' && text[j] != '\t') ++j;
    double v = 0;
    const auto parsed = std::from_chars(text.data() + i, text.data() + j, v);
    if (parsed.ec == std::errc() && parsed.ptr == text.data() + j &&
        std::string_view(buffer, WriteNumberLikeTheFile(v, buffer)) == std::string_view(text.data() + i, j - i)) {
      if (i > literalStart) out.push_back({std::string_view(text.data() + literalStart, i - literalStart)});
      out.push_back({{}, v, true});
      literalStart = j;
    }
    i = j;
  }
  if (literalStart < text.size()) out.push_back({std::string_view(text.data() + literalStart)});
  return out;
}

[[gnu::noinline]] double WriteAnchor(const std::vector<Piece>& pieces, std::string* out) {
  const Clock::time_point t0 = Clock::now();
  out->clear();
  char buffer[80];
  for (const Piece& p : pieces) {
    if (p.isNumber)
      out->append(buffer, WriteNumberLikeTheFile(p.number, buffer));
    else
      out->append(p.literal);
  }
  const Clock::time_point t1 = Clock::now();
  return Seconds(t0, t1);
}

// Kept out of line: inlined into its caller, the loop's speed followed
// wherever the caller's code happened to fall (up to 15% between builds).
// Out of line it still followed where its own start fell (about 6 ms or
// about 7 ms from one build to the next, the code unchanged): it starts on a
// cache line, so its loops lie alike in every build.
[[gnu::noinline, gnu::aligned(64)]] double ReadAnchor(const std::string& text) {
  const Clock::time_point t0 = Clock::now();
  double sum = 0;
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    while (p < end && (*p == ' ' || *p == '\r' || *p == '\n' || *p == '\t')) ++p;
    const char* q = p;
    while (q < end && *q != ' ' && *q != '\r' && *q != '\n' && *q != '\t') ++q;
    double v = 0;
    if (std::from_chars(p, q, v).ec == std::errc()) sum += v;
    p = q;
  }
  const Clock::time_point t1 = Clock::now();
  benchmark::DoNotOptimize(sum);
  return Seconds(t0, t1);
}

void SaveRatios(benchmark::State& state) {
  XDoc* doc = Document();
  double s = 0;
  const std::string text = Save(doc, &s);
  const std::vector<Piece> pieces = Pieces(text);
  std::string anchorText;
  WriteAnchor(pieces, &anchorText);
  if (anchorText != text) state.SkipWithError("the anchor does not write the same text");
  std::vector<double> ratio, ours, anchor;
  for (auto _ : state) {
    double seconds = 0;
    benchmark::DoNotOptimize(Save(doc, &seconds));
    const double a = WriteAnchor(pieces, &anchorText);
    ours.push_back(seconds * 1e3);
    anchor.push_back(a * 1e3);
    ratio.push_back(seconds / a);
  }
  state.counters["text_MB"] = static_cast<double>(text.size()) / 1e6;
  state.counters["save_ms"] = benchsupport::Median(ours);
  state.counters["to_chars_ms"] = benchsupport::Median(anchor);
  state.counters["save_over_anchor"] = benchsupport::Median(ratio);
}

void OpenRatios(benchmark::State& state) {
  XDoc* doc = Document();
  double s = 0;
  const std::string text = Save(doc, &s);
  Open(text);
  std::vector<double> ratio, ours, anchor;
  for (auto _ : state) {
    const double o = Open(text);
    const double a = ReadAnchor(text);
    ours.push_back(o * 1e3);
    anchor.push_back(a * 1e3);
    ratio.push_back(o / a);
  }
  state.counters["open_ms"] = benchsupport::Median(ours);
  state.counters["from_chars_ms"] = benchsupport::Median(anchor);
  state.counters["open_over_anchor"] = benchsupport::Median(ratio);
}

}  // namespace

BENCHMARK(SaveRatios)->Unit(benchmark::kMillisecond)->Iterations(9)->UseRealTime();
BENCHMARK(OpenRatios)->Unit(benchmark::kMillisecond)->Iterations(9)->UseRealTime();
