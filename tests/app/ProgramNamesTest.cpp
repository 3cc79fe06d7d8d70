// The names the program gives, on the headless platform: a new document is
// named by the string table's untitled word (numbered from the second
// window on) in its window's title, its Window menu item, the save question
// and the name Save As proposes (with the native extension the table
// gives); once saved, every one of them names the file. And the program's
// alerts: their texts are items of the alert list, the file's name put in
// where the caller gives it and left out cleanly where it does not.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/XApp.h"
#include "canvas/Canvas.h"
#include "docwindow/DocWindowBuilder.h"
#include "docwindow/DocWindowSides.h"
#include "document/Doc.h"
#include "foundation/AppServices.h"
#include "foundation/PtrArray.h"
#include "foundation/ResStrings.h"
#include "foundation/StringHandler.h"
#include "foundation/Threads.h"
#include "framework/Bartender.h"
#include "framework/FrameworkCommands.h"
#include "framework/Window.h"
#include "host/Bundle.h"
#include "host/headless/HeadlessPlatform.h"
#include "output/ExportDispatch.h"
#include "platform/NavDelegate.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"
#include "tests/support/TempDir.h"
#include "widgets/Appearance.h"

namespace {

// An item of the string tables as the files hold it, its tokens (the
// product's name) put in.
std::string Text(int32_t list, int32_t item) {
  xCFStringHandler text;
  LookUpResString(list, item, &text);
  text.ExpandTokens();
  return text.GetCFString().ToUTF8();
}

std::string Utf8(const xCFStringHandler& s) { return s.GetCFString().ToUTF8(); }

std::string ReplaceAll(std::string text, const std::string& search, const std::string& replacement) {
  for (size_t at = text.find(search); at != std::string::npos; at = text.find(search, at + replacement.size()))
    text.replace(at, search.size(), replacement);
  return text;
}

class ProgramNamesTest : public ::testing::Test {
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
    InstallDocumentExport();
    docwindow::InstallDocumentWindowSides();
    InstallNavDelegate();
    app = std::make_unique<XApp>();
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
    ResetDocumentFileServices();
    InstallAppearanceServices(nullptr);
    InstallWindowBridgeServices(nullptr);
    InstallViewBridgeServices(nullptr);
    host::InstallPlatform(nullptr);
    host::SetBundleInfo(host::BundleInfo());
  }
  // The newest document, made as the New command makes it.
  XDoc* NewDocument() {
    const std::vector<XDoc*> before = Documents();
    app->SetNewDocumentDialogOn(false);
    app->DoNew(0);
    for (XDoc* doc : Documents())
      if (std::find(before.begin(), before.end(), doc) == before.end()) return doc;
    return nullptr;
  }
  std::vector<XDoc*> Documents() {
    std::vector<XDoc*> documents;
    CPtrArray<CDirector>* directors = app->GetDirectorList();
    for (int32_t i = 1; directors != nullptr && i <= directors->GetCount(); ++i)
      if (auto* doc = dynamic_cast<XDoc*>(directors->GetItem(i))) documents.push_back(doc);
    return documents;
  }
  // The names the user meets: the window's title, its Window menu item
  // and the name the document gives its questions and sheets.
  struct Names {
    std::string title, menuItem, proposed;
  };
  static Names NamesOf(XDoc* doc) {
    Names names;
    xCFStringHandler s;
    doc->GetWindow()->GetTitle(&s);
    names.title = Utf8(s);
    if (gBartender != nullptr) gBartender->GetCommandTitle(doc->GetWindow()->GetWindowMenuCommand(), &s);
    names.menuItem = Utf8(s);
    doc->GetProposedFileName(&s);
    names.proposed = Utf8(s);
    return names;
  }
  void ExpectNamed(XDoc* doc, const std::string& name) {
    const Names names = NamesOf(doc);
    EXPECT_EQ(names.title, name);
    EXPECT_EQ(names.menuItem, name);
    EXPECT_EQ(names.proposed, name);
  }
  const host::headless::HeadlessPlatform::Sheet& OnlySheet() {
    EXPECT_EQ(platform.OpenSheetCount(), 1);
    return platform.OpenSheet(platform.OpenSheetCount() - 1);
  }
  // The job's end reaches the main thread through the main loop: events are
  // dispatched until it has been handled.
  void FinishSave(XDoc* doc) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    auto handled = [&] { return doc->itsExportRunning.load() == 0 && !doc->IsExportJobBusy(); };
    while (!handled() && std::chrono::steady_clock::now() < deadline) PumpEventsAndYield();
    ASSERT_EQ(doc->itsExportRunning.load(), 0);
    ASSERT_FALSE(doc->IsExportJobBusy());
  }

  host::headless::HeadlessPlatform platform;
  std::unique_ptr<XApp> app;
  testsupport::TempDir dir;
};

TEST_F(ProgramNamesTest, NewDocumentsAreUntitledUntilSavedAndThenNamedByTheirFileEverywhere) {
  ASSERT_NE(gBartender, nullptr) << "the application's menu bar";
  const std::string untitled = Text(3001, 1);
  const std::string extension = Text(2006, 14);
  ASSERT_FALSE(untitled.empty());
  ASSERT_FALSE(extension.empty());

  XDoc* first = NewDocument();
  XDoc* second = NewDocument();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(first, second);
  ExpectNamed(first, untitled);
  ExpectNamed(second, untitled + " 2");

  // The save question names the document.
  first->SetDirty(true, true);
  first->DoCommand(kCmdClose);
  ASSERT_TRUE(OnlySheet().isAlert);
  EXPECT_EQ(OnlySheet().alert.message, Text(3009, 8) + untitled + Text(3009, 9));
  platform.AnswerAlertSheet(0, 2);  // cancel: the document stays
  ASSERT_EQ(platform.OpenSheetCount(), 0);

  // Save As proposes the name with the native extension; the file saved
  // names the document at once.
  ASSERT_TRUE(first->DoCommand(kCmdSaveAs));
  ASSERT_FALSE(OnlySheet().isAlert);
  EXPECT_EQ(OnlySheet().file.proposedName, untitled + "." + extension);
  const std::string fileName = "Rosette plate." + extension;
  host::FileDialogAnswer answer;
  answer.code = 1;
  answer.paths = {(dir / fileName).string()};
  platform.AnswerFileSheet(0, answer);
  FinishSave(first);
  ASSERT_NE(first->GetFile(), nullptr);
  ExpectNamed(first, fileName);
  ExpectNamed(second, untitled + " 2");

  // The first untitled name is free again.
  XDoc* third = NewDocument();
  ASSERT_NE(third, nullptr);
  ExpectNamed(third, untitled);
}

TEST_F(ProgramNamesTest, AlertTextsComeFromTheAlertListWithTheFileNamedWhereItIsKnown) {
  struct Case {
    const char* what;
    int32_t alert;
    const char* value1;
    const char* value2;
    std::string message, informative;
  };
  // The file named: "^1" takes its name; unnamed, the name, its quotes and
  // the blank before them go.
  const std::string placeMessage = Text(1103, 1);
  ASSERT_NE(placeMessage.find(" \u201c^1\u201d"), std::string::npos) << placeMessage;
  const std::vector<Case> cases = {
      {"cannot place, named", 703, "notes.txt", nullptr, ReplaceAll(placeMessage, "^1", "notes.txt"), Text(1103, 61)},
      {"cannot place, unnamed", 703, nullptr, nullptr, ReplaceAll(placeMessage, " \u201c^1\u201d", ""),
       Text(1103, 61)},
      {"not a native document", 706, "a.pdf", nullptr, ReplaceAll(placeMessage, "^1", "a.pdf"), Text(1103, 7)},
      {"damaged", 735, "b.spirelle", nullptr, ReplaceAll(Text(1103, 29), "^1", "b.spirelle"), Text(1103, 30)},
      // Two named swatches: the message joins the items around the names.
      {"a dropped colour's name in use", 721, "Blue", "Blue 2",
       Text(1103, 15) + "Blue" + Text(1103, 16) + "Blue 2" + Text(1103, 17), Text(1103, 18)},
      {"an export that cannot write", 704, nullptr, nullptr, ReplaceAll(Text(1103, 4), " \u201c^1\u201d", ""),
       Text(1103, 5)},
      // Not the program's own: the framework's texts.
      {"a file that cannot be opened", 1001, "43", nullptr, Text(3003, 5), Text(3003, 6) + "43"},
  };
  EXPECT_EQ(cases[1].message, "The file could not be used.");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    xCFStringHandler v1, v2;
    if (c.value1 != nullptr) v1.AppendCString(c.value1);
    if (c.value2 != nullptr) v2.AppendCString(c.value2);
    const size_t before = platform.Alerts().size();
    RunApplicationAlert(c.alert, c.value1 != nullptr ? &v1 : nullptr, c.value2 != nullptr ? &v2 : nullptr, nullptr,
                        false, nullptr);
    ASSERT_EQ(platform.Alerts().size(), before + 1);
    const host::AlertSpec& shown = platform.Alerts().back();
    EXPECT_FALSE(c.message.empty());
    EXPECT_FALSE(c.informative.empty());
    EXPECT_EQ(shown.message, c.message);
    EXPECT_EQ(shown.informative, c.informative);
    EXPECT_EQ(shown.message.find("^"), std::string::npos);
    EXPECT_EQ(shown.kind, host::kAlertCritical);
  }
}

}  // namespace
