/*
 * Runs the operations of CFileSystemObject that change or scan the disk against real files in a
 * temporary folder. Each test builds a small tree with the standard library, acts on it through
 * the object, and then looks at the disk again with the standard library, so that the two views
 * check each other. Operations that move, rename or copy also change what the object names, which
 * is why many tests check its path afterwards. Symbolic links appear throughout, as things that
 * creating, copying, deleting and scanning must not follow.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "foundation/AppCore.h"
#include "foundation/FileSystemObject.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "foundation/Threads.h"
#include "host/ResourcesDir.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

xCFStringHandler Str(const char* utf8) {
  xCFStringHandler s;
  s.SetCFString(utf8);
  return s;
}

// Creates the file or cuts an existing one to the new contents; the temporary stream closes at the
// end of the statement, so the bytes are on file before the next step.
void Touch(const fs::path& path, const std::string& contents = "") { std::ofstream(path) << contents; }

// Gives an empty string for a file that cannot be opened, so a missing file and an empty one look
// alike here.
std::string Read(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

CFileSystemObject FromPath(const fs::path& path) {
  CFileSystemObject object;
  object.SetFromPOSIXPath(path.c_str());
  return object;
}

std::string PathOf(const CFileSystemObject& object) {
  std::string path;
  object.GetPathString(&path);
  return path;
}

// The list counts from 1, hence the loop up to and including GetCount. A null list gives an empty
// set, and the set makes the comparison independent of the order of the scan.
std::set<std::string> Names(CPtrArray<CFileSystemObject>* list) {
  std::set<std::string> names;
  for (int32_t i = 1; list != nullptr && i <= list->GetCount(); ++i) names.insert(list->GetItem(i)->GetNameUTF8());
  return names;
}

TEST(FileChangesTest, CreateFilesAndFolders) {
  testsupport::TempDir dir;
  CFileSystemObject file = FromPath(dir / "new.txt");
  ASSERT_FALSE(file.Exists());
  EXPECT_EQ(file.CreateEmptyFile(), 0);
  EXPECT_TRUE(file.Exists());
  EXPECT_EQ(fs::file_size(dir / "new.txt"), 0u);

  CFileSystemObject folder = FromPath(dir / "folder");
  EXPECT_EQ(folder.CreateFolder(), 0);
  EXPECT_TRUE(folder.IsFolder());

  // Intermediate folders are not created.
  CFileSystemObject deep;
  const xCFStringHandler name = Str("leaf");
  CFileSystemObject missingParent = FromPath(dir / "folder" / "missing");
  // Names an item inside a folder that does not exist; setting the name touches nothing on disk,
  // and the failure comes with CreateFolder.
  deep.SetToChildOf(&missingParent, &name);
  EXPECT_EQ(deep.CreateFolder(), -1);
  EXPECT_FALSE(fs::exists(dir / "folder" / "missing"));

  // A link planted in the place of a new file is not followed.
  Touch(dir / "victim", "keep");
  fs::create_symlink(dir / "victim", dir / "planted");
  EXPECT_EQ(FromPath(dir / "planted").CreateEmptyFile(), -1);
  EXPECT_EQ(Read(dir / "victim"), "keep");
}

TEST(FileChangesTest, UniqueChildNamesAreReservedExclusively) {
  testsupport::TempDir dir;
  const CFileSystemObject folder = FromPath(dir.Path());
  CFileSystemObject item;
  xCFStringHandler base = Str("base");
  ASSERT_TRUE(item.SetToUniqueChildOf(&folder, &base, 0, 0));
  EXPECT_EQ(item.GetNameUTF8(), "base");
  EXPECT_TRUE(item.Exists());
  struct stat st;
  ASSERT_EQ(stat((dir / "base").c_str(), &st), 0);
  // The mask drops the file type bits. The reserved file is readable and writable for its owner
  // and closed to everyone else.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // A planted link takes its name; the next free name is used instead.
  fs::create_symlink(dir / "elsewhere", dir / "base-0");
  ASSERT_TRUE(item.SetToUniqueChildOf(&folder, &base, 0, 0));
  // The name handler is also an output: it now holds the name that was found, not the base passed
  // in.
  EXPECT_EQ(Str("base-1").Compare(&base, 0), 0);
  EXPECT_EQ(item.GetNameUTF8(), "base-1");
  EXPECT_FALSE(fs::exists(dir / "elsewhere"));

  // With base, base-0 and base-1 taken already, this fills the rest up to base-99, so no candidate
  // is left.
  for (int n = 2; n < 100; ++n) Touch(dir / ("base-" + std::to_string(n)));
  xCFStringHandler again = Str("base");
  EXPECT_FALSE(item.SetToUniqueChildOf(&folder, &again, 0, 0));
  EXPECT_EQ(item.GetNameUTF8(), "base-99");  // the last candidate tried
  // On failure the name handler keeps the base it came with, although the item itself has moved on
  // to the last candidate.
  EXPECT_EQ(Str("base").Compare(&again, 0), 0);

  // An empty base takes the tick count.
  xCFStringHandler none;
  ASSERT_TRUE(item.SetToUniqueChildOf(&folder, &none, 0, 0));
  const std::string ticks = item.GetNameUTF8();
  EXPECT_FALSE(ticks.empty());
  EXPECT_EQ(ticks.find_first_not_of("0123456789"), std::string::npos) << ticks;
}

// Points the main bundle at the program's own tables for one test, also when
// the test executable runs outside CTest (which names the folder).
struct ProgramTables {
  ProgramTables() {
    std::string dir = host::ResourcesDir();
    // No folder was named from outside, so it is found from the place of this source file, two
    // levels up and then into resources.
    if (dir.empty()) dir = (fs::path(__FILE__).parent_path() / "../../resources").string();
    host::SetMainBundleDir(dir);
  }
  // Goes back to the folder named from outside, which may be empty, so that later tests do not
  // depend on this one.
  ~ProgramTables() { host::SetMainBundleDir(host::ResourcesDir()); }
};

TEST(FileChangesTest, UniqueTemporaryItemTakesTheExtensionBesideTheTarget) {
  // Must stand before the application core: the folder is set when the core is built, and is put
  // back only after the core has been destroyed.
  ProgramTables tables;
  CApplicationCore app;  // resource strings: extension separator and extensions
  testsupport::TempDir dir;
  Touch(dir / "doc.spf", "old");
  CFileSystemObject temporary = FromPath(dir / "doc.spf");
  ASSERT_TRUE(temporary.SetToUniqueTemporaryItem(3008, 35));
  const std::string name = temporary.GetNameUTF8();
  xCFStringHandler extension;
  // The expected extension is read from the same string list and index, so the test does not
  // depend on the text in the tables.
  extension.SetResString(3008, 35);
  ASSERT_FALSE(extension.IsEmpty());
  EXPECT_EQ(name, "doc.spf." + extension.GetCFString().ToUTF8());
  EXPECT_TRUE(temporary.Exists());
  EXPECT_EQ(Read(dir / "doc.spf"), "old");
  CFileSystemObject second = FromPath(dir / "doc.spf");
  ASSERT_TRUE(second.SetToUniqueTemporaryItem(3008, 35));
  // The first temporary item still exists, so the number goes in before the extension: doc.spf-0
  // and then the extension.
  EXPECT_EQ(second.GetNameUTF8(), "doc.spf-0." + extension.GetCFString().ToUTF8());
}

TEST(FileChangesTest, MovingAndRenaming) {
  testsupport::TempDir dir;
  Touch(dir / "a.txt", "A");
  Touch(dir / "b.txt", "B");
  fs::create_directory(dir / "sub");
  CFileSystemObject a = FromPath(dir / "a.txt");

  const xCFStringHandler same = Str("a.txt");
  // Refused, not treated as a replacement: deleting the target first would lose the only copy.
  EXPECT_EQ(a.Rename(&same), -1);  // onto itself
  EXPECT_EQ(Read(dir / "a.txt"), "A");

  // Renaming onto another item replaces it.
  const xCFStringHandler other = Str("b.txt");
  ASSERT_EQ(a.Rename(&other), 0);
  EXPECT_FALSE(fs::exists(dir / "a.txt"));
  EXPECT_EQ(Read(dir / "b.txt"), "A");
  // After a successful rename the object follows the item to its new name, and the move below
  // starts from there.
  EXPECT_EQ(PathOf(a), (dir / "b.txt").string());

  const CFileSystemObject sub = FromPath(dir / "sub");
  ASSERT_EQ(a.MoveInto(&sub), 0);
  EXPECT_EQ(PathOf(a), (dir / "sub" / "b.txt").string());
  EXPECT_EQ(Read(dir / "sub" / "b.txt"), "A");

  const CFileSystemObject missingFolder = FromPath(dir / "nothing");
  EXPECT_EQ(a.MoveInto(&missingFolder), -1);
  EXPECT_EQ(a.Rename(nullptr), -1);
  EXPECT_EQ(FromPath(dir / "gone").MoveInto(&sub), -1);

  // A folder over a folder: the old one goes first.
  fs::create_directory(dir / "target");
  Touch(dir / "target" / "old");
  const xCFStringHandler target = Str("target");
  // By now sub holds b.txt, moved there above, which tells the new folder from the old contents of
  // target.
  CFileSystemObject folder = FromPath(dir / "sub");
  ASSERT_EQ(folder.Rename(&target), 0);
  EXPECT_TRUE(fs::exists(dir / "target" / "b.txt"));
  EXPECT_FALSE(fs::exists(dir / "target" / "old"));
}

TEST(FileChangesTest, Copying) {
  testsupport::TempDir dir;
  fs::create_directory(dir / "to");
  Touch(dir / "file", "new");
  const CFileSystemObject to = FromPath(dir / "to");

  CFileSystemObject missing = FromPath(dir / "missing");
  // Copying an item that does not exist counts as success and leaves the destination empty.
  EXPECT_EQ(missing.CopyInto(&to, nullptr, false), 0);
  EXPECT_TRUE(fs::is_empty(dir / "to"));

  CFileSystemObject file = FromPath(dir / "file");
  ASSERT_EQ(file.CopyInto(&to, nullptr, false), 0);
  // The object now names the copy and not the original, so the next copy of the same file needs a
  // new object.
  EXPECT_EQ(PathOf(file), (dir / "to" / "file").string());
  EXPECT_EQ(Read(dir / "to" / "file"), "new");
  EXPECT_TRUE(fs::exists(dir / "file"));

  Touch(dir / "to" / "taken", "old");
  CFileSystemObject source = FromPath(dir / "file");
  const xCFStringHandler taken = Str("taken");
  // With a false last argument a taken name is an error and the old file stays whole; the same
  // call with true replaces it.
  EXPECT_EQ(source.CopyInto(&to, &taken, false), -1);
  EXPECT_EQ(Read(dir / "to" / "taken"), "old");
  ASSERT_EQ(source.CopyInto(&to, &taken, true), 0);
  EXPECT_EQ(Read(dir / "to" / "taken"), "new");

  // Folders are copied with their contents; links stay links.
  fs::create_directories(dir / "tree" / "inner");
  Touch(dir / "tree" / "inner" / "leaf", "leaf");
  Touch(dir / "outside", "outside");
  fs::create_symlink(dir / "outside", dir / "tree" / "link");
  // The tree holds a link to a file outside it. Following the link would leave a regular file in
  // the copy, which the is_symlink check would show.
  CFileSystemObject tree = FromPath(dir / "tree");
  ASSERT_EQ(tree.CopyInto(&to, nullptr, false), 0);
  EXPECT_EQ(Read(dir / "to" / "tree" / "inner" / "leaf"), "leaf");
  EXPECT_TRUE(fs::is_symlink(dir / "to" / "tree" / "link"));

  // Not into itself.
  CFileSystemObject self = FromPath(dir / "tree");
  const CFileSystemObject inner = FromPath(dir / "tree" / "inner");
  // The destination lies inside the source, so a copy would keep meeting its own output; it is
  // refused before anything is created.
  EXPECT_EQ(self.CopyInto(&inner, nullptr, true), -1);
  EXPECT_FALSE(fs::exists(dir / "tree" / "inner" / "tree"));
  EXPECT_EQ(Read(dir / "tree" / "inner" / "leaf"), "leaf");
}

TEST(FileChangesTest, DeleteUnlocksAndNeverFollowsLinks) {
  testsupport::TempDir dir;
  fs::create_directories(dir / "doomed" / "inner");
  Touch(dir / "doomed" / "inner" / "locked", "x");
  fs::create_directory(dir / "keep");
  Touch(dir / "keep" / "precious", "p");
  fs::create_directory_symlink(dir / "keep", dir / "doomed" / "link");
  CFileSystemObject locked = FromPath(dir / "doomed" / "inner" / "locked");
  locked.SetLocked(true);
  // Without write permission on the folder, an ordinary user cannot remove its entries, even with
  // the file unlocked. The deletion has to open up the folder as well.
  chmod((dir / "doomed" / "inner").c_str(), 0555);
  ASSERT_TRUE(locked.IsLocked());

  CFileSystemObject doomed = FromPath(dir / "doomed");
  EXPECT_EQ(doomed.Delete(true), 0);
  EXPECT_FALSE(fs::exists(dir / "doomed"));
  EXPECT_FALSE(doomed.Exists());
  EXPECT_EQ(PathOf(doomed), (dir / "doomed").string());  // still names the deleted item
  // The link inside the deleted folder is gone, but the folder it led to keeps its contents.
  EXPECT_EQ(Read(dir / "keep" / "precious"), "p");

  // An item that is not there is already in the wanted state, so deleting it is success.
  EXPECT_EQ(FromPath(dir / "never-was").Delete(false), 0);
  EXPECT_EQ(FromPath(dir / "never-was").RemoveItemIfExists(), 0);
}

TEST(FileChangesTest, FolderScans) {
  testsupport::TempDir dir;
  fs::create_directories(dir / "sub" / "deeper");
  Touch(dir / "one", "12345");
  Touch(dir / ".hidden", "xx");
  Touch(dir / "Thumbs.db", "yyy");
  Touch(dir / "sub" / "two", "1234567");
  Touch(dir / "sub" / "deeper" / "three", "1");
  fs::create_directory_symlink(dir / "sub", dir / "loop");  // counted as a file, never walked

  const CFileSystemObject folder = FromPath(dir.Path());
  // Counts one, .hidden, Thumbs.db and loop; sub is a folder and is not counted.
  EXPECT_EQ(folder.CountFiles(false, false, false), 4);
  // Both filters leave out .hidden and Thumbs.db, so one and loop remain.
  EXPECT_EQ(folder.CountFiles(false, true, true), 2);
  // Going down adds two and three. They are counted once, through sub, since the scan does not
  // enter loop.
  EXPECT_EQ(folder.CountFiles(true, true, true), 4);
  EXPECT_EQ(FromPath(dir / "one").CountFiles(true, false, false), 1);
  EXPECT_EQ(FromPath(dir / "missing").CountFiles(true, false, false), 0);
  // The question is about what lies inside a folder, so a plain file has no files, although
  // CountFiles gives 1 for it.
  EXPECT_TRUE(FromPath(dir / "one").HasNoFiles(true, false, false));
  EXPECT_FALSE(folder.HasNoFiles(false, false, false));
  fs::create_directories(dir / "empty" / "nested");
  Touch(dir / "empty" / "nested" / "f");
  // The folder holds just another folder at this level, so it has no files until the scan goes
  // deeper and meets f.
  EXPECT_TRUE(FromPath(dir / "empty").HasNoFiles(false, false, false));
  EXPECT_FALSE(FromPath(dir / "empty").HasNoFiles(true, false, false));
  fs::remove_all(dir / "empty");

  // A link counts with its own size, the length of the path stored in it, not with the size of its
  // target.
  const double linkSize = double(fs::read_symlink(dir / "loop").string().size());
  // Seven bytes of two and one byte of three.
  EXPECT_EQ(FromPath(dir / "sub").GetTotalSize(true, false, false), 8.0);
  EXPECT_EQ(folder.GetTotalSize(false, true, true), 5.0 + linkSize);

  // Starts as null: the first scan makes the list, the later ones fill the same list again, and
  // the test deletes it at the end.
  CPtrArray<CFileSystemObject>* list = nullptr;
  folder.CollectItems(&list, kCollectFilesAndFolders, true, true);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Names(list), (std::set<std::string>{"one", "sub", "loop"}));
  // Empties the list between scans; otherwise sub would still be there in the next comparison,
  // which expects files alone.
  list->DeleteAll();
  folder.CollectItems(&list, kCollectFilesDeep, true, true);
  EXPECT_EQ(Names(list), (std::set<std::string>{"one", "two", "three", "loop"}));
  list->DeleteAll();
  folder.CollectItems(&list, kCollectFiles, false, false);
  EXPECT_EQ(Names(list), (std::set<std::string>{"one", ".hidden", "Thumbs.db", "loop"}));
  list->DeleteAll();
  delete list;
}

TEST(FileChangesTest, NewestModificationDate) {
  testsupport::TempDir dir;
  fs::create_directory(dir / "sub");
  Touch(dir / "old", "abc");
  Touch(dir / "sub" / "new", "defg");
  const auto now = fs::file_time_type::clock::now();
  // Dates are set after all files exist, because adding an entry would renew its folder's date.
  // From oldest to newest: old, sub, the outer folder, new.
  fs::last_write_time(dir / "old", now - std::chrono::hours(48));
  fs::last_write_time(dir / "sub", now - std::chrono::hours(47));
  fs::last_write_time(dir.Path(), now - std::chrono::hours(46));
  fs::last_write_time(dir / "sub" / "new", now - std::chrono::hours(1));

  const CFileSystemObject folder = FromPath(dir.Path());
  // Read through the object, so that the comparisons below use its own date scale, wherever that
  // scale has its zero.
  const double folderDate = folder.GetModificationDate();
  int32_t count = 0;
  double total = 0;
  const double shallow = folder.GetNewestModificationDate(&count, &total, false, false, false, 0);
  EXPECT_EQ(shallow, folderDate);  // the subfolder's contents are ignored
  EXPECT_EQ(count, 1);
  EXPECT_EQ(total, 3.0);
  count = 0;
  total = 0;
  const double deep = folder.GetNewestModificationDate(&count, &total, true, false, false, 0);
  // The file new is 1 hour old and the folder 46 hours, so the newest date lies 45 hours after the
  // folder's, give or take 5 seconds.
  EXPECT_NEAR(deep, folderDate + 45 * 3600, 5);
  EXPECT_EQ(count, 2);
  // Three bytes of old and four of new; the subfolder adds to neither the count nor the size.
  EXPECT_EQ(total, 7.0);
  // A stop date earlier than the folder's own ends the scan at once.
  count = 0;
  // The folder's own date is already later than the stop date, so no file is visited; a null total
  // is allowed.
  folder.GetNewestModificationDate(&count, nullptr, true, false, false, folderDate - 10);
  EXPECT_EQ(count, 0);
  // The object is a plain file and not a folder, so there is nothing to scan and the answer is 0.
  EXPECT_EQ(FromPath(dir / "old").GetNewestModificationDate(nullptr, nullptr, true, false, false, 0), 0.0);
}

TEST(FileChangesTest, DeleteContentsKeepsTheFolder) {
  testsupport::TempDir dir;
  fs::create_directories(dir / "box" / "inner");
  Touch(dir / "box" / "a");
  Touch(dir / "box" / ".keep");
  Touch(dir / "box" / "inner" / "b");
  CFileSystemObject box = FromPath(dir / "box");
  // With these arguments the inner folder goes with its contents, while the item whose name begins
  // with a dot stays.
  EXPECT_EQ(box.DeleteContents(true, false), 0);
  EXPECT_TRUE(fs::exists(dir / "box"));
  EXPECT_TRUE(fs::exists(dir / "box" / ".keep"));
  EXPECT_FALSE(fs::exists(dir / "box" / "a"));
  EXPECT_FALSE(fs::exists(dir / "box" / "inner"));
}

}  // namespace
