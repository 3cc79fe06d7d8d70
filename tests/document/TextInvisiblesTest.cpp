// Text previews ask the application state whether to show invisible
// characters.
#include <gtest/gtest.h>

#include "document/AppStateSettings.h"
#include "element_kinds/TextCommon.h"

namespace {

TEST(TextInvisibles, FollowTheApplicationState) {
  XAppStateSettings settings;
  XAppStateSettings* const saved = gAppStateSettings;
  gAppStateSettings = nullptr;
  EXPECT_FALSE(ShowInvisibleCharacters());
  gAppStateSettings = &settings;
  settings.SpirelleControlShowInvisibles = 1;
  EXPECT_TRUE(ShowInvisibleCharacters());
  settings.SpirelleControlShowInvisibles = 0;
  EXPECT_FALSE(ShowInvisibleCharacters());
  gAppStateSettings = saved;
}

}  // namespace
