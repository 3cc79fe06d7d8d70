// The General tab's Base-Line layout: one sub-layout per line form puts
// its four rows from row 2 down (placed on the grid, ranged, tabbing down
// the rows) and hides the rows of the other forms; choosing another form
// fills the new form's fields from the line's geometry and applies; a
// creation drag that changes the form re-lays the tab.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "elements/ElementAngles.h"
#include "elements/ElementKinds.h"
#include "framework/EventModifiers.h"
#include "inspector/ElemDialoging.h"
#include "inspector/LiveText.h"
#include "inspector/TabGeneral.h"
#include "tests/canvas/CanvasTestSupport.h"
#include "widgets/PopupPanes.h"
#include "widgets/StringText.h"
#include "widgets/ValuePopups.h"

using namespace canvas_test;

namespace {

constexpr double kLimit = 16384;

class LineFormTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    layer = AddLayer("one");
    doc->itsCurrentLayer = layer;
    inspector = std::make_unique<XElemDialoging>(nullptr);
  }
  void TearDown() override {
    inspector.reset();
    CanvasTest::TearDown();
  }
  XBase* AddLine(int32_t form) {
    auto* line = Add(layer, new XBase());
    line->SetKindCode(kKindBaseLine);
    line->LineDefinedAs = form;
    return line;
  }
  XTabGeneral* Tab() { return inspector->GetGeneralTab(); }
  XElement* Working() { return inspector->GetWorkingElement(0); }
  double Shown(XLiveText* f) {
    bool ok = true;
    return f->GetValue(&ok);
  }
  int32_t Top(CPane* p) {
    int32_t h = 0, v = 0;
    p->GetPosition(&h, &v);
    return v;
  }
  int32_t Left(CPane* p) {
    int32_t h = 0, v = 0;
    p->GetPosition(&h, &v);
    return h;
  }
  int32_t TabIndex(CView* v) { return Tab()->GetSubviews()->GetIndexOf(v); }

  // Row r (from 1) shows the field on the grid with its label ending at the
  // label edge, enabled, ranged as given.
  void ExpectRow(int32_t r, XLiveText* field, XStringText* label, double minimum, double maximum) {
    XTabGeneral* t = Tab();
    SCOPED_TRACE(testing::Message() << "row " << r);
    EXPECT_TRUE(field->IsVisible());
    EXPECT_TRUE(field->IsEnabled());
    EXPECT_EQ(Left(field), t->itsFieldLeft);
    EXPECT_EQ(Top(field), t->itsRowTops[r - 1]);
    EXPECT_TRUE(label->IsVisible());
    EXPECT_TRUE(label->IsEnabled());
    EXPECT_EQ(Left(label) + label->GetWidth(), t->itsLabelLeft);
    EXPECT_EQ(Top(label), t->itsRowTops[r - 1]);
    if (minimum != maximum) {
      EXPECT_EQ(field->GetMinimum(), minimum);
      EXPECT_EQ(field->GetMaximum(), maximum);
    }
  }

  XGodFather* layer = nullptr;
  std::unique_ptr<XElemDialoging> inspector;
};

TEST_F(LineFormTest, EachFormShowsItsFourRowsFromRowTwoAndHidesTheOthers) {
  struct Row {
    XLiveText* XTabGeneral::*field;
    XStringText* XTabGeneral::*label;
    double minimum, maximum;  // equal: the row sets no range
  };
  const Row length{&XTabGeneral::itsWidthText, &XTabGeneral::itsWidthLabel, 0, kLimit};
  const Row angle{&XTabGeneral::itsRotationGradText, &XTabGeneral::itsRotationGradLabel, 0, 0};
  const Row startX{&XTabGeneral::itsStartXText, &XTabGeneral::itsStartXLabel, -kLimit, kLimit};
  const Row startY{&XTabGeneral::itsStartYText, &XTabGeneral::itsStartYLabel, -kLimit, kLimit};
  const Row endX{&XTabGeneral::itsEndXText, &XTabGeneral::itsEndXLabel, -kLimit, kLimit};
  const Row endY{&XTabGeneral::itsEndYText, &XTabGeneral::itsEndYLabel, -kLimit, kLimit};
  const Row centreX{&XTabGeneral::itsCenterXText, &XTabGeneral::itsCenterXLabel, -kLimit, kLimit};
  const Row centreY{&XTabGeneral::itsCenterYText, &XTabGeneral::itsCenterYLabel, -kLimit, kLimit};
  struct Case {
    int32_t form;
    std::vector<Row> rows;    // rows 2 to 5
    std::vector<Row> hidden;  // the other forms' rows
  };
  const Case cases[] = {
      {0, {length, angle, startX, startY}, {centreX, centreY, endX, endY}},
      {1, {length, angle, endX, endY}, {centreX, centreY, startX, startY}},
      {2, {length, angle, centreX, centreY}, {startX, startY, endX, endY}},
      {3, {startX, startY, endX, endY}, {centreX, centreY, length, angle}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "LineDefinedAs " << c.form);
    // Each element after one of another form: what the previous layout
    // showed does not stay.
    inspector->InspectElement(AddLine((c.form + 2) % 4), 0);
    inspector->InspectElement(AddLine(c.form), 0);
    XTabGeneral* t = Tab();
    for (size_t i = 0; i < c.rows.size(); ++i) {
      const Row& r = c.rows[i];
      ExpectRow(int32_t(i) + 2, t->*r.field, t->*r.label, r.minimum, r.maximum);
      // Tabbing runs down the rows.
      if (i > 0) {
        EXPECT_EQ(TabIndex(t->*r.field), TabIndex(t->*c.rows[i - 1].field) + 1) << "row " << i + 2;
      }
    }
    for (const Row& r : c.hidden) {
      EXPECT_FALSE((t->*r.field)->IsVisible());
      EXPECT_FALSE((t->*r.label)->IsVisible());
    }
    // The angle row's presets are the second pop-up, in the pop-up column.
    EXPECT_EQ(t->itsRotationGradPopup2->IsVisible(), c.form != 3);
    if (c.form != 3) {
      EXPECT_EQ(Left(t->itsRotationGradPopup2), t->itsPopupLeft);
      EXPECT_EQ(Top(t->itsRotationGradPopup2), t->itsRowTops[2] + t->itsPopupTop);
    }
    // The line's own controls: the form pop-up without its label; no height.
    EXPECT_TRUE(t->itsLineDefinedAsPopup->IsVisible());
    EXPECT_FALSE(t->itsLineDefinedAsLabel->IsVisible());
    EXPECT_FALSE(t->itsRotationGradPopup->IsVisible());
    EXPECT_FALSE(t->itsHeightText->IsVisible());
    EXPECT_FALSE(t->itsHeightLinkPopup->IsVisible());
  }
}

TEST_F(LineFormTest, AnUnknownFormRunsNoSubLayoutAndTheRowsKeepThePreviousOnes) {
  inspector->InspectElement(AddLine(3), 0);
  inspector->InspectElement(AddLine(4), 0);
  XTabGeneral* t = Tab();
  for (XLiveText* f : {t->itsStartXText, t->itsStartYText, t->itsEndXText, t->itsEndYText})
    EXPECT_TRUE(f->IsVisible());
  for (XLiveText* f : {t->itsWidthText, t->itsCenterXText}) EXPECT_FALSE(f->IsVisible());
  // What the line layout itself hides is hidden all the same.
  EXPECT_FALSE(t->itsHeightText->IsVisible());
}

TEST_F(LineFormTest, ChoosingAFormFillsItsFieldsFromTheLineAndApplies) {
  struct Case {
    const char* what;
    int32_t from, to;
    double startX, startY, endX, endY, centreX, centreY, width, angle;
    // Expected in the fields: length, angle, start, end, centre (NaN: that
    // field is not written).
    double eLength, eAngle, eSX, eSY, eEX, eEY, eCX, eCY;
  };
  const double n = std::nan("");
  const double c30 = std::sqrt(3.0) / 2;
  const Case cases[] = {
      // Two points (0, 0)-(3, 4) to the centre: length 5, atan2(4, 3), the midpoint.
      {"3 to 2", 3, 2, 0, 0, 3, 4, 0, 0, 0, 0, 5, 53.13010235415598, n, n, n, n, 1.5, 2},
      {"3 to 0", 3, 0, 1, 1, 1, -2, 0, 0, 0, 0, 3, -90, n, n, n, n, n, n},
      // A centre (10, 20), length 8 at 30 degrees, to two points: +- 4 (cos, sin).
      {"2 to 3", 2, 3, 0, 0, 0, 0, 10, 20, 8, 30, n, n, 10 - 4 * c30, 18, 10 + 4 * c30, 22, n, n},
      {"2 to 1", 2, 1, 0, 0, 0, 0, 10, 20, 8, 30, n, n, n, n, 10 + 4 * c30, 22, n, n},
      // An end (5, 5), length 4 straight up: the start 4 below, the centre 2 below.
      {"1 to 0", 1, 0, 0, 0, 5, 5, 0, 0, 4, 90, n, n, 5, 1, n, n, n, n},
      {"1 to 2", 1, 2, 0, 0, 5, 5, 0, 0, 4, 90, n, n, n, n, n, n, 5, 3},
      {"1 to 3", 1, 3, 0, 0, 5, 5, 0, 0, 4, 90, n, n, 5, 1, n, n, n, n},
      // A start (1, 2), length 10 at 180 degrees.
      {"0 to 3", 0, 3, 1, 2, 0, 0, 0, 0, 10, 180, n, n, n, n, -9, 2, n, n},
      {"0 to 2", 0, 2, 1, 2, 0, 0, 0, 0, 10, 180, n, n, n, n, n, n, -4, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    XBase* line = AddLine(c.from);
    line->StartX = c.startX, line->StartY = c.startY, line->EndX = c.endX, line->EndY = c.endY;
    line->CenterX = c.centreX, line->CenterY = c.centreY, line->Width = c.width;
    SetElementAngle(line, ElementAngle::kRotation, c.angle);
    inspector->InspectElement(line, 0);
    XTabGeneral* t = Tab();
    // Sentinels in every field: a field the form does not fill keeps it.
    const double kUntouched = 12345;
    for (XLiveText* f : {t->itsWidthText, t->itsRotationGradText, t->itsStartXText, t->itsStartYText, t->itsEndXText,
                         t->itsEndYText, t->itsCenterXText, t->itsCenterYText})
      f->SetValue(true, kUntouched);
    t->itsLineDefinedAsPopup->SelectItemByCommand(kLineDefinedAsFirstItem + c.to);
    EXPECT_TRUE(t->DoCommand(kLineDefinedAsFirstItem + c.to));
    auto expect = [&](XLiveText* f, double v, const char* name) {
      if (std::isnan(v))
        EXPECT_EQ(Shown(f), kUntouched) << name;
      else
        EXPECT_NEAR(Shown(f), v, 1e-9) << name;
    };
    expect(t->itsWidthText, c.eLength, "length");
    expect(t->itsRotationGradText, c.eAngle, "angle");
    expect(t->itsStartXText, c.eSX, "start x");
    expect(t->itsStartYText, c.eSY, "start y");
    expect(t->itsEndXText, c.eEX, "end x");
    expect(t->itsEndYText, c.eEY, "end y");
    expect(t->itsCenterXText, c.eCX, "centre x");
    expect(t->itsCenterYText, c.eCY, "centre y");
    // The apply read the form from the pop-up.
    EXPECT_EQ(Working()->LineDefinedAs, c.to);
  }
}

TEST_F(LineFormTest, TheSameFormOrAnotherKindDoesNothing) {
  XBase* line = AddLine(2);
  line->Width = 7;
  inspector->InspectElement(line, 0);
  XTabGeneral* t = Tab();
  t->itsWidthText->SetValue(true, 99);
  EXPECT_TRUE(t->DoCommand(kLineByCenterItem));
  // Nothing applied: the working copy keeps its width.
  EXPECT_DOUBLE_EQ(Working()->Width, 7);
  auto* circle = Add(layer, new XBase());
  circle->SetKindCode(kKindBaseCircle);
  circle->Width = 7;
  inspector->InspectElement(circle, 0);
  t->itsWidthText->SetValue(true, 99);
  EXPECT_TRUE(t->DoCommand(kLineByEndPointsItem));
  EXPECT_DOUBLE_EQ(Working()->Width, 7);
}

TEST_F(LineFormTest, ALineDrawnFromItsCentreReLaysTheTabForTheCentreAndBack) {
  IntPoint p0, p1;
  pane->DocumentToFramePoint(&p0, 10, 10);
  pane->DocumentToFramePoint(&p1, 40, 50);
  EventModifiers option;
  option.option = true;
  option.clickCount = 1;
  doc->SetTool(11);
  ASSERT_TRUE(pane->BeginTracking(p0, &option));
  ASSERT_NE(pane->itsNewBase, nullptr);
  inspector->InspectElement(pane->itsNewBase, 0);
  XTabGeneral* t = Tab();
  ASSERT_NE(Working()->LineDefinedAs, 2);
  pane->ContinueTracking(p1, &option);
  EXPECT_EQ(t->itsLineDefinedAsPopup->GetCurrentCommand(), kLineByCenterItem);
  ExpectRow(4, t->itsCenterXText, t->itsCenterXLabel, -kLimit, kLimit);
  ExpectRow(5, t->itsCenterYText, t->itsCenterYLabel, -kLimit, kLimit);
  EXPECT_FALSE(t->itsEndXText->IsVisible());
  EXPECT_FALSE(t->itsStartXText->IsVisible());
  // A plain drag: the two-point form's rows.
  pane->ContinueTracking(p1, nullptr);
  EXPECT_EQ(t->itsLineDefinedAsPopup->GetCurrentCommand(), kLineByEndPointsItem);
  ExpectRow(2, t->itsStartXText, t->itsStartXLabel, -kLimit, kLimit);
  ExpectRow(5, t->itsEndYText, t->itsEndYLabel, -kLimit, kLimit);
  EXPECT_FALSE(t->itsCenterXText->IsVisible());
  EXPECT_FALSE(t->itsWidthText->IsVisible());
  pane->EndTracking(p1, nullptr, false);
}

}  // namespace
