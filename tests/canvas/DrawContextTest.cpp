// The draw context's initialisers, and the painting of paths by draw mode.
#include <gtest/gtest.h>

#include "CanvasTestSupport.h"
#include "foundation/Errors.h"
#include "platform/CachedGraphics.h"

using namespace canvas_test;

namespace {

class DrawContextTest : public CanvasTest {};

TEST_F(DrawContextTest, InitialisersAndTheirDefaults) {
  XGDrawContext ctx;
  XGDrawContext::Init(&ctx, nullptr, nullptr, nullptr, 2, pane.get());
  EXPECT_EQ(ctx.pixelArea.top, 1);
  EXPECT_EQ(ctx.pixelArea.left, 1);
  EXPECT_EQ(ctx.pixelArea.bottom, -1);
  EXPECT_EQ(ctx.pixelArea.right, -1);
  EXPECT_EQ(ctx.context, nullptr);
  EXPECT_EQ(ctx.quality, 2);
  EXPECT_EQ(ctx.zoom, 100);
  EXPECT_EQ(ctx.antialias, 1);
  EXPECT_EQ(ctx.outlineColor[3], 1);
  // Nothing is drawn: the path callbacks and the painting do nothing.
  pane->PathMoveTo(&ctx, PathPoint{0, 0});
  EXPECT_FALSE(ctx.hasPath);
  XGDrawContext::Release(&ctx);

  // A world and no rect: still no context.
  u_XGWorld world(20, 10, kWorldOpaqueRGB, false, 1);
  XGDrawContext::Init(&ctx, nullptr, nullptr, &world, 0, pane.get());
  EXPECT_EQ(ctx.context, nullptr);
  const IntRect area{0, 0, 10, 20};
  XGDrawContext::Init(&ctx, nullptr, &area, &world, 0, pane.get());
  EXPECT_NE(ctx.context, nullptr);
  XGDrawContext::Release(&ctx);
  EXPECT_EQ(ctx.context, nullptr);

  // SetParams always resets the outline colour to opaque black.
  ctx.outlineColor[0] = 0.5;
  ctx.outlineColor[3] = 0.2;
  XGDrawContext::SetParams(&ctx, 4, 0, 1, 1, kDrawPassSelectionCache, 250, pane.get());
  EXPECT_EQ(ctx.outlineColor[0], 0);
  EXPECT_EQ(ctx.outlineColor[3], 1);
  EXPECT_EQ(ctx.drawMode, 4);
  EXPECT_EQ(ctx.zoom, 250);
  EXPECT_EQ(ctx.drawPass, kDrawPassSelectionCache);
}

TEST_F(DrawContextTest, NoStorageThrowsMissingObject) {
  // A world that holds no pixels cannot give a context.
  u_XGWorld sized(20, 10, kWorldOpaqueRGB, false, 1);
  u_XGWorld empty(&sized, 0);
  ASSERT_FALSE(empty.HasPixels());
  const IntRect area{0, 0, 10, 20};
  XGDrawContext ctx;
  try {
    XGDrawContext::Init(&ctx, nullptr, &area, &empty, 0, pane.get());
    FAIL() << "no exception";
  } catch (int32_t code) {
    EXPECT_EQ(code, kMissingObjectError);
  }

  // A cache: no context asked without wantContext (the canvas job asks per
  // layer), one with it; none and no throw for an empty cache.
  XCachedGraphics cache(4, false, 2);
  XGDrawContext::InitForCache(&ctx, &cache, 0, true, pane.get());
  EXPECT_EQ(ctx.context, nullptr);
  const IntRect bounds{10, 10, 30, 50};
  cache.Allocate(&bounds, 2);
  XGDrawContext::InitForCache(&ctx, &cache, 0, false, pane.get());
  EXPECT_EQ(ctx.context, nullptr);
  EXPECT_EQ(ctx.backingScale, 2);
  EXPECT_EQ(ctx.cache, &cache);
  EXPECT_EQ(ctx.pixelArea.right, 50);
  XGDrawContext::InitForCache(&ctx, &cache, 0, true, pane.get());
  EXPECT_NE(ctx.context, nullptr);
  XGDrawContext::Release(&ctx);
}

// The width a stroke gets in a draw mode: by the pen at the zoom and scale
// in the painting modes, with the minimums of modes 16 and 17; 1 pixel in
// the outline modes.
TEST_F(DrawContextTest, LineWidthsFollowTheDrawMode) {
  u_XGWorld world(40, 40, kWorldOpaqueRGB, false, 1);
  const IntRect area{0, 0, 40, 40};
  XGDrawContext ctx;
  XGDrawContext::Init(&ctx, nullptr, &area, &world, 0, pane.get());
  ctx.backingScale = 2;
  xPaintStyleObject pen = Pen(0.1, kPaintStroke, Grey(1), Grey(0));
  struct Case {
    int32_t mode, quality;
    double zoom, width;
  };
  const Case cases[] = {
      {0, 0, 200, 0.4},  {16, 0, 200, 2},  {16, 0, 2000, 4},   {17, 1, 100, 0.5}, {17, 2, 100, 0.4},
      {17, 3, 100, 0.2}, {17, 0, 100, 0.2}, {17, 1, 1000, 2},  {1, 0, 800, 1},    {3, 0, 800, 1},
  };
  for (const Case& c : cases) {
    ctx.drawMode = c.mode;
    ctx.quality = c.quality;
    ctx.zoom = c.zoom;
    EXPECT_NEAR(pane->ApplyLineStyle(&ctx, &pen, true), c.width, 1e-12) << c.mode << " " << c.zoom;
  }
  // Mode 16 without a stroke: the backing scale.
  xPaintStyleObject fill = Pen(3, kPaintFill, Grey(1), Grey(1));
  ctx.drawMode = 16;
  EXPECT_EQ(pane->ApplyLineStyle(&ctx, &fill, true), 2);
  XGDrawContext::Release(&ctx);
}

TEST_F(DrawContextTest, OutlineColoursByRole) {
  XGodFather* layer = AddLayer("L");
  xColorObj red;
  red.SetRGB(0, nullptr, nullptr, 1, 0, 0);
  layer->SetLayerSelectionColor(&red);
  double rgba[4];
  pane->GetOutlineColor(rgba, layer, 0, false);
  EXPECT_EQ(rgba[0], 0);
  EXPECT_EQ(rgba[3], 1);
  pane->GetOutlineColor(rgba, layer, 1, false);
  EXPECT_NEAR(rgba[0], 1, 1e-6);
  EXPECT_NEAR(rgba[1], 0, 1e-6);
  pane->GetOutlineColor(rgba, layer, 1, true);
  EXPECT_NEAR(rgba[1], 0.5, 1e-6);
  // Without a layer the layer roles are black.
  pane->GetOutlineColor(rgba, nullptr, 2, false);
  EXPECT_EQ(rgba[0] + rgba[1] + rgba[2], 0);
}

}  // namespace

namespace {

// The page sheet in the page colour inside the margin, the frame just
// outside the page, and the grid lines at multiples of the spacing.
TEST_F(DrawContextTest, PageSheetFrameAndGrid) {
  // Canvas 340 x 240: the page from view (20, 20) to (320, 220).
  xColorObj paper;
  paper.SetRGB(0, nullptr, nullptr, 1, 1, 0.5);
  doc->itsDocSetup->itsPageColor->CopyFrom(&paper);
  const IntRect area{0, 0, 240, 340};
  u_XGWorld world(area, kWorldPremultipliedRGB, false);
  XGDrawContext ctx;
  XGDrawContext::Init(&ctx, nullptr, &area, &world, 0, pane.get());
  pane->DrawPageSheet(&ctx, 0);
  pane->DrawPageFrame(&ctx, 1, 1, 1.0);
  pane->itsShowGrid = 1;
  pane->DrawGrid(&ctx);  // spacing 10: lines at document x = 0, 10, ...
  XGDrawContext::Release(&ctx);
  auto pixel = [&](int x, int y) {
    const uint8_t* p = world.GetPixels() + static_cast<size_t>(y) * world.GetRowBytes() + static_cast<size_t>(x) * 4;
    return std::vector<int>{p[0], p[1], p[2], p[3]};
  };
  // Inside the page, off the grid lines: the page colour (A R G B), opaque.
  const std::vector<int> sheet = pixel(175, 125);
  EXPECT_EQ(sheet[0], 255);
  EXPECT_EQ(sheet[1], 255);
  EXPECT_EQ(sheet[2], 255);
  EXPECT_NEAR(sheet[3], 127.5, 1);
  // Outside the page and its frame: nothing.
  EXPECT_EQ(pixel(5, 5)[0], 0);
  // The frame, black, on the page's left edge (view x 20): the pixels on
  // either side of it share the 1-pixel line.
  EXPECT_EQ(pixel(19, 125)[0], 255);
  EXPECT_LT(pixel(19, 125)[1] + pixel(20, 125)[1], 255 + 20);
  EXPECT_EQ(pixel(18, 125)[0], 0);
  // A grid line through document x = 0 (view x 170), not the paper.
  EXPECT_TRUE(pixel(169, 125) != sheet || pixel(170, 125) != sheet);
  // No grid without the switch or without a spacing.
  pane->itsShowGrid = 0;
  u_XGWorld plain(area, kWorldPremultipliedRGB, false);
  XGDrawContext::Init(&ctx, nullptr, &area, &plain, 0, pane.get());
  pane->DrawGrid(&ctx);
  XGDrawContext::Release(&ctx);
  EXPECT_EQ(plain.GetPixels()[(120 * plain.GetRowBytes()) + 170 * 4], 0);
}

}  // namespace
