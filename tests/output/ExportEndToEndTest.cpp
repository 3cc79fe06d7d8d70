// A document of rosettes, a tiled cut, a clipping group, a spot colour and a
// gradient exported both ways through the writers; the PDF rendered by
// pdftoppm, the Illustrator file by Ghostscript over a hand-written reading
// of its operators, and the same layer drawn on the screen into a bitmap
// must show ink at the same places and nowhere else. A text, whose glyphs
// with counters are compound paths, shows the same ink in both files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ExportTestSupport.h"
#include "RenderTools.h"
#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "element_kinds/Cut.h"
#include "element_kinds/Group.h"
#include "element_kinds/TextObject.h"
#include "elements/Base.h"
#include "elements/ElementKinds.h"
#include "elements/ElementServices.h"
#include "elements/Recalc.h"
#include "geometry/CompoundSpline.h"
#include "geometry/CurveData.h"
#include "geometry/Cutting.h"
#include "geometry/KernelServices.h"
#include "geometry/SplinePoints.h"
#include "host/Graphics.h"
#include "output/GraphicsOutputPane.h"
#include "output/IllustratorWriter.h"
#include "output/LayerOutput.h"
#include "output/PDFWriter.h"
#include "tests/element_kinds/CutTestHelpers.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempDir.h"

using namespace output_test;

namespace {

constexpr double kPage = 300;  // points, square
constexpr int kDpi = 150;
constexpr int kPixels = kPage * kDpi / 72;  // 625

char gCanvasTag;
XGPane* const kCanvas = reinterpret_cast<XGPane*>(&gCanvasTag);
CDocument* gDocument = nullptr;

xPaintStyleObject StrokePen(const xColorObj& color, double width) {
  xPaintStyleObject pen = Pen(width, kPaintStroke, 1, 1);
  pen.itsStrokePaint->SetColor(&color);
  return pen;
}

// A closed polygon approximating a circle (as straight segments).
std::unique_ptr<CurveDataObject> Circle(double cx, double cy, double r, int n = 48) {
  auto curve = std::make_unique<CurveDataObject>();
  curve->AllocateSegments(n);
  for (int i = 0; i < n; ++i) {
    const double a0 = 2 * M_PI * i / n, a1 = 2 * M_PI * (i + 1) / n;
    curve->GetSegments()[i] = Line({cx + r * std::cos(a0), cy + r * std::sin(a0)},
                                   {cx + r * std::cos(a1), cy + r * std::sin(a1)});
  }
  curve->SetSegmentCount(n);
  curve->SetClosed(1);
  return curve;
}

// The element's computed paths: one compound per curve, painted by the pen.
void GivePaths(XElement* e, const std::vector<const CurveDataObject*>& curves, const xPaintStyleObject& pen) {
  *e->itsPaintStyle = pen;
  for (const CurveDataObject* c : curves) {
    auto* path = new SplinePoints(e, 0, 1, &pen);  // kind 1: a curve painted by its pen
    path->SetMainCurve(const_cast<CurveDataObject*>(c), true);
    path->UpdateBounds(e, nullptr);  // the screen draws only paths in its area
    e->NewSplineFromPoints(path);
  }
}

// A ink mask of a rendered page: true where a pixel is darker than paper.
std::vector<char> InkOf(const Raster& r) {
  std::vector<char> ink(static_cast<size_t>(r.width) * r.height);
  for (int y = 0; y < r.height; ++y)
    for (int x = 0; x < r.width; ++x) {
      int darkest = 255;
      for (int c = 0; c < r.channels; ++c) darkest = std::min<int>(darkest, r.At(x, y, c));
      ink[static_cast<size_t>(y) * r.width + x] = darkest < 200;
    }
  return ink;
}

// Pixels inked in a but not within two pixels of ink in b.
int Unmatched(const std::vector<char>& a, const std::vector<char>& b, int w, int h) {
  int n = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!a[static_cast<size_t>(y) * w + x]) continue;
      bool found = false;
      for (int dy = -2; dy <= 2 && !found; ++dy)
        for (int dx = -2; dx <= 2 && !found; ++dx) {
          const int xx = x + dx, yy = y + dy;
          found = xx >= 0 && yy >= 0 && xx < w && yy < h && b[static_cast<size_t>(yy) * w + xx];
        }
      if (!found) ++n;
    }
  return n;
}

// Whether the ink mask has ink within three pixels of the page point (x, y)
// (points from the page's centre, y up).
bool InkNear(const std::vector<char>& ink, double x, double y) {
  const int px = static_cast<int>((x + kPage / 2) * kDpi / 72), py = static_cast<int>((kPage / 2 - y) * kDpi / 72);
  for (int dy = -3; dy <= 3; ++dy)
    for (int dx = -3; dx <= 3; ++dx) {
      const int xx = px + dx, yy = py + dy;
      if (xx >= 0 && yy >= 0 && xx < kPixels && yy < kPixels && ink[static_cast<size_t>(yy) * kPixels + xx])
        return true;
    }
  return false;
}

class ExportEndToEndTest : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    doc->itsDocSetup->itsWidth = kPage;
    doc->itsDocSetup->itsHeight = kPage;
    gDocument = doc.get();
    ElementDocumentServices documents = GetElementDocumentServices();
    documents.GetCanvasDocument = [](const XGPane* canvas) { return canvas == kCanvas ? gDocument : nullptr; };
    InstallElementDocumentServices(documents);
  }
  void TearDown() override {
    ElementDocumentServices documents = GetElementDocumentServices();
    documents.GetCanvasDocument = nullptr;
    InstallElementDocumentServices(documents);
    gDocument = nullptr;
    ExportTest::TearDown();
  }

  // Every element of the layer draws on the stand-in canvas.
  void OnCanvas(XGodFather* layer) {
    for (XElement* e = layer; e != nullptr; e = e->itsNextDrawn) e->itsCanvas = kCanvas;
  }

  // The document's layers written by both writers: the PDF (checked by qpdf)
  // rendered by pdftoppm, the Illustrator file by Ghostscript over the
  // test's reading of its operators, both in grey at kDpi.
  struct Renders {
    std::string eps, pdfContent;
    Raster fromPDF, fromEPS;
  };
  void RenderBoth(Renders* out) {
    RecordingPane pagePane(kPage, kPage);
    auto makeTarget = [&](PathOutputMode mode, XFileReader* stream) {
      auto t = std::make_unique<PathOutputTarget>(mode, stream, &pagePane);
      UseDocumentExportLists(doc.get(), t.get());
      return t;
    };
    MemoryStream eps;
    {
      auto t = makeTarget(PathOutIllustrator, eps.get());
      WriteIllustratorHeader(doc.get(), t.get());
      WriteLayersIllustrator(doc.get(), t.get());
      AIWriteTrailer(eps.get());
    }
    MemoryStream content, pdf;
    {
      auto t = makeTarget(PathOutPDF, content.get());
      WriteLayersPDF(doc.get(), t.get());
      const std::string bytes = content.Text();
      auto f = makeTarget(PathOutPDF, pdf.get());
      WritePDFDocument(doc.get(), bytes.data(), static_cast<int64_t>(bytes.size()), f.get());
    }
    out->eps = eps.Text();
    out->pdfContent = content.Text();

    WriteFile(dir / "art.pdf", pdf.Text());
    ToolResult r = RunTool("qpdf --check " + Quoted(dir / "art.pdf"));
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("WARNING"), std::string::npos) << r.output;
    r = RunTool("pdftoppm -r 150 -gray -singlefile " + Quoted(dir / "art.pdf") + " " + Quoted(dir / "pdf"));
    ASSERT_EQ(r.status, 0) << r.output;
    out->fromPDF = ReadPNM(dir / "pdf.pgm");

    const std::string prolog = ReadFile(testsupport::SourcePath("tests/output/fixtures/illustrator-test-prolog.ps"));
    ASSERT_FALSE(prolog.empty());
    WriteFile(dir / "art.ps", "/PageWidth 300 def /PageHeight 300 def\n" + prolog + out->eps);
    r = RunTool("gs -dSAFER -dBATCH -dNOPAUSE -q -r150 -sDEVICE=pgmraw -sOutputFile=" + Quoted(dir / "eps.pgm") +
                " " + Quoted(dir / "art.ps"));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "");
    out->fromEPS = ReadPNM(dir / "eps.pgm");
    ASSERT_EQ(out->fromPDF.width, kPixels);
    ASSERT_EQ(out->fromEPS.width, kPixels);
  }
  testsupport::TempDir dir;
};

TEST_F(ExportEndToEndTest, PDFIllustratorAndScreenShowTheSameInk) {
  XGodFather* layer = AddLayer("Art");

  xColorObj gold;
  gold.SetCMYK(1, "Gold", nullptr, 0, 0.3, 1, 0.2);
  xColorObj black;
  black.SetCMYK(0, nullptr, nullptr, 0, 0, 0, 1);
  xColorObj cyan;
  cyan.SetCMYK(0, nullptr, nullptr, 1, 0, 0, 0);

  // 1. A rosette computed by its curve on a circle base (the base hidden),
  // stroked in the spot colour, left of the centre.
  auto* base = new XBase();
  base->SetKindCode(kKindBaseCircle);
  base->Width = base->Height = 90;
  base->visible = 0;
  auto* rosette = new XCurve();
  rosette->SetKindCode(kKindCurveCycl);
  rosette->Freq = 9;
  rosette->RastX = rosette->RastY = 12;

  // 2. A tiled square cut (2 by 2 tiles of 40) whose member holds the pieces
  // of a smaller rosette that the cutting left inside the tiles.
  auto* cut = new XCut();
  cut_test::Apply(cut, {kKindCutSquare, 40, 40, 2, 2, 0, 0, true, true});
  cut->itsPaintStyle->itsPaintType = kPaintNothing;
  auto* cutMember = new XCurve();

  // 3. A group clipped by a filled and stroked circle (mask mode 1) around a
  // black star of lines.
  auto* group = new XGroupObject();
  auto* mask = new XCurve();
  auto* clipped = new XCurve();

  // 4. A square filled with a gradient from cyan to black.
  auto* shaded = new XCurve();

  base->AttachToAncestor(layer, nullptr);
  rosette->AttachToAncestor(base, nullptr);
  for (XElement* e : std::initializer_list<XElement*>{cut, cutMember, group, mask, clipped, shaded})
    e->AttachToAncestor(layer, nullptr);
  // Drawn in this order; the cut's member, the mask and the star are members.
  XElement* order[] = {base, rosette, cut, cutMember, group, mask, clipped, shaded};
  XElement* last = layer;
  for (XElement* e : order) last->itsNextDrawn = e, last = e;
  last->itsNextDrawn = nullptr;
  cutMember->itsGroupParent = cut;
  mask->itsGroupParent = group;
  clipped->itsGroupParent = group;
  group->SetClippingMask(mask, 1);
  OnCanvas(layer);

  // The rosette's own recalculation, moved left.
  ASSERT_EQ(rosette->RecalcCurveItself(rosette, 1, false), kRecalcDone);
  ASSERT_NE(rosette->itsSplines.head, nullptr);
  {
    CurveDataObject moved;
    moved.CopyFrom(rosette->itsSplines.head->itsFirstPath->GetCurveDataObject(1));
    for (int32_t i = 0; i < moved.GetSegmentCount(); ++i) {
      PathSegment& s = moved.GetSegments()[i];
      for (PathPoint* p : {&s.p0, &s.p1, &s.p2, &s.p3}) p->x -= 80, p->y += 60;
    }
    rosette->DeleteSplines(false);
    GivePaths(rosette, {&moved}, StrokePen(gold, 1.5));
  }
  ASSERT_GT(rosette->itsSplines.head->itsFirstPath->GetSegmentCount(1), 20);

  // The cut pieces: a rosette of its own cut by the square's tiles through
  // the kernel's cutting, then moved to the lower left.
  {
    auto* pieceBase = new XBase();
    pieceBase->SetKindCode(kKindBaseCircle);
    pieceBase->Width = pieceBase->Height = 36;
    auto* pieceCurve = new XCurve();
    pieceCurve->SetKindCode(kKindCurveCycl);
    pieceCurve->itsAncestor = pieceBase;
    pieceBase->itsDependants->Append(pieceCurve);
    pieceCurve->Freq = 7;
    pieceCurve->RastX = pieceCurve->RastY = 5;
    ASSERT_EQ(pieceCurve->RecalcCurveItself(pieceCurve, 1, false), kRecalcDone);
    CurveDataObject small;
    small.CopyFrom(pieceCurve->itsSplines.head->itsFirstPath->GetCurveDataObject(1));
    small.ComputeBounds(nullptr, nullptr);
    small.ComputeControlBounds(nullptr);
    pieceCurve->DeleteSplines(false);
    delete pieceBase;

    CPtrArray<CurveDataObject> pieces(10, false);
    XCurve probe;
    SplinePoints splitter(nullptr, 0, 0, nullptr);
    CutRequest request;
    request.curve = &small;
    request.element = &probe;
    request.cut = cut;
    request.output = &pieces;
    ASSERT_EQ(splitter.SplitAtLineCrossings(&request), 0);
    ASSERT_GT(pieces.GetCount(), 4);
    std::vector<const CurveDataObject*> list;
    for (int32_t i = 1; i <= pieces.GetCount(); ++i) {
      CurveDataObject* c = pieces.GetItem(i);
      for (int32_t k = 0; k < c->GetSegmentCount(); ++k) {
        PathSegment& s = c->GetSegments()[k];
        for (PathPoint* p : {&s.p0, &s.p1, &s.p2, &s.p3}) p->x -= 70, p->y -= 70;
      }
      list.push_back(c);
    }
    GivePaths(cutMember, list, StrokePen(black, 1));
    pieces.DeleteAll();
  }

  // The clip circle (right, up) and the star of lines through it.
  {
    xPaintStyleObject maskPen = StrokePen(black, 2);
    maskPen.itsPaintType = kPaintFillAndStroke;
    xColorObj paper;
    paper.SetCMYK(0, nullptr, nullptr, 0, 0, 0, 0.1);
    maskPen.itsFillPaint->SetColor(&paper);
    const auto circle = Circle(70, 60, 40);
    GivePaths(mask, {circle.get()}, maskPen);
    std::vector<std::unique_ptr<CurveDataObject>> lines;
    std::vector<const CurveDataObject*> list;
    for (int i = 0; i < 8; ++i) {
      const double a = M_PI * i / 8;
      auto line = std::make_unique<CurveDataObject>();
      line->AllocateSegments(1);
      line->GetSegments()[0] = Line({70 - 70 * std::cos(a), 60 - 70 * std::sin(a)},
                                    {70 + 70 * std::cos(a), 60 + 70 * std::sin(a)});
      line->SetSegmentCount(1);
      list.push_back(line.get());
      lines.push_back(std::move(line));
    }
    GivePaths(clipped, list, StrokePen(black, 2));
  }

  // The gradient square (right, down), and the export lists.
  doc->ResetUsedColorLists();
  doc->itsUsedColors->Append(new xColorObj(gold));
  auto* gradient = new xGradientObj();
  gradient->itsName = new xCFStringHandler(Str("Deep"));
  gradient->itsStops = new CPtrArray<xGradientColorPoint>();
  gradient->itsStops->Append(new xGradientColorPoint(1, &cyan, 0, 0.5));
  gradient->itsStops->Append(new xGradientColorPoint(1, &black, 1, 0.5));
  doc->itsUsedGradients->Append(gradient);
  {
    xPaintStyleObject fill = Pen(0, kPaintFill);
    fill.itsFillPaint->SetGradient(gradient);
    CurveDataObject square;
    square.AllocateSegments(4);
    const PathPoint a{40, -110}, b{110, -110}, c{110, -40}, d{40, -40};
    square.GetSegments()[0] = Line(a, b);
    square.GetSegments()[1] = Line(b, c);
    square.GetSegments()[2] = Line(c, d);
    square.GetSegments()[3] = Line(d, a);
    square.SetSegmentCount(4);
    square.SetClosed(1);
    GivePaths(shaded, {&square}, fill);
  }

  // --- the two files
  Renders files;
  ASSERT_NO_FATAL_FAILURE(RenderBoth(&files));
  const std::string& epsText = files.eps;
  EXPECT_NE(epsText.find("%%DocumentCustomColors: (Gold)\r"), std::string::npos);
  EXPECT_NE(epsText.find("%AI5_BeginGradient: (Deep)\r"), std::string::npos);
  EXPECT_NE(files.pdfContent.find("/CS1 CS 1 SCN\r"), std::string::npos);
  EXPECT_NE(files.pdfContent.find("BX /Sh1 sh EX Q\r"), std::string::npos);
  const Raster& fromPDF = files.fromPDF;
  const Raster& fromEPS = files.fromEPS;

  // --- the screen: the same walk drawn into a bitmap of the same pixels.
  auto bitmap = host::Bitmap::Create(kPixels, kPixels, host::PixelLayout::kOpaqueRGB);
  bitmap->Fill(host::RGBA{1, 1, 1, 1});
  {
    host::GraphicsContext g(*bitmap);
    g.ScaleCTM(kDpi / 72.0, kDpi / 72.0);
    g.TranslateCTM(kPage / 2, kPage / 2);
    GraphicsOutputPane pane(&g, kPage, kPage);
    // The compounds ask the drawing context which document area it draws.
    KernelServices kernel = GetKernelServices();
    const KernelServices saved = kernel;
    kernel.GetDocumentArea = [](const XGDrawContext*, xBoundsRect* out) { *out = {-1e9, -1e9, 1e9, 1e9}; };
    InstallKernelServices(kernel);
    char contextTag;
    PathOutputTarget screen(PathOutScreen, nullptr, &pane, reinterpret_cast<XGDrawContext*>(&contextTag));
    EmitLayerElements(layer, &screen);
    InstallKernelServices(saved);
    g.Flush();
  }
  Raster fromScreen;
  fromScreen.width = fromScreen.height = kPixels;
  fromScreen.channels = 3;
  for (int y = 0; y < kPixels; ++y)
    for (int x = 0; x < kPixels; ++x) {
      const host::Pixel8 p = bitmap->ReadPixel(x, y);
      fromScreen.pixels.insert(fromScreen.pixels.end(), {p.red, p.green, p.blue});
    }

  const auto pdfInk = InkOf(fromPDF), epsInk = InkOf(fromEPS), screenInk = InkOf(fromScreen);

  // Probes: ink on the rosette, the cut pieces, the star inside the circle,
  // the gradient square; paper outside the clip circle along the star's
  // lines and in the empty corners.
  auto pixel = [&](double x, double y) {
    const int px = static_cast<int>((x + kPage / 2) * kDpi / 72), py = static_cast<int>((kPage / 2 - y) * kDpi / 72);
    return static_cast<size_t>(py) * kPixels + px;
  };
  auto inkNear = [&](const std::vector<char>& ink, double x, double y) {
    const size_t at = pixel(x, y);
    for (int dy = -3; dy <= 3; ++dy)
      for (int dx = -3; dx <= 3; ++dx)
        if (ink[at + static_cast<size_t>(dy * kPixels + dx)]) return true;
    return false;
  };
  const CurveDataObject* ring = rosette->itsSplines.head->itsFirstPath->GetCurveDataObject(1);
  struct Probe {
    double x, y;
    bool ink;
    const char* what;
  };
  std::vector<Probe> probes;
  for (int32_t i = 0; i < ring->GetSegmentCount(); i += 7)
    probes.push_back({ring->GetSegments()[i].p0.x, ring->GetSegments()[i].p0.y, true, "rosette"});
  const PathSegment& piece = cutMember->itsSplines.head->itsFirstPath->GetCurveDataObject(1)->GetSegments()[0];
  probes.push_back({piece.p0.x, piece.p0.y, true, "cut piece"});
  probes.push_back({70, 60, true, "star centre"});
  probes.push_back({70 + 35, 60, true, "star inside the circle"});
  probes.push_back({70 + 60, 60, false, "star outside the circle"});
  probes.push_back({70, 60 - 55, false, "star below the circle"});
  probes.push_back({75, -75, true, "gradient"});
  probes.push_back({-130, -130, false, "corner"});
  probes.push_back({130, 130, false, "corner"});
  probes.push_back({0, 0, false, "centre"});
  for (const Probe& p : probes) {
    EXPECT_EQ(inkNear(pdfInk, p.x, p.y), p.ink) << "PDF " << p.what << " at " << p.x << "," << p.y;
    EXPECT_EQ(inkNear(epsInk, p.x, p.y), p.ink) << "EPS " << p.what << " at " << p.x << "," << p.y;
    EXPECT_EQ(inkNear(screenInk, p.x, p.y), p.ink) << "screen " << p.what << " at " << p.x << "," << p.y;
  }
  // Everywhere else: ink in one picture is ink in the others, give or take
  // two pixels of antialiasing.
  EXPECT_LT(Unmatched(pdfInk, epsInk, kPixels, kPixels), 20);
  EXPECT_LT(Unmatched(epsInk, pdfInk, kPixels, kPixels), 20);
  EXPECT_LT(Unmatched(pdfInk, screenInk, kPixels, kPixels), 20);
  EXPECT_LT(Unmatched(screenInk, pdfInk, kPixels, kPixels), 20);
}

// A text is written as the outlines of its glyphs; a glyph of two contours
// (the O and its counter) as one compound path, painted once at its end.
// Both files show ink on the glyphs' outlines and none in the counter.
TEST_F(ExportEndToEndTest, TextAndItsCountersShowTheSameInkInBothFiles) {
  XGodFather* layer = AddLayer("Text");
  auto* text = new XTextObject();
  text->itsFontName->SetCFString(host::UnicodeString("DejaVu Sans"));
  text->itsText->SetCFString(host::UnicodeString("IO"));
  text->TextFontSize = 100;
  text->IsOriginalWidth = text->IsOriginalHeight = 1;
  xColorObj black;
  black.SetCMYK(0, nullptr, nullptr, 0, 0, 0, 1);
  xPaintStyleObject fill = Pen(0, kPaintFill);
  fill.itsFillPaint->SetColor(&black);
  *text->itsPaintStyle = fill;
  Fill(layer, {text});
  OnCanvas(layer);
  text->MarkForRecalc();
  ASSERT_EQ(text->UpdateIfNeeded(false), 0);

  // Each glyph's bounds and contours, from the text's own outlines.
  struct Glyph {
    double left = 1e300, right = -1e300, bottom = 1e300, top = -1e300;
    int contours = 0;
  };
  std::vector<Glyph> glyphs;
  for (const CompoundSplineObject* c = text->itsSplines.head; c != nullptr; c = c->itsNext) {
    Glyph g;
    for (const SplinePoints* p = c->itsFirstPath; p != nullptr; p = p->itsNext) {
      if (p->GetSegmentCount(1) == 0) continue;
      ++g.contours;
      const PathSegment* s = p->GetSegments(1);
      for (int32_t i = 0; i < p->GetSegmentCount(1); ++i)
        for (const PathPoint& q : {s[i].p0, s[i].p1, s[i].p2, s[i].p3}) {
          g.left = std::min(g.left, q.x), g.right = std::max(g.right, q.x);
          g.bottom = std::min(g.bottom, q.y), g.top = std::max(g.top, q.y);
        }
    }
    if (g.contours > 0) glyphs.push_back(g);
  }
  ASSERT_EQ(glyphs.size(), 2u);
  std::sort(glyphs.begin(), glyphs.end(), [](const Glyph& a, const Glyph& b) { return a.left < b.left; });
  const Glyph& stem = glyphs[0];
  const Glyph& ring = glyphs[1];
  ASSERT_EQ(stem.contours, 1);
  ASSERT_EQ(ring.contours, 2);
  for (const Glyph& g : glyphs) {
    ASSERT_GT(g.left, -kPage / 2 + 10);
    ASSERT_LT(g.right, kPage / 2 - 10);
    ASSERT_GT(g.bottom, -kPage / 2 + 10);
    ASSERT_LT(g.top, kPage / 2 - 10);
  }

  Renders files;
  ASSERT_NO_FATAL_FAILURE(RenderBoth(&files));
  EXPECT_NE(files.eps.find("*u\r"), std::string::npos);
  EXPECT_NE(files.eps.find("*U\r"), std::string::npos);
  const auto pdfInk = InkOf(files.fromPDF), epsInk = InkOf(files.fromEPS);

  const double middle = (ring.bottom + ring.top) / 2;
  struct Probe {
    double x, y;
    bool ink;
    const char* what;
  } probes[] = {
      {(stem.left + stem.right) / 2, (stem.bottom + stem.top) / 2, true, "the I's stem"},
      {ring.left + 2, middle, true, "the O's left side"},
      {ring.right - 2, middle, true, "the O's right side"},
      {(ring.left + ring.right) / 2, middle, false, "the O's counter"},
      {(stem.left + ring.right) / 2, stem.top + 20, false, "above the text"},
      {(stem.left + ring.right) / 2, stem.bottom - 20, false, "below the text"},
  };
  for (const Probe& p : probes) {
    EXPECT_EQ(InkNear(pdfInk, p.x, p.y), p.ink) << "PDF " << p.what << " at " << p.x << "," << p.y;
    EXPECT_EQ(InkNear(epsInk, p.x, p.y), p.ink) << "EPS " << p.what << " at " << p.x << "," << p.y;
  }
  EXPECT_LT(Unmatched(pdfInk, epsInk, kPixels, kPixels), 20);
  EXPECT_LT(Unmatched(epsInk, pdfInk, kPixels, kPixels), 20);
}

}  // namespace
