// The structural undo steps: elements and layers taken away and made again,
// each step undone and redone twice and the document compared with its
// state before and after the step: the elements' parameters, their links
// (ancestor, second ancestor, directive, group parent), their indices in
// their ancestors and their drawing order.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/UndoObject.h"
#include "element_kinds/Group.h"
#include "element_kinds/LineSet.h"
#include "element_kinds/RefractionFont.h"
#include "element_kinds/TextObject.h"
#include "images/ImageGroup.h"
#include "images/ImageMerge.h"
#include "images/PlacedImage.h"
#include "images/ScreenObject.h"
#include "elements/ElementCopy.h"
#include "elements/ElementDifference.h"
#include "elements/Setka.h"
#include "tests/document/DocTestKinds.h"
#include "tests/document/RandomStructuralEdits.h"

namespace {

using namespace doc_test;

// One element as the comparison sees it: links as places in the document's
// drawing order, so that an element made again compares equal.
struct ElementShape {
  // The first five are places counted from 1 over all layers and their chains, with 0 for no link
  // and -1 for a link to something outside the document. The index is the place among the
  // ancestor's dependants, and the last is how many dependants the element has itself.
  int32_t layer, ancestor, ancestor2, directive, group, index, dependants;
  // This makes a shape movable but not copyable, so lists of shapes are moved or passed by
  // reference.
  std::unique_ptr<XCurve> parameters;
};

// A test takes Shape() before a change, makes and records the change, and hands the first shape to
// RoundTrips, which takes the second one itself. Pointers to elements must not be trusted across
// an undo and redo, since an element may come back as another object; the tests then fetch it from
// a record, the selection or the chain.
class StructuralUndoTest : public LayersDocTest {
 protected:
  void SetUp() override {
    // The base class goes first, because doc is used on the next line.
    LayersDocTest::SetUp();
    doc->keepUndo = true;
  }

  XCurve* AddCurve(XGodFather* layer, double width, XElement* ancestor = nullptr) {
    // The width also serves as a label. Curves that must be told apart get different widths, so
    // one that comes back at another's place shows up in the parameters.
    return AddCurveTo(layer, width, ancestor);
  }

  // Every layer from the bottom up, each followed by its chain.
  std::vector<XElement*> AllElements() const {
    std::vector<XElement*> out;
    for (int32_t i = 1; i <= doc->itsLayers->GetCount(); ++i) {
      XGodFather* layer = doc->itsLayers->GetItem(i);
      out.push_back(layer);
      // The limit ends the walk if a broken step has linked the chain into a ring; the test then
      // fails on the comparison instead of running for ever.
      for (XElement* x = layer->itsNextDrawn; x != nullptr && out.size() < 10000; x = x->itsNextDrawn)
        out.push_back(x);
    }
    return out;
  }

  std::vector<ElementShape> Shape() const {
    const std::vector<XElement*> all = AllElements();
    std::map<const XElement*, int32_t> place;
    // Places start at 1 because 0 is taken by the null link. With one layer holding curves a and
    // b, the layer is 1, a is 2 and b is 3; if b is made again at another address in the same
    // place, it is 3 again.
    for (size_t i = 0; i < all.size(); ++i) place[all[i]] = static_cast<int32_t>(i) + 1;
    auto at = [&](const XElement* x) {
      if (x == nullptr) return 0;
      // The pointer is only looked up, not followed, so a link to an element that has been deleted
      // gives -1 without touching its memory.
      const auto found = place.find(x);
      return found != place.end() ? found->second : -1;  // -1: not in the document
    };
    std::vector<ElementShape> out;
    for (XElement* x : all) {
      auto copy = std::make_unique<XCurve>();
      // The parameters are copied into a curve that belongs to the shape, because the element
      // itself may be deleted by the undo before the two shapes are compared.
      copy->CopyParametersFrom(x, kCopyParametersOnly);
      // The values stand in the order of the fields. A layer gets 0 for its layer and its index,
      // and a missing list of dependants counts the same as an empty one.
      out.push_back({at(x->IsLayer() ? nullptr : x->GetLayer()), at(x->itsAncestor), at(x->itsAncestor2),
                     at(x->itsDirective), at(x->itsGroupParent), x->IsLayer() ? 0 : x->GetIndexInAncestor(),
                     x->itsDependants != nullptr ? x->itsDependants->GetCount() : 0, std::move(copy)});
    }
    return out;
  }

  static void ExpectSame(const std::vector<ElementShape>& a, const std::vector<ElementShape>& b, const char* when) {
    // The loop below reads both lists at the same index, so unequal lengths must stop here. ASSERT
    // leaves this function only; the caller goes on.
    ASSERT_EQ(a.size(), b.size()) << when;
    for (size_t i = 0; i < a.size(); ++i) {
      // The number in the message counts from 1 like the places in the shapes, so it can be
      // matched with the links that are reported.
      SCOPED_TRACE(std::string(when) + ", element " + std::to_string(i + 1));
      EXPECT_EQ(a[i].layer, b[i].layer);
      EXPECT_EQ(a[i].ancestor, b[i].ancestor);
      EXPECT_EQ(a[i].ancestor2, b[i].ancestor2);
      EXPECT_EQ(a[i].directive, b[i].directive);
      EXPECT_EQ(a[i].group, b[i].group);
      EXPECT_EQ(a[i].index, b[i].index);
      EXPECT_EQ(a[i].dependants, b[i].dependants);
      ElementDifference report{};
      // True means equal. The report is only there for the call; its contents are not looked at.
      EXPECT_TRUE(a[i].parameters->CompareParameters(b[i].parameters.get(), &report));
    }
  }

  // No record of either stack names an element that is neither in the
  // document nor a saved copy.
  void ExpectRecordsNameLiveElementsOrCopies() const {
    const std::vector<XElement*> all = AllElements();
    for (CPtrArray<XUndoObject>* stack : {doc->itsUndoStack, doc->itsRedoStack}) {
      for (int32_t i = 1; i <= stack->GetCount(); ++i) {
        const XUndoObject* record = stack->GetItem(i);
        const XElement* element = record->itsElement;
        // Head records of a step may name no element at all, and a saved copy is by its nature
        // outside the document. Every other element must be found among those walked.
        if (element == nullptr || element->IsUndoCopy()) continue;
        EXPECT_NE(std::find(all.begin(), all.end(), element), all.end()) << "record " << i;
      }
    }
  }

  // Undo and redo of the newest step, twice, comparing with the states
  // before and after it.
  void RoundTrips(const std::vector<ElementShape>& before, int32_t steps = 1) {
    // Taken when the method is called, so the step must be complete by then and the document must
    // not have been changed further.
    const std::vector<ElementShape> after = Shape();
    // The second round works on the elements that the first one made again, so it finds records
    // and links that still point to their predecessors.
    for (int round = 0; round < 2; ++round) {
      for (int32_t i = 0; i < steps; ++i) doc->Undo();
      ExpectSame(Shape(), before, "undone");
      ExpectRecordsNameLiveElementsOrCopies();
      for (int32_t i = 0; i < steps; ++i) doc->Redo();
      ExpectSame(Shape(), after, "redone");
      ExpectRecordsNameLiveElementsOrCopies();
    }
    // An undo or redo that leaves its change open would pass the comparisons, so this is asked
    // separately.
    EXPECT_FALSE(doc->IsChangeInProgress());
  }

  // The arrays count from 1, so the newest record is at GetCount(), and the stack must not be
  // empty. When a step has several records the head is recorded last, so this gives the kind of
  // the head.
  int32_t TopKind() const { return doc->itsUndoStack->GetItem(doc->itsUndoStack->GetCount())->itsKind; }
};

TEST_F(StructuralUndoTest, ACreatedElementIsTakenAwayAndMadeAgainWithItsLinksAndTheRecordsFollowIt) {
  XGodFather* layer = AddLayer();
  XCurve* a = AddCurve(layer, 10);
  XCurve* b = AddCurve(layer, 20);
  XCurve* directive = AddCurve(layer, 30);
  const std::vector<ElementShape> before = Shape();
  // The new element: a dependant of a, drawn before b's block, with b as
  // second ancestor and a directive.
  XCurve* n = AddCurve(layer, 40, a);
  // All links are set before the record is made. The directive needs both sides: the element
  // points to it, and it lists the element.
  n->itsAncestor2 = b;
  n->itsDirective = directive;
  directive->AddDirectedElement(n);
  // Recorded after the element is in place, unlike a parameter step, which has to be recorded
  // before the change.
  doc->RecordUndoForElement(n, kUndoElementCreated, 2022, 4, n, 0, 0, 0, 0);
  RoundTrips(before);
  EXPECT_EQ(TopKind(), kUndoElementCreated);

  // A later parameter step names the element made again, and takes back
  // its own change on it.
  XElement* made = doc->itsUndoStack->GetItem(doc->itsUndoStack->GetCount())->itsElement;
  // n is not used from here on, because the redo may have made another object in its place. The
  // newest record names the current one.
  ASSERT_FALSE(made->IsUndoCopy());
  // Recorded while the old width is still there; that is the state the undo goes back to.
  doc->RecordUndoForElement(made, kUndoParameters, 2022, 2, made, 0, 0, 0, 0);
  made->Width = 99;
  doc->Undo();  // the width
  doc->Undo();  // the creation
  // The step undone first lies at the bottom of the redo stack. Its element went away with the
  // undone creation, so the record must have been turned to a saved copy.
  EXPECT_EQ(doc->itsRedoStack->GetItem(1)->itsKind, kUndoParameters);
  EXPECT_TRUE(doc->itsRedoStack->GetItem(1)->itsElement->IsUndoCopy());
  doc->Redo();
  doc->Redo();
  // After the two redos the newest record is the parameter step. It must name the element in the
  // document again, and the width of 99 shows that the change was applied to that element.
  XElement* again = doc->itsUndoStack->GetItem(doc->itsUndoStack->GetCount())->itsElement;
  EXPECT_FALSE(again->IsUndoCopy());
  EXPECT_EQ(again->Width, 99);
  // The list on the directive's side has to be rebuilt too, not only the element's pointer to it.
  EXPECT_TRUE(directive->itsDirectedElements->Contains(again));
  // One below the top is the creation's record, which must follow the new element just as the
  // parameter step does.
  EXPECT_FALSE(doc->itsUndoStack->GetItem(doc->itsUndoStack->GetCount() - 1)->itsElement->IsUndoCopy());
}

TEST_F(StructuralUndoTest, ANewLayerWithElementsGoesDependantsFirstAndComesBack) {
  XGodFather* first = AddLayer();
  AddCurve(first, 1);
  doc->SetCurrentLayer(first);
  const std::vector<ElementShape> before = Shape();
  // A layer with a tree of three levels, recorded as a copied layer is.
  XGodFather* copy = AddLayer();
  // The curve 20 stands on a and the curve 30 on b, so the undo has to take them away from the
  // deepest level up, and the redo has to make them from the top down.
  XCurve* a = AddCurve(copy, 10);
  XCurve* b = AddCurve(copy, 20, a);
  AddCurve(copy, 30, b);
  AddCurve(copy, 40);
  // The members are recorded first and the head after them. Together they are one step, so a
  // single Undo takes back the layer and all it holds.
  copy->RecordUndoForSubtree(doc->GetMarksUndoDocument());
  // The head has no element of its own and names the layer that was current before; the undo
  // returns to it, as the end of the test shows.
  doc->RecordUndoForElement(nullptr, kUndoNewLayer, 2022, 39, first, 0, 0, 0, 0);
  doc->SetCurrentLayer(copy);
  RoundTrips(before);
  doc->Undo();
  // The shapes do not contain the current layer, so it is checked by itself.
  EXPECT_EQ(doc->itsCurrentLayer, first);
  EXPECT_EQ(doc->itsLayers->GetCount(), 1);
}

TEST_F(StructuralUndoTest, ADeletedLayerComesBackWhenItsMembersWaitForAncestorsAndSecondAncestors) {
  XGodFather* bottom = AddLayer();
  AddCurve(bottom, 1);
  XGodFather* middle = AddLayer();
  XGodFather* top = AddLayer();
  AddCurve(top, 2);
  // Two trees; a curve of the first takes an element of the second, which
  // is recorded after it, as second ancestor; one element of the second
  // tree is drawn inside the first tree's run.
  XCurve* t1 = AddCurve(middle, 10);
  XCurve* t1a = AddCurve(middle, 11, t1);
  XCurve* t1b = AddCurve(middle, 12, t1a);
  XCurve* t2 = AddCurve(middle, 20);
  XCurve* t2a = AddCurve(middle, 21, t2);
  // t2a belongs to the other tree. When the layer is rebuilt, t1b is met before this element
  // exists, so the link has to be filled in later.
  t1b->itsAncestor2 = t2a;
  // Taking the element out of the chain and putting it in before t1a moves its drawing place only.
  // Its ancestor is still t2, so drawing order and tree order no longer agree.
  t2a->UnlinkFromDrawingChain(nullptr);
  t2a->itsNextDrawn = nullptr;
  t2a->InsertBeforeKeepGroup(t1a, nullptr);
  // Puts t2 first among the layer's dependants, although t1 was added before it, so the index too
  // has to be restored from the record and not from the order of making.
  t2->SetIndexInAncestor(1);
  const std::vector<ElementShape> before = Shape();
  doc->SetCurrentLayer(middle);
  doc->DeleteCurrentLayer();
  // Three layers were added, so two remain. The deleted one was in the middle and has to return
  // between them.
  EXPECT_EQ(doc->itsLayers->GetCount(), 2);
  // The round trips start from the deletion undone.
  const std::vector<ElementShape> after = Shape();
  for (int round = 0; round < 2; ++round) {
    doc->Undo();
    ExpectSame(Shape(), before, "undone");
    ExpectRecordsNameLiveElementsOrCopies();
    doc->Redo();
    ExpectSame(Shape(), after, "redone");
    ExpectRecordsNameLiveElementsOrCopies();
  }
}

TEST_F(StructuralUndoTest, AThreeLayerMergeRebuildsEachLayerAtItsPlaceWithItsElementsInOrder) {
  std::vector<XGodFather*> layers;
  for (int i = 0; i < 3; ++i) {
    XGodFather* layer = AddLayer();
    layers.push_back(layer);
    // The widths tell the layers apart: 1, 2, 3 in the first, 11, 12, 13 in the second and 21, 22,
    // 23 in the third.
    XCurve* a = AddCurve(layer, 10 * i + 1);
    AddCurve(layer, 10 * i + 2, a);
    AddCurve(layer, 10 * i + 3);
  }
  const std::vector<ElementShape> before = Shape();
  // The middle layer is current, so the merge takes in elements from a layer below and from one
  // above.
  doc->SetCurrentLayer(layers[1]);
  doc->MergeAllLayers();
  ASSERT_EQ(doc->itsLayers->GetCount(), 1);
  RoundTrips(before);
  // Compared by address: the layer that was current is the one that remains, and it is still the
  // same object after two rounds.
  EXPECT_EQ(doc->itsCurrentLayer, layers[1]);
}

TEST_F(StructuralUndoTest, AReleasedTreeAndADuplicateBatchComeAndGo) {
  XGodFather* layer = AddLayer();
  XCurve* keep = AddCurve(layer, 1);
  XCurve* e = AddCurve(layer, 2);
  AddCurve(layer, 3, e);
  AddCurve(layer, 4);
  doc->SetCurrentLayer(layer);
  const std::vector<ElementShape> before = Shape();
  // e has a dependant, so more than the selected element is affected by the release.
  doc->SelectOnly(e);
  doc->ReleaseSelectedElement();
  EXPECT_EQ(TopKind(), kUndoReleased);
  RoundTrips(before);

  // Elements added as one batch (a duplicate through records).
  const std::vector<ElementShape> beforeAdding = Shape();
  XCurve* d = AddCurve(layer, 5, keep);
  XCurve* dd = AddCurve(layer, 6, d);
  // The ancestor d is recorded before dd, which stands on it. The casts give the braced list a
  // single type.
  for (XElement* x : {static_cast<XElement*>(d), static_cast<XElement*>(dd)})
    doc->RecordUndoWithInts(x, kUndoLayerMember, 2022, 6, x, 0, x->GetIndexInAncestor(), 0, 0);
  // The head closes the batch: the member records before it are undone and redone together with
  // it.
  doc->RecordUndoForElement(nullptr, kUndoDuplicate, 2022, 37, keep, 0, 0, 0, 0);
  RoundTrips(beforeAdding);
}

TEST_F(StructuralUndoTest, ASplitAndAJoinExchangeBothStatesTwice) {
  XGodFather* layer = AddLayer();
  XCurve* e = AddCurve(layer, 10);
  AddCurve(layer, 99);
  // A split: the element's former state, then the new piece drawn after it.
  const std::vector<ElementShape> beforeSplit = Shape();
  // Recorded before the width changes, so the record holds the 10. The split then shares it out as
  // 4 for the element and 6 for the piece.
  doc->RecordUndoWithInts(e, kUndoLayerMember, 2022, 2, e, 0, 0, 0, 0);
  e->Width = 4;
  auto* piece = new XCurve();
  piece->AssignFrom(e, kDependantsNone, kCopyNewElement);
  // The piece is in no chain yet, so its own link is cleared before it is inserted.
  piece->itsNextDrawn = nullptr;
  // The ancestor is set before the recording below, which asks for the piece's index among that
  // ancestor's dependants.
  piece->SetAncestor(layer);
  piece->InsertIntoDrawingChain(e, nullptr, false);
  piece->Width = 6;
  // The piece is recorded only after it has its place and its final width.
  doc->RecordUndoWithInts(piece, kUndoLayerMember, 2022, 6, piece, 0, piece->GetIndexInAncestor(), 0, 0);
  doc->RecordUndoForElement(nullptr, kUndoSplit, 2022, 68, nullptr, 0, 0, 0, 0);
  RoundTrips(beforeSplit);
  // After the redo the new piece is the selected element. Its width of 6 tells it from e, which
  // has 4.
  EXPECT_EQ(doc->GetFirstSelected()->Width, 6);

  // A join of e with the piece: both former states, then the piece
  // deleted as the step's kind-12 member.
  XElement* a = e;
  // Taken from the selection, because the round trips may have replaced the piece made above by
  // another object.
  XElement* b = doc->GetFirstSelected();
  const std::vector<ElementShape> beforeJoin = Shape();
  // Both states are recorded before either element is changed, so that the undo can give them back
  // as they were.
  doc->RecordUndoWithInts(a, kUndoLayerMember, 2022, 2, a, 0, 0, 0, 0);
  doc->RecordUndoWithInts(b, kUndoLayerMember, 2022, 2, b, 0, 0, 0, 0);
  a->Width = 10;
  // The piece is selected and about to be deleted, so the selection is emptied first.
  doc->SelectNone(nullptr);
  // This has to come before DeleteElement: the record needs the element and its index while it
  // still has both.
  doc->RecordUndoWithInts(b, kUndoJoinedDeleted, 2022, 7, b, 0, b->GetIndexInAncestor(), 0, 0);
  doc->DeleteElement(b);
  doc->RecordUndoForElement(nullptr, kUndoJoin, 2022, 69, nullptr, 0, 0, 0, 0);
  RoundTrips(beforeJoin);
  doc->Undo();
  EXPECT_EQ(doc->GetFirstSelected(), a);
  // The join has four records: two former states, the deletion and the head. After the undo the
  // deletion's record lies fourth from the top of the redo stack and has changed its kind.
  EXPECT_EQ(doc->itsRedoStack->GetItem(doc->itsRedoStack->GetCount() - 3)->itsKind, kUndoJoinedUndone);
  doc->Redo();
  // The redo turns the kind back, and the record lies directly under the head again, where it was
  // recorded.
  EXPECT_EQ(doc->itsUndoStack->GetItem(doc->itsUndoStack->GetCount() - 1)->itsKind, kUndoJoinedDeleted);
}

TEST_F(StructuralUndoTest, MissingRecordsUnderASplitOrJoinHeadLeaveTheDocument) {
  XGodFather* layer = AddLayer();
  AddCurve(layer, 1);
  const std::vector<ElementShape> before = Shape();
  for (UndoKind kind : {kUndoSplit, kUndoJoin}) {
    // A head without any member records below it. Undo and redo have to stop at what is there and
    // must not take records of other steps for members.
    doc->RecordUndoForElement(nullptr, kind, 2022, 68, nullptr, 0, 0, 0, 0);
    doc->Undo();
    doc->Redo();
    ExpectSame(Shape(), before, "lone head");
  }
}

TEST_F(StructuralUndoTest, AContainerMadeFromTheSelectionGivesItsMembersBackTheirPlaces) {
  XGodFather* layer = AddLayer();
  doc->SetCurrentLayer(layer);
  XCurve* a = AddCurve(layer, 1);
  AddCurve(layer, 2);
  XCurve* c = AddCurve(layer, 3);
  AddCurve(layer, 4);
  const std::vector<ElementShape> before = Shape();
  // The later element is selected first and an unselected one lies between the two, so neither the
  // order of the selection nor neighbouring places can stand in for the recorded places.
  doc->SelectOnly(c);
  doc->AddToSelection(a);
  doc->WrapSelection(kWrapGroup);
  ASSERT_EQ(TopKind(), kUndoContainerMade);
  XElement* group = doc->GetFirstSelected();
  ASSERT_NE(group, nullptr);
  // Asked before the round trips, while a and group are known to be the objects of the wrapping.
  EXPECT_EQ(a->itsGroupParent, group);
  RoundTrips(before);
}

// The chain of the layer after the layer, up to the limit.
std::vector<XElement*> ChainOf(XGodFather* layer) {
  std::vector<XElement*> out;
  // The layer itself is not part of the result. The limit serves as in AllElements: a ring ends
  // the walk and fails the comparison.
  for (XElement* x = layer->itsNextDrawn; x != nullptr && out.size() < 1000; x = x->itsNextDrawn) out.push_back(x);
  return out;
}

TEST_F(StructuralUndoTest, UngroupingPutsTheMembersAfterTheContainersPlaceInTheirOrder) {
  XGodFather* layer = AddLayer();
  doc->SetCurrentLayer(layer);
  XCurve* a = AddCurve(layer, 1);
  XCurve* b = AddCurve(layer, 2);
  XCurve* c = AddCurve(layer, 3);
  XCurve* d = AddCurve(layer, 4);
  doc->SelectOnly(a);
  doc->AddToSelection(c);
  doc->WrapSelection(kWrapGroup);
  XElement* group = doc->GetFirstSelected();
  ASSERT_NE(group, nullptr);
  // Wrapping draws the members together and the container directly after them, so c has moved in
  // front of b.
  ASSERT_EQ(ChainOf(layer), (std::vector<XElement*>{a, c, group, b, d}));
  const std::vector<ElementShape> before = Shape();
  const int32_t steps = doc->itsUndoStack->GetCount();
  doc->UngroupContainer();
  EXPECT_EQ(TopKind(), kUndoWrappedInFrame);
  EXPECT_EQ(doc->itsUndoStack->GetCount(), steps + 3);  // a step for each member, then the head
  // Ungrouping only takes the container out of the chain. c stays in front of b and does not
  // return to its place from before the wrapping.
  EXPECT_EQ(ChainOf(layer), (std::vector<XElement*>{a, c, b, d}));
  EXPECT_EQ(a->itsGroupParent, nullptr);
  EXPECT_EQ(c->itsGroupParent, nullptr);
  RoundTrips(before);
}

TEST_F(StructuralUndoTest, UngroupingKeepsAMemberContainerWithItsMembers) {
  XGodFather* layer = AddLayer();
  doc->SetCurrentLayer(layer);
  XCurve* a = AddCurve(layer, 1);
  XCurve* b = AddCurve(layer, 2);
  XCurve* c = AddCurve(layer, 3);
  doc->SelectOnly(a);
  doc->AddToSelection(b);
  doc->WrapSelection(kWrapGroup);
  XElement* inner = doc->GetFirstSelected();
  ASSERT_NE(inner, nullptr);
  doc->SelectOnly(c);
  doc->WrapSelection(kWrapGroup);
  XElement* outer = doc->GetFirstSelected();
  ASSERT_NE(outer, nullptr);
  inner->MoveInDrawingOrder(c, outer, 0, 0);  // the inner block before c, inside
  // Being moved in front of a member has also made the inner container a member of the outer one,
  // which the rest of the test relies on.
  ASSERT_EQ(inner->itsGroupParent, outer);
  ASSERT_EQ(ChainOf(layer), (std::vector<XElement*>{a, b, inner, c, outer}));
  const std::vector<XElement*> chain = ChainOf(layer);
  // The outer container is last, so the expected order after ungrouping is this chain without its
  // final element.
  ASSERT_EQ(chain.back(), outer);
  const std::vector<ElementShape> before = Shape();
  doc->UngroupContainer();
  // The same order without the outer container; the inner one keeps its members.
  EXPECT_EQ(ChainOf(layer), std::vector<XElement*>(chain.begin(), chain.end() - 1));
  // Only the direct members lose their group parent. a and b are members of the inner container
  // and keep it.
  EXPECT_EQ(inner->itsGroupParent, nullptr);
  EXPECT_EQ(c->itsGroupParent, nullptr);
  EXPECT_EQ(a->itsGroupParent, inner);
  EXPECT_EQ(b->itsGroupParent, inner);
  RoundTrips(before);
}

TEST_F(StructuralUndoTest, UngroupingAnEmptyContainerDeletesIt) {
  XGodFather* layer = AddLayer();
  doc->SetCurrentLayer(layer);
  XCurve* a = AddCurve(layer, 1);
  // No element was selected by the test, so the container gets no members: the chain holds the
  // curve and the container and nothing else.
  doc->WrapSelection(kWrapGroup);
  XElement* group = doc->GetFirstSelected();
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(ChainOf(layer).size(), 2u);
  const std::vector<ElementShape> before = Shape();
  doc->UngroupContainer();
  EXPECT_EQ(ChainOf(layer), (std::vector<XElement*>{a}));
  EXPECT_EQ(TopKind(), kUndoWrappedInFrame);
  RoundTrips(before);
  // Something that is no container is left alone.
  const int32_t steps = doc->itsUndoStack->GetCount();
  doc->SelectOnly(a);
  // The selected curve has no container to open, so no step may be recorded; an empty one would
  // cost the user an undo that does nothing.
  doc->UngroupContainer();
  EXPECT_EQ(doc->itsUndoStack->GetCount(), steps);
  EXPECT_EQ(ChainOf(layer), (std::vector<XElement*>{a}));
}

TEST_F(StructuralUndoTest, ADeletedContainerGoesWithItsMembersAndComesBack) {
  XGodFather* layer = AddLayer();
  doc->SetCurrentLayer(layer);
  XCurve* a = AddCurve(layer, 1);
  XCurve* b = AddCurve(layer, 2);
  XCurve* c = AddCurve(layer, 3);
  XCurve* e = AddCurve(layer, 5, c);  // depends on a member, inside the container
  doc->SelectOnly(a);
  doc->AddToSelection(c);
  // e is selected along with c, so both ends of the link between them are inside the container.
  doc->AddToSelection(e);
  doc->WrapSelection(kWrapGroup);
  XElement* group = doc->GetFirstSelected();
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(e->itsGroupParent, group);

  // No element at all counts as removable.
  EXPECT_TRUE(doc->CanRemoveElement(nullptr));
  // e stands on c, but it goes with the container too, so the link inside does not prevent the
  // removal.
  EXPECT_TRUE(doc->CanRemoveElement(group));
  EXPECT_FALSE(doc->CanRemoveElement(c));  // e stands on it

  const std::vector<ElementShape> before = Shape();
  EXPECT_EQ(doc->DeleteContainer(group), 1);
  EXPECT_EQ(TopKind(), kUndoRemovedFromLayer);
  // Of the four curves only b is left, as a, c and e were members.
  EXPECT_EQ(ChainOf(layer), (std::vector<XElement*>{b}));
  EXPECT_EQ(doc->GetFirstSelected(), nullptr);
  RoundTrips(before);
}

TEST_F(StructuralUndoTest, AContainerOthersStandOnIsNotDeleted) {
  XGodFather* layer = AddLayer();
  doc->SetCurrentLayer(layer);
  XCurve* a = AddCurve(layer, 1);
  // An element outside standing on a member: deleting the member would
  // leave it a link to nothing.
  XCurve* outside = AddCurve(layer, 2, a);
  doc->SelectOnly(a);
  doc->WrapSelection(kWrapGroup);
  XElement* group = doc->GetFirstSelected();
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(outside->itsGroupParent, nullptr);
  // True, because the question is about the container itself, on which no element stands. The link
  // from outside to the member a is found by DeleteContainer.
  EXPECT_TRUE(doc->CanRemoveElement(group));
  const int32_t steps = doc->itsUndoStack->GetCount();
  // The result is 1 here as well as after a real deletion, so it does not tell the two apart. The
  // unchanged stack and chain do.
  EXPECT_EQ(doc->DeleteContainer(group), 1);
  EXPECT_EQ(doc->itsUndoStack->GetCount(), steps);
  EXPECT_EQ(ChainOf(layer), (std::vector<XElement*>{a, group, outside}));
  EXPECT_EQ(outside->Mark, 0);  // the question leaves no marks
}

TEST_F(StructuralUndoTest, ADuplicatedContainerLinksWithinItsCopyAndComesAndGoes) {
  XGodFather* layer = AddLayer();
  doc->SetCurrentLayer(layer);
  XCurve* base = AddCurve(layer, 7);  // outside: the copy stands on it too
  XCurve* a = AddCurve(layer, 1);
  XCurve* c = AddCurve(layer, 3, base);
  XCurve* e = AddCurve(layer, 5, c);
  XCurve* last = AddCurve(layer, 9);
  doc->SelectOnly(a);
  doc->AddToSelection(c);
  doc->AddToSelection(e);
  doc->WrapSelection(kWrapGroup);
  XElement* group = doc->GetFirstSelected();
  ASSERT_NE(group, nullptr);
  const std::vector<XElement*> original = ChainOf(layer);
  // The order is base, a, c, e, the container and last, which puts the container at index 4.
  ASSERT_EQ(original.size(), 6u);
  ASSERT_EQ(original[4], group);
  const std::vector<ElementShape> before = Shape();

  doc->DuplicateContainer(group);
  EXPECT_EQ(TopKind(), kUndoRecordsInserted);
  XElement* copy = doc->GetFirstSelected();
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, group);
  EXPECT_TRUE(copy->IsGroup());
  EXPECT_EQ(copy->itsAncestor, group->itsAncestor);
  // The copy's members, then the copy, right after the container.
  const std::vector<XElement*> chain = ChainOf(layer);
  ASSERT_EQ(chain.size(), 10u);
  EXPECT_EQ(std::vector<XElement*>(chain.begin(), chain.begin() + 5),
            std::vector<XElement*>(original.begin(), original.begin() + 5));
  // The copied members take the places 5 to 7, so their container is at 8 and the curve that
  // followed the original comes last.
  EXPECT_EQ(chain[8], copy);
  EXPECT_EQ(chain[9], last);
  // The members' copies in the members' order.
  std::map<double, XElement*> byWidth;
  for (size_t i = 5; i < 8; ++i) {
    EXPECT_EQ(chain[i]->itsGroupParent, copy);
    // The members start at index 1 of the original chain and their copies at index 5, hence the
    // distance of 4.
    EXPECT_EQ(static_cast<XCurve*>(chain[i])->Width, static_cast<XCurve*>(original[i - 4])->Width);
    byWidth[static_cast<XCurve*>(chain[i])->Width] = chain[i];
  }
  // Three different widths were found, so no copy has overwritten another in the map.
  ASSERT_EQ(byWidth.size(), 3u);
  // Looking up a missing width would add a null entry, which is why the three pointers are checked
  // before they are used.
  XElement* a2 = byWidth[1];
  XElement* c2 = byWidth[3];
  XElement* e2 = byWidth[5];
  ASSERT_NE(c2, nullptr);
  ASSERT_NE(e2, nullptr);
  ASSERT_NE(a2, nullptr);
  // A link inside the container points within the copy; one leaving it
  // keeps its element.
  EXPECT_EQ(e2->itsAncestor, c2);
  EXPECT_EQ(c2->itsAncestor, base);
  EXPECT_EQ(a2->itsAncestor, layer);
  // The original's own link must not have been turned to the copy.
  EXPECT_EQ(e->itsAncestor, c);
  RoundTrips(before);
}

TEST_F(StructuralUndoTest, ADeepDuplicateCopiesTheTreeWithItsLinksAndComesAndGoes) {
  XGodFather* layer = AddLayer();
  doc->SetCurrentLayer(layer);
  XCurve* other = AddCurve(layer, 1);
  XCurve* e = AddCurve(layer, 2);
  XCurve* d = AddCurve(layer, 3, e);
  XCurve* dd = AddCurve(layer, 4, d);
  // A link from the deepest element to one outside the tree, to see what the copy does with it.
  dd->itsAncestor2 = other;
  const std::vector<ElementShape> before = Shape();
  const size_t count = ChainOf(layer).size();

  // Any flag but 0 and 1 with dependants does nothing.
  doc->DuplicateSelection(e, 2);
  EXPECT_EQ(ChainOf(layer).size(), count);

  doc->DuplicateSelection(e, 0);
  EXPECT_EQ(TopKind(), kUndoDuplicate);
  XElement* copy = doc->GetFirstSelected();
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, e);
  // e, d and dd are each copied once, so the chain grows from 4 to 7.
  EXPECT_EQ(ChainOf(layer).size(), count + 3);
  EXPECT_EQ(copy->itsAncestor, layer);
  ASSERT_NE(copy->itsDependants, nullptr);
  ASSERT_EQ(copy->itsDependants->GetCount(), 1);
  XElement* d2 = copy->itsDependants->GetItem(1);
  EXPECT_NE(d2, d);
  EXPECT_EQ(static_cast<XCurve*>(d2)->Width, 3);
  ASSERT_NE(d2->itsDependants, nullptr);
  ASSERT_EQ(d2->itsDependants->GetCount(), 1);
  XElement* dd2 = d2->itsDependants->GetItem(1);
  EXPECT_EQ(dd2->itsAncestor2, other);  // a link leaving the tree keeps its element
  // The copy of d has gone to the copy of e and was not added to the original's dependants.
  EXPECT_EQ(e->itsDependants->GetCount(), 1);
  for (XElement* x : {copy, d2, dd2}) EXPECT_TRUE(x->IsInLayerChain());
  RoundTrips(before);
}

// A setka of the given steps added to the element, as its last.
void AddSetka(XElement* e, int32_t steps) {
  // An element without setkas may have no list at all, so the list is made with the first one.
  if (e->itsSetkas == nullptr) e->itsSetkas = new CPtrArray<GSetka>(10, true);
  auto* setka = new GSetka(e);
  setka->Num = steps;
  e->itsSetkas->Append(setka);
}

TEST_F(StructuralUndoTest, ExpandingTheSetkaOfATreeOrAContainerCopiesItWholeAndComesAndGoes) {
  XGodFather* layer = AddLayer();
  doc->SetCurrentLayer(layer);
  XCurve* e = AddCurve(layer, 2);
  XCurve* d = AddCurve(layer, 3, e);
  XCurve* last = AddCurve(layer, 9);
  AddSetka(e, 1);
  AddSetka(e, 2);
  std::vector<ElementShape> before = Shape();
  // The second argument is the setka's number counted from 1. This one has Num 2 and gives two
  // copies, each of e and its dependant, so four elements are added.
  doc->CopyElementToLayer(e, 2);
  EXPECT_EQ(TopKind(), kUndoSetkaExpansion);
  std::vector<XElement*> chain = ChainOf(layer);
  // The copies (each with its dependant) one after another right after e.
  ASSERT_EQ(ChainOf(layer).size(), 3u + 4u);
  EXPECT_EQ(chain[0], e);
  EXPECT_EQ(chain[5], last);
  // The chain is e, then copy and dependant twice, then last and d. The original dependant keeps
  // its place behind last.
  EXPECT_EQ(chain[6], d);
  EXPECT_EQ(chain[2]->itsAncestor, chain[1]);
  EXPECT_EQ(chain[4]->itsAncestor, chain[3]);
  ASSERT_NE(layer->itsDependants, nullptr);
  int32_t copies = 0;
  for (int32_t i = 1; i <= layer->itsDependants->GetCount(); ++i) {
    XElement* x = layer->itsDependants->GetItem(i);
    // e and last are the layer's own dependants from before; what remains are the tops of the
    // copies. d does not appear here, as it stands on e.
    if (x == e || x == last) continue;
    ++copies;
    ASSERT_NE(x->itsSetkas, nullptr);
    EXPECT_EQ(x->itsSetkas->GetCount(), 1);  // without the expanded one
    ASSERT_NE(x->itsDependants, nullptr);
    ASSERT_EQ(x->itsDependants->GetCount(), 1);
    EXPECT_NE(x->itsDependants->GetItem(1), d);
  }
  EXPECT_EQ(copies, 2);
  // The expansion does not use up the setka on the original, which keeps both.
  EXPECT_EQ(e->itsSetkas->GetCount(), 2);
  RoundTrips(before);

  // A container: each copy is drawn after the one before, with its members.
  XCurve* a = AddCurve(layer, 5);
  XCurve* b = AddCurve(layer, 6, a);
  doc->SelectOnly(a);
  doc->AddToSelection(b);
  doc->WrapSelection(kWrapGroup);
  XElement* group = doc->GetFirstSelected();
  ASSERT_NE(group, nullptr);
  AddSetka(group, 3);
  before = Shape();
  const size_t count = ChainOf(layer).size();
  doc->CopyElementToLayer(group, 1);
  EXPECT_EQ(TopKind(), kUndoSetkaExpansion);
  chain = ChainOf(layer);
  // Three copies of two members and their container make nine elements.
  ASSERT_EQ(chain.size(), count + 9);
  const size_t at = static_cast<size_t>(std::find(chain.begin(), chain.end(), group) - chain.begin());
  // Guards the indices used below, the highest of which is at + 9.
  ASSERT_LT(at + 9, chain.size());
  for (size_t copy = 0; copy < 3; ++copy) {
    // Each copy fills three places with the container last. For the second copy the members are at
    // + 4 and at + 5 and the container at + 6.
    XElement* top = chain[at + 3 + 3 * copy];
    EXPECT_TRUE(top->IsGroup());
    // The container had only the setka that was expanded, so its copies have none; a missing list
    // and an empty one are both accepted.
    EXPECT_TRUE(top->itsSetkas == nullptr || top->itsSetkas->GetCount() == 0);
    XElement* m1 = chain[at + 1 + 3 * copy];
    XElement* m2 = chain[at + 2 + 3 * copy];
    EXPECT_EQ(m1->itsGroupParent, top);
    EXPECT_EQ(m2->itsGroupParent, top);
    // The link between the members stays inside each copy.
    EXPECT_TRUE(m2->itsAncestor == m1 || m1->itsAncestor == m2);
  }
  RoundTrips(before);
}

TEST_F(StructuralUndoTest, ThreeHundredRandomEditsAreAllUndoneAndAllRedone) {
  XGodFather* first = AddLayer();
  AddCurve(first, 1);
  AddCurve(AddLayer(), 2);
  doc->SetCurrentLayer(first);
  const std::vector<ElementShape> before = Shape();
  RunRandomStructuralEdits(doc.get(), 300, 48);
  const std::vector<ElementShape> after = Shape();
  // This counts records, not edits, since one step may consist of several.
  const int32_t steps = doc->itsUndoStack->GetCount();
  while (doc->itsUndoStack->GetCount() > 0) doc->Undo();
  // Only the two ends are compared. A wrong step in the middle shows here if later undos do not
  // happen to cover it.
  ExpectSame(Shape(), before, "all undone");
  ExpectRecordsNameLiveElementsOrCopies();
  while (doc->itsRedoStack->GetCount() > 0) doc->Redo();
  ExpectSame(Shape(), after, "all redone");
  ExpectRecordsNameLiveElementsOrCopies();
  // Undoing and redoing everything must neither lose nor add records.
  EXPECT_EQ(doc->itsUndoStack->GetCount(), steps);
}

// The last element of the layer's drawing chain.
XElement* LastInChain(XGodFather* layer) {
  // Stays null when the layer holds no elements.
  XElement* last = nullptr;
  for (XElement* x = layer->itsNextDrawn; x != nullptr; x = x->itsNextDrawn) last = x;
  return last;
}

TEST_F(StructuralUndoTest, ElementsMadeByCommandAreTakenAwayAndMadeAgainOfTheirClass) {
  struct Row {
    int32_t (XDoc::*make)();
    ElementTypeCode kind;
    // The class is asked for besides the kind code, because an element made again could have the
    // right code and still be an object of another class.
    bool (*ofClass)(const XElement*);
  };
  const Row rows[] = {
      {&XDoc::NewTextObject, kKindText, [](const XElement* e) { return dynamic_cast<const XTextObject*>(e) != nullptr; }},
      {&XDoc::NewLineSet, kKindLinesSet,
       [](const XElement* e) { return dynamic_cast<const XLineSetObject*>(e) != nullptr; }},
      {&XDoc::NewRefractionFont, kKindRefractionFont,
       [](const XElement* e) { return dynamic_cast<const XRefractionFontObject*>(e) != nullptr; }},
      {&XDoc::NewScreenObject, kKindScreenObject,
       [](const XElement* e) { return dynamic_cast<const XScreenObject*>(e) != nullptr; }},
  };
  XGodFather* layer = AddLayer();
  doc->SetCurrentLayer(layer);
  AddCurve(layer, 1);
  // RoundTrips ends with the step redone, so each row adds its element to the document that the
  // rows before it have left.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.kind);
    const std::vector<ElementShape> before = Shape();
    // doc is a smart pointer, which has no ->* operator, so it is dereferenced first. The command
    // returns 1 when it has made its element.
    ASSERT_EQ(((*doc).*row.make)(), 1);
    ASSERT_EQ(TopKind(), kUndoElementCreated);
    RoundTrips(before);
    // The new element is drawn last in the layer. It is looked up after the round trips, so the
    // object examined is the one that the redo made.
    XElement* made = LastInChain(layer);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->TypeC, row.kind);
    EXPECT_TRUE(row.ofClass(made));
    EXPECT_EQ(made->itsAncestor, layer);
  }
}

TEST_F(StructuralUndoTest, ImagesWrappedIntoAnImageGroupOrMergeGetTheirPlacesBack) {
  struct Row {
    int32_t wrap;
    ElementTypeCode kind;
  };
  for (const Row& row : {Row{kWrapImageGroup, kKindGroupImage}, Row{kWrapImageMerge, kKindImageMerge}}) {
    SCOPED_TRACE(row.wrap);
    // Each row has a layer of its own, so the container from the first row is not among the
    // elements wrapped in the second.
    XGodFather* layer = AddLayer();
    doc->SetCurrentLayer(layer);
    auto* a = Add<XImage>(layer);
    AddCurve(layer, 2);
    auto* b = Add<XImage>(layer);
    const std::vector<ElementShape> before = Shape();
    // b is selected first and so becomes the primary selection, although it is drawn after a and a
    // curve lies between them.
    doc->SelectOnly(b);
    doc->AddToSelection(a);
    // A selection of images passes this test and fails the other one, so the two questions are not
    // interchangeable.
    ASSERT_TRUE(doc->CanWrapSelection2());
    ASSERT_FALSE(doc->CanWrapSelection());
    doc->WrapSelection(row.wrap);
    ASSERT_EQ(TopKind(), kUndoContainerMade);
    XElement* container = doc->GetFirstSelected();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->TypeC, row.kind);
    // Asked before the round trips, while these pointers still name the objects that were wrapped.
    EXPECT_EQ(a->itsGroupParent, container);
    EXPECT_EQ(b->itsGroupParent, container);
    // The primary selection stays in front (the rest is sorted into drawing
    // order behind it).
    EXPECT_EQ(container->GetFirstMemberOf(container), b);
    RoundTrips(before);
  }
}

}  // namespace
