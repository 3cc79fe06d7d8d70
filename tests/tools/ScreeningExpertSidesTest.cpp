// The screening expert's faces towards the General tab and the document:
// installed while it lives, the tab's calls reach its core, and the
// document reads the chosen dot type only while the window is open.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "document/DocPanels.h"
#include "images/ScreenObject.h"
#include "inspector/ToolWindowLinks.h"
#include "tools/ScreeningExpertCore.h"
#include "tools/ScreeningExpertSides.h"

using namespace screening;

namespace {

TEST(ScreeningExpertSides, InstalledWhileTheExpertLivesAndReachItsCore) {
  int forwarded = 0;
  ScreeningExpertCore core([&](CommandNumber) { return ++forwarded > 0; }, [] {});
  {
    ScreeningExpertSides sides(&core);
    inspector::ScreeningExpertLink* link = inspector::GetScreeningExpertLink();
    ASSERT_EQ(link, &sides);
    ASSERT_EQ(GetDocToolWindowsSide(), &sides);

    XScreenObject object;
    object.itsDotTypes.push_back(std::make_unique<XScreenDotType>());
    link->ShowScreenObject(&object);
    link->EnableControls();
    EXPECT_TRUE(core.ControlsEnabled());
    ASSERT_EQ(core.Rows().size(), 2u);
    link->ReceiveGeneralTabValue(inspector::ScreeningSharedValue::kThreshold, 61);
    EXPECT_FALSE(link->ApplyToScreenObject(nullptr));
    EXPECT_TRUE(link->ApplyToScreenObject(&object));
    EXPECT_EQ(object.Screen_Threshold, 61);

    // The document's side: the chosen dot type from 1; the refraction-font
    // half answers closed and none.
    DocToolWindowsSide* windows = GetDocToolWindowsSide();
    EXPECT_FALSE(windows->IsScreeningExpertOpen());
    sides.SetWindowOpen(true);
    EXPECT_TRUE(windows->IsScreeningExpertOpen());
    EXPECT_EQ(windows->GetChosenDotType(), 0);
    windows->ShowDotTypeEntry(2);
    EXPECT_EQ(windows->GetChosenDotType(), 2);
    windows->ShowDotTypeEntry(3);  // no such row: the choice stays
    EXPECT_EQ(windows->GetChosenDotType(), 2);
    EXPECT_FALSE(windows->IsRefractionFontWindowOpen());
    EXPECT_EQ(windows->GetChosenStripe(), 0);

    link->DisableControls();
    EXPECT_FALSE(core.ControlsEnabled());
    EXPECT_EQ(windows->GetChosenDotType(), 0);  // one empty row, not chosen
  }
  EXPECT_EQ(inspector::GetScreeningExpertLink(), nullptr);
  EXPECT_EQ(GetDocToolWindowsSide(), nullptr);
  EXPECT_EQ(forwarded, 0);  // nothing here was a control's command
}

}  // namespace
