#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "elements/Base.h"
#include "elements/CurveElement.h"
#include "elements/Element.h"
#include "elements/ElementTransforms.h"
#include "foundation/Numbers.h"

namespace {

// A group keeps its geometry about its reference centre.
struct GroupStub : XElement {
  bool IsGroup() const override { return true; }
};

void SetRotation(XElement& e, double degrees) {
  e.RotationGrad = degrees;
  e.RotationSin = SnapToUnitValues(std::sin(degrees * kDegToRad));
  e.RotationCos = SnapToUnitValues(std::cos(degrees * kDegToRad));
}

void SetRealRotation(XElement& e, double degrees) {
  e.RealPovorotGrad = degrees;
  e.RealPovorotSin = SnapToUnitValues(std::sin(degrees * kDegToRad));
  e.RealPovorotCos = SnapToUnitValues(std::cos(degrees * kDegToRad));
}

void ExpectPoint(const double p[2], double x, double y, double tolerance = 1e-12) {
  EXPECT_NEAR(p[0], x, tolerance);
  EXPECT_NEAR(p[1], y, tolerance);
}

// An element with every real step in use, about its own centre.
void SetGeneralRealTransform(XElement& e) {
  e.RealRastX = 150;
  e.RealRastY = 80;
  e.RealSkewX = 20;
  e.RealSkewY = -10;
  SetRealRotation(e, 33);
  e.RealSdvX = 4;
  e.RealSdvY = -7;
  e.GlobCenterType = 1;
  e.GlobCenterX = 3;
  e.GlobCenterY = 2;
}

}  // namespace

TEST(Transforms, LocalTransformScalesRotatesThenShifts) {
  XCurve c;
  c.RastX = 2;
  c.RastY = 3;
  c.PovorotGrad = 90;
  c.PovorotSin = 1;
  c.PovorotCos = 0;
  c.SdvX = 1;
  c.SdvY = 1;
  double p[2] = {1, 1};
  c.TransformPointLocal(p);
  ExpectPoint(p, -2, 3);
  double v[2] = {1, 1};
  c.TransformVectorLocal(v);
  ExpectPoint(v, -3, 2);
}

TEST(Transforms, RotationAboutTheRightCentre) {
  XCurve c;
  SetRotation(c, 90);
  double p[2] = {1, 0};
  c.RotateAroundCenter(p);
  ExpectPoint(p, 0, 1);
  c.UnrotateAroundCenter(p);
  ExpectPoint(p, 1, 0);
  c.UnrotateByRotation(p);
  ExpectPoint(p, 0, -1);

  // A reference kind turns about its reference centre.
  GroupStub g;
  SetRotation(g, 90);
  g.originalCenterX = 5;
  g.originalCenterY = 5;
  double q[2] = {6, 5};
  g.RotateAroundCenter(q);
  ExpectPoint(q, 5, 6);
  g.UnrotateAroundCenter(q);
  ExpectPoint(q, 6, 5);
}

TEST(Transforms, ElementToGlobalOfAPlainCurve) {
  XCurve c;
  c.CenterX = 10;
  c.CenterY = 20;
  double p[2] = {0, 0};
  c.ElementToGlobal(p);
  ExpectPoint(p, 10, 20);

  // Rotation about the origin, then the move, then the real transform about
  // the element's own global centre.
  SetRotation(c, 90);
  c.RealRastX = 200;
  c.GlobCenterType = 1;
  c.GlobCenterX = 10;
  double q[2] = {1, 0};
  c.ElementToGlobal(q);
  ExpectPoint(q, 10, 21);
  c.ElementToParent(p);  // p is still (10, 20) from above
  ExpectPoint(p, -10, 30);
}

TEST(Transforms, ReferenceKindsMoveTheirReferenceCentre) {
  GroupStub g;
  g.originalCenterX = 5;
  g.originalCenterY = 6;
  g.CenterX = 50;
  g.CenterY = 60;
  g.originalWidth = 10;
  g.Width = 20;
  g.IsOriginalWidth = 0;
  double p[2] = {7, 6};
  g.ElementToParent(p);  // (9, 6) after the size scale, then moved
  ExpectPoint(p, 54, 60);
  g.RemoveCenterOffset(p);
  ExpectPoint(p, 9, 6);
  g.RemoveSizeScale(p);
  ExpectPoint(p, 7, 6);
  double q[2] = {1, 1};
  g.SubtractCenter(q);
  ExpectPoint(q, -49, -59);

  // Plain elements are computed about the origin: no size scale, the centre
  // is added.
  XCurve c;
  c.IsOriginalWidth = 0;
  c.originalWidth = 10;
  c.Width = 20;
  c.CenterX = 1;
  double r[2] = {3, 4};
  c.ApplySizeScale(r);
  ExpectPoint(r, 3, 4);
  c.AddCenterOffset(r);
  ExpectPoint(r, 4, 4);
  c.RemoveCenterOffset(r);
  ExpectPoint(r, 3, 4);
}

TEST(Transforms, SizeScaleWithAZeroReference) {
  struct BasePathStub : XElement {
    bool IsBasePath() const override { return true; }
  } b;
  b.IsOriginalWidth = 0;
  b.originalWidth = 0;
  b.Width = 30;
  double p[2] = {4, 5};
  b.ApplySizeScale(p);
  ExpectPoint(p, 4, 5);
  double v[2] = {4, 5};
  b.ScaleVectorBySize(v);
  ExpectPoint(v, 0, 5);

  // Rotation of vectors only when there is one.
  b.IsOriginalWidth = 1;
  SetRotation(b, 90);
  double w[2] = {1, 0};
  b.ScaleAndRotateVector(w, true);
  ExpectPoint(w, 0, 1);
  b.originalHeight = 2;
  b.Height = 6;
  b.IsOriginalHeight = 0;
  double u[2] = {0, 1};
  b.ScaleAndRotateVector(u, false);
  ExpectPoint(u, -1, 0);
  double t[2] = {0, 1};
  b.ScaleAndRotateVector(t, true);
  ExpectPoint(t, -3, 0);
}

TEST(Transforms, RealStepsAndTheirInverses) {
  XElement e;
  SetGeneralRealTransform(e);
  const double points[][2] = {{0, 0}, {1, 2}, {-3.5, 7.25}, {1e3, -2e3}};
  for (const auto& original : points) {
    double p[2] = {original[0], original[1]};
    e.ApplyRealTransform(p, nullptr);
    e.RemoveRealTransform(p, nullptr);
    ExpectPoint(p, original[0], original[1], 1e-9);
    double v[2] = {original[0], original[1]};
    e.ApplyRealLinearPart(v);
    e.RemoveRealLinearPart(v);
    ExpectPoint(v, original[0], original[1], 1e-9);
  }
  // The own centre is a fixed point of scale, skew and rotation.
  double g[2] = {3, 2};
  e.ApplyRealTransform(g, nullptr);
  ExpectPoint(g, 7, -5);
  // A given centre takes the place of the element's.
  const double centre[2] = {0, 0};
  double o[2] = {0, 0};
  e.ApplyRealTransform(o, centre);
  ExpectPoint(o, 4, -7);

  // Single steps.
  XElement s;
  s.RealRastX = 50;
  s.RealRastY = 200;
  double p[2] = {2, 3};
  s.ScaleByRealScale(p);
  ExpectPoint(p, 1, 6);
  s.UnscaleByRealScale(p);
  ExpectPoint(p, 2, 3);
  s.RealSkewX = 45;
  double k[2] = {0, 1};
  s.SkewByRealSkew(k);
  ExpectPoint(k, 1, 1);
}

TEST(Transforms, DegenerateRealSteps) {
  XElement e;
  e.RealRastX = 0;
  double p[2] = {5, 6};
  e.UnscaleByRealScale(p);
  ExpectPoint(p, 0, 6);

  // Skews of 45 and 45 leave nothing to divide by: the inverse multiplies by
  // 99999 instead.
  XElement s;
  s.RealSkewX = 45;
  s.RealSkewY = 45;
  double q[2] = {2, 1};
  s.UnskewByRealSkew(q);
  const double a = std::tan(45 * kDegToRad);
  EXPECT_DOUBLE_EQ(q[0], 99999 * (2 - a * 1));
  EXPECT_DOUBLE_EQ(q[1], 99999 * (1 - a * 2));
  EXPECT_TRUE(std::isfinite(q[0]) && std::isfinite(q[1]));
}

TEST(Transforms, GlobalCentreIsInheritedThroughTheAncestors) {
  XElement top, middle, curve;
  top.GlobCenterType = 1;
  top.GlobCenterX = 5;
  top.GlobCenterY = 5;
  top.RealSdvX = 3;
  curve.itsAncestor = &top;
  double g[2];
  curve.GetGlobalCenter(g);
  ExpectPoint(g, 8, 5);

  // Two levels: the middle element carries the centre it inherits through its
  // own real transform about that centre (a point maps to itself under
  // rotation, then shifts).
  middle.itsAncestor = &top;
  SetRealRotation(middle, 90);
  middle.RealSdvY = 2;
  curve.itsAncestor = &middle;
  curve.GetGlobalCenter(g);
  ExpectPoint(g, 8, 7);

  // The inherited centre is the one the real transform turns about.
  SetRealRotation(curve, 90);
  double p[2] = {9, 7};
  curve.ApplyRealTransform(p, nullptr);
  ExpectPoint(p, 8, 8);

  // Without an ancestor the element's own values count even with type 0.
  XElement alone;
  alone.GlobCenterX = -1;
  alone.GlobCenterY = 4;
  alone.GetGlobalCenter(g);
  ExpectPoint(g, -1, 4);

  // A chain closed into a loop (only a damaged structure) still ends.
  XElement a, b;
  a.itsAncestor = &b;
  b.itsAncestor = &a;
  a.GetGlobalCenter(g);
  ExpectPoint(g, 0, 0);
  a.ClearLinks();
  b.ClearLinks();
}

// A base answers its global centre by its own rule (a circle its centre, a
// line by how it is defined), and a curve that inherits the centre asks the
// base for it, then carries it through the base's real transform about that
// same centre: scale, skew and rotation keep it, the shift moves it.
TEST(Transforms, GlobalCentreIsInheritedFromBases) {
  XBase circle;  // a Base-Circle
  circle.CenterX = 50;
  circle.CenterY = 30;
  XCurve curve;
  curve.itsAncestor = &circle;
  double g[2];
  curve.GetGlobalCenter(g);
  ExpectPoint(g, 50, 30);

  // With a real transform on the base.
  circle.RealRastX = 200;
  circle.RealRastY = 50;
  circle.RealSkewX = 10;
  SetRealRotation(circle, 30);
  circle.RealSdvX = 4;
  circle.RealSdvY = -2;
  curve.GetGlobalCenter(g);
  ExpectPoint(g, 54, 28);

  // A base with its own centre turns about that one.
  circle.GlobCenterType = 1;
  circle.GlobCenterX = 5;
  circle.GlobCenterY = 5;
  curve.GetGlobalCenter(g);
  ExpectPoint(g, 9, 3);
  circle.GlobCenterType = 0;

  // Two levels up: the curve in the middle inherits from the base and carries
  // the centre through its own real transform (here a turn and a shift).
  XCurve middle;
  middle.itsAncestor = &circle;
  SetRealRotation(middle, 90);
  middle.RealRastX = 150;
  middle.RealSdvY = 1;
  curve.itsAncestor = &middle;
  curve.GetGlobalCenter(g);
  ExpectPoint(g, 54, 29);
  // ... and without a transform on the base.
  circle.RealRastX = circle.RealRastY = 100;
  circle.RealSkewX = 0;
  SetRealRotation(circle, 0);
  circle.RealSdvX = circle.RealSdvY = 0;
  curve.GetGlobalCenter(g);
  ExpectPoint(g, 50, 31);

  // A line defined by its two ends answers their middle; from its start, the
  // start.
  XBase line;
  line.SetKindCode(kKindBaseLine);
  line.LineDefinedAs = 3;
  line.StartX = 10;
  line.StartY = 20;
  line.EndX = 30;
  line.EndY = -40;
  middle.itsAncestor = &line;
  curve.GetGlobalCenter(g);
  ExpectPoint(g, 20, -9);
  line.LineDefinedAs = 0;
  curve.GetGlobalCenter(g);
  ExpectPoint(g, 10, 21);

  // The curve's own real transform turns about the inherited centre.
  curve.itsAncestor = &circle;
  circle.RealSdvX = 4;
  circle.RealSdvY = -2;
  SetRealRotation(curve, 90);
  curve.RealRastX = 200;
  double p[2] = {55, 28};  // 1 to the right of the centre (54, 28)
  curve.ApplyRealTransform(p, nullptr);
  ExpectPoint(p, 54, 30);
  curve.RemoveRealTransform(p, nullptr);
  ExpectPoint(p, 55, 28);

  // The links were set on one side only: drop them before the elements go.
  for (XElement* e : {static_cast<XElement*>(&curve), static_cast<XElement*>(&middle)})
    e->ClearLinks();
}

TEST(Transforms, GroupParentsApplyTheirPlacement) {
  GroupStub outer, inner;
  inner.itsGroupParent = &outer;
  inner.CenterX = 10;  // reference centre (0, 0)
  outer.CenterY = 100;
  XCurve member;
  member.itsGroupParent = &inner;
  double p[2] = {1, 1};
  member.ApplyGroupParentTransforms(p);  // the member itself is not a group
  ExpectPoint(p, 11, 101);
}

TEST(Transforms, Predicates) {
  XElement e;
  EXPECT_FALSE(e.HasLocalTransform());
  EXPECT_FALSE(e.HasRealTransform());
  EXPECT_FALSE(e.HasPartialRange());
  e.SdvY = 4;  // not consulted
  EXPECT_FALSE(e.HasLocalTransform());
  e.SdvX = 1;
  EXPECT_TRUE(e.HasLocalTransform());
  e.SdvX = 0;
  e.PovorotGrad = 10;
  EXPECT_TRUE(e.HasLocalTransform());

  double XElement::*real[] = {&XElement::RealPovorotGrad, &XElement::RealSdvX, &XElement::RealSdvY,
                              &XElement::RealSkewX, &XElement::RealSkewY, &XElement::RealRastX,
                              &XElement::RealRastY};
  for (auto field : real) {
    XElement r;
    r.*field = 1;
    EXPECT_TRUE(r.HasRealTransform());
  }
  e.GlobCenterX = 9;  // a centre alone changes nothing
  EXPECT_FALSE(e.HasRealTransform());

  double XElement::*range[] = {&XElement::StartT, &XElement::DeltaT, &XElement::StartArc, &XElement::DeltaArc};
  for (auto field : range) {
    XElement r;
    r.*field = 50;
    EXPECT_TRUE(r.HasPartialRange());
  }
}

TEST(Transforms, ZeroExtentByKind) {
  XElement e;
  const struct {
    ElementTypeCode kind;
    bool empty;  // with every size field 0
  } rows[] = {{kKindBaseCircle, true},    {kKindBaseSquare, true},  {kKindGroup, true},
              {kKindImageMerge, true},    {kKindCutSquare, true},   {3203, true},
              {3204, false},              {kKindText, true},        {kKindScreenObject, true},
              {kKindCutTriangle60, true}, {kKindCurveSin, false},   {kKindLayer, false},
              {kKindCutHex, false},       {kKindBaseSpiral, false}, {kKindBaseSpline, false}};
  for (const auto& r : rows) {
    e.SetKindCode(r.kind);
    e.REnd = 100;
    EXPECT_EQ(e.HasZeroExtent(), r.empty) << r.kind;
  }
  // Width or height is enough for the sized kinds; triangles need a width.
  e.SetKindCode(kKindBaseCircle);
  e.Height = 1;
  EXPECT_FALSE(e.HasZeroExtent());
  e.SetKindCode(kKindCutTriangle90);
  EXPECT_TRUE(e.HasZeroExtent());
  e.Height = 0;

  e.SetKindCode(kKindBaseSpiral);
  e.REnd = 0;
  EXPECT_TRUE(e.HasZeroExtent());

  // Lines: by their end points or their width, by LineDefinedAs.
  for (ElementTypeCode kind : {kKindBaseLine, kKindCutLine}) {
    e.SetKindCode(kind);
    e.LineDefinedAs = 3;
    e.StartX = e.EndX = 2;
    EXPECT_TRUE(e.HasZeroExtent());
    e.EndY = 1;
    EXPECT_FALSE(e.HasZeroExtent());
    e.LineDefinedAs = 1;
    EXPECT_TRUE(e.HasZeroExtent());
    e.Width = 5;
    EXPECT_FALSE(e.HasZeroExtent());
    e.Width = 0;
    e.LineDefinedAs = 7;
    EXPECT_FALSE(e.HasZeroExtent());
    e.EndY = 0;
  }

  // A base spline with one control point elsewhere is not empty.
  e.SetKindCode(kKindBaseSpline);
  e.RastY = 0;  // control points (SdvX, SdvY) and (RastX, RastY) on the end
  e.RastX = 0;
  e.StartX = e.EndX = e.SdvX = 0;
  EXPECT_TRUE(e.HasZeroExtent());
  e.RastY = 1;
  EXPECT_FALSE(e.HasZeroExtent());
}

// A grid of points split into columns' and rows' parts maps as Apply maps
// each point, to the bit, for a plain kind and a reference kind (turned,
// sized, off its reference centre), over rows of an odd length so that the
// pairs and the last point alone are both walked.
TEST(Transforms, ParentStepsOfAGridMapAsApply) {
  XElement plain;
  GroupStub group;
  for (XElement* e : {&plain, static_cast<XElement*>(&group)}) {
    SetRotation(*e, 37.3);
    e->CenterX = 101.7;
    e->CenterY = -13.9;
    e->originalCenterX = 3.3;
    e->originalCenterY = 7.1;
    e->Width = 30.7;
    e->originalWidth = 11.3;
    e->IsOriginalWidth = 0;
    e->Height = e->originalHeight = 5;
    ElementParentSteps steps;
    GetElementParentSteps(e, &steps);
    constexpr int64_t kColumns = 7;
    double cosineX[kColumns], sineX[kColumns], xs[kColumns], ys[kColumns];
    for (int64_t j = 0; j < kColumns; ++j) steps.ColumnParts(-4.1 + 0.37 * double(j), &cosineX[j], &sineX[j]);
    for (int64_t i = 0; i < 5; ++i) {
      const double y = 2.9 - 1.13 * double(i);
      double sineY, cosineY;
      steps.RowParts(y, &sineY, &cosineY);
      steps.CombineRow(cosineX, sineX, sineY, cosineY, kColumns, xs, ys);
      for (int64_t j = 0; j < kColumns; ++j) {
        double p[2] = {-4.1 + 0.37 * double(j), y};
        e->ElementToParent(p);
        EXPECT_EQ(std::memcmp(&p[0], &xs[j], sizeof p[0]), 0)
            << (e == &plain ? "plain" : "group") << " " << i << ", " << j;
        EXPECT_EQ(std::memcmp(&p[1], &ys[j], sizeof p[1]), 0)
            << (e == &plain ? "plain" : "group") << " " << i << ", " << j;
      }
    }
  }
}
