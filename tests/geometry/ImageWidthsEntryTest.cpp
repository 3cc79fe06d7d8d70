/*
 * Checks how CreateOfImageForElement decides whether a path needs image widths, which variant it
 * runs, and what becomes of an earlier work buffer. The sampler behind RunVariant is replaced by
 * one that records its call in gCall and returns a chosen answer, so the decision is tested
 * without any sampling. The parameters come from the fake element's numismatics and from
 * gLineSetMode. The last test runs the same decision for every path of a compound.
 */
#include <gtest/gtest.h>

#include <memory>

#include "FakeServices.h"
#include "GeometryTestSupport.h"
#include "geometry/CompoundSpline.h"
#include "geometry/ImageWidths.h"
#include "geometry/SplinePoints.h"

using namespace geometry_test;

namespace {

// What the stand-in sampler was asked to do, and what it answers.
struct VariantCall {
  // A count of zero proves that the sampler was never reached; a nonzero answer plays a stop.
  int count = 0;
  ImageWidthVariant variant = ImageWidthVariant::kNone;
  bool close = false;
  int32_t answer = 0;
};
// These are globals because the service lambdas capture nothing; SetUp resets both so that no test
// sees another's calls.
VariantCall gCall;
int32_t gLineSetMode = 0;

// n segments take n + 1 points: 3 gives x = 0, 1, 2, 3 on the x axis. With n = 0 no main curve is
// set at all.
std::unique_ptr<SplinePoints> PathWithSegments(int32_t n) {
  auto path = std::make_unique<SplinePoints>(nullptr, 0, 1, nullptr);
  if (n > 0) {
    auto* curve = new CurveDataObject();
    std::vector<PathPoint> points;
    for (int32_t i = 0; i <= n; ++i) points.push_back(PathPoint{double(i), 0});
    FillPolyline(*curve, points);
    path->SetMainCurve(curve, false);
  }
  return path;
}

// A stale modulated copy in the work buffer.
void PutWork(SplinePoints* path) {
  // One segment in buffer 2 makes a cleared buffer (count 0) distinguishable from an untouched one
  // (count 1).
  path->AllocateBuffer(2, 1);
  path->GetSegments(2)[0] = Line(PathPoint{0, 5}, PathPoint{1, 5});
  path->SetSegmentCount(1, 2);
}

class ImageWidthsEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallFakeServices();
    ImageWidthServices services;
    services.GetLineSetMode = [](const XElement*) { return gLineSetMode; };
    services.IsRefractionFont = [](const XElement*) { return false; };
    services.RunVariant = [](ImageWidthVariant variant, SplinePoints*, const XElement*, const XElement*,
                             bool close, bool, CDocument*) {
      ++gCall.count;
      gCall.variant = variant;
      gCall.close = close;
      return gCall.answer;
    };
    InstallImageWidthServices(services);
    gCall = VariantCall{};
    gLineSetMode = 0;
  }

  FakeElement element;
};

}  // namespace

TEST_F(ImageWidthsEntryTest, InactiveNumismaticsLeavesNoWorkBufferAndAnswersZero) {
  InitNumismaticParams(&element.numismatics);  // switched off by default
  auto path = PathWithSegments(3);
  PutWork(path.get());
  EXPECT_EQ(path->CreateOfImageForElement(AsElement(&element), AsElement(&element), AsElement(&element),
                                          false, true, nullptr),
            0);
  EXPECT_EQ(gCall.count, 0);
  EXPECT_EQ(path->GetSegmentCount(2), 0);  // the stale copy is gone
  // With the work buffer empty, resolving buffer 0 falls to the main one; a leftover copy would be
  // drawn in its place.
  EXPECT_EQ(path->ResolveBuffer(0), 1);    // drawn from the main buffer
  EXPECT_EQ(path->GetSegmentCount(1), 3);

  // Switched on but shifting and widening nothing is just as inactive.
  element.numismatics.IsNumismatics = 1;
  // Both values have to be zero, since the default offset of 2 alone would make the numismatics
  // active.
  element.numismatics.NumOffset = 0;
  element.numismatics.NumLineWidth = 0;
  EXPECT_EQ(
      path->CreateOfImageForElement(AsElement(&element), AsElement(&element), nullptr, false, false, nullptr),
      0);
  EXPECT_EQ(gCall.count, 0);
}

TEST_F(ImageWidthsEntryTest, ActiveNumismaticsRunsTheVariantOfTheElement) {
  InitNumismaticParams(&element.numismatics);
  element.numismatics.IsNumismatics = 1;  // NumOffset 2 by default
  auto path = PathWithSegments(2);
  struct Row {
    int32_t numType;
    int32_t lineSetMode;
    ImageWidthVariant expected;
  };
  // NumType 0 selects plain and 1 or 2 smooth, but a line set mode of 1 takes precedence over the
  // plain choice.
  for (const Row& r : {Row{0, 0, ImageWidthVariant::kPlain}, Row{1, 0, ImageWidthVariant::kSmooth},
                       Row{2, 0, ImageWidthVariant::kSmooth}, Row{0, 1, ImageWidthVariant::kLineSet}}) {
    element.numismatics.NumType = r.numType;
    gLineSetMode = r.lineSetMode;
    // Cleared for each row, so the check below means exactly one run per call.
    gCall.count = 0;
    EXPECT_EQ(path->CreateOfImageForElement(AsElement(&element), AsElement(&element), nullptr, true, false,
                                            nullptr),
              0);
    EXPECT_EQ(gCall.count, 1);
    EXPECT_EQ(gCall.variant, r.expected) << r.numType << " " << r.lineSetMode;
    EXPECT_TRUE(gCall.close);
  }
  // A line set needs only main segments, even with numismatics off.
  element.numismatics.IsNumismatics = 0;
  // ChooseImageWidthVariant is called directly here, so the path must first take over the changed
  // element parameters.
  path->SetParametersFromElement(AsElement(&element), &path->GetRangeRecord());
  EXPECT_EQ(ChooseImageWidthVariant(path.get(), AsElement(&element)), ImageWidthVariant::kLineSet);
  gLineSetMode = 0;
  EXPECT_EQ(ChooseImageWidthVariant(path.get(), AsElement(&element)), ImageWidthVariant::kNone);

  // Without an element there are no images under the path.
  element.numismatics.IsNumismatics = 1;
  path->SetParametersFromElement(AsElement(&element), &path->GetRangeRecord());
  // Numismatics are active again at this point, so the missing element alone causes the answer.
  EXPECT_EQ(ChooseImageWidthVariant(path.get(), nullptr), ImageWidthVariant::kNone);

  // A stop during sampling is handed back.
  gCall.answer = 1;
  // The first element is null, yet the sampler still runs: the 1 can only come from its answer.
  EXPECT_EQ(path->CreateOfImageForElement(nullptr, AsElement(&element), nullptr, false, true, nullptr), 1);
}

TEST_F(ImageWidthsEntryTest, NoMainSegmentsDoesNothing) {
  InitNumismaticParams(&element.numismatics);
  element.numismatics.IsNumismatics = 1;
  auto path = PathWithSegments(0);
  PutWork(path.get());
  EXPECT_EQ(
      path->CreateOfImageForElement(AsElement(&element), AsElement(&element), nullptr, false, false, nullptr),
      0);
  EXPECT_EQ(gCall.count, 0);
  // Unlike the inactive case above, a path without main segments returns before the work buffer is
  // cleared.
  EXPECT_EQ(path->GetSegmentCount(2), 1);  // untouched
}

TEST_F(ImageWidthsEntryTest, CompoundRunsEveryPathForItsOwnerAndStopsOnAStop) {
  InitNumismaticParams(&element.numismatics);
  element.numismatics.IsNumismatics = 1;
  CompoundSplineObject c;
  c.SetOwner(const_cast<XElement*>(AsElement(&element)));
  for (int i = 0; i < 3; ++i) {
    auto path = PathWithSegments(2);
    // Each path gets its parameters from the element before it joins the compound.
    path->SetParametersFromElement(AsElement(&element), nullptr);
    // release gives up the test's ownership, so the unique_ptr does not delete a path the compound
    // still uses.
    c.AppendPath(path.release());
  }
  EXPECT_EQ(c.CreateOfImageForPaths(0), 0);
  EXPECT_EQ(gCall.count, 3);
  EXPECT_FALSE(gCall.close);  // no source element
  c.itsSourceElement = c.GetOwner();
  // Resetting the whole record drops the count of 3 from the first run before the stop is set.
  gCall = VariantCall{};
  gCall.answer = 1;
  EXPECT_EQ(c.CreateOfImageForPaths(1), 1);
  // The stop from the first path ends the loop, so the other two are not sampled.
  EXPECT_EQ(gCall.count, 1);
  EXPECT_TRUE(gCall.close);
}
