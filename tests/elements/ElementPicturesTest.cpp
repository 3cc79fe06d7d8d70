// An element's picture holders, cleared on invalidation and freed with it.
#include <gtest/gtest.h>

#include "elements/CurveElement.h"
#include "elements/Element.h"
#include "platform/OffscreenWorld.h"
#include "platform/ThumbnailImage.h"

namespace {

TEST(ElementPictures, InvalidationClearsTheHoldersThatExist) {
  XCurve curve;
  curve.InvalidateImages(true, true);  // no holders: nothing happens
  u_XGWorld world(4, 4, kWorldOpaqueRGB, true, 1.0);
  curve.PreviewImage = new XThumbnailCGImage();
  curve.ListThumbnail = new XThumbnailCGImage();
  curve.PreviewImage->SetFromWorld(&world, 0, nullptr);
  curve.ListThumbnail->SetFromWorld(&world, 0, nullptr);
  curve.InvalidateImages(false, true);
  EXPECT_TRUE(curve.PreviewImage->HasImage());
  EXPECT_FALSE(curve.ListThumbnail->HasImage());
  curve.InvalidateImages(true, false);
  EXPECT_FALSE(curve.PreviewImage->HasImage());
  // The element frees its holders.
}

}  // namespace
