// Safe file replacement: the old file stays whole until the new one takes its
// place in one step, and every failure leaves it as it was with no temporary
// left behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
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

// The hidden entries of the folder whose names begin with the target's
// temporary prefix.
std::vector<std::string> Temporaries(const testsupport::TempDir& dir, const std::string& prefix) {
  std::vector<std::string> names;
  for (const std::string& name : FolderEntries(dir))
    if (name.compare(0, prefix.size(), prefix) == 0) names.push_back(name);
  return names;
}

// A save killed at any moment leaves its temporary beside the target, with
// nothing holding it any more. The next save of that target removes exactly
// those: a save in progress keeps its own, and names, files and folders that
// only look alike stay.
TEST(FileReplacer, TheNextSaveRemovesWhatKilledSavesLeftAndNothingElse) {
  Fixture f;
  WriteWholeFile(f.path, "first");
  f.Aim();
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(
      {
        XFileReader writer;
        if (f.replacer.BeginWrite(&writer, true, true)) {
          writer.WriteCString("half a save");
          writer.Truncate();
        }
        std::raise(SIGKILL);
      },
      ::testing::KilledBySignal(SIGKILL), "");
  const std::string prefix = ".doc.spf.saving-";
  const std::vector<std::string> killed = Temporaries(f.dir, prefix);
  ASSERT_EQ(killed.size(), 1u);
  EXPECT_EQ(killed[0].size(), prefix.size() + 6);
  // One of exactly the pattern made by hand, as an older killed save left it.
  WriteWholeFile((f.dir / ".doc.spf.saving-Stale1").string(), "left behind");

  // Alike but not of the pattern: too short, too long, a character mkostemp
  // never chooses, another target's, not hidden, a suffix after it; and of
  // the pattern but not a regular file: a folder, a link, a named pipe
  // (which a blocking open would wait on for ever).
  std::vector<std::string> kept = {".doc.spf.saving-abc12",  ".doc.spf.saving-abc1234", ".doc.spf.saving-ab_d12",
                                   ".doc.spfX.saving-abc123", "doc.spf.saving-abc123",   ".doc.spf.saving-abc123.x",
                                   "linked.txt"};
  for (const std::string& name : kept) WriteWholeFile((f.dir / name).string(), "keep");
  ASSERT_EQ(mkdir((f.dir / ".doc.spf.saving-Folder").c_str(), 0700), 0);
  ASSERT_EQ(symlink((f.dir / "linked.txt").c_str(), (f.dir / ".doc.spf.saving-Linked").c_str()), 0);
  ASSERT_EQ(mkfifo((f.dir / ".doc.spf.saving-Piped0").c_str(), 0600), 0);
  kept.insert(kept.end(), {".doc.spf.saving-Folder", ".doc.spf.saving-Linked", ".doc.spf.saving-Piped0"});

  // A save of the same target in progress, its temporary open.
  XFileReplacer inProgress;
  inProgress.SetTarget(&f.folder, &f.fileName);
  XFileReader slowWriter;
  ASSERT_TRUE(inProgress.BeginWrite(&slowWriter, true, true));
  slowWriter.WriteCString("still writing");
  std::string live;
  for (const std::string& name : Temporaries(f.dir, prefix))
    if (name != killed[0] && name != ".doc.spf.saving-Stale1" &&
        std::find(kept.begin(), kept.end(), name) == kept.end())
      live = name;
  ASSERT_FALSE(live.empty());

  XFileReplacer next;
  next.SetTarget(&f.folder, &f.fileName);
  XFileReader writer;
  ASSERT_TRUE(next.BeginWrite(&writer, true, true));
  writer.WriteCString("second");
  ASSERT_TRUE(next.FinishWrite(true, false, nullptr));
  EXPECT_EQ(ReadWholeFile(f.path), "second");

  std::vector<std::string> expected = kept;
  expected.push_back("doc.spf");
  expected.push_back(live);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FolderEntries(f.dir), expected);

  // Once the save in progress is abandoned its temporary goes with it.
  EXPECT_FALSE(inProgress.FinishWrite(false, false, nullptr));
  expected.erase(std::find(expected.begin(), expected.end(), live));
  EXPECT_EQ(FolderEntries(f.dir), expected);
}

TEST(FileReplacer, BeginWriteWithoutTargetFails) {
  XFileReplacer replacer;
  XFileReader writer;
  EXPECT_FALSE(replacer.BeginWrite(&writer, true, true));
  EXPECT_FALSE(replacer.FinishWrite(true, false, nullptr));
  EXPECT_EQ(replacer.GetState(), XFileReplacer::kFinished);
}

}  // namespace
