// Speed of a whole PDF export: a document of one layer holding 1,000 curve
// elements, each a closed stroke of 1,000 cubic segments (1,000,000
// segments), written through the layer walk into page content and then
// into the complete PDF file in memory. Reported as segments per second.
//
// Anchor: cairo's PDF surface stroking the same segments (a move, the
// curves, a stroke per curve) and finishing its document into a sink that
// only counts the bytes, with its content compression turned off
// (CAIRO_DEBUG_PDF), as ours writes none; the bench checks once that the
// anchor's file holds no "/FlateDecode". BM_PDFExportRatio alternates the two
// and reports the median ratio of our time to cairo's.
#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <cairo.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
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
#include "output/ExportServices.h"
#include "output/LayerOutput.h"
#include "output/PDFWriter.h"
#include "output/PathOutput.h"

namespace {

constexpr int32_t kCurves = 1000;
constexpr int32_t kSegments = 1000;
constexpr double kPage = 600;

char gCanvasTag;
XGPane* const kCanvas = reinterpret_cast<XGPane*>(&gCanvasTag);
CDocument* gDocument = nullptr;

class BenchApp : public CApplication {
 public:
  void StartUp() override {}
};

// Curve k: r = 250 + 40 sin(13 t), turned by k / 1000 of a wave.
CurveDataObject* RosetteCurve(int32_t k) {
  return benchsupport::RosetteCurveData(k, kCurves, kSegments, 250, 40, 13);
}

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
    ElementDocumentServices documents = GetElementDocumentServices();
    documents.GetCanvasDocument = [](const XGPane* canvas) { return canvas == kCanvas ? gDocument : nullptr; };
    InstallElementDocumentServices(documents);

    layer = new XGodFather();
    layer->SetDocument(doc.get());
    doc->itsLayers->Append(layer);
    pen.itsThickness = 0.3;
    pen.itsPaintType = kPaintStroke;
    xColorObj black;
    black.SetCMYK(0, nullptr, nullptr, 0, 0, 0, 1);
    pen.itsStrokePaint->SetColor(&black);
    XElement* last = layer;
    for (int32_t k = 0; k < kCurves; ++k) {
      auto* e = new XCurve();
      e->AttachToAncestor(layer, nullptr);
      *e->itsPaintStyle = pen;
      auto* path = new SplinePoints(e, 0, 1, &pen);
      path->SetMainCurve(RosetteCurve(k), false);
      e->NewSplineFromPoints(path);
      curves.push_back(e);
    }
    for (XElement* e : curves) last->itsNextDrawn = e, last = e;
    last->itsNextDrawn = nullptr;
    for (XElement* e = layer; e != nullptr; e = e->itsNextDrawn) e->itsCanvas = kCanvas;
    doc->ResetUsedColorLists();
  }
  ~World() {
    doc.reset();
    gDocument = nullptr;
    app.reset();
    host::InstallPlatform(nullptr);
  }

  // Our side: the layer's content, then the whole file, in memory. Answers
  // the file's length.
  int64_t ExportOnce() {
    SizedBlock content = nullptr, file = nullptr;
    int64_t length = 0;
    {
      XFileReader contentWriter, fileWriter;
      contentWriter.AttachHandle(&content, 1 << 22);
      fileWriter.AttachHandle(&file, 1 << 22);
      PathOutputTarget target(PathOutPDF, &contentWriter, &page);
      UseDocumentExportLists(doc.get(), &target);
      WriteLayersPDF(doc.get(), &target);
      PathOutputTarget fileTarget(PathOutPDF, &fileWriter, &page);
      UseDocumentExportLists(doc.get(), &fileTarget);
      WritePDFDocument(doc.get(), content, contentWriter.GetMemoryPosition(), &fileTarget);
      length = fileWriter.GetMemoryPosition();
    }
    DisposeBlock(content);
    DisposeBlock(file);
    return length;
  }

  host::headless::HeadlessPlatform platform;
  std::unique_ptr<BenchApp> app;
  std::unique_ptr<XDoc> doc;
  XGodFather* layer = nullptr;
  std::vector<XElement*> curves;
  xPaintStyleObject pen;
  benchsupport::SquarePage page{kPage};
};

World& TheWorld() {
  static World world;
  return world;
}

struct Sink {
  int64_t bytes = 0;
  std::string* keep = nullptr;  // the file itself, when asked
};

cairo_status_t Collect(void* closure, const unsigned char* data, unsigned int length) {
  auto* sink = static_cast<Sink*>(closure);
  sink->bytes += length;
  if (sink->keep != nullptr) sink->keep->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// cairo's side: the same segments stroked on its PDF surface without
// compression, the document finished. Answers the bytes it wrote.
int64_t AnchorOnce(World& w, std::string* keep = nullptr) {
  setenv("CAIRO_DEBUG_PDF", "1", 1);
  Sink sink{0, keep};
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(&Collect, &sink, kPage, kPage);
  cairo_pdf_surface_restrict_to_version(surface, CAIRO_PDF_VERSION_1_4);
  cairo_t* cr = cairo_create(surface);
  cairo_translate(cr, kPage / 2, kPage / 2);
  cairo_set_line_width(cr, 0.3);
  cairo_set_source_rgb(cr, 0, 0, 0);
  for (XElement* e : w.curves) {
    const SplinePoints* path = e->itsSplines.head->itsFirstPath;
    const PathSegment* seg = path->GetSegments(0);
    cairo_move_to(cr, seg[0].p0.x, seg[0].p0.y);
    for (int32_t i = 0; i < path->GetSegmentCount(0); ++i)
      cairo_curve_to(cr, seg[i].p1.x, seg[i].p1.y, seg[i].p2.x, seg[i].p2.y, seg[i].p3.x, seg[i].p3.y);
    cairo_close_path(cr);
    cairo_stroke(cr);
  }
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  return sink.bytes;
}

// The anchor must write its content uncompressed, as ours does.
bool AnchorIsUncompressed(World& w) {
  std::string file;
  AnchorOnce(w, &file);
  return file.find("/FlateDecode") == std::string::npos && file.size() > 1000000;
}

void BM_PDFExport(benchmark::State& state) {
  World& w = TheWorld();
  int64_t bytes = 0;
  for (auto _ : state) bytes += w.ExportOnce();
  state.SetBytesProcessed(bytes);
  state.counters["segments"] = double(kCurves) * kSegments;
}
BENCHMARK(BM_PDFExport)->Unit(benchmark::kMillisecond);

void BM_CairoPDFSurfaceUncompressed(benchmark::State& state) {
  World& w = TheWorld();
  if (!AnchorIsUncompressed(w)) {
    state.SkipWithError("cairo compressed its content: CAIRO_DEBUG_PDF had no effect");
    return;
  }
  int64_t bytes = 0;
  for (auto _ : state) bytes += AnchorOnce(w);
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_CairoPDFSurfaceUncompressed)->Unit(benchmark::kMillisecond);

void BM_PDFExportRatio(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  World& w = TheWorld();
  if (!AnchorIsUncompressed(w)) {
    state.SkipWithError("cairo compressed its content: CAIRO_DEBUG_PDF had no effect");
    return;
  }
  std::vector<double> ratios;
  for (auto _ : state) {
    const auto a = Clock::now();
    benchmark::DoNotOptimize(w.ExportOnce());
    const auto b = Clock::now();
    benchmark::DoNotOptimize(AnchorOnce(w));
    const auto c = Clock::now();
    ratios.push_back(std::chrono::duration<double>(b - a).count() / std::chrono::duration<double>(c - b).count());
  }
  state.counters["median_ratio"] = benchsupport::Median(ratios);
}
BENCHMARK(BM_PDFExportRatio)->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace
