// The raster image's own hit test at a document point: inside its placed,
// rotated frame, outside it, and on pixels that are fully transparent.
#include <gtest/gtest.h>

#include <vector>

#include "elements/ElementAngles.h"
#include "images/PlacedImage.h"
#include "tests/images/ImageTestSupport.h"

namespace {

struct Probe {
  double x, y;
  bool hit;
};

// A placed image of 4 x 2 pixels at 72 dpi (one unit a pixel) centred on
// (10, 20): unrotated it covers x 8..12 and y 19..21, its row 0 on top.
// Pixel (0, 0) is fully transparent, pixel (1, 0) all but (254).
TEST(ImageHitTest, ThePointHitsTheRotatedFrameWhereAPixelIsNotFullyTransparent) {
  struct Case {
    double degrees;
    std::vector<Probe> probes;
  };
  const Case cases[] = {
      {0,
       {{8.5, 20.5, false},   // pixel (0, 0): fully transparent
        {9.5, 20.5, true},    // pixel (1, 0): nearly
        {8.5, 19.5, true},    // pixel (0, 1)
        {11.9, 19.1, true},   // pixel (3, 1), by its far corner
        {12.1, 20, false},    // right of the frame
        {10, 21.1, false},    // above it
        {10, 18.9, false}}},  // below it
      // A quarter turn about the centre: x 9..11, y 18..22. Points on the
      // centre line through the frame's length fall on the pixels of row 1
      // (opaque) whichever way it turns.
      {90,
       {{10, 21.5, true},
        {10, 18.5, true},
        {10.9, 20, true},
        {11.5, 20, false},   // inside the unrotated frame only
        {8.5, 20.5, false},  // the same
        {10, 22.1, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    XImage image;
    imagetest::SetPixels(image, 4, 2, 1, {10, 20, 30, 40, 50, 60, 70, 80});
    imagetest::SetTransparency(image, {255, 254, 0, 0, 0, 0, 0, 0}, 4);
    image.CenterX = 10;
    image.CenterY = 20;
    SetElementAngle(&image, ElementAngle::kRotation, c.degrees);
    for (const Probe& p : c.probes) EXPECT_EQ(image.HitTestPixels(p.x, p.y), p.hit) << p.x << ", " << p.y;
  }
}

TEST(ImageHitTest, AnImageWithoutReadablePixelsIsNeverHit) {
  XImage image;
  EXPECT_FALSE(image.HitTestPixels(0, 0));
  imagetest::SetPixels(image, 4, 2, 1, std::vector<uint32_t>(8, 100));
  ASSERT_TRUE(image.HitTestPixels(0, 0));
  // Rows that the buffer does not hold.
  image.pixelLength = 4;
  EXPECT_FALSE(image.HitTestPixels(0, 0));
}

}  // namespace
