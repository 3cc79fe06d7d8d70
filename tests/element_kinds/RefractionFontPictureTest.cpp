// Three stripes of a refraction font (45, -45 and 0 degrees, the middle one
// with its inner set too), their lines made from requests as the
// recalculation will fill them: written as the content of a minimal PDF that
// qpdf checks and pdftoppm renders (the lines must show in their bands and
// nowhere else), and drawn to a PNG for a person to look at.
#include <gtest/gtest.h>

#include "tests/support/PdfFixture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "colour/PaintStyle.h"
#include "element_kinds/RefractionFont.h"
#include "foundation/PtrArray.h"
#include "geometry/CompoundSpline.h"
#include "geometry/PathSegment.h"
#include "geometry/SplinePoints.h"
#include "tests/element_kinds/CutTestHelpers.h"
#include "tests/support/TempDir.h"

#if defined(SPIRELLE_TEST_CAIRO)
#include <cairo.h>
#endif

namespace {

constexpr double kPage = 100;   // points
constexpr double kHalf = 30;    // the font's half size
constexpr double kBand = 20;    // each stripe's height
constexpr double kOffset = 50;  // the font's centre on the page

struct Segment {
  double x0, y0, x1, y1;
};

// Lines of three stripes, stacked from the top; the middle one also has its
// inner set.
std::vector<Segment> StripeSegments() {
  XRefractionFontObject font;
  font.CenterX = font.CenterY = 0;
  font.itsStripes->Append(new XRefractionFontStripe());
  font.itsStripes->Append(new XRefractionFontStripe());
  const double angles[3] = {45, -45, 0};
  for (int32_t i = 1; i <= 3; ++i) {
    XRefractionFontStripe* s = font.GetStripe(i);
    s->Angle = angles[i - 1];
    s->DistanceBetween = 4;
    s->StripeHeight = kBand;
  }
  font.GetStripe(2)->IsActive_In = 1;
  font.GetStripe(2)->Angle_In = 90;
  font.GetStripe(2)->DistanceBetween_In = 6;
  xPaintStyleObject pen;
  pen.itsThickness = 1;
  double top = kHalf;
  for (int32_t i = 1; i <= 3; ++i) {
    const XRefractionFontStripe* s = font.GetStripe(i);
    StripeLineRequest r;
    r.pathKind = 1;
    r.hx = kHalf;
    r.hy = kHalf;
    r.bandTop = top;
    r.bandBottom = top - s->StripeHeight;
    r.pen1 = &pen;
    r.angle = s->Angle;
    r.distance = s->DistanceBetween;
    font.CreateStripeLines(&r);
    if (s->IsActive_In != 0) {
      r.angle = s->Angle_In;
      r.distance = s->DistanceBetween_In;
      font.CreateStripeLines(&r);
    }
    top -= s->StripeHeight;
  }
  std::vector<Segment> out;
  for (const cut_test::PathEntry& e : cut_test::Paths(font)) {
    const PathSegment& s = e.path->GetSegments(1)[0];
    out.push_back({s.p0.x + kOffset, s.p0.y + kOffset, s.p3.x + kOffset, s.p3.y + kOffset});
  }
  return out;
}

std::string MinimalPDF(const std::vector<Segment>& segments) {
  std::ostringstream content;
  content << "1 w 0 G\n";
  for (const Segment& s : segments) content << s.x0 << ' ' << s.y0 << " m " << s.x1 << ' ' << s.y1 << " l S\n";
  const std::string stream = content.str();
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R >>",
      "<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream + "endstream",
  };
  return testsupport::AssemblePDF(objects);
}

bool HaveTool(const char* name) {
  const std::string command = std::string("command -v ") + name + " > /dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// A binary PGM (P5) as rows of bytes.
std::vector<std::vector<unsigned char>> ReadPGM(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int w = 0, h = 0, maxValue = 0;
  in >> magic >> w >> h >> maxValue;
  in.get();
  std::vector<std::vector<unsigned char>> rows;
  if (magic != "P5" || w <= 0 || h <= 0 || maxValue != 255) return rows;
  for (int y = 0; y < h; ++y) {
    std::vector<unsigned char> row(static_cast<size_t>(w));
    in.read(reinterpret_cast<char*>(row.data()), w);
    rows.push_back(std::move(row));
  }
  return rows;
}

TEST(RefractionFontPicture, ThreeStripesAsPDFContent) {
  const std::vector<Segment> segments = StripeSegments();
  ASSERT_GT(segments.size(), 20u);
  for (const Segment& s : segments) {
    for (double v : {s.x0, s.x1, s.y0, s.y1}) {
      EXPECT_GE(v, kOffset - kHalf - 1e-9);
      EXPECT_LE(v, kOffset + kHalf + 1e-9);
    }
  }
  if (!HaveTool("qpdf") || !HaveTool("pdftoppm")) GTEST_SKIP() << "qpdf or pdftoppm missing";
  testsupport::TempDir dir;
  const std::string pdfPath = (dir / "stripes.pdf").string();
  {
    std::ofstream out(pdfPath, std::ios::binary);
    out << MinimalPDF(segments);
  }
  EXPECT_EQ(std::system(("qpdf --check '" + pdfPath + "' > /dev/null 2>&1").c_str()), 0);
  const std::string stem = (dir / "page").string();
  ASSERT_EQ(std::system(("pdftoppm -r 72 -gray -singlefile '" + pdfPath + "' '" + stem + "'").c_str()), 0);
  const auto rows = ReadPGM(stem + ".pgm");
  ASSERT_EQ(rows.size(), 100u);
  // Dark pixels per band (pixel row 0 is the page's top, y = 100).
  auto darkIn = [&](int top, int bottom, int left, int right) {
    int dark = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) dark += rows[static_cast<size_t>(y)][static_cast<size_t>(x)] < 128;
    return dark;
  };
  // Bands: y in [60, 80] (45 degrees), [40, 60] (-45 and vertical), [20, 40]
  // (horizontal); inset by two pixels from the band edges.
  EXPECT_GT(darkIn(22, 38, 22, 78), 50);
  EXPECT_GT(darkIn(42, 58, 22, 78), 50);
  EXPECT_GT(darkIn(62, 78, 22, 78), 50);
  // Nothing outside the font.
  EXPECT_EQ(darkIn(0, 18, 0, 100), 0);
  EXPECT_EQ(darkIn(82, 100, 0, 100), 0);
  EXPECT_EQ(darkIn(0, 100, 0, 18), 0);
  EXPECT_EQ(darkIn(0, 100, 82, 100), 0);
}

#if defined(SPIRELLE_TEST_CAIRO)
TEST(RefractionFontPicture, ThreeStripesToPNG) {
  const std::vector<Segment> segments = StripeSegments();
  const int size = 400;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size, size);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_scale(cr, size / kPage, -size / kPage);
  cairo_translate(cr, 0, -kPage);
  cairo_set_source_rgb(cr, 0.1, 0.2, 0.55);
  cairo_set_line_width(cr, 0.4);
  for (const Segment& s : segments) {
    cairo_move_to(cr, s.x0, s.y0);
    cairo_line_to(cr, s.x1, s.y1);
  }
  cairo_stroke(cr);
  const std::string path = (testsupport::OutputDir() / "refraction_font_stripes.png").string();
  EXPECT_EQ(cairo_surface_write_to_png(surface, path.c_str()), CAIRO_STATUS_SUCCESS);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}
#endif

}  // namespace
