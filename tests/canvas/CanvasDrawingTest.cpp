// The canvas's drawing over real documents, real jobs and the headless
// platform's fake clock: what one pass of DrawContent decides, the cost
// budget between drawing at once and a background job, pixel bounds,
// invalidation levels, the job bodies, and the overlays drawn into the view.
#include <algorithm>
#include <memory>
#include <thread>

#include "canvas/Canvas.h"
#include "document/CanvasJob.h"
#include "foundation/Threads.h"
#include "host/App.h"
#include "tests/canvas/CanvasTestSupport.h"
#include "widgets/CursorInfoPanes.h"

using namespace canvas_test;

namespace {

class CanvasDrawingTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    offMainBefore = host::GetOffMainThreadCallCount();
  }
  void TearDown() override {
    if (doc != nullptr) doc->WaitUntilIdle();
    // No job touched a timer or the main loop from its worker.
    EXPECT_EQ(host::GetOffMainThreadCallCount(), offMainBefore);
    CanvasTest::TearDown();
  }

  // The whole canvas drawn into a window-sized bitmap.
  std::unique_ptr<host::Bitmap> Draw(const IntRect* only = nullptr) {
    auto bitmap = host::Bitmap::Create(800, 600, host::PixelLayout::kOpaqueRGB);
    bitmap->Fill(host::RGBA{1, 1, 1, 1});
    host::GraphicsContext g(*bitmap);
    if (only != nullptr) {
      pane->DrawContent(*only);
    } else {
      const IntRect window{0, 0, 600, 800};
      root->DrawInContext(&window, &g, false);
    }
    g.Flush();
    return bitmap;
  }

  void WaitIdle() {
    const double limit = host::MonotonicSeconds() + 30;
    while ((doc->IsCanvasJobBusy() || doc->IsSelectionJobBusy() || doc->IsOverlayJobBusy()) &&
           host::MonotonicSeconds() < limit)
      PumpEventsAndYield();
    // The jobs' refresh requests come through the main loop.
    for (int i = 0; i < 5; ++i) host::DispatchPendingEvents();
  }

  XCurve* Rosettes(int32_t count, int32_t frequency) {
    XGodFather* layer = AddLayer("Rosettes");
    XCurve* last = nullptr;
    for (int32_t i = 0; i < count; ++i) {
      last = AddRosette(layer, 40 + 5 * i, frequency, Pen(1, kPaintStroke, Grey(1), Grey(0)));
      made.push_back(last);
    }
    return last;
  }

  int offMainBefore = 0;
  std::vector<XCurve*> made;
};

TEST_F(CanvasDrawingTest, AnEmptyUpdateRectDrawsNothingAndStartsNoJob) {
  Rosettes(1, 9);
  pane->InvalidateDocumentLayer(3, -1);
  pane->DrawContent(IntRect{1, 1, -1, -1});
  EXPECT_FALSE(pane->itsLastDraw.drew);
  EXPECT_FALSE(doc->IsCanvasJobBusy());
  EXPECT_EQ(pane->GetCache(kCacheDocument)->NeedsRedraw(), 3);
}

TEST_F(CanvasDrawingTest, AFullRedrawDrawsThePageStraightUntilTheJobCompletesThePicture) {
  Rosettes(3, 9);
  // A first picture, and cache 5 made from it.
  Draw();
  WaitIdle();
  Draw();
  WaitIdle();
  ASSERT_EQ(pane->itsComposedValid.load(), 1);
  Draw();
  ASSERT_TRUE(pane->GetCache(kCacheComposed)->HasStorage());

  pane->InvalidateDocumentLayer(3, -1);
  Draw();
  const CanvasDrawReport first = pane->itsLastDraw;
  EXPECT_EQ(first.takenLevel, 3);
  EXPECT_TRUE(first.pageStraight);
  EXPECT_FALSE(first.documentShown);
  EXPECT_FALSE(pane->GetCache(kCacheComposed)->HasStorage());
  EXPECT_TRUE(first.canvasJobStarted);
  WaitIdle();
  EXPECT_EQ(pane->itsComposedValid.load(), 1);
  Draw();
  EXPECT_TRUE(pane->itsLastDraw.documentShown || pane->itsLastDraw.composedShown);
  EXPECT_FALSE(pane->itsLastDraw.pageStraight);
}

TEST_F(CanvasDrawingTest, TheComposedPictureStandsInAtMostThreeQuartersOfASecond) {
  Rosettes(2, 9);
  Draw();
  WaitIdle();
  Draw();
  WaitIdle();
  Draw();
  ASSERT_TRUE(pane->GetCache(kCacheComposed)->HasStorage());
  // A reuse request: cache 5 stays on screen while cache 0 is drawn again,
  // until 0.75 s after the request.
  pane->InvalidateDocumentLayer(2, -1);
  Draw();
  EXPECT_EQ(pane->itsLastDraw.takenLevel, 2);
  EXPECT_TRUE(pane->itsLastDraw.composedShown);
  // (The job may already have completed and reset the time.)
  const double until = pane->itsComposedUntil.load();
  EXPECT_LE(until - host::MonotonicSeconds(), kComposedReuseSeconds);
  WaitIdle();
  // The job completed: the next drawing refreshes cache 5 from cache 0 at once.
  EXPECT_EQ(pane->itsComposedUntil.load(), 0);
}

TEST_F(CanvasDrawingTest, InvalidationLevelsAndModes) {
  struct Case {
    int32_t kind, level;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {5, 1}, {-4, 1}};
  XCachedGraphics* cache0 = pane->GetCache(kCacheDocument);
  for (const Case& c : cases) {
    cache0->SetNeedsRedraw(0);
    pane->InvalidateDocumentLayer(c.kind, -1);
    EXPECT_EQ(cache0->NeedsRedraw(), c.level) << c.kind;
  }
  // Mode -1 neither redraws nor schedules; mode 1 schedules a refresh soon.
  EXPECT_EQ(doc->GetCanvasRefreshMode(), 0);
  pane->InvalidateDocumentLayer(5, 1);
  EXPECT_EQ(doc->GetCanvasRefreshMode(), kRefreshPending);
  pane->InvalidateUpperLayers();
  for (int32_t i : {kCacheOverlay, kCacheSelection, kCacheEdited}) EXPECT_EQ(pane->GetCache(i)->NeedsRedraw(), 1);
}

TEST_F(CanvasDrawingTest, ABusyLayerJobWithNoOutdatedCacheKeepsTheDocumentRequest) {
  Rosettes(1, 9);
  Draw();
  WaitIdle();
  // The recalculation job stands busy (its flag set by hand, as its worker
  // holds it while it runs).
  doc->itsJobBusy[kJobRecalcAll - 1].store(kJobRunning);
  ASSERT_FALSE(doc->AnyLayerCacheDirty());
  pane->InvalidateDocumentLayer(1, -1);
  Draw();
  EXPECT_EQ(pane->itsLastDraw.takenLevel, 0);
  EXPECT_EQ(pane->GetCache(kCacheDocument)->NeedsRedraw(), 1);
  EXPECT_FALSE(pane->itsLastDraw.canvasJobStarted);
  doc->itsJobBusy[kJobRecalcAll - 1].store(0);
  Draw();
  EXPECT_EQ(pane->itsLastDraw.takenLevel, 1);
  EXPECT_EQ(pane->GetCache(kCacheDocument)->NeedsRedraw(), 0);
}

TEST_F(CanvasDrawingTest, TheGridOnTopLiesAboveTheDocumentPicture) {
  Rosettes(1, 9);
  GetCanvasSettings().gridOnTop = true;
  Draw();
  WaitIdle();
  Draw();
  const CanvasDrawReport& r = pane->itsLastDraw;
  const int32_t* end = r.order + r.orderCount;
  const auto grid = std::find(r.order, end, 100);
  ASSERT_NE(grid, end);
  const auto picture = std::find_if(r.order, end, [](int32_t c) { return c == kCacheDocument || c == kCacheComposed; });
  ASSERT_NE(picture, end);
  EXPECT_LT(picture, grid);
  // Nothing of the inspector's element (cache 3) lies below the grid.
  EXPECT_EQ(std::find(r.order, grid, kCacheEdited), grid);
}

TEST_F(CanvasDrawingTest, PixelBoundsAreEmptyOffScreenAndFourWiderWithPoints) {
  XGodFather* layer = AddLayer("Shapes");
  XCurve* inside = AddCircle(layer, 0, 0, 20, Pen(1, kPaintFill, Grey(1), Grey(0.5)));
  XCurve* outside = AddCircle(layer, 5000, 5000, 20, Pen(1, kPaintFill, Grey(1), Grey(0.5)));
  IntRect plain, points, off;
  doc->SelectOnly(inside);
  pane->GetSelectionPixelBounds(&plain, inside, nullptr);
  pane->itsShowPoints = 1;
  pane->GetSelectionPixelBounds(&points, inside, nullptr);
  pane->GetSelectionPixelBounds(&off, outside, nullptr);
  ASSERT_LT(plain.left, plain.right);
  // 40 points across at 100 %, grown by 1 pixel on each side.
  EXPECT_NEAR(plain.right - plain.left, 42, 1);
  EXPECT_EQ(points.left, plain.left - 4);
  EXPECT_EQ(points.right, plain.right + 4);
  EXPECT_EQ(points.top, plain.top - 4);
  EXPECT_EQ(points.bottom, plain.bottom + 4);
  EXPECT_GE(off.left, off.right);
}

TEST_F(CanvasDrawingTest, MoreThanTheBudgetGoesToAJobOnlyWithProgressiveDrawing) {
  // 160 rosettes of 9 loops, 72 segments each: 11,520 points.
  Rosettes(160, 9);
  XElement* first = made[0];
  doc->SelectOnly(first);
  for (size_t i = 1; i < made.size(); ++i) doc->AddToSelection(made[i]);
  ASSERT_NE(pane->GetSelectedAt(1), nullptr);
  CPtrArray<XElement> list;
  for (int32_t i = 1; pane->GetSelectedAt(i) != nullptr; ++i) list.Append(pane->GetSelectedAt(i));
  ASSERT_LT(pane->EstimateSelectionDrawCost(kCanvasDrawBudget, true, first, &list), 0);
  // A single small element stays within the budget.
  EXPECT_GT(pane->EstimateSelectionDrawCost(kCanvasDrawBudget, true, first, nullptr), 0);
  EXPECT_EQ(pane->EstimateSelectionDrawCost(kCanvasDrawBudget, true, nullptr, &list), kCanvasDrawBudget);

  for (bool progressive : {false, true}) {
    GetCanvasSettings().progressiveDrawing = progressive;
    pane->InvalidateSelectionLayer();
    Draw();
    EXPECT_EQ(pane->itsLastDraw.selectionJobStarted, progressive);
    WaitIdle();
    EXPECT_TRUE(pane->GetCache(kCacheSelection)->HasStorage());
  }
}

TEST_F(CanvasDrawingTest, TheOverlayJobAnswersTwoWithoutStorageAndZeroWhenStopped) {
  XGCanvasJob job{};
  job.document = doc.get();
  job.cache = pane->GetCache(kCacheOverlay);
  pane->ReleaseLayerCache(job.cache);
  EXPECT_EQ(pane->RenderOverlayJob(&job), 2);
  EXPECT_EQ(pane->RenderOverlayJob(nullptr), 0);
  XGCanvasJob noCache{};
  EXPECT_EQ(pane->RenderOverlayJob(&noCache), 0);
  EXPECT_EQ(pane->RenderSelectionJob(&noCache), 0);
  job.cache = pane->GetCache(kCacheSelection);
  pane->ReleaseLayerCache(job.cache);
  EXPECT_EQ(pane->RenderSelectionJob(&job), 2);
}

// ---------------------------------------------------------------------------
// Overlays

class CanvasOverlayTest : public CanvasDrawingTest {
 protected:
  std::unique_ptr<host::Bitmap> Measure(double x1, double y1, double x2, double y2, int32_t state) {
    pane->itsMeasureStart[0] = x1, pane->itsMeasureStart[1] = y1;
    pane->itsMeasureEnd[0] = x2, pane->itsMeasureEnd[1] = y2;
    pane->itsMeasureState = state;
    auto bitmap = host::Bitmap::Create(400, 300, host::PixelLayout::kOpaqueRGB);
    bitmap->Fill(host::RGBA{1, 1, 1, 1});
    host::GraphicsContext g(*bitmap);
    pane->DrawMeasureOverlay(&g, pane->FrameToPanoramaRect(IntRect{0, 0, 300, 400}));
    g.Flush();
    return bitmap;
  }
  static int Dark(const host::Bitmap& b, int x, int y) {
    const host::Pixel8 p = b.ReadPixel(x, y);
    return 255 - std::min({p.red, p.green, p.blue});
  }
  static int64_t Ink(const host::Bitmap& b) {
    int64_t sum = 0;
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 400; ++x) sum += Dark(b, x, y);
    return sum;
  }
};

TEST_F(CanvasOverlayTest, EqualEndsDrawNothing) {
  EXPECT_EQ(Ink(*Measure(10, 10, 10, 10, 0)), 0);
}

TEST_F(CanvasOverlayTest, AHorizontalLineDrawsMarksAndLineButNoShadingOrBox) {
  auto b = Measure(-50, 0, 50, 0, 0);
  auto diagonal = Measure(-50, -30, 50, 30, 0);
  EXPECT_GT(Ink(*b), 0);
  // Far from the line nothing is shaded, and no box is drawn: a diagonal of
  // the same reach with its shading and box inks far more.
  EXPECT_EQ(Dark(*b, 5, 5), 0);
  EXPECT_EQ(Dark(*b, 395, 295), 0);
  EXPECT_GT(Ink(*diagonal), 10 * Ink(*b));
}

TEST_F(CanvasOverlayTest, ADiagonalShadesOutsideTheBoxExceptWhileMeasuring) {
  auto settled = Measure(-50, -30, 50, 30, 0);
  auto measuring = Measure(-50, -30, 50, 30, 1);
  // Outside the box: shaded (black at a third) only when not measuring.
  EXPECT_NEAR(Dark(*settled, 5, 5), 84, 6);
  EXPECT_EQ(Dark(*measuring, 5, 5), 0);
  EXPECT_GT(Ink(*settled), Ink(*measuring));
}

TEST_F(CanvasOverlayTest, TheHintArrowsStepAtMostEveryFifthOfASecond) {
  auto bitmap = host::Bitmap::Create(400, 300, host::PixelLayout::kOpaqueRGB);
  bitmap->Fill(host::RGBA{1, 1, 1, 1});
  host::GraphicsContext g(*bitmap);
  const IntRect frame{0, 0, 300, 400};
  pane->itsHintPhase = 0;
  pane->DrawHintBubble(&g, 0, frame);
  g.Flush();
  EXPECT_EQ(Ink(*bitmap), 0);
  EXPECT_EQ(pane->itsHintFrame, 0);

  pane->itsHintPhase = 1;
  pane->DrawHintBubble(&g, 0, frame);
  const int32_t first = pane->itsHintFrame;
  platform.AdvanceTime(0.1);
  pane->DrawHintBubble(&g, 0, frame);
  EXPECT_EQ(pane->itsHintFrame, first);
  platform.AdvanceTime(0.15);
  pane->DrawHintBubble(&g, 0, frame);
  EXPECT_EQ(pane->itsHintFrame, first + 1);
  g.Flush();
  EXPECT_GT(Ink(*bitmap), 0);
}

}  // namespace

namespace {

TEST_F(CanvasDrawingTest, AStoppedSelectionJobAnswersZeroAndACompleteOneTwo) {
  XCurve* rosette = Rosettes(1, 9);
  doc->SelectOnly(rosette);
  XCachedGraphics* cache = pane->GetCache(kCacheSelection);
  IntRect bounds;
  pane->GetSelectionPixelBounds(&bounds, rosette, nullptr);
  pane->SetupLayerCache(true, &bounds, cache, nullptr, false, false);
  ASSERT_TRUE(cache->HasStorage());
  XGCanvasJob job{};
  job.document = doc.get();
  job.cache = cache;
  job.element = rosette;
  doc->SetStopFlag(2);
  EXPECT_EQ(pane->RenderSelectionJob(&job), 0);
  doc->SetStopFlag(0);
  EXPECT_EQ(pane->RenderSelectionJob(&job), 2);
}

TEST_F(CanvasDrawingTest, TheBusyHintAppearsOnlyAfterThreeQuartersOfASecond) {
  // The fake clock starts at 0, which the canvas reads as "not busy yet".
  platform.AdvanceTime(10);
  Rosettes(1, 9);
  Draw();
  WaitIdle();
  Draw();
  WaitIdle();
  Draw();
  ASSERT_FALSE(pane->itsLastDraw.hintDrawn);
  ASSERT_EQ(pane->itsBusySince, 0);
  // The layer job stands busy (its flag set by hand, as its worker holds it).
  doc->itsJobBusy[kJobRecalcAll - 1].store(kJobRunning);
  Draw();
  EXPECT_FALSE(pane->itsLastDraw.hintDrawn);
  platform.AdvanceTime(0.5);
  Draw();
  EXPECT_FALSE(pane->itsLastDraw.hintDrawn);
  EXPECT_EQ(pane->itsHintPhase, 0);
  platform.AdvanceTime(0.3);
  Draw();
  EXPECT_TRUE(pane->itsLastDraw.hintDrawn);
  EXPECT_EQ(pane->itsHintPhase, 1);
  // The first pass in which nothing is busy ends it.
  doc->itsJobBusy[kJobRecalcAll - 1].store(0);
  Draw();
  WaitIdle();
  Draw();
  EXPECT_FALSE(pane->itsLastDraw.hintDrawn);
  EXPECT_EQ(pane->itsHintPhase, 0);
  EXPECT_EQ(pane->itsBusySince, 0);
}

}  // namespace

namespace {

// The measuring readout, noting what it was asked to show.
class RecordingRuler : public XCursorInfoPane_Ruler {
 public:
  using XCursorInfoPane_Ruler::XCursorInfoPane_Ruler;
  void ShowMeasurement(double x, double y, double width, double height, double length, double angle) override {
    const double v[6] = {x, y, width, height, length, angle};
    std::copy(v, v + 6, shown);
    ++calls;
    XCursorInfoPane_Ruler::ShowMeasurement(x, y, width, height, length, angle);
  }
  double shown[6] = {};
  int calls = 0;
};

TEST_F(CanvasOverlayTest, TheReadoutShowsTheMeasurementAndHidesForEqualEnds) {
  auto* readout = new RecordingRuler(root.get(), nullptr, 0, 0, 0, 0, 4, 4);
  pane->itsCursorInfoRuler = readout;
  // From (10, -20) to (-20, 20): 30 across, 40 up, 50 long, pointing up left.
  pane->UpdateMeasureReadout(10, -20, -20, 20);
  ASSERT_EQ(readout->calls, 1);
  const double expected[6] = {-20, 20, 30, 40, 50, std::atan2(40.0, -30.0)};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(readout->shown[i], expected[i], 1e-9) << i;
  EXPECT_TRUE(readout->IsVisible());
  pane->UpdateMeasureReadout(5, 5, 5, 5);
  EXPECT_EQ(readout->calls, 1);
  EXPECT_FALSE(readout->IsVisible());
  pane->itsCursorInfoRuler = nullptr;
}

}  // namespace

namespace {

TEST_F(CanvasDrawingTest, ForceRefreshOnAWorkerPostsItsRequestAndDoesNotWait) {
  GetCanvasSettings().continuousRefresh = GetCanvasSettings().continuousRefreshMode = true;
  pane->itsForceRefresh = 1;
  // Whatever the set-up's jobs posted is handled first, so that only the
  // worker's request is waiting afterwards.
  host::DispatchPendingEvents();
  ASSERT_EQ(doc->GetCanvasRefreshMode(), 0);
  std::thread worker([&] { pane->ForceRefresh(); });
  worker.join();
  // Nothing reached the timer from the worker; the request arrives with the
  // main loop's next turn.
  EXPECT_EQ(doc->GetCanvasRefreshMode(), 0);
  host::DispatchPendingEvents();
  EXPECT_EQ(doc->GetCanvasRefreshMode(), kRefreshPending);
  EXPECT_EQ(pane->GetCache(kCacheDocument)->IsImageDirty(), 1);
}

}  // namespace

namespace {

// Up on the page is up in the view, whether the page is drawn straight or
// its picture comes from the document cache: a disc above the origin shows
// in the upper half of the canvas.
TEST_F(CanvasDrawingTest, UpOnThePageIsUpInTheView) {
  XGodFather* layer = AddLayer("Disc");
  AddCircle(layer, 0, 60, 15, Pen(1, kPaintFill, Grey(1), Grey(1)));
  auto straight = Draw();
  WaitIdle();
  auto cached = Draw();
  // The canvas origin is at view (170, 120): the disc's centre at (170, 60).
  auto darkness = [](const host::Bitmap& b, int x, int y) {
    const host::Pixel8 p = b.ReadPixel(x, y);
    return 255 - std::min({p.red, p.green, p.blue});
  };
  // Drawn straight, the view shows the page alone until the job's picture.
  EXPECT_LT(darkness(*straight, 170, 60), 60);
  EXPECT_GT(darkness(*cached, 170, 60), 200);
  EXPECT_LT(darkness(*cached, 170, 180), 60);
}

}  // namespace
