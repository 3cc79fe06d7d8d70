// The file well: presenting an item (shown, hidden, missing with its
// remembered name), the accepted types and their limit, drops offered to
// the receiver, and the clicks (a double click opens through the
// launcher; an empty well performs its button).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "foundation/StringHandler.h"
#include "framework/DragEntries.h"
#include "framework/EventModifiers.h"
#include "framework/FolderInfo.h"
#include "framework/OpenFileType.h"
#include "host/DragData.h"
#include "host/Launch.h"
#include "tests/framework/AppFixture.h"
#include "tests/framework/ViewTestSupport.h"
#include "tests/support/TempDir.h"
#include "widgets/Appearance.h"
#include "widgets/FileWell.h"
#include "widgets/IconTextButton.h"
#include "widgets/StringText.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> gLaunched;
int RecordLaunch(const std::string& path, const std::string&) {
  gLaunched.push_back(path);
  return 0;
}

class Receiver : public XFileReceiver {
 public:
  std::vector<std::string> received;
  void ReceiveFile(CFileSystemObject* file) override {
    std::string path;
    file->GetPathString(&path);
    received.push_back(path);
  }
};

class Recorder : public CBureaucrat {
 public:
  Recorder() : CBureaucrat(nullptr) {}
  bool DoCommand(CommandNumber command, void* = nullptr) override {
    commands.push_back(command);
    return true;
  }
  std::vector<CommandNumber> commands;
};

uint32_t Code(const char* text) {
  return (uint32_t(uint8_t(text[0])) << 24) | (uint32_t(uint8_t(text[1])) << 16) | (uint32_t(uint8_t(text[2])) << 8) |
         uint32_t(uint8_t(text[3]));
}

std::string LabelText(XFileWell* well) {
  xCFStringHandler text;
  well->GetLabel()->CopyText(&text, 1);
  return text.GetCFString().ToUTF8();
}

DragEntryList* FilesDragged(const std::vector<std::string>& paths) {
  host::DragPayload payload;
  const std::string list = host::UriListOfPaths(paths);
  payload.entries.push_back({1, host::kUriListType, std::vector<uint8_t>(list.begin(), list.end())});
  return ReadDragEntries(payload);
}

class FileWellTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    InstallAppearanceModule();
    root = std::make_unique<TestRootView>(300, 100);
    well = new XFileWell(root.get(), &supervisor, 200, 24, 10, 10, 3010, 1, 0, 0, false, 0);
    fs::create_directories(dir / "folder");
    file = (dir / "Plate.spl").string();
    std::ofstream(file) << "x";
  }
  void TearDown() override {
    root.reset();
    host::SetFileOpener(nullptr);
    AppTest::TearDown();
  }
  CFileSystemObject Object(const std::string& path) {
    CFileSystemObject f;
    f.SetFromPOSIXPath(path.c_str());
    return f;
  }

  testsupport::TempDir dir;
  std::unique_ptr<TestRootView> root;
  Recorder supervisor;
  XFileWell* well = nullptr;
  std::string file;
};

TEST_F(FileWellTest, ShownHiddenAndMissingItems) {
  // Empty: the default text and the placeholder.
  EXPECT_EQ(LabelText(well), "OK");
  EXPECT_FALSE(well->HasFile());
  CFileSystemObject plate = Object(file);
  well->SetFile(1, &plate);
  EXPECT_TRUE(well->HasFile());
  EXPECT_EQ(LabelText(well), "Plate.spl");
  EXPECT_TRUE(well->GetIconPane()->IsVisible());
  EXPECT_FALSE(well->GetPlaceholderButton()->IsVisible());
  EXPECT_EQ(well->GetHelpText()->GetCFString().ToUTF8(), file);
  // Show 0 keeps the reference but looks empty, with the remembered name.
  well->SetFile(0, &plate);
  EXPECT_FALSE(well->HasFile());
  EXPECT_FALSE(well->GetIconPane()->IsVisible());
  EXPECT_TRUE(well->GetPlaceholderButton()->IsVisible());
  EXPECT_EQ(LabelText(well).rfind("Plate.spl", 0), 0u);
  XFolderInfo out(kFolderInfoFile, 0);
  well->GetFile(&out);
  std::string path;
  out.GetPathString(&path);
  EXPECT_EQ(path, file);
  // A file that is gone shows its remembered name; the help text is its
  // stored path.
  well->SetFile(1, &plate);
  fs::remove(file);
  XFolderInfo remembered(kFolderInfoFile, 0);
  well->GetFile(&remembered);
  well->SetFile(1, &remembered);
  EXPECT_FALSE(well->HasFile());
  EXPECT_EQ(LabelText(well).rfind("Plate.spl", 0), 0u);
  EXPECT_EQ(well->GetHelpText()->GetCFString().ToUTF8(), file);
  // The fixed label shows the path instead.
  well->SetShowsFixedLabel(true);
  well->SetFile(1, &remembered);
  EXPECT_EQ(LabelText(well), file);
}

TEST_F(FileWellTest, AcceptedTypesAndTheirLimit) {
  Receiver receiver;
  well->AcceptFolders();
  EXPECT_EQ(well->CountAcceptedTypes(), 14);
  // The drag options empty the list; the folders flag stays.
  well->SetDragOptions(false, true, &receiver);
  EXPECT_EQ(well->CountAcceptedTypes(), 0);
  EXPECT_TRUE(well->AcceptsFoldersFlag());
  well->ClearAcceptedTypes();
  for (int i = 0; i < XFileWell::kMaxAcceptedTypes; ++i) EXPECT_TRUE(well->AddAcceptedType(uint32_t(0x41414141 + i)));
  EXPECT_FALSE(well->AddAcceptedType(Code("????")));
  EXPECT_EQ(well->CountAcceptedTypes(), 40);

  // '????' takes any file, not a plain folder.
  well->ClearAcceptedTypes();
  well->AddAcceptedType(Code("????"));
  DragEntryList* one = FilesDragged({file});
  DragEntryList* folder = FilesDragged({(dir / "folder").string()});
  DragEntryList* two = FilesDragged({file, (dir / "folder").string()});
  EXPECT_TRUE(well->AcceptsDragEntries(one));
  EXPECT_FALSE(well->AcceptsDragEntries(folder));
  EXPECT_FALSE(well->AcceptsDragEntries(two));
  // With folders accepted, the folder is taken.
  well->AcceptFolders();
  EXPECT_TRUE(well->AcceptsDragEntries(folder));
  DeleteDragEntryList(one);
  DeleteDragEntryList(folder);
  DeleteDragEntryList(two);
}

TEST_F(FileWellTest, DropsGoToTheReceiver) {
  DragEntryList* one = FilesDragged({file});
  IntPoint point{5, 5};
  // Without a receiver nothing is taken.
  EXPECT_EQ(well->ReceiveDropItem(one, 1, false, point), 0);
  Receiver receiver;
  well->SetDragOptions(false, true, &receiver);
  well->AddAcceptedType(Code("TEXT"));
  // A refused type answers -1 (not taken) and the receiver hears nothing.
  EXPECT_EQ(well->ReceiveDropItem(one, 1, false, point), -1);
  EXPECT_TRUE(receiver.received.empty());
  well->AddAcceptedType(Code("????"));
  EXPECT_EQ(well->ReceiveDropItem(one, 1, false, point), 0);
  EXPECT_EQ(receiver.received, std::vector<std::string>{file});
  // An item that is no file: -1.
  EXPECT_EQ(well->ReceiveDropItem(one, 2, false, point), -1);
  DeleteDragEntryList(one);
  // The highlight follows the drag.
  EXPECT_TRUE(well->DragEntered(nullptr));
  EXPECT_TRUE(well->IsWellHighlighted());
  well->DragExited(false);
  EXPECT_FALSE(well->IsWellHighlighted());
}

TEST_F(FileWellTest, ClicksOpenOrPerformTheButton) {
  host::SetFileOpener(&RecordLaunch);
  gLaunched.clear();
  well->SetButtonCommandAndHelp(777, 0, 0);
  EXPECT_TRUE(well->GetActionButton()->IsVisible());
  EventModifiers single{}, twice{};
  single.clickCount = 1;
  twice.clickCount = 2;
  // An empty well performs its button.
  well->DoPaneAction(&single);
  EXPECT_EQ(supervisor.commands, std::vector<CommandNumber>{777});
  CFileSystemObject plate = Object(file);
  well->SetFile(1, &plate);
  well->DoPaneAction(&single);
  EXPECT_TRUE(gLaunched.empty());
  well->DoPaneAction(&twice);
  EXPECT_EQ(gLaunched, std::vector<std::string>{file});
  EXPECT_EQ(supervisor.commands.size(), 1u);
  // Command 0 hides the button again.
  well->SetButtonCommandAndHelp(0, 0, 0);
  EXPECT_FALSE(well->GetActionButton()->IsVisible());
}

}  // namespace
