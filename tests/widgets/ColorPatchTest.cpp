// The colour patch: redraws only for a changed paint, its drop rules (one
// colour only: two items, gradients and another process's records are
// refused; without a drop command nothing is taken), double clicks, and the
// swatch by state at probe pixels.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "colour/ColorObj.h"
#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "framework/DragEntries.h"
#include "framework/EventModifiers.h"
#include "host/PlatformColor.h"
#include "tests/framework/AppFixture.h"
#include "tests/framework/ViewTestSupport.h"
#include "widgets/Appearance.h"
#include "widgets/ColorPatch.h"
#include "widgets/ColorWell.h"
#include "widgets/ControlMetrics.h"

namespace {

// Exercises a colour patch and neighbouring colour wells inside a 200 x 100 test root, checking
// paint changes, drags, clicks and drawing. Commands that reach the shared supervisor are recorded
// in order, so a test can assert both what was sent and that nothing was. Drag tests set a colour
// on a source, ask it for drag data, then offer the resulting entries to the target, first as a
// question and then as a delivered drop. Drawing tests render the whole root into a bitmap and
// read single pixels. The fixture keeps every registered session and hand-built entry list until
// teardown.
class Recorder : public CBureaucrat {
 public:
  Recorder() : CBureaucrat(nullptr) {}
  bool DoCommand(CommandNumber command, void* = nullptr) override {
    commands.push_back(command);
    return true;
  }
  std::vector<CommandNumber> commands;
};

// Counts redraw requests by overriding Refresh, then passes them on so the patch still behaves
// normally. Refresh calls made while the base class is being constructed do not reach this
// override, so counting starts at zero for a finished patch.
class CountingPatch : public XColorPatch {
 public:
  using XColorPatch::XColorPatch;
  void Refresh() override {
    ++refreshes;
    XColorPatch::Refresh();
  }
  int refreshes = 0;
};

class ColorPatchTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    InstallAppearanceModule();
    root = std::make_unique<TestRootView>(200, 100);
    patch = new CountingPatch(root.get(), &supervisor, 30, 30, 10, 10, 0, 0, true, true);
    well = new XColorWell(root.get(), &supervisor, 40, 30, 80, 10, 0, 0, 0);
  }
  // Sessions and lists go first, while the root still exists, and the base fixture is torn down
  // last. Each session was allocated with new, so it needs FreeDragSession for its contents and
  // then delete for the object itself.
  void TearDown() override {
    for (DragSession* s : sessions) {
      FreeDragSession(s);
      delete s;
    }
    for (DragEntryList* l : lists) DeleteDragEntryList(l);
    root.reset();
    AppTest::TearDown();
  }
  // The returned list is the session's own entries field, so it is not also registered with Own.
  // Set the well's colour before calling this, since the drag offers the paint the well holds at
  // that moment.
  DragEntryList* DragFromWell() {
    auto* session = new DragSession;
    InitDragSession(session);
    sessions.push_back(session);
    EXPECT_TRUE(well->ProvideDragData(session, IntPoint{5, 5}, nullptr));
    return session->entries;
  }
  // Registers a hand-built list for deletion in TearDown, which also covers a test that leaves
  // early on a failed ASSERT.
  DragEntryList* Own(DragEntryList* l) {
    lists.push_back(l);
    return l;
  }
  std::unique_ptr<host::Bitmap> Capture() {
    auto bitmap = host::Bitmap::Create(200, 100, host::PixelLayout::kPremultipliedARGB);
    host::GraphicsContext c{*bitmap};
    // Mid-grey lets a probe tell untouched background (about 128) from both a black and a white
    // frame.
    c.SetFillColor(host::RGBA{0.5, 0.5, 0.5, 1});
    c.FillRect(host::Rect{0, 0, 200, 100});
    root->Draw(MakeRect(0, 0, 200, 100), &c);
    c.Flush();
    return bitmap;
  }

  std::unique_ptr<TestRootView> root;
  Recorder supervisor;
  CountingPatch* patch = nullptr;
  XColorWell* well = nullptr;
  std::vector<DragSession*> sessions;
  std::vector<DragEntryList*> lists;
};

xColorObj RGB(double r, double g, double b) {
  xColorObj c;
  c.SetRGB(0, nullptr, nullptr, r, g, b);
  return c;
}

TEST_F(ColorPatchTest, AnEqualColourPaintOrStyleDoesNotRedraw) {
  // The patch starts with CMYK white.
  patch->SetStandardColor(kPresetCMYKPaperWhite);
  // Each setter below is given what the patch already holds, and the null paint must be ignored
  // too, so the count has to stay at 0.
  xColorObj white;
  white.SetStandardColor(kPresetCMYKPaperWhite);
  patch->SetColor(&white);
  xGradient_or_xColor paint;
  paint.SetColor(&white);
  patch->SetPaint(&paint);
  patch->SetPaint(nullptr);
  patch->SetStyleValue(0);
  EXPECT_EQ(patch->refreshes, 0);

  const xColorObj red = RGB(1, 0, 0);
  patch->SetColor(&red);
  EXPECT_EQ(patch->refreshes, 1);
  // The same colour under another swatch name is another paint.
  xColorObj named = red;
  xCFStringHandler name;
  name.SetCFString(host::UnicodeString::FromUTF8("Signal"));
  named.SetSwatchName(&name);
  paint.SetColor(&named);
  patch->SetPaint(&paint);
  EXPECT_EQ(patch->refreshes, 2);
  patch->SetPaint(&paint);
  EXPECT_EQ(patch->refreshes, 2);
  // Only the first call changes the style, from 0 to 3, so the pair raises the count by one, from
  // 2 to 3.
  patch->SetStyleValue(3);
  patch->SetStyleValue(3);
  EXPECT_EQ(patch->refreshes, 3);
  EXPECT_EQ(patch->GetStyleValue(), 3);
}

TEST_F(ColorPatchTest, TakesExactlyOneColourAndSendsTheDropCommand) {
  patch->SetDropCommand(620);
  const xColorObj red = RGB(1, 0, 0);
  well->SetColor(&red, 0);
  DragEntryList* ownColour = DragFromWell();

  // Refused: two colours, a gradient, another process's record.
  DragEntryList* two = Own(NewDragEntryList());
  // Read after DragFromWell, so the record names the paint just offered. The refused lists are
  // built from this valid record, leaving one difference each as the cause of refusal.
  const PaintDragRecord record = well->GetDragRecord();
  // Both entries carry the same record and differ only in item number, 1 and 2, which makes them
  // two dragged items.
  for (int32_t item : {1, 2}) two->Append(new xDragEntry(0, nullptr, kPaintDragType, &record, sizeof record, item));
  PaintDragRecord foreign = record;
  // Any value other than this process's own would do; the token and the rest of the record stay
  // valid.
  foreign.processID += 1;
  DragEntryList* other = Own(NewDragEntryList());
  other->Append(new xDragEntry(0, nullptr, kPaintDragType, &foreign, sizeof foreign, 1));
  xGradientObj gradient;
  XColorWell* gradientWell = new XColorWell(root.get(), &supervisor, 40, 30, 140, 10, 0, 0, 0);
  gradientWell->SetGradient(&gradient, 0);
  auto* gradientSession = new DragSession;
  InitDragSession(gradientSession);
  sessions.push_back(gradientSession);
  ASSERT_TRUE(gradientWell->ProvideDragData(gradientSession, IntPoint{5, 5}, nullptr));
  for (DragEntryList* refused : {two, other, gradientSession->entries}) EXPECT_FALSE(patch->AcceptsDragEntries(refused));

  // One system colour is taken, then the drop command goes up.
  DragEntryList* system = Own(NewDragEntryList());
  system->Append(new xDragEntry(kColorDragType, host::PlatformColor::DeviceRGB(0, 0, 1, 1)));
  ASSERT_TRUE(patch->AcceptsDragEntries(system));
  // An accepted drop answers 0, whereas a refused one answers -1 further down.
  EXPECT_EQ(patch->ReceiveDropItem(system, 1, false, IntPoint{}), 0);
  xColorObj got;
  patch->CopyColorTo(&got);
  double rgb[3] = {0, 0, 0};
  got.GetScreenRGB(&rgb[0], &rgb[1], &rgb[2], false);
  EXPECT_NEAR(rgb[0], 0, 1e-6);
  EXPECT_NEAR(rgb[2], 1, 1e-6);
  EXPECT_EQ(supervisor.commands, std::vector<CommandNumber>{620});
  // And the program's own record of one colour.
  ASSERT_TRUE(patch->AcceptsDragEntries(ownColour));
  // The patch is blue from the previous drop, so finding red afterwards shows that this drop
  // really replaced the colour.
  EXPECT_EQ(patch->ReceiveDropItem(ownColour, 1, false, IntPoint{}), 0);
  patch->CopyColorTo(&got);
  EXPECT_TRUE(got.IsEqual(&red, true));

  // Without a drop command every drop is refused and answers -1.
  supervisor.commands.clear();
  // Zero means no drop command. The same blue list that was accepted above is now refused, so the
  // command alone decides.
  patch->SetDropCommand(0);
  EXPECT_FALSE(patch->AcceptsDragEntries(system));
  EXPECT_EQ(patch->ReceiveDropItem(system, 1, false, IntPoint{}), -1);
  patch->CopyColorTo(&got);
  // Still red from the last accepted drop: the refused blue left the paint untouched.
  EXPECT_TRUE(got.IsEqual(&red, true));
  EXPECT_TRUE(supervisor.commands.empty());
}

TEST_F(ColorPatchTest, ItsOwnDragCarriesItsPaintAndComesBackToIt) {
  patch->SetDropCommand(620);
  const xColorObj green = RGB(0, 1, 0);
  patch->SetColor(&green);
  auto* session = new DragSession;
  InitDragSession(session);
  sessions.push_back(session);
  ASSERT_TRUE(patch->ProvideDragData(session, IntPoint{15, 15}, nullptr));
  ASSERT_EQ(GetDragItemCount(session->entries), 1);
  // The well takes it as the program's own record.
  EXPECT_TRUE(well->AcceptsDragEntries(session->entries));
  EXPECT_EQ(well->ReceiveDropItem(session->entries, 1, false, IntPoint{}), 0);
  xColorObj got;
  well->GetColor(&got);
  EXPECT_TRUE(got.IsEqual(&green, true));
  // A patch is a target of its own drags too.
  EXPECT_NE(patch->GetDragRoles() & kDragOptionDropsOnSelf, 0);
  // The patch still holds the very green being dragged, so an equal colour is no reason for it to
  // refuse, unlike a colour well.
  EXPECT_TRUE(patch->AcceptsDragEntries(session->entries));
}

TEST_F(ColorPatchTest, DoubleClicksOnlyWithACommand) {
  EventModifiers single{}, twice{};
  single.clickCount = 1;
  twice.clickCount = 2;
  EXPECT_FALSE(patch->CanTrackMouse(IntPoint{}, &single));
  // With no command set this must send nothing; the check for an empty command list below covers
  // this call as well as the single click.
  patch->DoPaneAction(&twice);
  patch->SetDoubleClickCommand(777);
  EXPECT_TRUE(patch->CanTrackMouse(IntPoint{}, &single));
  patch->DoPaneAction(&single);
  EXPECT_TRUE(supervisor.commands.empty());
  patch->DoPaneAction(&twice);
  EXPECT_EQ(supervisor.commands, std::vector<CommandNumber>{777});
  // The command 777 is still set, so disabling the patch is enough to stop tracking.
  patch->SetEnabled(false);
  EXPECT_FALSE(patch->CanTrackMouse(IntPoint{}, &single));
}

// The patch of 30 x 30 at (10, 10): its frame runs on the pixels
// GetColorPatchInset inside the pane's edge, the fill one pixel further in.
TEST_F(ColorPatchTest, SwatchAndFrameByStateAtProbePixels) {
  const xColorObj red = RGB(1, 0, 0);
  patch->SetColor(&red);
  // The pane starts at 10, so this is the column of the frame's left edge; one column less is
  // already background.
  const int frame = 10 + GetColorPatchInset();
  const int middle = 10 + 15;
  struct Case {
    bool enabled, dark;
    int red, green;  // at the middle
    bool blackFrame;
  };
  // Both channels are expected at this level when disabled, so the patch's red must not show
  // through in either appearance.
  const int grey = 222;
  // The frame follows the appearance alone (black in light, white in dark), while the fill follows
  // the enabled state alone.
  for (const Case& k : {Case{true, false, 255, 0, true}, Case{true, true, 255, 0, false},
                        Case{false, false, grey, grey, true}, Case{false, true, grey, grey, false}}) {
    SCOPED_TRACE(testing::Message() << "enabled " << k.enabled << " dark " << k.dark);
    patch->SetEnabled(k.enabled);
    root->dark = k.dark;
    auto bitmap = Capture();
    const host::Pixel8 inside = bitmap->ReadPixel(middle, middle);
    EXPECT_NEAR(inside.red, k.red, 1);
    EXPECT_NEAR(inside.green, k.green, 1);
    const host::Pixel8 edge = bitmap->ReadPixel(frame, middle);
    if (k.blackFrame)
      EXPECT_LT(edge.red, 128);
    else
      EXPECT_GT(edge.red, 128);
    // Outside the frame the background shows.
    EXPECT_NEAR(bitmap->ReadPixel(frame - 1, middle).red, 128, 2);
  }
  // The loop ends disabled and dark; the frame and highlight checks below need the enabled, light
  // patch.
  root->dark = false;
  patch->SetEnabled(true);
  // A custom frame colour, and back to the theme's black.
  patch->SetFrameColor(RGBColor16{0, 65535, 0}, true);
  auto custom = Capture();
  // 65535 is full scale for a 16-bit channel. High green together with low red rules out a black,
  // white or grey frame.
  EXPECT_GT(custom->ReadPixel(frame, middle).green, 200);
  EXPECT_LT(custom->ReadPixel(frame, middle).red, 60);
  // The flag decides, not the colour: green is passed again, yet false brings back the theme's
  // frame.
  patch->SetFrameColor(RGBColor16{0, 65535, 0}, false);
  EXPECT_FALSE(patch->HasCustomFrame());
  auto theme = Capture();
  EXPECT_LT(theme->ReadPixel(frame, middle).green, 60);
  // The drop highlight darkens the colour by half.
  patch->DragEntered(nullptr);
  auto lit = Capture();
  // Red at 255 darkened by half gives about 128.
  EXPECT_NEAR(lit->ReadPixel(middle, middle).red, 128, 3);
  patch->DragExited(false);
  EXPECT_FALSE(patch->IsHighlighted());
}

}  // namespace
