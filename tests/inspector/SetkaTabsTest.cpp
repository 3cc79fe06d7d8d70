// The four setka tabs in a real (headless) window: the layout of every
// inspected kind from a table transcribed by hand (rows, states, hidden
// changers); the law a text's font-size row edits; the Special tab's
// reports; the linked laws in the collected setka and in the series the
// engine runs from it.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "colour/PaintStyle.h"
#include "document/ElementFactory.h"
#include "element_kinds/LineSet.h"
#include "element_kinds/TextOnCurve.h"
#include "elements/Base.h"
#include "elements/CurveElement.h"
#include "elements/Element.h"
#include "elements/Recalc.h"
#include "geometry/CompoundSpline.h"
#include "geometry/SplinePoints.h"
#include "elements/Setka.h"
#include "images/ImageCommon.h"
#include "inspector/ElemDialoging.h"
#include "inspector/SetkaChanger.h"
#include "inspector/SetkaTabs.h"
#include "tests/inspector/LiveFieldFixture.h"
#include "widgets/ArrowPopupPane.h"
#include "widgets/CheckBox.h"

using namespace live_test;

namespace {

// The included file supplies the string itself, so it may hold only string literals; the semicolon
// follows here. The layout test reads the text line by line: a tab name, a kind number or the word
// none, optional settings such as IsHeight=1 or the bare word ancestor2, then a bar and the rows
// from the top as name:state, with a lone dash for a row that is left empty.
constexpr const char* kLayouts =
#include "tests/inspector/data/SetkaLayouts.inc"
    ;

// Entry i of these name lists is compared with GetChangers()[i] of its tab, so the order here has
// to be the order of the tab's changers. A name inserted at the wrong place would check the state
// of a neighbouring changer under this name.
const std::vector<std::string> kGeneralNames = {
    "Freq", "PhasaGrad", "Ratio", "RBegin", "REnd", "RPower", "RotationGrad", "CenterX", "CenterY", "StartX",
    "StartY", "EndX", "EndY", "OffsetBase1", "OffsetBase2", "Width", "Height", "StartT", "DeltaT", "StartArc",
    "DeltaArc", "Brightness", "Contrast", "RastX", "RastY", "SdvX", "SdvY", "SdvXEnd", "SdvYEnd", "PovorotGrad",
    "FontSize", "FontLine", "BaselineOffset", "CharTracking", "CharRotation", "TextRepeats", "LinesRotation",
    "LinesDistance"};
const std::vector<std::string> kGlobCoordNames = {"RealRastX", "RealRastY", "RealSkewX",      "RealSkewY",
                                                  "RealSdvX",  "RealSdvY",  "RealPovorotGrad"};
const std::vector<std::string> kSpecialNames = {
    "FMpF", "FMpPhGrad", "FMpA", "LWpF", "LWpPhGrad", "LWpA", "LWpF_Bottom", "LWpPhGrad_Bottom", "LWpA_Bottom",
    "SymFreq", "SymPhasaGrad", "SymFreq_2", "SymPhasaGrad_2", "SymFreq_3", "SymPhasaGrad_3", "NumOffset",
    "NumLineWidth", "NumTolerance", "NumAngleGrad", "NumStartWidth", "NumEndWidth"};

// E editable, R reset, L linked, H hidden, as a person sees them.
char StateOf(XSeChanger* c) {
  // The order of the questions matters. A hidden changer is H whatever its fields look like, and
  // an enabled pop-up means E even if the constant is dashed, as it is while Auto computes it.
  // Only with the pop-up disabled does the dashed frame of c0 tell a linked changer from a reset
  // one.
  if (!c->IsVisible()) return 'H';
  if (c->itsPopup->IsEnabled()) return 'E';
  return c->itsC0->HasDashedFrame() ? 'L' : 'R';
}

int32_t Top(CPane* p) {
  int32_t h = 0, v = 0;
  p->GetPosition(&h, &v);
  return v;
}

// Holds the setka and the elements a test makes, and deletes the elements at the end. Tests may
// therefore link elements to each other freely, but must not delete one they got from Element().
class SetkaTabsTest : public LiveFieldTest {
 protected:
  void SetUp() override {
    LiveFieldTest::SetUp();
    setka = std::make_unique<GSetka>(nullptr);
  }
  void TearDown() override {
    for (XElement* e : elements) {
      // The second ancestor may be an entry of this same list that is already gone: the layout
      // test makes its shared circle first, so it is deleted first while later elements still
      // point to it. Clearing the link keeps a destructor from starting with such a pointer.
      e->itsAncestor2 = nullptr;
      delete e;
    }
    elements.clear();
    // This is a global, so a kind left set here would carry over into the next test.
    gInspectedKind = kNothingInspectedKind;
    LiveFieldTest::TearDown();
  }
  XElement* Element(int32_t kind) {
    XElement* e = NewElementOfKind(kind);
    // An unknown kind gives null and is not recorded; callers that depend on the kind assert on
    // the result.
    if (e == nullptr) return nullptr;
    e->SetKindCode(kind);
    elements.push_back(e);
    return e;
  }
  template <class Tab>
  Tab* MakeTab() {
    return new Tab(holder->pane, holder->pane, 200, 180, 0, 0, kSizeFollowsLeft, kSizeFollowsTop);
  }

  std::unique_ptr<GSetka> setka;
  std::vector<XElement*> elements;
};

// The four tabs are made once and reused for every line of the table, so a line also checks that
// nothing remains from the layout shown before it.
TEST_F(SetkaTabsTest, EveryKindsLayoutAsTheTableGivesIt) {
  auto* general = MakeTab<XSeTabGeneral>();
  auto* globCoord = MakeTab<XSeTabGlobCoord>();
  auto* path = MakeTab<XSeTabPath>();
  auto* special = MakeTab<XSeTabSpecial>();
  XElement* other = Element(kKindBaseCircle);
  std::istringstream lines(kLayouts);
  std::string line;
  int32_t cases = 0;
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    SCOPED_TRACE(line);
    ++cases;
    const size_t bar = line.find('|');
    ASSERT_NE(bar, std::string::npos);
    std::istringstream head(line.substr(0, bar)), rows(line.substr(bar + 1));
    std::string tabName, kindText;
    head >> tabName >> kindText;
    XElement* e = nullptr;
    int32_t clipMode = 0, numType = 0;
    // Both supports count as present unless the line turns them off with FMSupported=0 or
    // SymSupported=0.
    bool fm = true, sym = true;
    if (kindText != "none") {
      const int32_t kind = std::stoi(kindText);
      e = Element(kind);
      ASSERT_NE(e, nullptr);
      gInspectedKind = kind;
      std::string setting;
      while (head >> setting) {
        // This word has no equals sign, so it must be caught before the split below, which would
        // find no value to convert.
        if (setting == "ancestor2") {
          e->itsAncestor2 = other;
          continue;
        }
        const size_t eq = setting.find('=');
        const std::string name = setting.substr(0, eq);
        const int32_t value = std::stoi(setting.substr(eq + 1));
        // ClipMode, NumType, FMSupported and SymSupported are not fields of the element; they are
        // kept in locals and handed to the path or special tab further down. An unknown name ends
        // the test at once, so a misspelled setting in the table cannot pass unnoticed.
        if (name == "IsSdvYEnd") e->IsSdvYEnd = value;
        else if (name == "IsSdvXEnd") e->IsSdvXEnd = value;
        else if (name == "IsOffsetBase2") e->IsOffsetBase2 = value;
        else if (name == "LineDefinedAs") e->LineDefinedAs = value;
        else if (name == "IsHeight") e->IsHeight = value;
        else if (name == "AutoContrast") dynamic_cast<XImageCommon*>(e)->AutoContrast = value;
        else if (name == "TextRepeats_Auto") dynamic_cast<XTextOnCurve*>(e)->TextRepeats_Auto = value;
        else if (name == "LinesRotation_Initial_Auto")
          dynamic_cast<XLineSetObject*>(e)->LinesRotation_Initial_Auto = value;
        else if (name == "PaintType") e->itsPaintStyle->itsPaintType = value;
        else if (name == "ClipMode") clipMode = value;
        else if (name == "NumType") numType = value;
        else if (name == "FMSupported") fm = value != 0;
        else if (name == "SymSupported") sym = value != 0;
        else FAIL() << "unknown setting " << name;
      }
    }
    XSeTab* tab = nullptr;
    const std::vector<std::string>* names = nullptr;
    if (tabName == "general") {
      tab = general, names = &kGeneralNames;
      general->SetElement(e);
    } else if (tabName == "globcoord") {
      tab = globCoord, names = &kGlobCoordNames;
      globCoord->SetElement(e);
    } else if (tabName == "path") {
      tab = path, names = nullptr;
      path->SetElement(e, clipMode);
    } else {
      tab = special, names = &kSpecialNames;
      special->SetElement(e);
      special->SetSupportFlags(fm, sym);
      special->ShowNumismaticTypeRows(numType);
    }
    // The names pointer may end up pointing at this local, so the vector has to live to the end of
    // the loop pass.
    const std::vector<std::string> pathNames = {"PenThick"};
    if (names == nullptr) names = &pathNames;
    tab->ShowSetkaValues(setka.get());
    tab->ShowSetka();
    std::map<std::string, char> expected;
    std::string entry;
    int32_t row = 0;
    while (rows >> entry) {
      // Counted before the dash is skipped, so an empty row still takes its place: in "Freq:E -
      // Ratio:E" the ratio is expected at row 3.
      ++row;
      if (entry == "-") continue;
      const size_t colon = entry.find(':');
      const std::string name = entry.substr(0, colon);
      expected[name] = entry[colon + 1];
      if (tab != general) continue;
      // The General tab's rows from R1 down.
      for (size_t i = 0; i < names->size(); ++i) {
        if ((*names)[i] != name) continue;
        // A changer's top lies 7 above the row it belongs to, which puts its fields level with the
        // row.
        EXPECT_EQ(Top(tab->GetChangers()[i]), tab->RowTop(row) - 7) << name;
      }
    }
    // Runs over all the names and not just the listed ones: a changer the line does not mention
    // has to be hidden, so one that shows up by mistake fails too.
    for (size_t i = 0; i < names->size(); ++i) {
      const auto it = expected.find((*names)[i]);
      EXPECT_EQ(StateOf(tab->GetChangers()[i]), it == expected.end() ? 'H' : it->second) << (*names)[i];
    }
    // Puts the shared special tab back to both supports and type 0, so that the next line does not
    // start from rows hidden by this one.
    special->SetSupportFlags(true, true);
    special->ShowNumismaticTypeRows(0);
  }
  // With an empty or shortened table the loop would check little or nothing and still pass; this
  // lower bound catches that.
  EXPECT_GE(cases, 50);
}

TEST_F(SetkaTabsTest, TextRowsEditTheLawOfTheirUnitsAndNoSetkaCollectsNothing) {
  auto* general = MakeTab<XSeTabGeneral>();
  auto* text = dynamic_cast<XTextOnCurve*>(Element(kKindTextOnCurve));
  ASSERT_NE(text, nullptr);
  gInspectedKind = kKindTextOnCurve;
  setka->Laws[kSetkaLawFontSize].Value = 11;
  setka->Laws[kSetkaLawFontSizeScale].Value = 22;
  XSeChanger* size = general->Changer(GeneralChanger::kFontSize);
  // The passes build on each other: type 0 edits the size law, then type 1 edits the scale law of
  // the same setka. The different start values 11 and 22 show which law the row has read.
  for (int32_t type : {0, 1}) {
    SCOPED_TRACE(type);
    text->TextFontSizeType = type;
    general->SetElement(text);
    general->ShowSetkaValues(setka.get());
    general->ShowSetka();
    bool ok = true;
    EXPECT_EQ(size->itsC0->GetValue(&ok), type == 1 ? 22 : 11);
    EXPECT_EQ(size->IsPercentStyle(), type == 1);
    EXPECT_EQ(size->IsLengthUnitMode(), type == 0);
    Type(size->itsC0, "5");
    Press(size->itsC0, kCharReturn);
    EXPECT_TRUE(general->CollectIntoSetka(setka.get()));
    EXPECT_EQ(setka->Laws[type == 1 ? kSetkaLawFontSizeScale : kSetkaLawFontSize].Value, 5);
    // In the first pass the other law is the scale, still 22. In the second it is the size, which
    // the first pass has already set to 5, so 5 is expected there and not 11.
    EXPECT_EQ(setka->Laws[type == 1 ? kSetkaLawFontSize : kSetkaLawFontSizeScale].Value, type == 1 ? 5 : 22);  // the other law keeps its value
    // The values were just written, so a second collection finds no difference and reports no
    // change.
    EXPECT_FALSE(general->CollectIntoSetka(setka.get()));
  }
  EXPECT_FALSE(general->CollectIntoSetka(nullptr));
}

TEST_F(SetkaTabsTest, TheSpecialTabsReports) {
  auto* special = MakeTab<XSeTabSpecial>();
  XElement* curve = Element(kKindCurveCycl);
  gInspectedKind = kKindCurveCycl;
  special->SetElement(curve);
  special->ShowSetkaValues(setka.get());
  special->ShowSetka();
  using S = SpecialChanger;
  // Level 3 off twice: its rows reset, level 2 as it was; the second report
  // changes nothing.
  special->SetSymmetryLevelsOn(true, false);
  EXPECT_EQ(StateOf(special->Changer(S::kSymFreq3)), 'R');
  EXPECT_EQ(StateOf(special->Changer(S::kSymPhasaGrad3)), 'R');
  EXPECT_EQ(StateOf(special->Changer(S::kSymFreq2)), 'E');
  // Level 3 is made editable by hand. If the repeated report below reset its rows again the state
  // would be R; that it stays E proves an unchanged report is ignored.
  special->Changer(S::kSymFreq3)->ShowEditable();
  special->SetSymmetryLevelsOn(true, false);
  EXPECT_EQ(StateOf(special->Changer(S::kSymFreq3)), 'E');
  // Numismatic type 2 hides the start and end widths, type 0 shows them.
  special->ShowNumismaticTypeRows(2);
  EXPECT_EQ(StateOf(special->Changer(S::kNumStartWidth)), 'H');
  EXPECT_EQ(StateOf(special->Changer(S::kNumEndWidth)), 'H');
  special->ShowNumismaticTypeRows(0);
  EXPECT_EQ(StateOf(special->Changer(S::kNumStartWidth)), 'E');
  // Section 5 leaves the shown section.
  special->SelectSection(3);
  special->SelectSection(5);
  EXPECT_EQ(special->GetShownSection(), 3);
  EXPECT_TRUE(special->Section(3)->IsVisible());
  EXPECT_FALSE(special->Section(1)->IsVisible());
  // The tolerance is never shown, yet its law is shown and collected.
  setka->Laws[kSetkaLawNumTolerance].Value = 3;
  special->ShowSetkaValues(setka.get());
  special->ShowSetka();
  EXPECT_EQ(StateOf(special->Changer(S::kNumTolerance)), 'H');
  // A fresh setka has no tolerance of 3 yet, so collecting into it must report a change and carry
  // the hidden changer's value over.
  GSetka copy(nullptr);
  EXPECT_TRUE(special->CollectIntoSetka(&copy));
  EXPECT_EQ(copy.Laws[kSetkaLawNumTolerance].Value, 3);
  // n = 4 with Auto on the line-width phase: 360 / 5 degrees.
  XSeChanger* phase = special->Changer(S::kLWpPhGrad);
  // The test never sets a style on this changer, so the 72 also shows that the tab has given it
  // degrees: the percent style would make 100 / 4 = 25.
  phase->itsAutoBox->SetValue(1);
  special->SetStepCount(4);
  bool ok = true;
  EXPECT_DOUBLE_EQ(phase->itsC0->GetValue(&ok), 72);
}

TEST_F(SetkaTabsTest, LinkedOffsetsStayEqualInTheCollectedSetkaAndTheSeries) {
  auto* general = MakeTab<XSeTabGeneral>();
  XElement* curve = Element(kKindCurveSin);
  XElement* base = Element(kKindBaseCircle);
  curve->itsAncestor2 = base;
  // With a second base present and this flag at 0 the second offset follows the first, which is
  // the linked state checked below.
  curve->IsOffsetBase2 = 0;
  curve->OffsetBase1Type = 0;
  curve->OffsetBase1 = 1;
  curve->OffsetBase2 = 1;
  gInspectedKind = kKindCurveSin;
  GSetka series(curve);
  // Three steps make four states, the base values being the first.
  series.Num = 3;
  general->SetElement(curve);
  general->ShowSetkaValues(&series);
  general->ShowSetka();
  XSeChanger* first = general->Changer(GeneralChanger::kOffsetBase1);
  XSeChanger* second = general->Changer(GeneralChanger::kOffsetBase2);
  EXPECT_EQ(StateOf(second), 'L');
  // OffsetBase1 edited: the changer's pre-command mirrors it into the
  // follower before its 402 reaches the inspector.
  holder->pane->commands.clear();
  Type(first->itsC0, "0.5");
  Press(first->itsC0, kCharReturn);
  EXPECT_EQ(holder->pane->commands, (std::vector<CommandNumber>{402}));
  bool ok = true;
  EXPECT_EQ(second->itsC0->GetValue(&ok), 0.5);
  EXPECT_EQ(StateOf(second), 'L');
  ASSERT_TRUE(general->CollectIntoSetka(&series));
  EXPECT_EQ(series.Laws[kSetkaLawOffsetBase1].Value, 0.5);
  EXPECT_EQ(series.Laws[kSetkaLawOffsetBase2].Value, 0.5);
  EXPECT_EQ(series.Laws[kSetkaLawOffsetBase2].T, series.Laws[kSetkaLawOffsetBase1].T);
  // The series: every copy's second offset equals its first (1, 1.5, 2, 2.5).
  series.CaptureBaseValues();
  // Each pass checks the curve before applying a step, so k = 0 sees the untouched base value 1
  // and k = 3 sees 1 + 0.5 * 3 = 2.5.
  for (int32_t k = 0; k < series.GetStateCount(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(curve->OffsetBase2, curve->OffsetBase1);
    EXPECT_DOUBLE_EQ(curve->OffsetBase1, 1 + 0.5 * k);
    series.ApplyStep();
    series.NextStep();
  }
  series.RestoreBaseValues();
  EXPECT_EQ(curve->OffsetBase1, 1);
}

// The rosette (a Curve-Cycl of Freq 4, RastX = RastY = 10, on a Base-Circle
// 80 wide): a Freq law of 1 typed into the General setka tab and collected
// makes the engine's series of three steps build one compound per state,
// with 8 segments per wave: 32, 40, 48 and 56.
TEST_F(SetkaTabsTest, AFreqLawTypedOnTheRosetteGivesTheEnginesSeriesOfCompounds) {
  // Base and curve are linked to each other here and kept out of the fixture's list, so TearDown
  // does not touch them; the smart pointer below holds the base.
  auto* base = new XBase();
  base->SetKindCode(kKindBaseCircle);
  base->Width = base->Height = 80;
  auto* curve = new XCurve();
  curve->SetKindCode(kKindCurveCycl);
  curve->Freq = 4;
  curve->RastX = curve->RastY = 10;
  curve->itsAncestor = base;
  base->itsDependants->Append(curve);
  curve->MarkForRecalc();
  std::unique_ptr<XBase> owner(base);

  auto* general = MakeTab<XSeTabGeneral>();
  gInspectedKind = kKindCurveCycl;
  auto* setka = new GSetka(curve);
  setka->Num = 3;
  curve->itsSetkas->Append(setka);
  general->SetElement(curve);
  general->ShowSetkaValues(setka);
  general->ShowSetka();
  XSeChanger* freq = general->Changer(GeneralChanger::kFreq);
  ASSERT_EQ(StateOf(freq), 'E');
  Type(freq->itsC0, "1");
  Press(freq->itsC0, kCharReturn);
  ASSERT_TRUE(general->CollectIntoSetka(setka));
  EXPECT_EQ(setka->Laws[kSetkaLawFreq].T, kSetkaLawConstant);
  EXPECT_EQ(setka->Laws[kSetkaLawFreq].Value, 1);

  // This update is what runs the series over the collected law; 0 is the result of a run without
  // error.
  ASSERT_EQ(curve->UpdateIfNeeded(false), 0);
  std::vector<int32_t> sizes;
  for (const CompoundSplineObject* c = curve->itsSplines.head; c != nullptr; c = c->itsNext) {
    int32_t n = 0;
    // A compound may consist of several paths, so their segments are added up. The frequencies 4,
    // 5, 6 and 7 times 8 segments give the four sizes expected below.
    for (const SplinePoints* p = c->itsFirstPath; p != nullptr; p = p->itsNext) n += p->GetSegmentCount(1);
    sizes.push_back(n);
  }
  EXPECT_EQ(sizes, (std::vector<int32_t>{32, 40, 48, 56}));
  EXPECT_EQ(curve->Freq, 4);  // the series gives the base values back
}

}  // namespace
