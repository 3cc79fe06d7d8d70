// The platform document of a CDocument: binding with the window's
// controller, the routes of the document machinery, and the file it keeps.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "foundation/FileSystemObject.h"
#include "foundation/PtrArray.h"
#include "framework/Document.h"
#include "platform/XNSDocument.h"
#include "tests/framework/AppFixture.h"
#include "tests/support/TempDir.h"

namespace {

// Stands in for a real document: its write, save, revert and duplicate only log the call, so a
// test can tell which route the platform document took. WriteToFile answers true without touching
// the disk.
class RecordingDocument : public CDocument {
 public:
  bool WriteToFile(CFileSystemObject* file) override {
    std::string path;
    file->GetPathString(&path);
    writes.push_back(path);
    return true;
  }
  void SaveToURL(CFileSystemObject* file) override {
    std::string path;
    file->GetPathString(&path);
    saves.push_back(path);
  }
  void Revert() override { ++reverts; }
  CDocument* Duplicate() override {
    ++duplicates;
    return nullptr;
  }
  // The flag lives in the test, since the document itself can no longer be asked once it is gone.
  // It stays null where a test does not watch the deletion.
  ~RecordingDocument() override {
    if (deleted != nullptr) *deleted = true;
  }
  std::vector<std::string> writes, saves;
  int reverts = 0, duplicates = 0;
  bool* deleted = nullptr;
};

class DocumentBridgeTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    InstallDocumentBridge();
    // The file must exist on disk, because SetFileFSObj does not take a missing one.
    path = dir.Str() + "/plan.spl";
    std::ofstream(path) << "x";
  }
  void TearDown() override {
    // The bridge services are removed while the application fixture still stands, the reverse of
    // the order in SetUp.
    InstallDocumentBridgeServices(nullptr);
    AppTest::TearDown();
  }
  testsupport::TempDir dir;
  std::string path;
};

}  // namespace

TEST_F(DocumentBridgeTest, SaveToAndAutosaveElsewhereNeverReachTheDocumentsSave) {
  auto* doc = new RecordingDocument;
  doc->MakeNSDocument();
  auto* platformDoc = static_cast<XNSDocument*>(doc->GetPlatformDocument());
  ASSERT_NE(platformDoc, nullptr);
  EXPECT_FALSE(platformDoc->HasUndoManager());
  struct Case {
    int operation;
    bool reachesSave;
  };
  for (const Case& c : {Case{kSaveOperation, true}, Case{kSaveAsOperation, true}, Case{kSaveToOperation, false},
                        Case{kAutosaveElsewhereOperation, false}}) {
    SCOPED_TRACE(c.operation);
    // One document serves all four cases, so the logs are emptied each time; otherwise the save-as
    // case would count two saves instead of one.
    doc->saves.clear();
    doc->writes.clear();
    EXPECT_TRUE(platformDoc->SaveToURL(path, "spl", c.operation));
    // Each operation writes once to the given path; only save and save-as also reach the
    // document's SaveToURL.
    EXPECT_EQ(doc->writes, std::vector<std::string>{path});
    EXPECT_EQ(doc->saves.size(), c.reachesSave ? 1u : 0u);
  }
  // RecordingDocument would answer true to any write, so this false comes from the platform
  // document turning down the empty path.
  EXPECT_FALSE(platformDoc->WriteToURL("", "spl"));
  platformDoc->RevertToContentsOfURL(path, "spl");
  platformDoc->DuplicateDocument();
  EXPECT_EQ(doc->reverts, 1);
  EXPECT_EQ(doc->duplicates, 1);
  delete doc;  // lets go of the platform document
  EXPECT_TRUE(XNSDocument::Documents().empty());
}

TEST_F(DocumentBridgeTest, SettingTheSameFileChangesNothing) {
  XNSDocument* platformDoc = new XNSDocument;
  CFileSystemObject file;
  ASSERT_EQ(file.SetFromPOSIXPath(path.c_str()), 0);
  platformDoc->SetFileFSObj(&file);
  EXPECT_EQ(platformDoc->GetFileURL(), path);
  EXPECT_EQ(platformDoc->GetFileURLChanges(), 1);
  CFileSystemObject same;
  same.SetFromPOSIXPath(path.c_str());
  platformDoc->SetFileFSObj(&same);
  // A second object naming the same path leaves the count at 1: files are compared by what they
  // refer to, not by object.
  EXPECT_EQ(platformDoc->GetFileURLChanges(), 1);
  // A file that does not exist is not taken.
  CFileSystemObject missing;
  missing.SetFromPOSIXPath((dir.Str() + "/none.spl").c_str());
  platformDoc->SetFileFSObj(&missing);
  EXPECT_EQ(platformDoc->GetFileURL(), path);
  CFileSystemObject read;
  platformDoc->GetFileFSObj(&read);
  EXPECT_FALSE(read.DiffersFrom(&same));
  // No delete follows, as Close also disposes of the platform document; the pointer must not be
  // used afterwards.
  platformDoc->Close();
  EXPECT_TRUE(XNSDocument::Documents().empty());
}

TEST_F(DocumentBridgeTest, ThePlatformsCloseClosesTheDocumentWithoutAQuestion) {
  bool deleted = false;
  auto* doc = new RecordingDocument;
  doc->deleted = &deleted;
  // Unsaved changes would make an ordinary close ask first, so the deletion below shows that this
  // route skips the question.
  doc->SetDirty(true, false);
  doc->MakeNSDocument();
  auto* platformDoc = static_cast<XNSDocument*>(doc->GetPlatformDocument());
  ASSERT_NE(platformDoc, nullptr);
  EXPECT_TRUE(app->GetDirectorList()->Contains(static_cast<CDirector*>(doc)));
  platformDoc->Close();  // deletes the document, then itself
  EXPECT_TRUE(XNSDocument::Documents().empty());
  EXPECT_TRUE(deleted);
  // Detached, nothing is forwarded.
  XNSDocument detached;
  EXPECT_FALSE(detached.WriteToURL(path, "spl"));
  EXPECT_TRUE(detached.PresentError("x"));
  EXPECT_FALSE(XNSDocument::AutosavesInPlace());
}

// The platform's reading asks the application to open the file from outside
// with this platform document; true only when it opened.
TEST_F(DocumentBridgeTest, ReadingAsksTheApplicationToOpenTheFile) {
  XNSDocument native;
  EXPECT_FALSE(native.ReadFromURL(path, "spl"));
  app->openAnswer = kOpenFileOpened;
  EXPECT_TRUE(native.ReadFromURL(path, "spl"));
  EXPECT_FALSE(native.ReadFromURL("", "spl"));
  // Three reads leave two entries: the first reached the application although it answered false,
  // while the empty path was turned down before asking it.
  EXPECT_EQ(app->opened, (std::vector<std::string>{path + " 2", path + " 2"}));
}
