// Layer caches: bounds, storage, the snapshot that stays until marked dirty,
// clearing by kind, and caches composited into one another in normal and
// plus-darker blending at the same pane position.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/CachedGraphics.h"
#include "platform/OffscreenWorld.h"

namespace {

// A context over a fresh bitmap of the size, white.
struct Canvas {
  explicit Canvas(int w, int h) : bitmap(host::Bitmap::Create(w, h, host::PixelLayout::kOpaqueRGB)) {
    bitmap->Fill(host::RGBA{1, 1, 1, 1});
    context = std::make_unique<host::GraphicsContext>(*bitmap);
  }
  host::Pixel8 At(int x, int y) {
    context->Flush();
    return bitmap->ReadPixel(x, y);
  }
  std::unique_ptr<host::Bitmap> bitmap;
  std::unique_ptr<host::GraphicsContext> context;
};

void Paint(XCachedGraphics* cache, const host::RGBA& colour, const host::Rect& rect) {
  u_XGWorldContext* context = cache->GetContext();
  ASSERT_NE(context, nullptr);
  context->GetGraphics()->SetFillColor(colour);
  context->GetGraphics()->FillRect(rect);
  cache->ReleaseContext(&context);
  EXPECT_EQ(context, nullptr);
}

TEST(CachedGraphics, ANewCacheHasNothing) {
  XCachedGraphics cache(kWorldOpaqueRGB, false, 1);
  EXPECT_FALSE(cache.HasStorage());
  EXPECT_EQ(cache.NeedsRedraw(), 1);
  IntRect bounds{};
  cache.GetIntBounds(&bounds);
  EXPECT_TRUE(bounds.top == 1 && bounds.left == 1 && bounds.bottom == -1 && bounds.right == -1);
  EXPECT_EQ(cache.GetContext(), nullptr);
  Canvas canvas(4, 4);
  cache.DrawToContext(canvas.context.get(), host::Rect{0, 0, 4, 4});
  EXPECT_EQ(canvas.At(1, 1).green, 255);  // nothing drawn

  const IntRect empty{5, 5, 5, 9};
  cache.Allocate(&empty, 2);
  EXPECT_FALSE(cache.HasStorage());
  cache.GetIntBounds(&bounds);
  EXPECT_EQ(bounds.bottom, -1);
  EXPECT_EQ(cache.GetScale(), 2);
  // Allocation leaves the owner's request alone.
  cache.SetNeedsRedraw(0);
  const IntRect rect{0, 0, 4, 4};
  cache.Allocate(&rect, 1);
  EXPECT_EQ(cache.NeedsRedraw(), 0);
  cache.ReleaseAll();
  EXPECT_EQ(cache.NeedsRedraw(), 0);
  EXPECT_FALSE(cache.HasStorage());
}

TEST(CachedGraphics, BoundsCompareAndUnion) {
  XCachedGraphics cache(kWorldOpaqueRGB, false, 2);
  const IntRect bounds{10, 20, 30, 60};
  cache.Allocate(&bounds, 2);
  ASSERT_TRUE(cache.HasStorage());
  EXPECT_EQ(cache.GetWorld()->GetWidth(), 80);  // 40 points at scale 2
  EXPECT_EQ(cache.GetWorld()->GetRows(), 40);
  const IntRect same = bounds, inside{10, 25, 20, 60}, larger{5, 20, 30, 60}, apart{40, 0, 50, 10};
  EXPECT_EQ(cache.CompareBounds(&same), 1);
  EXPECT_EQ(cache.CompareBounds(&inside), 2);
  EXPECT_EQ(cache.CompareBounds(&larger), 0);
  EXPECT_EQ(cache.CompareBounds(&apart), 0);
  IntRect r = apart;
  cache.UnionBoundsInto(&r);
  EXPECT_TRUE(r.top == 10 && r.left == 0 && r.bottom == 50 && r.right == 60);
  IntRect none{1, 1, -1, -1};
  cache.UnionBoundsInto(&none);
  EXPECT_TRUE(none.top == 10 && none.left == 20 && none.bottom == 30 && none.right == 60);
}

TEST(CachedGraphics, TheSnapshotStaysUntilMarkedDirty) {
  XCachedGraphics cache(kWorldOpaqueRGB, false, 1);
  const IntRect bounds{0, 0, 4, 4};
  cache.Allocate(&bounds, 1);
  Canvas first(4, 4);
  cache.DrawToContext(first.context.get(), host::Rect{0, 0, 4, 4});
  EXPECT_EQ(first.At(2, 2).green, 255);  // white
  EXPECT_EQ(cache.IsImageDirty(), 0);

  Paint(&cache, host::RGBA{0, 0, 1, 1}, host::Rect{0, 0, 4, 4});
  Canvas stale(4, 4);
  cache.DrawToContext(stale.context.get(), host::Rect{0, 0, 4, 4});
  EXPECT_EQ(stale.At(2, 2).red, 255);  // the older snapshot

  cache.SetImageDirty(1);
  Canvas fresh(4, 4);
  cache.DrawToContext(fresh.context.get(), host::Rect{0, 0, 4, 4});
  EXPECT_EQ(fresh.At(2, 2).red, 0);
  EXPECT_EQ(fresh.At(2, 2).blue, 255);

  // Clear marks it itself: kind 2 draws white again.
  cache.Clear();
  Canvas cleared(4, 4);
  cleared.context->SetFillColor(host::RGBA{0, 0, 0, 1});
  cleared.context->FillRect(host::Rect{0, 0, 4, 4});
  cache.DrawToContext(cleared.context.get(), host::Rect{0, 0, 4, 4});
  EXPECT_EQ(cleared.At(2, 2).red, 255);
}

TEST(CachedGraphics, AClearedTransparentCacheDrawsNothing) {
  XCachedGraphics cache(kWorldPremultipliedRGB, false, 1);
  const IntRect bounds{0, 0, 4, 4};
  cache.Allocate(&bounds, 1);
  Paint(&cache, host::RGBA{1, 0, 0, 1}, host::Rect{0, 0, 4, 4});
  cache.Clear();
  Canvas canvas(4, 4);
  canvas.context->SetFillColor(host::RGBA{0, 1, 0, 1});
  canvas.context->FillRect(host::Rect{0, 0, 4, 4});
  cache.DrawToContext(canvas.context.get(), host::Rect{0, 0, 4, 4});
  const host::Pixel8 p = canvas.At(1, 1);
  EXPECT_TRUE(p.red == 0 && p.green == 255 && p.blue == 0);
}

TEST(CachedGraphics, CompositingLandsAtThePanePositionNormalAndPlusDarker) {
  for (double scale : {1.0, 2.0}) {
    SCOPED_TRACE(scale);
    // The destination covers pane rectangle (0, 0)-(10, 10), the source
    // (top 2, left 4)-(bottom 6, right 8).
    XCachedGraphics target(kWorldOpaqueRGB, false, scale);
    const IntRect big{0, 0, 10, 10}, small{2, 4, 6, 8};
    target.Allocate(&big, scale);
    Paint(&target, host::RGBA{0.6, 0.6, 0.6, 1}, host::Rect{0, 0, 100, 100});
    XCachedGraphics source(kWorldPremultipliedRGB, false, scale);
    source.Allocate(&small, scale);
    Paint(&source, host::RGBA{0.6, 0.2, 1, 1}, host::Rect{0, 0, 100, 100});

    XCachedGraphics normal(kWorldOpaqueRGB, false, scale);
    normal.Allocate(&big, scale);
    Paint(&normal, host::RGBA{0.6, 0.6, 0.6, 1}, host::Rect{0, 0, 100, 100});
    normal.CompositeCache(&source, false);
    EXPECT_EQ(normal.IsImageDirty(), 1);
    target.CompositeCache(&source, true);

    // Pixels in memory order: row 0 is the pane's top.
    auto pixel = [&](XCachedGraphics& cache, int x, int y) {
      const host::Image image = cache.GetWorld()->CreateImage(nullptr);
      return image.ReadPixel(int(x * scale), int(y * scale));
    };
    const int grey = 153;  // 0.6
    // Normal: the source's colour inside (4..8, 2..6), the grey outside.
    host::Pixel8 p = pixel(normal, 5, 3);
    EXPECT_NEAR(p.red, 153, 1);
    EXPECT_NEAR(p.green, 51, 1);
    EXPECT_NEAR(p.blue, 255, 1);
    EXPECT_NEAR(pixel(normal, 3, 3).green, grey, 1);
    EXPECT_NEAR(pixel(normal, 5, 1).green, grey, 1);
    EXPECT_NEAR(pixel(normal, 5, 6).green, grey, 1);
    EXPECT_NEAR(pixel(normal, 8, 3).green, grey, 1);
    // Plus-darker: max(0, s + d - 1) per channel.
    p = pixel(target, 7, 5);
    EXPECT_NEAR(p.red, 51, 2);   // 0.6 + 0.6 - 1 = 0.2
    EXPECT_NEAR(p.green, 0, 2);  // 0.2 + 0.6 - 1 < 0
    EXPECT_NEAR(p.blue, 153, 2);  // 1 + 0.6 - 1
    EXPECT_NEAR(pixel(target, 2, 5).red, grey, 1);
  }
  // A source without storage changes nothing but the flag.
  XCachedGraphics target(kWorldOpaqueRGB, false, 1);
  XCachedGraphics empty(kWorldOpaqueRGB, false, 1);
  target.CompositeCache(&empty, false);
  target.CompositeCache(nullptr, true);
  EXPECT_EQ(target.IsImageDirty(), 1);
}

TEST(CachedGraphics, ThroughALayer) {
  XCachedGraphics cache(kWorldOpaqueRGB, true, 1);
  const IntRect bounds{0, 0, 4, 4};
  cache.Allocate(&bounds, 1);
  ASSERT_TRUE(cache.HasStorage());
  u_XGWorldContext* context = cache.GetContext();
  ASSERT_NE(context, nullptr);
  context->GetGraphics()->SetFillColor(host::RGBA{1, 0, 0, 1});
  context->GetGraphics()->FillRect(host::Rect{0, 0, 2, 4});
  cache.ReleaseContext(&context);
  EXPECT_EQ(context, nullptr);
  Canvas canvas(4, 4);
  cache.DrawToContext(canvas.context.get(), host::Rect{0, 0, 4, 4});
  EXPECT_EQ(canvas.At(0, 1).green, 0);    // red half
  EXPECT_EQ(canvas.At(3, 1).green, 255);  // the layer is transparent elsewhere
  cache.Clear();
  Canvas after(4, 4);
  cache.DrawToContext(after.context.get(), host::Rect{0, 0, 4, 4});
  EXPECT_EQ(after.At(0, 1).green, 255);
}

// Allocating again at the same pixel size keeps the world, cleared: what was
// drawn before never shows, the bounds are the new rectangle and the
// snapshot is made again. Another size or scale gets the sizes of its own
// (whether over the same block is the next test's).
TEST(CachedGraphics, AllocatingTheSameSizeAgainShowsNothingOfTheLastDrawing) {
  for (const bool layer : {false, true}) {
    for (const int32_t kind : {kWorldOpaqueRGB, kWorldPremultipliedRGB}) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " layer " << layer);
      XCachedGraphics cache(kind, layer, 2);
      const IntRect first{0, 0, 2, 2}, moved{10, 20, 12, 22};
      cache.Allocate(&first, 2);
      Paint(&cache, host::RGBA{1, 0, 0, 1}, host::Rect{0, 0, 4, 4});
      Canvas before(4, 4);
      cache.DrawToContext(before.context.get(), host::Rect{0, 0, 4, 4});
      EXPECT_EQ(before.At(1, 1).green, 0);  // the red took

      const u_XGWorld* world = cache.GetWorld();
      cache.Allocate(&moved, 2);
      EXPECT_EQ(cache.GetWorld(), world);
      EXPECT_EQ(cache.CompareBounds(&moved), 1);
      EXPECT_EQ(cache.IsImageDirty(), 1);
      // Blue on the right half only: the left half is blank (white on the
      // white canvas for both kinds), nothing red anywhere.
      Paint(&cache, host::RGBA{0, 0, 1, 1}, host::Rect{2, 0, 2, 4});
      Canvas after(4, 4);
      cache.DrawToContext(after.context.get(), host::Rect{0, 0, 4, 4});
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
          const host::Pixel8 p = after.At(x, y);
          EXPECT_EQ(p.blue, 255) << x << "," << y;
          EXPECT_EQ(p.red, x < 2 ? 255 : 0) << x << "," << y;
        }

      const IntRect larger{0, 0, 3, 2};
      cache.Allocate(&larger, 2);
      ASSERT_NE(cache.GetWorld(), nullptr);
      EXPECT_EQ(cache.GetWorld()->GetWidth(), 4);
      EXPECT_EQ(cache.GetWorld()->GetRows(), 6);
      cache.Allocate(&larger, 1);
      EXPECT_EQ(cache.GetWorld()->GetRows(), 3);
    }
  }
}

// Every pixel of a cache as it draws into a white context of its pixel size.
std::vector<uint32_t> ShownPixels(XCachedGraphics* cache, int w, int h) {
  Canvas canvas(w, h);
  cache->DrawToContext(canvas.context.get(), host::Rect{0, 0, double(w), double(h)});
  std::vector<uint32_t> out;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const host::Pixel8 p = canvas.At(x, y);
      out.push_back(uint32_t(p.alpha) << 24 | uint32_t(p.red) << 16 | uint32_t(p.green) << 8 | p.blue);
    }
  return out;
}

std::vector<uint8_t> WorldBytes(XCachedGraphics* cache) {
  u_XGWorld* world = cache->GetWorld();
  const uint8_t* p = world->GetPixels();
  return std::vector<uint8_t>(p, p + int64_t(world->GetRowBytes()) * world->GetRows());
}

// A cache allocated again at another size or scale (smaller, the same,
// larger within its world's block) keeps its world and shows what a new
// cache of that rectangle drawn the same way shows, bit for bit: its bytes,
// drawn into a context, composited into another cache, and with another
// cache composited into it; nothing of the last drawing. Sizes beyond the
// block, or far under it, get a new world with the same results.
TEST(CachedGraphics, ReallocatingAtAnotherSizeShowsWhatANewCacheShows) {
  const struct {
    IntRect rect;
    double scale;
    bool kept;
  } steps[] = {{{3, 4, 9, 9}, 1, true},   {{3, 4, 9, 9}, 1, true},   {{0, 0, 8, 10}, 1, true},
               {{2, 1, 6, 6}, 2, true},   {{1, 1, 9, 11}, 1, true},  {{0, 0, 12, 14}, 1, false},
               {{5, 5, 10, 10}, 1, false}, {{5, 5, 9, 10}, 1, true}};
  for (const bool layer : {false, true}) {
    for (const int32_t kind : {kWorldOpaqueRGB, kWorldPremultipliedRGB}) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " layer " << layer);
      XCachedGraphics cache(kind, layer, 1);
      const IntRect first{0, 0, 8, 10};
      cache.Allocate(&first, 1);
      Paint(&cache, host::RGBA{1, 0, 0, 1}, host::Rect{0, 0, 10, 8});
      for (const auto& step : steps) {
        const IntRect& r = step.rect;
        SCOPED_TRACE(testing::Message() << r.left << "," << r.top << " - " << r.right << "," << r.bottom << " at "
                                        << step.scale);
        const u_XGWorld* world = cache.GetWorld();
        cache.Allocate(&r, step.scale);
        if (step.kept) {
          EXPECT_EQ(cache.GetWorld(), world);
        }
        XCachedGraphics fresh(kind, layer, step.scale);
        fresh.Allocate(&r, step.scale);
        const int w = int(step.scale * (r.right - r.left)), h = int(step.scale * (r.bottom - r.top));
        EXPECT_EQ(cache.CompareBounds(&r), 1);
        EXPECT_EQ(cache.GetScale(), step.scale);
        EXPECT_EQ(cache.IsImageDirty(), 1);
        EXPECT_EQ(ShownPixels(&cache, w, h), ShownPixels(&fresh, w, h));
        for (XCachedGraphics* c : {&cache, &fresh}) {
          Paint(c, host::RGBA{0, 0, 1, 0.5}, host::Rect{0.5, 0.25, 2.5, 1.5});
          Paint(c, host::RGBA{0, 1, 0, 1}, host::Rect{double(w) - 1, double(h) - 1, 1, 1});
        }
        EXPECT_EQ(WorldBytes(&cache), WorldBytes(&fresh));
        EXPECT_EQ(ShownPixels(&cache, w, h), ShownPixels(&fresh, w, h));
        // As the source of a composite, then as its target.
        const IntRect around{r.top - 1, r.left - 2, r.bottom + 1, r.right + 1};
        XCachedGraphics intoReused(kWorldOpaqueRGB, false, step.scale), intoFresh(kWorldOpaqueRGB, false, step.scale);
        intoReused.Allocate(&around, step.scale);
        intoFresh.Allocate(&around, step.scale);
        intoReused.CompositeCache(&cache, false);
        intoFresh.CompositeCache(&fresh, false);
        EXPECT_EQ(WorldBytes(&intoReused), WorldBytes(&intoFresh));
        XCachedGraphics source(kWorldPremultipliedRGB, false, step.scale);
        source.Allocate(&around, step.scale);
        Paint(&source, host::RGBA{1, 1, 0, 0.5}, host::Rect{0, 0, 3, 3});
        cache.CompositeCache(&source, true);
        fresh.CompositeCache(&source, true);
        EXPECT_EQ(WorldBytes(&cache), WorldBytes(&fresh));
        EXPECT_EQ(ShownPixels(&cache, w, h), ShownPixels(&fresh, w, h));
        // Red everywhere for the next size to hide.
        Paint(&cache, host::RGBA{1, 0, 0, 1}, host::Rect{0, 0, double(w), double(h)});
      }
    }
  }
}

}  // namespace
