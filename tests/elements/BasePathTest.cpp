// Base-Paths: the parameterisation of a free path as a base curve, and the
// base element's operations on its path (making it, drawing, records, copies,
// comparison, joining, trimming, reversing, re-starting, cutting, baking the
// transform), with a guilloche laid on a free path.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "colour/PaintStyle.h"
#include "element_kinds/BasePath.h"
#include "elements/Base.h"
#include "elements/BasePathFormulas.h"
#include "elements/CurveElement.h"
#include "elements/ElementAngles.h"
#include "elements/ElementRecord.h"
#include "elements/Recalc.h"
#include "foundation/Errors.h"
#include "foundation/MemBlock.h"
#include "foundation/PtrArray.h"
#include "geometry/CompoundSpline.h"
#include "geometry/SplinePoints.h"

namespace {

struct P {
  double x, y;
};

// A record with its handles given as offsets from the anchor.
XBasePathPoint Rec(P p, P in = {0, 0}, P out = {0, 0}, double width = 0) {
  XBasePathPoint r{};
  r.p = {p.x, p.y};
  r.in = {p.x + in.x, p.y + in.y};
  r.out = {p.x + out.x, p.y + out.y};
  r.width = width;
  return r;
}

// Straight segments whose handles lie at the thirds: the curve runs evenly,
// so positions along a segment are its Bezier parameters. A closed list ends
// on a copy of its first anchor.
std::vector<XBasePathPoint> Thirds(std::initializer_list<P> anchors, bool closed = false) {
  const std::vector<P> a(anchors);
  const size_t n = a.size();
  std::vector<XBasePathPoint> out;
  for (size_t i = 0; i < n; ++i) {
    const P prev = i > 0 ? a[i - 1] : closed ? a[n - 2] : a[i];
    const P next = i + 1 < n ? a[i + 1] : closed ? a[1] : a[i];
    out.push_back(Rec(a[i], {(prev.x - a[i].x) / 3, (prev.y - a[i].y) / 3},
                      {(next.x - a[i].x) / 3, (next.y - a[i].y) / 3}));
  }
  return out;
}

// A smooth closed blob, its handles opposite at every point; the out-handle
// of the closing record, which belongs to no segment, lies on its anchor.
std::vector<XBasePathPoint> Blob() {
  return {Rec({0, -30}, {-20, 0}, {20, 0}), Rec({40, 0}, {0, -20}, {0, 25}), Rec({0, 35}, {25, 0}, {-25, 0}),
          Rec({-45, 0}, {0, 20}, {0, -20}), Rec({0, -30}, {-20, 0}, {0, 0})};
}

PathSegment Segment(P p0, P p1, P p2, P p3, double w1, double w2, double w3, double w4) {
  PathSegment s{};
  s.p0 = {p0.x, p0.y};
  s.p1 = {p1.x, p1.y};
  s.p2 = {p2.x, p2.y};
  s.p3 = {p3.x, p3.y};
  s.startWidth1 = w1;
  s.startWidth2 = w2;
  s.endWidth1 = w3;
  s.endWidth2 = w4;
  return s;
}

// A Base-Path holding the records, measured and placed where its points say.
std::unique_ptr<XBase> PathBase(const std::vector<XBasePathPoint>& records, bool closed = false) {
  auto base = std::make_unique<XBase>();
  base->SetKindCode(kKindBasePath);
  auto* block =
      static_cast<XBasePathPoint*>(NewBlock(static_cast<int64_t>(records.size() * sizeof(XBasePathPoint))));
  for (size_t i = 0; i < records.size(); ++i) block[i] = records[i];
  base->itsBasePath = new XCustomBasePath(block, static_cast<int32_t>(records.size()), closed ? 1 : 0);
  base->UpdateBasePathLengths();
  base->UpdateBasePathBounds();
  return base;
}

const XBasePathPoint& Pt(const XBase& base, int32_t i) {
  return base.GetBasePoints()[i];
}

std::vector<double> At(XElement* e, double t, int32_t order = 1, int32_t side = kSidePlain) {
  XElement_RecalcMemoryBuffers buffers;
  buffers.PrepareFor(e, order);
  std::vector<double> out(2 * (order + 1));
  e->EvaluateCurvePoint(&buffers, order, out.data(), side, nullptr, t);
  return out;
}

std::vector<double> Stops(XElement* e) {
  XElement_RecalcMemoryBuffers buffers;
  buffers.PrepareFor(e, 1);
  std::vector<double> stops = {0};
  while (stops.back() < 1 && stops.size() < 1000)
    stops.push_back(e->itsCurveFunctionSet.NextParameter(e, &buffers, nullptr, stops.back()));
  return stops;
}

void ExpectStops(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-12) << "stop " << i;
}

void ExpectPair(const double* got, double x, double y, double tolerance, const char* what) {
  EXPECT_NEAR(got[0], x, tolerance) << what;
  EXPECT_NEAR(got[1], y, tolerance) << what;
}

// The anchor of a point where the document shows it.
PathPoint InDocument(const XBase& base, int32_t i) {
  double v[2] = {Pt(base, i).p.x, Pt(base, i).p.y};
  base.ElementToGlobal(v);
  return {v[0], v[1]};
}

// Positions of the curve at a few parameters away from the path's points.
std::vector<double> Samples(XElement* e) {
  std::vector<double> out;
  for (double t : {0.03, 0.21, 0.38, 0.57, 0.74, 0.92}) {
    auto p = At(e, t, 0);
    out.push_back(p[0]);
    out.push_back(p[1]);
  }
  return out;
}

void ExpectSameSamples(const std::vector<double>& a, const std::vector<double>& b, const char* what) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-9) << what << " value " << i;
}

// Orders 1 .. order agree with central differences of the order below.
void ExpectExactDerivatives(XElement* e, double t, int32_t order, const char* what) {
  const double h = 1e-6;
  auto mid = At(e, t, order);
  auto lo = At(e, t - h, order);
  auto hi = At(e, t + h, order);
  for (int k = 1; k <= order; ++k)
    for (int c = 0; c < 2; ++c) {
      const double diff = (hi[2 * (k - 1) + c] - lo[2 * (k - 1) + c]) / (2 * h);
      EXPECT_NEAR(mid[2 * k + c], diff, 2e-6 * (1 + std::fabs(diff)))
          << what << " order " << k << " at " << t;
    }
}

int32_t ThrownCode(const std::function<void()>& f) {
  try {
    f();
  } catch (const CException& e) {
    return e.GetCode();
  } catch (int32_t code) {
    return code;
  }
  return 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Parameterisation

TEST(BasePathCurve, ThreePointsAreSampledAtTheirPositions) {
  auto base = PathBase(Thirds({{0, 0}, {40, 0}, {100, 0}}));
  ASSERT_DOUBLE_EQ(Pt(*base, 1).T, 0.4);
  ExpectStops(Stops(base.get()), {0, 0.4, 1});
  for (double t : {0.0, 0.4, 1.0, 0.7}) {
    auto p = At(base.get(), t);
    ExpectPair(p.data(), 100 * t, 0, 1e-12, "position");
    ExpectPair(p.data() + 2, 100, 0, 1e-9, "speed along the even path");
  }
  EXPECT_EQ(PeriodBasePath(base.get()), 1.0 / 24);
}

TEST(BasePathCurve, AClosedRangeRunsThroughTheSeam) {
  auto base = PathBase(Thirds({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, true), true);
  base->StartT = 60;
  base->DeltaT = 80;
  EXPECT_EQ(BasePathPositionAt(base.get(), kSideStart, 0.5), 0);
  EXPECT_EQ(BasePathPositionAt(base.get(), kSideEnd, 0.5), 1);
  EXPECT_NEAR(BasePathPositionAt(base.get(), kSideStart, 1), 0.4, 1e-15);
  ExpectStops(Stops(base.get()), {0, 0.1875, 0.5, 0.8125, 1});

  // At the seam the start of a piece reads the first segment, its end the last.
  auto start = At(base.get(), 0.5, 1, kSideStart);
  ExpectPair(start.data(), 0, 0, 1e-12, "seam from the start");
  ExpectPair(start.data() + 2, 32, 0, 1e-9, "first segment (10 per quarter, 80 %)");
  auto end = At(base.get(), 0.5, 1, kSideEnd);
  ExpectPair(end.data(), 0, 0, 1e-12, "seam from the end");
  ExpectPair(end.data() + 2, 0, -32, 1e-9, "last segment");
  // At a point's position, side 1 takes the segment that starts there and
  // side 0 the one that ends there.
  auto after = At(base.get(), 0.1875, 1, kSideStart);
  ExpectPair(after.data() + 2, 0, -32, 1e-9, "segment from the fourth point");
  auto before = At(base.get(), 0.1875, 1, kSideEnd);
  ExpectPair(before.data() + 2, -32, 0, 1e-9, "segment into the fourth point");
}

TEST(BasePathCurve, ReversedRunsBackwards) {
  auto base = PathBase({Rec({0, 0}), Rec({40, 0}), Rec({100, 0})});
  base->Reversed = 1;
  auto p = At(base.get(), 0);
  ExpectPair(p.data(), 100, 0, 1e-12, "t = 0 is the last point");
  EXPECT_LT(p[2], 0);
  EXPECT_NEAR(p[3], 0, 1e-12);
  ExpectStops(Stops(base.get()), {0, 0.6, 1});
  p = At(base.get(), 1);
  ExpectPair(p.data(), 0, 0, 1e-12, "t = 1 is the first point");
  // At the middle point the piece that starts there runs back over the first
  // segment (chord 40), the piece that ends there came over the second (60).
  p = At(base.get(), 0.6, 1, kSideStart);
  ExpectPair(p.data() + 2, -40, 0, 1e-12, "start of a piece");
  p = At(base.get(), 0.6, 1, kSideEnd);
  ExpectPair(p.data() + 2, -60, 0, 1e-12, "end of a piece");
}

TEST(BasePathCurve, ARetractedHandleStillGivesATangent) {
  // Straight pieces with every handle on its anchor: the tangent is the
  // segment's chord.
  auto line = PathBase({Rec({0, 0}), Rec({40, 0}), Rec({100, 0})});
  auto p = At(line.get(), 0, 1, kSideStart);
  ExpectPair(p.data() + 2, 40, 0, 1e-12, "chord of the first step");
  p = At(line.get(), 1, 1, kSideEnd);
  ExpectPair(p.data() + 2, 60, 0, 1e-12, "chord of the last step");

  // A bend whose in-handle lies on its end: at that end the curve comes in
  // along (1, -1), and the tangent there follows it.
  auto bend = PathBase({Rec({0, 0}, {}, {0, 10}), Rec({10, 0})});
  p = At(bend.get(), 1, 1, kSideEnd);
  const double length = std::hypot(p[2], p[3]);
  ASSERT_GT(length, 0);
  EXPECT_GT((p[2] - p[3]) / (std::sqrt(2.0) * length), 0.95);
  p = At(bend.get(), 0, 1, kSideStart);
  EXPECT_GT(p[3], 0);  // leaving upwards along the out-handle
}

TEST(BasePathCurve, AnEmptyPathRaisesOutOfMemory) {
  XBase base;
  base.SetKindCode(kKindBasePath);
  double out[4];
  EXPECT_EQ(ThrownCode([&] { base.EvaluateCurve(out, kSidePlain, nullptr, 0.5); }), kOutOfMemoryError);
  EXPECT_EQ(ThrownCode([&] { base.ComputePeriod(); }), kOutOfMemoryError);
  EXPECT_EQ(ThrownCode([&] { BasePathWidthAt(&base, kSideStart, 0.5); }), kOutOfMemoryError);
  EXPECT_EQ(base.itsCurveFunctionSet.NextParameter(&base, nullptr, nullptr, 0.2), 1);
  // A range of no extent is one piece, with nothing divided by it.
  auto path = PathBase(Thirds({{0, 0}, {40, 0}, {100, 0}}));
  path->DeltaT = 0;
  EXPECT_EQ(path->itsCurveFunctionSet.NextParameter(path.get(), nullptr, nullptr, 0), 1);
}

TEST(BasePathCurve, APathOfNoLengthStaysWhereItIs) {
  auto base = PathBase({Rec({5, 5}), Rec({5, 5}), Rec({5, 5}), Rec({5, 5})});
  ExpectStops(Stops(base.get()), {0, 1.0 / 3, 2.0 / 3, 1});
  for (double t : {0.0, 0.3, 2.0 / 3, 1.0}) {
    for (int32_t side : {kSideStart, kSideEnd}) {
      auto p = At(base.get(), t, 2, side);
      ExpectPair(p.data(), 5, 5, 0, "position");
      for (double v : p) EXPECT_TRUE(std::isfinite(v)) << t;
    }
  }
}

TEST(BasePathCurve, DerivativesAgreeWithCentralDifferences) {
  auto base = PathBase(Blob(), true);
  SetElementAngle(base.get(), ElementAngle::kRotation, 30);
  base->IsOriginalWidth = 0;
  base->Width = 1.5 * base->originalWidth;
  base->IsOriginalHeight = 0;
  base->Height = 0.8 * base->originalHeight;
  SetElementAngle(base.get(), ElementAngle::kRealPovorot, 20);
  base->RealRastX = 120;
  base->RealSkewX = 10;
  base->RealSdvY = 7;
  base->StartT = 10;
  base->DeltaT = 70;
  for (int32_t reversed = 0; reversed <= 1; ++reversed) {
    base->Reversed = reversed;
    for (double t : {0.13, 0.37, 0.61, 0.89}) {
      // Away from the points, where higher orders jump.
      const double u = BasePathPositionAt(base.get(), kSidePlain, t);
      bool nearPoint = false;
      for (int32_t i = 0; i < base->GetBasePointCount(); ++i)
        nearPoint |= std::fabs(Pt(*base, i).T - u) < 1e-3;
      if (nearPoint) continue;
      ExpectExactDerivatives(base.get(), t, 3, reversed != 0 ? "reversed" : "forward");
    }
  }
}

TEST(BasePathCurve, WidthsAreInterpolatedByPosition) {
  auto base = PathBase({Rec({0, 0}, {}, {}, 2), Rec({40, 0}, {}, {}, 4), Rec({100, 0}, {}, {}, 8)});
  EXPECT_NEAR(BasePathWidthAt(base.get(), kSideStart, 0.2), 3, 1e-12);
  EXPECT_NEAR(BasePathWidthAt(base.get(), kSideEnd, 0.7), 6, 1e-12);
  EXPECT_NEAR(BasePathWidthAt(base.get(), kSideStart, 0.4), 4, 1e-12);
}

TEST(BasePathCurve, DirectionMarker) {
  auto base = PathBase(Thirds({{0, 0}, {100, 0}}));
  double p[2], d[2];
  ASSERT_TRUE(base->GetDirectionMarker(p, d));
  EXPECT_NEAR(p[0], 9, 1e-12);
  EXPECT_NEAR(d[0], 100, 1e-9);
}

// ---------------------------------------------------------------------------
// The element and its path

TEST(BasePathElement, AnotherKindDropsThePath) {
  auto base = PathBase(Thirds({{0, 0}, {100, 0}}));
  base->SetKindCode(kKindBaseLine);
  EXPECT_EQ(base->itsBasePath, nullptr);
  EXPECT_EQ(base->GetBasePointCount(), 0);
  EXPECT_FALSE(base->HasMoreBasePointsThan(0));
  const XBasePathState none = base->GetBasePathState();
  EXPECT_EQ(none.stamp, 0u);
  EXPECT_EQ(none.count, 0);
  EXPECT_FALSE(none.closed);
  EXPECT_EQ(base->InsertBasePoint(1, 0.5), -1);
  EXPECT_FALSE(base->DeleteBasePoint(0));
  EXPECT_EQ(base->FindBasePointIndexAtLength(0.5), -1);
}

TEST(BasePathElement, RecordsCopiesAndComparison) {
  auto a = PathBase(Blob(), true);
  ElementTransferRecord record;
  InitElementTransferRecord(&record);
  a->FillElementRecord(&record, true);
  ASSERT_NE(record.itsBasePath, nullptr);
  EXPECT_NE(record.itsBasePath.get(), a->itsBasePath);

  XBase b;
  b.SetFromElementRecord(&record);
  b.SetType(b.TypeC);
  ASSERT_NE(b.itsBasePath, nullptr);
  EXPECT_TRUE(b.itsBasePath->IsEqual(a->itsBasePath));
  EXPECT_TRUE(a->CompareParameters(&b, nullptr));
  // Read again into the path it has: the same path object takes the copy.
  XCustomBasePath* held = b.itsBasePath;
  b.itsBasePath->itsPoints[2].p.x += 1;
  EXPECT_FALSE(a->CompareParameters(&b, nullptr));
  EXPECT_FALSE(b.CompareParameters(a.get(), nullptr));
  b.SetFromElementRecord(&record);
  EXPECT_EQ(b.itsBasePath, held);
  EXPECT_TRUE(a->CompareParameters(&b, nullptr));
  // A record without a path takes it away.
  record.itsBasePath.reset();
  b.SetFromElementRecord(&record);
  EXPECT_EQ(b.itsBasePath, nullptr);
  EXPECT_FALSE(a->CompareParameters(&b, nullptr));
  XBase c;
  c.SetFromElementRecord(&record);
  c.SetType(c.TypeC);
  EXPECT_TRUE(c.CompareParameters(&b, nullptr));  // two Base-Paths without paths

  // Copies of the parameters carry a copy of the path.
  XBase copy;
  copy.CopyParametersFrom(a.get(), 0);
  ASSERT_NE(copy.itsBasePath, nullptr);
  EXPECT_NE(copy.itsBasePath, a->itsBasePath);
  EXPECT_TRUE(copy.itsBasePath->IsEqual(a->itsBasePath));
  EXPECT_EQ(copy.TypeC, kKindBasePath);
  copy.CopyParametersFrom(&c, 0);
  EXPECT_EQ(copy.itsBasePath, nullptr);
  copy.CopyParametersFrom(a.get(), 0);
  XCurve curve;
  copy.CopyParametersFrom(&curve, 0);
  EXPECT_EQ(copy.itsBasePath, nullptr);
}

TEST(BasePathElement, FromASplinesPointsWithTheirWidths) {
  xPaintStyleObject pen;
  pen.itsThickness = 0.5;
  SplinePoints spline(nullptr, 0, 0, &pen);
  spline.AllocateBuffer(1, 2);
  PathSegment* s = spline.GetSegments(1);
  s[0] = Segment({0, 0}, {10, 0}, {20, 10}, {30, 10}, 1, 2, 3, 4);
  s[1] = Segment({30, 10}, {40, 10}, {50, 0}, {60, 0}, 5, 6, 7, 8);
  spline.SetSegmentCount(2, 1);
  spline.SetClosed(0, 1);

  struct Case {
    int32_t mode;
    double widths[3];
  };
  for (const Case& c : {Case{kBasePathNoWidths, {0, 0, 0}}, Case{kBasePathWidthsWithPen, {3.5, 11.5, 15.5}},
                        Case{kBasePathSideWidthsOnly, {3, 11, 15}}}) {
    XBase base;
    base.SetKindCode(kKindBasePath);
    base.SetBasePathFromSplinePoints(&spline, 1, c.mode, nullptr);
    ASSERT_EQ(base.GetBasePointCount(), 3);
    for (int32_t i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(Pt(base, i).width, c.widths[i]) << c.mode << " " << i;
    EXPECT_FALSE(base.IsBasePathClosed());
    const XBasePathPoint& middle = Pt(base, 1);
    EXPECT_EQ(middle.in.x, 20);
    EXPECT_EQ(middle.out.x, 40);
    EXPECT_EQ(middle.C, 0);
    EXPECT_EQ(Pt(base, 0).C, 1);
    EXPECT_NEAR(base.CenterX, 30, 1e-9);
    EXPECT_NEAR(base.CenterY, 5, 1e-9);
    EXPECT_NEAR(base.Width, 60, 1e-9);
    EXPECT_NEAR(base.Height, 10, 1e-9);
    EXPECT_EQ(base.originalCenterX, base.CenterX);
    EXPECT_EQ(base.IsOriginalWidth, 1);
  }
  // A segment without widths gives its points none.
  s[1].noWidth = 1;
  XBase base;
  base.SetKindCode(kKindBasePath);
  base.SetBasePathFromSplinePoints(&spline, 1, kBasePathWidthsWithPen, nullptr);
  EXPECT_EQ(Pt(base, 1).width, 0);
  EXPECT_EQ(Pt(base, 2).width, 0);

  // Through a frame: the points in the frame's own coordinates, the centre
  // carried back to where the spline lies.
  XBase frame;
  SetElementAngle(&frame, ElementAngle::kRotation, 90);
  frame.CenterX = 100;
  XBase framed;
  framed.SetKindCode(kKindBasePath);
  framed.SetBasePathFromSplinePoints(&spline, 1, kBasePathNoWidths, &frame);
  EXPECT_NEAR(Pt(framed, 0).p.x, 0, 1e-12);
  EXPECT_NEAR(Pt(framed, 0).p.y, 100, 1e-12);
  EXPECT_NEAR(framed.CenterX, 30, 1e-9);
  EXPECT_NEAR(framed.CenterY, 5, 1e-9);

  XBase none;
  none.SetKindCode(kKindBasePath);
  SplinePoints empty(nullptr, 0, 0, &pen);
  none.SetBasePathFromSplinePoints(&empty, 1, 0, nullptr);
  EXPECT_EQ(none.itsBasePath, nullptr);
}

TEST(BasePathElement, FromAComputedCircle) {
  // The recalculated path of a Base-Circle becomes a free path that runs
  // through the same nodes.
  XBase circle;
  circle.Width = 80;
  ASSERT_EQ(circle.RecalcCurveItself(&circle, 1, false), kRecalcDone);
  const SplinePoints* spline = circle.itsSplines.head->itsFirstPath;
  ASSERT_EQ(spline->GetSegmentCount(1), 8);
  XBase free;
  free.SetKindCode(kKindBasePath);
  free.SetBasePathFromSplinePoints(spline, 1, kBasePathNoWidths, nullptr);
  ASSERT_EQ(free.GetBasePointCount(), 9);
  EXPECT_TRUE(free.IsBasePathClosed());
  EXPECT_NEAR(free.Width, 80, 1e-9);
  // The free path runs by length; its points sit at the circle's nodes. (The
  // eighths of a circle turn by 45 degrees, right at a threshold of the
  // flattening steps, so their measured lengths may differ by a little.)
  for (int32_t i = 0; i <= 8; ++i) {
    auto node = At(&circle, i / 8.0, 0, kSideStart);
    EXPECT_NEAR(Pt(free, i).T, i / 8.0, 1e-4);
    auto p = At(&free, Pt(free, i).T, 0, kSideStart);
    ExpectPair(p.data(), node[0], node[1], 1e-9, "node");
  }
  circle.DeleteSplines(false);
}

TEST(BasePathElement, FromAnOutline) {
  const BaseOutlinePoint square[] = {{{0, 0}, {0, 0}, {0, 0}, 0},
                                     {{10, 0}, {10, 0}, {10, 0}, 0},
                                     {{10, 10}, {10, 10}, {10, 10}, 0},
                                     {{0, 10}, {0, 10}, {0, 10}, 0},
                                     {{0, 0}, {0, 0}, {0, 0}, 0}};
  xPaintStyleObject pen;
  pen.itsThickness = 2.5;
  XBase base;
  base.SetKindCode(kKindBasePath);
  BaseOutlineRecord outline{square, 5, &pen};
  ASSERT_TRUE(base.SetBasePathFromOutline(&outline));
  EXPECT_TRUE(base.IsBasePathClosed());
  EXPECT_EQ(base.GetBasePointCount(), 5);
  EXPECT_EQ(Pt(base, 2).C, 1);
  EXPECT_EQ(base.Width, 10);
  EXPECT_EQ(base.CenterY, 5);
  EXPECT_EQ(base.itsPaintStyle->itsThickness, 2.5);
  EXPECT_DOUBLE_EQ(base.GetBasePathLength(), 40);

  BaseOutlineRecord dot{square, 1, nullptr};
  EXPECT_FALSE(base.SetBasePathFromOutline(&dot));
  BaseOutlineRecord nothing{nullptr, 0, nullptr};
  EXPECT_FALSE(base.SetBasePathFromOutline(&nothing));
  EXPECT_EQ(base.itsBasePath, nullptr);
}

TEST(BasePathElement, DrawnPointsStayWhereTheyWereClicked) {
  XBase base;
  base.SetKindCode(kKindBasePath);
  SetElementAngle(&base, ElementAngle::kRotation, 30);
  SetElementAngle(&base, ElementAngle::kRealPovorot, 15);
  base.CenterX = 5;
  base.CenterY = -3;
  const double clicks[][2] = {{10, 10}, {50, 10}, {50, 40}};
  for (const auto& c : clicks) ASSERT_TRUE(base.AppendBasePoint(c));
  ASSERT_EQ(base.GetBasePointCount(), 4);
  const double expected[][2] = {{10, 10}, {10, 10}, {50, 10}, {50, 40}};
  for (int32_t i = 0; i < 4; ++i) {
    const PathPoint at = InDocument(base, i);
    EXPECT_NEAR(at.x, expected[i][0], 1e-9) << i;
    EXPECT_NEAR(at.y, expected[i][1], 1e-9) << i;
  }
  // The second-to-last point moves onto the last.
  base.ResetLastBasePoint();
  const PathPoint last = InDocument(base, 3);
  EXPECT_NEAR(last.x, 50, 1e-9);
  EXPECT_NEAR(last.y, 10, 1e-9);
  base.CloseBasePathBySnapping();
  EXPECT_TRUE(base.IsBasePathClosed());
}

TEST(BasePathElement, JoiningTwoOpenPaths) {
  auto makeThis = [] { return PathBase(Thirds({{0, 0}, {10, 0}, {20, 0}, {30, 0}})); };
  auto other = PathBase(Thirds({{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}}));
  const double otherCentre = other->CenterX;

  // Ends within 0.001: the junction points merge.
  auto joined = makeThis();
  joined->StartT = 5;
  other->CenterX = otherCentre + 30.0005;
  joined->JoinBasePaths(other.get(), kJoinEndToStart);
  ASSERT_EQ(joined->GetBasePointCount(), 8);
  EXPECT_EQ(joined->StartT, 0);
  EXPECT_EQ(joined->DeltaT, 100);
  EXPECT_NEAR(InDocument(*joined, 3).x, 30, 1e-12);
  EXPECT_NEAR(InDocument(*joined, 7).x, 70.0005, 1e-9);
  EXPECT_NEAR(Pt(*joined, 3).out.x, 30.0005 + 10.0 / 3, 1e-9);  // the other's outer handle
  EXPECT_EQ(other->GetBasePointCount(), 5);                     // the other is not changed

  // One unit apart: a straight segment bridges the gap.
  joined = makeThis();
  other->CenterX = otherCentre + 31;
  joined->JoinBasePaths(other.get(), kJoinEndToStart);
  ASSERT_EQ(joined->GetBasePointCount(), 9);
  EXPECT_EQ(Pt(*joined, 3).out.x, Pt(*joined, 3).p.x);
  EXPECT_EQ(Pt(*joined, 4).in.x, Pt(*joined, 4).p.x);
  EXPECT_NEAR(Pt(*joined, 4).p.x, 31, 1e-9);

  // The nearest ends: this start lies 2 from the other's start, everything
  // else farther, so this path is reversed and joined start to start.
  auto above = PathBase(Thirds({{0, 2}, {10, 2}, {20, 2}, {30, 2}, {40, 2}}));
  joined = makeThis();
  joined->JoinBasePaths(above.get(), kJoinNearestEnds);
  ASSERT_EQ(joined->GetBasePointCount(), 9);
  const double xs[] = {30, 20, 10, 0, 0, 10, 20, 30, 40};
  for (int32_t i = 0; i < 9; ++i) {
    EXPECT_NEAR(InDocument(*joined, i).x, xs[i], 1e-9) << i;
    EXPECT_NEAR(InDocument(*joined, i).y, i < 4 ? 0 : 2, 1e-9) << i;
  }
  // Reversed points swap their handles.
  EXPECT_NEAR(Pt(*joined, 1).out.x, 20 - 10.0 / 3, 1e-9);

  // Each explicit mode picks its ends.
  struct Case {
    int32_t mode;
    double first, last;
  };
  for (const Case& c :
       {Case{kJoinEndToEnd, 0, 0}, Case{kJoinStartToEnd, 30, 0}, Case{kJoinStartToStart, 30, 40}}) {
    joined = makeThis();
    joined->JoinBasePaths(above.get(), c.mode);
    EXPECT_NEAR(InDocument(*joined, 0).x, c.first, 1e-9) << c.mode;
    EXPECT_NEAR(InDocument(*joined, joined->GetBasePointCount() - 1).x, c.last, 1e-9) << c.mode;
  }
}

TEST(BasePathElement, TrimmingToTheDrawnRange) {
  auto untouched = PathBase(Thirds({{0, 0}, {50, 0}, {100, 0}}));
  XCustomBasePath before(*untouched->itsBasePath);
  untouched->TrimBasePathToRange();
  EXPECT_TRUE(untouched->itsBasePath->IsEqual(&before));

  auto base = PathBase(Thirds({{0, 0}, {50, 0}, {100, 0}}));
  base->StartT = 20;
  base->DeltaT = 50;
  const std::vector<double> drawn = Samples(base.get());
  base->TrimBasePathToRange();
  ASSERT_EQ(base->GetBasePointCount(), 3);
  const double xs[] = {20, 50, 70};
  for (int32_t i = 0; i < 3; ++i) EXPECT_NEAR(Pt(*base, i).p.x, xs[i], 1e-9) << i;
  EXPECT_EQ(base->StartT, 0);
  EXPECT_EQ(base->DeltaT, 100);
  ExpectSameSamples(Samples(base.get()), drawn, "trimmed");

  // A range from the start keeps the path from its first point.
  auto head = PathBase(Thirds({{0, 0}, {50, 0}, {100, 0}}));
  head->DeltaT = 50;
  head->TrimBasePathToRange();
  ASSERT_EQ(head->GetBasePointCount(), 2);
  EXPECT_NEAR(Pt(*head, 1).p.x, 50, 1e-9);
  EXPECT_EQ(head->DeltaT, 100);
}

TEST(BasePathElement, ReversingKeepsTheCurve) {
  auto base = PathBase(Blob(), true);
  base->StartT = 10;
  base->DeltaT = 70;
  const std::vector<double> drawn = Samples(base.get());
  XCustomBasePath original(*base->itsBasePath);
  EXPECT_EQ(base->ReverseBasePath(), 1);
  ExpectSameSamples(Samples(base.get()), drawn, "reversed");
  EXPECT_EQ(Pt(*base, 0).out.x, original.itsPoints[4].in.x);
  EXPECT_EQ(base->ReverseBasePath(), 0);
  EXPECT_TRUE(base->itsBasePath->IsEqual(&original));
  ExpectSameSamples(Samples(base.get()), drawn, "reversed twice");
}

TEST(BasePathElement, AnotherStartPointKeepsTheCurve) {
  auto base = PathBase(Blob(), true);
  const std::vector<double> drawn = Samples(base.get());
  const double position = Pt(*base, 2).T;
  base->SetBasePathStart(2);
  ASSERT_EQ(base->GetBasePointCount(), 5);
  const std::vector<XBasePathPoint> blob = Blob();
  EXPECT_EQ(Pt(*base, 0).p.y, blob[2].p.y);
  EXPECT_EQ(Pt(*base, 2).p.y, blob[4].p.y);
  EXPECT_EQ(Pt(*base, 2).out.x, blob[0].out.x);  // the first point's handle out at the wrap
  EXPECT_EQ(Pt(*base, 4).p.y, blob[2].p.y);
  EXPECT_NEAR(base->StartT, 100 - 100 * position, 1e-12);
  ExpectSameSamples(Samples(base.get()), drawn, "new start");
  base->SetBasePathStart(0);  // ignored
  base->SetBasePathStart(5);
  EXPECT_NEAR(base->StartT, 100 - 100 * position, 1e-12);
}

TEST(BasePathElement, KeepingAPartAndCuttingRemapTheRange) {
  struct Case {
    int32_t mode;  // 1 first part, 0 second part, -1 cut after the point
    double start, delta;
    int32_t count;
  };
  for (const Case& c : {Case{1, 40, 60, 2}, Case{0, 0, 60, 2}, Case{-1, 40, 60, 2}}) {
    auto base = PathBase(Thirds({{0, 0}, {50, 0}, {100, 0}}), true);
    base->StartT = 20;
    base->DeltaT = 60;
    if (c.mode < 0)
      base->CutBasePathAfterPoint(1);
    else
      base->KeepBasePathPart(1, c.mode);
    EXPECT_EQ(base->GetBasePointCount(), c.count) << c.mode;
    EXPECT_FALSE(base->IsBasePathClosed()) << c.mode;
    EXPECT_NEAR(base->StartT, c.start, 1e-9) << c.mode;
    EXPECT_NEAR(base->DeltaT, c.delta, 1e-9) << c.mode;
  }
  // A range that begins after the kept part shows nothing of it.
  auto late = PathBase(Thirds({{0, 0}, {50, 0}, {100, 0}}));
  late->StartT = 60;
  late->DeltaT = 30;
  late->KeepBasePathPart(1, 1);
  EXPECT_EQ(late->StartT, 100);
  EXPECT_EQ(late->DeltaT, 0);
  auto ends = PathBase(Thirds({{0, 0}, {50, 0}, {100, 0}}));
  ends->KeepBasePathPart(0, 1);  // not an inner point
  EXPECT_EQ(ends->GetBasePointCount(), 3);
}

TEST(BasePathElement, BakingTheTransformKeepsTheCurve) {
  auto base = PathBase(Blob(), true);
  SetElementAngle(base.get(), ElementAngle::kRotation, 30);
  base->IsOriginalWidth = 0;
  base->IsOriginalHeight = 0;
  base->Width = 1.5 * base->originalWidth;
  base->Height = 1.5 * base->originalHeight;
  SetElementAngle(base.get(), ElementAngle::kRealPovorot, -25);
  base->RealRastX = base->RealRastY = 120;
  base->RealSdvX = 3;
  base->CenterX += 11;
  std::vector<PathPoint> anchors;
  for (int32_t i = 0; i < 5; ++i) anchors.push_back(InDocument(*base, i));
  const std::vector<double> drawn = Samples(base.get());
  base->TransformBasePoints();
  EXPECT_EQ(base->RotationGrad, 0);
  EXPECT_EQ(base->RotationCos, 1);
  EXPECT_EQ(base->RealRastX, 100);
  EXPECT_EQ(base->RealPovorotGrad, 0);
  EXPECT_EQ(base->RealSdvX, 0);
  EXPECT_EQ(base->IsOriginalWidth, 1);
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_NEAR(Pt(*base, i).p.x, anchors[i].x, 1e-9) << i;
    EXPECT_NEAR(Pt(*base, i).p.y, anchors[i].y, 1e-9) << i;
  }
  ExpectSameSamples(Samples(base.get()), drawn, "baked");
}

TEST(BasePathElement, PointsByPositionAndEdits) {
  auto base = PathBase(Thirds({{0, 0}, {50, 0}, {100, 0}}));
  // The state asked at once answers as its three parts asked alone.
  auto expectState = [&base](const char* when) {
    const XBasePathState state = base->GetBasePathState();
    EXPECT_EQ(state.stamp, base->GetBasePointsStamp()) << when;
    EXPECT_EQ(state.count, base->GetBasePointCount()) << when;
    EXPECT_EQ(state.closed, base->IsBasePathClosed()) << when;
  };
  expectState("made");
  EXPECT_EQ(base->FindBasePointIndexAtLength(0.5), 1);
  EXPECT_EQ(base->FindBasePointIndexAtLength(0), -1);
  EXPECT_NEAR(base->GetBasePathPointAt(1, 0.3), 0.3, 1e-9);
  EXPECT_EQ(base->InsertBasePointAtPosition(0.75), 2);
  EXPECT_NEAR(Pt(*base, 2).p.x, 75, 1e-9);
  EXPECT_NEAR(base->GetBasePointPosition(2), 0.75, 1e-12);
  EXPECT_EQ(base->InsertBasePointAtPosition(1.5), -1);
  EXPECT_NEAR(base->GetBasePathMaxSegmentLength(), 50, 1e-9);
  EXPECT_TRUE(base->DeleteBasePoint(2));
  EXPECT_EQ(base->GetBasePointCount(), 3);
  base->SubdivideBasePath();
  EXPECT_EQ(base->GetBasePointCount(), 5);
  EXPECT_NEAR(base->GetBasePathLength(), 100, 1e-9);
  EXPECT_NEAR(base->Width, 100, 1e-9);
  base->CloseBasePathByAppending();
  EXPECT_TRUE(base->IsBasePathClosed());
  EXPECT_EQ(base->GetBasePointCount(), 6);
  EXPECT_NEAR(base->GetBasePathLength(), 200, 1e-9);
  expectState("closed by appending");
  base->SetBasePathClosed(false);
  EXPECT_FALSE(base->IsBasePathClosed());
  expectState("opened");
  const uint64_t before = base->GetBasePathState().stamp;
  XBasePathPoint r{};
  base->GetBasePoint(1, &r);
  r.p.y = 5;
  base->SetBasePoint(1, &r);
  EXPECT_EQ(Pt(*base, 1).p.y, 5);
  EXPECT_NE(base->GetBasePathState().stamp, before);
  expectState("a point set");
}

// ---------------------------------------------------------------------------
// A guilloche on a free path

TEST(BasePathCurve, AGuillocheOnAFreePath) {
  XBase* base = PathBase(Blob(), true).release();
  auto* curve = new XCurve();
  curve->SetKindCode(kKindCurveSin);
  curve->Freq = 12;
  curve->RastX = 4;
  curve->RastY = 4;
  curve->itsAncestor = base;
  base->itsDependants->Append(curve);

  ASSERT_EQ(curve->RecalcCurveItself(curve, 1, false), kRecalcDone);
  const SplinePoints* path = curve->itsSplines.head->itsFirstPath;
  const int32_t n = path->GetSegmentCount(1);
  ASSERT_GT(n, 16);
  const PathSegment* s = path->GetSegments(1);
  for (int32_t i = 1; i < n; ++i) {
    ASSERT_NEAR(s[i].p0.x, s[i - 1].p3.x, 1e-9) << i;
    ASSERT_NEAR(s[i].p0.y, s[i - 1].p3.y, 1e-9) << i;
  }
  EXPECT_NEAR(s[0].p0.x, s[n - 1].p3.x, 1e-9);
  EXPECT_NEAR(s[0].p0.y, s[n - 1].p3.y, 1e-9);
  // Every node is the curve at the parameter the sampling chose, and the
  // sampling stops at every point of the path.
  std::vector<double> nodes = Stops(curve);
  ASSERT_EQ(static_cast<int32_t>(nodes.size()) - 1, n);
  for (int32_t i = 0; i < n; ++i) {
    double p[4];
    curve->EvaluateCurve(p, kSideStart, nullptr, nodes[i]);
    EXPECT_NEAR(s[i].p0.x, p[0], 1e-9) << i;
    EXPECT_NEAR(s[i].p0.y, p[1], 1e-9) << i;
  }
  for (int32_t i = 1; i < base->GetBasePointCount(); ++i) {
    bool found = false;
    for (double t : nodes) found |= std::fabs(t - Pt(*base, i).T) < 1e-12;
    EXPECT_TRUE(found) << "point " << i;
  }
  // The wave stays within its amplitude of the base, and the base's own
  // derivatives are exact.
  for (int32_t i = 0; i < n; i += 7) {
    double b[4];
    base->EvaluateCurve(b, kSideStart, nullptr, nodes[i]);
    EXPECT_LE(std::hypot(s[i].p0.x - b[0], s[i].p0.y - b[1]), std::hypot(4.0, 4.0) + 1e-9) << i;
  }
  for (double t : {0.11, 0.36, 0.63, 0.87}) ExpectExactDerivatives(base, t, 3, "base");
  curve->DeleteSplines(false);
  delete base;
}
