// The recent-files list and menu 307, their preferences block, and the
// documents and tab groups remembered for the next start.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "foundation/FileReader.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "framework/Bartender.h"
#include "framework/FolderInfo.h"
#include "framework/FrameworkCommands.h"
#include "framework/MacMenu.h"
#include "framework/OpenedTabbedDoc.h"
#include "fuzz/support/MemoryText.h"
#include "tests/framework/AppFixture.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

using Text = fuzzsupport::MemoryText;

// Drives the recent-files list of the test application through real files in a temporary folder
// and reads the results back as plain strings. Add feeds the list, Items shows it as the menu does
// (newest first), and ListPaths shows the stored order (oldest first), so the two run in opposite
// directions. Later tests write the list to a memory stream and read it again, or use the separate
// lists of documents and tab groups that are kept for reopening.
class RecentFilesTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    app->realRecentFiles = true;
    // The command counter is a global that goes on counting from one test to the next, so expected
    // commands are offsets from its value here.
    firstCommand = gNextRecentFileCommand;
  }

  XMacMenu* Menu() const { return gBartender->GetMenuById(kCmdRecentFilesMenu); }

  // The menu as "title#command" lines ("-" for the separator).
  std::vector<std::string> Items() const {
    std::vector<std::string> items;
    XMacMenu* menu = Menu();
    // Menu positions count from 1. A command of 0 marks the separator, whose title is not looked
    // at.
    for (int32_t i = 1; i <= menu->CountItems(); ++i) {
      xCFStringHandler title;
      menu->GetItemTitle(i, &title);
      const int32_t command = menu->CommandAt(i);
      items.push_back(command == 0 ? "-" : title.GetCFString().ToUTF8() + "#" + std::to_string(command));
    }
    return items;
  }

  // With firstCommand at 500, Item("b.spl", 1) would give "b.spl#501".
  std::string Item(const std::string& name, int32_t offset) const {
    return name + "#" + std::to_string(firstCommand + offset);
  }

  // The file has to exist on disk, because the list refuses paths that lead nowhere.
  std::string Make(const std::string& name) {
    const fs::path path = dir / name;
    std::ofstream(path) << "x";
    return path.string();
  }

  void Add(const std::string& path, int32_t moveToTop = 1) {
    CFileSystemObject file;
    file.SetFromPOSIXPath(path.c_str());
    // The qualified name calls the base class directly, past any override in the test application.
    app->CApplication::AddRecentFile(&file, moveToTop);
  }

  std::vector<std::string> ListPaths() const {
    std::vector<std::string> paths;
    // This array also counts from 1. Its last entry is the one at the top of the menu.
    CPtrArray<XFolderInfo>* list = app->GetRecentFiles();
    for (int32_t i = 1; i <= list->GetCount(); ++i) {
      std::string p;
      list->GetItem(i)->GetPathString(&p);
      paths.push_back(p);
    }
    return paths;
  }

  testsupport::TempDir dir;
  int32_t firstCommand = 0;
};

const std::string kClear = "Clear Menu#308";

// Commands are given out in the order of adding: a gets offset 0, b 1 and c 2. Moving a file up
// changes its place but not its number.
TEST_F(RecentFilesTest, AddingKeepsTheNewestOnTopWithOneSeparator) {
  EXPECT_EQ(Items(), (std::vector<std::string>{kClear}));
  const std::string a = Make("a.spl"), b = Make("b.spl"), c = Make("c.spl");
  Add(a);
  EXPECT_EQ(Items(), (std::vector<std::string>{Item("a.spl", 0), "-", kClear}));
  Add(b);
  Add(c);
  EXPECT_EQ(Items(), (std::vector<std::string>{Item("c.spl", 2), Item("b.spl", 1), Item("a.spl", 0), "-", kClear}));
  // Without move-to-top nothing changes; with it the item moves and keeps
  // its command.
  Add(a, 0);
  EXPECT_EQ(Items()[0], Item("c.spl", 2));
  Add(a, 1);
  EXPECT_EQ(Items(), (std::vector<std::string>{Item("a.spl", 0), Item("c.spl", 2), Item("b.spl", 1), "-", kClear}));
  EXPECT_EQ(ListPaths(), (std::vector<std::string>{b, c, a}));
  // Three files took three numbers; adding a again, with or without the move, used none.
  EXPECT_EQ(gNextRecentFileCommand, firstCommand + 3);
  // A file that does not exist is not added.
  Add((dir / "missing.spl").string());
  EXPECT_EQ(ListPaths().size(), 3u);

  // Clearing keeps the separator and the clear item; the next file does not
  // add a second separator.
  EXPECT_TRUE(app->DoCommand(kCmdClearRecentFiles));
  EXPECT_EQ(Items(), (std::vector<std::string>{"-", kClear}));
  EXPECT_TRUE(ListPaths().empty());
  Add(b);
  // Clearing does not wind the counter back, so b returns with offset 3 instead of its earlier 1.
  EXPECT_EQ(Items(), (std::vector<std::string>{Item("b.spl", 3), "-", kClear}));
}

// Files f0 to f10 get offsets 0 to 10. With room for ten, f0 goes, which leaves f1 to f10 in the
// list and 10 + 1 separator + 1 clear item = 12 menu lines.
TEST_F(RecentFilesTest, TheEleventhFileDropsTheOldest) {
  std::vector<std::string> paths;
  for (int i = 0; i < 11; ++i) {
    paths.push_back(Make("f" + std::to_string(i)));
    Add(paths.back());
  }
  EXPECT_EQ(app->GetMaxRecentCount(), 10);
  const std::vector<std::string> kept(paths.begin() + 1, paths.end());
  EXPECT_EQ(ListPaths(), kept);
  const std::vector<std::string> items = Items();
  ASSERT_EQ(items.size(), 12u);
  EXPECT_EQ(items[0], Item("f10", 10));
  EXPECT_EQ(items[9], Item("f1", 1));
  EXPECT_EQ(items[10], "-");
}

TEST_F(RecentFilesTest, DeletedFilesLeaveAtTheNextUpdate) {
  const std::string a = Make("a.spl"), b = Make("b.spl");
  Add(a);
  Add(b);
  fs::remove(a);
  app->UpdateRecentMenu();
  // The remaining file keeps offset 1; numbers are not closed up when an entry leaves.
  EXPECT_EQ(Items(), (std::vector<std::string>{Item("b.spl", 1), "-", kClear}));
  // Its command now opens nothing and is handled.
  EXPECT_TRUE(app->DoCommand(firstCommand));
  EXPECT_TRUE(app->opened.empty());
  // The last one gone clears the menu.
  fs::remove(b);
  app->UpdateRecentMenu();
  EXPECT_EQ(Items(), (std::vector<std::string>{"-", kClear}));
  EXPECT_TRUE(ListPaths().empty());
}

// After an update has found the files, any way a file leaves its place is
// seen at the next one; nothing changed keeps the menu as it is.
TEST_F(RecentFilesTest, FilesMovedAwayLeaveAtTheNextUpdate) {
  // Each change receives the folder and the file of its own case; stays tells whether the entry
  // must survive the next update.
  struct Case {
    const char* what;
    std::function<void(const fs::path& folder, const fs::path& file)> change;
    bool stays;
  };
  const std::vector<Case> cases = {
      {"nothing changed", [](const fs::path&, const fs::path&) {}, true},
      {"the file written to", [](const fs::path&, const fs::path& f) { std::ofstream(f, std::ios::app) << "y"; },
       true},
      {"the file renamed", [](const fs::path&, const fs::path& f) { fs::rename(f, f.string() + ".old"); }, false},
      {"its folder renamed", [](const fs::path& d, const fs::path&) { fs::rename(d, d.string() + " old"); }, false},
      {"its folder removed", [](const fs::path& d, const fs::path&) { fs::remove_all(d); }, false},
      {"deleted and a folder put in its place",
       [](const fs::path&, const fs::path& f) {
         // The file must go first, as create_directory does not replace an existing file. The path
         // then exists again, but as a folder, and that must not count as the listed file.
         fs::remove(f);
         fs::create_directory(f);
       },
       false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh numbered folder for each case, since some changes rename or remove the whole folder.
    const fs::path folder = dir / ("case " + std::to_string(++n));
    fs::create_directories(folder);
    const fs::path file = folder / "plate.spl";
    std::ofstream(file) << "x";
    app->ClearRecentFiles();
    Add(file.string());
    // This update comes before the change so that the file has been found once; the next one must
    // not rely on that earlier result.
    app->UpdateRecentMenu();
    ASSERT_EQ(ListPaths(), std::vector<std::string>{file.string()});
    c.change(folder, file);
    app->UpdateRecentMenu();
    EXPECT_EQ(ListPaths().size(), c.stays ? 1u : 0u);
    // And again: what the update found holds.
    app->UpdateRecentMenu();
    EXPECT_EQ(ListPaths().size(), c.stays ? 1u : 0u);
  }
}

// A link listed as itself: removing the link is seen; removing what it
// points at leaves the link, which stays listed.
TEST_F(RecentFilesTest, ARemovedLinkOrItsTargetIsSeen) {
  for (const bool removeLink : {true, false}) {
    SCOPED_TRACE(removeLink ? "link removed" : "target removed");
    // The two passes use different names because create_symlink fails when the link name is
    // already taken.
    const fs::path target = Make(removeLink ? "t1.spl" : "t2.spl");
    const fs::path link = dir / (removeLink ? "l1.spl" : "l2.spl");
    fs::create_symlink(target, link);
    app->ClearRecentFiles();
    Add(link.string());
    app->UpdateRecentMenu();
    ASSERT_EQ(ListPaths().size(), 1u);
    fs::remove(removeLink ? link : target);
    app->UpdateRecentMenu();
    // With the target gone the link dangles but still exists as an entry of its own, so one path
    // stays listed.
    EXPECT_EQ(ListPaths().size(), removeLink ? 0u : 1u);
  }
}

// The desktop's recent store hears of a file when it is added, not again
// when the stored list is read back.
TEST_F(RecentFilesTest, ReadingTheStoredListNotesNothingInTheDesktopStore) {
  const std::string a = Make("a.spl"), b = Make("b.spl");
  Add(a);
  Add(b);
  Add(a);
  // Moving a listed file up is noted again, so there are three notes for a list of two files.
  EXPECT_EQ(platform.notedRecentDocuments, (std::vector<std::string>{a, b, a}));
  Text out;
  ASSERT_EQ(app->WriteRecentFiles(&out.stream), 0);
  app->ClearRecentFiles();
  // Emptied after the clear, so that whatever appears next can only come from the reading.
  platform.notedRecentDocuments.clear();
  Text in(out.Written());
  ASSERT_EQ(app->ReadRecentFiles(&in.stream, false), 0);
  // The stored order is b, a because the third Add moved a to the end; reading keeps that order.
  EXPECT_EQ(ListPaths(), (std::vector<std::string>{b, a}));
  EXPECT_TRUE(platform.notedRecentDocuments.empty());
  // Adding goes on noting afterwards.
  Add(b);
  EXPECT_EQ(platform.notedRecentDocuments, (std::vector<std::string>{b}));
}

// File a starts below b. Its menu command must open it and then pass it to the recent list, which
// brings it to the top under its old number.
TEST_F(RecentFilesTest, ItemsOpenTheirFilesAndMoveThemUp) {
  const std::string a = Make("a.spl"), b = Make("b.spl");
  Add(a);
  Add(b);
  app->openAnswer = kOpenFileOpened;
  app->recent.clear();
  EXPECT_TRUE(app->DoCommand(firstCommand));
  EXPECT_EQ(app->opened, (std::vector<std::string>{a + " 3"}));
  EXPECT_EQ(app->recent, (std::vector<std::string>{a + " 1"}));
  EXPECT_EQ(Items()[0], Item("a.spl", 0));
}

TEST_F(RecentFilesTest, TheBlockKeepsItsOrderAndItsPartialReads) {
  const std::string a = Make("a.spl"), b = Make("b.spl"), c = Make("c.spl");
  Add(a);
  Add(b);
  Add(c);
  Text out;
  EXPECT_EQ(app->WriteRecentFiles(&out.stream), 0);
  const std::string text = out.Written();
  // The block opens with a carriage return and its begin marker, followed directly by the first
  // record.
  ASSERT_EQ(text.rfind("\r%FolderInfo_OpenRecentBegin\r%FolderInfoBegin", 0), 0u);
  EXPECT_NE(text.find("%FolderInfo_OpenRecentEnd"), std::string::npos);
  EXPECT_LT(text.find("a.spl"), text.find("b.spl"));
  app->ClearRecentFiles();

  // The reader has to skip foreign text until it meets the begin marker.
  Text in("%SomethingBefore: 1 " + text);
  EXPECT_EQ(app->ReadRecentFiles(&in.stream, false), 0);
  EXPECT_EQ(ListPaths(), (std::vector<std::string>{a, b, c}));
  // Only the name is compared, because numbering goes on after a clear and c no longer has its
  // first command.
  EXPECT_EQ(Items()[0].substr(0, 5), "c.spl");
  app->ClearRecentFiles();

  // Without its end: 1, keeping the records read; files gone are not added.
  fs::remove(b);
  // Cut just before the end marker, so the three records are whole. The result 1 reports the
  // missing end, yet a and c are listed; b is left out as its file was removed above.
  Text cut(text.substr(0, text.find("%FolderInfo_OpenRecentEnd")));
  EXPECT_EQ(app->ReadRecentFiles(&cut.stream, false), 1);
  EXPECT_EQ(ListPaths(), (std::vector<std::string>{a, c}));
  // Without a begin marker the answer is 1 as well, so 1 alone does not tell whether records were
  // read.
  Text none("%%EOF");
  EXPECT_EQ(app->ReadRecentFiles(&none.stream, false), 1);
}

TEST_F(RecentFilesTest, RememberedDocumentsReopenLastFirst) {
  const std::string a = Make("a.spl"), b = Make("b.spl");
  CFileSystemObject fa, fb;
  fa.SetFromPOSIXPath(a.c_str());
  fb.SetFromPOSIXPath(b.c_str());
  // Nothing is kept while the flag is off.
  app->ClearRememberedDocuments();
  app->RememberOpenDocument(&fa);
  EXPECT_EQ(app->GetRememberedDocuments(), nullptr);

  app->SetRememberOpenDocuments(true);
  // The flag is set before this clear, after which both lists are there and empty, ready for the
  // calls below.
  app->ClearRememberedDocuments();
  app->RememberOpenDocument(&fa);
  app->RememberOpenDocument(&fb);
  // A null document is ignored: the count stays at 2.
  app->RememberOpenDocument(nullptr);
  ASSERT_EQ(app->GetRememberedDocuments()->GetCount(), 2);
  // A window that is not in a tab group of several is not remembered.
  app->RememberTabGroup(nullptr, &fa);
  EXPECT_EQ(app->GetRememberedTabGroups()->GetCount(), 0);
  app->ReopenDocuments();
  EXPECT_EQ(app->opened, (std::vector<std::string>{b + " 4", a + " 4"}));
  // Reopening uses the lists up. Both getters answer null afterwards, so a caller has to check
  // before counting.
  EXPECT_EQ(app->GetRememberedDocuments(), nullptr);
  EXPECT_EQ(app->GetRememberedTabGroups(), nullptr);
}

TEST_F(RecentFilesTest, TabGroupsGoThroughRecordsBothWays) {
  const std::string a = Make("a.spl"), b = Make("b.spl");
  // The array holds pointers to records made with new; the DeleteAll at the end of the test frees
  // those still in it.
  CPtrArray<XFolderInfo> records(10, false);
  for (const std::string& p : {a, b}) {
    CFileSystemObject f;
    f.SetFromPOSIXPath(p.c_str());
    records.Append(new XFolderInfo(&f, kFolderInfoFile, kFolderInfoRemembered));
  }
  CPtrArray<XOpenedTabbedDoc>* group = app->CopyTabGroupList(&records);
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->GetCount(), 2);
  // An entry made from a stored record has no window yet.
  EXPECT_EQ(group->GetItem(1)->GetWindow(), nullptr);
  CPtrArray<XFolderInfo>* back = app->CopyFolderInfoList(group);
  ASSERT_NE(back, nullptr);
  std::string p;
  // The second record still leads to b, so the order survives both conversions.
  back->GetItem(2)->GetPathString(&p);
  EXPECT_EQ(p, b);
  // The caller owns the returned array and its entries: the entries are deleted first, then the
  // array.
  back->DeleteAll();
  delete back;
  group->DeleteAll();
  delete group;
  // A group of one is no group.
  XFolderInfo* second = records.GetItem(2);
  // RemoveAt only takes the pointer out, so it is fetched beforehand and deleted by hand.
  records.RemoveAt(2);
  delete second;
  EXPECT_EQ(app->CopyTabGroupList(&records), nullptr);
  CPtrArray<XOpenedTabbedDoc> single(10, false);
  single.Append(new XOpenedTabbedDoc(records.GetItem(1)));
  // The opposite direction has the same rule: one entry gives null, not a list of one.
  EXPECT_EQ(app->CopyFolderInfoList(&single), nullptr);
  single.DeleteAll();
  records.DeleteAll();
}

}  // namespace
