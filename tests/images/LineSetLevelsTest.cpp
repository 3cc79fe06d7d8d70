// The image levels below a line set: gathered from every image below it,
// sorted, with close entries merged; none without images or levels.
#include <gtest/gtest.h>

#include <memory>

#include "element_kinds/LineSet.h"
#include "foundation/PtrArray.h"
#include "images/ImageCommon.h"
#include "images/ImageLevels.h"
#include "images/ImageStackSampling.h"
#include "images/LineSetLevels.h"
#include "tests/elements/ElementTestKinds.h"

using namespace element_test_kinds;

namespace {

class LineSetLevelsTest : public NamedLayer {};

void GiveLevels(XImageCommon* image, std::initializer_list<double> outputs) {
  if (image->levels == nullptr) image->levels = new ImageLevelList();
  for (double v : outputs) {
    auto* level = new xImageLevel();
    level->Set(0, v);
    image->levels->Append(level);
  }
}

}  // namespace

TEST_F(LineSetLevelsTest, LevelsOfTheImagesBelowSortedAndMerged) {
  ASSERT_TRUE(LineSetImageLevelsInstalled());
  (void)&CollectImagesBelowElement;  // the sampling services are linked in
  XImageCommon* a = Make<XImageCommon>("a");
  XImageCommon* b = Make<XImageCommon>("b");
  XLineSetObject* lines = Make<XLineSetObject>("l");
  GiveLevels(a, {0.7, 0.2});
  GiveLevels(b, {0.45});
  ASSERT_EQ(Chain(), "a b l");
  int32_t flag = 0;
  ImageLevelList* list = lines->CollectImageLevels(&flag, 0);
  EXPECT_EQ(flag, 1);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetCount(), 3);
  EXPECT_EQ(list->GetItem(1)->output, 0.2);
  EXPECT_EQ(list->GetItem(2)->output, 0.45);
  EXPECT_EQ(list->GetItem(3)->output, 0.7);
  DeleteImageLevels(&list);

  // Images without levels: the flag, but no list.
  DeleteImageLevels(&a->levels);
  DeleteImageLevels(&b->levels);
  list = lines->CollectImageLevels(&flag, 0);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(list, nullptr);
}
