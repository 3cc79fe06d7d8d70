// Stand-ins for the element kinds the document's services ask about that
// are built later (raster images, image merges, elements that make several
// paths, refraction fonts): each answers only its kind questions. With them,
// a document with layers whose elements stand in a real drawing chain.
#pragma once

#include <gtest/gtest.h>

#include "colour/PaintStyle.h"
#include "document/GodFather.h"
#include "elements/CurveElement.h"
#include "elements/DrawingOrder.h"
#include "foundation/PtrArray.h"
#include "geometry/PathSegment.h"
#include "geometry/SplinePoints.h"
#include "tests/document/DocFixture.h"

namespace doc_test {

class TestImage : public XCurve {
 public:
  bool IsRasterImage() const override { return true; }
  bool IsPlacedImage() const override { return true; }
};

class TestMerge : public XElement {
 public:
  bool IsContainer() const override { return true; }
  bool IsImageMerge() const override { return true; }
};

// A line set, a screen or a curve with numismatic lines: several paths.
class TestSeveralPaths : public XCurve {
 public:
  bool ProducesSeveralPaths(int32_t) const override { return true; }
};

class TestFont : public XCurve {
 public:
  bool IsRefractionFont() const override { return true; }
};

// A document of layers, each made current in turn as it is added.
class LayersDocTest : public DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    doc = std::make_unique<TestDoc>();
  }
  void TearDown() override {
    doc.reset();
    DocTest::TearDown();
  }

  XGodFather* AddLayer() {
    auto* layer = new XGodFather();
    layer->SetDocument(doc.get());
    doc->itsLayers->Append(layer);
    return layer;
  }

  // A new element of the kind at the end of the layer's drawing chain.
  template <class T = XCurve>
  T* Add(XGodFather* layer) {
    T* element = new T();
    element->AttachToAncestor(layer, nullptr);
    return element;
  }

  // The element, entered into the container as its last member.
  template <class T = XCurve>
  T* AddIn(XGodFather* layer, XElement* container) {
    T* element = Add<T>(layer);
    element->UnlinkFromDrawingChain(nullptr);
    element->InsertBeforeElement(container, nullptr, true);
    return element;
  }

  // An element of the layer that paints a straight line between the points
  // (a fill-only pen: its painted bounds are its path bounds).
  XCurve* AddLine(XGodFather* layer, double x0, double y0, double x1, double y1) {
    auto* curve = Add(layer);
    xPaintStyleObject pen;
    pen.itsPaintType = kPaintFill;
    auto* path = new SplinePoints(curve, 0, 0, &pen);
    path->AllocateBuffer(1, 1);
    PathSegment s{};
    s.p0 = PathPoint{x0, y0};
    s.p1 = PathPoint{x0 + (x1 - x0) / 3, y0 + (y1 - y0) / 3};
    s.p2 = PathPoint{x0 + 2 * (x1 - x0) / 3, y0 + 2 * (y1 - y0) / 3};
    s.p3 = PathPoint{x1, y1};
    path->GetSegments(1)[0] = s;
    path->SetSegmentCount(1, 1);
    curve->AddSplinePoints(path);
    return curve;
  }

  std::vector<XElement*> Selection() const {
    std::vector<XElement*> out;
    for (int32_t i = 1; i <= doc->itsSelection->GetCount(); ++i) out.push_back(doc->itsSelection->GetItem(i));
    return out;
  }

  std::unique_ptr<TestDoc> doc;
};

}  // namespace doc_test
