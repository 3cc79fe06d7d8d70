// A cut recalculated again keeps its emptied compounds for the new
// outlines: whatever those compounds carried before, the result must be
// the one a cut recalculated for the first time gives, through tile counts
// that grow and shrink, a kind with corner cells, and pen changes between a
// colour and a gradient.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "colour/ColorObj.h"
#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "element_kinds/Cut.h"
#include "foundation/MemBlock.h"
#include "geometry/CompoundSpline.h"
#include "geometry/CurveData.h"
#include "geometry/SplinePoints.h"
#include "tests/element_kinds/CutTestHelpers.h"
#include "tests/element_kinds/KeptSplineChecks.h"

namespace {

std::vector<const CompoundSplineObject*> Compounds(const XCut& cut) {
  std::vector<const CompoundSplineObject*> out;
  for (const CompoundSplineObject* c = cut.itsSplines.head; c != nullptr; c = c->itsNext) out.push_back(c);
  return out;
}

using kept_splines::ExpectSamePen;

// Every compound field a new compound sets, and every path to the bit.
void ExpectSameSplines(const XCut& reused, const XCut& fresh) {
  const auto a = Compounds(reused), b = Compounds(fresh);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(a[i]->itsMode, b[i]->itsMode);
    EXPECT_EQ(a[i]->itsKey, b[i]->itsKey);
    EXPECT_EQ(a[i]->GetOwner(), &reused);
    EXPECT_EQ(b[i]->GetOwner(), &fresh);
    EXPECT_EQ(a[i]->itsSourceElement, b[i]->itsSourceElement);
    EXPECT_EQ(a[i]->itsClipper, b[i]->itsClipper);
    EXPECT_EQ(a[i]->itsJobState, b[i]->itsJobState);
    EXPECT_EQ(a[i]->itsJobArgument, b[i]->itsJobArgument);
    EXPECT_EQ(a[i]->itsEmitted, b[i]->itsEmitted);
    EXPECT_EQ(a[i]->itsDataBlock == nullptr, b[i]->itsDataBlock == nullptr);
    ExpectSamePen(a[i]->itsPen, b[i]->itsPen);
    const SplinePoints* p = a[i]->itsFirstPath;
    const SplinePoints* q = b[i]->itsFirstPath;
    for (; p != nullptr && q != nullptr; p = p->itsNext, q = q->itsNext) {
      EXPECT_EQ(p->GetPathKind(), q->GetPathKind());
      EXPECT_EQ(p->GetPenThickness(), q->GetPenThickness());
      ExpectSamePen(p->GetPen(), q->GetPen());
      const CurveDataObject* cp = p->GetCurveDataObject(1);
      const CurveDataObject* cq = q->GetCurveDataObject(1);
      ASSERT_EQ(cp == nullptr, cq == nullptr);
      if (cp == nullptr) continue;
      ASSERT_EQ(cp->GetSegmentCount(), cq->GetSegmentCount());
      EXPECT_EQ(std::memcmp(cp->GetSegments(), cq->GetSegments(), sizeof(PathSegment) * size_t(cp->GetSegmentCount())),
                0);
    }
    EXPECT_EQ(p == nullptr, q == nullptr);
  }
}

// What a drawing or a cutting may leave on a compound: all of it must go.
void Soil(XCut* cut, XElement* other) {
  static const char kBytes[4] = {1, 2, 3, 4};
  SizedBlock block = NewBlock(4);
  std::memcpy(block, kBytes, 4);
  for (CompoundSplineObject* c = cut->itsSplines.head; c != nullptr; c = c->itsNext) {
    c->itsMode = kCompoundOutlineFill;
    c->itsKey = 9;
    c->itsSourceElement = other;
    c->itsClipper = other;
    c->itsJobState = kCompoundJobDone;
    c->itsJobArgument = 3;
    c->itsEmitted = 1;
    c->SetDataBlock(block);
    c->itsPen->SetUnlockedCopies(true);
    c->itsPen->itsLineJoin = 2;
  }
  DisposeBlock(block);
}

std::unique_ptr<xGradient_or_xColor> RGBPaint(double r, double g, double b) {
  auto paint = std::make_unique<xGradient_or_xColor>();
  xColorObj color;
  color.SetRGB(0, nullptr, nullptr, r, g, b);
  paint->SetColor(&color);
  return paint;
}

TEST(CutRecalcReuse, RecalculatingOverKeptCompoundsGivesWhatAFirstRecalculationGives) {
  struct Step {
    ElementTypeCode kind;
    int32_t columns, rows;
    double width;
    int pen;  // 0 the default, 1 red stroke, 2 a gradient fill and blue stroke
  };
  const Step steps[] = {
      {kKindCutSquare, 3, 3, 10, 0}, {kKindCutSquare, 5, 4, 12, 1}, {kKindCutSquare, 2, 2, 12, 2},
      {kKindCutSquare, 6, 6, 8, 1},  {kKindCutFrame3, 5, 4, 10, 0}, {kKindCutSquare, 1, 1, 10, 2},
      {kKindCutSquare, 4, 4, 9, 0},
  };
  xGradientObj gradient;
  xGradient_or_xColor gradientPaint;
  gradientPaint.SetGradient(&gradient);
  const auto red = RGBPaint(1, 0, 0), blue = RGBPaint(0, 0, 1);
  auto setPen = [&](XCut* cut, int pen) {
    if (pen == 1) cut->itsPaintStyle->SetStrokePaint(red.get(), true);
    if (pen == 2) {
      cut->itsPaintStyle->SetStrokePaint(blue.get(), true);
      cut->itsPaintStyle->SetFillPaint(&gradientPaint, true);
    }
  };

  XCut reused;
  XElement stranger;
  size_t reusedCompounds = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << step.columns << " x " << step.rows << " pen " << step.pen);
    cut_test::CutSetup setup;
    setup.kind = step.kind;
    setup.width = step.width;
    setup.columns = step.columns;
    setup.rows = step.rows;

    const auto before = Compounds(reused);
    const std::set<const CompoundSplineObject*> kept(before.begin(), before.end());
    Soil(&reused, &stranger);
    reused.DeleteSplines(false);
    EXPECT_EQ(reused.itsSplines.head, nullptr);
    EXPECT_EQ(reused.itsSplines.tail, nullptr);
    cut_test::Apply(&reused, setup);
    reused.itsPaintStyle->CopyFrom(XCut().itsPaintStyle);
    setPen(&reused, step.pen);
    reused.RecalcCurveItself(&reused, 1, false);

    XCut fresh;
    cut_test::Apply(&fresh, setup);
    setPen(&fresh, step.pen);
    fresh.RecalcCurveItself(&fresh, 1, false);

    ExpectSameSplines(reused, fresh);
    EXPECT_EQ(reused.itsSplines.tail, Compounds(reused).back());
    // Every kept compound that the shape and tile outlines need is taken
    // again (the border makes its own).
    size_t taken = 0, outlines = 0;
    for (const CompoundSplineObject* c : Compounds(reused)) {
      taken += kept.count(c);
      outlines += c->itsMode != kCompoundCutBorder;
    }
    EXPECT_EQ(taken, std::min(kept.size(), outlines));
    reusedCompounds += taken;
  }
  EXPECT_GT(reusedCompounds, 0u);
}

}  // namespace
