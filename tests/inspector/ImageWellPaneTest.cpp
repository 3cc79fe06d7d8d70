// The General tab's picture well: which drags it takes (one regular image
// file; never two files, a native document, a folder, a missing file or a
// FIFO, which must not block), what a drop reports, and its file: the help
// text is the path, a file that cannot be located leaves the picture shown
// but the well deaf to clicks, a double click opens through the launcher.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "foundation/FileSystemObject.h"
#include "foundation/StringHandler.h"
#include "framework/DragEntries.h"
#include "framework/EventModifiers.h"
#include "framework/FolderInfo.h"
#include "framework/OpenFileType.h"
#include "host/DragData.h"
#include "host/ImageFile.h"
#include "host/Launch.h"
#include "inspector/ImageWellPane.h"
#include "tests/framework/AppFixture.h"
#include "tests/framework/ViewTestSupport.h"
#include "tests/support/TempDir.h"
#include "widgets/Appearance.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> gOpened;
int RecordOpen(const std::string& path, const std::string&) {
  gOpened.push_back(path);
  return 0;
}

// A receiver that places (or fails to place) what it is handed.
class Receiver : public XFileReceiver {
 public:
  bool places = true;
  std::vector<std::string> received;
  bool TakeFile(CFileSystemObject* file) override {
    std::string path;
    file->GetPathString(&path);
    received.push_back(path);
    return places;
  }
};

DragEntryList* FilesDragged(const std::vector<std::string>& paths) {
  host::DragPayload payload;
  const std::string list = host::UriListOfPaths(paths);
  payload.entries.push_back({1, host::kUriListType, std::vector<uint8_t>(list.begin(), list.end())});
  return ReadDragEntries(payload);
}

std::string U8(const xCFStringHandler* s) { return s != nullptr ? s->GetCFString().ToUTF8() : ""; }

class ImageWellPaneTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    InstallAppearanceModule();
    root = std::make_unique<TestRootView>(300, 200);
    well = new XImagePicturePane(root.get(), root.get(), 80, 80, 10, 10, 0, 0);
    // A real PNG made by the program's encoder, a native document by its
    // name, a folder that looks like a picture, a FIFO named as one.
    const uint8_t rgb[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(host::EncodeOpaquePNG(rgb, 2, 2, 72, &bytes));
    png = Path("Picture.png");
    std::ofstream(png, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    png2 = Path("Second.png");
    fs::copy_file(png, png2);
    native = Path("Plate.spirelle");
    std::ofstream(native) << "x";
    folder = Path("Folder.png");
    fs::create_directories(folder);
    fifo = Path("Pipe.png");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    host::SetFileOpener(RecordOpen);
    gOpened.clear();
  }
  void TearDown() override {
    root.reset();
    host::SetFileOpener(nullptr);
    AppTest::TearDown();
  }
  std::string Path(const char* name) { return (dir.Path() / name).string(); }

  testsupport::TempDir dir;
  std::unique_ptr<TestRootView> root;
  XImagePicturePane* well = nullptr;
  std::string png, png2, native, folder, fifo;
};

TEST_F(ImageWellPaneTest, OnlyOneRegularImageFileIsTaken) {
  struct Case {
    const char* what;
    std::vector<std::string> paths;
    bool accepted;
  };
  const std::vector<Case> cases = {
      {"one picture", {png}, true},
      {"two pictures", {png, png2}, false},
      {"a native document", {native}, false},
      {"a folder named as a picture", {folder}, false},
      {"a FIFO named as a picture", {fifo}, false},
      {"a missing file", {Path("Gone.png")}, false},
      {"nothing", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DragEntryList* entries = FilesDragged(c.paths);
    EXPECT_EQ(well->AcceptsDragEntries(entries), c.accepted);
    DeleteDragEntryList(entries);
  }
}

TEST_F(ImageWellPaneTest, ADropReachesTheReceiverAndReportsWhetherItWasPlaced) {
  Receiver receiver;
  DragEntryList* one = FilesDragged({png});
  // Without a receiver the drop is taken and changes nothing.
  EXPECT_EQ(well->ReceiveDropItem(one, 1, false, IntPoint{}), 0);
  well->SetDropReceiver(&receiver);
  EXPECT_EQ(well->ReceiveDropItem(one, 1, false, IntPoint{}), 0);
  EXPECT_EQ(receiver.received, (std::vector<std::string>{png}));
  // Nothing placed: not taken.
  receiver.places = false;
  EXPECT_EQ(well->ReceiveDropItem(one, 1, false, IntPoint{}), -1);
  DeleteDragEntryList(one);
  // A native document or an item that is no file never reaches it.
  receiver.received.clear();
  DragEntryList* doc = FilesDragged({native});
  EXPECT_EQ(well->ReceiveDropItem(doc, 1, false, IntPoint{}), -1);
  EXPECT_EQ(well->ReceiveDropItem(doc, 2, false, IntPoint{}), -1);
  DeleteDragEntryList(doc);
  EXPECT_TRUE(receiver.received.empty());
  // The highlight while a drag is over it.
  EXPECT_TRUE(well->DragEntered(nullptr));
  EXPECT_TRUE(well->IsWellHighlighted());
  well->DragExited(false);
  EXPECT_FALSE(well->IsWellHighlighted());
  EXPECT_EQ(well->CanAcceptDragAnywhere(nullptr), kDragAcceptGeneric);
}

TEST_F(ImageWellPaneTest, TheFileIsTheHelpTextAndADoubleClickOpensIt) {
  const uint8_t rgba[4] = {10, 20, 30, 255};
  const host::Image image = host::Image::FromRGBA(rgba, 1, 1, 4);
  well->SetImage(image);
  EXPECT_TRUE(bool(well->GetImage()));
  EventModifiers twice;
  twice.clickCount = 2;
  // A record whose file cannot be located: shown, but deaf to clicks.
  XFolderInfo missing;
  missing.SetFromPOSIXPath(Path("Gone.png").c_str());
  well->SetFileRecord(&missing);
  EXPECT_FALSE(well->HasFile());
  EXPECT_FALSE(well->CanTrackMouse(IntPoint{}, &twice));
  EXPECT_EQ(U8(well->GetHelpText()), Path("Gone.png"));
  well->DoPaneAction(&twice);
  EXPECT_TRUE(gOpened.empty());
  EXPECT_TRUE(bool(well->GetImage()));
  // A located file: a double click opens it, a single one does nothing.
  XFolderInfo found;
  found.SetFromPOSIXPath(png.c_str());
  well->SetFileRecord(&found);
  EXPECT_TRUE(well->HasFile());
  EXPECT_TRUE(well->CanTrackMouse(IntPoint{}, &twice));
  EXPECT_EQ(U8(well->GetHelpText()), png);
  EventModifiers once;
  once.clickCount = 1;
  well->DoPaneAction(&once);
  EXPECT_TRUE(gOpened.empty());
  well->DoPaneAction(&twice);
  EXPECT_EQ(gOpened, (std::vector<std::string>{png}));
  // No element: empty, no file, no help text.
  well->SetImage(host::Image());
  well->SetFile(nullptr);
  EXPECT_FALSE(bool(well->GetImage()));
  EXPECT_FALSE(well->HasFile());
  EXPECT_EQ(U8(well->GetHelpText()), "");
}

}  // namespace
