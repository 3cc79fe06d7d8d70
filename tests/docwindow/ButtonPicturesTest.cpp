// The pictures of the document window's buttons: every id the bars' buttons
// are given resolves, through the application's image cache, to a picture
// with its four files (light and dark, single and double resolution), the
// double ones twice the single ones' size; tool and header pictures fit the
// 22-pixel buttons, the information bar's its 16-pixel ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "docwindow/DocWindowButtons.h"
#include "elements/ElementKinds.h"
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

// Every picture a list row or cell draws resolves with its four files: the
// kind icon of every element kind, with and without a second base, the
// switches of the layers list and the cells, and a cut's status marks.
TEST_F(ButtonPictures, EveryListPictureResolvesWithItsFourFiles) {
  const ElementTypeCode kinds[] = {1,    2,    3,    4,    5,    6,    7,    8,    9,    19,   21,   22,   99,
                                   101,  102,  103,  903,  904,  950,  1000, 1100, 1101, 1102, 1103, 2000, 2001,
                                   2002, 3001, 3002, 3010, 3011, 3020, 3101, 3201, 3202, 3203, 3204, 3205, 3206,
                                   5000, 5100, 6000, 6100, 6200};
  std::set<int32_t> ids = {2981,  2982,  2991,  2992,  2993,  2994,  2995,  2996,  2997,  3000,  3001,
                           3002,  6141,  6142,  13001, 13011, 13021, 13031, 14661, 14671, 14681, 14691,
                           14701, 14711, 14721, 14731, 14741};
  for (ElementTypeCode kind : kinds)
    for (bool second : {false, true}) ids.insert(GetKindIconIDFor(kind, second));
  for (int32_t id : ids) {
    SCOPED_TRACE(id);
    const XCachedCGImage* image = app->GetCachedImage(id);
    ASSERT_NE(image, nullptr);
    for (int32_t kind : {1, 2}) {
      const auto single = Pixels(image, kind, 1);
      const auto twice = Pixels(image, kind, 2);
      ASSERT_GT(single.first, 0) << "kind " << kind;
      EXPECT_EQ(twice.first, 2 * single.first) << "kind " << kind;
      EXPECT_EQ(single.second, 16) << "kind " << kind;  // the rows' 16-pixel box
    }
  }
}

}  // namespace
