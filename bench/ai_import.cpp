// Speed of the Illustrator artwork reader: our own EPS export of a document
// of one layer holding 1,000 curve elements, each a closed stroke of 1,000
// cubic segments (1,000,000 segments), imported from memory into layers,
// items and points. Reported as bytes per second.
//
// Anchor: a plain tokenizer over the same bytes that splits at white space
// and converts every token that starts like a number with std::from_chars,
// summing the values, and does nothing else. BM_AIImportRatio alternates the
// two and reports the median ratio of our time to the anchor's (goal: at
// most 2).
#include <benchmark/benchmark.h>

#include <charconv>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchOutput.h"
#include "bench/support/BenchSupport.h"
#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "document/Doc.h"
#include "document/DocSetup.h"
#include "document/GodFather.h"
#include "elements/CurveElement.h"
#include "elements/ElementServices.h"
#include "foundation/FileReader.h"
#include "foundation/MemBlock.h"
#include "foundation/PtrArray.h"
#include "framework/Application.h"
#include "geometry/CompoundSpline.h"
#include "geometry/CurveData.h"
#include "geometry/SplinePoints.h"
#include "host/Bundle.h"
#include "host/headless/HeadlessPlatform.h"
#include "output/AIReader.h"
#include "output/ExportDispatch.h"

namespace {

// Writes one document out as artwork text in memory and times reading that text back beside a bare
// scan of the same bytes. World's constructor does the building and the export, and its text
// member is what both sides work on. The benchmarks reach the one World through TheWorld before
// their loops start, so setup stays outside the measured time.
constexpr int32_t kCurves = 1000;
constexpr int32_t kSegments = 1000;
constexpr double kPage = 600;

char gCanvasTag;
// Serves only as an identity: the address of a static byte, compared by the GetCanvasDocument
// lambda. No pane lies behind it, so nothing may read through it.
XGPane* const kCanvas = reinterpret_cast<XGPane*>(&gCanvasTag);
// The lambda in World captures nothing, so it finds the document through this global. It must be
// set before a lookup and cleared once the document is gone.
CDocument* gDocument = nullptr;

class BenchApp : public CApplication {
 public:
  void StartUp() override {}
};

struct World {
  World() {
    host::BundleInfo info;
    info.name = "Spirelle Bench";
    info.identifier = "org.example.spirelle-bench";
    host::SetBundleInfo(info);
    host::InstallPlatform(&platform);
    app = std::make_unique<BenchApp>();
    app->FinishStartUp();

    doc = std::make_unique<XDoc>();
    doc->itsDocSetup->itsWidth = doc->itsDocSetup->itsHeight = kPage;
    gDocument = doc.get();
    // Takes the current table, replaces one entry and installs it again, so the other services
    // stay as they were.
    ElementDocumentServices documents = GetElementDocumentServices();
    documents.GetCanvasDocument = [](const XGPane* canvas) { return canvas == kCanvas ? gDocument : nullptr; };
    InstallElementDocumentServices(documents);

    auto* layer = new XGodFather();
    layer->SetDocument(doc.get());
    doc->itsLayers->Append(layer);
    xPaintStyleObject pen;
    pen.itsThickness = 0.3;
    pen.itsPaintType = kPaintStroke;
    xColorObj black;
    black.SetCMYK(0, nullptr, nullptr, 0, 0, 0, 1);
    pen.itsStrokePaint->SetColor(&black);
    std::vector<XElement*> curves;
    for (int32_t k = 0; k < kCurves; ++k) {
      auto* e = new XCurve();
      e->AttachToAncestor(layer, nullptr);
      *e->itsPaintStyle = pen;
      auto* path = new SplinePoints(e, 0, 1, &pen);
      path->SetMainCurve(benchsupport::RosetteCurveData(k, kCurves, kSegments, 250, 40, 13), false);
      e->NewSplineFromPoints(path);
      curves.push_back(e);
    }
    XElement* last = layer;
    // The body links and steps in one go: the layer points to curve 0, curve 0 to curve 1, and so
    // on. The loop that sets itsCanvas follows this chain and needs the null written at its end.
    for (XElement* e : curves) last->itsNextDrawn = e, last = e;
    last->itsNextDrawn = nullptr;
    for (XElement* e = layer; e != nullptr; e = e->itsNextDrawn) e->itsCanvas = kCanvas;

    SizedBlock block = nullptr;
    {
      XFileReader out;
      out.AttachHandle(&block, 1 << 24);
      WriteIllustratorExport(doc.get(), &out);
      // Detaches the block before the writer goes out of scope, so it is no longer attached when
      // the text is copied out.
      out.AttachHandle(nullptr);
    }
    if (block != nullptr) text.assign(static_cast<const char*>(block), static_cast<size_t>(GetBlockSize(block)));
    DisposeBlock(block);
  }
  // Tears down in the reverse of the order of setup: document, application, then platform.
  ~World() {
    doc.reset();
    gDocument = nullptr;
    app.reset();
    host::InstallPlatform(nullptr);
  }

  // Our side: the whole import; answers the points read.
  int64_t ImportOnce() const {
    // A new result for each call keeps points from adding up between rounds, and puts building and
    // freeing the layers inside the measured time.
    AIImportResult result;
    ImportAIFromBytes(text.data(), static_cast<int64_t>(text.size()), &result);
    int64_t points = 0;
    for (const auto& l : result.layers)
      for (const auto& item : l.items) points += static_cast<int64_t>(item.points.size());
    return points;
  }

  host::headless::HeadlessPlatform platform;
  std::unique_ptr<BenchApp> app;
  std::unique_ptr<XDoc> doc;
  std::string text;
};

World& TheWorld() {
  static World world;
  return world;
}

bool IsWhite(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == '\f'; }

// The anchor: white-space tokens, numbers converted by from_chars.
double TokenizeOnce(const std::string& text) {
  const char* p = text.data();
  const char* end = p + text.size();
  double sum = 0;
  while (p < end) {
    while (p < end && IsWhite(*p)) ++p;
    const char* start = p;
    while (p < end && !IsWhite(*p)) ++p;
    // The start < p test matters when the text ends in white space: start is then the end of the
    // text and must not be read. The first character alone decides, so "12.5 0 m" adds 12.5 and 0
    // and passes over m. A lone "-" fails to convert and leaves v at 0.
    if (start < p && ((*start >= '0' && *start <= '9') || *start == '-' || *start == '.')) {
      double v = 0;
      std::from_chars(start, p, v);
      sum += v;
    }
  }
  return sum;
}

void BM_AIImport(benchmark::State& state) {
  const World& w = TheWorld();
  // One untimed import checks the text first. A segment must bring at least one point, so fewer
  // than 1,000 x 1,000 = 1,000,000 means that curves were lost and a speed would mean nothing.
  if (w.ImportOnce() < int64_t(kCurves) * kSegments) {
    state.SkipWithError("the export did not read back whole");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(w.ImportOnce());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(w.text.size()));
  state.counters["segments"] = double(kCurves) * kSegments;
}
BENCHMARK(BM_AIImport)->Unit(benchmark::kMillisecond);

void BM_WhitespaceFromChars(benchmark::State& state) {
  const World& w = TheWorld();
  for (auto _ : state) benchmark::DoNotOptimize(TokenizeOnce(w.text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(w.text.size()));
}
BENCHMARK(BM_WhitespaceFromChars)->Unit(benchmark::kMillisecond);

void BM_AIImportRatio(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const World& w = TheWorld();
  std::vector<double> ratios;
  for (auto _ : state) {
    const auto a = Clock::now();
    benchmark::DoNotOptimize(w.ImportOnce());
    const auto b = Clock::now();
    benchmark::DoNotOptimize(TokenizeOnce(w.text));
    const auto c = Clock::now();
    // Both times come from the same round, so a slow spell of the machine tends to hit both. An
    // import of 30 ms against a scan of 20 ms gives 1.5.
    ratios.push_back(std::chrono::duration<double>(b - a).count() / std::chrono::duration<double>(c - b).count());
  }
  state.counters["median_ratio"] = benchsupport::Median(ratios);
}
// The count is fixed, as the library would otherwise choose it; an odd number leaves a single
// middle ratio.
BENCHMARK(BM_AIImportRatio)->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace
