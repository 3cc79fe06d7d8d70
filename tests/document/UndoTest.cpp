// Undo and redo: recording and the redo stack, the menu titles, every simple
// step taken back and done again, re-targeting, and the swatch steps.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "document/DocSetup.h"
#include "document/LayerInfo.h"
#include "document/UndoObject.h"
#include "element_kinds/Group.h"
#include "elements/ElementCopy.h"
#include "elements/ElementDifference.h"
#include "tests/document/DocTestKinds.h"

namespace {

using namespace doc_test;

// Reads a string resource so that title tests compare with the same list and item numbers that the
// recording calls pass, instead of a second spelling of the text.
std::string Res(int32_t list, int32_t item) {
  xCFStringHandler s;
  s.SetResString(list, item);
  return Text(s);
}

// Gives each test a document that keeps undo and has one current layer. The tests count records
// exactly, which works because adding layers and curves puts no record on the stack: a curve added
// and edited twice leaves two.
class UndoTest : public LayersDocTest {
 protected:
  void SetUp() override {
    LayersDocTest::SetUp();
    doc->keepUndo = true;
    layer = AddLayer();
    doc->SetCurrentLayer(layer);
  }

  int32_t UndoCount() const { return doc->itsUndoStack->GetCount(); }
  int32_t RedoCount() const { return doc->itsRedoStack->GetCount(); }
  // Places in the stacks count from 1, so the item at the count is the newest record. Call it
  // after something has been recorded; with an empty stack it would ask for item 0.
  XUndoObject* UndoTop() const { return doc->itsUndoStack->GetItem(UndoCount()); }

  // A parameter edit of the element recorded as the kind (the state taken
  // before the change).
  void EditParameters(XElement* element, int32_t kind, double width) {
    doc->RecordUndoForElement(element, kind, 2022, 2, element, 0, 0, 0, 0);
    element->Width = width;
    // Height follows the width, so one step changes two fields: a width of 40 gives a height of
    // 20.
    element->Height = width / 2;
  }

  // A copy of the element's parameters to compare with later.
  static std::unique_ptr<XCurve> Snapshot(const XElement* element) {
    // The copy is a separate XCurve owned by the caller, so later edits, undos and redos of the
    // live element leave it alone. It is a curve whatever element is passed in, so use it for
    // curves.
    auto copy = std::make_unique<XCurve>();
    copy->CopyParametersFrom(element, kCopyParametersOnly);
    return copy;
  }
  // True means equal. The report is required by the call but is dropped here, as the tests need
  // just the verdict.
  static bool SameParameters(const XElement* a, const XElement* b) {
    ElementDifference report{};
    return a->CompareParameters(b, &report);
  }

  XGodFather* layer = nullptr;
};

// Follows one curve through widths 10, 20, back to 10 and then 30. The undo moves the record for
// 20 to the redo stack, and the next recording must drop it, because redoing it would bring back a
// state that no longer follows from the present one.
TEST_F(UndoTest, RecordingAfterAnUndoEmptiesTheRedoStack) {
  XCurve* curve = Add(layer);
  EditParameters(curve, kUndoParameters, 10);
  EditParameters(curve, kUndoParameters, 20);
  EXPECT_TRUE(doc->IsDirty());
  doc->Undo();
  ASSERT_EQ(RedoCount(), 1);
  EXPECT_EQ(curve->Width, 10);
  xCFStringHandler title;
  EXPECT_TRUE(doc->GetRedoTitle(&title));

  // One record is left after the undo, so this makes two and the redo stack goes from one to none.
  EditParameters(curve, kUndoParameters, 30);
  EXPECT_EQ(RedoCount(), 0);
  EXPECT_FALSE(doc->GetRedoTitle(&title));
  EXPECT_EQ(UndoCount(), 2);
  // Redo with nothing to redo does nothing; undo with nothing does nothing.
  doc->Redo();
  EXPECT_EQ(curve->Width, 30);
  // Three undos against two records: the third finds the stack empty and must leave the counts at
  // 0 and 2.
  doc->Undo();
  doc->Undo();
  doc->Undo();
  EXPECT_EQ(UndoCount(), 0);
  EXPECT_EQ(RedoCount(), 2);
}

TEST_F(UndoTest, TheMenuTitlesJoinTheirItemToTheStepName) {
  XCurve* curve = Add(layer);
  xCFStringHandler title;
  EXPECT_FALSE(doc->GetUndoTitle(&title));
  doc->SetAncestor(curve, layer, true, 1);  // "Change Ancestor", item 12
  ASSERT_TRUE(doc->GetUndoTitle(&title));
  // The title is item 3 of list 128 followed directly by the step name. Nothing is put between
  // them, so the space in the finished title has to be part of the resource text.
  EXPECT_EQ(Text(title), Res(128, 3) + Res(2022, 12));
  EXPECT_EQ(Text(title), "Undo Change Ancestor");
  doc->Undo();
  EXPECT_FALSE(doc->GetUndoTitle(&title));
  ASSERT_TRUE(doc->GetRedoTitle(&title));
  // The redo title keeps the step name of the record that moved across and changes just the
  // leading item, from 3 to 4.
  EXPECT_EQ(Text(title), Res(128, 4) + Res(2022, 12));
}

TEST_F(UndoTest, AParameterStepTakenBackAndDoneAgainGivesBothStatesExactly) {
  // Both kinds must restore the same parameters; they differ in whether the saved copy also takes
  // the links.
  for (int32_t kind : {kUndoParameters, kUndoParametersWithLinks}) {
    XCurve* curve = Add(layer);
    curve->Width = 5;
    const auto before = Snapshot(curve);
    EditParameters(curve, kind, 40);
    const auto after = Snapshot(curve);
    // Guards the test itself: if the two snapshots were equal, the comparisons below would pass
    // without any undo working.
    ASSERT_FALSE(SameParameters(before.get(), after.get()));
    EXPECT_EQ(UndoTop()->itsCopyWithLinks, kind == kUndoParametersWithLinks ? 1 : 0) << kind;
    // The saved copy carries the undo mark. The exchange must not pass it on to the live curve,
    // which is checked after the undo below.
    EXPECT_TRUE(UndoTop()->itsSavedCopy->IsUndoCopy());
    // A step exchanges the live state with the saved one, so the record has to be usable again
    // after a redo. The second round shows that the first one left the right state in it.
    for (int round = 0; round < 2; ++round) {
      doc->Undo();
      EXPECT_TRUE(SameParameters(curve, before.get())) << kind;
      EXPECT_FALSE(curve->IsUndoCopy());
      // Exchanging parameters must not detach the curve, even when the copy was taken with links.
      EXPECT_EQ(curve->itsAncestor, layer);
      doc->Redo();
      EXPECT_TRUE(SameParameters(curve, after.get())) << kind;
    }
    EXPECT_FALSE(doc->IsChangeInProgress());
  }
}

// Runs four link steps one after another on the same element, so each starts from the links that
// the one before left. For links held on both sides the test also looks at the other element,
// since a half-restored link would leave the two disagreeing.
TEST_F(UndoTest, LinkStepsExchangeTheFormerLinksBothWays) {
  XCurve* a = Add(layer);
  XCurve* b = Add(layer);
  XCurve* e = Add(layer);
  XCurve* second = Add(layer);
  // Set directly, without a record, so that the step for the second ancestor has a former value
  // other than null to return to.
  e->itsAncestor2 = second;

  // Kind 2: the ancestor and the place in it.
  doc->SetAncestor(e, b, true, 0);
  EXPECT_EQ(UndoTop()->itsKind, kUndoSetAncestor);
  EXPECT_EQ(e->itsAncestor, b);
  doc->Undo();
  EXPECT_EQ(e->itsAncestor, layer);
  // The element was the third curve added to the layer, so undo has to find place 3 again and not
  // merely append it.
  EXPECT_EQ(e->GetIndexInAncestor(), 3);
  EXPECT_FALSE(b->HasDependant(e));
  doc->Redo();
  EXPECT_EQ(e->itsAncestor, b);
  EXPECT_TRUE(b->HasDependant(e));
  // Puts the element back under the layer. The exchange of ancestors at the end relies on this, as
  // it expects the layer to become the second ancestor.
  doc->Undo();

  // Kind 3: the second ancestor.
  doc->SetAncestor2(e, a, true);
  doc->Undo();
  EXPECT_EQ(e->itsAncestor2, second);
  doc->Redo();
  EXPECT_EQ(e->itsAncestor2, a);

  // Kind 4: the directive, registered on both sides.
  doc->SetDirective(e, a, true);
  // A record without a name gives an empty string here, so the expectation fails instead of
  // reading through a null pointer.
  EXPECT_EQ(UndoTop()->itsName != nullptr ? Text(*UndoTop()->itsName) : "", Res(2022, 14));
  doc->Undo();
  EXPECT_EQ(e->itsDirective, nullptr);
  // The list of directed elements may be absent or may exist without the element; both count as
  // unregistered.
  EXPECT_TRUE(a->itsDirectedElements == nullptr || !a->itsDirectedElements->Contains(e));
  doc->Redo();
  EXPECT_EQ(e->itsDirective, a);
  EXPECT_TRUE(a->itsDirectedElements->Contains(e));

  // Kind 13: the two ancestors exchanged.
  doc->SwapAncestors(e, true);
  // Before the swap the ancestor was the layer and the second ancestor was a, so each now holds
  // the other's former value.
  EXPECT_EQ(e->itsAncestor, a);
  EXPECT_EQ(e->itsAncestor2, layer);
  doc->Undo();
  EXPECT_EQ(e->itsAncestor, layer);
  EXPECT_EQ(e->itsAncestor2, a);
  doc->Redo();
  EXPECT_EQ(e->itsAncestor, a);
  EXPECT_TRUE(a->HasDependant(e));
  EXPECT_FALSE(doc->IsChangeInProgress());
}

// Each operation is given a start from which it has room to move. From place 3, operation 1 goes
// to place 1 and operation 2 to place 2; from place 2, operation 3 goes to place 3 and operation 4
// to place 4.
TEST_F(UndoTest, StackingStepsEndAtTheRedonePositionAfterEveryRound) {
  struct Case {
    int32_t operation;
    int32_t startIndex, redoneIndex;
  };
  // Four curves; operations 1 to 4 from the given place.
  const Case kCases[] = {{1, 3, 1}, {2, 3, 2}, {3, 2, 3}, {4, 2, 4}};
  for (const Case& c : kCases) {
    // A new layer for each case keeps the places at 1 to 4, whatever the earlier cases moved.
    XGodFather* own = AddLayer();
    std::vector<XCurve*> curves;
    for (int i = 0; i < 4; ++i) curves.push_back(Add(own));
    // Places count from 1 and the vector from 0, hence the subtraction.
    XCurve* e = curves[c.startIndex - 1];
    doc->ChangeStackingOrder(e, c.operation, true);
    // The four stacking kinds must stay consecutive and in the order of the operations: operation
    // 1 is kUndoStackToFirst itself and operation 4 is three above it.
    EXPECT_EQ(UndoTop()->itsKind, kUndoStackToFirst + c.operation - 1);
    EXPECT_EQ(e->GetIndexInAncestor(), c.redoneIndex) << c.operation;
    for (int round = 0; round < 2; ++round) {
      doc->Undo();
      EXPECT_EQ(e->GetIndexInAncestor(), c.startIndex) << c.operation;
      doc->Redo();
      EXPECT_EQ(e->GetIndexInAncestor(), c.redoneIndex) << c.operation;
    }
  }
  // Moving up past nothing movable still leaves a step.
  XGodFather* own = AddLayer();
  Add<TestImage>(own);
  // The curve is second, with just an image before it. Operation 2 must leave it at place 2,
  // although place 1 exists, and still add a record.
  XCurve* e = Add(own);
  const int32_t before = UndoCount();
  doc->ChangeStackingOrder(e, 2, true);
  EXPECT_EQ(UndoCount(), before + 1);
  EXPECT_EQ(e->GetIndexInAncestor(), 2);
}

TEST_F(UndoTest, LayerOptionsAndLayerOrderStepsReturnBothWays) {
  // Kind 20: the layer's switches, colours and name.
  XLayerInfoObj before;
  layer->GetLayerInfo(&before);
  // Recorded while the layer still has its old options; after the setters below there would be
  // nothing left to go back to.
  doc->RecordUndoForElement(layer, kUndoLayerOptions, 2022, 42, layer, 0, 0, 0, 0);
  EXPECT_EQ(UndoTop()->itsCopyWithLinks, 1);
  layer->SetLayerVisible(0);
  layer->SetLayerEnabled(0);
  xCFStringHandler name;
  name.SetCFString(host::UnicodeString::FromUTF8("Guides"));
  layer->SetLayerName(&name);
  XLayerInfoObj after;
  layer->GetLayerInfo(&after);
  XLayerInfoObj now;
  // The same info object is filled again after the undo and after the redo, so each comparison
  // sees the layer's state at that moment.
  doc->Undo();
  layer->GetLayerInfo(&now);
  EXPECT_FALSE(now.IsDifferent(&before));
  doc->Redo();
  layer->GetLayerInfo(&now);
  EXPECT_FALSE(now.IsDifferent(&after));

  // Kind 21: a layer dropped at the top is put back below the layer it
  // followed, and again at the top.
  XGodFather* middle = AddLayer();
  XGodFather* top = AddLayer();
  // The neighbour travels as an integer argument, so the pointer is cast. It is the layer just
  // after the moved one in the list, and undo uses it to find the place: back in front of middle,
  // which is place 1 of 3.
  doc->RecordUndoForElement(nullptr, kUndoLayerOrder, 2022, 46, layer, reinterpret_cast<intptr_t>(middle), 0, 0, 0);
  // A null neighbour puts the layer at the end of the list, giving middle, top, layer.
  doc->InsertLayerAfter(layer, nullptr);
  ASSERT_EQ(doc->itsLayers->GetItem(3), layer);
  doc->Undo();
  EXPECT_EQ(doc->itsLayers->GetItem(1), layer);
  EXPECT_EQ(doc->itsLayers->GetItem(2), middle);
  EXPECT_EQ(doc->itsLayers->GetItem(3), top);
  doc->Redo();
  EXPECT_EQ(doc->itsLayers->GetItem(1), middle);
  EXPECT_EQ(doc->itsLayers->GetItem(3), layer);
}

// The step belongs to the document's set-up and not to an element. Two fields are changed, so that
// restoring just one of them would be noticed.
TEST_F(UndoTest, APageSetUpStepExchangesTheSetUps) {
  XDocSetup before;
  before.CopyFrom(doc->itsDocSetup);
  // The state is taken from the live set-up here, so this call has to come before the assignments.
  doc->RecordUndoSimple(doc->itsDocSetup, kUndoPageSetup, 2022, 89);
  doc->itsDocSetup->itsWidth = 1000;
  doc->itsDocSetup->itsGridSize = 12;
  XDocSetup after;
  after.CopyFrom(doc->itsDocSetup);
  doc->Undo();
  EXPECT_EQ(doc->itsDocSetup->itsWidth, before.itsWidth);
  EXPECT_EQ(doc->itsDocSetup->itsGridSize, before.itsGridSize);
  doc->Redo();
  EXPECT_EQ(doc->itsDocSetup->itsWidth, 1000);
  EXPECT_EQ(doc->itsDocSetup->itsGridSize, 12);
}

// Exceptions and image references are held by both partners, so undo and redo have to update the
// two sides together. The checks therefore ask the path and the images alike.
TEST_F(UndoTest, ImageLinkAndMaskStepsReturnBothWays) {
  TestImage* image = Add<TestImage>(layer);
  TestImage* other = Add<TestImage>(layer);
  XCurve* path = Add(layer);

  // Kind 39.
  doc->ToggleImageException(path, image, true);
  doc->Undo();
  EXPECT_FALSE(path->HasImageException(image));
  EXPECT_FALSE(image->HasImageException(path));
  doc->Redo();
  EXPECT_TRUE(path->HasImageException(image));
  EXPECT_TRUE(image->HasImageException(path));

  // Kind 42: the reference of number 2 replaced, and back.
  path->AddImageReference(image, 2);
  image->AddImageReference(path, 2);
  // Slot 2 already holds the first image, linked by hand on both sides, so this replaces it
  // instead of filling an empty slot. Undo has to restore the first image and also take the path
  // out of the other image's references.
  doc->ToggleImageReference(path, other, 2, true);
  ASSERT_EQ(path->FindImageReference(2), other);
  doc->Undo();
  EXPECT_EQ(path->FindImageReference(2), image);
  EXPECT_TRUE(image->HasImageReference(path, 2));
  EXPECT_FALSE(other->HasImageReference(path, 2));
  doc->Redo();
  EXPECT_EQ(path->FindImageReference(2), other);
  EXPECT_FALSE(image->HasImageReference(path, 2));

  // Kind 40: a group without a mask gets one; undone it has none, redone
  // the member is its mask again with the mode given.
  auto* group = Add<XGroupObject>(layer);
  XCurve* member = AddIn(layer, group);
  doc->SetContainerMask(group, member, 2, true);
  ASSERT_EQ(group->GetClippingMask(), member);
  doc->Undo();
  EXPECT_EQ(group->GetClippingMask(), nullptr);
  // Releasing the mask has to reset the member's mode to 0 as well; the redo then needs the record
  // to supply mode 2 again.
  EXPECT_EQ(member->GetClippingMaskMode(), 0);
  doc->Redo();
  EXPECT_EQ(group->GetClippingMask(), member);
  EXPECT_EQ(member->GetClippingMaskMode(), 2);
  // A further undo after the redo shows that the record still knows the group had no mask.
  doc->Undo();
  EXPECT_EQ(group->GetClippingMask(), nullptr);
}

// The record holds whichever key object is not in use. While second is the key the record holds
// first, and after an undo the roles are reversed.
TEST_F(UndoTest, AKeyObjectStepSetsTheFormerKeyObjectBothWays) {
  auto* merge = Add<TestMerge>(layer);
  TestImage* first = AddIn<TestImage>(layer, merge);
  TestImage* second = AddIn<TestImage>(layer, merge);
  // Set directly, so the toggle below finds a former key object to record, and that toggle's
  // record is the one at place 1 of the redo stack later.
  merge->SetKeyObject(first, 1);
  ASSERT_EQ(doc->ToggleKeyObject(merge, second), 1);
  ASSERT_EQ(merge->GetKeyObject(), second);
  for (int round = 0; round < 2; ++round) {
    doc->Undo();
    EXPECT_EQ(merge->GetKeyObject(), first);
    EXPECT_EQ(doc->itsRedoStack->GetItem(1)->GetExtraElement(1), second);
    doc->Redo();
    EXPECT_EQ(merge->GetKeyObject(), second);
    EXPECT_EQ(UndoTop()->GetExtraElement(1), first);
  }
  // Released, and back.
  ASSERT_EQ(doc->ToggleKeyObject(merge, second), 1);
  // Toggling the member that is already the key object releases it, so here the state to return to
  // on redo is no key object at all.
  EXPECT_EQ(merge->GetKeyObject(), nullptr);
  doc->Undo();
  EXPECT_EQ(merge->GetKeyObject(), second);
  doc->Redo();
  EXPECT_EQ(merge->GetKeyObject(), nullptr);
}

// Despite its name, SelectElements here takes elements out of the selection. It works down from
// the top of the stack: the duplicate record and the member records directly beneath it form the
// batch, and the parameter record of another element ends it, so the oldest member record is not
// reached.
TEST_F(UndoTest, ReleasingABatchForgetsItsSelectedElementsAndTheCurrentLayer) {
  XCurve* selected = Add(layer);
  XCurve* other = Add(layer);
  XCurve* deeper = Add(layer);
  doc->RecordUndoForElement(nullptr, kUndoLayerMember, 2022, 6, deeper, 0, 0, 0, 0);
  doc->RecordUndoForElement(nullptr, kUndoParameters, 2022, 2, other, 0, 0, 0, 0);
  doc->RecordUndoForElement(nullptr, kUndoLayerMember, 2022, 6, selected, 0, 0, 0, 0);
  doc->RecordUndoForElement(nullptr, kUndoLayerMember, 2022, 6, layer, 0, 0, 0, 0);
  doc->RecordUndoForElement(nullptr, kUndoDuplicate, 2022, 37, selected, 0, 0, 0, 0);

  doc->SelectOnly(deeper);  // below the run: stays selected
  // The layer is named by a member record inside the run, so it stops being the current layer even
  // though nothing selected was in the batch.
  doc->SelectElements(doc->itsUndoStack);
  EXPECT_EQ(doc->GetFirstSelected(), deeper);
  EXPECT_EQ(doc->itsCurrentLayer, nullptr);
  // The first call cleared the current layer, so it is set again to let the second call show both
  // effects at once.
  doc->SetCurrentLayer(layer);
  doc->SelectOnly(selected);
  doc->SelectElements(doc->itsUndoStack);
  EXPECT_EQ(doc->GetFirstSelected(), nullptr);
  EXPECT_EQ(doc->itsCurrentLayer, nullptr);
}

// Four records each mention the element in a different spot: as their own element, as extra
// element 1, as extra element 2, and inside a saved copy's list of directed elements. Recording
// the deletion must turn all four to the saved copy, since the live element is about to go.
TEST_F(UndoTest, RecordingADeletionReTargetsEveryRecordToTheSavedCopy) {
  XCurve* a = Add(layer);
  XCurve* e = Add(layer);
  e->itsDirective = a;
  a->AddDirectedElement(e);
  doc->RecordUndoForElement(e, kUndoParameters, 2022, 2, e, 0, 0, 0, 0);
  // The four trailing arguments fill the record's extras in order. The element is the first of
  // them here and the second in the next call, which is why it is later looked up as extra element
  // 1 and extra element 2.
  doc->RecordUndoForElement(nullptr, kUndoImageException, 2022, 105, a, reinterpret_cast<intptr_t>(e), 0, 0, 0);
  doc->RecordUndoForElement(nullptr, kUndoDrawingOrder, 2022, 20, a, 0, reinterpret_cast<intptr_t>(e), 0, 0);
  // The directive's saved copy links to e among its directed elements.
  doc->RecordUndoForElement(a, kUndoParametersWithLinks, 2022, 57, a, 0, 0, 0, 0);
  ASSERT_TRUE(UndoTop()->itsSavedCopy->itsDirectedElements->Contains(e));

  // Has to run while the element is alive, because the saved copy is made from it. The 2 is its
  // place in the layer.
  doc->RecordUndoForElement(e, kUndoElementDeleted, 2022, 7, e, 0, 2, 0, 0);
  XElement* copy = UndoTop()->itsSavedCopy;
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->IsUndoCopy());
  EXPECT_EQ(copy->itsDirective, a);  // taken with links
  // The loop also covers the deletion record itself, which must not name the live element either.
  for (int32_t i = 1; i <= UndoCount(); ++i) {
    const XUndoObject* record = doc->itsUndoStack->GetItem(i);
    EXPECT_NE(record->itsElement, e) << i;
    EXPECT_NE(record->GetExtraElement(1), e) << i;
    EXPECT_NE(record->GetExtraElement(2), e) << i;
  }
  EXPECT_EQ(doc->itsUndoStack->GetItem(1)->itsElement, copy);
  EXPECT_EQ(doc->itsUndoStack->GetItem(2)->GetExtraElement(1), copy);
  EXPECT_EQ(doc->itsUndoStack->GetItem(3)->GetExtraElement(2), copy);
  EXPECT_TRUE(doc->itsUndoStack->GetItem(4)->itsSavedCopy->itsDirectedElements->Contains(copy));
  EXPECT_FALSE(doc->itsUndoStack->GetItem(4)->itsSavedCopy->itsDirectedElements->Contains(e));
  // The live element is untouched; deleting it now leaves no record naming
  // it (the sanitizers would see a later read).
  EXPECT_TRUE(a->itsDirectedElements->Contains(e));
  delete e;
  doc->Undo();  // kind 6: handled with the structural steps; moved only
  EXPECT_EQ(RedoCount(), 1);
}

// Calls the restoring step directly on a record of its own, without the stacks, to check the
// drawing chain, the index and the directive separately.
TEST_F(UndoTest, RestoringLinksPutsTheElementBackAtItsPlaceWithItsRegistrations) {
  XCurve* a = Add(layer);
  XCurve* n = Add(layer);
  XCurve* b = Add(layer);
  XCurve* directive = Add(layer);
  n->itsDirective = directive;
  directive->AddDirectedElement(n);
  XUndoObject record;
  record.SaveElementState(n);
  ASSERT_EQ(record.itsCopyWithLinks, 1);
  // Extra integer 2 holds the place to return to. The element was added second of four, so
  // restoring must put it between a and b.
  record.SetExtraInt(2, 2);
  auto chain = [&] {
    std::vector<XElement*> out;
    // The limit of 10 is well above the four curves expected. If a faulty relink made the chain
    // circular, the walk would still end and the comparison would fail instead of hanging.
    for (XElement* x = layer->itsNextDrawn; x != nullptr && out.size() < 10; x = x->itsNextDrawn) out.push_back(x);
    return out;
  };

  // Already at its place: it stays in the chain there.
  record.RestoreElementLinks(n);
  EXPECT_EQ(chain(), (std::vector<XElement*>{a, n, b, directive}));

  // Moved to the front and its directive forgotten: both come back.
  n->UnlinkFromDrawingChain(nullptr);
  n->InsertIntoDrawingChain(nullptr, nullptr, false);
  // The index is set apart from the chain and made to disagree with it: first in the chain but
  // index 4. Restoring has to correct both.
  n->SetIndexInAncestor(4);
  // Both sides of the directive are undone, so the restore must register the element again as well
  // as set its pointer.
  directive->RemoveDirectedElement(n);
  n->itsDirective = nullptr;
  ASSERT_EQ(chain(), (std::vector<XElement*>{n, a, b, directive}));
  record.RestoreElementLinks(n);
  EXPECT_EQ(chain(), (std::vector<XElement*>{a, n, b, directive}));
  EXPECT_EQ(n->GetIndexInAncestor(), 2);
  EXPECT_EQ(n->itsDirective, directive);
  EXPECT_TRUE(directive->itsDirectedElements->Contains(n));
}

// The stack holds a member record, a parameter record and another member record for the same
// element. Just the last of them may go, even though the first has the same kind.
TEST_F(UndoTest, ForgettingAnElementRemovesOnlyItsNewestMemberRecord) {
  XCurve* e = Add(layer);
  doc->RecordUndoForElement(e, kUndoLayerMember, 2022, 6, e, 0, 1, 0, 0);
  doc->RecordUndoForElement(e, kUndoParameters, 2022, 2, e, 0, 0, 0, 0);
  doc->RecordUndoForElement(e, kUndoLayerMember, 2022, 6, e, 0, 1, 0, 0);
  // The pointers are kept because a count of two would look the same if the oldest record had been
  // removed by mistake.
  XUndoObject* oldest = doc->itsUndoStack->GetItem(1);
  XUndoObject* middle = doc->itsUndoStack->GetItem(2);
  doc->ForgetElementInUndo(e);
  ASSERT_EQ(UndoCount(), 2);
  EXPECT_EQ(doc->itsUndoStack->GetItem(1), oldest);
  EXPECT_EQ(doc->itsUndoStack->GetItem(2), middle);
  // Forgetting null leaves the stack as it is.
  doc->ForgetElementInUndo(nullptr);
  EXPECT_EQ(UndoCount(), 2);
}

// ---------------------------------------------------------------------------
// Swatch steps.

class SwatchUndoTest : public UndoTest {
 protected:
  // Appends straight to the list without a record, so the swatches get places 1, 2, 3 in the order
  // of the calls and the undo stack stays empty. The list keeps the returned pointer; a test that
  // removes the swatch deletes it itself.
  xGradient_or_xColor* AddSwatch(const char* name, double r, double g, double b) {
    auto* paint = new xGradient_or_xColor();
    xColorObj colour;
    colour.SetRGB(0, nullptr, nullptr, r, g, b);
    paint->SetColor(&colour);
    xCFStringHandler text;
    text.SetCFString(host::UnicodeString::FromUTF8(name));
    paint->SetName(&text);
    doc->itsSwatches->Append(paint);
    return paint;
  }
  // Lists the names by place, so one comparison checks the number, the identity and the order of
  // the swatches.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int32_t i = 1; i <= doc->itsSwatches->GetCount(); ++i) {
      xCFStringHandler name;
      doc->itsSwatches->GetItem(i)->GetName(&name);
      names.push_back(Text(name));
    }
    return names;
  }
  using Names_t = std::vector<std::string>;
};

TEST_F(SwatchUndoTest, AMovedSwatchGoesBetweenItsTwoPositions) {
  AddSwatch("A", 1, 0, 0);
  AddSwatch("B", 0, 1, 0);
  AddSwatch("C", 0, 0, 1);
  AddSwatch("D", 1, 1, 0);
  // The drop moved the swatch from place 1 to place 3.
  doc->itsSwatches->MoveItem(1, 3);
  // A move needs no saved value, just the two places, so it can be recorded after the move. Undo
  // takes the swatch from 3 to 1 and redo from 1 to 3.
  doc->RecordSwatchUndoAt(nullptr, kUndoSwatchMoved, 1, 3, kSwatchStepNames, 14);
  ASSERT_EQ(Names(), (Names_t{"B", "C", "A", "D"}));
  doc->Undo();
  EXPECT_EQ(Names(), (Names_t{"A", "B", "C", "D"}));
  doc->Redo();
  EXPECT_EQ(Names(), (Names_t{"B", "C", "A", "D"}));
  doc->Undo();
  EXPECT_EQ(Names(), (Names_t{"A", "B", "C", "D"}));
}

TEST_F(SwatchUndoTest, AddedAndDeletedSwatchesComeAndGoAtTheirPlace) {
  AddSwatch("A", 1, 0, 0);
  xGradient_or_xColor* added = AddSwatch("New", 0, 1, 0);
  AddSwatch("C", 0, 0, 1);
  // Selected on purpose: undoing the add takes the swatch out of the list, and the selection must
  // not go on pointing to it.
  doc->itsSelectedSwatch = added;
  doc->RecordSwatchUndoAt(added, kUndoSwatchAdded, 2, 0, kSwatchStepNames, 5);
  doc->Undo();
  EXPECT_EQ(Names(), (Names_t{"A", "C"}));
  EXPECT_EQ(doc->itsSelectedSwatch, nullptr);
  doc->Redo();
  EXPECT_EQ(Names(), (Names_t{"A", "New", "C"}));

  // A deleted swatch: its value kept by the record, back at its place.
  xGradient_or_xColor* c = doc->itsSwatches->GetItem(3);
  // The record must be made before the swatch is removed and deleted, as it saves the value that
  // the undo puts back.
  doc->RecordSwatchUndoAt(c, kUndoSwatchDeleted, 3, 0, kSwatchStepNames, 6);
  doc->itsSwatches->RemoveAt(3);
  delete c;
  doc->Undo();
  ASSERT_EQ(Names(), (Names_t{"A", "New", "C"}));
  xColorObj blue;
  // The names would match even if the colour had been lost, so the restored colour is compared
  // too.
  doc->itsSwatches->GetItem(3)->CopyColorTo(&blue);
  xColorObj expected;
  expected.SetRGB(0, nullptr, nullptr, 0, 0, 1);
  EXPECT_TRUE(blue.IsEqual(&expected, false));
  doc->Redo();
  EXPECT_EQ(Names(), (Names_t{"A", "New"}));
  // Undo of an add with nothing at its place does nothing.
  doc->ClearRedoStack();
  // The list has two swatches and the record names place 7, so the undo finds nothing to remove
  // and must leave the list unchanged.
  doc->RecordSwatchUndoAt(doc->itsSwatches->GetItem(2), kUndoSwatchAdded, 7, 0, kSwatchStepNames, 5);
  doc->Undo();
  EXPECT_EQ(Names(), (Names_t{"A", "New"}));
}

TEST_F(SwatchUndoTest, AValueChangeIsExchangedBothWays) {
  AddSwatch("A", 1, 0, 0);
  xGradient_or_xColor* b = AddSwatch("B", 0, 1, 0);
  doc->RecordSwatchUndoAt(b, kUndoSwatchRename, 2, 0, kSwatchStepNames, 16);
  xCFStringHandler name;
  name.SetCFString(host::UnicodeString::FromUTF8("Green"));
  b->SetName(&name);
  doc->Undo();
  EXPECT_EQ(Names(), (Names_t{"A", "B"}));
  // Others may hold a pointer to the swatch, so undo changes its value in place instead of putting
  // a new object in the list.
  EXPECT_EQ(doc->itsSwatches->GetItem(2), b);  // the same swatch, its value exchanged
  doc->Redo();
  EXPECT_EQ(Names(), (Names_t{"A", "Green"}));
}

TEST_F(SwatchUndoTest, RemovalAndReplacementBatchesWalkTheirMembers) {
  AddSwatch("A", 1, 0, 0);
  AddSwatch("B", 0, 1, 0);
  AddSwatch("C", 0, 0, 1);
  AddSwatch("D", 1, 1, 0);
  // "Remove unused" took B, then D (place 3 once B had gone).
  for (int32_t place : {2, 3}) {
    // Each place is the one at the moment of removal, so undo has to run backwards: D at 3 gives
    // A, C, D, then B at 2 gives A, B, C, D. Going forwards would end as A, B, D, C.
    xGradient_or_xColor* gone = doc->itsSwatches->GetItem(place);
    doc->RecordSwatchUndoAt(gone, kUndoSwatchMember, place, 0, kSwatchStepNames, 6);
    doc->itsSwatches->RemoveAt(place);
    delete gone;
  }
  // The record for the whole batch goes on last, above its members, so that a single undo meets it
  // first and then walks down through them.
  doc->RecordSwatchUndoAt(nullptr, kUndoSwatchesRemoved, 0, 0, kSwatchStepNames, 11);
  ASSERT_EQ(Names(), (Names_t{"A", "C"}));
  doc->Undo();
  EXPECT_EQ(Names(), (Names_t{"A", "B", "C", "D"}));
  EXPECT_EQ(UndoCount(), 0);
  // One undo moved all three records, the two members and the batch record, and one redo moves all
  // three back.
  EXPECT_EQ(RedoCount(), 3);
  doc->Redo();
  EXPECT_EQ(Names(), (Names_t{"A", "C"}));
  EXPECT_EQ(UndoCount(), 3);
  doc->Undo();
  EXPECT_EQ(Names(), (Names_t{"A", "B", "C", "D"}));

  // A colour replacement: an element's paint state and a swatch added.
  doc->ClearRedoStack();
  XCurve* curve = Add(layer);
  curve->Width = 3;
  const auto before = Snapshot(curve);
  doc->RecordUndoForElement(curve, kUndoPaintReplaced, 2022, 2, curve, 0, 0, 0, 0);
  curve->Width = 4;
  const auto after = Snapshot(curve);
  xGradient_or_xColor* spot = AddSwatch("Spot", 0.5, 0.5, 0.5);
  // Here the member record stands for a swatch that was added, while in the removal batch the same
  // kind stood for one taken away. Undo must therefore remove Spot from place 5.
  doc->RecordSwatchUndoAt(spot, kUndoSwatchMember, 5, 0, kSwatchStepNames, 5);
  doc->RecordSwatchUndoAt(nullptr, kUndoColorsReplaced, 0, 0, kSwatchStepNames, 10);
  // A single undo has to reach both kinds of member, the swatch and the curve's saved parameters.
  doc->Undo();
  EXPECT_EQ(Names(), (Names_t{"A", "B", "C", "D"}));
  EXPECT_TRUE(SameParameters(curve, before.get()));
  doc->Redo();
  EXPECT_EQ(Names(), (Names_t{"A", "B", "C", "D", "Spot"}));
  EXPECT_TRUE(SameParameters(curve, after.get()));
  EXPECT_FALSE(doc->IsChangeInProgress());
}

}  // namespace
