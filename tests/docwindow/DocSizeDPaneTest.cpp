// The page set-up pane (headless, fake clock): named and custom sizes from
// the application's presets, orientation, reading the fields back, locking
// and the typing timer of the description.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "docwindow/DocSizeDPane.h"
#include "document/DocSetup.h"
#include "foundation/StringHandler.h"
#include "framework/Bureaucrat.h"
#include "framework/EventTimer.h"
#include "tests/framework/AppFixture.h"
#include "tests/framework/ViewTestSupport.h"
#include "widgets/Button.h"
#include "widgets/DialogTextWButton.h"
#include "widgets/IconTextButton.h"
#include "widgets/GroupBox.h"
#include "widgets/Appearance.h"
#include "host/Graphics.h"
#include "host/PngImage.h"
#include "host/ResourcesDir.h"
#include "host/TextEntry.h"
#include "platform/XNSView.h"
#include "widgets/PopupPanes.h"

namespace {

// The document's side: the commands the pane sends up.
class Recorder : public CBureaucrat {
 public:
  Recorder() : CBureaucrat(nullptr) {}
  std::vector<CommandNumber> commands;
  bool DoCommand(CommandNumber command, void*) override {
    commands.push_back(command);
    return true;
  }
};

double Value(XDialogTextWButton* f) {
  bool ok = false;
  return f->GetValue(&ok);
}

class DocSizeDPaneTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    SetPageSizePresets({{"A4", 595.28, 841.89}, {"Letter", 612, 792}});
    root = std::make_unique<TestRootView>(600, 600);
    pane = new XDocSizeDPane(true, root.get(), &document, 300, 480, 0, 0, 0, 0);
  }
  void TearDown() override {
    delete pane;
    root.reset();
    SetPageSizePresets({});
    AppTest::TearDown();
  }
  // The set-up of a named preset (1-based) or a custom size.
  void ShowSetup(int32_t preset, double w, double h, int32_t orientation) {
    XDocSetup setup;
    const auto& presets = GetPageSizePresets();
    if (preset >= 1) {
      setup.SetFormat(presets[preset - 1].name.c_str(), orientation, presets[preset - 1].width,
                      presets[preset - 1].height);
    } else {
      setup.SetFormat("custom", orientation, w, h);
    }
    setup.itsPreviewMargins = 36;
    setup.itsGridSize = 10;
    setup.itsDefaultStrokeWeight = 0.5;
    setup.itsDescription->AppendCString("plate");
    pane->SetDocSetup(&setup);
  }
  // The user picks an item of the format pop-up.
  void Choose(int32_t item) {
    pane->GetFormatPopup()->SetCurrentItem(item);
    pane->HandleSizeCommand(pane->GetFormatPopup()->GetCurrentCommand());
  }

  Recorder document;
  std::unique_ptr<TestRootView> root;
  XDocSizeDPane* pane = nullptr;
};

TEST_F(DocSizeDPaneTest, NamedSizesLockTheFieldsAndCustomKeepsThePreviousSize) {
  ShowSetup(1, 0, 0, 0);
  EXPECT_EQ(pane->GetPresetIndex(), 1);
  EXPECT_EQ(pane->GetFormatPopup()->GetCurrentCommand(), kSizePaneNamedSize);
  EXPECT_FALSE(pane->GetWidthField()->IsEnabled());
  EXPECT_FALSE(pane->GetHeightField()->IsEnabled());
  EXPECT_NEAR(Value(pane->GetWidthField()), 595.28, 1e-9);
  // Letter: its size, still locked.
  Choose(2);
  EXPECT_EQ(pane->GetPresetIndex(), 2);
  EXPECT_NEAR(pane->GetSetup()->itsWidth, 612, 1e-9);
  EXPECT_NEAR(Value(pane->GetHeightField()), 792, 1e-9);
  EXPECT_FALSE(pane->GetWidthField()->IsEnabled());
  // The custom item: Letter's size kept as a custom size, the fields open.
  Choose(3);
  EXPECT_EQ(pane->GetFormatPopup()->GetCurrentCommand(), kSizePaneCustomSize);
  EXPECT_TRUE(pane->GetWidthField()->IsEnabled());
  EXPECT_TRUE(pane->GetHeightField()->IsEnabled());
  EXPECT_NEAR(pane->GetSetup()->itsWidth, 612, 1e-9);
  EXPECT_NEAR(pane->GetSetup()->itsHeight, 792, 1e-9);
  EXPECT_FALSE(pane->GetSetup()->HasNamedFormat());
  // A set-up of no preset's size shows the custom item.
  ShowSetup(0, 400, 300, 0);
  EXPECT_EQ(pane->GetPresetIndex(), 3);
  EXPECT_TRUE(pane->GetWidthField()->IsEnabled());
}

TEST_F(DocSizeDPaneTest, OrientationExchangesTheFieldsAndReadsBackUnturned) {
  ShowSetup(0, 400, 300, 0);
  EXPECT_EQ(pane->GetOrientationButton(0)->GetValue(), 1);
  EXPECT_EQ(pane->GetOrientationButton(1)->GetValue(), 0);
  EXPECT_TRUE(pane->HandleSizeCommand(kSizePaneOrientation1));
  EXPECT_EQ(pane->GetOrientationButton(1)->GetValue(), 1);
  EXPECT_EQ(pane->GetOrientationButton(0)->GetValue(), 0);
  EXPECT_NEAR(Value(pane->GetWidthField()), 300, 1e-9);
  EXPECT_NEAR(Value(pane->GetHeightField()), 400, 1e-9);
  // Nothing of the size changed: the set-up keeps 400 x 300, turned.
  EXPECT_EQ(pane->ReadBackSetup(), 0);
  EXPECT_NEAR(pane->GetSetup()->itsWidth, 400, 1e-9);
  EXPECT_EQ(pane->GetSetup()->itsOrientation, 1);
  // A new width typed while turned is stored as the height.
  pane->GetWidthField()->SetValue(true, 350);
  EXPECT_EQ(pane->ReadBackSetup(), kSetupChangedSize);
  EXPECT_NEAR(pane->GetSetup()->itsHeight, 350, 1e-9);
  EXPECT_NEAR(pane->GetSetup()->itsWidth, 400, 1e-9);
  // The same orientation again: nothing moves.
  pane->HandleSizeCommand(kSizePaneOrientation1);
  EXPECT_NEAR(Value(pane->GetWidthField()), 350, 1e-9);
  EXPECT_FALSE(pane->HandleSizeCommand(4242));
}

TEST_F(DocSizeDPaneTest, ReadingBackReportsTheLastChangeAndIgnoresTinyOnes) {
  ShowSetup(0, 400, 300, 0);
  EXPECT_EQ(pane->ReadBackSetup(), 0);
  pane->GetMarginsField()->SetValue(true, 36 + 1e-11);
  EXPECT_EQ(pane->ReadBackSetup(), 0);
  pane->GetMarginsField()->SetValue(true, 40);
  EXPECT_EQ(pane->ReadBackSetup(), kSetupChangedMargins);
  EXPECT_NEAR(pane->GetSetup()->itsPreviewMargins, 40, 1e-12);
  pane->GetGridField()->SetValue(true, 12);
  pane->GetStrokeField()->SetValue(true, 1);
  EXPECT_EQ(pane->ReadBackSetup(), kSetupChangedStroke);  // the last of the two
  xCFStringHandler text;
  text.AppendCString("plate 2");
  pane->GetDescriptionField()->SetText(&text);
  EXPECT_EQ(pane->ReadBackSetup(), kSetupChangedDescription);
  EXPECT_EQ(pane->ReadBackSetup(), 0);
  // Locked: readable, not editable; unlocked: the size fields only for a
  // custom size.
  pane->SetEditingEnabled(1);
  EXPECT_FALSE(pane->GetMarginsField()->IsEnabled());
  EXPECT_FALSE(pane->GetWidthField()->IsEnabled());
  pane->SetEditingEnabled(0);
  EXPECT_TRUE(pane->GetMarginsField()->IsEnabled());
  EXPECT_TRUE(pane->GetWidthField()->IsEnabled());
  ShowSetup(1, 0, 0, 0);
  pane->SetEditingEnabled(1);
  pane->SetEditingEnabled(0);
  EXPECT_FALSE(pane->GetWidthField()->IsEnabled());
}

TEST_F(DocSizeDPaneTest, TypedDescriptionCommitsAtMostEveryInterval) {
  ShowSetup(0, 400, 300, 0);
  XEventTimer* timer = pane->GetTypingTimer();
  EXPECT_TRUE(timer->IsStopped());
  gCommandTarget = pane->GetDescriptionField();
  // A key arms the timer; nothing is sent while the text is unchanged.
  EXPECT_TRUE(pane->DoCommand(kSizePaneTyped, nullptr));
  EXPECT_FALSE(timer->IsStopped());
  platform.AdvanceTime(0.75);
  EXPECT_TRUE(document.commands.empty());
  // A change is committed at the next tick, not before.
  xCFStringHandler text;
  text.AppendCString("plate 3");
  pane->GetDescriptionField()->SetText(&text);
  pane->DoCommand(kSizePaneTyped, nullptr);
  platform.AdvanceTime(0.3);
  EXPECT_TRUE(document.commands.empty());
  platform.AdvanceTime(0.45);
  EXPECT_EQ(document.commands, (std::vector<CommandNumber>{kSizePaneDescription}));
  // The field's own command (the field left) stops the timer and still
  // reaches the document, so that the words typed last are taken.
  EXPECT_TRUE(pane->DoCommand(kSizePaneDescription, nullptr));
  EXPECT_TRUE(timer->IsStopped());
  EXPECT_EQ(document.commands, (std::vector<CommandNumber>{kSizePaneDescription, kSizePaneDescription}));
  // Armed again, the field losing the focus stops it at the next tick.
  pane->DoCommand(kSizePaneTyped, nullptr);
  gCommandTarget = nullptr;
  platform.AdvanceTime(0.75);
  EXPECT_TRUE(timer->IsStopped());
  EXPECT_EQ(document.commands.size(), 2u);
}

TEST_F(DocSizeDPaneTest, ChangedPresetsAreOfferedAgainAndTheFormatFoundInThem) {
  ShowSetup(1, 0, 0, 0);  // A4, the first preset
  pane->GetMarginsField()->SetValue(true, 20);
  // Nothing changed: nothing read back.
  pane->ApplySettingsChange(SizePaneSettingsChange{});
  EXPECT_NEAR(pane->GetSetup()->itsPreviewMargins, 36, 1e-12);
  // New presets: A4 is now the third; the edits are read back first.
  SetPageSizePresets({{"A5", 419.53, 595.28}, {"Letter", 612, 792}, {"A4", 595.28, 841.89}});
  SizePaneSettingsChange change;
  change.pageSizesChanged = true;
  pane->ApplySettingsChange(change);
  EXPECT_NEAR(pane->GetSetup()->itsPreviewMargins, 20, 1e-12);
  EXPECT_EQ(pane->GetPresetIndex(), 3);
  EXPECT_EQ(pane->GetFormatPopup()->GetCurrentItem(), 3);
  EXPECT_EQ(pane->GetFormatPopup()->GetCurrentCommand(), kSizePaneNamedSize);
  EXPECT_FALSE(pane->GetWidthField()->IsEnabled());
  // The custom item follows the presets.
  pane->GetFormatPopup()->SetCurrentItem(4);
  EXPECT_EQ(pane->GetFormatPopup()->GetCurrentCommand(), kSizePaneCustomSize);
}


// Whether the picture is drawn unchanged somewhere in the area of the
// capture: every opaque pixel of the picture file at one offset.
bool ShowsPicture(const host::Bitmap& shot, const host::RasterImage& picture, const IntRect& area) {
  for (int32_t top = area.top; top + picture.height <= area.bottom; ++top) {
    for (int32_t left = area.left; left + picture.width <= area.right; ++left) {
      bool all = true;
      for (int32_t y = 0; all && y < picture.height; ++y) {
        for (int32_t x = 0; all && x < picture.width; ++x) {
          const uint8_t* p = &picture.rgba[static_cast<size_t>((y * picture.width + x) * 4)];
          if (p[3] != 255) continue;
          const host::Pixel8 seen = shot.ReadPixel(left + x, top + y);
          all = std::abs(seen.red - p[0]) <= 2 && std::abs(seen.green - p[1]) <= 2 && std::abs(seen.blue - p[2]) <= 2;
        }
      }
      if (all) return true;
    }
  }
  return false;
}

// The orientation buttons show a portrait (3006) and a landscape (3007)
// picture, each in its highlighted form while the pointer is over the
// button, whichever of them is on; the dark appearance takes the pictures'
// dark forms. The pictures are read from their files.
TEST_F(DocSizeDPaneTest, OrientationButtonsShowTheirPicturesByState) {
  InstallAppearanceModule();
  auto read = [](const char* name) {
    auto picture = host::ReadPngFile(host::SafeJoin(host::SafeJoin(host::ResourcesDir(), "PNG"), name));
    EXPECT_NE(picture, nullptr) << name;
    return picture;
  };
  const std::unique_ptr<host::RasterImage> pictures[2][2] = {{read("11001.png"), read("11002.png")},
                                                              {read("11011.png"), read("11012.png")}};
  const std::unique_ptr<host::RasterImage> darkPortrait = read("11001(d).png");
  for (const auto& pair : pictures)
    for (const auto& picture : pair) ASSERT_NE(picture, nullptr);
  ASSERT_NE(darkPortrait, nullptr);
  auto capture = [&](bool dark) {
    root->dark = dark;
    auto bitmap = host::Bitmap::Create(600, 600, host::PixelLayout::kPremultipliedARGB);
    host::GraphicsContext c{*bitmap};
    c.SetFillColor(host::RGBA{0.5, 0.5, 0.5, 1});
    c.FillRect(host::Rect{0, 0, 600, 600});
    root->Draw(MakeRect(0, 0, 600, 600), &c);
    c.Flush();
    return bitmap;
  };
  struct Case {
    int32_t orientation;  // of the set-up shown (which button is on)
    int32_t button;
    bool hovered;
  };
  const Case cases[] = {{0, 0, false}, {0, 0, true}, {0, 1, false}, {0, 1, true},
                        {1, 0, false}, {1, 0, true}, {1, 1, false}, {1, 1, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.orientation * 100 + k.button * 10 + (k.hovered ? 1 : 0));
    ShowSetup(0, 400, 300, k.orientation);
    XIconTextButton* button = pane->GetOrientationButton(k.button);
    EXPECT_EQ(button->GetValue(), k.orientation == k.button ? 1 : 0);
    if (k.hovered) button->SetMouseInside(true);
    IntRect frame;
    button->GetFrame(&frame);
    const IntRect area = button->PaneToWindowRect(frame);
    auto shot = capture(false);
    for (int32_t o = 0; o < 2; ++o) {
      for (int32_t h = 0; h < 2; ++h) {
        const bool wanted = o == k.button && (h == 1) == k.hovered;
        EXPECT_EQ(ShowsPicture(*shot, *pictures[o][h], area), wanted) << "picture " << o << h;
      }
    }
    button->SetMouseInside(false);
    gHoveredPane = nullptr;
  }
  // Dark: the portrait button shows the dark portrait.
  ShowSetup(0, 400, 300, 0);
  IntRect frame;
  pane->GetOrientationButton(0)->GetFrame(&frame);
  auto shot = capture(true);
  root->dark = false;
  EXPECT_TRUE(ShowsPicture(*shot, *darkPortrait, pane->GetOrientationButton(0)->PaneToWindowRect(frame)));
  EXPECT_FALSE(ShowsPicture(*shot, *pictures[0][0], pane->GetOrientationButton(0)->PaneToWindowRect(frame)));
}

// The description's native entry shows only while the pane shows: hiding
// and showing the pane reach the field inside its group box.
TEST_F(DocSizeDPaneTest, TheDescriptionsEntryFollowsThePanesVisibility) {
  // A root with a native view, where the fields have native entries.
  InstallViewBridge();
  struct Restore {
    ~Restore() { InstallViewBridgeServices(nullptr); }
  } restore;
  auto viewRoot = std::make_unique<TestRootView>(600, 600);
  viewRoot->CreateNSView();
  delete pane;
  pane = new XDocSizeDPane(true, viewRoot.get(), &document, 300, 480, 0, 0, 0, 0);
  host::TextEntry* entry = pane->GetDescriptionField()->GetNativeEntry();
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(entry->IsVisible());
  pane->Hide();
  EXPECT_FALSE(entry->IsVisible());
  pane->Show();
  EXPECT_TRUE(entry->IsVisible());
  pane->GetDescriptionBox()->Hide();
  EXPECT_FALSE(entry->IsVisible());
  pane->Hide();
  pane->Show();
  EXPECT_FALSE(entry->IsVisible()) << "its box is still hidden";
  pane->GetDescriptionBox()->Show();
  EXPECT_TRUE(entry->IsVisible());
  delete pane;
  pane = nullptr;
}

// The description is held in a titled group box, the pane's last row: the
// field fills the box's content rectangle, 8 inside the frame below the
// title, as wide as the pane's content (300 less the bubble's margins of 10
// on each side, less 4 on each side) less the box's insets.
TEST_F(DocSizeDPaneTest, TheDescriptionSitsInATitledGroupBox) {
  XGroupBox* box = pane->GetDescriptionBox();
  ASSERT_NE(box, nullptr);
  ASSERT_NE(box->GetTitle(), nullptr);
  XDialogTextWButton* field = pane->GetDescriptionField();
  EXPECT_EQ(field->GetEnclosure(), box);
  const int32_t th = box->GetTitle()->GetHeight();
  int32_t h = 0, v = 0;
  box->GetPosition(&h, &v);
  EXPECT_EQ(h, 4);
  EXPECT_EQ(box->GetWidth(), 300 - 2 * 10 - 2 * 4);
  EXPECT_GE(field->GetHeight(), 12 * 14) << "12 lines";
  EXPECT_EQ(box->GetHeight(), th + 2 + 8 + field->GetHeight() + 8);
  int32_t fh = 0, fv = 0;
  field->GetPosition(&fh, &fv);
  EXPECT_EQ(fh, 8);
  EXPECT_EQ(fv, th + 2 + 8);
  EXPECT_EQ(field->GetWidth(), 300 - 2 * 10 - 2 * 4 - 2 * 8);
  // The last row: the content ends 4 below the box, then the bottom inset
  // of 9; the content starts 10 down.
  EXPECT_EQ(pane->GetHeight(), 10 + v + box->GetHeight() + 4 + 9);
  // Locking reaches the field through the box.
  pane->SetEditingEnabled(1);
  EXPECT_FALSE(pane->GetDescriptionField()->IsEnabled());
  pane->SetEditingEnabled(0);
  EXPECT_TRUE(pane->GetDescriptionField()->IsEnabled());
}
}  // namespace

// Where the pane meets its document: the pane's commands reach the
// document's page set-up through the window's page set-up side, one undo
// step per change (typing on in the same field stays one), the canvas takes
// the new page, and an undo shows the set-up in the pane again.
#include "canvas/Canvas.h"
#include "document/Doc.h"
#include "document/UndoObject.h"
#include "foundation/PtrArray.h"
#include "tests/canvas/CanvasTestSupport.h"
#include "colour/ColorObj.h"
#include "widgets/PickerButton.h"

namespace {

class SetupPaneDocumentTest : public canvas_test::CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    docwindow::InstallPageSetupPaneSide();
    sizePane = new XDocSizeDPane(true, root.get(), doc.get(), 400, 100, 0, 0, 0, 0);
    doc->itsPanes.pageSizePane = sizePane;
    sizePane->SetDocSetup(doc->itsDocSetup);
  }
  void TearDown() override {
    doc->itsPanes.pageSizePane = nullptr;
    delete sizePane;
    docwindow::UninstallPageSetupPaneSide();
    CanvasTest::TearDown();
  }
  int32_t Steps() { return doc->itsUndoStack->GetCount(); }
  // The top step's name is item `item` of the step names.
  bool TopNamed(int32_t item) {
    const XUndoObject* top = doc->itsUndoStack->GetItem(Steps());
    xCFStringHandler name;
    name.SetResString(kDocStepNames, item);
    return top->itsKind == kUndoPageSetup && top->itsName != nullptr && top->itsName->IsEqualTo(&name);
  }
  XDocSizeDPane* sizePane = nullptr;
};

TEST_F(SetupPaneDocumentTest, ThePanesChangesReachTheDocumentAndAnUndoReachesThePane) {
  // The fixture's page: 300 x 200, margins 20, a custom size.
  ASSERT_TRUE(sizePane->IsVisible());
  ASSERT_TRUE(sizePane->GetWidthField()->IsEnabled());
  const int32_t before = Steps();
  // The margins field (command 3001) names its step after the margins.
  sizePane->GetMarginsField()->SetValue(true, 30);
  doc->DoCommand(kSizePaneMargins, nullptr);
  EXPECT_NEAR(doc->itsDocSetup->itsPreviewMargins, 30, 1e-12);
  EXPECT_EQ(Steps(), before + 1);
  EXPECT_TRUE(TopNamed(kSetupChangedMargins));
  double w = 0, h = 0;
  pane->GetCanvasSize(&w, &h);
  EXPECT_NEAR(w, 300 + 60, 1e-9);
  // Typing on in the same field: still one step.
  sizePane->GetMarginsField()->SetValue(true, 40);
  doc->DoCommand(kSizePaneMargins, nullptr);
  EXPECT_NEAR(doc->itsDocSetup->itsPreviewMargins, 40, 1e-12);
  EXPECT_EQ(Steps(), before + 1);
  // A width typed: a new step; the canvas is the page and two margins.
  sizePane->GetWidthField()->SetValue(true, 500);
  doc->DoCommand(kSizePaneSize, nullptr);
  EXPECT_NEAR(doc->itsDocSetup->itsWidth, 500, 1e-12);
  EXPECT_EQ(Steps(), before + 2);
  EXPECT_TRUE(TopNamed(kSetupChangedSize));
  pane->GetCanvasSize(&w, &h);
  EXPECT_NEAR(w, 500 + 80, 1e-9);
  EXPECT_NEAR(h, 200 + 80, 1e-9);
  // The second orientation button: the pane turns its fields first, the
  // document takes the turned page.
  doc->DoCommand(kSizePaneOrientation1, nullptr);
  EXPECT_EQ(doc->itsDocSetup->itsOrientation, 1);
  EXPECT_EQ(Steps(), before + 3);
  pane->GetCanvasSize(&w, &h);
  EXPECT_NEAR(w, 200 + 80, 1e-9);
  EXPECT_NEAR(h, 500 + 80, 1e-9);
  EXPECT_NEAR(Value(sizePane->GetWidthField()), 200, 1e-9);
  // Undone: the document and the pane are back to the upright page.
  doc->Undo();
  EXPECT_EQ(doc->itsDocSetup->itsOrientation, 0);
  EXPECT_NEAR(Value(sizePane->GetWidthField()), 500, 1e-9);
  EXPECT_NEAR(Value(sizePane->GetHeightField()), 200, 1e-9);
  EXPECT_EQ(sizePane->GetOrientationButton(0)->GetValue(), 1);
  doc->Undo();
  EXPECT_NEAR(Value(sizePane->GetWidthField()), 300, 1e-9);
  doc->Undo();
  EXPECT_NEAR(Value(sizePane->GetMarginsField()), 20, 1e-9);
  EXPECT_NEAR(doc->itsDocSetup->itsPreviewMargins, 20, 1e-12);
}

// The page colour picked in the pane's picker (which edits the pane's copy
// of the set-up) becomes the document's page colour in one step.
TEST_F(SetupPaneDocumentTest, ThePickersColourBecomesThePagesColour) {
  XPickerButton* picker = sizePane->GetPagePicker();
  ASSERT_NE(picker, nullptr);
  xColorObj* edited = picker->GetTargetColor();
  ASSERT_NE(edited, nullptr);
  EXPECT_NE(edited, doc->itsDocSetup->itsPageColor) << "the pane's copy, not the document's";
  xColorObj blue;
  blue.SetRGB(0, nullptr, nullptr, 0, 0, 1);
  edited->CopyFrom(&blue);
  const int32_t before = Steps();
  doc->DoCommand(kSizePanePageColour, nullptr);
  EXPECT_TRUE(doc->itsDocSetup->itsPageColor->IsEqual(&blue, false));
  EXPECT_EQ(Steps(), before + 1);
  EXPECT_TRUE(TopNamed(87));
  doc->Undo();
  EXPECT_FALSE(doc->itsDocSetup->itsPageColor->IsEqual(&blue, false));
  EXPECT_FALSE(picker->GetTargetColor()->IsEqual(&blue, false)) << "the pane shows the undone colour";
}

}  // namespace
