// Caches composited straight onto the target world's pixels (each pixel
// converted, blended and converted back in one pass) must give the bytes of
// compositing through a context over the whole world: compared byte for
// byte with that path over every pair of source alpha and colour, both
// blends, opaque and transparent worlds and placements partly or wholly off
// the target; and the plus-darker arithmetic over every source alpha,
// source colour and target colour against its formula.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "host/PictureCompositing.h"
#include "platform/CachedGraphics.h"
#include "platform/OffscreenWorld.h"

namespace {

uint32_t NextRandom(uint32_t* state) {
  *state = *state * 1664525u + 1013904223u;
  return *state >> 8;
}

// A source of 256 x 256 pixels: alpha = row, red = column, green and blue
// other functions of both, so every pair of alpha and colour occurs
// (colours above their alpha too).
void FillSource(XCachedGraphics* cache) {
  u_XGWorld* world = cache->GetWorld();
  ASSERT_NE(world, nullptr);
  for (int y = 0; y < world->GetRows(); ++y)
    for (int x = 0; x < world->GetWidth(); ++x) {
      uint8_t* p = world->GetPixels() + int64_t(y) * world->GetRowBytes() + 4 * x;
      p[0] = uint8_t(y);
      p[1] = uint8_t(x);
      p[2] = uint8_t(x * 37 + y);
      p[3] = uint8_t(255 - x);
    }
  cache->SetImageDirty(1);
}

void FillRandom(XCachedGraphics* cache, uint32_t seed) {
  u_XGWorld* world = cache->GetWorld();
  ASSERT_NE(world, nullptr);
  for (int y = 0; y < world->GetRows(); ++y)
    for (int x = 0; x < 4 * world->GetWidth(); ++x)
      world->GetPixels()[int64_t(y) * world->GetRowBytes() + x] = uint8_t(NextRandom(&seed));
  cache->SetImageDirty(1);
}

std::vector<uint8_t> Bytes(XCachedGraphics& cache) {
  const u_XGWorld* world = cache.GetWorld();
  const uint8_t* p = world->GetPixels();
  return std::vector<uint8_t>(p, p + int64_t(world->GetRows()) * world->GetRowBytes());
}

TEST(CompositeWords, DirectCompositingGivesTheContextsBytes) {
  const IntRect source256{0, 0, 256, 256};
  // Pane rectangles of the target (top, left, bottom, right): the source's
  // own, one it overhangs above and left, one it overhangs below and right,
  // one it misses.
  const IntRect targets[] = {{0, 0, 256, 256}, {40, 30, 300, 310}, {-20, -50, 200, 180}, {300, 300, 340, 340}};
  const int32_t targetKinds[] = {kWorldOpaqueRGB, kWorldOpaqueRGBSkipZero, kWorldPremultipliedRGB};
  const int32_t sourceKinds[] = {kWorldPremultipliedRGB, kWorldOpaqueRGB};
  int compared = 0;
  uint32_t seed = 7;
  for (int32_t targetKind : targetKinds)
    for (int32_t sourceKind : sourceKinds)
      for (const IntRect& bounds : targets)
        for (bool plusDarker : {false, true}) {
          XCachedGraphics source(sourceKind, false, 1);
          source.Allocate(&source256, 1);
          FillSource(&source);
          XCachedGraphics direct(targetKind, false, 1), context(targetKind, false, 1);
          direct.Allocate(&bounds, 1);
          context.Allocate(&bounds, 1);
          const uint32_t fill = seed++;
          FillRandom(&direct, fill);
          FillRandom(&context, fill);
          context.SetCompositesWordsDirectly(false);
          direct.CompositeCache(&source, plusDarker);
          context.CompositeCache(&source, plusDarker);
          EXPECT_EQ(direct.IsImageDirty(), 1);
          ++compared;
          EXPECT_TRUE(Bytes(direct) == Bytes(context))
              << "target kind " << targetKind << " source kind " << sourceKind << " bounds " << bounds.top << ","
              << bounds.left << " plus-darker " << plusDarker;
        }
  EXPECT_EQ(compared, 3 * 2 * 4 * 2);
}

// Where the source does not land one to one (another scale), the context
// path draws it, scaled.
TEST(CompositeWords, ScaledSourcesGoThroughTheContext) {
  const IntRect bounds{0, 0, 64, 64};
  XCachedGraphics source(kWorldPremultipliedRGB, false, 1);
  source.Allocate(&bounds, 1);
  FillRandom(&source, 3);
  XCachedGraphics direct(kWorldOpaqueRGB, false, 2), context(kWorldOpaqueRGB, false, 2);
  direct.Allocate(&bounds, 2);
  context.Allocate(&bounds, 2);
  FillRandom(&direct, 5);
  FillRandom(&context, 5);
  context.SetCompositesWordsDirectly(false);
  direct.CompositeCache(&source, false);
  context.CompositeCache(&source, false);
  EXPECT_TRUE(Bytes(direct) == Bytes(context));
}

// Plus-darker onto pixels stored alpha (or skip) first: every source alpha,
// source colour and target colour against
//   r = s (1 - da) + d (1 - sa) + max(0, s da + d sa - sa da)
// in 255ths rounded to a byte, ra = sa + da - sa da; a source alpha of 0
// keeps the target; an opaque target reads da = 255 and keeps its first
// byte.
TEST(CompositeWords, PlusDarkerMeetsItsFormulaEverywhere) {
  auto expect = [](int s, int sa, int d, int da) {
    const int n = s * (255 - da) + d * (255 - sa) + std::max(0, s * da + d * sa - sa * da);
    return std::min(255, (n + 127) / 255);
  };
  std::vector<uint32_t> source(256);
  std::vector<uint8_t> target(4 * 256);
  int wrong = 0;
  for (bool opaque : {true, false})
    for (int sa = 0; sa < 256; ++sa)
      for (int s = 0; s < 256; ++s) {
        // Transparent targets (the plain per-pixel path) are checked for
        // every third colour.
        if (!opaque && s % 3 != 0) continue;
        for (int d = 0; d < 256; ++d) {
          // Red s, green 255 - s, blue s / 2 (in the drawing's words);
          // the target red d, green 255 - d, blue d / 3, first byte d * 5.
          source[size_t(d)] = uint32_t(sa) << 24 | uint32_t(s) << 16 | uint32_t(255 - s) << 8 | uint32_t(s / 2);
          uint8_t* p = &target[size_t(4 * d)];
          p[0] = uint8_t(d * 5);
          p[1] = uint8_t(d);
          p[2] = uint8_t(255 - d);
          p[3] = uint8_t(d / 3);
        }
        host::CompositeWordsOntoSwappedPixels(source.data(), target.data(), 256, false, opaque, true);
        for (int d = 0; d < 256; ++d) {
          const uint8_t* p = &target[size_t(4 * d)];
          const int first = uint8_t(d * 5), da = opaque ? 255 : first;
          int want[4];
          if (sa == 0) {
            want[0] = first, want[1] = d, want[2] = 255 - d, want[3] = d / 3;
          } else {
            want[0] = opaque ? first : std::min(255, (255 * (sa + da) - sa * da + 127) / 255);
            want[1] = expect(s, sa, d, da);
            want[2] = expect(255 - s, sa, 255 - d, da);
            want[3] = expect(s / 2, sa, d / 3, da);
          }
          for (int k = 0; k < 4; ++k) {
            if (p[k] != want[k] && ++wrong <= 10)
              ADD_FAILURE() << "opaque " << opaque << " sa " << sa << " s " << s << " d " << d << " byte " << k
                            << ": " << int(p[k]) << " for " << want[k];
          }
        }
      }
  EXPECT_EQ(wrong, 0);
}

}  // namespace

// The kernels that take four or eight pixels at once give the bytes of the
// one-pixel path, for every pair of source alpha and colour over target
// colours across their range, both blends (plus-darker's wide path is for
// opaque targets), opaque and transparent targets and sources. Calls of 4
// pixels take the four-pixel kernel only, calls of 8 the eight-pixel one
// where the processor has it, longer calls both and the leftover pixels.
TEST(CompositeWords, WideKernelsGiveTheOnePixelBytes) {
  // Source words: alpha a, red c, green a - c (wrapping above alpha),
  // blue c / 2; each against target colours d = 0, 5, .. 255.
  std::vector<uint32_t> source;
  std::vector<uint8_t> target;
  for (int a = 0; a < 256; ++a)
    for (int c = 0; c < 256; ++c)
      for (int d = 0; d < 256; d += 5) {
        source.push_back(uint32_t(a) << 24 | uint32_t(c) << 16 | uint32_t(uint8_t(a - c)) << 8 | uint32_t(c / 2));
        for (int b : {(d * 7) & 0xFF, d, 255 - d, d / 3}) target.push_back(uint8_t(b));
      }
  const int count = int(source.size());
  struct Case {
    bool plusDarker, opaqueTarget, opaqueSource;
  };
  const Case cases[] = {{false, true, false}, {false, false, false}, {false, true, true}, {true, true, false}};
  for (const Case& c : cases) {
    std::vector<uint8_t> want = target;
    host::CompositeWordsOntoSwappedPixelsOneByOne(source.data(), want.data(), count, c.opaqueSource,
                                                  c.opaqueTarget, c.plusDarker);
    for (int chunk : {4, 8, 1021}) {
      std::vector<uint8_t> got = target;
      for (int i = 0; i < count; i += chunk)
        host::CompositeWordsOntoSwappedPixels(source.data() + i, got.data() + 4 * int64_t(i),
                                              std::min(chunk, count - i), c.opaqueSource, c.opaqueTarget,
                                              c.plusDarker);
      int wrong = 0;
      for (size_t k = 0; k < got.size(); ++k)
        if (got[k] != want[k] && ++wrong <= 5)
          ADD_FAILURE() << "plus-darker " << c.plusDarker << " opaque target " << c.opaqueTarget
                        << " opaque source " << c.opaqueSource << " chunk " << chunk << " pixel " << k / 4
                        << " byte " << k % 4 << ": " << int(got[k]) << " for " << int(want[k]);
      EXPECT_EQ(wrong, 0);
    }
  }
}
