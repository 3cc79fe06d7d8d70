// Image sampling along paths and the three image-width variants, over a
// stand-in image: a function of the document point, with a rectangle that
// the hit test answers for.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "FakeServices.h"
#include "GeometryTestSupport.h"
#include "colour/PaintStyle.h"
#include "foundation/Errors.h"
#include "foundation/PtrArray.h"
#include "geometry/ImageSampling.h"
#include "geometry/ImageWidths.h"
#include "geometry/ImageWidthsFrame.h"
#include "geometry/LineCrossings.h"
#include "geometry/SplinePoints.h"

using namespace geometry_test;

namespace {

struct FakeImage {
  std::function<double(double, double)> value = [](double, double) { return 0.0; };
  xBoundsRect rect{-1e9, -1e9, 1e9, 1e9};
  int samples = 0;
  // Where the value sampled at a point stays the same (none when null or
  // when it answers false).
  std::function<bool(double, double, xBoundsRect*)> same;
};
FakeImage gImage;
int gStopPolls = 0;
int gStopAfter = -1;  // polls before the stop flag reads set; -1 never
int32_t gLineSetMode = 0;
XElement* const kFakeImageElement = reinterpret_cast<XElement*>(0x10);

void InstallFakeImage() {
  ImageSamplingServices s;
  s.SampleImageStack = [](ImageSampleStack*, ImageSample* r, double x, double y, double q) {
    ++gImage.samples;
    double v = gImage.value(x, y);
    v = std::round(v / q) * q;
    if (r) r->value = r->topValue = v;
    xBoundsRect b;
    if (r && gImage.same && gImage.same(x, y, &b)) {
      r->sameLeft = b.left;
      r->sameRight = b.right;
      r->sameTop = b.top;
      r->sameBottom = b.bottom;
    }
    return v;
  };
  s.ImageStackHitsRect = [](ImageSampleStack* stack, const xBoundsRect* r) {
    if (!stack->images) return false;
    return IntersectBoundsRects(&gImage.rect, r, nullptr, 0);
  };
  s.CollectImagesBelowElement = [](const XElement*) {
    auto* list = new CPtrArray<XElement>(10);
    list->Append(kFakeImageElement);
    return list;
  };
  s.GetGrayStepValue = [](const XElement*) { return 2.0; };
  InstallImageSamplingServices(s);
  KernelServices k;
  k.IsStopRequested = [](const CDocument*) {
    ++gStopPolls;
    return gStopAfter >= 0 && gStopPolls > gStopAfter;
  };
  InstallKernelServices(k);
  ImageWidthServices w;
  w.GetLineSetMode = [](const XElement*) { return gLineSetMode; };
  w.IsRefractionFont = [](const XElement*) { return false; };
  w.RunVariant = &RunImageWidthVariant;
  InstallImageWidthServices(w);
}

CDocument* const kDocument = reinterpret_cast<CDocument*>(0x20);

class ImageWidthsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallFakeServices();
    InstallFakeImage();
    gImage = FakeImage{};
    gStopPolls = 0;
    gStopAfter = -1;
    gLineSetMode = 0;
    InitNumismaticParams(&element.numismatics);
    element.numismatics.IsNumismatics = 1;
    element.numismatics.NumAngleGrad = 90;  // shifts go along +y
    element.numismatics.NumAngleRad = M_PI / 2;
    element.numismatics.NumLineWidth = 0;
    images.Append(kFakeImageElement);
  }
  void TearDown() override {
    while (images.GetCount() > 0) images.RemoveAt(1);
  }

  // A path through the points (closed when asked), with the element's block.
  std::unique_ptr<SplinePoints> Path(const std::vector<PathPoint>& points, bool closed = false,
                                     double pen = 1) {
    xPaintStyleObject style;
    style.itsThickness = pen;
    auto path = std::make_unique<SplinePoints>(nullptr, 0, 1, &style);
    auto* curve = new CurveDataObject();
    FillPolyline(*curve, points);
    if (closed) curve->SetClosed(1);
    path->SetMainCurve(curve, false);
    path->SetParametersFromElement(AsElement(&element), nullptr);
    path->UpdateCurveBounds(1, AsElement(&element), nullptr);
    return path;
  }

  std::vector<ImageSampleRecord> Sample(SplinePoints* path, int32_t mode = 0, double step = 5) {
    ImageSampleStack stack;
    InitImageSampleStack(&stack, &images, mode, 0, step);
    std::vector<ImageSampleRecord> samples;
    EXPECT_EQ(path->SampleImagesAlongPath(&samples, AsElement(&element), 1, &stack, false, nullptr), 0);
    return samples;
  }

  std::vector<PathSegment> Work(SplinePoints* path) {
    std::vector<PathSegment> out;
    for (int32_t i = 0; i < path->GetSegmentCount(2); ++i) out.push_back(path->GetSegments(2)[i]);
    return out;
  }

  FakeElement element;
  CPtrArray<XElement> images{10};
};

ImageSampleRecord Rec(double value, double distance, int32_t segment = 0, double t = 0) {
  return ImageSampleRecord{value, distance, t, segment};
}

}  // namespace

// --- the record and its lookups

TEST_F(ImageWidthsTest, TheStackRecordByMode) {
  ImageSampleStack s;
  InitImageSampleStack(&s, &images, 2, 1, 5.5);
  EXPECT_EQ(s.stepValue, -5.5);
  EXPECT_EQ(s.stepCount, 5);
  EXPECT_EQ(s.refine, 0);
  EXPECT_EQ(s.rangeFlag, 1);
  EXPECT_EQ(s.largestGrayStep, 2.0);
  InitImageSampleStack(&s, &images, 2, 0, 1);
  EXPECT_EQ(s.refine, 1);
  InitImageSampleStack(&s, &images, 1, 0, 7);
  EXPECT_EQ(s.stepValue, 0);
  EXPECT_EQ(s.refine, 1);
  InitImageSampleStack(&s, nullptr, 0, 0, 7);
  EXPECT_EQ(s.refine, 0);
  EXPECT_EQ(s.largestGrayStep, 0);
  // A step that is not a number samples points.
  InitImageSampleStack(&s, &images, 2, 0, std::nan(""));
  EXPECT_EQ(s.stepValue, 0);
  EXPECT_EQ(s.stepCount, 0);
}

TEST_F(ImageWidthsTest, FindSampleRangeSingleAndSeveralWithTheCache) {
  ZRangeRecord r{};
  CopyZRange(&r, nullptr);
  r.from = 0.2;
  r.to = 0.6;
  EXPECT_EQ(FindSampleRange(&r, 0.2), 1);
  EXPECT_EQ(FindSampleRange(&r, 0.6), 0);  // half open
  r.ranges = new CPtrArray<ZRangeElement>(10);
  r.ranges->Append(new ZRangeElement(0.1, 0.2));
  r.ranges->Append(new ZRangeElement(0.5, 0.7));
  const struct {
    double value;
    int32_t answer;
  } cases[] = {{0.05, 0}, {0.1, 1}, {0.15, 1}, {0.2, 0}, {0.3, 0}, {0.5, 1}, {0.69, 1}, {0.7, 0}, {0.95, 0}};
  for (const auto& c : cases) EXPECT_EQ(FindSampleRange(&r, c.value), c.answer) << c.value;
  // The interval of the last found answer is cached; beyond the last pair nothing is.
  EXPECT_EQ(FindSampleRange(&r, 0.6), 1);
  EXPECT_EQ(r.cachedFrom, 0.5);
  EXPECT_EQ(r.cachedTo, 0.7);
  EXPECT_EQ(FindSampleRange(&r, 0.25), 0);
  EXPECT_EQ(r.cachedFrom, 0.2);
  EXPECT_EQ(r.cachedTo, 0.5);
  r.ranges->DeleteAll();
  delete r.ranges;
}

// --- sampling along paths

TEST_F(ImageWidthsTest, SamplingEdgeCases) {
  // Entirely outside every image: no samples.
  gImage.rect = xBoundsRect{100, 100, 200, 200};
  auto path = Path({{0, 0}, {10, 0}});
  EXPECT_TRUE(Sample(path.get()).empty());

  // One even grey under an open path: the start and the closing sample.
  gImage = FakeImage{};
  gImage.value = [](double, double) { return 0.5; };
  auto samples = Sample(path.get());
  ASSERT_EQ(samples.size(), 2u);
  EXPECT_EQ(samples[0].distance, 0);
  EXPECT_EQ(samples[1].distance, 10);
  EXPECT_EQ(samples[1].t, 1);
  EXPECT_EQ(samples[1].value, 0.5);

  // Leaving the image: a 0 at the first segment whose box misses it.
  gImage.rect = xBoundsRect{-1, -1, 1, 4.5};
  auto steps = Path({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}});
  samples = Sample(steps.get());
  ASSERT_GE(samples.size(), 2u);
  EXPECT_EQ(samples[1].value, 0);
  EXPECT_EQ(samples[1].segment, 5);
  EXPECT_EQ(samples[1].t, 0);
  EXPECT_DOUBLE_EQ(samples[1].distance, 5);

  // A closed path whose last recorded value differs from its first: the
  // closing record twice.
  gImage.rect = xBoundsRect{-1, 2, 1, 8};
  auto square = Path({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, true);
  samples = Sample(square.get());
  ASSERT_GE(samples.size(), 4u);
  const auto& a = samples[samples.size() - 2];
  const auto& b = samples.back();
  EXPECT_EQ(a.distance, 40);
  EXPECT_EQ(b.distance, 40);
  EXPECT_EQ(a.value, samples[0].value);
  EXPECT_EQ(b.value, samples[0].value);
}

TEST_F(ImageWidthsTest, ChangesOnlyAndRefinedByFiveHalvings) {
  gImage.value = [](double x, double) { return x >= 3.33 ? 1.0 : 0.0; };
  auto path = Path({{0, 0}, {10, 0}});
  // Plain: recorded at the first walking step past the edge (0.2 apart).
  auto plain = Sample(path.get(), 0);
  ASSERT_EQ(plain.size(), 3u);
  EXPECT_GE(plain[1].distance, 3.33);
  EXPECT_LT(plain[1].distance, 3.33 + 0.2 + 1e-9);
  // Refined (step argument 1): the change lies within 0.25 / 32 of the edge.
  auto refined = Sample(path.get(), 2, 1);
  ASSERT_EQ(refined.size(), 3u);
  EXPECT_GE(refined[1].distance, 3.33);
  EXPECT_LT(refined[1].distance, 3.33 + 0.25 / 32 + 1e-9);
}

// Where the images report that a value stays, a segment lying wholly there
// is not walked step by step, yet the records are the walk's: an even 0.5
// with a patch of 1 over 30 <= x <= 33, crossed by segments of length 1.
TEST_F(ImageWidthsTest, SegmentsWhereTheValueStaysRecordWhatTheWalkRecords) {
  gImage.value = [](double x, double y) { return (x >= 30 && x <= 33 && std::fabs(y) <= 1) ? 1.0 : 0.5; };
  std::vector<PathPoint> points;
  for (int i = 0; i <= 60; ++i) points.push_back(PathPoint{double(i), 0});
  auto path = Path(points);
  // The walk alone: the start, 1 from the step at x = 30 (the end of
  // segment 29), 0.5 from the first step past 33 (x = 33.2), the end.
  const auto walked = Sample(path.get());
  const int walkedSamples = gImage.samples;
  ASSERT_EQ(walked.size(), 4u);
  EXPECT_EQ(walked[0].value, 0.5);
  EXPECT_EQ(walked[1].value, 1.0);
  EXPECT_DOUBLE_EQ(walked[1].distance, 30);
  EXPECT_EQ(walked[2].value, 0.5);
  EXPECT_NEAR(walked[2].distance, 33.2, 1e-9);
  EXPECT_EQ(walked[3].distance, 60);

  // The squares of side 8 about each point that keep clear of the patch
  // (or lie inside it) are reported as keeping the value.
  gImage.samples = 0;
  gImage.same = [](double x, double y, xBoundsRect* b) {
    *b = xBoundsRect{y - 4, x - 4, y + 4, x + 4};
    const bool clear = b->right < 30 || b->left > 33;
    return clear;
  };
  const auto kept = Sample(path.get());
  ASSERT_EQ(kept.size(), walked.size());
  for (size_t i = 0; i < kept.size(); ++i) {
    EXPECT_EQ(kept[i].value, walked[i].value) << i;
    EXPECT_EQ(kept[i].distance, walked[i].distance) << i;
    EXPECT_EQ(kept[i].segment, walked[i].segment) << i;
    EXPECT_EQ(kept[i].t, walked[i].t) << i;
  }
  EXPECT_LT(gImage.samples * 3, walkedSamples);
}

TEST_F(ImageWidthsTest, LineSetStepHasAFloorAndRefinesNearTheCentre) {
  gImage.value = [](double, double) { return 0.5; };
  auto path = Path({{0, 0}, {1, 0}});
  path->GetRangeRecord().step = 0.001;
  ImageSampleStack stack;
  InitImageSampleStack(&stack, &images, 1, 0, 0);
  std::vector<ImageSampleRecord> samples;
  gImage.samples = 0;
  ASSERT_EQ(path->SampleImagesForLineSet(&samples, AsElement(&element), 1, &path->GetRangeRecord(), &stack, false,
                                         nullptr),
            0);
  // One sample per step of 0.0028 (not 0.001) over a length of 1.
  EXPECT_NEAR(gImage.samples, 1 / kMinLineSetStep, 8);
  // In range everywhere: on at the start and at the close, no change between.
  ASSERT_EQ(samples.size(), 2u);
  EXPECT_EQ(samples[0].value, 1);

  // Group type 1: within 1 of the centre the step is at most 0.0125.
  ImageSamplingServices s;
  s.GetLinesGroupType = [](const XElement*) { return 1; };
  InstallImageSamplingServices(s);
  gLineSetMode = 1;
  path->GetRangeRecord().step = 0.1;
  gImage.samples = 0;
  path->SampleImagesForLineSet(&samples, AsElement(&element), 1, &path->GetRangeRecord(), &stack, false, nullptr);
  EXPECT_NEAR(gImage.samples, 1 / 0.0125, 8);
  s.GetLinesGroupType = [](const XElement*) { return 0; };
  InstallImageSamplingServices(s);
}

TEST_F(ImageWidthsTest, SmoothSamplesDropsShortMonotonicRuns) {
  element.numismatics.NumFlatWidth = 2;
  auto path = Path({{0, 0}, {20, 0}});
  std::vector<ImageSampleRecord> v = {Rec(0, 0), Rec(0.2, 5), Rec(0.4, 5.5), Rec(0.6, 6), Rec(0.6, 12), Rec(0.6, 20)};
  path->SmoothSamples(&v);
  // 5 -> 5.5 -> 6 rise in steps shorter than F: the one at 5.5 goes.
  ASSERT_EQ(v.size(), 5u);
  EXPECT_EQ(v[1].distance, 5);
  EXPECT_EQ(v[2].distance, 6);
}

// --- the plain variant

TEST_F(ImageWidthsTest, CubicExtremaAgainstIndependentRoots) {
  // y'(t) = 3 (t - 0.25)(t - 0.75): control ordinates solved by hand.
  const PathPoint s[4] = {{0, 0}, {1, 0.1875}, {2, -0.125}, {3, 0.0625}};
  double r[3];
  CubicExtremaParameters(s, r);
  EXPECT_NEAR(r[0], 0.25, 1e-12);
  EXPECT_NEAR(r[1], 0.5, 1e-12);
  EXPECT_NEAR(r[2], 0.75, 1e-12);
  // No cubic term: y = 3t - 3t^2 has its one extremum at 0.5.
  const PathPoint q[4] = {{0, 0}, {1, 1}, {2, 1}, {3, 0}};
  CubicExtremaParameters(q, r);
  EXPECT_NEAR(r[0], 0.5, 1e-12);
  EXPECT_EQ(r[1], -1);
  EXPECT_EQ(r[2], -1);
  // Roots outside (0, 1) and a straight line: none.
  const PathPoint o[4] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
  CubicExtremaParameters(o, r);
  EXPECT_EQ(r[0], -1);
  // Aligning: the origin goes to (0, 0) and the direction to +x.
  PathPoint pts[4] = {{1, 1}, {1, 2}, {0, 3}, {1, 3}};
  EXPECT_DOUBLE_EQ(AlignSegmentToAxis(pts, PathPoint{1, 1}, PathPoint{1, 3}), 2);
  EXPECT_NEAR(pts[0].x, 0, 1e-12);
  EXPECT_NEAR(pts[3].x, 2, 1e-12);
  EXPECT_NEAR(pts[3].y, 0, 1e-12);
  EXPECT_NEAR(pts[2].y, 1, 1e-12);  // (−1, 2) from the origin: left of the direction
}

TEST_F(ImageWidthsTest, RampBuilderCases) {
  auto path = Path({{0, 0}, {20, 0}});
  std::vector<WidthRamp> ramps;
  ImageSampleStack stack;
  InitImageSampleStack(&stack, &images, 0, 0, 5);

  // Two samples: no ramps, the first value applies.
  path->SetParametersFromElement(AsElement(&element), nullptr);
  EXPECT_EQ(path->BuildWorkingWidthPoints({Rec(0.25, 0), Rec(0.75, 20)}, &ramps, nullptr, 1, &stack), 0.25);
  EXPECT_TRUE(ramps.empty());

  // A 0.2 rise becomes one ramp of NumStartWidth 1 centred on its middle.
  path->BuildWorkingWidthPoints({Rec(0, 0), Rec(0.5, 5), Rec(1, 5.2), Rec(1, 20)}, &ramps, nullptr, 1, &stack);
  ASSERT_EQ(ramps.size(), 1u);
  EXPECT_NEAR(ramps[0].startDistance, 4.6, 1e-12);
  EXPECT_NEAR(ramps[0].endDistance, 5.6, 1e-12);
  EXPECT_EQ(ramps[0].startValue, 0);
  EXPECT_EQ(ramps[0].endValue, 1);
  EXPECT_NEAR(ramps[0].startT, 4.6 / 20, 1e-12);

  // A rise and a fall back within NumIgnoreWidth (2): no bump is left.
  path->BuildWorkingWidthPoints({Rec(0, 0), Rec(1, 8), Rec(0, 9), Rec(0, 20)}, &ramps, nullptr, 1, &stack);
  for (const WidthRamp& r : ramps) EXPECT_EQ(r.startValue, r.endValue);

  // A wider bump stays, and its ramps meet: the junction of a narrow bump is
  // lowered, (e2 - s1) (m - Y) / (start + end width) + Y.
  element.numismatics.NumStartWidth = 4;
  element.numismatics.NumEndWidth = 4;
  element.numismatics.NumIgnoreWidth = 0.5;
  path->SetParametersFromElement(AsElement(&element), nullptr);
  gImage.value = [](double x, double) { return x > 8 && x < 11 ? 1.0 : 0.0; };
  path->BuildWorkingWidthPoints({Rec(0, 0), Rec(1, 8), Rec(0, 11), Rec(0, 20)}, &ramps, nullptr, 1, &stack);
  ASSERT_EQ(ramps.size(), 2u);
  // Widened: [6, 10] and [9, 13]; they meet at X = (6 x 4 + 4 x 13) / 8 = 9.5.
  EXPECT_NEAR(ramps[0].endDistance, 9.5, 1e-12);
  EXPECT_NEAR(ramps[1].startDistance, 9.5, 1e-12);
  // m = 1, Y = 0: (13 - 6) x 1 / 8 = 0.875.
  EXPECT_NEAR(ramps[0].endValue, 0.875, 1e-12);
  EXPECT_NEAR(ramps[1].startValue, 0.875, 1e-12);
}

TEST_F(ImageWidthsTest, AStepEdgeGivesOneRampOfStartWidthCentredOnTheEdge) {
  gImage.value = [](double x, double) { return x >= 5.05 ? 1.0 : 0.0; };
  auto path = Path({{0, 0}, {10, 0}});
  auto samples = Sample(path.get());
  std::vector<WidthRamp> ramps;
  ImageSampleStack stack;
  InitImageSampleStack(&stack, &images, 0, 0, 5);
  path->BuildWorkingWidthPoints(samples, &ramps, nullptr, 1, &stack);
  ASSERT_EQ(ramps.size(), 1u);
  EXPECT_NEAR(ramps[0].endDistance - ramps[0].startDistance, 1, 1e-12);
  EXPECT_NEAR((ramps[0].endDistance + ramps[0].startDistance) / 2, 5.05, 0.2);
  EXPECT_LT(ramps[0].startValue, ramps[0].endValue);
}

TEST_F(ImageWidthsTest, PlainWidthsShiftAndRamp) {
  element.numismatics.NumOffset = 2;
  // Even grey, two samples: the whole line moves by 0.5 x 2 along +y.
  gImage.value = [](double, double) { return 0.5; };
  auto path = Path({{0, 0}, {5, 0}, {10, 0}});
  ASSERT_EQ(path->CreateOfImageForElement(nullptr, AsElement(&element), nullptr, false, false, nullptr), 0);
  auto work = Work(path.get());
  ASSERT_EQ(work.size(), 2u);
  for (const PathSegment& s : work) {
    EXPECT_NEAR(s.p0.y, 1, 1e-12);
    EXPECT_NEAR(s.p3.y, 1, 1e-12);
  }
  EXPECT_NEAR(work[0].p0.x, 0, 1e-12);
  EXPECT_NEAR(work[1].p3.x, 10, 1e-12);
  EXPECT_EQ(path->ResolveBuffer(0), 2);

  // A step: flat at 0, one ramp, flat at 2; the pieces join end to end.
  gImage.value = [](double x, double) { return x >= 5.05 ? 1.0 : 0.0; };
  element.numismatics.NumStartType = 2;
  path->SetParametersFromElement(AsElement(&element), nullptr);
  ASSERT_EQ(path->CreateOfImageWorking(AsElement(&element), &images, false, false, nullptr), 0);
  work = Work(path.get());
  ASSERT_GE(work.size(), 3u);
  for (size_t i = 1; i < work.size(); ++i) {
    EXPECT_NEAR(work[i].p0.x, work[i - 1].p3.x, 1e-9);
    EXPECT_NEAR(work[i].p0.y, work[i - 1].p3.y, 1e-9);
  }
  EXPECT_NEAR(work.front().p0.y, 0, 1e-12);
  EXPECT_NEAR(work.back().p3.y, 2, 1e-12);
  const PathSegment* ramp = nullptr;
  for (const PathSegment& s : work)
    if (s.p0.y != s.p3.y) ramp = &s;
  ASSERT_NE(ramp, nullptr);
  // NumStartType 2: a straight start (handle on its point), a curved end.
  EXPECT_EQ(ramp->p1.x, ramp->p0.x);
  EXPECT_EQ(ramp->p1.y, ramp->p0.y);
  const double c = 0.75 * std::hypot(ramp->p3.x - ramp->p0.x, ramp->p3.y - ramp->p0.y);
  EXPECT_NEAR(std::hypot(ramp->p3.x - ramp->p2.x, ramp->p3.y - ramp->p2.y), 0.75 * c, 1e-9);

  // NumStartType 1 with NumStartSize 0.001: the factor floor 0.01.
  element.numismatics.NumStartType = 1;
  element.numismatics.NumStartSize = 0.001;
  path->SetParametersFromElement(AsElement(&element), nullptr);
  path->CreateOfImageWorking(AsElement(&element), &images, false, false, nullptr);
  work = Work(path.get());
  ramp = nullptr;
  for (const PathSegment& s : work)
    if (s.p0.y != s.p3.y) ramp = &s;
  ASSERT_NE(ramp, nullptr);
  const double c2 = 0.75 * std::hypot(ramp->p3.x - ramp->p0.x, ramp->p3.y - ramp->p0.y);
  EXPECT_NEAR(std::hypot(ramp->p1.x - ramp->p0.x, ramp->p1.y - ramp->p0.y), 0.01 * c2, 1e-12);
  EXPECT_NEAR(std::hypot(ramp->p3.x - ramp->p2.x, ramp->p3.y - ramp->p2.y), 0.01 * c2, 1e-12);
}

TEST_F(ImageWidthsTest, WidthModeOneCutsRampsAtTheirExtremaAndClampsNegativeWidths) {
  element.numismatics.NumOffset = 2;
  element.numismatics.NumLineWidth = -10;
  element.numismatics.NumAllowNegativeStroke = 0;
  element.numismatics.NumStartType = 1;
  gImage.value = [](double x, double) { return x >= 5.05 ? 1.0 : 0.0; };
  auto path = Path({{0, 0}, {10, 0}}, false, 1);
  ASSERT_EQ(path->CreateOfImageWorking(AsElement(&element), &images, false, false, nullptr), 0);
  EXPECT_EQ(path->GetWidthMode(), kWidthModeSides);
  auto work = Work(path.get());
  // The S-shaped ramp (handles along the path) has two extrema and an
  // inflection about its chord: it is written in four pieces or more.
  int rising = 0;
  for (const PathSegment& s : work) {
    if (s.p3.y > s.p0.y + 1e-12) ++rising;
    // No side width below minus half the pen.
    for (double w : {s.startWidth1, s.startWidth2, s.endWidth1, s.endWidth2}) EXPECT_GE(w, -0.5);
  }
  EXPECT_GE(rising, 4);
  for (size_t i = 1; i < work.size(); ++i) EXPECT_NEAR(work[i].p0.y, work[i - 1].p3.y, 1e-9);

  // Allowed, the widths go as low as the image asks.
  element.numismatics.NumAllowNegativeStroke = 1;
  path->SetParametersFromElement(AsElement(&element), nullptr);
  path->CreateOfImageWorking(AsElement(&element), &images, false, false, nullptr);
  EXPECT_NEAR(Work(path.get()).back().endWidth1, -5, 1e-12);
}

TEST_F(ImageWidthsTest, MoreThan32000SegmentsThrow) {
  element.numismatics.NumOffset = 1;
  gImage.value = [](double, double) { return 0.5; };
  std::vector<PathPoint> points;
  for (int i = 0; i <= 32001; ++i) points.push_back(PathPoint{i * 0.01, 0});
  auto path = Path(points);
  try {
    path->CreateOfImageWorking(AsElement(&element), &images, false, false, nullptr);
    FAIL() << "no throw";
  } catch (const CException& e) {
    EXPECT_TRUE(e.IsOutOfMemory());
  }
}

TEST_F(ImageWidthsTest, AStopDuringTheWalkCompletesTheBufferAndAnswersOne) {
  element.numismatics.NumOffset = 2;
  gImage.value = [](double x, double) { return x >= 5.05 ? 1.0 : 0.0; };
  auto path = Path({{0, 0}, {5, 0}, {10, 0}});
  // The polls of the sampling alone, then the whole run without a stop.
  ImageSampleStack stack;
  InitImageSampleStack(&stack, &images, 0, 0, 5);
  std::vector<ImageSampleRecord> samples;
  path->SampleImagesAlongPath(&samples, AsElement(&element), 1, &stack, true, kDocument);
  const int samplingPolls = gStopPolls;
  gStopPolls = 0;
  ASSERT_EQ(path->CreateOfImageWorking(AsElement(&element), &images, false, true, kDocument), 0);
  const auto whole = Work(path.get());

  gStopPolls = 0;
  gStopAfter = samplingPolls;  // set after the sampling: during the walk
  EXPECT_EQ(path->CreateOfImageWorking(AsElement(&element), &images, false, true, kDocument), 1);
  const auto stopped = Work(path.get());
  ASSERT_EQ(stopped.size(), whole.size());
  EXPECT_EQ(stopped.back().p3.y, whole.back().p3.y);

  // A stop during the sampling: no work buffer.
  gStopPolls = 0;
  gStopAfter = 0;
  EXPECT_EQ(path->CreateOfImageWorking(AsElement(&element), &images, false, true, kDocument), 1);
  EXPECT_EQ(path->GetSegmentCount(2), 0);
}

TEST_F(ImageWidthsTest, ClosedPathsJoinRampsAcrossTheSeam) {
  element.numismatics.NumOffset = 1;
  element.numismatics.NumAngleType = 1;  // along the normal
  gImage.value = [](double x, double) { return x > 9.7 ? 1.0 : 0.0; };
  auto square = Path({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, true);
  ASSERT_EQ(square->CreateOfImageWorking(AsElement(&element), &images, true, false, nullptr), 0);
  auto work = Work(square.get());
  ASSERT_FALSE(work.empty());
  for (size_t i = 1; i < work.size(); ++i) {
    EXPECT_NEAR(work[i].p0.x, work[i - 1].p3.x, 1e-9) << i;
    EXPECT_NEAR(work[i].p0.y, work[i - 1].p3.y, 1e-9) << i;
  }
  EXPECT_NEAR(work.front().p0.x, work.back().p3.x, 1e-9);
  EXPECT_NEAR(work.front().p0.y, work.back().p3.y, 1e-9);
  EXPECT_TRUE(square->IsClosed(2));
}

// --- the smooth variant

TEST_F(ImageWidthsTest, SmoothNodesForLongAndShortGaps) {
  element.numismatics.NumFlatWidth = 2;
  auto path = Path({{0, 0}, {20, 0}});
  std::vector<WidthNode> nodes;
  // Two changes 3 apart: each transition spans 0.5 on either side of its
  // sample, with shoulders 1 from it; the middle of 0 -> 1 is 0.5.
  path->BuildSmoothWidthPoints({Rec(0, 0), Rec(1, 8, 0, 0.4), Rec(0, 11, 0, 0.55), Rec(0, 20, 0, 1)}, &nodes,
                               nullptr, 1);
  ASSERT_GE(nodes.size(), 10u);
  const struct {
    int32_t type;
    double distance, value;
  } first[] = {{kNodeFirstPlain, 7, 0}, {0, 7.5, 0}, {3, 8, 0.5}, {2, 8.5, 1}, {6, 9, 1},
               {4, 10, 1},              {0, 10.5, 1}, {3, 11, 0.5}, {2, 11.5, 0}, {6, 12, 0}};
  for (size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(nodes[i].type, first[i].type) << i;
    EXPECT_NEAR(nodes[i].distance, first[i].distance, 1e-12) << i;
    EXPECT_NEAR(nodes[i].value, first[i].value, 1e-12) << i;
    EXPECT_NEAR(nodes[i].t, first[i].distance / 20, 1e-9) << i;
  }
  // Two changes 1 apart: they meet halfway, with no shoulder between them.
  path->BuildSmoothWidthPoints({Rec(0, 0), Rec(1, 8, 0, 0.4), Rec(0, 9, 0, 0.45), Rec(0, 20, 0, 1)}, &nodes,
                               nullptr, 1);
  ASSERT_GE(nodes.size(), 6u);
  EXPECT_EQ(nodes[2].type, kNodeMiddle);
  EXPECT_EQ(nodes[3].type, kNodeShortGapEnd);
  EXPECT_NEAR(nodes[3].distance, 8.5, 1e-12);
  EXPECT_EQ(nodes[4].type, kNodeMiddle);
  EXPECT_NEAR(nodes[4].distance, 9, 1e-12);
  // Fewer than three samples: the first value, no nodes.
  EXPECT_EQ(path->BuildSmoothWidthPoints({Rec(0.3, 0), Rec(0.9, 20)}, &nodes, nullptr, 1), 0.3);
  EXPECT_TRUE(nodes.empty());
}

TEST_F(ImageWidthsTest, SmoothTypeTwoMergesOneSlope) {
  element.numismatics.NumFlatWidth = 2;
  element.numismatics.NumOffset = 1;
  element.numismatics.NumType = 2;
  auto path = Path({{0, 0}, {20, 0}});
  std::vector<WidthNode> nodes;
  const std::vector<ImageSampleRecord> samples = {Rec(0, 0), Rec(1.0 / 3, 8, 0, 0.4), Rec(2.0 / 3, 9, 0, 0.45),
                                                  Rec(1, 10, 0, 0.5), Rec(1, 20, 0, 1)};
  path->BuildSmoothWidthPoints(samples, &nodes, nullptr, 1);
  const size_t before = nodes.size();
  path->MergeCollinearWidthPoints(&nodes);
  EXPECT_EQ(nodes.size(), before - 1);  // 3 1 3 1 3 -> 3 1 1 3
  // The walk then writes one straight slope from the first middle to the last.
  gImage.value = [](double x, double) { return x < 8 ? 0.0 : x < 9 ? 1.0 / 3 : x < 10 ? 2.0 / 3 : 1.0; };
  ASSERT_EQ(path->CreateOfImageSmooth(AsElement(&element), &images, false, false, nullptr), 0);
  auto work = Work(path.get());
  const PathSegment* slope = nullptr;
  for (const PathSegment& s : work)
    if (s.p3.x - s.p0.x > 1.5 && s.p3.y > s.p0.y) slope = &s;
  ASSERT_NE(slope, nullptr);
  const double dx = slope->p3.x - slope->p0.x, dy = slope->p3.y - slope->p0.y;
  for (const PathPoint& q : {slope->p1, slope->p2})
    EXPECT_NEAR((q.x - slope->p0.x) * dy - (q.y - slope->p0.y) * dx, 0, 1e-9);
}

TEST_F(ImageWidthsTest, SmoothWalkIsContinuousAndClosedPathsStartAfterTheSeam) {
  element.numismatics.NumFlatWidth = 2;
  element.numismatics.NumOffset = 1;
  element.numismatics.NumType = 1;
  // Open: values rise at 3 and fall at 6.
  gImage.value = [](double x, double) { return x > 3 && x < 6 ? 1.0 : 0.0; };
  auto path = Path({{0, 0}, {10, 0}});
  ASSERT_EQ(path->CreateOfImageForElement(nullptr, AsElement(&element), nullptr, false, false, nullptr), 0);
  auto work = Work(path.get());
  ASSERT_GE(work.size(), 5u);
  EXPECT_NEAR(work.front().p0.x, 0, 1e-12);
  EXPECT_NEAR(work.back().p3.x, 10, 1e-12);
  for (size_t i = 1; i < work.size(); ++i) {
    EXPECT_NEAR(work[i].p0.x, work[i - 1].p3.x, 1e-9) << i;
    EXPECT_NEAR(work[i].p0.y, work[i - 1].p3.y, 1e-9) << i;
  }
  // Closed, with the first change within F / 2 of the seam: the first node
  // is -3 and the seam transition is written at the end of the walk.
  element.numismatics.NumAngleType = 1;
  gImage.value = [](double x, double y) { return x > 0.5 && x < 6 && y < 1 ? 1.0 : 0.0; };
  auto square = Path({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, true);
  std::vector<WidthNode> nodes;
  auto samples = Sample(square.get(), 2, 5);
  square->BuildSmoothWidthPoints(samples, &nodes, AsElement(&element), 1);
  ASSERT_FALSE(nodes.empty());
  EXPECT_EQ(nodes.front().type, kNodeFirstSkip3);
  ASSERT_EQ(square->CreateOfImageSmooth(AsElement(&element), &images, true, false, nullptr), 0);
  work = Work(square.get());
  ASSERT_FALSE(work.empty());
  for (size_t i = 1; i < work.size(); ++i) {
    EXPECT_NEAR(work[i].p0.x, work[i - 1].p3.x, 1e-9) << i;
    EXPECT_NEAR(work[i].p0.y, work[i - 1].p3.y, 1e-9) << i;
  }
  EXPECT_NEAR(work.front().p0.x, work.back().p3.x, 1e-9);
  EXPECT_NEAR(work.front().p0.y, work.back().p3.y, 1e-9);
  // Far from the seam: the first node is -1.
  gImage.value = [](double x, double y) { return x > 3 && x < 6 && y < 1 ? 1.0 : 0.0; };
  samples = Sample(square.get(), 2, 5);
  square->BuildSmoothWidthPoints(samples, &nodes, AsElement(&element), 1);
  ASSERT_FALSE(nodes.empty());
  EXPECT_EQ(nodes.front().type, kNodeFirstPlain);
}

// --- the line-set variant

TEST_F(ImageWidthsTest, LineSetSwitchesAndBlips) {
  std::vector<WidthRamp> steps;
  // A short off blip inside an on stretch disappears.
  SplinePoints::BuildLineSetWidthPoints({Rec(1, 0), Rec(0, 5), Rec(1, 5.05), Rec(1, 10)}, &steps, 0.1, 0.1);
  for (const WidthRamp& s : steps) EXPECT_EQ(s.startValue, s.endValue);
  // A longer one stays: off at 5, on at 6.
  SplinePoints::BuildLineSetWidthPoints({Rec(1, 0), Rec(0, 5), Rec(1, 6), Rec(1, 10)}, &steps, 0.1, 0.1);
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].endDistance, 5);
  EXPECT_EQ(steps[1].endDistance, 6);
  // A gap of 0 keeps every blip.
  SplinePoints::BuildLineSetWidthPoints({Rec(1, 0), Rec(0, 5), Rec(1, 5.05), Rec(1, 10)}, &steps, 0, 0);
  EXPECT_EQ(steps.size(), 2u);
}

TEST_F(ImageWidthsTest, LineSetKeepsTheMainPathWhenWhollyOnAndFlagsOffPieces) {
  gLineSetMode = 1;
  auto path = Path({{0, 0}, {10, 0}}, false, 1);
  path->GetRangeRecord().from = 0.25;
  path->GetRangeRecord().to = 0.75;
  gImage.value = [](double, double) { return 0.5; };
  ASSERT_EQ(path->CreateOfImageForElement(nullptr, AsElement(&element), nullptr, false, false, nullptr), 0);
  EXPECT_EQ(path->GetSegmentCount(2), 0);
  EXPECT_EQ(path->ResolveBuffer(0), 1);

  // Out of range beyond x = 4: an on piece and an off piece with the flag and
  // widths lowered by half the pen.
  gImage.value = [](double x, double) { return x < 4 ? 0.5 : 0.9; };
  ASSERT_EQ(path->CreateOfImageForElement(nullptr, AsElement(&element), nullptr, false, false, nullptr), 0);
  auto work = Work(path.get());
  ASSERT_EQ(work.size(), 2u);
  EXPECT_EQ(work[0].noWidth, 0);
  EXPECT_EQ(work[1].noWidth, 1);
  EXPECT_NEAR(work[0].p3.x, 4, 0.01);
  EXPECT_EQ(work[1].startWidth1, -0.5);
  EXPECT_NEAR(work[1].p3.x, 10, 1e-12);
}

// --- values from a damaged document

TEST_F(ImageWidthsTest, DocumentValuesNeverMakeAWalkEndlessOrANumberNaN) {
  const double nan = std::nan(""), inf = HUGE_VAL;
  struct Case {
    const char* name;
    double startWidth, flatWidth, sampleSize, offset, rangeStep;
    int32_t type;
  } cases[] = {
      {"nan widths", nan, nan, nan, 2, 0.1, 0},      {"nan smooth", nan, nan, nan, 2, 0.1, 1},
      {"huge widths", 1e300, 1e300, 1e300, 2, 0.1, 0}, {"huge smooth", 1e300, 1e300, 1e300, 2, 0.1, 2},
      {"negative", -5, -5, -5, 2, -1, 0},            {"negative smooth", -5, -5, -5, 2, -1, 1},
      {"nan offset", 1, 2, 5, nan, nan, 0},          {"infinite offset", 1, 2, 5, inf, 1e-300, 1},
  };
  gImage.value = [](double x, double y) { return std::fmod(std::fabs(x + y), 3) > 1.5 ? 1.0 : 0.2; };
  for (const Case& c : cases) {
    for (bool lineSet : {false, true}) {
      element.numismatics.NumStartWidth = element.numismatics.NumEndWidth = c.startWidth;
      element.numismatics.NumFlatWidth = c.flatWidth;
      element.numismatics.NumIgnoreWidth = c.startWidth;
      element.numismatics.NumSampleSize = c.sampleSize;
      element.numismatics.NumOffset = c.offset;
      element.numismatics.NumLineWidth = 1;
      element.numismatics.NumType = c.type;
      gLineSetMode = lineSet ? 1 : 0;
      // A closed path with a segment of no length and one through a point at
      // infinity.
      auto path = Path({{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, true);
      path->GetRangeRecord().step = c.rangeStep;
      path->GetRangeRecord().from = 0.5;
      path->CreateOfImageForElement(nullptr, AsElement(&element), nullptr, true, false, nullptr);
      for (const PathSegment& s : Work(path.get()))
        for (double v : {s.p0.x, s.p0.y, s.p1.x, s.p1.y, s.p2.x, s.p2.y, s.p3.x, s.p3.y, s.startWidth1,
                         s.startWidth2, s.endWidth1, s.endWidth2})
          ASSERT_TRUE(std::isfinite(v)) << c.name << (lineSet ? " line set" : "");
    }
  }
  gLineSetMode = 0;
  // A segment whose points are not numbers ends its walk at once.
  element.numismatics.NumOffset = 2;
  auto broken = Path({{0, 0}, {10, 0}});
  broken->GetSegments(1)[0].p3 = PathPoint{nan, nan};
  broken->CreateOfImageWorking(AsElement(&element), &images, false, false, nullptr);
  for (const PathSegment& s : Work(broken.get())) EXPECT_TRUE(std::isfinite(s.p3.x));
}

// --- the common frame

TEST_F(ImageWidthsTest, ShiftsAlongTheNormalScaleHandlesLikeAnOffsetArc) {
  // A quarter circle of radius 10 run counterclockwise: the normal points to
  // the centre, so a shift of 1 gives the quarter circle of radius 9, whose
  // handles are 9 / 10 of the original ones.
  const double k = 0.5522847498, r = 10;
  element.numismatics.NumOffset = 2;
  element.numismatics.NumAngleType = 1;
  gImage.value = [](double, double) { return 0.5; };
  xPaintStyleObject style;
  auto path = std::make_unique<SplinePoints>(nullptr, 0, 1, &style);
  auto* curve = new CurveDataObject();
  Fill(*curve, {Cubic({r, 0}, {r, k * r}, {k * r, r}, {0, r})});
  path->SetMainCurve(curve, false);
  path->SetParametersFromElement(AsElement(&element), nullptr);
  ASSERT_EQ(path->CreateOfImageWorking(AsElement(&element), &images, false, false, nullptr), 0);
  auto work = Work(path.get());
  ASSERT_EQ(work.size(), 1u);
  EXPECT_NEAR(work[0].p0.x, 9, 1e-12);
  EXPECT_NEAR(work[0].p0.y, 0, 1e-12);
  EXPECT_NEAR(work[0].p1.x, 9, 1e-12);
  EXPECT_NEAR(work[0].p1.y, k * 9, 1e-9);
  EXPECT_NEAR(work[0].p2.x, k * 9, 1e-9);
  EXPECT_NEAR(work[0].p3.y, 9, 1e-12);
}

TEST_F(ImageWidthsTest, TheWriterDropsPointsThatAddNothingAndClampsBadCounters) {
  auto path = Path({{0, 0}, {10, 0}});
  image_widths::WorkWriter writer(path.get(), "CreateOfImageWorking", 1, true);
  PathSegment line = Line({0, 0}, {1, 0});
  line.endWidth1 = line.endWidth2 = 0.25;
  writer.Write(line, 0);
  PathSegment point = Cubic({1, 0}, {1, 0}, {1, 0}, {1, 0});
  point.startWidth1 = point.startWidth2 = point.endWidth1 = point.endWidth2 = 0.25;
  writer.Write(point, 0);  // at the end, with the end's widths: dropped
  EXPECT_EQ(writer.Count(), 1);
  point.startWidth1 = point.endWidth1 = 0.5;
  writer.Write(point, 0);  // other widths: kept, growing the buffer past its room of 1
  EXPECT_EQ(writer.Count(), 2);
  writer.Finish(kWidthModeSides, false, 0);
  EXPECT_EQ(path->GetSegmentCount(2), 2);
  EXPECT_EQ(path->GetWidthMode(), kWidthModeSides);

  const image_widths::MainPath main(path.get(), nullptr);
  EXPECT_EQ(main.CheckIndex(-1, "CreateOfImageWorking"), 0);
  EXPECT_EQ(main.CheckIndex(7, "CreateOfImageWorking"), 0);
  EXPECT_EQ(main.CheckIndex(0, "CreateOfImageWorking"), 0);
}

// The constant pieces of the plain and the smooth walks: up to a place, one
// piece per segment, the walk then standing there; a place behind the walk
// in its segment (the smooth walk meets one at a seam transition repeated at
// the end of its list) writes nothing and leaves the walk where it stood, so
// that what follows starts where the written pieces end, never over them.
TEST_F(ImageWidthsTest, ConstantPiecesRunForwardToAPlaceAndNeverBack) {
  element.numismatics.NumOffset = 2;  // value 1 shifts by 2 along +y
  auto path = Path({{0, 0}, {10, 0}, {20, 0}});
  const image_widths::MainPath main(path.get(), AsElement(&element));
  image_widths::ShiftedRun run(path.get(), main, element.numismatics, kWidthModeUniform, "CreateOfImageSmooth", 0,
                               false, nullptr);
  image_widths::PathPlace at{0, 0.5};
  const image_widths::PathPlace ahead{1, 0.25};
  run.ConstantsTo(&at, &ahead, 1);
  EXPECT_EQ(run.Writer().Count(), 2);
  EXPECT_EQ(at.segment, 1);
  EXPECT_EQ(at.t, 0.25);

  const image_widths::PathPlace behind{1, 0.1};
  run.ConstantsTo(&at, &behind, 1);
  EXPECT_EQ(run.Writer().Count(), 2);
  EXPECT_EQ(at.segment, 1);
  EXPECT_EQ(at.t, 0.25);

  run.ConstantsTo(&at, nullptr, 1);
  EXPECT_EQ(at.segment, 2);
  EXPECT_EQ(at.t, 0);
  run.Finish(false);
  const std::vector<PathSegment> work = Work(path.get());
  ASSERT_EQ(work.size(), 3u);
  const double starts[] = {5, 10, 12.5}, ends[] = {10, 12.5, 20};
  for (size_t i = 0; i < work.size(); ++i) {
    EXPECT_NEAR(work[i].p0.x, starts[i], 1e-12) << i;
    EXPECT_NEAR(work[i].p3.x, ends[i], 1e-12) << i;
    EXPECT_NEAR(work[i].p0.y, 2, 1e-12) << i;
    EXPECT_NEAR(work[i].p3.y, 2, 1e-12) << i;
  }
}
