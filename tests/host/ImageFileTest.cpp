// Image files in memory: readers whose work could outgrow their input stop
// where the input does (a cut JPEG at its end, a JPEG 2000 header that
// declares more than may be decoded before the library reads it), and the
// JPEG 2000 resolution box goes there and back.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/Graphics.h"
#include "host/ImageFile.h"

namespace {

using host::DecodeWork;
using host::ImageFileKind;

// With SPIRELLE_FUZZ_SEEDS set to a folder, the fixtures are kept there
// (seeds of the image decoders' fuzz target).
void KeepAsSeed(const std::vector<uint8_t>& bytes, const std::string& name) {
  const char* folder = std::getenv("SPIRELLE_FUZZ_SEEDS");
  if (folder == nullptr || *folder == 0) return;
  std::ofstream out(std::filesystem::path(folder) / name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A picture of noise, which a JPEG cannot compress much.
host::Image Noise(int width, int height) {
  std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
  uint32_t state = 12345;
  for (size_t i = 0; i < rgba.size(); ++i) {
    state = state * 1103515245u + 12345u;
    rgba[i] = (i % 4 == 3) ? 255 : uint8_t(state >> 24);
  }
  return host::Image::FromRGBA(rgba.data(), width, height, width * 4);
}

void PutBE16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 8);
  p[1] = uint8_t(v);
}
void PutBE32(uint8_t* p, uint32_t v) {
  PutBE16(p, v >> 16);
  PutBE16(p + 2, v);
}

// A 64 x 64 picture of noise whose frame header (SOF0: FF C0, length,
// precision, height, width) declares 8000 x 8000: cut after 2,000 bytes, or
// whole, its data ending at the end marker. Either way the data holds some
// hundreds of the 8x8 blocks of noise (tens of bytes each), where the first
// band of 8 rows 8000 wide alone is 3,000 blocks: it ends within the first
// band, and the reading goes no further than the band after it.
TEST(ImageFileTest, AJPEGWhoseDataEndsEarlyIsReadToThatEndOnlyThenRefused) {
  std::vector<uint8_t> whole8000;
  ASSERT_TRUE(host::EncodeImageFile(Noise(64, 64), ImageFileKind::kJPEG, 0, &whole8000));
  ASSERT_GT(whole8000.size(), 4000u);
  size_t sof = 2;
  while (sof + 9 < whole8000.size() && !(whole8000[sof] == 0xFF && whole8000[sof + 1] == 0xC0)) ++sof;
  ASSERT_LT(sof + 9, whole8000.size());
  PutBE16(&whole8000[sof + 5], 8000);
  PutBE16(&whole8000[sof + 7], 8000);
  std::vector<uint8_t> cut(whole8000.begin(), whole8000.begin() + 2000);
  KeepAsSeed(cut, "jpeg_cut_declaring_8000x8000.jpg");
  KeepAsSeed(whole8000, "jpeg_64x64_declaring_8000x8000.jpg");

  for (const std::vector<uint8_t>* jpeg : {&cut, &whole8000}) {
    SCOPED_TRACE(jpeg == &cut ? "cut" : "whole");
    host::DecodedImage out;
    DecodeWork work;
    EXPECT_FALSE(host::DecodeImageFile(jpeg->data(), jpeg->size(), ImageFileKind::kJPEG, &out, &work));
    EXPECT_FALSE(out.image);
    EXPECT_TRUE(work.headerRead);
    EXPECT_GE(work.rowsDecoded, 1);
    EXPECT_LE(work.rowsDecoded, 16);
  }
  host::DecodedImage out;
  DecodeWork work;

  // The whole file (the same picture, declaring its own size) is read to its
  // last row.
  std::vector<uint8_t> whole;
  ASSERT_TRUE(host::EncodeImageFile(Noise(64, 40), ImageFileKind::kJPEG, 0, &whole));
  ASSERT_TRUE(host::DecodeImageFile(whole.data(), whole.size(), ImageFileKind::kJPEG, &out, &work));
  EXPECT_EQ(work.rowsDecoded, 40);
  EXPECT_EQ(out.image.GetHeight(), 40);
}

// A codestream: SOC, SIZ for the size, offset, tile grid and components
// given (8 bits, no subsampling unless asked), then COD, QCD and an empty
// tile, as a decoder needs to go on.
struct Siz {
  uint32_t width, height, x0 = 0, y0 = 0, tileWidth, tileHeight;
  uint32_t components = 1;
  uint8_t precisionBits = 7;  // Ssiz: bits - 1
  uint8_t subsampling = 1;
};

std::vector<uint8_t> Codestream(const Siz& siz) {
  std::vector<uint8_t> cs = {0xFF, 0x4F, 0xFF, 0x51};
  const size_t segment = 38 + 3 * siz.components;
  const size_t at = cs.size();
  cs.resize(at + segment);
  uint8_t* p = &cs[at];
  PutBE16(p, uint32_t(segment));
  PutBE16(p + 2, 0);
  PutBE32(p + 4, siz.x0 + siz.width);
  PutBE32(p + 8, siz.y0 + siz.height);
  PutBE32(p + 12, siz.x0);
  PutBE32(p + 16, siz.y0);
  PutBE32(p + 20, siz.tileWidth);
  PutBE32(p + 24, siz.tileHeight);
  PutBE32(p + 28, siz.x0);
  PutBE32(p + 32, siz.y0);
  PutBE16(p + 36, siz.components);
  for (uint32_t c = 0; c < siz.components; ++c) {
    p[38 + 3 * c] = siz.precisionBits;
    p[39 + 3 * c] = p[40 + 3 * c] = siz.subsampling;
  }
  // COD: no precincts, LRCP, 1 layer, no colour transform, 5 levels, 64 x 64
  // code blocks, reversible filter; QCD: no quantisation, 16 sub-bands.
  const uint8_t cod[] = {0xFF, 0x52, 0, 12, 0, 0, 0, 1, 0, 5, 4, 4, 0, 1};
  cs.insert(cs.end(), cod, cod + sizeof cod);
  std::vector<uint8_t> qcd = {0xFF, 0x5C, 0, 19, 0x40};
  for (int band = 0; band < 16; ++band) qcd.push_back(0x48);
  cs.insert(cs.end(), qcd.begin(), qcd.end());
  const uint8_t sot[] = {0xFF, 0x90, 0, 10, 0, 0, 0, 0, 0, 14, 0, 1, 0xFF, 0x93, 0xFF, 0xD9};
  cs.insert(cs.end(), sot, sot + sizeof sot);
  return cs;
}

// The codestream in a JP2 file: signature, file type, a header box with the
// image header, and the codestream box.
std::vector<uint8_t> InJP2(const std::vector<uint8_t>& cs, uint32_t width, uint32_t height, uint16_t components) {
  std::vector<uint8_t> file = {0, 0, 0, 12, 'j', 'P', ' ', ' ', 13, 10, 0x87, 10,
                               0, 0, 0, 20, 'f', 't', 'y', 'p', 'j', 'p', '2', ' ', 0, 0, 0, 0, 'j', 'p', '2', ' ',
                               0, 0, 0, 45, 'j', 'p', '2', 'h',
                               0, 0, 0, 22, 'i', 'h', 'd', 'r'};
  uint8_t ihdr[14] = {};
  PutBE32(ihdr, height);
  PutBE32(ihdr + 4, width);
  PutBE16(ihdr + 8, components);
  ihdr[10] = 7;
  ihdr[11] = 7;
  file.insert(file.end(), ihdr, ihdr + sizeof ihdr);
  const uint8_t colr[] = {0, 0, 0, 15, 'c', 'o', 'l', 'r', 1, 0, 0, 0, 0, 0, 17};
  file.insert(file.end(), colr, colr + sizeof colr);
  uint8_t head[8];
  PutBE32(head, uint32_t(cs.size() + 8));
  std::memcpy(head + 4, "jp2c", 4);
  file.insert(file.end(), head, head + 8);
  file.insert(file.end(), cs.begin(), cs.end());
  return file;
}

// Headers of a few hundred bytes that declare what a decoder must not set
// up: refused by their SIZ fields before the library reads the header. A
// picture the limits allow reaches the library.
TEST(ImageFileTest, JPEG2000HeadersBeyondTheLimitsNeverReachTheLibrary) {
  const struct {
    const char* name;
    Siz siz;
    bool reachesLibrary;
  } cases[] = {
      // 65,536 tiles of one pixel each (the limit: 1024 tiles, or tiles of
      // 4096 pixels on average).
      {"one-pixel tiles", {256, 256, 0, 0, 1, 1}, false},
      // 4096 tiles of 16 x 16 = 256 pixels.
      {"small tiles", {1024, 1024, 0, 0, 16, 16}, false},
      {"148 components", {64, 64, 0, 0, 64, 64, 148}, false},
      {"five components", {64, 64, 0, 0, 64, 64, 5}, false},
      {"wider than 32767", {40000, 8, 0, 0, 40000, 8}, false},
      {"more than 64 M pixels", {16384, 8192, 0, 0, 1024, 1024}, false},
      // Far from the origin, in one tile that starts where the picture does.
      {"a far offset", {64, 64, 0x7FFFFF00u, 0, 64, 64}, true},
      {"17-bit samples", {64, 64, 0, 0, 64, 64, 1, 16}, false},
      {"subsampled", {64, 64, 0, 0, 64, 64, 3, 7, 2}, false},
      {"plain", {64, 64, 0, 0, 64, 64, 3}, true},
      {"1024 tiles", {256, 256, 0, 0, 8, 8}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> cs = Codestream(c.siz);
    const std::vector<uint8_t> jp2 = InJP2(cs, c.siz.width, c.siz.height, uint16_t(c.siz.components));
    for (const std::vector<uint8_t>* bytes : {&cs, &jp2}) {
      host::DecodedImage out;
      DecodeWork work;
      const bool decoded = host::DecodeImageFile(bytes->data(), bytes->size(), ImageFileKind::kJPEG2000, &out, &work);
      EXPECT_EQ(work.headerRead, c.reachesLibrary) << (bytes == &cs ? "codestream" : "JP2");
      if (!c.reachesLibrary) {
        EXPECT_FALSE(decoded);
      }
    }
    if (!c.reachesLibrary) {
      std::string name = std::string("jpeg2000_") + c.name;
      for (char& ch : name) ch = ch == ' ' ? '_' : ch;
      KeepAsSeed(cs, name + ".j2k");
      KeepAsSeed(jp2, name + ".jp2");
    }
  }
  // A JP2 without a codestream box, or whose box is cut, has nothing to read.
  const std::vector<uint8_t> cs = Codestream({64, 64, 0, 0, 64, 64});
  std::vector<uint8_t> cut = InJP2(cs, 64, 64, 1);
  cut.resize(cut.size() - cs.size() + 20);
  DecodeWork work;
  host::DecodedImage out;
  EXPECT_FALSE(host::DecodeImageFile(cut.data(), cut.size(), ImageFileKind::kJPEG2000, &out, &work));
  EXPECT_FALSE(work.headerRead);
}

// The resolution written into the JP2 header box comes back: the capture
// box holds pixels per metre, and dpi = that x 0.0254.
TEST(ImageFileTest, JPEG2000CarriesItsResolution) {
  const host::Image picture = Noise(8, 6);
  for (const double dpi : {72.0, 96.0, 150.0, 300.0, 1200.0, 2400.0, 4000.0, 12.5}) {
    SCOPED_TRACE(dpi);
    std::vector<uint8_t> jp2;
    ASSERT_TRUE(host::EncodeImageFile(picture, ImageFileKind::kJPEG2000, dpi, &jp2));
    host::DecodedImage out;
    ASSERT_TRUE(host::DecodeImageFile(jp2.data(), jp2.size(), ImageFileKind::kJPEG2000, &out));
    EXPECT_EQ(out.image.GetWidth(), 8);
    EXPECT_NEAR(out.dpiX, dpi, dpi * 1e-4);
    EXPECT_NEAR(out.dpiY, dpi, dpi * 1e-4);
  }
  std::vector<uint8_t> none;
  ASSERT_TRUE(host::EncodeImageFile(picture, ImageFileKind::kJPEG2000, 0, &none));
  host::DecodedImage out;
  ASSERT_TRUE(host::DecodeImageFile(none.data(), none.size(), ImageFileKind::kJPEG2000, &out));
  EXPECT_EQ(out.dpiX, 0);
  EXPECT_EQ(out.dpiY, 0);
  // The header box of the file with a resolution is 26 bytes longer: the
  // resolution box and its capture box.
  std::vector<uint8_t> with;
  ASSERT_TRUE(host::EncodeImageFile(picture, ImageFileKind::kJPEG2000, 300, &with));
  EXPECT_EQ(with.size(), none.size() + 26);
}

}  // namespace
