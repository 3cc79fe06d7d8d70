// Speed of the TIFF reader and writer on an 8000 x 8000 16-bit grey image
// (128 MB of samples, one row per strip as the program's writer lays it
// out), beside libtiff's own loops over the same file as anchors:
// - reading at the file's own resolution (rows copied or inverted) and at
//   half of it (2 x 2 averaging), beside a TIFFReadScanline loop into a
//   fresh buffer of the same size (the reader must hand out a new one);
// - writing the file streamed through a data file, and as one block then
//   written, beside a TIFFWriteScanline loop writing the same strips.
// Ratios are project time / anchor time, in one run.
#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "foundation/DataFile.h"
#include "foundation/FileSystemObject.h"
#include "foundation/MemBlock.h"
#include "images/ImageCommon.h"
#include "images/ImageDataBuffers.h"
#include "images/TIFFReader.h"
#include "images/TIFFWriter.h"

namespace {

constexpr int32_t kSide = 8000;
constexpr double kFileResolution = 144;

// The pixels: 16-bit noise over a ramp, packed rows.
const std::vector<uint8_t>& Pixels() {
  static const std::vector<uint8_t> pixels = [] {
    std::vector<uint8_t> made(size_t(kSide) * kSide * 2);
    uint32_t seed = 12345;
    for (size_t i = 0; i < made.size() / 2; ++i) {
      seed = seed * 1664525u + 1013904223u;
      const uint32_t v = (uint32_t(i % kSide) * 8 + (seed >> 24)) & 0xFFFF;
      made[2 * i] = uint8_t(v);
      made[2 * i + 1] = uint8_t(v >> 8);
    }
    return made;
  }();
  return pixels;
}

TIFFWriterParams Params() {
  TIFFWriterParams params;
  InitTIFFWriterParams(&params);
  params.width = kSide;
  params.height = kSide;
  params.bitsPerSample = 16;
  params.resolution = kFileResolution;
  params.pixels = Pixels().data();
  return params;
}

std::string PathFor(const char* what) {
  return benchsupport::TempPath(what) + ".tif";
}

// The file every read bench reads, written once by the program's writer.
const std::string& ReadFile() {
  static const std::string path = [] {
    const std::string made = PathFor("tiff-read");
    const TIFFWriterParams params = Params();
    SizedBlock block = WriteTIFFDataWithTexts(&params, "Spirelle", "", "2026:01:01 00:00:00");
    std::ofstream(made, std::ios::binary).write(static_cast<const char*>(block), GetBlockSize(block));
    DisposeBlock(block);
    std::atexit([] { std::remove(PathFor("tiff-read").c_str()); });
    return made;
  }();
  return path;
}

const std::string& WritePath() {
  static const std::string path = [] {
    const std::string made = PathFor("tiff-write");
    std::atexit([] { std::remove(PathFor("tiff-write").c_str()); });
    return made;
  }();
  return path;
}

// The reader at the file's resolution (range 1) or at half of it (range 2).
void BM_ReadTIFFImage(benchmark::State& state) {
  const std::string& path = ReadFile();
  const int64_t reduction = state.range(0);
  CFileSystemObject file;
  file.SetFromPOSIXPath(path.c_str());
  for (auto _ : state) {
    XImageCommon image;
    ImageDataBuffers data;
    image.Resolution = kFileResolution / double(reduction);
    if (ReadTIFFImage(&image, &data, &file, reduction == 1) != 0) state.SkipWithError("the read failed");
    benchmark::DoNotOptimize(data.dataBuffer);
  }
  state.SetBytesProcessed(state.iterations() * int64_t(kSide) * kSide * 2);
}

// The anchor: libtiff's scanline loop into a fresh buffer of the same size.
void BM_LibtiffReadScanlines(benchmark::State& state) {
  const std::string& path = ReadFile();
  for (auto _ : state) {
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (tiff == nullptr) {
      state.SkipWithError("libtiff cannot open the file");
      break;
    }
    const int64_t line = TIFFScanlineSize64(tiff);
    SizedBlock buffer = NewClearedBlock(line * kSide);
    auto* rows = static_cast<uint8_t*>(buffer);
    for (uint32_t r = 0; r < uint32_t(kSide); ++r) TIFFReadScanline(tiff, rows + int64_t(r) * line, r, 0);
    benchmark::DoNotOptimize(buffer);
    DisposeBlock(buffer);
    TIFFClose(tiff);
  }
  state.SetBytesProcessed(state.iterations() * int64_t(kSide) * kSide * 2);
}

// The writer streamed through a data file.
void BM_WriteTIFFFile(benchmark::State& state) {
  const std::string& path = WritePath();
  const TIFFWriterParams params = Params();
  for (auto _ : state) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).close();
    CFileSystemObject object;
    object.SetFromPOSIXPath(path.c_str());
    CDataFile file(&object);
    if (file.Open(kOpenWrite) != 0 ||
        !WriteTIFFFileWithTexts(&params, &file, "Spirelle", "", "2026:01:01 00:00:00"))
      state.SkipWithError("the write failed");
    file.Close();
  }
  state.SetBytesProcessed(state.iterations() * int64_t(kSide) * kSide * 2);
}

// The writer's block, then written in one piece.
void BM_WriteTIFFDataThenFile(benchmark::State& state) {
  const std::string& path = WritePath();
  const TIFFWriterParams params = Params();
  for (auto _ : state) {
    SizedBlock block = WriteTIFFDataWithTexts(&params, "Spirelle", "", "2026:01:01 00:00:00");
    std::ofstream(path, std::ios::binary | std::ios::trunc).close();
    CFileSystemObject object;
    object.SetFromPOSIXPath(path.c_str());
    CDataFile file(&object);
    if (block == nullptr || file.Open(kOpenWrite) != 0) state.SkipWithError("the write failed");
    file.WriteAll(block);
    file.Close();
    DisposeBlock(block);
  }
  state.SetBytesProcessed(state.iterations() * int64_t(kSide) * kSide * 2);
}

// The anchor: libtiff's scanline loop writing the same strips (one row
// each, uncompressed, min-is-white 16-bit).
void BM_LibtiffWriteScanlines(benchmark::State& state) {
  const std::string& path = WritePath();
  const uint8_t* pixels = Pixels().data();
  for (auto _ : state) {
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (tiff == nullptr) {
      state.SkipWithError("libtiff cannot create the file");
      break;
    }
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(kSide));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(kSide));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 1);
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, kFileResolution);
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, kFileResolution);
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    // Uncompressed native-order rows are written as they stand (libtiff's
    // signature takes them writable).
    for (uint32_t r = 0; r < uint32_t(kSide); ++r)
      TIFFWriteScanline(tiff, const_cast<uint8_t*>(pixels + int64_t(r) * kSide * 2), r, 0);
    TIFFClose(tiff);
  }
  state.SetBytesProcessed(state.iterations() * int64_t(kSide) * kSide * 2);
}

BENCHMARK(BM_LibtiffReadScanlines)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_ReadTIFFImage)->Arg(1)->Arg(2)->ArgName("Reduction")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_LibtiffWriteScanlines)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_WriteTIFFFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_WriteTIFFDataThenFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace
