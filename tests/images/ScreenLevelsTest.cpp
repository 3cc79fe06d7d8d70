// The image levels below a screen object: none and flag 0 without images;
// with images the flag, and their levels sorted with close ones merged.
#include <gtest/gtest.h>

#include "foundation/PtrArray.h"
#include "images/ImageCommon.h"
#include "images/ImageLevels.h"
#include "images/ScreenObject.h"
#include "tests/elements/ElementTestKinds.h"

using namespace element_test_kinds;

namespace {

class ScreenLevelsTest : public NamedLayer {};

void GiveLevels(XImageCommon* image, std::initializer_list<double> outputs) {
  if (image->levels == nullptr) image->levels = new ImageLevelList();
  for (double v : outputs) {
    auto* level = new xImageLevel();
    level->Set(0, v);
    image->levels->Append(level);
  }
}

TEST_F(ScreenLevelsTest, LevelsOfTheImagesBelow) {
  XScreenObject* alone = Make<XScreenObject>("s0");
  int32_t flag = -1;
  EXPECT_EQ(alone->CollectImageLevels(&flag, 0), nullptr);
  EXPECT_EQ(flag, 0);

  XImageCommon* a = Make<XImageCommon>("a");
  XImageCommon* b = Make<XImageCommon>("b");
  XScreenObject* screen = Make<XScreenObject>("s");
  ASSERT_EQ(Chain(), "a b s0 s");  // images are drawn first
  GiveLevels(a, {0.8, 0.1});
  GiveLevels(b, {0.5, 0.5 + 1e-9});
  ImageLevelList* list = screen->CollectImageLevels(&flag, 0);
  EXPECT_EQ(flag, 1);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetCount(), 3);  // the two close levels merged
  EXPECT_EQ(list->GetItem(1)->output, 0.1);
  EXPECT_NEAR(list->GetItem(2)->output, 0.5, 1e-6);
  EXPECT_EQ(list->GetItem(3)->output, 0.8);
  DeleteImageLevels(&list);

  // Images without levels: the flag, but no list.
  DeleteImageLevels(&a->levels);
  DeleteImageLevels(&b->levels);
  flag = 0;
  EXPECT_EQ(screen->CollectImageLevels(&flag, 0), nullptr);
  EXPECT_EQ(flag, 1);
}

}  // namespace
