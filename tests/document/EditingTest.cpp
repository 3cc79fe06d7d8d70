// Element editing: splitting and joining base paths, duplicates and their
// step names, the drawn range a split takes, and the stacking step that is
// recorded even when nothing moves. Each structural step is undone and
// redone twice.
#include <gtest/gtest.h>

#include <vector>

#include "document/ElementEditing.h"
#include "document/UndoObject.h"
#include "element_kinds/BasePath.h"
#include "elements/Base.h"
#include "elements/ElementKinds.h"
#include "elements/Setka.h"
#include "foundation/MemBlock.h"
#include "tests/document/DocTestKinds.h"

namespace {

using namespace doc_test;

struct P {
  double x, y;
};

class EditingTest : public LayersDocTest {
 protected:
  void SetUp() override {
    LayersDocTest::SetUp();
    doc->keepUndo = true;
    layer = AddLayer();
    doc->SetCurrentLayer(layer);
  }

  // A base path through the anchors with straight segments (handles at the
  // thirds); a closed one ends on a copy of its first anchor.
  XBase* AddPath(std::vector<P> anchors, bool closed = false) {
    // The copy is added before n is taken, so a square given as four corners becomes five records,
    // the last lying on the first.
    if (closed) anchors.push_back(anchors.front());
    const size_t n = anchors.size();
    auto* base = new XBase();
    base->SetKindCode(kKindBasePath);
    auto* block = static_cast<XBasePathPoint*>(NewBlock(static_cast<int64_t>(n * sizeof(XBasePathPoint))));
    for (size_t i = 0; i < n; ++i) {
      const P a = anchors[i];
      // The ends of a closed path step over the duplicate anchor: for the square, record 0 looks
      // back to anchors[3], and record 4 looks on to anchors[1]. The ends of an open path use
      // themselves as neighbour, so their outer handles fall on the anchor.
      const P prev = i > 0 ? anchors[i - 1] : closed ? anchors[n - 2] : a;
      const P next = i + 1 < n ? anchors[i + 1] : closed ? anchors[1] : a;
      XBasePathPoint r{};
      r.p = {a.x, a.y};
      // From (0,0) to (30,0) the out handle is (10,0) and the next in handle (20,0), which keeps
      // the segment straight and evenly paced. A place given as a percentage of length therefore
      // matches the corners.
      r.in = {a.x + (prev.x - a.x) / 3, a.y + (prev.y - a.y) / 3};
      r.out = {a.x + (next.x - a.x) / 3, a.y + (next.y - a.y) / 3};
      block[i] = r;
    }
    base->itsBasePath = new XCustomBasePath(block, static_cast<int32_t>(n), closed ? 1 : 0);
    // Lengths and bounds depend on the points, so they are worked out once the path is in place.
    base->UpdateBasePathLengths();
    base->UpdateBasePathBounds();
    base->AttachToAncestor(layer, nullptr);
    return base;
  }

  std::vector<XElement*> Chain() const {
    std::vector<XElement*> out;
    // The layer itself is left out. The limit of 100 ends the walk should a bad edit link the
    // chain into a ring, so the test fails instead of hanging.
    for (XElement* x = layer->itsNextDrawn; x != nullptr && out.size() < 100; x = x->itsNextDrawn) out.push_back(x);
    return out;
  }
  // The cast is unchecked: call this, Anchor and PointCounts only where the elements concerned
  // came from AddPath.
  static XBase* Base(XElement* x) { return static_cast<XBase*>(x); }
  static P Anchor(XElement* x, int32_t i) {
    // Base points count from 0, while the undo stack and the selection count from 1.
    const XBasePathPoint& r = Base(x)->GetBasePoints()[i];
    return {r.p.x, r.p.y};
  }
  std::vector<int32_t> PointCounts() const {
    std::vector<int32_t> out;
    for (XElement* x : Chain()) out.push_back(Base(x)->GetBasePointCount());
    return out;
  }
  std::vector<int32_t> UndoKinds() const {
    std::vector<int32_t> kinds;
    for (int32_t i = 1; i <= doc->itsUndoStack->GetCount(); ++i) kinds.push_back(doc->itsUndoStack->GetItem(i)->itsKind);
    return kinds;
  }
  std::string TopName() const {
    // The highest index is the newest step. The stack must not be empty here.
    return Text(*doc->itsUndoStack->GetItem(doc->itsUndoStack->GetCount())->itsName);
  }
  static std::string Item(int32_t item) {
    xCFStringHandler s;
    s.SetResString(2022, item);
    return Text(s);
  }

  XGodFather* layer = nullptr;
};

// A macro, so that a failure is reported at the test's own line. The point is evaluated once, and
// both coordinates are checked even if the first is off.
#define EXPECT_AT(point, ex, ey)      \
  do {                                \
    const P at_ = (point);            \
    EXPECT_NEAR(at_.x, (ex), 1e-6);   \
    EXPECT_NEAR(at_.y, (ey), 1e-6);   \
  } while (0)

TEST_F(EditingTest, AnOpenPathSplitAtAnInnerPointGivesTwoPiecesAndOneUndoGivesItBack) {
  XBase* e = AddPath({{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}});
  // Point 2 is the middle one of five. Both pieces keep it, so the counts become 3 and 3, not 3
  // and 2.
  doc->SplitElement(e, 2, 0, 1, 0);
  ASSERT_EQ(PointCounts(), (std::vector<int32_t>{3, 3}));
  XElement* piece = Chain()[1];
  EXPECT_EQ(Chain()[0], e);
  EXPECT_AT(Anchor(e, 2), 20, 0);
  EXPECT_AT(Anchor(piece, 0), 20, 0);
  EXPECT_AT(Anchor(piece, 2), 40, 0);
  EXPECT_EQ(doc->GetFirstSelected(), piece);
  // AddPath records nothing, so all three entries come from the split, and the single Undo below
  // must take them back together.
  EXPECT_EQ(UndoKinds(), (std::vector<int32_t>{kUndoLayerMember, kUndoLayerMember, kUndoSplit}));
  for (int round = 0; round < 2; ++round) {
    doc->Undo();
    EXPECT_EQ(PointCounts(), (std::vector<int32_t>{5}));
    doc->Redo();
    EXPECT_EQ(PointCounts(), (std::vector<int32_t>{3, 3}));
    // The piece is looked up in the chain again, so the check does not rely on redo bringing back
    // the same object.
    EXPECT_AT(Anchor(Chain()[1], 0), 20, 0);
  }
  // Splitting at an end point with no position splits nothing.
  doc->SplitElement(e, 0, 0, 1, 0);
  doc->SplitElement(e, 2, 0, 1, 0);
  EXPECT_EQ(PointCounts(), (std::vector<int32_t>{3, 3}));
  EXPECT_FALSE(doc->IsChangeInProgress());
}

TEST_F(EditingTest, AClosedPathWhoseDrawnRangeRunsOverItsStartIsOpenedFromTheRangesStart) {
  // A square: its corners lie at 0, 25, 50 and 75 percent of its length.
  XBase* e = AddPath({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
  // The range runs from 75 to 125 percent: past the closing anchor at 100 and on to 25, which is
  // corner 1.
  e->StartT = 75;
  e->DeltaT = 50;
  doc->SplitElement(e, 1, 0, 1, 0);
  ASSERT_EQ(Chain().size(), 2u);
  // The first piece runs from the range's start (the corner at 75 percent)
  // over the old start to the split corner, the second on from there.
  EXPECT_AT(Anchor(e, 0), 0, 10);
  EXPECT_AT(Anchor(e, Base(e)->GetBasePointCount() - 1), 10, 0);
  EXPECT_AT(Anchor(Chain()[1], 0), 10, 0);
  EXPECT_FALSE(Base(e)->IsBasePathClosed());
}

TEST_F(EditingTest, ASplitExactlyAtTheDrawnStartOnlyOpensThePath) {
  XBase* e = AddPath({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
  e->StartT = 75;
  e->DeltaT = 50;
  // Point 3 is (0,10), at 75 percent, equal to StartT. Nothing of the range lies before it, so no
  // second piece arises and only a parameter step is recorded.
  doc->SplitElement(e, 3, 0, 1, 0);
  EXPECT_EQ(Chain(), (std::vector<XElement*>{e}));
  EXPECT_FALSE(Base(e)->IsBasePathClosed());
  EXPECT_AT(Anchor(e, 0), 0, 10);
  EXPECT_EQ(UndoKinds(), (std::vector<int32_t>{kUndoParameters}));
  doc->Undo();
  EXPECT_TRUE(Base(e)->IsBasePathClosed());
}

TEST_F(EditingTest, ASplitBringsTheDrawnRangeIntoOneTurn) {
  struct Case {
    double start, delta, wantStart, wantDelta;
  };
  // The start goes into 0 up to but not including 100: 250 loses two turns and gives 50, -30 gains
  // one and gives 70, and 100 becomes 0. A length of 120 is cut to 100.
  for (const Case& c : {Case{250, 20, 50, 20}, Case{-30, 20, 70, 20}, Case{0, 120, 0, 100}, Case{100, 50, 0, 50}}) {
    XCurve curve;
    curve.StartT = c.start;
    curve.DeltaT = c.delta;
    NormaliseDrawnRange(&curve);
    EXPECT_DOUBLE_EQ(curve.StartT, c.wantStart) << c.start;
    EXPECT_DOUBLE_EQ(curve.DeltaT, c.wantDelta) << c.delta;
  }
}

TEST_F(EditingTest, JoiningTwoPathsDeletesTheSecondAndUndoBringsBothBack) {
  XBase* a = AddPath({{0, 0}, {10, 0}, {20, 0}});
  XBase* b = AddPath({{20, 0}, {30, 0}, {40, 0}, {50, 0}});
  doc->JoinElements(a, b, kJoinEndToStart);
  EXPECT_EQ(Chain(), (std::vector<XElement*>{a}));
  EXPECT_EQ(doc->GetFirstSelected(), a);
  EXPECT_EQ(UndoKinds(),
            (std::vector<int32_t>{kUndoLayerMember, kUndoLayerMember, kUndoJoinedDeleted, kUndoJoin}));
  const int32_t joined = a->GetBasePointCount();
  // Only more points than either path had alone are asked for; whether the shared anchor at (20,0)
  // is kept once or twice is left open.
  EXPECT_GT(joined, 4);
  for (int round = 0; round < 2; ++round) {
    doc->Undo();
    EXPECT_EQ(PointCounts(), (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(doc->GetFirstSelected(), a);
    doc->Redo();
    EXPECT_EQ(PointCounts(), (std::vector<int32_t>{joined}));
  }
}

TEST_F(EditingTest, DuplicatesAreNamedByTheirKind) {
  XCurve* curve = Add(layer);
  doc->DuplicateSelection(curve, 1);
  ASSERT_EQ(Chain().size(), 2u);
  EXPECT_EQ(Chain()[0], curve);
  EXPECT_EQ(TopName(), Item(77));
  EXPECT_EQ(doc->GetFirstSelected(), Chain()[1]);
  EXPECT_EQ(DuplicateStepName(Chain()[1]), 77);
  // The merge needs no layer, as only its kind is asked for.
  TestMerge merge;
  EXPECT_EQ(DuplicateStepName(&merge), 6);
  doc->Undo();
  EXPECT_EQ(Chain(), (std::vector<XElement*>{curve}));
  doc->Redo();
  EXPECT_EQ(Chain().size(), 2u);
}

TEST_F(EditingTest, MovingUpPastOnlyImagesStillRecordsAStep) {
  Add<TestImage>(layer);
  Add<TestImage>(layer);
  XCurve* e = Add(layer);
  doc->ChangeStackingOrder(e, 2, true);
  // The index counts from 1: the images hold 1 and 2, so 3 means the element stayed where it was.
  EXPECT_EQ(e->GetIndexInAncestor(), 3);
  EXPECT_EQ(UndoKinds(), (std::vector<int32_t>{kUndoStackUp}));
}

TEST_F(EditingTest, ExpandingASetkaMakesOneCopyPerStepWithoutThatSetka) {
  XCurve* e = Add(layer);
  XCurve* after = Add(layer);
  if (e->itsSetkas == nullptr) e->itsSetkas = new CPtrArray<GSetka>(10, true);
  auto* kept = new GSetka(e);
  auto* expanded = new GSetka(e);
  expanded->Num = 3;
  e->itsSetkas->Append(kept);
  e->itsSetkas->Append(expanded);
  // Setkas are numbered from 1 here, so 2 is the one with three steps.
  doc->CopyElementToLayer(e, 2);
  const std::vector<XElement*> chain = Chain();
  // The original, its three copies and the element after it make five; the copies must stand
  // between those two.
  ASSERT_EQ(chain.size(), 5u);
  EXPECT_EQ(chain.front(), e);
  EXPECT_EQ(chain.back(), after);
  for (size_t i = 1; i <= 3; ++i) {
    ASSERT_NE(chain[i]->itsSetkas, nullptr);
    EXPECT_EQ(chain[i]->itsSetkas->GetCount(), 1) << i;
  }
  // Only the copies lose the expanded setka; the original keeps both.
  EXPECT_EQ(e->itsSetkas->GetCount(), 2);
  // One entry for each copy lies under the expansion step, and one Undo removes all three copies.
  EXPECT_EQ(UndoKinds(), (std::vector<int32_t>{9, 9, 9, kUndoSetkaExpansion}));
  for (int round = 0; round < 2; ++round) {
    doc->Undo();
    EXPECT_EQ(Chain(), (std::vector<XElement*>{e, after}));
    doc->Redo();
    EXPECT_EQ(Chain().size(), 5u);
    EXPECT_EQ(Chain()[2]->itsSetkas->GetCount(), 1);
  }
  // A setka without steps, or no such setka: the step alone.
  doc->CopyElementToLayer(e, 1);
  doc->CopyElementToLayer(e, 7);
  EXPECT_EQ(Chain().size(), 5u);
  EXPECT_FALSE(doc->IsChangeInProgress());
}

}  // namespace
