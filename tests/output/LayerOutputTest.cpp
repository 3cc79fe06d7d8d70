// The layer output: each layer's Illustrator record and PDF marked content,
// which layers are written and how they are numbered, and the element walk's
// order of fill parts, clip brackets, members and stroke parts.
#include <gtest/gtest.h>

#include <string>

#include "ExportTestSupport.h"
#include "document/LayerInfo.h"
#include "elements/ElementKinds.h"
#include "geometry/CompoundSpline.h"
#include "output/LayerOutput.h"

using namespace output_test;

namespace {

class LayerOutputTest : public ExportTest {
 protected:
  std::string AI(XGodFather* layer, OutputSettings settings = {}) {
    return Written(PathOutIllustrator, [&](PathOutputTarget* t) { WriteIllustratorLayer(layer, t); }, settings);
  }
  std::string PDF(XGodFather* layer, OutputSettings settings = {}) {
    return Written(PathOutPDF, [&](PathOutputTarget* t) { WritePDFLayerContent(layer, 0, t); }, settings);
  }
};

TEST_F(LayerOutputTest, AnEmptyLayerWritesOnlyItsHeaderAndTrailer) {
  XGodFather* layer = AddLayer("Guides");
  EXPECT_EQ(AI(layer), "%AI5_BeginLayer\r1 1 1 1 0 0 -1 0 0 255 Lb\r(Guides) Ln\rLB\r%AI5_EndLayer--\r");
  EXPECT_EQ(PDF(layer), "/Layer /MC0 BDC\rq\rQ\rEMC\r");
}

TEST_F(LayerOutputTest, ThePropertyListHasTwoBlanksBeforeBlueAndTheSwitches) {
  XGodFather* layer = AddLayer("Red", 1, 0, 0);
  XLayerInfoObj info;
  layer->GetLayerInfo(&info);
  info.SetPrinting(0);
  info.SetDimmed(1);
  layer->SetLayerInfo(&info);
  layer->SetLayerEnabled(0);
  EXPECT_EQ(Written(PathOutPDF, [&](PathOutputTarget* t) { WritePDFLayerProperties(layer, 3, t); }),
            "/MC3 <</Color [32768 0  0] /Visible true /Preview true /Editable false /Printed false "
            "/Dimmed true /Title (Red)>>\r");
  // The same flags and colour in the Illustrator record (factor 255).
  EXPECT_EQ(AI(layer).substr(0, 46), "%AI5_BeginLayer\r1 1 0 0 1 0 -1 255 0 0 Lb\r(Red");
}

TEST_F(LayerOutputTest, ALongNameIsCutTo1024BytesInBothFormats) {
  XGodFather* layer = AddLayer(std::string(1100, 'n'));
  const std::string literal = "(" + std::string(1024, 'n') + ")";
  EXPECT_NE(AI(layer).find(literal + " Ln\r"), std::string::npos);
  EXPECT_NE(Written(PathOutPDF, [&](PathOutputTarget* t) { WritePDFLayerProperties(layer, 0, t); })
                .find("/Title " + literal + ">>\r"),
            std::string::npos);
}

TEST_F(LayerOutputTest, OnlyExportedLayersAreWrittenAndNumbered) {
  XGodFather* hidden = AddLayer("Hidden");
  hidden->SetLayerVisible(0);
  AddLayer("Shown");
  HiddenLayersExported(false);
  const std::string properties =
      Written(PathOutPDF, [&](PathOutputTarget* t) { WriteLayersPDFProperties(doc.get(), t); });
  EXPECT_EQ(Count(properties, "/MC"), 1);
  EXPECT_NE(properties.find("/MC0 <<"), std::string::npos);
  EXPECT_NE(properties.find("(Shown)"), std::string::npos);
  EXPECT_EQ(Written(PathOutPDF, [&](PathOutputTarget* t) { WriteLayersPDF(doc.get(), t); }),
            "/Layer /MC0 BDC\rq\rQ\rEMC\r");
  const std::string ai = Written(PathOutIllustrator, [&](PathOutputTarget* t) { WriteLayersIllustrator(doc.get(), t); });
  EXPECT_EQ(Count(ai, "%AI5_BeginLayer"), 1);
  EXPECT_NE(ai.find("(Shown)"), std::string::npos);

  // With hidden layers exported both are written, bottom first.
  HiddenLayersExported(true);
  EXPECT_EQ(Written(PathOutPDF, [&](PathOutputTarget* t) { WriteLayersPDF(doc.get(), t); }),
            "/Layer /MC0 BDC\rq\rQ\rEMC\r/Layer /MC1 BDC\rq\rQ\rEMC\r");
  const std::string both =
      Written(PathOutIllustrator, [&](PathOutputTarget* t) { WriteLayersIllustrator(doc.get(), t); });
  EXPECT_LT(both.find("(Hidden)"), both.find("(Shown)"));
}

TEST_F(LayerOutputTest, AMaskOfMode1BracketsItsGroupsMembersBetweenItsFillAndStroke) {
  XGodFather* layer = AddLayer("L");
  auto* group = new Probe("G");
  group->group = true;
  group->paintType = kPaintNothing;
  auto* mask = new Probe("M");
  mask->maskMode = 1;
  auto* a = new Probe("A");
  auto* b = new Probe("B");
  Fill(layer, {group, mask, a, b});
  for (Probe* member : {mask, a, b}) member->itsGroupParent = group;
  group->mask = mask;

  // The group itself is written whole first (its own paths, if any); then no
  // group brackets around a clipped group.
  EXPECT_EQ(AI(layer).substr(AI(layer).find(" Ln\r") + 4),
            "G:0\rM:1\rq\rM:3\rA:0\rB:0\rQ\rM:2\rLB\r%AI5_EndLayer--\r");
  EXPECT_EQ(PDF(layer), "/Layer /MC0 BDC\rq\rG:0\rM:1\rq\rM:3\rA:0\rB:0\rQ\rM:2\rQ\rEMC\r");

  // A stroke-only mask of another mode: its stroke before the clip group,
  // nothing after it.
  mask->maskMode = 2;
  mask->paintType = kPaintStroke;
  EXPECT_EQ(PDF(layer), "/Layer /MC0 BDC\rq\rG:0\rM:5\rq\rM:4\rA:0\rB:0\rQ\rQ\rEMC\r");
  // ... or, when such masks are written as paths, an ordinary member of a
  // plain group.
  OutputSettings asPaths;
  asPaths.exportClippingStrokeMasksAsPath = 1;
  const std::string ai = AI(layer, asPaths);
  EXPECT_EQ(ai.substr(ai.find(" Ln\r") + 4), "G:0\ru\rM:0\rA:0\rB:0\rU\rLB\r%AI5_EndLayer--\r");

  // A hidden mask does not clip: the group is written as a plain group.
  mask->maskMode = 1;
  mask->shown = false;
  EXPECT_EQ(PDF(layer), "/Layer /MC0 BDC\rq\rG:0\rA:0\rB:0\rQ\rEMC\r");
}

TEST_F(LayerOutputTest, CutsWriteTheirFillBeforeAndTheirStrokeAfterTheirMembers) {
  XGodFather* layer = AddLayer("L");
  auto* cut = new Probe("C");
  cut->cut = true;
  cut->TypeC = kKindCutLine;
  auto* a = new Probe("A");
  Fill(layer, {cut, a});
  a->itsGroupParent = cut;
  auto body = [&](const std::string& text) { return text.substr(text.find(" Ln\r") + 4); };

  // A cut line has no fill part.
  EXPECT_EQ(body(AI(layer)), "u\rA:0\rC:2\rU\rLB\r%AI5_EndLayer--\r");
  EXPECT_EQ(PDF(layer), "/Layer /MC0 BDC\rq\rA:0\rC:2\rQ\rEMC\r");
  cut->TypeC = kKindCutLine - 1;
  EXPECT_EQ(body(AI(layer)), "u\rC:1\rA:0\rC:2\rU\rLB\r%AI5_EndLayer--\r");
  cut->paintType = kPaintFill;
  EXPECT_EQ(PDF(layer), "/Layer /MC0 BDC\rq\rC:1\rA:0\rQ\rEMC\r");
}

TEST_F(LayerOutputTest, HiddenElementsAreWrittenOnlyWhenTheSettingIsExactlyOne) {
  XGodFather* layer = AddLayer("L");
  auto* a = new Probe("A");
  auto* hidden = new Probe("H");
  hidden->shown = false;
  Fill(layer, {a, hidden});
  OutputSettings settings;
  for (int32_t value : {0, 2, 1}) {
    settings.includeInvisiblePaths = value;
    EXPECT_EQ(PDF(layer, settings), value == 1 ? "/Layer /MC0 BDC\rq\rA:0\rH:0\rQ\rEMC\r"
                                               : "/Layer /MC0 BDC\rq\rA:0\rQ\rEMC\r")
        << value;
  }
  // A hidden mask of mode 1 is then written as an element too.
  hidden->maskMode = 1;
  settings.includeInvisiblePaths = 1;
  EXPECT_EQ(PDF(layer, settings), "/Layer /MC0 BDC\rq\rA:0\rH:0\rQ\rEMC\r");
  settings.includeInvisiblePaths = 0;
  hidden->shown = true;
  EXPECT_EQ(PDF(layer, settings), "/Layer /MC0 BDC\rq\rA:0\rQ\rEMC\r");
}

TEST_F(LayerOutputTest, AnElementOfSeveralPiecesIsAnIllustratorGroup) {
  XGodFather* layer = AddLayer("L");
  auto* a = new Probe("A");
  Fill(layer, {a});
  const xPaintStyleObject pen = Pen(1, kPaintStroke);
  auto* compound = new CompoundSplineObject(&pen);
  compound->AppendPath(MakePath({Line({0, 0}, {1, 0})}, false, pen).release());
  a->AppendSpline(compound);
  EXPECT_FALSE(HasSeveralSplinePieces(a));
  EXPECT_EQ(Count(AI(layer), "u\r"), 0);
  compound->AppendPath(MakePath({Line({0, 1}, {1, 1})}, false, pen).release());
  EXPECT_TRUE(HasSeveralSplinePieces(a));
  const std::string ai = AI(layer);
  EXPECT_EQ(ai.substr(ai.find(" Ln\r") + 4), "u\rA:0\rU\rLB\r%AI5_EndLayer--\r");
  // PDF has no groups.
  EXPECT_EQ(PDF(layer), "/Layer /MC0 BDC\rq\rA:0\rQ\rEMC\r");
}

}  // namespace
