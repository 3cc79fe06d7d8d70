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
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/AppCommands.h"
#include "app/TintTable.h"
#include "app/XApp.h"
#include "canvas/Canvas.h"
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
#include "platform/NavDelegate.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"
#include "tests/support/TempDir.h"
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
  auto expectEnabled = [&](bool on, const char* when) {
    for (int32_t command : commands) EXPECT_EQ(ItemEnabled(command), on) << command << " " << when;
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

}  // namespace
