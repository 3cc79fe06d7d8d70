// The kind laws of a setka drive the text fields through the one installer
// that also serves the raster images.
#include <gtest/gtest.h>

#include "element_kinds/LineSet.h"
#include "element_kinds/TextObject.h"
#include "element_kinds/TextOnCurve.h"
#include "elements/Setka.h"
#include "foundation/AppCore.h"
#include "foundation/PtrArray.h"
#include "images/SetkaKindFields.h"

namespace {

TEST(SetkaKindFields, TextLawsDriveTheTextFields) {
  // Declared before the texts, so it is destroyed after them when the test ends.
  CApplicationCore app;
  InstallSetkaKindFields();
  XTextOnCurve curve;
  XTextObject straight;
  using Field = double XTextCommon::*;
  // Pairs each law number with the field it must move, for the fields both text kinds share. Laws
  // 67 and 68 are missing here because the fields checked for them belong to the curve text alone.
  const std::pair<int32_t, Field> common[] = {
      {60, &XTextCommon::TextFontSize},      {61, &XTextCommon::TextCharTrackingEm},
      {62, &XTextCommon::TextCharTracking},  {63, &XTextCommon::TextCharRotation},
      {64, &XTextCommon::TextLineSpacingEm}, {65, &XTextCommon::TextLineSpacing},
      {66, &XTextCommon::TextBaselineOffset},
  };
  for (XTextCommon* text : {static_cast<XTextCommon*>(&curve), static_cast<XTextCommon*>(&straight)}) {
    auto* setka = new GSetka(text);
    setka->Num = 1;
    text->itsSetkas->Append(setka);
    // The range runs past the table to 68, so the straight text also steps with two laws for which
    // no field is checked.
    for (int32_t law = 60; law <= 68; ++law) {
      setka->Laws[law].T = 0;
      setka->Laws[law].Value = 1;
    }
    // A copy apart from the one the setka captures, so the checks do not lean on the code under
    // test.
    double before[7];
    for (int k = 0; k < 7; ++k) before[k] = text->*common[k].second;
    const double repeats = curve.TextRepeats, scale = curve.TextFontSizeScale;
    // The capture has to precede the step, or the restore would bring back stepped values.
    setka->CaptureBaseValues();
    setka->ApplyStep();
    for (int k = 0; k < 7; ++k) EXPECT_EQ(text->*common[k].second, before[k] + 1) << common[k].first;
    if (text == &curve) {
      EXPECT_EQ(curve.TextRepeats, repeats + 1);
      EXPECT_EQ(curve.TextFontSizeScale, scale + 1);
    }
    setka->RestoreBaseValues();
    // Exact equality needs the saved value put back: subtracting the step could miss, as 0.1 + 1 -
    // 1 gives 0.10000000000000009 in doubles.
    for (int k = 0; k < 7; ++k) EXPECT_EQ(text->*common[k].second, before[k]) << common[k].first;
  }
}

// Laws 69 and 70 step a line set's rotation and distance through the same
// installer; a text's fields stay as they were under them.
TEST(SetkaKindFields, LineSetLawsDriveRotationAndDistance) {
  CApplicationCore app;
  InstallSetkaKindFields();
  XLineSetObject lines;
  auto* setka = new GSetka(&lines);
  setka->Num = 1;
  lines.itsSetkas->Append(setka);
  setka->Laws[kSetkaLawLinesRotation].T = 0;
  // The two laws get different amounts, 15 and 0.5, so driving each other's field would fail the
  // checks.
  setka->Laws[kSetkaLawLinesRotation].Value = 15;
  setka->Laws[kSetkaLawLinesDistance].T = 0;
  setka->Laws[kSetkaLawLinesDistance].Value = 0.5;
  const double rotation = lines.LinesRotation, distance = lines.LinesDistance;
  setka->CaptureBaseValues();
  setka->ApplyStep();
  EXPECT_EQ(lines.LinesRotation, rotation + 15);
  EXPECT_EQ(lines.LinesDistance, distance + 0.5);
  setka->RestoreBaseValues();
  EXPECT_EQ(lines.LinesRotation, rotation);
  EXPECT_EQ(lines.LinesDistance, distance);
}

}  // namespace
