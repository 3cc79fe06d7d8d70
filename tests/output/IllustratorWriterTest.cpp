// The Illustrator prolog: header comments from the page and the layers'
// plates, the colour comments, the gradient definitions and the palette.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ExportTestSupport.h"
#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "output/ExportServices.h"
#include "output/IllustratorWriter.h"

using namespace output_test;

namespace {

// Checks the text of the Illustrator prolog and its parts against literal strings. Most tests set
// up a document, let the fixture run the header writer over it into a fresh stream, and then look
// for whole lines or for runs of neighbouring lines. Gradient definitions and swatches are also
// written on their own, straight into a memory stream, and compared in full. Colours reach the
// header through the document's used lists, which a test fills by hand or has collected from the
// elements, so they must be ready before the header is written.
xColorObj Spot(const char* name, double c, double m, double y, double k, double tint = 1) {
  xColorObj color;
  color.SetCMYK(1, name, nullptr, c, m, y, k);
  color.itsTint = tint;
  return color;
}

// A gradient of the given stops (colour, position, midpoint).
struct Stop {
  xColorObj color;
  // Positions and midpoints are given as fractions and written as percentages, so 0.5 becomes 50.
  double position;
  double midpoint;
};
// The caller owns the result: tests hold it in a unique_ptr or append it to the document's list of
// used gradients. Stops are appended in the order given, so any reordering seen in the output
// comes from the writer.
xGradientObj* MakeGradient(const char* name, GradientType type, std::initializer_list<Stop> stops) {
  auto* g = new xGradientObj();
  g->itsType = type;
  g->itsName = new xCFStringHandler(Str(name));
  g->itsStops = new CPtrArray<xGradientColorPoint>();
  for (const Stop& s : stops) g->itsStops->Append(new xGradientColorPoint(1, &s.color, s.position, s.midpoint));
  return g;
}

// The leading 0 and null name, against the 1 and name in Spot, make this a plain colour that is
// written without a name.
xColorObj RGB(double r, double g, double b) {
  xColorObj c;
  c.SetRGB(0, nullptr, nullptr, r, g, b);
  return c;
}

class IllustratorWriterTest : public ExportTest {
 protected:
  // Each call writes a new header from the document as it stands, so a test can change a layer or
  // a setting and call again. A string taken earlier keeps the old state.
  std::string Header(OutputSettings settings = {}) {
    return Written(PathOutIllustrator, [&](PathOutputTarget* t) { WriteIllustratorHeader(doc.get(), t); },
                   settings);
  }
  // The line that starts with the key, without its CR ("" when missing).
  static std::string Line(const std::string& text, const std::string& key) {
    // This finds the first occurrence anywhere in the text, so the key has to be distinctive; the
    // "%" prefix and the colon see to that.
    const size_t at = text.find(key);
    if (at == std::string::npos) return "";
    // If no CR follows, find gives npos and the oversized length makes substr run to the end of
    // the text.
    return text.substr(at, text.find('\r', at) - at);
  }
};

TEST_F(IllustratorWriterTest, ThePageGivesTheTemplateBoxAndArtSize) {
  const std::string text = Header();
  // The 15 characters are the 14 of the version comment and its CR, so nothing may come before it.
  EXPECT_EQ(text.substr(0, 15), "%!PS-Adobe-3.0\r");
  EXPECT_EQ(Line(text, "%AI3_TemplateBox:"), "%AI3_TemplateBox: 0.5 -0.5 0.5 -0.5");
  EXPECT_EQ(Line(text, "%AI5_ArtSize:"), "%AI5_ArtSize: 596 842");
  // Halves of 297.65 and 420.95: fractions above one half count from the
  // next whole number (-0.35 and -0.05).
  EXPECT_NEAR(TemplateBoxOffset(595.3, false), 0.85, 1e-12);
  // The flag picks the sign. Without it the result is 0.5 - (-0.35) = 0.85, with it -0.5 + (-0.05)
  // = -0.55. The page of 596 by 842 has whole halves, 298 and 421, which leaves the plain 0.5 and
  // -0.5 above.
  EXPECT_NEAR(TemplateBoxOffset(841.9, true), -0.55, 1e-12);
  // A turned page swaps its sides.
  doc->itsDocSetup->itsOrientation = 1;
  EXPECT_EQ(Line(Header(), "%AI5_ArtSize:"), "%AI5_ArtSize: 842 596");
  // Without a canvas there is no view to open to.
  EXPECT_EQ(text.find("%AI5_OpenToView"), std::string::npos);
  // This still reads the header written before the page was turned.
  EXPECT_NE(text.find("%%EndProlog\r%%BeginSetup\r"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 11), "%%EndSetup\r");
}

TEST_F(IllustratorWriterTest, ProcessPlatesOfTheVisibleLayersNameTheColourUsage) {
  XGodFather* layer = AddLayer("L");
  auto* black = new Probe("K");
  // The probe reports this mask from GetUsedPlates, so the plates are set without giving the
  // element any real paint.
  black->plates = kPlateBlack;
  Fill(layer, {black});
  std::string text = Header();
  EXPECT_EQ(Line(text, "%%DocumentProcessColors:"), "%%DocumentProcessColors: Black");
  EXPECT_EQ(Line(text, "%AI3_ColorUsage:"), "%AI3_ColorUsage: Black&White");
  EXPECT_EQ(Line(text, "%AI5_NumLayers:"), "%AI5_NumLayers: 1");
  EXPECT_EQ(Line(text, "%AI5_OpenViewLayers:"), "%AI5_OpenViewLayers: 7");

  // One plate besides black is enough to turn the usage from Black&White to Color.
  black->plates = kPlateCyan | kPlateBlack;
  text = Header();
  EXPECT_EQ(Line(text, "%%DocumentProcessColors:"), "%%DocumentProcessColors: Cyan Black");
  EXPECT_EQ(Line(text, "%AI3_ColorUsage:"), "%AI3_ColorUsage: Color");

  // A hidden layer's plates do not count.
  layer->SetLayerVisible(0);
  text = Header();
  // With no plates left the process colour line is dropped altogether rather than written empty,
  // and the usage falls back to Color, not Black&White.
  EXPECT_EQ(text.find("%%DocumentProcessColors:"), std::string::npos);
  EXPECT_EQ(Line(text, "%AI3_ColorUsage:"), "%AI3_ColorUsage: Color");
}

TEST_F(IllustratorWriterTest, SpotColoursAreListedOncePerMode) {
  // The spots go straight into the used list, with no element in the document that uses them.
  doc->ResetUsedColorLists();
  doc->itsUsedColors->Append(new xColorObj(Spot("A", 0, 0.2, 0.8, 0)));
  xColorObj b;
  b.SetRGB(1, "B", nullptr, 0.5, 0.25, 1);
  doc->itsUsedColors->Append(new xColorObj(b));
  xColorObj c;
  c.SetGray(1, "C", nullptr, 0.25);
  doc->itsUsedColors->Append(new xColorObj(c));
  const std::string text = Header();
  EXPECT_NE(text.find("%%DocumentCustomColors: (A)\r%%+ (B)\r%%+ (C)\r"), std::string::npos);
  // The grey spot is listed among the CMYK ones as black only: 1 - 0.25 = 0.75. B is passed over
  // here, so C follows A directly as a continuation line.
  EXPECT_NE(text.find("%%CMYKCustomColor: 0 0.2 0.8 0 (A)\r%%+ 0 0 0 0.75 (C)\r"), std::string::npos);
  // Matching on into the next comment shows that B is the only RGB entry.
  EXPECT_NE(text.find("%%RGBCustomColor: 0.5 0.25 1 (B)\r%%DocumentNeededResources"), std::string::npos);
}

TEST_F(IllustratorWriterTest, GradientDefinitionsListLinearStopsFromTheEnd) {
  std::unique_ptr<xGradientObj> g(MakeGradient(
      "RB", kGradientLinear, {{RGB(1, 0, 0), 0, 0.05}, {RGB(0, 0, 1), 1.2, 0.5}}));
  MemoryStream s;
  WriteAIGradientDefinition(g.get(), s.get());
  // Blue first; its position 1.2 is written 100, red's midpoint 0.05 is 13.
  EXPECT_EQ(s.Text(),
            "%AI5_BeginGradient: (RB)\r(RB) 0 2 Bd\r[\r0 0 1 2 50 100 %_Bs\r1 0 0 2 13 0 %_Bs\rBD\r"
            "%AI5_EndGradient\r");

  // A radial gradient keeps its order; spot and grey stops.
  std::unique_ptr<xGradientObj> r(MakeGradient(
      "Glow", kGradientRadial, {{Spot("Gold", 0.1, 0.2, 0.3, 0.4, 0.25), 0, 0.95}, {[] {
                                                                                   xColorObj grey;
                                                                                   // An unnamed grey is written as its value alone,
                                                                                   // followed by its kind, midpoint and position: 0.5 0
                                                                                   // 50 100.
                                                                                   grey.SetGray(0, nullptr, nullptr,
                                                                                                0.5);
                                                                                   return grey;
                                                                                 }(),
                                                                                 1, 0.5}}));
  // The stream has to be emptied, because the comparison below takes its whole text and would
  // otherwise include the first gradient.
  s.Clear();
  WriteAIGradientDefinition(r.get(), s.get());
  // Gold's tint of 0.25 is written as 1 - 0.25 = 0.75. Its midpoint of 0.95 is held to 87, the
  // counterpart of the 13 at the low end.
  EXPECT_EQ(s.Text(),
            "%AI5_BeginGradient: (Glow)\r(Glow) 1 2 Bd\r[\r0.1 0.2 0.3 0.4 (Gold) 0.75 3 87 0 %_Bs\r"
            "0.5 0 50 100 %_Bs\rBD\r%AI5_EndGradient\r");
}

TEST_F(IllustratorWriterTest, GradientsAsSpotsLeaveOutTheDefinitionsAndBecomeSpotSwatches) {
  doc->ResetUsedColorLists();
  doc->itsUsedGradients->Append(MakeGradient("RB", kGradientLinear, {{RGB(1, 0, 0), 0, 0.5}, {RGB(0, 0, 1), 1, 0.5}}));
  auto* paint = new xGradient_or_xColor();
  // GetItem counts from 1, so this is the gradient just appended.
  paint->SetGradient(doc->itsUsedGradients->GetItem(1));
  doc->itsSwatches->Append(paint);
  // No element uses the swatch: the export-all setting puts it in the palette.
  ExportAppInfo all;
  all.exportAllSwatches = true;
  SetExportAppInfo(all);

  std::string text = Header();
  EXPECT_NE(text.find("1 Bn\r%AI5_BeginGradient: (RB)\r"), std::string::npos);
  // The swatch was given no name, so its Pc stands alone.
  EXPECT_NE(text.find("Pn\rPc\rBb\r2 (RB) 0 0 0 1 1 0 0 1 0 0 Bg\r0 BB\rPc\rPB\r"), std::string::npos) << text;

  OutputSettings spots;
  // The switch travels with the output target's settings, not the document, so the same document
  // gives both headers.
  spots.replaceGradientsWithSpots = true;
  text = Header(spots);
  EXPECT_EQ(text.find("Bn\r"), std::string::npos);
  EXPECT_EQ(text.find("%AI5_BeginGradient"), std::string::npos);
  // The replacement spot: half black, named after the gradient.
  EXPECT_NE(text.find("Pn\rPc\r0 0 0 0.5 (RB) 0 x\r(RB) Pc\rPB\r%AI5_EndPalette\r"), std::string::npos) << text;
  // The export setting is installed apart from the services that ExportTest::TearDown resets, so
  // it is put back here to keep it out of later tests.
  SetExportAppInfo(ExportAppInfo{});
}

TEST_F(IllustratorWriterTest, PaletteSwatchesByModel) {
  struct Row {
    xColorObj color;
    const char* expected;
  };
  xColorObj rgbSpot;
  rgbSpot.SetRGB(1, "Teal", nullptr, 0.1, 0.2, 0.3);
  rgbSpot.itsTint = 0.25;
  xColorObj grey;
  grey.SetGray(0, nullptr, nullptr, 0.25);
  xColorObj cmyk;
  cmyk.SetCMYK(0, nullptr, nullptr, 0.1, 0.2, 0.3, 0.4);
  const Row rows[] = {
      {cmyk, "0.1 0.2 0.3 0.4 k\r"},
      {Spot("Gold", 0.1, 0.2, 0.3, 0.4, 0.25), "0.1 0.2 0.3 0.4 (Gold) 0.75 x\r"},
      {RGB(0.5, 0.25, 1), "0.5 0.25 1 Xa\r"},
      {rgbSpot, "0.1 0.2 0.3 (Teal) 0.75 1 Xx\r"},
      {grey, "0.25 g\r"},
  };
  // A swatch carries two names: the paint's own, Sw, goes before Pc, while a spot's name stays
  // inside its colour operands. Tints of 0.25 come out as 0.75, but a plain grey keeps its value
  // of 0.25 and is not turned into black.
  for (const Row& r : rows) {
    xGradient_or_xColor paint;
    paint.SetColor(&r.color);
    xCFStringHandler name = Str("Sw");
    paint.SetName(&name);
    MemoryStream s;
    WriteAISwatch(&paint, false, s.get());
    EXPECT_EQ(s.Text(), std::string(r.expected) + "(Sw) Pc\r");
  }
}

TEST_F(IllustratorWriterTest, TheUsedListsAndSwatchUsesComeFromTheDocumentsColourQueries) {
  // An empty document: the lists are made empty.
  CollectUsedColorLists(doc.get(), false, false);
  // The count on the next line reads through this pointer, so a null has to end the test here.
  ASSERT_NE(doc->itsUsedColors, nullptr);
  EXPECT_EQ(doc->itsUsedColors->GetCount(), 0);

  // A curve stroked with a spot colour kept as the swatch "Used" and filled
  // with a gradient; a second swatch no element uses.
  XGodFather* layer = AddLayer("L");
  auto* curve = new XCurve();
  Fill(layer, {curve});
  xGradient_or_xColor used;
  const xColorObj spot = Spot("Q", 0, 1, 0, 0);
  used.SetColor(&spot);
  const xCFStringHandler usedName = Str("Used");
  used.SetName(&usedName);
  std::unique_ptr<xGradientObj> gradient(
      MakeGradient("Found", kGradientLinear, {{RGB(1, 0, 0), 0, 0.5}, {RGB(0, 0, 1), 1, 0.5}}));
  xGradient_or_xColor fill;
  fill.SetGradient(gradient.get());
  curve->itsPaintStyle->itsPaintType = kPaintFillAndStroke;
  curve->itsPaintStyle->SetStrokePaint(&used, true);
  curve->itsPaintStyle->SetFillPaint(&fill, true);
  doc->itsSwatches->Append(new xGradient_or_xColor(&used, true));
  auto* idle = new xGradient_or_xColor();
  xColorObj grey;
  grey.SetCMYK(0, nullptr, nullptr, 0, 0, 0, 0.5);
  idle->SetColor(&grey);
  const xCFStringHandler idleName = Str("Idle");
  idle->SetName(&idleName);
  doc->itsSwatches->Append(idle);

  // The first collection ran while the document had no elements, so the lists are gathered again
  // now that the curve exists.
  CollectUsedColorLists(doc.get(), false, false);
  ASSERT_EQ(doc->itsUsedColors->GetCount(), 1);
  ASSERT_EQ(doc->itsUsedGradients->GetCount(), 1);
  const std::string text = Header();
  // The custom colour comment uses the spot's name, Q, while the palette uses the swatch's name,
  // Used.
  EXPECT_NE(text.find("%%DocumentCustomColors: (Q)\r"), std::string::npos);
  EXPECT_NE(text.find("1 Bn\r%AI5_BeginGradient: (Found)\r"), std::string::npos);
  EXPECT_NE(text.find("(Used) Pc\r"), std::string::npos);
  EXPECT_EQ(text.find("(Idle) Pc\r"), std::string::npos);
  // The export-all setting admits every swatch.
  ExportAppInfo all;
  all.exportAllSwatches = true;
  SetExportAppInfo(all);
  EXPECT_NE(Header().find("(Idle) Pc\r"), std::string::npos);
  SetExportAppInfo(ExportAppInfo{});

  // Gradients becoming spots: the gradient's replacement spot joins the
  // spot list, and its stops are not collected as spots.
  CollectUsedColorLists(doc.get(), true, false);
  EXPECT_EQ(doc->itsUsedGradients->GetCount(), 1);
  // The two are Q from the stroke and the replacement for Found.
  EXPECT_EQ(doc->itsUsedColors->GetCount(), 2);
}

TEST_F(IllustratorWriterTest, TheCanvasViewOpensTheFileWhereTheWindowShowsIt) {
  ExportDocumentQueries queries;
  queries.GetCanvasView = [](XDoc*, ExportCanvasView* v) {
    v->scrollH = 120, v->scrollV = 80;
    v->zoomPercent = 200;
    v->rulersShown = v->leftRuler = v->topRuler = v->anyRuler = true;
    v->rulerWidth = v->rulerHeight = 16;
    v->originX = 300, v->originY = 400;
    v->gridShown = v->snapToGrid = true;
    v->gridSize = 12;
    // Returning true reports that there is a view; without one the header has no OpenToView line.
    return true;
  };
  InstallExportDocumentQueries(queries);
  // The canvas area is taken from the document, not the query: its size follows the zoom as 800
  // 600, and its corner appears later as 10 20.
  doc->itsDocInfo.CanvasAreaWidth = 800;
  doc->itsDocInfo.CanvasAreaHeight = 600;
  doc->itsDocInfo.CanvasAreaLeft = 10;
  doc->itsDocInfo.CanvasAreaTop = 20;
  // x = (120 - 16) * 100 / 200 - 300, y = -((80 - 16) * 100 / 200 - 400).
  EXPECT_EQ(Line(Header(), "%AI5_OpenToView:"), "%AI5_OpenToView: -248 368 2 800 600 25 1 1 10 20 1 1");

  // Below 100 per cent the zoom is written as -1 / factor; without rulers,
  // grid and preview their switches are off and nothing is subtracted.
  queries.GetCanvasView = [](XDoc*, ExportCanvasView* v) {
    v->scrollH = 120, v->scrollV = 80;
    v->zoomPercent = 50;
    v->preview = false;
    // The rulers have a size but are not shown, so the full scroll counts: x = 120 * 100 / 50 =
    // 240 and y = -(80 * 100 / 50) = -160. The zoom factor of 0.5 is written as -1 / 0.5 = -2.
    v->rulerWidth = v->rulerHeight = 16;
    return true;
  };
  InstallExportDocumentQueries(queries);
  EXPECT_EQ(Line(Header(), "%AI5_OpenToView:"), "%AI5_OpenToView: 240 -160 -2 800 600 26 0 1 10 20 0 0");
}

}  // namespace
