/*
 * Checks the chain of CompoundSplineObjects that hangs on an XElement, from itsSplines.head to
 * itsSplines.tail, each compound holding a chain of SplinePoints paths. The tests build short
 * lists with MakePath and Compound, run one list operation, then compare the order through List
 * and the back links and owners through ExpectConsistent. Path kinds, pens, modes, clippers and
 * source elements decide what an operation moves, copies, merges or leaves alone, so each list
 * mixes them on purpose. Bounds tests need UpdateBounds, or a call that leaves the bounds valid,
 * before a union is taken. The last test hands a whole list to SpareSplines and takes it back
 * compound by compound.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "colour/PaintStyle.h"
#include "elements/Element.h"
#include "elements/SplineList.h"
#include "foundation/PtrArray.h"
#include "geometry/BoundsRect.h"
#include "geometry/CompoundSpline.h"
#include "geometry/CurveData.h"
#include "geometry/SplinePoints.h"

namespace {

xPaintStyleObject Pen(double thickness, int32_t paintType = kPaintStroke) {
  xPaintStyleObject pen;
  pen.itsThickness = thickness;
  pen.itsPaintType = paintType;
  return pen;
}

// A free path of the kind along the polyline.
SplinePoints* MakePath(int32_t kind, std::vector<PathPoint> points = {{0, 0}, {10, 0}},
                       const xPaintStyleObject* pen = nullptr) {
  // The unique_ptr holds the path only while it is being filled; release at the end gives the
  // caller a raw pointer that must be handed on, in these tests to a compound or an element.
  auto path = std::make_unique<SplinePoints>(nullptr, 0, kind, pen);
  // One segment fewer than there are points: the default two points give n = 1.
  const int32_t n = static_cast<int32_t>(points.size()) - 1;
  path->AllocateBuffer(1, n);
  for (int32_t i = 0; i < n; ++i) {
    PathSegment s{};
    s.p0 = points[i];
    s.p3 = points[i + 1];
    // Control points at one and two thirds of the chord make the cubic a straight line run at even
    // speed. From (0,0) to (10,0) they lie at x = 3.33 and x = 6.67.
    s.p1 = PathPoint{s.p0.x + (s.p3.x - s.p0.x) / 3, s.p0.y + (s.p3.y - s.p0.y) / 3};
    s.p2 = PathPoint{s.p0.x + 2 * (s.p3.x - s.p0.x) / 3, s.p0.y + 2 * (s.p3.y - s.p0.y) / 3};
    path->GetSegments(1)[i] = s;
  }
  path->SetSegmentCount(n, 1);
  return path.release();
}

// An empty kind list gives a compound without paths. The result belongs to nobody yet: a test
// appends it to an element or wraps it in a unique_ptr.
CompoundSplineObject* Compound(std::initializer_list<int32_t> kinds, const xPaintStyleObject* pen = nullptr) {
  auto* c = new CompoundSplineObject(pen);
  for (int32_t kind : kinds) c->AppendPath(MakePath(kind));
  return c;
}

// Returns a copy of the chain's pointers, so a loop over it does not depend on itsNext staying as
// it was.
std::vector<CompoundSplineObject*> List(const XElement& e) {
  std::vector<CompoundSplineObject*> out;
  for (CompoundSplineObject* c = e.itsSplines.head; c; c = c->itsNext) out.push_back(c);
  return out;
}

// The list read backwards agrees with the list read forwards.
void ExpectConsistent(const XElement& e) {
  // Inserting at the front turns the walk from the tail into head order. A stale tail or a wrong
  // itsPrevious then shows as a difference from List, which follows only head and itsNext.
  std::vector<CompoundSplineObject*> backwards;
  for (CompoundSplineObject* c = e.itsSplines.tail; c; c = c->itsPrevious)
    backwards.insert(backwards.begin(), c);
  EXPECT_EQ(backwards, List(e));
  for (CompoundSplineObject* c : List(e)) EXPECT_EQ(c->GetOwner(), &e);
}

// Answers as a layer, which a plain XElement in these tests is not set up to do. The group test
// points itsAncestor of its elements here and starts their drawing chain at this object's
// itsNextDrawn.
struct LayerStub : XElement {
  bool IsLayer() const override { return true; }
};

// Answers as a refraction font, the one condition that makes the bounds union skip what stands
// between a save and a restore marker.
struct RefractionFontStub : XElement {
  bool IsRefractionFont() const override { return true; }
};

// Elements whose splines are released with them.
class SplineListTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // With false the delete takes everything, own geometry and markers included; with true it
    // would keep those. Elements that a test declares for itself are not in this loop, so such a
    // test has to empty them before it ends.
    for (XElement* e : {&a, &b, &c}) e->DeleteSplines(false);
  }
  // The framework builds a new fixture for each test, so all three start with empty lists. They
  // serve as list owners and also as mere clipper or source pointers.
  XElement a, b, c;
};

}  // namespace

TEST_F(SplineListTest, AppendAndRemoveKeepTheListAndItsOwners) {
  CompoundSplineObject* one = Compound({1});
  CompoundSplineObject* two = Compound({1, 2});
  CompoundSplineObject* three = Compound({1});
  a.AppendSpline(one);
  a.AppendSpline(two);
  a.AppendSpline(three);
  // Appending null is accepted and adds nothing: the count below stays at 3, and the paths at 1 +
  // 2 + 1 = 4.
  a.AppendSpline(nullptr);
  EXPECT_EQ(List(a), (std::vector<CompoundSplineObject*>{one, two, three}));
  EXPECT_EQ(a.GetSplineCount(), 3);
  EXPECT_EQ(a.CountPaths(), 4);
  ExpectConsistent(a);

  b.RemoveSpline(two);  // owned by another element: nothing changes
  EXPECT_EQ(a.GetSplineCount(), 3);
  a.RemoveSpline(two);
  EXPECT_EQ(List(a), (std::vector<CompoundSplineObject*>{one, three}));
  ExpectConsistent(a);

  b.AppendSpline(three);  // still in a's list: taken out of it first
  EXPECT_EQ(List(a), std::vector<CompoundSplineObject*>{one});
  EXPECT_EQ(List(b), std::vector<CompoundSplineObject*>{three});
  ExpectConsistent(a);
  ExpectConsistent(b);
  // Removing the last compound has to clear both ends; a tail left behind would point at a
  // compound that is no longer in the list.
  a.RemoveSpline(one);
  EXPECT_EQ(a.itsSplines.head, nullptr);
  EXPECT_EQ(a.itsSplines.tail, nullptr);
}

TEST_F(SplineListTest, NewSplineFromPointsTakesThePathAndItsPen) {
  const xPaintStyleObject pen = Pen(4, kPaintFill);
  // Nothing here sets a mode: it is the path of kind 13 that makes the new compound come out as
  // kCompoundCutBorder, and the path's pen that gives it thickness 4.
  SplinePoints* border = MakePath(13, {{0, 0}, {5, 5}}, &pen);
  CompoundSplineObject* made = a.NewSplineFromPoints(border);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->itsFirstPath, border);
  EXPECT_EQ(made->itsMode, kCompoundCutBorder);
  EXPECT_EQ(made->itsPen->itsThickness, 4);
  EXPECT_EQ(made->GetOwner(), &a);
  EXPECT_EQ(a.NewSplineFromPoints(nullptr), nullptr);

  SplinePoints* path = MakePath(1, {{-2, 1}, {3, 7}});
  ASSERT_NE(a.AddSplinePoints(path), nullptr);
  // The bounds are already valid after the add, so the union below needs no UpdateBounds call
  // first.
  EXPECT_TRUE(path->AreBoundsValid(1));
  // A rectangle whose left is greater than its right counts as empty, and the first union replaces
  // it instead of mixing its numbers in. That is why a path from 50 to 60 in a later test gives
  // left 50 and not 1.
  xBoundsRect bounds{1, 1, -1, -1};
  a.UnionSplineBounds(&bounds);
  EXPECT_EQ(bounds.left, -2);
  EXPECT_EQ(bounds.bottom, 7);

  // Makes an empty compound of the given mode and puts it at the tail. Markers work by their place
  // in the list, so the order of such calls matters.
  CompoundSplineObject* marker = AppendNewCompoundSpline(&a, kCompoundSaveState);
  EXPECT_EQ(marker->itsMode, kCompoundSaveState);
  EXPECT_TRUE(marker->IsEmpty());
  EXPECT_EQ(a.itsSplines.tail, marker);
}

TEST_F(SplineListTest, TakeSplinesFromMovesTheWholeListInOrder) {
  CompoundSplineObject* mine = Compound({1});
  a.AppendSpline(mine);
  // Splicing a list onto its own tail would close it into a ring, so taking from itself must
  // change nothing.
  a.TakeSplinesFrom(&a);
  a.TakeSplinesFrom(&b);  // empty
  a.TakeSplinesFrom(nullptr);
  EXPECT_EQ(a.GetSplineCount(), 1);

  CompoundSplineObject* x = Compound({1});
  CompoundSplineObject* y = Compound({2});
  b.AppendSpline(x);
  b.AppendSpline(y);
  a.TakeSplinesFrom(&b);
  EXPECT_EQ(List(a), (std::vector<CompoundSplineObject*>{mine, x, y}));
  // Both ends of the source must be cleared, because TearDown deletes the lists of a and b and
  // would otherwise reach x and y twice.
  EXPECT_EQ(b.itsSplines.head, nullptr);
  EXPECT_EQ(b.itsSplines.tail, nullptr);
  ExpectConsistent(a);
}

TEST_F(SplineListTest, SelectiveDeleteKeepsOwnGeometryAndMarkers) {
  CompoundSplineObject* own = Compound({1});
  CompoundSplineObject* cutOff = Compound({2});
  // A source element marks geometry that came from another element's cut. The selective delete
  // drops it even though it has a path.
  cutOff->itsSourceElement = &b;
  CompoundSplineObject* empty = Compound({});
  a.AppendSpline(own);
  a.AppendSpline(cutOff);
  a.AppendSpline(empty);
  CompoundSplineObject* save = AppendNewCompoundSpline(&a, kCompoundSaveState);
  CompoundSplineObject* restore = AppendNewCompoundSpline(&a, kCompoundRestoreState);
  // A clipper alone does not make a compound deletable: own survives the selective delete, and
  // ResetSplines then leaves it unlinked.
  own->itsClipper = &c;
  // Two go: cutOff for its source element, and empty because it has no paths and is no marker. The
  // markers have no paths either but stay for their mode. The pointers cutOff and empty must not
  // be used after this.
  a.DeleteSplines(true);
  EXPECT_EQ(List(a), (std::vector<CompoundSplineObject*>{own, save, restore}));
  ExpectConsistent(a);
  a.ResetSplines();
  EXPECT_FALSE(own->IsLinked());
  a.DeleteSplines(false);
  EXPECT_EQ(a.GetSplineCount(), 0);
}

TEST_F(SplineListTest, KeyedCompoundsCollectPathsUnderTheirKey) {
  const xPaintStyleObject two = Pen(2);
  // The merge copies paths and leaves its source whole, so the sources stay owned here and can be
  // merged again, as second is further down.
  std::unique_ptr<CompoundSplineObject> first(Compound({1, 31}, &two));
  std::unique_ptr<CompoundSplineObject> second(Compound({2}, &two));
  a.AddOrMergeSpline(first.get(), 7);
  a.AddOrMergeSpline(second.get(), 7);
  ASSERT_EQ(a.GetSplineCount(), 1);
  CompoundSplineObject* keyed = a.FindSplineByKey(7);
  ASSERT_NE(keyed, nullptr);
  EXPECT_EQ(keyed->itsMode, kCompoundKeyed);
  EXPECT_EQ(keyed->GetPathCount(), 2);  // kind 31 cannot be joined and stays out
  EXPECT_EQ(keyed->itsPen->itsThickness, 2);
  EXPECT_EQ(first->GetPathCount(), 2);  // the source keeps its paths
  EXPECT_EQ(a.FindSplineByKey(8), nullptr);

  // Markers, clip paint and marker-thin pens are not collected.
  std::unique_ptr<CompoundSplineObject> marker(Compound({1}, &two));
  marker->SetMode(kCompoundRestoreState);
  const xPaintStyleObject clip = Pen(2, 4);
  const xPaintStyleObject thin = Pen(0.001);
  std::unique_ptr<CompoundSplineObject> clipped(Compound({1}, &clip));
  std::unique_ptr<CompoundSplineObject> hairline(Compound({1}, &thin));
  for (CompoundSplineObject* ignored : {marker.get(), clipped.get(), hairline.get()})
    a.AddOrMergeSpline(ignored, 7);
  EXPECT_EQ(keyed->GetPathCount(), 2);

  // A keyed compound made with a marker-thin pen takes the thickness of the next.
  keyed->itsPen->itsThickness = 0.001;
  // The same source merged again adds its path a second time, 2 + 1 = 3: paths under a key are not
  // checked for duplicates.
  a.AddOrMergeSpline(second.get(), 7);
  EXPECT_EQ(keyed->itsPen->itsThickness, 2);
  EXPECT_EQ(keyed->GetPathCount(), 3);

  // A compound with nothing to give leaves no empty keyed compound behind.
  std::unique_ptr<CompoundSplineObject> unjoinable(Compound({51}, &two));
  // Kind 51 cannot be joined, so key 9 gets no compound and the count stays at the one of key 7.
  a.AddOrMergeSpline(unjoinable.get(), 9);
  EXPECT_EQ(a.GetSplineCount(), 1);
}

TEST_F(SplineListTest, UpdateKeyedSplineJoinsOnlyWhereTheGroupSwitchIsOn) {
  auto* keyed = new CompoundSplineObject();
  keyed->SetMode(kCompoundKeyed);
  keyed->itsKey = 3;
  // The two paths meet at (10,0), which is what lets them become one.
  keyed->AppendPath(MakePath(1, {{0, 0}, {10, 0}}));
  keyed->AppendPath(MakePath(1, {{10, 0}, {10, 10}}));
  a.AppendSpline(keyed);
  a.UpdateKeyedSpline(3);  // no group kinds installed: nothing joins
  EXPECT_EQ(keyed->GetPathCount(), 2);
  // The switch follows the element's Width, so the test can turn it off and on without installing
  // another function. Returning true says that a setting exists; out->on says whether to join.
  InstallJoinOpenPathsSetting([](const XElement* e, JoinOpenPathsSetting* out) {
    out->on = e->Width > 0;
    out->joinType = 0;
    out->close = true;
    return true;
  });
  // A setting that exists but is off must act like none at all.
  a.Width = 0;
  a.UpdateKeyedSpline(3);
  EXPECT_EQ(keyed->GetPathCount(), 2);
  a.Width = 1;
  a.UpdateKeyedSpline(3);
  // The chain (0,0), (10,0), (10,10) is now one path, and close = true closes it back to its
  // start.
  ASSERT_EQ(keyed->GetPathCount(), 1);
  EXPECT_NE(keyed->itsFirstPath->IsClosed(1), 0);
  // The setting is not tied to an element and would outlast this test, so it is taken out again.
  InstallJoinOpenPathsSetting(nullptr);
}

TEST_F(SplineListTest, MergeUnclippedSplinesCollectsWidthPaintedPaths) {
  CompoundSplineObject* clipped = Compound({1});
  clipped->itsClipper = &b;
  CompoundSplineObject* firstWide = Compound({2});
  CompoundSplineObject* outlineOnly = Compound({4});
  CompoundSplineObject* secondWide = Compound({1, 53});
  const xPaintStyleObject clip = Pen(1, 4);
  CompoundSplineObject* clipPaint = Compound({1}, &clip);
  a.AppendSpline(clipped);
  a.AppendSpline(firstWide);
  // The marker is made in b's list and then appended to a, which takes it out of b. That is why b
  // is expected to be empty at the end.
  a.AppendSpline(AppendNewCompoundSpline(&b, kCompoundSaveState));
  a.AppendSpline(outlineOnly);
  a.AppendSpline(secondWide);
  a.AppendSpline(clipPaint);
  a.MergeUnclippedSplines();
  // The clipped compound and the one with only kind 4 keep their places. The save marker, the
  // emptied secondWide and the compound with clip paint are gone.
  EXPECT_EQ(List(a), (std::vector<CompoundSplineObject*>{clipped, firstWide, outlineOnly}));
  // One path of its own plus kinds 1 and 53 of secondWide make 3. The clip-painted path is not
  // collected, or there would be 4.
  EXPECT_EQ(firstWide->GetPathCount(), 3);
  EXPECT_EQ(b.GetSplineCount(), 0);
  ExpectConsistent(a);
}

TEST_F(SplineListTest, CopySplinesToMakesCompoundsOrFillsOneCollector) {
  a.AppendSpline(Compound({1, 4}));
  a.AppendSpline(Compound({4}));
  a.AppendSpline(Compound({53}));
  // Mode 0 without a collector makes one compound in the target for each in the source: 3
  // compounds holding 2 + 1 + 1 = 4 paths.
  EXPECT_TRUE(a.CopySplinesTo(&b, 0, 0, nullptr));
  EXPECT_EQ(b.GetSplineCount(), 3);
  EXPECT_EQ(b.CountPaths(), 4);

  // Copy mode 2: width-painted paths only, all in the first compound made.
  EXPECT_TRUE(a.CopySplinesTo(&c, 2, 5, nullptr));
  ASSERT_EQ(c.GetSplineCount(), 1);
  // Kinds 1 and 53 are width-painted, the two paths of kind 4 are not. The third argument, 5,
  // becomes the kind of the copies.
  EXPECT_EQ(c.itsSplines.head->GetPathCount(), 2);
  EXPECT_EQ(c.itsSplines.head->itsPen->itsPaintType, 4);
  EXPECT_EQ(c.itsSplines.head->itsFirstPath->GetPathKind(), 5);

  CompoundSplineObject collector;
  // With a collector all four paths go there and the target gets no compound, so the result is
  // false although paths were copied.
  EXPECT_FALSE(a.CopySplinesTo(&c, 1, 0, &collector));
  EXPECT_EQ(collector.GetPathCount(), 4);
  EXPECT_EQ(c.GetSplineCount(), 1);

  XElement empty;
  EXPECT_FALSE(empty.CopySplinesTo(&c, 0, 0, nullptr));
}

TEST_F(SplineListTest, CloneSplinesIntoCopiesClonablePathsAndMarkers) {
  CompoundSplineObject* keyed = Compound({1, 2, 11});
  keyed->SetMode(kCompoundKeyed);
  a.AppendSpline(keyed);
  AppendNewCompoundSpline(&a, kCompoundSaveState);
  // Kinds 2 and 3 are not cloned, and a compound left with no path gives no clone, whereas the
  // marker is cloned without any. Hence two clones from three compounds.
  a.AppendSpline(Compound({2, 3}));  // nothing clonable
  a.CloneSplinesInto(&b, 0);
  std::vector<CompoundSplineObject*> clones = List(b);
  ASSERT_EQ(clones.size(), 2u);
  EXPECT_EQ(clones[0]->itsMode, kCompoundKeyed);
  EXPECT_EQ(clones[0]->GetPathCount(), 2);  // kinds 1 and 11
  EXPECT_EQ(clones[1]->itsMode, kCompoundSaveState);
  ExpectConsistent(b);

  // The walk must end at what was the last compound at the start, or it would go on to clone its
  // own clones. Two compounds become 4.
  b.CloneSplinesInto(&b, 0);  // into itself: once
  EXPECT_EQ(b.GetSplineCount(), 4);
}

TEST_F(SplineListTest, SearchesWalkCompoundsAndPaths) {
  CompoundSplineObject* first = Compound({41, 3});
  CompoundSplineObject* second = Compound({41, 3});
  a.AppendSpline(first);
  a.AppendSpline(second);
  CompoundSplineObject* holder = nullptr;
  // The holder works both ways: it comes back as the compound of the path found, and on the way in
  // it says where to start. A category is not a kind: kind 41 answers to category 4, kind 3 to
  // category 3.
  SplinePoints* p = a.FindNextPathOfCategory(3, nullptr, &holder);
  EXPECT_EQ(p, first->itsLastPath);
  EXPECT_EQ(holder, first);
  // Passing the last path found together with its holder goes on behind that path, here into the
  // second compound.
  p = a.FindNextPathOfCategory(3, p, &holder);
  EXPECT_EQ(p, second->itsLastPath);
  EXPECT_EQ(holder, second);
  EXPECT_EQ(a.FindNextPathOfCategory(3, p, &holder), nullptr);
  EXPECT_EQ(holder, nullptr);
  holder = second;  // starting at a compound skips the ones before it
  EXPECT_EQ(a.FindNextPathOfCategory(4, nullptr, &holder), second->itsFirstPath);

  EXPECT_EQ(a.FindSplineMatching(4, nullptr), first);
  // The compound passed here is skipped and the search starts after it, unlike the holder above,
  // which is searched itself.
  EXPECT_EQ(a.FindSplineMatching(4, first), second);
  EXPECT_EQ(a.FindSplineMatching(2, nullptr), nullptr);  // no category-2 kind anywhere
}

TEST_F(SplineListTest, BoundsClippedByPreferWhatTheClipperCutOff) {
  CompoundSplineObject* kept = Compound({});
  kept->AppendPath(MakePath(1, {{0, 0}, {1, 1}}));
  CompoundSplineObject* cutAway = Compound({});
  cutAway->AppendPath(MakePath(1, {{50, 50}, {60, 60}}));
  a.AppendSpline(kept);
  a.AppendSpline(cutAway);
  // The unions read stored bounds, so these are computed once the paths are in.
  kept->UpdateBounds(&a);
  cutAway->UpdateBounds(&a);

  xBoundsRect unclipped{1, 1, -1, -1};
  a.UnionBoundsClippedBy(&b, &unclipped);  // nothing of b's: the rest
  EXPECT_EQ(unclipped.right, 60);
  cutAway->itsClipper = &b;
  xBoundsRect clipped{1, 1, -1, -1};
  a.UnionBoundsClippedBy(&b, &clipped);
  EXPECT_EQ(clipped.left, 50);
  EXPECT_EQ(clipped.right, 60);
  xBoundsRect other{1, 1, -1, -1};
  // Nothing is clipped by c, so the union falls back to compounds without a clipper. cutAway has b
  // as its clipper and stays out, leaving 0 to 1.
  a.UnionBoundsClippedBy(&c, &other);
  EXPECT_EQ(other.left, 0);
  EXPECT_EQ(other.right, 1);
  EXPECT_FALSE(a.HasSeveralVisiblePaths());  // the clipped compound shows nothing
}

TEST_F(SplineListTest, RefractionFontsLeaveOutTheRunsBetweenMarkers) {
  RefractionFontStub font;
  auto clippedBy = [&](XElement* clipper, std::vector<PathPoint> points) {
    CompoundSplineObject* s = Compound({});
    s->AppendPath(MakePath(1, points));
    font.AppendSpline(s);
    s->UpdateBounds(&font);
    // The clipper is set last, after the compound is in the font's list and has its bounds.
    s->itsClipper = clipper;
  };
  AppendNewCompoundSpline(&font, kCompoundSaveState);
  clippedBy(&b, {{50, 50}, {60, 60}});  // a stripe's run: left out
  AppendNewCompoundSpline(&font, kCompoundRestoreState);
  clippedBy(&b, {{0, 0}, {1, 1}});
  xBoundsRect bounds{1, 1, -1, -1};
  font.UnionBoundsClippedBy(&b, &bounds);
  // Both compounds have b as clipper, so only the markers tell them apart. Counting the run
  // between them would give right 60.
  EXPECT_EQ(bounds.left, 0);
  EXPECT_EQ(bounds.right, 1);
  font.DeleteSplines(false);
}

TEST_F(SplineListTest, LayerWalksReachTheElementsUnderAGroup) {
  LayerStub layer;
  XElement member, group, outsider;
  for (XElement* e : {&member, &group, &outsider}) e->itsAncestor = &layer;
  // Drawing order is member, outsider, group. All three share the layer, but only member has the
  // group as its parent.
  layer.itsNextDrawn = &member;
  member.itsNextDrawn = &outsider;
  outsider.itsNextDrawn = &group;
  member.itsGroupParent = &group;

  // Pieces the group cut off its member, and the group's own geometry.
  CompoundSplineObject* piece = Compound({});
  piece->AppendPath(MakePath(1, {{5, 5}, {6, 6}}));
  piece->itsSourceElement = &group;
  member.AppendSpline(piece);
  CompoundSplineObject* outsiderPiece = Compound({});
  outsiderPiece->AppendPath(MakePath(1, {{90, 90}, {95, 95}}));
  outsiderPiece->itsSourceElement = &group;
  outsider.AppendSpline(outsiderPiece);
  CompoundSplineObject* own = Compound({});
  own->AppendPath(MakePath(1, {{-1, -1}, {0, 0}}));
  group.AppendSpline(own);
  for (XElement* e : {&member, &outsider, &group}) {
    for (CompoundSplineObject* s : List(*e)) s->UpdateBounds(e);
  }

  xBoundsRect bounds{1, 1, -1, -1};
  group.UnionLayerOwnedSplineBounds(&bounds);
  EXPECT_EQ(bounds.left, -1);
  // The group's own path spans -1 to 0 and the piece in member 5 to 6. The outsider's piece names
  // the group as its source too and would give 95, so the parent link must decide.
  EXPECT_EQ(bounds.right, 6);  // the outsider is not under the group

  // The same piece now counts as clipped by the group instead of cut off by it. This union leaves
  // out the group's own geometry, so left is 5 and not -1.
  piece->itsSourceElement = nullptr;
  piece->itsClipper = &group;
  xBoundsRect members{1, 1, -1, -1};
  group.UnionMembersBoundsClippedBy(&members);
  EXPECT_EQ(members.left, 5);
  EXPECT_EQ(members.right, 6);
  for (XElement* e : {&member, &outsider, &group}) e->DeleteSplines(false);
}

TEST_F(SplineListTest, PaintStyleReachesEveryCompoundAndPath) {
  a.AppendSpline(Compound({1, 2}));
  a.AppendSpline(Compound({1}));
  ASSERT_NE(a.itsPaintStyle, nullptr);
  a.itsPaintStyle->itsPaintType = kPaintFillAndStroke;
  a.ApplyPaintStyleToSplines();  // the element's effective style
  // A compound and each of its paths have a pen of their own, so the style has to reach both
  // levels.
  for (CompoundSplineObject* s : List(a)) {
    EXPECT_EQ(s->itsPen->itsPaintType, kPaintFillAndStroke);
    for (SplinePoints* p = s->itsFirstPath; p; p = p->itsNext)
      EXPECT_EQ(p->GetPen()->itsPaintType, kPaintFillAndStroke);
  }
  EXPECT_TRUE(a.HasSeveralVisiblePaths());
}

TEST_F(SplineListTest, CurvesWithoutACollectorBecomeCompoundsOfTheTarget) {
  const xPaintStyleObject pen = Pen(2);
  std::unique_ptr<CompoundSplineObject> cutter(Compound({}, &pen));
  SplinePoints* templatePath = MakePath(51);
  cutter->AppendPath(templatePath);
  cutter->SetMode(kCompoundTestedOnly);
  CPtrArray<CurveDataObject> curves;
  for (int i = 0; i < 2; ++i) {
    auto* curve = new CurveDataObject();
    curve->AllocateSegments(1);
    curve->GetSegments()[0] = PathSegment{};
    curve->GetSegments()[0].p3 = PathPoint{1, double(i)};
    curve->SetSegmentCount(1);
    curves.Append(curve);
  }
  a.IsolatedRecalc = 1;  // the source element asks for per-segment widths
  // Here a is the source element, b the target, and the last argument, the collector, is null. The
  // call returns 0 although two compounds are made, so the result is no count of them.
  EXPECT_EQ(cutter->AddCurvesFromList(&curves, templatePath, CutPieceKind(51), nullptr, nullptr, nullptr, &a,
                                      &b, false, nullptr),
            0);
  // A stroke pen: one new compound per piece, each with the cutter's mode and pen.
  std::vector<CompoundSplineObject*> made = List(b);
  ASSERT_EQ(made.size(), 2u);
  for (CompoundSplineObject* m : made) {
    EXPECT_EQ(m->itsMode, kCompoundTestedOnly);
    EXPECT_EQ(m->itsPen->itsThickness, 2);
    EXPECT_EQ(m->GetPathCount(), 1);
    // The piece kind for 51 is 52: the pieces do not take over the kind of the template path.
    EXPECT_EQ(m->itsFirstPath->GetPathKind(), 52);
    EXPECT_EQ(m->itsFirstPath->GetWidthMode(), 1);
    EXPECT_EQ(m->itsSourceElement, &a);
  }
  ExpectConsistent(b);
}

// Taking kept compounds one by one, the first path unlinked in place:
// through lists of every length up to seven, and kept compounds without
// paths, with a path that has no buffer, with a second path and without a
// pen (deleted on the way), every compound comes back in order, empty and
// with no path at either end, with its first path unlinked, and nothing is
// read that is gone (the sanitizer run sees to that). Next names the kept
// compound that a taking looks at first, pen-less ones included.
TEST_F(SplineListTest, KeptCompoundsComeBackInOrderWithTheirFirstPathUnlinked) {
  // kShapes is not a shape but their number, used to wrap around.
  enum Shape { kOnePath, kNoPath, kPathWithoutBuffer, kNoPen, kTwoPaths, kShapes };
  for (int32_t n = 0; n <= 7; ++n) {
    for (int32_t first = 0; first < kShapes; ++first) {
      SCOPED_TRACE(testing::Message() << n << " compounds from shape " << first);
      XElement owner;
      std::vector<CompoundSplineObject*> expected;
      std::vector<SplinePoints*> paths;
      std::vector<const CompoundSplineObject*> kept;  // every one, in order
      for (int32_t i = 0; i < n; ++i) {
        // Shapes follow one another in a cycle. With n = 7 and first = 3 they run 3, 4, 0, 1, 2,
        // 3, 4: two compounds have no pen, and 5 of the 7 are expected back.
        const auto shape = static_cast<Shape>((first + i) % kShapes);
        auto* c = new CompoundSplineObject(nullptr);
        SplinePoints* path = nullptr;
        if (shape == kOnePath || shape == kNoPen || shape == kTwoPaths) path = MakePath(1);
        if (shape == kPathWithoutBuffer) path = new SplinePoints(nullptr, 0, 1, nullptr);
        if (path != nullptr) c->AppendPath(path);
        if (shape == kTwoPaths) c->AppendPath(MakePath(2));
        if (shape == kNoPen) {
          delete c->itsPen;
          c->itsPen = nullptr;
        } else {
          // Only compounds with a pen are expected back; kept also lists the others, since Count
          // and Next include them until a taking passes them.
          expected.push_back(c);
          paths.push_back(path);
        }
        owner.AppendSpline(c);
        kept.push_back(c);
      }
      SpareSplines spares;
      EXPECT_EQ(spares.Next(), nullptr);
      spares.KeepSplinesOf(&owner);
      // The owner gives up its whole list, so it needs no DeleteSplines before it goes out of
      // scope.
      EXPECT_EQ(owner.itsSplines.head, nullptr);
      EXPECT_EQ(spares.Count(), static_cast<size_t>(n));
      EXPECT_EQ(spares.Next(), n > 0 ? kept[0] : nullptr);
      size_t looked = 0;  // kept compounds looked at so far
      for (size_t k = 0; k < expected.size(); ++k) {
        std::unique_ptr<SplinePoints> path;
        // The path and the compound are destroyed at the end of each round, so a later taking that
        // still looked at them would read freed memory.
        std::unique_ptr<CompoundSplineObject> taken = spares.TakeCompound(&path);
        ASSERT_EQ(taken.get(), expected[k]);
        while (kept[looked] != expected[k]) ++looked;
        // The loop above stops at the compound just taken, and this steps past it. For shapes 3,
        // 4, 0 the first taking returns kept[1], looked ends at 2 and Next must be kept[2].
        ++looked;
        EXPECT_EQ(spares.Next(), looked < kept.size() ? kept[looked] : nullptr);
        // Only the first path is handed out, null for a compound that had none. A second path is
        // not returned, yet the compound still comes back empty.
        EXPECT_EQ(path.get(), paths[k]);
        EXPECT_TRUE(taken->IsEmpty());
        EXPECT_EQ(taken->itsLastPath, nullptr);
        if (path != nullptr) {
          EXPECT_EQ(path->itsNext, nullptr);
          EXPECT_EQ(path->itsPrevious, nullptr);
        }
        EXPECT_NE(taken->itsPen, nullptr);
      }
      std::unique_ptr<SplinePoints> none;
      // Pen-less compounds at the end of the list are still kept at this point. This last taking
      // finds nothing to return but disposes of them, which brings Count to 0.
      EXPECT_EQ(spares.TakeCompound(&none), nullptr);
      EXPECT_EQ(none, nullptr);
      EXPECT_EQ(spares.Count(), 0u);
    }
  }
}
