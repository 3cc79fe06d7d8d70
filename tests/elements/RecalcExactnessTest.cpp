// The recalculation's faster forms against independent computations, to the
// last bit: the real transform's steps against the element's own steps, every
// segment against the two evaluations of its piece, and the bounds and
// derived fields of the computed paths against the kernel as first written
// (KernelReference.h).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "colour/PaintStyle.h"
#include "elements/Base.h"
#include "elements/CurveElement.h"
#include "elements/CurveFunctions.h"
#include "elements/Element.h"
#include "elements/ElementKinds.h"
#include "elements/ElementTransforms.h"
#include "elements/Recalc.h"
#include "elements/SplineList.h"
#include "foundation/Numbers.h"
#include "foundation/PtrArray.h"
#include "geometry/CompoundSpline.h"
#include "geometry/CurveData.h"
#include "geometry/SplinePoints.h"
#include "tests/elements/KernelReference.h"

namespace {

constexpr double kDegToRadians = 0.017453292519943295;

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool SameBits(const xBoundsRect& a, const xBoundsRect& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void SetRealRotation(XElement* e, double degrees) {
  e->RealPovorotGrad = degrees;
  e->RealPovorotSin = std::sin(degrees * kDegToRadians);
  e->RealPovorotCos = std::cos(degrees * kDegToRadians);
}

// Real transforms of every sort: none, the common ones, skews (one of them
// with -0 and one whose inverse has no determinant), scales of 0.
struct RealCase {
  double rastX, rastY, skewX, skewY, rotation, sdvX, sdvY;
};
const RealCase kRealCases[] = {
    {100, 100, 0, 0, 0, 0, 0},      {120, 80, 0, 0, 33, 4.5, -1.25}, {100, 100, 12, -7, 0, 0, 0},
    {90, 110, -0.0, 25, -140, 3, 7}, {100, 100, 45, 45, 10, 0, 0},    {0, 50, 5, 0, 90, 1, 1},
    {100, 0, 0, 0, 180, -2, 0},
};

void SetReal(XElement* e, const RealCase& c) {
  e->RealRastX = c.rastX;
  e->RealRastY = c.rastY;
  e->RealSkewX = c.skewX;
  e->RealSkewY = c.skewY;
  SetRealRotation(e, c.rotation);
  e->RealSdvX = c.sdvX;
  e->RealSdvY = c.sdvY;
}

TEST(RealTransformSteps, AreTheElementsOwnStepsToTheBit) {
  XElement e;
  uint64_t seed = 12345;
  auto next = [&] {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return (static_cast<double>(seed >> 11) / 9007199254740992.0 - 0.5) * 400;
  };
  for (const RealCase& c : kRealCases) {
    SetReal(&e, c);
    RealTransformSteps steps;
    GetRealTransformSteps(&e, &steps);
    EXPECT_TRUE(AreRealTransformStepsOf(&e, steps));
    for (int i = 0; i < 2000; ++i) {
      const double centre[2] = {next(), next()};
      double p[2] = {next(), i % 50 == 0 ? -0.0 : next()};
      double a[2] = {p[0], p[1]}, b[2] = {p[0], p[1]};
      e.ApplyRealTransform(a, centre);
      steps.Apply(b, centre);
      ASSERT_TRUE(SameBits(a[0], b[0]) && SameBits(a[1], b[1])) << "apply, case " << c.skewX;
      e.RemoveRealTransform(a, centre);
      steps.Remove(b, centre);
      ASSERT_TRUE(SameBits(a[0], b[0]) && SameBits(a[1], b[1])) << "remove, case " << c.skewX;
      double v[2] = {p[0], p[1]}, w[2] = {p[0], p[1]};
      e.ApplyRealLinearPart(v);
      steps.ApplyLinear(w);
      ASSERT_TRUE(SameBits(v[0], w[0]) && SameBits(v[1], w[1])) << "linear part, case " << c.skewX;
    }
  }
  // Steps are told apart from another element's fields, -0 from 0.
  RealTransformSteps steps;
  e.RealSkewX = 0;
  GetRealTransformSteps(&e, &steps);
  e.RealSkewX = -0.0;
  EXPECT_FALSE(AreRealTransformStepsOf(&e, steps));
}

// A curve of every guilloche kind on a base, in the configurations the
// recalculation treats apart: with or without a side rule (symmetry), with
// frequency modulation, line widths and a real transform of each sort.
struct Built {
  XBase* base;
  XBase* second = nullptr;
  XCurve* curve;
};

Built Build(ElementTypeCode baseKind, ElementTypeCode kind, int variant) {
  Built b;
  b.base = new XBase();
  b.base->SetKindCode(baseKind);
  b.base->Width = 80;
  b.base->Height = 60;
  b.base->StartX = -30;
  b.base->EndX = 40;
  b.base->EndY = 20;
  SetRealRotation(b.base, 7);
  b.curve = new XCurve();
  b.curve->SetKindCode(kind);
  b.curve->itsAncestor = b.base;
  b.base->itsDependants->Append(b.curve);
  b.curve->Freq = 5 + kind % 3;
  b.curve->RastX = 6;
  b.curve->RastY = 8;
  b.curve->PhasaGrad = 12;
  b.curve->PhasaRad = 12 * kDegToRadians;
  b.curve->Closed = variant % 2;
  if (kind == kKindCurveSup) {
    b.second = new XBase();
    b.second->SetKindCode(baseKind);
    b.second->Width = 60;
    b.second->Height = 40;
    b.second->StartX = -30;
    b.second->StartY = 25;
    b.second->EndX = 40;
    b.second->EndY = 45;
    b.base->itsDependants->Append(b.second);
    b.curve->itsAncestor2 = b.second;
  }
  if (variant & 2) {
    b.curve->IsFM = 1;
    b.curve->FMpA = 1.5;
    b.curve->FMpF = 2;
  }
  if (variant & 4) {
    XSymmetryParams& s = b.curve->SymmetryParams;
    s.IsSym = 1;
    s.SymFreq = 4;
    s.SymHas_2 = 1;
    s.SymType_2 = 2;
    s.SymFreq_2 = 2;
  }
  if (variant & 8) {
    XLineWidthModParams& l = b.curve->LineWidthModParams;
    l.IsLW = 1;
    l.LWpA = 2;
    l.LWpF = 3;
    l.LWType = kind % 7;
  }
  SetReal(b.curve, kRealCases[variant % 7]);
  if (variant % 3 == 0) {
    b.curve->GlobCenterType = 1;
    b.curve->GlobCenterX = 7;
    b.curve->GlobCenterY = -3;
  }
  b.curve->itsPaintStyle->itsThickness = 0.5 + variant % 3;
  b.curve->itsPaintStyle->itsLineJoin = variant % 3;
  b.curve->itsPaintStyle->itsLineCap = (variant / 3) % 3;
  return b;
}

void Destroy(Built& b) {
  b.curve->DeleteSplines(false);
  delete b.base;
}

// A position and first derivative as the evaluation is specified: the kind's
// composition, then the element's real transform and its linear part.
void Evaluate(XElement* e, XElement_RecalcMemoryBuffers* buffers, int32_t side, const double centre[2], double t,
              double out[4]) {
  e->itsCurveFunctionSet.ComposeDerivatives(e, buffers, 1, out, side, t);
  e->ApplyRealTransform(out, centre);
  e->ApplyRealLinearPart(out + 2);
}

const ElementTypeCode kKinds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 99};

TEST(RecalcExactness, EverySegmentIsTheTwoEvaluationsOfItsPieceAndItsBoundsAreTheFirstKernels) {
  int compared = 0, configurations = 0;
  for (ElementTypeCode baseKind : {kKindBaseCircle, kKindBaseLine}) {
    for (ElementTypeCode kind : kKinds) {
      for (int variant : {0, 1, 2, 5, 6, 9, 12, 15}) {
        SCOPED_TRACE("kind " + std::to_string(kind) + " on " + std::to_string(baseKind) + ", variant " +
                     std::to_string(variant));
        ++configurations;
        Built b = Build(baseKind, kind, variant);
        XCurve* c = b.curve;
        ASSERT_EQ(c->RecalcCurveItself(c, 1, false), kRecalcDone);
        SplinePoints* path = c->itsSplines.head->itsFirstPath;
        const CurveDataBlock* d = path->GetCurveData(1);

        // The pieces, each evaluated at its start (side 1) and its end (side 0).
        double centre[2];
        c->GetGlobalCenter(centre);
        LineWidthRecord widths;
        FillLineWidthRecord(c, path->GetPenThickness(), &widths);
        const LineWidthRecord* record = c->IsLineWidthModulationOn() ? &widths : nullptr;
        XElement_RecalcMemoryBuffers buffers;
        buffers.PrepareFor(c, 1);
        std::vector<PathSegment> expected;
        for (double t0 = 0;;) {
          double t1 = c->itsCurveFunctionSet.NextParameter(c, &buffers, record, t0);
          const bool last = IsGreaterOrNearlyEqual(t1, 1);
          if (last) t1 = 1;
          const double h = (t1 - t0) / 3;
          double s[4], e[4];
          Evaluate(c, &buffers, kSideStart, centre, t0, s);
          Evaluate(c, &buffers, kSideEnd, centre, t1, e);
          PathSegment seg{};
          seg.p0 = {s[0], s[1]};
          seg.p1 = {s[0] + h * s[2], s[1] + h * s[3]};
          seg.p2 = {e[0] - h * e[2], e[1] - h * e[3]};
          seg.p3 = {e[0], e[1]};
          expected.push_back(seg);
          if (last || expected.size() > 20000) break;
          t0 = t1;
        }
        // Every piece in order, with the straight bridges that breaks and
        // closing add between them (from the end before to the start after).
        auto same = [](const PathPoint& a, const PathPoint& b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y); };
        size_t j = 0;
        for (int32_t i = 0; i < d->count; ++i) {
          const PathSegment& got = d->segments[i];
          if (j < expected.size()) {
            const PathSegment& want = expected[j];
            if (same(got.p0, want.p0) && same(got.p1, want.p1) && same(got.p2, want.p2) && same(got.p3, want.p3)) {
              ++j;
              continue;
            }
          }
          ASSERT_TRUE(i > 0 && same(got.p0, d->segments[i - 1].p3) && same(got.p0, got.p1) && same(got.p2, got.p3))
              << "segment " << i << " is neither the next piece nor a bridge";
        }
        ASSERT_EQ(j, expected.size()) << "pieces missing";
        ++compared;

        // Derived fields and bounds, worked out point by point on copies.
        std::vector<PathSegment> copies(d->segments, d->segments + d->count);
        xBoundsRect pathBounds, localBounds;
        SetBoundsRectEmpty(&pathBounds);
        SetBoundsRectEmpty(&localBounds);
        for (PathSegment& s : copies) kernel_reference::PrepareSegment(&s, c, &pathBounds, &localBounds, centre);
        ASSERT_EQ(std::memcmp(copies.data(), d->segments, copies.size() * sizeof(PathSegment)), 0)
            << "derived fields differ";
        EXPECT_TRUE(SameBits(pathBounds, d->pathBounds));
        EXPECT_TRUE(SameBits(localBounds, d->localBounds));
        const xPaintStyleObject* pen = path->GetPen();
        const kernel_reference::Pen reference{pen->itsThickness, pen->itsLineJoin, pen->itsLineCap,
                                              pen->itsMiterLimit};
        EXPECT_TRUE(SameBits(kernel_reference::StrokeBounds(copies.data(), d->count, d->closed != 0, reference),
                             d->strokeBounds));
        Destroy(b);
      }
    }
  }
  EXPECT_EQ(compared, configurations);
}

// The step count of a cubic near every angle at which it changes, and at
// random: the band worked out from the cosine gives what the angle gives.
TEST(RecalcExactness, FlatteningStepsAreTheAngleRulesNearEveryThreshold) {
  uint64_t seed = 99;
  auto unit = [&] {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return static_cast<double>(seed >> 11) / 9007199254740992.0;
  };
  const double thresholds[] = {30, 60, 135, 145, 160, 170, 178, 0, 180, 90};
  int checked = 0;
  for (int i = 0; i < 200000; ++i) {
    const PathPoint p0{(unit() - 0.5) * 200, (unit() - 0.5) * 200};
    const double scale = std::pow(10.0, -4 + 8 * unit());
    const double a1 = unit() * 2 * std::numbers::pi;
    const PathPoint leg1{std::cos(a1) * scale * (0.1 + unit()), std::sin(a1) * scale * (0.1 + unit())};
    // The second leg turned from the first by a threshold, give or take a
    // little (down to a few units of the last place), or at random.
    double turn;
    if (i % 4 == 3) {
      turn = unit() * 360;
    } else {
      const double offset = (unit() - 0.5) * std::pow(10.0, -15 + 9 * unit());
      turn = thresholds[i % 10] + offset;
      if (unit() < 0.5) turn = -turn;
    }
    const double a2 = a1 + turn * std::numbers::pi / 180;
    const double length2 = scale * (0.1 + unit());
    const PathPoint leg2{std::cos(a2) * length2, std::sin(a2) * length2};
    const PathPoint p3{p0.x + (unit() - 0.5) * 300, p0.y + (unit() - 0.5) * 300};
    const PathPoint p1{p0.x - leg1.x, p0.y - leg1.y};
    const PathPoint p2{p3.x - leg2.x, p3.y - leg2.y};
    ASSERT_EQ(ChooseFlatteningSteps(p0, p1, p2, p3), kernel_reference::FlatteningSteps(p0, p1, p2, p3))
        << "turn " << turn;
    ++checked;
  }
  EXPECT_EQ(checked, 200000);
}

// The step count of cubics whose handle lines, or whose chord and handle
// line, are parallel to within about the tolerance (a sine of 1e-10, give
// or take a relative 1e-12 to 1e-2): the parallel test through squares
// decides as the one through lengths.
TEST(RecalcExactness, FlatteningStepsNearTheParallelTolerance) {
  uint64_t seed = 7;
  auto unit = [&] {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return static_cast<double>(seed >> 11) / 9007199254740992.0;
  };
  auto rotated = [](PathPoint v, double sine) {
    const double cosine = std::sqrt(1 - sine * sine);
    return PathPoint{v.x * cosine - v.y * sine, v.x * sine + v.y * cosine};
  };
  for (int i = 0; i < 200000; ++i) {
    const double scale = std::pow(10.0, -3 + 6 * unit());
    const double sine = 1e-10 * (1 + (unit() < 0.5 ? -1 : 1) * std::pow(10.0, -12 + 10 * unit()));
    const double a = unit() * 2 * std::numbers::pi;
    const PathPoint p0{(unit() - 0.5) * scale, (unit() - 0.5) * scale};
    PathPoint p1, p2, p3;
    if (i % 2 == 0) {
      // Handle lines p0-p1 and p3-p2 nearly parallel, the legs opposed.
      const PathPoint leg{std::cos(a) * scale * (0.1 + unit()), std::sin(a) * scale * (0.1 + unit())};
      p3 = PathPoint{p0.x + (unit() - 0.5) * 3 * scale, p0.y + (unit() - 0.5) * 3 * scale};
      p1 = PathPoint{p0.x - leg.x, p0.y - leg.y};
      const double k = 0.2 + unit();
      const PathPoint back = rotated(PathPoint{leg.x * k, leg.y * k}, sine);
      p2 = PathPoint{p3.x + back.x, p3.y + back.y};
    } else {
      // The chord p0-p3 and the handle line p1-p2 nearly parallel.
      const PathPoint chord{std::cos(a) * scale, std::sin(a) * scale};
      p3 = PathPoint{p0.x + chord.x, p0.y + chord.y};
      const double w = 0.2 * (unit() < 0.5 ? -1 : 1);
      p1 = PathPoint{p0.x - chord.y * w, p0.y + chord.x * w};
      const PathPoint along = rotated(PathPoint{chord.x * 0.3, chord.y * 0.3}, sine);
      p2 = PathPoint{p1.x + along.x, p1.y + along.y};
    }
    ASSERT_EQ(ChooseFlatteningSteps(p0, p1, p2, p3), kernel_reference::FlatteningSteps(p0, p1, p2, p3)) << i;
  }
}

}  // namespace
