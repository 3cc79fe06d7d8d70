// Canvases over real documents on the headless platform: a document with
// its canvas (every element made here draws on it), rosettes computed by
// their curves, stroked and filled circles, and reading a world's ink.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "canvas/Canvas.h"
#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "document/Doc.h"
#include "document/DocPanels.h"
#include "document/DocSetup.h"
#include "document/GodFather.h"
#include "elements/Base.h"
#include "elements/CurveElement.h"
#include "elements/ElementKinds.h"
#include "elements/Recalc.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "geometry/CompoundSpline.h"
#include "geometry/CurveData.h"
#include "geometry/SplinePoints.h"
#include "document/DocColours.h"
#include "document/LayerPictures.h"
#include "platform/CachedGraphics.h"
#include "platform/OffscreenWorld.h"
#include "tests/framework/AppFixture.h"
#include "tests/framework/ViewTestSupport.h"

namespace canvas_test {

inline xPaintStyleObject Pen(double width, PenPaintType type, const xColorObj& stroke, const xColorObj& fill) {
  xPaintStyleObject pen;
  pen.itsThickness = width;
  pen.itsPaintType = type;
  pen.itsLineJoin = 1;
  pen.itsLineCap = 1;
  // Knock-outs: overprinting would keep the darker of two inks on the page.
  pen.itsOverprintStroke = pen.itsOverprintFill = 0;
  pen.itsStrokePaint->SetColor(&stroke);
  pen.itsFillPaint->SetColor(&fill);
  return pen;
}

inline xColorObj Grey(double k) {
  xColorObj c;
  c.SetCMYK(0, nullptr, nullptr, 0, 0, 0, k);
  return c;
}

// A closed polygon approximating a circle.
inline std::unique_ptr<CurveDataObject> Circle(double cx, double cy, double r, int n = 64) {
  auto curve = std::make_unique<CurveDataObject>();
  curve->AllocateSegments(n);
  for (int i = 0; i < n; ++i) {
    const double a0 = 2 * M_PI * i / n, a1 = 2 * M_PI * (i + 1) / n;
    PathSegment s{};
    s.p0 = {cx + r * std::cos(a0), cy + r * std::sin(a0)};
    s.p3 = {cx + r * std::cos(a1), cy + r * std::sin(a1)};
    s.p1 = {s.p0.x + (s.p3.x - s.p0.x) / 3, s.p0.y + (s.p3.y - s.p0.y) / 3};
    s.p2 = {s.p0.x + 2 * (s.p3.x - s.p0.x) / 3, s.p0.y + 2 * (s.p3.y - s.p0.y) / 3};
    curve->GetSegments()[i] = s;
  }
  curve->SetSegmentCount(n);
  curve->SetClosed(1);
  return curve;
}

// The element's computed paths: one compound per curve, painted by the pen.
inline void GivePaths(XElement* e, const CurveDataObject* curve, const xPaintStyleObject& pen) {
  *e->itsPaintStyle = pen;
  auto* path = new SplinePoints(e, 0, 1, &pen);
  path->SetMainCurve(const_cast<CurveDataObject*>(curve), true);
  path->UpdateBounds(e, nullptr);
  e->NewSplineFromPoints(path);
}

// No pending update, drawn state as given.
inline void Settle(XElement* e, int32_t drawState = 0) {
  e->NeedsRecalc = e->NeedsRebuild = e->NeedsRedraw = 0;
  e->DrawState = drawState;
}

class CanvasTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    InstallCanvasServices();
    GetCanvasSettings() = CanvasSettings{};
    root = std::make_unique<TestRootView>(800, 600);
    doc = std::make_unique<XDoc>();
    MakeCanvas(300, 200, 20, 10);
  }
  void TearDown() override {
    doc->itsPanes.canvas = nullptr;
    doc.reset();
    pane.reset();
    root.reset();
    GetCanvasSettings() = CanvasSettings{};
    AppTest::TearDown();
  }

  void MakeCanvas(double pageWidth, double pageHeight, double margin, double grid) {
    doc->itsPanes.canvas = nullptr;
    pane.reset();
    doc->itsDocSetup->itsWidth = pageWidth;
    doc->itsDocSetup->itsHeight = pageHeight;
    doc->itsDocSetup->itsPreviewMargins = margin;
    pane = std::make_unique<XGPane>(root.get(), nullptr, 400, 300, 0, 0, 0, 0, pageWidth, pageHeight, margin, grid,
                                    doc.get(), nullptr);
    doc->itsPanes.canvas = pane.get();
  }

  XGodFather* AddLayer(const char* name) {
    auto* layer = new XGodFather();
    layer->SetDocument(doc.get());
    xCFStringHandler n;
    n.AppendCString(name);
    layer->SetLayerName(&n);
    layer->itsCanvas = pane.get();
    layer->SetLayerVisible(1);
    layer->SetLayerEnabled(1);
    layer->SetLayerPreview(1);
    doc->itsLayers->Append(layer);
    Settle(layer);
    return layer;
  }

  // Appends the element at the end of the layer's drawing chain, as a
  // member of the group when one is given.
  template <class T>
  T* Add(XGodFather* layer, T* e, XElement* group = nullptr) {
    e->AttachToAncestor(layer, nullptr);
    // Attaching may already have put the element into the chain (raster
    // images go below the layer's other elements); otherwise it ends it.
    bool chained = false;
    for (XElement* x = layer->itsNextDrawn; x != nullptr && !chained; x = x->itsNextDrawn) chained = x == e;
    if (!chained) {
      XElement* last = layer;
      while (last->itsNextDrawn != nullptr) last = last->itsNextDrawn;
      last->itsNextDrawn = e;
      e->itsNextDrawn = nullptr;
    }
    e->itsGroupParent = group;
    e->itsCanvas = pane.get();
    Settle(e);
    return e;
  }

  // A stroked or filled circle.
  XCurve* AddCircle(XGodFather* layer, double cx, double cy, double r, const xPaintStyleObject& pen,
                    XElement* group = nullptr) {
    auto* e = Add(layer, new XCurve(), group);
    auto curve = Circle(cx, cy, r);
    GivePaths(e, curve.get(), pen);
    return e;
  }

  // A rosette computed by its curve on a hidden circle base, stroked.
  XCurve* AddRosette(XGodFather* layer, double radius, int32_t frequency, const xPaintStyleObject& pen) {
    auto* base = Add(layer, new XBase());
    base->SetKindCode(kKindBaseCircle);
    base->Width = base->Height = radius;
    base->visible = 0;
    auto* rosette = new XCurve();
    rosette->SetKindCode(kKindCurveCycl);
    rosette->Freq = frequency;
    rosette->RastX = rosette->RastY = 12;
    rosette->AttachToAncestor(base, nullptr);
    XElement* last = layer;
    while (last->itsNextDrawn != nullptr) last = last->itsNextDrawn;
    last->itsNextDrawn = rosette;
    rosette->itsNextDrawn = nullptr;
    rosette->itsCanvas = pane.get();
    EXPECT_EQ(rosette->RecalcCurveItself(rosette, 1, false), kRecalcDone);
    if (rosette->itsSplines.head == nullptr) return rosette;
    CurveDataObject computed;
    computed.CopyFrom(rosette->itsSplines.head->itsFirstPath->GetCurveDataObject(1));
    rosette->DeleteSplines(false);
    GivePaths(rosette, &computed, pen);
    Settle(base);
    Settle(rosette);
    return rosette;
  }

  std::unique_ptr<TestRootView> root;
  std::unique_ptr<XDoc> doc;
  std::unique_ptr<XGPane> pane;
};

// An inspector that shows one element, its own working copy, at a current
// path point; the tests' inspectors build on it.
class OneElementInspector : public DocInspectorSide {
 public:
  XElement* shown = nullptr;
  int32_t current = 0;
  XElement* GetInspectedElement() override { return shown; }
  XElement* GetWorkingElement(int32_t which) override { return which == 0 ? shown : nullptr; }
  int32_t InspectElement(XElement* e, int32_t) override {
    shown = e;
    return 1;
  }
  void EndInspection() override { shown = nullptr; }
  void RefreshInspector() override {}
  void UpdateTabControls() override {}
  void SelectWindow() override {}
  CBureaucrat* GetSupervisor() override { return nullptr; }
  void SetSupervisor(CBureaucrat*) override {}
  int32_t GetCurrentPathPoint() override { return current; }
};

// A canvas over a document whose one layer ("one") is current, with the
// test's inspector installed while the test runs.
template <class Inspector>
class OneLayerTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    InstallDocInspectorSide(&inspector);
    layer = AddLayer("one");
    doc->itsCurrentLayer = layer;
  }
  void TearDown() override {
    InstallDocInspectorSide(nullptr);
    CanvasTest::TearDown();
  }

  Inspector inspector;
  XGodFather* layer = nullptr;
};

// Darkness 0 (paper) to 255 (black) of a pixel of an opaque RGB world.
inline int Darkness(const u_XGWorld* world, int x, int y) {
  const uint8_t* p = world->GetPixels() + static_cast<size_t>(y) * world->GetRowBytes() + static_cast<size_t>(x) * 4;
  return 255 - std::min({p[1], p[2], p[3]});
}

inline int64_t InkSum(const u_XGWorld* world) {
  int64_t sum = 0;
  for (int y = 0; y < world->GetRows(); ++y)
    for (int x = 0; x < world->GetWidth(); ++x) sum += Darkness(world, x, y);
  return sum;
}

}  // namespace canvas_test
