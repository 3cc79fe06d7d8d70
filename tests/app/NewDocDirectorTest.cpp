// The new-document dialog in the application on the headless platform: the
// orientation buttons and the free size, presets chosen by their own index,
// the scale buttons, the swatches of a template and a palette, the sets
// pop-up and a remembered set that is gone, OK with or without a template,
// the templates switch, a second New, and the tab host.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/NewDocDirector.h"
#include "app/TemplatesList.h"
#include "app/XApp.h"
#include "canvas/Canvas.h"
#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "docfile/DocumentText.h"
#include "docfile/TemplateFiles.h"
#include "docwindow/DocWindowBuilder.h"
#include "docwindow/DocWindowSides.h"
#include "document/AppStateSettings.h"
#include "document/Doc.h"
#include "document/DocCommands.h"
#include "document/DocSetup.h"
#include "document/GodFather.h"
#include "document/Presets.h"
#include "foundation/FileSystemObject.h"
#include "foundation/StringHandler.h"
#include "framework/EventModifiers.h"
#include "framework/Desktop.h"
#include "framework/FolderInfo.h"
#include "framework/PopupMenu.h"
#include "framework/Window.h"
#include "host/Bundle.h"
#include "host/headless/HeadlessPlatform.h"
#include "platform/NavDelegate.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"
#include "tests/support/TempDir.h"
#include "widgets/Appearance.h"
#include "widgets/Button.h"
#include "widgets/CheckBox.h"
#include "widgets/DialogTextWButton.h"
#include "widgets/IconTextButton.h"
#include "widgets/PopupPanes.h"

namespace {

std::string Utf8(const xCFStringHandler& s) { return s.GetCFString().ToUTF8(); }
xCFStringHandler Text(const char* text) {
  xCFStringHandler s;
  s.AppendCString(text);
  return s;
}

// Sets() takes no argument, so the fixture's own array reaches it through this global. SetUp
// points it at the array and TearDown clears it, so it holds a valid address only while a test
// runs.
CPtrArray<XTemplatesSet>* gSets = nullptr;
const CPtrArray<XTemplatesSet>* Sets() { return gSets; }

// Runs the application in-process: SetUp installs the platform, the bridges and the application, a
// test writes templates and opens the dialog through the application's New, and TearDown takes
// everything down from the dialog outwards. The tests reach documents through Documents() because
// a document is made by the dialog's OK and not handed back to them.
class NewDocDirectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::BundleInfo info;
    info.name = "Spirelle Test";
    info.version = "1.2.3";
    info.identifier = "org.example.spirelle-test";
    host::SetBundleInfo(info);
    // The installed pointer refers to a member of this fixture, so TearDown has to install null
    // before the fixture is destroyed.
    host::InstallPlatform(&platform);
    InstallViewBridge();
    InstallWindowBridge();
    InstallAppearanceModule();
    InstallCanvasServices();
    docwindow::InstallDocumentWindowSides();
    InstallNavDelegate();
    app = std::make_unique<XApp>();
    // The array is still empty here. The source hands out its address and not a copy, so sets that
    // MakeSets appends later are seen by a dialog opened after that.
    gSets = &sets;
    SetTemplateSetsSource(&Sets);
  }
  void TearDown() override {
    // The dialog is cancelled while the application and the platform still exist. GetOpen() gives
    // null when the test has already closed the dialog or never opened it.
    if (XNewDocDirector_Templates* open = XNewDocDirector_Templates::GetOpen()) open->DoCommand(kCmdCancel);
    // A finished dialog goes at the loop's next turn.
    platform.DispatchPending();
    // Documents() returns a separate vector, so closing documents inside the loop does not disturb
    // what is being walked.
    for (XDoc* doc : Documents()) {
      docwindow::ForgetDocumentWindowPanes(doc);
      doc->CloseDocument();
    }
    // The application goes after its documents and before the services it was created on are
    // removed below.
    app.reset();
    // The source is withdrawn before the array is emptied, so GetTemplateSets() cannot return sets
    // that are being deleted.
    SetTemplateSetsSource(nullptr);
    gSets = nullptr;
    sets.DeleteAll();
    UninstallNavDelegate();
    docwindow::UninstallDocumentWindowSides();
    InstallAppearanceServices(nullptr);
    InstallWindowBridgeServices(nullptr);
    InstallViewBridgeServices(nullptr);
    host::InstallPlatform(nullptr);
    host::SetBundleInfo(host::BundleInfo());
  }
  // Collects the documents among the application's directors. The cast drops the other kinds, so
  // an open dialog does not count and the tests can compare the size with the number of documents
  // expected. A null list gives an empty result.
  std::vector<XDoc*> Documents() {
    std::vector<XDoc*> documents;
    CPtrArray<CDirector>* directors = app->GetDirectorList();
    // The framework's arrays count from one, so the loop includes GetCount() itself.
    for (int32_t i = 1; directors != nullptr && i <= directors->GetCount(); ++i)
      if (auto* doc = dynamic_cast<XDoc*>(directors->GetItem(i))) documents.push_back(doc);
    return documents;
  }
  // A native document written by the program: its page size, and colours
  // (names may repeat).
  void SaveTemplate(const std::filesystem::path& path, double width, double height,
                    const std::vector<std::string>& colours) {
    // Creates the set's folder with its first template; for later templates in the same folder the
    // call changes nothing.
    std::filesystem::create_directories(path.parent_path());
    // This document lives only for the length of the call and serves to produce the file. It is
    // not the application's, so Documents() does not find it.
    XDoc doc;
    doc.itsDocSetup->SetFormat("custom", 0, width, height);
    auto* layer = new XGodFather();
    layer->SetDocument(&doc);
    doc.itsLayers->Append(layer);
    for (const std::string& name : colours) {
      xColorObj colour;
      xCFStringHandler n = Text(name.c_str());
      // Each colour gets the same components, so two colours with the same name are equal in full
      // and different names are the only difference between them.
      colour.SetCMYK(0, nullptr, &n, 0.1, 0.2, 0.3, 0.4);
      colour.SetSwatchName(&n);
      auto* paint = new xGradient_or_xColor();
      paint->SetColor(&colour);
      doc.itsSwatches->Append(paint);
    }
    CFileSystemObject file;
    file.SetFromPOSIXPath(path.string().c_str());
    // A failed ASSERT returns from the enclosing function, which therefore has to be void; the
    // calling test itself goes on.
    ASSERT_EQ(WriteDocumentFile(&file, &doc, nullptr, 0, 0, true, nullptr), kDocumentWritten);
  }
  void AddSet(const std::string& name, const std::vector<std::filesystem::path>& files) {
    (void)files;
    CFileSystemObject folder;
    folder.SetFromPOSIXPath((dir / name).string().c_str());
    xCFStringHandler shown = Text(name.c_str());
    sets.Append(new XTemplatesSet(&folder, kTemplateScanFolder, kTemplatesUser, &shown));
  }
  // Two sets: "Plates" of two templates (the first with its colours), and
  // "Notes" of one.
  void MakeSets() {
    // The order of the sets matters to the tests: "Plates" is pane 1 and "Notes" pane 2, which
    // makes them items 3 and 4 of the sets pop-up. The repeated "Ink" shows whether a template's
    // own repeats survive.
    SaveTemplate(dir / "Plates" / "a4.spirelle", 595, 842, {"Ink", "Ink", "Paper"});
    SaveTemplate(dir / "Plates" / "wide.spirelle", 800, 400, {});
    SaveTemplate(dir / "Notes" / "note.spirelle", 300, 150, {});
    AddSet("Plates", {});
    AddSet("Notes", {});
  }
  // Goes through the application's New command instead of constructing the dialog. Template sets,
  // presets and remembered settings must be in place before this call. The result is null if no
  // dialog came up, which the callers assert against.
  XNewDocDirector_Templates* Open() {
    app->DoNew(0);
    return XNewDocDirector_Templates::GetOpen();
  }
  // Picks the pop-up's item as the user does: current, then its command.
  static void Choose(XNewDocDirector_Templates* dialog, XNoTitlePopupPane* popup, int32_t item) {
    popup->SetCurrentItem(item);
    dialog->DoCommand(popup->GetMenu()->GetItemCommand(item));
  }
  static double Value(XDialogTextWButton* field) {
    bool ok = true;
    return field->GetValue(&ok);
  }
  // Clicks the template with this zero-based index twice, with click counts 1 and 2, as a real
  // double click arrives.
  static void DoubleClick(XTemplatesList1Pane* pane, int index) {
    const int pitch = pane->GetPitch();
    // The vertical coordinate comes first: 20 below the header, then the middle of the cell
    // across. Index 0 gives margin + pitch / 2, index 1 one whole pitch more.
    const IntPoint point{kTemplateHeaderPart + 20, kTemplateCellMargin + index * pitch + pitch / 2};
    EventModifiers m;
    m.clickCount = 1;
    pane->DoClick(point, &m);
    m.clickCount = 2;
    pane->DoClick(point, &m);
  }

  // Members are destroyed in reverse order of declaration, so the platform, declared first,
  // outlives the application, the folder and the sets.
  host::headless::HeadlessPlatform platform;
  std::unique_ptr<XApp> app;
  testsupport::TempDir dir;
  CPtrArray<XTemplatesSet> sets{10};
};

TEST_F(NewDocDirectorTest, ScaleStepsRoundDownFirst) {
  // Both steps first round down to a multiple of ten, then move by ten and stay within 0 to 100.
  // So 55 becomes 50 and then 60 or 40, 5 becomes 0 and then 10 or 0, and 95 becomes 90 and then
  // 100 or 80.
  const struct {
    int s, larger, smaller;
  } cases[] = {{55, 60, 40}, {50, 60, 40}, {0, 10, 0}, {5, 10, 0}, {95, 100, 80}, {100, 100, 90}};
  for (const auto& c : cases) {
    EXPECT_EQ(LargerTemplatesScale(c.s), c.larger) << c.s;
    EXPECT_EQ(SmallerTemplatesScale(c.s), c.smaller) << c.s;
  }
  XNewDocDirector_Templates* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  dialog->SetTemplatesScale(55);
  dialog->DoCommand(kNewDocCmdScaleLarger);
  EXPECT_EQ(dialog->GetTemplatesList()->GetScale(), 60);
  // Set again because the larger step left 60, from which the smaller step would give 50 and hide
  // the rounding.
  dialog->SetTemplatesScale(55);
  dialog->DoCommand(kNewDocCmdScaleSmaller);
  EXPECT_EQ(dialog->GetTemplatesList()->GetScale(), 40);
  // At either end of the range the button that could go no further is disabled, while the other
  // stays usable.
  dialog->SetTemplatesScale(100);
  EXPECT_FALSE(dialog->GetLargerButton()->IsEnabled());
  EXPECT_TRUE(dialog->GetSmallerButton()->IsEnabled());
  dialog->SetTemplatesScale(0);
  EXPECT_TRUE(dialog->GetLargerButton()->IsEnabled());
  EXPECT_FALSE(dialog->GetSmallerButton()->IsEnabled());
}

TEST_F(NewDocDirectorTest, OrientationSwapsTheFieldsAndTheFreeSizeIsStoredUnturned) {
  XNewDocDirector_Templates* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  XNoTitlePopupPane* sizes = dialog->GetPageSizePopup();
  // Menu items count from one, so the count is also the index of the last item, which is Custom.
  const int32_t custom = sizes->GetMenu()->CountItems();
  Choose(dialog, sizes, custom);
  ASSERT_EQ(sizes->GetCurrentCommand(), kNewDocCmdCustom);
  const int32_t item = sizes->GetCurrentItem();
  dialog->GetWidthField()->SetValue(true, 596);
  dialog->GetHeightField()->SetValue(true, 842);
  dialog->DoCommand(kNewDocCmdLandscape);
  EXPECT_DOUBLE_EQ(Value(dialog->GetWidthField()), 842);
  EXPECT_DOUBLE_EQ(Value(dialog->GetHeightField()), 596);
  EXPECT_EQ(sizes->GetCurrentItem(), item) << "the pop-up is not touched";
  // Landscape again: nothing swaps.
  dialog->DoCommand(kNewDocCmdLandscape);
  EXPECT_DOUBLE_EQ(Value(dialog->GetWidthField()), 842);
  // The fields show 842 by 596, but the set-up stores the size as if upright, 596 by 842, and
  // keeps the turn in the orientation alone. Storing the turned numbers as well would apply the
  // turn twice.
  dialog->ReadFields();
  EXPECT_DOUBLE_EQ(dialog->GetSetup()->itsWidth, 596);
  EXPECT_DOUBLE_EQ(dialog->GetSetup()->itsHeight, 842);
  EXPECT_EQ(dialog->GetSetup()->itsOrientation, 1);
  dialog->DoCommand(kNewDocCmdPortrait);
  EXPECT_DOUBLE_EQ(Value(dialog->GetWidthField()), 596);
  EXPECT_EQ(dialog->GetSetup()->itsOrientation, 0);
}

TEST_F(NewDocDirectorTest, PresetsByTheirOwnIndexAndCustomCopiesThePreset) {
  // An unnamed preset first: it takes no item, so item 1 is the second.
  CPtrArray<XPageSize>* presets = app->GetPageSizes();
  // The application's presets are replaced before Open(), so that the dialog's pop-up is made from
  // these three.
  presets->DeleteAll();
  auto add = [&](const char* name, double w, double h) {
    auto* size = new XPageSize();
    if (name != nullptr) {
      xCFStringHandler n = Text(name);
      size->SetName(&n);
    }
    size->itsWidth = w;
    size->itsHeight = h;
    presets->Append(size);
  };
  add(nullptr, 100, 100);
  add("Card", 240, 170);
  add("Plate", 500, 700);
  XNewDocDirector_Templates* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  XNoTitlePopupPane* sizes = dialog->GetPageSizePopup();
  // Item 1 is "Card", the second preset. Using the item number directly as an array index would
  // pick the unnamed 100 by 100 one.
  Choose(dialog, sizes, 1);
  EXPECT_DOUBLE_EQ(dialog->GetSetup()->itsWidth, 240);
  EXPECT_DOUBLE_EQ(Value(dialog->GetWidthField()), 240);
  EXPECT_FALSE(dialog->GetWidthField()->IsEnabled());
  Choose(dialog, sizes, 2);
  EXPECT_DOUBLE_EQ(dialog->GetSetup()->itsHeight, 700);
  // Custom right after a preset: that preset's size, now free, the fields
  // open; Custom again changes nothing.
  const int32_t custom = sizes->GetMenu()->CountItems();
  Choose(dialog, sizes, custom);
  EXPECT_DOUBLE_EQ(dialog->GetSetup()->itsWidth, 500);
  EXPECT_DOUBLE_EQ(dialog->GetSetup()->itsHeight, 700);
  EXPECT_FALSE(dialog->GetSetup()->HasNamedFormat());
  EXPECT_TRUE(dialog->GetWidthField()->IsEnabled());
  // A width that no preset has: if choosing Custom again copied the preset once more, 500 would
  // come back.
  dialog->GetSetup()->itsWidth = 321;
  Choose(dialog, sizes, custom);
  EXPECT_DOUBLE_EQ(dialog->GetSetup()->itsWidth, 321);
}

TEST_F(NewDocDirectorTest, SwatchesOfTheTemplateThenThePalette) {
  // Equal colours: the template's repeats stay, the palette's equal one
  // (name included) is not added again, another name is.
  auto paint = [](const char* name, double c) {
    xColorObj colour;
    xCFStringHandler n = Text(name);
    colour.SetCMYK(0, nullptr, &n, c, 0, 0, 0);
    colour.SetSwatchName(&n);
    auto* p = new xGradient_or_xColor();
    p->SetColor(&colour);
    return p;
  };
  CPtrArray<xGradient_or_xColor> fromTemplate{10};
  fromTemplate.Append(paint("Ink", 0.5));
  fromTemplate.Append(paint("Ink", 0.5));
  CPtrArray<xGradient_or_xColor> fromPalette{10};
  fromPalette.Append(paint("Ink", 0.5));
  fromPalette.Append(paint("Blue", 0.5));
  CPtrArray<xGradient_or_xColor> merged{10};
  // Two from the template and two from the palette, less the palette's "Ink" that is already
  // there, make three, with "Blue" last.
  MergeNewDocumentSwatches(&merged, &fromTemplate, &fromPalette);
  ASSERT_EQ(merged.GetCount(), 3);
  EXPECT_EQ(Utf8(*merged.GetItem(3)->itsColor->itsSwatchName), "Blue");
  merged.DeleteAll();
  fromTemplate.DeleteAll();
  fromPalette.DeleteAll();

  // In the dialog: the template chosen brings its colours, deselecting it
  // drops them and keeps its size.
  MakeSets();
  XNewDocDirector_Templates* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  XTemplatesList* list = dialog->GetTemplatesList();
  XTemplatesList1Pane* plates = list->GetSetPane(1);
  ASSERT_EQ(Utf8(*plates->GetSet()->GetName()), "Plates");
  EventModifiers m;
  m.clickCount = 1;
  const int pitch = plates->GetPitch();
  // A single click in the middle of the first cell selects a4.spirelle, whose three colours, both
  // "Ink" included, become the dialog's swatches.
  plates->DoClick(IntPoint{kTemplateHeaderPart + 20, kTemplateCellMargin + pitch / 2}, &m);
  ASSERT_NE(dialog->GetTemplate()->GetFile(), nullptr);
  EXPECT_DOUBLE_EQ(dialog->GetSetup()->itsWidth, 595);
  EXPECT_EQ(dialog->GetSwatches()->GetCount(), 3);
  // The bottom edge of the list lies outside the templates, so this click clears the selection. No
  // palette adds colours here, so the swatch count falls to 0.
  list->DoClick(IntPoint{list->GetBounds().bottom - 1, 5}, &m);
  EXPECT_EQ(list->GetSelectedTemplate(), nullptr);
  EXPECT_EQ(dialog->GetSwatches()->GetCount(), 0);
  EXPECT_DOUBLE_EQ(dialog->GetSetup()->itsWidth, 595);
}

TEST_F(NewDocDirectorTest, SetsPopUpAndARememberedSetThatIsGone) {
  MakeSets();
  ASSERT_NE(gAppStateSettings, nullptr);
  if (gAppStateSettings->itsSelectedTemplatesSet == nullptr) gAppStateSettings->itsSelectedTemplatesSet = new xCFStringHandler();
  const xCFStringHandler vanished = Text("Vanished");
  // The remembered name matches neither set. The dialog then falls back to all sets: an empty
  // chosen name, item 1 and no single-set mode.
  gAppStateSettings->itsSelectedTemplatesSet->Assign(&vanished);
  XNewDocDirector_Templates* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->GetChosenSetName()->IsEmpty());
  EXPECT_EQ(dialog->GetSetsPopup()->GetCurrentItem(), 1);
  EXPECT_FALSE(dialog->GetTemplatesList()->IsSingleSetMode());
  // All sets, a separator, one item per set, a separator, the folders item.
  EXPECT_EQ(dialog->GetSetsPopup()->GetMenu()->CountItems(), 6);
  Choose(dialog, dialog->GetSetsPopup(), 4);
  EXPECT_EQ(Utf8(*dialog->GetChosenSetName()), "Notes");
  EXPECT_TRUE(dialog->GetTemplatesList()->IsSingleSetMode());
  Choose(dialog, dialog->GetSetsPopup(), 1);
  EXPECT_TRUE(dialog->GetChosenSetName()->IsEmpty());
  EXPECT_FALSE(dialog->GetTemplatesList()->IsSingleSetMode());
}

TEST_F(NewDocDirectorTest, DoubleClickMakesTheTemplatesDocumentUnderTheNextUntitledName) {
  MakeSets();
  XNewDocDirector_Templates* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  const xCFStringHandler empty;
  // An emptied name field makes the new document take the next untitled title.
  dialog->GetNameField()->SetText(&empty);
  xCFStringHandler expected;
  // Asked for before the document exists; afterwards its window would hold this title and the
  // desktop would offer another one.
  gDesktop->MakeUniqueWindowTitle(&expected, nullptr);
  DoubleClick(dialog->GetTemplatesList()->GetSetPane(2), 0);
  EXPECT_EQ(XNewDocDirector_Templates::GetOpen(), nullptr) << "the dialog is gone";
  const std::vector<XDoc*> docs = Documents();
  ASSERT_EQ(docs.size(), 1u);
  EXPECT_DOUBLE_EQ(docs[0]->itsDocSetup->itsWidth, 300);
  EXPECT_DOUBLE_EQ(docs[0]->itsDocSetup->itsHeight, 150);
  // The document takes the template's content but not its file, so it counts as never saved.
  EXPECT_EQ(docs[0]->GetFile(), nullptr);
  xCFStringHandler title;
  docs[0]->GetWindow()->GetTitle(&title);
  EXPECT_EQ(Utf8(title), Utf8(expected));
}

TEST_F(NewDocDirectorTest, TemplatesOffMakesABlankDocument) {
  MakeSets();
  XNewDocDirector_Templates* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  XTemplatesList1Pane* plates = dialog->GetTemplatesList()->GetSetPane(1);
  EventModifiers m;
  m.clickCount = 1;
  // A template is selected first, so a blank result proves that the switch overrides a selection
  // that was really there.
  plates->DoClick(IntPoint{kTemplateHeaderPart + 20, kTemplateCellMargin + plates->GetPitch() / 2}, &m);
  ASSERT_NE(dialog->GetTemplatesList()->GetSelectedTemplate(), nullptr);
  // Setting the value only changes the check box; the command that follows makes the dialog act on
  // it.
  dialog->GetTemplatesSwitch()->SetValue(0);
  dialog->DoCommand(kNewDocCmdTemplatesOn);
  EXPECT_FALSE(dialog->IsTemplatesAreaShown());
  EXPECT_FALSE(dialog->GetTemplatesList()->IsEnabled());
  dialog->DoCommand(kCmdOK);
  const std::vector<XDoc*> docs = Documents();
  ASSERT_EQ(docs.size(), 1u);
  EXPECT_TRUE(app->GetLastUsedTemplate()->IsEmpty()) << "blank, from the set-up";
  EXPECT_EQ(docs[0]->itsSwatches->GetCount(), 0);
  // The settings are global, so the templates are switched on again to keep this test's choice
  // from reaching later ones.
  gAppStateSettings->NewDocumentDirector_TemplatesListOn = 1;
}

TEST_F(NewDocDirectorTest, ASecondNewBringsTheSameDialogWithItsFields) {
  XNewDocDirector_Templates* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  const xCFStringHandler kept = Text("Kept");
  dialog->GetNameField()->SetText(&kept);
  // New while the dialog is open must neither replace it, which would lose the typed name, nor
  // make a document.
  app->DoNew(0);
  EXPECT_EQ(XNewDocDirector_Templates::GetOpen(), dialog);
  xCFStringHandler name;
  dialog->GetNameField()->GetText(&name);
  EXPECT_EQ(Utf8(name), "Kept");
  EXPECT_TRUE(Documents().empty());
}

TEST_F(NewDocDirectorTest, TheTabHostIsNoneOrForgottenWithItsWindow) {
  // With the dialog off, New makes a document directly, which supplies the window that serves as
  // host below.
  app->SetNewDocumentDialogOn(false);
  app->DoNew(0);
  ASSERT_EQ(Documents().size(), 1u);
  XDoc* doc = Documents()[0];
  app->SetNewDocumentDialogOn(true);
  // The document window's 345: the dialog with that window as its host.
  doc->DoCommand(kDocCmdNewFromTemplate);
  XNewDocDirector_Templates* dialog = XNewDocDirector_Templates::GetOpen();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->GetTabHost(), doc->GetWindow());
  // Replacing the host with null leaves the present one in place; only the window's closing,
  // below, removes it.
  dialog->ReplaceTabHostWindow(nullptr);
  EXPECT_EQ(dialog->GetTabHost(), doc->GetWindow());
  // The window closes: no host is left (windows have no tab groups here).
  docwindow::ForgetDocumentWindowPanes(doc);
  // The dialog stays open past its host window, so it has to drop the pointer when that window
  // closes.
  doc->CloseDocument();
  EXPECT_EQ(dialog->GetTabHost(), nullptr);
  // A plain New: none.
  app->DoNew(0);
  EXPECT_EQ(dialog->GetTabHost(), nullptr);
}

}  // namespace

namespace {

// Without a source of its own the dialog lists the application's template
// sets, the ones its folders gave at start and its timer reloads.
TEST_F(NewDocDirectorTest, WithoutASourceTheApplicationsOwnSetsAreListed) {
  // The addresses are compared: the dialog's sets are the very array the installed source returns.
  EXPECT_EQ(GetTemplateSets(), &sets);
  SetTemplateSetsSource(nullptr);
  app->LoadTemplatesSets();
  // Checked for null first, since two null pointers would satisfy the comparison below.
  ASSERT_NE(app->GetTemplatesSets(), nullptr);
  EXPECT_EQ(GetTemplateSets(), app->GetTemplatesSets());
}

}  // namespace
