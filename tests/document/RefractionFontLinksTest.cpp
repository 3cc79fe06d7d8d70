// Line sets and refraction fonts in the document: the factory's rows, a
// stripe mask through the element records and back, the chosen stripe and
// its element (link modes 3 and 4), and the stripe shown for a related
// object.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "document/ElementFactory.h"
#include "element_kinds/LineSet.h"
#include "element_kinds/RefractionFont.h"
#include "elements/ElementFactory.h"
#include "elements/ElementRecord.h"
#include "foundation/PtrArray.h"
#include "tests/document/DocTestKinds.h"

namespace {

using namespace doc_test;

// Makes each element by its kind and then a second one from an existing element, comparing class
// descriptors by address, so a row that yields some other class fails even when an element comes
// back.
TEST(LineSetFactory, KindsAndClassesHaveTheirRows) {
  InstallDocumentElementFactory();
  std::unique_ptr<XElement> lines(NewElementOfKind(kKindLinesSet));
  ASSERT_NE(lines, nullptr);
  EXPECT_TRUE(lines->GetClassInfo() == &XLineSetObject::sClassInfo);
  std::unique_ptr<XElement> font(NewElementOfKind(kKindRefractionFont));
  ASSERT_NE(font, nullptr);
  EXPECT_TRUE(font->GetClassInfo() == &XRefractionFontObject::sClassInfo);
  EXPECT_TRUE(IsFactoryElementKind(kKindLinesSet));
  EXPECT_TRUE(IsFactoryElementKind(kKindRefractionFont));
  std::unique_ptr<XElement> copy(CreateElementOfSameClass(font.get()));
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->GetClassInfo() == &XRefractionFontObject::sClassInfo);
  std::unique_ptr<XElement> linesCopy(CreateElementOfSameClass(lines.get()));
  ASSERT_NE(linesCopy, nullptr);
  EXPECT_TRUE(linesCopy->GetClassInfo() == &XLineSetObject::sClassInfo);
}

// Builds a record with defaults plus a kind and an ancestor. The ancestor is a position in the
// record list counted from 0, and -1 means none, as for the layer.
ElementTransferRecord Record(ElementTypeCode kind, int64_t ancestor = -1) {
  ElementTransferRecord r;
  InitElementTransferRecord(&r);
  r.TypeC = kind;
  r.itsAncestor.number = ancestor;
  return r;
}

// The list holds the layer at 0, the curve at 1, the font at 2 and the line set at 3. Ancestors
// and masks use these positions, so reordering the records changes what the numbers name.
TEST(LineSetFactory, AStripeMaskIsResolvedFromItsRecordNumber) {
  InstallDocumentElementFactory();
  std::vector<ElementTransferRecord> records;
  records.push_back(Record(kKindLayer));
  records.push_back(Record(kKindCurveSin, 0));
  ElementTransferRecord font = Record(kKindRefractionFont, 0);
  font.LinesDetails = 0.3;
  font.DoCropStripe = 1;
  // The three stripes cover a number that resolves, one beyond the four records, and one left at
  // its default.
  font.itsStripes.resize(3);
  font.itsStripes[0].MaskObj = 1;  // the curve
  font.itsStripes[0].Angle = 45;
  font.itsStripes[1].MaskObj = 9;  // names nothing: no mask
  font.itsStripes[2].Angle = -45;
  // The record is moved into the list, so the local one must not be read afterwards.
  records.push_back(std::move(font));
  records.push_back(Record(kKindLinesSet, 0));
  records.back().LinesNum = 8;
  std::unique_ptr<XElement> layer(
      CreateElementsFromRecords(nullptr, records, {}, {}, false, false, kResultFirstElement, nullptr, nullptr));
  ASSERT_NE(layer, nullptr);
  XRefractionFontObject* made = nullptr;
  XLineSetObject* lines = nullptr;
  XElement* curve = nullptr;
  // The walk starts at the returned layer and picks out the font and the line set by class, the
  // curve by its kind code.
  layer->ForEachDependantThenSelf([&](XElement* x) {
    if (auto* f = CheckedCast<XRefractionFontObject>(x)) made = f;
    if (auto* l = CheckedCast<XLineSetObject>(x)) lines = l;
    if (x->TypeC == kKindCurveSin) curve = x;
  });
  ASSERT_NE(made, nullptr);
  ASSERT_NE(curve, nullptr);
  ASSERT_NE(lines, nullptr);
  EXPECT_EQ(lines->LinesNum, 8);
  EXPECT_EQ(made->LinesDetails, 0.3);
  EXPECT_EQ(made->DoCropStripe, 1);
  ASSERT_EQ(made->itsStripes->GetCount(), 3);
  // Stripes of the element count from 1 and those of the record from 0, so itsStripes[0] with
  // MaskObj 1 arrives as GetStripe(1).
  EXPECT_EQ(made->GetStripe(1)->MaskObj, curve);
  EXPECT_EQ(made->GetStripe(2)->MaskObj, nullptr);
  // The unresolved 9 is not kept as a number either.
  EXPECT_EQ(made->GetStripe(2)->MaskNumber, 0);
  EXPECT_EQ(made->GetStripe(3)->Angle, -45);

  // And back into a record: the mask is named as the element.
  ElementTransferRecord again;
  InitElementTransferRecord(&again);
  made->FillElementRecord(&again, true);
  ASSERT_EQ(again.itsStripes.size(), 3u);
  EXPECT_EQ(again.itsStripes[0].MaskElement, curve);
  EXPECT_EQ(again.itsStripes[1].MaskElement, nullptr);
  EXPECT_EQ(again.itsStripes[1].MaskObj, 0);
}

// The curve is added before the font and so is drawn before it; the link modes below depend on
// that order.
class StripeSelectionTest : public LayersDocTest {
 protected:
  void SetUp() override {
    LayersDocTest::SetUp();
    layer = AddLayer();
    curve = Add(layer);
    font = Add<XRefractionFontObject>(layer);
    // A new font already has one stripe, so this one becomes stripe 2, the one the tests use.
    font->itsStripes->Append(new XRefractionFontStripe());
  }
  XGodFather* layer = nullptr;
  XCurve* curve = nullptr;
  XRefractionFontObject* font = nullptr;
};

// Runs as one sequence: each expectation relies on the window state, chosen stripe and mask left
// by the steps before it.
TEST_F(StripeSelectionTest, TheChosenStripeAndItsElement) {
  doc->SelectOnly(font);
  XRefractionFontStripe* stripe = nullptr;
  XElement* owner = nullptr;
  EXPECT_EQ(doc->GetSelectedRefractionStripe(&stripe, &owner), 0);  // window closed
  // The owner is reported even though the result is 0.
  EXPECT_EQ(owner, font);
  toolWindows.fontWindowOpen = true;
  toolWindows.stripe = 3;  // no such stripe
  // The font has two stripes, so 3 gives 0 and a null stripe.
  EXPECT_EQ(doc->GetSelectedRefractionStripe(&stripe, &owner), 0);
  EXPECT_EQ(stripe, nullptr);
  toolWindows.stripe = 2;
  EXPECT_EQ(doc->GetSelectedRefractionStripe(&stripe, &owner), 2);
  EXPECT_EQ(stripe, font->GetStripe(2));

  XElement* element = nullptr;
  EXPECT_EQ(doc->GetSelectedStripeElement(&element, &owner), 0);  // no mask yet
  EXPECT_EQ(doc->GetStripeLinkMode(curve), kLinkNone);
  font->GetStripe(2)->MaskObj = curve;
  EXPECT_EQ(doc->GetSelectedStripeElement(&element, &owner), 2);
  EXPECT_EQ(element, curve);
  EXPECT_EQ(doc->GetStripeLinkMode(curve), kLinkStripeMaskIs);
  // Another stripe element: the curve can become it.
  XCurve* other = Add(layer);
  font->GetStripe(2)->MaskObj = other;
  EXPECT_EQ(doc->GetStripeLinkMode(curve), kLinkStripeMaskCan);
  // This curve is the stripe's mask at this point, yet the result is still none: the drawing order
  // outweighs the existing link.
  EXPECT_EQ(doc->GetStripeLinkMode(other), kLinkNone);  // drawn after the font
  // The mask was assigned directly to the field, so the test takes it away again before the
  // fixture is torn down.
  font->GetStripe(2)->MaskObj = nullptr;
}

// With the curve as the related object, the stripe whose mask it is gets chosen: stripe 1 has no
// mask, so the list holds just 2.
TEST_F(StripeSelectionTest, TheStripeOfARelatedObjectIsChosen) {
  font->GetStripe(2)->MaskObj = curve;
  toolWindows.fontWindowOpen = true;
  doc->SelectOnly(curve);
  doc->UpdateDependents(font, curve);
  EXPECT_EQ(toolWindows.chosenStripes, (std::vector<int32_t>{2}));
  font->GetStripe(2)->MaskObj = nullptr;
}

TEST_F(StripeSelectionTest, StripePaintsBecomeSwatches) {
  // With the elements' own paints off, only the stripe can supply a swatch.
  font->itsPaintStyle->itsPaintType = kPaintNothing;
  curve->itsPaintStyle->itsPaintType = kPaintNothing;
  xColorObj red;
  red.SetRGB(0, nullptr, nullptr, 1, 0, 0);
  XRefractionFontStripe* s = font->GetStripe(2);
  s->StrokeColor->SetColor(&red);
  s->StrokeOverride = 2;  // own width only: not a paint in use
  EXPECT_FALSE(layer->AddPaintsToSwatchesFromHere(0, doc->GetSwatchDocument()));
  s->StrokeOverride = 1;
  EXPECT_TRUE(layer->AddPaintsToSwatchesFromHere(0, doc->GetSwatchDocument()));
  ASSERT_EQ(doc->GetSwatchCount(), 1);
  EXPECT_TRUE(doc->GetSwatchAt(1)->IsEqual(s->StrokeColor, true));
  // The same colour is in the list already, so a second pass adds nothing and returns false.
  EXPECT_FALSE(layer->AddPaintsToSwatchesFromHere(0, doc->GetSwatchDocument()));
}

}  // namespace
