// The screen object: defaults, tone table, dot types, copies, comparison,
// records, the pass over a given sample grid, dot geometry and emission.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "elements/ElementKinds.h"
#include "elements/ElementRecord.h"
#include "foundation/PtrArray.h"
#include "foundation/Threads.h"
#include "geometry/CompoundSpline.h"
#include "geometry/PathSegment.h"
#include "geometry/SplinePoints.h"
#include "images/CorrectionSpline.h"
#include "images/ScreenObject.h"

namespace {

// A nonzero spot goes in as the first argument together with the name "Spot"; with the default 0
// the name is null and the colour is a plain process colour. The four components are given in both
// cases, so tests can set a spot and a process colour side by side with the same helper.
void SetCMYKPaint(xGradient_or_xColor* paint, double c, double m, double y, double k, int32_t spot = 0) {
  xColorObj colour;
  colour.SetCMYK(spot, spot ? "Spot" : nullptr, nullptr, c, m, y, k);
  paint->SetColor(&colour);
}

// Every path the element holds, in order.
std::vector<const SplinePoints*> Paths(const XElement& e) {
  std::vector<const SplinePoints*> out;
  for (CompoundSplineObject* c = e.itsSplines.head; c != nullptr; c = c->itsNext)
    for (SplinePoints* p = c->itsFirstPath; p != nullptr; p = p->itsNext) out.push_back(p);
  return out;
}

// The extent of a path's points (end points and handles) in x and y.
std::array<double, 4> Extent(const SplinePoints* p) {
  std::array<double, 4> b = {1e300, -1e300, 1e300, -1e300};
  const PathSegment* s = p->GetSegments(1);
  for (int32_t i = 0; i < p->GetSegmentCount(1); ++i)
    for (const PathPoint& q : {s[i].p0, s[i].p3}) {
      b[0] = std::min(b[0], q.x);
      b[1] = std::max(b[1], q.x);
      b[2] = std::min(b[2], q.y);
      b[3] = std::max(b[3], q.y);
    }
  return b;
}

TEST(ScreenObject, NewElementDefaults) {
  XScreenObject s;
  EXPECT_EQ(s.TypeC, kKindScreenObject);
  EXPECT_TRUE(s.IsScreenObject());
  EXPECT_EQ(s.itsDotTypes.size(), 1u);
  EXPECT_EQ(s.itsToneCurve, nullptr);
  EXPECT_EQ(s.itsToneTable, nullptr);
  // With no tone table the lookup hands its argument back to the bit, hence the exact comparison.
  EXPECT_EQ(s.LookupTone(0.3), 0.3);
  EXPECT_EQ(s.Width, 100);
  EXPECT_EQ(s.itsPaintStyle->itsPaintType, kPaintFill);
  EXPECT_EQ(s.RecalcCurveItself(nullptr, 0, false), 0);
  EXPECT_EQ(s.itsSplines.head, nullptr);
}

// The table holds squares, so neighbouring entries lie at uneven distances and a wrong index or a
// missing interpolation shows in the result.
TEST(ScreenObject, LookupToneInterpolatesTheTable) {
  XScreenObject s;
  s.itsToneTable.reset(new double[256]);
  for (int i = 0; i < 256; ++i) s.itsToneTable[i] = (i * i) / 65025.0;
  EXPECT_EQ(s.LookupTone(1.0), s.itsToneTable[255]);
  // 0.997 * 65535 / 256 = 255.228, so the index is already the last one. There is no entry 256 to
  // interpolate towards, and the last entry comes back unchanged.
  EXPECT_EQ(s.LookupTone(0.997), s.itsToneTable[255]);
  const double e254 = 254.0 * 254 / 65025, e255 = 1;
  // 0.995 * 65535 / 256 = 254.716113...
  EXPECT_NEAR(s.LookupTone(0.995), e254 + 0.716113 * (e255 - e254), 1e-6);
  EXPECT_EQ(s.LookupTone(0.0), 0);
  // A NaN turned into a table index would be undefined behaviour; the lookup has to give some
  // finite tone instead.
  EXPECT_TRUE(std::isfinite(s.LookupTone(std::nan(""))));
}

// The table is a sampled copy of the curve, with entry i taken at i / 255. The test calls
// BuildToneTable after each change of the curve, and a call without a curve drops the table, which
// brings LookupTone back to the identity.
TEST(ScreenObject, ToneTableFollowsTheCurve) {
  XScreenObject s;
  s.itsToneCurve = std::make_unique<XCorrectionSpline>();
  const double points[] = {0, 0, 0.5, 0.8, 1, 1};
  // The 6 counts doubles, not points.
  s.itsToneCurve->SetPoints(points, 6);
  s.BuildToneTable();
  ASSERT_NE(s.itsToneTable, nullptr);
  for (int i : {0, 100, 255}) EXPECT_EQ(s.itsToneTable[i], s.itsToneCurve->Evaluate(i / 255.0));
  s.itsToneCurve.reset();
  s.BuildToneTable();
  EXPECT_EQ(s.itsToneTable, nullptr);
}

// The target starts with two dot types, the constructor's and the one pushed here. After the copy
// from an empty list neither survives as it was: one fresh default type is left, and the other
// parameters, such as the spread, are still copied.
TEST(ScreenObject, CopyingAnEmptyListGivesOneDefaultDotType) {
  XScreenObject a, b;
  a.itsDotTypes.clear();
  a.ScreenSpread = 2;
  b.itsDotTypes.push_back(std::make_unique<XScreenDotType>());
  b.itsDotTypes[0]->Size_End = 3;
  b.CopyParametersFrom(&a, 0);
  ASSERT_EQ(b.itsDotTypes.size(), 1u);
  XScreenDotType fresh;
  EXPECT_TRUE(b.itsDotTypes[0]->IsEqual(&fresh));
  EXPECT_EQ(b.ScreenSpread, 2);
}

TEST(ScreenObject, NeutralCurveIsNotKeptByCopyOrRecord) {
  XScreenObject a, b;
  a.itsToneCurve = std::make_unique<XCorrectionSpline>();  // neutral
  b.itsToneCurve = std::make_unique<XCorrectionSpline>();
  const double points[] = {0, 0, 0.5, 0.8, 1, 1};
  b.itsToneCurve->SetPoints(points, 6);
  // The target needs a real table before the copy. If the copy dropped the curve but left this
  // table, lookups would go on bending tones by a curve that is gone.
  b.BuildToneTable();
  b.CopyParametersFrom(&a, 0);
  EXPECT_EQ(b.itsToneCurve, nullptr);
  EXPECT_EQ(b.itsToneTable, nullptr);
  ElementTransferRecord r;
  a.FillElementRecord(&r, true);
  EXPECT_EQ(r.Screen_CorrectionSpline, nullptr);
}

// Both screens hold a default type followed by one that starts at 0.5. After the swap they hold
// the same two types, yet compare as different, so the order of the list is part of the
// parameters.
TEST(ScreenObject, DotTypeOrderAndShapeEndCount) {
  XScreenObject a, b;
  for (XScreenObject* s : {&a, &b}) {
    s->itsDotTypes.push_back(std::make_unique<XScreenDotType>());
    s->itsDotTypes[1]->Position_Start = 0.5;
  }
  EXPECT_TRUE(a.CompareParameters(&b, nullptr));
  std::swap(b.itsDotTypes[0], b.itsDotTypes[1]);
  EXPECT_FALSE(a.CompareParameters(&b, nullptr));
  XScreenDotType x, y;
  y.Shape_End = 2;
  EXPECT_FALSE(x.IsEqual(&y));
  EXPECT_FALSE(x.IsEqual(nullptr));
}

// All three types carry the same red, so the switch alone decides which one is found. The values 0
// and 2 both count as off; the value 1 turns the colour on.
TEST(ScreenObject, FindDotTypeUsingPaintHonoursTheSwitch) {
  XScreenObject s;
  xGradient_or_xColor red;
  SetCMYKPaint(&red, 0, 1, 1, 0);
  s.itsDotTypes.push_back(std::make_unique<XScreenDotType>());
  s.itsDotTypes.push_back(std::make_unique<XScreenDotType>());
  for (auto& d : s.itsDotTypes) d->FillColor_Start->CopyFrom(&red, false);
  s.itsDotTypes[0]->DoColor_Start = 0;
  s.itsDotTypes[1]->DoColor_Start = 2;
  EXPECT_EQ(s.FindDotTypeUsingPaint(&red), 0);
  EXPECT_FALSE(s.HasColoredDotTypes());
  s.itsDotTypes[2]->DoColor_Start = 1;
  // Positions count from 1, which leaves 0 free to mean not found. GetDotTypeAt uses the same
  // counting, so position 3 is itsDotTypes[2], and 0 and 4 give null.
  EXPECT_EQ(s.FindDotTypeUsingPaint(&red), 3);
  EXPECT_TRUE(s.HasColoredDotTypes());
  EXPECT_EQ(s.GetDotTypeAt(3), s.itsDotTypes[2].get());
  EXPECT_EQ(s.GetDotTypeAt(0), nullptr);
  EXPECT_EQ(s.GetDotTypeAt(4), nullptr);
}

TEST(ScreenObject, ColourOperationsSeeTheEnabledDotTypePaints) {
  XScreenObject s;
  xGradient_or_xColor magenta, spot, cyan;
  SetCMYKPaint(&magenta, 0, 1, 0, 0);
  SetCMYKPaint(&spot, 0, 0, 1, 0, 1);
  SetCMYKPaint(&cyan, 1, 0, 0, 0);
  auto& t = *s.itsDotTypes[0];
  t.FillColor_Start->CopyFrom(&magenta, false);
  t.FillColor_End->CopyFrom(&spot, false);
  t.DoColor_Start = 1;
  // Bit value 2 stands for the second process component, magenta, which here comes from the start
  // paint that was just enabled.
  EXPECT_EQ(s.GetUsedPlates() & 2, 2);
  CPtrArray<xColorObj> spots(10);
  s.CollectSpotColors(&spots, 0, false);
  // The end paint holds the spot but its switch is still off, so this is the number of spots the
  // element gives without it.
  const int32_t without = spots.GetCount();
  t.DoColor_End = 1;
  s.CollectSpotColors(&spots, 0, false);
  // The second call appends to the same array without clearing it: the earlier count, the same
  // number again, and one more for the end paint now switched on.
  EXPECT_EQ(spots.GetCount(), 2 * without + 1);
  // The collected colours belong to the caller. GetItem counts from 1, so the loop runs up to and
  // including the count.
  for (int32_t i = 1; i <= spots.GetCount(); ++i) delete spots.GetItem(i);
  int32_t state = 1;
  EXPECT_EQ(s.UsesColor(&magenta, nullptr, &state, 1), &s);
  EXPECT_NE(s.ReplacePaintIfEqual(&magenta, &cyan), 0);
  EXPECT_TRUE(t.FillColor_Start->IsEqual(&cyan, true));
  EXPECT_EQ(s.FindDotTypeUsingPaint(&magenta), 0);
}

// A screen goes into a record and out again, and CompareParameters judges the result. A new
// parameter has to be added to the filling, the reading and the comparison, and set here to a
// value other than its default; left at the default, a field lost on the way would not show.
TEST(ScreenObject, RecordRoundTripOfEveryField) {
  XScreenObject a;
  a.ScreenType = 3;
  a.ScreenResolution = 133;
  a.ScreenIterations = 7;
  for (int i = 0; i < 6; ++i) a.ScreenParam[i] = 1.5 + i;
  a.Screen_DitherType = 4;
  a.Screen_EDAlgorithm = 12;
  a.Screen_OrderedMatrix = 4;
  a.Screen_Center_X = 3.25;
  a.Screen_Center_Y = -2;
  a.Screen_Center_IsAbsolute = 1;
  a.Screen_AngleGrad = 15;
  a.Screen_SpiralDirectionClockwise = 1;
  a.ScreenScan = 1101;
  a.ScreenSpread = 2;
  a.Screen_Threshold = 40;
  a.Screen_CellSize = 2;
  a.Screen_CellAlign_Hor = 1;
  a.Screen_CellAlign_Vert = 3;
  a.Screen_WhitePercent = 5;
  a.Screen_WhitePercent_DoRemove = 1;
  a.Screen_BlackPercent = 7;
  a.Screen_MinDotSize = 0.2;
  a.Screen_MinDotSize_SameAsCell = 0;
  a.Screen_MaxDotSize = 3;
  a.Screen_MaxDotSize_SameAsCell = 0;
  a.GridType = 4;
  a.Screen_RandomSeed = 99;
  a.Screen_RandomSeedType = 1;
  a.Screen_NumberOfDotsLimit = 1000;
  a.Screen_NumberOfDotsLimit_DoSet = 1;
  a.CompensateDotSize = 0;
  a.Screen_InvertImage = 1;
  a.Screen_DotGainCompensation = 0.1;
  a.itsToneCurve = std::make_unique<XCorrectionSpline>();
  const double points[] = {0, 0, 0.5, 0.8, 1, 1};
  a.itsToneCurve->SetPoints(points, 6);
  a.itsDotTypes[0]->Shape_Start = 3;
  a.itsDotTypes[0]->DoColor_Start = 1;
  SetCMYKPaint(a.itsDotTypes[0]->FillColor_Start, 0.1, 0.2, 0.3, 0.4);
  a.itsDotTypes.push_back(std::make_unique<XScreenDotType>());
  a.itsDotTypes[1]->Position_Start = 0.25;
  ElementTransferRecord r;
  a.FillElementRecord(&r, true);
  ASSERT_EQ(r.itsDotTypes.size(), 2u);
  ASSERT_NE(r.Screen_CorrectionSpline, nullptr);
  EXPECT_EQ(r.ScreenScan, 1101);
  // The array becomes single record fields numbered from 1: ScreenParam[5] = 1.5 + 5 = 6.5 arrives
  // as ScreenParam6.
  EXPECT_EQ(r.ScreenParam6, 6.5);
  XScreenObject b;
  b.SetFromElementRecord(&r);
  // The comparison and the check of the tone table come after this call, when the object read from
  // the record is complete.
  b.RestoreBackLinks();
  EXPECT_TRUE(a.CompareParameters(&b, nullptr));
  EXPECT_NE(b.itsToneTable, nullptr);
  // Every field counts in the comparison.
  b.Screen_DotGainCompensation = 0.2;
  EXPECT_FALSE(a.CompareParameters(&b, nullptr));
  // A default dot type gives a record of defaults: its block writes no keys.
  ScreenDotTypeRecord fresh, made;
  XScreenDotType().ToRecord(&made);
  EXPECT_EQ(made.Position_End, fresh.Position_End);
  EXPECT_EQ(made.FillPaint_Start, nullptr);
}

// ---------------------------------------------------------------------------
// The pass over a given sample grid

void GiveGrid(XScreenObject* s, int64_t columns, int64_t rows, int32_t cellFactor, double tone) {
  s->itsSampleGrid.assign(static_cast<size_t>(columns * rows), tone);
  s->itsGridInfo = ScreenGridInfo();
  s->itsGridInfo.columns = columns;
  s->itsGridInfo.rows = rows;
  s->itsGridInfo.cellFactor = cellFactor;
  s->itsGridInfo.stepX = 0.5;
  s->itsGridInfo.stepY = 0.5;
  s->itsGridInfo.originX = -10;
  s->itsGridInfo.originY = -20;
}

TEST(ScreenObject, SpreadZeroKeepsTheSeedsAtCellCentres) {
  XScreenObject s;
  GiveGrid(&s, 40, 24, 4, 0.5);
  EXPECT_EQ(s.ComputeScreen(0, false), 0);
  ASSERT_EQ(s.itsDots.size(), 60u);  // 10 x 6 cells of 4 samples
  for (const ScreenDotResult& d : s.itsDots) {
    // This inverts the placing of a dot. The first cell spans x from -10 to -8 with its centre at
    // -9, and (-9 + 10) / 0.5 / 4 - 0.5 = 0; the next centre, -7, gives 1. A dot off its centre
    // would give a fraction.
    const double cx = (d.x + 10) / 0.5 / 4 - 0.5;  // cell index
    const double cy = (d.y + 20) / 0.5 / 4 - 0.5;
    EXPECT_NEAR(cx, std::round(cx), 1e-12);
    EXPECT_NEAR(cy, std::round(cy), 1e-12);
    EXPECT_DOUBLE_EQ(d.finalTone, 0.5);
  }
  // No sample grid: nothing happens.
  XScreenObject t;
  EXPECT_EQ(t.ComputeScreen(0, false), 0);
  EXPECT_TRUE(t.itsDots.empty());
}

TEST(ScreenObject, RelaxationKeepsTheDotsAndUsesTheWholeSchedule) {
  XScreenObject s;
  GiveGrid(&s, 64, 64, 16, 0.5);
  // The tone rises from 0 in the first column to 1 in the last and is the same in every row, so
  // any pull on the dots is along x.
  for (int64_t i = 0; i < 64; ++i)
    for (int64_t j = 0; j < 64; ++j) s.itsSampleGrid[static_cast<size_t>(i * 64 + j)] = j / 63.0;
  s.ScreenSpread = 2;
  s.Screen_DitherType = 0;
  ASSERT_EQ(s.ComputeScreen(0, false), 0);
  EXPECT_EQ(s.itsDots.size(), 16u);
  // The dots drift towards the dark side.
  double meanX = 0;
  for (const ScreenDotResult& d : s.itsDots) meanX += d.x;
  meanX /= 16;
  // 64 samples in cells of 16 give 4 x 4 dots, with seeds at x = -6, 2, 10 and 18. Their mean is
  // 6, which is -10 + 32 * 0.5, so a larger mean shows that relaxation moved them towards the
  // higher tones.
  EXPECT_GT(meanX, -10 + 32 * 0.5);
}

TEST(ScreenObject, RemovedWhiteAndTheThresholdModes) {
  XScreenObject s;
  GiveGrid(&s, 8, 8, 1, 0);  // paper: weight tone = the white point
  s.Screen_WhitePercent = 20;
  s.Screen_WhitePercent_DoRemove = 1;
  s.Screen_DitherType = 1;
  s.Screen_Threshold = 0;
  ASSERT_EQ(s.ComputeScreen(0, false), 0);
  ASSERT_FALSE(s.itsDots.empty());
  // A final tone of -1 marks a removed dot. It stays in itsDots, and EmitDots later finds no dot
  // type range that holds it.
  for (const ScreenDotResult& d : s.itsDots) EXPECT_EQ(d.finalTone, -1);
  s.Screen_WhitePercent_DoRemove = 0;
  // Works out the final tones again for the dots already placed, so a change of the white setting
  // needs no new ComputeScreen.
  s.ApplyScreenTransform();
  for (const ScreenDotResult& d : s.itsDots) EXPECT_GE(d.finalTone, 0);
  EXPECT_EQ(s.ThresholdValue(3, 0.3), 0.3);
  EXPECT_EQ(s.ThresholdValue(2, 0.95), 0.9);
  EXPECT_EQ(s.ThresholdValue(2, 0.4), 0);
  EXPECT_EQ(s.ThresholdValue(1, 0.5), 1);
}

// Converting a NaN or an infinity to an integer is undefined in C++, so these settings must be
// caught before they become seeds, indices or counts. The loop takes the same bad values through
// four dither types.
TEST(ScreenObject, NonFiniteSettingsNeverReachTheIntegers) {
  XScreenObject s;
  GiveGrid(&s, 30, 30, 2, 0.7);
  s.GridType = 4;
  s.Screen_Center_X = std::nan("");
  s.Screen_Center_Y = INFINITY;
  s.Screen_AngleGrad = -INFINITY;
  s.Screen_RandomSeed = std::nan("");
  s.Screen_Threshold = std::nan("");
  s.Screen_WhitePercent = INFINITY;
  s.Screen_BlackPercent = std::nan("");
  for (int32_t dither : {1, 2, 3, 4}) {
    s.Screen_DitherType = dither;
    s.Screen_RandomSeedType = 1;
    EXPECT_EQ(s.ComputeScreen(0, false), 0);
  }
  // A finite start angle too large for radians still turns the spiral.
  s.Screen_AngleGrad = -8.988465674311579e+307;
  s.Screen_DitherType = 0;
  ASSERT_EQ(s.ComputeScreen(0, false), 0);
  ASSERT_FALSE(s.itsDots.empty());
  for (const ScreenDotResult& d : s.itsDots) {
    EXPECT_TRUE(std::isfinite(d.x) && std::isfinite(d.y) && std::isfinite(d.cosine));
  }
}

// ---------------------------------------------------------------------------
// Dot geometry and emission

TEST(ScreenDots, DefaultDotTypeDrawsCirclesOfDiameterOne) {
  XScreenObject s;
  std::vector<ScreenDotResult> dots(4);
  const double tones[] = {0, 0.5, 1, -1};
  for (int i = 0; i < 4; ++i) {
    dots[static_cast<size_t>(i)].x = 10.0 * i;
    dots[static_cast<size_t>(i)].finalTone = tones[i];
  }
  s.EmitDots(dots.data(), 4, nullptr, s.itsPaintStyle, 5);
  const auto paths = Paths(s);
  ASSERT_EQ(paths.size(), 3u);  // the removed white dot matches no range
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(paths[i]->GetSegmentCount(1), 4);
    const auto b = Extent(paths[i]);
    EXPECT_NEAR(b[1] - b[0], 1, 1e-12);
    EXPECT_NEAR(b[3] - b[2], 1, 1e-12);
    EXPECT_NEAR((b[0] + b[1]) / 2, 10.0 * static_cast<double>(i), 1e-12);
  }
}

TEST(ScreenDots, EmptyRangeDrawsNothingAndNoDotTypesDrawsPlainMarks) {
  XScreenObject s;
  s.itsDotTypes[0]->Position_Start = 0.5;
  s.itsDotTypes[0]->Position_End = 0.5;
  ScreenDotResult d;
  d.finalTone = 0.5;
  // The tone equals both ends of the range, yet nothing is drawn: a range of no width is empty
  // even for its own value.
  s.EmitDots(&d, 1, nullptr, s.itsPaintStyle, 5);
  EXPECT_TRUE(Paths(s).empty());
  s.itsDotTypes.clear();
  s.EmitDots(&d, 1, nullptr, s.itsPaintStyle, 5);
  ASSERT_EQ(Paths(s).size(), 1u);
  const auto b = Extent(Paths(s)[0]);
  EXPECT_NEAR(b[1] - b[0], 0.5, 1e-12);  // size = tone
}

TEST(ScreenDots, ShapeTable) {
  XScreen_DotCache cache;
  ScreenDotRequest r;
  r.size = 2;
  struct Case {
    int32_t shape;
    int32_t segments;
    double firstAngle;  // degrees of the first vertex, -1 for none
    double radius;
  };
  // With size 2 the half size is 1, and the radii are measured against that. For shapes 10 and 13
  // the first vertex lies at half of it.
  const Case cases[] = {
      {0, 4, -1, 1}, {2, 3, 30, 1}, {3, 6, 30, 1}, {7, 4, 22.5, 1}, {10, 6, 30, 0.5}, {13, 12, 30, 0.5},
  };
  for (const Case& c : cases) {
    r.shapeStart = c.shape;
    const XScreen_DotPath* p = cache.GetDotPath(&r);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->SegmentCount(), c.segments) << c.shape;
    if (c.firstAngle >= 0) {
      // itsPoints is a flat array of x and y in turn, so the first two entries are the first
      // vertex.
      const double x = p->itsPoints[0], y = p->itsPoints[1];
      EXPECT_NEAR(std::atan2(y, x) * 180 / std::numbers::pi, c.firstAngle, 1e-9) << c.shape;
      EXPECT_NEAR(std::hypot(x, y), c.radius, 1e-12) << c.shape;
    }
  }
  r.shapeStart = 1;
  const XScreen_DotPath* square = cache.GetDotPath(&r);
  EXPECT_EQ(square->itsPoints[0], -1);
  EXPECT_EQ(square->itsPoints[1], 1);
  EXPECT_EQ(cache.GetDotPath(nullptr), nullptr);
  // Hexagons in hexagonal rows have circumradius s / sqrt 3.
  r.shapeStart = 3;
  r.gridType = 1;
  const XScreen_DotPath* hex = cache.GetDotPath(&r);
  // Circumradius 2 / sqrt 3 = 1.1547 makes the hexagon 2 units wide between opposite flat sides,
  // the full size. The shortened constant is deliberate in effect: the exact root would shift the
  // value by about 1.6e-9, far more than the tolerance of 1e-12.
  EXPECT_NEAR(std::hypot(hex->itsPoints[0], hex->itsPoints[1]), 2 * 0.5 * 2 / 1.73205081, 1e-12);
}

TEST(ScreenDots, TrianglesAlternateAndTheHundredsDigitSwapsThem) {
  XScreen_DotCache cache;
  ScreenDotRequest r;
  r.size = 2;
  r.shapeStart = 2;
  r.gridType = 2;
  // Returns the y of the first vertex, whose sign tells which way the triangle points. The sign
  // flips when either the line's parity or the hundreds digit changes and returns when both do:
  // (0, 0) and (1, 1) are positive, (1, 0) and (0, 1) negative.
  auto firstY = [&](int64_t line, int32_t hundreds) {
    r.line = line;
    r.hundreds = hundreds;
    return cache.GetDotPath(&r)->itsPoints[1];
  };
  EXPECT_GT(firstY(0, 0), 0);
  EXPECT_LT(firstY(1, 0), 0);
  EXPECT_LT(firstY(0, 1), 0);
  EXPECT_GT(firstY(1, 1), 0);
  EXPECT_NEAR(std::fabs(firstY(0, 0)), 2 * 0.5, 1e-12);  // circumradius s in grid 2, sin 30
}

// The dot type's range runs from 0 to 1, so tone 0.25 makes the mixing fraction F = 0.25. Each
// block builds its own screen because paths add up in the element and would spoil the counts.
TEST(ScreenDots, PaintsOfTheDotTypes) {
  ScreenDotResult d;
  d.finalTone = 0.25;
  // Equal colours: one path in the start colour.
  {
    XScreenObject s;
    auto& t = *s.itsDotTypes[0];
    t.DoColor_Start = t.DoColor_End = 1;
    SetCMYKPaint(t.FillColor_Start, 0, 0, 0, 1);
    SetCMYKPaint(t.FillColor_End, 0, 0, 0, 1);
    s.EmitDots(&d, 1, nullptr, s.itsPaintStyle, 5);
    const auto p = Paths(s);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_TRUE(p[0]->GetPen()->itsFillPaint->IsEqual(t.FillColor_Start, true));
  }
  // Process pair: one path of the mixed components.
  {
    XScreenObject s;
    auto& t = *s.itsDotTypes[0];
    t.DoColor_Start = t.DoColor_End = 1;
    SetCMYKPaint(t.FillColor_Start, 0, 0, 0, 1);
    SetCMYKPaint(t.FillColor_End, 1, 0, 0, 0);
    s.EmitDots(&d, 1, nullptr, s.itsPaintStyle, 5);
    const auto p = Paths(s);
    ASSERT_EQ(p.size(), 1u);
    const xColorObj* c = p[0]->GetPen()->itsFillPaint->itsColor;
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->itsModel, kColorModelCMYK);
    // Each component is start * (1 - F) + end * F: cyan 0 * 0.75 + 1 * 0.25 = 0.25 and black 1 *
    // 0.75 + 0 * 0.25 = 0.75.
    EXPECT_NEAR(c->itsComponents[0], 0.25, 1e-12);
    EXPECT_NEAR(c->itsComponents[3], 0.75, 1e-12);
  }
  // Spot pair: two paths, the spot tinted by 1 - F, the process faded by F.
  {
    XScreenObject s;
    auto& t = *s.itsDotTypes[0];
    t.DoColor_Start = t.DoColor_End = 1;
    SetCMYKPaint(t.FillColor_Start, 0, 1, 0, 0, 1);
    SetCMYKPaint(t.FillColor_End, 0, 0, 0, 1);
    s.EmitDots(&d, 1, nullptr, s.itsPaintStyle, 5);
    const auto p = Paths(s);
    // A spot ink has its own plate and cannot be blended into process components, so the two
    // colours are laid over each other, start first: spot tint 1 - 0.25 = 0.75, then black 1 *
    // 0.25.
    ASSERT_EQ(p.size(), 2u);
    const xColorObj* a = p[0]->GetPen()->itsFillPaint->itsColor;
    const xColorObj* b = p[1]->GetPen()->itsFillPaint->itsColor;
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->itsIsSpot, 1);
    EXPECT_NEAR(a->itsTint, 0.75, 1e-12);
    EXPECT_NEAR(b->itsComponents[3], 0.25, 1e-12);
  }
  // Mode 4 ignores the colours.
  {
    XScreenObject s;
    auto& t = *s.itsDotTypes[0];
    t.DoColor_Start = 1;
    SetCMYKPaint(t.FillColor_Start, 0, 1, 0, 0);
    // The last argument is the mode; the blocks above pass 5, which applies the dot type's
    // colours.
    s.EmitDots(&d, 1, nullptr, s.itsPaintStyle, 4);
    const auto p = Paths(s);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_FALSE(p[0]->GetPen()->itsFillPaint->IsEqual(t.FillColor_Start, true));
  }
}

TEST(ScreenDots, ScaleValuesDrawsPositiveCells) {
  XScreenObject s;
  ScreenGridInfo info;
  info.columns = 3;
  info.rows = 2;
  info.stepX = info.stepY = 2;
  info.originX = info.originY = 0;
  // Values run row by row, three to a row. Zeros and the negative one draw nothing, which leaves
  // 0.5, 1 and 0.25 as paths 0, 1 and 2.
  const double values[] = {0, 0.5, -1, 1, 0, 0.25};
  s.ScaleValues(values, info, nullptr, s.itsPaintStyle, 5);
  const auto p = Paths(s);
  ASSERT_EQ(p.size(), 3u);
  const auto b = Extent(p[1]);  // the cell (0, 1) of value 1
  EXPECT_NEAR(b[1] - b[0], 2, 1e-12);
  // A value of 1 fills the whole step of 2 units, and the mark is centred on the grid point
  // itself, y = 0 + 1 * 2, without a shift of half a cell.
  EXPECT_NEAR((b[2] + b[3]) / 2, 2, 1e-12);
}

}  // namespace
