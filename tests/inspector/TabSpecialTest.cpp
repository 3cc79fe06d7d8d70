// The Special tab: what it reads, what it writes back (only what differs,
// with the angle companions), how it enables its sections by kind, its own
// commands, the numismatic row sets, its layout, and one edit carried by the
// inspector's commit into the document with one undo record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

#include "document/UndoObject.h"
#include "elements/Base.h"
#include "elements/CurveElement.h"
#include "elements/ElementKinds.h"
#include "inspector/ComputedPopups.h"
#include "inspector/ControlColors.h"
#include "inspector/ElemDialoging.h"
#include "inspector/FrequencyPopups.h"
#include "inspector/InspectorCommands.h"
#include "inspector/LiveText.h"
#include "inspector/PresetPopups.h"
#include "inspector/TabSpecial.h"
#include "tests/canvas/CanvasTestSupport.h"
#include "widgets/ArrowPopupPane.h"
#include "widgets/CheckBox.h"
#include "widgets/ControlMetrics.h"
#include "widgets/IconTextButton.h"
#include "widgets/StringText.h"
#include "widgets/ValuePopups.h"

using namespace canvas_test;

namespace {

constexpr double kHalfPi = 1.5707963267948966;  // pi / 2

int32_t Left(CPane* p) {
  int32_t h = 0, v = 0;
  p->GetPosition(&h, &v);
  return h;
}

class TabSpecialTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    layer = AddLayer("one");
    doc->itsCurrentLayer = layer;
  }
  void TearDown() override {
    tab.reset();
    gInspectedKind = kNothingInspectedKind;
    CanvasTest::TearDown();
  }
  XTabSpecial* Make(int32_t width = 260) {
    tab = std::make_unique<XTabSpecial>(root.get(), nullptr, width, 300, 0, 0, 0, 0);
    return tab.get();
  }
  // A curve of the kind on a circle, in the layer.
  XCurve* AddCurve(int32_t kind) {
    auto* base = Add(layer, new XBase());
    base->SetKindCode(kKindBaseCircle);
    base->Width = base->Height = 50;
    auto* curve = Add(layer, new XCurve());
    curve->AttachToAncestor(base, nullptr);
    curve->SetKindCode(kind);
    return curve;
  }
  // The tab shows the element as the inspector does: arranged, then read.
  void Inspect(XElement* e) {
    gInspectedKind = e != nullptr ? e->TypeC : kNothingInspectedKind;
    tab->SetElement(e);
    tab->ArrangeForElement();
    tab->ReadElement(e);
  }
  XGodFather* layer = nullptr;
  std::unique_ptr<XTabSpecial> tab;
};

// Reading and writing back unchanged writes nothing, for every family of
// kinds and with NaN-free defaults; the second apply after an edit too.
TEST_F(TabSpecialTest, AnUnchangedReadWritesNothingBack) {
  Make();
  for (int32_t kind : {kKindCurveSin, kKindCurveSup, kKindBaseLine, kKindCutFrame1}) {
    SCOPED_TRACE(kind);
    XCurve* c = AddCurve(kKindCurveSin);
    c->TypeC = kind;
    c->NumismaticParams.NumStartSize = 0.35;  // 35 shown: 0.35 * 100 * 0.01 is not 0.35
    c->NumismaticParams.NumEndSize = 0.7;
    c->SymmetryParams.SymPhasaGrad = 33.3;
    Inspect(c);
    EXPECT_FALSE(tab->ApplyToElement(c));
    EXPECT_EQ(c->NumismaticParams.NumStartSize, 0.35);
    tab->itsNumOffsetField->SetValue(true, 7);
    EXPECT_TRUE(tab->ApplyToElement(c));
    EXPECT_EQ(c->NumismaticParams.NumOffset, 7);
    EXPECT_FALSE(tab->ApplyToElement(c));
  }
}

// A NaN in the element counts as differing: the field's value replaces it.
TEST_F(TabSpecialTest, ANaNInTheElementIsReplaced) {
  Make();
  XCurve* c = AddCurve(kKindCurveSin);
  Inspect(c);
  c->FMpA = std::nan("");
  tab->itsFMAmpField->SetValue(true, 2);
  EXPECT_TRUE(tab->ApplyToElement(c));
  EXPECT_EQ(c->FMpA, 2);
}

// Degrees are stored with their companions: symmetry phases as a fraction
// of a turn, the other angles in radians.
TEST_F(TabSpecialTest, AnglesAreStoredWithTheirCompanions) {
  Make();
  XCurve* c = AddCurve(kKindCurveSin);
  Inspect(c);
  for (XLiveText* f : {tab->itsSymPhaseFields[0], tab->itsSymPhaseFields[1], tab->itsSymPhaseFields[2],
                       tab->itsFMPhaseField, tab->itsLWPhaseFields[0], tab->itsLWPhaseFields[1],
                       tab->itsNumAngleField})
    f->SetValue(true, 90);
  EXPECT_TRUE(tab->ApplyToElement(c));
  const XSymmetryParams& s = c->SymmetryParams;
  for (double turns : {s.SymPhasaTurns, s.SymPhasaTurns_2, s.SymPhasaTurns_3}) EXPECT_DOUBLE_EQ(turns, 0.25);
  EXPECT_DOUBLE_EQ(s.SymPhasaGrad_3, 90);
  for (double rad : {c->FMpPhRad, c->LineWidthModParams.LWpPhRad, c->LineWidthModParams.LWpPhRad_Bottom,
                     c->NumismaticParams.NumAngleRad})
    EXPECT_DOUBLE_EQ(rad, kHalfPi);
  EXPECT_DOUBLE_EQ(c->FMpPhGrad, 90);
}

// A kind without frequency modulation and symmetry shows their values with
// the boxes off and type 0, and never writes them.
TEST_F(TabSpecialTest, UnsupportedFeaturesAreShownButNeverWritten) {
  Make();
  XCurve* c = AddCurve(kKindCurveSup);
  ASSERT_FALSE(c->SupportsFrequencyModulation());
  ASSERT_FALSE(c->SupportsSymmetry());
  c->IsFM = 1;
  c->FMpF = 12;
  c->FMpA = 3;
  c->SymmetryParams.IsSym = 1;
  c->SymmetryParams.SymType = 2;
  c->SymmetryParams.SymFreq = 6;
  Inspect(c);
  EXPECT_EQ(tab->itsFMBox->GetValue(), 0);
  EXPECT_EQ(tab->itsFMFreqField->GetStoredValue(), 12);
  EXPECT_EQ(tab->itsFMAmpField->GetStoredValue(), 3);
  EXPECT_EQ(tab->itsSymBoxes[0]->GetValue(), 0);
  EXPECT_EQ(tab->itsSymTypePopups[0]->GetCurrentCommand(), kSpecialSymTypeFirstItem);
  EXPECT_EQ(tab->itsSymFreqFields[0]->GetStoredValue(), 6);
  EXPECT_FALSE(tab->itsFMFreqField->IsEnabled());
  tab->itsFMFreqField->SetValue(true, 40);
  tab->itsSymFreqFields[0]->SetValue(true, 9);
  EXPECT_FALSE(tab->ApplyToElement(c));
  EXPECT_EQ(c->IsFM, 1);
  EXPECT_EQ(c->FMpF, 12);
  EXPECT_EQ(c->SymmetryParams.IsSym, 1);
  EXPECT_EQ(c->SymmetryParams.SymType, 2);
  EXPECT_EQ(c->SymmetryParams.SymFreq, 6);
}

// The numismatic sizes are fractions shown in per cent.
TEST_F(TabSpecialTest, SizesAreShownInPerCentAndStoredAsFractions) {
  Make();
  XCurve* c = AddCurve(kKindCurveSin);
  c->NumismaticParams.NumStartSize = 1.0;
  Inspect(c);
  EXPECT_EQ(tab->itsNumStartSizeField->GetStoredValue(), 100);
  tab->itsNumStartSizeField->SetValue(true, 50);
  EXPECT_TRUE(tab->ApplyToElement(c));
  EXPECT_DOUBLE_EQ(c->NumismaticParams.NumStartSize, 0.5);
}

// The family table of enabling: which sections a kind gets.
TEST_F(TabSpecialTest, SectionsAreEnabledByTheFamilyOfTheKind) {
  struct Row {
    int32_t kind;
    bool fm, sym, lw, num;
  };
  const Row rows[] = {
      {kKindCurveSin, true, true, true, true},       {kKindCurveZtar, true, false, true, true},
      {kKindCurveSup, false, false, true, true},     {kKindBaseLine, false, false, true, true},
      {3207, false, false, true, true},              {kKindGroup, false, false, false, true},
      {kKindCutFrame6, false, false, false, true},   {kKindCutHex, false, false, false, true},
      {kKindImage, false, false, false, false},      {kKindScreenObject, false, false, false, false},
      {kKindCurveTest, true, true, true, true},
  };
  Make();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.kind);
    XCurve* c = AddCurve(kKindCurveSin);
    c->TypeC = r.kind;
    Inspect(c);
    EXPECT_EQ(tab->itsFMFreqField->IsEnabled(), r.fm);
    EXPECT_EQ(tab->itsSymFreqFields[0]->IsEnabled(), r.sym);
    EXPECT_EQ(tab->itsLWFreqFields[0]->IsEnabled(), r.lw);
    EXPECT_EQ(tab->itsNumOffsetField->IsEnabled(), r.num);
    for (XIconTextButton* b : tab->itsSectionButtons) EXPECT_TRUE(b->IsEnabled());
  }
  EXPECT_EQ(SpecialFamilyOf(0), SpecialFamily::kNumismaticsAndLineWidth);
  EXPECT_EQ(SpecialFamilyOf(1000), SpecialFamily::kNumismaticsAndLineWidth);
  EXPECT_EQ(SpecialFamilyOf(1103), SpecialFamily::kNumismaticsOnly);
  EXPECT_EQ(SpecialFamilyOf(6100), SpecialFamily::kNone);
}

// Start type 0 disables the size row at once, the others enable it; the
// bottom line-width and symmetry level boxes switch their rows.
TEST_F(TabSpecialTest, TheTabsOwnCommandsSwitchTheirRowsAtOnce) {
  Make();
  XCurve* c = AddCurve(kKindCurveSin);
  c->NumismaticParams.NumStartType = 2;
  c->NumismaticParams.NumEndType = 0;
  Inspect(c);
  EXPECT_TRUE(tab->itsNumStartSizeField->IsEnabled());
  EXPECT_FALSE(tab->itsNumEndSizeField->IsEnabled());
  tab->DoCommand(7210);
  EXPECT_FALSE(tab->itsNumStartSizeField->IsEnabled());
  EXPECT_FALSE(tab->itsNumStartSizePopup->IsEnabled());
  for (CommandNumber command = 7211; command <= 7214; ++command) {
    tab->DoCommand(7210);
    tab->DoCommand(command);
    EXPECT_TRUE(tab->itsNumStartSizeField->IsEnabled());
    EXPECT_TRUE(tab->itsNumStartSizePopup->IsEnabled());
  }
  tab->DoCommand(7223);
  EXPECT_TRUE(tab->itsNumEndSizeField->IsEnabled());
  // The bottom side and the symmetry levels follow their boxes.
  tab->itsLWBoxes[1]->SetValue(0);
  tab->DoCommand(kSpecialLWBottomBoxCommand);
  EXPECT_FALSE(tab->itsLWFreqFields[1]->IsEnabled());
  EXPECT_TRUE(tab->itsLWBoxes[1]->IsEnabled());
  EXPECT_EQ(tab->itsLWBottomOn, 0);
  // A click on either bottom caption is a click on the box.
  for (XStringText* caption : {tab->itsLWBottomCaption1, tab->itsLWBottomCaption2}) {
    const int32_t was = tab->itsLWBoxes[1]->GetValue();
    caption->DoPaneAction(nullptr);
    EXPECT_NE(tab->itsLWBoxes[1]->GetValue(), was);
    EXPECT_EQ(tab->itsLWBottomOn, was == 0 ? 1 : 0);
    EXPECT_EQ(tab->itsLWFreqFields[1]->IsEnabled(), was == 0);
  }
  tab->itsSymBoxes[1]->SetValue(1);
  tab->itsSymBoxes[2]->SetValue(0);
  tab->DoCommand(kSpecialSymLevelBoxCommand);
  EXPECT_TRUE(tab->itsSymFreqFields[1]->IsEnabled());
  EXPECT_FALSE(tab->itsSymFreqFields[2]->IsEnabled());
  EXPECT_EQ(tab->itsSym2On, 1);
  EXPECT_EQ(tab->itsSym3On, 0);
}

// Choosing numismatic type 1 swaps the row sets during the apply.
TEST_F(TabSpecialTest, ANumismaticTypeChangeSwapsTheRowSetsDuringTheApply) {
  Make();
  XCurve* c = AddCurve(kKindCurveSin);
  Inspect(c);
  tab->SelectSection(kSpecialSectionNumismatics);
  EXPECT_TRUE(tab->itsNumStartWidthField->IsVisible());
  EXPECT_FALSE(tab->itsNumFlatWidthField->IsVisible());
  tab->itsNumTypePopup->SelectItemByCommand(kSpecialNumTypeFirstItem + 1);
  EXPECT_TRUE(tab->ApplyToElement(c));
  EXPECT_EQ(c->NumismaticParams.NumType, 1);
  for (CPane* p : {static_cast<CPane*>(tab->itsNumFlatWidthField), static_cast<CPane*>(tab->itsNumSampleSizeField)})
    EXPECT_TRUE(p->IsVisible());
  for (CPane* p : {static_cast<CPane*>(tab->itsNumStartWidthField), static_cast<CPane*>(tab->itsNumEndWidthField),
                   static_cast<CPane*>(tab->itsNumIgnoreWidthField), static_cast<CPane*>(tab->itsNumStartTypePopup)})
    EXPECT_FALSE(p->IsVisible());
  // The flat-width row takes the start-width row's place.
  EXPECT_EQ(Left(tab->itsNumFlatWidthField), Left(tab->itsNumStartWidthField));
}

// The automatic angle replaces the angle field in its place.
TEST_F(TabSpecialTest, TheAutomaticAngleStandsInThePlaceOfTheField) {
  Make();
  XCurve* c = AddCurve(kKindCurveSin);
  c->NumismaticParams.NumAngleType = 1;
  Inspect(c);
  EXPECT_FALSE(tab->itsNumAngleField->IsVisible());
  EXPECT_TRUE(tab->itsNumAutoAngleText->IsVisible());
  EXPECT_EQ(tab->itsNumAngleFieldShown, 0);
  EXPECT_EQ(Left(tab->itsNumAutoAngleText), Left(tab->itsNumAngleField));
  tab->itsNumAnglePopup->itsAutomaticAngle = 0;
  EXPECT_TRUE(tab->ApplyToElement(c));
  EXPECT_EQ(c->NumismaticParams.NumAngleType, 0);
  EXPECT_TRUE(tab->itsNumAngleField->IsVisible());
  EXPECT_FALSE(tab->itsNumAutoAngleText->IsVisible());
}

// A locked element: every control disabled but drawn enabled; the section
// buttons still switch sections.
TEST_F(TabSpecialTest, ALockedElementIsReadableInEverySection) {
  Make();
  XCurve* c = AddCurve(kKindCurveSin);
  layer->SetLayerEnabled(0);
  ASSERT_TRUE(c->IsEditLocked());
  Inspect(c);
  EXPECT_FALSE(tab->itsFMFreqField->IsEnabled());
  EXPECT_FALSE(tab->itsNumBox->IsEnabled());
  EXPECT_NE(tab->itsFMFreqField->GetDrawsEnabled(), 0);
  for (int32_t s = 1; s <= 4; ++s) {
    EXPECT_TRUE(tab->itsSectionButtons[s - 1]->IsEnabled());
    tab->SelectSection(s);
    EXPECT_EQ(tab->itsSectionButtons[s - 1]->GetValue(), 1);
    EXPECT_TRUE(tab->itsSectionPanes[s - 1]->IsVisible());
  }
  layer->SetLayerEnabled(1);
}

// Reading none resets the tab.
TEST_F(TabSpecialTest, ReadingNoneResets) {
  Make();
  XCurve* c = AddCurve(kKindCurveSup);
  c->FMpF = 5;
  c->NumismaticParams.NumType = 2;
  c->NumismaticParams.IsNumismatics = 1;
  c->LineWidthModParams.IsLW_Bottom = 0;
  Inspect(c);
  EXPECT_EQ(tab->itsFMSupported, 0);
  Inspect(nullptr);
  EXPECT_EQ(tab->itsFMSupported, 1);
  EXPECT_EQ(tab->itsSymSupported, 1);
  EXPECT_EQ(tab->itsLWBottomOn, 1);
  EXPECT_EQ(tab->itsFMFreqField->GetStoredValue(), 0);
  EXPECT_EQ(tab->itsNumBox->GetValue(), 0);
  EXPECT_EQ(tab->itsNumTypePopup->GetCurrentCommand(), kSpecialNumTypeFirstItem);
  EXPECT_TRUE(tab->itsNumStartWidthField->IsVisible());
  EXPECT_FALSE(tab->itsNumFlatWidthField->IsVisible());
}

// The section row: sections 1, 2, 4, 3 from the left, each starting one
// pixel left of its neighbour's right edge; the rightmost ends 3 pixels
// before the edge, also when the titles overflow the tab; the size fields
// are at most 45 wide.
TEST_F(TabSpecialTest, TheSectionRowEndsThreePixelsBeforeTheEdge) {
  for (int32_t width : {150, 260, 600}) {
    SCOPED_TRACE(width);
    Make(width);
    XIconTextButton* const* b = tab->itsSectionButtons;
    const XIconTextButton* row[4] = {b[0], b[1], b[3], b[2]};
    EXPECT_EQ(Left(const_cast<XIconTextButton*>(row[0])), 3);
    for (int32_t k = 1; k < 4; ++k)
      EXPECT_EQ(Left(const_cast<XIconTextButton*>(row[k])),
                Left(const_cast<XIconTextButton*>(row[k - 1])) + row[k - 1]->GetWidth() - 1);
    EXPECT_EQ(Left(b[2]) + b[2]->GetWidth(), width - 3);
    EXPECT_LE(tab->itsNumStartSizeField->GetWidth(), 45);
    EXPECT_LE(tab->itsNumEndSizeField->GetWidth(), 45);
    if (width == 150) {
      // The titles fitted need more than the tab gives: the first three shrank.
      int32_t fitted = 0;
      for (int32_t i = 0; i < 4; ++i) {
        auto probe = std::make_unique<XIconTextButton>(root.get(), nullptr, kButtonToggle, kBezelFlatFramed,
                                                       kSpecialTitles, 32 + (i == 1 ? 2 : i == 2 ? 4 : i == 3 ? 7 : 0),
                                                       0, 0, 0, 0, 0, 10, 22, 0, 0, 0, 0, 8, 0, false, false,
                                                       tab->GetControlSize());
        probe->FitWidthToTitle(false);
        fitted += probe->GetWidth();
      }
      EXPECT_GT(fitted, width);
    }
  }
  EXPECT_EQ(tab->itsNumStartSizeField->GetWidth(), 45);
}

// One edit through the inspector: the frequency typed into the field reaches
// the document element with one undo record, and a second commit writes
// nothing.
TEST_F(TabSpecialTest, AFrequencyEditReachesTheDocumentWithOneUndoRecord) {
  auto inspector = std::make_unique<XElemDialoging>(nullptr);
  XCurve* c = AddCurve(kKindCurveSin);
  c->Freq = 12;
  c->IsFM = 1;
  c->FMpA = 1;
  c->FMpF = 3;
  Settle(c);
  inspector->InspectElement(c, 0);
  XTabSpecial* special = inspector->GetSpecialTab();
  ASSERT_NE(special, nullptr);
  EXPECT_EQ(special->itsFMFreqField->GetStoredValue(), 3);
  auto undo = [&] { return doc->itsUndoStack != nullptr ? doc->itsUndoStack->GetCount() : 0; };
  const int32_t before = undo();
  special->itsFMFreqField->SetValue(true, 7);
  EXPECT_EQ(inspector->ApplyChanges(kInspectorApply), 1);
  EXPECT_EQ(c->FMpF, 7);
  EXPECT_EQ(undo(), before + 1);
  inspector->ApplyChanges(kInspectorApply);
  EXPECT_EQ(inspector->GetLastCommit().path, 0);
  EXPECT_EQ(undo(), before + 1);
  inspector.reset();
}

}  // namespace

namespace {

int32_t gStyled[8] = {};
void CountStyle(inspector::ControlStyle style, CPane*, int32_t) { ++gStyled[static_cast<int32_t>(style)]; }

// Every caption, field, popup, box and section button goes to the hook of
// its kind: 4 section buttons and the 26 fields' own buttons, 7 boxes, 8
// type and 21 preset popups, 26 fields and 32 captions.
TEST_F(TabSpecialTest, TheCustomLookReachesEveryControlByItsKind) {
  Make();
  std::fill(std::begin(gStyled), std::end(gStyled), 0);
  inspector::SetControlStyleHook(CountStyle);
  tab->ApplyCustomLook();
  inspector::SetControlStyleHook(nullptr);
  using S = inspector::ControlStyle;
  EXPECT_EQ(gStyled[static_cast<int32_t>(S::kIconButton)], 4 + 26);
  EXPECT_EQ(gStyled[static_cast<int32_t>(S::kCheckBox)], 7);
  EXPECT_EQ(gStyled[static_cast<int32_t>(S::kArrowPopup)], 8 + 21);
  EXPECT_EQ(gStyled[static_cast<int32_t>(S::kEditText)], 26);
  EXPECT_EQ(gStyled[static_cast<int32_t>(S::kStaticText)], 32);
}

}  // namespace
