// From parameters to a computed path: the rosette, every guilloche kind on a
// circle and on a line, and pictures of a few of them for a person to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "elements/Base.h"
#include "elements/CurveElement.h"
#include "elements/CurveFunctions.h"
#include "elements/Element.h"
#include "elements/ElementKinds.h"
#include "elements/Recalc.h"
#include "elements/SplineList.h"
#include "foundation/PtrArray.h"
#include "geometry/CompoundSpline.h"
#include "geometry/CurveData.h"
#include "geometry/SplinePoints.h"
#include "tests/support/TempDir.h"

#if defined(SPIRELLE_TEST_CAIRO)
#include <cairo.h>
#endif

namespace {

constexpr double kTwoPi = 6.283185307179586;

// A base with one curve built on it; the base owns the curve.
struct CurveOnBase {
  CurveOnBase(ElementTypeCode baseKind, ElementTypeCode curveKind) {
    base = new XBase();
    base->SetKindCode(baseKind);
    base->Width = 80;
    base->Height = 80;
    base->CenterX = 0;
    base->CenterY = 0;
    curve = new XCurve();
    curve->SetKindCode(curveKind);
    curve->itsAncestor = base;
    base->itsDependants->Append(curve);
  }
  ~CurveOnBase() {
    DeleteSplines(curve, false);
    DeleteSplines(base, false);
    delete base;
  }
  CurveOnBase(const CurveOnBase&) = delete;
  CurveOnBase& operator=(const CurveOnBase&) = delete;

  SplinePoints* OnlyPath() const {
    CompoundSplineObject* compound = curve->itsSplines.head;
    return compound != nullptr ? compound->itsFirstPath : nullptr;
  }

  XBase* base;
  XCurve* curve;
};

void MakeRosette(XCurve* curve) {
  curve->Freq = 4;
  curve->RastX = 10;
  curve->RastY = 10;
  curve->PhasaGrad = 0;
  curve->PhasaRad = 0;
  curve->StartT = 0;
  curve->DeltaT = 100;
}

TEST(Rosette, FourWavesOnACircle) {
  CurveOnBase r(kKindBaseCircle, kKindCurveCycl);
  MakeRosette(r.curve);
  ASSERT_EQ(RecalcCurveItself(r.curve, r.curve, 1, false), kRecalcDone);
  EXPECT_EQ(r.curve->PointCount, 32);
  ASSERT_EQ(GetSplineCount(r.curve), 1);
  ASSERT_EQ(r.curve->itsSplines.head->GetPathCount(), 1);
  SplinePoints* path = r.OnlyPath();
  ASSERT_NE(path, nullptr);
  ASSERT_EQ(path->GetSegmentCount(1), 32);
  EXPECT_TRUE(path->IsClosed(1));

  const PathSegment* s = path->GetSegments(1);
  EXPECT_NEAR(s[0].p0.x, 40, 1e-6);
  EXPECT_NEAR(s[0].p0.y, 10, 1e-6);
  EXPECT_NEAR(s[0].p1.x, 36.727508, 1e-6);
  EXPECT_NEAR(s[0].p1.y, 12.617994, 1e-6);
  EXPECT_NEAR(s[0].p2.x, 33.245560, 1e-6);
  EXPECT_NEAR(s[0].p2.y, 13.512603, 1e-6);
  EXPECT_NEAR(s[0].p3.x, 30.916715, 1e-6);
  EXPECT_NEAR(s[0].p3.y, 13.359315, 1e-6);
  for (int32_t i = 0; i < 32; ++i) {
    const double radius = std::hypot(s[i].p0.x, s[i].p0.y);
    EXPECT_GE(radius, 30 - 1e-9) << i;
    EXPECT_LE(radius, 50 + 1e-9) << i;
  }
}

}  // namespace
