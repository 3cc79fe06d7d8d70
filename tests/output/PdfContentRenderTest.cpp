// A PDF content stream of a small rosette, wrapped into a minimal PDF file:
// qpdf must find the file sound, and the page rendered by pdftoppm must
// show ink along the curves and nowhere else.
#include <gtest/gtest.h>

#include "tests/support/PdfFixture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "OutputTestSupport.h"
#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "output/PathOutput.h"
#include "tests/support/TempDir.h"

using namespace output_test;

namespace {

constexpr double kPage = 200;  // points, square

// One curve of the rosette, turned by the phase: r = 60 + 20 cos(7 t), as
// cubic segments whose handles follow the derivative (Hermite to Bezier).
PathPoint RosettePoint(double t, double phase) {
  const double r = 60 + 20 * std::cos(7 * t);
  return {r * std::cos(t + phase), r * std::sin(t + phase)};
}

PathPoint RosetteDerivative(double t, double phase) {
  const double r = 60 + 20 * std::cos(7 * t), dr = -140 * std::sin(7 * t);
  const double a = t + phase;
  return {dr * std::cos(a) - r * std::sin(a), dr * std::sin(a) + r * std::cos(a)};
}

std::vector<PathSegment> RosetteSegments(int n, double phase) {
  std::vector<PathSegment> out;
  const double h = 2 * std::numbers::pi / n;
  for (int i = 0; i < n; ++i) {
    const double t0 = i * h, t1 = (i + 1) * h;
    const PathPoint p0 = RosettePoint(t0, phase), p3 = RosettePoint(t1, phase);
    const PathPoint d0 = RosetteDerivative(t0, phase), d1 = RosetteDerivative(t1, phase);
    out.push_back(Cubic(p0, {p0.x + d0.x * h / 3, p0.y + d0.y * h / 3},
                        {p3.x - d1.x * h / 3, p3.y - d1.y * h / 3}, p3));
  }
  return out;
}

PathPoint Bezier(const PathSegment& s, double t) {
  const double u = 1 - t;
  const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
  return {a * s.p0.x + b * s.p1.x + c * s.p2.x + d * s.p3.x,
          a * s.p0.y + b * s.p1.y + c * s.p2.y + d * s.p3.y};
}

// A minimal PDF 1.4 file around one content stream, with the four graphics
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

}  // namespace

TEST(PdfContentRender, RosetteRendersWhereItsCurvesRun) {
  if (std::system("command -v qpdf >/dev/null && command -v pdftoppm >/dev/null") != 0)
    GTEST_SKIP() << "qpdf and pdftoppm are needed (scripts/install-deps.sh)";

  xPaintStyleObject pen = Pen(1.5, kPaintStroke, 1, 1);
  xColorObj black;
  black.SetGray(0, nullptr, nullptr, 0);
  pen.itsStrokePaint->SetColor(&black);

  RecordingPane pane(kPage, kPage);
  MemoryStream content;
  PathOutputTarget target(PathOutPDF, content.get(), &pane);
  std::vector<std::unique_ptr<SplinePoints>> paths;
  for (int k = 0; k < 3; ++k) {
    paths.push_back(MakePath(RosetteSegments(140, k * std::numbers::pi / 21), true, pen));
    target.EmitSplinePath(paths.back().get(), nullptr, PathOutPDF, EmitCentreLine, false, &pen, &pen);
    target.EmitPaint(nullptr, 0, PaintPlain, PathOutPDF, &pen);
  }

  testsupport::TempDir dir;
  const std::string pdfPath = (dir / "rosette.pdf").string();
  {
    std::ofstream out(pdfPath, std::ios::binary);
    out << WrapInPDF(content.Text());
  }
  const std::string check = "qpdf --check '" + pdfPath + "' >'" + (dir / "check.txt").string() + "' 2>&1";
  EXPECT_EQ(std::system(check.c_str()), 0);
  const std::string render =
      "pdftoppm -r 72 -gray -singlefile '" + pdfPath + "' '" + (dir / "page").string() + "' 2>/dev/null";
  ASSERT_EQ(std::system(render.c_str()), 0);
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;
  ASSERT_TRUE(testsupport::ReadPGM((dir / "page.pgm").string(), &width, &height, &pixels));
  ASSERT_EQ(width, 200);
  ASSERT_EQ(height, 200);

  // The page's pixel of a document point: the PDF origin is the page's
  // lower left corner, the picture's first row its top.
  auto pixel = [&](const PathPoint& p, int* x, int* y) {
    *x = int(std::floor(p.x + kPage / 2));
    *y = int(std::floor(kPage - (p.y + kPage / 2)));
  };
  std::vector<char> near(pixels.size(), 0);
  int inkChecked = 0;
  for (const auto& path : paths) {
    const PathSegment* s = path->GetSegments(0);
    for (int i = 0; i < path->GetSegmentCount(0); ++i) {
      for (int step = 0; step <= 16; ++step) {
        int x, y;
        pixel(Bezier(s[i], step / 16.0), &x, &y);
        for (int dy = -3; dy <= 3; ++dy)
          for (int dx = -3; dx <= 3; ++dx)
            if (x + dx >= 0 && x + dx < width && y + dy >= 0 && y + dy < height)
              near[(y + dy) * width + x + dx] = 1;
      }
      // Ink at the middle of every segment: the darkest of its 3 x 3 pixels.
      int x, y;
      pixel(Bezier(s[i], 0.5), &x, &y);
      int darkest = 255;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) darkest = std::min<int>(darkest, pixels[(y + dy) * width + x + dx]);
      EXPECT_LT(darkest, 128) << "segment " << i << " at " << x << "," << y;
      ++inkChecked;
    }
  }
  EXPECT_EQ(inkChecked, 420);
  int stray = 0;
  for (size_t i = 0; i < pixels.size(); ++i)
    if (!near[i] && pixels[i] < 250) ++stray;
  EXPECT_EQ(stray, 0);
}
