// Links, the drawing chain, the stacking commands, group questions, masks,
// locks and the consistency checks.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "elements/DrawingOrder.h"
#include "elements/Element.h"
#include "ElementTestKinds.h"
#include "foundation/Errors.h"
#include "foundation/PtrArray.h"

using namespace element_test_kinds;

namespace {

using LinksTest = NamedLayer;

TEST_F(LinksTest, AttachingBuildsTheChainInCreationOrderAndGroupsGoLast) {
  XCurve* a = Make("A");
  XCurve* b = Make("B");
  Make<Group>("g");
  XCurve* c = Make("C");
  EXPECT_EQ(Chain(), "A B g C");
  EXPECT_EQ(layer.itsDependants->GetCount(), 4);
  EXPECT_EQ(a->GetSupervisor(), &layer);
  EXPECT_EQ(b->GetPrevDrawn(), a);
  EXPECT_EQ(a->GetPrevDrawn(), &layer);
  EXPECT_EQ(c->GetLastDrawn(), c);
  EXPECT_EQ(a->GetFirstDrawn(), a);
  EXPECT_EQ(c->GetDrawingIndex(), 4);
  EXPECT_TRUE(b->IsInLayerChain());
}

TEST_F(LinksTest, SetAncestorMovesTheBackLink) {
  XCurve* base = Make("B");
  XCurve* other = Make("O");
  XCurve* curve = Make("C", base);
  ASSERT_TRUE(base->itsDependants->Contains(curve));
  curve->SetAncestor(other);
  EXPECT_FALSE(base->itsDependants->Contains(curve));
  EXPECT_TRUE(other->itsDependants->Contains(curve));
  EXPECT_EQ(curve->GetSupervisor(), other);
  // A second AddDependant does not list it twice (it would be deleted twice).
  other->AddDependant(curve);
  EXPECT_EQ(other->itsDependants->GetCount(), 1);
}

TEST_F(LinksTest, AppendingABlockToAnEmptyLayer) {
  // A group with two members, taken out of the chain, appended as one block.
  Group* g = Make<Group>("g");
  XCurve* x = MakeIn("x", g);
  XCurve* y = MakeIn("y", g);
  ASSERT_EQ(Chain(), "x y g");
  layer.itsNextDrawn = nullptr;  // the layer's chain is empty now
  g->itsNextDrawn = x;           // the old end link would close a loop
  g->AppendToDrawingChain(x);
  EXPECT_EQ(layer.itsNextDrawn, x);
  EXPECT_EQ(g->itsNextDrawn, nullptr);
  EXPECT_EQ(Chain(), "x y g");
  (void)y;
  // Appending the block that already ends the chain leaves it as it is.
  g->AppendToDrawingChain(x);
  EXPECT_EQ(Chain(), "x y g");
}

TEST_F(LinksTest, UnlinkAndInsert) {
  XCurve* a = Make("A");
  XCurve* b = Make("B");
  XCurve* c = Make("C");
  EXPECT_EQ(b->UnlinkFromDrawingChain(nullptr), a);
  EXPECT_EQ(Chain(), "A C");
  EXPECT_FALSE(b->IsInLayerChain());
  b->InsertIntoDrawingChain(c, nullptr, true);
  EXPECT_EQ(Chain(), "A C B");
  b->UnlinkFromDrawingChain(nullptr);
  b->InsertBeforeKeepGroup(a, nullptr);
  EXPECT_EQ(Chain(), "B A C");
  // Inserting after the layer puts it first.
  c->UnlinkFromDrawingChain(nullptr);
  c->InsertIntoDrawingChain(nullptr, nullptr, false);
  EXPECT_EQ(Chain(), "C B A");
}

// The stacking commands inside a group g of the layer: A [x y z] g B, with g
// expanded; each case starts from that chain.
struct StackingCase {
  const char* element;
  int32_t command;
  bool possible;
  const char* chain;  // afterwards
};

void PrintTo(const StackingCase& c, std::ostream* out) { *out << c.element << " " << c.command; }

class StackingTest : public NamedLayer, public ::testing::WithParamInterface<StackingCase> {};

TEST_P(StackingTest, MovesInsideTheGroupParent) {
  const StackingCase& c = GetParam();
  Make("A");
  Group* g = Make<Group>("g");
  g->Expanded = 1;
  MakeIn("x", g);
  MakeIn("y", g);
  MakeIn("z", g);
  Make("B");
  ASSERT_EQ(Chain(), "A x y z g B");
  XElement* e = nullptr;
  for (const auto& [element, name] : names) {
    if (name == c.element) e = const_cast<XElement*>(element);
  }
  ASSERT_NE(e, nullptr);
  const XElement* groupBefore = e->itsGroupParent;
  EXPECT_EQ(e->CanChangeDrawingOrder(c.command), c.possible);
  e->ChangeDrawingOrder(c.command);
  EXPECT_EQ(Chain(), c.chain);
  EXPECT_EQ(e->itsGroupParent, groupBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, StackingTest,
    ::testing::Values(StackingCase{"z", kCommandBringToFront, false, "A x y z g B"},
                      StackingCase{"x", kCommandBringToFront, true, "A y z x g B"},
                      StackingCase{"x", kCommandBringForward, true, "A y x z g B"},
                      StackingCase{"z", kCommandBringForward, false, "A x y z g B"},
                      StackingCase{"y", kCommandSendBackward, true, "A y x z g B"},
                      StackingCase{"x", kCommandSendBackward, false, "A x y z g B"},
                      StackingCase{"z", kCommandSendToBack, true, "A z x y g B"},
                      StackingCase{"x", kCommandSendToBack, false, "A x y z g B"},
                      // The container moves with its members.
                      StackingCase{"g", kCommandSendToBack, true, "x y z g A B"},
                      StackingCase{"g", kCommandBringToFront, true, "A B x y z g"},
                      StackingCase{"A", kCommandBringForward, true, "x y z g A B"},
                      StackingCase{"B", kCommandSendBackward, true, "A B x y z g"},
                      StackingCase{"B", kCommandBringToFront, false, "A x y z g B"},
                      StackingCase{"A", 1400, false, "A x y z g B"}));

TEST_F(LinksTest, BringToFrontInACollapsedGroupMakesTheLastMember) {
  Group* g = Make<Group>("g");
  ASSERT_EQ(g->Expanded, 0);
  XCurve* x = MakeIn("x", g);
  MakeIn("y", g);
  ASSERT_EQ(Chain(), "x y g");
  EXPECT_TRUE(x->CanChangeDrawingOrder(kCommandBringToFront));
  x->ChangeDrawingOrder(kCommandBringToFront);
  EXPECT_EQ(Chain(), "y x g");
  EXPECT_EQ(x->itsGroupParent, g);
}

TEST_F(LinksTest, MovingAClippingMaskPastASubgroupKeepsItsRole) {
  Group* g = Make<Group>("g");
  Group* sub = Make<Group>("s");
  sub->UnlinkFromDrawingChain(nullptr);
  sub->InsertBeforeElement(g, nullptr, true);
  MakeIn("u", sub);
  XCurve* mask = MakeIn("m", g);
  ASSERT_EQ(Chain(), "u s m g");
  mask->SetClippingMaskMode(1, nullptr);
  ASSERT_EQ(g->itsClippingMask, mask);
  mask->ChangeDrawingOrder(kCommandSendBackward);
  EXPECT_EQ(Chain(), "m u s g");
  EXPECT_EQ(mask->itsGroupParent, g);
  EXPECT_EQ(g->itsClippingMask, mask);
  EXPECT_EQ(mask->GetClippingMaskMode(), 1);
}

TEST_F(LinksTest, MoveInDrawingOrderIntoAGroupWithAKeyObject) {
  ImageMerge* merge = Make<ImageMerge>("M");
  XElement* clipMask = MakeIn<XCurve>("c", merge);
  clipMask->SetClippingMaskMode(2, nullptr);
  Image* image = Make<Image>("i");
  ASSERT_EQ(Chain(), "i c M");  // a first image goes to the back
  image->MoveInDrawingOrder(nullptr, nullptr, 0, 0);
  ASSERT_EQ(Chain(), "c M i");
  // Before c, into the merge; clipping-mask mode 0 leaves the merge's mask.
  image->MoveInDrawingOrder(clipMask, merge, 0, 3);
  EXPECT_EQ(Chain(), "i c M");
  EXPECT_EQ(image->itsGroupParent, merge);
  EXPECT_EQ(merge->itsKeyObject, image);
  EXPECT_EQ(image->GetKeyObjectMode(), 3);
  EXPECT_EQ(merge->GetKeyObject(), image);
  EXPECT_EQ(merge->itsClippingMask, clipMask);
  // Without a target the block goes to the end, out of every group.
  image->MoveInDrawingOrder(nullptr, merge, 0, 0);
  EXPECT_EQ(Chain(), "c M i");
  EXPECT_EQ(image->itsGroupParent, nullptr);
  EXPECT_EQ(merge->itsKeyObject, nullptr);  // leaving the merge released the role
}

TEST_F(LinksTest, ASecondClippingMaskClearsTheFirst) {
  Group* g = Make<Group>("g");
  XCurve* first = MakeIn("a", g);
  XCurve* second = MakeIn("b", g);
  first->SetClippingMaskMode(1, nullptr);
  second->SetClippingMaskMode(2, nullptr);
  EXPECT_EQ(g->itsClippingMask, second);
  EXPECT_EQ(first->IsClippingMask, 0);
  EXPECT_EQ(second->IsClippingMask, 2);
  EXPECT_EQ(second->GetContainerClippingMask(), second);
  // Releasing an element that is not the mask changes nothing.
  first->SetClippingMaskMode(0, nullptr);
  EXPECT_EQ(g->itsClippingMask, second);
  // A container given that is not the element's own: nothing.
  second->SetClippingMaskMode(0, &layer);
  EXPECT_EQ(g->itsClippingMask, second);
  // The container side: a member with mode 0 releases it.
  g->SetClippingMask(second, 0);
  EXPECT_EQ(g->itsClippingMask, nullptr);
  EXPECT_EQ(second->IsClippingMask, 0);
  // Leaving the group releases the role.
  first->SetClippingMaskMode(1, nullptr);
  first->SetGroupParent(nullptr);
  EXPECT_EQ(g->itsClippingMask, nullptr);
  EXPECT_EQ(first->IsClippingMask, 0);
}

TEST_F(LinksTest, MaskKindsAndModesByContainer) {
  CompoundPath* compound = Make<CompoundPath>("P");
  XCurve* inside = MakeIn("i", compound);
  inside->IsClippingMask = 1;
  EXPECT_EQ(inside->GetMaskKind(), 0);
  EXPECT_EQ(inside->GetClippingMaskMode(), 0);
  XCurve* top = Make("t");
  EXPECT_EQ(top->GetMaskKind(), 4);
  EXPECT_EQ(Make<Font>("f")->GetMaskKind(), 2);
  Image* loose = Make<Image>("j");
  EXPECT_EQ(loose->GetMaskKind(), 0);
  loose->IsKeyObject = 2;
  EXPECT_EQ(loose->GetKeyObjectMode(), 0);  // not inside an image merge
  ImageMerge* merge = Make<ImageMerge>("M");
  Image* member = MakeIn<Image>("k", merge);
  EXPECT_EQ(member->GetMaskKind(), 3);
  EXPECT_TRUE(member->IsMergeImageOf(merge));
  EXPECT_FALSE(member->IsMergeImageOf(compound));
  // A top-level element's container is the layer.
  EXPECT_EQ(top->GetParentContainer(), &layer);
  EXPECT_EQ(inside->GetParentContainer(), compound);
}

TEST_F(LinksTest, GroupQuestions) {
  Group* g = Make<Group>("g");
  Group* sub = Make<Group>("s");
  sub->UnlinkFromDrawingChain(nullptr);
  sub->InsertBeforeElement(g, nullptr, true);
  XCurve* deep = MakeIn("d", sub);
  XCurve* member = MakeIn("m", g);
  XCurve* top = Make("t");
  ASSERT_EQ(Chain(), "d s m g t");
  EXPECT_EQ(member->GetPrevMemberOf(g), sub);  // passing over d, deeper in g
  EXPECT_EQ(member->GetPrevLeafMemberOf(g), deep);
  EXPECT_EQ(deep->GetPrevMemberOf(g), nullptr);
  EXPECT_EQ(top->GetFirstMember(g), deep);
  EXPECT_EQ(top->GetFirstMemberOf(g), sub);
  EXPECT_EQ(deep->FindNextWithGroupParent(g), sub);
  EXPECT_EQ(sub->GetNextMember(g), member);
  EXPECT_EQ(g->GetNextMember(g), nullptr);
  EXPECT_TRUE(deep->IsFirstInGroupParent());
  EXPECT_FALSE(member->IsFirstInGroupParent());
  EXPECT_EQ(layer.GetGroupDepth(), 0);
  EXPECT_EQ(top->GetGroupDepth(), 1);
  EXPECT_EQ(deep->GetGroupDepth(), 3);
  EXPECT_EQ(top->CountMembers(g), 2);  // d and m; s is a container
  EXPECT_TRUE(deep->IsUnderGroup(g));
  EXPECT_FALSE(top->IsUnderGroup(g));
  EXPECT_TRUE(top->IsUnderGroup(nullptr));

  // Shown in the layers list: every group parent expanded, else the
  // outermost collapsed one's answer.
  EXPECT_EQ(deep->GetShownInList(), g);
  g->Expanded = 1;
  EXPECT_EQ(deep->GetShownInList(), sub);
  sub->Expanded = 1;
  EXPECT_EQ(deep->GetShownInList(), deep);
  EXPECT_TRUE(deep->IsFirstShownInLayer());
  g->Expanded = 0;
  EXPECT_EQ(deep->GetShownInList(), g);
  EXPECT_FALSE(deep->IsExpandedChain());
}

TEST_F(LinksTest, EditLocks) {
  XCurve* free = Make("f");
  EXPECT_FALSE(free->IsEditLocked());
  layer.enabled = false;
  EXPECT_TRUE(free->IsLayerLocked());
  EXPECT_TRUE(free->IsEditLocked());
  layer.enabled = true;
  Artwork* artwork = Make<Artwork>("a");
  XCurve* inside = MakeIn("i", artwork);
  EXPECT_TRUE(inside->IsEditLocked());
  EXPECT_FALSE(artwork->IsEditLocked());
  // A paths collection locks what it holds however deep; a plain group
  // locks nothing.
  struct PathsCollection : Group {
    bool IsPlainGroup() const override { return false; }
    bool IsPathsCollection() const override { return true; }
  };
  auto* collection = Make<PathsCollection>("p");
  Group* group = MakeIn<Group>("g", collection);
  XCurve* deep = MakeIn("d", group);
  EXPECT_TRUE(deep->IsEditLocked());
  EXPECT_FALSE(collection->IsEditLocked());
  Group* plain = Make<Group>("q");
  EXPECT_FALSE(MakeIn("e", plain)->IsEditLocked());
  EXPECT_FALSE(free->IsDocumentLocked());  // no document
}

// The checks find a stale copy wherever a link reaches it.
int32_t ThrownCode(const XElement* e) {
  try {
    e->CheckObjectAndLinks();
  } catch (int32_t code) {
    return code;
  }
  return 0;
}

TEST_F(LinksTest, ChecksFindUndoCopiesBehindEveryLink) {
  XCurve* a = Make("A");
  XCurve* b = Make("B");
  EXPECT_TRUE(layer.CheckObjectsFromHere());

  XCurve stale;
  stale.UndoCopy = 1;
  // A planted link: an ancestor that is a stale copy.
  b->itsAncestor = &stale;
  EXPECT_EQ(ThrownCode(b), kMissingObjectError);
  b->itsAncestor = &layer;
  EXPECT_EQ(ThrownCode(b), 0);
  // A link to an element taken out of the document (kept as an undo copy),
  // through a list.
  a->AddImageException(&stale);
  EXPECT_EQ(ThrownCode(a), kMissingObjectError);
  EXPECT_THROW(layer.CheckObjectsFromHere(), int32_t);
  a->RemoveImageException(&stale);
  a->AddImageReference(&stale, 3);
  EXPECT_EQ(ThrownCode(a), kMissingObjectError);
  a->RemoveImageReference(&stale, 0);
  EXPECT_TRUE(layer.CheckObjectsFromHere());
  EXPECT_EQ(ThrownCode(&stale), kMissingObjectError);
}

}  // namespace
