// A file's own picture (the desktop's stored thumbnail, named by the MD5 of
// the file's URI and recording the URI and the modification time), the
// desktop's icon of a file, and the picture a safe save gives the file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "foundation/FileReader.h"
#include "foundation/FileReplacer.h"
#include "foundation/FileSystemObject.h"
#include "foundation/MD5.h"
#include "foundation/StringHandler.h"
#include "host/Graphics.h"
#include "host/PngImage.h"
#include "host/headless/HeadlessPlatform.h"
#include "tests/support/TempDir.h"

namespace {

// The cache folder of the desktop pointed into a temporary folder.
class FileIconTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("XDG_CACHE_HOME");
    hadCache_ = old != nullptr;
    if (old != nullptr) oldCache_ = old;
    setenv("XDG_CACHE_HOME", (cache / "cache").c_str(), 1);
  }
  void TearDown() override {
    if (hadCache_)
      setenv("XDG_CACHE_HOME", oldCache_.c_str(), 1);
    else
      unsetenv("XDG_CACHE_HOME");
  }

  // Where the thumbnail of an absolute path of plain characters lies: the
  // MD5 (our own digest) of its file URI.
  std::string ThumbnailOf(const std::string& path, const char* size) const {
    char md5[33];
    MD5HexString(("file://" + path).c_str(), md5);
    return (cache / "cache" / "thumbnails" / size / (std::string(md5) + ".png")).string();
  }

  testsupport::TempDir cache;
  testsupport::TempDir files;

 private:
  bool hadCache_ = false;
  std::string oldCache_;
};

// w x h, opaque red.
host::Image Red(int w, int h) {
  std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
  for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = rgba[i + 3] = 255;
  return host::Image::FromRGBA(rgba.data(), w, h, w * 4);
}

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void Touch(const std::string& path) { std::ofstream(path) << "document"; }

}  // namespace

TEST_F(FileIconTest, SetIconStoresTheSquaredPictureAsTheFilesThumbnail) {
  const std::string path = (files / "plain-name.spf").string();
  Touch(path);
  CFileSystemObject file;
  file.SetFromPOSIXPath(path.c_str());
  ASSERT_EQ(file.SetIcon(Red(40, 20)), 0);

  // Never enlarged: 40 x 40 in both sizes, the picture centred.
  for (const char* size : {"normal", "large"}) {
    auto png = host::ReadPngFile(ThumbnailOf(path, size));
    ASSERT_NE(png, nullptr) << size;
    EXPECT_EQ(png->width, 40);
    EXPECT_EQ(png->height, 40);
    EXPECT_EQ(png->rgba[(5 * 40 + 20) * 4 + 3], 0) << "transparent above the picture";
    EXPECT_EQ(png->rgba[(20 * 40 + 20) * 4 + 0], 255) << "red in the middle";
    EXPECT_EQ(png->rgba[(20 * 40 + 20) * 4 + 3], 255);
  }
  const std::string stored = Contents(ThumbnailOf(path, "normal"));
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_NE(stored.find("Thumb::URI"), std::string::npos);
  EXPECT_NE(stored.find("file://" + path), std::string::npos);
  EXPECT_NE(stored.find("Thumb::MTime"), std::string::npos);
  EXPECT_NE(stored.find(std::to_string(int64_t(st.st_mtime))), std::string::npos);
  struct stat tst;
  ASSERT_EQ(stat(ThumbnailOf(path, "normal").c_str(), &tst), 0);
  EXPECT_EQ(tst.st_mode & 0777, 0600u);

  // Larger pictures fit the sizes.
  ASSERT_EQ(file.SetIcon(Red(300, 150)), 0);
  EXPECT_EQ(host::ReadPngFile(ThumbnailOf(path, "normal"))->width, 128);
  EXPECT_EQ(host::ReadPngFile(ThumbnailOf(path, "large"))->height, 256);

  // No picture: nothing changes; a missing file cannot have one.
  EXPECT_EQ(file.SetIcon(host::Image()), 0);
  CFileSystemObject missing;
  missing.SetFromPOSIXPath((files / "missing.spf").c_str());
  EXPECT_EQ(missing.SetIcon(Red(4, 4)), -1);
  EXPECT_FALSE(std::filesystem::exists(ThumbnailOf((files / "missing.spf").string(), "normal")));
}

TEST_F(FileIconTest, ASafeSaveGivesTheCommittedFileItsPicture) {
  const std::string path = (files / "saved.spf").string();
  Touch(path);  // an old file: the new one is written beside it
  CFileSystemObject folder;
  folder.SetFromPOSIXPath(files.Str().c_str());
  xCFStringHandler name;
  name.SetCFString("saved.spf");
  XFileReplacer replacer;
  replacer.SetTarget(&folder, &name);
  XFileReader writer;
  ASSERT_TRUE(replacer.BeginWrite(&writer, true, true));
  writer.WriteCString("new contents");
  const host::Image icon = Red(8, 8);
  ASSERT_TRUE(replacer.FinishWrite(true, false, &icon));
  // The thumbnail records the committed file's time.
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_NE(Contents(ThumbnailOf(path, "normal")).find(std::to_string(int64_t(st.st_mtime))), std::string::npos);

  // Without commit nothing is given a picture.
  const std::string other = (files / "other.spf").string();
  name.SetCFString("other.spf");
  XFileReplacer discarded;
  discarded.SetTarget(&folder, &name);
  XFileReader w2;
  ASSERT_TRUE(discarded.BeginWrite(&w2, true, true));
  EXPECT_FALSE(discarded.FinishWrite(false, false, &icon));
  EXPECT_FALSE(std::filesystem::exists(ThumbnailOf(other, "normal")));
}

TEST_F(FileIconTest, GetIconAsksTheDesktop) {
  const std::string path = (files / "a.txt").string();
  Touch(path);
  CFileSystemObject file;
  file.SetFromPOSIXPath(path.c_str());
  host::Image icon = Red(2, 2);
  file.GetIcon(&icon);
  EXPECT_FALSE(icon) << "no platform: no icon";
  host::headless::HeadlessPlatform platform;
  host::InstallPlatform(&platform);
  icon = Red(2, 2);
  file.GetIcon(&icon);
  EXPECT_FALSE(icon) << "the headless desktop has no icons";
  host::InstallPlatform(nullptr);
  file.GetIcon(nullptr);
}
