/*
 * Exercises CFileSystemObject against the real file system, along with the path helpers, object
 * arrays and file openers used around it. Tests that create files do so in a TempDir of their own,
 * build objects with FromPath or the setters under test, and then compare them through DiffersFrom
 * or read them back as text. An object can be in three states, which many checks tell apart:
 * empty, naming something that does not exist, and naming an existing item. Two steps reach
 * outside the objects: extended attributes, which may be unavailable, and the process-wide file
 * opener, which has to be put back after use.
 */
#include "foundation/FileSystemObject.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/FileSystemObjectPosix.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "host/Launch.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

std::string Text(const xCFStringHandler& s) { return s.GetCFString().ToUTF8(); }

xCFStringHandler Str(const char* utf8) {
  xCFStringHandler s;
  s.SetCFString(utf8);
  return s;
}

// Uses EXPECT rather than ASSERT because the function returns a value. An object with no path
// therefore records a failure and the test still goes on with whatever text was left in the
// handler.
std::string PosixPath(const CFileSystemObject& object) {
  xCFStringHandler path;
  EXPECT_EQ(object.GetPOSIXPath(&path, false), 0);
  return Text(path);
}

// The stream is a temporary, so the file is written and closed by the end of the statement. An
// existing file is truncated, and the parent folder has to exist already.
void Touch(const fs::path& path, const std::string& contents = "") { std::ofstream(path) << contents; }

// The result of SetFromPOSIXPath is dropped on purpose of use: a path that cannot be taken shows
// up as an empty object, which callers check with IsEmpty.
CFileSystemObject FromPath(const fs::path& path) {
  CFileSystemObject object;
  object.SetFromPOSIXPath(path.c_str());
  return object;
}

TEST(FileSystemObjectTest, MissingFileInExistingFolder) {
  testsupport::TempDir dir;
  CFileSystemObject missing = FromPath(dir / "missing.txt");
  EXPECT_FALSE(missing.IsEmpty());
  EXPECT_FALSE(missing.Exists());
  FileURL url;
  ASSERT_EQ(missing.CopyURL(&url), 0);
  // The URL is a plain path here, with no scheme and no escaping, so it compares equal to both the
  // path string and GetPOSIXPath.
  EXPECT_EQ(url, (dir / "missing.txt").string());
  EXPECT_EQ(PosixPath(missing), url);
  EXPECT_EQ(missing.GetNameUTF8(), "missing.txt");

  // A "/" inside a name is written as ":" in the path.
  CFileSystemObject folder = FromPath(dir.Path());
  CFileSystemObject slashed;
  const xCFStringHandler name = Str("a/b.txt");
  slashed.SetToChildOf(&folder, &name);
  SizedBlock block = nullptr;
  ASSERT_EQ(slashed.GetPOSIXPathBlock(&block), 0);
  EXPECT_STREQ(static_cast<const char*>(block), (dir.Str() + "/a:b.txt").c_str());
  // A given block is reused and resized.
  ASSERT_EQ(folder.GetPOSIXPathBlock(&block), 0);
  EXPECT_STREQ(static_cast<const char*>(block), dir.Str().c_str());
  // The block's size counts the terminating zero: a path of 20 bytes needs a block of 21. The
  // block held a longer path before, so this also shows that it shrinks to fit.
  EXPECT_EQ(GetBlockSize(block), int64_t(dir.Str().size() + 1));
  DisposeBlock(block);
  // Cleared after disposal so that the failing call further down starts from null and can be seen
  // to leave it null.
  block = nullptr;
  xCFStringHandler shown;
  slashed.GetNameForDisplay(&shown);
  EXPECT_EQ(Text(shown), "a/b.txt");

  // Without the folder there is nothing to name.
  CFileSystemObject nowhere = FromPath(dir / "no-folder" / "file");
  // Only the last part of a path may be missing. Here the parent folder is missing too, so the
  // object ends up empty instead of naming a file to be made later.
  EXPECT_TRUE(nowhere.IsEmpty());
  EXPECT_FALSE(nowhere.Exists());
  EXPECT_NE(nowhere.GetPOSIXPathBlock(&block), 0);
  EXPECT_EQ(block, nullptr);
  EXPECT_EQ(nowhere.SetFromPOSIXPath(""), -1);
  EXPECT_EQ(nowhere.SetFromPOSIXPath("relative/path"), -1);
}

TEST(FileSystemObjectTest, ObjectsMadeInDifferentWaysDoNotDiffer) {
  testsupport::TempDir dir;
  Touch(dir / "item");
  const CFileSystemObject byPath = FromPath(dir / "item");
  const xCFStringHandler name = Str("item");
  CFileSystemObject byURL;
  byURL.SetFromURL(dir.Str(), &name);
  const CFileSystemObject folder = FromPath(dir.Path());
  CFileSystemObject byChild;
  byChild.SetToChildOf(&folder, &name);
  CFileSystemObject copy(byChild);
  // Set in place over an earlier reference (a volume's), and from its own name.
  CFileSystemObject inFolder = FromPath("/");
  inFolder.SetToItemInFolder(dir.Str(), &name);
  CFileSystemObject ownName = FromPath(dir / "elsewhere");
  ownName.SetToItemInFolder(dir.Str(), &name);

  EXPECT_TRUE(byPath.Exists());
  EXPECT_FALSE(byPath.DiffersFrom(&byURL));
  EXPECT_FALSE(inFolder.DiffersFrom(&byURL));
  EXPECT_EQ(inFolder.GetNameUTF8(), "item");
  EXPECT_TRUE(inFolder.Exists());
  EXPECT_FALSE(ownName.DiffersFrom(&byPath));
  EXPECT_FALSE(byURL.DiffersFrom(&byChild));
  EXPECT_FALSE(copy.DiffersFrom(&byPath));
  // Gives "<dir>//item/". The repeated and the trailing slash are dropped when the path is set, so
  // the object equals the one made from the tidy path.
  const CFileSystemObject doubled = FromPath(dir.Str() + "//item/");
  EXPECT_FALSE(doubled.DiffersFrom(&byPath));
  EXPECT_TRUE(byPath.DiffersFrom(&folder));
  EXPECT_TRUE(byPath.DiffersFrom(nullptr));
  EXPECT_TRUE(folder.IsParentOf(&byPath));
  EXPECT_FALSE(byPath.IsParentOf(&folder));

  // Two empty objects count as equal, while an empty one differs from any that names something.
  const CFileSystemObject emptyA, emptyB;
  EXPECT_FALSE(emptyA.DiffersFrom(&emptyB));
  EXPECT_TRUE(emptyA.DiffersFrom(&byPath));

  CFileSystemObject parent;
  parent.SetToParentOf(&byPath);
  EXPECT_FALSE(parent.DiffersFrom(&folder));
  // Setting an object from itself keeps working (the arguments are copied first).
  byChild.SetToParentOf(&byChild);
  EXPECT_FALSE(byChild.DiffersFrom(&folder));
}

// A path is normal when normalising gives it back unchanged: absolute, no
// repeated "/" and none at the end but the root's.
TEST(FileSystemObjectTest, NormalPaths) {
  struct Case {
    const char* path;
    bool normal;
    const char* normalised;
  };
  // Relative and empty paths normalise to an empty string, which marks them as unusable. Only
  // slashes are tidied: "/./a" stays as it is and counts as normal, since "." parts are not
  // resolved.
  const Case cases[] = {
      {"/", true, "/"},          {"/a", true, "/a"},     {"/a b/c.d", true, "/a b/c.d"}, {"", false, ""},
      {"a/b", false, ""},        {"/a/", false, "/a"},   {"//a", false, "/a"},           {"/a//b", false, "/a/b"},
      {"/a/b//", false, "/a/b"}, {"//", false, "/"},     {"/./a", true, "/./a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(fsposix::IsNormalPath(c.path), c.normal);
    EXPECT_EQ(fsposix::NormalisePath(c.path), c.normalised);
  }
}

TEST(FileSystemObjectTest, IsInsideIsAPlainPrefixTest) {
  testsupport::TempDir dir;
  fs::create_directories(dir / "a" / "b");
  fs::create_directories(dir / "a" / "bc");
  const CFileSystemObject b = FromPath(dir / "a" / "b");
  const CFileSystemObject bc = FromPath(dir / "a" / "bc");
  const CFileSystemObject a = FromPath(dir / "a");
  // The path ".../a/bc" begins with ".../a/b", so bc counts as inside b although the two are
  // sibling folders. A true result therefore does not prove that one folder contains the other.
  EXPECT_TRUE(bc.IsInside(&b));  // kept as it is: callers rely on it
  EXPECT_TRUE(b.IsInside(&a));
  EXPECT_FALSE(a.IsInside(&b));
  // An equal path is not inside itself; something has to follow the prefix.
  EXPECT_FALSE(b.IsInside(&b));
  const CFileSystemObject missing = FromPath(dir / "a" / "b" / "x");
  // The path does begin with that of b, but the item does not exist, so the prefix alone is not
  // enough.
  EXPECT_FALSE(missing.IsInside(&b));
}

TEST(FileSystemObjectTest, ColonSeparatedPaths) {
  testsupport::TempDir dir;
  fs::create_directories(dir / "one" / "two");
  Touch(dir / "one" / "two" / "file.txt");
  const CFileSystemObject file = FromPath(dir / "one" / "two" / "file.txt");

  xCFStringHandler hfs;
  file.GetHFSPath(&hfs);
  const std::string text = Text(hfs);
  xCFStringHandler volume;
  file.GetVolumeName(&volume);
  ASSERT_FALSE(volume.IsEmpty());
  EXPECT_EQ(text.compare(0, Text(volume).size() + 1, Text(volume) + ":"), 0) << text;
  // 17 is the length of ":one:two:file.txt": 4 for ":one", 4 for ":two" and 9 for ":file.txt". The
  // same number is cut off below to get the colon path of the temporary folder.
  EXPECT_EQ(text.substr(text.size() - 17), ":one:two:file.txt");

  CFileSystemObject back;
  back.SetFromHFSPath(&hfs, 0);
  EXPECT_FALSE(back.DiffersFrom(&file)) << PosixPath(back);

  // A missing folder on the way leaves the object empty in mode 0 and is
  // created in mode 1.
  const std::string base = text.substr(0, text.size() - 17);
  xCFStringHandler deeper = Str((base + ":one:new:inner:").c_str());
  back.SetFromHFSPath(&deeper, 0);
  EXPECT_TRUE(back.IsEmpty());
  EXPECT_FALSE(fs::exists(dir / "one" / "new"));
  back.SetFromHFSPath(&deeper, 1);
  EXPECT_TRUE(back.Exists());
  EXPECT_TRUE(fs::is_directory(dir / "one" / "new" / "inner"));

  // Every part is one name: nothing steps out of the folder it names.
  for (const char* part : {":..:escaped", ":.:escaped", "::escaped"}) {
    xCFStringHandler bad = Str((base + ":one" + part).c_str());
    back.SetFromHFSPath(&bad, 1);
    EXPECT_TRUE(back.IsEmpty()) << part;
  }
  EXPECT_FALSE(fs::exists(dir / "escaped"));
  EXPECT_FALSE(fs::exists(dir / "one" / "escaped"));

  // A "/" of a colon-separated name is a ":" of the file name.
  Touch(dir / "one" / "a:b");
  xCFStringHandler colonName = Str((base + ":one:a/b").c_str());
  back.SetFromHFSPath(&colonName, 0);
  EXPECT_EQ(PosixPath(back), (dir / "one" / "a:b").string());

  // Mode 1 creates folders but not volumes, so an unknown volume leaves the object empty.
  // SetToVolumeOfHFSPath instead keeps the part before the first colon as a name, even though
  // nothing by that name exists.
  xCFStringHandler unknownVolume = Str("No Such Volume 7f3a:x");
  back.SetFromHFSPath(&unknownVolume, 1);
  EXPECT_TRUE(back.IsEmpty());
  back.SetToVolumeOfHFSPath(&unknownVolume);
  EXPECT_EQ(back.GetNameUTF8(), "No Such Volume 7f3a");
  EXPECT_FALSE(back.Exists());
}

TEST(FileSystemObjectTest, RootIsTheStartupVolume) {
  CFileSystemObject root;
  ASSERT_EQ(root.SetFromPOSIXPath("/"), 0);
  EXPECT_TRUE(root.Exists());
  EXPECT_TRUE(root.IsFolder());
  xCFStringHandler name;
  root.GetVolumeName(&name);
  EXPECT_FALSE(name.IsEmpty());
  // The root goes by its volume's name, not by "/".
  EXPECT_EQ(root.GetNameUTF8(), Text(name));
  CFileSystemObject parent;
  parent.SetToParentOf(&root);  // a volume has no parent
  EXPECT_TRUE(parent.IsEmpty());

  CFileSystemObject named;
  // Goes the other way round: the name just read from the root has to lead back to the root.
  named.SetToVolumeNamed(&name);
  EXPECT_FALSE(named.DiffersFrom(&root));
  EXPECT_GE(root.GetVolumeFreeSpace(nullptr), 0);
}

TEST(FileSystemObjectTest, NamesAndFlags) {
  testsupport::TempDir dir;
  Touch(dir / ".profile");
  Touch(dir / "Thumbs.db");
  const CFileSystemObject profile = FromPath(dir / ".profile");
  EXPECT_TRUE(profile.IsHidden());
  EXPECT_TRUE(profile.NameStartsWith(kPrefixDot, nullptr));
  const CFileSystemObject dot = FromPath(dir / "x");
  CFileSystemObject dotName;
  const xCFStringHandler dotText = Str(".");
  dotName.SetName(&dotText);
  EXPECT_FALSE(dotName.NameStartsWith(kPrefixDot, nullptr));  // "." itself is not longer than the prefix
  // A given prefix that is null or empty matches nothing, although an empty string begins every
  // name in the usual sense.
  EXPECT_FALSE(dot.NameStartsWith(kPrefixGiven, nullptr));
  const xCFStringHandler empty;
  EXPECT_FALSE(dot.NameStartsWith(kPrefixGiven, &empty));
  EXPECT_FALSE(dot.NameStartsWith(9, nullptr));
  EXPECT_TRUE(FromPath(dir / "Thumbs.db").IsThumbsDbFile());
  EXPECT_FALSE(profile.IsThumbsDbFile());

  // Comparing with a string ignores case, and so does CompareBy with kCompareByName.
  // NameDiffersFrom, which takes another object, does not: ".profile" and ".Profile" differ there.
  const xCFStringHandler loose = Str(".PROFILE");
  EXPECT_FALSE(profile.NameDiffersFromString(&loose));
  CFileSystemObject other = FromPath(dir / ".Profile");
  EXPECT_TRUE(profile.NameDiffersFrom(&other));
  EXPECT_EQ(profile.CompareBy(&other, kCompareByName), 0);
  EXPECT_EQ(profile.CompareBy(&other, 2), 0);

  // Locked means no write permission.
  CFileSystemObject file = FromPath(dir / "Thumbs.db");
  EXPECT_FALSE(file.IsLocked());
  file.SetLocked(true);
  EXPECT_TRUE(file.IsLocked());
  FileAttributes attributes;
  ASSERT_EQ(file.GetAttributes(&attributes), 0);
  EXPECT_TRUE(attributes.locked);
  // The attributes are read first, one flag is changed and the whole record is written back, so
  // the other fields keep the file's own values.
  attributes.locked = false;
  EXPECT_EQ(file.SetAttributes(&attributes), 0);
  EXPECT_FALSE(file.IsLocked());
  EXPECT_EQ(FromPath(dir.Path()).GetAttributes(&attributes), -1);  // folders have none
  EXPECT_EQ(file.GetAttributes(nullptr), -1);
}

TEST(FileSystemObjectTest, DatesSizesAndTypeCodes) {
  testsupport::TempDir dir;
  Touch(dir / "data.bin", std::string(1234, 'x'));
  CFileSystemObject file = FromPath(dir / "data.bin");
  EXPECT_EQ(file.GetFileSize(), 1234.0);
  EXPECT_EQ(FromPath(dir.Path()).GetFileSize(), 0.0);
  // Dates count seconds from a point 978307200 seconds, or 11323 days, after the 1970 epoch of
  // time(). The current time is shifted by that much before comparing, with a minute allowed for
  // slow runs.
  const double now = double(time(nullptr)) - 978307200.0;
  EXPECT_NEAR(file.GetModificationDate(), now, 60);
  const double created = file.GetCreationDate();
  // A creation date of 0 is accepted as unknown, so the comparison is made only when there is a
  // value.
  if (created != 0) {
    EXPECT_NEAR(created, now, 60);
  }
  EXPECT_EQ(file.SetCreationDate(0), 0);
  EXPECT_EQ(FromPath(dir / "missing").GetModificationDate(), 0.0);

  // Starts at a value other than 0 so that the check proves the call stored the 0 that stands for
  // no type.
  uint32_t type = 99;
  EXPECT_EQ(file.GetHFSType(&type), 0);
  EXPECT_EQ(type, 0u);
  // GTEST_SKIP leaves the test at once, so whatever does not depend on extended attributes has to
  // come before this line.
  if (file.SetHFSType(0x4150504C) != 0) GTEST_SKIP() << "no user extended attributes here";
  EXPECT_EQ(file.GetHFSType(&type), 0);
  EXPECT_EQ(type, 0x4150504Cu);  // 'APPL'
  EXPECT_TRUE(file.IsApplication());
  EXPECT_EQ(file.SetHFSType(0), 0);
  EXPECT_FALSE(file.IsApplication());
}

TEST(FileSystemObjectTest, SpecialFolders) {
  testsupport::TempDir dir;
  Touch(dir / "doc");
  const CFileSystemObject doc = FromPath(dir / "doc");
  CFileSystemObject folder;
  // The replacement folder of an item is the folder that holds it, so without an item there is
  // none. The documents folder below needs no item.
  folder.SetToSpecialFolder(kItemReplacementFolder, &doc);
  EXPECT_EQ(PosixPath(folder), dir.Str());
  folder.SetToSpecialFolder(kItemReplacementFolder, nullptr);
  EXPECT_TRUE(folder.IsEmpty());
  folder.SetToSpecialFolder(5, &doc);
  EXPECT_TRUE(folder.IsEmpty());
  folder.SetToSpecialFolder(kDocumentsFolder, nullptr);
  EXPECT_FALSE(folder.IsEmpty());
}

TEST(FileSystemObjectTest, SymbolicLinksStandForAliases) {
  testsupport::TempDir dir;
  fs::create_directory(dir / "real");
  fs::create_directory_symlink(dir / "real", dir / "link");
  CFileSystemObject link = FromPath(dir / "link");
  EXPECT_TRUE(link.IsAliasFile());
  EXPECT_FALSE(link.IsFolder());  // a link is not walked as a folder
  EXPECT_TRUE(link.ResolveAlias());
  // Compared with the canonical path because the temporary folder may itself be reached through a
  // link. Resolving replaces the object's own reference, so a second call finds no link and
  // returns false.
  EXPECT_EQ(PosixPath(link), fs::canonical(dir / "real").string());
  EXPECT_FALSE(link.ResolveAlias());
}

TEST(FileSystemObjectTest, ArraysOfObjects) {
  testsupport::TempDir dir;
  CPtrArray<CFileSystemObject> empty, a, b;
  // A null array and an empty one count as equal; null differs only from an array that has items.
  EXPECT_FALSE(FileSystemObjectArraysDiffer(nullptr, nullptr, 0));
  EXPECT_FALSE(FileSystemObjectArraysDiffer(nullptr, &empty, 0));
  EXPECT_FALSE(FileSystemObjectArraysDiffer(&empty, nullptr, 0));
  a.Append(new CFileSystemObject(FromPath(dir / "x")));
  a.Append(new CFileSystemObject(FromPath(dir / "y")));
  EXPECT_TRUE(FileSystemObjectArraysDiffer(nullptr, &a, 0));
  EXPECT_TRUE(FileSystemObjectArraysDiffer(&a, nullptr, 0));
  CopyFileSystemObjectArray(&b, &a);
  ASSERT_EQ(b.GetCount(), 2);
  // The copy holds new objects, not the same pointers. That is why changing an item of b below
  // leaves a alone, and why both arrays are emptied at the end.
  EXPECT_NE(b.GetItem(1), a.GetItem(1));
  EXPECT_FALSE(FileSystemObjectArraysDiffer(&a, &b, 0));
  // Items are counted from 1, so this changes the last of two: a holds x and y, b now holds x and
  // z. Mode 0 sees the difference, -1 stops after the equal x pair, and 3 sees two items on each
  // side.
  b.GetItem(2)->SetFromPOSIXPath((dir / "z").c_str());
  EXPECT_TRUE(FileSystemObjectArraysDiffer(&a, &b, 0));
  EXPECT_FALSE(FileSystemObjectArraysDiffer(&a, &b, -1));  // first pair only
  EXPECT_FALSE(FileSystemObjectArraysDiffer(&a, &b, 3));   // counts only
  a.DeleteAll();
  b.DeleteAll();
}

std::string gOpenedPath, gOpenedWith;
// Stands in for the real opener: it notes its arguments in the two globals and reports success, so
// no program is started.
int RecordOpen(const std::string& path, const std::string& application) {
  gOpenedPath = path;
  gOpenedWith = application;
  return 0;
}

TEST(FileSystemObjectTest, OpeningWithAnotherProgramChecksItsArguments) {
  testsupport::TempDir dir;
  // Quotes, spaces, "$(...)" and ";" would be split or expanded if the path ever passed through a
  // shell command line.
  const fs::path odd = dir / "a 'quoted' $(name); x";
  Touch(odd);
  Touch(dir / "not-a-program");
  host::SetFileOpener(RecordOpen);
  EXPECT_EQ(host::OpenFileWithDefaultApplication((dir / "missing").string()), -1);
  EXPECT_EQ(host::OpenFileWithApplication(odd.string(), (dir / "not-a-program").string()), -1);
  EXPECT_EQ(host::OpenFileWithApplication(odd.string(), "relative-program"), -1);
  // The three refused calls have to come before the first accepted one: the path is still empty
  // only because the opener was never reached.
  EXPECT_TRUE(gOpenedPath.empty());
  EXPECT_EQ(host::OpenFileWithApplication(odd.string(), "/bin/true"), 0);
  EXPECT_EQ(gOpenedPath, odd.string());  // handed on as one argument, unchanged
  EXPECT_EQ(gOpenedWith, "/bin/true");
  EXPECT_EQ(host::OpenFileWithDefaultApplication(odd.string()), 0);
  // It held "/bin/true" from the call before, so being empty now shows that the default route
  // passes an empty application name.
  EXPECT_TRUE(gOpenedWith.empty());
  // The opener is shared by the whole process; resetting it keeps later tests from ending up in
  // RecordOpen.
  host::SetFileOpener(nullptr);
}

TEST(FileSystemObjectTest, ClassRecord) {
  CFileSystemObject object;
  EXPECT_STREQ(object.GetClassInfo()->name, "CFileSystemObject");
}

}  // namespace
