// The picture holder: filled from worlds, copied, cleared, and read on one
// thread while another replaces the picture.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/FileSystemObject.h"
#include "foundation/PtrArray.h"
#include "foundation/Threads.h"
#include "platform/ImageFiles.h"
#include "platform/OffscreenWorld.h"
#include "platform/ThumbnailImage.h"
#include "tests/support/TempDir.h"

namespace {

// A holder's picture and its stale flag change together here: a holder without a picture reports
// stale as 1, whatever flag it was last given.
TEST(ThumbnailImage, FilledFromAWorldCopiedAndCleared) {
  XThumbnailCGImage holder;
  EXPECT_FALSE(holder.HasImage());
  EXPECT_EQ(holder.IsStale(), 1);
  int32_t w = -1, h = -1;
  // With no picture GetSize reports failure, so w and h mean something after a true result; the
  // later call is an ASSERT for that reason.
  EXPECT_FALSE(holder.GetSize(&w, &h));

  u_XGWorld world(6, 4, kWorldOpaqueRGB, true, 1.0);
  // The second argument is the stale flag stored with the picture, so 0 here makes IsStale read 0
  // just below.
  holder.SetFromWorld(&world, 0, nullptr);
  EXPECT_TRUE(holder.HasImage());
  EXPECT_EQ(holder.IsStale(), 0);
  ASSERT_TRUE(holder.GetSize(&w, &h));
  EXPECT_EQ(w, 6);
  EXPECT_EQ(h, 4);

  XThumbnailCGImage copy;
  // The copy takes over the source's flag as well as its picture.
  copy.SetFromSource(&holder);
  EXPECT_TRUE(copy.HasImage());
  EXPECT_EQ(copy.IsStale(), 0);

  holder.Clear();
  EXPECT_FALSE(holder.HasImage());
  EXPECT_EQ(holder.IsStale(), 1);
  EXPECT_TRUE(copy.HasImage());  // copies share the picture, not the holder

  // An empty image given with flag 0 still leaves the holder stale: having no picture outweighs
  // the flag passed in.
  holder.SetImage(host::Image(), 0);
  EXPECT_FALSE(holder.HasImage());
  EXPECT_EQ(holder.IsStale(), 1);
}

// What the test hands to its reader thread. All three pointers are borrowed, and holder and stop
// point at locals of the test, so the test has to wait for the thread before it returns.
struct Reader {
  const XThumbnailCGImage* holder;
  std::atomic<int32_t>* stop;
  XThreadStatus* status;
};

// Reads through every const accessor used here until stop is set, while the test's own thread
// fills and clears the same holder. An empty image is a normal result, because the writer clears
// the holder in each round; a picture that is present must be 8 wide.
void* ReadLoop(void* argument) {
  auto* reader = static_cast<Reader*>(argument);
  while (reader->stop->load(std::memory_order_acquire) == 0) {
    int32_t stale = 0;
    const host::Image image = reader->holder->CopyImage(&stale);
    if (image && image.GetWidth() != 8) break;
    (void)reader->holder->HasImage();
    int32_t w, h;
    (void)reader->holder->GetSize(&w, &h);
  }
  // Set as the last step: once the status says finished the test may return and its locals go, so
  // nothing of the reader is touched after this.
  reader->status->SetStatus(XThreadStatus::kFinished);
  return nullptr;
}

// Run under the tsan preset too: the holder's lock and flags keep the
// reader and the writer apart.
TEST(ThumbnailImage, ReadWhileAnotherThreadReplacesThePicture) {
  XThumbnailCGImage holder;
  u_XGWorld world(8, 8, kWorldOpaqueRGB, true, 1.0);
  std::atomic<int32_t> stop{0};
  auto* status = new XThreadStatus();
  // Set before the launch. Set afterwards, it could overwrite the kFinished of a thread that had
  // already ended, and the wait below would go on.
  status->SetStatus(XThreadStatus::kRunning);
  Reader reader{&holder, &stop, status};
  ASSERT_EQ(LaunchDetachedThread(&ReadLoop, &reader, 1), 0);
  for (int i = 0; i < 200; ++i) {
    // The flag alternates between 0 and 1, and the Clear after it leaves a moment without a
    // picture, so the reader can meet fresh, stale and empty states over the 200 rounds.
    holder.SetFromWorld(&world, i % 2, nullptr);
    holder.Clear();
  }
  // Pairs with the acquire load in ReadLoop and ends its loop.
  stop.store(1, std::memory_order_release);
  CPtrArray<XThreadStatus> list(10, false);
  list.Append(status);
  EXPECT_FALSE(WaitForWorkerThreads(&list));
}

// Opened in binary so that the bytes compare unchanged; a file that can't be opened gives an empty
// string.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

CFileSystemObject ThumbFile(const std::string& path) {
  CFileSystemObject file;
  file.SetFromPOSIXPath(path.c_str());
  return file;
}

// A 6 x 4 picture: white with a green left column.
void FillGreenColumn(XThumbnailCGImage* holder) {
  u_XGWorld world(6, 4, kWorldOpaqueRGB, true, 1.0);
  u_XGWorldContext* context = world.CreateContext(nullptr);
  // A failed ASSERT returns from this helper alone, not from the calling test, and the holder then
  // keeps what it had.
  ASSERT_NE(context, nullptr);
  context->GetGraphics()->SetFillColor(host::RGBA{0, 1, 0, 1});
  // Covers x from 0 to 1 over all 4 rows; the rest keeps the white the world starts with.
  context->GetGraphics()->FillRect(host::Rect{0, 0, 1, 4});
  u_XGWorld::ReleaseContext(&context);
  holder->SetFromWorld(&world, 0, nullptr);
}

// Writes one picture in four formats and reads each back. With a null type the write mode picks
// the BMP form, 1 plain or 2 deflated; PNG and TIFF are named by type and use mode 0.
TEST(ThumbnailImage, FilesWrittenAndReadBackInEachMode) {
  testsupport::TempDir dir;
  XThumbnailCGImage holder;
  FillGreenColumn(&holder);
  struct Case {
    const char* type;
    int32_t writeMode;
    uint32_t typeCode;
    int32_t readMode;
  };
  const Case cases[] = {
      {nullptr, 2, 0x3F3F3F3F, 1},          // deflated BMP
      {nullptr, 1, 0x3F3F3F3F, 0},          // plain BMP
      {kImageFileTypePNG, 0, kImageTypePNG, 0},
      {kImageFileTypeTIFF, 0, kImageTypeTIFF, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.writeMode);
    // Every case uses the same path, so each write after the first also replaces the file of the
    // case before.
    const std::string path = (dir / "thumb").string();
    const CFileSystemObject file = ThumbFile(path);
    ASSERT_TRUE(holder.WriteToFile(&file, c.type, c.writeMode));
    // When the variable names a folder, the deflated BMP is also copied there. A failed copy lands
    // in the error code and does not fail the test.
    if (const char* seeds = std::getenv("SPIRELLE_FUZZ_SEEDS"); seeds != nullptr && c.writeMode == 2) {
      std::error_code error;
      std::filesystem::copy_file(path, std::filesystem::path(seeds) / "thumbnail_deflated_bmp",
                                 std::filesystem::copy_options::overwrite_existing, error);
    }
    XThumbnailCGImage back;
    ASSERT_TRUE(back.ReadFromFile(&file, c.typeCode, c.readMode));
    EXPECT_EQ(back.IsStale(), 0);
    const host::Image image = back.CopyImage(nullptr);
    ASSERT_EQ(image.GetWidth(), 6);
    ASSERT_EQ(image.GetHeight(), 4);
    // White has green 255 too, so it is the red value that tells the columns apart: 0 at x 0, in
    // the green column, and 255 at x 3.
    EXPECT_EQ(image.ReadPixel(0, 2).green, 255);
    EXPECT_EQ(image.ReadPixel(0, 2).red, 0);
    EXPECT_EQ(image.ReadPixel(3, 2).red, 255);
    // Read in the other mode, the bytes are not what it expects.
    XThumbnailCGImage wrong;
    // 1 - readMode swaps 0 and 1, so a deflated file is read as a plain one and the other way
    // round.
    EXPECT_FALSE(wrong.ReadFromFile(&file, c.typeCode, 1 - c.readMode));
    EXPECT_FALSE(wrong.HasImage());
    // A mode other than 0 and 1 is refused even though the file itself is good.
    EXPECT_FALSE(wrong.ReadFromFile(&file, c.typeCode, 3));
  }
  // A null type with mode 0 names no format, so even a holder with a picture encodes nothing.
  EXPECT_EQ(holder.EncodeImage(nullptr, 0), nullptr);
  XThumbnailCGImage empty;
  EXPECT_EQ(empty.EncodeImage(nullptr, 1), nullptr);
  const CFileSystemObject missing = ThumbFile((dir / "missing").string());
  EXPECT_FALSE(empty.ReadFromFile(&missing, 0, 0));
}

TEST(ThumbnailImage, AFailedWriteKeepsTheOldFileAndAStaleOneRemovesIt) {
  testsupport::TempDir dir;
  const std::string path = (dir / "thumb.png").string();
  {
    std::ofstream out(path, std::ios::binary);
    out << "old thumbnail bytes";
  }
  const CFileSystemObject file = ThumbFile(path);
  XThumbnailCGImage holder;
  FillGreenColumn(&holder);
  // A type nothing writes: nothing encoded, the old file untouched.
  EXPECT_FALSE(holder.WriteToFile(&file, "public.unknown", 0));
  EXPECT_EQ(ReadBytes(path), "old thumbnail bytes");
  // One entry in the folder: the failed write left no partial or temporary file beside the old
  // one.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 1);
  // No picture: the same.
  XThumbnailCGImage empty;
  // Filled first and then cleared, so this covers a holder that lost its picture, not one that was
  // never filled.
  empty.SetImage(holder.CopyImage(nullptr), 0);
  empty.Clear();
  EXPECT_FALSE(empty.WriteToFile(&file, nullptr, 1));
  // A stale picture is not written and the out-of-date file goes.
  holder.SetImage(holder.CopyImage(nullptr), 1);
  // The type is one that can be written, so it is the stale flag that stops the write. The result
  // is false although the call does change the disk, by removing the file.
  EXPECT_FALSE(holder.WriteToFile(&file, kImageFileTypePNG, 0));
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
