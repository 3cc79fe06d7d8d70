// The screening pass as the document runs it: a screen object over a grey
// image in a document's layer is recalculated by the document's
// recalculation job (a worker, whose sampling fans out on the shared pool);
// the dots and their count are there once the job ends, and a change begun
// while the pass runs stops it and leaves no half pass behind. Run under
// tsan too (the worker and the pool's jobs against the calling thread).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

#include "foundation/PtrArray.h"
#include "foundation/Threads.h"
#include "geometry/CompoundSpline.h"
#include "geometry/SplinePoints.h"
#include "images/GraySteps.h"
#include "images/ImageCommon.h"
#include "images/ScreenObject.h"
#include "elements/ElementServices.h"
#include "tests/document/DocTestKinds.h"

namespace {

int64_t CountPaths(const XElement& e) {
  int64_t n = 0;
  for (CompoundSplineObject* c = e.itsSplines.head; c != nullptr; c = c->itsNext)
    for (SplinePoints* p = c->itsFirstPath; p != nullptr; p = p->itsNext) ++n;
  return n;
}

class ScreeningPassJob : public doc_test::LayersDocTest {
 protected:
  // A grey ramp of side x side pixels and a screen object of error
  // diffusion over it, four samples a cell.
  XScreenObject* ScreenOverRamp(int32_t side) {
    XGodFather* layer = AddLayer();
    auto* image = Add<XImageCommon>(layer);
    auto* step = new XImage_GraySRStep(side, side, 1, false, 0, 0, 1);
    for (int32_t r = 0; r < side; ++r)
      for (int32_t c = 0; c < side; ++c)
        static_cast<uint8_t*>(step->gray)[r * step->grayRowBytes + c] = static_cast<uint8_t>(40 + (200 * c) / side);
    image->graySteps = new CPtrArray<XImage_GraySRStep>(10, false);
    image->graySteps->Append(step);
    image->stepRect = xBoundsRect{0, 0, double(side), double(side)};
    image->clipRect = image->stepRect;
    auto* screen = Add<XScreenObject>(layer);
    screen->itsCanvas = doc_test::Token<XGPane>(1);
    screen->Width = screen->originalWidth = side;
    screen->Height = screen->originalHeight = side;
    screen->CenterX = screen->CenterY = side / 2.0;
    screen->Screen_CellSize = 2;
    screen->ScreenSpread = 2;
    screen->Screen_DitherType = 4;
    screen->itsDotTypes[0]->Size_Start = 0;
    screen->itsDotTypes[0]->Size_End = 2;
    return screen;
  }
  // The document whose canvas token the screen object is drawn on: the
  // pass asks it for the stop flag through the element's canvas link, as in
  // the program (without the link the pass would never see a stop, and the
  // test would only pass when the job's own check came after the change).
  static inline CDocument* gCanvasDocument = nullptr;
  void SetUp() override {
    doc_test::LayersDocTest::SetUp();
    gCanvasDocument = doc.get();
    ElementDocumentServices services;
    services.GetCanvasDocument = [](const XGPane* canvas) {
      return canvas == doc_test::Token<XGPane>(1) ? gCanvasDocument : nullptr;
    };
    InstallElementDocumentServices(services);
    // The canvas's recalculation as the document's job runs it: every
    // layer's update, stopping with the document's stop flag.
    doc->itsPanes.canvas = doc_test::Token<XGPane>(1);
    canvas.recalcJob = [this](int32_t) {
      for (int32_t i = 1; i <= doc->itsLayers->GetCount(); ++i) {
        if (doc->GetStopFlag() != 0) break;
        if (doc->itsLayers->GetItem(i)->UpdateLayerIfNeeded(true) != 0) break;
      }
    };
  }
  void TearDown() override {
    gCanvasDocument = nullptr;
    canvas.recalcJob = nullptr;
    doc_test::LayersDocTest::TearDown();
  }
  template <class F>
  bool WaitFor(F&& condition, double seconds = 20) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(int64_t(seconds * 1000));
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      PumpEventsAndYield();
    }
    return true;
  }
};

TEST_F(ScreeningPassJob, TheDocumentsRecalculationJobRunsThePass) {
  XScreenObject* screen = ScreenOverRamp(64);
  screen->MarkForRecalc();
  doc->StartRecalcJob(0);
  ASSERT_TRUE(WaitFor([&] { return !doc->IsRecalcJobBusy(); }));
  EXPECT_GT(screen->itsReserved64, 20);
  EXPECT_EQ(CountPaths(*screen), screen->itsReserved64);
}

TEST_F(ScreeningPassJob, AChangeBegunDuringThePassStopsIt) {
  // Large enough (2400 x 2400 samples) that the pass still runs when the
  // change begins.
  XScreenObject* screen = ScreenOverRamp(600);
  screen->Screen_CellSize = 1;
  screen->MarkForRecalc();
  doc->StartRecalcJob(0);
  ASSERT_TRUE(WaitFor([&] { return doc->IsRecalcJobBusy(); }, 5));
  const int32_t token = doc->BeginChange();
  // The bracket waited for the job: the stopped pass left no count and no
  // paths.
  EXPECT_FALSE(doc->IsRecalcJobBusy());
  EXPECT_EQ(screen->itsReserved64, -1);
  EXPECT_EQ(screen->itsSplines.head, nullptr);
  // The change: a small screen, whose pass the end of the change runs.
  screen->Width = screen->Height = 40;
  screen->MarkForRecalc();
  doc->EndChange(0, token);
  ASSERT_TRUE(WaitFor([&] { return !doc->IsRecalcJobBusy() && !screen->NeedsUpdate(true, true, true); }, 30));
  EXPECT_GT(screen->itsReserved64, 0);
  EXPECT_EQ(CountPaths(*screen), screen->itsReserved64);
}

}  // namespace
