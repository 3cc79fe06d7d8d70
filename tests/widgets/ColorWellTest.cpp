// The colour well: setting colours and gradients (gradient mode), the
// swatch by state, clicks, and paint drags between wells through the
// registry of offered paints: equal colours, two items, and records that
// must be refused (another process, an unknown or forgotten token, a wrong
// length).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "colour/ColorObj.h"
#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "framework/DragEntries.h"
#include "framework/EventModifiers.h"
#include "tests/framework/AppFixture.h"
#include "tests/framework/ViewTestSupport.h"
#include "widgets/Appearance.h"
#include "widgets/ColorWell.h"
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

class ColorWellTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    InstallAppearanceModule();
    root = std::make_unique<TestRootView>(200, 100);
    a = new XColorWell(root.get(), &supervisor, 40, 30, 10, 10, 0, 0, 0);
    b = new XColorWell(root.get(), &supervisor, 40, 30, 80, 10, 0, 0, 0);
    b->SetDropCommand(501);
  }
  void TearDown() override {
    for (DragSession* s : sessions) {
      FreeDragSession(s);
      delete s;
    }
    root.reset();
    AppTest::TearDown();
  }
  // The entries of a drag started on the well.
  DragEntryList* DragFrom(XColorWell* well) {
    auto* session = new DragSession;
    InitDragSession(session);
    sessions.push_back(session);
    EXPECT_TRUE(well->ProvideDragData(session, IntPoint{5, 5}, nullptr));
    return session->entries;
  }
  static void Render(TestRootView* root) {
    auto bitmap = host::Bitmap::Create(200, 100, host::PixelLayout::kPremultipliedARGB);
    host::GraphicsContext c{*bitmap};
    root->Draw(MakeRect(0, 0, 200, 100), &c);
    c.Flush();
  }

  std::unique_ptr<TestRootView> root;
  Recorder supervisor;
  XColorWell* a = nullptr;
  XColorWell* b = nullptr;
  std::vector<DragSession*> sessions;
};

xColorObj Preset(PresetColor preset) {
  xColorObj c;
  c.SetStandardColor(preset);
  return c;
}

TEST_F(ColorWellTest, EqualColoursAreRefusedButADeliveredDropStillSendsItsCommand) {
  // Both wells start with the same colour.
  DragEntryList* entries = DragFrom(a);
  EXPECT_FALSE(b->AcceptsDragEntries(entries));
  EXPECT_EQ(b->ReceiveDropItem(entries, 1, false, IntPoint{}), 0);
  EXPECT_EQ(supervisor.commands, std::vector<CommandNumber>{501});
  // A different colour is taken and sent on.
  const xColorObj black = Preset(kPresetCMYKBlack);
  a->SetColor(&black, 0);
  entries = DragFrom(a);
  EXPECT_TRUE(b->AcceptsDragEntries(entries));
  EXPECT_EQ(b->ReceiveDropItem(entries, 1, false, IntPoint{}), 0);
  xColorObj got;
  b->GetColor(&got);
  EXPECT_TRUE(got.IsEqual(&black, true));
  EXPECT_EQ(supervisor.commands.size(), 2u);
}

TEST_F(ColorWellTest, GradientsAndGradientMode) {
  const xColorObj black = Preset(kPresetCMYKBlack);
  a->itsGradientMode = 1;
  a->SetColor(&black, 0);
  ASSERT_TRUE(a->IsGradient());
  EXPECT_FALSE(a->IsColor());
  xGradientObj first;
  a->GetGradient(&first);
  // The same colour again rebuilds the gradient (the equality test is for
  // colours only).
  a->SetColor(&black, 0);
  EXPECT_TRUE(a->IsGradient());
  // A gradient paint goes to a well that takes gradients, not to one that
  // does not, nor to one that takes colours only.
  DragEntryList* entries = DragFrom(a);
  b->itsAcceptsGradients = 0;
  EXPECT_FALSE(b->AcceptsDragEntries(entries));
  b->itsAcceptsGradients = 1;
  b->itsColorsOnly = 1;
  EXPECT_FALSE(b->AcceptsDragEntries(entries));
  EXPECT_NE(b->ReceiveDropItem(entries, 1, false, IntPoint{}), 0);
  EXPECT_FALSE(b->IsGradient());
  b->itsColorsOnly = 0;
  EXPECT_TRUE(b->AcceptsDragEntries(entries));
  EXPECT_EQ(b->ReceiveDropItem(entries, 1, false, IntPoint{}), 0);
  EXPECT_TRUE(b->IsGradient());
  xGradient_or_xColor out;
  EXPECT_TRUE(b->GetPaint(&out));
  EXPECT_FALSE(b->GetPaint(&out));  // already equal
}

TEST_F(ColorWellTest, ForeignOrStaleRecordsAreRefused) {
  DragEntryList* entries = DragFrom(a);
  const xColorObj black = Preset(kPresetCMYKBlack);
  b->SetColor(&black, 0);
  PaintDragRecord record = a->GetDragRecord();
  auto single = [](const void* bytes, size_t n) {
    DragEntryList* list = nullptr;
    AddDragEntry(&list, 0, nullptr, kPaintDragType, bytes, n);
    return list;
  };
  PaintDragRecord foreign = record;
  foreign.processID += 1;
  PaintDragRecord unknown = record;
  unknown.token ^= 0x5a5a5a5a5a5a5a5aull;
  DragEntryList* lists[] = {single(&foreign, sizeof foreign), single(&unknown, sizeof unknown),
                            single(&record, sizeof record - 1)};
  for (DragEntryList* list : lists) {
    EXPECT_FALSE(b->AcceptsDragEntries(list));
    EXPECT_EQ(b->ReceiveDropItem(list, 1, false, IntPoint{}), -1);
    DeleteDragEntryList(list);
  }
  // Forgotten: the record no longer names a paint.
  ForgetDraggedPaint(&record);
  EXPECT_FALSE(b->AcceptsDragEntries(entries));
  EXPECT_EQ(b->ReceiveDropItem(entries, 1, false, IntPoint{}), -1);
  xColorObj got;
  b->GetColor(&got);
  EXPECT_TRUE(got.IsEqual(&black, true));
  EXPECT_TRUE(supervisor.commands.empty());
  // Two dragged items are refused.
  DragFrom(a);
  const PaintDragRecord fresh = a->GetDragRecord();
  DragEntryList* two = NewDragEntryList();
  for (int32_t item : {1, 2})
    two->Append(new xDragEntry(0, nullptr, kPaintDragType, &fresh, sizeof fresh, item));
  ASSERT_EQ(GetDragItemCount(two), 2);
  EXPECT_FALSE(b->AcceptsDragEntries(two));
  DeleteDragEntryList(two);
}

TEST_F(ColorWellTest, SwatchByStateAndClicks) {
  const xColorObj black = Preset(kPresetCMYKBlack);
  a->SetColor(&black, 0);
  Render(root.get());
  EXPECT_LT(a->GetLastSwatchFill().red, 0.3);
  EXPECT_EQ(a->GetLastSwatchFill().alpha, 1);
  // Disabled: the empty swatch, whatever the colour.
  a->SetEnabled(false);
  Render(root.get());
  EXPECT_EQ(a->GetLastSwatchFill().alpha, 0.25);
  EXPECT_EQ(a->GetLastSwatchFill().red, 1);
  a->SetEmptySwatchColor(RGBColor16{0, 65535, 0}, 1);
  Render(root.get());
  EXPECT_EQ(a->GetLastSwatchFill().green, 1);
  EXPECT_EQ(a->GetLastSwatchFill().alpha, 1);
  a->SetEnabled(true);

  EventModifiers single{}, twice{};
  single.clickCount = 1;
  twice.clickCount = 2;
  a->DoPaneAction(&twice);  // no double-click command: nothing
  a->SetDoubleClickCommand(777);
  a->DoPaneAction(&single);
  EXPECT_TRUE(supervisor.commands.empty());
  a->DoPaneAction(&twice);
  EXPECT_EQ(supervisor.commands, std::vector<CommandNumber>{777});
}

// Light and dark captures at probe pixels: the swatch's border is black in
// the light appearance and white in the dark one; the swatch itself shows
// the colour in both.
TEST_F(ColorWellTest, LightAndDarkCapturesAtProbePixels) {
  const xColorObj red = [] {
    xColorObj c;
    c.SetRGB(0, nullptr, nullptr, 1, 0, 0);
    return c;
  }();
  a->SetColor(&red, 0);
  auto capture = [&](bool dark) {
    root->dark = dark;
    auto bitmap = host::Bitmap::Create(200, 100, host::PixelLayout::kPremultipliedARGB);
    host::GraphicsContext c{*bitmap};
    c.SetFillColor(host::RGBA{0.5, 0.5, 0.5, 1});
    c.FillRect(host::Rect{0, 0, 200, 100});
    root->Draw(MakeRect(0, 0, 200, 100), &c);
    c.Flush();
    return bitmap;
  };
  // The well of 40 x 30 at (10, 10): its border runs half a pixel inside
  // the content inset; the probe is on its left edge at mid-height.
  const int border = 10 + GetWellContentInset() - 1;
  const int middle = 10 + 15;
  auto light = capture(false);
  auto dark = capture(true);
  root->dark = false;
  EXPECT_LT(light->ReadPixel(border, middle).red, 60);
  EXPECT_GT(dark->ReadPixel(border, middle).red, 200);
  for (auto* bitmap : {light.get(), dark.get()}) {
    const host::Pixel8 swatch = bitmap->ReadPixel(30, middle);
    EXPECT_GT(swatch.red, 200);
    EXPECT_LT(swatch.green, 60);
  }
}

}  // namespace
