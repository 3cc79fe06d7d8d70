// Remembered files and folders: finding them again by stored path, colon
// path, parent and name; roles and kinds; unique names, sorting; the
// settings text's record block and lists.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/FileReader.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "framework/FolderInfo.h"
#include "fuzz/support/MemoryText.h"
#include "host/Launch.h"
#include "tests/framework/AppFixture.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

using Text = fuzzsupport::MemoryText;

std::string U8(const xCFStringHandler& s) { return s.GetCFString().ToUTF8(); }

// The setters take a pointer to the string, so callers keep the result in a named variable and
// pass its address.
xCFStringHandler Str(const std::string& text) {
  xCFStringHandler s;
  s.SetCFString(host::UnicodeString::FromUTF8(text));
  return s;
}

// The path of the item the record now refers to. It can differ from StoredPOSIXPath, the
// remembered text, and several tests compare the two.
std::string PathOf(const CFileSystemObject& item) {
  std::string path;
  item.GetPathString(&path);
  return path;
}

// Expected colon paths come from the file reference itself, so no test has to know the name of the
// volume it runs on.
std::string ColonPathOf(const std::string& path) {
  CFileSystemObject item;
  item.SetFromPOSIXPath(path.c_str());
  xCFStringHandler s;
  item.GetHFSPath(&s);
  return U8(s);
}

// Makes a one-byte file. The folder must be there already, because an output stream doesn't create
// folders.
void Touch(const fs::path& path) { std::ofstream(path) << "x"; }

// Returns what was written for the record, or "" if the writer left it out, as it does with force
// 0 and a missing item.
std::string WriteRecord(XFolderInfo* info, int32_t force) {
  Text out;
  WriteFolderInfoRecord(&out.stream, info, force);
  return out.Written();
}

class FolderInfoTest : public AppTest {
 protected:
  testsupport::TempDir dir;
};

// Three records share the same stale POSIX path and differ in what else they know: a colon path, a
// parent with a name, or nothing. The first two find the moved folder, the last answers -1.
TEST_F(FolderInfoTest, MovedFolderIsFoundByColonPathAndByParentAndName) {
  fs::create_directories(dir / "old" / "Palettes");
  fs::create_directories(dir / "new");
  const std::string oldPath = (dir / "old" / "Palettes").string();
  const std::string newPath = (dir / "new" / "Palettes").string();
  XFolderInfo stored(kFolderInfoFolder, 0);
  stored.SetFromPOSIXPath(oldPath.c_str());
  // Setting the item by path also fills the stored path, which the records below borrow after the
  // folder has moved.
  ASSERT_EQ(U8(*stored.StoredPOSIXPath()), oldPath);
  fs::rename(oldPath, newPath);

  // The stored POSIX path is stale; the colon path names the new place.
  XFolderInfo byColon(kFolderInfoFolder, 0);
  byColon.SetPOSIXPath(stored.StoredPOSIXPath());
  const xCFStringHandler colon = Str(ColonPathOf(newPath));
  // The colon path is worked out after the move, so it is the one correct lead in this record.
  byColon.SetHFSPath(&colon);
  ASSERT_EQ(byColon.Locate(), 0);
  EXPECT_EQ(PathOf(byColon), newPath);
  // Kind 0 takes the new place's paths.
  EXPECT_EQ(U8(*byColon.StoredPOSIXPath()), newPath);

  XFolderInfo byParent(kFolderInfoFolder, 0);
  byParent.SetPOSIXPath(stored.StoredPOSIXPath());
  CFileSystemObject parent;
  parent.SetFromPOSIXPath((dir / "new").c_str());
  // No colon path is given here; the new parent and the unchanged name together lead to the
  // folder.
  byParent.SetParentFolder(&parent);
  const xCFStringHandler name = Str("Palettes");
  byParent.SetItemName(&name);
  ASSERT_EQ(byParent.Locate(), 0);
  EXPECT_EQ(PathOf(byParent), newPath);

  // Nothing leads to it any more.
  XFolderInfo lost(kFolderInfoFolder, 0);
  lost.SetPOSIXPath(stored.StoredPOSIXPath());
  EXPECT_EQ(lost.Locate(), -1);
}

// Files located one after another by their stored paths keep the colon path
// the file reference's own walk gives, in one folder, in another, in a
// folder renamed in between and through a link; a file with ":" in its name
// and a folder (which may be a volume) too.
TEST_F(FolderInfoTest, LocatedFilesKeepTheWalksColonPath) {
  fs::create_directories(dir / "a");
  fs::create_directories(dir / "b");
  for (const char* f : {"a/x.spl", "a/y.spl", "b/z.spl", "a/w:1.spl", "a/plaque \u00e9:2.spl"}) Touch(dir / f);
  // The link lies in b and points into a. The record must keep the link's own path and not the
  // target's.
  fs::create_symlink(dir / "a" / "x.spl", dir / "b" / "link.spl");
  // Every call builds a new record, so nothing found for one file can reach the next through the
  // record itself. The expected colon path is worked out at the time of the check, after any
  // renaming.
  auto check = [&](const fs::path& path, int32_t role) {
    SCOPED_TRACE(path.string());
    XFolderInfo record(role, kFolderInfoRemembered);
    const xCFStringHandler stored = Str(path.string());
    record.SetPOSIXPath(&stored);
    ASSERT_EQ(record.Locate(), 0);
    EXPECT_EQ(PathOf(record), path.string());
    // The stored colon path may be null, so this has to be fatal: the next line dereferences it.
    ASSERT_NE(record.StoredHFSPath(), nullptr);
    EXPECT_EQ(U8(*record.StoredHFSPath()), ColonPathOf(path.string()));
    EXPECT_EQ(record.GetItemType(), role == kFolderInfoFolder ? kItemFolder : kItemFile);
  };
  // The order matters: it stays in a folder, changes to another and comes back, so that a result
  // carried over from the file before would show.
  for (const char* f : {"a/x.spl", "a/y.spl", "b/z.spl", "a/x.spl", "b/link.spl", "a/w:1.spl", "a/plaque \u00e9:2.spl"})
    check(dir / f, kFolderInfoFile);
  check(dir / "a", kFolderInfoFolder);
  // The folder itself moves while its files keep their names; the colon path must now run through
  // c.
  fs::rename(dir / "a", dir / "c");
  check(dir / "c" / "y.spl", kFolderInfoFile);
  // A new folder takes the old name, so a path that was checked before now belongs to a different
  // folder and file.
  fs::create_directories(dir / "a");
  Touch(dir / "a" / "y.spl");
  check(dir / "a" / "y.spl", kFolderInfoFile);
}

// Runs the three roles against a folder and a file. The file role rejects a folder, the folder
// role rejects a file, and the any-item role takes both.
TEST_F(FolderInfoTest, RolesDecideWhichItemsAreAcceptable) {
  fs::create_directories(dir / "folder");
  Touch(dir / "file.txt");
  const xCFStringHandler folder = Str((dir / "folder").string());
  const xCFStringHandler file = Str((dir / "file.txt").string());
  struct Case {
    int32_t role;
    const xCFStringHandler* path;
    ErrorCode expected;
  } cases[] = {
      {kFolderInfoFile, &folder, -1}, {kFolderInfoFile, &file, 0},   {kFolderInfoFolder, &folder, 0},
      {kFolderInfoFolder, &file, -1}, {kFolderInfoAnyItem, &file, 0}, {kFolderInfoAnyItem, &folder, 0},
  };
  for (const Case& c : cases) {
    XFolderInfo info(c.role, 0);
    // The stored path is the only lead, so a rejected item can't be found by another way.
    info.SetPOSIXPath(c.path);
    EXPECT_EQ(info.Locate(), c.expected) << c.role << " " << U8(*c.path);
    // Any existing item, whatever the role.
    EXPECT_EQ(info.LocateAnyExisting(), 0);
  }
}

// Both stored paths are stale, and only the parent with the name finds the folder. The two kinds
// then part: the fixed kind keeps the stale texts, while kind 0 takes over the POSIX path of the
// item found.
TEST_F(FolderInfoTest, FixedPathsKindKeepsItsStoredPaths) {
  fs::create_directories(dir / "here" / "Templates");
  CFileSystemObject parent;
  parent.SetFromPOSIXPath((dir / "here").c_str());
  const xCFStringHandler name = Str("Templates");
  const xCFStringHandler stalePosix = Str((dir / "gone" / "Templates").string());
  const xCFStringHandler staleColon = Str("NoSuchVolume:gone:Templates");
  for (int32_t kind : {kFolderInfoFixedPaths, 0}) {
    XFolderInfo info(kFolderInfoFolder, kind);
    info.SetPOSIXPath(&stalePosix);
    info.SetHFSPath(&staleColon);
    info.SetParentFolder(&parent);
    info.SetItemName(&name);
    ASSERT_EQ(info.Locate(), 0) << kind;
    // Both kinds refer to the real folder; only what they remember about it differs.
    EXPECT_EQ(PathOf(info), (dir / "here" / "Templates").string());
    if (kind == kFolderInfoFixedPaths) {
      EXPECT_EQ(U8(*info.StoredPOSIXPath()), U8(stalePosix));
      EXPECT_EQ(U8(*info.StoredHFSPath()), U8(staleColon));
    } else {
      EXPECT_EQ(U8(*info.StoredPOSIXPath()), (dir / "here" / "Templates").string());
    }
  }
  // Kind 1 takes a stored path only when the item found reports exactly it.
  fs::create_directories(dir / "exact");
  XFolderInfo exact(kFolderInfoFolder, kFolderInfoFixedPaths);
  // The trailing slash leads to the same folder, but the item reports its path without it. The
  // texts differ, and with no parent or name to fall back on, Locate answers -1.
  const xCFStringHandler roundabout = Str((dir / "exact").string() + "/");
  exact.SetPOSIXPath(&roundabout);
  EXPECT_EQ(exact.Locate(), -1);
}

// Plain Locate must never create anything, so it fails here first; LocateOrCreate then makes what
// is missing, a folder or an empty file depending on the role.
TEST_F(FolderInfoTest, LocateOrCreateMakesTheFolderThenTheItem) {
  CFileSystemObject parent;
  // The parent "made" doesn't exist yet, so creating "Colours" has to make two levels.
  parent.SetFromPOSIXPath((dir / "made").c_str());
  const xCFStringHandler folderName = Str("Colours");
  XFolderInfo folder(kFolderInfoFolder, 0);
  folder.SetParentFolder(&parent);
  folder.SetItemName(&folderName);
  EXPECT_EQ(folder.Locate(), -1);
  ASSERT_EQ(folder.LocateOrCreate(), 0);
  EXPECT_TRUE(fs::is_directory(dir / "made" / "Colours"));
  EXPECT_EQ(folder.GetItemType(), kItemFolder);

  const xCFStringHandler fileName = Str("notes.txt");
  XFolderInfo file(kFolderInfoFile, 0);
  file.SetParentFolder(&parent);
  file.SetItemName(&fileName);
  // The parent is there by now, from the folder case above, and only the file is added.
  ASSERT_EQ(file.LocateOrCreate(), 0);
  EXPECT_TRUE(fs::is_regular_file(dir / "made" / "notes.txt"));
  EXPECT_EQ(fs::file_size(dir / "made" / "notes.txt"), 0u);
  EXPECT_EQ(file.GetItemType(), kItemFile);
  // Applications are never made up.
  const xCFStringHandler appName = Str("tool.desktop");
  // This local record hides the fixture's app for the rest of the test.
  XFolderInfo app(kFolderInfoFile, 0);
  app.SetParentFolder(&parent);
  app.SetItemName(&appName);
  const xCFStringHandler id = Str("org.example.NoSuchTool");
  app.SetBundleIdentifier(&id);
  EXPECT_EQ(app.LocateOrCreate(), -1);
  EXPECT_FALSE(fs::exists(dir / "made" / "tool.desktop"));
}

// Three files with the same name in different folders supply the clashes. The lowest free number
// is taken, and it is compared with the names shown in the list, custom names included.
TEST_F(FolderInfoTest, UniqueNamesCountOnAndSortingComparesNumbers) {
  fs::create_directories(dir / "a");
  fs::create_directories(dir / "b");
  fs::create_directories(dir / "c");
  Touch(dir / "a" / "Colours");
  Touch(dir / "b" / "Colours");
  Touch(dir / "c" / "Colours");
  CPtrArray<XFolderInfo> list(10, false);
  // The caller gets a new record with the shown name "Colours", and has to delete it unless the
  // list does.
  auto make = [&](const char* folder) {
    CFileSystemObject f;
    f.SetFromPOSIXPath((dir / folder / "Colours").c_str());
    return new XFolderInfo(&f, kFolderInfoFile, 0);
  };
  XFolderInfo* first = make("a");
  XFolderInfo* second = make("b");
  const xCFStringHandler one = Str("Colours 1");
  // The list now shows "Colours" and "Colours 1", so the third record has to go on to "Colours 2".
  second->SetCustomName(&one);
  list.Append(first);
  list.Append(second);
  XFolderInfo* third = make("c");
  // The third record is only compared with the list, never added to it, and is therefore deleted
  // on its own further down.
  MakeUniqueFolderInfoName(third, &list, false);
  xCFStringHandler shown;
  third->GetShownName(&shown);
  EXPECT_EQ(U8(shown), "Colours 2");
  // With the extension split off, the number goes before it.
  Touch(dir / "c" / "Colours.txt");
  XFolderInfo withExtension(kFolderInfoFile, 0);
  withExtension.SetFromPOSIXPath((dir / "c" / "Colours.txt").c_str());
  const xCFStringHandler taken = Str("Colours.txt");
  // The clash moves to "Colours.txt". The other entry, "Colours 1", has no extension and doesn't
  // block "Colours 1.txt", so number 1 is free.
  first->SetCustomName(&taken);
  MakeUniqueFolderInfoName(&withExtension, &list, true);
  withExtension.GetShownName(&shown);
  EXPECT_EQ(U8(shown), "Colours 1.txt");
  delete third;
  // Deletes the first and second records along with their entries.
  list.DeleteAll();

  Touch(dir / "item 2");
  Touch(dir / "Item 10");
  XFolderInfo two(kFolderInfoFile, 0), ten(kFolderInfoFile, 0);
  two.SetFromPOSIXPath((dir / "item 2").c_str());
  ten.SetFromPOSIXPath((dir / "Item 10").c_str());
  // Compared by character, "Item 10" would come first, for its capital as well as for its 1. The
  // sort ignores case and compares 2 with 10 as numbers.
  EXPECT_LT(two.CompareForSort(&ten, kSortByFileName), 0);
  EXPECT_GT(ten.CompareForSort(&two, kSortByPOSIXPath), 0);
  // An unknown sort key makes any two records equal instead of failing.
  EXPECT_EQ(two.CompareForSort(&ten, 99), 0);
}

// Write, read and write again must give the same text byte for byte. The parentheses in the file
// name are there to force escaping.
TEST_F(FolderInfoTest, RecordBlockRoundTripsWithItsSpellings) {
  fs::create_directories(dir / "docs");
  Touch(dir / "docs" / "Plate (1).spl");
  const std::string path = (dir / "docs" / "Plate (1).spl").string();
  CFileSystemObject file;
  file.SetFromPOSIXPath(path.c_str());
  XFolderInfo info(&file, kFolderInfoFile, 2);
  info.SetMiscFlag(7);
  const std::string text = WriteRecord(&info, 0);
  // "Lenght" is the spelling the keys really have in the text. Correcting it here or in the writer
  // would break the match with settings already written.
  for (const char* key : {"\r%FolderInfoBegin", "\r%FullPathLenght: ", "\r%FullPath: (", "\r%FullPathUnicode: ",
                          "\r%POSIXPathLenght: ", "\r%POSIXPath: (", "\r%POSIXPathUnicode: ", "\r%UnicodeName: ",
                          "\r%ActualFileFolderType: 1", "\r%MiscOrInActiveFlag: 7", "\r%FolderInfoEnd\r"})
    EXPECT_NE(text.find(key), std::string::npos) << key;
  // The length counts the bytes of the path before escaping, so the backslashes put in front of
  // the parentheses don't add to it.
  EXPECT_NE(text.find("%POSIXPathLenght: " + std::to_string(path.size())), std::string::npos);
  EXPECT_NE(text.find("Plate \\(1\\).spl)"), std::string::npos);

  Text in(text);
  XFolderInfo back(kFolderInfoFile, 2);
  ASSERT_EQ(ReadFolderInfoRecord(&in.stream, &back, false), 0);
  // Reading also locates the item: the record refers to the real file without a separate call to
  // Locate.
  EXPECT_EQ(PathOf(back), path);
  EXPECT_EQ(back.GetMiscFlag(), 7);
  EXPECT_EQ(back.GetItemType(), kItemFile);
  EXPECT_EQ(WriteRecord(&back, 0), text);

  // A missing item is written only when forced.
  fs::remove(path);
  // With its file gone the record still knows its paths; force 0 leaves it out of the text, force
  // 1 writes it in full.
  EXPECT_EQ(WriteRecord(&back, 0), "");
  EXPECT_NE(WriteRecord(&back, 1).find("%FolderInfoEnd"), std::string::npos);
}

TEST_F(FolderInfoTest, OlderRecordsAndDamagedBlocks) {
  fs::create_directories(dir / "old");
  const std::string colon = ColonPathOf((dir / "old").string());
  // Only the byte form of the colon path, as older settings wrote it.
  const std::string older = "\r%FolderInfoBegin\r%FSSpec.name: (old)\r%FullPathLenght: " +
                            std::to_string(colon.size()) + "\r%FullPath: (" + colon +
                            ")\r%BookmarkDataLenght: 2\r%BookmarkData: <ABCD>\r%FolderInfoEnd\r";
  {
    // Only the colon path leads to the folder. The keys for the old name and the bookmark are
    // passed over without spoiling the record.
    Text in(older);
    XFolderInfo info(kFolderInfoFolder, 0);
    ASSERT_EQ(ReadFolderInfoRecord(&in.stream, &info, false), 0);
    ASSERT_NE(info.StoredHFSPath(), nullptr);
    EXPECT_EQ(U8(*info.StoredHFSPath()), colon);
    EXPECT_EQ(PathOf(info), (dir / "old").string());
  }
  // Three outcomes: 1 when the block or its end isn't reached, -1 when a count can't be true, 0
  // when there is merely an unknown key. The count 4000000000 is beyond the signed 32-bit limit of
  // 2147483647, so it must not turn into a negative number that passes a size check.
  struct Case {
    const char* text;
    ErrorCode expected;
  } cases[] = {
      {"%FolderInfoBegin %POSIXPath: (/tmp)", 1},        // no end
      {"%%EOF %FolderInfoBegin %FolderInfoEnd", 1},      // the end of the data first
      {"%FolderInfoBegin %UnicodeName: 99999 <0041>", -1},  // a count beyond the bytes
      {"%FolderInfoBegin %POSIXPathUnicode: 4000000000 <", -1},
      {"%FolderInfoBegin %Unknown: 5 %FolderInfoEnd", 0},
  };
  for (const Case& c : cases) {
    Text in(std::string(c.text));
    XFolderInfo info;
    EXPECT_EQ(ReadFolderInfoRecord(&in.stream, &info, false), c.expected) << c.text;
  }
}

// Positions count from 1: "two" is the second of three and is found at index 2.
TEST_F(FolderInfoTest, ListsKeepTheirRecordsInOrder) {
  CPtrArray<XFolderInfo> list(10, false);
  for (const char* name : {"one", "two", "three"}) {
    fs::create_directories(dir / name);
    CFileSystemObject f;
    f.SetFromPOSIXPath((dir / name).c_str());
    list.Append(new XFolderInfo(&f, kFolderInfoFolder, 0));
  }
  Text out;
  WriteFolderInfoList(&out.stream, &list, 0, "%FolderInfo_TemplatesFoldersBegin", "%FolderInfo_TemplatesFoldersEnd");
  const std::string text = out.Written();
  CFileSystemObject key;
  key.SetFromPOSIXPath((dir / "two").c_str());
  EXPECT_EQ(FindIndexByKey(&key, &list), 2);
  EXPECT_EQ(FindItemByKey(&key, &list), list.GetItem(2));
  EXPECT_EQ(FindFolderInfoIndex(list.GetItem(3), &list), 3);
  // Frees the written records before the text is read, so the list read back rests on the text
  // alone.
  list.DeleteAll();

  // Words ahead of the begin key are skipped.
  Text in("junk " + text);
  CPtrArray<XFolderInfo> back(10, false);
  ASSERT_EQ(ReadFolderInfoList(&in.stream, false, &back, "%FolderInfo_TemplatesFoldersBegin",
                               "%FolderInfo_TemplatesFoldersEnd", 2, kFolderInfoFolder),
            0) << text;
  ASSERT_EQ(back.GetCount(), 3);
  EXPECT_EQ(PathOf(*back.GetItem(1)), (dir / "one").string());
  EXPECT_EQ(PathOf(*back.GetItem(3)), (dir / "three").string());
  // The kind comes from the reading call, which passes 2; the records were written from a list of
  // kind 0.
  EXPECT_EQ(back.GetItem(1)->GetKind(), 2);
  // Without its end the list answers 1 and keeps what was read.
  const std::string cut = text.substr(0, text.find("%FolderInfo_TemplatesFoldersEnd"));
  // The list goes in with three records from the first reading and comes out with three, not six,
  // so a reading doesn't add to what was there.
  Text partial(cut);
  EXPECT_EQ(ReadFolderInfoList(&partial.stream, false, &back, "%FolderInfo_TemplatesFoldersBegin",
                               "%FolderInfo_TemplatesFoldersEnd", 2, kFolderInfoFolder),
            1);
  EXPECT_EQ(back.GetCount(), 3);
  back.DeleteAll();
}

// Global, because the opener is installed as a plain function pointer and has no way to carry the
// test's own state.
std::vector<std::pair<std::string, std::string>> gLaunches;
int RecordLaunch(const std::string& path, const std::string& application) {
  gLaunches.emplace_back(path, application);
  return 0;
}

// The document's name holds a space, a semicolon and a dollar sign with parentheses, which a shell
// would take apart. It has to arrive at the opener as one unchanged path, next to the path of the
// desktop entry.
TEST_F(FolderInfoTest, ApplicationsAreDesktopEntriesOpenedWithoutAShell) {
  fs::create_directories(dir / "apps");
  const fs::path entry = dir / "apps" / "viewer.desktop";
  std::ofstream(entry) << "[Desktop Entry]\nType=Application\nName=Viewer\nExec=true %f\n";
  Touch(dir / "a;b $(x).eps");
  CFileSystemObject app;
  app.SetFromPOSIXPath(entry.c_str());
  XFolderInfo info(&app, kFolderInfoFile, 0);
  CFileSystemObject document;
  document.SetFromPOSIXPath((dir / "a;b $(x).eps").c_str());
  // The vector outlives a test, so it is emptied before the launch is counted.
  gLaunches.clear();
  // From here the recorder stands in for the real launch: the entry's Exec line is not run, and
  // the 0 it returns becomes the answer of the call.
  host::SetFileOpener(&RecordLaunch);
  EXPECT_EQ(info.OpenFileInApplication(&document), 0);
  host::SetFileOpener(nullptr);
  ASSERT_EQ(gLaunches.size(), 1u);
  EXPECT_EQ(gLaunches[0].first, (dir / "a;b $(x).eps").string());
  EXPECT_EQ(gLaunches[0].second, entry.string());
  // Neither a missing file nor a missing application opens anything.
  CFileSystemObject missing;
  missing.SetFromPOSIXPath((dir / "missing.eps").c_str());
  EXPECT_EQ(info.OpenFileInApplication(&missing), 1);
  // The same record worked a moment ago; removing the entry makes it answer 1, so the application
  // is looked for at each opening.
  fs::remove(entry);
  EXPECT_EQ(info.OpenFileInApplication(&document), 1);
  // No bundles on this desktop.
  EXPECT_EQ(info.GetBundleVersion(), -1);
  // A desktop-entry id that nobody installed finds nothing.
  XFolderInfo byId(kFolderInfoFile, 0);
  const xCFStringHandler id = Str("org.example.NoSuchViewer");
  byId.SetBundleIdentifier(&id);
  // The identifier alone makes it an application record, even though no such application can be
  // located.
  EXPECT_TRUE(byId.IsApplicationRecord());
  EXPECT_EQ(byId.Locate(), -1);
}

}  // namespace
