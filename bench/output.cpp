// Speed of path output: a rosette of 200 closed curves of 500 cubic
// segments each (100,000 segments) written as PDF page content into a
// memory stream, each curve a path painted as a stroke. Reported as bytes of
// content per second.
//
// Anchor: cairo's PDF surface stroking the same segments (a move, the
// curves, a stroke per curve) and finishing its document into a sink that
// only counts the bytes. BM_OutputRatio alternates the two and reports the
// median ratio of our time to cairo's, the figure to read on a machine
// shared with other work. cairo compresses its content streams and our
// content is plain text, so the anchor also runs with compression off
// (CAIRO_DEBUG_PDF set; the bench checks that its document then names no
// /FlateDecode filter and does otherwise): that ratio compares the same work.
#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/support/BenchOutput.h"
#include "bench/support/BenchSupport.h"
#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "foundation/FileReader.h"
#include "foundation/MemBlock.h"
#include "geometry/CurveData.h"
#include "geometry/SplinePoints.h"
#include "output/PathOutput.h"

namespace {

constexpr int32_t kCurves = 200;
constexpr int32_t kSegments = 500;
constexpr double kPage = 600;

// Curve k: r = 200 + 60 sin(9 t), turned by k / 200 of a wave.
std::unique_ptr<SplinePoints> RosetteCurve(int32_t k, const xPaintStyleObject& pen) {
  auto path = std::make_unique<SplinePoints>(nullptr, 0, 0, &pen);
  path->SetMainCurve(benchsupport::RosetteCurveData(k, kCurves, kSegments, 200, 60, 9), false);
  return path;
}

struct Setup {
  xPaintStyleObject pen;
  std::vector<std::unique_ptr<SplinePoints>> curves;
  benchsupport::SquarePage page{kPage};
  Setup() {
    pen.itsThickness = 0.3;
    pen.itsPaintType = kPaintStroke;
    xColorObj black;
    black.SetCMYK(0, nullptr, nullptr, 0, 0, 0, 1);
    pen.itsStrokePaint->SetColor(&black);
    for (int32_t k = 0; k < kCurves; ++k) curves.push_back(RosetteCurve(k, pen));
  }
};

// Our side: the content stream in memory. Answers its length.
int64_t EmitOnce(Setup& s) {
  SizedBlock block = nullptr;
  int64_t length = 0;
  {
    XFileReader writer;
    writer.AttachHandle(&block, 1 << 20);
    PathOutputTarget target(PathOutPDF, &writer, &s.page);
    for (const auto& curve : s.curves) {
      target.EmitSplinePath(curve.get(), nullptr, PathOutPDF, EmitCentreLine, false, &s.pen, &s.pen);
      target.EmitPaint(nullptr, 0, PaintPlain, PathOutPDF, &s.pen);
    }
    length = writer.GetMemoryPosition();
  }
  DisposeBlock(block);
  return length;
}

cairo_status_t CountBytes(void* closure, const unsigned char*, unsigned int length) {
  *static_cast<int64_t*>(closure) += length;
  return CAIRO_STATUS_SUCCESS;
}

cairo_status_t KeepBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// cairo's side: the same segments stroked on its PDF surface, the document
// finished. Answers the bytes it wrote; with capture, they are kept there.
// Uncompressed, the surface writes its streams as they are (cairo's own
// debugging switch, read when a surface is made), as our content is: then
// both sides do the same work.
int64_t AnchorOnce(const Setup& s, bool compressed = true, std::string* capture = nullptr) {
  if (compressed)
    unsetenv("CAIRO_DEBUG_PDF");
  else
    setenv("CAIRO_DEBUG_PDF", "1", 1);
  int64_t bytes = 0;
  cairo_surface_t* surface = capture != nullptr
                                 ? cairo_pdf_surface_create_for_stream(&KeepBytes, capture, kPage, kPage)
                                 : cairo_pdf_surface_create_for_stream(&CountBytes, &bytes, kPage, kPage);
  cairo_t* cr = cairo_create(surface);
  cairo_translate(cr, kPage / 2, kPage / 2);
  cairo_set_line_width(cr, 0.3);
  cairo_set_source_rgb(cr, 0, 0, 0);
  for (const auto& curve : s.curves) {
    const PathSegment* seg = curve->GetSegments(0);
    cairo_move_to(cr, seg[0].p0.x, seg[0].p0.y);
    for (int32_t i = 0; i < curve->GetSegmentCount(0); ++i)
      cairo_curve_to(cr, seg[i].p1.x, seg[i].p1.y, seg[i].p2.x, seg[i].p2.y, seg[i].p3.x, seg[i].p3.y);
    cairo_close_path(cr);
    cairo_stroke(cr);
  }
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  unsetenv("CAIRO_DEBUG_PDF");
  return capture != nullptr ? int64_t(capture->size()) : bytes;
}

// Whether cairo compressed as asked: a compressed document names the filter,
// an uncompressed one does not.
bool AnchorCompressesAsAsked(const Setup& s) {
  std::string packed, plain;
  AnchorOnce(s, true, &packed);
  AnchorOnce(s, false, &plain);
  return packed.find("/FlateDecode") != std::string::npos && plain.find("/FlateDecode") == std::string::npos;
}

void BM_EmitPDFContent(benchmark::State& state) {
  Setup s;
  int64_t bytes = 0;
  for (auto _ : state) bytes += EmitOnce(s);
  state.SetBytesProcessed(bytes);
  state.counters["segments"] = double(kCurves) * kSegments;
}
BENCHMARK(BM_EmitPDFContent)->Unit(benchmark::kMillisecond);

void BM_CairoPDFSurface(benchmark::State& state) {
  Setup s;
  int64_t bytes = 0;
  for (auto _ : state) bytes += AnchorOnce(s);
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_CairoPDFSurface)->Unit(benchmark::kMillisecond);

void BM_CairoPDFSurfaceUncompressed(benchmark::State& state) {
  Setup s;
  if (!AnchorCompressesAsAsked(s)) return state.SkipWithError("cairo compresses regardless of CAIRO_DEBUG_PDF");
  int64_t bytes = 0;
  for (auto _ : state) bytes += AnchorOnce(s, false);
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_CairoPDFSurfaceUncompressed)->Unit(benchmark::kMillisecond);

void BM_OutputRatio(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Setup s;
  if (!AnchorCompressesAsAsked(s)) return state.SkipWithError("cairo compresses regardless of CAIRO_DEBUG_PDF");
  std::vector<double> ratios, plainRatios;
  for (auto _ : state) {
    const auto a = Clock::now();
    benchmark::DoNotOptimize(EmitOnce(s));
    const auto b = Clock::now();
    benchmark::DoNotOptimize(AnchorOnce(s));
    const auto c = Clock::now();
    benchmark::DoNotOptimize(AnchorOnce(s, false));
    const auto d = Clock::now();
    const double ours = std::chrono::duration<double>(b - a).count();
    ratios.push_back(ours / std::chrono::duration<double>(c - b).count());
    plainRatios.push_back(ours / std::chrono::duration<double>(d - c).count());
  }
  state.counters["median_ratio"] = benchsupport::Median(ratios);
  state.counters["median_ratio_uncompressed"] = benchsupport::Median(plainRatios);
}
BENCHMARK(BM_OutputRatio)->Unit(benchmark::kMillisecond)->Iterations(21);

}  // namespace
