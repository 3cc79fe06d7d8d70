// Pending-update flags, marks over a layer and draw states.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "colour/PaintStyle.h"
#include "elements/CurveElement.h"
#include "elements/Element.h"
#include "elements/ImageRef.h"
#include "elements/Marks.h"
#include "foundation/PtrArray.h"
#include "geometry/NumismaticParams.h"

namespace {

class TestLayer : public XElement {
 public:
  bool IsLayer() const override { return true; }
};

class TestGroup : public XElement {
 public:
  bool IsContainer() const override { return true; }
  bool IsGroup() const override { return true; }
};

class TestImage : public XElement {
 public:
  bool IsRasterImage() const override { return true; }
};

class TestFont : public XElement {
 public:
  bool IsRefractionFont() const override { return true; }
};

// A container that does not answer IsGroup, which lets AChangedMemberMarksItsContainer check
// marking for a container other than TestGroup.
class TestCut : public XElement {
 public:
  bool IsContainer() const override { return true; }
  bool IsCut() const override { return true; }
};

// Kept at namespace scope because CountingPeriod receives nothing but the element. The count
// carries over between tests, so a test must zero it before relying on it.
int gPeriodCalls = 0;
double CountingPeriod(const XElement*) {
  ++gPeriodCalls;
  return 1;
}

// A layer owning its elements through the ancestor tree, with a drawing
// chain in the order the elements were added.
class LayerFixture : public ::testing::Test {
 protected:
  // The ancestor decides whose itsDependants list holds the new element, while the chain position
  // depends on call order alone. Each call appends after `last`, even when the ancestor stands
  // much earlier in the chain. itsGroupParent is not touched, so a test that needs membership sets
  // it by hand.
  template <class T = XElement>
  T* Add(XElement* ancestor) {
    T* element = new T();
    element->itsAncestor = ancestor;
    ancestor->itsDependants->Append(element);
    last->itsNextDrawn = element;
    last = element;
    return element;
  }

  // Walks the drawing chain from the layer itself, so it sees the layer and whatever Add has
  // linked in. An element created outside Add would be missed.
  bool NoMarks() const {
    for (const XElement* x = &layer; x != nullptr; x = x->itsNextDrawn) {
      if (x->Mark != 0) return false;
    }
    return true;
  }

  TestLayer layer;
  // Starts at the layer so that the first Add sets layer.itsNextDrawn, with no special case for an
  // empty chain.
  XElement* last = &layer;
};

TEST_F(LayerFixture, RecalcPropagatesThroughAncestorsAndDirectives) {
  XElement* a = Add(&layer);
  XElement* b = Add(a);
  XElement* c = Add(&layer);
  // Only c's own pointer is set and b's list of directed elements is left alone, so c has to be
  // found through itsDirective. The path is transitive: a reaches b as its dependant, then c
  // through b.
  c->itsDirective = b;
  XElement* unrelated = Add(&layer);

  a->MarkForRecalcAndPropagate();
  EXPECT_EQ(a->NeedsRecalc, 1);
  EXPECT_EQ(b->NeedsRecalc, 1);
  EXPECT_EQ(c->NeedsRecalc, 1);
  EXPECT_EQ(unrelated->NeedsRecalc, 0);
  // Propagation runs from an element to what depends on it, not up to its ancestor, so the layer
  // stays unmarked.
  EXPECT_EQ(layer.NeedsRecalc, 0);
}

TEST_F(LayerFixture, ABatchPropagatesEachTreeOnceWhenItEnds) {
  XElement* a = Add(&layer);
  XElement* b = Add(a);
  XElement* c = Add(&layer);
  c->itsDirective = b;
  XElement* unrelated = Add(&layer);
  {
    RecalcPropagationBatch batch;
    a->MarkForRecalcAndPropagate();
    c->MarkForRecalcAndPropagate();
    // Marked, not yet propagated.
    EXPECT_EQ(a->NeedsRecalc, 1);
    // b shows the delay, since it was not marked directly; c was, so its flag would prove nothing
    // here.
    EXPECT_EQ(b->NeedsRecalc, 0);
    {
      // An inner batch propagates its own trees when it ends.
      RecalcPropagationBatch inner;
      EXPECT_EQ(RecalcPropagationBatch::Current(), &inner);
    }
    // Batches nest like a stack: when the inner one goes out of scope, the outer one is current
    // again and still holds its own pending trees.
    EXPECT_EQ(RecalcPropagationBatch::Current(), &batch);
  }
  EXPECT_EQ(RecalcPropagationBatch::Current(), nullptr);
  EXPECT_EQ(b->NeedsRecalc, 1);
  EXPECT_EQ(c->NeedsRecalc, 1);
  EXPECT_EQ(unrelated->NeedsRecalc, 0);
  EXPECT_EQ(layer.NeedsRecalc, 0);
}

TEST_F(LayerFixture, MarkForRecalcComputesThePeriodOnce) {
  XElement* a = Add(&layer);
  a->itsCurveFunctionSet.Period = &CountingPeriod;
  a->PointCount = 12;
  // Two MarkForRecalc calls follow, and the counter must end at 1. The stored PointCount of 12
  // must also fall to 0, so an outdated count does not survive the mark.
  gPeriodCalls = 0;
  a->MarkForRecalc();
  a->MarkForRecalc();
  EXPECT_EQ(gPeriodCalls, 1);
  EXPECT_EQ(a->Period, 1);
  EXPECT_EQ(a->PointCount, 0);
}

TEST_F(LayerFixture, MarkQuestionsFollowTheLinksAndLeaveNoMarks) {
  XElement* a = Add(&layer);
  XElement* b = Add(&layer);
  b->itsAncestor2 = a;
  // The receiver is the element depended upon: b has a as its second ancestor, so a->DependsOn(b)
  // is true and the reverse is false. Reading the call as plain English gives the wrong direction.
  EXPECT_TRUE(a->DependsOn(b));
  EXPECT_FALSE(b->DependsOn(a));
  EXPECT_TRUE(a->HasMarkedDependents());
  EXPECT_TRUE(NoMarks());

  XElement* d = Add(&layer);
  XElement* e = Add(&layer);
  e->itsDirective = d;
  EXPECT_FALSE(d->HasMarkedDependents());  // directives do not count here
  EXPECT_TRUE(d->DependsOn(e));            // but they do for dependence
  EXPECT_TRUE(NoMarks());

  // A dependant of its own subtree only is not across.
  XElement* child = Add(a);
  (void)child;
  EXPECT_TRUE(a->HasMarkedDependentsOfSelf());  // b, through its second ancestor
  XElement* lone = Add(&layer);
  XElement* loneChild = Add(lone);
  (void)loneChild;
  EXPECT_FALSE(lone->HasMarkedDependentsOfSelf());
  EXPECT_TRUE(NoMarks());
}

TEST_F(LayerFixture, LinksAcrossAGroupAreFound) {
  TestGroup* group = Add<TestGroup>(&layer);
  XElement* member = Add(&layer);
  member->itsGroupParent = group;
  XElement* outside = Add(&layer);
  // Being a member is not a link in itself; the answer turns true only once an ancestor or
  // directive link joins an element inside the group to one outside.
  EXPECT_FALSE(layer.HasLinksAcrossGroup(group, false));
  outside->itsAncestor2 = member;
  EXPECT_TRUE(layer.HasLinksAcrossGroup(group, false));
  outside->itsAncestor2 = nullptr;
  outside->itsDirective = member;
  // The second argument decides whether directive links count. An ancestor link, as in the step
  // before, is found even with false.
  EXPECT_FALSE(layer.HasLinksAcrossGroup(group, false));
  EXPECT_TRUE(layer.HasLinksAcrossGroup(group, true));
  // A member directed by an element outside the group depends on it.
  outside->itsDirective = nullptr;
  member->itsDirective = outside;
  outside->AddDirectedElement(member);
  EXPECT_TRUE(layer.HasLinksAcrossGroup(group, true));
  EXPECT_TRUE(NoMarks());
}

TEST_F(LayerFixture, RebuildNeedsSeveralPaths) {
  XElement* plain = Add(&layer);
  EXPECT_EQ(plain->MarkForRebuild(nullptr), 0);
  EXPECT_EQ(plain->NeedsRebuild, 0);

  XElement* numismatic = Add(&layer);
  numismatic->NumismaticParams.IsNumismatics = 1;
  numismatic->NumismaticParams.NumOffset = 2;
  // The result says whether this call set the flag. 0 can mean either that the element does not
  // qualify, like `plain`, or that it was pending already, so a caller needs NeedsRebuild to tell
  // the two apart.
  EXPECT_EQ(numismatic->MarkForRebuild(nullptr), 1);
  EXPECT_EQ(numismatic->NeedsRebuild, 1);
  EXPECT_EQ(numismatic->MarkForRebuild(nullptr), 0);  // already pending
}

TEST_F(LayerFixture, AChangedMemberMarksItsContainer) {
  TestCut* cut = Add<TestCut>(&layer);
  XElement* member = Add(&layer);
  member->itsGroupParent = cut;
  member->MarkForRecalc();
  EXPECT_EQ(cut->NeedsRecalc, 1);
  EXPECT_EQ(cut->NeedsRedraw, 1);
  EXPECT_EQ(member->NeedsRedraw, 0);  // members are rebuilt, not redrawn

  // Called on the member, yet the cut's flags are cleared as well: the call covers the layer, not
  // just its receiver.
  member->ClearUpdateFlagsInLayer();
  EXPECT_EQ(member->NeedsRecalc, 0);
  EXPECT_EQ(cut->NeedsRecalc, 0);
  EXPECT_EQ(cut->NeedsRedraw, 0);
  EXPECT_EQ(member->DrawState, 1);
}

TEST_F(LayerFixture, ClearingLeavesTheDrawStateOfUnflaggedElements) {
  XElement* quiet = Add(&layer);
  quiet->DrawState = 3;
  XElement* flagged = Add(&layer);
  flagged->NeedsRedraw = 1;
  XElement* hidden = Add(&layer);
  hidden->NeedsRecalc = 1;
  hidden->visible = 0;
  // Three outcomes in one pass: no flag keeps state 3, a flagged visible element gets 1, and a
  // flagged hidden one gets 0 while its flag is still cleared.
  quiet->ClearUpdateFlagsInLayer();
  EXPECT_EQ(quiet->DrawState, 3);
  EXPECT_EQ(flagged->DrawState, 1);
  EXPECT_EQ(hidden->DrawState, 0);
  EXPECT_EQ(hidden->NeedsRecalc, 0);
}

TEST_F(LayerFixture, DrawRangesKeepChangedStatesAndSkipPendingElements) {
  XElement* changed = Add(&layer);
  changed->DrawState = 1;
  XElement* pending = Add(&layer);
  pending->NeedsRecalc = 1;
  XElement* ready = Add(&layer);
  XElement* after = Add(&layer);
  // Both ends of the range are included. `changed` keeps 1, `pending` stays at 0 because it still
  // awaits its recalculation, and `ready`, the last element given, goes from 0 to 2.
  layer.MarkRangeForDraw(false, kFilterAll, changed, ready);
  EXPECT_EQ(changed->DrawState, 1);
  EXPECT_EQ(pending->DrawState, 0);
  EXPECT_EQ(ready->DrawState, 2);
  EXPECT_EQ(after->DrawState, 0);  // past the end of the range

  XElement* run = nullptr;
  // The second argument is optional: with null the call just answers whether a run exists.
  EXPECT_TRUE(layer.FindPendingDrawRun(kFilterAll, nullptr));
  EXPECT_TRUE(layer.FindPendingDrawRun(kFilterAll, &run));
  EXPECT_EQ(run, changed);  // the run ends at the next drawable element in state 0
}

TEST_F(LayerFixture, DrawabilityReadsTheEffectivePaintAndTheGroups) {
  XElement* e = Add(&layer);
  e->itsPaintStyle->itsPaintType = kPaintNothing;
  // The last argument changes how the paint is judged: an element that paints nothing fails with 0
  // but passes with 1, and a filled one passes with 0 but fails with 2.
  EXPECT_FALSE(e->IsDrawable(1, nullptr, 0));
  EXPECT_TRUE(e->IsDrawable(1, nullptr, 1));
  e->itsPaintStyle->itsPaintType = kPaintFill;
  EXPECT_TRUE(e->IsDrawable(1, nullptr, 0));
  EXPECT_FALSE(e->IsDrawable(1, nullptr, 2));

  TestGroup* group = Add<TestGroup>(&layer);
  e->itsGroupParent = group;
  group->visible = 0;
  EXPECT_FALSE(e->IsDrawable(1, nullptr, 0));
  EXPECT_TRUE(e->IsDrawable(1, group, 0));  // the stop group itself is not asked
  // The search begins with the layer itself, so a visible layer is its own answer. Once it is
  // hidden too, nothing remains, because the group is hidden and e belongs to it.
  EXPECT_EQ(layer.FindFirstDrawableFrom(kFilterAll), &layer);
  layer.visible = 0;
  EXPECT_EQ(layer.FindFirstDrawableFrom(kFilterAll), nullptr);
}

TEST_F(LayerFixture, ReferenceListsStaySymmetricAndVanishWhenEmpty) {
  XElement* a = Add(&layer);
  XElement* b = Add(&layer);
  XElement* c = Add(&layer);
  EXPECT_TRUE(a->ToggleImageException(b));
  EXPECT_TRUE(a->HasImageException(b));
  // Toggle returns true for removing as well as for adding, so the result means "changed", not
  // "now present". Removing the last entry drops the list itself, and readers must therefore
  // expect a null pointer instead of an empty list.
  EXPECT_TRUE(a->ToggleImageException(b));
  EXPECT_EQ(a->itsImageExceptions, nullptr);
  EXPECT_FALSE(a->ToggleImageException(nullptr));

  CPtrArray<XElement> exceptions;
  exceptions.Append(b);
  // The null entry must be skipped: two entries go in and the copied list counts 1.
  exceptions.Append(nullptr);
  c->CopyImageExceptionsFrom(&exceptions);
  EXPECT_TRUE(c->HasImageException(b));
  EXPECT_TRUE(b->HasImageException(c));
  ASSERT_NE(c->itsImageExceptions, nullptr);
  EXPECT_EQ(c->itsImageExceptions->GetCount(), 1);

  a->AddImageReference(b, 1);
  a->AddImageReference(b, 2);
  a->AddImageReference(b, 2);  // present already
  a->AddImageReference(c, 1);
  // A reference is identified by element and number together: (b, 1), (b, 2) and (c, 1) make
  // three, and the repeated (b, 2) adds nothing.
  EXPECT_EQ(a->itsImageReferences->GetCount(), 3);
  EXPECT_EQ(a->FindImageReference(2), b);
  a->RemoveImageReference(b, 0);  // every reference to b
  EXPECT_FALSE(a->HasImageReference(b, 1));
  EXPECT_FALSE(a->HasImageReference(b, 2));
  EXPECT_TRUE(a->HasImageReference(c, 1));
  EXPECT_TRUE(a->ToggleImageReference(c, 1));
  EXPECT_EQ(a->itsImageReferences, nullptr);

  // Copies get references back; removing all removes those too.
  CPtrArray<XImageReference> references;
  AppendImageReference(&references, b, 3);
  a->CopyImageReferencesFrom(&references);
  // The source entries are deleted before the checks, so a must hold references of its own, not
  // pointers into this list.
  references.DeleteAll();
  EXPECT_TRUE(a->HasImageReference(b, 3));
  EXPECT_TRUE(b->HasImageReference(a, 3));
  EXPECT_TRUE(a->HasImageReferences());
  a->RemoveAllImageReferences();
  EXPECT_EQ(a->itsImageReferences, nullptr);
  EXPECT_EQ(b->itsImageReferences, nullptr);

  CPtrArray<XElement> directed;
  directed.Append(b);
  a->CopyDirectedElementsFrom(&directed);
  // Copying the list also sets the back pointer of each directed element, here from b to a.
  EXPECT_EQ(b->itsDirective, a);
  a->RemoveDirectedElement(b);
  EXPECT_EQ(a->itsDirectedElements, nullptr);
}

TEST_F(LayerFixture, AnImageIsUsedByLaterElementsWithSeveralPaths) {
  TestImage* image = Add<TestImage>(&layer);
  XElement* plain = Add(&layer);
  EXPECT_FALSE(image->IsImageUsed());
  XElement* numismatic = Add(&layer);
  numismatic->NumismaticParams.IsNumismatics = 1;
  numismatic->NumismaticParams.NumLineWidth = 1;
  EXPECT_TRUE(image->IsImageUsed());
  // The two kinds work in opposite ways. An element with several paths uses an earlier image until
  // an exception excludes it, while a font uses it only once a reference names it.
  numismatic->AddImageException(image);
  EXPECT_FALSE(image->IsImageUsed());
  TestFont* font = Add<TestFont>(&layer);
  font->AddImageReference(image, 1);
  EXPECT_FALSE(image->IsImageUsed());  // only number 0 counts for a font
  // 0 is an ordinary number when a reference is added, whereas RemoveImageReference takes 0 to
  // mean every number.
  font->AddImageReference(image, 0);
  EXPECT_TRUE(image->IsImageUsed());
  (void)plain;

  // A numismatic line width needs an isolated copy; so does line-width
  // modulation.
  EXPECT_TRUE(numismatic->NeedsIsolatedRecalc());
  EXPECT_FALSE(plain->NeedsIsolatedRecalc());
  plain->LineWidthModParams.IsLW = 1;
  EXPECT_TRUE(plain->NeedsIsolatedRecalc());
}

TEST_F(LayerFixture, AChangedStripeMaskMarksTheFontDrawnAfterIt) {
  XCurve* mask = Add<XCurve>(&layer);
  TestFont* font = Add<TestFont>(&layer);
  // The link is entered on both elements with the same number. The second half of the test repeats
  // it exactly and changes only the drawing order, so the different result comes from that order.
  mask->AddImageReference(font, 1);
  font->AddImageReference(mask, 1);
  mask->MarkForRecalc();
  EXPECT_EQ(font->NeedsRecalc, 1);

  // A font drawn before the element does not use it as a stripe mask.
  TestFont* earlier = Add<TestFont>(&layer);
  XCurve* later = Add<XCurve>(&layer);
  later->AddImageReference(earlier, 1);
  earlier->AddImageReference(later, 1);
  later->MarkForRecalc();
  EXPECT_EQ(earlier->NeedsRecalc, 0);
}

// Keeps just the element and position of each entry, in call order. The kind, list and item
// numbers are checked on every call, so both recording methods must pass the same three.
class RecordingUndo : public MarksUndoDocument {
 public:
  void RecordUndoWithInts(XElement* element, int32_t kind, int32_t list, int32_t item, XElement*, int32_t,
                          int32_t position, int32_t, int32_t) override {
    EXPECT_EQ(kind, 9);
    EXPECT_EQ(list, 2022);
    EXPECT_EQ(item, 7);
    entries.emplace_back(element, position);
  }
  // The layer is in no dependants list here, so its position comes from this call. 42 cannot be
  // mistaken for a list position in these small trees.
  int32_t HasLayer(const XElement*) const override { return 42; }
  std::vector<std::pair<XElement*, int32_t>> entries;
};

TEST_F(LayerFixture, UndoEntriesForASubtreeGoDependantsFirstLastFirst) {
  XElement* a = Add(&layer);
  XElement* a1 = Add(a);
  XElement* a2 = Add(a);
  XElement* b = Add(&layer);
  RecordingUndo undo;
  // Positions count from 1 within the ancestor's own list: a is 1 and b is 2 under the layer, a1
  // is 1 and a2 is 2 under a. Going last first gives b, then a2 and a1 before their ancestor a,
  // and the layer at the end.
  layer.RecordUndoForSubtree(&undo);
  const std::vector<std::pair<XElement*, int32_t>> expected = {
      {b, 2}, {a2, 2}, {a1, 1}, {a, 1}, {&layer, 42}};
  EXPECT_EQ(undo.entries, expected);

  undo.entries.clear();
  a2->Mark = 1;
  b->Mark = 1;
  // Unlike the subtree call, this one goes forwards along the chain and records only elements
  // whose Mark is set. Both entries have position 2, since a2 and b are each second in their own
  // ancestor's list.
  layer.RecordUndoForMarked(&undo);
  // In drawing order: a, a1, a2, b.
  const std::vector<std::pair<XElement*, int32_t>> marked = {{a2, 2}, {b, 2}};
  EXPECT_EQ(undo.entries, marked);
}

}  // namespace
