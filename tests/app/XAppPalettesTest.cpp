// The application's swatch palettes: a palette exported as a table and read
// back opens from its item of the palettes menu as one window of the same
// swatches; a second choice brings that window forward; a file that gives no
// swatch opens nothing and is reported; a palette kept open at start leaves
// its record.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/AppCommands.h"
#include "app/AppPalettes.h"
#include "app/XApp.h"
#include "canvas/Canvas.h"
#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colourui/PaletteExport.h"
#include "colourui/SwatchPaletteDirector.h"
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
#include "tests/support/TempDir.h"
#include "widgets/Appearance.h"

namespace {

class AlertsXApp : public XApp {
 public:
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
