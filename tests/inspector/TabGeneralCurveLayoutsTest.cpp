// The General tab's layouts of the guilloche curves, the Base-Spiral, the
// Base-Spline and the groups, as the inspector lays them out for a real
// element: the visible set (every other control hidden), the rows with
// their fields, labels, texts, live titles, ranges, pop-ups and tabbing,
// the locked fields; every layout after every other one; the kind pop-ups.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <tuple>
#include <string>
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

struct ControlRow {
  const char* name;
  CPane* (*get)(XTabGeneral*);
  const char* className;
  int32_t command, liveCommand, menu, valueCommand, text, help, liveTitle;
};

#include "tests/inspector/GeneralTabRows.h"

constexpr double kL = 16384;

#define FIELD(m) [](XTabGeneral* t) -> XLiveText* { return t->m; }
#define LABEL(m) [](XTabGeneral* t) -> XStringText* { return t->m; }
#define PANE(m) [](XTabGeneral* t) -> CPane* { return t->m; }

enum class Lock { kEnabled, kLocked };

// One row as the layout tables give it.
struct RowExpect {
  int32_t row;
  XLiveText* (*field)(XTabGeneral*);
  XStringText* (*label)(XTabGeneral*);
  int32_t text, liveTitle;  // of list 2403
  double minimum, maximum;  // equal: not checked
  CPane* (*popup)(XTabGeneral*);
  Lock lock = Lock::kEnabled;
};

// The rows of the curve layouts, by kind.
const RowExpect kFreq{0, FIELD(itsFreqText), LABEL(itsFreqLabel), 12, 13, 0, 10000, PANE(itsFreqPopup)};
const RowExpect kPhase{0, FIELD(itsPhasaGradText), LABEL(itsPhasaGradLabel), 14, 15, 0, 0, PANE(itsPhasaGradPopup)};
const RowExpect kRastY{0, FIELD(itsRastYText), LABEL(itsRastYLabel), 53, 54, -kL, kL, nullptr};
const RowExpect kRastX{0, FIELD(itsRastXText), LABEL(itsRastXLabel), 61, 62, -kL, kL, nullptr};
const RowExpect kSdvY{0, FIELD(itsSdvYText), LABEL(itsSdvYLabel), 55, 56, -kL, kL, nullptr};
const RowExpect kSdvX{0, FIELD(itsSdvXText), LABEL(itsSdvXLabel), 63, 64, -kL, kL, nullptr};
const RowExpect kPovorot{0, FIELD(itsPovorotGradText), LABEL(itsPovorotGradLabel), 65, 66, 0, 0,
                         PANE(itsPovorotGradPopup)};
const RowExpect kOffset1{0, FIELD(itsOffsetBase1Text), LABEL(itsOffsetBase1Label), 57, 58, -kL, kL,
                         PANE(itsOffsetBase1TypePopup)};
const RowExpect kOffset2{0, FIELD(itsOffsetBase2Text), LABEL(itsOffsetBase2Label), 59, 60, -kL, kL,
                         PANE(itsOffsetBase2TypePopup)};
const RowExpect kRatio{0, FIELD(itsRatioText), LABEL(itsRatioLabel), 16, 17, -10000, 10000, PANE(itsRatioPopup)};

std::vector<RowExpect> Numbered(std::vector<RowExpect> rows) {
  for (size_t i = 0; i < rows.size(); ++i) rows[i].row = int32_t(i) + 1;
  return rows;
}
RowExpect Locked(RowExpect r) {
  r.lock = Lock::kLocked;
  return r;
}

// A layout case: the element it lays out, the kind pop-up and any other
// control it shows besides its rows.
struct LayoutCase {
  const char* name;
  int32_t kind;
  bool betweenBases;
  std::vector<RowExpect> rows;
  std::vector<CPane* (*)(XTabGeneral*)> others;
  int32_t isSdvYEnd = 0, isSdvXEnd = 0, isOffsetBase2 = 1;
};

const auto kCurvePopup = PANE(itsCurveKindPopup);
const auto kCurvePopup2 = PANE(itsCurveKindPopup2);
const auto kBasePopup = PANE(itsBaseKindPopup);
const auto kDirection = PANE(itsDirectionLabel);
const auto kForward = PANE(itsForwardButton);
const auto kReversed = PANE(itsReversedButton);

std::vector<LayoutCase> Cases() {
  const RowExpect offsetSdvY{1, FIELD(itsSdvYText), LABEL(itsSdvYLabel), 161, 162, -kL, kL, nullptr};
  const RowExpect offsetSdvYEnd{2, FIELD(itsSdvYEndText), LABEL(itsSdvYEndLabel), 163, 164, -kL, kL,
                                PANE(itsSdvYEndPopup)};
  const RowExpect offsetSdvX{3, FIELD(itsSdvXText), LABEL(itsSdvXLabel), 165, 166, -kL, kL, nullptr};
  const RowExpect offsetSdvXEnd{4, FIELD(itsSdvXEndText), LABEL(itsSdvXEndLabel), 167, 168, -kL, kL,
                                PANE(itsSdvXEndPopup)};
  const std::vector<RowExpect> spiral = {
      {1, FIELD(itsFreqText), LABEL(itsFreqLabel2), 10, 11, 0, 1000, PANE(itsFreqPopup)},
      {2, FIELD(itsRBeginText), LABEL(itsRBeginLabel), 6, 7, -kL, kL, nullptr},
      {3, FIELD(itsREndText), LABEL(itsREndLabel), 8, 9, -kL, kL, nullptr},
      {4, FIELD(itsRPowerText), LABEL(itsRPowerLabel), 156, 157, -kL, kL, nullptr},
      {5, FIELD(itsRotationGradText), LABEL(itsRotationGradLabel), 31, 32, 0, 0, PANE(itsRotationGradPopup2)},
      {6, FIELD(itsCenterXText), LABEL(itsCenterXLabel), 27, 28, 0, 0, nullptr},
      {7, FIELD(itsCenterYText), LABEL(itsCenterYLabel), 29, 30, 0, 0, nullptr},
  };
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
  return {
      {"Curve-Sin on one base", kKindCurveSin, false, Numbered({kFreq, kPhase, kRastY, kSdvY, kSdvX, kPovorot}),
       {kCurvePopup}},
      {"Curve-Cycl on one base", kKindCurveCycl, false,
       Numbered({kFreq, kPhase, kRastY, kRastX, kSdvY, kSdvX, kPovorot}), {kCurvePopup}},
      {"Curve-Offset, end Y following", kKindCurveOffset, false,
       {offsetSdvY, Locked(offsetSdvYEnd), offsetSdvX, offsetSdvXEnd}, {kCurvePopup}, 1, 0},
      {"Curve-Offset, end X following", kKindCurveOffset, false,
       {offsetSdvY, offsetSdvYEnd, offsetSdvX, Locked(offsetSdvXEnd)}, {kCurvePopup}, 0, 1},
      {"Curve-Polygon on one base", kKindCurvePolygon, false, Numbered({kFreq, kPhase, kSdvY, kSdvX}), {kCurvePopup}},
      {"Curve-Sin between bases, second offset following", kKindCurveSin, true,
       Numbered({kFreq, kPhase, kOffset1, Locked(kOffset2)}), {kCurvePopup2}, 0, 0, 0},
      {"Curve-Star between bases, second offset its own", kKindCurveStar, true,
       Numbered({kFreq, kPhase, kOffset1, kOffset2}), {kCurvePopup2}, 0, 0, 1},
      {"Curve-Vos between bases", kKindCurveVos, true, Numbered({kFreq, kPhase, kRastX, kOffset1, Locked(kOffset2)}),
       {kCurvePopup2}, 0, 0, 0},
      {"Curve-Sup between bases", kKindCurveSup, true, Numbered({kRatio, kOffset1, kOffset2}), {kCurvePopup2}},
      {"Base-Spiral", kKindBaseSpiral, false, spiral, {kBasePopup, kDirection, kForward, kReversed}},
      {"Base-Spline", kKindBaseSpline, false, spline, {kBasePopup, kDirection, kForward, kReversed}},
  };
}

class CurveLayoutsTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    layer = AddLayer("one");
    doc->itsCurrentLayer = layer;
    inspector = std::make_unique<XElemDialoging>(nullptr);
    first = AddBase(kKindBaseCircle, 80);
    second = AddBase(kKindBaseCircle, 120);
  }
  void TearDown() override {
    inspector.reset();
    CanvasTest::TearDown();
  }
  XBase* AddBase(int32_t kind, double width) {
    auto* base = Add(layer, new XBase());
    base->SetKindCode(kind);
    base->Width = base->Height = width;
    base->RecalcCurveItself(base, 1, false);
    Settle(base);
    return base;
  }
  XElement* Make(const LayoutCase& c) {
    if (c.kind >= 100) return AddBase(c.kind, 60);
    auto* curve = Add(layer, new XCurve());
    curve->AttachToAncestor(first, nullptr);
    curve->SetKindCode(c.kind);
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
  int32_t TabIndex(CView* v) { return Tab()->GetSubviews()->GetIndexOf(v); }
  static bool HasText(CPane* p, int32_t item) {
    xCFStringHandler expected;
    expected.SetResString(2403, item);
    auto* s = dynamic_cast<XStringHandler*>(p);
    return s != nullptr && s->IsTextEqual(&expected);
  }
  // The names of the tab's controls that are visible (the kind label is
  // no layout's: it keeps what the constructor left).
  std::set<std::string> VisibleNames() {
    std::set<std::string> out;
    for (const ControlRow& r : kControlRows)
      if (r.get(Tab())->IsVisible() && std::string(r.name) != "itsFontButton" && std::string(r.name) != "itsKindLabel")
        out.insert(r.name);
    return out;
  }
  std::string NameOf(CPane* p) {
    for (const ControlRow& r : kControlRows)
      if (r.get(Tab()) == p) return r.name;
    return "?";
  }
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
  void ExpectLayout(const LayoutCase& c) {
    XTabGeneral* t = Tab();
    EXPECT_EQ(VisibleNames(), ExpectedNames(c));
    for (size_t i = 0; i < c.rows.size(); ++i) {
      const RowExpect& r = c.rows[i];
      XLiveText* field = r.field(t);
      XStringText* label = r.label(t);
      SCOPED_TRACE(testing::Message() << "row " << r.row << " " << NameOf(field));
      EXPECT_EQ(Left(field), t->itsFieldLeft);
      EXPECT_EQ(Top(field), t->itsRowTops[r.row - 1]);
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
        EXPECT_EQ(Top(r.popup(t)), t->itsRowTops[r.row - 1] + t->itsPopupTop);
      }
      if (r.lock == Lock::kLocked) {
        EXPECT_FALSE(field->IsEnabled());
        EXPECT_EQ(field->GetDrawsEnabled(), 1);
        EXPECT_TRUE(field->HasDashedFrame());
      } else {
        EXPECT_TRUE(field->IsEnabled());
        EXPECT_FALSE(field->HasDashedFrame());
      }
      if (i > 0) {
        EXPECT_EQ(TabIndex(field), TabIndex(c.rows[i - 1].field(t)) + 1) << "tabbing";
      }
    }
  }

  XGodFather* layer = nullptr;
  XBase* first = nullptr;
  XBase* second = nullptr;
  std::unique_ptr<XElemDialoging> inspector;
};

TEST_F(CurveLayoutsTest, EachLayoutShowsItsRowsAndNothingElse) {
  const std::vector<LayoutCase> cases = Cases();
  // Each after the one before it (the last after the first): the labels
  // carry the previous layout's texts until this one sets them.
  for (size_t i = 0; i < cases.size(); ++i) {
    const LayoutCase& c = cases[i];
    SCOPED_TRACE(c.name);
    inspector->InspectElement(Make(cases[(i + cases.size() - 1) % cases.size()]), 0);
    inspector->InspectElement(Make(c), 0);
    ExpectLayout(c);
  }
}

TEST_F(CurveLayoutsTest, EveryLayoutAfterEveryOtherShowsOnlyItsOwnControlsAndTexts) {
  const std::vector<LayoutCase> cases = Cases();
  std::vector<XElement*> elements;
  for (const LayoutCase& c : cases) elements.push_back(Make(c));
  // A group and a compound path, and the base circle's layout, join the
  // sequence.
  auto* group = Add(layer, new XGroupObject());
  auto* compound = Add(layer, new XGroupObject());
  compound->SetKindCode(kKindCompoundPath);
  for (size_t a = 0; a < cases.size(); ++a) {
    for (size_t b = 0; b < cases.size(); ++b) {
      SCOPED_TRACE(std::string(cases[a].name) + " then " + cases[b].name);
      inspector->InspectElement(elements[a], 0);
      inspector->InspectElement(elements[b], 0);
      // The shift and spacing labels carry the spline's texts after a
      // curve's and the curve's after a spline's.
      ExpectLayout(cases[b]);
    }
    for (XElement* before : {static_cast<XElement*>(group), static_cast<XElement*>(compound),
                             static_cast<XElement*>(first)}) {
      SCOPED_TRACE(std::string(cases[a].name) + " after a group, a compound path or a circle");
      inspector->InspectElement(before, 0);
      inspector->InspectElement(elements[a], 0);
      ExpectLayout(cases[a]);
    }
  }
}

TEST_F(CurveLayoutsTest, TheFrequencyStepsInWholeWavesOnCurvesAndFreelyOnASpiral) {
  auto* sin = Make({"", kKindCurveSin, false, {}, {}});
  auto* spiral = AddBase(kKindBaseSpiral, 60);
  inspector->InspectElement(sin, 0);
  EXPECT_EQ(Tab()->itsFreqText->itsLiveMode, kLiveStepWholeExceptFine);
  inspector->InspectElement(spiral, 0);
  EXPECT_EQ(Tab()->itsFreqText->itsLiveMode, kLiveStepFree);
  inspector->InspectElement(sin, 0);
  EXPECT_EQ(Tab()->itsFreqText->itsLiveMode, kLiveStepWholeExceptFine);
}

}  // namespace
