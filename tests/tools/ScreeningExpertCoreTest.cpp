// The screening expert's core: its command table and the forwarding to the
// inspector (the inspector's re-reading during an apply leaves the controls
// alone), the dot-type rows kept positional to the object's dot types
// (show, duplicate, remove, reorder, apply), a row's show and apply, the
// section states, and the values the General tab hands over.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "colour/SwatchWidgets.h"
#include "docfile/Preferences.h"
#include "images/ScreenObject.h"
#include "tools/ScreeningExpertCore.h"

using namespace screening;

namespace {

constexpr uint64_t kClock = 20261228070000ULL;

// The core wired as the program wires it: a forwarded apply command makes
// the inspector apply (the General tab calls ApplyToScreenObject), then
// re-read the element, which shows it again.
struct Inspecting {
  Inspecting() {
    core.SetClock([] { return kClock; });
    core.ShowScreenObject(&object);
    core.EnableControls();
  }
  bool Inspector(CommandNumber command) {
    got.push_back(command);
    if (command == 402 || command == 9600) {
      // The re-reading of the element before and after the apply (here an
      // element that has not taken the edit): ignored while forwarding.
      core.ShowScreenObject(&stale);
      core.ApplyToScreenObject(&object);
      ++applies;
      core.ShowScreenObject(&stale);
    }
    return true;
  }
  XScreenObject object;
  XScreenObject stale;
  std::vector<CommandNumber> got;
  int applies = 0;
  int layouts = 0;
  ScreeningExpertCore core{[this](CommandNumber c) { return Inspector(c); }, [this] { ++layouts; }};
};

TEST(ScreeningExpertCore, CommandTableForwardsToTheInspector) {
  struct Case {
    CommandNumber command;
    std::vector<CommandNumber> forwarded;
    bool handled;
  };
  const Case cases[] = {
      {401, {401}, true},   {402, {402}, true},   {403, {403}, true},   {14002, {14002}, true},
      {7342, {402}, true},  {7355, {402}, true},  {7301, {402}, true},  {7333, {402}, true},
      {7363, {402}, true},  {7377, {402}, true},  {7405, {402}, true},  {7415, {402}, true},
      {7362, {402}, true},  {7443, {402}, true},  {7453, {402}, true},  {9600, {9600}, true},
      {9601, {9601}, true}, {9602, {9602}, true}, {9605, {9600}, true}, {7441, {}, true},
      {7446, {}, false},    {1234, {}, false},
  };
  for (const Case& c : cases) {
    Inspecting s;
    s.got.clear();
    EXPECT_EQ(s.core.DoCommand(c.command), c.handled) << c.command;
    EXPECT_EQ(s.got, c.forwarded) << c.command;
    EXPECT_FALSE(s.core.IsForwarding());
  }
}

TEST(ScreeningExpertCore, AChoiceReachesTheObjectThroughTheInspectorsApply) {
  Inspecting s;
  s.core.Controls().threshold = 70;  // typed, not yet applied
  s.core.DoCommand(7412);            // threshold dithering chosen
  EXPECT_EQ(s.applies, 1);
  EXPECT_EQ(s.object.Screen_DitherType, 1);
  EXPECT_EQ(s.object.Screen_Threshold, 70);
  // The re-reading during the apply did not refill the controls.
  EXPECT_EQ(s.core.Controls().ditherCommand, 7412);
  EXPECT_TRUE(s.core.Visibility().threshold);

  // The scan pop-up: the chosen item rebuilds the marks before the apply.
  s.object.ScreenScan = 1010;
  s.core.ShowScreenObject(&s.object);
  s.core.DoCommand(7342);
  EXPECT_EQ(s.object.ScreenScan, 1011);
  // Cell alignment 7355 with 7352 checked: 1 / 1.
  s.core.DoCommand(7352);
  s.core.DoCommand(7355);
  EXPECT_EQ(s.object.Screen_CellAlign_Hor, 1);
  EXPECT_EQ(s.object.Screen_CellAlign_Vert, 1);

  // The new-dither button twice: the counter twice, the seed kept.
  s.object.Screen_DitherType = 2;
  s.core.ShowScreenObject(&s.object);
  const double seed = s.object.Screen_RandomSeed;
  const int32_t counter = s.object.itsReservedInt;
  s.core.DoCommand(7362);
  s.core.DoCommand(7362);
  EXPECT_EQ(s.object.itsReservedInt, counter + 2);
  EXPECT_EQ(s.object.Screen_RandomSeed, seed);
}

TEST(ScreeningExpertCore, WithoutAnObjectNothingApplies) {
  Inspecting s;
  s.core.DisableControls();
  EXPECT_FALSE(s.core.ControlsEnabled());
  EXPECT_FALSE(s.core.ApplyToScreenObject(nullptr));
  ASSERT_EQ(s.core.Rows().size(), 1u);
  EXPECT_FALSE(s.core.Rows()[0].enabled);
  EXPECT_EQ(s.core.GetSelectedDotTypeIndex(), 0);
}

// A dot type told apart by its start position.
std::unique_ptr<XScreenDotType> DotTypeAt(double start) {
  auto d = std::make_unique<XScreenDotType>();
  d->Position_Start = start;
  return d;
}

std::vector<double> StartsOf(const XScreenObject& o) {
  std::vector<double> starts;
  for (const auto& d : o.itsDotTypes) starts.push_back(d->Position_Start);
  return starts;
}

TEST(ScreeningExpertCore, RowsFollowTheDotTypesPositionally) {
  Inspecting s;
  ASSERT_EQ(s.object.itsDotTypes.size(), 1u);  // a new object's one dot type
  ASSERT_EQ(s.core.Rows().size(), 1u);
  EXPECT_FALSE(s.core.Rows()[0].removeShown);

  // Three dot types after one: three rows, each with its remove button.
  s.object.itsDotTypes.clear();
  for (double start : {0.1, 0.2, 0.3}) s.object.itsDotTypes.push_back(DotTypeAt(start));
  s.core.ShowScreenObject(&s.object);
  ASSERT_EQ(s.core.Rows().size(), 3u);
  EXPECT_EQ(s.core.Rows()[1].startPercent, 20);
  for (const DotTypeRow& row : s.core.Rows()) EXPECT_TRUE(row.removeShown);

  // Row 2 dropped into the lower half of row 3 (rows 80 high): 1, 3, 2,
  // stored so at the next apply.
  const std::vector<int32_t> order = OrderAfterDrop({80, 80, 80}, 1, 232);
  s.core.ReorderRows(order);
  s.core.DoCommand(kCmdDotRowsReordered);
  EXPECT_EQ(StartsOf(s.object), (std::vector<double>{0.1, 0.3, 0.2}));

  // Duplicate the first row: the copy follows it, selected.
  s.core.DuplicateRow(0);
  EXPECT_EQ(s.core.GetSelectedDotTypeIndex(), 2);
  s.core.DoCommand(kCmdDotTypesChanged);
  ASSERT_EQ(s.object.itsDotTypes.size(), 4u);
  EXPECT_TRUE(s.object.itsDotTypes[1]->IsEqual(s.object.itsDotTypes[0].get()));

  // Remove down to one: that row hides its remove button, the object keeps
  // one dot type.
  for (int i = 0; i < 3; ++i) s.core.RemoveRow(1);
  ASSERT_EQ(s.core.Rows().size(), 1u);
  EXPECT_FALSE(s.core.Rows()[0].removeShown);
  s.core.DoCommand(kCmdDotTypesChanged);
  EXPECT_EQ(StartsOf(s.object), (std::vector<double>{0.1}));

  // Showing none leaves one empty row.
  s.core.ShowScreenObject(nullptr);
  ASSERT_EQ(s.core.Rows().size(), 1u);
  EXPECT_FALSE(s.core.Rows()[0].enabled);
  // An order that is no permutation changes nothing.
  s.core.ReorderRows({0, 0});
  EXPECT_EQ(s.core.Rows().size(), 1u);
}

TEST(ScreeningExpertCore, ARowShowsPerCentAndTheEndColourFollowsTheStart) {
  XScreenDotType d;
  d.Position_Start = 0.25;
  d.Shape_Start = 12;
  d.Shape_End = 11;  // the end pop-up knows no stars
  d.DoColor_Start = 0;
  d.DoColor_End = 1;
  DotTypeRow row;
  ShowDotTypeInRow(&row, &d, false);
  EXPECT_EQ(row.startPercent, 25);
  EXPECT_EQ(row.endPercent, 100);
  EXPECT_EQ(row.startShapeCommand, 7427);
  EXPECT_EQ(row.endShapeCommand, 7421);
  EXPECT_FALSE(row.endColour);  // shown off while the start is off
  row.startPercent = 40;
  ApplyRowToDotType(&row, &d);
  EXPECT_DOUBLE_EQ(d.Position_Start, 0.4);
  EXPECT_EQ(d.DoColor_End, 0);

  d.DoColor_Start = 1;
  d.DoColor_End = 1;
  ShowDotTypeInRow(&row, &d, false);
  EXPECT_TRUE(row.endColour);
  row.startColour = false;  // unchecking the start unchecks the end
  ApplyRowToDotType(&row, &d);
  EXPECT_EQ(d.DoColor_Start, 0);
  EXPECT_EQ(d.DoColor_End, 0);
  EXPECT_FALSE(row.endColour);
}

TEST(ScreeningExpertCore, SectionStatesSurviveAndStartWithGridAndDots) {
  Inspecting fresh;
  ScreeningExpertSettings states;
  fresh.core.GetSectionStates(&states);
  EXPECT_EQ(states.Visible_Grid, 1);
  EXPECT_EQ(states.Visible_Range, 0);
  EXPECT_EQ(states.Visible_Dither, 0);
  EXPECT_EQ(states.Visible_Extra, 0);
  EXPECT_EQ(states.Visible_Dots, 1);

  fresh.core.SetExpanded(ExpertSection::kGrid, false);
  fresh.core.SetExpanded(ExpertSection::kRange, true);
  fresh.core.GetSectionStates(&states);
  Inspecting again;
  const int before = again.layouts;
  again.core.SetSectionStates(states);
  EXPECT_GT(again.layouts, before);
  EXPECT_FALSE(again.core.IsExpanded(ExpertSection::kGrid));
  EXPECT_TRUE(again.core.IsExpanded(ExpertSection::kRange));
  EXPECT_TRUE(again.core.IsExpanded(ExpertSection::kDots));
}

TEST(ScreeningExpertCore, AValueFromTheGeneralTabIsKeptByTheNextApply) {
  Inspecting s;
  s.object.Screen_Threshold = 50;
  s.core.ShowScreenObject(&s.object);
  // The tab's threshold typed and Return: handed here first, then the
  // tab's apply stores it and this window's apply keeps it.
  s.core.ReceiveGeneralTabValue(ScreeningExpertCore::SharedValue::kThreshold, 64);
  EXPECT_EQ(s.core.Controls().threshold, 64);
  s.object.Screen_Threshold = 64;  // what the tab wrote
  EXPECT_FALSE(s.core.ApplyToScreenObject(&s.object));
  EXPECT_EQ(s.object.Screen_Threshold, 64);
  // A later apply from this window keeps it too.
  s.core.DoCommand(402);
  EXPECT_EQ(s.object.Screen_Threshold, 64);

  s.core.ReceiveGeneralTabValue(ScreeningExpertCore::SharedValue::kAlignVertical, 0);
  s.core.ReceiveGeneralTabValue(ScreeningExpertCore::SharedValue::kScanCode, 11);
  s.core.ReceiveGeneralTabValue(ScreeningExpertCore::SharedValue::kSeedKind, 1);
  s.core.ApplyToScreenObject(&s.object);
  EXPECT_EQ(s.object.Screen_CellAlign_Vert, 0);
  EXPECT_EQ(s.object.ScreenScan, 11);
  EXPECT_EQ(s.object.Screen_RandomSeedType, 1);
}

}  // namespace

namespace {

// The colour windows as the rows reach them.
struct MixersStandIn : SwatchMixers {
  bool ColorMixerExists() const override { return true; }
  void ColorSwatchRenamed(const xGradient_or_xColor*, const xCFStringHandler*) override {}
  bool GradientMixerExists() const override { return true; }
  void GradientSwatchRenamed(const xGradient_or_xColor*, const xCFStringHandler*) override {}
  bool OpenPaintInMixer(const xGradient_or_xColor* paint) override {
    opened.push_back(paint);
    return true;
  }
  std::vector<const xGradient_or_xColor*> opened;
};

TEST(ScreeningExpertCore, RowCommandsAndTheirMixers) {
  struct Case {
    CommandNumber command;
    std::vector<CommandNumber> sent;
    size_t rowsAfter;
  };
  const Case cases[] = {
      {7425, {9600}, 2},       {9600, {9600}, 2}, {9607, {9600}, 2}, {9603, {9600}, 3}, {9604, {9600}, 1},
      {9606, {9600, 9601}, 2}, {9612, {}, 2},     {9613, {}, 2},     {1234, {}, 2},
  };
  for (const Case& c : cases) {
    Inspecting s;
    s.object.itsDotTypes.push_back(std::make_unique<XScreenDotType>());
    s.core.ShowScreenObject(&s.object);
    s.got.clear();
    EXPECT_EQ(s.core.DoRowCommand(1, c.command), c.command != 1234) << c.command;
    EXPECT_EQ(s.got, c.sent) << c.command;
    EXPECT_EQ(s.core.Rows().size(), c.rowsAfter) << c.command;
    EXPECT_EQ(s.object.itsDotTypes.size(), c.sent.empty() ? 2u : c.rowsAfter) << c.command;
  }
  Inspecting s;
  EXPECT_EQ(s.core.DoRowCommand(5, 9600), false);  // no such row
  s.core.DoRowCommand(0, 7425);
  EXPECT_EQ(s.object.itsDotTypes[0]->Shape_Start, 10);

  // A double click hands that very paint to the mixers; without them
  // nothing happens.
  EXPECT_FALSE(s.core.OpenRowPaint(0, false));
  MixersStandIn mixers;
  InstallSwatchMixers(&mixers);
  s.got.clear();
  EXPECT_TRUE(s.core.DoRowCommand(0, 9613));
  EXPECT_TRUE(s.core.DoRowCommand(0, 9612));
  InstallSwatchMixers(nullptr);
  EXPECT_TRUE(s.got.empty());
  ASSERT_EQ(mixers.opened.size(), 2u);
  EXPECT_EQ(mixers.opened[0], s.core.Rows()[0].paints->FillColor_End);
  EXPECT_EQ(mixers.opened[1], s.core.Rows()[0].paints->FillColor_Start);
}

}  // namespace
