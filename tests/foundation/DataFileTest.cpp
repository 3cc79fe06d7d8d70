#include "foundation/DataFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "foundation/Errors.h"
#include "foundation/StringHandler.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

void Touch(const fs::path& path, const std::string& contents = "") {
  std::ofstream(path, std::ios::binary) << contents;
}

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void SetPath(CFileSystemObject* file, const fs::path& path) { ASSERT_EQ(file->SetFromPOSIXPath(path.c_str()), 0); }

ErrorCode ThrownCode(const std::function<void()>& action) {
  try {
    action();
  } catch (const CException& e) {
    return e.GetCode();
  }
  return 0;
}

TEST(DataFileTest, OpeningMissingAndOpenFiles) {
  testsupport::TempDir dir;
  CDataFile file;
  SetPath(&file, dir / "missing");
  EXPECT_EQ(file.Open(kOpenRead), ENOENT);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(file.GetFileDescriptor(), -1);

  Touch(dir / "present", "abc");
  SetPath(&file, dir / "present");
  ASSERT_EQ(file.Open(kOpenRead), 0);
  EXPECT_EQ(file.Open(kOpenReadWrite), 0);  // already open: the mode stays read-only
  EXPECT_EQ(ThrownCode([&] { file.Write("x", 1); }), EBADF);
  file.Close();
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(ThrownCode([&] { file.Open(4); }), -108);
  EXPECT_FALSE(file.IsOpen());

  CFile plain;
  SetPath(&plain, dir / "present");
  EXPECT_EQ(plain.Open(kOpenRead), 0);
  EXPECT_FALSE(plain.IsOpen());
  EXPECT_TRUE(IsKindOf<CFile>(&file));
  EXPECT_STREQ(file.GetClassInfo()->name, "CDataFile");
}

TEST(DataFileTest, ReadingPositionsAndLength) {
  testsupport::TempDir dir;
  Touch(dir / "data", "0123456789");
  Touch(dir / "empty");
  CDataFile file;
  SetPath(&file, dir / "empty");
  EXPECT_EQ(file.ReadAll(), nullptr);
  EXPECT_FALSE(file.IsOpen());

  SetPath(&file, dir / "data");
  SizedBlock all = file.ReadAll();  // opens and closes a closed file
  ASSERT_NE(all, nullptr);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(std::string(static_cast<const char*>(all), size_t(GetBlockSize(all))), "0123456789");
  DisposeBlock(all);

  ASSERT_EQ(file.Open(kOpenRead), 0);
  EXPECT_EQ(file.GetLength(1), 10);
  char buffer[16] = {};
  file.SetPosition(-3, kFromEnd);
  EXPECT_EQ(file.Read(buffer, 16), 3);  // only what is left
  EXPECT_EQ(std::string(buffer, 3), "789");
  EXPECT_EQ(file.Read(buffer, 4), 0);   // at the end
  file.SetPosition(2, kFromStart);
  file.SetPosition(3, kFromCurrent);
  EXPECT_EQ(file.GetPosition(), 5);
  EXPECT_EQ(file.GetLength(1), 10);
  EXPECT_EQ(file.GetPosition(), 5);     // the length leaves the position alone
  EXPECT_EQ(ThrownCode([&] { file.SetPosition(0, 4); }), -108);
  EXPECT_EQ(ThrownCode([&] { file.SetPosition(-20, kFromStart); }), EINVAL);
  file.Close();
  EXPECT_EQ(ThrownCode([&] { file.GetLength(0); }), EBADF);  // a closed file has no position
}

TEST(DataFileTest, Writing) {
  testsupport::TempDir dir;
  Touch(dir / "out", "a long old content");
  CDataFile file;
  SetPath(&file, dir / "out");
  ASSERT_EQ(file.Open(kOpenReadWrite), 0);
  SizedBlock block = NewBlock(5);
  std::memcpy(block, "short", 5);
  file.WriteAll(block);
  DisposeBlock(block);
  EXPECT_EQ(Read(dir / "out"), "short");  // cut to the block's length

  file.WriteCStr("|c");
  const unsigned char pascal[] = "\x02pq";
  file.WritePStr(pascal);
  file.WriteCStr(nullptr);
  file.Write("never", 0);
  xCFStringHandler text;
  text.SetCFString("x\ny");
  file.WriteString(&text);  // no line-end conversion
  file.WriteCFString("\n1\n2", true);
  const std::string longText(5000, 'L');
  file.WriteCFString(host::UnicodeString(longText.c_str()), false);  // any length is written
  file.WriteCFString(host::UnicodeString("\xC3\xA9"), false);
  file.Close();
  EXPECT_EQ(Read(dir / "out"), "short|cpqx\ny\r1\r2" + longText + "\xC3\xA9");
}

TEST(DataFileTest, CopyingRanges) {
  testsupport::TempDir dir;
  Touch(dir / "source", "0123456789");
  Touch(dir / "target", "abcdefghijklmnop");
  CDataFile source, target;
  SetPath(&source, dir / "source");
  SetPath(&target, dir / "target");

  EXPECT_EQ(target.CopyRangeFromFile(&source, 4, 7), -1);  // more than lies after the offset
  EXPECT_EQ(target.CopyRangeFromFile(&source, 10, -1), -1);
  EXPECT_EQ(target.CopyRangeFromFile(&source, 2, 0), -1);
  EXPECT_EQ(target.CopyRangeFromFile(nullptr, 0, -1), -1);
  EXPECT_EQ(Read(dir / "target"), "abcdefghijklmnop");
  EXPECT_FALSE(source.IsOpen());
  EXPECT_FALSE(target.IsOpen());

  ASSERT_EQ(target.CopyRangeFromFile(&source, 4, 6), 0);
  EXPECT_EQ(Read(dir / "target"), "456789ghijklmnop");  // written from the start, the rest kept

  // The whole source, although it is open elsewhere; its position is put back.
  ASSERT_EQ(source.Open(kOpenRead), 0);
  source.SetPosition(7, kFromStart);
  ASSERT_EQ(target.CopyFromFile(&source), 0);
  EXPECT_EQ(source.GetPosition(), 7);
  EXPECT_EQ(Read(dir / "target"), "0123456789klmnop");
  source.Close();

  CDataFile missing;
  SetPath(&missing, dir / "missing");
  EXPECT_EQ(target.CopyFromFile(&missing), -1);
  EXPECT_EQ(missing.CopyFromFile(&source), -1);

  // A source larger than the copy buffer.
  std::string big(25000, ' ');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 26);
  Touch(dir / "big", big);
  Touch(dir / "copy");
  CDataFile bigFile, copy;
  SetPath(&bigFile, dir / "big");
  SetPath(&copy, dir / "copy");
  ASSERT_EQ(copy.CopyFromFile(&bigFile), 0);
  EXPECT_EQ(Read(dir / "copy"), big);
}

TEST(DataFileTest, SecondWriterWaitsForTheFirst) {
  testsupport::TempDir dir;
  Touch(dir / "shared", "x");
  CDataFile first;
  SetPath(&first, dir / "shared");
  ASSERT_EQ(first.Open(kOpenWrite), 0);

  std::atomic<int> stage{0};
  std::thread second([&] {
    CDataFile other;
    other.SetFromPOSIXPath((dir / "shared").c_str());
    stage = 1;
    if (other.Open(kOpenWrite) == 0) stage = 2;
    other.Close();
  });
  while (stage.load() == 0) std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(stage.load(), 1);  // still waiting for the lock

  // Readers share with readers only.
  CDataFile reader;
  SetPath(&reader, dir / "shared");
  first.Close();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (stage.load() != 2 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(stage.load(), 2);
  second.join();
  ASSERT_EQ(reader.Open(kOpenRead), 0);
  CDataFile reader2;
  SetPath(&reader2, dir / "shared");
  EXPECT_EQ(reader2.Open(kOpenRead), 0);
}

// A path that names no regular file is refused at once in every mode: a
// pipe with no process at its other end, a folder, a device, and a link to
// a pipe. The open runs on a thread of its own; should it block, the test
// opens the pipe's other end itself (which lets the open return) and fails.
TEST(DataFileTest, PathsOfNoRegularFileAreRefusedWithoutWaiting) {
  testsupport::TempDir dir;
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  fs::create_directory(dir / "folder");
  fs::create_symlink(dir / "pipe", dir / "link-to-pipe");
  Touch(dir / "plain", "abc");
  fs::create_symlink(dir / "plain", dir / "link-to-plain");
  const struct {
    fs::path path;
    int32_t mode;
  } cases[] = {
      {dir / "pipe", kOpenRead},         {dir / "pipe", kOpenWrite},   {dir / "pipe", kOpenReadWrite},
      {dir / "link-to-pipe", kOpenRead}, {dir / "folder", kOpenRead},  {dir / "folder", kOpenReadWrite},
      {"/dev/null", kOpenRead},          {"/dev/zero", kOpenReadWrite},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string() + " mode " + std::to_string(c.mode));
    std::atomic<bool> done{false};
    ErrorCode answer = 0;
    bool wasOpen = true;
    std::thread opener([&] {
      CDataFile file;
      file.SetFromPOSIXPath(c.path.c_str());
      answer = file.Open(c.mode);
      wasOpen = file.IsOpen();
      done = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done.load() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const bool blocked = !done.load();
    if (blocked) {
      // Both ends at once: the blocked open returns.
      const int other = open(c.path.c_str(), O_RDWR | O_NONBLOCK);
      opener.join();
      if (other >= 0) close(other);
    } else {
      opener.join();
    }
    EXPECT_FALSE(blocked);
    EXPECT_EQ(answer, kNotAFileError);
    EXPECT_FALSE(wasOpen);
  }
  // Read whole, a pipe gives nothing (and does not wait either).
  CDataFile pipe;
  SetPath(&pipe, dir / "pipe");
  EXPECT_EQ(pipe.ReadAll(), nullptr);
  // A link to a regular file opens as the file.
  CDataFile linked;
  SetPath(&linked, dir / "link-to-plain");
  ASSERT_EQ(linked.Open(kOpenRead), 0);
  char bytes[3] = {};
  EXPECT_EQ(linked.Read(bytes, 3), 3);
  EXPECT_EQ(std::string(bytes, 3), "abc");
}

TEST(DataFileTest, DeleteClosesFirst) {
  testsupport::TempDir dir;
  Touch(dir / "gone", "x");
  CDataFile file;
  SetPath(&file, dir / "gone");
  ASSERT_EQ(file.Open(kOpenReadWrite), 0);
  EXPECT_EQ(file.Delete(true), 0);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_FALSE(fs::exists(dir / "gone"));
}

}  // namespace
