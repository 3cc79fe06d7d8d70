// Editing an element in the General tab: the commands of its geometric
// controls (what they adjust, what they send the inspector), the layout
// chosen for every kind, showing and applying the shared values, and the
// base curves' layouts (rows, tabbing, locked fields).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "document/ElementFactory.h"
#include "elements/ElementAngles.h"
#include "elements/ElementCopy.h"
#include "elements/ElementDifference.h"
#include "elements/ElementKinds.h"
#include "foundation/Numbers.h"
#include "framework/PopupMenu.h"
#include "inspector/ElemDialoging.h"
#include "inspector/LiveText.h"
#include "inspector/PresetPopups.h"
#include "inspector/TabGeneral.h"
#include "tests/canvas/CanvasTestSupport.h"
#include "widgets/CheckBox.h"
#include "widgets/IconTextButton.h"
#include "widgets/PopupPanes.h"
#include "widgets/StringText.h"
#include "widgets/ValuePopups.h"

using namespace canvas_test;

namespace {

// The inspector as the tab's supervisor: every command it is sent, and its
// answer.
struct RecordingInspector : CBureaucrat {
  RecordingInspector() : CBureaucrat(nullptr) {}
  bool DoCommand(CommandNumber command, void*) override {
    sent.push_back(command);
    return answer;
  }
  std::vector<CommandNumber> sent;
  bool answer = true;
};

// The tab with each kind layout recorded instead of run.
struct LayoutRecordingTab : XTabGeneral {
  using XTabGeneral::XTabGeneral;
  std::string ran;
#define RECORD(name) \
  void name() override { ran = #name; }
  void ArrangeBaseCircle(bool enable) override { ran = enable ? "ArrangeBaseCircle(1)" : "ArrangeBaseCircle(0)"; }
  RECORD(ArrangeBaseLine)
  RECORD(ArrangeBaseSquare)
  RECORD(ArrangeBasePath)
  RECORD(ArrangeBaseSpiral)
  RECORD(ArrangeBaseSpline)
  RECORD(ArrangeCut)
  RECORD(ArrangeFrame3Cut)
  RECORD(ArrangeTriangleCut)
  RECORD(ArrangeLineCut)
  RECORD(ArrangeGroup)
  RECORD(ArrangeImage)
  RECORD(ArrangeImageGroup)
  RECORD(ArrangeImageMerge)
  RECORD(ArrangeText)
  RECORD(ArrangeTextOnCurve)
  RECORD(ArrangeTextOnCurveBetweenBases)
  RECORD(ArrangeCurveOnBase)
  RECORD(ArrangeCurveOnBaseWithRastX)
  RECORD(ArrangeOffsetCurve)
  RECORD(ArrangePolygonCurve)
  RECORD(ArrangeCurveBetweenBases)
  RECORD(ArrangeCurveBetweenBasesWithRastX)
  RECORD(ArrangeSupCurveBetweenBases)
  RECORD(ArrangeLineSet)
  RECORD(ArrangeRefractionFont)
  RECORD(ArrangeScreenObject)
#undef RECORD
};

// The closing update of a free path answering 1: it has re-shown the
// geometry itself.
struct ClosingTab : XTabGeneral {
  using XTabGeneral::XTabGeneral;
  int32_t ApplyPathRange(XElement*, int32_t) override { return 1; }
};

class GeneralEditTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    layer = AddLayer("one");
    doc->itsCurrentLayer = layer;
    tab = std::make_unique<XTabGeneral>(root.get(), &recorder, 260, 400, 0, 0, 0, 0);
  }
  void TearDown() override {
    tab.reset();
    inspector.reset();
    XTabGeneral::SetLengthFormat(1, 4);
    gInspectedKind = kNothingInspectedKind;
    CanvasTest::TearDown();
  }
  XBase* AddBase(int32_t kind) {
    auto* b = Add(layer, new XBase());
    b->SetKindCode(kind);
    return b;
  }
  XBase* AddPath(int32_t points, bool closed) {
    XBase* path = AddBase(kKindBasePath);
    for (int32_t i = 0; i < points; ++i) {
      const double point[2] = {10.0 * i, 5.0 * (i % 2)};
      path->AppendBasePoint(point);
    }
    path->SetBasePathClosed(closed);
    path->UpdateBasePathLengths();
    path->UpdateBasePathBounds();
    return path;
  }
  // The tab shows the element as the inspector would.
  void Inspect(XTabGeneral* t, XElement* e) {
    gInspectedKind = e != nullptr ? e->TypeC : kNothingInspectedKind;
    t->SetElement(e);
    t->ArrangeForElement();
    t->ShowAllValues(e, doc.get(), -1);
  }
  static double Shown(XLiveText* f) { return f->GetValue(nullptr); }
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
  static bool Locked(XLiveText* f) { return !f->IsEnabled() && f->GetDrawsEnabled() != 0 && f->HasDashedFrame(); }

  XGodFather* layer = nullptr;
  RecordingInspector recorder;
  std::unique_ptr<XTabGeneral> tab;
  std::unique_ptr<XElemDialoging> inspector;
};

// ---- Commands

TEST_F(GeneralEditTest, CommandsSendTheApplyTheirClassAsks) {
  XBase* circle = AddBase(kKindBaseCircle);
  Inspect(tab.get(), circle);
  struct Case {
    CommandNumber command;
    std::vector<CommandNumber> sent;
  };
  const Case cases[] = {
      // The path start: live 401, typed and preset 402, also off a path.
      {kStartTLiveCommand, {kInspectorApplyLive}},
      {kStartTCommand, {kInspectorApply}},
      {kStartTPresetCommand, {kInspectorApply}},
      // Apply only.
      {473, {kInspectorApply}},
      {7377, {kInspectorApply}},
      {14223, {kInspectorApply}},
      {40114, {kInspectorApply}},
      // The direction pair.
      {kForwardCommand, {kInspectorApply}},
      // Forwarded unchanged: a kind pop-up's item and the group command.
      {2002, {2002}},
      {40101, {40101}},
      // The second offset base already follows: nothing happens.
      {kOffsetBase2FollowsItem, {}},
      // The same line form on a circle: not a line, nothing.
      {kLineByEndPointsItem, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    recorder.sent.clear();
    EXPECT_TRUE(tab->DoCommand(c.command));
    EXPECT_EQ(recorder.sent, c.sent);
  }
  // A forwarded command answers what the inspector answers.
  recorder.answer = false;
  EXPECT_FALSE(tab->DoCommand(2002));
  recorder.answer = true;
  // Without an element, the commands that need one do nothing.
  Inspect(tab.get(), nullptr);
  recorder.sent.clear();
  for (CommandNumber c : {kOffsetBase2OwnItem, kHeightGivenItem, kWidthOriginalItem, kSdvXEndFollowsItem})
    EXPECT_TRUE(tab->DoCommand(c));
  EXPECT_TRUE(recorder.sent.empty());
}

TEST_F(GeneralEditTest, TheDirectionButtonsActAsARadioPair) {
  Inspect(tab.get(), AddBase(kKindBaseCircle));
  tab->itsForwardButton->SetValue(1);
  tab->itsReversedButton->SetValue(1);
  tab->DoCommand(kReversedCommand);
  EXPECT_EQ(tab->itsForwardButton->GetValue(), 0);
  EXPECT_EQ(tab->itsReversedButton->GetValue(), 1);
}

TEST_F(GeneralEditTest, TheOpenPathsLengthKeepsItsEndWithinThePath) {
  struct Case {
    double startT, deltaT, typed, length;
  };
  const Case cases[] = {
      {30, 70, 40, 60},  // ended at the path's end: it still does
      {30, 50, 40, 50},  // within the path: unchanged
      {30, 80, 30, 70},  // over the end: clamped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.startT << " / " << c.deltaT << " typing " << c.typed);
    XBase* path = AddPath(3, false);
    path->StartT = c.startT, path->DeltaT = c.deltaT;
    Inspect(tab.get(), path);
    recorder.sent.clear();
    tab->itsStartTText->SetValue(true, c.typed);
    tab->DoCommand(kStartTCommand);
    EXPECT_DOUBLE_EQ(Shown(tab->itsDeltaTText), c.length);
    EXPECT_DOUBLE_EQ(tab->itsDeltaTText->GetMaximum(), 100 - c.typed);
    EXPECT_EQ(recorder.sent, std::vector<CommandNumber>{kInspectorApply});
  }
}

TEST_F(GeneralEditTest, OpeningAClosedPathBringsItsStartAndLengthWithinThePath) {
  XBase* path = AddPath(3, true);
  path->StartT = -20, path->DeltaT = 100;
  Inspect(tab.get(), path);
  EXPECT_DOUBLE_EQ(Shown(tab->itsStartTText), -20);
  tab->itsTRangeCheck->SetValue(0);
  recorder.sent.clear();
  tab->DoCommand(kClosedPathCommand);
  EXPECT_DOUBLE_EQ(Shown(tab->itsStartTText), 0);
  EXPECT_DOUBLE_EQ(tab->itsStartTText->GetMinimum(), 0);
  EXPECT_DOUBLE_EQ(tab->itsStartTText->GetMaximum(), 100);
  EXPECT_DOUBLE_EQ(tab->itsDeltaTText->GetMinimum(), 0);
  EXPECT_DOUBLE_EQ(tab->itsDeltaTText->GetMaximum(), 100);
  EXPECT_DOUBLE_EQ(Shown(tab->itsDeltaTText), 100);
  EXPECT_EQ(recorder.sent, std::vector<CommandNumber>{kInspectorApply});
}

TEST_F(GeneralEditTest, TheSizeLinksPutTheirFieldsInFollowOrOwnMode) {
  XBase* circle = AddBase(kKindBaseCircle);
  circle->Width = 30, circle->Height = 30, circle->IsHeight = 1;
  Inspect(tab.get(), circle);
  tab->itsHeightText->SetValue(true, 12);
  recorder.sent.clear();
  EXPECT_TRUE(tab->DoCommand(kHeightEqualsWidthItem));
  EXPECT_DOUBLE_EQ(Shown(tab->itsHeightText), 30);
  EXPECT_TRUE(Locked(tab->itsHeightText));
  EXPECT_EQ(recorder.sent, std::vector<CommandNumber>{kInspectorApply});
  // The element still gives its own height: 441 finds nothing to do.
  recorder.sent.clear();
  tab->DoCommand(kHeightGivenItem);
  EXPECT_TRUE(recorder.sent.empty());
  // Linked: the height follows a typed width.
  circle->IsHeight = 0;
  tab->itsWidthText->SetValue(true, 44);
  tab->DoCommand(kWidthCommand);
  EXPECT_DOUBLE_EQ(Shown(tab->itsHeightText), 44);
  tab->DoCommand(kHeightGivenItem);
  EXPECT_TRUE(tab->itsHeightText->IsEnabled());
  EXPECT_FALSE(tab->itsHeightText->HasDashedFrame());
  // A group's height never follows the width, but the width still applies.
  XElement* group = Add(layer, NewElementOfKind(kKindGroup));
  group->SetKindCode(kKindGroup);
  group->IsHeight = 0;
  Inspect(tab.get(), group);
  tab->itsHeightText->SetValue(true, 7);
  tab->itsWidthText->SetValue(true, 99);
  recorder.sent.clear();
  tab->DoCommand(kWidthCommand);
  EXPECT_DOUBLE_EQ(Shown(tab->itsHeightText), 7);
  EXPECT_EQ(recorder.sent, std::vector<CommandNumber>{kInspectorApply});
}

TEST_F(GeneralEditTest, TheOffsetBasesFollowOrTakeTheirOwnTypeAndFormat) {
  XBase* curve = AddBase(kKindBaseCircle);
  curve->OffsetBase1 = 5, curve->OffsetBase1Type = 0, curve->IsOffsetBase2 = 0;
  Inspect(tab.get(), curve);
  // A percentage for the second base: it gets its own value, per cent, 0.
  recorder.sent.clear();
  tab->DoCommand(kOffsetBase2Type2Item);
  EXPECT_TRUE(tab->itsOffsetBase2Text->IsPercentStyle());
  EXPECT_TRUE(tab->itsOffsetBase2Text->IsEnabled());
  EXPECT_DOUBLE_EQ(Shown(tab->itsOffsetBase2Text), 0);
  EXPECT_EQ(recorder.sent, std::vector<CommandNumber>{kInspectorApply});
  // The first base to a percentage: the following second base goes along.
  Inspect(tab.get(), curve);
  tab->DoCommand(kOffsetBase1Type2Item);
  EXPECT_TRUE(tab->itsOffsetBase1Text->IsPercentStyle());
  EXPECT_TRUE(tab->itsOffsetBase2Text->IsPercentStyle());
  // The type it already has: nothing.
  recorder.sent.clear();
  tab->DoCommand(kOffsetBase1Type0Item);
  EXPECT_TRUE(recorder.sent.empty());
  // Typed into the first base, the following second base takes the value.
  tab->itsOffsetBase1Text->SetValue(true, 8);
  tab->DoCommand(kOffsetBase1Command);
  EXPECT_DOUBLE_EQ(Shown(tab->itsOffsetBase2Text), 8);
}

TEST_F(GeneralEditTest, TheSquaresPositionsSwitchBetweenDegreesAndPercent) {
  XBase* square = AddBase(kKindBaseSquare);
  Inspect(tab.get(), square);
  tab->itsStartTText->SetValue(true, 25);
  tab->itsDeltaTText->SetValue(true, 50);
  tab->DoCommand(kSquareAngularCommand);
  EXPECT_DOUBLE_EQ(Shown(tab->itsStartArcText), 90);
  EXPECT_DOUBLE_EQ(Shown(tab->itsDeltaArcText), 180);
  EXPECT_TRUE(tab->itsStartArcText->IsVisible());
  EXPECT_FALSE(tab->itsStartTText->IsVisible());
  tab->itsStartArcText->SetValue(true, 36);
  tab->DoCommand(kSquareLinearCommand);
  EXPECT_DOUBLE_EQ(Shown(tab->itsStartTText), 10);
  EXPECT_EQ(tab->itsSquareLinearButton->GetValue(), 1);
  EXPECT_EQ(tab->itsSquareAngularButton->GetValue(), 0);
  EXPECT_TRUE(tab->itsDeltaTText->IsVisible());
  EXPECT_FALSE(tab->itsDeltaArcText->IsVisible());
}

// Through the real inspector: a line form chosen in the pop-up is committed
// to the document's line with its undo step.
TEST_F(GeneralEditTest, ALineFormChosenInThePopupReachesTheDocumentWithOneUndoStep) {
  inspector = std::make_unique<XElemDialoging>(nullptr);
  XBase* line = AddBase(kKindBaseLine);
  line->LineDefinedAs = 0;
  line->StartX = 1, line->StartY = 2, line->Width = 10;
  SetElementAngle(line, ElementAngle::kRotation, 0);
  inspector->InspectElement(line, 0);
  auto undos = [&] { return doc->itsUndoStack != nullptr ? doc->itsUndoStack->GetCount() : 0; };
  const int32_t before = undos();
  XTabGeneral* t = inspector->GetGeneralTab();
  t->itsLineDefinedAsPopup->SelectItemByCommand(kLineByEndPointsItem);
  EXPECT_TRUE(t->DoCommand(kLineByEndPointsItem));
  EXPECT_EQ(line->LineDefinedAs, 3);
  EXPECT_DOUBLE_EQ(line->EndX, 11);
  EXPECT_DOUBLE_EQ(line->EndY, 2);
  EXPECT_EQ(undos(), before + 1);
  // Inspected again, the line keeps its form.
  inspector->InspectElement(nullptr, 0);
  inspector->InspectElement(line, 0);
  EXPECT_EQ(inspector->GetWorkingElement(0)->LineDefinedAs, 3);
}

// ---- The layout by kind

TEST_F(GeneralEditTest, EveryKindChoosesItsLayoutByItsSecondAncestor) {
  LayoutRecordingTab t(root.get(), &recorder, 260, 400, 0, 0, 0, 0);
  struct Case {
    int32_t kind;
    const char* alone;  // the layout without a second ancestor ("" none)
    const char* between;  // with one
  };
  const char* onBase = "ArrangeCurveOnBase";
  const char* rastX = "ArrangeCurveOnBaseWithRastX";
  const char* between = "ArrangeCurveBetweenBases";
  const char* betweenRastX = "ArrangeCurveBetweenBasesWithRastX";
  std::vector<Case> cases = {
      {1, onBase, between}, {7, onBase, between}, {8, onBase, between}, {22, onBase, between},
      {2, rastX, betweenRastX}, {3, rastX, betweenRastX}, {6, rastX, betweenRastX}, {99, rastX, betweenRastX},
      {9, "ArrangeOffsetCurve", ""}, {5, "ArrangePolygonCurve", between}, {4, "", "ArrangeSupCurveBetweenBases"},
      {101, "ArrangeBaseLine", ""}, {102, "ArrangeBaseCircle(1)", ""}, {103, "ArrangeBaseSpiral", ""},
      {903, "ArrangeBaseSquare", ""}, {904, "ArrangeBaseSpline", ""}, {950, "ArrangeBasePath", ""},
      {2000, "ArrangeImage", ""}, {2001, "ArrangeImageGroup", ""}, {2002, "ArrangeImageMerge", ""},
      {3203, "ArrangeFrame3Cut", ""}, {3010, "ArrangeTriangleCut", ""}, {3011, "ArrangeTriangleCut", ""},
      {3002, "ArrangeLineCut", ""}, {3020, "", ""}, {5000, "ArrangeText", ""},
      {5100, "ArrangeTextOnCurve", "ArrangeTextOnCurveBetweenBases"}, {6000, "ArrangeLineSet", ""},
      {6100, "ArrangeRefractionFont", ""}, {6200, "ArrangeScreenObject", ""}, {1000, "", ""}, {0, "", ""},
      {104, "", ""}, {7777, "", ""},
  };
  for (int32_t k = 10; k <= 21; ++k) cases.push_back({k, rastX, betweenRastX});
  for (int32_t k = 1100; k <= 1103; ++k) cases.push_back({k, "ArrangeGroup", ""});
  for (int32_t k : {3001, 3101, 3201, 3202, 3204, 3205, 3206}) cases.push_back({k, "ArrangeCut", ""});
  XBase* element = AddBase(kKindBaseCircle);
  XBase* second = AddBase(kKindBaseCircle);
  for (const Case& c : cases) {
    for (bool withSecond : {false, true}) {
      SCOPED_TRACE(testing::Message() << "kind " << c.kind << (withSecond ? " between two bases" : ""));
      element->itsAncestor2 = withSecond ? second : nullptr;
      gInspectedKind = c.kind;
      t.SetElement(element);
      t.ran = "none";
      t.ArrangeForElement();
      const std::string expected = withSecond ? c.between : c.alone;
      EXPECT_EQ(t.ran, expected.empty() ? "none" : expected);
    }
  }
  element->itsAncestor2 = nullptr;
  t.SetElement(nullptr);
  t.ArrangeForElement();
  EXPECT_EQ(t.ran, "ArrangeBaseCircle(0)");
}

TEST_F(GeneralEditTest, AKindWithoutALayoutKeepsThePreviousOneAndLockingKeepsTheLook) {
  Inspect(tab.get(), AddBase(kKindBaseCircle));
  ASSERT_TRUE(tab->itsDeltaArcText->IsVisible());
  // A lone super curve: no layout, the circle's rows stay; its values show.
  XBase* sup = AddBase(kKindCurveSup);
  sup->Width = 21;
  Inspect(tab.get(), sup);
  EXPECT_TRUE(tab->itsDeltaArcText->IsVisible());
  EXPECT_EQ(Top(tab->itsWidthText), tab->itsRowTops[0]);
  EXPECT_DOUBLE_EQ(Shown(tab->itsWidthText), 21);
  // An edit-locked element: everything disabled but drawn enabled; the six
  // stand-ins always so.
  XGodFather* locked = AddLayer("locked");
  auto* circle = Add(locked, new XBase());
  circle->SetKindCode(kKindBaseCircle);
  locked->SetLayerEnabled(0);
  ASSERT_TRUE(circle->IsEditLocked());
  Inspect(tab.get(), circle);
  EXPECT_FALSE(tab->itsWidthText->IsEnabled());
  EXPECT_NE(tab->itsWidthText->GetDrawsEnabled(), 0);
  Inspect(tab.get(), AddBase(kKindBaseCircle));
  EXPECT_TRUE(tab->itsWidthText->IsEnabled());
  EXPECT_EQ(tab->itsWidthText->GetDrawsEnabled(), 0);
  for (XLiveText* f : {tab->itsContrastAutoText, tab->itsLinesRotationAutoText, tab->itsLinesNumAutoText,
                       tab->itsNextSetRotationAutoText, tab->itsNextGroupRotationAutoText,
                       tab->itsScreenSeedAutoText}) {
    EXPECT_FALSE(f->IsEnabled());
    EXPECT_NE(f->GetDrawsEnabled(), 0);
  }
}

// ---- Showing and applying

// Each kind the factory makes, shown and applied without an edit: nothing
// is written (the copy before compares equal, the apply reports nothing,
// and a stored sine that is not the angle's own stays, as no angle was
// written).
TEST_F(GeneralEditTest, ShowThenApplyWithoutEditsWritesNothingForEveryKind) {
  std::vector<int32_t> kinds;
  for (int32_t k = 1; k <= 22; ++k) kinds.push_back(k);
  for (int32_t k : {99, 101, 102, 103, 903, 904, 950, 1100, 1101, 1102, 1103, 3001, 3002, 3010, 3011, 3020, 3101,
                    3201, 3202, 3203, 3204, 3205, 3206})
    kinds.push_back(k);
  int32_t tried = 0;
  for (int32_t kind : kinds) {
    if (!IsFactoryElementKind(kind)) continue;
    SCOPED_TRACE(testing::Message() << "kind " << kind);
    XElement* e = Add(layer, NewElementOfKind(kind));
    e->SetKindCode(kind);
    ++tried;
    // Values a careless apply would disturb: a given height unlike the
    // width, distinct corners, an angle whose sine is off its own.
    e->Width = 40, e->Height = 25, e->IsHeight = 1;
    e->RoundCorners_AllSame = 0;
    e->RoundCorners_TR_Type = 5, e->RoundCorners_TR_Width = 3, e->RoundCorners_TR_Height = 4;
    e->RoundCorners_TL_Width = 6;
    e->StartT = 10, e->DeltaT = 30, e->SdvX = 2, e->IsSdvXEnd = 1, e->SdvXEnd = 2;
    // A size that follows the reference is the reference.
    if (e->IsOriginalWidth != 0) e->Width = e->GetReferenceWidth();
    if (e->IsOriginalHeight != 0) e->Height = e->GetReferenceHeight();
    SetElementAngle(e, ElementAngle::kRotation, 33);
    e->RotationSin = 0.5;
    std::unique_ptr<XElement> copy(CreateElementOfSameClassByName(e));
    ASSERT_NE(copy, nullptr);
    copy->AssignFrom(e, kDependantsNone, kCopyWithLinks);
    Inspect(tab.get(), e);
    EXPECT_FALSE(tab->ApplyValues(e, -1));
    ElementDifference d;
    ClearElementDiffFlags(&d);
    EXPECT_TRUE(e->CompareParameters(copy.get(), &d));
    EXPECT_EQ(e->RotationSin, 0.5);
    EXPECT_EQ(e->RoundCorners_TR_Type, 5);
    EXPECT_EQ(e->RoundCorners_TL_Width, 6);
  }
  EXPECT_GT(tried, 40);
}

TEST_F(GeneralEditTest, AnglesKeepSnappedSinesAndTheHeightFollowsTheLink) {
  XBase* circle = AddBase(kKindBaseCircle);
  circle->Width = circle->Height = 30;
  circle->IsHeight = 0;
  Inspect(tab.get(), circle);
  tab->itsRotationGradText->SetValue(true, 90);
  tab->itsPovorotGradText->SetValue(true, 180);
  // Linked: the height stored is the width, whatever its field shows.
  tab->itsHeightText->SetValue(true, 77);
  EXPECT_TRUE(tab->ApplyValues(circle, -1));
  EXPECT_EQ(circle->RotationCos, 0.0);
  EXPECT_EQ(circle->RotationSin, 1.0);
  EXPECT_EQ(circle->PovorotCos, -1.0);
  EXPECT_EQ(circle->PovorotSin, 0.0);
  EXPECT_EQ(circle->Height, 30);
  EXPECT_EQ(circle->IsHeight, 0);
  // A curve that arrives linked with a height of its own becomes given,
  // keeping that height.
  XBase* other = AddBase(kKindBaseCircle);
  other->Width = 30, other->Height = 20, other->IsHeight = 0;
  Inspect(tab.get(), other);
  EXPECT_TRUE(tab->ApplyValues(other, -1));
  EXPECT_EQ(other->IsHeight, 1);
  EXPECT_EQ(other->Height, 20);
  EXPECT_EQ(tab->itsHeightLinkPopup->GetCurrentCommand(), kHeightGivenItem);
}

TEST_F(GeneralEditTest, TheCornerFieldsWriteTheirCornerOrAllAndAChoiceWritesNone) {
  XBase* square = AddBase(kKindBaseSquare);
  square->RoundCorners_Has = 1;
  square->RoundCorners_AllSame = 1;
  square->RoundCorners_TR_Type = 0, square->RoundCorners_TR_Width = 2;
  square->RoundCorners_BL_Width = 9;
  Inspect(tab.get(), square);
  EXPECT_EQ(tab->itsCornerPopup->GetCurrentCommand(), kCornerAllItem);
  // All alike, type 0: the width typed goes into all four, height with it.
  tab->itsCornerWidthText->SetValue(true, 5);
  tab->ApplyValues(square, -1);
  for (double* w : {&square->RoundCorners_TR_Width, &square->RoundCorners_TL_Width, &square->RoundCorners_BL_Width,
                    &square->RoundCorners_BR_Width})
    EXPECT_EQ(*w, 5);
  for (double* h : {&square->RoundCorners_TR_Height, &square->RoundCorners_TL_Height,
                    &square->RoundCorners_BL_Height, &square->RoundCorners_BR_Height})
    EXPECT_EQ(*h, 5);
  EXPECT_DOUBLE_EQ(Shown(tab->itsCornerHeightText), 5);
  // Another corner picked: nothing written, its values shown.
  square->RoundCorners_BL_Width = 9, square->RoundCorners_BL_Type = 10, square->RoundCorners_BL_Height = 4;
  tab->itsCornerPopup->SelectItemByCommand(kCornerBottomLeftItem);
  tab->itsCornerWidthText->SetValue(true, 1);
  tab->ApplyValues(square, -1);
  EXPECT_EQ(square->RoundCorners_BL_Width, 9);
  EXPECT_EQ(square->RoundCorners_TR_Width, 5);
  EXPECT_EQ(square->RoundCorners_AllSame, 0);
  EXPECT_DOUBLE_EQ(Shown(tab->itsCornerWidthText), 9);
  EXPECT_DOUBLE_EQ(Shown(tab->itsCornerHeightText), 4);
  EXPECT_EQ(tab->itsCornerTypePopup->GetCurrentCommand(), kCornerTypeOtherItem);
}

TEST_F(GeneralEditTest, TheSquareConvertsItsPositionsAndKeepsItsRatio) {
  XBase* square = AddBase(kKindBaseSquare);
  square->Ratio = 70;
  square->SquareCorners_Linear = 0;
  square->StartArc = 90, square->DeltaArc = 180;
  Inspect(tab.get(), square);
  tab->itsRatioText->SetValue(true, 10);
  tab->itsSquareLinearButton->SetValue(1);
  tab->ApplyValues(square, -1);
  EXPECT_DOUBLE_EQ(Shown(tab->itsStartTText), 25);
  EXPECT_DOUBLE_EQ(Shown(tab->itsDeltaTText), 50);
  EXPECT_EQ(square->StartT, 25);
  EXPECT_EQ(square->DeltaT, 50);
  EXPECT_EQ(square->Ratio, 70);
}

TEST_F(GeneralEditTest, AClosingUpdateThatReshowedTheGeometryLeavesCentreAndSizeUnread) {
  ClosingTab t(root.get(), &recorder, 260, 400, 0, 0, 0, 0);
  XBase* path = AddPath(3, false);
  Inspect(&t, path);
  const double x = path->CenterX, w = path->Width, h = path->Height;
  t.itsCenterXText->SetValue(true, x + 50);
  t.itsWidthText->SetValue(true, w + 50);
  t.itsHeightText->SetValue(true, h + 50);
  t.itsStartTText->SetValue(true, 12);
  t.ApplyValues(path, -1);
  EXPECT_EQ(path->CenterX, x);
  EXPECT_EQ(path->Width, w);
  EXPECT_EQ(path->Height, h);
  EXPECT_EQ(path->StartT, 12);
}

TEST_F(GeneralEditTest, ShowingTakesTheApplicationsUnitAndDecimalsAndClearsWithoutAnElement) {
  XTabGeneral::SetLengthFormat(kLengthMillimetre, 2);
  XBase* circle = AddBase(kKindBaseCircle);
  circle->OffsetBase1Type = 2;
  Inspect(tab.get(), circle);
  for (XLiveText* f : {tab->itsWidthText, tab->itsCenterXText, tab->itsSdvYEndText}) {
    EXPECT_EQ(f->GetDisplayUnit(), kLengthMillimetre);
    EXPECT_EQ(f->GetDecimals(), 2);
  }
  EXPECT_EQ(tab->itsRotationGradText->GetDecimals(), 2);
  // A per-cent offset keeps no unit; the baseline always shows points.
  EXPECT_NE(tab->itsOffsetBase1Text->GetDisplayUnit(), kLengthMillimetre);
  EXPECT_EQ(tab->itsBaselineText->GetDisplayUnit(), 1);
  // Nothing inspected: zeros and the first states.
  Inspect(tab.get(), nullptr);
  for (XLiveText* f : {tab->itsWidthText, tab->itsFreqText, tab->itsCornerWidthText, tab->itsSdvYEndText})
    EXPECT_EQ(f->GetStoredValue(), 0);
  EXPECT_EQ(tab->itsOffsetBase1TypePopup->GetCurrentCommand(), kOffsetBase1Type0Item);
  EXPECT_EQ(tab->itsOffsetBase2TypePopup->GetCurrentCommand(), kOffsetBase2FollowsItem);
  EXPECT_EQ(tab->itsHeightLinkPopup->GetCurrentCommand(), kHeightEqualsWidthItem);
  EXPECT_EQ(tab->itsLineDefinedAsPopup->GetCurrentCommand(), kLineByStartPointItem);
  EXPECT_EQ(tab->itsSdvXEndPopup->GetCurrentCommand(), kSdvXEndFollowsItem);
  EXPECT_EQ(tab->itsSdvYEndPopup->GetCurrentCommand(), kSdvYEndFollowsItem);
}

// ---- The base curves' layouts

TEST_F(GeneralEditTest, TheCircleAndPathLayoutsPlaceTheirRowsAndChainTheirFields) {
  struct Row {
    XLiveText* XTabGeneral::*field;
    XStringText* XTabGeneral::*label;
  };
  const Row width{&XTabGeneral::itsWidthText, &XTabGeneral::itsWidthLabel};
  const Row height{&XTabGeneral::itsHeightText, &XTabGeneral::itsHeightLabel};
  const Row angle{&XTabGeneral::itsRotationGradText, &XTabGeneral::itsRotationGradLabel};
  const Row centreX{&XTabGeneral::itsCenterXText, &XTabGeneral::itsCenterXLabel};
  const Row centreY{&XTabGeneral::itsCenterYText, &XTabGeneral::itsCenterYLabel};
  const Row startArc{&XTabGeneral::itsStartArcText, &XTabGeneral::itsStartArcLabel};
  const Row deltaArc{&XTabGeneral::itsDeltaArcText, &XTabGeneral::itsDeltaArcLabel};
  const Row startT{&XTabGeneral::itsStartTText, &XTabGeneral::itsStartTLabel};
  const Row deltaT{&XTabGeneral::itsDeltaTText, &XTabGeneral::itsDeltaTLabel};
  struct Case {
    const char* what;
    int32_t kind;  // 0: nothing inspected
    std::vector<Row> rows;
    bool enabled;
  };
  const Case cases[] = {
      {"nothing", 0, {width, height, angle, centreX, centreY, startArc, deltaArc}, false},
      {"circle", kKindBaseCircle, {width, height, angle, centreX, centreY, startArc, deltaArc}, true},
      {"path", kKindBasePath, {width, height, angle, centreX, centreY, startT, deltaT}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // After a line, whose rows stand elsewhere.
    XBase* line = AddBase(kKindBaseLine);
    line->LineDefinedAs = 3;
    Inspect(tab.get(), line);
    XElement* e = c.kind == 0 ? nullptr : c.kind == kKindBasePath ? AddPath(3, false) : AddBase(c.kind);
    // Own sizes: nothing locked.
    if (e != nullptr) e->IsHeight = 1, e->IsOriginalWidth = 0, e->IsOriginalHeight = 0;
    Inspect(tab.get(), e);
    XTabGeneral* t = tab.get();
    for (size_t i = 0; i < c.rows.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "row " << i + 1);
      XLiveText* f = t->*c.rows[i].field;
      XStringText* l = t->*c.rows[i].label;
      EXPECT_TRUE(f->IsVisible());
      EXPECT_EQ(f->IsEnabled(), c.enabled);
      EXPECT_EQ(Left(f), t->itsFieldLeft);
      EXPECT_EQ(Top(f), t->itsRowTops[i]);
      EXPECT_TRUE(l->IsVisible());
      EXPECT_EQ(Left(l) + l->GetWidth(), t->itsLabelLeft);
      EXPECT_EQ(Top(l), t->itsRowTops[i]);
      if (i > 0) {
        EXPECT_EQ(t->GetSubviews()->GetIndexOf(f), t->GetSubviews()->GetIndexOf(t->*c.rows[i - 1].field) + 1);
      }
    }
    EXPECT_FALSE(t->itsHeightText->HasDashedFrame());
    EXPECT_EQ(t->itsBaseKindPopup->IsEnabled(), c.enabled);
    EXPECT_TRUE(t->itsForwardButton->IsVisible());
    EXPECT_EQ(t->itsForwardButton->IsEnabled(), c.enabled);
    for (CPane* hidden : {static_cast<CPane*>(t->itsStartXText), static_cast<CPane*>(t->itsFreqText),
                          static_cast<CPane*>(t->itsLineDefinedAsPopup)})
      EXPECT_FALSE(hidden->IsVisible());
    EXPECT_EQ(t->itsTRangeCheck->IsVisible(), c.kind == kKindBasePath);
  }
}

TEST_F(GeneralEditTest, DerivedSizesAreLockedInTheCircleAndPathLayouts) {
  XBase* circle = AddBase(kKindBaseCircle);
  circle->IsHeight = 0;
  Inspect(tab.get(), circle);
  EXPECT_TRUE(Locked(tab->itsHeightText));
  circle->IsHeight = 1;
  Inspect(tab.get(), circle);
  EXPECT_TRUE(tab->itsHeightText->IsEnabled());
  EXPECT_FALSE(tab->itsHeightText->HasDashedFrame());
  // Only exactly 1 selects the original width; any other non-zero value
  // locks the field all the same.
  XBase* path = AddPath(3, false);
  path->IsOriginalWidth = 2;
  Inspect(tab.get(), path);
  EXPECT_EQ(tab->itsWidthModePopup->GetCurrentCommand(), kWidthOwnItem);
  EXPECT_TRUE(Locked(tab->itsWidthText));
  path->IsOriginalWidth = 1;
  Inspect(tab.get(), path);
  EXPECT_EQ(tab->itsWidthModePopup->GetCurrentCommand(), kWidthOriginalItem);
}

TEST_F(GeneralEditTest, TheSquareShowsItsPositionRowsByTheAngularButton) {
  XBase* square = AddBase(kKindBaseSquare);
  square->SquareCorners_Linear = 1;
  Inspect(tab.get(), square);
  EXPECT_EQ(tab->itsSquareAngularButton->GetValue(), 0);
  tab->ArrangeBaseSquare();
  EXPECT_TRUE(tab->itsStartTText->IsVisible());
  EXPECT_TRUE(tab->itsDeltaTText->IsVisible());
  EXPECT_FALSE(tab->itsStartArcText->IsVisible());
  EXPECT_EQ(Top(tab->itsStartTPopup), tab->itsRowTops[5] + tab->itsPopupTop);
  EXPECT_EQ(Top(tab->itsDeltaTPopup), tab->itsRowTops[6] + tab->itsPopupTop);
  tab->itsSquareAngularButton->SetValue(1);
  tab->ArrangeBaseSquare();
  EXPECT_TRUE(tab->itsStartArcText->IsVisible());
  EXPECT_EQ(Top(tab->itsStartArcText), tab->itsRowTops[5]);
  EXPECT_EQ(Top(tab->itsDeltaArcText), tab->itsRowTops[6]);
  EXPECT_FALSE(tab->itsStartTText->IsVisible());
  EXPECT_TRUE(tab->itsRoundCornersCheck->IsVisible());
  EXPECT_TRUE(tab->itsSquareLinearButton->IsVisible());
}

}  // namespace

namespace {

// The path tool moves a free path's points, and its centre with them: the
// untouched centre field keeps that centre; a centre typed is applied.
TEST_F(GeneralEditTest, AFreePathsCentreMovedWithItsPointsIsKeptUnlessTyped) {
  XBase* path = AddPath(3, false);
  Inspect(tab.get(), path);
  const double shown = Shown(tab->itsCenterXText);
  path->CenterX = shown + 33;
  tab->ApplyValues(path, -1);
  EXPECT_EQ(path->CenterX, shown + 33);
  Inspect(tab.get(), path);
  tab->itsCenterXText->SetValue(true, 50);
  tab->ApplyValues(path, -1);
  EXPECT_EQ(path->CenterX, 50);
}

// The length pop-up offers the rest of an open path, reckoned from the
// element the tab shows: start 40 leaves 60 (100 - 40), and choosing it
// writes 60 into the length field and asks for the apply.
TEST_F(GeneralEditTest, TheLengthPopupOffersTheRestOfTheShownPath) {
  constexpr CommandNumber kRestItem = 6372;
  XBase* path = AddPath(3, false);
  path->StartT = 40, path->DeltaT = 20;
  Inspect(tab.get(), path);
  XTimeLengthPercentsPopupPane* popup = tab->itsDeltaTPopup;
  EXPECT_EQ(popup->itsElement, path);
  // What opening the pop-up builds, then the choice of the rest item.
  popup->SyncMenuWithValue();
  const int32_t rest = popup->GetMenu()->FindItemByCommand(kRestItem);
  ASSERT_GT(rest, 0);
  xCFStringHandler title;
  popup->GetMenu()->GetItemTitle(rest, &title);
  EXPECT_EQ(title.GetCFString().ToUTF8().rfind("60", 0), 0u);
  recorder.sent.clear();
  EXPECT_TRUE(popup->DoCommand(kRestItem));
  EXPECT_EQ(Shown(tab->itsDeltaTText), 60);
  EXPECT_EQ(recorder.sent, (std::vector<CommandNumber>{kInspectorApply}));

  // Any base is the reference (a circle has no rest); a curve is none, and
  // so is nothing inspected.
  XBase* circle = AddBase(kKindBaseCircle);
  Inspect(tab.get(), circle);
  EXPECT_EQ(popup->itsElement, circle);
  XElement* curve = Add(layer, NewElementOfKind(1));
  curve->SetKindCode(1);
  ASSERT_FALSE(curve->IsBase());
  Inspect(tab.get(), curve);
  EXPECT_EQ(popup->itsElement, nullptr);
  Inspect(tab.get(), path);
  Inspect(tab.get(), nullptr);
  EXPECT_EQ(popup->itsElement, nullptr);
  // The inspector clearing the tab (its working copy about to go) clears
  // the pop-up's borrowed element with it.
  Inspect(tab.get(), path);
  tab->ClearElement();
  EXPECT_EQ(popup->itsElement, nullptr);
}

// The path tool closes the working copy's path itself: the tab's switch,
// shown open and untouched, takes the new state instead of opening the path
// again; a switch the user turned is applied.
TEST_F(GeneralEditTest, APathClosedElsewhereStaysClosedThroughTheApply) {
  XBase* path = AddPath(3, false);
  Inspect(tab.get(), path);
  ASSERT_FALSE(tab->itsTRangeCheck->IsChecked());
  path->SetBasePathClosed(true);
  tab->ApplyValues(path, -1);
  EXPECT_TRUE(path->IsBasePathClosed());
  EXPECT_TRUE(tab->itsTRangeCheck->IsChecked());
  // Shown closed, the user opens it: that is applied.
  Inspect(tab.get(), path);
  tab->itsTRangeCheck->SetValue(0);
  tab->ApplyValues(path, -1);
  EXPECT_FALSE(path->IsBasePathClosed());
}

}  // namespace
