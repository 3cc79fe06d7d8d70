// The pictures of the document window's buttons: every id the bars' buttons
// are given resolves, through the application's image cache, to a picture
// with its four files (light and dark, single and double resolution), the
// double ones twice the single ones' size; tool and header pictures fit the
// 22-pixel buttons, the information bar's its 16-pixel ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "docwindow/DocWindowButtons.h"
#include "framework/CachedImage.h"
#include "tests/framework/AppFixture.h"

namespace {

using ButtonPictures = AppTest;

// Pixel width and height of a variant (kind 1 light, 2 dark) at a scale;
// -1 when that file is missing.
std::pair<double, double> Pixels(const XCachedCGImage* image, int32_t kind, double scale) {
  const XNSImageRef variant = image->GetVariant(kind);
  const host::Image rep = variant ? variant->GetRepresentation(scale) : host::Image();
  if (!rep) return {-1, -1};
  return {rep.GetWidth(), rep.GetHeight()};
}

TEST_F(ButtonPictures, EveryButtonPictureIdResolvesWithItsFourFiles) {
  const std::vector<int32_t> ids = docwindow::ButtonPictureIds();
  // 27 header buttons and 24 tools with two pictures each, 7 bar buttons of
  // which 4 have a pressed picture, the preview button's four.
  EXPECT_EQ(ids.size(), size_t(27 * 2 + 24 * 2 + 7 + 4 + 4));
  for (int32_t id : std::set<int32_t>(ids.begin(), ids.end())) {
    SCOPED_TRACE(id);
    const XCachedCGImage* image = app->GetCachedImage(id);
    ASSERT_NE(image, nullptr);
    for (int32_t kind : {1, 2}) {
      const auto single = Pixels(image, kind, 1);
      const auto twice = Pixels(image, kind, 2);
      ASSERT_GT(single.first, 0) << "kind " << kind;
      EXPECT_EQ(twice.first, 2 * single.first) << "kind " << kind;
      EXPECT_EQ(twice.second, 2 * single.second) << "kind " << kind;
      EXPECT_LE(std::max(single.first, single.second), 16) << "kind " << kind;
    }
  }
}

// The tool palette's pictures differ from one another: no two tools share a
// drawing, and a tool's pressed picture is not its normal one.
TEST_F(ButtonPictures, EachToolHasItsOwnPictureAndAPressedForm) {
  const std::vector<int32_t> ids = docwindow::ButtonPictureIds();
  // The tools follow the 27 header buttons' pairs.
  const size_t first = 27 * 2;
  std::set<std::vector<uint8_t>> drawings;
  for (size_t i = first; i < first + 48; i += 2) {
    SCOPED_TRACE(ids[i]);
    auto pixels = [&](int32_t id) {
      const XCachedCGImage* image = app->GetCachedImage(id);
      const XNSImageRef variant = image ? image->GetVariant(1) : XNSImageRef();
      const host::Image rep = variant ? variant->GetRepresentation(1) : host::Image();
      return rep ? rep.ToRGBA() : std::vector<uint8_t>();
    };
    const std::vector<uint8_t> normal = pixels(ids[i]);
    ASSERT_FALSE(normal.empty());
    EXPECT_NE(normal, pixels(ids[i + 1]));
    EXPECT_TRUE(drawings.insert(normal).second) << "drawn like another tool";
  }
}

}  // namespace
