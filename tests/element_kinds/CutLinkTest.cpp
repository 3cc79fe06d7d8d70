// Where cutting meets the element engine: a compound cut by a real cut into
// pieces of a target element (one compound per piece for a stroke, one for
// all pieces for a fill, markers passed on, the cutting element becoming the
// clipper), transformed copies through a group, and an element's compounds
// cut on worker copies of the element (thread test).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "colour/PaintStyle.h"
#include "element_kinds/Cut.h"
#include "element_kinds/Group.h"
#include "elements/CurveElement.h"
#include "foundation/PtrArray.h"
#include "geometry/CompoundSpline.h"
#include "geometry/CurveData.h"
#include "geometry/SplinePoints.h"
#include "tests/element_kinds/CutTestHelpers.h"

namespace {

using cut_test::CutSetup;

xPaintStyleObject Pen(int32_t paint) {
  xPaintStyleObject pen;
  pen.itsPaintType = paint;
  pen.itsThickness = 0.5;
  return pen;
}

// A path of the element with the given kind: the circle of radius 5 about
// (cx, 0) from its rightmost point, closed, in four quarter arcs.
SplinePoints* CirclePath(const XElement* element, int32_t kind, const xPaintStyleObject& pen, double cx = 0) {
  const double r = 5, k = 0.5522847498307936 * r;
  auto* curve = new CurveDataObject();
  curve->AllocateSegments(4);
  PathSegment* s = curve->GetSegments();
  auto set = [&](int i, PathPoint a, PathPoint b, PathPoint c, PathPoint d) {
    s[i] = PathSegment{};
    s[i].p0 = {a.x + cx, a.y}, s[i].p1 = {b.x + cx, b.y}, s[i].p2 = {c.x + cx, c.y},
    s[i].p3 = {d.x + cx, d.y};
  };
  set(0, {r, 0}, {r, k}, {k, r}, {0, r});
  set(1, {0, r}, {-k, r}, {-r, k}, {-r, 0});
  set(2, {-r, 0}, {-r, -k}, {-k, -r}, {0, -r});
  set(3, {0, -r}, {k, -r}, {r, -k}, {r, 0});
  curve->SetSegmentCount(4);
  curve->SetClosed(1);
  auto* path = new SplinePoints(element, 0, kind, &pen);
  path->SetMainCurve(curve, false);
  path->UpdateBounds(element, nullptr);
  return path;
}

CompoundSplineObject* CompoundOf(XElement* owner, std::vector<SplinePoints*> paths,
                                 const xPaintStyleObject& pen, int32_t mode = kCompoundPlain) {
  auto* c = new CompoundSplineObject(&pen);
  c->itsMode = mode;
  for (SplinePoints* p : paths) c->AppendPath(p);
  owner->AppendSpline(c);
  return c;
}

std::vector<CompoundSplineObject*> Compounds(const XElement& e) {
  std::vector<CompoundSplineObject*> out;
  for (CompoundSplineObject* c = e.itsSplines.head; c; c = c->itsNext) out.push_back(c);
  return out;
}

class CutLinkTest : public ::testing::Test {
 protected:
  // The rectangle 20 by 6 about the origin: a circle of radius 5 there keeps
  // its two arcs with |y| < 3.
  void SetUp() override {
    cut_test::Apply(&itsCut, CutSetup{kKindCutSquare, 20, 6, 1, 1, 0, 0, false, true});
  }

  XCut itsCut;
  XCurve itsOwner;
  XCurve itsTarget;
};

TEST_F(CutLinkTest, AStrokeGivesACompoundPerPieceAFillOneForAll) {
  const xPaintStyleObject stroke = Pen(kPaintStroke), fill = Pen(kPaintFill);
  CompoundSplineObject* stroked = CompoundOf(&itsOwner, {CirclePath(&itsOwner, 1, stroke)}, stroke);
  CompoundSplineObject* filled =
      CompoundOf(&itsOwner, {CirclePath(&itsOwner, 31, fill), CirclePath(&itsOwner, 1, fill, 1)}, fill);

  EXPECT_EQ(stroked->LinkToElements(&itsCut, &itsTarget, 0, nullptr), 0);
  EXPECT_EQ(stroked->itsClipper, &itsCut);
  std::vector<CompoundSplineObject*> made = Compounds(itsTarget);
  ASSERT_EQ(made.size(), 2u);
  for (CompoundSplineObject* c : made) {
    EXPECT_EQ(c->itsSourceElement, &itsCut);
    EXPECT_EQ(c->itsClipper, nullptr);
    EXPECT_EQ(c->itsOwner, &itsTarget);
    ASSERT_EQ(c->GetPathCount(), 1);
    EXPECT_EQ(c->itsFirstPath->GetPathKind(), 2);
    EXPECT_EQ(c->itsPen->itsPaintType, kPaintStroke);
    EXPECT_EQ(c->itsFirstPath->GetSegmentCount(1), 2);
  }

  EXPECT_EQ(filled->LinkToElements(&itsCut, &itsTarget, 0, nullptr), 0);
  made = Compounds(itsTarget);
  ASSERT_EQ(made.size(), 3u);
  CompoundSplineObject* collected = made[2];
  EXPECT_EQ(collected->itsSourceElement, &itsCut);
  ASSERT_EQ(collected->GetPathCount(), 4);  // two arcs of each circle
  EXPECT_EQ(collected->itsFirstPath->GetPathKind(), 32);
  EXPECT_EQ(collected->itsLastPath->GetPathKind(), 2);

  // Once clipped, a compound is not cut again.
  EXPECT_EQ(filled->LinkToElements(&itsCut, &itsTarget, 0, nullptr), 0);
  EXPECT_EQ(Compounds(itsTarget).size(), 3u);
}

TEST_F(CutLinkTest, MarkersPassOnAndCutTargetsTakeOnlyBorders) {
  const xPaintStyleObject stroke = Pen(kPaintStroke);
  CompoundSplineObject* save = CompoundOf(&itsOwner, {}, stroke, kCompoundSaveState);
  EXPECT_EQ(save->LinkToElements(&itsCut, &itsTarget, 0, nullptr), 0);
  ASSERT_EQ(Compounds(itsTarget).size(), 1u);
  EXPECT_EQ(itsTarget.itsSplines.head->itsMode, kCompoundSaveState);
  EXPECT_EQ(itsTarget.itsSplines.head->itsSourceElement, &itsCut);
  EXPECT_EQ(save->itsClipper, nullptr);

  XCut otherCut;
  CompoundSplineObject* plain = CompoundOf(&itsOwner, {CirclePath(&itsOwner, 1, stroke)}, stroke);
  EXPECT_EQ(plain->LinkToElements(&itsCut, &otherCut, 0, nullptr), 0);
  EXPECT_EQ(plain->itsClipper, nullptr);
  EXPECT_EQ(otherCut.itsSplines.head, nullptr);
  plain->itsMode = kCompoundCutBorder;
  EXPECT_EQ(plain->LinkToElements(&itsCut, &otherCut, 0, nullptr), 0);
  EXPECT_EQ(plain->itsClipper, &itsCut);
  EXPECT_EQ(Compounds(otherCut).size(), 2u);
}

TEST_F(CutLinkTest, TransformedCopiesGoThroughTheGroup) {
  const xPaintStyleObject fill = Pen(kPaintFill);
  XGroupObject group;
  CompoundSplineObject* c =
      CompoundOf(&itsOwner, {CirclePath(&itsOwner, 53, fill), CirclePath(&itsOwner, 31, fill)}, fill);
  EXPECT_FALSE(c->LinkToElementsForMode(&itsTarget, &itsCut, &group, 0, nullptr));
  ASSERT_EQ(Compounds(itsTarget).size(), 1u);
  const CompoundSplineObject* copies = itsTarget.itsSplines.head;
  EXPECT_EQ(copies->itsSourceElement, &itsCut);
  ASSERT_EQ(copies->GetPathCount(), 2);
  EXPECT_EQ(copies->itsFirstPath->GetPathKind(), 55);
  EXPECT_EQ(copies->itsLastPath->GetPathKind(), 32);
  // The group places nothing elsewhere: the copies lie where the paths lie.
  EXPECT_TRUE(SplinePoints::IsSamePath(copies->itsFirstPath, c->itsFirstPath));
  EXPECT_EQ(c->itsClipper, nullptr);
}

TEST_F(CutLinkTest, CutJobThreadsTakeEveryCompoundInAndKeepClipPaintInOrder) {
  const xPaintStyleObject stroke = Pen(kPaintStroke), clip = Pen(4);
  CompoundSplineObject* first = CompoundOf(&itsOwner, {CirclePath(&itsOwner, 1, stroke)}, stroke);
  CompoundSplineObject* clipping = CompoundOf(&itsOwner, {CirclePath(&itsOwner, 1, clip, 2)}, clip);
  std::vector<CompoundSplineObject*> originals = {first, clipping};
  for (int i = 0; i < 6; ++i)
    originals.push_back(CompoundOf(&itsOwner, {CirclePath(&itsOwner, 1, stroke, -1)}, stroke));

  CompoundSplineObject* position = nullptr;
  EXPECT_EQ(itsOwner.CutSplinesByCutParallel(0, &itsCut, &position), 0);
  const std::vector<CompoundSplineObject*> all = Compounds(itsOwner);
  // Every circle gives two arcs: a compound each for a stroke, one
  // compound for the clip paint.
  ASSERT_EQ(all.size(), originals.size() + 2 + 1 + 6 * 2);
  for (size_t i = 0; i < originals.size(); ++i) {
    EXPECT_EQ(all[i], originals[i]);
    EXPECT_EQ(all[i]->itsClipper, &itsCut);
    EXPECT_EQ(all[i]->itsOwner, &itsOwner);
  }
  EXPECT_EQ(position, all[originals.size()]);
  for (size_t i = originals.size(); i < all.size(); ++i) {
    EXPECT_EQ(all[i]->itsOwner, &itsOwner);
    EXPECT_EQ(all[i]->itsSourceElement, &itsCut);
  }
  // The first compound's job was taken in before the clip paint was cut.
  EXPECT_EQ(all[originals.size() + 2]->itsPen->itsPaintType, 4);
  EXPECT_EQ(all[originals.size() + 2]->GetPathCount(), 2);

  // From a given compound on: the last original only; already clipped
  // compounds are left as they are.
  CompoundSplineObject* extra = CompoundOf(&itsOwner, {CirclePath(&itsOwner, 1, stroke)}, stroke);
  position = extra;
  EXPECT_EQ(itsOwner.CutSplinesByCutParallel(0, &itsCut, &position), 0);
  EXPECT_EQ(Compounds(itsOwner).size(), all.size() + 1 + 2);
  EXPECT_EQ(position, Compounds(itsOwner)[all.size() + 1]);
  EXPECT_EQ(extra->itsClipper, &itsCut);
}

TEST_F(CutLinkTest, OneCompoundIsCutOnTheCallingThread) {
  const xPaintStyleObject stroke = Pen(kPaintStroke);
  CompoundSplineObject* only = CompoundOf(&itsOwner, {CirclePath(&itsOwner, 1, stroke)}, stroke);
  EXPECT_EQ(itsOwner.CutSplinesByCutParallel(0, &itsCut, nullptr), 0);
  EXPECT_EQ(only->itsClipper, &itsCut);
  EXPECT_EQ(Compounds(itsOwner).size(), 3u);
  EXPECT_EQ(itsOwner.CutSplinesByCutParallel(0, nullptr, nullptr), 0);
}

}  // namespace
