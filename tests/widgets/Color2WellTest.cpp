// The two-paint well: modes, part rectangles, dashed borders of switched-off
// parts, per-part clicks, drops and drop highlight codes.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "framework/DragEntries.h"
#include "framework/EventModifiers.h"
#include "tests/framework/AppFixture.h"
#include "tests/framework/ViewTestSupport.h"
#include "widgets/Appearance.h"
#include "widgets/Color2Well.h"
#include "widgets/ControlMetrics.h"

namespace {

class Recorder : public CBureaucrat {
 public:
  Recorder() : CBureaucrat(nullptr) {}
  bool DoCommand(CommandNumber command, void* = nullptr) override {
    commands.push_back(command);
    return true;
  }
  std::vector<CommandNumber> commands;
};

xColorObj Preset(PresetColor preset) {
  xColorObj c;
  c.SetStandardColor(preset);
  return c;
}

class Color2WellTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    InstallAppearanceModule();
    root = std::make_unique<TestRootView>(240, 120);
    // A well of 40 x 40 at (10, 10) and a source well beside it.
    well = new XColor2Well(root.get(), &supervisor, 40, 40, 10, 10, 0, 0);
    source = new XColorWell(root.get(), &supervisor, 30, 30, 150, 10, 0, 0, 0);
    well->SetDoubleClickCommand(601);
    well->SetSecondDoubleClickCommand(602);
    well->SetDropCommand(611);
    well->SetSecondDropCommand(612);
  }
  void TearDown() override {
    for (DragSession* s : sessions) {
      FreeDragSession(s);
      delete s;
    }
    root.reset();
    AppTest::TearDown();
  }
  DragEntryList* DragOf(PresetColor preset) {
    const xColorObj colour = Preset(preset);
    source->SetColor(&colour, 0);
    auto* session = new DragSession;
    InitDragSession(session);
    sessions.push_back(session);
    EXPECT_TRUE(source->ProvideDragData(session, IntPoint{5, 5}, nullptr));
    return session->entries;
  }
  void Render() {
    auto bitmap = host::Bitmap::Create(240, 120, host::PixelLayout::kPremultipliedARGB);
    host::GraphicsContext c{*bitmap};
    root->Draw(MakeRect(0, 0, 240, 120), &c);
    c.Flush();
  }
  // Points of the two parts of the 40 x 40 well (the pane's own
  // coordinates).
  static constexpr IntPoint kFirst{2, 2};
  static constexpr IntPoint kSecond{20, 20};

  std::unique_ptr<TestRootView> root;
  Recorder supervisor;
  XColor2Well* well = nullptr;
  XColorWell* source = nullptr;
  std::vector<DragSession*> sessions;
};

TEST_F(Color2WellTest, ModesEnableAndPartsAreInsetByTheirOwnQuarters) {
  EXPECT_EQ(well->GetTwoPaintMode(), 0);
  well->SetTwoPaintMode(1);
  EXPECT_TRUE(well->IsEnabled());
  well->SetTwoPaintMode(0);
  EXPECT_FALSE(well->IsEnabled());
  well->SetTwoPaintMode(3);
  EXPECT_TRUE(well->IsEnabled());
  // A non-square well: the part is inset by the content inset, then by a
  // quarter of its own width and of its own height.
  const int32_t c = GetWellContentInset();
  const IntRect wide{0, 0, 40, 100};
  const IntRect s = well->SecondPartRect(wide);
  const int32_t w = 100 - 2 * c, h = 40 - 2 * c;
  EXPECT_EQ(s.left, c + w / 4);
  EXPECT_EQ(s.right, 100 - c - w / 4);
  EXPECT_EQ(s.top, c + h / 4);
  EXPECT_EQ(s.bottom, 40 - c - h / 4);
  well->itsStacked = 1;
  const IntRect lower = well->SecondPartRect(wide);
  EXPECT_EQ(lower.top, 20);
  EXPECT_EQ(lower.bottom, 40);
  EXPECT_EQ(lower.left, 0);
}

TEST_F(Color2WellTest, SwitchedOffPartsAreDashedAndRefuseDropsButClickStill) {
  well->SetTwoPaintMode(3);
  well->SetPartsEnabled(0, 0);
  Render();
  EXPECT_TRUE(well->LastFirstBorderDashed());
  EXPECT_TRUE(well->LastSecondBorderDashed());
  DragEntryList* black = DragOf(kPresetCMYKBlack);
  EXPECT_FALSE(well->AcceptsDragEntries(black));
  EXPECT_EQ(well->ReceiveDropItem(black, 1, false, kSecond), 0);
  xColorObj second;
  well->GetSecondColor(&second);
  const xColorObj white = Preset(kPresetCMYKPaperWhite);
  EXPECT_TRUE(second.IsEqual(&white, true));
  EXPECT_TRUE(supervisor.commands.empty());
  // Clicks work: a double click on the second part sends its command.
  EventModifiers twice{};
  twice.clickCount = 2;
  ASSERT_TRUE(well->BeginTracking(kSecond, &twice));
  EXPECT_EQ(well->GetPartCode(), 2);
  well->EndTracking(kSecond, &twice, false);
  EXPECT_EQ(well->GetPartCode(), 0);
  ASSERT_TRUE(well->BeginTracking(kFirst, &twice));
  well->EndTracking(kFirst, &twice, false);
  EXPECT_EQ(supervisor.commands, (std::vector<CommandNumber>{602, 601}));

  // Enabled, the parts take their drops.
  well->SetPartsEnabled(1, 1);
  Render();
  EXPECT_FALSE(well->LastFirstBorderDashed());
  EXPECT_TRUE(well->AcceptsDragEntries(black));
  EXPECT_EQ(well->ReceiveDropItem(black, 1, false, kSecond), 0);
  well->GetSecondColor(&second);
  const xColorObj blackColour = Preset(kPresetCMYKBlack);
  EXPECT_TRUE(second.IsEqual(&blackColour, true));
  EXPECT_EQ(supervisor.commands.back(), 612);
}

TEST_F(Color2WellTest, DropHighlightCodesFollowThePartAndEquality) {
  well->SetTwoPaintMode(3);
  well->SetPartsEnabled(1, 1);
  // Over the second part with its own paint: no highlight.
  DragEntryList* white = DragOf(kPresetCMYKPaperWhite);
  well->TrackDropHighlight(white, kSecond);
  EXPECT_EQ(well->GetPartCode(), 0);
  // Over the first part with another paint: the first part lights up.
  DragEntryList* black = DragOf(kPresetCMYKBlack);
  well->TrackDropHighlight(black, kFirst);
  EXPECT_EQ(well->GetPartCode(), 3);
  well->TrackDropHighlight(black, kSecond);
  EXPECT_EQ(well->GetPartCode(), 4);
  well->DragExited(false);
  EXPECT_EQ(well->GetPartCode(), 0);
  // Mode 2: the second double-click command even with code 1.
  well->SetTwoPaintMode(2);
  EventModifiers twice{};
  twice.clickCount = 2;
  ASSERT_TRUE(well->BeginTracking(kFirst, &twice));
  EXPECT_EQ(well->GetPartCode(), 2);
  well->EndTracking(kFirst, &twice, false);
  EXPECT_EQ(supervisor.commands, std::vector<CommandNumber>{602});
}

}  // namespace
