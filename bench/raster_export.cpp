// Raster export at 1200 dots per inch: a 2-inch square page of 200 rosette
// curves of 500 cubic segments each (100,000 segments) exported as PNG
// through the export dispatch (the canvas renders the page bitmap, the
// bridge encodes it, the file replaces its target), beside Ghostscript
// rendering the same document's Illustrator EPS (with the tests' prolog
// that defines the Illustrator operators) to a PNG of the same pixels.
// Goal: ahead of Ghostscript (a ratio below 1).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchOutput.h"
#include "bench/support/BenchSupport.h"
#include "bench/support/RosetteCanvasWorld.h"
#include "canvas/Canvas.h"
#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "document/Doc.h"
#include "document/DocSetup.h"
#include "document/GodFather.h"
#include "elements/CurveElement.h"
#include "foundation/FileReader.h"
#include "foundation/FileSystemObject.h"
#include "foundation/MemBlock.h"
#include "foundation/PtrArray.h"
#include "foundation/Threads.h"
#include "framework/Application.h"
#include "geometry/CompoundSpline.h"
#include "geometry/SplinePoints.h"
#include "host/Bundle.h"
#include "host/Graphics.h"
#include "host/headless/HeadlessPlatform.h"
#include "output/ExportDispatch.h"
#include "platform/OffscreenWorld.h"

namespace {

constexpr int32_t kCurves = 200;
constexpr int32_t kSegments = 500;
constexpr double kPage = 144;
constexpr double kDpi = 1200;
constexpr double kPenWidth = 0.3;

struct World : benchsupport::RosetteCanvasWorld {
  World() : RosetteCanvasWorld(benchsupport::RosetteCanvasSpec{kCurves, kSegments, kPage, kPenWidth, 55, 10, 13}) {}
};

World& TheWorld() {
  static World world;
  return world;
}

std::string ReadWhole(const std::string& path) {
  std::string out;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    std::fclose(f);
  }
  return out;
}

void WriteWhole(const std::string& path, const std::string& text) {
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
}

double Resolution() { return kDpi; }

// Ghostscript smooths its edges as the export does (four bits of alpha for
// lines and text; without them it draws every pixel fully in or out, a
// different picture in less than half the bytes of PNG).
//
// state.range(0): the processors the export may use (0: every one; the
// page is drawn in that many bands). Ghostscript is given as many rendering
// threads: with more than one it draws the page in bands of 128 rows (its
// quickest here of 16 to 600 rows, and than its own band height), which
// gives the same pixels as its whole-page bitmap.
void BM_RasterExportRatio(benchmark::State& state) {
  SetProcessorCountOverride(int32_t(state.range(0)));
  World& w = TheWorld();
  // The page bitmap's service again: the previous run's reset dropped it.
  InstallCanvasServices();
  ExportDispatchServices services;
  services.GetExportResolution = Resolution;
  InstallExportDispatchServices(services);
  const std::string ours = benchsupport::TempPath("raster-export") + ".png";
  const std::string ps = benchsupport::TempPath("raster-export-eps") + ".ps";
  const std::string theirs = benchsupport::TempPath("raster-export-gs") + ".png";
  // The EPS of the same document, after the prolog (not timed).
  std::string eps;
  {
    SizedBlock block = nullptr;
    XFileReader out;
    out.AttachHandle(&block, 1 << 20);
    WriteIllustratorExport(w.doc.get(), &out);
    out.Truncate();
    eps.assign(static_cast<const char*>(block), static_cast<size_t>(GetBlockSize(block)));
    out.AttachHandle(nullptr);
    DisposeBlock(block);
  }
  const std::string prolog = ReadWhole(std::string(SPIRELLE_SOURCE_DIR) + "/tests/output/fixtures/illustrator-test-prolog.ps");
  if (prolog.empty() || eps.empty()) {
    state.SkipWithError("no prolog or no EPS");
    return;
  }
  WriteWhole(ps, "/PageWidth 144 def /PageHeight 144 def\n" + prolog + eps);
  CFileSystemObject file;
  file.SetFromPOSIXPath(ours.c_str());
  const std::string output = "-sOutputFile=" + theirs;
  const int32_t threads = GetProcessorCount();
  std::vector<std::string> command = {"gs",
                                      "-dSAFER",
                                      "-dBATCH",
                                      "-dNOPAUSE",
                                      "-q",
                                      "-r1200",
                                      "-sDEVICE=png16m",
                                      "-dGraphicsAlphaBits=4",
                                      "-dTextAlphaBits=4"};
  if (threads > 1) {
    command.push_back("-dNumRenderingThreads=" + std::to_string(threads));
    command.push_back("-dBandHeight=128");
    command.push_back("-dMaxBitmap=1000000");  // below the page's bitmap: banded
  }
  command.push_back(output);
  command.push_back(ps);
  state.counters["threads"] = threads;
  bool ran = true;
  state.counters["median_ratio"] = benchsupport::MedianRatio(
      state,
      [&] {
        if (ExportDocumentToFile(w.doc.get(), &file, kExportPNG, 0) != kExportWritten) ran = false;
      },
      [&] {
        if (!benchsupport::RunProgram(command, true)) ran = false;
      });
  if (!ran) state.SkipWithError("an export or Ghostscript failed");
  std::remove(ours.c_str());
  std::remove(ps.c_str());
  std::remove(theirs.c_str());
  InstallExportDispatchServices(ExportDispatchServices{});
  SetProcessorCountOverride(0);
}
BENCHMARK(BM_RasterExportRatio)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
