// Running the PDF and PostScript tools of the tests (qpdf, pdfinfo,
// pdftoppm, Ghostscript) over files written into a temporary folder, and
// reading back what they render.
#pragma once

#include <tiffio.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace output_test {

struct ToolResult {
  int status = -1;
  std::string output;  // standard output and error together
};

// Runs a command line built by the test from fixed words and paths inside
// its own temporary folder.
inline ToolResult RunTool(const std::string& command) {
  ToolResult r;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return r;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) r.output.append(buffer, n);
  const int status = pclose(pipe);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

inline std::string Quoted(const std::filesystem::path& p) {
  return "'" + p.string() + "'";
}

inline void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// An 8-bit image read back: grey (one sample) or RGB (three) per pixel.
struct Raster {
  int width = 0, height = 0, channels = 0;
  std::vector<unsigned char> pixels;
  unsigned char At(int x, int y, int c = 0) const {
    return pixels[(static_cast<size_t>(y) * width + x) * channels + c];
  }
  bool Ok() const { return width > 0 && height > 0; }
};

// A binary PPM (P6) or PGM (P5) file as pdftoppm and Ghostscript write it.
inline Raster ReadPNM(const std::filesystem::path& p) {
  Raster r;
  const std::string data = ReadFile(p);
  std::istringstream in(data);
  // Header fields, passing over comment lines.
  auto field = [&in]() {
    std::string token;
    while (in >> token && token[0] == '#') std::getline(in, token);
    return token;
  };
  const std::string magic = field();
  r.width = std::atoi(field().c_str());
  r.height = std::atoi(field().c_str());
  const int maxValue = std::atoi(field().c_str());
  in.get();
  if ((magic != "P6" && magic != "P5") || maxValue != 255) return Raster{};
  r.channels = magic == "P6" ? 3 : 1;
  const size_t size = static_cast<size_t>(r.width) * r.height * r.channels;
  const size_t at = static_cast<size_t>(in.tellg());
  if (data.size() < at + size) return Raster{};
  r.pixels.assign(data.begin() + static_cast<std::ptrdiff_t>(at), data.begin() + static_cast<std::ptrdiff_t>(at + size));
  return r;
}

// An 8-bit single-sample TIFF (a separation plate of Ghostscript's tiffsep).
inline Raster ReadGreyTIFF(const std::filesystem::path& p) {
  Raster r;
  TIFF* tif = TIFFOpen(p.string().c_str(), "r");
  if (tif == nullptr) return r;
  uint32_t w = 0, h = 0;
  uint16_t bits = 0, samples = 1;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
  TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
  if (bits == 8 && samples == 1) {
    r.width = static_cast<int>(w), r.height = static_cast<int>(h), r.channels = 1;
    r.pixels.resize(static_cast<size_t>(w) * h);
    for (uint32_t y = 0; y < h; ++y) TIFFReadScanline(tif, r.pixels.data() + static_cast<size_t>(y) * w, y, 0);
  }
  TIFFClose(tif);
  return r;
}

}  // namespace output_test
