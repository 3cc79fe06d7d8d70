// Safe file replacement: the old file stays whole until the new one takes its
// place in one step, and every failure leaves it as it was with no temporary
// left behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/Errors.h"
#include "foundation/FileReader.h"
#include "foundation/FileReplacer.h"
#include "foundation/FileSystemObject.h"
#include "foundation/StringHandler.h"
#include "tests/foundation/FileReaderTestSupport.h"
#include "tests/support/TempDir.h"

using streamtest::ReadWholeFile;
using streamtest::WriteWholeFile;

namespace {

std::vector<std::string> FolderEntries(const testsupport::TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

// A replacer aimed at dir/name.
struct Fixture {
  explicit Fixture(const char* name = "doc.spf") {
    path = (dir / name).string();
    folder.SetFromPOSIXPath(dir.Str().c_str());
    fileName.SetCFString(host::UnicodeString::FromUTF8(name));
  }
  void Aim() { replacer.SetTarget(&folder, &fileName); }
  testsupport::TempDir dir;
  std::string path;
  CFileSystemObject folder;
  xCFStringHandler fileName;
  XFileReplacer replacer;
};

TEST(FileReplacer, CommittedSaveReplacesTheContentsInOneStep) {
  Fixture f;
  WriteWholeFile(f.path, "old contents that are longer than the new ones");
  chmod(f.path.c_str(), 0640);
  f.Aim();
  XFileReader writer;
  ASSERT_TRUE(f.replacer.BeginWrite(&writer, true, true));
  EXPECT_EQ(f.replacer.GetState(), XFileReplacer::kTemporaryOpen);
  writer.WriteCString("new contents");
  writer.Truncate();
  // Until the commit the old file is untouched, and the writing goes to a
  // separate file beside it.
  EXPECT_EQ(ReadWholeFile(f.path), "old contents that are longer than the new ones");
  EXPECT_EQ(FolderEntries(f.dir).size(), 2u);

  EXPECT_TRUE(f.replacer.FinishWrite(true, false, nullptr));
  EXPECT_EQ(f.replacer.GetState(), XFileReplacer::kFinished);
  EXPECT_EQ(ReadWholeFile(f.path), "new contents");
  EXPECT_EQ(ModeOf(f.path), 0640u);  // the old file's permissions
  EXPECT_EQ(FolderEntries(f.dir), std::vector<std::string>{"doc.spf"});
  CFileSystemObject target;
  f.replacer.GetTarget(&target);
  EXPECT_TRUE(target.Exists());
}

TEST(FileReplacer, KeepsTheOldAttributesWhenAsked) {
  Fixture f;
  WriteWholeFile(f.path, "old");
  chmod(f.path.c_str(), 0444);  // locked
  f.Aim();
  XFileReader writer;
  ASSERT_TRUE(f.replacer.BeginWrite(&writer, true, true));
  writer.WriteCString("new");
  writer.Truncate();
  ASSERT_TRUE(f.replacer.FinishWrite(true, true, nullptr));
  EXPECT_EQ(ReadWholeFile(f.path), "new");
  CFileSystemObject target;
  f.replacer.GetTarget(&target);
  EXPECT_TRUE(target.IsLocked());
}

TEST(FileReplacer, DestroyedBeforeCommitLeavesTheOldFile) {
  Fixture f;
  WriteWholeFile(f.path, "precious");
  {
    XFileReplacer replacer;
    replacer.SetTarget(&f.folder, &f.fileName);
    XFileReader writer;
    ASSERT_TRUE(replacer.BeginWrite(&writer, true, true));
    writer.WriteCString("half-written");
    writer.Truncate();
  }
  EXPECT_EQ(ReadWholeFile(f.path), "precious");
  EXPECT_EQ(FolderEntries(f.dir), std::vector<std::string>{"doc.spf"});
}

int FailingRename(const char*, const char*) {
  errno = EXDEV;
  return -1;
}

TEST(FileReplacer, FailedRenameLeavesTheOldFileAndNoTemporary) {
  Fixture f;
  std::string old(100000, 'o');
  WriteWholeFile(f.path, old);
  f.Aim();
  XFileReader writer;
  ASSERT_TRUE(f.replacer.BeginWrite(&writer, true, true));
  writer.WriteCString("new");
  writer.Truncate();
  SetFileReplacerRenameFunction(FailingRename);
  const bool committed = f.replacer.FinishWrite(true, true, nullptr);
  SetFileReplacerRenameFunction(nullptr);
  EXPECT_FALSE(committed);
  EXPECT_EQ(ReadWholeFile(f.path), old);
  EXPECT_EQ(FolderEntries(f.dir), std::vector<std::string>{"doc.spf"});
}

TEST(FileReplacer, FirstSaveWritesTheTargetAndAbandonRemovesIt) {
  Fixture f("new.spf");
  f.Aim();
  XFileReader writer;
  ASSERT_TRUE(f.replacer.BeginWrite(&writer, true, true));
  writer.WriteCString("draft");
  writer.Truncate();
  EXPECT_EQ(ReadWholeFile(f.path), "draft");  // written in place: there was nothing to protect
  EXPECT_FALSE(f.replacer.FinishWrite(false, false, nullptr));
  EXPECT_TRUE(FolderEntries(f.dir).empty());

  XFileReplacer again;
  again.SetTarget(&f.folder, &f.fileName);
  ASSERT_TRUE(again.BeginWrite(&writer, false, true));
  writer.WriteCString("final");
  writer.Truncate();
  EXPECT_TRUE(again.FinishWrite(true, false, nullptr));
  EXPECT_EQ(ReadWholeFile(f.path), "final");
}

TEST(FileReplacer, WithoutTemporaryTheTargetIsWrittenInPlace) {
  Fixture f;
  WriteWholeFile(f.path, "0123456789");
  f.Aim();
  XFileReader writer;
  ASSERT_TRUE(f.replacer.BeginWrite(&writer, false, false));
  writer.WriteCString("abc");
  writer.Truncate();
  EXPECT_EQ(ReadWholeFile(f.path), "abc");
  EXPECT_TRUE(f.replacer.FinishWrite(true, false, nullptr));
  EXPECT_EQ(FolderEntries(f.dir), std::vector<std::string>{"doc.spf"});

  // Abandoning a write in place never deletes a file that was there before.
  XFileReplacer inPlace;
  inPlace.SetTarget(&f.folder, &f.fileName);
  ASSERT_TRUE(inPlace.BeginWrite(&writer, false, false));
  writer.WriteCString("xyz");
  writer.Truncate();
  EXPECT_FALSE(inPlace.FinishWrite(false, false, nullptr));
  EXPECT_EQ(ReadWholeFile(f.path), "xyz");
  EXPECT_EQ(FolderEntries(f.dir), std::vector<std::string>{"doc.spf"});
}

TEST(FileReplacer, BufferedBytesAreCommittedAndTheStreamLetsGo) {
  Fixture f;
  WriteWholeFile(f.path, "old");
  XFileReader writer;  // outlives the replacers below
  f.Aim();
  ASSERT_TRUE(f.replacer.BeginWrite(&writer, true, true));
  writer.WriteCString("no Truncate before the commit");
  EXPECT_TRUE(f.replacer.FinishWrite(true, false, nullptr));
  EXPECT_EQ(ReadWholeFile(f.path), "no Truncate before the commit");
  EXPECT_THROW(writer.WriteCString("late"), CException);  // no longer attached

  {
    XFileReplacer replacer;
    replacer.SetTarget(&f.folder, &f.fileName);
    ASSERT_TRUE(replacer.BeginWrite(&writer, true, true));
    writer.WriteCString("abandoned");
  }  // the replacer goes first; the stream must not touch its file afterwards
  EXPECT_EQ(ReadWholeFile(f.path), "no Truncate before the commit");
  EXPECT_EQ(FolderEntries(f.dir), std::vector<std::string>{"doc.spf"});
}

TEST(FileReplacer, BeginWriteWithoutTargetFails) {
  XFileReplacer replacer;
  XFileReader writer;
  EXPECT_FALSE(replacer.BeginWrite(&writer, true, true));
  EXPECT_FALSE(replacer.FinishWrite(true, false, nullptr));
  EXPECT_EQ(replacer.GetState(), XFileReplacer::kFinished);
}

}  // namespace
