// The program's application object opening native documents on the headless
// platform: a document saved with its canvas in a window of its own opens
// into both windows, the document window titled by the file and the canvas
// window by that title followed by the word for the drawing, as when the
// canvas is moved into its own window; a document of one window has no
// canvas window.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/XApp.h"
#include "canvas/Canvas.h"
#include "docfile/DocumentText.h"
#include "docwindow/DocWindowBuilder.h"
#include "docwindow/DocWindowSides.h"
#include "document/Doc.h"
#include "document/GodFather.h"
#include "foundation/AppServices.h"
#include "foundation/FileSystemObject.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "framework/FrameworkCommands.h"
#include "framework/Window.h"
#include "host/Bundle.h"
#include "host/headless/HeadlessPlatform.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"
#include "tests/support/TempDir.h"
#include "widgets/Appearance.h"

namespace {

class ProgramOpenFileTest : public ::testing::Test {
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
    app = std::make_unique<XApp>();
  }
  void TearDown() override {
    CPtrArray<CDirector>* directors = app->GetDirectorList();
    while (directors != nullptr && directors->GetCount() > 0) {
      auto* doc = dynamic_cast<XDoc*>(directors->GetItem(directors->GetCount()));
      if (doc == nullptr) break;
      doc->WaitUntilIdle();
      docwindow::ForgetDocumentWindowPanes(doc);
      doc->CloseDocument();
    }
    app.reset();
    docwindow::UninstallDocumentWindowSides();
    InstallAppearanceServices(nullptr);
    InstallWindowBridgeServices(nullptr);
    InstallViewBridgeServices(nullptr);
    host::InstallPlatform(nullptr);
    host::SetBundleInfo(host::BundleInfo());
  }
  // A document of one named layer saved under the name, with its canvas in
  // a window of its own or beside the panes.
  CFileSystemObject Save(const std::string& name, bool twoWindows) {
    XDoc doc;
    doc.itsDocInfo.TwoWindowsOn = twoWindows ? 1 : 0;
    auto* layer = new XGodFather();
    layer->SetDocument(&doc);
    xCFStringHandler layerName;
    layerName.AppendCString("Rosette");
    layer->SetLayerName(&layerName);
    doc.itsLayers->Append(layer);
    CFileSystemObject file;
    file.SetFromPOSIXPath((dir.Path() / name).string().c_str());
    EXPECT_EQ(WriteDocumentFile(&file, &doc, nullptr, 0, 0, true, nullptr), kDocumentWritten);
    return file;
  }
  static std::string Title(CWindow* window) {
    xCFStringHandler title;
    window->GetTitle(&title);
    return title.GetCFString().ToUTF8();
  }
  XDoc* OpenedDocument(CFileSystemObject* file) {
    if (app->OpenFile(file, 0, nullptr) != kOpenFileOpened) return nullptr;
    CWindow* window = app->FindDirectorForFile(file);
    return window != nullptr ? dynamic_cast<XDoc*>(window->GetDirector()) : nullptr;
  }

  host::headless::HeadlessPlatform platform;
  std::unique_ptr<XApp> app;
  testsupport::TempDir dir;
};

TEST_F(ProgramOpenFileTest, AnOpenedDocumentsCanvasWindowIsTitledAfterItsDocumentWindow) {
  CFileSystemObject two = Save("rosette.spl", true);
  XDoc* doc = OpenedDocument(&two);
  ASSERT_NE(doc, nullptr);
  ASSERT_NE(doc->GetWindow(), nullptr);
  ASSERT_NE(doc->itsPanes.canvasWindow, nullptr);
  EXPECT_EQ(Title(doc->GetWindow()), "rosette.spl");
  EXPECT_EQ(Title(doc->itsPanes.canvasWindow), "rosette.spl Drawing");

  CFileSystemObject one = Save("single.spl", false);
  XDoc* single = OpenedDocument(&one);
  ASSERT_NE(single, nullptr);
  EXPECT_EQ(single->itsPanes.canvasWindow, nullptr);
  EXPECT_EQ(Title(single->GetWindow()), "single.spl");
}

// The native extension is one text wherever the program names it: the open
// chooser's filter, the Save As proposal and the one type it allows, and
// the type a file of that name is taken for.
TEST_F(ProgramOpenFileTest, TheOpenFilterAndSaveAsTakeTheOneNativeExtension) {
  std::vector<host::FileDialogSpec> shown;
  platform.fileDialogHandler = [&](const host::FileDialogSpec& spec) {
    shown.push_back(spec);
    return host::FileDialogAnswer{};
  };
  ASSERT_TRUE(app->DoCommand(kCmdOpen, nullptr));
  CFileSystemObject file = Save("Rosette.spirelle", false);
  XDoc* doc = OpenedDocument(&file);
  ASSERT_NE(doc, nullptr);
  ASSERT_TRUE(doc->DoCommand(kCmdSaveAs));
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].kind, host::FileDialogKind::kOpen);
  // The native type code (between quotes) names no extension; the filter is
  // made of the rest.
  EXPECT_EQ(shown[0].fileTypes, (std::vector<std::string>{"'SPF1'", "spirelle"}));
  EXPECT_EQ(shown[1].kind, host::FileDialogKind::kSave);
  EXPECT_EQ(shown[1].fileTypes, std::vector<std::string>{"spirelle"});
  EXPECT_EQ(shown[1].proposedName, "Rosette.spirelle");
  EXPECT_EQ(GetFileTypeCodeByExtension(&file), 0x53504631u);  // 'SPF1'
}

}  // namespace
