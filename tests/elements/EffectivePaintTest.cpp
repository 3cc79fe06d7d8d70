// The effective paint style under sharing groups, colour searches and
// paints turned into swatches.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "colour/ColorObj.h"
#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "elements/EffectivePaint.h"
#include "elements/Element.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"

namespace {

// Each sharing question has its own switch, found by the numeric value of PaintSharing, so those
// values must stay within 0 to 4 to fit the array.
class SharingGroup : public XElement {
 public:
  bool IsContainer() const override { return true; }
  bool IsGroup() const override { return true; }
  bool shares[5] = {false, false, false, false, false};
};

// The cast holds only if every group that reaches the query is a SharingGroup. The IsGroup test
// keeps plain elements out, but it cannot tell one group class from another.
bool AnswerSharing(const XElement* element, PaintSharing what) {
  if (!element->IsGroup()) return false;
  return static_cast<const SharingGroup*>(element)->shares[static_cast<int>(what)];
}

// The colour is a local that ends with this function, so the returned paint depends on SetColor
// not keeping the pointer.
std::unique_ptr<xGradient_or_xColor> RGBPaint(double r, double g, double b) {
  auto paint = std::make_unique<xGradient_or_xColor>();
  xColorObj color;
  color.SetRGB(0, nullptr, nullptr, r, g, b);
  paint->SetColor(&color);
  return paint;
}

std::unique_ptr<xGradient_or_xColor> CMYKPaint(double c, double m, double y, double k) {
  auto paint = std::make_unique<xGradient_or_xColor>();
  xColorObj color;
  color.SetCMYK(0, nullptr, nullptr, c, m, y, k);
  paint->SetColor(&color);
  return paint;
}

// The sharing query is installed for the length of one test, and member hangs under group through
// its parent pointer alone. googletest builds a new fixture for each test, so all switches start
// off.
class EffectivePaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallPaintSharingQuery(&AnswerSharing);
    member.itsGroupParent = &group;
  }
  // Without this, a later test outside the fixture would have its groups cast to SharingGroup by
  // AnswerSharing.
  void TearDown() override { InstallPaintSharingQuery(nullptr); }

  void Share(PaintSharing what) { group.shares[static_cast<int>(what)] = true; }

  // Each call starts from a fresh style, so nothing of an earlier result can show through after a
  // test has changed a switch or a paint.
  xPaintStyleObject Effective() {
    xPaintStyleObject style;
    member.GetEffectivePaintStyle(&style);
    return style;
  }

  // The group is declared first and so destroyed last, which keeps the member's parent pointer
  // valid while the member is being destroyed.
  SharingGroup group;
  XElement member;
};

TEST_F(EffectivePaintTest, ASharedStrokeColourReplacesOnlyThePaint) {
  auto red = RGBPaint(1, 0, 0);
  auto blue = RGBPaint(0, 0, 1);
  member.itsPaintStyle->itsPaintType = kPaintStroke;
  member.itsPaintStyle->SetStrokePaint(red.get(), true);
  // The group holds a blue stroke paint but paints nothing itself, which separates sharing the
  // colour from sharing whether a stroke is drawn.
  group.itsPaintStyle->itsPaintType = kPaintNothing;
  group.itsPaintStyle->SetStrokePaint(blue.get(), true);
  Share(PaintSharing::kStrokeColor);

  xPaintStyleObject style = Effective();
  EXPECT_EQ(style.itsPaintType, kPaintStroke);  // the group does not stroke; the member still does
  ASSERT_NE(style.itsStrokePaint, nullptr);
  EXPECT_TRUE(style.itsStrokePaint->IsEqual(blue.get(), false));
  EXPECT_TRUE(member.GetGroupSharingStrokeColor());
  EXPECT_FALSE(member.GetGroupSharingFillColor());
}

// A group kind may answer a sharing question itself instead of through the
// installed query; its members' effective paint follows its answer.
TEST(EffectivePaint, AGroupKindAnsweringForItselfIsHeard) {
  // This class is not a SharingGroup, so the test uses plain TEST and runs without the fixture's
  // query.
  class FillSharingGroup : public XElement {
   public:
    bool IsContainer() const override { return true; }
    bool IsGroup() const override { return true; }
    bool SharesFillColor() const override { return true; }
  };
  FillSharingGroup group;
  XElement member;
  member.itsGroupParent = &group;
  auto red = RGBPaint(1, 0, 0);
  auto green = RGBPaint(0, 1, 0);
  member.itsPaintStyle->itsPaintType = kPaintFill;
  member.itsPaintStyle->SetFillPaint(red.get(), true);
  group.itsPaintStyle->SetFillPaint(green.get(), true);

  xPaintStyleObject style;
  member.GetEffectivePaintStyle(&style);
  ASSERT_NE(style.itsFillPaint, nullptr);
  EXPECT_TRUE(style.itsFillPaint->IsEqual(green.get(), false));
  EXPECT_TRUE(member.GetGroupSharingFillColor());
  // The stroke question is not overridden and no query is installed, so the answer is no.
  EXPECT_FALSE(member.GetGroupSharingStrokeColor());
}

// An attribute switch takes one half of the paint type from the group and leaves the other half to
// the member. In the first row the member fills and the group strokes, giving both; in the fifth
// the fill half comes from a group that only strokes, and since the member has no stroke, nothing
// is left.
TEST_F(EffectivePaintTest, SharedAttributesReplaceTheirPartOfThePaintType) {
  struct Case {
    PaintSharing what;
    PenPaintType member;
    PenPaintType group;
    PenPaintType expected;
  };
  const Case cases[] = {
      {PaintSharing::kStrokeAttributes, kPaintFill, kPaintStroke, kPaintFillAndStroke},
      {PaintSharing::kStrokeAttributes, kPaintFillAndStroke, kPaintFill, kPaintFill},
      {PaintSharing::kStrokeAttributes, kPaintNothing, kPaintFillAndStroke, kPaintStroke},
      {PaintSharing::kFillAttributes, kPaintStroke, kPaintFill, kPaintFillAndStroke},
      {PaintSharing::kFillAttributes, kPaintFill, kPaintStroke, kPaintNothing},
      {PaintSharing::kFillAttributes, kPaintFillAndStroke, kPaintNothing, kPaintStroke},
  };
  for (const Case& c : cases) {
    // The group lives through all rows, so the last row's switch must be cleared. The literals 0
    // and 2 have to match the two attribute switches: with stroke still on in the fourth row, both
    // halves would come from the group and give kPaintFill.
    group.shares[0] = group.shares[2] = false;
    Share(c.what);
    member.itsPaintStyle->itsPaintType = c.member;
    group.itsPaintStyle->itsPaintType = c.group;
    EXPECT_EQ(Effective().itsPaintType, c.expected)
        << static_cast<int>(c.what) << " " << c.member << " " << c.group;
  }
  // Both switches: the group's paint type as it stands.
  Share(PaintSharing::kStrokeAttributes);
  Share(PaintSharing::kFillAttributes);
  member.itsPaintStyle->itsPaintType = kPaintFillAndStroke;
  group.itsPaintStyle->itsPaintType = kPaintNothing;
  EXPECT_EQ(Effective().itsPaintType, kPaintNothing);
}

// The exception covers the thickness alone: at 0.001 the member keeps its own width yet still
// takes the group's line join. At a thickness of 1 it is no hairline, and the group's 2 applies.
TEST_F(EffectivePaintTest, AHairlineKeepsItsThicknessUnderASharedStrokeStyle) {
  Share(PaintSharing::kStrokeStyle);
  group.itsPaintStyle->itsThickness = 2;
  group.itsPaintStyle->itsLineJoin = 1;
  member.itsPaintStyle->itsThickness = 0.001;
  EXPECT_EQ(Effective().itsThickness, 0.001);
  EXPECT_EQ(Effective().itsLineJoin, 1);
  member.itsPaintStyle->itsThickness = 1;
  EXPECT_EQ(Effective().itsThickness, 2);
}

// Both groups share the stroke style, so stopping at the nearest one would give 2 instead of 3.
TEST_F(EffectivePaintTest, TheOutermostSharingGroupWins) {
  SharingGroup outer;
  group.itsGroupParent = &outer;
  outer.shares[static_cast<int>(PaintSharing::kStrokeStyle)] = true;
  Share(PaintSharing::kStrokeStyle);
  group.itsPaintStyle->itsThickness = 2;
  outer.itsPaintStyle->itsThickness = 3;
  EXPECT_EQ(Effective().itsThickness, 3);
}

TEST_F(EffectivePaintTest, ColourSearchesStartAfterTheStartElement) {
  auto cyan = CMYKPaint(1, 0, 0, 0);
  XElement first;
  XElement second;
  first.itsNextDrawn = &second;
  first.itsPaintStyle->SetStrokePaint(cyan.get(), true);
  second.itsPaintStyle->SetStrokePaint(cyan.get(), true);
  // The search takes the state by pointer, so it is set again before each call. At 0 the start
  // element has not been passed yet and is skipped, although its own stroke matches.
  int32_t state = 0;
  EXPECT_EQ(first.FindUsingColor(cyan.get(), &first, &state, 0), &second);
  state = 0;
  second.itsPaintStyle->itsPaintType = kPaintNothing;  // not drawable any more
  EXPECT_EQ(first.FindUsingColor(cyan.get(), &first, &state, 0), nullptr);
  state = 0;
  EXPECT_EQ(first.FindUsingColor(cyan.get(), &first, &state, 1), nullptr);  // not painted either
  // With state 1 the start counts as already passed, so first itself may be the answer.
  state = 1;
  EXPECT_EQ(first.FindUsingColor(cyan.get(), &first, &state, 0), &first);
}

TEST_F(EffectivePaintTest, PlatesCountProcessColoursOnly) {
  auto cyan = CMYKPaint(1, 0, 0, 0);
  xGradientObj gradient;
  xGradient_or_xColor gradientPaint;
  gradientPaint.SetGradient(&gradient);
  member.itsPaintStyle->itsPaintType = kPaintFillAndStroke;
  member.itsPaintStyle->SetStrokePaint(cyan.get(), true);
  member.itsPaintStyle->SetFillPaint(&gradientPaint, true);
  EXPECT_EQ(member.GetUsedPlates(), kPlateCyan);
  // With the stroke no longer painted, its cyan stops counting, and the gradient fill adds no
  // plate.
  member.itsPaintStyle->itsPaintType = kPaintFill;
  EXPECT_EQ(member.GetUsedPlates(), 0);

  EXPECT_FALSE(member.HasGradientStroke());
  // The paint type is still kPaintFill here, so the answer depends on the stroke paint held and
  // not on whether a stroke is drawn.
  member.itsPaintStyle->SetStrokePaint(&gradientPaint, true);
  EXPECT_TRUE(member.HasGradientStroke());
}

TEST_F(EffectivePaintTest, ReplacingAPaintSkipsDictatedParts) {
  auto red = RGBPaint(1, 0, 0);
  auto green = RGBPaint(0, 1, 0);
  member.itsPaintStyle->itsPaintType = kPaintFillAndStroke;
  member.itsPaintStyle->SetStrokePaint(red.get(), true);
  member.itsPaintStyle->SetFillPaint(red.get(), true);
  // The group now dictates the stroke colour, so the member's own red stroke is left alone while
  // its equal red fill is replaced. The nonzero result reports that one change.
  Share(PaintSharing::kStrokeColor);
  EXPECT_NE(member.ReplacePaintIfEqual(red.get(), green.get()), 0);
  EXPECT_TRUE(member.itsPaintStyle->itsFillPaint->IsEqual(green.get(), false));
  EXPECT_TRUE(member.itsPaintStyle->itsStrokePaint->IsEqual(red.get(), false));
  // With both colours dictated, no part is open to replacement and the result is 0, even though
  // the fill equals the paint searched for.
  Share(PaintSharing::kFillColor);
  EXPECT_EQ(member.ReplacePaintIfEqual(green.get(), red.get()), 0);
}

// A swatch list in memory with the undo calls counted.
class MemorySwatches : public SwatchDocument {
 public:
  bool HasColorList() const override { return true; }
  // The result points into the list and stays owned by it; null means that no swatch is equal.
  const xGradient_or_xColor* FindSwatchEqualTo(const xGradient_or_xColor* paint) const override {
    for (const auto& s : swatches) {
      if (s->IsEqual(paint, false)) return s.get();
    }
    return nullptr;
  }
  const xGradient_or_xColor* FindSwatchNamed(const xCFStringHandler* name) const override {
    for (const auto& s : swatches) {
      xCFStringHandler own;
      s->GetName(&own);
      if (own.IsEqualTo(name)) return s.get();
    }
    return nullptr;
  }
  // The name is a constant, which is enough while a test adds no more than one new swatch through
  // it.
  void MakeUniqueSwatchName(xGradient_or_xColor* paint) const override {
    xCFStringHandler name;
    name.SetCFString(host::UnicodeString::FromUTF8("unique"));
    paint->SetName(&name);
  }
  // The list stores its own new paint, so the caller keeps the one passed in. The result is the
  // new count, which is also the one-based position of the added swatch: 1 for the first.
  int32_t AppendSwatch(const xGradient_or_xColor* paint) override {
    swatches.push_back(std::make_unique<xGradient_or_xColor>(paint, false));
    return static_cast<int32_t>(swatches.size());
  }
  void RecordUndoForElement(XElement*, int32_t kind, int32_t, int32_t) override {
    elementUndos.push_back(kind);
  }
  void RecordSwatchUndoAt(const xGradient_or_xColor*, int32_t code, int32_t, int32_t, int32_t,
                          int32_t) override {
    swatchUndos.push_back(code);
  }

  // Holding the swatches by pointer keeps their addresses steady when the vector grows, so a paint
  // found earlier stays valid after an append.
  std::vector<std::unique_ptr<xGradient_or_xColor>> swatches;
  std::vector<int32_t> elementUndos;
  std::vector<int32_t> swatchUndos;
};

TEST_F(EffectivePaintTest, AnUnnamedPaintTakesTheNameOfAnEqualSwatch) {
  MemorySwatches document;
  auto named = RGBPaint(1, 0, 0);
  xCFStringHandler red;
  red.SetCFString(host::UnicodeString::FromUTF8("Red"));
  named->SetName(&red);
  document.AppendSwatch(named.get());

  auto fill = RGBPaint(1, 0, 0);
  EXPECT_TRUE(member.AddPaintToSwatches(0, &document, fill.get()));
  EXPECT_EQ(document.swatches.size(), 1u);
  xCFStringHandler name;
  fill->GetName(&name);
  EXPECT_TRUE(name.IsEqualTo(&red));
  // Only the element's paint changed, so there is one element undo. Comparing whole vectors also
  // catches a second, unwanted record.
  EXPECT_EQ(document.elementUndos, std::vector<int32_t>{38});

  // Now named and equal to its swatch: nothing more to do.
  EXPECT_FALSE(member.AddPaintToSwatches(0, &document, fill.get()));
  // Type 1 takes spot colours only, type 2 gradients only.
  auto blue = RGBPaint(0, 0, 1);
  // Blue is neither a spot colour nor a gradient. Both refusals must leave it unnamed and off the
  // list, or the call with type 0 below would not add it.
  EXPECT_FALSE(member.AddPaintToSwatches(1, &document, blue.get()));
  EXPECT_FALSE(member.AddPaintToSwatches(2, &document, blue.get()));
  // An unnamed paint without an equal swatch becomes a new named swatch.
  EXPECT_TRUE(member.AddPaintToSwatches(0, &document, blue.get()));
  EXPECT_EQ(document.swatches.size(), 2u);
  EXPECT_EQ(document.swatchUndos, std::vector<int32_t>{1004});
  // The name is read from the caller's paint, which shows that blue itself was named and not just
  // the swatch made from it.
  blue->GetName(&name);
  EXPECT_FALSE(name.IsEmpty());
}

}  // namespace
