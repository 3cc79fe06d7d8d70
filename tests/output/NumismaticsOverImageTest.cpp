// Image-driven line widths where the subsystems meet: a rosette with
// numismatics and a setka series, built on a base in a layer below which an
// image read from a TIFF file lies. The series is computed on one processor
// and on four (worker copies sample the image at once, and the stale image is
// brought up to date from whichever thread gets there first): the work
// buffers are the same. Its PDF content, wrapped into a minimal PDF, passes
// qpdf and renders with more ink over the dark half. A picture of a rosette
// over a radial gradient shows the ink rising with the gradient.
#include <gtest/gtest.h>

#include "tests/support/PdfFixture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "OutputTestSupport.h"
#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "elements/Base.h"
#include "elements/CurveElement.h"
#include "elements/ElementKinds.h"
#include "elements/Setka.h"
#include "element_kinds/TextObject.h"
#include "foundation/AppCore.h"
#include "foundation/FileSystemObject.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "foundation/Threads.h"
#include "geometry/CompoundSpline.h"
#include "geometry/SplinePoints.h"
#include "images/ImageCommon.h"
#include "images/ImageDataBuffers.h"
#include "images/TIFFReader.h"
#include "images/TIFFWriter.h"
#include "output/PathOutput.h"
#include "tests/elements/ElementTestKinds.h"
#include "tests/support/TempDir.h"

using namespace output_test;

namespace {

constexpr double kPage = 200;

// Writes a grey TIFF of the given size (72 pixels per inch: one pixel per
// point) with densities from a function of (column, row), and reads it into
// the image's pixels.
void LoadTIFF(XImageCommon* image, int32_t size, const std::function<uint8_t(int, int)>& density,
              const testsupport::TempDir& folder) {
  std::vector<uint8_t> pixels(size_t(size) * size);
  for (int r = 0; r < size; ++r)
    for (int c = 0; c < size; ++c) pixels[size_t(r) * size + c] = density(c, r);
  TIFFWriterParams params;
  InitTIFFWriterParams(&params);
  params.width = size;
  params.height = size;
  params.pixels = pixels.data();
  SizedBlock block = WriteTIFFDataWithTexts(&params, "Spirelle", "", "2026:01:01 00:00:00");
  ASSERT_NE(block, nullptr);
  const std::string path = (folder / "below.tif").string();
  std::ofstream(path, std::ios::binary).write(static_cast<const char*>(block), GetBlockSize(block));
  DisposeBlock(block);

  CFileSystemObject file;
  file.SetFromPOSIXPath(path.c_str());
  ImageDataBuffers data;
  ASSERT_EQ(ReadTIFFImage(image, &data, &file, true), 0);
  ASSERT_EQ(data.dataPixelSize, 8);
  // The placed image decodes its data; here the 8-bit grey rows go straight
  // into the pixels.
  image->FreePixels();
  const int32_t rowBytes = size;
  image->pixels = NewClearedBlock(int64_t(rowBytes) * size);
  for (int r = 0; r < size; ++r)
    std::memcpy(static_cast<uint8_t*>(image->pixels) + r * rowBytes,
                static_cast<const uint8_t*>(data.dataBuffer) + int64_t(r) * data.dataRowBytes, size_t(size));
  image->pixelLength = rowBytes * size;
  image->pixelRowBytes = rowBytes;
  image->depth = 1;
  image->pixelBounds = IntRect{0, 0, size, size};
  image->DetectLevelsFromPixels();
  image->BuildToneTableAndHistogram();
  image->DetectLevels(1);
  image->MarkForRecalc();
}

class NumismaticsOverImage : public element_test_kinds::NamedLayer {
 protected:
  // A Curve-Cycl of Freq 4 and RastX = RastY = 10 on a Base-Circle of
  // width 80, with numismatics, and a setka of rotations.
  void MakeRosette(int32_t setkaSteps, double lineWidth, double offset) {
    base = Make<XBase>("b");
    base->SetKindCode(kKindBaseCircle);
    base->Width = base->Height = 80;
    curve = Make<XCurve>("c", base);
    curve->SetKindCode(kKindCurveCycl);
    curve->Freq = 4;
    curve->RastX = curve->RastY = 10;
    XNumismaticParams& n = curve->NumismaticParams;
    n.IsNumismatics = 1;
    n.NumLineWidth = lineWidth;
    n.NumOffset = offset;
    n.NumAngleType = 1;
    if (setkaSteps > 0) {
      auto* setka = new GSetka(curve);
      setka->Num = setkaSteps;
      setka->Laws[kSetkaLawPhasaGrad].T = kSetkaLawConstant;
      setka->Laws[kSetkaLawPhasaGrad].Value = 7;
      curve->itsSetkas->Append(setka);
    }
    curve->MarkForRecalc();
  }

  std::vector<const SplinePoints*> Paths() const {
    std::vector<const SplinePoints*> out;
    for (const CompoundSplineObject* c = curve->itsSplines.head; c != nullptr; c = c->itsNext)
      for (const SplinePoints* p = c->itsFirstPath; p != nullptr; p = p->itsNext) out.push_back(p);
    return out;
  }

  std::vector<PathSegment> WorkSegments() const {
    std::vector<PathSegment> out;
    for (const SplinePoints* p : Paths()) {
      const PathSegment* s = p->GetSegments(2);
      if (s != nullptr) out.insert(out.end(), s, s + p->GetSegmentCount(2));
    }
    return out;
  }

  // The PDF content of every path's width outline, filled black.
  std::string PdfContent() const {
    xPaintStyleObject fill = Pen(0.5, kPaintFill);
    xColorObj black;
    black.SetGray(0, nullptr, nullptr, 0);
    fill.itsFillPaint->SetColor(&black);
    RecordingPane pane(kPage, kPage);
    MemoryStream content;
    PathOutputTarget target(PathOutPDF, content.get(), &pane);
    for (const SplinePoints* p : Paths()) {
      target.EmitSplinePath(p, nullptr, PathOutPDF, EmitWidthOutline, false, p->GetPen(), p->GetPen());
      target.EmitPaint(nullptr, 0, PaintPlain, PathOutPDF, &fill);
    }
    return content.Text();
  }

  XBase* base = nullptr;
  XCurve* curve = nullptr;
  testsupport::TempDir dir;
};

bool Same(const PathSegment& a, const PathSegment& b) {
  return a.p0.x == b.p0.x && a.p0.y == b.p0.y && a.p1.x == b.p1.x && a.p1.y == b.p1.y && a.p2.x == b.p2.x &&
         a.p2.y == b.p2.y && a.p3.x == b.p3.x && a.p3.y == b.p3.y && a.startWidth1 == b.startWidth1 &&
         a.startWidth2 == b.startWidth2 && a.endWidth1 == b.endWidth1 && a.endWidth2 == b.endWidth2 &&
         a.noWidth == b.noWidth;
}

// A minimal PDF 1.4 file around one content stream, with the graphics
// states the paint operators name.
std::string WrapInPDF(const std::string& content) {
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Resources << /ExtGState << "
      "/GSNn 5 0 R /GSNy 6 0 R /GSYn 7 0 R /GSYy 8 0 R >> >> >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
      "<< /Type /ExtGState /OP false /op false >>",
      "<< /Type /ExtGState /OP false /op true >>",
      "<< /Type /ExtGState /OP true /op false >>",
      "<< /Type /ExtGState /OP true /op true >>",
  };
  return testsupport::AssemblePDF(objects);
}

// Renders the content to a grey page (and, when a name is given, to a PNG in
// the test output folder for a person to look at).
bool Render(const std::string& content, const testsupport::TempDir& dir, const std::string& name, int* width,
            int* height, std::vector<unsigned char>* pixels) {
  const std::string pdfPath = (dir / (name + ".pdf")).string();
  std::ofstream(pdfPath, std::ios::binary) << WrapInPDF(content);
  const std::string check = "qpdf --check '" + pdfPath + "' >/dev/null 2>&1";
  EXPECT_EQ(std::system(check.c_str()), 0) << name;
  const std::string render =
      "pdftoppm -r 72 -gray -singlefile '" + pdfPath + "' '" + (dir / name).string() + "' 2>/dev/null";
  if (std::system(render.c_str()) != 0) return false;
  const std::string png = "pdftoppm -r 144 -png -singlefile '" + pdfPath + "' '" +
                          (testsupport::OutputDir() / name).string() + "' 2>/dev/null";
  EXPECT_EQ(std::system(png.c_str()), 0);
  return testsupport::ReadPGM((dir / (name + ".pgm")).string(), width, height, pixels);
}

}  // namespace

TEST_F(NumismaticsOverImage, OneAndFourProcessorsGiveTheSameWorkBuffersAndMoreInkOverTheDarkHalf) {
  XImageCommon* image = Make<XImageCommon>("i");
  // 120 points square about the origin: the left half dark, the right light.
  LoadTIFF(image, 120, [](int c, int) { return uint8_t(c < 60 ? 230 : 25); }, dir);
  MakeRosette(3, 3, 0.5);

  SetProcessorCountOverride(4);
  ASSERT_EQ(curve->UpdateIfNeeded(false), 0);
  const std::vector<PathSegment> four = WorkSegments();
  EXPECT_EQ(image->NeedsRecalc, 0);  // brought up to date by the first sampler
  ASSERT_EQ(Paths().size(), 4u);
  for (const SplinePoints* p : Paths()) EXPECT_GT(p->GetSegmentCount(2), p->GetSegmentCount(1)) << "modulated";

  curve->MarkForRecalc();
  SetProcessorCountOverride(1);
  ASSERT_EQ(curve->UpdateIfNeeded(false), 0);
  SetProcessorCountOverride(0);
  const std::vector<PathSegment> one = WorkSegments();
  ASSERT_EQ(one.size(), four.size());
  for (size_t i = 0; i < one.size(); ++i) ASSERT_TRUE(Same(one[i], four[i])) << "segment " << i;

  // Wider over the dark half (x < 0) than over the light one.
  double dark = 0, light = 0;
  for (const PathSegment& s : one) (s.p0.x < -5 ? dark : s.p0.x > 5 ? light : dark) = std::max(
      s.p0.x < -5 ? dark : s.p0.x > 5 ? light : dark, s.startWidth1);
  EXPECT_GT(dark, light + 1);

  if (std::system("command -v qpdf >/dev/null && command -v pdftoppm >/dev/null") != 0)
    GTEST_SKIP() << "qpdf and pdftoppm are needed (scripts/install-deps.sh)";
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;
  ASSERT_TRUE(Render(PdfContent(), dir, "numismatics-half-dark", &width, &height, &pixels));
  ASSERT_EQ(width, 200);
  double inkLeft = 0, inkRight = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) (x < width / 2 ? inkLeft : inkRight) += 255 - pixels[size_t(y) * width + x];
  EXPECT_GT(inkRight, 0);
  EXPECT_GT(inkLeft, 1.3 * inkRight);
}

TEST_F(NumismaticsOverImage, PictureOfARosetteOverARadialGradient) {
  if (std::system("command -v qpdf >/dev/null && command -v pdftoppm >/dev/null") != 0)
    GTEST_SKIP() << "qpdf and pdftoppm are needed (scripts/install-deps.sh)";
  XImageCommon* image = Make<XImageCommon>("i");
  // Density rises with the distance from the centre.
  LoadTIFF(image, 160, [](int c, int r) {
    const double d = std::hypot(c + 0.5 - 80, r + 0.5 - 80);
    return uint8_t(std::min(255.0, d * 255 / 60));
  }, dir);
  MakeRosette(0, 2, 0);
  ASSERT_EQ(curve->UpdateIfNeeded(false), 0);
  int width = 0, height = 0;
  std::vector<unsigned char> modulated, plain;
  ASSERT_TRUE(Render(PdfContent(), dir, "numismatics-radial", &width, &height, &modulated));

  // The same rosette without numismatics: the ratio of the two inks per ring
  // takes out how densely the curves cover each ring.
  curve->NumismaticParams.IsNumismatics = 0;
  curve->MarkForRecalc();
  ASSERT_EQ(curve->UpdateIfNeeded(false), 0);
  ASSERT_TRUE(Render(PdfContent(), dir, "numismatics-radial-plain", &width, &height, &plain));
  ASSERT_EQ(modulated.size(), plain.size());

  // Rings between the small loops about radius 30 and the outer arcs near
  // 50, whose widened outline spills out of any ring there.
  std::vector<double> ratio;
  for (double r0 = 34; r0 < 46; r0 += 4) {
    double a = 0, b = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const double r = std::hypot(x + 0.5 - width / 2.0, y + 0.5 - height / 2.0);
        if (r < r0 || r >= r0 + 4) continue;
        a += 255 - modulated[size_t(y) * width + x];
        b += 255 - plain[size_t(y) * width + x];
      }
    ASSERT_GT(b, 0) << r0;
    ratio.push_back(a / b);
  }
  for (size_t i = 1; i < ratio.size(); ++i) EXPECT_GT(ratio[i], ratio[i - 1]) << "ring " << i;
}

TEST_F(NumismaticsOverImage, ATextsGlyphsAreModulatedByTheImageBelow) {
  CApplicationCore app;
  XImageCommon* image = Make<XImageCommon>("i");
  // 120 points square about the origin: the left half dark, the right light.
  LoadTIFF(image, 120, [](int c, int) { return uint8_t(c < 60 ? 230 : 25); }, dir);
  auto* text = Make<XTextObject>("t");
  text->itsFontName->SetCFString(host::UnicodeString("DejaVu Sans"));
  text->itsText->SetCFString(host::UnicodeString("IIIIII"));
  text->TextFontSize = 48;
  text->IsOriginalWidth = text->IsOriginalHeight = 1;
  XNumismaticParams& n = text->NumismaticParams;
  n.IsNumismatics = 1;
  n.NumLineWidth = 3;
  n.NumOffset = 0.5;
  n.NumAngleType = 1;
  text->MarkForRecalc();
  ASSERT_EQ(text->UpdateIfNeeded(false), 0);

  // Every glyph outline gets a work buffer whose widths follow the image:
  // wide over the dark half (x < 0), thin over the light one.
  int32_t paths = 0;
  double dark = 0, light = 0;
  for (const CompoundSplineObject* c = text->itsSplines.head; c != nullptr; c = c->itsNext) {
    for (const SplinePoints* p = c->itsFirstPath; p != nullptr; p = p->itsNext) {
      if (p->GetSegmentCount(1) == 0) continue;
      ++paths;
      ASSERT_GT(p->GetSegmentCount(2), 0);
      const PathSegment* s = p->GetSegments(2);
      for (int32_t i = 0; i < p->GetSegmentCount(2); ++i) {
        if (s[i].p0.x < -5) dark = std::max(dark, s[i].startWidth1);
        if (s[i].p0.x > 5) light = std::max(light, s[i].startWidth1);
      }
    }
  }
  ASSERT_GT(paths, 1);
  EXPECT_GT(dark, 1);
  EXPECT_LT(light, dark / 2) << "dark " << dark << " light " << light;
}
