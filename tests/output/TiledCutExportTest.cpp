// A tiled cut whose member's compounds differ widely in size, brought up to
// date by the layer's update pass (the member's setka series and the cut's
// jobs on worker copies) and exported: the files are the same, byte for
// byte, on one worker and on eight, every time. The member's first state is the
// largest, so on several workers its cut job ends after the jobs of the
// states behind it.
#include <gtest/gtest.h>

#include <string>

#include "ExportTestSupport.h"
#include "element_kinds/Cut.h"
#include "elements/Base.h"
#include "elements/ElementKinds.h"
#include "elements/ElementServices.h"
#include "elements/Setka.h"
#include "foundation/FileReader.h"
#include "foundation/MemBlock.h"
#include "foundation/Threads.h"
#include "geometry/CompoundSpline.h"
#include "output/ExportDispatch.h"
#include "output/LayerOutput.h"
#include "tests/element_kinds/CutTestHelpers.h"

using namespace output_test;

namespace {

constexpr int32_t kStates = 16;

char gCanvasTag;
XGPane* const kCanvas = reinterpret_cast<XGPane*>(&gCanvasTag);
CDocument* gDocument = nullptr;

class ProcessorCount {
 public:
  explicit ProcessorCount(int32_t n) { SetProcessorCountOverride(n); }
  ~ProcessorCount() { SetProcessorCountOverride(0); }
  ProcessorCount(const ProcessorCount&) = delete;
  ProcessorCount& operator=(const ProcessorCount&) = delete;
};

class TiledCutExportTest : public ExportTest {
 protected:
  // The elements draw on a stand-in canvas of the document.
  void SetUp() override {
    ExportTest::SetUp();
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

  // A new document of the cut and its member, updated and exported as an
  // Illustrator file and a PDF by that many workers; the member's compounds
  // counted.
  std::string Export(int32_t workers, int32_t* memberCompounds) {
    ProcessorCount processors(workers);
    doc = std::make_unique<XDoc>();
    doc->itsDocSetup->itsWidth = 300;
    doc->itsDocSetup->itsHeight = 300;
    gDocument = doc.get();
    XGodFather* layer = AddLayer("Art");

    auto* base = new XBase();
    base->SetKindCode(kKindBaseCircle);
    base->Width = base->Height = 30;
    base->visible = 0;
    // States of Freq 400 down to 25: 3,200 segments down to 200.
    auto* member = new XCurve();
    member->SetKindCode(kKindCurveCycl);
    member->Freq = 400;
    member->RastX = member->RastY = 8;
    member->itsPaintStyle->itsPaintType = kPaintStroke;
    member->itsPaintStyle->itsThickness = 0.25;
    auto* setka = new GSetka(member);
    setka->Num = kStates - 1;
    setka->Laws[kSetkaLawFreq].T = kSetkaLawConstant;
    setka->Laws[kSetkaLawFreq].Value = -25;
    member->itsSetkas->Append(setka);
    // Two by two tiles of 40 that tile and clip what they hold.
    auto* cut = new XCut();
    cut_test::Apply(cut, {kKindCutSquare, 40, 40, 2, 2, 0, 0, true, true});
    cut->itsPaintStyle->itsPaintType = kPaintNothing;

    base->AttachToAncestor(layer, nullptr);
    member->AttachToAncestor(base, nullptr);
    cut->AttachToAncestor(layer, nullptr);
    layer->itsNextDrawn = base;
    base->itsNextDrawn = member;
    member->itsNextDrawn = cut;
    cut->itsNextDrawn = nullptr;
    member->itsGroupParent = cut;
    for (XElement* e : {static_cast<XElement*>(base), static_cast<XElement*>(member), static_cast<XElement*>(cut)}) {
      e->itsCanvas = kCanvas;
      e->MarkForRecalc();
    }
    EXPECT_EQ(layer->UpdateLayerIfNeeded(false), 0);
    *memberCompounds = member->GetSplineCount();

    SizedBlock block = nullptr;
    XFileReader out;
    out.AttachHandle(&block, 65536);
    EXPECT_EQ(WriteIllustratorExport(doc.get(), &out), kExportWritten);
    const std::string eps(static_cast<const char*>(block), static_cast<size_t>(out.GetMemoryPosition()));
    out.AttachHandle(nullptr);
    DisposeBlock(block);
    // The PDF's page content (its file also carries the time of writing).
    return eps + Written(PathOutPDF, [&](PathOutputTarget* target) { WriteLayersPDF(doc.get(), target); });
  }
};

TEST_F(TiledCutExportTest, OneWorkerAndEightWriteTheSameFilesEveryTime) {
  int32_t compounds = 0;
  const std::string one = Export(1, &compounds);
  // Every state is cut into pieces in the tiles: more compounds than states.
  EXPECT_GT(compounds, 2 * kStates);
  ASSERT_GT(one.size(), 100000u);
  EXPECT_EQ(Export(1, &compounds), one);
  for (int round = 0; round < 2; ++round) {
    int32_t eight = 0;
    EXPECT_TRUE(Export(8, &eight) == one) << "round " << round;
    EXPECT_EQ(eight, compounds);
  }
}

}  // namespace
