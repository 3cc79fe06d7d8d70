// Fuzz target: the image block of a document layer, read into as many records
// as a layer might announce (from 0 to 3): the three encodings of pixel data
// with the lengths a file states (never more allocated than the data holds or
// the fixed maximum allows), names, paths, dates and skipped keys. What was
// read is written and read back until the text settles.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "docfile/ImageRecords.h"
#include "foundation/Errors.h"
#include "foundation/FileReader.h"
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/MemoryText.h"

namespace {

using Text = fuzzsupport::MemoryText;

int32_t Read(const void* data, size_t size, std::span<ImageTransferRecord> records) {
  Text in(data, size);
  return ReadImagesBlock(&in.stream, records);
}

// The text of the records; empty when a record cannot be written (a name or
// path too long for the file).
bool Write(std::span<const ImageTransferRecord> records, std::string* text) {
  Text out;
  try {
    WriteImagesBlock(&out.stream, records);
  } catch (int32_t code) {
    FUZZ_CHECK(code == kMalformedDataError);
    return false;
  }
  *text = out.Written();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t announced = data[0] & 3;
  ++data;
  --size;

  std::vector<ImageTransferRecord> records(announced);
  const int32_t held = Read(data, size, records);
  FUZZ_CHECK(held >= 0);
  const size_t stored = std::min(static_cast<size_t>(held), announced);
  records.resize(stored);
  for (const ImageTransferRecord& r : records) {
    FUZZ_CHECK(r.dataLength >= 0 && r.dataLength <= kMaxImageDataLength);
    FUZZ_CHECK(r.alphaLength >= 0 && r.alphaLength <= kMaxImageDataLength);
    FUZZ_CHECK(GetBlockSize(r.data) <= static_cast<int64_t>(size) * 1100 + 1024);
    FUZZ_CHECK(r.fileName.length <= kImageFileNameUnits);
  }

  std::string first;
  if (!Write(records, &first)) return 0;
  std::vector<ImageTransferRecord> again(stored);
  FUZZ_CHECK(Read(first.data(), first.size(), again) == static_cast<int32_t>(stored));
  std::string second;
  FUZZ_CHECK(Write(again, &second));
  std::vector<ImageTransferRecord> third(stored);
  FUZZ_CHECK(Read(second.data(), second.size(), third) == static_cast<int32_t>(stored));
  std::string last;
  FUZZ_CHECK(Write(third, &last));
  FUZZ_CHECK(last == second);
  return 0;
}
