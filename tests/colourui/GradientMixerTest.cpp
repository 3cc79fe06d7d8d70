// The gradient mixer's window, pane and stop rows on the headless backend:
// what the window tells its supervisor when it shows, closes and changes
// supervisor; reversing, a colour dropped on the well, unlinking, the stop
// list turned off and on; the swatch link quiet during a ramp drag; a
// swatch renamed; the rows' length and percent modes, their one change per
// application, and the list's overflow.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "colour/ColorObj.h"
#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "colour/SwatchWidgets.h"
#include "colourui/GradientColorPane.h"
#include "colourui/GradientControl.h"
#include "colourui/GradientMixerDirector.h"
#include "framework/DragEntries.h"
#include "framework/ViewBridge.h"
#include "framework/Window.h"
#include "framework/WindowBridge.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"
#include "tests/framework/AppFixture.h"
#include "tests/framework/ViewTestSupport.h"
#include "widgets/Appearance.h"
#include "widgets/ArrowPopupPane.h"
#include "widgets/Button.h"
#include "widgets/CheckBox.h"
#include "widgets/ColorWell.h"
#include "widgets/ControlMetrics.h"
#include "widgets/DecorativePanes.h"
#include "widgets/DialogTextWButton.h"
#include "inspector/LiveText.h"
#include "inspector/LiveWindow.h"
#include "framework/Desktop.h"
#include "framework/Application.h"
#include "widgets/ScrollPane.h"
#include "widgets/StringText.h"
#include "widgets/ValuePopups.h"

namespace {

// Stands in for the document as the mixer's supervisor. It answers true to every command and logs
// the number, so nothing travels further up and a test can check both how often a command came and
// in which order.
class Recorder : public CBureaucrat {
 public:
  Recorder() : CBureaucrat(nullptr) {}
  bool DoCommand(CommandNumber command, void* = nullptr) override {
    commands.push_back(command);
    return true;
  }
  int Count(CommandNumber c) const { return int(std::count(commands.begin(), commands.end(), c)); }
  std::vector<CommandNumber> commands;
};

xColorObj RGB(double r, double g, double b) {
  xColorObj c;
  c.SetRGB(0, nullptr, nullptr, r, g, b);
  return c;
}

// Replaces the gradient's stops with the given ones, each with a midpoint of 0.5. DeleteStops has
// to come first, because the assignment after it overwrites itsStops. The stops are appended in
// the order given and not sorted here, so callers list the positions ascending.
void MakeStops(xGradientObj* g, const std::vector<std::pair<double, xColorObj>>& stops) {
  g->DeleteStops();
  g->itsStops = new CPtrArray<xGradientColorPoint>();
  for (const auto& [position, colour] : stops) g->itsStops->Append(new xGradientColorPoint(1, &colour, position, 0.5));
}

// The gradient owns its name, so the old one is deleted before the pointer is replaced. An unnamed
// gradient works too, since deleting a null pointer does nothing.
void Name(xGradientObj* g, const char* name) {
  delete g->itsName;
  g->itsName = new xCFStringHandler();
  g->itsName->AppendCString(name);
}

// Runs a real mixer director with a recorder in the document's place. Each test starts with
// `first` as the supervisor and an empty log; `second` is there for the switch of supervisor.
class GradientMixerTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    InstallViewBridge();
    InstallWindowBridge();
    InstallAppearanceModule();
    mixer = std::make_unique<XGradientMixerDirector>(app.get(), 0);
    // The global is a plain pointer to the director that the unique_ptr owns. TearDown expects it
    // to be null once the director is gone, so destroying the director has to clear it.
    gGradientMixer = mixer.get();
    pane = mixer->GetPane();
    app->RetargetFloatingDirectors(&first);
    // Retargeting can itself send commands to the new supervisor, so the log is emptied before the
    // test body starts counting.
    first.commands.clear();
  }
  void TearDown() override {
    // The mixer goes first, while the window, view and appearance services its window and panes
    // were built on are still installed. The services are then removed in the reverse of the order
    // in which SetUp installed them.
    mixer.reset();
    EXPECT_EQ(gGradientMixer, nullptr);
    InstallAppearanceServices(nullptr);
    InstallWindowBridgeServices(nullptr);
    InstallViewBridgeServices(nullptr);
    AppTest::TearDown();
  }
  // Shown, named "Ramp" and linked, as the person sets it up.
  void Link() {
    // The director reports an active link only while its window is visible, so the window is shown
    // before the three flags are set and the gradient is handed over.
    mixer->SelectWindow();
    pane->itsOptions = pane->itsNamed = pane->itsLink = 1;
    xGradientObj g;
    MakeStops(&g, {{0, RGB(1, 0, 0)}, {1, RGB(0, 0, 1)}});
    Name(&g, "Ramp");
    mixer->SetGradient(&g, 0);
    // A failed ASSERT in a helper leaves the helper and not the test that called it, so the test
    // body would still run on, with the log not cleared.
    ASSERT_TRUE(mixer->IsSwatchLinkActive());
    first.commands.clear();
  }
  std::vector<double> Positions() {
    std::vector<double> out;
    // Stops are numbered from 1, so the loop runs up to and including the count.
    for (int32_t i = 1; i <= pane->GetGradient()->GetStopCount(); ++i)
      out.push_back(pane->GetGradient()->GetStop(i)->itsPosition);
    return out;
  }

  // Declared before the mixer, so that the recorders outlive it: members are destroyed in reverse
  // order, and the mixer holds one of them as its supervisor.
  Recorder first, second;
  std::unique_ptr<XGradientMixerDirector> mixer;
  XGradientMixerPane* pane = nullptr;
};

TEST_F(GradientMixerTest, TheWindowTellsItsSupervisorWhenItShowsClosesAndMoves) {
  mixer->SelectWindow();
  EXPECT_EQ(first.commands, (std::vector<CommandNumber>{kGradientChanged})) << "shown from hidden: 672 once";
  first.commands.clear();
  mixer->SelectWindow();
  EXPECT_TRUE(first.commands.empty()) << "already shown: nothing";
  // A document switch: 671 to the old supervisor, then 672 to the new one.
  app->RetargetFloatingDirectors(&second);
  EXPECT_EQ(first.commands, (std::vector<CommandNumber>{kGradientGuidesOff}));
  EXPECT_EQ(second.commands, (std::vector<CommandNumber>{kGradientChanged}));
  second.commands.clear();
  mixer->CloseWindow(mixer->GetWindow());
  EXPECT_EQ(second.Count(kGradientGuidesOff), 1);
  // Hidden, neither the guides nor the link answer yes.
  pane->itsOptions = pane->itsNamed = pane->itsLink = pane->itsGuides = 1;
  // The pane answers from its flags alone. The director also requires a visible window, which is
  // why it says no after HideWindow although the flags are unchanged.
  EXPECT_TRUE(pane->IsSwatchLinkActive());
  mixer->GetWindow()->HideWindow(0);
  EXPECT_FALSE(mixer->IsSwatchLinkActive());
  EXPECT_FALSE(mixer->AreGuidesShown());
}

TEST_F(GradientMixerTest, FrontmostWhenItOrTheLiveWindowIsTheTopFloatingOne) {
  EXPECT_FALSE(mixer->IsFrontmost());
  mixer->SelectWindow();
  ASSERT_EQ(gDesktop->GetTopWindow(true), mixer->GetWindow());
  EXPECT_TRUE(mixer->IsFrontmost());
  auto* live = new XLiveDirector(app.get());
  live->SelectWindow();
  ASSERT_NE(gLivePane, nullptr);
  ASSERT_EQ(gDesktop->GetTopWindow(true), live->GetWindow());
  // The live window now lies above the mixer, yet the mixer still counts as frontmost, so that
  // working in the live window does not take that standing away from it.
  EXPECT_TRUE(mixer->IsFrontmost());
  mixer->GetWindow()->HideWindow(0);
  // The live window is still open here, but it does not stand in for a mixer that is itself
  // hidden.
  EXPECT_FALSE(mixer->IsFrontmost());
  live->Close(true, true);
}

TEST_F(GradientMixerTest, ReversingMirrorsAndSortsTheStops) {
  xGradientObj g;
  MakeStops(&g, {{0.2, RGB(1, 0, 0)}, {0.9, RGB(0, 0, 1)}});
  mixer->SetGradient(&g, 0);
  pane->DoCommand(kGradientReverse);
  ASSERT_EQ(pane->GetGradient()->GetStopCount(), 2);
  // Each position p becomes 1 - p: red goes from 0.2 to 0.8 and blue from 0.9 to 0.1. Sorting then
  // puts blue first, which the colour check below confirms. The tolerance is needed because 1 -
  // 0.9 is not exactly 0.1 in floating point.
  EXPECT_NEAR(pane->GetGradient()->GetStop(1)->itsPosition, 0.1, 1e-12);
  EXPECT_NEAR(pane->GetGradient()->GetStop(2)->itsPosition, 0.8, 1e-12);
  const xColorObj blue = RGB(0, 0, 1);
  EXPECT_TRUE(pane->GetGradient()->GetStop(1)->IsEqual(&blue, false));
}

TEST_F(GradientMixerTest, AColourDroppedOnTheWellMakesItsTwoStopRampKeepingTypeAndAngle) {
  xGradientObj g;
  MakeStops(&g, {{0, RGB(1, 0, 0)}, {0.5, RGB(0, 1, 0)}, {1, RGB(0, 0, 1)}});
  g.itsType = kGradientRadial;
  g.itsAngle = 30;
  mixer->SetGradient(&g, 0);
  const xColorObj yellow = RGB(1, 1, 0);
  xGradient_or_xColor paint;
  paint.SetColor(&yellow);
  PaintDragRecord record;
  InitPaintDragRecord(&record);
  SetPaintDragRecord(&record, &paint);
  DragEntryList* entries = nullptr;
  // The list pointer starts as null and is filled in through its address. The test owns the
  // resulting list, so it deletes it after the drop and then releases what was set up for the
  // record with ForgetDraggedPaint.
  ASSERT_EQ(AddDragEntry(&entries, 0, nullptr, kPaintDragType, &record, sizeof record), 1);
  EXPECT_EQ(pane->GetWell()->ReceiveDropItem(entries, 1, false, IntPoint{}), 0);
  DeleteDragEntryList(entries);
  ForgetDraggedPaint(&record);
  const xGradientObj* now = pane->GetGradient();
  ASSERT_EQ(now->GetStopCount(), 2);
  EXPECT_TRUE(now->GetStop(1)->IsEqual(&yellow, false));
  EXPECT_EQ(now->GetStop(1)->itsPosition, 0);
  EXPECT_EQ(now->GetStop(2)->itsPosition, 1);
  // The other end is white (Gray 1 or RGB white, as the default ramp makes it).
  double r = 0, gr = 0, b = 0;
  now->GetStop(2)->GetScreenRGB(&r, &gr, &b, false);
  // Full white sums to 3, and the margin of 0.1 allows for rounding on the way to screen RGB. The
  // dropped yellow would reach only about 2, so a ramp with yellow at both ends fails here.
  EXPECT_GT(r + gr + b, 2.9);
  EXPECT_EQ(now->itsType, kGradientRadial);
  EXPECT_EQ(now->itsAngle, 30);
  EXPECT_TRUE(pane->GetRamp()->GetWorkingGradient()->IsEqual(now, true)) << "the ramp shows it";
}

TEST_F(GradientMixerTest, HidingTheNameOrUntickingNamedUnlinks) {
  Link();
  // This command toggles: Link has set the options flag to 1, so sending it hides the name row.
  // Without a name in view the gradient loses its name, and with it the link.
  pane->DoCommand(kGradientShowOptions);
  EXPECT_FALSE(mixer->IsSwatchLinkActive());
  EXPECT_EQ(pane->GetGradient()->itsName, nullptr);
  // Breaking the link must not store anything, or the swatch in the document would be overwritten
  // by a gradient that has just lost its name.
  EXPECT_EQ(first.Count(kGradientStoreSwatch), 0);

  Link();
  // A click changes the box before its command is sent, so the test does the same. The command
  // reads the box's new value instead of toggling a flag.
  pane->GetNamedBox()->SetValue(0);
  pane->DoCommand(kGradientNamed);
  EXPECT_FALSE(mixer->IsSwatchLinkActive());
  EXPECT_EQ(pane->GetGradient()->itsName, nullptr);
  // A link finds its swatch by name, so the box cannot be ticked while the gradient has none.
  EXPECT_FALSE(pane->GetLinkBox()->IsEnabled());
}

TEST_F(GradientMixerTest, TheLinkedSwatchHearsOfARampEditOnlyWhenItEnds) {
  Link();
  pane->DoCommand(kGradientRampDragging);
  pane->DoCommand(kGradientRampDragging);
  EXPECT_EQ(first.Count(kGradientStoreSwatch), 0);
  EXPECT_EQ(first.Count(kGradientChanged), 2) << "the canvas's guides follow every move";
  // The end of the drag sends the one store command. Storing on every move would give the document
  // a separate undoable change for each step of the drag.
  pane->DoCommand(kGradientRampEdited);
  EXPECT_EQ(first.Count(kGradientStoreSwatch), 1);
  // A canvas drag under way (source 1) is quiet; its end (2) is not.
  first.commands.clear();
  xGradientObj g;
  pane->CopyGradientTo(&g);
  g.GetStop(2)->itsPosition = 0.7;
  mixer->SetGradient(&g, 1);
  EXPECT_EQ(first.Count(kGradientStoreSwatch), 0);
  mixer->SetGradient(&g, 2);
  EXPECT_EQ(first.Count(kGradientStoreSwatch), 1);
  // The name handed with 673 is the old one after a rename in the field.
  xCFStringHandler renamed;
  renamed.AppendCString("Dawn");
  pane->GetNameField()->SetText(&renamed);
  pane->DoCommand(kGradientValueCommitted);
  xCFStringHandler previous;
  // The gradient already reads Dawn at this point, while the swatch in the document is still
  // called Ramp. The receiver of the store command can find that swatch only through the previous
  // name.
  mixer->GetPreviousName(&previous);
  EXPECT_STREQ(previous.GetCFString().ToUTF8().c_str(), "Ramp");
  EXPECT_TRUE(pane->GetGradient()->itsName->IsEqualTo(&renamed));
}

TEST_F(GradientMixerTest, ASwatchRenamedInTheListRenamesTheLinkedGradientQuietly) {
  Link();
  xGradient_or_xColor before;
  // This paint stands for the swatch as it was before the rename. The mixer compares it with its
  // own gradient and takes the new name only if the two match.
  before.SetGradient(pane->GetGradient());
  xCFStringHandler name;
  name.AppendCString("Dusk");
  mixer->TakeSwatchRename(&before, &name);
  EXPECT_TRUE(pane->GetGradient()->itsName->IsEqualTo(&name));
  EXPECT_EQ(first.Count(kGradientStoreSwatch), 0);
  // Another gradient's rename changes nothing.
  xGradientObj other;
  // These stops differ from the linked gradient's and no name is set, so the paint does not match
  // and the mixer keeps Dusk.
  MakeStops(&other, {{0, RGB(0, 0, 0)}, {1, RGB(1, 1, 1)}});
  xGradient_or_xColor otherPaint;
  otherPaint.SetGradient(&other);
  xCFStringHandler third;
  third.AppendCString("Noon");
  mixer->TakeSwatchRename(&otherPaint, &third);
  EXPECT_TRUE(pane->GetGradient()->itsName->IsEqualTo(&name));
}

TEST_F(GradientMixerTest, TheStopListTurnedOffEndsTheWindowBelowTheRampAndOnAgainOpensIt) {
  mixer->SelectWindow();
  xGradientObj g;
  MakeStops(&g, {{0, RGB(1, 0, 0)}, {0.5, RGB(0, 1, 0)}, {1, RGB(0, 0, 1)}});
  mixer->SetGradient(&g, 0);
  // Kept for comparison: switching the list off and on again has to bring back exactly this
  // height, and a list with fewer stops has to end up below it.
  const int32_t withList = pane->GetWantedHeight();
  EXPECT_EQ(pane->GetRows()->GetCount(), 3);
  EXPECT_GT(withList, pane->GetListTop());
  // The options menu carries several marks at once.
  EXPECT_TRUE(pane->GetOptionsPopup()->IsMenuCommandChecked(kGradientShowOptions));
  EXPECT_TRUE(pane->GetOptionsPopup()->IsMenuCommandChecked(kGradientShowStopList));
  pane->DoCommand(kGradientShowStopList);
  EXPECT_FALSE(pane->GetOptionsPopup()->IsMenuCommandChecked(kGradientShowStopList));
  EXPECT_TRUE(pane->GetOptionsPopup()->IsMenuCommandChecked(kGradientShowOptions));
  // With the list off, nothing below the ramp counts towards the height except one margin of the
  // small control size.
  EXPECT_EQ(pane->GetWantedHeight(), pane->GetRampBottom() + GetPaneMarginV(kControlSizeSmall));
  EXPECT_FALSE(pane->GetListBox()->IsVisible());
  // The disclosure closed while the list is off; turned on, the list opens.
  pane->itsDisclosure = 0;
  pane->DoCommand(kGradientShowStopList);
  // Turning the list on also opens the disclosure. Otherwise the list would be ticked in the menu
  // and still stay folded away.
  EXPECT_EQ(pane->itsDisclosure, 1);
  EXPECT_TRUE(pane->GetListBox()->IsVisible());
  EXPECT_EQ(pane->GetWantedHeight(), withList);
  // A position typed into a row reaches the gradient (653 from the row up
  // through the list), sorted, and the ramp.
  xCFStringHandler typed;
  typed.AppendCString("90");
  // Rows are numbered from 1 like the stops, so this is the row of the first stop, at 0. Typing 90
  // moves that stop to 0.9, past the one at 0.5, and sorting gives 0.5, 0.9, 1.
  XGradientColorPane* middle = pane->GetRows()->GetItem(1);
  middle->GetPositionField()->SetText(&typed);
  middle->DoCommand(kGradientRowFieldChanged);
  EXPECT_EQ(Positions(), (std::vector<double>{0.5, 0.9, 1}));
  // The ramp draws from a working gradient of its own, so an edit made in a row has to be passed
  // on to it as well.
  EXPECT_TRUE(pane->GetRamp()->GetWorkingGradient()->IsEqual(pane->GetGradient(), true));
  // Stops taken away on the ramp take their rows from the bottom.
  MakeStops(&g, {{0, RGB(1, 0, 0)}, {1, RGB(0, 0, 1)}});
  mixer->SetGradient(&g, 0);
  EXPECT_EQ(pane->GetRows()->GetCount(), 2);
  EXPECT_LT(pane->GetWantedHeight(), withList);
}

TEST_F(GradientMixerTest, RowsOfAPageRadialGradientShowLengthsUnlessPercentIsChosen) {
  mixer->SelectWindow();
  xGradientObj g;
  MakeStops(&g, {{0, RGB(1, 0, 0)}, {0.5, RGB(0, 1, 0)}, {1, RGB(0, 0, 1)}});
  g.itsIsPageRelative = 1;
  g.itsType = kGradientRadial;
  g.itsPageWidth = g.itsPageHeight = 200;
  mixer->SetGradient(&g, 0);
  XGradientColorPane* row = pane->GetRows()->GetItem(2);
  // Length mode needs a page-relative gradient with percent not chosen. The scale turns a position
  // from 0 to 1 into a length: 200 / 2 = 100 here, because a radial gradient runs from its centre
  // outwards.
  EXPECT_TRUE(row->IsLengthMode());
  EXPECT_EQ(row->GetLengthScale(), 100) << "half the page width of a radial gradient";
  pane->DoCommand(kGradientPercent);
  // The row is fetched again, so the test does not depend on the old pointer surviving the change
  // of mode. This is the second stop, at 0.5, which reads 50 in percent.
  row = pane->GetRows()->GetItem(2);
  EXPECT_FALSE(row->IsLengthMode());
  bool ok = false;
  EXPECT_NEAR(row->GetPositionField()->GetValue(&ok), 50, 1e-9);
  EXPECT_TRUE(ok);
}

TEST_F(GradientMixerTest, HeightFieldsFollowTheTypeAndTheHeightMode) {
  mixer->SelectWindow();
  xGradientObj g;
  MakeStops(&g, {{0, RGB(1, 0, 0)}, {1, RGB(0, 0, 1)}});
  mixer->SetGradient(&g, 0);
  EXPECT_FALSE(pane->GetHeightField()->IsEnabled()) << "linear: no height";
  EXPECT_FALSE(pane->GetHeightField()->HasDashedFrame());
  g.itsType = kGradientRadial;
  // Width and height differ on purpose, so that the height following the width shows as a change
  // from 0.8 to 0.5.
  g.itsObjectWidth = 0.5;
  g.itsObjectHeight = 0.8;
  mixer->SetGradient(&g, 0);
  EXPECT_TRUE(pane->GetHeightField()->IsEnabled());
  // 680: the height follows the width, shown as a dashed, drawn-enabled field.
  pane->DoCommand(kGradientHeightFollows);
  EXPECT_EQ(pane->GetGradient()->itsObjectHeight, 0.5);
  EXPECT_FALSE(pane->GetHeightField()->IsEnabled());
  EXPECT_TRUE(pane->GetHeightField()->HasDashedFrame());
  // The field takes no input while it follows, but it is drawn as enabled so that its value stays
  // readable. The dashed frame is what sets it apart from an ordinary field.
  EXPECT_EQ(pane->GetHeightField()->GetDrawsEnabled(), 1);
  // A width typed then follows into the height.
  xCFStringHandler typed;
  typed.AppendCString("40");
  pane->GetWidthField()->SetText(&typed);
  pane->DoCommand(kGradientValueCommitted);
  // The field holds percent, so 40 is stored as 0.4. The same commit copies the width into the
  // height because the height still follows it.
  EXPECT_NEAR(pane->GetGradient()->itsObjectWidth, 0.4, 1e-12);
  EXPECT_NEAR(pane->GetGradient()->itsObjectHeight, 0.4, 1e-12);
  // 681: its own height again.
  pane->DoCommand(kGradientOwnHeight);
  EXPECT_TRUE(pane->GetHeightField()->IsEnabled());
  EXPECT_FALSE(pane->GetHeightField()->HasDashedFrame());
}

TEST_F(GradientMixerTest, PresetsChosenForTheAngleAndTheWidthAreCommitted) {
  mixer->SelectWindow();
  xGradientObj g;
  MakeStops(&g, {{0, RGB(1, 0, 0)}, {1, RGB(0, 0, 1)}});
  mixer->SetGradient(&g, 0);
  first.commands.clear();
  // The preset menu gets the command directly, as if the item had been picked. It has to fill in
  // the field and commit it without a further command from the test, and the supervisor hears of
  // one change.
  EXPECT_TRUE(pane->GetAnglePresets()->DoCommand(6203));  // 90 degrees
  EXPECT_EQ(pane->GetGradient()->itsAngle, 90);
  EXPECT_EQ(first.Count(kGradientChanged), 1);
  EXPECT_TRUE(pane->GetWidthPresets()->DoCommand(6355));  // 50 %
  EXPECT_DOUBLE_EQ(pane->GetGradient()->itsObjectWidth, 0.5);
  EXPECT_TRUE(pane->GetRamp()->GetWorkingGradient()->IsEqual(pane->GetGradient(), true));
}

TEST_F(GradientMixerTest, ThePressedPlacementButtonCollapsesTheWindowAndEitherButtonRestoresIt) {
  mixer->SelectWindow();
  xGradientObj g;
  MakeStops(&g, {{0, RGB(1, 0, 0)}, {1, RGB(0, 0, 1)}});
  mixer->SetGradient(&g, 0);
  first.commands.clear();
  // The object-relative button is the pressed one; clicked, it is released.
  XButton* object = pane->GetObjectButton();
  ASSERT_NE(object, nullptr);
  // MakeStops leaves the placement alone, so the gradient is object-relative and its button starts
  // out pressed. The rest of the test depends on this.
  ASSERT_EQ(object->GetValue(), 1);
  // The button's value is changed before the command, as a click does it. The pane takes a
  // placement command whose button is now released as a request to collapse.
  object->SetValue(0);
  pane->DoCommand(kGradientObjectRelative);
  EXPECT_TRUE(pane->IsCollapsed());
  EXPECT_EQ(pane->GetWantedHeight(), pane->GetHeaderHeight());
  EXPECT_EQ(first.Count(kGradientChanged), 1);
  EXPECT_FALSE(pane->AreGuidesShown());
  // The page-relative one pressed: page-relative and full height again.
  pane->GetPageButton()->SetValue(1);
  pane->DoCommand(kGradientPageRelative);
  EXPECT_FALSE(pane->IsCollapsed());
  EXPECT_EQ(pane->GetGradient()->itsIsPageRelative, 1);
  EXPECT_GT(pane->GetWantedHeight(), pane->GetHeaderHeight());
  // The two placement buttons exclude each other: pressing the page button leaves this one
  // released, although the window is open again.
  EXPECT_EQ(object->GetValue(), 0);
}

// Tests a single stop row, and the list that holds such rows, in a bare root view without a mixer.
// The stops are therefore handed to the row directly through ShowStop and ApplyToStop.
class GradientRowTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    InstallAppearanceModule();
    root = std::make_unique<TestRootView>(600, 600);
    row = new XGradientColorPane(0, nullptr, root.get(), &supervisor, 10, 10, 0, 0, 0, 2);
  }
  void TearDown() override {
    root.reset();
    AppTest::TearDown();
  }
  Recorder supervisor;
  std::unique_ptr<TestRootView> root;
  XGradientColorPane* row = nullptr;
};

TEST_F(GradientRowTest, TheMidpointFieldFollowsTheNextStop) {
  const xColorObj red = RGB(1, 0, 0), blue = RGB(0, 0, 1);
  xGradientColorPoint a(1, &red, 0.2, 0.3), b(1, &blue, 0.6, 0.5), c(1, &blue, 1, 0.5);
  // The last stop: no midpoint; applied, its midpoint becomes 0.5.
  xGradientColorPoint last(1, &blue, 1, 0.3);
  // The second argument is the following stop, null for the last one. The third chooses percent
  // when it is 1, and the fourth is the size that lengths are measured against.
  row->ShowStop(&last, nullptr, 1, 100);
  EXPECT_FALSE(row->GetMidpointField()->IsVisible());
  // True means that the stop was changed. Here that is the midpoint alone, reset from 0.3 to 0.5
  // because there is no next stop for it to lie before.
  EXPECT_TRUE(row->ApplyToStop(&last));
  EXPECT_EQ(last.itsMidpoint, 0.5);
  // A stop followed by one of the same colour: shown but disabled.
  row->ShowStop(&b, &c, 1, 100);
  EXPECT_TRUE(row->GetMidpointField()->IsVisible());
  // Between two equal colours the midpoint has no visible effect, so there is nothing to edit, but
  // the field keeps its place in the row.
  EXPECT_FALSE(row->GetMidpointField()->IsEnabled());
  // Differing colours: enabled, its range 13..87 in percent mode.
  row->ShowStop(&a, &b, 1, 100);
  EXPECT_TRUE(row->GetMidpointField()->IsEnabled());
  bool ok = false;
  EXPECT_NEAR(row->GetMidpointField()->GetValue(&ok), 30, 1e-9);
  // Length mode (a page of 200, linear): the midpoint at its place.
  row->ShowStop(&a, &b, 0, 200);
  EXPECT_TRUE(row->IsLengthMode());
}

TEST_F(GradientRowTest, ARowChangesOneThingPerApplication) {
  const xColorObj red = RGB(1, 0, 0), blue = RGB(0, 0, 1), green = RGB(0, 1, 0);
  xGradientColorPoint a(1, &red, 0.2, 0.5), b(1, &blue, 0.6, 0.5);
  row->ShowStop(&a, &b, 1, 100);
  row->GetWell()->SetColor(&green, 0);
  xCFStringHandler forty;
  forty.AppendCString("40");
  row->GetPositionField()->SetText(&forty);
  // Each call applies the first difference it finds and returns true, with the colour ahead of the
  // position. The first call turns the stop green, the second moves it from 0.2 to 0.4, and the
  // third finds nothing left and returns false.
  EXPECT_TRUE(row->ApplyToStop(&a));
  EXPECT_TRUE(a.IsEqual(&green, false));
  EXPECT_EQ(a.itsPosition, 0.2) << "the position waits for the next application";
  EXPECT_TRUE(row->ApplyToStop(&a));
  EXPECT_NEAR(a.itsPosition, 0.4, 1e-12);
  EXPECT_FALSE(row->ApplyToStop(&a));
}

TEST_F(GradientRowTest, AListTallerThanItsRoomScrollsOverABackdropWithABottomLine) {
  // The box is the outermost view, the scroll pane lies inside it and the list inside that. The
  // scroll pane is 298 wide at an offset of 1, which leaves one unit on each side of the 300 wide
  // box for its dotted line.
  auto* box = new XDottedLineBox(root.get(), &supervisor, 300, 12, 0, 0, 0, 2);
  auto* scroll = new CScrollPane(box, &supervisor, 298, 10, 1, 1, 5, 5, false, true, 0, 1, false);
  auto* list = new XGradientColorListPane(scroll, &supervisor, 298, 10, 0, 0, 4, 5);
  scroll->SetPanorama(list);
  list->SetBox(box);
  // The arguments are the height the rows need and the room there is; the result is the height
  // used, the smaller of the two. 120 fits into 400 and stays 120, while 500 in a room of 200
  // gives 200 and overflows.
  EXPECT_EQ(list->ArrangeRows(120, 400), 120);
  EXPECT_FALSE(list->IsOverflowing());
  EXPECT_EQ(box->itsBottom, 0);
  // The box is one unit taller than the height used, 121 for 120 and 201 for 200, whether or not
  // its bottom line is switched on.
  EXPECT_EQ(box->GetHeight(), 121);
  EXPECT_EQ(list->ArrangeRows(500, 200), 200);
  EXPECT_TRUE(list->IsOverflowing());
  EXPECT_EQ(box->itsBottom, 1);
  EXPECT_EQ(box->GetHeight(), 201);
  // The list itself keeps the full 500 although only 200 show, since that is the length the scroll
  // pane scrolls through.
  EXPECT_EQ(list->GetBounds().bottom - list->GetBounds().top, 500);
  IntRect bounds{0, 0, 0, 0};
  EXPECT_FALSE(list->GetDrawBounds(&bounds)) << "the bottom line ends the drawable area";
}

}  // namespace
