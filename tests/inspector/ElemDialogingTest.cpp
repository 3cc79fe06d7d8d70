// The element inspector object: the inspected element and its working copy
// as the document, the canvas and the kernel see them, the current path
// point and the transform centre.
#include "canvas/Canvas.h"
#include "document/DocPanels.h"
#include "elements/ElementKinds.h"
#include "geometry/KernelServices.h"
#include "inspector/ElemDialoging.h"
#include "tests/canvas/CanvasTestSupport.h"

using namespace canvas_test;

namespace {

// Records what the General tab would be told.
class RecordingInspector : public XElemDialoging {
 public:
  using XElemDialoging::XElemDialoging;
  struct Shown {
    XElement* element;
    int32_t index, extra;
  };
  std::vector<Shown> ranges;
  int32_t arranged = 0, shown = 0;
  int32_t kindSeenByTabs = -1;
  void ArrangeTabs() override {
    ++arranged;
    kindSeenByTabs = gInspectedKind;
  }
  void ApplyTabChange() override { ++shown; }
  void ShowPathRange(XElement* e, int32_t index, int32_t extra) override { ranges.push_back({e, index, extra}); }
};

class ElemDialogingTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    layer = AddLayer("one");
    doc->itsCurrentLayer = layer;
  }
  XBase* AddCircle(double cx, double cy, double w) {
    auto* base = Add(layer, new XBase());
    base->SetKindCode(kKindBaseCircle);
    base->CenterX = cx;
    base->CenterY = cy;
    base->Width = base->Height = w;
    return base;
  }
  XGodFather* layer = nullptr;
};

TEST_F(ElemDialogingTest, InstallsItselfAndShowsAWorkingCopyOfTheElement) {
  XBase* circle = AddCircle(30, -20, 50);
  circle->RealSdvX = 7;
  {
    RecordingInspector inspector(nullptr);
    EXPECT_EQ(gElementInspector, &inspector);
    EXPECT_EQ(GetDocInspectorSide(), &inspector);
    EXPECT_EQ(inspector.InspectElement(circle, 0), 1);
    XElement* copy = inspector.GetWorkingElement(0);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, circle);
    EXPECT_EQ(inspector.GetWorkingElement(1), nullptr);
    EXPECT_EQ(copy->TypeC, kKindBaseCircle);
    EXPECT_EQ(copy->CenterX, 30);
    EXPECT_EQ(copy->Width, 50);
    EXPECT_EQ(copy->RealSdvX, 7);
    // The tabs see the kind before they arrange themselves.
    EXPECT_EQ(inspector.kindSeenByTabs, kKindBaseCircle);
    EXPECT_EQ(gInspectedKind, kKindBaseCircle);
    EXPECT_GE(inspector.shown, 1);
    // The canvas finds the element and edits the copy; the kernel knows both.
    EXPECT_TRUE(pane->IsEditedElementHere());
    EXPECT_EQ(pane->GetEditedElementHere(), circle);
    EXPECT_EQ(pane->GetWorkingCopyHere(), copy);
    const auto& kernel = GetKernelServices();
    ASSERT_NE(kernel.IsInspectedElement, nullptr);
    EXPECT_TRUE(kernel.IsInspectedElement(circle));
    EXPECT_TRUE(kernel.IsInspectedElement(copy));
    EXPECT_FALSE(kernel.IsInspectedElement(layer));
    // The copy is edited apart from the element.
    copy->Width = 80;
    EXPECT_EQ(circle->Width, 50);
    // Reading the element again takes its values back.
    inspector.RefreshInspector();
    EXPECT_EQ(inspector.GetWorkingElement(0)->Width, 50);
    // Nothing inspected.
    inspector.EndInspection();
    EXPECT_EQ(inspector.GetInspectedElement(), nullptr);
    EXPECT_EQ(inspector.GetWorkingElement(0), nullptr);
    EXPECT_EQ(gInspectedKind, kNothingInspectedKind);
    EXPECT_FALSE(pane->IsEditedElementHere());
    EXPECT_FALSE(kernel.IsInspectedElement(circle));
    inspector.InspectElement(circle, 1);
  }
  // Gone: nothing is inspected and the document has no inspector.
  EXPECT_EQ(gElementInspector, nullptr);
  EXPECT_EQ(GetDocInspectorSide(), nullptr);
  EXPECT_FALSE(GetKernelServices().IsInspectedElement(circle));
}

// Inspecting an element while the document's recalculation runs: the copy
// is taken once the job has finished with the element, not from splines the
// job is still rewriting. (Many circles keep the job busy a while; where it
// is done already, the copy is plain.)
TEST_F(ElemDialogingTest, TheWorkingCopyWaitsForARunningRecalculation) {
  XBase* last = nullptr;
  for (int32_t i = 0; i < 1500; ++i) {
    last = AddCircle(i % 100, i / 100, 20 + i % 7);
    last->MarkForRecalcAndPropagate();
  }
  doc->StartRecalcJob(0);
  RecordingInspector inspector(nullptr);
  inspector.InspectElement(last, 0);
  EXPECT_FALSE(doc->IsRecalcJobBusy());
  XElement* copy = inspector.GetWorkingElement(0);
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(last->NeedsUpdate(true, true, true));
  EXPECT_FALSE(copy->NeedsUpdate(true, true, true));
  EXPECT_GT(last->GetSplineCount(), 0);
  EXPECT_EQ(copy->GetSplineCount(), last->GetSplineCount());
  doc->WaitUntilIdle();
}

TEST_F(ElemDialogingTest, SelectingAPathPointShowsItOnceUnlessForced) {
  RecordingInspector inspector(nullptr);
  auto* path = Add(layer, new XBase());
  path->SetKindCode(kKindBasePath);
  for (double x : {0.0, 40.0, 80.0}) {
    const double p[2] = {x, 0};
    path->AppendBasePoint(p);
  }
  EXPECT_EQ(inspector.GetCurrentPathPoint(), -1);
  // Without an element the tab is told there is none.
  inspector.SelectParameterRow(1, 0, 1, 0);
  ASSERT_EQ(inspector.ranges.size(), 1u);
  EXPECT_EQ(inspector.ranges[0].element, nullptr);
  EXPECT_EQ(inspector.ranges[0].index, -1);
  EXPECT_EQ(inspector.GetCurrentPathPoint(), 1);
  // An inspection starts without a current point.
  inspector.InspectElement(path, 0);
  EXPECT_EQ(inspector.GetCurrentPathPoint(), -1);
  inspector.SelectParameterRow(1, 0, 1, 0);
  ASSERT_EQ(inspector.ranges.size(), 2u);
  inspector.SelectParameterRow(1, 0, 1, 0);  // already current
  EXPECT_EQ(inspector.ranges.size(), 2u);
  inspector.SelectParameterRow(1, 0, 1, 1);  // forced
  ASSERT_EQ(inspector.ranges.size(), 3u);
  EXPECT_EQ(inspector.ranges[2].element, inspector.GetWorkingElement(0));
  EXPECT_EQ(inspector.ranges[2].index, 1);
  EXPECT_EQ(inspector.ranges[2].extra, 1);
  inspector.SelectParameterRow(-1, 0, 1, 0);
  ASSERT_EQ(inspector.ranges.size(), 4u);
  EXPECT_EQ(inspector.ranges[3].element, nullptr);
  EXPECT_EQ(inspector.ranges[3].extra, 0);
  EXPECT_EQ(GetDocInspectorSide()->GetCurrentPathPoint(), -1);
}

TEST_F(ElemDialogingTest, TransformCentreIsTheElementsGlobalCentreUntilMoved) {
  RecordingInspector inspector(nullptr);
  double q[2] = {-1, -1};
  EXPECT_FALSE(inspector.GetSavedFrame(q));
  EXPECT_EQ(q[0], -1);
  XBase* circle = AddCircle(30, -20, 50);
  circle->GlobCenterType = 1;
  circle->GlobCenterX = 12;
  circle->GlobCenterY = 34;
  inspector.InspectElement(circle, 0);
  ASSERT_TRUE(GetDocInspectorSide()->GetSavedFrame(q));
  EXPECT_EQ(q[0], 12);
  EXPECT_EQ(q[1], 34);
  const double moved[2] = {5, 6};
  inspector.SetSavedFrame(moved);
  ASSERT_TRUE(inspector.GetSavedFrame(q));
  EXPECT_EQ(q[0], 5);
  XBase* other = AddCircle(0, 0, 10);
  inspector.InspectElement(other, 0);
  ASSERT_TRUE(inspector.GetSavedFrame(q));
  double centre[2];
  other->GetGlobalCenter(centre);
  EXPECT_EQ(q[0], centre[0]);
  EXPECT_EQ(q[1], centre[1]);
}

TEST_F(ElemDialogingTest, PathPointsAreRemovedAndInsertedOnTheWorkingCopyAndApplied) {
  RecordingInspector inspector(nullptr);
  auto* path = Add(layer, new XBase());
  path->SetKindCode(kKindBasePath);
  for (double x : {0.0, 40.0, 80.0, 120.0}) {
    const double p[2] = {x, 0};
    path->AppendBasePoint(p);
  }
  // Drawing starts a path with its first point twice.
  path->DeleteBasePoint(0);
  ASSERT_EQ(path->GetBasePointCount(), 4);
  inspector.InspectElement(path, 0);
  auto* copy = dynamic_cast<XBase*>(inspector.GetWorkingElement(0));
  ASSERT_NE(copy, nullptr);
  inspector.SelectParameterRow(3, 0, 0, 0);
  inspector.RemovePathPoint(3);
  EXPECT_EQ(copy->GetBasePointCount(), 3);
  EXPECT_EQ(path->GetBasePointCount(), 3);  // each edit is applied to the element at once
  EXPECT_EQ(inspector.GetCurrentPathPoint(), 2);  // kept on the path
  inspector.RemovePathPoint(-1);
  EXPECT_EQ(copy->GetBasePointCount(), 3);
  // Halfway along the segment that ends at point 1 (running from 0 to 40):
  // the new point 1 at x 20.
  inspector.InsertPathPoint(0.5, 1, 2);
  ASSERT_EQ(copy->GetBasePointCount(), 4);
  EXPECT_EQ(path->GetBasePointCount(), 4);
  EXPECT_EQ(inspector.GetCurrentPathPoint(), 1);
  XBasePathPoint made{};
  copy->GetBasePoint(1, &made);
  EXPECT_NEAR(made.p.x, 20, 1e-6);
  EXPECT_NEAR(made.p.y, 0, 1e-9);
  // Without a free path nothing happens. (The circle is added with no job
  // running, as the program adds one inside a change, which stops the jobs
  // first: the recalculation the edits above started walks the layer.)
  doc->WaitRecalcJob();
  XBase* circle = AddCircle(0, 0, 10);
  inspector.InspectElement(circle, 0);
  const int32_t current = inspector.GetCurrentPathPoint();
  inspector.InsertPathPoint(0.5, 1, 2);
  inspector.RemovePathPoint(0);
  EXPECT_EQ(inspector.GetCurrentPathPoint(), current);
}

}  // namespace
