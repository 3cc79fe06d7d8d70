// The application object on the headless platform, where its parts meet the
// framework and the documents: the tables of cursor hot spots and tinted
// images, the quit question, the desktop's re-staggering of a document's
// pair of windows, the commands that reach the application (document view
// commands, the palettes menu's items, the floating windows' item), the menu
// state during a modal dialog, the help menu's items over many updates, new
// documents from a set-up (palette choices, templates, a failure after the
// dialog), the start-up stages and their timers on the fake clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/AppCommands.h"
#include "app/TintTable.h"
#include "app/XApp.h"
#include "document/AppSettings.h"
#include "document/AppStateSettings.h"
#include "canvas/Canvas.h"
#include "colour/ColorObj.h"
#include "colourui/ColorMixerDirector.h"
#include "colourui/GradientMixerDirector.h"
#include "colourui/ColorMixerPane.h"
#include "docfile/DocumentText.h"
#include "docwindow/DocSizeDPane.h"
#include "docwindow/DocWindowBuilder.h"
#include "docwindow/DocWindowSides.h"
#include "document/Doc.h"
#include "document/DocSetup.h"
#include "document/GodFather.h"
#include "foundation/FileSystemObject.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "framework/Bartender.h"
#include "framework/Decorator.h"
#include "framework/DialogDirector.h"
#include "framework/EventModifiers.h"
#include "framework/EventTimer.h"
#include "framework/FolderInfo.h"
#include "framework/FrameworkCommands.h"
#include "framework/MacMenu.h"
#include "framework/Window.h"
#include "host/Bundle.h"
#include "host/headless/HeadlessPlatform.h"
#include "inspector/ElemDialoging.h"
#include "inspector/InspectorShell.h"
#include "inspector/LiveWindow.h"
#include "inspector/PathPane.h"
#include "output/PathOutput.h"
#include "output/ExportServices.h"
#include "elements/Summaries.h"
#include "docwindow/WindowState.h"
#include "inspector/SetkaChanger.h"
#include "inspector/SetkaTabs.h"
#include "widgets/PopupPanes.h"
#include "widgets/ValuePopups.h"
#include "framework/PopupMenu.h"
#include "document/Presets.h"
#include "platform/NavDelegate.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"
#include "tests/support/TempDir.h"
#include "images/CorrectionSpline.h"
#include "tools/CopiedToneCurve.h"
#include "tools/CurvesAllPanes.h"
#include "tools/ImageKorrector.h"
#include "tools/RefractionFontDirector.h"
#include "docfile/Preferences.h"
#include "document/DocPanels.h"
#include "tools/ScreenDotTypePane.h"
#include "tools/ScreeningExpertDirector.h"
#include "tools/ScreeningExpertModel.h"
#include "tools/ToneCurveCommands.h"
#include "inspector/ToolWindowLinks.h"
#include "widgets/Appearance.h"

namespace {

std::string Utf8(const xCFStringHandler& s) { return s.GetCFString().ToUTF8(); }

std::string Res(int32_t list, int32_t item) {
  xCFStringHandler s;
  s.SetResString(list, item);
  return Utf8(s);
}

std::string PathOf(const CFileSystemObject* file) {
  xCFStringHandler path;
  if (file != nullptr) file->GetPOSIXPath(&path, false);
  return Utf8(path);
}

// The application with its palette windows and update-menu calls seen.
class TestXApp : public XApp {
 public:
  // New makes its blank document at once here (the new-document dialog is
  // tested on its own).
  TestXApp() { SetNewDocumentDialogOn(false); }
  std::vector<std::string> palettesOpened;
  int menuUpdates = 0;
  void OpenSwatchPalette(CFileSystemObject* file, int32_t show, CWindowPlacement* placement,
                         const ColorsListOptions* options) override {
    palettesOpened.push_back(PathOf(file));
    XApp::OpenSwatchPalette(file, show, placement, options);
  }
  void UpdateMenus() override {
    ++menuUpdates;
    XApp::UpdateMenus();
  }
  // The numbered alerts shown, with the message each showed.
  std::vector<int32_t> alertIds;
  std::vector<std::string> alertMessages;
  void ErrorHook(int32_t alertId, int32_t answer, const xCFStringHandler* value1, const xCFStringHandler* value2,
                 const xCFStringHandler* value3) override {
    alertIds.push_back(alertId);
    xCFStringHandler message;
    GetErrorMessageStrings(nullptr, &message, nullptr, alertId, value1, value2, value3);
    alertMessages.push_back(Utf8(message));
    XApp::ErrorHook(alertId, answer, value1, value2, value3);
  }
};

// The decorator's calls, as "stagger <title> h v" and "beside <title> <other> code fit".
class RecordingDecorator : public CDecorator {
 public:
  std::vector<std::string> calls;
  static std::string Title(CWindow* window) {
    xCFStringHandler title;
    if (window != nullptr) window->GetTitle(&title);
    return Utf8(title);
  }
  void ResetStagger() override { calls.push_back("reset"); }
  void StaggerWindow(CWindow* window, int32_t h, int32_t v) override {
    calls.push_back("stagger " + Title(window) + " " + std::to_string(h) + " " + std::to_string(v));
  }
  bool PlaceRelativeTo(CWindow* window, CWindow* other, int32_t position, bool fit) override {
    calls.push_back("beside " + Title(window) + " " + Title(other) + " " + std::to_string(position) + " " +
                    std::to_string(fit));
    return true;
  }
};

// A modal dialog with a window of its own.
class ModalDialog : public CDialogDirector {
 public:
  explicit ModalDialog(CBureaucrat* supervisor) : CDialogDirector(supervisor) {
    new CWindow(IntRect{0, 0, 100, 200}, kWindowKindModal, false, 0, false, this, kWindowFlagCloseBox);
  }
};

class XAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::BundleInfo info;
    info.name = "Spirelle Test";
    info.version = "1.2.3";
    info.identifier = "org.example.spirelle-test";
    host::SetBundleInfo(info);
    host::InstallPlatform(&platform);
    InstallViewBridge();
    InstallWindowBridge();
    InstallAppearanceModule();
    InstallCanvasServices();
    docwindow::InstallDocumentWindowSides();
    InstallNavDelegate();
    app = std::make_unique<TestXApp>();
  }
  void TearDown() override {
    for (XDoc* doc : Documents()) {
      doc->WaitUntilIdle();
      docwindow::ForgetDocumentWindowPanes(doc);
      doc->CloseDocument();
    }
    app.reset();
    UninstallNavDelegate();
    docwindow::UninstallDocumentWindowSides();
    InstallAppearanceServices(nullptr);
    InstallWindowBridgeServices(nullptr);
    InstallViewBridgeServices(nullptr);
    host::InstallPlatform(nullptr);
    host::SetBundleInfo(host::BundleInfo());
  }
  std::vector<XDoc*> Documents() {
    std::vector<XDoc*> documents;
    CPtrArray<CDirector>* directors = app->GetDirectorList();
    for (int32_t i = 1; directors != nullptr && i <= directors->GetCount(); ++i)
      if (auto* doc = dynamic_cast<XDoc*>(directors->GetItem(i))) documents.push_back(doc);
    return documents;
  }
  XDoc* Newest(const std::vector<XDoc*>& before) {
    for (XDoc* doc : Documents())
      if (std::find(before.begin(), before.end(), doc) == before.end()) return doc;
    return nullptr;
  }
  // A native document of one layer, its canvas in a window of its own or
  // not, written by the program's own writer.
  CFileSystemObject SaveDocument(const std::string& name, bool twoWindows) {
    XDoc doc;
    doc.itsDocInfo.TwoWindowsOn = twoWindows ? 1 : 0;
    auto* layer = new XGodFather();
    layer->SetDocument(&doc);
    doc.itsLayers->Append(layer);
    CFileSystemObject file;
    file.SetFromPOSIXPath((dir.Path() / name).string().c_str());
    EXPECT_EQ(WriteDocumentFile(&file, &doc, nullptr, 0, 0, true, nullptr), kDocumentWritten);
    return file;
  }
  // A file of the given text.
  XFolderInfo* File(const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
    CFileSystemObject file;
    file.SetFromPOSIXPath((dir / name).string().c_str());
    return new XFolderInfo(&file, kFolderInfoFile, 0);
  }
  static std::string Title(CWindow* window) { return RecordingDecorator::Title(window); }
  static bool ItemEnabled(int32_t command) {
    int32_t index = 0;
    XMacMenu* menu = gBartender->FindCommand(command, &index);
    return menu != nullptr && menu->GetNSMenuItem(index)->IsEnabled();
  }
  static std::string ItemTitle(int32_t command) {
    xCFStringHandler title;
    gBartender->GetCommandTitle(command, &title);
    return Utf8(title);
  }

  host::headless::HeadlessPlatform platform;
  std::unique_ptr<TestXApp> app;
  testsupport::TempDir dir;
};

TEST_F(XAppTest, CursorHotSpotsFollowTheTable) {
  struct Case {
    int32_t cursor, x, y;
  };
  for (const Case& c : {Case{600, 7, 7}, Case{602, 7, 7}, Case{603, 8, 8}, Case{800, 8, 2}, Case{801, 7, 2},
                        Case{803, 7, 2}, Case{804, 7, 2}, Case{805, 8, 8}, Case{810, 8, 4}, Case{811, 8, 4},
                        Case{812, 8, 8}}) {
    int32_t x = -1, y = -1;
    app->GetCursorHotSpot(c.cursor, &x, &y);
    EXPECT_EQ(x, c.x) << c.cursor;
    EXPECT_EQ(y, c.y) << c.cursor;
  }
}

TEST_F(XAppTest, TintedImageRangesAreExpandedByTheirSteps) {
  const std::vector<int32_t>& a = ImagesTintedWith(kTintSetA);
  auto inRange = [](const std::vector<int32_t>& ids, int32_t first, int32_t last) {
    std::vector<int32_t> found;
    for (int32_t id : ids)
      if (id >= first && id <= last) found.push_back(id);
    return found;
  };
  // "14011 to 14061 step 10": six ids, the ends included.
  EXPECT_EQ(inRange(a, 14002, 14199), (std::vector<int32_t>{14011, 14021, 14031, 14041, 14051, 14061}));
  // "2991 to 2997": every id between.
  EXPECT_EQ(inRange(a, 2983, 2999), (std::vector<int32_t>{2991, 2992, 2993, 2994, 2995, 2996, 2997}));
  // The single ids beside a range stay single.
  EXPECT_EQ(inRange(a, 14600, 14660),
            (std::vector<int32_t>{14601, 14611, 14621, 14631, 14641, 14651, 14632, 14642, 14652}));
  EXPECT_EQ(ImagesTintedWith(kTintSetB), (std::vector<int32_t>{800, 801, 802, 4510, 4520, 4530, 4540}));
  EXPECT_EQ(inRange(ImagesTintedWith(kTintSetD), 4200, 4302).size(), 11u);
  EXPECT_EQ(inRange(ImagesTintedWith(kTintSetC), 14300, 14400).size(), 8u);
}

TEST_F(XAppTest, QuittingAsksOnlyFromTwoUnsavedDocumentsOn) {
  EXPECT_EQ(app->ConfirmQuit(0), 1);
  EXPECT_EQ(app->ConfirmQuit(1), 1);
  EXPECT_TRUE(platform.Alerts().empty());
  // The review question's buttons: review (go on, asking for each), cancel,
  // discard every change.
  struct Case {
    int button;
    int32_t answer;
  };
  for (const Case& c : {Case{1, 1}, Case{2, 0}, Case{3, 2}}) {
    platform.QueueAlertAnswer(c.button);
    EXPECT_EQ(app->ConfirmQuit(2), c.answer) << c.button;
  }
  ASSERT_EQ(platform.Alerts().size(), 3u);
  EXPECT_NE(platform.Alerts().back().message.find("2 "), std::string::npos) << platform.Alerts().back().message;
}

TEST_F(XAppTest, RestaggeringPlacesADocumentsCanvasWindowBesideItsDocumentWindow) {
  CFileSystemObject pair = SaveDocument("pair.spirelle", true);
  CFileSystemObject single = SaveDocument("single.spirelle", false);
  ASSERT_EQ(app->OpenFile(&pair, 0, nullptr), kOpenFileOpened);
  ASSERT_EQ(app->OpenFile(&single, 0, nullptr), kOpenFileOpened);
  auto* decorator = new RecordingDecorator;
  delete gDecorator;
  gDecorator = decorator;
  gDesktop->StaggerWindows();
  // Back to front: the pair opened first, the single document is in front.
  EXPECT_EQ(decorator->calls,
            (std::vector<std::string>{"reset", "stagger pair.spirelle 4 1",
                                      "beside pair.spirelle " + Res(2022, 1) + " pair.spirelle 0 1",
                                      "stagger single.spirelle 3 3"}))
      << "the canvas window is never staggered on its own";
}

TEST_F(XAppTest, AFileAlreadyOpenIsBroughtForwardWithItsWindowsNotOpenedAgain) {
  CFileSystemObject pair = SaveDocument("pair.spirelle", true);
  ASSERT_EQ(app->OpenFile(&pair, 0, nullptr), kOpenFileOpened);
  ASSERT_EQ(Documents().size(), 1u);
  XDoc* doc = Documents().front();
  doc->GetWindow()->SetMiniaturized(true);
  doc->itsPanes.canvasWindow->SetMiniaturized(true);
  ASSERT_TRUE(doc->GetWindow()->IsMiniaturized());
  // Another file object of the same path.
  CFileSystemObject again;
  again.SetFromPOSIXPath((dir / "pair.spirelle").string().c_str());
  EXPECT_EQ(app->OpenFile(&again, kOpenFileFromOutside, nullptr), kOpenFileOpened);
  EXPECT_EQ(Documents().size(), 1u);
  EXPECT_FALSE(doc->GetWindow()->IsMiniaturized());
  EXPECT_FALSE(doc->itsPanes.canvasWindow->IsMiniaturized());
  EXPECT_EQ(app->FindDirectorForFile(&again), doc->GetWindow());
  // A file that is gone is neither found nor opened.
  std::filesystem::remove(dir / "pair.spirelle");
  EXPECT_EQ(app->FindDirectorForFile(&again), nullptr);
}

TEST_F(XAppTest, DocumentViewCommandsAreTheApplicationsOnlyWhereTheyRedraw) {
  // With no document: the canvases (none) redraw and 9013 counts as
  // handled; 9005 and 9044 are not the application's.
  EXPECT_TRUE(app->DoCommand(9013));
  EXPECT_TRUE(app->DoCommand(9015));
  EXPECT_FALSE(app->DoCommand(9005));
  EXPECT_FALSE(app->DoCommand(9044));
  EXPECT_TRUE(app->DoCommand(kCmdIgnored4108));
}

TEST_F(XAppTest, APalettesItemOpensThePaletteFileAtItsPositionInThePalettesMenu) {
  // Three palette files and the palettes menu with their items.
  CPtrArray<XFolderInfo>* files = app->GetSwatchPaletteFiles();
  for (const char* name : {"one.csv", "two.csv", "three.csv"}) files->Append(File(name, "Name,C,M,Y,K\n"));
  XMacMenu* menu = gBartender->FindMacMenu(host::Menu::Make(), int16_t(kCmdSwatchPalettesMenu), 0);
  ASSERT_NE(menu, nullptr);
  for (int32_t i = 1; i <= 3; ++i) {
    xCFStringHandler title;
    title.AppendCString(("palette " + std::to_string(i)).c_str());
    menu->InsertItem(kFirstSwatchPaletteCommand + i - 1, &title, i - 1, 0, nullptr, nullptr);
  }
  EXPECT_TRUE(app->DoCommand(kFirstSwatchPaletteCommand + 1));
  EXPECT_EQ(app->palettesOpened, std::vector<std::string>{(dir / "two.csv").string()});
  // A deleted palette file: nothing opens, the command still counts.
  std::filesystem::remove(dir / "two.csv");
  EXPECT_TRUE(app->DoCommand(kFirstSwatchPaletteCommand + 1));
  EXPECT_EQ(app->palettesOpened.size(), 1u);
  // A command beyond the files is not a palette's.
  EXPECT_FALSE(app->DoCommand(kFirstSwatchPaletteCommand + 3));
}

TEST_F(XAppTest, TheFloatingWindowsItemSaysWhetherOneIsHiddenAndOptionTabTogglesThem) {
  auto* path = new XPathDirector(app.get());
  path->SelectWindow();
  ASSERT_TRUE(path->GetWindow()->IsNSWindowVisible());
  gBartender->UpdateMenuBar();
  EXPECT_EQ(ItemTitle(kCmdToggleFloatingWindows), Res(2005, 38));
  // Alt+Tab reaches the application: the windows hide.
  KeyEventRecord key;
  key.firstCharacter = kCharTab;
  EventModifiers option;
  option.option = 1;
  app->DoKeyDown(&key, &option);
  EXPECT_FALSE(path->GetWindow()->IsNSWindowVisible());
  EXPECT_TRUE(app->AnyFloatingWindowHidden());
  gBartender->UpdateMenuBar();
  EXPECT_EQ(ItemTitle(kCmdToggleFloatingWindows), Res(2005, 37));
  // Tab without Alt does nothing here; the item shows them again.
  EventModifiers none;
  app->DoKeyDown(&key, &none);
  EXPECT_FALSE(path->GetWindow()->IsNSWindowVisible());
  EXPECT_TRUE(app->DoCommand(kCmdToggleFloatingWindows));
  EXPECT_TRUE(path->GetWindow()->IsNSWindowVisible());
  gBartender->UpdateMenuBar();
  EXPECT_EQ(ItemTitle(kCmdToggleFloatingWindows), Res(2005, 38));
}

TEST_F(XAppTest, TheInspectorAndTheLiveValueWindowAreAmongTheApplicationsFloatingWindows) {
  app->StartUp();
  ASSERT_NE(gElementInspector, nullptr);
  ASSERT_NE(gLiveDirector, nullptr);
  CWindow* inspector = gElementInspector->GetWindow();
  CWindow* live = gLiveDirector->GetWindow();
  ASSERT_TRUE(inspector != nullptr && live != nullptr);
  EXPECT_FALSE(inspector->IsNSWindowVisible()) << "both start hidden";
  EXPECT_FALSE(live->IsNSWindowVisible());
  auto checked = [](int32_t command) {
    XMacMenu* menu = gBartender->FindCommand(command, nullptr);
    return menu != nullptr && menu->IsCommandChecked(command);
  };
  // Brought forward through the application, twice: never a toggle.
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_TRUE(app->DoCommand(kCmdShowInspector));
    EXPECT_TRUE(app->DoCommand(kCmdShowLiveWindowToo));
  }
  EXPECT_TRUE(inspector->IsNSWindowVisible());
  EXPECT_TRUE(live->IsNSWindowVisible());
  gBartender->UpdateMenuBar();
  EXPECT_TRUE(checked(kCmdShowInspector));
  EXPECT_TRUE(checked(kCmdShowLiveWindow));
  // Hiding the floating windows takes both; the item then says Show.
  EXPECT_TRUE(app->DoCommand(kCmdToggleFloatingWindows));
  EXPECT_FALSE(inspector->IsNSWindowVisible());
  EXPECT_FALSE(live->IsNSWindowVisible());
  gBartender->UpdateMenuBar();
  EXPECT_EQ(ItemTitle(kCmdToggleFloatingWindows), Res(2005, 37));
  EXPECT_TRUE(app->DoCommand(kCmdToggleFloatingWindows));
  EXPECT_TRUE(inspector->IsNSWindowVisible() && live->IsNSWindowVisible());
  // Collapsing the floating windows collapses the shown inspector and
  // keeps its collapsed state in its placement.
  ASSERT_FALSE(gElementInspector->IsCollapsed());
  EXPECT_TRUE(app->DoCommand(kCmdCollapseFloatingWindows));
  EXPECT_TRUE(gElementInspector->IsCollapsed());
  EXPECT_TRUE(app->GetFloatingPlacement(0)->collapsed);
  // The inspector's option-click reaches the same collapse.
  gElementInspector->Expand();
  ASSERT_FALSE(gElementInspector->IsCollapsed());
  inspector::CollapseFloatingWindows();
  EXPECT_TRUE(gElementInspector->IsCollapsed());
}

// The image corrector comes with the start-up, hidden, as the General tab's
// link; 5365 and 5366 bring it forward and its item is checked while it
// shows; its editor's Copy lands in the application's copied curve.
TEST_F(XAppTest, TheImageCorrectorIsMadeAtStartUpAndBroughtForwardByItsCommands) {
  app->StartUp();
  ASSERT_NE(gImageKorrector, nullptr);
  EXPECT_EQ(inspector::GetImageCorrectorLink(), gImageKorrector);
  CWindow* window = gImageKorrector->GetWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->IsNSWindowVisible());
  for (int32_t command : {kCmdShowImageKorrector, kCmdShowImageKorrectorToo}) {
    EXPECT_TRUE(app->DoCommand(command)) << command;
    EXPECT_TRUE(window->IsNSWindowVisible()) << command;
  }
  // Its item in the Window menu is checked while the window shows.
  XMacMenu* menu = gBartender->GetMenuById(20);
  ASSERT_NE(menu, nullptr);
  gBartender->UpdateMenuBar();
  EXPECT_TRUE(menu->IsCommandChecked(kCmdShowImageKorrector));
  gImageKorrector->HideWindow();
  gBartender->UpdateMenuBar();
  EXPECT_FALSE(menu->IsCommandChecked(kCmdShowImageKorrector));
  EXPECT_EQ(tone_curve::GetCopiedCurve(false), nullptr);
  gImageKorrector->GetEditor()->DoCommand(tone_curve::kCmdCopyCurve);
  XCorrectionSpline* copied = tone_curve::GetCopiedCurve(false);
  ASSERT_NE(copied, nullptr);
  EXPECT_TRUE(copied->IsIdentity(-1, true));
}

// The refraction-font window comes with the start-up, hidden, as the General
// tab's link; 5363 and 5364 bring it forward and its item is checked while
// it shows; the document's stripe questions reach it.
TEST_F(XAppTest, TheRefractionFontWindowIsMadeAtStartUpAndBroughtForwardByItsCommands) {
  app->StartUp();
  ASSERT_NE(gRefractionFontDirector, nullptr);
  EXPECT_EQ(inspector::GetRefractionFontLink(), static_cast<inspector::RefractionFontLink*>(gRefractionFontDirector));
  CWindow* window = gRefractionFontDirector->GetWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->IsNSWindowVisible());
  EXPECT_FALSE(refraction_font::IsWindowOpen());
  for (int32_t command : {kCmdShowRefractionFontWindow, kCmdShowRefractionFontWindowToo}) {
    EXPECT_TRUE(app->DoCommand(command)) << command;
    EXPECT_TRUE(window->IsNSWindowVisible()) << command;
  }
  EXPECT_TRUE(refraction_font::IsWindowOpen());
  // The Window menu's item.
  XMacMenu* menu = gBartender->FindCommand(kCmdShowRefractionFontWindow, nullptr);
  ASSERT_NE(menu, nullptr);
  gBartender->UpdateMenuBar();
  EXPECT_TRUE(menu->IsCommandChecked(kCmdShowRefractionFontWindow));
  gRefractionFontDirector->HideWindow();
  gBartender->UpdateMenuBar();
  EXPECT_FALSE(menu->IsCommandChecked(kCmdShowRefractionFontWindow));
  // One empty pane: no stripe is chosen, and choosing pane 1 selects it.
  EXPECT_EQ(refraction_font::GetChosenStripe(), 0);
  refraction_font::ChooseStripe(1);
  EXPECT_EQ(refraction_font::GetChosenStripe(), 1);
}

TEST_F(XAppTest, DuringAModalDialogTheFloatingWindowsItemsAreOffYetTitledAndChecked) {
  auto* path = new XPathDirector(app.get());
  path->SelectWindow();
  // Items for every command of the rule in a menu of the test's own (the
  // menu bar's own items of these commands come first).
  const std::vector<int32_t> commands = {5350, 5351, 5352, 5354, 5356, 5357, 5359, 5360, 5361,
                                         5362, 5380, 5382, 4300};
  XMacMenu* menu = gBartender->FindMacMenu(host::Menu::Make(), 9999, 0);
  ASSERT_NE(menu, nullptr);
  for (int32_t command : commands) {
    xCFStringHandler title;
    title.AppendCString("item");
    menu->InsertItem(command, &title, menu->CountItems(), 0, nullptr, nullptr);
  }
  // The palettes menu turns every item of its own on at each update (its
  // palette items follow no other rule): its own item 5382 is reached through
  // the menu's item 5380 alone, which is off during a modal dialog.
  auto reachable = [](int32_t command) {
    return ItemEnabled(command) && (command != kCmdSwatchPalettePreferences || ItemEnabled(kCmdSwatchPalettesMenu));
  };
  auto expectEnabled = [&](bool on, const char* when) {
    for (int32_t command : commands) EXPECT_EQ(reachable(command), on) << command << " " << when;
    EXPECT_EQ(ItemTitle(kCmdToggleFloatingWindows), Res(2005, 38)) << when;
    EXPECT_TRUE(gBartender->FindCommand(kCmdShowPathWindow, nullptr)->IsCommandChecked(kCmdShowPathWindow)) << when;
  };
  gBartender->UpdateMenuBar();
  expectEnabled(true, "free");
  auto* dialog = new ModalDialog(app.get());
  bool checked = false;
  platform.Post([&] {
    ASSERT_TRUE(gDesktop->IsModalRunning());
    gBartender->UpdateMenuBar();
    expectEnabled(false, "modal");
    checked = true;
    dialog->EndDialog();
  });
  dialog->RunModal(0, false);
  EXPECT_TRUE(checked);
  delete dialog;
  gBartender->UpdateMenuBar();
  expectEnabled(true, "free again");
  // The preferences' dialog is not there yet: its item stays off.
  EXPECT_FALSE(ItemEnabled(kCmdPreferences));
}

TEST_F(XAppTest, TheHelpItemsArePlacedOnceWhateverTheNumberOfUpdates) {
  XMacMenu* help = gBartender->FindCommand(kCmdHelp, nullptr);
  ASSERT_NE(help, nullptr);
  // Taken out, the web site and support items come back after Help, each
  // after its separator, and stay single.
  help->RemoveCommand(kCmdWebPage, 0);
  help->RemoveCommand(kCmdSupportPage, 0);
  for (int i = 0; i < 100; ++i) app->UpdateMenus();
  std::vector<int32_t> items;
  for (int32_t i = 1; i <= help->CountItems(); ++i) items.push_back(help->IsSeparator(i) ? -1 : help->CommandAt(i));
  EXPECT_EQ(items, (std::vector<int32_t>{kCmdHelp, -1, kCmdWebPage, -1, kCmdSupportPage}));
  xCFStringHandler title;
  help->GetCommandTitle(kCmdWebPage, &title);
  EXPECT_EQ(Utf8(title), Res(4001, 1));
  // The update check keeps its one item in the application menu.
  int32_t count = 0;
  for (XMacMenu* m : {gBartender->GetMenuById(1), help})
    for (int32_t i = 1; i <= m->CountItems(); ++i) count += m->CommandAt(i) == kCmdCheckForUpdates;
  EXPECT_EQ(count, 1);
}

TEST_F(XAppTest, ANewDocumentsPaletteChoiceTakesAPaletteFileFromThree) {
  CPtrArray<XFolderInfo>* files = app->GetSwatchPaletteFiles();
  files->Append(File("grey.csv", "Name,Gray\nSilver,25\n"));
  XDocSetup setup;
  struct Case {
    int32_t choice;
    int files;
    std::string palette;  // the default palette afterwards
  };
  for (const Case& c : {Case{2, 1, ""}, Case{3, 1, "grey.csv"}, Case{5, 2, ""}, Case{4, 2, "blue.csv"}}) {
    if (c.files == 2 && files->GetCount() == 1) files->Append(File("blue.csv", "Name,R,G,B\nBlue,0,0,255\n"));
    const std::vector<XDoc*> before = Documents();
    app->NewDocumentFromSetup(&setup, nullptr, c.choice, nullptr, nullptr, nullptr);
    XDoc* doc = Newest(before);
    ASSERT_NE(doc, nullptr) << c.choice;
    const std::string expected = c.palette.empty() ? "" : (dir / c.palette).string();
    EXPECT_EQ(PathOf(app->GetDefaultPalette()), expected) << c.choice;
    // The palette's colours are the new document's swatches.
    EXPECT_EQ(doc->itsSwatches->GetCount() > 0, !c.palette.empty()) << c.choice;
  }
}

TEST_F(XAppTest, ANewDocumentComesFromItsTemplateOrFromTheSetUpWhenTheTemplateIsGone) {
  CFileSystemObject saved = SaveDocument("plate.spirelle", false);
  XFolderInfo templateFile(&saved, kFolderInfoFile, 0);
  XDocSetup setup;
  setup.SetFormat("custom", 1, 300, 200);
  xCFStringHandler named;
  named.AppendCString("Banknote");
  const std::vector<XDoc*> before = Documents();
  app->NewDocumentFromSetup(&setup, &named, 1, &templateFile, nullptr, nullptr);
  XDoc* fromTemplate = Newest(before);
  ASSERT_NE(fromTemplate, nullptr);
  EXPECT_EQ(fromTemplate->GetFile(), nullptr) << "untitled, never the template's file";
  EXPECT_EQ(Title(fromTemplate->GetWindow()), "Banknote");
  EXPECT_EQ(PathOf(app->GetLastUsedTemplate()), (dir / "plate.spirelle").string());
  // The set-up given replaces the template's and is the next default.
  EXPECT_EQ(fromTemplate->itsDocSetup->itsOrientation, 1);
  EXPECT_FALSE(app->GetDocSetup()->DiffersFrom(&setup, nullptr));
  // The template deleted since: a document from the set-up, the template
  // forgotten, a fresh untitled name.
  std::filesystem::remove(dir / "plate.spirelle");
  const std::vector<XDoc*> again = Documents();
  app->NewDocumentFromSetup(&setup, nullptr, 1, &templateFile, nullptr, nullptr);
  XDoc* fromSetup = Newest(again);
  ASSERT_NE(fromSetup, nullptr);
  EXPECT_TRUE(app->GetLastUsedTemplate()->IsEmpty());
  EXPECT_EQ(Title(fromSetup->GetWindow()), Res(3001, 1));
  EXPECT_EQ(fromSetup->itsDocSetup->itsOrientation, 1);
}

TEST_F(XAppTest, ANewDocumentThatFailsAfterTheDialogIsReportedAndLeavesNoDocument) {
  // A palette file whose colour record claims more text than it holds: the
  // new document's window cannot take its swatches.
  CPtrArray<XFolderInfo>* files = app->GetSwatchPaletteFiles();
  files->Append(File("damaged.spirelle",
                     "\r%%SpirelleFileFormat: 4.2\r%InfoBegin\r%EFF: 5.5\r%InfoEnd\r%ColorsBegin\r%Color\r"
                     "%Color_System: 0\r%Color_spotNameUnicode: 4000 <0047>\r%ColorEnd\r%ColorsEnd\r"));
  XDocSetup setup;
  app->NewDocumentFromSetup(&setup, nullptr, 3, nullptr, nullptr, nullptr);
  EXPECT_TRUE(Documents().empty());
  ASSERT_EQ(platform.Alerts().size(), 1u);
  xCFStringHandler message;
  app->GetErrorMessageStrings(nullptr, &message, nullptr, 735, nullptr, nullptr, nullptr);
  EXPECT_EQ(platform.Alerts().back().message, Utf8(message));
}

TEST_F(XAppTest, TheSetUpPanesDarkShadesAreTheApplicationsShades) {
  const std::vector<XDoc*> before = Documents();
  app->DoNew(0);
  XDoc* doc = Newest(before);
  ASSERT_NE(doc, nullptr);
  auto* pane = doc->itsPanes.pageSizePane;
  ASSERT_NE(pane, nullptr);
  // Black lightened by the shades (0.95, 0.67, 0.25, 0.90, 0.67 on this
  // system version): each channel the shade times 65535, truncated.
  auto grey = [](double k) { return uint16_t(k * 65535); };
  const SizePaneShades& shades = pane->GetDarkShades();
  EXPECT_EQ(shades.background.red, grey(0.95));
  EXPECT_EQ(shades.line.green, grey(0.67));
  EXPECT_EQ(shades.shadow.blue, grey(0.25));
  EXPECT_EQ(shades.panel.red, grey(0.90));
  EXPECT_EQ(shades.stroke.red, grey(0.67));
}

TEST_F(XAppTest, TheStartUpTimerRunsOnceHalfASecondAfterLaunching) {
  app->StartUp();
  // Nothing is armed before the launch completes.
  platform.AdvanceTime(2);
  EXPECT_TRUE(Documents().empty());
  app->WillFinishLaunching();
  platform.AdvanceTime(0.49);
  EXPECT_TRUE(Documents().empty());
  platform.AdvanceTime(0.02);
  EXPECT_EQ(Documents().size(), 1u) << "a new document when nothing is open";
  platform.AdvanceTime(5);
  EXPECT_EQ(Documents().size(), 1u) << "once";
}

TEST_F(XAppTest, TheStartUpTimerWaitsForAModalDialogToEnd) {
  // A file handed over at launch may wait behind a modal alert (a damaged
  // file's): no new document is made beside it meanwhile.
  app->StartUp();
  app->WillFinishLaunching();
  auto* dialog = new ModalDialog(app.get());
  size_t duringDialog = 99;
  platform.Post([&] { dialog->RunModal(0, false); }, 0.3);
  platform.Post(
      [&] {
        duringDialog = Documents().size();
        dialog->EndDialog();
      },
      1.5);
  platform.AdvanceTime(1.6);
  EXPECT_EQ(duringDialog, 0u);
  platform.AdvanceTime(0.5);
  EXPECT_EQ(Documents().size(), 1u) << "made once the dialog has gone";
  delete dialog;
}

TEST_F(XAppTest, ADocumentOpenedAtLaunchOrTheSettingKeepTheNewDocumentAway) {
  CFileSystemObject file = SaveDocument("handed.spirelle", false);
  app->StartUp();
  app->WillFinishLaunching();
  platform.AdvanceTime(0.1);
  ASSERT_EQ(app->OpenFile(&file, kOpenFileFromOutside, nullptr), kOpenFileOpened);
  platform.AdvanceTime(1);
  EXPECT_EQ(Documents().size(), 1u);
}

TEST_F(XAppTest, WithTheSettingOffNothingOpensAtStart) {
  app->GetSettings().showNewDocWindow = 0;
  app->StartUp();
  app->WillFinishLaunching();
  platform.AdvanceTime(2);
  EXPECT_TRUE(Documents().empty());
}

TEST_F(XAppTest, TheMenusAreUpdatedByOneTickTwiceASecond) {
  app->StartUp();
  app->WillFinishLaunching();
  app->menuUpdates = 0;
  platform.AdvanceTime(0.25);
  const int first = app->menuUpdates;
  platform.AdvanceTime(5);
  // Ten more half seconds: ten updates, not twenty.
  EXPECT_EQ(app->menuUpdates - first, 10);
}

// ---- The preferences in the configuration folder.

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class PreferencesStorage : public XAppTest {
 protected:
  void SetUp() override {
    XAppTest::SetUp();
    folder = std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "spirelle";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  void TearDown() override {
    std::filesystem::remove_all(folder);
    gAppSettings->Digits = 4;
    XAppTest::TearDown();
  }
  void Put(const char* key, const std::string& text) {
    std::ofstream(folder / key, std::ios::binary) << text;
  }
  std::filesystem::path folder;
};

TEST_F(PreferencesStorage, DataUnderTheOlderKeyIsReadAndTheSaveGoesUnderTheLast) {
  const std::string digitsSix =
      "\r%%SpirellePreferencesFormat: 1.9\r\r%SpirelleSettingsBegin\r%PrefVersion: 14032602\r%Digits: 6"
      "\r%SpirelleSettingsEnd\r\r%%EOF\r";
  Put("A", digitsSix);
  app->SetDefaultsKeys({"A", "B"});
  app->ReadPreferences();
  EXPECT_EQ(gAppSettings->Digits, 6);
  EXPECT_EQ(app->GetSettings().digits, 6);
  app->SaveSettings(1, 0);
  const std::string saved = ReadAll(folder / "B");
  EXPECT_EQ(saved.rfind("\r%%SpirellePreferencesFormat: 1.9\r\r%SpirelleSettingsBegin\r%PrefVersion: 14032602"
                        "\r%Digits: 6\r%SpirelleSettingsEnd\r", 0), 0u) << saved;
  EXPECT_EQ(saved.substr(saved.size() - 7), "\r%%EOF\r");
  EXPECT_EQ(ReadAll(folder / "A"), digitsSix);
}

TEST_F(PreferencesStorage, ARefusedTextIsKeptBesideAndNotOverwritten) {
  const std::string newer = "\r%%SpirellePreferencesFormat: 2.0\r\r%SpirelleSettingsBegin\r%Digits: 1"
                            "\r%SpirelleSettingsEnd\r\r%%EOF\r";
  Put("preferences", newer);
  // What the start-up does: read, then save at once.
  app->ReadPreferences();
  app->SaveSettings(1, 0);
  EXPECT_EQ(gAppSettings->Digits, 4);
  EXPECT_EQ(ReadAll(folder / "preferences.refused"), newer);
  EXPECT_EQ(app->GetRefusedPreferences(), (folder / "preferences.refused").string());
  EXPECT_NE(ReadAll(folder / "preferences").find("%PrefVersion: 14032602"), std::string::npos);
}

// The system's suites are searched after the user's file, in the order of
// $XDG_CONFIG_DIRS, and are only read: a refused suite text stays where it
// is and the save goes to the user's folder.
TEST_F(PreferencesStorage, TheSystemsSuitesAreReadAfterTheUsersFileAndNeverWritten) {
  const std::filesystem::path system = folder.parent_path() / "system";
  const auto text = [](const char* digits) {
    return std::string("\r%%SpirellePreferencesFormat: 1.9\r\r%SpirelleSettingsBegin\r%Digits: ") + digits +
           "\r%SpirelleSettingsEnd\r\r%%EOF\r";
  };
  for (const char* dir : {"a", "b"}) std::filesystem::create_directories(system / dir / "site");
  std::ofstream(system / "a" / "site" / "preferences", std::ios::binary) << text("7");
  std::ofstream(system / "b" / "site" / "preferences", std::ios::binary) << text("5");
  const char* before = std::getenv("XDG_CONFIG_DIRS");
  const std::string saved = before != nullptr ? before : "";
  setenv("XDG_CONFIG_DIRS", ("relative:" + (system / "a").string() + ":" + (system / "b").string()).c_str(), 1);
  app->SetDefaultsSuites({"site"});
  struct Case {
    const char* user;         // the user's file, none when null
    const char* suiteA;       // the first folder's suite text, as written above when null
    int32_t digits;
  };
  for (const Case& c : {Case{nullptr, nullptr, 7}, Case{"3", nullptr, 3}, Case{nullptr, "refused", 4}}) {
    std::filesystem::remove(folder / "preferences");
    if (c.user != nullptr) Put("preferences", text(c.user));
    if (c.suiteA != nullptr)
      std::ofstream(system / "a" / "site" / "preferences", std::ios::binary) << "\r%%SpirellePreferencesFormat: 2.0\r\r%%EOF\r";
    gAppSettings->Digits = 4;
    app->ReadPreferences();
    EXPECT_EQ(gAppSettings->Digits, c.digits) << (c.user ? c.user : "-");
    EXPECT_TRUE(app->GetRefusedPreferences().empty());
  }
  EXPECT_TRUE(std::filesystem::exists(system / "a" / "site" / "preferences"));
  app->SaveSettings(1, 0);
  EXPECT_TRUE(std::filesystem::exists(folder / "preferences"));
  EXPECT_EQ(ReadAll(system / "b" / "site" / "preferences"), text("5"));
  if (before != nullptr) setenv("XDG_CONFIG_DIRS", saved.c_str(), 1);
  else unsetenv("XDG_CONFIG_DIRS");
  std::filesystem::remove_all(system);
}

// A text refused at start-up brings one alert, after the start-up, naming
// the file it was kept in; a text read without a fault brings none.
TEST_F(PreferencesStorage, ARefusedTextBringsOneAlertNamingTheKeptFile) {
  app->AlertRefusedPreferences();
  EXPECT_TRUE(app->alertIds.empty());
  Put("preferences", "\r%%SpirellePreferencesFormat: 1.9\r\r%SpirelleSettingsBegin\r%Digits: 1\r");  // no end
  app->ReadPreferences();
  app->AlertRefusedPreferences();
  app->AlertRefusedPreferences();
  ASSERT_EQ(app->alertIds, std::vector<int32_t>{kAlertPreferencesRefused});
  const std::string kept = (folder / "preferences.refused").string();
  EXPECT_NE(app->alertMessages[0].find("\u201c" + kept + "\u201d"), std::string::npos) << app->alertMessages[0];
  EXPECT_TRUE(std::filesystem::exists(kept));
}

// What a preferences text holds reaches the parts that read it, each through
// its own setter: a value off its default for each.
TEST_F(PreferencesStorage, TheValuesReadReachThePartsThatUseThem) {
  Put("preferences",
      "\r%%SpirellePreferencesFormat: 1.9\r\r%SpirelleSettingsBegin\r%PrefVersion: 14032602\r%Units: 3"
      "\r%RulerUnits: 4\r%StrokeUnits: 2\r%Digits: 2\r%GridIsInFront: 0\r%ThickRetinaSelectedPaths: 0"
      "\r%RememberWindowsSize: 0\r%ReplaceGradientsWithSpots: 1\r%IncludeInvisiblePaths: 1"
      "\r%IncludeInvisibleLayers: 0\r%OpenAfterExport: 0\r%DemoRecalcSpeed: 25\r%SpirelleSettingsEnd\r\r%%EOF\r");
  app->ReadPreferences();
  const CanvasSettings& canvas = GetCanvasSettings();
  EXPECT_FALSE(canvas.gridOnTop);
  EXPECT_FALSE(canvas.widerSelectionOutlines);
  EXPECT_EQ(canvas.displayUnit, 3);
  // Every export target made from now on starts from the settings read.
  PathOutputTarget target(PathOutIllustrator, nullptr, nullptr);
  EXPECT_TRUE(target.Settings().replaceGradientsWithSpots);
  EXPECT_EQ(target.Settings().includeInvisiblePaths, 1);
  EXPECT_EQ(GetExportAppInfo().unitSetting, 4);
  EXPECT_EQ(GetSummaryLengthUnit(), 3);
  EXPECT_FALSE(docwindow::RemembersWindowsSize());
  EXPECT_EQ(setka_changer::GetChangerDecimals(), 2);
  EXPECT_EQ(GetSetkaTabLengthUnit(), 3);
  EXPECT_EQ(GetSetkaTabStrokeUnit(), 2);
  const DocumentShellServices& shell = GetDocumentShellServices();
  ASSERT_NE(shell.GetDemoRecalcSpeed, nullptr);
  EXPECT_EQ(shell.GetDemoRecalcSpeed(), 25);
  EXPECT_FALSE(shell.IncludeInvisibleLayers());
  EXPECT_FALSE(shell.OpenAfterExport(false));
  EXPECT_TRUE(shell.OpenAfterExport(true));

  // Back to the defaults: a start without a text hands them on again.
  std::filesystem::remove(folder / "preferences");
  SetAppSettingsDefaults(gAppSettings);
  app->ReadPreferences();
  EXPECT_TRUE(GetCanvasSettings().gridOnTop);
  // The canvas around the page: Lab 95/0/0 is sRGB 0.944 on each channel
  // (Y = (111/116)^3 = 0.876, then the sRGB curve).
  const host::RGBA around = GetCanvasSettings().lightBackground;
  for (double channel : {around.red, around.green, around.blue}) EXPECT_NEAR(channel, 0.944, 0.02);
  EXPECT_EQ(GetSummaryLengthUnit(), 1);
  EXPECT_TRUE(docwindow::RemembersWindowsSize());
  EXPECT_FALSE(PathOutputTarget(PathOutIllustrator, nullptr, nullptr).Settings().replaceGradientsWithSpots);
}

// The path point editor's fields take "%Units:" and "%Digits:": the eight
// length fields the unit with its name, all ten the decimals, the angles
// staying in degrees; an editor already made shows its values again at
// once, and one made later starts in the same form.
TEST_F(PreferencesStorage, ThePathEditorsFieldsTakeTheUnitAndDigitsOfThePreferences) {
  auto* before = new XPathDirector(app.get());
  Put("preferences", "\r%%SpirellePreferencesFormat: 1.9\r\r%SpirelleSettingsBegin\r%Units: 3\r%Digits: 2"
                     "\r%SpirelleSettingsEnd\r\r%%EOF\r");
  app->ReadPreferences();
  const std::string inch = Res(3004, 5);
  // The empty editor shows 0 everywhere, now in inches (numbers are shown
  // with at most the decimals, without trailing zeros).
  XPathPane* pane = before->itsPathPane;
  EXPECT_EQ(Utf8(*pane->itsPointXText->GetLastShownText()), "0 " + inch);
  EXPECT_EQ(Utf8(*pane->itsHandleBLengthText->GetLastShownText()), "0 " + inch);
  auto* after = new XPathDirector(app.get());
  pane = after->itsPathPane;
  // A point at 88.88832, 144 pt (1.23456 and 2 in) with its first handle
  // 36 pt to the right and 18 pt up: 0.5 in across, at atan(1/2) = 26.565
  // degrees.
  XBasePathPoint point{};
  point.p = PathPoint{88.88832, 144};
  point.in = PathPoint{88.88832 + 36, 162};
  point.out = point.p;
  pane->ShowPointGeometry(point);
  EXPECT_EQ(Utf8(*pane->itsPointXText->GetLastShownText()), "1.23 " + inch);
  EXPECT_EQ(Utf8(*pane->itsPointYText->GetLastShownText()), "2 " + inch);
  EXPECT_EQ(Utf8(*pane->itsHandleADxText->GetLastShownText()), "0.5 " + inch);
  for (XLiveText* angle : {pane->itsHandleAAngleText, pane->itsHandleBAngleText}) {
    EXPECT_EQ(angle->GetDisplayUnit(), 0);
    EXPECT_EQ(angle->GetDecimals(), 2);
  }
  EXPECT_EQ(Utf8(*pane->itsHandleAAngleText->GetLastShownText()).rfind("26.57", 0), 0u);
  // Back to the defaults: points and four decimals.
  std::filesystem::remove(folder / "preferences");
  SetAppSettingsDefaults(gAppSettings);
  app->ReadPreferences();
  EXPECT_EQ(Utf8(*pane->itsPointXText->GetLastShownText()), "88.8883 " + Res(3004, 4));
}

// Before a save the floating windows' state is gathered: the placement of
// each window there is (the inspector's with its collapsed state), unless
// it is hidden for the moment, the inspector's setka-list option, the path
// editor's settings and the tab-bar switch; the next start reads them back.
TEST_F(PreferencesStorage, BeforeASaveTheFloatingWindowsStateIsGatheredAndReadBack) {
  app->StartUp();
  ASSERT_TRUE(gElementInspector != nullptr && gLiveDirector != nullptr && gPathDirector != nullptr);
  CWindowPlacement moved;
  moved.left = 130;
  moved.top = 170;
  moved.positionInitialized = true;
  gPathDirector->SetWindowPlacement(&moved);
  PathEditorSettings modes;
  modes.handleAMode = 1;
  modes.optionFlag = 1;
  gPathDirector->SetPathSettings(modes);
  EXPECT_TRUE(app->DoCommand(kCmdShowInspector));
  gElementInspector->Collapse(false);
  gElementInspector->SetAutoHideSetkaList(false);
  // The live value window is hidden for the moment: what its field holds
  // stays.
  EXPECT_TRUE(app->DoCommand(kCmdShowLiveWindowToo));
  gLiveDirector->HideOrRestore();
  ASSERT_NE(gLiveDirector->IsTemporarilyHidden(), 0);
  CWindowPlacement kept;
  kept.left = 11;
  kept.top = 22;
  *app->GetFloatingPlacement(1) = kept;
  app->SetTabBarShown(true);
  app->RefreshAuxiliary(1);  // any other flag gathers nothing
  EXPECT_EQ(gAppSettings->TabBarToggleOn, 0);
  EXPECT_EQ(gAppStateSettings->SpirelleControlDoResize, 1);
  app->RefreshAuxiliary(0);
  app->SaveSettings(1, 0);
  const std::string text = ReadAll(folder / "preferences");
  CWindowPlacement path;
  gPathDirector->GetWindowPlacement(&path);
  ASSERT_FALSE(path.left == 400 && path.top == 400);
  EXPECT_NE(text.find("\r%WindowLocation\r%Name: (Path)\r%Location: [" + std::to_string(path.left) + " " +
                      std::to_string(path.top) + " ]\r"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\r%WindowLocation\r%Name: (Property)\r%Location: [11 22 ]\r%WindowLocationEnd\r"),
            std::string::npos)
      << text;
  const size_t inspector = text.find("\r%Name: (Spirelle)\r");
  ASSERT_NE(inspector, std::string::npos);
  const size_t collapsed = text.find("\r%Collapsed: 1\r", inspector);
  EXPECT_LT(collapsed, text.find("\r%WindowLocationEnd\r", inspector)) << text;
  EXPECT_NE(text.find("\r%TabBarToggleOn: 1\r"), std::string::npos) << text;
  EXPECT_NE(text.find("\r%SpirelleControlDoResize: 0\r"), std::string::npos) << text;
  EXPECT_NE(text.find("\r%PathInspectorSettingsBegin\r%InType: 1\r%In2Type: 1\r%PathInspectorSettingsEnd\r"),
            std::string::npos)
      << text;

  // The next start.
  app.reset();
  app = std::make_unique<TestXApp>();
  EXPECT_TRUE(app->IsTabBarShown());
  EXPECT_EQ(app->GetFloatingPlacement(4)->left, path.left);
  EXPECT_TRUE(app->GetFloatingPlacement(0)->collapsed);
  app->StartUp();
  EXPECT_FALSE(gElementInspector->GetAutoHideSetkaList());
  PathEditorSettings back;
  gPathDirector->GetPathSettings(&back);
  EXPECT_EQ(back.handleAMode, 1);
  EXPECT_EQ(back.handleBMode, 0);
  EXPECT_EQ(back.optionFlag, 1);
  gAppSettings->TabBarToggleOn = 0;
  gAppStateSettings->SpirelleControlDoResize = 1;
}

// The mixer's colour is kept: gathered before a save (a value typed and not
// yet confirmed is part of it), written as the text's "%Color" record and
// shown by the mixer at the next start. A start without the record shows
// the default colour (grey level 0).
TEST_F(PreferencesStorage, TheMixersColourIsWrittenAndShownAtTheNextStart) {
  app->StartUp();
  ASSERT_NE(gColorMixer, nullptr);
  xColorObj first;
  gColorMixer->GetColor(&first);
  EXPECT_EQ(first.itsModel, kColorModelGray);
  EXPECT_EQ(first.itsComponents[3], 0);

  xColorObj mixed;
  mixed.SetCMYK(0, nullptr, nullptr, 0.5, 0.75, 0.5, 0);
  gColorMixer->ShowColor(&mixed);
  xCFStringHandler typed;
  typed.AppendCString("25");
  gColorMixer->GetPane()->GetField(XColorMixerPane::kGroupCMYK, 0)->SetText(&typed);
  app->RefreshAuxiliary(0);
  app->SaveSettings(1, 0);
  const std::string text = ReadAll(folder / "preferences");
  const size_t record = text.find("\r%Color\r");
  ASSERT_NE(record, std::string::npos) << text;
  const size_t end = text.find("\r%ColorEnd\r", record);
  ASSERT_NE(end, std::string::npos) << text;
  const std::string keys = text.substr(record, end - record);
  EXPECT_NE(keys.find("\r%Color_System: 0\r"), std::string::npos) << keys;
  EXPECT_NE(keys.find("\r%Color_R: 0.25\r"), std::string::npos) << keys;
  EXPECT_NE(keys.find("\r%Color_G: 0.75\r"), std::string::npos) << keys;

  // The next start.
  app.reset();
  app = std::make_unique<TestXApp>();
  app->StartUp();
  ASSERT_NE(gColorMixer, nullptr);
  xColorObj back;
  gColorMixer->GetColor(&back);
  EXPECT_EQ(back.itsModel, kColorModelCMYK);
  EXPECT_EQ(back.itsIsSpot, 0);
  EXPECT_EQ(back.itsComponents[0], 0.25);
  EXPECT_EQ(back.itsComponents[1], 0.75);
  EXPECT_EQ(back.itsComponents[2], 0.5);
  EXPECT_EQ(back.itsComponents[3], 0);
  EXPECT_EQ(gColorMixer->GetPane()->GetShownGroup(), XColorMixerPane::kGroupCMYK);
  bool ok = false;
  EXPECT_EQ(gColorMixer->GetPane()->GetField(XColorMixerPane::kGroupCMYK, 0)->GetValue(&ok), 25);
}

// The gradient mixer's gradient and its pane's flags are kept: gathered
// before a save, written with the preferences and loaded into the mixer at
// the next start; 5359 brings the mixer's window forward.
TEST_F(PreferencesStorage, TheGradientMixersGradientAndFlagsComeBackAtTheNextStart) {
  app->StartUp();
  ASSERT_NE(gGradientMixer, nullptr);
  XGradientMixerPane* pane = gGradientMixer->GetPane();
  EXPECT_EQ(pane->itsStopList, 0) << "the state settings' defaults";
  pane->itsOptions = pane->itsNamed = pane->itsStopList = pane->itsDisclosure = 1;
  gGradientMixer->SetShowsPercent(1);
  xGradientObj g;
  g.DeleteStops();
  g.itsStops = new CPtrArray<xGradientColorPoint>();
  xColorObj red, blue;
  red.SetRGB(0, nullptr, nullptr, 1, 0, 0);
  blue.SetRGB(0, nullptr, nullptr, 0, 0, 1);
  g.itsStops->Append(new xGradientColorPoint(1, &red, 0.3, 0.5));
  g.itsStops->Append(new xGradientColorPoint(1, &blue, 0.9, 0.4));
  g.itsType = kGradientRadial;
  g.itsName = new xCFStringHandler();
  g.itsName->AppendCString("Ramp");
  gGradientMixer->SetGradient(&g, 0);
  EXPECT_TRUE(app->DoCommand(kCmdShowGradientMixer));
  EXPECT_TRUE(gGradientMixer->GetWindow()->IsNSWindowVisible());
  app->RefreshAuxiliary(0);
  app->SaveSettings(1, 0);

  app.reset();
  app = std::make_unique<TestXApp>();
  app->StartUp();
  ASSERT_NE(gGradientMixer, nullptr);
  pane = gGradientMixer->GetPane();
  EXPECT_EQ(pane->itsOptions, 1);
  EXPECT_EQ(pane->itsNamed, 1);
  EXPECT_EQ(pane->itsStopList, 1);
  EXPECT_EQ(pane->itsDisclosure, 1);
  EXPECT_EQ(gGradientMixer->GetShowsPercent(), 1);
  xGradientObj back;
  gGradientMixer->CopyGradientTo(&back);
  EXPECT_TRUE(back.IsEqual(&g, true));
  EXPECT_EQ(pane->GetRows()->GetCount(), 2);
}

// A document window that can show a tab bar (this desktop has no window
// tabbing, so the framework's own windows never can): one tab while its bar
// shows, or several.
class TabBarWindow : public CWindow {
 public:
  explicit TabBarWindow(CDirector* director)
      : CWindow(IntRect{0, 0, 200, 100}, kWindowKindDocument, false, 0, false, director, kWindowFlagCloseBox) {}
  bool bar = false;
  bool several = false;
  bool CanUseTabs() override { return true; }
  bool HasTabs() override { return bar || several; }
  bool HasSeveralTabs() override { return several; }
  void ToggleTabBar() override { bar = !bar; }
};

// The tab-bar command (344) sets the framework's switch to what the bar
// becomes (with several tabs the bar stays and so does the switch); the
// switch is written as "%TabBarToggleOn:" and read at the next start.
TEST_F(PreferencesStorage, TheTabBarCommandSetsTheSwitchThatThePreferencesKeep) {
  auto* director = new CDirector(app.get(), false);
  auto* window = new TabBarWindow(director);
  ASSERT_FALSE(app->IsTabBarShown());
  struct Step {
    bool several;
    bool shownAfter;
  };
  for (const Step& step : {Step{false, true}, Step{true, true}, Step{false, false}}) {
    window->several = step.several;
    EXPECT_TRUE(director->DoCommand(kCmdToggleTabBar));
    EXPECT_EQ(app->IsTabBarShown(), step.shownAfter) << step.several;
    if (!step.several) {
      EXPECT_EQ(window->bar, step.shownAfter);
    }
  }
  EXPECT_TRUE(director->DoCommand(kCmdToggleTabBar));
  ASSERT_TRUE(app->IsTabBarShown());
  app->RefreshAuxiliary(0);
  app->SaveSettings(1, 0);
  EXPECT_NE(ReadAll(folder / "preferences").find("\r%TabBarToggleOn: 1\r"), std::string::npos);
  app->SetTabBarShown(false);
  app->ReadPreferences();
  EXPECT_TRUE(app->IsTabBarShown());
  gAppSettings->TabBarToggleOn = 0;
}

// The two preset files: written with every save, read back by the next
// start, the user's file replacing the lists; a refused file changes nothing.
TEST_F(PreferencesStorage, PresetFilesGoRoundAndARefusedOneChangesNothing) {
  const std::filesystem::path settings = folder / "Settings";
  std::filesystem::create_directories(settings);
  std::ofstream(settings / "Page Sizes", std::ios::binary)
      << "\r%%SpirellePageSizesFormat: 1.0\r\r%PageSizesBegin\r%PageSize_Begin\r%Name: Poster\r%Width: 1000"
         "\r%Height: 1400\r%PageSize_End\r%PageSize_Begin\r%PageSize_End\r%PageSizesEnd\r\r%%EOF\r";
  std::ofstream(settings / "Strokes", std::ios::binary)
      << "\r%%SpirelleStrokesFormat: 2.0\r\r%StrokesBegin\r%Stroke_Begin\r%Name: Thick\r%Weight: 5"
         "\r%Stroke_End\r%StrokesEnd\r\r%%EOF\r";
  const int32_t builtInStrokes = app->GetStrokes()->GetCount();
  app->ReadPageSizesAndStrokes();
  CPtrArray<XPageSize>* sizes = app->GetPageSizes();
  ASSERT_EQ(sizes->GetCount(), 2);
  EXPECT_EQ(sizes->GetItem(1)->itsWidth, 1000);
  EXPECT_EQ(sizes->GetItem(1)->itsHeight, 1400);
  EXPECT_FALSE(sizes->GetItem(2)->HasName());
  EXPECT_EQ(app->GetStrokes()->GetCount(), builtInStrokes);  // version 2.0 refused

  app->SaveSettings(1, 0);
  const std::string written = ReadAll(settings / "Page Sizes");
  EXPECT_EQ(written.rfind("\r%%SpirellePageSizesFormat: 1.9\r", 0), 0u) << written;
  EXPECT_NE(written.find("\r%Width: 1000\r%Height: 1400\r"), std::string::npos) << written;
  EXPECT_EQ(written.substr(written.size() - 7), "\r%%EOF\r");
  EXPECT_EQ(ReadAll(settings / "Strokes").rfind("\r%%SpirelleStrokesFormat: 1.9\r", 0), 0u);

  // The next start reads what was written.
  app.reset();
  app = std::make_unique<TestXApp>();
  ASSERT_EQ(app->GetPageSizes()->GetCount(), 2);
  EXPECT_EQ(app->GetPageSizes()->GetItem(1)->itsHeight, 1400);
  EXPECT_EQ(app->GetStrokes()->GetCount(), builtInStrokes);
  std::filesystem::remove_all(settings);
}

// The page-size pop-up and the strokes menu offer the named presets only;
// each pop-up item keeps the index of its preset, so an unnamed preset
// before a named one does not shift the choice.
TEST_F(XAppTest, PresetPopUpsOfferNamedPresetsAndKeepTheirIndex) {
  CPtrArray<XPageSize>* sizes = app->GetPageSizes();
  ASSERT_GE(sizes->GetCount(), 3);
  XPageSize* a4 = sizes->GetItem(3);
  EXPECT_EQ(a4->itsWidth, 596);  // the built-in A4
  EXPECT_EQ(a4->itsHeight, 842);
  auto popup = std::make_unique<XNoTitlePopupPane>(54, nullptr, app.get(), 120, 20, 0, 0, 0, 0, 1, 0, 0);
  XDocSetup setup;
  struct Case {
    double width;
    int32_t item;  // 0: the free size, the last item
  };
  auto check = [&](const char* when, int32_t a4Item, int32_t a4Index) {
    app->FillPageSizesPopup(popup.get());
    const int32_t freeItem = popup->GetMenu()->CountItems();
    EXPECT_EQ(popup->GetMenu()->GetItemCommand(freeItem), 3009) << when;
    EXPECT_EQ(popup->GetMenu()->GetItemCommand(a4Item), 3008) << when;
    for (const Case& c : {Case{596.5, a4Item}, Case{598, 0}}) {
      setup.SetFormat("A4", -1, c.width, 842);
      const int32_t item = app->SyncPageSizesPopup(popup.get(), &setup);
      EXPECT_EQ(item, c.item == 0 ? freeItem : c.item) << when << " " << c.width;
      EXPECT_EQ(popup->GetCurrentItem(), item) << when;
    }
    EXPECT_EQ(app->PageSizeOfItem(a4Item), a4Index) << when;
  };
  check("built-in list", 3, 2);
  // An unnamed preset ahead of A4: no item of its own, A4 keeps its item.
  auto* unnamed = new XPageSize();
  sizes->InsertItemAt(unnamed, 1);
  check("unnamed first", 3, 3);
  app->HandPresetsToPanes();
  EXPECT_EQ(static_cast<int32_t>(GetPageSizePresets().size()), sizes->GetCount() - 1);
  EXPECT_EQ(GetPageSizePresets()[2].width, 596);

  // Strokes: one item per named stroke, then a separator and the edit item.
  CPtrArray<XStroke>* strokes = app->GetStrokes();
  const int32_t named = strokes->GetCount();
  strokes->Append(new XStroke());  // unnamed
  StrokePresetsServices* services = GetStrokePresetsServices();
  ASSERT_NE(services, nullptr);
  EXPECT_EQ(services->CountStrokePresets(), named);
  CPopupMenu* menu = services->GetSharedStrokesMenu();
  EXPECT_EQ(app->BuildStrokesMenu(nullptr, true), named);
  ASSERT_EQ(menu->CountItems(), named + 2);
  EXPECT_EQ(menu->GetItemCommand(1), kStrokePresetCommand);
  EXPECT_EQ(menu->GetItemCommand(named + 2), kStrokeEditCommand);
  xCFStringHandler name;
  double width = 0;
  services->GetStrokePreset(1, &name, &width);
  EXPECT_EQ(width, strokes->GetItem(1)->itsWeight);
}

}  // namespace

// The screening expert: made at start-up, hidden, its links installed,
// shown by 5367 and 5368; its section states are gathered before a save
// (only the ones that differ from a fresh start are written) and restored
// at the next start, where a fresh text opens the grid and dots sections.
// The refraction-font window keeps its place and its being shown from one
// start to the next, inside the preferences' "RefractionFont" record.
TEST_F(PreferencesStorage, TheRefractionFontWindowsPlaceSurvivesARestart) {
  platform.SetScreens({host::ScreenInfo{{0, 0, 1280, 1024}, {0, 24, 1280, 1000}}});
  app->StartUp();
  ASSERT_NE(gRefractionFontDirector, nullptr);
  EXPECT_FALSE(gRefractionFontDirector->GetWindow()->IsNSWindowVisible());
  EXPECT_TRUE(app->DoCommand(kCmdShowRefractionFontWindow));
  ASSERT_TRUE(gRefractionFontDirector->GetWindow()->IsNSWindowVisible());
  CWindowPlacement moved;
  gRefractionFontDirector->GetWindowPlacement(&moved);
  moved.left = 210;
  moved.top = 260;
  gRefractionFontDirector->SetWindowPlacement(&moved);
  app->RefreshAuxiliary(0);
  app->SaveSettings(1, 0);
  const std::string text = ReadAll(folder / "preferences");
  const size_t record = text.find("\r%WindowLocation\r%Name: (RefractionFont)\r%Location: [210 260 ]\r");
  ASSERT_NE(record, std::string::npos) << text;
  const std::string fields = text.substr(record, text.find("\r%WindowLocationEnd\r", record) - record);
  EXPECT_EQ(fields.find("%Hidden: 1"), std::string::npos) << fields;

  app.reset();
  app = std::make_unique<TestXApp>();
  EXPECT_EQ(app->GetFloatingPlacement(kRowRefractionFont)->left, 210);
  app->StartUp();
  ASSERT_NE(gRefractionFontDirector, nullptr);
  app->ArrangeFloatingWindows(0);  // as the launch places the floating windows
  CWindowPlacement back;
  gRefractionFontDirector->GetWindowPlacement(&back);
  EXPECT_EQ(back.left, 210);
  EXPECT_EQ(back.top, 260);
  EXPECT_TRUE(gRefractionFontDirector->GetWindow()->IsNSWindowVisible());
}

TEST_F(PreferencesStorage, TheScreeningExpertsSectionsSurviveARestart) {
  app->StartUp();
  ASSERT_NE(gScreeningExpert, nullptr);
  EXPECT_NE(inspector::GetScreeningExpertLink(), nullptr);
  ASSERT_NE(GetDocToolWindowsSide(), nullptr);
  EXPECT_FALSE(GetDocToolWindowsSide()->IsScreeningExpertOpen());
  for (int32_t command : {kCmdShowScreeningExpert, kCmdShowScreeningExpertToo}) {
    EXPECT_TRUE(app->DoCommand(command)) << command;
    EXPECT_TRUE(gScreeningExpert->GetWindow()->IsNSWindowVisible()) << command;
  }
  EXPECT_TRUE(GetDocToolWindowsSide()->IsScreeningExpertOpen());
  // The document chooses the one row: its view becomes the selected row.
  EXPECT_EQ(GetDocToolWindowsSide()->GetChosenDotType(), 0);
  GetDocToolWindowsSide()->ShowDotTypeEntry(1);
  EXPECT_EQ(GetDocToolWindowsSide()->GetChosenDotType(), 1);
  EXPECT_TRUE(gScreeningExpert->GetRowPanes()->GetItem(1)->IsSelectedRow());
  GetDocToolWindowsSide()->ShowDotTypeEntry(2);  // beyond the rows: nothing
  EXPECT_EQ(GetDocToolWindowsSide()->GetChosenDotType(), 1);
  ScreeningExpertSettings fresh;
  gScreeningExpert->GetSectionStates(&fresh);
  EXPECT_EQ(fresh.Visible_Grid, 1);
  EXPECT_EQ(fresh.Visible_Dots, 1);
  EXPECT_EQ(fresh.Visible_Range + fresh.Visible_Dither + fresh.Visible_Extra, 0);
  // Grid closed, dither opened, as the triangles do it.
  gScreeningExpert->GetSection(0)->SetExpanded(false);
  gScreeningExpert->GetSection(2)->SetExpanded(true);
  gScreeningExpert->DoCommand(screening::kCmdSectionToggled);
  app->RefreshAuxiliary(0);
  app->SaveSettings(1, 0);
  const std::string text = ReadAll(folder / "preferences");
  const size_t block = text.find("\r%ScreeningExpertSettingsBegin\r");
  ASSERT_NE(block, std::string::npos) << text;
  const std::string keys = text.substr(block, text.find("\r%ScreeningExpertSettingsEnd\r", block) - block);
  EXPECT_NE(keys.find("\r%Visible_Grid: 0"), std::string::npos) << keys;
  EXPECT_NE(keys.find("\r%Visible_Dither: 1"), std::string::npos) << keys;
  EXPECT_EQ(keys.find("%Visible_Dots:"), std::string::npos) << keys;

  app.reset();
  app = std::make_unique<TestXApp>();
  app->StartUp();
  ASSERT_NE(gScreeningExpert, nullptr);
  ScreeningExpertSettings back;
  gScreeningExpert->GetSectionStates(&back);
  EXPECT_EQ(back.Visible_Grid, 0);
  EXPECT_EQ(back.Visible_Dither, 1);
  EXPECT_EQ(back.Visible_Dots, 1);
  EXPECT_EQ(back.Visible_Range + back.Visible_Extra, 0);
}
