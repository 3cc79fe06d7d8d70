// TIFF fixtures of the image tests, written with libtiff at test time, and
// a reader of whole TIFF files through libtiff.
#pragma once

#include <gtest/gtest.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace tifftest {

// With SPIRELLE_FUZZ_SEEDS set to a folder, a small file the tests wrote is
// copied there under the name (the seeds of the TIFF reader's fuzz target
// are made this way).
inline void KeepAsSeed(const std::string& path, const std::string& name, uintmax_t maxBytes = 4096) {
  const char* folder = std::getenv("SPIRELLE_FUZZ_SEEDS");
  std::error_code error;
  if (folder == nullptr || *folder == 0 || std::filesystem::file_size(path, error) > maxBytes || error) return;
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

// A TIFF laid out by hand, for what libtiff will not write: strips or
// tiles at any offsets, sharing bytes or not. Little-endian: the header,
// the directory, the resolution, the offsets and byte counts, then the
// payload; each strip (or tile) is (offset into the payload, byte count).
struct HandMade {
  uint32_t width = 1;
  uint32_t height = 1;
  uint16_t bitsPerSample = 8;
  uint16_t compression = COMPRESSION_NONE;
  uint16_t photometric = PHOTOMETRIC_MINISBLACK;
  uint32_t resolution = 72;  // pixels per inch, whole
  uint32_t rowsPerStrip = 1;
  uint32_t tileWidth = 0;  // 0: strips
  uint32_t tileLength = 0;
  std::vector<std::pair<uint32_t, uint32_t>> striles;
  std::vector<uint8_t> payload;
};

inline std::vector<uint8_t> Build(const HandMade& h) {
  struct Entry {
    uint16_t tag, type;
    uint32_t count, value;
  };
  const bool tiled = h.tileWidth != 0;
  const auto n = uint32_t(h.striles.size());
  const uint32_t entries = 12;
  const uint32_t directoryAt = 8, resolutionAt = directoryAt + 2 + 12 * entries + 4;
  const uint32_t offsetsAt = resolutionAt + 8, countsAt = offsetsAt + 4 * n, payloadAt = countsAt + 4 * n;
  // A single strile's offset and count stand in the entry itself.
  const uint32_t offsetsValue = n == 1 ? payloadAt + h.striles[0].first : offsetsAt;
  const uint32_t countsValue = n == 1 ? h.striles[0].second : countsAt;
  std::vector<Entry> list = {{256, 4, 1, h.width},
                             {257, 4, 1, h.height},
                             {258, 3, 1, h.bitsPerSample},
                             {259, 3, 1, h.compression},
                             {262, 3, 1, h.photometric},
                             {282, 5, 1, resolutionAt},
                             {283, 5, 1, resolutionAt},
                             {296, 3, 1, RESUNIT_INCH}};
  if (tiled) {
    list.push_back({322, 4, 1, h.tileWidth});
    list.push_back({323, 4, 1, h.tileLength});
    list.push_back({324, 4, n, offsetsValue});
    list.push_back({325, 4, n, countsValue});
  } else {
    list.push_back({273, 4, n, offsetsValue});
    list.push_back({277, 3, 1, 1});
    list.push_back({278, 4, 1, h.rowsPerStrip});
    list.push_back({279, 4, n, countsValue});
  }
  std::sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) { return a.tag < b.tag; });
  // The header's bytes from the start: a vector grown from one insert of
  // four trips GCC 12's false -Wstringop-overflow at -O2.
  std::vector<uint8_t> out = {'I', 'I', 42, 0};
  auto put16 = [&](uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
  };
  auto put32 = [&](uint32_t v) {
    put16(v & 0xFFFF);
    put16(v >> 16);
  };
  put32(directoryAt);
  put16(entries);
  for (const Entry& e : list) {
    put16(e.tag);
    put16(e.type);
    put32(e.count);
    if (e.type == 3) {
      put16(e.value);
      put16(0);
    } else {
      put32(e.value);
    }
  }
  put32(0);
  put32(h.resolution);
  put32(1);
  for (const auto& s : h.striles) put32(payloadAt + s.first);
  for (const auto& s : h.striles) put32(s.second);
  out.insert(out.end(), h.payload.begin(), h.payload.end());
  return out;
}

inline bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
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
