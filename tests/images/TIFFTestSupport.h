// TIFF fixtures of the image tests, written with libtiff at test time, and
// a reader of whole TIFF files through libtiff.
#pragma once

#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace tifftest {

// With SPIRELLE_FUZZ_SEEDS set to a folder, a small file the tests wrote is
// copied there under the name (the seeds of the TIFF reader's fuzz target
// are made this way).
inline void KeepAsSeed(const std::string& path, const std::string& name) {
  const char* folder = std::getenv("SPIRELLE_FUZZ_SEEDS");
  std::error_code error;
  if (folder == nullptr || *folder == 0 || std::filesystem::file_size(path, error) > 4096 || error) return;
  std::filesystem::copy_file(path, std::filesystem::path(folder) / (name + ".tif"),
                             std::filesystem::copy_options::overwrite_existing, error);
}

// The running test's name, with a counter per call, for KeepAsSeed.
inline std::string SeedName() {
  static int counter = 0;
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::string(info != nullptr ? info->name() : "tiff") + "_" + std::to_string(++counter);
}

struct Fixture {
  uint32_t width = 1;
  uint32_t height = 1;
  uint16_t bitsPerSample = 8;
  uint16_t samplesPerPixel = 1;
  uint16_t photometric = PHOTOMETRIC_MINISBLACK;
  uint16_t compression = COMPRESSION_NONE;
  uint16_t sampleFormat = SAMPLEFORMAT_UINT;
  int extraSample = -1;  // ExtraSamples kind, -1 for none
  double xResolution = -1;  // -1: tag absent
  double yResolution = -1;
  uint16_t resolutionUnit = 0;  // 0: tag absent
  uint32_t rowsPerStrip = 0;    // 0: libtiff's default
  // Raw scanlines as libtiff takes them (16-bit samples in native order).
  std::vector<uint8_t> data;
};

// Writes the fixture; false when libtiff refuses it.
inline bool WriteFixture(const std::string& path, const Fixture& f) {
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  if (tiff == nullptr) return false;
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, f.width);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, f.height);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, f.bitsPerSample);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, f.samplesPerPixel);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, f.photometric);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, f.compression);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, f.sampleFormat);
  if (f.extraSample >= 0) {
    const uint16_t kinds[1] = {uint16_t(f.extraSample)};
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, kinds);
  }
  if (f.xResolution >= 0) TIFFSetField(tiff, TIFFTAG_XRESOLUTION, f.xResolution);
  if (f.yResolution >= 0) TIFFSetField(tiff, TIFFTAG_YRESOLUTION, f.yResolution);
  if (f.resolutionUnit != 0) TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, f.resolutionUnit);
  if (f.photometric == PHOTOMETRIC_PALETTE) {
    std::vector<uint16_t> map(size_t(1) << f.bitsPerSample, 0);
    TIFFSetField(tiff, TIFFTAG_COLORMAP, map.data(), map.data(), map.data());
  }
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, f.rowsPerStrip != 0 ? f.rowsPerStrip : TIFFDefaultStripSize(tiff, 0));
  const tmsize_t line = TIFFScanlineSize(tiff);
  std::vector<uint8_t> row(size_t(line), 0);
  bool ok = true;
  for (uint32_t y = 0; y < f.height && ok; ++y) {
    for (tmsize_t i = 0; i < line; ++i) {
      const size_t at = size_t(y) * size_t(line) + size_t(i);
      row[size_t(i)] = at < f.data.size() ? f.data[at] : 0;
    }
    ok = TIFFWriteScanline(tiff, row.data(), y, 0) >= 0;
  }
  TIFFClose(tiff);
  if (ok) KeepAsSeed(path, SeedName());
  return ok;
}

// A whole TIFF as libtiff reads it: the first directory's main fields and
// its scanlines one after another.
struct ReadBack {
  bool ok = false;
  uint32_t width = 0, height = 0;
  uint16_t bitsPerSample = 0, samplesPerPixel = 0, photometric = 0, unit = 0;
  float xResolution = 0, yResolution = 0;
  uint16_t extraCount = 0, extraKind = 0;
  std::string software, artist, dateTime;
  std::vector<uint8_t> data;
};

inline ReadBack ReadWhole(const std::string& path) {
  ReadBack r;
  TIFFSetWarningHandler(nullptr);
  TIFF* tiff = TIFFOpen(path.c_str(), "r");
  if (tiff == nullptr) return r;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &r.width);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &r.height);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &r.bitsPerSample);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &r.samplesPerPixel);
  TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &r.photometric);
  TIFFGetField(tiff, TIFFTAG_RESOLUTIONUNIT, &r.unit);
  TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &r.xResolution);
  TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &r.yResolution);
  const uint16_t* kinds = nullptr;
  if (TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &r.extraCount, &kinds) == 1 && r.extraCount > 0)
    r.extraKind = kinds[0];
  const char* text = nullptr;
  if (TIFFGetField(tiff, TIFFTAG_SOFTWARE, &text) == 1 && text != nullptr) r.software = text;
  if (TIFFGetField(tiff, TIFFTAG_ARTIST, &text) == 1 && text != nullptr) r.artist = text;
  if (TIFFGetField(tiff, TIFFTAG_DATETIME, &text) == 1 && text != nullptr) r.dateTime = text;
  const tmsize_t line = TIFFScanlineSize(tiff);
  std::vector<uint8_t> row(static_cast<size_t>(line));
  r.ok = true;
  for (uint32_t y = 0; y < r.height && r.ok; ++y) {
    r.ok = TIFFReadScanline(tiff, row.data(), y, 0) >= 0;
    r.data.insert(r.data.end(), row.begin(), row.end());
  }
  TIFFClose(tiff);
  return r;
}

}  // namespace tifftest
