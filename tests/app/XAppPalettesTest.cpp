// The application's swatch palettes: a palette exported as a table and read
// back opens from its item of the palettes menu as one window of the same
// swatches; a second choice brings that window forward; a file that gives no
// swatch opens nothing and is reported; a palette kept open at start leaves
// its record.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/AppCommands.h"
#include "app/AppPalettes.h"
#include "app/XApp.h"
#include "colourui/GradientMixerDirector.h"
#include "tools/ScreeningExpertDirector.h"
#include "canvas/Canvas.h"
#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colourui/PaletteExport.h"
#include "colourui/SwatchPaletteDirector.h"
#include "document/SettingsText.h"
#include "framework/Director.h"
#include "docwindow/DocWindowSides.h"
#include "foundation/FileSystemObject.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "framework/Bartender.h"
#include "framework/FolderInfo.h"
#include "framework/MacMenu.h"
#include "framework/Window.h"
#include "host/Bundle.h"
#include "host/headless/HeadlessPlatform.h"
#include "platform/NavDelegate.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempDir.h"
#include "document/Doc.h"
#include "document/DocCommands.h"
#include "docfile/TemplateFiles.h"
#include "document/Presets.h"
#include "docwindow/DocSizeDPane.h"
#include "widgets/PopupPanes.h"
#include "framework/PopupMenu.h"
#include "inspector/ElemDialoging.h"
#include "inspector/LiveWindow.h"
#include "inspector/PathPane.h"
#include "tools/ImageKorrector.h"
#include "tools/RefractionFontDirector.h"
#include "colourui/ColorMixerDirector.h"
#include "widgets/Appearance.h"

namespace {

class AlertsXApp : public XApp {
 public:
  // New makes the blank document at once, as these tests start from one.
  AlertsXApp() { SetNewDocumentDialogOn(false); }
  std::vector<int32_t> alertIds;
  void ErrorHook(int32_t alertId, int32_t answer, const xCFStringHandler* value1, const xCFStringHandler* value2,
                 const xCFStringHandler* value3) override {
    alertIds.push_back(alertId);
    XApp::ErrorHook(alertId, answer, value1, value2, value3);
  }
};

class XAppPalettesTest : public ::testing::Test {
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
    app = std::make_unique<AlertsXApp>();
  }
  void TearDown() override {
    app.reset();
    EXPECT_EQ(GetSwatchPaletteShell(), nullptr) << "the application left its palette side installed";
    UninstallNavDelegate();
    docwindow::UninstallDocumentWindowSides();
    InstallAppearanceServices(nullptr);
    InstallWindowBridgeServices(nullptr);
    InstallViewBridgeServices(nullptr);
    host::InstallPlatform(nullptr);
    host::SetBundleInfo(host::BundleInfo());
  }
  // The palettes menu holding one item per palette file.
  void FillPalettesMenu() {
    XMacMenu* menu = gBartender->FindMacMenu(host::Menu::Make(), int16_t(kCmdSwatchPalettesMenu), 0);
    ASSERT_NE(menu, nullptr);
    for (int32_t i = 1; i <= app->GetSwatchPaletteFiles()->GetCount(); ++i) {
      xCFStringHandler title;
      title.AppendCString(("palette " + std::to_string(i)).c_str());
      menu->InsertItem(kFirstSwatchPaletteCommand + i - 1, &title, i - 1, 0, nullptr, nullptr);
    }
  }
  static xGradient_or_xColor* Gray(const char* name, double level) {
    xColorObj colour;
    xCFStringHandler text;
    text.AppendCString(name);
    colour.SetGray(0, nullptr, &text, level);
    auto* paint = new xGradient_or_xColor();
    paint->SetColor(&colour);
    return paint;
  }

  host::headless::HeadlessPlatform platform;
  std::unique_ptr<AlertsXApp> app;
  testsupport::TempDir dir;
};

TEST_F(XAppPalettesTest, AnExportedPaletteOpensFromThePalettesMenuAsOneWindowOfTheSameSwatches) {
  // A gray palette exported as a table by the program itself.
  CPtrArray<xGradient_or_xColor> grays(10, true);
  grays.Append(Gray("Paper", 1));
  grays.Append(Gray("Quarter, light", 0.75));
  grays.Append(Gray("Ink", 0.0625));
  CFileSystemObject table;
  table.SetFromPOSIXPath((dir / "Grays.csv").string().c_str());
  ASSERT_TRUE(ExportSwatchesCSV(&grays, &table));
  std::ofstream(dir / "empty.csv", std::ios::binary) << "Name,Gray\r\n";
  CFileSystemObject empty;
  empty.SetFromPOSIXPath((dir / "empty.csv").string().c_str());
  app->GetSwatchPaletteFiles()->Append(new XFolderInfo(&empty, kFolderInfoFile, 0));
  app->GetSwatchPaletteFiles()->Append(new XFolderInfo(&table, kFolderInfoFile, 0));
  FillPalettesMenu();

  ASSERT_TRUE(app->DoCommand(kFirstSwatchPaletteCommand + 1));
  auto* window = dynamic_cast<XColorPalleteDirector*>(app->FindSwatchPaletteDirector(&table));
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->GetWindow(), nullptr);
  ASSERT_EQ(window->GetSwatchCount(), 3);
  const char* names[] = {"Paper", "Quarter. light", "Ink"};
  for (int32_t i = 1; i <= 3; ++i) {
    xCFStringHandler name;
    window->GetSwatchAt(i)->GetSwatchOrSpotName(&name);
    EXPECT_EQ(name.GetCFString().ToUTF8(), names[i - 1]);
    EXPECT_NEAR(window->GetSwatchAt(i)->itsColor->itsComponents[3], grays.GetItem(i)->itsColor->itsComponents[3],
                1e-10);
  }
  // Chosen again: the same window.
  ASSERT_TRUE(app->DoCommand(kFirstSwatchPaletteCommand + 1));
  EXPECT_EQ(app->FindSwatchPaletteDirector(&table), window);

  // A table without rows: no window, the palette alert.
  app->alertIds.clear();
  ASSERT_TRUE(app->DoCommand(kFirstSwatchPaletteCommand));
  EXPECT_EQ(app->FindSwatchPaletteDirector(&empty), nullptr);
  EXPECT_EQ(app->alertIds, std::vector<int32_t>{705});

  // Kept open for the next start, the palette leaves its record at close.
  window->DoCommand(kSwatchCmdOpenOnStart);
  EXPECT_EQ(CountOpenedPaletteRecords(), 1);
  window->DoCommand(kSwatchCmdOpenOnStart);
  EXPECT_EQ(CountOpenedPaletteRecords(), 0);
  grays.DeleteAll();
}

}  // namespace

namespace {

TEST_F(XAppPalettesTest, OnlyReadablePalettesEnterTheListAndTheMenuPutsThemBeforeItsOwnItem) {
  std::filesystem::create_directories(dir / "palettes" / "inner");
  std::ofstream(dir / "palettes" / "b.csv", std::ios::binary) << "Name,R,G,B\r\nRed,255,0,0\r\n";
  std::ofstream(dir / "palettes" / "a.eps", std::ios::binary)
      << "%!PS-Adobe-3.0\r%%CMYKCustomColor: 0 0.5 1 0 (Gold)\r%%EndComments\r";
  std::ofstream(dir / "palettes" / "notes.txt", std::ios::binary) << "no colours here\n";
  std::ofstream(dir / "palettes" / ".hidden.csv", std::ios::binary) << "Name,Gray\r\nMid,50\r\n";
  std::ofstream(dir / "palettes" / "inner" / "c.csv", std::ios::binary) << "Name,Gray\r\nMid,50\r\n";
  CFileSystemObject folder;
  folder.SetFromPOSIXPath((dir / "palettes").string().c_str());
  CPtrArray<XFolderInfo>* files = app->GetSwatchPaletteFiles();
  EXPECT_EQ(AppendReadablePalettes(&folder, files), 2);
  EXPECT_EQ(AppendReadablePalettes(&folder, files), 0) << "a palette already listed is not added again";
  ASSERT_EQ(files->GetCount(), 2);
  std::vector<std::string> names;
  for (int32_t i = 1; i <= 2; ++i) {
    xCFStringHandler name;
    files->GetItem(i)->GetName(&name);
    names.push_back(name.GetCFString().ToUTF8());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.eps", "b.csv"}));

  // A menu of its own item only: the two palettes, a separator, that item;
  // the open palette's item checked. Without palettes only the item stays.
  XMacMenu* menu = gBartender->FindMacMenu(host::Menu::Make(), int16_t(kCmdSwatchPalettesMenu), 0);
  ASSERT_NE(menu, nullptr);
  menu->RemoveItems(1, menu->CountItems());
  xCFStringHandler own;
  own.AppendCString("Palettes Folder");
  menu->InsertItem(5381, &own, 0, 0, nullptr, nullptr);
  const XFolderInfo* second = files->GetItem(2);
  FillSwatchPalettesMenu(menu, files, [&](const XFolderInfo* f) { return f == second; });
  ASSERT_EQ(menu->CountItems(), 4);
  EXPECT_EQ(menu->CommandAt(1), kFirstSwatchPaletteCommand);
  EXPECT_EQ(menu->CommandAt(2), kFirstSwatchPaletteCommand + 1);
  EXPECT_TRUE(menu->IsSeparator(3));
  EXPECT_EQ(menu->CommandAt(4), 5381);
  EXPECT_FALSE(menu->IsItemChecked(1));
  EXPECT_TRUE(menu->IsItemChecked(2));
  // Filled again with one palette less: one item, the separator, the item.
  delete files->GetItem(2);
  files->RemoveAt(2);
  FillSwatchPalettesMenu(menu, files, nullptr);
  ASSERT_EQ(menu->CountItems(), 3);
  EXPECT_TRUE(menu->IsSeparator(2));
  files->DeleteAll();
  FillSwatchPalettesMenu(menu, files, nullptr);
  ASSERT_EQ(menu->CountItems(), 1);
  EXPECT_EQ(menu->CommandAt(1), 5381);
}

TEST_F(XAppPalettesTest, TheBackingScaleIsOneWithoutAView) { EXPECT_EQ(app->GetViewBackingScale(nullptr), 1); }

}  // namespace

namespace {

namespace fs = std::filesystem;

std::string Text(const xCFStringHandler& s) { return s.GetCFString().ToUTF8(); }
std::string NameOf(const CFileSystemObject* file) {
  xCFStringHandler name;
  file->GetName(&name);
  return Text(name);
}
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The user's data folder ($XDG_DATA_HOME/spirelle, the test run's own) with
// a palettes folder, and a preferences text of the test's own.
class StartPalettesTest : public XAppPalettesTest {
 protected:
  void SetUp() override {
    data = fs::path(std::getenv("XDG_DATA_HOME")) / "spirelle";
    prefs = fs::path(std::getenv("XDG_CONFIG_HOME")) / "spirelle";
    fs::remove_all(data);
    fs::remove_all(prefs);
    fs::create_directories(data / "Swatch Palettes");
    std::ofstream(data / "Swatch Palettes" / "Blues.csv", std::ios::binary)
        << "Name,R,G,B\r\nNavy,0,0,128\r\nSky,135,206,235\r\n";
    // A table whose header names no colour columns: not a palette.
    std::ofstream(data / "Swatch Palettes" / "broken.csv", std::ios::binary) << "Name,Weight\r\nA,1\r\n";
    XAppPalettesTest::SetUp();
    blues.SetFromPOSIXPath((data / "Swatch Palettes" / "Blues.csv").string().c_str());
  }
  void TearDown() override {
    XAppPalettesTest::TearDown();
    fs::remove_all(data);
    fs::remove_all(prefs);
  }
  std::vector<std::string> FileNames() {
    std::vector<std::string> names;
    for (int32_t i = 1; i <= app->GetSwatchPaletteFiles()->GetCount(); ++i)
      names.push_back(NameOf(app->GetSwatchPaletteFiles()->GetItem(i)));
    return names;
  }
  fs::path data, prefs;
  CFileSystemObject blues;
};

TEST_F(StartPalettesTest, TheUsersReadablePalettesAndTheBundledOneFillThePalettesMenuBeforeItsOwnItem) {
  app->LoadSwatchPaletteFolders();
  app->ScanSwatchPalettes();
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"Blues.csv", "Spirelle Swatches.csv"}));
  // The menu bar's palettes menu (from the resources: one item of its own).
  XMacMenu* menu = gBartender->GetMenuById(int16_t(kCmdSwatchPalettesMenu));
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->CountItems(), 4);
  EXPECT_EQ(menu->CommandAt(1), kFirstSwatchPaletteCommand);
  EXPECT_EQ(menu->CommandAt(2), kFirstSwatchPaletteCommand + 1);
  EXPECT_TRUE(menu->IsSeparator(3));
  EXPECT_EQ(menu->CommandAt(4), kCmdSwatchPalettePreferences);

  // Chosen from the menu: its window of two swatches, its item checked.
  ASSERT_TRUE(app->DoCommand(kFirstSwatchPaletteCommand));
  auto* window = dynamic_cast<XColorPalleteDirector*>(app->FindSwatchPaletteDirector(&blues));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetSwatchCount(), 2);
  EXPECT_TRUE(menu->IsItemChecked(1));

  // Scanned again: nothing twice; an inactive palette leaves the menu, and
  // the open palette's item stays checked.
  app->LoadSwatchPaletteFolders();
  EXPECT_EQ(app->GetKnownSwatchPalettes()->GetCount(), 2);
  app->GetKnownSwatchPalettes()->GetItem(2)->SetMiscFlag(1);
  app->ScanSwatchPalettes();
  EXPECT_EQ(FileNames(), std::vector<std::string>{"Blues.csv"});
  ASSERT_EQ(menu->CountItems(), 3);
  EXPECT_TRUE(menu->IsItemChecked(1));

  // Closed by the application: no window, no reopen record, the mark gone.
  window->DoCommand(kSwatchCmdOpenOnStart);
  EXPECT_EQ(CountOpenedPaletteRecords(), 1);
  app->CloseSwatchPalette(&blues);
  EXPECT_EQ(CountOpenedPaletteRecords(), 0);
  EXPECT_FALSE(menu->IsItemChecked(1));
}

TEST_F(StartPalettesTest, APaletteKeptOpenIsReopenedAtTheNextStartWhereItWasAndOnlyFromThePalettesFolders) {
  platform.SetScreens({host::ScreenInfo{{0, 0, 1280, 1024}, {0, 24, 1280, 1000}}});
  app->LoadSwatchPaletteFolders();
  app->ScanSwatchPalettes();
  app->OpenSwatchPalette(&blues, 1, nullptr, nullptr);
  auto* window = dynamic_cast<XColorPalleteDirector*>(app->FindSwatchPaletteDirector(&blues));
  ASSERT_NE(window, nullptr);
  window->GetWindow()->MoveWindowTo(123, 234);
  window->DoCommand(kSwatchCmdListView);
  window->DoCommand(kSwatchCmdOpenOnStart);
  // A record of a palette elsewhere on the disk (written, never reopened).
  std::ofstream(dir / "Elsewhere.csv", std::ios::binary) << "Name,Gray\r\nMid,50\r\n";
  auto* elsewhere = new XOpenedSwatchPlttsLstElmnt();
  elsewhere->itsFile->SetFromPOSIXPath((dir / "Elsewhere.csv").string().c_str());
  app->GetOpenedSwatchPalettes()->Append(elsewhere);
  app->UpdateTemplateFolders();
  const int32_t templateFolders = app->GetTemplateFolders()->GetCount();
  ASSERT_GT(templateFolders, 0);
  app->SaveSettings(1, 0);
  const std::string text = ReadAll(prefs / "preferences");
  const size_t begin = text.find("\r%SwatchPalettes_OpenedBegin\r");
  ASSERT_NE(begin, std::string::npos) << text;
  EXPECT_NE(text.find("\r%SwatchPalettes_OpenedEnd\r", begin), std::string::npos);
  EXPECT_NE(text.find("Blues.csv", begin), std::string::npos);
  EXPECT_NE(text.find("Elsewhere.csv", begin), std::string::npos);
  EXPECT_NE(text.find("\r%Location: [123 234 ]\r", begin), std::string::npos) << text.substr(begin);

  // The next start: the record of the palettes folder only; made hidden
  // while starting up, placed and shown once the windows are arranged.
  app.reset();
  app = std::make_unique<AlertsXApp>();
  ASSERT_EQ(app->GetOpenedSwatchPalettes()->GetCount(), 1);
  EXPECT_EQ(NameOf(app->GetOpenedSwatchPalettes()->GetItem(1)->itsFile), "Blues.csv");
  // The known palettes and template folders read back are found again on
  // the disk, not listed twice.
  ASSERT_EQ(app->GetKnownSwatchPalettes()->GetCount(), 2);
  app->LoadSwatchPaletteFolders();
  EXPECT_EQ(app->GetKnownSwatchPalettes()->GetCount(), 2);
  ASSERT_EQ(app->GetTemplateFolders()->GetCount(), templateFolders);
  app->UpdateTemplateFolders();
  EXPECT_EQ(app->GetTemplateFolders()->GetCount(), templateFolders);
  app->ScanSwatchPalettes();
  app->MakeReopenedPalettes();
  window = dynamic_cast<XColorPalleteDirector*>(app->FindSwatchPaletteDirector(&blues));
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->GetWindow()->IsVisible());
  EXPECT_EQ(window->itsListOptions.OpenOnStart, 1);
  app->ShowReopenedPalettes();
  EXPECT_TRUE(window->GetWindow()->IsVisible());
  CWindowPlacement placed;
  window->GetWindowPlacement(&placed);
  EXPECT_EQ(placed.left, 123);
  EXPECT_EQ(placed.top, 234);
  EXPECT_TRUE(app->alertIds.empty());
}

TEST_F(StartPalettesTest, AMissingPaletteAlertsOnlyWhenAskedToShow) {
  CFileSystemObject gone;
  gone.SetFromPOSIXPath((dir / "gone.csv").string().c_str());
  app->OpenSwatchPalette(&gone, 0, nullptr, nullptr);
  EXPECT_TRUE(app->alertIds.empty());
  app->OpenSwatchPalette(&gone, 1, nullptr, nullptr);
  EXPECT_EQ(app->alertIds, std::vector<int32_t>{735});
  EXPECT_EQ(app->FindSwatchPaletteDirector(&gone), nullptr);
}

}  // namespace

namespace {

// The user's templates folder holds one template and a folder "Notes" with
// another (copies of a bundled template); the bundled folder holds three.
class TemplateFoldersTest : public StartPalettesTest {
 protected:
  void SetUp() override {
    StartPalettesTest::SetUp();
    bundled = fs::path(testsupport::SourcePath("resources")) / "Templates";
    fs::create_directories(data / "Templates" / "Notes");
    fs::copy_file(bundled / "A4 Upright.spirelle", data / "Templates" / "Mine.spirelle");
    fs::copy_file(bundled / "A4 Upright.spirelle", data / "Templates" / "Notes" / "Memo.spirelle");
  }
  static CFileSystemObject File(const fs::path& path) {
    CFileSystemObject file;
    file.SetFromPOSIXPath(path.string().c_str());
    return file;
  }
  std::vector<std::string> SetNames() {
    std::vector<std::string> names;
    for (int32_t i = 1; i <= app->GetTemplatesSets()->GetCount(); ++i)
      names.push_back(Text(*app->GetTemplatesSets()->GetItem(i)->GetName()) + " " +
                      std::to_string(app->GetTemplatesSets()->GetItem(i)->CountTemplates()));
    return names;
  }
  std::vector<std::string> FolderNames() {
    std::vector<std::string> names;
    for (int32_t i = 1; i <= app->GetTemplateFolders()->GetCount(); ++i) {
      const XFolderInfo* folder = app->GetTemplateFolders()->GetItem(i);
      names.push_back(NameOf(folder) + " " + std::to_string(folder->GetMiscFlag()));
    }
    return names;
  }
  fs::path bundled;
};

TEST_F(TemplateFoldersTest, EachTemplateFolderGivesItsSetAndASavedTemplateNotesItsFolder) {
  app->UpdateTemplateFolders();
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"Templates 0", "Templates 0", "Notes 0"}));
  app->UpdateTemplateFolders();
  EXPECT_EQ(app->GetTemplateFolders()->GetCount(), 3) << "a folder listed is not listed again";
  app->LoadTemplatesSets();
  EXPECT_EQ(SetNames(),
            (std::vector<std::string>{"Spirelle Templates 3", "My Templates 1", "My Templates: Notes 1"}));

  // Inside a templates folder is below it, not beside it with a longer name.
  const CFileSystemObject memo = File(data / "Templates" / "Notes" / "Memo.spirelle");
  fs::create_directories(data / "Templates2");
  fs::copy_file(bundled / "Banknote.spirelle", data / "Templates2" / "Other.spirelle");
  const CFileSystemObject beside = File(data / "Templates2" / "Other.spirelle");
  const CFileSystemObject shipped = File(bundled / "Banknote.spirelle");
  EXPECT_TRUE(app->IsInTemplatesFolder(&memo));
  EXPECT_TRUE(app->IsInTemplatesFolder(&shipped));
  EXPECT_FALSE(app->IsInTemplatesFolder(&beside));
  EXPECT_FALSE(app->IsInTemplatesFolder(nullptr));

  // Saved documents: one into a folder known already marks it found again;
  // one deeper in a new folder adds the folder directly inside the root;
  // one elsewhere changes nothing. The next load takes the marks back.
  XDoc document;
  ASSERT_EQ(document.AdoptSavedFile(&memo, 0), 0);
  fs::create_directories(data / "Templates" / "Deep" / "inner");
  fs::copy_file(bundled / "Banknote.spirelle", data / "Templates" / "Deep" / "inner" / "Note.spirelle");
  const CFileSystemObject deep = File(data / "Templates" / "Deep" / "inner" / "Note.spirelle");
  ASSERT_EQ(document.AdoptSavedFile(&deep, 0), 0);
  ASSERT_EQ(document.AdoptSavedFile(&beside, 0), 0);
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"Templates 0", "Templates 0", "Notes 2", "Deep 3"}));
  app->LoadTemplatesSets();
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"Templates 0", "Templates 0", "Notes 0", "Deep 0"}));
  EXPECT_EQ(SetNames(), (std::vector<std::string>{"Spirelle Templates 3", "My Templates 1", "My Templates: Notes 1",
                                                  "My Templates: Deep 1"}));
  // An inactive folder gives no set.
  app->GetTemplateFolders()->GetItem(3)->SetMiscFlag(1);
  app->LoadTemplatesSets();
  EXPECT_EQ(app->GetTemplatesSets()->GetCount(), 3);
}

TEST_F(TemplateFoldersTest, SaveAsTemplateOpensItsSheetInTheUsersTemplatesFolderMadeWhenMissing) {
  fs::remove_all(data / "Templates");
  XDoc document;
  const size_t before = platform.FileDialogs().size();
  ASSERT_TRUE(document.DoCommand(kDocCmdHandle12203));
  ASSERT_EQ(platform.FileDialogs().size(), before + 1);
  EXPECT_EQ(platform.FileDialogs().back().kind, host::FileDialogKind::kSave);
  EXPECT_EQ(platform.FileDialogs().back().directory, (data / "Templates").string());
  EXPECT_TRUE(fs::is_directory(data / "Templates"));
  // Save As itself opens where the desktop's chooser likes.
  ASSERT_TRUE(document.SaveAs());
  EXPECT_NE(platform.FileDialogs().back().directory, (data / "Templates").string());
}

}  // namespace

namespace {

IntRect FrameOf(CWindow* window) {
  IntRect frame{0, 0, 0, 0};
  window->GetWindowFrame(&frame);
  return frame;
}
IntRect ContentOf(CWindow* window) {
  IntRect content{0, 0, 0, 0};
  window->GetContentRect(&content);
  return content;
}

class WindowsAsAWholeTest : public StartPalettesTest {
 protected:
  void SetUp() override {
    StartPalettesTest::SetUp();
    platform.SetScreens({host::ScreenInfo{{0, 0, 1280, 1024}, {0, 24, 1280, 1000}}});
  }
  int32_t FormatItems(XDoc* document) {
    return document->itsPanes.pageSizePane->GetFormatPopup()->GetMenu()->CountItems();
  }
};

XDoc* TheDocument() {
  CPtrArray<CDirector>* directors = gApplication->GetDirectorList();
  for (int32_t i = 1; directors != nullptr && i <= directors->GetCount(); ++i)
    if (auto* document = dynamic_cast<XDoc*>(directors->GetItem(i))) return document;
  return nullptr;
}

TEST_F(WindowsAsAWholeTest, ANoticeOfPageSizesReachesTheDocumentsAndThenRebuildsThePalettesMenu) {
  app->LoadSwatchPaletteFolders();
  app->ScanSwatchPalettes();
  app->DoNew(0);
  XDoc* document = TheDocument();
  ASSERT_NE(document, nullptr);
  ASSERT_NE(document->itsPanes.pageSizePane, nullptr);
  document->GetWindow()->Select();
  // The set-up pane shown (as its button shows it).
  document->itsPanes.pageSizePane->Show();
  const int32_t before = FormatItems(document);
  // A new page size, handed to the panes; the bundled palette turned off.
  auto* poster = new XPageSize();
  xCFStringHandler name;
  name.AppendCString("Poster");
  poster->SetName(&name);
  poster->itsWidth = 1000, poster->itsHeight = 1400;
  app->GetPageSizes()->Append(poster);
  app->HandPresetsToPanes();
  app->GetKnownSwatchPalettes()->GetItem(2)->SetMiscFlag(1);
  XMacMenu* menu = gBartender->GetMenuById(int16_t(kCmdSwatchPalettesMenu));
  ASSERT_EQ(menu->CountItems(), 4);

  // A flag no window reads: the windows are left alone, the menu rebuilt.
  SettingsChangeNotice other;
  other.Set(7);
  app->DistributeSettingsChanges(other);
  EXPECT_EQ(FormatItems(document), before);
  EXPECT_EQ(menu->CountItems(), 3);

  SettingsChangeNotice sizes;
  sizes.Set(kNoticePageSizes);
  app->DistributeSettingsChanges(sizes);
  EXPECT_EQ(FormatItems(document), before + 1);
  document->CloseDocument();
}

TEST_F(WindowsAsAWholeTest, TheFloatingWindowsTakeTheirFirstPlacesOrTheirSavedOnes) {
  app->SetSplashMayComeToFront(false);
  app->StartUp();
  CWindow* live = gLiveDirector->GetWindow();
  CWindow* inspector = gElementInspector->GetWindow();
  CWindow* mixer = gColorMixer->GetWindow();
  CWindow* path = gPathDirector->GetWindow();
  CWindow* refraction = gRefractionFontDirector->GetWindow();
  CWindow* korrector = gImageKorrector->GetWindow();
  for (CWindow* w : {live, inspector, mixer, path, refraction, korrector}) ASSERT_NE(w, nullptr);
  // The path window was placed at the last quit (shown).
  CWindowPlacement* saved = app->GetFloatingPlacement(kRowPathWindow);
  saved->left = 300, saved->top = 400, saved->positionInitialized = true, saved->hidden = false;
  app->ArrangeFloatingWindows(0);
  IntRect area{0, 0, 0, 0};
  live->GetScreenContentRect(&area);
  // The live value window at the left edge and the bottom; the inspector
  // above it, lefts aligned; the mixer at the right edge and the top.
  EXPECT_EQ(ContentOf(live).left, area.left);
  EXPECT_EQ(ContentOf(live).bottom, area.bottom);
  EXPECT_EQ(FrameOf(inspector).bottom, FrameOf(live).top);
  EXPECT_EQ(ContentOf(inspector).left, ContentOf(live).left);
  EXPECT_EQ(ContentOf(mixer).right, area.right);
  EXPECT_EQ(ContentOf(mixer).top, area.top);
  // The saved path window where it was, shown; the refraction-font window
  // inside its frame and the corrector inside the refraction-font window's.
  EXPECT_EQ(ContentOf(path).left, 300);
  EXPECT_EQ(ContentOf(path).top, 400);
  EXPECT_TRUE(path->IsVisible());
  // Inside the other's frame; a window as large goes to the other's corner,
  // and one that would then leave the screen on the right is moved back
  // onto it (the path window is wider than the colour mixer).
  auto inside = [&area](CWindow* w, CWindow* outer) {
    const IntRect f = FrameOf(w), o = FrameOf(outer);
    return (f.left >= o.left || f.right >= area.right) && f.top >= o.top &&
           (f.right <= o.right || f.left == o.left || f.right >= area.right) && (f.bottom <= o.bottom || f.top == o.top);
  };
  EXPECT_TRUE(inside(refraction, path));
  EXPECT_TRUE(inside(korrector, refraction));
  // Never placed before: still hidden.
  for (CWindow* w : {live, inspector, mixer, refraction, korrector}) EXPECT_FALSE(w->IsVisible());

  // Reset: every placement back to its default, the path window placed
  // inside the mixer's frame.
  app->ArrangeFloatingWindows(1);
  EXPECT_FALSE(app->GetFloatingPlacement(kRowPathWindow)->positionInitialized);
  EXPECT_TRUE(inside(path, mixer));
  // The gradient mixer left of the colour mixer, tops aligned (there is
  // room); the screening expert inside the refraction-font window's frame,
  // as the corrector.
  CWindow* gradient = gGradientMixer->GetWindow();
  CWindow* expert = gScreeningExpert->GetWindow();
  ASSERT_NE(gradient, nullptr);
  ASSERT_NE(expert, nullptr);
  EXPECT_LE(FrameOf(gradient).right, FrameOf(mixer).left);
  EXPECT_EQ(FrameOf(gradient).top, FrameOf(mixer).top);
  EXPECT_TRUE(inside(expert, refraction));
}

TEST_F(WindowsAsAWholeTest, TheFileTypeOfANativeNameAndTheFrontDocument) {
  std::ofstream(dir / "plain.spirelle") << "x";
  std::ofstream(dir / "notes.txt") << "x";
  CFileSystemObject native, text;
  native.SetFromPOSIXPath((dir / "plain.spirelle").string().c_str());
  text.SetFromPOSIXPath((dir / "notes.txt").string().c_str());
  EXPECT_EQ(uint32_t(app->GetFileTypeCode(&native)), 0x53504631u);  // 'SPF1'
  EXPECT_NE(uint32_t(app->GetFileTypeCode(&text)), 0x53504631u);

  EXPECT_FALSE(app->ShowFrontDocument());
  app->DoNew(0);
  XDoc* document = TheDocument();
  ASSERT_NE(document, nullptr);
  document->GetWindow()->SetMiniaturized(true);
  EXPECT_TRUE(app->ShowFrontDocument());
  EXPECT_FALSE(document->GetWindow()->IsMiniaturized());
  EXPECT_EQ(app->GetActiveDirector(false), document);
  app->SetBusy(true);
  EXPECT_FALSE(app->ShowFrontDocument());
  app->SetBusy(false);
  document->CloseDocument();
}

}  // namespace

namespace {

TEST_F(StartPalettesTest, ThePalettesPopUpListsThePaletteFilesAndSelectsTheDefaultOne) {
  app->LoadSwatchPaletteFolders();
  app->ScanSwatchPalettes();
  auto popup = std::make_unique<XNoTitlePopupPane>(54, nullptr, app.get(), 120, 20, 0, 0, 0, 0, 1, 0, 0);
  CPopupMenu* menu = popup->GetMenu();
  ASSERT_NE(menu, nullptr);
  xCFStringHandler none;
  none.AppendCString("No Palette");
  menu->InsertItem(3010, &none, 0, 0, nullptr);
  // No default palette: the pop-up's own first item.
  EXPECT_EQ(app->FillSwatchPalettesPopup(popup.get()), 1);
  ASSERT_EQ(menu->CountItems(), 4);
  xCFStringHandler title;
  menu->GetItemTitle(3, &title);
  EXPECT_EQ(Text(title), "Blues.csv");
  EXPECT_EQ(menu->GetItemCommand(3), 3010);
  EXPECT_EQ(menu->GetItemCommand(4), 3010);
  EXPECT_EQ(popup->GetCurrentItem(), 1);
  // The default palette is the second file: item 4; one not among the files:
  // item 3.
  app->GetDefaultPalette()->CopyFrom(app->GetSwatchPaletteFiles()->GetItem(2));
  EXPECT_EQ(app->FillSwatchPalettesPopup(popup.get()), 4);
  EXPECT_EQ(menu->CountItems(), 4) << "filled anew, not appended to";
  std::ofstream(dir / "Other.csv", std::ios::binary) << "Name,Gray\r\nMid,50\r\n";
  CFileSystemObject other;
  other.SetFromPOSIXPath((dir / "Other.csv").string().c_str());
  app->GetDefaultPalette()->CopyFrom(&other);
  EXPECT_EQ(app->FillSwatchPalettesPopup(popup.get()), 3);
  // No palette files: the first item alone.
  app->GetSwatchPaletteFiles()->DeleteAll();
  EXPECT_EQ(app->FillSwatchPalettesPopup(popup.get()), 1);
  EXPECT_EQ(menu->CountItems(), 1);
}

}  // namespace
