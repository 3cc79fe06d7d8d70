/*
 * Checks the yes-or-no questions an element answers about its kind and about which effects are in
 * force. The effect tests each change one curve step by step, so a check depends on the values set
 * before it. They separate an effect that is switched on from one that has something to do, and
 * show that an unsuitable kind code overrules the switch for modulation and symmetry.
 */
#include <gtest/gtest.h>

#include <set>

#include "elements/CurveElement.h"
#include "elements/Element.h"
#include "geometry/NumismaticParams.h"

// The answers come from the class and not from the stored kind code, so a bare element says no
// whatever code it carries. The undo mark is different: it is a field, and setting it turns the
// answer.
TEST(KindPredicates, TheElementBaseIsNoKind) {
  XElement e;
  bool (XElement::*questions[])() const = {
      &XElement::IsLayer,      &XElement::IsCurveOrBase,     &XElement::IsCurve,         &XElement::IsBase,
      &XElement::IsBasePath,   &XElement::IsContainer,       &XElement::IsGroup,         &XElement::IsPlainGroup,
      &XElement::IsArtwork,    &XElement::IsCompoundPath,    &XElement::IsPathsCollection, &XElement::IsCut,
      &XElement::IsSimpleCut,  &XElement::IsClosedCut,       &XElement::IsRasterImage,   &XElement::IsPlacedImage,
      &XElement::IsImageGroup, &XElement::IsImageMerge,      &XElement::IsText,          &XElement::IsTextObject,
      &XElement::IsTextOnCurve, &XElement::GetUseImageTransparency, &XElement::IsRefractionFont,
      &XElement::IsScreenObject, &XElement::IsUndoCopy,      &XElement::ModifiesMembers, &XElement::HasActiveMembers};
  // Even with a kind code that names another class.
  for (ElementTypeCode kind : {0, 1000, 1100, 2000, 3001, 5000}) {
    e.SetKindCode(kind);
    for (auto question : questions) EXPECT_FALSE((e.*question)()) << kind;
    EXPECT_EQ(e.GetLineSetMode(), 0);
  }
  double point[2] = {7, 7}, direction[2] = {7, 7};
  EXPECT_FALSE(e.GetDirectionMarker(point, direction));
  e.UndoCopy = 1;
  EXPECT_TRUE(e.IsUndoCopy());

  XCurve c;
  EXPECT_TRUE(c.IsCurve());
  EXPECT_TRUE(c.IsCurveOrBase());
  EXPECT_FALSE(c.IsBase());
}

TEST(KindPredicates, KindsThatTakeModulationAndSymmetry) {
  const std::set<int> fm = {1, 2, 3, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 22, 99};
  const std::set<int> sym = {1, 2, 3, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 99};
  XElement e;
  // Kinds 5, 7 and 22 take modulation but not symmetry, 9 and 21 the reverse, and 4 neither. A
  // kind added to the sets is tested only if it is listed here too.
  for (int kind : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 15, 19, 20, 21, 22, 23, 98, 99, 100, 101, 1000}) {
    e.SetKindCode(kind);
    EXPECT_EQ(e.SupportsFrequencyModulation(), fm.count(kind) == 1) << kind;
    EXPECT_EQ(e.SupportsSymmetry(), sym.count(kind) == 1) << kind;
  }
}

TEST(KindPredicates, FrequencyModulationInForce) {
  XCurve c;
  EXPECT_FALSE(c.IsFrequencyModulationOn());
  c.IsFM = 1;
  EXPECT_TRUE(c.IsFrequencyModulationOn());
  EXPECT_FALSE(c.HasActiveFrequencyModulation());  // no amplitude, no frequency
  // A negative amplitude is accepted, since the same -0.5 becomes active once the frequency is 2.
  // A negative frequency is not.
  c.FMpA = -0.5;
  EXPECT_FALSE(c.HasActiveFrequencyModulation());
  c.FMpF = 2;
  EXPECT_TRUE(c.HasActiveFrequencyModulation());
  c.FMpF = -2;
  EXPECT_FALSE(c.HasActiveFrequencyModulation());
  // Back to an active state, so that the kind code alone explains the answers that follow.
  c.FMpF = 2;
  c.SetKindCode(kKindCurveSpade);  // a kind without modulation
  EXPECT_FALSE(c.IsFrequencyModulationOn());
  EXPECT_FALSE(c.HasActiveFrequencyModulation());
}

TEST(KindPredicates, SymmetryInForce) {
  XCurve c;
  XSymmetryParams& s = c.SymmetryParams;
  s.IsSym = 1;
  s.SymFreq = 1;
  // Levels 2 and 3 are on as well, so three frequencies of 1 together still count as inactive.
  s.SymHas_2 = s.SymHas_3 = 1;
  s.SymFreq_2 = s.SymFreq_3 = 1;
  EXPECT_TRUE(c.IsSymmetryOn());
  EXPECT_FALSE(c.HasActiveSymmetry());  // a frequency of exactly 1 does nothing
  s.SymFreq_3 = 1.5;
  EXPECT_TRUE(c.HasActiveSymmetry());
  s.SymHas_3 = 0;  // a level that is off does not count
  EXPECT_FALSE(c.HasActiveSymmetry());
  // The first level has no SymHas switch here; a frequency of 3 is enough while IsSym is set.
  s.SymFreq = 3;
  EXPECT_TRUE(c.HasActiveSymmetry());
  s.IsSym = 0;  // the first switch rules every level
  EXPECT_FALSE(c.HasActiveSymmetry());
  // With the switch on again and SymFreq still 3, the polygon kind is what makes the symmetry
  // inactive.
  s.IsSym = 1;
  c.SetKindCode(kKindCurvePolygon);
  EXPECT_FALSE(c.HasActiveSymmetry());
}

TEST(KindPredicates, NumismaticsAndLineWidth) {
  XCurve c;
  XNumismaticParams& n = c.NumismaticParams;
  EXPECT_FALSE(c.IsNumismaticsOn());
  EXPECT_FALSE(c.HasNumismaticOffset());
  EXPECT_TRUE(c.AllowsNegativeStroke());
  EXPECT_FALSE(c.ProducesSeveralPaths(0));
  EXPECT_FALSE(c.IsLineWidthModulationOn());
  c.LineWidthModParams.IsLW = 1;
  EXPECT_TRUE(c.IsLineWidthModulationOn());

  // The switch alone gives both an offset and a line width, so the defaults of a new curve are not
  // zero.
  n.IsNumismatics = 1;
  EXPECT_TRUE(c.HasNumismaticOffset());
  EXPECT_TRUE(c.HasNumismaticLineWidth());
  EXPECT_TRUE(c.ProducesSeveralPaths(1));
  n.NumAllowNegativeStroke = 0;
  EXPECT_FALSE(c.AllowsNegativeStroke());

  // Switched on with neither offset nor line width: mode 0 counts the switch,
  // other modes need something to draw.
  n.NumOffset = 0;
  n.NumLineWidth = 0;
  // NumAllowNegativeStroke is still 0, but it has no effect once offset and line width are both
  // zero.
  EXPECT_TRUE(c.AllowsNegativeStroke());
  EXPECT_TRUE(c.ProducesSeveralPaths(0));
  EXPECT_FALSE(c.ProducesSeveralPaths(1));
  EXPECT_FALSE(IsNumismaticsActive(&n));
  // Line width is enough by itself, as the offset is still 0.
  n.NumLineWidth = 0.2;
  EXPECT_TRUE(IsNumismaticsActive(&n));
  EXPECT_FALSE(IsNumismaticsActive(nullptr));

  EXPECT_FALSE(c.IsNumismaticsType1());
  n.NumType = 1;
  EXPECT_TRUE(c.IsNumismaticsType1());
  n.NumType = 2;
  EXPECT_TRUE(c.IsNumismaticsType2());
  // NumType stays 2, so the type question also depends on the switch.
  n.IsNumismatics = 0;
  EXPECT_FALSE(c.IsNumismaticsType2());

  // Line sets, refraction fonts and screens always make several paths.
  struct LineSetStub : XElement {
    // Each stub overrides a single question, which shows that this answer alone is enough without
    // numismatics.
    int32_t GetLineSetMode() const override { return 1; }
  } lineSet;
  struct ScreenStub : XElement {
    bool IsScreenObject() const override { return true; }
  } screen;
  EXPECT_TRUE(lineSet.ProducesSeveralPaths(1));
  EXPECT_TRUE(screen.ProducesSeveralPaths(0));
}
