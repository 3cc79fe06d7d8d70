// Control metrics by size and by whether the system version is known yet.
#include <gtest/gtest.h>

#include "foundation/AppCore.h"
#include "widgets/ControlMetrics.h"

namespace {

// Checks the control metric functions against fixed pixel values and grey levels. They take a size
// code, where 1 is small and 2 is mini, and many also depend on the global gSystemVersion. Each
// test sets that global before the calls that depend on it, and the fixture puts the old value
// back afterwards.
class MetricsTest : public ::testing::Test {
 protected:
  void SetUp() override { saved = gSystemVersion; }
  // Runs even when an expectation fails, so a version set here can't leak into later tests in the
  // same process.
  void TearDown() override { gSystemVersion = saved; }
  double saved = 0;
};

TEST_F(MetricsTest, SizesOtherThanSmallAndMiniAreRegular) {
  gSystemVersion = 10.14;
  using Metric = int32_t (*)(int32_t);
  struct Row {
    const char* name;
    // A plain function pointer, so one loop can check every metric that takes only a size.
    Metric metric;
    int32_t regular, small, mini;
  } rows[] = {
      {"push spacing", GetPushButtonSpacing, 12, 12, 8},  {"tool", GetToolButtonHeight, 24, 20, 20},
      {"edit", GetEditTextHeight, 22, 19, 16},            {"popup rows", GetPopupRowSpacing, 12, 8, 5},
      {"gap", GetControlGapH, 4, 8, 5},                   {"advance", GetRowAdvance, 22, 20, 18},
      {"static", GetStaticTextHeight, 20, 17, 14},        {"rows", GetRowSpacing, 12, 8, 6},
      {"tight", GetRowSpacingTight, 8, 4, 2},             {"label field", GetLabelFieldGap, 8, 8, 5},
      {"pane h", GetPaneMarginH, 10, 10, 8},              {"pane v", GetPaneMarginV, 10, 10, 8},
      {"dialog h", GetDialogMarginH, 20, 20, 18},         {"dialog v", GetDialogMarginV, 20, 20, 18},
      {"group v", GetGroupSpacingV, 16, 16, 14},          {"group h", GetGroupSpacingH, 16, 16, 14},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.metric(1), r.small) << r.name;
    EXPECT_EQ(r.metric(2), r.mini) << r.name;
    // Unlisted codes, negative ones included, must fall back to regular: the edit height for 99 is
    // 22, as for 0.
    for (int32_t size : {0, 3, -1, 99}) EXPECT_EQ(r.metric(size), r.regular) << r.name << " size " << size;
  }
  int32_t h = 0, v = 0;
  GetTitleInset(2, &h, &v);
  EXPECT_EQ(h, 4);
  EXPECT_EQ(v, 4);
  GetTitleInset(7, &h, &v);
  EXPECT_EQ(h, 16);
  EXPECT_EQ(v, 16);
}

TEST_F(MetricsTest, BeforeTheVersionIsKnown) {
  // Zero stands for a version not yet known. Small and mini edit heights are then both 18, against
  // 19 and 16 at 10.14.
  gSystemVersion = 0;
  EXPECT_EQ(GetEditTextHeight(1), 18);
  EXPECT_EQ(GetEditTextHeight(0), 20);
  EXPECT_EQ(GetEditTextHeight(2), 18);
  EXPECT_EQ(GetStaticTextHeight(0), 18);
  EXPECT_EQ(GetStaticTextHeight(2), 16);
  EXPECT_EQ(GetRowSpacing(0), 12);
  EXPECT_EQ(GetRowSpacing(1), 6);
  EXPECT_EQ(GetPushButtonHeight(1), 20);
  EXPECT_EQ(GetToolButtonHeight(0), 20);
  EXPECT_EQ(GetPickerButtonHeight(), 20);
  EXPECT_EQ(GetWellContentInset(), 7);
  EXPECT_EQ(GetInfoBarHeight(), 21);
  EXPECT_EQ(GetSmallGapH(0), 3);
  int32_t h = 0, v = 0;
  GetTitleInset(0, &h, &v);
  EXPECT_EQ(h, 7);
  // Changing the version mid-test shows that results follow the current value: the small push
  // button drops from 20 to 17.
  gSystemVersion = 10.14;
  EXPECT_EQ(GetPushButtonHeight(1), 17);
  EXPECT_EQ(GetPushButtonHeight(0), 20);
  EXPECT_EQ(GetPickerButtonHeight(), 21);
  EXPECT_EQ(GetInfoBarHeight(), 17);
  EXPECT_EQ(GetSmallGapH(0), 4);
}

TEST_F(MetricsTest, SpecialCasesAndGreys) {
  EXPECT_EQ(GetScrollBarWidth(0), 15);
  EXPECT_EQ(GetScrollBarWidth(4), 15);
  EXPECT_EQ(GetScrollBarWidth(1), 11);
  EXPECT_EQ(GetScrollBarWidth(2), 11);
  // Here 3 has a width of its own, unlike in the table above, while 4 falls back to 15.
  EXPECT_EQ(GetScrollBarWidth(3), 12);
  gSystemVersion = 10.14;
  EXPECT_EQ(GetChasingArrowsSize(1), 15);
  EXPECT_EQ(GetChasingArrowsSize(0), 32);
  EXPECT_DOUBLE_EQ(GetLightModeGray90(), 0.90);
  EXPECT_DOUBLE_EQ(GetLightModeGray67(), 0.67);
  // Numerically below 10.14, so the older values apply: 0.90 becomes 0.87, though the last grey
  // below stays 0.95.
  gSystemVersion = 10.04;
  EXPECT_EQ(GetChasingArrowsSize(1), 16);
  EXPECT_DOUBLE_EQ(GetLightModeGray90(), 0.87);
  EXPECT_DOUBLE_EQ(GetLightModeGray93(), 0.90);
  EXPECT_DOUBLE_EQ(GetLightModeGray82(), 0.75);
  EXPECT_DOUBLE_EQ(GetLightModeGray95(), 0.95);
  EXPECT_TRUE(UseOwnControlDrawing());
  EXPECT_TRUE(UseModernControlStyle());
  EXPECT_EQ(GetImageWellThickness(), 3);
  EXPECT_EQ(GetCheckBoxWidth(5), 12);
  EXPECT_EQ(GetCheckBoxHeight(0), 18);
}

}  // namespace
