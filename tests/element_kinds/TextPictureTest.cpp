// Text where it leaves the program: glyph paths of a straight text written
// as the content of a minimal PDF (checked by qpdf, rendered by pdftoppm:
// ink only inside each glyph's box), and a picture for a person to look at:
// text around a closed rosette, repeated to fill it, its size following the
// rosette's varying width.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "colour/PaintStyle.h"
#include "element_kinds/TextObject.h"
#include "element_kinds/TextOnCurve.h"
#include "elements/Base.h"
#include "elements/CurveElement.h"
#include "elements/ElementKinds.h"
#include "elements/Recalc.h"
#include "foundation/AppCore.h"
#include "foundation/MemBlock.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "geometry/CompoundSpline.h"
#include "geometry/CurveData.h"
#include "geometry/SplinePoints.h"
#include "tests/support/TempDir.h"

#if defined(SPIRELLE_TEST_CAIRO)
#include <cairo.h>
#endif

namespace {

// Lays text out with the program's own layout and reads the glyph compounds back as cubic paths,
// judging them by the boxes round their points. A Box starts inverted, so the first point added
// sets all four sides. The first test writes a straight text into a PDF, has it rasterised and
// counts dark pixels against those boxes. The second puts varying widths on a rosette's segments,
// runs text round it and compares glyph sizes; built with Cairo, it also draws a PNG. In both,
// AppendPaths is the step that turns a compound into a box.
struct Box {
  double left = 1e300, top = 1e300, right = -1e300, bottom = -1e300;
  void Add(const PathPoint& p) {
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
};

// Every path of a compound as PDF path operators; the box of its points.
void AppendPaths(const CompoundSplineObject* c, std::ostringstream* out, Box* box) {
  // No fill operator is written here: the caller adds one f after all paths of a compound, so an
  // inner outline, as in the letter A, can cut a hole in the outer one.
  for (const SplinePoints* p = c->itsFirstPath; p != nullptr; p = p->itsNext) {
    const PathSegment* s = p->GetSegments(1);
    const int32_t n = p->GetSegmentCount(1);
    // An empty path has no first segment to start from.
    if (n == 0) continue;
    *out << s[0].p0.x << ' ' << s[0].p0.y << " m\n";
    // Only the first segment's p0 is written; each later segment is taken to start where the one
    // before it ended.
    for (int32_t i = 0; i < n; ++i) {
      *out << s[i].p1.x << ' ' << s[i].p1.y << ' ' << s[i].p2.x << ' ' << s[i].p2.y << ' ' << s[i].p3.x << ' '
           << s[i].p3.y << " c\n";
      // A cubic stays within the hull of its four points, so this box surely holds the outline,
      // though it may be somewhat larger.
      for (const PathPoint& q : {s[i].p0, s[i].p1, s[i].p2, s[i].p3}) box->Add(q);
    }
    *out << "h\n";
  }
}

// Objects are numbered by the order of the calls to object, and the references in their bodies (2
// 0 R, 3 0 R, 4 0 R) are fixed text, so the four calls must keep their order.
std::string MinimalPdf(const std::string& content, int width, int height) {
  std::ostringstream pdf;
  std::vector<long> offsets;
  pdf << "%PDF-1.4\n";
  auto object = [&](const std::string& body) {
    // The offset is taken before the object is written, and pushing it first makes offsets.size()
    // the object's own number, starting at 1.
    offsets.push_back(static_cast<long>(pdf.tellp()));
    pdf << offsets.size() << " 0 obj\n" << body << "\nendobj\n";
  };
  object("<< /Type /Catalog /Pages 2 0 R >>");
  object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(width) + " " + std::to_string(height) +
         "] /Contents 4 0 R /Resources << >> >>");
  // Length counts the content alone, without the newline added before endstream.
  object("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
  const long xref = static_cast<long>(pdf.tellp());
  // The count includes the free entry 0, so four objects give 5 here and in the trailer's Size.
  pdf << "xref\n0 " << offsets.size() + 1 << "\n0000000000 65535 f \n";
  for (long o : offsets) {
    // A table entry must be exactly 20 bytes: 10 digits, space, 5 digits, space, n, space,
    // newline. With the closing null that is 21, which fits.
    char line[24];
    std::snprintf(line, sizeof line, "%010ld 00000 n \n", o);
    pdf << line;
  }
  pdf << "trailer\n<< /Size " << offsets.size() + 1 << " /Root 1 0 R >>\nstartxref\n" << xref << "\n%%EOF\n";
  return pdf.str();
}

bool HaveTool(const char* name) {
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(TextPicture, GlyphPathsInAPdfInkOnlyInsideTheirBoxes) {
  if (!HaveTool("qpdf") || !HaveTool("pdftoppm")) GTEST_SKIP() << "qpdf or pdftoppm missing";
  // Declared before the text, so it is destroyed after it.
  CApplicationCore app;
  XTextObject text;
  text.itsFontName->SetCFString(host::UnicodeString("DejaVu Sans"));
  text.itsText->SetCFString(host::UnicodeString("AB"));
  text.TextFontSize = 72;
  text.IsOriginalWidth = text.IsOriginalHeight = 1;
  ASSERT_EQ(text.RecalcCurveItself(nullptr, 1, false), 0);
  std::ostringstream content;
  content.precision(10);
  std::vector<Box> boxes;
  // The text's frame centred on the page.
  content << "1 0 0 1 100 60 cm\n";
  // The layout yields one compound per letter, so AB gives two boxes, and each letter is filled on
  // its own.
  for (const CompoundSplineObject* c = text.itsSplines.head; c != nullptr; c = c->itsNext) {
    Box box;
    AppendPaths(c, &content, &box);
    content << "f\n";
    boxes.push_back(box);
  }
  ASSERT_EQ(boxes.size(), 2u);
  const auto dir = testsupport::OutputDir();
  const std::string pdf = (dir / "text-glyphs.pdf").string(), stem = (dir / "text-glyphs").string();
  std::ofstream(pdf, std::ios::binary) << MinimalPdf(content.str(), 200, 120);
  ASSERT_EQ(std::system(("qpdf --check '" + pdf + "' >/dev/null 2>&1").c_str()), 0);
  // At 72 dots per inch a PDF unit is one pixel, so pixels compare directly with box coordinates.
  // With -singlefile no page number is added, and the output is the stem plus .pgm.
  ASSERT_EQ(std::system(("pdftoppm -r 72 -gray -singlefile '" + pdf + "' '" + stem + "'").c_str()), 0);
  std::ifstream pgm(stem + ".pgm", std::ios::binary);
  std::string magic;
  int w = 0, h = 0, maxValue = 0;
  pgm >> magic >> w >> h >> maxValue;
  // One whitespace byte separates the header from the pixels; left unread, it would shift the
  // whole image by one.
  pgm.get();
  ASSERT_EQ(magic, "P5");
  ASSERT_EQ(w, 200);
  std::vector<unsigned char> pixels(static_cast<size_t>(w) * h);
  pgm.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
  std::vector<int> ink(boxes.size(), 0);
  int outside = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Paper is near 255; edge pixels less than about half covered are passed over too.
      if (pixels[static_cast<size_t>(y) * w + x] > 128) continue;
      // The pixel's centre in page space (y up), then in the text's frame.
      const double px = x + 0.5 - 100, py = (h - y - 0.5) - 60;
      bool inside = false;
      for (size_t k = 0; k < boxes.size(); ++k) {
        const Box& b = boxes[k];
        // One unit of slack allows for edge pixels that the outline only partly covers.
        if (px >= b.left - 1 && px <= b.right + 1 && py >= b.top - 1 && py <= b.bottom + 1) {
          inside = true;
          ++ink[k];
        }
      }
      if (!inside) ++outside;
    }
  }
  EXPECT_EQ(outside, 0);
  // A blank page would also have no ink outside, so each glyph must show some of its own.
  for (size_t k = 0; k < ink.size(); ++k) EXPECT_GT(ink[k], 100) << k;
}

// The rosette of the curve tests (Curve-Cycl on a Base-Circle).
std::unique_ptr<CurveDataObject> Rosette(double baseWidth, double wave, double frequency) {
  auto* base = new XBase();
  base->SetKindCode(kKindBaseCircle);
  base->Width = base->Height = baseWidth;
  auto* curve = new XCurve();
  curve->SetKindCode(kKindCurveCycl);
  curve->itsAncestor = base;
  base->itsDependants->Append(curve);
  curve->Freq = frequency;
  curve->RastX = curve->RastY = wave;
  auto copy = std::make_unique<CurveDataObject>();
  // If the recalculation fails, the copy stays as constructed; the caller checks the segment count
  // before using it.
  if (curve->RecalcCurveItself(curve, 1, false) == kRecalcDone && curve->itsSplines.head != nullptr)
    copy->CopyFrom(curve->itsSplines.head->itsFirstPath->GetCurveDataObject(1));
  curve->DeleteSplines(false);
  delete base;
  return copy;
}

TEST(TextPicture, TextAroundARosetteFollowsItsWidth) {
  CApplicationCore app;
  XTextOnCurve text;
  text.itsFontName->SetCFString(host::UnicodeString("DejaVu Sans"));
  text.itsText->SetCFString(host::UnicodeString("SPIRELLE"));
  std::unique_ptr<CurveDataObject> rosette = Rosette(200, 20, 7);
  const int32_t n = rosette->GetSegmentCount();
  ASSERT_GT(n, 8);
  // Widths rising and falling three times around the curve.
  auto widthAt = [](double u) { return 6 + 4 * std::sin(3 * 2 * 3.14159265358979323846 * u); };
  PathSegment* s = rosette->GetSegments();
  for (int32_t i = 0; i < n; ++i) {
    s[i].startWidth1 = widthAt(static_cast<double>(i) / n);
    // The same value as the next segment's start, which keeps the width continuous across joints.
    s[i].endWidth1 = widthAt(static_cast<double>(i + 1) / n);
  }
  xPaintStyleObject pen;
  pen.itsThickness = 0;
  SplinePoints baseline(&text, 0, 41, &pen);
  // The unique_ptr gives up the curve here, so the widths are written through it beforehand.
  baseline.SetMainCurve(rosette.release(), false);
  baseline.CloseCurve(-1, 1, 1e-6);

  text.TextFontSizeType = 1;
  text.TextFontSizeScale = 100;
  // Read from the finished baseline, so the widths must already be set.
  text.TextFontSize = baseline.GetMaxStrokeWidth(1);
  text.BuildGlyphLinesHook();
  TextOnCurveSettings settings = text.MakeSettings();
  // The layout takes its settings as a raw block; this test allocates it, fills it bytewise and
  // disposes of it after the call.
  void* block = NewBlock(sizeof settings);
  std::memcpy(block, &settings, sizeof settings);
  EXPECT_EQ(LayoutTextOnCurve(block, &text, 1, false, nullptr, &baseline, 0, nullptr), 0);
  DisposeBlock(block);

  std::vector<double> heights;
  for (const CompoundSplineObject* c = text.itsSplines.head; c != nullptr; c = c->itsNext) {
    Box box;
    std::ostringstream ignored;
    AppendPaths(c, &ignored, &box);
    // Letters turn with the curve, so the larger side is a steadier measure of size than width or
    // height alone.
    heights.push_back(std::max(box.right - box.left, box.bottom - box.top));
  }
  // Several copies of the eight letters run round the rosette, their sizes
  // following the width.
  EXPECT_GT(heights.size(), 16u);
  // The widths differ by a factor of five; asking only for two leaves room for letters of
  // different shapes.
  EXPECT_GT(*std::max_element(heights.begin(), heights.end()),
            2 * *std::min_element(heights.begin(), heights.end()));

#if defined(SPIRELLE_TEST_CAIRO)
  constexpr int kSize = 520;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSize, kSize);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_translate(cr, kSize / 2.0, kSize / 2.0);
  // The negative y scale turns Cairo's downward axis up. About 520 / 1.8 = 289 units fit across
  // the image, centred on the origin.
  cairo_scale(cr, 1.8, -1.8);
  auto trace = [cr](const SplinePoints* p) {
    const PathSegment* seg = p->GetSegments(1);
    const int32_t count = p->GetSegmentCount(1);
    if (count == 0) return;
    cairo_move_to(cr, seg[0].p0.x, seg[0].p0.y);
    for (int32_t i = 0; i < count; ++i)
      cairo_curve_to(cr, seg[i].p1.x, seg[i].p1.y, seg[i].p2.x, seg[i].p2.y, seg[i].p3.x, seg[i].p3.y);
    cairo_close_path(cr);
  };
  cairo_set_source_rgb(cr, 0.7, 0.7, 0.7);
  cairo_set_line_width(cr, 0.3);
  trace(&baseline);
  cairo_stroke(cr);
  cairo_set_source_rgb(cr, 0.1, 0.2, 0.6);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  // All paths of a compound are traced before the fill, which also clears the current path for the
  // next letter.
  for (const CompoundSplineObject* c = text.itsSplines.head; c != nullptr; c = c->itsNext) {
    for (const SplinePoints* p = c->itsFirstPath; p != nullptr; p = p->itsNext) trace(p);
    cairo_fill(cr);
  }
  const std::string file = (testsupport::OutputDir() / "text-around-rosette.png").string();
  EXPECT_EQ(cairo_surface_write_to_png(surface, file.c_str()), CAIRO_STATUS_SUCCESS);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
#endif
  text.DeleteSplines(false);
}

}  // namespace
