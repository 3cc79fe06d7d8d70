// Page set-up changes as undo steps (merged per field), the set-up shown in
// the canvas and the page-size pane, the swatch of the inspected element's
// paint, and the panel requests: placing, exporting and the proposed name of
// an export file.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "document/AppStateSettings.h"
#include "document/DocColours.h"
#include "document/DocSetup.h"
#include "document/UndoObject.h"
#include "foundation/FileSystemObject.h"
#include "tests/document/DocTestKinds.h"

namespace {

using namespace doc_test;

class RecordingDoc : public TestDoc {
 public:
  std::vector<int32_t> endKinds;
  void EndChange(int32_t refreshKind, int32_t state) override {
    endKinds.push_back(refreshKind);
    TestDoc::EndChange(refreshKind, state);
  }
};

class FakePageSetupSide : public DocPageSetupSide {
 public:
  std::vector<std::string> calls;
  bool geometryChanged = true;
  bool visible = true;
  bool inChain = true;
  int32_t typedItem = 0;
  XDocSetup typed;
  bool SetCanvasGeometry(XGPane*, double w, double h, double margin, double grid) override {
    calls.push_back("geometry " + std::to_string(int(w)) + " " + std::to_string(int(h)) + " " +
                    std::to_string(int(margin)) + " " + std::to_string(int(grid)));
    return geometryChanged;
  }
  bool IsPageSizePaneVisible(XDocSizeDPane*) override { return visible; }
  void SetDocSetup(XDocSizeDPane*, const XDocSetup* setup) override {
    calls.push_back("pane " + std::to_string(int(setup->itsWidth)));
  }
  bool IsPageSizePaneInCommandChain(XDocSizeDPane*) override { return inChain; }
  int32_t UpdatePageSizePopup(XDocSizeDPane*, const XDocSetup** setup) override {
    *setup = &typed;
    return typedItem;
  }
};

class PageSetupTest : public LayersDocTest {
 protected:
  void SetUp() override {
    LayersDocTest::SetUp();
    doc = std::make_unique<RecordingDoc>();
    doc->keepUndo = true;
    InstallDocPageSetupSide(&side);
    doc->itsPanes.canvas = Token<XGPane>(1);
    doc->itsPanes.pageSizePane = Token<XDocSizeDPane>(2);
  }
  void TearDown() override {
    doc->itsPanes.canvas = nullptr;
    doc->itsPanes.pageSizePane = nullptr;
    InstallDocPageSetupSide(nullptr);
    ResetDocPanelServices();
    LayersDocTest::TearDown();
  }
  RecordingDoc* Doc() { return static_cast<RecordingDoc*>(doc.get()); }
  int32_t UndoCount() const { return doc->itsUndoStack->GetCount(); }

  // The document's set-up with one field changed, handed to ChangePageSetup
  // with the field's name item.
  void Change(void (*edit)(XDocSetup*), int32_t item) {
    XDocSetup next;
    next.CopyFrom(doc->itsDocSetup);
    edit(&next);
    doc->ChangePageSetup(&next, item);
  }

  FakePageSetupSide side;
};

TEST_F(PageSetupTest, ChangesOfOneFieldMergeIntoOneStep) {
  const double width = doc->itsDocSetup->itsWidth;
  // Width, then height: both are the page size.
  Change([](XDocSetup* s) { s->itsWidth = 500; }, kStepPageSize);
  Change([](XDocSetup* s) { s->itsHeight = 700; }, kStepPageSize);
  ASSERT_EQ(UndoCount(), 1);
  EXPECT_EQ(doc->itsUndoStack->GetItem(1)->itsKind, kUndoPageSetup);
  // The same set-up again: nothing.
  Change([](XDocSetup* s) { s->itsHeight = 700; }, kStepPageSize);
  EXPECT_EQ(UndoCount(), 1);
  EXPECT_EQ(Doc()->endKinds, (std::vector<int32_t>{1, 1}));
  // Then the grid: a second step.
  Change([](XDocSetup* s) { s->itsGridSize = 20; }, kStepGridSize);
  EXPECT_EQ(UndoCount(), 2);
  // Undo takes the grid back, then both size changes at once, and shows the
  // set-up each time.
  side.calls.clear();
  doc->Undo();
  EXPECT_NE(doc->itsDocSetup->itsGridSize, 20);
  EXPECT_EQ(doc->itsDocSetup->itsHeight, 700);
  doc->Undo();
  EXPECT_EQ(doc->itsDocSetup->itsWidth, width);
  EXPECT_EQ(side.calls.size(), 4u);
  EXPECT_EQ(side.calls.back(), "pane " + std::to_string(int(width)));
  // Another step in between starts a new one for the same field.
  doc->Redo();
  doc->RecordUndoForElement(nullptr, kUndoLayerOrder, kDocStepNames, 46, nullptr, 0, 0, 0, 0);
  Change([](XDocSetup* s) { s->itsWidth = 300; }, kStepPageSize);
  EXPECT_EQ(UndoCount(), 3);
  EXPECT_FALSE(doc->IsChangeInProgress());
}

TEST_F(PageSetupTest, APageColourChangeRedrawsTheWholeCanvas) {
  Change([](XDocSetup* s) { s->itsPageColor->SetRGB(0, nullptr, nullptr, 1, 1, 0.5); }, kStepPageSize);
  Change([](XDocSetup* s) { s->itsDefaultStrokeWeight = 2; }, kStepStrokeWeight);
  EXPECT_EQ(Doc()->endKinds, (std::vector<int32_t>{4, 1}));
}

TEST_F(PageSetupTest, TheSetUpIsShownInTheCanvasAndTheVisiblePane) {
  FileSideLog log;
  InstallFileSideLog(&log);
  doc->itsDocSetup->itsWidth = 100;
  doc->itsDocSetup->itsHeight = 200;
  doc->itsDocSetup->itsOrientation = 1;
  doc->itsDocSetup->itsPreviewMargins = 10;
  doc->itsDocSetup->itsGridSize = 5;
  doc->ApplyPageSetup();
  EXPECT_EQ(side.calls, (std::vector<std::string>{"geometry 200 100 10 5", "pane 100"}));
  EXPECT_EQ(log.Count("update preview -1"), 1);
  side.calls.clear();
  side.geometryChanged = false;
  side.visible = false;
  doc->ApplyPageSetup();
  EXPECT_EQ(side.calls, (std::vector<std::string>{"geometry 200 100 10 5"}));
  EXPECT_EQ(log.Count("update preview -1"), 1);
  InstallFileSideLog(&fileSide);
}

TEST_F(PageSetupTest, AValueTypedInThePaneIsTakenOnlyWhileThePaneIsTheTarget) {
  side.typed.CopyFrom(doc->itsDocSetup);
  side.typed.itsGridSize = 12;
  side.typedItem = kStepGridSize;
  side.inChain = false;
  doc->OnPageSizePaneChanged();
  EXPECT_EQ(UndoCount(), 0);
  side.inChain = true;
  doc->OnPageSizePaneChanged();
  EXPECT_EQ(UndoCount(), 1);
  EXPECT_EQ(doc->itsDocSetup->itsGridSize, 12);
}

// ---------------------------------------------------------------------------
// The swatch of the inspected element.

TEST_F(PageSetupTest, ThePaintPanelsSelectTheSwatchOfTheElementsPaint) {
  XGodFather* layer = AddLayer();
  auto* red = new xGradient_or_xColor();
  xColorObj colour;
  colour.SetRGB(0, nullptr, nullptr, 1, 0, 0);
  red->SetColor(&colour);
  doc->itsSwatches->Append(red);
  auto* other = new xGradient_or_xColor();
  doc->itsSwatches->Append(other);
  doc->itsSelectedSwatch = other;

  // No element: the selection stays.
  doc->UpdatePaintPanels(nullptr);
  EXPECT_EQ(doc->itsSelectedSwatch, other);
  // A stroked element shows its stroke's swatch.
  XCurve* stroked = Add(layer);
  stroked->itsPaintStyle->SetStrokePaint(red, true);
  stroked->itsPaintStyle->itsPaintType = kPaintStroke;
  doc->UpdatePaintPanels(stroked);
  EXPECT_EQ(doc->itsSelectedSwatch, red);
  // A filled element whose fill no swatch has: none.
  stroked->itsPaintStyle->itsPaintType = kPaintFill;
  doc->UpdatePaintPanels(stroked);
  EXPECT_EQ(doc->itsSelectedSwatch, nullptr);
  // Neither stroke nor fill clears it.
  doc->itsSelectedSwatch = other;
  stroked->itsPaintStyle->itsPaintType = kPaintNothing;
  doc->UpdatePaintPanels(stroked);
  EXPECT_EQ(doc->itsSelectedSwatch, nullptr);
  // The selection's own operations call it: the primary selection's paint.
  stroked->itsPaintStyle->itsPaintType = kPaintStroke;
  doc->SelectOnly(stroked);
  doc->InspectSelection(nullptr);
  EXPECT_EQ(doc->itsSelectedSwatch, red);
}

// ---------------------------------------------------------------------------
// Panel requests.

TEST_F(PageSetupTest, TheProposedExportNameTakesTheFormatsExtension) {
  struct Case {
    const char* name;
    int32_t format;
    const char* expected;
  };
  const Case cases[] = {
      {"art.ai", 2, "art.tif"},         {"art.ai", 0, "art.ai"},          {"art.spirelle", 1, "art.pdf"},
      {"art.pdf.ai", 3, "art.pdf.jpg"}, {"art", 6, "art.bmp"},            {"art.png", 4, "art.jp2"},
      {"art.txt", 5, "art.txt.png"},    {"art.bmp", 9, "art.ai"},
  };
  for (const Case& c : cases) {
    xCFStringHandler name;
    name.SetCFString(host::UnicodeString::FromUTF8(c.name));
    EXPECT_TRUE(doc->PrepareOpenRequest(&name, kExportRequestId, c.format));
    EXPECT_EQ(Text(name), c.expected) << c.name << " " << c.format;
  }
  // Another request, or no name, is not prepared.
  xCFStringHandler name;
  EXPECT_FALSE(doc->PrepareOpenRequest(&name, 1, 2));
  EXPECT_FALSE(doc->PrepareOpenRequest(nullptr, kExportRequestId, 2));
  // An empty name starts from the document's file name.
  auto* file = static_cast<TestDoc*>(doc.get());
  file->SetFile("/tmp/drawing.spirelle");
  EXPECT_TRUE(doc->PrepareOpenRequest(&name, kExportRequestId, 2));
  EXPECT_EQ(Text(name), "drawing.tif");
}

XIconTextButton* gIconButton = nullptr;
bool gDark = false;

TEST_F(PageSetupTest, TheExportButtonShowsTheEditorsIconOutsideTheDarkAppearance) {
  DocPanelServices services;
  services.IsDarkAppearance = [] { return gDark; };
  services.FindExternalEditors = [](XIconTextButton* button, int32_t mode) {
    if (mode == 0) gIconButton = button;
  };
  InstallDocPanelServices(services);
  doc->itsPanes.barButtons[2] = Token<XIconTextButton>(4);  // command 501
  gDark = true;
  doc->UpdateEditorButtonIcon();
  EXPECT_EQ(gIconButton, nullptr);
  gDark = false;
  doc->UpdateEditorButtonIcon();
  EXPECT_EQ(gIconButton, Token<XIconTextButton>(4));
  doc->itsPanes.barButtons[2] = nullptr;
}

int gPlacedMode = -1;

TEST_F(PageSetupTest, ChosenFilesArePlacedOrExported) {
  DocPanelServices services;
  services.PlaceFile = [](XDoc*, CFileSystemObject*, int32_t mode) {
    gPlacedMode = mode;
    return 0;
  };
  InstallDocPanelServices(services);
  CFileSystemObject file;
  file.SetFromPOSIXPath("/tmp/picture.tif");
  for (int32_t request = 21; request <= 24; ++request) {
    EXPECT_FALSE(doc->OpenChosenFile(&file, request));
    EXPECT_EQ(gPlacedMode, request - 21);
  }
  doc->ReceiveFile(&file);
  EXPECT_EQ(gPlacedMode, 2);
  EXPECT_FALSE(doc->OpenChosenFile(&file, 99));
  // Request 1 without a platform document: an export job (of the native copy).
  EXPECT_TRUE(doc->OpenChosenFile(&file, 1));
  doc->WaitUntilIdle();
  EXPECT_EQ(fileSide.Count("export -2 1"), 1);
  // Request 11: the chosen format becomes the last one used.
  XAppStateSettings settings;
  gAppStateSettings = &settings;
  doc->itsExportFormat = 5;
  EXPECT_TRUE(doc->OpenChosenFile(&file, kExportRequestId));
  doc->WaitUntilIdle();
  EXPECT_EQ(settings.LastUsedDocExportFormat, 5);
  EXPECT_EQ(fileSide.Count("export 5 1"), 1);
  gAppStateSettings = nullptr;
}

// A file handed to the document answers whether something was placed (a
// drop reports "not taken" otherwise).
TEST_F(PageSetupTest, AReceivedFileAnswersWhetherItWasPlaced) {
  static int32_t answer = 0;
  DocPanelServices services;
  services.PlaceFile = [](XDoc*, CFileSystemObject*, int32_t mode) {
    gPlacedMode = mode;
    return answer;
  };
  InstallDocPanelServices(services);
  CFileSystemObject file;
  file.SetFromPOSIXPath("/tmp/picture.tif");
  XFileReceiver* receiver = doc.get();
  gPlacedMode = -1;
  EXPECT_TRUE(receiver->TakeFile(&file));
  EXPECT_EQ(gPlacedMode, 2);
  answer = -1;
  EXPECT_FALSE(receiver->TakeFile(&file));
  EXPECT_FALSE(receiver->TakeFile(nullptr));
  answer = 0;
}

}  // namespace
