// A merge's key object and clipping mask against the document's own ways of
// taking elements away and bringing them back: deleting the member,
// deleting its layer, taking back a layer that was added with its
// elements, each undone and redone. No container may go on naming a member
// that is gone (under the address sanitiser a stale name is a use after
// free), and a member that comes back takes its role again.
#include <gtest/gtest.h>

#include "document/DocCommands.h"
#include "document/UndoObject.h"
#include "images/ImageMerge.h"
#include "images/PlacedImage.h"
#include "tests/document/DocTestKinds.h"

namespace {

using namespace doc_test;

class KeyObjectLifetimeTest : public LayersDocTest {
 protected:
  void SetUp() override {
    LayersDocTest::SetUp();
    doc->keepUndo = true;
  }

  // Two placed images wrapped into a merge as the program does it, the
  // second (drawn on top) made the merge's key object and the first its
  // clipping mask.
  struct Merge {
    XElement* merge;
    XImage* mask;
    XImage* key;
  };
  Merge MakeMerge(XGodFather* layer) {
    doc->SetCurrentLayer(layer);
    auto* a = Add<XImage>(layer);
    auto* b = Add<XImage>(layer);
    doc->SelectOnly(b);
    doc->AddToSelection(a);
    doc->WrapSelection(kWrapImageMerge);
    XElement* merge = doc->GetFirstSelected();
    EXPECT_TRUE(merge != nullptr && merge->IsImageMerge());
    EXPECT_EQ(doc->ToggleKeyObject(merge, b), 1);
    merge->SetClippingMask(a, 1);
    EXPECT_EQ(merge->GetKeyObject(), b);
    EXPECT_EQ(merge->GetClippingMask(), a);
    doc->SelectNone(nullptr);
    return {merge, a, b};
  }

  // The live merges of every layer and what they name: each name is an
  // element of the same layer's chain.
  void ExpectNamesAreLive() const {
    for (int32_t i = 1; i <= doc->itsLayers->GetCount(); ++i) {
      XGodFather* layer = doc->itsLayers->GetItem(i);
      for (XElement* x = layer->itsNextDrawn; x != nullptr; x = x->itsNextDrawn) {
        for (XElement* named : {x->itsKeyObject, x->itsClippingMask}) {
          if (named == nullptr) continue;
          bool found = false;
          for (XElement* y = layer->itsNextDrawn; y != nullptr && !found; y = y->itsNextDrawn) found = y == named;
          EXPECT_TRUE(found) << "a container names an element outside its layer";
          if (found) {
            EXPECT_EQ(named->itsGroupParent, x);
          }
        }
      }
    }
  }

  // The one merge of the layer (null when none).
  static XElement* MergeOf(const XGodFather* layer) {
    for (XElement* x = layer->itsNextDrawn; x != nullptr; x = x->itsNextDrawn)
      if (x->IsImageMerge()) return x;
    return nullptr;
  }
};

TEST_F(KeyObjectLifetimeTest, DeletingTheKeyMemberClearsTheMergesKeyAndUndoGivesItBack) {
  XGodFather* layer = AddLayer();
  AddLayer();
  const Merge m = MakeMerge(layer);
  for (XImage* member : {m.key, m.mask}) {
    SCOPED_TRACE(member == m.key ? "key" : "mask");
    const bool key = member == m.key;
    doc->SelectOnly(member);
    ASSERT_TRUE(doc->DoCommand(kDocCmdDelete, nullptr));
    EXPECT_EQ(key ? m.merge->itsKeyObject : m.merge->itsClippingMask, nullptr);
    ExpectNamesAreLive();
    doc->Undo();
    XElement* back = key ? m.merge->GetKeyObject() : m.merge->GetClippingMask();
    ASSERT_NE(back, nullptr) << "the member made again is the role's again";
    EXPECT_EQ(back->itsGroupParent, m.merge);
    ExpectNamesAreLive();
    doc->Redo();
    EXPECT_EQ(key ? m.merge->itsKeyObject : m.merge->itsClippingMask, nullptr);
    ExpectNamesAreLive();
    doc->Undo();
    ExpectNamesAreLive();
    // The next round works on the element made again.
    if (key) {
      EXPECT_NE(m.merge->GetKeyObject(), nullptr);
    }
  }
}

TEST_F(KeyObjectLifetimeTest, ALayerDeletedWithAKeyedMergeComesBackWithItsKeyAndGoesAgain) {
  XGodFather* layer = AddLayer();
  AddLayer();
  MakeMerge(layer);
  doc->SetCurrentLayer(layer);
  doc->DeleteCurrentLayer();
  ASSERT_EQ(doc->itsLayers->GetCount(), 1);
  for (int round = 0; round < 2; ++round) {
    doc->Undo();
    ASSERT_EQ(doc->itsLayers->GetCount(), 2);
    XElement* merge = MergeOf(doc->itsLayers->GetItem(1));
    ASSERT_NE(merge, nullptr);
    EXPECT_NE(merge->GetKeyObject(), nullptr);
    EXPECT_NE(merge->GetClippingMask(), nullptr);
    ExpectNamesAreLive();
    doc->Redo();
    ASSERT_EQ(doc->itsLayers->GetCount(), 1);
    ExpectNamesAreLive();
  }
}

// A layer added with its elements (as a duplicated layer is recorded) and
// taken back: the whole chain goes at once, members before or after their
// merge.
TEST_F(KeyObjectLifetimeTest, AnAddedLayerWithAKeyedMergeIsTakenBackAndMadeAgain) {
  XGodFather* first = AddLayer();
  Add(first);
  doc->SetCurrentLayer(first);
  XGodFather* added = AddLayer();
  MakeMerge(added);
  doc->ClearUndoStack();
  added->RecordUndoForSubtree(doc->GetMarksUndoDocument());
  doc->RecordUndoForElement(nullptr, kUndoNewLayer, 2022, 39, first, 0, 0, 0, 0);
  for (int round = 0; round < 2; ++round) {
    doc->Undo();
    ASSERT_EQ(doc->itsLayers->GetCount(), 1);
    ExpectNamesAreLive();
    doc->Redo();
    ASSERT_EQ(doc->itsLayers->GetCount(), 2);
    XElement* merge = MergeOf(doc->itsLayers->GetItem(2));
    ASSERT_NE(merge, nullptr);
    EXPECT_NE(merge->GetKeyObject(), nullptr);
    EXPECT_NE(merge->GetClippingMask(), nullptr);
    ExpectNamesAreLive();
  }
}

}  // namespace
