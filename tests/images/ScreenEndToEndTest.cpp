// A photo-like grey TIFF under a screen object: read back, screened with
// spread 2 and error diffusion, the dots written as the content of a minimal
// PDF, checked by qpdf and rendered by pdftoppm; the ink of every tile
// follows the image's density. The rendering is also left as a PNG.
#include <gtest/gtest.h>

#include "tests/support/PdfFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/FileSystemObject.h"
#include "foundation/MemBlock.h"
#include "foundation/PtrArray.h"
#include "foundation/Threads.h"
#include "geometry/CompoundSpline.h"
#include "geometry/ImageSampling.h"
#include "geometry/PathSegment.h"
#include "geometry/SplinePoints.h"
#include "images/GraySteps.h"
#include "images/ImageCommon.h"
#include "images/ImageDataBuffers.h"
#include "images/ImageStackSampling.h"
#include "images/ScreenObject.h"
#include "images/TIFFReader.h"
#include "images/TIFFWriter.h"
#include "tests/elements/ElementTestKinds.h"
#include "tests/support/TempDir.h"

using namespace element_test_kinds;

namespace {

constexpr int32_t kSide = 96;  // pixels, one document unit each
constexpr int32_t kTile = 24;
constexpr int32_t kScale = 4;  // rendering pixels per unit

// Density 0..255: a soft diagonal ramp with a dark round blob.
uint8_t Density(int32_t c, int32_t r) {
  const double ramp = 0.1 + 0.6 * (c + r) / (2.0 * kSide);
  const double blob = std::exp(-((c - 64) * (c - 64) + (r - 30) * (r - 30)) / 300.0);
  return static_cast<uint8_t>(std::lround(255 * std::min(1.0, ramp + 0.5 * blob)));
}

bool Shell(const std::string& command) { return std::system(command.c_str()) == 0; }

std::string PdfNumber(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.4f", v);
  return b;
}

// A one-page PDF whose content fills every path of the element in black.
std::string MinimalPdf(const XElement& e) {
  std::ostringstream content;
  content << "0 g\n";
  for (CompoundSplineObject* c = e.itsSplines.head; c != nullptr; c = c->itsNext)
    for (SplinePoints* p = c->itsFirstPath; p != nullptr; p = p->itsNext) {
      const PathSegment* s = p->GetSegments(1);
      const int32_t n = p->GetSegmentCount(1);
      if (n <= 0) continue;
      content << PdfNumber(s[0].p0.x) << ' ' << PdfNumber(s[0].p0.y) << " m\n";
      for (int32_t i = 0; i < n; ++i)
        content << PdfNumber(s[i].p1.x) << ' ' << PdfNumber(s[i].p1.y) << ' ' << PdfNumber(s[i].p2.x) << ' '
                << PdfNumber(s[i].p2.y) << ' ' << PdfNumber(s[i].p3.x) << ' ' << PdfNumber(s[i].p3.y) << " c\n";
      content << "h f\n";
    }
  const std::string stream = content.str();
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 96 96] /Contents 4 0 R /Resources << >> >>",
      "<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream + "endstream",
  };
  return testsupport::AssemblePDF(objects);
}

// A binary PGM's pixels.
std::vector<uint8_t> ReadPgm(const std::string& path, int32_t* width, int32_t* height) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int32_t maxValue = 0;
  in >> magic >> *width >> *height >> maxValue;
  in.get();
  std::vector<uint8_t> pixels(static_cast<size_t>(*width) * static_cast<size_t>(*height));
  in.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
  if (magic != "P5" || !in) pixels.clear();
  return pixels;
}

class ScreenEndToEnd : public NamedLayer {};

TEST_F(ScreenEndToEnd, ScreenedTiffAsPdfFollowsTheDensity) {
  if (!Shell("command -v qpdf >/dev/null && command -v pdftoppm >/dev/null")) GTEST_SKIP() << "qpdf or pdftoppm missing";
  testsupport::TempDir dir;
  // The image, through the TIFF writer and reader.
  std::vector<uint8_t> density(kSide * kSide);
  for (int32_t r = 0; r < kSide; ++r)
    for (int32_t c = 0; c < kSide; ++c) density[static_cast<size_t>(r * kSide + c)] = Density(c, r);
  TIFFWriterParams params;
  InitTIFFWriterParams(&params);
  params.width = params.height = kSide;
  params.pixels = density.data();
  const std::string tiffPath = (dir / "photo.tif").string();
  {
    SizedBlock block = WriteTIFFData(&params);
    ASSERT_NE(block, nullptr);
    std::ofstream(tiffPath, std::ios::binary)
        .write(static_cast<const char*>(block), static_cast<std::streamsize>(GetBlockSize(block)));
    DisposeBlock(block);
  }
  XImageCommon* image = Make<XImageCommon>("photo");
  ImageDataBuffers data;
  CFileSystemObject file;
  file.SetFromPOSIXPath(tiffPath.c_str());
  ASSERT_EQ(ReadTIFFImage(image, &data, &file, true), 0);
  ASSERT_EQ(data.dataPixelSize, 8);
  auto* step = new XImage_GraySRStep(kSide, kSide, 1, false, 0, 0, 1);
  for (int32_t r = 0; r < kSide; ++r)
    for (int32_t c = 0; c < kSide; ++c)
      static_cast<uint8_t*>(step->gray)[r * step->grayRowBytes + c] =
          static_cast<const uint8_t*>(data.dataBuffer)[r * data.dataRowBytes + c];
  if (image->graySteps == nullptr) image->graySteps = new CPtrArray<XImage_GraySRStep>(10, false);
  image->graySteps->Append(step);
  image->stepRect = xBoundsRect{0, 0, kSide, kSide};
  image->clipRect = image->stepRect;

  // The screen over it: 96 x 96 units centred on the image.
  XScreenObject* screen = Make<XScreenObject>("screen");
  screen->Width = screen->originalWidth = kSide;
  screen->Height = screen->originalHeight = kSide;
  screen->CenterX = screen->CenterY = kSide / 2.0;
  double corner[2] = {-kSide / 2.0, -kSide / 2.0};
  screen->ElementToParent(corner);
  ASSERT_NEAR(corner[0], 0, 1e-9);
  ASSERT_NEAR(corner[1], 0, 1e-9);
  screen->ScreenSpread = 2;
  screen->Screen_DitherType = 4;
  screen->itsDotTypes[0]->Size_Start = 0;
  screen->itsDotTypes[0]->Size_End = 4;
  ASSERT_EQ(screen->RunScreeningPass(kSide, kSide, 4, nullptr, 5), 0);
  ASSERT_GT(screen->itsDots.size(), 100u);

  const std::string pdfPath = (dir / "screen.pdf").string();
  std::ofstream(pdfPath, std::ios::binary) << MinimalPdf(*screen);
  EXPECT_TRUE(Shell("qpdf --check '" + pdfPath + "' >/dev/null"));
  const std::string base = (dir / "page").string();
  ASSERT_TRUE(Shell("pdftoppm -r " + std::to_string(72 * kScale) + " -gray -singlefile '" + pdfPath + "' '" + base + "'"));
  int32_t width = 0, height = 0;
  const std::vector<uint8_t> page = ReadPgm(base + ".pgm", &width, &height);
  ASSERT_EQ(width, kSide * kScale);
  ASSERT_EQ(height, kSide * kScale);
  // The ink of each tile against the image's mean density there; PDF y runs
  // up, image rows run with the document's y.
  std::vector<double> ink, expected;
  for (int32_t ty = 0; ty < kSide / kTile; ++ty)
    for (int32_t tx = 0; tx < kSide / kTile; ++tx) {
      double sum = 0, want = 0;
      for (int32_t y = ty * kTile; y < (ty + 1) * kTile; ++y)
        for (int32_t x = tx * kTile; x < (tx + 1) * kTile; ++x) want += Density(x, y) / 255.0;
      for (int32_t py = 0; py < kTile * kScale; ++py)
        for (int32_t px = 0; px < kTile * kScale; ++px) {
          const int32_t row = height - 1 - (ty * kTile * kScale + py);
          sum += 1 - page[static_cast<size_t>(row * width + tx * kTile * kScale + px)] / 255.0;
        }
      ink.push_back(sum / (kTile * kTile * kScale * kScale));
      expected.push_back(want / (kTile * kTile));
    }
  double mi = 0, me = 0;
  for (size_t i = 0; i < ink.size(); ++i) mi += ink[i], me += expected[i];
  mi /= double(ink.size());
  me /= double(ink.size());
  double sxy = 0, sxx = 0, syy = 0;
  for (size_t i = 0; i < ink.size(); ++i) {
    sxy += (ink[i] - mi) * (expected[i] - me);
    sxx += (ink[i] - mi) * (ink[i] - mi);
    syy += (expected[i] - me) * (expected[i] - me);
  }
  const double correlation = sxy / std::sqrt(sxx * syy);
  EXPECT_GT(correlation, 0.9);
  // The picture for a person to look at.
  const std::string png = (testsupport::OutputDir() / "screen-dots").string();
  Shell("pdftoppm -r 288 -png -singlefile '" + pdfPath + "' '" + png + "'");
}

TEST_F(ScreenEndToEnd, SamplingGivesTheSameGridOnOneAndManyWorkers) {
  XImageCommon* image = Make<XImageCommon>("photo");
  auto* step = new XImage_GraySRStep(kSide, kSide, 1, false, 0, 0, 1);
  for (int32_t r = 0; r < kSide; ++r)
    for (int32_t c = 0; c < kSide; ++c) static_cast<uint8_t*>(step->gray)[r * step->grayRowBytes + c] = Density(c, r);
  image->graySteps = new CPtrArray<XImage_GraySRStep>(10, false);
  image->graySteps->Append(step);
  image->stepRect = xBoundsRect{0, 0, kSide, kSide};
  image->clipRect = image->stepRect;
  XScreenObject* screen = Make<XScreenObject>("screen");
  screen->CenterX = screen->CenterY = kSide / 2.0;
  ScreenSampleGrid one, many;
  SetProcessorCountOverride(1);
  one = screen->SampleImageGrid(300, 200, 0.3, 0.45, -45, -45);
  SetProcessorCountOverride(8);
  many = screen->SampleImageGrid(300, 200, 0.3, 0.45, -45, -45);
  SetProcessorCountOverride(0);
  ASSERT_EQ(one.size(), 60000u);
  EXPECT_EQ(one, many);
  // Row 0, column 0 samples the document point (3.5, 3.5): pixel (3, 3).
  EXPECT_NEAR(one[0], Density(3, 3) / 255.0, 1.0 / 256);

  // Plain, then turned by 0.3 radians and sized, then through a tone
  // table as well, with two more images above (one at another scale):
  // every sample is the tone of the stack's answer at its own mapped point,
  // to the bit, on one worker and on many.
  XImageCommon* finer = Make<XImageCommon>("finer");
  auto* fine = new XImage_GraySRStep(kSide, kSide, 1, false, 10, 5, 1.7);
  for (int32_t r = 0; r < kSide; ++r)
    for (int32_t c = 0; c < kSide; ++c) static_cast<uint8_t*>(fine->gray)[r * fine->grayRowBytes + c] = Density(r, c);
  finer->graySteps = new CPtrArray<XImage_GraySRStep>(10, false);
  finer->graySteps->Append(fine);
  finer->stepRect = xBoundsRect{5, 10, 5 + kSide / 1.7, 10 + kSide / 1.7};
  finer->clipRect = finer->stepRect;
  XScreenObject* over = Make<XScreenObject>("over");
  over->CenterX = over->CenterY = kSide / 2.0;
  over->Width = over->originalWidth = over->Height = over->originalHeight = kSide / 2.0;
  for (int turn = 0; turn < 3; ++turn) {
    if (turn == 1) {
      over->RotationCos = std::cos(0.3);
      over->RotationSin = std::sin(0.3);
      over->Width = over->originalWidth * 1.3;
      over->IsOriginalWidth = 0;
    }
    if (turn == 2) {
      // A curve that bends, so that the table's steps and the points
      // between them give tones of their own.
      over->itsToneTable.reset(new double[256]);
      for (int i = 0; i < 256; ++i) over->itsToneTable[i] = std::sqrt(i / 255.0) * 0.9 + 0.05;
    }
    std::unique_ptr<CPtrArray<XElement>> images(CollectImagesBelowElement(over));
    ASSERT_NE(images, nullptr);
    ASSERT_EQ(images->GetCount(), 2);
    ImageSampleStack stack;
    InitImageSampleStack(&stack, images.get(), 2, 0, 2.0);
    for (int32_t workers : {1, 8}) {
      SetProcessorCountOverride(workers);
      const ScreenSampleGrid grid = over->SampleImageGrid(150, 120, 0.5, 0.5, -40, -30);
      SetProcessorCountOverride(0);
      ASSERT_EQ(grid.size(), 18000u);
      for (int64_t i = 0; i < 120; ++i)
        for (int64_t j = 0; j < 150; ++j) {
          double p[2] = {-40 + double(j) * 0.5 + 0.5, -30 + double(i) * 0.5 + 0.5};
          over->ElementToParent(p);
          double v = SampleImageStack(&stack, nullptr, p[0], p[1], kWidthSampleQuantum);
          if (!(v > 0)) v = 0;
          const double want = over->LookupTone(std::min(v, 1.0));
          ASSERT_EQ(std::memcmp(&want, &grid[size_t(i * 150 + j)], sizeof want), 0)
              << "turn " << turn << ", " << workers << " workers, sample " << i << ", " << j;
        }
    }
    ReleaseImageSampleStack(&stack);
  }
}

}  // namespace
