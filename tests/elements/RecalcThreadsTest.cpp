// Curves built on one base, recalculated on two threads at once, as the setka
// workers and the parallel jobs do: the same segments as on one thread, and
// nothing of the base is written (under the tsan preset: no report).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "elements/Base.h"
#include "elements/CurveElement.h"
#include "elements/Element.h"
#include "elements/ElementKinds.h"
#include "elements/Recalc.h"
#include "elements/SplineList.h"
#include "foundation/PtrArray.h"
#include "geometry/CompoundSpline.h"
#include "geometry/CurveData.h"
#include "geometry/SplinePoints.h"

namespace {

constexpr double kDegToRadians = 0.017453292519943295;

// Everything a recalculation leaves in the element's one path: every byte of
// every segment (derived fields included) and the bounds.
struct PathBytes {
  std::vector<unsigned char> segments;
  xBoundsRect pathBounds, strokeBounds, localBounds;
  int32_t count = 0;
};

PathBytes Take(XCurve* curve) {
  PathBytes out{};
  CompoundSplineObject* compound = curve->itsSplines.head;
  EXPECT_NE(compound, nullptr);
  if (compound == nullptr || compound->itsFirstPath == nullptr) return out;
  const CurveDataBlock* d = compound->itsFirstPath->GetCurveData(1);
  out.count = d->count;
  const auto* bytes = reinterpret_cast<const unsigned char*>(d->segments);
  out.segments.assign(bytes, bytes + sizeof(PathSegment) * static_cast<size_t>(d->count));
  out.pathBounds = d->pathBounds;
  out.strokeBounds = d->strokeBounds;
  out.localBounds = d->localBounds;
  return out;
}

void ExpectSame(const PathBytes& a, const PathBytes& b, const char* what) {
  EXPECT_EQ(a.count, b.count) << what;
  EXPECT_TRUE(a.segments == b.segments) << what << ": the segments differ";
  EXPECT_EQ(std::memcmp(&a.pathBounds, &b.pathBounds, sizeof a.pathBounds), 0) << what;
  EXPECT_EQ(std::memcmp(&a.strokeBounds, &b.strokeBounds, sizeof a.strokeBounds), 0) << what;
  EXPECT_EQ(std::memcmp(&a.localBounds, &b.localBounds, sizeof a.localBounds), 0) << what;
}

struct TwoCurvesOnOneBase {
  TwoCurvesOnOneBase() {
    base = new XBase();
    base->SetKindCode(kKindBaseCircle);
    base->Width = 80;
    base->Height = 60;
    base->RealPovorotGrad = 12;
    base->RealPovorotSin = std::sin(12 * kDegToRadians);
    base->RealPovorotCos = std::cos(12 * kDegToRadians);
    first = Add(kKindCurveCycl);
    first->Freq = 24;
    first->IsFM = 1;
    first->FMpA = 2;
    first->FMpF = 3;
    first->RealSkewX = 10;  // a skewed curve
    second = Add(kKindCurveSin);
    second->Freq = 9;
    second->SymmetryParams.IsSym = 1;  // folded: a side rule applies
    second->SymmetryParams.SymFreq = 3;
  }
  ~TwoCurvesOnOneBase() {
    first->DeleteSplines(false);
    second->DeleteSplines(false);
    delete base;  // and the curves built on it
  }
  TwoCurvesOnOneBase(const TwoCurvesOnOneBase&) = delete;
  TwoCurvesOnOneBase& operator=(const TwoCurvesOnOneBase&) = delete;

  XCurve* Add(ElementTypeCode kind) {
    XCurve* curve = new XCurve();
    curve->SetKindCode(kind);
    curve->RastX = 4;
    curve->RastY = 6;
    curve->Closed = 1;
    curve->itsAncestor = base;
    base->itsDependants->Append(curve);
    return curve;
  }

  // Both curves from scratch, the base without a segment count of its own
  // (so that each curve estimates the base).
  void Reset() {
    for (XCurve* curve : {first, second}) {
      curve->DeleteSplines(false);
      curve->PointCount = 0;
    }
    base->PointCount = 0;
  }

  XBase* base;
  XCurve* first;
  XCurve* second;
};

TEST(RecalcThreads, TwoCurvesOnOneBaseOnTwoThreadsMatchOneThread) {
  TwoCurvesOnOneBase r;
  // A period the base never had: an estimate must read the base, not refresh it.
  r.base->Period = 0.125;
  r.Reset();
  ASSERT_EQ(r.first->RecalcCurveItself(r.first, 1, false), kRecalcDone);
  ASSERT_EQ(r.second->RecalcCurveItself(r.second, 1, false), kRecalcDone);
  const PathBytes first = Take(r.first);
  const PathBytes second = Take(r.second);
  ASSERT_GT(first.count, 100);
  ASSERT_GT(second.count, 20);
  EXPECT_EQ(r.base->Period, 0.125);
  EXPECT_EQ(r.base->PointCount, 0);

  for (int round = 0; round < 8; ++round) {
    r.Reset();
    int32_t a = -1, b = -1;
    std::thread one([&] { a = r.first->RecalcCurveItself(r.first, 1, false); });
    std::thread two([&] { b = r.second->RecalcCurveItself(r.second, 1, false); });
    one.join();
    two.join();
    ASSERT_EQ(a, kRecalcDone);
    ASSERT_EQ(b, kRecalcDone);
    ExpectSame(Take(r.first), first, "first curve");
    ExpectSame(Take(r.second), second, "second curve");
  }
  EXPECT_EQ(r.base->Period, 0.125);
  EXPECT_EQ(r.base->PointCount, 0);
}

}  // namespace
