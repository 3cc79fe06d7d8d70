// The document's save sheet through the window side the program installs:
// an export's save panel takes its allowed file type from the window side
// (the extension of the export format), and a plain save keeps the type it
// was given. The chooser is the headless backend's, which records it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "docwindow/DocWindowSides.h"
#include "document/Doc.h"
#include "foundation/StringHandler.h"
#include "framework/DocNavigation.h"
#include "tests/framework/AppFixture.h"

namespace {

class SaveSheetSideTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    docwindow::InstallDocumentWindowSides();
    doc = std::make_unique<XDoc>();
  }
  void TearDown() override {
    doc.reset();
    docwindow::UninstallDocumentWindowSides();
    AppTest::TearDown();
  }

  // Runs the save sheet of the request (no parent window: the chooser runs
  // modally and is cancelled) and answers the chooser shown.
  host::FileDialogSpec SaveSheetShown(int32_t requestId, const char* fileType) {
    NavSheetRequest request;
    InitNavSheetRequest(&request, requestId, 0, 0, 0, 0, 0, nullptr, nullptr);
    xCFStringHandler name;
    name.AppendCString("Rosette");
    xCFStringHandler type;
    if (fileType != nullptr) type.AppendCString(fileType);
    const size_t before = platform.FileDialogs().size();
    RunSaveSheet(doc.get(), &request, &name, fileType != nullptr ? &type : nullptr);
    EXPECT_EQ(platform.FileDialogs().size(), before + 1);
    return platform.FileDialogs().empty() ? host::FileDialogSpec{} : platform.FileDialogs().back();
  }

  std::unique_ptr<XDoc> doc;
};

TEST_F(SaveSheetSideTest, AnExportTakesItsFileTypeFromTheWindowSide) {
  // Without a remembered format the export is Illustrator's ("ai").
  const host::FileDialogSpec shown = SaveSheetShown(kExportRequestId, nullptr);
  EXPECT_EQ(shown.kind, host::FileDialogKind::kSave);
  EXPECT_EQ(shown.proposedName, "Rosette");
  EXPECT_EQ(shown.fileTypes, std::vector<std::string>{"ai"});
  EXPECT_TRUE(shown.canHideExtension);
  // The panel is over once it answered.
  EXPECT_EQ(doc->itsSavePanel, nullptr);
}

TEST_F(SaveSheetSideTest, APlainSaveKeepsTheTypeItWasGiven) {
  const host::FileDialogSpec shown = SaveSheetShown(1, "spirelle");
  EXPECT_EQ(shown.fileTypes, std::vector<std::string>{"spirelle"});
  const host::FileDialogSpec any = SaveSheetShown(2, nullptr);
  EXPECT_TRUE(any.fileTypes.empty());
  EXPECT_FALSE(any.canHideExtension);
}

}  // namespace
