// The sizes of an element's two pictures by kind, and their holders cleared
// on invalidation.
#include <gtest/gtest.h>

#include "elements/CurveElement.h"
#include "elements/Element.h"
#include "platform/OffscreenWorld.h"
#include "platform/ThumbnailImage.h"
#include "tests/elements/ElementTestKinds.h"

namespace {

using namespace element_test_kinds;

// Only the two kind queries differ from Group, so the preview of 64 expected below, against 0 for
// a plain group, comes from these answers alone; the thumbnail stays at the group's 34.
class PathsCollection : public Group {
 public:
  bool IsPlainGroup() const override { return false; }
  bool IsPathsCollection() const override { return true; }
};

TEST(PictureSizes, ByKind) {
  Layer layer;
  Group group;
  PathsCollection paths;
  Cut cut;
  Image image;
  XCurve curve;
  struct Case {
    const XElement* element;
    int32_t preview, thumbnail;
  } cases[] = {
      {&layer, 0, 48}, {&group, 0, 34}, {&paths, 64, 34}, {&cut, 0, 48}, {&image, 64, 18}, {&curve, 64, 18},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.element->GetPreviewImageSize(), c.preview);
    EXPECT_EQ(c.element->GetListThumbnailSize(), c.thumbnail);
  }
}

TEST(PictureSizes, InvalidationClearsTheHoldersThatExist) {
  XCurve curve;
  curve.InvalidateImages(true, true);  // no holders: nothing happens
  u_XGWorld world(4, 4, kWorldOpaqueRGB, true, 1.0);
  curve.PreviewImage = new XThumbnailCGImage();
  curve.ListThumbnail = new XThumbnailCGImage();
  // Both holders are filled first, so an empty one later can only be the result of an
  // invalidation.
  curve.PreviewImage->SetFromWorld(&world, 0, nullptr);
  curve.ListThumbnail->SetFromWorld(&world, 0, nullptr);
  // The first flag stands for the preview, the second for the list thumbnail: (false, true) must
  // empty the thumbnail and leave the preview's image.
  curve.InvalidateImages(false, true);
  EXPECT_TRUE(curve.PreviewImage->HasImage());
  EXPECT_FALSE(curve.ListThumbnail->HasImage());
  // Clearing drops the image but keeps the holder, which is still queried through its pointer
  // afterwards.
  curve.InvalidateImages(true, false);
  EXPECT_FALSE(curve.PreviewImage->HasImage());
  // The element frees its holders.
}

}  // namespace
