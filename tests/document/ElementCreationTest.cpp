// Creating elements by command and with the canvas's tools, and wrapping the
// selection into a container: the preconditions (current layer, locks), the
// kinds and places of what is made, the undo steps and the selection.
#include <gtest/gtest.h>

#include "document/Doc.h"
#include "document/GodFather.h"
#include "document/UndoObject.h"
#include "element_kinds/Cut.h"
#include "element_kinds/Group.h"
#include "elements/Base.h"
#include "elements/CurveElement.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "document/DocSetup.h"
#include "foundation/PtrArray.h"
#include "geometry/CompoundSpline.h"
#include "geometry/PathSegment.h"
#include "geometry/SplinePoints.h"
#include "tests/document/DocTestKinds.h"

namespace {

using doc_test::LayersDocTest;

// Adds nothing to LayersDocTest; it only gives these tests a suite name of their own, while doc,
// AddLayer and Add come from the base fixture.
class ElementCreationTest : public LayersDocTest {};

// The commands report refusal as 0 and the canvas creations as null, but WrapSelection returns
// nothing, so it can be judged only by the empty undo list and selection checked after all five
// calls.
TEST_F(ElementCreationTest, WithoutACurrentLayerNothingIsMadeOrRecorded) {
  EXPECT_EQ(doc->NewBaseElement(), 0);
  EXPECT_EQ(doc->CreateBaseInRect(12, 1, 2), nullptr);
  EXPECT_EQ(doc->CreateCutInRect(31, 1, 2), nullptr);
  doc->WrapSelection(kWrapGroup);
  EXPECT_EQ(doc->NewCurveElement(), 0);  // no primary selection either
  EXPECT_TRUE(doc->undoSteps.empty());
  EXPECT_EQ(doc->GetFirstSelected(), nullptr);
}

TEST_F(ElementCreationTest, ANewBaseStandsOnTheCurrentLayerAndIsSelected) {
  XGodFather* layer = AddLayer();
  doc->SetCurrentLayer(layer);
  // Set before the command, because the weight is taken from the set-up when the element is made;
  // the same 0.7 is expected in itsThickness below.
  doc->itsDocSetup->itsDefaultStrokeWeight = 0.7;
  ASSERT_EQ(doc->NewBaseElement(), 1);
  XElement* base = doc->GetFirstSelected();
  ASSERT_NE(base, nullptr);
  EXPECT_TRUE(base->IsBase());
  // Without a colour mixer the new element is stroked with the application's
  // default colour, at the set-up's default weight.
  xGradient_or_xColor black;
  black.SetStandardColor(kPresetCMYKBlack);
  ASSERT_NE(base->itsPaintStyle->itsStrokePaint, nullptr);
  EXPECT_TRUE(base->itsPaintStyle->itsStrokePaint->IsEqual(&black, true));
  EXPECT_EQ(base->itsPaintStyle->itsThickness, 0.7);
  // Standing on the layer and being drawn by it are separate links, so both the ancestor and the
  // membership of the drawing chain are checked.
  EXPECT_EQ(base->itsAncestor, layer);
  EXPECT_TRUE(base->IsInLayerChain());
  // An ASSERT rather than an EXPECT, since the lines below index step 0 and must not run on an
  // empty list.
  ASSERT_EQ(doc->undoSteps.size(), 1u);
  EXPECT_EQ(doc->undoSteps[0].kind, kUndoElementCreated);
  EXPECT_EQ(doc->undoSteps[0].nameItem, 3);
  EXPECT_EQ(doc->undoSteps[0].element, base);
}

// The primary selection becomes the ancestor and the other selected base the second one, provided
// its layer is not locked. Both cases select two bases, so only the lock makes the difference.
TEST_F(ElementCreationTest, ACurvesSecondAncestorIsAnEditableCurveOrBase) {
  XGodFather* layer = AddLayer();
  XGodFather* locked = AddLayer();
  doc->SetCurrentLayer(layer);
  XBase* first = Add<XBase>(layer);
  XBase* open = Add<XBase>(layer);
  XBase* onLocked = Add<XBase>(locked);
  // Locks only the layer under onLocked; the current layer stays enabled, so the curve is still
  // made, but without a second ancestor.
  locked->SetLayerEnabled(0);

  doc->SelectOnly(first);
  doc->AddToSelection(onLocked);
  ASSERT_EQ(doc->NewCurveElement(), 1);
  XElement* curve = doc->GetFirstSelected();
  EXPECT_EQ(curve->itsAncestor, first);
  EXPECT_EQ(curve->itsAncestor2, nullptr);
  EXPECT_EQ(doc->undoSteps.back().nameItem, 4);

  // The first command left its new curve selected, so the selection is built afresh with first as
  // the primary one again.
  doc->SelectOnly(first);
  doc->AddToSelection(open);
  ASSERT_EQ(doc->NewCurveElement(), 1);
  curve = doc->GetFirstSelected();
  EXPECT_EQ(curve->itsAncestor, first);
  EXPECT_EQ(curve->itsAncestor2, open);
}

TEST_F(ElementCreationTest, CanvasToolsMakeTheirKindsAtThePoint) {
  XGodFather* layer = AddLayer();
  doc->SetCurrentLayer(layer);
  struct Row {
    XGCanvasTool tool;
    ElementTypeCode kind;
  };
  // Each tool number picks one base kind: 12 a circle, 13 a square, 14 a spiral. The point (10,
  // -5) becomes the centre, and each new base replaces the one before as the first selected.
  for (const Row& row : {Row{12, kKindBaseCircle}, Row{13, kKindBaseSquare}, Row{14, kKindBaseSpiral}}) {
    XElement* base = doc->CreateBaseInRect(row.tool, 10, -5);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->TypeC, row.kind);
    EXPECT_EQ(base->CenterX, 10);
    EXPECT_EQ(base->CenterY, -5);
    EXPECT_EQ(doc->GetFirstSelected(), base);
  }
  // A line is checked by its ends instead of its centre: from the point (3, 4), StartX is 3 and
  // EndY is 4.
  XElement* line = doc->CreateBaseInRect(11, 3, 4);
  EXPECT_EQ(line->TypeC, kKindBaseLine);
  EXPECT_EQ(line->LineDefinedAs, 3);
  EXPECT_EQ(line->StartX, 3);
  EXPECT_EQ(line->EndY, 4);
  for (const Row& row : {Row{31, kKindCutLine}, Row{32, kKindCutSquare}, Row{37, kKindCutFrame3}}) {
    XElement* cut = doc->CreateCutInRect(row.tool, -2, 7);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->TypeC, row.kind);
    EXPECT_EQ(cut->CenterX, -2);
    // A cut starts at the point with no width at all.
    EXPECT_EQ(cut->Width, 0);
  }
  // No undo step for the canvas's creations.
  EXPECT_TRUE(doc->undoSteps.empty());
}

// The lock is tested per sort of element: with the same current layer and the same point, the base
// is refused with null while the frame cut is still made.
TEST_F(ElementCreationTest, OnALockedLayerOnlyACutIsMade) {
  XGodFather* layer = AddLayer();
  doc->SetCurrentLayer(layer);
  layer->SetLayerEnabled(0);
  EXPECT_EQ(doc->CreateBaseInRect(12, 0, 0), nullptr);
  XElement* cut = doc->CreateCutInRect(37, 0, 0);
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->TypeC, kKindCutFrame3);
}

TEST_F(ElementCreationTest, AnEmptyWrapMakesAnEmptyContainer) {
  XGodFather* layer = AddLayer();
  doc->SetCurrentLayer(layer);
  doc->WrapSelection(kWrapGroup);
  XElement* group = doc->GetFirstSelected();
  ASSERT_NE(group, nullptr);
  EXPECT_TRUE(group->IsGroup());
  EXPECT_EQ(group->GetFirstMemberOf(group), nullptr);
  // With nothing to take in, the wrap records one plain creation step, as a new base does, and not
  // the member and head steps of a filled container.
  ASSERT_EQ(doc->undoSteps.size(), 1u);
  EXPECT_EQ(doc->undoSteps[0].kind, kUndoElementCreated);
  EXPECT_EQ(doc->undoSteps[0].nameItem, 60);
  // The image containers are made empty in the same way.
  doc->SelectNone(nullptr);
  doc->WrapSelection(kWrapImageGroup);
  XElement* imageGroup = doc->GetFirstSelected();
  ASSERT_NE(imageGroup, nullptr);
  EXPECT_TRUE(imageGroup->IsImageGroup());
  EXPECT_EQ(imageGroup->TypeC, kKindGroupImage);
  EXPECT_EQ(imageGroup->GetFirstMemberOf(imageGroup), nullptr);
  // The image group just made is still selected; without this the next wrap would have a selection
  // to take in and would no longer be the empty case.
  doc->SelectNone(nullptr);
  doc->WrapSelection(kWrapImageMerge);
  XElement* merge = doc->GetFirstSelected();
  ASSERT_NE(merge, nullptr);
  EXPECT_TRUE(merge->IsImageMerge());
}

TEST_F(ElementCreationTest, AWrapTakesTheSelectionInItsOrder) {
  XGodFather* layer = AddLayer();
  doc->SetCurrentLayer(layer);
  XCurve* a = Add(layer);
  XCurve* b = Add(layer);
  XCurve* c = Add(layer);
  // b is left out on purpose: it was added between a and c, so a being followed directly by c
  // shows that the wrap brings its members together in the chain.
  doc->SelectOnly(a);
  doc->AddToSelection(c);
  ASSERT_TRUE(doc->CanWrapSelection());
  EXPECT_FALSE(doc->CanWrapSelection2());
  doc->WrapSelection(kWrapFrameCut);
  XElement* cut = doc->GetFirstSelected();
  ASSERT_NE(cut, nullptr);
  EXPECT_TRUE(cut->IsCut());
  EXPECT_EQ(cut->TypeC, kKindCutFrame3);
  EXPECT_EQ(a->itsGroupParent, cut);
  EXPECT_EQ(c->itsGroupParent, cut);
  EXPECT_EQ(b->itsGroupParent, nullptr);
  // The members in the selection's order, then the container, in the chain.
  EXPECT_EQ(cut->GetFirstMemberOf(cut), a);
  EXPECT_EQ(a->itsNextDrawn, c);
  EXPECT_EQ(c->itsNextDrawn, cut);
  // A member step for each, then the head step.
  ASSERT_EQ(doc->undoSteps.size(), 3u);
  EXPECT_EQ(doc->undoSteps[0].kind, kUndoContainerMember);
  EXPECT_EQ(doc->undoSteps[0].nameItem, 20);
  EXPECT_EQ(doc->undoSteps[2].kind, kUndoContainerMade);
  EXPECT_EQ(doc->undoSteps[2].nameItem, 59);
  // A locked layer refuses.
  layer->SetLayerEnabled(0);
  // b was never taken into the cut, so the refusal cannot come from its already having a
  // container.
  doc->SelectOnly(b);
  EXPECT_FALSE(doc->CanWrapSelection());
}

}  // namespace

namespace {

using doc_test::LayersDocTest;

// A straight path from (x, 0) to (x, 10), fill only.
SplinePoints* Line(XElement* owner, double x) {
  xPaintStyleObject pen;
  pen.itsPaintType = kPaintFill;
  auto* path = new SplinePoints(owner, 0, 0, &pen);
  // The order matters: the buffer must exist before the segment is written into it, and the bounds
  // come last because they are worked out from the stored points.
  path->AllocateBuffer(1, 1);
  PathSegment s{};
  // All four points share one x and their y runs 0, 3, 7, 10, so the cubic is a straight line that
  // never doubles back.
  s.p0 = PathPoint{x, 0};
  s.p1 = PathPoint{x, 3};
  s.p2 = PathPoint{x, 7};
  s.p3 = PathPoint{x, 10};
  path->GetSegments(1)[0] = s;
  path->SetSegmentCount(1, 1);
  path->UpdateBounds(owner, nullptr);
  return path;
}

// Counts the bases of kind 950 under the group.
int32_t BasePathsUnder(XElement* group) {
  int32_t n = 0;
  // The walk also goes into nested containers: for compounds of 1, 3 and 1 lines it counts 5 from
  // the outer group, though three of them lie in a compound path. The containers it passes are not
  // counted.
  for (XElement* x = group->GetFirstMember(group); x != nullptr; x = x->GetNextMember(group)) {
    if (x->TypeC == kKindBasePath) ++n;
  }
  return n;
}

class PathsFromSelectionTest : public LayersDocTest {
 protected:
  // A curve of the layer whose splines are the given compounds, each of as
  // many lines as its entry says.
  XCurve* CurveWithPaths(XGodFather* layer, const std::vector<int>& compounds) {
    XCurve* curve = Add(layer);
    double x = 0;
    for (int n : compounds) {
      // x runs on across the compounds, so no two lines coincide: {1, 3, 1} gives x = 0, then 1 to
      // 3, then 4. The first line makes the compound and the rest are appended, so an entry of 0
      // would still make one line.
      CompoundSplineObject* c = curve->AddSplinePoints(Line(curve, x++));
      for (int k = 1; k < n; ++k) c->AppendPath(Line(curve, x++));
    }
    return curve;
  }
  // The group made after the curve, or null.
  XElement* GroupAfter(XElement* curve) {
    // Looks only forward from the curve, so a group drawn before it is not found; with several
    // groups after it, the nearest one is returned.
    for (XElement* x = curve->itsNextDrawn; x != nullptr; x = x->itsNextDrawn) {
      if (x->IsGroup() && x->TypeC == kKindGroup) return x;
    }
    return nullptr;
  }
};

// The upper edge of building without a question: 100 compounds of one line each raise no alert,
// and 101 in the next test do.
TEST_F(PathsFromSelectionTest, AHundredPathsAreBuiltWithoutAsking) {
  XGodFather* layer = AddLayer();
  doc->SetCurrentLayer(layer);
  XCurve* curve = CurveWithPaths(layer, std::vector<int>(100, 1));
  doc->SelectOnly(curve);
  doc->NewCompoundFromSelection();
  EXPECT_TRUE(platform.Alerts().empty());
  XElement* group = GroupAfter(curve);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(BasePathsUnder(group), 100);
  EXPECT_EQ(doc->GetFirstSelected(), curve);  // the new elements are not selected
  ASSERT_FALSE(doc->undoSteps.empty());
  EXPECT_EQ(doc->undoSteps.back().kind, kUndoDuplicate);
  EXPECT_EQ(doc->undoSteps.back().nameItem, 82);
  // The step names the source curve, not the group that was built.
  EXPECT_EQ(doc->undoSteps.back().element, curve);
}

TEST_F(PathsFromSelectionTest, AHundredAndOnePathsAskFirst) {
  XGodFather* layer = AddLayer();
  doc->SetCurrentLayer(layer);
  XCurve* curve = CurveWithPaths(layer, std::vector<int>(101, 1));
  doc->SelectOnly(curve);
  // The answer must be queued before the command, which asks while it runs.
  platform.QueueAlertAnswer(2);  // cancel
  doc->NewCompoundFromSelection();
  ASSERT_EQ(platform.Alerts().size(), 1u);
  EXPECT_EQ(GroupAfter(curve), nullptr);
  EXPECT_TRUE(doc->undoSteps.empty());
  platform.QueueAlertAnswer(1);
  // The cancelled call left the curve selected, so the command can simply be repeated. The alerts
  // add up over both calls, hence 2 below.
  doc->NewCompoundFromSelection();
  EXPECT_EQ(platform.Alerts().size(), 2u);
  ASSERT_NE(GroupAfter(curve), nullptr);
  EXPECT_EQ(BasePathsUnder(GroupAfter(curve)), 101);
}

TEST_F(PathsFromSelectionTest, ThePathsOfOneCompoundGoIntoACompoundPath) {
  XGodFather* layer = AddLayer();
  doc->SetCurrentLayer(layer);
  // Three compounds with five lines in all; only the middle one has more than one line, so just
  // one compound path is expected and the two single lines get none.
  XCurve* curve = CurveWithPaths(layer, {1, 3, 1});
  doc->SelectOnly(curve);
  doc->BuildPathsFromSelection();
  XElement* group = GroupAfter(curve);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(BasePathsUnder(group), 5);
  int32_t compounds = 0;
  for (XElement* x = group->GetFirstMember(group); x != nullptr; x = x->GetNextMember(group)) {
    if (x->IsCompoundPath()) {
      ++compounds;
      EXPECT_EQ(x->itsGroupParent, group);
      EXPECT_EQ(BasePathsUnder(x), 3);
    }
  }
  EXPECT_EQ(compounds, 1);
  // Without a current layer nothing is built.
  doc->SetCurrentLayer(nullptr);
  // Drops the steps of the build above, so that the empty list below speaks for the second call
  // alone.
  doc->undoSteps.clear();
  doc->BuildPathsFromSelection();
  EXPECT_TRUE(doc->undoSteps.empty());
}

}  // namespace
