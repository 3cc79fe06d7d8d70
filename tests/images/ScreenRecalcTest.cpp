// A screen object's recalculation runs the screening pass: the sample grid
// its cell size asks for, the dots of a direct pass with those values, one
// path per dot and the dots counted; a stop request of its document ends
// the pass as stopped with no count.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>

#include "elements/ElementServices.h"
#include "elements/Recalc.h"
#include "foundation/PtrArray.h"
#include "geometry/CompoundSpline.h"
#include "geometry/SplinePoints.h"
#include "images/GraySteps.h"
#include "images/ImageCommon.h"
#include "images/ScreenObject.h"
#include "tests/elements/ElementTestKinds.h"

using namespace element_test_kinds;

namespace {

constexpr int32_t kSide = 48;

std::atomic<bool> gStop{false};
int gCanvasStandIn;

void InstallStopFlag() {
  ElementDocumentServices services;
  services.GetCanvasDocument = [](const XGPane* canvas) {
    return reinterpret_cast<CDocument*>(const_cast<XGPane*>(canvas));
  };
  services.GetStopFlag = [](const CDocument*) { return gStop.load(); };
  InstallElementDocumentServices(services);
}

int64_t CountPaths(const XElement& e) {
  int64_t n = 0;
  for (CompoundSplineObject* c = e.itsSplines.head; c != nullptr; c = c->itsNext)
    for (SplinePoints* p = c->itsFirstPath; p != nullptr; p = p->itsNext) ++n;
  return n;
}

class ScreenRecalc : public NamedLayer {
 protected:
  // A grey ramp of kSide x kSide pixels (one unit each) and a screen over
  // it of the same size, cells of 4 units (a sample a unit).
  XScreenObject* ScreenOverRamp() {
    XImageCommon* image = Make<XImageCommon>("ramp");
    auto* step = new XImage_GraySRStep(kSide, kSide, 1, false, 0, 0, 1);
    for (int32_t r = 0; r < kSide; ++r)
      for (int32_t c = 0; c < kSide; ++c)
        static_cast<uint8_t*>(step->gray)[r * step->grayRowBytes + c] = static_cast<uint8_t>(40 + 4 * c);
    image->graySteps = new CPtrArray<XImage_GraySRStep>(10, false);
    image->graySteps->Append(step);
    image->stepRect = xBoundsRect{0, 0, kSide, kSide};
    image->clipRect = image->stepRect;
    XScreenObject* screen = Make<XScreenObject>("screen");
    screen->Width = screen->originalWidth = kSide;
    screen->Height = screen->originalHeight = kSide;
    screen->CenterX = screen->CenterY = kSide / 2.0;
    screen->Screen_CellSize = 4;
    screen->itsDotTypes[0]->Size_Start = 0;
    screen->itsDotTypes[0]->Size_End = 4;
    return screen;
  }
};

TEST(ScreenPassGrid, SamplesFollowTheCellSize) {
  const double minimum = 0.05 * 72 / 25.4;  // 0.05 mm in points
  struct Case {
    double width, height, cell;
    bool ok;
    int64_t columns, rows;
  } cases[] = {
      {96, 96, 1, true, 384, 384},     // four samples a cell
      {10, 5, 2, true, 20, 10},        //
      {10.1, 5, 2, true, 21, 10},      // a part sample still sampled
      {1, 1, 0, true, static_cast<int64_t>(std::ceil(4 / minimum)), static_cast<int64_t>(std::ceil(4 / minimum))},
      {0, 5, 1, false, 0, 0},          // no area
      {5, -1, 1, false, 0, 0},         //
      {NAN, 5, 1, false, 0, 0},        //
  };
  for (const Case& c : cases) {
    int64_t columns = -1, rows = -1;
    EXPECT_EQ(ChooseScreenPassGrid(c.width, c.height, c.cell, &columns, &rows), c.ok) << c.width << " " << c.cell;
    EXPECT_EQ(columns, c.columns) << c.width << " " << c.cell;
    EXPECT_EQ(rows, c.rows) << c.width << " " << c.cell;
  }
  // A huge area against the smallest cell stays within the samples a pass
  // may take, the grid's proportions kept.
  int64_t columns = 0, rows = 0;
  ASSERT_TRUE(ChooseScreenPassGrid(1e6, 5e5, 0.01, &columns, &rows));
  EXPECT_LE(double(columns) * double(rows), double(kScreenMaximumSamples) * 1.001);
  EXPECT_NEAR(double(columns) / double(rows), 2, 0.01);
}

TEST_F(ScreenRecalc, RecalculationRunsThePassAndCountsItsDots) {
  // Over no image there is nothing to screen: no dots, a count of 0.
  XScreenObject* bare = Make<XScreenObject>("bare");
  bare->MarkForRecalc();
  bare->UpdateIfNeeded(false);
  EXPECT_EQ(bare->itsSplines.head, nullptr);
  EXPECT_EQ(bare->itsReserved64, 0);
  XScreenObject* screen = ScreenOverRamp();
  EXPECT_EQ(screen->itsReserved64, -1);  // not computed yet
  screen->MarkForRecalc();
  screen->UpdateIfNeeded(false);
  ASSERT_GT(screen->itsDots.size(), 20u);
  // One path a dot, every one counted.
  EXPECT_EQ(CountPaths(*screen), screen->itsReserved64);
  EXPECT_GT(screen->itsReserved64, 20);
  // The same dots as a direct pass at 4 units a cell: 48 x 48 samples.
  XScreenObject* direct = ScreenOverRamp();
  ASSERT_EQ(direct->RunScreeningPass(kSide, kSide, kScreenSamplesPerCell, nullptr, kScreenDotPathMode), 0);
  ASSERT_EQ(direct->itsDots.size(), screen->itsDots.size());
  for (size_t i = 0; i < direct->itsDots.size(); ++i) {
    EXPECT_EQ(direct->itsDots[i].x, screen->itsDots[i].x);
    EXPECT_EQ(direct->itsDots[i].y, screen->itsDots[i].y);
  }
  // A copy of the element carries the count with the dots.
  XScreenObject copy;
  copy.CopyScreenParametersFrom(screen);
  EXPECT_EQ(copy.itsReserved64, screen->itsReserved64);
}

TEST_F(ScreenRecalc, AStopRequestEndsThePassStopped) {
  InstallStopFlag();
  XScreenObject* screen = ScreenOverRamp();
  screen->itsCanvas = reinterpret_cast<XGPane*>(&gCanvasStandIn);
  gStop = true;
  EXPECT_EQ(screen->RecalcCurveItself(screen, 0, true), kRecalcStopped);
  EXPECT_EQ(screen->itsReserved64, -1);
  EXPECT_TRUE(screen->itsDots.empty());
  gStop = false;
  EXPECT_EQ(screen->RecalcCurveItself(screen, 0, true), kRecalcDone);
  EXPECT_GT(screen->itsReserved64, 0);
  screen->itsCanvas = nullptr;
  InstallElementDocumentServices(ElementDocumentServices{});
}

}  // namespace
