// The application's named pictures -100 and -101 tinted with the theme's
// fixed greys once the appearance module is installed.
#include <gtest/gtest.h>

#include "framework/CachedImage.h"
#include "framework/ImageWrappers.h"
#include "tests/framework/AppFixture.h"
#include "widgets/Appearance.h"

namespace {

using BackgroundKindsTest = AppTest;

TEST_F(BackgroundKindsTest, NamedPicturesGetTheirStateTints) {
  // Without the module nothing is tinted.
  InstallAppearanceServices(nullptr);
  app->InitBackgroundKinds();
  XCachedCGImage* action = app->GetCachedImage(-100);
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->GetVariant(13), nullptr);
  InstallAppearanceModule();
  app->InitBackgroundKinds();
  for (int32_t id : {-100, -101}) {
    XCachedCGImage* picture = app->GetCachedImage(id);
    ASSERT_NE(picture, nullptr) << id;
    // Without the desktop's picture (no icon theme here) there is nothing
    // to tint; -100 has its fixed size and always has a base.
    if (id == -101 && picture->GetVariant(1) == nullptr) continue;
    for (int32_t kind : {4, 5, 7, 8, 10, 11, 13, 14, 16, 17, 19, 20, 22, 23, 25, 26})
      EXPECT_NE(picture->GetVariant(kind), nullptr) << "picture " << id << " kind " << kind;
  }
  InstallAppearanceServices(nullptr);
}

}  // namespace
