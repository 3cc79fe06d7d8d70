// The image corrector with the real inspector and its General tab: showing a
// placed image loads its curve into the corrector without a command reaching
// the inspector; a drag in the corrector previews on the inspector's working
// copy (its tone table follows the dragged curve, the document's image does
// not change) and the release commits the curve into the image with one undo
// step; another kind shown leaves the corrector neutral and disabled.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "canvas/Canvas.h"
#include "document/UndoObject.h"
#include "foundation/FileSystemObject.h"
#include "foundation/MemBlock.h"
#include "framework/EventModifiers.h"
#include "images/CorrectionSpline.h"
#include "images/PlacedImage.h"
#include "images/TIFFWriter.h"
#include "inspector/ElemDialoging.h"
#include "inspector/ToolWindowLinks.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"
#include "tests/canvas/CanvasTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/tools/ToneCurveTestSupport.h"
#include "tools/CurvesAllPanes.h"
#include "tools/CurvesPane.h"
#include "tools/ImageKorrector.h"
#include "tools/ToneCurveCommands.h"
#include "framework/ImageWrappers.h"
#include "widgets/Appearance.h"

using namespace canvas_test;

namespace {

class ImageCorrectorBridgeTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    InstallAppearanceModule();
    InstallViewBridge();
    InstallWindowBridge();
    layer = AddLayer("one");
    doc->itsCurrentLayer = layer;
    inspector = std::make_unique<XElemDialoging>(nullptr);
    korrector = new XImageKorrector(app.get());
  }
  void TearDown() override {
    gCommandTarget = nullptr;
    inspector->EndInspection();
    korrector->Close(true, true);
    inspector.reset();
    CanvasTest::TearDown();
    InstallWindowBridgeServices(nullptr);
    InstallViewBridgeServices(nullptr);
  }
  // A placed 8-bit image of eight grey levels, written by the program's
  // writer, with a curve through (0.5, 0.5).
  XImage* PlaceGreyImage() {
    std::vector<uint8_t> densities;
    for (int32_t r = 0; r < 4; ++r)
      for (int32_t c = 0; c < 16; ++c) densities.push_back(uint8_t((c % 8) * 255 / 7));
    TIFFWriterParams params;
    InitTIFFWriterParams(&params);
    params.width = 16;
    params.height = 4;
    params.pixels = densities.data();
    const std::string path = (dir.Path() / "grey.tif").string();
    SizedBlock block = WriteTIFFData(&params);
    std::ofstream(path, std::ios::binary)
        .write(static_cast<const char*>(block), static_cast<std::streamsize>(GetBlockSize(block)));
    DisposeBlock(block);
    doc->WaitRecalcJob();
    auto* image = Add(layer, new XImage());
    image->Resolution = 72;
    CFileSystemObject file;
    file.SetFromPOSIXPath(path.c_str());
    EXPECT_EQ(image->SetFileReference(&file, false), 0);
    image->CorrectionSpline_Original = new XCorrectionSpline();
    SetCurvePoints(image->CorrectionSpline_Original, {{0, 0}, {0.5, 0.5}, {1, 1}});
    image->BuildToneTableAndHistogram();
    Settle(image);
    return image;
  }
  int32_t UndoCount() const { return doc->itsUndoStack != nullptr ? doc->itsUndoStack->GetCount() : 0; }

  XGodFather* layer = nullptr;
  std::unique_ptr<XElemDialoging> inspector;
  XImageKorrector* korrector = nullptr;
  testsupport::TempDir dir;
};

TEST_F(ImageCorrectorBridgeTest, ADragPreviewsOnTheWorkingCopyAndItsReleaseCommitsTheCurveOnce) {
  XImage* image = PlaceGreyImage();
  const uint32_t previews = inspector->GetPreviewCommandCount();
  const int32_t undos = UndoCount();
  ASSERT_EQ(inspector->InspectElement(image, 0), 1);
  // Loaded: the image's curve, editing on, nothing sent to the inspector.
  XCurvesAllPanes* editor = korrector->GetEditor();
  XCurvesPane* graph = editor->GetGraph();
  XCorrectionSpline shown;
  editor->GetCurve(&shown);
  ASSERT_EQ(shown.GetPointCount(), 3);
  EXPECT_EQ(PointOf(&shown, 1), (std::pair<double, double>{0.5, 0.5}));
  EXPECT_TRUE(graph->IsEnabled());
  EXPECT_EQ(inspector->GetPreviewCommandCount(), previews);
  EXPECT_EQ(UndoCount(), undos);

  // The middle point dragged up: a preview for each move, on the working
  // copy only.
  int32_t h = 0, v = 0;
  graph->ValueToPanePoint(0.5, 0.5, &h, &v);
  EventModifiers m;
  m.clickCount = 1;
  ASSERT_TRUE(graph->BeginTracking(IntPoint{v, h}, &m));
  for (int32_t dv : {10, 20, 30}) graph->ContinueTracking(IntPoint{v - dv, h}, &m);
  EXPECT_EQ(inspector->GetPreviewCommandCount(), previews + 3);
  auto* working = dynamic_cast<XImage*>(inspector->GetWorkingElement(0));
  ASSERT_NE(working, nullptr);
  ASSERT_NE(working->CorrectionSpline_Original, nullptr);
  const double dragged = PointOf(working->CorrectionSpline_Original, 1).second;
  EXPECT_GT(dragged, 0.55);
  ASSERT_NE(working->curveTable, nullptr);
  EXPECT_NEAR(working->curveTable[128], working->CorrectionSpline_Original->Evaluate(128 / 255.0), 1e-12);
  EXPECT_EQ(PointOf(image->CorrectionSpline_Original, 1).second, 0.5);
  EXPECT_EQ(UndoCount(), undos);

  // The release: the curve in the image, one undo step.
  graph->EndTracking(IntPoint{v - 30, h}, &m, false);
  doc->WaitRecalcJob();
  ASSERT_NE(image->CorrectionSpline_Original, nullptr);
  EXPECT_EQ(PointOf(image->CorrectionSpline_Original, 1).second, dragged);
  ASSERT_NE(image->curveTable, nullptr);
  EXPECT_NEAR(image->curveTable[128], image->CorrectionSpline_Original->Evaluate(128 / 255.0), 1e-12);
  EXPECT_EQ(UndoCount(), undos + 1);

  // Another kind shown: the corrector neutral and disabled.
  doc->WaitRecalcJob();
  auto* circle = Add(layer, new XBase());
  circle->SetKindCode(kKindBaseCircle);
  Settle(circle);
  ASSERT_EQ(inspector->InspectElement(circle, 0), 1);
  editor->GetCurve(&shown);
  EXPECT_TRUE(shown.IsIdentity(-1, true));
  EXPECT_FALSE(graph->IsEnabled());
}

}  // namespace

namespace {

// The graph's three cursors are pictures of the application (a cursor id's
// picture is the image of the id + 20000), not the default arrow.
TEST_F(ImageCorrectorBridgeTest, TheGraphsCursorsHaveTheirPictures) {
  for (int32_t cursor : {tone_curve::kCursorMove, tone_curve::kCursorAdd, tone_curve::kCursorDelete}) {
    const XCachedCGImage* picture = app->GetCachedImage(cursor + 20000);
    ASSERT_NE(picture, nullptr) << cursor;
    double w = 0, h = 0;
    picture->GetSize(&w, &h);
    EXPECT_EQ(w, 16) << cursor;
    EXPECT_EQ(h, 16) << cursor;
  }
}

}  // namespace
