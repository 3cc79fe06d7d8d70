// The merge's compositing takes opaque pixels that no mask covers yet from a
// table of results by step value; everything else goes through the formula.
// Both must write what the formula, evaluated pixel by pixel, writes: steps
// of both depths (the 16-bit one large enough for its table), with and
// without transparency (mostly opaque), masks of 255, 0 and in-between
// bytes, several blend modes and opacities.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "images/GraySteps.h"
#include "images/ImageCommon.h"
#include "images/ImageMergeComposite.h"
#include "images/PixelAccess.h"
#include "platform/OffscreenWorld.h"

namespace {

// The pixel formula as written, over the same step, worlds and rectangle.
void ExpectedComposite(const XImageCommon& image, const XImage_GraySRStep& step, const IntRect& bounds,
                       u_XGWorld* composite, u_XGWorld* mask) {
  const bool wide = GetPixelFormatBits(composite->GetFormat()) == 16;
  const double M = wide ? 65535 : 255;
  for (int32_t r = bounds.top; r < bounds.bottom; ++r) {
    const int64_t memoryRow = int64_t(bounds.bottom) - 1 - r;
    for (int32_t c = bounds.left; c < bounds.right; ++c) {
      const int64_t memoryColumn = c - bounds.left;
      int32_t sc, sr, unused;
      step.DocumentToStep(c, 0, &sc, &unused);
      step.DocumentToStep(0, r, &unused, &sr);
      double value = 0, f = 0;
      if (sc >= 0 && sc < step.columns && sr >= 0 && sr < step.rows) {
        const uint8_t* g = static_cast<const uint8_t*>(step.gray) + int64_t(sr) * step.grayRowBytes;
        uint32_t v = step.depth == 2 ? ReadLE16(g + 2 * sc) : g[sc];
        if (step.depth == 2 && !wide) v >>= 8;
        if (step.depth != 2 && wide) v *= 257;
        value = v;
        const double t = step.alpha != nullptr
                             ? static_cast<const uint8_t*>(step.alpha)[int64_t(sr) * step.alphaRowBytes + sc]
                             : 0;
        f = (255 - t) / 255 * image.TransparencyValue;
      }
      double ab = 0, F = f;
      if (memoryColumn < mask->GetWidth()) {
        uint8_t* m = mask->GetPixels() + memoryRow * mask->GetRowBytes() + memoryColumn;
        ab = (255 - *m) / 255.0;
        F = f + ab - f * ab;
        *m = std::trunc((1 - F) * 255) == 255 ? 255 : 0;
      }
      uint8_t* p =
          composite->GetPixels() + memoryRow * composite->GetRowBytes() + memoryColumn * (wide ? 2 : 1);
      const double b = 1 - (wide ? ReadLE16(p) : *p) / M;
      const double u = 1 - value / M;
      double e = 0;
      if (F != 0) e = (1 - f / F) * b + (f / F) * ((1 - ab) * u + ab * BlendLightness(image.BlendMode, b, u));
      const double result = std::clamp(std::trunc((1 - e) * F * M + 1e-7), 0.0, M);
      if (wide) {
        WriteLE16(p, uint32_t(result));
      } else {
        *p = uint8_t(result);
      }
    }
  }
}

// levels: how many values the steps and the backdrop take (256: any byte).
// runs: transparency and mask bytes come in runs of one value (1 to 40
// long), so that whole groups of neighbouring pixels are opaque and
// uncovered, or opaque and covered, beside groups that are mixed.
// stepScale: step pixels per world pixel (1: neighbouring world pixels on
// neighbouring step pixels).
void CompositeEqualsTheFormula(uint32_t levels, bool runs = false, double stepScale = 1) {
  uint32_t seed = 11;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 24;
  };
  auto level = [&] { return levels >= 256 ? next() : next() % levels * (255 / (levels - 1)); };
  // 300 x 240 step cells: a 16-bit step's band is above the table's minimum.
  const int32_t columns = 300, rows = 240;
  ASSERT_GE(int64_t(columns) * rows, kUncoveredTableMinimum);
  // The world reaches past the step on every side; the mask is narrower.
  const IntRect bounds{-3, -2, rows + 2, columns + 4};  // top, left, bottom, right
  // The next transparency or mask byte: one at a time, or the same one for
  // a run of random length.
  uint8_t held = 0;
  uint32_t left = 0;
  auto byteOf = [&](uint32_t zeroBelow, uint32_t fullBelow) -> uint8_t {
    if (runs && left > 0) {
      --left;
      return held;
    }
    const uint32_t k = next();
    held = uint8_t(k < zeroBelow ? 0 : k < fullBelow ? 255 : k);
    if (runs) left = next() % 40;
    return held;
  };
  for (int32_t stepDepth : {1, 2}) {
    for (bool withAlpha : {false, true}) {
      XImage_GraySRStep step(columns, rows, stepDepth, withAlpha, 0, 0, stepScale);
      for (int32_t i = 0; i < step.grayLength; ++i) static_cast<uint8_t*>(step.gray)[i] = uint8_t(level());
      // Transparency mostly 0 (opaque), some 255 and some between.
      for (int32_t i = 0; i < step.alphaLength; ++i) static_cast<uint8_t*>(step.alpha)[i] = byteOf(150, 200);
      for (int32_t worldKind : {kWorldGray8Black, kWorldGray16Black}) {
        for (int32_t mode : {0, 2, 3, 7, 10, 12, 19, 25}) {
          for (double opacity : {1.0, 0.37, 0.0}) {
            XImageCommon image;
            image.BlendMode = mode;
            image.TransparencyValue = opacity;
            u_XGWorld composite(bounds, worldKind, true), expected(bounds, worldKind, true);
            const IntRect maskRect{0, 0, bounds.bottom - bounds.top, bounds.right - bounds.left - 5};
            u_XGWorld mask(maskRect, kWorldGray8White, true), expectedMask(maskRect, kWorldGray8White, true);
            const int64_t bytes = int64_t(composite.GetRowBytes()) * composite.GetRows();
            for (int64_t i = 0; i < bytes; ++i)
              composite.GetPixels()[i] = expected.GetPixels()[i] = uint8_t(level());
            const int64_t maskBytes = int64_t(mask.GetRowBytes()) * mask.GetRows();
            for (int64_t i = 0; i < maskBytes; ++i)
              mask.GetPixels()[i] = expectedMask.GetPixels()[i] = byteOf(60, 220);
            ImageMergeTarget target;
            target.scale = 1;
            target.bounds = bounds;
            target.composite = &composite;
            target.mask = &mask;
            ASSERT_EQ(image.RenderToWorld(&step, MakeBandPosition(bounds.top, bounds.left),
                                          MakeBandPosition(bounds.bottom, bounds.right), &target, false),
                      0);
            ExpectedComposite(image, step, bounds, &expected, &expectedMask);
            const std::string where = "step depth " + std::to_string(stepDepth) + " alpha " +
                                      std::to_string(withAlpha) + " world " + std::to_string(worldKind) +
                                      " mode " + std::to_string(mode) + " opacity " + std::to_string(opacity);
            ASSERT_EQ(std::memcmp(composite.GetPixels(), expected.GetPixels(), size_t(bytes)), 0) << where;
            ASSERT_EQ(std::memcmp(mask.GetPixels(), expectedMask.GetPixels(), size_t(maskBytes)), 0) << where;
          }
        }
      }
    }
  }
}

TEST(MergeCompositing, UncoveredTableAndFormulaWriteTheFormulasBytes) { CompositeEqualsTheFormula(256); }

TEST(MergeCompositing, StepsOfFewLevelsOverAFewBackdropsWriteTheFormulasBytes) {
  // Pairs of backdrop and source values repeat along every row (the covered
  // pixels' results are kept by pair), several of them in one cache slot.
  for (uint32_t levels : {2u, 5u, 64u}) {
    SCOPED_TRACE(levels);
    CompositeEqualsTheFormula(levels);
  }
}

TEST(MergeCompositing, RunsOfOpaqueUncoveredAndCoveredPixelsWriteTheFormulasBytes) {
  // Groups of neighbouring pixels that are all opaque and uncovered, or all
  // opaque and covered, take their shortcut together; groups mixing them
  // (and steps whose pixels are not one per world pixel) go pixel by pixel.
  for (double stepScale : {1.0, 0.5}) {
    for (uint32_t levels : {5u, 256u}) {
      SCOPED_TRACE(std::to_string(stepScale) + " " + std::to_string(levels));
      CompositeEqualsTheFormula(levels, true, stepScale);
    }
  }
}

}  // namespace
