// Save As and Export from the document through the save sheet the program
// shows: the proposed names and allowed types, the export's formats
// accessory whose choice retypes the open chooser (its filter and the name's
// extension), and the chosen file reaching the export job, which replaces an
// existing file whole and leaves nothing else beside it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "docwindow/DocWindowSides.h"
#include "docwindow/ExportAccessory.h"
#include "document/AppStateSettings.h"
#include "document/Doc.h"
#include "document/DocCommands.h"
#include "foundation/StringHandler.h"
#include "foundation/Threads.h"
#include "framework/DocNavigation.h"
#include "framework/EventModifiers.h"
#include "framework/FrameworkCommands.h"
#include "framework/PopupMenu.h"
#include "framework/Window.h"
#include "host/Launch.h"
#include "output/ExportDispatch.h"
#include "platform/NavDelegate.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"
#include "tests/framework/AppFixture.h"
#include "tests/support/TempDir.h"
#include "widgets/PopupPanes.h"

namespace {

// What the export asked the desktop to open: nothing is launched from a test
// (a viewer left running would hold the test's output open).
std::vector<std::string> gOpened;
int RecordOpening(const std::string& path, const std::string&) {
  gOpened.push_back(path);
  return 0;
}

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class SaveAsExportTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    gOpened.clear();
    host::SetFileOpener(&RecordOpening);
    InstallViewBridge();
    InstallWindowBridge();
    InstallNavDelegate();
    InstallDocumentExport();
    docwindow::InstallDocumentWindowSides();
    gAppStateSettings = &settings;
    doc = std::make_unique<XDoc>();
    window = new CWindow(IntRect{0, 0, 300, 400}, kWindowKindDocument, true, 0, false, doc.get(), 31);
    xCFStringHandler title;
    title.AppendCString("Rosette.spirelle");
    window->SetTitle(&title);
    window->Select();
  }
  void TearDown() override {
    doc.reset();
    gAppStateSettings = nullptr;
    docwindow::UninstallDocumentWindowSides();
    ResetDocumentFileServices();
    UninstallNavDelegate();
    AppTest::TearDown();
    InstallWindowBridgeServices(nullptr);
    InstallViewBridgeServices(nullptr);
    host::SetFileOpener(nullptr);
  }
  // The one chooser hanging on the window now.
  const host::FileDialogSpec& Chooser() {
    EXPECT_EQ(platform.OpenSheetCount(), 1);
    return platform.OpenSheet(platform.OpenSheetCount() - 1).file;
  }
  void Answer(const std::filesystem::path& p) {
    host::FileDialogAnswer answer;
    answer.code = 1;
    answer.paths = {p.string()};
    platform.AnswerFileSheet(platform.OpenSheetCount() - 1, answer);
  }
  // The job's end reaches the main thread through the main loop: events are
  // dispatched until it has been handled.
  void FinishExportJob() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    auto handled = [&] { return doc->itsExportRunning.load() == 0 && !doc->IsExportJobBusy(); };
    while (!handled() && std::chrono::steady_clock::now() < deadline) PumpEventsAndYield();
    ASSERT_EQ(doc->itsExportRunning.load(), 0);
    ASSERT_FALSE(doc->IsExportJobBusy());
  }

  XAppStateSettings settings{};
  std::unique_ptr<XDoc> doc;
  CWindow* window = nullptr;
  testsupport::TempDir dir;
};

TEST_F(SaveAsExportTest, SaveAsProposesTheNativeNameAndReplacesTheChosenFileWhole) {
  const auto path = dir / "Rosette.spirelle";
  std::ofstream(path) << "the previous contents";
  ASSERT_TRUE(doc->DoCommand(kCmdSaveAs));
  const host::FileDialogSpec& shown = Chooser();
  EXPECT_EQ(shown.kind, host::FileDialogKind::kSave);
  EXPECT_EQ(shown.title, "Save As");
  EXPECT_EQ(shown.message, "Save the document as:");
  EXPECT_EQ(shown.prompt, "Save");
  EXPECT_EQ(shown.proposedName, "Rosette.spirelle");  // one native extension, not two
  EXPECT_EQ(shown.fileTypes, std::vector<std::string>{"spirelle"});
  EXPECT_EQ(shown.accessory, nullptr);

  doc->SetDirty(true, false);
  Answer(path);
  FinishExportJob();
  const std::string text = ReadAll(path);
  EXPECT_EQ(text.rfind("\r%%SpirelleFileFormat:", 0), 0u) << text.substr(0, 40);
  EXPECT_EQ(text.find("previous"), std::string::npos);
  // Written through a temporary beside it that is gone now.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 1);
  ASSERT_NE(doc->GetFile(), nullptr);
  EXPECT_FALSE(doc->IsDirty());
}

TEST_F(SaveAsExportTest, AFormatChosenInTheAccessoryRetypesTheOpenChooserAndIsExported) {
  settings.LastUsedDocExportFormat = 1;  // PDF last time
  ASSERT_TRUE(doc->DoCommand(kDocCmdExport));
  const host::FileDialogSpec shown = Chooser();
  EXPECT_EQ(shown.title, "Export");
  EXPECT_EQ(shown.prompt, "Export");
  EXPECT_EQ(shown.proposedName, "Rosette.pdf");
  EXPECT_EQ(shown.fileTypes, std::vector<std::string>{"pdf"});
  EXPECT_TRUE(shown.canHideExtension);
  ASSERT_NE(shown.accessory, nullptr);
  EXPECT_EQ(doc->itsExportFormat, 1);

  // The accessory: the label and the seven formats, PDF chosen.
  ASSERT_NE(doc->itsSavePanel, nullptr);
  XNoTitlePopupPane* popup = docwindow::GetExportFormatsPopup(doc->itsSavePanel->accessory);
  ASSERT_NE(popup, nullptr);
  ASSERT_NE(popup->GetMenu(), nullptr);
  EXPECT_EQ(popup->GetMenu()->CountItems(), kExportFormatCount);
  EXPECT_EQ(popup->GetCurrentCommand(), kExportFormats[1].command);

  // JPEG picked from the pop-up while the chooser is open.
  platform.popUpHandler = [](const host::PopUpRequest&) { return 3; };
  const EventModifiers none;
  popup->DoClick(IntPoint{5, 5}, &none);
  EXPECT_EQ(doc->itsExportFormat, 3);
  ASSERT_FALSE(platform.FileDialogRetypes().empty());
  EXPECT_EQ(platform.FileDialogRetypes().back().fileTypes, std::vector<std::string>{"jpg"});
  EXPECT_EQ(Chooser().proposedName, "Rosette.jpg");
  EXPECT_EQ(Chooser().fileTypes, std::vector<std::string>{"jpg"});

  // A name the user typed with another extension keeps it.
  EXPECT_EQ(host::SwapNameExtension("Plate 1.5", {"jpg"}, "png"), "Plate 1.5");
  EXPECT_EQ(host::SwapNameExtension("Plate.JPG", {"jpg"}, "png"), "Plate.png");

  // Back to Illustrator's format, which is exported.
  platform.popUpHandler = [](const host::PopUpRequest&) { return 0; };
  popup->DoClick(IntPoint{5, 5}, &none);
  EXPECT_EQ(doc->itsExportFormat, 0);
  EXPECT_EQ(Chooser().proposedName, "Rosette.ai");
  EXPECT_EQ(Chooser().fileTypes, std::vector<std::string>{"ai"});

  const auto path = dir / "Rosette.ai";
  Answer(path);
  EXPECT_EQ(doc->itsSavePanel, nullptr);
  FinishExportJob();
  EXPECT_EQ(settings.LastUsedDocExportFormat, 0);
  EXPECT_EQ(ReadAll(path).rfind("%!PS-Adobe", 0), 0u);
}

}  // namespace

// A name typed without the native extension is saved with it, so that the
// open chooser's filter (the same extension) shows the file.
TEST_F(SaveAsExportTest, SaveAsGivesATypedNameTheNativeExtension) {
  for (const std::string typed : {"Plate", "Plate.pdf"}) {
    ASSERT_TRUE(doc->DoCommand(kCmdSaveAs));
    Answer(dir / typed);
    FinishExportJob();
    const auto saved = dir / (typed + ".spirelle");
    EXPECT_EQ(ReadAll(saved).rfind("\r%%SpirelleFileFormat:", 0), 0u) << saved;
    EXPECT_FALSE(std::filesystem::exists(dir / typed)) << typed;
  }
}

// The name accepted in the export chooser: an extension that names a format
// (either of its extensions, without regard to case) chooses it as the
// accessory would, the chooser retyped and the pop-up showing it; one that
// names none keeps the chosen format and takes its extension.
TEST_F(SaveAsExportTest, ATypedExtensionChoosesItsFormatAndAnyOtherTakesTheChosenOnes) {
  settings.LastUsedDocExportFormat = 0;
  ASSERT_TRUE(doc->DoCommand(kDocCmdExport));
  xCFStringHandler typed;
  typed.AppendCString("Plate.Pdf");
  doc->SaveNameAccepted(&typed, kExportRequestId);
  EXPECT_EQ(doc->itsExportFormat, 1);
  EXPECT_EQ(Chooser().fileTypes, std::vector<std::string>{"pdf"});
  ASSERT_NE(doc->itsSavePanel, nullptr);
  EXPECT_EQ(docwindow::GetExportFormatsPopup(doc->itsSavePanel->accessory)->GetCurrentCommand(),
            kExportFormats[1].command);
  platform.AnswerFileSheet(platform.OpenSheetCount() - 1, host::FileDialogAnswer{});  // cancelled

  struct Case {
    int32_t chosen;
    const char* typed;
    int32_t exported;
    const char* written;  // vector formats: the file and its first bytes
    const char* head;
  };
  const Case cases[] = {
      {0, "second.pdf", 1, "second.pdf", "%PDF-"},
      {1, "Second.EPS", 0, "Second.EPS", "%!PS-Adobe"},
      {1, "plate", 1, "plate.pdf", "%PDF-"},
      {0, "third.txt", 0, "third.txt.ai", "%!PS-Adobe"},
      {1, "third.ai.txt", 1, "third.ai.txt.pdf", "%PDF-"},
      {1, ".ai", 1, ".ai.pdf", "%PDF-"},  // all extension: a name, no format
      {1, "scan.TIFF", 2, nullptr, nullptr},
      {0, "photo.jpeg", 3, nullptr, nullptr},
      {0, "page.jp2", 4, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    settings.LastUsedDocExportFormat = c.chosen;
    ASSERT_TRUE(doc->DoCommand(kDocCmdExport));
    Answer(dir / c.typed);
    FinishExportJob();
    EXPECT_EQ(settings.LastUsedDocExportFormat, c.exported) << c.typed;
    if (c.written == nullptr) continue;
    EXPECT_EQ(ReadAll(dir / c.written).rfind(c.head, 0), 0u) << c.written;
    if (std::string(c.written) != c.typed) {
      EXPECT_FALSE(std::filesystem::exists(dir / c.typed)) << c.typed;
    }
  }
}
