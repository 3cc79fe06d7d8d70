// The General tab's layouts of the guilloche curves, the Base-Spiral, the
// Base-Spline and the groups, as the inspector lays them out for a real
// element: the visible set (every other control hidden), the rows with
// their fields, labels, texts, live titles, ranges, pop-ups and tabbing,
// the locked fields; every layout after every other one; the kind pop-ups.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "element_kinds/Group.h"
#include "elements/Base.h"
#include "elements/CurveElement.h"
#include "elements/ElementKinds.h"
#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "framework/ImageWrappers.h"
#include "framework/MacMenu.h"
#include "framework/PopupMenu.h"
#include "host/Menu.h"
#include "inspector/ComputedPopups.h"
#include "inspector/ElemDialoging.h"
#include "inspector/FrequencyPopups.h"
#include "inspector/ImageWellPane.h"
#include "inspector/LiveText.h"
#include "inspector/PresetPopups.h"
#include "inspector/TabGeneral.h"
#include "tests/canvas/CanvasTestSupport.h"
#include "widgets/ArrowPopupPane.h"
#include "widgets/CheckBox.h"
#include "widgets/DialogTextWButton.h"
#include "widgets/FontWell.h"
#include "widgets/IconTextButton.h"
#include "widgets/ImageWell.h"
#include "widgets/PopupPanes.h"
#include "widgets/StringText.h"
#include "widgets/ValuePopups.h"

using namespace canvas_test;

namespace {

// This type has to stand before the include that follows, whose table kControlRows is a list of
// such records. The tests here use only name and get: get finds the control in a given tab, and
// name makes a failed comparison readable.
struct ControlRow {
  const char* name;
  CPane* (*get)(XTabGeneral*);
  const char* className;
  int32_t command, liveCommand, menu, valueCommand, text, help, liveTitle;
};

#include "tests/inspector/GeneralTabRows.h"

// The bound shared by the length rows, used as -kL to kL or as 0 to kL. The limits are compared
// exactly, without a tolerance.
constexpr double kL = 16384;

// These lambdas capture nothing, so they convert to plain function pointers. That lets the row
// tables be constants built before any tab exists; a getter meets its tab only when a layout is
// checked.
#define FIELD(m) [](XTabGeneral* t) -> XLiveText* { return t->m; }
#define LABEL(m) [](XTabGeneral* t) -> XStringText* { return t->m; }
// Returns the control as a plain CPane, so pop-ups, check boxes, labels and buttons of different
// classes can share one list and be looked up by NameOf.
#define PANE(m) [](XTabGeneral* t) -> CPane* { return t->m; }

// kLocked stands for a field that takes no input but is still drawn as an enabled one, with a
// dashed frame to tell it apart; ExpectLayout checks all three.
enum class Lock { kEnabled, kLocked };

// One row as the layout tables give it.
struct RowExpect {
  // Counted from 1, since ExpectLayout reads itsRowTops[row - 1]. The shared constants below hold
  // 0 as a placeholder and must pass through Numbered before they are used in a case.
  int32_t row;
  XLiveText* (*field)(XTabGeneral*);
  XStringText* (*label)(XTabGeneral*);
  // The label's text is compared with the string of item text, while for the live title only the
  // item number is compared.
  int32_t text, liveTitle;  // of list 2403
  double minimum, maximum;  // equal: not checked
  // Null when the row has no pop-up. ExpectedNames then adds none, so a pop-up left visible from
  // an earlier layout makes the comparison of visible names fail.
  CPane* (*popup)(XTabGeneral*);
  Lock lock = Lock::kEnabled;
};

// The rows of the curve layouts, by kind.
const RowExpect kFreq{0, FIELD(itsFreqText), LABEL(itsFreqLabel), 12, 13, 0, 10000, PANE(itsFreqPopup)};
// The two zero limits are equal, so the range of this row is left unchecked; the same holds for
// kPovorot below.
const RowExpect kPhase{0, FIELD(itsPhasaGradText), LABEL(itsPhasaGradLabel), 14, 15, 0,
                       0, PANE(itsPhasaGradPopup)};
const RowExpect kRastY{0, FIELD(itsRastYText), LABEL(itsRastYLabel), 53, 54, -kL, kL, nullptr};
const RowExpect kRastX{0, FIELD(itsRastXText), LABEL(itsRastXLabel), 61, 62, -kL, kL, nullptr};
const RowExpect kSdvY{0, FIELD(itsSdvYText), LABEL(itsSdvYLabel), 55, 56, -kL, kL, nullptr};
const RowExpect kSdvX{0, FIELD(itsSdvXText), LABEL(itsSdvXLabel), 63, 64, -kL, kL, nullptr};
const RowExpect kPovorot{0, FIELD(itsPovorotGradText), LABEL(itsPovorotGradLabel), 65, 66, 0,
                         0, PANE(itsPovorotGradPopup)};
const RowExpect kOffset1{0,  FIELD(itsOffsetBase1Text),    LABEL(itsOffsetBase1Label), 57, 58, -kL,
                         kL, PANE(itsOffsetBase1TypePopup)};
const RowExpect kOffset2{0,  FIELD(itsOffsetBase2Text),    LABEL(itsOffsetBase2Label), 59, 60, -kL,
                         kL, PANE(itsOffsetBase2TypePopup)};
const RowExpect kRatio{0,     FIELD(itsRatioText), LABEL(itsRatioLabel), 16, 17, -10000,
                       10000, PANE(itsRatioPopup)};

// Takes the rows by value, so the shared constants keep their 0 and can stand at different heights
// in different layouts. The position gives the number: kSdvY is row 4 for Curve-Sin on one base
// but row 5 for Curve-Cycl. Rows must therefore be listed from top to bottom without gaps.
std::vector<RowExpect> Numbered(std::vector<RowExpect> rows) {
  for (size_t i = 0; i < rows.size(); ++i) rows[i].row = int32_t(i) + 1;
  return rows;
}
// Works on a copy, so the same row can be expected locked in one case and enabled in another, as
// kOffset2 is.
RowExpect Locked(RowExpect r) {
  r.lock = Lock::kLocked;
  return r;
}

// A layout case: the element it lays out, the kind pop-up and any other
// control it shows besides its rows.
struct LayoutCase {
  const char* name;
  int32_t kind;
  // Only curves use this: Make then gives the curve the second base as its other ancestor. For
  // bases and groups it has no effect.
  bool betweenBases;
  std::vector<RowExpect> rows;
  // Controls listed here are checked for visibility only, not for position, text or state.
  std::vector<CPane* (*)(XTabGeneral*)> others;
  // Make copies these flags into the element before it is inspected, and they must agree with the
  // rows marked Locked in the same case. A following end needs 1 in its flag, whereas a following
  // second offset needs 0 in isOffsetBase2.
  int32_t isSdvYEnd = 0, isSdvXEnd = 0, isOffsetBase2 = 1;
  // Read only for groups, where 1 goes with a locked centre X row.
  int32_t isOriginalCenterX = 0;
};

// Curves have two kind pop-ups: the cases expect this one for a curve on one base and
// itsCurveKindPopup2 for a curve between two bases. Showing both, or the wrong one, fails the
// comparison of names.
const auto kCurvePopup = PANE(itsCurveKindPopup);
const auto kCurvePopup2 = PANE(itsCurveKindPopup2);
const auto kBasePopup = PANE(itsBaseKindPopup);
const auto kDirection = PANE(itsDirectionLabel);
const auto kForward = PANE(itsForwardButton);
const auto kReversed = PANE(itsReversedButton);

// The order of the cases matters to the first test, which lays out each one after its neighbour in
// this list.
std::vector<LayoutCase> Cases() {
  // An offset curve uses the same shift fields and labels as the other curves but with texts of
  // its own, such as item 161 where kSdvY has 55. These rows carry fixed numbers because each
  // shift is followed directly by its end.
  const RowExpect offsetSdvY{1, FIELD(itsSdvYText), LABEL(itsSdvYLabel), 161, 162, -kL, kL, nullptr};
  const RowExpect offsetSdvYEnd{2,  FIELD(itsSdvYEndText), LABEL(itsSdvYEndLabel), 163, 164, -kL,
                                kL, PANE(itsSdvYEndPopup)};
  const RowExpect offsetSdvX{3, FIELD(itsSdvXText), LABEL(itsSdvXLabel), 165, 166, -kL, kL, nullptr};
  const RowExpect offsetSdvXEnd{4,  FIELD(itsSdvXEndText), LABEL(itsSdvXEndLabel), 167, 168, -kL,
                                kL, PANE(itsSdvXEndPopup)};
  // The spiral shares the frequency field with the curves, but has a second label, itsFreqLabel2,
  // and a maximum of 1000 instead of 10000. A limit left over from a curve would therefore show up
  // here.
  const std::vector<RowExpect> spiral = {
      {1, FIELD(itsFreqText), LABEL(itsFreqLabel2), 10, 11, 0, 1000, PANE(itsFreqPopup)},
      {2, FIELD(itsRBeginText), LABEL(itsRBeginLabel), 6, 7, -kL, kL, nullptr},
      {3, FIELD(itsREndText), LABEL(itsREndLabel), 8, 9, -kL, kL, nullptr},
      {4, FIELD(itsRPowerText), LABEL(itsRPowerLabel), 156, 157, -kL, kL, nullptr},
      {5, FIELD(itsRotationGradText), LABEL(itsRotationGradLabel), 31, 32, 0, 0, PANE(itsRotationGradPopup2)},
      {6, FIELD(itsCenterXText), LABEL(itsCenterXLabel), 27, 28, 0, 0, nullptr},
      {7, FIELD(itsCenterYText), LABEL(itsCenterYLabel), 29, 30, 0, 0, nullptr},
  };
  // The spline borrows the curves' shift and spacing controls for other quantities: itsSdvXLabel
  // reads item 87 here and item 63 on a curve. The inspector has to set text, live title and
  // limits again whenever the layout changes.
  const std::vector<RowExpect> spline = {
      {1, FIELD(itsStartXText), LABEL(itsStartXLabel), 35, 36, -kL, kL, nullptr},
      {2, FIELD(itsStartYText), LABEL(itsStartYLabel), 37, 38, -kL, kL, nullptr},
      {3, FIELD(itsSdvXText), LABEL(itsSdvXLabel), 87, 88, -kL, kL, nullptr},
      {4, FIELD(itsSdvYText), LABEL(itsSdvYLabel), 89, 90, -kL, kL, nullptr},
      {5, FIELD(itsEndXText), LABEL(itsEndXLabel), 49, 50, -kL, kL, nullptr},
      {6, FIELD(itsEndYText), LABEL(itsEndYLabel), 51, 52, -kL, kL, nullptr},
      {7, FIELD(itsRastXText), LABEL(itsRastXLabel), 91, 92, -kL, kL, nullptr},
      {8, FIELD(itsRastYText), LABEL(itsRastYLabel), 93, 94, -kL, kL, nullptr},
  };
  // A plain group and a compound path share these rows. Only centre X varies, so one locked row is
  // tested among rows that stay enabled.
  auto group = [](bool centreXLocked) {
    const RowExpect centreX{4, FIELD(itsCenterXText),    LABEL(itsCenterXLabel), 27, 28, 0,
                            0, PANE(itsCenterXModePopup)};
    return std::vector<RowExpect>{
        {1, FIELD(itsWidthText), LABEL(itsWidthLabel), 2, 3, 0, kL, PANE(itsWidthModePopup)},
        {2, FIELD(itsHeightText), LABEL(itsHeightLabel), 23, 24, 0, kL, PANE(itsHeightModePopup)},
        {3, FIELD(itsRotationGradText), LABEL(itsRotationGradLabel), 31, 32, 0, 0,
         PANE(itsRotationGradPopup)},
        centreXLocked ? Locked(centreX) : centreX,
        {5, FIELD(itsCenterYText), LABEL(itsCenterYLabel), 29, 30, 0, 0, PANE(itsCenterYModePopup)},
    };
  };
  // The numbers that end a case fill isSdvYEnd, isSdvXEnd, isOffsetBase2 and isOriginalCenterX in
  // that order. A case that stops early keeps the defaults: "Curve-Offset, end Y following" ends
  // in 1, 0 and so leaves isOffsetBase2 at 1.
  return {
      {"Curve-Sin on one base",
       kKindCurveSin,
       false,
       Numbered({kFreq, kPhase, kRastY, kSdvY, kSdvX, kPovorot}),
       {kCurvePopup}},
      {"Curve-Cycl on one base",
       kKindCurveCycl,
       false,
       Numbered({kFreq, kPhase, kRastY, kRastX, kSdvY, kSdvX, kPovorot}),
       {kCurvePopup}},
      {"Curve-Offset, end Y following",
       kKindCurveOffset,
       false,
       {offsetSdvY, Locked(offsetSdvYEnd), offsetSdvX, offsetSdvXEnd},
       {kCurvePopup},
       1,
       0},
      {"Curve-Offset, end X following",
       kKindCurveOffset,
       false,
       {offsetSdvY, offsetSdvYEnd, offsetSdvX, Locked(offsetSdvXEnd)},
       {kCurvePopup},
       0,
       1},
      {"Curve-Polygon on one base",
       kKindCurvePolygon,
       false,
       Numbered({kFreq, kPhase, kSdvY, kSdvX}),
       {kCurvePopup}},
      {"Curve-Sin between bases, second offset following",
       kKindCurveSin,
       true,
       Numbered({kFreq, kPhase, kOffset1, Locked(kOffset2)}),
       {kCurvePopup2},
       0,
       0,
       0},
      {"Curve-Star between bases, second offset its own",
       kKindCurveStar,
       true,
       Numbered({kFreq, kPhase, kOffset1, kOffset2}),
       {kCurvePopup2},
       0,
       0,
       1},
      {"Curve-Vos between bases",
       kKindCurveVos,
       true,
       Numbered({kFreq, kPhase, kRastX, kOffset1, Locked(kOffset2)}),
       {kCurvePopup2},
       0,
       0,
       0},
      {"Curve-Sup between bases",
       kKindCurveSup,
       true,
       Numbered({kRatio, kOffset1, kOffset2}),
       {kCurvePopup2}},
      {"Base-Spiral", kKindBaseSpiral, false, spiral, {kBasePopup, kDirection, kForward, kReversed}},
      {"Base-Spline", kKindBaseSpline, false, spline, {kBasePopup, kDirection, kForward, kReversed}},
      {"Group, centre X the reference's",
       kKindGroup,
       false,
       group(true),
       {PANE(itsGroupKindPopup), PANE(itsGroupSameLabel), PANE(itsGroupSameStroke1Check),
        PANE(itsGroupSameStrokeColorCheck), PANE(itsGroupSameFill1Check), PANE(itsGroupSameFillColorCheck),
        PANE(itsGroupSameStrokeCheck)},
       0,
       0,
       1,
       1},
      {"Compound path",
       kKindCompoundPath,
       false,
       group(false),
       {PANE(itsGroupKindPopup), PANE(itsGroupJoinLabel), PANE(itsGroupJoinPathsCheck),
        PANE(itsGroupJoinTypePopup), PANE(itsGroupJoinCloseCheck)}},
  };
}

// Sets up one layer with two circles and an inspector of its own. Make builds the element a case
// describes, InspectElement lays it out, and ExpectLayout compares the tab with the table. The
// fixtures for groups and kind pop-ups derive from this one and reuse its elements.
class CurveLayoutsTest : public CanvasTest {
 protected:
  // The base class is set up first because the lines after it work with its document. The two
  // circles are there for curves to attach to, and their widths differ.
  void SetUp() override {
    CanvasTest::SetUp();
    layer = AddLayer("one");
    doc->itsCurrentLayer = layer;
    inspector = std::make_unique<XElemDialoging>(nullptr);
    first = AddBase(kKindBaseCircle, 80);
    second = AddBase(kKindBaseCircle, 120);
  }
  // The inspector is destroyed before the canvas is torn down. Left to its unique_ptr, it would
  // live until the fixture itself is destroyed, which is after TearDown.
  void TearDown() override {
    inspector.reset();
    CanvasTest::TearDown();
  }
  // Kind and size are set before the curve is recalculated, so the calculation works from the
  // final values. It also makes the spirals, splines, lines and squares, always as wide as high.
  XBase* AddBase(int32_t kind, double width) {
    auto* base = Add(layer, new XBase());
    base->SetKindCode(kind);
    base->Width = base->Height = width;
    base->RecalcCurveItself(base, 1, false);
    Settle(base);
    return base;
  }
  // Chooses the class by the range of the kind code: from kKindGroup up a group, from 100 up a
  // base, below that a curve. The group test must come first, because group codes would also pass
  // the test for 100. Each call adds a new element to the layer.
  XElement* Make(const LayoutCase& c) {
    if (c.kind >= kKindGroup) {
      auto* g = Add(layer, new XGroupObject());
      g->SetKindCode(c.kind);
      // Width, height and centre Y are cleared because the group layouts expect those three fields
      // enabled; centre X takes its flag from the case.
      g->IsOriginalWidth = g->IsOriginalHeight = g->IsOriginalCenterY = 0;
      g->IsOriginalCenterX = c.isOriginalCenterX;
      return g;
    }
    if (c.kind >= 100) return AddBase(c.kind, 60);
    auto* curve = Add(layer, new XCurve());
    curve->AttachToAncestor(first, nullptr);
    curve->SetKindCode(c.kind);
    // Having this second ancestor is what separates a curve between bases from one on a single
    // base; the rest of the curve is made the same way.
    if (c.betweenBases) curve->itsAncestor2 = second;
    curve->IsSdvYEnd = c.isSdvYEnd;
    curve->IsSdvXEnd = c.isSdvXEnd;
    curve->IsOffsetBase2 = c.isOffsetBase2;
    return curve;
  }
  XTabGeneral* Tab() { return inspector->GetGeneralTab(); }
  static int32_t Left(CPane* p) {
    int32_t h = 0, v = 0;
    p->GetPosition(&h, &v);
    return h;
  }
  static int32_t Top(CPane* p) {
    int32_t h = 0, v = 0;
    p->GetPosition(&h, &v);
    return v;
  }
  // The position among the tab's subviews stands for the tabbing order here.
  int32_t TabIndex(CView* v) { return Tab()->GetSubviews()->GetIndexOf(v); }
  // Compares with the string loaded from list 2403 rather than with a literal, so the wording can
  // change without touching the tests. A pane that holds no string gives false instead of failing
  // in the cast.
  static bool HasText(CPane* p, int32_t item) {
    xCFStringHandler expected;
    expected.SetResString(2403, item);
    auto* s = dynamic_cast<XStringHandler*>(p);
    return s != nullptr && s->IsTextEqual(&expected);
  }
  // The names of the tab's controls that are visible (the kind label is
  // no layout's: it keeps what the constructor left).
  std::set<std::string> VisibleNames() {
    // A set, so that the order of the table plays no part in the comparison with ExpectedNames.
    std::set<std::string> out;
    // The check that nothing else is visible reaches only as far as this table: a control added to
    // the tab is covered once it has a row there. The font button is passed over like the kind
    // label.
    for (const ControlRow& r : kControlRows)
      if (r.get(Tab())->IsVisible() && std::string(r.name) != "itsFontButton" &&
          std::string(r.name) != "itsKindLabel")
        out.insert(r.name);
    return out;
  }
  // A control without a row in the table comes back as "?". If a layout expects such a control,
  // the two sets of names differ and the test fails rather than passing unnoticed.
  std::string NameOf(CPane* p) {
    for (const ControlRow& r : kControlRows)
      if (r.get(Tab()) == p) return r.name;
    return "?";
  }
  // Collects the field, label and pop-up of each row plus the other controls. Names are used
  // instead of pointers so that a failure prints which control is extra or absent.
  std::set<std::string> ExpectedNames(const LayoutCase& c) {
    std::set<std::string> out;
    for (const RowExpect& r : c.rows) {
      out.insert(NameOf(r.field(Tab())));
      out.insert(NameOf(r.label(Tab())));
      if (r.popup != nullptr) out.insert(NameOf(r.popup(Tab())));
    }
    for (auto other : c.others) out.insert(NameOf(other(Tab())));
    return out;
  }
  // Compares the whole visible set first, then goes through the rows. The checks are EXPECTs, so
  // one wrong control doesn't hide the faults of the rows after it.
  void ExpectLayout(const LayoutCase& c) {
    XTabGeneral* t = Tab();
    EXPECT_EQ(VisibleNames(), ExpectedNames(c));
    for (size_t i = 0; i < c.rows.size(); ++i) {
      const RowExpect& r = c.rows[i];
      XLiveText* field = r.field(t);
      XStringText* label = r.label(t);
      SCOPED_TRACE(testing::Message() << "row " << r.row << " " << NameOf(field));
      EXPECT_EQ(Left(field), t->itsFieldLeft);
      // Rows count from 1 and the array from 0: row 3 is checked against itsRowTops[2].
      EXPECT_EQ(Top(field), t->itsRowTops[r.row - 1]);
      // Labels are aligned on the right: left edge plus width must meet itsLabelLeft, so a wider
      // label starts further to the left.
      EXPECT_EQ(Left(label) + label->GetWidth(), t->itsLabelLeft);
      EXPECT_EQ(Top(label), t->itsRowTops[r.row - 1]);
      EXPECT_TRUE(HasText(label, r.text)) << "label text 2403/" << r.text;
      EXPECT_EQ(field->GetLiveTitleItem(), r.liveTitle);
      if (r.minimum != r.maximum) {
        EXPECT_EQ(field->GetMinimum(), r.minimum);
        EXPECT_EQ(field->GetMaximum(), r.maximum);
      }
      if (r.popup != nullptr) {
        EXPECT_EQ(Left(r.popup(t)), t->itsPopupLeft);
        // The pop-up sits at a fixed vertical distance, itsPopupTop, from the top of its row
        // rather than level with the field.
        EXPECT_EQ(Top(r.popup(t)), t->itsRowTops[r.row - 1] + t->itsPopupTop);
      }
      // Both states are checked in full, because the fields are shared between layouts: a frame or
      // a disabled state left by a locked row must be gone when the next layout enables the field.
      if (r.lock == Lock::kLocked) {
        EXPECT_FALSE(field->IsEnabled());
        EXPECT_EQ(field->GetDrawsEnabled(), 1);
        EXPECT_TRUE(field->HasDashedFrame());
      } else {
        EXPECT_TRUE(field->IsEnabled());
        EXPECT_FALSE(field->HasDashedFrame());
      }
      // Each field must come directly after the field of the row above among the subviews, so no
      // other control may stand between them. The first row has nothing to be compared with.
      if (i > 0) {
        EXPECT_EQ(TabIndex(field), TabIndex(c.rows[i - 1].field(t)) + 1) << "tabbing";
      }
    }
  }

  XGodFather* layer = nullptr;
  // Each curve made here is attached to first; second serves only as the other ancestor of curves
  // between two bases.
  XBase* first = nullptr;
  XBase* second = nullptr;
  std::unique_ptr<XElemDialoging> inspector;
};

// Uses new elements for each step, so what a layout shows can't depend on an element having been
// inspected before.
TEST_F(CurveLayoutsTest, EachLayoutShowsItsRowsAndNothingElse) {
  const std::vector<LayoutCase> cases = Cases();
  // Each after the one before it (the last after the first): the labels
  // carry the previous layout's texts until this one sets them.
  for (size_t i = 0; i < cases.size(); ++i) {
    const LayoutCase& c = cases[i];
    SCOPED_TRACE(c.name);
    // Adding the size before subtracting keeps the unsigned index from wrapping below zero. With
    // 13 cases, i = 0 gives 12 % 13 = 12, so the first case is laid out after the last.
    inspector->InspectElement(Make(cases[(i + cases.size() - 1) % cases.size()]), 0);
    inspector->InspectElement(Make(c), 0);
    ExpectLayout(c);
  }
}

// Goes through all ordered pairs, 13 times 13, to catch state that one particular layout leaves
// behind for another. That includes a case after itself, where the same element is inspected
// twice.
TEST_F(CurveLayoutsTest, EveryLayoutAfterEveryOtherShowsOnlyItsOwnControlsAndTexts) {
  const std::vector<LayoutCase> cases = Cases();
  std::vector<XElement*> elements;
  // The elements are made once and inspected many times, so the test also relies on inspection
  // leaving their settings as they were.
  for (const LayoutCase& c : cases) elements.push_back(Make(c));
  // A square's layout (another family's) and the layout with nothing
  // inspected join the sequence.
  XBase* square = AddBase(kKindBaseSquare, 50);
  for (size_t a = 0; a < cases.size(); ++a) {
    for (size_t b = 0; b < cases.size(); ++b) {
      SCOPED_TRACE(std::string(cases[a].name) + " then " + cases[b].name);
      inspector->InspectElement(elements[a], 0);
      inspector->InspectElement(elements[b], 0);
      // The shift and spacing labels carry the spline's texts after a
      // curve's and the curve's after a spline's.
      ExpectLayout(cases[b]);
    }
    // The casts give both entries the type XElement*, which the braced list needs. Null stands for
    // inspecting nothing, which lays out the tab as well.
    for (XElement* before : {static_cast<XElement*>(square), static_cast<XElement*>(nullptr)}) {
      SCOPED_TRACE(std::string(cases[a].name) + " after a square or nothing");
      inspector->InspectElement(before, 0);
      inspector->InspectElement(elements[a], 0);
      ExpectLayout(cases[a]);
    }
  }
}

// One field serves both families, so its step mode has to be set in both directions. The third
// inspection shows that the spiral's free stepping doesn't stay behind on a curve.
TEST_F(CurveLayoutsTest, TheFrequencyStepsInWholeWavesOnCurvesAndFreelyOnASpiral) {
  // The rows are left empty, since Make reads only the kind and the flags of a case.
  auto* sin = Make({"", kKindCurveSin, false, {}, {}});
  auto* spiral = AddBase(kKindBaseSpiral, 60);
  inspector->InspectElement(sin, 0);
  EXPECT_EQ(Tab()->itsFreqText->itsLiveMode, kLiveStepWholeExceptFine);
  inspector->InspectElement(spiral, 0);
  EXPECT_EQ(Tab()->itsFreqText->itsLiveMode, kLiveStepFree);
  inspector->InspectElement(sin, 0);
  EXPECT_EQ(Tab()->itsFreqText->itsLiveMode, kLiveStepWholeExceptFine);
}

// The shift is 7 and the stored end is 3, so the value in the field tells which of the two was
// taken: a following end shows 7 and is locked, an independent one shows 3 and can be edited.
TEST_F(CurveLayoutsTest, AnOffsetCurvesFollowingEndShowsTheShiftInItsLockedField) {
  for (int32_t follows : {1, 0}) {
    SCOPED_TRACE(follows);
    // follows lands in isSdvYEnd and the 0 after it in isSdvXEnd. The cast is needed because Make
    // returns the general XElement.
    auto* curve = dynamic_cast<XCurve*>(Make({"", kKindCurveOffset, false, {}, {}, follows, 0}));
    curve->SdvY = 7;
    curve->SdvYEnd = 3;
    inspector->InspectElement(curve, 0);
    XLiveText* end = Tab()->itsSdvYEndText;
    bool ok = false;
    EXPECT_EQ(end->GetValue(&ok), follows ? 7 : 3);
    EXPECT_EQ(end->IsEnabled(), follows == 0);
    EXPECT_EQ(end->HasDashedFrame(), follows == 1);
  }
}

// ---- Groups: which settings the group may choose, what it shows and what
// it writes back.

class GroupSettingsTest : public CurveLayoutsTest {
 protected:
  // Without a parent the group stands directly in the layer; with one, the parent's sharing
  // settings can bear on it.
  XGroupObject* AddGroup(int32_t kind, XElement* parent = nullptr) {
    auto* g = Add(layer, new XGroupObject(), parent);
    g->SetKindCode(kind);
    return g;
  }
  // ApplyGroupValues is called on the element the inspector hands out, and the results are read
  // from there too, not from the group the test created. For an element that is no group this
  // gives null.
  XGroupObject* Working() { return dynamic_cast<XGroupObject*>(inspector->GetWorkingElement(0)); }
  // The eight controls' enabled states, in the order of the table.
  std::vector<bool> Enabled() {
    XTabGeneral* t = Tab();
    return {t->itsGroupSameStroke1Check->IsEnabled(), t->itsGroupSameStrokeColorCheck->IsEnabled(),
            t->itsGroupSameFill1Check->IsEnabled(),   t->itsGroupSameFillColorCheck->IsEnabled(),
            t->itsGroupSameStrokeCheck->IsEnabled(),  t->itsGroupJoinPathsCheck->IsEnabled(),
            t->itsGroupJoinTypePopup->IsEnabled(),    t->itsGroupJoinCloseCheck->IsEnabled()};
  }
  // Only the five sharing boxes, in the same order as the first five entries of Enabled and
  // Stored, so the three lists can be read side by side.
  std::vector<int32_t> Boxes() {
    XTabGeneral* t = Tab();
    return {t->itsGroupSameStroke1Check->GetValue(), t->itsGroupSameStrokeColorCheck->GetValue(),
            t->itsGroupSameFill1Check->GetValue(), t->itsGroupSameFillColorCheck->GetValue(),
            t->itsGroupSameStrokeCheck->GetValue()};
  }
  // What the group itself holds, as opposed to what the boxes show. The last three entries are the
  // join settings: whether to join, the type and the closing.
  static std::vector<int32_t> Stored(const XGroupObject* g) {
    return {g->GroupHasSameStroke_1,   g->GroupHasSameStrokeColor, g->GroupHasSameFill_1,
            g->GroupHasSameFillColor,  g->GroupHasSameStroke,      g->GroupJoinOpenPathsDo,
            g->GroupJoinOpenPathsType, g->GroupJoinOpenPathsClose};
  }
};

// Sharing attributes includes sharing the colour. A parent that shares stroke attributes disables
// both stroke boxes; a group that does so itself disables only its colour box, because the
// attributes box must stay usable to turn the sharing off again.
TEST_F(GroupSettingsTest, WhatAParentOrTheGroupsOwnAttributesImposeIsNotTheGroupsToChoose) {
  struct Case {
    const char* what;
    int32_t kind;
    int32_t parentShares;  // 0: no parent; 1 stroke attributes, 2 stroke colour, 3 fill attributes, 4 stroke
                           // style
    int32_t sameStroke1, sameFill1, joinDo;
    // In the order of Enabled: five sharing boxes, then join, join type and close.
    std::vector<bool> enabled;
  };
  const Case cases[] = {
      {"a plain group", kKindGroup, 0, 0, 0, 0, {true, true, true, true, true, false, false, true}},
      {"in a group sharing stroke attributes",
       kKindGroup,
       1,
       0,
       0,
       0,
       {false, false, true, true, true, false, false, true}},
      {"in a group sharing the stroke colour",
       kKindGroup,
       2,
       0,
       0,
       0,
       {true, false, true, true, true, false, false, true}},
      {"in a group sharing fill attributes",
       kKindGroup,
       3,
       0,
       0,
       0,
       {true, true, false, false, true, false, false, true}},
      {"in a group sharing the stroke style",
       kKindGroup,
       4,
       0,
       0,
       0,
       {true, true, true, true, false, false, false, true}},
      {"its own stroke attributes shared",
       kKindGroup,
       0,
       1,
       0,
       0,
       {true, false, true, true, true, false, false, true}},
      {"its own fill attributes shared",
       kKindGroup,
       0,
       0,
       1,
       0,
       {true, true, true, false, true, false, false, true}},
      {"a compound path not joining",
       kKindCompoundPath,
       0,
       0,
       0,
       0,
       {false, false, false, false, false, true, false, false}},
      {"a compound path joining",
       kKindCompoundPath,
       0,
       0,
       0,
       1,
       {false, false, false, false, false, true, true, true}},
      {"artwork", kKindArtwork, 0, 0, 0, 0, {true, true, true, true, true, false, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    XGroupObject* parent = nullptr;
    if (c.parentShares != 0) {
      parent = AddGroup(kKindGroup);
      // At most one of the four settings is 1, so each case shows the effect of a single imposed
      // setting.
      parent->GroupHasSameStroke_1 = c.parentShares == 1;
      parent->GroupHasSameStrokeColor = c.parentShares == 2;
      parent->GroupHasSameFill_1 = c.parentShares == 3;
      parent->GroupHasSameStroke = c.parentShares == 4;
    }
    XGroupObject* g = AddGroup(c.kind, parent);
    g->GroupHasSameStroke_1 = c.sameStroke1;
    g->GroupHasSameFill_1 = c.sameFill1;
    g->GroupJoinOpenPathsDo = c.joinDo;
    inspector->InspectElement(g, 0);
    EXPECT_EQ(Enabled(), c.enabled);
  }
}

// Separates what is shown from what is stored: the box shows the parent's 1 while the group holds
// 0, and applying the tab must not carry the shown value into the group.
TEST_F(GroupSettingsTest, ASharingImposedFromOutsideIsShownAndTheGroupKeepsItsOwn) {
  XGroupObject* parent = AddGroup(kKindGroup);
  parent->GroupHasSameStrokeColor = 1;
  XGroupObject* g = AddGroup(kKindGroup, parent);
  g->GroupHasSameStrokeColor = 0;
  inspector->InspectElement(g, 0);
  XTabGeneral* t = Tab();
  EXPECT_EQ(Boxes(), (std::vector<int32_t>{0, 1, 0, 0, 0}));
  EXPECT_FALSE(t->itsGroupSameStrokeColorCheck->IsEnabled());
  // The other boxes are the group's: turned on, they are written; the
  // stroke colour stays the group's own 0.
  t->itsGroupSameFill1Check->SetValue(1);
  t->itsGroupSameStrokeCheck->SetValue(1);
  // ApplyGroupValues returns whether it changed anything, so the same call made again must return
  // false.
  EXPECT_TRUE(t->ApplyGroupValues(Working()));
  EXPECT_EQ(Stored(Working()), (std::vector<int32_t>{0, 0, 1, 0, 1, 0, 0, 0}));
  // Nothing differs now: nothing changes.
  EXPECT_FALSE(t->ApplyGroupValues(Working()));
}

// With the attributes shared, the colour boxes show 1 although 0 is stored, and applying leaves
// that 0 alone. Once the stroke attributes are turned off, the colour box counts as the group's
// own choice and its 1 is written. The fill colour stays 0 because the fill attributes are still
// shared.
TEST_F(GroupSettingsTest, SharedAttributesCarryTheColourWhichIsThenNotWritten) {
  XGroupObject* g = AddGroup(kKindGroup);
  g->GroupHasSameStroke_1 = 1;
  g->GroupHasSameStrokeColor = 0;
  g->GroupHasSameFill_1 = 1;
  g->GroupHasSameFillColor = 0;
  inspector->InspectElement(g, 0);
  XTabGeneral* t = Tab();
  EXPECT_EQ(Boxes(), (std::vector<int32_t>{1, 1, 1, 1, 0}));
  EXPECT_FALSE(t->ApplyGroupValues(Working()));
  EXPECT_EQ(Working()->GroupHasSameStrokeColor, 0);
  EXPECT_EQ(Working()->GroupHasSameFillColor, 0);
  // The attributes turned off: the colour box says what is then written.
  t->itsGroupSameStroke1Check->SetValue(0);
  EXPECT_TRUE(t->ApplyGroupValues(Working()));
  EXPECT_EQ(Working()->GroupHasSameStroke_1, 0);
  EXPECT_EQ(Working()->GroupHasSameStrokeColor, 1);
  EXPECT_EQ(Working()->GroupHasSameFillColor, 0);
}

TEST_F(GroupSettingsTest, ACompoundPathShowsAndWritesOnlyItsJoinAndAPlainGroupKeepsIts) {
  XGroupObject* compound = AddGroup(kKindCompoundPath);
  compound->GroupJoinOpenPathsDo = 1;
  compound->GroupJoinOpenPathsType = 3;
  compound->GroupJoinOpenPathsClose = 0;
  inspector->InspectElement(compound, 0);
  XTabGeneral* t = Tab();
  EXPECT_EQ(Boxes(), (std::vector<int32_t>{1, 1, 1, 1, 1}));
  EXPECT_EQ(t->itsGroupJoinPathsCheck->GetValue(), 1);
  EXPECT_EQ(t->itsGroupJoinCloseCheck->GetValue(), 0);
  // The commands run on from 40110 by the stored type: type 3 shows 40113, and choosing 40111 is
  // written back as 1.
  EXPECT_EQ(t->itsGroupJoinTypePopup->GetCurrentCommand(), 40113);
  t->itsGroupJoinTypePopup->SelectItemByCommand(40111);
  t->itsGroupJoinCloseCheck->SetValue(1);
  EXPECT_TRUE(t->ApplyGroupValues(Working()));
  // The sharing boxes showed what the compound path imposes: none of it is
  // written.
  EXPECT_EQ(Stored(Working()), (std::vector<int32_t>{0, 0, 0, 0, 0, 1, 1, 1}));

  // A plain group may hold join settings without using them: the tab shows them as off, with the
  // pop-up on 40110 for type 0, yet the stored 1, 2, 1 must survive an apply.
  XGroupObject* plain = AddGroup(kKindGroup);
  plain->GroupJoinOpenPathsDo = 1;
  plain->GroupJoinOpenPathsType = 2;
  plain->GroupJoinOpenPathsClose = 1;
  inspector->InspectElement(plain, 0);
  EXPECT_EQ(t->itsGroupJoinPathsCheck->GetValue(), 0);
  EXPECT_EQ(t->itsGroupJoinCloseCheck->GetValue(), 0);
  EXPECT_EQ(t->itsGroupJoinTypePopup->GetCurrentCommand(), 40110);
  EXPECT_FALSE(t->ApplyGroupValues(Working()));
  EXPECT_EQ(Stored(Working()), (std::vector<int32_t>{0, 0, 0, 0, 0, 1, 2, 1}));

  // Another class: every box off, and nothing to write.
  inspector->InspectElement(first, 0);
  EXPECT_EQ(Boxes(), (std::vector<int32_t>{0, 0, 0, 0, 0}));
  // The element is passed on directly because Working would turn a base into null, and the test is
  // about a real element of another class.
  EXPECT_FALSE(t->ApplyGroupValues(inspector->GetWorkingElement(0)));
}

// ---- The kind pop-ups

class KindPopupsTest : public GroupSettingsTest {
 protected:
  // Images come from the application's cache, so an icon can be checked by comparing pointers. The
  // cast is unchecked and relies on the id naming an image of this class.
  static XCGNSImage* Icon(int32_t id) { return static_cast<XCGNSImage*>(gApplication->GetCachedImage(id)); }
  // Asks the menu item itself for its state. The command must exist in the pop-up's menu, since
  // the item is used without a check for null.
  static bool ItemEnabled(XArrowPopupPane* popup, int32_t command) {
    return popup->GetMenu()->GetMacMenu()->GetNSMenuItemOfCommand(command)->IsEnabled();
  }
  // Makes a curve as Make does, but leaves the flags for following ends and offsets as the
  // constructor set them.
  XCurve* AddCurve(int32_t kind, bool between) {
    auto* curve = Add(layer, new XCurve());
    curve->AttachToAncestor(first, nullptr);
    curve->SetKindCode(kind);
    if (between) curve->itsAncestor2 = second;
    return curve;
  }
};

TEST_F(KindPopupsTest, EachKindSelectsItsItemAndIconInItsFamilysPopup) {
  struct Case {
    const char* what;
    // A function rather than an element, so each element is made just before it is inspected.
    std::function<XElement*()> make;
    // A pointer to member, so the case names the pop-up and the tab is supplied later, by
    // Tab()->*c.popup.
    XArrowPopupPane* XTabGeneral::*popup;
    int32_t item, icon;
  };
  // Both curve pop-ups use the same command for a kind but different icons: Curve-Cycl is 2002 in
  // each, with icon 5211 on one base and 5411 between bases.
  const Case cases[] = {
      {"Base-Spline", [&] { return AddBase(kKindBaseSpline, 50); }, &XTabGeneral::itsBaseKindPopup, 2105,
       1253},
      {"Base-Line", [&] { return AddBase(kKindBaseLine, 50); }, &XTabGeneral::itsBaseKindPopup, 2102, 5101},
      {"Compound path", [&] { return AddGroup(kKindCompoundPath); }, &XTabGeneral::itsGroupKindPopup, 2172,
       5611},
      {"Curve-Cycl on one base", [&] { return AddCurve(kKindCurveCycl, false); },
       &XTabGeneral::itsCurveKindPopup, 2002, 5211},
      {"Curve-Cycl between bases", [&] { return AddCurve(kKindCurveCycl, true); },
       &XTabGeneral::itsCurveKindPopup2, 2002, 5411},
      {"Curve-Polygon on one base", [&] { return AddCurve(kKindCurvePolygon, false); },
       &XTabGeneral::itsCurveKindPopup, 2005, 5291},
      {"Curve-A-D 14 on one base", [&] { return AddCurve(14, false); }, &XTabGeneral::itsCurveKindPopup, 2014,
       5201},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    inspector->InspectElement(c.make(), 0);
    XArrowPopupPane* popup = Tab()->*c.popup;
    EXPECT_EQ(popup->GetCurrentCommand(), c.item);
    // Stops the test if the image is absent; otherwise two null pointers would compare equal in
    // the next check and pass.
    ASSERT_NE(Icon(c.icon), nullptr);
    EXPECT_EQ(popup->GetIcon(0), Icon(c.icon));
  }
  // Nothing inspected: the base pop-up shows the circle.
  inspector->InspectElement(nullptr, 0);
  EXPECT_EQ(Tab()->itsBaseKindPopup->GetCurrentCommand(), 2101);
  EXPECT_EQ(Tab()->itsBaseKindPopup->GetIcon(0), Icon(5121));
}

// Both pop-ups are first brought to 2001, so a later 2001 means that the kind without an entry
// changed neither item nor icon.
TEST_F(KindPopupsTest, AKindWithoutAnEntryInItsFamilyLeavesTheCurvePopupsAsTheyWere) {
  XTabGeneral* t = Tab();
  inspector->InspectElement(AddCurve(kKindCurveSin, false), 0);
  inspector->InspectElement(AddCurve(kKindCurveSin, true), 0);
  EXPECT_EQ(t->itsCurveKindPopup->GetCurrentCommand(), 2001);
  EXPECT_EQ(t->itsCurveKindPopup2->GetCurrentCommand(), 2001);
  inspector->InspectElement(AddCurve(kKindCurveSup, false), 0);
  EXPECT_EQ(t->itsCurveKindPopup->GetCurrentCommand(), 2001);
  EXPECT_EQ(t->itsCurveKindPopup->GetIcon(0), Icon(5201));
  for (int32_t kind : {kKindCurvePolygon, kKindCurveOffset}) {
    SCOPED_TRACE(kind);
    inspector->InspectElement(AddCurve(kind, true), 0);
    EXPECT_EQ(t->itsCurveKindPopup2->GetCurrentCommand(), 2001);
    EXPECT_EQ(t->itsCurveKindPopup2->GetIcon(0), Icon(5401));
  }
}

TEST_F(KindPopupsTest, ArtworkAndPathsCollectionAreOfferedOnlyWhileNothingDependsOnTheGroup) {
  XTabGeneral* t = Tab();
  XArrowPopupPane* popup = t->itsGroupKindPopup;
  XGroupObject* group = AddGroup(kKindGroup);
  XBase* member = AddBase(kKindBaseCircle, 30);
  member->itsGroupParent = group;
  inspector->InspectElement(group, 0);
  EXPECT_TRUE(ItemEnabled(popup, 2173));
  EXPECT_TRUE(ItemEnabled(popup, 2174));
  // A curve outside the group on a member of it.
  auto* dependent = Add(layer, new XCurve());
  // The curve hangs on a member but isn't in the group itself, and that is what makes something
  // outside depend on the group.
  dependent->AttachToAncestor(member, nullptr);
  // The same group is inspected again, since the items are set during inspection and not at the
  // moment the curve is attached.
  inspector->InspectElement(group, 0);
  EXPECT_FALSE(ItemEnabled(popup, 2173));
  EXPECT_FALSE(ItemEnabled(popup, 2174));
  // The marks of the question are not left behind.
  EXPECT_EQ(dependent->Mark, 0);
  // Artwork sets only its own item; a paths collection only its own.
  popup->EnableMenuCommand(2173, true);
  // Both items are turned on by hand while the dependent curve still exists. An item found off
  // afterwards was turned off by the inspection, and one still on was left alone.
  popup->EnableMenuCommand(2174, true);
  group->SetKindCode(kKindArtwork);
  inspector->InspectElement(group, 0);
  EXPECT_FALSE(ItemEnabled(popup, 2173));
  EXPECT_TRUE(ItemEnabled(popup, 2174));
  EXPECT_EQ(popup->GetIcon(0), Icon(5621));
  // Only 2173 needs turning on again, as 2174 was left on by the artwork step. For a paths
  // collection the result is the reverse: 2174 goes off and 2173 stays on.
  popup->EnableMenuCommand(2173, true);
  group->SetKindCode(kKindPathsCollection);
  inspector->InspectElement(group, 0);
  EXPECT_TRUE(ItemEnabled(popup, 2173));
  EXPECT_FALSE(ItemEnabled(popup, 2174));
}

}  // namespace
