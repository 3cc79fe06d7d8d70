// The handle and gradient-guide tests: a canvas over a real document, a
// view draw context over a transparent bitmap (context pixels = bitmap
// pixels, y up), the pieces the drawing paints recorded, a test gradient
// mixer and an inspector showing one element.
#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "canvas/CanvasHandles.h"
#include "colour/ColorObj.h"
#include "colour/Gradient.h"
#include "document/DocPanels.h"
#include "framework/EventModifiers.h"
#include "host/Graphics.h"
#include "tests/canvas/CanvasTestSupport.h"

namespace handle_test {

// A gradient mixer that edits one gradient and records what it is handed.
class TestMixer : public CanvasGradientMixer {
 public:
  xGradientObj gradient;
  bool editing = true;
  bool colorMixer = true;
  std::vector<int32_t> modes;          // each SetGradient's mode
  std::vector<int32_t> stopCounts;     // the stops it kept each time
  const xColorObj* shownColor = nullptr;
  int32_t selected = 0;
  bool IsEditingGradient() override { return editing; }
  void GetGradient(xGradientObj* out) override { out->CopyFrom(&gradient, false); }
  void SetGradient(const xGradientObj* g, int32_t mode) override {
    // Like the mixer, it keeps only the stops in use.
    gradient.CopyFrom(g, false);
    modes.push_back(mode);
    stopCounts.push_back(gradient.GetStopCount());
  }
  bool HasColorMixer() override { return colorMixer; }
  void ShowColor(const xColorObj* c) override { shownColor = c; }
  void SelectColorMixerWindow() override { ++selected; }
};

using OneElementInspector = canvas_test::OneElementInspector;

inline xColorObj RGB(double r, double g, double b) {
  xColorObj c;
  c.SetRGB(0, nullptr, nullptr, r, g, b);
  return c;
}

// A gradient placed on the page: linear (type 0) or radial, its stops at
// the positions in the colours.
inline void MakeGradient(xGradientObj* g, int32_t type, double width, double height, double angle, double cx,
                         double cy, std::initializer_list<std::pair<double, xColorObj>> stops) {
  g->DeleteStops();
  g->itsStops = new CPtrArray<xGradientColorPoint>();
  g->itsType = type;
  g->itsIsPageRelative = 1;
  g->itsPageWidth = width;
  g->itsPageHeight = height;
  g->itsAngle = angle;
  g->itsPageCenterX = cx;
  g->itsPageCenterY = cy;
  for (const auto& [t, c] : stops) g->itsStops->Append(new xGradientColorPoint(1, &c, t, 0.5));
}

// The centre of a path's bounding box and its half width.
struct Disc {
  double x, y, r;
};
inline Disc DiscOf(const HandlePaintRecord& rec) {
  const host::Rect b = rec.path.GetBoundingBox().Standardized();
  return Disc{b.x + b.width / 2, b.y + b.height / 2, b.width / 2};
}

// The points of a path's move and line elements.
inline std::vector<host::Point> Corners(const host::Path& p) {
  std::vector<host::Point> out;
  for (const auto& e : p.GetElements())
    if (e.op == host::Path::Op::kMoveTo || e.op == host::Path::Op::kLineTo) out.push_back(e.points[0]);
  return out;
}

class HandleTest : public canvas_test::CanvasTest {
 protected:
  static constexpr int kSize = 400;
  void SetUp() override {
    CanvasTest::SetUp();
    InstallDocInspectorSide(&inspector);
    InstallCanvasGradientMixer(&mixer);
    SetHandlePaintRecorder(&pieces);
    NewContext(1);
  }
  void TearDown() override {
    SetHandlePaintRecorder(nullptr);
    InstallCanvasGradientMixer(nullptr);
    InstallDocInspectorSide(nullptr);
    ReleaseContext();
    CanvasTest::TearDown();
  }
  // A view context over the view area (0, 0) to (kSize, kSize) at the
  // backing scale: context y = (kSize - view y) x scale.
  void NewContext(double scale) {
    ReleaseContext();
    const int side = static_cast<int>(kSize * scale);
    bitmap = host::Bitmap::Create(side, side, host::PixelLayout::kPremultipliedARGB);
    bitmap->Fill(host::RGBA{0, 0, 0, 0});
    graphics = std::make_unique<host::GraphicsContext>(*bitmap, true);
    ctx = std::make_unique<XGDrawContext>();
    const IntRect area{0, 0, kSize, kSize};
    XGDrawContext::Init(ctx.get(), graphics.get(), &area, nullptr, 0, pane.get());
    ctx->backingScale = scale;
    ctx->zoom = pane->GetZoom();
    ctx->outlineColor[0] = 1;
    ctx->outlineColor[1] = ctx->outlineColor[2] = 0;
    ctx->outlineColor[3] = 1;
    pieces.clear();
  }
  void ReleaseContext() {
    if (ctx) XGDrawContext::Release(ctx.get());
    ctx.reset();
    graphics.reset();
    bitmap.reset();
  }
  // The bitmap's alpha at a context pixel (x, y up).
  int AlphaAt(int x, int y) const {
    graphics->Flush();
    return bitmap->ReadPixel(x, bitmap->GetHeight() - 1 - y).alpha;
  }
  // A handle of the canvas set shown at a view position.
  xBooper* Place(int32_t kind, double x, double y, double angle = -100, double angle2 = -100, bool enabled = true) {
    xBooper* h = pane->GetHandle(kind);
    h->x = x;
    h->y = y;
    h->shown = 1;
    h->enabled = enabled ? 1 : 0;
    h->extra[0] = angle;
    h->extra[1] = angle2;
    return h;
  }

  TestMixer mixer;
  OneElementInspector inspector;
  std::vector<HandlePaintRecord> pieces;
  std::unique_ptr<host::Bitmap> bitmap;
  std::unique_ptr<host::GraphicsContext> graphics;
  std::unique_ptr<XGDrawContext> ctx;
};

}  // namespace handle_test
