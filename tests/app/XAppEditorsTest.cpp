// The external editors: the picture of their icons a button shows (both
// icons paired, one alone, the raster editor's alone in mode 1, kept in mode
// 0 until the editors change) and an exported file opened with the editor's
// desktop entry, or the desktop's default application without an editor.
// Editors are desktop entries written by the test; the desktop's icons are
// one flat colour per entry; nothing is started (a recorder stands in).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/XApp.h"
#include "canvas/Canvas.h"
#include "docwindow/DocWindowSides.h"
#include "document/Doc.h"
#include "document/DocColours.h"
#include "foundation/FileSystemObject.h"
#include "framework/FolderInfo.h"
#include "framework/ImageWrappers.h"
#include "host/Bundle.h"
#include "host/Launch.h"
#include "host/headless/HeadlessPlatform.h"
#include "platform/NavDelegate.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"
#include "tests/support/TempDir.h"
#include "widgets/Appearance.h"
#include "widgets/IconTextButton.h"

namespace {

namespace fs = std::filesystem;

// The desktop's icon of an entry: red for the vector editor's, blue for
// the raster editor's, none for anything else.
class IconsPlatform : public host::headless::HeadlessPlatform {
 public:
  host::Image LoadFileIcon(const std::string& path, int size) override {
    uint8_t colour[3] = {0, 0, 0};
    if (path.find("vector-editor") != std::string::npos)
      colour[0] = 255;
    else if (path.find("raster-editor") != std::string::npos)
      colour[2] = 255;
    else
      return host::Image();
    std::vector<uint8_t> rgba(size_t(size) * size_t(size) * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
      rgba[i] = colour[0], rgba[i + 1] = colour[1], rgba[i + 2] = colour[2], rgba[i + 3] = 255;
    }
    return host::Image::FromRGBA(rgba.data(), size, size, size * 4);
  }
};

std::vector<std::pair<std::string, std::string>> gOpened;
int RecordOpen(const std::string& path, const std::string& application) {
  gOpened.emplace_back(path, application);
  return 0;
}

class XAppEditorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::BundleInfo info;
    info.identifier = "org.example.spirelle-test";
    host::SetBundleInfo(info);
    host::InstallPlatform(&platform);
    InstallViewBridge();
    InstallWindowBridge();
    InstallAppearanceModule();
    InstallCanvasServices();
    docwindow::InstallDocumentWindowSides();
    InstallNavDelegate();
    host::SetFileOpener(&RecordOpen);
    gOpened.clear();
    app = std::make_unique<XApp>();
    for (const char* name : {"vector-editor", "raster-editor"})
      std::ofstream(dir / (std::string(name) + ".desktop"))
          << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=/bin/true %f\n";
    button = std::make_unique<XIconTextButton>(nullptr, nullptr, 0, 0, 0, 0, 501, 0, 0, 0, 0, 30, 24, 0, 0, 0, 0, 0,
                                               0, false, false, 0);
  }
  void TearDown() override {
    button.reset();
    app.reset();
    host::SetFileOpener(nullptr);
    UninstallNavDelegate();
    docwindow::UninstallDocumentWindowSides();
    InstallAppearanceServices(nullptr);
    InstallWindowBridgeServices(nullptr);
    InstallViewBridgeServices(nullptr);
    host::InstallPlatform(nullptr);
    host::SetBundleInfo(host::BundleInfo());
  }
  void Point(XFolderInfo* editor, const char* name) {
    editor->SetFromPOSIXPath((dir / (std::string(name) + ".desktop")).string().c_str());
  }
  // The colour at a point of the 20-point picture, y-up as it was drawn
  // (rows of the representation run from the top).
  static std::string At(const XCGNSImage* image, int x, int yUp) {
    if (image == nullptr || image->GetVariant(1) == nullptr) return "none";
    const host::Image picture = image->GetVariant(1)->BestRepresentation(1);
    if (!picture || picture.GetWidth() != 20 || picture.GetHeight() != 20) return "size";
    const host::Pixel8 p = picture.ReadPixel(x, 19 - yUp);
    if (p.alpha < 128) return "clear";
    if (p.red > 200 && p.green < 60 && p.blue < 60) return "red";
    if (p.blue > 200 && p.red < 60 && p.green < 60) return "blue";
    return "other";
  }

  IconsPlatform platform;
  std::unique_ptr<XApp> app;
  std::unique_ptr<XIconTextButton> button;
  testsupport::TempDir dir;
};

TEST_F(XAppEditorsTest, TwoEditorsShareThePictureAndModeOneShowsTheRasterEditorAlone) {
  Point(app->GetVectorEditor(), "vector-editor");
  Point(app->GetRasterEditor(), "raster-editor");
  app->MakeExternalEditorsIcon(button.get(), 0);
  // The raster icon 14 square at (6, 0), the vector icon over it at (0, 6).
  const XCGNSImage* shown = button->GetHoverTitleImage();
  EXPECT_EQ(At(shown, 18, 2), "blue");
  EXPECT_EQ(At(shown, 2, 18), "red");
  EXPECT_EQ(At(shown, 10, 10), "red") << "the vector icon lies over the raster icon";
  EXPECT_EQ(At(shown, 2, 2), "clear");
  EXPECT_EQ(At(shown, 18, 18), "clear");
  EXPECT_EQ(At(app->GetEditorsIcon(), 18, 2), "blue") << "mode 0 keeps the picture";

  // Mode 1: the raster editor's icon alone, the whole 20 points; the kept
  // picture stays as it was.
  auto other = std::make_unique<XIconTextButton>(nullptr, nullptr, 0, 0, 0, 0, 501, 0, 0, 0, 0, 30, 24, 0, 0, 0, 0,
                                                 0, 0, false, false, 0);
  app->MakeExternalEditorsIcon(other.get(), 1);
  EXPECT_EQ(At(other->GetHoverTitleImage(), 2, 18), "blue");
  EXPECT_EQ(At(other->GetHoverTitleImage(), 10, 10), "blue");
  EXPECT_EQ(At(app->GetEditorsIcon(), 2, 18), "red");

  // Kept: an editor changed is seen only once the kept picture is dropped.
  app->GetVectorEditor()->Clear();
  app->MakeExternalEditorsIcon(button.get(), 0);
  EXPECT_EQ(At(button->GetHoverTitleImage(), 2, 18), "red");
  app->ReleaseEditorsIcons();
  app->MakeExternalEditorsIcon(button.get(), 0);
  EXPECT_EQ(At(button->GetHoverTitleImage(), 2, 18), "blue") << "one editor: its icon the whole picture";
}

TEST_F(XAppEditorsTest, TheDocumentsButtonTakesThePictureAndAnExportOpensInTheEditor) {
  Point(app->GetVectorEditor(), "vector-editor");
  // What a document's export button asks of the application.
  ASSERT_NE(GetDocPanelServices().FindExternalEditors, nullptr);
  GetDocPanelServices().FindExternalEditors(button.get(), 0);
  EXPECT_EQ(At(button->GetHoverTitleImage(), 10, 10), "red");

  std::ofstream(dir / "export.ai") << "%!PS-Adobe-3.0\n";
  CFileSystemObject exported;
  exported.SetFromPOSIXPath((dir / "export.ai").string().c_str());
  ASSERT_NE(GetDocumentShellServices().OpenExportedFile, nullptr);
  GetDocumentShellServices().OpenExportedFile(&exported, false);
  // No raster editor: the preview goes to the desktop's default application.
  GetDocumentShellServices().OpenExportedFile(&exported, true);
  const std::string path = (dir / "export.ai").string();
  EXPECT_EQ(gOpened, (std::vector<std::pair<std::string, std::string>>{
                         {path, (dir / "vector-editor.desktop").string()}, {path, ""}}));
}

}  // namespace
