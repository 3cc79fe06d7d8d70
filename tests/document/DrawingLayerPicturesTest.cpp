// The drawing layer's half of the layer pictures, installed under the
// document: its layer caches are real XCachedGraphics (storage, marks,
// dropping) and list thumbnails are snapshots of real worlds.
#include <gtest/gtest.h>

#include "document/DrawingLayerPictures.h"
#include "platform/CachedGraphics.h"
#include "platform/OffscreenWorld.h"
#include "platform/ThumbnailImage.h"
#include "tests/document/DocTestKinds.h"

namespace {

using namespace doc_test;

// The canvas's half, which this test does not reach.
class Pictures : public DrawingLayerPictures {
 public:
  double GetBackingScale(XLayersList*) override { return 1; }
  void DocumentRectToView(XGPane*, const xBoundsRect* rect, double, xBoundsRect* out) override { *out = *rect; }
  int32_t ComposeLayer(u_XGWorld*, const IntRect*, XGPane*, XElement*, double) override { return 1; }
};

class DrawingLayerPicturesTest : public LayersDocTest {
 protected:
  // In place of the fixture's double; the fixture's tear-down uninstalls it
  // after the document has gone.
  void SetUp() override {
    LayersDocTest::SetUp();
    InstallLayerPictures(&real);
  }
  Pictures real;
};

TEST_F(DrawingLayerPicturesTest, TheDocumentsLayerCachesAreCachedGraphics) {
  XGodFather* layer = AddLayer();
  Add(layer);
  auto* a = new XCachedGraphics(kWorldOpaqueRGB, false, 1);
  auto* b = new XCachedGraphics(kWorldPremultipliedRGB, false, 2);
  layer->itsLayerCacheA = a;
  layer->itsLayerCacheB = b;
  layer->itsLayerCacheAMark = layer->itsLayerCacheBMark = 1;
  // Without storage they do not count.
  EXPECT_FALSE(doc->AnyLayerCacheDirty());
  const IntRect rect{0, 0, 20, 30};
  b->Allocate(&rect, 2);
  EXPECT_TRUE(doc->AnyLayerCacheDirty());
  layer->itsLayerCacheBMark = 0;
  EXPECT_FALSE(doc->AnyLayerCacheDirty());

  // The canvas job's completion marks a cache's snapshot through the
  // pictures.
  b->UpdateImage();
  EXPECT_EQ(b->IsImageDirty(), 0);
  real.SetCacheImageDirty(b, true);
  EXPECT_EQ(b->IsImageDirty(), 1);

  // Dropping deletes them through the pictures (the sanitizer sees the
  // memory go once).
  doc->DropLayerCaches(false);
  EXPECT_EQ(layer->itsLayerCacheA, nullptr);
  EXPECT_EQ(layer->itsLayerCacheB, nullptr);
}

TEST_F(DrawingLayerPicturesTest, WorldsAndListThumbnails) {
  XGodFather* layer = AddLayer();
  u_XGWorld* world = real.NewWorld(8, 6, kWorldFormatColor32, true, 2);
  ASSERT_NE(world, nullptr);
  IntRect bounds{};
  real.GetWorldBounds(world, &bounds);
  EXPECT_TRUE(bounds.bottom == 12 && bounds.right == 16);
  EXPECT_EQ(layer->ListThumbnail, nullptr);
  real.SetListThumbnail(layer, world);
  ASSERT_NE(layer->ListThumbnail, nullptr);
  EXPECT_TRUE(real.HolderHasImage(layer->ListThumbnail));
  EXPECT_EQ(layer->ListThumbnail->IsStale(), 0);
  int32_t w = 0, h = 0;
  ASSERT_TRUE(layer->ListThumbnail->GetSize(&w, &h));
  EXPECT_EQ(w, 16);
  real.DeleteWorld(world);
  EXPECT_EQ(real.NewWorld(-5, 4, kWorldFormatColor32, true, 1), nullptr);
  EXPECT_FALSE(real.CacheHasStorage(nullptr));
  EXPECT_FALSE(real.HolderHasImage(nullptr));
}

}  // namespace
