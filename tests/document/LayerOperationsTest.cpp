// Layer operations: names of new and copied layers, positions and moves,
// deleting, merging and releasing, counting and the layer flags text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "colour/ColorObj.h"
#include "document/LayerInfo.h"
#include "document/UndoObject.h"
#include "tests/document/DocTestKinds.h"

namespace {

using namespace doc_test;

xCFStringHandler Str(const char* text) {
  xCFStringHandler s;
  s.SetCFString(host::UnicodeString::FromUTF8(text));
  return s;
}

std::string NameOf(const XGodFather* layer) {
  xCFStringHandler name;
  layer->GetLayerName(&name, false);
  return Text(name);
}

class LayerOperationsTest : public LayersDocTest {
 protected:
  // The base set-up runs first; undo is then kept, because these tests read the records on
  // itsUndoStack and not just the list of steps.
  void SetUp() override {
    LayersDocTest::SetUp();
    doc->keepUndo = true;
  }
  // New layers go on top, so a test that names Bottom, Middle, Top in turn gets them at places 1,
  // 2 and 3.
  XGodFather* Named(const char* name) {
    XGodFather* layer = AddLayer();
    const xCFStringHandler text = Str(name);
    layer->SetLayerName(&text);
    return layer;
  }
  // A curve built on the element, drawn after it.
  static XCurve* AddDependant(XElement* element) {
    auto* curve = new XCurve();
    curve->AttachToAncestor(element, nullptr);
    return curve;
  }
  // The list counts from 1 and runs from the bottom layer to the top one, so the expected vectors
  // below read upwards.
  std::vector<XGodFather*> Layers() const {
    std::vector<XGodFather*> out;
    for (int32_t i = 1; i <= doc->itsLayers->GetCount(); ++i) out.push_back(doc->itsLayers->GetItem(i));
    return out;
  }
  // The elements of a layer's drawing chain, in drawing order.
  static std::vector<XElement*> Chain(const XElement* layer) {
    // The limit of 100 ends the walk if the links ever form a ring; the comparison then fails
    // instead of the test hanging.
    std::vector<XElement*> out;
    for (XElement* x = layer->itsNextDrawn; x != nullptr && out.size() < 100; x = x->itsNextDrawn) out.push_back(x);
    return out;
  }
  // From the oldest record to the newest. An operation puts its member records first and its head
  // last, so the head is the last kind in the vector.
  std::vector<int32_t> UndoKinds() const {
    std::vector<int32_t> kinds;
    for (int32_t i = 1; i <= doc->itsUndoStack->GetCount(); ++i) kinds.push_back(doc->itsUndoStack->GetItem(i)->itsKind);
    return kinds;
  }
};

TEST_F(LayerOperationsTest, NewLayerNamesTakeTheFirstFreeNumber) {
  XGodFather* one = Named("Layer 1");
  Named("Layer 2");
  doc->SetCurrentLayer(one);
  doc->NewLayer();
  XGodFather* third = doc->itsCurrentLayer;
  EXPECT_EQ(NameOf(third), "Layer 3");
  // Placed just above the layer that was current.
  EXPECT_EQ(doc->itsLayers->GetItem(2), third);
  EXPECT_EQ(third->itsDocument, doc.get());
  // The member record names the new layer, while the head names the layer that was current before
  // it.
  EXPECT_EQ(UndoKinds(), (std::vector<int32_t>{kUndoLayerMember, kUndoNewLayer}));
  EXPECT_EQ(doc->itsUndoStack->GetItem(2)->itsElement, one);
  EXPECT_EQ(doc->itsUndoStack->GetItem(1)->itsElement, third);
  // Each operation has to close the change it opened; several tests here end on this check.
  EXPECT_FALSE(doc->IsChangeInProgress());

  // After "Layer 1" is deleted, the next new layer is "Layer 1" again.
  doc->SetCurrentLayer(one);
  // "Layer 2" and "Layer 3" remain, so the search from 1 finds its gap at once instead of going on
  // to 4.
  doc->DeleteCurrentLayer();
  doc->NewLayer();
  EXPECT_EQ(NameOf(doc->itsCurrentLayer), "Layer 1");
}

TEST_F(LayerOperationsTest, CopyNamesNumberOnFromTheBaseName) {
  struct Case {
    const char* source;
    std::vector<const char*> existing;
    const char* name;
  };
  // A source without "copy" gets it added, and a source that is already a copy counts on from its
  // own number, passing over names in use: from "Plate copy 2", with 2 and 3 taken, the result is
  // 4. Blanks and a return at the end do not count as part of the name. The 1 of "Layer 1" is no
  // copy number, so it stays.
  const Case kCases[] = {
      {"Plate", {}, "Plate copy"},
      {"Plate", {"Plate copy"}, "Plate copy 2"},
      {"Plate copy", {"Plate copy"}, "Plate copy 2"},
      {"Plate copy 2", {"Plate copy", "Plate copy 2"}, "Plate copy 3"},
      {"Plate copy 2", {"Plate copy 2", "Plate copy 3"}, "Plate copy 4"},
      {"Plate copy  \r", {}, "Plate copy 2"},
      {"Layer 1", {"Layer 1"}, "Layer 1 copy"},
  };
  for (const Case& c : kCases) {
    // Each case starts from an empty list, so names from the case before cannot push the number
    // up.
    doc->itsLayers->DeleteAll();
    for (const char* name : c.existing) Named(name);
    xCFStringHandler out;
    const xCFStringHandler source = Str(c.source);
    doc->MakeLayerCopyName(&out, &source);
    EXPECT_EQ(Text(out), c.name) << c.source;
  }
}

TEST_F(LayerOperationsTest, FindingPositionsAndMoves) {
  XGodFather* bottom = Named("Bottom");
  XGodFather* middle = Named("Middle");
  XGodFather* top = Named("Top");
  XCurve* inMiddle = Add(middle);
  const xCFStringHandler name = Str("Middle");
  EXPECT_EQ(doc->FindLayerByName(&name), middle);
  const xCFStringHandler lower = Str("middle");
  EXPECT_EQ(doc->FindLayerByName(&lower), nullptr);
  EXPECT_EQ(doc->FindLayerByName(nullptr), nullptr);

  // The result is a place counted from 1, not a plain yes or no. Null gives 1, and a layer outside
  // a filled list gives 0.
  EXPECT_EQ(doc->HasLayer(top), 3);
  EXPECT_EQ(doc->HasLayer(nullptr), 1);
  XGodFather stranger;
  EXPECT_EQ(doc->HasLayer(&stranger), 0);
  // Before means above and after means below, the reverse of the list's own numbering. The
  // argument may be an element, which stands for the layer it is in.
  EXPECT_EQ(doc->GetLayerBefore(inMiddle), top);
  EXPECT_EQ(doc->GetLayerAfter(inMiddle), bottom);
  EXPECT_EQ(doc->GetLayerBefore(top), nullptr);
  EXPECT_EQ(doc->GetLayerAfter(bottom), nullptr);

  // Bottom is taken out of {bottom, middle, top} and put in again above middle, giving {middle,
  // bottom, top}. Each move below starts from the order the last one left.
  doc->InsertLayerBefore(bottom, inMiddle);  // just above the middle layer
  EXPECT_EQ(Layers(), (std::vector<XGodFather*>{middle, bottom, top}));
  doc->InsertLayerAfter(top, inMiddle);  // just below it
  EXPECT_EQ(Layers(), (std::vector<XGodFather*>{top, middle, bottom}));
  // With no neighbour the direction turns round: before null is the lowest place, though before a
  // layer is the place above it.
  doc->InsertLayerBefore(bottom, nullptr);  // to the bottom
  EXPECT_EQ(Layers(), (std::vector<XGodFather*>{bottom, top, middle}));
  doc->InsertLayerAfter(bottom, nullptr);  // to the top
  EXPECT_EQ(Layers(), (std::vector<XGodFather*>{top, middle, bottom}));
  doc->InsertLayerAfter(bottom, &stranger);  // the neighbour is no layer of the list
  EXPECT_EQ(Layers(), (std::vector<XGodFather*>{top, middle, bottom}));
  // The insert calls move layers without recording anything, so an undo step is up to their
  // caller.
  EXPECT_TRUE(doc->undoSteps.empty());

  doc->itsLayers->DeleteAll();
  // In an empty list even an unknown layer gets 1, where the filled list gave 0.
  EXPECT_EQ(doc->HasLayer(&stranger), 1);
}

TEST_F(LayerOperationsTest, DeletingTheBottomLayerMakesTheOneAboveCurrentOtherwiseTheOneBelow) {
  XGodFather* bottom = Named("Bottom");
  XGodFather* middle = Named("Middle");
  XGodFather* top = Named("Top");
  XCurve* curve = Add(top);
  AddDependant(curve);
  // Selected so that the deletion has to drop it from the selection as well.
  doc->SelectOnly(curve);

  doc->SetCurrentLayer(top);
  doc->DeleteCurrentLayer();
  EXPECT_EQ(doc->itsCurrentLayer, middle);
  EXPECT_EQ(Layers(), (std::vector<XGodFather*>{bottom, middle}));
  EXPECT_EQ(doc->GetFirstSelected(), nullptr);
  // Members for the two elements and the layer, then the head naming the
  // layer made current; none names a deleted element.
  EXPECT_EQ(UndoKinds(), (std::vector<int32_t>{9, 9, 9, kUndoLayerDeleted}));
  for (int32_t i = 1; i <= 3; ++i) {
    const XUndoObject* record = doc->itsUndoStack->GetItem(i);
    ASSERT_NE(record->itsSavedCopy, nullptr);
    // Each member record points at its own saved copy, so it does not depend on the element that
    // was deleted.
    EXPECT_EQ(record->itsElement, record->itsSavedCopy) << i;
  }
  EXPECT_EQ(doc->itsUndoStack->GetItem(3)->GetExtraInt(2), 3);  // the layer's place
  EXPECT_EQ(doc->itsUndoStack->GetItem(4)->itsElement, middle);

  // Nothing lies below the bottom layer, so the current place passes upwards to middle.
  doc->SetCurrentLayer(bottom);
  doc->DeleteCurrentLayer();
  EXPECT_EQ(doc->itsCurrentLayer, middle);
  EXPECT_EQ(Layers(), (std::vector<XGodFather*>{middle}));
  doc->DeleteCurrentLayer();  // the last layer stays
  EXPECT_EQ(Layers(), (std::vector<XGodFather*>{middle}));
  EXPECT_FALSE(doc->IsChangeInProgress());
}

TEST_F(LayerOperationsTest, MergingKeepsTheCurrentLayersNameAndColoursAndDrawsTheLowerLayerFirst) {
  XGodFather* lower = Named("Lower");
  XGodFather* current = Named("Current");
  XCurve* l1 = Add(lower);
  XCurve* l2 = Add(lower);
  XCurve* c1 = Add(current);
  XCurve* c2 = Add(current);
  xColorObj red;
  // A colour set on the current layer alone, to show whose colour the merged layer keeps.
  red.SetRGB(0, nullptr, nullptr, 1, 0, 0);
  current->SetLayerLiveColor(&red);
  // Lower is visible and enabled, and one such layer is enough to make the merged layer both.
  current->SetLayerVisible(0);  // hidden, merged with a visible layer
  current->SetLayerEnabled(0);
  doc->SetCurrentLayer(current);

  doc->MergeLayerWithNeighbour();
  EXPECT_EQ(Layers(), (std::vector<XGodFather*>{current}));
  EXPECT_EQ(doc->itsCurrentLayer, current);
  EXPECT_TRUE(current->IsLayerVisible());
  EXPECT_TRUE(current->IsLayerEnabled());
  EXPECT_EQ(NameOf(current), "Current");
  xColorObj live;
  EXPECT_TRUE(current->GetLayerLiveColor(&live));
  EXPECT_TRUE(live.IsEqual(&red, false));
  EXPECT_EQ(Chain(current), (std::vector<XElement*>{l1, l2, c1, c2}));
  for (XElement* x : {l1, l2}) EXPECT_EQ(x->itsAncestor, current);
  // The lower layer's elements follow the current layer's own.
  EXPECT_EQ(l1->GetIndexInAncestor(), 3);
  EXPECT_EQ(l2->GetIndexInAncestor(), 4);
  // Three members for l1, l2 and the lower layer, then the head. The current layer's own c1 and c2
  // get no record, since they stay where they are.
  EXPECT_EQ(UndoKinds(), (std::vector<int32_t>{9, 9, 9, kUndoLayersMerged}));
  EXPECT_EQ(doc->itsUndoStack->GetItem(3)->GetExtraInt(2), 1);  // the merged layer's place
  // The lower layer is gone from the document, so its record has to name an undo copy.
  EXPECT_TRUE(doc->itsUndoStack->GetItem(3)->itsElement->IsUndoCopy());
  EXPECT_EQ(doc->itsUndoStack->GetItem(4)->itsElement, current);
  // The head's saved copy keeps the information from before the merge.
  auto* saved = static_cast<XGodFather*>(doc->itsUndoStack->GetItem(4)->itsSavedCopy);
  EXPECT_FALSE(saved->IsLayerVisible());

  // The bottom layer merges with the one above it, whose elements come after.
  XGodFather* upper = Named("Upper");
  XCurve* u1 = Add(upper);
  doc->MergeLayerWithNeighbour();
  EXPECT_EQ(Chain(current), (std::vector<XElement*>{l1, l2, c1, c2, u1}));
  // The reverse of the first merge: u1 is drawn last but takes index 1, ahead of the elements
  // already there.
  EXPECT_EQ(u1->GetIndexInAncestor(), 1);
  EXPECT_FALSE(doc->IsChangeInProgress());
}

TEST_F(LayerOperationsTest, MergingAllLayersKeepsTheDrawingOrderOfTheList) {
  XGodFather* l1 = Named("1");
  XGodFather* l2 = Named("2");
  XGodFather* current = Named("3");
  XGodFather* l4 = Named("4");
  XGodFather* l5 = Named("5");
  std::vector<XElement*> expected;
  // Filled from the bottom layer up, two curves each, which is the order the merged chain has to
  // keep.
  for (XGodFather* layer : {l1, l2, current, l4, l5}) {
    expected.push_back(Add(layer));
    expected.push_back(Add(layer));
  }
  // A hidden layer's elements are merged like the others, and the result is visible because l1, l2
  // and l4 are.
  l5->SetLayerVisible(0);
  current->SetLayerVisible(0);
  doc->SetCurrentLayer(current);
  doc->MergeAllLayers();
  EXPECT_EQ(Layers(), (std::vector<XGodFather*>{current}));
  EXPECT_EQ(Chain(current), expected);
  EXPECT_TRUE(current->IsLayerVisible());
  EXPECT_EQ(current->itsDependants->GetCount(), 10);
  EXPECT_EQ(doc->itsUndoStack->GetItem(doc->itsUndoStack->GetCount())->itsKind, kUndoLayersMerged);
  // The expected name is read from the string resources too, so the check does not depend on the
  // wording.
  EXPECT_EQ(Text(*doc->itsUndoStack->GetItem(doc->itsUndoStack->GetCount())->itsName), [] {
    xCFStringHandler s;
    s.SetResString(2022, 50);
    return Text(s);
  }());
  // Each of the four layers merged away leaves three records, two elements and the layer itself,
  // and one head closes the step: 13.
  EXPECT_EQ(doc->itsUndoStack->GetCount(), 4 * 3 + 1);
}

TEST_F(LayerOperationsTest, ReleasingTheSelectedElementDeletesItWithItsDependants) {
  XGodFather* layer = Named("Layer 1");
  XCurve* keep = Add(layer);
  XCurve* e = Add(layer);
  AddDependant(e);
  doc->SetCurrentLayer(layer);

  doc->ReleaseSelectedElement();  // nothing selected
  EXPECT_TRUE(doc->undoSteps.empty());
  layer->SetLayerEnabled(0);
  // This selection outlasts the refused call and is what the later call releases once the layer is
  // enabled again.
  doc->SelectOnly(e);
  doc->ReleaseSelectedElement();  // locked layer
  EXPECT_TRUE(doc->undoSteps.empty());
  layer->SetLayerEnabled(1);

  doc->ReleaseSelectedElement();
  EXPECT_EQ(Chain(layer), (std::vector<XElement*>{keep}));
  EXPECT_EQ(layer->itsDependants->GetCount(), 1);
  // One member each for e and the curve built on it, then the head.
  EXPECT_EQ(UndoKinds(), (std::vector<int32_t>{9, 9, kUndoReleased}));
  // The head is included: the released element no longer exists, so even the head names a copy.
  for (int32_t i = 1; i <= 3; ++i) EXPECT_TRUE(doc->itsUndoStack->GetItem(i)->itsElement->IsUndoCopy()) << i;
  EXPECT_EQ(doc->GetFirstSelected(), nullptr);
  EXPECT_FALSE(doc->IsChangeInProgress());
}

TEST_F(LayerOperationsTest, DuplicatingWithoutTheNativeFileCopiesNothing) {
  XGodFather* source = Named("Plate");
  doc->SetCurrentLayer(source);
  // No file services are installed here, so there is nothing to make the copy with; the call must
  // leave list, current layer and undo as they were.
  doc->DuplicateLayer(source, true, source, true);
  EXPECT_EQ(Layers(), (std::vector<XGodFather*>{source}));
  EXPECT_EQ(doc->itsCurrentLayer, source);
  EXPECT_TRUE(doc->undoSteps.empty());
  EXPECT_FALSE(doc->IsChangeInProgress());
}

TEST_F(LayerOperationsTest, DuplicatingPlacesTheCopyNextToTheNeighbour) {
  // The native file's copy stands in as a plain new layer: the operation's
  // own steps are what is tested.
  DocumentFileServices services;
  // The copy takes over the source's layer information, so it arrives as "Plate" and the new name
  // seen below comes from DuplicateLayer.
  services.InsertLayerRecords = [](XDoc*, XGodFather* layer) {
    auto* copy = new XGodFather();
    XLayerInfoObj info;
    layer->GetLayerInfo(&info);
    copy->SetLayerInfo(&info);
    return copy;
  };
  InstallDocumentFileServices(services);
  XGodFather* bottom = Named("Plate");
  XGodFather* top = Named("Top");
  doc->SetCurrentLayer(top);
  doc->DuplicateLayer(bottom, true, bottom, true);
  ASSERT_EQ(doc->itsLayers->GetCount(), 3);
  // Place 2 is directly above bottom, as the last argument true asks; false puts the copy below
  // the neighbour.
  XGodFather* copy = doc->itsLayers->GetItem(2);
  EXPECT_EQ(NameOf(copy), "Plate copy");
  EXPECT_EQ(doc->itsCurrentLayer, copy);
  EXPECT_EQ(copy->itsDocument, doc.get());
  EXPECT_EQ(UndoKinds(), (std::vector<int32_t>{kUndoNewLayer}));
  // As with a new layer, the head names the layer that was current before, here top and not the
  // source.
  EXPECT_EQ(doc->itsUndoStack->GetItem(1)->itsElement, top);

  doc->DuplicateLayer(copy, true, bottom, false);  // below the bottom layer
  EXPECT_EQ(NameOf(doc->itsLayers->GetItem(1)), "Plate copy 2");
  // The list now reads "Plate copy 2", "Plate", "Plate copy", "Top". The second argument false
  // keeps the name as it is, so the fifth layer is another "Top".
  doc->DuplicateLayer(top, false, nullptr, false);  // no neighbour: to the top
  EXPECT_EQ(NameOf(doc->itsLayers->GetItem(5)), "Top");
}

TEST_F(LayerOperationsTest, LayerFlagsAndCounts) {
  bool includeHidden = false;
  // A lambda without captures can reach a static but not a local, so the static pointer leads it
  // to the flag. Changing the flag later changes the answer without installing the services again.
  static bool* gInclude = nullptr;
  gInclude = &includeHidden;
  DocumentShellServices shell;
  shell.IncludeInvisibleLayers = [] { return *gInclude; };
  InstallDocumentShellServices(shell);

  XGodFather* bottom = AddLayer();  // visible, preview, enabled
  XGodFather* middle = AddLayer();
  middle->SetLayerVisible(0);
  middle->SetLayerPreview(0);
  middle->SetLayerEnabled(0);
  XGodFather* top = AddLayer();
  top->SetLayerPreview(0);
  (void)bottom;
  char flags[kLayerFlagsBufferSize];
  doc->GetLayerFlagsString(flags, true);
  // One digit for each layer, the top one first: 1 for visible, 2 for preview, 4 for enabled. Top
  // lacks preview, 1 + 4 = 5; middle has none of them, 0; bottom has all three, 7.
  EXPECT_STREQ(flags, "507");
  doc->GetLayerFlagsString(flags, false);
  // With false the hidden middle layer gives no digit at all, not a 0, so a digit's position is no
  // longer the layer's place.
  EXPECT_STREQ(flags, "57");
  EXPECT_EQ(doc->CountLayers(true), 3);
  EXPECT_EQ(doc->CountLayers(false), 2);
  // Empty layers do not match. Once middle holds an element it does, but as a hidden layer it
  // counts only when hidden ones are included.
  EXPECT_FALSE(doc->HasLayerMatching(true));
  Add(middle);
  EXPECT_TRUE(doc->HasLayerMatching(true));
  EXPECT_FALSE(doc->HasLayerMatching(false));
  // The shell's setting outweighs the argument: from here on false gives the same results as true.
  includeHidden = true;
  doc->GetLayerFlagsString(flags, false);
  EXPECT_STREQ(flags, "507");
  EXPECT_EQ(doc->CountLayers(false), 3);
  EXPECT_TRUE(doc->HasLayerMatching(false));

  // 300 layers: 255 digits, the top layers first, and the closing 0 inside
  // the buffer (a guard after it stays untouched).
  for (int i = 0; i < 297; ++i) AddLayer()->SetLayerEnabled(0);
  char guarded[kLayerFlagsBufferSize + 8];
  std::fill(std::begin(guarded), std::end(guarded), 'x');
  doc->GetLayerFlagsString(guarded, true);
  // The 297 new layers are visible with preview but not enabled, 1 + 2 = 3. They lie on top and
  // fill the string, so the digits 507 of the three lowest layers are cut off.
  EXPECT_EQ(std::string(guarded), std::string(255, '3'));
  for (int i = kLayerFlagsBufferSize; i < kLayerFlagsBufferSize + 8; ++i) EXPECT_EQ(guarded[i], 'x');
}

}  // namespace
