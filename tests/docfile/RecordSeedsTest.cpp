// With SPIRELLE_FUZZ_SEEDS set to a folder, the setka and image block
// writers write the seeds of their fuzz targets there (setka_records/ and
// image_records/, each file a first byte of the target's choices followed by
// a block); otherwise the test does nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "DocfileTestSupport.h"
#include "docfile/ImageRecords.h"
#include "docfile/SetkaRecords.h"

using docfile_test::MemoryText;
using docfile_test::Str;
using docfile_test::WriteFileBytes;

namespace {

// Renders one setka block and one image block in memory with the real writers, then saves each
// text several times under different names and first bytes, so that a single block serves several
// cases of count and version. Seed makes the target's folder when it is missing and puts the
// choices byte in front of the text. Two more image seeds are typed by hand, for keys and lengths
// that are easier to spell out than to get from the writer.
void Seed(const char* folder, const char* target, const char* name, char choices, const std::string& text) {
  const std::filesystem::path dir = std::filesystem::path(folder) / target;
  std::filesystem::create_directories(dir);
  WriteFileBytes((dir / name).string(), std::string(1, choices) + text);
}

TEST(RecordSeeds, WritesTheSeedsOfTheSetkaAndImageTargets) {
  // The skip below returns from the test, so folder is not null in the calls of Seed.
  const char* folder = std::getenv("SPIRELLE_FUZZ_SEEDS");
  if (folder == nullptr) GTEST_SKIP() << "SPIRELLE_FUZZ_SEEDS is not set";

  // Setkas: choices byte = announced count | version index << 3 (0, 4.2, 4.3, 5.5).
  std::vector<SetkaTransferRecord> setkas(3);
  // Initialising gives each record its Name object; the Assign further down goes through that
  // pointer and needs it.
  for (SetkaTransferRecord& r : setkas) InitSetkaTransferRecord(&r);
  setkas[0].itsHost.number = 1;
  const xCFStringHandler name = Str("A");
  setkas[0].Name->Assign(&name);
  setkas[0].Num = 4;
  // The ten values go in by position, so a new or moved field of XSetkaLaw would silently change
  // what this seed holds.
  SetkaRecordLaw(setkas[0], kSetkaLawWidth) = XSetkaLaw{10, 0, 2.5, 0, 0, 0, 0, 0, 1, 0};
  setkas[1].itsHost.number = 2;
  setkas[1].Num = 2;
  SetkaRecordLaw(setkas[1], kSetkaLawRatio) = XSetkaLaw{0.5, 100, 0.5, 0.25, 3, 4, 0, 0, 1, 1};
  SetkaRecordLaw(setkas[1], kSetkaLawLWpABottom) = XSetkaLaw{1, 2, 3, 4, 5, 6, 0, 0, 3, 1};
  SetkaRecordLaw(setkas[1], kSetkaLawSymFreq2).T = 104;
  SetkaRecordLaw(setkas[1], kSetkaLawPenThick).Value = 0.125;
  setkas[1].itsContur = 2;
  setkas[1].timeBeg = 0.5;
  setkas[2].itsHost.number = 7;
  MemoryText block;
  WriteSetkasBlock(&block.stream, setkas);
  const std::string text = block.Written();
  // The shift binds tighter than the or: 3 | 24 = 27, three records announced and version index 3,
  // which is 5.5.
  Seed(folder, "setka_records", "three_records", static_cast<char>(3 | 3 << 3), text);
  // 1 | 8 = 9: one record announced while the block holds three, read as version 4.2.
  Seed(folder, "setka_records", "old_ratio_one_announced", static_cast<char>(1 | 1 << 3), text);
  Seed(folder, "setka_records", "no_version", static_cast<char>(2), text);
  // The layer's end stands in front of the block, so a search that starts here meets it first. The
  // tail adds a %setka in lower case, which is not the token of a record.
  Seed(folder, "setka_records", "stops_at_layer_end", static_cast<char>(2 | 3 << 3),
       "\r%LayerEnd\r%LayerBegin\r" + text + "\r%Name: (Rosette)\r%setka\r");

  // Images: choices byte = announced count (0 to 3).
  std::vector<ImageTransferRecord> images(2);
  for (ImageTransferRecord& r : images) InitImageTransferRecord(&r);
  images[0].itsHost.number = 1;
  images[0].data = NewBlock(600);
  // Runs of 40 equal bytes, 0 to 14, give the zipped form something to shrink. The 600 bytes are
  // 25 rows of 24.
  for (int i = 0; i < 600; ++i) static_cast<uint8_t*>(images[0].data)[i] = static_cast<uint8_t>(i / 40);
  images[0].dataLength = 600;
  images[0].alpha = NewClearedBlock(30);
  images[0].alphaLength = 30;
  images[0].rowBytes = 24;
  images[0].pixelSize = 8;
  images[0].pixelComponents = 1;
  images[0].colorSpace = 2;
  images[0].alphaRowBytes = 2;
  images[0].alphaPixelSize = 8;
  images[0].bounds = IntRect{0, 0, 25, 24};
  images[0].resolution = 300;
  images[1].itsHost.number = 3;
  images[1].fullName = NewBlock(4);
  // Exactly four bytes are copied, without a closing zero, so the block's size is the length of
  // the name. The brackets in it are also the marks around a string in the text.
  std::memcpy(images[1].fullName, "a(b)", 4);
  images[1].fullPath = NewBlock(6);
  std::memcpy(images[1].fullPath, "Mac:ab", 6);
  const xCFStringHandler path = Str("/pictures/ab.tif");
  images[1].posixPathText->Assign(&path);
  images[1].fileName.length = 2;
  images[1].fileName.units[0] = 'a';
  images[1].fileName.units[1] = 0xE9;
  images[1].modificationDate = 700000000.5;
  MemoryText imageBlock;
  WriteImagesBlock(&imageBlock.stream, images);
  const std::string images2 = imageBlock.Written();
  Seed(folder, "image_records", "zipped_and_names", 2, images2);
  Seed(folder, "image_records", "one_announced", 1, images2);
  // Three images are announced and two are there. The second one's raw data is the five bytes
  // "ab", CR, "%>", so its length has to tell where it ends, not the line end or the closing mark
  // inside it.
  Seed(folder, "image_records", "plain_and_raw", 3,
       "\r%ImagesBegin\r%Image\r%itsHost: 0\r%DataBufferLenght: 4\r%DataBufferHex: <00FF10EF>\r%ImageEnd"
       "\r%Image\r%DataBufferLenght: 5\r%DataBuffer: ab\r%>\r%DataRowBytes: 5\r%BookmarkDataLenght: 16"
       "\r%BookmarkData: <00112233445566778899AABBCCDDEEFF>\r%FSSpec.name: (x)\r%UnicodeName: 3 <004100420043>"
       "\r%DataModDate: 3761152000\r%ImageEnd\r%ImagesEnd\r");
  // The lengths disagree with the data: one is too large for 32 bits, one is negative, and one
  // announces 1,000,000,000 bytes before two bytes of hex. A layer's end also stands inside the
  // block.
  Seed(folder, "image_records", "crafted_lengths", 3,
       "\r%ImagesBegin\r%Image\r%DataBufferLenght: 99999999999\r%DataAlphaBufferLenght: 1000000000"
       "\r%DataAlphaBufferHex: <ABCD>\r%DataBufferHexZip: <785E630000000100010000010000000000>\r%ImageEnd"
       "\r%Image\r%DataBufferLenght: -5\r%DataBufferHexZip: <785E6300000001000100000000000000001>\r%ImageEnd"
       "\r%LayerEnd\r%ImagesEnd\r");
}

}  // namespace
