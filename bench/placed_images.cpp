// Placing images, each beside an anchor doing the same decoding:
//
// - An 8000 x 8000 16-bit grey PNG placed at half its resolution (decoded
//   keeping its 16-bit samples, resampled by area, its levels and preview
//   made) beside libpng decoding the same file alone (goal: at most 1.5x).
// - A letter page placed at 300 dpi (our structure reader, the renderer's
//   grey and coverage passes, the cut and decoding) beside pdftoppm -gray
//   -r 300 of the same page (goal: at most 1.2x).
//
// The ratios are the medians of pass-by-pass alternation.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "foundation/AppCore.h"
#include "foundation/FileSystemObject.h"
#include "images/PlacedImage.h"
#include "tests/support/PdfFixture.h"

namespace {

constexpr int32_t kSide = 8000;

CApplicationCore& App() {
  static CApplicationCore app;
  return app;
}

// The 16-bit grey PNG, written once by libpng: a smooth field with fine
// detail, so that it neither compresses away nor is noise.
const std::string& PNGPath() {
  static const std::string path = [] {
    std::string p = benchsupport::TempPath("placed-16bit");
    p.replace(p.size() - 4, 4, ".png");
    FILE* file = std::fopen(p.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, kSide, kSide, 16, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(size_t(kSide) * 2);
    for (int32_t y = 0; y < kSide; ++y) {
      for (int32_t x = 0; x < kSide; ++x) {
        const uint32_t v = uint32_t((x * 7 + y * 3) % 65536) ^ uint32_t((x * y) & 0xFF);
        row[size_t(x) * 2] = uint8_t(v >> 8);
        row[size_t(x) * 2 + 1] = uint8_t(v);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return p;
  }();
  return path;
}

// libpng alone: every row of the file decoded, 16-bit samples kept.
void DecodeWithLibpng(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_read_info(png, info);
  png_set_swap(png);
  png_read_update_info(png, info);
  std::vector<uint8_t> row(png_get_rowbytes(png, info));
  const uint32_t rows = png_get_image_height(png, info);
  for (uint32_t y = 0; y < rows; ++y) png_read_row(png, row.data(), nullptr);
  benchmark::DoNotOptimize(row.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
}

// Places the file at the resolution; false when nothing was read.
bool Place(const std::string& path, double resolution) {
  App();
  CFileSystemObject file;
  file.SetFromPOSIXPath(path.c_str());
  XImage image;
  image.Resolution = resolution;
  return image.SetFileReference(&file, false) == 0 && image.HasPixels();
}

void BM_PlaceSixteenBitPNGAtHalf(benchmark::State& state) {
  for (auto _ : state)
    if (!Place(PNGPath(), 36)) state.SkipWithError("the PNG was not placed");
}
BENCHMARK(BM_PlaceSixteenBitPNGAtHalf)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LibpngDecodeAlone(benchmark::State& state) {
  for (auto _ : state) DecodeWithLibpng(PNGPath());
}
BENCHMARK(BM_LibpngDecodeAlone)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PlacedPNGRatio(benchmark::State& state) {
  state.counters["ratio"] = benchsupport::MedianRatio(
      state, [] { Place(PNGPath(), 36); }, [] { DecodeWithLibpng(PNGPath()); });
}
BENCHMARK(BM_PlacedPNGRatio)->Unit(benchmark::kMillisecond)->Iterations(5);

// A letter page of grey bands, text-free vector content, its
// cross-reference offsets counted as it is written.
const std::string& PagePath() {
  static const std::string path = [] {
    std::string content;
    for (int i = 0; i < 40; ++i)
      content += std::to_string(0.02 * i) + " g " + std::to_string(15 * i) + " 0 15 792 re f ";
    content += "0 g 100 100 m 500 700 l 300 50 l h f";
    const std::string text = testsupport::AssemblePDF(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>",
         "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream"});
    std::string p = benchsupport::TempPath("placed-page");
    p.replace(p.size() - 4, 4, ".pdf");
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }();
  return path;
}

void RenderWithPdftoppm() {
  static const std::string out = benchsupport::TempPath("placed-page-ref");
  benchsupport::RunProgram({"pdftoppm", "-gray", "-r", "300", "-singlefile", PagePath().c_str(), out.c_str()}, true);
}

void BM_PlacePageAt300(benchmark::State& state) {
  for (auto _ : state)
    if (!Place(PagePath(), 300)) state.SkipWithError("the page was not placed");
}
BENCHMARK(BM_PlacePageAt300)->Unit(benchmark::kMillisecond);

void BM_PdftoppmGray300(benchmark::State& state) {
  for (auto _ : state) RenderWithPdftoppm();
}
BENCHMARK(BM_PdftoppmGray300)->Unit(benchmark::kMillisecond);

void BM_PlacedPageRatio(benchmark::State& state) {
  state.counters["ratio"] =
      benchsupport::MedianRatio(state, [] { Place(PagePath(), 300); }, [] { RenderWithPdftoppm(); });
}
BENCHMARK(BM_PlacedPageRatio)->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace
